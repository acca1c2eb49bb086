// The step figures against series worked out by hand: when the code reaches
// the band, when it settles there for the hold time, and how far it goes
// beyond the first code in the band.
#include "stepresponse.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace {

constexpr double NONE = -1;

struct TPoint {
    double TimeMs;
    int Code;
    double Target;
};

struct TStepCase {
    const char* Name;
    int Direction;
    double BandCodes;
    double HoldMs;
    std::vector<TPoint> Series;  // after a step made at 1000 ms
    // Expected figures; NONE: not known.
    double ReachMs;
    double SettleMs;
    double OvershootCodes;
};

void PrintTo(const TStepCase& c, std::ostream* os) { *os << c.Name; }

std::optional<double> Known(double value) { return value == NONE ? std::nullopt : std::optional<double>(value); }

constexpr double STEP_MS = 1000;

class StepFigures : public testing::TestWithParam<TStepCase> {};

TEST_P(StepFigures, MatchHandWorkedValues) {
    const TStepCase& c = GetParam();
    TStepResponse step;
    step.Start(STEP_MS, c.Direction, c.BandCodes, c.HoldMs);
    for (const TPoint& point : c.Series) step.Feed(point.TimeMs, point.Code, point.Target);
    const TStepFigures& f = step.Figures();
    EXPECT_EQ(f.ReachMs, Known(c.ReachMs));
    EXPECT_EQ(f.SettleMs, Known(c.SettleMs));
    EXPECT_EQ(f.OvershootCodes, Known(c.OvershootCodes));
    EXPECT_EQ(step.Settled(), c.SettleMs != NONE);
}

INSTANTIATE_TEST_SUITE_P(
    Series, StepFigures,
    testing::Values(
        // From 100 to a target of 103, one code per 10 ms; the band of 1.5
        // codes holds 103 only. Reached at 30 ms, held 100 ms by 130 ms.
        TStepCase{"ReachedAndSettled",
                  +1,
                  1.5,
                  100,
                  {{1000, 100, 103},
                   {1010, 101, 103},
                   {1020, 102, 103},
                   {1030, 103, 103},
                   {1080, 103, 103},
                   {1130, 103, 103}},
                  30,
                  30,
                  0},
        // A sample before the step (an old one the plant still gives) is
        // not counted.
        TStepCase{"SamplesBeforeTheStepIgnored",
                  +1,
                  1.5,
                  0,
                  {{990, 103, 103}, {1000, 100, 103}, {1020, 103, 103}},
                  20,
                  20,
                  0},
        // In at 30 ms, out at 60 ms, back at 80 ms: the hold restarts there,
        // and 99 ms after it the code has not yet held long enough.
        TStepCase{"ADipRestartsTheHold",
                  +1,
                  1.5,
                  100,
                  {{1000, 100, 103},
                   {1030, 103, 103},
                   {1060, 102, 103},
                   {1080, 103, 103},
                   {1179, 103, 103},
                   {1180, 103, 103}},
                  30,
                  80,
                  0},
        // The same dip with the series cut short of the hold: settle unknown.
        TStepCase{"NotSettledBeforeTheHoldHasPassed",
                  +1,
                  1.5,
                  100,
                  {{1000, 100, 103}, {1030, 103, 103}, {1060, 102, 103}, {1080, 103, 103}, {1179, 103, 103}},
                  30,
                  NONE,
                  0},
        // A band of 3 codes around 103: 102 is its first code. The code runs
        // on to 105 (out), comes back to 104 (in) and stays: overshoot 3
        // beyond 102, although 105 is only 2 beyond the target.
        TStepCase{"OvershootCountedBeyondTheFirstInBandCode",
                  +1,
                  3,
                  50,
                  {{1000, 100, 103},
                   {1010, 101, 103},
                   {1020, 102, 103},
                   {1030, 103, 103},
                   {1040, 104, 103},
                   {1050, 105, 103},
                   {1060, 104, 103},
                   {1110, 104, 103}},
                  20,
                  60,
                  3},
        // A target between two codes: 103 is the first in the band of 1.5
        // around 103.4, the loop stops there. Off the target by 0.4 code,
        // yet no overshoot.
        TStepCase{"AFractionalTargetIsNoOvershoot",
                  +1,
                  1.5,
                  10,
                  {{1000, 101, 103.4}, {1010, 102, 103.4}, {1020, 103, 103.4}, {1030, 103, 103.4}},
                  20,
                  20,
                  0},
        // Down from 110 to 105: 105 first in the band, 104 beyond it in the
        // step's direction, back to 105. A code above the first in-band one
        // (against the direction) is no overshoot.
        TStepCase{"ADownwardStep",
                  -1,
                  1.5,
                  20,
                  {{1000, 110, 105},
                   {1010, 107, 105},
                   {1020, 105, 105},
                   {1030, 104, 105},
                   {1040, 105, 105},
                   {1050, 106, 105},
                   {1060, 105, 105},
                   {1080, 105, 105}},
                  20,
                  60,
                  1},
        // The code stops short of the band: nothing is known.
        TStepCase{"NeverReachesTheBand",
                  +1,
                  1.5,
                  10,
                  {{1000, 100, 110}, {1100, 105, 110}, {1200, 108, 110}, {5000, 108, 110}},
                  NONE,
                  NONE,
                  NONE}),
    [](const auto& info) { return std::string(info.param.Name); });

// Once settled the figures are final: a later departure and a larger
// excursion belong to the loop at rest.
TEST(StepResponse, FiguresStayOnceSettled) {
    TStepResponse step;
    step.Start(0, +1, 1.5, 50);
    step.Feed(10, 103, 103);
    step.Feed(60, 103, 103);
    ASSERT_TRUE(step.Settled());
    const TStepFigures settled = step.Figures();
    step.Feed(70, 107, 103);
    step.Feed(200, 107, 103);
    EXPECT_EQ(step.Figures(), settled);
}

// A new step forgets the last one; Stop leaves nothing measured.
TEST(StepResponse, ANewStepStartsAfreshAndStopEndsIt) {
    TStepResponse step;
    step.Start(0, +1, 1.5, 10);
    step.Feed(10, 103, 103);
    step.Feed(20, 103, 103);
    ASSERT_TRUE(step.Settled());
    step.Start(100, -1, 1.5, 10);
    EXPECT_EQ(step.Figures(), TStepFigures{});
    step.Feed(130, 100, 100);
    EXPECT_EQ(step.Figures().ReachMs, 30);
    step.Stop();
    step.Feed(200, 100, 100);
    EXPECT_FALSE(step.Started());
    EXPECT_EQ(step.Figures(), TStepFigures{});
}

}  // namespace
