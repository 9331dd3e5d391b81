#include "rest/JsonUtils.h"
#include "rest/TRequestPool.h"
#include "rest/TRestResult.h"
#include "screens/TRecordSession.h"
#include "tests/support/TTestServer.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// The record session without any widget: its requests go to a real server on loopback, and what it
// does is read from its signals and properties.
class TestRecordSession : public QObject
{
    Q_OBJECT

    std::unique_ptr<TTestServer> FServer;
    TJson FShown = TJson::object(); // what a view would hold

    std::unique_ptr<TRecordSession> NewSession()
    {
        auto session = std::make_unique<TRecordSession>();
        session->SetPath(QStringLiteral("pessoas"));
        session->SetRecordReader([this] { return std::optional(FShown); });
        return session;
    }

    // Waits until every answer was handled or dropped.
    static bool AllAnswered()
    {
        return QTest::qWaitFor([] { return TRequestPool::Pool().activeThreadCount() == 0; }, 10000);
    }

    static bool LoadSeven(TRecordSession &session)
    {
        QSignalSpy loaded(&session, &TRecordSession::loaded);
        session.Load(7);
        return loaded.wait(5000);
    }

private slots:
    void initTestCase()
    {
        FServer = std::make_unique<TTestServer>();
        FServer->InstallAsSystemConfig();
    }

    void init()
    {
        FServer->ClearRequests();
        FShown = TJson::object();
        TScriptedAnswer seven = ScriptedAnswer(200, R"({"id": 7, "nome": "Bia"})");
        seven.Headers.emplace("ETag", "\"v1\"");
        FServer->Script("GET", "/pessoas/7", seven);
    }

    // A load stores the record, its version and its id, then locks.
    void loadStoresRecordVersionAndId()
    {
        const auto session = NewSession();
        session->SetState(ceEdicao); // started before the load is asked: the answer counts
        QSignalSpy loaded(session.get(), &TRecordSession::loaded);
        QSignalSpy states(session.get(), &TRecordSession::stateChanged);
        session->Load(7);
        QVERIFY(loaded.wait(5000));
        QCOMPARE(loaded.first().first().value<TJson>().at("nome"), TJson("Bia"));
        QCOMPARE(session->Registro()->at("id"), TJson(7));
        QCOMPARE(session->Version(), QByteArray("\"v1\""));
        QCOMPARE(session->IDValue(), QStringLiteral("7"));
        QCOMPARE(session->State(), ceBloqueado);
        QCOMPARE(states.last().first().value<TCadastroEstado>(), ceBloqueado);
        QVERIFY(!session->Busy());
    }

    // A record the view cannot show is not taken: nothing it could not show is edited and saved over.
    void recordTheViewCannotShowIsNotTaken()
    {
        const auto session = NewSession();
        int shown = 0;
        session->SetRecordWriter([&shown](const TJson &) {
            ++shown;
            return false;
        });
        session->SetState(ceEdicao);
        QSignalSpy loaded(session.get(), &TRecordSession::loaded);
        session->Load(7);
        QVERIFY(QTest::qWaitFor([&shown] { return shown == 1; }, 5000));
        QCOMPARE(loaded.count(), 0);
        QVERIFY(!session->Registro());
        QVERIFY(session->IDValue().isEmpty());
        QCOMPARE(session->State(), ceEdicao);
    }

