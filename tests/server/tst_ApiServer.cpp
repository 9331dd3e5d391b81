// The back-end over real HTTP on loopback: routes, paging, filters, validation, integrity.
#include "server/PostgresRecordStore.h"
#include "tests/server/LoopbackServer.h"
#include "tests/support/TTestDatabase.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <set>

using Json = nlohmann::ordered_json;

namespace {

Json parse(const httplib::Result &result)
{
    return result ? Json::parse(result->body, nullptr, false) : Json();
}

int status(const httplib::Result &result)
{
    return result ? result->status : -1;
}

std::string firstUserMessage(const httplib::Result &result)
{
    const Json body = parse(result);
    return body.is_array() && !body.empty() ? body[0].value("mensagemUsuario", "") : std::string();
}

httplib::Result postJson(httplib::Client &client, const std::string &path, const Json &body)
{
    return client.Post(path.c_str(), body.dump(), "application/json");
}

// The text the client's "Formatar Json" cuts out of an answer: between jsoncopy":" and the last
// ","template" of the line, with \n and \" undone.
std::string cutFormatted(const std::string &answer)
{
    const std::string line = answer.substr(0, answer.find('\n'));
    const std::string open = "jsoncopy\":\"";
    const auto start = line.find(open);
    const auto end = line.rfind("\",\"template\"");
    if (start == std::string::npos || end == std::string::npos || end < start + open.size())
        return {};
    std::string text = line.substr(start + open.size(), end - start - open.size());
    for (const auto &[from, to] : {std::pair<std::string, std::string> {"\\n", "\n"}, {"\\\"", "\""}})
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    return text;
}

// The lines a server writes to its log, gathered from its serving threads. The server keeps the
// lines alive: a request may finish its log line after the test has let go of this object.
class LogLines final
{
public:
    explicit LogLines(ApiServer &server) : m_lines(std::make_shared<Lines>())
    {
        server.log().setSink([lines = m_lines](const std::string &line) {
            std::lock_guard lock(lines->mutex);
            lines->texts.push_back(line);
        });
    }
    // The first line that holds every one of parts, or empty.
    std::string find(const std::vector<std::string> &parts) const
    {
        std::lock_guard lock(m_lines->mutex);
        for (const std::string &line : m_lines->texts)
            if (std::all_of(parts.begin(), parts.end(),
                    [&line](const std::string &part) { return line.find(part) != std::string::npos; }))
                return line;
        return {};
    }

private:
    struct Lines
    {
        std::mutex mutex;
        std::vector<std::string> texts;
    };
    std::shared_ptr<Lines> m_lines;
};

// The SQLite connection opened last in this process (an automatic extension sees every one open),
// for settings that belong to a connection, such as its page limit.
sqlite3 *lastSqliteConnection = nullptr;

int rememberSqliteConnection(sqlite3 *db, const char **, const void *)
{
    lastSqliteConnection = db;
    return SQLITE_OK;
}

// A SQLite file's server and the connection of its store.
struct SqliteServer
{
    explicit SqliteServer(const std::string &file)
    {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(rememberSqliteConnection));
        server = std::make_unique<LoopbackServer>(false, file);
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(rememberSqliteConnection));
        connection = lastSqliteConnection;
    }

    std::unique_ptr<LoopbackServer> server;
    sqlite3 *connection = nullptr;
};

// Transactions that wait for one another once their snapshots are taken, so that all of them read
// the same data before any writes. Gives up after 10 s, so a fault fails the test instead of
// hanging it.
class Meeting
{
public:
    explicit Meeting(int parties) : m_missing(parties) { }
    void arrive()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (--m_missing == 0)
            m_everyone.notify_all();
        m_everyone.wait_for(lock, std::chrono::seconds(10), [this] { return m_missing <= 0; });
    }
    bool everyoneCame()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_missing <= 0;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_everyone;
    int m_missing;
};

PostgresRecordStore *postgresStore(LoopbackServer &server)
{
    return dynamic_cast<PostgresRecordStore *>(&server.store());
}

} // namespace

class tst_ApiServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_seeded = std::make_unique<LoopbackServer>(true); }
    void cleanupTestCase() { m_seeded.reset(); }

    void metadataRoutes_data();
    void metadataRoutes();
    void pagingArithmetic();
    void filters_data();
    void filters();
    void sortedPages_data();
    void sortedPages();
    void homonymousCitiesShowTheirStates();
    void validation_data();
    void validation();
    void clientStyleRecordIsStoredTyped();
    void crudLifecycle();
    void deletingReferencedRecordIsRefused();
    void secondSaveOverAnOldVersionIsRefused();
    void conditionalWrites_data();
    void conditionalWrites();
    void listsAnswer304WhileUnchanged_data();
    void listsAnswer304WhileUnchanged();
    void databaseFromBeforeVersionsGetsThem();
    void writesWithoutIfMatchRefusedWhenRequired();
    void everyRequestLeavesALogLine();
    void internalFailureShowsOnlyARequestId();
    void tokensKeepOthersOut();
    void liveCountFollowsRecords();
    void concurrentWritesStayConsistent_data();
    void concurrentWritesStayConsistent();
    void refusedCommitLeavesStoreWorking();
    void fullDatabaseRefusesWriteThenRecovers();
    void conflictingSavesRetryAndOneWins();
    void readsGoOnWhileATransactionIsOpen();
    void malformedAndOversizedBodies();
    void formattingService();

private:
    std::unique_ptr<LoopbackServer> m_seeded;
};

void tst_ApiServer::metadataRoutes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("expected");
    QTest::newRow("menu") << "/acesso/menus" << 200;
    QTest::newRow("campos") << "/clientes/campos" << 200;
    QTest::newRow("pesquisa") << "/pedidos/campos/pesquisa" << 200;
    QTest::newRow("filtros") << "/cidades/filtros" << 200;
    QTest::newRow("method suffix") << "/categorias/ativas?size=50&page=0" << 200;
    QTest::newRow("doubled slashes") << "//estados//campos" << 200;
    QTest::newRow("unknown resource") << "/fornecedores/campos" << 404;
    QTest::newRow("unknown sub-path") << "/estados/campos/outra" << 404;
    QTest::newRow("unknown suffix") << "/categorias/inativas" << 404;
    QTest::newRow("missing record") << "/estados/9999" << 404;
    QTest::newRow("id not a number") << "/estados/abc" << 404;
}

