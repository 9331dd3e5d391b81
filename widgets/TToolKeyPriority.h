#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

// Lets the keys of a screen's own actions act from every control inside it. A control's own use
// of a key would otherwise take it first (a line edit moves to the end of its line on Ctrl+E,
// read-only or not); for a key that an enabled action of the screen carries, the action wins.
// Screens take part through Claim. One instance per application, installed on the application
// object; it owns nothing.
class TToolKeyPriority final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TToolKeyPriority)

public:
    // The enabled actions of screen (QWidget::actions) win their keys from the controls inside it,
    // up to the screen's window. Installs the filter once; needs the application object.
    static void Claim(QWidget *screen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;

    // The nearest ancestor of widget (itself included) that claimed its keys, inside its window.
    static QWidget *ClaimingScreen(QWidget *widget);
    static bool ScreenActsOn(const QWidget *screen, const QKeyEvent &key);
};
