// The run without a window (--run), as a user starts it: a separate process
// with no display at all, its exit status, what it prints and the two files
// it writes, read back strictly. The figures are worked out again from the
// samples file and must agree with the figures' file.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "program.h"
#include "figures_files.h"
#include "figures_oracle.h"
#include "file_faults.h"
#include "program_process.h"
#include "samplerecord.h"
#include "sample_csv_reader.h"
#include "spreadsheet_csv_reader.h"

namespace {

using std::chrono::milliseconds;

// Only a guard against a hang: the longest run here takes five seconds of
// real time.
constexpr int RUN_GUARD_MS = 120'000;

using process_test::TRun;

// No display of any kind and no platform named: the run must choose its
// own.
TRun RunWithoutDisplay(const QStringList& arguments) {
    return process_test::RunProcess(QString::fromUtf8(PROGRAM), arguments,
                                    process_test::EnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}),
                                    RUN_GUARD_MS);
}

using csv_test::ReadAll;

// The figures' file read strictly: this header, one row, every number a
// plain decimal, the words among their own; empty only where the file's
// rules allow it.
const QStringList SUMMARY_HEADER = {"tick_ms",
                                    "mode",
                                    "motion",
                                    "centre_V",
                                    "drift_V_per_s",
                                    "sine_amplitude_V",
                                    "sine_period_s",
                                    "walk_step_V",
                                    "step_height_V",
                                    "step_period_s",
                                    "speed",
                                    "seed",
                                    "band_mV",
                                    "noise_mV",
                                    "pulse_ms",
                                    "pulse_repeat_ms",
                                    "pin10_line",
                                    "pin11_line",
                                    "lag_ms",
                                    "delay_ms",
                                    "figures_over",
                                    "skip_s",
                                    "span_s",
                                    "samples",
                                    "mean_abs_error_codes",
                                    "rms_error_codes",
                                    "max_abs_error_codes",
                                    "mean_abs_error_mV",
                                    "rms_error_mV",
                                    "max_abs_error_mV",
                                    "in_band_percent",
                                    "steps_per_s",
                                    "reversals_per_s",
                                    "tracking_lag_ms",
                                    "tracking_lag_reason",
                                    "lag_search_ms",
                                    "late_ticks",
                                    "longest_wait_ms"};

std::map<QString, QString> ReadSummary(const QByteArray& csv) {
    const QList<QStringList> rows = csv_test::Rows(csv);
    EXPECT_TRUE(!rows.isEmpty() && rows[0] == SUMMARY_HEADER) << "the figures' columns, in order";
    if (rows.isEmpty() || rows[0] != SUMMARY_HEADER) return {};
    std::map<QString, QString> fields = csv_test::Summary(csv);
    if (fields.empty()) return fields;
    const QStringList words = {"mode", "motion", "pin10_line", "pin11_line", "tracking_lag_reason", "figures_over"};
    const QStringList mayBeEmpty = {"drift_V_per_s", "sine_amplitude_V", "sine_period_s",   "walk_step_V",
                                    "step_height_V", "step_period_s",    "pulse_ms",        "pulse_repeat_ms",
                                    "lag_ms",        "delay_ms",         "tracking_lag_ms", "lag_search_ms",
                                    "late_ticks",    "longest_wait_ms"};
    for (const QString& name : SUMMARY_HEADER) {
        const QString& value = fields[name];
        if (words.contains(name)) continue;
        if (value.isEmpty()) {
            EXPECT_TRUE(mayBeEmpty.contains(name)) << name.toStdString() << " is empty";
        } else {
            EXPECT_TRUE(csv_test::Number(value).has_value()) << name.toStdString() << ": " << value.toStdString();
        }
    }
    EXPECT_TRUE(fields["mode"] == "cont" || fields["mode"] == "pulse") << fields["mode"].toStdString();
    EXPECT_EQ(fields["figures_over"], "run");
    return fields;
}

double Number(const std::map<QString, QString>& fields, const char* name) {
    const auto value = csv_test::Number(fields.at(QString::fromLatin1(name)));
    EXPECT_TRUE(value.has_value()) << name;
    return value.value_or(NAN);
}

