#include "stripchart.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QWheelEvent>
#include <QtMath>
#include <algorithm>
#include <vector>
#include <cmath>

namespace {

constexpr int WHEEL_NOTCH = 120;
// Left and Right move a paused chart by this part of its span.
constexpr int PAN_STEPS_PER_SPAN = 10;

// Where a plant time lies on the widget's strips: now at the right-most
// pixel column.
struct TTimeScale {
    double Right;
    std::int64_t NowUs;
    double ColumnUs;
    double Time(double x) const { return static_cast<double>(NowUs) - (Right - x) * ColumnUs; }
};

}  // namespace

QSize TStripChart::minimumSizeHint() const { return Painter().MinimumSize(fontMetrics()); }

TStripChart::TStripChart(const TSampleRecord& record, QWidget* parent) : QWidget(parent), FRecord(record) {
    setObjectName(QStringLiteral("StripChart"));
    // Every pixel is painted: no background fill before each frame.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A click or Tab gives it the keys that pan it when paused.
    setFocusPolicy(Qt::StrongFocus);
    FPauseAction = new QAction(tr("Пауза"), this);
    FPauseAction->setObjectName(QStringLiteral("ChartPause"));
    FPauseAction->setCheckable(true);
    connect(FPauseAction, &QAction::toggled, this, &TStripChart::SetPaused);
}

void TStripChart::Advance(std::chrono::microseconds now) {
    FLatestNow = now;
    if (FPaused) return;
    FNow = now;
    Refresh();
}

void TStripChart::SetSpanSeconds(int seconds) {
    seconds = std::clamp(seconds, SHORTEST_SPAN_SECONDS, LONGEST_SPAN_SECONDS);
    if (seconds == FSpanSeconds) return;
    FSpanSeconds = seconds;
    FReadout.reset();
    Refresh();
    emit SpanChanged(seconds);
}

void TStripChart::SetPaused(bool paused) {
    if (paused == FPaused) return;
    FPaused = paused;
    FPauseAction->setChecked(paused);
    FDragFromX.reset();
    FDragging = false;
    if (paused) {
        FPausedAt = FNow;
        setCursor(Qt::OpenHandCursor);
    } else {
        unsetCursor();
        FReadout.reset();
        FNow = FLatestNow;
        Refresh();
    }
    update();
    emit PausedChanged(paused);
}

void TStripChart::Pan(std::chrono::microseconds by) { ShowPausedAt(FNow + by); }

void TStripChart::ShowPausedAt(std::chrono::microseconds now) {
    if (!FPaused) return;
    // The window goes back no further than to show the record's first
    // sample at its left edge, and forward no further than the pause.
    const std::chrono::microseconds span = std::chrono::seconds(FSpanSeconds);
    const std::chrono::microseconds earliest =
        FRecord.Size() > 0 ? std::min(FPausedAt, FRecord.At(0).Time + span) : FPausedAt;
    now = std::clamp(now, earliest, FPausedAt);
    if (now == FNow) return;
    FNow = now;
    Refresh();
    update();
}

void TStripChart::SetDeadBandVolts(double volts) {
    if (volts == FDeadBandVolts) return;
    FDeadBandVolts = volts;
    update();
}

void TStripChart::SetQuantityShown(bool shown) {
    if (shown == FQuantityShown) return;
    FQuantityShown = shown;
    update();
}

void TStripChart::SetErrorRange(std::optional<double> halfRangeCodes) {
    FFixedErrorHalfRange = halfRangeCodes;
    update();
}

double TStripChart::ErrorHalfRange() const {
    return FFixedErrorHalfRange ? *FFixedErrorHalfRange : FShownErrorHalfRange;
}

void TStripChart::RecordRestarted() {
    FColumns.Invalidate();
    FReadout.reset();
    FShownErrorHalfRange = 0;
    Refresh();
    update();
}

TChartLayout TStripChart::Layout() const {
    if (!FLayout || FLayout->Size != size() || FLayout->Font != font() || FLayout->QuantityShown != FQuantityShown) {
        FLayout = TMeasuredLayout{size(), font(), FQuantityShown, LayoutFor(rect(), fontMetrics())};
    }
    return FLayout->Layout;
}

TChartLayout TStripChart::LayoutFor(const QRect& area, const QFontMetrics& metrics) const {
    return TChartPainter(View(), Style()).Layout(area, metrics);
}

TChartView TStripChart::View() const {
    TChartView view;
    view.SpanSeconds = FSpanSeconds;
    view.Now = FNow;
    // The grid lies at whole seconds before now, wherever now is; on a
    // panned chart, before the pause moment.
    view.Origin = FPaused ? FPausedAt : FNow;
    view.Axis = FPaused ? TTimeAxis::BeforePause : TTimeAxis::BeforeNow;
    view.DeadBandVolts = FDeadBandVolts;
    view.QuantityShown = FQuantityShown;
    view.PauseBadge = FPaused;
    view.Readout = FReadout;
    return view;
}

