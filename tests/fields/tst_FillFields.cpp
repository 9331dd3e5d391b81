/*
 * Tests how TFieldEngine::FillFields turns one parsed field descriptor into a row of a
 * TLXColumnPanel container, holding a caption and a control chosen from "tipo" and the resource
 * settings. Each test reads the control FillFields returns and the container's direct child
 * panels, which are its rows. initTestCase points the system config at a test server that answers
 * "[]" to anything unscripted. init gives every test a fresh 800x600 container and empties the
 * request and message-box records. cleanup destroys the container and fails the test if any
 * message box was recorded.
 */
#include "gui/TIcons.h"
#include "fields/TFieldBinding.h"
#include "fields/TFieldEngine.h"
#include "fields/TResourceComboBox.h"
#include "gui/TMessageBox.h"
#include "tests/support/TTestServer.h"
#include "widgets/TLXColumnConfig.h"
#include "widgets/TLXColumnPanel.h"
#include "widgets/TLXSearchEdit.h"
#include "widgets/TLXSearchEditConfig.h"
#include "tests/support/SaveToGallery.h"
#include "tests/support/TMessageBoxRecorder.h"
#include "tests/support/ReadDescriptors.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace {

// Dereferences ParseJson's optional without a check, so every JSON text given here has to parse.
TJson Json(const char *text) { return *ParseJson(std::string_view(text)); }

// A row's caption is its first direct QLabel child; nullptr when it has none, and callers
// dereference the result, so every row is expected to carry a caption.
QLabel *CaptionOf(QWidget *row)
{
    const QList<QLabel *> labels = row->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    return labels.isEmpty() ? nullptr : labels.first();
}

// Item texts in the combo's own order, so sorting and loaded options can be compared as one list.
QStringList OptionTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

} // namespace

// QTest runs each private slot as a test, calling init before and cleanup after each one; the
// _data slots feed the rows of the slot of the same name.
class tst_FillFields final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void controlPerDescriptor_data();
    void controlPerDescriptor();
    void rowIsFullWidthCell();
    void enumOptionsSortedNoneSelected();
    void resourceComboSettings_data();
    void resourceComboSettings();
    void remoteComboLoadsAtOnceUnlessParams();
    void subObjectMakesTwoRows();
    void lookupEditSettings();
    void idFieldRowIsKeptOutButControlReturned();
    void controlKeepsItsDescriptor_data();
    void controlKeepsItsDescriptor();
    void galleryOfEveryKind();

private:
    // Lives for the whole run, so requests still in flight from an earlier test can reach it
    // during a later one.
    std::unique_ptr<TTestServer> FServer;
    // Recreated by init for every test; each row and control FillFields makes is a descendant of
    // it.
    std::unique_ptr<TLXColumnPanel> FContainer;
    // Collects the message boxes shown during a test; cleanup requires it to be empty.
    TMessageBoxRecorder FBoxes;
};

void tst_FillFields::initTestCase()
{
    FServer = std::make_unique<TTestServer>();
    // Remote combo boxes send their requests to whatever the system config names, so they reach
    // this server.
    FServer->InstallAsSystemConfig();
    // Any request no test scripted gets 200 with an empty array, so loads started by FillFields
    // finish quietly.
    FServer->ScriptDefault({200, "[]"});
}

void tst_FillFields::init()
{
    FContainer = std::make_unique<TLXColumnPanel>();
    // A fixed size gives the layout checks a known width to compare against.
    FContainer->resize(800, 600);
    // Each test counts only the requests sent after this point.
    FServer->ClearRequests();
    FBoxes.clear();
}

void tst_FillFields::cleanup()
{
    // Destroying the container first removes every row and control of the test before the
    // message-box check runs.
    FContainer.reset();
    QVERIFY(FBoxes.isEmpty());
}