// The figures worked out again from a samples file by the reference
// (figures_oracle.h), over the moments the file marks. The moments are
// checked against the rows around them as the recorder takes them: one
// every 10 ms of the plant's clock, the first a grid period at most after
// the first sample and the last less than one before the last, each with
// the code written before it (a write at that very time comes after the
// plant's step there). Steps are the code's changes from a grid period
// before the first moment up to the last.
struct TReference {
    std::size_t Samples = 0;
    figures_oracle::TErrors Errors;
    figures_oracle::TSteps Steps;
};

TReference FromSamples(const QByteArray& samplesCsv, double bandMv) {
    const figures_test::TSamples s = figures_test::ReadSamples(samplesCsv);
    TReference r;
    EXPECT_FALSE(s.Moments.empty());
    if (s.Moments.empty()) return r;
    for (std::size_t i = 1; i < s.MomentTimesMs.size(); ++i) {
        EXPECT_NEAR(s.MomentTimesMs[i] - s.MomentTimesMs[i - 1], 10, 1e-3) << "moment " << i;
    }
    const double firstAfter = s.MomentTimesMs.front() - s.Codes.front().TimeMs;
    EXPECT_GT(firstAfter, 0);
    EXPECT_LE(firstAfter, 10 + 1e-3);
    const double lastBefore = s.Codes.back().TimeMs - s.MomentTimesMs.back();
    EXPECT_GE(lastBefore, -1e-3);
    EXPECT_LT(lastBefore, 10 - 1e-3);
    for (std::size_t i = 0; i < s.Moments.size(); ++i) {
        const std::size_t row = s.MomentRows[i];
        if (row == 0) continue;
        EXPECT_EQ(s.Moments[i].Code, s.Codes[row - 1].Code)
            << "the moment at " << s.MomentTimesMs[i] << " ms has the code written before it";
    }
    r.Samples = s.Moments.size();
    r.Errors = figures_oracle::Errors(s.Moments, std::llround(bandMv * 255 / 5000 / 2 * figures_oracle::UNIT));
    r.Steps = figures_oracle::Steps(s.Codes, s.MomentTimesMs.front() - 10, s.MomentTimesMs.back());
    return r;
}

// The file's figures are the reference's to the file's decimals: errors to
// four places of a code, the share in the band to three places.
void ExpectFiguresOf(const std::map<QString, QString>& summary, const TReference& r) {
    const double span = Number(summary, "span_s");
    EXPECT_EQ(Number(summary, "samples"), double(r.Samples));
    EXPECT_NEAR(span, double(r.Samples) * 0.01, 1e-6);
    constexpr double FOUR_PLACES = 0.5e-4 + 1e-9, THREE_PLACES = 0.5e-3 + 1e-9;
    EXPECT_NEAR(Number(summary, "mean_abs_error_codes"), r.Errors.MeanAbs, FOUR_PLACES);
    EXPECT_NEAR(Number(summary, "rms_error_codes"), r.Errors.Rms, FOUR_PLACES);
    EXPECT_NEAR(Number(summary, "max_abs_error_codes"), r.Errors.MaxAbs, FOUR_PLACES);
    EXPECT_NEAR(Number(summary, "in_band_percent"), r.Errors.InBandPercent, THREE_PLACES);
    EXPECT_NEAR(Number(summary, "steps_per_s"), r.Steps.Steps / span, 1e-4);
    EXPECT_NEAR(Number(summary, "reversals_per_s"), r.Steps.Reversals / span, 1e-4);
}

