#!/usr/bin/env bash
# ardent_screens' hero screen and level-up openers run as a user runs them: a new game on the sample map
# Amberfield made by the world tool, then the first hero's screen (800 and 1066 wide) and its level-up
# window opened on the first turn, saved as PNG and dumped. The hero screen's dump names its widgets where
# the screen stands on that width; the level-up window closed by the script reports the choice as result=
# and the hero it left; what opens nothing is refused.
#
#   screens_hero_test.sh <sample data set> <ardent_screens> <worldtool>
#
# ARDENT_SCREENS_KEEP=<folder> keeps the pictures there to be looked at.
set -u
set=$(realpath "$1") screens=$(realpath "$2") tool=$(realpath "$3")
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-hero-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ARDENT_SKIP_LOGOS=1
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT

"$tool" fixture Amberfield "$work/Amberfield.z8m" > "$work/newgame.log" 2>&1 &&
  "$tool" newgame "$work/Amberfield.z8m" --seed 3 --out "$work/start.gm1" >> "$work/newgame.log" 2>&1 ||
  fail "newgame: $(tail -3 "$work/newgame.log")"

run() {  # name width what script
  printf '%b' "$4" > "$work/$1.script"
  (cd "$work" && "$screens" "$work/$1" --data "$set" --save start.gm1 --width "$2" --open "$3" \
    --script "$1.script" --shot "$1.png" --dump "$1.txt" > "$work/$1.log" 2>&1) ||
    fail "ardent_screens --open $3 ended with $?: $(tail -20 "$work/$1.log")"
  [ -s "$work/$1.png" ] || fail "no picture of $3"
}
# The pointer rests on the doll, as a player's would.
run hero 800 hero:first 'move 500 200\nwait 100\n'
grep -q "^widget=0 x=64 y=7 w=672 h=586 " "$work/hero.txt" || fail "the screen's place: $(grep '^widget=0 ' "$work/hero.txt")"
grep -q "^widget=1 .* text=[A-Za-z]" "$work/hero.txt" || fail "the hero's name shown"
grep -q "^widget=30720 x=674 y=523 " "$work/hero.txt" || fail "the leave button"
grep -Eq "^slot=0 kind=[0-9]+ count=[1-9]" "$work/hero.txt" || fail "the hero's army: $(grep '^slot=' "$work/hero.txt")"
run hero1066 1066 hero:first 'move 500 200\nwait 100\n'
grep -q "^widget=0 x=197 y=7 " "$work/hero1066.txt" || fail "the screen moved right by (1066 - 800) / 2"

# The first hero dressed (every free worn slot and six backpack items): the full doll, then an artifact
# taken from the backpack onto the cursor with the slots it fits marked.
hero=$(sed -n 's/^hero=//p' "$work/hero.txt")
[ -n "$hero" ] || fail "the dump names no hero"
"$tool" dress "$work/start.gm1" --hero "$hero" --backpack 6 --out "$work/dressed.gm1" > "$work/dress.log" 2>&1 ||
  fail "dress: $(tail -3 "$work/dress.log")"
cp "$work/start.gm1" "$work/plain.gm1" && cp "$work/dressed.gm1" "$work/start.gm1"
# The sample artifacts dress fifteen of the slots.
run full 800 hero:first 'move 500 200\nwait 100\n'
[ "$(grep -c '^worn=' "$work/full.txt")" -ge 15 ] || fail "the doll is not full: $(grep -c '^worn=' "$work/full.txt") worn"
[ "$(grep -c '^pack=' "$work/full.txt")" -eq 6 ] || fail "six backpack items: $(grep '^pack=' "$work/full.txt")"
grep -q "^widget=76 .* flags=6$" "$work/full.txt" || fail "six items let the backpack scroll: $(grep '^widget=76 ' "$work/full.txt")"
run full1066 1066 hero:first 'move 500 200\nwait 100\n'
run held 800 hero:first 'click 424 386\nmove 470 300\nwait 100\n'
[ "$(grep -c ' frame=127' "$work/held.txt")" -ge 1 ] || fail "no slot marked for the held artifact"
[ "$(grep -c '^pack=' "$work/held.txt")" -eq 5 ] || fail "one of six items on the cursor: $(grep '^pack=' "$work/held.txt")"
run held1066 1066 hero:first 'click 424 386\nmove 470 300\nwait 100\n'
cp "$work/plain.gm1" "$work/start.gm1"

# One offer and Return: the first offer. Two offers: Return waits, 2 and Return choose the second.
run levelup 800 levelup:first,0,5,-1 'key return\nwait 500\n'
grep -qx "result=2010" "$work/levelup.txt" || fail "one offer and Return: $(head -3 "$work/levelup.txt")"
grep -Eq "^slot=0 kind=[0-9]+" "$work/levelup.txt" || fail "the hero after the window"
run levelup2 800 levelup:first,2,6,16 "key return\nwait 500\ndump $work/waiting.txt\nshot levelup_two.png\nkey 2\nkey return\nwait 500\n"
run levelup1066 1066 levelup:first,2,6,16 "move 300 300\nwait 100\nshot levelup_two1066.png\nkey 1\nkey return\nwait 500\n"
grep -qx "result=2010" "$work/levelup1066.txt" || fail "1 and Return: $(head -3 "$work/levelup1066.txt")"
grep -q "^widget=2011 " "$work/waiting.txt" || fail "Return closed the window before a choice: $(head -3 "$work/waiting.txt")"
grep -qx "chosen=0" "$work/waiting.txt" || fail "nothing chosen yet"
grep -qx "result=2011" "$work/levelup2.txt" || fail "2 and Return: $(head -3 "$work/levelup2.txt")"
if [ -n "${ARDENT_SCREENS_KEEP:-}" ]; then
  mkdir -p "$ARDENT_SCREENS_KEEP" && cp "$work"/*.png "$ARDENT_SCREENS_KEEP"/
fi
for what in hero:200 levelup:first,4,5,-1 levelup:first,0; do
  (cd "$work" && "$screens" "$work/bad" --data "$set" --save start.gm1 --open "$what" > "$work/bad.log" 2>&1) &&
    fail "ardent_screens --open $what opened something"
done
exit 0
