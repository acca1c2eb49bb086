// The simulator window's samples as a CSV file (RFC 4180: UTF-8,
// comma-separated, CR LF, one header row, one row a sample), on the time base
// of the main window's change history so that the two files join.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <chrono>
#include <deque>

#include "csvfile.h"
#include "samplerecord.h"

// Columns: time_ms (since the program started, to the microsecond),
// wall_time (ISO 8601, from the wall clock read at the program's start),
// target_V, target_code (the target in codes, with a fraction), code,
// error (code - target_code), reference (empty while there was no number),
// pin10_high and pin11_high (1 high, 0 low), quantity_V (the plant's
// measured quantity: the DAC's voltage after the plant's lag and delay),
// figures_row (1 on the rows the quality figures take, one every 10 ms of
// the plant's clock; 0 elsewhere). target_code and error are exact to their
// four decimals: the figures count those numbers. `plantStart` is the plant's
// start as time since the program started. A plain function of a copy, so
// that a save may run anywhere.
QByteArray SamplesCsv(const std::deque<TChartSample>& samples, std::chrono::microseconds plantStart,
                      const QDateTime& programWallStart);
// The same of a whole record (a snapshot, on the saving thread), read in
// place rather than copied first and handed to `sink` piece by piece as it
// is made.
void SamplesCsv(const TSampleRecord& record, std::chrono::microseconds plantStart, const QDateTime& programWallStart,
                const TCsvChunkSink& sink);
