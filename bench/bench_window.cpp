// What the main window costs at the rate its timers ask for: the real window,
// shown, over the simulated port, run for a given time in each setting, with
// the figures printed per setting. It never judges them.
//
//     bench_window [--seconds N] [--busy N] [setting...]
//
// Settings (all of them when none is named):
//   startup          the window as it starts, over the plant of --simulate
//   worst-log        tracking on, continuous, 1 ms tick, "Log" on, and the
//                    code changing at every tick
//   worst-nolog      the same with "Log" off
//   worst-simulator  the worst case with the simulator window open, the
//                    plant keeping the code on the move
//   worst-simulator-save
//                    the same, both records filled to their full size first
//                    (--prefill S seconds of the worst case, the chart's
//                    longest span by default) and both saved as CSV every
//                    10 s: the longest line-monitor gap and the code changes
//                    per second during the saves and outside them
//   reference        the stock-Qt reference (bench_reference, beside this
//                    program) run as a process of its own for as long, at a
//                    1 ms tick and, when startup ran, at the start-up tick,
//                    and every setting's steps and CPU read against it
//
// --busy N keeps N cores busy (bench_reference --spin) for the whole run,
// references included: the run under load.
//
// Each setting prints the timers' rates, the tracking tick's periods (p50,
// p99, p99.9, largest, and the ticks that came later than twice their
// period), CPU and memory, and where the window's thread spent its time:
// each kind of work's milliseconds per second, and the longest stretches it
// was busy with anything but a tick (all of them, and the window frames
// alone), the stretches a tick may have waited behind.
//
// The display is whatever is set (for instance by xvfb-run); with none, the
// offscreen platform. CPU time is this process's only: a display server's
// share of the drawing is not in it.
//
// Built for Windows (PROJECT1_WINDOWS_BENCHMARKS; scripts/bench-windows.sh
// runs it under Wine) it prints the same figures, CPU and memory being the
// process's times and working set, and no load average: Windows keeps none.
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "benchfigures.h"
#include "codehistory.h"
#include "codelog.h"
#include "plant.h"
#include "precisewakeups.h"
#include "simulator.h"
#include "samplerecord.h"
#include "simwindow.h"
#include "stripchart.h"
#include "tickgrid.h"
#include "trackingtick.h"
#include "unit1.h"

namespace {

constexpr int DEFAULT_SECONDS = 60;
// Time for the window to be mapped, laid out and settled in its setting
// before anything is counted.
constexpr int SETTLE_MS = 1000;
// The span at each end of a run over which resident memory is compared.
constexpr int MEMORY_WINDOW_S = 10;

// The oscillation's pivot: at or below it the status lines say "step up",
// above it "step down", so the code moves by one at every tracking tick and
// the loop never settles.
constexpr std::uint8_t PIVOT_CODE = 128;
constexpr int WORST_TICK_MS = 1;
// How often the save setting saves both records.
constexpr int SAVE_INTERVAL_MS = 10'000;
// The reference program is found beside this one, under its own name.
#ifdef Q_OS_WIN
const QLatin1String EXE_SUFFIX(".exe");
#else
const QLatin1String EXE_SUFFIX("");
#endif
QString ReferenceProgram() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/bench_reference") + EXE_SUFFIX;
}

const std::array<const char*, 4> TIMER_NAMES = {"Timer1", "Timer2", "Timer3", "Timer4"};
const std::array<const char*, 4> TIMER_ROLES = {"line monitor", "tracking", "single pulse", "drift display"};

struct TSetting {
    const char* Name;
    const char* Description;
    // Whether the plant of --simulate drives the status lines; otherwise
    // Apply sets them up.
    bool Plant;
    // Sets the window up over the simulator; what it returns is held for the
    // run.
    std::function<std::shared_ptr<void>(lpt::TLptSimulator&, TForm1&)> Apply;
};

void SetWorstCaseControls(TForm1& form, bool log) {
    form.SetOutputCode(PIVOT_CODE);
    form.ApplyTrackingStart(WORST_TICK_MS, false);
    form.SetLogging(log);
    form.SetTrackingOn(true);
}

