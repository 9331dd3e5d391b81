/*
 * Tests for TLXLinkList. Each test gets a fresh 220x200 list from init and adds links through
 * addLink, which connects every label's clicked signal so that each click appends
 * "caption|resource" to clicked. The tests then drive filtering, clicks, hover, item height,
 * fonts, scrolling and the keyboard, and read the results back with the helpers in the anonymous
 * namespace. shownPattern gives a 0/1 string per item, verifyPlacement checks the stacking and
 * on-screen state of the labels, and settle shows the list and lets pending events run. cleanup
 * destroys the list, so no test sees another's links.
 */
#include "widgets/TLXLinkList.h"
#include "widgets/TLXLinkListCollection.h"
#include "widgets/TLXLinkListItem.h"
#include "widgets/TLXLinkListLabel.h"
#include "tests/support/SaveToGallery.h"

#include <QDir>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Shared by the filter and key tests; their order fixes the positions in the patterns, e.g.
// "CONTÁBIL" passes the second and third captions, giving "0110".
const QStringList Captions = {"Cidade", "Conta Contábil", "Conta Contábil Natureza", "Regiões"};


// Sends enter or leave straight to the widget instead of moving a real pointer, so hover restyling
// can be checked anywhere; the enter event carries the local point (2,2) and its matching global
// point.
void hover(QWidget &widget, bool inside)
{
    if (inside) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), widget.mapToGlobal(QPointF(2, 2)));
        QCoreApplication::sendEvent(&widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&widget, &leave);
    }
}

// "1" for every shown link, "0" for every hidden one, in item order.
QString shownPattern(const TLXLinkList &list)
{
    // Hidden items add a '0', so the pattern always has one character per item.
    QString pattern;
    for (const auto &item : *list.Items())
        pattern += item->IsShown() ? '1' : '0';
    return pattern;
}

// Every link that passes the filter sits below the previous one, full width, with no gap or overlap;
// exactly those that meet the viewport are on screen.
void verifyPlacement(const TLXLinkList &list)
{
    const QWidget *viewport = list.viewport();
    // The viewport's area in the content widget's coordinates: with a scroll value of 120 and a
    // 180-high viewport, it spans y 120 to 299.
    const QRect inView(QPoint(0, list.verticalScrollBar()->value()), viewport->size());
    // Where the next shown label must start; hidden labels do not move it, so a filter leaves no
    // gaps.
    int top = 0;
    for (const auto &item : *list.Items()) {
        const TLXLinkListLabel *label = item->Label();
        if (!item->IsShown()) {
            QVERIFY2(!label->isVisible(), qPrintable(item->Text()));
            continue;
        }
        // Each shown label must be exactly as high as its size hint and as wide as the viewport.
        QCOMPARE(label->geometry(), QRect(0, top, viewport->width(), label->sizeHint().height()));
        // A label is visible exactly when it meets the scrolled view, so off-screen labels are
        // hidden, not merely clipped.
        QCOMPARE(label->isVisible(), inView.intersects(label->geometry()));
        top += label->height();
    }
    // The content widget is as high as the shown links together, so the scroll range covers them
    // and nothing more.
    QCOMPARE(list.widget()->height(), top);
}

// Shows the widget, waits for its window to be exposed, then handles pending events so that
// geometry and visibility are settled before the checks read them.
void settle(QWidget &widget)
{
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.window()));
    QCoreApplication::processEvents();
}

} // namespace

class tst_TLXLinkList final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void filter_data();
    void filter();
    void filterKeepsUntilNextCallAndSparesNewLinks();
    void clickHandsTheLinkToItsHandler();
    void linkWithoutHandlerIsInert();
    void clickSkipsADestroyedReceiver();
    void hoverUnderlines();
    void heightFromItemHeightUntilCaptionChanges();
    void listFontRestylesExistingLinksOnly();
    void scrollsWhenLinksDoNotFit();
    void narrowAndWidenKeepLinksInOrder_data();
    void narrowAndWidenKeepLinksInOrder();
    void scrollingShowsTheLinksInView();
    void keysMoveAndOpenTheCurrentLink_data();
    void keysMoveAndOpenTheCurrentLink();
    void currentLinkFollowsTheFilterAndScrollsIntoView();

private:
    // Shows the list in an active window and gives it the focus, as Tab would.
    void focusList();
    TLXLinkListItem *addLink(const QString &caption, const QString &resource = {});

    // Recreated in init and destroyed in cleanup for each test.
    std::unique_ptr<TLXLinkList> list;
    // One "caption|resource" entry per click heard through addLink's connection, in click order.
    QStringList clicked;
};

