// The simulator window's samples as a CSV file: UTF-8, comma-separated, one
// header row, one row a sample.
#pragma once

#include <QByteArray>
#include <QString>
#include <deque>

#include "samplerecord.h"

// Columns: time in ms from the plant's start (to the microsecond), the
// target in volts, the output code, the reference (empty while there was no
// number), and each line, 1 for high and 0 for low.
QByteArray SamplesCsv(const std::deque<TChartSample>& samples);

// Writes the file whole or not at all: an existing file is replaced only
// once every byte is on disk. False with the reason in `error` when that
// fails.
bool SaveSamplesCsv(const QString& path, const std::deque<TChartSample>& samples, QString* error);
