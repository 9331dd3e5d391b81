/*
 * Shared pieces of both stores. open() picks the backend from the database string. The static
 * helpers build the record and page JSON, plus the SQL fragments for ordering and text matching
 * that each store splices into its own queries.
 */
#include "server/RecordStore.h"

#include <stdexcept>

#include "server/PostgresRecordStore.h"
#include "server/SqliteRecordStore.h"

// A starts-with test: rfind from position 0 can only match at the start.
bool RecordStore::isPostgres(const std::string &database)
{
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

std::unique_ptr<RecordStore> RecordStore::open(const std::string &database, int connections)
{
    if (isPostgres(database))
        return std::make_unique<PostgresRecordStore>(database, connections);
    return std::make_unique<SqliteRecordStore>(database);
}

// Stored members follow "id" in their stored order; parse throws on malformed stored text.
nlohmann::ordered_json RecordStore::recordFrom(long long id, const std::string &storedJson)
{
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["id"] = id;
    nlohmann::ordered_json stored = nlohmann::ordered_json::parse(storedJson);
    for (auto &[key, value] : stored.items())
        record[key] = std::move(value);
    return record;
}

nlohmann::ordered_json RecordStore::pageObject(nlohmann::ordered_json content, long long total, const RecordQuery &query)
{
    nlohmann::ordered_json page = nlohmann::ordered_json::object();
    page["content"] = std::move(content);
    // Rounds up: total 41 with size 20 gives (41 + 19) / 20 = 3 pages; total 0 gives 0.
    page["totalPages"] = (total + query.size - 1) / query.size;
    page["number"] = query.page;
    page["size"] = query.size;
    page["totalElements"] = total;
    return page;
}

// Any member other than id is followed by id, so equal values keep one order across pages.
std::string RecordStore::orderBy(
    const std::optional<RecordOrder> &order, const std::function<std::string(const RecordOrder &)> &orderKey)
{
    if (!order || order->member == "id")
        return order && order->descending ? " ORDER BY id DESC" : " ORDER BY id";
    return " ORDER BY " + orderKey(*order) + (order->descending ? " DESC NULLS FIRST" : " ASC NULLS LAST") + ", id";
}

namespace {
const std::string kCollation = " COLLATE \"pt-BR-x-icu\"";
}

std::string RecordStore::searchedText(const std::string &textExpression, const std::string &unaccent)
{
    return "lower(" + unaccent + "(" + textExpression + ")" + kCollation + ")";
}

std::string RecordStore::orderedText(const std::string &textExpression)
{
    // The inner collation governs how lower() maps case, the outer one the sort order of its
    // result.
    return "lower(" + textExpression + kCollation + ")" + kCollation;
}

// "a." gives "a" and an empty name, and an empty path gives one empty name; each name is checked
// as soon as it is cut.
std::vector<std::string> RecordStore::memberPathParts(const std::string &memberPath)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= memberPath.size()) {
        const size_t dot = memberPath.find('.', start);
        parts.push_back(memberPath.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (parts.back().find_first_of("'\"\\") != std::string::npos)
            throw std::invalid_argument("member path not allowed: " + memberPath);
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return parts;
}
