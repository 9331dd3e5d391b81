// On a real X display: keys typed into an open pop-up (a combo list, a date edit's calendar, a
// completer, a menu) do what the pop-up does with them, and never what a window shortcut on the same
// key would do.
#include "widgets/TLXDateEdit.h"
#include "widgets/TPopupKeyGuard.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QMenu>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

Q_DECLARE_METATYPE(QList<Qt::Key>)

class display_TPopupKeyGuard final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void popupTakesItsKeys_data();
    void popupTakesItsKeys();

private:
    void OpenPopup(const QString &kind);
    QString Chosen(const QString &kind) const;

    std::unique_ptr<QWidget> FWindow;
    QComboBox *FCombo = nullptr;
    TLXDateEdit *FDate = nullptr;
    QLineEdit *FCity = nullptr;
    QMenu *FMenu = nullptr;
    QString FMenuChoice;
    int FWindowShortcuts = 0; // window shortcuts that acted
};

void display_TPopupKeyGuard::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    TPopupKeyGuard::Install();
}

void display_TPopupKeyGuard::init()
{
    FWindow = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(FWindow.get());
    FCombo = new QComboBox(FWindow.get());
    FCombo->addItems({QStringLiteral("Pequeno"), QStringLiteral("Médio"), QStringLiteral("Grande")});
    FDate = new TLXDateEdit(FWindow.get());
    FDate->setDate(QDate(2024, 3, 10));
    FCity = new QLineEdit(FWindow.get());
    FCity->setCompleter(
        new QCompleter({QStringLiteral("Goiânia"), QStringLiteral("Goiás"), QStringLiteral("Guarulhos")}, FCity));
    FMenu = new QMenu(FWindow.get());
    for (const QString &caption : {QStringLiteral("Abrir"), QStringLiteral("Fechar")})
        connect(FMenu->addAction(caption), &QAction::triggered, this, [this, caption] { FMenuChoice = caption; });
    FMenuChoice.clear();
    layout->addWidget(FCombo);
    layout->addWidget(FDate);
    layout->addWidget(FCity);

    // Window shortcuts on the keys a pop-up uses, as a screen's tool bar has them.
    FWindowShortcuts = 0;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space, Qt::Key_Down}) {
        auto *action = new QAction(FWindow.get());
        action->setShortcut(QKeySequence(key));
        connect(action, &QAction::triggered, this, [this] { ++FWindowShortcuts; });
        FWindow->addAction(action);
    }

    FWindow->resize(320, 120);
    FWindow->show();
    FWindow->activateWindow(); // no window manager: the test activates the window itself
    QVERIFY(QTest::qWaitForWindowActive(FWindow.get()));
}

void display_TPopupKeyGuard::cleanup()
{
    FWindow.reset();
}

void display_TPopupKeyGuard::OpenPopup(const QString &kind)
{
    if (kind == QLatin1String("combo")) {
        FCombo->setFocus();
        FCombo->showPopup();
    } else if (kind == QLatin1String("calendar")) {
        FDate->setFocus();
        QStyleOptionComboBox option;
        option.initFrom(FDate);
        option.editable = true;
        const QRect arrow
            = FDate->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, FDate);
        QTest::mouseClick(FDate, Qt::LeftButton, {}, arrow.center());
    } else if (kind == QLatin1String("completer")) {
        FCity->setFocus();
        QTest::keyClicks(FCity, QStringLiteral("Go"));
    } else {
        FMenu->popup(FWindow->mapToGlobal(QPoint(10, 10)));
    }
    QTRY_VERIFY(QApplication::activePopupWidget());
    QVERIFY(QTest::qWaitForWindowExposed(QApplication::activePopupWidget()));
}

QString display_TPopupKeyGuard::Chosen(const QString &kind) const
{
    if (kind == QLatin1String("combo"))
        return FCombo->currentText();
    if (kind == QLatin1String("calendar"))
        return FDate->date().toString(Qt::ISODate);
    if (kind == QLatin1String("completer"))
        return FCity->text();
    return FMenuChoice;
}

void display_TPopupKeyGuard::popupTakesItsKeys_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QList<Qt::Key>>("keys");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("open"); // the pop-up still open afterwards
    QTest::newRow("combo: letter, Enter") << "combo" << QList<Qt::Key> {Qt::Key_G, Qt::Key_Enter} << "Grande" << false;
    QTest::newRow("combo: Down, Return") << "combo" << QList<Qt::Key> {Qt::Key_Down, Qt::Key_Return} << "Médio"
                                         << false;
    QTest::newRow("combo: Down, Esc") << "combo" << QList<Qt::Key> {Qt::Key_Down, Qt::Key_Escape} << "Pequeno" << false;
    QTest::newRow("combo: Down") << "combo" << QList<Qt::Key> {Qt::Key_Down} << "Pequeno" << true;
    QTest::newRow("calendar: Right, Enter")
        << "calendar" << QList<Qt::Key> {Qt::Key_Right, Qt::Key_Enter} << "2024-03-11" << false;
    QTest::newRow("calendar: Esc") << "calendar" << QList<Qt::Key> {Qt::Key_Escape} << "2024-03-10" << false;
    QTest::newRow("completer: Down, Return")
        << "completer" << QList<Qt::Key> {Qt::Key_Down, Qt::Key_Return} << "Goiânia" << false;
    QTest::newRow("completer: Esc") << "completer" << QList<Qt::Key> {Qt::Key_Escape} << "Go" << false;
    QTest::newRow("menu: Down, Enter") << "menu" << QList<Qt::Key> {Qt::Key_Down, Qt::Key_Enter} << "Abrir" << false;
    QTest::newRow("menu: Down, Down, Return")
        << "menu" << QList<Qt::Key> {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << "Fechar" << false;
    QTest::newRow("menu: Esc") << "menu" << QList<Qt::Key> {Qt::Key_Escape} << "" << false;
}

void display_TPopupKeyGuard::popupTakesItsKeys()
{
    QFETCH(QString, kind);
    QFETCH(QList<Qt::Key>, keys);
    QFETCH(QString, chosen);
    QFETCH(bool, open);
    OpenPopup(kind);
    for (const Qt::Key key : keys) {
        QWidget *popup = QApplication::activePopupWidget();
        QVERIFY2(popup, "the pop-up closed before its last key");
        // Where the key goes on a display: the pop-up's focus widget.
        QWidget *target = popup->focusWidget() ? popup->focusWidget() : popup;
        QTest::keyClick(target, key, Qt::NoModifier);
        QApplication::processEvents();
    }
    QTRY_COMPARE(QApplication::activePopupWidget() != nullptr, open);
    QCOMPARE(Chosen(kind), chosen);
    QCOMPARE(FWindowShortcuts, 0);
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

QTEST_MAIN(display_TPopupKeyGuard)
#include "display_TPopupKeyGuard.moc"
