/*
 * Update first decides whether the pixels of the previous call can be reused, then either clears a
 * new image or shifts the old one, and lets the painter add the lines from the first column that
 * needs them. The stored key and last column describe what the image holds, so they change only
 * after the drawing. Scroll works on raw bytes and relies on the 32-bit format and the whole pixel
 * ratio that Update ensures.
 */
#include "tracelayer.h"

#include <QPainter>
#include <QtMath>
#include <cmath>
#include <cstring>

void TTraceLayer::Update(const TChartPainter& painter, const QFontMetrics& metrics, const QRect& area, qreal pixelRatio,
                         const TRecordColumns& columns, double errorHalfRange, bool quantityShown) {
    const TChartLayout layout = painter.Layout(area, metrics);
    const TKey key{area.size(),    pixelRatio,     layout.Main,
                   layout.Error,   layout.Digital, columns.ColumnMicroseconds(),
                   errorHalfRange, quantityShown,  columns.Rebuilds()};
    // Before the first draw FLastColumn means nothing, but the empty FKey differs from any key and
    // forces a whole draw.
    const std::int64_t moved = columns.LastColumn() - FLastColumn;
    // Whole device pixels per column, or the columns cannot be scrolled.
    const bool wholePixels = pixelRatio == std::round(pixelRatio);
    // With a main strip 600 columns wide, a move of 599 still keeps one column, while 600 leaves
    // nothing to reuse. The bound also keeps the cast to int below from losing anything.
    const bool whole = FKey != key || !wholePixels || moved < 0 || moved >= layout.Main.width();
    if (whole) {
        // Rounded up so that a fractional size keeps its edge: 101 at a ratio of 1.5 gives 152
        // pixels.
        FImage = QImage(QSize(qCeil(area.width() * pixelRatio), qCeil(area.height() * pixelRatio)),
                        QImage::Format_ARGB32_Premultiplied);
        FImage.setDevicePixelRatio(pixelRatio);
        FImage.fill(Qt::transparent);
        ++FWholeDraws;
    } else {
        Scroll(layout, static_cast<int>(moved));
    }
    QPainter lines(&FImage);
    // The last column drawn may have taken samples since, and the line into
    // it starts in the one before.
    painter.PaintTraceLines(lines, metrics, area, columns, errorHalfRange,
                            whole ? columns.FirstColumn() : FLastColumn - 1);
    FKey = key;
    FLastColumn = columns.LastColumn();
}

void TTraceLayer::Scroll(const TChartLayout& layout, int columns) {
    if (columns == 0) return;
    const int ratio = static_cast<int>(std::round(FImage.devicePixelRatio()));
    // The union also takes in any gaps between the strips, so everything inside it moves together.
    const QRect strips = layout.Main.united(layout.Error).united(layout.Digital);
    const QRect pixels(strips.left() * ratio, strips.top() * ratio, strips.width() * ratio, strips.height() * ratio);
    // Clipped because the loop below writes to the rows directly, without bounds checks.
    const QRect inImage = pixels.intersected(FImage.rect());
    const int shift = columns * ratio;
    // For 300 pixels and a shift of 20, 280 are moved and the last 20 cleared. It may fall to zero
    // or below when clipping narrowed the strips; then the whole row is cleared.
    const int kept = inImage.width() - shift;
    constexpr int BYTES_PER_PIXEL = 4;
    for (int y = inImage.top(); y <= inImage.bottom(); ++y) {
        uchar* row = FImage.scanLine(y) + static_cast<std::ptrdiff_t>(inImage.left()) * BYTES_PER_PIXEL;
        if (kept > 0)
            std::memmove(row, row + static_cast<std::ptrdiff_t>(shift) * BYTES_PER_PIXEL,
                         static_cast<std::size_t>(kept) * BYTES_PER_PIXEL);
        // Four zero bytes are a fully transparent pixel in this format.
        std::memset(row + static_cast<std::ptrdiff_t>(std::max(kept, 0)) * BYTES_PER_PIXEL, 0,
                    static_cast<std::size_t>(std::min(shift, inImage.width())) * BYTES_PER_PIXEL);
    }
}
