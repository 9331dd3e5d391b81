#pragma once

#include <QLocale>
#include <QValidator>

// What a number field takes as it is typed, in the user's locale of the moment it was made (see
// TNumberText): a number it reads is Acceptable; text of digits, separators and a leading minus is
// Intermediate, kept as typed and marked when the field is left (TEditBoxMarks); any other
// character is refused. Nothing typed is rewritten.
class TNumberValidator final : public QValidator
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TNumberValidator)

public:
    TNumberValidator(bool whole, QObject *parent);

    State validate(QString &input, int &pos) const override;

    bool IsWhole() const { return FWhole; }
    // The record's form of a text ("" when empty), or why it is no number of the field.
    QString Record(const QString &text) const;
    QString Problem(const QString &text) const;
    // Why a character was refused.
    QString Refused() const;

private:
    bool FWhole;
};
