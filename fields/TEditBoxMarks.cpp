#include "fields/TEditBoxMarks.h"

#include "fields/TNumberValidator.h"
#include "widgets/TFieldMark.h"

#include <QEvent>
#include <QLineEdit>

namespace {

const QString kTooLong = QStringLiteral("O campo aceita no máximo %1 caracteres.");
const QString kStoredTooLong = QStringLiteral("O texto tem %1 caracteres; o campo aceita no máximo %2.");

const TNumberValidator *NumberValidator(const QLineEdit *edit)
{
    return qobject_cast<const TNumberValidator *>(edit->validator());
}

} // namespace

TEditBoxMarks::TEditBoxMarks(QLineEdit *edit) : QObject(edit), FSize(edit->maxLength())
{
    connect(edit, &QLineEdit::textChanged, this, &TEditBoxMarks::FitLimit);
    // Queued: a paste cut at the field's size changes the text after the refusal, and a change
    // takes a mark away.
    connect(edit, &QLineEdit::inputRejected, this, &TEditBoxMarks::MarkRefused, Qt::QueuedConnection);
    edit->installEventFilter(this);
}

void TEditBoxMarks::Watch(QLineEdit *edit)
{
    if (edit && !edit->findChild<TEditBoxMarks *>(QString(), Qt::FindDirectChildrenOnly))
        new TEditBoxMarks(edit);
}

void TEditBoxMarks::ShowWhole(QLineEdit *edit, const QString &text)
{
    const auto *marks = edit->findChild<TEditBoxMarks *>(QString(), Qt::FindDirectChildrenOnly);
    const int size = marks ? marks->FSize : edit->maxLength();
    edit->setMaxLength(qMax(size, int(text.size())));
    edit->setText(text);
    if (text.size() > size)
        TFieldMark::Mark(edit, kStoredTooLong.arg(text.size()).arg(size));
}

// Setting the length sets the text again (the cursor goes to the end): only on a change, with the
// cursor put back.
void TEditBoxMarks::FitLimit()
{
    QLineEdit *edit = Edit();
    const int limit = qMax(FSize, int(edit->text().size()));
    if (edit->maxLength() == limit)
        return;
    const int cursor = edit->cursorPosition();
    edit->setMaxLength(limit);
    edit->setCursorPosition(cursor);
}

QLineEdit *TEditBoxMarks::Edit() const
{
    return static_cast<QLineEdit *>(parent());
}

// At the field's size the size is the reason; otherwise the number validator refused a character.
void TEditBoxMarks::MarkRefused()
{
    QLineEdit *edit = Edit();
    if (edit->text().size() >= edit->maxLength())
        TFieldMark::Mark(edit, kTooLong.arg(edit->maxLength()));
    else if (const TNumberValidator *number = NumberValidator(edit))
        TFieldMark::Mark(edit, number->Refused());
}

void TEditBoxMarks::MarkUnreadable()
{
    QLineEdit *edit = Edit();
    const TNumberValidator *number = NumberValidator(edit);
    const QString problem = number ? number->Problem(edit->text()) : QString();
    if (!problem.isEmpty())
        TFieldMark::Mark(edit, problem);
}

bool TEditBoxMarks::eventFilter(QObject *watched, QEvent *event)
{
    // An edit being destroyed loses its focus too, when it is a line edit no more: nothing to mark.
    if (watched == parent() && event->type() == QEvent::FocusOut && qobject_cast<QLineEdit *>(watched))
        MarkUnreadable();
    return QObject::eventFilter(watched, event);
}
