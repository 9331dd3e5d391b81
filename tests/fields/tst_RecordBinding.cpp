/*
 * Tests how TFieldEngine moves values between a JSON record and the controls FillFields makes:
 * LoadRecord fills controls from members found by name, GetRecord builds a record in field order,
 * LimparCampos empties controls, and ValidarRequeridos and isObjectEmpty judge emptiness. init
 * builds one control of each kind from kDescriptors plus a detail-list double bound to "itens",
 * and scripts the server's answers for the city options and for supplier 7. Search edits fetch
 * their descriptions from the server after the load returns, so tests wait for requests and for
 * TRequestPool's threads before checking. Any message box aborts the run; cleanup points the
 * config back at the main server and sets the default locale back to C.
 */
#include "gui/TIcons.h"
#include "fields/IDetailListEditor.h"
#include "fields/TFieldBinding.h"
#include "fields/TFieldEngine.h"
#include "fields/TResourceComboBox.h"
#include "rest/THttpClient.h"
#include "rest/TRequestPool.h"
#include "gui/TMessageBox.h"
#include "tests/support/TTestServer.h"
#include "widgets/TLXColumnPanel.h"
#include "widgets/TFieldMark.h"
#include "widgets/TLXSearchEdit.h"
#include "tests/support/ReadDescriptors.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace {

// A JSON text that does not parse stops the whole run and prints the text, instead of failing
// later on an empty value.
TJson Json(const char *text)
{
    std::optional<TJson> parsed = ParseJson(std::string_view(text));
    if (!parsed)
        qFatal("bad JSON in test: %s", text);
    return *parsed;
}

// Records are compared as dumped text, so the expected strings fix the member order as well as the
// values.
QString Dump(const TJson &value) { return QString::fromStdString(value.dump()); }

// The warnings of the field engine's log category while it lives.
class TFieldsWarnings final
{
public:
    // The previous handler is saved so that Catch can pass on everything it does not keep and the
    // destructor can restore it.
    TFieldsWarnings() { FPrevious = qInstallMessageHandler(Catch); }
    ~TFieldsWarnings()
    {
        // Putting the previous handler back and clearing the lines ends the capture; the state is
        // static, so it is shared by every instance.
        qInstallMessageHandler(FPrevious);
        FLines.clear();
    }
    // Returns a copy, so callers see the lines caught up to this moment.
    static QStringList Lines() { return FLines; }

private:
    // Keeps only warnings of the "quorel.fields" category; any other message goes on to the
    // handler that was installed before.
    static void Catch(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg && qstrcmp(context.category, "quorel.fields") == 0)
            FLines << message;
        else
            FPrevious(type, context, message);
    }
    static inline QtMessageHandler FPrevious = nullptr;
    static inline QStringList FLines;
};

// A detail-list editor as the field engine sees it.
class TDetailListDouble final : public QWidget, public IDetailListEditor
{
public:
    explicit TDetailListDouble(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("paginaItens")); }
    QString FieldName() const override { return QStringLiteral("itens"); }
    const TJson &Values() const override { return FValues; }
    // Loading stores the whole member value, array or not; GetRecord gives it back through Values.
    void SetValues(const TJson &Values) override { FValues = Values; }

private:
    // Starts as an empty array, which is what GetRecord saves for it while nothing has been
    // loaded.
    TJson FValues = TJson::array();
};

// One field of each kind, made from descriptors as a screen makes them.
const char *const kDescriptors = R"([
  {"nome":"codigo","label":"Código","tipo":"long"},
  {"nome":"nome","label":"Nome","tipo":"string","tamanho":{"max":60}},
  {"nome":"ativo","label":"Ativo","tipo":"boolean"},
  {"nome":"nascimento","label":"Nascimento","tipo":"localdate"},
  {"nome":"sexo","label":"Sexo","tipo":"enum","values":[{"id":"M","descricao":"Masculino"},{"id":"F","descricao":"Feminino"}]},
  {"nome":"cidade","label":"Cidade","tipo":"long","resource":"cidades","type":"REMOTE","id":"id","displayField":"nome","count":3},
  {"nome":"fornecedor","label":"Fornecedor","tipo":"long","resource":"fornecedores","type":"REMOTE","id":"id","displayField":"razao","count":900},
  {"nome":"salario","label":"Salário","tipo":"double"}
])";

// Keys 3 and 4 are Olinda and Caruaru, which tests below expect to see chosen.
const char *const kCidades = R"([{"id":1,"nome":"Recife"},{"id":3,"nome":"Olinda"},{"id":4,"nome":"Caruaru"}])";

} // namespace

class tst_RecordBinding final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void roundTripKeepsFieldOrderAndKinds();
    void missingMemberKeepsValueAndClearEmpties();
    void nullOrAbsentRecordLoadsNothing();
    void groupsLeftOutWhenEmpty_data();
    void groupsLeftOutWhenEmpty();
    void dataRefilledInPlace();
    void datesIgnoreTheUserLocale_data();
    void datesIgnoreTheUserLocale();
    void numbersInTheUserLocale_data();
    void numbersInTheUserLocale();
    void emptyDateMemberEmptiesTheEdit_data();
    void emptyDateMemberEmptiesTheEdit();
    void typedDateIsSavedAndEmptiedAgain();
    void storedTextLongerThanTheFieldIsKeptWhole();
    void comboRemembersKeyUntilOptionsArrive();
    void comboKeyWithoutOptionClearsSelection();
    void loadErrorsStopAtTheControl_data();
    void loadErrorsStopAtTheControl();
    void membersFoundByNameAmongMany();
    void lookupKeyShowsBeforeItsDescription();
    void lookupDescriptionFailuresKeepTheKey_data();
    void lookupDescriptionFailuresKeepTheKey();
    void lateDescriptionDoesNothing_data();
    void lateDescriptionDoesNothing();
    void lookupWithoutKeyClearsWithoutRequest_data();
    void lookupWithoutKeyClearsWithoutRequest();
    void typedLookupKeyBringsItsDescription_data();
    void typedLookupKeyBringsItsDescription();
    void olderTypedKeyNeverOverwrites();
    void isObjectEmpty_data();
    void isObjectEmpty();
    void validarRequeridos_data();
    void validarRequeridos();

private:
    template <typename T>
    T *Control(const char *name) const { return FContainer->findChild<T *>(QString::fromLatin1(name)); }
    void WaitForCidades();
    bool WaitForRequestsToEnd(std::size_t requests);
    void TypeKey(TLXSearchEdit *edit, const QString &key);

    std::unique_ptr<TTestServer> FServer;
    std::unique_ptr<TLXColumnPanel> FContainer;
    TFieldMap FFields;
    // Owned by FContainer as its Qt parent; the plain pointer is only for adding it to FFields.
    TDetailListDouble *FItens = nullptr;
};

