#!/usr/bin/env bash
# The high scores, the system options and the scenario information as a player meets them, pictured at
# 800 and 1066 wide, SD and HD, and checked by ardent_pictures against their references and the lists
# beside them in tests/pictures:
# - the main menu's High Scores: the scenario table, then the campaign table (ardent_frontend);
# - on the map (ardent_advmap): the system options window (its button), the scenario information (key i);
# - the win path: the victory cheat typed on the map's chat line wins the game, the score screen shows over
#   its video, the name dialog asks the name, and the high-score window shows the game in row 11 (a game
#   with a cheat does not rank) titled with the cheat's text; the file is written.
# A picture that differs is kept in the failures folder; with ARDENT_RENEW_PICTURES=1 the pictures become
# the new references instead; with ARDENT_KEEP_SHOTS=DIR the pictures taken are also copied there.
#
#   scores_pictures.sh <sample data set> <ardent_frontend> <ardent_advmap> <worldtool> <ardent_pictures>
#                      <references> <failures>
set -u
[ $# = 7 ] || {
  echo "usage: $0 <sample data set> <ardent_frontend> <ardent_advmap> <worldtool> <ardent_pictures> <references> <failures>"
  exit 2
}
set=$(realpath "$1") frontend=$(realpath "$2") advmap=$(realpath "$3") tool=$(realpath "$4")
pictures=$(realpath "$5") references=$(realpath "$6") failures=$(realpath -m "$7")
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-scores-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ARDENT_SKIP_LOGOS=1
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT
mkdir -p "$work/shots"

"$tool" fixture Borderland "$work/Borderland.z8m" > "$work/newgame.log" 2>&1 &&
  "$tool" newgame "$work/Borderland.z8m" --seed 3 --out "$work/start.gm1" >> "$work/newgame.log" 2>&1 ||
  fail "newgame: $(tail -3 "$work/newgame.log")"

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
# onmap <picture> <width> <hd> <steps>: the saved game's map, the steps that open the window, its picture
# and dump, then Escape.
onmap() {
  printf '%s\nstage modal 1\nmove 790 590\nsettle\nwait 300\nshot %s\ndump %s\nkey escape\nsettle\n' "$4" \
    "$work/shots/$1.png" "$work/$1.txt" > "$work/$1.script"
  (cd "$work" && "$advmap" "$work/run_$1" --data "$set" --width "$2" --hd "$3" --save start.gm1 \
    --script "$1.script" > "$work/$1.log" 2>&1) ||
    fail "ardent_advmap ($1) ended with $?: $(tail -10 "$work/$1.log")"
  rm -rf "$work/run_$1"
}

tables scores_800_sd 800 0
tables scores_1066_hd 1066 1
onmap options_800_sd 800 0 "click widget:10"
grep -q "^window=systemoptions" "$work/options_800_sd.txt" || fail "no system options: $(cat "$work/options_800_sd.txt")"
onmap options_1066_hd 1066 1 "click widget:10"
onmap info_1066_sd 1066 0 "key i"
grep -q "^window=scenarioinfo" "$work/info_1066_sd.txt" && grep -q "^rows=" "$work/info_1066_sd.txt" ||
  fail "no scenario information: $(cat "$work/info_1066_sd.txt")"
onmap info_800_hd 800 1 "key i"

# The win path: the chat line opened with Tab, the cheat typed, the score screen over its video, the name
# dialog with a typed name, the high-score window.
win() {
  {
    printf 'load start.gm1\nstage turn\nkey 9\ntype ardentvictory\nkey return\nwait 2500\nmove 790 590\nwait 300\n'
    printf 'shot %s\nkey escape\nstage modal 1\n' "$work/shots/$1_entry.png"
    # The proposed name erased, the player's typed.
    for _ in $(seq 24); do printf 'key 8\n'; done
    printf 'type Wren\nmove 790 590\nsettle\nwait 300\nshot %s\nkey return\nstage modal 1\n' "$work/shots/$1_name.png"
    printf 'move 400 580\nsettle\nwait 300\nshot %s\ndump %s\nkey escape\nsettle\n' "$work/shots/$1_table.png" "$work/$1.txt"
  } > "$work/$1.script"
  "$frontend" "$work/run_$1" --data "$set" --width "$2" --hd "$3" --seed 3 --save "$work/start.gm1" \
    --script "$work/$1.script" > "$work/$1.log" 2>&1 ||
    fail "ardent_frontend ($1) ended with $?: $(tail -10 "$work/$1.log")"
  grep -q "^window=highscores" "$work/$1.txt" && grep -q "^table=1$" "$work/$1.txt" ||
    fail "the win did not end at the scenario table: $(cat "$work/$1.txt")"
  hiscore=$(find "$work/run_$1" -name hiscore.dat | head -1)
  [ -n "$hiscore" ] && [ "$(stat -c %s "$hiscore")" = 2200 ] || fail "no 2200-byte hiscore.dat after the win"
  "$tool" hiscore "$hiscore" > "$work/$1.rows" 2>&1 || fail "worldtool hiscore: $(cat "$work/$1.rows")"
  grep -q "^table=1 rank=11 .* notranked=1 name=Wren " "$work/$1.rows" ||
    fail "the cheated win is not row 11 under the typed name: $(grep '^table=1' "$work/$1.rows")"
  rm -rf "$work/run_$1"
}
win win_800_sd 800 0
win win_1066_hd 1066 1

[ -z "${ARDENT_KEEP_SHOTS:-}" ] || { mkdir -p "$ARDENT_KEEP_SHOTS" && cp "$work"/shots/*.png "$ARDENT_KEEP_SHOTS"/; }
names="scores_800_sd_scenarios scores_800_sd_campaigns scores_1066_hd_scenarios scores_1066_hd_campaigns
  options_800_sd options_1066_hd info_1066_sd info_800_hd win_800_sd_entry win_800_sd_name win_800_sd_table
  win_1066_hd_entry win_1066_hd_name win_1066_hd_table"
if [ -n "${ARDENT_RENEW_PICTURES:-}" ]; then
  # shellcheck disable=SC2086
  "$pictures" renew "$references" "$work/shots" $names || fail "the pictures were not renewed"
  exit 0
fi
# shellcheck disable=SC2086
"$pictures" check "$references" "$work/shots" "$failures" $names
