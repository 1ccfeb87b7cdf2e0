/*
 * Answers the general text hook from one table shared by all objects, so a second object replaces
 * the first one's lines and clears them when it ends.
 */
#include "support/general_texts.h"

#include "shell/shellhooks.h"

namespace {

std::map<int, std::string> gLines;

const char* Line(int line) {
  auto found = gLines.find(line);
  return found == gLines.end() ? "" : found->second.c_str();
}

}  // namespace

ScopedGeneralText::ScopedGeneralText(std::map<int, std::string> lines) : saved_(gShellHooks.generalText) {
  gLines = std::move(lines);
  gShellHooks.generalText = Line;
}

ScopedGeneralText::~ScopedGeneralText() {
  gShellHooks.generalText = saved_;
  gLines.clear();
}