void tst_RecordBinding::initTestCase()
{
    FServer = std::make_unique<TTestServer>();
    FServer->InstallAsSystemConfig();
    // Every test expects no message box; the handler stops the run before returning, so no result
    // is ever produced.
    TMessageBox::SetHandler([](const TMessageBoxCall &call) -> TMessageResult {
        qFatal("unexpected message box: %s", qPrintable(call.Text));
    });
}

void tst_RecordBinding::init()
{
    // Scripted anew for each test because some tests replace these answers with slower or failing
    // ones.
    FServer->Script("GET", "/cidades?size=50&page=0", {200, kCidades});
    FServer->Script("GET", "/fornecedores/7", {200, R"({"id":7,"razao":"ACME Ltda"})"});
    // Cleared before the controls are made, so the cidade request that FillFields sends is
    // recorded for this test.
    FServer->ClearRequests();
    FContainer = std::make_unique<TLXColumnPanel>();
    FFields.clear();
    for (const TJson &descriptor : Json(kDescriptors))
        FFields << TFieldEngine::FillFields(FContainer.get(), ReadDescriptor(descriptor));
    FItens = new TDetailListDouble(FContainer.get());
    // A screen binds the detail-list editors it makes to their list's descriptor.
    TFieldBinding::Bind(FItens, ReadDescriptor(Json(R"({"nome":"itens","label":"Itens","tipo":"list","fields":[]})")),
        FItens->FieldName());
    FFields << FItens;
}

void tst_RecordBinding::cleanup()
{
    // One test points the config at a server it then destroys; this points it back at the live
    // one.
    FServer->InstallAsSystemConfig();
    FContainer.reset();
    // Tests that switch the default locale set it back here, so that later tests parse and show
    // numbers in C.
    QLocale::setDefault(QLocale::c());
}

void tst_RecordBinding::WaitForCidades()
{
    auto *cidade = Control<TResourceComboBox>("cidade");
    // When the options arrived during an earlier wait the signal has already fired, so the spy is
    // made only when they are still missing.
    if (!cidade->OptionsLoaded()) {
        QSignalSpy arrived(cidade, &TResourceComboBox::OptionsArrived);
        QVERIFY(arrived.wait(10000));
    }
    // All three records of kCidades are options.
    QCOMPARE(cidade->count(), 3);
}

// Waits until the server has seen that many requests and every answer was handled or dropped.
bool tst_RecordBinding::WaitForRequestsToEnd(std::size_t requests)
{
    // Stops at the first timeout, leaving the pool check out.
    if (!FServer->WaitForRequests(requests, 10000))
        return false;
    // An idle request pool means each answer has been passed on or dropped.
    return QTest::qWaitFor([] { return TRequestPool::Pool().activeThreadCount() == 0; }, 10000);
}

// Values come back in field order: edit boxes as strings (numbers too), check boxes as booleans,
// dates as text, combo and lookup keys as strings, the detail list as its array.
void tst_RecordBinding::roundTripKeepsFieldOrderAndKinds()
{
    // The cidade key 3 can only choose Olinda once the options are there.
    WaitForCidades();
    // The members come in an order unlike the fields', and "id" has no control, so the output
    // below proves both ordering and filtering.
    const TJson record = Json(R"({"id":5,"salario":1234.5,"itens":[{"produto":1,"qtd":2}],"fornecedor":7,"cidade":3,"sexo":"F",
                                  "nascimento":"2024-03-05","ativo":true,"nome":"Ana Maria","codigo":12})");
    TFieldEngine::LoadRecord(record, FFields);

    QCOMPARE(Control<QLineEdit>("codigo")->text(), QStringLiteral("12"));
    QCOMPARE(Control<QDateEdit>("nascimento")->date(), QDate(2024, 3, 5));
    QCOMPARE(Control<TResourceComboBox>("sexo")->currentText(), QStringLiteral("Feminino"));
    QCOMPARE(Control<TResourceComboBox>("cidade")->currentText(), QStringLiteral("Olinda"));
    auto *fornecedor = Control<TLXSearchEdit>("fornecedor");
    QCOMPARE(fornecedor->KeyValue(), QStringLiteral("7"));
    // The supplier's description arrives after LoadRecord returns, hence QTRY.
    QTRY_COMPARE(fornecedor->DisplayValue(), QStringLiteral("ACME Ltda"));
    const std::vector<TRecordedRequest> requests = FServer->Requests();
    QVERIFY(std::any_of(requests.begin(), requests.end(), [](const TRecordedRequest &r) { return r.Method == "GET" && r.Target == "/fornecedores/7"; }));

    // Numbers come back as strings ("12", "1234.5"), the check box as true, and "id", which has no
    // control, is absent.
    QCOMPARE(Dump(TFieldEngine::GetRecord(FFields)),
             QStringLiteral(R"({"codigo":"12","nome":"Ana Maria","ativo":true,"nascimento":"2024-03-05","sexo":"F","cidade":"3",)"
                            R"("fornecedor":"7","salario":"1234.5","itens":[{"produto":1,"qtd":2}]})"));
}

void tst_RecordBinding::missingMemberKeepsValueAndClearEmpties()
{
    WaitForCidades();
    TFieldEngine::LoadRecord(Json(R"({"codigo":1,"nome":"Ana","ativo":true,"nascimento":"2020-01-02","sexo":"M","cidade":1,"fornecedor":7,"salario":"9","itens":[1]})"), FFields);
    // A record missing a member leaves that control as it was: only codigo changes to "2".
    TFieldEngine::LoadRecord(Json(R"({"codigo":2})"), FFields);
    QCOMPARE(Dump(TFieldEngine::GetRecord(FFields)),
             QStringLiteral(R"({"codigo":"2","nome":"Ana","ativo":true,"nascimento":"2020-01-02","sexo":"M","cidade":"1","fornecedor":"7","salario":"9","itens":[1]})"));

    TFieldEngine::LimparCampos(FFields);
    // Emptied controls give empty strings for edit boxes, combos and the lookup, false for the
    // check box, null for the date and an empty array for the list.
    QCOMPARE(Dump(TFieldEngine::GetRecord(FFields)),
             QStringLiteral(R"({"codigo":"","nome":"","ativo":false,"nascimento":null,"sexo":"","cidade":"","fornecedor":"","salario":"","itens":[]})"));
    QCOMPARE(Control<TLXSearchEdit>("fornecedor")->DisplayValue(), QString());
    QCOMPARE(Control<QComboBox>("sexo")->currentIndex(), -1);
}

