// The main window on a real X display (no window manager): where the focus goes when screens open
// and switch, tab captions after the window is resized, and the side bar when it is widened.
#include "app/TScreenTabBar.h"
#include "app/TfrmPrincipal.h"
#include "config/TSystemConfig.h"
#include "gui/TLayoutSettings.h"
#include "screens/TfrmCadastroPadrao.h"
#include "tests/support/TMessageBoxRecorder.h"
#include "tests/support/TTestServer.h"
#include "widgets/TLXAccordion.h"
#include "widgets/TLXAccordionCollection.h"
#include "widgets/TLXAccordionItem.h"
#include "widgets/TLXAccordionTab.h"
#include "widgets/TLXLinkList.h"
#include "widgets/TLXLinkListCollection.h"
#include "widgets/TLXLinkListItem.h"
#include "widgets/TLXLinkListLabel.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QtTest>

#include <memory>

namespace {

const char *const kMenu = R"([
  {"descricao": "Fornecedores", "resource": "fornecedores"},
  {"descricao": "Veículos", "resource": "veiculos"}
])";
const char *const kFields = R"([{"nome": "nome", "label": "Nome", "tipo": "string"}])";

bool FocusInside(const QWidget *widget)
{
    const QWidget *focused = QApplication::focusWidget();
    return focused && (focused == widget || widget->isAncestorOf(focused));
}

// A key as the user types it: to the focus widget of the active window.
void Type(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : window, key, modifiers);
}

} // namespace

