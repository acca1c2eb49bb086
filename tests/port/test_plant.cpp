// The plant behind the simulated port: comparators and dead band, the
// target's motions, sensor noise, pulse mode, the line overrides and the
// lag and delay before the sensors, all on a clock the tests step.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ostream>
#include <vector>

#include "lptregisters.h"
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

// The dynamics between the DAC and the quantity: a code step, written at a
// grid step's moment, against the delayed lag's step response sampled on
// the grid, 1 - exp(-(t - delay) / lag) of the step from `delay` on (all of
// it at `delay` without a lag).
struct DynamicsCase {
    const char* Name;
    double LagMs;
    double DelayMs;
    int DelaySteps;  // the delay as the plant takes it
};

void PrintTo(const DynamicsCase& c, std::ostream* os) { *os << c.Name; }

class Dynamics : public PlantTest, public ::testing::WithParamInterface<DynamicsCase> {
protected:
    static constexpr int FROM = 40, TO = 240, TARGET = 100;
    // The share of the step covered `ms` after the write.
    double Covered(int ms) const {
        const TPlantSample& s = Samples.at(static_cast<std::size_t>(WriteAt + ms));
        EXPECT_EQ(s.Time.count(), (WriteAt + ms) * 1000);
        return (s.QuantityVolts - TLptPlant::CodeVolts(FROM)) / (TLptPlant::CodeVolts(TO) - TLptPlant::CodeVolts(FROM));
    }
    // The grid step of the write: Samples[i] is step i + 1 before it.
    int WriteAt = 0;
};

