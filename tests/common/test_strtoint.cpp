/*
 * Checks the conversion of text to a 32-bit integer, decimal or hexadecimal. A table of texts goes
 * through TryStrToInt, where both the answer and the output variable are checked; StrToIntDef is
 * then tried on a few texts of the same kinds, with a fallback for those that do not convert.
 */
#include "strtoint.h"

#include <QString>

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace {

// For a text that must fail, the value is not looked at; the zeros in those rows are only filler.
struct ConversionCase {
    const char16_t* text;
    bool converts;
    int value;
};

std::ostream& operator<<(std::ostream& out, const ConversionCase& c) {
    return out << '"' << QString::fromUtf16(c.text).toStdString() << '"';
}

class TextToInteger : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(TextToInteger, ConvertsOrFails) {
    const ConversionCase& c = GetParam();
    // A failed conversion must leave the caller's variable alone. The start value differs from
    // zero and from partial results such as the 12 of "12a", so a stray write shows.
    constexpr int kUntouched = 0x5A5A5A5A;
    int value = kUntouched;
    ASSERT_EQ(TryStrToInt(QString::fromUtf16(c.text), value), c.converts);
    EXPECT_EQ(value, c.converts ? c.value : kUntouched);
}

// Hexadecimal digits fill a bit pattern, so "$FFFFFFFF" is -1, and "-$80000000" negates INT_MIN
// and ends at INT_MIN again. Leading zeros do not count towards the eight digits: "$0000000001"
// converts, "$100000000" with nine does not. Decimal texts are held to the signed range instead,
// so "2147483648" fails where "$80000000" converts.
INSTANTIATE_TEST_SUITE_P(
    Table, TextToInteger,
    ::testing::Values(
        // decimal, signs, leading zeros
        ConversionCase{u"0", true, 0}, ConversionCase{u"128", true, 128}, ConversionCase{u"+128", true, 128},
        ConversionCase{u"-128", true, -128}, ConversionCase{u"-0", true, 0}, ConversionCase{u"000255", true, 255},
        // blanks: spaces before are skipped, nothing may follow, a tab is no blank
        ConversionCase{u"   42", true, 42}, ConversionCase{u"  -42", true, -42}, ConversionCase{u"42 ", false, 0},
        ConversionCase{u" 42 ", false, 0}, ConversionCase{u"\t42", false, 0}, ConversionCase{u"- 42", false, 0},
        // every hexadecimal prefix, both digit cases, signs before the prefix
        ConversionCase{u"$1F", true, 31}, ConversionCase{u"$1f", true, 31}, ConversionCase{u"x1F", true, 31},
        ConversionCase{u"X1f", true, 31}, ConversionCase{u"0x1F", true, 31}, ConversionCase{u"0X1f", true, 31},
        ConversionCase{u"  $10", true, 16}, ConversionCase{u"-$10", true, -16}, ConversionCase{u"+0x10", true, 16},
        // hexadecimal is a 32-bit pattern of at most 8 significant digits
        ConversionCase{u"$7FFFFFFF", true, INT_MAX}, ConversionCase{u"$80000000", true, INT_MIN},
        ConversionCase{u"$FFFFFFFF", true, -1}, ConversionCase{u"-$80000000", true, INT_MIN},
        ConversionCase{u"$0000000001", true, 1}, ConversionCase{u"$100000000", false, 0},
        // the ends of the decimal range
        ConversionCase{u"2147483647", true, INT_MAX}, ConversionCase{u"2147483648", false, 0},
        ConversionCase{u"-2147483648", true, INT_MIN}, ConversionCase{u"-2147483649", false, 0},
        ConversionCase{u"99999999999999999999999", false, 0},
        // nothing to convert
        ConversionCase{u"", false, 0}, ConversionCase{u"   ", false, 0}, ConversionCase{u"+", false, 0},
        ConversionCase{u"-", false, 0}, ConversionCase{u"$", false, 0}, ConversionCase{u"x", false, 0},
        ConversionCase{u"0x", false, 0}, ConversionCase{u"-$", false, 0},
        // other characters
        ConversionCase{u"12a", false, 0}, ConversionCase{u"1.5", false, 0}, ConversionCase{u"--1", false, 0},
        ConversionCase{u"+-1", false, 0}, ConversionCase{u"$-1", false, 0}, ConversionCase{u"$1G", false, 0},
        ConversionCase{u"$ 1", false, 0}, ConversionCase{u"0b1", false, 0}, ConversionCase{u"\uFF11\uFF12", false, 0},
        ConversionCase{u"12\u00A0", false, 0}));

// An empty text and one beyond the range both give the fallback. A negative result such as -12 is
// a proper value and must not be taken for a failure.
TEST(StrToIntDef, GivesTheFallbackOnlyWhenTheTextDoesNotConvert) {
    EXPECT_EQ(StrToIntDef(u"", 7), 7);
    EXPECT_EQ(StrToIntDef(u"2147483648", 7), 7);
    EXPECT_EQ(StrToIntDef(u"-12", 7), -12);
    EXPECT_EQ(StrToIntDef(u"$FF", 7), 255);
}

}  // namespace
