#!/usr/bin/env bash
# The screens tool on the town screen's stack moves and on the garrison and join windows, as a user runs
# it on a new game of the sample map of every object kind: on the first town's screen the visiting hero
# gives one of its two stacks to the garrison, then its only stack pointed at an empty garrison slot is
# refused (status TCommand.txt entry 5) and a press changes nothing; at the map's neutral garrison the hero
# leaves a stack and cannot take the garrison's; creatures offering to join go into the hero's army.
#
#   screens_garrison_test.sh <sample data set> <ardent_screens> <worldtool>
#
# ARDENT_SCREENS_KEEP=<folder> keeps the pictures and the dumps there to be looked at.
set -u
set=$(realpath "$1") screens=$(realpath "$2") tool=$(realpath "$3")
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-garrison-XXXXXX") || exit 1
keep() { [ -n "${ARDENT_SCREENS_KEEP:-}" ] && mkdir -p "$ARDENT_SCREENS_KEEP" && cp "$work"/*.png "$work"/*.txt "$ARDENT_SCREENS_KEEP"/ 2>/dev/null; rm -rf "$work"; }
trap keep EXIT
fail() { echo "FAIL: $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT
export ARDENT_SKIP_LOGOS=1

. "$(dirname "$0")/fixture_games_copy.sh"
fixture_copy "$work" allkinds-seed3.gm1=start.gm1

. "$(dirname "$0")/screens_run.sh"

line() { sed -n "s/^$2=//p" "$work/$1"; }

# The town screen: the hero's rows 0:10,2:8. The second stack goes to the garrison's slot 2; then the
# first, its only one, pointed at the garrison's empty slot 3 and pressed.
screens_each town start.gm1 town:first 'click 396 515\nclick 458 419\nclick 334 515\nmove 520 419\nsettle\nwait 100\ndump pointed.txt\nclick 520 419\nsettle\nwait 100\ndump pressed.txt\nkey escape\nstage map\ndump after.txt\nopen town:first\nstage town\n' \
  garrison start.gm1 garrison:first,31,4,0 'click 370 356\nclick 370 260\nclick 246 260\nclick 308 356\nsettle\nwait 100\n' \
  join start.gm1 join:first,20,7 'move 246 260\nsettle\nwait 100\ndump offer.txt\nclick 246 260\nclick 432 356\nsettle\nwait 100\n'
mv "$work/run-town/pointed.txt" "$work/run-town/pressed.txt" "$work/run-town/after.txt" "$work/" ||
  fail "the script's dumps are missing"
pointed="$work/pointed.txt" pressed="$work/pressed.txt"
[ "$(line pointed.txt status)" = "TCommand.txt:5 text=A hero cannot leave without an army." ] ||
  fail "the only stack pointed at an empty garrison slot: $(grep '^status=' "$pointed")"
[ "$(line pointed.txt action)" = "-1" ] || fail "the refused move's action: $(grep '^action=' "$pointed")"
[ "$(line pointed.txt selected)" = "lower,0" ] || fail "the selection: $(grep '^selected=' "$pointed")"
[ "$(line pointed.txt upper)" = "28:40,-1:0,2:8,-1:0,-1:0,-1:0,-1:0" ] || fail "the garrison: $(line pointed.txt upper)"
[ "$(line pointed.txt lower)" = "0:10,-1:0,-1:0,-1:0,-1:0,-1:0,-1:0" ] || fail "the hero: $(line pointed.txt lower)"
for key in upper lower; do
  [ "$(line pressed.txt $key)" = "$(line pointed.txt $key)" ] || fail "the press changed the $key row: $(line pressed.txt $key)"
done
[ "$(line pressed.txt selected)" = "none,-2" ] || fail "the press left a selection: $(grep '^selected=' "$pressed")"
# Once the screen closed (the script leaves it, dumps, and opens it again for the tool to leave): the
# town's heroes, and the two armies the run changed.
after="$work/after.txt"
grep -Eq "^heroes garrison=-1 visiting=-?[0-9]+$" "$after" || fail "the town's heroes: $(grep '^heroes' "$after")"
grep -q "^changed=hero:1 0:10,-1:0," "$after" || fail "the hero's army: $(grep '^changed' "$after")"
grep -q "^changed=town:1 28:40,-1:0,2:8," "$after" || fail "the garrison: $(grep '^changed' "$after")"

# The map's neutral garrison at (31, 4) on the surface (20:15, 21:3) and the first hero (30:12, -, 31:4):
# the hero's third slot goes to the garrison's empty third slot; the garrison's stacks, not the player's,
# only get selected.
[ "$(line garrison.txt upper)" = "20:15,21:3,31:4,-1:0,-1:0,-1:0,-1:0" ] || fail "the garrison after the move: $(line garrison.txt upper)"
[ "$(line garrison.txt lower)" = "30:12,-1:0,-1:0,-1:0,-1:0,-1:0,-1:0" ] || fail "the hero after the move: $(line garrison.txt lower)"
[ "$(line garrison.txt selected)" = "none,-2" ] || fail "the press on the hero's empty slot left: $(grep '^selected' "$work/garrison.txt")"
grep -q "^widget=203 .* text=Garrison$" "$work/garrison.txt" || fail "the garrison window's title: $(grep '^widget=203' "$work/garrison.txt")"

# Seven creatures of kind 20 offering to join: taken into the hero's empty slot 3.
mv "$work/run-town/offer.txt" "$work/" || fail "the offer's dump is missing"
[ "$(line offer.txt status | cut -d' ' -f1)" = "TCommand.txt:33" ] || fail "the offer's status: $(grep '^status=' "$work/offer.txt")"
[ "$(line join.txt upper)" = "-1:0,-1:0,-1:0,-1:0,-1:0,-1:0,-1:0" ] || fail "the offer after the move: $(line join.txt upper)"
[ "$(line join.txt lower)" = "30:12,-1:0,31:4,20:7,-1:0,-1:0,-1:0" ] || fail "the hero after the join: $(line join.txt lower)"

# Refusals: a garrison where there is none, a kind that is no creature.
(cd "$work" && "$screens" "$work/run-bad" --data "$set" --save start.gm1 --open garrison:first,0,0,0 > "$work/bad.log" 2>&1)
[ $? != 0 ] || fail "a garrison where there is none was opened"
grep -q "garrison:H,X,Y,L names" "$work/bad.log" || fail "no reason for the refused garrison: $(tail -3 "$work/bad.log")"
echo "passed"
