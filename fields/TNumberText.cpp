/*
 * Converts numbers between what the user types or sees in their locale and the record form: an
 * optional '-', plain digits and an optional '.' with the fraction. Read checks typed text against
 * a locale pattern and either builds the record form or returns a refusal that gives a locale
 * example. Shown goes the other way, and Refused repeats Read's refusal text.
 */
#include "fields/TNumberText.h"

#include <QRegularExpression>

namespace {

const QString kNotWhole = QStringLiteral("O campo aceita só números inteiros, por exemplo %1.");
const QString kNotNumber = QStringLiteral("O campo aceita só números, por exemplo %1.");
const QString kRecordPattern = QStringLiteral("^-?\\d+(\\.\\d+)?$");

QString Example(const QLocale &locale, bool whole)
{
    return whole ? locale.toString(1234) : locale.toString(1234.56, 'f', 2);
}

// Sign, a whole part with or without group separators, and an optional decimal part.
QRegularExpression NumberPattern(const QLocale &locale)
{
    const QString group = QRegularExpression::escape(locale.groupSeparator());
    const QString decimal = QRegularExpression::escape(locale.decimalPoint());
    const QString minus = QRegularExpression::escape(locale.negativeSign());
    // The whole part is either properly grouped, with a lead of 1–3 digits not starting with 0 and
    // then groups of three, or plain digits. The fraction may be empty, so "12," matches with a
    // decimal but no fraction digits.
    return QRegularExpression(
        QStringLiteral("^(?<minus>%1)?(?<whole>[1-9]\\d{0,2}(%2\\d{3})+|\\d+)(?<decimal>%3(?<fraction>\\d*))?$")
            .arg(minus, group, decimal));
}

// A lone dot is a group separator only where one belongs: after one to three digits that do not
// start with zero, before exactly three digits.
bool DotMayGroup(const QString &typed)
{
    static const QRegularExpression grouped(QStringLiteral("^-?[1-9]\\d{0,2}\\.\\d{3}$"));
    return grouped.match(typed).hasMatch();
}

// The text with a lone dot standing for the decimal separator, where the locale groups with dots.
QString WithDotForDecimal(const QString &typed, const QLocale &locale)
{
    const QString dot = QStringLiteral(".");
    // With '.' as the group separator and ',' as the decimal point, "12.5" becomes "12,5" and
    // reads as 12.5. "1.234" stays grouped and reads as 1234. "1.2.3" has two dots, stays as it is
    // and fails the pattern.
    if (locale.groupSeparator() != dot || locale.decimalPoint() == dot || typed.count(dot) != 1
        || typed.contains(locale.decimalPoint()) || DotMayGroup(typed))
        return typed;
    return QString(typed).replace(dot, locale.decimalPoint());
}

} // namespace

TNumberText::TReading TNumberText::Read(const QString &typed, const QLocale &locale, bool whole)
{
    if (typed.isEmpty())
        return {};
    const QRegularExpressionMatch match = NumberPattern(locale).match(WithDotForDecimal(typed, locale));
    const QString problem = (whole ? kNotWhole : kNotNumber).arg(Example(locale, whole));
    // A whole field refuses any decimal point, even "12," with no fraction digits.
    if (!match.hasMatch() || (whole && match.hasCaptured(u"decimal")))
        return {QString(), problem};
    // Trace with ',' as the decimal point: "-1.234,50" becomes "-" plus "1234" plus ".50", which
    // gives "-1234.50". The fraction is kept as typed, trailing zeros included.
    QString record = match.hasCaptured(u"minus") ? QStringLiteral("-") : QString();
    record += match.captured(u"whole").remove(locale.groupSeparator());
    if (!match.captured(u"fraction").isEmpty())
        record += QLatin1Char('.') + match.captured(u"fraction");
    return {record, QString()};
}

// Only the characters are checked, not their order, so "1..2" and the empty text pass; Read judges
// the full text.
bool TNumberText::MayBeNumber(const QString &typed, const QLocale &locale)
{
    const QString minus = locale.negativeSign();
    const QString rest = typed.startsWith(minus) ? typed.mid(minus.size()) : typed;
    const QString allowed = locale.groupSeparator() + locale.decimalPoint() + QLatin1Char('.');
    for (const QChar c : rest)
        if (!(c >= u'0' && c <= u'9') && !allowed.contains(c))
            return false;
    return true;
}

QString TNumberText::Shown(const QString &record, const QLocale &locale)
{
    static const QRegularExpression plain(kRecordPattern);
    QString shown = record;
    // A record such as "1e3" is parsed in the C locale and written back as "1000". Text that does
    // not parse is returned unchanged.
    if (!plain.match(record).hasMatch()) { // a number written with an exponent is shown in full
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        bool isNumber = false;
        const double value = c.toDouble(record, &isNumber);
        if (!isNumber)
            return record;
        shown = QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
    }
    // No group separators are added, so "1234.5" shows as "1234,5" where ',' is the decimal point.
    shown.replace(QLatin1Char('.'), locale.decimalPoint());
    if (shown.startsWith(QLatin1Char('-')))
        shown.replace(0, 1, locale.negativeSign());
    return shown;
}

QString TNumberText::Refused(const QLocale &locale, bool whole)
{
    return (whole ? kNotWhole : kNotNumber).arg(Example(locale, whole));
}
