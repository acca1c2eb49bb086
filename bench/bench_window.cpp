// What the main window costs at the rate its timers ask for: the real window,
// shown, over the simulated port, run for a given time in each setting, with
// the figures printed per setting. It never judges them.
//
//     bench_window [--seconds N] [setting...]
//
// Settings (all of them when none is named):
//   startup          the window as it starts, over the plant of --simulate
//   worst-log        tracking on, continuous, 1 ms tick, "Log" on, and the
//                    code changing at every tick
//   worst-nolog      the same with "Log" off
//   worst-simulator  the worst case with the simulator window open, the
//                    plant keeping the code on the move
//
// The display is whatever is set (for instance by xvfb-run); with none, the
// offscreen platform. CPU time is this process's only: a display server's
// share of the drawing is not in it.
#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

#include "plant.h"
#include "precisewakeups.h"
#include "simulator.h"
#include "simwindow.h"
#include "spinedit.h"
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
constexpr std::uint8_t SIMULATED_TARGET = 150;  // the plant of --simulate
constexpr int WORST_TICK_MS = 1;

const std::array<const char*, 4> TIMER_NAMES = {"Timer1", "Timer2", "Timer3", "Timer4"};
const std::array<const char*, 4> TIMER_ROLES = {"line monitor", "tracking", "single pulse", "drift display"};

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// VmRSS from /proc/self/status, in kB; 0 where there is no such file.
long ResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// The machine's load over the last minute: the figures of a shared machine
// read differently under load.
QString LoadAverage() {
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (!loadavg.open(QIODevice::ReadOnly)) return QStringLiteral("unknown");
    return QString::fromLatin1(loadavg.readLine().split(' ').value(0));
}

// Runs the event loop for the given time.
void RunFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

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
    form.findChild<TSpinEdit*>(QStringLiteral("SpinEdit1"))->SetValue(PIVOT_CODE);
    form.findChild<TSpinEdit*>(QStringLiteral("SpinEdit2"))->SetValue(WORST_TICK_MS);
    form.findChild<QRadioButton*>(QStringLiteral("RadioButton2"))->setChecked(true);
    form.findChild<QCheckBox*>(QStringLiteral("CheckBox2"))->setChecked(log);
    form.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(true);
}