void tst_RecordBinding::nullOrAbsentRecordLoadsNothing()
{
    Control<QLineEdit>("nome")->setText(QStringLiteral("kept"));
    const QString before = Dump(TFieldEngine::GetRecord(FFields));
    // A null TJson, a nullptr and an array are each not an object, so none of them change any
    // control.
    TFieldEngine::LoadRecord(TJson(nullptr), FFields);
    TFieldEngine::LoadRecord(nullptr, FFields);
    TFieldEngine::LoadRecord(Json(R"(["nome"])"), FFields);
    QCOMPARE(Dump(TFieldEngine::GetRecord(FFields)), before);
    QCOMPARE(Control<QLineEdit>("nome")->text(), QStringLiteral("kept"));
}

void tst_RecordBinding::groupsLeftOutWhenEmpty_data()
{
    QTest::addColumn<QString>("rua");
    QTest::addColumn<bool>("withCheckBox");
    QTest::addColumn<QString>("expected");

    // Both group edits empty and no check box, so "endereco" is left out of the record altogether.
    QTest::newRow("empty strings only") << QString() << false << R"({"codigo":""})";
    QTest::newRow("a filled member") << "Rua A" << false << R"({"codigo":"","endereco":{"rua":"Rua A","numero":""}})";
    // The unchecked box's false counts as a value, so the group is written even with its text
    // members empty.
    QTest::newRow("an unchecked check box") << QString() << true << R"({"codigo":"","endereco":{"rua":"","numero":"","principal":false}})";
}

// An all-empty group adds no member; a check box's boolean always counts as a value.
void tst_RecordBinding::groupsLeftOutWhenEmpty()
{
    QFETCH(QString, rua);
    QFETCH(bool, withCheckBox);
    QFETCH(QString, expected);

    // The top level holds only the codigo control; the group's controls are saved only through the
    // group map.
    TFieldMap top{Control<QLineEdit>("codigo")};
    TFieldMap endereco;
    for (const char *name : {"rua", "numero"})
        endereco << TFieldEngine::FillFields(FContainer.get(), ReadDescriptor(Json(QStringLiteral(R"({"nome":"%1","label":"x","tipo":"string"})").arg(QLatin1String(name)).toUtf8().constData())));
    if (withCheckBox)
        endereco << TFieldEngine::FillFields(FContainer.get(), ReadDescriptor(Json(R"({"nome":"principal","label":"x","tipo":"boolean"})")));
    // The first control of the group is the "rua" edit box.
    qobject_cast<QLineEdit *>(endereco.first().data())->setText(rua);
    const TGroupMap groups{{QStringLiteral("endereco"), endereco}};

    // With the group map, the group's controls are saved as an object under "endereco".
    QCOMPARE(Dump(TFieldEngine::GetRecord(top, &groups)), expected);
    // Loading the group member back fills the group's controls.
    TFieldEngine::LimparCampos(endereco);
    // When "endereco" is absent, value gives a null TJson, which loads nothing, so rua stays empty
    // after LimparCampos.
    TFieldEngine::LoadRecord(Json(expected.toUtf8().constData()).value("endereco", TJson()), endereco);
    QCOMPARE(qobject_cast<QLineEdit *>(endereco.first().data())->text(), rua);
}

// Refilling an element of an array replaces its members and leaves the element where it is.
void tst_RecordBinding::dataRefilledInPlace()
{
    TJson rows = Json(R"([{"old":1,"codigo":"x"},{"other":2}])");
    TJson &element = rows[0];
    Control<QLineEdit>("codigo")->setText(QStringLiteral("77"));
    const TFieldMap fields{Control<QLineEdit>("codigo"), Control<QCheckBox>("ativo")};
    // A third argument makes GetRecord fill that value in place and return a reference to it.
    TJson &result = TFieldEngine::GetRecord(fields, nullptr, element);
    QCOMPARE(&result, &rows[0]);
    // The old members of the element ("old") are gone, "codigo" holds the new text, "ativo" is
    // added, and the second element is untouched.
    QCOMPARE(Dump(rows), QStringLiteral(R"([{"codigo":"77","ativo":false},{"other":2}])"));

    TJson notAnObject = TJson::array();
    TFieldEngine::GetRecord(fields, nullptr, notAnObject);
    // A target that is no object is made into one before filling.
    QVERIFY(notAnObject.is_object());
}

void tst_RecordBinding::datesIgnoreTheUserLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("pt_BR d/M/y") << QLocale(QLocale::Portuguese, QLocale::Brazil);
    QTest::newRow("en_US M/d/y") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("ja_JP y/M/d") << QLocale(QLocale::Japanese, QLocale::Japan);
    QTest::newRow("de_DE d.M.y") << QLocale(QLocale::German, QLocale::Germany);
}

// The record's "yyyy-MM-dd" is read as it stands under any regional date format, with or without a time.
void tst_RecordBinding::datesIgnoreTheUserLocale()
{
    QFETCH(QLocale, locale);
    // Set before loading so that any date handling that depends on the locale would use this one.
    QLocale::setDefault(locale);
    const TFieldMap fields{Control<QDateEdit>("nascimento")};
    // A value with a time part loads as its date alone and is saved back without the time.
    for (const char *text : {R"({"nascimento":"2024-03-05"})", R"({"nascimento":"2024-03-05T13:45:00.000Z"})"}) {
        TFieldEngine::LimparCampos(fields);
        TFieldEngine::LoadRecord(Json(text), fields);
        QCOMPARE(Control<QDateEdit>("nascimento")->date(), QDate(2024, 3, 5));
        QCOMPARE(Dump(TFieldEngine::GetRecord(fields)), QStringLiteral(R"({"nascimento":"2024-03-05"})"));
    }
}

