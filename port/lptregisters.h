// The facts of the PC parallel port's hardware that every path to it shares:
// the three legacy ports' selectors and bases, the register indices, the
// two sensor lines on the status register and how an address byte names a
// register.
//
// Every register is named by one address byte: port selector OR register
// index. The high nibble picks the port (1: 0x3BC, 2: 0x378, anything else:
// 0x278), bits 0..2 the register offset from the port's base; bit 3 is
// ignored. The same decoding holds on the direct path and in the driver.
#pragma once

#include <array>
#include <cstdint>

namespace lpt {

// Port selectors.
inline constexpr std::uint8_t LPT1 = 0x10;  // port at 0x3BC
inline constexpr std::uint8_t LPT2 = 0x20;  // port at 0x378
inline constexpr std::uint8_t LPT3 = 0x30;  // port at 0x278

// Register indices.
inline constexpr std::uint8_t LPT_DATA = 0x00;     // base + 0: data latch (the DAC's input)
inline constexpr std::uint8_t LPT_STATE = 0x01;    // base + 1: status lines, read only
inline constexpr std::uint8_t LPT_CONTROL = 0x02;  // base + 2: control lines

// Status-register masks of the two sensor lines.
//
// Status bit 7 is Busy, connector pin 11, and the port reads it inverted:
// the bit is set while the line is low. The window calls this line "Pin10".
// Status bit 6 is nAck, connector pin 10, read as it stands; the window
// calls it "Pin11". A reader who wires by the lamp labels swaps the two.
inline constexpr std::uint8_t LPT_BIT6 = 0x40;  // nAck, pin 10: "Pin11"
inline constexpr std::uint8_t LPT_BIT7 = 0x80;  // Busy, pin 11, inverted: "Pin10"

// The two sensor lines by the window's names; true: the line is high.
struct TSensorLines {
    bool Pin10High;
    bool Pin11High;
    friend constexpr bool operator==(const TSensorLines&, const TSensorLines&) = default;
};

// The four states of the two lines, with the step the loop takes.
enum class TSensorState {
    InStep,    // both lines high: no step (status 0x40)
    StepUp,    // "Pin10" low: the code is below (status 0xC0)
    StepDown,  // "Pin11" low: the code is above (status 0x00)
    BothLow,   // both lines low (status 0x80)
};

// The lines that a status byte shows; the other bits are ignored.
constexpr TSensorLines SensorLines(std::uint8_t status) { return {(status & LPT_BIT7) == 0, (status & LPT_BIT6) != 0}; }

// The status byte that shows the given lines, every other bit clear.
constexpr std::uint8_t SensorStatus(TSensorLines lines) {
    return static_cast<std::uint8_t>((lines.Pin10High ? 0 : LPT_BIT7) | (lines.Pin11High ? LPT_BIT6 : 0));
}

constexpr TSensorState SensorState(TSensorLines lines) {
    if (lines.Pin10High) return lines.Pin11High ? TSensorState::InStep : TSensorState::StepDown;
    return lines.Pin11High ? TSensorState::StepUp : TSensorState::BothLow;
}

constexpr TSensorState SensorState(std::uint8_t status) { return SensorState(SensorLines(status)); }

constexpr TSensorLines SensorLines(TSensorState state) {
    return {state == TSensorState::InStep || state == TSensorState::StepDown,
            state == TSensorState::InStep || state == TSensorState::StepUp};
}

constexpr std::uint8_t SensorStatus(TSensorState state) { return SensorStatus(SensorLines(state)); }

// Base I/O addresses of the three legacy ports.
inline constexpr std::uint16_t LPT_BASE_3BC = 0x3BC;
inline constexpr std::uint16_t LPT_BASE_378 = 0x378;
inline constexpr std::uint16_t LPT_BASE_278 = 0x278;

// The three legacy ports in the window's order: selector, base address and
// the name the window shows for the port.
struct TLptLegacyPort {
    std::uint8_t Selector;
    std::uint16_t Base;
    const char* Text;
};
inline constexpr std::array<TLptLegacyPort, 3> LPT_LEGACY_PORTS = {{
    {LPT1, LPT_BASE_3BC, "$3BC"},
    {LPT2, LPT_BASE_378, "$378"},
    {LPT3, LPT_BASE_278, "$278"},
}};

// The I/O address that an address byte names.
constexpr std::uint16_t LptIoAddress(std::uint8_t address) {
    const unsigned port = address >> 4;
    const std::uint16_t base = port == 1 ? LPT_BASE_3BC : port == 2 ? LPT_BASE_378 : LPT_BASE_278;
    return static_cast<std::uint16_t>(base + (address & 7));
}

}  // namespace lpt
