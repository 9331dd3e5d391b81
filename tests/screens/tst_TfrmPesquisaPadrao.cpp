/*
 * Tests the search dialog TfrmPesquisaPadrao against a local HTTP server whose answers each test
 * scripts by method and target, and records the dialog's message boxes in FBoxes. Before each
 * test, init deletes the saved layout file, clears the recorded requests and boxes, and scripts
 * the "clientes" filters and columns. OpenWindow then waits until both have been built. The tests
 * click widgets by object name and read the grid, the page label and the recorded request targets
 * to check query encoding, paging, server-side ordering, error notices, layout persistence, focus
 * order and selection. Modal cases use a zero-delay single-shot timer, which runs inside the
 * dialog's own event loop, to drive the dialog and end it.
 */
#include "convert/TField.h"
#include "convert/TRecordTable.h"
#include "gui/TMessageBox.h"
#include "rest/TRequestPool.h"
#include "gui/TLayoutSettings.h"
#include "screens/TfrmPesquisaPadrao.h"
#include "widgets/TFieldMark.h"
#include "tests/support/TTestServer.h"
#include "widgets/TLXColumnConfig.h"
#include "widgets/TLXColumnPanel.h"
#include "widgets/TLXSearchEdit.h"
#include "widgets/TLXSearchEditConfig.h"
#include "tests/support/SaveToGallery.h"
#include "tests/support/TMessageBoxRecorder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Three filters in the order the dialog lays out, tabs through and encodes them: a free-text
// "nome", a numeric "codigo", and a numeric "cidade" that carries "resource", "id" and
// "displayField", which turns it into a lookup (TLXSearchEdit) on "cidades".
const char *const Filters = R"([{"tipo":"String","label":"Nome","nome":"nome"},)"
                            R"({"tipo":"Long","label":"Código","nome":"codigo"},)"
                            R"({"tipo":"Long","label":"Cidade","nome":"cidade","resource":"cidades","id":"id","displayField":"nome"}])";
// Two columns. Tests treat FieldCount() == 2 as the sign that the columns have arrived. "id" is
// the default key field, so it becomes field 0 with pfInKey.
const char *const Columns = R"([{"tipo":"Long","nome":"id","label":"Código"},{"tipo":"String","nome":"nome","label":"Nome"}])";

// The exact text of a 404 notice, compared verbatim, so a change to the dialog's wording must be
// made here as well.
const QString NotFound = QStringLiteral("Não foi possível contar o registro especificado.");
// The Information box shown when Selecionar finds no row with a usable key: an empty result, or
// columns without a key field.
const QString NoSelection = QStringLiteral("É necessário selecione um registro antes de continuar.");

// A page of the result: rows first..first+count-1 named "<prefix> <id>".
std::string Page(int first, int count, int number, int totalPages, const QString &prefix = QStringLiteral("Cliente"))
{
    // For example, Page(21, 5, 2, 3) builds rows 21 to 25 with "number":2 and "totalPages":3,
    // which is the last page of the 25-record walk. Each row also carries "extra", which no column
    // describes.
    QStringList rows;
    for (int id = first; id < first + count; ++id)
        rows << QStringLiteral(R"({"id":%1,"nome":"%2 %1","extra":true})").arg(id).arg(prefix);
    // The placeholders are filled in turn: %1 the joined rows, %2 totalPages, %3 number. "size"
    // stays 10 whatever the row count.
    return QStringLiteral(R"({"content":[%1],"totalPages":%2,"number":%3,"size":10})")
        .arg(rows.join(QLatin1Char(',')))
        .arg(totalPages)
        .arg(number)
        .toStdString();
}

// Looks up by object name anywhere under the window and gives null when nothing matches. Tests use
// that null to prove a widget was never built.
template <typename T>
T *Child(const QWidget &window, const char *name)
{
    // A null result is not checked here. Callers that pass a misspelt name get a null pointer.
    return window.findChild<T *>(QLatin1String(name));
}

// A synchronous left click at the button's centre. A click on a disabled button does nothing,
// which the paging tests rely on.
void Click(const QWidget &window, const char *button)
{
    QTest::mouseClick(Child<QPushButton>(window, button), Qt::LeftButton);
}

// Clicks a row; then, as asked, double-clicks it or the empty area below the last row, or presses
// Enter in the active window.
enum class TDoubleClick { None, OnRow, BelowRows, EnterKey };
// Row 2 is the third record, because model rows count from 0 while RecNo counts from 1.
void ClickRow(QWidget &window, int row, TDoubleClick doubleClick = TDoubleClick::None)
{
    auto *grid = Child<QTableView>(window, "gridPesquisa");
    // Column 0's cell of the row gives the click point, so the click never lands on a header or an
    // empty area.
    const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    const int lastRow = grid->model()->rowCount() - 1;
    // BelowRows aims 10 px under the bottom edge of the last row, in the empty area of the
    // viewport.
    const QPoint below(at.x(), grid->visualRect(grid->model()->index(lastRow, 0)).bottom() + 10);
    // A failed QVERIFY records the failure and returns from this helper only. It needs the rows
    // not to fill the viewport, which is why selectingReturnsTheKeyOfTheChosenRow resizes the
    // window first.
    QVERIFY(below.y() < grid->viewport()->height());
    if (doubleClick == TDoubleClick::EnterKey) {
        // Key events reach the focus widget only in the active window, so activation is awaited
        // before focusing the grid and pressing Return.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
    } else if (doubleClick != TDoubleClick::None)
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, doubleClick == TDoubleClick::OnRow ? at : below);
}