void tst_RecordBinding::numbersInTheUserLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // what the edit holds after the typing
    QTest::addColumn<QString>("saved"); // that text as the record's member
    QTest::addColumn<QString>("stored"); // a record's member (JSON) ...
    QTest::addColumn<QString>("display"); // ... as the edit shows it
    const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
    const QLocale c = QLocale::c();
    // In pt_BR letters are refused and the comma kept: "12a,5b" shows "12,5" and saves "12.5"; the
    // stored 1234.5 shows as "1234,5".
    QTest::newRow("pt_BR double") << ptBR << "double"
                                  << "12a,5b"
                                  << "12,5"
                                  << "12.5"
                                  << "1234.5"
                                  << "1234,5";
    QTest::newRow("C double") << c << "double"
                              << "12a.5b"
                              << "12.5"
                              << "12.5"
                              << "1234.5"
                              << "1234.5";
    QTest::newRow("pt_BR float, negative") << ptBR << "float"
                                           << "-0,25"
                                           << "-0,25"
                                           << "-0.25"
                                           << "-0.25"
                                           << "-0,25";
    // A dot typed where pt_BR expects a comma is kept and saved as "1.5".
    QTest::newRow("pt_BR double, a dot typed for the comma") << ptBR << "double"
                                                             << "1.5"
                                                             << "1.5"
                                                             << "1.5"
                                                             << "0.5"
                                                             << "0,5";
    // A text stored in a number member is shown as it stands: the JSON string "abc" shows "abc".
    QTest::newRow("pt_BR double, text from before") << ptBR << "double"
                                                    << ""
                                                    << ""
                                                    << ""
                                                    << R"("abc")"
                                                    << "abc";
    // In pt_BR a long accepts the dot as digit grouping: "-1x2.345" shows "-12.345" and saves
    // "-12345"; a large stored integer shows digit for digit with no grouping.
    QTest::newRow("pt_BR long") << ptBR << "long"
                                << "-1x2.345"
                                << "-12.345"
                                << "-12345"
                                << "9007199254740993"
                                << "9007199254740993";
    // In C the letter and the trailing blank are refused: "4y2 " shows "42".
    QTest::newRow("C int") << c << "int"
                           << "4y2 "
                           << "42"
                           << "42"
                           << "42"
                           << "42";
}

// Number fields refuse characters that make no number in the user's locale, keep the rest as typed
// and save it in the record's own form; a record's number is shown in the locale.
void tst_RecordBinding::numbersInTheUserLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, tipo);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, saved);
    QFETCH(QString, stored);
    QFETCH(QString, display);
    QLocale::setDefault(locale); // before the field is made: its validator takes the locale then
    const QString descriptor = QStringLiteral(R"({"nome":"valor","label":"Valor","tipo":"%1"})").arg(tipo);
    // The descriptor is made after the locale change so that its validator takes the new locale.
    auto *edit = qobject_cast<QLineEdit *>(TFieldEngine::FillFields(FContainer.get(), ReadDescriptor(Json(qPrintable(descriptor)))));
    QVERIFY(edit);
    const TFieldMap fields {edit};
    // keyClicks sends each character through the edit's validator, as typing would.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), shown);
    QCOMPARE(Dump(TFieldEngine::GetRecord(fields)), QStringLiteral(R"({"valor":"%1"})").arg(saved));
    // The stored value goes into the JSON text raw, so a quoted value stays a string and a bare
    // one becomes a number.
    TFieldEngine::LoadRecord(Json(qPrintable(QStringLiteral(R"({"valor":%1})").arg(stored))), fields);
    QCOMPARE(edit->text(), display);
}

void tst_RecordBinding::emptyDateMemberEmptiesTheEdit_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("null") << QByteArray(R"({"nascimento":null})");
    QTest::newRow("empty text") << QByteArray(R"({"nascimento":""})");
}

// A record without a date shows no date (not the previous record's) and saves null.
void tst_RecordBinding::emptyDateMemberEmptiesTheEdit()
{
    QFETCH(QByteArray, record);
    const TFieldMap fields{Control<QDateEdit>("nascimento")};
    // A date is loaded first so the check below can tell an emptied edit from one left as it was.
    TFieldEngine::LoadRecord(Json(R"({"nascimento":"2001-02-03"})"), fields);
    TFieldEngine::LoadRecord(Json(record.constData()), fields);
    // The emptied edit holds 1899-12-30, shows blank and saves null.
    QCOMPARE(Control<QDateEdit>("nascimento")->date(), QDate(1899, 12, 30));
    QCOMPARE(Control<QDateEdit>("nascimento")->text().trimmed(), QString());
    QCOMPARE(Dump(TFieldEngine::GetRecord(fields)), QStringLiteral(R"({"nascimento":null})"));
}

// A date typed in the regional short format into the empty edit is what the record saves; emptied
// again it saves null and counts as empty for a required field.
void tst_RecordBinding::typedDateIsSavedAndEmptiedAgain()
{
    // Under pt_BR the short format is day/month/year, so "05/03/2024" is 5 March 2024.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto *date = qobject_cast<QDateEdit *>(TFieldEngine::FillFields(
        FContainer.get(), ReadDescriptor(Json(R"({"nome":"admissao","label":"Admissão","tipo":"localdate","requerido":true})"))));
    QVERIFY(date);
    const TFieldMap fields{date};
    FContainer->show();
    FContainer->activateWindow();
    // Key clicks reach the date edit only once the window is active and the edit has focus.
    QVERIFY(QTest::qWaitForWindowActive(FContainer.get()));
    date->setFocus();
    QTest::keyClicks(date, QStringLiteral("05/03/2024"));
    // Moving focus away ends the typing, so the edit holds the date before it is saved.
    Control<QLineEdit>("nome")->setFocus();
    QTRY_VERIFY(!date->hasFocus());
    QCOMPARE(Dump(TFieldEngine::GetRecord(fields)), QStringLiteral(R"({"admissao":"2024-03-05"})"));
    // A typed date meets the requirement.
    QVERIFY(!TFieldEngine::ValidarRequeridos(fields));

    TFieldEngine::LimparCampos(fields);
    QCOMPARE(date->text().trimmed(), QString());
    QCOMPARE(Dump(TFieldEngine::GetRecord(fields)), QStringLiteral(R"({"admissao":null})"));
    // Emptied again, the required date edit is the control ValidarRequeridos returns.
    QCOMPARE(TFieldEngine::ValidarRequeridos(fields), date);
}