TEST(WindowlessRun, InRealTimeWritesTheSamplesAndTheFiguresThatAgreeWithThem) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("run.csv"));
    const TRun run =
        RunWithoutDisplay({"--simulate", "--tick", "10", "--mode", "cont", "--run", "5", "--report", path});
    ASSERT_EQ(run.ExitStatus, EXIT_NORMAL) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains(QStringLiteral("tick 10 ms, continuous tracking"))) << run.Out.toStdString();
    EXPECT_TRUE(run.Out.contains(QStringLiteral("Samples written: ") + path)) << run.Out.toStdString();
    EXPECT_TRUE(run.Out.contains(QStringLiteral("Figures written: ") + dir.filePath(QStringLiteral("run.quality.csv"))))
        << run.Out.toStdString();

    const std::deque<TChartSample> samples = csv_test::ParseCsv(ReadAll(path));
    ASSERT_GT(samples.size(), 500u);
    // The record covers the run: five seconds, give or take the event
    // loop's turns at its ends.
    const double covered = std::chrono::duration<double>(samples.back().Time - samples.front().Time).count();
    EXPECT_NEAR(covered, 5.0, 0.25);
    // A still target at code 150, reached and held.
    EXPECT_EQ(samples.back().Code, 150);

    const std::map<QString, QString> summary = ReadSummary(ReadAll(dir.filePath(QStringLiteral("run.quality.csv"))));
    ASSERT_FALSE(summary.empty());
    EXPECT_EQ(summary.at("tick_ms"), "10");
    EXPECT_EQ(summary.at("mode"), "cont");
    EXPECT_EQ(summary.at("motion"), "still");
    EXPECT_EQ(summary.at("band_mV"), "30");
    EXPECT_EQ(summary.at("pulse_ms"), "");
    EXPECT_EQ(summary.at("tracking_lag_ms"), "") << "a still target has no lag";

    // The figures over the moments the file marks.
    const double span = Number(summary, "span_s");
    EXPECT_NEAR(span, covered, 0.05);
    const TReference reference = FromSamples(ReadAll(path), Number(summary, "band_mV"));
    ExpectFiguresOf(summary, reference);
    EXPECT_NEAR(Number(summary, "max_abs_error_mV"), Number(summary, "max_abs_error_codes") * 5000 / 255, 2e-3);
    EXPECT_GE(reference.Steps.Steps, 22) << "one code a tick from the window's 128 to 150";
}

// A fast run: ten minutes of the plant's clock, with nothing to wait for;
// the grid is known (the plant starts at the records' zero), so the figures
// agree with the file's to its rounding.
TEST(WindowlessRun, FastCoversTheWholeRunOnThePlantsClockAndRepeatsExactly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList options = {"--simulate", "--motion", "sine",  "--noise", "5",      "--tick",  "100",
                                 "--mode",     "cont",     "--run", "600",     "--fast", "--report"};
    const QString first = dir.filePath(QStringLiteral("first.csv"));
    const QString second = dir.filePath(QStringLiteral("second.csv"));
    const TRun run = RunWithoutDisplay(options + QStringList{first});
    ASSERT_EQ(run.ExitStatus, EXIT_NORMAL) << run.Err.toStdString();
    ASSERT_EQ(RunWithoutDisplay(options + QStringList{second}).ExitStatus, EXIT_NORMAL);
    EXPECT_TRUE(run.Out.contains(QStringLiteral("Ran 600.000 s of the loop (fast"))) << run.Out.toStdString();

    const QByteArray samplesCsv = ReadAll(first);
    const std::deque<TChartSample> samples = csv_test::ParseCsv(samplesCsv);
    ASSERT_FALSE(samples.empty());
    EXPECT_LE(samples.front().Time, milliseconds(1));
    EXPECT_EQ(samples.back().Time, std::chrono::seconds(600));
    // The DAC starts at the window's code, not at the latch's 0 before the
    // window's first write: the figures measure the loop, not that.
    EXPECT_EQ(samples.front().Code, 128);
    EXPECT_LT(std::abs(samples.front().Code - samples.front().TargetVolts * 255 / 5), 25);

    // The same options, the same run: everything but the wall clock's
    // column, which tells when each run was started.
    const auto withoutWallTime = [](const QByteArray& csv) {
        QList<QStringList> rows = csv_test::Rows(csv);
        for (QStringList& row : rows) row.removeAt(1);
        return rows;
    };
    EXPECT_TRUE(withoutWallTime(samplesCsv) == withoutWallTime(ReadAll(second)));
    const QByteArray summaryCsv = ReadAll(dir.filePath(QStringLiteral("first.quality.csv")));
    EXPECT_EQ(summaryCsv, ReadAll(dir.filePath(QStringLiteral("second.quality.csv"))));

    const std::map<QString, QString> summary = ReadSummary(summaryCsv);
    ASSERT_FALSE(summary.empty());
    EXPECT_EQ(summary.at("motion"), "sine");
    EXPECT_EQ(summary.at("sine_amplitude_V"), "0.5");
    EXPECT_EQ(summary.at("sine_period_s"), "30");
    EXPECT_EQ(summary.at("noise_mV"), "5");
    EXPECT_EQ(summary.at("tick_ms"), "100");
    ExpectFiguresOf(summary, FromSamples(samplesCsv, Number(summary, "band_mV")));
    EXPECT_NEAR(Number(summary, "span_s"), 600.0, 0.02);
    // A moving target has a lag: at a tick of 100 ms, some hundreds of ms.
    const double lag = Number(summary, "tracking_lag_ms");
    EXPECT_GT(lag, 0);
    EXPECT_LT(lag, 2000);
}

