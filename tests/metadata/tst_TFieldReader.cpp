/*
 * Checks TFieldReader's three readers: ReadFields, ReadFilters and ReadColumns. Each turns a JSON
 * array of descriptors into a TResult holding TFieldDescriptor trees, problems with a JSON path
 * and a Portuguese message, and a Stopped flag. The helpers wrap one descriptor in an array, join
 * problems as "path: message" lines and list names. The tests cover how "tipo", "type" and
 * "resource" choose a kind, how loosely typed values are coerced, and how a missing or mistyped
 * member gives one problem and stops field and filter reading while keeping what was read. They
 * also check which column problems let reading go on.
 */
#include "metadata/TFieldReader.h"
#include "rest/TJsonNumber.h"

#include <QtTest>

namespace {

using TJsonValue = nlohmann::ordered_json;

// Parses with nlohmann ordered_json, which keeps members in written order; text that is not valid
// JSON throws instead of returning.
TJsonValue Json(const QByteArray &text)
{
    return TJsonValue::parse(text.toStdString());
}

// The one descriptor of an answer holding only it.
TFieldReader::TResult ReadOne(const QByteArray &descriptor)
{
    // Because the descriptor is wrapped in an array, every problem path for it starts at "[0]".
    return TFieldReader::ReadFields(Json("[" + descriptor + "]"));
}

// Joining the problems gives QVERIFY2 a readable failure message and lets one test compare a whole
// list at once.
QString Problems(const TFieldReader::TResult &result)
{
    QStringList lines;
    for (const TMetadataProblem &problem : result.Problems)
        lines << problem.Path + QLatin1String(": ") + problem.Message;
    return lines.join(QLatin1Char('\n'));
}

QStringList Names(const std::vector<TFieldDescriptorPtr> &fields)
{
    QStringList names;
    for (const TFieldDescriptorPtr &field : fields)
        names << field->Name;
    return names;
}

// A REMOTE lookup complete except for "count", which rows append along with other members and a
// closing brace; on its own it fails for lack of count.
const QByteArray kRemote = R"("nome":"c","label":"C","tipo":"long","resource":"cidades","type":"REMOTE","id":"id","displayField":"nome")";

} // namespace

class tst_TFieldReader final : public QObject
{
    Q_OBJECT

private slots:
    void kindOfDescriptor_data();
    void kindOfDescriptor();
    void lookupAndRequestPath_data();
    void lookupAndRequestPath();
    void everyMemberRead();
    void valuesTakenAsTheClientTakesThem_data();
    void valuesTakenAsTheClientTakesThem();
    void numbersKeptAsWritten();
    void missingOrMistypedMember_data();
    void missingOrMistypedMember();
    void answerNotAnArray();
    void readingStopsAtFirstProblem_data();
    void readingStopsAtFirstProblem();
    void filters_data();
    void filters();
    void columns_data();
    void columns();
    void columnWithoutNamesStaysAndReadingGoesOn();
};

void tst_TFieldReader::kindOfDescriptor_data()
{
    QTest::addColumn<QByteArray>("descriptor");
    QTest::addColumn<int>("kind");
    // The descriptor gets nome "a" and label "A" plus the row's members; kinds are carried and
    // compared as int.
    const auto row = [](const char *name, const QByteArray &rest, TFieldKind kind) {
        QTest::newRow(name) << QByteArray(R"({"nome":"a","label":"A",)" + rest + "}") << int(kind);
    };
    row("long", R"("tipo":"long")", fkInteger);
    // The case of tipo is ignored here: "INT", "Double" and "BOOLEAN" map just as lower case
    // would.
    row("INT in capitals", R"("tipo":"INT")", fkInteger);
    row("float", R"("tipo":"float")", fkDecimal);
    row("Double", R"("tipo":"Double")", fkDecimal);
    row("String", R"("tipo":"String")", fkText);
    row("BOOLEAN", R"("tipo":"BOOLEAN")", fkBoolean);
    row("LocalDate", R"("tipo":"LocalDate")", fkDate);
    row("ENUM", R"("tipo":"ENUM","values":[])", fkEnum);
    row("list", R"("tipo":"list","fields":[])", fkList);
    // A resource without "type" does not make a lookup: the List stays fkList.
    row("List with a resource stays a list", R"("tipo":"List","resource":"x","fields":[])", fkList);
    row("object with fields is a group", R"("tipo":"object","fields":[])", fkGroup);
    // An object with no fields reads without a problem as fkNone, whereas a list without fields is
    // a problem (see the "list without fields" row).
    row("object without fields", R"("tipo":"object")", fkNone);
    // Resource plus type LOCAL outranks having fields, so this object is fkLocal rather than
    // fkGroup.
    row("object with fields and a resource", R"("tipo":"object","fields":[],"resource":"r","type":"LOCAL","id":"i","displayField":"d")", fkLocal);
    row("type REMOTE", R"("tipo":"long","resource":"r","type":"REMOTE","id":"i","displayField":"d","count":1)", fkRemote);
    // "type" is compared by exact case: "remote" is not REMOTE, so the field is local and needs no
    // count.
    row("type remote in small letters is local", R"("tipo":"long","resource":"r","type":"remote","id":"i","displayField":"d")", fkLocal);
    row("type LOCAL", R"("tipo":"string","resource":"root.itens","type":"LOCAL","id":"i","displayField":"d")", fkLocal);
    // An unrecognised tipo gives fkNone with no problem reported.
    row("unknown tipo", R"("tipo":"blob")", fkNone);
}

