#!/usr/bin/env bash
# The map tool run as a user runs it: a new game on the sample map Borderland made by the world tool, then
# opened three times from the main menu by ardent_advmap in a wide window, a script run on the first turn,
# the map saved as PNG and the manager's state dumped. The dump must show the adventure manager open on the
# current player's selection, the script's own picture must be there, and the cache must hold as many
# references after each game left as after the first (nothing a game loaded stays behind).
#
#   advmap_test.sh <sample data set> <ardent_advmap> <worldtool>
#
# The map tool runs on a copy of the sample data set the installer wrote (--data: tests/tools/sample_set.sh)
# and must leave that set as it found it.
#
# ARDENT_ADVMAP_KEEP=<folder> keeps the pictures and the log there to be looked at.
set -u
set=$(realpath "$1") advmap=$(realpath "$2") tool=$(realpath "$3")
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-advmap-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT
# The program starts at its main menu without the logos, which are held for seconds by design (the
# end-to-end runs play them).
export ARDENT_SKIP_LOGOS=1
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }

. "$(dirname "$0")/fixture_games_copy.sh"
fixture_copy "$work" Borderland-seed3.gm1=start.gm1

printf 'shot %s\nwait 100\n' "$work/script.png" > "$work/turn.script"
(cd "$work" && "$advmap" "$work/map" --data "$set" --save start.gm1 --width 1066 --seed 5 --script turn.script \
  --shot map.png --dump map.txt --cycles 3 > "$work/advmap.log" 2>&1)
code=$?
[ $code = 0 ] || fail "ardent_advmap ended with $code: $(tail -20 "$work/advmap.log")"
[ -z "$(find "$set" -newer "$work/start.gm1" -print -quit)" ] ||
  fail "ardent_advmap wrote into the data set it was given: $(find "$set" -newer "$work/start.gm1" | head -3)"

dump="$work/map.txt"
[ -f "$dump" ] || fail "no dump"
grep -q "^manager=advManager$" "$dump" || fail "the dump does not name the adventure manager: $(cat "$dump")"
grep -q "^state=1$" "$dump" || fail "the manager is not open on the turn: $(grep state "$dump")"
grep -q "^selection=[0-9]" "$dump" || fail "no hero selected: $(grep selection "$dump")"
grep -q "^widgets=" "$dump" || fail "no widgets in the dump"
for k in 1 2 3; do
  [ -f "$dump.$k" ] || fail "no dump after game $k"
  grep -q "^state=0$" "$dump.$k" || fail "the manager is still open after game $k was left"
done
first=$(grep "^references=" "$dump.1")
[ -n "$first" ] || fail "no reference total after the first game"
for k in 2 3; do
  [ "$(grep "^references=" "$dump.$k")" = "$first" ] ||
    fail "game $k left $(grep "^references=" "$dump.$k") against the first's $first"
done
for shot in map script; do
  [ "$(png_size "$work/$shot.png")" = 1066x600 ] || fail "$shot.png is not a 1066 x 600 picture"
done
[ "$(grep -c "autopilot: stage turn" "$work/advmap.log")" = 3 ] || fail "the game was not played three times"

if [ -n "${ARDENT_ADVMAP_KEEP:-}" ]; then
  mkdir -p "$ARDENT_ADVMAP_KEEP" && cp "$work"/*.png "$work"/*.txt* "$work/advmap.log" "$ARDENT_ADVMAP_KEEP"/
fi
echo "passed"
