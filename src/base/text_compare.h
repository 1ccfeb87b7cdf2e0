// Letter-case-blind comparison of 8-bit names, as archive directories and the resource cache order them:
// A to Z compare as a to z, every other byte by its unsigned value. The same on every machine and in
// every locale. Any thread.
#pragma once

#include <string>

// Below zero, zero or above zero as a sorts before, with or after b.
int CompareNoCase(const char* a, const char* b);

// Strict weak order for maps and sets keyed by names.
struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const {
    return CompareNoCase(a.c_str(), b.c_str()) < 0;
  }
};

// The name with a to z turned into A to Z (the resource getters' upper-case lookup names).
std::string ToUpperAscii(const std::string& name);
