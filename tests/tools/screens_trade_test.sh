#!/usr/bin/env bash
# ardent_screens' trade opener run as a user runs it: a new game on the sample map Amberfield made by the
# world tool, the first player's two heroes given armies of their own, then their trade screen (800 and
# 1066 wide) opened on the first turn, driven by mouse clicks of the script through the program's own
# input, saved as PNG and dumped. A hero's only stack pressed onto an empty slot of the other stays where it
# was and nothing else changes; a stack of two moves; a worn artifact goes onto the cursor; a trade with
# another player's hero shows the arrow; what opens nothing is refused. The pictures (a stack selected, an
# artifact held, the control arrow, each 800 and 1066 wide) are compared with their references in
# tests/pictures (ardent_pictures check); one that differs is written, with its reference and the
# difference, into the failures folder. The windows of one width open in turn in one program start
# (screens_run.sh), each on its saved game loaded afresh; a few windows of a width, or the refusals, to a
# ctest entry (the functions group_<Name>):
#
#   screens_trade_test.sh <sample data set> <ardent_screens> <worldtool> <ardent_pictures> <references>
#                         <failures> <group>
#
# The script's places are on the 800-pixel base screen at both widths (the autopilot moves them with the
# centred screen). ARDENT_SCREENS_KEEP=<folder> keeps the pictures there to be looked at.
set -u
[ $# = 7 ] || {
  echo "usage: $0 <sample data set> <ardent_screens> <worldtool> <ardent_pictures> <references> <failures> <group>"
  exit 2
}
set=$(realpath "$1") screens=$(realpath "$2") tool=$(realpath "$3") pictures=$(realpath "$4") refs=$(realpath "$5")
failures=$6 group=$7
mkdir -p "$failures" && failures=$(realpath "$failures")
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-trade-XXXXXX") || exit 1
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
fixture_copy "$work" Amberfield-seed3.gm1=new.gm1
# Player 0's two heroes, and a hero of player 1, from one dump of the game.
"$tool" dump "$work/new.gm1" > "$work/new.txt" 2>&1 || fail "dump: $(tail -3 "$work/new.txt")"
mine=($(sed -n 's/^hero_state \([0-9]*\) owner=0 .*/\1/p' "$work/new.txt"))
theirs=$(sed -n 's/^hero_state \([0-9]*\) owner=1 .*/\1/p' "$work/new.txt" | head -1)
[ "${#mine[@]}" -ge 2 ] && [ -n "$theirs" ] || fail "the new game has no two heroes of player 0 and one of player 1"
h=${mine[0]} h2=${mine[1]}
# H carries one stack of kind 2, H2 one of kind 4; the second save gives H a second stack and a dressed doll.
"$tool" army "$work/new.gm1" --hero "$h" --slots 2:10 --out "$work/a.gm1" > "$work/army.log" 2>&1 &&
  "$tool" army "$work/a.gm1" --hero "$h2" --slots 4:5 --out "$work/one.gm1" >> "$work/army.log" 2>&1 &&
  "$tool" army "$work/one.gm1" --hero "$h" --slots 2:10,6:3 --out "$work/b.gm1" >> "$work/army.log" 2>&1 &&
  "$tool" dress "$work/b.gm1" --hero "$h" --backpack 2 --out "$work/two.gm1" >> "$work/army.log" 2>&1 ||
  fail "army: $(tail -3 "$work/army.log")"

. "$(dirname "$0")/screens_run.sh"
stateof() { grep -E '^(army|worn|pack|control|network|sent)=' "$1"; }
# The pictures of the names at a width against their references.
check_pictures() {  # width names
  local width=$1 names=() name
  shift
  for name in "$@"; do names+=("trade_${name}_$width"); done
  "$pictures" check "$refs" "$work" "$failures" "${names[@]}" ||
    fail "the pictures differ from their references (see $failures)"
}

