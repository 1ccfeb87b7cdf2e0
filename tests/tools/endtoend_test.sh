#!/usr/bin/env bash
# The program run whole by the autopilot, as a user's copy runs it: the sample data set installed, the
# program started through its logos to the main menu, a new game on a sample map played for two weeks of
# days (every turn ended, every dialog answered), saved, left, loaded again, left, and the program quit from
# the main menu; then a second run in another window size that switches to SD. Each run must end with exit
# code 0, and the saved game must be read and written again byte for byte by the world tool.
#
#   endtoend_test.sh <ardent_install> <ardentfall> <worldtool>
#
# ARDENT_E2E_KEEP=<folder> keeps the screenshots there to be looked at.
set -u
# Absolute: the runs happen in the game folder.
install=$(realpath "$1") program=$(realpath "$2") tool=$(realpath "$3")
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-e2e-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset ARDENT_HEADLESS ARDENT_SCREENSHOT
user="$HOME/Documents/Tavrune/Ardentfall - ZE Zaziziz"
"$install" --sample "$work/game" > "$work/install.log" 2>&1 || fail "install: $(cat "$work/install.log")"

# The width and height of a PNG file, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }

# run <name> <config> <script>: the program in the game folder with the script, its output in <name>.log.
run() {
  printf '%s' "$2" > "$user/temra.ini"
  printf '%s' "$3" > "$work/$1.script"
  (cd "$work/game" && ARDENT_SCRIPT="$work/$1.script" ARDENT_SEED=7 "$program" --forceANGLE --VORLIXreport \
    > "$work/$1.log" 2>&1)
  local code=$?
  [ $code = 0 ] || fail "run $1 ended with $code: $(tail -20 "$work/$1.log")"
  # The sample map of every object kind holds the two- and three-kind generators, which the game names as
  # unsupported; any other message is a fault.
  local messages
  messages=$(grep "Message:" "$work/$1.log" | grep -v "Message: CREATURE_GENERATOR_[23] found at")
  [ -z "$messages" ] || fail "run $1 reported a message: $messages"
  return 0
}

# A wide window (its side areas and borders), HD, the first launch: the whole game.
run game "RESOLUTION=1280x720
USEX2=1
LANGUAGE=0
1STLAUNCH=1
" "stage mainmenu
shot mainmenu_hd.png
click 645 74
stage loading 6
shot loading.png
stage turn 1
shot day1.png
days 15
shot day15.png
key s
stage modal 1
type New Game
key return
stage modal 1
key return
key escape
stage modal 1
shot question.png
key return
stage mainmenu
click 645 184
stage turn 15
shot loaded.png
key escape
stage modal 1
key return
stage mainmenu
key escape
stage modal 2
key return
"
log="$work/game.log"
for stage in "stage mainmenu" "stage loading 6" "stage turn 1" "stage turn 15"; do
  grep -q "autopilot: $stage" "$log" || fail "the run never reached $stage"
done
grep -q "^\*\*\*\* start-up to the main menu: " "$log" || fail "the start-up's phases are not logged"
# The calendar's events of the sample map on the way to day 15: the merchant's tribute on days 2 and 9, the
# red town's growth on days 6 and 13, and the astrologers at the start of weeks 2 and 3.
for event in "A merchant pays tribute:2" "The town grows:2" "Astrologers proclaim the week:2"; do
  [ "$(grep -c "autopilot: answered \"${event%:*}" "$log")" = "${event##*:}" ] ||
    fail "\"${event%:*}\" did not come ${event##*:} times: $(grep 'autopilot: answered' "$log")"
done
for shot in mainmenu_hd day1 day15 loading question loaded; do
  [ "$(png_size "$work/game/$shot.png")" = 1280x720 ] || fail "$shot.png is not a 1280 x 720 picture"
done

# The game the player saved on day 15 (general text 12 names it; the autosaves are the turn's own).
save="$user/pref/games/New Game.gm1"
[ -f "$save" ] || fail "no saved game \"New Game.gm1\" in $user/pref/games: $(ls "$user/pref/games")"
"$tool" --data "$work/game" resave "$save" "$work/resaved.gm1" > "$work/resave.log" 2>&1 ||
  fail "the world tool could not read the saved game: $(cat "$work/resave.log")"
cmp -s "$save" "$work/resaved.gm1" || fail "the saved game is not written again byte for byte"
"$tool" --data "$work/game" dump "$save" > "$work/dump.txt" 2>&1 ||
  fail "the world tool could not dump the saved game: $(tail -3 "$work/dump.txt")"
grep -q "^date day=1 week=3 month=1$" "$work/dump.txt" || fail "the save is not of day 15: $(grep date "$work/dump.txt")"
grep -q "^scenario=Borderland " "$work/dump.txt" || fail "the new game is not on the sample map Borderland"

# An 800 x 600 window (no side areas), SD by the F2 switch, not the first launch.
run sd "RESOLUTION=800x600
USEX2=0
1STLAUNCH=0
" "stage mainmenu
key f2
wait 2000
shot mainmenu_sd.png
quit
"
[ "$(png_size "$work/game/mainmenu_sd.png")" = 800x600 ] || fail "mainmenu_sd.png is not an 800 x 600 picture"

if [ -n "${ARDENT_E2E_KEEP:-}" ]; then
  mkdir -p "$ARDENT_E2E_KEEP" && cp "$work"/game/*.png "$work"/*.log "$ARDENT_E2E_KEEP"/
fi
echo "passed"
