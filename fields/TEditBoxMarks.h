#pragma once

#include <QObject>

class QLineEdit;

// Tells the user why an edit box did not take what was typed, on the spot: a character refused
// (no part of a number, or past the field's size) or a paste cut at the field's size marks the
// box with the reason, and so does leaving a number field whose text is no number of the field.
// The mark (TFieldMark) goes with the next change. A stored text longer than the field's size is
// shown whole, marked, and the size comes back as the text is shortened. A child of the edit box,
// which it watches; keeps the field's size.
class TEditBoxMarks final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TEditBoxMarks)

public:
    // Watches edit from now on; its maximum length is the field's size.
    static void Watch(QLineEdit *edit);
    // Shows text in edit whole, marked when it is longer than the field's size (a watched edit box
    // would otherwise cut it, and a save would store it cut).
    static void ShowWhole(QLineEdit *edit, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TEditBoxMarks(QLineEdit *edit);
    QLineEdit *Edit() const;
    void MarkRefused();
    void MarkUnreadable();
    // The edit's maximum length: the field's size, or the text's own when that is longer.
    void FitLimit();

    int FSize;
};
