#include "windowlessrun.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include "classtable.h"
#include "csvdialect.h"
#include "csvfile.h"
#include "fasttracking.h"
#include "labreport.h"
#include "language.h"
#include "looprecorder.h"
#include "plant.h"
#include "precisewakeups.h"
#include "program.h"
#include "qualitysummary.h"
#include "samplecsv.h"
#include "savefiles.h"
#include "savetarget.h"
#include "simulator.h"
#include "timebase.h"
#include "trackingoptions.h"
#include "unit1.h"

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// The figures span the whole run and a little more: a run in real time
// ends a few milliseconds after its time, and none of it may fall out.
constexpr milliseconds SPAN_MARGIN{1000};
// The longest run keeps every sample: the record takes one at most at each
// of the plant's grid steps and at each code write, and the fastest tick
// writes at most once a grid step.
constexpr double MOST_SAMPLES_PER_SECOND = 2 * (1'000'000.0 / lpt::TLptPlant::GRID_STEP.count());
static_assert(TSampleRecord::CAPACITY >= TRunRequest::LONGEST_SECONDS * MOST_SAMPLES_PER_SECOND + 1);

QString Fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

QString LagText(const TQualityFigures& f) {
    const QString range = Fixed(f.LagSearchMs, 0);
    if (f.HasLag) {
        return QStringLiteral("%1 ms%2 (looked for within ±%3 ms)")
            .arg(Fixed(f.LagMs, 0), f.LagMs < 0 ? QStringLiteral(": the code leads the target") : QString(), range);
    }
    switch (f.NoLag) {
        case TNoLag::TargetTooStill:
            break;
        case TNoLag::SpanTooShort:
            return QStringLiteral("— (span too short: the best shift is at ±%1 ms, a quarter of the span)").arg(range);
        case TNoLag::SearchLimit:
            return QStringLiteral("— (search limit reached: the best shift is at ±%1 ms, the lag may be longer)")
                .arg(range);
    }
    return QStringLiteral("— (target too still: it moved by a code or less)");
}

QString FiguresText(const TQualityFigures& f) {
    if (f.Samples == 0) return QStringLiteral("No quality figures: the run recorded no samples.\n");
    const auto millivolts = [](double codes) { return Fixed(codes * lpt::TLptPlant::MILLIVOLTS_PER_CODE, 1); };
    QString text = QStringLiteral("Tracking quality over %1 s (%2 samples, one every %3 ms):\n")
                       .arg(Fixed(f.SpanSeconds, 2))
                       .arg(f.Samples)
                       .arg(std::chrono::duration_cast<milliseconds>(TLoopRecorder::QUALITY_GRID).count());
    text += QStringLiteral("  error (code - target), codes: mean %1, RMS %2, largest %3\n")
                .arg(Fixed(f.MeanAbsError, 2), Fixed(f.RmsError, 2), Fixed(f.MaxAbsError, 2));
    text += QStringLiteral("  error, mV: mean %1, RMS %2, largest %3\n")
                .arg(millivolts(f.MeanAbsError), millivolts(f.RmsError), millivolts(f.MaxAbsError));
    text += QStringLiteral("  in the dead band: %1 %\n").arg(Fixed(f.InBandPercent, 1));
    text += QStringLiteral("  steps: %1 per s, reversals: %2 per s\n")
                .arg(Fixed(f.StepsPerSecond, 2), Fixed(f.ReversalsPerSecond, 2));
    text += QStringLiteral("  tracking lag: %1\n").arg(LagText(f));
    return text;
}

// The report's name as the command line gave it: a name whose bytes are
// not text in the system's encoding would be written under another name.
bool NameAsGiven(const QString& name, int argc, char** argv) {
    const QByteArray bytes = name.toLocal8Bit();
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == bytes || argument.endsWith("=" + bytes)) return true;
    }
    return false;
}

// The figures' file as it goes to disk: in the run's form of CSV.
QByteArray SummaryInDialect(const TRunRequest& run, const QByteArray& summary) {
    return WholeCsv(InCsvDialect(run.Dialect, [&summary](const TCsvChunkSink& sink) { sink(summary); }));
}

