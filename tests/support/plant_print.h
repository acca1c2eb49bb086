// How a test failure prints the plant's settings: every field by name, so
// that a whole-value comparison (TPlantSettings' operator==) names what
// differs. GoogleTest finds PrintTo by the type's namespace.
#pragma once

#include <ostream>

#include "plant.h"

namespace lpt {

inline const char* LineOverrideName(TLineOverride line) {
    switch (line) {
        case TLineOverride::None:
            return "sensor";
        case TLineOverride::High:
            return "high";
        case TLineOverride::Low:
            return "low";
    }
    return "?";
}

inline void PrintTo(const TPlantSettings& s, std::ostream* os) {
    *os << "{Motion " << MotionName(s.Motion) << ", CentreVolts " << s.CentreVolts << ", DriftVoltsPerSecond "
        << s.DriftVoltsPerSecond << ", SineAmplitudeVolts " << s.SineAmplitudeVolts << ", SinePeriodSeconds "
        << s.SinePeriodSeconds << ", WalkStepVolts " << s.WalkStepVolts << ", StepHeightVolts " << s.StepHeightVolts
        << ", StepPeriodSeconds " << s.StepPeriodSeconds << ", Speed " << s.Speed << ", DeadBandVolts "
        << s.DeadBandVolts << ", NoiseVolts " << s.NoiseVolts << ", Seed " << s.Seed << ", PulseMode " << s.PulseMode
        << ", PulseMilliseconds " << s.PulseMilliseconds << ", PulseRepeatMilliseconds " << s.PulseRepeatMilliseconds
        << ", Pin10 " << LineOverrideName(s.Pin10) << ", Pin11 " << LineOverrideName(s.Pin11) << ", LagMilliseconds "
        << s.LagMilliseconds << ", DelayMilliseconds " << s.DelayMilliseconds << "}";
}

}  // namespace lpt
