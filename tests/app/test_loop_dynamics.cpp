// The tracking loop of the main window over a plant with dynamics: a still
// target at code 150, the default band (it holds that one code),
// continuous tracking, driven tick by tick on a clock the test steps as the
// examples' test drives it, from a plant settled at code 128.
//
// A lag or a delay between the DAC and the quantity lets the one-code-a-tick
// loop run on past the target before the sensors show the crossing. A lag
// alone only makes the approach overshoot: each swing is smaller than the
// last and the loop comes to rest (a first-order lag behind the loop's
// integrating steps never turns the phase a half turn). Behind a delay as
// long as a tick or longer the swings last, the wider the longer the lag
// and the delay and the shorter the tick. The figures of every case are
// recorded (RecordProperty) and printed, one line each.
#include <QString>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "form_fixture.h"
#include "plant.h"
#include "stepped_clock.h"
#include "trackingoptions.h"

namespace {

using namespace std::chrono_literals;

constexpr int TARGET_CODE = lpt::TLptPlant::DEFAULT_TARGET;
constexpr int START_CODE = 128;
// The settle time, then the seconds the hunting is measured over.
constexpr auto SETTLE = 3s;
constexpr auto WATCH = 3s;

struct TLoopCase {
    double LagMs = 0;
    double DelayMs = 0;
    int TickMs = 1;
};

// A run's figures in codes: the overshoot of the approach, when the code
// last stood more than one code off the target, and the hunting over the
// watched seconds.
struct THunting {
    int Overshoot = 0;
    std::chrono::milliseconds LastOff{0};
    int CodeLow = 0, CodeHigh = 0;
    double ErrorLow = 0, ErrorHigh = 0;  // code - target code
    double QuantityLow = 0, QuantityHigh = 0;
    double ReversalsPerSecond = 0;

    int CodePeakToPeak() const { return CodeHigh - CodeLow; }
    double ErrorPeakToPeak() const { return ErrorHigh - ErrorLow; }
    double QuantityPeakToPeak() const { return QuantityHigh - QuantityLow; }
    double WorstError() const { return std::max(-ErrorLow, ErrorHigh); }
};

double Codes(double volts) { return volts * lpt::TLptPlant::LARGEST_CODE / lpt::TLptPlant::FULL_SCALE_VOLTS; }

// The band's half width in codes: 0.77 of the default band.
double HalfBandCodes() { return Codes(lpt::TPlantSettings{}.DeadBandVolts) / 2; }

class LoopDynamics : public form_test::FormFixture<> {
protected:
    THunting Run(const TLoopCase& c) {
        ApplyTrackingStart(*Form, {.TickMs = c.TickMs, .SinglePulse = false});
        EXPECT_EQ(Timer2->interval(), c.TickMs);
        EXPECT_TRUE(Continuous->isChecked());
        EXPECT_TRUE(Auto->isChecked());
        // The DAC and the quantity settled at the start code: a loop at rest
        // at the target would have nothing to overshoot.
        SettleAt(START_CODE);
        Simulator.PortOut(lpt::LPT_BASE_378, START_CODE);
        plant_test::TSteppedClock clock;
        lpt::TLptPlant plant(Simulator, lpt::LPT_BASE_378, {.LagMilliseconds = c.LagMs, .DelayMilliseconds = c.DelayMs},
                             clock.Clock());
        EXPECT_EQ(plant.Now().QuantityVolts, lpt::TLptPlant::CodeVolts(START_CODE));
        const double target = Codes(plant.Now().TargetVolts);
        EXPECT_NEAR(target, TARGET_CODE, 1e-9);

        const auto tick = std::chrono::milliseconds(c.TickMs);
        THunting h{.CodeLow = TARGET_CODE,
                   .CodeHigh = TARGET_CODE,
                   .ErrorLow = 0,
                   .ErrorHigh = 0,
                   .QuantityLow = target,
                   .QuantityHigh = target};
        int direction = 0, reversals = 0;
        bool watching = false;
        for (std::chrono::milliseconds t = tick; t <= SETTLE + WATCH; t += tick) {
            clock.Advance(tick);
            const int before = Code->Value();
            if (Timer3->isActive()) Invoke("Timer3Timer");
            Invoke("Timer2Timer");
            const int code = Code->Value();
            h.Overshoot = std::max(h.Overshoot, code - TARGET_CODE);
            if (std::abs(code - target) > 1) h.LastOff = t;
            if (t <= SETTLE) continue;
            const lpt::TPlantSample now = plant.Now();
            const double error = code - Codes(now.TargetVolts);
            const double quantity = Codes(now.QuantityVolts);
            if (!watching) {
                watching = true;
                h.CodeLow = h.CodeHigh = code;
                h.ErrorLow = h.ErrorHigh = error;
                h.QuantityLow = h.QuantityHigh = quantity;
            }
            h.CodeLow = std::min(h.CodeLow, code);
            h.CodeHigh = std::max(h.CodeHigh, code);
            h.ErrorLow = std::min(h.ErrorLow, error);
            h.ErrorHigh = std::max(h.ErrorHigh, error);
            h.QuantityLow = std::min(h.QuantityLow, quantity);
            h.QuantityHigh = std::max(h.QuantityHigh, quantity);
            if (code != before) {
                const int step = code > before ? 1 : -1;
                reversals += direction != 0 && step != direction;
                direction = step;
            }
        }
        h.ReversalsPerSecond = reversals / std::chrono::duration<double>(WATCH).count();
        Report(c, h);
        return h;
    }

