// The plant behind a simulated port: a DAC on the data lines drives a
// quantity that two comparator sensors watch, reporting on the status lines.
//
// The DAC turns the output code 0..255 into 0..5 V. A target quantity moves
// by itself (still, drifting, a sine, a random walk or a square wave); the
// comparators report where the measured quantity lies against a dead band
// around the target. The status byte is made by SensorStatus() (lptregisters.h): "Pin10"
// low below the band (step up), "Pin11" low above it (step down), both high
// inside it (in step). Overrides can force either line, which gives the
// fourth state too: both lines low.
//
// Between the DAC and the measured quantity the plant may have dynamics: a
// transport delay, then a first-order lag. Without either the quantity is
// the DAC's voltage at every moment; with them it moves on the grid below,
// and the comparators watch the quantity, not the DAC.
//
// The plant runs on a grid of 1 ms of its clock. Nothing runs it but the
// port: a status read or a code write first catches the plant up, grid step
// by grid step, to the clock's present, so that no departure between two
// reads is lost and a test that steps the clock sees every step.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "lptregisters.h"
#include "plantclock.h"
#include "simulator.h"

namespace lpt {

// The DAC on the data lines: code 0..LARGEST_CODE gives 0..FULL_SCALE_VOLTS.
// Every scale between codes, volts and millivolts in the program derives
// from these.
struct TDac {
    static constexpr double FULL_SCALE_VOLTS = 5.0;
    static constexpr int LARGEST_CODE = 255;
    static constexpr double MILLIVOLTS_PER_VOLT = 1000;
    // A still target's code when no other is given: the plant of --simulate.
    static constexpr std::uint8_t DEFAULT_TARGET = 150;
    static constexpr double CodeVolts(double code) { return code * FULL_SCALE_VOLTS / LARGEST_CODE; }
};

enum class TTargetMotion { Still, Drift, Sine, RandomWalk, Steps };

// A motion's name where the program reads or writes one: --motion on the
// command line and the "motion" column of the figures file.
const char* MotionName(TTargetMotion motion);
// The motion of that name, if any.
std::optional<TTargetMotion> MotionNamed(std::string_view name);

// What a line shows: the plant's comparator, or a level forced on it.
enum class TLineOverride { None, High, Low };

struct TPlantSettings {
    TTargetMotion Motion = TTargetMotion::Still;
    // The target at rest; sine and steps swing about it, drift and random
    // walk start from it. Choosing a motion or a centre restarts the motion.
    double CentreVolts = TDac::CodeVolts(TDac::DEFAULT_TARGET);
    // Drift: the target's speed; it reverses at 0 and 5 V. A negative rate
    // starts downwards.
    double DriftVoltsPerSecond = 0.02;
    double SineAmplitudeVolts = 0.5;
    double SinePeriodSeconds = 30;
    // Random walk: one step up or down every WALK_STEP_INTERVAL.
    double WalkStepVolts = 0.02;
    // Steps: a square wave between centre + height / 2 and centre - height / 2.
    double StepHeightVolts = 0.2;
    double StepPeriodSeconds = 20;
    // How much faster than the clock the target moves (the sensors and
    // pulses keep real time).
    double Speed = 1;
    // Full width of the band around the target inside which both lines are
    // high. The default lets exactly one code sit inside a still target's band.
    double DeadBandVolts = 0.03;
    // Sensor noise: added to the compared voltage, uniform within
    // +-NoiseVolts, a new value at every grid step.
    double NoiseVolts = 0;
    // Seeds the noise and the random walk: the same seed, the same run.
    std::uint64_t Seed = 1;
    // Pulse mode: every departure from the band shows on its line for
    // PulseMilliseconds, then both lines return to rest (high).
    bool PulseMode = false;
    int PulseMilliseconds = 300;
    // Pulse mode, as alarm outputs repeat: while the quantity stays outside
    // the band, a new pulse starts this long after the last one started.
    // 0: one pulse per departure only.
    int PulseRepeatMilliseconds = 0;
    TLineOverride Pin10 = TLineOverride::None;
    TLineOverride Pin11 = TLineOverride::None;
    // The time constant of a first-order lag between the DAC and the
    // quantity: after a code step the quantity covers 63.2 % of the step in
    // this time, 99.3 % in five times it. 0: no lag.
    double LagMilliseconds = 0;
    // A transport delay before the lag: the quantity follows the DAC's
    // voltage of this long ago. Taken in whole grid steps (1 ms), rounded to
    // the nearest (half a step up). A change reads the codes of that long
    // ago, which the plant keeps for the longest delay. 0: no delay.
    double DelayMilliseconds = 0;