void tst_ApiServer::metadataRoutes()
{
    QFETCH(QString, path);
    QFETCH(int, expected);
    const auto result = m_seeded->client()->Get(path.toStdString().c_str());
    QCOMPARE(status(result), expected);
    const Json body = parse(result);
    if (expected == 200)
        QVERIFY(body.is_array() || (body.is_object() && body.contains("content")));
    else
        QVERIFY(!firstUserMessage(result).empty());
}

void tst_ApiServer::pagingArithmetic()
{
    LoopbackServer server(false);
    auto client = server.client();
    for (int i = 0; i < 25; ++i) {
        const std::string sigla {char('A' + i / 5), char('A' + i % 5)};
        QCOMPARE(
            status(postJson(*client, "/estados", {{"sigla", sigla}, {"nome", "Estado " + std::to_string(i)}})), 201);
    }
    const std::vector<std::pair<int, size_t>> pages {{0, 10}, {1, 10}, {2, 5}, {3, 0}};
    for (const auto &[page, rows] : pages) {
        const Json body = parse(client->Get(("/estados?size=10&page=" + std::to_string(page)).c_str()));
        QCOMPARE(body["content"].size(), rows);
        QCOMPARE(body["totalPages"].get<int>(), 3);
        QCOMPARE(body["totalElements"].get<int>(), 25);
        QCOMPARE(body["number"].get<int>(), page);
        QCOMPARE(body["size"].get<int>(), 10);
        if (rows)
            QCOMPARE(body["content"][0]["id"].get<int>(), page * 10 + 1);
    }
    QCOMPARE(status(client->Get("/estados?size=0&page=0")), 400);
    QCOMPARE(status(client->Get("/estados?size=10&page=-1")), 400);
}

void tst_ApiServer::filters_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("expectedTotal"); // -1: any number above zero
    QTest::addColumn<QString>("everyRowHas"); // "member=value" true of every row, or empty

    QTest::newRow("text, case and accents folded, percent-encoded")
        << "/cidades?size=50&page=0&nome=S%C3%83O%20J" << 6 << "";
    QTest::newRow("typed without accents") << "/cidades?size=50&page=0&nome=sao%20paulo" << 1 << "nome=São Paulo";
    QTest::newRow("capital letter with accent, typed plain") << "/produtos?size=50&page=0&nome=AGUA" << 3 << "";
    QTest::newRow("cedilla typed plain") << "/cidades?size=50&page=0&nome=goncalves" << 1 << "nome=Bento Gonçalves";
    QTest::newRow("accent typed where the text has none")
        << "/cidades?size=50&page=0&nome=%C3%A1racaju" << 1 << "nome=Aracaju";
    QTest::newRow("text with plus as blank") << "/cidades?size=50&page=0&nome=rio+de" << 1 << "nome=Rio de Janeiro";
    QTest::newRow("numeric equality") << "/cidades?size=10&page=0&ibge=3500010" << 1 << "nome=São Paulo";
    QTest::newRow("lookup equality") << "/cidades?size=50&page=0&estado=27" << 1 << "nome=Brasília";
    QTest::newRow("combined filters") << "/cidades?size=50&page=0&estado=20&nome=santo" << 2 << "estado=20";
    QTest::newRow("unknown parameter ignored") << "/estados?size=50&page=0&cor=azul" << 27 << "";
    QTest::newRow("empty value ignored") << "/produtos?size=50&page=0&categoria=" << 40 << "";
    QTest::newRow("list of keys from a combo parameter") << "/produtos?size=50&page=0&categoria=2,3" << 14 << "";
    QTest::newRow("filter through another member")
        << "/produtos?size=50&page=0&categoria=5" << 6 << "subcategoriaRoot=5";
    QTest::newRow("fixed query of a method suffix") << "/categorias/ativas?size=50&page=0" << 7 << "ativa=true";
    QTest::newRow("nothing matches") << "/clientes?size=10&page=0&nome=zzzz" << 0 << "";
}

void tst_ApiServer::filters()
{
    QFETCH(QString, query);
    QFETCH(int, expectedTotal);
    QFETCH(QString, everyRowHas);
    const auto result = m_seeded->client()->Get(query.toStdString().c_str());
    QCOMPARE(status(result), 200);
    const Json page = parse(result);
    QCOMPARE(page["totalElements"].get<int>(), expectedTotal);
    if (everyRowHas.isEmpty())
        return;
    const auto parts = everyRowHas.split('=');
    for (const Json &row : page["content"]) {
        const Json &value = row[parts[0].toStdString()];
        const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        QCOMPARE(QString::fromStdString(text), parts[1]);
    }
}

// "sort=<column>,<direction>" orders the pages by a column of the search: numbers by value, text (and
// a lookup column by the names of the records it refers to) in Portuguese order without regard to
// case, records without the value last (first descending), equal values by id; a column the search
// does not show is ignored.
// Read two rows a page, so paging keeps the order.
void tst_ApiServer::sortedPages_data()
{
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QStringList>("names");
    const QStringList byId {"Paraná", "Alfa", "Zé Doca", "alfa", "Água Boa", "Pará", "Paraíba"};
    QTest::newRow("none") << "" << byId;
    const QStringList portuguese {"Água Boa", "Alfa", "alfa", "Pará", "Paraíba", "Paraná", "Zé Doca"};
    QTest::newRow("text ascending") << "nome,asc" << portuguese;
    QTest::newRow("no direction") << "nome" << portuguese;
    QTest::newRow("text descending")
        << "nome,DESC" << QStringList {"Zé Doca", "Paraná", "Paraíba", "Pará", "Alfa", "alfa", "Água Boa"};
    QTest::newRow("numbers ascending")
        << "ibge,asc" << QStringList {"Alfa", "Pará", "Paraíba", "Paraná", "Água Boa", "Zé Doca", "alfa"};
    QTest::newRow("numbers descending")
        << "ibge,desc" << QStringList {"alfa", "Zé Doca", "Água Boa", "Paraná", "Alfa", "Pará", "Paraíba"};
    QTest::newRow("lookup column by the names it shows")
        << "estado,desc" << QStringList {"Paraná", "Zé Doca", "Água Boa", "Pará", "Alfa", "alfa", "Paraíba"};
    QTest::newRow("id descending")
        << "id,desc" << QStringList {"Paraíba", "Pará", "Água Boa", "alfa", "Zé Doca", "Alfa", "Paraná"};
    QTest::newRow("unknown column") << "desconhecida,asc" << byId;
}

