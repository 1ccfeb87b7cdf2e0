#!/usr/bin/env bash
# ardent_screens' altar, skeleton transformer, university and hill fort openers run as a user runs them: a
# new game on the sample map Amberfield made by the world tool, then each window opened on the first turn
# for the first hero (800 and 1066 wide), looked at and dumped while it is up, then closed by the script
# with Escape, and the hero dumped as the window left him; and the world tool's hill fort and altar rules.
#
#   screens_altar_test.sh <sample data set> <ardent_screens> <worldtool> <group>
#
# The windows at 800 wide with what they leave the hero, the same at 1066 (the windows of a width open in
# turn in one program start, screens_run.sh, each on the new game loaded afresh), and the world tool's
# rules with the refused openers are a group each (the functions group_<Name> below), one ctest entry a
# group.
# ARDENT_SCREENS_KEEP=<folder> keeps the pictures there to be looked at.
set -u
set=$(realpath "$1") screens=$(realpath "$2") tool=$(realpath "$3") group=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-altar-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL ($group): $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ARDENT_SKIP_LOGOS=1
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT

expect() {  # expected output, then the command's arguments
  local want=$1
  shift
  local out
  out=$("$tool" "$@" 2>&1) || fail "worldtool $*: $out"
  [ "$out" = "$want" ] || fail "worldtool $*: $out, not $want"
}

. "$(dirname "$0")/fixture_games_copy.sh"
fixture_copy "$work" Amberfield-seed3.gm1=start.gm1

. "$(dirname "$0")/screens_run.sh"
# Each window looked at and dumped while it is up, then closed with Escape: run WIDTH {NAME WHAT
# SCRIPT-BEFORE-ESCAPE}... opens them in turn in one program start, then checks each.
run() {
  local width=$1 windows=() names=() whats=() i
  shift
  while [ $# -ge 3 ]; do
    windows+=("$1" "$2" start.gm1
      "move 400 300\nwait 200\n$3shot $work/$1_open.png\ndump $work/$1_open.txt\nkey escape\nsettle\nwait 500\n")
    names+=("$1") whats+=("$2")
    shift 3
  done
  screens_run "$width" "${windows[@]}"
  for i in "${!names[@]}"; do
    set -- "${names[$i]}" "${whats[$i]}"
    [ -s "$work/$1_open.png" ] || fail "no picture of $2"
    grep -q "^widget=" "$work/$1_open.txt" || fail "$2: no widgets while it was up: $(head -3 "$work/$1_open.txt")"
    grep -qx "result=0\|result=30722" "$work/$1.txt" || fail "$2 not closed by Escape: $(head -3 "$work/$1.txt")"
    grep -q "^experience=" "$work/$1.txt" && grep -q "^resources=" "$work/$1.txt" ||
      fail "$2: the hero after the window: $(cat "$work/$1.txt")"
  done
}
army() { awk -F'count=' '/^slot=/ && !/kind=-1/ { n += $2 } END { print n + 0 }' "$1"; }

refused() {  # what...: each opens nothing
  local what
  for what in "$@"; do
    (cd "$work" && "$screens" "$work/bad" --data "$set" --save start.gm1 --open "$what" > "$work/bad.log" 2>&1) &&
      fail "ardent_screens --open $what opened something"
  done
  return 0
}
refused_by_words() {  # what...: each refused by its words alone, before the program starts (2), with a reason
  local what code
  for what in "$@"; do
    (cd "$work" && "$screens" "$work/bad" --data "$set" --save start.gm1 --open "$what" > "$work/bad.log" 2>&1)
    code=$?
    [ $code = 2 ] || fail "ardent_screens --open $what ended with $code, not refused with 2"
    grep -q "names \(one hero\|a hero and a map position\)" "$work/bad.log" ||
      fail "no reason for $what: $(head -3 "$work/bad.log")"
    [ -e "$work/bad" ] && fail "the refused $what made its folder"
  done
  return 0
}
keep() {
  if [ -n "${ARDENT_SCREENS_KEEP:-}" ]; then
    mkdir -p "$ARDENT_SCREENS_KEEP" && cp "$work"/*.png "$ARDENT_SCREENS_KEEP"/
  fi
  return 0
}

group_At800() {
  # The altar; the transformer: move the whole army over (its button), transform twice, leave; the hill
  # fort: "a" upgrades what the treasury pays for.
  run 800 altar altar:first '' \
    skeletons skeletons:first 'click 278 499\nwait 100\nclick 401 499\nwait 100\nclick 401 499\nwait 100\n' \
    hillfort hillfort:first 'key a\nwait 200\n'
  grep -q "^mode=[01] total=0$" "$work/altar_open.txt" || fail "the altar's mode: $(grep '^mode=' "$work/altar_open.txt")"
  [ "$(grep -c '^worn=\|^pack=' "$work/altar.txt")" = "$(grep -c '^worn=\|^pack=' "$work/altar_open.txt")" ] ||
    fail "closing the altar changed the hero's artifacts"

  # After the transformer every creature is a skeleton, in one stack, and none is lost.
  before=$(army "$work/altar.txt")
  [ "$(army "$work/skeletons.txt")" = "$before" ] || fail "creatures lost: $before before, $(army "$work/skeletons.txt") after"
  [ "$(grep '^slot=' "$work/skeletons.txt" | grep -vc 'kind=-1')" = 1 ] ||
    fail "the skeletons came back in one stack: $(grep '^slot=' "$work/skeletons.txt")"
  grep -q "^slot=[0-6] kind=56 " "$work/skeletons.txt" || fail "no skeletons: $(grep '^slot=' "$work/skeletons.txt")"

  # The hill fort's dump shows the resources after.
  [ "$(army "$work/hillfort.txt")" = "$before" ] || fail "the hill fort changed the army's size"
  keep
}

group_At1066() {
  run 1066 altar1066 altar:first '' skeletons1066 skeletons:first '' hillfort1066 hillfort:first ''
  keep
  refused_by_words university:first
}

# The world tool's rules, which need no game, and the openers that open nothing.
group_RulesAndRefusals() {
  expect "gold=500 other=0" hillfort --level 2 --gold-diff 100 --count 10
  expect "gold=1000 other=30" hillfort --level 4 --gold-diff 100 --count 10 --other-diff 3
  expect "gold=0 other=0" hillfort --level 0 --gold-diff 100 --count 10 --other-diff 3
  expect "experience=3149" altar --major --skill-level 1
  expect "experience=1574" altar --minor --skill-level 1
  expect "experience=3000" altar --major --skill-level 0
  expect "experience=0" altar --special --skill-level 2
  expect "experience=1375" altar --creatures 10 --value 1000 --skill-level 2
  for args in "hillfort --level 7 --gold-diff 1 --count 1" "hillfort --level 1 --count 1" \
    "altar --major --minor --skill-level 1" "altar --major --skill-level 4" "altar --creatures 3 --skill-level 1"; do
    "$tool" $args > /dev/null 2>&1 && fail "worldtool $args was taken"
  done
  refused_by_words altar:200 skeletons:x hillfort:first,2
  refused university:first,0,0,0
}

declare -F "group_$group" > /dev/null || fail "no such group"
"group_$group"
exit 0
