/*
 * Builds a CSV export inside a QSaveFile. Open writes the byte-order mark and the title line, each
 * AppendRecords call adds one line per array element, and Commit moves the finished file into
 * place. Titles and values go through the same steps: CellOf or TextOf turn a value into text,
 * TextCell keeps formulas from running, and Field adds quoting.
 */
#include "convert/TCsvWriter.h"

#include "convert/TFormatSettings.h"

#include <string>
#include <vector>

namespace {

const QChar kSeparator = QLatin1Char(';');

// A spreadsheet reads a cell starting with one of these as a formula, which then runs on the
// machine of whoever opens the file.
bool StartsLikeAFormula(const QString &text)
{
    static const QString starters = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && starters.contains(text.front());
}

} // namespace

TCsvWriter::TCsvWriter(const QString &fileName, QList<TColumn> columns) : FFile(fileName), FColumns(std::move(columns))
{
}

bool TCsvWriter::Open()
{
    if (!FFile.open(QIODevice::WriteOnly))
        return false;
    QStringList titles;
    for (const TColumn &column : std::as_const(FColumns))
        titles << Field(TextCell(column.Title));
    // These three bytes are the UTF-8 byte-order mark. A short write of either the mark or the
    // titles makes Open fail.
    return FFile.write("\xEF\xBB\xBF") == 3 && WriteLine(titles);
}

bool TCsvWriter::AppendRecords(const TJson &records)
{
    // Anything other than an array adds no lines and still counts as success.
    if (!records.is_array())
        return true;
    std::vector<std::string> names; // the members, converted once for all the records
    for (const TColumn &column : std::as_const(FColumns))
        names.push_back(column.Name.toStdString());
    QString lines; // written at once
    for (const TJson &record : records) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (i > 0)
                lines += kSeparator;
            // A record that is not an object has no members, so every field on its line comes out
            // empty.
            const auto member = record.is_object() ? record.find(names[i]) : record.end();
            // names follows FColumns one to one, so index i picks the same column in both.
            lines += Field(member == record.end() ? QString() : CellOf(FColumns[qsizetype(i)], *member));
        }
        lines += QStringLiteral("\r\n");
    }
    const QByteArray bytes = lines.toUtf8();
    return FFile.write(bytes) == bytes.size();
}

bool TCsvWriter::Commit()
{
    return FFile.commit();
}

QString TCsvWriter::TextOf(const TJson &value)
{
    switch (value.type()) {
    case TJson::value_t::null: return {};
    case TJson::value_t::string: return TextCell(QString::fromStdString(value.get_ref<const std::string &>()));
    case TJson::value_t::number_integer: return QString::number(value.get<qint64>());
    case TJson::value_t::number_unsigned: return QString::number(value.get<quint64>());
    case TJson::value_t::number_float: return TFormatSettings::FloatToText(value.get<double>());
    default: return QString::fromStdString(value.dump());
    }
}

QString TCsvWriter::CellOf(const TColumn &column, const TJson &value)
{
    // A null value stays an empty field even in a column with its own Text, so that function only
    // ever sees non-null values. A non-string value reaches it as its JSON text; for example, 42
    // gives "42".
    if (!column.Text || value.is_null())
        return TextOf(value);
    const QString text = value.is_string() ? QString::fromStdString(value.get_ref<const std::string &>())
                                           : QString::fromStdString(value.dump());
    return TextCell(column.Text(text));
}

QString TCsvWriter::TextCell(const QString &text)
{
    // The leading quote makes the cell plain text; spreadsheets show the rest as it is.
    return StartsLikeAFormula(text) ? QLatin1Char('\'') + text : text;
}

QString TCsvWriter::Field(const QString &text)
{
    // Example: He said "hi" becomes "He said ""hi""" with the quotes doubled. A value with a
    // leading blank, such as " x", is also wrapped in quotes so the blank survives.
    const bool quoted = text.contains(kSeparator) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n'))
                     || text.contains(QLatin1Char('\r'))
                     || (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quoted)
        return text;
    QString escaped = text;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

bool TCsvWriter::WriteLine(const QStringList &fields)
{
    const QByteArray line = (fields.join(kSeparator) + QStringLiteral("\r\n")).toUtf8();
    return FFile.write(line) == line.size();
}
