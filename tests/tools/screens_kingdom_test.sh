#!/usr/bin/env bash
# ardent_screens' kingdom overview run as a user runs it: a new game on the sample map Amberfield made by
# the world tool, the overview opened on the first turn through the map's button (800 and 1066 wide),
# pictured and dumped; the paging keys, the towns page, a town's portrait (the map then opens that town)
# and a hero's portrait (the hero screen, left with Return) driven by the script.
#
#   screens_kingdom_test.sh <sample data set> <ardent_screens> <worldtool> <ardent_pictures> <references>
#       <failures> <group>
#
# The windows of one width open in turn in one program start (screens_run.sh), each on the new game loaded
# afresh; a few windows of a width to a group (the functions group_<Name> below), one ctest entry a group.
#
# The heroes page in both views and the towns page, at both widths, are compared with their references
# (tests/pictures/kingdom_*.png and their lists of checks); one that fails is written into <failures>
# beside its reference and a difference picture. ARDENT_SCREENS_KEEP=<folder> keeps the pictures there.
set -u
set=$(realpath "$1") screens=$(realpath "$2") tool=$(realpath "$3") pictures=$(realpath "$4") references=$(realpath "$5")
failures=$6 group=$7
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-kingdom-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL ($group): $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ARDENT_SKIP_LOGOS=1
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT

. "$(dirname "$0")/fixture_games_copy.sh"
fixture_copy "$work" Amberfield-seed3.gm1=start.gm1
. "$(dirname "$0")/screens_run.sh"
# The pictures of the names against their references (kept first when ARDENT_SCREENS_KEEP names a folder).
check_pictures() {
  if [ -n "${ARDENT_SCREENS_KEEP:-}" ]; then
    mkdir -p "$ARDENT_SCREENS_KEEP" && cp "$work"/kingdom_*.png "$work"/*.txt "$ARDENT_SCREENS_KEEP"/
  fi
  "$pictures" check "$references" "$work" "$failures" "$@" ||
    fail "the pictures differ from their references (see $failures)"
}

group_At800() {
  # The heroes page as it opens, the pointer on the first hero's portrait; a hero's portrait opens the hero
  # screen, Return leaves it and the overview is up again. The backpack view of the first hero, then the
  # paging keys (nothing to page with four heroes or fewer).
  screens_run 800 kingdom_heroes_800 kingdom start.gm1 'move 56 62\nwait 1500\n' \
    tohero kingdom start.gm1 "click 56 62\nstage modal 2\nkey return\nwait 500\n" \
    kingdom_backpack_800 kingdom start.gm1 'click 664 78\nwait 1500\nkey end\nkey pagedown\nwait 1500\nmove 400 300\nwait 1500\n'
  grep -qx "page=0" "$work/kingdom_heroes_800.txt" || fail "the heroes page first: $(grep '^page=' "$work/kingdom_heroes_800.txt")"
  grep -qx "first=0" "$work/kingdom_heroes_800.txt" || fail "the first row"
  heroes=$(grep -c '^row=hero:[0-9]' "$work/kingdom_heroes_800.txt")
  [ "$heroes" -ge 1 ] && [ "$heroes" -le 4 ] || fail "one row per hero, four at most: $heroes"
  grep -qx "rows=$heroes" "$work/kingdom_heroes_800.txt" || fail "rows= and the hero rows differ"
  grep -qx "slider=1" "$work/kingdom_heroes_800.txt" || fail "four heroes or fewer: one slider value: $(grep '^slider=' "$work/kingdom_heroes_800.txt")"
  grep -Eq "^row=hero:[0-9]+ name=[A-Za-z].* skills=[0-9]+,[0-9]+,[0-9]+,[0-9]+ experience=[0-9]+k? " "$work/kingdom_heroes_800.txt" ||
    fail "a hero row's values: $(grep '^row=' "$work/kingdom_heroes_800.txt" | head -1)"
  grep -q "^widget=0 x=0 y=0 w=800 h=600 " "$work/kingdom_heroes_800.txt" || fail "the window's place: $(grep '^widget=0 ' "$work/kingdom_heroes_800.txt")"
  hero=$(sed -n 's/^row=hero:\([0-9]*\) .*/\1/p' "$work/kingdom_heroes_800.txt" | head -1)
  grep -qx "opened=hero:$hero" "$work/tohero.txt" || fail "the portrait's hero: $(grep '^opened=' "$work/tohero.txt")"
  grep -qx "page=0" "$work/tohero.txt" || fail "the overview is back after the hero screen"
  grep -q "^widget=394 " "$work/kingdom_backpack_800.txt" || fail "the backpack arrows of the first row"
  grep -qx "first=0" "$work/kingdom_backpack_800.txt" || fail "END with four heroes or fewer leaves the first row"
  check_pictures kingdom_heroes_800 kingdom_backpack_800
}

group_At800Towns() {
  # The towns page; then the first town's portrait: the window closes and the map opens that town.
  screens_run 800 kingdom_towns_800 kingdom start.gm1 'click 772 544\nwait 1500\nmove 400 470\nwait 1500\n' \
    totown kingdom start.gm1 "click 772 544\nwait 100\nclick 56 62\nstage town\nwait 200\n"
  grep -qx "page=1" "$work/kingdom_towns_800.txt" || fail "the towns page: $(grep '^page=' "$work/kingdom_towns_800.txt")"
  town=$(sed -n 's/^row=town:\([0-9]*\) .*/\1/p' "$work/kingdom_towns_800.txt" | head -1)
  [ -n "$town" ] || fail "no town row: $(grep '^row' "$work/kingdom_towns_800.txt")"
  grep -Eq "^row=town:$town name=[A-Za-z].* income=[0-9]+ available=" "$work/kingdom_towns_800.txt" || fail "the town row's values"
  grep -qx "opened=town:$town" "$work/totown.txt" || fail "the portrait's town: $(cat "$work/totown.txt")"
  check_pictures kingdom_towns_800
}

group_At1066() {
  # The heroes page and the backpack view moved right by (1066 - 800) / 2.
  screens_run 1066 kingdom_heroes_1066 kingdom start.gm1 'move 56 62\nwait 1500\n' \
    kingdom_backpack_1066 kingdom start.gm1 'click 664 78\nwait 1500\nmove 400 300\nwait 1500\n'
  grep -q "^widget=0 x=133 y=0 w=800 h=600 " "$work/kingdom_heroes_1066.txt" || fail "moved right by (1066 - 800) / 2"
  check_pictures kingdom_heroes_1066 kingdom_backpack_1066
}

group_At1066Towns() {
  # The towns page at 1066; an opener that names no overview is refused.
  screens_run 1066 kingdom_towns_1066 kingdom start.gm1 'click 772 544\nwait 1500\nmove 400 470\nwait 1500\n'
  check_pictures kingdom_towns_1066
  (cd "$work" && "$screens" "$work/bad" --data "$set" --save start.gm1 --open kingdom:2 > "$work/bad.log" 2>&1) &&
    fail "ardent_screens --open kingdom:2 opened something"
  return 0
}

declare -F "group_$group" > /dev/null || fail "no such group"
"group_$group"
exit 0
