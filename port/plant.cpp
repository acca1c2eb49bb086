#include "plant.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "lptregisters.h"

namespace lpt {

namespace {

using std::chrono::microseconds;

// A plant left unread longer than this (a stopped debugger, a suspended
// machine) moves its target over the excess in one go instead of grid step
// by grid step: only departures within the last minute are reported.
constexpr microseconds LONGEST_CATCH_UP = std::chrono::seconds(60);

constexpr TPlantSettingRanges R = PLANT_SETTING_RANGES;

// Independent random streams from one seed.
constexpr std::uint64_t NOISE_STREAM = 0x6E6F697365ULL;
constexpr std::uint64_t WALK_STREAM = 0x77616C6BULL;

// SplitMix64's finaliser: a fixed function, so that a seed gives the same
// run with every standard library (the standard's distributions do not).
std::uint64_t Mix(std::uint64_t x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// A number in [0, 1) for the index-th draw of a stream.
double Uniform(std::uint64_t seed, std::uint64_t stream, std::uint64_t index) {
    const std::uint64_t bits = Mix(Mix(seed ^ stream) + index * 0x9E3779B97F4A7C15ULL);
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

double Seconds(microseconds time) { return std::chrono::duration<double>(time).count(); }

double ClampVolts(double volts) { return std::clamp(volts, 0.0, TLptPlant::FULL_SCALE_VOLTS); }

TPlantSettings Sanitized(TPlantSettings s) {
    s.CentreVolts = ClampVolts(s.CentreVolts);
    s.SineAmplitudeVolts = std::max(s.SineAmplitudeVolts, R.SineAmplitudeVolts.Low);
    s.SinePeriodSeconds = std::max(s.SinePeriodSeconds, R.SinePeriodSeconds.Low);
    s.WalkStepVolts = std::max(s.WalkStepVolts, R.WalkStepVolts.Low);
    s.StepHeightVolts = std::max(s.StepHeightVolts, R.StepHeightVolts.Low);
    s.StepPeriodSeconds = std::max(s.StepPeriodSeconds, R.StepPeriodSeconds.Low);
    s.Speed = std::max(s.Speed, R.Speed.Low);
    s.DeadBandVolts = std::max(s.DeadBandVolts, R.DeadBandVolts.Low);
    s.NoiseVolts = std::max(s.NoiseVolts, R.NoiseVolts.Low);
    s.PulseMilliseconds = std::max(s.PulseMilliseconds, static_cast<int>(R.PulseMilliseconds.Low));
    s.PulseRepeatMilliseconds = std::max(s.PulseRepeatMilliseconds, static_cast<int>(R.PulseRepeatMilliseconds.Low));
    s.LagMilliseconds = std::max(s.LagMilliseconds, R.LagMilliseconds.Low);
    // No codes older than the longest delay are kept.
    s.DelayMilliseconds = std::clamp(s.DelayMilliseconds, R.DelayMilliseconds.Low, R.DelayMilliseconds.High);
    return s;
}

bool LineHigh(TLineOverride force, bool plantSays) {
    switch (force) {
        case TLineOverride::High:
            return true;
        case TLineOverride::Low:
            return false;
        case TLineOverride::None:
            break;
    }
    return plantSays;
}

}  // namespace

const char* MotionName(TTargetMotion motion) {
    switch (motion) {
        case TTargetMotion::Still:
            return "still";
        case TTargetMotion::Drift:
            return "drift";
        case TTargetMotion::Sine:
            return "sine";
        case TTargetMotion::RandomWalk:
            return "walk";
        case TTargetMotion::Steps:
            return "steps";
    }
    return "";
}

std::optional<TTargetMotion> MotionNamed(std::string_view name) {
    for (const TTargetMotion motion : {TTargetMotion::Still, TTargetMotion::Drift, TTargetMotion::Sine,
                                       TTargetMotion::RandomWalk, TTargetMotion::Steps}) {
        if (name == MotionName(motion)) return motion;
    }
    return std::nullopt;
}

TLptPlant::TLptPlant(TLptSimulator& simulator, std::uint16_t base, std::uint8_t target)
    : TLptPlant(simulator, base, TPlantSettings{.CentreVolts = CodeVolts(target)}) {}

TLptPlant::TLptPlant(TLptSimulator& simulator, std::uint16_t base, const TPlantSettings& settings, TPlantClock clock)
    : FSimulator(simulator), FBase(base), FSettings(Sanitized(settings)), FClock(std::move(clock)), FStart(FClock()) {
    FCode = FSimulator.Peek(static_cast<std::uint16_t>(FBase + LPT_DATA));
    // The DAC has stood at its code for ever: the quantity has settled there.
    FCodes.assign(LONGEST_DELAY_STEPS + 2, FCode);
    FQuantity = CodeVolts(FCode);
    TakeDynamics();
    RestartMotion();
    Compare(microseconds{0});
    FNextStep = GRID_STEP;
    FSimulator.OnDataWrite([this](std::uint16_t portBase, std::uint8_t value) {
        if (portBase != FBase) return;
        // The steps before the write still see the old code.
        const microseconds now = FClock() - FStart;
        CatchUp(now);
        FCode = value;
        // A write at a grid step's very moment is that step's code: the
        // delay then counts from the write itself. One between two steps
        // counts from the next.
        if (now == FNextStep - GRID_STEP) FCodes[FStepNumber % FCodes.size()] = value;
        if (Immediate()) FQuantity = CodeVolts(FCode);
        Compare(now);
        Notify(now);
    });
    FSimulator.SetStatusSource(FBase, [this] {
        CatchUp();
        return Status();
    });
}

TLptPlant::~TLptPlant() {
    FSimulator.OnDataWrite(nullptr);
    FSimulator.SetStatusSource(FBase, nullptr);
}

void TLptPlant::SetSettings(const TPlantSettings& settings) {
    const microseconds now = FClock() - FStart;
    CatchUp(now);
    const TPlantSettings sane = Sanitized(settings);
    const bool restart = sane.Motion != FSettings.Motion || sane.CentreVolts != FSettings.CentreVolts;
    FSettings = sane;
    if (restart) RestartMotion();
    // The quantity goes on from where it is under the new lag and delay.
    TakeDynamics();
    if (Immediate()) {
        FQuantity = CodeVolts(FCode);
    } else if (FLagFactor == 1) {
        // A delay alone: the code of that long ago at once.
        FQuantity = Delayed(FStepNumber);
    }
    Compare(now);
    Notify(now);
}

void TLptPlant::SetTarget(std::uint8_t target) {
    TPlantSettings settings = FSettings;
    settings.Motion = TTargetMotion::Still;
    settings.CentreVolts = CodeVolts(target);
    SetSettings(settings);
}

TPlantSample TLptPlant::Now() {
    const microseconds now = FClock() - FStart;
    CatchUp(now);
    return {now, FTarget, FCode, Status(), Place(), FQuantity};
}

void TLptPlant::OnSample(std::function<void(const TPlantSample&)> observer) { FObserver = std::move(observer); }

void TLptPlant::CatchUp() { CatchUp(FClock() - FStart); }

void TLptPlant::CatchUp(microseconds now) {
    const microseconds behind = now - FNextStep;
    if (behind > LONGEST_CATCH_UP) {
        const std::int64_t skipped = (behind - LONGEST_CATCH_UP) / GRID_STEP;
        MoveTarget(Seconds(GRID_STEP * skipped) * FSettings.Speed);
        FNextStep += GRID_STEP * skipped;
        FStepNumber += static_cast<std::uint64_t>(skipped);
        // The code has stood all that time, longer than the longest delay:
        // the quantity is taken to have settled at it.
        std::fill(FCodes.begin(), FCodes.end(), FCode);
        FQuantity = CodeVolts(FCode);
    }
    while (FNextStep <= now) {
        Step(FNextStep);
        FNextStep += GRID_STEP;
    }
}

void TLptPlant::Step(microseconds at) {
    ++FStepNumber;
    MoveTarget(Seconds(GRID_STEP) * FSettings.Speed);
    MoveQuantity();
    Compare(at);
    Notify(at);
}

void TLptPlant::TakeDynamics() {
    FDelaySteps = static_cast<int>(std::lround(FSettings.DelayMilliseconds / Milliseconds(GRID_STEP)));
    // The lag's exact step response sampled on the grid: over one grid step
    // the quantity covers 1 - exp(-step / lag) of the gap to its input.
    const double lag = FSettings.LagMilliseconds;
    FLagFactor = lag > 0 ? -std::expm1(-Milliseconds(GRID_STEP) / lag) : 1;
}

double TLptPlant::Delayed(std::uint64_t step) const {
    const std::uint64_t size = FCodes.size();
    return CodeVolts(FCodes[(step + size - static_cast<std::uint64_t>(FDelaySteps)) % size]);
}

void TLptPlant::MoveQuantity() {
    FCodes[FStepNumber % FCodes.size()] = FCode;
    if (FLagFactor == 1) {
        // Without a lag the quantity is the delayed voltage exactly, not to a
        // rounding.
        FQuantity = Delayed(FStepNumber);
    } else {
        // The lag's input held since the last grid step: the delayed voltage
        // as it was then.
        FQuantity += (Delayed(FStepNumber - 1) - FQuantity) * FLagFactor;
    }
}

void TLptPlant::RestartMotion() {
    FDriftTrip = FSettings.CentreVolts;
    FPhase = 0;
    FWalkWait = WALK_STEP_INTERVAL_SECONDS;
    FTarget = FSettings.CentreVolts;
    MoveTarget(0);
}

void TLptPlant::MoveTarget(double seconds) {
    const TPlantSettings& s = FSettings;
    switch (s.Motion) {
        case TTargetMotion::Still:
            FTarget = s.CentreVolts;
            break;
        case TTargetMotion::Drift: {
            // Reversing at both ends is a round trip of twice the full
            // scale, run at a steady speed.
            const double trip = 2 * FULL_SCALE_VOLTS;
            FDriftTrip = std::fmod(FDriftTrip + s.DriftVoltsPerSecond * seconds, trip);
            if (FDriftTrip < 0) FDriftTrip += trip;
            FTarget = FDriftTrip <= FULL_SCALE_VOLTS ? FDriftTrip : trip - FDriftTrip;
            break;
        }
        case TTargetMotion::Sine:
            FPhase = std::fmod(FPhase + seconds / s.SinePeriodSeconds, 1.0);
            FTarget = ClampVolts(s.CentreVolts + s.SineAmplitudeVolts * std::sin(2 * std::numbers::pi * FPhase));
            break;
        case TTargetMotion::Steps:
            FPhase = std::fmod(FPhase + seconds / s.StepPeriodSeconds, 1.0);
            FTarget = ClampVolts(s.CentreVolts + (FPhase < 0.5 ? 0.5 : -0.5) * s.StepHeightVolts);
            break;
        case TTargetMotion::RandomWalk:
            FWalkWait -= seconds;
            while (FWalkWait <= 0) {
                FWalkWait += WALK_STEP_INTERVAL_SECONDS;
                const bool up = Uniform(s.Seed, WALK_STREAM, FWalkSteps++) < 0.5;
                double next = FTarget + (up ? s.WalkStepVolts : -s.WalkStepVolts);
                // The walk reflects at the ends, as the drift does.
                if (next > FULL_SCALE_VOLTS) next = 2 * FULL_SCALE_VOLTS - next;
                if (next < 0) next = -next;
                FTarget = ClampVolts(next);
            }
            break;
    }
}

double TLptPlant::Noise(std::uint64_t step) const {
    if (FSettings.NoiseVolts <= 0) return 0;
    return (2 * Uniform(FSettings.Seed, NOISE_STREAM, step) - 1) * FSettings.NoiseVolts;
}

void TLptPlant::Compare(microseconds at) {
    const double error = FQuantity + Noise(FStepNumber) - FTarget;
    const double half = FSettings.DeadBandVolts / 2;
    const TComparison now = error < -half  ? TComparison::Below
                            : error > half ? TComparison::Above
                                           : TComparison::Inside;
    if (!FSettings.PulseMode) {
        FShown = now;
    } else {
        if (FShown != TComparison::Inside && at >= FPulseEnd) FShown = TComparison::Inside;
        // A departure: the comparator leaves the band, or crosses it
        // between two steps. A repeating sensor reports it again while the
        // comparator stays out.
        const bool departure = now != FComparison && now != TComparison::Inside;
        const bool repeat = FSettings.PulseRepeatMilliseconds > 0 && now != TComparison::Inside &&
                            at >= FPulseStart + std::chrono::milliseconds(FSettings.PulseRepeatMilliseconds);
        if (departure || repeat) {
            FShown = now;
            FPulseStart = at;
            FPulseEnd = at + std::chrono::milliseconds(FSettings.PulseMilliseconds);
        }
    }
    FComparison = now;
}

std::uint8_t TLptPlant::Status() const {
    // "Pin10" goes low below the band, "Pin11" above it.
    const bool pin10High = LineHigh(FSettings.Pin10, FShown != TComparison::Below);
    const bool pin11High = LineHigh(FSettings.Pin11, FShown != TComparison::Above);
    return SensorStatus(TSensorLines{pin10High, pin11High});
}

TBandPlace TLptPlant::Place() const {
    const double error = FQuantity - FTarget;
    const double half = FSettings.DeadBandVolts / 2;
    return error < -half ? TBandPlace::Below : error > half ? TBandPlace::Above : TBandPlace::Inside;
}

void TLptPlant::Notify(microseconds at) {
    if (FObserver) FObserver({at, FTarget, FCode, Status(), Place(), FQuantity});
}

}  // namespace lpt
