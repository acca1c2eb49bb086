// Serving the window's three port selectors from parallel ports at any base.
//
// Few PCs still have a parallel port at a legacy base: plug-in cards sit at
// whatever I/O base the firmware gives them (0xD010, 0xE000, ...). A port
// map names, for each selector it maps, the port that serves it instead of
// the one at the selector's legacy base. It is read from texts such as
// "378=/dev/parport1" or "378=0xd010" and handed to the Linux backend at its
// construction; the window and the connection keep addressing "$378".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "lptplatform.h"

namespace lpt {

// The port that serves each mapped selector, keyed by the selector's legacy
// base (LPT_BASE_3BC, LPT_BASE_378 or LPT_BASE_278).
using TPortMap = std::map<std::uint16_t, TParallelPort>;

// A port map, or why there is none.
struct TPortMapResult {
    TPortMap Map;
    std::string Error;  // empty exactly when Map is the mapping asked for
};

// Reads mapping texts "SELECTOR=TARGET", one selector each:
//   - SELECTOR is a legacy base in hexadecimal, with or without "$" or "0x",
//     in any case: "378", "$378", "0x378", "3bc";
//   - TARGET is a device node of a known port ("/dev/parport1"), or a base
//     address in hexadecimal, with or without "0x", in any case ("0xd010",
//     "D010"), which must be the base of a known port.
// `known` is the list of ports the system knows. Fails on the first text that
// is malformed, names an unknown selector, an unknown device or a base no
// known port has, names a selector a second time, or maps a second selector
// to a port already mapped; the error names the text and what is wrong.
// No texts give an empty map.
TPortMapResult ParsePortMap(const std::vector<std::string>& texts, const std::vector<TParallelPort>& known);

// Reads mapping texts "SELECTOR=BASE" where the system offers no list of its
// parallel ports (Windows): SELECTOR as above, BASE a base address in
// hexadecimal, with or without "0x", any base whose eight register
// addresses lie within the I/O space, except 0. Each mapped port's Device is
// its base as text ("0xD010") and its Number -1. Fails on the first text that
// is malformed, names a device node, an unknown selector, a selector a second
// time or a base already mapped; the error names the text and what is wrong.
TPortMapResult ParseBasePortMap(const std::vector<std::string>& texts);

}  // namespace lpt
