// Every start command that the README, the Russian user's guide and the
// manual page give for the simulated port, run from a fresh start as the
// program would run it: the plant and the window's tracking set from the
// command line, on a clock the test steps. After the settle time the text states, the code stays within
// the bound it gives of the target, in the mode it names.
//
// The commands are read from the documents themselves: an example that
// is added or changed there without its case here fails, as does a case
// whose example has gone. An example of a run without a window (--run) is
// held to its promise the same way, and the promise must fit in its run.
#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "form_fixture.h"
#include "plant.h"
#include "plantoptions.h"
#include "runoptions.h"
#include "stepped_clock.h"
#include "trackingoptions.h"
#include "codehistory.h"
#include "samplecsv.h"
#include "sample_csv_reader.h"
#include "simwindow.h"
#include "timebase.h"

namespace {

using namespace std::chrono_literals;

struct TPromise {
    int SettleSeconds;  // the time the text gives the loop to settle
    double BoundCodes;  // |code - target code| after it, as the text says
    int WatchSeconds;   // how long the test holds it to that
};

// The examples' arguments after the program's name, as the documents
// write them, and what their texts promise.
const std::map<QString, TPromise> PROMISES = {
    {"--simulate --lang en", {30, 1, 120}},
    {"--simulate --motion drift:0.01 --tick 200 --mode cont", {15, 2, 300}},
    {"--simulate --motion sine --tick 100 --mode cont", {10, 2, 120}},
    {"--simulate --motion sine:0.3:60 --noise 5 --seed 7 --tick 200 --mode cont", {15, 2, 180}},
    {"--simulate --motion drift:0.003 --pulse 300 --pulse-repeat 1000 --tick 100 --mode pulse", {40, 2, 600}},
    // A run without a window: its promise holds over the run it asks for.
    {"--simulate --motion sine --tick 100 --mode cont --run 600 --fast --report sine.csv", {10, 2, 590}},
    // Hunting behind a lag and a delay: it never rests, and stays within
    // its swing.
    {"--simulate --lag 20 --delay 2 --tick 1 --run 60 --fast --report lag20.csv", {5, 10, 55}},
};

QString ReadFile(const char* path) {
    QFile file(QString::fromUtf8(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return QString::fromUtf8(file.readAll());
}

// "Project1 --simulate ..." as a README code line or a manual page's bold
// line ("\-" for a dash there).
std::set<QString> DocumentedExamples() {
    std::set<QString> examples;
    const QRegularExpression readme(QStringLiteral("^    (?:build/)?Project1 (--simulate.*)$"),
                                    QRegularExpression::MultilineOption);
    for (const char* document : {README_FILE, GUIDE_FILE}) {
        for (const auto& match : readme.globalMatch(ReadFile(document))) examples.insert(match.captured(1).trimmed());
    }
    const QRegularExpression manual(QStringLiteral("^\\.B Project1 (\\\\-\\\\-simulate.*)$"),
                                    QRegularExpression::MultilineOption);
    for (const auto& match : manual.globalMatch(ReadFile(MANUAL_PAGE_FILE))) {
        examples.insert(match.captured(1).replace(QStringLiteral("\\-"), QStringLiteral("-")).trimmed());
    }
    return examples;
}

TEST(Examples, EveryDocumentedExampleHasItsCaseAndEveryCaseItsExample) {
    const std::set<QString> documented = DocumentedExamples();
    EXPECT_GE(documented.size(), 4u);
    for (const QString& example : documented) {
        EXPECT_TRUE(PROMISES.count(example)) << "no case for the example: " << example.toStdString();
    }
    for (const auto& [example, promise] : PROMISES) {
        EXPECT_TRUE(documented.count(example)) << "no longer documented: " << example.toStdString();
    }
}

class Example : public form_test::FormFixture<>, public ::testing::WithParamInterface<QString> {};

TEST_P(Example, SettlesAndStaysWithinItsBound) {
    // The options as the program reads them.
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption(QStringLiteral("simulate")));
    parser.addOption(QCommandLineOption(QStringLiteral("lang"), QString(), QStringLiteral("language")));
    AddPlantOptions(parser);
    AddTrackingOptions(parser);
    AddRunOptions(parser);
    ASSERT_TRUE(parser.parse(QStringList{"Project1"} + GetParam().split(u' '))) << parser.errorText().toStdString();
    QString error;
    const lpt::TPlantSettings settings = PlantSettingsFromOptions(parser, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const TTrackingStart start = TrackingStartFromOptions(parser, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ApplyTrackingStart(*Form, start);
    ASSERT_EQ(Timer2->interval(), start.TickMs);
    ASSERT_EQ(SinglePulse->isChecked(), start.SinglePulse);

    plant_test::TSteppedClock clock;
    lpt::TLptPlant plant(Simulator, lpt::LPT_BASE_378, settings, clock.Clock());
    const TPromise promise = PROMISES.at(GetParam());
    // A run without a window runs this same loop for the time it names
    // (--fast on a clock stepped as this one is): what its text promises
    // must lie within that time. The files it writes are the process
    // tests' business.
    const std::optional<TRunRequest> run = RunRequestFromOptions(parser, true, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    if (run) {
        ASSERT_LE(promise.SettleSeconds + promise.WatchSeconds, run->Seconds);
    }
    const auto tick = std::chrono::milliseconds(start.TickMs);
    const auto settle = std::chrono::seconds(promise.SettleSeconds);
    const auto end = settle + std::chrono::seconds(promise.WatchSeconds);
    double worst = 0;
    int steps = 0;
    for (std::chrono::milliseconds t{0}; t < end; t += tick) {
        clock.Advance(tick);
        // The one-shot started at the last tick fires one period later,
        // before this tick.
        const int before = Code->Value();
        if (Timer3->isActive()) Invoke("Timer3Timer");
        Invoke("Timer2Timer");
        steps += Code->Value() != before;
        if (t + tick < settle) continue;
        const double targetCode =
            plant.Now().TargetVolts * lpt::TLptPlant::LARGEST_CODE / lpt::TLptPlant::FULL_SCALE_VOLTS;
        worst = std::max(worst, std::abs(Code->Value() - targetCode));
        ASSERT_LE(std::abs(Code->Value() - targetCode), promise.BoundCodes)
            << "at " << (t + tick).count() << " ms, code " << Code->Value() << ", target code " << targetCode;
    }
    RecordProperty("worst_error_codes", QString::number(worst, 'f', 3).toStdString());
    EXPECT_GT(steps, 0);
    EXPECT_EQ(Simulator.Peek(form_test::DATA_378), Code->Value());
}

INSTANTIATE_TEST_SUITE_P(Documented, Example, ::testing::ValuesIn([] {
                             std::vector<QString> examples;
                             for (const auto& [example, promise] : PROMISES) examples.push_back(example);
                             return examples;
                         }()),
                         [](const auto& info) {
                             QString name = info.param;
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
                             return name.toStdString();
                         });

// The change history and the simulator's samples of one run, saved as the
// program saves them, join on their time columns: every logged change has
// its sample of the same code within a frame, in milliseconds since the
// program started and in wall-clock time alike; the history's drift column
// is code - reference on every row.
class Records : public form_test::FormFixture<> {};

TEST_F(Records, TheTwoFilesJoinOnTheirTimeColumns) {
    plant_test::TSteppedClock clock;
    const QDateTime wallStart(QDate(2026, 12, 15), QTime(23, 59, 58, 990));
    const TTimeBase base(clock.Clock(), wallStart);
    // The plant starts well after the program: its own times count from
    // there, the files' from the program's start.
    clock.Advance(500ms);
    lpt::TLptPlant plant(Simulator, lpt::LPT_BASE_378, {.Motion = lpt::TTargetMotion::Sine}, clock.Clock());
    TSimWindow window(plant, [this] { return Reference->text(); });
    window.UseTimeBase(base);
    Form->UseTimeBase(base);
    for (int i = 0; i < 200; ++i) {
        clock.Advance(std::chrono::milliseconds(3 + i % 17));
        Code->SetValue(100 + i % 9);
        if (i == 120) Reference->setText(QStringLiteral("нет"));
        if (i == 150) Reference->setText(QStringLiteral("104"));
        window.Refresh();
    }
    const QList<QStringList> history = csv_test::Rows(CodeHistoryCsv(Form->History(), base.WallStart()));
    const QByteArray samplesCsv = SamplesCsv(window.Record().Samples(), window.PlantStart(), base.WallStart());
    const QList<QStringList> samples = csv_test::Rows(samplesCsv);
    csv_test::ExpectSameSamples(csv_test::ParseCsv(samplesCsv, window.PlantStart(), wallStart),
                                window.Record().Samples());
    ASSERT_GT(history.size(), 150);
    const double frameMs = TSimWindow::FRAME_INTERVAL_MS;
    for (qsizetype i = 1; i < history.size(); ++i) {
        const QStringList& row = history[i];
        const auto time = csv_test::Number(row[0]);
        const auto code = csv_test::Number(row[2]);
        ASSERT_TRUE(time && code) << row.join(u',').toStdString();
        const auto reference = csv_test::Number(row[5]);
        if (reference) {
            ASSERT_EQ(csv_test::Number(row[3]), *code - *reference) << row.join(u',').toStdString();
        } else {
            ASSERT_EQ(row[3], QString()) << row.join(u',').toStdString();
        }
        const QDateTime wall = csv_test::WallTime(row[1]);
        bool joined = false;
        for (qsizetype j = 1; j < samples.size() && !joined; ++j) {
            const auto sampleTime = csv_test::Number(samples[j][0]);
            joined = sampleTime && std::abs(*sampleTime - *time) <= frameMs && samples[j][4] == row[2] &&
                     std::abs(csv_test::WallTime(samples[j][1]).msecsTo(wall)) <= frameMs;
        }
        ASSERT_TRUE(joined) << "no sample for " << row.join(u',').toStdString();
    }
    EXPECT_EQ(history[1][1].left(10), QStringLiteral("2026-12-15"));
    EXPECT_EQ(history.back()[1].left(10), QStringLiteral("2026-12-16"));
}

// The manual page and the README give a lab the same set-up: every command
// of the README's "Setting up a lab" that loads the port drivers or keeps
// the printer driver away is in the manual page too, as man shows it, and
// both give the students the group lp.
TEST(Documents, TheManualPageGivesTheReadmesLabSetUp) {
    QString manual = ReadFile(MANUAL_PAGE_FILE);
    manual.replace(QStringLiteral("\\-"), QStringLiteral("-"))
        .replace(QStringLiteral("\\[rs]"), QStringLiteral("\\"))
        .replace(QStringLiteral("\\[ha]"), QStringLiteral("^"));
    const QString lab =
        ReadFile(README_FILE).section(QStringLiteral("## Setting up a lab"), 1).section(QStringLiteral("\n## "), 0, 0);
    QStringList commands;
    for (const QString& line : lab.split(u'\n')) {
        const QString command = line.trimmed();
        if (command.contains(QStringLiteral("/etc/modules")) || command.contains(QStringLiteral("/etc/modprobe.d"))) {
            commands << command.section(QStringLiteral("     #"), 0, 0).trimmed();
        }
    }
    ASSERT_EQ(commands.size(), 3) << commands.join(u'\n').toStdString();
    for (const QString& command : commands) EXPECT_TRUE(manual.contains(command)) << command.toStdString();
    EXPECT_TRUE(lab.contains(QStringLiteral("parport_pc")));
    EXPECT_TRUE(lab.contains(QStringLiteral("sudo usermod -aG lp")));
    EXPECT_TRUE(manual.contains(QStringLiteral("sudo usermod -aG lp")));
}

// The same exit statuses: each status of one document is told, with its
// cases, by the other.
TEST(Documents, TheManualPageAndTheReadmeTellTheSameExitStatuses) {
    QString manual = ReadFile(MANUAL_PAGE_FILE).section(QStringLiteral(".SH EXIT STATUS"), 1);
    manual = manual.left(manual.indexOf(QStringLiteral("\n.SH "))).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    const QString readme = ReadFile(README_FILE).section(QStringLiteral("| exit status | meaning |"), 1);
    const auto manualStatus = [&manual](int status) {
        return manual.section(QStringLiteral(".TP\n.B %1\n").arg(status), 1).section(QStringLiteral(".TP\n"), 0, 0);
    };
    const auto readmeStatus = [&readme](int status) {
        return readme.section(QStringLiteral("\n| %1 |").arg(status), 1).section(u'\n', 0, 0);
    };
    const struct {
        int Status;
        QStringList ReadmeSays;
        QStringList ManualSays;
    } statuses[] = {
        {0, {"window was closed", "run without a window", "--help"}, {"window was closed", "--run", "--help"}},
        {1, {"no port access", "--report", "--report-pdf"}, {"port could not be opened", "--report", "--report-pdf"}},
        {2,
         {"not understood", "--run", "--port", "--report", "--report-pdf", "--student"},
         {"Bad command line", "--run", "--port", "--report", "--report-pdf", "--student"}},
    };
    for (const auto& s : statuses) {
        const QString told = readmeStatus(s.Status);
        const QString page = manualStatus(s.Status);
        ASSERT_FALSE(told.isEmpty()) << s.Status;
        ASSERT_FALSE(page.isEmpty()) << s.Status;
        for (const QString& case_ : s.ReadmeSays)
            EXPECT_TRUE(told.contains(case_)) << s.Status << " " << case_.toStdString();
        for (const QString& case_ : s.ManualSays) {
            EXPECT_TRUE(page.contains(case_)) << s.Status << " " << case_.toStdString();
        }
    }
}

}  // namespace
