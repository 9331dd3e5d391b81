#include "tests/support/WhenModal.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTimer>

std::shared_ptr<bool> WhenModal(QDialog *dialog, std::function<void(QDialog &)> action)
{
    auto opened = std::make_shared<bool>(false);
    const bool anyDialog = dialog == nullptr;
    const QPointer<QDialog> expected = dialog;
    const QDeadlineTimer deadline(10000);
    // Owned by the application, so that an action may destroy the dialog's owner.
    auto *timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        const auto finish = [timer] {
            timer->stop();
            timer->deleteLater();
        };
        if (anyDialog ? deadline.hasExpired() : expected.isNull())
            return finish();
        const QPointer<QDialog> form = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!form || (!anyDialog && form != expected))
            return;
        finish();
        *opened = true;
        action(*form);
        if (form && form->isVisible())
            form->reject();
    });
    timer->start();
    return opened;
}
