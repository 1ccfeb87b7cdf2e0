#!/usr/bin/env bash
# The screens tool as a user runs it, on a new game of the sample map Borderland made by the world tool:
# the current player's first town opened on its town screen at 800 and at 1066 wide, pictured and dumped;
# the same town screen reached from the map by a double click on the town list (the program's own hook);
# the world tool's building catalogue of that town; and the tool's refusals. The town screen at 800 with the
# catalogue and the refusals, the town screen at 1066, and the way in from the map are a group each (the
# functions group_<Name> below), one ctest entry a group:
#
#   screens_test.sh <sample data set> <ardent_screens> <ardent_advmap> <worldtool> <group>
#
# ARDENT_SCREENS_KEEP=<folder> keeps the pictures and the dumps there to be looked at.
set -u
set=$(realpath "$1") screens=$(realpath "$2") advmap=$(realpath "$3") tool=$(realpath "$4") group=$5
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-screens-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL ($group): $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT
export ARDENT_SKIP_LOGOS=1
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }

. "$(dirname "$0")/fixture_games_copy.sh"
fixture_copy "$work" Borderland-seed3.gm1=start.gm1

# The first town's screen at a width, pictured and dumped; the dump names the town screen's manager and
# widgets where the screen stands at that width.
town_screen() {  # width
  local width=$1 dump=$work/town$1.txt
  (cd "$work" && "$screens" "$work/run$width" --data "$set" --save start.gm1 --open town:first --width $width \
    --shot "town$width.png" --dump "town$width.txt" > "$work/screens$width.log" 2>&1)
  code=$?
  [ $code = 0 ] || fail "ardent_screens at $width ended with $code: $(tail -20 "$work/screens$width.log")"
  grep -q "^manager=townManager$" "$dump" || fail "the dump at $width does not name the town manager: $(head -3 "$dump")"
  grep -q "^type=2048$" "$dump" || fail "the town manager's type at $width: $(grep '^type=' "$dump")"
  grep -q "^widget=147 " "$dump" || fail "no building area widget 147 at $width"
  grep -q "^widget=30720 " "$dump" || fail "no leave button at $width"
  [ "$(png_size "$work/town$width.png")" = "${width}x600" ] || fail "town$width.png is not ${width} x 600"
  grep -q "autopilot: stage town" "$work/screens$width.log" || fail "the town screen never waited for input at $width"
  grep -q "autopilot: stage mainmenu" "$work/screens$width.log" || fail "the game was not left after the screen at $width"
}

group_At800() {
  town_screen 800
  grep -q "^background x=0 " "$work/town800.txt" || fail "the background at 800: $(grep '^background' "$work/town800.txt")"

  # The world tool's building catalogue of the same town.
  town=$(sed -n 's/^town=\([0-9]*\) .*/\1/p' "$work/town800.txt")
  [ -n "$town" ] || fail "no town id in the dump"
  "$tool" buildable "$work/start.gm1" --town "$town" > "$work/buildable.txt" 2>&1 || fail "buildable: $(cat "$work/buildable.txt")"
  for key in usable buildable affordable; do
    grep -q "^$key=" "$work/buildable.txt" || fail "no $key= line: $(cat "$work/buildable.txt")"
  done
  list() { sed -n "s/^$1=//p" "$work/buildable.txt" | tr ',' '\n' | sed '/^$/d' | sort; }
  [ -n "$(list buildable)" ] || fail "a new town can build nothing"
  [ -z "$(comm -12 <(list usable) <(list buildable))" ] || fail "a building both usable and buildable"
  [ -z "$(comm -13 <(list buildable) <(list affordable))" ] || fail "affordable beyond the buildable set"
  "$tool" buildable "$work/start.gm1" --town 99 > /dev/null 2>&1 && fail "buildable took a town that is not there"

  # Refusals: no opener for the name, no --open, no save.
  "$screens" "$work/x" --save "$work/start.gm1" --open nothing:1 > /dev/null 2>&1
  [ $? = 2 ] || fail "an unknown WHAT was not refused with 2"
  "$screens" "$work/x" --save "$work/start.gm1" > /dev/null 2>&1
  [ $? = 2 ] || fail "a run without --open was not refused with 2"
}

group_At1066() {
  town_screen 1066
  grep -q "^background x=133 " "$work/town1066.txt" || fail "the background at 1066: $(grep '^background' "$work/town1066.txt")"
  grep -q "^widget=147 x=133 " "$work/town1066.txt" || fail "the building area at 1066: $(grep '^widget=147' "$work/town1066.txt")"
}

# The map's own way in: the town list's first entry clicked twice (select, then open) on the map.
group_FromTheTownList() {
  printf 'click 751 216\nwait 200\nclick 751 216\nstage town\nshot %s\nkey escape\nstage map\n' "$work/fromlist.png" \
    > "$work/list.script"
  (cd "$work" && "$advmap" "$work/map" --data "$set" --save start.gm1 --script list.script --dump map.txt \
    > "$work/advmap.log" 2>&1)
  code=$?
  [ $code = 0 ] || fail "the town list did not open the town screen ($code): $(tail -20 "$work/advmap.log")"
  [ -f "$work/fromlist.png" ] || fail "no picture of the town screen opened from the list"
  grep -q "^manager=advManager$" "$work/map.txt" || fail "the map did not come back after the town screen"
}

declare -F "group_$group" > /dev/null || fail "no such group"
"group_$group"
if [ -n "${ARDENT_SCREENS_KEEP:-}" ]; then
  mkdir -p "$ARDENT_SCREENS_KEEP" && cp "$work"/*.png "$work"/*.txt "$ARDENT_SCREENS_KEEP"/
fi
echo "PASS"
