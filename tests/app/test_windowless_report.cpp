// The PDF report of a run without a window (--report-pdf), read back as a
// reader sees it: the student, every setting, the chart of the run and the
// figures, which must be the run's figures file's; and a report that cannot
// be written refused before the run.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "csv_reader.h"
#include "file_faults.h"
#include "pdf_reader.h"
#include "program.h"
#include "program_process.h"

namespace {

// Handed to every process start in these tests as its last argument. At 120 s it is far shorter
// than the 3600 s real-time run asked for in the refusal cases, so a program that started that run
// could not finish it within the guard.
constexpr int RUN_GUARD_MS = 120'000;

// Starts the program with the display variables and Qt's platform choice taken out of its
// environment, so that a result doesn't depend on the desktop or the settings of the machine
// running the tests.
process_test::TRun RunWithoutDisplay(const QStringList& arguments) {
    return process_test::RunProcess(QString::fromUtf8(PROGRAM), arguments,
                                    process_test::EnvironmentWithout({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}),
                                    RUN_GUARD_MS);
}

// Takes the numbers standing after `label` and picks the one at `index`, for lines that print
// several. A missing label or number gives NaN, which equals nothing and is near nothing, so the
// caller's check fails instead of passing on a default of 0.
double Printed(const QString& text, const char* label, int index = 0) {
    return pdf_test::Numbers(pdf_test::LineAfter(text, QString::fromUtf8(label))).value(index, std::nan(""));
}

// Compares a rounded figure with the fuller one in the figures file, allowing half a unit of the
// last printed place: with 2 decimals 0.005, with 0 decimals 0.5. The extra 1e-9 absorbs
// floating-point noise when a value lies exactly on the rounding edge.
void ExpectPrinted(double printed, const std::map<QString, QString>& summary, const char* column, int decimals) {
    // Guards the at() below, which would throw on an absent column. The assertion leaves only this
    // helper; the calling test goes on to its next figure.
    ASSERT_TRUE(summary.count(QString::fromLatin1(column))) << column;
    EXPECT_NEAR(printed, summary.at(QString::fromLatin1(column)).toDouble(), 0.5 * std::pow(10.0, -decimals) + 1e-9)
        << column;
}

TEST(WindowlessReport, HoldsTheStudentTheSettingsTheChartAndTheRunsFigures) {
    if (const QString missing = pdf_test::MissingTools(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("run.csv"));
    const QString pdf = dir.filePath(QStringLiteral("run.pdf"));
    // One run writes both the CSV and the PDF, so their figures can be compared directly. The
    // band, lag and tick differ from one another (60, 20, 50), so settings printed under each
    // other's labels would be noticed.
    const process_test::TRun run = RunWithoutDisplay(
        {"--simulate",   "--motion", "sine",      "--band",      "60",      "--lag",  "20",       "--tick",
         "50",           "--run",    "60",        "--skip",      "5",       "--fast", "--report", csv,
         "--report-pdf", pdf,        "--student", "Петров Пётр", "--group", "11А"});
    ASSERT_EQ(run.ExitStatus, EXIT_NORMAL) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains(QStringLiteral("Report written: ") + pdf)) << run.Out.toStdString();

    const QString text = pdf_test::Text(pdf);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_LE(pdf_test::Pages(pdf), 2);
    // In the program's language (Russian unless --lang says otherwise),
    // whatever the lines printed are in.
    for (const QString& expected :
         {QStringLiteral("Отчёт: следящая система на имитаторе"), QStringLiteral("Петров Пётр"), QStringLiteral("11А"),
          QStringLiteral("Project1 " PROJECT1_VERSION), QStringLiteral("синус"), QStringLiteral("Период синуса"),
          QStringLiteral("Амплитуда"), QStringLiteral("Инерция"), QStringLiteral("непрерывный"),
          QStringLiteral("прогон с 0 с по 60 с"), QStringLiteral("время от начала прогона, с"),
          QStringLiteral("скачков не было")}) {
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << " in\n" << text.toStdString();
    }
    EXPECT_EQ(Printed(text, "Мёртвая зона"), 60);
    EXPECT_EQ(Printed(text, "Инерция"), 20);
    EXPECT_EQ(Printed(text, "Такт слежения"), 50);
    // The command line gives "sine" without parameters, so 30 is the program's own period for that
    // case; changing that default means changing this line.
    EXPECT_EQ(Printed(text, "Период синуса"), 30);

    // The figures file lies beside the samples file and takes its name from it: run.csv gives
    // run.quality.csv.
    const std::map<QString, QString> summary = csv_test::SummaryFile(dir.filePath(QStringLiteral("run.quality.csv")));
    ASSERT_FALSE(summary.empty());
    // The span the figures cover: the run from --skip on.
    const QList<double> cover = pdf_test::Numbers(pdf_test::LineAfter(text, QStringLiteral("за прогон с ")));
    // Must stop the test here, since the two indexed reads below need both numbers.
    ASSERT_EQ(cover.size(), 2) << text.toStdString();
    EXPECT_EQ(cover[0], 5);
    ExpectPrinted(cover[1], summary, "span_s", 2);
    // A count is printed whole, so it is compared exactly, without the rounding allowance of the
    // other figures.
    EXPECT_EQ(Printed(text, "Отсчётов (каждые 10 мс)"), summary.at(QStringLiteral("samples")).toDouble());
    ExpectPrinted(Printed(text, "Средняя ошибка", 0), summary, "mean_abs_error_codes", 2);
    // The same printed line carries the mean error twice: in codes at index 0 and in millivolts at
    // index 1.
    ExpectPrinted(Printed(text, "Средняя ошибка", 1), summary, "mean_abs_error_mV", 1);
    ExpectPrinted(Printed(text, "СКО ошибки", 0), summary, "rms_error_codes", 2);
    ExpectPrinted(Printed(text, "Наибольшая ошибка", 0), summary, "max_abs_error_codes", 2);
    ExpectPrinted(Printed(text, "В зоне"), summary, "in_band_percent", 1);
    ExpectPrinted(Printed(text, "Шагов в секунду"), summary, "steps_per_s", 2);
    ExpectPrinted(Printed(text, "Разворотов в секунду"), summary, "reversals_per_s", 2);
    ExpectPrinted(Printed(text, "Запаздывание кода за целью"), summary, "tracking_lag_ms", 0);

    // The chart of the run: its traces on the first page, and the time
    // axis from the run's start to its end.
    const QImage page = pdf_test::Page(pdf, 1, 100);
    ASSERT_FALSE(page.isNull());
    int code = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Adds 1 for each clearly red pixel. White (255, 255, 255) fails on green and blue,
            // and black text fails on red, so neither the paper nor the lettering counts.
            code += c.red() > 170 && c.green() < 90 && c.blue() < 90;
        }
    }
    EXPECT_GT(code, 200) << "the code's trace";
    bool zero = false;
    bool sixty = false;
    for (const pdf_test::TWord& word : pdf_test::Words(pdf)) {
        // Whole words are compared, so the 0 inside "60" doesn't pass for the axis start. Once
        // set, a flag stays set whatever words follow.
        zero |= word.Page == 1 && word.Text == QStringLiteral("0");
        sixty |= word.Page == 1 && word.Text == QStringLiteral("60");
    }
    EXPECT_TRUE(zero && sixty) << "time labels 0 and 60";
}

