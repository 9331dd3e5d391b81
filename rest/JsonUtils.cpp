/*
 * Parses the server's JSON into ordered trees through a SAX builder that keeps the first of
 * duplicate members, limits nesting and keeps number literals, and writes trees back as text with
 * the same numbers. Values are read by path in two languages. Walk serves the GetValue readers,
 * which share Found and raise EJsonException when a value is missing or has the wrong form.
 * PathSteps serves FindJsonValue and JsonPathMembers, which answer null or an empty list instead
 * of raising.
 */
#include "rest/JsonUtils.h"

#include "rest/TJsonNumber.h"

#include <QRegularExpression>

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace {

// The members an object being parsed already has, to keep the first of duplicates. A small object
// is scanned; past WideObject members its names go into a hash, so an object of n members parses
// in O(n), not O(n^2).
class TMemberNames
{
public:
    // Below 16 members a linear scan is used; from the 16th member on, every name of the object is
    // in FNames.
    static constexpr std::size_t WideObject = 16;

    explicit TMemberNames(TJson *container) : FContainer(container) {}

    TJson &Container() const { return *FContainer; }

    bool Contains(const std::string &name) const
    {
        const auto &members = FContainer->get_ref<const TJson::object_t &>();
        if (members.size() < WideObject)
            return std::any_of(members.begin(), members.end(), [&](const auto &m) { return m.first == name; });
        return FNames.count(name) > 0;
    }

    // Appends a member known to be new; the object's own emplace would scan for the name again.
    TJson *Append(std::string &&name, TJson &&value)
    {
        auto &members = static_cast<TJson::object_t::Container &>(FContainer->get_ref<TJson::object_t &>());
        // When this append makes the 16th member, the 15 already there are hashed first, so
        // Contains can switch to FNames without missing any; from then on each new name is hashed
        // as it comes.
        if (members.size() + 1 == WideObject) {
            for (const auto &member : members)
                FNames.insert(member.first);
        }
        if (members.size() + 1 >= WideObject)
            FNames.insert(name);
        members.emplace_back(std::move(name), std::move(value));
        // The pointer stays valid while this child is open, because its parent gains no other
        // member until the child is closed and popped from the stack.
        return &members.back().second;
    }

private:
    TJson *FContainer;
    std::unordered_set<std::string> FNames;
};

// Builds the tree like nlohmann's own DOM parser, but keeps the first of duplicate members,
// refuses nesting deeper than MaxJsonDepth and keeps the literal of numbers (TJsonNumber).
class TFirstWinsBuilder final : public nlohmann::json_sax<TJson>
{
public:
    explicit TFirstWinsBuilder(TJson &root) : FRoot(root) {}

    bool null() override { return Add(TJson(nullptr)); }
    bool boolean(bool value) override { return Add(TJson(value)); }
    // The lexer reads an integer with a minus sign as signed and one without as unsigned, so a
    // signed zero can only have been written "-0".
    bool number_integer(number_integer_t value) override
    {
        // So "-0" becomes a number kept with its literal, while every other negative integer stays
        // a plain signed value.
        return Add(value == 0 ? TJsonNumber::FromLiteral(-0.0, "-0") : TJson(value));
    }
    bool number_unsigned(number_unsigned_t value) override { return Add(TJson(value)); }
    bool number_float(number_float_t value, const string_t &literal) override
    {
        return Add(TJsonNumber::FromLiteral(value, literal));
    }
    bool string(string_t &value) override { return Add(TJson(std::move(value))); }
    // Refusing a binary value ends the parse as a failure.
    bool binary(binary_t &) override { return false; }

    bool start_object(std::size_t) override { return Open(TJson::object()); }
    bool start_array(std::size_t) override { return Open(TJson::array()); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(string_t &name) override
    {
        // Inside a skipped duplicate's subtree the stack has no entry for the skipped containers,
        // so their keys are ignored.
        if (FSkipDepth > 0)
            return true;
        // A name already in the open object marks its value for skipping, so {"a":1,"a":2} parses
        // as {"a":1}.
        if (FStack.back().Contains(name)) {
            FSkipNext = true;
            return true;
        }
        FPendingKey = std::move(name);
        return true;
    }

    // Returning false makes sax_parse stop and return false, which ParseJson turns into nothing.
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override { return false; }

private:
    bool Add(TJson &&value)
    {
        if (FSkipDepth > 0)
            return true;
        // A scalar that is a duplicate's value is dropped here, and the flag is cleared so the
        // following value is placed.
        if (FSkipNext) {
            FSkipNext = false;
            return true;
        }
        Place(std::move(value));
        return true;
    }

    bool Open(TJson &&container)
    {
        // The depth is counted even inside skipped subtrees, so a duplicate member cannot hide
        // nesting past the limit: 1000 nested arrays parse, but 1001 do not.
        if (++FDepth > MaxJsonDepth)
            return false;
        // A container that is a duplicate's value, or lies inside one, is only counted; FSkipDepth
        // then tells Close to unwind that count instead of popping the stack.
        if (FSkipDepth > 0 || FSkipNext) {
            FSkipNext = false;
            ++FSkipDepth;
            return true;
        }
        FStack.emplace_back(Place(std::move(container)));
        return true;
    }

    bool Close()
    {
        --FDepth;
        if (FSkipDepth > 0)
            --FSkipDepth;
        else
            FStack.pop_back();
        return true;
    }

    // The first value placed becomes the root; later ones go into the innermost open container,
    // under the key that key() stored when that container is an object.
    TJson *Place(TJson &&value)
    {
        if (FStack.empty()) {
            FRoot = std::move(value);
            return &FRoot;
        }
        TMemberNames &open = FStack.back();
        TJson &parent = open.Container();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        return open.Append(std::move(FPendingKey), std::move(value));
    }

    TJson &FRoot;
    std::vector<TMemberNames> FStack;
    std::string FPendingKey;
    int FDepth = 0;
    int FSkipDepth = 0;
    bool FSkipNext = false;
};

QString NotFound(const QString &path)
{
    return QStringLiteral("Value '%1' not found").arg(path);
}

QString NotSupported(const TJson &value, const QString &form)
{
    return QStringLiteral("Conversion from %1 to %2 is not supported").arg(JsonTypeName(value), form);
}

// A null value passes through as null, so Walk can chain steps without checking between them.
const TJson *Member(const TJson *value, const std::string &name)
{
    if (!value || !value->is_object())
        return nullptr;
    const auto it = value->find(name);
    return it == value->end() ? nullptr : &*it;
}

const TJson *Element(const TJson *value, qsizetype index)
{
    if (!value || !value->is_array() || index < 0 || std::size_t(index) >= value->size())
        return nullptr;
    return &(*value)[std::size_t(index)];
}

// Walks a dotted path with [index] and ["name"] parts; null when any step fails.
const TJson *Walk(const TJson &root, const QString &path)
{
    // A dot only separates parts and is skipped, so a leading dot changes nothing and the empty
    // path returns root. For items[2]["x.y"] the steps are member items, element 2, then member
    // x.y.
    const TJson *current = &root;
    qsizetype i = 0;
    const qsizetype n = path.size();
    while (i < n && current) {
        const QChar c = path.at(i);
        if (c == QLatin1Char('.')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = path.indexOf(QLatin1Char(']'), i);
            if (close < 0)
                return nullptr;
            const QString inner = path.mid(i + 1, close - i - 1);
            // A bracket quoted with matching " or ' names a member, which reaches names holding
            // dots; anything else must parse as an integer index, or the walk ends with null.
            if (inner.size() >= 2 && (inner.front() == QLatin1Char('"') || inner.front() == QLatin1Char('\''))
                && inner.back() == inner.front()) {
                current = Member(current, inner.mid(1, inner.size() - 2).toStdString());
            } else {
                bool ok = false;
                const qsizetype index = inner.toLongLong(&ok);
                current = ok ? Element(current, index) : nullptr;
            }
            i = close + 1;
        } else {
            qsizetype end = i;
            while (end < n && path.at(end) != QLatin1Char('.') && path.at(end) != QLatin1Char('['))
                ++end;
            current = Member(current, path.mid(i, end - i).toStdString());
            i = end;
        }
    }
    return current;
}

// Writes a value as nlohmann's dump does, compact (indent < 0) or one member or element a line,
// but numbers as they were read.
void WriteJson(const TJson &value, int indent, int level, std::string &out)
{
    if (TJsonNumber::KeepsLiteral(value)) {
        out += TJsonNumber::Text(value);
        return;
    }
    // Scalars and empty containers print the same whatever the indent, so dump handles them; its
    // replace handler writes invalid UTF-8 in strings as U+FFFD instead of throwing.
    if (!value.is_structured() || value.empty()) {
        out += value.dump(-1, ' ', false, TJson::error_handler_t::replace);
        return;
    }
    // With indent 2, {"a":1} at level 0 becomes "{", a newline, two blanks, "a": 1, a newline and
    // "}"; with indent -1 it stays {"a":1}.
    const auto newLine = [&](int depth) {
        if (indent >= 0) {
            out += '\n';
            out.append(std::size_t(depth) * std::size_t(indent), ' ');
        }
    };
    const bool object = value.is_object();
    out += object ? '{' : '[';
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (it != value.begin())
            out += ',';
        newLine(level + 1);
        if (object) {
            // Keys go through a string value's dump so their quotes and escapes match nlohmann's.
            out += TJson(it.key()).dump(-1, ' ', false, TJson::error_handler_t::replace);
            out += indent >= 0 ? ": " : ":";
        }
        WriteJson(*it, indent, level + 1, out);
    }
    newLine(level);
    out += object ? '}' : ']';
}

// The shared lookup of the GetValue readers: a path that Walk cannot follow raises the not-found
// error.
const TJson &Found(const TJson &value, const QString &path)
{
    const TJson *found = Walk(value, path);
    if (!found)
        throw EJsonException(NotFound(path));
    return *found;
}

} // namespace

