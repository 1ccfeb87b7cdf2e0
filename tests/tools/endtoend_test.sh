#!/usr/bin/env bash
# The program run whole by the autopilot, as a user's copy runs it: a copy of the sample data set installed,
# the program started through its logos to the main menu and played by a script. Each scenario is its own
# run in a game folder and user folder of its own, and each must end with exit code 0:
#   Game          a new game on a sample map played for two weeks of days (every turn ended, every dialog
#                 answered) in a wide HD window on the first launch, with the loading bar; saved, left,
#                 loaded again, left, and the program quit from the main menu. The saved game must be read
#                 and written again byte for byte by the world tool.
#   SD            an 800 x 600 window that switches to SD on the main menu.
#   AmberfieldHD  a first day played by hand on Amberfield in the wide HD window (see amber below).
#   AmberfieldSD  the same in SD in an 800 x 600 window.
#
#   endtoend_test.sh <sample data set> <ardent_install> <ardentfall> <worldtool> <scenario>
#
# The sample data set is a folder the installer wrote (`ardent_install --sample`, tests/tools/sample_set.sh):
# the run copies it and installs the copy as its game folder. ARDENT_E2E_KEEP=<folder> keeps the screenshots
# there to be looked at.
set -u
[ $# = 5 ] || { echo "usage: $0 <sample data set> <ardent_install> <ardentfall> <worldtool> <scenario>"; exit 2; }
# Absolute: the runs happen in the game folder.
set=$(realpath "$1") install=$(realpath "$2") program=$(realpath "$3") tool=$(realpath "$4") scenario=$5
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-e2e-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL ($scenario): $*"; exit 1; }
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SKIP_LOGOS
user="$HOME/Documents/Tavrune/Ardentfall - ZE Zaziziz"
[ -e "$set/data/.ardent-sample-data" ] || fail "$set holds no sample data set"
mkdir -p "$work/game" && cp -R "$set/." "$work/game/" || fail "cannot copy the sample data set"
"$install" "$work/game" > "$work/install.log" 2>&1 || fail "install: $(cat "$work/install.log")"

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
  # Every text the run showed or formatted has its words in the sample set, with its numbers.
  ! grep -q "A text does not use all its arguments" "$work/$1.log" ||
    fail "run $1 formatted a text that drops its arguments: $(grep 'does not use all its arguments' "$work/$1.log" | head -3)"
  ! grep -q '^autopilot: answered "General text\|^popup: .*General text' "$work/$1.log" ||
    fail "run $1 showed a stand-in: $(grep '^autopilot: answered "General text\|^popup: .*General text' "$work/$1.log" | head -3)"
  return 0
}

