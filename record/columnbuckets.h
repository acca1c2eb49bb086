// A trace of the strip chart kept as it is drawn: the lowest and the highest
// point of each pixel column, the columns keyed by their absolute number
// (time / column duration) so that they stay put as time goes on. New
// samples go into the newest column, the columns that leave the view are
// dropped from the front: a frame visits only what arrived since the last.
#pragma once

#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <cstdint>
#include <deque>
#include <vector>

// Floor division: the column of a time before the origin counts down.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor);

// One column's extremes. x is the time in microseconds, y the value. A gap
// after it (a value that was no number) ends the line there.
struct TColumnBucket {
    std::int64_t Column;
    QPointF Low;
    QPointF High;
    bool GapAfter = false;
};

class TColumnBuckets {
public:
    explicit TColumnBuckets(std::int64_t columnMicroseconds = 1);

    // Empties the trace for columns of the given duration (at least 1 µs).
    void Reset(std::int64_t columnMicroseconds);
    std::int64_t ColumnMicroseconds() const { return FColumnMicroseconds; }
    std::int64_t ColumnOf(std::int64_t timeUs) const { return FloorDiv(timeUs, FColumnMicroseconds); }

    // Takes a point; times come in rising order. A NaN value is a gap: the
    // line breaks, and the next number starts a column of its own even within
    // the same pixel column, so that no line joins the two sides.
    void Add(std::int64_t timeUs, double value);
    // Drops the columns before `column`.
    void DropBefore(std::int64_t column);

    const std::deque<TColumnBucket>& Buckets() const { return FBuckets; }
    bool Empty() const { return FBuckets.empty(); }

private:
    std::int64_t FColumnMicroseconds;
    std::deque<TColumnBucket> FBuckets;
};

// The trace's points, in runs unbroken by a gap, each in rising time: per
// column its lowest and highest point in their order along time, one point
// where they are the same (as DecimateMinMax keeps them). Only the columns
// within [firstColumn, lastColumn].
std::vector<QList<QPointF>> PointRuns(const TColumnBuckets& buckets, std::int64_t firstColumn, std::int64_t lastColumn);

// A run drawn as a held value (a code stays until the next is written): each
// point's value holds until the next point's time, then steps.
QPolygonF StepPolyline(const QList<QPointF>& run);
