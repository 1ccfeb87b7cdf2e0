#!/usr/bin/env bash
# ardent_screens' hero screen and level-up openers run as a user runs them: a new game on the sample map
# Amberfield made by the world tool, then the first hero's screen (800 and 1066 wide) and its level-up
# window opened on the first turn, saved as PNG and dumped. The hero screen's dump names its widgets where
# the screen stands on that width; the level-up window closed by the script reports the choice as result=
# and the hero it left; what opens nothing is refused. The pictures (the hero's screen, the dressed hero,
# an artifact held, the level-up window with two offers, each 800 and 1066 wide) are compared with their
# references in tests/pictures (ardent_pictures check); one that differs is written, with its reference and
# the difference, into the failures folder. The hero screen, the dressed hero (its two windows in one
# program start, screens_run.sh) and the level-up window at each width, and the level-up window's refused
# openers, are a group each (the functions group_<Name> below), one ctest entry a group:
#
#   screens_hero_test.sh <sample data set> <ardent_screens> <worldtool> <ardent_pictures> <references>
#                        <failures> <group>
#
# ARDENT_SCREENS_KEEP=<folder> keeps the pictures there to be looked at.
set -u
[ $# = 7 ] || {
  echo "usage: $0 <sample data set> <ardent_screens> <worldtool> <ardent_pictures> <references> <failures> <group>"
  exit 2
}
set=$(realpath "$1") screens=$(realpath "$2") tool=$(realpath "$3") pictures=$(realpath "$4") refs=$(realpath "$5")
failures=$6 group=$7
mkdir -p "$failures" && failures=$(realpath "$failures")
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-hero-XXXXXX") || exit 1
keep() {
  [ -n "${ARDENT_SCREENS_KEEP:-}" ] || return 0
  mkdir -p "$ARDENT_SCREENS_KEEP" && cp "$work"/*.png "$work"/*.txt "$ARDENT_SCREENS_KEEP"/ 2>/dev/null
  return 0
}
trap 'keep; rm -rf "$work"' EXIT
fail() { echo "FAIL ($group): $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ARDENT_SKIP_LOGOS=1
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT

. "$(dirname "$0")/fixture_games_copy.sh"
fixture_copy "$work" Amberfield-seed3.gm1=start.gm1

. "$(dirname "$0")/screens_run.sh"
# The pictures of the names at a width against their references.
check_pictures() {  # width names
  local width=$1 names=() name
  shift
  for name in "$@"; do names+=("${name}_$width"); done
  "$pictures" check "$refs" "$work" "$failures" "${names[@]}" ||
    fail "the pictures differ from their references (see $failures)"
}
# The pointer rests on the doll, as a player's would; an artifact held is taken from the backpack first.
rest='move 500 200\nwait 100\n' held='click 424 386\nmove 470 300\nwait 100\n'

# The first hero's screen at a width: the hero it opens is the game's first hero of the player in turn.
hero_screen() {  # width
  first_of hero start.gm1
  screens_run "$1" "hero_screen_$1" hero:first start.gm1 "$rest"
  grep -qx "hero=$first" "$work/hero_screen_$1.txt" ||
    fail "the first hero at $1: $(grep '^hero=' "$work/hero_screen_$1.txt"), not $first"
}
# The same hero dressed (every free worn slot and six backpack items): the full doll, then an artifact taken
# from the backpack onto the cursor with the slots it fits marked; both windows in one start.
dressed_screens() {  # width
  first_of hero start.gm1
  "$tool" dress "$work/start.gm1" --hero "$first" --backpack 6 --out "$work/dressed.gm1" > "$work/dress.log" 2>&1 ||
    fail "dress: $(tail -3 "$work/dress.log")"
  screens_run "$1" "hero_dressed_$1" hero:first dressed.gm1 "$rest" "hero_held_$1" hero:first dressed.gm1 "$held"
}

group_ScreenAt1066() {
  hero_screen 1066
  grep -q "^widget=0 x=197 y=7 " "$work/hero_screen_1066.txt" || fail "the screen moved right by (1066 - 800) / 2"
  check_pictures 1066 hero_screen
}

group_DressedAt1066() {
  dressed_screens 1066
  check_pictures 1066 hero_dressed hero_held
}

group_ScreenAt800() {
  hero_screen 800
  dump=$work/hero_screen_800.txt
  grep -q "^widget=0 x=64 y=7 w=672 h=586 " "$dump" || fail "the screen's place: $(grep '^widget=0 ' "$dump")"
  grep -q "^widget=1 .* text=[A-Za-z]" "$dump" || fail "the hero's name shown"
  grep -q "^widget=30720 x=674 y=523 " "$dump" || fail "the leave button"
  grep -Eq "^slot=0 kind=[0-9]+ count=[1-9]" "$dump" || fail "the hero's army: $(grep '^slot=' "$dump")"
  check_pictures 800 hero_screen
}

group_DressedAt800() {
  dressed_screens 800
  # The sample artifacts dress fifteen of the slots.
  dump=$work/hero_dressed_800.txt
  [ "$(grep -c '^worn=' "$dump")" -ge 15 ] || fail "the doll is not full: $(grep -c '^worn=' "$dump") worn"
  [ "$(grep -c '^pack=' "$dump")" -eq 6 ] || fail "six backpack items: $(grep '^pack=' "$dump")"
  grep -q "^widget=76 .* flags=6$" "$dump" || fail "six items let the backpack scroll: $(grep '^widget=76 ' "$dump")"
  dump=$work/hero_held_800.txt
  [ "$(grep -c ' frame=127' "$dump")" -ge 1 ] || fail "no slot marked for the held artifact"
  [ "$(grep -c '^pack=' "$dump")" -eq 5 ] || fail "one of six items on the cursor: $(grep '^pack=' "$dump")"
  check_pictures 800 hero_dressed hero_held
}

# The level-up window. One offer and Return: the first offer (the window closes on the key alone: the tool
# dumps once the program has handled it). Two offers: Return waits, 2 and Return choose the second; at 1066,
# 1 and Return the first. The pointer follows a move within the mouse's next interval, hence the waits
# before a picture.
group_LevelUpAt800() {
  screens_run 800 levelup levelup:first,0,5,-1 start.gm1 'key return\n' \
    levelup2 levelup:first,2,6,16 start.gm1 "move 300 300\nwait 100\nkey return\nsettle\ndump $work/waiting.txt\nshot $work/levelup_two_800.png\nkey 2\nkey return\n"
  grep -qx "result=2010" "$work/levelup.txt" || fail "one offer and Return: $(head -3 "$work/levelup.txt")"
  grep -Eq "^slot=0 kind=[0-9]+" "$work/levelup.txt" || fail "the hero after the window"
  grep -q "^widget=2011 " "$work/waiting.txt" || fail "Return closed the window before a choice: $(head -3 "$work/waiting.txt")"
  grep -qx "chosen=0" "$work/waiting.txt" || fail "nothing chosen yet"
  grep -qx "result=2011" "$work/levelup2.txt" || fail "2 and Return: $(head -3 "$work/levelup2.txt")"
  check_pictures 800 levelup_two
}

# What opens nothing: each a start of its own, spread over the level-up entries.
refused() {  # what...
  local what
  for what in "$@"; do
    (cd "$work" && "$screens" "$work/bad" --data "$set" --save start.gm1 --open "$what" > "$work/bad.log" 2>&1) &&
      fail "ardent_screens --open $what opened something"
  done
  return 0
}

group_LevelUpAt1066() {
  screens_run 1066 levelup1066 levelup:first,2,6,16 start.gm1 "move 300 300\nwait 100\nkey 1\nsettle\ndump $work/chosen.txt\nshot $work/levelup_two_1066.png\nkey return\n"
  grep -qx "chosen=2010" "$work/chosen.txt" || fail "1 chose the first: $(grep '^chosen=' "$work/chosen.txt")"
  grep -qx "result=2010" "$work/levelup1066.txt" || fail "1 and Return: $(head -3 "$work/levelup1066.txt")"
  check_pictures 1066 levelup_two
  refused hero:200
}

group_LevelUpRefusals() {
  refused levelup:first,4,5,-1 levelup:first,0
}

declare -F "group_$group" > /dev/null || fail "no such group"
"group_$group"
echo "PASS"
