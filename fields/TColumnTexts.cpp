/*
 * Keeps one rule per column name for how a value is shown: a date reformatted, an option's name
 * taken from a local table, or a record's name fetched through a TKeyDescriptions shared per
 * resource and display member. Learn fills the rules from descriptors, and AskNames starts the
 * lookups for the keys in a batch of records. TextOf hands out functions that read the current
 * names, so a view redraws after Arrived.
 */
#include "fields/TColumnTexts.h"

#include "fields/TKeyDescriptions.h"

#include <QDate>
#include <QLocale>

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

void TColumnTexts::Learn(const std::vector<TFieldDescriptorPtr> &descriptors, TSource source)
{
    for (const TFieldDescriptorPtr &descriptor : descriptors)
        LearnOne(*descriptor, source);
}

void TColumnTexts::LearnOne(const TFieldDescriptor &descriptor, TSource source)
{
    // The enum order makes tsColumns win. A known column from a higher source is kept, while one
    // from an equal or lower source is replaced.
    if (const auto known = FColumns.constFind(descriptor.Name); known != FColumns.cend() && known->Source > source)
        return;
    TColumn column;
    column.Source = source;
    switch (descriptor.Kind) {
    case fkRemote:
        column.Kind = TColumn::ckRecords;
        column.Records = DescriptionsOf(descriptor.Resource, descriptor.DisplayMember);
        break;
    case fkEnum:
        column.Kind = TColumn::ckOptions;
        for (const TFieldOption &option : descriptor.Options)
            column.Options.insert(option.Key, option.Text);
        break;
    case fkDate:
        column.Kind = TColumn::ckDate;
        break;
    default:
        // Keys of a local resource live in the record being edited: a search has none to name them.
        return;
    }
    FColumns.insert(descriptor.Name, column);
}

TColumnTexts::TText TColumnTexts::TextOf(const QString &column)
{
    const auto found = FColumns.constFind(column);
    if (found == FColumns.cend())
        return {};
    if (found->Kind == TColumn::ckDate)
        return &TColumnTexts::DateText;
    // The function captures this and the column name rather than the rule, so it sees names that
    // arrive later. It must not be called after this object is gone.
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
            // Only integer and string keys are asked for. The result of Of is discarded here,
            // because making the call is what asks for the name.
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
    // Example: "2024-01-31" is shown in the user's short format, while text such as "31/01/2024"
    // is not an ISO date and is returned as given.
    return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : text;
}

TKeyDescriptions *TColumnTexts::DescriptionsOf(const QString &resource, const QString &displayField)
{
    // The resource and the display member are joined with a newline, so each pair gets a single
    // TKeyDescriptions shared by every column that uses it. operator[] inserts a null pointer for
    // a pair not seen before.
    TKeyDescriptions *&descriptions = FDescriptions[resource + QLatin1Char('\n') + displayField];
    if (!descriptions) {
        descriptions = new TKeyDescriptions(resource, displayField, this);
        connect(descriptions, &TKeyDescriptions::Arrived, this, &TColumnTexts::Arrived);
        // Settled goes to the same signal, so listeners also hear when the last pending lookup is
        // answered, even if it brought no name.
        connect(descriptions, &TKeyDescriptions::Settled, this, &TColumnTexts::Arrived);
    }
    return descriptions;
}