std::shared_ptr<void> ApplyWorstCase(lpt::TLptSimulator& simulator, TForm1& form, bool log) {
    simulator.OnDataWrite([&simulator](std::uint16_t base, std::uint8_t code) {
        simulator.SetStatus(
            base, code <= PIVOT_CODE ? lpt::TLptPlant::STATUS_BELOW_TARGET : lpt::TLptPlant::STATUS_ABOVE_TARGET);
    });
    SetWorstCaseControls(form, log);
    return nullptr;
}

// The same pivot made by the plant: a still target half a code above the
// pivot and no dead band, so that every code is out of step. The simulator
// window records and charts every change.
struct TSimulatorWindowRun {
    TSimulatorWindowRun(lpt::TLptSimulator& simulator, TForm1& form)
        : Plant(simulator, lpt::LPT_BASE_378,
                lpt::TPlantSettings{
                    .CentreVolts = lpt::TLptPlant::CodeVolts(PIVOT_CODE) + lpt::TLptPlant::CodeVolts(1) / 2,
                    .DeadBandVolts = 0},
                [this] { return PlantTime(); }),
          Window(Plant, [&form] { return form.ReferenceText(); }) {
        Window.ShowBeside(form);
    }
    // The steady clock, moved ahead by the time the records were filled
    // with.
    std::chrono::microseconds PlantTime() const {
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - Started) +
               Ahead;
    }
    const std::chrono::steady_clock::time_point Started = std::chrono::steady_clock::now();
    std::chrono::microseconds Ahead{0};
    lpt::TLptPlant Plant;
    TSimWindow Window;
};

// Seconds of the worst case the save setting fills the records with first.
int PrefillSeconds = static_cast<int>(TSampleRecord::LONGEST_SPAN.count());

// Fills both records as that many seconds of the worst case would, through
// the windows' own controls: the code changes every plant millisecond with
// "Log" on, the chart at its longest span.
void Prefill(TSimulatorWindowRun& run, TForm1& form, int seconds) {
    run.Window.SetChartSpanSeconds(static_cast<int>(TSampleRecord::LONGEST_SPAN.count()));
    form.SetLogging(true);
    QElapsedTimer took;
    took.start();
    for (int ms = 0; ms < seconds * 1000; ++ms) {
        run.Ahead += std::chrono::milliseconds(1);
        form.SetOutputCode(ms % 2 == 0 ? PIVOT_CODE + 1 : PIVOT_CODE);
    }
    form.FlushLog();
    std::printf("   filled                %8d s of changes in %.1f s: %zu samples, %d history rows\n", seconds,
                double(took.elapsed()) / 1000.0, run.Window.Record().Size(), form.History().Size());
}

// Saves both records every SAVE_INTERVAL_MS and tells which moments fell
// within a save: from the request to the end of the last write.
struct TSaveRun {
    TSaveRun(lpt::TLptSimulator& simulator, TForm1& form) : Run(simulator, form), Form(form) {
        Prefill(Run, form, PrefillSeconds);
        SetWorstCaseControls(form, true);
        QObject::connect(&Timer, &QTimer::timeout, [this] { SaveBoth(); });
        QObject::connect(&form, &TForm1::CsvSaved, [this](const QString&, bool saved) { Reported(saved); });
        QObject::connect(&Run.Window, &TSimWindow::CsvSaved, [this](const QString&, bool saved) { Reported(saved); });
        Timer.start(SAVE_INTERVAL_MS);
    }
    void SaveBoth() {
        // Saves still on their way from the last turn are not asked for
        // again.
        if (Saving) return;
        QElapsedTimer asked;
        asked.start();
        Saving = true;
        SaveStarted.start();
        Form.SaveHistory(Folder.filePath(QStringLiteral("history.csv")));
        Run.Window.SaveCsvTo(Folder.filePath(QStringLiteral("samples.csv")));
        LongestRequestNs = std::max(LongestRequestNs, asked.nsecsElapsed());
    }
    void Reported(bool saved) {
        if (!saved) std::printf("   a save failed\n");
        if (++Reports % 2 == 0) Saved();
    }
    void Saved() {
        SavingNs += SaveStarted.nsecsElapsed();
        LongestSaveNs = std::max(LongestSaveNs, SaveStarted.nsecsElapsed());
        ++Saves;
        Saving = false;
        SaveEnded = true;
    }
    // The time spent saving, a save still on its way at the end included.
    double SavingSeconds() const { return double(SavingNs + (Saving ? SaveStarted.nsecsElapsed() : 0)) * 1e-9; }
    TSimulatorWindowRun Run;
    TForm1& Form;
    QTemporaryDir Folder;
    QTimer Timer;
    QElapsedTimer SaveStarted;
    bool Saving = false;
    // A save ended since the line monitor's last tick.
    bool SaveEnded = false;
    int Saves = 0;
    int Reports = 0;
    qint64 SavingNs = 0;
    qint64 LongestSaveNs = 0;
    // The longest time the window's thread spent asking for both saves:
    // the snapshots of both records.
    qint64 LongestRequestNs = 0;
};

