/*
 * Drives the main window against one scripted local server. Each test scripts the answer to the
 * menu request, and to screen requests where it needs them, then builds a TfrmPrincipal. It checks
 * the side bar's sections and links, the tabs and screens opened from those links, and the message
 * boxes the recorder catches in place of real ones. initTestCase starts the server once, with an
 * empty array as the answer for any path left unscripted. init then restores the layout file, the
 * recorder, SystemConfig and the request log before every test, so what one test changes never
 * reaches the next. Scripts for a path must be set before the window asks for that path.
 */
#include "app/TScreenTabBar.h"
#include "config/TConfigLocation.h"
#include "config/TSystemConfig.h"
#include "app/TfrmPrincipal.h"
#include "gui/TLayoutSettings.h"
#include "gui/TMessageBox.h"
#include "screens/TfrmCadastroPadrao.h"
#include "tests/support/TTestServer.h"
#include "tests/support/TMessageBoxRecorder.h"
#include "widgets/TLXAccordion.h"
#include "widgets/TLXAccordionCollection.h"
#include "widgets/TLXAccordionItem.h"
#include "widgets/TLXLinkList.h"
#include "widgets/TLXLinkListCollection.h"
#include "widgets/TLXLinkListItem.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QFile>
#include <QSplitter>
#include <QtTest>

#include <memory>

namespace {

// Three entries cover the cases the tests read: one with an extra "icone" key, one plain, and one
// whose resource is a number rather than a string.
const char *const kMenu = R"([
  {"descricao": "Clientes", "resource": "clientes", "icone": "x"},
  {"descricao": "Produtos", "resource": "produtos"},
  {"descricao": "Pedidos", "resource": 42}
])";

// A null list gives an empty result, because the loop checks the pointer before every step. With
// shownOnly, entries hidden by the side bar's filter are left out, so the filter tests see only
// what the user would see.
QStringList LinkTexts(const TLXLinkList *links, bool shownOnly = false)
{
    QStringList texts;
    for (int i = 0; links && i < links->Items()->Count(); ++i)
        if (!shownOnly || links->Items()->Items(i)->IsShown())
            texts << links->Items()->Items(i)->Text();
    return texts;
}

// Clicks the entry's label with the mouse, as the user does, so the click takes the window's own
// path to opening a screen. It assumes the first section exists and has that entry.
void ClickLink(TfrmPrincipal &window, int index)
{
    TLXLinkListLabel *label = window.SectionLinks(0)->Items()->Items(index)->Label();
    QTest::mouseClick(label, Qt::LeftButton);
}

} // namespace

class TestPrincipal final : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestServer> FServer;
    // Catches each message box the window raises, with its kind, title and text. For questions it
    // answers with QuestionAnswer, so no dialog blocks the test.
    TMessageBoxRecorder FBoxes;

    // The menu is scripted before the window is built, because the window asks for it while it is
    // being constructed. menuFailures reads links from a window that was never shown. The default
    // argument turns the C string kMenu into the std::string that Script takes.
    std::unique_ptr<TfrmPrincipal> OpenWindow(const std::string &menu = kMenu)
    {
        FServer->Script("GET", "/acesso/menus", ScriptedAnswer(200, menu));
        auto window = std::make_unique<TfrmPrincipal>();
        window->show();
        return window;
    }