// Why the run's files cannot be written, found before the run starts, or
// empty: an hour's run must not end in a file that cannot be written, nor
// in a class's table that it may not add to.
QString ReportProblem(const TRunRequest& run, const lpt::TPlantSettings& plant, int argc, char** argv) {
    for (const QString& name : {run.Report, run.Figures, run.ReportPdf}) {
        if (!name.isEmpty() && !NameAsGiven(name, argc, argv)) {
            return QStringLiteral("Project1: cannot write %1: the name is not valid text in the system's encoding.\n")
                .arg(name);
        }
    }
    for (const QString& path : {run.ReportPdf, run.Report, run.Report.isEmpty() ? QString() : FiguresPath(run)}) {
        if (path.isEmpty()) continue;
        if (const QString problem = SaveTargetProblem(path); !problem.isEmpty()) {
            return QStringLiteral("Project1: cannot write %1: %2.\n").arg(path, problem);
        }
    }
    if (run.Report.isEmpty()) return QString();
    // The header does not depend on the figures: those of no samples do.
    QString problem;
    const QString summaryPath = FiguresPath(run);
    if (!ClassTableText(summaryPath, SummaryInDialect(run, QualitySummaryCsv(std::nullopt, plant, {})), problem)) {
        return QStringLiteral("Project1: cannot add to %1: %2.\n").arg(summaryPath, problem);
    }
    return QString();
}

// Whether the run's files, if any, can be written where the command line
// names them; if not, a line on standard error says why.
bool FilesCanBeWritten(const TRunRequest& run, const lpt::TPlantSettings& plant, int argc, char** argv) {
    if (run.Report.isEmpty() && run.ReportPdf.isEmpty()) return true;
    const QString problem = ReportProblem(run, plant, argc, argv);
    if (!problem.isEmpty()) Print(stderr, problem);
    return problem.isEmpty();
}

// Qt's offscreen platform reads its fonts from a folder of font files. On
// Windows that is lib\fonts of Qt's prefix, which the program's folder does
// not have: the PDF report's text would come out as filled boxes, with "Cannot
// find font directory" on standard error. Windows' own fonts serve instead,
// unless QT_QPA_FONTDIR already names a folder (Project1.com sets the same).
void PointAtWindowsFonts() {
#ifdef _WIN32
    if (!qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR")) return;
    const QString fonts = QStandardPaths::writableLocation(QStandardPaths::FontsLocation);
    if (!fonts.isEmpty()) qputenv("QT_QPA_FONTDIR", QDir::toNativeSeparators(fonts).toLocal8Bit());
#endif
}

// No display is needed: Qt takes a -platform option on the command line
// over the environment, so only that can name another platform. The
// environment's own choice is a desktop session's, not this run's.
void UseOffscreenPlatform() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    PointAtWindowsFonts();
}

// The run's clocks, declared before everything that reads them. A fast
// run's plant and records read the run's own time, moved only by the run.
// In real time the plant's clock stands at its start until the loop's first
// tick, so that the target starts moving with the loop and the first sample
// is in step, however long the program took to start; it stops at the run's
// length, so that the figures cover that exactly.
struct TRunClocks {
    explicit TRunClocks(const TRunRequest& run)
        : Fast(run.Fast), RunLength(std::llround(run.Seconds * 1e6)), Skip(std::llround(run.SkipSeconds * 1e6)) {}
    TRunClocks(const TRunClocks&) = delete;
    TRunClocks& operator=(const TRunClocks&) = delete;

    // The plant's clock; it reads these clocks, which outlive the plant.
    lpt::TPlantClock PlantClock() {
        if (Fast) return [this] { return FastNow; };
        return [this] { return LoopStart ? std::min(Steady() - *LoopStart, RunLength) : microseconds{0}; };
    }

    const bool Fast;
    const microseconds RunLength;
    // The figures start afresh at --skip: the approach from the start code
    // is left out of them, and stays in the samples.
    const microseconds Skip;
    microseconds FastNow{0};
    const lpt::TPlantClock Steady = lpt::SteadyPlantClock();
    std::optional<microseconds> LoopStart;  // the steady clock at the first tick
};

// The window, never shown, starts as the options say and with tracking on,
// its records on the run's time base.
void StartTracking(TForm1& form, const TTimeBase& base, const TTrackingStart& start) {
    form.UseTimeBase(base);
    ApplyTrackingStart(form, start);
    // Tracking is on as the window starts; were it not, the run ticks the
    // box as a user does.
    if (!form.TrackingOn()) form.SetTrackingOn(true);
}

// The figures start afresh from the plant's present: the moments up to it
// are taken first, so that the figures count only those after it.
void RestartFiguresNow(lpt::TLptPlant& plant, TLoopRecorder& recorder) {
    plant.Now();
    recorder.RestartFigures();
}

