// A picture of the strip chart apart from the widget, for a file or a
// printed page: its text, lines, ticks and gaps grow with its size, so that
// a large picture printed at a page's width reads as a small one does, and
// a caption line under the strips names the settings and the date. It needs
// Qt GUI only (and Qt SVG for an SVG file), so that it may be drawn on the
// saving thread and by a run without a window.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

#include "chartpainter.h"
#include "samplerecord.h"

class QPainter;

struct TChartPicture {
    TChartView View;
    // The error strip's half range in codes; none: it follows the error in
    // view.
    std::optional<double> FixedErrorHalfRange;
    // One line under the strips; none when empty.
    QString Caption;
    // The font's family; empty: the application's.
    QString FontFamily;
    // The colours; the scale follows the text's height.
    TChartStyle Style;
};

// The text's height (the font's pixel size) at which the screen's chart is
// drawn and a picture's text grows from: a picture of PICTURE_BASE_SIZE
// has text this high, a larger one in proportion to the smaller of its two
// sides' ratios.
inline constexpr int PICTURE_BASE_TEXT_PIXELS = 14;
inline constexpr QSize PICTURE_BASE_SIZE{800, 500};
int PictureTextPixels(const QSize& size);

// Draws the picture into `area`: the chart over the record with text
// `textPixels` high and lines in proportion, the caption under it (made
// smaller, down to two thirds, to fit the width, and cut short beyond).
void PaintChartPicture(QPainter& painter, const QRect& area, const TSampleRecord& record, const TChartPicture& picture,
                       int textPixels);

// The picture at `size` (PictureTextPixels), on an image.
QImage ChartPictureImage(const TSampleRecord& record, const TChartPicture& picture, const QSize& size);
// The same as an SVG file. False where the program is built without SVG
// support or the file cannot be written.
bool SaveChartPictureSvg(const QString& path, const TSampleRecord& record, const TChartPicture& picture,
                         const QSize& size);
