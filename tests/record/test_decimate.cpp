// Chart decimation: the lowest and highest point of each column.
#include <QList>
#include <QPointF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "decimate.h"

namespace {

// The extremes of each column, worked out the slow way.
struct TColumnExtremes {
    // The infinities let the first point replace both values. A column without points keeps them,
    // and two such columns still compare equal.
    double Low = INFINITY, High = -INFINITY;
    int Count = 0;
};

// Columns come from DecimationColumn, the same split that ColumnsSplitTheRangeEvenly checks by
// hand, so a point on an edge is counted alike before and after decimation. The column is used as
// an index unchecked: the caller must give a positive count and a range that runs forward.
std::vector<TColumnExtremes> ExtremesByColumn(const QList<QPointF>& points, double from, double to, int columns) {
    std::vector<TColumnExtremes> result(static_cast<std::size_t>(columns));
    for (const QPointF& p : points) {
        if (p.x() < from || p.x() > to) continue;
        const int column = DecimationColumn(p.x(), from, to, columns);
        auto& c = result[static_cast<std::size_t>(column)];
        c.Low = std::min(c.Low, p.y());
        c.High = std::max(c.High, p.y());
        ++c.Count;
    }
    return result;
}

// The range of 15 over 300 columns gives each column 0.05, about 50 of the samples. Every column
// therefore has points, which is why the result holds between one and two points a column.
TEST(Decimation, KeepsEachColumnsLowestAndHighestPointInOrder) {
    QList<QPointF> points;
    for (int i = 0; i < 20'000; ++i) {
        const double x = i * 0.001;
        // A sine with a one-sample spike now and then: the spikes must stay.
        points.append({x, std::sin(x) + (i % 997 == 0 ? 5.0 : 0.0) - (i % 1409 == 0 ? 5.0 : 0.0)});
    }
    const double from = 2.5, to = 17.5;
    const int columns = 300;
    const QList<QPointF> result = DecimateMinMax(points, from, to, columns);
    ASSERT_LE(result.size(), 2 * columns);
    ASSERT_GE(result.size(), columns);
    EXPECT_TRUE(std::is_sorted(result.begin(), result.end(), [](auto a, auto b) { return a.x() < b.x(); }));

    const auto expected = ExtremesByColumn(points, from, to, columns);
    const auto got = ExtremesByColumn(result, from, to, columns);
    for (int c = 0; c < columns; ++c) {
        const auto& e = expected[std::size_t(c)];
        const auto& g = got[std::size_t(c)];
        // Exact equality is right here: the points kept must be points of the input, not averages
        // or interpolated values.
        ASSERT_EQ(g.Low, e.Low) << "column " << c;
        ASSERT_EQ(g.High, e.High) << "column " << c;
        ASSERT_LE(g.Count, 2) << "column " << c;
    }
}

// A column owns its left edge, so 11 is in column 1. The range's end would come out as column 10,
// one past the last, and is put in column 9.
TEST(Decimation, ColumnsSplitTheRangeEvenly) {
    struct TCase {
        double X;
        int Column;
    };
    for (const auto& c :
         {TCase{10, 0}, TCase{10.999, 0}, TCase{11, 1}, TCase{15.5, 5}, TCase{19.999, 9}, TCase{20, 9}}) {
        EXPECT_EQ(DecimationColumn(c.X, 10, 20, 10), c.Column) << c.X;
    }
}

// Both ends of the range belong to it, so 0 and 10 stay while -1 and 10.5 go. The four points left
// fall into different columns, so none has to give way.
TEST(Decimation, FewPointsPassUnchangedAndOutsidersGo) {
    const QList<QPointF> points = {{-1, 7}, {0, 1}, {1, 2}, {2.5, 3}, {10, 4}, {10.5, 9}};
    EXPECT_EQ(DecimateMinMax(points, 0, 10, 100), (QList<QPointF>{{0, 1}, {1, 2}, {2.5, 3}, {10, 4}}));
}

struct EmptyCase {
    const char* Name;
    double From, To;
    int Columns;
};

// GoogleTest finds this through the argument's type, so it must stay in the namespace of
// EmptyCase. Failures then show the case's name, not its bytes.
void PrintTo(const EmptyCase& c, std::ostream* os) { *os << c.Name; }

class DecimationToNothing : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(DecimationToNothing, GivesNoPoints) {
    const QList<QPointF> points = {{0, 1}, {1, 2}, {2, 3}};
    EXPECT_TRUE(DecimateMinMax(points, GetParam().From, GetParam().To, GetParam().Columns).isEmpty());
}

// EmptyRange starts and ends at 1, where a point lies, and still gives nothing: a range without
// width cannot be split. RangeAfterThePoints is the one well-formed request, empty only for want
// of points.
INSTANTIATE_TEST_SUITE_P(Cases, DecimationToNothing,
                         ::testing::Values(EmptyCase{"NoColumns", 0, 2, 0}, EmptyCase{"NegativeColumns", 0, 2, -3},
                                           EmptyCase{"EmptyRange", 1, 1, 10}, EmptyCase{"ReversedRange", 2, 0, 10},
                                           EmptyCase{"RangeAfterThePoints", 5, 9, 10}));

}  // namespace