void tst_TFieldReader::kindOfDescriptor()
{
    QFETCH(QByteArray, descriptor);
    QFETCH(int, kind);
    const TFieldReader::TResult result = ReadOne(descriptor);
    QVERIFY2(result.Ok(), qPrintable(Problems(result)));
    // Fields is a std::vector, so its size is compared with an unsigned 1.
    QCOMPARE(result.Fields.size(), 1u);
    QCOMPARE(int(result.Fields[0]->Kind), kind);
}

void tst_TFieldReader::lookupAndRequestPath_data()
{
    QTest::addColumn<QByteArray>("rest");
    QTest::addColumn<bool>("lookup");
    QTest::addColumn<QString>("requestPath");
    // The lookup threshold lies between 50 and 51 rows; at 51, either "params" or "subObject"
    // turns the lookup off.
    QTest::newRow("count 50") << QByteArray(R"("count":50)") << false << "cidades";
    QTest::newRow("count 51") << QByteArray(R"("count":51)") << true << "cidades";
    QTest::newRow("count 51 with params") << QByteArray(R"("count":51,"params":[])") << false << "cidades";
    QTest::newRow("count 51 with subObject")
        << QByteArray(R"("count":51,"subObject":{"id":"i","displayField":"d","resource":"bairros"})") << false << "cidades";
    // The method is joined to the resource with nothing added: "cidades" + "/ativas?uf=SP".
    QTest::newRow("method appended as it is") << QByteArray(R"("count":3,"method":"/ativas?uf=SP")") << false << "cidades/ativas?uf=SP";
}

void tst_TFieldReader::lookupAndRequestPath()
{
    QFETCH(QByteArray, rest);
    QFETCH(bool, lookup);
    QFETCH(QString, requestPath);
    const TFieldReader::TResult result = ReadOne("{" + kRemote + "," + rest + "}");
    QVERIFY2(result.Ok(), qPrintable(Problems(result)));
    QCOMPARE(result.Fields[0]->IsLookup(), lookup);
    QCOMPARE(result.Fields[0]->RequestPath(), requestPath);
    // The referenced resource stays the bare resource, without the method.
    QCOMPARE(result.Fields[0]->ReferencedResource(), QStringLiteral("cidades"));
    // A sub-object's key takes the field's name, so the chosen record's id goes under "Root".
    QCOMPARE(result.Fields[0]->ValueMember(), rest.contains("subObject") ? QStringLiteral("cRoot") : QStringLiteral("c"));
}

