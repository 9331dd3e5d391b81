#include "metadata/TFieldReader.h"

#include <cstdint>

namespace {

using TJsonValue = nlohmann::ordered_json;

// ---- values as the client's JSON readers take them

// The client's parser keeps a number whose literal the JSON library would write back differently
// as a binary value of this subtype: the number's double, then its literal.
constexpr std::uint8_t kNumberLiteralSubtype = 0x4E;

bool KeepsLiteral(const TJsonValue &value)
{
    if (!value.is_binary())
        return false;
    const TJsonValue::binary_t &bytes = value.get_binary();
    return bytes.has_subtype() && bytes.subtype() == kNumberLiteralSubtype && bytes.size() > sizeof(double);
}

bool IsNumber(const TJsonValue &value)
{
    return value.is_number() || KeepsLiteral(value);
}

QString NumberText(const TJsonValue &value)
{
    if (!KeepsLiteral(value))
        return QString::fromStdString(value.dump());
    const TJsonValue::binary_t &bytes = value.get_binary();
    return QString::fromStdString(std::string(bytes.begin() + sizeof(double), bytes.end()));
}

// A string, a number, true, false or null as text; objects and arrays have none.
std::optional<QString> TextOf(const TJsonValue &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string &>());
    if (IsNumber(value))
        return NumberText(value);
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.is_null())
        return QString();
    return std::nullopt;
}

// true and false count 1 and 0; a number or a string must be a whole number in decimal.
std::optional<int> IntegerOf(const TJsonValue &value)
{
    if (value.is_boolean())
        return value.get<bool>() ? 1 : 0;
    if (!value.is_string() && !IsNumber(value))
        return std::nullopt;
    bool ok = false;
    const int result = TextOf(value)->toInt(&ok, 10);
    return ok ? std::optional<int>(result) : std::nullopt;
}

// true and false as they are; a number or a string as "true" or "false" in any letter case, or a
// number, any but 0 being true.
std::optional<bool> BooleanOf(const TJsonValue &value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (!value.is_string() && !IsNumber(value))
        return std::nullopt;
    const QString text = *TextOf(value);
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok ? std::optional<bool>(number != 0) : std::nullopt;
}

// How a problem's sentence names a value of the wrong type.
QString ValueWords(const TJsonValue &value)
{
    if (value.is_object())
        return QStringLiteral("um objeto");
    if (value.is_array())
        return QStringLiteral("uma lista");
    if (value.is_string())
        return QStringLiteral("o texto \"%1\"").arg(*TextOf(value));
    if (IsNumber(value))
        return QStringLiteral("o número %1").arg(NumberText(value));
    if (value.is_null())
        return QStringLiteral("null");
    return QStringLiteral("o valor %1").arg(TextOf(value).value_or(QString()));
}

// ---- one descriptor

// What the sentences call the descriptors of one kind of answer.
struct TNouns
{
    QLatin1StringView Named; // followed by the descriptor's "nome"
    QLatin1StringView Unnamed; // before its "nome" is known
    QLatin1StringView Answer; // what the answer is a list of
};

const TNouns kFieldNouns{QLatin1StringView("O campo"), QLatin1StringView("Um campo"), QLatin1StringView("campos")};
const TNouns kFilterNouns{QLatin1StringView("O filtro"), QLatin1StringView("Um filtro"), QLatin1StringView("filtros")};
const TNouns kColumnNouns{QLatin1StringView("A coluna"), QLatin1StringView("Uma coluna"), QLatin1StringView("colunas")};

// Reads the members of one descriptor. Every read that fails adds a problem, with the member's
// JSON path and a sentence, and returns false. A member is named by where it stands inside the
// descriptor: `at` is the object holding it ("" for the descriptor itself, "subObject",
// "params[0].origem").
class TDescriptorReading final
{
public:
    TDescriptorReading(const TNouns &nouns, QString path, std::vector<TMetadataProblem> &problems)
        : FNouns(nouns), FPath(std::move(path)), FProblems(problems)
    { }

    const QString &Path() const { return FPath; }
    void SetName(const QString &name) { FName = name; }

    bool NotAnObject()
    {
        FProblems.push_back({FPath, QStringLiteral("%1 não é descrito por um objeto.").arg(FNouns.Unnamed)});
        return false;
    }

    const TJsonValue *Find(const TJsonValue &object, const QString &at, const char *key)
    {
        if (object.is_object())
            if (const auto found = object.find(key); found != object.end())
                return &*found;
        const QString member = Member(at, key);
        FProblems.push_back({Absolute(member), QStringLiteral("%1 não diz \"%2\".").arg(Subject(), member)});
        return nullptr;
    }

