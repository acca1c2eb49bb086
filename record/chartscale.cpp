#include "chartscale.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr double NICE_MANTISSAS[] = {1, 2, 5, 10};

// Room kept beyond the largest error and the band edges.
constexpr double ERROR_HEADROOM = 1.25;
constexpr double SMALLEST_ERROR_HALF_RANGE_CODES = 1;
// A narrower range is taken once it is this many times narrower.
constexpr double ERROR_SHRINK_RATIO = 4;

constexpr double TIME_STEPS_SECONDS[] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300, 600};

// A step's decimals are found up to this many; steps are never finer.
constexpr int MOST_DECIMALS = 9;
constexpr double WHOLE_TOLERANCE = 1e-9;

const QChar MINUS_SIGN(0x2212);

// The strips' shares of the height left to them; the digital strip has a
// line of text per row.
constexpr double MAIN_SHARE = 0.62;
constexpr int DIGITAL_ROWS = 2;
constexpr int STRIP_GAP = 4;
constexpr int TICK_LENGTH = 4;

}  // namespace

double NiceStep(double range, int most) {
    if (!(range > 0) || most <= 0) return 1;
    return NiceCeil(range / most);
}

double NiceCeil(double value) {
    if (!(value > 0)) return 1;
    const double power = std::pow(10.0, std::floor(std::log10(value)));
    for (const double mantissa : NICE_MANTISSAS) {
        // A value already on a nice number stays on it despite log10's rounding.
        if (mantissa * power >= value * (1 - WHOLE_TOLERANCE)) return mantissa * power;
    }
    return 10 * power;
}

std::vector<double> TicksBetween(double low, double high, double step) {
    std::vector<double> ticks;
    if (!(step > 0) || !(high >= low)) return ticks;
    // Below 1 a step is a whole number over a power of ten: the tick is the
    // whole multiple divided out, the nearest double to its exact value.
    const int decimals = StepDecimals(step);
    const double scale = std::pow(10.0, decimals);
    const double wholeStep = std::round(step * scale);
    const auto first = static_cast<long long>(std::ceil(low / step - WHOLE_TOLERANCE));
    const auto last = static_cast<long long>(std::floor(high / step + WHOLE_TOLERANCE));
    for (long long k = first; k <= last; ++k) ticks.push_back(static_cast<double>(k) * wholeStep / scale);
    return ticks;
}

int StepDecimals(double step) {
    for (int decimals = 0; decimals < MOST_DECIMALS; ++decimals) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::abs(scaled - std::round(scaled)) <= WHOLE_TOLERANCE * std::max(1.0, scaled)) return decimals;
    }
    return MOST_DECIMALS;
}

QString TickLabel(double value, double step, const QLocale& locale) {
    const int decimals = StepDecimals(step);
    // No "-0" for a zero that arithmetic left negative.
    const double shown = std::abs(value) < step / 2 ? 0.0 : value;
    // No group separator: a label's width is then known from its digits,
    // and "2000" reads as well as "2,000" on an axis.
    QLocale plain = locale;
    plain.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    QString text = plain.toString(std::abs(shown), 'f', decimals);
    if (shown < 0) text.prepend(MINUS_SIGN);
    return text;
}

std::vector<TVoltTick> VoltCodeTicks() {
    std::vector<TVoltTick> ticks;
    for (int volts = 0; volts <= static_cast<int>(CHART_FULL_SCALE_VOLTS); ++volts) {
        // 255 / 5 is a whole 51: every whole volt is a whole code.
        ticks.push_back({double(volts), double(volts * CHART_LARGEST_CODE / static_cast<int>(CHART_FULL_SCALE_VOLTS))});
    }
    return ticks;
}

double WantedErrorHalfRange(double largestAbsErrorCodes, double halfBandCodes) {
    const double needed = std::max({largestAbsErrorCodes, halfBandCodes, 0.0}) * ERROR_HEADROOM;
    return NiceCeil(std::max(needed, SMALLEST_ERROR_HALF_RANGE_CODES));
}

double FollowedErrorHalfRange(double shown, double wanted) {
    if (!(shown > 0) || wanted > shown || wanted * ERROR_SHRINK_RATIO <= shown) return wanted;
    return shown;
}

