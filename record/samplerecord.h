// What the simulator window charts and saves: the plant's samples over the
// whole run, each with the reference captured in the main window. The chart
// shows the newest span of them; a save writes them all.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>

#include "plant.h"
#include "segmentring.h"

// One moment of the loop. The reference is NaN while the main window's
// reference field holds no number.
struct TChartSample {
    std::chrono::microseconds Time;  // since the plant started
    double TargetVolts;
    std::uint8_t Code;
    double Reference;
    bool Pin10High;
    bool Pin11High;
    // The plant's measured quantity, in volts: the DAC's voltage after the
    // plant's lag and delay (the DAC's own voltage without them).
    double QuantityVolts = 0;
    // One of the moments the quality figures take (every 10 ms of the
    // plant's clock): the figures can be worked out again from these rows.
    bool FiguresMoment = false;
    bool operator==(const TChartSample&) const = default;
};

class TSampleRecord {
public:
    // A target that moves smoothly needs no more than this many points a
    // second on a chart; a change of the code or of a line is kept whenever
    // it happens.
    static constexpr std::chrono::microseconds TARGET_SAMPLE_PERIOD{10'000};
    // The chart's span: what it shows of the record, not what the record
    // keeps.
    static constexpr std::chrono::seconds DEFAULT_SPAN{60};
    static constexpr std::chrono::seconds LONGEST_SPAN{600};
    // The record keeps the newest this many samples, the oldest going first:
    // twenty hours of a loop at rest (the target's 100 samples a second), an
    // hour of a code change and a line change every millisecond (the most
    // the plant's millisecond steps and the fastest tick make); at most
    // about 180 MB. It takes room for the chart's default span at a code change
    // every millisecond at the start, then more in segments as it fills, so
    // that it never copies itself while a fast loop runs; room that a
    // snapshot no longer holds is reused.
    static constexpr std::size_t CAPACITY = 7'500'000;
    static constexpr std::size_t INITIAL_CAPACITY = 60 * (1000 + 100);

    explicit TSampleRecord(std::size_t capacity = CAPACITY);

    // Takes a plant sample with the reference of that moment. It is kept when
    // the code, a line or the reference changed, a target sample is due, or
    // it is a moment of the quality figures (kept and marked as such).
    void Offer(const lpt::TPlantSample& sample, double reference, bool figuresMoment = false);

    // The chart's span, brought into 1 s .. LONGEST_SPAN; the record keeps
    // what it holds.
    void SetSpan(std::chrono::seconds span);
    std::chrono::seconds Span() const { return FSpan; }

    // A fresh recording: no samples, the next offer kept whatever it holds.
    void Clear();

    std::size_t Size() const { return FRing.Size(); }
    std::size_t Capacity() const { return FCapacity; }
    // Samples dropped to make room since the start or the last Clear.
    std::uint64_t Dropped() const { return FDropped; }
    // Oldest first.
    TChartSample At(std::size_t index) const { return Unpacked(FRing.At(index)); }
    // Calls `visit` for every sample, oldest first, without a copy of the
    // record.
    template <typename TVisit>
    void ForEach(TVisit visit) const {
        for (std::size_t i = 0; i < Size(); ++i) visit(At(i));
    }
    // The same for the samples at or after `from` (plant time), as the
    // chart draws its span of a long record.
    template <typename TVisit>
    void ForEachSince(std::chrono::microseconds from, TVisit visit) const {
        for (std::size_t i = FirstAtOrAfter(from); i < Size(); ++i) visit(At(i));
    }
    // A copy of the samples, oldest first.
    std::deque<TChartSample> Samples() const;

    // The record as it is now, for reading on another thread while this one
    // goes on recording: it costs a pointer per few thousand samples and at
    // most one segment's copy at the next sample, and nothing recorded here
    // afterwards reaches it. Made and dropped on the recording thread.
    TSampleRecord Snapshot() const { return *this; }

private:
    // Samples per segment of the storage.
    static constexpr std::size_t SEGMENT_LENGTH = 8192;

    // A sample as kept: 24 bytes instead of 40. The reference is the main
    // window's whole number; the target keeps a float's 24 bits (under a
    // microvolt at 5 V).
    struct TStored {
        std::int64_t TimeUs;
        float TargetVolts;
        std::int32_t Reference;
        std::uint8_t Code;
        std::uint8_t Flags;
        float QuantityVolts;
    };
    static_assert(sizeof(TStored) == 24, "a stored sample takes 24 bytes");
    static constexpr std::uint8_t PIN10_HIGH = 1;
    static constexpr std::uint8_t PIN11_HIGH = 2;
    static constexpr std::uint8_t NO_REFERENCE = 4;
    static constexpr std::uint8_t FIGURES_MOMENT = 8;

    static TStored Packed(const TChartSample& sample);
    static TChartSample Unpacked(const TStored& stored);
    std::size_t FirstAtOrAfter(std::chrono::microseconds from) const;

    std::size_t FCapacity;
    std::chrono::seconds FSpan = DEFAULT_SPAN;
    TSegmentRing<TStored, SEGMENT_LENGTH> FRing;
    std::uint64_t FDropped = 0;
};
