/*
 * Tests for TLXSearchEdit, an edit that holds a key and a description: while focused it shows the
 * key for typing, and otherwise it shows the description, or the key when there is no description.
 * init puts the edit and a plain QLineEdit in an active window with the focus on the other one, so
 * focusEdit and leaveEdit move the focus with Backtab and Tab, which runs the edit's focus
 * handling. Signal spies count keyChanged for keys written or typed and keyTyped for keys the user
 * typed; rightButtonClicked is driven by F8 and by the trailing button. Further tests cover
 * search-only mode, KeyInteger's parsing, Loaded and TFieldMark's marking.
 */
#include "widgets/TFieldMark.h"
#include "widgets/TLXSearchEdit.h"
#include "widgets/TLXSearchEditConfig.h"
#include "tests/support/SaveToGallery.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace {


// The clickable button the line edit makes for the trailing action.
QWidget *searchButton(TLXSearchEdit &edit)
{
    // Finds the button by its clicked(bool) signal and its visibility rather than by class;
    // returns null when there is none.
    for (QWidget *child : edit.findChildren<QWidget *>())
        if (child->metaObject()->indexOfSignal("clicked(bool)") >= 0 && child->isVisible())
            return child;
    return nullptr;
}

} // namespace

class tst_TLXSearchEdit final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsEmpty();
    void focusShowsKeyThenDescription();
    void typedKeyBecomesKeyValue();
    void typedKeyTakenWhileFocused();
    void writingValuesWhileFocused();
    void textShownAfterWrites_data();
    void textShownAfterWrites();
    void f8AndButtonRunTheHandler();
    void searchOnlyDropsTyping();
    void keyInteger_data();
    void keyInteger();
    void loadedEditTakesTextAsDescription();
    void markShowsUntilTakenOff();

private:
    // Owns both the edit and the other line edit; reset in cleanup deletes them together.
    std::unique_ptr<QWidget> window;
    TLXSearchEdit *edit = nullptr;
    QLineEdit *other = nullptr;

    void focusEdit();
    void leaveEdit();
};

void tst_TLXSearchEdit::init()
{
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    edit = new TLXSearchEdit(window.get());
    other = new QLineEdit(window.get());
    layout->addWidget(edit);
    layout->addWidget(other);
    window->resize(260, 70);
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // Starting outside the edit means each test's focusEdit goes through the edit's focus-in.
    other->setFocus();
}

void tst_TLXSearchEdit::cleanup()
{
    window.reset();
}

void tst_TLXSearchEdit::focusEdit()
{
    QTest::mouseClick(other, Qt::LeftButton); // keep the click away from the edit's own caret
    // The edit was created first, so in the default tab order Backtab from the other line edit
    // lands on it.
    QTest::keyClick(other, Qt::Key_Backtab);
    QTRY_VERIFY(edit->hasFocus());
}

void tst_TLXSearchEdit::leaveEdit()
{
    // Tab moves the focus to the other line edit, and the edit loses it as a user's leaving would.
    QTest::keyClick(edit, Qt::Key_Tab);
    QTRY_VERIFY(other->hasFocus());
}

void tst_TLXSearchEdit::startsEmpty()
{
    TLXSearchEdit fresh;
    QVERIFY(fresh.text().isEmpty());
    QVERIFY(fresh.KeyValue().isEmpty());
    QVERIFY(fresh.DisplayValue().isEmpty());
    QVERIFY(!fresh.SearchOnly());
    QVERIFY(fresh.Config()->KeyField().isEmpty());
    QVERIFY(fresh.Config()->DisplayField().isEmpty());
    QVERIFY(fresh.Config()->Resource().isEmpty());
    QVERIFY(fresh.RightButton()->isVisible());
    QVERIFY(!fresh.RightButton()->icon().isNull());
    // The key is what a data binding reads and writes.
    QCOMPARE(QString(fresh.metaObject()->userProperty().name()), QString("KeyValue"));
}

void tst_TLXSearchEdit::focusShowsKeyThenDescription()
{
    // Unfocused, the edit shows the description.
    edit->setKeyValue("15");
    edit->setDisplayValue("Maria Souza");
    QCOMPARE(edit->text(), QString("Maria Souza"));
    QSignalSpy changed(edit, &TLXSearchEdit::keyChanged);
    QSignalSpy typed(edit, &TLXSearchEdit::keyTyped);
    focusEdit();
    QCOMPARE(edit->text(), QString("15"));
    // On focus the key is shown and wholly selected, so typing replaces it.
    QCOMPARE(edit->selectedText(), QString("15"));
    SaveToGallery(*window, "TLXSearchEdit_focused");
    leaveEdit();
    QCOMPARE(edit->text(), QString("Maria Souza"));
    // Focusing in and out without typing emits neither signal.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(typed.count(), 0);
    SaveToGallery(*window, "TLXSearchEdit_description");
}

