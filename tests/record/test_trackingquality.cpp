// The tracking-quality figures against values worked out by hand, and the
// sliding sums against the reference (figures_oracle.h) over long random
// runs.
#include "trackingquality.h"

#include "figures_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <random>
#include <vector>

namespace {

constexpr double GRID_MS = 10;

// A target in codes as the figures take it: whole ten-thousandths.
std::int64_t Ten(double codes) { return std::llround(codes * 10000); }

struct TPair {
    int Code;
    double Target;
};

TTrackingQuality Fed(const std::vector<TPair>& series, double spanMs, double bandCodes, double maxLagMs = 0) {
    TTrackingQuality quality(GRID_MS, spanMs, bandCodes, maxLagMs);
    double time = 0;
    for (const TPair& pair : series) {
        quality.AddSample(time, pair.Code, Ten(pair.Target));
        time += GRID_MS;
    }
    return quality;
}

struct TFiguresCase {
    const char* Name;
    std::vector<TPair> Series;
    double SpanMs;
    double BandCodes;
    std::size_t Samples;
    double Mean, Rms, Max, InBand;
};

class QualityFigures : public testing::TestWithParam<TFiguresCase> {};

TEST_P(QualityFigures, MatchHandWorkedValues) {
    const TFiguresCase& c = GetParam();
    const TQualityFigures figures = Fed(c.Series, c.SpanMs, c.BandCodes).Figures();
    EXPECT_EQ(figures.Samples, c.Samples);
    EXPECT_NEAR(figures.SpanSeconds, c.Samples * GRID_MS / 1000, 1e-12);
    EXPECT_NEAR(figures.MeanAbsError, c.Mean, 1e-3);
    EXPECT_NEAR(figures.RmsError, c.Rms, 1e-3);
    EXPECT_NEAR(figures.MaxAbsError, c.Max, 1e-3);
    EXPECT_NEAR(figures.InBandPercent, c.InBand, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QualityFigures,
    testing::Values(
        TFiguresCase{"Empty", {}, 1000, 2, 0, 0, 0, 0, 0},
        // A constant error of 1.5 codes: outside a band of 2 codes (±1), inside one of 4.
        TFiguresCase{"ConstantOutside", {{100, 98.5}, {100, 98.5}, {100, 98.5}}, 1000, 2, 3, 1.5, 1.5, 1.5, 0},
        TFiguresCase{"ConstantInside", {{100, 98.5}, {100, 98.5}, {100, 98.5}}, 1000, 4, 3, 1.5, 1.5, 1.5, 100},
        // Errors 1, −1, 2, 0: mean 1, RMS √(6/4), max 2; three of four within ±1.
        TFiguresCase{"Mixed", {{11, 10}, {9, 10}, {12, 10}, {10, 10}}, 1000, 2, 4, 1, std::sqrt(1.5), 2, 75},
        // A span of three grid periods keeps only the last three: errors 2, 0, 1.
        TFiguresCase{"SpanSlides",
                     {{15, 10}, {11, 10}, {12, 10}, {10, 10}, {11, 10}},
                     30,
                     2,
                     3,
                     1,
                     std::sqrt(5.0 / 3),
                     2,
                     200.0 / 3},
        // The largest error leaves with its sample: 5 first, then at most 1.
        TFiguresCase{"MaxLeavesTheSpan",
                     {{15, 10}, {11, 10}, {10, 10}, {9, 10}},
                     30,
                     2,
                     3,
                     2.0 / 3,
                     std::sqrt(2.0 / 3),
                     1,
                     100}),
    [](const testing::TestParamInfo<TFiguresCase>& info) { return info.param.Name; });

TEST(TrackingQuality, StepsAndReversalsPerSecondOverTheSpan) {
    TTrackingQuality quality(GRID_MS, 1000, 2, 0);
    for (int i = 0; i < 100; ++i) quality.AddSample(i * GRID_MS, 10, Ten(10));  // one second, 0..990 ms
    // Up, up, down, up, down: three reversals among five steps.
    const int directions[] = {+1, +1, -1, +1, -1};
    double time = 100;
    for (int direction : directions) quality.AddStep(time += 100, direction);
    TQualityFigures figures = quality.Figures();
    EXPECT_DOUBLE_EQ(figures.StepsPerSecond, 5);
    EXPECT_DOUBLE_EQ(figures.ReversalsPerSecond, 3);

    // Half a second later the first three steps (200, 300, 400 ms) have left
    // the span (500 .. 1490 ms).
    for (int i = 100; i < 150; ++i) quality.AddSample(i * GRID_MS, 10, Ten(10));
    figures = quality.Figures();
    EXPECT_DOUBLE_EQ(figures.StepsPerSecond, 2);
    EXPECT_DOUBLE_EQ(figures.ReversalsPerSecond, 2);
}

TEST(TrackingQuality, LagOfACodeThatFollowsARampLate) {
    // The target rises 0.05 code per grid period; the code is the target of
    // 25 periods before, rounded to a whole code.
    constexpr int DELAY = 25;
    TTrackingQuality quality(GRID_MS, 4000, 2, 1000);
    for (int i = 0; i < 600; ++i) {
        const double target = 50 + 0.05 * i;
        const int code = static_cast<int>(std::lround(50 + 0.05 * std::max(0, i - DELAY)));
        quality.AddSample(i * GRID_MS, code, Ten(target));
    }
    const TQualityFigures figures = quality.Figures();
    ASSERT_TRUE(figures.HasLag);
    EXPECT_NEAR(figures.LagMs, DELAY * GRID_MS, GRID_MS);
}

TEST(TrackingQuality, NoLagForATargetThatHardlyMoves) {
    // A still target, and one that moves by under a code: nothing to line up.
    for (double drift : {0.0, 0.001}) {
        TTrackingQuality quality(GRID_MS, 2000, 2, 1000);
        for (int i = 0; i < 500; ++i) quality.AddSample(i * GRID_MS, 100 + i % 2, Ten(100 + drift * i));
        EXPECT_FALSE(quality.Figures().HasLag) << "drift " << drift;
    }
}

TEST(TrackingQuality, ResetBandChangeAndTimeGapStartAfresh) {
    auto fed = [] {
        TTrackingQuality quality(GRID_MS, 1000, 2, 0);
        for (int i = 0; i < 10; ++i) quality.AddSample(i * GRID_MS, 12, Ten(10));
        quality.AddStep(50, +1);
        return quality;
    };
    TTrackingQuality reset = fed();
    reset.Reset();
    EXPECT_EQ(reset.Figures().Samples, 0u);
    EXPECT_EQ(reset.Figures().StepsPerSecond, 0);

    TTrackingQuality band = fed();
    band.SetBand(6);
    band.AddSample(100, 12, Ten(10));
    EXPECT_EQ(band.Figures().Samples, 1u);
    EXPECT_EQ(band.Figures().InBandPercent, 100);

    // A sample three periods after the last is not on the grid: the figures
    // start again from it.
    TTrackingQuality gap = fed();
    gap.AddSample(120, 10, Ten(10));
    EXPECT_EQ(gap.Figures().Samples, 1u);
    EXPECT_EQ(gap.Figures().MaxAbsError, 0);
}

// The sliding sums, extremes and lag sums against the reference over the
// span at every few samples of a long random run.
TEST(TrackingQuality, SlidingFiguresEqualARecount) {
    constexpr std::size_t SPAN = 200, MAX_LAG = 30;
    constexpr double BAND = 1.5;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> wobble(-0.3, 0.3);
    std::uniform_int_distribution<int> jitter(-2, 2);
    TTrackingQuality quality(GRID_MS, SPAN * GRID_MS, BAND, MAX_LAG * GRID_MS);
    std::vector<TPair> all;
    double target = 120;
    int lagsCompared = 0;
    for (std::size_t i = 0; i < 3000; ++i) {
        target += wobble(random) + 0.02;
        const int code =
            static_cast<int>(std::lround(all.size() > 12 ? all[all.size() - 12].Target : target)) + jitter(random) / 2;
        all.push_back({code, target});
        quality.AddSample(static_cast<double>(i) * GRID_MS, code, Ten(target));
        if (i % 97 != 0) continue;

        // The span's moments through the reference.
        const std::size_t from = all.size() > SPAN ? all.size() - SPAN : 0;
        std::vector<figures_oracle::TMoment> moments;
        for (std::size_t j = from; j < all.size(); ++j) moments.push_back({all[j].Code, Ten(all[j].Target)});
        const figures_oracle::TErrors e = figures_oracle::Errors(moments, Ten(BAND / 2));
        const figures_oracle::TLag lag = figures_oracle::Lag(moments, MAX_LAG);

        const TQualityFigures figures = quality.Figures();
        ASSERT_EQ(figures.Samples, all.size() - from) << "at " << i;
        EXPECT_NEAR(figures.MeanAbsError, e.MeanAbs, 1e-9) << "at " << i;
        EXPECT_NEAR(figures.RmsError, e.Rms, 1e-9) << "at " << i;
        EXPECT_NEAR(figures.MaxAbsError, e.MaxAbs, 1e-9) << "at " << i;
        EXPECT_NEAR(figures.InBandPercent, e.InBandPercent, 1e-9) << "at " << i;
        if (lag.Outcome == figures_oracle::TLagOutcome::TargetTooStill) {
            EXPECT_FALSE(figures.HasLag) << "at " << i;
            continue;
        }
        ASSERT_TRUE(lag.SearchMoments.has_value());
        EXPECT_DOUBLE_EQ(figures.LagSearchMs, static_cast<double>(*lag.SearchMoments) * GRID_MS) << "at " << i;
        ASSERT_EQ(figures.HasLag, lag.Outcome == figures_oracle::TLagOutcome::Lag) << "at " << i;
        if (figures.HasLag) {
            EXPECT_DOUBLE_EQ(figures.LagMs, static_cast<double>(lag.LagMoments) * GRID_MS) << "at " << i;
            ++lagsCompared;
        } else {
            EXPECT_EQ(figures.NoLag, lag.Outcome == figures_oracle::TLagOutcome::SpanTooShort ? TNoLag::SpanTooShort
                                                                                              : TNoLag::SearchLimit)
                << "at " << i;
        }
    }
    EXPECT_GT(lagsCompared, 25);
}

}  // namespace

namespace {

struct TShiftCase {
    double PeriodS;    // 0: a ramp
    int ShiftMoments;  // the code is the target this many moments before (negative: after)
    double SpanMs;
    bool HasLag;
    TNoLag NoLag;
    double SearchMs;
};

class LagOfAShiftedTarget : public testing::TestWithParam<TShiftCase> {};

// The code is the target shifted by a known time and rounded to a whole
// code, as a loop's code is; the lag is that shift, looked for within half
// the period (a shift by a whole period fits as well), and not told when
// it lies at the end of the search.
TEST_P(LagOfAShiftedTarget, IsTheShift) {
    const TShiftCase& c = GetParam();
    const auto target = [&c](int moment) {
        const double seconds = moment * GRID_MS / 1000;
        return c.PeriodS > 0 ? 128 + 40 * std::sin(2 * std::numbers::pi * seconds / c.PeriodS) : 60 + 5 * seconds;
    };
    TTrackingQuality quality(GRID_MS, c.SpanMs, 1.53, 10'000);
    const int moments = static_cast<int>(c.SpanMs / GRID_MS);
    for (int i = 0; i < moments; ++i) {
        quality.AddSample(i * GRID_MS, static_cast<int>(std::lround(target(i - c.ShiftMoments))), Ten(target(i)));
    }
    const TQualityFigures figures = quality.Figures();
    EXPECT_EQ(figures.LagSearchMs, c.SearchMs);
    ASSERT_EQ(figures.HasLag, c.HasLag);
    if (c.HasLag) {
        EXPECT_NEAR(figures.LagMs, c.ShiftMoments * GRID_MS, GRID_MS);
    } else {
        EXPECT_EQ(figures.NoLag, c.NoLag);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LagOfAShiftedTarget,
                         testing::Values(
                             // A 4 s sine over 20 s, the code a moment late: once read 4010 ms.
                             TShiftCase{4, 1, 20'000, true, {}, 2000}, TShiftCase{4, 0, 20'000, true, {}, 2000},
                             TShiftCase{4, 3, 20'000, true, {}, 2000}, TShiftCase{4, 20, 20'000, true, {}, 2000},
                             // A code that leads by 10 ms once read the period less 10 ms.
                             TShiftCase{4, -1, 20'000, true, {}, 2000}, TShiftCase{1, -3, 20'000, true, {}, 500},
                             TShiftCase{1, 20, 20'000, true, {}, 500}, TShiftCase{10, 3, 60'000, true, {}, 5000},
                             TShiftCase{30, -20, 120'000, true, {}, 10'000},
                             TShiftCase{0, 40, 60'000, true, {}, 10'000},
                             // Beyond the longest lag looked for, and beyond a quarter of a span.
                             TShiftCase{0, 1200, 60'000, false, TNoLag::SearchLimit, 10'000},
                             TShiftCase{0, 60, 2000, false, TNoLag::SpanTooShort, 500}));

}  // namespace
