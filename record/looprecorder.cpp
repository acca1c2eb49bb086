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
    // The record starts with the plant as it stands, not at its next grid
    // step or write: a run's first row is its start.
    Take(FPlant.Now());
}

TLoopRecorder::~TLoopRecorder() { FPlant.OnSample(nullptr); }

void TLoopRecorder::Take(const lpt::TPlantSample& sample) {
    // The first moment is the first grid time after the recording's first
    // sample: each moment stands for the grid period before it.
    if (!FNextQualityTime) FNextQualityTime = sample.Time - sample.Time % QUALITY_GRID + QUALITY_GRID;
    const bool moment = sample.Time >= *FNextQualityTime;
    FRecord.Offer(sample, Reference(), moment);
    if (FQualityCode >= 0 && sample.Code != FQualityCode) {
        FQuality.AddStep(Milliseconds(sample.Time), sample.Code > FQualityCode ? +1 : -1);
    }
    FQualityCode = sample.Code;
    if (moment) {
        const std::chrono::microseconds at = sample.Time - sample.Time % QUALITY_GRID;
        // The figures take the row as the record keeps it (the target to a
        // float's precision), so that the samples file gives them again.
        const TChartSample row = FRecord.At(FRecord.Size() - 1);
        FQuality.AddSample(Milliseconds(at), row.Code, TargetTenThousandths(row.TargetVolts));
        FNextQualityTime = at + QUALITY_GRID;
    }
    if (FListener) FListener(sample);
}

double TLoopRecorder::Reference() const {
    int value = 0;
    if (FReferenceText && TryStrToInt(FReferenceText(), value)) return value;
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
    if (band == FBandVolts) return false;
    FBandVolts = band;
    FQuality.SetBand(band * lpt::TLptPlant::CODES_PER_VOLT);
    return true;
}
