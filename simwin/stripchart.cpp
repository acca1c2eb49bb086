#include "stripchart.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#ifdef PROJECT1_HAVE_SVG
#include <QSvgGenerator>
#endif
#include <QWheelEvent>
#include <QtMath>
#include <algorithm>
#include <vector>
#include <cmath>

namespace {

constexpr double MICROSECONDS_PER_SECOND = 1e6;
constexpr double MILLIVOLTS_PER_VOLT = 1000;

const QColor TARGET_COLOUR(0x1f, 0x5f, 0xc0);
const QColor QUANTITY_COLOUR(0xe0, 0x80, 0x00);
const QColor CODE_COLOUR(0xd0, 0x20, 0x20);
const QColor REFERENCE_COLOUR(0x20, 0x90, 0x30);
const QColor ERROR_COLOUR(0x80, 0x30, 0xa0);
const QColor BAND_COLOUR(0x60, 0x60, 0x60);
const QColor LINE_COLOUR(0x20, 0x20, 0x20);
const QColor GRID_COLOUR(0xe0, 0xe0, 0xe0);
const QColor ZERO_COLOUR(0xa0, 0xa0, 0xa0);
const QColor FRAME_COLOUR(0x90, 0x90, 0x90);
const QColor READOUT_COLOUR(0, 0, 0);
const QColor READOUT_BACKGROUND(0xff, 0xff, 0xe0, 0xe8);

constexpr int TICK_LENGTH = 4;
constexpr int LABEL_GAP = 2;
constexpr int LEGEND_LINE_LENGTH = 16;
constexpr int LEGEND_GAP = 10;
// A high line is drawn this far below its row's top, a low one this far above
// its bottom.
constexpr int DIGITAL_ROW_INSET = 3;
constexpr int DIGITAL_ROWS = 2;
// The least room a tick label wants, in lines of text: fewer ticks when the
// strip is low.
constexpr double LINES_PER_VALUE_TICK = 1.5;
constexpr int TIME_LABEL_ROOM_CHARACTERS = 8;
constexpr int WHEEL_NOTCH = 120;
// Left and Right move a paused chart by this part of its span.
constexpr int PAN_STEPS_PER_SPAN = 10;

// Where a plant time lies on a strip: now at the right-most pixel column.
struct TTimeScale {
    double Right;
    std::int64_t NowUs;
    double ColumnUs;
    double X(double timeUs) const { return Right - (static_cast<double>(NowUs) - timeUs) / ColumnUs; }
    double Time(double x) const { return static_cast<double>(NowUs) - (Right - x) * ColumnUs; }
};

// Value to height within a strip, low at the bottom.
struct TValueScale {
    double Top, Bottom, Low, High;
    double Y(double value) const { return Bottom - (value - Low) / (High - Low) * (Bottom - Top); }
};

TValueScale ValueScale(const QRect& strip, double low, double high) {
    return {double(strip.top()), double(strip.bottom()), low, high};
}

// Draws a trace's runs, gaps left open.
void DrawTrace(QPainter& painter, const TColumnBuckets& trace, const TRecordColumns& columns, const TTimeScale& time,
               const TValueScale& value, bool held) {
    for (const QList<QPointF>& run : PointRuns(trace, columns.FirstColumn(), columns.LastColumn())) {
        QPolygonF line = held ? StepPolyline(run) : QPolygonF(run);
        for (QPointF& point : line) point = {time.X(point.x()), value.Y(point.y())};
        if (line.size() == 1) {
            painter.drawPoint(line.first());
        } else {
            painter.drawPolyline(line);
        }
    }
}

void DrawLeftLabel(QPainter& painter, const QRect& strip, double y, const QString& text) {
    const QFontMetrics metrics = painter.fontMetrics();
    painter.drawLine(QPointF(strip.left() - TICK_LENGTH, y), QPointF(strip.left(), y));
    const QRectF box(0, y - metrics.height() / 2.0, strip.left() - TICK_LENGTH - LABEL_GAP, metrics.height());
    painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
}

void DrawRightLabel(QPainter& painter, const QRect& strip, double y, const QString& text) {
    const QFontMetrics metrics = painter.fontMetrics();
    painter.drawLine(QPointF(strip.right() + 1, y), QPointF(strip.right() + 1 + TICK_LENGTH, y));
    const QRectF box(strip.right() + 1 + TICK_LENGTH + LABEL_GAP, y - metrics.height() / 2.0,
                     metrics.horizontalAdvance(text) + LABEL_GAP, metrics.height());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void DrawHorizontal(QPainter& painter, const QRect& strip, double y) {
    painter.drawLine(QPointF(strip.left(), y), QPointF(strip.right(), y));
}

int MostValueTicks(const QRect& strip, int lineHeight) {
    return std::max(2, static_cast<int>(strip.height() / (LINES_PER_VALUE_TICK * std::max(lineHeight, 1))));
}

}  // namespace

std::vector<TStripChart::TLegendItem> TStripChart::Legend(bool quantityShown) {
    std::vector<TLegendItem> legend = {{TARGET_COLOUR, tr("цель"), Qt::SolidLine},
                                       {CODE_COLOUR, tr("код"), Qt::SolidLine},
                                       {REFERENCE_COLOUR, tr("опорный код"), Qt::SolidLine},
                                       {ERROR_COLOUR, tr("ошибка"), Qt::SolidLine},
                                       {BAND_COLOUR, tr("зона"), Qt::DashLine}};
    if (quantityShown) legend.insert(legend.begin() + 2, {QUANTITY_COLOUR, tr("величина"), Qt::SolidLine});
    return legend;
}

int TStripChart::LegendWidth(const std::vector<TLegendItem>& legend, const QFontMetrics& metrics) {
    int width = 0;
    for (const TLegendItem& item : legend) {
        width += LEGEND_LINE_LENGTH + LABEL_GAP + metrics.horizontalAdvance(item.Text) + LEGEND_GAP;
    }
    return width;
}

QSize TStripChart::minimumSizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = metrics.height() + LABEL_GAP;
    const TChartLayout layout = LayoutFor(QRect(0, 0, 1000, 1000), metrics);
    const int leftWidth = layout.Main.left();
    const int rightWidth = 1000 - 1 - layout.Main.right();
    // Every text keeps clear of the others: the legend (with the quantity's
    // entry) in two rows between the titles over the main strip, the error
    // strip's two titles, the time axis's title under the plot.
    std::vector<TLegendItem> legend = Legend(true);
    const std::vector<TLegendItem> second(legend.begin() + static_cast<std::ptrdiff_t>(legend.size() / 2),
                                          legend.end());
    legend.resize(legend.size() / 2);
    const int legendWidth =
        std::max(LegendWidth(legend, metrics), LegendWidth(second, metrics)) + LegendTitlesWidth(metrics, leftWidth);
    const int errorTitles =
        3 * LABEL_GAP + metrics.horizontalAdvance(tr("ошибка (код − цель), код")) + metrics.horizontalAdvance(tr("мВ"));
    const int timeTitle = leftWidth + rightWidth +
                          std::max(metrics.horizontalAdvance(tr("время до момента паузы, с")),
                                   metrics.horizontalAdvance(tr("время до текущего момента, с")));
    return {std::max({legendWidth, errorTitles, timeTitle}), LeastChartHeight(lineHeight, metrics.height(), 2)};
}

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

