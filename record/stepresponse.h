// The loop's answer to one step of its target: how long the code takes to
// reach the band, when it settles there, and how far it overshoots. Plain
// arithmetic, no Qt: the simulator window feeds it the plant's samples after
// a step and shows what it has found.
//
// The band is the dead band around the target: a sample is in it when
// |code − target code| ≤ band / 2. Times are in ms since the step.
//
// The figures:
// - reach: the first sample in the band;
// - settle: the last entry into the band after which the code stayed in it
//   for the hold time. Known only once it has held that long; a departure
//   before then restarts the hold from the next entry;
// - overshoot: the largest excursion of the code beyond the first in-band
//   code in the step's direction, max over the samples from the first
//   reaching on of (code − first in-band code) · direction, never below 0.
//   Measured from the first in-band code and not from the target: a loop
//   without lag stops at the first code inside the band, so its overshoot is
//   exactly 0, and where the target lies between two codes, the rounding of
//   it to a code is not counted as overshoot.
//
// Once the code has settled the figures are final: what comes after belongs
// to the loop at rest, not to its answer to the step.
#pragma once

#include <optional>

struct TStepFigures {
    std::optional<double> ReachMs;
    std::optional<double> SettleMs;
    // Known from the first reaching on; it may still grow until the settle.
    std::optional<double> OvershootCodes;

    bool operator==(const TStepFigures&) const = default;
};

class TStepResponse {
public:
    // A step made at `timeMs` in `direction` (+1 up, −1 down), judged against
    // a band of `bandCodes` full width that the code must stay in for
    // `holdMs` to have settled. Forgets the step before.
    void Start(double timeMs, int direction, double bandCodes, double holdMs);
    // No step measured: the figures are all unknown and samples are ignored.
    void Stop();
    // One sample after the step, in time order: the code and the target as a
    // code (fractional). Samples before the step's time are ignored.
    void Feed(double timeMs, int code, double targetCode);

    bool Started() const { return FStarted; }
    // True once the figures are final.
    bool Settled() const { return FFigures.SettleMs.has_value(); }
    const TStepFigures& Figures() const { return FFigures; }

private:
    bool FStarted = false;
    double FStartMs = 0;
    int FDirection = 1;
    double FHalfBand = 0;
    double FHoldMs = 0;
    int FFirstInBandCode = 0;
    // The time the code last entered the band, while it is in it.
    std::optional<double> FEnteredMs;
    TStepFigures FFigures;
};
