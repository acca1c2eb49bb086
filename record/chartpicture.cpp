/*
 * Draws a strip chart with an optional caption on whatever device the painter is open on, and
 * wraps that for an in-memory image and an SVG file. Both wrappers turn the size into a text
 * height and pass it to the shared drawing function, which derives the line scale from it. The
 * caption is settled first, because the chart gets only the height left over. The chart's layout
 * then fixes how many pixel columns the record is reduced to before painting.
 */
#include "chartpicture.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#ifdef PROJECT1_HAVE_SVG
#include <QSvgGenerator>
#endif
#include <algorithm>
#include <cmath>

namespace {

// The caption is made smaller to fit, down to this part of the text.
constexpr double SMALLEST_CAPTION = 2.0 / 3.0;
// Room above and below the caption, in parts of its height.
constexpr double CAPTION_MARGIN = 0.25;

// At least one pixel, since Qt does not accept a font pixel size of zero or less.
QFont PictureFont(const TChartPicture& picture, int pixels) {
    QFont font = picture.FontFamily.isEmpty() ? QGuiApplication::font() : QFont(picture.FontFamily);
    font.setPixelSize(std::max(1, pixels));
    return font;
}

}  // namespace

// The smaller ratio wins, so text fits the tighter side: 1600 by 1000 gives 28 pixels, but 1600 by
// 500 stays at 14.
int PictureTextPixels(const QSize& size) {
    const double ratio =
        std::min(double(size.width()) / PICTURE_BASE_SIZE.width(), double(size.height()) / PICTURE_BASE_SIZE.height());
    return std::max(1, static_cast<int>(std::lround(PICTURE_BASE_TEXT_PIXELS * ratio)));
}

void PaintChartPicture(QPainter& painter, const QRect& area, const TSampleRecord& record, const TChartPicture& picture,
                       int textPixels) {
    TChartStyle style = picture.Style;
    style.Scale = double(textPixels) / PICTURE_BASE_TEXT_PIXELS;
    QRect chartArea = area;
    painter.save();
    if (!picture.Caption.isEmpty()) {
        // The caption's font: as large as the chart's, smaller to fit.
        QFont captionFont = PictureFont(picture, textPixels);
        int pixels = textPixels;
        const int smallest = std::max(1, static_cast<int>(std::lround(textPixels * SMALLEST_CAPTION)));
        // Shrinks a pixel at a time and measures on the target device. With text 28 high the floor
        // is 19; a caption still too wide there is elided below.
        while (pixels > smallest && QFontMetrics(captionFont, painter.device()).horizontalAdvance(picture.Caption) >
                                        area.width() - textPixels) {
            captionFont.setPixelSize(--pixels);
        }
        const QFontMetrics metrics(captionFont, painter.device());
        const int margin = static_cast<int>(std::lround(metrics.height() * CAPTION_MARGIN));
        const int captionHeight = metrics.height() + 2 * margin;
        // QRect's bottom is inclusive, so the caption box starts one row lower and ends exactly on
        // the area's last row.
        chartArea.setBottom(area.bottom() - captionHeight);
        const QRect captionBox(area.left(), chartArea.bottom() + 1, area.width(), captionHeight);
        painter.fillRect(captionBox, style.Background);
        painter.setFont(captionFont);
        painter.setPen(style.Text);
        painter.drawText(captionBox.adjusted(textPixels / 2, 0, -textPixels / 2, 0), Qt::AlignCenter,
                         metrics.elidedText(picture.Caption, Qt::ElideRight, area.width() - textPixels));
    }
    // Must precede the layout, which is measured with the painter's current font.
    painter.setFont(PictureFont(picture, textPixels));
    const TChartPainter chart(picture.View, style);
    const TChartLayout layout = chart.Layout(chartArea, painter.fontMetrics());
    TRecordColumns columns;
    // One column per pixel of the main strip; the error range below is taken from these columns,
    // so they are filled first.
    columns.Update(record, picture.View.Now, layout.Main.width(), chart.ColumnMicroseconds(layout.Main.width()));
    chart.Paint(painter, chartArea, columns,
                picture.FixedErrorHalfRange ? *picture.FixedErrorHalfRange : chart.WantedErrorHalfRange(columns));
    painter.restore();
}

QImage ChartPictureImage(const TSampleRecord& record, const TChartPicture& picture, const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    PaintChartPicture(painter, image.rect(), record, picture, PictureTextPixels(size));
    return image;
}

bool SaveChartPictureSvg(const QString& path, const TSampleRecord& record, const TChartPicture& picture,
                         const QSize& size) {
#ifndef PROJECT1_HAVE_SVG
    // Built without Qt's SVG module (the Windows build): PNG only.
    Q_UNUSED(path);
    Q_UNUSED(record);
    Q_UNUSED(picture);
    Q_UNUSED(size);
    return false;
#else
    QSvgGenerator generator;
    generator.setFileName(path);
    generator.setSize(size);
    // Same extent as the size, so one drawing unit is one pixel of the layout.
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(QCoreApplication::translate("TStripChart", "График имитатора"));
    generator.setDescription(picture.Caption);
    QPainter painter;
    if (!painter.begin(&generator)) return false;
    PaintChartPicture(painter, QRect(QPoint(0, 0), size), record, picture, PictureTextPixels(size));
    return painter.end();
#endif
}
