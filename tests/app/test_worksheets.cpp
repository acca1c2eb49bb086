// The lab worksheets' figures, read from the worksheets themselves and held
// to the tolerance each states: every run a worksheet gives (an indented
// "Project1 --simulate ... --run ..." line) is run from a fresh start as the
// run without a window runs it with --fast, on a clock the test steps, and
// each figure of the table under it must come out within its tolerance.
//
// A table row is `| `name` | what the window shows | expected | ± tolerance |`,
// decimals with a point or a comma. The names are the figures file's columns
// (rms_error_codes, reversals_per_s, ...) and the step readout under
// "Скачок" (reach_s, settle_s, overshoot_codes), which the test works out
// from the run's samples as the simulator window does after "Скачок вверх".
//
// The Russian and the English worksheet state the same runs and figures,
// and the README's lab gives the worksheet's commands.
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "form_fixture.h"
#include "fasttracking.h"
#include "looprecorder.h"
#include "plant.h"
#include "plantoptions.h"
#include "program.h"
#include "runoptions.h"
#include "stepresponse.h"
#include "trackingoptions.h"

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

struct TExpected {
    QString Name;
    double Value = 0;
    double Tolerance = 0;
};

struct TLabRun {
    QString Document;   // the worksheet's file name
    QString Arguments;  // after the program's name
    std::vector<TExpected> Figures;
};

// A failing run names its worksheet and command.
void PrintTo(const TLabRun& run, std::ostream* os) {
    *os << run.Document.toStdString() << ": " << run.Arguments.toStdString();
}

const char* const WORKSHEETS[] = {LAB_RU_FILE, LAB_EN_FILE};