TChartView TStripChart::ShownView() const {
    TChartView view = View();
    if (!FPaused) {
        const std::int64_t columnUs = ColumnMicroseconds(FSpanSeconds, Layout().Main.width());
        view.Now = view.Origin = std::chrono::microseconds((FloorDiv(FNow.count(), columnUs) + 1) * columnUs);
    }
    return view;
}

TChartStyle TStripChart::Style() const {
    return {palette().color(QPalette::Window), palette().color(QPalette::WindowText), 1};
}

TChartPainter TStripChart::PainterOf(const TChartView& view) const {
    TChartPainter painter(view, Style());
    painter.SetLayout(rect(), Layout());
    return painter;
}

QRect TStripChart::StripsRect() const {
    // One rectangle, the gaps between the strips with it: a region of several
    // would clip every pixel of the frame by its spans.
    const TChartLayout layout = Layout();
    return layout.Main.united(layout.Error).united(layout.Digital);
}

void TStripChart::Refresh() {
    const TChartLayout layout = Layout();
    const int columns = layout.Main.width();
    const std::int64_t columnUs = ColumnMicroseconds(FSpanSeconds, columns);
    FColumns.Update(FRecord, FNow, columns, columnUs);
    // A picture that has not moved by a pixel column is the same picture.
    if (FColumns.LastColumn() == FDrawnColumn && columnUs == FDrawnColumnMicroseconds && !FColumns.LastRebuilt()) {
        return;
    }
    FDrawnColumn = FColumns.LastColumn();
    FDrawnColumnMicroseconds = columnUs;
    ++FMoves;
    // Only the strips move with now, unless the error strip's range follows
    // the error to a new one: then its labels too.
    const double followed =
        FollowedErrorHalfRange(FShownErrorHalfRange, PainterOf(View()).WantedErrorHalfRange(FColumns));
    if (FFixedErrorHalfRange || followed == FShownErrorHalfRange) {
        update(StripsRect());
    } else {
        update();
    }
}

void TStripChart::resizeEvent(QResizeEvent*) { Refresh(); }

bool TStripChart::UpdateBackground(const TChartPainter& painter, double errorHalfRange) {
    const qreal pixelRatio = devicePixelRatioF();
    const TBackgroundKey key{size(),         pixelRatio,     FSpanSeconds, errorHalfRange,
                             FDeadBandVolts, FQuantityShown, FPaused,      PanShift().count()};
    if (FBackgroundKey == key) return false;
    FBackground = QPixmap(QSize(qCeil(width() * pixelRatio), qCeil(height() * pixelRatio)));
    FBackground.setDevicePixelRatio(pixelRatio);
    QPainter background(&FBackground);
    background.setFont(font());
    painter.PaintBackground(background, rect(), errorHalfRange);
    FBackgroundKey = key;
    ++FBackgroundsDrawn;
    return true;
}

void TStripChart::paintEvent(QPaintEvent* event) {
    const TChartLayout layout = Layout();
    FColumns.Update(FRecord, FNow, layout.Main.width(), ColumnMicroseconds(FSpanSeconds, layout.Main.width()));
    const TChartPainter painter = Painter();
    FShownErrorHalfRange = FollowedErrorHalfRange(FShownErrorHalfRange, painter.WantedErrorHalfRange(FColumns));
    const double errorHalfRange = ErrorHalfRange();
    // Everything but the traces stands still while now moves: the grid and
    // its labels lie at fixed times before now. It is drawn once, and again
    // only when what it shows changes; then all of it is shown.
    if (UpdateBackground(painter, errorHalfRange) && !(QRegion(rect()) - event->region()).isEmpty()) update();
    QPainter widget(this);
    widget.drawPixmap(0, 0, FBackground);
    if (FPaused) {
        painter.PaintTraces(widget, rect(), FColumns, errorHalfRange);
        return;
    }
    const qreal pixelRatio = devicePixelRatioF();
    FTraces.Update(painter, fontMetrics(), rect(), pixelRatio, FColumns, errorHalfRange, FQuantityShown);
    const QRect strips = StripsRect();
    widget.drawImage(QRectF(strips), FTraces.Image(),
                     QRectF(strips.x() * pixelRatio, strips.y() * pixelRatio, strips.width() * pixelRatio,
                            strips.height() * pixelRatio));
    painter.PaintOverlay(widget, rect(), FColumns, errorHalfRange);
}

void TStripChart::changeEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
        case QEvent::LanguageChange:
            FBackgroundKey.reset();
            FTraces.Invalidate();
            FLayout.reset();
            update();
            break;
        default:
            break;
    }
    QWidget::changeEvent(event);
}

