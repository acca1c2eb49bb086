// Chart arithmetic kept apart from painting: a series of many points cut
// down to what the chart's pixel columns can show.
#pragma once

#include <QList>
#include <QPointF>

// The pixel column, 0..columns - 1, of an x within [xFrom, xTo]; the range's
// end belongs to the last column.
int DecimationColumn(double x, double xFrom, double xTo, int columns);

// Takes points in rising x and keeps at most two per pixel column of the
// `columns` that [xFrom, xTo] spans: the lowest and the highest point of
// each column, in their order along x. A column with one point keeps it, so
// a line through the result touches every extreme the full series reaches.
// Points outside the range are dropped; no columns: no points.
class TMinMaxDecimator {
public:
    TMinMaxDecimator(double xFrom, double xTo, int columns);

    void Add(const QPointF& point);
    // The points kept, once every point is added.
    QList<QPointF> Points();

private:
    void Flush();

    double FFrom, FTo;
    int FColumns;
    int FColumn = -1;
    QPointF FLow, FHigh;
    QList<QPointF> FPoints;
};

// All of `points` through a TMinMaxDecimator.
QList<QPointF> DecimateMinMax(const QList<QPointF>& points, double xFrom, double xTo, int columns);