// Inside a modal window: waits for its columns, searches and waits for rows. A window that
// does not get there is cancelled, so the modal loop always ends.
bool SearchIn(TfrmPesquisaPadrao &window, int rows)
{
    // QTRY macros cannot be used here because they return void, and this helper must fall through
    // to reject() on a timeout. With qWaitFor, each wait gives up after 5 s instead.
    const bool ready = QTest::qWaitFor([&] { return window.cdsPesquisa()->FieldCount() == 2; }, 5000);
    if (ready)
        Click(window, "btPesquisar");
    if (ready && QTest::qWaitFor([&] { return window.cdsPesquisa()->RecordCount() == rows; }, 5000))
        return true;
    // Rejecting ends exec(), so ShowModal returns and the caller's checks fail instead of the test
    // hanging in the modal loop.
    window.reject();
    return false;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry TDoubleClick values in a data table.
Q_DECLARE_METATYPE(TDoubleClick)

class TestPesquisaPadrao final : public QObject
{
    Q_OBJECT

    TTestServer FServer;
    // Collects each message box the dialog raises as an entry with Text, Kind and Title, compared
    // by index in order of appearance.
    TMessageBoxRecorder FBoxes;

    // Targets of all recorded requests, path plus query, in the order the server received them.
    std::vector<std::string> Targets() const
    {
        std::vector<std::string> targets;
        for (const TRecordedRequest &request : FServer.Requests())
            targets.push_back(request.Target);
        return targets;
    }

    // Page requests only (the filter and column requests run at the same time, in any order).
    std::vector<std::string> PageTargets() const
    {
        // Only page searches carry a query ('?'). Filter, column, field and single-record requests
        // such as "/cidades/42" have none, so the result lists the searches in the order they were
        // sent.
        std::vector<std::string> pages;
        for (const std::string &target : Targets())
            if (target.find('?') != std::string::npos)
                pages.push_back(target);
        return pages;
    }

    // A shown window on "clientes" whose filters and columns have arrived.
    std::unique_ptr<TfrmPesquisaPadrao> OpenWindow(const QString &keyFields = {})
    {
        // SetPath starts the filter and column requests. The window is shown before waiting, so
        // layout and focus are real.
        auto window = std::make_unique<TfrmPesquisaPadrao>();
        window->SetPath(QStringLiteral("clientes"));
        // An empty string keeps the window's default key fields ({"id"}).
        if (!keyFields.isEmpty())
            window->SetKeyFields(keyFields);
        window->show();
        // QTRY failures return from the enclosing function. Wrapping them in a void lambda records
        // the failure and still lets OpenWindow return the window, which a function returning
        // unique_ptr could not do from a bare return.
        [&] {
            QTRY_COMPARE(window->cdsPesquisa()->FieldCount(), 2);
            // The lookup edit "cidade" exists only after every filter has been built, so this
            // proves the filters arrived.
            QTRY_VERIFY(Child<QLineEdit>(*window, "cidade"));
        }();
        return window;
    }

    // 25 records over three pages: ids 1–10, 11–20 and 21–25, each page reporting totalPages 3.
    void ScriptPages()
    {
        FServer.Script("GET", "/clientes?size=10&page=0", {200, Page(1, 10, 0, 3)});
        FServer.Script("GET", "/clientes?size=10&page=1", {200, Page(11, 10, 1, 3)});
        FServer.Script("GET", "/clientes?size=10&page=2", {200, Page(21, 5, 2, 3)});
    }

private slots:
    // Points the application's server configuration at the test server once for the whole run.
    // serverDownIsSaidInPortuguese swaps it and restores it.
    void initTestCase()
    {
        FServer.InstallAsSystemConfig();
    }

    void init()
    {
        // keepsItsSizeAndColumns writes this file, so a later test would otherwise open with its
        // 700×400 size and 60 px column.
        QFile::remove(TLayoutSettings::FileName()); // each test starts from the window's own layout
        // Requests and boxes are cleared per test, so counts and indexes such as FBoxes[0] refer
        // only to the current test.
        FServer.ClearRequests();
        FBoxes.clear();
        // Every test gets the "clientes" filters and columns. A test that scripts the same target
        // again replaces the answer, as emptyResultLoadsNoOtherPage does mid-test for its page
        // target.
        FServer.Script("GET", "/clientes/filtros", {200, Filters});
        FServer.Script("GET", "/clientes/campos/pesquisa", {200, Columns});
    }

    void createdWindowIsEmpty()
    {
        // Without SetPath the window asks the server for nothing, as the empty request list shows.
        TfrmPesquisaPadrao window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Pesquisa"));
        QCOMPARE(window.KeyFields(), QStringList{QStringLiteral("id")});
        // The label reads "Página 1/1" even though Paginas() is 0, so the label text and the
        // counters are not derived from each other before any search.
        QCOMPARE(Child<QLabel>(window, "lblPagina")->text(), QStringLiteral("Página 1/1"));
        QVERIFY(Child<QLineEdit>(window, "edtPagina")->text().isEmpty());
        QCOMPARE(window.Pagina(), 0);
        QCOMPARE(window.Paginas(), 0);
        QVERIFY(FServer.Requests().empty());
    }

    void buildsFiltersColumnsAndKeys()
    {
        // OpenWindow waits only for filters and columns. The third request, "/clientes/campos", is
        // awaited just below.
        auto window = OpenWindow();
        // Filters, columns and the record's fields, asked for at once (the last tell what the columns show).
        QTRY_COMPARE(FServer.RequestCount(), size_t(3));
        QStringList requested;
        for (const std::string &target : Targets())
            requested << QString::fromStdString(target);
        // Sorted because the three requests run at once and arrive in any order.
        requested.sort();
        QCOMPARE(requested,
            QStringList({QStringLiteral("/clientes/campos"), QStringLiteral("/clientes/campos/pesquisa"),
                QStringLiteral("/clientes/filtros")}));

        // Filter inputs: free text, digits only, lookup.
        auto *nome = Child<QLineEdit>(*window, "nome");
        auto *codigo = Child<QLineEdit>(*window, "codigo");
        auto *cidade = Child<TLXSearchEdit>(*window, "cidade");
        QVERIFY(nome && codigo && cidade);
        QVERIFY(!qobject_cast<TLXSearchEdit *>(nome));
        // nome accepts anything. codigo is "Long", so of "a1-2b" only the digits "12" get in.
        QTest::keyClicks(nome, QStringLiteral("Ana 1"));
        QTest::keyClicks(codigo, QStringLiteral("a1-2b"));
        QCOMPARE(nome->text(), QStringLiteral("Ana 1"));
        QCOMPARE(codigo->text(), QStringLiteral("12"));
        // The lookup's settings come straight from the descriptor's "id", "displayField" and
        // "resource".
        QCOMPARE(cidade->Config()->KeyField(), QStringLiteral("id"));
        QCOMPARE(cidade->Config()->DisplayField(), QStringLiteral("nome"));
        QCOMPARE(cidade->Config()->Resource(), QStringLiteral("cidades"));
        // The caption is a QLabel in the same parent panel as its edit, with a colon appended to
        // the descriptor's label.
        const auto *caption = nome->parentWidget()->findChild<QLabel *>();
        QCOMPARE(caption->text(), QStringLiteral("Nome:"));

        // Columns: types, titles and the key field.
        TRecordTable *table = window->cdsPesquisa();
        QCOMPARE(table->Fields(0)->FieldName(), QStringLiteral("id"));
        QCOMPARE(table->Fields(0)->DataType(), ftInteger);
        QCOMPARE(table->Fields(0)->DisplayLabel(), QStringLiteral("Código"));
        // Exactly pfInKey and no other flag, because "id" is in the default key fields and "nome"
        // is not.
        QCOMPARE(table->Fields(0)->ProviderFlags(), TProviderFlags(pfInKey));
        QCOMPARE(table->Fields(1)->DataType(), ftString);
        QCOMPARE(table->Fields(1)->DisplayLabel(), QStringLiteral("Nome"));
        QVERIFY(!table->Fields(1)->ProviderFlags().testFlag(pfInKey));
        const auto *grid = Child<QTableView>(*window, "gridPesquisa");
        QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));

        // The filter area follows its last cell.
        const QWidget *last = cidade->parentWidget();
        // The filter area's height is the last cell's bottom plus a 15 px margin. It is retried
        // because the layout settles only after events run.
        QTRY_COMPARE(Child<QWidget>(*window, "panelFiltersOwner")->height(), last->y() + last->height() + 15);
    }

    void filterSpansFollowTheExactTipo_data()
    {
        // Each row gives a filter's "tipo", an optional lookup suffix, the column-panel spans
        // (Small, Medium, Large, ExtraLarge) and whether the edit keeps only digits.
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("lookup");
        QTest::addColumn<QList<int>>("spans");
        QTest::addColumn<bool>("digitsOnly");
        QTest::newRow("String") << "String" << "" << QList<int>{24, 12, 8, 6} << false;
        // The match on "tipo" is case-sensitive: lowercase "string" is not taken as text and gets
        // the numeric spans and digit filter.
        QTest::newRow("string") << "string" << "" << QList<int>{24, 6, 6, 4} << true;
        QTest::newRow("Long") << "Long" << "" << QList<int>{24, 6, 6, 4} << true;
        // A lookup shows a description, not a number: it is as wide as a text filter.
        QTest::newRow("Long lookup") << "Long" << R"(,"resource":"cidades","id":"id","displayField":"nome")"
                                     << QList<int>{24, 12, 8, 6} << false;
    }

    void filterSpansFollowTheExactTipo()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, lookup);
        QFETCH(QList<int>, spans);
        QFETCH(bool, digitsOnly);
        // The lookup text starts with a comma, so %2 extends the same object and an empty %2
        // leaves a plain filter.
        const QString filters = QStringLiteral(R"([{"tipo":"%1","label":"F","nome":"f"%2}])").arg(tipo, lookup);
        // Only the filters are scripted for "tipos". The test looks at the filter edit alone.
        FServer.Script("GET", "/tipos/filtros", {200, filters.toStdString()});
        TfrmPesquisaPadrao window;
        window.SetPath(QStringLiteral("tipos"));
        QTRY_VERIFY(Child<QLineEdit>(window, "f"));
        auto *edit = Child<QLineEdit>(window, "f");
        // Each filter edit sits directly in a TLXColumnPanel whose config holds its grid spans.
        const TLXColumnConfig *config = qobject_cast<TLXColumnPanel *>(edit->parentWidget())->Config();
        QCOMPARE((QList<int>{config->Small(), config->Medium(), config->Large(), config->ExtraLarge()}), spans);
        // "x7" tells the two kinds apart: a digits-only edit keeps "7".
        QTest::keyClicks(edit, QStringLiteral("x7"));
        QCOMPARE(edit->text(), digitsOnly ? QStringLiteral("7") : QStringLiteral("x7"));
    }

    void badDescriptorsStopTheBuild()
    {
        // The second filter lacks "nome": the first stays, the third is not built.
        FServer.Script("GET", "/ruim/filtros", {200, R"([{"tipo":"String","label":"A","nome":"a"},)"
                                                    R"({"tipo":"String","label":"B"},)"
                                                    R"({"tipo":"String","label":"C","nome":"c"}])"});
        // The second column has neither "nome" nor "label", so the columns are refused as a whole
        // and the table stays inactive (checked below).
        FServer.Script("GET", "/ruim/campos/pesquisa", {200, R"([{"tipo":"long","nome":"id","label":"Id"},{"tipo":"string"}])"});
        // The record's fields that cannot be read are passed over.
        FServer.Script(
            "GET", "/ruim/campos", {200, R"([{"tipo":"enum","values":5},5,{"nome":"id","tipo":"enum","values":7}])"});
        TfrmPesquisaPadrao window;
        window.SetPath(QStringLiteral("ruim"));
        QTRY_VERIFY(Child<QLineEdit>(window, "a"));
        QTRY_COMPARE(FServer.RequestCount(), size_t(3)); // filters, columns and the record's fields
        // The extra 100 ms gives a wrongly continued build time to create "c" before its absence
        // is checked.
        QTest::qWait(100);
        QVERIFY(!Child<QLineEdit>(window, "c"));
        // The search is recursive, so a count of 1 means no filter cell was built after the bad
        // one, not even hidden.
        QCOMPARE(Child<TLXColumnPanel>(window, "panelFiltros")->findChildren<TLXColumnPanel *>().size(), 1);
        QVERIFY(!window.cdsPesquisa()->Active());
        // Malformed descriptors raise no message box. The build just stops.
        QVERIFY(FBoxes.isEmpty());
    }

    // Each row gives the three filter values and the expected page target. Filters follow size and
    // page in widget order, and only when non-empty.
    void filterQueryIsEncodedInChildOrder_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("cidade");
        QTest::addColumn<QString>("target");
        QTest::newRow("none") << "" << "" << "" << "/clientes?size=10&page=0";
        // Numbers are normalised: "0070" is sent as 70 and "000" as 0.
        QTest::newRow("leading zeros") << "" << "0070" << "" << "/clientes?size=10&page=0&codigo=70";
        QTest::newRow("only zeros") << "" << "000" << "" << "/clientes?size=10&page=0&codigo=0";
        // The 20-digit value is above the signed 64-bit maximum 9223372036854775807 and is still
        // sent unchanged.
        QTest::newRow("long number kept whole") << "" << "12345678901234567890" << ""
                                                << "/clientes?size=10&page=0&codigo=12345678901234567890";
        // Percent-encoding: a space becomes %20, '&' becomes %26 and '=' becomes %3D, so the value
        // cannot split into extra query parameters.
        QTest::newRow("blank, ampersand, equals") << "Ana & Cia=1" << "" << ""
                                                  << "/clientes?size=10&page=0&nome=Ana%20%26%20Cia%3D1";
        // "ã" is sent as its two UTF-8 bytes, C3 and A3.
        QTest::newRow("accents as UTF-8") << "João" << "" << "" << "/clientes?size=10&page=0&nome=Jo%C3%A3o";
        QTest::newRow("all three in order") << "ana" << "5" << "9" << "/clientes?size=10&page=0&nome=ana&codigo=5&cidade=9";
    }

    void filterQueryIsEncodedInChildOrder()
    {
        QFETCH(QString, nome);
        QFETCH(QString, codigo);
        QFETCH(QString, cidade);
        QFETCH(QString, target);
        // This scripts the bare path while every row's target carries a query. The test relies on
        // that one answer serving all the variants.
        FServer.Script("GET", "/clientes", {200, Page(1, 1, 0, 1)});
        auto window = OpenWindow();
        Child<QLineEdit>(*window, "nome")->insert(nome); // typed text, accents included
        QTest::keyClicks(Child<QLineEdit>(*window, "codigo"), codigo);
        // Sets the lookup key directly, without opening the lookup window.
        Child<TLXSearchEdit>(*window, "cidade")->setKeyValue(cidade);
        Click(*window, "btPesquisar");
        QTRY_COMPARE(PageTargets().size(), size_t(1));
        QCOMPARE(QString::fromStdString(PageTargets().front()), target);
        // Waiting for the row also keeps the window alive until its answer is handled.
        QTRY_COMPARE(window->cdsPesquisa()->RecordCount(), 1);
    }

    void pagingWalkOverTwentyFiveRecords()
    {
        ScriptPages();
        auto window = OpenWindow();
        const auto *label = Child<QLabel>(*window, "lblPagina");
        auto *box = Child<QLineEdit>(*window, "edtPagina");
        TRecordTable *table = window->cdsPesquisa();

        // Traces the seven expected targets: search page=0, ">" page=1, ">" page=2; ">" and ">>"
        // on the last page send nothing; "<<" page=0, ">>" page=2, "<" page=1; then Enter with "3"
        // sends page=2.
        Click(*window, "btPesquisar");
        QTRY_COMPARE(label->text(), QStringLiteral("Página 1/3"));
        QCOMPARE(box->text(), QStringLiteral("1"));
        QCOMPARE(table->RecordCount(), 10);
        SaveToGallery(*window, QStringLiteral("TfrmPesquisaPadrao"));
        // Button1 is "<", Button2 "<<", Button3 ">>" and Button4 ">". Their moves are checked
        // through the label.
        Click(*window, "Button1"); // "<" on the first page
        Click(*window, "Button2"); // "<<" on the first page
        Click(*window, "Button4");
        QTRY_COMPARE(label->text(), QStringLiteral("Página 2/3"));
        Click(*window, "Button4");
        QTRY_COMPARE(label->text(), QStringLiteral("Página 3/3"));
        QCOMPARE(table->RecordCount(), 5);
        // Pagina() counts from 0 while the label counts from 1, so "Página 3/3" is Pagina() 2.
        QCOMPARE(window->Pagina(), 2);
        Click(*window, "Button4"); // ">" on the last page
        Click(*window, "Button3"); // ">>" on the last page
        Click(*window, "Button2");
        QTRY_COMPARE(label->text(), QStringLiteral("Página 1/3"));
        Click(*window, "Button3");
        QTRY_COMPARE(label->text(), QStringLiteral("Página 3/3"));
        Click(*window, "Button1");
        QTRY_COMPARE(label->text(), QStringLiteral("Página 2/3"));

        // Enter in the page box: 4 and 0 are no pages, 3 is.
        for (const char *typed : {"4", "0", "3"}) {
            box->clear();
            QTest::keyClicks(box, QLatin1String(typed));
            QTest::keyClick(box, Qt::Key_Return);
        }
        QTRY_COMPARE(label->text(), QStringLiteral("Página 3/3"));
        // Enter in the page box does not close the dialog the way the default button would.
        QVERIFY(window->isVisible());

        const std::vector<std::string> expected{"/clientes?size=10&page=0", "/clientes?size=10&page=1",
                                                "/clientes?size=10&page=2", "/clientes?size=10&page=0",
                                                "/clientes?size=10&page=2", "/clientes?size=10&page=1",
                                                "/clientes?size=10&page=2"};
        QCOMPARE(PageTargets(), expected);
        QVERIFY(FBoxes.isEmpty());
    }

    // A click on a column title orders the result on the server: ascending, descending, then
    // unordered; another column starts ascending; the pages that follow keep the order, and the
    // title shows it. Before any search a click only chooses the order the search will ask.
    void columnTitlesOrderThePages_data()
    {
        // Each click is a column index or ">" for the next page. Each expected query suffix pairs
        // with the click at the same index.
        QTest::addColumn<QStringList>("clicks"); // column titles clicked in turn; ">" the next page
        QTest::addColumn<QStringList>("pages");  // the page requests' queries after "size=10&page=N"
        QTest::addColumn<int>("indicator");      // the section showing the order, -1 none
        QTest::addColumn<Qt::SortOrder>("order");
        // Each click on the same title moves it one step: ascending, descending, then unordered,
        // which sends no sort and shows no indicator (-1).
        QTest::newRow("once") << QStringList {"1"} << QStringList {"&sort=nome,asc"} << 1 << Qt::AscendingOrder;
        QTest::newRow("twice") << QStringList {"1", "1"} << QStringList {"&sort=nome,asc", "&sort=nome,desc"} << 1
                               << Qt::DescendingOrder;
        QTest::newRow("three times") << QStringList {"1", "1", "1"}
                                     << QStringList {"&sort=nome,asc", "&sort=nome,desc", ""} << -1
                                     << Qt::AscendingOrder;
        QTest::newRow("another column") << QStringList {"1", "1", "0"}
                                        << QStringList {"&sort=nome,asc", "&sort=nome,desc", "&sort=id,asc"} << 0
                                        << Qt::AscendingOrder;
        QTest::newRow("next page keeps it") << QStringList {"1", "1", ">"}
                                            << QStringList {"&sort=nome,asc", "&sort=nome,desc", "&sort=nome,desc"}
                                            << 1 << Qt::DescendingOrder;
    }

    void columnTitlesOrderThePages()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QStringList, pages);
        QFETCH(int, indicator);
        QFETCH(Qt::SortOrder, order);
        // Each order and page answers rows named after them, so the test sees which one is shown.
        const auto rowsOf = [](const QString &sort, int page) { return QStringLiteral("%1 p%2").arg(sort).arg(page); };
        // Eight answers, four sorts by pages 0 and 1. Each row's name starts with its sort and
        // page, such as "&sort=nome,asc p1 11", so the grid shows which answer it holds.
        for (const QString &sort : {QString(), QStringLiteral("&sort=nome,asc"), QStringLiteral("&sort=nome,desc"),
                                    QStringLiteral("&sort=id,asc")})
            for (int page : {0, 1})
                FServer.Script("GET", QStringLiteral("/clientes?size=10&page=%1%2").arg(page).arg(sort).toStdString(),
                               {200, Page(1 + 10 * page, 10, page, 2, rowsOf(sort, page))});
        auto window = OpenWindow();
        TRecordTable *table = window->cdsPesquisa();
        // The trailing space stops a prefix like "X p1" from matching a longer one. For the
        // unordered case the prefix is " p0".
        const auto shows = [&](const QString &sort, int page) {
            return QTest::qWaitFor([&] {
                const TField *nome = table->FindField(QStringLiteral("nome"));
                return nome && nome->AsString().startsWith(rowsOf(sort, page) + QLatin1Char(' '));
            }, 5000);
        };
        QHeaderView *titles = Child<QTableView>(*window, "gridPesquisa")->horizontalHeader();
        // Clicks the middle of a section in viewport coordinates, which follow scrolling and
        // resized sections.
        const auto clickTitle = [&](int section) {
            const QPoint at(titles->sectionViewportPosition(section) + titles->sectionSize(section) / 2,
                            titles->height() / 2);
            QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, at);
        };

        // Before any search a click asks for nothing; three clicks leave the pages unordered.
        for (int i = 0; i < 3; ++i)
            clickTitle(1);
        QVERIFY(PageTargets().empty());
        Click(*window, "btPesquisar");
        QVERIFY(shows(QString(), 0));

        for (int i = 0; i < clicks.size(); ++i) {
            const bool nextPage = clicks[i] == QLatin1String(">");
            if (nextPage)
                Click(*window, "Button4");
            else
                clickTitle(clicks[i].toInt());
            // QVERIFY2 names the failing click in the message.
            QVERIFY2(shows(pages[i], nextPage ? 1 : 0), qPrintable(clicks[i]));
        }
        QStringList asked;
        const auto targets = PageTargets();
        // The first target, the unordered search, is skipped. The regex strips the prefix and the
        // single-digit page, which is enough because only pages 0 and 1 are scripted.
        for (size_t i = 1; i < targets.size(); ++i)
            asked << QString::fromStdString(targets[i]).remove(QRegularExpression(QStringLiteral("^/clientes\\?size=10&page=\\d")));
        QCOMPARE(asked, pages);
        QCOMPARE(titles->sortIndicatorSection(), indicator);
        // The order is compared only when an indicator is shown. With -1 the header's order value
        // means nothing.
        if (indicator >= 0)
            QCOMPARE(titles->sortIndicatorOrder(), order);
        QVERIFY(FBoxes.isEmpty());
    }

    // The keyboard alone: Enter in a filter box searches with what it shows, whatever its kind (a
    // lookup used to keep its old key until it was left), Esc closes the window as "Cancelar" does.
    void enterSearchesAndEscapeCancels_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("target");
        // The three kinds of filter each search on Enter with what they currently hold, the lookup
        // included.
        QTest::newRow("text") << "nome" << "Ana" << "/clientes?size=10&page=0&nome=Ana";
        QTest::newRow("number") << "codigo" << "25" << "/clientes?size=10&page=0&codigo=25";
        QTest::newRow("lookup") << "cidade" << "25" << "/clientes?size=10&page=0&cidade=25";
    }

    void enterSearchesAndEscapeCancels()
    {
        QFETCH(QString, filter);
        QFETCH(QString, typed);
        QFETCH(QString, target);
        FServer.Script("GET", target.toStdString(), {200, Page(1, 3, 0, 1)});
        auto window = OpenWindow();
        // Typing and Enter need the window active. Otherwise the key events miss the focused edit.
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto *input = Child<QLineEdit>(*window, filter.toLatin1().constData());
        input->setFocus();
        QTest::keyClicks(input, typed);
        QTest::keyClick(input, Qt::Key_Return);
        QTRY_COMPARE(window->cdsPesquisa()->RecordCount(), 3);
        QCOMPARE(PageTargets(), std::vector<std::string> {target.toStdString()});

        // Escape goes to the same edit and closes the whole dialog as rejected, with no selection.
        QTest::keyClick(input, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QCOMPARE(window->result(), int(QDialog::Rejected));
        QVERIFY(window->Selected().isEmpty());
        QVERIFY(FBoxes.isEmpty());
    }

    // The window's size and the column widths the user chose come back with the next window of
    // the same resource, and stay when a page arrives; a damaged file gives the window's own layout.
    void keepsItsSizeAndColumns_data()
    {
        // "kept" expects the first window's 700×400 size and 60 px column back. "damaged" expects
        // the defaults: 830×468 and a width fitted to the long names.
        QTest::addColumn<bool>("damaged");
        QTest::newRow("kept") << false;
        QTest::newRow("damaged file") << true;
    }

    void keepsItsSizeAndColumns()
    {
        QFETCH(bool, damaged);
        // The long names make a fitted column wider than 60 px, so a width of exactly 60 can only
        // come from the saved layout.
        FServer.Script("GET", "/clientes?size=10&page=0", {200, Page(1, 10, 0, 1, QStringLiteral("Um nome bem mais longo que a coluna"))});
        {
            // The first window is closed and destroyed at the end of this block, before the second
            // one opens and reads the layout.
            auto window = OpenWindow();
            window->resize(700, 400);
            Child<QTableView>(*window, "gridPesquisa")->horizontalHeader()->resizeSection(1, 60); // a user's drag
            window->reject();
        }
        if (damaged) {
            QFile file(TLayoutSettings::FileName());
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Bytes no valid layout contains, under a section header. The window must fall back to
            // its own defaults rather than fail.
            file.write("[pesquisa\n\x01\xff=\n");
        }
        auto window = OpenWindow();
        Click(*window, "btPesquisar");
        QTRY_COMPARE(window->cdsPesquisa()->RecordCount(), 10);
        const QHeaderView *titles = Child<QTableView>(*window, "gridPesquisa")->horizontalHeader();
        QCOMPARE(window->size(), damaged ? QSize(830, 468) : QSize(700, 400));
        if (damaged)
            QVERIFY(titles->sectionSize(1) > 60);
        else
            QCOMPARE(titles->sectionSize(1), 60);
    }

    void emptyResultLoadsNoOtherPage()
    {
        // totalPages 0 makes the label "Página 1/0".
        FServer.Script("GET", "/clientes?size=10&page=0", {200, R"({"content":[],"totalPages":0,"number":0})"});
        auto window = OpenWindow();
        Click(*window, "btPesquisar");
        QTRY_COMPARE(Child<QLabel>(*window, "lblPagina")->text(), QStringLiteral("Página 1/0"));
        const auto *nothingFound = Child<QLabel>(*window, "lblNenhumRegistro");
        QVERIFY(nothingFound->isVisible());
        QCOMPARE(nothingFound->text(), QStringLiteral("Nenhum registro encontrado."));
        // None of the paging buttons, nor Enter in the box, may ask for a page. Only one page
        // target exists until the second search (checked below).
        for (const char *button : {"Button1", "Button2", "Button3", "Button4"})
            Click(*window, button);
        QTest::keyClick(Child<QLineEdit>(*window, "edtPagina"), Qt::Key_Return);
        // With no rows, Selecionar shows the NoSelection Information box and leaves the window
        // open.
        Click(*window, "btSelecionar");
        QCOMPARE(FBoxes.size(), 1);
        QCOMPARE(FBoxes[0].Text, NoSelection);
        QCOMPARE(FBoxes[0].Kind, TMessageKind::Information);
        Click(*window, "btPesquisar");
        QTRY_COMPARE(PageTargets().size(), size_t(2));
        QCOMPARE(PageTargets()[1], std::string("/clientes?size=10&page=0"));
        QVERIFY(window->isVisible());

        // A result with rows, and a search that fails, say nothing of an empty result.
        FServer.Script("GET", "/clientes?size=10&page=0", {200, Page(1, 3, 0, 1)});
        Click(*window, "btPesquisar");
        QTRY_COMPARE(window->cdsPesquisa()->RecordCount(), 3);
        QVERIFY(!nothingFound->isVisible());
        FServer.Script("GET", "/clientes?size=10&page=0", {200, R"({"content":[],"totalPages":0,"number":0})"});
        Click(*window, "btPesquisar");
        QTRY_VERIFY(nothingFound->isVisible());
        FServer.Script("GET", "/clientes?size=10&page=0", {500, "{}"});
        Click(*window, "btPesquisar");
        // The failed search hides the "nothing found" label, because a failure is not an empty
        // result.
        QTRY_VERIFY(!nothingFound->isVisible());
    }

    // What the page box holds when a paging control is used on the first of three pages: an empty
    // box counts as page 1; a number too large for a page index is refused in Portuguese.
    void pageBoxAsTyped_data()
    {
        // The box is cleared and typed after the first page is shown. Each row then uses one
        // control and expects one page target or none, and one message or none.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("control"); // a button's name, or "Enter" in the box
        QTest::addColumn<QString>("loaded"); // the page asked for; empty: none
        QTest::addColumn<QString>("message"); // the error box shown; empty: none

        // An empty box counts as page 1 (index 0), so ">" asks for index 1 and ">>" for index 2.
        QTest::newRow("empty, >") << ""
                                  << "Button4"
                                  << "/clientes?size=10&page=1"
                                  << "";
        QTest::newRow("empty, >>") << ""
                                   << "Button3"
                                   << "/clientes?size=10&page=2"
                                   << "";
        // "<" from the first page asks for nothing.
        QTest::newRow("empty, <") << ""
                                  << "Button1"
                                  << ""
                                  << "";
        // Enter on an empty box reloads index 0.
        QTest::newRow("empty, Enter") << ""
                                      << "Enter"
                                      << "/clientes?size=10&page=0"
                                      << "";
        // 99999999999 is above 2147483647, the 32-bit int maximum, so it is refused with an Error
        // box and no request.
        QTest::newRow("too large, >") << "99999999999"
                                      << "Button4"
                                      << ""
                                      << "\"99999999999\" não é um número de página.";
    }

    void pageBoxAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, control);
        QFETCH(QString, loaded);
        QFETCH(QString, message);
        ScriptPages();
        auto window = OpenWindow();
        Click(*window, "btPesquisar");
        QTRY_COMPARE(Child<QLabel>(*window, "lblPagina")->text(), QStringLiteral("Página 1/3"));
        auto *box = Child<QLineEdit>(*window, "edtPagina");
        box->clear();
        QTest::keyClicks(box, typed);
        if (control == QLatin1String("Enter"))
            QTest::keyClick(box, Qt::Key_Return);
        else
            Click(*window, control.toLatin1().constData());
        // When a load is expected, its arrival is awaited. The further 50 ms gives an unexpected
        // extra request or box time to appear before counting.
        if (!loaded.isEmpty())
            QTRY_COMPARE(PageTargets().size(), size_t(2));
        QTest::qWait(50);
        QCOMPARE(PageTargets().size(), size_t(loaded.isEmpty() ? 1 : 2));
        if (!loaded.isEmpty())
            QCOMPARE(QString::fromStdString(PageTargets()[1]), loaded);
        QCOMPARE(FBoxes.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(FBoxes[0].Text, message);
            QCOMPARE(FBoxes[0].Kind, TMessageKind::Error);
        }
    }

    // Before any search the empty box is page 1 of none: the paging controls load nothing and say
    // nothing.
    void emptyPageBoxBeforeAnySearchLoadsNothing()
    {
        auto window = OpenWindow();
        // Before any search, every control, including Enter, finds no pages to move through.
        for (const char *button : {"Button1", "Button2", "Button3", "Button4"})
            Click(*window, button);
        QTest::keyClick(Child<QLineEdit>(*window, "edtPagina"), Qt::Key_Return);
        QVERIFY(FBoxes.isEmpty());
        QCOMPARE(PageTargets().size(), size_t(0));
    }

    // A search that fails empties the grid: the rows of the earlier search would pass for its
    // result. Every message for the user the answer carries is shown, whatever its status; no
    // answer says which server did not answer; other failures show nothing. The window searches
    // again afterwards.
    void failedSearchEmptiesTheGrid_data()
    {
        // Each row gives the status, body and drop flag of the failing page-1 answer, the expected
        // box text (with %1 for the server), and the filters expected to be marked.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("box"); // %1: the server; empty: no box
        QTest::addColumn<QStringList>("marked"); // the filters the messages name
        // A 500 whose body is an object without "mensagemUsuario", a non-JSON body, and a JSON
        // array that is no page all empty the grid without a box.
        QTest::newRow("500") << 500 << R"({"content":[]})" << false << "" << QStringList();
        QTest::newRow("not JSON") << 200 << "<html>" << false << "" << QStringList();
        QTest::newRow("an array") << 200 << "[]" << false << "" << QStringList();
        // The "mensagemUsuario" values of every entry are joined with newlines into one box,
        // whatever the status.
        QTest::newRow("400 with messages")
            << 400 << R"([{"mensagemUsuario":"Filtro inválido"},{"mensagemUsuario":"Data fora do período"}])" << false
            << "Filtro inválido\nData fora do período" << QStringList();
        // Marked filters: "cidade" appears only as its label "Cidade" in a user message, and
        // "codigo" only in the developer message. "nome" stays unmarked.
        QTest::newRow("400 naming filters")
            << 400
            << R"([{"mensagemUsuario":"Cidade inexistente"},)"
               R"({"mensagemUsuario":"Valor inválido","mensagemDesenvolvedor":"codigo must be a number"}])"
            << false << "Cidade inexistente\nValor inválido" << QStringList {"codigo", "cidade"};
        QTest::newRow("400 without messages") << 400 << "{}" << false << "" << QStringList();
        QTest::newRow("409 with a message") << 409 << R"([{"mensagemUsuario":"Pesquisa já em andamento"}])" << false
                                            << "Pesquisa já em andamento" << QStringList();
        // A single object with "mensagemUsuario" is shown like an array entry.
        QTest::newRow("500 with a message object")
            << 500 << R"({"mensagemUsuario":"Falha ao consultar o banco"})" << false << "Falha ao consultar o banco"
            << QStringList();
        // A valid page whose connection is dropped gives the "no complete answer" text naming the
        // server.
        QTest::newRow("no answer") << 200 << Page(11, 10, 1, 3).c_str() << true
                                   << "O servidor (%1) não enviou uma resposta completa." << QStringList();
    }

    void failedSearchEmptiesTheGrid()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(bool, drop);
        QFETCH(QString, box);
        QFETCH(QStringList, marked);
        FServer.Script("GET", "/clientes?size=10&page=0", {200, Page(1, 10, 0, 3)});
        // The 0 adds no delay, and drop cuts the answer when the row asks for it.
        FServer.Script("GET", "/clientes?size=10&page=1", {status, body.toStdString(), "application/json", 0, drop});
        auto window = OpenWindow();
        const auto *label = Child<QLabel>(*window, "lblPagina");
        Click(*window, "btPesquisar");
        QTRY_COMPARE(label->text(), QStringLiteral("Página 1/3"));
        // The failure comes from page 2 ("Button4"), so the test also checks that the first page's
        // rows did not stay.
        Click(*window, "Button4"); // the failing answer
        QTRY_COMPARE(window->cdsPesquisa()->RecordCount(), 0);
        // After a failure the label reads "Página 1/0" even though the second page was asked for.
        QCOMPARE(label->text(), QStringLiteral("Página 1/0"));
        QVERIFY(!Child<QPushButton>(*window, "btExportar")->isEnabled()); // no result left to export
        QCOMPARE(FBoxes.size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty()) {
            // %1 is replaced with the test server's base URL before comparing.
            QCOMPARE(FBoxes[0].Text, QString(box).replace(QStringLiteral("%1"), FServer.BaseUrl()));
            QCOMPARE(FBoxes[0].Kind, TMessageKind::Error);
        }
        for (const char *filter : {"nome", "codigo", "cidade"})
            QVERIFY2(TFieldMark::IsMarked(Child<QLineEdit>(*window, filter)) == marked.contains(QLatin1String(filter)),
                filter);
        // A new search after the failure sends page 0 again and fills the grid, so the failure
        // left nothing blocked.
        Click(*window, "btPesquisar");
        QTRY_COMPARE(window->cdsPesquisa()->RecordCount(), 10);
    }

    // With the server down the window says so, once for its set-up and again for each search,
    // instead of opening blank.
    void serverDownIsSaidInPortuguese()
    {
        // The temporary server is destroyed when the lambda returns, leaving its address
        // configured with nothing listening.
        const QString down = [] {
            TTestServer gone;
            gone.InstallAsSystemConfig();
            return gone.BaseUrl();
        }(); // nothing listens there any more
        // The guard restores the shared server's configuration even when a QCOMPARE returns early.
        const auto restore = qScopeGuard([this] { FServer.InstallAsSystemConfig(); });
        const QString said
            = QStringLiteral("Não foi possível conectar ao servidor (%1). Verifique se ele está em execução.").arg(down);
        TfrmPesquisaPadrao window;
        window.show();
        window.SetPath(QStringLiteral("clientes"));
        // The failing filter and column requests produce one box. The 100 ms wait confirms no
        // second box follows.
        QTRY_COMPARE(FBoxes.size(), 1);
        QTest::qWait(100);
        QCOMPARE(FBoxes.size(), 1);
        QCOMPARE(FBoxes[0].Text, said);
        QCOMPARE(FBoxes[0].Kind, TMessageKind::Error);
        // Each search tries the dead server again and adds its own box with the same text.
        Click(window, "btPesquisar");
        QTRY_COMPARE(FBoxes.size(), 2);
        QCOMPARE(FBoxes[1].Text, said);
    }

    // The window opens to be typed in: the focus is in the first filter, and Tab walks the
    // filters before the grid and the buttons.
    void filtersTakeTheFocusFirst()
    {
        auto window = OpenWindow();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Retried because focus is set once the filters are built.
        QTRY_COMPARE(QApplication::focusWidget(), Child<QLineEdit>(*window, "nome"));
        QStringList walked;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << QApplication::focusWidget()->objectName();
        }
        // Tab goes through the three filters in descriptor order, then the grid, then Button2
        // ("<<").
        QCOMPARE(walked, (QStringList{"codigo", "cidade", "gridPesquisa", "Button2"}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("gridPesquisa"));
    }

    // A page asked for later replaces one still on its way: the earlier, slower answer is dropped.
    void laterPageReplacesOneStillOnItsWay()
    {
        FServer.Script("GET", "/clientes?size=10&page=0", {200, Page(1, 10, 0, 3)});
        // The 400 makes this answer the slow one, as the inline comment below says. ">>" is
        // clicked before it arrives.
        FServer.Script("GET", "/clientes?size=10&page=1", {200, Page(11, 10, 1, 3), "application/json", 400});
        FServer.Script("GET", "/clientes?size=10&page=2", {200, Page(21, 5, 2, 3)});
        auto window = OpenWindow();
        const auto *label = Child<QLabel>(*window, "lblPagina");
        Click(*window, "btPesquisar");
        QTRY_COMPARE(label->text(), QStringLiteral("Página 1/3"));
        Click(*window, "Button4"); // the next page, slow
        Click(*window, "Button3"); // the last page, at once
        QTRY_COMPARE(label->text(), QStringLiteral("Página 3/3"));
        // Waits, for up to 20 s, until no request threads are busy, which means the slow answer
        // has arrived and been handled.
        QTRY_COMPARE_WITH_TIMEOUT(TRequestPool::Pool().activeThreadCount(), 0, 20000); // the slow answer came meanwhile
        QCOMPARE(PageTargets().size(), size_t(3));
        // The page that arrived last in time did not replace the one asked for last.
        QCOMPARE(label->text(), QStringLiteral("Página 3/3"));
        QCOMPARE(window->cdsPesquisa()->RecordCount(), 5);
    }

    // Filters and columns both missing are one notice (one fault, one action); a search that finds
    // no page is another.
    void notFoundNoticesHaveAnEmptyTitle()
    {
        // 404 bodies with no "mensagemUsuario", one of them empty, give the generic NotFound text.
        FServer.Script("GET", "/sumiu/filtros", {404, R"({"mensagem":"não há"})"});
        FServer.Script("GET", "/sumiu/campos/pesquisa", {404, ""});
        // The bare path is scripted for the page request that LoadPage(0) sends.
        FServer.Script("GET", "/sumiu", {404, ""});
        TfrmPesquisaPadrao window;
        window.show();
        window.SetPath(QStringLiteral("sumiu"));
        // WaitForRequests(2, ...) waits for the filter and column requests before counting boxes.
        // The qWait then confirms both 404s together gave only one box.
        QVERIFY(FServer.WaitForRequests(2, 5000));
        QTRY_COMPARE(FBoxes.size(), 1);
        QTest::qWait(50);
        QCOMPARE(FBoxes.size(), 1);
        // LoadPage is called directly, without the search button and without columns, and still
        // reports its own 404.
        window.LoadPage(0);
        QTRY_COMPARE(FBoxes.size(), 2);
        for (const TMessageBoxCall &box : std::as_const(FBoxes)) {
            QCOMPARE(box.Text, NotFound);
            QCOMPARE(box.Kind, TMessageKind::Error);
            // Every not-found notice has an empty title, the first one and the later one alike.
            QVERIFY(box.Title.isEmpty());
        }
    }

    // A set-up that fails with a message for the user shows it, once for filters and columns.
    void setUpFailureShowsTheServersMessage()
    {
        const std::string failure = R"([{"mensagemUsuario":"Banco de dados indisponível"}])";
        // Both set-up requests fail with the same user message, and it must appear once, not once
        // per request.
        FServer.Script("GET", "/fora/filtros", {503, failure});
        FServer.Script("GET", "/fora/campos/pesquisa", {503, failure});
        TfrmPesquisaPadrao window;
        window.show();
        window.SetPath(QStringLiteral("fora"));
        QVERIFY(FServer.WaitForRequests(2, 5000));
        QTRY_COMPARE(FBoxes.size(), 1);
        QTest::qWait(50);
        QCOMPARE(FBoxes.size(), 1);
        QCOMPARE(FBoxes[0].Text, QStringLiteral("Banco de dados indisponível"));
        QCOMPARE(FBoxes[0].Kind, TMessageKind::Error);
    }

    void searchWithoutPathAsksForOne()
    {
        TfrmPesquisaPadrao window;
        window.show();
        // No path means no request, and the Error box is raised at once inside the click, so no
        // wait is needed.
        Click(window, "btPesquisar");
        QCOMPARE(FBoxes.size(), 1);
        // Compared verbatim with the dialog's text, so the literal must follow the dialog's
        // wording exactly.
        QCOMPARE(FBoxes[0].Text, QStringLiteral("Nenhuma url foi definada para essa pesquisa"));
        QCOMPARE(FBoxes[0].Kind, TMessageKind::Error);
        QVERIFY(FServer.Requests().empty());
    }

    // A column shows dates in the user's short format and the names of option and looked-up keys,
    // learnt from the record's own fields or from the column's descriptor; the row keeps the value
    // the server sent, and a value without a name shows as it is.
    void columnsShowNamesAndDates_data()
    {
        // column is the descriptor in "campos/pesquisa", field the descriptor in "campos" (empty:
        // not scripted), value the JSON in the row, shown the expected cell text.
        QTest::addColumn<QString>("column"); // its descriptor in "campos/pesquisa"
        QTest::addColumn<QString>("field"); // the record's field of that name in "campos"; empty: 404
        QTest::addColumn<QString>("value"); // in the row, as JSON
        QTest::addColumn<QString>("shown");

        const QString textData = R"({"nome":"valor","label":"Valor","tipo":"string"})";
        const QString longData = R"({"nome":"valor","label":"Valor","tipo":"long"})";
        // The record's field, not the column, says "localdate" here, so "textData" columns still
        // show dates.
        const QString dateField = R"({"nome":"valor","label":"Valor","tipo":"localdate"})";
        const QString enumField
            = R"({"nome":"valor","label":"Valor","tipo":"enum","values":)"
              R"([{"id":"F","descricao":"Pessoa física"},{"id":"J","descricao":"Pessoa jurídica"}]})";
        // A REMOTE lookup on "clientes". "/clientes/1" is scripted below with the name "Ana
        // Souza"; key 2 has no answer and shows as it is.
        const QString lookupField = R"({"nome":"valor","label":"Valor","tipo":"long","resource":"clientes",)"
                                    R"("type":"REMOTE","id":"id","displayField":"nome"})";
        // A LOCAL resource is never fetched, so its key "1" shows unchanged.
        const QString localField = R"({"nome":"valor","label":"Valor","tipo":"string","resource":"root.entregas",)"
                                   R"("type":"LOCAL","id":"codigo","displayField":"descricao"})";
        // In pt_BR the short date "2024-01-31" shows as "31/01/2024". "ontem" is no date and shows
        // as sent.
        QTest::newRow("a date") << textData << dateField << R"("2024-01-31")"
                                << "31/01/2024";
        QTest::newRow("a text that is no date") << textData << dateField << R"("ontem")"
                                                << "ontem";
        QTest::newRow("an option") << textData << enumField << R"("F")"
                                   << "Pessoa física";
        QTest::newRow("no such option") << textData << enumField << R"("X")"
                                        << "X";
        QTest::newRow("a looked-up record") << longData << lookupField << "1"
                                            << "Ana Souza";
        QTest::newRow("a record the server lacks") << longData << lookupField << "2"
                                                   << "2";
        QTest::newRow("a local resource") << textData << localField << R"("1")"
                                          << "1";
        QTest::newRow("no record fields") << textData << ""
                                          << R"("2024-01-31")"
                                          << "2024-01-31";
        // With no record fields, the column's own "localdate" still formats the date.
        QTest::newRow("the column's own descriptor") << dateField << ""
                                                     << R"("2024-01-31")"
                                                     << "31/01/2024";
        // When both describe the value, the column's descriptor wins over the field's enum.
        QTest::newRow("the column's own over the field's") << dateField << enumField << R"("2024-01-31")"
                                                           << "31/01/2024";
    }

    void columnsShowNamesAndDates()
    {
        QFETCH(QString, column);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        const QLocale before;
        // The locale is set to pt_BR for the expected date format, and the guard puts back the
        // earlier default even on failure.
        QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
        const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
        // "[]" gives no filters. The columns are "id" plus the row's descriptor, so FieldCount 2
        // means they arrived.
        FServer.Script("GET", "/pedidos/filtros", {200, "[]"});
        FServer.Script("GET", "/pedidos/campos/pesquisa",
            {200, QStringLiteral(R"([{"nome":"id","label":"Número","tipo":"long"},%1])").arg(column).toStdString()});
        if (!field.isEmpty())
            FServer.Script("GET", "/pedidos/campos", {200, QStringLiteral("[%1]").arg(field).toStdString()});
        FServer.Script("GET", "/clientes/1", {200, R"({"id":1,"nome":"Ana Souza"})"});
        FServer.Script("GET", "/pedidos?size=10&page=0",
            {200,
                QStringLiteral(R"({"content":[{"id":7,"valor":%1}],"totalPages":1,"number":0})")
                    .arg(value)
                    .toStdString()});
        TfrmPesquisaPadrao window;
        window.SetPath(QStringLiteral("pedidos"));
        window.show();
        QTRY_COMPARE(window.cdsPesquisa()->FieldCount(), 2);
        Click(window, "btPesquisar");
        QTRY_COMPARE(window.cdsPesquisa()->RecordCount(), 1);
        const auto *grid = Child<QTableView>(window, "gridPesquisa");
        // Retried because lookup names come from a later request.
        QTRY_COMPARE(grid->model()->index(0, 1).data().toString(), shown);
        QTest::qWait(50); // a name that does not come leaves the key
        QCOMPARE(grid->model()->index(0, 1).data().toString(), shown);
        // The field keeps the value as the server sent it, so for example "F" stays "F", not
        // "Pessoa física". Stripping quotes turns the JSON text into that value.
        QCOMPARE(window.cdsPesquisa()->Fields(1)->AsString(), QString(value).remove(QLatin1Char('"')));
        if (QTest::currentDataTag() == QLatin1String("a looked-up record"))
            SaveToGallery(window, QStringLiteral("TfrmPesquisaPadrao-names"));
    }

    void pageBeforeColumnsShowsNothing()
    {
        // The columns arrive 600 ms late, and the search is clicked before they do.
        FServer.Script("GET", "/lento/campos/pesquisa", {200, Columns, "application/json", 600});
        FServer.Script("GET", "/lento?size=10&page=0", {200, Page(1, 10, 0, 3)});
        TfrmPesquisaPadrao window;
        window.SetPath(QStringLiteral("lento"));
        window.show();
        Click(window, "btPesquisar");
        QTRY_COMPARE(window.cdsPesquisa()->FieldCount(), 2);
        // Once the columns arrive the grid holds none of the page's rows, and the label keeps its
        // initial text.
        QCOMPARE(window.cdsPesquisa()->RecordCount(), 0);
        QCOMPARE(Child<QLabel>(window, "lblPagina")->text(), QStringLiteral("Página 1/1"));
    }

    void windowReleasedBeforeItsAnswersIsLeftAlone()
    {
        // Both answers wait 300 ms, and the columns answer is a 404 that would normally raise a
        // box.
        FServer.Script("GET", "/tarde/filtros", {200, Filters, "application/json", 300});
        FServer.Script("GET", "/tarde/campos/pesquisa", {404, "", "application/json", 300});
        auto window = std::make_unique<TfrmPesquisaPadrao>();
        window->SetPath(QStringLiteral("tarde"));
        QVERIFY(FServer.WaitForRequests(2, 5000));
        // The window is destroyed after both requests reached the server but before the answers.
        // The 600 ms wait lets both answers arrive, and no box may follow.
        window.reset();
        QTest::qWait(600);
        QVERIFY(FBoxes.isEmpty());
    }

    void selectingReturnsTheKeyOfTheChosenRow_data()
    {
        // keyFields holds one key field per line. Empty keeps the default "id".
        QTest::addColumn<QString>("keyFields");
        QTest::addColumn<TDoubleClick>("doubleClick");
        QTest::addColumn<QString>("selected");
        QTest::newRow("default id") << "" << TDoubleClick::None << "3";
        QTest::newRow("double-click") << "" << TDoubleClick::OnRow << "3";
        QTest::newRow("double-click below the rows") << "" << TDoubleClick::BelowRows << "3";
        QTest::newRow("Enter on the row") << "" << TDoubleClick::EnterKey << "3";
        // With "nome" as key, the selected value is the row's name.
        QTest::newRow("lookup key field") << "nome" << TDoubleClick::None << "Cliente 3";
        // "codigo" is no column, and "id" wins over "nome" although listed last, because "id"
        // comes first among the table's fields.
        QTest::newRow("field order wins") << "codigo\nnome\nid" << TDoubleClick::None << "3";
    }

    void selectingReturnsTheKeyOfTheChosenRow()
    {
        QFETCH(QString, keyFields);
        QFETCH(TDoubleClick, doubleClick);
        QFETCH(QString, selected);
        ScriptPages();
        auto window = OpenWindow(keyFields);
        // The spy checks that finished fires exactly once, with mrOk as its result.
        QSignalSpy finished(window.get(), &QDialog::finished);
        Click(*window, "btPesquisar");
        QTRY_COMPARE(window->cdsPesquisa()->RecordCount(), 10);
        // 830×468 leaves empty space under ten rows, which BelowRows and ClickRow's check need.
        window->resize(830, 468);
        ClickRow(*window, 2, doubleClick);
        if (doubleClick == TDoubleClick::None)
            Click(*window, "btSelecionar");
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0][0].toInt(), int(TfrmPesquisaPadrao::mrOk));
        QCOMPARE(window->Selected(), selected);
        // Row index 2 leaves the table on record 3, which is the selected key "3" in the default
        // case.
        QCOMPARE(window->cdsPesquisa()->RecNo(), 3);
        QVERIFY(FBoxes.isEmpty());
    }

    // One line per row, whole values and titles, buttons as wide as their captions; a column the
    // user widened keeps its width on the next page.
    void resultGridFitsWhatItShows()
    {
        const QString longName = QStringLiteral("Feijão carioca 1 kg"); // 20 characters: shown whole
        FServer.Script("GET", "/clientes?size=10&page=0",
            {200, QStringLiteral(R"({"content":[{"id":1,"nome":"%1"},{"id":123456,"nome":"Ana"}],)"
                                 R"("totalPages":2,"number":0})").arg(longName).toStdString()});
        FServer.Script("GET", "/clientes?size=10&page=1", {200, Page(11, 1, 1, 2)});
        auto window = OpenWindow();
        window->resize(830, 468);
        Click(*window, "btPesquisar");
        QTRY_COMPARE(window->cdsPesquisa()->RecordCount(), 2);
        auto *grid = Child<QTableView>(*window, "gridPesquisa");
        const QFontMetrics metrics(grid->font());
        QVERIFY(grid->columnWidth(1) > metrics.horizontalAdvance(longName));
        QVERIFY(grid->columnWidth(0) > metrics.horizontalAdvance(QStringLiteral("123456")));
        QVERIFY(grid->columnWidth(0) < grid->columnWidth(1)); // from the content, not one default
        QVERIFY(grid->rowHeight(0) < 2 * metrics.lineSpacing());
        QVERIFY(!grid->wordWrap());
        for (const char *name : {"btPesquisar", "btSelecionar", "btCancelar"}) {
            const auto *button = Child<QPushButton>(*window, name);
            QVERIFY2(button->width() >= button->sizeHint().width(), name);
        }

        grid->setColumnWidth(1, 300);
        Click(*window, "Button4");
        QTRY_COMPARE(window->Pagina(), 1);
        QCOMPARE(grid->columnWidth(1), 300);
    }

    void selectingWithoutKeyColumnKeepsTheWindowOpen()
    {
        FServer.Script("GET", "/semid/filtros", {200, "[]"});
        // The only column is "nome", so no column holds the default key "id".
        FServer.Script("GET", "/semid/campos/pesquisa", {200, R"([{"tipo":"string","nome":"nome","label":"Nome"}])"});
        FServer.Script("GET", "/semid?size=10&page=0", {200, Page(1, 2, 0, 1)});
        TfrmPesquisaPadrao window;
        window.SetPath(QStringLiteral("semid"));
        window.show();
        QTRY_COMPARE(window.cdsPesquisa()->FieldCount(), 1);
        Click(window, "btPesquisar");
        QTRY_COMPARE(window.cdsPesquisa()->RecordCount(), 2);
        ClickRow(window, 1);
        Click(window, "btSelecionar");
        // With no key column, Selecionar raises NoSelection and leaves the window open with
        // nothing selected.
        QCOMPARE(FBoxes.size(), 1);
        QCOMPARE(FBoxes[0].Text, NoSelection);
        QCOMPARE(FBoxes[0].Kind, TMessageKind::Information);
        QVERIFY(window.isVisible());
        QVERIFY(window.Selected().isEmpty());
    }

    void modalWindowChoosesARowOrCancels_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::newRow("Selecionar") << true;
        QTest::newRow("Cancelar") << false;
    }

    void modalWindowChoosesARowOrCancels()
    {
        QFETCH(bool, choose);
        ScriptPages();
        TfrmPesquisaPadrao window;
        window.SetPath(QStringLiteral("clientes"));
        bool driven = false;
        // A zero-delay timer fires only once ShowModal's event loop is running, so the active
        // modal widget is this window.
        QTimer::singleShot(0, this, [&] {
            auto *modal = qobject_cast<TfrmPesquisaPadrao *>(QApplication::activeModalWidget());
            if (!modal)
                return;
            if (!SearchIn(*modal, 10))
                return;
            // Row index 4 is record 5, whose key "5" is the expected selection.
            ClickRow(*modal, 4);
            // driven is set before the closing click, so the check after ShowModal proves the
            // whole search and row click ran.
            driven = true;
            Click(*modal, choose ? "btSelecionar" : "btCancelar");
        });
        const int result = window.ShowModal();
        QVERIFY(driven);
        QCOMPARE(result, choose ? int(TfrmPesquisaPadrao::mrOk) : int(TfrmPesquisaPadrao::mrCancel));
        QCOMPARE(window.Selected(), choose ? QStringLiteral("5") : QString());
        // Cancel leaves the table on the clicked record, though Selected() stays empty.
        QCOMPARE(window.cdsPesquisa()->FieldByName(QStringLiteral("nome"))->AsString(), QStringLiteral("Cliente 5"));
    }

    void lookupFilterTakesKeyAndDisplayFromASecondWindow()
    {
        FServer.Script("GET", "/cidades/filtros", {200, "[]"});
        FServer.Script("GET", "/cidades/campos/pesquisa", {200, Columns});
        // Three cities with ids 40 to 42. Row index 1 is "Cidade 41".
        FServer.Script("GET", "/cidades?size=10&page=0", {200, Page(40, 3, 0, 1, QStringLiteral("Cidade"))});
        FServer.Script("GET", "/clientes", {200, Page(1, 1, 0, 1)});
        auto window = OpenWindow();
        auto *cidade = Child<TLXSearchEdit>(*window, "cidade");
        QString lookupPath;
        // The lookup button opens a second modal window. The timer drives it from inside its loop
        // and records its path.
        QTimer::singleShot(0, this, [&] {
            auto *lookup = qobject_cast<TfrmPesquisaPadrao *>(QApplication::activeModalWidget());
            if (!lookup)
                return;
            lookupPath = lookup->Path();
            if (!SearchIn(*lookup, 3))
                return;
            ClickRow(*lookup, 1);
            Click(*lookup, "btSelecionar");
        });
        // trigger() returns only after the lookup window closes, so the checks below see the
        // chosen key and description.
        cidade->RightButton()->trigger();
        QCOMPARE(lookupPath, QStringLiteral("cidades"));
        QCOMPARE(cidade->KeyValue(), QStringLiteral("41"));
        QCOMPARE(cidade->DisplayValue(), QStringLiteral("Cidade 41"));

        // The chosen key is what the search then sends for the lookup filter.
        Click(*window, "btPesquisar");
        QTRY_COMPARE(PageTargets().size(), size_t(2));
        QCOMPARE(PageTargets().back(), std::string("/clientes?size=10&page=0&cidade=41"));

        // A key typed over it takes its own description; the old one goes at once.
        FServer.Script("GET", "/cidades/42", {200, R"({"id": 42, "nome": "Cidade 42"})"});
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        cidade->setFocus();
        QTRY_VERIFY(cidade->hasFocus());
        // Focusing the lookup selects its key, so one Backspace clears it before "42" is typed.
        QTest::keyClick(cidade, Qt::Key_Backspace); // the key is shown selected
        QTest::keyClicks(cidade, QStringLiteral("42"));
        // Leaving the edit makes it look up the typed key at "/cidades/42".
        Child<QLineEdit>(*window, "nome")->setFocus();
        QTRY_VERIFY(!cidade->hasFocus());
        QCOMPARE(cidade->KeyValue(), QStringLiteral("42"));
        // The old description is gone immediately, before the new one arrives.
        QVERIFY(cidade->DisplayValue() != QStringLiteral("Cidade 41"));
        QTRY_COMPARE(cidade->DisplayValue(), QStringLiteral("Cidade 42"));
    }
};

// Creates the application, runs every private slot with init before each, and needs the moc
// include below because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestPesquisaPadrao)
#include "tst_TfrmPesquisaPadrao.moc"
