#include "benchfigures.h"

#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

constexpr std::size_t DEAREST_SHOWN = 8;

}  // namespace

void UseOffscreenWithoutDisplay() {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

long ResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

QString LoadAverage() {
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (!loadavg.open(QIODevice::ReadOnly)) return QStringLiteral("unknown");
    return QString::fromLatin1(loadavg.readLine().split(' ').value(0));
}

void RunFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double Percentile(const std::vector<double>& sorted, double fraction) {
    if (sorted.empty()) return 0;
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * double(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

TTickPeriods::TTickPeriods(const QTimer* timer) {
    FMomentsNs.reserve(1 << 20);
    QObject::connect(timer, &QTimer::timeout, [this] {
        if (FClock.isValid()) FMomentsNs.push_back(FClock.nsecsElapsed());
    });
}

void TTickPeriods::Restart() {
    FMomentsNs.clear();
    FClock.start();
}

std::vector<double> TTickPeriods::SortedPeriodsMs() const {
    std::vector<double> periods;
    for (std::size_t i = 1; i < FMomentsNs.size(); ++i) {
        periods.push_back(double(FMomentsNs[i] - FMomentsNs[i - 1]) * 1e-6);
    }
    std::sort(periods.begin(), periods.end());
    return periods;
}

void TTickPeriods::Print(const char* label, double setMs) const {
    const std::vector<double> periods = SortedPeriodsMs();
    const auto late = std::count_if(periods.begin(), periods.end(), [setMs](double p) { return p > 2 * setMs; });
    std::printf("   %-21s p50 %.2f  p99 %.2f  p99.9 %.2f  largest %.1f ms;  %ld late (> %.0f ms)\n", label,
                Percentile(periods, 0.5), Percentile(periods, 0.99), Percentile(periods, 0.999),
                periods.empty() ? 0.0 : periods.back(), long(late), 2 * setMs);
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

TEventProfile::TEventProfile(TClassify classify) : FClassify(std::move(classify)) {
    FOpen.reserve(64);
    FStretchesMs.reserve(1 << 20);
    FFramesMs.reserve(1 << 16);
}

void TEventProfile::Restart() {
    FOwnNs.fill(0);
    FDeliveries.fill(0);
    FStretchesMs.clear();
    FFramesMs.clear();
    FByReceiver.clear();
    FClock.start();
    FCounting = true;
}

bool TEventProfile::Enter(QObject* receiver, QEvent* event) {
    if (!FCounting) return false;
    const bool frame = event->type() == QEvent::UpdateRequest;
    FOpen.push_back({FClock.nsecsElapsed(), 0, FClassify(receiver, event), frame, receiver->metaObject()->className(),
                     static_cast<int>(event->type())});
    return true;
}

void TEventProfile::Leave(bool entered) {
    if (!entered || FOpen.empty()) return;
    const TOpen open = FOpen.back();
    FOpen.pop_back();
    const qint64 took = FClock.nsecsElapsed() - open.StartNs;
    const auto work = static_cast<std::size_t>(open.Work);
    FOwnNs[work] += took - open.NestedNs;
    ++FDeliveries[work];
    TCost& cost = FByReceiver[{open.ClassName, open.EventType}];
    cost.OwnNs += took - open.NestedNs;
    ++cost.Deliveries;
    if (!FOpen.empty()) {
        FOpen.back().NestedNs += took;
        return;
    }
    if (open.Work == TWork::Tracking) return;
    FStretchesMs.push_back(double(took) * 1e-6);
    if (open.Frame) FFramesMs.push_back(double(took) * 1e-6);
}

void TEventProfile::Print(double seconds) const {
    std::printf("   window thread, ms of each second, by work:\n");
    for (std::size_t i = 0; i < FOwnNs.size(); ++i) {
        if (FDeliveries[i] == 0) continue;
        std::printf("     %-19s %8.2f ms/s in %ld events\n", WorkName(static_cast<TWork>(i)),
                    double(FOwnNs[i]) * 1e-6 / seconds, FDeliveries[i]);
    }
    std::vector<std::pair<std::pair<std::string, int>, TCost>> dearest(FByReceiver.begin(), FByReceiver.end());
    std::sort(dearest.begin(), dearest.end(),
              [](const auto& a, const auto& b) { return a.second.OwnNs > b.second.OwnNs; });
    dearest.resize(std::min<std::size_t>(dearest.size(), DEAREST_SHOWN));
    std::printf("   the dearest receivers (class, event type):\n");
    for (const auto& [key, cost] : dearest) {
        std::printf("     %-28s %4d %8.2f ms/s in %ld events\n", key.first.c_str(), key.second,
                    double(cost.OwnNs) * 1e-6 / seconds, cost.Deliveries);
    }
    for (auto [label, values] : {std::pair{"stretches (no tick)", FStretchesMs}, std::pair{"frames", FFramesMs}}) {
        std::sort(values.begin(), values.end());
        std::printf("   %-21s p50 %.3f  p99 %.3f  p99.9 %.3f  largest %.2f ms  (%zu)\n", label, Percentile(values, 0.5),
                    Percentile(values, 0.99), Percentile(values, 0.999), values.empty() ? 0.0 : values.back(),
                    values.size());
    }
}

bool TProfilingApplication::notify(QObject* receiver, QEvent* event) {
    if (!FProfile) return QApplication::notify(receiver, event);
    const bool entered = FProfile->Enter(receiver, event);
    // The profile's stack is closed whether the delivery returns or throws.
    struct TLeave {
        TEventProfile* Profile;
        bool Entered;
        ~TLeave() { Profile->Leave(Entered); }
    } leave{FProfile, entered};
    return QApplication::notify(receiver, event);
}

namespace {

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