TChartLayout TStripChart::Layout() const { return LayoutFor(rect(), fontMetrics()); }

TChartLayout TStripChart::LayoutFor(const QRect& area, const QFontMetrics& metrics) const {
    const int leftWidth = std::max({metrics.horizontalAdvance(QStringLiteral("\u2212255")),
                                    metrics.horizontalAdvance(QStringLiteral("Pin11"))}) +
                          LABEL_GAP;
    const int rightWidth = metrics.horizontalAdvance(QStringLiteral("\u22125000")) + LABEL_GAP;
    // The legend takes a second row where one would run into the titles
    // beside it.
    const int legendRows =
        LegendWidth(Legend(FQuantityShown), metrics) + LegendTitlesWidth(metrics, leftWidth) <= area.width() ? 1 : 2;
    return ChartLayout(area, metrics.height() + LABEL_GAP, leftWidth, rightWidth, legendRows);
}

int TStripChart::LegendTitlesWidth(const QFontMetrics& metrics, int leftWidth) {
    // The titles "код" and "В" at the row's two ends, as wide as the left
    // axis's labels at least.
    return 2 * (LABEL_GAP + TICK_LENGTH +
                std::max({metrics.horizontalAdvance(tr("код")), metrics.horizontalAdvance(tr("В")), leftWidth}));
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
    update();
}

