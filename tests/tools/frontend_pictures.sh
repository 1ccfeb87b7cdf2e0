#!/usr/bin/env bash
# The front end's windows as a player meets them, pictured by ardent_frontend at 800 and 1066 wide and
# checked by ardent_pictures against their references and the lists beside them in tests/pictures: the
# main menu, New Game's and Load Game's game type, the selection's panel as a new game opens it, the
# scenario list filtered to the medium size, and the list with the longest description chosen (also in HD). A
# picture that differs is kept in the failures folder with its reference and a difference picture; with
# ARDENT_RENEW_PICTURES=1 the pictures become the new references instead; with ARDENT_KEEP_SHOTS=DIR the
# pictures taken are also copied there. The windows at 800 wide, those at 1066, and the longest
# description are a group each (the functions group_<Name> below), one ctest entry a group: a program start
# costs seconds, so the windows at 800 wide are pictured in one start, each reached from the one before.
#
#   frontend_pictures.sh <sample data set> <ardent_frontend> <ardent_pictures> <references> <failures> <group>
set -u
[ $# = 6 ] || {
  echo "usage: $0 <sample data set> <ardent_frontend> <ardent_pictures> <references> <failures> <group>"
  exit 2
}
set=$(realpath "$1") frontend=$(realpath "$2") pictures=$(realpath "$3") references=$(realpath "$4")
failures=$(realpath -m "$5") group=$6
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-frontend-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL ($group): $*"; exit 1; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ARDENT_SKIP_LOGOS=1
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT
mkdir -p "$work/shots"

# shoot <picture> <width> <steps> [hd]: the program at its main menu (in HD when hd is 1), the steps run,
# then the picture and the front end's dump taken (the pointer brought to rest first where the steps left it).
shoot() {
  shots "$2" "${4:-0}" "$1" "$3"
}
# shots <width> <hd> <picture> <steps> [<picture> <steps>]...: as shoot, each picture's steps run from
# where the last picture was taken, all in one start of the program; the run is named after its first
# picture.
shots() {
  local width=$1 hd=$2 run=$3
  shift 2
  : > "$work/$run.script"
  while [ $# -ge 2 ]; do
    printf '%s\nsettle\nwait 300\nsettle\nshot %s\ndump %s\n' "$2" "$work/shots/$1.png" "$work/$1.txt" \
      >> "$work/$run.script"
    shift 2
  done
  "$frontend" "$work/run_$run" --data "$set" --width "$width" --hd "$hd" --seed 3 --script "$work/$run.script" \
    > "$work/$run.log" 2>&1 || fail "ardent_frontend ($run) ended with $?: $(tail -5 "$work/$run.log")"
  rm -rf "$work/run_$run"
}
# The main menu's New Game and Load Game, then the game type's Single Scenario (central-area places).
new_game="click 645 74
settle"
load_game="click 645 184
settle"
single="click 645 74
settle"
# The scenario list's page shown, then its medium size filter.
medium="click 514 91
settle
click 230 68
settle"

source "$(dirname "$0")/picture_shots.sh"

# The windows at 800 wide, each reached from the one pictured before it in one start: the main menu, New
# Game's game type, the new game's panel, and the list filtered.
group_At800() {
  shots 800 0 frontend_mainmenu_800 "move 300 250" frontend_gametype_new_800 "$new_game
move 300 250" frontend_selection_new_800 "$single
move 300 250" frontend_list_filtered_800 "$medium"
  grep -q "^window=mainmenu" "$work/frontend_mainmenu_800.txt" ||
    fail "no main menu: $(cat "$work/frontend_mainmenu_800.txt")"
  grep -q "^window=gametype mode=0" "$work/frontend_gametype_new_800.txt" ||
    fail "New Game opened no game type: $(cat "$work/frontend_gametype_new_800.txt")"
  # A new game opens on the selected scenario's panel alone, at the normal difficulty.
  local panel="$work/frontend_selection_new_800.txt"
  grep -q "^page=none$" "$panel" && grep -q "^difficulty=1$" "$panel" ||
    fail "a new game does not open on the panel alone at the normal difficulty: $(cat "$panel")"
  grep -q "^rows=1$" "$work/frontend_list_filtered_800.txt" ||
    fail "the medium filter does not leave one row: $(cat "$work/frontend_list_filtered_800.txt")"
  check_pictures frontend_mainmenu_800 frontend_gametype_new_800 frontend_selection_new_800 \
    frontend_list_filtered_800
}
group_At1066() {
  shoot frontend_gametype_load_1066 1066 "$load_game
move 300 250"
  grep -q "^window=gametype mode=1" "$work/frontend_gametype_load_1066.txt" ||
    fail "Load Game opened no game type: $(cat "$work/frontend_gametype_load_1066.txt")"
  shoot frontend_list_filtered_1066 1066 "$new_game
$single
$medium"
  grep -q "^rows=1$" "$work/frontend_list_filtered_1066.txt" ||
    fail "the medium filter does not leave one row: $(cat "$work/frontend_list_filtered_1066.txt")"
  check_pictures frontend_gametype_load_1066 frontend_list_filtered_1066
}
# The list with the scenario of the longest description chosen (its sixth row): the panel wraps it whole.
# The row is clicked after the double click's time from the window's opening: a click sooner would start
# the game.
group_LongestDescription() {
  local shot
  for shot in "frontend_selection_long_800 800 0" "frontend_selection_long_hd_1066 1066 1"; do
    set -- $shot
    shoot "$1" "$2" "$new_game
$single
click 514 91
settle
wait 450
click 214 259
settle
move 300 560" "$3"
    grep -q "^selected=5$" "$work/$1.txt" && grep -q "^page=list$" "$work/$1.txt" ||
      fail "the sixth row is not chosen on the list ($1): $(cat "$work/$1.txt")"
  done
  check_pictures frontend_selection_long_800 frontend_selection_long_hd_1066
}

declare -F "group_$group" > /dev/null || fail "no such group"
"group_$group"
