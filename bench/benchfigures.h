// Figures both window benchmarks print the same way: the process's CPU and
// memory, a timer's periods as a distribution, and where the window's thread
// spends its time, event by event.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QObject;
class QEvent;
class QTimer;

// The offscreen platform where no display is set, before the application
// is made; the display that is set (by xvfb-run, say) otherwise.
void UseOffscreenWithoutDisplay();
// CPU time of this process (all its threads, user and kernel), in seconds.
double CpuSeconds();
// Resident memory in kB: VmRSS from /proc/self/status on Linux, the working
// set on Windows; 0 where it cannot be read.
long ResidentKb();
// The machine's load over the last minute: the figures of a shared machine
// read differently under load. Windows has no such figure: there none.
std::optional<QString> LoadAverage();
// The load line that ends each setting's figures: the load where there is
// one, that there is none on Windows.
void PrintLoadAverage();
// Runs the event loop for the given time.
void RunFor(int ms);

// Durations counted in buckets: to the microsecond below 10 ms, to 0.1 ms
// below 10 s, longer ones in one; the largest is kept exactly. Its memory is
// taken whole when it is made, so that a long run's resident memory is the
// measured program's, not the measurement's.
class TDurationHistogram {
public:
    TDurationHistogram();
    void Add(qint64 ns);
    void Clear();
    long Count() const { return FCount; }
    // The value below which the given fraction of the durations lie (the
    // nearest rank, to its bucket's start), in ms; 0 for none.
    double PercentileMs(double fraction) const;
    double LargestMs() const { return double(FLargestNs) * 1e-6; }
    // The durations of buckets wholly above `ms`.
    long CountAbove(double ms) const;

private:
    std::vector<quint32> FBuckets;
    long FCount = 0;
    qint64 FLargestNs = 0;
};

// The periods of a timer's timeouts.
class TTickPeriods {
public:
    explicit TTickPeriods(const QTimer* timer);
    // Forgets what came before: counting starts at the next timeout.
    void Restart();
    long Periods() const { return FPeriods.Count(); }
    // "p50 1.00  p99 1.02  p99.9 1.40  largest 3.1 ms;  12 late (> 2 ms)"
    void Print(const char* label, double setMs) const;

private:
    QElapsedTimer FClock;
    std::optional<qint64> FLastNs;
    TDurationHistogram FPeriods;
};

// What keeps the window's thread busy, told by the event and its receiver.
enum class TWork {
    Tracking,       // the tracking tick and the single pulse's latch
    MonitorDrift,   // the line monitor and the drift display
    SimulatorData,  // the simulator window's frame: its record and labels' texts
    ChartPaint,     // painting the strip chart
    Log,            // the code log: its batches and its painting
    LabelsLayout,   // painting every other widget, layout, polish, resize
    Flush,          // a window's update request: composing and showing the frame
    Other,
    Count
};
const char* WorkName(TWork work);

// Times every event the application delivers, nested deliveries apart:
// each delivery's own time goes to its kind of work; a delivery from the
// event loop itself (not from inside another) is one stretch the thread
// could not serve a tick in.
class TEventProfile {
public:
    using TClassify = std::function<TWork(QObject* receiver, QEvent* event)>;
    explicit TEventProfile(TClassify classify);
    void Restart();
    bool Enter(QObject* receiver, QEvent* event);
    void Leave(bool entered);
    // Prints each work's share of the thread (ms per second), the dearest
    // receivers and events, the distribution of the stretches that were not
    // a tracking tick (all of them, and the window frames, the update
    // requests that repainted widgets, alone) and what held the thread in
    // the stretches over half a millisecond.
    void Print(double seconds) const;

private:
    struct TOpen {
        qint64 StartNs;
        qint64 NestedNs;
        TWork Work;
        bool Frame;
        const char* ClassName;
        int EventType;
    };
    // Own time by the receiver's class and the event's type, for the
    // dearest of them.
    struct TCost {
        qint64 OwnNs = 0;
        long Deliveries = 0;
    };
    TClassify FClassify;
    QElapsedTimer FClock;
    std::vector<TOpen> FOpen;
    std::array<qint64, static_cast<std::size_t>(TWork::Count)> FOwnNs{};
    std::array<long, static_cast<std::size_t>(TWork::Count)> FDeliveries{};
    // By the class name's address: a class's metaObject keeps one.
    std::map<std::pair<const char*, int>, TCost> FByReceiver;
    TDurationHistogram FStretches;
    TDurationHistogram FFrames;
    // The stretches over half a millisecond (the room a 1 ms tick leaves),
    // by the receiver's class and the event's type: what held the thread.
    std::map<std::pair<const char*, int>, long> FLongStretches;
    bool FCounting = false;
};

// The application with its deliveries timed by a profile, when one is set.
class TProfilingApplication : public QApplication {
public:
    using QApplication::QApplication;
    void SetProfile(TEventProfile* profile) { FProfile = profile; }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    TEventProfile* FProfile = nullptr;
};

// The classification both benchmarks share for what is not theirs alone:
// painting and layout of any widget, update requests, the log's widget.
TWork ClassifyWidgetWork(QObject* receiver, QEvent* event);