class display_TfrmPrincipal final : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestServer> FServer;
    TMessageBoxRecorder FBoxes;

    std::unique_ptr<TfrmPrincipal> OpenWindow()
    {
        auto window = std::make_unique<TfrmPrincipal>();
        window->show();
        window->activateWindow(); // no window manager: the test activates the window itself
        if (!QTest::qWaitForWindowActive(window.get()))
            return nullptr;
        return window;
    }

    // The user clicks a menu entry with the mouse; its screen is ready when its fields are there.
    static TfrmCadastroPadrao *ClickLink(TfrmPrincipal &window, int index)
    {
        TLXLinkListLabel *label = window.SectionLinks(0)->Items()->Items(index)->Label();
        QTest::mouseClick(label, Qt::LeftButton);
        TfrmCadastroPadrao *screen = window.CurrentScreen();
        if (!screen || !QTest::qWaitFor([screen] { return screen->FieldMap().size() == 1; }, 5000))
            return nullptr;
        return screen;
    }

    // The window resized after it was shown, as a window manager or the user's drag does.
    static bool ResizeShown(QWidget &window, QSize size)
    {
        window.resize(size);
        return QTest::qWaitFor([&] { return window.size() == size; }, 5000);
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        FServer = std::make_unique<TTestServer>();
        FServer->Script("GET", "/acesso/menus", ScriptedAnswer(200, kMenu));
        FServer->Script("GET", "/fornecedores/campos", ScriptedAnswer(200, kFields));
        FServer->Script("GET", "/veiculos/campos", ScriptedAnswer(200, kFields));
        FServer->ScriptDefault(ScriptedAnswer(200, "[]"));
    }

    void init()
    {
        QFile::remove(TLayoutSettings::FileName());
        FBoxes.clear();
        FServer->InstallAsSystemConfig();
    }

    // A screen opened or brought to front by the mouse or the keys takes the focus, and its tool-bar
    // keys act while it is in front, wherever the focus is in the window.
    void toolBarKeysActOnTheScreenInFront()
    {
        const auto window = OpenWindow();
        QVERIFY(window);
        TfrmCadastroPadrao *fornecedores = ClickLink(*window, 0);
        QVERIFY(fornecedores);
        QVERIFY(FocusInside(fornecedores));
        Type(window.get(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(fornecedores->Estado(), ceEdicao);
        Type(window.get(), Qt::Key_Escape); // "Desistir"
        QCOMPARE(fornecedores->Estado(), ceBloqueado);

        TfrmCadastroPadrao *veiculos = ClickLink(*window, 1);
        QVERIFY(veiculos);
        QVERIFY(FocusInside(veiculos));
        // Back to the first screen by its tab, with the mouse.
        QTest::mouseClick(window->abas, Qt::LeftButton, {}, window->abas->tabRect(0).center());
        QCOMPARE(window->CurrentScreen(), fornecedores);
        QVERIFY(FocusInside(fornecedores));

        // With the focus in the menu filter the keys still go to the screen in front, only to it.
        QTest::mouseClick(window->edtPesquisaMenu, Qt::LeftButton);
        QVERIFY(window->edtPesquisaMenu->hasFocus());
        Type(window.get(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(fornecedores->Estado(), ceEdicao);
        QCOMPARE(veiculos->Estado(), ceBloqueado);

        // Ctrl+Tab brings the other screen to front with the focus in it.
        Type(window.get(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(window->CurrentScreen(), veiculos);
        QVERIFY(FocusInside(veiculos));
        Type(window.get(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(veiculos->Estado(), ceEdicao);
        QVERIFY(FBoxes.isEmpty());
    }

    // Tab walks round the window without stopping on a tab's close box (Ctrl+W closes), and
    // Ctrl+PgDn / Ctrl+PgUp switch screens from a field of a record too.
    void keysWalkTheFieldsAndSwitchScreens()
    {
        const auto window = OpenWindow();
        QVERIFY(window);
        TfrmCadastroPadrao *fornecedores = ClickLink(*window, 0);
        TfrmCadastroPadrao *veiculos = ClickLink(*window, 1);
        QVERIFY(fornecedores && veiculos);
        QWidget *start = QApplication::focusWidget();
        QVERIFY(start);
        QStringList walked;
        for (int step = 0; step < 60; ++step) {
            Type(window.get(), Qt::Key_Tab);
            QWidget *focused = QApplication::focusWidget();
            QVERIFY(focused);
            walked << focused->objectName();
            if (focused == start)
                break;
        }
        QVERIFY2(QApplication::focusWidget() == start, qPrintable(walked.join(u',')));
        QVERIFY2(!walked.contains(QStringLiteral("btFecharAba")), qPrintable(walked.join(u',')));

        auto *nome = veiculos->findChild<QWidget *>(QStringLiteral("nome"));
        nome->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(nome->hasFocus());
        Type(window.get(), Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(window->CurrentScreen(), fornecedores);
        QVERIFY(FocusInside(fornecedores));
        Type(window.get(), Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(window->CurrentScreen(), veiculos);
        QVERIFY(FBoxes.isEmpty());
    }

    // Every caption shows whole while the bar has room, after the window was resized, whichever
    // tab is selected.
    void tabCaptionsShowWholeAfterAResize()
    {
        const auto window = OpenWindow();
        QVERIFY(window);
        QVERIFY(ResizeShown(*window, QSize(1280, 800)));
        QVERIFY(ClickLink(*window, 0));
        QVERIFY(ClickLink(*window, 1));
        const auto *tabs = static_cast<TScreenTabBar *>(window->abas);
        for (const int selected : {1, 0}) {
            window->abas->setCurrentIndex(selected);
            QApplication::processEvents();
            for (int i = 0; i < tabs->count(); ++i)
                QVERIFY2(tabs->ShownCaption(i) == tabs->tabText(i),
                    qPrintable(QStringLiteral("tab %1 with tab %2 selected shows \"%3\"")
                                   .arg(i)
                                   .arg(selected)
                                   .arg(tabs->ShownCaption(i))));
        }
    }

    // Widening the side bar widens the menu filter and the section titles with it.
    void sideBarContentFollowsItsWidth()
    {
        const auto window = OpenWindow();
        QVERIFY(window);
        const QWidget *title = window->Menus->Items()->Items(0)->Panel();
        const int filter = window->edtPesquisaMenu->width();
        const int menu = title->width();
        window->divisor->setSizes({400, window->divisor->width() - 400 - window->divisor->handleWidth()});
        QTRY_COMPARE(window->barraLateral->width(), 400);
        const int grown = 400 - 230;
        QTRY_COMPARE(window->edtPesquisaMenu->width(), filter + grown);
        QCOMPARE(title->width(), menu + grown);
        QVERIFY(window->edtPesquisaMenu->geometry().right() < window->barraLateral->width());
    }
};

QTEST_MAIN(display_TfrmPrincipal)
#include "display_TfrmPrincipal.moc"