struct TBadReportCase {
    const char* Name;
    // Makes the fault in `dir` and answers the --report name, or empty
    // with the reason in `skip` where the machine does not allow it.
    std::function<QString(const QString& dir, std::string& skip)> Make;
    // The file named and the reason, as the one line says them.
    std::function<QString(const QString& report)> Line;
};

void PrintTo(const TBadReportCase& c, std::ostream* os) { *os << c.Name; }

class BadReport : public ::testing::TestWithParam<TBadReportCase> {};

// Standard error without Qt's own notes on the test machine's session (no
// runtime folder when run as root without a login), which the program
// does not write.
QString ProgramLines(const QString& err) {
    QStringList lines = err.split(u'\n');
    lines.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("QStandardPaths: ")); });
    return lines.join(u'\n');
}

// An hour's run must not end in a file that cannot be written: the start
// ends at once with one line that names the file and why, status 2, and
// nothing is run (nothing printed on standard output, no file made).
TEST_P(BadReport, EndsTheStartWithOneLineAndStatusTwoAndNothingRuns) {
    QTemporaryDir dir;
    std::string skip;
    const QString report = GetParam().Make(dir.path(), skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    const TRun run = RunWithoutDisplay({"--simulate", "--run", "3600", "--report", report});
    EXPECT_EQ(run.ExitStatus, EXIT_USAGE);
    EXPECT_EQ(ProgramLines(run.Err), GetParam().Line(report) + u'\n');
    EXPECT_EQ(run.Out, QString());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), before);
}

