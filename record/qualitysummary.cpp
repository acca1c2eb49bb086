/*
 * Turns one run's settings and tracking figures into the text of a two-line CSV, and derives that
 * file's path from the samples file's. The row is built left to right: settings and cover first,
 * then the figures, then the late ticks, with empty fields filling whatever a stage leaves out.
 * Cells are matched to column names by position alone, so the order in which they are appended has
 * to follow the header's. The small helpers turn numbers and enumerators into field text, and no
 * state is kept between calls.
 */
#include "qualitysummary.h"

#include <QByteArrayList>
#include <cmath>

namespace {

// A new column needs its name here and its cell at the same place in the row. The padding in
// QualitySummaryCsv fills up to this list's length, so a forgotten cell doesn't shorten the row
// but shifts the later cells of its stage under the wrong names.
const QByteArrayList HEADER = {"tick_ms",
                               "mode",
                               "motion",
                               "centre_V",
                               "drift_V_per_s",
                               "sine_amplitude_V",
                               "sine_period_s",
                               "walk_step_V",
                               "step_height_V",
                               "step_period_s",
                               "speed",
                               "seed",
                               "band_mV",
                               "noise_mV",
                               "pulse_ms",
                               "pulse_repeat_ms",
                               "pin10_line",
                               "pin11_line",
                               "lag_ms",
                               "delay_ms",
                               "figures_over",
                               "skip_s",
                               "span_s",
                               "samples",
                               "mean_abs_error_codes",
                               "rms_error_codes",
                               "max_abs_error_codes",
                               "mean_abs_error_mV",
                               "rms_error_mV",
                               "max_abs_error_mV",
                               "in_band_percent",
                               "steps_per_s",
                               "reversals_per_s",
                               "tracking_lag_ms",
                               "tracking_lag_reason",
                               "lag_search_ms",
                               "late_ticks",
                               "longest_wait_ms"};

// The last columns: late_ticks and longest_wait_ms.
constexpr qsizetype LATE_TICK_COLUMNS = 2;

// A plain decimal to `decimals` places at most: "0.5", "30", never "1e-05"
// or "-0".
QByteArray Decimal(double value, int decimals) {
    // Fixed notation always writes all the decimals, and the zeros are then cut from the end: 0.5
    // to six places goes from "0.500000" to "0.5", and 30 to three places from "30.000" through
    // "30." to "30".
    QByteArray text = QByteArray::number(value, 'f', decimals);
    // Zeros are cut only behind a decimal point: with no decimals, "30" would otherwise become
    // "3".
    if (text.contains('.')) {
        while (text.endsWith('0')) text.chop(1);
        if (text.endsWith('.')) text.chop(1);
    }
    // A small negative value can round to nothing and keep its sign: -0.0001 to three places is
    // "-0.000", cut to "-0" above.
    if (text == "-0") text = "0";
    return text;
}

// Unknown gives an empty field. The switch has no default label, so a compiler can warn when a new
// enumerator is left out; the return after it serves values outside the enumeration.
QByteArray OverName(TFiguresCover::TOver over) {
    switch (over) {
        case TFiguresCover::TOver::Unknown:
            return {};
        case TFiguresCover::TOver::Chart:
            return "chart";
        case TFiguresCover::TOver::Record:
            return "record";
        case TFiguresCover::TOver::Run:
            return "run";
    }
    return {};
}

// Asked only when the figures hold no lag, so that the reason column is filled exactly when the
// lag column is empty.
QByteArray NoLagName(TNoLag reason) {
    switch (reason) {
        case TNoLag::TargetTooStill:
            return "target_too_still";
        case TNoLag::SpanTooShort:
            return "span_too_short";
        case TNoLag::SearchLimit:
            return "search_limit";
    }
    return {};
}

// None means that the line isn't forced, which the file spells "sensor" rather than leaving the
// field empty.
QByteArray LineName(lpt::TLineOverride line) {
    switch (line) {
        case lpt::TLineOverride::None:
            return "sensor";
        case lpt::TLineOverride::High:
            return "high";
        case lpt::TLineOverride::Low:
            return "low";
    }
    return {};
}

}  // namespace

// The ending is matched in any case and replaced in lower case: "RUN.CSV" gives "RUN.quality.csv",
// while "run.txt" keeps its ending and gives "run.txt.quality.csv".
QString QualitySummaryPath(const QString& samplesPath) {
    const QString csv = QStringLiteral(".csv");
    const QString stem = samplesPath.endsWith(csv, Qt::CaseInsensitive) ? samplesPath.chopped(csv.size()) : samplesPath;
    return stem + QStringLiteral(".quality.csv");
}

