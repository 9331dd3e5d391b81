#pragma once

#include <QObject>

class QLineEdit;

// Tells the user why an edit box did not take what was typed, on the spot: a character refused
// (no part of a number, or past the field's size) or a paste cut at the field's size marks the
// box with the reason, and so does leaving a number field whose text is no number of the field.
// The mark (TFieldMark) goes with the next change. A child of the edit box, which it watches.
class TEditBoxMarks final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TEditBoxMarks)

public:
    // Watches edit from now on.
    static void Watch(QLineEdit *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TEditBoxMarks(QLineEdit *edit);
    QLineEdit *Edit() const;
    void MarkRefused();
    void MarkUnreadable();
};