const std::array<TSetting, 5> SETTINGS = {{
    {"startup", "the start-up settings, over the plant", true,
     [](lpt::TLptSimulator&, TForm1&) { return std::shared_ptr<void>(); }},
    {"worst-log", "tracking on, continuous, 1 ms tick, code changing every tick, \"Log\" on", false,
     [](lpt::TLptSimulator& simulator, TForm1& form) { return ApplyWorstCase(simulator, form, true); }},
    {"worst-nolog", "the same with \"Log\" off", false,
     [](lpt::TLptSimulator& simulator, TForm1& form) { return ApplyWorstCase(simulator, form, false); }},
    {"worst-simulator", "the worst case, \"Log\" on, with the simulator window open", false,
     [](lpt::TLptSimulator& simulator, TForm1& form) {
         auto run = std::make_shared<TSimulatorWindowRun>(simulator, form);
         SetWorstCaseControls(form, true);
         return std::shared_ptr<void>(run);
     }},
    {"worst-simulator-save", "the same, both records full, both saved as CSV every 10 s", false,
     [](lpt::TLptSimulator& simulator, TForm1& form) {
         return std::shared_ptr<void>(std::make_shared<TSaveRun>(simulator, form));
     }},
}};

// The line monitor's gaps and the code changes, apart for the moments
// within a save and those outside.
struct TSaveFigures {
    qint64 LongestGapDuringNs = 0;
    qint64 LongestGapOutsideNs = 0;
    long ChangesDuring = 0;
    long ChangesOutside = 0;
};

// What a setting's run measured that the reference is read against.
struct TRunFigures {
    double StepsPerSecond = 0;
    double CpuPercent = 0;
};
std::map<std::string, TRunFigures> Measured;

bool Within(const QObject* object, const std::function<bool(const QObject*)>& is) {
    for (; object; object = object->parent()) {
        if (is(object)) return true;
    }
    return false;
}

// The window's own timers by role; the chart, the log and the simulator
// window by their classes; the rest as any widget's.
TWork Classify(const TForm1::TTimers& timers, QObject* receiver, QEvent* event) {
    // The thread's millisecond grid wakes it for the timers that keep to
    // their period and sends their timeouts from there.
    if (event->type() == QEvent::SockAct && qobject_cast<const TTickGrid*>(receiver->parent())) {
        return TWork::Tracking;
    }
    if (event->type() == QEvent::Timer) {
        if (receiver == timers.Tick || receiver == timers.Latch) return TWork::Tracking;
        if (receiver == timers.Monitor || receiver == timers.Drift) return TWork::MonitorDrift;
        if (Within(receiver, [](const QObject* o) { return qobject_cast<const TCodeLog*>(o) != nullptr; })) {
            return TWork::Log;
        }
        if (Within(receiver, [](const QObject* o) { return qobject_cast<const TSimWindow*>(o) != nullptr; })) {
            return TWork::SimulatorData;
        }
    }
    if (event->type() == QEvent::Paint &&
        Within(receiver, [](const QObject* o) { return qobject_cast<const TStripChart*>(o) != nullptr; })) {
        return TWork::ChartPaint;
    }
    return ClassifyWidgetWork(receiver, event);
}