void tst_TFieldReader::everyMemberRead()
{
    // One answer that sets every member the reader knows, across a lookup, an enum, a sized text
    // and a list with a child.
    const TFieldReader::TResult result = TFieldReader::ReadFields(Json(R"([
        {"nome":"cidade","label":"Cidade","tipo":"Long","resource":"cidades/uf","type":"REMOTE","id":"codigo",
         "displayField":"descricao","count":7,"method":"?ativas=1","requerido":true,"idField":null,
         "params":[{"nome":"uf","tipo":"String"},{"nome":"pais","tipo":"Long","origem":{"source":"root.enderecos","field":"pais"}}],
         "subObject":{"id":"bairro","displayField":"nomeBairro","resource":"bairros"}},
        {"nome":"situacao","label":"Situação","tipo":"enum","values":[{"id":1,"descricao":"Ativo"},{"id":"I","descricao":"Inativo"}]},
        {"nome":"obs","label":"Obs.","tipo":"string","tamanho":{"max":60}},
        {"nome":"itens","label":"Itens","tipo":"list","fields":[{"nome":"qtd","label":"Qtd.","tipo":"double","tamanho":{"max":-3}}]}
    ])"));
    QVERIFY2(result.Ok(), qPrintable(Problems(result)));
    QVERIFY(!result.Stopped);
    QCOMPARE(Names(result.Fields), QStringList({"cidade", "situacao", "obs", "itens"}));

    const TFieldDescriptor &cidade = *result.Fields[0];
    // A top-level path is just its index; nested paths add ".fields[i]" per level, as
    // "[3].fields[0]" below shows.
    QCOMPARE(cidade.JsonPath, QStringLiteral("[0]"));
    QCOMPARE(cidade.Caption, QStringLiteral("Cidade"));
    QCOMPARE(cidade.Tipo, QStringLiteral("Long"));
    QCOMPARE(cidade.Kind, fkRemote);
    QCOMPARE(cidade.Resource, QStringLiteral("cidades/uf"));
    QCOMPARE(cidade.Method, QStringLiteral("?ativas=1"));
    QCOMPARE(cidade.KeyMember, QStringLiteral("codigo"));
    QCOMPARE(cidade.DisplayMember, QStringLiteral("descricao"));
    QCOMPARE(cidade.Count, std::optional<int>(7));
    QVERIFY(cidade.Required);
    // "idField" is null here yet IdField is set, while situacao, which lacks the member, has it
    // clear: presence counts, not value.
    QVERIFY(cidade.IdField);
    QVERIFY(cidade.HasParams);
    QCOMPARE(cidade.Params.size(), 2u);
    QCOMPARE(cidade.Params[0].Name, QStringLiteral("uf"));
    QCOMPARE(cidade.Params[0].Tipo, QStringLiteral("String"));
    // Without "origem" a param has no source; with one, its "source" and "field" become SourcePath
    // and SourceMember.
    QVERIFY(!cidade.Params[0].HasSource);
    QCOMPARE(cidade.Params[1].Name, QStringLiteral("pais"));
    QVERIFY(cidade.Params[1].HasSource);
    QCOMPARE(cidade.Params[1].SourcePath, QStringLiteral("root.enderecos"));
    QCOMPARE(cidade.Params[1].SourceMember, QStringLiteral("pais"));
    QVERIFY(cidade.SubObject.has_value());
    QCOMPARE(cidade.SubObject->KeyMember, QStringLiteral("bairro"));
    QCOMPARE(cidade.SubObject->DisplayMember, QStringLiteral("nomeBairro"));
    QCOMPARE(cidade.SubObject->Resource, QStringLiteral("bairros"));
    // Resource and method joined: "cidades/uf" + "?ativas=1".
    QCOMPARE(cidade.RequestPath(), QStringLiteral("cidades/uf?ativas=1"));
    // The referenced resource is the resource cut at its slash: "cidades/uf" gives "cidades".
    QCOMPARE(cidade.ReferencedResource(), QStringLiteral("cidades"));

    const TFieldDescriptor &situacao = *result.Fields[1];
    QCOMPARE(situacao.Kind, fkEnum);
    QVERIFY(!situacao.Required);
    QVERIFY(!situacao.IdField);
    QCOMPARE(situacao.Options.size(), 2u);
    // Key holds the id as text ("1"), while KeyJson keeps its JSON type.
    QCOMPARE(situacao.Options[0].Key, QStringLiteral("1"));
    QCOMPARE(situacao.Options[0].KeyJson, TJsonValue(1)); // a number stays a number
    QCOMPARE(situacao.Options[0].Text, QStringLiteral("Ativo"));
    QCOMPARE(situacao.Options[1].KeyJson, TJsonValue("I"));
    QCOMPARE(situacao.Options[1].Text, QStringLiteral("Inativo"));

    QCOMPARE(result.Fields[2]->MaxLength, 60);
    // A field without "count" leaves Count empty rather than zero.
    QVERIFY(!result.Fields[2]->Count.has_value());

    const TFieldDescriptor &itens = *result.Fields[3];
    QCOMPARE(itens.Kind, fkList);
    QCOMPARE(itens.Fields.size(), 1u);
    QCOMPARE(itens.Fields[0]->JsonPath, QStringLiteral("[3].fields[0]"));
    QCOMPARE(itens.Fields[0]->Kind, fkDecimal);
    QCOMPARE(itens.Fields[0]->MaxLength, 0); // below 1: no limit
}

void tst_TFieldReader::valuesTakenAsTheClientTakesThem_data()
{
    QTest::addColumn<QByteArray>("descriptor");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("expected");
    // Open-ended on purpose: each row adds its own count and the closing brace.
    const QByteArray remote = "{" + kRemote;
    // Count accepts a numeric string ("51" to 51) and booleans (true to 1, false to 0).
    QTest::newRow("count as text") << remote + R"(,"count":"51"})" << "Count" << "51";
    QTest::newRow("count true is 1") << remote + R"(,"count":true})" << "Count" << "1";
    QTest::newRow("count false is 0") << remote + R"(,"count":false})" << "Count" << "0";
    QTest::newRow("tamanho max as text") << QByteArray(R"({"nome":"a","label":"A","tipo":"string","tamanho":{"max":"60"}})") << "MaxLength" << "60";
    // A label that is not text still becomes a caption: 12 gives "12", true gives "true", null
    // gives an empty caption.
    QTest::newRow("label a number") << QByteArray(R"({"nome":"a","label":12,"tipo":"boolean"})") << "Caption" << "12";
    QTest::newRow("label true") << QByteArray(R"({"nome":"a","label":true,"tipo":"boolean"})") << "Caption" << "true";
    QTest::newRow("label null is empty") << QByteArray(R"({"nome":"a","label":null,"tipo":"boolean"})") << "Caption" << "";
    // "requerido" accepts "TRUE" in any case and any nonzero number as true; "0" as text and false
    // are false.
    QTest::newRow("requerido TRUE as text") << QByteArray(R"({"nome":"a","label":"A","tipo":"boolean","requerido":"TRUE"})") << "Required" << "true";
    QTest::newRow("requerido 2") << QByteArray(R"({"nome":"a","label":"A","tipo":"boolean","requerido":2})") << "Required" << "true";
    QTest::newRow("requerido 0 as text") << QByteArray(R"({"nome":"a","label":"A","tipo":"boolean","requerido":"0"})") << "Required" << "false";
    QTest::newRow("requerido false") << QByteArray(R"({"nome":"a","label":"A","tipo":"boolean","requerido":false})") << "Required" << "false";
}

