// The window's automatic tracking over the plant with a moving target, on
// a clock the test steps: continuous tracking follows the target, and
// single-pulse tracking makes one step for each departure, again and again.
//
// The tracking timer's handler is called at every period, as the timer
// would; the one-shot fires one period after it was started.
#include <QMetaObject>
#include <chrono>
#include <cmath>
#include <memory>
#include <ostream>

#include <gtest/gtest.h>

#include "form_fixture.h"
#include "plant.h"
#include "stepped_clock.h"

namespace {

using form_test::DATA_378;
using namespace std::chrono_literals;

constexpr int TICK_MS = 100;
constexpr double LSB_VOLTS = lpt::TLptPlant::FULL_SCALE_VOLTS / lpt::TLptPlant::LARGEST_CODE;
constexpr std::uint8_t REST = lpt::SensorStatus(lpt::TSensorState::InStep);

struct MovingCase {
    const char* Name;
    lpt::TPlantSettings Settings;
    int Ticks;
    int LeastCodesCrossed;
};

void PrintTo(const MovingCase& c, std::ostream* os) { *os << c.Name; }

class MovingTarget : public form_test::FormFixture<>, public ::testing::WithParamInterface<MovingCase> {
protected:
    MovingTarget() { Speed->SetValue(TICK_MS); }

    // The plant joins the port with the code already there.
    void StartPlant(lpt::TPlantSettings settings) {
        Plant = std::make_unique<lpt::TLptPlant>(Simulator, lpt::LPT_BASE_378, settings, Clock.Clock());
        Plant->OnSample([this](const lpt::TPlantSample& sample) {
            if (sample.Status != LastStatus && sample.Status != REST) ++Departures;
            LastStatus = sample.Status;
        });
    }

    // One tracking period: the one-shot started at the last tick fires
    // first, then the tick.
    void Tick() {
        Clock.Advance(std::chrono::milliseconds(TICK_MS));
        if (Timer3->isActive()) Invoke("Timer3Timer");
        Invoke("Timer2Timer");
    }

    double Error() { return lpt::TLptPlant::CodeVolts(std::uint8_t(Code->Value())) - Plant->Now().TargetVolts; }

    plant_test::TSteppedClock Clock;
    std::unique_ptr<lpt::TLptPlant> Plant;
    int Departures = 0;
    std::uint8_t LastStatus = REST;
};

// Once in step, the code stays within a step of the band: the target moves
// less than one code in a period.
TEST_P(MovingTarget, ContinuousTrackingFollowsIt) {
    StartPlant(GetParam().Settings);
    ASSERT_TRUE(Continuous->isChecked());
    ASSERT_TRUE(Auto->isChecked());
    for (int i = 0; i < 100; ++i) Tick();
    const double bound = Plant->Settings().DeadBandVolts / 2 + LSB_VOLTS;
    ASSERT_LE(std::abs(Error()), bound);

    int lowest = Code->Value(), highest = Code->Value();
    for (int i = 0; i < GetParam().Ticks; ++i) {
        Tick();
        ASSERT_LE(std::abs(Error()), bound) << "tick " << i;
        lowest = std::min(lowest, Code->Value());
        highest = std::max(highest, Code->Value());
    }
    EXPECT_GE(highest - lowest, GetParam().LeastCodesCrossed);
    EXPECT_EQ(Simulator.Peek(DATA_378), Code->Value());
}

// Each departure of the lines is a pulse the window answers with one step:
// as many steps as departures, each towards the target, and the code stays
// with the target.
TEST_P(MovingTarget, SinglePulseTrackingStepsOncePerDeparture) {
    SettleAt(lpt::TLptPlant::DEFAULT_TARGET);
    SinglePulse->setChecked(true);
    lpt::TPlantSettings settings = GetParam().Settings;
    settings.PulseMode = true;
    // Longer than the two periods between a departure and the one-shot's step.
    settings.PulseMilliseconds = 3 * TICK_MS;
    StartPlant(settings);

    const double bound = settings.DeadBandVolts / 2 + LSB_VOLTS;
    int lowest = Code->Value(), highest = Code->Value();
    for (int i = 0; i < GetParam().Ticks; ++i) {
        Tick();
        ASSERT_LE(std::abs(Error()), bound) << "tick " << i;
        lowest = std::min(lowest, Code->Value());
        highest = std::max(highest, Code->Value());
    }
    const form_test::Writes writes = Simulator.Writes();
    EXPECT_GE(Departures, GetParam().LeastCodesCrossed);
    EXPECT_EQ(int(writes.size()), Departures);
    EXPECT_GE(highest - lowest, GetParam().LeastCodesCrossed);
    int previous = lpt::TLptPlant::DEFAULT_TARGET;
    for (const auto& write : writes) {
        EXPECT_EQ(write.IoAddress, DATA_378);
        EXPECT_EQ(std::abs(write.Value - previous), 1);
        previous = write.Value;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Motions, MovingTarget,
    ::testing::Values(MovingCase{"Drift", {.Motion = lpt::TTargetMotion::Drift, .DriftVoltsPerSecond = 0.01}, 600, 25},
                      MovingCase{
                          "Sine",
                          {.Motion = lpt::TTargetMotion::Sine, .SineAmplitudeVolts = 0.3, .SinePeriodSeconds = 60},
                          1200,
                          25}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
