/*
 * Reads and bounds the options for a walk through the hero choices, then prints as one line the
 * text that HeroCycleWalk works out from them.
 */
#include "worldtool_setuprows.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "frontend/lobby.h"
#include "frontend/setuprows.h"

namespace {
int SetupRowsUsage() {
  fprintf(stderr, "worldtool: setuprows cycle --heroes N (0..%d) --steps K (0..1000) [--backward] [--taken I]\n",
          LOBBY_HERO_CHOICES);
  return 1;
}

bool ParseInt(const std::string& text, long low, long high, long& out) {
  // Six characters are ample for the largest step count, 1000; longer text is refused even when
  // zero-padded, such as "0000005".
  if (text.empty() || text.size() > 6) return false;
  char* end = nullptr;
  errno = 0;
  const long value = strtol(text.c_str(), &end, 10);
  // Trailing text such as "3x" stops the conversion early and is refused, and out is written only
  // on success.
  if (*end || errno || value < low || value > high) return false;
  out = value;
  return true;
}
}  // namespace

int CommandSetupRows(const std::vector<std::string>& args) {
  if (args.empty() || args[0] != "cycle") return SetupRowsUsage();
  // No option accepts -1, so it marks what was not given. Heroes and steps must be given, while
  // taken may go on to the walk as -1.
  long heroes = -1, steps = -1, taken = -1;
  bool backward = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--backward") {
      backward = true;
    } else if (a == "--heroes" && i + 1 < args.size()) {
      if (!ParseInt(args[++i], 0, LOBBY_HERO_CHOICES, heroes)) return SetupRowsUsage();
    } else if (a == "--steps" && i + 1 < args.size()) {
      if (!ParseInt(args[++i], 0, 1000, steps)) return SetupRowsUsage();
    } else if (a == "--taken" && i + 1 < args.size()) {
      // This is an index into the list, not a count, so its top is one below that of --heroes.
      if (!ParseInt(args[++i], 0, LOBBY_HERO_CHOICES - 1, taken)) return SetupRowsUsage();
    } else {
      return SetupRowsUsage();
    }
  }
  if (heroes < 0 || steps < 0) return SetupRowsUsage();
  printf("%s\n", HeroCycleWalk(static_cast<int32_t>(heroes), static_cast<int32_t>(steps), backward,
                               static_cast<int32_t>(taken))
                     .c_str());
  return 0;
}
