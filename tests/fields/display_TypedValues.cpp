// On a real X display: what a user types into number, date and text fields and leaves with Tab is
// what the record holds, or stays on screen as typed, marked with the reason, and is found
// unreadable before a save; nothing typed is rewritten or dropped without a mark.
#include "fields/TFieldEngine.h"
#include "tests/support/SaveToGallery.h"
#include "widgets/TFieldMark.h"
#include "widgets/TLXColumnPanel.h"
#include "widgets/TLXDateEdit.h"
#include "tests/support/ReadDescriptors.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <memory>

namespace {

// The fields of a screen as the server describes them, under pt_BR.
const char *const kDescriptors = R"([
  {"nome":"preco","label":"Preço","tipo":"double","tamanho":{"max":12}},
  {"nome":"quantidade","label":"Quantidade","tipo":"long"},
  {"nome":"nascimento","label":"Nascimento","tipo":"localdate"},
  {"nome":"logradouro","label":"Logradouro","tipo":"string","tamanho":{"max":10}},
  {"nome":"observacao","label":"Observação","tipo":"string"}
])";

QString Member(const TJson &record, const QString &name)
{
    return QString::fromStdString(record.at(name.toStdString()).dump());
}

} // namespace

class display_TypedValues final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void typedAndLeftWithTab_data();
    void typedAndLeftWithTab();
    void refusedKeysMarkTheField_data();
    void refusedKeysMarkTheField();
    void markedDateKeepsItsTextUntilChanged();
    void enterTakesADateAsLeavingDoes_data();
    void enterTakesADateAsLeavingDoes();

private:
    QWidget *Field(const QString &name) const { return FWindow->findChild<QWidget *>(name); }
    void TypeAndTab(QWidget *field, const QString &typed);

    std::unique_ptr<TLXColumnPanel> FWindow;
    TFieldMap FFields;
};

void display_TypedValues::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void display_TypedValues::init()
{
    FWindow = std::make_unique<TLXColumnPanel>();
    FFields.clear();
    for (const TJson &descriptor : TJson::parse(kDescriptors))
        FFields << TFieldEngine::FillFields(FWindow.get(), ReadDescriptor(descriptor));
    FWindow->Loaded();
    FWindow->resize(420, 200);
    FWindow->show();
    FWindow->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
    QTRY_VERIFY(FFields.last()->parentWidget()->y() > 100); // the rows are placed
}

void display_TypedValues::cleanup()
{
    FWindow.reset();
}

void display_TypedValues::TypeAndTab(QWidget *field, const QString &typed)
{
    field->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(!field->hasFocus());
}

void display_TypedValues::typedAndLeftWithTab_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");  // after leaving the field
    QTest::addColumn<QString>("saved");  // the record's member, as JSON
    QTest::addColumn<bool>("unreadable"); // marked, and a save is refused
    const QString year = QString::number(QDate::currentDate().year());
    QTest::newRow("price with groups") << "preco" << "1.234,56" << "1.234,56" << R"("1234.56")" << false;
    QTest::newRow("price, a dot for the comma") << "preco" << "1.5" << "1.5" << R"("1.5")" << false;
    QTest::newRow("price, a letter and a second separator") << "preco" << "1a2,5.3" << "12,5.3" << R"("12,5.3")" << true;
    QTest::newRow("quantity with a decimal") << "quantidade" << "2,5" << "2,5" << R"("2,5")" << true;
    QTest::newRow("quantity with a group") << "quantidade" << "1.234" << "1.234" << R"("1234")" << false;
    QTest::newRow("date, two-digit year") << "nascimento" << "15/03/85" << "15/03/1985" << R"("1985-03-15")" << false;
    QTest::newRow("date without a year") << "nascimento" << "15/03" << "15/03/" + year << "\"" + year + "-03-15\"" << false;
    QTest::newRow("date, one digit of the year") << "nascimento" << "15/03/1" << "15/03/1" << R"("15/03/1")" << true;
    QTest::newRow("date that does not exist") << "nascimento" << "31/02/2024" << "31/02/2024" << R"("31/02/2024")" << true;
    QTest::newRow("whole date") << "nascimento" << "05/03/2024" << "05/03/2024" << R"("2024-03-05")" << false;
}