    bool Text(const TJsonValue &object, const QString &at, const char *key, QString &out)
    {
        return Convert(object, at, key, TextOf, out, "não é um texto");
    }

    bool Integer(const TJsonValue &object, const QString &at, const char *key, int &out)
    {
        return Convert(object, at, key, IntegerOf, out, "não é um número inteiro");
    }

    bool Array(const TJsonValue &object, const QString &at, const char *key, const TJsonValue *&out)
    {
        const auto self = [](const TJsonValue &value) {
            return value.is_array() ? std::optional<const TJsonValue *>(&value) : std::nullopt;
        };
        return Convert(object, at, key, self, out, "não é uma lista");
    }

    // A member that may be absent: absent, out stays as it is.
    bool OptionalText(const TJsonValue &object, const QString &at, const char *key, QString &out)
    {
        return !object.contains(key) || Text(object, at, key, out);
    }

    bool OptionalBoolean(const TJsonValue &object, const QString &at, const char *key, bool &out)
    {
        return !object.contains(key) || Convert(object, at, key, BooleanOf, out, "não é nem verdadeiro nem falso");
    }

private:
    template <class TConversion, class TOut>
    bool Convert(const TJsonValue &object, const QString &at, const char *key, TConversion conversion, TOut &out,
                 const char *mistyped)
    {
        const TJsonValue *value = Find(object, at, key);
        if (!value)
            return false;
        if (const auto converted = conversion(*value)) {
            out = *converted;
            return true;
        }
        const QString member = Member(at, key);
        FProblems.push_back({Absolute(member), QStringLiteral("%1 dá em \"%2\" %3, que %4.")
                                                   .arg(Subject(), member, ValueWords(*value), QString::fromUtf8(mistyped))});
        return false;
    }

    static QString Member(const QString &at, const char *key)
    {
        return at.isEmpty() ? QString::fromUtf8(key) : at + QLatin1Char('.') + QString::fromUtf8(key);
    }

    QString Absolute(const QString &member) const { return FPath + QLatin1Char('.') + member; }

    QString Subject() const
    {
        return FName.isEmpty() ? QString(FNouns.Unnamed) : QStringLiteral("%1 \"%2\"").arg(FNouns.Named, FName);
    }

    const TNouns &FNouns;
    QString FPath;
    QString FName;
    std::vector<TMetadataProblem> &FProblems;
};

QString Indexed(const QString &path, std::size_t index)
{
    return path + QStringLiteral("[%1]").arg(index);
}

// "nome" and "label", which every descriptor has.
bool ReadNameAndCaption(const TJsonValue &item, TFieldDescriptor &descriptor, TDescriptorReading &reading)
{
    if (!item.is_object())
        return reading.NotAnObject();
    if (!reading.Text(item, {}, "nome", descriptor.Name))
        return false;
    reading.SetName(descriptor.Name);
    return reading.Text(item, {}, "label", descriptor.Caption);
}

bool ReadNameCaptionTipo(const TJsonValue &item, TFieldDescriptor &descriptor, TDescriptorReading &reading)
{
    return ReadNameAndCaption(item, descriptor, reading) && reading.Text(item, {}, "tipo", descriptor.Tipo);
}

// "values" of an "enum": the options' keys and texts.
bool ReadOptions(const TJsonValue &item, TFieldDescriptor &descriptor, TDescriptorReading &reading)
{
    const TJsonValue *values = nullptr;
    if (!reading.Array(item, {}, "values", values))
        return false;
    for (std::size_t i = 0; i < values->size(); ++i) {
        const TJsonValue &element = (*values)[i];
        const QString at = Indexed(QStringLiteral("values"), i);
        TFieldOption option;
        if (!reading.Text(element, at, "id", option.Key) || !reading.Text(element, at, "descricao", option.Text))
            return false;
        option.KeyJson = element.at("id");
        descriptor.Options.push_back(std::move(option));
    }
    return true;
}

// "params" of a remote combo box.
bool ReadParams(const TJsonValue &item, TFieldDescriptor &descriptor, TDescriptorReading &reading)
{
    descriptor.HasParams = item.contains("params");
    const TJsonValue *params = nullptr;
    if (!descriptor.HasParams)
        return true;
    if (!reading.Array(item, {}, "params", params))
        return false;
    for (std::size_t i = 0; i < params->size(); ++i) {
        const TJsonValue &element = (*params)[i];
        const QString at = Indexed(QStringLiteral("params"), i);
        TFieldParam param;
        if (!reading.Text(element, at, "nome", param.Name) || !reading.Text(element, at, "tipo", param.Tipo))
            return false;
        param.HasSource = element.contains("origem");
        if (param.HasSource) {
            const TJsonValue &origem = element.at("origem");
            const QString origemAt = at + QStringLiteral(".origem");
            if (!reading.Text(origem, origemAt, "source", param.SourcePath)
                || !reading.Text(origem, origemAt, "field", param.SourceMember))
                return false;
        }
        descriptor.Params.push_back(std::move(param));
    }
    return true;
}

