#include "chartpainter.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double MICROSECONDS_PER_SECOND = 1e6;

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

// The chart's texts keep the strip chart's translations.
QString Tr(const char* text) { return QCoreApplication::translate("TStripChart", text); }

const char CODE_TITLE[] = QT_TRANSLATE_NOOP("TStripChart", "код");
const char VOLT_TITLE[] = QT_TRANSLATE_NOOP("TStripChart", "В");
const char ERROR_TITLE[] = QT_TRANSLATE_NOOP("TStripChart", "ошибка (код − цель), код");
const char MILLIVOLT_TITLE[] = QT_TRANSLATE_NOOP("TStripChart", "мВ");
const char BEFORE_PAUSE[] = QT_TRANSLATE_NOOP("TStripChart", "время до момента паузы, с");
const char BEFORE_NOW[] = QT_TRANSLATE_NOOP("TStripChart", "время до текущего момента, с");
const char SINCE_START[] = QT_TRANSLATE_NOOP("TStripChart", "время от начала прогона, с");

// Where a time lies on a strip: now at the right-most pixel column.
struct TTimeScale {
    double Right;
    std::int64_t NowUs;
    double ColumnUs;
    double X(double timeUs) const { return Right - (static_cast<double>(NowUs) - timeUs) / ColumnUs; }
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

void DrawHorizontal(QPainter& painter, const QRect& strip, double y) {
    painter.drawLine(QPointF(strip.left(), y), QPointF(strip.right(), y));
}

int MostValueTicks(const QRect& strip, int lineHeight) {
    return std::max(2, static_cast<int>(strip.height() / (LINES_PER_VALUE_TICK * std::max(lineHeight, 1))));
}

}  // namespace

int TChartPainter::Px(int length) const {
    return FStyle.Scale == 1 ? length : std::max(1, static_cast<int>(std::lround(length * FStyle.Scale)));
}

std::vector<TChartPainter::TLegendItem> TChartPainter::Legend(bool quantityShown) {
    std::vector<TLegendItem> legend = {
        {TARGET_COLOUR, Tr(QT_TRANSLATE_NOOP("TStripChart", "цель")), Qt::SolidLine},
        {CODE_COLOUR, Tr(CODE_TITLE), Qt::SolidLine},
        {REFERENCE_COLOUR, Tr(QT_TRANSLATE_NOOP("TStripChart", "опорный код")), Qt::SolidLine},
        {ERROR_COLOUR, Tr(QT_TRANSLATE_NOOP("TStripChart", "ошибка")), Qt::SolidLine},
        {BAND_COLOUR, Tr(QT_TRANSLATE_NOOP("TStripChart", "зона")), Qt::DashLine}};
    if (quantityShown) {
        legend.insert(legend.begin() + 2,
                      {QUANTITY_COLOUR, Tr(QT_TRANSLATE_NOOP("TStripChart", "величина")), Qt::SolidLine});
    }
    return legend;
}

int TChartPainter::LegendWidth(const std::vector<TLegendItem>& legend, const QFontMetrics& metrics) const {
    int width = 0;
    for (const TLegendItem& item : legend) {
        width += Px(LEGEND_LINE_LENGTH) + Px(LABEL_GAP) + metrics.horizontalAdvance(item.Text) + Px(LEGEND_GAP);
    }
    return width;
}

int TChartPainter::LegendTitlesWidth(const QFontMetrics& metrics, int leftWidth) const {
    // The titles "код" and "В" at the row's two ends, as wide as the left
    // axis's labels at least.
    return 2 * (Px(LABEL_GAP) + Px(TICK_LENGTH) +
                std::max(
                    {metrics.horizontalAdvance(Tr(CODE_TITLE)), metrics.horizontalAdvance(Tr(VOLT_TITLE)), leftWidth}));
}

QString TChartPainter::TimeTitle() const {
    switch (FView.Axis) {
        case TTimeAxis::BeforePause:
            return Tr(BEFORE_PAUSE);
        case TTimeAxis::SinceStart:
            return Tr(SINCE_START);
        case TTimeAxis::BeforeNow:
            break;
    }
    return Tr(BEFORE_NOW);
}

