#!/bin/bash
# The floor check on small trees of its own: each case plants one include in a copy of a clean tree and
# runs the check there. A case that breaks a rule must fail and name the file and line; one that keeps
# the rules must pass. The real tree is checked by its own entry (Floors.CheckTheTree).
#
#   check_floors_test.sh <check_floors.sh>
set -u
check=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-floors-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A clean tree: each floor includes what it may.
clean=$work/clean
for dir in base platform render game shell adventure combat net net/Vorlix_SteamMultiplayer; do
  mkdir -p "$clean/src/$dir"
done
printf '#pragma once\n#include <cstdint>\n' > "$clean/src/base/files.h"
printf '#include "platform/crash.h"\n#include "base/files.h"\n' > "$clean/src/platform/crash.cpp"
printf '#include "render/bitmap.h"\n#include "platform/crash.h"\n#include "base/files.h"\n#include <SDL.h>\n' \
  > "$clean/src/render/bitmap.cpp"
printf '#include "game/game.h"\n#include "render/bitmap.h"\n#include "shell/dialoghooks.h"\n#include "net/netmsg.h"\n' \
  > "$clean/src/game/game.cpp"
printf '#include "adventure/advmgr.h"\n#include "combat/combatmgr.h"\n#include "game/game.h"\n' \
  > "$clean/src/shell/kb.cpp"

# plant <case> <file> <line to append>: a copy of the clean tree with the line appended to the file;
# prints the tree's folder.
plant() {
  local tree=$work/$1
  cp -R "$clean" "$tree"
  printf '%s\n' "$3" >> "$tree/$2"
  echo "$tree"
}

out=$(bash "$check" "$clean" 2>&1) || fail "the clean tree failed: $out"

# Cases that break a rule: name | file | planted line | the line number the report must name.
while IFS='|' read -r name file text line; do
  tree=$(plant "$name" "$file" "$text")
  if out=$(bash "$check" "$tree" 2>&1); then
    fail "$name: passed ($out)"
  else
    case $out in *"$file:$line: includes"*) ;; *) fail "$name: the report does not name $file:$line: $out" ;; esac
  fi
done <<'CASES'
renderIncludesShell|src/render/bitmap.cpp|#include "shell/vorlix.h"|5
renderIncludesAdventure|src/render/bitmap.cpp|#include "adventure/advmgr.h"|5
renderIncludesStoreServices|src/render/bitmap.cpp|#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"|5
baseHeaderIncludesShell|src/base/files.h|#include "shell/manager.h"|3
platformIncludesRender|src/platform/crash.cpp|#include "render/bitmap.h"|3
baseIncludesPlatform|src/base/files.h|#include "platform/crash.h"|3
spacedDirective|src/render/bitmap.cpp|  #  include "shell/kb.h"|5
gameIncludesAdventure|src/game/game.cpp|#include "adventure/advhooks.h"|5
gameIncludesCombat|src/game/game.cpp|#include "combat/spell.h"|5
CASES

# Cases that keep the rules: name | file | planted line.
while IFS='|' read -r name file text; do
  tree=$(plant "$name" "$file" "$text")
  out=$(bash "$check" "$tree" 2>&1) || fail "$name: failed: $out"
done <<'CASES'
gameIncludesShell|src/game/game.cpp|#include "shell/winmgr.h"
gameIncludesNet|src/game/game.cpp|#include "net/netsession.h"
commentedInclude|src/render/bitmap.cpp|// #include "shell/kb.h"
libraryHeader|src/render/bitmap.cpp|#include "SDL_mixer.h"
upperFloorIncludesAnything|src/adventure/advmgr.cpp|#include "screens/heroscreens.h"
CASES

[ "$failures" = 0 ] || exit 1
echo "passed"