bool ReadSubObject(const TJsonValue &item, TFieldDescriptor &descriptor, TDescriptorReading &reading)
{
    if (!item.contains("subObject"))
        return true;
    const TJsonValue &subObject = item.at("subObject");
    const QString at = QStringLiteral("subObject");
    TSubObjectDescriptor sub;
    if (!reading.Text(subObject, at, "id", sub.KeyMember) || !reading.Text(subObject, at, "displayField", sub.DisplayMember)
        || !reading.Text(subObject, at, "resource", sub.Resource))
        return false;
    descriptor.SubObject = std::move(sub);
    return true;
}

// A resource field: "type" settles remote or local; both have a resource, a key and a display
// member; a remote one also its count and what its combo box requests.
bool ReadReference(const TJsonValue &item, TFieldDescriptor &descriptor, TDescriptorReading &reading)
{
    QString type;
    if (!reading.Text(item, {}, "type", type))
        return false;
    descriptor.Kind = TFieldDescriptor::KindOf(descriptor.Tipo, true, type, item.contains("fields"));
    if (!reading.Text(item, {}, "resource", descriptor.Resource) || !reading.Text(item, {}, "id", descriptor.KeyMember)
        || !reading.Text(item, {}, "displayField", descriptor.DisplayMember))
        return false;
    if (descriptor.Kind != fkRemote)
        return true;
    int count = 0;
    if (!reading.Integer(item, {}, "count", count))
        return false;
    descriptor.Count = count;
    return reading.OptionalText(item, {}, "method", descriptor.Method) && ReadParams(item, descriptor, reading)
        && ReadSubObject(item, descriptor, reading);
}

// "tamanho"."max" of an edit box; 0 or less is no limit.
bool ReadMaxLength(const TJsonValue &item, TFieldDescriptor &descriptor, TDescriptorReading &reading)
{
    if (!item.contains("tamanho"))
        return true;
    int max = 0;
    if (!reading.Integer(item.at("tamanho"), QStringLiteral("tamanho"), "max", max))
        return false;
    descriptor.MaxLength = max > 0 ? max : 0;
    return true;
}

// ---- the answers

enum class TReadStatus {
    Read,
    Failed, // the descriptor itself could not be read
    StoppedInside // one of its sub-fields could not be read; it stays with those before
};

TReadStatus ReadFieldArray(const TJsonValue &array, const QString &path, std::vector<TFieldDescriptorPtr> &out,
                           std::vector<TMetadataProblem> &problems);

TReadStatus ReadField(const TJsonValue &item, TFieldDescriptor &descriptor, TDescriptorReading &reading,
                      std::vector<TMetadataProblem> &problems)
{
    const bool hasResource = item.contains("resource");
    const bool hasFields = item.contains("fields");
    descriptor.Kind = TFieldDescriptor::KindOf(descriptor.Tipo, hasResource, QString(), hasFields);
    descriptor.IdField = item.contains("idField");
    bool read = reading.OptionalBoolean(item, {}, "requerido", descriptor.Required);
    switch (descriptor.Kind) {
    case fkRemote:
    case fkLocal: read = read && ReadReference(item, descriptor, reading); break;
    case fkInteger:
    case fkDecimal:
    case fkText: read = read && ReadMaxLength(item, descriptor, reading); break;
    case fkEnum: read = read && ReadOptions(item, descriptor, reading); break;
    case fkGroup:
    case fkList: {
        const TJsonValue *fields = nullptr;
        if (!read || !reading.Array(item, {}, "fields", fields))
            return TReadStatus::Failed;
        return ReadFieldArray(*fields, descriptor.JsonPath + QStringLiteral(".fields"), descriptor.Fields, problems);
    }
    default: break;
    }
    return read ? TReadStatus::Read : TReadStatus::Failed;
}

