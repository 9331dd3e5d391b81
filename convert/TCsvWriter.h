#pragma once

#include "rest/JsonUtils.h"

#include <QList>
#include <QSaveFile>
#include <QString>

#include <functional>

// Writes records as a CSV file that spreadsheet programs open directly: UTF-8 with a byte-order
// mark, ";" between fields, numbers with the user's decimal separator, text a spreadsheet would
// run as a formula kept as text, a field quoted (quotes doubled) when it holds a separator, a
// quote, a line break or blanks at either end, lines ended by CRLF, the column titles first. Owns
// the file being written: it appears under its name only when Commit() succeeds (a temporary file
// is renamed), and is dropped otherwise.
class TCsvWriter final
{
public:
    struct TColumn
    {
        QString Name;  // the member of each record
        QString Title; // the first line's text
        // What the field holds for the value's text (a name for a key, a date in the user's
        // format); without it the value as TextOf gives it.
        std::function<QString(const QString &text)> Text = {};
    };

    TCsvWriter(const QString &fileName, QList<TColumn> columns);

    // Starts the file with the mark and the titles; false when it cannot be made (see ErrorString).
    bool Open();
    // Appends one line per element of records; members missing or null give empty fields.
    bool AppendRecords(const TJson &records);
    // Puts the file in place; false (and nothing in place) when writing failed.
    bool Commit();
    QString ErrorString() const { return FFile.errorString(); }

    // A value as its field: numbers in the user's format, text as TextCell gives it, anything else
    // as JSON.
    static QString TextOf(const TJson &value);
    // The value as one column writes it.
    static QString CellOf(const TColumn &column, const TJson &value);
    // Text as it is, but with a leading "'" when it begins with "=", "+", "-", "@", a tab or a
    // carriage return, so a spreadsheet shows it instead of running it as a formula.
    static QString TextCell(const QString &text);
    // Quoted when the text needs it.
    static QString Field(const QString &text);

private:
    bool WriteLine(const QStringList &fields);

    QSaveFile FFile;
    QList<TColumn> FColumns;
};