QSize TChartPainter::MinimumSize(const QFontMetrics& metrics) const {
    const int lineHeight = metrics.height() + Px(LABEL_GAP);
    const TChartLayout layout = Layout(QRect(0, 0, 1000, 1000), metrics);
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
        3 * Px(LABEL_GAP) + metrics.horizontalAdvance(Tr(ERROR_TITLE)) + metrics.horizontalAdvance(Tr(MILLIVOLT_TITLE));
    const int timeTitle =
        leftWidth + rightWidth +
        std::max(metrics.horizontalAdvance(Tr(BEFORE_PAUSE)), metrics.horizontalAdvance(Tr(BEFORE_NOW)));
    return {std::max({legendWidth, errorTitles, timeTitle}), LeastChartHeight(lineHeight, metrics.height(), 2)};
}

TChartLayout TChartPainter::Layout(const QRect& area, const QFontMetrics& metrics) const {
    const int leftWidth = std::max({metrics.horizontalAdvance(QStringLiteral("\u2212255")),
                                    metrics.horizontalAdvance(QStringLiteral("Pin11"))}) +
                          Px(LABEL_GAP);
    const int rightWidth = metrics.horizontalAdvance(QStringLiteral("\u22125000")) + Px(LABEL_GAP);
    // The legend takes a second row where one would run into the titles
    // beside it.
    const int legendRows =
        LegendWidth(Legend(FView.QuantityShown), metrics) + LegendTitlesWidth(metrics, leftWidth) <= area.width() ? 1
                                                                                                                  : 2;
    return ChartLayout(area, metrics.height() + Px(LABEL_GAP), leftWidth, rightWidth, legendRows, FStyle.Scale);
}

std::int64_t TChartPainter::ColumnMicroseconds(int columns) const {
    return ::ColumnMicroseconds(FView.SpanSeconds, columns);
}

double TChartPainter::HalfBandCodes() const {
    return FView.DeadBandVolts * lpt::TDac::MILLIVOLTS_PER_VOLT / 2 / MILLIVOLTS_PER_CODE;
}

double TChartPainter::WantedErrorHalfRange(const TRecordColumns& columns) const {
    double largest = 0;
    for (const TColumnBucket& bucket : columns.Error.Buckets()) {
        if (bucket.Column < columns.FirstColumn()) continue;
        if (bucket.Column > columns.LastColumn()) break;
        largest = std::max({largest, std::abs(bucket.Low.y()), std::abs(bucket.High.y())});
    }
    return ::WantedErrorHalfRange(largest, HalfBandCodes());
}

void TChartPainter::DrawLeftLabel(QPainter& painter, const QRect& strip, double y, const QString& text) const {
    const QFontMetrics metrics = painter.fontMetrics();
    painter.drawLine(QPointF(strip.left() - Px(TICK_LENGTH), y), QPointF(strip.left(), y));
    const QRectF box(0, y - metrics.height() / 2.0, strip.left() - Px(TICK_LENGTH) - Px(LABEL_GAP), metrics.height());
    painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
}