void tst_FillFields::controlPerDescriptor_data()
{
    QTest::addColumn<QByteArray>("descriptor");
    // An empty class name marks a descriptor that yields a row but no control.
    QTest::addColumn<QString>("className"); // empty: no control
    QTest::addColumn<int>("maxLength");     // edit boxes only

    // The default limit of a fresh QLineEdit, so rows that set no size compare against Qt's own
    // value rather than a fixed number.
    const int none = QLineEdit().maxLength();
    QTest::newRow("long") << QByteArray(R"({"nome":"codigo","label":"Código","tipo":"long"})") << "QLineEdit" << none;
    QTest::newRow("int") << QByteArray(R"({"nome":"codigo","label":"Código","tipo":"int"})") << "QLineEdit" << none;
    QTest::newRow("float") << QByteArray(R"({"nome":"codigo","label":"Código","tipo":"float"})") << "QLineEdit" << none;
    // The case of "tipo" makes no difference: "INT" behaves as "int".
    QTest::newRow("INT in capitals") << QByteArray(R"({"nome":"codigo","label":"Código","tipo":"INT"})") << "QLineEdit" << none;
    QTest::newRow("long tamanho 5") << QByteArray(R"({"nome":"codigo","label":"Código","tipo":"long","tamanho":{"max":5}})") << "QLineEdit" << 5;
    QTest::newRow("float tamanho 8") << QByteArray(R"({"nome":"codigo","label":"Código","tipo":"float","tamanho":{"max":8}})") << "QLineEdit" << 8;
    QTest::newRow("string tamanho 60") << QByteArray(R"({"nome":"codigo","label":"Código","tipo":"string","tamanho":{"max":60}})") << "QLineEdit" << 60;
    // A "max" of 0 sets no limit, leaving the default, instead of a zero-length edit.
    QTest::newRow("string tamanho 0") << QByteArray(R"({"nome":"codigo","label":"Código","tipo":"string","tamanho":{"max":0}})") << "QLineEdit" << none;
    QTest::newRow("string without tamanho") << QByteArray(R"({"nome":"codigo","label":"Código","tipo":"String"})") << "QLineEdit" << none;
    QTest::newRow("double tamanho 12") << QByteArray(R"({"nome":"codigo","label":"Código","tipo":"double","tamanho":{"max":12}})") << "QLineEdit" << 12;
    // Check boxes and the types below have no length limit, so their third column is unused and
    // set to 0.
    QTest::newRow("boolean") << QByteArray(R"({"nome":"codigo","label":"Código","tipo":"boolean"})") << "QCheckBox" << 0;
    QTest::newRow("BOOLEAN") << QByteArray(R"({"nome":"codigo","label":"Código","tipo":"BOOLEAN"})") << "QCheckBox" << 0;
    QTest::newRow("localdate") << QByteArray(R"({"nome":"codigo","label":"Código","tipo":"LocalDate"})") << "TLXDateEdit" << 0;
    QTest::newRow("enum") << QByteArray(R"({"nome":"codigo","label":"Código","tipo":"ENUM","values":[]})") << "TResourceComboBox" << 0;
    // A "resource" turns a numeric field into a combo box whether or not the options are local.
    QTest::newRow("local resource") << QByteArray(R"({"nome":"codigo","label":"Código","tipo":"long","resource":"root.itens","type":"LOCAL","id":"id","displayField":"nome"})") << "TResourceComboBox" << 0;
    // Only the capitalised "REMOTE" is read as remote; in small letters the field falls back to a
    // local combo box.
    QTest::newRow("type remote in small letters is local") << QByteArray(R"({"nome":"codigo","label":"Código","tipo":"long","resource":"root.itens","type":"remote","id":"id","displayField":"nome"})") << "TResourceComboBox" << 0;
    // With at most 50 records the remote options fit in a combo box; "count" 51 in the next row
    // switches to a search edit.
    QTest::newRow("remote count 50") << QByteArray(R"({"nome":"codigo","label":"Código","tipo":"long","resource":"cidades","type":"REMOTE","id":"id","displayField":"nome","count":50})") << "TResourceComboBox" << 0;
    QTest::newRow("remote count 51") << QByteArray(R"({"nome":"codigo","label":"Código","tipo":"long","resource":"cidades","type":"REMOTE","id":"id","displayField":"nome","count":51})") << "TLXSearchEdit" << 0;
    // A "params" member keeps the combo box even above 50 records.
    QTest::newRow("remote count 51 with params") << QByteArray(R"({"nome":"codigo","label":"Código","tipo":"long","resource":"cidades","type":"REMOTE","id":"id","displayField":"nome","count":51,"params":[]})") << "TResourceComboBox" << 0;
    // Lists, objects and unknown types still get their captioned row, but FillFields returns no
    // control for them.
    QTest::newRow("list") << QByteArray(R"({"nome":"codigo","label":"Código","tipo":"list","fields":[]})") << QString() << 0;
    QTest::newRow("object") << QByteArray(R"({"nome":"codigo","label":"Código","tipo":"object","fields":[]})") << QString() << 0;
    QTest::newRow("unknown tipo") << QByteArray(R"({"nome":"codigo","label":"Código","tipo":"blob"})") << QString() << 0;
}