# keep: the pictures and logs of the run, when ARDENT_E2E_KEEP names a folder for them.
keep() {
  if [ -n "${ARDENT_E2E_KEEP:-}" ]; then
    mkdir -p "$ARDENT_E2E_KEEP" && cp "$work"/game/*.png "$work"/*.log "$ARDENT_E2E_KEEP"/
  fi
}

group_Game() {
# The weeks of play run on Borderland, whose calendar has events: the map sorted first, which New Game
# takes, is set aside for this run (the first day played by hand on it is a scenario of its own).
maps="$work/game/data/maps/EN"
mv "$maps/Amberfield.z8m" "$work/Amberfield.z8m" || fail "the sample data set has no Amberfield.z8m"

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
}

group_SD() {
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
}

# A first day played by hand on Amberfield, as New Game starts it: a click on the chest two cells east
# shows the path, a second walks there and the chest's question is answered with the gold; the hero walks
# into the monsters four cells south; on the battlefield (the band stands in two stacks of ten) the hero's
# spell from the spellbook aimed at the upper stack, a move, a defence, an attack and then automatic combat; the results window; the mine by the lake flagged; the turns ended
# to day 3; saved, left, loaded, left and quit. The map's clicks are cells in the central area: the view's
# corner is (x0, y0) on day 1 and moves with the hero (x0 + 1 after the chest, y0 + 3 after the battle).
# The battle's and the dialogs' clicks are the same in HD and SD.
# In the wide HD window the map view starts left of the central area: its pixels are 133 further left
# (the window's 1067 x 600 scaled picture less 800, halved).
#   amber <name> <config> <x0> <y0> <shot suffix> <left> [steps on the main menu first]
cell() { echo "$((8 + ($1) * 32 + 16 - left)) $((8 + ($2) * 32 + 16))"; }
amber() {
  local x0=$3 y0=$4 sfx=$5 left=$6
  run "$1" "$2" "stage mainmenu
${7:-}
click 645 74
stage map 1
shot amber_day1_$sfx.png
click $(cell $((12 - x0)) $((10 - y0)))
stage map 1
shot amber_path_$sfx.png
click $(cell $((12 - x0)) $((10 - y0)))
stage modal 1
shot amber_chest_$sfx.png
click 354 308
key return
stage map 1
shot amber_walked_$sfx.png
click $(cell $((10 - x0 - 1)) $((14 - y0)))
stage map 1
click $(cell $((10 - x0 - 1)) $((14 - y0)))
stage battle 0
shot amber_battle_$sfx.png
key c
stage modal 1
shot amber_spellbook_$sfx.png
click 246 123
stage modal 1
click 703 178
stage battle 0
shot amber_cast_$sfx.png
click 224 300
stage battle 1
key d
stage battle 2
click 350 258
stage battle 3
shot amber_attack_$sfx.png
key a
stage results
shot amber_results_$sfx.png
key return
stage map 1
shot amber_afterbattle_$sfx.png
click $(cell $((12 - x0 - 1)) $((17 - y0 - 3)))
stage map 1
click $(cell $((12 - x0 - 1)) $((17 - y0 - 3)))
stage modal 1
shot amber_mine_$sfx.png
key return
stage map 1
days 3
stage map 3
shot amber_day3_$sfx.png
key s
stage modal 1
type Amber $sfx
key return
stage modal 1
key return
key escape
stage modal 1
key return
stage mainmenu
click 645 184
stage map 3
shot amber_loaded_$sfx.png
dump amber_loaded_$sfx.txt
key escape
stage modal 1
key return
stage mainmenu
key escape
stage modal 2
key return
"
  local log="$work/$1.log"
  for stage in "stage map 1" "stage battle 0" "stage battle 3" "stage results 0" "stage map 3"; do
    grep -q "autopilot: $stage" "$log" || fail "run $1 never reached $stage"
  done
  # The hero's starting spell, aimed at the upper stack's hex, struck it before the first move.
  grep -q "^battle: Spell 21 does [1-9][0-9]* damage\. [1-9][0-9]* Pikes perish\.$" "$log" ||
    fail "run $1: the spell struck nothing: $(grep '^battle: ' "$log" | head -3)"
  # Every line of the battle's log has its words in the sample set.
  ! grep -q "^battle: .*General text" "$log" || fail "run $1 logged a stand-in: $(grep '^battle: .*General text' "$log" | head -3)"
  # The days between: no event of the calendar, the mine's gain at the start of each day.
  local save="$user/pref/games/Amber $sfx.gm1"
  [ -f "$save" ] || fail "run $1 saved no \"Amber $sfx.gm1\": $(ls "$user/pref/games")"
  "$tool" --data "$work/game" dump "$save" > "$work/amber_$sfx.txt" 2>&1 || fail "the world tool could not dump $save"
  local dump="$work/amber_$sfx.txt"
  grep -q "^scenario=Amberfield " "$dump" || fail "run $1 did not play Amberfield"
  grep -q "^date day=3 week=1 month=1$" "$dump" || fail "run $1 saved $(grep '^date' "$dump")"
  # The monsters beaten and the chest taken are gone from the map; the mine by the lake is red's; the
  # hero stands on it, past the hundred points of experience no hero starts with.
  ! grep -q "^cell_object kind=54 " "$dump" || fail "run $1: the monsters still stand: $(grep 'kind=54' "$dump")"
  ! grep -q "^cell_object kind=101 " "$dump" || fail "run $1: the chest still stands"
  grep -q "^mine 0 kind=3 owner=0 at=12,17,0$" "$dump" || fail "run $1: the mine is not red's: $(grep '^mine' "$dump")"
  local experience
  experience=$(sed -n 's/^hero_state 13 owner=0 at=12,17,0 experience=\([0-9]*\) .*/\1/p' "$dump")
  [ -n "$experience" ] && [ "$experience" -gt 100 ] ||
    fail "run $1: the hero did not gain the battle's experience where it stood: $(grep '^hero_state 13 ' "$dump")"
  # Red began with 30000 gold; the chest's 1000 and two days' income lie on top.
  grep -q "^player0 .* gold=3[2-9][0-9][0-9][0-9]$" "$dump" || fail "run $1: red's gold is $(grep '^player0' "$dump")"
  grep -q "^position=\|^origin=" "$work/game/amber_loaded_$sfx.txt" || fail "run $1 dumped no map after loading"
}

# The pictures of an Amberfield run, all of its window's size.
amber_shots() {
  local sfx=$1 size=$2
  for shot in amber_day1 amber_path amber_chest amber_battle amber_spellbook amber_cast amber_results amber_mine amber_loaded; do
    [ "$(png_size "$work/game/${shot}_$sfx.png")" = "$size" ] || fail "${shot}_$sfx.png is not a picture of $size"
  done
}

# The Amberfield runs start at the main menu without the logos, which are held for seconds by design: the
# Game run plays them on a first launch and the SD run on a later one.
group_AmberfieldHD() {
  export ARDENT_SKIP_LOGOS=1
  amber amber_hd "RESOLUTION=1280x720
USEX2=1
LANGUAGE=0
1STLAUNCH=0
" -4 2 hd 133
  amber_shots hd 1280x720
}

group_AmberfieldSD() {
  export ARDENT_SKIP_LOGOS=1
  amber amber_sd "RESOLUTION=800x600
USEX2=0
1STLAUNCH=0
" 0 2 sd 0 "key f2
wait 1000"
  amber_shots sd 800x600
}

declare -F "group_$scenario" > /dev/null || fail "no such scenario (Game, SD, AmberfieldHD, AmberfieldSD)"
"group_$scenario"

keep
echo "passed"
