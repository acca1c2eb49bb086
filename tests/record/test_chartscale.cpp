// The strip chart's scale arithmetic: exact ticks, volts against codes, nice
// steps, the error strip's range, the time steps, zoom and the strips' places.
#include "chartscale.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// The step is the range over the most steps allowed, raised to the next 1, 2 or 5 times a power of
// ten: 10 over 4 is 2.5 and gives 5, 260 over 5 is 52 and gives 100. An exact fit is kept, so 10
// over 5 gives 2. A range or a count of zero gives 1.
TEST(ChartScale, NiceStepIsOneTwoOrFiveTimesAPowerOfTen) {
    struct TCase {
        double Range;
        int Most;
        double Step;
    };
    for (const TCase& c : {TCase{10, 5, 2}, TCase{10, 10, 1}, TCase{10, 4, 5}, TCase{7, 5, 2}, TCase{0.3, 6, 0.05},
                           TCase{600, 6, 100}, TCase{260, 5, 100}, TCase{0, 5, 1}, TCase{10, 0, 1}}) {
        EXPECT_DOUBLE_EQ(NiceStep(c.Range, c.Most), c.Step) << c.Range << " in " << c.Most;
    }
}

TEST(ChartScale, TicksLandOnTheirExactValues) {
    // Added up, 0.1 + 0.1 + 0.1 is not 0.3; a tick must be the nearest double
    // to its value, as the literal is.
    EXPECT_EQ(TicksBetween(0, 1, 0.1), (std::vector<double>{0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1}));
    EXPECT_EQ(TicksBetween(-60, 0, 15), (std::vector<double>{-60, -45, -30, -15, 0}));
    // Ticks are multiples of the step counted from zero, not from the range's start, so -2.5 to
    // 2.5 by 1 begins at -2. An end is a tick only when it is itself a multiple.
    EXPECT_EQ(TicksBetween(-2.5, 2.5, 1), (std::vector<double>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(TicksBetween(0.3, 1.2, 0.25), (std::vector<double>{0.5, 0.75, 1}));
    EXPECT_TRUE(TicksBetween(1, 0, 1).empty());
    EXPECT_TRUE(TicksBetween(0, 1, 0).empty());
}

TEST(ChartScale, LabelsShowTheStepsDecimalsNeverRounded) {
    struct TCase {
        double Value, Step;
        const char* Label;
    };
    const QLocale c = QLocale::c();
    for (const TCase& t :
         {TCase{1.25, 0.25, "1.25"}, TCase{1.5, 0.5, "1.5"}, TCase{2, 1, "2"}, TCase{-30, 10, "\u221230"},
          TCase{-1e-12, 0.1, "0.0"}, TCase{0.3, 0.1, "0.3"}, TCase{-12.345, 0.001, "\u221212.345"}}) {
        EXPECT_EQ(TickLabel(t.Value, t.Step, c), QString::fromUtf8(t.Label)) << t.Value;
    }
    EXPECT_EQ(TickLabel(1.25, 0.25, QLocale(QLocale::Russian)), QStringLiteral("1,25"));
}

TEST(ChartScale, WholeVoltsLineUpWithTheirCodes) {
    const std::vector<TVoltTick> expected = {{0, 0}, {1, 51}, {2, 102}, {3, 153}, {4, 204}, {5, 255}};
    EXPECT_EQ(VoltCodeTicks(), expected);
    // 255 codes over 5 volts make 51 codes a volt. The scale's labels and the conversion of
    // targets must agree on this, or a trace would sit beside its volt mark.
    for (const TVoltTick& tick : VoltCodeTicks()) EXPECT_EQ(TargetCode(tick.Volts), tick.Code);
}

// The half range is at least 1, even with no error and no band, and keeps some room above the
// larger of the two: an error of 4 still fits 5, but 4.1 goes to 10, and an error of exactly 1
// gets 2.
TEST(ChartScale, ErrorRangeCoversTheErrorAndTheBandOnANiceValue) {
    struct TCase {
        double LargestError, HalfBand, HalfRange;
    };
    // 30 mV band: 0.765 codes each side.
    for (const TCase& c : {TCase{0, 0, 1}, TCase{0, 0.765, 1}, TCase{1, 0.765, 2}, TCase{3.5, 0.765, 5},
                           TCase{4, 0.765, 5}, TCase{4.1, 0.765, 10}, TCase{104, 0, 200}, TCase{0.2, 3, 5}}) {
        EXPECT_DOUBLE_EQ(WantedErrorHalfRange(c.LargestError, c.HalfBand), c.HalfRange)
            << c.LargestError << ", band " << c.HalfBand;
    }
}

// A wanted range of half the shown one changes nothing (10 stays for 5), while a quarter or less
// is taken at once (20 becomes 5). An error whose wanted range flips between 5 and 10 therefore
// leaves the strip at 10. A shown range of 0 gives way to the first one wanted.
TEST(ChartScale, ErrorRangeGrowsAtOnceAndShrinksOnlyByAQuarter) {
    struct TCase {
        double Shown, Wanted, Next;
    };
    for (const TCase& c : {TCase{0, 2, 2}, TCase{5, 10, 10}, TCase{10, 5, 10}, TCase{20, 10, 20}, TCase{10, 2, 2},
                           TCase{20, 5, 5}, TCase{10, 1, 1}, TCase{10, 10, 10}}) {
        EXPECT_DOUBLE_EQ(FollowedErrorHalfRange(c.Shown, c.Wanted), c.Next) << c.Shown << " -> " << c.Wanted;
    }
}

// Time has its own ladder of steps: 60 s in at most 3 steps gives 30, and 600 s in 6 gives 120,
// not 100 or 200. With no steps allowed the answer for 600 s is 600.
TEST(ChartScale, TimeStepsAreRoundSeconds) {
    struct TCase {
        double Span;
        int Most;
        double Step;
    };
    for (const TCase& c :
         {TCase{60, 6, 10}, TCase{60, 10, 10}, TCase{60, 3, 30}, TCase{600, 6, 120}, TCase{600, 2, 300},
          TCase{1, 8, 0.2}, TCase{1, 10, 0.1}, TCase{45, 4, 15}, TCase{600, 0, 600}}) {
        EXPECT_DOUBLE_EQ(TimeTickStep(c.Span, c.Most), c.Step) << c.Span << " in " << c.Most;
    }
}

// Positive steps shorten the span and negative ones lengthen it, held between 1 and 600 s. A span
// off the ladder moves to its neighbour on the side asked, so 45 gives 30 or 60. Zero steps leave
// 45 alone but still bring 900 down to 600.
TEST(ChartScale, ZoomStepsThroughTheSpansAndStopsAtTheEnds) {
    struct TCase {
        int Span, Steps, Zoomed;
    };
    for (const TCase& c :
         {TCase{60, 1, 30}, TCase{60, -1, 120}, TCase{60, 3, 10}, TCase{45, 1, 30}, TCase{45, -1, 60}, TCase{1, 1, 1},
          TCase{2, 5, 1}, TCase{600, -1, 600}, TCase{300, -4, 600}, TCase{45, 0, 45}, TCase{900, 0, 600}}) {
        EXPECT_EQ(ZoomedSpan(c.Span, c.Steps), c.Zoomed) << c.Span << " by " << c.Steps;
    }
}

// No columns count as one, and the duration is never below 1 microsecond, though 1 s over
// 5,000,000 columns is only 0.2. A zero here would break any division of a time by the column's
// duration.
TEST(ChartScale, ColumnDurationSplitsTheSpanOverTheColumns) {
    EXPECT_EQ(ColumnMicroseconds(60, 600), 100'000);
    EXPECT_EQ(ColumnMicroseconds(1, 700), 1429);
    EXPECT_EQ(ColumnMicroseconds(1, 0), 1'000'000);
    EXPECT_EQ(ColumnMicroseconds(1, 5'000'000), 1);
}

TEST(ChartScale, StripsShareTheTimeAxisAndStackWithoutOverlap) {
    const QRect area(0, 0, 700, 450);
    const TChartLayout layout = ChartLayout(area, 16, 40, 44);
    for (const QRect& strip : {layout.Main, layout.Error, layout.Digital, layout.TimeAxis}) {
        EXPECT_EQ(strip.left(), layout.Main.left());
        EXPECT_EQ(strip.right(), layout.Main.right());
        EXPECT_TRUE(area.contains(strip)) << strip.top() << ".." << strip.bottom();
    }
    // QRect::bottom() is the last row inside the rectangle, so a strict comparison is what proves
    // that two strips share no row.
    EXPECT_LT(layout.Legend.bottom(), layout.Main.top());
    EXPECT_LT(layout.Main.bottom(), layout.Error.top());
    EXPECT_LT(layout.Error.bottom(), layout.Digital.top());
    EXPECT_LT(layout.Digital.bottom(), layout.TimeAxis.top());
    EXPECT_GT(layout.Main.height(), layout.Error.height());
    EXPECT_EQ(layout.Digital.height(), 2 * 16);
    EXPECT_GE(layout.Main.left(), 40);
    EXPECT_LE(layout.Main.right(), area.right() - 44);
}

}  // namespace

namespace {

// At its least height a chart's main strip holds its six volt labels a text
// apart and its error strip two ticks' labels, with the legend in one row or
// two; any lower, one of them runs short.
TEST(ChartScale, LeastHeightKeepsTheStripsLabelsApart) {
    for (const int rows : {1, 2}) {
        for (const int text : {14, 18}) {
            const int line = text + 2;
            const int least = LeastChartHeight(line, text, rows);
            const TChartLayout layout = ChartLayout(QRect(0, 0, 600, least), line, 30, 40, rows);
            // Six labels have five gaps between them, hence five text heights.
            EXPECT_GE(layout.Main.height(), 5 * text) << rows << " " << text;
            EXPECT_GE(layout.Error.height(), 2 * text) << rows << " " << text;
            EXPECT_EQ(layout.Legend.height(), rows * line);
            EXPECT_LE(layout.TimeAxis.bottom(), least - 1);
            // Two pixels less must already be too low; the height only one pixel less is left
            // unchecked.
            const TChartLayout lower = ChartLayout(QRect(0, 0, 600, least - 2), line, 30, 40, rows);
            EXPECT_TRUE(lower.Main.height() < 5 * text || lower.Error.height() < 2 * text) << rows << " " << text;
        }
    }
}

}  // namespace
