/*
 * Checks that TSystemConfig reads the server address, port and the other keys of a config.ini,
 * with defaults wherever a value is missing or unreadable. It also checks how getPath builds
 * request URLs and that WriteAddressTo writes the address back while keeping the file's other
 * lines. Each row writes its content into the shared temporary folder through WriteConfigFile,
 * then reads it with a fresh TSystemConfig, so no state carries from one row to the next.
 */
#include "config/TSystemConfig.h"
#include "tests/support/WriteFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestSystemConfig final : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;

    // Returns the path of the file that was just written, which ReadFrom and WriteAddressTo then
    // take.
    QString WriteConfig(const QByteArray &content) { return WriteConfigFile(FDir, content); }

private slots:
    void readsServerAndPort_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("port");

        QTest::newRow("plain") << QByteArray("[config]\nservidor=http://api.local\nporta=9090\n") << "http://api.local" << 9090;
        QTest::newRow("names in any case") << QByteArray("[CONFIG]\nSERVIDOR=http://a\nPorta=81\n") << "http://a" << 81;
        QTest::newRow("hex 0x") << QByteArray("[config]\nporta=0x1F90\n") << "http://localhost" << 8080;
        QTest::newRow("hex 0X lower digits") << QByteArray("[config]\nporta=0X1f91\n") << "http://localhost" << 8081;
        QTest::newRow("hex dollar") << QByteArray("[config]\nporta=$1F90\n") << "http://localhost" << 8080;
        QTest::newRow("letters") << QByteArray("[config]\nporta=abc\n") << "http://localhost" << 8080;
        QTest::newRow("empty port") << QByteArray("[config]\nporta=\n") << "http://localhost" << 8080;
        QTest::newRow("0x alone") << QByteArray("[config]\nporta=0x\n") << "http://localhost" << 8080;
        QTest::newRow("out of range") << QByteArray("[config]\nporta=99999999999\n") << "http://localhost" << 8080;
        QTest::newRow("empty server") << QByteArray("[config]\nservidor=\n") << "" << 8080;
        QTest::newRow("blanks and quotes") << QByteArray("[config]\nservidor =  \"http://q\"  \nporta= '7000' \n") << "http://q" << 7000;
        QTest::newRow("single quotes kept inside") << QByteArray("[config]\nservidor=\"http://a'b\"\n") << "http://a'b" << 8080;
        QTest::newRow("other section") << QByteArray("[outro]\nservidor=http://x\nporta=1\n") << "http://localhost" << 8080;
        QTest::newRow("first key wins") << QByteArray("[config]\nporta=1\nporta=2\n") << "http://localhost" << 1;
        QTest::newRow("crlf and bom") << QByteArray("\xEF\xBB\xBF[config]\r\nservidor=http://w\r\nporta=82\r\n") << "http://w" << 82;
        QTest::newRow("comments") << QByteArray("; c\n[config]\n# porta=1\nporta=83\n") << "http://localhost" << 83;
        QTest::newRow("long value cut") << QByteArray("[config]\nservidor=" + QByteArray(3000, 'a') + "\n") << QString(2047, QLatin1Char('a')) << 8080;
    }

    void readsServerAndPort()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, server);
        QFETCH(int, port);
        TSystemConfig config;
        config.ReadFrom(WriteConfig(content));
        QCOMPARE(config.Server, server);
        QCOMPARE(config.Port, port);
    }

    void missingFileGivesDefaults()
    {
        // Server and Formatter are set before the read so the test shows ReadFrom puts them back
        // to their defaults when the file is missing, rather than leaving them as they were.
        TSystemConfig config;
        config.Server = QStringLiteral("http://outro");
        config.Formatter = QStringLiteral("http://f");
        config.ReadFrom(FDir.filePath(QStringLiteral("absent.ini")));
        QCOMPARE(config.getPath(QStringLiteral("acesso/menus")), QStringLiteral("http://localhost:8080/acesso/menus"));
        QCOMPARE(config.Formatter, QString());
        // Reading a missing file must not create it.
        QVERIFY(!QFile::exists(FDir.filePath(QStringLiteral("absent.ini"))));
    }

    void getPathAppendsUnchanged_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("url");
        // getPath joins Server, a colon, the port and a slash before the path with no checks or
        // encoding. An empty server therefore yields a URL that starts with the colon, and spaces
        // and '&' in a query pass through as given.
        QTest::newRow("empty server") << "" << "acesso/menus" << ":8080/acesso/menus";
        QTest::newRow("empty path") << "http://h" << "" << "http://h:8080/";
        QTest::newRow("query kept") << "http://h" << "clientes?size=10&page=0&nome=a b" << "http://h:8080/clientes?size=10&page=0&nome=a b";
    }

    void getPathAppendsUnchanged()
    {
        QFETCH(QString, server);
        QFETCH(QString, path);
        QFETCH(QString, url);
        TSystemConfig config;
        config.Server = server;
        QCOMPARE(config.getPath(path), url);
    }

    // The formatter and the certificate file are read with the address; a relative certificate
    // file names a file beside the configuration, wherever the program runs from.
    void readsTheOtherKeys()
    {
        // The variable is unset so that the environment cannot change the token this test compares
        // with the file's value.
        qunsetenv("QUORELAPI_TOKEN");
        TSystemConfig config;
        config.ReadFrom(WriteConfig("[config]\nformatador=http://f\ntoken=abc\ncafile=certs/ca.pem\n"));
        QCOMPARE(config.Formatter, QStringLiteral("http://f"));
        QCOMPARE(config.Token, QStringLiteral("abc"));
        QCOMPARE(config.CaFile, FDir.filePath(QStringLiteral("certs/ca.pem")));
    }

    // What the address dialog changes is written back into the file; the other lines stay.
    void writesTheAddressBack()
    {
        // The file starts with a comment line and a formatador key, so a rewrite that dropped
        // lines would lose the Formatter checked below.
        const QString file = WriteConfig("; meu\n[config]\nformatador=http://f\nporta=1\n");
        TSystemConfig config;
        config.Server = QStringLiteral("http://novo");
        config.Port = 9091;
        QVERIFY(config.WriteAddressTo(file));
        TSystemConfig read;
        read.ReadFrom(file);
        QCOMPARE(read.Server, QStringLiteral("http://novo"));
        QCOMPARE(read.Port, 9091);
        QCOMPARE(read.Formatter, QStringLiteral("http://f"));
    }
};

QTEST_MAIN(TestSystemConfig)
#include "tst_TSystemConfig.moc"
