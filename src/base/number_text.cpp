#include "base/number_text.h"

#include <charconv>
#include <cstring>
#include <limits>

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Skips blanks and a sign; answers where the digits begin.
const char* SkipToDigits(const char* text, bool& negative) {
  negative = false;
  while (IsBlank(*text)) ++text;
  if (*text == '+' || *text == '-') {
    negative = *text == '-';
    ++text;
  }
  return text;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

int32_t ParseLeadingInt(const char* text) {
  if (!text) return 0;
  bool negative;
  const char* digits = SkipToDigits(text, negative);
  const char* end = digits;
  while (*end >= '0' && *end <= '9') ++end;
  if (end == digits) return 0;
  constexpr uint64_t kMaxMagnitude = static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) + 1;
  uint64_t value = 0;
  // More digits than 64 bits hold only make the value larger.
  if (std::from_chars(digits, end, value).ec != std::errc() || value > kMaxMagnitude) value = kMaxMagnitude;
  if (negative) return static_cast<int32_t>(-static_cast<int64_t>(value));
  return value == kMaxMagnitude ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(value);
}

float ParseLeadingFloat(const char* text) {
  if (!text) return 0.0f;
  bool negative;
  const char* digits = SkipToDigits(text, negative);
  // A number starts with a digit or a point after its sign: a second sign, "nan", "inf" and any other
  // word are no number.
  if (!((*digits >= '0' && *digits <= '9') || *digits == '.')) return 0.0f;
  double value = 0.0;
  auto result = std::from_chars(digits, digits + strlen(digits), value, std::chars_format::general);
  // Beyond what a double holds is no number either.
  if (result.ptr == digits || result.ec != std::errc()) return 0.0f;
  constexpr double kLargest = std::numeric_limits<float>::max();
  if (value > kLargest) value = kLargest;
  return static_cast<float>(negative ? -value : value);
}

bool ParseHexBytes(std::string_view text, std::vector<uint8_t>& out) {
  out.clear();
  for (size_t i = 0; i < text.size();) {
    if (IsBlank(text[i])) {
      ++i;
      continue;
    }
    const int high = HexDigitValue(text[i]);
    const int low = i + 1 < text.size() ? HexDigitValue(text[i + 1]) : -1;
    if (high < 0 || low < 0) {
      out.clear();
      return false;
    }
    out.push_back(static_cast<uint8_t>(high << 4 | low));
    i += 2;
  }
  return true;
}