// The fast run: the run's own clock goes from one due time of the tracking
// timers to the next, until the run's length.
void DriveFast(TForm1& form, TRunClocks& clocks, lpt::TLptPlant& plant, TLoopRecorder& recorder) {
    TFastTracking tracking(form, clocks.FastNow);
    const microseconds runStart = clocks.FastNow;
    if (clocks.Skip.count() > 0) {
        tracking.RunUntil(runStart + clocks.Skip);
        // The moments up to the skip's own are taken before the figures
        // restart, whether or not a tick fell on it: the figures then
        // count the moments after it, 100 a second whatever the tick.
        RestartFiguresNow(plant, recorder);
    }
    tracking.RunUntil(runStart + clocks.RunLength);
}

// The run in real time: the window's own timers drive the loop until the
// run's length has passed since its first tick. The window times its ticks
// itself (TForm1::LateTicks): a loaded machine delays them, and that tells a
// student whether the figures were disturbed.
void DriveInRealTime(QApplication& app, const TForm1& form, TRunClocks& clocks, lpt::TLptPlant& plant,
                     TLoopRecorder& recorder) {
    // Connected after the window's own handler: the first tick reads
    // the plant at its start, then the plant's clock starts.
    const QMetaObject::Connection ticks = QObject::connect(form.Timers().Tick, &QTimer::timeout, &app, [&] {
        if (clocks.LoopStart) return;
        clocks.LoopStart = clocks.Steady();
        if (clocks.Skip.count() > 0) {
            QTimer::singleShot(std::chrono::ceil<milliseconds>(clocks.Skip), Qt::PreciseTimer, &app,
                               [&plant, &recorder] { RestartFiguresNow(plant, recorder); });
        }
        QTimer::singleShot(std::chrono::ceil<milliseconds>(clocks.RunLength), Qt::PreciseTimer, &app,
                           &QCoreApplication::quit);
    });
    app.exec();
    // A later tick must not reach into this function's variables.
    QObject::disconnect(ticks);
    // A timer may end the loop a little early: the plant's clock still
    // reaches the run's length.
    while (clocks.Steady() - *clocks.LoopStart < clocks.RunLength) std::this_thread::sleep_for(microseconds(200));
}

// Runs the loop for the run's length.
void DriveLoop(QApplication& app, TForm1& form, TRunClocks& clocks, lpt::TLptPlant& plant, TLoopRecorder& recorder) {
    if (clocks.Fast) {
        DriveFast(form, clocks, plant, recorder);
    } else {
        DriveInRealTime(app, form, clocks, plant, recorder);
    }
}

// The ticks that came late from the figures' start (--skip) to the run's
// end, on the window's time base; none are timed in a fast run, whose own
// clock keeps the tick exactly.
std::optional<TLateTickFigures> LateTicksOverFigures(const TForm1& form, const TTimeBase& base,
                                                     const TRunClocks& clocks) {
    if (clocks.Fast || !clocks.LoopStart) return std::nullopt;
    return form.LateTicks().Between(base.Since(*clocks.LoopStart + clocks.Skip),
                                    base.Since(*clocks.LoopStart + clocks.RunLength));
}

// What the run did, as its lines and files tell it.
struct TRunOutcome {
    microseconds Start;  // the plant's time at the run's start and end
    microseconds End;
    // The plant's zero on the records' time base: in real time, the loop's
    // first tick.
    microseconds PlantStart;
    microseconds Skip;         // the figures' start from the run's start
    microseconds LongestWait;  // between two ticks; real time only
    // The ticks that came late within the figures' span; real time only.
    std::optional<TLateTickFigures> LateTicks;
    TTrackingSettings Tracking;
    lpt::TPlantSettings Plant;
    TQualityFigures Figures;
    const TSampleRecord& Record;
};

// The late ticks, where the ticks were timed: a student sees that the
// figures of a loaded machine were disturbed.
QString LateTicksText(const std::optional<TLateTickFigures>& late) {
    if (!late) return {};
    if (late->Late == 0) return QStringLiteral("  late ticks: none over the figures' span\n");
    return QStringLiteral(
               "  late ticks: %1 over the figures' span (each more than 1.5 ticks after the one before), "
               "the longest wait %2 ms: the figures were disturbed\n")
        .arg(late->Late)
        .arg(Fixed(lpt::Milliseconds(late->LongestWait), 1));
}