void tst_ApiServer::sortedPages()
{
    QFETCH(QString, sort);
    QFETCH(QStringList, names);
    LoopbackServer server(false);
    auto client = server.client();
    Json estados = Json::array();
    for (const auto &[sigla, nome] : {std::pair {"PR", "Paraná"}, std::pair {"MA", "Maranhão"}}) {
        const auto estado = postJson(*client, "/estados", {{"sigla", sigla}, {"nome", nome}});
        QCOMPARE(status(estado), 201);
        estados.push_back(parse(estado)["id"]);
    }
    struct Cidade
    {
        std::string nome;
        Json ibge;
        int estado;
    };
    const std::vector<Cidade> cidades {{"Paraná", 10, 0}, {"Alfa", 9, 1}, {"Zé Doca", 100, 0}, {"alfa", nullptr, 1},
        {"Água Boa", 50, 0}, {"Pará", 9, 0}, {"Paraíba", 9, 1}};
    for (const Cidade &cidade : cidades) {
        Json record {{"nome", cidade.nome}, {"estado", estados[cidade.estado]}};
        if (!cidade.ibge.is_null())
            record["ibge"] = cidade.ibge;
        QCOMPARE(status(postJson(*client, "/cidades", record)), 201);
    }

    const std::string query = sort.isEmpty() ? std::string() : "&sort=" + sort.toStdString();
    QStringList read;
    for (int page = 0; page < 4; ++page) {
        const Json answer = parse(client->Get(("/cidades?size=2&page=" + std::to_string(page) + query).c_str()));
        QVERIFY(answer.contains("content"));
        for (const Json &row : answer["content"])
            read << QString::fromStdString(row["nome"].get<std::string>());
    }
    QCOMPARE(read, names);
}

// Cities of one name in different states: the search shows the state as a reference to "estados",
// which the client shows by name, so the user tells the rows apart.
void tst_ApiServer::homonymousCitiesShowTheirStates()
{
    auto client = m_seeded->client();
    const Json columns = parse(client->Get("/cidades/campos/pesquisa"));
    const auto estado = std::find_if(columns.begin(), columns.end(),
        [](const Json &column) { return column.value("nome", "") == "estado"; });
    QVERIFY(estado != columns.end());
    QCOMPARE(estado->value("resource", ""), std::string("estados"));
    QCOMPARE(estado->value("displayField", ""), std::string("nome"));

    const Json page = parse(client->Get("/cidades?size=10&page=0&nome=bom%20jesus"));
    QSet<QString> states;
    for (const Json &row : page["content"]) {
        const Json state = parse(client->Get(("/estados/" + row["estado"].dump()).c_str()));
        states << QString::fromStdString(state.value(estado->value("displayField", ""), ""));
    }
    QCOMPARE(states, (QSet<QString> {QStringLiteral("Piauí"), QStringLiteral("Rio Grande do Sul")}));
}

void tst_ApiServer::validation_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");

    QTest::newRow("required missing") << "/estados" << QByteArray(R"({"nome":"Novo"})")
                                      << "O campo \"Sigla\" é obrigatório.";
    QTest::newRow("required blank") << "/estados" << QByteArray(R"({"sigla":"  ","nome":"Novo"})")
                                    << "O campo \"Sigla\" é obrigatório.";
    QTest::newRow("text too long, counted in characters")
        << "/estados" << QByteArray(R"({"sigla":"ÇÃO","nome":"Novo"})")
        << "O campo \"Sigla\" deve ter no máximo 2 caracteres.";
    QTest::newRow("reference to a missing record") << "/cidades" << QByteArray(R"({"nome":"Nova","estado":"999"})")
                                                   << "O registro informado no campo \"Estado\" não existe.";
    QTest::newRow("not an integer") << "/cidades" << QByteArray(R"({"nome":"Nova","estado":"1","ibge":"12a"})")
                                    << "O campo \"Código IBGE\" deve ser um número inteiro.";
    QTest::newRow("invalid date") << "/clientes" << QByteArray(R"({"nome":"X","tipo":"F","nascimento":"2023-02-30"})")
                                  << "O campo \"Nascimento\" deve ser uma data válida (aaaa-mm-dd).";
    QTest::newRow("enum outside its values") << "/clientes" << QByteArray(R"({"nome":"X","tipo":"Z"})")
                                             << "O campo \"Tipo\" tem um valor que não está entre as opções.";
    QTest::newRow("required inside a list")
        << "/clientes"
        << QByteArray(
               R"({"nome":"X","tipo":"F","contatos":[{"tipo":"EMAIL","valor":"a@b"},{"tipo":"EMAIL","valor":""}]})")
        << "Contatos, item 2: O campo \"Valor\" é obrigatório.";
    QTest::newRow("sub-object key outside the chosen record")
        << "/produtos" << QByteArray(R"({"nome":"X","preco":"1","subcategoriaRoot":"1","subcategoria":"9"})")
        << "O valor escolhido em \"Categoria\" não pertence ao registro selecionado.";
    QTest::newRow("local key outside the record's array")
        << "/pedidos"
        << QByteArray(
               R"({"cliente":"1","data":"2024-05-01","entregas":[{"descricao":"Casa"}],"itens":[{"produto":"1","quantidade":"1","entrega":"7"}]})")
        << "Itens, item 1: O campo \"Entrega\" tem um valor que não está entre as opções do registro.";
    QTest::newRow("array body") << "/estados" << QByteArray("[1,2]")
                                << "O conteúdo enviado não é um registro (objeto JSON).";
    QTest::newRow("not JSON") << "/estados" << QByteArray("{\"sigla\":") << "O conteúdo enviado não é um JSON válido.";
    QTest::newRow("empty body") << "/estados" << QByteArray("") << "O conteúdo enviado não é um JSON válido.";
}

