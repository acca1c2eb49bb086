// The lag figure ("запаздывание", tracking_lag_ms) of runs without a window,
// against the lag worked out another way from the run's own samples: for a
// sine, the shift between the fundamental's phase in the code and in the
// target (a least-squares fit at the target's period over whole periods,
// which hunting and the code's steps hardly move); for a drift, the mean
// error over the target's speed. The figure must lie within one sample
// period (10 ms) of it. A target that hardly moves and a lag beyond the
// search tell no lag and say why.
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "figures_files.h"

namespace {

using figures_test::TFields;

constexpr double SAMPLE_PERIOD_MS = 10;

struct TMoment {
    double TimeMs;
    double TargetCode;
    double Code;
};

// The rows the figures take, marked as such in the samples file.
std::vector<TMoment> Moments(const QByteArray& samplesCsv) {
    std::vector<TMoment> moments;
    for (const TFields& row : figures_test::NamedRows(samplesCsv)) {
        if (row.at("figures_row") != "1") continue;
        moments.push_back({row.at("time_ms").toDouble(), row.at("target_code").toDouble(), row.at("code").toDouble()});
    }
    return moments;
}

// The phase (radians) of the fundamental at `periodMs` of one signal over
// the last whole periods of the moments.
double Phase(const std::vector<TMoment>& moments, double periodMs, double TMoment::*signal) {
    const auto perPeriod = static_cast<std::size_t>(std::lround(periodMs / SAMPLE_PERIOD_MS));
    const std::size_t count = moments.size() / perPeriod * perPeriod;
    double mean = 0;
    for (std::size_t i = moments.size() - count; i < moments.size(); ++i) mean += moments[i].*signal;
    mean /= static_cast<double>(count);
    double inPhase = 0, quadrature = 0;
    for (std::size_t i = moments.size() - count; i < moments.size(); ++i) {
        const double angle = 2 * std::numbers::pi * moments[i].TimeMs / periodMs;
        inPhase += (moments[i].*signal - mean) * std::sin(angle);
        quadrature += (moments[i].*signal - mean) * std::cos(angle);
    }
    return std::atan2(quadrature, inPhase);
}

// How long the code's fundamental trails the target's (negative: leads).
double FundamentalLagMs(const std::vector<TMoment>& moments, double periodMs) {
    double shift = Phase(moments, periodMs, &TMoment::TargetCode) - Phase(moments, periodMs, &TMoment::Code);
    shift = std::remainder(shift, 2 * std::numbers::pi);
    return shift * periodMs / (2 * std::numbers::pi);
}

struct TSineCase {
    double PeriodS;
    double AmplitudeV;  // small enough for a slew of one code a tick
    int PlantLagMs;
    double RunS;
};

class SineLag : public ::testing::TestWithParam<TSineCase> {};

TEST_P(SineLag, IsWithinOneSamplePeriodOfTheFundamentalsShift) {
    const TSineCase& c = GetParam();
    const figures_test::TReport report = figures_test::RunWithReport(
        {"--simulate", "--motion", QStringLiteral("sine:%1:%2").arg(c.AmplitudeV).arg(c.PeriodS), "--lag",
         QString::number(c.PlantLagMs), "--tick", "5", "--run", QString::number(c.RunS), "--fast"});
    ASSERT_FALSE(report.Figures.empty());
    const std::vector<TMoment> moments = Moments(report.SamplesCsv);
    ASSERT_GT(moments.size(), 1000u);
    const double truth = FundamentalLagMs(moments, c.PeriodS * 1000);
    const QString told = report.Figures.at("tracking_lag_ms");
    ASSERT_FALSE(told.isEmpty()) << "no lag told: " << report.Figures.at("tracking_lag_reason").toStdString();
    EXPECT_EQ(report.Figures.at("tracking_lag_reason"), "");
    EXPECT_NEAR(told.toDouble(), truth, SAMPLE_PERIOD_MS);
    // Looked for within half the sine's period: a shift of a whole period
    // fits as well and is never the answer.
    EXPECT_EQ(report.Figures.at("lag_search_ms").toDouble(), std::min(c.PeriodS * 1000 / 2, 10'000.0));
    EXPECT_TRUE(report.Out.contains(QStringLiteral("tracking lag: %1 ms").arg(told))) << report.Out.toStdString();
}

// Periods of 1, 4, 10 and 30 s, each with no plant lag and lags of 10, 30
// and 200 ms. The first is the run that once read 4010 ms.
INSTANTIATE_TEST_SUITE_P(PeriodsAndPlantLags, SineLag,
                         ::testing::Values(TSineCase{4, 1, 0, 20}, TSineCase{4, 1, 10, 40}, TSineCase{4, 1, 30, 40},
                                           TSineCase{4, 1, 200, 40}, TSineCase{1, 0.2, 0, 40},
                                           TSineCase{1, 0.2, 10, 40}, TSineCase{1, 0.2, 30, 40},
                                           TSineCase{1, 0.2, 200, 40}, TSineCase{10, 2, 0, 60},
                                           TSineCase{10, 2, 10, 60}, TSineCase{10, 2, 30, 60},
                                           TSineCase{10, 2, 200, 60}, TSineCase{30, 2, 0, 180},
                                           TSineCase{30, 2, 10, 180}, TSineCase{30, 2, 30, 180},
                                           TSineCase{30, 2, 200, 180}));

struct TDriftCase {
    const char* Name;
    QStringList Arguments;
    double DriftVoltsPerSecond;
};

class DriftLag : public ::testing::TestWithParam<TDriftCase> {};

// Behind a drift, a shift of the target by k takes k times its speed off
// every error: the shift that lines the code up best is the mean error
// over the speed, over the moments judged (the search range from either
// end of the run).
TEST_P(DriftLag, IsTheMeanErrorOverTheSpeed) {
    const TDriftCase& c = GetParam();
    const figures_test::TReport report = figures_test::RunWithReport(QStringList{"--simulate", "--fast"} + c.Arguments);
    ASSERT_FALSE(report.Figures.empty());
    const std::vector<TMoment> moments = Moments(report.SamplesCsv);
    const auto ends = static_cast<std::size_t>(report.Figures.at("lag_search_ms").toDouble() / SAMPLE_PERIOD_MS);
    ASSERT_GT(moments.size(), 2 * ends + 100);
    double error = 0;
    for (std::size_t i = ends; i < moments.size() - ends; ++i) error += moments[i].TargetCode - moments[i].Code;
    const double truth =
        error / static_cast<double>(moments.size() - 2 * ends) / (c.DriftVoltsPerSecond * 255 / 5) * 1000;
    const QString told = report.Figures.at("tracking_lag_ms");
    ASSERT_FALSE(told.isEmpty()) << report.Figures.at("tracking_lag_reason").toStdString();
    EXPECT_NEAR(told.toDouble(), truth, SAMPLE_PERIOD_MS);
}

INSTANTIATE_TEST_SUITE_P(Cases, DriftLag,
                         ::testing::Values(
                             // Followed at one code a tick and a little less.
                             TDriftCase{"fast_tick", {"--motion", "drift:0.5", "--tick", "5", "--run", "3"}, 0.5},
                             // The pulse run: a code climbing one code a second from 128 to a
                             // slow drift, then trailing it. It once read 10000 ms.
                             TDriftCase{"pulse",
                                        {"--motion", "drift:0.003", "--pulse", "300", "--pulse-repeat", "1000",
                                         "--tick", "100", "--mode", "pulse", "--run", "120"},
                                        0.003},
                             // The same from a code in step: the trailing alone.
                             TDriftCase{"pulse_in_step",
                                        {"--motion", "drift:0.003", "--target", "128", "--pulse", "300",
                                         "--pulse-repeat", "1000", "--tick", "100", "--mode", "pulse", "--run", "120"},
                                        0.003}),
                         [](const ::testing::TestParamInfo<TDriftCase>& info) { return std::string(info.param.Name); });

struct TNoLagCase {
    const char* Name;
    QStringList Arguments;
    const char* Reason;
    const char* Printed;
};

class NoLag : public ::testing::TestWithParam<TNoLagCase> {};

TEST_P(NoLag, IsADashWithItsReason) {
    const TNoLagCase& c = GetParam();
    const figures_test::TReport report = figures_test::RunWithReport(QStringList{"--simulate", "--fast"} + c.Arguments);
    ASSERT_FALSE(report.Figures.empty());
    EXPECT_EQ(report.Figures.at("tracking_lag_ms"), "");
    EXPECT_EQ(report.Figures.at("tracking_lag_reason"), QString::fromLatin1(c.Reason));
    EXPECT_TRUE(report.Out.contains(QStringLiteral("tracking lag: — (") + QString::fromLatin1(c.Printed)))
        << report.Out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoLag,
    ::testing::Values(TNoLagCase{"still", {"--tick", "10", "--run", "5"}, "target_too_still", "target too still"},
                      // A drift twice as fast as a slow loop's slew: the code falls
                      // behind by more than the longest lag looked for, 10 s.
                      TNoLagCase{"beyond",
                                 {"--target", "128", "--motion", "drift:0.05", "--tick", "1000", "--run", "60"},
                                 "search_limit",
                                 "search limit reached"},
                      // Half a second of a drift the loop cannot catch: the best shift is
                      // as long as half the span allows.
                      TNoLagCase{"short",
                                 {"--motion", "drift:2", "--tick", "100", "--run", "0.5"},
                                 "span_too_short",
                                 "span too short"}),
    [](const ::testing::TestParamInfo<TNoLagCase>& info) { return std::string(info.param.Name); });

}  // namespace
