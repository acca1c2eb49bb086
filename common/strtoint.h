// The program's text-to-integer conversion, used for the spin edits' texts
// and the reference code typed into the window.
//
// Accepted: leading spaces (spaces only: a tab is "any other character" and
// fails), then either an optional '+' or '-' followed by decimal digits, or
// an optional sign followed by a hexadecimal number introduced by "$", "x",
// "X", "0x" or "0X" (hex digits in either case). Nothing may follow the
// digits, not even a blank.
//
// Decimal values must lie within the 32-bit signed range. Hexadecimal values
// are read as 32-bit patterns: up to 8 significant digits (leading zeros do
// not count), values from $80000000 to $FFFFFFFF wrap to negative as a 32-bit
// cast would, and a '-' before the prefix negates the pattern modulo 2^32
// ("-$10" is -16, "-$80000000" is -2147483648).
#pragma once

#include <QStringView>

// True and the value when the whole text converts; false, with value left
// untouched, otherwise.
bool TryStrToInt(QStringView text, int& value);

// The converted text, or fallback when it does not convert.
int StrToIntDef(QStringView text, int fallback);
