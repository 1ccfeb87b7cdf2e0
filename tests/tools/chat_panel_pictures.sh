#!/usr/bin/env bash
# The lobby's chat panel as a host meets it (through a store service of our own on the loopback address):
# the main menu's New Game, Multiplayer, a game hosted, a line typed and sent; the selection screen shows
# the chat panel with the line and the host's name. Pictured by ardent_frontend at 800 and 1066 wide, SD
# and HD, and checked by ardent_pictures against their references in tests/pictures; the dump lists the
# chat's lines.
#
#   chat_panel_pictures.sh <sample data set> <ardent_frontend> <ardent_store> <ardent_pictures> <references>
#                          <failures>
set -u
source "$(dirname "$0")/store_port.sh"
[ $# = 6 ] || {
  echo "usage: $0 <sample data set> <ardent_frontend> <ardent_store> <ardent_pictures> <references> <failures>"
  exit 2
}
set=$(realpath "$1") frontend=$(realpath "$2") store=$(realpath "$3") pictures=$(realpath "$4")
references=$(realpath "$5") failures=$(realpath -m "$6")
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-chatpanel-XXXXXX") || exit 1
service=""
trap '[ -n "$service" ] && kill "$service" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ARDENT_SKIP_LOGOS=1
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT
mkdir -p "$work/shots"

"$store" --port 0 > "$work/service.txt" 2>&1 &
service=$!
port=$(listening_port "$work/service.txt")
[ -n "$port" ] || fail "no store service: $(cat "$work/service.txt")"
export ARDENT_STORE="127.0.0.1:$port" ARDENT_STORE_USER=Aldra

# shoot <picture> <width> <hd>: the game hosted, a line said in the lobby, the pointer at rest.
shoot() {
  printf 'click 645 74\nsettle\nclick 645 184\nsettle\nstage multiplayer\nmp host Dawnfield\nstage lobby 1\nsettle\ntype Well met, all\nkey return\nsettle\nmove 700 560\nsettle\nwait 300\ndump %s\n' \
    "$work/$1.txt" > "$work/$1.script"
  "$frontend" "$work/run_$1" --data "$set" --width "$2" --hd "$3" --seed 3 --script "$work/$1.script" \
    --shot "$work/shots/$1.png" --dump "$work/$1_end.txt" > "$work/$1.log" 2>&1 ||
    fail "ardent_frontend ($1) ended with $?: $(tail -5 "$work/$1.log")"
  grep -q "^chatpanel=shown$" "$work/$1.txt" && grep -q "^chat=Aldra: Well met, all$" "$work/$1.txt" ||
    fail "the lobby's chat panel does not show the line ($1): $(cat "$work/$1.txt")"
  rm -rf "$work/run_$1"
}

shoot chat_panel_800_sd 800 0
shoot chat_panel_1066_hd 1066 1

[ -z "${ARDENT_KEEP_SHOTS:-}" ] || { mkdir -p "$ARDENT_KEEP_SHOTS" && cp "$work"/shots/*.png "$ARDENT_KEEP_SHOTS"/; }
names="chat_panel_800_sd chat_panel_1066_hd"
if [ -n "${ARDENT_RENEW_PICTURES:-}" ]; then
  # shellcheck disable=SC2086
  "$pictures" renew "$references" "$work/shots" $names || fail "the pictures were not renewed"
  exit 0
fi
# shellcheck disable=SC2086
"$pictures" check "$references" "$work/shots" "$failures" $names
