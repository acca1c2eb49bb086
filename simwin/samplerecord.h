// What the simulator window charts and saves: the plant's samples over the
// chart's span, each with the reference captured in the main window.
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
    bool operator==(const TChartSample&) const = default;
};

class TSampleRecord {
public:
    // A target that moves smoothly needs no more than this many points a
    // second on a chart; a change of the code or of a line is kept whenever
    // it happens.
    static constexpr std::chrono::microseconds TARGET_SAMPLE_PERIOD{10'000};
    static constexpr std::chrono::seconds DEFAULT_SPAN{60};
    static constexpr std::chrono::seconds LONGEST_SPAN{600};
    // Room for the default span at a code change every millisecond and the
    // target's own samples, taken at the start: the record does not grow
    // while a run at the fastest tick fills its first span. It grows only
    // beyond that (a longer span, a faster source, room that a snapshot
    // still holds), and keeps the room it has for reuse.
    static constexpr std::size_t INITIAL_CAPACITY = 60 * (1000 + 100);

    TSampleRecord();

    // Takes a plant sample with the reference of that moment. It is kept when
    // the code, a line or the reference changed, or a target sample is due;
    // samples older than the span before it go.
    void Offer(const lpt::TPlantSample& sample, double reference);

    // The span is brought into 1 s .. LONGEST_SPAN; a shorter one drops the
    // samples that fall out of it at once.
    void SetSpan(std::chrono::seconds span);
    std::chrono::seconds Span() const { return FSpan; }

    std::size_t Size() const { return FRing.Size(); }
    // Oldest first.
    const TChartSample& At(std::size_t index) const { return FRing.At(index); }
    // Calls `visit` for every sample, oldest first, without a copy.
    template <typename TVisit>
    void ForEach(TVisit visit) const {
        for (std::size_t i = 0; i < Size(); ++i) visit(At(i));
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

    void DropOlderThan(std::chrono::microseconds newest);

    std::chrono::seconds FSpan = DEFAULT_SPAN;
    TSegmentRing<TChartSample, SEGMENT_LENGTH> FRing;
};
