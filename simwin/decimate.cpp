/*
 * Reduces a series in rising x to what a chart's columns can show, in one pass: neighbouring
 * points of the same column are merged into a running lowest and highest, written out when the
 * column changes and once more after the loop.
 */
#include "decimate.h"

#include <algorithm>
#include <cmath>

int DecimationColumn(double x, double xFrom, double xTo, int columns) {
    const int column = static_cast<int>(std::floor((x - xFrom) / (xTo - xFrom) * columns));
    // An x at the range's end needs the clamp: over 0 to 10 with 5 columns, x = 10 gives 5 and is
    // brought back to 4.
    return std::clamp(column, 0, columns - 1);
}

QList<QPointF> DecimateMinMax(const QList<QPointF>& points, double xFrom, double xTo, int columns) {
    QList<QPointF> result;
    // Written as a negation so that NaN limits are refused along with an empty range, which would
    // divide by zero.
    if (columns <= 0 || !(xTo > xFrom)) return result;
    int column = -1;
    QPointF low, high;
    const auto flush = [&] {
        if (column < 0) return;
        // A column with one point, or a flat one, gives that point once and not twice.
        if (low == high) {
            result.append(low);
        } else if (low.x() <= high.x()) {
            result.append(low);
            result.append(high);
        } else {
            result.append(high);
            result.append(low);
        }
    };
    for (const QPointF& point : points) {
        if (point.x() < xFrom || point.x() > xTo) continue;
        const int at = DecimationColumn(point.x(), xFrom, xTo, columns);
        if (at != column) {
            flush();
            column = at;
            low = high = point;
        } else if (point.y() < low.y()) {
            low = point;
        } else if (point.y() > high.y()) {
            high = point;
        }
    }
    flush();
    return result;
}