std::optional<TJson> ParseJson(std::string_view text)
{
    // The parser takes a NUL byte for the end of input; raw NUL is never valid JSON text.
    if (text.find('\0') != std::string_view::npos)
        return std::nullopt;
    TJson root;
    TFirstWinsBuilder builder(root);
    try {
        // The final true makes any text after the value an error, so "1 2" gives nothing.
        if (!TJson::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json, true))
            return std::nullopt;
    } catch (...) {
        // Any exception raised while parsing also yields nothing.
        return std::nullopt;
    }
    return root;
}

std::optional<TJson> ParseJson(const QString &text)
{
    // The QString reaches the byte parser as UTF-8.
    const QByteArray bytes = text.toUtf8();
    return ParseJson(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

bool Contains(const TJson &object, std::string_view name)
{
    // A value that is not an object contains nothing; the name is copied into a std::string for
    // the lookup.
    return object.is_object() && object.find(std::string(name)) != object.end();
}

bool Contains(const TJson &object, const QString &name)
{
    return Contains(object, std::string_view(name.toStdString()));
}

QString JsonTypeName(const TJson &value)
{
    // Numbers in any form, including those kept with their literal, are named TJSONNumber; a
    // boolean is named by its value.
    if (TJsonNumber::IsNumber(value))
        return QStringLiteral("TJSONNumber");
    switch (value.type()) {
    case TJson::value_t::object: return QStringLiteral("TJSONObject");
    case TJson::value_t::array: return QStringLiteral("TJSONArray");
    case TJson::value_t::string: return QStringLiteral("TJSONString");
    case TJson::value_t::boolean: return value.get<bool>() ? QStringLiteral("TJSONTrue") : QStringLiteral("TJSONFalse");
    case TJson::value_t::null: return QStringLiteral("TJSONNull");
    default: return QStringLiteral("TJSONNumber");
    }
}

QString JsonValueText(const TJson &value)
{
    if (TJsonNumber::IsNumber(value))
        return QString::fromStdString(TJsonNumber::Text(value));
    switch (value.type()) {
    case TJson::value_t::string: return QString::fromStdString(value.get_ref<const std::string &>());
    case TJson::value_t::boolean: return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case TJson::value_t::null: return QString();
    default:
        throw EJsonException(NotSupported(value, QStringLiteral("string")));
    }
}

QString GetValueText(const TJson &value, const QString &path)
{
    return JsonValueText(Found(value, path));
}

int GetValueInt(const TJson &value, const QString &path)
{
    // A boolean reads as 1 or 0. A string or number is read through its text in base 10, so "12"
    // gives 12, while "1.5", "abc" or a figure beyond int's range raises.
    const TJson &found = Found(value, path);
    if (found.is_boolean())
        return found.get<bool>() ? 1 : 0;
    if (!found.is_string() && !TJsonNumber::IsNumber(found))
        throw EJsonException(NotSupported(found, QStringLiteral("Integer")));
    const QString text = JsonValueText(found);
    bool ok = false;
    const int result = text.toInt(&ok, 10);
    if (!ok)
        throw EJsonException(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return result;
}

bool GetValueBool(const TJson &value, const QString &path)
{
    const TJson &found = Found(value, path);
    if (found.is_boolean())
        return found.get<bool>();
    if (!found.is_string() && !TJsonNumber::IsNumber(found))
        throw EJsonException(NotSupported(found, QStringLiteral("Boolean")));
    // A string or number is true or false by name in any letter case ("TRUE"), otherwise by its
    // numeric value: "0" is false, "2.5" is true and "abc" raises.
    const QString text = JsonValueText(found);
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok)
        throw EJsonException(QStringLiteral("'%1' is not a valid boolean value").arg(text));
    return number != 0;
}

const TJson &GetValueJson(const TJson &value, const QString &path)
{
    return Found(value, path);
}

const TJson &GetValueArray(const TJson &value, const QString &path)
{
    const TJson &found = Found(value, path);
    // Only an array passes; an object or scalar at the path raises the cast error.
    if (!found.is_array())
        throw EJsonException(QStringLiteral("Invalid class typecast"));
    return found;
}

const TJson &GetValueObject(const TJson &value, const QString &path)
{
    const TJson &found = Found(value, path);
    if (!found.is_object())
        throw EJsonException(QStringLiteral("Invalid class typecast"));
    return found;
}

namespace {

// One token of a FindJsonValue path: a member or "root" followed by an index (Index), a member or
// "root" followed by a dot (Descend), or a member read as the result (Read).
struct TPathStep
{
    enum TKind { Index, Descend, Read } Kind;
    std::string Name;
    bool IsRoot; // "root" in any letter case, special with an index or a dot only
    qsizetype Position; // the index; -1 when it does not fit
};

std::vector<TPathStep> PathSteps(const QString &path)
{
    // Splits a path into tokens of a name, which may carry a bracketed index, followed by any
    // dots; "root[0].nome" splits into "root[0]." and "nome".
    static const QRegularExpression tokenPattern(QStringLiteral("[A-z0-9]+[.\\[\\n]*"));
    static const QRegularExpression indexPattern(QStringLiteral("(?<=\\[)[\\d]+(?=\\])"));
    const auto isRoot = [](const QString &name) { return name.toLower() == QLatin1String("root"); };
    std::vector<TPathStep> steps;
    auto tokens = tokenPattern.globalMatch(path);
    while (tokens.hasNext()) {
        const QString token = tokens.next().captured(0);
        const QRegularExpressionMatch index = indexPattern.match(token);
        if (index.hasMatch()) {
            // The name is what precedes the '[' of the index, so "root[0]." gives an Index step on
            // root at 0, with its dot taken into the same token.
            const QString name = token.left(index.capturedStart(0) - 1);
            bool ok = false;
            const qsizetype i = index.captured(0).toLongLong(&ok);
            steps.push_back({TPathStep::Index, name.toStdString(), isRoot(name), ok ? i : -1});
        } else if (token.endsWith(QLatin1Char('.'))) {
            const QString name = token.chopped(1);
            steps.push_back({TPathStep::Descend, name.toStdString(), isRoot(name), -1});
        } else {
            steps.push_back({TPathStep::Read, token.toStdString(), false, -1});
        }
    }
    return steps;
}

} // namespace

const TJson *FindJsonValue(const TJson &value, const QString &path)
{
    // current is where the walk stands; result keeps the last member read, so it stays null when
    // the path ends on an index or a dot.
    const TJson *current = &value;
    const TJson *result = nullptr;
    for (const TPathStep &step : PathSteps(path)) {
        switch (step.Kind) {
        case TPathStep::Index:
            // With root the index applies to the value at hand; otherwise it applies to the named
            // member of that value.
            current = Element(step.IsRoot ? current : Member(current, step.Name), step.Position);
            break;
        case TPathStep::Descend:
            // A root step leaves current where it is, so "root.itens" reads itens of value itself.
            if (!step.IsRoot)
                current = Member(current, step.Name);
            break;
        case TPathStep::Read:
            // A Read does not move current; a failed read returns the member read earlier, or
            // null.
            if (const TJson *member = Member(current, step.Name))
                result = member;
            else
                return result;
            break;
        }
        if (!current)
            return result;
    }
    return result;
}

QStringList JsonPathMembers(const QString &path)
{
    QStringList members;
    for (const TPathStep &step : PathSteps(path)) {
        // "dados.cidades" gives [dados] and "root.itens" gives [itens], but "root[0].nome" gives
        // none, as its first step indexes the top value itself.
        if (step.IsRoot && step.Kind == TPathStep::Descend)
            continue; // still at the top
        if (!step.IsRoot) {
            const QString name = QString::fromStdString(step.Name);
            if (!members.contains(name))
                members << name;
        }
        if (step.Kind != TPathStep::Read)
            break; // the walk has left the top: later names are members of a member
    }
    return members;
}

QString JsonToText(const TJson &value, int indent)
{
    std::string text;
    // The text is built as UTF-8 bytes and decoded only once, at the end.
    WriteJson(value, indent, 0, text);
    return QString::fromStdString(text);
}
