#pragma once

#include "metadata/TFieldDescriptor.h"
#include "rest/JsonUtils.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class TKeyDescriptions;

// What a grid or an export shows for the values of a resource's columns, learnt from field
// descriptors: a date in the user's short format, an option's name for its key ("enum" values), a
// looked-up record's name for its key (a remote resource, asked of the server without blocking);
// any other value, and a key without a name yet, as it is. The keys stay where they are; only what
// is shown changes. Owns the columns' rules and the names asked for (TKeyDescriptions children).
class TColumnTexts final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TColumnTexts)

public:
    using TText = std::function<QString(const QString &text)>;
    // Where descriptors come from: a column's own descriptor says more than the record's field.
    enum TSource { tsRecordFields, tsColumns };

    explicit TColumnTexts(QObject *parent = nullptr);
    ~TColumnTexts() override;

    // Learns the columns of descriptors (TFieldReader::ReadColumns): dates, the options of a fixed
    // list, the records a remote key refers to; other kinds show their values as they are.
    void Learn(const std::vector<TFieldDescriptorPtr> &descriptors, TSource source);
    // What the column shows for a value's text; empty when it shows values as they are.
    TText TextOf(const QString &column);
    // The column shows names in place of keys.
    bool ShowsNames(const QString &column) const;
    // Asks for the names of the keys that these records hold in the columns that show names.
    void AskNames(const TJson &records);
    // Some name asked for has not been answered yet.
    bool Asking() const;

    // An ISO date ("2024-01-31") in the user's short format; any other text as it is.
    static QString DateText(const QString &text);

signals:
    // A name came, or the last one on its way was answered: what TextOf gives may have changed.
    void Arrived();

private:
    struct TColumn;
    void LearnOne(const TFieldDescriptor &descriptor, TSource source);
    QString NameOf(const QString &column, const QString &key);
    TKeyDescriptions *DescriptionsOf(const QString &resource, const QString &displayField);

    QHash<QString, TColumn> FColumns; // by column name
    QHash<QString, TKeyDescriptions *> FDescriptions; // children, by resource and display field
};
