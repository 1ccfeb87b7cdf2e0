#!/usr/bin/env bash
# ardent_screens' network waits run as a player of a network game meets them: a new game on the sample map
# Amberfield made by the world tool, then each wait opened on the first turn with the stand-in for the
# other machine, its picture taken while it waits (800 and 1066 wide, the pointer resting beside the
# dialog) and its state dumped; each wait ends by itself once the other machine answered, and the map
# goes on. The pictures are compared with their references in tests/pictures (ardent_pictures check); one
# that differs is written, with its reference and the difference, into the failures folder. The waits of a
# group open in turn in one program start at one width, each on the new game loaded afresh: the waits in a
# game (ready, level, battle) and those of joining one (connect, join, transfer, square), each at 800 and
# at 1066 wide, are a group each (the functions group_<Name> below), one ctest entry a group:
#
#   screens_netwait_test.sh <sample data set> <ardent_screens> <worldtool> <ardent_pictures> <references>
#                           <failures> <group>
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
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-netwait-XXXXXX") || exit 1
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

"$tool" fixture Amberfield "$work/Amberfield.z8m" > "$work/newgame.log" 2>&1 &&
  "$tool" newgame "$work/Amberfield.z8m" --seed 3 --out "$work/start.gm1" >> "$work/newgame.log" 2>&1 ||
  fail "newgame: $(tail -3 "$work/newgame.log")"

# The picture is taken by the script while the wait goes on (the transfer's loop takes no input, so the
# tool's own picture comes once it is over); the dump follows the script.
waits() {  # width wait...: the waits opened in turn in one start, pictured and dumped
  local width=$1 args=() wait name dump names=()
  shift
  for wait in "$@"; do
    name=netwait_${wait}_$width
    printf 'move 400 560\nwait 1200\nshot %s\n' "$work/$name.png" > "$work/$name.script"
    args+=(--open "netwait:$wait,0,6000" --script "$name.script" --shot "$name.after.png" --dump "$name.txt")
  done
  name=netwait_${1}_$width
  (cd "$work" && "$screens" "$work/$name" --data "$set" --save start.gm1 --width "$width" "${args[@]}" \
    > "$work/$name.log" 2>&1) || fail "ardent_screens --open $* ended with $?: $(tail -20 "$work/$name.log")"
  for wait in "$@"; do
    name=netwait_${wait}_$width
    [ -s "$work/$name.png" ] || fail "no picture of $wait"
    dump=$work/$name.txt
    case $wait in
      connect)
        # Its creature is drawn at random: the dump names one, the picture is kept but not compared.
        grep -q "^creature sprite=[a-z]" "$dump" || fail "connect: no creature: $(grep '^creature' "$dump")"
        continue ;;
      transfer | square)
        grep -Eq "^chunks sent=[1-9]" "$dump" || fail "$wait: no chunk had come: $(cat "$dump")" ;;
      *)
        grep -q "^creature sprite=cpkman.def " "$dump" || fail "$wait: the creature: $(grep '^creature' "$dump")" ;;
    esac
    names+=("$name")
  done
  [ ${#names[@]} = 0 ] && return 0
  "$pictures" check "$refs" "$work" "$failures" "${names[@]}" ||
    fail "the pictures differ from their references (see $failures)"
}
group_InGameAt800() {
  waits 800 ready level battle
}
group_InGameAt1066() {
  waits 1066 ready level battle
}
group_JoiningAt800() {
  waits 800 connect join transfer square
}
group_JoiningAt1066() {
  waits 1066 connect join transfer square
}

declare -F "group_$group" > /dev/null || fail "no such group"
"group_$group"
echo "PASS"