void TStripChart::resizeEvent(QResizeEvent*) { Refresh(); }

double TStripChart::HalfBandCodes() const { return FDeadBandVolts * MILLIVOLTS_PER_VOLT / 2 / MILLIVOLTS_PER_CODE; }

double TStripChart::WantedErrorHalfRange(const TRecordColumns& columns) const {
    double largest = 0;
    for (const TColumnBucket& bucket : columns.Error.Buckets()) {
        if (bucket.Column < columns.FirstColumn()) continue;
        if (bucket.Column > columns.LastColumn()) break;
        largest = std::max({largest, std::abs(bucket.Low.y()), std::abs(bucket.High.y())});
    }
    return ::WantedErrorHalfRange(largest, HalfBandCodes());
}

void TStripChart::paintEvent(QPaintEvent*) {
    const TChartLayout layout = Layout();
    FColumns.Update(FRecord, FNow, layout.Main.width(), ColumnMicroseconds(FSpanSeconds, layout.Main.width()));
    FShownErrorHalfRange = FollowedErrorHalfRange(FShownErrorHalfRange, WantedErrorHalfRange(FColumns));
    const double errorHalfRange = ErrorHalfRange();
    // Everything but the traces stands still while now moves: the grid and
    // its labels lie at fixed times before now. It is drawn once, and again
    // only when what it shows changes.
    const qreal pixelRatio = devicePixelRatioF();
    const TBackgroundKey key{size(),         pixelRatio,     FSpanSeconds, errorHalfRange,
                             FDeadBandVolts, FQuantityShown, FPaused,      PanShift().count()};
    if (FBackgroundKey != key) {
        FBackground = QPixmap(QSize(qCeil(width() * pixelRatio), qCeil(height() * pixelRatio)));
        FBackground.setDevicePixelRatio(pixelRatio);
        QPainter background(&FBackground);
        background.setFont(font());
        PaintBackground(background, rect(), errorHalfRange);
        FBackgroundKey = key;
        ++FBackgroundsDrawn;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, FBackground);
    PaintTraces(painter, rect(), FColumns, errorHalfRange);
}

void TStripChart::changeEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
        case QEvent::LanguageChange:
            FBackgroundKey.reset();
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
    const TChartLayout layout = LayoutFor(image.rect(), painter.fontMetrics());
    TRecordColumns columns;
    columns.Update(FRecord, FNow, layout.Main.width(), ColumnMicroseconds(FSpanSeconds, layout.Main.width()));
    Paint(painter, image.rect(), columns, FFixedErrorHalfRange ? *FFixedErrorHalfRange : WantedErrorHalfRange(columns));
    return image;
}

bool TStripChart::SaveSvg(const QString& path, const QSize& size) const {
#ifndef PROJECT1_HAVE_SVG
    // Built without Qt's SVG module (the Windows build): PNG only.
    Q_UNUSED(path);
    Q_UNUSED(size);
    return false;
#else
    QSvgGenerator generator;
    generator.setFileName(path);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(tr("График имитатора"));
    QPainter painter;
    if (!painter.begin(&generator)) return false;
    painter.setFont(font());
    const TChartLayout layout = LayoutFor(QRect(QPoint(0, 0), size), painter.fontMetrics());
    TRecordColumns columns;
    columns.Update(FRecord, FNow, layout.Main.width(), ColumnMicroseconds(FSpanSeconds, layout.Main.width()));
    Paint(painter, QRect(QPoint(0, 0), size), columns,
          FFixedErrorHalfRange ? *FFixedErrorHalfRange : WantedErrorHalfRange(columns));
    return painter.end();
#endif
}

void TStripChart::Paint(QPainter& painter, const QRect& area, const TRecordColumns& columns,
                        double errorHalfRange) const {
    PaintBackground(painter, area, errorHalfRange);
    PaintTraces(painter, area, columns, errorHalfRange);
}

