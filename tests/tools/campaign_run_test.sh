#!/usr/bin/env bash
# The sample data set's campaigns, as a player meets them: the world tool reads Good1.z8c out of the set's
# archives; the program, from its main menu, opens New Game's Campaign, finds the three first campaigns
# open, chooses Good1, is briefed on its first scenario, takes the first bonus and begins, hears the
# narration, and the scenario's map comes up on the first day; then Good1 is played through its three
# scenarios and the choice shows it checked. The choice, the briefing and the narration are pictured at 800
# and 1066 wide, in SD and in HD, and checked by ardent_pictures against their references and the lists beside them in tests/pictures (a
# picture that differs is kept in the failures folder; with ARDENT_RENEW_PICTURES=1 the pictures become
# the new references). A group of runs to an entry, each group a function group_<Name>: the choice, the
# briefing and the narration at one width and one of SD and HD (ChosenBriefedAndBegun<width>[HD]), and the
# world tool's reading with Good1 played through (PlayedThrough).
#
#   campaign_run_test.sh <sample data set> <ardent_frontend> <worldtool> <ardent_pictures> <references>
#                        <failures> <group>
set -u
[ $# = 7 ] || {
  echo "usage: $0 <sample data set> <ardent_frontend> <worldtool> <ardent_pictures> <references> <failures> <group>"
  exit 2
}
set=$(realpath "$1") frontend=$(realpath "$2") worldtool=$(realpath "$3") pictures=$(realpath "$4")
references=$(realpath "$5") failures=$(realpath -m "$6") group=$7
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-campaign-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ARDENT_SKIP_LOGOS=1
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT
shots="$work/shots"
mkdir -p "$shots"