// A stored text longer than the field's size is shown and saved whole, marked; shortened, the field
// takes its size again.
void tst_RecordBinding::storedTextLongerThanTheFieldIsKeptWhole()
{
    auto *edit = qobject_cast<QLineEdit *>(TFieldEngine::FillFields(
        FContainer.get(), ReadDescriptor(Json(R"({"nome":"rua","label":"Rua","tipo":"string","tamanho":{"max":10}})"))));
    QVERIFY(edit);
    const TFieldMap fields{edit};
    // "Rua das Flores" has 14 characters, four more than the field's "max" of 10.
    TFieldEngine::LoadRecord(Json(R"({"rua":"Rua das Flores"})"), fields);
    QCOMPARE(edit->text(), QStringLiteral("Rua das Flores"));
    // The edit is marked and its tooltip gives both lengths, 14 and 10.
    QVERIFY(TFieldMark::IsMarked(edit));
    QCOMPARE(edit->toolTip(), QStringLiteral("O texto tem 14 caracteres; o campo aceita no máximo 10."));
    // The whole text is saved, not cut at 10.
    QCOMPARE(Dump(TFieldEngine::GetRecord(fields)), QStringLiteral(R"({"rua":"Rua das Flores"})"));
    edit->setCursorPosition(4); // after "Rua ", "das " is deleted
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(edit, Qt::Key_Delete);
    // Deleting "das " leaves 10 characters, which fits the limit.
    QCOMPARE(edit->text(), QStringLiteral("Rua Flores"));
    // With the text short enough, the edit limits input to 10 again, and the cursor stays where
    // the deletion happened.
    QCOMPARE(edit->maxLength(), 10);
    QCOMPARE(edit->cursorPosition(), 4);
    TFieldEngine::LoadRecord(Json(R"({"rua":"Rua A"})"), fields);
    // Loading a text that fits takes the mark off.
    QVERIFY(!TFieldMark::IsMarked(edit));
    QCOMPARE(edit->maxLength(), 10);
}

// A record loaded before the remote options arrive is saved with its key and shows it once they arrive.
void tst_RecordBinding::comboRemembersKeyUntilOptionsArrive()
{
    // The answer is scripted to be slow, so LoadRecord runs while the options are still on their
    // way.
    FServer->Script("GET", "/lentas?size=50&page=0", {200, kCidades, "application/json", 400});
    auto *combo = qobject_cast<TResourceComboBox *>(TFieldEngine::FillFields(FContainer.get(), ReadDescriptor(Json(R"({"nome":"lenta","label":"Lenta","tipo":"long","resource":"lentas","type":"REMOTE","id":"id","displayField":"nome","count":3,"requerido":true})"))));
    QVERIFY(combo);
    QSignalSpy arrived(combo, &TResourceComboBox::OptionsArrived);
    const TFieldMap fields{combo};
    TFieldEngine::LoadRecord(Json(R"({"lenta":4})"), fields);
    // No options yet, so nothing can be chosen.
    QCOMPARE(combo->count(), 0);
    // The remembered key is saved as it came, "4", although no option shows it.
    QCOMPARE(Dump(TFieldEngine::GetRecord(fields)), QStringLiteral(R"({"lenta":"4"})"));
    // The pending key counts as a value, so the required field is met.
    QVERIFY(!TFieldEngine::ValidarRequeridos(fields));

    QVERIFY(arrived.wait(10000));
    // When the options arrive the remembered key 4 chooses Caruaru.
    QCOMPARE(combo->currentText(), QStringLiteral("Caruaru"));
    QCOMPARE(Dump(TFieldEngine::GetRecord(fields)), QStringLiteral(R"({"lenta":"4"})"));
}

// A key that no loaded option has clears the selection instead of keeping the previous record's.
void tst_RecordBinding::comboKeyWithoutOptionClearsSelection()
{
    WaitForCidades();
    const TFieldMap fields{Control<TResourceComboBox>("cidade"), Control<TResourceComboBox>("sexo")};
    TFieldEngine::LoadRecord(Json(R"({"cidade":1,"sexo":"M"})"), fields);
    QCOMPARE(Dump(TFieldEngine::GetRecord(fields)), QStringLiteral(R"({"cidade":"1","sexo":"M"})"));
    // Key 99 is in no option and null has no key, so both combo boxes lose the selection the first
    // record made.
    TFieldEngine::LoadRecord(Json(R"({"cidade":99,"sexo":null})"), fields);
    QCOMPARE(Control<QComboBox>("cidade")->currentIndex(), -1);
    QCOMPARE(Dump(TFieldEngine::GetRecord(fields)), QStringLiteral(R"({"cidade":"","sexo":""})"));
}

void tst_RecordBinding::loadErrorsStopAtTheControl_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("salario"); // the field after all but the detail list

    // Each row's member stops the load at its control before salario, so salario stays empty; the
    // expected text is the exception's own message.
    QTest::newRow("edit box given an object") << QByteArray(R"({"codigo":1,"nome":{"a":1},"salario":2})") << "Conversion from TJSONObject to string is not supported" << QString();
    QTest::newRow("check box given text") << QByteArray(R"({"codigo":1,"ativo":"talvez","salario":2})") << "'talvez' is not a valid boolean value" << QString();
    QTest::newRow("date that is no date") << QByteArray(R"({"codigo":1,"nascimento":"2024-13-45","salario":2})") << "'2024-13-45' is not a valid date" << QString();
    QTest::newRow("lookup key not a number") << QByteArray(R"({"codigo":1,"fornecedor":"abc","salario":2})") << "'abc' is not a valid integer value" << QString();
    // "itens" comes after salario in field order, so salario already shows "2" when the list's
    // member raises.
    QTest::newRow("detail list given an object") << QByteArray(R"({"codigo":1,"itens":{},"salario":2})") << "Invalid class typecast" << "2";
}

// A member that cannot be shown raises; the controls before it keep their new values, those after are untouched.
void tst_RecordBinding::loadErrorsStopAtTheControl()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, message);
    QFETCH(QString, salario);
    // QFAIL runs only if LoadRecord returns without throwing.
    try {
        TFieldEngine::LoadRecord(Json(record.constData()), FFields);
        QFAIL("no error raised");
    } catch (const EJsonException &error) {
        QCOMPARE(QString::fromStdString(error.what()), message);
    }
    // codigo comes first in field order, so it holds the new value in every row.
    QCOMPARE(Control<QLineEdit>("codigo")->text(), QStringLiteral("1"));
    QCOMPARE(Control<QLineEdit>("salario")->text(), salario);
}

