// The simulator's strip chart, drawn with QPainter as a scope draws its
// traces: three strips on one time axis, now at the right edge. The
// painting itself is TChartPainter's, shared with the pictures and the
// report; this widget keeps the view, the cached background and the mouse.
//   - target, output code and the main window's reference, in codes on the
//     left and volts on the right;
//   - the tracking error (code - target code) in codes, mV beside it, with
//     the dead band's edges;
//   - the two sensor lines as the port read them.
// It reads the sample record it is given and keeps each trace as the lowest
// and highest point of each pixel column, taking only the samples recorded
// since the last frame. The window calls Advance at every frame; the chart
// repaints its strips only when now has moved by a pixel column, and then
// draws only the columns that came in (TTraceLayer), or all of it when its
// view changed.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "chartpainter.h"
#include "chartscale.h"
#include "recordcolumns.h"
#include "samplerecord.h"
#include "tracelayer.h"

class QAction;

class TStripChart : public QWidget {
    Q_OBJECT

public:
    static constexpr int DEFAULT_SPAN_SECONDS = 60;

    // The record must outlive the chart.
    explicit TStripChart(const TSampleRecord& record, QWidget* parent = nullptr);

    // The plant's present: the chart takes the samples recorded since the
    // last call and repaints if now moved by a pixel column. While paused it
    // only notes the present, to return to it.
    void Advance(std::chrono::microseconds now);
    // The now at the chart's right edge.
    std::chrono::microseconds ShownNow() const { return FNow; }
    // The moment the chart was paused at; the time axis counts from it.
    std::chrono::microseconds PausedAt() const { return FPausedAt; }
    // Moves a paused chart's window by `by` (later for a positive one),
    // within the record and up to the pause moment.
    void Pan(std::chrono::microseconds by);

    // The time shown, brought into 1..600 s.
    void SetSpanSeconds(int seconds);
    int SpanSeconds() const { return FSpanSeconds; }

    // While paused, now stays where it was and a click reads the loop out at
    // the clicked time. The action is a checkable "Пауза" for a button.
    // A paused chart pans: a drag, or Left and Right a tenth of the span at
    // a time, move its window over the record, back to its start and forward
    // to the pause moment; Home returns to the pause moment.
    void SetPaused(bool paused);
    bool IsPaused() const { return FPaused; }
    QAction* PauseAction() const { return FPauseAction; }

    // The band's full width: its edges are drawn at ± half of it.
    void SetDeadBandVolts(double volts);
    // Whether the plant's measured quantity is drawn beside the code, with
    // its legend entry: worth a trace only where the plant's lag or delay
    // sets it apart from the DAC's voltage.
    void SetQuantityShown(bool shown);
    bool QuantityShown() const { return FQuantityShown; }
    // The error strip's half range in codes; none: it follows the error in
    // view.
    void SetErrorRange(std::optional<double> halfRangeCodes);
    // The half range shown now.
    double ErrorHalfRange() const;

    // The record was started afresh: the traces are taken again from it.
    void RecordRestarted();

    // The point read out on the paused chart, if any.
    const std::optional<TChartReadout>& Readout() const { return FReadout; }

    // The chart as it stands, drawn at the given size as the widget draws
    // itself (the widget's font and one-pixel lines).
    QImage Image(const QSize& size) const;
    // What the chart shows now, for a picture or a report drawn apart from
    // the widget (TChartPicture), with the error strip's fixed half range
    // if one is set.
    TChartView View() const;
    std::optional<double> FixedErrorRange() const { return FFixedErrorHalfRange; }