void RunSetting(const TSetting& setting, int seconds) {
    std::printf("\n== %s: %s\n", setting.Name, setting.Description);

    // As the program runs with --simulate: only the port at 0x378. Declared
    // before the window, which closes its device on them when it goes.
    lpt::TLptSimulator simulator;
    simulator.SetPortPresent(lpt::LPT_BASE_3BC, false);
    simulator.SetPortPresent(lpt::LPT_BASE_278, false);
    std::unique_ptr<lpt::TLptPlant> plant;
    if (setting.Plant) plant = std::make_unique<lpt::TLptPlant>(simulator, lpt::LPT_BASE_378);
    TForm1 form(simulator);
    form.show();
    const std::shared_ptr<void> opened = setting.Apply(simulator, form);

    RunFor(SETTLE_MS);

    std::array<long, 4> ticks{};
    const TForm1::TTimers timers = form.Timers();
    const std::array<const QTimer*, 4> timerList = {timers.Monitor, timers.Tick, timers.Latch, timers.Drift};
    for (std::size_t i = 0; i < timerList.size(); ++i) {
        QObject::connect(timerList[i], &QTimer::timeout, [&ticks, i] { ++ticks[i]; });
    }
    TTickPeriods periods(timers.Tick);
    TEventProfile profile([&timers](QObject* receiver, QEvent* event) { return Classify(timers, receiver, event); });
    static_cast<TProfilingApplication*>(QCoreApplication::instance())->SetProfile(&profile);
    TSaveRun* saves =
        std::string_view(setting.Name) == "worst-simulator-save" ? static_cast<TSaveRun*>(opened.get()) : nullptr;
    TSaveFigures saveFigures;
    QElapsedTimer monitorClock;
    qint64 longestGapNs = 0;
    QObject::connect(timers.Monitor, &QTimer::timeout, [&monitorClock, &longestGapNs, &saveFigures, saves] {
        if (monitorClock.isValid()) {
            const qint64 gap = monitorClock.nsecsElapsed();
            longestGapNs = std::max(longestGapNs, gap);
            // A gap that a save overlapped counts as one
            // during the saves.
            qint64& longest = saves && (saves->Saving || saves->SaveEnded) ? saveFigures.LongestGapDuringNs
                                                                           : saveFigures.LongestGapOutsideNs;
            longest = std::max(longest, gap);
        }
        if (saves) saves->SaveEnded = false;
        monitorClock.start();
    });
    long codeChanges = 0;
    QObject::connect(&form, &TForm1::CodeChanged, [&codeChanges, &saveFigures, saves] {
        ++codeChanges;
        ++(saves && saves->Saving ? saveFigures.ChangesDuring : saveFigures.ChangesOutside);
    });
    long residentPeakKb = 0;
    QTimer memoryProbe;
    QObject::connect(&memoryProbe, &QTimer::timeout,
                     [&residentPeakKb] { residentPeakKb = std::max(residentPeakKb, ResidentKb()); });
    if (saves) memoryProbe.start(100);

    const bool longRun = seconds >= 2 * MEMORY_WINDOW_S;
    long residentFirstKb = 0;
    long residentLastKb = 0;
    // The change history's entries meanwhile: the records grow by design,
    // a sample and an entry per code change, within their bounds.
    qint64 historyFirst = 0;
    qint64 historyLast = 0;
    if (longRun) {
        QTimer::singleShot(MEMORY_WINDOW_S * 1000, &form, [&residentFirstKb, &historyFirst, &form] {
            residentFirstKb = ResidentKb();
            historyFirst = form.History().Added();
        });
        QTimer::singleShot((seconds - MEMORY_WINDOW_S) * 1000, &form, [&residentLastKb, &historyLast, &form] {
            residentLastKb = ResidentKb();
            historyLast = form.History().Added();
        });
    }

    const long residentStartKb = ResidentKb();
    periods.Restart();
    profile.Restart();
    const double cpuStart = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    RunFor(seconds * 1000);
    const double elapsed = double(wall.nsecsElapsed()) * 1e-9;
    const double cpu = CpuSeconds() - cpuStart;
    static_cast<TProfilingApplication*>(QCoreApplication::instance())->SetProfile(nullptr);
    const long residentEndKb = ResidentKb();

    for (std::size_t i = 0; i < TIMER_NAMES.size(); ++i) {
        std::printf("   %s %-14s %8.1f ticks/s\n", TIMER_NAMES[i], TIMER_ROLES[i], double(ticks[i]) / elapsed);
    }
    std::printf("   code changes          %8.1f /s against %d set\n", double(codeChanges) / elapsed,
                1000 / timers.Tick->interval());
    if (periods.Periods() > 0) periods.Print("tick periods", timers.Tick->interval());
    Measured[setting.Name] = {double(codeChanges) / elapsed, 100.0 * cpu / elapsed};
    std::printf("   CPU                   %8.1f %% of one core\n", 100.0 * cpu / elapsed);
    std::printf("   resident memory       %8ld kB at start, %ld kB at end (%+ld kB)\n", residentStartKb, residentEndKb,
                residentEndKb - residentStartKb);
    if (longRun) {
        std::printf("                         %8ld kB after %d s, %ld kB %d s before the end (%+ld kB)\n",
                    residentFirstKb, MEMORY_WINDOW_S, residentLastKb, MEMORY_WINDOW_S,
                    residentLastKb - residentFirstKb);
        std::printf(
            "                         the change history took %lld entries meanwhile (%.1f bytes of growth each)\n",
            static_cast<long long>(historyLast - historyFirst),
            historyLast > historyFirst
                ? 1024.0 * double(residentLastKb - residentFirstKb) / double(historyLast - historyFirst)
                : 0.0);
    }
    std::printf("   longest Timer1 gap    %8.1f ms\n", double(longestGapNs) * 1e-6);
    if (saves) {
        const double during = saves->SavingSeconds();
        const double outside = elapsed - during;
        std::printf("   saves                 %8d of both records done, %.3f s spent saving, the longest %.1f ms\n",
                    saves->Saves, during, double(saves->LongestSaveNs) * 1e-6);
        std::printf("   asking for both saves %8.1f ms at the longest, on the window's thread\n",
                    double(saves->LongestRequestNs) * 1e-6);
        std::printf("   longest Timer1 gap    %8.1f ms during saves, %.1f ms outside\n",
                    double(saveFigures.LongestGapDuringNs) * 1e-6, double(saveFigures.LongestGapOutsideNs) * 1e-6);
        std::printf("   code changes          %8.1f /s during saves, %.1f /s outside\n",
                    during > 0 ? double(saveFigures.ChangesDuring) / during : 0.0,
                    outside > 0 ? double(saveFigures.ChangesOutside) / outside : 0.0);
        std::printf("   resident memory peak  %8ld kB\n", residentPeakKb);
    }
    profile.Print(elapsed);
    PrintLoadAverage();
    std::fflush(stdout);
}