// Members are found by name whatever their number and order; controls of the same name are saved
// once, in the first one's place with the last one's value.
void tst_RecordBinding::membersFoundByNameAmongMany()
{
    TJson record = TJson::object();
    // 5000 extra members in descending name order, with the three known ones added in the middle
    // when i reaches 2500.
    for (int i = 4999; i >= 0; --i) {
        record["x" + std::to_string(i)] = i;
        if (i == 2500)
            record.update(Json(R"({"salario":"9.5","nome":"Ana","codigo":3})"));
    }
    const TFieldMap fields{Control<QLineEdit>("codigo"), Control<QLineEdit>("nome"), Control<QLineEdit>("salario")};
    TFieldEngine::LoadRecord(record, fields);
    // Only the mapped members are saved, in map order, whatever their place in the loaded record.
    QCOMPARE(Dump(TFieldEngine::GetRecord(fields)), QStringLiteral(R"({"codigo":"3","nome":"Ana","salario":"9.5"})"));

    auto *again = new QLineEdit(QStringLiteral("Bia"), FContainer.get());
    again->setObjectName(QStringLiteral("codigo"));
    TFieldBinding::Bind(again, ReadDescriptor(Json(R"({"nome":"codigo","label":"Código","tipo":"long"})")),
        QStringLiteral("codigo"));
    // The map holds nome, then the first codigo, then the bound second one: codigo comes once,
    // after nome, with the second one's "Bia".
    QCOMPARE(Dump(TFieldEngine::GetRecord({Control<QLineEdit>("nome"), fields[0], again})), QStringLiteral(R"({"nome":"Ana","codigo":"Bia"})"));
}

// The key shows as soon as the record is loaded, without waiting for the server; the description
// takes its place when it comes.
void tst_RecordBinding::lookupKeyShowsBeforeItsDescription()
{
    // The description is scripted to be slow, so the checks below run before it arrives.
    FServer->Script("GET", "/fornecedores/7", ScriptedAnswer(200, R"({"id":7,"razao":"ACME Ltda"})", 300));
    TFieldEngine::LoadRecord(Json(R"({"codigo":1,"fornecedor":7,"salario":2})"), FFields);
    auto *fornecedor = Control<TLXSearchEdit>("fornecedor");
    QCOMPARE(fornecedor->KeyValue(), QStringLiteral("7"));
    // Until the description comes the edit shows the key as its text and has no description.
    QCOMPARE(fornecedor->text(), QStringLiteral("7"));
    QCOMPARE(fornecedor->DisplayValue(), QString());
    // salario comes after fornecedor and was filled without waiting for the server.
    QCOMPARE(Control<QLineEdit>("salario")->text(), QStringLiteral("2"));
    QCOMPARE(Dump(TFieldEngine::GetRecord({fornecedor})), QStringLiteral(R"({"fornecedor":"7"})"));

    // When the answer arrives the description replaces the key on show; the saved key stays "7".
    QTRY_COMPARE(fornecedor->text(), QStringLiteral("ACME Ltda"));
    QCOMPARE(fornecedor->DisplayValue(), QStringLiteral("ACME Ltda"));
    QCOMPARE(Dump(TFieldEngine::GetRecord({fornecedor})), QStringLiteral(R"({"fornecedor":"7"})"));
}

void tst_RecordBinding::lookupDescriptionFailuresKeepTheKey_data()
{
    QTest::addColumn<int>("status"); // 0: nothing listens
    QTest::addColumn<QByteArray>("body");

    // The status 0 row makes the test point the config at a port with no listener.
    QTest::newRow("no answer") << 0 << QByteArray();
    QTest::newRow("404") << 404 << QByteArray(R"({"erro":"não encontrado"})");
    // A failing status counts as failure even when the body has the display member.
    QTest::newRow("500 with the member") << 500 << QByteArray(R"({"razao":"de um erro"})");
    QTest::newRow("not JSON") << 200 << QByteArray("<html>razao</html>");
    QTest::newRow("an array") << 200 << QByteArray(R"([{"razao":"ACME"}])");
    QTest::newRow("without the member") << 200 << QByteArray(R"({"id":7})");
    QTest::newRow("member of the wrong type") << 200 << QByteArray(R"({"razao":{"a":1}})");
}

// A description that cannot be had leaves the record loaded with the key on show, no description,
// no message, and a warning in the field engine's log.
void tst_RecordBinding::lookupDescriptionFailuresKeepTheKey()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    auto *fornecedor = Control<TLXSearchEdit>("fornecedor");
    TFieldEngine::LoadRecord(Json(R"({"fornecedor":7})"), FFields);
    // Loading key 7 first proves the old description does not survive the failed load that
    // follows.
    QTRY_COMPARE(fornecedor->DisplayValue(), QStringLiteral("ACME Ltda"));

    std::unique_ptr<TTestServer> gone;
    if (status == 0) {
        // The new server is made the system config and then destroyed, so the request for key 8
        // finds nothing listening; cleanup points the config back.
        gone = std::make_unique<TTestServer>();
        gone->InstallAsSystemConfig();
        gone.reset(); // nothing listens on that port any more
    }
    // Scripted in every row; in the no-listener row the request never reaches FServer, so the
    // script goes unused.
    FServer->Script("GET", "/fornecedores/8", ScriptedAnswer(status, body.toStdString()));
    FServer->ClearRequests();
    // From here until the end of the test, warnings of the field engine's category are caught
    // instead of printed.
    const TFieldsWarnings warnings;
    TFieldEngine::LoadRecord(Json(R"({"codigo":1,"fornecedor":8,"salario":2})"), FFields);
    // The rest of the record still loads: salario after fornecedor shows "2".
    QCOMPARE(Control<QLineEdit>("salario")->text(), QStringLiteral("2"));
    // The warning names the failed path; the lines are joined so any of them can match.
    QTRY_VERIFY(TFieldsWarnings::Lines().join(u'|').contains(QLatin1String("fornecedores/8")));
    QCOMPARE(fornecedor->KeyValue(), QStringLiteral("8"));
    QCOMPARE(fornecedor->text(), QStringLiteral("8"));
    QCOMPARE(fornecedor->DisplayValue(), QString());
}

void tst_RecordBinding::lateDescriptionDoesNothing_data()
{
    QTest::addColumn<QString>("then");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("display");

    // Each row says what happens next and what the edit holds when the slow answer for key 7 has
    // come.
    QTest::newRow("another record") << "load 8" << "8" << "Beta SA";
    QTest::newRow("the same record again") << "load 7" << "7" << "ACME Ltda";
    QTest::newRow("emptied") << "clear" << "" << "";
    QTest::newRow("a key the user chose") << "choose" << "9" << "Escolhido";
    QTest::newRow("edit destroyed") << "destroy" << "" << "";
}