void tst_ApiServer::validation()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    auto client = m_seeded->client();
    const auto result = client->Post(path.toStdString().c_str(), body.toStdString(), "application/json");
    QCOMPARE(status(result), 400);
    QCOMPARE(QString::fromStdString(firstUserMessage(result)), message);
    QVERIFY(parse(result)[0]["mensagemDesenvolvedor"].is_string());
    // The same body on an existing record is refused the same way and changes nothing.
    const Json before = parse(client->Get((path.toStdString() + "/1").c_str()));
    QCOMPARE(status(client->Put((path.toStdString() + "/1").c_str(), body.toStdString(), "application/json")), 400);
    QCOMPARE(parse(client->Get((path.toStdString() + "/1").c_str())), before);
}

void tst_ApiServer::clientStyleRecordIsStoredTyped()
{
    // What the client's controls send: numbers and keys as text, an empty date as 1899-12-30,
    // groups as objects, lists as arrays of objects.
    const Json sent = Json::parse(R"({"id":"","nome":"Maria Souza","tipo":"F","ativo":true,"nascimento":"1899-12-30",
    "limiteCredito":"1.500,50","cidade":"5","endereco":{"logradouro":"Rua A","numero":"10","bairro":"","cep":""},
    "contatos":[{"tipo":"EMAIL","valor":"maria@exemplo.com.br"}],"desconhecido":1})");
    auto client = m_seeded->client();
    const auto created = postJson(*client, "/clientes", sent);
    QCOMPARE(status(created), 201);
    const Json stored = parse(created);
    QVERIFY(stored["id"].is_number_integer());
    QCOMPARE(stored.begin().key(), std::string("id"));
    QCOMPARE(stored["limiteCredito"].get<double>(), 1500.5);
    QCOMPARE(stored["cidade"].get<int>(), 5);
    QVERIFY(stored["nascimento"].is_null());
    QCOMPARE(stored["endereco"]["numero"], Json("10"));
    QCOMPARE(stored["contatos"][0]["valor"], Json("maria@exemplo.com.br"));
    QVERIFY(!stored.contains("desconhecido"));
    QCOMPARE(parse(client->Get(("/clientes/" + stored["id"].dump()).c_str())), stored);

    // A sub-object pair and list elements that get their keys from the server.
    const auto produto = postJson(*client, "/produtos",
        {{"nome", "Pão de queijo"}, {"preco", "12,90"}, {"subcategoriaRoot", "6"}, {"subcategoria", "1"}});
    QCOMPARE(status(produto), 201);
    QCOMPARE(parse(produto)["subcategoria"].get<int>(), 1);
    const auto categoria = postJson(*client, "/categorias",
        Json::parse(
            R"({"nome":"Pet","subcategorias":[{"id":"","nome":"Rações"},{"id":"4","nome":"Brinquedos"},{"id":"","nome":"Higiene"}]})"));
    QCOMPARE(status(categoria), 201);
    std::vector<int> ids;
    const Json subcategorias = parse(categoria)["subcategorias"];
    for (const Json &sub : subcategorias)
        ids.push_back(sub["id"].get<int>());
    QCOMPARE(ids, (std::vector<int> {5, 4, 6}));
    QCOMPARE(status(postJson(*client, "/categorias",
                 Json::parse(R"({"nome":"Dup","subcategorias":[{"id":"1","nome":"a"},{"id":"1","nome":"b"}]})"))),
        400);
}

void tst_ApiServer::crudLifecycle()
{
    auto client = m_seeded->client();
    const auto created = postJson(*client, "/estados", {{"id", "3"}, {"sigla", "ZZ"}, {"nome", "Teste"}});
    QCOMPARE(status(created), 201);
    const Json record = parse(created);
    QVERIFY(record["id"].get<int>() > 27); // an id in the body is not taken
    const std::string path = "/estados/" + record["id"].dump();
    QCOMPARE(parse(client->Get(path.c_str())), record);

    const auto updated = client->Put(path.c_str(), R"({"id":"1","sigla":"ZY","nome":"Alterado"})", "application/json");
    QCOMPARE(status(updated), 200);
    QCOMPARE(parse(updated)["id"], record["id"]);
    QCOMPARE(parse(client->Get(path.c_str()))["nome"], Json("Alterado"));
    QCOMPARE(parse(client->Get("/estados/1"))["sigla"], Json("RO"));

    QCOMPARE(status(client->Put("/estados/99999", R"({"sigla":"AA","nome":"x"})", "application/json")), 404);
    QCOMPARE(status(client->Delete(path.c_str())), 204);
    QCOMPARE(status(client->Get(path.c_str())), 404);
    QCOMPARE(status(client->Delete(path.c_str())), 404);
}

// Two people open the same record and both save: the second save, made over the version both
// read, is refused and what the first one saved stays stored.
void tst_ApiServer::secondSaveOverAnOldVersionIsRefused()
{
    auto first = m_seeded->client();
    auto second = m_seeded->client();
    const auto created = postJson(*first, "/estados", {{"sigla", "VV"}, {"nome", "Versão"}});
    QCOMPARE(status(created), 201);
    const std::string path = "/estados/" + parse(created)["id"].dump();

    const auto readByFirst = first->Get(path.c_str());
    const auto readBySecond = second->Get(path.c_str());
    const std::string tag = readByFirst->get_header_value("ETag");
    QVERIFY(!tag.empty());
    QCOMPARE(readBySecond->get_header_value("ETag"), tag);

    const auto saved = first->Put(path.c_str(), {{"If-Match", tag}}, R"({"sigla":"V1","nome":"Primeiro"})",
        "application/json");
    QCOMPARE(status(saved), 200);
    QVERIFY(saved->get_header_value("ETag") != tag);

    const auto refused = second->Put(path.c_str(), {{"If-Match", tag}}, R"({"sigla":"V2","nome":"Segundo"})",
        "application/json");
    QCOMPARE(status(refused), 412);
    QCOMPARE(firstUserMessage(refused),
        std::string("O registro foi alterado por outro usuário. Recarregue-o antes de gravar."));
    QCOMPARE(parse(second->Get(path.c_str()))["nome"], Json("Primeiro"));
    QCOMPARE(status(second->Delete(path.c_str(), {{"If-Match", tag}})), 412);
    QCOMPARE(status(second->Get(path.c_str())), 200);
}