void tst_TLXLinkList::init()
{
    // The 200-pixel height decides how many links fit before the list needs to scroll.
    list = std::make_unique<TLXLinkList>();
    list->resize(220, 200);
    list->setColor(QColor(0x28, 0x2E, 0x3E));
    // Needed because the member lives across test functions.
    clicked.clear();
}

void tst_TLXLinkList::cleanup()
{
    list.reset();
}

TLXLinkListItem *tst_TLXLinkList::addLink(const QString &caption, const QString &resource)
{
    // Add makes the item together with its label; the caption and resource are set afterwards.
    TLXLinkListItem *item = list->Items()->Add();
    item->setText(caption);
    item->setResource(resource);
    TLXLinkListLabel *label = item->Label();
    // The lambda reads the label's text and resource when the click happens, so later changes to
    // them show up in clicked.
    connect(label, &TLXLinkListLabel::clicked, this, [this, label] { clicked << label->text() + '|' + label->Resource(); });
    return item;
}

void tst_TLXLinkList::filter_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");

    QTest::newRow("capitals with accent") << "CONTÁBIL" << "0110";
    QTest::newRow("empty shows all") << "" << "1111";
    QTest::newRow("accent missing does not match") << "regioes" << "0000";
    QTest::newRow("accent kept, any case") << "rEGIÕES" << "0001";
    QTest::newRow("leading blank must be in the caption") << " contábil" << "0110";
    QTest::newRow("leading blank at caption start") << " cidade" << "0000";
    QTest::newRow("no match") << "xyz" << "0000";
}

void tst_TLXLinkList::filter()
{
    QFETCH(QString, value);
    QFETCH(QString, shown);
    for (const QString &caption : Captions)
        addLink(caption);
    // An earlier filter that hides everything means the checked call must bring links back, not
    // just start from all shown.
    list->Filter("something else first");

    list->Filter(value);
    QCOMPARE(shownPattern(*list), shown);
    // VisibleCount must equal the number of '1's in the pattern.
    QCOMPARE(list->VisibleCount(), static_cast<int>(shown.count('1')));
}

void tst_TLXLinkList::filterKeepsUntilNextCallAndSparesNewLinks()
{
    // With no links, filtering still leaves the count at 0.
    QCOMPARE(list->VisibleCount(), 0);
    list->Filter("x");
    QCOMPARE(list->VisibleCount(), 0);

    settle(*list);
    addLink("Cidade");
    // "conta" hides Cidade; Estado is added after this call, yet it is shown, so a filter applies
    // only to the links present when it is called.
    list->Filter("conta");
    QCOMPARE(list->VisibleCount(), 0);
    addLink("Estado");
    QCOMPARE(shownPattern(*list), QString("01"));
    // The new link is placed on screen, not only flagged as shown.
    QVERIFY(list->Items()->Items(1)->Label()->isVisible());
    SaveToGallery(*list, "TLXLinkList_filtered");
}

void tst_TLXLinkList::clickHandsTheLinkToItsHandler()
{
    addLink("Cidade", "cidades");
    addLink("Estado", "estados");
    settle(*list);

    // Clicking in reverse order shows that each label reaches its own handler and that clicked
    // follows the click order.
    QTest::mouseClick(list->Items()->Items(1)->Label(), Qt::LeftButton);
    QTest::mouseClick(list->Items()->Items(0)->Label(), Qt::LeftButton);
    QCOMPARE(clicked, QStringList({"Estado|estados", "Cidade|cidades"}));
}

void tst_TLXLinkList::linkWithoutHandlerIsInert()
{
    // Made without addLink, so nothing is connected to its clicked signal.
    TLXLinkListItem *item = list->Items()->Add();
    item->setText("Sem ação");
    TLXLinkListLabel *label = item->Label();
    settle(*list);
    // With no receiver the label is disabled, so it neither underlines on hover nor reports
    // clicks.
    QVERIFY(!label->isEnabled());

    hover(*label, true);
    QVERIFY(!label->font().underline());
    QTest::mouseClick(label, Qt::LeftButton);
    QVERIFY(clicked.isEmpty());

    // Connecting a receiver enables the label and gives it the pointing-hand cursor, so the label
    // follows its connections.
    connect(label, &TLXLinkListLabel::clicked, this, [this] { clicked << "now"; });
    QVERIFY(label->isEnabled());
    QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(clicked, QStringList({"now"}));
}

