// The millisecond grid and the timers that keep to their period on it.
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "framelimiter.h"
#include "run_events.h"
#include "tickgrid.h"
#include "ticktimer.h"

namespace {

using test_events::RunEventsFor;

// Checks the timer schedule with plain numbers first, then with live Qt timers and widgets. The
// schedule tests pass start times in nanoseconds and ask which timers are due at points counted in
// whole milliseconds, so they need neither a clock nor an event loop. The timer tests run a real
// loop and count timeouts, with lower bounds where a slow machine may get fewer. The frame limiter
// tests record the application's events and look at the order of timer, repaint request and paint;
// they are skipped where GRID is false.
constexpr std::int64_t NS_PER_MS = 1'000'000;

// One wake-up of the schedule: the point it happens at, the timers due
// then (by their number) and the next point after it.
struct TWake {
    TTickSchedule::TPoint At;
    // Numbers count from 1 in the order of starting. An empty list means that the wake-up came
    // before any timer's point.
    std::vector<int> Due;
    std::optional<TTickSchedule::TPoint> Next;
};

struct TScheduleCase {
    const char* Name;
    // In nanoseconds, while points are whole milliseconds: a start at 300'000 with a period of 1
    // ms gives 1.3 ms, which rounds up to point 2.
    std::int64_t StartNs;
    std::vector<int> PeriodsMs;  // timer i+1 has period PeriodsMs[i], all started at StartNs
    std::vector<TWake> Wakes;
};

TEST(TickSchedule, TimersAreDueOnTheirPointsAndALateWakeUpTimesThemOutOnceWithoutMovingTheirPoints) {
    const std::vector<TScheduleCase> cases = {
        {"the first point is the first whole millisecond a period from the start",
         300'000,
         {1},
         {{1, {}, 2}, {2, {1}, 3}, {3, {1}, 4}}},
        {"a start on a point is due a whole period later", 10 * NS_PER_MS, {5}, {{14, {}, 15}, {15, {1}, 20}}},
        {"a late wake-up keeps the points: due at 15, woken at 17, next at 20 (not 22)",
         10 * NS_PER_MS,
         {5},
         {{17, {1}, 20}, {20, {1}, 25}}},
        {"points missed meanwhile are skipped, not made up for in a burst", 0, {1}, {{7, {1}, 8}, {8, {1}, 9}}},
        {"a wake-up after four missed points of a 5 ms timer", 10 * NS_PER_MS, {5}, {{31, {1}, 35}}},
        {"timers due at one point come in the order they were started",
         0,
         {2, 1, 4},
         {{1, {2}, 2}, {2, {1, 2}, 3}, {4, {1, 2, 3}, 5}, {5, {2}, 6}}},
    };
    for (const TScheduleCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTickSchedule schedule;
        std::vector<int> keys(c.PeriodsMs.size());
        // The addresses of the elements serve as the timers' keys, so the vector has its full size
        // beforehand: growing it could move them.
        for (std::size_t i = 0; i < keys.size(); ++i) schedule.Start(&keys[i], c.StartNs, c.PeriodsMs[i]);
        // The wakes of a case act on one schedule in turn and may leave out a point: in the last
        // case timer 2 misses point 3 and comes once at 4.
        for (const TWake& wake : c.Wakes) {
            std::vector<int> due;
            for (const void* key : schedule.TakeDue(wake.At)) {
                // The distance from the first key gives the index back; adding 1 makes it the
                // timer's number in the table.
                due.push_back(int(static_cast<const int*>(key) - keys.data()) + 1);
            }
            EXPECT_EQ(due, wake.Due) << "at point " << wake.At;
            EXPECT_EQ(schedule.Next(), wake.Next) << "after point " << wake.At;
        }
    }
}

TEST(TickSchedule, AStartedAgainTimerCountsFromItsNewStartAndAStoppedOneIsNeverDue) {
    TTickSchedule schedule;
    int first = 0;
    int second = 0;
    schedule.Start(&first, 0, 10);
    schedule.Start(&second, 0, 3);
    schedule.Start(&first, 4 * NS_PER_MS, 10);  // due at 14 now, not 10
    // The second timer's points 3, 6 and 9 have passed, yet it comes once. Its next point, 12,
    // lies before the first timer's 14.
    EXPECT_EQ(schedule.TakeDue(10), std::vector<const void*>{&second});
    EXPECT_EQ(schedule.Next(), 12);
    schedule.Stop(&second);
    EXPECT_FALSE(schedule.Has(&second));
    // Point 12 of the stopped timer has passed by now, and the first timer is not due before 14.
    EXPECT_TRUE(schedule.TakeDue(13).empty());
    EXPECT_EQ(schedule.TakeDue(14), std::vector<const void*>{&first});
    schedule.Stop(&first);
    EXPECT_EQ(schedule.Next(), std::nullopt);
    EXPECT_TRUE(schedule.TakeDue(100).empty());
}

#ifdef Q_OS_LINUX
constexpr bool GRID = true;
#else
constexpr bool GRID = false;
#endif

// Takes one timer through its states without running the event loop in between, so OnGrid() has to
// be right straight after each call.
TEST(TickTimer, ARunningPeriodicTimerIsOnTheGridAndEveryOtherStateIsQtsOwn) {
    TTickTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    EXPECT_FALSE(timer.OnGrid()) << "not started";
    timer.start(50);
    EXPECT_EQ(timer.OnGrid(), GRID);
    timer.setInterval(20);
    EXPECT_EQ(timer.OnGrid(), GRID) << "a new interval while running";
    timer.setInterval(0);
    EXPECT_FALSE(timer.OnGrid()) << "a zero interval: Qt's timer when the loop is idle";
    timer.setInterval(20);
    EXPECT_EQ(timer.OnGrid(), GRID);
    timer.setSingleShot(true);
    EXPECT_FALSE(timer.OnGrid()) << "a single shot is Qt's own";
    timer.setSingleShot(false);
    EXPECT_EQ(timer.OnGrid(), GRID);
    timer.stop();
    EXPECT_FALSE(timer.OnGrid()) << "stopped";
    EXPECT_FALSE(timer.isActive());
}

TEST(TickTimer, AThreadBusyForManyPeriodsGetsOneTimeoutAndTheTimerGoesOn) {
    TTickTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QSignalSpy timeouts(&timer, &QTimer::timeout);
    timer.start(20);
    // Blocks the loop for 150 ms, over seven periods of 20 ms, so that the missed timeouts pile up
    // before events are processed.
    QThread::msleep(150);
    // Both the grid's wake-up and Qt's own timer are due by now: one timeout.
    QCoreApplication::processEvents();
    EXPECT_EQ(timeouts.count(), 1);
    EXPECT_TRUE(timeouts.wait(1000)) << "the next period's timeout";
    EXPECT_TRUE(timer.isActive());
    timer.stop();
    // Taken after stop(), since more than one timeout may have come during the wait. The 60 ms
    // that follow would hold three more periods.
    const int count = timeouts.count();
    RunEventsFor(60);
    EXPECT_EQ(timeouts.count(), count) << "no timeout after stop()";
}

TEST(TickTimer, AHandlerThatRunsAnEventLoopIsNotEnteredAgainWhileTheOtherTimersGoOn) {
    TTickTimer looping;
    TTickTimer other;
    int loopingTimeouts = 0;
    int depth = 0;
    int deepest = 0;
    int otherTimeouts = 0;
    QObject::connect(&looping, &QTimer::timeout, [&] {
        ++loopingTimeouts;
        // The depth goes up on entry and down on exit, so a second entry during the inner loop
        // would make the deepest value 2.
        deepest = std::max(deepest, ++depth);
        // As a modal box would, for a while.
        if (loopingTimeouts == 1) RunEventsFor(40);
        --depth;
    });
    QObject::connect(&other, &QTimer::timeout, [&] { ++otherTimeouts; });
    looping.start(1);
    other.start(1);
    // Allows up to 100 rounds of 5 ms for the first timeout. The round that meets it lasts longer,
    // because the handler runs its own 40 ms loop inside it.
    for (int wait = 0; loopingTimeouts == 0 && wait < 100; ++wait) RunEventsFor(5);
    ASSERT_GE(loopingTimeouts, 1);
    EXPECT_EQ(deepest, 1) << "the looping handler was entered again from its own loop";
    EXPECT_GE(otherTimeouts, 5) << "the other timer stood still during the loop";
    const int afterLoop = loopingTimeouts;
    RunEventsFor(30);
    EXPECT_GT(loopingTimeouts, afterLoop) << "the looping timer goes on after its loop";
}

TEST(TickTimer, ASingleShotTimesOutOnce) {
    TTickTimer timer;
    timer.setSingleShot(true);
    QSignalSpy timeouts(&timer, &QTimer::timeout);
    timer.start(5);
    ASSERT_TRUE(timeouts.wait(1000));
    // Eight times the interval: a timer that wrongly repeated would show up in the count.
    RunEventsFor(40);
    EXPECT_EQ(timeouts.count(), 1);
    EXPECT_FALSE(timer.isActive());
}

// A window that notes, at each paint, the event delivered last before the
// repaint request that painted it.
class TEventTrail : public QObject {
public:
    std::vector<std::pair<QObject*, QEvent::Type>> Events;

protected:
    // Returning false lets the event go on to its receiver, so recording does not change the
    // delivery.
    bool eventFilter(QObject* watched, QEvent* event) override {
        Events.emplace_back(watched, event->type());
        return false;
    }
};

// A shown window whose repaints a frame limiter of 10 ms holds back.
class TPaintedWindow : public QWidget {
public:
    int Value = 0;

