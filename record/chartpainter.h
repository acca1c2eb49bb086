// The strip chart's painting, apart from any widget: what the simulator
// window shows, what its pictures hold and what a report prints are drawn
// by this one painter, on any QPaintDevice (a widget's pixmap, an image, an
// SVG or PDF page). It needs Qt GUI only.
//   - target, output code and the main window's reference, in codes on the
//     left and volts on the right;
//   - the tracking error (code - target code) in codes, mV beside it, with
//     the dead band's edges;
//   - the two sensor lines as the port read them.
#pragma once

#include <QColor>
#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <chrono>
#include <optional>
#include <vector>

#include "chartscale.h"
#include "recordcolumns.h"

class QPainter;

// The loop at a moment picked on the paused chart.
struct TChartReadout {
    std::chrono::microseconds Time;  // plant time of the picked point
    double SecondsBeforeNow;         // as the time axis reads it
    double TargetVolts;
    double TargetCode;
    int Code;
    double ErrorCodes;
    double ErrorMillivolts;
};

// What the time axis counts: seconds before now (a running chart), before
// the pause moment (a paused one), or since a run's start (a report of a
// run without a window).
enum class TTimeAxis { BeforeNow, BeforePause, SinceStart };

// What the chart shows, apart from the traces themselves.
struct TChartView {
    int SpanSeconds = 60;
    // The plant time at the right edge, and the one the time axis counts
    // from: the grid lies at whole seconds from it.
    std::chrono::microseconds Now{0};
    std::chrono::microseconds Origin{0};
    TTimeAxis Axis = TTimeAxis::BeforeNow;
    // The band's full width: its edges are drawn at ± half of it.
    double DeadBandVolts = 0;
    bool QuantityShown = false;
    // The badge "Пауза" over the main strip.
    bool PauseBadge = false;
    std::optional<TChartReadout> Readout;
};

// How it is drawn: the colours around the strips and of the texts, and a
// scale for lines, ticks and gaps (1 on the screen; a picture or a page
// drawn with a larger font gives a larger one).
struct TChartStyle {
    QColor Background{0xf0, 0xf0, 0xf0};
    QColor Text{0, 0, 0};
    double Scale = 1;
};

class TChartPainter {
public:
    TChartPainter(const TChartView& view, const TChartStyle& style) : FView(view), FStyle(style) {}

    // Where the strips lie in `area` for text of these metrics.
    TChartLayout Layout(const QRect& area, const QFontMetrics& metrics) const;
    // The layout in `area`, measured already for the text painted with:
    // painting in that area takes it rather than measuring the texts again,
    // as a frame of the screen's chart need not.
    void SetLayout(const QRect& area, const TChartLayout& layout) { FKnownLayout = {area, layout}; }
    // The traces of the view's span over `columns` pixel columns: the
    // columns' duration in whole microseconds.
    std::int64_t ColumnMicroseconds(int columns) const;

    // Everything, with the painter's font.
    void Paint(QPainter& painter, const QRect& area, const TRecordColumns& columns, double errorHalfRange) const;
    // What stands still while now moves: backgrounds, grid, labels, titles,
    // legend and the band's edges.
    void PaintBackground(QPainter& painter, const QRect& area, double errorHalfRange) const;
    // What moves, over the background: the traces, the strips' frames, the
    // pause badge and the readout.
    void PaintTraces(QPainter& painter, const QRect& area, const TRecordColumns& columns, double errorHalfRange) const;
    // The trace lines alone, on a layer of their own with alpha (an image
    // kept apart from the background): the pixel columns from the left edge
    // of column `fromColumn` on are cleared and drawn anew, with the lines
    // that come into them from earlier columns; those before it are left as
    // they are. The strips lie where text of these metrics puts them.
    void PaintTraceLines(QPainter& painter, const QFontMetrics& metrics, const QRect& area,
                         const TRecordColumns& columns, double errorHalfRange, std::int64_t fromColumn) const;
    // What goes over the trace lines: the strips' frames, the pause badge
    // and the readout.
    void PaintOverlay(QPainter& painter, const QRect& area, const TRecordColumns& columns, double errorHalfRange) const;

    // The error strip's half range that the error in the columns and the
    // band want.
    double WantedErrorHalfRange(const TRecordColumns& columns) const;
    double HalfBandCodes() const;

    // The least size at which every text keeps clear of the others, for
    // text of these metrics.
    QSize MinimumSize(const QFontMetrics& metrics) const;

private:
    struct TLegendItem {
        QColor Colour;
        QString Text;
        Qt::PenStyle Style;
    };
    static std::vector<TLegendItem> Legend(bool quantityShown);
    int LegendWidth(const std::vector<TLegendItem>& legend, const QFontMetrics& metrics) const;
    int LegendTitlesWidth(const QFontMetrics& metrics, int leftWidth) const;
    // A length of the screen's chart at the style's scale, at least a pixel.
    int Px(int length) const;
    void DrawLeftLabel(QPainter& painter, const QRect& strip, double y, const QString& text) const;
    void DrawRightLabel(QPainter& painter, const QRect& strip, double y, const QString& text) const;
    QString TimeTitle() const;

    // The painting's parts, each over the strips as `Frame` measures them;
    // the background's along `Ticks`.
    struct TFrame;
    struct TTicks;
    // `now` at the main strip's right edge; `columnMicroseconds` each pixel
    // column's time, none: the view's span over the main strip's width.
    TFrame Frame(const QFontMetrics& metrics, const QRect& area, double errorHalfRange, std::chrono::microseconds now,
                 std::optional<std::int64_t> columnMicroseconds) const;
    TTicks Ticks(const TFrame& frame, double errorHalfRange) const;
    void PaintGrid(QPainter& painter, const TFrame& frame, const TTicks& ticks) const;
    void PaintValueLabels(QPainter& painter, const TFrame& frame, const TTicks& ticks) const;
    void PaintTimeAxis(QPainter& painter, const TFrame& frame, const TTicks& ticks) const;
    void PaintTitles(QPainter& painter, const TFrame& frame) const;
    void PaintLegend(QPainter& painter, const TFrame& frame) const;
    void PaintBandEdges(QPainter& painter, const TFrame& frame) const;
    // The trace lines; from a column on, with what they cover there
    // cleared first, or all of them over what is there.
    void PaintTraceLines(QPainter& painter, const TFrame& frame, const TRecordColumns& columns,
                         std::optional<std::int64_t> fromColumn) const;
    void PaintOverlay(QPainter& painter, const TFrame& frame) const;
    void PaintPauseBadge(QPainter& painter, const TFrame& frame) const;
    void PaintReadout(QPainter& painter, const TFrame& frame) const;

    TChartView FView;
    TChartStyle FStyle;
    struct TKnownLayout {
        QRect Area;
        TChartLayout Layout;
    };
    std::optional<TKnownLayout> FKnownLayout;
};
