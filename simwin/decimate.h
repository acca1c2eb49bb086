// Chart arithmetic kept apart from painting: a series of many points cut
// down to what the chart's pixel columns can show.
#pragma once

#include <QList>
#include <QPointF>

// The pixel column, 0..columns - 1, of an x within [xFrom, xTo]; the range's
// end belongs to the last column.
int DecimationColumn(double x, double xFrom, double xTo, int columns);

// The points of `points` (in rising x) with xFrom <= x <= xTo, reduced to
// at most two per pixel column of the `columns` that the range spans: the
// lowest and the highest point of each column, in their order along x. A
// column with one point keeps it; so a line through the result touches
// every extreme the full series reaches. No columns: no points.
QList<QPointF> DecimateMinMax(const QList<QPointF>& points, double xFrom, double xTo, int columns);
