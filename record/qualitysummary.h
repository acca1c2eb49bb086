// The tracking-quality figures of a run, with the settings they were taken
// under, as a one-row CSV file beside the samples file: a class that runs
// many settings can put the rows of all its files under one header and
// compare them in a spreadsheet. Written by the simulator window's CSV save
// and by a run without a window alike.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "plant.h"
#include "ticklateness.h"
#include "trackingquality.h"

// The main window's tracking as it stands: the tick and the mode.
struct TTrackingSettings {
    int TickMs = 0;
    bool SinglePulse = false;
};

// What the figures cover: in the simulator window the chart's span or the
// whole record (since the last "Сброс", new band or recording); without a
// window the run, less the seconds its --skip left out at the start.
struct TFiguresCover {
    enum class TOver { Unknown, Chart, Record, Run };
    TOver Over = TOver::Unknown;
    double SkipSeconds = 0;  // a run's only
};

// The summary's name beside a samples file: "run.csv" gives
// "run.quality.csv"; a name not ending in ".csv" gets ".quality.csv"
// appended.
QString QualitySummaryPath(const QString& samplesPath);

// The summary file's text: RFC 4180 (UTF-8, comma-separated, CR LF), one
// header row and one row. Columns, settings first:
//   tick_ms, mode (cont or pulse; both empty when not known),
//   motion (still, drift, sine, walk or steps, as the command line names
//   them), centre_V, then the motion's own parameters (drift_V_per_s,
//   sine_amplitude_V, sine_period_s, walk_step_V, step_height_V,
//   step_period_s: empty where the motion has none of them), speed, seed,
//   band_mV, noise_mV, pulse_ms (empty without pulse mode), pulse_repeat_ms
//   (empty without repeats), pin10_line and pin11_line (sensor, high or
//   low: forced lines change the figures), lag_ms and delay_ms (the
//   plant's lag time constant and transport delay, 0 without);
// then what the figures cover:
//   figures_over (chart, record or run; empty when not known), skip_s (the
//   seconds a run left out at its start; empty but for a run);
// then the figures:
//   span_s, samples, mean_abs_error_codes, rms_error_codes,
//   max_abs_error_codes, mean_abs_error_mV, rms_error_mV, max_abs_error_mV,
//   in_band_percent, steps_per_s, reversals_per_s, tracking_lag_ms (empty
//   when the figures tell no lag), tracking_lag_reason (why not, then:
//   target_too_still, span_too_short or search_limit; empty with a lag),
//   lag_search_ms (the lag was looked for within ± this; empty for a target
//   too still). With no samples, the figures after `samples` are empty;
// last, how the tracking tick kept its time over the same span:
//   late_ticks (ticks that came more than one and a half periods after the
//   one before) and longest_wait_ms (the longest wait among them, 0 with
//   none late); both empty where the ticks were not timed: a run on its own
//   clock (--fast) keeps the tick exactly.
// Numbers are plain decimals: no exponent, no group separator, no trailing
// zeros.
QByteArray QualitySummaryCsv(const std::optional<TTrackingSettings>& tracking, const lpt::TPlantSettings& plant,
                             const TQualityFigures& figures, const TFiguresCover& cover = {},
                             const std::optional<TLateTickFigures>& lateTicks = std::nullopt);
