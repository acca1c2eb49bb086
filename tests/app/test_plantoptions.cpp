// The plant's command-line options.
#include <QCommandLineParser>
#include <QStringList>
#include <ostream>

#include <gtest/gtest.h>

#include "plant_print.h"
#include "plantoptions.h"

namespace {

// Command lines go through a real QCommandLineParser, and the plant settings read from it are
// compared with the defaults. Two tables feed two parameterised tests: accepted lines, whose
// lambda makes the same changes on a default object, and refused lines, which must name the option
// at fault and leave the defaults. Both go through Parse, which registers the options before it
// parses and hands the error text back through its pointer.
struct OptionCase {
    const char* Name;
    QStringList Arguments;
    std::function<void(lpt::TPlantSettings&)> Expect;  // changes from the defaults
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of OptionCase; without it a failure would dump the raw bytes of the struct.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.Name; }

// The parser skips the first entry as the program's name, so one is put in front; without it the
// first option would be lost. A failed parse marks the test failed, but the settings are still
// read.
lpt::TPlantSettings Parse(const QStringList& arguments, QString* error) {
    QCommandLineParser parser;
    AddPlantOptions(parser);
    EXPECT_TRUE(parser.parse(QStringList{QStringLiteral("Project1")} + arguments)) << parser.errorText().toStdString();
    return PlantSettingsFromOptions(parser, error);
}

class PlantOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(PlantOptions, SetTheStartSettings) {
    // Starts non-empty, so the test also proves that a successful reading clears the error.
    QString error = QStringLiteral("stale");
    const lpt::TPlantSettings got = Parse(GetParam().Arguments, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    lpt::TPlantSettings expected;
    GetParam().Expect(expected);
    // The whole struct is compared, so an option that also disturbs a setting its row does not
    // mention fails here.
    EXPECT_EQ(got, expected);
}

using S = lpt::TPlantSettings;
using M = lpt::TTargetMotion;
INSTANTIATE_TEST_SUITE_P(
    Table, PlantOptions,
    ::testing::Values(OptionCase{"None", {}, [](S&) {}},
                      OptionCase{"DriftDefaultRate", {"--motion", "drift"}, [](S& s) { s.Motion = M::Drift; }},
                      OptionCase{"DriftRate",
                                 {"--motion", "DRIFT:-0.05"},
                                 [](S& s) {
                                     // The upper-case name in this row shows that case does not
                                     // matter, and the minus sign that drift may run downwards.
                                     s.Motion = M::Drift;
                                     s.DriftVoltsPerSecond = -0.05;
                                 }},
                      OptionCase{"SineBoth",
                                 {"--motion=sine:0.4:12"},
                                 [](S& s) {
                                     s.Motion = M::Sine;
                                     // The values follow the motion's name in a fixed order,
                                     // amplitude before period.
                                     s.SineAmplitudeVolts = 0.4;
                                     s.SinePeriodSeconds = 12;
                                 }},
                      OptionCase{"Walk",
                                 {"--motion", "walk:0.01", "--seed", "42"},
                                 [](S& s) {
                                     s.Motion = M::RandomWalk;
                                     s.WalkStepVolts = 0.01;
                                     s.Seed = 42;
                                 }},
                      OptionCase{"StepsHeightOnly",
                                 {"--motion", "steps:1"},
                                 [](S& s) {
                                     s.Motion = M::Steps;
                                     // The omitted second value keeps its default.
                                     s.StepHeightVolts = 1;
                                 }},
                      OptionCase{"Everything",
                                 {"--motion", "still", "--target", "51", "--speed", "2.5", "--band", "40", "--noise",
                                  "7.5", "--pulse", "700"},
                                 [](S& s) {
                                     // The target is given as a code: 51 makes 1.0 V, so one code
                                     // is 1/51 V. The band and the noise are given in millivolts:
                                     // 40 becomes 0.04 V and 7.5 becomes 0.0075 V.
                                     s.CentreVolts = 1.0;
                                     s.Speed = 2.5;
                                     s.DeadBandVolts = 0.04;
                                     s.NoiseVolts = 0.0075;
                                     // Giving a pulse length also switches pulse mode on.
                                     s.PulseMode = true;
                                     s.PulseMilliseconds = 700;
                                 }},
                      OptionCase{"LagAndDelay",
                                 {"--lag", "12.5", "--delay=40"},
                                 [](S& s) {
                                     s.LagMilliseconds = 12.5;
                                     s.DelayMilliseconds = 40;
                                 }},
                      OptionCase{"LongestLagAndDelay",
                                 {"--lag", "60000", "--delay", "60000"},
                                 [](S& s) {
                                     // The upper limit itself is accepted; 60001 is refused in the
                                     // table below.
                                     s.LagMilliseconds = 60000;
                                     s.DelayMilliseconds = 60000;
                                 }},
                      OptionCase{"NoLagNoDelay", {"--lag", "0", "--delay", "0"}, [](S&) {}}),
    [](const auto& info) { return std::string(info.param.Name); });

struct BadOptionCase {
    QStringList Arguments;
    // Written without dashes; the test adds them and the colon.
    const char* Option;
};

void PrintTo(const BadOptionCase& c, std::ostream* os) { *os << c.Arguments.join(' ').toStdString(); }

class BadPlantOption : public ::testing::TestWithParam<BadOptionCase> {};

// Nothing is applied in part: with a lag of 20 and a delay of 1e5 the error names the delay, and
// the valid lag is dropped too.
TEST_P(BadPlantOption, IsNamedAndGivesTheDefaults) {
    QString error;
    const lpt::TPlantSettings got = Parse(GetParam().Arguments, &error);
    EXPECT_TRUE(error.startsWith(QStringLiteral("--") + QString::fromLatin1(GetParam().Option) + ':'))
        << error.toStdString();
    EXPECT_EQ(got, lpt::TPlantSettings{});
}

// A value such as -1 still passes the parser, which takes the next argument as the value whatever
// it starts with; the refusal comes from reading the settings. The rows have no names, so the
// tests are numbered by position and a row put in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Table, BadPlantOption,
    ::testing::Values(BadOptionCase{{"--motion", "fly"}, "motion"}, BadOptionCase{{"--motion", "drift:x"}, "motion"},
                      BadOptionCase{{"--motion", "still:1"}, "motion"},
                      BadOptionCase{{"--motion", "sine:1:2:3"}, "motion"},
                      BadOptionCase{{"--motion", "sine:0.5:0"}, "motion"}, BadOptionCase{{"--target", "256"}, "target"},
                      BadOptionCase{{"--target", "-1"}, "target"}, BadOptionCase{{"--speed", "fast"}, "speed"},
                      BadOptionCase{{"--band", "-1"}, "band"}, BadOptionCase{{"--noise", "nan"}, "noise"},
                      BadOptionCase{{"--seed", "-3"}, "seed"}, BadOptionCase{{"--pulse", "0"}, "pulse"},
                      BadOptionCase{{"--motion", "sine", "--pulse", "1e3"}, "pulse"},
                      BadOptionCase{{"--lag", "-1"}, "lag"}, BadOptionCase{{"--lag", "slow"}, "lag"},
                      BadOptionCase{{"--delay", "60001"}, "delay"}, BadOptionCase{{"--delay", "-0.5"}, "delay"},
                      BadOptionCase{{"--lag", "20", "--delay", "1e5"}, "delay"}));

}  // namespace
