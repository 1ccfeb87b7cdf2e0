#!/usr/bin/env bash
# The orderly exit taken from inside a modal box, as a person quits there: the hot-seat "it is your turn"
# box that the adventure map shows inside its Open (a game of two people loaded), a question of the map
# (the treasure chest's), and a question of a battle (the retreat's). Each run must end with exit code 0 and
# without a report of the sanitizers (the tests' program is built with them): the managers let go of the
# cache's sprites before the cache is emptied.
#
#   modalexit_test.sh <sample data set> <ardent_install> <ardentfall> <worldtool>
set -u
set=$(realpath "$1") install=$(realpath "$2") program=$(realpath "$3") tool=$(realpath "$4")
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-modalexit-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ARDENT_SKIP_LOGOS=1
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT
user="$HOME/Documents/Tavrune/Ardentfall - ZE Zaziziz"
mkdir -p "$work/game" "$user/pref/games" && cp -R "$set/." "$work/game/" || fail "cannot copy the sample data set"
"$install" "$work/game" > "$work/install.log" 2>&1 || fail "install: $(cat "$work/install.log")"
printf 'RESOLUTION=800x600\nUSEX2=0\n1STLAUNCH=0\n' > "$user/temra.ini"

# run <name> <script>: the program with the script; it must reach the script's end and leave cleanly.
run() {
  printf '%s\n' "$2" > "$work/$1.script"
  (cd "$work/game" && ARDENT_SCRIPT="$work/$1.script" ARDENT_SEED=7 "$program" --forceANGLE > "$work/$1.log" 2>&1)
  local code=$?
  ! grep -q "Sanitizer" "$work/$1.log" || fail "$1: $(grep -A12 'ERROR: .*Sanitizer' "$work/$1.log" | head -14)"
  [ $code = 0 ] || fail "$1 ended with $code: $(tail -8 "$work/$1.log")"
  grep -q "^autopilot: quit$" "$work/$1.log" || fail "$1 did not quit from the box: $(tail -8 "$work/$1.log")"
}

# The sample map grail.z8m has two seats a person may play: both people's, the game opens on the box.
"$tool" newgame "$work/game/data/maps/EN/grail.z8m" --humans 255 --out "$user/pref/games/Two.gm2" \
  > "$work/newgame.log" 2>&1 || fail "newgame: $(tail -3 "$work/newgame.log")"
run hotseat "stage mainmenu
load Two.gm2
stage modal 1
quit"

# New Game on Amberfield in SD: the chest two cells east of the hero asks its question; the monsters four
# cells south fight, and the retreat button asks whether to flee (the map's cells as the first day played
# by hand clicks them, tests/tools/endtoend_test.sh).
run chest "stage mainmenu
click 645 74
settle
click 645 74
settle
key b
stage map 1
click 408 280
stage map 1
click 408 280
stage modal 1
quit"
run battle "stage mainmenu
click 645 74
settle
click 645 74
settle
key b
stage map 1
click 344 408
stage map 1
click 344 408
stage battle 0
key r
stage modal 1
quit"
echo "passed"
