// The plant behind a simulated port: a DAC on the data lines drives a
// quantity that two comparator sensors watch, reporting on the status lines.
//
// The quantity follows the output code; the sensors compare it with a target.
// The status byte uses the lines' polarities as the panel reads them: bit 7
// set means the "Pin10" line is low (step up), bit 6 clear means the "Pin11"
// line is low (step down). Below the target both bits are set (0xC0), above
// it both are clear (0x00), at the target only bit 6 is set (0x40: both lines
// high, the loop is in step).
#pragma once

#include <cstdint>

#include "simulator.h"

namespace lpt {

class TLptPlant {
public:
    static constexpr std::uint8_t DEFAULT_TARGET = 150;

    static constexpr std::uint8_t STATUS_BELOW_TARGET = 0xC0;
    static constexpr std::uint8_t STATUS_ABOVE_TARGET = 0x00;
    static constexpr std::uint8_t STATUS_AT_TARGET = 0x40;

    // Attaches to the port at `base` of the simulator, which must outlive the
    // plant, and sets its status lines from the code already on the port.
    TLptPlant(TLptSimulator& simulator, std::uint16_t base, std::uint8_t target = DEFAULT_TARGET);
    ~TLptPlant();

    TLptPlant(const TLptPlant&) = delete;
    TLptPlant& operator=(const TLptPlant&) = delete;

    // The sensors' status byte for an output code.
    static constexpr std::uint8_t StatusFor(std::uint8_t code, std::uint8_t target) {
        return code < target ? STATUS_BELOW_TARGET : code > target ? STATUS_ABOVE_TARGET : STATUS_AT_TARGET;
    }

    std::uint8_t Target() const { return FTarget; }
    // Moves the target, as a drift of the controlled quantity would.
    void SetTarget(std::uint8_t target);

private:
    void Update(std::uint8_t code);

    TLptSimulator& FSimulator;
    std::uint16_t FBase;
    std::uint8_t FTarget;
};

}  // namespace lpt
