/*
 * Converts text to a 32-bit signed integer from left to right: spaces, one sign, then a prefix
 * check that sends the rest to the hexadecimal or the decimal parser. Both parsers refuse empty
 * text and yield an unsigned 32-bit value, to which TryStrToInt then applies the sign. Results are
 * stored only on success, so a failed conversion leaves the caller's value alone.
 */
#include "strtoint.h"

#include <cstdint>

namespace {

constexpr std::uint32_t kSignedMagnitudeLimit = 0x80000000u;  // |INT_MIN|
constexpr int kMaxSignificantHexDigits = 8;                   // 32 bits

int HexDigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

bool IsDecimalDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// Length of the hexadecimal prefix starting at pos, 0 when there is none.
// A lone "0" is a decimal zero, so "0x" needs its 'x' to count as a prefix.
qsizetype HexPrefixLength(QStringView text, qsizetype pos) {
    if (pos >= text.size()) return 0;
    const char16_t c = text[pos].unicode();
    if (c == u'$' || c == u'x' || c == u'X') return 1;
    if (c == u'0' && pos + 1 < text.size()) {
        const char16_t next = text[pos + 1].unicode();
        if (next == u'x' || next == u'X') return 2;
    }
    return 0;
}

bool ParseHex(QStringView digits, std::uint32_t& pattern) {
    if (digits.isEmpty()) return false;
    std::uint32_t result = 0;
    int significant = 0;
    for (const QChar c : digits) {
        const int d = HexDigitValue(c);
        if (d < 0) return false;
        // Leading zeros keep the result at 0 and are not counted: "$000000001F" has two
        // significant digits. Refusing a ninth keeps the shift from dropping high bits.
        if (result != 0 || d != 0) ++significant;
        if (significant > kMaxSignificantHexDigits) return false;
        result = (result << 4) | static_cast<std::uint32_t>(d);
    }
    pattern = result;
    return true;
}

bool ParseDecimal(QStringView digits, std::uint32_t& magnitude) {
    if (digits.isEmpty()) return false;
    std::uint64_t result = 0;
    for (const QChar c : digits) {
        if (!IsDecimalDigit(c)) return false;
        result = result * 10 + (c.unicode() - u'0');
        // Checked at every digit so that long texts cannot overflow 64 bits.
        if (result > kSignedMagnitudeLimit) return false;
    }
    magnitude = static_cast<std::uint32_t>(result);
    return true;
}

}  // namespace

bool TryStrToInt(QStringView text, int& value) {
    qsizetype pos = 0;
    while (pos < text.size() && text[pos] == u' ') ++pos;

    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }

    const qsizetype prefix = HexPrefixLength(text, pos);
    // A prefix settles the base: "0x" with nothing after it fails here and is not retried as
    // decimal.
    if (prefix > 0) {
        std::uint32_t pattern = 0;
        if (!ParseHex(text.mid(pos + prefix), pattern)) return false;
        // Unsigned subtraction wraps modulo 2^32, so "-$FFFFFFFF" gives 1.
        if (negative) pattern = 0u - pattern;
        value = static_cast<int>(pattern);
        return true;
    }

    std::uint32_t magnitude = 0;
    if (!ParseDecimal(text.mid(pos), magnitude)) return false;
    if (negative) {
        // Negated while unsigned because 2147483648 does not fit an int; its pattern negates to
        // itself and becomes INT_MIN.
        value = static_cast<int>(0u - magnitude);
        return true;
    }
    // ParseDecimal lets 2147483648 through for the negative case; without a minus it is one too
    // large.
    if (magnitude == kSignedMagnitudeLimit) return false;
    value = static_cast<int>(magnitude);
    return true;
}

int StrToIntDef(QStringView text, int fallback) {
    int value = 0;
    return TryStrToInt(text, value) ? value : fallback;
}