double TimeTickStep(double spanSeconds, int most) {
    for (const double step : TIME_STEPS_SECONDS) {
        if (spanSeconds <= step * std::max(most, 1) * (1 + WHOLE_TOLERANCE)) return step;
    }
    return TIME_STEPS_SECONDS[std::size(TIME_STEPS_SECONDS) - 1];
}

std::int64_t ColumnMicroseconds(int spanSeconds, int columns) {
    constexpr double MICROSECONDS_PER_SECOND = 1e6;
    return std::max<std::int64_t>(1, std::llround(spanSeconds * MICROSECONDS_PER_SECOND / std::max(columns, 1)));
}

int ZoomedSpan(int spanSeconds, int steps) {
    const int* begin = std::begin(ZOOM_SPANS_SECONDS);
    const int* end = std::end(ZOOM_SPANS_SECONDS);
    const int last = static_cast<int>(std::size(ZOOM_SPANS_SECONDS)) - 1;
    // The index of the step at or below the span, and whether it is on it.
    const int* at = std::upper_bound(begin, end, spanSeconds);
    int index = static_cast<int>(at - begin) - 1;
    const bool onStep = index >= 0 && *(at - 1) == spanSeconds;
    if (steps > 0) {
        index = onStep ? index - steps : index - steps + 1;
    } else if (steps < 0) {
        index -= steps;
    } else if (!onStep) {
        return std::clamp(spanSeconds, SHORTEST_SPAN_SECONDS, LONGEST_SPAN_SECONDS);
    }
    return ZOOM_SPANS_SECONDS[std::clamp(index, 0, last)];
}

TChartLayout ChartLayout(const QRect& area, int lineHeight, int leftWidth, int rightWidth, int legendRows,
                         double scale) {
    const int tickLength = std::max(1, static_cast<int>(std::lround(TICK_LENGTH * scale)));
    const int stripGap = std::max(1, static_cast<int>(std::lround(STRIP_GAP * scale)));
    const int left = area.left() + leftWidth + tickLength;
    const int width = std::max(1, area.width() - leftWidth - rightWidth - 2 * tickLength);
    TChartLayout layout;
    int y = area.top();
    layout.Legend = QRect(area.left(), y, area.width(), legendRows * lineHeight);
    // A strip's top tick label stands half a line above it: the titles over
    // the strip keep clear of it.
    const int titleRow = lineHeight + lineHeight / 2;
    const int legendExtra = (legendRows - 1) * lineHeight;
    y += titleRow + legendExtra;
    // Under the strips: the tick labels and the title. Between the main and
    // the error strip: the error strip's axis titles.
    const int timeAxisHeight = tickLength + 2 * lineHeight;
    const int digitalHeight = DIGITAL_ROWS * lineHeight;
    const int fixed = 2 * titleRow + legendExtra + stripGap + digitalHeight + timeAxisHeight;
    const int analog = std::max(2, area.height() - fixed);
    const int mainHeight = std::max(1, static_cast<int>(analog * MAIN_SHARE));
    const int errorHeight = std::max(1, analog - mainHeight);
    layout.Main = QRect(left, y, width, mainHeight);
    y += mainHeight + titleRow;
    layout.Error = QRect(left, y, width, errorHeight);
    y += errorHeight + stripGap;
    layout.Digital = QRect(left, y, width, digitalHeight);
    y += digitalHeight;
    layout.TimeAxis = QRect(left, y, width, timeAxisHeight);
    return layout;
}

int LeastChartHeight(int lineHeight, int textHeight, int legendRows) {
    const int titleRow = lineHeight + lineHeight / 2;
    const int fixed = 2 * titleRow + (legendRows - 1) * lineHeight + STRIP_GAP + DIGITAL_ROWS * lineHeight +
                      TICK_LENGTH + 2 * lineHeight;
    const int volts = static_cast<int>(VoltCodeTicks().size()) - 1;
    const int mainHeight = volts * textHeight;
    const int errorHeight = 2 * textHeight;
    const int analog = std::max(static_cast<int>(std::ceil(mainHeight / MAIN_SHARE)),
                                static_cast<int>(std::ceil(errorHeight / (1 - MAIN_SHARE))));
    return fixed + analog + 1;
}
