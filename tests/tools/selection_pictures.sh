#!/usr/bin/env bash
# The selection screen's load and save modes as a player meets them, pictured at 800 and 1066 wide and
# checked by ardent_pictures against their references and the lists beside them in tests/pictures: the
# load list of Load Game's Single Scenario with one saved game (ardent_frontend), and the save screen
# opened from the map with S (ardent_advmap), once with the name it proposes and once with a typed name.
# A picture that differs is kept in the failures folder; with ARDENT_RENEW_PICTURES=1 the pictures become
# the new references instead; with ARDENT_KEEP_SHOTS=DIR the pictures taken are also copied there, whole.
# A start of the map pictures its save screen, leaves the map and pictures the main menu's load list at the
# same width; each start is a group (the functions group_<Name> below), one ctest entry a group.
#
#   selection_pictures.sh <sample data set> <ardent_frontend> <ardent_advmap> <worldtool> <ardent_pictures>
#                         <references> <failures> <group>
set -u
[ $# = 8 ] || {
  echo "usage: $0 <sample data set> <ardent_frontend> <ardent_advmap> <worldtool> <ardent_pictures> <references> <failures> <group>"
  exit 2
}
set=$(realpath "$1") frontend=$(realpath "$2") advmap=$(realpath "$3") tool=$(realpath "$4")
pictures=$(realpath "$5") references=$(realpath "$6") failures=$(realpath -m "$7") group=$8
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-selection-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL ($group): $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ARDENT_SKIP_LOGOS=1
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT
mkdir -p "$work/shots"

# One saved game: Borderland begun, the start saved.
. "$(dirname "$0")/fixture_games_copy.sh"
fixture_copy "$work" Borderland-seed3.gm1=start.gm1

# load_steps <picture>: Load Game, Single Scenario from the main menu: the load list with the save selected,
# its picture and the front end's dump.
load_steps() {
  printf 'click 645 184\nsettle\nclick 645 74\nsettle\nmove 300 560\nsettle\nwait 300\nsettle\nshot %s\ndump %s\n' \
    "$work/shots/$1.png" "$work/$1.txt"
}
# listed <picture>: the dump shows the load list with the one save.
listed() {
  grep -q "^window=selection mode=1" "$work/$1.txt" && grep -q "^rows=1$" "$work/$1.txt" &&
    grep -q "^page=list$" "$work/$1.txt" ||
    fail "the load list does not show the one save: $(cat "$work/$1.txt")"
}
# save <picture> <width> <typed> <hd> <load picture>: the map's S, then the name typed (none: the proposed
# one stays); the picture taken while the screen is up, then Back, and the map left as a player leaves it
# (nothing was saved); then, in the same start, the main menu's load list (load_steps).
save() {
  {
    printf 'key s\nstage modal 1\n'
    [ -n "$3" ] && printf 'type %s\n' "$3"
    printf 'move 700 300\nsettle\nwait 300\nshot %s\nkey escape\nsettle\n' "$work/shots/$1.png"
    printf 'key escape\nstage modal 1\nkey return\nstage mainmenu\n'
    load_steps "$5"
    printf 'quit\n'
  } > "$work/$1.script"
  (cd "$work" && "$advmap" "$work/run_$1" --data "$set" --width "$2" --hd "$4" --save start.gm1 \
    --script "$1.script" > "$work/$1.log" 2>&1) ||
    fail "ardent_advmap ($1) ended with $?: $(tail -10 "$work/$1.log")"
  [ -s "$work/shots/$1.png" ] || fail "no picture of the save screen ($1)"
  listed "$5"
  rm -rf "$work/run_$1"
}

source "$(dirname "$0")/picture_shots.sh"

# Each start saves nothing from the map's save screen and then shows the load list of the main menu at the
# same width and kind of picture: the saved game the run began with is the list's one row.
group_SaveAndLoadAt800() {
  save selection_save_typed_800 800 Play1 0 selection_load_800
  check_pictures selection_save_typed_800 selection_load_800
}
group_SaveAndLoadAt1066() {
  save selection_save_proposed_1066 1066 "" 0 selection_load_1066
  check_pictures selection_save_proposed_1066 selection_load_1066
}
group_SaveAndLoadHdAt1066() {
  save selection_save_typed_hd_1066 1066 Play1 1 selection_load_hd_1066
  check_pictures selection_save_typed_hd_1066 selection_load_hd_1066
}

declare -F "group_$group" > /dev/null || fail "no such group"
"group_$group"