void TChartPainter::DrawRightLabel(QPainter& painter, const QRect& strip, double y, const QString& text) const {
    const QFontMetrics metrics = painter.fontMetrics();
    painter.drawLine(QPointF(strip.right() + 1, y), QPointF(strip.right() + 1 + Px(TICK_LENGTH), y));
    const QRectF box(strip.right() + 1 + Px(TICK_LENGTH) + Px(LABEL_GAP), y - metrics.height() / 2.0,
                     metrics.horizontalAdvance(text) + Px(LABEL_GAP), metrics.height());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void TChartPainter::Paint(QPainter& painter, const QRect& area, const TRecordColumns& columns,
                          double errorHalfRange) const {
    PaintBackground(painter, area, errorHalfRange);
    PaintTraces(painter, area, columns, errorHalfRange);
}

void TChartPainter::PaintBackground(QPainter& painter, const QRect& area, double errorHalfRange) const {
    const QFontMetrics metrics = painter.fontMetrics();
    const TChartLayout layout = Layout(area, metrics);
    const int lineHeight = metrics.height() + Px(LABEL_GAP);
    const int tick = Px(TICK_LENGTH);
    const std::int64_t columnUs = ColumnMicroseconds(layout.Main.width());
    // The grid lies at whole seconds from the axis's origin, wherever now
    // is.
    const std::int64_t nowUs = (FView.Now - FView.Origin).count();
    const TTimeScale time{double(layout.Main.right()), nowUs, double(columnUs)};
    const TValueScale codes = ValueScale(layout.Main, 0, CHART_LARGEST_CODE);
    const TValueScale errors = ValueScale(layout.Error, -errorHalfRange, errorHalfRange);

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(area, FStyle.Background);
    const QRect strips[] = {layout.Main, layout.Error, layout.Digital};
    for (const QRect& strip : strips) painter.fillRect(strip, Qt::white);

    // The grid: whole volts on the main strip, nice steps on the error strip,
    // nice seconds across all three.
    const double spanSeconds = FView.SpanSeconds;
    const int mostTimeTicks =
        std::max(1, layout.Main.width() / std::max(1, metrics.averageCharWidth() * TIME_LABEL_ROOM_CHARACTERS));
    const double timeStep = TimeTickStep(spanSeconds, mostTimeTicks);
    const double nowSeconds = static_cast<double>(nowUs) / MICROSECONDS_PER_SECOND;
    const std::vector<double> timeTicks = TicksBetween(nowSeconds - spanSeconds, nowSeconds, timeStep);
    const double errorStep = NiceStep(2 * errorHalfRange, MostValueTicks(layout.Error, lineHeight));
    const std::vector<double> errorTicks = TicksBetween(-errorHalfRange, errorHalfRange, errorStep);
    const double millivoltHalfRange = errorHalfRange * MILLIVOLTS_PER_CODE;
    const double millivoltStep = NiceStep(2 * millivoltHalfRange, MostValueTicks(layout.Error, lineHeight));
    const std::vector<double> millivoltTicks = TicksBetween(-millivoltHalfRange, millivoltHalfRange, millivoltStep);

    const qreal thin = FStyle.Scale == 1 ? 1 : FStyle.Scale;
    painter.setPen(QPen(GRID_COLOUR, thin));
    for (const double t : timeTicks) {
        const double x = time.X(t * MICROSECONDS_PER_SECOND);
        for (const QRect& strip : strips) painter.drawLine(QPointF(x, strip.top()), QPointF(x, strip.bottom()));
    }
    for (const TVoltTick& tick : VoltCodeTicks()) DrawHorizontal(painter, layout.Main, codes.Y(tick.Code));
    for (const double e : errorTicks) DrawHorizontal(painter, layout.Error, errors.Y(e));
    painter.setPen(QPen(ZERO_COLOUR, thin));
    DrawHorizontal(painter, layout.Error, errors.Y(0));
    const double rowHeight = layout.Digital.height() / double(DIGITAL_ROWS);
    DrawHorizontal(painter, layout.Digital, layout.Digital.top() + rowHeight);

    // Labels and titles.
    painter.setPen(QPen(FStyle.Text, thin));
    for (const TVoltTick& tick : VoltCodeTicks()) {
        const double y = codes.Y(tick.Code);
        DrawLeftLabel(painter, layout.Main, y, TickLabel(tick.Code, 1));
        DrawRightLabel(painter, layout.Main, y, TickLabel(tick.Volts, 1));
    }
    for (const double e : errorTicks) DrawLeftLabel(painter, layout.Error, errors.Y(e), TickLabel(e, errorStep));
    for (const double mv : millivoltTicks) {
        DrawRightLabel(painter, layout.Error, errors.Y(mv / MILLIVOLTS_PER_CODE), TickLabel(mv, millivoltStep));
    }
    const QRect timeLabels(area.left(), layout.TimeAxis.top() + tick, area.width(), lineHeight);
    for (const double t : timeTicks) {
        const double x = time.X(t * MICROSECONDS_PER_SECOND);
        painter.drawLine(QPointF(x, layout.TimeAxis.top()), QPointF(x, layout.TimeAxis.top() + tick));
        const QString text = TickLabel(t, timeStep);
        const double width = metrics.horizontalAdvance(text);
        // The label at now ends at the edge rather than past it.
        const double left = std::min(x - width / 2, double(layout.TimeAxis.right()) - width);
        painter.drawText(QRectF(left, timeLabels.top(), width + 1, lineHeight), Qt::AlignCenter, text);
    }
    painter.drawText(QRect(layout.TimeAxis.left(), timeLabels.bottom() + 1, layout.TimeAxis.width(), lineHeight),
                     Qt::AlignCenter, TimeTitle());
    const int gap = Px(LABEL_GAP);
    const int leftTitleWidth = layout.Main.left() - area.left();
    painter.drawText(QRect(area.left() + gap, layout.Legend.top(), leftTitleWidth * 3, lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, Tr(CODE_TITLE));
    painter.drawText(QRect(layout.Main.right() - leftTitleWidth * 2, layout.Legend.top(),
                           area.right() - layout.Main.right() + leftTitleWidth * 2, lineHeight),
                     Qt::AlignRight | Qt::AlignVCenter, Tr(VOLT_TITLE));
    const int errorTitleTop = layout.Error.top() - lineHeight - lineHeight / 2;
    painter.drawText(QRect(area.left() + gap, errorTitleTop, area.width() - 2 * gap, lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, Tr(ERROR_TITLE));
    painter.drawText(
        QRect(layout.Main.center().x(), errorTitleTop, area.right() - layout.Main.center().x(), lineHeight),
        Qt::AlignRight | Qt::AlignVCenter, Tr(MILLIVOLT_TITLE));
    const QString pins[] = {QStringLiteral("Pin10"), QStringLiteral("Pin11")};
    for (int row = 0; row < DIGITAL_ROWS; ++row) {
        DrawLeftLabel(painter, layout.Digital, layout.Digital.top() + (row + 0.5) * rowHeight, pins[row]);
    }

    // The legend, centred over the main strip, in one row or two.
    const std::vector<TLegendItem> legend = Legend(FView.QuantityShown);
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
            painter.setPen(QPen(item.Colour, 2 * thin, item.Style));
            painter.drawLine(x, legendY, x + Px(LEGEND_LINE_LENGTH), legendY);
            x += Px(LEGEND_LINE_LENGTH) + gap;
            painter.setPen(QPen(FStyle.Text, thin));
            const int width = metrics.horizontalAdvance(item.Text);
            painter.drawText(QRect(x, top, width + 1, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, item.Text);
            x += width + Px(LEGEND_GAP);
        }
    }

    // The band's edges, under the error they bound.
    painter.save();
    painter.setClipRect(layout.Error);
    const double halfBand = HalfBandCodes();
    painter.setPen(QPen(BAND_COLOUR, thin, Qt::DashLine));
    DrawHorizontal(painter, layout.Error, errors.Y(halfBand));
    DrawHorizontal(painter, layout.Error, errors.Y(-halfBand));
    painter.restore();
}

void TChartPainter::PaintTraces(QPainter& painter, const QRect& area, const TRecordColumns& columns,
                                double errorHalfRange) const {
    const QFontMetrics metrics = painter.fontMetrics();
    const TChartLayout layout = Layout(area, metrics);
    const int lineHeight = metrics.height() + Px(LABEL_GAP);
    const int gap = Px(LABEL_GAP);
    const TTimeScale time{double(layout.Main.right()), FView.Now.count(), double(columns.ColumnMicroseconds())};
    const TValueScale codes = ValueScale(layout.Main, 0, CHART_LARGEST_CODE);
    const TValueScale errors = ValueScale(layout.Error, -errorHalfRange, errorHalfRange);
    const QRect strips[] = {layout.Main, layout.Error, layout.Digital};
    const double rowHeight = layout.Digital.height() / double(DIGITAL_ROWS);
    // One-pixel pens on the screen: a wider one is stroked as an outline
    // first, several times the cost. A picture's lines grow with it.
    const qreal thin = FStyle.Scale == 1 ? 1 : FStyle.Scale;

    painter.setRenderHint(QPainter::Antialiasing, false);
    // The traces, the code over the target it follows.
    painter.save();
    painter.setClipRect(layout.Main);
    painter.setPen(QPen(TARGET_COLOUR, thin));
    DrawTrace(painter, columns.Target, columns, time, codes, false);
    painter.setPen(QPen(REFERENCE_COLOUR, thin));
    DrawTrace(painter, columns.Reference, columns, time, codes, true);
    if (FView.QuantityShown) {
        painter.setPen(QPen(QUANTITY_COLOUR, thin));
        DrawTrace(painter, columns.Quantity, columns, time, codes, false);
    }
    painter.setPen(QPen(CODE_COLOUR, thin));
    DrawTrace(painter, columns.Code, columns, time, codes, true);
    painter.setClipRect(layout.Error);
    painter.setPen(QPen(ERROR_COLOUR, thin));
    DrawTrace(painter, columns.Error, columns, time, errors, false);
    painter.setPen(QPen(LINE_COLOUR, thin));
    for (int row = 0; row < DIGITAL_ROWS; ++row) {
        const QRect rowRect(layout.Digital.left(), layout.Digital.top() + static_cast<int>(row * rowHeight),
                            layout.Digital.width(), static_cast<int>(rowHeight));
        painter.setClipRect(rowRect);
        const TValueScale level{double(rowRect.top() + Px(DIGITAL_ROW_INSET)),
                                double(rowRect.bottom() - Px(DIGITAL_ROW_INSET)), 0, 1};
        DrawTrace(painter, row == 0 ? columns.Pin10 : columns.Pin11, columns, time, level, true);
    }
    painter.restore();

    painter.setPen(QPen(FRAME_COLOUR, thin));
    painter.setBrush(Qt::NoBrush);
    for (const QRect& strip : strips) painter.drawRect(strip.adjusted(0, 0, -1, -1));

    if (FView.PauseBadge) {
        const QString text = Tr(QT_TRANSLATE_NOOP("TStripChart", "Пауза"));
        const QRect badge(layout.Main.right() - metrics.horizontalAdvance(text) - 3 * gap, layout.Main.top() + gap,
                          metrics.horizontalAdvance(text) + 2 * gap, lineHeight);
        painter.fillRect(badge, READOUT_BACKGROUND);
        painter.setPen(READOUT_COLOUR);
        painter.drawText(badge, Qt::AlignCenter, text);
    }
    if (FView.Readout) {
        const TChartReadout& readout = *FView.Readout;
        const double readoutX = time.X(static_cast<double>(readout.Time.count()));
        painter.setPen(QPen(READOUT_COLOUR, thin, Qt::DotLine));
        for (const QRect& strip : strips) {
            painter.drawLine(QPointF(readoutX, strip.top()), QPointF(readoutX, strip.bottom()));
        }
        const QLocale locale;
        const QString text =
            Tr(QT_TRANSLATE_NOOP("TStripChart", "%1 с: цель %2 В (%3), код %4, ошибка %5 (%6 мВ)"))
                .arg(TickLabel(-readout.SecondsBeforeNow, 0.001, locale), locale.toString(readout.TargetVolts, 'f', 3),
                     locale.toString(readout.TargetCode, 'f', 1))
                .arg(readout.Code)
                .arg(TickLabel(readout.ErrorCodes, 0.1, locale), TickLabel(readout.ErrorMillivolts, 1, locale));
        const int width = metrics.horizontalAdvance(text) + 2 * gap;
        const QRect box(layout.Main.left() + gap, layout.Main.top() + gap, width, lineHeight);
        painter.fillRect(box, READOUT_BACKGROUND);
        painter.setPen(READOUT_COLOUR);
        painter.drawText(box, Qt::AlignCenter, text);
    }
}
