/*
 * Folds ASCII letters by byte arithmetic, without the locale: down for comparing, up for lookup
 * names.
 */
#include "base/text_compare.h"

namespace {
unsigned char Lower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}
}  // namespace

int CompareNoCase(const char* a, const char* b) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  for (;; ++x, ++y) {
    int d = static_cast<int>(Lower(*x)) - static_cast<int>(Lower(*y));
    // A zero in x with no difference means y ends here too; a shorter name already differed.
    if (d != 0 || *x == 0) return d;
  }
}

std::string ToUpperAscii(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}