    TPaintedWindow() {
        resize(100, 40);
        new TFrameLimiter(this, 10);
        show();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawText(rect(), QString::number(Value)); }
};

TEST(FrameLimiter, WithTimersOnTheGridAFrameIsPaintedRightAfterAMillisecondsTimeouts) {
    if (!GRID) GTEST_SKIP() << "no millisecond grid on this system";
    TPaintedWindow window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TTickTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, &window, [&window] {
        ++window.Value;
        window.update();
    });
    tick.start(1);
    // Lets the paints caused by showing the window pass before the recording begins.
    RunEventsFor(30);

    TEventTrail trail;
    QCoreApplication::instance()->installEventFilter(&trail);
    RunEventsFor(200);
    QCoreApplication::instance()->removeEventFilter(&trail);
    tick.stop();

    int frames = 0;
    // Starts at 2 because a frame is judged by the two events before it: timer, repaint request,
    // paint.
    for (std::size_t i = 2; i < trail.Events.size(); ++i) {
        // A paint counts as a frame only when the window's own repaint request comes directly
        // before it; other paints are passed over.
        const bool painted = trail.Events[i] == std::pair<QObject*, QEvent::Type>{&window, QEvent::Paint} &&
                             trail.Events[i - 1] == std::pair<QObject*, QEvent::Type>{&window, QEvent::UpdateRequest};
        if (!painted) continue;
        ++frames;
        EXPECT_EQ(trail.Events[i - 2], (std::pair<QObject*, QEvent::Type>{&tick, QEvent::Timer}))
            << "frame " << frames << " came after another event than the millisecond's timeout";
    }
    // About twenty frames of 10 ms in 200 ms; a loaded machine paints fewer.
    EXPECT_GE(frames, 5);
}

TEST(FrameLimiter, AFrameWaitingForTheTimeoutsIsPaintedWhenTheLastTimerOnTheGridGoes) {
    if (!GRID) GTEST_SKIP() << "no millisecond grid on this system";
    TPaintedWindow window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    RunEventsFor(30);
    TEventTrail trail;
    {
        // The inner scope ends the timer's life while the frame is still waiting.
        TTickTimer tick;
        tick.start(1);
        window.update();
        // The repaint request reaches the limiter, which hands the frame
        // to the grid; then the grid goes with its only timer.
        QCoreApplication::processEvents();
        ASSERT_TRUE(TTickGrid::OfThisThread() != nullptr);
        // Installed after the events above were processed, so a paint found in the trail must have
        // come later, from the timer's destruction onwards.
        QCoreApplication::instance()->installEventFilter(&trail);
    }
    EXPECT_EQ(TTickGrid::OfThisThread(), nullptr);
    RunEventsFor(50);
    QCoreApplication::instance()->removeEventFilter(&trail);
    EXPECT_NE(
        std::find(trail.Events.begin(), trail.Events.end(), std::pair<QObject*, QEvent::Type>{&window, QEvent::Paint}),
        trail.Events.end())
        << "the window was not painted after the grid went";
}

}  // namespace
