/*
 * Checks that TLayoutSettings::KeepSplitter writes a splitter's state under its key only when a
 * drag ends or the splitter is destroyed mid-drag. init calls Forget before each test, and each
 * test expects no settings file while the handle is still held. NewSplitter builds and shows a
 * two-pane splitter registered under kKey. DragHandle presses the handle and moves it without
 * releasing. After release or destruction, Read(kKey) must equal the splitter's saved state.
 */
#include "gui/TLayoutSettings.h"

#include <QFile>
#include <QLabel>
#include <QSplitter>
#include <QtTest>

#include <memory>

// A dragged divider is kept once, when the user lets it go (or the window goes mid-drag), not on
// every step of the drag.
class TestSplitterKeeper final : public QObject
{
    Q_OBJECT

    static constexpr auto kKey = "teste/divisor";

    static std::unique_ptr<QSplitter> NewSplitter()
    {
        auto splitter = std::make_unique<QSplitter>(Qt::Horizontal);
        splitter->addWidget(new QLabel(QStringLiteral("esquerda")));
        splitter->addWidget(new QLabel(QStringLiteral("direita")));
        splitter->resize(400, 100);
        // An even 200/200 start lets the test confirm the drag moved the divider by seeing the
        // left pane grow past 200.
        splitter->setSizes({200, 200});
        TLayoutSettings::KeepSplitter(splitter.get(), QLatin1String(kKey));
        splitter->show();
        return splitter;
    }

    // Presses the handle and moves it right in steps, without letting go.
    static void DragHandle(QSplitter &splitter)
    {
        QWidget *handle = splitter.handle(1);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        // Four moves of 10 px each leave the pointer 40 px right of where it pressed.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(handle, grip + QPoint(10 * step, 0));
    }

private slots:
    void init() { TLayoutSettings::Forget(); }

    void writesWhenTheDragEnds()
    {
        const auto splitter = NewSplitter();
        QVERIFY(QTest::qWaitForWindowExposed(splitter.get()));
        DragHandle(*splitter);
        QVERIFY(splitter->sizes().value(0) > 200);
        // A missing file shows that none of the drag steps wrote anything.
        QVERIFY(!QFile::exists(TLayoutSettings::FileName()));
        QTest::mouseRelease(splitter->handle(1), Qt::LeftButton, {}, splitter->handle(1)->rect().center());
        QCOMPARE(TLayoutSettings::Read(QLatin1String(kKey)), splitter->saveState());
    }

    void writesWhenTheSplitterGoesMidDrag()
    {
        auto splitter = NewSplitter();
        QVERIFY(QTest::qWaitForWindowExposed(splitter.get()));
        DragHandle(*splitter);
        // The state is taken before the splitter is destroyed, because it cannot be asked
        // afterwards.
        const QByteArray dragged = splitter->saveState();
        QVERIFY(!QFile::exists(TLayoutSettings::FileName()));
        // The splitter is destroyed while the button is still held, so the write must come from
        // its destruction, not from a release.
        splitter.reset();
        QCOMPARE(TLayoutSettings::Read(QLatin1String(kKey)), dragged);
    }
};

QTEST_MAIN(TestSplitterKeeper)
#include "tst_TSplitterKeeper.moc"
