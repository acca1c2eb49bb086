// The plant behind the simulated port: comparators and dead band, the
// target's motions, sensor noise, pulse mode and the line overrides, all on
// a clock the tests step.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ostream>
#include <vector>

#include "lptio.h"
#include "plant.h"
#include "simulator.h"
#include "stepped_clock.h"

using namespace lpt;
using namespace std::chrono_literals;

namespace {

constexpr std::uint16_t STATUS_378 = LPT_BASE_378 + LPT_STATE;
constexpr std::uint8_t BELOW = SensorStatus(TSensorState::StepUp);
constexpr std::uint8_t INSIDE = SensorStatus(TSensorState::InStep);
constexpr std::uint8_t ABOVE = SensorStatus(TSensorState::StepDown);
constexpr std::uint8_t BOTH_LOW = SensorStatus(TSensorState::BothLow);  // the red lamp

// A simulator with a plant on the port at 0x378 and a clock in the test's
// hands; every sample the plant reports is kept.
class PlantTest : public ::testing::Test {
protected:
    // A plant already there lets go of the port first.
    void Start(const TPlantSettings& settings) {
        Plant.reset();
        Plant = std::make_unique<TLptPlant>(Simulator, LPT_BASE_378, settings, Clock.Clock());
        Plant->OnSample([this](const TPlantSample& sample) { Samples.push_back(sample); });
    }
    void WriteCode(std::uint8_t code) { Simulator.PortOut(LPT_BASE_378, code); }
    std::uint8_t Status() { return Simulator.Peek(STATUS_378); }
    double TargetAfter(std::chrono::microseconds time) {
        Clock.Advance(time);
        return Plant->Now().TargetVolts;
    }

