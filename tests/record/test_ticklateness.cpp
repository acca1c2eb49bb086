// Late tracking ticks: which tick counts as late, the longest wait, the span
// a count covers, and the bound on what is kept.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "late_tick_figures.h"

namespace {

using std::chrono::microseconds;
using namespace std::chrono_literals;

struct TLatenessCase {
    const char* Name;
    microseconds Period;
    std::vector<microseconds> Ticks;
    long Late;
    microseconds LongestWait;
};

void PrintTo(const TLatenessCase& c, std::ostream* out) { *out << c.Name; }

class TickLatenessTable : public testing::TestWithParam<TLatenessCase> {};

TEST_P(TickLatenessTable, CountsTicksThatCameMoreThanHalfAPeriodLate) {
    const TLatenessCase& c = GetParam();
    TTickLateness lateness;
    for (const microseconds tick : c.Ticks) lateness.Tick(tick, c.Period);
    EXPECT_EQ(lateness.Total(), (TLateTickFigures{c.Late, c.LongestWait}));
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, TickLatenessTable,
    testing::Values(TLatenessCase{"OnTime", 1ms, {0us, 1000us, 2000us, 3000us, 4000us}, 0, 0us},
                    // Qt keeps its schedule: a tick 0.4 ms late is followed
                    // 0.6 ms after by the next one; neither is late.
                    TLatenessCase{"JitterWithinHalfAPeriod", 1ms, {0us, 1400us, 2000us, 3000us}, 0, 0us},
                    TLatenessCase{"OneAndAHalfPeriodsIsNotLate", 1ms, {0us, 1500us}, 0, 0us},
                    TLatenessCase{"AMicrosecondMoreIsLate", 1ms, {0us, 1501us}, 1, 1501us},
                    TLatenessCase{"TheLongestWaitOfSeveral", 1ms, {0us, 7400us, 8400us, 11000us, 40000us}, 3, 29000us},
                    TLatenessCase{"ALongTickScalesTheBound", 100ms, {0ms, 149ms, 300ms, 400ms}, 1, 151ms},
                    TLatenessCase{"TheFirstTickHasNothingBeforeIt", 1ms, {50ms}, 0, 0us}),
    [](const testing::TestParamInfo<TLatenessCase>& info) { return std::string(info.param.Name); });

TEST(TickLateness, TellsTheLongestWaitOfAllTicksLateOrNot) {
    TTickLateness lateness;
    for (const microseconds tick : {0us, 1400us, 2000us, 3000us}) lateness.Tick(tick, 1ms);
    EXPECT_EQ(lateness.LongestWait(), 1400us);
    EXPECT_EQ(lateness.Total(), TLateTickFigures{});
    // Across a restart nothing is waited for.
    lateness.Restart();
    lateness.Tick(50ms, 1ms);
    lateness.Tick(53ms, 1ms);
    EXPECT_EQ(lateness.LongestWait(), 3ms);
}

TEST(TickLateness, ARestartForgetsTheTickBefore) {
    // Tracking switched off for a second and on again: the first tick after
    // is not late, and what was counted before stays counted.
    TTickLateness lateness;
    lateness.Tick(0ms, 1ms);
    lateness.Tick(3ms, 1ms);
    lateness.Restart();
    lateness.Tick(1000ms, 1ms);
    lateness.Tick(1001ms, 1ms);
    EXPECT_EQ(lateness.Total(), (TLateTickFigures{1, 3ms}));
}

TEST(TickLateness, ASpanCountsTheLateTicksWithinItBothEndsIncluded) {
    TTickLateness lateness;
    for (const microseconds tick : {0ms, 5ms, 6ms, 10ms, 11ms, 30ms, 31ms}) lateness.Tick(tick, 1ms);
    // Late: 5 (waited 5), 10 (4), 30 (19).
    EXPECT_EQ(lateness.Between(0ms, 31ms), (TLateTickFigures{3, 19ms}));
    EXPECT_EQ(lateness.Between(5ms, 10ms), (TLateTickFigures{2, 5ms}));
    EXPECT_EQ(lateness.Between(6ms, 29ms), (TLateTickFigures{1, 4ms}));
    EXPECT_EQ(lateness.Between(11ms, 29ms), (TLateTickFigures{}));
    EXPECT_EQ(lateness.Between(31ms, 100ms), (TLateTickFigures{}));
}

TEST(TickLateness, KeepsTheNewestLateTicksForSpansAndCountsThemAll) {
    TTickLateness lateness;
    const long late = static_cast<long>(TTickLateness::KEPT) + 10;
    microseconds now{0};
    lateness.Tick(now, 1ms);
    for (long i = 0; i < late; ++i) {
        // The first ten wait longest: they fall out of the kept ones.
        now += i < 10 ? 9ms : 2ms;
        lateness.Tick(now, 1ms);
    }
    EXPECT_EQ(lateness.Total(), (TLateTickFigures{late, 9ms}));
    EXPECT_EQ(lateness.Between(0us, now), (TLateTickFigures{static_cast<long>(TTickLateness::KEPT), 2ms}));
}

}  // namespace
