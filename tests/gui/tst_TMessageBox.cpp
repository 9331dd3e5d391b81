/*
 * Tests TMessageBox and ShowMessageBox. Before each test, init installs a handler that records
 * each call, answers with FAnswer, and notes whether every call ran on the GUI thread. The tests
 * check the title taken from the active window, the answers to questions, the real dialog under a
 * marking translator with a timer that presses its buttons, and calls made from a worker thread.
 */
#include "gui/TMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <QTranslator>
#include <QWidget>
#include <QtTest>

#include <thread>

namespace {

// Stands for whatever translation of Qt's own texts is loaded: it marks each of them.
class TMarkingTranslator final : public QTranslator
{
public:
    // Reports itself as not empty, so the application consults it for translations.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // Only Qt's standard button texts come from this context. Wrapping them as "<OK>" makes
        // any caption taken from Qt fail the comparison with the expected captions.
        if (qstrcmp(context, "QPlatformTheme") != 0)
            return QString();
        return QStringLiteral("<%1>").arg(QLatin1String(sourceText));
    }
};

} // namespace

class TestMessageBox final : public QObject
{
    Q_OBJECT

    QList<TMessageBoxCall> FCalls;
    // What the recording handler returns for each call. Tests change it to choose a question's
    // answer.
    TMessageResult FAnswer = TMessageResult::Ok;
    // Starts true and stays false once any call runs off the GUI thread.
    bool FOnGuiThread = true;

private slots:
    void init()
    {
        FCalls.clear();
        TMessageBox::SetHandler([this](const TMessageBoxCall &call) {
            FOnGuiThread = FOnGuiThread && QThread::currentThread() == qApp->thread();
            FCalls.append(call);
            return FAnswer;
        });
    }

    void titledWithTheActiveWindow()
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Clientes"));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The box is titled with the active window's title, "Clientes".
        ShowMessageBox(QStringLiteral("Registro gravado."), TMessageKind::Information);
        QCOMPARE(FCalls.size(), 1);
        QCOMPARE(FCalls[0].Title, QStringLiteral("Clientes"));
        QCOMPARE(FCalls[0].Kind, TMessageKind::Information);
    }

    void noActiveWindowGivesEmptyTitle()
    {
        ShowMessageBox(QStringLiteral("x"), TMessageKind::Error);
        // No window is active, so the title is empty.
        QCOMPARE(FCalls.at(0).Title, QString());
    }

    void questionReturnsThePressedButton()
    {
        FAnswer = TMessageResult::No;
        QVERIFY(ShowMessageBox(QStringLiteral("Excluir?"), TMessageKind::Question) != TMessageResult::Yes);
        FAnswer = TMessageResult::Yes;
        QCOMPARE(ShowMessageBox(QStringLiteral("Excluir?"), TMessageKind::Question), TMessageResult::Yes);
    }

    // The real box (no handler): its buttons carry the program's own captions whatever translation
    // Qt has loaded, and the button pressed, or the one a key presses, gives the platform's result
    // code. Every question asks whether to lose something: Enter and Esc answer "Não". A timer
    // presses the button or the key once the box is up, and closes a box without it, so the test
    // never waits on it.
    void realBoxCaptionsItsButtons_data()
    {
        QTest::addColumn<TMessageKind>("kind");
        QTest::addColumn<QStringList>("captions"); // sorted
        QTest::addColumn<QString>("press");        // a button's caption, else a key
        QTest::addColumn<int>("key");
        QTest::addColumn<TMessageResult>("result");
        QTest::newRow("error, OK") << TMessageKind::Error << QStringList{"OK"} << "OK" << 0 << TMessageResult::Ok;
        QTest::newRow("information, OK") << TMessageKind::Information << QStringList{"OK"} << "OK" << 0 << TMessageResult::Ok;
        QTest::newRow("information, Enter") << TMessageKind::Information << QStringList{"OK"} << "" << int(Qt::Key_Return)
                                            << TMessageResult::Ok;
        QTest::newRow("question, Sim") << TMessageKind::Question << QStringList{"Não", "Sim"} << "Sim" << 0 << TMessageResult::Yes;
        QTest::newRow("question, Não") << TMessageKind::Question << QStringList{"Não", "Sim"} << "Não" << 0 << TMessageResult::No;
        // The default button of a question is Não, so Enter, keypad Enter and Esc all give No.
        QTest::newRow("question, Enter") << TMessageKind::Question << QStringList{"Não", "Sim"} << "" << int(Qt::Key_Return)
                                         << TMessageResult::No;
        QTest::newRow("question, keypad Enter") << TMessageKind::Question << QStringList{"Não", "Sim"} << ""
                                                << int(Qt::Key_Enter) << TMessageResult::No;
        QTest::newRow("question, Esc") << TMessageKind::Question << QStringList{"Não", "Sim"} << "" << int(Qt::Key_Escape)
                                       << TMessageResult::No;
    }

    void realBoxCaptionsItsButtons()
    {
        QFETCH(TMessageKind, kind);
        QFETCH(QStringList, captions);
        QFETCH(QString, press);
        QFETCH(int, key);
        QFETCH(TMessageResult, result);
        // An empty handler makes ShowMessageBox build the real dialog.
        TMessageBox::SetHandler({});
        TMarkingTranslator translation;
        QCoreApplication::installTranslator(&translation);
        // The guard removes the translator even when a check ends the test early.
        const auto uninstall = qScopeGuard([&] { QCoreApplication::removeTranslator(&translation); });
        QStringList seen;
        bool forced = false; // nothing pressed closed the box
        QTimer presser;
        presser.setInterval(10);
        connect(&presser, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Stopped on the first box found, so the button or key is pressed exactly once.
            presser.stop();
            QAbstractButton *target = nullptr;
            for (QAbstractButton *button : box->buttons()) {
                seen << button->text();
                if (button->text() == press)
                    target = button;
            }
            if (key != 0)
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key(key));
            else if (target)
                target->click();
            // If pressing did not close the box, done(-1) closes it so the modal loop returns, and
            // forced fails the test.
            forced = box->isVisible();
            if (forced)
                box->done(-1);
        });
        presser.start();
        // Runs the modal loop, in which the timer finds the box and presses.
        const TMessageResult answer = ShowMessageBox(QStringLiteral("Deseja realmente excluir o registro?"), kind);
        seen.sort();
        QCOMPARE(seen, captions);
        QVERIFY(!forced);
        QCOMPARE(answer, result);
    }

    void workerBoxesRunOnTheGuiThread()
    {
        FOnGuiThread = true;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            // Called from a non-GUI thread. The handler notes which thread it actually ran on.
            TMessageBox::Show(QStringLiteral("Não foi possível contar o registro especificado."), TMessageKind::Error, QString());
            done = true;
        });
        // QTRY processes this thread's events while it waits, which lets the worker's call be
        // served on the GUI thread. The thread is joined only once done is set.
        QTRY_VERIFY(done.load());
        worker.join();
        QCOMPARE(FCalls.size(), 1);
        QVERIFY(FOnGuiThread);
    }
};

QTEST_MAIN(TestMessageBox)
#include "tst_TMessageBox.moc"
