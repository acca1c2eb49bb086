// The names of the plant's choices as the user reads them: the target's
// motions and the sensor lines' overrides, in the order the simulator
// window offers them. One table each, read by the window's boxes and by the
// report's settings alike, in the window's translation context
// ("TSimWindow").
#pragma once

#include <QString>
#include <array>

#include "plant.h"

struct TMotionChoice {
    lpt::TTargetMotion Motion;
    // The untranslated name: QCoreApplication::translate("TSimWindow", Text).
    const char* Text;
};
extern const std::array<TMotionChoice, 5> MOTION_CHOICES;

struct TOverrideChoice {
    lpt::TLineOverride Override;
    const char* Text;
};
extern const std::array<TOverrideChoice, 3> OVERRIDE_CHOICES;

// The names translated; empty for a value not in the table.
QString MotionText(lpt::TTargetMotion motion);
QString OverrideText(lpt::TLineOverride line);
