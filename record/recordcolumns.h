// The strip chart's traces taken from the sample record, kept up frame by
// frame: each update visits only the samples recorded since the last one and
// drops the columns that left the view. A new column duration (span or
// width), a fresh recording, or a jump past everything taken, rebuilds them
// from the record's samples in view, once.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "columnbuckets.h"
#include "samplerecord.h"

class TRecordColumns {
public:
    // The view: `columns` pixel columns of `columnMicroseconds` each, the
    // newest holding `now` (plant time).
    void Update(const TSampleRecord& record, std::chrono::microseconds now, int columns,
                std::int64_t columnMicroseconds);
    // The record was started afresh: the next update rebuilds.
    void Invalidate() { FValid = false; }

    // The view's column range, as of the last update.
    std::int64_t FirstColumn() const { return FFirstColumn; }
    std::int64_t LastColumn() const { return FLastColumn; }
    std::int64_t ColumnMicroseconds() const { return Code.ColumnMicroseconds(); }
    // Samples visited by the last update, and whether it rebuilt.
    std::size_t LastVisited() const { return FLastVisited; }
    bool LastRebuilt() const { return FLastRebuilt; }
    // How often the columns were rebuilt: what was drawn of them before
    // the count moved is drawn anew.
    std::uint64_t Rebuilds() const { return FRebuilds; }

    // Target, code and the plant's quantity in codes, the reference (gaps
    // where it is no number), the error (code - target code) and the lines
    // (1 high, 0 low).
    TColumnBuckets Target, Code, Quantity, Reference, Error, Pin10, Pin11;

private:
    void Rebuild(const TSampleRecord& record, std::int64_t columnMicroseconds);
    void Take(const TChartSample& sample);

    bool FValid = false;
    std::int64_t FFirstColumn = 0;
    std::int64_t FLastColumn = -1;
    // The record's size and dropped count when it was last read: the next
    // unread sample's index follows from them.
    std::size_t FReadSize = 0;
    std::uint64_t FReadDropped = 0;
    std::int64_t FLastTimeUs = 0;
    std::size_t FLastVisited = 0;
    bool FLastRebuilt = false;
    std::uint64_t FRebuilds = 0;
};

// The record's sample in force at `time`: the last one at or before it. None
// before the first sample.
std::optional<TChartSample> SampleAt(const TSampleRecord& record, std::chrono::microseconds time);
