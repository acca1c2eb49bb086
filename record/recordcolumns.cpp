#include "recordcolumns.h"

#include <algorithm>

#include "chartscale.h"

void TRecordColumns::Update(const TSampleRecord& record, std::chrono::microseconds now, int columns,
                            std::int64_t columnMicroseconds) {
    columnMicroseconds = std::max<std::int64_t>(columnMicroseconds, 1);
    FLastColumn = FloorDiv(now.count(), columnMicroseconds);
    FFirstColumn = FLastColumn - std::max(columns, 1) + 1;

    // The samples dropped from the record's front since the last read move
    // the next unread one towards the front; a fresh recording is seen as a
    // record that dropped its count or shrank, or went back in time.
    const std::uint64_t droppedSince = record.Dropped() - FReadDropped;
    bool rebuild = !FValid || columnMicroseconds != Code.ColumnMicroseconds() || record.Dropped() < FReadDropped ||
                   droppedSince > FReadSize || FReadSize - droppedSince > record.Size();
    const std::size_t next = rebuild ? 0 : FReadSize - static_cast<std::size_t>(droppedSince);
    if (!rebuild && next < record.Size()) {
        const std::int64_t firstNew = record.At(next).Time.count();
        // Everything taken has left the view: the record's view is the
        // cheaper read.
        rebuild = firstNew < FLastTimeUs || FloorDiv(firstNew, columnMicroseconds) < FFirstColumn;
    }
    FLastRebuilt = rebuild;
    if (rebuild) {
        Rebuild(record, columnMicroseconds);
    } else {
        FLastVisited = record.Size() - next;
        for (std::size_t i = next; i < record.Size(); ++i) Take(record.At(i));
    }
    FReadSize = record.Size();
    FReadDropped = record.Dropped();
    for (TColumnBuckets* trace : {&Target, &Code, &Quantity, &Reference, &Error, &Pin10, &Pin11})
        trace->DropBefore(FFirstColumn);
}

void TRecordColumns::Rebuild(const TSampleRecord& record, std::int64_t columnMicroseconds) {
    for (TColumnBuckets* trace : {&Target, &Code, &Quantity, &Reference, &Error, &Pin10, &Pin11})
        trace->Reset(columnMicroseconds);
    FValid = true;
    ++FRebuilds;
    FLastVisited = 0;
    FLastTimeUs = 0;
    record.ForEachSince(std::chrono::microseconds(FFirstColumn * columnMicroseconds), [this](const TChartSample& s) {
        ++FLastVisited;
        Take(s);
    });
}

void TRecordColumns::Take(const TChartSample& s) {
    const std::int64_t time = s.Time.count();
    const double targetCode = TargetCode(s.TargetVolts);
    Target.Add(time, targetCode);
    Code.Add(time, s.Code);
    Quantity.Add(time, TargetCode(s.QuantityVolts));
    Reference.Add(time, s.Reference);
    Error.Add(time, s.Code - targetCode);
    Pin10.Add(time, s.Pin10High ? 1 : 0);
    Pin11.Add(time, s.Pin11High ? 1 : 0);
    FLastTimeUs = time;
}

std::optional<TChartSample> SampleAt(const TSampleRecord& record, std::chrono::microseconds time) {
    // The first sample after `time`, by halves: a click must not walk a
    // record of millions.
    std::size_t low = 0, high = record.Size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (record.At(middle).Time <= time) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    if (low == 0) return std::nullopt;
    return record.At(low - 1);
}
