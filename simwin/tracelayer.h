// The running strip chart's trace lines, in an image of their own over the
// chart's still background. Time runs from right to left by whole pixel
// columns, so the image scrolls by as many pixels as now moved columns, and
// only the columns that came in are drawn, with the last one drawn before,
// which may have taken samples since: a frame costs a few columns, however
// full the span. Anything else that moves the lines (a new size, span or
// error range, the quantity's trace, columns rebuilt from the record) draws
// the whole image anew.
#pragma once

#include <QFontMetrics>
#include <QImage>
#include <QRect>
#include <cstdint>
#include <optional>

#include "chartpainter.h"
#include "chartscale.h"
#include "recordcolumns.h"

class TTraceLayer {
public:
    // Brings the image up to the columns' last column. The painter's view
    // has now at the end of that column, so that the columns lie on whole
    // pixels; `area` is the chart's, `metrics` those of the text its
    // layout is measured for.
    void Update(const TChartPainter& painter, const QFontMetrics& metrics, const QRect& area, qreal pixelRatio,
                const TRecordColumns& columns, double errorHalfRange, bool quantityShown);
    // The next update draws the whole image.
    void Invalidate() { FKey.reset(); }

    // Transparent but for the trace lines, at the device's pixel ratio.
    const QImage& Image() const { return FImage; }
    // How often the whole image was drawn, for tests.
    qint64 WholeDraws() const { return FWholeDraws; }

private:
    // What the lines' pixels depend on but now.
    struct TKey {
        QSize Size;
        qreal PixelRatio;
        QRect Main, Error, Digital;
        std::int64_t ColumnMicroseconds;
        double ErrorHalfRange;
        bool QuantityShown;
        std::uint64_t Rebuilds;
        bool operator==(const TKey&) const = default;
    };
    // Moves the strips' pixels `columns` to the left, those that come in
    // left transparent.
    void Scroll(const TChartLayout& layout, int columns);

    QImage FImage;
    std::optional<TKey> FKey;
    std::int64_t FLastColumn = 0;
    qint64 FWholeDraws = 0;
};
