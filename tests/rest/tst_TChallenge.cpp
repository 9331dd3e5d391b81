/*
 * Tests TChallenge::Of, which takes the challenge header lines and the request URL. From them it
 * yields the realm of the scheme that will be answered and the server as scheme, host and port.
 * Each row also checks that the scheme Of records is the one TCredentials::SchemeAsked picks from
 * the same lines.
 */
#include "rest/TChallenge.h"

#include <QtTest>

// What the sign-in question names: the realm of the scheme the program answers, and the server.
class TestChallenge final : public QObject
{
    Q_OBJECT

private slots:
    // An empty realm column means no realm applies to the answered scheme.
    void realmAndServer_data()
    {
        QTest::addColumn<QByteArrayList>("challenges");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("realm");
        QTest::addColumn<QString>("server");
        const QString local = QStringLiteral("http://127.0.0.1:8080/clientes/7");
        const QString localServer = QStringLiteral("http://127.0.0.1:8080");
        QTest::newRow("quoted") << QByteArrayList {"Basic realm=\"Vendas\""} << local << "Vendas" << localServer;
        // An unquoted realm, with spaces around the equals sign, ends at the comma.
        QTest::newRow("unquoted, spaces around =")
            << QByteArrayList {"Bearer realm = api, error=\"invalid_token\""} << local << "api" << localServer;
        QTest::newRow("comma and escaped quote inside")
            << QByteArrayList {"Basic charset=\"UTF-8\", realm=\"a, \\\"b\\\"\""} << local << "a, \"b\"" << localServer;
        // Bearer is listed first, yet the realm comes from Basic, the scheme answered.
        QTest::newRow("the realm of the scheme answered")
            << QByteArrayList {"Bearer realm=\"t\", Basic realm=\"b\""} << local << "b" << localServer;
        // The schemes may arrive on separate header lines, and each line is searched.
        QTest::newRow("across lines") << QByteArrayList {"Digest realm=\"d\"", "Basic realm=\"b\""} << local << "b"
                                      << localServer;
        QTest::newRow("none named") << QByteArrayList {"Bearer"} << local << "" << localServer;
        // A realm given only for Digest is not taken for Bearer.
        QTest::newRow("a realm of another scheme")
            << QByteArrayList {"Digest realm=\"d\", Bearer"} << local << "" << localServer;
        // The default port is written out even when the URL omits it, and the path and query are
        // dropped.
        QTest::newRow("default https port, path and query dropped")
            << QByteArrayList {"Bearer"} << "https://api.example/v1/x?a=1"
            << ""
            << "https://api.example:443";
        QTest::newRow("default http port") << QByteArrayList {"Bearer"} << "http://h/x"
                                           << ""
                                           << "http://h:80";
    }

    void realmAndServer()
    {
        QFETCH(QByteArrayList, challenges);
        QFETCH(QString, url);
        QFETCH(QString, realm);
        QFETCH(QString, server);
        const TChallenge challenge = TChallenge::Of(challenges, url);
        QCOMPARE(challenge.Realm, realm);
        QCOMPARE(challenge.Server, server);
        QCOMPARE(challenge.Scheme, TCredentials::SchemeAsked(challenges));
    }
};

QTEST_MAIN(TestChallenge)
#include "tst_TChallenge.moc"
