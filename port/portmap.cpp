/*
 * Turns mapping texts into a map from a legacy selector to the port that serves it, through two
 * parsers that differ in where the port comes from: one looks it up in the caller's list, the
 * other builds it from the base itself. Both split a text, check its target and selector, then
 * test it against the entries accepted so far, so of two clashing texts the later one is blamed.
 * The first failure returns at once with an empty map, dropping the entries before it.
 */
#include "portmap.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>

#include "lptregisters.h"

namespace lpt {

namespace {

// The x86 I/O space ends at 0xFFFF: a base beyond it names no port.
constexpr unsigned long IO_SPACE_END = 0xFFFF;
// A port decodes eight addresses from its base (the address byte's bits
// 0..2): all of them must lie in the I/O space.
constexpr unsigned long PORT_REGISTER_SPAN = 8;
// Works out to 0xFFF8, whose eighth address is 0xFFFF; from 0xFFF9 the eighth would be 0x10000.
constexpr unsigned long HIGHEST_PORT_BASE = IO_SPACE_END + 1 - PORT_REGISTER_SPAN;

constexpr std::string_view HEX_PREFIX_LOWER = "0x";
constexpr std::string_view HEX_PREFIX_UPPER = "0X";
constexpr char PASCAL_HEX_PREFIX = '$';
constexpr char MAP_SEPARATOR = '=';

// Takes off one prefix at most. A bare "0x" leaves an empty text, which HexAddress refuses, and
// "0x0x378" leaves "0x378", refused at its x.
std::string_view WithoutHexPrefix(std::string_view text) {
    if (text.starts_with(HEX_PREFIX_LOWER) || text.starts_with(HEX_PREFIX_UPPER)) {
        text.remove_prefix(HEX_PREFIX_LOWER.size());
    }
    return text;
}

// A whole text of hexadecimal digits (no sign, no blanks) within the I/O
// space.
std::optional<std::uint16_t> HexAddress(std::string_view digits) {
    if (digits.empty()) {
        return std::nullopt;
    }
    unsigned long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // from_chars stops without an error at the first character that is no digit, so the end is
    // checked too: "378z" yields 0x378 but ends one character early. The range test must come
    // before the narrowing below, or 0x10000 would turn into 0.
    if (error != std::errc() || end != digits.data() + digits.size() || value > IO_SPACE_END) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

// A selector as the texts and messages name it: its base's hex digits.
std::string SelectorText(std::uint16_t legacyBase) {
    char text[8];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(legacyBase));
    return text;
}

// Compares the number, not its spelling, so "3bc", "$3BC" and "0x3bc" give the same key. The two
// prefixes cannot be combined: "$0x378" leaves "0x378", where parsing stops at the x.
std::optional<std::uint16_t> LegacyBaseOfSelector(std::string_view text) {
    if (!text.empty() && text.front() == PASCAL_HEX_PREFIX) {
        text.remove_prefix(1);
    } else {
        text = WithoutHexPrefix(text);
    }
    const std::optional<std::uint16_t> base = HexAddress(text);
    if (!base) {
        return std::nullopt;
    }
    const bool legacy = std::any_of(LPT_LEGACY_PORTS.begin(), LPT_LEGACY_PORTS.end(),
                                    [&base](const TLptLegacyPort& port) { return port.Base == *base; });
    return legacy ? base : std::nullopt;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string KnownPortsText(const std::vector<TParallelPort>& known) {
    if (known.empty()) {
        return "the system knows no parallel port";
    }
    std::string text = "the system knows ";
    for (std::size_t i = 0; i < known.size(); ++i) {
        if (i > 0) {
            // The last of several ports is joined by " and ", the ones before it by commas: "A, B
            // and C".
            text += i + 1 == known.size() ? " and " : ", ";
        }
        text += known[i].Device + " at " + BaseAddressText(known[i].Base);
    }
    return text;
}

std::string SelectorsText() {
    std::string text;
    for (std::size_t i = 0; i < LPT_LEGACY_PORTS.size(); ++i) {
        if (i > 0) {
            text += i + 1 == LPT_LEGACY_PORTS.size() ? " and " : ", ";
        }
        text += SelectorText(LPT_LEGACY_PORTS[i].Base);
    }
    return text;
}

// A mapping text's two sides, SELECTOR and TARGET; the target is empty
// where the text has no separator.
struct TMappingText {
    // Both sides are views into the text that was split, which must outlive them.
    std::string_view Selector;
    std::string_view Target;
};

// Only the first separator splits; a later one stays in the target. Without a separator, npos as
// the length makes the whole text the selector.
TMappingText SplitMapping(const std::string& text) {
    const std::size_t separator = text.find(MAP_SEPARATOR);
    return {std::string_view(text).substr(0, separator),
            separator == std::string::npos ? std::string_view() : std::string_view(text).substr(separator + 1)};
}

// No mapping at all, and why the text that stopped it failed.
TPortMapResult MappingFailure(const std::string& text, const std::string& why) {
    return {{}, "port mapping " + Quoted(text) + ": " + why};
}

}  // namespace

std::string BaseAddressText(std::uint16_t base) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(base));
    return text;
}