QString Line(const QString& file, const QString& reason) {
    return QStringLiteral("Project1: cannot write %1: %2.").arg(file, reason);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadReport,
    ::testing::Values(
        TBadReportCase{
            "missing_folder", [](const QString& dir, std::string&) { return dir + QStringLiteral("/no/such/run.csv"); },
            [](const QString& report) {
                return Line(report, QStringLiteral("the folder %1 does not exist").arg(QFileInfo(report).path()));
            }},
        TBadReportCase{"a_folder",
                       [](const QString& dir, std::string&) {
                           QDir(dir).mkdir(QStringLiteral("run.csv"));
                           return dir + QStringLiteral("/run.csv");
                       },
                       [](const QString& report) { return Line(report, QStringLiteral("it is a folder")); }},
        TBadReportCase{"figures_file_a_folder",
                       [](const QString& dir, std::string&) {
                           QDir(dir).mkdir(QStringLiteral("run.quality.csv"));
                           return dir + QStringLiteral("/run.csv");
                       },
                       [](const QString& report) {
                           return Line(QString(report).replace(QStringLiteral(".csv"), QStringLiteral(".quality.csv")),
                                       QStringLiteral("it is a folder"));
                       }},
        TBadReportCase{
            "device_node",
            [](const QString& dir, std::string& skip) {
                const QString report = dir + QStringLiteral("/null.csv");
                skip = file_faults::MakeNullDevice(report);
                return report;
            },
            [](const QString& report) { return Line(report, QStringLiteral("it is a device, not a regular file")); }},
        TBadReportCase{"fifo",
                       [](const QString& dir, std::string& skip) {
                           const QString report = dir + QStringLiteral("/pipe.csv");
                           skip = file_faults::MakeFifo(report);
                           return report;
                       },
                       [](const QString& report) {
                           return Line(report, QStringLiteral("it is a pipe (FIFO), not a regular file"));
                       }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(WindowlessRun, AReadOnlyFolderEndsTheStartWithStatusTwo) {
    file_faults::TTmpfs readOnly("size=64k,ro");
    if (!readOnly.Mounted()) GTEST_SKIP() << readOnly.Problem();
    const QString report = readOnly.FilePath(QStringLiteral("run.csv"));
    const TRun run = RunWithoutDisplay({"--simulate", "--run", "3600", "--report", report});
    EXPECT_EQ(run.ExitStatus, EXIT_USAGE);
    EXPECT_EQ(ProgramLines(run.Err),
              Line(report, QStringLiteral("the folder %1 cannot be written: the file system is read-only")
                               .arg(QFileInfo(report).absolutePath())) +
                  u'\n');
    EXPECT_EQ(run.Out, QString());
}

// A name whose bytes are not UTF-8 would be written under another name
// (with replacement characters): refused at the start. QProcess passes
// text only, so a shell passes the bytes.
TEST(WindowlessRun, AReportNameThatIsNotTextIsRefusedAtTheStart) {
    QTemporaryDir dir;
    QProcess shell;
    shell.setProcessEnvironment(process_test::EnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}));
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("exec \"$0\" --simulate --run 3600 --report \"$1/$(printf 'r\\377p.csv')\""),
                 QString::fromUtf8(PROGRAM), dir.path()});
    ASSERT_TRUE(shell.waitForFinished(RUN_GUARD_MS));
    EXPECT_EQ(shell.exitCode(), EXIT_USAGE);
    const QString err = ProgramLines(QString::fromUtf8(shell.readAllStandardError()));
    EXPECT_TRUE(err.startsWith(QStringLiteral("Project1: cannot write "))) << err.toStdString();
    EXPECT_TRUE(err.endsWith(QStringLiteral(": the name is not valid text in the system's encoding.\n")))
        << err.toStdString();
    EXPECT_EQ(shell.readAllStandardOutput(), QByteArray());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// A full disk at the end of the run: both earlier files stay, the line
// says why in the system's words, status 1.
TEST(WindowlessRun, AFullDiskAtTheEndLeavesBothEarlierFilesAndSaysWhy) {
    file_faults::TTmpfs tiny("size=64k");
    if (!tiny.Mounted()) GTEST_SKIP() << tiny.Problem();
    const QString report = tiny.FilePath(QStringLiteral("run.csv"));
    const QString figures = tiny.FilePath(QStringLiteral("run.quality.csv"));
    // An earlier class's table, which the run would add its row to.
    const QByteArray table = SUMMARY_HEADER.join(u',').toUtf8() + "\r\nearlier\r\n";
    for (const QString& path : {report, figures}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(path == figures ? table : "earlier\r\n");
    }
    const TRun run = RunWithoutDisplay(
        {"--simulate", "--motion", "sine", "--tick", "10", "--run", "60", "--fast", "--report", report});
    EXPECT_EQ(run.ExitStatus, EXIT_WRITE_FAILED);
    EXPECT_TRUE(run.Err.contains(Line(report, QStringLiteral("no space left on the device")).chopped(1) +
                                 QStringLiteral("; neither ")))
        << run.Err.toStdString();
    EXPECT_FALSE(run.Err.contains(QStringLiteral("Unknown error"))) << run.Err.toStdString();
    EXPECT_EQ(ReadAll(report), "earlier\r\n");
    EXPECT_EQ(ReadAll(figures), table);
    EXPECT_EQ(QDir(QFileInfo(report).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("run.csv"), QStringLiteral("run.quality.csv")}));
    // The figures are printed all the same.
    EXPECT_TRUE(run.Out.contains(QStringLiteral("Tracking quality over "))) << run.Out.toStdString();
}

