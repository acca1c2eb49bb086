#include "samplerecord.h"

#include <algorithm>
#include <cmath>

#include "lptio.h"

namespace {

bool SameReference(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

TSampleRecord::TSampleRecord() : FRing(INITIAL_CAPACITY) {}

std::deque<TChartSample> TSampleRecord::Samples() const {
    std::deque<TChartSample> samples;
    ForEach([&samples](const TChartSample& sample) { samples.push_back(sample); });
    return samples;
}

void TSampleRecord::PushBack(const TChartSample& sample) {
    if (FSize == FRing.size()) {
        // Full: twice the room, the samples laid out from its start.
        std::vector<TChartSample> larger(FRing.size() * 2);
        for (std::size_t i = 0; i < FSize; ++i) larger[i] = At(i);
        FRing.swap(larger);
        FFirst = 0;
    }
    FRing[(FFirst + FSize) % FRing.size()] = sample;
    ++FSize;
}

void TSampleRecord::Offer(const lpt::TPlantSample& plant, double reference) {
    // Status bit 7 reads set while "Pin10" is low; bit 6 as "Pin11" stands.
    const TChartSample sample{plant.Time,
                              plant.TargetVolts,
                              plant.Code,
                              reference,
                              (plant.Status & lpt::LPT_BIT7) == 0,
                              (plant.Status & lpt::LPT_BIT6) != 0};
    if (FSize > 0) {
        const TChartSample& last = At(FSize - 1);
        const bool changed = sample.Code != last.Code || sample.Pin10High != last.Pin10High ||
                             sample.Pin11High != last.Pin11High || !SameReference(sample.Reference, last.Reference);
        if (!changed && sample.Time - last.Time < TARGET_SAMPLE_PERIOD) return;
    }
    PushBack(sample);
    DropOlderThan(sample.Time);
}

void TSampleRecord::SetSpan(std::chrono::seconds span) {
    FSpan = std::clamp(span, std::chrono::seconds(1), LONGEST_SPAN);
    if (FSize > 0) DropOlderThan(At(FSize - 1).Time);
}

void TSampleRecord::DropOlderThan(std::chrono::microseconds newest) {
    while (FSize > 0 && At(0).Time < newest - FSpan) {
        FFirst = (FFirst + 1) % FRing.size();
        --FSize;
    }
}
