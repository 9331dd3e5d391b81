/*
 * Qt Test suite for TfrmTabForm, the editor of one list member of a record: a grid over the rows
 * (the dsRegistros model over the cdsRegistros dataset) plus a modal pop-up (panelEdit's form,
 * with its controls in panelCadastro) that adds or edits one row at a time. initTestCase installs
 * the scripted TTestServer as the system configuration once. init builds a fresh parent and an
 * editor of kItemFields showing kThreeItems before each test, and cleanup deletes both through the
 * parent. A test that needs the pop-up arms WhenPopupOpens before the click or call that opens it,
 * and its action runs while the dialog is modal. Message boxes land in FBoxes, which answers
 * questions with QuestionAnswer. The sample back-end tests point the port at a LoopbackServer for
 * a while and reinstall the scripted server on leaving.
 */
#include "config/TSystemConfig.h"
#include "gui/TIcons.h"
#include "convert/TField.h"
#include "convert/TRecordTable.h"
#include "convert/TRecordTableModel.h"
#include "fields/TFieldBinding.h"
#include "fields/TFieldEngine.h"
#include "fields/TResourceComboBox.h"
#include "gui/TMessageBox.h"
#include "rest/TRequestPool.h"
#include "screens/TfrmCadastroPadrao.h"
#include "screens/TfrmTabForm.h"
#include "tests/server/LoopbackServer.h"
#include "tests/support/TTestServer.h"
#include "widgets/TLXColumnPanel.h"
#include "widgets/TLXPanelForm.h"
#include "widgets/TLXSearchEdit.h"
#include "tests/support/MemberNames.h"
#include "tests/support/ReadDescriptors.h"
#include "tests/support/SaveToGallery.h"
#include "tests/support/TMessageBoxRecorder.h"
#include "tests/support/WhenModal.h"
#include "widgets/TFieldMark.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace std::string_literals;

namespace {

// Parses a JSON literal; every descriptor, row and expected value in the suite is built through
// this one call, so each reads as plain JSON text.
TJson Json(const char *text) { return TJson::parse(text); }

// Items of an order: a hidden id, a required description, a quantity, a flag, a date and a
// delivery group with a required street.
const char *const kItemFields = R"([
  {"nome": "id", "label": "Código", "tipo": "long", "idField": true},
  {"nome": "descricao", "label": "Descrição", "tipo": "string", "requerido": true},
  {"nome": "quantidade", "label": "Quantidade", "tipo": "long"},
  {"nome": "ativo", "label": "Ativo", "tipo": "boolean"},
  {"nome": "entrega", "label": "Entrega", "tipo": "object", "fields": [
    {"nome": "rua", "label": "Rua", "tipo": "string", "requerido": true},
    {"nome": "numero", "label": "Número", "tipo": "string"}
  ]}
])";

// The second row differs from the others on purpose: its quantity is the text "20", it carries
// "extra", which no descriptor names, and its "entrega" lacks "numero". The edit and add tests use
// it to show what a save through the pop-up keeps, drops and fills in.
const char *const kThreeItems = R"([
  {"id": 1, "descricao": "Caneta", "quantidade": 10, "ativo": true, "entrega": {"rua": "Rua A", "numero": "1"}},
  {"id": 2, "descricao": "Lápis", "quantidade": "20", "ativo": false, "extra": "sem controle",
   "entrega": {"rua": "Rua B"}},
  {"id": 3, "descricao": "Borracha", "quantidade": 30, "ativo": true, "entrega": {"rua": "Rua C"}}
])";

// Row count for the long-list cases. The "delete the last" row expects 999 both as the row index
// and as the resulting one-based RecNo, because once row 999 of 1000 goes the cursor lands on the
// new last row, number 999.
constexpr int kLongList = 1000;

// Rows of kItemFields, as a record's answer brings them.
TJson LongList(int count)
{
    // Row i gets id i + 1, the description "Item i", the number i as quantity, "ativo" true for
    // even i, and an "entrega" with only a street. For example i = 0 gives id 1, "Item 0", 0, true
    // and "Rua 0".
    TJson rows = TJson::array();
    for (int i = 0; i < count; ++i)
        rows.push_back({{"id", i + 1}, {"descricao", "Item " + std::to_string(i)}, {"quantidade", i},
            {"ativo", i % 2 == 0}, {"entrega", {{"rua", "Rua " + std::to_string(i)}}}});
    // The array is returned by value; SetValues callers pass it on as a temporary.
    return rows;
}

// Column headers as the grid's model reports them, in column order, which follows the descriptors'
// order.
QStringList Titles(const TfrmTabForm &editor)
{
    QStringList titles;
    for (int c = 0; c < editor.dsRegistros->columnCount(); ++c)
        titles << editor.dsRegistros->headerData(c, Qt::Horizontal).toString();
    return titles;
}

// Display text of one cell through the model's default role. For key columns this is the resolved
// name, while Values() keeps the raw key, which is why the tests compare both.
QString Cell(const TfrmTabForm &editor, int row, int column)
{
    // An index outside the model yields an invalid index, and its data converts to an empty
    // string.
    return editor.dsRegistros->data(editor.dsRegistros->index(row, column)).toString();
}

// One grid column, top to bottom, as display text.
QStringList Column(const TfrmTabForm &editor, int column)
{
    QStringList cells;
    for (int r = 0; r < editor.dsRegistros->rowCount(); ++r)
        cells << Cell(editor, r, column);
    return cells;
}

// Every cell of the grid, line by line.
QList<QStringList> GridText(const TfrmTabForm &editor)
{
    QList<QStringList> lines;
    for (int r = 0; r < editor.dsRegistros->rowCount(); ++r) {
        QStringList line;
        for (int c = 0; c < editor.dsRegistros->columnCount(); ++c)
            line << Cell(editor, r, c);
        lines << line;
    }
    return lines;
}

template <typename T>
T *Control(const TfrmTabForm &editor, const char *name)
{
    // Controls carry their descriptor's "nome" as object name; findChild searches recursively, so
    // members of a group such as "rua" under "entrega" are found too. The result is null when no
    // child of that name and type exists.
    return editor.panelCadastro->findChild<T *>(QString::fromLatin1(name));
}

void SetText(const TfrmTabForm &editor, const char *name, const QString &text)
{
    auto *edit = Control<QLineEdit>(editor, name);
    // QVERIFY2 in a helper returns only from the helper; the failure is still recorded and the
    // calling test goes on.
    QVERIFY2(edit, name);
    edit->setText(text);
}

// Runs action once the editor's pop-up is the modal window (see WhenModal).
std::shared_ptr<bool> WhenPopupOpens(TfrmTabForm &editor, std::function<void(QDialog &)> action)
{
    // The returned flag is shared with the pending action; the tests read *opened after the
    // triggering call to check that the pop-up actually appeared and the action ran.
    return WhenModal(editor.panelEdit->Form(), std::move(action));
}

} // namespace

// Fixture for the editor tests; every slot below except the _data ones exercises one behaviour of
// the grid, the pop-up or their use inside a record screen.
class tst_TfrmTabForm final : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestServer> FServer;
    // Owner of FEditor through Qt's parent chain, so resetting it deletes the editor as well; the
    // test that closes the screen relies on this.
    std::unique_ptr<QWidget> FParent; // stands in for the record-editing screen
    // Non-owning pointer into FParent's children; set to null whenever the parent is gone so that
    // no test touches a deleted editor.
    TfrmTabForm *FEditor = nullptr;
    // Collects every message box shown during a test, with text, title and kind, and answers
    // questions with its QuestionAnswer.
    TMessageBoxRecorder FBoxes;

    // An editor of kItemFields showing kThreeItems.
    void Build()
    {
        // Fields come first so the grid's columns and the pop-up's controls exist before any row
        // is given.
        FEditor = new TfrmTabForm(FParent.get());
        FEditor->SetFields(ReadDescriptors(Json(kItemFields)));
        // Name under which the rows appear in the parent record; the long-list test reads them
        // back from GetRecord as "itens".
        FEditor->SetFieldName(QStringLiteral("itens"));
        // Bound to its list's descriptor, as the record screen binds the editors it makes.
        TFieldBinding::Bind(FEditor,
            ReadDescriptor(Json(R"({"nome": "itens", "label": "Itens", "tipo": "list", "fields": []})")),
            QStringLiteral("itens"));
        // Three rows with ids 1 to 3, so row indexes 0 to 2 map to ID() values 0 to 2.
        FEditor->SetValues(Json(kThreeItems));
        // Showing the parent gives the grid real geometry; visualRect and the simulated
        // double-clicks in EditRow need it.
        FParent->show();
    }

    // Selects a row and double-clicks it (or, with below, the empty area under the last row).
    void EditRow(int row, std::function<void(QDialog &)> action, bool below = false)
    {
        QTableView *grid = FEditor->gridRegistros;
        // Makes the row current; an edit opened from the grid works on the current row.
        grid->selectRow(row);
        // Armed before the double-click, since the click does not return until the modal pop-up is
        // closed.
        WhenPopupOpens(*FEditor, std::move(action));
        // Rectangle of the last row's first cell; with below the click goes 10 px under its bottom
        // edge, into empty viewport space left by a 400 px tall parent holding three rows.
        const QRect last = grid->visualRect(grid->model()->index(grid->model()->rowCount() - 1, 0));
        const QPoint at = below ? QPoint(last.center().x(), last.bottom() + 10)
                                : grid->visualRect(grid->model()->index(row, 0)).center();
        // The double-click opens the pop-up for the current row whether it hits a row or the empty
        // area below the rows.
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }

