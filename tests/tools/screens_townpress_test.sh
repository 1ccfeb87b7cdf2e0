#!/usr/bin/env bash
# The screens tool on the town screen's building presses and the town gate, as a user runs it on a new
# game of the sample map of every object kind: the first town gets its marketplace (worldtool build); on
# its screen a press on the marketplace at its centre opens the market, a right press describes it, a
# press on the village hall runs the build menu; once the screen closed, the dump names the town's buildings,
# the player's resources and the town the hero stands in. The town portal of the first hero brings up the
# gate window in its spell form with the allied towns as rows. The world tool lists the castle gate's
# destinations and refuses a hero who stands in no town.
#
#   screens_townpress_test.sh <sample data set> <ardent_screens> <worldtool>
#
# ARDENT_SCREENS_KEEP=<folder> keeps the dumps there to be looked at.
set -u
set=$(realpath "$1") screens=$(realpath "$2") tool=$(realpath "$3")
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-townpress-XXXXXX") || exit 1
keep() { [ -n "${ARDENT_SCREENS_KEEP:-}" ] && mkdir -p "$ARDENT_SCREENS_KEEP" && cp "$work"/*.png "$work"/*.txt "$ARDENT_SCREENS_KEEP"/ 2>/dev/null; rm -rf "$work"; }
trap keep EXIT
fail() { echo "FAIL: $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT
export ARDENT_SKIP_LOGOS=1

. "$(dirname "$0")/fixture_games_copy.sh"
fixture_copy "$work" allkinds-seed3.gm1=start.gm1
"$tool" build "$work/start.gm1" --town 1 --building 14 --out "$work/market.gm1" > "$work/newgame.log" 2>&1 ||
  fail "newgame: $(tail -3 "$work/newgame.log")"

. "$(dirname "$0")/screens_run.sh"


# The marketplace pressed at its centre (its window left with Escape), then described; the hall's build menu left with Escape; the
# screen left and opened again for the tool to leave. Then, in the same run, the town portal of the first
# hero.
screens_each town market.gm1 town:first 'click building:14\nsettle\nwait 100\ndump market.txt\nkey escape\nsettle\nright building:14\nsettle\nwait 100\ndump describe.txt\nclick 10 10\nclick building:10\nstage modal 1\ndump hall.txt\nkey escape\nsettle\nkey escape\nstage map\ndump after.txt\nopen town:first\nstage town\n' \
  gate start.gm1 gate:first 'settle\nwait 100\n'
for f in market describe hall after; do
  mv "$work/run-town/$f.txt" "$work/" || fail "the script's dump $f is missing"
done
grep -q "^opened=market mode=0 source=0 building=14$" "$work/market.txt" || fail "the marketplace: $(grep '^opened' "$work/market.txt")"
grep -q "^opened=description building=14 mode=4$" "$work/describe.txt" || fail "the right press: $(grep '^opened' "$work/describe.txt")"
grep -q "^opened=buildmenu$" "$work/hall.txt" || fail "the hall: $(grep '^opened' "$work/hall.txt")"
grep -Eq "^buildings built=[0-9]+ usable=[0-9]+$" "$work/after.txt" || fail "the buildings after close: $(grep '^buildings' "$work/after.txt")"
grep -Eq "^resources=-?[0-9]+(,-?[0-9]+){6}$" "$work/after.txt" || fail "the resources after close: $(grep '^resources' "$work/after.txt")"
grep -Eq "^hero=(none|[0-9]+ x=[0-9]+ y=[0-9]+ town=1)$" "$work/after.txt" || fail "the hero's town after close: $(grep '^hero' "$work/after.txt")"

# The town portal of the first hero: the gate in its spell form, titled with the spell's name, nothing
# chosen yet and OK ignoring input until a row is (the towns it offers are the allied ones without a
# visitor; a list without any still opens, for Cancel).
grep -Eq "^gate spell=1 towns=([0-9]+(,[0-9]+)*)? scroll=0 selected=-1$" "$work/gate.txt" || fail "the gate: $(grep '^gate' "$work/gate.txt")"
grep -q "^widget=1 .* text=Town Portal$" "$work/gate.txt" || fail "the gate's title: $(grep '^widget=1 ' "$work/gate.txt")"
flags=$(sed -n 's/^widget=30722 .* flags=\([0-9]*\).*/\1/p' "$work/gate.txt")
[ -n "$flags" ] && [ $((flags & 32)) = 32 ] || fail "OK takes input before a town is chosen: flags $flags"

# The world tool: a hero standing in no town has no gate to pass.
"$tool" gate "$work/start.gm1" --hero 127 > "$work/gate-none.log" 2>&1 && fail "a hero in no town was given gate destinations"
grep -q "stands in no town" "$work/gate-none.log" || fail "the refusal: $(cat "$work/gate-none.log")"
"$tool" gate "$work/start.gm1" --hero x > /dev/null 2>&1 && fail "a hero that is no number was taken"
echo "ok"
