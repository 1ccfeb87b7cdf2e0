#!/usr/bin/env bash
# The quick views and the quest log opened by ardent_screens on a saved game in a wide window, as a player
# sees them from the map: each pop-up at its highest information level, the log with twenty open quests.
# Each pop-up kind is a group (the functions group_<Name> below), one ctest entry a group:
#
#   quickviews_tool_test.sh <sample data set> <ardent_screens> <worldtool> <group>
#
# The game is a new game on the every-object map (player 0's heroes 1 and 5, its town 1, a creature stack
# at (5, 10, 1)) with twenty quests of player 0 added, one done and one only visited, made once for the
# test run (fixture_games.sh, seed 3). The tool runs on a copy of the sample data set the installer wrote
# (--data: tests/tools/sample_set.sh).
#
# ARDENT_QUICKVIEWS_KEEP=<folder> keeps the pictures, dumps and logs there to be looked at.
set -u
[ $# = 4 ] || { echo "usage: $0 <sample data set> <ardent_screens> <worldtool> <group>"; exit 2; }
set=$(realpath "$1") screens=$(realpath "$2") tool=$(realpath "$3") group=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-quickviews-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL ($group): $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ARDENT_SKIP_LOGOS=1
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }

. "$(dirname "$0")/fixture_games_copy.sh"
fixture_copy "$work" allkinds-quests.gm1=quests.gm1

# Opens WHAT in a 1066-wide window; the picture and the dump are NAME.png and NAME.txt.
open_window() {
  local what=$1 name=$2
  (cd "$work" && "$screens" "$work/run-$name" --data "$set" --save quests.gm1 --open "$what" --width 1066 --seed 5 \
    --shot "$name.png" --dump "$name.txt" > "$work/$name.log" 2>&1)
  local code=$?
  [ $code = 0 ] || fail "ardent_screens --open $what ended with $code: $(tail -15 "$work/$name.log")"
  [ "$(png_size "$work/$name.png")" = 1066x600 ] || fail "$name.png is not a 1066 x 600 picture"
  [ -f "$work/$name.txt" ] || fail "no dump of $what"
  if [ -n "${ARDENT_QUICKVIEWS_KEEP:-}" ]; then
    mkdir -p "$ARDENT_QUICKVIEWS_KEEP" && cp "$work/$name".{png,txt,log} "$ARDENT_QUICKVIEWS_KEEP/"
  fi
}
has() { grep -q "$1" "$work/$2.txt" || fail "$2: no line like '$1' in: $(cat "$work/$2.txt")"; }
hasnt() { grep -q "$1" "$work/$2.txt" && fail "$2: a line like '$1' in: $(cat "$work/$2.txt")"; return 0; }

# Hero 1 at level 2: the primary skills, spell points, morale, luck and the army with exact counts, on the
# view's middle (the map view of a 1066 window is 874 wide: its middle at 445).
group_Hero() {
open_window quick:hero:1:2 hero
for id in 2000 2001 2002 2003 2004 2005 2006 2010 2008 2009 2011 2012; do has "^widget=$id " hero; done
has "^widget=2000 x=348 y=187 w=194 h=186 " hero
has "^widget=2008 .* frame=[0-6]$" hero
open_window quick:hero:1:0 hero0
[ "$(grep -c '^widget=' "$work/hero0.txt")" = 3 ] || fail "level 0: picture, portrait and name: $(cat "$work/hero0.txt")"
}

# Town 1 of player 0 at level 3: hall, fort, daily gold and the garrison's exact counts (id -1).
group_Town() {
open_window quick:town:1:3 town
for id in 2000 2001 2002 2003 2004 2006; do has "^widget=$id " town; done
has "^widget=2006 .* text=[0-9][0-9]*$" town
open_window quick:town:1:0 town0
hasnt "^widget=2003 " town0
hasnt "^widget=2006 " town0
has "^widget=2004 " town0
}

# The creature stack at (5, 10, 1) as the seat at this machine sees it: its portrait and a quantity word
# and its plural name (no visions cast, so not exact: one line only).
group_Creature() {
open_window quick:creature:5,10,1 creature
has "^widget=1000 .* frame=[0-9]*$" creature
[ "$(grep -c '^widget=1001 ' "$work/creature.txt")" = 1 ] || fail "the inexact pop-up has one line: $(cat "$work/creature.txt")"
has "^widget=1001 .* text=..* ..*$" creature
}

# Player 0's log: twenty open quests in five slider positions, the done and the visited-only ones left out,
# the first row the first quest added (artifact 7 for the first giver).
group_QuestLog() {
open_window questlog:0 questlog
has "^quests=20$" questlog
has "^top=0$" questlog
has "^widget=1 x=383 y=154 w=285 h=20 .* text=.*Maren the seer" questlog
has "^widget=16 .* text=.*Aldric the seer" questlog
has "^widget=17 x=673 y=144 w=16 h=343 " questlog
}

declare -F "group_$group" > /dev/null || fail "no such group"
"group_$group"
echo "quick views: the $group pop-up shows"