void tst_TFieldReader::valuesTakenAsTheClientTakesThem()
{
    QFETCH(QByteArray, descriptor);
    QFETCH(QString, member);
    QFETCH(QString, expected);
    const TFieldReader::TResult result = ReadOne(descriptor);
    QVERIFY2(result.Ok(), qPrintable(Problems(result)));
    const TFieldDescriptor &field = *result.Fields[0];
    // Each member is turned into text so one data column can check values of different types; a
    // missing Count shows as "none".
    const QHash<QString, QString> members = {
        {"Count", field.Count ? QString::number(*field.Count) : QStringLiteral("none")},
        {"MaxLength", QString::number(field.MaxLength)},
        {"Caption", field.Caption},
        {"Required", field.Required ? QStringLiteral("true") : QStringLiteral("false")},
    };
    QCOMPARE(members.value(member), expected);
}

// The client's parser keeps a number the JSON library would write differently as its literal.
void tst_TFieldReader::numbersKeptAsWritten()
{
    TJsonValue descriptor = Json("{" + kRemote + "}");
    // FromLiteral gives a number that carries its source text, so the label reads as "1.50" rather
    // than 1.5.
    descriptor["label"] = TJsonNumber::FromLiteral(1.5, "1.50");
    descriptor["count"] = TJsonNumber::FromLiteral(60, "60");
    // Confirms the literal is attached before reading, so a failure below lies with the reader.
    QVERIFY(TJsonNumber::KeepsLiteral(descriptor["label"]));
    TFieldReader::TResult result = TFieldReader::ReadFields(TJsonValue::array({descriptor}));
    QVERIFY2(result.Ok(), qPrintable(Problems(result)));
    QCOMPARE(result.Fields[0]->Caption, QStringLiteral("1.50"));
    QCOMPARE(result.Fields[0]->Count, std::optional<int>(60));

    descriptor["count"] = TJsonNumber::FromLiteral(100, "1E2"); // not a whole number's text, as the client reads it
    result = TFieldReader::ReadFields(TJsonValue::array({descriptor}));
    // The message quotes the literal "1E2", and the number is judged by that text even though its
    // value, 100, is whole.
    QCOMPARE(Problems(result), QStringLiteral("[0].count: O campo \"c\" dá em \"count\" o número 1E2, que não é um número inteiro."));
}

