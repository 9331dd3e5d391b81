// The server's command line: which addresses count as loopback (and so may go without --token), and
// the switches that are off unless given.
#include "server/ServerOptions.h"

#include <QtTest>

class tst_ServerOptions : public QObject
{
    Q_OBJECT

private slots:
    void loopbackByAddress_data();
    void loopbackByAddress();
    void requireIfMatchIsOffUnlessGiven();
};

void tst_ServerOptions::loopbackByAddress_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("loopback");
    QTest::newRow("127.0.0.1") << "127.0.0.1" << true;
    QTest::newRow("elsewhere in 127/8") << "127.200.3.4" << true;
    QTest::newRow("::1") << "::1" << true;
    QTest::newRow("::1 written long") << "0:0:0:0:0:0:0:1" << true;
    QTest::newRow("IPv4-mapped loopback") << "::ffff:127.0.0.1" << true;
    QTest::newRow("localhost") << "localhost" << true;
    QTest::newRow("localhost in capitals") << "LOCALHOST" << true;
    QTest::newRow("name beginning with 127.") << "127.example.com" << false;
    QTest::newRow("address then a domain") << "127.0.0.1.nip.io" << false;
    QTest::newRow("name beginning with localhost") << "localhost.example.com" << false;
    QTest::newRow("any IPv4") << "0.0.0.0" << false;
    QTest::newRow("any IPv6") << "::" << false;
    QTest::newRow("private address") << "10.0.0.1" << false;
    QTest::newRow("IPv4-mapped other") << "::ffff:10.0.0.1" << false;
    QTest::newRow("128 begins with 12") << "128.0.0.1" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_ServerOptions::loopbackByAddress()
{
    QFETCH(QString, host);
    QFETCH(bool, loopback);
    QCOMPARE(ServerOptions::isLoopback(host.toStdString()), loopback);
}

void tst_ServerOptions::requireIfMatchIsOffUnlessGiven()
{
    QVERIFY(!ServerOptions::parse({"--port", "0"}).requireIfMatch);
    QVERIFY(ServerOptions::parse({"--require-if-match", "--memory"}).requireIfMatch);
    QVERIFY(ServerOptions::usage().find("--require-if-match") != std::string::npos);
}

QTEST_GUILESS_MAIN(tst_ServerOptions)
#include "tst_ServerOptions.moc"