    void Report(const TLoopCase& c, const THunting& h) {
        const std::string key = "lag" + std::to_string(static_cast<int>(c.LagMs)) + "_delay" +
                                std::to_string(static_cast<int>(c.DelayMs)) + "_tick" + std::to_string(c.TickMs);
        const auto fixed = [](double value) { return QString::number(value, 'f', 2).toStdString(); };
        RecordProperty(key + "_overshoot", h.Overshoot);
        RecordProperty(key + "_last_off_ms", static_cast<int>(h.LastOff.count()));
        RecordProperty(key + "_code_pp", h.CodePeakToPeak());
        RecordProperty(key + "_error_pp", fixed(h.ErrorPeakToPeak()));
        RecordProperty(key + "_quantity_pp", fixed(h.QuantityPeakToPeak()));
        RecordProperty(key + "_reversals_per_s", fixed(h.ReversalsPerSecond));
        std::printf(
            "lag %4.0f ms, delay %3.0f ms, tick %3d ms: overshoot %3d, last off %4d ms; then code %3d..%3d (p-p %2d), "
            "code - target p-p %5.2f, quantity p-p %5.2f codes, %5.1f reversals/s\n",
            c.LagMs, c.DelayMs, c.TickMs, h.Overshoot, static_cast<int>(h.LastOff.count()), h.CodeLow, h.CodeHigh,
            h.CodePeakToPeak(), h.ErrorPeakToPeak(), h.QuantityPeakToPeak(), h.ReversalsPerSecond);
    }
};

constexpr double LAGS[] = {0, 2, 5, 10, 20, 50};

// A lag alone: the approach overshoots the more, the longer the lag (the
// quantity trails the rising code), but the swings die out and the code
// comes to rest at the target.
TEST_F(LoopDynamics, ALagAloneOvershootsTheMoreTheLongerAndComesToRest) {
    std::vector<THunting> hunting;
    for (const double lag : LAGS) hunting.push_back(Run({.LagMs = lag}));
    EXPECT_EQ(hunting[0].Overshoot, 0);
    for (std::size_t i = 0; i < hunting.size(); ++i) {
        EXPECT_EQ(hunting[i].CodePeakToPeak(), 0) << "lag " << LAGS[i] << " ms";
        EXPECT_LE(hunting[i].WorstError(), HalfBandCodes()) << "lag " << LAGS[i] << " ms";
        if (i == 0) continue;
        EXPECT_GT(hunting[i].Overshoot, hunting[i - 1].Overshoot) << "lag " << LAGS[i] << " ms";
        // A longer lag rings longer; one of a tick or two overshoots by a
        // code and is back within the approach itself.
        if (LAGS[i] >= 5) {
            EXPECT_GT(hunting[i].LastOff, hunting[i - 1].LastOff) << "lag " << LAGS[i] << " ms";
        } else {
            EXPECT_GE(hunting[i].LastOff, hunting[i - 1].LastOff) << "lag " << LAGS[i] << " ms";
        }
    }
}

// Behind a delay of two ticks the swings last: with no lag the code hunts
// by one code about the target; a lag widens the hunting, the more the
// longer it is, out of the band on both sides. The quantity swings less
// than the code: the lag smooths it.
TEST_F(LoopDynamics, BehindADelayTheHuntingGrowsWithTheLag) {
    std::vector<THunting> hunting;
    for (const double lag : LAGS) hunting.push_back(Run({.LagMs = lag, .DelayMs = 2}));
    EXPECT_LE(hunting[0].WorstError(), 1.0);
    EXPECT_LE(hunting[0].CodePeakToPeak(), 2);
    for (std::size_t i = 1; i < hunting.size(); ++i) {
        const THunting& h = hunting[i];
        EXPECT_GT(h.CodePeakToPeak(), hunting[i - 1].CodePeakToPeak()) << "lag " << LAGS[i] << " ms";
        EXPECT_GT(h.ErrorPeakToPeak(), hunting[i - 1].ErrorPeakToPeak()) << "lag " << LAGS[i] << " ms";
        EXPECT_GT(h.ErrorHigh, HalfBandCodes()) << "lag " << LAGS[i] << " ms";
        EXPECT_LT(h.ErrorLow, -HalfBandCodes()) << "lag " << LAGS[i] << " ms";
        EXPECT_LT(h.QuantityPeakToPeak(), h.CodePeakToPeak()) << "lag " << LAGS[i] << " ms";
        // Wider swings at the same one code a tick take longer.
        EXPECT_LT(h.ReversalsPerSecond, hunting[i - 1].ReversalsPerSecond) << "lag " << LAGS[i] << " ms";
    }
}

// A delay alone of D ticks: the code runs on for the delay past the
// target before the sensors show the crossing, each way, so it swings
// over about 2 D codes.
TEST_F(LoopDynamics, ADelayAloneSwingsTheCodeByTheDelayEachWay) {
    for (const double delay : {5.0, 20.0}) {
        const THunting h = Run({.DelayMs = delay});
        EXPECT_GE(h.CodePeakToPeak(), 2 * delay - 2) << "delay " << delay << " ms";
        EXPECT_LE(h.CodePeakToPeak(), 2 * delay + 2) << "delay " << delay << " ms";
        // A delay passes the code unsmoothed.
        EXPECT_DOUBLE_EQ(h.QuantityPeakToPeak(), h.CodePeakToPeak()) << "delay " << delay << " ms";
    }
}

// At one lag and delay (20 ms each) a longer tick steps the code more
// slowly: it runs fewer codes past the target in the delay and the lag,
// and the hunting narrows. A tick longer than the delay never acts on
// news older than its last step: the loop comes to rest.
TEST_F(LoopDynamics, ALongerTickHuntsLessAndBeyondTheDelayNotAtAll) {
    const int ticks[] = {1, 5, 20};
    std::vector<THunting> hunting;
    for (const int tick : ticks) hunting.push_back(Run({.LagMs = 20, .DelayMs = 20, .TickMs = tick}));
    for (std::size_t i = 1; i < hunting.size(); ++i) {
        EXPECT_LT(hunting[i].CodePeakToPeak(), hunting[i - 1].CodePeakToPeak()) << "tick " << ticks[i] << " ms";
    }
    const THunting beyond = Run({.LagMs = 20, .DelayMs = 20, .TickMs = 25});
    EXPECT_EQ(beyond.CodePeakToPeak(), 0);
    EXPECT_LE(beyond.WorstError(), HalfBandCodes());
}

}  // namespace