TPortMapResult ParsePortMap(const std::vector<std::string>& texts, const std::vector<TParallelPort>& known) {
    TPortMapResult result;
    std::map<std::uint16_t, std::string> mappedBy;  // the text that mapped each selector
    for (const std::string& text : texts) {
        const TMappingText mapping = SplitMapping(text);
        const std::string_view selectorPart = mapping.Selector;
        const std::string_view target = mapping.Target;
        // A leading slash alone marks a device node; another target has to parse as a base. The
        // empty target of a text without "=" does neither and ends in the format error below.
        const bool isDevice = target.starts_with('/');
        const std::optional<std::uint16_t> parsedBase = isDevice ? std::nullopt : HexAddress(WithoutHexPrefix(target));
        if (selectorPart.empty() || (!isDevice && !parsedBase)) {
            return MappingFailure(
                text, "expected SELECTOR=DEVICE or SELECTOR=BASE, for example 378=/dev/parport1 or 378=0xd010");
        }
        // For a device the 0 is a mere filler: the search below then compares device names and
        // never looks at it.
        const std::uint16_t targetBase = parsedBase.value_or(0);
        const std::optional<std::uint16_t> selector = LegacyBaseOfSelector(selectorPart);
        if (!selector) {
            return MappingFailure(text, "no port selector " + Quoted(std::string(selectorPart)) +
                                            "; the selectors are " + SelectorsText());
        }
        const auto port = std::find_if(known.begin(), known.end(), [&](const TParallelPort& candidate) {
            return isDevice ? candidate.Device == target : candidate.Base == targetBase;
        });
        if (port == known.end()) {
            return MappingFailure(text, (isDevice ? "no parallel port " + std::string(target)
                                                  : "no parallel port at base " + BaseAddressText(targetBase)) +
                                            "; " + KnownPortsText(known));
        }
        // The key is the number, so "378=..." and "$378=..." clash here. Without this test emplace
        // would silently keep the first entry and ignore the second.
        if (const auto earlier = mappedBy.find(*selector); earlier != mappedBy.end()) {
            return MappingFailure(
                text, "selector " + SelectorText(*selector) + " is mapped twice, also by " + Quoted(earlier->second));
        }
        // Compares the ports found, not the texts: if /dev/parport1 sits at 0xD010,
        // "378=/dev/parport1" and "278=0xd010" name one port and the second is refused. The at()
        // below finds its key because both maps gain a selector together.
        for (const auto& [otherSelector, otherPort] : result.Map) {
            if (otherPort.Device == port->Device) {
                return MappingFailure(text, port->Device + " already serves selector " + SelectorText(otherSelector) +
                                                " (" + Quoted(mappedBy.at(otherSelector)) +
                                                "); one port serves one selector");
            }
        }
        result.Map.emplace(*selector, *port);
        mappedBy.emplace(*selector, text);
    }
    return result;
}

TPortMapResult ParseBasePortMap(const std::vector<std::string>& texts) {
    TPortMapResult result;
    std::map<std::uint16_t, std::string> mappedBy;
    for (const std::string& text : texts) {
        const TMappingText mapping = SplitMapping(text);
        const std::string_view selectorPart = mapping.Selector;
        const std::string_view target = mapping.Target;
        // Tested before the hex parse, so that a device node gets this explanation instead of the
        // format error.
        if (target.starts_with('/')) {
            return MappingFailure(text, "this system names a port by its base address only, for example 378=0xd010");
        }
        const std::optional<std::uint16_t> base = HexAddress(WithoutHexPrefix(target));
        if (selectorPart.empty() || !base) {
            return MappingFailure(text, "expected SELECTOR=BASE, for example 378=0xd010");
        }
        // HexAddress accepts the full 16-bit range, so its ends are cut off here: 0xFFF8 passes,
        // 0xFFF9 does not.
        if (*base == 0 || *base > HIGHEST_PORT_BASE) {
            return MappingFailure(text, "no port can sit at base " + BaseAddressText(*base) +
                                            "; a port's base lies between 0x0001 and " +
                                            BaseAddressText(HIGHEST_PORT_BASE));
        }
        const std::optional<std::uint16_t> selector = LegacyBaseOfSelector(selectorPart);
        if (!selector) {
            return MappingFailure(text, "no port selector " + Quoted(std::string(selectorPart)) +
                                            "; the selectors are " + SelectorsText());
        }
        if (const auto earlier = mappedBy.find(*selector); earlier != mappedBy.end()) {
            return MappingFailure(
                text, "selector " + SelectorText(*selector) + " is mapped twice, also by " + Quoted(earlier->second));
        }
        for (const auto& [otherSelector, otherPort] : result.Map) {
            if (otherPort.Base == *base) {
                return MappingFailure(text, "the port at " + BaseAddressText(*base) + " already serves selector " +
                                                SelectorText(otherSelector) + " (" +
                                                Quoted(mappedBy.at(otherSelector)) + "); one port serves one selector");
            }
        }
        // The device text is rebuilt from the number, so "d010" and "0xD010" both give "0xD010".
        result.Map.emplace(*selector, TParallelPort{-1, BaseAddressText(*base), *base});
        mappedBy.emplace(*selector, text);
    }
    return result;
}

}  // namespace lpt