    // Where the strips lie in the widget: measured once for its size, font
    // and legend.
    TChartLayout Layout() const;
    // The traces as of the last frame.
    const TRecordColumns& Columns() const { return FColumns; }
    // How often the picture moved (by a pixel column, or a new view) and a
    // repaint was asked for: for tests and benchmarks, as the window's
    // repaints are held to its frames.
    qint64 Moves() const { return FMoves; }
    // How often the part that stands still (grid, labels, legend, band) was
    // drawn anew, for tests: once, and again when the view changes.
    qint64 BackgroundsDrawn() const { return FBackgroundsDrawn; }
    // How often the running chart's trace lines were drawn whole, for tests:
    // as now moves, only the columns that came in are.
    qint64 TraceLayersDrawn() const { return FTraces.WholeDraws(); }

    // Wide enough for the legend and the titles side by side, high enough
    // for the main strip's volt labels to stand apart and the error strip
    // to hold two ticks, at the present font.
    QSize minimumSizeHint() const override;

signals:
    void SpanChanged(int seconds);
    void PausedChanged(bool paused);
    // A click on the paused chart read the loop out.
    void PointPicked(const TChartReadout& readout);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The view as the widget draws it: while running, now at the end of
    // its pixel column, so that the traces lie on whole pixels and scroll
    // by whole columns.
    TChartView ShownView() const;
    // A painter of the view, with the widget's colours; of the view as
    // shown unless one is given.
    TChartPainter Painter() const { return PainterOf(ShownView()); }
    TChartPainter PainterOf(const TChartView& view) const;
    // Draws the cached background anew if what it shows changed; whether it
    // did.
    bool UpdateBackground(const TChartPainter& painter, double errorHalfRange);
    // Where the traces move: the three strips.
    QRect StripsRect() const;
    TChartStyle Style() const;
    // The traces brought up to now for the layout, and a repaint asked for
    // if the picture moved.
    void Refresh();
    TChartLayout LayoutFor(const QRect& area, const QFontMetrics& metrics) const;
    // Shows `now` at the right edge of the paused chart, brought within the
    // record and the pause moment.
    void ShowPausedAt(std::chrono::microseconds now);
    // How far the right edge lies before the pause moment; 0 while running.
    std::chrono::microseconds PanShift() const { return FPaused ? FPausedAt - FNow : std::chrono::microseconds{0}; }

    const TSampleRecord& FRecord;
    TRecordColumns FColumns;
    int FSpanSeconds = DEFAULT_SPAN_SECONDS;
    bool FPaused = false;
    std::chrono::microseconds FNow{0};
    std::chrono::microseconds FLatestNow{0};
    std::chrono::microseconds FPausedAt{0};
    // A drag on the paused chart: where it started, and the now shown then.
    std::optional<double> FDragFromX;
    std::chrono::microseconds FDragFromNow{0};
    bool FDragging = false;
    // The column of now and the column duration of the last repaint asked.
    std::int64_t FDrawnColumn = -1;
    std::int64_t FDrawnColumnMicroseconds = 0;
    double FDeadBandVolts = 0;
    bool FQuantityShown = false;
    std::optional<double> FFixedErrorHalfRange;
    double FShownErrorHalfRange = 0;
    std::optional<TChartReadout> FReadout;
    // Wheel turns below a whole notch, kept for the next.
    int FWheelRemainder = 0;
    QAction* FPauseAction = nullptr;
    qint64 FMoves = 0;
    // What the cached background was drawn for.
    struct TBackgroundKey {
        QSize Size;
        qreal PixelRatio;
        int SpanSeconds;
        double ErrorHalfRange;
        double DeadBandVolts;
        bool QuantityShown;
        bool Paused;
        std::int64_t PanShiftUs;
        bool operator==(const TBackgroundKey&) const = default;
    };
    QPixmap FBackground;
    std::optional<TBackgroundKey> FBackgroundKey;
    qint64 FBackgroundsDrawn = 0;
    // The running chart's trace lines, scrolled along with now.
    TTraceLayer FTraces;
    // The layout as last measured, and what for.
    struct TMeasuredLayout {
        QSize Size;
        QFont Font;
        bool QuantityShown;
        TChartLayout Layout;
    };
    mutable std::optional<TMeasuredLayout> FLayout;
};
