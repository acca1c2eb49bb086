// The loop's answer to a step of a still target, measured as the simulator
// window measures it: the main window tracks continuously over the plant on
// a clock the test steps, and the plant's samples go through a loop recorder
// to the step figures. One code per tick is a slew of 1/tick codes per
// second: a step of N codes reaches the band N ticks after it, and a loop
// that sees the lines as they are stops at the first code in the band.
//
// At each tick the one-shot fires first if it runs, then the tick, as the
// timers would.
#include <chrono>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "form_fixture.h"
#include "looprecorder.h"
#include "plant.h"
#include "stepped_clock.h"
#include "stepresponse.h"

namespace {

constexpr int START_CODE = 150;
constexpr double CODES_PER_VOLT = lpt::TLptPlant::CODES_PER_VOLT;

double Milliseconds(std::chrono::microseconds time) { return std::chrono::duration<double, std::milli>(time).count(); }

struct TStepLoopCase {
    int TickMs;
    int StepCodes;
    int Direction;  // +1 up, −1 down
    // What the loop does with the step: its overshoot, exactly; none where
    // the test holds it only to be more than 0.
    std::optional<int> OvershootCodes;
    // The plant's lag between the DAC and the sensors.
    double LagMs = 0;
};

std::string Name(const TStepLoopCase& c) {
    return "Tick" + std::to_string(c.TickMs) + "ms_" + (c.Direction > 0 ? "Up" : "Down") + std::to_string(c.StepCodes) +
           (c.LagMs > 0 ? "_Lag" + std::to_string(static_cast<int>(c.LagMs)) + "ms" : "");
}

void PrintTo(const TStepLoopCase& c, std::ostream* os) { *os << Name(c); }

class StepLoop : public form_test::FormFixture<>, public ::testing::WithParamInterface<TStepLoopCase> {
protected:
    void Tick() {
        Clock.Advance(std::chrono::milliseconds(GetParam().TickMs));
        if (Timer3->isActive()) Invoke("Timer3Timer");
        Invoke("Timer2Timer");
    }

    plant_test::TSteppedClock Clock;
};

TEST_P(StepLoop, ReachesTheBandInOneTickPerCode) {
    const TStepLoopCase& c = GetParam();
    Speed->SetValue(c.TickMs);
    ASSERT_EQ(Timer2->interval(), c.TickMs);
    ASSERT_TRUE(Continuous->isChecked());
    ASSERT_TRUE(Auto->isChecked());
    SettleAt(START_CODE);
    // A still target at a whole code: one code sits in the band.
    lpt::TLptPlant plant(Simulator, lpt::LPT_BASE_378,
                         {.Motion = lpt::TTargetMotion::Still,
                          .CentreVolts = lpt::TLptPlant::CodeVolts(START_CODE),
                          .LagMilliseconds = c.LagMs},
                         Clock.Clock());
    TLoopRecorder recorder(plant, nullptr);
    TStepResponse step;
    recorder.OnSample([&step](const lpt::TPlantSample& sample) {
        step.Feed(Milliseconds(sample.Time), sample.Code, sample.TargetVolts * CODES_PER_VOLT);
    });
    // Long enough for the lag, too, to have come to rest.
    for (int i = 0; i < 5 + static_cast<int>(10 * c.LagMs / c.TickMs); ++i) Tick();
    ASSERT_EQ(Code->Value(), START_CODE);

    // The step, right after a tick, as the window makes it.
    const int stepTo = START_CODE + c.Direction * c.StepCodes;
    const double holdMs = 5.0 * c.TickMs;
    lpt::TPlantSettings settings = plant.Settings();
    settings.CentreVolts = lpt::TLptPlant::CodeVolts(static_cast<std::uint8_t>(stepTo));
    step.Start(Milliseconds(plant.Now().Time), c.Direction, settings.DeadBandVolts * CODES_PER_VOLT, holdMs);
    plant.SetSettings(settings);

    // A lag makes the loop swing past the target and back before it rests.
    const int mostTicks = c.StepCodes + 20 + static_cast<int>(50 * c.LagMs / c.TickMs);
    for (int i = 0; i < mostTicks && !step.Settled(); ++i) Tick();
    const TStepFigures& f = step.Figures();
    ASSERT_TRUE(f.ReachMs.has_value());
    ASSERT_TRUE(f.SettleMs.has_value());
    ASSERT_TRUE(f.OvershootCodes.has_value());
    EXPECT_NEAR(*f.ReachMs, c.StepCodes * c.TickMs, c.TickMs);
    if (c.OvershootCodes) {
        EXPECT_EQ(*f.OvershootCodes, *c.OvershootCodes);
    } else {
        EXPECT_GT(*f.OvershootCodes, 0);
    }
    EXPECT_GE(*f.SettleMs, *f.ReachMs);
    if (*f.OvershootCodes == 0) {
        EXPECT_EQ(*f.SettleMs, *f.ReachMs);
    } else {
        // The code went on past the band: it settled only on its way back.
        EXPECT_GT(*f.SettleMs, *f.ReachMs);
    }
    RecordProperty("overshoot_codes", std::to_string(*f.OvershootCodes));
    RecordProperty("settle_ms", std::to_string(*f.SettleMs));
    EXPECT_EQ(Code->Value(), stepTo);
    RecordProperty("slew_codes_per_second", std::to_string(c.StepCodes / (*f.ReachMs / 1000)));
}

// A plant whose quantity lags the DAC by longer than a tick shows the
// sensors the code late: the loop steps on past the band before they tell
// it to stop. It reaches the band as fast as without the lag, since the
// code climbs one code per tick whatever the plant does.
INSTANTIATE_TEST_SUITE_P(StepsWithLag, StepLoop,
                         ::testing::Values(TStepLoopCase{1, 20, +1, std::nullopt, 10},
                                           TStepLoopCase{1, 20, -1, std::nullopt, 10},
                                           TStepLoopCase{10, 20, +1, std::nullopt, 50},
                                           TStepLoopCase{10, 5, -1, std::nullopt, 50}, TStepLoopCase{10, 20, +1, 0, 2}),
                         [](const auto& info) { return Name(info.param); });

INSTANTIATE_TEST_SUITE_P(Steps, StepLoop,
                         ::testing::Values(TStepLoopCase{1, 5, +1, 0}, TStepLoopCase{1, 5, -1, 0},
                                           TStepLoopCase{1, 20, +1, 0}, TStepLoopCase{1, 20, -1, 0},
                                           TStepLoopCase{10, 5, +1, 0}, TStepLoopCase{10, 5, -1, 0},
                                           TStepLoopCase{10, 20, +1, 0}, TStepLoopCase{10, 20, -1, 0},
                                           TStepLoopCase{100, 5, +1, 0}, TStepLoopCase{100, 5, -1, 0},
                                           TStepLoopCase{100, 20, +1, 0}, TStepLoopCase{100, 20, -1, 0}),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
