// The main window's tracking loop on a clock that its caller advances: a
// run without a window takes it in --fast, and a test runs the same steps.
#pragma once

#include <QCoreApplication>
#include <algorithm>
#include <chrono>

#include "unit1.h"

// Calls the main window's tracking handlers at their due times on a clock
// it advances itself: the periodic tick, and the pulse latch, due one of its
// periods after a handler armed it and gone once a handler disarmed it. At
// equal times the latch goes first, as the event loop takes the
// earlier-started timer first. The window's own timers stand still (the
// line monitor and the drift display show things only), and no event loop
// runs to fire any of them.
class TFastTracking {
    using microseconds = std::chrono::microseconds;
    using milliseconds = std::chrono::milliseconds;
    // Posted events (layout requests of the hidden controls) are delivered
    // every so many handler calls, as no event loop runs.
    static constexpr int CALLS_PER_POSTED_EVENTS = 1000;

public:
    TFastTracking(TForm1& form, microseconds& now) : FSteps(form.TakeOverTrackingSteps()), FNow(now) {
        // The periods are read once: nothing changes them during the run.
        FTickPeriod = FSteps.TickPeriod();
        FLatchPeriod = FSteps.LatchPeriod();
        FTickDue = FNow + FTickPeriod;
        FollowLatch();
    }

    // Runs every handler due up to `end`, moving the clock to each, then
    // leaves the clock at `end`.
    void RunUntil(microseconds end) {
        int calls = 0;
        while (true) {
            const microseconds next = std::min(FLatchDue, FTickDue);
            if (next > end) break;
            FNow = next;
            if (FLatchDue <= FTickDue) {
                FSteps.Latch();
            } else {
                FSteps.Tick();
                FTickDue += FTickPeriod;
            }
            FollowLatch();
            if (++calls % CALLS_PER_POSTED_EVENTS == 0) QCoreApplication::sendPostedEvents();
        }
        FNow = end;
    }

private:
    // The latch's due time follows its state: set when a handler armed it,
    // gone when one disarmed it.
    void FollowLatch() {
        if (!FSteps.LatchArmed()) {
            FLatchDue = NOT_DUE;
        } else if (FLatchDue == NOT_DUE) {
            FLatchDue = FNow + FLatchPeriod;
        }
    }

    TForm1::TTrackingSteps FSteps;
    microseconds& FNow;
    microseconds FTickPeriod{0};
    microseconds FLatchPeriod{0};
    microseconds FTickDue{0};
    // The latch is due at NOT_DUE while it is not armed: never.
    static constexpr microseconds NOT_DUE = microseconds::max();
    microseconds FLatchDue = NOT_DUE;
};
