// The tracking-quality figures against values worked out by hand, and the
// sliding sums against a plain recount over long random runs.
#include "trackingquality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr double GRID_MS = 10;

struct TPair {
    int Code;
    double Target;
};

TTrackingQuality Fed(const std::vector<TPair>& series, double spanMs, double bandCodes, double maxLagMs = 0) {
    TTrackingQuality quality(GRID_MS, spanMs, bandCodes, maxLagMs);
    double time = 0;
    for (const TPair& pair : series) {
        quality.AddSample(time, pair.Code, pair.Target);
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
    for (int i = 0; i < 100; ++i) quality.AddSample(i * GRID_MS, 10, 10);  // one second, 0..990 ms
    // Up, up, down, up, down: three reversals among five steps.
    const int directions[] = {+1, +1, -1, +1, -1};
    double time = 100;
    for (int direction : directions) quality.AddStep(time += 100, direction);
    TQualityFigures figures = quality.Figures();
    EXPECT_DOUBLE_EQ(figures.StepsPerSecond, 5);
    EXPECT_DOUBLE_EQ(figures.ReversalsPerSecond, 3);

    // Half a second later the first three steps (200, 300, 400 ms) have left
    // the span (500 .. 1490 ms).
    for (int i = 100; i < 150; ++i) quality.AddSample(i * GRID_MS, 10, 10);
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
        quality.AddSample(i * GRID_MS, code, target);
    }
    const TQualityFigures figures = quality.Figures();
    ASSERT_TRUE(figures.HasLag);
    EXPECT_NEAR(figures.LagMs, DELAY * GRID_MS, GRID_MS);
}

TEST(TrackingQuality, NoLagForATargetThatHardlyMoves) {
    // A still target, and one that moves by under a code: nothing to line up.
    for (double drift : {0.0, 0.001}) {
        TTrackingQuality quality(GRID_MS, 2000, 2, 1000);
        for (int i = 0; i < 500; ++i) quality.AddSample(i * GRID_MS, 100 + i % 2, 100 + drift * i);
        EXPECT_FALSE(quality.Figures().HasLag) << "drift " << drift;
    }
}

TEST(TrackingQuality, ResetBandChangeAndTimeGapStartAfresh) {
    auto fed = [] {
        TTrackingQuality quality(GRID_MS, 1000, 2, 0);
        for (int i = 0; i < 10; ++i) quality.AddSample(i * GRID_MS, 12, 10);
        quality.AddStep(50, +1);
        return quality;
    };
    TTrackingQuality reset = fed();
    reset.Reset();
    EXPECT_EQ(reset.Figures().Samples, 0u);
    EXPECT_EQ(reset.Figures().StepsPerSecond, 0);

    TTrackingQuality band = fed();
    band.SetBand(6);
    band.AddSample(100, 12, 10);
    EXPECT_EQ(band.Figures().Samples, 1u);
    EXPECT_EQ(band.Figures().InBandPercent, 100);

    // A sample three periods after the last is not on the grid: the figures
    // start again from it.
    TTrackingQuality gap = fed();
    gap.AddSample(120, 10, 10);
    EXPECT_EQ(gap.Figures().Samples, 1u);
    EXPECT_EQ(gap.Figures().MaxAbsError, 0);
}

// The sliding sums, extremes and lag sums against a recount of the span at
// every few samples of a long random run.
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
        quality.AddSample(static_cast<double>(i) * GRID_MS, code, target);
        if (i % 97 != 0) continue;

        const std::size_t from = all.size() > SPAN ? all.size() - SPAN : 0;
        const double n = static_cast<double>(all.size() - from);
        double sumAbs = 0, sumSquares = 0, max = 0, inBand = 0, low = INFINITY, high = -INFINITY;
        for (std::size_t j = from; j < all.size(); ++j) {
            low = std::min(low, all[j].Target);
            high = std::max(high, all[j].Target);
            const double error = std::abs(all[j].Code - std::round(all[j].Target * 1024) / 1024);
            sumAbs += error;
            sumSquares += error * error;
            max = std::max(max, error);
            if (error <= BAND / 2) ++inBand;
        }
        double bestLag = 0, best = INFINITY;
        for (std::size_t lag = 0; lag <= MAX_LAG; ++lag) {
            double sum = 0, count = 0;
            for (std::size_t j = from; j < all.size(); ++j) {
                if (j < lag) continue;
                const double difference = all[j].Code - std::round(all[j - lag].Target * 1024) / 1024;
                sum += difference * difference;
                ++count;
            }
            if (2 * count < n) break;
            if (sum / count < best) best = sum / count, bestLag = static_cast<double>(lag) * GRID_MS;
        }

        const TQualityFigures figures = quality.Figures();
        ASSERT_EQ(figures.Samples, all.size() - from) << "at " << i;
        EXPECT_NEAR(figures.MeanAbsError, sumAbs / n, 1e-9) << "at " << i;
        EXPECT_NEAR(figures.RmsError, std::sqrt(sumSquares / n), 1e-9) << "at " << i;
        EXPECT_NEAR(figures.MaxAbsError, max, 1e-9) << "at " << i;
        EXPECT_NEAR(figures.InBandPercent, 100 * inBand / n, 1e-9) << "at " << i;
        ASSERT_EQ(figures.HasLag, high - low > 1 + 1e-3) << "at " << i;
        if (figures.HasLag) {
            EXPECT_DOUBLE_EQ(figures.LagMs, bestLag) << "at " << i;
            ++lagsCompared;
        }
    }
    EXPECT_GT(lagsCompared, 25);
}

}  // namespace