void tst_TLXSearchEdit::typedKeyBecomesKeyValue()
{
    edit->setKeyValue("15");
    edit->setDisplayValue("Maria Souza");
    QSignalSpy changed(edit, &TLXSearchEdit::keyChanged);
    QSignalSpy typed(edit, &TLXSearchEdit::keyTyped);
    // The owner hears of the typed key once the edit shows the description again.
    connect(edit, &TLXSearchEdit::keyTyped, this, [this] { QCOMPARE(edit->text(), QString("Maria Souza")); });
    focusEdit();
    // The typed text is shown at once, but keyChanged waits until the edit is left.
    QTest::keyClicks(edit, "16");
    QCOMPARE(edit->text(), QString("16"));
    QCOMPARE(changed.count(), 0);
    leaveEdit();
    // Leaving makes the typed text the key, and each signal fires once.
    QCOMPARE(edit->KeyValue(), QString("16"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(typed.count(), 1);
    // The edit itself looks nothing up: refreshing the description is its owner's, on keyTyped.
    QCOMPARE(edit->text(), QString("Maria Souza"));
    QCOMPARE(edit->DisplayValue(), QString("Maria Souza"));
}

// An action started while the key is being typed takes it at once: the key is heard of once, the
// edit goes on showing what was typed, and leaving it afterwards changes nothing more.
void tst_TLXSearchEdit::typedKeyTakenWhileFocused()
{
    edit->setKeyValue("15");
    edit->setDisplayValue("Maria Souza");
    QVERIFY(!edit->TakeTypedKey()); // not focused: it shows the description, not a key
    QSignalSpy changed(edit, &TLXSearchEdit::keyChanged);
    QSignalSpy typed(edit, &TLXSearchEdit::keyTyped);
    focusEdit();
    QVERIFY(!edit->TakeTypedKey()); // nothing new typed
    // The text keeps the leading space as typed, while the key taken is "16".
    QTest::keyClicks(edit, " 16");
    QVERIFY(edit->TakeTypedKey());
    QCOMPARE(edit->KeyValue(), QString("16"));
    QCOMPARE(edit->text(), QString(" 16"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(typed.count(), 1);
    // The key was already taken, so leaving emits nothing more.
    leaveEdit();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(typed.count(), 1);
    QCOMPARE(edit->text(), QString("Maria Souza"));
}

void tst_TLXSearchEdit::writingValuesWhileFocused()
{
    edit->setKeyValue("15");
    focusEdit();
    // A description written while focused does not replace the key being shown.
    edit->setDisplayValue("Joana");
    QCOMPARE(edit->text(), QString("15"));
    QSignalSpy changed(edit, &TLXSearchEdit::keyChanged);
    QSignalSpy typed(edit, &TLXSearchEdit::keyTyped);
    // A key written while focused is shown at once and emits keyChanged, but never keyTyped.
    edit->setKeyValue("20");
    QCOMPARE(edit->text(), QString("20"));
    QCOMPARE(changed.count(), 1);
    leaveEdit();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(typed.count(), 0); // written, not typed
    QCOMPARE(edit->text(), QString("Joana"));
}

void tst_TLXSearchEdit::textShownAfterWrites_data()
{
    QTest::addColumn<QStringList>("writes"); // "k:value" writes the key, "d:value" the description
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("keyChanges");
    // Each key write emits keyChanged, even the same value again or an empty one; the text shows
    // the description when there is one and the key otherwise.
    QTest::newRow("key then description") << QStringList{"k:7", "d:Pedro"} << "Pedro" << 1;
    QTest::newRow("description then key") << QStringList{"d:Pedro", "k:7"} << "7" << 1;
    QTest::newRow("key only") << QStringList{"k:7"} << "7" << 1;
    QTest::newRow("same key twice") << QStringList{"k:7", "k:7"} << "7" << 2;
    QTest::newRow("cleared") << QStringList{"k:7", "d:Pedro", "k:", "d:"} << "" << 2;
    QTest::newRow("description taken away") << QStringList {"k:7", "d:Pedro", "d:"} << "7" << 1;
}

void tst_TLXSearchEdit::textShownAfterWrites()
{
    QFETCH(QStringList, writes);
    QFETCH(QString, shown);
    QFETCH(int, keyChanges);
    QSignalSpy changed(edit, &TLXSearchEdit::keyChanged);
    for (const QString &write : writes) {
        // Drops the "k:" or "d:" prefix; "k:" alone writes an empty key.
        const QString value = write.mid(2);
        if (write.startsWith("k:"))
            edit->setKeyValue(value);
        else
            edit->setDisplayValue(value);
    }
    QCOMPARE(edit->text(), shown);
    QCOMPARE(changed.count(), keyChanges);
}

void tst_TLXSearchEdit::f8AndButtonRunTheHandler()
{
    edit->setText("abc");
    focusEdit();
    QTest::keyClick(edit, Qt::Key_F8); // nothing attached yet: nothing happens
    // Empty because the focused edit shows its key, which is empty; "abc" was never a key.
    QCOMPARE(edit->text(), QString(""));

    // From here F8, Ctrl+Shift+F8 and a click on the button each emit once, three in all; F7 emits
    // nothing.
    QSignalSpy clicks(edit, &TLXSearchEdit::rightButtonClicked);
    QTest::keyClick(edit, Qt::Key_F8);
    QTest::keyClick(edit, Qt::Key_F8, Qt::ShiftModifier | Qt::ControlModifier);
    QWidget *button = searchButton(*edit);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicks.count(), 3);
    QTest::keyClick(edit, Qt::Key_F7);
    QCOMPARE(clicks.count(), 3);
}

void tst_TLXSearchEdit::searchOnlyDropsTyping()
{
    edit->setSearchOnly(true);
    edit->setKeyValue("15");
    focusEdit();
    // In search-only mode, letters, digits, the blank and Backspace are all dropped, leaving the
    // key "15" as shown.
    QTest::keyClicks(edit, "ab12 ");
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QString("15"));
    int clicks = 0;
    connect(edit, &TLXSearchEdit::rightButtonClicked, this, [&] { ++clicks; });
    // The button and F8 still run the handler in search-only mode.
    QTest::mouseClick(searchButton(*edit), Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_F8);
    QCOMPARE(clicks, 2);
    leaveEdit();
    QCOMPARE(edit->KeyValue(), QString("15"));
}

void tst_TLXSearchEdit::keyInteger_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("fails");
    // An empty key gives -1. "2147483648" is one past the largest int and fails like letters; hex
    // notation fails too.
    QTest::newRow("empty") << "" << -1 << false;
    QTest::newRow("42") << "42" << 42 << false;
    QTest::newRow("negative") << "-7" << -7 << false;
    QTest::newRow("letters") << "4a" << 0 << true;
    QTest::newRow("too large") << "2147483648" << 0 << true;
    QTest::newRow("hex") << "0x1A" << 0 << true;
}

void tst_TLXSearchEdit::keyInteger()
{
    QFETCH(QString, key);
    QFETCH(int, expected);
    QFETCH(bool, fails);
    edit->setKeyValue(key);
    if (!fails) {
        QCOMPARE(edit->KeyInteger(), expected);
        return;
    }
    try {
        edit->KeyInteger();
        QFAIL("a key that is not a number must fail");
    } catch (const std::invalid_argument &error) {
        // The message quotes the key exactly as it was written.
        QCOMPARE(QString::fromUtf8(error.what()), QString("'%1' is not a valid integer value").arg(key));
    }
}

void tst_TLXSearchEdit::loadedEditTakesTextAsDescription()
{
    edit->setDisplayValue("Ana");
    edit->setText("Bia");
    QCOMPARE(edit->DisplayValue(), QString("Ana")); // edits made in code never do this
    // Loaded shows the description, replacing the "Bia" set before it; afterwards setText sets the
    // description.
    edit->Loaded();
    QCOMPARE(edit->text(), QString("Ana"));
    edit->setText("Bia");
    QCOMPARE(edit->DisplayValue(), QString("Bia"));
    focusEdit();
    // Typing while focused goes to the key, not to the description.
    QTest::keyClicks(edit, "9");
    QCOMPARE(edit->DisplayValue(), QString("Bia"));
    // The key it shows while it has no description never becomes one.
    leaveEdit();
    // With the description gone, the typed key is shown and is still not taken as the description.
    edit->setDisplayValue(QString());
    QCOMPARE(edit->text(), QString("9"));
    QCOMPARE(edit->DisplayValue(), QString());
}

// A marked search edit shows it (its box included) and says why in its tool tip until the mark
// is taken off, which gives back its looks and its own tool tip.
void tst_TLXSearchEdit::markShowsUntilTakenOff()
{
    edit->setToolTip(QStringLiteral("Código do cliente"));
    // The unmarked look, kept so it can be compared after the mark is taken off.
    const QImage plain = edit->grab().toImage();
    TFieldMark::Mark(edit, QStringLiteral("Nenhum registro tem este código."));
    QVERIFY(TFieldMark::IsMarked(edit));
    QCOMPARE(edit->toolTip(), QStringLiteral("Nenhum registro tem este código."));
    const QImage marked = edit->grab().toImage();
    QVERIFY(marked != plain);
    // A point a quarter of the way across and halfway down lies inside the box and must have the
    // mark colour.
    QCOMPARE(marked.pixelColor(edit->width() / 4, edit->height() / 2), TFieldMark::MarkColor);
    TFieldMark::Clear(edit);
    QVERIFY(!TFieldMark::IsMarked(edit));
    QCOMPARE(edit->toolTip(), QStringLiteral("Código do cliente"));
    // Clearing the mark must give back exactly the unmarked image.
    QCOMPARE(edit->grab().toImage(), plain);
}

QTEST_MAIN(tst_TLXSearchEdit)
#include "tst_TLXSearchEdit.moc"