TEST_P(Dynamics, ACodeStepReachesTheQuantityAsADelayedLag) {
    const DynamicsCase& c = GetParam();
    WriteCode(FROM);
    Start({.CentreVolts = TLptPlant::CodeVolts(TARGET), .LagMilliseconds = c.LagMs, .DelayMilliseconds = c.DelayMs});
    // The plant starts settled at the code the DAC holds.
    Samples.push_back(Plant->Now());
    EXPECT_EQ(Samples.back().QuantityVolts, TLptPlant::CodeVolts(FROM));
    WriteAt = 10;
    Clock.Advance(std::chrono::milliseconds(WriteAt));
    WriteCode(TO);
    // The write's own sample stands for its moment, then one at every grid
    // step; the grid step's sample at that moment came before the write.
    ASSERT_EQ(Samples.size(), static_cast<std::size_t>(WriteAt + 2));
    Samples.erase(Samples.begin() + WriteAt);
    const int lag = static_cast<int>(c.LagMs);
    const int span = c.DelaySteps + 6 * lag + 2;
    Clock.Advance(std::chrono::milliseconds(span));
    Plant->Now();

    const double half = Plant->Settings().DeadBandVolts / 2;
    for (int ms = 0; ms <= span; ++ms) {
        double expected = 0;
        if (ms >= c.DelaySteps) expected = lag == 0 ? 1 : -std::expm1(-(ms - c.DelaySteps) / c.LagMs);
        ASSERT_NEAR(Covered(ms), expected, 1e-9) << ms << " ms after the write";
        // The comparators watch the quantity, not the DAC.
        const TPlantSample& s = Samples[static_cast<std::size_t>(WriteAt + ms)];
        const double error = s.QuantityVolts - s.TargetVolts;
        ASSERT_EQ(s.Status, error < -half ? BELOW : error > half ? ABOVE : INSIDE) << ms << " ms after the write";
    }
    // Not a grid step earlier than the delay: without a lag the quantity
    // takes the step at the delay; a lag starts from there.
    const int first = c.DelaySteps + (lag > 0 ? 1 : 0);
    if (first > 0) {
        EXPECT_EQ(Covered(first - 1), 0);
    }
    EXPECT_GT(Covered(first), 0);
    if (lag > 0) {
        // One time constant: 63.2 % of the step, to within what one grid
        // step moves it there; five: within 1 % of the whole.
        const double oneStep = std::exp(-1.0) * (1 / c.LagMs);
        EXPECT_NEAR(Covered(c.DelaySteps + lag), 0.632, oneStep);
        EXPECT_NEAR(Covered(c.DelaySteps + 5 * lag), 1, 0.01);
        EXPECT_LT(Covered(c.DelaySteps + lag - 1), 0.632);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Dynamics,
                         ::testing::Values(DynamicsCase{"Lag20", 20, 0, 0}, DynamicsCase{"Lag100", 100, 0, 0},
                                           DynamicsCase{"Lag1", 1, 0, 0}, DynamicsCase{"Delay15", 0, 15, 15},
                                           DynamicsCase{"Delay1", 0, 1, 1}, DynamicsCase{"Lag10Delay7", 10, 7, 7},
                                           DynamicsCase{"DelayHalfRoundsUp", 0, 2.5, 3},
                                           DynamicsCase{"DelayFractionRoundsDown", 0, 2.4, 2},
                                           DynamicsCase{"DelayBelowHalfAStepIsNone", 0, 0.4, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A write between two grid steps reaches a delayed quantity at the first
// grid step a whole delay after it.
TEST_F(PlantTest, ADelayCountsAWriteBetweenGridStepsFromTheNextStep) {
    Start({.DelayMilliseconds = 5});
    Clock.Advance(2500us);
    WriteCode(200);
    Clock.Advance(5ms);
    EXPECT_EQ(Plant->Now().QuantityVolts, 0);
    Clock.Advance(500us);
    EXPECT_EQ(Plant->Now().QuantityVolts, TLptPlant::CodeVolts(200));
}

// With neither lag nor delay (the defaults) the quantity is the DAC's
// voltage at every moment, a write between grid steps included, and the
// lines say where that voltage lies: the plant the loop had before it had
// dynamics.
TEST_F(PlantTest, WithoutDynamicsTheQuantityIsTheDacVoltageAtOnce) {
    for (const TPlantSettings& settings :
         {TPlantSettings{.Motion = TTargetMotion::Sine, .SineAmplitudeVolts = 0.3, .SinePeriodSeconds = 1},
          TPlantSettings{.Motion = TTargetMotion::Sine,
          .SineAmplitudeVolts = 0.3,
          .SinePeriodSeconds = 1,
          .LagMilliseconds = 0,
          .DelayMilliseconds = 0.3}}) {
        Samples.clear();
        Start(settings);
        const double half = settings.DeadBandVolts / 2;
        int reads = 0;
        for (int i = 0; i < 3000; ++i) {
            Clock.Advance(std::chrono::microseconds(300 + i % 7 * 250));
            const auto code = static_cast<std::uint8_t>(140 + (i * 7) % 21);
            WriteCode(code);
            const TPlantSample now = Plant->Now();
            EXPECT_EQ(now.QuantityVolts, TLptPlant::CodeVolts(code));
            reads += Status() != INSIDE;
        }
        for (const TPlantSample& s : Samples) {
            ASSERT_EQ(s.QuantityVolts, TLptPlant::CodeVolts(s.Code)) << s.Time.count();
            const double error = TLptPlant::CodeVolts(s.Code) - s.TargetVolts;
            ASSERT_EQ(s.Status, error < -half ? BELOW : error > half ? ABOVE : INSIDE) << s.Time.count();
        }
        EXPECT_GT(reads, 100);
    }
}

// A new lag or delay while the quantity moves: it goes on from where it is,
// with no jump, under the new dynamics.
TEST_F(PlantTest, ANewLagOrDelayGoesOnFromTheQuantityAsItIs) {
    const auto covered = [this] { return Plant->Now().QuantityVolts / TLptPlant::CodeVolts(200); };
    Start({.LagMilliseconds = 50});
    WriteCode(200);
    Clock.Advance(20ms);
    const double at20 = covered();
    ASSERT_NEAR(at20, -std::expm1(-20.0 / 50), 1e-12);
    TPlantSettings s = Plant->Settings();
    s.LagMilliseconds = 5;
    Plant->SetSettings(s);
    EXPECT_EQ(covered(), at20);
    Clock.Advance(10ms);
    EXPECT_NEAR(1 - covered(), (1 - at20) * std::exp(-10.0 / 5), 1e-12);

    // A delay set now reads the codes of that long ago: 40 ms back the DAC
    // was at 200 still, 60 ms back at 0. The quantity stays where it was
    // until the new delay's input reaches it.
    Clock.Advance(30ms);
    WriteCode(0);
    Clock.Advance(5ms);
    const double before = covered();
    s.DelayMilliseconds = 40;
    Plant->SetSettings(s);
    EXPECT_EQ(covered(), before);
    Clock.Advance(34ms);
    EXPECT_NEAR(1 - covered(), (1 - before) * std::exp(-34.0 / 5), 1e-12);
    Clock.Advance(2ms);
    EXPECT_LT(covered(), 1 - (1 - before) * std::exp(-36.0 / 5));
}

TEST_F(PlantTest, ALongerDelaySetWhileRunningReadsRealPastCodes) {
    Start({});
    WriteCode(50);
    Clock.Advance(100ms);
    WriteCode(200);
    Clock.Advance(10ms);
    TPlantSettings s = Plant->Settings();
    s.DelayMilliseconds = 30;
    Plant->SetSettings(s);
    // The DAC's voltage of 30 ms ago.
    EXPECT_EQ(Plant->Now().QuantityVolts, TLptPlant::CodeVolts(50));
    Clock.Advance(19ms);
    EXPECT_EQ(Plant->Now().QuantityVolts, TLptPlant::CodeVolts(50));
    Clock.Advance(1ms);
    EXPECT_EQ(Plant->Now().QuantityVolts, TLptPlant::CodeVolts(200));
}

// The longest delay reads the code of exactly that long ago; a longer one
// is brought down to it, a negative lag or delay up to none. A lag may be
// longer than its range.
TEST_F(PlantTest, LagAndDelayAreBroughtIntoRange) {
    constexpr TPlantSettingRanges R = PLANT_SETTING_RANGES;
    Start({.LagMilliseconds = -5, .DelayMilliseconds = -3});
    EXPECT_EQ(Plant->Settings().LagMilliseconds, 0);
    EXPECT_EQ(Plant->Settings().DelayMilliseconds, 0);
    WriteCode(77);
    EXPECT_EQ(Plant->Now().QuantityVolts, TLptPlant::CodeVolts(77));

    Start({.LagMilliseconds = 2 * R.LagMilliseconds.High, .DelayMilliseconds = 1e9});
    EXPECT_EQ(Plant->Settings().LagMilliseconds, 2 * R.LagMilliseconds.High);
    EXPECT_EQ(Plant->Settings().DelayMilliseconds, R.DelayMilliseconds.High);
    TPlantSettings s = Plant->Settings();
    s.LagMilliseconds = 0;
    Plant->SetSettings(s);
    Clock.Advance(1ms);
    WriteCode(90);
    const auto longest = std::chrono::milliseconds(static_cast<int>(R.DelayMilliseconds.High));
    Clock.Advance(longest - 1ms);
    EXPECT_EQ(Plant->Now().QuantityVolts, TLptPlant::CodeVolts(77));
    Clock.Advance(1ms);
    EXPECT_EQ(Plant->Now().QuantityVolts, TLptPlant::CodeVolts(90));

    // A lag behind the longest delay takes its input a grid step back from
    // there: that code too is kept.
    Start({.LagMilliseconds = 1, .DelayMilliseconds = R.DelayMilliseconds.High});
    Clock.Advance(1ms);
    WriteCode(30);
    Clock.Advance(longest);
    EXPECT_EQ(Plant->Now().QuantityVolts, TLptPlant::CodeVolts(90));
    Clock.Advance(1ms);
    EXPECT_LT(Plant->Now().QuantityVolts, TLptPlant::CodeVolts(90));
}

// A plant left unread for an hour: the code has stood all that time, and
// the slowest quantity has settled at it.
TEST_F(PlantTest, ALongPauseSettlesTheQuantity) {
    constexpr TPlantSettingRanges R = PLANT_SETTING_RANGES;
    Start({.LagMilliseconds = R.LagMilliseconds.High, .DelayMilliseconds = R.DelayMilliseconds.High});
    WriteCode(180);
    Clock.Advance(3600s);
    EXPECT_EQ(Plant->Now().QuantityVolts, TLptPlant::CodeVolts(180));
    EXPECT_EQ(Status(), ABOVE);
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

namespace {

// A real clock moves between two readings: this one moves by a few
// microseconds at every reading, so a write just before a grid step is
// read on one side of the step and could be notified on the other.
TEST(PlantSamples, ComeInTheOrderOfTheirTimesOnAClockThatMovesAtEveryReading) {
    std::chrono::microseconds now{5'000'000};
    const lpt::TPlantClock moving = [&now] { return now += 3us; };
    TLptSimulator simulator;
    TLptPlant plant(simulator, LPT_BASE_378,
                    {.CentreVolts = TLptPlant::CodeVolts(128), .DeadBandVolts = 0.03, .NoiseVolts = 0.1}, moving);
    std::vector<std::chrono::microseconds> times;
    plant.OnSample([&times](const TPlantSample& sample) { times.push_back(sample.Time); });
    for (int i = 0; i < 20'000; ++i) {
        // Writes land at every place between two grid steps, also a few
        // microseconds before one.
        now += std::chrono::microseconds(97 + i % 13);
        simulator.PortOut(LPT_BASE_378, static_cast<std::uint8_t>(120 + i % 16));
        if (i % 7 == 0) plant.Now();
    }
    ASSERT_GT(times.size(), 20'000u);
    const auto backwards = std::adjacent_find(times.begin(), times.end(), std::greater<>());
    EXPECT_EQ(backwards, times.end()) << "a sample at " << backwards->count() << " us came before one at "
                                      << (backwards + 1)->count() << " us";
}

}  // namespace
