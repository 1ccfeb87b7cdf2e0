#!/usr/bin/env bash
# The thieves guild, the tavern, the blacksmith and the shipyard as a user reaches them with the tools, on
# a new game of the sample map Borderland: the world tool's rankings (one line a place) and its hire (on
# the first town once its hero has walked out of the gate, refused while a hero stands there); the screens
# tool's guild at level 99 at 800 and 1066 wide, the tavern with a hire that the dump shows, the
# blacksmith and the shipyard, pictured and dumped.
#
#   townshops_tool_test.sh <sample data set> <ardent_screens> <worldtool> <ardent_pictures> <references>
#       <failures> <group>
#
# The rankings, the windows at 800 wide with the tavern's hire, and the guild at 1066 are a group each (the
# functions group_<Name> below), one ctest entry a group; the windows of a width open in turn in one
# program start (screens_run.sh), each on the new game loaded afresh.
# The pictures are compared with their references (tests/pictures/shops_*.png and their lists of checks);
# one that fails is written into <failures> beside its reference and a difference picture.
# ARDENT_SCREENS_KEEP=<folder> keeps the pictures and the dumps there to be looked at.
set -u
set=$(realpath "$1") screens=$(realpath "$2") tool=$(realpath "$3") pictures=$(realpath "$4") references=$(realpath "$5")
failures=$6 group=$7
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-townshops-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL ($group): $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT
export ARDENT_SKIP_LOGOS=1
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
. "$(dirname "$0")/screens_run.sh"
# Opens windows with the screens tool in one program start: width, then name and what of each.
open_windows() {
  local width=$1 windows=() names=() name
  shift
  while [ $# -ge 2 ]; do
    windows+=("$1" "$2" start.gm1 '') names+=("$1")
    shift 2
  done
  screens_run "$width" "${windows[@]}"
  for name in "${names[@]}"; do
    [ "$(png_size "$work/$name.png")" = "${width}x600" ] || fail "$name.png is not $width x 600"
  done
}

. "$(dirname "$0")/fixture_games_copy.sh"
fixture_copy "$work" Borderland-seed3.gm1=start.gm1

# shots <window:picture>...: the windows' pictures against their references (tests/pictures/shops_*.png).
shots() {
  local pair names=()
  mkdir -p "$work/shots"
  for pair in "$@"; do
    cp "$work/${pair%%:*}.png" "$work/shots/shops_${pair##*:}.png" || fail "${pair%%:*}.png is missing"
    names+=("shops_${pair##*:}")
  done
  if [ -n "${ARDENT_SCREENS_KEEP:-}" ]; then
    mkdir -p "$ARDENT_SCREENS_KEEP" && cp "$work"/*.png "$work"/*.txt "$work"/shots/*.png "$ARDENT_SCREENS_KEEP"/
  fi
  "$pictures" check "$references" "$work/shots" "$failures" "${names[@]}" > "$work/pictures.txt" 2>&1 ||
    fail "the pictures: $(cat "$work/pictures.txt")"
}

group_Rankings() {
  # Rankings: gold puts red (20000) before blue (7500); every line has its form; no tenth category.
  "$tool" rank "$work/start.gm1" --category 2 > "$work/rank.txt" 2>&1 || fail "rank: $(cat "$work/rank.txt")"
  [ "$(cat "$work/rank.txt")" = "place=1 players=0 value=20000
place=2 players=1 value=7500" ] || fail "gold's ranking: $(cat "$work/rank.txt")"
  for c in 0 1 3 4 5 6 7 8; do
    "$tool" rank "$work/start.gm1" --category $c > "$work/rank$c.txt" 2>&1 || fail "rank $c: $(cat "$work/rank$c.txt")"
    grep -Evq '^place=[0-9] players=[0-9](,[0-9])* value=-?[0-9]+$' "$work/rank$c.txt" &&
      fail "category $c: $(cat "$work/rank$c.txt")"
  done
  "$tool" rank "$work/start.gm1" --category 9 > /dev/null 2>&1 && fail "rank took category 9"
}

# The tavern of the first town and its hire, the guild a map object opens, the blacksmith and the shipyard
# of the first town.
group_At800() {
  open_windows 800 tavern800 tavern:first thieves800 thieves:level:99 smith800 smith:first \
    shipyard800 shipyard:first
  # The tavern of the first town: its hero stands in the gate, so nobody can be hired there.
  town=$(sed -n 's/^town=\([0-9]*\) .*/\1/p' "$work/tavern800.txt")
  visitor=$(sed -n 's/^town=[0-9]* .* visitor=\([0-9]*\)$/\1/p' "$work/tavern800.txt")
  [ -n "$town" ] && [ -n "$visitor" ] || fail "no town or visitor in the tavern's dump: $(head -3 "$work/tavern800.txt")"
  for id in 0 1 2 4 5 6 7 11 12 14 30720; do grep -q "^widget=$id " "$work/tavern800.txt" || fail "no widget $id in the tavern"; done
  grep -q '^widget=12 .*flags=[0-9]*' "$work/tavern800.txt" || fail "no hire button"
  [ "$("$tool" hire "$work/start.gm1" --town "$town" --slot 0)" = "refused visitor" ] || fail "a hire through the hero"
  # The hero walks two steps out; then the hire takes 2500 gold and the hero stands in the gate.
  at=$("$tool" dump "$work/start.gm1" | sed -n "s/^hero_state $visitor owner=[0-9]* at=\([0-9]*\),\([0-9]*\),\([0-9]*\) .*/\1 \2 \3/p")
  read -r x y level <<< "$at"
  [ -n "$x" ] || fail "hero $visitor is not in the dump"
  "$tool" walk "$work/start.gm1" --hero "$visitor" --to "$((x + 2)),$((y + 2)),$level" --out "$work/walked.gm1" \
    > "$work/walk.txt" 2>&1 || fail "walk: $(tail -3 "$work/walk.txt")"
  "$tool" hire "$work/walked.gm1" --town "$town" --slot 0 --out "$work/hired.gm1" > "$work/hire.txt" 2>&1 ||
    fail "hire: $(cat "$work/hire.txt")"
  grep -q '^hired=[0-9]* gold=-2500$' "$work/hire.txt" || fail "hire said: $(cat "$work/hire.txt")"
  hired=$(sed -n 's/^hired=\([0-9]*\) .*/\1/p' "$work/hire.txt")
  "$tool" dump "$work/hired.gm1" | grep -q "^hero_state $hired owner=0 at=$x,$y,$level " || fail "hero $hired is not in the gate"
  [ "$("$tool" hire "$work/hired.gm1" --town "$town" --slot 1)" = "refused visitor" ] || fail "a second hire into the gate"
  "$tool" hire "$work/start.gm1" --town 99 --slot 0 > /dev/null 2>&1 && fail "hire took a town that is not there"
  for id in 0 40 41 604 612 620 621 622 700 750 751 800 801 850 851 900 901 30720 1001; do
    grep -q "^widget=$id " "$work/thieves800.txt" || fail "no widget $id in the guild"
  done
  grep -q '^level=99$' "$work/thieves800.txt" || fail "the guild's level: $(grep level "$work/thieves800.txt")"
  grep -q '^column=1 player=1 ' "$work/thieves800.txt" || fail "no blue column"
  for id in 0 1 2 3 5 6 8 30721 30722; do grep -q "^widget=$id " "$work/smith800.txt" || fail "no widget $id in the smithy"; done
  for id in 0 1 2 3 4 6 8 30721 30722; do grep -q "^widget=$id " "$work/shipyard800.txt" || fail "no widget $id in the shipyard"; done
  shots tavern800:tavern_800 thieves800:thieves_800 smith800:smith_800 shipyard800:shipyard_800
}

# The guild at 1066, centred.
group_At1066() {
  open_windows 1066 thieves1066 thieves:level:99
  grep -q "^widget=0 x=$(( (1066 - 800) / 2 )) y=0 w=800 h=600" "$work/thieves1066.txt" || fail "the guild is not centred at 1066"
  shots thieves1066:thieves_1066
}

declare -F "group_$group" > /dev/null || fail "no such group"
"group_$group"
echo "PASS"
