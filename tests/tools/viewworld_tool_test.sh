#!/usr/bin/env bash
# The view-world screen and the puzzle map through the tools: the world tool's view geometry and grail
# search, and ardent_screens opening the plain view (its three zooms and a radar drag), the view-earth
# spell at the expert level and the puzzle map half uncovered, at 800 and 1066 wide. The pictures are
# compared with their references in tests/pictures (ardent_pictures check); one that differs is written,
# with its reference and the difference, into the failures folder.
#
#   viewworld_tool_test.sh <sample data set> <ardent_screens> <worldtool> <ardent_pictures> <references>
#                          <failures> <group>
#
# The game is a new game on the every-object map (36 x 36, a grail and one obelisk) with 24 extra puzzle
# pieces given to player 0, both made once for the test run (fixture_games.sh, seed 3).
# ARDENT_VIEWWORLD_KEEP=<folder> keeps the pictures, dumps and logs there. The
# world tool's rules, the plain view at each width and the spell with the puzzle at each width are a group
# each (the functions group_<Name> below), one ctest entry a group.
set -u
[ $# = 7 ] || { echo "usage: $0 <sample data set> <ardent_screens> <worldtool> <ardent_pictures> <references> <failures> <group>"; exit 2; }
set=$(realpath "$1") screens=$(realpath "$2") tool=$(realpath "$3") pictures=$(realpath "$4") refs=$(realpath "$5")
failures=$6 group=$7
mkdir -p "$failures" && failures=$(realpath "$failures")
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-viewworld-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
keep() {
  [ -n "${ARDENT_VIEWWORLD_KEEP:-}" ] || return 0
  mkdir -p "$ARDENT_VIEWWORLD_KEEP" && cp "$work"/*.png "$work"/*.txt "$work"/*.log "$ARDENT_VIEWWORLD_KEEP/" 2>/dev/null
  return 0
}
fail() { echo "FAIL ($group): $*"; keep; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ARDENT_SKIP_LOGOS=1
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT

# The view's geometry: size, zoom, width, centre -> columns, rows, top-left, offsets.
geometry() {
  local expected=$1; shift
  local got
  got=$("$tool" viewworld "$@" 2>&1) || fail "viewworld $*: $got"
  [[ "$got" == "$expected"* ]] || fail "viewworld $*: '$got', not '$expected'"
}

# --- The saved games -------------------------------------------------------------------------------
. "$(dirname "$0")/fixture_games_copy.sh"
fixture_copy "$work" allkinds-seed3.gm1=start.gm1 allkinds-puzzle.gm1=half.gm1
# The graphics start headless and say so on the standard output: only the answer's line is read.
puzzle() { "$tool" --data "$set" puzzle "$@" 2>>"$work/puzzle.log" | grep '^pieces='; }

# --- The windows ----------------------------------------------------------------------------------------
# Runs ardent_screens on SAVE with WHAT open, the script's steps inside it; the last picture and the dump
# are NAME.png and NAME.txt.
open_window() {
  local save=$1 what=$2 name=$3 width=$4 script=$5
  printf '%s\n' "$script" > "$work/$name.script"
  (cd "$work" && "$screens" "$work/run-$name" --data "$set" --save "$save" --open "$what" --width "$width" --seed 5 \
    --script "$name.script" --shot "$name.png" --dump "$name.txt" > "$work/$name.log" 2>&1)
  local code=$?
  [ $code = 0 ] || fail "ardent_screens --open $what ended with $code: $(tail -15 "$work/$name.log")"
  [ -f "$work/$name.txt" ] || fail "no dump of $what"
}
has() { grep -q "$1" "$work/$2.txt" || fail "$2: no line like '$1' in: $(cat "$work/$2.txt")"; }

# views <width>: the three zooms and the drag at that width, pictured.
views() {
  local width=$1
  shift=$(( (width - 800) / 2 ))
  zoom() { echo $(( width - $1 + 30 - shift )); }
  radar=$(( width - 170 + 72 - shift ))
  # The three zooms pictured, each once the move after its click was taken (the click's render is done by
  # then), then a drag on the radar from its middle down past its bottom: at 16 pixels
  # a cell the 36 map is 34 rows high, so the view ends on its last two rows.
  open_window start.gm1 viewworld "viewworld_drag_$width" "$width" "$(cat <<SCRIPT
click $(zoom 192) 234
move $(zoom 192) 234
settle
wait 500
shot $work/viewworld_small_$width.png
wait 500
click $(zoom 129) 234
move $(zoom 129) 234
settle
wait 500
shot $work/viewworld_medium_$width.png
wait 500
click $(zoom 65) 234
move $(zoom 65) 234
settle
wait 500
shot $work/viewworld_large_$width.png
wait 500
press $radar 98
move $radar 150
move $radar 260
release $radar 260
settle
SCRIPT
)"
  has "^scale=16.00$" "viewworld_drag_$width"
  has "^cols=36$" "viewworld_drag_$width"
  has "^rows=34$" "viewworld_drag_$width"
  has "^topleft=0,2," "viewworld_drag_$width"
  has "^reveal=000000$" "viewworld_drag_$width"
  pictures_match "viewworld_small_$width" "viewworld_medium_$width" "viewworld_large_$width"
}
# spell_and_puzzle <width>: the view-earth spell and the puzzle at that width, pictured.
spell_and_puzzle() {
  local width=$1
  # The view-earth spell at the expert level: resources, mines and all terrain.
  open_window start.gm1 viewworld:3,3 "viewworld_spell_$width" "$width" "settle"
  has "^reveal=111000$" "viewworld_spell_$width"
  has "^scale=11.84$" "viewworld_spell_$width"
  # Half the puzzle uncovered.
  open_window half.gm1 puzzle:0 "puzzle_half_$width" "$width" "settle"
  has "^uncovered=24$" "puzzle_half_$width"
  pictures_match "viewworld_spell_$width" "puzzle_half_$width"
}
pictures_match() {
  keep
  "$pictures" check "$refs" "$work" "$failures" "$@" || fail "the pictures differ from their references (see $failures)"
}

# --- The rules: the view's geometry (size, zoom, width, centre -> columns, rows, top-left, offsets) and
# the grail search ------------------------------------------------------------------------------------------
group_Rules() {
  geometry "cols=38 rows=34 topleft=106,110" --size 144 --scale 16 --width 800 --center 143,143
  geometry "cols=38 rows=34 topleft=0,0 offset=0,0" --size 144 --scale 16 --width 800 --center 0,0
  geometry "cols=36 rows=36 topleft=0,0 offset=106,74" --size 36 --scale 11.84 --width 800 --center 30,5
  geometry "cols=36 rows=36 topleft=0,0 offset=178,146" --size 36 --scale 7.68 --width 800 --center 18,18
  geometry "cols=36 rows=34 topleft=0,1 offset=16,0" --size 36 --scale 16 --width 800 --center 18,18
  geometry "cols=36 rows=34 topleft=0,2 offset=16,0" --size 36 --scale 16 --width 800 --center 35,35
  geometry "cols=54 rows=34 topleft=45,55 offset=0,0" --size 144 --scale 16 --width 1066 --center 72,72
  "$tool" viewworld --size 36 --scale 12 --width 800 --center 1,1 > /dev/null 2>&1 && fail "a scale outside the zooms was taken"
  start=$(puzzle "$work/start.gm1" --player 0) || fail "puzzle: $(tail -5 "$work/puzzle.log")"
  [ "$start" = "pieces=0 center=none" ] || fail "no obelisk visited: '$start'"
  half=$(puzzle "$work/half.gm1" --player 0 --difficulty 4) || fail "puzzle: $(tail -5 "$work/puzzle.log")"
  [[ "$half" =~ ^pieces=24\ center=([0-9]+,[0-9]+,[01]|none)$ ]] || fail "24 pieces: '$half'"
  easy=$(puzzle "$work/half.gm1" --player 0 --difficulty 0)
  [ "$easy" = "pieces=24 center=none" ] || fail "the lowest difficulty never locates the grail: '$easy'"
}
group_At800() {
  views 800
}
group_SpellAndPuzzleAt800() {
  spell_and_puzzle 800
}
group_At1066() {
  views 1066
}
group_SpellAndPuzzleAt1066() {
  spell_and_puzzle 1066
}

declare -F "group_$group" > /dev/null || fail "no such group"
"group_$group"
echo "PASS"