TReadStatus ReadFieldArray(const TJsonValue &array, const QString &path, std::vector<TFieldDescriptorPtr> &out,
                           std::vector<TMetadataProblem> &problems)
{
    for (std::size_t i = 0; i < array.size(); ++i) {
        auto descriptor = std::make_shared<TFieldDescriptor>();
        descriptor->JsonPath = Indexed(path, i);
        TDescriptorReading reading(kFieldNouns, descriptor->JsonPath, problems);
        if (!ReadNameAndCaption(array[i], *descriptor, reading))
            return TReadStatus::StoppedInside;
        const TReadStatus status = reading.Text(array[i], {}, "tipo", descriptor->Tipo)
            ? ReadField(array[i], *descriptor, reading, problems)
            : TReadStatus::Failed;
        if (status == TReadStatus::Failed) {
            // Its row and caption were made before the problem showed: it stays, without a control.
            auto bare = std::make_shared<TFieldDescriptor>();
            bare->JsonPath = descriptor->JsonPath;
            bare->Name = descriptor->Name;
            bare->Caption = descriptor->Caption;
            bare->Tipo = descriptor->Tipo;
            out.push_back(bare);
            return TReadStatus::StoppedInside;
        }
        out.push_back(descriptor);
        if (status == TReadStatus::StoppedInside)
            return status;
    }
    return TReadStatus::Read;
}

bool IsAnswerArray(const TJsonValue &answer, const TNouns &nouns, TFieldReader::TResult &result)
{
    if (answer.is_array())
        return true;
    result.Problems.push_back({QString(), QStringLiteral("A resposta não é uma lista de %1.").arg(nouns.Answer)});
    result.Stopped = true;
    return false;
}

// A filter's input: a lookup with "resource"; otherwise text for "tipo" exactly "String", numbers
// for any other.
bool ReadFilter(const TJsonValue &item, TFieldDescriptor &filter, TDescriptorReading &reading)
{
    if (!ReadNameCaptionTipo(item, filter, reading) || !reading.OptionalText(item, {}, "campo", filter.FilterMember))
        return false;
    if (!item.contains("resource")) {
        filter.Kind = filter.Tipo == QLatin1String("String") ? fkText : fkInteger;
        return true;
    }
    filter.Kind = fkRemote;
    return reading.Text(item, {}, "resource", filter.Resource) && reading.Text(item, {}, "id", filter.KeyMember)
        && reading.Text(item, {}, "displayField", filter.DisplayMember);
}

// What a column shows for its values: names of records ("resource" but not "type" "LOCAL"), names
// of options ("enum"), dates ("localdate"). A column whose names cannot be read shows its values as
// they are (fkNone).
void ReadColumnTexts(const TJsonValue &item, TFieldDescriptor &column, TDescriptorReading &reading)
{
    bool read = true;
    if (item.contains("resource")) {
        QString type;
        read = reading.OptionalText(item, {}, "type", type);
        column.Kind = type == QLatin1String("LOCAL") ? fkLocal : fkRemote;
        if (read && column.Kind == fkRemote)
            read = reading.Text(item, {}, "resource", column.Resource)
                && reading.Text(item, {}, "displayField", column.DisplayMember);
    } else {
        column.Kind = TFieldDescriptor::KindOf(column.Tipo, false, QString(), false);
        if (column.Kind == fkEnum)
            read = ReadOptions(item, column, reading);
    }
    if (!read) {
        column.Kind = fkNone;
        column.Options.clear();
    }
}

} // namespace

TFieldReader::TResult TFieldReader::ReadFields(const nlohmann::ordered_json &answer)
{
    TResult result;
    if (IsAnswerArray(answer, kFieldNouns, result))
        result.Stopped = ReadFieldArray(answer, QString(), result.Fields, result.Problems) != TReadStatus::Read;
    return result;
}

TFieldReader::TResult TFieldReader::ReadFilters(const nlohmann::ordered_json &answer)
{
    TResult result;
    if (!IsAnswerArray(answer, kFilterNouns, result))
        return result;
    for (std::size_t i = 0; i < answer.size(); ++i) {
        auto filter = std::make_shared<TFieldDescriptor>();
        filter->JsonPath = Indexed(QString(), i);
        TDescriptorReading reading(kFilterNouns, filter->JsonPath, result.Problems);
        if (!ReadFilter(answer[i], *filter, reading)) {
            result.Stopped = true;
            break;
        }
        result.Fields.push_back(filter);
    }
    return result;
}

TFieldReader::TResult TFieldReader::ReadColumns(const nlohmann::ordered_json &answer)
{
    TResult result;
    if (!IsAnswerArray(answer, kColumnNouns, result))
        return result;
    for (std::size_t i = 0; i < answer.size(); ++i) {
        auto column = std::make_shared<TFieldDescriptor>();
        column->JsonPath = Indexed(QString(), i);
        TDescriptorReading reading(kColumnNouns, column->JsonPath, result.Problems);
        if (!ReadNameCaptionTipo(answer[i], *column, reading)) {
            result.Stopped = true;
            break;
        }
        ReadColumnTexts(answer[i], *column, reading);
        result.Fields.push_back(column);
    }
    return result;
}
