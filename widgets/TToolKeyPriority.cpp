/*
 * Gives a screen's enabled actions first claim on their shortcut keys over the controls inside it.
 * Claim marks the screen with a dynamic property and installs one application-wide filter. On each
 * shortcut override, the filter walks up from the receiving widget to the nearest marked ancestor
 * within its window, and checks the pressed key against that screen's enabled actions.
 */
#include "widgets/TToolKeyPriority.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

#include <algorithm>

namespace {

const char *const kClaimsKeys = "quorelClaimsToolKeys";

} // namespace

void TToolKeyPriority::Claim(QWidget *screen)
{
    // Marked before the install check, so every later screen takes part even though the filter
    // already exists.
    screen->setProperty(kClaimsKeys, true);
    if (!qApp || qApp->findChild<TToolKeyPriority *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    qApp->installEventFilter(new TToolKeyPriority(qApp));
}

QWidget *TToolKeyPriority::ClaimingScreen(QWidget *widget)
{
    // Stops at the window, so a screen's claim never reaches into a dialog it opens.
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget())
        if (widget->property(kClaimsKeys).toBool())
            return widget;
    return nullptr;
}

bool TToolKeyPriority::ScreenActsOn(const QWidget *screen, const QKeyEvent &key)
{
    // The keypad modifier is dropped, so a key pressed on the number pad matches the same shortcut
    // as its main-keyboard twin.
    const QKeySequence pressed(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
    const QList<QAction *> actions = screen->actions();
    return std::any_of(actions.begin(), actions.end(),
        [&pressed](const QAction *action) { return action->isEnabled() && action->shortcuts().contains(pressed); });
}

bool TToolKeyPriority::eventFilter(QObject *watched, QEvent *event)
{
    // A shortcut override left unaccepted lets the shortcut act; an open pop-up keeps its keys.
    if (event->type() != QEvent::ShortcutOverride || QApplication::activePopupWidget() || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    const QWidget *screen = ClaimingScreen(static_cast<QWidget *>(watched));
    if (!screen || !ScreenActsOn(screen, *static_cast<QKeyEvent *>(event)))
        return QObject::eventFilter(watched, event);
    // Returning true stops delivery, so the control never gets to accept the override; left
    // ignored, it lets the shortcut act.
    event->ignore();
    return true;
}