// Every descriptor gives one row labelled "label:"; the control, if any, is named "nome" and sits in it.
void tst_FillFields::controlPerDescriptor()
{
    QFETCH(QByteArray, descriptor);
    QFETCH(QString, className);
    QFETCH(int, maxLength);

    QWidget *control = TFieldEngine::FillFields(FContainer.get(), ReadDescriptor(Json(descriptor.constData())));

    const QList<TLXColumnPanel *> rows = FContainer->findChildren<TLXColumnPanel *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(rows.size(), 1);
    // The caption is the descriptor's label followed by a colon.
    QCOMPARE(CaptionOf(rows.first())->text(), QStringLiteral("Código:"));
    if (className.isEmpty()) {
        QVERIFY(!control);
        // findChildren searches the whole row, so a count of 1 proves the caption is the only
        // widget in it.
        QCOMPARE(rows.first()->findChildren<QWidget *>().size(), 1); // the label alone
        return;
    }
    QVERIFY(control);
    // The exact class name tells a TLXDateEdit or TResourceComboBox from its Qt base class, which
    // qobject_cast alone would not.
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), className);
    QCOMPARE(control->objectName(), QStringLiteral("codigo"));
    QCOMPARE(control->parentWidget(), rows.first());
    // qobject_cast also accepts subclasses of QLineEdit, so the class name check keeps the length
    // comparison to rows that expect a plain edit box.
    if (auto *edit = qobject_cast<QLineEdit *>(control); edit && className == QLatin1String("QLineEdit")) {
        QCOMPARE(edit->maxLength(), maxLength);
        QVERIFY(edit->text().isEmpty());
    }
    if (auto *check = qobject_cast<QCheckBox *>(control)) {
        QVERIFY(!check->isChecked());
        QVERIFY(check->text().isEmpty());
    }
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // Combo boxes start with nothing chosen and cannot be typed into.
        QCOMPARE(combo->currentIndex(), -1);
        QVERIFY(!combo->isEditable());
    }
    if (auto *date = qobject_cast<QDateEdit *>(control)) {
        QVERIFY(date->calendarPopup());
        // The empty date is held as 1899-12-30 and shown as blank text.
        QCOMPARE(date->date(), QDate(1899, 12, 30));
        QCOMPARE(date->text().trimmed(), QString()); // the empty date shows blank
    }
}

// A row is a full-width auto-height cell; after a layout pass its label and control share the width.
void tst_FillFields::rowIsFullWidthCell()
{
    QWidget *first = TFieldEngine::FillFields(FContainer.get(), ReadDescriptor(Json(R"({"nome":"a","label":"Nome","tipo":"string"})")));
    QWidget *second = TFieldEngine::FillFields(FContainer.get(), ReadDescriptor(Json(R"({"nome":"b","label":"Data de nascimento","tipo":"localdate"})")));
    // The row is the control's direct parent, which controlPerDescriptor also checks.
    auto *row = qobject_cast<TLXColumnPanel *>(first->parentWidget());
    QVERIFY(row);
    QVERIFY(row->AutoHeight());
    // The row spans all 24 columns at every breakpoint, so it fills the container's width at any
    // size.
    for (const int span : {row->Config()->Small(), row->Config()->Medium(), row->Config()->Large(), row->Config()->ExtraLarge()})
        QCOMPARE(span, 24);

    // Loaded comes before show, as on a screen once all its fields are made; geometry settles over
    // later event-loop passes, hence the QTRY checks.
    FContainer->Loaded();
    FContainer->show();
    QVERIFY(QTest::qWaitForWindowExposed(FContainer.get()));
    QTRY_VERIFY(row->width() >= FContainer->width() - 1); // 24 spans of width / 24, truncated
    // Rows stack downwards in the order FillFields made them.
    QVERIFY(second->parentWidget()->y() > row->y());
    // Labels get one common width, so both controls start at the same x.
    QTRY_VERIFY(first->x() > 0);
    QTRY_COMPARE(first->x(), second->x());
    // Each control runs to the row's right edge, so it takes whatever width the common label
    // column leaves.
    QTRY_COMPARE(first->x() + first->width(), row->width());
}

