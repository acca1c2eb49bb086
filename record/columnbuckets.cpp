/*
 * Thins a stream of timed values to two extremes per pixel column and turns the kept points into
 * lines to draw. Add fills the newest bucket, DropBefore trims the oldest, PointRuns cuts the
 * columns in view into runs, and StepPolyline makes stairs of one run. Buckets stay sorted by
 * column because times rise, and the binary search in PointRuns depends on that order.
 */
#include "columnbuckets.h"

#include <algorithm>
#include <cmath>

std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    // Integer division truncates towards zero, so a remainder under unlike signs means the floor
    // is one lower: -1 / 10 gives 0, corrected to -1.
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? quotient - 1 : quotient;
}

TColumnBuckets::TColumnBuckets(std::int64_t columnMicroseconds) { Reset(columnMicroseconds); }

void TColumnBuckets::Reset(std::int64_t columnMicroseconds) {
    FColumnMicroseconds = std::max<std::int64_t>(columnMicroseconds, 1);
    FBuckets.clear();
}

void TColumnBuckets::Add(std::int64_t timeUs, double value) {
    if (std::isnan(value)) {
        // A gap before the first number has nothing to break and is ignored; repeated gaps set the
        // same flag again.
        if (!FBuckets.empty()) FBuckets.back().GapAfter = true;
        return;
    }
    const std::int64_t column = ColumnOf(timeUs);
    const QPointF point(static_cast<double>(timeUs), value);
    if (FBuckets.empty() || FBuckets.back().Column != column || FBuckets.back().GapAfter) {
        FBuckets.push_back({column, point, point});
        return;
    }
    // The first of equal extremes stays, as the full recount keeps it.
    TColumnBucket& bucket = FBuckets.back();
    if (value < bucket.Low.y()) {
        bucket.Low = point;
    } else if (value > bucket.High.y()) {
        bucket.High = point;
    }
}

void TColumnBuckets::DropBefore(std::int64_t column) {
    while (!FBuckets.empty() && FBuckets.front().Column < column) FBuckets.pop_front();
}

std::vector<QList<QPointF>> PointRuns(const TColumnBuckets& buckets, std::int64_t firstColumn,
                                      std::int64_t lastColumn) {
    std::vector<QList<QPointF>> runs;
    bool startRun = true;
    const std::deque<TColumnBucket>& all = buckets.Buckets();
    const auto first = std::lower_bound(all.begin(), all.end(), firstColumn,
                                        [](const TColumnBucket& bucket, std::int64_t c) { return bucket.Column < c; });
    for (auto at = first; at != all.end() && at->Column <= lastColumn; ++at) {
        const TColumnBucket& bucket = *at;
        // startRun begins true, so runs.back() below has a run to return from the first bucket on.
        if (startRun) runs.emplace_back();
        QList<QPointF>& run = runs.back();
        if (bucket.Low == bucket.High) {
            run.append(bucket.Low);
        } else if (bucket.Low.x() <= bucket.High.x()) {
            run.append(bucket.Low);
            run.append(bucket.High);
        } else {
            run.append(bucket.High);
            run.append(bucket.Low);
        }
        startRun = bucket.GapAfter;
    }
    return runs;
}

QPolygonF StepPolyline(const QList<QPointF>& run) {
    QPolygonF line;
    // A run of n points makes 2n - 1 corners: (0, 5) and (10, 7) become (0, 5), (10, 5), (10, 7).
    line.reserve(2 * run.size());
    for (qsizetype i = 0; i < run.size(); ++i) {
        if (i > 0) line.append(QPointF(run[i].x(), run[i - 1].y()));
        line.append(run[i]);
    }
    return line;
}