void tst_TLXLinkList::clickSkipsADestroyedReceiver()
{
    TLXLinkListLabel *label = addLink("Cidade", "cidades")->Label();
    auto receiver = std::make_unique<QObject>();
    int calls = 0;
    // With the receiver as context, destroying it drops this lambda; addLink's own connection
    // still fires, hence two entries in clicked.
    connect(label, &TLXLinkListLabel::clicked, receiver.get(), [&calls] { ++calls; });
    settle(*list);

    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(calls, 1);
    receiver.reset();
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(calls, 1);
    QCOMPARE(clicked, QStringList({"Cidade|cidades", "Cidade|cidades"}));

    // Receivers destroyed one after another, at addresses that may share the lock of the label's
    // connections with the label (the label once locked itself out there): nothing hangs.
    std::vector<std::unique_ptr<QObject>> others;
    for (int i = 0; i < 200; ++i) {
        others.push_back(std::make_unique<QObject>());
        connect(label, &TLXLinkListLabel::clicked, others.back().get(), [&calls] { ++calls; });
    }
    // Destroys all 200 receivers in a row, each one disconnecting from the label.
    others.clear();
    QCoreApplication::processEvents();
    // addLink's connection to the test object remains, so the label stays enabled.
    QVERIFY(label->isEnabled());
}

void tst_TLXLinkList::hoverUnderlines()
{
    TLXLinkListLabel *label = addLink("Cidade")->Label();
    // The font is made bold first to show that hover restyling replaces it: underline on, bold
    // off.
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    settle(*list);

    hover(*label, true);
    QVERIFY(label->font().underline());
    QVERIFY(!label->font().bold());
    SaveToGallery(*list, "TLXLinkList_hover");
    hover(*label, false);
    QVERIFY(!label->font().underline());
    // After leaving, the label has the link default font (Segoe UI, 10 points), not the bold one
    // it was given.
    QCOMPARE(label->font().family(), QString("Segoe UI"));
    QCOMPARE(label->font().pointSize(), 10);
}

void tst_TLXLinkList::heightFromItemHeightUntilCaptionChanges()
{
    // A standalone label with the same caption gives the one-line height to compare against.
    TLXLinkListLabel probe;
    probe.setCaption("Cidade");
    const int oneLine = probe.sizeHint().height();
    // Item height 30 must be taller than one line, or the test could not tell item height from
    // content height.
    QVERIFY(oneLine < 30);
    list->setItemHeight(30);
    TLXLinkListItem *first = addLink("Cidade");
    TLXLinkListItem *second = addLink("Estado");
    TLXLinkListItem *blank = list->Items()->Add();
    settle(*list);
    // Links with a caption keep their content height under the item height set before they were
    // added; only the blank link takes 30.
    QCOMPARE(first->Label()->height(), oneLine);
    QCOMPARE(blank->Label()->height(), 30);

    // Setting the item height on a list that already has links applies it to every link, captioned
    // ones included, and the stacking follows (the second link at y 40).
    list->setItemHeight(40);
    settle(*list);
    for (const auto &item : *list->Items())
        QCOMPARE(item->Label()->height(), 40);
    QCOMPARE(second->Label()->y(), 40);
    hover(*first->Label(), true); // restyling for hover keeps the height
    settle(*list);
    QCOMPARE(first->Label()->height(), 40);

    QFont larger = second->Font();
    larger.setPointSize(12);
    TLXLinkListLabel largeProbe;
    largeProbe.setFont(larger);
    largeProbe.setCaption("Estado");
    // Changing a link's text or font returns it to its content height: the first to one line, the
    // second to the height of a 12-point label; the blank link keeps 40.
    first->setText("Cidades");
    second->setFont(larger);
    settle(*list);
    QCOMPARE(first->Label()->height(), oneLine);
    QCOMPARE(second->Label()->height(), largeProbe.sizeHint().height());
    QCOMPARE(blank->Label()->height(), 40);
}

