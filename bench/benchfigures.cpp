/*
 * Measures where a Qt thread's time goes and how regular a timer's ticks are, and prints both as
 * text. The application's notify brackets an event's delivery with Enter and Leave on the profile
 * set, which keeps a stack of open deliveries so that nested ones are charged to their own kind of
 * work. Whole durations go into histograms of fixed size, from which percentiles are read. Tick
 * periods and profile alike record nothing until Restart starts their clocks, and they are printed
 * once the run is over.
 */
#include "benchfigures.h"

#include <QEvent>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr std::size_t DEAREST_SHOWN = 8;
constexpr qint64 LONG_STRETCH_NS = 500'000;
// The histogram's buckets: a microsecond each below FINE_US, COARSE_US
// each above, up to 10 s; the last holds all that is longer.
constexpr qint64 FINE_US = 10'000;
constexpr qint64 COARSE_US = 100;
// 10,000 fine buckets, 99,900 coarse ones and the overflow bucket: 109,901 in all, so memory does
// not grow with the length of a run.
constexpr qint64 BUCKETS = FINE_US + (10'000'000 - FINE_US) / COARSE_US + 1;

// Inverse of the mapping in Add, to be changed together with it: bucket 10,023 starts at 10,000 +
// 23 * 100 us, which is 12.3 ms.
double BucketStartMs(std::size_t bucket) {
    const auto b = static_cast<qint64>(bucket);
    return double(b < FINE_US ? b : FINE_US + (b - FINE_US) * COARSE_US) * 1e-3;
}

}  // namespace

