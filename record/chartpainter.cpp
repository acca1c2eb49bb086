/*
 * Draws the record chart: a main strip of codes, an error strip and two rows of sensor lines over
 * one time axis. Each painting first builds a TFrame, which turns the area and font into strips
 * and scales, and the helpers then map times and values through it. The background comes first
 * because it fills the area, then the trace lines, then the overlay with borders, pause badge and
 * readout. The trace lines and the overlay can also be painted on their own, the lines from a
 * given column on, so that a caller can refresh only what changed. FView and FStyle supply the
 * state shared by all steps.
 */
#include "chartpainter.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <iterator>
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

// These lengths are pixels at scale 1 and go through Px before use.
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
// Horizontal room wanted for each time tick, in average character widths.
constexpr int TIME_LABEL_ROOM_CHARACTERS = 8;

// The chart's texts keep the strip chart's translations.
QString Tr(const char* text) { return QCoreApplication::translate("TStripChart", text); }

// The macro only marks these texts for translation; Tr looks them up at each use, so a language
// change takes effect at the next painting.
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
    // With Right 500, NowUs 10,000,000 and 50,000 us a column, the time 9,000,000 lies 20 columns
    // back, at x = 480. The time passed in must count from the same zero as NowUs.
    double X(double timeUs) const { return Right - (static_cast<double>(NowUs) - timeUs) / ColumnUs; }
};

// Value to height within a strip, low at the bottom.
struct TValueScale {
    double Top, Bottom, Low, High;
    // High must differ from Low, as their difference divides. With Top 10, Bottom 265 and a range
    // of 0 to 255, the value 100 lies at 165. Values outside the range land outside the strip, so
    // callers clip where that can happen.
    double Y(double value) const { return Bottom - (value - Low) / (High - Low) * (Bottom - Top); }
};

TValueScale ValueScale(const QRect& strip, double low, double high) {
    // QRect's bottom is its last pixel row, not the one after it, so the lowest value still lies
    // inside the strip.
    return {double(strip.top()), double(strip.bottom()), low, high};
}

// The column that a trace is drawn from so that every line coming into
// `column` is drawn: that of its last point before the column before it
// (a line is drawn to the nearest pixel, which may lie a column early).
std::int64_t RunStart(const TColumnBuckets& trace, std::int64_t column, std::int64_t firstColumn) {
    const std::deque<TColumnBucket>& buckets = trace.Buckets();
    // The binary search relies on buckets ascending by column. With buckets at 3, 7, 9 and 10 and
    // `column` 10 it looks for 9, stops there, and the bucket before it gives 7 as the start.
    const auto after = std::lower_bound(buckets.begin(), buckets.end(), column - 1,
                                        [](const TColumnBucket& bucket, std::int64_t c) { return bucket.Column < c; });
    // No earlier point exists, so no line comes in from the left and the first column will do.
    if (after == buckets.begin()) return firstColumn;
    return std::max(firstColumn, std::prev(after)->Column);
}

// Draws a trace's runs from `fromColumn` on, gaps left open.
void DrawTrace(QPainter& painter, const TColumnBuckets& trace, const TRecordColumns& columns, std::int64_t fromColumn,
               const TTimeScale& time, const TValueScale& value, bool held) {
    const std::int64_t start = RunStart(trace, fromColumn, columns.FirstColumn());
    for (const QList<QPointF>& run : PointRuns(trace, start, columns.LastColumn())) {
        // The steps are made while the points are still in time and value units; the loop below
        // then maps every corner to pixels.
        QPolygonF line = held ? StepPolyline(run) : QPolygonF(run);
        for (QPointF& point : line) point = {time.X(point.x()), value.Y(point.y())};
        // A polyline of one point draws nothing, so a lone value between two gaps needs a point of
        // its own.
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
    // At least two ticks, however low the strip. A strip 90 pixels high with 15-pixel lines allows
    // 90 / 22.5 = 4. The inner max keeps a zero line height from dividing.
    return std::max(2, static_cast<int>(strip.height() / (LINES_PER_VALUE_TICK * std::max(lineHeight, 1))));
}

}  // namespace

