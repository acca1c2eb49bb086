/*
 * Thins a series in one pass, holding only the open column's extremes; a change of column, or
 * reading the result, flushes them to the output.
 */
#include "decimate.h"

#include <algorithm>
#include <cmath>

int DecimationColumn(double x, double xFrom, double xTo, int columns) {
    const int column = static_cast<int>(std::floor((x - xFrom) / (xTo - xFrom) * columns));
    // An x equal to xTo lands one past the end: over 0..10 in 5 columns, x = 10 gives 5, clamped
    // to 4.
    return std::clamp(column, 0, columns - 1);
}

// An empty or reversed range gets zero columns, so Add drops every point before the division by
// the range's width.
TMinMaxDecimator::TMinMaxDecimator(double xFrom, double xTo, int columns)
    : FFrom(xFrom), FTo(xTo), FColumns(xTo > xFrom ? std::max(columns, 0) : 0) {
    FPoints.reserve(2 * FColumns);
}

void TMinMaxDecimator::Add(const QPointF& point) {
    if (FColumns == 0 || point.x() < FFrom || point.x() > FTo) return;
    const int column = DecimationColumn(point.x(), FFrom, FTo, FColumns);
    if (column != FColumn) {
        Flush();
        FColumn = column;
        FLow = FHigh = point;
    } else if (point.y() < FLow.y()) {
        // Strict comparisons keep the earliest of equal extremes.
        FLow = point;
    } else if (point.y() > FHigh.y()) {
        FHigh = point;
    }
}

void TMinMaxDecimator::Flush() {
    if (FColumn < 0) return;
    if (FLow == FHigh) {
        FPoints.append(FLow);
    } else if (FLow.x() <= FHigh.x()) {
        FPoints.append(FLow);
        FPoints.append(FHigh);
    } else {
        FPoints.append(FHigh);
        FPoints.append(FLow);
    }
    // No column is open now, so a repeated Points() appends nothing twice.
    FColumn = -1;
}

QList<QPointF> TMinMaxDecimator::Points() {
    Flush();
    return FPoints;
}

QList<QPointF> DecimateMinMax(const QList<QPointF>& points, double xFrom, double xTo, int columns) {
    TMinMaxDecimator decimator(xFrom, xTo, columns);
    for (const QPointF& point : points) decimator.Add(point);
    return decimator.Points();
}