void tst_TLXLinkList::listFontRestylesExistingLinksOnly()
{
    TLXLinkListItem *before = addLink("Cidade");
    QFont font("DejaVu Serif");
    font.setPointSize(14);
    // The list's font restyles the links it already holds.
    list->setFont(font);
    QCOMPARE(before->Font().family(), QString("DejaVu Serif"));
    QCOMPARE(before->Font().pointSize(), 14);

    // A link added after setFont starts with the default Segoe UI 10, not the list's font.
    TLXLinkListItem *after = addLink("Estado");
    QCOMPARE(after->Font().family(), QString("Segoe UI"));
    QCOMPARE(after->Font().pointSize(), 10);
    // Inside the list and on its own alike, a link starts in white.
    TLXLinkListLabel alone;
    // The same white text and 10-point size are required inside the list and for a lone label.
    for (const QWidget *label : {static_cast<QWidget *>(after->Label()), static_cast<QWidget *>(&alone)}) {
        QCOMPARE(label->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(label->font().pointSize(), 10);
    }
}

void tst_TLXLinkList::scrollsWhenLinksDoNotFit()
{
    // Forty links cannot fit in 200 pixels, so the list must scroll.
    for (int i = 0; i < 40; ++i)
        addLink(QString("Cadastro %1").arg(i));
    settle(*list);
    QVERIFY(list->verticalScrollBar()->maximum() > 0);
    SaveToGallery(*list, "TLXLinkList_scrolling");

    // "Cadastro 3" passes Cadastro 3 and Cadastro 30 to 39, 11 links in all; they fit, so the
    // scroll range must fall back to 0, which may happen only after events are handled.
    list->Filter("Cadastro 3");
    settle(*list);
    QCOMPARE(list->VisibleCount(), 11);
    QTRY_COMPARE(list->verticalScrollBar()->maximum(), 0);
}

void tst_TLXLinkList::narrowAndWidenKeepLinksInOrder_data()
{
    QTest::addColumn<QStringList>("keystrokes");
    QTest::addColumn<int>("shown");

    // Of captions 0 to 199, 119 contain "1": 100 to 199, then 1, 10 to 19, and 21, 31, ..., 91.
    // Only "Cadastro 199" contains "cadastro 199".
    QTest::newRow("narrow") << QStringList({"1"}) << 119;
    QTest::newRow("narrow then widen to all") << QStringList({"1", ""}) << 200;
    QTest::newRow("narrow twice, widen once") << QStringList({"1", "12", "1"}) << 119;
    QTest::newRow("from nothing to all") << QStringList({"xyz", ""}) << 200;
    QTest::newRow("to one link far down") << QStringList({"1", "cadastro 199"}) << 1;
}

void tst_TLXLinkList::narrowAndWidenKeepLinksInOrder()
{
    QFETCH(QStringList, keystrokes);
    QFETCH(int, shown);
    for (int i = 0; i < 200; ++i)
        addLink(QString("Cadastro %1").arg(i), QString("r%1").arg(i));
    settle(*list);

    for (const QString &text : keystrokes) {
        list->Filter(text);
        // Checked straight after each Filter call, before any settling, so placement must be right
        // at once.
        verifyPlacement(*list);
    }
    settle(*list);
    QCOMPARE(list->VisibleCount(), shown);
    verifyPlacement(*list);

    // The first link that passes the filter is at the top and still reaches its handler.
    const auto first = std::find_if(list->Items()->begin(), list->Items()->end(), [](const auto &item) { return item->IsShown(); });
    QVERIFY(first != list->Items()->end());
    QCOMPARE((*first)->Label()->y(), 0);
    QTest::mouseClick((*first)->Label(), Qt::LeftButton);
    QCOMPARE(clicked, QStringList({(*first)->Text() + '|' + (*first)->Resource()}));
}

void tst_TLXLinkList::scrollingShowsTheLinksInView()
{
    // After the filter "2", enough of the 300 links are left to scroll.
    for (int i = 0; i < 300; ++i)
        addLink(QString("Cadastro %1").arg(i), QString("r%1").arg(i));
    settle(*list);
    list->Filter("2");
    settle(*list);
    QScrollBar *bar = list->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);

    // Middle, bottom, then back to the top, with the placement checked at each stop.
    for (int value : {bar->maximum() / 2, bar->maximum(), 0}) {
        bar->setValue(value);
        settle(*list);
        verifyPlacement(*list);
    }
    bar->setValue(bar->maximum());
    settle(*list);
    // "Cadastro 299" contains "2", so it is shown, and it is the last link in view at the bottom.
    TLXLinkListItem *last = list->Items()->Items(299);
    QVERIFY(last->Label()->isVisible());
    QTest::mouseClick(last->Label(), Qt::LeftButton);
    QCOMPARE(clicked, QStringList({"Cadastro 299|r299"}));

    // Taking links out while scrolled keeps the rest in place.
    list->Items()->Delete(299);
    list->Items()->Delete(0);
    settle(*list);
    verifyPlacement(*list);
    // Clearing all links leaves nothing shown and a content height of 0.
    list->Items()->Clear();
    QCOMPARE(list->VisibleCount(), 0);
    QCOMPARE(list->widget()->height(), 0);
}

