#!/usr/bin/env bash
# The selection screen's advanced options page as a player meets it, pictured at 800 and 1066 wide, SD
# and HD, and checked by ardent_pictures against the references in tests/pictures: New Game, Single
# Scenario, Fourways chosen from the list and the page opened (one person: the rows of a single player);
# and the same through the multiplayer window's hot seat with two named people, whose rows show them on
# the first two colours a person may play. Then that hot-seat game is begun from the page: the rows seat
# the people on their colours and the first turn is announced to the first name. The world tool's walk of
# a hero choice is checked here too. A picture that differs is kept in the failures folder; with
# ARDENT_RENEW_PICTURES=1 the pictures become the new references instead; with ARDENT_KEEP_SHOTS=DIR the
# pictures taken are also copied there, whole. One person's page, the two people's, and the hot-seat game
# begun with the world tool's walk are a group each (the functions group_<Name> below), one ctest entry a
# group: the five program starts in one entry took about a minute on a loaded machine.
#
#   setuppage_pictures.sh <sample data set> <ardent_frontend> <worldtool> <ardent_pictures> <references>
#                         <failures> <group>
set -u
[ $# = 7 ] || {
  echo "usage: $0 <sample data set> <ardent_frontend> <worldtool> <ardent_pictures> <references> <failures> <group>"
  exit 2
}
set=$(realpath "$1") frontend=$(realpath "$2") tool=$(realpath "$3") pictures=$(realpath "$4")
references=$(realpath "$5") failures=$(realpath -m "$6") group=$7
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-setuppage-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL ($group): $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ARDENT_SKIP_LOGOS=1
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT ARDENT_STORE ARDENT_STORE_USER
mkdir -p "$work/shots"

# The main menu's New Game, then Single Scenario or Multiplayer's hot seat; the list (S), Fourways (the
# fourth row of one person's list, the second of two people's, where the maps for one are left out), the
# page's toggle.
single="click 645 74
settle
click 645 74
settle
key s
settle
wait 450
click 200 210
settle"
hotseat="click 645 74
settle
click 645 184
settle
stage multiplayer
hotseat Ada,Brom
key s
settle
wait 450
click 200 159
settle"
page="wait 500
find widget:127
click widget:127
settle
move 700 560
settle
wait 300"

# shoot <picture> <width> <hd> <steps>: the steps, the page, the picture and the front end's dump.
shoot() {
  printf '%s\n%s\n' "$4" "$page" > "$work/$1.script"
  "$frontend" "$work/run_$1" --data "$set" --width "$2" --hd "$3" --seed 3 --script "$work/$1.script" \
    --shot "$work/shots/$1.png" --dump "$work/$1.txt" > "$work/$1.log" 2>&1 ||
    fail "ardent_frontend ($1) ended with $?: $(tail -5 "$work/$1.log")"
  grep -q "^page=options$" "$work/$1.txt" && grep -q "^slider=10$" "$work/$1.txt" ||
    fail "the page is not up ($1): $(cat "$work/$1.txt")"
  rm -rf "$work/run_$1"
}
source "$(dirname "$0")/picture_shots.sh"

group_OnePerson() {
  shoot setuppage_single_800_sd 800 0 "$single"
  shoot setuppage_single_1066_hd 1066 1 "$single"
  # One person takes Fourways' colour only a person may play; the others are the computer's.
  grep -q "^rows= colour=2 player=Player town=5 hero=-1 bonus=3$" "$work/setuppage_single_800_sd.txt" &&
    [ "$(grep -c "^rows= colour=[0-9] player=computer " "$work/setuppage_single_800_sd.txt")" = 3 ] ||
    fail "one person's rows: $(grep '^rows=' "$work/setuppage_single_800_sd.txt")"
  check_pictures setuppage_single_800_sd setuppage_single_1066_hd
}
group_TwoPeople() {
  shoot setuppage_hotseat_800_hd 800 1 "$hotseat"
  shoot setuppage_hotseat_1066_sd 1066 0 "$hotseat"
  grep -q "^rows= colour=0 player=Ada " "$work/setuppage_hotseat_800_hd.txt" &&
    grep -q "^rows= colour=1 player=Brom " "$work/setuppage_hotseat_800_hd.txt" ||
    fail "the people's rows: $(grep '^rows=' "$work/setuppage_hotseat_800_hd.txt")"
  check_pictures setuppage_hotseat_800_hd setuppage_hotseat_1066_sd
}
group_HotSeatBegunAndHeroWalk() {
  walk=$("$tool" setuprows cycle --heroes 3 --steps 4) && [ "$walk" = "-1 0 1 2 -1" ] ||
    fail "the hero walk forward is '$walk'"
  walk=$("$tool" setuprows cycle --heroes 3 --steps 4 --backward) && [ "$walk" = "-1 2 1 0 -1" ] ||
    fail "the hero walk backward is '$walk'"
  walk=$("$tool" setuprows cycle --heroes 3 --steps 2 --taken 1) && [ "$walk" = "-1 0 2" ] ||
    fail "the hero walk past a taken hero is '$walk'"
  "$tool" setuprows cycle --heroes 3 > /dev/null 2>&1 && fail "a walk without --steps was taken"

  # The hot-seat game begun from the page: Ada plays colour 0 and has the first turn.
  printf '%s\n%s\nkey b\nstage loading 6\nstage modal\nkey return\nstage turn 1\nsettle\n' "$hotseat" "$page" > "$work/play.script"
  "$frontend" "$work/run_play" --data "$set" --width 800 --seed 3 --script "$work/play.script" \
    --dump "$work/play.txt" > "$work/play.log" 2>&1 || fail "ardent_frontend (play) ended with $?: $(tail -5 "$work/play.log")"
  grep -q "^text: Ada, it is your turn.$" "$work/play.log" ||
    fail "the hot-seat game did not greet Ada: $(grep '^text:' "$work/play.log" | tail -5)"
  grep -q "^player=0$" "$work/play.txt" || fail "Ada is not on colour 0: $(grep '^player=' "$work/play.txt")"
}

declare -F "group_$group" > /dev/null || fail "no such group"
"group_$group"
