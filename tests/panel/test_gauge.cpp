/*
 * Checks the gauge from its arithmetic up to its pixels. Tables of worked cases pin down the free
 * functions that turn a progress into a percentage and a percentage into a fill width. Further
 * tests build a fresh TGauge and follow the state that its limit and progress share, where
 * changing either one can clamp the progress. The last ones read the painted result back through
 * grab() and count paint events, which needs a window on screen and a running event loop.
 */
#include "gauge.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "event_counter.h"

namespace {

struct PercentCase {
    int progress;
    int maxValue;
    int percent;
};

class GaugePercentTable : public ::testing::TestWithParam<PercentCase> {};

TEST_P(GaugePercentTable, IsTheWholePartOfTheShare) {
    const PercentCase& c = GetParam();
    EXPECT_EQ(GaugePercent(c.progress, c.maxValue), c.percent) << c.progress << " of " << c.maxValue;
}

// Fractions are cut off, not rounded: 3 of 128 is 2.34 and gives 2, 2 of 3 is 66.67 and gives 66.
// 0 of 0 has to give 0 without dividing, and INT_MAX / 2 of INT_MAX falls just short of a half, so
// 49.
INSTANTIATE_TEST_SUITE_P(Table, GaugePercentTable,
                         ::testing::Values(PercentCase{3, 128, 2}, PercentCase{0, 128, 0}, PercentCase{0, 0, 0},
                                           PercentCase{1, 3, 33}, PercentCase{2, 3, 66}, PercentCase{10, 10, 100},
                                           // progress * 100 does not fit 32 bits here
                                           PercentCase{INT_MAX, INT_MAX, 100}, PercentCase{INT_MAX / 2, INT_MAX, 49}));

TEST(GaugeFillWidth, CoversTheWholePartOfThePercentage) {
    EXPECT_EQ(GaugeFillWidth(123, 0), 0);
    EXPECT_EQ(GaugeFillWidth(123, 2), 2);
    // 123 * 50 / 100 is 61.5, cut to 61. The width 123 is what the 125 pixel gauge in the painting
    // test has left inside a one pixel edge on each side.
    EXPECT_EQ(GaugeFillWidth(123, 50), 61);
    EXPECT_EQ(GaugeFillWidth(123, 100), 123);
}

TEST(Gauge, StartsAtZeroOf255) {
    TGauge gauge;
    EXPECT_EQ(gauge.MinValue(), 0);
    EXPECT_EQ(gauge.MaxValue(), 255);
    EXPECT_EQ(gauge.Progress(), 0);
    EXPECT_EQ(gauge.PercentDone(), 0);
}

// The drift display sets the upper limit to the reference, then the value to
// the distance of the code from it; the distances are worked out by hand
// (the form's own tests hold the form to taking them).
struct DriftCase {
    int reference;
    int distance;  // of the code named in the table's comment
    int progress;
    int percent;
};

class GaugeDriftTable : public ::testing::TestWithParam<DriftCase> {};

TEST_P(GaugeDriftTable, ShowsTheDriftInPerCentOfTheReference) {
    const DriftCase& c = GetParam();
    TGauge gauge;
    // The limit has to come first, because SetProgress clamps against the limit in force: with
    // reference 10, a distance of 190 is stored as 10 and reads 100 per cent.
    ASSERT_TRUE(gauge.SetMaxValue(c.reference));
    gauge.SetProgress(c.distance);
    EXPECT_EQ(gauge.MaxValue(), c.reference);
    EXPECT_EQ(gauge.Progress(), c.progress);
    EXPECT_EQ(gauge.PercentDone(), c.percent);
}

INSTANTIATE_TEST_SUITE_P(Table, GaugeDriftTable,
                         ::testing::Values(DriftCase{128, 3, 3, 2},        // code 131
                                           DriftCase{128, 0, 0, 0},        // code 128
                                           DriftCase{0, 5, 0, 0},          // code 5: no reference, no share
                                           DriftCase{100, 100, 100, 100},  // code 0
                                           DriftCase{10, 190, 10, 100}));  // code 200: clamped to the reference

TEST(Gauge, ClampsTheProgressIntoItsLimits) {
    TGauge gauge;
    gauge.SetProgress(-5);
    EXPECT_EQ(gauge.Progress(), 0);
    gauge.SetProgress(1000);
    EXPECT_EQ(gauge.Progress(), 255);
}

TEST(Gauge, LoweringTheUpperLimitBelowTheProgressClampsIt) {
    TGauge gauge;
    gauge.SetProgress(200);
    ASSERT_TRUE(gauge.SetMaxValue(50));
    EXPECT_EQ(gauge.Progress(), 50);
    ASSERT_TRUE(gauge.SetMaxValue(255));
    // Clamping overwrites the stored progress, so raising the limit again does not bring back the
    // earlier 200.
    EXPECT_EQ(gauge.Progress(), 50);
    ASSERT_TRUE(gauge.SetMaxValue(0));
    // A limit of 0 is accepted and leaves 0 as the only possible progress; the percentage is then
    // 0 as well.
    EXPECT_EQ(gauge.Progress(), 0);
    EXPECT_EQ(gauge.PercentDone(), 0);
}

TEST(Gauge, RefusesANegativeUpperLimitAndKeepsItsState) {
    TGauge gauge;
    ASSERT_TRUE(gauge.SetMaxValue(100));
    gauge.SetProgress(40);
    EXPECT_FALSE(gauge.SetMaxValue(-1));
    EXPECT_FALSE(gauge.SetMaxValue(INT_MIN));
    EXPECT_EQ(gauge.MaxValue(), 100);
    EXPECT_EQ(gauge.Progress(), 40);
    EXPECT_EQ(TGauge::RangeErrorText(), QStringLiteral("Value must be between 1 and 2147483647"));
}

// Compares exactly, so a blended or slightly different blue counts as not filled.
bool IsFillBlue(const QImage& image, int x, int y) { return image.pixelColor(x, y) == QColor(0, 0, 255); }

TEST(Gauge, FillsItsShareInBlueFromTheLeft) {
    TGauge gauge;
    gauge.resize(125, 15);
    ASSERT_TRUE(gauge.SetMaxValue(100));

    const QImage empty = gauge.grab().toImage();
    EXPECT_FALSE(IsFillBlue(empty, 3, 7));

    gauge.SetProgress(50);
    const QImage half = gauge.grab().toImage();
    EXPECT_TRUE(IsFillBlue(half, 3, 7));
    // The fill starts at column 1 and is 61 wide, so column 61 is the last blue one and column 62
    // the first that is not.
    EXPECT_TRUE(IsFillBlue(half, 1 + GaugeFillWidth(123, 50) - 1, 2));
    EXPECT_FALSE(IsFillBlue(half, 1 + GaugeFillWidth(123, 50), 2));
    EXPECT_FALSE(IsFillBlue(half, 120, 7));
    EXPECT_EQ(half.pixelColor(120, 7), gauge.palette().color(QPalette::Button));

    gauge.SetProgress(100);
    const QImage full = gauge.grab().toImage();
    EXPECT_TRUE(IsFillBlue(full, 120, 7));
}

TEST(Gauge, RepaintsOnlyWhenSomethingChanges) {
    TGauge gauge;
    gauge.resize(125, 15);
    gauge.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gauge));
    // Delivers the paints of the first exposure before the filter goes in; otherwise they would be
    // counted as repaints.
    QApplication::processEvents();
    TEventCounter counter(QEvent::Paint);
    gauge.installEventFilter(&counter);

    // None of these three calls changes anything: the progress is already 0, -3 clamps to 0, and
    // 255 is the initial limit.
    gauge.SetProgress(0);
    gauge.SetProgress(-3);
    ASSERT_TRUE(gauge.SetMaxValue(255));
    QApplication::processEvents();
    EXPECT_EQ(counter.Count, 0);

    gauge.SetProgress(7);
    QApplication::processEvents();
    EXPECT_GE(counter.Count, 1);

    counter.Count = 0;
    // Progress 7 fits under 9 and stays as it is, so this repaint comes from the limit alone: the
    // share rises from 2 to 77 per cent.
    ASSERT_TRUE(gauge.SetMaxValue(9));
    QApplication::processEvents();
    EXPECT_GE(counter.Count, 1);
}

}  // namespace
