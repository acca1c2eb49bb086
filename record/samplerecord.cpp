/*
 * Thins the plant's samples as they are offered, keeps them packed in a bounded ring, and unpacks
 * them again for each reader. Lookup by time halves the ring, so samples have to arrive in time
 * order.
 */
#include "samplerecord.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lptregisters.h"

// At least one place is kept: with a capacity of 0, the first offer would find the record full and
// pop from an empty ring.
TSampleRecord::TSampleRecord(std::size_t capacity)
    : FCapacity(std::max<std::size_t>(capacity, 1)), FRing(std::min(FCapacity, INITIAL_CAPACITY)) {}

// NaN has no integer value, so a missing reference is stored as 0 with a flag that tells it from a
// real 0.
TSampleRecord::TStored TSampleRecord::Packed(const TChartSample& s) {
    const bool number = !std::isnan(s.Reference);
    return {s.Time.count(),
            static_cast<float>(s.TargetVolts),
            number ? static_cast<std::int32_t>(s.Reference) : 0,
            s.Code,
            static_cast<std::uint8_t>((s.Pin10High ? PIN10_HIGH : 0) | (s.Pin11High ? PIN11_HIGH : 0) |
                                      (number ? 0 : NO_REFERENCE) | (s.FiguresMoment ? FIGURES_MOMENT : 0)),
            static_cast<float>(s.QuantityVolts)};
}

TChartSample TSampleRecord::Unpacked(const TStored& s) {
    return {std::chrono::microseconds(s.TimeUs),
            static_cast<double>(s.TargetVolts),
            s.Code,
            (s.Flags & NO_REFERENCE) != 0 ? std::numeric_limits<double>::quiet_NaN() : double(s.Reference),
            (s.Flags & PIN10_HIGH) != 0,
            (s.Flags & PIN11_HIGH) != 0,
            static_cast<double>(s.QuantityVolts),
            (s.Flags & FIGURES_MOMENT) != 0};
}

std::deque<TChartSample> TSampleRecord::Samples() const {
    std::deque<TChartSample> samples;
    ForEach([&samples](const TChartSample& sample) { samples.push_back(sample); });
    return samples;
}

// Gives Size() when every sample is earlier. For samples at 0, 10 and 20 ms and a `from` of 15 ms
// it returns index 2.
std::size_t TSampleRecord::FirstAtOrAfter(std::chrono::microseconds from) const {
    std::size_t low = 0, high = Size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (FRing.At(middle).TimeUs < from.count()) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

// A figures moment skips the thinning: TLoopRecorder::Take reads the newest row back straight
// afterwards and relies on it being this sample.
void TSampleRecord::Offer(const lpt::TPlantSample& plant, double reference, bool figuresMoment) {
    const lpt::TSensorLines lines = lpt::SensorLines(plant.Status);
    const TStored sample = Packed({plant.Time, plant.TargetVolts, plant.Code, reference, lines.Pin10High,
                                   lines.Pin11High, plant.QuantityVolts, figuresMoment});
    if (Size() > 0 && !figuresMoment) {
        const TStored& last = FRing.At(Size() - 1);
        // The moment mark is masked out, or the sample after each marked one would count as a
        // change.
        const bool changed = sample.Code != last.Code ||
                             (sample.Flags & ~FIGURES_MOMENT) != (last.Flags & ~FIGURES_MOMENT) ||
                             sample.Reference != last.Reference;
        // The time runs from the last sample kept, not the last offered: 9,999 µs after it an
        // unchanged sample is dropped, at 10,000 µs it is kept.
        if (!changed && sample.TimeUs - last.TimeUs < TARGET_SAMPLE_PERIOD.count()) return;
    }
    // The count lets a reader such as TRecordColumns correct an index it remembered, since each
    // pop moves all samples one place forward.
    if (Size() == FCapacity) {
        FRing.PopFront();
        ++FDropped;
    }
    FRing.PushBack(sample);
}

void TSampleRecord::SetSpan(std::chrono::seconds span) {
    FSpan = std::clamp(span, std::chrono::seconds(1), LONGEST_SPAN);
}

// The chart's span stays as it was set.
void TSampleRecord::Clear() {
    FRing.Clear();
    FDropped = 0;
}
