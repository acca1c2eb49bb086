#include "tickgrid.h"

#include <QSocketNotifier>
#include <algorithm>

#include "ticktimer.h"

#ifdef Q_OS_LINUX
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>
#endif

namespace {

constexpr std::int64_t NS_PER_POINT = 1'000'000;

// The steady clock is CLOCK_MONOTONIC on Linux, the kernel timer's clock.
std::int64_t SteadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

TTickSchedule::TPoint PointAtOrBefore(std::int64_t ns) { return ns / NS_PER_POINT; }

thread_local TTickGrid* tThreadGrid = nullptr;

}  // namespace

void TTickSchedule::Start(const void* key, std::int64_t nowNs, int periodMs) {
    Stop(key);
    // The first point at or after one period from now.
    const TPoint due = (nowNs + std::int64_t(periodMs) * NS_PER_POINT + NS_PER_POINT - 1) / NS_PER_POINT;
    FEntries.push_back({key, periodMs, due});
}

void TTickSchedule::Stop(const void* key) {
    std::erase_if(FEntries, [key](const TEntry& entry) { return entry.Key == key; });
}

bool TTickSchedule::Has(const void* key) const {
    return std::any_of(FEntries.begin(), FEntries.end(), [key](const TEntry& entry) { return entry.Key == key; });
}

std::vector<const void*> TTickSchedule::TakeDue(TPoint now) {
    std::vector<const void*> due;
    for (TEntry& entry : FEntries) {
        if (entry.Due > now) continue;
        due.push_back(entry.Key);
        // The points passed meanwhile are skipped, not made up for.
        entry.Due += entry.PeriodMs * ((now - entry.Due) / entry.PeriodMs + 1);
    }
    return due;
}

std::optional<TTickSchedule::TPoint> TTickSchedule::Next() const {
    if (FEntries.empty()) return std::nullopt;
    return std::min_element(FEntries.begin(), FEntries.end(),
                            [](const TEntry& a, const TEntry& b) { return a.Due < b.Due; })
        ->Due;
}

TTickGrid* TTickGrid::OfThisThread() { return tThreadGrid; }

TTickGrid* TTickGrid::Acquire() {
    if (tThreadGrid == nullptr) tThreadGrid = new TTickGrid;
    ++tThreadGrid->FUsers;
    return tThreadGrid;
}

void TTickGrid::Release() {
    if (tThreadGrid == nullptr || --tThreadGrid->FUsers > 0) return;
    delete tThreadGrid;
    tThreadGrid = nullptr;
}

TTickGrid::TTickGrid() {
#ifdef Q_OS_LINUX
    FKernelTimer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (FKernelTimer < 0) return;
    FWakeUps = new QSocketNotifier(qintptr(FKernelTimer), QSocketNotifier::Read, this);
    connect(FWakeUps, &QSocketNotifier::activated, this, &TTickGrid::WakeUp);
#endif
}

TTickGrid::~TTickGrid() {
    // The work still waiting for a millisecond's timeouts runs from the
    // event loop instead.
    for (TAfterTimeouts& waiting : FAfterTimeouts) {
        if (waiting.Context) QMetaObject::invokeMethod(waiting.Context, std::move(waiting.Work), Qt::QueuedConnection);
    }
#ifdef Q_OS_LINUX
    if (FKernelTimer >= 0) {
        delete FWakeUps;
        close(FKernelTimer);
    }
#endif
}

void TTickGrid::Start(TTickTimer* timer, int periodMs) {
    FSchedule.Start(timer, SteadyNowNs(), periodMs);
    ArmForNext();
}

void TTickGrid::Stop(TTickTimer* timer) {
    FSchedule.Stop(timer);
    ArmForNext();
}

bool TTickGrid::RunAfterNextTimeouts(QObject* context, std::function<void()> work, std::chrono::milliseconds within) {
    const std::optional<TTickSchedule::TPoint> next = FSchedule.Next();
    if (!next || *next - PointAtOrBefore(SteadyNowNs()) > within.count()) return false;
    // A piece still waiting behind others runs at a later point; the grid
    // stays armed for it even if the timers stop meanwhile.
    FAfterTimeouts.push_back({context, std::move(work), *next + std::int64_t(FAfterTimeouts.size())});
    return true;
}

void TTickGrid::ArmForNext() {
#ifdef Q_OS_LINUX
    std::optional<TTickSchedule::TPoint> next = FSchedule.Next();
    if (!FAfterTimeouts.empty())
        next = std::min(next.value_or(FAfterTimeouts.front().Point), FAfterTimeouts.front().Point);
    // The kernel timer wakes the thread then anyway.
    if (next == FArmedFor) return;
    // A timer due at the very next point (one of 1 ms) sets the kernel
    // timer going at every point, so that a wake-up needs no new setting.
    const bool everyPoint = next && *next <= PointAtOrBefore(SteadyNowNs()) + 1;
    itimerspec at{};
    if (next) {
        const std::int64_t ns = *next * NS_PER_POINT;
        at.it_value = {time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
        if (everyPoint) at.it_interval = {0, long(NS_PER_POINT)};
    }
    // An absolute moment already past wakes the thread at once; zero disarms.
    timerfd_settime(FKernelTimer, TFD_TIMER_ABSTIME, &at, nullptr);
    FArmedFor = next;
    FEveryPoint = everyPoint;
#endif
}

void TTickGrid::WakeUp() {
#ifdef Q_OS_LINUX
    std::uint64_t expirations = 0;
    if (read(FKernelTimer, &expirations, sizeof expirations) != ssize_t(sizeof expirations)) return;
#endif
    const TTickSchedule::TPoint now = PointAtOrBefore(SteadyNowNs());
    std::vector<QPointer<TTickTimer>> due;
    for (const void* key : FSchedule.TakeDue(now)) {
        due.emplace_back(static_cast<TTickTimer*>(const_cast<void*>(key)));
    }
    // A handler may stop or start timers, or run a nested event loop in
    // which the grid wakes again: the schedule has moved on already. The
    // kernel timer wakes the thread next at the point after this one if it
    // goes at every point, and not at all otherwise.
    FArmedFor = FEveryPoint ? std::optional<TTickSchedule::TPoint>(now + 1) : std::nullopt;
    ArmForNext();
    for (const QPointer<TTickTimer>& timer : due) {
        if (timer && FSchedule.Has(timer.data())) timer->GridTimeout();
    }
    // One piece of waiting work per point, and any whose point has passed.
    while (!FAfterTimeouts.empty() && FAfterTimeouts.front().Point <= now) {
        TAfterTimeouts next = std::move(FAfterTimeouts.front());
        FAfterTimeouts.pop_front();
        ArmForNext();
        if (next.Context) next.Work();
        if (!due.empty()) break;
    }
}

void RunAfterNextTimeouts(QObject* context, std::function<void()> work, std::chrono::milliseconds within) {
    TTickGrid* grid = TTickGrid::OfThisThread();
    if (grid != nullptr && grid->RunAfterNextTimeouts(context, work, within)) return;
    work();
}