int TChartPainter::Px(int length) const {
    // A scaled length never falls below one pixel, so gaps and ticks survive a small scale: 2 at
    // scale 0.2 rounds to 0 and becomes 1, while 4 at scale 2.5 becomes 10.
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
        // The quantity goes in after target and code, which makes six entries instead of five.
        // PaintLegend and MinimumSize split the list by position, so the order here also decides
        // which entries share a row.
        legend.insert(legend.begin() + 2,
                      {QUANTITY_COLOUR, Tr(QT_TRANSLATE_NOOP("TStripChart", "величина")), Qt::SolidLine});
    }
    return legend;
}

int TChartPainter::LegendWidth(const std::vector<TLegendItem>& legend, const QFontMetrics& metrics) const {
    int width = 0;
    for (const TLegendItem& item : legend) {
        // These four parts must match the steps by which PaintLegend moves x, or the rows are no
        // longer centred. A text 30 pixels wide takes 16 + 2 + 30 + 10 = 58 at scale 1. The gap
        // after the last entry is counted too.
        width += Px(LEGEND_LINE_LENGTH) + Px(LABEL_GAP) + metrics.horizontalAdvance(item.Text) + Px(LEGEND_GAP);
    }
    return width;
}

// The wider side is counted twice because the legend is centred: room taken at one end is lost at
// the other as well.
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
    // The area is only a probe for reading the margins that the font asks for. It starts at 0, so
    // the main strip's left is the left margin itself.
    const TChartLayout layout = Layout(QRect(0, 0, 1000, 1000), metrics);
    const int leftWidth = layout.Main.left();
    // QRect's right is the last column inside, hence the extra 1: a main strip ending at column
    // 959 leaves 40 columns, 960 to 999.
    const int rightWidth = 1000 - 1 - layout.Main.right();
    // Every text keeps clear of the others: the legend (with the quantity's
    // entry) in two rows between the titles over the main strip, the error
    // strip's two titles, the time axis's title under the plot.
    std::vector<TLegendItem> legend = Legend(true);
    // The second half has to be copied before the resize below cuts it off. Six entries give two
    // rows of three, the same split PaintLegend makes.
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
    // Texts that share a row were added up above, and texts that replace each other were compared;
    // the widest row now sets the least width.
    return {std::max({legendWidth, errorTitles, timeTitle}), LeastChartHeight(lineHeight, metrics.height(), 2)};
}

TChartLayout TChartPainter::Layout(const QRect& area, const QFontMetrics& metrics) const {
    // Only the area is compared. Whoever keeps a known layout must drop or renew it when the font,
    // the scale or the quantity's visibility changes, since all of these enter the calculation
    // below.
    if (FKnownLayout && FKnownLayout->Area == area) return FKnownLayout->Layout;
    // Sample texts stand in for the labels: a negative three-digit code and a sensor line's name
    // on the left, a negative four-digit millivolt value on the right. Fixed samples keep the
    // margins steady while the values on the axes change.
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
    // The leading :: is needed: inside the class the plain name finds this method and hides the
    // free function.
    return ::ColumnMicroseconds(FView.SpanSeconds, columns);
}

double TChartPainter::HalfBandCodes() const {
    // DeadBandVolts is the band's full width. A band of 0.2 V is 200 mV, half of it 100 mV, and
    // the last division turns that into codes.
    return FView.DeadBandVolts * lpt::TDac::MILLIVOLTS_PER_VOLT / 2 / MILLIVOLTS_PER_CODE;
}

// Finds the largest error, of either sign, among the visible columns and lets the free function
// weigh it against the band. It changes nothing itself: the painting methods use whatever half
// range they are handed, so the caller decides when the scale moves.
double TChartPainter::WantedErrorHalfRange(const TRecordColumns& columns) const {
    double largest = 0;
    for (const TColumnBucket& bucket : columns.Error.Buckets()) {
        if (bucket.Column < columns.FirstColumn()) continue;
        // Buckets ascend by column, so nothing after this one can be visible.
        if (bucket.Column > columns.LastColumn()) break;
        // Both ends of a bucket count, as the larger deviation may be on either side: a low of -7
        // and a high of 3 give 7.
        largest = std::max({largest, std::abs(bucket.Low.y()), std::abs(bucket.High.y())});
    }
    return ::WantedErrorHalfRange(largest, HalfBandCodes());
}