// What If-Match allows: nothing asked (as before), the current tag, "*", a list holding it; a weak
// tag or an older one is refused. Each row saves a fresh record, then deletes it with the same
// header, which by then names the version before the save when the save went through.
void tst_ApiServer::conditionalWrites_data()
{
    QTest::addColumn<QString>("ifMatch"); // %1: the current tag, %2: the one before it
    QTest::addColumn<int>("put");
    QTest::addColumn<int>("deleteAfter");
    QTest::newRow("no If-Match") << "" << 200 << 204;
    QTest::newRow("current tag") << "%1" << 200 << 412;
    QTest::newRow("any") << "*" << 200 << 204;
    QTest::newRow("list holding it") << "\"999\", %1" << 200 << 412;
    QTest::newRow("weak current tag") << "W/%1" << 412 << 412;
    QTest::newRow("older tag") << "%2" << 412 << 412;
    QTest::newRow("not a tag") << "abc" << 412 << 412;
}

void tst_ApiServer::conditionalWrites()
{
    QFETCH(QString, ifMatch);
    QFETCH(int, put);
    QFETCH(int, deleteAfter);
    auto client = m_seeded->client();
    const auto created = postJson(*client, "/estados", {{"sigla", "CW"}, {"nome", "Condicional"}});
    const std::string path = "/estados/" + parse(created)["id"].dump();
    const std::string older = created->get_header_value("ETag");
    const auto changed = client->Put(path.c_str(), R"({"sigla":"CX","nome":"Alterado"})", "application/json");
    const std::string current = changed->get_header_value("ETag");
    QVERIFY(!older.empty() && current != older);

    httplib::Headers headers;
    if (!ifMatch.isEmpty())
        headers.emplace("If-Match", ifMatch.replace("%1", QString::fromStdString(current))
                                        .replace("%2", QString::fromStdString(older))
                                        .toStdString());
    QCOMPARE(status(client->Put(path.c_str(), headers, R"({"sigla":"CY","nome":"De novo"})", "application/json")), put);
    QCOMPARE(status(client->Delete(path.c_str(), headers)), deleteAfter);
}

// A list carries a tag of its content: asked with that tag it is answered 304 without a body until
// a record of it is created, changed or deleted; a tag of another page, a list of tags holding it
// and "*" are read as If-Match reads them.
void tst_ApiServer::listsAnswer304WhileUnchanged_data()
{
    QTest::addColumn<QString>("ifNoneMatch"); // %1: the list's tag
    QTest::addColumn<int>("unchanged");      // the status while nothing changed
    QTest::newRow("its tag") << "%1" << 304;
    QTest::newRow("list holding it") << "\"l0\", %1" << 304;
    QTest::newRow("any") << "*" << 304;
    QTest::newRow("another tag") << "\"l0\"" << 200;
}

void tst_ApiServer::listsAnswer304WhileUnchanged()
{
    QFETCH(QString, ifNoneMatch);
    QFETCH(int, unchanged);
    auto client = m_seeded->client();
    const char *const list = "/categorias?size=50&page=0";
    const auto first = client->Get(list);
    QCOMPARE(status(first), 200);
    const std::string tag = first->get_header_value("ETag");
    QVERIFY(tag.size() > 2 && tag.front() == '"' && tag.back() == '"');
    QCOMPARE(client->Get(list)->get_header_value("ETag"), tag); // the same content, the same tag
    QVERIFY(client->Get("/categorias?size=50&page=1")->get_header_value("ETag") != tag);
    const httplib::Headers headers {{"If-None-Match", ifNoneMatch.replace("%1", QString::fromStdString(tag)).toStdString()}};

    const auto again = client->Get(list, headers);
    QCOMPARE(status(again), unchanged);
    QCOMPARE(again->body.empty(), unchanged == 304);
    QCOMPARE(again->get_header_value("ETag"), tag);

    const auto created = postJson(*client, "/categorias", {{"nome", "Recém-criada"}});
    QCOMPARE(status(created), 201);
    const auto changed = client->Get(list, headers);
    QCOMPARE(status(changed), ifNoneMatch == QLatin1String("*") ? 304 : 200);
    QVERIFY(changed->get_header_value("ETag") != tag);
    QCOMPARE(status(client->Delete(("/categorias/" + parse(created)["id"].dump()).c_str())), 204);
}

// A SQLite file written before records had versions: its tables get the column, every record
// version 1, and writes go on from there.
void tst_ApiServer::databaseFromBeforeVersionsGetsThem()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::string file = folder.filePath("antigo.db").toStdString();
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db,
                 "CREATE TABLE estados (id INTEGER PRIMARY KEY AUTOINCREMENT, dados TEXT NOT NULL);"
                 "INSERT INTO estados (id, dados) VALUES (5, '{\"sigla\":\"AN\",\"nome\":\"Antigo\"}');",
                 nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);

    LoopbackServer server(false, file);
    auto client = server.client();
    const auto read = client->Get("/estados/5");
    QCOMPARE(status(read), 200);
    QCOMPARE(parse(read)["nome"], Json("Antigo"));
    QCOMPARE(read->get_header_value("ETag"), std::string("\"1\""));
    const auto saved = client->Put("/estados/5", {{"If-Match", "\"1\""}}, R"({"sigla":"AN","nome":"Novo"})",
        "application/json");
    QCOMPARE(status(saved), 200);
    QCOMPARE(saved->get_header_value("ETag"), std::string("\"2\""));
}

// With If-Match required, a PUT or DELETE that does not say which version it changes is refused
// with 428 and changes nothing; one that names the current version goes through.
void tst_ApiServer::writesWithoutIfMatchRefusedWhenRequired()
{
    LoopbackServer server(true);
    server.api().requireIfMatch(true);
    auto client = server.client();
    const auto read = client->Get("/estados/1");
    const std::string tag = read->get_header_value("ETag");
    const std::string change = R"({"sigla":"RO","nome":"Alterado"})";

    const std::function<httplib::Result()> writes[]
        = {[&] { return client->Put("/estados/1", change, "application/json"); },
            [&] { return client->Delete("/estados/1"); }};
    for (const auto &write : writes) {
        const auto refused = write();
        QCOMPARE(status(refused), 428);
        QCOMPARE(firstUserMessage(refused),
            std::string("O servidor só grava ou exclui um registro lido com sua versão. Recarregue-o e tente de novo."));
    }
    QCOMPARE(parse(client->Get("/estados/1")), parse(read));
    QCOMPARE(status(postJson(*client, "/estados", {{"sigla", "NN"}, {"nome", "Novo"}})), 201);
    QCOMPARE(status(client->Put("/estados/1", {{"If-Match", tag}}, change, "application/json")), 200);
}

