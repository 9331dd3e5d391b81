#pragma once

#include <QDate>
#include <QDateEdit>
#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <optional>

class QAbstractItemView;
class QFocusEvent;
class QCalendarWidget;
class QKeyEvent;
class QMouseEvent;
class QShowEvent;

// A date edit that can hold no date: its minimum, shown blank. Typing into the blank edit starts a
// plain entry in the locale's short format (dd/MM/yyyy under pt_BR), taken as soon as it is a whole
// valid date; leaving the edit completes a short entry ("15/03/85", "15/03") or keeps it as typed,
// marked with the reason (TFieldMark); Qt's own section typing applies to a
// date already there. The calendar opens on today while the edit is blank, and what is typed in it
// goes to the edit; Delete makes the edit blank. Owns its calendar (through Qt's pop-up), made when first opened.
class TLXDateEdit final : public QDateEdit
{
    Q_OBJECT

public:
    explicit TLXDateEdit(QWidget *parent = nullptr);
    ~TLXDateEdit() override;
    Q_DISABLE_COPY_MOVE(TLXDateEdit)

    // The date a blank edit holds (its minimum).
    static QDate EmptyDate() { return QDate(1899, 12, 30); }
    bool IsEmpty() const { return date() <= minimumDate(); }
    // Makes the edit blank.
    void clear() override;
    // Arrow keys and the wheel: a blank edit steps to today; an entry in progress waits.
    void stepBy(int steps) override;
    // True while the blank edit holds text being typed that is not yet its date.
    bool HasEntry() const;
    // The date the entry stands for once completed: a year of one or two digits in a sliding
    // century ("85" 1985), a missing year this year's; null when it cannot be read.
    QDate EntryDate() const;
    // Why the entry cannot be read as a date; empty without an entry or when it can.
    QString EntryProblem() const;
    // Takes an entry being typed as leaving the edit does: its date, or the entry kept and marked.
    void TakeTypedEntry();

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool IsEntering(const QString &text) const;
    bool StartsEntry(const QKeyEvent &event) const;
    QValidator::State EntryState(const QString &text, QDate *date = nullptr) const;
    QRegularExpressionMatch CompletedEntry() const;
    std::optional<QDate> NamedDate() const;
    // Runs one of Qt's handlers that would put the blank back over an entry, and puts the entry
    // back; true when there was an entry.
    bool KeepEntryThrough(const std::function<void()> &qtHandler);
    void TakeEntry();
    void InsertSeparatorFor(const QKeyEvent &event);
    void TypeFromCalendar(const QKeyEvent &event);
    void EnsureCalendar();

    QRegularExpression FEntry; // the short format as typed; empty when it has names (MMM, ddd)
    QRegularExpression FShortEntry; // the same with a year of one to four digits
    QString FYearSeparator;         // what stands before a year that ends the format
    QStringList FSeparators;   // what stands between its numbers
    QCalendarWidget *FCalendar = nullptr;
    QAbstractItemView *FCalendarDays = nullptr;
};
