#!/usr/bin/env bash
# ardent_screens' network waits run as a player of a network game meets them: a new game on the sample map
# Amberfield made by the world tool, then each wait opened on the first turn with the stand-in for the
# other machine, its picture taken while it waits (800 and 1066 wide, the pointer resting beside the
# dialog) and its state dumped; each wait ends by itself once the other machine answered, and the map
# goes on. The pictures are compared with their references in tests/pictures (ardent_pictures check); one
# that differs is written, with its reference and the difference, into the failures folder. A wait at both
# widths is a group (the functions group_<Name> below), one ctest entry a group:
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

. "$(dirname "$0")/fixture_games_copy.sh"
fixture_copy "$work" Amberfield-seed3.gm1=start.gm1

# The picture is taken by the script while the wait goes on (the transfer's loop takes no input, so the
# tool's own picture comes once it is over); the dump follows the script.
run() {  # name width what
  printf 'move 400 560\nwait 1200\nshot %s\n' "$work/$1.png" > "$work/$1.script"
  (cd "$work" && "$screens" "$work/$1" --data "$set" --save start.gm1 --width "$2" --open "$3" \
    --script "$1.script" --shot "$1.after.png" --dump "$1.txt" > "$work/$1.log" 2>&1) ||
    fail "ardent_screens --open $3 ended with $?: $(tail -20 "$work/$1.log")"
  [ -s "$work/$1.png" ] || fail "no picture of $3"
}

# both_widths <wait>: the wait opened, pictured and dumped at 800 and 1066 wide.
both_widths() {
  local wait=$1 width dump names=()
  for width in 800 1066; do
    run "netwait_${wait}_$width" "$width" "netwait:$wait,0,6000"
    dump=$work/netwait_${wait}_$width.txt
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
    names+=("netwait_${wait}_$width")
  done
  [ ${#names[@]} = 0 ] && return 0
  "$pictures" check "$refs" "$work" "$failures" "${names[@]}" ||
    fail "the pictures differ from their references (see $failures)"
}
group_Ready() {
  both_widths ready
}
group_Level() {
  both_widths level
}
group_Battle() {
  both_widths battle
}
group_Connect() {
  both_widths connect
}
group_Join() {
  both_widths join
}
group_Transfer() {
  both_widths transfer
}
group_Square() {
  both_widths square
}

declare -F "group_$group" > /dev/null || fail "no such group"
"group_$group"
echo "PASS"
