#!/usr/bin/env bash
# ardent_screens' recruitment and castle openers run as a user runs them: a new game on the sample map
# Amberfield made by the world tool, then the recruitment at the first town's first dwelling (800 wide)
# and its castle window (1066 wide) opened on the first turn, saved as PNG and dumped. The dumps must name
# the recruitment manager with its figures and the windows' widgets where they stand on that width; what
# opens nothing is refused. A window, or the refusals, to a ctest entry (the functions group_<Name>):
#
#   screens_recruit_test.sh <sample data set> <ardent_screens> <worldtool> <group>
#
# ARDENT_SCREENS_KEEP=<folder> keeps the pictures there to be looked at.
set -u
[ $# = 4 ] || { echo "usage: $0 <sample data set> <ardent_screens> <worldtool> <group>"; exit 2; }
set=$(realpath "$1") screens=$(realpath "$2") tool=$(realpath "$3") group=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-screens-XXXXXX") || exit 1
trap '[ -n "${ARDENT_SCREENS_KEEP:-}" ] && cp "$work"/*.txt "$work"/*.log "$ARDENT_SCREENS_KEEP"/ 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL ($group): $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ARDENT_SKIP_LOGOS=1
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT

. "$(dirname "$0")/fixture_games_copy.sh"
fixture_copy "$work" Amberfield-seed3.gm1=start.gm1
# The pointer rests on the maximum button, as a player's would.
printf 'move 300 335\nmove 310 330\nsettle\nwait 200\n' > "$work/point.script"

run() {  # name width what
  (cd "$work" && "$screens" "$work/$1" --data "$set" --save start.gm1 --width "$2" --open "$3" \
    --script point.script --shot "$1.png" --dump "$1.txt" > "$work/$1.log" 2>&1) ||
    fail "ardent_screens --open $3 ended with $?: $(tail -20 "$work/$1.log")"
  [ -s "$work/$1.png" ] || fail "no picture of $3"
}

group_Recruitment() {
  run recruit 800 recruit:first,0
  grep -qx "manager=recruitManager" "$work/recruit.txt" || fail "the recruitment manager: $(head -3 "$work/recruit.txt")"
  grep -qx "type=16384" "$work/recruit.txt" || fail "its type"
  grep -Eq "^available=[1-9][0-9]*$" "$work/recruit.txt" || fail "creatures to recruit: $(grep available= "$work/recruit.txt")"
  grep -Eq "^maximum=[1-9][0-9]*$" "$work/recruit.txt" || fail "some affordable: $(grep maximum= "$work/recruit.txt")"
  grep -qx "readonly=0" "$work/recruit.txt" || fail "the player's own town sells"
  grep -q "^widget=0 x=143 y=16 w=485 h=395 " "$work/recruit.txt" || fail "the window's place: $(grep '^widget=0 ' "$work/recruit.txt")"
  grep -q "^widget=532 " "$work/recruit.txt" || fail "the maximum button"
  grep -q "^widget=561 .* text=." "$work/recruit.txt" || fail "the maximum button's hint under the pointer"
}

group_Castle() {
  run castle 1066 castle:first
  grep -qx "panels=7" "$work/castle.txt" || fail "seven panels: $(head -3 "$work/castle.txt")"
  grep -q "^widget=0 x=133 y=0 w=800 h=600 " "$work/castle.txt" || fail "the castle window moved right by (1066 - 800) / 2"
  grep -q "^widget=33 .* text=." "$work/castle.txt" || fail "the first panel's count"
  grep -q "^widget=30720 " "$work/castle.txt" || fail "the leave button"
}

group_Refusals() {
  # A level out of range and a missing level are refused by their words, before the program starts (2); a
  # town the saved game does not hold only by the game.
  for what in recruit:first,9 recruit:first; do
    (cd "$work" && "$screens" "$work/bad" --data "$set" --save start.gm1 --open "$what" > "$work/bad.log" 2>&1)
    code=$?
    [ $code = 2 ] || fail "ardent_screens --open $what ended with $code, not refused with 2"
    grep -q "recruit:N,L names town N" "$work/bad.log" || fail "no reason for $what: $(head -3 "$work/bad.log")"
  done
  [ -e "$work/bad" ] && fail "a refused opener made its folder"
  (cd "$work" && "$screens" "$work/bad" --data "$set" --save start.gm1 --open castle:99 > "$work/bad.log" 2>&1) &&
    fail "ardent_screens --open castle:99 opened something"
  return 0
}

declare -F "group_$group" > /dev/null || fail "no such group"
"group_$group"
if [ -n "${ARDENT_SCREENS_KEEP:-}" ]; then
  mkdir -p "$ARDENT_SCREENS_KEEP" && cp "$work"/*.png "$ARDENT_SCREENS_KEEP"/ 2>/dev/null
fi
echo "PASS"