private slots:
    void initTestCase()
    {
        FServer = std::make_unique<TTestServer>();
        // Unscripted paths, such as the field lists of "produtos" and "42" in the tab tests, still
        // get a valid empty answer and raise no error box.
        FServer->ScriptDefault(ScriptedAnswer(200, "[]"));
    }

    void init()
    {
        QFile::remove(TLayoutSettings::FileName()); // each test starts from the window's own layout
        FBoxes.clear();
        // serverDownAtStart moves SystemConfig to port 1, so every test points it back at this
        // server first.
        FServer->InstallAsSystemConfig();
        FServer->ClearRequests();
    }

    // All menu entries land in the single section "Cadastros", which is selected from the start.
    // No tab opens until a link is clicked.
    void menuOfThreeEntries()
    {
        const auto window = OpenWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("QuorelApi"));
        QVERIFY(window->windowState() & Qt::WindowMaximized);
        QCOMPARE(window->Menus->Items()->Count(), 1);
        TLXAccordionItem *section = window->Menus->Items()->Items(0);
        QCOMPARE(section->Title(), QStringLiteral("Cadastros"));
        QCOMPARE(window->Menus->SelectedIndex(), 0);
        const TLXLinkList *links = window->SectionLinks(0);
        QCOMPARE(LinkTexts(links), QStringList({"Clientes", "Produtos", "Pedidos"}));
        // The numeric resource 42 comes through as the text "42", so an entry whose resource is
        // not a string still gets a path.
        QCOMPARE(links->Items()->Items(2)->Resource(), QStringLiteral("42"));
        QCOMPARE(links->Color(), QColor(0x28, 0x2E, 0x3E));
        QCOMPARE(section->TitleColor(), QColor(0x5E, 0x65, 0x78));
        QVERIFY(section->Font().bold());
        QCOMPARE(window->abas->count(), 0);
        QVERIFY(FBoxes.isEmpty());
        // init cleared the request log, so the first request this window makes must be the menu.
        QCOMPARE(FServer->Requests().at(0).Target, std::string("/acesso/menus"));
    }

    // The side bar's pictures are read from their bitmaps; a picture that cannot be read leaves a blank.
    void sideBarPicturesAreDrawn()
    {
        const auto window = OpenWindow();
        const auto *logo = window->findChild<QLabel *>(QStringLiteral("Image11"));
        const auto *magnifier = window->findChild<QLabel *>(QStringLiteral("Image10"));
        QVERIFY(logo && magnifier);
        QVERIFY(!logo->pixmap().isNull());
        // The logo is compared by its device-independent size, so a high-density screen, which
        // doubles the pixel count, still gives 211 by 41.
        QCOMPARE(logo->pixmap().deviceIndependentSize().toSize(), QSize(211, 41));
        QCOMPARE(magnifier->pixmap().size(), QSize(24, 24));
        for (const QLabel *picture : {logo, magnifier}) {
            const QImage pixels = picture->pixmap().toImage();
            // A pixmap that could not be read is blank, with every pixel fully transparent. The
            // test therefore asks for at least one pixel with alpha above zero.
            bool drawn = false;
            for (int y = 0; y < pixels.height() && !drawn; ++y)
                for (int x = 0; x < pixels.width() && !drawn; ++x)
                    drawn = pixels.pixelColor(x, y).alpha() > 0;
            QVERIFY2(drawn, qPrintable(picture->objectName()));
        }
    }

    void menuFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QString>("message");
        // A failed load leaves MenuLoaded false, so serverDownAtStart can call ReloadMenus later.
        QTest::addColumn<bool>("loaded"); // the server answered: no address to ask for
        QTest::addColumn<QString>("logged"); // the detail the log receives
        // Answers that are not JSON, or not an array, leave the side bar empty without raising a
        // box.
        QTest::newRow("not json") << 200 << "<html>" << QStringList() << "" << true << "";
        QTest::newRow("not an array") << 200 << R"({"descricao": "a", "resource": "b"})" << QStringList() << "" << true
                                      << "";
        // Loading stops at the first entry that has no resource, so "C" is not loaded even though
        // it is complete. Only "Clientes", which comes before the incomplete entry, is kept.
        QTest::newRow("entry without resource")
            << 200
            << R"([{"descricao": "Clientes", "resource": "clientes"}, {"descricao": "Sem"}, {"descricao": "C", "resource": "c"}])"
            << QStringList({"Clientes"})
            << "O menu enviado pelo servidor tem uma entrada incompleta; as entradas a partir dela não foram carregadas."
            << true << "Value 'resource' not found";
        // "*" means a box must appear but its text is not compared; only its kind and title are
        // checked. A redirect counts as a failure, like a 500.
        QTest::newRow("error status") << 500 << "[]" << QStringList() << "*" << false << "";
        QTest::newRow("redirect not followed") << 302 << "[]" << QStringList() << "*" << false << "";
    }

    void menuFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, menu);
        QFETCH(QStringList, links);
        QFETCH(QString, message);
        QFETCH(bool, loaded);
        QFETCH(QString, logged);
        // The text is escaped so the log detail matches literally. QTest also fails the test if an
        // ignored message never arrives, so this both demands the warning and keeps it out of the
        // output.
        if (!logged.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(logged)));
        FServer->Script("GET", "/acesso/menus", ScriptedAnswer(status, menu.toStdString()));
        TfrmPrincipal window;
        QCOMPARE(LinkTexts(window.SectionLinks(0)), links);
        QCOMPARE(window.MenuLoaded(), loaded);
        QCOMPARE(FBoxes.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(FBoxes[0].Kind, TMessageKind::Error);
            QCOMPARE(FBoxes[0].Title, QCoreApplication::applicationName()); // the application's title
            if (message != QLatin1String("*"))
                QCOMPARE(FBoxes[0].Text, message);
        }
    }

    void serverDownAtStart()
    {
        // Port 1 gets refused at once, so the failure is quick rather than a long wait.
        SystemConfig->Port = 1; // nothing listens there
        TfrmPrincipal window;
        window.show();
        QCOMPARE(FBoxes.size(), 1);
        QCOMPARE(FBoxes[0].Kind, TMessageKind::Error);
        // The message names the configured server and port, here "<server>:1", so the user can see
        // where the program tried to connect.
        QCOMPARE(FBoxes[0].Text, QStringLiteral("Não foi possível conectar ao servidor (%1:1). Verifique se ele está em "
                                                "execução.").arg(SystemConfig->Server));
        QCOMPARE(window.Menus->Items()->Count(), 0);
        QCOMPARE(window.abas->count(), 0);
        // With no sections to filter, typing in the filter must raise no second box; the count
        // stays at 1.
        window.edtPesquisaMenu->setText(QStringLiteral("x")); // no sections: nothing to filter
        QCOMPARE(FBoxes.size(), 1);
        QVERIFY(!window.MenuLoaded());

        // The server is back: asked again, the menu fills the side bar as at creation.
        window.edtPesquisaMenu->clear();
        // The server is scripted and installed again before ReloadMenus, which then reads the menu
        // through the restored SystemConfig.
        FServer->Script("GET", "/acesso/menus", ScriptedAnswer(200, kMenu));
        FServer->InstallAsSystemConfig();
        window.ReloadMenus();
        QVERIFY(window.MenuLoaded());
        QCOMPARE(LinkTexts(window.SectionLinks(0)), QStringList({"Clientes", "Produtos", "Pedidos"}));
        QCOMPARE(window.Menus->SelectedIndex(), 0);
        // A successful reload adds no box; the only one is still the failure from the start.
        QCOMPARE(FBoxes.size(), 1);
    }

    void filterHidesAndRestoresLinks()
    {
        const auto window = OpenWindow();
        const TLXLinkList *links = window->SectionLinks(0);
        // "PRO" matches "Produtos", so the filter ignores case.
        window->edtPesquisaMenu->setText(QStringLiteral("PRO"));
        QCOMPARE(LinkTexts(links, true), QStringList({"Produtos"}));
        window->edtPesquisaMenu->setText(QStringLiteral("nada assim"));
        // When nothing passes, the section stays selected with no visible links rather than being
        // deselected.
        QCOMPARE(links->VisibleCount(), 0);
        QCOMPARE(window->Menus->SelectedIndex(), 0);
        window->edtPesquisaMenu->clear();
        QCOMPARE(LinkTexts(links, true), QStringList({"Clientes", "Produtos", "Pedidos"}));
    }

    void sameEntryTwiceGivesIndependentScreens()
    {
        const auto window = OpenWindow();
        FServer->Script(
            "GET", "/clientes/campos", ScriptedAnswer(200, R"([{"nome": "nome", "label": "Nome", "tipo": "string"}])"));
        // The same link clicked twice opens two separate screens, and each new tab becomes the
        // current one.
        ClickLink(*window, 0);
        ClickLink(*window, 0);
        QCOMPARE(window->abas->count(), 2);
        QCOMPARE(window->abas->tabText(0), QStringLiteral("Clientes"));
        QCOMPARE(window->abas->tabText(1), QStringLiteral("Clientes"));
        TfrmCadastroPadrao *first = window->ScreenOf(0);
        QPointer<TfrmCadastroPadrao> second = window->ScreenOf(1);
        QVERIFY(first && second && first != second);
        QCOMPARE(first->Path(), QStringLiteral("clientes"));
        QCOMPARE(first->windowTitle(), QStringLiteral("Clientes"));
        QCOMPARE(window->abas->currentIndex(), 1);
        QCOMPARE(window->CurrentScreen(), second.data());
        QVERIFY(second->isVisible() && !first->isVisible());

        // The field lists arrive asynchronously, so QTRY polls until each screen has built its one
        // field.
        QTRY_COMPARE(first->FieldMap().size(), 1);
        QTRY_COMPARE(second->FieldMap().size(), 1);
        second->btNovo->click();
        // The first screen stays locked while the second moves to inclusion, so screens share no
        // edit state.
        QCOMPARE(first->Estado(), ceBloqueado); // the other screen keeps its own state

        // Closing the selected tab brings the remaining screen to front; it still works.
        qobject_cast<QToolButton *>(window->abas->tabButton(1, QTabBar::RightSide))->click(); // its close box
        // The QPointer is null, so closing the tab deleted the screen and did not just hide it.
        QVERIFY(!second);
        QCOMPARE(window->abas->count(), 1);
        QCOMPARE(window->CurrentScreen(), first);
        QVERIFY(first->isVisible());
        FServer->Script("GET", "/clientes/3", ScriptedAnswer(200, R"({"id": 3, "nome": "Ana"})"));
        QSignalSpy answers(first, &TfrmCadastroPadrao::answerHandled);
        first->Load(3);
        // Loading record 3 on the surviving screen proves it still talks to the server once its
        // sibling is gone.
        QVERIFY(answers.wait(5000));
        QCOMPARE(first->IDValue(), QStringLiteral("3"));

        // Closing the last tab leaves the content panel empty.
        window->abasTabClosed(0);
        QCOMPARE(window->abas->count(), 0);
        QCOMPARE(window->panelForm->count(), 0);
        QVERIFY(!window->CurrentScreen());
    }

    void selectingTabsSwitchesScreens()
    {
        const auto window = OpenWindow();
        ClickLink(*window, 0);
        ClickLink(*window, 1);
        ClickLink(*window, 2);
        // The third link's numeric resource becomes the screen path "42".
        QCOMPARE(window->ScreenOf(2)->Path(), QStringLiteral("42"));
        window->abas->setCurrentIndex(0);
        QCOMPARE(window->CurrentScreen(), window->ScreenOf(0));
        QVERIFY(!window->ScreenOf(1)->isVisible());
        window->abasTabClosed(0);
        // After the first tab closes, whichever tab becomes current must show its own screen. The
        // stack then holds exactly the two screens that remain.
        QCOMPARE(window->CurrentScreen(), window->ScreenOf(window->abas->currentIndex()));
        QCOMPARE(window->panelForm->count(), 2);
    }

    // A tab closed while its screen still waits for the server: the late answer does nothing.
    void closingTabWithRequestInFlight()
    {
        const auto window = OpenWindow();
        // The 404 answer is held back, so the tab can be closed while the request is still open.
        // The 600 ms wait below outlasts that delay.
        FServer->Script("GET", "/produtos/campos", ScriptedAnswer(404, "", 300));
        FServer->ClearRequests();
        ClickLink(*window, 1);
        QVERIFY(window->CurrentScreen()->Busy());
        // The test waits until the request has reached the server, so the close happens while the
        // answer is pending rather than before the request goes out.
        QVERIFY(FServer->WaitForRequests(1, 5000));
        window->abasTabClosed(0);
        QTest::qWait(600);
        QVERIFY(FBoxes.isEmpty()); // the 404 notice of the gone screen is not shown
    }

    // The selected caption is drawn smaller than the others: no tab may take its width from the
    // other state, so every caption fits whichever tab is selected.
    void tabCaptionsShowWhole()
    {
        const auto window = OpenWindow(R"([{"descricao": "Clientes", "resource": "clientes"},
            {"descricao": "Veículos de entrega", "resource": "veiculos"}])");
        ClickLink(*window, 0);
        ClickLink(*window, 1);
        QApplication::processEvents();
        const QFontMetrics large(TScreenTabBar::CaptionFont());
        const int padding = 10 + 6, closeBox = 16;
        QList<int> widths;
        // Three rounds with the selection on 1, then 0, then 1 record six widths, two per round.
        for (const int selected : {1, 0, 1}) {
            window->abas->setCurrentIndex(selected);
            QApplication::processEvents();
            for (int i = 0; i < window->abas->count(); ++i) {
                const int caption = large.horizontalAdvance(window->abas->tabText(i));
                // Each tab must fit its caption measured in the larger caption font, whatever tab
                // is selected, plus the padding and the close box.
                QVERIFY2(window->abas->tabRect(i).width() >= caption + padding + closeBox,
                    qPrintable(QStringLiteral("tab %1 with tab %2 selected").arg(i).arg(selected)));
                widths << window->abas->tabRect(i).width();
            }
            // The bar is as wide as its tabs: nothing scrolled away, no caption elided.
            QVERIFY(window->abas->width() >= window->abas->sizeHint().width());
        }
        // For widths [a,b,c,d,e,f], this requires [c,d,e,f] to equal [a,b,a,b], so changing the
        // selection never resizes a tab.
        QCOMPARE(widths.mid(2), widths.mid(0, 2) + widths.mid(0, 2)); // no tab changes width
    }

    // A caption of a megabyte (a faulty menu) is cut in its tab and whole in the tip; nothing stalls.
    void hugeCaptionIsCutInItsTab()
    {
        const auto window = OpenWindow();
        // A caption of one million characters checks that cutting it keeps the tab bar responsive.
        const QString huge(1'000'000, QLatin1Char('x'));
        window->OpenScreen(huge, QStringLiteral("clientes"));
        window->OpenScreen(QStringLiteral("Clientes"), QStringLiteral("clientes"));
        QApplication::processEvents();
        // The caption is cut to MaxCaptionLength characters, the last of which is the ellipsis
        // U+2026. The tooltip still holds the full text.
        QCOMPARE(window->abas->tabText(0).size(), TScreenTabBar::MaxCaptionLength);
        QVERIFY(window->abas->tabText(0).endsWith(QChar(0x2026)));
        QCOMPARE(window->abas->tabToolTip(0), huge);
        QCOMPARE(window->abas->tabText(1), QStringLiteral("Clientes"));
    }

    // Like every GET, the menu is UTF-8 whatever charset the answer declares.
    void menuIsReadAsUtf8()
    {
        // The body is UTF-8 while the header declares Latin-1. The "í" must still come out as one
        // correct character.
        TScriptedAnswer menu = ScriptedAnswer(200, R"([{"descricao": "Veículos", "resource": "veiculos"}])");
        menu.ContentType = "application/json; charset=iso-8859-1";
        FServer->Script("GET", "/acesso/menus", menu);
        const auto window = std::make_unique<TfrmPrincipal>();
        QCOMPARE(LinkTexts(window->SectionLinks(0)), QStringList({QStringLiteral("Veículos")}));
    }

    // Closing a tab (its close box or Ctrl+W) or the window asks first when typed values would be
    // lost; the window asks once, counting the screens.
    void unsavedScreensAskBeforeClosing_data()
    {
        QTest::addColumn<QString>("close");  // "box", "ctrl+w" or "window"
        QTest::addColumn<int>("edited");     // screens with a typed name, from the first
        QTest::addColumn<bool>("discard");   // the answer
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("closed");
        const QString one = QStringLiteral("Existem alterações não gravadas. Deseja descartá-las?");
        QTest::newRow("box, nothing typed") << "box" << 0 << false << "" << true;
        // The close box acts on tab 1, the second screen. With both screens typed, the answer "No"
        // keeps the tab.
        QTest::newRow("box, typed, keep") << "box" << 2 << false << one << false;
        QTest::newRow("box, typed, discard") << "box" << 2 << true << one << true;
        // Only screen 0 has typed values, and closing the other tab asks nothing.
        QTest::newRow("box, another screen typed") << "box" << 1 << false << "" << true;
        QTest::newRow("ctrl+w, typed, keep") << "ctrl+w" << 2 << false << one << false;
        QTest::newRow("window, nothing typed") << "window" << 0 << false << "" << true;
        // Closing the window with one edited screen uses the single-screen wording. With two
        // edited screens the question names the count of screens.
        QTest::newRow("window, one typed, keep") << "window" << 1 << false << one << false;
        QTest::newRow("window, two typed, discard")
            << "window" << 2 << true << "Existem alterações não gravadas em 2 telas. Deseja descartá-las?" << true;
    }

    void unsavedScreensAskBeforeClosing()
    {
        QFETCH(QString, close);
        QFETCH(int, edited);
        QFETCH(bool, discard);
        QFETCH(QString, question);
        QFETCH(bool, closed);
        const auto window = OpenWindow();
        // The window must be active so that Ctrl+W reaches its shortcut.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        FServer->Script(
            "GET", "/clientes/campos", ScriptedAnswer(200, R"([{"nome": "nome", "label": "Nome", "tipo": "string"}])"));
        ClickLink(*window, 0);
        ClickLink(*window, 0);
        for (int i = 0; i < 2; ++i) {
            TfrmCadastroPadrao *screen = window->ScreenOf(i);
            QTRY_COMPARE(screen->FieldMap().size(), 1);
            // Each screen is first put into inclusion, so the typed name counts as an unsaved
            // change.
            screen->btNovoClick();
            if (i < edited)
                screen->findChild<QLineEdit *>(QStringLiteral("nome"))->setText(QStringLiteral("Digitado"));
        }
        FBoxes.QuestionAnswer = discard ? TMessageResult::Yes : TMessageResult::No;

        if (close == QLatin1String("box"))
            qobject_cast<QToolButton *>(window->abas->tabButton(1, QTabBar::RightSide))->click();
        else if (close == QLatin1String("ctrl+w"))
            QTest::keyClick(window.get(), Qt::Key_W, Qt::ControlModifier);
        else
            window->close();
        QCOMPARE(FBoxes.size(), question.isEmpty() ? 0 : 1);
        if (!question.isEmpty()) {
            QCOMPARE(FBoxes[0].Text, question);
            QCOMPARE(FBoxes[0].Kind, TMessageKind::Question);
        }
        if (close == QLatin1String("window"))
            QCOMPARE(window->isVisible(), !closed);
        else
            QCOMPARE(window->abas->count(), closed ? 1 : 2);
    }

    // Where the user left the window and its side bar comes back at the next start;
    // --reset-layout forgets it.
    void keepsItsGeometry()
    {
        // Reads the splitter's first pane, the side bar. value gives 0 when the splitter reports
        // no sizes.
        const auto sideBarWidth = [](const TfrmPrincipal &window) { return window.divisor->sizes().value(0); };
        {
            const auto window = OpenWindow();
            QVERIFY(window->isMaximized()); // the window's own layout
            QCOMPARE(sideBarWidth(*window), 230);
            window->showNormal();
            window->resize(640, 480);
            QTRY_COMPARE(window->size(), QSize(640, 480));
            // The user drags the handle: the splitter announces it with this signal.
            window->divisor->setSizes({310, 640 - 310 - window->divisor->handleWidth()});
            emit window->divisor->splitterMoved(310, 1);
            // The window is closed while normal-sized at 640 by 480, with a 310 side bar; the next
            // window must come back with that layout.
            QVERIFY(window->close());
        }
        {
            const auto window = OpenWindow();
            QVERIFY(!window->isMaximized());
            QCOMPARE(window->size(), QSize(640, 480));
            QTRY_COMPARE(sideBarWidth(*window), 310);
        }
        // The "--reset-layout" argument makes ResetLayout true. With the stored layout forgotten,
        // the third window opens maximized with a 230 side bar again.
        const TConfigLocation location({QStringLiteral("quorelapi"), QStringLiteral("--reset-layout")}, QString());
        QVERIFY(location.ResetLayout());
        TLayoutSettings::Forget();
        const auto window = OpenWindow();
        QVERIFY(window->isMaximized());
        QCOMPARE(sideBarWidth(*window), 230);
    }

    void keyboardShortcuts()
    {
        const auto window = OpenWindow();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        ClickLink(*window, 0);
        ClickLink(*window, 1);
        // Ctrl+W closes the current tab, "produtos", the last one opened, and leaves "clientes".
        QTest::keyClick(window.get(), Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(window->abas->count(), 1);
        QCOMPARE(window->CurrentScreen()->Path(), QStringLiteral("clientes"));
        // Ctrl+F moves the focus to the menu filter.
        QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(window->edtPesquisaMenu->hasFocus());
    }

    // Ctrl+Tab and Ctrl+PgDn go to the next screen, Ctrl+Shift+Tab and Ctrl+PgUp to the previous
    // one, round past the ends, from wherever the focus is.
    void keysSwitchScreens_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QList<int>>("tabs"); // the tab selected after each press, from the last of three
        const int ctrl = Qt::ControlModifier;
        // Starting from tab 2, the next screen wraps round to 0. Going back from 2 gives 1, then
        // 0, then wraps to 2.
        QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << ctrl << QList<int>{0, 1, 2};
        QTest::newRow("Ctrl+PgDn") << int(Qt::Key_PageDown) << ctrl << QList<int>{0, 1, 2};
        QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Backtab) << (ctrl | int(Qt::ShiftModifier)) << QList<int>{1, 0, 2};
        QTest::newRow("Ctrl+PgUp") << int(Qt::Key_PageUp) << ctrl << QList<int>{1, 0, 2};
    }

    void keysSwitchScreens()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QList<int>, tabs);
        const auto window = OpenWindow();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        for (int link = 0; link < 3; ++link)
            ClickLink(*window, link);
        QCOMPARE(window->abas->currentIndex(), 2);
        for (const int tab : tabs) {
            QWidget *focused = QApplication::focusWidget();
            // Each key goes to whatever widget holds the focus, so switching must work from inside
            // a screen and not only from the window itself.
            QTest::keyClick(focused ? focused : window.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QCOMPARE(window->abas->currentIndex(), tab);
            QCOMPARE(window->CurrentScreen(), window->ScreenOf(tab));
        }
    }

    // The menu is used from the keyboard: Enter in its filter opens the first entry that passes
    // it; Down goes into the entries, where the arrows move and Enter opens.
    void menuOpensWithTheKeyboard()
    {
        const auto window = OpenWindow();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
        // Of the entries, "Clientes" has no "p", so Enter opens "Produtos", the first entry that
        // passes the filter.
        QTest::keyClicks(window->edtPesquisaMenu, QStringLiteral("p"));
        QTest::keyClick(window->edtPesquisaMenu, Qt::Key_Return);
        QCOMPARE(window->abas->count(), 1);
        QCOMPARE(window->CurrentScreen()->Path(), QStringLiteral("produtos"));

        window->edtPesquisaMenu->setFocus();
        window->edtPesquisaMenu->clear();
        // Down from the cleared filter moves the focus into the link list.
        QTest::keyClick(window->edtPesquisaMenu, Qt::Key_Down);
        TLXLinkList *links = window->SectionLinks(0);
        QVERIFY(links->hasFocus());
        // From the first entry, Down, Down, Up ends on the second entry, "Produtos", which Enter
        // opens in a second tab.
        QTest::keyClick(links, Qt::Key_Down);
        QTest::keyClick(links, Qt::Key_Down);
        QTest::keyClick(links, Qt::Key_Up);
        QTest::keyClick(links, Qt::Key_Return);
        QCOMPARE(window->abas->count(), 2);
        QCOMPARE(window->CurrentScreen()->Path(), QStringLiteral("produtos"));
        QVERIFY(FBoxes.isEmpty());
    }
};

QTEST_MAIN(TestPrincipal)
#include "tst_TfrmPrincipal.moc"
