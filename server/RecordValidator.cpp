/*
 * Turns a client body into the record to store. normalize() makes one Context, normalizeFields
 * walks a field list, and normalizeField converts each value by its kind, recursing into groups
 * and list elements and reporting through Context instead of throwing. Context.root points at the
 * top-level record under construction, filled in descriptor order, so a local lookup sees only
 * members written before it. References are checked against the store, so normalize runs inside a
 * store transaction. referencesTo walks the catalog separately to find where a resource's ids are
 * held.
 */
#include "server/RecordValidator.h"

#include "server/ApiError.h"
#include "server/RecordStore.h"
#include "server/ResourceCatalog.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <regex>
#include <set>

using Json = nlohmann::ordered_json;

namespace {

// The client's date edit sends this date when it holds no date.
const char *const kEmptyDate = "1899-12-30";

std::string trimmed(const std::string &text)
{
    // Only space, tab, CR and LF are stripped; an all-blank text gives an empty string.
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The text form of a scalar, as the client shows it; empty for null, objects and arrays.
std::string textOf(const Json &value)
{
    if (value.is_string())
        return value.get<std::string>();
    // dump gives the JSON spelling without quotes for numbers and booleans: 12 gives "12", true
    // gives "true".
    if (value.is_number() || value.is_boolean())
        return value.dump();
    return {};
}

bool isEmptyValue(const Json &value)
{
    // Only null and blank strings count as empty; false, 0 and empty arrays do not.
    return value.is_null() || (value.is_string() && trimmed(value.get<std::string>()).empty());
}

size_t characterCount(const std::string &text)
{
    size_t count = 0;
    // Counts bytes that are not UTF-8 continuation bytes (10xxxxxx): "ação" is 6 bytes but 4
    // characters.
    for (unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

std::string utf8(const QString &value)
{
    return value.toStdString();
}

// A field as the messages name it: its caption in double quotes.
std::string quoted(const TFieldDescriptor &field)
{
    return "\"" + utf8(field.Caption) + "\"";
}

// Each conversion answers the stored value (null when empty) or nothing when the value is invalid.
std::optional<Json> toInteger(const Json &value)
{
    // A whole float is accepted below 9e15: 3.0 gives 3, while 3.5 gives nothing. Strings are
    // trimmed and may hold at most 18 digits, so they always fit in long long. "1e3" and "12.0"
    // are rejected.
    if (value.is_number_integer())
        return value;
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9e15)
            return Json(static_cast<long long>(number));
        return std::nullopt;
    }
    if (!value.is_string())
        return std::nullopt;
    static const std::regex integer("[-+]?[0-9]{1,18}");
    const std::string text = trimmed(value.get<std::string>());
    if (!std::regex_match(text, integer))
        return std::nullopt;
    return Json(std::stoll(text));
}

std::optional<Json> toDecimal(const Json &value)
{
    if (value.is_number())
        return value;
    if (!value.is_string())
        return std::nullopt;
    std::string text = trimmed(value.get<std::string>());
    // Accept the Brazilian form too: "1.500,50" and "1500,50" mean 1500.5.
    if (text.find(',') != std::string::npos) {
        std::erase(text, '.');
        std::replace(text.begin(), text.end(), ',', '.');
    }
    // Accepts forms such as "5.", ".5" and "2e3"; "1,2,3" becomes "1.2.3" and is rejected.
    static const std::regex decimal("[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?");
    if (!std::regex_match(text, decimal))
        return std::nullopt;
    const double number = std::stod(text);
    if (!std::isfinite(number))
        return std::nullopt;
    return Json(number);
}

std::optional<Json> toBoolean(const Json &value)
{
    if (value.is_boolean())
        return value;
    // Any nonzero number is true; text is compared in lower case, so "TRUE" and " 1 " pass and
    // "yes" does not.
    if (value.is_number())
        return Json(value.get<double>() != 0);
    std::string text = trimmed(textOf(value));
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    if (text == "true" || text == "1")
        return Json(true);
    if (text == "false" || text == "0")
        return Json(false);
    return std::nullopt;
}

std::optional<Json> toDate(const Json &value)
{
    if (!value.is_string())
        return std::nullopt;
    // Only the first 10 characters are read, so "2024-03-05T10:00" is taken as "2024-03-05"; ok()
    // then rejects dates such as "2024-02-30".
    const std::string text = trimmed(value.get<std::string>()).substr(0, 10);
    static const std::regex form("([0-9]{4})-([0-9]{2})-([0-9]{2})");
    std::smatch parts;
    if (!std::regex_match(text, parts, form))
        return std::nullopt;
    const std::chrono::year_month_day date {std::chrono::year(std::stoi(parts[1])),
        std::chrono::month(static_cast<unsigned>(std::stoi(parts[2]))),
        std::chrono::day(static_cast<unsigned>(std::stoi(parts[3])))};
    if (!date.ok())
        return std::nullopt;
    // The empty date is tested only after it passed as a real date, and becomes null.
    if (text == kEmptyDate)
        return Json(nullptr);
    return Json(text);
}

std::optional<Json> toEnum(const TFieldDescriptor &field, const Json &value)
{
    // Matching by text form lets "2" and 2 both choose option key 2. The option's own KeyJson is
    // returned, so the stored value takes the option's type.
    const std::string key = trimmed(textOf(value));
    for (const TFieldOption &option : field.Options)
        if (textOf(option.KeyJson) == key)
            return option.KeyJson;
    return std::nullopt;
}

// The element of array whose member key has the text form wanted.
const Json *findByKey(const Json &array, const std::string &keyMember, const std::string &wanted)
{
    // Answers the first element that matches; texts are compared after textOf, without trimming
    // the element's key.
    if (!array.is_array())
        return nullptr;
    for (const Json &element : array)
        if (element.is_object() && element.contains(keyMember) && textOf(element[keyMember]) == wanted)
            return &element;
    return nullptr;
}

// Follows "root.a.b" (the client's local paths) from the record being built.
const Json *resolveLocalPath(const Json &root, const std::string &path)
{
    // Empty segments and "root" in any case are skipped, so "Root.contatos" and "contatos" both
    // reach root's "contatos", and "root" alone answers root. Every other segment must be a member
    // of an object.
    const Json *current = &root;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t dot = path.find('.', start);
        std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        std::string lower = part;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (!part.empty() && lower != "root") {
            if (!current->is_object() || !current->contains(part))
                return nullptr;
            current = &(*current)[part];
        }
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return current;
}

} // namespace

struct RecordValidator::Context
{
    // Set only by the top-level normalizeFields to its local out, so it is valid only while that
    // call runs.
    const Json *root = nullptr; // the record as built so far: local paths start here
    std::string messagePrefix; // "Contatos, item 2: " inside lists
    Json errors = Json::array();