void tst_TFieldReader::missingOrMistypedMember_data()
{
    QTest::addColumn<QByteArray>("descriptor");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("keptWithoutControl"); // its "nome" and "label" were read
    const QByteArray remote = "{" + kRemote;
    // The last column is false only when nome or label is missing or mistyped; then the descriptor
    // is dropped. A non-object fails at its own path, "[0]".
    QTest::newRow("not an object") << QByteArray("7") << "[0]" << "Um campo não é descrito por um objeto." << false;
    QTest::newRow("no nome") << QByteArray(R"({"label":"A","tipo":"long"})") << "[0].nome" << "Um campo não diz \"nome\"." << false;
    QTest::newRow("no label") << QByteArray(R"({"nome":"a","tipo":"long"})") << "[0].label" << "O campo \"a\" não diz \"label\"." << false;
    // Once nome and label are read, any later problem keeps the field as an fkNone row.
    QTest::newRow("no tipo") << QByteArray(R"({"nome":"a","label":"A"})") << "[0].tipo" << "O campo \"a\" não diz \"tipo\"." << true;
    // In ReadFields a resource with id and displayField still needs "type"; filters do without it
    // (see filters_data).
    QTest::newRow("no type") << QByteArray(R"({"nome":"a","label":"A","tipo":"long","resource":"x","id":"id","displayField":"d"})")
                             << "[0].type" << "O campo \"a\" não diz \"type\"." << true;
    QTest::newRow("remote without count") << remote + "}" << "[0].count" << "O campo \"c\" não diz \"count\"." << true;
    QTest::newRow("local without id") << QByteArray(R"({"nome":"a","label":"A","tipo":"long","resource":"x","type":"LOCAL","displayField":"d"})")
                                      << "[0].id" << "O campo \"a\" não diz \"id\"." << true;
    QTest::newRow("lookup without displayField") << QByteArray(R"({"nome":"a","label":"A","tipo":"long","resource":"x","type":"REMOTE","id":"id","count":51})")
                                                 << "[0].displayField" << "O campo \"a\" não diz \"displayField\"." << true;
    QTest::newRow("enum without values") << QByteArray(R"({"nome":"a","label":"A","tipo":"enum"})")
                                         << "[0].values" << "O campo \"a\" não diz \"values\"." << true;
    // The path is prefixed with "[0]." while the message names the member relative to the
    // descriptor: "values[0].descricao".
    QTest::newRow("enum value without descricao") << QByteArray(R"({"nome":"a","label":"A","tipo":"enum","values":[{"id":1}]})")
                                                  << "[0].values[0].descricao" << "O campo \"a\" não diz \"values[0].descricao\"." << true;
    QTest::newRow("enum value without id") << QByteArray(R"({"nome":"a","label":"A","tipo":"enum","values":[{"id":"5","descricao":"x"},{"descricao":"sem id"}]})")
                                           << "[0].values[1].id" << "O campo \"a\" não diz \"values[1].id\"." << true;
    // A value that is not an object is reported as missing its id, the first member looked for.
    QTest::newRow("enum value not an object") << QByteArray(R"({"nome":"a","label":"A","tipo":"enum","values":[{"id":1,"descricao":"x"},3]})")
                                              << "[0].values[1].id" << "O campo \"a\" não diz \"values[1].id\"." << true;
    QTest::newRow("param without nome") << remote + R"(,"count":1,"params":[{"tipo":"s"}]})"
                                        << "[0].params[0].nome" << "O campo \"c\" não diz \"params[0].nome\"." << true;
    QTest::newRow("param without tipo") << remote + R"(,"count":1,"params":[{"nome":"uf","tipo":"s"},{"nome":"p"}]})"
                                        << "[0].params[1].tipo" << "O campo \"c\" não diz \"params[1].tipo\"." << true;
    QTest::newRow("origem without field") << remote + R"(,"count":1,"params":[{"nome":"uf","tipo":"s","origem":{"source":"root.x"}}]})"
                                          << "[0].params[0].origem.field" << "O campo \"c\" não diz \"params[0].origem.field\"." << true;
    QTest::newRow("subObject without resource") << remote + R"(,"count":1,"subObject":{"id":"i","displayField":"d"}})"
                                                << "[0].subObject.resource" << "O campo \"c\" não diz \"subObject.resource\"." << true;
    // Likewise a subObject given as text fails on "subObject.id".
    QTest::newRow("subObject not an object") << remote + R"(,"count":1,"subObject":"bairros"})"
                                             << "[0].subObject.id" << "O campo \"c\" não diz \"subObject.id\"." << true;
    QTest::newRow("tamanho without max") << QByteArray(R"({"nome":"a","label":"A","tipo":"string","tamanho":{}})")
                                         << "[0].tamanho.max" << "O campo \"a\" não diz \"tamanho.max\"." << true;
    QTest::newRow("list without fields") << QByteArray(R"({"nome":"a","label":"A","tipo":"list"})")
                                         << "[0].fields" << "O campo \"a\" não diz \"fields\"." << true;
    // Mistyped messages name what was found: "um objeto", "uma lista", "o texto ...", "o número
    // ..." or null.
    QTest::newRow("label is an object") << QByteArray(R"({"nome":"a","label":{},"tipo":"long"})")
                                        << "[0].label" << "O campo \"a\" dá em \"label\" um objeto, que não é um texto." << false;
    // When nome itself is bad there is no name to quote, so the message says "Um campo".
    QTest::newRow("nome is a list") << QByteArray(R"({"nome":[],"label":"A","tipo":"long"})")
                                    << "[0].nome" << "Um campo dá em \"nome\" uma lista, que não é um texto." << false;
    QTest::newRow("count is text") << remote + R"(,"count":"many"})"
                                   << "[0].count" << "O campo \"c\" dá em \"count\" o texto \"many\", que não é um número inteiro." << true;
    QTest::newRow("count is a decimal") << remote + R"(,"count":5.5})"
                                        << "[0].count" << "O campo \"c\" dá em \"count\" o número 5.5, que não é um número inteiro." << true;
    // A null count counts as mistyped, not missing, unlike the "remote without count" row.
    QTest::newRow("count is null") << remote + R"(,"count":null})"
                                   << "[0].count" << "O campo \"c\" dá em \"count\" null, que não é um número inteiro." << true;
    QTest::newRow("values is not an array") << QByteArray(R"({"nome":"a","label":"A","tipo":"enum","values":{}})")
                                            << "[0].values" << "O campo \"a\" dá em \"values\" um objeto, que não é uma lista." << true;
    QTest::newRow("params is not an array") << remote + R"(,"count":1,"params":"uf"})"
                                            << "[0].params" << "O campo \"c\" dá em \"params\" o texto \"uf\", que não é uma lista." << true;
    QTest::newRow("group fields not an array") << QByteArray(R"({"nome":"a","label":"A","tipo":"object","fields":{}})")
                                               << "[0].fields" << "O campo \"a\" dá em \"fields\" um objeto, que não é uma lista." << true;
    QTest::newRow("requerido is neither") << QByteArray(R"({"nome":"a","label":"A","tipo":"long","requerido":"talvez"})")
                                          << "[0].requerido" << "O campo \"a\" dá em \"requerido\" o texto \"talvez\", que não é nem verdadeiro nem falso." << true;
    QTest::newRow("tamanho max is a list") << QByteArray(R"({"nome":"a","label":"A","tipo":"string","tamanho":{"max":[]}})")
                                           << "[0].tamanho.max" << "O campo \"a\" dá em \"tamanho.max\" uma lista, que não é um número inteiro." << true;
}