TEST(WindowlessReport, SpeaksEnglishWithLangEn) {
    if (const QString missing = pdf_test::MissingTools(); !missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("run.pdf"));
    // No --report here: the PDF needs only a run, not a samples file as well.
    const process_test::TRun run =
        RunWithoutDisplay({"--simulate", "--lang", "en", "--run", "5", "--fast", "--report-pdf", pdf});
    ASSERT_EQ(run.ExitStatus, EXIT_NORMAL) << run.Err.toStdString();
    const QString text = pdf_test::Text(pdf);
    for (const char* expected : {"Dead band", "Tracking quality", "Student"}) {
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected << " in\n" << text.toStdString();
    }
    // This is the label the Russian report is read by above; its absence shows the text was
    // replaced, not printed in both languages.
    EXPECT_FALSE(text.contains(QStringLiteral("Мёртвая зона"))) << text.toStdString();
}

struct TBadPdfCase {
    const char* Name;
    // Makes the fault in `dir` and answers the --report-pdf name, or empty
    // with the reason in `skip`.
    std::function<QString(const QString& dir, std::string& skip)> Make;
    // The text expected after the file's name in the error line. A %1 in it stands for the folder
    // part of the PDF's path.
    const char* Reason;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const TBadPdfCase& c, std::ostream* os) { *os << c.Name; }

