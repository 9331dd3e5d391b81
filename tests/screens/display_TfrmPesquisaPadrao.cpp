// On a real X display: the search window used from the keyboard. A code typed into a lookup filter
// that no record has stays in sight, marked, after Tab; Enter in an emptied page box shows the first
// page; the grid shows dates and names, and an empty result says so beside the page label.
#include "convert/TRecordTable.h"
#include "gui/TLayoutSettings.h"
#include "screens/TfrmPesquisaPadrao.h"
#include "tests/support/SaveToGallery.h"
#include "tests/support/TMessageBoxRecorder.h"
#include "tests/support/TTestServer.h"
#include "widgets/TFieldMark.h"
#include "widgets/TLXSearchEdit.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Filter descriptors: a free-text observation filter and a client lookup filter that resolves
// codes against the clientes resource by id and shows nome; init waits for the "cliente" filter to
// appear as a TLXSearchEdit.
const char *const Filters = "[{\"tipo\":\"String\",\"label\":\"Observação\",\"nome\":\"observacao\"},"
                            "{\"tipo\":\"Long\",\"label\":\"Cliente\",\"nome\":\"cliente\",\"resource\":\"clientes\","
                            "\"id\":\"id\",\"displayField\":\"nome\"}]";
// The grid columns in the order the test reads them: column 1 holds the date and column 2 the
// client.
const char *const Columns = "[{\"nome\":\"id\",\"label\":\"Número\",\"tipo\":\"long\"},"
                            "{\"nome\":\"data\",\"label\":\"Data\",\"tipo\":\"string\"},"
                            "{\"nome\":\"cliente\",\"label\":\"Cliente\",\"tipo\":\"long\"}]";
// The date is a localdate, which the pt_BR locale set in initTestCase shows as day/month/year. The
// client is a remote lookup whose name the test expects from the scripted /clientes/1 answer.
const char *const Fields = "[{\"nome\":\"data\",\"label\":\"Data\",\"tipo\":\"localdate\"},"
                           "{\"nome\":\"cliente\",\"label\":\"Cliente\",\"tipo\":\"long\",\"resource\":\"clientes\","
                           "\"type\":\"REMOTE\",\"id\":\"id\",\"displayField\":\"nome\"}]";

// Page number of three, ten orders of client 1 dated in January 2024.
std::string Page(int number)
{
    // Page n holds ids n*10+1 through n*10+10. For example, page 0 holds ids 1 to 10, and every
    // row names client 1.
    QStringList rows;
    // The day is id % 28 + 1, padded to two digits. Id 1 gives day 02, which is why the first row
    // shows 02/01/2024.
    for (int id = number * 10 + 1; id <= number * 10 + 10; ++id)
        rows << QStringLiteral("{\"id\":%1,\"data\":\"2024-01-%2\",\"cliente\":1}")
                    .arg(id)
                    .arg(id % 28 + 1, 2, 10, QLatin1Char('0'));
    // totalPages is fixed at 3, matching the three pages scripted in initTestCase.
    return QStringLiteral("{\"content\":[%1],\"totalPages\":3,\"number\":%2}")
        .arg(rows.join(QLatin1Char(',')))
        .arg(number)
        .toStdString();
}

} // namespace

class display_TfrmPesquisaPadrao final : public QObject
{
    Q_OBJECT

    TTestServer FServer;
    // Records message boxes instead of showing them, so tests can assert that none was raised.
    TMessageBoxRecorder FBoxes;
    std::unique_ptr<TfrmPesquisaPadrao> FWindow;

    // Counts recorded requests with exactly this target. The page-box test uses it to see that
    // page 0 was fetched a second time.
    std::size_t RequestsOf(const std::string &target) const
    {
        std::size_t count = 0;
        for (const TRecordedRequest &request : FServer.Requests())
            count += request.Target == target;
        return count;
    }

private slots:
    void initTestCase()
    {
        // The keyboard and focus checks need a real X display, so any other platform fails here.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // Makes dates render as dd/MM/yyyy, the form the grid assertion expects.
        QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
        FServer.InstallAsSystemConfig();
        FServer.Script("GET", "/pedidos/filtros", {200, Filters});
        FServer.Script("GET", "/pedidos/campos/pesquisa", {200, Columns});
        FServer.Script("GET", "/pedidos/campos", {200, Fields});
        FServer.Script("GET", "/clientes/1", {200, "{\"id\":1,\"nome\":\"Ana Souza\"}"});
        // Scripts pages 0 to 2 under the exact target the window requests, with size 10 first and
        // page second.
        for (int page = 0; page < 3; ++page)
            FServer.Script("GET", "/pedidos?size=10&page=" + std::to_string(page), {200, Page(page)});
    }

