#include "metadata/TFieldReader.h"
#include "metadata/TFieldWriter.h"

#include <QtTest>

namespace {

using TJsonValue = nlohmann::ordered_json;

// Remote fields at the top, in a group, in a list and in a list's group; one local field with a
// "count" of its own (not a remote field: left alone) and one remote field the counter skips.
const char *const kAnswer = R"([
    {"nome":"cidade","label":"Cidade","tipo":"long","resource":"cidades","type":"REMOTE","id":"id","displayField":"nome","count":1},
    {"nome":"endereco","label":"Endereço","tipo":"object","fields":[
        {"nome":"bairro","label":"Bairro","tipo":"long","resource":"bairros/ativos","type":"REMOTE","id":"id","displayField":"nome","count":2}]},
    {"nome":"itens","label":"Itens","tipo":"list","fields":[
        {"nome":"entrega","label":"Entrega","tipo":"long","resource":"root.entregas","type":"LOCAL","id":"id","displayField":"nome","count":3},
        {"nome":"origem","label":"Origem","tipo":"object","fields":[
            {"nome":"produto","label":"Produto","tipo":"long","resource":"produtos","type":"REMOTE","id":"id","displayField":"nome","count":4}]}]},
    {"nome":"vendedor","label":"Vendedor","tipo":"long","resource":"vendedores","type":"REMOTE","id":"id","displayField":"nome","count":5}
])";

} // namespace

class tst_TFieldWriter final : public QObject
{
    Q_OBJECT

private slots:
    // Each remote field's "count" is written where the field stands, at any depth, from the resource
    // it refers to; nothing else in the answer changes.
    void countsWrittenWhereEachFieldStands()
    {
        const TJsonValue original = TJsonValue::parse(kAnswer);
        const TFieldReader::TResult read = TFieldReader::ReadFields(original);
        QVERIFY(read.Ok());
        TJsonValue answer = original;
        const std::map<QString, long long> counts{{"cidades", 10}, {"bairros", 20}, {"produtos", 40}};
        QVERIFY(TFieldWriter::WriteCounts(answer, read.Fields, [&](const TFieldDescriptor &field) {
            const auto found = counts.find(field.ReferencedResource());
            return found == counts.end() ? std::nullopt : std::optional<long long>(found->second);
        }));
        TJsonValue expected = original;
        expected[0]["count"] = 10;
        expected[1]["fields"][0]["count"] = 20;
        expected[2]["fields"][1]["fields"][0]["count"] = 40;
        QCOMPARE(QString::fromStdString(answer.dump()), QString::fromStdString(expected.dump()));
    }

    // A tree read from another answer finds no place for some of its fields: that is reported, and
    // the places that are there are written.
    void treeOfAnotherAnswerIsReported()
    {
        const TFieldReader::TResult read = TFieldReader::ReadFields(TJsonValue::parse(kAnswer));
        TJsonValue answer = TJsonValue::parse(kAnswer);
        answer[2] = TJsonValue::array(); // the list's place holds no descriptor any more
        answer.erase(3);
        QVERIFY(!TFieldWriter::WriteCounts(answer, read.Fields, [](const TFieldDescriptor &) { return 7LL; }));
        QCOMPARE(answer[0]["count"].get<int>(), 7);
        QCOMPARE(answer[1]["fields"][0]["count"].get<int>(), 7);
        QCOMPARE(answer.size(), 3u);
    }
};

QTEST_GUILESS_MAIN(tst_TFieldWriter)
#include "tst_TFieldWriter.moc"
