// A number in hexadecimal as the test fakes write it into their call
// traces: "0x" and the digits, in capitals unless asked otherwise, padded
// with zeros to `width` digits.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace test_text {

enum class THexCase { Upper, Lower };

inline std::string Hex(std::uintmax_t value, int width = 0, THexCase letters = THexCase::Upper) {
    char text[32];
    std::snprintf(text, sizeof text, letters == THexCase::Upper ? "0x%0*jX" : "0x%0*jx", width, value);
    return text;
}

}  // namespace test_text