// The record holds the longest run: at the fastest tick with noise that
// flickers the lines at nearly every step, a minute keeps at most two
// samples a millisecond, and an hour of that fits in the record.
TEST(WindowlessRun, TheFastestNoisiestLoopKeepsNoMoreThanTheRecordHoldsForAnHour) {
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("noisy.csv"));
    const TRun run =
        RunWithoutDisplay({"--simulate", "--tick", "1", "--noise", "100", "--run", "60", "--fast", "--report", report});
    ASSERT_EQ(run.ExitStatus, EXIT_NORMAL) << run.Err.toStdString();
    const qsizetype open = run.Out.indexOf(QStringLiteral("Samples written: ") + report + QStringLiteral(" ("));
    ASSERT_GE(open, 0) << run.Out.toStdString();
    const qsizetype from = run.Out.indexOf(u'(', open) + 1;
    const long long rows = run.Out.mid(from, run.Out.indexOf(u' ', from) - from).toLongLong();
    // Near the worst case: the lines flicker at most steps.
    EXPECT_GT(rows, 60LL * 1500);
    EXPECT_LE(rows, 60LL * 2000 + 1);
    EXPECT_GE(static_cast<long long>(TSampleRecord::CAPACITY),
              static_cast<long long>(TRunRequest::LONGEST_SECONDS) * 2000 + 1);
    EXPECT_FALSE(run.Err.contains(QStringLiteral("record was full"))) << run.Err.toStdString();
}

TEST(WindowlessRun, WithoutAReportPrintsTheFiguresOnly) {
    const TRun run = RunWithoutDisplay({"--simulate", "--motion", "sine", "--tick", "100", "--run", "60", "--fast"});
    ASSERT_EQ(run.ExitStatus, EXIT_NORMAL) << run.Err.toStdString();
    for (const char* line : {"Ran 60.000 s of the loop (fast, on the plant's clock): tick 100 ms, continuous tracking.",
                             "Tracking quality over ", "error (code - target), codes: mean ", "error, mV: mean ",
                             "in the dead band: ", "steps: ", "tracking lag: "}) {
        EXPECT_TRUE(run.Out.contains(QString::fromLatin1(line))) << line << " in\n" << run.Out.toStdString();
    }
    EXPECT_FALSE(run.Out.contains(QStringLiteral("written"))) << run.Out.toStdString();
}

// A class's runs, each with its own samples file, add their rows to one
// table of figures: one header, a row a run, in the order they ran.
TEST(WindowlessRun, AClassesRunsAddTheirRowsToOneTable) {
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("class.csv"));
    const QStringList ticks = {"100", "50", "20", "10", "5"};
    for (const QString& tick : ticks) {
        const TRun run =
            RunWithoutDisplay({"--simulate", "--motion", "sine", "--tick", tick, "--run", "30", "--fast", "--report",
                               dir.filePath(QStringLiteral("tick%1.csv").arg(tick)), "--figures", table});
        ASSERT_EQ(run.ExitStatus, EXIT_NORMAL) << run.Err.toStdString();
        if (tick == ticks.first()) {
            EXPECT_TRUE(run.Out.contains(QStringLiteral("Figures written: ") + table)) << run.Out.toStdString();
        } else {
            EXPECT_TRUE(run.Out.contains(QStringLiteral("Figures added to: ") + table)) << run.Out.toStdString();
        }
        EXPECT_FALSE(csv_test::ParseCsv(ReadAll(dir.filePath(QStringLiteral("tick%1.csv").arg(tick)))).empty());
    }
    EXPECT_TRUE(RunWithoutDisplay({"--simulate", "--run", "1", "--fast", "--report",
                                   dir.filePath(QStringLiteral("last.csv")), "--figures", table})
                    .Out.contains(QStringLiteral("(6 rows under its header)")));
    const QList<QStringList> rows = csv_test::Rows(ReadAll(table));
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[0], SUMMARY_HEADER);
    for (int i = 0; i < ticks.size(); ++i) {
        ASSERT_EQ(rows[i + 1].size(), SUMMARY_HEADER.size());
        EXPECT_EQ(rows[i + 1][0], ticks[i]);
        EXPECT_EQ(rows[i + 1][2], "sine");
    }
    EXPECT_EQ(rows[6][2], "still");
    // Without --figures the table is beside the samples, and grows as well.
    const QString report = dir.filePath(QStringLiteral("again.csv"));
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(RunWithoutDisplay({"--simulate", "--run", "1", "--fast", "--report", report}).ExitStatus,
                  EXIT_NORMAL);
    }
    EXPECT_EQ(csv_test::Rows(ReadAll(dir.filePath(QStringLiteral("again.quality.csv")))).size(), 3);
}

