/*
 * Tests TResourceComboBox against a scripted test server, installed as the system config, and a
 * recorder that keeps message boxes instead of showing them. A test builds a combo with
 * RemoteCombo or by hand, scripts the server's answer for a path, then calls Load. It waits on
 * OptionsArrived, or on the server's request count and an idle request pool. It then checks the
 * rows, the chosen key and the boxes. Between them the tests cover request targets, page objects,
 * case-blind sorting, keys chosen before options arrive, dependent combos fed from a chosen
 * option's sub-array, and If-None-Match revalidation when the list opens. They also check which
 * failures show a box and which stay silent.
 */
#include "fields/TResourceComboBox.h"
#include "gui/TMessageBox.h"
#include "rest/TRequestPool.h"
#include "config/TSystemConfig.h"
#include "tests/server/LoopbackServer.h"
#include "tests/support/TTestServer.h"
#include "tests/support/TMessageBoxRecorder.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QtTest>

using namespace std::string_literals;

namespace {

// The states come out of order, and "acre" is lower-case, to test sorting without regard to case.
// Bahia has no "cidades" array, and the others feed the dependent-combo tests.
const char *const StatesArray = R"([{"id":3,"nome":"Paraná","cidades":[{"id":31,"nome":"Curitiba"}]},)"
                                R"({"id":1,"nome":"acre","cidades":[{"id":11,"nome":"Rio Branco"},{"id":12,"nome":"Xapuri"}]},)"
                                R"({"id":2,"nome":"Bahia"}])";

// Two good options, then one without its key: the fill stops there.
const char *const BadArray = R"([{"id":5,"nome":"Mato Grosso"},{"id":6,"nome":"Goiás"},{"nome":"sem id"},{"id":7,"nome":"Acre"}])";

// Collects the item texts in row order, so a test can compare a combo's rows in one step.
QStringList Texts(const QComboBox &combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    return texts;
}

} // namespace

class TestResourceComboBox final : public QObject
{
    Q_OBJECT

    TTestServer FServer;
    // Holds every box shown during a test. Tests expect it empty unless they look for an error,
    // and init clears it.
    TMessageBoxRecorder FBoxes;

    // Builds a remote combo keyed on "id" and showing "nome". The resource becomes the request
    // path, so "estados" is asked for as "/estados".
    std::unique_ptr<TResourceComboBox> RemoteCombo(const QString &resource)
    {
        auto combo = std::make_unique<TResourceComboBox>();
        combo->SetResource(resource);
        combo->SetKeyField(QStringLiteral("id"));
        combo->SetDisplayField(QStringLiteral("nome"));
        combo->SetResourceType(rtRemote);
        return combo;
    }

    static bool LoadAndWait(TResourceComboBox &combo)
    {
        // The spy is made before Load so that an answer handled during Load is still counted. wait
        // returns false if nothing arrives within 5 s.
        QSignalSpy arrived(&combo, &TResourceComboBox::OptionsArrived);
        combo.Load();
        return arrived.wait(5000);
    }

private slots:
    void initTestCase()
    {
        // Points the system config at the test server once for all tests.
        // categoryCreatedMeanwhileAppearsWhenTheListOpens changes the port and restores it.
        FServer.InstallAsSystemConfig();
    }

    void init()
    {
        // Each test reads request index 0 and the box count, so the records of earlier tests must
        // go.
        FServer.ClearRequests();
        FBoxes.clear();
    }

    void requestsTheFirstPageWithEncodedParams_data()
    {
        QTest::addColumn<QStringList>("params"); // name, value, name, value...
        QTest::addColumn<QString>("target");
        // size=50&page=0 comes first, then each param in order. Values are percent-encoded (',' as
        // %2C, ' ' as %20, '&' as %26, '=' as %3D, 'ã' as its UTF-8 bytes), and an empty value
        // still gives "ativo=".
        QTest::newRow("no params") << QStringList() << "/estados?size=50&page=0";
        QTest::newRow("two params, one empty") << QStringList{"uf", "1,2", "ativo", ""} << "/estados?size=50&page=0&uf=1%2C2&ativo=";
        QTest::newRow("blank and ampersand") << QStringList{"nome", "são & x=1"} << "/estados?size=50&page=0&nome=s%C3%A3o%20%26%20x%3D1";
    }

