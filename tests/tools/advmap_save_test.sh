#!/usr/bin/env bash
# The save window run from the map by ardent_advmap, as a player saves: S, "Play1.x" typed, Return, and
# the notice answered. The user's games folder must then hold "Play1.gm1" (the name before its first dot,
# one person's extension) and nothing under the typed name whole.
#
#   advmap_save_test.sh <sample data set> <ardent_advmap> <worldtool>
set -u
set=$(realpath "$1") advmap=$(realpath "$2") tool=$(realpath "$3")
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-advsave-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ARDENT_SKIP_LOGOS=1
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SCRIPT

. "$(dirname "$0")/fixture_games_copy.sh"
fixture_copy "$work" Borderland-seed3.gm1=start.gm1
printf 'key s\nstage modal 1\ntype Play1.x\nkey return\nstage modal 1\nkey return\n' > "$work/save.script"
(cd "$work" && "$advmap" "$work/map" --data "$set" --save start.gm1 --script save.script > "$work/advmap.log" 2>&1) ||
  fail "ardent_advmap ended with $?: $(tail -20 "$work/advmap.log")"
games=$(find "$work/map/home" -type d -name games | head -1)
[ -n "$games" ] || fail "no games folder in the user folder"
[ -f "$games/Play1.gm1" ] || fail "no Play1.gm1 saved: $(ls "$games")"
[ ! -e "$games/Play1.x.gm1" ] || fail "the typed name was saved whole"
grep -q "^box: Game saved as Play1\.$" "$work/advmap.log" ||
  fail "the notice does not name the save: $(grep '^box:' "$work/advmap.log")"
echo "passed"