struct TForeignTableCase {
    const char* Name;
    QByteArray Contents;
    const char* Reason;
};

void PrintTo(const TForeignTableCase& c, std::ostream* os) { *os << c.Name; }

class ForeignTable : public ::testing::TestWithParam<TForeignTableCase> {};

// A table that is not this run's is never mixed with: the start ends with
// one line naming the file and why, status 2, and no file changes.
TEST_P(ForeignTable, IsRefusedAtTheStart) {
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("class.csv"));
    QFile file(table);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().Contents);
    file.close();
    const QString report = dir.filePath(QStringLiteral("run.csv"));
    const TRun run = RunWithoutDisplay({"--simulate", "--run", "3600", "--report", report, "--figures", table});
    EXPECT_EQ(run.ExitStatus, EXIT_USAGE);
    EXPECT_EQ(ProgramLines(run.Err),
              QStringLiteral("Project1: cannot add to %1: %2.\n").arg(table, QString::fromUtf8(GetParam().Reason)));
    EXPECT_EQ(run.Out, QString());
    EXPECT_EQ(ReadAll(table), GetParam().Contents);
    EXPECT_FALSE(QFileInfo::exists(report));
}

const char* const OTHER_HEADER =
    "its first row is not the figures' header this run writes (other columns, or the other --csv-dialect); name "
    "another file to start a new table";

INSTANTIATE_TEST_SUITE_P(
    Tables, ForeignTable,
    ::testing::Values(TForeignTableCase{"OneColumnLess", SUMMARY_HEADER.mid(1).join(u',').toUtf8() + "\r\n",
                                        OTHER_HEADER},
                      TForeignTableCase{"AnotherFile", "name,mark\r\nIvanov,5\r\n", OTHER_HEADER},
                      TForeignTableCase{"TheSpreadsheetForm",
                                        "\xEF\xBB\xBF" + SUMMARY_HEADER.join(u';').toUtf8() + "\r\n", OTHER_HEADER},
                      TForeignTableCase{"LastRowNotEnded", SUMMARY_HEADER.join(u',').toUtf8() + "\r\n100,cont",
                                        "its last row is not ended by a line end"}),
    [](const auto& info) { return std::string(info.param.Name); });

// The figures after --skip take the loop every 10 ms from the skip on, the
// skip's own moment left out: 100 moments a second of what is left, whether
// or not a tick falls on the skip.
class SkipMoments : public ::testing::TestWithParam<int> {};

TEST_P(SkipMoments, AreAHundredASecondAfterTheSkipWhateverTheTick) {
    QTemporaryDir dir;
    const QString report = dir.filePath(QStringLiteral("run.csv"));
    const TRun run = RunWithoutDisplay({"--simulate", "--tick", QString::number(GetParam()), "--run", "20", "--skip",
                                        "5", "--fast", "--report", report});
    ASSERT_EQ(run.ExitStatus, EXIT_NORMAL) << run.Err.toStdString();
    const std::map<QString, QString> figures = ReadSummary(ReadAll(dir.filePath(QStringLiteral("run.quality.csv"))));
    ASSERT_FALSE(figures.empty());
    EXPECT_EQ(figures.at("samples"), "1500");
}

INSTANTIATE_TEST_SUITE_P(WindowlessRun, SkipMoments, ::testing::Values(1, 3, 7, 100));

