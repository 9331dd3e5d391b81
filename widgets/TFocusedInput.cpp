#include "widgets/TFocusedInput.h"

#include "widgets/TLXDateEdit.h"
#include "widgets/TLXSearchEdit.h"

#include <QAbstractSpinBox>
#include <QApplication>

namespace {

// A spin box (a date edit too) has the focus in its own line edit.
QAbstractSpinBox *SpinBoxOf(QWidget *focused)
{
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(focused))
        return spin;
    return qobject_cast<QAbstractSpinBox *>(focused->parentWidget());
}

} // namespace

void TFocusedInput::Take(const QWidget *scope)
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused || !scope || (focused != scope && !scope->isAncestorOf(focused)))
        return;
    if (auto *lookup = qobject_cast<TLXSearchEdit *>(focused))
        lookup->TakeTypedKey();
    else if (auto *date = qobject_cast<TLXDateEdit *>(SpinBoxOf(focused)); date && date->HasEntry())
        date->TakeTypedEntry(); // Qt would read the entry as no date at all
    else if (QAbstractSpinBox *spin = SpinBoxOf(focused))
        spin->interpretText();
}
