// What the main window's tracking does now, as the simulator window reads
// it for its words on the lines: off, continuous, or single-pulse with its
// one step still to come (armed) or made (spent until the lines rest).
#pragma once

enum class TTrackingState { Off, Continuous, PulseArmed, PulseSpent };