private slots:
    void initTestCase()
    {
        // Created once for the whole run; each test scripts the answers it needs on it.
        FServer = std::make_unique<TTestServer>();
        // Every request the editors make goes to this server until a test repoints
        // SystemConfig->Port, and the scope guards in those tests call this again on the way out.
        FServer->InstallAsSystemConfig();
    }

    void init()
    {
        // Forgets the boxes of the previous test, so counts such as FBoxes.size() == 1 concern
        // only the current one.
        FBoxes.clear();
        // Yes by default lets delete confirmations go through; tests that need a refusal set No
        // first.
        FBoxes.QuestionAnswer = TMessageResult::Yes;
        FParent = std::make_unique<QWidget>();
        // 700 x 400 leaves the grid room below its three rows for the double-click under the last
        // row.
        FParent->resize(700, 400);
        Build();
    }

    void cleanup()
    {
        // Deletes the parent and with it the editor and any extra editors a test parented to it.
        FParent.reset();
        FEditor = nullptr;
    }


    // Checks the grid's columns, the cell text of the three rows, the pop-up's control map and its
    // group heading.
    void gridShowsRowsInOrderUnderTitledColumns()
    {
        // One title per descriptor including the group: four fields plus "Entrega", each from its
        // label.
        QCOMPARE(Titles(*FEditor), (QStringList{"Código", "Descrição", "Quantidade", "Ativo", "Entrega"}));
        QCOMPARE(Column(*FEditor, 0), (QStringList{"1", "2", "3"}));
        QCOMPARE(Column(*FEditor, 1), (QStringList{"Caneta", "Lápis", "Borracha"}));
        // Row two's quantity arrives as the text "20" and shows the same as the numbers 10 and 30.
        QCOMPARE(Column(*FEditor, 2), (QStringList{"10", "20", "30"}));
        // Booleans are the only type kept as a boolean column; columnTypes shows every other type
        // turning into a text column.
        QCOMPARE(FEditor->cdsRegistros->FieldByName(QStringLiteral("ativo"))->DataType(), ftBoolean);
        // The pop-up holds the top-level controls but the id's row; groups are kept apart.
        QCOMPARE(FEditor->FieldMap().size(), 4);
        // The id's control exists in the map but its row is detached from the pop-up's layout.
        QVERIFY(TFieldEngine::IsRowDetached(Control<QLineEdit>(*FEditor, "id")));
        QCOMPARE(FEditor->Objects().value(QStringLiteral("entrega")).size(), 2);
        // Every control of the pop-up, its groups' too, carries its descriptor (and so whether it
        // is required).
        int bound = 0;
        // Four top-level controls plus the group's "rua" and "numero" make the 6 checked below.
        for (const TFieldMap &controls : {FEditor->FieldMap(), FEditor->Objects().value(QStringLiteral("entrega"))})
            for (QWidget *control : controls)
                bound += TFieldBinding::DescriptorOf(control) != nullptr;
        QCOMPARE(bound, 6);
        // A group gets a heading label named "lblGrupo_" followed by the group's name, in bold and
        // underlined, with the group's label as text.
        const auto *heading = FEditor->panelCadastro->findChild<QLabel *>(QStringLiteral("lblGrupo_entrega"));
        QVERIFY(heading && heading->font().bold() && heading->font().underline());
        QCOMPARE(heading->text(), QStringLiteral("Entrega"));
        // Comparing cache keys checks that the button holds the very icon TIcons hands out, not
        // merely a similar picture.
        QVERIFY(FEditor->btNovo->icon().cacheKey() == TIcons::Of(TIcon::New).cacheKey());
    }

    // Each row gives a descriptor type, the row's value as JSON, the expected column type and the
    // cell text; "LONG" in capitals shows that type names are read regardless of case.
    void columnTypes_data()
    {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("shown");
        // A long is held as text, so 5000000000, beyond 32 bits, is shown digit for digit instead
        // of overflowing.
        QTest::newRow("long beyond 32 bits") << "long" << "5000000000" << int(ftString) << "5000000000";
        QTest::newRow("long from text") << "LONG" << R"("42")" << int(ftString) << "42";
        QTest::newRow("long left empty") << "long" << R"("")" << int(ftString) << "";
        QTest::newRow("string kept whole") << "string" << R"("Henrique Pereira Fernandes de Albuquerque Cavalcanti Moreira")"
                                           << int(ftString) << "Henrique Pereira Fernandes de Albuquerque Cavalcanti Moreira";
        // The only row with a boolean column; the cell shows the value as "True".
        QTest::newRow("boolean") << "boolean" << "true" << int(ftBoolean) << "True";
        QTest::newRow("date as text") << "localdate" << R"("2024-03-05")" << int(ftString) << "2024-03-05";
        QTest::newRow("double as text") << "double" << "1.5" << int(ftString) << "1.5";
        // The key matches the single option defined in columnTypes, so the cell shows that
        // option's description.
        QTest::newRow("enum key shown as its option") << "enum" << R"("ATIVO")" << int(ftString) << "Ativo";
        // No option has this key, so the key itself is shown.
        QTest::newRow("enum key without option") << "enum" << R"("VELHO")" << int(ftString) << "VELHO";
        // Held as text, the value keeps all 23 significant digits that a double would round away.
        QTest::newRow("long text kept whole") << "double" << R"("1234567890.1234567890123")" << int(ftString)
                                              << "1234567890.1234567890123";
        // A nested list has no text form in the grid; the cell stays empty while Values() still
        // holds the array.
        QTest::newRow("nested list empty") << "list" << R"([{"a": 1}])" << int(ftString) << "";
    }

    void columnTypes()
    {
        QFETCH(QString, tipo);
        QFETCH(QString, value);
        QFETCH(int, type);
        QFETCH(QString, shown);
        // An editor without a parent: the cell reads go straight to the model, so no window is
        // needed.
        TfrmTabForm editor;
        TJson fields = TJson::array();
        fields.push_back({{"nome", "v"}, {"label", "V"}, {"tipo", tipo.toStdString()}});
        // Enum columns get one option, "ATIVO" described as "Ativo", so both enum rows can test a
        // match and a miss.
        if (tipo == QLatin1String("enum"))
            fields[0]["values"] = Json(R"([{"id": "ATIVO", "descricao": "Ativo"}])");
        // A list descriptor needs its own fields array to be read.
        if (tipo == QLatin1String("list"))
            fields[0]["fields"] = TJson::array();
        editor.SetFields(ReadDescriptors(fields));
        TJson rows = TJson::array();
        // The value string is parsed as JSON, so "42" in quotes is text while 5000000000 is a
        // number.
        rows.push_back({{"v", TJson::parse(value.toStdString())}});
        editor.SetValues(rows);
        // Field 0 is the only field, the column under test.
        QCOMPARE(int(editor.cdsRegistros->Fields(0)->DataType()), type);
        QCOMPARE(Cell(editor, 0, 0), shown);
        // Values() must equal the rows given, member for member, whatever the grid shows.
        QCOMPARE(editor.Values(), rows); // the array keeps the value whole
    }

    // A combo or lookup column shows the name the pop-up shows for the row's key (an option, or the
    // record the server has for the key); a key without a name shows as it is. The rows keep the keys.
    void keyColumnsShowNames_data()
    {
        // A single field's descriptor as JSON, the row's value for it and the cell text expected
        // once names have arrived.
        QTest::addColumn<QByteArray>("descriptor");
        QTest::addColumn<QByteArray>("key"); // the row's member, as JSON
        QTest::addColumn<QString>("shown");
        // "count" 3 here and 500 in the next descriptor; the data rows call the first a combo and
        // the second a lookup.
        const QByteArray remote = R"({"nome": "v", "label": "V", "tipo": "long", "resource": "marcas",
            "type": "REMOTE", "id": "id", "displayField": "nome", "count": 3})";
        const QByteArray lookup = R"({"nome": "v", "label": "V", "tipo": "long", "resource": "marcas",
            "type": "REMOTE", "id": "id", "displayField": "nome", "count": 500})";
        const QByteArray local = R"({"nome": "v", "label": "V", "tipo": "string", "resource": "root.entregas",
            "type": "LOCAL", "id": "codigo", "displayField": "descricao"})";
        // Key 2 is among the options the scripted first page returns, so its name comes from that
        // page.
        QTest::newRow("remote combo, an option") << remote << QByteArray("2") << "Dois";
        // Key 77 is not on that page; the name comes from the single record "/marcas/77".
        QTest::newRow("remote combo, beyond its options") << remote << QByteArray("77") << "Setenta e sete";
        // Same shape as the remote combo, but its options request is scripted to answer 503.
        const QByteArray failing = R"({"nome": "v", "label": "V", "tipo": "long", "resource": "falhas",
            "type": "REMOTE", "id": "id", "displayField": "nome", "count": 3})";
        // Even with the options failed, the record "/falhas/7" gives the name.
        QTest::newRow("remote combo, its options failed") << failing << QByteArray("7") << "Sete";
        QTest::newRow("lookup") << lookup << QByteArray("5") << "Cinco";
        // The key in quotes reaches the same record "/marcas/5" as the number 5.
        QTest::newRow("lookup, key as text") << lookup << QByteArray(R"("5")") << "Cinco";
        // "/marcas/6" answers 404, so the grid keeps showing the key.
        QTest::newRow("lookup, key the server lacks") << lookup << QByteArray("6") << "6";
        // The key is one path segment however it is written: percent-encoded as record paths are.
        QTest::newRow("lookup, key with a slash and blanks") << lookup << QByteArray(R"("SP/São Paulo")") << "Capital";
        // An empty key shows as empty.
        QTest::newRow("lookup, no key") << lookup << QByteArray(R"("")") << "";
        // LOCAL options are read from the parent record at "root.entregas", where "codigo" 1 is
        // described as "Principal".
        QTest::newRow("local combo") << local << QByteArray("1") << "Principal";
        // No element of "entregas" has "codigo" 3, so the key is shown.
        QTest::newRow("local combo, key not in the record") << local << QByteArray("3") << "3";
    }

    void keyColumnsShowNames()
    {
        QFETCH(QByteArray, descriptor);
        QFETCH(QByteArray, key);
        QFETCH(QString, shown);
        // Every answer any data row needs is scripted, whether or not that row uses it.
        FServer->Script("GET", "/marcas?size=50&page=0", {200, R"([{"id": 1, "nome": "Um"}, {"id": 2, "nome": "Dois"}])"});
        FServer->Script("GET", "/marcas/77", {200, R"({"id": 77, "nome": "Setenta e sete"})"});
        FServer->Script("GET", "/falhas?size=50&page=0", {503, "fora do ar"});
        FServer->Script("GET", "/falhas/7", {200, R"({"id": 7, "nome": "Sete"})"});
        FServer->Script("GET", "/marcas/5", {200, R"({"id": 5, "nome": "Cinco"})"});
        FServer->Script("GET", "/marcas/6", {404, R"({"mensagemUsuario": "Não encontrado"})"});
        // The expected target percent-encodes the slash, the blank and the accented letter of the
        // key, so the key stays one path segment.
        FServer->Script("GET", "/marcas/SP%2FS%C3%A3o%20Paulo", {200, R"({"id": "SP/São Paulo", "nome": "Capital"})"});
        TfrmTabForm editor;
        // The callback ignores the member names asked for and always answers with the "entregas"
        // array the local combo reads.
        editor.SetParentRecord([](const QStringList &) { return Json(R"({"entregas": [{"codigo": 1, "descricao": "Principal"}]})"); });
        TJson fields = TJson::array();
        fields.push_back(TJson::parse(descriptor.toStdString()));
        editor.SetFields(ReadDescriptors(fields));
        TJson rows = TJson::array();
        rows.push_back({{"v", TJson::parse(key.toStdString())}});
        editor.SetValues(rows);
        // Names arrive asynchronously, so the cell is polled until it shows the expected text.
        QTRY_COMPARE(Cell(editor, 0, 0), shown);
        // Every answer in: a late one changes nothing.
        QVERIFY(QTest::qWaitFor([] { return TRequestPool::Pool().activeThreadCount() == 0; }, 5000));
        // A short extra wait lets queued deliveries run before the cell is read again.
        QTest::qWait(20);
        QCOMPARE(Cell(editor, 0, 0), shown);
        // The row still holds the key, never the name shown for it.
        QCOMPARE(editor.Values(), rows);
    }

    // The sample back-end's orders and clients: the detail grids show the product, the delivery
    // address, the category and the kind of contact by name, as their pop-ups do, while the rows
    // keep the keys the back-end stores.
    void sampleBackEndGridsShowNames_data()
    {
        // Resource path of the sample back-end screen, the list editor inside it, the column
        // checked, the first names shown and the key the first row keeps.
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("key"); // the first row's member, as the rows keep it
        QTest::newRow("order, product") << "pedidos" << "itens" << "produto"
                                        << QStringList{"Parafuso de sêmola 500 g"} << "5";
        QTest::newRow("order, delivery") << "pedidos" << "itens" << "entrega" << QStringList{"Principal"} << "1";
        // Two rows: the first two cells of the column are compared.
        QTest::newRow("order, category") << "pedidos" << "categorias" << "categoria"
                                         << QStringList{"Alimentos", "Higiene pessoal"} << "1";
        // A text key: the contact kind is stored as "CELULAR" and shown as "Celular".
        QTest::newRow("client, kind of contact") << "clientes" << "contatos" << "tipo"
                                                 << QStringList{"Celular", "E-mail"} << "CELULAR";
    }

    void sampleBackEndGridsShowNames()
    {
        QFETCH(QString, resource);
        QFETCH(QString, list);
        QFETCH(QString, column);
        QFETCH(QStringList, shown);
        QFETCH(QString, key);
        // The screen talks to this loopback back-end instead of the scripted server for the rest
        // of the test.
        LoopbackServer server(true);
        SystemConfig->Port = server.port();
        // The guard reinstalls the scripted server on every way out of the test, failures
        // included, so later tests do not reach the loopback port.
        const auto restore = qScopeGuard([this] { FServer->InstallAsSystemConfig(); });
        TfrmCadastroPadrao screen;
        screen.resize(800, 500);
        screen.show();
        // The spy is attached before SetPath so that a signal emitted quickly is not missed.
        QSignalSpy built(&screen, &TfrmCadastroPadrao::fieldsLoaded);
        screen.SetPath(resource);
        QVERIFY(built.wait(5000));
        // Loads record 1; its id appears in the screen once the answer has been handled.
        screen.Load(1);
        QTRY_COMPARE_WITH_TIMEOUT(screen.IDValue(), QStringLiteral("1"), 5000);
        // Each list editor carries its list member's name as object name.
        auto *editor = screen.findChild<TfrmTabForm *>(list);
        QVERIFY(editor);
        // The dataset field gives the column index, so the test does not depend on the column's
        // position.
        const int index = editor->cdsRegistros->FieldByName(column)->Index();
        // Only the first shown.size() cells are compared, polling until the names have arrived.
        QTRY_COMPARE_WITH_TIMEOUT(Column(*editor, index).mid(0, shown.size()), shown, 5000);
        // The first row keeps the stored key, here "5", "1" or "CELULAR".
        QCOMPARE(JsonValueText(editor->Values().at(0).at(column.toStdString())), key);
        // Only the items case saves a picture, after putting forward every tab page that holds the
        // editor so the grid is visible in it.
        if (list == QLatin1String("itens")) {
            for (QTabWidget *tabs : screen.findChildren<QTabWidget *>())
                for (int page = 0; page < tabs->count(); ++page)
                    if (tabs->widget(page)->isAncestorOf(editor))
                        tabs->setCurrentIndex(page);
            SaveToGallery(screen, QStringLiteral("detail-grid-names"));
        }
    }

    // An order of the sample back-end being edited: a delivery address added to it has no code
    // until the order is saved, so an item's "Entrega" shows it greyed, saying why, and cannot
    // take it; the stored address stays offered.
    void deliveryNotSavedIsShownButNotOffered()
    {
        // The same loopback setup as sampleBackEndGridsShowNames, restored by the guard below.
        LoopbackServer server(true);
        SystemConfig->Port = server.port();
        const auto restore = qScopeGuard([this] { FServer->InstallAsSystemConfig(); });
        TfrmCadastroPadrao screen;
        screen.resize(800, 500);
        screen.show();
        QSignalSpy built(&screen, &TfrmCadastroPadrao::fieldsLoaded);
        screen.SetPath(QStringLiteral("pedidos"));
        QVERIFY(built.wait(5000));
        screen.Load(1);
        QTRY_COMPARE_WITH_TIMEOUT(screen.IDValue(), QStringLiteral("1"), 5000);
        // Puts the screen into editing so its list editors accept new rows.
        screen.btAlterarClick();
        auto *entregas = screen.findChild<TfrmTabForm *>(QStringLiteral("entregas"));
        auto *itens = screen.findChild<TfrmTabForm *>(QStringLiteral("itens"));
        QVERIFY(entregas && itens);
        // Adds a delivery address with only a description; it has no "codigo" until the order is
        // saved.
        const auto added = WhenPopupOpens(*entregas, [entregas](QDialog &) {
            SetText(*entregas, "descricao", QStringLiteral("Obra nova"));
            entregas->btGravarClick();
        });
        entregas->btNovoClick();
        QVERIFY(*added);
        // The added address's "codigo" reads as empty text.
        QCOMPARE(JsonValueText(entregas->Values().back()["codigo"]), QString());

        QStringList offered, refused;
        // Opens a new item's pop-up and sorts the delivery combo's entries into those that can be
        // picked and those that cannot.
        const auto opened = WhenPopupOpens(*itens, [&](QDialog &) {
            auto *entrega = Control<TResourceComboBox>(*itens, "entrega");
            QVERIFY(entrega);
            // The combo's entries are standard items, whose enabled flag and tooltip are read
            // here.
            const auto *items = qobject_cast<const QStandardItemModel *>(entrega->model());
            for (int row = 0; row < entrega->count(); ++row) {
                const QStandardItem *item = items->item(row);
                (item->isEnabled() ? offered : refused) << item->text();
                // A disabled entry must explain itself with the combo's NoKeyYet text.
                if (!item->isEnabled())
                    QCOMPARE(item->toolTip(), TResourceComboBox::NoKeyYet);
            }
        });
        itens->btNovoClick();
        QVERIFY(*opened);
        // The stored address, which has a code, is the one entry offered.
        QCOMPARE(offered, QStringList{"Principal"});
        QCOMPARE(refused, QStringList{"Obra nova"});
    }

    // Adds a row through the pop-up and checks where it lands and how its values are kept.
    void addingAppendsOneRow()
    {
        QVERIFY(FEditor->btNovo->isEnabled());
        const auto opened = WhenPopupOpens(*FEditor, [this](QDialog &form) {
            QCOMPARE(form.windowTitle(), QStringLiteral("Editar registro"));
            // A new row has ID -1; existing rows have their zero-based index.
            QCOMPARE(FEditor->ID(), -1);
            SetText(*FEditor, "descricao", QStringLiteral("Apontador de 25 caractere"));
            SetText(*FEditor, "quantidade", QStringLiteral("5"));
            SetText(*FEditor, "rua", QStringLiteral("Rua D"));
            FEditor->btGravar->click();
            // A successful save closes the pop-up from within the action.
            QVERIFY(!form.isVisible());
        });
        FEditor->btNovo->click();
        QVERIFY(*opened);
        // No box means no required field was left empty.
        QVERIFY(FBoxes.isEmpty());
        QCOMPARE(FEditor->Values().size(), 4u);
        // The new row holds what the controls give: text for the id and quantity, even "" for the
        // hidden id, false from the unchecked box, and "" for the untouched "numero" in the group.
        QCOMPARE(FEditor->Values()[3], Json(R"({"id": "", "descricao": "Apontador de 25 caractere", "quantidade": "5",
                                                "ativo": false, "entrega": {"rua": "Rua D", "numero": ""}})"));
        QCOMPARE(Column(*FEditor, 1).last(), QStringLiteral("Apontador de 25 caractere"));
        // RecNo is one-based, so the fourth row appended gives 4 and the cursor rests on it.
        QCOMPARE(FEditor->cdsRegistros->RecNo(), 4);
    }

    void addingStartsFromEmptyControls()
    {
        // First opens row 0 and cancels, so the controls were filled with that row's values.
        EditRow(0, [this](QDialog &) { FEditor->btCancelar->click(); });
        const auto opened = WhenPopupOpens(*FEditor, [this](QDialog &) {
            // A new row must start empty even right after an edit filled the controls.
            QCOMPARE(Control<QLineEdit>(*FEditor, "descricao")->text(), QString());
            QCOMPARE(Control<QLineEdit>(*FEditor, "rua")->text(), QString());
            QVERIFY(!Control<QCheckBox>(*FEditor, "ativo")->isChecked());
        });
        FEditor->btNovoClick();
        QVERIFY(*opened);
    }

    void editingReplacesTheRowInPlace()
    {
        // A copy of the rows before the edit, to check the untouched ones.
        const TJson before = FEditor->Values();
        EditRow(1, [this](QDialog &) {
            // Row index 1 gives ID 1.
            QCOMPARE(FEditor->ID(), 1);
            QCOMPARE(Control<QLineEdit>(*FEditor, "descricao")->text(), QStringLiteral("Lápis"));
            QCOMPARE(Control<QLineEdit>(*FEditor, "rua")->text(), QStringLiteral("Rua B"));
            SetText(*FEditor, "descricao", QStringLiteral("Lapiseira"));
            FEditor->btGravar->click();
        });
        const TJson &after = FEditor->Values();
        QCOMPARE(after.size(), 3u);
        // Rows 0 and 2 are compared with their earlier copies, so only the edited row changes.
        QCOMPARE(after[0], before[0]);
        QCOMPARE(after[2], before[2]);
        // Members without a control ("extra") are gone; the row's own values come back as text.
        QCOMPARE(after[1], Json(R"({"id": "2", "descricao": "Lapiseira", "quantidade": "20", "ativo": false,
                                    "entrega": {"rua": "Rua B", "numero": ""}})"));
        // The edited row stays in its place, between "Caneta" and "Borracha".
        QCOMPARE(Column(*FEditor, 1), (QStringList{"Caneta", "Lapiseira", "Borracha"}));
        // The cursor stays on the edited row, RecNo 2.
        QCOMPARE(FEditor->cdsRegistros->RecNo(), 2);
    }

    void doubleClickBelowTheRowsEditsTheCurrentRow()
    {
        bool edited = false;
        // Row 2 is made current and the click lands under it; the pop-up must open on that row, ID
        // 2.
        EditRow(2, [&](QDialog &) {
            edited = true;
            QCOMPARE(FEditor->ID(), 2);
            QCOMPARE(Control<QLineEdit>(*FEditor, "descricao")->text(), QStringLiteral("Borracha"));
        }, true);
        QVERIFY(edited);
    }

    void editingKeepsBothChoicesOfADependentCombo()
    {
        // Each state carries its cities; the city combo depends on the state chosen.
        FServer->Script("GET", "/estados?size=50&page=0", ScriptedAnswer(200, R"([
          {"id": 1, "nome": "SP", "cidades": [{"id": 10, "nome": "Santos"}, {"id": 11, "nome": "Campinas"}]},
          {"id": 2, "nome": "RJ", "cidades": [{"id": 20, "nome": "Niterói"}]}])"));
        TfrmTabForm editor;
        // A "subObject" gives the field a second combo, which the tests find as "cidadeRoot", and
        // the field itself holds the city.
        editor.SetFields(ReadDescriptors(Json(R"([{"nome": "cidade", "label": "Cidade", "tipo": "long", "resource": "estados",
          "type": "REMOTE", "count": 2, "id": "id", "displayField": "nome",
          "subObject": {"resource": "cidades", "id": "id", "displayField": "nome"}}])")));
        // The row stores the state's id under "cidadeRoot" and the city's id under "cidade".
        const TJson rows = Json(R"([{"cidadeRoot": "1", "cidade": "11"}])");
        editor.SetValues(rows);
        auto *estado = Control<TResourceComboBox>(editor, "cidadeRoot");
        QSignalSpy arrived(estado, &TResourceComboBox::OptionsArrived);
        // Either the options are already in, or the spy, attached first, catches their arrival.
        QVERIFY(estado->OptionsLoaded() || arrived.wait(5000));
        editor.gridRegistros->selectRow(0);
        WhenPopupOpens(editor, [&editor](QDialog &) {
            // State 1 shows "SP", and city 11 among SP's cities shows "Campinas".
            QCOMPARE(Control<TResourceComboBox>(editor, "cidadeRoot")->currentText(), QStringLiteral("SP"));
            QCOMPARE(Control<TResourceComboBox>(editor, "cidade")->currentText(), QStringLiteral("Campinas"));
            editor.btGravarClick();
        });
        editor.gridRegistrosDblClick();
        // Saving without changes writes back both keys exactly as they were.
        QCOMPARE(editor.Values(), rows);
        // The grid cannot tell which state's city a row's key is: it shows the key.
        QCOMPARE(Cell(editor, 0, 0), QStringLiteral("11"));
    }

    // In a long list one row is added, changed or deleted: it lands where the user put it, the
    // grid shows what a fresh load of the rows would show without being reset, the cursor ends on
    // the same row as before, and the parent record built afterwards carries the rows in order.
    void longListChangesOneRow_data()
    {
        // The action, the row it works on and the one-based RecNo expected after it.
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("recNo");
        // Adding appends at row 1000 and puts the cursor on record 1001.
        QTest::newRow("add") << "add" << kLongList << kLongList + 1;
        QTest::newRow("edit in the middle") << "edit" << 500 << 501;
        // After deleting row 500, the row that slid into its place is current: RecNo 501.
        QTest::newRow("delete in the middle") << "delete" << 500 << 501;
        // After deleting the first row the cursor is on the new first row, RecNo 1.
        QTest::newRow("delete the first") << "delete" << 0 << 1;
        QTest::newRow("delete the last") << "delete" << kLongList - 1 << kLongList - 1;
    }

    void longListChangesOneRow()
    {
        QFETCH(QString, action);
        QFETCH(int, row);
        QFETCH(int, recNo);
        // Replaces the three fixture rows with 1000 rows before the spy is attached, so that reset
        // does not count.
        FEditor->SetValues(LongList(kLongList));
        TJson expected = FEditor->Values();
        // Counts model resets; zero is required below, so a single change must reach the grid as a
        // row-level change.
        QSignalSpy resets(FEditor->dsRegistros, &QAbstractItemModel::modelReset);
        // Fills the two required fields and saves, closing the pop-up.
        const auto fill = [this](const QString &descricao) {
            SetText(*FEditor, "descricao", descricao);
            SetText(*FEditor, "rua", QStringLiteral("Rua Nova"));
            FEditor->btGravar->click();
        };
        if (action == QLatin1String("add")) {
            WhenPopupOpens(*FEditor, [&](QDialog &) { fill(QStringLiteral("Novo e mais longo")); });
            FEditor->btNovo->click();
            // The added row holds text for id and quantity, both empty, and "" for the untouched
            // "numero".
            expected.push_back(Json(R"({"id": "", "descricao": "Novo e mais longo", "quantidade": "", "ativo": false,
                                        "entrega": {"rua": "Rua Nova", "numero": ""}})"));
        } else if (action == QLatin1String("edit")) {
            FEditor->gridRegistros->selectRow(row);
            WhenPopupOpens(*FEditor, [&](QDialog &) { fill(QStringLiteral("Alterado")); });
            FEditor->gridRegistrosDblClick();
            // The edited row keeps its id and quantity, now as text (row + 1 and row), its "ativo"
            // flag from the check box, and "" for "numero".
            expected[size_t(row)]
                = {{"id", std::to_string(row + 1)}, {"descricao", "Alterado"}, {"quantidade", std::to_string(row)},
                    {"ativo", row % 2 == 0}, {"entrega", {{"rua", "Rua Nova"}, {"numero", ""}}}};
        } else {
            FEditor->gridRegistros->selectRow(row);
            // The confirmation is answered Yes, the default set in init.
            FEditor->btExcluir->click();
            expected.erase(expected.begin() + row);
        }
        // Only a delete asks a question, so one box for delete and none otherwise.
        QVERIFY(FBoxes.size() == (action == QLatin1String("delete") ? 1 : 0));
        QCOMPARE(FEditor->Values(), expected);
        // A second editor loaded from the expected rows gives the reference for what the grid
        // should show.
        TfrmTabForm reloaded;
        reloaded.SetFields(ReadDescriptors(Json(kItemFields)));
        reloaded.SetValues(expected);
        QVERIFY(GridText(*FEditor) == GridText(reloaded));
        QCOMPARE(resets.count(), 0);
        QCOMPARE(FEditor->cdsRegistros->RecNo(), recNo);
        // The view's current index follows the dataset cursor, one row lower because rows are
        // zero-based.
        QCOMPARE(FEditor->gridRegistros->currentIndex().row(), recNo - 1);
        // The editor, as the only entry of a field map, contributes its rows to the record under
        // its field name.
        QCOMPARE(TFieldEngine::GetRecord(TFieldMap {FEditor}).at("itens"), expected);
        // The line in view shows its text whole (an added row is longer than the others).
        const QFontMetrics metrics(FEditor->gridRegistros->font());
        // The description column must be wider than the current row's text, including the longer
        // "Novo e mais longo" of an added row.
        QVERIFY(FEditor->gridRegistros->columnWidth(1) > metrics.horizontalAdvance(Cell(*FEditor, recNo - 1, 1)));
    }

    // The row numbers' column grows with their digits, also when rows come one at a time.
    void rowNumbersWidenWithTheirDigits()
    {
        // Nine rows keep the row numbers at one digit.
        FEditor->SetValues(LongList(9));
        const QHeaderView *numbers = FEditor->gridRegistros->verticalHeader();
        // Width of the vertical header while the largest number is 9.
        const int oneDigit = numbers->sizeHint().width();
        WhenPopupOpens(*FEditor, [this](QDialog &) {
            SetText(*FEditor, "descricao", QStringLiteral("Décimo"));
            SetText(*FEditor, "rua", QStringLiteral("Rua J"));
            FEditor->btGravar->click();
        });
        // Adding the tenth row brings the number 10, with two digits.
        FEditor->btNovo->click();
        QCOMPARE(FEditor->dsRegistros->rowCount(), 10);
        // The header must widen on a single added row, not only on a full load.
        QVERIFY(numbers->sizeHint().width() > oneDigit);
    }

    // The parent's record carries every row of every list: the pop-up asks for it only when a
    // combo box takes its options from it, and then once.
    void parentRecordOnlyForCombosThatReadIt_data()
    {
        // The descriptors as JSON and how many times the parent record must be asked for while one
        // pop-up opens.
        QTest::addColumn<QString>("fields");
        QTest::addColumn<int>("asked");
        // kItemFields has no combo box, so the record is not asked for.
        QTest::newRow("no combo box") << QString::fromUtf8(kItemFields) << 0;
        // A combo of fixed values has its options in the descriptor and needs no record.
        QTest::newRow("combo box of fixed values") << R"([{"nome": "situacao", "label": "Situação", "tipo": "enum",
            "values": [{"id": "A", "descricao": "Ativo"}]}])"
                                                   << 0;
        // Two LOCAL combos reading the same resource share one call.
        QTest::newRow("two local combo boxes") << R"([
            {"nome": "origem", "label": "Origem", "tipo": "long", "resource": "enderecos", "type": "LOCAL",
             "id": "id", "displayField": "rua"},
            {"nome": "destino", "label": "Destino", "tipo": "long", "resource": "enderecos", "type": "LOCAL",
             "id": "id", "displayField": "rua"}])"
                                               << 1;
    }

    void parentRecordOnlyForCombosThatReadIt()
    {
        QFETCH(QString, fields);
        QFETCH(int, asked);
        TfrmTabForm editor;
        editor.SetFields(ReadDescriptors(TJson::parse(fields.toStdString())));
        int calls = 0;
        // Each call is counted; the record answered holds two addresses.
        editor.SetParentRecord([&calls](const QStringList &) {
            ++calls;
            return Json(R"({"enderecos": [{"id": 1, "rua": "Rua A"}, {"id": 2, "rua": "Rua B"}]})");
        });
        // The action does nothing; only the call count made while opening matters.
        WhenPopupOpens(editor, [](QDialog &) {});
        editor.btNovoClick();
        QCOMPARE(calls, asked);
        // LOCAL combos got both addresses from the one record answered.
        for (auto *combo : editor.panelCadastro->findChildren<TResourceComboBox *>())
            if (combo->ResourceType() == rtLocal)
                QCOMPARE(combo->count(), 2);
    }

    // The pop-up's combo boxes read their arrays from the parent record by path; the editor asks
    // for the members those paths start at, never for the other lists (its own rows included).
    void parentRecordAskedForWhatCombosRead_data()
    {
        // The LOCAL combo's path, the remote combo's parameter source path, the members the editor
        // must ask for and the parameter as the request carries it.
        QTest::addColumn<QString>("localPath");
        QTest::addColumn<QString>("paramPath");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("paramValue"); // as the query carries it
        // Plain member names ask for those members; the client ids 5 and 6 travel joined by an
        // encoded comma.
        QTest::newRow("member names") << "enderecos" << "clientes" << QStringList {"enderecos", "clientes"} << "5%2C6";
        // A leading "root." is dropped whatever its case.
        QTest::newRow("root, in any case") << "ROOT.enderecos" << "root.clientes" << QStringList {"enderecos", "clientes"} << "5%2C6";
        // For a dotted path only its first member, "dados", is asked for; the ids come from inside
        // it.
        QTest::newRow("members of a member") << "dados.enderecos" << "dados.clientes" << QStringList {"dados"} << "7%2C8";
        // An indexed path asks for the list it starts at; an empty parameter path adds nothing,
        // and the parameter goes empty.
        QTest::newRow("member of an element") << "listas[0].enderecos" << "" << QStringList {"listas"} << "";
        // Two paths ending at the same member ask for it once.
        QTest::newRow("one member for both") << "enderecos" << "root.enderecos" << QStringList {"enderecos"} << "1%2C2";
        // "root" followed by an index reads no member, so only "nada" is asked for, and it holds
        // nothing.
        QTest::newRow("path that reads no member") << "root[0].enderecos" << "nada" << QStringList {"nada"} << "";
    }

    void parentRecordAskedForWhatCombosRead()
    {
        QFETCH(QString, localPath);
        QFETCH(QString, paramPath);
        QFETCH(QStringList, asked);
        QFETCH(QString, paramValue);
        // The full parent record, including 1000 rows under "itens", which the editor must never
        // ask for.
        const TJson whole = {{"itens", LongList(kLongList)},
            {"enderecos", Json(R"([{"id": 1, "rua": "Rua A"}, {"id": 2, "rua": "Rua B"}])")},
            {"clientes", Json(R"([{"id": 5}, {"id": 6}])")},
            {"dados", Json(R"({"enderecos": [{"id": 3, "rua": "Rua C"}, {"id": 4, "rua": "Rua D"}],
                               "clientes": [{"id": 7}, {"id": 8}]})")},
            {"listas", Json(R"([{"enderecos": [{"id": 9, "rua": "Rua E"}, {"id": 10, "rua": "Rua F"}]}])")}};
        // Descriptors without paths; the loop patches each data row's paths in below.
        TJson fields = Json(R"([
            {"nome": "endereco", "label": "Endereço", "tipo": "long", "type": "LOCAL", "id": "id", "displayField": "rua"},
            {"nome": "transportadora", "label": "Transportadora", "tipo": "long", "resource": "transportadoras",
             "type": "REMOTE", "count": 2, "id": "id", "displayField": "nome",
             "params": [{"nome": "ids", "tipo": "string", "origem": {"field": "id"}}]},
            {"nome": "obs", "label": "Observação", "tipo": "string"}])");
        fields[0]["resource"] = localPath.toStdString();
        fields[1]["params"][0]["origem"]["source"] = paramPath.toStdString();
        // One carrier answer serves every request the remote combo makes.
        FServer->Script("GET", "/transportadoras", ScriptedAnswer(200, R"([{"id": 9, "nome": "Rápida"}])"));
        TfrmTabForm editor;
        editor.SetFields(ReadDescriptors(fields));
        // Gives the editor its own list's name, so "itens" is known as its own rows.
        editor.SetFieldName(QStringLiteral("itens"));
        QList<QStringList> calls;
        // Records each request and answers only the requested members the record has.
        editor.SetParentRecord([&calls, &whole](const QStringList &members) {
            calls << members;
            TJson record = TJson::object();
            for (const QString &name : members)
                if (whole.contains(name.toStdString()))
                    record[name.toStdString()] = whole.at(name.toStdString());
            return record;
        });
        editor.SetValues(Json(R"([{"endereco": "2", "obs": "a"}])"));
        // Follows the LOCAL path through the full record; a path that leads nowhere expects an
        // empty combo.
        const TJson *options = FindJsonValue(whole, localPath);
        const int optionCount = options ? static_cast<int>(options->size()) : 0;
        // The same checks run when adding and when editing a row.
        for (const bool adding : {true, false}) {
            // Calls and requests of the previous pass are forgotten.
            calls.clear();
            FServer->ClearRequests();
            const auto opened = WhenPopupOpens(editor, [&](QDialog &) {
                QCOMPARE(Control<TResourceComboBox>(editor, "endereco")->count(), optionCount);
            });
            if (adding)
                editor.btNovoClick();
            else
                editor.gridRegistrosDblClick();
            QVERIFY(*opened);
            // Exactly one call, naming the expected members.
            QCOMPARE(calls, QList<QStringList> {asked});
            QVERIFY(FServer->WaitForRequests(1, 5000));
            // The first request must carry the ids read through the parameter's path.
            QCOMPARE(QString::fromStdString(FServer->Requests().at(0).Target),
                     QStringLiteral("/transportadoras?size=50&page=0&ids=") + paramValue);
        }
    }

    // Rows handed over are taken as they are: the editor holds the caller's elements, no copies.
    void rowsHandedOverAreNotCopied()
    {
        TJson rows = Json(kThreeItems);
        // Address of the first element before the move.
        const TJson *first = &rows[0];
        // The moved-from array is not used after this call.
        FEditor->SetValues(std::move(rows));
        // The same address afterwards shows the editor keeps the very element handed over.
        QCOMPARE(&FEditor->Values()[0], first);
        QCOMPARE(Column(*FEditor, 1), (QStringList {"Caneta", "Lápis", "Borracha"}));
    }

    void cancelChangesNothing()
    {
        // Copy of the rows before both cancellations.
        const TJson before = FEditor->Values();
        // Cancels an edit of row 2 through the button's click.
        EditRow(2, [this](QDialog &form) {
            SetText(*FEditor, "descricao", QStringLiteral("Outra"));
            FEditor->btCancelar->click();
            QVERIFY(!form.isVisible());
        });
        // Then cancels a new row through the handler called directly.
        const auto opened = WhenPopupOpens(*FEditor, [this](QDialog &) {
            SetText(*FEditor, "descricao", QStringLiteral("Nova"));
            FEditor->btCancelarClick();
        });
        FEditor->btNovoClick();
        QVERIFY(*opened);
        // Neither the edited text nor the new row reaches the rows.
        QCOMPARE(FEditor->Values(), before);
        QCOMPARE(Column(*FEditor, 1), (QStringList{"Caneta", "Lápis", "Borracha"}));
    }

    void requiredEmptyFieldKeepsPopupOpen_data()
    {
        // The field left empty and the message expected for it.
        QTest::addColumn<QByteArray>("empty");
        QTest::addColumn<QString>("message");
        // The message names the label in lower case: "Descrição" becomes "descrição", "Rua"
        // becomes "rua", as for a field inside a group.
        QTest::newRow("top level") << QByteArray("descricao") << QStringLiteral("O campo \"descrição\" é obrigatório.");
        QTest::newRow("in a group") << QByteArray("rua") << QStringLiteral("O campo \"rua\" é obrigatório.");
    }

    void requiredEmptyFieldKeepsPopupOpen()
    {
        QFETCH(QByteArray, empty);
        QFETCH(QString, message);
        const auto opened = WhenPopupOpens(*FEditor, [&](QDialog &form) {
            // Both required fields are filled first, and then the field under test is emptied.
            SetText(*FEditor, "descricao", QStringLiteral("Clipe"));
            SetText(*FEditor, "rua", QStringLiteral("Rua E"));
            SetText(*FEditor, empty.constData(), QString());
            FEditor->btGravar->click();
            // The save is refused: the pop-up stays open with one information box titled "Gravar".
            QVERIFY(form.isVisible());
            QCOMPARE(FBoxes.size(), 1);
            QCOMPARE(FBoxes[0].Text, message);
            QCOMPARE(FBoxes[0].Title, QStringLiteral("Gravar"));
            QCOMPARE(FBoxes[0].Kind, TMessageKind::Information);
            // The entry is still there, and saves once completed.
            SetText(*FEditor, empty.constData(), QStringLiteral("preenchido"));
            // The same pop-up now saves and closes.
            FEditor->btGravar->click();
            QVERIFY(!form.isVisible());
        });
        FEditor->btNovoClick();
        QVERIFY(*opened);
        // One row was added, and no further box appeared.
        QCOMPARE(FEditor->Values().size(), 4u);
        QCOMPARE(FBoxes.size(), 1);
    }

    // Under pt_BR a row entered in the pop-up and a row the server sent show their decimals alike,
    // and a value the pop-up cannot read as it shows keeps the pop-up open, marked and named.
    void typedValuesUnderPtBR_data()
    {
        // The field typed in, the text typed, the new row's cell and the message expected for a
        // refused value.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cell");    // the new row's cell; null: refused with the message
        QTest::addColumn<QString>("message");
        QTest::newRow("decimal") << "preco" << "12,9" << "12,9" << QString();
        // The group separator is dropped, so "1.234,5" is stored and shown as 1234,5.
        QTest::newRow("decimal with groups") << "preco" << "1.234,5" << "1234,5" << QString();
        // A dot typed where the comma belongs is taken as the decimal separator.
        QTest::newRow("decimal, a dot for the comma") << "preco" << "12.9" << "12,9" << QString();
        // A whole-number field refuses a decimal and names the field.
        QTest::newRow("whole number with a decimal") << "quantidade" << "2,5" << QString()
            << "O campo \"quantidade\" não pode ser gravado como está. O campo aceita só números inteiros, por exemplo 1.234.";
        // A date with a one-digit year is refused as incomplete.
        QTest::newRow("date without its year's digits") << "prazo" << "15/03/1" << QString()
            << "O campo \"prazo\" não pode ser gravado como está. Data incompleta: escreva-a como dd/mm/aaaa.";
    }

    void typedValuesUnderPtBR()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, cell);
        QFETCH(QString, message);
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); // before the fields are made
        // The guard sets the C locale back on every way out, so later tests do not run under
        // pt_BR.
        const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
        // A second editor under the fixture's parent, shown with it; the parent's deletion deletes
        // it too.
        TfrmTabForm editor(FParent.get());
        editor.SetFields(ReadDescriptors(Json(R"([{"nome": "preco", "label": "Preco", "tipo": "double"},
                                  {"nome": "quantidade", "label": "Quantidade", "tipo": "long"},
                                  {"nome": "prazo", "label": "Prazo", "tipo": "localdate"}])")));
        // The server's row, with 12.9 as a JSON number.
        editor.SetValues(Json(R"([{"preco": 12.9, "quantidade": 1, "prazo": "2024-03-05"}])"));
        FParent->show();
        const auto opened = WhenPopupOpens(editor, [&](QDialog &form) {
            // Controls carry the field's name as object name.
            QWidget *control = editor.panelCadastro->findChild<QWidget *>(field);
            control->setFocus();
            // Keys are typed into the control, so its own parsing of pt_BR input applies.
            QTest::keyClicks(control, typed);
            editor.btGravar->click();
            // The pop-up stays open and the control is marked just when the value is refused.
            QCOMPARE(form.isVisible(), cell.isNull());
            QCOMPARE(TFieldMark::IsMarked(control), cell.isNull());
        });
        editor.btNovoClick();
        QVERIFY(*opened);
        QCOMPARE(Cell(editor, 0, 0), QStringLiteral("12,9")); // as the server sent it
        if (cell.isNull()) {
            QCOMPARE(FBoxes.size(), 1);
            QCOMPARE(FBoxes[0].Text, message);
            // A refused value adds no row; only the server's row remains.
            QCOMPARE(editor.Values().size(), 1u);
            return;
        }
        QVERIFY(FBoxes.isEmpty());
        // An accepted value adds a second row, shown in pt_BR like the first.
        QCOMPARE(editor.Values().size(), 2u);
        QCOMPARE(Cell(editor, 1, 0), cell);
    }

    // The pop-up is typed in from its first field: a blank typed at once is text (it used to press
    // "Cancelar" and lose the row), Tab walks the fields before "Gravar" and "Cancelar", and Enter
    // in a field means "Gravar", for a new row and for a row edited.
    void popupIsTypedInFromItsFirstField_data()
    {
        // Row -1 adds a new row; any other value edits that row.
        QTest::addColumn<int>("row"); // -1: a new row
        QTest::newRow("new row") << -1;
        QTest::newRow("row edited") << 1;
    }

    void popupIsTypedInFromItsFirstField()
    {
        QFETCH(int, row);
        const auto action = [this](QDialog &form) {
            auto *descricao = Control<QLineEdit>(*FEditor, "descricao");
            // The focus starts on the description, the first field shown, since the id's row is
            // detached.
            QCOMPARE(form.focusWidget(), descricao);
            descricao->clear();
            // A blank typed at once goes into the field; the saved description therefore starts
            // with a blank.
            QTest::keyClick(form.focusWidget(), Qt::Key_Space);
            QTest::keyClicks(form.focusWidget(), QStringLiteral("Regua"));
            // The pop-up is still open after the blank.
            QVERIFY(form.isVisible());
            QStringList walked;
            // Seven Tabs walk the four other controls, the two buttons, and wrap back to the
            // description.
            for (int i = 0; i < 7; ++i) {
                QTest::keyClick(form.focusWidget(), Qt::Key_Tab);
                walked << form.focusWidget()->objectName();
            }
            QCOMPARE(walked, (QStringList{"quantidade", "ativo", "rua", "numero", "Button2", "Button1", "descricao"}));
            SetText(*FEditor, "rua", QStringLiteral("Rua E"));
            // Return in the last field saves and closes the pop-up.
            QTest::keyClick(Control<QLineEdit>(*FEditor, "numero"), Qt::Key_Return);
            QVERIFY(!form.isVisible());
        };
        if (row < 0) {
            const auto opened = WhenPopupOpens(*FEditor, action);
            FEditor->btNovo->click();
            QVERIFY(*opened);
        } else {
            EditRow(row, action);
        }
        QVERIFY(FBoxes.isEmpty());
        // A new row makes four rows; an edit keeps three.
        QCOMPARE(FEditor->Values().size(), row < 0 ? 4u : 3u);
        const TJson &saved = FEditor->Values()[row < 0 ? 3 : size_t(row)];
        // The saved description keeps the leading blank typed earlier.
        QCOMPARE(saved["descricao"], TJson(" Regua"));
        QCOMPARE(saved["entrega"]["rua"], TJson("Rua E"));
    }

    // Enter in the pop-up means "Gravar" without leaving the field: a key typed into a lookup is
    // the row's, not the one it held before, for a new row and for a row edited.
    void popupSavesTheKeyTypedInALookup_data()
    {
        // Row -1 adds a new row; 0 edits the only row.
        QTest::addColumn<int>("row"); // -1: a new row
        QTest::newRow("new row") << -1;
        QTest::newRow("row edited") << 0;
    }

    void popupSavesTheKeyTypedInALookup()
    {
        QFETCH(int, row);
        // Names for the old key 5 and the typed key 25.
        FServer->Script("GET", "/marcas/5", {200, R"({"id": 5, "nome": "Cinco"})"});
        FServer->Script("GET", "/marcas/25", {200, R"({"id": 25, "nome": "Vinte e cinco"})"});
        // A new editor under the fixture's parent, deleted with it in cleanup.
        auto *editor = new TfrmTabForm(FParent.get());
        editor->SetFields(ReadDescriptors(Json(R"([{"nome": "marca", "label": "Marca", "tipo": "long", "resource": "marcas",
            "type": "REMOTE", "id": "id", "displayField": "nome", "count": 500}])")));
        editor->SetValues(Json(R"([{"marca": 5}])"));
        FParent->show();
        const auto opened = WhenPopupOpens(*editor, [editor](QDialog &form) {
            // The lookup's control is a search edit, and it holds the focus when the pop-up opens.
            auto *marca = Control<TLXSearchEdit>(*editor, "marca");
            QCOMPARE(form.focusWidget(), marca);
            // Selecting all first makes the typed "25" replace the old key instead of being added
            // to it.
            marca->selectAll();
            QTest::keyClicks(marca, QStringLiteral("25"));
            // Return saves straight from the lookup, without leaving the field first.
            QTest::keyClick(marca, Qt::Key_Return);
            QVERIFY(!form.isVisible());
        });
        if (row < 0) {
            editor->btNovoClick();
        } else {
            editor->gridRegistros->selectRow(row);
            editor->gridRegistrosDblClick();
        }
        QVERIFY(*opened);
        QCOMPARE(editor->Values().size(), row < 0 ? 2u : 1u);
        // The last row is the new one or, when editing, the only one; it must hold 25, not the old
        // 5.
        QCOMPARE(JsonValueText(editor->Values().back()["marca"]), QStringLiteral("25"));
        QVERIFY(FBoxes.isEmpty());
    }

    // A name the server could not give (an outage) is asked for again when the rows are loaded
    // anew (a record saved and reloaded), once per load, not at every repaint.
    void missingNamesAreAskedForOnTheNextLoad()
    {
        // The single record fails with 503, like an outage.
        FServer->Script("GET", "/produtos/38", {503, "fora do ar"});
        TfrmTabForm editor;
        editor.SetFields(ReadDescriptors(Json(R"([{"nome": "produto", "label": "Produto", "tipo": "long", "resource": "produtos",
            "type": "REMOTE", "id": "id", "displayField": "nome", "count": 500}])")));
        const TJson rows = Json(R"([{"produto": 38}])");
        editor.SetValues(rows);
        // Counts the requests made for product 38 so far.
        const auto asked = [this] {
            std::size_t count = 0;
            for (const TRecordedRequest &request : FServer->Requests())
                count += request.Target == "/produtos/38";
            return count;
        };
        // The first load asks once.
        QTRY_COMPARE(asked(), 1u);
        QVERIFY(QTest::qWaitFor([] { return TRequestPool::Pool().activeThreadCount() == 0; }, 5000));
        // Each read of the cell goes through the model's data, as a repaint does; none of them may
        // ask again.
        for (int repaint = 0; repaint < 3; ++repaint)
            QCOMPARE(Cell(editor, 0, 0), QStringLiteral("38"));
        QTest::qWait(20);
        // After a short wait, still one request.
        QCOMPARE(asked(), 1u);

        // The server now answers with the name.
        FServer->Script("GET", "/produtos/38", {200, R"({"id": 38, "nome": "Café"})"});
        // Loading the same rows anew asks again, once.
        editor.SetValues(rows);
        QTRY_COMPARE(Cell(editor, 0, 0), QStringLiteral("Café"));
        // The second load's request is the only other one.
        QCOMPARE(asked(), 2u);
    }

    void listButtonsSayWhatTheyDo()
    {
        // The add and delete buttons carry these tooltips.
        QCOMPARE(FEditor->btNovo->toolTip(), QStringLiteral("Incluir"));
        QCOMPARE(FEditor->btExcluir->toolTip(), QStringLiteral("Excluir"));
    }

    void deleteAsksAndRemovesTheSelectedRow()
    {
        // Row 1, "Lápis", is the one to delete.
        FEditor->gridRegistros->selectRow(1);
        // The first answer is No: the question appears and nothing is removed.
        FBoxes.QuestionAnswer = TMessageResult::No;
        FEditor->btExcluir->click();
        QCOMPARE(FBoxes.size(), 1);
        QCOMPARE(FBoxes[0].Text, QStringLiteral("Deseja excluir o registro?"));
        QCOMPARE(FBoxes[0].Kind, TMessageKind::Question);
        QCOMPARE(FEditor->Values().size(), 3u);

        // Yes this time removes the row.
        FBoxes.QuestionAnswer = TMessageResult::Yes;
        FEditor->btExcluir->click();
        QCOMPARE(FEditor->Values().size(), 2u);
        QCOMPARE(Column(*FEditor, 1), (QStringList{"Caneta", "Borracha"}));
        // The cursor rests on "Borracha", which moved into the deleted row's place, RecNo 2.
        QCOMPARE(FEditor->cdsRegistros->RecNo(), 2);
    }

    // The grid's keys, with the focus on it: Insert adds a row (the pop-up opens empty), Enter
    // edits the current row, Delete asks (answered "Não", then "Sim") and removes it.
    void gridKeys_data()
    {
        // The key pressed, the ID the pop-up must show, the description it must show and the
        // descriptions left after confirming.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("editedRow");      // the pop-up's ID, -2: no pop-up
        QTest::addColumn<QString>("descricao");  // what the pop-up shows
        QTest::addColumn<QStringList>("removed"); // the descriptions left after "Sim"
        // Insert opens an empty pop-up for a new row, ID -1.
        QTest::newRow("Insert") << int(Qt::Key_Insert) << -1 << "" << QStringList();
        QTest::newRow("Enter") << int(Qt::Key_Return) << 1 << "Lápis" << QStringList();
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 1 << "Lápis" << QStringList();
        // Delete opens no pop-up, marked by -2.
        QTest::newRow("Delete") << int(Qt::Key_Delete) << -2 << "" << QStringList{"Caneta", "Borracha"};
    }

    void gridKeys()
    {
        QFETCH(int, key);
        QFETCH(int, editedRow);
        QFETCH(QString, descricao);
        QFETCH(QStringList, removed);
        // The window must be active for the key events and the grid's focus to take effect.
        FParent->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(FParent.get()));
        QTableView *grid = FEditor->gridRegistros;
        grid->selectRow(1);
        grid->setFocus();
        // Focus may arrive late, so it is polled.
        QTRY_VERIFY(grid->hasFocus());
        // Stays -2 when no pop-up opens.
        int shownId = -2;
        QString shown;
        const auto opened = WhenPopupOpens(*FEditor, [&](QDialog &) {
            shownId = FEditor->ID();
            shown = Control<QLineEdit>(*FEditor, "descricao")->text();
        });
        // Answered No first, so a Delete only asks.
        FBoxes.QuestionAnswer = TMessageResult::No;
        QTest::keyClick(grid, Qt::Key(key));
        // Every key but Delete opens the pop-up.
        QCOMPARE(*opened, editedRow != -2);
        QCOMPARE(shownId, editedRow);
        QCOMPARE(shown, descricao);
        // Non-delete keys show no box and change no row.
        if (removed.isEmpty()) {
            QVERIFY(FBoxes.isEmpty());
            QCOMPARE(FEditor->Values().size(), 3u);
            return;
        }
        // Delete asked once and, answered No, removed nothing.
        QCOMPARE(FBoxes.size(), 1);
        QCOMPARE(FBoxes[0].Text, QStringLiteral("Deseja excluir o registro?"));
        QCOMPARE(FEditor->Values().size(), 3u);
        FBoxes.QuestionAnswer = TMessageResult::Yes;
        // The same key again, now answered Yes, removes the current row.
        QTest::keyClick(grid, Qt::Key(key));
        QCOMPARE(Column(*FEditor, 1), removed);
    }

    void emptyGridIgnoresDeleteAndDoubleClick()
    {
        // An empty array leaves the grid with no rows.
        FEditor->SetValues(TJson::array());
        QCOMPARE(FEditor->dsRegistros->rowCount(), 0);
        // Deleting with no rows asks nothing; FBoxes stays empty.
        FEditor->btExcluirClick();
        const auto opened = WhenPopupOpens(*FEditor, [](QDialog &) {});
        // A double-click on empty space opens no pop-up when there are no rows.
        QTest::mouseDClick(FEditor->gridRegistros->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!*opened);
        QVERIFY(FBoxes.isEmpty());
        // No row is current, so ID() is -1.
        QCOMPARE(FEditor->ID(), -1);
    }

    void closingTheScreenWithThePopupOpen()
    {
        // A guarded pointer becomes null when the editor is deleted.
        const QPointer<TfrmTabForm> editor(FEditor);
        // Deleting the parent while the pop-up is modal deletes the editor mid-dialog.
        const auto opened = WhenPopupOpens(*FEditor, [this](QDialog &) { FParent.reset(); });
        FEditor->btNovo->click();
        QVERIFY(*opened);
        // The editor is gone once the call that opened the pop-up returns.
        QVERIFY(!editor);
        // Cleared so cleanup does not touch the deleted editor.
        FEditor = nullptr;
    }

    void valuesThatAreNoArrayEmptyTheGrid()
    {
        // A null value is not an array: SetValues throws and leaves the grid empty, with Values()
        // an empty array.
        QVERIFY_THROWS_EXCEPTION(std::exception, FEditor->SetValues(TJson()));
        QCOMPARE(FEditor->dsRegistros->rowCount(), 0);
        QCOMPARE(FEditor->Values(), TJson::array());
        // Rows added afterwards form an array again.
        WhenPopupOpens(*FEditor, [this](QDialog &) {
            // Both required fields are filled so the save succeeds.
            SetText(*FEditor, "descricao", QStringLiteral("Clipe"));
            SetText(*FEditor, "rua", QStringLiteral("Rua E"));
            FEditor->btGravarClick();
        });
        FEditor->btNovoClick();
        // The new row makes a one-element array.
        QCOMPARE(FEditor->Values().size(), 1u);
    }

    void badDescriptorStopsTheBuild()
    {
        TfrmTabForm editor;
        // Two groups of one name cannot both be saved: the form stops at the second.
        editor.SetFields(ReadDescriptors(Json(R"([{"nome": "g", "label": "G", "tipo": "object", "fields": []},
                                                  {"nome": "g", "label": "G", "tipo": "object", "fields": []}])")));
        // The build stopped at the repeated group name, so the dataset was never opened.
        QVERIFY(!editor.cdsRegistros->Active());
        // Rows written meanwhile are kept for a later build.
        editor.SetValues(Json(R"([{"a": "x"}])"));
        // A valid build shows the row given before it, under its one column.
        editor.SetFields(ReadDescriptors(Json(R"([{"nome": "a", "label": "A", "tipo": "string"}])")));
        QCOMPARE(Column(editor, 0), QStringList{"x"});
    }

    void popupHeightFitsItsRows()
    {
        // Opens a new-row pop-up over fieldCount text fields and measures the dialog's height, the
        // scroll viewport's height and the height its field rows need.
        const auto measure = [](int fieldCount) {
            TfrmTabForm editor;
            TJson fields = TJson::array();
            for (int i = 0; i < fieldCount; ++i)
                fields.push_back({{"nome", "f" + std::to_string(i)}, {"label", "F"}, {"tipo", "string"}});
            editor.SetFields(ReadDescriptors(fields));
            int rows = -1;
            int shown = -1;
            int height = -1;
            WhenPopupOpens(editor, [&](QDialog &form) {
                QTRY_VERIFY(form.isVisible());
                height = form.height();
                // Viewport height less 10, compared below with the rows' total height.
                shown = editor.scrollFields->viewport()->height() - 10;
                rows = 0;
                // Each direct row panel counts with the form's vertical spacing added.
                for (QWidget *row : editor.panelCadastro->findChildren<TLXColumnPanel *>(Qt::FindDirectChildrenOnly))
                    rows += row->height() + editor.panelCadastro->VerticalSpace();
                // The width is fixed whatever the number of fields.
                QCOMPARE(form.width(), 457);
            });
            editor.btNovoClick();
            return std::make_tuple(rows, shown, height);
        };
        const auto [rows2, shown2, height2] = measure(2);
        const auto [rows5, shown5, height5] = measure(5);
        // With two and with five fields, the viewport shows the rows exactly, without scrolling.
        QCOMPARE(shown2, rows2);
        QCOMPARE(shown5, rows5);
        QVERIFY(rows5 > rows2);
        // The dialog grows by exactly the extra height of the three added rows.
        QCOMPARE(height5 - height2, rows5 - rows2);
    }

    void plugsIntoTheRecordScreen()
    {
        // A record with two lists: addresses, and deliveries whose combos read those addresses,
        // locally and as a request parameter.
        FServer->Script("GET", "/pedidos/campos", ScriptedAnswer(200, R"([
          {"nome": "id", "label": "Código", "tipo": "long", "idField": true},
          {"nome": "cliente", "label": "Cliente", "tipo": "string"},
          {"nome": "enderecos", "label": "Endereços", "tipo": "list", "fields": [
            {"nome": "id", "label": "Código", "tipo": "long"},
            {"nome": "rua", "label": "Rua", "tipo": "string"}
          ]},
          {"nome": "entregas", "label": "Entregas", "tipo": "list", "fields": [
            {"nome": "endereco", "label": "Endereço", "tipo": "long", "resource": "enderecos",
             "type": "LOCAL", "id": "id", "displayField": "rua"},
            {"nome": "transportadora", "label": "Transportadora", "tipo": "long", "resource": "transportadoras",
             "type": "REMOTE", "count": 2, "id": "id", "displayField": "nome",
             "params": [{"nome": "enderecos", "tipo": "string", "origem": {"source": "enderecos", "field": "id"}},
                        {"nome": "vazio", "tipo": "string"}]},
            {"nome": "obs", "label": "Observação", "tipo": "string"}
          ]}
        ])"));
        // Record 7 with three addresses and one delivery choosing address 2 and carrier 9.
        FServer->Script("GET", "/pedidos/7", ScriptedAnswer(200, R"({"id": 7, "cliente": "Ana",
          "enderecos": [{"id": 1, "rua": "Rua A"}, {"id": 2, "rua": "Rua B"}, {"id": 3, "rua": "Rua C"}],
          "entregas": [{"endereco": "2", "transportadora": "9", "obs": "manhã"}]})"));
        // The carrier options; id 9 is "Rápida".
        FServer->Script("GET", "/transportadoras",
            ScriptedAnswer(200, R"([{"id": 8, "nome": "Lenta"}, {"id": 9, "nome": "Rápida"}])"));
        TfrmCadastroPadrao screen;
        screen.resize(800, 500);
        screen.show();
        QSignalSpy built(&screen, &TfrmCadastroPadrao::fieldsLoaded);
        screen.SetPath(QStringLiteral("pedidos"));
        QVERIFY(built.wait(5000));
        // Counts the answers the screen handles, so each load and save can be waited for.
        QSignalSpy answers(&screen, &TfrmCadastroPadrao::answerHandled);
        screen.Load(7);
        QVERIFY(answers.wait(5000));

        auto *enderecos = screen.findChild<TfrmTabForm *>(QStringLiteral("enderecos"));
        auto *entregas = screen.findChild<TfrmTabForm *>(QStringLiteral("entregas"));
        QVERIFY(enderecos && entregas);
        // The editor's field name is the list's name.
        QCOMPARE(enderecos->FieldName(), QStringLiteral("enderecos"));
        // The editors ask the screen for members of its record: as the record holds them, no more.
        const TJson record = screen.getRecord();
        // Asked for all of the record's members, the editor gets the record itself.
        QCOMPARE(enderecos->ParentRecord(MemberNames(record)), record);
        // Asked for one member, it gets just that member.
        QCOMPARE(entregas->ParentRecord({QStringLiteral("enderecos")}), (TJson {{"enderecos", record.at("enderecos")}}));
        // The screen's field map holds the editor, so the rows take part in the screen's record.
        QVERIFY(screen.FieldMap().contains(enderecos));
        QCOMPARE(Titles(*enderecos), (QStringList{"Código", "Rua"}));
        QCOMPARE(Column(*enderecos, 1), (QStringList{"Rua A", "Rua B", "Rua C"}));
        // Editing mode, so rows can be added and changed.
        screen.btAlterar->click();

        // Editing the delivery: the options come from the screen's addresses and, for the
        // carrier, from a request with the addresses' ids; the row's own choices stay selected
        // and are saved unchanged.
        FServer->ClearRequests();
        // Row 0 is the delivery to edit.
        entregas->gridRegistros->selectRow(0);
        WhenPopupOpens(*entregas, [entregas](QDialog &) {
            auto *combo = Control<TResourceComboBox>(*entregas, "endereco");
            // One option per address of the screen's record.
            QCOMPARE(combo->count(), 3);
            // The row's address 2 is shown by its street.
            QCOMPARE(combo->currentText(), QStringLiteral("Rua B"));
            auto *carrier = Control<TResourceComboBox>(*entregas, "transportadora");
            QSignalSpy arrived(carrier, &TResourceComboBox::OptionsArrived);
            QVERIFY(carrier->OptionsLoaded() || arrived.wait(5000));
            // The carrier's options may arrive after the pop-up opens, so the check waits for them
            // when needed.
            QCOMPARE(carrier->currentText(), QStringLiteral("Rápida"));
            // Saves a picture of the pop-up as it is.
            SaveToGallery(*entregas->panelEdit->Form(), QStringLiteral("TfrmTabForm_popup"));
            SetText(*entregas, "obs", QStringLiteral("tarde"));
            entregas->btGravarClick();
        });
        entregas->gridRegistrosDblClick();
        // (The grid may have asked for the carrier's name, "/transportadoras/9", meanwhile.)
        std::string optionsAsked;
        // Finds the first options request, skipping any request for the single record.
        for (const TRecordedRequest &request : FServer->Requests())
            if (optionsAsked.empty() && request.Target.rfind("/transportadoras?", 0) == 0)
                optionsAsked = request.Target;
        // The parameter joins the address ids 1, 2 and 3 with encoded commas, and the parameter
        // with no source goes out empty.
        QCOMPARE(optionsAsked, "/transportadoras?size=50&page=0&enderecos=1%2C2%2C3&vazio="s);
        // Adding one: pick the first address.
        WhenPopupOpens(*entregas, [entregas](QDialog &) {
            // A new row starts with no address chosen, index -1.
            auto *combo = Control<TResourceComboBox>(*entregas, "endereco");
            QCOMPARE(combo->currentIndex(), -1);
            // Index 0 is the first address, id 1.
            combo->setCurrentIndex(0);
            SetText(*entregas, "obs", QStringLiteral("noite"));
            entregas->btGravarClick();
        });
        entregas->btNovoClick();
        QVERIFY(FBoxes.isEmpty());
        // Shows the deliveries' tab before the picture is saved.
        screen.Tabs->setCurrentIndex(screen.Tabs->indexOf(entregas->parentWidget()));
        SaveToGallery(screen, QStringLiteral("TfrmTabForm_grid"));

        // The save of an existing record is a PUT to its path.
        FServer->Script("PUT", "/pedidos/7", ScriptedAnswer(200, R"({"id": 7})"));
        FServer->ClearRequests();
        screen.btGravar->click();
        QVERIFY(FServer->WaitForRequests(1, 5000));
        // The request body is the record as the screen built it.
        const TJson body = TJson::parse(FServer->Requests().at(0).Body);
        // The edited row keeps its keys with the new "tarde"; the added row holds address 1 and an
        // empty carrier.
        QCOMPARE(body.at("entregas"), Json(R"([{"endereco": "2", "transportadora": "9", "obs": "tarde"},
                                                 {"endereco": "1", "transportadora": "", "obs": "noite"}])"));
        // The three addresses are sent with the record.
        QCOMPARE(body.at("enderecos").size(), 3u);
        // Waits for the save's answer to be handled before the screen is destroyed.
        QVERIFY(answers.wait(5000));
    }
};

// Creates the application object and runs the slots in declaration order, each test between init
// and cleanup.
QTEST_MAIN(tst_TfrmTabForm)
#include "tst_TfrmTabForm.moc"