// Has to run before the application object is constructed, since Qt picks its platform plugin
// there. A variable set to nothing counts as unset, and a platform the user has chosen is kept.
void UseOffscreenWithoutDisplay() {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

void PrintLoadAverage() {
    if (const std::optional<QString> load = LoadAverage()) {
        std::printf("   load average (1 min)  %8s at the end\n", qPrintable(*load));
    } else {
        std::printf("   load average (1 min)  not available on Windows\n");
    }
}

// Events go on being delivered meanwhile, through a local loop. The loop may end somewhat later
// than asked, so rates need the time measured by the caller, not ms.
void RunFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TDurationHistogram::TDurationHistogram() : FBuckets(BUCKETS, 0) {}

void TDurationHistogram::Add(qint64 ns) {
    const qint64 us = std::max<qint64>(ns / 1000, 0);
    // 12,345 us falls into bucket 10,000 + 2,345 / 100 = 10,023. From 10 s on, the min holds the
    // index at the last bucket.
    const qint64 bucket = us < FINE_US ? us : std::min<qint64>(FINE_US + (us - FINE_US) / COARSE_US, BUCKETS - 1);
    ++FBuckets[static_cast<std::size_t>(bucket)];
    ++FCount;
    // Kept exactly, outside the buckets, so the largest is right even beyond 10 s.
    FLargestNs = std::max(FLargestNs, ns);
}

void TDurationHistogram::Clear() {
    std::fill(FBuckets.begin(), FBuckets.end(), 0);
    FCount = 0;
    FLargestNs = 0;
}

// Nearest-rank percentile, given as the start of the bucket it falls in: up to 1 us too low below
// 10 ms, up to 0.1 ms above. An empty histogram gives 0.
double TDurationHistogram::PercentileMs(double fraction) const {
    if (FCount == 0) return 0;
    // Rounding up makes p99.9 of 500 durations rank 500, the last one; with fewer than 1000 it
    // says no more than the largest does.
    const auto rank = std::clamp<long>(static_cast<long>(std::ceil(fraction * double(FCount))), 1, FCount);
    long seen = 0;
    for (std::size_t bucket = 0; bucket < FBuckets.size(); ++bucket) {
        seen += FBuckets[bucket];
        if (seen >= rank) return BucketStartMs(bucket);
    }
    return LargestMs();
}

// Durations that share the limit's own bucket are left out, as that bucket does not start above
// it: 2.0005 ms is not counted against 2 ms.
long TDurationHistogram::CountAbove(double ms) const {
    long above = 0;
    for (std::size_t bucket = 0; bucket < FBuckets.size(); ++bucket) {
        if (BucketStartMs(bucket) > ms) above += FBuckets[bucket];
    }
    return above;
}

TTickPeriods::TTickPeriods(const QTimer* timer) {
    // The connection has no context object and captures this, so the object must neither move nor
    // go while the timer can still fire.
    QObject::connect(timer, &QTimer::timeout, [this] {
        if (!FClock.isValid()) return;
        const qint64 now = FClock.nsecsElapsed();
        // The first timeout after Restart only sets the starting point: n timeouts give n - 1
        // periods.
        if (FLastNs) FPeriods.Add(now - *FLastNs);
        FLastNs = now;
    });
}

void TTickPeriods::Restart() {
    FPeriods.Clear();
    FLastNs.reset();
    FClock.start();
}

void TTickPeriods::Print(const char* label, double setMs) const {
    std::printf("   %-21s p50 %.2f  p99 %.2f  p99.9 %.2f  largest %.1f ms;  %ld late (> %.0f ms)\n", label,
                FPeriods.PercentileMs(0.5), FPeriods.PercentileMs(0.99), FPeriods.PercentileMs(0.999),
                FPeriods.LargestMs(), FPeriods.CountAbove(2 * setMs), 2 * setMs);
}

const char* WorkName(TWork work) {
    switch (work) {
        case TWork::Tracking:
            return "tracking tick";
        case TWork::MonitorDrift:
            return "monitor and drift";
        case TWork::SimulatorData:
            return "simulator frame";
        case TWork::ChartPaint:
            return "chart paint";
        case TWork::Log:
            return "log";
        case TWork::LabelsLayout:
            return "labels and layout";
        case TWork::Flush:
            return "window flush";
        case TWork::Other:
        case TWork::Count:
            break;
    }
    return "other";
}

TEventProfile::TEventProfile(TClassify classify) : FClassify(std::move(classify)) { FOpen.reserve(64); }

void TEventProfile::Restart() {
    FOwnNs.fill(0);
    FDeliveries.fill(0);
    FStretches.Clear();
    FFrames.Clear();
    FLongStretches.clear();
    FByReceiver.clear();
    FClock.start();
    FCounting = true;
}

bool TEventProfile::Enter(QObject* receiver, QEvent* event) {
    if (!FCounting) return false;
    const bool frame = event->type() == QEvent::UpdateRequest;
    // The class name is taken now because the receiver may be deleted by its own event. The clock
    // is read before the classifying, whose cost thus falls within the event.
    FOpen.push_back({FClock.nsecsElapsed(), 0, FClassify(receiver, event), frame, receiver->metaObject()->className(),
                     static_cast<int>(event->type())});
    return true;
}

void TEventProfile::Leave(bool entered) {
    // An event that began before counting was never pushed; popping for it would close another
    // event's entry.
    if (!entered || FOpen.empty()) return;
    const TOpen open = FOpen.back();
    FOpen.pop_back();
    const qint64 took = FClock.nsecsElapsed() - open.StartNs;
    const auto work = static_cast<std::size_t>(open.Work);
    // Own time leaves out nested deliveries: a 5 ms repaint with 3 ms of paint events inside is
    // charged 2 ms, so the kinds of work add up without counting time twice.
    FOwnNs[work] += took - open.NestedNs;
    ++FDeliveries[work];
    TCost& cost = FByReceiver[{open.ClassName, open.EventType}];
    cost.OwnNs += took - open.NestedNs;
    ++cost.Deliveries;
    // A window's repaint delivers paint events to its widgets; a request
    // that the frame limiter holds back delivers none.
    const bool painted = open.Frame && open.NestedNs > 0;
    const auto stretch = [&] {
        FStretches.Add(took);
        if (painted) FFrames.Add(took);
        if (took > LONG_STRETCH_NS) ++FLongStretches[{open.ClassName, open.EventType}];
    };
    if (!FOpen.empty()) {
        // The whole duration, not just the own time, since the enclosing event has to subtract all
        // of it.
        FOpen.back().NestedNs += took;
        // A frame painted right after the timeouts of the thread's
        // millisecond grid, within its wake-up, holds the thread as long.
        if (painted) stretch();
        return;
    }
    // Ticks are left out as these are the stretches a tick could be waiting behind.
    if (open.Work != TWork::Tracking) stretch();
}

void TEventProfile::Print(double seconds) const {
    std::printf("   window thread, ms of each second, by work:\n");
    for (std::size_t i = 0; i < FOwnNs.size(); ++i) {
        if (FDeliveries[i] == 0) continue;
        std::printf("     %-19s %8.2f ms/s in %ld events\n", WorkName(static_cast<TWork>(i)),
                    double(FOwnNs[i]) * 1e-6 / seconds, FDeliveries[i]);
    }
    std::vector<std::pair<std::pair<const char*, int>, TCost>> dearest(FByReceiver.begin(), FByReceiver.end());
    std::sort(dearest.begin(), dearest.end(),
              [](const auto& a, const auto& b) { return a.second.OwnNs > b.second.OwnNs; });
    dearest.resize(std::min<std::size_t>(dearest.size(), DEAREST_SHOWN));
    std::printf("   the dearest receivers (class, event type):\n");
    for (const auto& [key, cost] : dearest) {
        std::printf("     %-28s %4d %8.2f ms/s in %ld events\n", key.first, key.second,
                    double(cost.OwnNs) * 1e-6 / seconds, cost.Deliveries);
    }
    for (const auto& [label, values] :
         {std::pair<const char*, const TDurationHistogram*>{"stretches (no tick)", &FStretches},
          std::pair<const char*, const TDurationHistogram*>{"frames", &FFrames}}) {
        std::printf("   %-21s p50 %.3f  p99 %.3f  p99.9 %.3f  largest %.2f ms  (%ld)\n", label,
                    values->PercentileMs(0.5), values->PercentileMs(0.99), values->PercentileMs(0.999),
                    values->LargestMs(), values->Count());
    }
    std::vector<std::pair<std::pair<const char*, int>, long>> longest(FLongStretches.begin(), FLongStretches.end());
    std::sort(longest.begin(), longest.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    longest.resize(std::min<std::size_t>(longest.size(), DEAREST_SHOWN));
    // The 0.5 ms in the text is LONG_STRETCH_NS and has to change with it.
    std::printf("   stretches over 0.5 ms, by receiver (class, event type):%s\n", longest.empty() ? " none" : "");
    for (const auto& [key, count] : longest) {
        std::printf("     %-28s %4d %8.1f /s\n", key.first, key.second, double(count) / seconds);
    }
}

// Events sent from within a handler come through here too, which is what nests the entries.
bool TProfilingApplication::notify(QObject* receiver, QEvent* event) {
    if (!FProfile) return QApplication::notify(receiver, event);
    const bool entered = FProfile->Enter(receiver, event);
    // The profile's stack is closed whether the delivery returns or throws.
    struct TLeave {
        TEventProfile* Profile;
        bool Entered;
        ~TLeave() { Profile->Leave(Entered); }
    } leave{FProfile, entered};
    // The guard holds its own pointer, so a profile unset during the delivery is still closed; it
    // must live until then.
    return QApplication::notify(receiver, event);
}

namespace {

// Starts at the object itself. The walk up is needed because a text edit's paint events go to its
// viewport, a child widget.
bool Within(const QObject* object, const std::function<bool(const QObject*)>& is) {
    for (; object; object = object->parent()) {
        if (is(object)) return true;
    }
    return false;
}

}  // namespace

TWork ClassifyWidgetWork(QObject* receiver, QEvent* event) {
    switch (event->type()) {
        case QEvent::UpdateRequest:
        case QEvent::Expose:
            // Only what remains of the repaint once its nested paint events have been charged to
            // their own kinds.
            return TWork::Flush;
        case QEvent::Paint:
            if (Within(receiver, [](const QObject* o) { return qobject_cast<const QPlainTextEdit*>(o) != nullptr; })) {
                return TWork::Log;
            }
            return TWork::LabelsLayout;
        case QEvent::LayoutRequest:
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Polish:
        case QEvent::PolishRequest:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::ContentsRectChange:
        case QEvent::UpdateLater:
            return TWork::LabelsLayout;
        default:
            return TWork::Other;
    }
}
