/*
 * Checks how TNumberText reads typed text into a record string, and how it shows a record string
 * again. read_data gives each row a locale, a whole-number flag, the typed text and the expected
 * record, and read runs these through Read and MayBeNumber. shown runs Shown with the Brazilian
 * Portuguese locale.
 */
#include "fields/TNumberText.h"

#include <QtTest>

// Typed numbers are read in the user's locale as written, never guessed into another number.
class tst_TNumberText final : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void shown_data();
    void shown();
};

void tst_TNumberText::read_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("record"); // null: the text is refused with a reason
    const QLocale ptBR(QLocale::Portuguese, QLocale::Brazil);
    const QLocale c = QLocale::c();
    const QString refused;
    // The record uses a dot for decimals and drops group separators: "1.234,56" becomes "1234.56",
    // whatever the locale.
    QTest::newRow("groups and decimals") << ptBR << false << "1.234,56" << "1234.56";
    QTest::newRow("several groups, negative") << ptBR << false << "-1.234.567,8" << "-1234567.8";
    // These rows read a dot as a group separator only where three digits follow it and the part
    // before it can head a group. "1.234" groups, but "0.125", "1234.5" and a lone "1.5" read the
    // dot as the decimal comma.
    QTest::newRow("a dot that groups") << ptBR << false << "1.234" << "1234";
    QTest::newRow("a lone dot for the comma") << ptBR << false << "1.5" << "1.5";
    QTest::newRow("a dot after zero") << ptBR << false << "0.125" << "0.125";
    QTest::newRow("a dot after four digits") << ptBR << false << "1234.5" << "1234.5";
    // The record keeps the digits as typed, so the trailing zero of "12.50" stays.
    QTest::newRow("a dot before two digits") << ptBR << false << "12.50" << "12.50";
    QTest::newRow("no digits after the comma") << ptBR << false << "12," << "12";
    // Every digit survives, so the value travels as text and never passes through a double.
    QTest::newRow("more digits than a double keeps") << ptBR << false << "12345678901234567,89" << "12345678901234567.89";
    QTest::newRow("a letter") << ptBR << false << "1a2,5" << refused;
    QTest::newRow("a dot after the comma") << ptBR << false << "12,5.3" << refused;
    QTest::newRow("two commas") << ptBR << false << "1,2,3" << refused;
    // A group after a separator must have three digits, so "23" is refused.
    QTest::newRow("a group of two digits") << ptBR << false << "1.23,4" << refused;
    QTest::newRow("two lone dots") << ptBR << false << "1.2.3" << refused;
    QTest::newRow("only a sign") << ptBR << false << "-" << refused;
    QTest::newRow("whole: groups") << ptBR << true << "1.234" << "1234";
    // Leading zeros stay in whole mode, so "007" is not turned into 7.
    QTest::newRow("whole: leading zeros kept") << ptBR << true << "007" << "007";
    QTest::newRow("whole: a decimal comma") << ptBR << true << "2,5" << refused;
    QTest::newRow("whole: a dot that cannot group") << ptBR << true << "2.5" << refused;
    QTest::newRow("whole: beyond 64 bits kept whole") << ptBR << true << "123456789012345678901" << "123456789012345678901";
    // In the C locale the roles swap: a comma groups and a dot is the decimal point, so "1,5"
    // cannot be read.
    QTest::newRow("C: groups and decimals") << c << false << "1,234.5" << "1234.5";
    QTest::newRow("C: a comma that cannot group") << c << false << "1,5" << refused;
    QTest::newRow("empty") << ptBR << false << "" << "";
}

void tst_TNumberText::read()
{
    QFETCH(QLocale, locale);
    QFETCH(bool, whole);
    QFETCH(QString, typed);
    QFETCH(QString, record);
    const TNumberText::TReading reading = TNumberText::Read(typed, locale, whole);
    QCOMPARE(reading.Record, record.isNull() ? QString() : record);
    QCOMPARE(reading.Problem.isEmpty(), !record.isNull());
    if (!record.isNull())
        return;
    // A refusal's reason shows an example number in the locale's own form: "1.234" for whole
    // numbers, or "1.234,56" for pt_BR decimals.
    QVERIFY(reading.Problem.contains(whole ? locale.toString(1234) : locale.toString(1234.56, 'f', 2)));
    // Runs only on refused rows. Of these, only "1a2,5" holds an 'a', and it is the row that must
    // fail MayBeNumber.
    QVERIFY(TNumberText::MayBeNumber(typed, locale) != typed.contains(u'a'));
}

void tst_TNumberText::shown_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("shown");
    QTest::newRow("decimal") << "12.9" << "12,9";
    QTest::newRow("negative") << "-0.25" << "-0,25";
    // This number is above 2^53, where a double would round it, so it must come out digit for
    // digit.
    QTest::newRow("whole, beyond a double") << "9007199254740993" << "9007199254740993";
    // An exponent is written out in full: 1.5e3 shows as 1500.
    QTest::newRow("exponent") << "1.5e3" << "1500";
    QTest::newRow("already in the user's form") << "12,9" << "12,9";
    // Text that is no number in record form comes back unchanged.
    QTest::newRow("no number") << "abc" << "abc";
}

// A record's number shows in the user's form without group separators; anything else as it is.
void tst_TNumberText::shown()
{
    QFETCH(QString, record);
    QFETCH(QString, shown);
    QCOMPARE(TNumberText::Shown(record, QLocale(QLocale::Portuguese, QLocale::Brazil)), shown);
}

QTEST_GUILESS_MAIN(tst_TNumberText)
#include "tst_TNumberText.moc"