    // What a save sends and what its answer leaves behind: the id and version the answer names
    // (its "id", else its Location; its ETag), so the next save is a PUT conditional on it.
    void saveTakesIdAndVersionFromItsAnswer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("location");
        QTest::newRow("201 with id") << 201 << QStringLiteral(R"({"id": 9})") << QString();
        QTest::newRow("201 with a Location") << 201 << QString() << QStringLiteral("http://127.0.0.1/pessoas/9");
        QTest::newRow("200 with id as text") << 200 << QStringLiteral(R"({"id": "9"})") << QString();
    }

    void saveTakesIdAndVersionFromItsAnswer()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, location);
        TScriptedAnswer created = ScriptedAnswer(status, body.toStdString());
        created.Headers.emplace("ETag", "\"v2\"");
        if (!location.isEmpty())
            created.Headers.emplace("Location", location.toStdString());
        FServer->Script("POST", "/pessoas", created);
        FServer->Script("PUT", "/pessoas/9", ScriptedAnswer(200, R"({"id": 9})"));
        FServer->Script("GET", "/pessoas/9", ScriptedAnswer(500, ""));

        const auto session = NewSession();
        session->SetState(ceEdicao);
        FShown = TJson({{"nome", "Ana"}});
        QVERIFY(session->IsModified());
        QSignalSpy saved(session.get(), &TRecordSession::saved);
        QSignalSpy sending(session.get(), &TRecordSession::sending);
        QVERIFY(session->Save(FShown));
        QCOMPARE(sending.first().at(0).toString(), QStringLiteral("POST"));
        QVERIFY(saved.wait(5000));
        QCOMPARE(saved.first().first().value<TJson>(), TJson(9));
        QCOMPARE(session->IDValue(), QStringLiteral("9"));
        QCOMPARE(session->Version(), QByteArray("\"v2\""));
        QCOMPARE(session->State(), ceBloqueado);
        QVERIFY(!session->IsModified());
        QVERIFY(AllAnswered()); // the reload fails: what the save said stays

        session->SetState(ceEdicao);
        FServer->ClearRequests();
        QVERIFY(session->Save(FShown));
        QVERIFY(saved.wait(5000));
        const TRecordedRequest put = FServer->Requests().front();
        QCOMPARE(put.Method, std::string("PUT"));
        QCOMPARE(put.Target, std::string("/pessoas/9"));
        QCOMPARE(put.Header("if-match"), std::string("\"v2\""));
        QVERIFY(AllAnswered());
    }

    // A write over a record someone else saved meanwhile: the server's messages go out, editing
    // goes on, and nothing is stored.
    void refusedSaveKeepsEditing()
    {
        FServer->Script("PUT", "/pessoas/7",
            ScriptedAnswer(412, R"([{"mensagemUsuario": "O registro foi alterado por outro usuário."}])"));
        const auto session = NewSession();
        QVERIFY(LoadSeven(*session));
        session->SetState(ceEdicao);
        QSignalSpy refused(session.get(), &TRecordSession::refused);
        QSignalSpy changed(session.get(), &TRecordSession::changedOnServer);
        QSignalSpy saved(session.get(), &TRecordSession::saved);
        QVERIFY(session->Save(TJson({{"id", 7}, {"nome", "Bia Souza"}})));
        QVERIFY(refused.wait(5000));
        QCOMPARE(refused.first().first().value<TRestResult>().UserMessages(),
            QStringList {QStringLiteral("O registro foi alterado por outro usuário.")});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(saved.count(), 0);
        QCOMPARE(session->State(), ceEdicao);
        QCOMPARE(session->Registro()->at("nome"), TJson("Bia"));
        QCOMPARE(FServer->Requests().back().Header("if-match"), std::string("\"v1\""));
    }

    void deleteForgetsTheRecord()
    {
        FServer->Script("DELETE", "/pessoas/7", ScriptedAnswer(204, ""));
        const auto session = NewSession();
        QVERIFY(LoadSeven(*session));
        QSignalSpy deleted(session.get(), &TRecordSession::deleted);
        QVERIFY(session->Delete());
        QVERIFY(!session->Delete()); // one write at a time
        QVERIFY(deleted.wait(5000));
        QVERIFY(!session->Registro());
        QVERIFY(session->IDValue().isEmpty());
        QCOMPARE(session->State(), ceBloqueado);
        QVERIFY(!session->Delete()); // nothing left to delete
    }

    // The user started editing while the record was on its way: what they type is not overwritten.
    void loadAnswerAfterEditingStartedIsDropped()
    {
        FServer->Script("GET", "/pessoas/8", ScriptedAnswer(200, R"({"id": 8, "nome": "Caio"})", 300));
        const auto session = NewSession();
        QSignalSpy loaded(session.get(), &TRecordSession::loaded);
        QSignalSpy answered(session.get(), &TRecordSession::answered);
        session->Load(8);
        session->SetState(ceEdicao);
        QVERIFY(answered.wait(5000));
        QCOMPARE(loaded.count(), 0);
        QVERIFY(!session->Registro());
        QVERIFY(session->IDValue().isEmpty());
        QCOMPARE(session->State(), ceEdicao);
    }

    // A session destroyed while its requests are in flight: no signal, no crash.
    void destroyedInFlightStaysSilent_data()
    {
        QTest::addColumn<QString>("request");
        QTest::newRow("load") << QStringLiteral("load");
        QTest::newRow("save") << QStringLiteral("save");
    }

    void destroyedInFlightStaysSilent()
    {
        QFETCH(QString, request);
        FServer->Script("GET", "/pessoas/8", ScriptedAnswer(200, R"({"id": 8})", 300));
        FServer->Script("POST", "/pessoas", ScriptedAnswer(201, R"({"id": 8})", 300));
        auto session = NewSession();
        int fired = 0;
        connect(session.get(), &TRecordSession::loaded, this, [&fired] { ++fired; });
        connect(session.get(), &TRecordSession::saved, this, [&fired] { ++fired; });
        connect(session.get(), &TRecordSession::answered, this, [&fired] { ++fired; });
        if (request == QLatin1String("load"))
            session->Load(8);
        else
            QVERIFY(session->Save(TJson({{"nome", "Caio"}})));
        QVERIFY(FServer->WaitForRequests(1, 5000));
        QPointer<TRecordSession> watched(session.get());
        session.reset();
        QVERIFY(!watched);
        QVERIFY(AllAnswered());
        QCoreApplication::processEvents();
        QCOMPARE(fired, 0);
    }
};

QTEST_MAIN(TestRecordSession)
#include "tst_TRecordSession.moc"
