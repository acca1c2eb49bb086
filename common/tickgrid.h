// The millisecond grid that the timers keeping to their period (TTickTimer)
// time out on, and the work that waits for the quiet after their timeouts.
//
// Qt's own timers round every wait up to a whole millisecond counted from
// the moment the thread computes it, and count afresh from a late moment
// once a timeout is more than a period late: at a period of 1 ms the small
// lateness of every wake-up adds up, and one period in a dozen or so is
// skipped (a 1 ms Qt timer on Linux times out 920-940 times a second with
// nothing else running).
//
// The grid's points are the whole milliseconds of the steady clock. A timer
// of period P started at moment t times out at the first point at or after
// t + P and then every P after it, whatever the lateness of each wake-up; a
// wake-up that comes after several of its points times it out once, and its
// next point is the next one still ahead. On Linux one kernel timer (timerfd)
// wakes the thread at the next point with a timeout, through a socket
// notifier: the timers due at one point share one wake-up.
//
// Work that would hold the thread for a while (a window's frame) can ask to
// run right after the timeouts of the next point, so that the time up to the
// point after is its own; one such piece runs per point.
#pragma once

#include <QObject>
#include <QPointer>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QSocketNotifier;

// Which timers are due at a point of the grid, and when the next one is:
// the grid's schedule, with no clock of its own.
class TTickSchedule {
public:
    // Points of the grid: whole milliseconds of a steady clock.
    using TPoint = std::int64_t;

    // Starts (or starts afresh) the timer `key` at the moment `nowNs` (in
    // nanoseconds of the same clock) with the period `periodMs` (> 0).
    void Start(const void* key, std::int64_t nowNs, int periodMs);
    void Stop(const void* key);
    bool Has(const void* key) const;

    // The timers due at the point `now`, in the order they were started,
    // each once however many of its points passed; each moves on to its
    // first point after `now`.
    std::vector<const void*> TakeDue(TPoint now);
    // The earliest point at which a timer is due, if any timer runs.
    std::optional<TPoint> Next() const;

private:
    struct TEntry {
        const void* Key;
        int PeriodMs;
        TPoint Due;
    };
    std::vector<TEntry> FEntries;
};

class TTickTimer;

class TTickGrid : public QObject {
    Q_OBJECT

public:
    // The grid of the calling thread, or null while no tick timer lives in it.
    static TTickGrid* OfThisThread();

    // Whether this system has the kernel timer the grid runs on.
    bool Works() const { return FKernelTimer >= 0; }

    void Start(TTickTimer* timer, int periodMs);
    void Stop(TTickTimer* timer);
    bool Runs(const TTickTimer* timer) const { return FSchedule.Has(timer); }

    // Runs `work` right after the timeouts of the next point at which a
    // timer is due, if that point is at most `within` away, and returns
    // true; otherwise runs nothing and returns false. Each point runs at
    // most one such piece of work, in the order asked; the work is dropped
    // if `context` is destroyed first.
    bool RunAfterNextTimeouts(QObject* context, std::function<void()> work, std::chrono::milliseconds within);

private:
    friend class TTickTimer;
    // The tick timers of a thread share its grid, made by the first of them
    // and destroyed with the last.
    static TTickGrid* Acquire();
    static void Release();

    TTickGrid();
    ~TTickGrid() override;

    void WakeUp();
    void ArmForNext();

    int FKernelTimer = -1;
    QSocketNotifier* FWakeUps = nullptr;
    TTickSchedule FSchedule;
    // The point the kernel timer wakes the thread at next, and whether it
    // goes on at every point after it.
    std::optional<TTickSchedule::TPoint> FArmedFor;
    bool FEveryPoint = false;
    struct TAfterTimeouts {
        QPointer<QObject> Context;
        std::function<void()> Work;
        // The point it runs at, or at the first wake-up after it.
        TTickSchedule::TPoint Point;
    };
    std::deque<TAfterTimeouts> FAfterTimeouts;
    int FUsers = 0;
};

// Runs `work` right after the timeouts of the calling thread's next
// millisecond when timers on its grid are due within `within`, at once
// otherwise (no grid on this system, or no timer due soon). Work queued for
// later is dropped if `context` is destroyed first.
void RunAfterNextTimeouts(QObject* context, std::function<void()> work,
                          std::chrono::milliseconds within = std::chrono::milliseconds(2));
