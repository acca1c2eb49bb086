#include "samplerecord.h"

#include <algorithm>
#include <cmath>

#include "lptio.h"

namespace {

bool SameReference(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

void TSampleRecord::Offer(const lpt::TPlantSample& plant, double reference) {
    // Status bit 7 reads set while "Pin10" is low; bit 6 as "Pin11" stands.
    const TChartSample sample{plant.Time,
                              plant.TargetVolts,
                              plant.Code,
                              reference,
                              (plant.Status & lpt::LPT_BIT7) == 0,
                              (plant.Status & lpt::LPT_BIT6) != 0};
    if (!FSamples.empty()) {
        const TChartSample& last = FSamples.back();
        const bool changed = sample.Code != last.Code || sample.Pin10High != last.Pin10High ||
                             sample.Pin11High != last.Pin11High || !SameReference(sample.Reference, last.Reference);
        if (!changed && sample.Time - last.Time < TARGET_SAMPLE_PERIOD) return;
    }
    FSamples.push_back(sample);
    DropOlderThan(sample.Time);
}

void TSampleRecord::SetSpan(std::chrono::seconds span) {
    FSpan = std::clamp(span, std::chrono::seconds(1), LONGEST_SPAN);
    if (!FSamples.empty()) DropOlderThan(FSamples.back().Time);
}

void TSampleRecord::DropOlderThan(std::chrono::microseconds newest) {
    while (!FSamples.empty() && FSamples.front().Time < newest - FSpan) FSamples.pop_front();
}
