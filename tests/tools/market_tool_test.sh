#!/usr/bin/env bash
# The marketplace as a user reaches it with the screens tool, on a new game of the sample map Borderland:
# a trading post with wood chosen for gold (five markets' rate, 75 gold a unit) and a deal of the most,
# the dump showing the changed stock; and the first town's marketplace, closed at once.
#
#   market_tool_test.sh <sample data set> <ardent_screens> <worldtool>
set -u
set=$(realpath "$1") screens=$(realpath "$2") tool=$(realpath "$3")
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-market-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT
export ARDENT_SKIP_LOGOS=1

. "$(dirname "$0")/fixture_games_copy.sh"
fixture_copy "$work" Borderland-seed3.gm1=start.gm1

# The trading post: wood (the left frame at 37,180 of the window at 100,3) for gold (the right frame of
# item 6 at 408,338), the most, the deal.
printf 'click 174 218\nwait 100\nclick 545 376\nwait 100\nclick 360 539\nwait 100\nclick 438 539\nwait 100\n' \
  > "$work/post.script"
(cd "$work" && "$screens" "$work/runpost" --data "$set" --save "$work/start.gm1" --open market:post --width 800 \
  --script "$work/post.script" --shot post.png --dump post.txt > "$work/post.log" 2>&1) ||
  fail "market:post: $(tail -20 "$work/post.log")"
grep -q '^mode=0 source=1 markets=5$' "$work/post.txt" || fail "the post's state: $(head -3 "$work/post.txt")"
grep -q '^left=-1 right=-1 rate=75 yields=1 .* done=1$' "$work/post.txt" ||
  fail "no deal at 75 gold a unit: $(sed -n 2p "$work/post.txt")"
grep -q '^resources=0,' "$work/post.txt" || fail "the wood was not all sold: $(grep resources "$work/post.txt")"
for id in 0 1 2 5 6 7 17 21 28 35 42 63 77 146 147 30722; do
  grep -q "^widget=$id " "$work/post.txt" || fail "no widget $id at the trading post"
done

(cd "$work" && "$screens" "$work/runtown" --data "$set" --save "$work/start.gm1" --open market:town:first \
  --width 1066 --shot town.png --dump town.txt > "$work/town.log" 2>&1) ||
  fail "market:town:first: $(tail -20 "$work/town.log")"
grep -q '^mode=0 source=0 ' "$work/town.txt" || fail "the town's state: $(head -3 "$work/town.txt")"
"$screens" "$work/runbad" --data "$set" --save "$work/start.gm1" --open market:black:0,0,0 > "$work/bad.log" 2>&1 &&
  fail "a black market where none stands"
echo "PASS"