void tst_TFieldReader::missingOrMistypedMember()
{
    QFETCH(QByteArray, descriptor);
    QFETCH(QString, path);
    QFETCH(QString, message);
    QFETCH(bool, keptWithoutControl);
    const TFieldReader::TResult result = ReadOne(descriptor);
    // Exactly one problem is reported, because reading stops at the first.
    QCOMPARE(result.Problems.size(), 1u);
    QCOMPARE(result.Problems[0].Path, path);
    QCOMPARE(result.Problems[0].Message, message);
    QVERIFY(result.Stopped);
    QCOMPARE(result.Fields.size(), keptWithoutControl ? 1u : 0u);
    if (keptWithoutControl) {
        const TFieldDescriptor &kept = *result.Fields[0];
        QCOMPARE(kept.Kind, fkNone);
        // The kept name and caption must match the raw nome and label; only rows with both as
        // strings reach this point.
        QCOMPARE(kept.Name, Json("[" + descriptor + "]")[0]["nome"].get<std::string>().c_str());
        QCOMPARE(kept.Caption, Json("[" + descriptor + "]")[0]["label"].get<std::string>().c_str());
        QCOMPARE(kept.JsonPath, QStringLiteral("[0]"));
    }
}

void tst_TFieldReader::answerNotAnArray()
{
    using TRead = TFieldReader::TResult (*)(const nlohmann::ordered_json &);
    // The three readers share one signature, so each is paired with the message it gives for an
    // answer that is not a list.
    const std::pair<TRead, QString> readers[] = {
        {&TFieldReader::ReadFields, QStringLiteral("A resposta não é uma lista de campos.")},
        {&TFieldReader::ReadFilters, QStringLiteral("A resposta não é uma lista de filtros.")},
        {&TFieldReader::ReadColumns, QStringLiteral("A resposta não é uma lista de colunas.")},
    };
    for (const auto &[read, message] : readers) {
        // An object, null and a string are each rejected with an empty path and no fields.
        for (const TJsonValue &answer : {Json(R"({"nome":"a"})"), Json("null"), Json(R"("campos")")}) {
            const TFieldReader::TResult result = read(answer);
            QCOMPARE(result.Problems.size(), 1u);
            QCOMPARE(result.Problems[0].Path, QString());
            QCOMPARE(result.Problems[0].Message, message);
            QVERIFY(result.Stopped);
            QVERIFY(result.Fields.empty());
        }
    }
    // An empty array is not a problem: Ok with no fields.
    QVERIFY(TFieldReader::ReadFields(Json("[]")).Ok());
}

void tst_TFieldReader::readingStopsAtFirstProblem_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("problemPath");
    QTest::addColumn<QStringList>("topNames");
    QTest::addColumn<QStringList>("lastSubNames"); // sub-fields of the last top-level one kept
    QTest::addColumn<QString>("lastKept"); // its JSON path; kind fkNone

    const QByteArray a = R"({"nome":"a","label":"A","tipo":"long"})";
    const QByteArray z = R"({"nome":"z","label":"Z","tipo":"long"})";
    const QByteArray noTipo = R"({"nome":"b","label":"B"})";
    const QByteArray noNome = R"({"label":"B","tipo":"long"})";
    // "idField" is set so the check that the kept row's IdField is clear shows it was not carried
    // over.
    const QByteArray noCount = "{" + kRemote + R"(,"idField":1})";
    // a reads; b, lacking tipo, is kept as fkNone at "[1]"; z is never read.
    QTest::newRow("top level, without tipo") << "[" + a + "," + noTipo + "," + z + "]" << "[1].tipo" << QStringList{"a", "b"} << QStringList() << "[1]";
    // The unnamed descriptor is dropped, leaving a last; an empty lastKept tells the test to
    // expect a's kind.
    QTest::newRow("top level, without nome") << "[" + a + "," + noNome + "," + z + "]" << "[1].nome" << QStringList{"a"} << QStringList() << "";
    QTest::newRow("top level, without count") << "[" + a + "," + noCount + "," + z + "]" << "[1].count" << QStringList{"a", "c"} << QStringList() << "[1]";
    // The failure is inside group g, which keeps a and c; the z inside the group and the z after
    // it are both unread.
    QTest::newRow("in a group") << "[" + a + R"(,{"nome":"g","label":"G","tipo":"object","fields":[)" + a + "," + noCount + "," + z + "]}," + z + "]"
                                << "[1].fields[1].count" << QStringList{"a", "g"} << QStringList{"a", "c"} << "[1].fields[1]";
    // Lists nest two deep: l holds m, which holds b without tipo, and the trailing z is unread.
    QTest::newRow("in a list in a list") << QByteArray("[") + R"({"nome":"l","label":"L","tipo":"list","fields":[{"nome":"m","label":"M","tipo":"list","fields":[)" + noTipo + "]}]}," + z + "]"
                                         << "[0].fields[0].fields[0].tipo" << QStringList{"l"} << QStringList{"m"} << "[0].fields[0].fields[0]";
}