void tst_FillFields::enumOptionsSortedNoneSelected()
{
    // "M" is listed before "F" so that the sorted order below differs from the descriptor's.
    auto *combo = qobject_cast<TResourceComboBox *>(TFieldEngine::FillFields(FContainer.get(), ReadDescriptor(Json(R"({"nome":"sexo","label":"Sexo","tipo":"enum","values":[{"id":"M","descricao":"Masculino"},{"id":"F","descricao":"Feminino"}]})"))));
    QVERIFY(combo);
    // Options are sorted by description: Feminino comes before Masculino.
    QCOMPARE(OptionTexts(combo), QStringList({"Feminino", "Masculino"}));
    QCOMPARE(combo->currentIndex(), -1);
    // Each option's key follows its text through the sort: index 0 holds "F".
    QCOMPARE(combo->ValueAt(0)->KeyValue(), QStringLiteral("F"));
    QCOMPARE(combo->ValueAt(1)->KeyValue(), QStringLiteral("M"));
    // Enum options come from the descriptor itself, so no resource type is set.
    QCOMPARE(combo->ResourceType(), rtNone);
}

void tst_FillFields::resourceComboSettings_data()
{
    QTest::addColumn<QByteArray>("descriptor");
    QTest::addColumn<int>("resourceType");
    QTest::addColumn<QString>("resource");
    QTest::addColumn<int>("params");

    // The resource type is stored as an int so the column can be compared without a metatype for
    // the enum.
    QTest::newRow("local") << QByteArray(R"({"nome":"c","label":"C","tipo":"long","resource":"root.itens","type":"LOCAL","id":"codigo","displayField":"descricao"})")
                           << int(rtLocal) << "root.itens" << 0;
    QTest::newRow("remote") << QByteArray(R"({"nome":"c","label":"C","tipo":"long","resource":"cidades","type":"REMOTE","id":"codigo","displayField":"descricao","count":3})")
                            << int(rtRemote) << "cidades" << 0;
    // "method" is appended to the resource with no separator added: "cidades" + "/ativas" gives
    // "cidades/ativas".
    QTest::newRow("method appended as it is") << QByteArray(R"({"nome":"c","label":"C","tipo":"long","resource":"cidades","type":"REMOTE","id":"codigo","displayField":"descricao","count":3,"method":"/ativas"})")
                                              << int(rtRemote) << "cidades/ativas" << 0;
    // The first parameter takes its value from the "sigla" field of "root.estados"; the second has
    // no "origem", so its source stays empty.
    QTest::newRow("params") << QByteArray(R"({"nome":"c","label":"C","tipo":"long","resource":"cidades","type":"REMOTE","id":"codigo","displayField":"descricao","count":3,
                                              "params":[{"nome":"uf","tipo":"string","origem":{"source":"root.estados","field":"sigla"}},{"nome":"ativo","tipo":"boolean"}]})")
                            << int(rtRemote) << "cidades" << 2;
}