// The run's lines on standard output, and on standard error the samples
// that the record dropped.
void PrintRunLines(const TRunRequest& run, const TRunOutcome& outcome) {
    Print(stdout,
          QStringLiteral("Ran %1 s of the loop (%2): tick %3 ms, %4 tracking.\n")
                  .arg(Fixed(std::chrono::duration<double>(outcome.End - outcome.Start).count(), 3),
                       run.Fast ? QStringLiteral("fast, on the plant's clock") : QStringLiteral("real time"))
                  .arg(outcome.Tracking.TickMs)
                  .arg(outcome.Tracking.SinglePulse ? QStringLiteral("single-pulse") : QStringLiteral("continuous")) +
              FiguresText(outcome.Figures) +
              (run.Fast ? QString()
                        : QStringLiteral("  longest wait between ticks: %1 ms (the tick is %2 ms)\n")
                              .arg(Fixed(std::chrono::duration<double, std::milli>(outcome.LongestWait).count(), 1))
                              .arg(outcome.Tracking.TickMs)) +
              LateTicksText(outcome.LateTicks));
    if (outcome.Skip.count() > 0) {
        Print(stdout, QStringLiteral("  (the figures from %1 s of the run on; the samples hold the whole run)\n")
                          .arg(Fixed(run.SkipSeconds, 3)));
    }
    if (outcome.Record.Dropped() > 0) {
        Print(stderr, QStringLiteral("Project1: the record was full; its oldest %1 samples are not in the report.\n")
                          .arg(outcome.Record.Dropped()));
    }
}

// The report a student hands in, with the chart of the whole run, its time
// counted from the run's start.
TLabReport RunReport(const TRunRequest& run, const TRunOutcome& outcome) {
    TLabReport report;
    report.Student = {run.Student, run.Group};
    report.When = QDateTime::currentDateTime();
    report.Version = QStringLiteral(PROJECT1_VERSION);
    report.Plant = outcome.Plant;
    report.Tracking = outcome.Tracking;
    report.Record = outcome.Record.Snapshot();
    TChartView& view = report.Chart.View;
    view.SpanSeconds =
        std::max(1, static_cast<int>(std::ceil(std::chrono::duration<double>(outcome.End - outcome.Start).count())));
    view.Now = outcome.End;
    view.Origin = outcome.Start;
    view.Axis = TTimeAxis::SinceStart;
    view.DeadBandVolts = outcome.Plant.DeadBandVolts;
    view.QuantityShown = outcome.Plant.LagMilliseconds > 0 || outcome.Plant.DelayMilliseconds > 0;
    report.Figures = outcome.Figures;
    report.Cover = {TFiguresCover::TOver::Run, run.SkipSeconds};
    report.LateTicks = outcome.LateTicks;
    return report;
}

// The report's pages in the --lang language, as the window would speak;
// the lines printed stay English.
QByteArray PdfInLanguage(const TLabReport& report, const QString& language, QTranslator* english) {
    if (english) QCoreApplication::removeTranslator(english);
    const std::unique_ptr<QTranslator> translator = LoadTranslator(language);
    if (translator) QCoreApplication::installTranslator(translator.get());
    const QByteArray pdf = PdfReport(report);
    if (translator) QCoreApplication::removeTranslator(translator.get());
    if (english) QCoreApplication::installTranslator(english);
    return pdf;
}

// Writes the PDF report and says so on standard output, or on standard
// error why it could not; false then.
bool WritePdfReport(const TRunRequest& run, const QString& language, QTranslator* english, const TRunOutcome& outcome) {
    const QByteArray pdf = PdfInLanguage(RunReport(run, outcome), language, english);
    TSaveFailure failure;
    if (pdf.isEmpty()) {
        failure = {run.ReportPdf, QStringLiteral("the report could not be drawn")};
    }
    if (!pdf.isEmpty() &&
        SaveFilesTogether({{run.ReportPdf, [&pdf](const TCsvChunkSink& sink) { sink(pdf); }}}, failure)) {
        Print(stdout, QStringLiteral("Report written: %1\n").arg(run.ReportPdf));
        return true;
    }
    Print(stderr, QStringLiteral("Project1: cannot write %1: %2.\n").arg(failure.Path, failure.Reason));
    return false;
}