void tst_TFieldReader::readingStopsAtFirstProblem()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, problemPath);
    QFETCH(QStringList, topNames);
    QFETCH(QStringList, lastSubNames);
    QFETCH(QString, lastKept);
    const TFieldReader::TResult result = TFieldReader::ReadFields(Json(answer));
    QCOMPARE(result.Problems.size(), 1u);
    QCOMPARE(result.Problems[0].Path, problemPath);
    QVERIFY(result.Stopped);
    QCOMPARE(Names(result.Fields), topNames);
    // When the last top-level field failed itself, it has no children and lastSubNames is empty.
    QCOMPARE(Names(result.Fields.back()->Fields), lastSubNames);

    // The deepest last descriptor is the one that failed, kept as a row without a control, or
    // the one before it when the failing one had no name or caption.
    const TFieldDescriptor *last = result.Fields.back().get();
    // Follows the last child at each level down to the deepest descriptor read.
    while (!last->Fields.empty())
        last = last->Fields.back().get();
    if (lastKept.isEmpty()) {
        // The failing descriptor was dropped, so the deepest kept one is a, whose tipo "long"
        // gives fkInteger.
        QCOMPARE(last->Kind, fkInteger);
        return;
    }
    QCOMPARE(last->JsonPath, lastKept);
    QCOMPARE(last->Kind, fkNone);
    QVERIFY(!last->IdField); // a row made before the problem showed stays in sight
    QVERIFY(last->Resource.isEmpty());
    // Groups and lists around it keep their kind.
    if (result.Fields.back()->JsonPath != lastKept)
        QVERIFY(result.Fields.back()->Kind == fkGroup || result.Fields.back()->Kind == fkList);
}

void tst_TFieldReader::filters_data()
{
    QTest::addColumn<QByteArray>("filter");
    QTest::addColumn<int>("kind");
    // Filters read tipo differently from fields: only "String" with that exact spelling is text;
    // "string" and "Long" are fkInteger.
    QTest::newRow("String exactly is text") << QByteArray(R"({"nome":"n","label":"N","tipo":"String"})") << int(fkText);
    QTest::newRow("string in small letters is digits") << QByteArray(R"({"nome":"n","label":"N","tipo":"string"})") << int(fkInteger);
    QTest::newRow("Long is digits") << QByteArray(R"({"nome":"n","label":"N","tipo":"Long"})") << int(fkInteger);
    // For a filter, a resource with id and displayField is a remote lookup even without "type" or
    // "count".
    QTest::newRow("resource is a lookup without type or count")
        << QByteArray(R"({"nome":"n","label":"N","tipo":"Long","resource":"clientes","id":"codigo","displayField":"nome"})") << int(fkRemote);
    QTest::newRow("campo names the member tested")
        << QByteArray(R"({"nome":"n","label":"N","tipo":"Long","resource":"clientes","id":"codigo","displayField":"nome","campo":"clienteRoot"})")
        << int(fkRemote);
}

void tst_TFieldReader::filters()
{
    QFETCH(QByteArray, filter);
    QFETCH(int, kind);
    const TFieldReader::TResult result = TFieldReader::ReadFilters(Json("[" + filter + "]"));
    QVERIFY2(result.Ok(), qPrintable(Problems(result)));
    const TFieldDescriptor &read = *result.Fields[0];
    QCOMPARE(int(read.Kind), kind);
    QCOMPARE(read.Name, QStringLiteral("n"));
    QCOMPARE(read.Caption, QStringLiteral("N"));
    // TestedMember is "campo" when given and nome otherwise, e.g. "clienteRoot" versus "n".
    QCOMPARE(read.TestedMember(), QString::fromStdString(Json(filter).value("campo", "n")));
    if (kind == fkRemote) {
        QCOMPARE(read.Resource, QStringLiteral("clientes"));
        QCOMPARE(read.KeyMember, QStringLiteral("codigo"));
        QCOMPARE(read.DisplayMember, QStringLiteral("nome"));
    }

    // A filter that cannot be read stops the reading and is not kept: no half-made input.
    const TFieldReader::TResult stopped = TFieldReader::ReadFilters(
        Json("[" + filter + R"(,{"nome":"x","label":"X","tipo":"Long","resource":"r","displayField":"d"},)" + filter + "]"));
    QCOMPARE(Names(stopped.Fields), QStringList{"n"});
    QCOMPARE(stopped.Problems.size(), 1u);
    QCOMPARE(stopped.Problems[0].Path, QStringLiteral("[1].id"));
    // Filter messages say "O filtro" where field messages say "O campo".
    QCOMPARE(stopped.Problems[0].Message, QStringLiteral("O filtro \"x\" não diz \"id\"."));
    QVERIFY(stopped.Stopped);
}

