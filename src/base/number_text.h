// Numbers in text tables, read without the C locale: a table that says "0.5" means one half whatever
// LC_NUMERIC the process runs under. Both readers take the leading number of a text and ignore what
// follows, so an empty or non-numeric text reads as 0. Any thread; no shared state.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Leading blanks, an optional sign, then decimal digits. A value beyond the 32-bit range is held at
// the nearest end of it.
int32_t ParseLeadingInt(const char* text);
// Leading blanks, an optional sign, then a decimal number with an optional fraction and exponent; the
// number starts with a digit or a point ("nan" and "inf" are no numbers).
float ParseLeadingFloat(const char* text);

// Bytes written as pairs of hex digits (either case), blanks allowed between pairs but not inside one:
// the tools' and the store service's hex lines. False, with out emptied, for an odd digit, a blank
// splitting a pair or any other character.
bool ParseHexBytes(std::string_view text, std::vector<uint8_t>& out);