    void fail(const std::string &userMessage, const std::string &developerMessage)
    {
        errors.push_back(ApiError::message(messagePrefix + userMessage, developerMessage));
    }
};

RecordValidator::RecordValidator(const ResourceCatalog &catalog, RecordStore &store)
    : m_catalog(catalog), m_store(store)
{ }

Json RecordValidator::normalize(const ResourceDefinition &definition, const Json &body) const
{
    // A body that is not an object is refused at once; every other fault is gathered and thrown
    // together.
    if (!body.is_object())
        throw ApiError(400, "O conteúdo enviado não é um registro (objeto JSON).",
            "corpo da requisição: esperado um objeto JSON, recebido " + std::string(body.type_name()));
    Context context;
    Json record = normalizeFields(definition.fields, body, context, "", true);
    if (!context.errors.empty())
        throw ApiError(400, std::move(context.errors));
    return record;
}

Json RecordValidator::normalizeFields(
    const Fields &fields, const Json &input, Context &context, const std::string &path, bool topLevel) const
{
    Json out = Json::object();
    // Local fields anywhere below, list elements included, resolve from this top-level object.
    if (topLevel)
        context.root = &out;
    for (const TFieldDescriptorPtr &field : fields) {
        if (topLevel && field->IdField)
            continue; // the id comes from the path, never from the body
        normalizeField(*field, input, out, context, path);
    }
    return out;
}

void RecordValidator::normalizeField(
    const TFieldDescriptor &field, const Json &input, Json &out, Context &context, const std::string &path) const
{
    const std::string name = utf8(field.Name);
    const TFieldKind kind = field.Kind;
    // Sub-object remote fields write two members, so they bypass the single out[name] below.
    if (name.empty() || kind == fkNone)
        return;
    if (kind == fkRemote && field.SubObject) {
        normalizeSubObject(field, input, out, context, path);
        return;
    }
    const std::string where = path + name;
    // A missing member is treated like null.
    const Json value = input.is_object() && input.contains(name) ? input[name] : Json(nullptr);
    const bool required = field.Required;

    Json stored;
    switch (kind) {
    case fkGroup: {
        // A null group still yields an object, each sub-field normalized from null, such as false
        // for booleans.
        if (!value.is_null() && !value.is_object()) {
            context.fail("O campo " + quoted(field) + " deve ser um grupo de valores.", where + ": esperado objeto");
            return;
        }
        stored = normalizeFields(field.Fields, value, context, where + ".", false);
        break;
    }
    case fkList:
        stored = normalizeList(field, value, context, where);
        if (required && stored.empty())
            context.fail("O campo " + quoted(field) + " precisa de ao menos um item.", where + ": lista vazia");
        break;
    case fkBoolean: {
        // Null becomes false, so a boolean is never stored as null and never fails as required; an
        // invalid value is reported and stored as false.
        const auto converted = value.is_null() ? std::optional<Json>(false) : toBoolean(value);
        if (!converted)
            context.fail(
                "O campo " + quoted(field) + " deve ser verdadeiro ou falso.", where + ": " + value.dump());
        stored = converted.value_or(Json(false));
        break;
    }
    default: {
        if (isEmptyValue(value)) {
            stored = nullptr;
        } else {
            std::optional<Json> converted;
            std::string problem;
            switch (kind) {
            case fkInteger:
                converted = toInteger(value);
                problem = " deve ser um número inteiro.";
                break;
            case fkDecimal:
                converted = toDecimal(value);
                problem = " deve ser um número.";
                break;
            case fkText:
                // Numbers are kept as their text: 12 is stored as "12"; booleans, arrays and
                // objects are refused.
                if (value.is_string() || value.is_number())
                    converted = Json(textOf(value));
                problem = " deve ser um texto.";
                break;
            case fkDate:
                converted = toDate(value);
                problem = " deve ser uma data válida (aaaa-mm-dd).";
                break;
            case fkEnum:
                converted = toEnum(field, value);
                problem = " tem um valor que não está entre as opções.";
                break;
            case fkRemote:
                // problem stays empty because these two report their own messages, so no second
                // message is added.
                converted = normalizeRemote(field, value, context, where);
                break;
            case fkLocal:
                converted = normalizeLocal(field, value, context, where);
                break;
            default:
                return;
            }
            // An invalid value leaves the member out of the record and skips the required check.
            if (!converted) {
                if (!problem.empty())
                    context.fail("O campo " + quoted(field) + problem, where + ": valor inválido " + value.dump());
                return;
            }
            stored = *converted;
            const long long max = field.MaxLength;
            // Length is measured on the text as received, not as converted: max 5 refuses
            // "1.500,50" (8 characters) even though it stores 1500.5.
            const size_t length = characterCount(textOf(value));
            if ((kind == fkText || kind == fkDecimal) && max > 0
                && length > static_cast<size_t>(max)) {
                context.fail(
                    "O campo " + quoted(field) + " deve ter no máximo " + std::to_string(max) + " caracteres.",
                    where + ": " + std::to_string(length) + " caracteres, máximo " + std::to_string(max));
                return;
            }
        }
        // Only null results reach here as missing; an empty list is checked above and booleans
        // never are.
        if (required && stored.is_null())
            context.fail("O campo " + quoted(field) + " é obrigatório.", where + ": obrigatório e vazio");
    }
    }
    out[name] = std::move(stored);
}

Json RecordValidator::normalizeList(
    const TFieldDescriptor &field, const Json &value, Context &context, const std::string &path) const
{
    Json list = Json::array();
    // A null or blank value gives an empty list without error.
    if (isEmptyValue(value))
        return list;
    if (!value.is_array()) {
        context.fail("O campo " + quoted(field) + " deve ser uma lista.", path + ": esperado array");
        return list;
    }
    // The prefix is restored after the loop, so a nested list extends it and later siblings do not
    // inherit it. Paths count items from 0, messages from 1.
    const std::string savedPrefix = context.messagePrefix;
    for (size_t i = 0; i < value.size(); ++i) {
        const std::string where = path + "[" + std::to_string(i) + "]";
        context.messagePrefix = savedPrefix + utf8(field.Caption) + ", item " + std::to_string(i + 1) + ": ";
        if (!value[i].is_object()) {
            // A non-object item is skipped, so later items move down one place in the stored list.
            context.fail("o item deve ser um registro.", where + ": esperado objeto");
            continue;
        }
        Json element = Json::object();
        for (const TFieldDescriptorPtr &sub : field.Fields)
            normalizeField(*sub, value[i], element, context, where + ".");
        list.push_back(std::move(element));
    }
    context.messagePrefix = savedPrefix;

    // Id sub-fields are the elements' keys: unique in the list, numbered when empty.
    for (const TFieldDescriptorPtr &sub : field.Fields) {
        if (!sub->IdField)
            continue;
        const std::string key = utf8(sub->Name);
        // A separate pass per id sub-field: ids that are missing or invalid are ignored, and
        // duplicates are reported each time they recur.
        std::set<long long> used;
        long long highest = 0;
        for (const Json &element : list) {
            if (!element.contains(key) || !element[key].is_number_integer())
                continue;
            const long long id = element[key].get<long long>();
            if (!used.insert(id).second)
                context.fail(
                    utf8(field.Caption) + ": o código " + std::to_string(id) + " aparece em mais de um item.",
                    path + "." + key + ": repetido " + std::to_string(id));
            highest = std::max(highest, id);
        }
        // Null ids are numbered after the highest id, starting from 0: ids 3, null, 7, null become
        // 3, 8, 7, 9.
        for (Json &element : list)
            if (element.contains(key) && element[key].is_null())
                element[key] = ++highest;
    }
    return list;
}

std::optional<Json> RecordValidator::normalizeRemote(
    const TFieldDescriptor &field, const Json &value, Context &context, const std::string &path) const
{
    // The received value is converted here, so both normalizeField and normalizeSubObject give it
    // the same rules.
    const auto id = toInteger(value);
    if (!id) {
        context.fail(
            "O campo " + quoted(field) + " deve indicar um registro pelo código.", path + ": " + value.dump());
        return std::nullopt;
    }
    const std::string target = utf8(field.ReferencedResource());
    // Existence is checked only when the target resource is in the catalog; an id of any other
    // target is accepted unchecked.
    if (m_catalog.find(target) && !m_store.exists(target, id->get<long long>())) {
        context.fail("O registro informado no campo " + quoted(field) + " não existe.",
            path + ": " + target + "/" + id->dump() + " não encontrado");
        return std::nullopt;
    }
    return id;
}

std::optional<Json> RecordValidator::normalizeLocal(
    const TFieldDescriptor &field, const Json &value, Context &context, const std::string &path) const
{
    const std::string key = trimmed(textOf(value));
    const std::string keyMember = utf8(field.KeyMember);
    // Fails when the path does not resolve, is not an array, or has no element with that key. The
    // element's own key value is stored, so it keeps the element's type.
    const Json *options = context.root ? resolveLocalPath(*context.root, utf8(field.Resource)) : nullptr;
    const Json *chosen = options ? findByKey(*options, keyMember, key) : nullptr;
    if (!chosen) {
        context.fail("O campo " + quoted(field) + " tem um valor que não está entre as opções do registro.",
            path + ": chave " + key + " não encontrada em " + utf8(field.Resource));
        return std::nullopt;
    }
    return (*chosen)[keyMember];
}

// A field with a sub-object arrives as two members: its value member, the id of the main record,
// and its name, the key of an element of that record's nested array.
void RecordValidator::normalizeSubObject(
    const TFieldDescriptor &field, const Json &input, Json &out, Context &context, const std::string &path) const
{
    // The main id is checked like any remote field and then its record is read from the store; the
    // sub value must match an element of that record's nested array. An empty or invalid main id
    // makes any sub value fail as not belonging. Both members are always written, null when empty
    // or invalid.
    const std::string name = utf8(field.Name);
    const std::string rootName = utf8(field.ValueMember());
    const TSubObjectDescriptor &subObject = *field.SubObject;
    const std::string nestedMember = utf8(subObject.Resource);
    const std::string keyMember = utf8(subObject.KeyMember);
    const auto member = [&input](const std::string &key) {
        return input.is_object() && input.contains(key) ? input[key] : Json(nullptr);
    };
    const Json mainValue = member(rootName);
    const Json subValue = member(name);
    Json mainId = nullptr;
    Json subKey = nullptr;
    if (!isEmptyValue(mainValue))
        mainId = normalizeRemote(field, mainValue, context, path + rootName).value_or(Json(nullptr));
    if (!isEmptyValue(subValue)) {
        const auto main
            = mainId.is_null() ? std::nullopt : m_store.find(utf8(field.ReferencedResource()), mainId.get<long long>());
        const std::string wanted = trimmed(textOf(subValue));
        const Json nested = main ? main->value(nestedMember, Json::array()) : Json::array();
        const Json *element = findByKey(nested, keyMember, wanted);
        if (element)
            subKey = (*element)[keyMember];
        else
            context.fail("O valor escolhido em " + quoted(field) + " não pertence ao registro selecionado.",
                path + name + ": " + wanted + " não está em " + nestedMember + " do registro "
                    + mainId.dump());
    }
    // Required needs both members; a value that failed above may be reported twice, once here.
    if (field.Required && (isEmptyValue(mainValue) || isEmptyValue(subValue)))
        context.fail("O campo " + quoted(field) + " é obrigatório.", path + name + ": obrigatório e vazio");
    out[rootName] = std::move(mainId);
    out[name] = std::move(subKey);
}

std::vector<RecordValidator::ReferenceSite> RecordValidator::referencesTo(const std::string &resource) const
{
    std::vector<ReferenceSite> sites;
    // For each resource in the catalog, a recursive walk finds remote fields aimed at resource. A
    // group extends the dotted prefix, and a list starts an element-relative path: a list "itens"
    // inside group "pedido" gives listPath "pedido.itens" and memberPaths inside the element.
    for (const std::string &name : m_catalog.names()) {
        const ResourceDefinition *definition = m_catalog.find(name);
        // Walks the fields; lists nested in lists are not looked into.
        std::function<void(const Fields &, const std::string &, const std::string &)> walk
            = [&](const Fields &fields, const std::string &listPath, const std::string &prefix) {
                  for (const TFieldDescriptorPtr &field : fields) {
                      const std::string member = prefix + utf8(field->Name);
                      switch (field->Kind) {
                      case fkRemote:
                          if (utf8(field->ReferencedResource()) == resource)
                              sites.push_back({name, utf8(field->Caption), listPath, prefix + utf8(field->ValueMember())});
                          break;
                      case fkGroup:
                          walk(field->Fields, listPath, member + ".");
                          break;
                      case fkList:
                          // Lists inside a list are not entered.
                          if (listPath.empty())
                              walk(field->Fields, member, "");
                          break;
                      default:
                          break;
                      }
                  }
              };
        walk(definition->fields, "", "");
    }
    return sites;
}