void tst_FillFields::resourceComboSettings()
{
    QFETCH(QByteArray, descriptor);
    QFETCH(int, resourceType);
    QFETCH(QString, resource);
    QFETCH(int, params);

    auto *combo = qobject_cast<TResourceComboBox *>(TFieldEngine::FillFields(FContainer.get(), ReadDescriptor(Json(descriptor.constData()))));
    QVERIFY(combo);
    QCOMPARE(int(combo->ResourceType()), resourceType);
    QCOMPARE(combo->Resource(), resource);
    // "id" and "displayField" become the combo's key and display fields.
    QCOMPARE(combo->KeyField(), QStringLiteral("codigo"));
    QCOMPARE(combo->DisplayField(), QStringLiteral("descricao"));
    QCOMPARE(int(combo->Params().size()), params);
    // The parameter details are checked only for the row with two parameters.
    if (params == 2) {
        const TResourceParam &uf = combo->Params()[0];
        QCOMPARE(uf.Name, QStringLiteral("uf"));
        QCOMPARE(uf.ParamType, QStringLiteral("string"));
        QCOMPARE(uf.Source.Source, QStringLiteral("root.estados"));
        QCOMPARE(uf.Source.Field, QStringLiteral("sigla"));
        QCOMPARE(combo->Params()[1].Name, QStringLiteral("ativo"));
        QVERIFY(combo->Params()[1].Source.Source.isEmpty());
    }
}

// Without "params" the options are requested during FillFields and arrive later; with "params" nothing is sent.
void tst_FillFields::remoteComboLoadsAtOnceUnlessParams()
{
    // The request path is resource, method and a first-page query of size 50: "bairros" +
    // "/ativos" + "?size=50&page=0".
    FServer->Script("GET", "/bairros/ativos?size=50&page=0", {200, R"([{"id":2,"nome":"Olinda"},{"id":1,"nome":"Recife"}])"});
    // Has "params", so its options wait for parameter values and nothing is sent for "ufs".
    auto *withParams = qobject_cast<TResourceComboBox *>(TFieldEngine::FillFields(FContainer.get(), ReadDescriptor(Json(R"({"nome":"p","label":"P","tipo":"long","resource":"ufs","type":"REMOTE","id":"id","displayField":"nome","count":3,"params":[{"nome":"x","tipo":"string"}]})"))));
    auto *loaded = qobject_cast<TResourceComboBox *>(TFieldEngine::FillFields(FContainer.get(), ReadDescriptor(Json(R"({"nome":"c","label":"C","tipo":"long","resource":"bairros","method":"/ativos","type":"REMOTE","id":"id","displayField":"nome","count":3})"))));
    QVERIFY(withParams && loaded);

    // The spy is made after FillFields; the answer can only be handled in a later event-loop pass,
    // so its signal cannot be missed.
    QSignalSpy arrived(loaded, &TResourceComboBox::OptionsArrived);
    QVERIFY(arrived.wait(10000));
    // Options keep the server's order here: Olinda before Recife, as sent.
    QCOMPARE(OptionTexts(loaded), QStringList({"Olinda", "Recife"}));
    QCOMPARE(loaded->currentIndex(), -1);
    // A short wait gives any extra request time to reach the server before the count.
    QTest::qWait(100);
    // Loads started by earlier tests may still land here: count only this test's resources.
    int bairros = 0;
    for (const TRecordedRequest &request : FServer->Requests()) {
        // rfind at position 0 is a prefix test: no recorded target may start with "/ufs".
        QVERIFY(request.Target.rfind("/ufs", 0) != 0);
        // Each matching request adds 1 to the count through the bool-to-int conversion.
        bairros += request.Target == "/bairros/ativos?size=50&page=0";
    }
    QCOMPARE(bairros, 1);
    // The combo with parameters never filled its list.
    QCOMPARE(withParams->count(), 0);
}

