/*
 * Tests the JSON layer with table-driven Qt tests. ParseJson must accept or refuse the conformance
 * suite and malformed input as expected, keep the first of duplicate members, keep member order,
 * and keep each number's literal text. The Get readers resolve dotted and bracketed paths, and
 * they throw EJsonException with an exact message when they fail. FindJsonValue and
 * JsonPathMembers walk root-prefixed, blank-separated paths. Each _data slot supplies named rows,
 * and its twin slot runs once per row, so a failure is reported under the row's name.
 */
#include "rest/JsonUtils.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <optional>

class TestJsonUtils final : public QObject
{
    Q_OBJECT

    static TJson Parsed(const char *text)
    {
        // Fixtures are meant to be valid, so a parse failure means the test itself is broken:
        // qFatal stops the run instead of letting a later comparison fail on an empty value.
        const auto value = ParseJson(std::string_view(text));
        if (!value)
            qFatal("fixture does not parse: %s", text);
        return *value;
    }

private slots:
    // Reads every .json file of the conformance suite under the QUOREL_TESTDATA directory. Files
    // whose names start with y must parse, files starting with n must be refused, and any other
    // file only has to be read without a crash. All wrong names are collected and reported in a
    // single failure.
    void parsesTheConformanceSuite()
    {
        const QDir dir(qEnvironmentVariable("QUOREL_TESTDATA") + QStringLiteral("/JSONTestSuite/test_parsing"));
        const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files);
        // An unset variable or a wrong directory gives an empty list, and without this check the
        // loop would pass with nothing tested.
        QVERIFY(files.size() > 300);
        QStringList wrong;
        for (const QString &name : files) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // The length is passed explicitly, so bytes after a NUL in a file still reach the
            // parser.
            const bool parsed = ParseJson(std::string_view(bytes.constData(), std::size_t(bytes.size()))).has_value();
            if ((name.startsWith(QLatin1Char('y')) && !parsed) || (name.startsWith(QLatin1Char('n')) && parsed))
                wrong << name; // i_ files only have to be survived
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char(' '))));
    }

    // Each row is a text that is not exactly one JSON value and must be refused.
    void refusesWhatIsNotOneJsonValue_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("lone word") << QByteArray("palavra");
        QTest::newRow("truncated object") << QByteArray("{\"a\":1");
        // The explicit length of 9 keeps the NUL and the trailing x. Built from the literal alone,
        // the QByteArray would stop at the NUL and the row would hold a valid object.
        QTest::newRow("NUL inside") << QByteArray("{\"a\":1}\0x", 9);
        // Nesting past the limit must be refused. The 100000-deep row shows that the refusal still
        // holds far beyond the limit.
        QTest::newRow("nested 1001 deep") << QByteArray(1001, '[') + QByteArray(1001, ']');
        QTest::newRow("nested 100000 deep") << QByteArray(100000, '[') + QByteArray(100000, ']');
    }

    void refusesWhatIsNotOneJsonValue()
    {
        QFETCH(QByteArray, text);
        QVERIFY(!ParseJson(std::string_view(text.constData(), std::size_t(text.size()))));
    }

    // Counterpart of the deep rows: exactly MaxJsonDepth nested arrays must still parse, so the
    // limit is inclusive.
    void acceptsNestingUpToTheLimit()
    {
        const QByteArray text = QByteArray(MaxJsonDepth, '[') + QByteArray(MaxJsonDepth, ']');
        QVERIFY(ParseJson(std::string_view(text.constData(), std::size_t(text.size()))));
    }

    void firstOfDuplicateMembersWins()
    {
        // Duplicates are dropped at every depth. Both later a and b members go even when they are
        // of another type, and so does the second k inside the array's object; each kept value
        // stays in its first position.
        const TJson value = Parsed(R"({"a":1,"b":{"x":[1,{"a":2}]},"a":{"deep":[3]},"c":[{"k":1,"k":2}],"b":0})");
        QCOMPARE(QString::fromStdString(value.dump()), QStringLiteral(R"({"a":1,"b":{"x":[1,{"a":2}]},"c":[{"k":1}]})"));
    }

    // Past a few members the names go into a hash: duplicates of names seen before and after that
    // point are dropped alike, and the order is kept.
    void firstOfDuplicateMembersWinsInAWideObject()
    {
        std::string text = "{";
        std::string expected = "{";
        // Each mi:i is written once in order. After m14, m15, m16 and m39, a repeated m0:-1 and a
        // repeat of that same member with -2 follow. The closing m20:-3 comes only after all 40
        // names are known, so the expected text is m0:0 through m39:39 with every negative value
        // gone.
        for (int i = 0; i < 40; ++i) {
            const std::string member = "\"m" + std::to_string(i) + "\":" + std::to_string(i);
            text += member + ",";
            expected += (i ? "," : "") + member;
            if (i == 14 || i == 15 || i == 16 || i == 39)
                text += "\"m0\":-1,\"m" + std::to_string(i) + "\":-2,";
        }
        text += "\"m20\":-3}";
        expected += "}";
        QCOMPARE(Parsed(text.c_str()).dump(), expected);
    }

    void keepsMemberOrder()
    {
        // Members come out in the order written, not sorted, so z stays before a.
        QCOMPARE(Parsed(R"({"z":1,"a":2,"m":3})").dump(), std::string(R"({"z":1,"a":2,"m":3})"));
    }

    // An empty error column means the read must succeed; otherwise it must throw exactly that
    // message.
    void getValueText_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        const QByteArray record = R"({"id":5,"nulo":null,"obj":{"a":[10,{"b":"x"}]},"s":"João","t":true,"f":false,"d":1.5,"lista":[1]})";
        QTest::newRow("number") << record << "id" << "5" << "";
        // Null reads as empty text, not as an error.
        QTest::newRow("null") << record << "nulo" << "" << "";
        QTest::newRow("string") << record << "s" << "João" << "";
        QTest::newRow("true") << record << "t" << "true" << "";
        QTest::newRow("false") << record << "f" << "false" << "";
        QTest::newRow("double") << record << "d" << "1.5" << "";
        QTest::newRow("dotted with index") << record << "obj.a[1].b" << "x" << "";
        // A quoted name in brackets is read like a dotted name.
        QTest::newRow("bracketed name") << record << "[\"obj\"].a[0]" << "10" << "";
        // An empty path reads the value itself, here a top-level string.
        QTest::newRow("empty path") << QByteArray("\"só\"") << "" << "só" << "";
        QTest::newRow("missing") << record << "ausente" << "" << "Value 'ausente' not found";
        QTest::newRow("case matters") << record << "ID" << "" << "Value 'ID' not found";
        QTest::newRow("index out of range") << record << "lista[3]" << "" << "Value 'lista[3]' not found";
        // Objects and arrays have no text form, and the message names their JSON type.
        QTest::newRow("object") << record << "obj" << "" << "Conversion from TJSONObject to string is not supported";
        QTest::newRow("array") << record << "lista" << "" << "Conversion from TJSONArray to string is not supported";
    }

    void getValueText()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(QString, error);
        const TJson value = Parsed(json.constData());
        // If a row expects an error but the read returns, the isEmpty check fails. If the read
        // throws, only the message is compared.
        try {
            QCOMPARE(GetValueText(value, path), text);
            QVERIFY(error.isEmpty());
        } catch (const EJsonException &e) {
            QCOMPARE(QString::fromUtf8(e.what()), error);
        }
    }

    // The form column chooses which typed reader runs. The result column is that reader's value as
    // text, or the exception message.
    void typedReadings_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("result");
        QTest::newRow("int from number") << "int" << "n" << "42";
        // Integer reading accepts a numeric string and true as 1. It refuses fractions, words and
        // null, each with its own message.
        QTest::newRow("int from string") << "int" << "sn" << "-7";
        QTest::newRow("int from true") << "int" << "t" << "1";
        QTest::newRow("int from fraction") << "int" << "d" << "'1.5' is not a valid integer value";
        QTest::newRow("int from word") << "int" << "w" << "'abc' is not a valid integer value";
        QTest::newRow("int from null") << "int" << "z" << "Conversion from TJSONNull to Integer is not supported";
        // Boolean reading accepts TRUE in capitals, treats 0 as false and any other number as
        // true.
        QTest::newRow("bool from TRUE text") << "bool" << "tt" << "true";
        QTest::newRow("bool from zero") << "bool" << "zero" << "false";
        QTest::newRow("bool from number") << "bool" << "n" << "true";
        QTest::newRow("bool from word") << "bool" << "w" << "'abc' is not a valid boolean value";
        QTest::newRow("bool from object") << "bool" << "o" << "Conversion from TJSONObject to Boolean is not supported";
        QTest::newRow("array ok") << "array" << "a" << "[1,2]";
        // Asking for an array from an object, or the reverse, fails with a class typecast message,
        // not a conversion one.
        QTest::newRow("array from object") << "array" << "o" << "Invalid class typecast";
        QTest::newRow("object ok") << "object" << "o" << "{\"k\":1}";
        QTest::newRow("object from array") << "object" << "a" << "Invalid class typecast";
        QTest::newRow("json any") << "json" << "z" << "null";
        QTest::newRow("missing") << "json" << "nada" << "Value 'nada' not found";
    }

    void typedReadings()
    {
        QFETCH(QString, form);
        QFETCH(QString, path);
        QFETCH(QString, result);
        const TJson value = Parsed(R"({"n":42,"sn":"-7","t":true,"d":1.5,"w":"abc","z":null,"tt":"TRUE","zero":0,"o":{"k":1},"a":[1,2]})");
        QString got;
        try {
            // Array, object and json results are turned back into compact text with JsonToText, so
            // every form is compared as a string.
            if (form == QLatin1String("int"))
                got = QString::number(GetValueInt(value, path));
            else if (form == QLatin1String("bool"))
                got = GetValueBool(value, path) ? QStringLiteral("true") : QStringLiteral("false");
            else if (form == QLatin1String("array"))
                got = JsonToText(GetValueArray(value, path));
            else if (form == QLatin1String("object"))
                got = JsonToText(GetValueObject(value, path));
            else
                got = JsonToText(GetValueJson(value, path));
        } catch (const EJsonException &e) {
            got = QString::fromUtf8(e.what());
        }
        QCOMPARE(got, result);
    }

    // A number reads as the text it was written with, wherever it stands, and goes back to the
    // server the same way; it is still a number to the typed readings.
    void numbersKeepTheirLiteral_data()
    {
        QTest::addColumn<QByteArray>("literal");
        QTest::addColumn<QString>("integer"); // GetValueInt, or its error
        QTest::addColumn<bool>("boolean");
        const auto notInteger = [](const char *text) {
            return QStringLiteral("'%1' is not a valid integer value").arg(QLatin1String(text));
        };
        // None of these literals is a plain integer, so GetValueInt refuses each one and quotes
        // the text as written, not reformatted. All of them are non-zero, so they read as true.
        QTest::newRow("trailing zero") << QByteArray("2.50") << notInteger("2.50") << true;
        QTest::newRow("exponent") << QByteArray("1E3") << notInteger("1E3") << true;
        QTest::newRow("small, negative exponent") << QByteArray("-1.5e-7") << notInteger("-1.5e-7") << true;
        QTest::newRow("integer beyond 64 bits")
            << QByteArray("123456789012345678901234567890") << notInteger("123456789012345678901234567890") << true;
        // -0 is an integer zero, so GetValueInt gives 0 and the boolean reading is false. The text
        // reading still gives -0.
        QTest::newRow("negative zero") << QByteArray("-0") << "0" << false;
        QTest::newRow("fraction") << QByteArray("0.1") << notInteger("0.1") << true;
        QTest::newRow("integer") << QByteArray("5") << "5" << true;
    }

    void numbersKeepTheirLiteral()
    {
        QFETCH(QByteArray, literal);
        QFETCH(QString, integer);
        QFETCH(bool, boolean);
        const QString text = QString::fromLatin1(literal);
        // The same literal is placed at the top level, inside an array nested in an object, and
        // inside a top-level array, so that every position is checked.
        const QByteArray document
            = R"({"n":)" + literal + R"(,"o":{"a":[1,)" + literal + R"(]},"l":[)" + literal + "]}";
        const TJson value = Parsed(document.constData());
        for (const QString path : {"n", "o.a[1]", "l[0]"}) {
            QCOMPARE(GetValueText(value, path), text);
            QCOMPARE(JsonTypeName(GetValueJson(value, path)), QStringLiteral("TJSONNumber"));
            QString readAsInteger;
            try {
                readAsInteger = QString::number(GetValueInt(value, path));
            } catch (const EJsonException &e) {
                readAsInteger = QString::fromUtf8(e.what());
            }
            QCOMPARE(readAsInteger, integer);
            QCOMPARE(GetValueBool(value, path), boolean);
        }
        // The literal alone as a whole document reads back unchanged through the empty path.
        QCOMPARE(GetValueText(Parsed(literal.constData()), QString()), text);
        // Serialising must give the document back byte for byte, with no number reformatted.
        QCOMPARE(JsonToText(value), QString::fromLatin1(document)); // what a save sends
        // Parsing that output again must give a value equal to the first one.
        QCOMPARE(ParseJson(JsonToText(value)), std::optional<TJson>(value));
    }

    // Contains is true for a member whose value is null. It is case-sensitive, and it is false on
    // a value that is not an object.
    void containsIsExact()
    {
        const TJson value = Parsed(R"({"nome":null})");
        QVERIFY(Contains(value, QStringLiteral("nome")));
        QVERIFY(!Contains(value, QStringLiteral("Nome")));
        QVERIFY(!Contains(Parsed("[1]"), QStringLiteral("nome")));
    }

    void findJsonValue_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("found"); // compact JSON, or "-" for nothing
        const QByteArray record = R"({"itens":[{"nome":"a"},{"nome":"b"}],"dados":{"cidades":[1,2]},"x_y":3})";
        // A leading root, in any case, stands for the record itself.
        QTest::newRow("root.member") << record << "root.itens" << R"([{"nome":"a"},{"nome":"b"}])";
        QTest::newRow("ROOT in capitals") << record << "ROOT.itens" << R"([{"nome":"a"},{"nome":"b"}])";
        QTest::newRow("member of member") << record << "dados.cidades" << "[1,2]";
        QTest::newRow("index then member") << record << "itens[1].nome" << "\"b\"";
        QTest::newRow("root index on array") << QByteArray(R"([{"nome":"z"}])") << "root[0].nome" << "\"z\"";
        // A path that ends on an index or a dot finds nothing, and neither does an empty path.
        QTest::newRow("ends on index") << record << "itens[1]" << "-";
        QTest::newRow("ends on dot") << record << "dados." << "-";
        QTest::newRow("empty path") << record << "" << "-";
        QTest::newRow("missing member") << record << "dados.ruas" << "-";
        QTest::newRow("index out of range") << record << "itens[5].nome" << "-";
        // An index applied to an object is a miss.
        QTest::newRow("index on object") << record << "dados[0].x" << "-";
        QTest::newRow("underscore is a name char") << record << "x_y" << "3";
        // Each blank-separated token is looked up from the record, and the last hit is the result.
        // As the next row shows, a later miss keeps an earlier hit.
        QTest::newRow("blank separates tokens, last found wins") << record << "x_y itens" << R"([{"nome":"a"},{"nome":"b"}])";
        QTest::newRow("failure keeps earlier result") << record << "x_y nada" << "3";
        QTest::newRow("case matters") << record << "Itens" << "-";
    }

    void findJsonValue()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, path);
        QFETCH(QString, found);
        const TJson value = Parsed(json.constData());
        const TJson *result = FindJsonValue(value, path);
        QCOMPARE(result ? JsonToText(*result) : QStringLiteral("-"), found);
    }

    // The members a path reads at the top of the record: an object holding only those gives
    // FindJsonValue the same answer as the whole record.
    void jsonPathMembers_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("members");
        QTest::newRow("root.member") << "root.itens" << QStringList {"itens"};
        QTest::newRow("ROOT in capitals") << "ROOT.itens" << QStringList {"itens"};
        // Repeated root prefixes are skipped. A path that indexes root right away reads no
        // top-level member.
        QTest::newRow("root twice") << "root.root.itens" << QStringList {"itens"};
        QTest::newRow("member of member") << "dados.cidades" << QStringList {"dados"};
        QTest::newRow("index then member") << "itens[1].nome" << QStringList {"itens"};
        QTest::newRow("root index") << "root[0].nome" << QStringList {};
        // A bare root with nothing after it is a member name, not the record.
        QTest::newRow("a member named root") << "root" << QStringList {"root"};
        QTest::newRow("ends on dot") << "dados." << QStringList {"dados"};
        QTest::newRow("empty path") << "" << QStringList {};
        QTest::newRow("blank separates tokens") << "x_y itens" << QStringList {"x_y", "itens"};
        QTest::newRow("read, then descend") << "x_y dados.cidades" << QStringList {"x_y", "dados"};
        // Each member is listed once, in the order first seen.
        QTest::newRow("same member twice") << "itens itens" << QStringList {"itens"};
        // Names are returned as written, even one that matches nothing in the record.
        QTest::newRow("case matters") << "Itens" << QStringList {"Itens"};
    }

    void jsonPathMembers()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, members);
        QCOMPARE(JsonPathMembers(path), members);
        const TJson whole = Parsed(R"({"itens":[{"nome":"a"},{"nome":"b"}],"dados":{"cidades":[1,2]},"x_y":3,
                                       "root":{"itens":[]},"nada":null})");
        // Only the listed members that exist are copied. FindJsonValue on this partial object must
        // then give the same answer as on the whole record, whether it finds a value or not.
        TJson partial = TJson::object();
        for (const QString &name : members)
            if (whole.contains(name.toStdString()))
                partial[name.toStdString()] = whole.at(name.toStdString());
        // Both sides are wrapped in optionals, so two misses compare equal and two hits compare by
        // content rather than by pointer.
        QCOMPARE(FindJsonValue(partial, path) ? std::optional(*FindJsonValue(partial, path)) : std::nullopt,
                 FindJsonValue(whole, path) ? std::optional(*FindJsonValue(whole, path)) : std::nullopt);
    }
};

QTEST_MAIN(TestJsonUtils)
#include "tst_JsonUtils.moc"
