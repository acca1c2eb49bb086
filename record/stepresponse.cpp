/*
 * Start opens a measurement and Feed moves it on sample by sample, from reach through overshoot to
 * the hold, until a settle time shuts out further samples.
 */
#include "stepresponse.h"

#include <algorithm>
#include <cmath>

void TStepResponse::Start(double timeMs, int direction, double bandCodes, double holdMs) {
    FStarted = true;
    FStartMs = timeMs;
    FDirection = direction < 0 ? -1 : 1;
    FHalfBand = std::max(0.0, bandCodes) / 2;
    FHoldMs = std::max(0.0, holdMs);
    FFirstInBandCode = 0;
    FEnteredMs.reset();
    FFigures = {};
}

void TStepResponse::Stop() {
    FStarted = false;
    FEnteredMs.reset();
    FFigures = {};
}

void TStepResponse::Feed(double timeMs, int code, double targetCode) {
    if (!FStarted || Settled() || timeMs < FStartMs) return;
    const double since = timeMs - FStartMs;
    const bool inBand = std::abs(code - targetCode) <= FHalfBand;
    if (inBand && !FFigures.ReachMs) {
        FFigures.ReachMs = since;
        FFirstInBandCode = code;
    }
    if (FFigures.ReachMs) {
        // Stepping down from a first in-band code of 100, a code of 97 gives (97 − 100) · −1 = 3.
        const double beyond = static_cast<double>((code - FFirstInBandCode) * FDirection);
        FFigures.OvershootCodes = std::max(FFigures.OvershootCodes.value_or(0), beyond);
    }
    if (!inBand) {
        FEnteredMs.reset();
        return;
    }
    if (!FEnteredMs) FEnteredMs = since;
    // The settle time is the entry, not this sample: entered at 40 with a hold of 100, the sample
    // at 140 gives 40.
    if (since - *FEnteredMs >= FHoldMs) FFigures.SettleMs = *FEnteredMs;
}