std::shared_ptr<void> ApplyWorstCase(lpt::TLptSimulator& simulator, TForm1& form, bool log) {
    simulator.OnDataWrite([&simulator](std::uint16_t base, std::uint8_t code) {
        simulator.SetStatus(base, code <= PIVOT_CODE ? lpt::TLptPlant::STATUS_BELOW_TARGET
                                                     : lpt::TLptPlant::STATUS_ABOVE_TARGET);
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
                lpt::TPlantSettings{.CentreVolts = lpt::TLptPlant::CodeVolts(PIVOT_CODE) +
                                                   lpt::TLptPlant::CodeVolts(1) / 2,
                                    .DeadBandVolts = 0}),
          Window(Plant, [reference = form.findChild<QLineEdit*>(QStringLiteral("Edit1"))] { return reference->text(); }) {
        Window.ShowBeside(form);
    }
    lpt::TLptPlant Plant;
    TSimWindow Window;
};

const std::array<TSetting, 4> SETTINGS = {{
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
}};

void RunSetting(const TSetting& setting, int seconds) {
    std::printf("\n== %s: %s\n", setting.Name, setting.Description);

    // As the program runs with --simulate: only the port at 0x378. Declared
    // before the window, which closes its device on them when it goes.
    lpt::TLptSimulator simulator;
    simulator.SetPortPresent(lpt::LPT_BASE_3BC, false);
    simulator.SetPortPresent(lpt::LPT_BASE_278, false);
    std::unique_ptr<lpt::TLptPlant> plant;
    if (setting.Plant) plant = std::make_unique<lpt::TLptPlant>(simulator, lpt::LPT_BASE_378, SIMULATED_TARGET);
    TForm1 form(simulator);
    form.show();
    const std::shared_ptr<void> opened = setting.Apply(simulator, form);

    RunFor(SETTLE_MS);

    std::array<long, 4> ticks{};
    for (std::size_t i = 0; i < TIMER_NAMES.size(); ++i) {
        QObject::connect(form.findChild<QTimer*>(QLatin1String(TIMER_NAMES[i])), &QTimer::timeout,
                         [&ticks, i] { ++ticks[i]; });
    }
    QElapsedTimer monitorClock;
    qint64 longestGapNs = 0;
    QObject::connect(form.findChild<QTimer*>(QStringLiteral("Timer1")), &QTimer::timeout,
                     [&monitorClock, &longestGapNs] {
                         if (monitorClock.isValid()) longestGapNs = std::max(longestGapNs, monitorClock.nsecsElapsed());
                         monitorClock.start();
                     });
    long codeChanges = 0;
    QObject::connect(form.findChild<TSpinEdit*>(QStringLiteral("SpinEdit1")), &TSpinEdit::Change,
                     [&codeChanges] { ++codeChanges; });

    const bool longRun = seconds >= 2 * MEMORY_WINDOW_S;
    long residentFirstKb = 0;
    long residentLastKb = 0;
    if (longRun) {
        QTimer::singleShot(MEMORY_WINDOW_S * 1000, &form, [&residentFirstKb] { residentFirstKb = ResidentKb(); });
        QTimer::singleShot((seconds - MEMORY_WINDOW_S) * 1000, &form,
                           [&residentLastKb] { residentLastKb = ResidentKb(); });
    }

    const long residentStartKb = ResidentKb();
    const double cpuStart = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    RunFor(seconds * 1000);
    const double elapsed = double(wall.nsecsElapsed()) * 1e-9;
    const double cpu = CpuSeconds() - cpuStart;
    const long residentEndKb = ResidentKb();

    for (std::size_t i = 0; i < TIMER_NAMES.size(); ++i) {
        std::printf("   %s %-14s %8.1f ticks/s\n", TIMER_NAMES[i], TIMER_ROLES[i], double(ticks[i]) / elapsed);
    }
    std::printf("   code changes          %8.1f /s\n", double(codeChanges) / elapsed);
    std::printf("   CPU                   %8.1f %% of one core\n", 100.0 * cpu / elapsed);
    std::printf("   resident memory       %8ld kB at start, %ld kB at end (%+ld kB)\n", residentStartKb,
                residentEndKb, residentEndKb - residentStartKb);
    if (longRun) {
        std::printf("                         %8ld kB after %d s, %ld kB %d s before the end (%+ld kB)\n",
                    residentFirstKb, MEMORY_WINDOW_S, residentLastKb, MEMORY_WINDOW_S,
                    residentLastKb - residentFirstKb);
    }
    std::printf("   longest Timer1 gap    %8.1f ms\n", double(longestGapNs) * 1e-6);
    std::printf("   load average (1 min)  %8s at the end\n", qPrintable(LoadAverage()));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // As the program itself does before its window exists.
    RequestPreciseWakeups();
    Q_INIT_RESOURCE(resources);
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The main window's timer rates, CPU and memory per setting."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("Seconds per setting."), QStringLiteral("N"),
                      QString::number(DEFAULT_SECONDS)});
    parser.addPositionalArgument(QStringLiteral("setting"),
                                 QStringLiteral("startup, worst-log, worst-nolog, worst-simulator; "
                                                "all of them when none is named."));
    parser.process(app);
    const int seconds = std::max(1, parser.value(QStringLiteral("seconds")).toInt());
    const QStringList named = parser.positionalArguments();

    std::printf("bench_window: %d s per setting, display platform \"%s\"\n", seconds,
                qPrintable(QGuiApplication::platformName()));
    for (const QString& name : named) {
        if (std::none_of(SETTINGS.begin(), SETTINGS.end(), [&name](const TSetting& s) { return name == s.Name; })) {
            std::printf("\n== %s: no such setting\n", qPrintable(name));
        }
    }
    for (const TSetting& setting : SETTINGS) {
        if (named.isEmpty() || named.contains(QLatin1String(setting.Name))) RunSetting(setting, seconds);
    }
    return 0;
}