void tst_FillFields::subObjectMakesTwoRows()
{
    // This answer is an object whose "content" array holds the records, unlike the bare arrays of
    // other tests, and the main combo box still loads from it.
    FServer->Script("GET", "/estados?size=50&page=0", {200, R"({"content":[{"sigla":"PE","nome":"Pernambuco","cidades":[{"cod":"1","nome":"Recife"}]}]})"});
    // The "subObject" member gives a combo box even with "count" 99, well above the 50 that
    // otherwise gives a search edit.
    QWidget *control = TFieldEngine::FillFields(FContainer.get(), ReadDescriptor(Json(R"({"nome":"cidade","label":"Cidade","tipo":"long","resource":"estados","type":"REMOTE",
        "id":"sigla","displayField":"nome","count":99,"subObject":{"id":"cod","displayField":"nome","resource":"cidades"}})")));
    auto *main = qobject_cast<TResourceComboBox *>(control);
    QVERIFY(main);
    // The main combo box is named after the field plus "Root"; the dependent one below takes the
    // field's own name.
    QCOMPARE(main->objectName(), QStringLiteral("cidadeRoot"));
    QCOMPARE(main->ResourceType(), rtRemote);

    const QList<TLXColumnPanel *> rows = FContainer->findChildren<TLXColumnPanel *>(Qt::FindDirectChildrenOnly);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(CaptionOf(rows[0])->text(), QStringLiteral("Cidade:"));
    // The dependent combo box sits in a second row whose caption is empty.
    QCOMPARE(CaptionOf(rows[1])->text(), QString());
    TResourceComboBox *sub = main->SubObject();
    QVERIFY(sub);
    QCOMPARE(sub->parentWidget(), rows[1]);
    QCOMPARE(sub->objectName(), QStringLiteral("cidade"));
    // The dependent options are local: "cidades" names the member of the chosen main record that
    // holds them, and "cod" is their key.
    QCOMPARE(sub->ResourceType(), rtLocal);
    QCOMPARE(sub->Resource(), QStringLiteral("cidades"));
    QCOMPARE(sub->KeyField(), QStringLiteral("cod"));

    // Choosing a main option fills the dependent one.
    QSignalSpy arrived(main, &TResourceComboBox::OptionsArrived);
    QVERIFY(arrived.wait(10000));
    // Choosing Pernambuco fills the dependent combo box from that record's "cidades" array.
    main->setCurrentIndex(0);
    QCOMPARE(OptionTexts(sub), QStringList({"Recife"}));
}

void tst_FillFields::lookupEditSettings()
{
    // "count" 5000 is above 50 and there are no "params", so a search edit comes back instead of a
    // combo box.
    auto *edit = qobject_cast<TLXSearchEdit *>(TFieldEngine::FillFields(FContainer.get(), ReadDescriptor(Json(R"({"nome":"fornecedor","label":"Fornecedor","tipo":"long","resource":"fornecedores","method":"/x","type":"REMOTE","id":"codigo","displayField":"razao","count":5000})"))));
    QVERIFY(edit);
    QCOMPARE(edit->objectName(), QStringLiteral("fornecedor"));
    QCOMPARE(edit->Config()->Resource(), QStringLiteral("fornecedores")); // "method" is not used
    QCOMPARE(edit->Config()->KeyField(), QStringLiteral("codigo"));
    QCOMPARE(edit->Config()->DisplayField(), QStringLiteral("razao"));
    QVERIFY(edit->KeyValue().isEmpty());
    QVERIFY(edit->DisplayValue().isEmpty());
    QVERIFY(!edit->RightButton()->icon().isNull());
    // The button's icon is compared by cache key with the shared search icon from TIcons.
    QCOMPARE(edit->RightButton()->icon().cacheKey(), TIcons::Of(TIcon::Search).cacheKey());
    // Making the search edit sends no request; the short wait gives any request time to show up.
    QTest::qWait(50);
    QCOMPARE(FServer->RequestCount(), std::size_t(0));
}

// The row of an "idField" descriptor is neither placed nor shown, but its control comes back and
// the row can be put back in its place; the container still owns it.
void tst_FillFields::idFieldRowIsKeptOutButControlReturned()
{
    // An "idField" set to true keeps the row out of the container's layout; further down the
    // number 1 does the same.
    QWidget *id = TFieldEngine::FillFields(FContainer.get(), ReadDescriptor(Json(R"({"nome":"id","label":"Id","tipo":"long","idField":true})")));
    QWidget *name = TFieldEngine::FillFields(FContainer.get(), ReadDescriptor(Json(R"({"nome":"nome","label":"Nome","tipo":"string"})")));
    QVERIFY(id && name);
    // A QPointer so that the row's destruction would show up as null instead of a dangling
    // pointer.
    QPointer<TLXColumnPanel> row = TFieldEngine::RowOf(id);
    QVERIFY(row);
    QVERIFY(TFieldEngine::IsRowDetached(id));
    QVERIFY(!TFieldEngine::IsRowDetached(name));
    // Only the name row counts among the container's direct child panels while the id row is
    // detached.
    QCOMPARE(FContainer->findChildren<TLXColumnPanel *>(Qt::FindDirectChildrenOnly).size(), 1);

    FContainer->Loaded();
    FContainer->show();
    QVERIFY(QTest::qWaitForWindowExposed(FContainer.get()));
    // Shown after the container is exposed, the id control stays invisible while the name control
    // shows.
    QVERIFY(!id->isVisible());
    QVERIFY(name->isVisible());

    // AttachRow makes the container the row's parent again; its visibility follows in a later
    // event-loop pass, hence QTRY.
    TFieldEngine::AttachRow(id);
    QVERIFY(!TFieldEngine::IsRowDetached(id));
    QCOMPARE(row->parentWidget(), FContainer.get());
    QTRY_VERIFY(id->isVisible());

    QWidget *hidden = TFieldEngine::FillFields(FContainer.get(), ReadDescriptor(Json(R"({"nome":"x","label":"X","tipo":"long","idField":1})")));
    // The guard turns null once the control is destroyed.
    QPointer<QWidget> guard(hidden);
    FContainer.reset();
    QVERIFY(!guard); // destroyed with the container although never placed
}

void tst_FillFields::controlKeepsItsDescriptor_data()
{
    QTest::addColumn<QByteArray>("descriptor");
    QTest::addColumn<QString>("member");
    QTest::addColumn<bool>("required");

    QTest::newRow("edit box") << QByteArray(R"({"nome":"rua","label":"Rua","tipo":"string"})") << "rua" << false;
    QTest::newRow("required edit box") << QByteArray(R"({"nome":"rua","label":"Rua","tipo":"string","requerido":true})") << "rua" << true;
    // Every row uses the label "Rua", so a single caption check covers them all.
    QTest::newRow("required date") << QByteArray(R"({"nome":"dia","label":"Rua","tipo":"localdate","requerido":true})") << "dia" << true;
    // "count" 900 gives a search edit, whose requirement is met by a key.
    QTest::newRow("required lookup") << QByteArray(R"({"nome":"loja","label":"Rua","tipo":"long","resource":"lojas","type":"REMOTE","id":"id","displayField":"nome","count":900,"requerido":true})") << "loja" << true;
    // The main combo box of a sub-object is saved under its own name; the dependent one under the
    // field's, and only the main choice is asked for.
    QTest::newRow("sub-object") << QByteArray(R"({"nome":"cidade","label":"Rua","tipo":"long","resource":"estados","type":"REMOTE","id":"id","displayField":"nome","count":9,"params":[],"subObject":{"id":"id","displayField":"nome","resource":"cidades"},"requerido":true})") << "cidadeRoot" << true;
}

// What a control was made from stays with it after the caller let go of the descriptor: its
// member, its caption and whether it is required, which ValidarRequeridos reads.
void tst_FillFields::controlKeepsItsDescriptor()
{
    QFETCH(QByteArray, descriptor);
    QFETCH(QString, member);
    QFETCH(bool, required);

    // The raw pointer is taken before the shared pointer is dropped, so the check below proves the
    // control holds the very same descriptor.
    TFieldDescriptorPtr read = ReadDescriptor(Json(descriptor.constData()));
    const TFieldDescriptor *kept = read.get();
    QWidget *control = TFieldEngine::FillFields(FContainer.get(), read);
    // After reset only the binding made by FillFields keeps the descriptor alive.
    read.reset();
    QVERIFY(control);
    QCOMPARE(TFieldBinding::DescriptorOf(control), kept);
    QCOMPARE(TFieldBinding::MemberOf(control), member);
    QCOMPARE(TFieldBinding::CaptionOf(control), QStringLiteral("Rua"));
    QCOMPARE(TFieldBinding::IsRequired(control), required);

    TFieldMap fields;
    TFieldEngine::AppendToFieldMap(fields, control);
    // All controls start empty, so a required control is returned as the first empty one and an
    // optional one gives nullptr.
    QCOMPARE(TFieldEngine::ValidarRequeridos(fields), required ? control : nullptr);
    if (auto *combo = qobject_cast<TResourceComboBox *>(control); combo && combo->SubObject()) {
        // The dependent combo box is saved under the field's name, shares its descriptor and is
        // never required on its own.
        QCOMPARE(TFieldBinding::MemberOf(combo->SubObject()), QStringLiteral("cidade"));
        QCOMPARE(TFieldBinding::DescriptorOf(combo->SubObject()), kept);
        QVERIFY(!TFieldBinding::IsRequired(combo->SubObject()));
        // Adding an option by hand and choosing it fills the main combo box without waiting for
        // the server.
        combo->AddOption(TComboValue(QStringLiteral("PE"), QStringLiteral("Pernambuco")));
        combo->setCurrentIndex(0);
    } else if (auto *lookup = qobject_cast<TLXSearchEdit *>(control)) {
        // A key alone fills a search edit for the requirement check; no description is needed.
        lookup->setKeyValue(QStringLiteral("7"));
    } else {
        // One record serves both edit box and date rows; LoadRecord fills only the member that has
        // a control in the map.
        TFieldEngine::LoadRecord(Json(R"({"rua":"Rua A","dia":"2024-03-05"})"), fields);
    }
    // Once each control holds a value, nothing is reported missing.
    QCOMPARE(TFieldEngine::ValidarRequeridos(fields), nullptr);
    // A control that was made some other way has no descriptor, and nothing asks for it.
    QLineEdit plain;
    QCOMPARE(TFieldBinding::DescriptorOf(&plain), nullptr);
    QCOMPARE(TFieldBinding::MemberOf(&plain), QString());
    QVERIFY(!TFieldBinding::IsRequired(&plain));
    // A control with no binding counts as optional, so ValidarRequeridos passes over it.
    QCOMPARE(TFieldEngine::ValidarRequeridos({&plain}), nullptr);
}

// A screen of one field of each kind, rendered for a person to look at.
void tst_FillFields::galleryOfEveryKind()
{
    // One field of each kind, in the order the screen shows them; the indexes below rely on this
    // order.
    const TJson descriptors = Json(R"([
      {"nome":"id","label":"Código","tipo":"long"},
      {"nome":"nome","label":"Nome","tipo":"string","tamanho":{"max":60}},
      {"nome":"ativo","label":"Ativo","tipo":"boolean"},
      {"nome":"nascimento","label":"Data de nascimento","tipo":"localdate"},
      {"nome":"sexo","label":"Sexo","tipo":"enum","values":[{"id":"M","descricao":"Masculino"},{"id":"F","descricao":"Feminino"}]},
      {"nome":"fornecedor","label":"Fornecedor","tipo":"long","resource":"fornecedores","type":"REMOTE","id":"id","displayField":"razao","count":900}
    ])");
    QList<QWidget *> controls;
    for (const TJson &descriptor : descriptors)
        controls << TFieldEngine::FillFields(FContainer.get(), ReadDescriptor(descriptor));
    // Index 1 is the name edit box and index 3 the date, filled so the picture shows values.
    qobject_cast<QLineEdit *>(controls[1])->setText(QStringLiteral("Ana Maria"));
    qobject_cast<QDateEdit *>(controls[3])->setDate(QDate(2024, 3, 5));
    FContainer->Loaded();
    // Resized smaller than init's size to frame the picture.
    FContainer->resize(640, 220);
    FContainer->show();
    QVERIFY(QTest::qWaitForWindowExposed(FContainer.get()));
    // Waits until the layout has placed the sixth row lower than 100 px, so the saved picture
    // shows every row laid out.
    QTRY_VERIFY(controls[5]->parentWidget()->y() > 100);

    // Saves the rendered container as an image named "field_engine_rows".
    SaveToGallery(*FContainer, QStringLiteral("field_engine_rows"));
}

QTEST_MAIN(tst_FillFields)
#include "tst_FillFields.moc"
