/*
 * Thins the plant's samples as they arrive and keeps those within the span: Offer compares each
 * with the last one kept, appends it if it matters, and drops expired ones from the front.
 */
#include "samplerecord.h"

#include <algorithm>
#include <cmath>

#include "lptio.h"

namespace {

// NaN never equals itself, so without the second test an empty reference would count as a change
// at every sample.
bool SameReference(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

TSampleRecord::TSampleRecord() : FRing(INITIAL_CAPACITY) {}

std::deque<TChartSample> TSampleRecord::Samples() const {
    std::deque<TChartSample> samples;
    ForEach([&samples](const TChartSample& sample) { samples.push_back(sample); });
    return samples;
}

void TSampleRecord::Offer(const lpt::TPlantSample& plant, double reference) {
    // Status bit 7 reads set while "Pin10" is low; bit 6 as "Pin11" stands.
    const TChartSample sample{plant.Time,
                              plant.TargetVolts,
                              plant.Code,
                              reference,
                              (plant.Status & lpt::LPT_BIT7) == 0,
                              (plant.Status & lpt::LPT_BIT6) != 0};
    if (Size() > 0) {
        const TChartSample& last = At(Size() - 1);
        const bool changed = sample.Code != last.Code || sample.Pin10High != last.Pin10High ||
                             sample.Pin11High != last.Pin11High || !SameReference(sample.Reference, last.Reference);
        // Time runs from the last kept sample: after one at 5,000 µs, an unchanged sample at
        // 14,000 is skipped and one at 15,000 is kept.
        if (!changed && sample.Time - last.Time < TARGET_SAMPLE_PERIOD) return;
    }
    FRing.PushBack(sample);
    DropOlderThan(sample.Time);
}

void TSampleRecord::SetSpan(std::chrono::seconds span) {
    FSpan = std::clamp(span, std::chrono::seconds(1), LONGEST_SPAN);
    if (Size() > 0) DropOlderThan(At(Size() - 1).Time);
}

// A sample exactly one span old stays.
void TSampleRecord::DropOlderThan(std::chrono::microseconds newest) {
    while (Size() > 0 && At(0).Time < newest - FSpan) FRing.PopFront();
}
