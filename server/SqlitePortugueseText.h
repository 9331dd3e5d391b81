#pragma once

#include <unicode/uversion.h>

#include <memory>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

U_NAMESPACE_BEGIN
class Collator;
class Transliterator;
U_NAMESPACE_END

// Portuguese text rules on one SQLite connection, through ICU, under the names PostgreSQL gives
// them: unaccent(text) (the Latin-ASCII transliteration PostgreSQL's unaccent rules are made
// from), lower(text) with Portuguese case mapping, and the collation "pt-BR-x-icu". So one SQL text
// searches and sorts alike on both stores. It owns the ICU objects; the connection owns it once
// installed and drops it when it closes. The connection serialises its calls, so the objects are
// used by one thread at a time.
class SqlitePortugueseText final
{
public:
    // Registers the functions and the collation on db. Throws std::runtime_error when ICU cannot
    // make them (its data missing) or SQLite refuses them.
    static void install(sqlite3 *db);

    ~SqlitePortugueseText();
    SqlitePortugueseText(const SqlitePortugueseText &) = delete;
    SqlitePortugueseText &operator=(const SqlitePortugueseText &) = delete;

private:
    SqlitePortugueseText();

    static void unaccent(sqlite3_context *context, int argc, sqlite3_value **argv);
    static void lower(sqlite3_context *context, int argc, sqlite3_value **argv);
    static int compare(void *self, int leftLength, const void *left, int rightLength, const void *right);
    static void release(void *self);

    std::unique_ptr<icu::Transliterator> m_unaccent;
    std::unique_ptr<icu::Collator> m_collator;
};
