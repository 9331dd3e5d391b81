#include "server/SqlitePortugueseText.h"

#include <sqlite3.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>

namespace {

const icu::Locale &portuguese()
{
    static const icu::Locale locale("pt", "BR");
    return locale;
}

void check(UErrorCode status, const char *what)
{
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("ICU cannot make ") + what + ": " + u_errorName(status));
}

// The result of change applied to a text argument; NULL stays NULL, any other value is read as text.
void resultOf(sqlite3_context *context, sqlite3_value *value, const std::function<void(icu::UnicodeString &)> &change)
{
    if (sqlite3_value_type(value) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(value));
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(bytes, sqlite3_value_bytes(value)));
    change(text);
    std::string out;
    text.toUTF8String(out);
    sqlite3_result_text(context, out.data(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

void registerFunction(sqlite3 *db, const char *name, void *self, void (*function)(sqlite3_context *, int, sqlite3_value **))
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    if (sqlite3_create_function_v2(db, name, 1, flags, self, function, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("sqlite: cannot register ") + name + "(): " + sqlite3_errmsg(db));
}

} // namespace

SqlitePortugueseText::SqlitePortugueseText()
{
    UErrorCode status = U_ZERO_ERROR;
    // Plain ASCII is left as it is; the filter lets ICU skip it instead of matching every rule.
    m_unaccent.reset(icu::Transliterator::createInstance("[:^ASCII:] Latin-ASCII", UTRANS_FORWARD, status));
    check(status, "the Latin-ASCII transliteration");
    status = U_ZERO_ERROR;
    m_collator.reset(icu::Collator::createInstance(portuguese(), status));
    check(status, "the pt-BR collation");
}

SqlitePortugueseText::~SqlitePortugueseText() = default;

void SqlitePortugueseText::install(sqlite3 *db)
{
    auto *self = new SqlitePortugueseText();
    // The collation owns self from here on; SQLite drops it with the connection. A failed
    // registration leaves it to us.
    if (sqlite3_create_collation_v2(db, "pt-BR-x-icu", SQLITE_UTF8, self, compare, release) != SQLITE_OK) {
        delete self;
        throw std::runtime_error(std::string("sqlite: cannot register the pt-BR-x-icu collation: ") + sqlite3_errmsg(db));
    }
    registerFunction(db, "unaccent", self, unaccent);
    registerFunction(db, "lower", self, lower);
}

void SqlitePortugueseText::unaccent(sqlite3_context *context, int, sqlite3_value **argv)
{
    const auto *self = static_cast<SqlitePortugueseText *>(sqlite3_user_data(context));
    resultOf(context, argv[0], [self](icu::UnicodeString &text) { self->m_unaccent->transliterate(text); });
}

void SqlitePortugueseText::lower(sqlite3_context *context, int, sqlite3_value **argv)
{
    resultOf(context, argv[0], [](icu::UnicodeString &text) { text.toLower(portuguese()); });
}

// Portuguese order; texts the collation holds equal but whose bytes differ (composed and
// decomposed accents) go by their bytes, as PostgreSQL orders them under its ICU collations.
int SqlitePortugueseText::compare(void *self, int leftLength, const void *left, int rightLength, const void *right)
{
    const auto *text = static_cast<SqlitePortugueseText *>(self);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult order = text->m_collator->compareUTF8(
        icu::StringPiece(static_cast<const char *>(left), leftLength),
        icu::StringPiece(static_cast<const char *>(right), rightLength), status);
    if (U_FAILURE(status))
        std::cerr << "quorelapi-server: ICU cannot compare two texts (" << u_errorName(status) << "): by their bytes\n";
    else if (order != UCOL_EQUAL)
        return order == UCOL_LESS ? -1 : 1;
    const int bytes = std::memcmp(left, right, static_cast<size_t>(std::min(leftLength, rightLength)));
    return bytes != 0 ? bytes : leftLength - rightLength;
}

void SqlitePortugueseText::release(void *self)
{
    delete static_cast<SqlitePortugueseText *>(self);
}
