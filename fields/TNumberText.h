#pragma once

#include <QLocale>
#include <QString>

// How a number field's text is read and written: the user's locale as written (group separators
// where they belong, one decimal separator), and the record's own form ("-1234.5", no groups).
// Under a locale whose group separator is a dot, a lone dot that cannot be a group separator
// ("1.5", "0.125", "12.50") stands for the decimal separator. Holds no state.
class TNumberText final
{
public:
    TNumberText() = delete;

    // The reading of a typed text: the record's form, or why the text is no number of the field.
    struct TReading
    {
        QString Record; // empty for an empty text
        QString Problem; // empty when the text is read
    };

    // Reads typed text; a whole-number field takes no decimal part.
    static TReading Read(const QString &typed, const QLocale &locale, bool whole);
    // True when every character could be part of a number in the locale (digits, its separators,
    // a dot, a leading minus): text that is worth keeping while it is typed.
    static bool MayBeNumber(const QString &typed, const QLocale &locale);
    // A record's number in the locale, without group separators ("12.9" shows "12,9" under pt_BR);
    // a text that is no plain number is shown as it is.
    static QString Shown(const QString &record, const QLocale &locale);
    // Why a character was refused, with an example of what the field takes.
    static QString Refused(const QLocale &locale, bool whole);
};
