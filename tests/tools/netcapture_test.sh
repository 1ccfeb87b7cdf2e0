#!/usr/bin/env bash
# A session played on one machine and replayed on another: ardent_advmap walks the selected hero of a new
# game on the sample map Borderland with two clicks, writing what the run sends (--net-capture); the world
# tool then applies those messages to the same saved game as another machine receives them. Every message
# must be a hero step, all must be applied with none refused, and the hero must stand on the other machine
# where the walk left it on the first (the view's centre in the map tool's dump).
#
#   netcapture_test.sh <sample data set> <ardent_advmap> <worldtool>
#
# The map tool runs on a copy of the sample data set the installer wrote (--data: tests/tools/sample_set.sh).
set -u
set=$(realpath "$1") advmap=$(realpath "$2") tool=$(realpath "$3")
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-netcapture-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT
# The program starts at its main menu without the logos, which are held for seconds by design (the
# end-to-end runs play them).
export ARDENT_SKIP_LOGOS=1

. "$(dirname "$0")/fixture_games_copy.sh"
fixture_copy "$work" Borderland-seed3.gm1=start.gm1

# The view (800 wide: 10 columns left of its centre, 8 rows above) is centred on the selected hero: the
# cell two columns east of it is chosen, then walked to.
printf 'click 392 280\nwait 500\nclick 392 280\nwait 3000\n' > "$work/walk.script"
(cd "$work" && "$advmap" "$work/map" --data "$set" --save start.gm1 --seed 5 --script walk.script \
  --dump map.txt --net-capture sent.hex > "$work/advmap.log" 2>&1)
code=$?
[ $code = 0 ] || fail "ardent_advmap ended with $code: $(tail -20 "$work/advmap.log")"

lines=$(grep -c . "$work/sent.hex")
[ "$lines" -gt 0 ] || fail "nothing was captured"
# Bytes 8..11 of each message: its id, 1050 (a hero step) little-endian.
[ "$(cut -c17-24 "$work/sent.hex" | sort -u)" = 1a040000 ] || fail "not only hero steps: $(cut -c17-24 "$work/sent.hex")"

"$tool" netapply "$work/start.gm1" "$work/sent.hex" --out "$work/applied.gm1" > "$work/apply.log" 2>&1 ||
  fail "netapply: $(cat "$work/apply.log")"
[ "$(cat "$work/apply.log")" = "applied $lines" ] || fail "not every step was applied: $(cat "$work/apply.log")"

hero=$(sed -n 's/^selection=\([0-9]*\),.*/\1/p' "$work/map.txt")
origin=$(sed -n 's/^origin=//p' "$work/map.txt")
[ -n "$hero" ] && [ -n "$origin" ] || fail "the dump names no selected hero or view: $(cat "$work/map.txt")"
IFS=, read -r ox oy level <<< "$origin"
at="$((ox + 10)),$((oy + 8)),$level"
"$tool" path "$work/applied.gm1" --hero "$hero" --to "$at" > "$work/path.log" 2>&1 || fail "path: $(cat "$work/path.log")"
head -1 "$work/path.log" | grep -q "^steps=0 " || fail "hero $hero is not at $at on the other machine: $(head -3 "$work/path.log")"
"$tool" path "$work/start.gm1" --hero "$hero" --to "$at" > "$work/path.log" 2>&1
head -1 "$work/path.log" | grep -q "^steps=0 " && fail "the walk did not move hero $hero"
echo "passed"