class BadPdfReport : public ::testing::TestWithParam<TBadPdfCase> {};

// An hour's run must not end in a report that cannot be written: refused
// at the start with one line and status 2; nothing runs, no file is made.
TEST_P(BadPdfReport, EndsTheStartWithOneLineAndStatusTwo) {
    QTemporaryDir dir;
    std::string skip;
    const QString pdf = GetParam().Make(dir.path(), skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    // Listed after the fault is made, so that the fault itself belongs to the expected contents.
    // QDir::System is needed for the FIFO, which a plain listing leaves out.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    const process_test::TRun run =
        RunWithoutDisplay({"--simulate", "--run", "3600", "--report", dir.path() + "/run.csv", "--report-pdf", pdf,
                           "--student", "Петров Пётр"});
    EXPECT_EQ(run.ExitStatus, EXIT_USAGE);
    // For the missing folder, <dir>/no/such/r.pdf puts <dir>/no/such into the reason. Reasons
    // without a %1 stay as they are.
    const QString reason = QString::fromUtf8(GetParam().Reason).arg(QFileInfo(pdf).path());
    // Both values go in through one arg() call, so a percent sign in the path can't be taken for
    // the second marker.
    EXPECT_TRUE(run.Err.contains(QStringLiteral("Project1: cannot write %1: %2.\n").arg(pdf, reason)))
        << run.Err.toStdString();
    EXPECT_EQ(run.Out, QString());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), before);
}

// The last argument turns each Name into part of the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Faults, BadPdfReport,
                         ::testing::Values(TBadPdfCase{"missing_folder",
                                                       [](const QString& dir, std::string&) {
                                                           return dir + QStringLiteral("/no/such/r.pdf");
                                                       },
                                                       "the folder %1 does not exist"},
                                           TBadPdfCase{"a_folder",
                                                       [](const QString& dir, std::string&) {
                                                           QDir(dir).mkdir(QStringLiteral("r.pdf"));
                                                           return dir + QStringLiteral("/r.pdf");
                                                       },
                                                       "it is a folder"},
                                           TBadPdfCase{"fifo",
                                                       [](const QString& dir, std::string& skip) {
                                                           const QString pdf = dir + QStringLiteral("/pipe.pdf");
                                                           // A non-empty answer is the reason no FIFO could be
                                                           // made; the test then skips before starting the
                                                           // program.
                                                           skip = file_faults::MakeFifo(pdf);
                                                           return pdf;
                                                       },
                                                       "it is a pipe (FIFO), not a regular file"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The report's options belong together: a mistake is a usage error.
TEST(WindowlessReport, ItsOptionsWithoutWhatTheyBelongToAreUsageErrors) {
    struct TCase {
        QStringList Arguments;
        const char* Line;
    };
    // In the last case both reports name r.csv, and one file can't hold both. Only the part of the
    // message given here is looked for.
    const TCase cases[] = {
        {{"--simulate", "--report-pdf", "r.pdf"}, "--report-pdf belongs to a run; it needs --run."},
        {{"--simulate", "--run", "5", "--student", "A"}, "--student belongs to a PDF report; it needs --report-pdf."},
        {{"--simulate", "--run", "5", "--group", "G"}, "--group belongs to a PDF report; it needs --report-pdf."},
        {{"--simulate", "--run", "5", "--report", "r.csv", "--report-pdf", "r.csv"},
         "--report-pdf: another file than --report's and the figures'"},
    };
    for (const TCase& c : cases) {
        const process_test::TRun run = RunWithoutDisplay(c.Arguments);
        // The expected line names the failing case, since all of them share one loop and a failure
        // doesn't stop the rest.
        EXPECT_EQ(run.ExitStatus, EXIT_USAGE) << c.Line;
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Line))) << run.Err.toStdString();
    }
}

}  // namespace
