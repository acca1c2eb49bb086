// The program's one time source, shared by the plant, the tracking loop and
// the records' time base: a monotonic time in microseconds from any origin.
// The steady clock serves the program; tests give a clock they step by hand.
// It stands apart from the plant so that what only keeps time (the records'
// time base) needs nothing of the port layer.
#pragma once

#include <chrono>
#include <functional>

namespace lpt {

using TPlantClock = std::function<std::chrono::microseconds()>;

// A time in milliseconds, as the quality figures and the step readout count
// them.
inline double Milliseconds(std::chrono::microseconds time) {
    return std::chrono::duration<double, std::milli>(time).count();
}

inline TPlantClock SteadyPlantClock() {
    return [] {
        return std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    };
}

}  // namespace lpt