// Every answer, routed or refused by the HTTP layer itself, carries a request id, and the log has
// one line with its method, path, status, milliseconds and that id.
void tst_ApiServer::everyRequestLeavesALogLine()
{
    LoopbackServer server(true);
    const LogLines log(server.api());
    auto client = server.client();
    const std::vector<std::pair<std::function<httplib::Result()>, std::string>> requests {
        {[&] { return client->Get("/acesso/menus"); }, "GET /acesso/menus 200 "},
        {[&] { return client->Get("/fornecedores/campos"); }, "GET /fornecedores/campos 404 "},
        {[&] { return client->Patch("/estados/1", "{}", "application/json"); }, "PATCH /estados/1 404 "},
        {[&] { return client->Post("/estados", std::string(ApiServer::kMaxBodyBytes + 1, ' '), "application/json"); },
            "POST /estados 413 "},
        {[&] { return postJson(*client, "/estados", {{"sigla", "LG"}, {"nome", "Log"}}); }, "POST /estados 201 "}};
    std::set<std::string> ids;
    for (const auto &[request, start] : requests) {
        const auto result = request();
        QVERIFY2(result, start.c_str());
        const std::string id = result->get_header_value("X-Request-Id");
        QVERIFY2(std::regex_match(id, std::regex("[0-9a-f]{16}")), (start + id).c_str());
        ids.insert(id);
        // A line is written once its answer has gone out, so it may come just after the answer.
        QTRY_VERIFY2(std::regex_match(log.find({start, id}), std::regex(start + "[0-9]+ ms " + id)), start.c_str());
    }
    QCOMPARE(ids.size(), requests.size());
}

// A failure of the server itself (here its tables dropped from under it) answers a Portuguese
// message with the request id, never the database's words; the log has the detail under that id.
void tst_ApiServer::internalFailureShowsOnlyARequestId()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    LoopbackServer server(false, LoopbackServer::EmptyDatabase(folder.filePath("falha.db").toStdString()));
    const LogLines log(server.api());
    TTestDatabase::DropTables(server.database());

    for (const char *path : {"/estados/1", "/estados?size=10&page=0"}) {
        const auto result = server.client()->Get(path);
        QCOMPARE(status(result), 500);
        const std::string id = result->get_header_value("X-Request-Id");
        QVERIFY(!id.empty());
        QCOMPARE(firstUserMessage(result), "Erro interno no servidor. Informe o código " + id + " ao suporte.");
        for (const char *internal : {"estados", "sqlite", "SELECT", "relation", "table", "dados"})
            QVERIFY2(result->body.find(internal) == std::string::npos, result->body.c_str());
        const std::string failure = log.find({"request " + id + " failed: "});
        QVERIFY2(failure.find("estados") != std::string::npos, failure.c_str());
        QTRY_VERIFY(!log.find({" 500 ", id}).empty());
    }
}

// With tokens every route asks for one: none, another scheme or an unknown token gets 401 and the
// Bearer challenge; a known one (any of them, any case of the scheme) gets the answer.
void tst_ApiServer::tokensKeepOthersOut()
{
    LoopbackServer server(true);
    server.api().requireTokens({"segredo-um", "segredo-dois"});
    auto client = server.client();
    const std::pair<const char *, int> cases[] = {{"", 401}, {"Basic c2VncmVkby11bQ==", 401},
        {"Bearer segredo", 401}, {"Bearer segredo-um-e-mais", 401}, {"Bearer ", 401}, {"Bearer segredo-um", 200},
        {"bearer segredo-dois", 200}};
    for (const auto &[authorization, expected] : cases) {
        httplib::Headers headers;
        if (*authorization)
            headers.emplace("Authorization", authorization);
        for (const char *path : {"/acesso/menus", "/estados/1", "/estados?size=5&page=0"}) {
            const auto result = client->Get(path, headers);
            QCOMPARE(status(result), expected);
            if (expected == 401) {
                QCOMPARE(result->get_header_value("WWW-Authenticate"), std::string("Bearer"));
                QVERIFY(firstUserMessage(result).find("não autorizado") != std::string::npos);
            }
        }
        QCOMPARE(status(client->Put("/estados/1", headers, R"({"sigla":"RO","nome":"Rondônia"})", "application/json")),
            expected);
    }
}

void tst_ApiServer::deletingReferencedRecordIsRefused()
{
    auto client = m_seeded->client();
    // An estado used by cidades, a produto used inside the itens of pedidos, a categoria used
    // through a sub-object member of produtos.
    for (const char *path : {"/estados/27", "/produtos/1", "/categorias/1"}) {
        const auto result = client->Delete(path);
        QCOMPARE(status(result), 409);
        QVERIFY(firstUserMessage(result).find("não pode ser excluído") != std::string::npos);
        QCOMPARE(status(client->Get(path)), 200);
    }
}

void tst_ApiServer::liveCountFollowsRecords()
{
    LoopbackServer server(false);
    auto client = server.client();
    const auto countOfEstado = [&] { return parse(client->Get("/cidades/campos"))[2]["count"].get<int>(); };
    QCOMPARE(countOfEstado(), 0);
    QCOMPARE(status(postJson(*client, "/estados", {{"sigla", "SP"}, {"nome", "São Paulo"}})), 201);
    QCOMPARE(countOfEstado(), 1);
    // Inside a list too: the categoria of the categorias of a pedido.
    const auto countOfCategoria
        = [&] { return parse(client->Get("/pedidos/campos"))[4]["fields"][0]["count"].get<int>(); };
    QCOMPARE(countOfCategoria(), 0);
    QCOMPARE(status(postJson(*client, "/categorias", {{"nome", "Pet"}})), 201);
    QCOMPARE(countOfCategoria(), 1);
}

