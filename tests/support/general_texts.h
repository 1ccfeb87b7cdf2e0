// General text lines for a test: the lines given, "" for every other, installed as the shell's general
// text for the object's lifetime and the hook before it put back afterwards. Game thread only.
#pragma once

#include <map>
#include <string>

class ScopedGeneralText {
 public:
  explicit ScopedGeneralText(std::map<int, std::string> lines);
  ~ScopedGeneralText();
  ScopedGeneralText(const ScopedGeneralText&) = delete;
  ScopedGeneralText& operator=(const ScopedGeneralText&) = delete;

 private:
  const char* (*saved_)(int);
};
