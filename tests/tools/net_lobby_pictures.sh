#!/usr/bin/env bash
# A locked network game met from both sides, by two copies of the program (ardent_frontend) through a store
# service of our own on the loopback address. Aldra hosts "Duel" with a password at 800 wide in SD; Brom,
# at 1066 wide in HD, finds it on the list, is asked its password (typed as stars), gives a wrong one and
# is refused, then gives the right one and takes his seat. Aldra opens the scenario list and picks
# Fourways, then the advanced options page; Brom's lobby follows each page. Pictured: Brom's password
# prompt and refusal, both lobbies' list pages and options pages; checked by ardent_pictures against their
# references in tests/pictures.
#
#   net_lobby_pictures.sh <sample data set> <ardent_frontend> <ardent_store> <ardent_pictures> <references>
#                         <failures>
set -u
source "$(dirname "$0")/store_port.sh"
[ $# = 6 ] || {
  echo "usage: $0 <sample data set> <ardent_frontend> <ardent_store> <ardent_pictures> <references> <failures>"
  exit 2
}
set=$(realpath "$1") frontend=$(realpath "$2") store=$(realpath "$3") pictures=$(realpath "$4")
references=$(realpath "$5") failures=$(realpath -m "$6")
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-netlobby-XXXXXX") || exit 1
# The store service and the host's copy run in the background: ended by their ids.
background=()
finish() {
  local pid
  for pid in "${background[@]}"; do kill "$pid" 2> /dev/null; done
  for pid in "${background[@]}"; do wait "$pid" 2> /dev/null; done
  rm -rf "$work"
}
trap finish EXIT
fail() {
  echo "FAIL: $*"
  [ -z "${ARDENT_KEEP_SHOTS:-}" ] || { mkdir -p "$ARDENT_KEEP_SHOTS" && cp "$work"/*.log "$work"/*.txt "$work"/shots/*.png "$ARDENT_KEEP_SHOTS"/ 2> /dev/null; }
  exit 1
}
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ARDENT_SKIP_LOGOS=1
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT ARDENT_STORE ARDENT_STORE_USER
mkdir -p "$work/shots"

"$store" --port 0 > "$work/service.txt" 2>&1 &
background+=("$!")
port=$(listening_port "$work/service.txt")
[ -n "$port" ] || fail "no store service: $(cat "$work/service.txt")"

# The main menu's New Game, then the game type's Multiplayer (central-area places).
road="click 645 74
settle
click 645 184
settle
stage multiplayer"
# shot <picture> [X Y]: the pointer at rest (on the border of the lobby's panels, or at X Y), the picture
# and the front end's dump.
shot() {
  printf 'move %s %s\nsettle\nwait 300\nshot %s\ndump %s\n' "${2:-396}" "${3:-300}" "$work/shots/$1.png" "$work/$1.txt"
}

# Aldra waits for Brom's seat and until he holds her whole list (a guest follows the host's clicks only
# once it holds the list), opens the scenario list and picks Fourways (its second row); she stays on the
# page until Brom has pictured his, then opens the options page and stays there as long. Each side waits
# for the other's dump, written after its picture, instead of a fixed time.
cat > "$work/host.script" << EOF
$road
mp host Duel oak
stage lobby 2
stage lobbyheld 1
click widget:126
settle
click widget:140
settle
wait 2000
$(shot net_lobby_list_host_800_sd)
waitfile $work/net_lobby_list_guest_1066_hd.txt
click widget:127
settle
wait 2000
$(shot net_lobby_options_host_800_sd)
waitfile $work/net_lobby_options_guest_1066_hd.txt
EOF
# Brom goes online and joins "Duel": asked its password, he types a wrong one (shown as stars) and is
# refused; he joins again with the right one. Each of his lobby's pictures waits for Aldra's of the same
# page (her choices on it were made two seconds before it), so that it shows what she chose; Aldra stays
# until his last is taken.
cat > "$work/guest.script" << EOF
$road
click widget:104
settle
find session:Duel
click session:Duel
settle
click widget:108
stage modal
type elm
settle
$(shot net_lobby_password_guest_1066_hd 780 300)
click widget:505
stage box
$(shot net_lobby_refused_guest_1066_hd 780 300)
key return
settle
find session:Duel
click session:Duel
settle
click widget:108
stage modal
type oak
settle
click widget:505
stage lobby 2
stage lobbylist
waitfile $work/net_lobby_list_host_800_sd.txt
$(shot net_lobby_list_guest_1066_hd)
stage lobbyoptions
waitfile $work/net_lobby_options_host_800_sd.txt
$(shot net_lobby_options_guest_1066_hd)
EOF

ARDENT_STORE="127.0.0.1:$port" ARDENT_STORE_USER=Aldra "$frontend" "$work/run_host" --data "$set" --width 800 \
  --hd 0 --seed 21 --script "$work/host.script" > "$work/host.log" 2>&1 &
host=$!
background+=("$host")
listed=""
for _ in $(seq 1 600); do
  if "$store" --port "$port" --servers 2> /dev/null | grep -q "^lan server=[0-9]* name=\[EN\]Duel|"; then
    listed=1
    break
  fi
  sleep 0.2
done
[ -n "$listed" ] || fail "the game Duel was never listed: $("$store" --port "$port" --servers 2>&1; tail -5 "$work/host.log")"
ARDENT_STORE="127.0.0.1:$port" ARDENT_STORE_USER=Brom "$frontend" "$work/run_guest" --data "$set" --width 1066 \
  --hd 1 --seed 22 --script "$work/guest.script" > "$work/guest.log" 2>&1 ||
  fail "ardent_frontend (guest) ended with $?: $(tail -5 "$work/guest.log")"
wait "$host" || fail "ardent_frontend (host) ended with $?: $(tail -5 "$work/host.log")"

# What each of them read and was shown.
grep -q "^text: \*\*\*$" "$work/guest.log" || fail "the password was not shown as three stars: $(grep '^text:' "$work/guest.log" | tail -5)"
grep -q "^text: .*elm\|^text: .*oak" "$work/guest.log" "$work/host.log" && fail "a password was drawn in the open"
grep -q "^box: " "$work/guest.log" || fail "no box refused the wrong password"
for page in list options; do
  grep -q "^page=$page$" "$work/net_lobby_${page}_host_800_sd.txt" ||
    fail "Aldra's lobby is not on its $page page: $(cat "$work/net_lobby_${page}_host_800_sd.txt")"
  grep -q "^page=$page$" "$work/net_lobby_${page}_guest_1066_hd.txt" ||
    fail "Brom's lobby did not follow to the $page page: $(cat "$work/net_lobby_${page}_guest_1066_hd.txt")"
done

[ -z "${ARDENT_KEEP_SHOTS:-}" ] || { mkdir -p "$ARDENT_KEEP_SHOTS" && cp "$work"/shots/*.png "$work"/*.txt "$ARDENT_KEEP_SHOTS"/; }
names="net_lobby_password_guest_1066_hd net_lobby_refused_guest_1066_hd net_lobby_list_host_800_sd
  net_lobby_list_guest_1066_hd net_lobby_options_host_800_sd net_lobby_options_guest_1066_hd"
if [ -n "${ARDENT_RENEW_PICTURES:-}" ]; then
  # shellcheck disable=SC2086
  "$pictures" renew "$references" "$work/shots" $names || fail "the pictures were not renewed"
  exit 0
fi
# shellcheck disable=SC2086
"$pictures" check "$references" "$work/shots" "$failures" $names