void tst_TFieldReader::columns_data()
{
    QTest::addColumn<QByteArray>("column");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("names"); // resource and display member, or the options
    // The row name refers to Tipo, which is compared below with the text exactly as given.
    QTest::newRow("Long keeps its spelling") << QByteArray(R"({"nome":"n","label":"N","tipo":"Long"})") << int(fkInteger) << "";
    QTest::newRow("LocalDate") << QByteArray(R"({"nome":"n","label":"N","tipo":"LocalDate"})") << int(fkDate) << "";
    QTest::newRow("enum") << QByteArray(R"({"nome":"n","label":"N","tipo":"Enum","values":[{"id":"A","descricao":"Ativo"}]})") << int(fkEnum) << "A=Ativo";
    // A column with a resource and no type, or type REMOTE, is fkRemote and reports resource and
    // display member; LOCAL needs no displayField.
    QTest::newRow("resource without type") << QByteArray(R"({"nome":"n","label":"N","tipo":"Long","resource":"clientes","displayField":"nome"})")
                                           << int(fkRemote) << "clientes.nome";
    QTest::newRow("resource REMOTE") << QByteArray(R"({"nome":"n","label":"N","tipo":"Long","resource":"clientes","type":"REMOTE","displayField":"nome"})")
                                     << int(fkRemote) << "clientes.nome";
    QTest::newRow("resource LOCAL needs no displayField") << QByteArray(R"({"nome":"n","label":"N","tipo":"Long","resource":"root.x","type":"LOCAL"})")
                                                          << int(fkLocal) << "";
}

void tst_TFieldReader::columns()
{
    QFETCH(QByteArray, column);
    QFETCH(int, kind);
    QFETCH(QString, names);
    const TFieldReader::TResult result = TFieldReader::ReadColumns(Json("[" + column + "]"));
    QVERIFY2(result.Ok(), qPrintable(Problems(result)));
    const TFieldDescriptor &read = *result.Fields[0];
    QCOMPARE(int(read.Kind), kind);
    QCOMPARE(read.Tipo, Json(column)["tipo"].get<std::string>().c_str());
    QString shown;
    // Remote columns show as "resource.display" and enum options as "key=text" joined together, so
    // "" means neither.
    if (kind == fkRemote)
        shown = read.Resource + QLatin1Char('.') + read.DisplayMember;
    for (const TFieldOption &option : read.Options)
        shown += option.Key + QLatin1Char('=') + option.Text;
    QCOMPARE(shown, names);
}

void tst_TFieldReader::columnWithoutNamesStaysAndReadingGoesOn()
{
    // cliente lacks displayField, situacao's one value lacks descricao, data's tipo is lower case,
    // valor lacks label, and depois comes after.
    const TFieldReader::TResult result = TFieldReader::ReadColumns(Json(R"([
        {"nome":"cliente","label":"Cliente","tipo":"Long","resource":"clientes"},
        {"nome":"situacao","label":"Situação","tipo":"enum","values":[{"id":"A"}]},
        {"nome":"data","label":"Data","tipo":"localdate"},
        {"nome":"valor","tipo":"double"},
        {"nome":"depois","label":"Depois","tipo":"long"}
    ])"));
    // cliente and situacao stay as fkNone rows and reading goes on; valor, lacking a label, is
    // dropped and stops reading, so depois is never read.
    QCOMPARE(Names(result.Fields), QStringList({"cliente", "situacao", "data"}));
    QCOMPARE(result.Fields[0]->Kind, fkNone);
    QCOMPARE(result.Fields[1]->Kind, fkNone);
    // An enum column whose values failed keeps no options.
    QVERIFY(result.Fields[1]->Options.empty());
    // For columns, lower-case "localdate" still gives fkDate.
    QCOMPARE(result.Fields[2]->Kind, fkDate);
    QCOMPARE(Problems(result), QStringLiteral("[0].displayField: A coluna \"cliente\" não diz \"displayField\".\n"
                                              "[1].values[0].descricao: A coluna \"situacao\" não diz \"values[0].descricao\".\n"
                                              "[3].label: A coluna \"valor\" não diz \"label\"."));
    QVERIFY(result.Stopped);
    // A missing displayField alone does not stop column reading.
    QVERIFY(!TFieldReader::ReadColumns(Json(R"([{"nome":"c","label":"C","tipo":"Long","resource":"clientes"}])")).Stopped);
}

// The reader needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_TFieldReader)
#include "tst_TFieldReader.moc"
