// A database address in the server's messages: never with its password.
#include "server/ConnectionText.h"
#include "server/RecordStore.h"

#include <QtTest>

class tst_ConnectionText : public QObject
{
    Q_OBJECT

private slots:
    void passwordIsLeftOut_data();
    void passwordIsLeftOut();
    void refusedConnectionShowsNoPassword();
};

void tst_ConnectionText::passwordIsLeftOut_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("shown");
    QTest::newRow("user and password") << "postgresql://quorel:segredo@dbhost:5432/quorelapi"
                                       << "postgresql://quorel@dbhost:5432/quorelapi";
    QTest::newRow("password as a parameter") << "postgresql://quorel@dbhost/quorelapi?password=segredo&sslmode=require"
                                             << "postgresql://quorel@dbhost/quorelapi?sslmode=require";
    QTest::newRow("percent-encoded password") << "postgres://quorel:seg%72edo@dbhost/quorelapi"
                                              << "postgresql://quorel@dbhost/quorelapi";
    QTest::newRow("password of the SSL key") << "postgresql://dbhost/quorelapi?sslpassword=segredo&connect_timeout=5"
                                             << "postgresql://dbhost/quorelapi?connect_timeout=5";
    QTest::newRow("unreadable, password first") << "postgresql://quorel:segredo@dbhost/quorelapi?desconhecido=1"
                                                << "postgresql://(an address libpq cannot read)";
    QTest::newRow("SQLite file") << "/var/lib/quorelapi/dados.db"
                                 << "/var/lib/quorelapi/dados.db";
}

void tst_ConnectionText::passwordIsLeftOut()
{
    QFETCH(QString, database);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(ConnectionText::withoutPassword(database.toStdString())), shown);
}

// A connection refused at start (nothing listens on port 1 of loopback) names the address without
// its password.
void tst_ConnectionText::refusedConnectionShowsNoPassword()
{
    try {
        RecordStore::open("postgresql://quorel:segredo@127.0.0.1:1/quorelapi?connect_timeout=5");
        QFAIL("opened");
    } catch (const std::runtime_error &error) {
        const std::string message = error.what();
        QVERIFY2(message.find("postgresql://quorel@127.0.0.1:1/quorelapi") != std::string::npos, error.what());
        QVERIFY2(message.find("segredo") == std::string::npos, error.what());
    }
}

QTEST_GUILESS_MAIN(tst_ConnectionText)
#include "tst_ConnectionText.moc"
