// Numbers in text tables, read without the C locale: a table that says "0.5" means one half whatever
// LC_NUMERIC the process runs under. Both readers take the leading number of a text and ignore what
// follows, so an empty or non-numeric text reads as 0. Any thread; no shared state.
#pragma once

#include <cstdint>

// Leading blanks, an optional sign, then decimal digits. A value beyond the 32-bit range is held at
// the nearest end of it.
int32_t ParseLeadingInt(const char* text);
// Leading blanks, an optional sign, then a decimal number with an optional fraction and exponent; the
// number starts with a digit or a point ("nan" and "inf" are no numbers).
float ParseLeadingFloat(const char* text);
