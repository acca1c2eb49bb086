// The strip chart's arithmetic, kept apart from painting: tick values and
// their labels, the error strip's range, the zoom steps, the strips' places.
#pragma once

#include <QLocale>
#include <QRect>
#include <QString>
#include <cmath>
#include <cstdint>
#include <vector>

#include "plant.h"

// The DAC's scale, as the chart's axes show it: code 255 is 5 V.
inline constexpr int CHART_LARGEST_CODE = lpt::TLptPlant::LARGEST_CODE;
inline constexpr double CHART_FULL_SCALE_VOLTS = lpt::TLptPlant::FULL_SCALE_VOLTS;
inline constexpr double MILLIVOLTS_PER_CODE = lpt::TLptPlant::MILLIVOLTS_PER_CODE;

inline constexpr double TargetCode(double volts) { return volts * lpt::TLptPlant::CODES_PER_VOLT; }
// The same in whole ten-thousandths of a code, rounded: the samples file's
// target_code and the quality figures hold exactly this.
inline std::int64_t TargetTenThousandths(double volts) { return std::llround(TargetCode(volts) * 10000); }

// The smallest step of 1, 2 or 5 times a power of ten that cuts `range` into
// at most `most` steps. A range or count of nothing gives 1.
double NiceStep(double range, int most);

// The smallest 1, 2 or 5 times a power of ten at or above `value` (> 0).
double NiceCeil(double value);

// Every whole multiple of `step` within [low, high], rising. Worked out as
// k * step, never by adding steps up, so that a tick lands on its exact
// value; steps below 1 are divided out of a power of ten for the same reason.
std::vector<double> TicksBetween(double low, double high, double step);

// The fewest decimals that show every multiple of `step` exactly (1.25 with
// a step of 0.25: two).
int StepDecimals(double step);

// A tick's label with the step's decimals and a true minus sign.
QString TickLabel(double value, double step, const QLocale& locale = QLocale());

// A tick of the main strip: a whole volt and the code it is at.
struct TVoltTick {
    double Volts;
    double Code;
    bool operator==(const TVoltTick&) const = default;
};

// The main strip's ticks: every whole volt of the DAC's scale, each with its
// exact code, so that the code axis and the volt axis read at one height.
std::vector<TVoltTick> VoltCodeTicks();

// The error strip's half range in codes for the largest error in view and
// the band's half width: the error and the band edges with a quarter to spare,
// at least a code, on a 1-2-5 value so that the end ticks fall on it.
double WantedErrorHalfRange(double largestAbsErrorCodes, double halfBandCodes);

// The half range shown next, from the one shown now: a wider one is taken at
// once; a narrower one only when it is at most a quarter of the shown one, so
// that the strip does not jump at every swing of the error.
double FollowedErrorHalfRange(double shown, double wanted);

// The time axis's tick step in seconds for a span shown in room for at most
// `most` ticks: whole seconds of a clock's round values from a second up,
// tenths below.
double TimeTickStep(double spanSeconds, int most);

// A pixel column's duration for a span shown over `columns` columns, in
// whole microseconds (at least one): the columns are keyed by it.
std::int64_t ColumnMicroseconds(int spanSeconds, int columns);

// The spans that the mouse wheel steps through, in seconds.
inline constexpr int ZOOM_SPANS_SECONDS[] = {1, 2, 5, 10, 20, 30, 60, 120, 300, 600};
inline constexpr int SHORTEST_SPAN_SECONDS = 1;
inline constexpr int LONGEST_SPAN_SECONDS = 600;

// The span `steps` zoom steps from `spanSeconds`: a positive step zooms in
// (a shorter span). A span between two steps moves to the next one that way.
// Stops at the shortest and the longest span.
int ZoomedSpan(int spanSeconds, int steps);

// Where the chart's parts lie within its area.
struct TChartLayout {
    QRect Legend;    // the legend and the main strip's axis titles
    QRect Main;      // target, code and reference
    QRect Error;     // the tracking error
    QRect Digital;   // the two sensor lines, a row each
    QRect TimeAxis;  // tick labels and the axis title under the strips
};

// Lays out an area for text lines `lineHeight` high and axis labels
// `leftWidth` and `rightWidth` wide. The strips share one left and right
// edge: one time axis for all three.
// The legend takes `legendRows` text lines. A picture drawn larger than the
// screen's chart gives `scale`: its ticks and gaps grow with its text.
TChartLayout ChartLayout(const QRect& area, int lineHeight, int leftWidth, int rightWidth, int legendRows = 1,
                         double scale = 1);

// The least height of an area that ChartLayout lays out with the main
// strip's volt ticks at least a text's height `textHeight` apart and room in
// the error strip for its two end ticks' labels.
int LeastChartHeight(int lineHeight, int textHeight, int legendRows = 1);