    void requestsTheFirstPageWithEncodedParams()
    {
        QFETCH(QStringList, params);
        QFETCH(QString, target);
        auto combo = RemoteCombo(QStringLiteral("estados"));
        // params holds name, value pairs. The i + 1 < size bound drops an odd trailing name.
        for (int i = 0; i + 1 < params.size(); i += 2)
            combo->Params().push_back(TResourceParam{QStringLiteral("string"), params[i], {}, params[i + 1]});
        FServer.Script("GET", "/estados", {200, StatesArray});
        QVERIFY(LoadAndWait(*combo));
        // A bare array is a whole answer, so one GET is made.
        QCOMPARE(FServer.Requests().size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(FServer.Requests()[0].Target), target);
    }

    void arrayAndPageGiveTheSameSortedOptions_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("bare array") << QByteArray(StatesArray);
        // The same elements wrapped in "content", with totalPages 1, must give the same rows as
        // the bare array.
        QTest::newRow("page object") << QByteArray("{\"totalPages\":1,\"content\":") + StatesArray + "}";
    }

    void arrayAndPageGiveTheSameSortedOptions()
    {
        QFETCH(QByteArray, answer);
        auto combo = RemoteCombo(QStringLiteral("estados"));
        FServer.Script("GET", "/estados", {200, answer.toStdString()});
        QVERIFY(LoadAndWait(*combo));
        // The sort is case-blind ("acre" before "Bahia"), and filling leaves nothing selected.
        QCOMPARE(Texts(*combo), (QStringList{"acre", "Bahia", "Paraná"}));
        QCOMPARE(combo->currentIndex(), -1);
        // ValueAt follows the sorted rows: row 2 is Paraná, and its numeric id reads as the key
        // "3".
        QCOMPARE(combo->ValueAt(2)->KeyValue(), QStringLiteral("3"));
        // The whole element is kept, sub-array included, for dependent combos to read.
        QVERIFY(combo->ValueAt(0)->ObjctValue()->contains("cidades"));
    }

    void reloadReplacesOptions()
    {
        auto combo = RemoteCombo(QStringLiteral("estados"));
        FServer.Script("GET", "/estados", {200, StatesArray});
        QVERIFY(LoadAndWait(*combo));
        // A second load of the same resource replaces the rows, so the count stays 3 and does not
        // double.
        QVERIFY(LoadAndWait(*combo));
        QCOMPARE(combo->count(), 3);
        // Loading parsed JSON fills the rows at once with no request, so they can be compared on
        // the next line.
        combo->Load(TJson::parse(R"([{"id":9,"nome":"Goiás"}])"));
        QCOMPARE(Texts(*combo), QStringList{"Goiás"});
    }

    // A load that replaces one still on its way: the earlier, slower answer is dropped.
    void laterLoadReplacesOneStillOnItsWay()
    {
        // The last field delays this answer, so it arrives after the second load has already been
        // answered.
        FServer.Script("GET", "/lento", {200, StatesArray, "application/json", 300});
        FServer.Script("GET", "/goias", {200, R"([{"id":9,"nome":"Goiás"}])"});
        auto combo = RemoteCombo(QStringLiteral("lento"));
        QSignalSpy arrived(combo.get(), &TResourceComboBox::OptionsArrived);
        combo->Load();
        // The resource changes while the first request is still open, so the second Load
        // supersedes it.
        combo->SetResource(QStringLiteral("goias"));
        combo->Load();
        QVERIFY(FServer.WaitForRequests(2, 5000));
        // An idle pool means both answers have been handled, the late one included.
        QTRY_COMPARE_WITH_TIMEOUT(TRequestPool::Pool().activeThreadCount(), 0, 20000); // the slow answer came meanwhile
        // Only the later load signals. The superseded answer changes nothing and emits nothing.
        QCOMPARE(arrived.count(), 1);
        QCOMPARE(Texts(*combo), QStringList{"Goiás"});
    }

    void notFoundShowsOneBoxAndNoOptions()
    {
        auto combo = RemoteCombo(QStringLiteral("sumiu"));
        FServer.Script("GET", "/sumiu", {404, "{}"});
        combo->Load();
        // QTRY waits for the box to appear. The 100 ms that follow give a second box time to show,
        // so that one box is proven and not just a first one.
        QTRY_COMPARE(FBoxes.size(), 1);
        QTest::qWait(100);
        QCOMPARE(FBoxes.size(), 1);
        QCOMPARE(FBoxes[0].Text, QStringLiteral("Não foi possível contar o registro especificado."));
        QCOMPARE(FBoxes[0].Kind, TMessageKind::Error);
        // No window is active in this test, so the box gets an empty title.
        QCOMPARE(FBoxes[0].Title, QString());
        QCOMPARE(combo->count(), 0);
    }

    void unusableAnswersLeaveTheListEmpty_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        // A failed status, bad JSON, or an object without a usable "content" array leaves no rows.
        // Unlike a 404, none of these shows a box.
        QTest::newRow("500") << 500 << QByteArray(StatesArray);
        QTest::newRow("not json") << 200 << QByteArray("[oops");
        QTest::newRow("object without content") << 200 << QByteArray("{\"itens\":[]}");
        QTest::newRow("content not an array") << 200 << QByteArray("{\"content\":5}");
    }

    void unusableAnswersLeaveTheListEmpty()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        auto combo = RemoteCombo(QStringLiteral("ruim"));
        FServer.Script("GET", "/ruim", {status, answer.toStdString()});
        combo->Load();
        // No signal is expected here, so the test waits for the request and then 100 ms for the
        // answer to be handled.
        QVERIFY(FServer.WaitForRequests(1, 5000));
        QTest::qWait(100);
        QCOMPARE(combo->count(), 0);
        QVERIFY(FBoxes.isEmpty());
    }

    void choosingFillsTheDependentCombo()
    {
        // Both combos are filled locally. The dependent's resource, "cidades", names the sub-array
        // it takes from the option chosen in main.
        TResourceComboBox main;
        TResourceComboBox cities;
        main.SetKeyField(QStringLiteral("id"));
        main.SetDisplayField(QStringLiteral("nome"));
        cities.SetKeyField(QStringLiteral("id"));
        cities.SetDisplayField(QStringLiteral("nome"));
        cities.SetResource(QStringLiteral("cidades"));
        main.SetSubObject(&cities);
        main.Load(TJson::parse(StatesArray));

        // Sorted rows: 0 acre, 1 Bahia, 2 Paraná.
        main.setCurrentIndex(0); // acre
        QCOMPARE(Texts(cities), (QStringList{"Rio Branco", "Xapuri"}));
        QCOMPARE(cities.currentIndex(), -1);
        main.setCurrentIndex(1); // Bahia has no cities: the dependent keeps its options
        QCOMPARE(Texts(cities), (QStringList{"Rio Branco", "Xapuri"}));
        main.setCurrentIndex(2); // Paraná
        QCOMPARE(Texts(cities), QStringList{"Curitiba"});
    }

    void keyAskedBeforeOptionsIsSelectedOnArrival()
    {
        auto combo = RemoteCombo(QStringLiteral("estados"));
        // The answer is delayed by 200, so SelectKey runs while the options are still pending.
        FServer.Script("GET", "/estados", {200, StatesArray, "application/json", 200});
        QSignalSpy arrived(combo.get(), &TResourceComboBox::OptionsArrived);
        combo->Load();
        combo->SelectKey(QStringLiteral("2"));
        QCOMPARE(combo->SelectedKey(), QStringLiteral("2")); // saved as is while options are pending
        QVERIFY(arrived.wait(5000));
        QCOMPARE(combo->currentText(), QStringLiteral("Bahia"));
        // Once the options arrive, the remembered key "2" picks Bahia and stays the saved key.
        QCOMPARE(combo->SelectedKey(), QStringLiteral("2"));
    }

    // Elements of the record not saved yet have no key: their options are shown, say why in their
    // tool tip and cannot be chosen, neither by the keys nor by a record's empty key. Each row is
    // one way of choosing, from no choice; the choice it ends on is that of a keyed option or none.
    void optionsWithoutAKeyCannotBeChosen_data()
    {
        QTest::addColumn<QList<int>>("keys"); // pressed in order; 0 stands for SelectKey("")
        QTest::addColumn<QString>("chosen");
        // The rows sort as Matriz (key 1), Nova ("") and Obra (null), so each move from no choice
        // can land only on Matriz. Typing N would match Nova, which cannot be chosen, so nothing
        // is selected.
        QTest::newRow("down and up") << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up} << "1";
        QTest::newRow("home") << QList<int>{Qt::Key_Home} << "1";
        QTest::newRow("end, then up") << QList<int>{Qt::Key_End, Qt::Key_Up} << "1";
        QTest::newRow("its first letter") << QList<int>{Qt::Key_N} << "";
        QTest::newRow("a record without the key") << QList<int>{0} << "";
    }

    void optionsWithoutAKeyCannotBeChosen()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, chosen);
        TResourceComboBox combo;
        combo.SetKeyField(QStringLiteral("codigo"));
        combo.SetDisplayField(QStringLiteral("descricao"));
        combo.SetResourceType(rtLocal);
        // An empty string and a null both count as no key. Only "Matriz" has one.
        combo.Load(TJson::parse(R"([{"codigo": "", "descricao": "Nova"}, {"codigo": 1, "descricao": "Matriz"},
            {"codigo": null, "descricao": "Obra"}])"));
        // Shown so that the key clicks reach a visible widget.
        combo.show();
        QCOMPARE(Texts(combo), (QStringList{"Matriz", "Nova", "Obra"}));
        const auto *items = qobject_cast<const QStandardItemModel *>(combo.model());
        for (const int row : {1, 2}) {
            QVERIFY(!items->item(row)->isEnabled());
            QCOMPARE(items->item(row)->toolTip(), TResourceComboBox::NoKeyYet);
        }
        QVERIFY(items->item(0)->isEnabled());
        QStringList visited;
        // Records the chosen key at each index change. An empty entry means the combo passed
        // through a keyless row or no choice.
        connect(&combo, &QComboBox::currentIndexChanged, &combo, [&] { visited << combo.SelectedKey(); });
        for (const int key : keys) {
            if (key == 0)
                combo.SelectKey(QString());
            else
                QTest::keyClick(&combo, Qt::Key(key));
        }
        // Rows ending on "1" must never have visited a keyless state. The failure message lists
        // the keys visited.
        QVERIFY2(!visited.contains(QString()) || chosen.isEmpty(), qPrintable(visited.join(u',')));
        QCOMPARE(combo.SelectedKey(), chosen);
        // The index is -1 exactly when no key is chosen.
        QCOMPARE(combo.currentIndex() < 0, chosen.isEmpty());
    }

    // Opening the list of a remote combo box asks whether its options changed, on the version the
    // server named. The options then follow the answer; the choice stays, even when the server no
    // longer lists it, and nothing that follows the choice hears of a change.
    void openingTheListRevalidatesItsOptions_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("replaced"); // OptionsArrived told the owner
        QTest::newRow("unchanged") << 304 << "" << QStringList{"Alimentos", "Bebidas"} << false;
        QTest::newRow("a record created") << 200 << R"([{"id":1,"nome":"Alimentos"},{"id":3,"nome":"Aves"},)"
                                                   R"({"id":2,"nome":"Bebidas"}])"
                                          << QStringList{"Alimentos", "Aves", "Bebidas"} << true;
        // The new list lacks Bebidas, yet Bebidas stays among the rows because it is the choice.
        // The rows were still replaced, so OptionsArrived fires.
        QTest::newRow("the choice gone") << 200 << R"({"content":[{"id":1,"nome":"Alimentos"}]})"
                                         << QStringList{"Alimentos", "Bebidas"} << true;
        // A failing server or a body without a usable array leaves the rows, the signal and the
        // boxes untouched.
        QTest::newRow("server failing") << 500 << "falha" << QStringList{"Alimentos", "Bebidas"} << false;
        QTest::newRow("a lying answer") << 200 << R"({"content": 5})" << QStringList{"Alimentos", "Bebidas"}
                                        << false;
    }

    void openingTheListRevalidatesItsOptions()
    {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QStringList, texts);
        QFETCH(bool, replaced);
        auto combo = RemoteCombo(QStringLiteral("categorias"));
        // The first answer is out of order and tagged "v1". Opening the list must send that tag
        // back.
        TScriptedAnswer first = ScriptedAnswer(200, R"([{"id":2,"nome":"Bebidas"},{"id":1,"nome":"Alimentos"}])");
        first.Headers.emplace("ETag", "\"v1\"");
        FServer.Script("GET", "/categorias", first);
        QVERIFY(LoadAndWait(*combo));
        combo->SelectKey(QStringLiteral("2"));
        combo->show();
        // The spies start after the first load and the choice, so they count only what opening the
        // list causes.
        QSignalSpy changed(combo.get(), &QComboBox::currentIndexChanged);
        QSignalSpy arrived(combo.get(), &TResourceComboBox::OptionsArrived);

        TScriptedAnswer second = ScriptedAnswer(status, body.toStdString());
        second.Headers.emplace("ETag", "\"v2\"");
        FServer.Script("GET", "/categorias", second);
        // Cleared after scripting, so request index 0 is the one sent on opening.
        FServer.ClearRequests();
        combo->showPopup();
        QVERIFY(FServer.WaitForRequests(1, 5000));
        // An idle pool means the answer has come in. The 20 ms wait gives the event loop time to
        // apply it before the popup is closed.
        QTRY_COMPARE_WITH_TIMEOUT(TRequestPool::Pool().activeThreadCount(), 0, 5000);
        QTest::qWait(20);
        combo->hidePopup();
        // The request header is read by its lower-case name, and its value is the tag from the
        // first answer, quotes included.
        QCOMPARE(FServer.Requests().at(0).Header("if-none-match"), "\"v1\""s);
        QCOMPARE(Texts(*combo), texts);
        QCOMPARE(combo->SelectedKey(), QStringLiteral("2"));
        QCOMPARE(combo->currentText(), QStringLiteral("Bebidas"));
        // Even a replaced list keeps the same chosen row, so currentIndexChanged never fires.
        QCOMPARE(changed.count(), 0);
        QCOMPARE(arrived.count(), replaced ? 1 : 0);
        QVERIFY(FBoxes.isEmpty());
    }

    // A list the server named no version for is not asked for again on opening (a whole list each
    // time); one that did not come is asked for in full.
    void openingTheListAsksAgainOnlyWhenItHelps_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("version");
        QTest::addColumn<std::size_t>("requests"); // on opening
        QTest::addColumn<QString>("ifNoneMatch");
        QTest::addColumn<QStringList>("texts");
        // With a tag, opening asks once with If-None-Match. Without one, opening asks nothing.
        // After a failed load, opening asks for the full list with no tag.
        QTest::newRow("with a version") << 200 << "\"v1\"" << std::size_t(1) << "\"v1\"" << QStringList{"Bebidas"};
        QTest::newRow("without a version") << 200 << "" << std::size_t(0) << "" << QStringList{"Bebidas"};
        QTest::newRow("failed") << 503 << "" << std::size_t(1) << "" << QStringList{"Bebidas"};
    }

    void openingTheListAsksAgainOnlyWhenItHelps()
    {
        QFETCH(int, status);
        QFETCH(QString, version);
        QFETCH(std::size_t, requests);
        QFETCH(QString, ifNoneMatch);
        QFETCH(QStringList, texts);
        auto combo = RemoteCombo(QStringLiteral("categorias"));
        // Only the first answer's status and tag differ between the rows. Its body always has
        // Bebidas.
        TScriptedAnswer first = ScriptedAnswer(status, R"([{"id":2,"nome":"Bebidas"}])");
        if (!version.isEmpty())
            first.Headers.emplace("ETag", version.toStdString());
        FServer.Script("GET", "/categorias", first);
        combo->Load();
        QVERIFY(FServer.WaitForRequests(1, 5000));
        QTRY_COMPARE_WITH_TIMEOUT(TRequestPool::Pool().activeThreadCount(), 0, 5000);
        QTest::qWait(20);
        // This is what a request sent on opening gets back.
        FServer.Script("GET", "/categorias", ScriptedAnswer(200, R"([{"id":2,"nome":"Bebidas"}])"));
        FServer.ClearRequests();
        combo->show();
        combo->showPopup();
        // Gives any request time to start, so the idle-pool check does not pass before the request
        // even began.
        QTest::qWait(50);
        QTRY_COMPARE_WITH_TIMEOUT(TRequestPool::Pool().activeThreadCount(), 0, 5000);
        QTest::qWait(20);
        combo->hidePopup();
        QCOMPARE(FServer.RequestCount(), requests);
        if (requests > 0)
            QCOMPARE(QString::fromStdString(FServer.Requests().at(0).Header("if-none-match")), ifNoneMatch);
        QCOMPARE(Texts(*combo), texts);
    }

    // Options that did not come (an outage) are asked for again when a record's key is written,
    // and that key is then chosen.
    void failedOptionsAreAskedForWithTheNextRecord()
    {
        auto combo = RemoteCombo(QStringLiteral("categorias"));
        FServer.Script("GET", "/categorias", ScriptedAnswer(503, "fora do ar"));
        combo->Load();
        // A 503 leaves the combo marked as failed.
        QTRY_VERIFY(combo->LoadFailed());
        FServer.Script("GET", "/categorias", ScriptedAnswer(200, R"([{"id":2,"nome":"Bebidas"}])"));
        QSignalSpy arrived(combo.get(), &TResourceComboBox::OptionsArrived);
        // Writing a record's key into a combo whose load failed asks for the options again, and
        // the key is kept while they come.
        combo->SelectKey(QStringLiteral("2"));
        QCOMPARE(combo->SelectedKey(), QStringLiteral("2"));
        QVERIFY(arrived.wait(5000));
        QCOMPARE(combo->currentText(), QStringLiteral("Bebidas"));
        // The successful reload clears the failed mark.
        QVERIFY(!combo->LoadFailed());
    }

    // The sample back-end: a category created while the list is loaded appears when the list is
    // opened next; opened again with nothing changed, it is answered 304 and stays as it is.
    void categoryCreatedMeanwhileAppearsWhenTheListOpens()
    {
        // A running back-end replaces the scripted server for this test. The scope guard puts the
        // test server back even when a check returns early.
        LoopbackServer server(true);
        SystemConfig->Port = server.port();
        const auto restore = qScopeGuard([this] { FServer.InstallAsSystemConfig(); });
        auto combo = RemoteCombo(QStringLiteral("categorias"));
        QVERIFY(LoadAndWait(*combo));
        const QStringList before = Texts(*combo);
        QVERIFY(!before.isEmpty() && !before.contains(QStringLiteral("Aves")));
        // Chooses the first row's key, so the test can check that the choice survives the refresh.
        combo->SelectKey(combo->ValueAt(0)->KeyValue());
        const QString chosen = combo->SelectedKey();
        combo->show();

        auto client = server.client();
        // The server creates the new category (status 201) while the combo already holds the old
        // list.
        QCOMPARE(client->Post("/categorias", R"({"nome": "Aves", "ativa": true})", "application/json")->status, 201);
        QSignalSpy arrived(combo.get(), &TResourceComboBox::OptionsArrived);
        combo->showPopup();
        QVERIFY(arrived.wait(5000));
        combo->hidePopup();
        QVERIFY(Texts(*combo).contains(QStringLiteral("Aves")));
        QCOMPARE(combo->count(), before.size() + 1);
        QCOMPARE(combo->SelectedKey(), chosen);

        combo->showPopup(); // nothing changed: 304, no new options
        // With nothing changed the server answers 304. No signal comes within 500 ms, and the rows
        // stay as they are.
        QVERIFY(!arrived.wait(500));
        combo->hidePopup();
        QCOMPARE(combo->count(), before.size() + 1);
        QCOMPARE(combo->SelectedKey(), chosen);
        QVERIFY(FBoxes.isEmpty());
    }

    void localComboRemembersKeysUntilItsArrayArrives()
    {
        TResourceComboBox combo;
        combo.SetKeyField(QStringLiteral("id"));
        combo.SetDisplayField(QStringLiteral("nome"));
        combo.SetResourceType(rtLocal);
        // A local combo with no rows yet keeps the key as given, and shows it once an array is
        // loaded.
        combo.SelectKey(QStringLiteral("1"));
        QCOMPARE(combo.SelectedKey(), QStringLiteral("1"));
        combo.Load(TJson::parse(StatesArray));
        // Key "1" is acre's id, so the remembered key picks that row as soon as the array is
        // loaded.
        QCOMPARE(combo.currentText(), QStringLiteral("acre"));
    }

    void unknownKeyClearsALoadedSelection()
    {
        TResourceComboBox combo;
        combo.SetKeyField(QStringLiteral("id"));
        combo.SetDisplayField(QStringLiteral("nome"));
        combo.Load(TJson::parse(StatesArray));
        combo.SelectKey(QStringLiteral("3"));
        QCOMPARE(combo.currentText(), QStringLiteral("Paraná"));
        // A key no option has clears the selection. The saved key then reads as null, not "99".
        combo.SelectKey(QStringLiteral("99"));
        QCOMPARE(combo.currentIndex(), -1);
        QCOMPARE(combo.SelectedKey(), QString());
    }

    void fillStoppedByABadElementSelectsNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("recordKey"); // asked for before the options came, "" for none

        // Each path is run twice: with no remembered key (a null QString) and with "9", which no
        // element of BadArray has.
        for (const char *path : {"array", "remote answer", "dependent of a choice"}) {
            QTest::addRow("%s", path) << path << QString();
            QTest::addRow("%s, record key remembered", path) << path << "9";
        }
    }

    // Qt selects the first option put into an empty list; every fill takes that back, also when an
    // element stops it, so the options before the bad element stay, none is selected, and a key
    // remembered from the record is still the one saved.
    void fillStoppedByABadElementSelectsNothing()
    {
        QFETCH(QString, path);
        QFETCH(QString, recordKey);

        // The same remote-configured combo serves all three paths. main is used only on the
        // dependent path.
        std::unique_ptr<TResourceComboBox> combo = RemoteCombo(QStringLiteral("maus"));
        TResourceComboBox main;
        if (path == "array") {
            combo->SetResourceType(rtLocal);
            combo->SelectKey(recordKey);
            // A local array with a keyless element makes Load throw EJsonException. The rows added
            // before it stay.
            QVERIFY_THROWS_EXCEPTION(EJsonException, combo->Load(TJson::parse(BadArray)));
        } else if (path == "remote answer") {
            FServer.Script("GET", "/maus", {200, BadArray});
            QSignalSpy arrived(combo.get(), &TResourceComboBox::OptionsArrived);
            // On the remote path the failure surfaces as this warning, neither thrown nor boxed.
            // QTest fails the test if the warning is never printed.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Value 'id' not found"));
            combo->Load();
            combo->SelectKey(recordKey);
            QVERIFY(arrived.wait(5000));
        } else {
            combo->SetResourceType(rtLocal);
            combo->SetResource(QStringLiteral("cidades"));
            main.SetKeyField(QStringLiteral("id"));
            main.SetDisplayField(QStringLiteral("nome"));
            main.SetSubObject(combo.get());
            // BadArray becomes the "cidades" sub-array of main's only option, so choosing that
            // option fills the dependent from it.
            main.Load(TJson::parse(std::string(R"([{"id":1,"nome":"Centro-Oeste","cidades":)") + BadArray + "}]"));
            combo->SelectKey(recordKey);
            main.setCurrentIndex(0);
            QCOMPARE(FBoxes.size(), 1); // shown where the choice was made
            QCOMPARE(FBoxes[0].Text, QStringLiteral("Value 'id' not found"));
            FBoxes.clear();
        }
        // Sorting puts Goiás before Mato Grosso. Acre, which follows the bad element, is never
        // added.
        QCOMPARE(Texts(*combo), (QStringList{"Goiás", "Mato Grosso"}));
        QCOMPARE(combo->currentIndex(), -1);
        // The fill selects nothing, yet the remembered key, null or "9", is still what SelectedKey
        // reports.
        QCOMPARE(combo->SelectedKey(), recordKey);
        QVERIFY(FBoxes.isEmpty());
    }

    void recordKeyOfTheFirstOptionFillsTheDependent_data()
    {
        QTest::addColumn<QString>("stateKey");
        QTest::addColumn<QString>("cityKey");
        QTest::addColumn<QStringList>("cities");

        // Paraná (3) is the first element of StatesArray though it sorts last. acre (1) comes
        // later, and its city 12 is Xapuri.
        QTest::newRow("first element of the array") << "3" << "31" << QStringList{"Curitiba"};
        QTest::newRow("a later element") << "1" << "12" << QStringList{"Rio Branco", "Xapuri"};
    }

    // A record loaded before the options: whichever option the remembered key names, choosing it
    // fills the dependent combo box, which then shows the record's own choice.
    void recordKeyOfTheFirstOptionFillsTheDependent()
    {
        QFETCH(QString, stateKey);
        QFETCH(QString, cityKey);
        QFETCH(QStringList, cities);

        TResourceComboBox main;
        TResourceComboBox dependent;
        for (TResourceComboBox *combo : {&main, &dependent}) {
            combo->SetKeyField(QStringLiteral("id"));
            combo->SetDisplayField(QStringLiteral("nome"));
            combo->SetResourceType(rtLocal);
        }
        dependent.SetResource(QStringLiteral("cidades"));
        main.SetSubObject(&dependent);
        // Both keys are remembered before any options exist. The dependent's key must outlast the
        // fill that choosing a state causes.
        main.SelectKey(stateKey);
        dependent.SelectKey(cityKey);
        // Loading main chooses the remembered state, which fills the dependent, which then picks
        // its own remembered city.
        main.Load(TJson::parse(StatesArray));

        QCOMPARE(main.SelectedKey(), stateKey);
        QCOMPARE(Texts(dependent), cities);
        QCOMPARE(dependent.currentIndex(), cities.indexOf(dependent.currentText()));
        // A null SelectedValue compares as an empty key, so a missing choice fails against
        // cityKey.
        QCOMPARE(dependent.SelectedValue() ? dependent.SelectedValue()->KeyValue() : QString(), cityKey);
    }

    void comboReleasedBeforeTheAnswerIsLeftAlone()
    {
        // Two delayed answers, one good and one 404, both arriving after their combo is gone.
        FServer.Script("GET", "/lento", {200, StatesArray, "application/json", 300});
        FServer.Script("GET", "/lento404", {404, "", "application/json", 300});
        for (const char *resource : {"lento", "lento404"}) {
            auto combo = RemoteCombo(QString::fromLatin1(resource));
            combo->Load();
            // The combo is destroyed while its request is still open.
            combo.reset();
        }
        QVERIFY(FServer.WaitForRequests(2, 5000));
        // Waits past the 300 delay so both answers come in. The 404 of a destroyed combo must show
        // no box.
        QTest::qWait(600);
        QVERIFY(FBoxes.isEmpty());
    }
};

// Widgets are built and shown here, so the full application main is used.
QTEST_MAIN(TestResourceComboBox)
#include "tst_TResourceComboBox.moc"
