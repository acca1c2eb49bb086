// A trace's pixel-column buckets: the same points as a full recount by
// DecimateMinMax while the buckets slide, and no line across a gap.
#include "columnbuckets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "decimate.h"

namespace {

constexpr double NO_NUMBER = std::numeric_limits<double>::quiet_NaN();

TEST(ColumnBuckets, FloorDivisionCountsDownBeforeTheOrigin) {
    EXPECT_EQ(FloorDiv(7, 2), 3);
    EXPECT_EQ(FloorDiv(-7, 2), -4);
    EXPECT_EQ(FloorDiv(-8, 2), -4);
    EXPECT_EQ(FloorDiv(0, 5), 0);
}

TEST(ColumnBuckets, SlidingBucketsKeepWhatAFullRecountKeeps) {
    std::mt19937_64 random(20);
    // A column duration that does not divide a second: a window's width.
    constexpr std::int64_t COLUMN_US = 85'713;
    constexpr int COLUMNS = 700;
    TColumnBuckets buckets(COLUMN_US);
    QList<QPointF> all;
    std::int64_t time = 5'000'000;
    std::uniform_int_distribution<int> gap(1, 3000);
    std::uniform_int_distribution<int> code(0, 255);
    std::bernoulli_distribution spike(0.002);
    double value = 128;
    for (int frame = 0; frame < 400; ++frame) {
        for (int i = 0; i < 200; ++i) {
            time += gap(random);
            // A point exactly on a column's edge may fall either side in the
            // recount's floating split of its range; the buckets' split is
            // exact. Such points are left out of the comparison.
            if (time % COLUMN_US == 0) ++time;
            value = spike(random) ? code(random) : std::clamp(value + (random() % 3) - 1.0, 0.0, 255.0);
            buckets.Add(time, value);
            all.append(QPointF(double(time), value));
        }
        buckets.DropBefore(buckets.ColumnOf(time) - COLUMNS + 1);
    }
    const std::int64_t last = buckets.ColumnOf(time);
    const std::int64_t first = last - COLUMNS + 1;
    EXPECT_EQ(buckets.Buckets().front().Column, first);
    const auto runs = PointRuns(buckets, first, last);
    ASSERT_EQ(runs.size(), 1u);
    const QList<QPointF> recount =
        DecimateMinMax(all, double(first * COLUMN_US), double((last + 1) * COLUMN_US), COLUMNS);
    ASSERT_GT(recount.size(), COLUMNS);
    EXPECT_EQ(runs[0], recount);
}

TEST(ColumnBuckets, NoRunCrossesAGap) {
    TColumnBuckets buckets(1000);
    // Numbers, none from 5.5 ms to 9.2 ms, numbers again; a gap that opens
    // and closes within one column (20.1 .. 20.6 ms) breaks the line too.
    const std::vector<std::pair<std::int64_t, double>> samples = {
        {1000, 10}, {2500, 12},  {4000, 11},         {5500, NO_NUMBER}, {7000, NO_NUMBER},
        {9200, 40}, {12000, 41}, {20100, NO_NUMBER}, {20600, 50},       {23000, 52}};
    for (const auto& [time, value] : samples) buckets.Add(time, value);
    const auto runs = PointRuns(buckets, 0, 100);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0], (QList<QPointF>{{1000, 10}, {2500, 12}, {4000, 11}}));
    EXPECT_EQ(runs[1], (QList<QPointF>{{9200, 40}, {12000, 41}}));
    EXPECT_EQ(runs[2], (QList<QPointF>{{20600, 50}, {23000, 52}}));
    // No polyline drawn from a run has a segment over a gap.
    for (const auto& run : runs) {
        const QPolygonF line = StepPolyline(run);
        for (const QPointF& point : line) {
            EXPECT_FALSE(point.x() > 4000 && point.x() < 9200) << point.x();
            EXPECT_FALSE(point.x() > 12000 && point.x() < 20600) << point.x();
        }
    }
}

TEST(ColumnBuckets, RunsKeepOnlyTheColumnsAsked) {
    TColumnBuckets buckets(10);
    for (std::int64_t t = 0; t < 100; t += 5) buckets.Add(t, double(t));
    const auto runs = PointRuns(buckets, 3, 5);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (QList<QPointF>{{30, 30}, {35, 35}, {40, 40}, {45, 45}, {50, 50}, {55, 55}}));
    EXPECT_TRUE(PointRuns(buckets, 20, 30).empty());
}

TEST(ColumnBuckets, HeldValuesStepAtTheNextPointsTime) {
    EXPECT_EQ(StepPolyline({{0, 1}, {2, 3}, {5, 0}}),
              (QPolygonF{QPointF(0, 1), QPointF(2, 1), QPointF(2, 3), QPointF(5, 3), QPointF(5, 0)}));
    EXPECT_EQ(StepPolyline({{4, 7}}), (QPolygonF{QPointF(4, 7)}));
}

}  // namespace
