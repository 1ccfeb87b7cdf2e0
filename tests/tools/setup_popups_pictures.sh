#!/usr/bin/env bash
# The set-up's pop-ups as a player meets them, each held up by the right button, pictured at 800 and 1066
# wide, SD and HD, and checked by ardent_pictures against their references in tests/pictures: on the map
# (ardent_advmap), the scenario information's rows open the town and bonus pop-ups and its allies and
# enemies the teams, its hero the hero pop-up; in the main menu's New Game (ardent_frontend), the selection
# screen's allies and enemies open the teams, and the advanced options page's rows the random hero's and
# the random town's pages. Each run's dump names the pop-up up, its size and place; releasing the right
# button anywhere closes it. A few pop-ups at both widths are a group (the functions group_<Name> below),
# one ctest entry a group:
#
#   setup_popups_pictures.sh <sample data set> <ardent_frontend> <ardent_advmap> <worldtool>
#                            <ardent_pictures> <references> <failures> <group>
set -u
[ $# = 8 ] || {
  echo "usage: $0 <sample data set> <ardent_frontend> <ardent_advmap> <worldtool> <ardent_pictures> <references> <failures> <group>"
  exit 2
}
set=$(realpath "$1") frontend=$(realpath "$2") advmap=$(realpath "$3") tool=$(realpath "$4")
pictures=$(realpath "$5") references=$(realpath "$6") failures=$(realpath -m "$7") group=$8
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-popups-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL ($group): $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ARDENT_SKIP_LOGOS=1
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT
mkdir -p "$work/shots"

. "$(dirname "$0")/fixture_games_copy.sh"
fixture_copy "$work" Borderland-seed3.gm1=start.gm1