void tst_TLXLinkList::focusList()
{
    settle(*list);
    list->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(list.get()));
    list->clearFocus(); // the window's activation gave it the focus, which marks no link
    // With the Tab reason, focusing the list marks a current link.
    list->setFocus(Qt::TabFocusReason);
    QVERIFY(list->hasFocus());
}

// With the focus, the arrow keys, Home and End move the current link among those that pass the
// filter; Enter opens it as a click does.
void tst_TLXLinkList::keysMoveAndOpenTheCurrentLink_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("opened");
    QTest::newRow("first link with the focus") << "" << "Return" << "Cidade";
    QTest::newRow("down twice") << "" << "Down Down Enter" << "Conta Contábil Natureza";
    QTest::newRow("down stops at the last") << "" << "End Down Return" << "Regiões";
    QTest::newRow("up stops at the first") << "" << "Down Up Up Return" << "Cidade";
    QTest::newRow("home") << "" << "Down Down Home Return" << "Cidade";
    QTest::newRow("only links that pass the filter") << "cont" << "Down Return" << "Conta Contábil Natureza";
}

void tst_TLXLinkList::keysMoveAndOpenTheCurrentLink()
{
    QFETCH(QString, filter);
    QFETCH(QString, keys);
    QFETCH(QString, opened);
    // Return and Enter both open the current link.
    static const QHash<QString, Qt::Key> named{{"Down", Qt::Key_Down}, {"Up", Qt::Key_Up}, {"Home", Qt::Key_Home},
        {"End", Qt::Key_End}, {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}};
    for (const QString &caption : Captions)
        addLink(caption);
    // The filter is set before focusing, so the first current link is the first one that passes
    // it.
    list->Filter(filter);
    focusList();
    for (const QString &key : keys.split(' '))
        QTest::keyClick(list.get(), named.value(key));
    // addLink records caption, '|' and an empty resource, hence the trailing '|'.
    QCOMPARE(clicked, QStringList{opened + '|'});
    // The current link is marked while the list has the focus, and only then.
    TLXLinkListLabel *current = list->CurrentLink();
    QCOMPARE(current->text(), opened);
    QVERIFY(current->IsCurrent() && current->font().underline() && current->autoFillBackground());
    list->clearFocus();
    // Taking the focus away clears the mark and background of that same link.
    QVERIFY(!current->IsCurrent() && !current->autoFillBackground());
}

// A filter that takes the current link away makes the first one left current; a link moved to
// out of view is scrolled into it.
void tst_TLXLinkList::currentLinkFollowsTheFilterAndScrollsIntoView()
{
    // Zero-padded so that "cadastro 2" later passes only Cadastro 20 to 29; with Regiões last, the
    // 41 links overflow the viewport.
    for (int i = 1; i <= 40; ++i)
        addLink(QString("Cadastro %1").arg(i, 2, 10, QChar('0')));
    addLink("Regiões");
    focusList();
    QTest::keyClick(list.get(), Qt::Key_End);
    TLXLinkListLabel *last = list->CurrentLink();
    QCOMPARE(last->text(), QString("Regiões"));
    QVERIFY(list->verticalScrollBar()->value() > 0);
    QVERIFY(last->isVisible());
    // The link's geometry, moved into viewport coordinates, must lie wholly inside the viewport.
    QVERIFY(list->viewport()->rect().contains(last->geometry().translated(0, -list->verticalScrollBar()->value())));

    // The filter hides Regiões, the current link, so Cadastro 20, the first left, becomes current;
    // Down then Return opens Cadastro 21.
    list->Filter("cadastro 2");
    QCOMPARE(list->CurrentLink()->text(), QString("Cadastro 20"));
    QVERIFY(!last->IsCurrent());
    QTest::keyClick(list.get(), Qt::Key_Down);
    QTest::keyClick(list.get(), Qt::Key_Return);
    QCOMPARE(clicked, QStringList{"Cadastro 21|"});
}

QTEST_MAIN(tst_TLXLinkList)
#include "tst_TLXLinkList.moc"