// Runs the stock-Qt reference after the settings for as long as each ran,
// with the given tracking tick, prints what it prints, and reads its
// figures.
std::optional<TRunFigures> RunReference(int seconds, int tickMs) {
    QProcess reference;
    reference.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reference.start(ReferenceProgram(), {QStringLiteral("--seconds"), QString::number(seconds),
                                         QStringLiteral("--tick-ms"), QString::number(tickMs)});
    if (!reference.waitForFinished((seconds + 60) * 1000)) {
        std::printf("\n== reference: bench_reference did not run (%s)\n", qPrintable(reference.errorString()));
        return std::nullopt;
    }
    const QByteArray output = reference.readAllStandardOutput();
    std::optional<TRunFigures> figures;
    for (const QByteArray& line : output.split('\n')) {
        if (!line.startsWith("figures:")) {
            if (!line.isEmpty() || !figures) std::printf("%s\n", line.constData());
            continue;
        }
        TRunFigures read{};
        if (std::sscanf(line.constData(), "figures: steps_per_s=%lf cpu_percent=%lf", &read.StepsPerSecond,
                        &read.CpuPercent) == 2) {
            figures = read;
        }
    }
    std::fflush(stdout);
    return figures;
}

// Each worst case against the reference at a 1 ms tick, and the start-up
// settings against the reference at the start-up tick, of the same run.
void PrintAgainstReference(const std::optional<TRunFigures>& worst, const std::optional<TRunFigures>& startup) {
    std::printf("\n== against the reference\n");
    for (const auto& [name, figures] : Measured) {
        if (name == "startup") {
            if (startup) {
                std::printf("   %-21s CPU %.2f × the reference's at a %d ms tick (%.1f %%)\n", name.c_str(),
                            figures.CpuPercent / startup->CpuPercent, TRACKING_TICK_DEFAULT_MS, startup->CpuPercent);
            }
            continue;
        }
        if (worst) {
            std::printf("   %-21s steps %.2f ×, CPU %.2f × the reference's at a 1 ms tick (%.1f steps/s, %.1f %%)\n",
                        name.c_str(), figures.StepsPerSecond / worst->StepsPerSecond,
                        figures.CpuPercent / worst->CpuPercent, worst->StepsPerSecond, worst->CpuPercent);
        }
    }
    std::fflush(stdout);
}