// What happens to a lookup edit after its load wins over the answer of that load still on its way.
void tst_RecordBinding::lateDescriptionDoesNothing()
{
    QFETCH(QString, then);
    QFETCH(QString, key);
    QFETCH(QString, display);
    // The answer for 7 is slow and the one for 8 quick, so anything done after the first load
    // comes before 7's answer.
    FServer->Script("GET", "/fornecedores/7", ScriptedAnswer(200, R"({"id":7,"razao":"ACME Ltda"})", 400));
    FServer->Script("GET", "/fornecedores/8", ScriptedAnswer(200, R"({"id":8,"razao":"Beta SA"})"));
    // A QPointer so that the destroy row can tell the edit is gone without touching freed memory.
    const QPointer<TLXSearchEdit> fornecedor = Control<TLXSearchEdit>("fornecedor");
    const TFieldMap fields{Control<TLXSearchEdit>("fornecedor")};
    TFieldEngine::LoadRecord(Json(R"({"fornecedor":7})"), fields);
    // The first load asks the server once; a second load asks again, even for the same key 7.
    std::size_t requests = 1;
    if (then == QLatin1String("load 8") || then == QLatin1String("load 7")) {
        TFieldEngine::LoadRecord(Json(then == QLatin1String("load 8") ? R"({"fornecedor":8})" : R"({"fornecedor":7})"), fields);
        ++requests;
    } else if (then == QLatin1String("clear")) {
        TFieldEngine::LimparCampos(fields);
    } else if (then == QLatin1String("choose")) {
        fornecedor->setKeyValue(QStringLiteral("9"));
        fornecedor->setDisplayValue(QStringLiteral("Escolhido"));
    } else {
        // Destroys the edit while its answer is still on its way.
        FContainer.reset();
    }
    // Waits until the server saw every expected request and the pool handled each answer, then a
    // little more for queued deliveries.
    QVERIFY(WaitForRequestsToEnd(requests));
    QTest::qWait(20);
    if (!fornecedor) {
        QCOMPARE(then, QStringLiteral("destroy"));
        return;
    }
    // A late answer for 7 must not change the key, the description or the text left by the step
    // that followed.
    QCOMPARE(fornecedor->KeyValue(), key);
    QCOMPARE(fornecedor->DisplayValue(), display);
    QCOMPARE(fornecedor->text(), display);
}

void tst_RecordBinding::lookupWithoutKeyClearsWithoutRequest_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("null") << QByteArray(R"({"fornecedor":null})");
    QTest::newRow("empty text") << QByteArray(R"({"fornecedor":""})");
}

// A record without this reference empties the lookup and asks the server nothing.
void tst_RecordBinding::lookupWithoutKeyClearsWithoutRequest()
{
    QFETCH(QByteArray, record);
    const TFieldMap fields{Control<TLXSearchEdit>("fornecedor")};
    TFieldEngine::LoadRecord(Json(R"({"fornecedor":7})"), fields);
    // The first load fills a description, so emptying it has something to take away.
    QTRY_COMPARE(Control<TLXSearchEdit>("fornecedor")->DisplayValue(), QStringLiteral("ACME Ltda"));
    // Cleared so that only requests caused by the empty key are checked.
    FServer->ClearRequests();
    TFieldEngine::LoadRecord(Json(record.constData()), fields);
    QCOMPARE(Control<TLXSearchEdit>("fornecedor")->KeyValue(), QString());
    QCOMPARE(Control<TLXSearchEdit>("fornecedor")->DisplayValue(), QString());
    for (const TRecordedRequest &request : FServer->Requests())
        QVERIFY(request.Target.rfind("/fornecedores", 0) != 0);
}

// Types a key into the lookup edit as a user does, replacing what it holds, and leaves it.
void tst_RecordBinding::TypeKey(TLXSearchEdit *edit, const QString &key)
{
    FContainer->show();
    FContainer->activateWindow();
    // Key clicks reach the edit only in the active window.
    QVERIFY(QTest::qWaitForWindowActive(FContainer.get()));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // The key is shown selected on focus, so one backspace clears it before the new key is typed.
    QTest::keyClick(edit, Qt::Key_Backspace); // the key is shown selected
    QTest::keyClicks(edit, key);
    // Moving focus to salario ends the typing, which is when the edit takes the new key.
    Control<QLineEdit>("salario")->setFocus();
    QTRY_VERIFY(!edit->hasFocus());
}

void tst_RecordBinding::typedLookupKeyBringsItsDescription_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("key"); // what the edit keeps and the record gets
    QTest::addColumn<int>("status"); // of the answer to "fornecedores/<key>"; 0: not asked
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown"); // the description, once the answer came
    QTest::addColumn<bool>("marked"); // then the edit shows the key itself, with the reason as its tool tip

    QTest::newRow("a known key") << "8" << "8" << 200 << QByteArray(R"({"id":8,"razao":"Beta SA"})") << "Beta SA" << false;
    // Blanks around the key are trimmed: " 8 " asks for "/fornecedores/8".
    QTest::newRow("blanks around the key") << " 8 " << "8" << 200 << QByteArray(R"({"id":8,"razao":"Beta SA"})")
                                           << "Beta SA" << false;
    // A 404 or an empty answer means no record has this key, which marks the edit.
    QTest::newRow("a key the server lacks")
        << "9" << "9" << 404 << QByteArray(R"({"mensagemUsuario":"Não há"})") << "" << true;
    QTest::newRow("no record in the answer") << "9" << "9" << 200 << QByteArray() << "" << true;
    // A server failure shows no description and leaves the edit unmarked.
    QTest::newRow("server failure") << "9" << "9" << 500 << QByteArray(R"({"erro":"x"})") << "" << false;
    // A key that is not a number is marked without asking the server; an erased key asks nothing
    // and is not marked.
    QTest::newRow("not a number") << "abc" << "abc" << 0 << QByteArray() << "" << true;
    QTest::newRow("key erased") << "" << "" << 0 << QByteArray() << "" << false;
}