    void init()
    {
        // Removing the saved layout file makes each test start from the default layout rather than
        // one left by an earlier test.
        QFile::remove(TLayoutSettings::FileName());
        FServer.ClearRequests();
        FBoxes.clear();
        FWindow = std::make_unique<TfrmPesquisaPadrao>();
        FWindow->SetPath(QStringLiteral("pedidos"));
        FWindow->show();
        FWindow->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
        // Waiting for three fields and then for the cliente filter means the window has loaded its
        // descriptors before any key is typed.
        QTRY_COMPARE(FWindow->cdsPesquisa()->FieldCount(), 3);
        QTRY_VERIFY(FWindow->findChild<TLXSearchEdit *>(QStringLiteral("cliente")));
    }

    // Destroying the window after each test lets init build a fresh one against cleared requests.
    void cleanup() { FWindow.reset(); }

    // Typed and left with Tab, a code no client has stays in the filter, marked with the reason.
    void unknownLookupCodeStaysMarked()
    {
        auto *cliente = FWindow->findChild<TLXSearchEdit *>(QStringLiteral("cliente"));
        cliente->setFocus();
        QTRY_VERIFY(cliente->hasFocus());
        // No answer is scripted for /clientes/999.
        QTest::keyClicks(cliente, QStringLiteral("999"));
        QTest::keyClick(cliente, Qt::Key_Tab);
        QTRY_VERIFY(!cliente->hasFocus());
        QTRY_VERIFY(TFieldMark::IsMarked(cliente));
        QCOMPARE(cliente->text(), QStringLiteral("999"));
        // The tooltip carries the reason for the mark.
        QCOMPARE(cliente->toolTip(), QStringLiteral("Nenhum registro tem este código."));
        SaveToGallery(*FWindow, QStringLiteral("display_TfrmPesquisaPadrao-unknown-code"));
    }

    // The grid shows dates and names; Enter in the emptied page box shows the first page again, without
    // a box; a search that finds nothing says so beside the page label.
    void pageBoxAndResultFromTheKeyboard()
    {
        auto *observacao = FWindow->findChild<QLineEdit *>(QStringLiteral("observacao"));
        observacao->setFocus();
        QTRY_VERIFY(observacao->hasFocus());
        // Enter with every filter empty runs the first search, which requests page 0.
        QTest::keyClick(observacao, Qt::Key_Return);
        const QAbstractItemModel *grid = FWindow->findChild<QTableView *>(QStringLiteral("gridPesquisa"))->model();
        QTRY_COMPARE(grid->rowCount(), 10);
        QTRY_COMPARE(grid->index(0, 2).data().toString(), QStringLiteral("Ana Souza"));
        QCOMPARE(grid->index(0, 1).data().toString(), QStringLiteral("02/01/2024"));
        SaveToGallery(*FWindow, QStringLiteral("display_TfrmPesquisaPadrao-names-and-dates"));

        auto *box = FWindow->findChild<QLineEdit *>(QStringLiteral("edtPagina"));
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        QCOMPARE(box->text(), QString());
        QTest::keyClick(box, Qt::Key_Return);
        // Two requests for page 0 are expected: one from the Enter in observacao and one from the
        // Enter in the emptied page box.
        QTRY_COMPARE(RequestsOf("/pedidos?size=10&page=0"), std::size_t(2));
        // The box shows the page 1-based, so requested page 0 reads as 1.
        QTRY_COMPARE(box->text(), QStringLiteral("1"));
        QVERIFY(FBoxes.isEmpty());

        const auto *nothingFound = FWindow->findChild<QLabel *>(QStringLiteral("lblNenhumRegistro"));
        QVERIFY(!nothingFound->isVisible());
        // Scripted only now, so only the search filtered by "nada" comes back empty, with
        // totalPages 0.
        FServer.Script(
            "GET", "/pedidos?size=10&page=0&observacao=nada", {200, "{\"content\":[],\"totalPages\":0,\"number\":0}"});
        observacao->setFocus();
        QTRY_VERIFY(observacao->hasFocus());
        QTest::keyClicks(observacao, QStringLiteral("nada"));
        QTest::keyClick(observacao, Qt::Key_Return);
        QTRY_VERIFY(nothingFound->isVisible());
        // The empty result also empties the grid model that showed ten rows before.
        QCOMPARE(grid->rowCount(), 0);
        SaveToGallery(*FWindow, QStringLiteral("display_TfrmPesquisaPadrao-nothing-found"));
    }
};

QTEST_MAIN(display_TfrmPesquisaPadrao)
#include "display_TfrmPesquisaPadrao.moc"