void TChartPainter::DrawLeftLabel(QPainter& painter, const QRect& strip, double y, const QString& text) const {
    const QFontMetrics metrics = painter.fontMetrics();
    painter.drawLine(QPointF(strip.left() - Px(TICK_LENGTH), y), QPointF(strip.left(), y));
    // The box runs from the painter's x = 0 to just before the tick, and the text is set against
    // its right end. With the strip at 40 and scale 1 it ends at 40 - 4 - 2 = 34. Half the text
    // height above y centres the label on its tick.
    const QRectF box(0, y - metrics.height() / 2.0, strip.left() - Px(TICK_LENGTH) - Px(LABEL_GAP), metrics.height());
    painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, text);
}

void TChartPainter::DrawRightLabel(QPainter& painter, const QRect& strip, double y, const QString& text) const {
    const QFontMetrics metrics = painter.fontMetrics();
    // The tick starts one column past the strip's last one, so it does not cover the plot.
    painter.drawLine(QPointF(strip.right() + 1, y), QPointF(strip.right() + 1 + Px(TICK_LENGTH), y));
    const QRectF box(strip.right() + 1 + Px(TICK_LENGTH) + Px(LABEL_GAP), y - metrics.height() / 2.0,
                     metrics.horizontalAdvance(text) + Px(LABEL_GAP), metrics.height());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void TChartPainter::Paint(QPainter& painter, const QRect& area, const TRecordColumns& columns,
                          double errorHalfRange) const {
    // The background must come first: it fills the whole area and would cover traces already
    // drawn.
    PaintBackground(painter, area, errorHalfRange);
    PaintTraces(painter, area, columns, errorHalfRange);
}

// What one painting measures its strips by, for the painter's font.
struct TChartPainter::TFrame {
    QRect Area;
    QFontMetrics Metrics;
    TChartLayout Layout;
    int LineHeight;
    int Gap;
    // One-pixel pens on the screen: a wider one is stroked as an outline
    // first, several times the cost. A picture's lines grow with it.
    qreal Thin;
    // Code errors and millivolt errors share the Errors scale, which is in codes; millivolts are
    // converted before they are placed.
    TValueScale Codes;
    TValueScale Errors;
    double RowHeight;  // of the digital strip's rows
    std::array<QRect, 3> Strips;
    // Counts from the axis's origin when the background is painted and from the record's own zero
    // when the traces are. Times from one must not be placed with the other.
    TTimeScale Time;
};

TChartPainter::TFrame TChartPainter::Frame(const QFontMetrics& metrics, const QRect& area, double errorHalfRange,
                                           std::chrono::microseconds now,
                                           std::optional<std::int64_t> columnMicroseconds) const {
    const TChartLayout layout = Layout(area, metrics);
    // Traces bring the column width their buckets were made with, so that columns and pixels
    // agree; the background has no record at hand and works the width out from the strip.
    const std::int64_t columnUs = columnMicroseconds ? *columnMicroseconds : ColumnMicroseconds(layout.Main.width());
    // The values are matched to TFrame's members by position, so a member added or moved there
    // must be added or moved here too.
    return {area,
            metrics,
            layout,
            metrics.height() + Px(LABEL_GAP),
            Px(LABEL_GAP),
            FStyle.Scale == 1 ? 1 : FStyle.Scale,
            ValueScale(layout.Main, 0, CHART_LARGEST_CODE),
            ValueScale(layout.Error, -errorHalfRange, errorHalfRange),
            layout.Digital.height() / double(DIGITAL_ROWS),
            {layout.Main, layout.Error, layout.Digital},
            {double(layout.Main.right()), now.count(), double(columnUs)}};
}

// The grid's lines and the labels beside them: nice seconds across all three
// strips, whole volts on the main strip, nice steps on the error strip.
struct TChartPainter::TTicks {
    double TimeStep = 0;
    std::vector<double> Times;
    double ErrorStep = 0;
    std::vector<double> Errors;
    double MillivoltStep = 0;
    std::vector<double> Millivolts;
};

TChartPainter::TTicks TChartPainter::Ticks(const TFrame& frame, double errorHalfRange) const {
    const QRect& main = frame.Layout.Main;
    TTicks ticks;
    const double spanSeconds = FView.SpanSeconds;
    const int mostTimeTicks =
        std::max(1, main.width() / std::max(1, frame.Metrics.averageCharWidth() * TIME_LABEL_ROOM_CHARACTERS));
    ticks.TimeStep = TimeTickStep(spanSeconds, mostTimeTicks);
    const double nowSeconds = static_cast<double>(frame.Time.NowUs) / MICROSECONDS_PER_SECOND;
    // At 12.3 s from the origin with a span of 10 s, the ticks are sought between 2.3 and 12.3.
    // Where the origin is now itself, the range is -10 to 0, and the labels count back from now.
    ticks.Times = TicksBetween(nowSeconds - spanSeconds, nowSeconds, ticks.TimeStep);
    const int mostValueTicks = MostValueTicks(frame.Layout.Error, frame.LineHeight);
    ticks.ErrorStep = NiceStep(2 * errorHalfRange, mostValueTicks);
    ticks.Errors = TicksBetween(-errorHalfRange, errorHalfRange, ticks.ErrorStep);
    const double millivoltHalfRange = errorHalfRange * MILLIVOLTS_PER_CODE;
    // Millivolts get a step of their own, because a round step in codes need not be a round one in
    // millivolts. Their ticks may therefore lie at other heights than the grid lines, which follow
    // the codes.
    ticks.MillivoltStep = NiceStep(2 * millivoltHalfRange, mostValueTicks);
    ticks.Millivolts = TicksBetween(-millivoltHalfRange, millivoltHalfRange, ticks.MillivoltStep);
    return ticks;
}

void TChartPainter::PaintBackground(QPainter& painter, const QRect& area, double errorHalfRange) const {
    // The grid lies at whole seconds from the axis's origin, wherever now
    // is.
    const TFrame frame = Frame(painter.fontMetrics(), area, errorHalfRange, FView.Now - FView.Origin, std::nullopt);
    const TTicks ticks = Ticks(frame, errorHalfRange);
    // Without antialiasing the one-pixel lines stay sharp instead of spreading over two pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(area, FStyle.Background);
    for (const QRect& strip : frame.Strips) painter.fillRect(strip, Qt::white);
    PaintGrid(painter, frame, ticks);
    PaintValueLabels(painter, frame, ticks);
    PaintTimeAxis(painter, frame, ticks);
    PaintTitles(painter, frame);
    PaintLegend(painter, frame);
    PaintBandEdges(painter, frame);
}

void TChartPainter::PaintGrid(QPainter& painter, const TFrame& frame, const TTicks& ticks) const {
    const TChartLayout& layout = frame.Layout;
    painter.setPen(QPen(GRID_COLOUR, frame.Thin));
    for (const double t : ticks.Times) {
        const double x = frame.Time.X(t * MICROSECONDS_PER_SECOND);
        for (const QRect& strip : frame.Strips) painter.drawLine(QPointF(x, strip.top()), QPointF(x, strip.bottom()));
    }
    for (const TVoltTick& tick : VoltCodeTicks()) DrawHorizontal(painter, layout.Main, frame.Codes.Y(tick.Code));
    for (const double e : ticks.Errors) DrawHorizontal(painter, layout.Error, frame.Errors.Y(e));
    // Drawn after the grid, so the darker zero line covers a grid line at the same height. The
    // same pen draws the divider between the two sensor rows.
    painter.setPen(QPen(ZERO_COLOUR, frame.Thin));
    DrawHorizontal(painter, layout.Error, frame.Errors.Y(0));
    DrawHorizontal(painter, layout.Digital, layout.Digital.top() + frame.RowHeight);
}

// Codes on the main strip's left, volts on its right; the error in codes on
// the error strip's left, in millivolts on its right.
void TChartPainter::PaintValueLabels(QPainter& painter, const TFrame& frame, const TTicks& ticks) const {
    const TChartLayout& layout = frame.Layout;
    painter.setPen(QPen(FStyle.Text, frame.Thin));
    for (const TVoltTick& tick : VoltCodeTicks()) {
        const double y = frame.Codes.Y(tick.Code);
        DrawLeftLabel(painter, layout.Main, y, TickLabel(tick.Code, 1));
        DrawRightLabel(painter, layout.Main, y, TickLabel(tick.Volts, 1));
    }
    for (const double e : ticks.Errors) {
        DrawLeftLabel(painter, layout.Error, frame.Errors.Y(e), TickLabel(e, ticks.ErrorStep));
    }
    for (const double mv : ticks.Millivolts) {
        // The scale is in codes, so the value is turned back into codes for its height while the
        // label shows millivolts.
        DrawRightLabel(painter, layout.Error, frame.Errors.Y(mv / MILLIVOLTS_PER_CODE),
                       TickLabel(mv, ticks.MillivoltStep));
    }
}

// The time axis under the strips: its ticks, their labels and its title.
void TChartPainter::PaintTimeAxis(QPainter& painter, const TFrame& frame, const TTicks& ticks) const {
    const QRect& axis = frame.Layout.TimeAxis;
    const int tick = Px(TICK_LENGTH);
    const int lineHeight = frame.LineHeight;
    painter.setPen(QPen(FStyle.Text, frame.Thin));
    const QRect timeLabels(frame.Area.left(), axis.top() + tick, frame.Area.width(), lineHeight);
    for (const double t : ticks.Times) {
        const double x = frame.Time.X(t * MICROSECONDS_PER_SECOND);
        painter.drawLine(QPointF(x, axis.top()), QPointF(x, axis.top() + tick));
        const QString text = TickLabel(t, ticks.TimeStep);
        const double width = frame.Metrics.horizontalAdvance(text);
        // The label at now ends at the edge rather than past it.
        const double left = std::min(x - width / 2, double(axis.right()) - width);
        painter.drawText(QRectF(left, timeLabels.top(), width + 1, lineHeight), Qt::AlignCenter, text);
    }
    painter.drawText(QRect(axis.left(), timeLabels.bottom() + 1, axis.width(), lineHeight), Qt::AlignCenter,
                     TimeTitle());
}

// The main strip's titles at the legend's two ends, the error strip's over
// it, and the sensor lines' names beside their rows.
void TChartPainter::PaintTitles(QPainter& painter, const TFrame& frame) const {
    const QRect& area = frame.Area;
    const TChartLayout& layout = frame.Layout;
    const int lineHeight = frame.LineHeight;
    const int gap = frame.Gap;
    painter.setPen(QPen(FStyle.Text, frame.Thin));
    const int leftTitleWidth = layout.Main.left() - area.left();
    // The box is three left margins wide, as the title may be longer than the margin. The volt
    // title's box likewise reaches two margins back over the main strip.
    painter.drawText(QRect(area.left() + gap, layout.Legend.top(), leftTitleWidth * 3, lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, Tr(CODE_TITLE));
    painter.drawText(QRect(layout.Main.right() - leftTitleWidth * 2, layout.Legend.top(),
                           area.right() - layout.Main.right() + leftTitleWidth * 2, lineHeight),
                     Qt::AlignRight | Qt::AlignVCenter, Tr(VOLT_TITLE));
    // One and a half lines above the error strip, in the space the layout leaves between the
    // strips: with 16-pixel lines and the strip at 200, the titles start at 176.
    const int errorTitleTop = layout.Error.top() - lineHeight - lineHeight / 2;
    painter.drawText(QRect(area.left() + gap, errorTitleTop, area.width() - 2 * gap, lineHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, Tr(ERROR_TITLE));
    painter.drawText(
        QRect(layout.Main.center().x(), errorTitleTop, area.right() - layout.Main.center().x(), lineHeight),
        Qt::AlignRight | Qt::AlignVCenter, Tr(MILLIVOLT_TITLE));
    // The order must match PaintTraceLines, which draws Pin10 in row 0 and Pin11 in row 1.
    const QString pins[] = {QStringLiteral("Pin10"), QStringLiteral("Pin11")};
    for (int row = 0; row < DIGITAL_ROWS; ++row) {
        // The half puts the name at the middle of its row: with rows 20 high, 10 and 30 below the
        // strip's top.
        DrawLeftLabel(painter, layout.Digital, layout.Digital.top() + (row + 0.5) * frame.RowHeight, pins[row]);
    }
}

// The legend, centred over the main strip, in one row or two.
void TChartPainter::PaintLegend(QPainter& painter, const TFrame& frame) const {
    const int lineHeight = frame.LineHeight;
    const std::vector<TLegendItem> legend = Legend(FView.QuantityShown);
    // The row count is read back from the height the layout reserved, so the two cannot disagree;
    // at least one row keeps the division below valid.
    const int rows = std::max(1, frame.Layout.Legend.height() / lineHeight);
    // Rounded up, so no entry is left over: five entries in two rows go three and two, six go
    // three and three.
    const std::size_t perRow = (legend.size() + static_cast<std::size_t>(rows) - 1) / static_cast<std::size_t>(rows);
    for (int row = 0; row < rows; ++row) {
        // The limits keep both ends within the list when the last row is not full.
        const auto first = legend.begin() + static_cast<std::ptrdiff_t>(std::min(legend.size(), row * perRow));
        const auto last = legend.begin() + static_cast<std::ptrdiff_t>(std::min(legend.size(), (row + 1) * perRow));
        const std::vector<TLegendItem> items(first, last);
        // Each row is centred by its own width, so a shorter second row sits in the middle too.
        int x = frame.Layout.Main.center().x() - LegendWidth(items, frame.Metrics) / 2;
        const int top = frame.Layout.Legend.top() + row * lineHeight;
        const int legendY = top + lineHeight / 2;
        for (const TLegendItem& item : items) {
            // The sample line uses the entry's own style, so the band appears dashed here as it
            // does in the plot, and twice the thin width makes the colour easier to see.
            painter.setPen(QPen(item.Colour, 2 * frame.Thin, item.Style));
            painter.drawLine(x, legendY, x + Px(LEGEND_LINE_LENGTH), legendY);
            x += Px(LEGEND_LINE_LENGTH) + frame.Gap;
            painter.setPen(QPen(FStyle.Text, frame.Thin));
            const int width = frame.Metrics.horizontalAdvance(item.Text);
            painter.drawText(QRect(x, top, width + 1, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, item.Text);
            x += width + Px(LEGEND_GAP);
        }
    }
}

// The band's edges, under the error they bound.
void TChartPainter::PaintBandEdges(QPainter& painter, const TFrame& frame) const {
    painter.save();
    // The band may be wider than the strip's range, and its edges would then fall on the
    // neighbouring strips. The save and restore around this keep the clip from reaching later
    // steps.
    painter.setClipRect(frame.Layout.Error);
    const double halfBand = HalfBandCodes();
    painter.setPen(QPen(BAND_COLOUR, frame.Thin, Qt::DashLine));
    DrawHorizontal(painter, frame.Layout.Error, frame.Errors.Y(halfBand));
    DrawHorizontal(painter, frame.Layout.Error, frame.Errors.Y(-halfBand));
    painter.restore();
}

// Draws every visible column straight over what the painter already holds. No start column is
// passed on, so nothing is cleared and the background stays visible between the lines.
void TChartPainter::PaintTraces(QPainter& painter, const QRect& area, const TRecordColumns& columns,
                                double errorHalfRange) const {
    const TFrame frame = Frame(painter.fontMetrics(), area, errorHalfRange, FView.Now, columns.ColumnMicroseconds());
    painter.setRenderHint(QPainter::Antialiasing, false);
    PaintTraceLines(painter, frame, columns, std::nullopt);
    PaintOverlay(painter, frame);
}

// Redraws only the columns from `fromColumn` on and clears that part to transparency first. The
// painter should therefore work on a layer of its own, as a background in the same picture would
// be erased. The metrics are passed in so that the layout follows the chart's font, whatever font
// that layer's painter has.
void TChartPainter::PaintTraceLines(QPainter& painter, const QFontMetrics& metrics, const QRect& area,
                                    const TRecordColumns& columns, double errorHalfRange,
                                    std::int64_t fromColumn) const {
    const TFrame frame = Frame(metrics, area, errorHalfRange, FView.Now, columns.ColumnMicroseconds());
    painter.setRenderHint(QPainter::Antialiasing, false);
    PaintTraceLines(painter, frame, columns, fromColumn);
}

// Repeats only the borders, badge and readout, for a caller that keeps the trace lines elsewhere.
// It must come after them to lie on top.
void TChartPainter::PaintOverlay(QPainter& painter, const QRect& area, const TRecordColumns& columns,
                                 double errorHalfRange) const {
    const TFrame frame = Frame(painter.fontMetrics(), area, errorHalfRange, FView.Now, columns.ColumnMicroseconds());
    painter.setRenderHint(QPainter::Antialiasing, false);
    PaintOverlay(painter, frame);
}

void TChartPainter::PaintOverlay(QPainter& painter, const TFrame& frame) const {
    painter.setPen(QPen(FRAME_COLOUR, frame.Thin));
    // Without this a brush left in the painter would fill the rectangles and hide the traces.
    painter.setBrush(Qt::NoBrush);
    // An outline reaches one pixel past its rectangle's size: a strip 100 wide from 0 would get
    // its right edge at 100. Taking 1 off puts it at 99, the strip's last column.
    for (const QRect& strip : frame.Strips) painter.drawRect(strip.adjusted(0, 0, -1, -1));
    if (FView.PauseBadge) PaintPauseBadge(painter, frame);
    if (FView.Readout) PaintReadout(painter, frame);
}

// The traces, the code over the target it follows; each sensor line in its
// own row.
void TChartPainter::PaintTraceLines(QPainter& painter, const TFrame& frame, const TRecordColumns& columns,
                                    std::optional<std::int64_t> fromColumn) const {
    const TChartLayout& layout = frame.Layout;
    const TTimeScale& time = frame.Time;
    const qreal thin = frame.Thin;
    const std::int64_t from = fromColumn ? std::max(*fromColumn, columns.FirstColumn()) : columns.FirstColumn();
    // The pixel columns drawn: from the left edge of the first column drawn
    // anew, cleared first.
    const int left =
        fromColumn ? std::max(layout.Main.left(), static_cast<int>(std::floor(time.X(double(from) * time.ColumnUs))))
                   : layout.Main.left();
    const auto clip = [&](QRect strip) {
        // The strip is a copy, so the layout is untouched. Each call replaces the previous clip,
        // and lines that start left of the cleared part add nothing there a second time.
        strip.setLeft(std::max(strip.left(), left));
        painter.setClipRect(strip);
        if (fromColumn) {
            // Under the usual mode a transparent fill changes nothing; Source mode writes the
            // transparency into the pixels. The usual mode must be back before any line is drawn.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(strip, Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    };
    painter.save();
    clip(layout.Main);
    painter.setPen(QPen(TARGET_COLOUR, thin));
    // Later traces cover earlier ones: target, reference, quantity, then code. The last argument
    // tells held values from flowing ones: codes and sensor lines keep their value until the next
    // change and are drawn as steps, while target, quantity and error are joined directly.
    DrawTrace(painter, columns.Target, columns, from, time, frame.Codes, false);
    painter.setPen(QPen(REFERENCE_COLOUR, thin));
    DrawTrace(painter, columns.Reference, columns, from, time, frame.Codes, true);
    if (FView.QuantityShown) {
        painter.setPen(QPen(QUANTITY_COLOUR, thin));
        DrawTrace(painter, columns.Quantity, columns, from, time, frame.Codes, false);
    }
    painter.setPen(QPen(CODE_COLOUR, thin));
    DrawTrace(painter, columns.Code, columns, from, time, frame.Codes, true);
    clip(layout.Error);
    painter.setPen(QPen(ERROR_COLOUR, thin));
    DrawTrace(painter, columns.Error, columns, from, time, frame.Errors, false);
    painter.setPen(QPen(LINE_COLOUR, thin));
    for (int row = 0; row < DIGITAL_ROWS; ++row) {
        // The row height may be fractional: a strip 41 high has rows of 20.5, and cutting to whole
        // pixels gives two of 20, the second starting 20 below the top.
        const QRect rowRect(layout.Digital.left(), layout.Digital.top() + static_cast<int>(row * frame.RowHeight),
                            layout.Digital.width(), static_cast<int>(frame.RowHeight));
        clip(rowRect);
        // The levels 0 and 1 span the row less its insets. A row from 100 to 119 at scale 1 draws
        // high at 103 and low at 116, so the lines of the two rows never touch.
        const TValueScale level{double(rowRect.top() + Px(DIGITAL_ROW_INSET)),
                                double(rowRect.bottom() - Px(DIGITAL_ROW_INSET)), 0, 1};
        DrawTrace(painter, row == 0 ? columns.Pin10 : columns.Pin11, columns, from, time, level, true);
    }
    painter.restore();
}

// "Пауза" at the main strip's top right.
void TChartPainter::PaintPauseBadge(QPainter& painter, const TFrame& frame) const {
    const QRect& main = frame.Layout.Main;
    const int gap = frame.Gap;
    const QString text = Tr(QT_TRANSLATE_NOOP("TStripChart", "Пауза"));
    // Two gaps lie beside the text inside the badge and the third keeps it off the strip's right
    // edge. With a gap of 2, a 40-pixel text and the edge at 500, the badge covers 454 to 497.
    const QRect badge(main.right() - frame.Metrics.horizontalAdvance(text) - 3 * gap, main.top() + gap,
                      frame.Metrics.horizontalAdvance(text) + 2 * gap, frame.LineHeight);
    // The background colour is slightly transparent, so traces under the badge still show faintly.
    painter.fillRect(badge, READOUT_BACKGROUND);
    painter.setPen(READOUT_COLOUR);
    painter.drawText(badge, Qt::AlignCenter, text);
}

// The picked moment: a dotted line across the strips, and its values at the
// main strip's top left.
void TChartPainter::PaintReadout(QPainter& painter, const TFrame& frame) const {
    // PaintOverlay calls this only when a readout is set; without one there is nothing to
    // dereference.
    const TChartReadout& readout = *FView.Readout;
    const QRect& main = frame.Layout.Main;
    const int gap = frame.Gap;
    // The overlay's frame is built on FView.Now, so the readout's time must be in microseconds
    // from the same zero for the line to meet the traces.
    const double readoutX = frame.Time.X(static_cast<double>(readout.Time.count()));
    painter.setPen(QPen(READOUT_COLOUR, frame.Thin, Qt::DotLine));
    for (const QRect& strip : frame.Strips) {
        painter.drawLine(QPointF(readoutX, strip.top()), QPointF(readoutX, strip.bottom()));
    }
    const QLocale locale;
    const QString text =
        Tr(QT_TRANSLATE_NOOP("TStripChart", "%1 с: цель %2 В (%3), код %4, ошибка %5 (%6 мВ)"))
            .arg(TickLabel(-readout.SecondsBeforeNow, 0.001, locale), locale.toString(readout.TargetVolts, 'f', 3),
                 locale.toString(readout.TargetCode, 'f', 1))
            .arg(readout.Code)
            .arg(TickLabel(readout.ErrorCodes, 0.1, locale), TickLabel(readout.ErrorMillivolts, 1, locale));
    const int width = frame.Metrics.horizontalAdvance(text) + 2 * gap;
    const QRect box(main.left() + gap, main.top() + gap, width, frame.LineHeight);
    painter.fillRect(box, READOUT_BACKGROUND);
    painter.setPen(READOUT_COLOUR);
    painter.drawText(box, Qt::AlignCenter, text);
}