// A key the user types replaces the description shown at once, and the new key's description
// comes from the server; the record holds the typed key. A key the server does not have stays in
// sight, marked with the reason, until another key is given; so does one whose description did
// not come.
void tst_RecordBinding::typedLookupKeyBringsItsDescription()
{
    QFETCH(QString, typed);
    QFETCH(QString, key);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);
    QFETCH(bool, marked);
    auto *fornecedor = Control<TLXSearchEdit>("fornecedor");
    const TFieldMap fields {fornecedor};
    TFieldEngine::LoadRecord(Json(R"({"fornecedor":7})"), fields);
    QTRY_COMPARE(fornecedor->text(), QStringLiteral("ACME Ltda"));
    const std::string path = "/fornecedores/" + key.toStdString();
    // The answer is scripted only for rows that expect a request; the others must send none.
    if (status)
        FServer->Script("GET", path, ScriptedAnswer(status, body.toStdString(), 200));
    // Cleared after the first load so that only the typed key's request is counted.
    FServer->ClearRequests();

    TypeKey(fornecedor, typed);
    QCOMPARE(fornecedor->KeyValue(), key);
    QCOMPARE(fornecedor->text(), key); // the old description is gone before any answer
    // The record takes the typed key before any answer.
    QCOMPARE(Dump(TFieldEngine::GetRecord(fields)), QStringLiteral(R"({"fornecedor":"%1"})").arg(key));
    if (status)
        QVERIFY(WaitForRequestsToEnd(1));
    QTest::qWait(20);
    QCOMPARE(fornecedor->DisplayValue(), shown);
    // Without a description the key itself stays on show.
    QCOMPARE(fornecedor->text(), shown.isEmpty() ? key : shown);
    QCOMPARE(TFieldMark::IsMarked(fornecedor), marked);
    if (marked)
        QCOMPARE(fornecedor->toolTip(), QStringLiteral("Nenhum registro tem este código."));
    // A typed key asks the server at most once.
    QCOMPARE(FServer->RequestCount(), std::size_t(status ? 1 : 0));
    if (status)
        QCOMPARE(FServer->Requests().at(0).Target, path);

    // Another key takes the mark off; a record load fetches as before.
    TFieldEngine::LoadRecord(Json(R"({"fornecedor":7})"), fields);
    QVERIFY(!TFieldMark::IsMarked(fornecedor));
    QTRY_COMPARE(fornecedor->text(), QStringLiteral("ACME Ltda"));
}

// The answer for a key typed earlier comes after the one for the key typed since: the edit shows
// the description of the key it holds.
void tst_RecordBinding::olderTypedKeyNeverOverwrites()
{
    // The answer for 8 is slower than the one for 9, so it arrives after the key typed since.
    FServer->Script("GET", "/fornecedores/8", ScriptedAnswer(200, R"({"id":8,"razao":"Beta SA"})", 500));
    FServer->Script("GET", "/fornecedores/9", ScriptedAnswer(200, R"({"id":9,"razao":"Gama ME"})"));
    auto *fornecedor = Control<TLXSearchEdit>("fornecedor");
    TypeKey(fornecedor, QStringLiteral("8"));
    TypeKey(fornecedor, QStringLiteral("9"));
    QVERIFY(WaitForRequestsToEnd(2));
    QTest::qWait(20);
    QCOMPARE(fornecedor->KeyValue(), QStringLiteral("9"));
    // The late answer for 8 is dropped: the edit shows 9's description.
    QCOMPARE(fornecedor->text(), QStringLiteral("Gama ME"));
}

void tst_RecordBinding::isObjectEmpty_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("empty");

    QTest::newRow("no members") << QByteArray("{}") << true;
    // Only empty strings make a member count as filled or not; nested objects and arrays are not
    // looked into, so {"c":"x"} still counts as empty.
    QTest::newRow("empty strings, objects and arrays") << QByteArray(R"({"a":"","b":{"c":"x"},"d":[1]})") << true;
    // A string of one blank is not empty text.
    QTest::newRow("a string") << QByteArray(R"({"a":"","b":" "})") << false;
    QTest::newRow("false") << QByteArray(R"({"a":false})") << false;
    QTest::newRow("zero") << QByteArray(R"({"a":"","b":0})") << false;
    // A null member counts as a value, so the object is not empty.
    QTest::newRow("null reads as null") << QByteArray(R"({"a":null})") << false;
}

void tst_RecordBinding::isObjectEmpty()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, empty);
    QCOMPARE(TFieldEngine::isObjectEmpty(Json(value.constData())), empty);
}

void tst_RecordBinding::validarRequeridos_data()
{
    QTest::addColumn<QStringList>("required"); // names flagged true; every control is in the map
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("expected");     // name of the control returned, empty for none

    const QStringList all{"codigo", "nome", "ativo", "nascimento", "sexo", "cidade", "fornecedor", "salario"};
    const QByteArray full(R"({"codigo":1,"nome":"a","nascimento":"2020-01-01","sexo":"M","cidade":1,"fornecedor":7,"salario":1})");
    // A check box always holds true or false, so requiring it never reports it.
    QTest::newRow("only check boxes required") << QStringList{"ativo"} << QByteArray("{}") << QString();
    QTest::newRow("nothing required") << QStringList() << QByteArray("{}") << QString();
    QTest::newRow("all filled") << all << full << QString();
    // Map order puts nome before salario; salario is filled and ativo is a check box, so nome is
    // the first empty required control.
    QTest::newRow("first empty in map order") << QStringList{"ativo", "salario", "nome"} << QByteArray(R"({"salario":1})") << "nome";
    QTest::newRow("empty date") << QStringList{"nascimento"} << QByteArray(R"({"nascimento":null})") << "nascimento";
    // sexo is given no key, so no option is chosen and it counts as empty.
    QTest::newRow("no combo option") << QStringList{"codigo", "sexo"} << QByteArray(R"({"codigo":1})") << "sexo";
    // Key 42 is in none of the loaded options, so the selection is cleared and the required combo
    // counts as empty.
    QTest::newRow("remote combo") << QStringList{"cidade"} << QByteArray(R"({"cidade":42})") << "cidade";
    // A search edit with no key counts as empty.
    QTest::newRow("lookup without key") << QStringList{"fornecedor"} << QByteArray("{}") << "fornecedor";
}

void tst_RecordBinding::validarRequeridos()
{
    QFETCH(QStringList, required);
    QFETCH(QByteArray, record);
    QFETCH(QString, expected);

    // The options must be loaded so that a cidade key resolves to an option or is cleared, not
    // held as pending.
    WaitForCidades();
    // Emptied before loading, so members absent from the record leave their controls empty.
    TFieldEngine::LimparCampos(FFields);
    TFieldEngine::LoadRecord(Json(record.constData()), FFields);
    // Each control's descriptor says whether it is required.
    for (QWidget *control : FFields) {
        // A copy of the control's descriptor, so that requiring a field here does not change the
        // descriptor other controls share.
        auto descriptor = std::make_shared<TFieldDescriptor>(*TFieldBinding::DescriptorOf(control));
        descriptor->Required = required.contains(descriptor->Name);
        // Rebinding under the same member replaces the descriptor the control was made with.
        TFieldBinding::Bind(control, descriptor, TFieldBinding::MemberOf(control));
    }
    QWidget *found = TFieldEngine::ValidarRequeridos(FFields);
    // The control returned is identified by object name, with an empty name standing for none.
    QCOMPARE(found ? found->objectName() : QString(), expected);
}

QTEST_MAIN(tst_RecordBinding)
#include "tst_RecordBinding.moc"
