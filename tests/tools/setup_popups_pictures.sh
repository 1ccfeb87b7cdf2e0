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
# onmap <picture> <width> <hd> <x> <y>: the scenario information (key i) of the saved game's map, the
# right button held at (x, y) of the central area.
onmap() {
  { printf 'key i\nstage modal 1\n'; held "$4" "$5" "$1"; printf 'key escape\nsettle\n'; } > "$work/$1.script"
  (cd "$work" && "$advmap" "$work/run_$1" --data "$set" --width "$2" --hd "$3" --save start.gm1 \
    --script "$1.script" > "$work/$1.log" 2>&1) ||
    fail "ardent_advmap ($1) ended with $?: $(tail -10 "$work/$1.log")"
  rm -rf "$work/run_$1"
}
# newgame <picture> <width> <hd>: New Game, Single Scenario, the right button held over the allies.
newgame() {
  { printf 'click 645 74\nsettle\nclick 645 74\nstage modal 1\nsettle\n'; held 470 414 "$1"; } > "$work/$1.script"
  "$frontend" "$work/run_$1" --data "$set" --width "$2" --hd "$3" --seed 3 --script "$work/$1.script" \
    --dump "$work/$1_end.txt" > "$work/$1.log" 2>&1 ||
    fail "ardent_frontend ($1) ended with $?: $(tail -5 "$work/$1.log")"
  rm -rf "$work/run_$1"
}
# page <picture> <width> <hd> <row y> <x> <y>: New Game, Single Scenario, the list's row at <row y> chosen
# and the advanced options page opened, the right button held at (x, y) over a row's picture. The row is
# clicked after the double click's time from the window's opening: a click sooner would start the game.
page() {
  { printf 'click 645 74\nsettle\nclick 645 74\nsettle\nkey s\nsettle\nwait 450\nclick 200 %s\nsettle\nwait 500\nfind widget:127\nclick widget:127\nsettle\n' "$4"
    held "$5" "$6" "$1"; } > "$work/$1.script"
  "$frontend" "$work/run_$1" --data "$set" --width "$2" --hd "$3" --seed 3 --script "$work/$1.script" \
    --dump "$work/$1_end.txt" > "$work/$1.log" 2>&1 ||
    fail "ardent_frontend ($1) ended with $?: $(tail -5 "$work/$1.log")"
  rm -rf "$work/run_$1"
}
# expect <picture> <kind>: the dump names the pop-up while the button is held, and none after.
expect() {
  grep -q "^popup=$2 " "$work/$1.txt" || fail "no $2 pop-up ($1): $(cat "$work/$1.txt")"
  grep -q "^popup=" "$work/$1_after.txt" && fail "the pop-up stayed after the release ($1)"
  return 0
}

source "$(dirname "$0")/picture_shots.sh"

# The scenario information's first row: town at (209, 154), hero at (285, 154), bonus at (361, 154); its
# allies at (489, 421).
group_MapTownAndHero() {
  onmap popup_town_800_sd 800 0 209 154
  expect popup_town_800_sd town
  onmap popup_town_1066_hd 1066 1 209 154
  onmap popup_hero_800_hd 800 1 285 154
  expect popup_hero_800_hd hero
  onmap popup_hero_1066_sd 1066 0 285 154
  check_pictures popup_town_800_sd popup_town_1066_hd popup_hero_800_hd popup_hero_1066_sd
}
group_MapBonusAndTeams() {
  onmap popup_bonus_1066_sd 1066 0 361 154
  expect popup_bonus_1066_sd bonus
  onmap popup_bonus_800_hd 800 1 361 154
  onmap popup_teams_800_sd 800 0 489 421
  expect popup_teams_800_sd teams
  grep -q "^popup=teams size=256x[0-9]* at=" "$work/popup_teams_800_sd.txt" ||
    fail "the teams pop-up is not 256 wide: $(cat "$work/popup_teams_800_sd.txt")"
  onmap popup_teams_1066_hd 1066 1 489 421
  check_pictures popup_bonus_1066_sd popup_bonus_800_hd popup_teams_800_sd popup_teams_1066_hd
}
group_SelectionTeams() {
  newgame popup_selection_teams_1066_sd 1066 0
  expect popup_selection_teams_1066_sd teams
  newgame popup_selection_teams_800_hd 800 1
  check_pictures popup_selection_teams_1066_sd popup_selection_teams_800_hd
}
# The person's row of Fourways (its third, colour 2) has a main town and no hero chosen: its hero is
# random. Blue's row of Three alliances (its second) may take any town and has not chosen one.
group_RandomHeroAndTown() {
  page popup_random_hero_800_sd 800 0 210 276 246
  expect popup_random_hero_800_sd randomhero
  page popup_random_hero_1066_hd 1066 1 210 276 246
  page popup_random_town_800_hd 800 1 260 200 196
  expect popup_random_town_800_hd randomtown
  page popup_random_town_1066_sd 1066 0 260 200 196
  check_pictures popup_random_hero_800_sd popup_random_hero_1066_hd popup_random_town_800_hd popup_random_town_1066_sd
}

declare -F "group_$group" > /dev/null || fail "no such group"
"group_$group"
