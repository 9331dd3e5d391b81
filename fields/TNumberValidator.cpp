/*
 * Puts TNumberText behind Qt's validator interface: every call reads the text afresh with this
 * validator's locale and the field's whole flag, so validate, Record and Problem always judge a
 * text alike.
 */
#include "fields/TNumberValidator.h"

#include "fields/TNumberText.h"

TNumberValidator::TNumberValidator(bool whole, QObject *parent) : QValidator(parent), FWhole(whole)
{
    // Pins the default locale of construction time; a later change of the application's default
    // locale does not reach this validator.
    setLocale(QLocale());
}

QValidator::State TNumberValidator::validate(QString &input, int &) const
{
    if (Problem(input).isEmpty())
        return Acceptable;
    return TNumberText::MayBeNumber(input, locale()) ? Intermediate : Invalid;
}

QString TNumberValidator::Record(const QString &text) const
{
    return TNumberText::Read(text, locale(), FWhole).Record;
}

QString TNumberValidator::Problem(const QString &text) const
{
    return TNumberText::Read(text, locale(), FWhole).Problem;
}

QString TNumberValidator::Refused() const
{
    return TNumberText::Refused(locale(), FWhole);
}
