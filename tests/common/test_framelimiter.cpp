// The frame limiter: repaints held back to frames.
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "framelimiter.h"
#include "run_events.h"

namespace {

using test_events::RunEventsFor;

// A window that counts its paints and remembers the value it last painted.
class TCountingWindow : public QWidget {
public:
    int Value = 0;
    int Paints = 0;
    int PaintedValue = -1;

protected:
    void paintEvent(QPaintEvent*) override {
        ++Paints;
        PaintedValue = Value;
        QPainter(this).drawText(rect(), QString::number(Value));
    }
};

TEST(FrameLimiter, ChangesAtEveryTurnOfTheLoopArePaintedOncePerFrameAndTheLastOneIsShown) {
    TCountingWindow window;
    window.resize(100, 40);
    // A long frame, so that the whole burst below falls into one or two.
    constexpr int FRAME_MS = 400;
    new TFrameLimiter(&window, FRAME_MS);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    RunEventsFor(50);
    const int paintsBefore = window.Paints;

    for (int i = 1; i <= 100; ++i) {
        window.Value = i;
        window.update();
        QCoreApplication::processEvents();
    }
    // Without the limiter, each of the 100 turns would paint.
    EXPECT_LE(window.Paints - paintsBefore, 2);

    RunEventsFor(FRAME_MS + 200);
    EXPECT_EQ(window.PaintedValue, 100);
    EXPECT_LE(window.Paints - paintsBefore, 3);
}

TEST(FrameLimiter, AWindowWithoutChangesIsNotPainted) {
    TCountingWindow window;
    new TFrameLimiter(&window, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    RunEventsFor(100);
    const int paints = window.Paints;
    RunEventsFor(200);
    EXPECT_EQ(window.Paints, paints);
}

}  // namespace