    bool operator==(const TPlantSettings&) const = default;
};

// The range of one setting, in the unit of its field in TPlantSettings.
struct TSettingRange {
    double Low;
    double High;
    const char* Unit;
};

// What the settings may be, read by the plant, the command line and the
// simulator window's boxes. Beyond these the loop shows nothing a student
// could follow; a period below the shortest would stop the motion's
// arithmetic. The plant brings a setting below its low up to it (the
// amplitude and heights may exceed their highs there: the target is then
// clipped at 0 and 5 V; a lag may be longer, but a delay no longer, since
// no older codes are kept); the command line and the boxes keep to both
// ends.
struct TPlantSettingRanges {
    TSettingRange CentreVolts{0, 5, "V"};
    TSettingRange DriftVoltsPerSecond{-100, 100, "V/s"};
    TSettingRange SineAmplitudeVolts{0, 5, "V"};
    TSettingRange SinePeriodSeconds{0.1, 86400, "s"};
    TSettingRange WalkStepVolts{0, 5, "V"};
    TSettingRange StepHeightVolts{0, 5, "V"};
    TSettingRange StepPeriodSeconds{0.1, 86400, "s"};
    TSettingRange Speed{0, 1000, "times"};
    TSettingRange DeadBandVolts{0, 5, "V"};
    TSettingRange NoiseVolts{0, 5, "V"};
    TSettingRange Seed{0, 2147483647, ""};
    // 0: no repeat; the command line gives that by leaving the option out.
    TSettingRange PulseMilliseconds{1, 60000, "ms"};
    TSettingRange PulseRepeatMilliseconds{0, 60000, "ms"};
    TSettingRange LagMilliseconds{0, 60000, "ms"};
    TSettingRange DelayMilliseconds{0, 60000, "ms"};
};
inline constexpr TPlantSettingRanges PLANT_SETTING_RANGES{};

// Where the quantity lies against the band around the target, without
// the sensors' noise, pulses or forced lines: what the lines ought to say.
enum class TBandPlace { Below, Inside, Above };

// The plant at one moment, as its observer and the simulator window see it.
struct TPlantSample {
    std::chrono::microseconds Time;  // since the plant started
    double TargetVolts;
    std::uint8_t Code;
    std::uint8_t Status;  // the status byte a read gives at this moment
    TBandPlace Place = TBandPlace::Inside;
    // The measured quantity, without the sensors' noise: the DAC's voltage
    // after the delay and the lag.
    double QuantityVolts = 0;
};

class TLptPlant {
public:
    static constexpr std::uint8_t DEFAULT_TARGET = TDac::DEFAULT_TARGET;

    static constexpr std::uint8_t STATUS_BELOW_TARGET = SensorStatus(TSensorState::StepUp);
    static constexpr std::uint8_t STATUS_ABOVE_TARGET = SensorStatus(TSensorState::StepDown);
    static constexpr std::uint8_t STATUS_AT_TARGET = SensorStatus(TSensorState::InStep);

    // The DAC's full scale, reached at the largest code.
    static constexpr double FULL_SCALE_VOLTS = TDac::FULL_SCALE_VOLTS;
    static constexpr int LARGEST_CODE = TDac::LARGEST_CODE;
    static constexpr double MILLIVOLTS_PER_VOLT = TDac::MILLIVOLTS_PER_VOLT;
    // The DAC's scale the other way round, for a voltage as a code with its
    // fraction, and one code's step in millivolts.
    static constexpr double CODES_PER_VOLT = LARGEST_CODE / FULL_SCALE_VOLTS;
    static constexpr double MILLIVOLTS_PER_CODE = FULL_SCALE_VOLTS * MILLIVOLTS_PER_VOLT / LARGEST_CODE;