// Writes the samples and the figures as one save: both files new, or both
// as they were. Says what was written on standard output, or on standard
// error why not; false then.
bool WriteSamplesAndFigures(const TRunRequest& run, const TTimeBase& base, const TRunOutcome& outcome) {
    const QString summaryPath = FiguresPath(run);
    const QByteArray summary =
        SummaryInDialect(run, QualitySummaryCsv(outcome.Tracking, outcome.Plant, outcome.Figures,
                                                {TFiguresCover::TOver::Run, run.SkipSeconds}, outcome.LateTicks));
    // Read again: the table may have changed during the run.
    QString tableProblem;
    const std::optional<QByteArray> table = ClassTableText(summaryPath, summary, tableProblem);
    if (!table) {
        Print(stderr, QStringLiteral("Project1: cannot add to %1: %2; neither %3 nor %1 was changed.\n")
                          .arg(summaryPath, tableProblem, run.Report));
        return false;
    }
    const bool appended = *table != summary;
    const TSampleRecord& record = outcome.Record;
    TSaveFailure failure;
    const bool written =
        SaveFilesTogether({{run.Report, InCsvDialect(run.Dialect,
                                                     [&](const TCsvChunkSink& sink) {
                                                         SamplesCsv(record, outcome.PlantStart, base.WallStart(), sink);
                                                     })},
                           {summaryPath, [&table](const TCsvChunkSink& sink) { sink(*table); }}},
                          failure);
    if (!written) {
        Print(stderr, QStringLiteral("Project1: cannot write %1: %2; neither %3 nor %4 was changed.\n")
                          .arg(failure.Path, failure.Reason, run.Report, summaryPath));
        return false;
    }
    Print(stdout, QStringLiteral("Samples written: %1 (%2 rows)\n").arg(run.Report).arg(record.Size()));
    if (appended) {
        Print(stdout, QStringLiteral("Figures added to: %1 (%2 rows under its header)\n")
                          .arg(summaryPath)
                          .arg(table->count("\r\n") - 1));
    } else {
        Print(stdout, QStringLiteral("Figures written: %1\n").arg(summaryPath));
    }
    return true;
}

}  // namespace

int RunWithoutWindow(int argc, char** argv, const TProgramOptions& options) {
    const TRunRequest& run = *options.Run;
    UseOffscreenPlatform();
    if (!run.Fast) RequestPreciseWakeups();
    TRunClocks clocks(run);
    const lpt::TPlantClock clock = clocks.PlantClock();
    const std::unique_ptr<lpt::TLptSimulator> simulator = NewSimulatedPort();

    QApplication app(argc, argv);
    // The run's lines on standard output and standard error are English.
    const std::unique_ptr<QTranslator> english = LoadTranslator(QStringLiteral("en"));
    if (english) QCoreApplication::installTranslator(english.get());
    if (!FilesCanBeWritten(run, options.Plant, argc, argv)) return EXIT_USAGE;
    AnnounceSimulatedPort();
    // The records' time base: the program's in real time, the run's own
    // clock in a fast run, started at the wall clock's present.
    const TTimeBase base = run.Fast ? TTimeBase(clock, QDateTime::currentDateTime()) : ProgramTimeBase();
    TForm1 form(*simulator);
    StartTracking(form, base, options.Tracking);
    // The plant starts with a DAC at the window's code, as a lab's DAC
    // stands after the window's first write: its quantity (lagged or not)
    // and the records start there, not at 0 V.
    const std::unique_ptr<lpt::TLptPlant> plantOwner = NewPlantAtWindowCode(*simulator, form, options.Plant, clock);
    lpt::TLptPlant& plant = *plantOwner;

    // The record starts with the run: the plant is caught up first, so that
    // the recorder gets none of the time before.
    const microseconds start = plant.Now().Time;
    TLoopRecorder recorder(
        plant, [&form] { return form.ReferenceText(); },
        std::chrono::ceil<milliseconds>(clocks.RunLength) + SPAN_MARGIN);
    DriveLoop(app, form, clocks, plant, recorder);
    const microseconds end = plant.Now().Time;
    const TRunOutcome outcome{start,
                              end,
                              base.Since(run.Fast ? plant.StartedAt() : *clocks.LoopStart),
                              clocks.Skip,
                              run.Fast ? microseconds{0} : form.LateTicks().LongestWait(),
                              LateTicksOverFigures(form, base, clocks),
                              TTrackingSettings{form.TrackingTickMs(), form.SinglePulseMode()},
                              plant.Settings(),
                              recorder.Figures(),
                              recorder.Record()};

    PrintRunLines(run, outcome);
    int status = outcome.Record.Dropped() > 0 ? EXIT_RECORD_FULL : EXIT_NORMAL;
    if (!run.ReportPdf.isEmpty() && !WritePdfReport(run, options.Language, english.get(), outcome)) {
        status = EXIT_WRITE_FAILED;
    }
    if (!run.Report.isEmpty() && !WriteSamplesAndFigures(run, base, outcome)) return EXIT_WRITE_FAILED;
    return status;
}