# run <name> <width> <steps> [hd]: the program at its main menu (SD, or HD with a fourth argument 1), the
# steps, then the picture and the dump.
run() {
  printf '%s\nsettle\nwait 300\n' "$3" > "$work/$1.script"
  "$frontend" "$work/run_$1" --data "$set" --width "$2" --hd "${4:-0}" --seed 3 --script "$work/$1.script" \
    --shot "$shots/$1.png" --dump "$work/$1.txt" > "$work/$1.log" 2>&1 ||
    fail "ardent_frontend ($1) ended with $?: $(tail -5 "$work/$1.log")"
  rm -rf "$work/run_$1"
}
# New Game, then the game type's Campaign; Good1's picture; once the briefing's blink is over (the stage
# "briefing"), its first region, the first bonus, Begin.
choice="click 645 74
settle
click 650 297
stage campaign
settle"
brief="$choice
click 190 130
stage briefing
settle
click 95 342
settle"
# The choice, the briefing and the narration that Begin plays, at one width in SD or in HD (the HD pictures
# named _hd). The narration is pictured once its video's first frame is drawn and its text has slid into its
# window.
#   chosen_briefed_and_begun <width> <hd: 0 or 1>
chosen_briefed_and_begun() {
  local width=$1 hd=$2
  suffix=$width$([ $hd = 1 ] && echo _hd)
  run campaign_choice_$suffix $width "$choice
move 700 30" $hd
  grep -q "^window=campaign" "$work/campaign_choice_$suffix.txt" && grep -q "^open=0,2,4$" "$work/campaign_choice_$suffix.txt" ||
    fail "the campaign choice from the main menu: $(cat "$work/campaign_choice_$suffix.txt")"
  run campaign_begun_$suffix $width "$brief
click 549 487
settle
move 700 420
settle
wait 300
shot $shots/campaign_brief_$suffix.png
dump $work/brief_$suffix.txt
click 549 556
stage narration
shot $shots/campaign_narration_$suffix.png
stage map 1
settle" $hd
  grep -q "^window=briefing" "$work/brief_$suffix.txt" && grep -q "^name=The Green March$" "$work/brief_$suffix.txt" &&
    grep -q "^scenario=0$" "$work/brief_$suffix.txt" && grep -q "^bonus=0$" "$work/brief_$suffix.txt" ||
    fail "the briefing of Good1's first scenario with its first bonus: $(cat "$work/brief_$suffix.txt")"
  grep -q "^text: So begins The Ford at Dawn" "$work/campaign_begun_$suffix.log" &&
    grep -q "^autopilot: stage narration" "$work/campaign_begun_$suffix.log" ||
    fail "no narration after Begin: $(tail -5 "$work/campaign_begun_$suffix.log")"
  grep -q "^manager=" "$work/campaign_begun_$suffix.txt" && ! grep -q "^window=" "$work/campaign_begun_$suffix.txt" ||
    fail "Begin did not start the scenario: $(cat "$work/campaign_begun_$suffix.txt")"
  names="campaign_choice_$suffix campaign_brief_$suffix campaign_narration_$suffix"
}
group_ChosenBriefedAndBegun800() {
  chosen_briefed_and_begun 800 0
}
group_ChosenBriefedAndBegun1066() {
  chosen_briefed_and_begun 1066 0
}
group_ChosenBriefedAndBegun800HD() {
  chosen_briefed_and_begun 800 1
}
group_ChosenBriefedAndBegun1066HD() {
  chosen_briefed_and_begun 1066 1
}
# Good1 played to its end: each scenario is won as its second day begins (the sample maps are won by the
# gold held), the briefing of the next comes with the won region checked; after the third the score
# screen of the campaign comes, then the name for its table and the high-score tables, and the campaign
# choice comes back with Good1's check mark. Each "days" step answers the victory, the offered save and
# its notices, and ends at the next briefing or the score screen.
scenario() {
  printf 'settle\nclick %s\nsettle\nclick 549 487\nsettle\nclick 549 556\ndays 2\n' "$1"
}
group_PlayedThrough() {
"$worldtool" --data "$set" campaign Good1.z8c > "$work/good1.txt" 2>&1 || fail "worldtool campaign: $(cat "$work/good1.txt")"
head -1 "$work/good1.txt" | grep -q "^number=0 layout=1 scenarios=3 mask-bytes=1" ||
  fail "Good1.z8c's head: $(head -1 "$work/good1.txt")"
grep -q "^name=The Ford at Dawn size=[1-9][0-9]* requires=-$" "$work/good1.txt" &&
  grep -q "^name=Smoke over Millbrook size=[1-9][0-9]* requires=0$" "$work/good1.txt" ||
  fail "Good1.z8c's records: $(cat "$work/good1.txt")"
"$worldtool" --data "$set" campaign Good1.z8c --extract "$work/maps" > /dev/null || fail "no maps extracted"
[ "$(ls "$work/maps" | wc -l)" = 3 ] || fail "three maps expected: $(ls "$work/maps")"
run campaign_played 800 "$choice
click 190 130
stage briefing
$(scenario "95 342")
stage briefing
$(scenario "175 338")
stage briefing
$(scenario "82 191")
stage scores
settle
key escape
stage modal 1
settle
key return
stage modal 1
settle
key return
stage campaign
settle
move 700 30"
grep -q "^window=campaign" "$work/campaign_played.txt" && grep -q "^open=0,2,4$" "$work/campaign_played.txt" &&
  grep -q "^finished=0$" "$work/campaign_played.txt" ||
  fail "the choice after Good1: $(cat "$work/campaign_played.txt")"
[ "$(grep -c "^box: Your treasury is full, and the land is yours.$" "$work/campaign_played.log")" = 3 ] ||
  fail "three scenarios won: $(grep '^box:' "$work/campaign_played.log")"
grep -q "^autopilot: stage scores" "$work/campaign_played.log" && grep -q "^text: Final score$" "$work/campaign_played.log" ||
  fail "no score screen after the campaign: $(tail -20 "$work/campaign_played.log")"
names="campaign_played"
}
declare -F "group_$group" > /dev/null || fail "no such group: $group"
"group_$group"
if [ -n "${ARDENT_RENEW_PICTURES:-}" ]; then
  # shellcheck disable=SC2086
  "$pictures" renew "$references" "$shots" $names || fail "the pictures were not renewed"
  exit 0
fi
# shellcheck disable=SC2086
"$pictures" check "$references" "$shots" "$failures" $names