# held <x> <y> <picture>: the right button pressed there and held while the picture and the dump are
# taken, then let go far from the pop-up.
held() {
  printf 'press %s %s right\nstage modal 2\nsettle\nwait 300\nshot %s\ndump %s\nrelease 790 590 right\nsettle\ndump %s\n' \
    "$1" "$2" "$work/shots/$3.png" "$work/$3.txt" "$work/$3_after.txt"
}
# onmap <width> <hd> <picture> <x> <y> [<picture> <x> <y>]...: the scenario information (key i) of the
# saved game's map, the right button held at each (x, y) of the central area in turn, one start of the
# program for all of them; the run is named after its first picture.
onmap() {
  local width=$1 hd=$2 run=$3
  shift 2
  { printf 'key i\nstage modal 1\n'
    while [ $# -ge 3 ]; do
      held "$2" "$3" "$1"
      shift 3
    done
    printf 'key escape\nsettle\n'; } > "$work/$run.script"
  (cd "$work" && "$advmap" "$work/run_$run" --data "$set" --width "$width" --hd "$hd" --save start.gm1 \
    --script "$run.script" > "$work/$run.log" 2>&1) ||
    fail "ardent_advmap ($run) ended with $?: $(tail -10 "$work/$run.log")"
  rm -rf "$work/run_$run"
}
# The main menu's New Game, then Single Scenario: the selection screen.
selection='click 645 74
settle
click 645 74
stage modal 1
settle'
# The scenario list's row at <row y> chosen and the advanced options page opened. The row is clicked after
# the double click's time from the selection window's opening (a click sooner would start the game), and
# the page's button as long after the row.
options_page() {
  printf 'key s\nsettle\nwait 450\nclick 200 %s\nsettle\nwait 500\nfind widget:127\nclick widget:127\nsettle\n' "$1"
}
# run_frontend <picture> <width> <hd> <steps>: ardent_frontend run from the main menu by the steps (the
# script's text), named after the picture.
run_frontend() {
  printf '%s\n' "$4" > "$work/$1.script"
  "$frontend" "$work/run_$1" --data "$set" --width "$2" --hd "$3" --seed 3 --script "$work/$1.script" \
    --dump "$work/$1_end.txt" > "$work/$1.log" 2>&1 ||
    fail "ardent_frontend ($1) ended with $?: $(tail -5 "$work/$1.log")"
  rm -rf "$work/run_$1"
}
# newgame <picture> <width> <hd> [<page picture> <row y> <x> <y>]: New Game, Single Scenario, the right
# button held over the allies; then, in the same start, the page of the list's row at <row y> with the
# right button held at (x, y) over a row's picture.
newgame() {
  local steps
  steps="$selection
$(held 470 414 "$1")"
  [ $# -lt 7 ] || steps="$steps
$(options_page "$5")
$(held "$6" "$7" "$4")"
  run_frontend "$1" "$2" "$3" "$steps"
}
# page <picture> <width> <hd> <row y> <x> <y>: New Game, Single Scenario, the list's row at <row y> chosen
# and the advanced options page opened, the right button held at (x, y) over a row's picture.
page() {
  run_frontend "$1" "$2" "$3" "$selection
$(options_page "$4")
$(held "$5" "$6" "$1")"
}
# expect <picture> <kind>: the dump names the pop-up while the button is held, and none after.
expect() {
  grep -q "^popup=$2 " "$work/$1.txt" || fail "no $2 pop-up ($1): $(cat "$work/$1.txt")"
  grep -q "^popup=" "$work/$1_after.txt" && fail "the pop-up stayed after the release ($1)"
  return 0
}

source "$(dirname "$0")/picture_shots.sh"

# The scenario information's first row: town at (209, 154), hero at (285, 154), bonus at (361, 154); its
# allies at (489, 421). The pop-ups of one width and one kind of picture share a start.
group_MapTownAndTeams() {
  onmap 800 0 popup_town_800_sd 209 154 popup_teams_800_sd 489 421
  expect popup_town_800_sd town
  expect popup_teams_800_sd teams
  grep -q "^popup=teams size=256x[0-9]* at=" "$work/popup_teams_800_sd.txt" ||
    fail "the teams pop-up is not 256 wide: $(cat "$work/popup_teams_800_sd.txt")"
  onmap 1066 1 popup_town_1066_hd 209 154 popup_teams_1066_hd 489 421
  expect popup_town_1066_hd town
  expect popup_teams_1066_hd teams
  check_pictures popup_town_800_sd popup_teams_800_sd popup_town_1066_hd popup_teams_1066_hd
}
group_MapHeroAndBonus() {
  onmap 800 1 popup_hero_800_hd 285 154 popup_bonus_800_hd 361 154
  expect popup_hero_800_hd hero
  expect popup_bonus_800_hd bonus
  onmap 1066 0 popup_bonus_1066_sd 361 154 popup_hero_1066_sd 285 154
  expect popup_bonus_1066_sd bonus
  expect popup_hero_1066_sd hero
  check_pictures popup_hero_800_hd popup_bonus_800_hd popup_bonus_1066_sd popup_hero_1066_sd
}
# The person's row of Fourways (its third, colour 2) has a main town and no hero chosen: its hero is
# random. Blue's row of Three alliances (its second) may take any town and has not chosen one. The
# selection screen's teams and the random town's page share a start at each width.
group_SelectionTeamsAndRandomTown() {
  newgame popup_selection_teams_1066_sd 1066 0 popup_random_town_1066_sd 260 200 196
  expect popup_selection_teams_1066_sd teams
  expect popup_random_town_1066_sd randomtown
  newgame popup_selection_teams_800_hd 800 1 popup_random_town_800_hd 260 200 196
  expect popup_selection_teams_800_hd teams
  expect popup_random_town_800_hd randomtown
  check_pictures popup_selection_teams_1066_sd popup_random_town_1066_sd popup_selection_teams_800_hd \
    popup_random_town_800_hd
}
group_RandomHero() {
  page popup_random_hero_800_sd 800 0 210 276 246
  expect popup_random_hero_800_sd randomhero
  page popup_random_hero_1066_hd 1066 1 210 276 246
  expect popup_random_hero_1066_hd randomhero
  check_pictures popup_random_hero_800_sd popup_random_hero_1066_hd
}

declare -F "group_$group" > /dev/null || fail "no such group"
"group_$group"
