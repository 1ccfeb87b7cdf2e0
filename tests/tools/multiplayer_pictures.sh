#!/usr/bin/env bash
# The multiplayer window as the main menu's New Game opens it, its hot-seat dialog with two names typed,
# and the hosting dialog with a game's name and its password (through a store service of our own on the
# loopback address: going online needs a persona name), pictured by ardent_frontend at 800 and 1066 wide,
# SD and HD, and checked by ardent_pictures against their references in tests/pictures. From the plain
# window at 800 wide a hot-seat game is started with two named people: the first turn greets the first of
# them. A picture that differs is kept in the failures folder; with ARDENT_RENEW_PICTURES=1 the pictures
# become the new references instead; with ARDENT_KEEP_SHOTS=DIR the pictures taken are also copied there.
# The window, the hot-seat dialog and the hosting dialog are a group each (the functions group_<Name>
# below), one ctest entry a group:
#
#   multiplayer_pictures.sh <sample data set> <ardent_frontend> <ardent_store> <ardent_pictures> <references>
#                           <failures> <group>
set -u
source "$(dirname "$0")/store_port.sh"
[ $# = 7 ] || {
  echo "usage: $0 <sample data set> <ardent_frontend> <ardent_store> <ardent_pictures> <references> <failures> <group>"
  exit 2
}
set=$(realpath "$1") frontend=$(realpath "$2") store=$(realpath "$3") pictures=$(realpath "$4")
references=$(realpath "$5") failures=$(realpath -m "$6") group=$7
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-multiplayer-XXXXXX") || exit 1
service=""
trap '[ -n "$service" ] && kill "$service" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL ($group): $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ARDENT_SKIP_LOGOS=1
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT ARDENT_STORE ARDENT_STORE_USER
mkdir -p "$work/shots"

# The main menu's New Game, then the game type's Multiplayer (central-area places).
multiplayer="click 645 74
settle
click 645 184
settle
stage multiplayer"

# shoot <picture> <width> <hd> <steps> [<steps after>]: the steps from the main menu, the pointer brought to
# rest beside the window, then the picture and the front end's dump; then, in the same start, the steps
# after.
shoot() {
  printf '%s\n%s\nmove 700 560\nsettle\nwait 300\nsettle\nshot %s\ndump %s\n%s\n' "$multiplayer" "$4" \
    "$work/shots/$1.png" "$work/$1.txt" "${5:-}" > "$work/$1.script"
  "$frontend" "$work/run_$1" --data "$set" --width "$2" --hd "$3" --seed 3 --script "$work/$1.script" \
    > "$work/$1.log" 2>&1 || fail "ardent_frontend ($1) ended with $?: $(tail -5 "$work/$1.log")"
  grep -q "^window=multiplayer mode=0" "$work/$1.txt" || fail "no multiplayer window ($1): $(cat "$work/$1.txt")"
  rm -rf "$work/run_$1"
}
hot_seat="click widget:102
settle
click widget:511
type Ada
click widget:512
type Brom"
host="click widget:104
settle
click widget:107
settle
click widget:501
type Dawnfield
click widget:502
type oak"

source "$(dirname "$0")/picture_shots.sh"

# Offline and nobody logged on: only hot seat and cancel can be used. From the same window a hot-seat game
# with two named people is started: the first turn is announced to the first name.
group_Window() {
  shoot multiplayer_window_800_sd 800 0 "" "hotseat Ada,Brom
key b
stage loading 6
stage modal
key return
stage turn 1
settle"
  for button in online host join refresh; do
    grep -q "^$button=disabled$" "$work/multiplayer_window_800_sd.txt" ||
      fail "$button is usable with no persona name: $(cat "$work/multiplayer_window_800_sd.txt")"
  done
  grep -q "^text: Ada, it is your turn.$" "$work/multiplayer_window_800_sd.log" ||
    fail "the hot-seat game did not greet Ada: $(grep '^text:' "$work/multiplayer_window_800_sd.log" | tail -5)"
  shoot multiplayer_window_1066_hd 1066 1 ""
  check_pictures multiplayer_window_800_sd multiplayer_window_1066_hd
}
group_HotSeat() {
  shoot multiplayer_hotseat_800_hd 800 1 "$hot_seat"
  shoot multiplayer_hotseat_1066_sd 1066 0 "$hot_seat"
  check_pictures multiplayer_hotseat_800_hd multiplayer_hotseat_1066_sd
}
# Online with a persona name, through the store service.
group_Host() {
  "$store" --port 0 > "$work/service.txt" 2>&1 &
  service=$!
  local port
  port=$(listening_port "$work/service.txt")
  [ -n "$port" ] || fail "no store service: $(cat "$work/service.txt")"
  export ARDENT_STORE="127.0.0.1:$port" ARDENT_STORE_USER=Aldra
  shoot multiplayer_host_800_sd 800 0 "$host"
  grep -q "^online=1$" "$work/multiplayer_host_800_sd.txt" && grep -q "^host=enabled$" "$work/multiplayer_host_800_sd.txt" ||
    fail "online with a persona name, hosting is not offered: $(cat "$work/multiplayer_host_800_sd.txt")"
  grep -q "^text: .*oak" "$work/multiplayer_host_800_sd.log" && fail "the password was drawn in the open"
  shoot multiplayer_host_1066_hd 1066 1 "$host"
  unset ARDENT_STORE ARDENT_STORE_USER
  check_pictures multiplayer_host_800_sd multiplayer_host_1066_hd
}

declare -F "group_$group" > /dev/null || fail "no such group"
"group_$group"
