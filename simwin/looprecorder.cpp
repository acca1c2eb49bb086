/*
 * Takes each sample the plant reports, offers it to a record together with the reference reading,
 * feeds a quality measure with code steps and samples on an even time grid, then hands it to the
 * listener if one is set. The quality measure works in DAC codes, so the dead band in volts is
 * converted both at construction and in FollowBand.
 */
#include "looprecorder.h"

#include <limits>

#include "chartscale.h"
#include "strtoint.h"

using lpt::Milliseconds;

TLoopRecorder::TLoopRecorder(lpt::TLptPlant& plant, std::function<QString()> referenceText,
                             std::chrono::milliseconds qualitySpan)
    : FPlant(plant),
      FReferenceText(std::move(referenceText)),
      FQuality(Milliseconds(QUALITY_GRID), static_cast<double>(qualitySpan.count()),
               plant.Settings().DeadBandVolts * lpt::TLptPlant::CODES_PER_VOLT, QUALITY_LONGEST_LAG_MS),
      FBandVolts(plant.Settings().DeadBandVolts) {
    FPlant.OnSample([this](const lpt::TPlantSample& sample) { Take(sample); });
}

// The plant's callback holds this object's pointer, so it is taken away before the object goes;
// the plant must still exist then.
TLoopRecorder::~TLoopRecorder() { FPlant.OnSample(nullptr); }

void TLoopRecorder::Take(const lpt::TPlantSample& sample) {
    FRecord.Offer(sample, Reference());
    if (FQualityCode >= 0 && sample.Code != FQualityCode) {
        // A jump counts as one step whatever its height: from 100 to 103 is a single +1. While
        // FQualityCode is negative there is no code to compare with, and no step is counted.
        FQuality.AddStep(Milliseconds(sample.Time), sample.Code > FQualityCode ? +1 : -1);
    }
    FQualityCode = sample.Code;
    if (sample.Time >= FNextQualityTime) {
        // The time is cut down to the grid: were the grid 10 ms, a sample at 23 ms would be filed
        // at 20 ms and the next taken from 30 ms on.
        const std::chrono::microseconds at = sample.Time - sample.Time % QUALITY_GRID;
        FQuality.AddSample(Milliseconds(at), sample.Code, TargetCode(sample.TargetVolts));
        FNextQualityTime = at + QUALITY_GRID;
    }
    if (FListener) FListener(sample);
}

double TLoopRecorder::Reference() const {
    int value = 0;
    if (FReferenceText && TryStrToInt(FReferenceText(), value)) return value;
    // NaN marks a missing or unreadable reference, since 0 is a valid reading.
    return std::numeric_limits<double>::quiet_NaN();
}

void TLoopRecorder::Clear() {
    FRecord.Clear();
    FQuality.Reset();
}

void TLoopRecorder::SetQualitySpan(std::chrono::milliseconds span) {
    FQuality.SetSpan(static_cast<double>(span.count()));
}

bool TLoopRecorder::FollowBand() {
    const double band = FPlant.Settings().DeadBandVolts;
    // The exact comparison is enough, as FBandVolts is a plain copy of the setting; the result
    // tells the caller whether the band changed.
    if (band == FBandVolts) return false;
    FBandVolts = band;
    FQuality.SetBand(band * lpt::TLptPlant::CODES_PER_VOLT);
    return true;
}