// Clients writing at once, through one server or through two servers sharing one database (as two
// processes behind a balancer would): every record gets its own id and keeps its own values, and
// what one server wrote the other reads, with the same version.
void tst_ApiServer::concurrentWritesStayConsistent_data()
{
    QTest::addColumn<int>("servers");
    QTest::newRow("one server") << 1;
    QTest::newRow("two servers, one database") << 2;
}

void tst_ApiServer::concurrentWritesStayConsistent()
{
    QFETCH(int, servers);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    std::vector<std::unique_ptr<LoopbackServer>> running;
    running.push_back(std::make_unique<LoopbackServer>(
        false, LoopbackServer::EmptyDatabase(folder.filePath("compartilhado.db").toStdString())));
    while (int(running.size()) < servers)
        running.push_back(std::make_unique<LoopbackServer>(false, running.front()->database()));

    constexpr int threads = 4;
    constexpr int perThread = 25;
    std::atomic<int> failures {0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            auto client = running[t % servers]->client();
            for (int i = 0; i < perThread; ++i) {
                const std::string sigla {char('A' + t), char('A' + i)};
                const auto created
                    = client->Post("/estados", Json {{"sigla", sigla}, {"nome", "Estado"}}.dump(), "application/json");
                if (status(created) != 201) {
                    ++failures;
                    continue;
                }
                const std::string path = "/estados/" + parse(created)["id"].dump();
                const Json change {{"sigla", sigla}, {"nome", "Estado " + sigla}};
                if (status(client->Put(path.c_str(), change.dump(), "application/json")) != 200)
                    ++failures;
                client->Get("/estados?size=10&page=0&nome=estado");
            }
        });
    }
    for (auto &worker : workers)
        worker.join();
    QCOMPARE(failures.load(), 0);
    for (const auto &server : running) {
        const Json page = parse(server->client()->Get("/estados?size=1000&page=0"));
        QCOMPARE(page["totalElements"].get<int>(), threads * perThread);
        std::set<int> ids;
        for (const Json &row : page["content"]) {
            ids.insert(row["id"].get<int>());
            QCOMPARE(row["nome"].get<std::string>(), "Estado " + row["sigla"].get<std::string>());
        }
        QCOMPARE(int(ids.size()), threads * perThread);
    }

    // A save through the last server makes the first one's version old.
    auto first = running.front()->client();
    auto last = running.back()->client();
    const std::string path = "/estados/" + parse(first->Get("/estados?size=1&page=0"))["content"][0]["id"].dump();
    const auto readByFirst = first->Get(path.c_str());
    const std::string tag = readByFirst->get_header_value("ETag");
    QCOMPARE(last->Get(path.c_str())->get_header_value("ETag"), tag);
    QCOMPARE(status(last->Put(path.c_str(), {{"If-Match", tag}}, R"({"sigla":"ZZ","nome":"Último"})",
                 "application/json")),
        200);
    QCOMPARE(status(first->Put(path.c_str(), {{"If-Match", tag}}, R"({"sigla":"YY","nome":"Primeiro"})",
                 "application/json")),
        412);
    QCOMPARE(parse(first->Get(path.c_str()))["nome"], Json("Último"));
}

// A COMMIT that fails (here a constraint SQLite checks only at COMMIT) leaves no transaction open:
// the next read and write are served.
void tst_ApiServer::refusedCommitLeavesStoreWorking()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::string file = folder.filePath("recusa.db").toStdString();
    LoopbackServer server(false, file);
    const LogLines log(server.api());
    auto client = server.client();
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const int made = sqlite3_exec(db,
        "CREATE TABLE pai (id INTEGER PRIMARY KEY);"
        "CREATE TABLE guarda (pai INTEGER REFERENCES pai (id) DEFERRABLE INITIALLY DEFERRED);"
        "CREATE TRIGGER recusa AFTER INSERT ON estados WHEN NEW.dados LIKE '%Recusado%'"
        " BEGIN INSERT INTO guarda VALUES (1); END;",
        nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(made, SQLITE_OK);

    const auto refused = postJson(*client, "/estados", {{"sigla", "RC"}, {"nome", "Recusado"}});
    QCOMPARE(status(refused), 500);
    // The database's words go to the log under the request's id, not to the client.
    QVERIFY(refused->body.find("FOREIGN KEY") == std::string::npos);
    QTRY_VERIFY(!log.find({refused->get_header_value("X-Request-Id"), "FOREIGN KEY"}).empty());
    const auto page = client->Get("/estados?size=10&page=0");
    QCOMPARE(status(page), 200);
    QCOMPARE(parse(page)["totalElements"].get<int>(), 0);
    QCOMPARE(status(postJson(*client, "/estados", {{"sigla", "AC"}, {"nome", "Aceito"}})), 201);
}

// A write beyond SQLite's page limit (as on a full disk) is refused with a message for the user and
// stores nothing; reads go on, and writes again once there is room.
void tst_ApiServer::fullDatabaseRefusesWriteThenRecovers()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    SqliteServer sqlite(folder.filePath("cheio.db").toStdString());
    QVERIFY(sqlite.connection);
    auto client = sqlite.server->client();
    QCOMPARE(sqlite3_exec(sqlite.connection, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr), SQLITE_OK);

    int stored = 0;
    int refused = 201;
    std::string message;
    for (; stored < 500 && refused == 201; ++stored) {
        const auto result = postJson(*client, "/estados", {{"sigla", "CH"}, {"nome", std::string(60, 'c')}});
        refused = status(result);
        message = firstUserMessage(result);
    }
    --stored;
    QCOMPARE(refused, 507);
    QVERIFY(message.find("espaço") != std::string::npos);
    const auto page = client->Get("/estados?size=1&page=0");
    QCOMPARE(status(page), 200);
    QCOMPARE(parse(page)["totalElements"].get<int>(), stored);

    QCOMPARE(
        sqlite3_exec(sqlite.connection, "PRAGMA max_page_count = 1000000", nullptr, nullptr, nullptr), SQLITE_OK);
    QCOMPARE(status(postJson(*client, "/estados", {{"sigla", "CH"}, {"nome", "Com espaço"}})), 201);
}

