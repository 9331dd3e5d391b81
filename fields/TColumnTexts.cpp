#include "fields/TColumnTexts.h"

#include "fields/FieldsLog.h"
#include "fields/TKeyDescriptions.h"

#include <QDate>
#include <QLocale>

#include <exception>

struct TColumnTexts::TColumn
{
    enum TKind { ckDate, ckOptions, ckRecords };
    TKind Kind = ckDate;
    TSource Source = tsRecordFields;
    QHash<QString, QString> Options; // ckOptions: name by key
    TKeyDescriptions *Records = nullptr; // ckRecords
};

TColumnTexts::TColumnTexts(QObject *parent) : QObject(parent)
{ }

TColumnTexts::~TColumnTexts() = default;

void TColumnTexts::Learn(const TJson &descriptors, TSource source)
{
    if (!descriptors.is_array())
        return;
    for (const TJson &descriptor : descriptors) {
        try {
            LearnOne(descriptor, source);
        } catch (const std::exception &error) {
            qCWarning(lcFields) << "a column's texts cannot be learnt:" << error.what();
        }
    }
}

void TColumnTexts::LearnOne(const TJson &descriptor, TSource source)
{
    const QString name = GetValueText(descriptor, QStringLiteral("nome"));
    if (const auto known = FColumns.constFind(name); known != FColumns.cend() && known->Source > source)
        return;
    const QString tipo = GetValueText(descriptor, QStringLiteral("tipo")).toLower();
    TColumn column;
    column.Source = source;
    if (Contains(descriptor, "resource")) {
        // Keys of a local resource live in the record being edited: a search has none to name them.
        if (Contains(descriptor, "type") && GetValueText(descriptor, QStringLiteral("type")) == QLatin1String("LOCAL"))
            return;
        column.Kind = TColumn::ckRecords;
        column.Records = DescriptionsOf(GetValueText(descriptor, QStringLiteral("resource")),
            GetValueText(descriptor, QStringLiteral("displayField")));
    } else if (tipo == QLatin1String("enum")) {
        column.Kind = TColumn::ckOptions;
        for (const TJson &value : GetValueArray(descriptor, QStringLiteral("values")))
            column.Options.insert(GetValueText(value, "id"), GetValueText(value, "descricao"));
    } else if (tipo == QLatin1String("localdate")) {
        column.Kind = TColumn::ckDate;
    } else {
        return;
    }
    FColumns.insert(name, column);
}

TColumnTexts::TText TColumnTexts::TextOf(const QString &column)
{
    const auto found = FColumns.constFind(column);
    if (found == FColumns.cend())
        return {};
    if (found->Kind == TColumn::ckDate)
        return &TColumnTexts::DateText;
    return [this, column](const QString &key) { return NameOf(column, key); };
}

bool TColumnTexts::ShowsNames(const QString &column) const
{
    const auto found = FColumns.constFind(column);
    return found != FColumns.cend() && found->Kind != TColumn::ckDate;
}

// A key without a name (none known, or not come yet) shows as it is.
QString TColumnTexts::NameOf(const QString &column, const QString &key)
{
    const auto found = FColumns.constFind(column);
    if (key.isEmpty() || found == FColumns.cend())
        return key;
    if (found->Kind == TColumn::ckOptions)
        return found->Options.value(key, key);
    if (found->Kind == TColumn::ckRecords)
        return found->Records->Of(key).value_or(key);
    return key;
}

void TColumnTexts::AskNames(const TJson &records)
{
    if (!records.is_array())
        return;
    for (auto column = FColumns.cbegin(); column != FColumns.cend(); ++column) {
        if (column->Kind != TColumn::ckRecords)
            continue;
        const std::string member = column.key().toStdString();
        for (const TJson &record : records) {
            const auto value = record.is_object() ? record.find(member) : record.end();
            if (value != record.end() && (value->is_number_integer() || value->is_string()))
                column->Records->Of(GetValueText(*value, QString()));
        }
    }
}

bool TColumnTexts::Asking() const
{
    for (const TKeyDescriptions *descriptions : FDescriptions)
        if (descriptions->Asking())
            return true;
    return false;
}

QString TColumnTexts::DateText(const QString &text)
{
    const QDate date = QDate::fromString(text, Qt::ISODate);
    return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : text;
}

TKeyDescriptions *TColumnTexts::DescriptionsOf(const QString &resource, const QString &displayField)
{
    TKeyDescriptions *&descriptions = FDescriptions[resource + QLatin1Char('\n') + displayField];
    if (!descriptions) {
        descriptions = new TKeyDescriptions(resource, displayField, this);
        connect(descriptions, &TKeyDescriptions::Arrived, this, &TColumnTexts::Arrived);
        connect(descriptions, &TKeyDescriptions::Settled, this, &TColumnTexts::Arrived);
    }
    return descriptions;
}