void TStripChart::PaintBackground(QPainter& painter, const QRect& area, double errorHalfRange) const {
    const QFontMetrics metrics = painter.fontMetrics();
    const TChartLayout layout = LayoutFor(area, metrics);
    const int lineHeight = metrics.height() + LABEL_GAP;
    const std::int64_t columnUs = ColumnMicroseconds(FSpanSeconds, layout.Main.width());
    // The grid lies at whole seconds before now, wherever now is; on a
    // panned chart, before the pause moment.
    const std::int64_t shiftUs = PanShift().count();
    const TTimeScale time{double(layout.Main.right()), -shiftUs, double(columnUs)};
    const TValueScale codes = ValueScale(layout.Main, 0, CHART_LARGEST_CODE);
    const TValueScale errors = ValueScale(layout.Error, -errorHalfRange, errorHalfRange);

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(area, palette().window());
    const QRect strips[] = {layout.Main, layout.Error, layout.Digital};
    for (const QRect& strip : strips) painter.fillRect(strip, Qt::white);

    // The grid: whole volts on the main strip, nice steps on the error strip,
    // nice seconds across all three.
    const double spanSeconds = FSpanSeconds;
    const int mostTimeTicks =
        std::max(1, layout.Main.width() / (metrics.averageCharWidth() * TIME_LABEL_ROOM_CHARACTERS));
    const double timeStep = TimeTickStep(spanSeconds, mostTimeTicks);
    const double shiftSeconds = static_cast<double>(shiftUs) / MICROSECONDS_PER_SECOND;
    const std::vector<double> timeTicks = TicksBetween(-spanSeconds - shiftSeconds, -shiftSeconds, timeStep);
    const double errorStep = NiceStep(2 * errorHalfRange, MostValueTicks(layout.Error, lineHeight));
    const std::vector<double> errorTicks = TicksBetween(-errorHalfRange, errorHalfRange, errorStep);
    const double millivoltHalfRange = errorHalfRange * MILLIVOLTS_PER_CODE;
    const double millivoltStep = NiceStep(2 * millivoltHalfRange, MostValueTicks(layout.Error, lineHeight));
    const std::vector<double> millivoltTicks = TicksBetween(-millivoltHalfRange, millivoltHalfRange, millivoltStep);

    painter.setPen(QPen(GRID_COLOUR, 1));
    for (const double t : timeTicks) {
        const double x = time.X(t * MICROSECONDS_PER_SECOND);
        for (const QRect& strip : strips) painter.drawLine(QPointF(x, strip.top()), QPointF(x, strip.bottom()));
    }
    for (const TVoltTick& tick : VoltCodeTicks()) DrawHorizontal(painter, layout.Main, codes.Y(tick.Code));
    for (const double e : errorTicks) DrawHorizontal(painter, layout.Error, errors.Y(e));
    painter.setPen(QPen(ZERO_COLOUR, 1));
    DrawHorizontal(painter, layout.Error, errors.Y(0));
    const double rowHeight = layout.Digital.height() / double(DIGITAL_ROWS);
    DrawHorizontal(painter, layout.Digital, layout.Digital.top() + rowHeight);

    // Labels and titles.
    painter.setPen(palette().color(QPalette::WindowText));
    for (const TVoltTick& tick : VoltCodeTicks()) {
        const double y = codes.Y(tick.Code);
        DrawLeftLabel(painter, layout.Main, y, TickLabel(tick.Code, 1));
        DrawRightLabel(painter, layout.Main, y, TickLabel(tick.Volts, 1));
    }
    for (const double e : errorTicks) DrawLeftLabel(painter, layout.Error, errors.Y(e), TickLabel(e, errorStep));
    for (const double mv : millivoltTicks) {
        DrawRightLabel(painter, layout.Error, errors.Y(mv / MILLIVOLTS_PER_CODE), TickLabel(mv, millivoltStep));
    }
    const QRect timeLabels(area.left(), layout.TimeAxis.top() + TICK_LENGTH, area.width(), lineHeight);
    for (const double t : timeTicks) {
        const double x = time.X(t * MICROSECONDS_PER_SECOND);
        painter.drawLine(QPointF(x, layout.TimeAxis.top()), QPointF(x, layout.TimeAxis.top() + TICK_LENGTH));
        const QString text = TickLabel(t, timeStep);
        const double width = metrics.horizontalAdvance(text);
        // The label at now ends at the edge rather than past it.
        const double left = std::min(x - width / 2, double(layout.TimeAxis.right()) - width);
        painter.drawText(QRectF(left, timeLabels.top(), width + 1, lineHeight), Qt::AlignCenter, text);
    }
    painter.drawText(QRect(layout.TimeAxis.left(), timeLabels.bottom() + 1, layout.TimeAxis.width(), lineHeight),
                     Qt::AlignCenter, FPaused ? tr("время до момента паузы, с") : tr("время до текущего момента, с"));
    const int leftTitleWidth = layout.Main.left() - area.left();
    painter.drawText(QRect(area.left() + LABEL_GAP, layout.Legend.top(), leftTitleWidth * 3, lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, tr("код"));
    painter.drawText(QRect(layout.Main.right() - leftTitleWidth * 2, layout.Legend.top(),
                           area.right() - layout.Main.right() + leftTitleWidth * 2, lineHeight),
                     Qt::AlignRight | Qt::AlignVCenter, tr("В"));
    const int errorTitleTop = layout.Error.top() - lineHeight - lineHeight / 2;
    painter.drawText(QRect(area.left() + LABEL_GAP, errorTitleTop, area.width() - 2 * LABEL_GAP, lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, tr("ошибка (код − цель), код"));
    painter.drawText(
        QRect(layout.Main.center().x(), errorTitleTop, area.right() - layout.Main.center().x(), lineHeight),
        Qt::AlignRight | Qt::AlignVCenter, tr("мВ"));
    const QString pins[] = {QStringLiteral("Pin10"), QStringLiteral("Pin11")};
    for (int row = 0; row < DIGITAL_ROWS; ++row) {
        DrawLeftLabel(painter, layout.Digital, layout.Digital.top() + (row + 0.5) * rowHeight, pins[row]);
    }

    // The legend, centred over the main strip, in one row or two.
    const std::vector<TLegendItem> legend = Legend(FQuantityShown);
    const int rows = std::max(1, layout.Legend.height() / lineHeight);
    const std::size_t perRow = (legend.size() + static_cast<std::size_t>(rows) - 1) / static_cast<std::size_t>(rows);
    for (int row = 0; row < rows; ++row) {
        const auto first = legend.begin() + static_cast<std::ptrdiff_t>(std::min(legend.size(), row * perRow));
        const auto last = legend.begin() + static_cast<std::ptrdiff_t>(std::min(legend.size(), (row + 1) * perRow));
        const std::vector<TLegendItem> items(first, last);
        int x = layout.Main.center().x() - LegendWidth(items, metrics) / 2;
        const int top = layout.Legend.top() + row * lineHeight;
        const int legendY = top + lineHeight / 2;
        for (const TLegendItem& item : items) {
            painter.setPen(QPen(item.Colour, 2, item.Style));
            painter.drawLine(x, legendY, x + LEGEND_LINE_LENGTH, legendY);
            x += LEGEND_LINE_LENGTH + LABEL_GAP;
            painter.setPen(palette().color(QPalette::WindowText));
            const int width = metrics.horizontalAdvance(item.Text);
            painter.drawText(QRect(x, top, width + 1, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, item.Text);
            x += width + LEGEND_GAP;
        }
    }

    // The band's edges, under the error they bound.
    painter.save();
    painter.setClipRect(layout.Error);
    const double halfBand = HalfBandCodes();
    painter.setPen(QPen(BAND_COLOUR, 1, Qt::DashLine));
    DrawHorizontal(painter, layout.Error, errors.Y(halfBand));
    DrawHorizontal(painter, layout.Error, errors.Y(-halfBand));
    painter.restore();
}

void TStripChart::PaintTraces(QPainter& painter, const QRect& area, const TRecordColumns& columns,
                              double errorHalfRange) const {
    const QFontMetrics metrics = painter.fontMetrics();
    const TChartLayout layout = LayoutFor(area, metrics);
    const int lineHeight = metrics.height() + LABEL_GAP;
    const TTimeScale time{double(layout.Main.right()), FNow.count(), double(columns.ColumnMicroseconds())};
    const TValueScale codes = ValueScale(layout.Main, 0, CHART_LARGEST_CODE);
    const TValueScale errors = ValueScale(layout.Error, -errorHalfRange, errorHalfRange);
    const QRect strips[] = {layout.Main, layout.Error, layout.Digital};
    const double rowHeight = layout.Digital.height() / double(DIGITAL_ROWS);

    painter.setRenderHint(QPainter::Antialiasing, false);
    // The traces, the code over the target it follows. One-pixel pens: a
    // wider one is stroked as an outline first, several times the cost.
    painter.save();
    painter.setClipRect(layout.Main);
    painter.setPen(QPen(TARGET_COLOUR, 1));
    DrawTrace(painter, columns.Target, columns, time, codes, false);
    painter.setPen(QPen(REFERENCE_COLOUR, 1));
    DrawTrace(painter, columns.Reference, columns, time, codes, true);
    if (FQuantityShown) {
        painter.setPen(QPen(QUANTITY_COLOUR, 1));
        DrawTrace(painter, columns.Quantity, columns, time, codes, false);
    }
    painter.setPen(QPen(CODE_COLOUR, 1));
    DrawTrace(painter, columns.Code, columns, time, codes, true);
    painter.setClipRect(layout.Error);
    painter.setPen(QPen(ERROR_COLOUR, 1));
    DrawTrace(painter, columns.Error, columns, time, errors, false);
    painter.setPen(QPen(LINE_COLOUR, 1));
    for (int row = 0; row < DIGITAL_ROWS; ++row) {
        const QRect rowRect(layout.Digital.left(), layout.Digital.top() + static_cast<int>(row * rowHeight),
                            layout.Digital.width(), static_cast<int>(rowHeight));
        painter.setClipRect(rowRect);
        const TValueScale level{double(rowRect.top() + DIGITAL_ROW_INSET), double(rowRect.bottom() - DIGITAL_ROW_INSET),
                                0, 1};
        DrawTrace(painter, row == 0 ? columns.Pin10 : columns.Pin11, columns, time, level, true);
    }
    painter.restore();

    painter.setPen(QPen(FRAME_COLOUR, 1));
    painter.setBrush(Qt::NoBrush);
    for (const QRect& strip : strips) painter.drawRect(strip.adjusted(0, 0, -1, -1));

    if (FPaused) {
        const QString text = tr("Пауза");
        const QRect badge(layout.Main.right() - metrics.horizontalAdvance(text) - 3 * LABEL_GAP,
                          layout.Main.top() + LABEL_GAP, metrics.horizontalAdvance(text) + 2 * LABEL_GAP, lineHeight);
        painter.fillRect(badge, READOUT_BACKGROUND);
        painter.setPen(READOUT_COLOUR);
        painter.drawText(badge, Qt::AlignCenter, text);
    }
    if (FReadout) {
        const double readoutX = time.X(static_cast<double>(FReadout->Time.count()));
        painter.setPen(QPen(READOUT_COLOUR, 1, Qt::DotLine));
        for (const QRect& strip : strips) {
            painter.drawLine(QPointF(readoutX, strip.top()), QPointF(readoutX, strip.bottom()));
        }
        const QLocale locale;
        const QString text =
            tr("%1 с: цель %2 В (%3), код %4, ошибка %5 (%6 мВ)")
                .arg(TickLabel(-FReadout->SecondsBeforeNow, 0.001, locale),
                     locale.toString(FReadout->TargetVolts, 'f', 3), locale.toString(FReadout->TargetCode, 'f', 1))
                .arg(FReadout->Code)
                .arg(TickLabel(FReadout->ErrorCodes, 0.1, locale), TickLabel(FReadout->ErrorMillivolts, 1, locale));
        const int width = metrics.horizontalAdvance(text) + 2 * LABEL_GAP;
        const QRect box(layout.Main.left() + LABEL_GAP, layout.Main.top() + LABEL_GAP, width, lineHeight);
        painter.fillRect(box, READOUT_BACKGROUND);
        painter.setPen(READOUT_COLOUR);
        painter.drawText(box, Qt::AlignCenter, text);
    }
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