QImage TStripChart::Image(const QSize& size) const {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setFont(font());
    // The picture's own traces at its own width, taken from the record once.
    const TChartPainter chart = Painter();
    const TChartLayout layout = chart.Layout(image.rect(), painter.fontMetrics());
    TRecordColumns columns;
    columns.Update(FRecord, FNow, layout.Main.width(), chart.ColumnMicroseconds(layout.Main.width()));
    chart.Paint(painter, image.rect(), columns,
                FFixedErrorHalfRange ? *FFixedErrorHalfRange : chart.WantedErrorHalfRange(columns));
    return image;
}

void TStripChart::wheelEvent(QWheelEvent* event) {
    const TChartLayout layout = Layout();
    const QRect timeAxis(0, layout.TimeAxis.top(), width(), layout.TimeAxis.height());
    if (!timeAxis.contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    FWheelRemainder += event->angleDelta().y();
    const int notches = FWheelRemainder / WHEEL_NOTCH;
    FWheelRemainder -= notches * WHEEL_NOTCH;
    event->accept();
    if (notches == 0) return;
    const int span = ZoomedSpan(FSpanSeconds, notches);
    if (FPaused && span != FSpanSeconds) {
        // The moment under the pointer stays under it, as far as the record
        // and the pause moment allow. While running, now stays at the right
        // edge, where it is read.
        const double x = std::clamp(event->position().x(), double(layout.Main.left()), double(layout.Main.right()));
        const double columnsBefore = layout.Main.right() - x;
        const double pointed =
            static_cast<double>(FNow.count()) -
            columnsBefore * static_cast<double>(ColumnMicroseconds(FSpanSeconds, layout.Main.width()));
        const double now = pointed + columnsBefore * static_cast<double>(ColumnMicroseconds(span, layout.Main.width()));
        SetSpanSeconds(span);
        ShowPausedAt(std::chrono::microseconds(std::llround(now)));
        return;
    }
    SetSpanSeconds(span);
}

void TStripChart::mousePressEvent(QMouseEvent* event) {
    const TChartLayout layout = Layout();
    const QRect strips = layout.Main.united(layout.Error).united(layout.Digital);
    if (!FPaused || event->button() != Qt::LeftButton || !strips.contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The press may start a drag as well as pick a point.
    FDragFromX = event->position().x();
    FDragFromNow = FNow;
    FDragging = false;
    const std::int64_t columnUs = ColumnMicroseconds(FSpanSeconds, layout.Main.width());
    const TTimeScale time{double(layout.Main.right()), FNow.count(), double(columnUs)};
    const auto picked = std::chrono::microseconds(std::llround(time.Time(event->position().x())));
    const std::optional<TChartSample> sample = SampleAt(FRecord, picked);
    if (!sample) return;
    const double targetCode = TargetCode(sample->TargetVolts);
    const double error = sample->Code - targetCode;
    FReadout = TChartReadout{picked,
                             std::chrono::duration<double>(FPausedAt - picked).count(),
                             sample->TargetVolts,
                             targetCode,
                             sample->Code,
                             error,
                             error * MILLIVOLTS_PER_CODE};
    update();
    emit PointPicked(*FReadout);
}

void TStripChart::mouseMoveEvent(QMouseEvent* event) {
    if (!FPaused || !FDragFromX || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const double moved = event->position().x() - *FDragFromX;
    if (!FDragging && std::abs(moved) < QApplication::startDragDistance()) return;
    if (!FDragging) setCursor(Qt::ClosedHandCursor);
    FDragging = true;
    // The record follows the pointer: a drag to the right shows earlier
    // times.
    const double columnUs = static_cast<double>(ColumnMicroseconds(FSpanSeconds, Layout().Main.width()));
    ShowPausedAt(FDragFromNow - std::chrono::microseconds(std::llround(moved * columnUs)));
}

void TStripChart::mouseReleaseEvent(QMouseEvent* event) {
    if (FDragFromX && event->button() == Qt::LeftButton) {
        FDragFromX.reset();
        if (FDragging) setCursor(Qt::OpenHandCursor);
        FDragging = false;
    }
    QWidget::mouseReleaseEvent(event);
}

void TStripChart::keyPressEvent(QKeyEvent* event) {
    const std::chrono::microseconds step = std::chrono::seconds(FSpanSeconds) / PAN_STEPS_PER_SPAN;
    if (FPaused && event->key() == Qt::Key_Left) {
        Pan(-step);
    } else if (FPaused && event->key() == Qt::Key_Right) {
        Pan(step);
    } else if (FPaused && event->key() == Qt::Key_Home) {
        ShowPausedAt(FPausedAt);
    } else {
        QWidget::keyPressEvent(event);
    }
}