QByteArray QualitySummaryCsv(const std::optional<TTrackingSettings>& tracking, const lpt::TPlantSettings& plant,
                             const TQualityFigures& figures, const TFiguresCover& cover,
                             const std::optional<TLateTickFigures>& lateTicks) {
    using lpt::TTargetMotion;
    const auto volts = [](double value) { return Decimal(value, 6); };
    const auto seconds = [](double value) { return Decimal(value, 3); };
    // Keeps a motion parameter only under the motion it belongs to. The plant's settings hold the
    // parameters of every motion at once, and the others would read as if they had been in force.
    const auto only = [&plant](TTargetMotion motion, const QByteArray& text) {
        return plant.Motion == motion ? text : QByteArray();
    };
    // These 24 cells are written for every run, up to and including the sample count. A setting
    // that doesn't apply puts in an empty cell instead of none, which keeps the later ones in
    // their columns.
    QByteArrayList row = {
        tracking ? QByteArray::number(tracking->TickMs) : QByteArray(),
        tracking ? QByteArray(tracking->SinglePulse ? "pulse" : "cont") : QByteArray(),
        lpt::MotionName(plant.Motion),
        volts(plant.CentreVolts),
        only(TTargetMotion::Drift, volts(plant.DriftVoltsPerSecond)),
        only(TTargetMotion::Sine, volts(plant.SineAmplitudeVolts)),
        only(TTargetMotion::Sine, seconds(plant.SinePeriodSeconds)),
        only(TTargetMotion::RandomWalk, volts(plant.WalkStepVolts)),
        only(TTargetMotion::Steps, volts(plant.StepHeightVolts)),
        only(TTargetMotion::Steps, seconds(plant.StepPeriodSeconds)),
        Decimal(plant.Speed, 6),
        QByteArray::number(static_cast<qulonglong>(plant.Seed)),
        Decimal(plant.DeadBandVolts * lpt::TDac::MILLIVOLTS_PER_VOLT, 3),
        Decimal(plant.NoiseVolts * lpt::TDac::MILLIVOLTS_PER_VOLT, 3),
        plant.PulseMode ? QByteArray::number(plant.PulseMilliseconds) : QByteArray(),
        plant.PulseMode && plant.PulseRepeatMilliseconds > 0 ? QByteArray::number(plant.PulseRepeatMilliseconds)
                                                             : QByteArray(),
        LineName(plant.Pin10),
        LineName(plant.Pin11),
        Decimal(plant.LagMilliseconds, 3),
        Decimal(plant.DelayMilliseconds, 3),
        OverName(cover.Over),
        cover.Over == TFiguresCover::TOver::Run ? seconds(cover.SkipSeconds) : QByteArray(),
        seconds(figures.SpanSeconds),
        QByteArray::number(static_cast<qulonglong>(figures.Samples)),
    };
    // Without samples the twelve figure cells are left to the padding below, so they read as empty
    // and not as a perfect zero error.
    if (figures.Samples > 0) {
        const auto codes = [](double value) { return Decimal(value, 4); };
        // Scales the unrounded error in codes, so the millivolt columns don't inherit the
        // four-place rounding of the code columns.
        const auto millivolts = [](double codesValue) {
            return Decimal(codesValue * lpt::TLptPlant::MILLIVOLTS_PER_CODE, 3);
        };
        // The last three cells depend on each other: a lag comes with no reason, a missing lag
        // with one. The search range is left out only when there is no lag because the target was
        // too still.
        row << codes(figures.MeanAbsError) << codes(figures.RmsError) << codes(figures.MaxAbsError)
            << millivolts(figures.MeanAbsError) << millivolts(figures.RmsError) << millivolts(figures.MaxAbsError)
            << Decimal(figures.InBandPercent, 3) << Decimal(figures.StepsPerSecond, 4)
            << Decimal(figures.ReversalsPerSecond, 4) << (figures.HasLag ? Decimal(figures.LagMs, 3) : QByteArray())
            << (figures.HasLag ? QByteArray() : NoLagName(figures.NoLag))
            << (figures.HasLag || figures.NoLag != TNoLag::TargetTooStill ? Decimal(figures.LagSearchMs, 3)
                                                                          : QByteArray());
    }
    while (row.size() < HEADER.size() - LATE_TICK_COLUMNS) row << QByteArray();
    // The padding above has brought the row to 36 cells, with or without figures, so these two
    // land in the last two of the 38 columns. Without timed ticks the next loop leaves them empty,
    // which differs from a timed run with none late, where they are numbers.
    if (lateTicks) {
        row << QByteArray::number(static_cast<qlonglong>(lateTicks->Late))
            << Decimal(lpt::Milliseconds(lateTicks->LongestWait), 3);
    }
    while (row.size() < HEADER.size()) row << QByteArray();
    // No field holds a comma, a quote or a line break: none needs quoting.
    return HEADER.join(',') + "\r\n" + row.join(',') + "\r\n";
}