// Processes that keep a core busy each, for the benchmark's run under load;
// stopped when it ends.
class TBusyProcesses {
public:
    explicit TBusyProcesses(int count) {
        for (int i = 0; i < count; ++i) {
            auto& process = FProcesses.emplace_back(std::make_unique<QProcess>());
            process->start(ReferenceProgram(), {QStringLiteral("--spin")});
        }
    }
    ~TBusyProcesses() {
        for (auto& process : FProcesses) {
            process->kill();
            process->waitForFinished();
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> FProcesses;
};

}  // namespace

int main(int argc, char** argv) {
    UseOffscreenWithoutDisplay();
    // As the program itself does before its window exists.
    RequestPreciseWakeups();
    TProfilingApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The main window's timer rates, CPU and memory per setting."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("Seconds per setting."), QStringLiteral("N"),
                      QString::number(DEFAULT_SECONDS)});
    parser.addOption({QStringLiteral("prefill"),
                      QStringLiteral("Seconds of the worst case that worst-simulator-save fills the records with."),
                      QStringLiteral("S"), QString::number(PrefillSeconds)});
    parser.addOption({QStringLiteral("busy"),
                      QStringLiteral("Processes that keep a core busy each during the whole run (the load)."),
                      QStringLiteral("N"), QStringLiteral("0")});
    parser.addPositionalArgument(QStringLiteral("setting"),
                                 QStringLiteral("startup, worst-log, worst-nolog, worst-simulator, "
                                                "worst-simulator-save, reference; all of them when none is named."));
    parser.process(app);
    const int seconds = std::max(1, parser.value(QStringLiteral("seconds")).toInt());
    PrefillSeconds = std::max(0, parser.value(QStringLiteral("prefill")).toInt());
    const QStringList named = parser.positionalArguments();
    const int busy = std::max(0, parser.value(QStringLiteral("busy")).toInt());
    const TBusyProcesses load(busy);

    std::printf("bench_window: %d s per setting, display platform \"%s\", %d busy processes\n", seconds,
                qPrintable(QGuiApplication::platformName()), busy);
    for (const QString& name : named) {
        if (name != QStringLiteral("reference") &&
            std::none_of(SETTINGS.begin(), SETTINGS.end(), [&name](const TSetting& s) { return name == s.Name; })) {
            std::printf("\n== %s: no such setting\n", qPrintable(name));
        }
    }
    for (const TSetting& setting : SETTINGS) {
        if (named.isEmpty() || named.contains(QLatin1String(setting.Name))) RunSetting(setting, seconds);
    }
    if (named.isEmpty() || named.contains(QStringLiteral("reference"))) {
        const std::optional<TRunFigures> worst = RunReference(seconds, WORST_TICK_MS);
        std::optional<TRunFigures> startup;
        if (Measured.contains("startup")) startup = RunReference(seconds, TRACKING_TICK_DEFAULT_MS);
        PrintAgainstReference(worst, startup);
    }
    return 0;
}