void display_TypedValues::typedAndLeftWithTab()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, saved);
    QFETCH(bool, unreadable);
    QWidget *control = Field(field);
    QVERIFY(control);
    TypeAndTab(control, typed);
    const QString text = qobject_cast<QLineEdit *>(control) ? qobject_cast<QLineEdit *>(control)->text()
                                                            : qobject_cast<TLXDateEdit *>(control)->text();
    QCOMPARE(text, shown);
    QCOMPARE(Member(TFieldEngine::GetRecord(FFields), field), saved);
    QCOMPARE(TFieldMark::IsMarked(control), unreadable);
    const TFieldEngine::TUnreadable found = TFieldEngine::FindUnreadable(FFields);
    QCOMPARE(found.Control, unreadable ? control : nullptr);
    QCOMPARE(control->toolTip(), found.Problem);
    if (unreadable)
        SaveToGallery(*FWindow, QStringLiteral("fields_marked_") + field);
}

void display_TypedValues::refusedKeysMarkTheField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pasted"); // the text comes from the clipboard with the paste key
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("reason"); // part of the mark's tool tip
    QTest::newRow("a letter in a price") << "preco" << "12a" << false << "12" << "1.234,56";
    QTest::newRow("a letter in a quantity") << "quantidade" << "3x" << false << "3" << "inteiros";
    QTest::newRow("past the street's size") << "logradouro" << "Rua das Flores" << false << "Rua das Fl"
                                            << "no máximo 10 caracteres";
    QTest::newRow("a street pasted past the size") << "logradouro" << "Rua das Flores" << true << "Rua das Fl"
                                                   << "no máximo 10 caracteres";
    QTest::newRow("a pasted price with a letter") << "preco" << "12a" << true << "" << "1.234,56";
}

// A key or a paste the field refuses, or a paste cut at the field's size, leaves a mark saying why;
// the next change takes it away.
void display_TypedValues::refusedKeysMarkTheField()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    QFETCH(QString, shown);
    QFETCH(QString, reason);
    auto *edit = qobject_cast<QLineEdit *>(Field(field));
    QVERIFY(edit);
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    if (pasted) {
        QApplication::clipboard()->setText(typed);
        QTest::keySequence(edit, QKeySequence::Paste);
    } else {
        QTest::keyClicks(edit, typed);
    }
    QCOMPARE(edit->text(), shown);
    QTRY_VERIFY(TFieldMark::IsMarked(edit));
    QVERIFY2(edit->toolTip().contains(reason), qPrintable(edit->toolTip()));
    QTest::keyClick(edit, edit->text().isEmpty() ? Qt::Key_1 : Qt::Key_Backspace);
    QVERIFY(!TFieldMark::IsMarked(edit));
}

// A date that cannot be read stays as typed when its screen is shown again and when the user comes
// back to it, and the mark goes with the first key that changes it.
void display_TypedValues::markedDateKeepsItsTextUntilChanged()
{
    auto *date = qobject_cast<TLXDateEdit *>(Field(QStringLiteral("nascimento")));
    TypeAndTab(date, QStringLiteral("15/03/1"));
    QVERIFY(TFieldMark::IsMarked(date));
    QWidget *row = date->parentWidget(); // hidden and shown again, as a screen behind another tab is
    row->hide();
    row->show();
    QTRY_VERIFY(date->isVisible());
    QCOMPARE(date->text(), QStringLiteral("15/03/1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(date->hasFocus());
    QCOMPARE(date->text(), QStringLiteral("15/03/1"));
    QVERIFY(TFieldMark::IsMarked(date));
    date->findChild<QLineEdit *>()->end(false);
    QTest::keyClicks(date, QStringLiteral("985"));
    QVERIFY(!TFieldMark::IsMarked(date));
    QCOMPARE(date->date(), QDate(1985, 3, 15));
}

void display_TypedValues::enterTakesADateAsLeavingDoes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QDate>("date"); // null: kept as typed, marked
    QTest::newRow("two-digit year") << "15/03/85" << "15/03/1985" << QDate(1985, 3, 15);
    QTest::newRow("one digit of the year") << "15/03/1" << "15/03/1" << QDate();
}

// Enter in a date being typed completes it or marks it, and never puts the blank back.
void display_TypedValues::enterTakesADateAsLeavingDoes()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QDate, date);
    auto *edit = qobject_cast<TLXDateEdit *>(Field(QStringLiteral("nascimento")));
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(edit->text(), shown);
    QCOMPARE(TFieldMark::IsMarked(edit), date.isNull());
    QCOMPARE(edit->date(), date.isNull() ? TLXDateEdit::EmptyDate() : date);
}

QTEST_MAIN(display_TypedValues)
#include "display_TypedValues.moc"
