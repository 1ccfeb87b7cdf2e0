#!/usr/bin/env bash
# ardent_screens' creature window openers run as a user runs them: a new game on the sample map
# Amberfield made by the world tool, then the creature window of a kind (800 wide) and of the first
# hero's first army slot (1066 wide) opened on its first turn, saved as PNG and dumped. The dumps must name
# the window's kind, count and widgets where the window stands on that width; what opens nothing is
# refused. The kind's window and the slot's, each with an opener refused, are a group each (the functions
# group_<Name> below), one ctest entry a group:
#
#   screens_creature_test.sh <sample data set> <ardent_screens> <worldtool> <group>
#
# ARDENT_SCREENS_KEEP=<folder> keeps the pictures there to be looked at.
set -u
set=$(realpath "$1") screens=$(realpath "$2") tool=$(realpath "$3") group=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-screens-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL ($group): $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ARDENT_SKIP_LOGOS=1
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT

. "$(dirname "$0")/fixture_games_copy.sh"
fixture_copy "$work" Amberfield-seed3.gm1=start.gm1
# The pointer rests on the window, as a player's would.
printf 'move 260 150\nwait 100\n' > "$work/point.script"

run() {  # name width what
  (cd "$work" && "$screens" "$work/$1" --data "$set" --save start.gm1 --width "$2" --open "$3" \
    --script point.script --shot "$1.png" --dump "$1.txt" > "$work/$1.log" 2>&1) ||
    fail "ardent_screens --open $3 ended with $?: $(tail -20 "$work/$1.log")"
  [ -s "$work/$1.png" ] || fail "no picture of $3"
}
refused() {  # what: opens nothing
  (cd "$work" && "$screens" "$work/bad" --data "$set" --save start.gm1 --open "$1" > "$work/bad.log" 2>&1) &&
    fail "ardent_screens --open $1 opened something"
  return 0
}
keep() {
  if [ -n "${ARDENT_SCREENS_KEEP:-}" ]; then
    mkdir -p "$ARDENT_SCREENS_KEEP" && cp "$work"/*.png "$ARDENT_SCREENS_KEEP"/
  fi
  return 0
}

group_Kind() {
  run kind 800 creature:2
  grep -qx "kind=2" "$work/kind.txt" || fail "the kind's window: $(head -3 "$work/kind.txt")"
  grep -qx "count=0" "$work/kind.txt" || fail "a kind alone counts nothing"
  grep -q "^widget=200 x=119 y=32 w=298 h=311 " "$work/kind.txt" || fail "the kind form's place: $(grep widget=200 "$work/kind.txt")"
  grep -q "^widget=204 " "$work/kind.txt" && fail "no count text for a kind alone"
  keep
  refused creature:122
}

group_Slot() {
  run slot 1066 slot:first,0
  grep -Eq "^kind=[0-9]+$" "$work/slot.txt" || fail "the slot's window: $(head -3 "$work/slot.txt")"
  grep -Eq "^count=[1-9][0-9]*$" "$work/slot.txt" || fail "the slot's count: $(head -3 "$work/slot.txt")"
  grep -q "^widget=200 x=252 y=20 " "$work/slot.txt" || fail "the slot form moved right by (1066 - 800) / 2"
  grep -q "^widget=30723 " "$work/slot.txt" || fail "the dismiss button"
  grep -q "^widget=204 .* text=[1-9]" "$work/slot.txt" || fail "the slot's count shown"
  keep
  refused slot:first,6
}

declare -F "group_$group" > /dev/null || fail "no such group"
"group_$group"
exit 0
