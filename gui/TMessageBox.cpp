/*
 * Every box goes through Show, which runs ShowModal on the GUI thread through TGuiSync and hands
 * its result back to the caller's thread. ShowModal either passes the call to the installed
 * handler or builds a QMessageBox over the active window. ShowMessageBox first reads that window's
 * title, also on the GUI thread. ShowCurrentError turns the exception in flight into an error box.
 */
#include "gui/TMessageBox.h"

#include "rest/TGuiSync.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace {

TMessageBox::THandler &Handler()
{
    // A function-local static, so it exists on first use; it stays empty until SetHandler installs
    // one.
    static TMessageBox::THandler handler;
    return handler;
}

// The buttons carry the program's own Portuguese captions, whatever translation of Qt is loaded.
void CaptionButtons(QMessageBox &box)
{
    static const std::pair<QMessageBox::StandardButton, const char *> captions[] = {
        {QMessageBox::Ok, "OK"},
        {QMessageBox::Yes, "Sim"},
        {QMessageBox::No, "Não"},
    };
    for (const auto &[which, caption] : captions)
        if (QAbstractButton *button = box.button(which))
            button->setText(QString::fromUtf8(caption));
}

} // namespace

void TMessageBox::SetHandler(THandler handler)
{
    Handler() = std::move(handler);
}

TMessageResult TMessageBox::ShowModal(const TMessageBoxCall &call)
{
    // With a handler installed no widget is created and the handler's answer is returned as it is.
    if (Handler())
        return Handler()(call);
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(call.Title);
    box.setText(call.Text);
    if (call.Kind == TMessageKind::Question) {
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        // Every question the program asks is whether to lose something: a reflexive Enter or Esc
        // keeps it.
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
    } else {
        // Any kind other than Information, Error included, gets the critical icon.
        box.setIcon(call.Kind == TMessageKind::Information ? QMessageBox::Information : QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
    }
    CaptionButtons(box);
    const int pressed = box.exec();
    if (call.Kind == TMessageKind::Question)
        return pressed == QMessageBox::Yes ? TMessageResult::Yes : TMessageResult::No;
    return TMessageResult::Ok;
}

TMessageResult TMessageBox::Show(const QString &text, TMessageKind kind, const QString &title)
{
    const TMessageBoxCall call{text, kind, title};
    // Preset to No for a question and Ok otherwise; the lambda overwrites it with what ShowModal
    // returns.
    TMessageResult result = kind == TMessageKind::Question ? TMessageResult::No : TMessageResult::Ok;
    TGuiSync::Run(qApp, [&] { result = ShowModal(call); });
    return result;
}

TMessageResult ShowMessageBox(const QString &text, TMessageKind kind)
{
    QString title;
    TGuiSync::Run(qApp, [&] {
        if (const QWidget *active = QApplication::activeWindow())
            title = active->windowTitle();
    });
    return TMessageBox::Show(text, kind, title);
}

void ShowCurrentError()
{
    try {
        // Rethrows the exception being handled so its type can be matched; outside a catch block
        // this throw calls std::terminate.
        throw;
    } catch (const std::exception &error) {
        // The text of what() is taken as UTF-8.
        ShowMessageBox(QString::fromUtf8(error.what()), TMessageKind::Error);
    } catch (...) {
        ShowMessageBox(QStringLiteral("Erro desconhecido"), TMessageKind::Error);
    }
}
