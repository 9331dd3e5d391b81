#include "convert/TCsvWriter.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

// The CSV a spreadsheet opens directly: quoting, values in the user's format, and a file that is
// whole or absent.
class TestCsvWriter final : public QObject
{
    Q_OBJECT

private slots:
    // Tests below set pt_BR as the default locale; putting C back after each one keeps that locale
    // from leaking into the next test.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void fieldsAreQuotedOnlyWhenNeeded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "Ação Água" << "Ação Água";
        QTest::newRow("empty") << "" << "";
        // Only the ';' separator, a double quote, CR, LF or a blank at either end makes a field
        // quoted, and a quote inside is doubled. A comma is not a separator, so "1,5" stays as it
        // is.
        QTest::newRow("separator") << "a;b" << "\"a;b\"";
        QTest::newRow("quote") << "Sala \"A\"" << "\"Sala \"\"A\"\"\"";
        QTest::newRow("line break") << "um\ndois" << "\"um\ndois\"";
        QTest::newRow("carriage return") << "um\rdois" << "\"um\rdois\"";
        QTest::newRow("blank before") << " x" << "\" x\"";
        QTest::newRow("blank after") << "x " << "\"x \"";
        QTest::newRow("comma is no separator") << "1,5" << "1,5";
    }

    void fieldsAreQuotedOnlyWhenNeeded()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(TCsvWriter::Field(text), field);
    }

    void valuesInTheUsersFormat_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        // Decimals take the default locale's separator, so 3.5 becomes 3,5 under pt_BR. Integers
        // are written without digit groups. 9007199254740993 is above 2^53, so the row shows the
        // integer is not passed through a double. Strings lose their JSON quotes, null becomes
        // empty, and an object is written as compact JSON.
        QTest::newRow("decimal, pt_BR") << "pt_BR" << "3.5" << "3,5";
        QTest::newRow("negative, pt_BR") << "pt_BR" << "-0.25" << "-0,25";
        QTest::newRow("decimal, C") << "C" << "3.5" << "3.5";
        QTest::newRow("integer") << "pt_BR" << "1234567" << "1234567";
        QTest::newRow("large integer") << "pt_BR" << "9007199254740993" << "9007199254740993";
        QTest::newRow("text") << "pt_BR" << "\"3.5\"" << "3.5";
        QTest::newRow("boolean") << "pt_BR" << "true" << "true";
        QTest::newRow("null") << "pt_BR" << "null" << "";
        QTest::newRow("object") << "pt_BR" << R"({"id":1})" << R"({"id":1})";
    }

    void valuesInTheUsersFormat()
    {
        QFETCH(QString, locale);
        QFETCH(QString, json);
        QFETCH(QString, text);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(TCsvWriter::TextOf(TJson::parse(json.toStdString())), text);
    }

    // A text cell a spreadsheet would run as a formula is written as text; numbers stay numbers.
    void formulasAreWrittenAsText_data()
    {
        const auto Text = [](const char *text) { return QVariant(QString::fromUtf8(text)); };
        QTest::addColumn<QVariant>("value"); // a text, or a number
        QTest::addColumn<QString>("cell");
        // A text that starts with =, +, -, @, a tab or CR gets an apostrophe in front. Field then
        // still quotes it when needed, as in the CR row, and doubles its inner quotes, as in the
        // HYPERLINK row. Only a leading character counts, and numbers like -5 are never prefixed.
        QTest::newRow("equals") << Text("=1+1") << "'=1+1";
        QTest::newRow("plus") << Text("+55 11 5555-0000") << "'+55 11 5555-0000";
        QTest::newRow("minus") << Text("-5") << "'-5";
        QTest::newRow("at") << Text("@SUM(A1:A9)") << "'@SUM(A1:A9)";
        QTest::newRow("tab") << Text("\t=1") << "'\t=1";
        QTest::newRow("carriage return") << Text("\r=1") << "\"'\r=1\"";
        QTest::newRow("quoted as well") << Text("=HYPERLINK(\"x\";\"y\")") << "\"'=HYPERLINK(\"\"x\"\";\"\"y\"\")\"";
        QTest::newRow("equals inside") << Text("a=b") << "a=b";
        QTest::newRow("negative integer") << QVariant(-5) << "-5";
        QTest::newRow("negative decimal") << QVariant(-0.25) << "-0,25";
    }

    void formulasAreWrittenAsText()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, cell);
        QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
        // The QVariant picks the kind of TJson built: a string, an int, or otherwise a double.
        // This lets the same column feed both the text rows and the numeric rows.
        const TJson json = value.typeId() == QMetaType::QString ? TJson(value.toString().toStdString())
                         : value.typeId() == QMetaType::Int     ? TJson(value.toInt())
                                                                : TJson(value.toDouble());
        QCOMPARE(TCsvWriter::Field(TCsvWriter::TextOf(json)), cell);
    }

    void fileIsWholeOrAbsent()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QLocale::setDefault(QLocale(QStringLiteral("pt_BR")));
        const QString fileName = folder.filePath(QStringLiteral("clientes.csv"));
        const QList<TCsvWriter::TColumn> columns {{"id", "Código"}, {"nome", "Nome"}, {"saldo", "Saldo; atual"}, {"obs", "=Obs"}};
        const TJson records = TJson::array({{{"id", 1}, {"nome", "José \"Zé\""}, {"saldo", 10.5}}, {{"id", 2}, {"extra", 1}}});
        {
            // This writer is destroyed without Commit. While it is open, at most one working file
            // exists and the target name is absent. After the scope closes the folder is empty.
            TCsvWriter writer(fileName, columns);
            QVERIFY(writer.Open());
            QVERIFY(writer.AppendRecords(records));
            QVERIFY(QDir(folder.path()).entryList(QDir::Files).size() <= 1);
            QVERIFY(!QFile::exists(fileName)); // not in place before it is whole
        }
        QVERIFY(QDir(folder.path()).entryList(QDir::Files).isEmpty());

        TCsvWriter writer(fileName, columns);
        QVERIFY(writer.Open() && writer.AppendRecords(records) && writer.Commit());
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Expected file: a UTF-8 BOM, then a header made of the columns' labels, with "=Obs"
        // prefixed and "Saldo; atual" quoted. Rows use ';' and CRLF, and cells follow the column
        // order. A member missing from a record gives an empty cell, and a member not in the
        // columns, like "extra", is left out.
        QCOMPARE(file.readAll(), QStringLiteral("\uFEFFCódigo;Nome;\"Saldo; atual\";'=Obs\r\n"
                                                "1;\"José \"\"Zé\"\"\";10,5;\r\n"
                                                "2;;;\r\n").toUtf8());
    }
};

// No window is needed, since only files and strings are checked.
QTEST_GUILESS_MAIN(TestCsvWriter)
#include "tst_TCsvWriter.moc"