group_At800() {
  # H's only stack pressed, then H2's empty slot 6: refused, with no text; both heroes as they were.
  # With two stacks the same presses move it; the selected stack is framed before the second press.
  screens_run 800 refused "trade:$h,$h2" one.gm1 "wait 100\nsettle\ndump $work/before.txt\nclick 85 147\nclick 719 147\nmove 400 80\nwait 100\n" \
    trade_selected_800 "trade:$h,$h2" two.gm1 "click 85 147\nmove 400 80\nwait 100\n" \
    moved "trade:$h,$h2" two.gm1 "click 85 147\nclick 719 147\nwait 100\n"
  dump=$work/refused.txt
  grep -q "^widget=0 x=0 y=0 w=800 h=600 " "$dump" || fail "the screen's place: $(grep '^widget=0 ' "$dump" | head -1)"
  grep -qx "army=0 slot=0 kind=2 count=10" "$dump" || fail "H's stack moved: $(grep '^army=0' "$dump")"
  grep -qx "army=1 slot=6 kind=-1 count=0" "$dump" || fail "H2's slot 6 filled: $(grep '^army=1' "$dump")"
  [ "$(stateof "$work/before.txt")" = "$(stateof "$dump")" ] ||
    fail "something changed: $(diff <(stateof "$work/before.txt") <(stateof "$dump"))"
  grep -qx "control=1" "$dump" && grep -qx "network=0" "$dump" || fail "a local trade holds control"
  grep -q "^sent=" "$dump" && fail "a local trade sent a message"
  grep -qx "army=0 slot=0 kind=-1 count=0" "$work/moved.txt" && grep -qx "army=1 slot=6 kind=2 count=10" "$work/moved.txt" ||
    fail "the stack of two did not move: $(grep '^army=' "$work/moved.txt")"
  check_pictures 800 selected
}

group_At800Artifacts() {
  # A worn artifact (the helmet's slot 0 at 174, 180) taken onto the cursor: H2's fitting slot 0 marked;
  # put down on H2's empty helmet slot, H2 wears it and nothing is held. Another player's hero: the arrow
  # says who may act.
  screens_run 800 trade_held_800 "trade:$h,$h2" two.gm1 "click 196 202\nmove 630 300\nwait 100\n" \
    given "trade:$h,$h2" two.gm1 "click 196 202\nclick 628 202\nwait 100\n" \
    trade_arrow_800 "trade:$h,$theirs" two.gm1 "move 400 80\nwait 100\n"
  grep -q "^widget=45 .* frame=127" "$work/trade_held_800.txt" ||
    fail "H2's fitting slot 0 not marked at 800: $(grep '^widget=45 ' "$work/trade_held_800.txt")"
  grep -q "^worn=0 slot=0 " "$work/trade_held_800.txt" && fail "the helmet is still worn while held"
  grep -q "^worn=1 slot=0 " "$work/given.txt" && ! grep -q "^worn=0 slot=0 " "$work/given.txt" ||
    fail "the helmet did not go to H2: $(grep '^worn=' "$work/given.txt")"
  grep -q "^widget=0 x=366 y=250 w=67 h=271 " "$work/trade_arrow_800.txt" ||
    fail "no arrow: $(grep '^widget=0 ' "$work/trade_arrow_800.txt")"
  check_pictures 800 held arrow
}

group_At1066() {
  # The selected stack and the held artifact with the screen moved right by (1066 - 800) / 2.
  screens_run 1066 trade_selected_1066 "trade:$h,$h2" two.gm1 "click 85 147\nmove 400 80\nwait 100\n" \
    trade_held_1066 "trade:$h,$h2" two.gm1 "click 196 202\nmove 630 300\nwait 100\n"
  grep -q "^widget=0 x=133 y=0 w=800 h=600 " "$work/trade_selected_1066.txt" ||
    fail "the screen moved right by (1066 - 800) / 2"
  grep -q "^widget=45 .* frame=127" "$work/trade_held_1066.txt" ||
    fail "H2's fitting slot 0 not marked at 1066: $(grep '^widget=45 ' "$work/trade_held_1066.txt")"
  check_pictures 1066 selected held
}

group_At1066Arrow() {
  screens_run 1066 trade_arrow_1066 "trade:$h,$theirs" two.gm1 "move 400 80\nwait 100\n"
  grep -q "^widget=0 x=499 y=250 " "$work/trade_arrow_1066.txt" || fail "the arrow did not move right by 133"
  check_pictures 1066 arrow
}

group_Refusals() {
  # Openers that name no two heroes to trade are refused by their words, before the program starts (2).
  for what in "trade:$h" "trade:$h,$h" "trade:$h,200" trade:first; do
    (cd "$work" && "$screens" "$work/bad" --data "$set" --save one.gm1 --open "$what" > "$work/bad.log" 2>&1)
    code=$?
    [ $code = 2 ] || fail "ardent_screens --open $what ended with $code, not refused with 2"
    grep -q "names two heroes" "$work/bad.log" || fail "no reason for $what: $(head -3 "$work/bad.log")"
  done
  [ -e "$work/bad" ] && fail "a refused opener made its folder"
  return 0
}

declare -F "group_$group" > /dev/null || fail "no such group"
"group_$group"
echo "PASS"
