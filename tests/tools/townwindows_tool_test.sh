#!/usr/bin/env bash
# The town's construction and guild windows as a user reaches them with the tools, on a new game of the
# sample map Borderland: the world tool's build menu of the current player's first town (one line per
# slot) and its buy rule (a purchase, then a second one the same day refused at the rule); the screens
# tool's build menu at 800 and 1066 wide, the buy-building dialog and the mage guild, pictured and dumped.
# The windows at 800 with the world tool's rules, and the menu at 1066, are a group each (the functions
# group_<Name> below), one ctest entry a group:
#
#   townwindows_tool_test.sh <sample data set> <ardent_screens> <worldtool> <ardent_pictures> <references>
#       <failures> <group>
#
# The pictures are compared with their references (tests/pictures/town_*.png and their lists of checks);
# one that fails is written into <failures> beside its reference and a difference picture.
# ARDENT_SCREENS_KEEP=<folder> keeps the pictures and the dumps there to be looked at.
set -u
set=$(realpath "$1") screens=$(realpath "$2") tool=$(realpath "$3") pictures=$(realpath "$4") references=$(realpath "$5")
failures=$6 group=$7
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-townwindows-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL ($group): $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT
export ARDENT_SKIP_LOGOS=1
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }

. "$(dirname "$0")/fixture_games_copy.sh"
fixture_copy "$work" Borderland-seed3.gm1=start.gm1

# Opens windows with the screens tool in one program start, each on the new game loaded afresh (the tool's
# --open after --open): width, then name and what of each; each leaves NAME.png and NAME.txt.
open_windows() {
  local width=$1 args=() first=$2
  shift
  while [ $# -ge 2 ]; do
    args+=(--open "$2" --shot "$1.png" --dump "$1.txt")
    shift 2
  done
  (cd "$work" && "$screens" "$work/run$first" --data "$set" --save start.gm1 --width "$width" "${args[@]}" \
    > "$work/$first.log" 2>&1) || fail "${args[*]} at $width ended with $?: $(tail -20 "$work/$first.log")"
}
menu_checks() {  # width: the menu's picture and widgets
  [ "$(png_size "$work/hall$1.png")" = "${1}x600" ] || fail "hall$1.png is not $1 x 600"
  for id in 0 501 502 503 30720 1000; do
    grep -q "^widget=$id " "$work/hall$1.txt" || fail "no widget $id in the menu at $1"
  done
}

. "$(dirname "$0")/screens_run.sh"
# The first town's menu at a width: the menu's own checks, and its town $town, the game's first town of the
# player in turn (first_of), which the world tool's rules and the dialog are asked about.
menu_of_first_town() {  # width
  grep -q "^town=$town " "$work/hall$1.txt" || fail "the menu's town at $1 is not $town: $(grep -m1 '^town=' "$work/hall$1.txt")"
  menu_checks "$1"
}
# The pictures of the names (copied to the names of their references) against their references.
check_pictures() {  # picture reference...
  mkdir -p "$work/shots"
  local names=()
  while [ $# -ge 2 ]; do
    cp "$work/$1.png" "$work/shots/$2.png" || fail "a picture is missing: $1"
    names+=("$2")
    shift 2
  done
  "$pictures" check "$references" "$work/shots" "$failures" "${names[@]}" > "$work/pictures.txt" 2>&1 ||
    fail "the pictures: $(cat "$work/pictures.txt")"
}

group_At1066() {
  first_of town start.gm1
  town=$first
  open_windows 1066 hall1066 hall:first
  menu_of_first_town 1066
  offset=$(( (1066 - 800) / 2 ))
  grep -q "^widget=0 x=$offset y=0 w=800 h=600" "$work/hall1066.txt" || fail "the menu is not centred at 1066"
  check_pictures hall1066 town_hall_1066
}

# At 800 the menu, the dialog with the marketplace, and the guild of the first town; the world tool's menu
# and buy rule on the same town.
group_At800() {
  first_of town start.gm1
  town=$first
  open_windows 800 hall800 hall:first buy "buy:$town,14" guild "guild:$town"
  menu_of_first_town 800
  "$tool" hall "$work/start.gm1" --town "$town" > "$work/hall.txt" 2>&1 || fail "hall: $(cat "$work/hall.txt")"
  slots=$(grep -c '^slot=' "$work/hall.txt")
  [ "$slots" -ge 16 ] && [ "$slots" -le 18 ] || fail "$slots slots: $(cat "$work/hall.txt")"
  grep -vq '^slot=[0-9]* building=[0-9]* state=\(built\|buyable\|dear\|notyet\|never\)$' "$work/hall.txt" &&
    fail "a line of another form: $(grep -v 'state=' "$work/hall.txt")"
  # The world tool's slots are the menu's.
  for line in $(sed -n 's/^slot=\([0-9]*\) building=\([0-9]*\) .*/\1:\2/p' "$work/hall.txt"); do
    grep -q "^slot=${line%%:*} building=${line##*:}$" "$work/hall800.txt" || fail "slot ${line%%:*} differs in the menu"
  done
  grep -q 'building=10 state=built\|building=11 \|building=12 \|building=13 ' "$work/hall.txt" || fail "no hall slot"

  # The buy rule: the marketplace, then anything else buyable that day is refused.
  grep -q '^slot=[0-9]* building=14 state=buyable$' "$work/hall.txt" || fail "the marketplace is not buyable: $(cat "$work/hall.txt")"
  "$tool" build "$work/start.gm1" --town "$town" --building 14 --out "$work/built.gm1" > "$work/build.txt" 2>&1 ||
    fail "build: $(cat "$work/build.txt")"
  grep -q '^built=14 resources=[-0-9,]*$' "$work/build.txt" || fail "build said: $(cat "$work/build.txt")"
  other=$(sed -n 's/^slot=[0-9]* building=\([0-9]*\) state=buyable$/\1/p' "$work/hall.txt" | grep -vx 14 | head -1)
  [ -n "$other" ] || fail "nothing else was buyable"
  "$tool" build "$work/built.gm1" --town "$town" --building "$other" > "$work/again.txt" 2>&1
  [ "$(cat "$work/again.txt")" = "refused built-today" ] || fail "a second purchase the same day: $(cat "$work/again.txt")"
  "$tool" hall "$work/built.gm1" --town "$town" | grep -q '^slot=[0-9]* building=15 state=notyet$' ||
    fail "after the purchase the marketplace's slot does not offer the silo for later"
  "$tool" build "$work/start.gm1" --town 99 --building 14 > /dev/null 2>&1 && fail "build took a town that is not there"

  # The dialog with the marketplace.
  for id in 1 2 3 4 5 7 30721 30722; do grep -q "^widget=$id " "$work/buy.txt" || fail "no widget $id in the dialog"; done
  grep -q '^widget=-1 .* frame=6' "$work/buy.txt" || fail "no gold among the costs"

  check_pictures hall800 town_hall_800 buy town_buy_800 guild town_guild_800
}

declare -F "group_$group" > /dev/null || fail "no such group"
"group_$group"
if [ -n "${ARDENT_SCREENS_KEEP:-}" ]; then
  mkdir -p "$ARDENT_SCREENS_KEEP" && cp "$work"/*.png "$work"/*.txt "$work"/shots/*.png "$ARDENT_SCREENS_KEEP"/
fi
echo "PASS"
