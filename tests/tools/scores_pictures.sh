#!/usr/bin/env bash
# The high scores, the system options and the scenario information as a player meets them, pictured at
# 800 and 1066 wide, SD and HD, and checked by ardent_pictures against their references and the lists
# beside them in tests/pictures:
# - the main menu's High Scores: the scenario table, then the campaign table (ardent_frontend);
# - on the map (ardent_advmap): the system options window (its button), the scenario information (key i);
# - the scenario won on the map by the victory code typed on its chat line (Tab): the score screen over the
#   win video and the name dialog over it; the name the dialog offers (the player's) goes into the scenario
#   table with the cheater's title, the table comes up and the program ends at the main menu.
# A picture that differs is kept in the failures folder; with ARDENT_RENEW_PICTURES=1 the pictures become
# the new references instead; with ARDENT_KEEP_SHOTS=DIR the pictures taken are also copied there. A start
# of the map pictures one of its windows and then wins the game at the same width. The tables, and each
# start of the map, are a group each (the functions group_<Name> below), one ctest entry a group:
#
#   scores_pictures.sh <sample data set> <ardent_frontend> <ardent_advmap> <worldtool> <ardent_pictures>
#                      <references> <failures> <group>
set -u
[ $# = 8 ] || {
  echo "usage: $0 <sample data set> <ardent_frontend> <ardent_advmap> <worldtool> <ardent_pictures> <references> <failures> <group>"
  exit 2
}
set=$(realpath "$1") frontend=$(realpath "$2") advmap=$(realpath "$3") tool=$(realpath "$4")
pictures=$(realpath "$5") references=$(realpath "$6") failures=$(realpath -m "$7") group=$8
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-scores-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL ($group): $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ARDENT_SKIP_LOGOS=1
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT
mkdir -p "$work/shots"

. "$(dirname "$0")/fixture_games_copy.sh"
fixture_copy "$work" Borderland-seed3.gm1=start.gm1

# tables <picture> <width> <hd>: the main menu's High Scores, the scenario table and then the campaign's.
tables() {
  printf 'click 645 294\nstage modal 1\nmove 400 580\nsettle\nwait 300\nshot %s\nclick 51 213\nsettle\nmove 400 580\nsettle\nwait 300\n' \
    "$work/shots/$1_scenarios.png" > "$work/$1.script"
  "$frontend" "$work/run_$1" --data "$set" --width "$2" --hd "$3" --seed 3 --script "$work/$1.script" \
    --shot "$work/shots/$1_campaigns.png" --dump "$work/$1.txt" > "$work/$1.log" 2>&1 ||
    fail "ardent_frontend ($1) ended with $?: $(tail -5 "$work/$1.log")"
  grep -q "^window=highscores" "$work/$1.txt" && grep -q "^table=0$" "$work/$1.txt" ||
    fail "High Scores did not open on the campaign table after its button: $(cat "$work/$1.txt")"
  rm -rf "$work/run_$1"
}
# onmap <picture> <width> <hd> <steps> <win picture>: the saved game's map, the steps that open the
# window, its picture and dump, then Escape; then, in the same start, the game won (win below).
onmap() {
  printf '%s\nstage modal 1\nmove 790 590\nsettle\nwait 300\nshot %s\ndump %s\nkey escape\nsettle\n' "$4" \
    "$work/shots/$1.png" "$work/$1.txt" > "$work/$1.script"
  win_steps "$5" >> "$work/$1.script"
  (cd "$work" && "$advmap" "$work/run_$1" --data "$set" --width "$2" --hd "$3" --save start.gm1 \
    --script "$1.script" > "$work/$1.log" 2>&1) ||
    fail "ardent_advmap ($1) ended with $?: $(tail -10 "$work/$1.log")"
  won "$5" "$1"
  rm -rf "$work/run_$1"
}

# win_steps <picture>: the game won by the victory code, the score screen once it waits for its key, then
# the name dialog with the pointer over its OK button; Return enters the offered name, Return closes the
# table, and the main menu is reached.
win_steps() {
  printf '%s\n' "key tab" settle "type ardentvictory" "key return" "stage scores" settle "wait 300" \
    "shot $work/shots/$1_score.png" "key escape" "stage modal 1" "move 425 362" settle "wait 300" \
    "shot $work/shots/$1_name.png" "key return" "stage modal 1" settle "key return" "stage mainmenu" quit
}
# won <picture> <run>: the run's log shows the score screen and its scenario table holds the win.
won() {
  grep -q "^autopilot: stage scores" "$work/$2.log" && grep -q "^text: Final score$" "$work/$2.log" ||
    fail "no score screen after the victory code ($1): $(grep '^text: \|^autopilot: stage' "$work/$2.log" | tail -5)"
  # The win on day 1 at the normal difficulty (199 points), a cheater's game: below the ranked rows of the
  # scenario table, under red's name and titled as a cheater.
  local file
  file=$(find "$work/run_$2" -name hiscore.dat | head -1)
  [ -n "$file" ] || fail "no hiscore.dat after the name was entered ($1)"
  "$tool" hiscore "$file" > "$work/$1.scores" 2>&1 || fail "worldtool hiscore ($1): $(cat "$work/$1.scores")"
  grep -q "^table=1 rank=11 score=199 days=1 percent=100 notranked=1 name=Red title=I am a cheater\.$" "$work/$1.scores" ||
    fail "the win is not in the scenario table ($1): $(cat "$work/$1.scores")"
}

source "$(dirname "$0")/picture_shots.sh"

group_HighScores() {
  tables scores_800_sd 800 0
  tables scores_1066_hd 1066 1
  check_pictures scores_800_sd_scenarios scores_800_sd_campaigns scores_1066_hd_scenarios scores_1066_hd_campaigns
}
# Each start of the map opens one of its windows and then wins the game at the same width and kind of
# picture: a start to an entry.
#   window_and_win <options|info> <width> <hd 0|1> <sd|hd>
window_and_win() {
  local shot=$1_$2_$4 win=win_$2_$4 open="click widget:10" window=systemoptions
  [ "$1" = options ] || open="key i" window=scenarioinfo
  onmap "$shot" "$2" "$3" "$open" "$win"
  grep -q "^window=$window" "$work/$shot.txt" || fail "no $window window: $(cat "$work/$shot.txt")"
  [ "$1" = options ] || grep -q "^rows=" "$work/$shot.txt" || fail "no scenario information rows: $(cat "$work/$shot.txt")"
  check_pictures "$shot" "${win}_score" "${win}_name"
}
group_OptionsAndWinAt800() { window_and_win options 800 0 sd; }
group_InformationAndWinAt800() { window_and_win info 800 1 hd; }
group_OptionsAndWinAt1066() { window_and_win options 1066 1 hd; }
group_InformationAndWinAt1066() { window_and_win info 1066 0 sd; }

declare -F "group_$group" > /dev/null || fail "no such group"
"group_$group"