    static constexpr std::chrono::microseconds GRID_STEP{1000};
    // The codes of this many grid steps back are kept: the longest delay.
    static constexpr int LONGEST_DELAY_STEPS = 60000;
    static constexpr double WALK_STEP_INTERVAL_SECONDS = 0.1;

    // Attaches to the port at `base` of the simulator, which must outlive the
    // plant: the plant serves that port's status reads and watches its data
    // writes. A still target at the given code, on the steady clock.
    TLptPlant(TLptSimulator& simulator, std::uint16_t base, std::uint8_t target = DEFAULT_TARGET);
    TLptPlant(TLptSimulator& simulator, std::uint16_t base, const TPlantSettings& settings,
              TPlantClock clock = SteadyPlantClock());
    ~TLptPlant();

    TLptPlant(const TLptPlant&) = delete;
    TLptPlant& operator=(const TLptPlant&) = delete;

    static constexpr double CodeVolts(std::uint8_t code) { return TDac::CodeVolts(code); }

    const TPlantSettings& Settings() const { return FSettings; }
    // The clock's reading when the plant started: sample times count from it.
    std::chrono::microseconds StartedAt() const { return FStart; }
    // Takes effect from the clock's present; a new motion or centre restarts
    // the motion from the centre, any other change leaves the target where
    // it is and moving as it was. Out-of-range values are brought into range.
    void SetSettings(const TPlantSettings& settings);

    // A still target at the given code, as a drift of the controlled
    // quantity would leave it.
    void SetTarget(std::uint8_t target);

    // The plant caught up to the clock's present.
    TPlantSample Now();

    // Called at every grid step and at every code write, in time order; the
    // simulator window records what it charts through it. Null: none.
    void OnSample(std::function<void(const TPlantSample&)> observer);

private:
    enum class TComparison { Below, Inside, Above };

    // Steps the plant up to `now` (plant time), by default the clock's
    // present reading. A caller that notifies a sample of its own passes
    // the reading it notifies: a second reading, a little later, could pass
    // a grid step that is notified only afterwards, out of order.
    void CatchUp();
    void CatchUp(std::chrono::microseconds now);
    void Step(std::chrono::microseconds at);
    void MoveTarget(double seconds);
    void TakeDynamics();
    void MoveQuantity();
    // The DAC's voltage a delay before grid step `step`.
    double Delayed(std::uint64_t step) const;
    bool Immediate() const { return FDelaySteps == 0 && FLagFactor == 1; }
    void Compare(std::chrono::microseconds at);
    std::uint8_t Status() const;
    TBandPlace Place() const;
    double Noise(std::uint64_t step) const;
    void RestartMotion();
    void Notify(std::chrono::microseconds at);

    TLptSimulator& FSimulator;
    std::uint16_t FBase;
    TPlantSettings FSettings;
    TPlantClock FClock;
    std::chrono::microseconds FStart;
    // The next grid step's time, since the start, and its number.
    std::chrono::microseconds FNextStep{0};
    std::uint64_t FStepNumber = 0;

    std::uint8_t FCode = 0;
    double FTarget = 0;
    // Motion state: the drift's position on its round trip (0..10 V: up to
    // 5 V, then back), the sine's and the square wave's phase in periods, the
    // walk's time to its next step and the number of steps made.
    double FDriftTrip = 0;
    double FPhase = 0;
    double FWalkWait = 0;
    std::uint64_t FWalkSteps = 0;

    // The dynamics: the codes of the grid steps back to the longest delay
    // and one more (the lag takes its input as it was a step before), the
    // code of step n at n % its size (the code at the step's moment, a write
    // at that very moment included); the delay in grid steps; the share of
    // the gap to its input that the quantity covers in one grid step (1: no
    // lag).
    std::vector<std::uint8_t> FCodes;
    int FDelaySteps = 0;
    double FLagFactor = 1;
    double FQuantity = 0;

    TComparison FComparison = TComparison::Inside;
    TComparison FShown = TComparison::Inside;
    std::chrono::microseconds FPulseStart{0};
    std::chrono::microseconds FPulseEnd{0};

    std::function<void(const TPlantSample&)> FObserver;
};

}  // namespace lpt