// --skip leaves the approach from the window's code 128 to a still target
// at 150 out of the figures; the samples keep it.
TEST(WindowlessRun, SkipLeavesTheStartOutOfTheFiguresAndKeepsItInTheSamples) {
    QTemporaryDir dir;
    const QStringList options = {"--simulate", "--tick", "100", "--run", "20", "--fast"};
    const QString whole = dir.filePath(QStringLiteral("whole.csv"));
    const QString later = dir.filePath(QStringLiteral("later.csv"));
    ASSERT_EQ(RunWithoutDisplay(options + QStringList{"--report", whole}).ExitStatus, EXIT_NORMAL);
    const TRun run = RunWithoutDisplay(options + QStringList{"--skip", "5", "--report", later});
    ASSERT_EQ(run.ExitStatus, EXIT_NORMAL) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains(QStringLiteral("(the figures from 5.000 s of the run on"))) << run.Out.toStdString();
    const std::map<QString, QString> all = ReadSummary(ReadAll(dir.filePath(QStringLiteral("whole.quality.csv"))));
    const std::map<QString, QString> skipped = ReadSummary(ReadAll(dir.filePath(QStringLiteral("later.quality.csv"))));
    ASSERT_FALSE(all.empty());
    ASSERT_FALSE(skipped.empty());
    EXPECT_NEAR(Number(all, "span_s"), 20, 0.02);
    EXPECT_NEAR(Number(skipped, "span_s"), 15, 0.02);
    EXPECT_EQ(all.at("skip_s"), "0");
    EXPECT_EQ(skipped.at("skip_s"), "5");
    // From 128 to 150 at one code a tick is 2.2 s: the whole run's largest
    // error is the start's 22 codes, the later figures' within the band.
    EXPECT_NEAR(Number(all, "max_abs_error_codes"), 22, 1);
    EXPECT_LE(Number(skipped, "max_abs_error_codes"), 1);
    EXPECT_GT(Number(all, "steps_per_s"), 1);
    EXPECT_EQ(Number(skipped, "steps_per_s"), 0);
    // The samples are the same either way: the whole run.
    const auto withoutWallTime = [](const QByteArray& csv) {
        QList<QStringList> rows = csv_test::Rows(csv);
        for (QStringList& row : rows) row.removeAt(1);
        return rows;
    };
    EXPECT_TRUE(withoutWallTime(ReadAll(whole)) == withoutWallTime(ReadAll(later)));
}

// The spreadsheet form of both files, read back by a strict reader of that
// form: the same rows as the default form's, with decimal commas.
TEST(WindowlessRun, TheSpreadsheetFormHoldsTheSameRows) {
    QTemporaryDir dir;
    const QStringList options = {"--simulate", "--motion", "sine", "--tick", "50", "--run", "10", "--fast"};
    const QString plain = dir.filePath(QStringLiteral("plain.csv"));
    const QString sheet = dir.filePath(QStringLiteral("sheet.csv"));
    ASSERT_EQ(RunWithoutDisplay(options + QStringList{"--report", plain, "--csv-dialect", "rfc4180"}).ExitStatus,
              EXIT_NORMAL);
    ASSERT_EQ(RunWithoutDisplay(options + QStringList{"--report", sheet, "--csv-dialect", "excel-ru"}).ExitStatus,
              EXIT_NORMAL);
    for (const auto& [a, b] : {std::pair{plain, sheet}, std::pair{dir.filePath(QStringLiteral("plain.quality.csv")),
                                                                  dir.filePath(QStringLiteral("sheet.quality.csv"))}}) {
        const QList<QStringList> rfc = csv_test::Rows(ReadAll(a));
        const QList<QStringList> ru = spreadsheet_test::Rows(ReadAll(b));
        ASSERT_EQ(ru.size(), rfc.size()) << b.toStdString();
        ASSERT_GT(rfc.size(), 1);
        EXPECT_EQ(ru[0], rfc[0]);
        for (qsizetype r = 1; r < rfc.size(); ++r) {
            ASSERT_EQ(ru[r].size(), rfc[r].size());
            for (qsizetype f = 0; f < rfc[r].size(); ++f) {
                if (const auto number = csv_test::Number(rfc[r][f])) {
                    EXPECT_EQ(spreadsheet_test::Number(ru[r][f]), number) << ru[r][f].toStdString();
                } else if (rfc[0][f] == "wall_time") {
                    EXPECT_TRUE(spreadsheet_test::DateTime(ru[r][f]).isValid()) << ru[r][f].toStdString();
                } else {
                    EXPECT_EQ(ru[r][f], rfc[r][f]);
                }
            }
        }
    }
    const TRun wrong = RunWithoutDisplay(options + QStringList{"--report", plain, "--csv-dialect", "excel"});
    EXPECT_EQ(wrong.ExitStatus, EXIT_USAGE);
    EXPECT_TRUE(wrong.Err.contains(QStringLiteral("--csv-dialect: rfc4180 or excel-ru"))) << wrong.Err.toStdString();
}

}  // namespace
