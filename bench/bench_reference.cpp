// The reference the window benchmark reads its figures against: the same
// port work done the plain way a Qt program would, in a window of stock
// widgets. Three 1 ms precise timers over the simulated port at 0x378: the
// line monitor reads the data and status registers into a label, the
// tracking tick steps the code towards the pivot, writes it, shows it and
// appends a log line, the drift display shows the drift from 128. The
// status lines are made as the benchmark's worst case makes them, so the
// code changes at every tick. No timer slack is asked for, no batching, no
// caching: stock Qt.
//
//     bench_reference [--seconds N] [--tick-ms N]
//     bench_reference --spin
//
// --tick-ms sets the tracking tick's period (the line monitor and the drift
// display stay at 1 ms): 1000 is the program's start-up setting. --spin only
// keeps one core busy until it is stopped, as the load that the window
// benchmark's --busy option puts on the machine.
//
// It prints the same figures as bench_window, under the setting name
// "reference", and a last line the benchmark reads:
//     figures: steps_per_s=… cpu_percent=…
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "benchfigures.h"
#include "lptio.h"
#include "lptregisters.h"
#include "plant.h"
#include "simulator.h"

namespace {

constexpr int DEFAULT_SECONDS = 60;
constexpr int SETTLE_MS = 1000;
constexpr std::uint8_t PIVOT_CODE = 128;
constexpr int MONITOR_MS = 1;
// A log of stock widgets keeps its lines bounded, as any long-running one
// must.
constexpr int LOG_LINES = 10'000;

struct TReferenceWindow : QWidget {
    TReferenceWindow(lpt::TLptSimulator& simulator, int tickMs) : Port(simulator) {
        auto* column = new QVBoxLayout(this);
        auto* row = new QHBoxLayout;
        for (QLabel* label : {Code, Lines, Drift}) row->addWidget(label);
        column->addLayout(row);
        column->addWidget(Log);
        Log->setReadOnly(true);
        Log->setMaximumBlockCount(LOG_LINES);
        resize(480, 360);
        for (QTimer* timer : {&Monitor, &Tick, &DriftDisplay}) {
            timer->setTimerType(Qt::PreciseTimer);
            timer->setInterval(MONITOR_MS);
        }
        Tick.setInterval(tickMs);
        connect(&Monitor, &QTimer::timeout, this, [this] {
            const std::uint8_t data = Port.ReadPort(lpt::LPT2, lpt::LPT_DATA);
            const std::uint8_t status = Port.ReadPort(lpt::LPT2, lpt::LPT_STATE);
            Lines->setText(QStringLiteral("%1  %2").arg(data).arg(status, 2, 16, QLatin1Char('0')));
        });
        connect(&Tick, &QTimer::timeout, this, [this] {
            const lpt::TSensorLines lines = lpt::SensorLines(Port.ReadPort(lpt::LPT2, lpt::LPT_STATE));
            if (lines.Pin10High == lines.Pin11High) return;
            CodeNow += lines.Pin10High ? -1 : 1;
            Port.WritePort(lpt::LPT2, lpt::LPT_DATA, static_cast<std::uint8_t>(CodeNow));
            Code->setText(QString::number(CodeNow));
            Log->appendPlainText(QStringLiteral("%1  %2  %3")
                                     .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")))
                                     .arg(CodeNow)
                                     .arg(Drift->text()));
            ++Steps;
        });
        connect(&DriftDisplay, &QTimer::timeout, this,
                [this] { Drift->setText(QString::number(100.0 * (CodeNow - PIVOT_CODE) / 255, 'f', 2)); });
    }
    void Start() {
        for (QTimer* timer : {&Monitor, &Tick, &DriftDisplay}) timer->start();
    }
    // The port layer the program itself uses, over the simulator.
    lpt::TLptPortConnection Port;
    int CodeNow = PIVOT_CODE;
    long Steps = 0;
    QLabel* Code = new QLabel(QStringLiteral("128"));
    QLabel* Lines = new QLabel;
    QLabel* Drift = new QLabel(QStringLiteral("0.00"));
    QPlainTextEdit* Log = new QPlainTextEdit;
    QTimer Monitor;
    QTimer Tick;
    QTimer DriftDisplay;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--spin") == 0) {
        volatile unsigned long spin = 0;
        for (;;) spin = spin + 1;
    }
    UseOffscreenWithoutDisplay();
    TProfilingApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Stock Qt doing the benchmark's port work, for reference."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("Seconds to run."), QStringLiteral("N"),
                      QString::number(DEFAULT_SECONDS)});
    parser.addOption({QStringLiteral("tick-ms"), QStringLiteral("The tracking tick's period."), QStringLiteral("N"),
                      QStringLiteral("1")});
    parser.process(app);
    const int seconds = std::max(1, parser.value(QStringLiteral("seconds")).toInt());
    const int tickMs = std::max(1, parser.value(QStringLiteral("tick-ms")).toInt());

    lpt::TLptSimulator port;
    port.OnDataWrite([&port](std::uint16_t base, std::uint8_t code) {
        port.SetStatus(base,
                       code <= PIVOT_CODE ? lpt::TLptPlant::STATUS_BELOW_TARGET : lpt::TLptPlant::STATUS_ABOVE_TARGET);
    });
    port.SetStatus(lpt::LPT_BASE_378, lpt::TLptPlant::STATUS_BELOW_TARGET);
    TReferenceWindow window(port, tickMs);
    window.show();
    window.Start();
    RunFor(SETTLE_MS);

    TTickPeriods periods(&window.Tick);
    TEventProfile profile([&window](QObject* receiver, QEvent* event) {
        if (event->type() == QEvent::Timer) {
            if (receiver == &window.Tick) return TWork::Tracking;
            if (receiver == &window.Monitor || receiver == &window.DriftDisplay) return TWork::MonitorDrift;
        }
        return ClassifyWidgetWork(receiver, event);
    });
    app.SetProfile(&profile);
    periods.Restart();
    profile.Restart();
    const long stepsBefore = window.Steps;
    const long residentStartKb = ResidentKb();
    const double cpuStart = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    RunFor(seconds * 1000);
    const double elapsed = double(wall.nsecsElapsed()) * 1e-9;
    const double cpu = CpuSeconds() - cpuStart;
    app.SetProfile(nullptr);

    const double stepsPerSecond = double(window.Steps - stepsBefore) / elapsed;
    std::printf("\n== reference: stock Qt, the same port work, %d ms tick, a label and a log line per tick\n", tickMs);
    std::printf("   tracking steps        %8.1f /s against %.0f set\n", stepsPerSecond, 1000.0 / tickMs);
    periods.Print("tick periods", tickMs);
    std::printf("   CPU                   %8.1f %% of one core\n", 100.0 * cpu / elapsed);
    std::printf("   resident memory       %8ld kB at start, %ld kB at end\n", residentStartKb, ResidentKb());
    profile.Print(elapsed);
    PrintLoadAverage();
    std::printf("figures: steps_per_s=%.1f cpu_percent=%.2f\n", stepsPerSecond, 100.0 * cpu / elapsed);
    std::fflush(stdout);
    return 0;
}
