/*
 * Holds the table that maps a WHAT prefix to its opener, plus the parsing and dump helpers the
 * openers share. File-scope initializers fill the table before main, lookups then scan it in
 * registration order, and the opener found calls back into the helpers.
 */
#include "screens_openers.h"

#include <cstdlib>
#include <vector>

#include "game/game.h"
#include "shell/herowindow.h"
#include "shell/iconwidget.h"
#include "shell/textwidget.h"
#include "shell/widget.h"

namespace {

// A function-local static is built on first use, so registration works whichever file's
// initializers run first.
std::vector<ScreenOpener>& Openers() {
  static std::vector<ScreenOpener> openers;
  return openers;
}

}  // namespace

bool RegisterScreenOpener(const ScreenOpener& opener) {
  Openers().push_back(opener);
  return true;
}

// The first registered match wins. The pointer goes into the vector, so a later registration may
// invalidate it.
const ScreenOpener* FindScreenOpener(const std::string& what) {
  for (const ScreenOpener& opener : Openers())
    if (what.rfind(opener.prefix, 0) == 0) return &opener;
  return nullptr;
}

std::string ScreenOpenerPrefixes() {
  std::string prefixes;
  for (const ScreenOpener& opener : Openers())
    prefixes += (prefixes.empty() ? "" : " ") + std::string(opener.prefix) + "N";
  return prefixes;
}

int ScreenTargetNumber(const std::string& what, const std::string& prefix) {
  if (what.rfind(prefix, 0) != 0) return -1;
  const std::string rest = what.substr(prefix.size());
  if (rest == "first") return -2;
  char* end = nullptr;
  const long n = strtol(rest.c_str(), &end, 10);
  // Without the empty test, "market:town:" would parse as 0, since strtol stops at once on the
  // terminator. "12x" leaves a tail and gives -1; an overflowing number saturates beyond the range
  // and does too.
  if (rest.empty() || *end || n < 0 || n > 0xFFFF) return -1;
  return static_cast<int>(n);
}

int FirstTownOfCurrentPlayer() {
  if (!gpGame || !gpCurrentPlayer || gpCurrentPlayer->townCount <= 0) return -1;
  return gpCurrentPlayer->towns[0];
}

int FirstHeroOfCurrentPlayer() {
  if (!gpGame || !gpCurrentPlayer || gpCurrentPlayer->heroCount <= 0) return -1;
  return gpCurrentPlayer->heroes[0];
}

void DumpWindowWidgets(const heroWindow& window, std::string& text) {
  for (const widget* w = window.bottomWidget; w; w = w->nextAbove) {
    text += "widget=" + std::to_string(w->id) + " x=" + std::to_string(w->ScreenX()) +
            " y=" + std::to_string(w->ScreenY()) + " w=" + std::to_string(w->width) +
            " h=" + std::to_string(w->height) + " flags=" + std::to_string(w->flags);
    if (const auto* icon = dynamic_cast<const iconWidget*>(w))
      text += " frame=" + std::to_string(icon->frame);
    if (const auto* label = dynamic_cast<const textWidget*>(w)) {
      // Works on a copy, keeping a multi-line label on its widget's single dump line.
      std::string shown = label->text;
      for (char& c : shown)
        if (c == '\n') c = '|';
      text += " text=" + shown;
    }
    text += "\n";
  }
}

void DumpManagerLines(const char* name, int type, std::string& text) {
  text += "manager=" + std::string(name) + "\ntype=" + std::to_string(type) + "\n";
}