// Two servers on one PostgreSQL database save one record with the same If-Match at the same moment:
// both read version 1, the first to commit wins, and the other, run again after the conflict,
// finds version 2 and is refused.
void tst_ApiServer::conflictingSavesRetryAndOneWins()
{
    LoopbackServer first(false);
    if (!postgresStore(first))
        QSKIP("PostgreSQL only: runs in server_tst_ApiServer_postgresql");
    LoopbackServer second(false, first.database());
    const auto created = postJson(*first.client(), "/estados", {{"sigla", "OR"}, {"nome", "Original"}});
    QCOMPARE(status(created), 201);
    const std::string path = "/estados/" + parse(created)["id"].dump();
    const httplib::Headers ifMatch {{"If-Match", created->get_header_value("ETag")}};

    Meeting meeting(2);
    const auto meetAtFirstAttempt = [&meeting](int attempt) {
        if (attempt == 1)
            meeting.arrive();
    };
    LoopbackServer *servers[] = {&first, &second};
    for (LoopbackServer *server : servers)
        postgresStore(*server)->setSnapshotHook(meetAtFirstAttempt);
    const std::string names[] = {"Primeiro", "Segundo"};
    std::future<int> saves[2];
    for (int i = 0; i < 2; ++i)
        saves[i] = std::async(std::launch::async, [&, i] {
            const Json body {{"sigla", "OR"}, {"nome", names[i]}};
            return status(servers[i]->client()->Put(path.c_str(), ifMatch, body.dump(), "application/json"));
        });
    const int statuses[] = {saves[0].get(), saves[1].get()};
    for (LoopbackServer *server : servers)
        postgresStore(*server)->setSnapshotHook({});

    QVERIFY(meeting.everyoneCame());
    QCOMPARE(std::multiset<int>(std::begin(statuses), std::end(statuses)), (std::multiset<int> {200, 412}));
    const std::string winner = names[statuses[0] == 200 ? 0 : 1];
    const auto stored = first.client()->Get(path.c_str());
    QCOMPARE(parse(stored)["nome"].get<std::string>(), winner);
    QCOMPARE(stored->get_header_value("ETag"), "\"2\"");
    QCOMPARE(postgresStore(first)->retries() + postgresStore(second)->retries(), 1);
}

// One server on PostgreSQL serves a read while another request holds its transaction open.
void tst_ApiServer::readsGoOnWhileATransactionIsOpen()
{
    LoopbackServer server(true);
    PostgresRecordStore *store = postgresStore(server);
    if (!store)
        QSKIP("PostgreSQL only: runs in server_tst_ApiServer_postgresql");
    QVERIFY(store->connections() >= 2);
    std::promise<void> held;
    std::promise<void> release;
    std::atomic<bool> first {true};
    std::atomic<bool> releasedInTime {false};
    store->setSnapshotHook([&, releaseNow = release.get_future().share()](int) {
        if (!first.exchange(false))
            return;
        held.set_value();
        releasedInTime = releaseNow.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    });
    auto save = std::async(std::launch::async, [&] {
        return status(postJson(*server.client(), "/estados", {{"sigla", "AB"}, {"nome", "Aberto"}}));
    });
    QCOMPARE(held.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);

    const auto read = server.client()->Get("/estados/1");
    release.set_value();
    QCOMPARE(save.get(), 201);
    store->setSnapshotHook({});
    QVERIFY(releasedInTime); // the read did not wait for the open transaction
    QCOMPARE(status(read), 200);
}

void tst_ApiServer::malformedAndOversizedBodies()
{
    auto client = m_seeded->client();
    const std::vector<std::string> bodies {std::string("\x00\xff\xfe{", 4), "{\"sigla\":\"\xc3\x28\"}",
        std::string(100000, '['), "{\"sigla\":{\"a\":[1,2,{}]},\"nome\":null}", "null", "\"texto\""};
    for (const std::string &body : bodies) {
        const auto result = client->Post("/estados", body, "application/json");
        QCOMPARE(status(result), 400);
    }
    const auto oversized = client->Post("/estados", std::string(ApiServer::kMaxBodyBytes + 1, ' '), "application/json");
    QCOMPARE(status(oversized), 413);
    QVERIFY(!firstUserMessage(oversized).empty());
    QCOMPARE(status(m_seeded->client()->Get("/acesso/menus")), 200);
}

void tst_ApiServer::formattingService()
{
    auto client = m_seeded->client();
    // The answer is one JSON line; its "jsoncopy" is the pretty-printed input.
    const std::string input = R"({"nome":"São \"Paulo\"","itens":[1,2.5,true,null]})";
    const auto valid
        = client->Post("/process", httplib::Params {{"jsondata", input}, {"jsonstandard", "1"}, {"jsontemplate", "1"}});
    QCOMPARE(status(valid), 200);
    const Json answer = Json::parse(valid->body);
    QCOMPARE(Json::parse(answer["jsoncopy"].get<std::string>()), Json::parse(input));
    QVERIFY(valid->body.find("\"valid\":0") == std::string::npos);

    // Cut as the client cuts it (only \n and \" undone), text without escapes comes back whole.
    const std::string plain = R"({"cidade":"Brasília","pedido":{"itens":[1,2.5,true,null]}})";
    const std::string formatted = cutFormatted(client->Post("/process", httplib::Params {{"jsondata", plain}})->body);
    QVERIFY(formatted.find("\n    \"cidade\"") != std::string::npos);
    QCOMPARE(Json::parse(formatted), Json::parse(plain));

    const std::regex invalidMark("jsonstandard\".*\"valid\":0");
    for (const std::string bad : {"{\"a\":", "palavra", ""}) {
        httplib::Params badForm {{"jsonstandard", "1"}, {"jsontemplate", "1"}};
        if (!bad.empty())
            badForm.emplace("jsondata", bad);
        const auto invalid = client->Post("/process", badForm);
        QCOMPARE(status(invalid), 200);
        QVERIFY(std::regex_search(invalid->body.substr(0, invalid->body.find('\n')), invalidMark));
    }
}

QTEST_GUILESS_MAIN(tst_ApiServer)
#include "tst_ApiServer.moc"
