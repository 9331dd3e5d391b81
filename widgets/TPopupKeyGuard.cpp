#include "widgets/TPopupKeyGuard.h"

#include <QApplication>
#include <QEvent>

void TPopupKeyGuard::Install()
{
    if (!qApp || qApp->findChild<TPopupKeyGuard *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new TPopupKeyGuard(qApp));
}

bool TPopupKeyGuard::eventFilter(QObject *watched, QEvent *event)
{
    // An accepted shortcut override sends the key to the pop-up instead of the shortcuts. The event
    // goes on: a pop-up acts on some keys while handling it (a combo list chooses on Enter there).
    if (event->type() == QEvent::ShortcutOverride && QApplication::activePopupWidget())
        event->accept();
    return QObject::eventFilter(watched, event);
}