    TLptSimulator Simulator;
    plant_test::TSteppedClock Clock;
    std::unique_ptr<TLptPlant> Plant;
    std::vector<TPlantSample> Samples;
};

struct BandCase {
    int Code;
    std::uint8_t Status;
};

void PrintTo(const BandCase& c, std::ostream* os) { *os << "code " << c.Code; }

class DeadBand : public PlantTest, public ::testing::WithParamInterface<BandCase> {};

// Target at code 100, band 0.1 V wide: codes 98..102 lie within 50 mV.
TEST_P(DeadBand, StatusByteTellsWhereTheCodeLies) {
    Start({.CentreVolts = TLptPlant::CodeVolts(100), .DeadBandVolts = 0.1});
    WriteCode(static_cast<std::uint8_t>(GetParam().Code));
    EXPECT_EQ(Status(), GetParam().Status);
    Clock.Advance(10ms);
    EXPECT_EQ(Status(), GetParam().Status);
}

INSTANTIATE_TEST_SUITE_P(Codes, DeadBand,
                         ::testing::Values(BandCase{0, BELOW}, BandCase{97, BELOW}, BandCase{98, INSIDE},
                                           BandCase{100, INSIDE}, BandCase{102, INSIDE}, BandCase{103, ABOVE},
                                           BandCase{255, ABOVE}));

TEST_F(PlantTest, TheDefaultBandHoldsOneCodeOfAStillTarget) {
    Start({});
    for (const auto& [code, status] : {std::pair{149, BELOW}, {150, INSIDE}, {151, ABOVE}}) {
        WriteCode(static_cast<std::uint8_t>(code));
        EXPECT_EQ(Status(), status) << code;
    }
}

struct MotionCase {
    const char* Name;
    TPlantSettings Settings;
    std::vector<std::pair<double, double>> SecondsAndVolts;
};

void PrintTo(const MotionCase& c, std::ostream* os) { *os << c.Name; }

class Motion : public PlantTest, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(Motion, MovesTheTargetAsSpecified) {
    Start(GetParam().Settings);
    double elapsed = 0;
    for (const auto& [seconds, volts] : GetParam().SecondsAndVolts) {
        const auto step = std::chrono::microseconds(std::llround((seconds - elapsed) * 1e6));
        elapsed = seconds;
        EXPECT_NEAR(TargetAfter(step), volts, 1e-6) << "at " << seconds << " s";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Motion,
    ::testing::Values(
        MotionCase{"Still", {.Motion = TTargetMotion::Still, .CentreVolts = 1.25}, {{0, 1.25}, {100, 1.25}}},
        MotionCase{"DriftReversesAtTheTop",
                   {.Motion = TTargetMotion::Drift, .CentreVolts = 4, .DriftVoltsPerSecond = 0.5},
                   {{0, 4}, {1, 4.5}, {2, 5}, {2.5, 4.75}, {4, 4}}},
        MotionCase{"DriftDownReversesAtZero",
                   {.Motion = TTargetMotion::Drift, .CentreVolts = 1, .DriftVoltsPerSecond = -1},
                   {{0.5, 0.5}, {1, 0}, {1.5, 0.5}, {12, 1}}},
        MotionCase{"Sine",
                   {.Motion = TTargetMotion::Sine, .CentreVolts = 2.5, .SineAmplitudeVolts = 1, .SinePeriodSeconds = 4},
                   {{0, 2.5}, {1, 3.5}, {2, 2.5}, {3, 1.5}, {5, 3.5}}},
        MotionCase{"SineClippedAtTheTop",
                   {.Motion = TTargetMotion::Sine, .CentreVolts = 4.5, .SineAmplitudeVolts = 1, .SinePeriodSeconds = 4},
                   {{1, 5}, {3, 3.5}}},
        MotionCase{"Steps",
                   {.Motion = TTargetMotion::Steps, .CentreVolts = 2.5, .StepHeightVolts = 1, .StepPeriodSeconds = 2},
                   {{0, 3}, {0.5, 3}, {1.5, 2}, {2.5, 3}, {3.5, 2}}},
        // A period below the shortest the settings take runs at the
        // shortest, 0.1 s.
        MotionCase{
            "SinePeriodBelowTheShortestRunsAtTheShortest",
            {.Motion = TTargetMotion::Sine, .CentreVolts = 2.5, .SineAmplitudeVolts = 1, .SinePeriodSeconds = 0.001},
            {{0.025, 3.5}, {0.075, 1.5}}},
        MotionCase{"SpeedFactorScalesTheMotion",
                   {.Motion = TTargetMotion::Drift, .CentreVolts = 2.5, .DriftVoltsPerSecond = 0.5, .Speed = 2},
                   {{1, 3.5}, {2, 4.5}}},
        MotionCase{"SpeedZeroHoldsIt",
                   {.Motion = TTargetMotion::Sine,
                    .CentreVolts = 2.5,
                    .SineAmplitudeVolts = 1,
                    .SinePeriodSeconds = 4,
                    .Speed = 0},
                   {{1, 2.5}, {7, 2.5}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(PlantTest, RandomWalkStepsByItsSizeAtEveryIntervalAndRepeatsWithItsSeed) {
    const auto walk = [this](std::uint64_t seed) {
        Samples.clear();
        Start({.Motion = TTargetMotion::RandomWalk, .CentreVolts = 2.5, .WalkStepVolts = 0.01, .Seed = seed});
        std::vector<double> path;
        for (int i = 0; i < 200; ++i) path.push_back(TargetAfter(100ms));
        return path;
    };
    const std::vector<double> first = walk(7);
    double previous = 2.5;
    int ups = 0;
    for (const double volts : first) {
        EXPECT_NEAR(std::abs(volts - previous), 0.01, 1e-9);
        ups += volts > previous;
        previous = volts;
    }
    EXPECT_GT(ups, 50);
    EXPECT_LT(ups, 150);
    EXPECT_EQ(walk(7), first);
    EXPECT_NE(walk(8), first);
}

// Every motion at its most extreme, over several minutes, grid step by grid
// step: the target never leaves the DAC's range.
TEST_F(PlantTest, EveryMotionStaysWithinTheDacRange) {
    const TPlantSettings cases[] = {
        {.Motion = TTargetMotion::Drift, .CentreVolts = 4.9, .DriftVoltsPerSecond = 3.3},
        {.Motion = TTargetMotion::Sine, .CentreVolts = 0.5, .SineAmplitudeVolts = 7, .SinePeriodSeconds = 1},
        {.Motion = TTargetMotion::RandomWalk, .CentreVolts = 4.9, .WalkStepVolts = 0.7},
        {.Motion = TTargetMotion::Steps, .CentreVolts = 4.5, .StepHeightVolts = 9, .StepPeriodSeconds = 0.5}};
    for (const auto& settings : cases) {
        Samples.clear();
        Start(settings);
        for (int i = 0; i < 4; ++i) {
            Clock.Advance(50s);
            Plant->Now();
        }
        ASSERT_EQ(Samples.size(), 200'000u);
        const auto [low, high] = std::minmax_element(
            Samples.begin(), Samples.end(), [](const auto& a, const auto& b) { return a.TargetVolts < b.TargetVolts; });
        EXPECT_GE(low->TargetVolts, 0.0) << int(settings.Motion);
        EXPECT_LE(high->TargetVolts, 5.0) << int(settings.Motion);
        EXPECT_LT(low->TargetVolts, 0.7) << int(settings.Motion);
        EXPECT_GT(high->TargetVolts, 4.3) << int(settings.Motion);
    }
}

// Noise within its bound never carries a code at the target out of a band
// just wider than twice the bound, and does carry it out of a narrower one,
// both ways; a seed repeats its run.
TEST_F(PlantTest, NoiseStaysWithinItsBoundAndRepeatsWithItsSeed) {
    constexpr double bound = 0.05;
    const auto run = [this](double band, std::uint64_t seed) {
        Samples.clear();
        Start({.CentreVolts = TLptPlant::CodeVolts(100), .DeadBandVolts = band, .NoiseVolts = bound, .Seed = seed});
        WriteCode(100);
        Clock.Advance(5s);
        Plant->Now();
        std::vector<std::uint8_t> statuses;
        for (const auto& sample : Samples) statuses.push_back(sample.Status);
        return statuses;
    };
    const auto wide = run(2 * bound * 1.0001, 3);
    EXPECT_TRUE(std::all_of(wide.begin(), wide.end(), [](auto s) { return s == INSIDE; }));

    const auto narrow = run(2 * bound * 0.8, 3);
    const auto count = [&narrow](std::uint8_t status) { return std::count(narrow.begin(), narrow.end(), status); };
    EXPECT_GT(count(BELOW), 100);
    EXPECT_GT(count(ABOVE), 100);
    EXPECT_GT(count(INSIDE), 1000);
    EXPECT_EQ(run(2 * bound * 0.8, 3), narrow);
    EXPECT_NE(run(2 * bound * 0.8, 4), narrow);
}

TEST_F(PlantTest, PulseModeShowsADepartureForThePulseLengthThenRests) {
    Start({.CentreVolts = TLptPlant::CodeVolts(100), .PulseMode = true, .PulseMilliseconds = 50});
    // The plant starts with the latch at 0: its first departure ends first.
    EXPECT_EQ(Status(), BELOW);
    WriteCode(100);
    Clock.Advance(100ms);
    EXPECT_EQ(Status(), INSIDE);

    for (const auto& [code, status] : {std::pair{99, BELOW}, {101, ABOVE}}) {
        WriteCode(static_cast<std::uint8_t>(code));
        EXPECT_EQ(Status(), status) << code;
        Clock.Advance(49ms);
        EXPECT_EQ(Status(), status) << code;
        Clock.Advance(2ms);
        // The code is still out of the band; the lines are back at rest.
        EXPECT_EQ(Status(), INSIDE) << code;
        Clock.Advance(500ms);
        EXPECT_EQ(Status(), INSIDE) << code;
    }
}

// A repeating sensor, as alarm outputs are: while the code stays out of the
// band the pulse comes again every repeat interval, from one pulse's start
// to the next; back in the band, no more pulses. The plant's place follows
// the code whatever the lines show.
TEST_F(PlantTest, ARepeatingPulseComesAgainWhileTheQuantityStaysOut) {
    Start({.CentreVolts = TLptPlant::CodeVolts(100),
           .PulseMode = true,
           .PulseMilliseconds = 50,
           .PulseRepeatMilliseconds = 200});
    WriteCode(100);
    Clock.Advance(300ms);
    ASSERT_EQ(Status(), INSIDE);
    WriteCode(99);
    for (int repeat = 0; repeat < 3; ++repeat) {
        EXPECT_EQ(Status(), BELOW) << repeat;
        EXPECT_EQ(Plant->Now().Place, TBandPlace::Below);
        Clock.Advance(51ms);
        EXPECT_EQ(Status(), INSIDE) << repeat;
        EXPECT_EQ(Plant->Now().Place, TBandPlace::Below);
        Clock.Advance(148ms);
        EXPECT_EQ(Status(), INSIDE) << repeat;
        Clock.Advance(1ms);
    }
    WriteCode(100);
    EXPECT_EQ(Plant->Now().Place, TBandPlace::Inside);
    Clock.Advance(1s);
    EXPECT_EQ(Status(), INSIDE);
}

// The target leaves the band and the pulse ends while nobody reads: the
// plant's record still holds the whole pulse, and the next read sees rest.
TEST_F(PlantTest, APulseBetweenTwoReadsIsNotLost) {
    // 19.6 mV per code; the band's edge is 15 mV away: the drift takes 0.15
    // s to leave it.
    WriteCode(100);
    Start({.Motion = TTargetMotion::Drift,
           .CentreVolts = TLptPlant::CodeVolts(100),
           .DriftVoltsPerSecond = 0.1,
           .PulseMode = true,
           .PulseMilliseconds = 100});
    Clock.Advance(1s);
    EXPECT_EQ(Status(), INSIDE);
    const auto below = std::count_if(Samples.begin(), Samples.end(), [](const auto& s) { return s.Status == BELOW; });
    EXPECT_NEAR(below, 100, 1);
    const auto first = std::find_if(Samples.begin(), Samples.end(), [](const auto& s) { return s.Status == BELOW; });
    ASSERT_NE(first, Samples.end());
    EXPECT_NEAR(std::chrono::duration<double>(first->Time).count(), 0.15, 0.002);
}

struct OverrideCase {
    int Code;
    TLineOverride Pin10, Pin11;
    std::uint8_t Status;
};

void PrintTo(const OverrideCase& c, std::ostream* os) {
    *os << "code " << c.Code << " Pin10 " << int(c.Pin10) << " Pin11 " << int(c.Pin11);
}

class Overrides : public PlantTest, public ::testing::WithParamInterface<OverrideCase> {};

TEST_P(Overrides, WinOverThePlant) {
    const OverrideCase& c = GetParam();
    WriteCode(static_cast<std::uint8_t>(c.Code));
    Start({.CentreVolts = TLptPlant::CodeVolts(100), .PulseMode = true, .Pin10 = c.Pin10, .Pin11 = c.Pin11});
    EXPECT_EQ(Status(), c.Status);
    // Long after a pulse would have ended.
    Clock.Advance(5s);
    EXPECT_EQ(Status(), c.Status);
}

using O = TLineOverride;
INSTANTIATE_TEST_SUITE_P(
    Table, Overrides,
    ::testing::Values(OverrideCase{100, O::Low, O::Low, BOTH_LOW}, OverrideCase{90, O::Low, O::Low, BOTH_LOW},
                      OverrideCase{100, O::Low, O::None, BELOW}, OverrideCase{100, O::None, O::Low, ABOVE},
                      OverrideCase{110, O::High, O::High, INSIDE}, OverrideCase{90, O::High, O::High, INSIDE},
                      OverrideCase{110, O::Low, O::High, BELOW}, OverrideCase{90, O::High, O::Low, ABOVE}));

TEST_F(PlantTest, OverridesLetGoAndThePlantAnswersAgain) {
    Start({.CentreVolts = TLptPlant::CodeVolts(100), .Pin10 = O::Low, .Pin11 = O::Low});
    WriteCode(110);
    ASSERT_EQ(Status(), BOTH_LOW);
    TPlantSettings free = Plant->Settings();
    free.Pin10 = free.Pin11 = O::None;
    Plant->SetSettings(free);
    EXPECT_EQ(Status(), ABOVE);
}

TEST_F(PlantTest, SamplesComeAtEveryGridStepAndEveryWriteInTimeOrder) {
    Start({});
    Clock.Advance(2500us);
    WriteCode(42);
    Clock.Advance(1ms);
    Plant->Now();
    ASSERT_EQ(Samples.size(), 4u);
    const std::int64_t times[] = {1000, 2000, 2500, 3000};
    const std::uint8_t codes[] = {0, 0, 42, 42};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Samples[i].Time.count(), times[i]);
        EXPECT_EQ(Samples[i].Code, codes[i]);
    }
}

// A plant left unread for an hour still answers at once, with the target
// moved over the whole hour.
TEST_F(PlantTest, ALongPauseMovesTheTargetOverAllOfIt) {
    Start({.Motion = TTargetMotion::Drift, .CentreVolts = 0, .DriftVoltsPerSecond = 0.001});
    EXPECT_NEAR(TargetAfter(3600s), 3.6, 1e-6);
    EXPECT_LE(Samples.size(), 61'000u);
}

TEST_F(PlantTest, TheStatusIsTheStoredOneAgainOnceThePlantIsGone) {
    Simulator.SetStatus(LPT_BASE_378, 0x78);
    Start({});
    WriteCode(0);
    EXPECT_EQ(Status(), BELOW);
    Plant.reset();
    EXPECT_EQ(Status(), 0x78);
}

}  // namespace