QString ReadFile(const char* path) {
    QFile file(QString::fromUtf8(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return QString::fromUtf8(file.readAll());
}

double Number(QString text) {
    text.replace(u',', u'.').replace(QChar(0x2212), u'-');
    bool ok = false;
    const double value = text.toDouble(&ok);
    EXPECT_TRUE(ok) << text.toStdString();
    return value;
}

// The runs of a worksheet in their order, each with the figures of the
// table rows that follow its command.
std::vector<TLabRun> WorksheetRuns(const char* path) {
    static const QRegularExpression command(QStringLiteral("^    Project1 (--simulate .*--run .*)$"));
    static const QRegularExpression row(
        QStringLiteral("^\\| `([a-z_]+)` \\|[^|]*\\| (−?-?[0-9]+(?:[.,][0-9]+)?) \\| ± ([0-9]+(?:[.,][0-9]+)?) \\|$"));
    std::vector<TLabRun> runs;
    for (const QString& line : ReadFile(path).split(u'\n')) {
        if (const auto match = command.match(line); match.hasMatch()) {
            runs.push_back({QFileInfo(QString::fromUtf8(path)).baseName(), match.captured(1).trimmed(), {}});
        } else if (const auto figure = row.match(line); figure.hasMatch()) {
            EXPECT_FALSE(runs.empty()) << "a figure before any command: " << line.toStdString();
            if (runs.empty()) continue;
            runs.back().Figures.push_back({figure.captured(1), Number(figure.captured(2)), Number(figure.captured(3))});
        }
    }
    return runs;
}

// What a run gives: the quality figures, and the step readout of the move
// from the start code to the target.
struct TRunResult {
    TQualityFigures Quality;
    TStepFigures Step;
};

const std::map<QString, std::function<std::optional<double>(const TRunResult&)>> FIGURES = {
    {"mean_abs_error_codes", [](const TRunResult& r) { return r.Quality.MeanAbsError; }},
    {"rms_error_codes", [](const TRunResult& r) { return r.Quality.RmsError; }},
    {"max_abs_error_codes", [](const TRunResult& r) { return r.Quality.MaxAbsError; }},
    {"in_band_percent", [](const TRunResult& r) { return r.Quality.InBandPercent; }},
    {"steps_per_s", [](const TRunResult& r) { return r.Quality.StepsPerSecond; }},
    {"reversals_per_s", [](const TRunResult& r) { return r.Quality.ReversalsPerSecond; }},
    {"tracking_lag_ms",
     [](const TRunResult& r) { return r.Quality.HasLag ? std::optional<double>(r.Quality.LagMs) : std::nullopt; }},
    {"reach_s",
     [](const TRunResult& r) { return r.Step.ReachMs ? std::optional<double>(*r.Step.ReachMs / 1000) : std::nullopt; }},
    {"settle_s",
     [](const TRunResult& r) {
         return r.Step.SettleMs ? std::optional<double>(*r.Step.SettleMs / 1000) : std::nullopt;
     }},
    {"overshoot_codes", [](const TRunResult& r) { return r.Step.OvershootCodes; }},
};

class Worksheet : public form_test::FormFixture<>, public ::testing::WithParamInterface<TLabRun> {
protected:
    // The run as the program makes it without a window, with --fast: the
    // DAC at the window's start code, the record from the plant's start, the
    // tracking handlers at their due times (the latch first at a tie), the
    // figures afresh at --skip.
    TRunResult Run(const QString& arguments) {
        QCommandLineParser parser;
        parser.addOption(QCommandLineOption(QStringLiteral("simulate")));
        AddPlantOptions(parser);
        AddTrackingOptions(parser);
        AddRunOptions(parser);
        EXPECT_TRUE(parser.parse(QStringList{"Project1"} + arguments.split(u' '))) << parser.errorText().toStdString();
        QString error;
        const lpt::TPlantSettings settings = PlantSettingsFromOptions(parser, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        const TTrackingStart start = TrackingStartFromOptions(parser, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        const std::optional<TRunRequest> run = RunRequestFromOptions(parser, true, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_TRUE(run && run->Fast) << "a worksheet's run is a --fast run: " << arguments.toStdString();
        if (!run) return {};
        ApplyTrackingStart(*Form, start);
        EXPECT_TRUE(Auto->isChecked());

        // The fast run's own clock, plant and scheduler.
        microseconds fastNow{0};
        const int startCode = Form->OutputCode();
        const std::unique_ptr<lpt::TLptPlant> plantOwner =
            NewPlantAtWindowCode(Simulator, *Form, settings, [&fastNow] { return fastNow; });
        lpt::TLptPlant& plant = *plantOwner;
        const microseconds length(std::llround(run->Seconds * 1e6));
        TLoopRecorder recorder(
            plant, [this] { return Reference->text(); },
            std::chrono::ceil<milliseconds>(length) + std::chrono::seconds(1));
        const double targetCode = settings.CentreVolts * lpt::TLptPlant::CODES_PER_VOLT;
        TStepResponse step;
        step.Start(lpt::Milliseconds(plant.Now().Time), targetCode < startCode ? -1 : 1,
                   settings.DeadBandVolts * lpt::TLptPlant::CODES_PER_VOLT, SETTLE_HOLD_MS);
        recorder.OnSample([&step](const lpt::TPlantSample& sample) {
            step.Feed(lpt::Milliseconds(sample.Time), sample.Code, sample.TargetVolts * lpt::TLptPlant::CODES_PER_VOLT);
        });

        TFastTracking tracking(*Form, fastNow);
        const microseconds skip(std::llround(run->SkipSeconds * 1e6));
        if (skip.count() > 0) {
            tracking.RunUntil(skip);
            plant.Now();
            recorder.RestartFigures();
        }
        tracking.RunUntil(length);
        plant.Now();
        return {recorder.Figures(), step.Figures()};
    }

    // The simulator window's "Выдержка" at its start.
    static constexpr double SETTLE_HOLD_MS = 1000;
};

TEST_P(Worksheet, EveryFigureIsWithinItsTolerance) {
    const TLabRun& lab = GetParam();
    ASSERT_FALSE(lab.Figures.empty()) << "a run without figures: " << lab.Arguments.toStdString();
    const TRunResult result = Run(lab.Arguments);
    for (const TExpected& expected : lab.Figures) {
        ASSERT_TRUE(FIGURES.count(expected.Name)) << "no such figure: " << expected.Name.toStdString();
        const std::optional<double> value = FIGURES.at(expected.Name)(result);
        ASSERT_TRUE(value) << expected.Name.toStdString() << " is not known after " << lab.Arguments.toStdString();
        RecordProperty(expected.Name.toStdString(), QString::number(*value, 'f', 4).toStdString());
        EXPECT_NEAR(*value, expected.Value, expected.Tolerance)
            << expected.Name.toStdString() << " of " << lab.Arguments.toStdString();
    }
}

std::vector<TLabRun> AllRuns() {
    std::vector<TLabRun> runs;
    for (const char* path : WORKSHEETS) {
        for (const TLabRun& run : WorksheetRuns(path)) runs.push_back(run);
    }
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Lab, Worksheet, ::testing::ValuesIn(AllRuns()), [](const auto& info) {
    QString name = QStringLiteral("%1_%2_%3").arg(info.param.Document).arg(info.index).arg(info.param.Arguments);
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    return name.toStdString();
});

// The two worksheets give a class the same lab: the same runs in the same
// order, each with the same figures and tolerances; at least four of them,
// one with a figure of each kind a step reads.
TEST(Worksheets, TheRussianAndTheEnglishStateTheSameRunsAndFigures) {
    const std::vector<TLabRun> russian = WorksheetRuns(LAB_RU_FILE);
    const std::vector<TLabRun> english = WorksheetRuns(LAB_EN_FILE);
    ASSERT_GE(russian.size(), 4u);
    ASSERT_EQ(russian.size(), english.size());
    std::map<QString, int> names;
    for (std::size_t i = 0; i < russian.size(); ++i) {
        EXPECT_EQ(russian[i].Arguments, english[i].Arguments) << i;
        ASSERT_EQ(russian[i].Figures.size(), english[i].Figures.size()) << russian[i].Arguments.toStdString();
        for (std::size_t j = 0; j < russian[i].Figures.size(); ++j) {
            const TExpected& r = russian[i].Figures[j];
            const TExpected& e = english[i].Figures[j];
            EXPECT_EQ(r.Name, e.Name) << russian[i].Arguments.toStdString();
            EXPECT_EQ(r.Value, e.Value) << r.Name.toStdString() << " of " << russian[i].Arguments.toStdString();
            EXPECT_EQ(r.Tolerance, e.Tolerance) << r.Name.toStdString() << " of " << russian[i].Arguments.toStdString();
            ++names[r.Name];
        }
    }
    for (const char* name : {"reach_s", "overshoot_codes", "rms_error_codes", "reversals_per_s"}) {
        EXPECT_GT(names[QString::fromLatin1(name)], 0) << name;
    }
}

// The README's lab gives the worksheet's runs: every command it shows in its
// four steps is one of the English worksheet's, and it points to both
// worksheets.
TEST(Worksheets, TheReadmesLabGivesTheWorksheetsCommands) {
    const QString lab = ReadFile(README_FILE)
                            .section(QStringLiteral("### Measuring the loop: a lab in four steps"), 1)
                            .section(QStringLiteral("\n### "), 0, 0);
    ASSERT_FALSE(lab.isEmpty());
    EXPECT_TRUE(lab.contains(QStringLiteral("docs/lab-ru.md")));
    EXPECT_TRUE(lab.contains(QStringLiteral("docs/lab-en.md")));
    QStringList worksheet;
    for (const TLabRun& run : WorksheetRuns(LAB_EN_FILE)) worksheet << run.Arguments;
    const QRegularExpression inline_(QStringLiteral("`Project1 (--simulate [^`]*--run [^`]*)`"));
    int shown = 0;
    for (const auto& match : inline_.globalMatch(QString(lab).replace(u'\n', u' '))) {
        const QString arguments = match.captured(1).simplified();
        EXPECT_TRUE(worksheet.contains(arguments)) << "not a worksheet run: " << arguments.toStdString();
        ++shown;
    }
    EXPECT_GE(shown, 4);
}

}  // namespace
