// A clock for the plant that moves only when a test moves it.
#pragma once

#include <chrono>

#include "plant.h"

namespace plant_test {

class TSteppedClock {
public:
    lpt::TPlantClock Clock() {
        return [this] { return FNow; };
    }
    void Advance(std::chrono::microseconds by) { FNow += by; }

private:
    // Not zero: the plant must not depend on the clock's origin.
    std::chrono::microseconds FNow{123'456'789};
};

}  // namespace plant_test
