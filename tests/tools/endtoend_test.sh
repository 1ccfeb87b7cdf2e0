#!/usr/bin/env bash
# The program run whole by the autopilot, as a user's copy runs it: a copy of the sample data set installed,
# the program started through its logos to the main menu and played by a script. A scenario is played in
# parts, each its own run of the program in a game folder and user folder of its own, and each must end with
# exit code 0. A part after the first starts from the game the part before it saved through the program's
# own Save, loaded as Load Game loads it, and takes over that part's pictures and log (the hand-over folder
# holds them); the scenario's last part makes the checks of the whole play on them. The scenarios:
#   Game          a new game on a sample map played for two weeks of days (every turn ended, every dialog
#                 answered) in a wide HD window on the first launch, with the loading bar, at the easiest
#                 difficulty (on the normal one the neighbouring computer takes the idle player's town in the
#                 first week, and the run would end there), the person's town strengthened on the first
#                 day (see defence_steps: even at the easiest difficulty the computer next door besieges it in
#                 the first week); saved, left,
#                 loaded again, left, and the program quit from the main menu. The saved game must be read
#                 and written again byte for byte by the world tool. Parts: GameFirstLaunch (the logos, the
#                 loading bar, day 1), GameDay5, GameDay7, GameDay9, GameDay10, GameDay12 (each to its day), GameDay15 (to day 15,
#                 saved, left), GameLoaded (loaded, left, quit).
#   SD            an 800 x 600 window that switches to SD on the main menu (one part).
#   AmberfieldHD  a first day played by hand on Amberfield in the wide HD window (see amber below). Parts:
#                 AmberfieldHDChest, AmberfieldHDBattle, AmberfieldHDDays, AmberfieldHDLoaded.
#   AmberfieldSD  the same in SD in an 800 x 600 window (AmberfieldSDChest, ...Battle, ...Days, ...Loaded).
#   KingdomHD     Amberfield's kingdom run from its town and heroes' screens in the wide HD window (see
#                 kingdom below). Parts: KingdomHDTown, KingdomHDWalk, KingdomHDLoaded, KingdomHDBook,
#                 KingdomHDDays, KingdomHDField, KingdomHDSiege, KingdomHDWeek.
#   KingdomSD     the same in SD in an 800 x 600 window (KingdomSDTown, ...Walk, ...Loaded, ...Book, ...Days,
#                 ...Field, ...Siege, ...Week).
#
#   endtoend_test.sh <sample data set> <ardent_install> <ardentfall> <worldtool> <hand-over folder>
#                    <ardent_pictures> <reference pictures> <part>
#
# The sample data set is a folder the installer wrote (`ardent_install --sample`, tests/tools/sample_set.sh):
# the run copies it and installs the copy as its game folder. A scenario's parts are run in their order (the
# ctest entries require it). ARDENT_E2E_KEEP=<folder> keeps the screenshots there to be looked at.
# Every text a run showed is refused when it holds a numbered stand-in, and a scenario's last part looks at
# its pictures: each against its reference and the checks listed beside it in <reference pictures>
# (ardent_pictures check). A picture that differs is written, with its reference and the difference, into
# Testing/Temporary/pictures beside the tests' log; with ARDENT_RENEW_PICTURES=1 the pictures become the new
# references instead (tests/tools/renew_pictures.sh).
set -u
[ $# = 8 ] || {
  echo "usage: $0 <sample data set> <ardent_install> <ardentfall> <worldtool> <hand-over folder>" \
    "<ardent_pictures> <reference pictures> <part>"
  exit 2
}
# Absolute: the runs happen in the game folder.
set=$(realpath "$1") install=$(realpath "$2") program=$(realpath "$3") tool=$(realpath "$4")
handover=$(realpath -m "$5") pictures=$(realpath "$6") references=$(realpath "$7") scenario=$8
failed_pictures=$(dirname "$handover")/Testing/Temporary/pictures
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
  (cd "$work/game" && ARDENT_SCRIPT="$work/$1.script" ARDENT_SEED=7 ARDENT_CLOCK_SPEED="$clock_speed" \
    "$program" --forceANGLE --VORLIXreport > "$work/$1.log" 2>&1)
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
  # Nothing the player read on the way (a box, a line of the battle's log, any text a screen drew) is a
  # numbered stand-in of a text table: the sample set speaks in words.
  "$pictures" texts "$work/$1.log" > "$work/$1.texts" || fail "run $1 showed a stand-in: $(head -3 "$work/$1.texts")"
  # Every key, button and visit of the road opened its window: none fell back to a stand-in's log line.
  ! grep -q "not built yet" "$work/$1.log" || fail "run $1 met a window not built yet: $(grep 'not built yet' "$work/$1.log" | head -3)"
  return 0
}

# look_at <picture>...: the pictures of the game folder (names without .png) against their references and
# the checks listed beside them; renewed instead when ARDENT_RENEW_PICTURES is set.
look_at() {
  if [ -n "${ARDENT_RENEW_PICTURES:-}" ]; then
    "$pictures" renew "$references" "$work/game" "$@" > "$work/renew.log" 2>&1 ||
      fail "the pictures were not renewed: $(grep -v '^ratio\|^originalRatio\|^targetGameWidth' "$work/renew.log")"
    return 0
  fi
  "$pictures" check "$references" "$work/game" "$failed_pictures" "$@" > "$work/look.log" 2>&1 ||
    fail "the pictures do not show what they must:
$(grep -v '^ratio\|^originalRatio\|^targetGameWidth\|every check passed$' "$work/look.log")"
}

# keep: the pictures and logs of the run, when ARDENT_E2E_KEEP names a folder for them.
keep() {
  if [ -n "${ARDENT_E2E_KEEP:-}" ]; then
    mkdir -p "$ARDENT_E2E_KEEP" && cp "$work"/game/*.png "$work"/*.log "$ARDENT_E2E_KEEP"/
  fi
}

# The hand-over between a scenario's parts: the folder of the scenario (its name without the part's), which
# its first part empties. give <saved game>...: the part's saved games (files of the user's games folder),
# its logs and its pictures and dumps, for the next part. take <saved game> <scenario> [<saved game>...]:
# what the earlier parts gave, the saved games named into the user's games folder (the first is the one
# the part loads; the others are those a scenario's last part checks).
begin_scenario() {
  parts="$handover/$1"
  rm -rf "$parts" && mkdir -p "$parts" || fail "cannot make the hand-over folder $parts"
}
give() {
  local save
  for save in "$@"; do
    [ -f "$user/pref/games/$save" ] || fail "the part saved no \"$save\": $(ls "$user/pref/games")"
    cp "$user/pref/games/$save" "$parts"/ || fail "cannot hand over to $parts"
  done
  cp "$user/pref/z8prefs" "$work"/*.log "$parts"/ && cp "$work"/game/*.png "$parts"/ ||
    fail "cannot hand over to $parts"
  if compgen -G "$work/game/*.txt" > /dev/null; then cp "$work"/game/*.txt "$parts"/ || fail "cannot hand over to $parts"; fi
}
take() {
  parts="$handover/$2"
  local save saves=("$1" "${@:3}")
  mkdir -p "$user/pref/games" || fail "cannot make the games folder"
  for save in "${saves[@]}"; do
    [ -f "$parts/$save" ] || fail "no \"$save\" in $parts: the part before this one has not run, or failed"
    cp "$parts/$save" "$user/pref/games/" || fail "cannot take over from $parts"
  done
  cp "$parts/z8prefs" "$user/pref/" && cp "$parts"/*.log "$work"/ && cp "$parts"/*.png "$work/game/" ||
    fail "cannot take over from $parts"
  if compgen -G "$parts/*.txt" > /dev/null; then cp "$parts"/*.txt "$work/game/" || fail "cannot take over from $parts"; fi
}

# fastest_battles: the preferences the part took over set to the fastest battle speed, as a player sets it
# in the battle options (the word at 152 of the preferences block, 2): the battles the computer brings are
# the same, their animations wait 0.4 of the time, which on a shown siege is most of the part's.
fastest_battles() {
  local prefs="$user/pref/z8prefs"
  [ "$(stat -c %s "$prefs" 2>/dev/null)" = 216 ] || fail "no preferences were taken over to set the battle speed in"
  printf '\002\000\000\000' | dd of="$prefs" bs=1 seek=152 conv=notrunc status=none ||
    fail "cannot set the battle speed in $prefs"
}

# fast_clock: the part's runs on a clock eight times as fast (ARDENT_CLOCK_SPEED, src/shell/autopilot.h):
# the computer's turns and the battles shown wait out their animations and pauses in an eighth of the
# time, which on those parts is most of it; what is drawn and decided is the same, and the stage
# time-outs stay real time. For the parts that play days and battles and take no pictures.
clock_speed=
fast_clock() {
  clock_speed=8
}

# The weeks of play run on Borderland, whose calendar has events: the map sorted first, which the scenario
# list selects first, is set aside for these runs (the first day played by hand on it is a scenario of its own).
set_maps_aside() {
maps="$work/game/data/maps/EN"
mv "$maps/Amberfield.z8m" "$work/Amberfield.z8m" || fail "the sample data set has no Amberfield.z8m"
}

# A wide window (its side areas and borders), HD: the whole game. Its first part is the first launch; the
# later parts start at the main menu without the logos (the SD run plays those of a later launch).
game_config="RESOLUTION=1280x720
USEX2=1
LANGUAGE=0
"
# The steps that save the game under a name from the adventure map (the name typed, the notice that it
# was saved answered), and those that also end the run there: a part's end. A second argument names a
# picture of the save box with the name typed, taken once the program has taken every key.
#   save_steps <name> [picture]
save_steps() {
  echo "key s
stage modal 1
type $1"
  [ -z "${2:-}" ] || echo "settle
shot $2"
  echo "key return
stage modal 1
key return"
}
save_and_quit() {
  echo "$(save_steps "$@")
quit"
}

# The person's one day in the town of the two weeks: an idle player's town falls to the computer next door in
# the first week, even at the easiest difficulty (its hero carries off its own town's garrison, recruits
# there and besieges the town that nobody strengthened), and the run would end a week later with the town
# lost. So the town is entered from the town list and both dwellings' creatures are recruited into its
# garrison, from which the visiting hero takes the strongest when the town is attacked.
defence_steps() {
  echo "stage map 1
click widget:32
settle
click widget:32
stage town
click building:30
settle
click widget:532
settle
click widget:30722
stage town
click building:31
settle
click widget:532
settle
click widget:30722
stage town
key escape
stage map 1"
}
# The day's town in the saved game: the dwellings' creatures (more spearmen, kind 28, and the second
# dwelling's) in the garrison beside its twenty spearmen.
#   defence_checks <saved game>
defence_checks() {
  "$tool" --data "$work/game" dump "$1" > "$work/day1.txt" 2>&1 || fail "the world tool could not dump $1"
  grep -q "^town 0 owner=0 built=5,7,10,30,31 garrison=28:[0-9]*,[0-9]*:[0-9]*,-,-,-,-,- garrison_hero=-1 visitor=[0-9]*$" "$work/day1.txt" ||
    fail "the town after its day: $(grep '^town 0 ' "$work/day1.txt")"
  local spearmen
  spearmen=$(sed -n 's/^town 0 .* garrison=28:\([0-9]*\),.*/\1/p' "$work/day1.txt")
  [ "$spearmen" -gt 20 ] || fail "no spearmen were recruited: $(grep '^town 0 ' "$work/day1.txt")"
}

group_GameFirstLaunch() {
begin_scenario Game
set_maps_aside
run game1 "${game_config}1STLAUNCH=1
" "stage mainmenu
shot mainmenu_hd.png
click 645 74
settle
click 645 74
settle
click 521 479
settle
key b
stage loading 6
shot loading.png
stage turn 1
shot day1.png
$(defence_steps)
$(save_and_quit "Day 1")
"
defence_checks "$user/pref/games/Day 1.gm1"
give "Day 1.gm1"
}

# A later part of the two weeks: the game the part before saved as "Day <day>" loaded from the main menu,
# then the part's steps.
#   later_game_part <name> <day> <steps>
later_game_part() {
take "Day $2.gm1" Game
fastest_battles
set_maps_aside
export ARDENT_SKIP_LOGOS=1
run "$1" "${game_config}1STLAUNCH=0
" "stage mainmenu
load Day $2.gm1
stage turn $2
$3"
}

# The two weeks in parts of one to four days, each saved where it stops: no dialog of the calendar comes
# as days 5, 7, 9, 10 or 12 begin.
#   game_days_part <name> <from day> <to day>
game_days_part() {
fast_clock
later_game_part "$1" "$2" "days $3
$(save_and_quit "Day $3")
"
give "Day $3.gm1"
}
group_GameDay5() {
game_days_part game2 1 5
}
group_GameDay7() {
game_days_part game3 5 7
}
group_GameDay9() {
game_days_part game3b 7 9
}
group_GameDay10() {
game_days_part game4 9 10
}
group_GameDay12() {
game_days_part game4b 10 12
}

group_GameDay15() {
later_game_part game5 12 "days 15
shot day15.png
$(save_steps "New Game")
key escape
stage modal 1
shot question.png
key return
stage mainmenu
key escape
stage modal 2
key return
"
give "New Game.gm1"
}

# The game saved on day 15 loaded by Load Game (Single Scenario, then Load on the list's first row: the
# games folder holds only it), left, and the program quit from the main menu; then the checks of the whole
# two weeks.
group_GameLoaded() {
take "New Game.gm1" Game
set_maps_aside
export ARDENT_SKIP_LOGOS=1
run game6 "${game_config}1STLAUNCH=0
" "stage mainmenu
click 645 184
settle
click 645 74
settle
key return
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
# The play of all eight parts, in their order.
cat "$work/game1.log" "$work/game2.log" "$work/game3.log" "$work/game3b.log" "$work/game4.log" \
  "$work/game4b.log" "$work/game5.log" "$work/game6.log" \
  > "$work/game.log" ||
  fail "the parts' logs are missing"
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
# The town the person strengthened on the first day is still red's after the two weeks.
grep -q "^town 0 owner=0 " "$work/dump.txt" || fail "red lost its town: $(grep '^town 0 ' "$work/dump.txt")"
}

group_SD() {
# An 800 x 600 window (no side areas), SD by the F2 switch, not the first launch. The program shows the
# switch's frames before it takes its next input, so the switch is over when it has settled (a fixed wait
# of 2 s stood for it).
run sd "RESOLUTION=800x600
USEX2=0
1STLAUNCH=0
" "stage mainmenu
key f2
settle
shot mainmenu_sd.png
quit
"
[ "$(png_size "$work/game/mainmenu_sd.png")" = 800x600 ] || fail "mainmenu_sd.png is not an 800 x 600 picture"
}

# A first day played by hand on Amberfield, as New Game starts it: a click on the chest two cells east
# shows the path, a second walks there and the chest's question is answered with the gold; the hero walks
# into the monsters four cells south; on the battlefield (the band stands in two stacks of ten) the upper
# stack's window seen while the right button is held on it, the combat options' speed set to the fastest (the battle's pauses, which no check reads, at their shortest), the hero's
# spell from the spellbook aimed at the upper stack, a move, a defence, an attack and then automatic combat; the results window; the mine by the lake flagged; the turns ended
# to day 3; saved, left, loaded, left and quit. The map's clicks are cells in the central area: the view's
# corner is (x0, y0) on day 1 and moves with the hero (x0 + 1 after the chest, y0 + 3 after the battle).
# The battle's and the dialogs' clicks are the same in HD and SD.
# In the wide HD window the map view starts left of the central area: its pixels are 133 further left
# (the window's 1067 x 600 scaled picture less 800, halved).
# Four parts, each saved for the next: Chest (to the chest taken), Battle (the walk into the monsters to the
# results window), Days (the mine, the days, saved and left) and Loaded (the save loaded, left and quit, and
# the checks of the whole day).
#   amber <part> <name> <config> <x0> <y0> <shot suffix> <left> [steps on the main menu first]
cell() { echo "$((8 + ($1) * 32 + 16 - left)) $((8 + ($2) * 32 + 16))"; }
amber() {
  local part=$1 x0=$4 y0=$5 sfx=$6 left=$7
  shift
  local whole=${scenario%"$part"}
  case $part in
  Chest)
    begin_scenario "$whole"
    run "$1_chest" "$2" "stage mainmenu
${7:-}
click 645 74
settle
click 645 74
settle
key b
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
$(save_and_quit "Amber $sfx chest")
"
    give "Amber $sfx chest.gm1"
    return ;;
  Battle)
    take "Amber $sfx chest.gm1" "$whole"
    run "$1_battle" "$2" "stage mainmenu
${7:-}
load Amber $sfx chest.gm1
stage map 1
click $(cell $((10 - x0 - 1)) $((14 - y0)))
stage map 1
click $(cell $((10 - x0 - 1)) $((14 - y0)))
stage battle 0
shot amber_battle_$sfx.png
press 703 178 right
settle
wait 300
shot amber_stack_$sfx.png
release 703 178 right
settle
key o
stage modal 1
click 346 325
key return
stage battle 0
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
$(save_and_quit "Amber $sfx battle")
"
    give "Amber $sfx battle.gm1"
    return ;;
  Days)
    take "Amber $sfx battle.gm1" "$whole"
    run "$1_days" "$2" "stage mainmenu
${7:-}
load Amber $sfx battle.gm1
stage map 1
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
key t
settle
wait 1000
shot amber_town_$sfx.png
$(save_steps "Amber $sfx" "amber_save_$sfx.png")
key escape
stage modal 1
key return
stage mainmenu
key escape
stage modal 2
key return
"
    give "Amber $sfx.gm1"
    return ;;
  esac
  # Load Game, Single Scenario, Load: the list's first row, the only game of the folder (the part before saved it).
  take "Amber $sfx.gm1" "$whole"
  run "$1_loaded" "$2" "stage mainmenu
${7:-}
click 645 184
settle
click 645 74
settle
key return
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
  # The play of the four parts, in their order.
  cat "$work/$1_chest.log" "$work/$1_battle.log" "$work/$1_days.log" "$work/$1_loaded.log" > "$work/$1.log" ||
    fail "the parts' logs are missing"
  local log="$work/$1.log"
  for stage in "stage map 1" "stage battle 0" "stage battle 3" "stage results 0" "stage map 3"; do
    grep -q "autopilot: $stage" "$log" || fail "run $1 never reached $stage"
  done
  # The hero's starting spell, aimed at the upper stack's hex, struck it before the first move.
  grep -q "^battle: Combustion does [1-9][0-9]* damage\. [1-9][0-9]* Amber Spearmen perish\.$" "$log" ||
    fail "run $1: the spell struck nothing: $(grep '^battle: ' "$log" | head -3)"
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
  # Red began with 20000 gold, the normal difficulty the scenario list starts at; the chest's 1000 and two
  # days' income lie on top.
  grep -q "^player0 .* gold=2[2-9][0-9][0-9][0-9]$" "$dump" || fail "run $1: red's gold is $(grep '^player0' "$dump")"
  grep -q "^position=\|^origin=" "$work/game/amber_loaded_$sfx.txt" || fail "run $1 dumped no map after loading"
}

# The pictures of an Amberfield run, all of its window's size; those of the road a player sees first looked
# at: the path, the walk's end, the chest's box, the battlefield, the spellbook, the aimed spell, the results
# window, the town on the map, the save box with a name typed and the loaded game.
amber_shots() {
  local sfx=$1 size=$2
  for shot in amber_day1 amber_path amber_chest amber_battle amber_stack amber_spellbook amber_cast amber_results amber_mine \
    amber_town amber_save amber_loaded; do
    [ "$(png_size "$work/game/${shot}_$sfx.png")" = "$size" ] || fail "${shot}_$sfx.png is not a picture of $size"
  done
  look_at amber_path_"$sfx" amber_walked_"$sfx" amber_chest_"$sfx" amber_battle_"$sfx" amber_stack_"$sfx" amber_spellbook_"$sfx" \
    amber_cast_"$sfx" amber_results_"$sfx" amber_town_"$sfx" amber_save_"$sfx" amber_loaded_"$sfx"
}

# The Amberfield runs start at the main menu without the logos, which are held for seconds by design: the
# Game run plays them on a first launch and the SD run on a later one.
amber_hd() {
  export ARDENT_SKIP_LOGOS=1
  amber "$1" amber_hd "RESOLUTION=1280x720
USEX2=1
LANGUAGE=0
1STLAUNCH=0
" -4 2 hd 133
  [ "$1" != Loaded ] || amber_shots hd 1280x720
}
group_AmberfieldHDChest() {
  amber_hd Chest
}
group_AmberfieldHDBattle() {
  amber_hd Battle
}
group_AmberfieldHDDays() {
  amber_hd Days
}
group_AmberfieldHDLoaded() {
  amber_hd Loaded
}

amber_sd() {
  export ARDENT_SKIP_LOGOS=1
  amber "$1" amber_sd "RESOLUTION=800x600
USEX2=0
1STLAUNCH=0
" 0 2 sd 0 "key f2
settle"
  [ "$1" != Loaded ] || amber_shots sd 800x600
}
group_AmberfieldSDChest() {
  amber_sd Chest
}
group_AmberfieldSDBattle() {
  amber_sd Battle
}
group_AmberfieldSDDays() {
  amber_sd Days
}
group_AmberfieldSDLoaded() {
  amber_sd Loaded
}

# kingdom_dump <saved game>...: each of the user's saved games (named without .gm1) dumped by the world
# tool into "<saved game>.txt" in the run's folder.
kingdom_dump() {
  local save games="$user/pref/games"
  for save in "$@"; do
    [ -f "$games/$save.gm1" ] || fail "no saved game \"$save.gm1\": $(ls "$games")"
    "$tool" --data "$work/game" dump "$games/$save.gm1" > "$work/$save.txt" 2>&1 || fail "the world tool could not dump $save"
  done
}

# A kingdom run from its town and its heroes' screens on Amberfield, as New Game starts it: the town entered
# from the map's town list (a second click on the selected town), the marketplace built from the hall, half
# the kingdom's wood sold for gold at it, the dwelling's creatures recruited, the garrison's stack moved to
# the visiting hero and a split asked with Shift, a creature's window from the army strip and the hero screen
# from the visitor's portrait, its quest log (`q`: the map has no quest, so the log is empty and the map's
# quest log button disabled) and its dismissal (`d`), which a hero in a town may not take: no question
# comes and Return closes the screen; back on the map, saved and left. The second part (Walk) loads that on
# the same first day: the kingdom overview and the puzzle map; Aldric sent to the bowmen's dwelling west of
# his start (recruited there) and on to the town's gate, where he meets the town's hero and gives him the
# bowmen; the town's hero moved into the garrison and Aldric walked into the town; saved and left. The map's
# windows open in the second part, after its load, so that the first (the new game's start and the town's
# screens) stays well within a minute.
# The third (Loaded) loads the save, saves it again at once (the same town, armies and resources), builds
# the mage guild on day 2 (its spells shown and learnt), walks Aldric out of the gate and hires a hero at
# the tavern, saves and leaves; the fourth (Book) loads that, and the tavern offers a hero without a spell
# book: hired into the town, he buys one at the mage guild; saved and left. The fifth (Days) plays to day 5,
# the sixth (Field) fights red's heroes in the field on day 5, the seventh (Siege) plays to day 6 and the
# last (Week) on to the second week, each saved where it stops. Each part checks the pictures its run took
# and the saved games that show its work.
# Before the week is played the town is made ready for the computer's hero, who comes on day 5 with its own
# town's garrison and the creatures of a dwelling it built on its first day, stronger than any of red's heroes
# alone (a hero at the gate would be fought without the town's walls and garrison): the first hired hero gives
# his first stack to the garrison's hero and walks out of the gate (Book), and the second walks out with his
# one stack, which he may not give (Days), so that the garrison's hero holds the town behind its walls. On day
# 5 the computer's hero stands a day's ride from the town, and red's three heroes in the field ride out
# against him one after another in red's own turn (Field), so that the computer's turn that follows brings
# only the siege (Siege): a computer's turn cannot be saved between its battles, and its field battles and its
# siege together made the longest part of the run by far. The Siege part checks that the town was besieged and
# held; in the Week part the computer besieges it once more, and red still holds it. The windows' controls are
# pressed by their ids, the town's buildings and the map's cells by their places on the screen, so that the
# same script runs in HD and in SD.
# A picture taken right after a press that opens no window (the tavern's hero chosen) waits first: the
# idle tick moves the pointer to the mouse at most every 33 ms, and a press handled sooner than that can
# leave it drawn where the press before it was; the wait's idle ticks bring it to the press's place.
#   kingdom <part> <name> <config> <shot suffix> [steps on the main menu first]
kingdom() {
  local part=$1 name=$2 config=$3 sfx=$4 menu=${5:-}
  local whole=${scenario%"$part"}
  if [ "$part" = Town ]; then
    begin_scenario "$whole"
    run "${name}_town" "$config" "stage mainmenu
$menu
click 645 74
settle
click 645 74
settle
key b
stage map 1
click widget:32
settle
click widget:32
stage town
settle
shot realm_town_$sfx.png
click building:10
stage modal 1
click widget:710
stage modal 2
shot realm_buy_$sfx.png
click widget:30722
stage town
click building:14
stage modal 1
click widget:28
click widget:69
click widget:6
click widget:5
settle
shot realm_market_$sfx.png
click widget:30722
stage town
click building:30
settle
click widget:532
settle
wait 300
shot realm_recruit_$sfx.png
click widget:30722
stage town
click widget:115
click widget:141
click widget:141
click widget:142 shift
stage modal 1
shot realm_split_$sfx.png
key escape
stage town
click widget:141
click widget:141
stage modal 1
shot realm_creature_$sfx.png
key escape
stage town
click widget:124
settle
click widget:124
stage modal 1
shot realm_hero_$sfx.png
key q
stage modal 2
shot realm_quests_$sfx.png
key return
settle
key d
settle
key return
stage town
key escape
stage map 1
$(save_and_quit "Kingdom $sfx screens")
"
    look_at realm_town_"$sfx" realm_buy_"$sfx" realm_market_"$sfx" realm_recruit_"$sfx" realm_split_"$sfx" \
      realm_creature_"$sfx" realm_hero_"$sfx" realm_quests_"$sfx"
    give "Kingdom $sfx screens.gm1"
    return
  fi
  # Each later part loads the game the part before saved, in its own run, and checks what its run made:
  # its pictures and the saved games that show its work; the saves a later part's checks read go along.
  case $part in
  Walk)
    take "Kingdom $sfx screens.gm1" "$whole"
    run "${name}_walk" "$config" "stage mainmenu
$menu
load Kingdom $sfx screens.gm1
stage map 1
click widget:3
stage modal 1
shot realm_overview_$sfx.png
key return
stage map 1
key p
stage modal 1
shot realm_puzzle_$sfx.png
key return
stage map 1
click widget:15
settle
click cell:7,11
settle
click cell:7,11
stage modal 1
shot realm_dwelling_ask_$sfx.png
key return
stage recruit
click widget:532
settle
wait 300
shot realm_dwelling_$sfx.png
click widget:30722
settle
click cell:6,6
settle
click cell:6,6
stage trade
click widget:14
click widget:22
settle
shot realm_meet_$sfx.png
click widget:30720
stage map 1
click widget:32
settle
click widget:32
stage town
click widget:124
click widget:122
settle
key escape
stage map 1
click widget:15
settle
click cell:6,6
settle
click cell:6,6
stage town
settle
shot realm_walkin_$sfx.png
key escape
stage map 1
$(save_and_quit "Kingdom $sfx")
"
    look_at realm_overview_"$sfx" realm_puzzle_"$sfx" realm_dwelling_ask_"$sfx" realm_dwelling_"$sfx" realm_meet_"$sfx" \
      realm_walkin_"$sfx"
    give "Kingdom $sfx.gm1"
    return
    ;;
  Loaded)
    take "Kingdom $sfx.gm1" "$whole"
    fastest_battles
    run "${name}_loaded" "$config" "stage mainmenu
$menu
load Kingdom $sfx.gm1
stage map 1
shot realm_loaded_$sfx.png
$(save_steps "Kingdom $sfx again")
days 2
stage map 2
click widget:32
settle
click widget:32
stage town
click building:10
stage modal 1
click widget:707
stage modal 2
click widget:30722
stage town
click building:0
stage modal 1
settle
shot realm_guild_$sfx.png
key return
stage town
key escape
stage map 2
click cell:7,7
settle
click cell:7,7
settle
click widget:32
settle
click widget:32
stage town
click building:5
stage modal 1
click widget:5
settle
wait 300
shot realm_tavern_$sfx.png
click widget:12
stage town
settle
shot realm_hired_$sfx.png
key escape
stage map 2
$(save_and_quit "Kingdom $sfx hired")
"
    kingdom_dump "Kingdom $sfx" "Kingdom $sfx again" "Kingdom $sfx hired"
    local dump="$work/Kingdom $sfx.txt"
    # The kingdom as its screens left it: the marketplace (14) built beside the tavern (5), the fort (7), the
    # hall (10) and the dwelling (30); the town's hero moved from the gate into the garrison and Aldric (13),
    # who walked in, at the gate. The town's hero holds his own stack, the garrison's spearmen (kind 28) with
    # the fourteen recruited, and the twelve bowmen (kind 2) Aldric hired at the dwelling on the map and gave
    # him at their meeting; each wears only his catapult (16) and spell book (17), which stay. The game began
    # at the normal difficulty the scenario list starts at (20 wood, 20 ore, 10 of each rare resource and
    # 20000 gold): the marketplace took 7 wood, 5 ore and 3000 gold, half the wood left (6) was sold for 850,
    # the spearmen cost 700 and the bowmen 2400.
    grep -q "^town 0 owner=0 built=5,7,10,14,30 garrison=-,-,-,-,-,-,- garrison_hero=[0-9]* visitor=13$" "$dump" ||
      fail "the town after its screens: $(grep '^town 0 ' "$dump")"
    local keeper
    keeper=$(sed -n 's/^town 0 .* garrison_hero=\([0-9]*\) .*/\1/p' "$dump")
    grep -q "^hero_army $keeper army=[0-9]*:[0-9]*,28:34,2:12,[-0-9:]*,-,-,- spells=[0-9,]* backpack= worn=16:3,17:0$" "$dump" ||
      fail "the garrison hero's army: $(grep "^hero_army $keeper " "$dump")"
    grep -q "^hero_army 13 army=30:8,-,-,-,-,-,- spells=21 backpack= worn=16:3,17:0$" "$dump" ||
      fail "Aldric after the meeting: $(grep "^hero_army 13 " "$dump")"
    grep -q "^resources0=7,10,15,10,10,10,14750$" "$dump" || fail "the kingdom's resources: $(grep '^resources0' "$dump")"
    # Loaded and saved again at once, the town, the armies and the resources are the same.
    diff <(grep '^town \|^hero_army \|^resources' "$dump") \
      <(grep '^town \|^hero_army \|^resources' "$work/Kingdom $sfx again.txt") > "$work/loaded.diff" ||
      fail "the loaded game differs from the saved one: $(cat "$work/loaded.diff")"
    # On day 2 the mage guild (0) was built and Aldric, at the gate with his spell book, learnt its spells
    # beside his own; he walked out, and a hero hired at the tavern took the gate: red's list holds Aldric
    # and the new hero (the garrison's hero is off the list).
    local hired="$work/Kingdom $sfx hired.txt"
    grep -q "^town 0 owner=0 built=0,5,7,10,14,30 garrison=-,-,-,-,-,-,- garrison_hero=$keeper visitor=[0-9]*$" "$hired" ||
      fail "the town after the guild and the tavern: $(grep '^town 0 ' "$hired")"
    local newcomer
    newcomer=$(sed -n 's/^town 0 .* visitor=\([0-9]*\)$/\1/p' "$hired")
    [ "$newcomer" != 13 ] && [ "$newcomer" != "$keeper" ] || fail "no hero was hired: the gate holds $newcomer"
    grep -q "^hero_army $newcomer army=" "$hired" || fail "the hired hero is not in play"
    grep -q "^player0 .* heroes=2 towns=1 " "$hired" || fail "red's heroes after the hire: $(grep '^player0' "$hired")"
    # The guild's spells: those Aldric knows beyond his own (21). The hired hero, who carries a book, learnt
    # each of them as he came in at the gate.
    local learnt newcomer_spells
    learnt=$(sed -n 's/^hero_army 13 .* spells=\([0-9,]*\) .*/\1/p' "$hired" | tr ',' '\n' | grep -vx 21)
    [ -n "$learnt" ] || fail "Aldric learnt no spell at the guild: $(grep "^hero_army 13 " "$hired")"
    newcomer_spells=$(sed -n "s/^hero_army $newcomer .* spells=\([0-9,]*\) .*/\1/p" "$hired" | tr ',' '\n')
    for spell in $learnt; do
      grep -qx "$spell" <<< "$newcomer_spells" ||
        fail "the hired hero did not learn the guild's spell $spell: $(grep "^hero_army $newcomer " "$hired")"
    done
    [ "$(png_size "$work/game/realm_town_$sfx.png")" = "$(png_size "$work/game/realm_loaded_$sfx.png")" ] ||
      fail "the pictures are not of the window's size"
    look_at realm_guild_"$sfx" realm_tavern_"$sfx" realm_hired_"$sfx"
    give "Kingdom $sfx hired.gm1"
    return
    ;;
  Book)
    take "Kingdom $sfx hired.gm1" "$whole"
    fastest_battles
    run "${name}_book" "$config" "stage mainmenu
$menu
load Kingdom $sfx hired.gm1
stage map 2
click widget:32
settle
click widget:32
stage town
click widget:140
click widget:115
settle
key escape
stage map 2
click widget:16
settle
click cell:8,8
settle
click cell:8,8
settle
key return
stage map 2
click cell:8,8
settle
click cell:8,8
settle
click widget:32
settle
click widget:32
settle
click widget:32
stage town
click building:5
stage modal 1
click widget:5
settle
click widget:12
stage town
click building:0
stage modal 1
settle
shot realm_book_$sfx.png
key return
stage modal 1
settle
wait 300
shot realm_book_guild_$sfx.png
key return
stage town
key escape
stage map 2
$(save_and_quit "Kingdom $sfx book")
"
    kingdom_dump "Kingdom $sfx hired" "Kingdom $sfx book"
    local hired="$work/Kingdom $sfx hired.txt" learnt
    learnt=$(sed -n 's/^hero_army 13 .* spells=\([0-9,]*\) .*/\1/p' "$hired" | tr ',' '\n' | grep -vx 21)
    # When the hired hero has walked out, the tavern offers in his place a hero without a spell book (Almund, a
    # Warden): hired into the town the same day, he comes to the guild, is asked to buy a book, buys it for 500
    # gold with Yes and learns the guild's spells; the kingdom's gold is that after the first hire less the second
    # (2500) and the book. He is at the gate when the part ends; the next walks him out (Days).
    local book="$work/Kingdom $sfx book.txt" reader
    grep -q "^box: Buy a spell book for 500 gold?$" "$work/${name}_book.log" ||
      fail "the guild offered no spell book: $(grep '^box:' "$work/${name}_book.log" | tail -3)"
    reader=$(sed -n 's/^town 0 .* visitor=\([0-9]*\)$/\1/p' "$book")
    [ -n "$reader" ] && ! grep -q "^hero_army $reader " "$hired" || fail "no second hero was hired: $(grep '^town 0 ' "$book")"
    grep -q "^hero_army $reader .* worn=16:3,17:0$" "$book" || fail "the hero bought no spell book: $(grep "^hero_army $reader " "$book")"
    local reader_spells
    reader_spells=$(sed -n "s/^hero_army $reader .* spells=\([0-9,]*\) .*/\1/p" "$book" | tr ',' '\n')
    for spell in $learnt; do
      grep -qx "$spell" <<< "$reader_spells" ||
        fail "the hero with the bought book did not learn the guild's spell $spell: $(grep "^hero_army $reader " "$book")"
    done
    [ "$(sed -n 's/^resources0=.*,\([0-9]*\)$/\1/p' "$book")" = $(($(sed -n 's/^resources0=.*,\([0-9]*\)$/\1/p' "$hired") - 3000)) ] ||
      fail "the hire and the book did not cost 3000 gold: $(grep '^resources0' "$hired") then $(grep '^resources0' "$book")"
    # Before he walked out, the hero hired first gave his first stack to the garrison's hero, where it joined
    # the stack of its kind: his first slot is empty and the garrison hero's stack of that kind grew by it.
    local keeper first kind count
    keeper=$(sed -n 's/^town 0 .* garrison_hero=\([0-9]*\) .*/\1/p' "$hired")
    first=$(sed -n 's/^town 0 .* visitor=\([0-9]*\)$/\1/p' "$hired")
    kind=$(sed -n "s/^hero_army $first army=\([0-9]*\):.*/\1/p" "$hired")
    count=$(sed -n "s/^hero_army $first army=[0-9]*:\([0-9]*\),.*/\1/p" "$hired")
    [ -n "$kind" ] && grep -q "^hero_army $first army=-," "$book" ||
      fail "the first hired hero kept his first stack: $(grep "^hero_army $first " "$hired") then $(grep "^hero_army $first " "$book")"
    stack_of() { grep "^hero_army $keeper " "$1" | grep -o "[=,]$kind:[0-9]*" | cut -d: -f2; }
    [ "$(stack_of "$book")" = $(($(stack_of "$hired") + count)) ] ||
      fail "the garrison's hero did not take the first stack: $(grep "^hero_army $keeper " "$hired") then $(grep "^hero_army $keeper " "$book")"
    look_at realm_book_"$sfx" realm_book_guild_"$sfx"
    give "Kingdom $sfx book.gm1"
    return
    ;;
  Days)
    take "Kingdom $sfx book.gm1" "$whole"
    fastest_battles
    run "${name}_days" "$config" "stage mainmenu
$menu
load Kingdom $sfx book.gm1
stage map 2
click widget:15
settle
click widget:17
settle
click cell:9,8
settle
click cell:9,8
stage map 2
days 5
stage map 5
$(save_and_quit "Kingdom $sfx day 5")
"
    kingdom_dump "Kingdom $sfx book" "Kingdom $sfx day 5"
    local book="$work/Kingdom $sfx book.txt" day5="$work/Kingdom $sfx day 5.txt" keeper reader
    keeper=$(sed -n 's/^town 0 .* garrison_hero=\([0-9]*\) .*/\1/p' "$book")
    reader=$(sed -n 's/^town 0 .* visitor=\([0-9]*\)$/\1/p' "$book")
    # The hero hired last walked out of the gate to the cell he was sent to, with his one stack, which he
    # may not give away: the gate is free and the garrison's hero holds the town behind its walls.
    grep -q "^town 0 owner=0 .* garrison_hero=$keeper visitor=-1$" "$day5" ||
      fail "the gate is not free for the garrison's hero on day 5: $(grep '^town 0 ' "$day5")"
    grep -q "^hero_state $reader owner=0 at=9,8,0 " "$day5" ||
      fail "the hero at the gate did not walk out: $(grep "^hero_state $reader " "$day5")"
    [ "$(grep "^hero_army $reader " "$day5")" = "$(grep "^hero_army $reader " "$book")" ] ||
      fail "the hero who walked out changed his army: $(grep "^hero_army $reader " "$day5")"
    give "Kingdom $sfx day 5.gm1" "Kingdom $sfx book.gm1"
    return
    ;;
  # Red's three heroes in the field ride out on day 5 against the computer's hero, who waits a day's ride
  # from the town, each fought to his defeat: Aldric first (selected as the game loads), then the first in
  # the list (the second pressed first, so that the press on the first selects him rather than opening
  # his screen), then the one left.
  Field)
    take "Kingdom $sfx day 5.gm1" "$whole" "Kingdom $sfx book.gm1"
    fastest_battles
    fast_clock
    kingdom_dump "Kingdom $sfx day 5"
    local day5="$work/Kingdom $sfx day 5.txt" rider
    rider=$(sed -n 's/^hero_state \([0-9]*\) owner=1 at=12,10,0 .*/\1/p' "$day5")
    [ -n "$rider" ] || fail "no hero of the computer's at 12,10 on day 5: $(grep '^hero_state' "$day5")"
    local charge="click cell:12,10
settle
click cell:12,10
stage map 5"
    run "${name}_field" "$config" "stage mainmenu
$menu
load Kingdom $sfx day 5.gm1
stage map 5
$charge
click widget:16
settle
click widget:15
settle
$charge
$charge
$(save_and_quit "Kingdom $sfx field")
"
    kingdom_dump "Kingdom $sfx field"
    local field="$work/Kingdom $sfx field.txt" hero
    # Each of the three was beaten and left the map; the computer's hero still stands where he waited, his
    # army smaller by what the three battles cost him, and the town is as the morning left it.
    for hero in $(sed -n 's/^hero_state \([0-9]*\) owner=0 .*/\1/p' "$day5"); do
      ! grep -q "^hero_state $hero " "$field" || fail "red's hero $hero was not beaten: $(grep "^hero_state $hero " "$field")"
    done
    [ "$(grep -c '^battle: Round 1 begins.$' "$work/${name}_field.log")" = 3 ] ||
      fail "not three battles in the field: $(grep -c '^battle: Round 1 begins.$' "$work/${name}_field.log")"
    grep -q "^hero_state $rider owner=1 at=12,10,0 " "$field" ||
      fail "the computer's hero did not hold his ground: $(grep "^hero_state $rider " "$field")"
    army_size() { grep "^hero_army $rider " "$1" | grep -o '[=,][0-9]*:[0-9]*' | awk -F: '{n += $2} END {print n + 0}'; }
    [ "$(army_size "$field")" -lt "$(army_size "$day5")" ] ||
      fail "the battles cost the computer's hero nothing: $(grep "^hero_army $rider " "$day5") then $(grep "^hero_army $rider " "$field")"
    diff <(grep '^town 0 ' "$day5") <(grep '^town 0 ' "$field") > "$work/field.diff" ||
      fail "the town changed in the field's battles: $(cat "$work/field.diff")"
    give "Kingdom $sfx field.gm1" "Kingdom $sfx day 5.gm1" "Kingdom $sfx book.gm1"
    return
    ;;
  # The computer's hero attacks the town in its turn of day 5: the siege, shown.
  Siege)
    take "Kingdom $sfx field.gm1" "$whole" "Kingdom $sfx day 5.gm1" "Kingdom $sfx book.gm1"
    fastest_battles
    fast_clock
    run "${name}_siege" "$config" "stage mainmenu
$menu
load Kingdom $sfx field.gm1
stage map 5
days 6
stage map 6
$(save_and_quit "Kingdom $sfx day 6")
"
    kingdom_dump "Kingdom $sfx day 5" "Kingdom $sfx field" "Kingdom $sfx day 6"
    local day5="$work/Kingdom $sfx day 5.txt" field="$work/Kingdom $sfx field.txt" day6="$work/Kingdom $sfx day 6.txt"
    local keeper rider
    keeper=$(sed -n 's/^town 0 .* garrison_hero=\([0-9]*\) .*/\1/p' "$day5")
    rider=$(sed -n 's/^hero_state \([0-9]*\) owner=1 at=12,10,0 .*/\1/p' "$field")
    # The computer besieged the town once and lost: the town is red's with its garrison's hero on day 6, and
    # the hero who came to its walls is out of play (the computer may hire another in the same turn, so
    # its count of heroes says nothing).
    [ "$(grep -c "^box: The Blue kingdom attacks! Your town is under siege.$" "$work/${name}_siege.log")" = 1 ] ||
      fail "no siege on day 5: $(grep '^box:' "$work/${name}_siege.log")"
    grep -q "^town 0 owner=0 .* garrison_hero=$keeper visitor=-1$" "$day6" ||
      fail "the town after the siege: $(grep '^town 0 ' "$day6")"
    [ -n "$rider" ] && ! grep -q "^hero_state $rider " "$day6" ||
      fail "the computer's hero was not beaten at the walls: $(grep "^hero_state $rider " "$day6")"
    give "Kingdom $sfx day 6.gm1" "Kingdom $sfx book.gm1"
    return
    ;;
  esac
  take "Kingdom $sfx day 6.gm1" "$whole" "Kingdom $sfx book.gm1"
  fastest_battles
  fast_clock
  run "${name}_week" "$config" "stage mainmenu
$menu
load Kingdom $sfx day 6.gm1
stage map 6
days 8
stage map 8
$(save_and_quit "Kingdom $sfx week")
"
  kingdom_dump "Kingdom $sfx book" "Kingdom $sfx week"
  local book="$work/Kingdom $sfx book.txt" week="$work/Kingdom $sfx week.txt"
  # A week later: the second week has begun, the town is still red's and its income came in.
  grep -q "^date day=1 week=2 month=1$" "$week" || fail "the week did not pass: $(grep '^date' "$week")"
  grep -q "^town 0 owner=0 " "$week" || fail "red lost its town in the week: $(grep '^town 0 ' "$week")"
  local gold before
  gold=$(sed -n 's/^resources0=.*,\([0-9]*\)$/\1/p' "$week")
  before=$(sed -n 's/^resources0=.*,\([0-9]*\)$/\1/p' "$book")
  [ -n "$gold" ] && [ "$gold" -gt "$before" ] || fail "no income in the week: $(grep '^resources0' "$week")"
}
kingdom_hd() {
  export ARDENT_SKIP_LOGOS=1
  kingdom "$1" kingdom_hd "RESOLUTION=1280x720
USEX2=1
LANGUAGE=0
1STLAUNCH=0
" hd
}
# The SD runs switch on the main menu with F2: the program shows the switch's frames before it takes its
# next input, so the switch is over when it has settled. They take the x2 art: the HD picture, drawn beside
# the SD one all the run though nobody sees it, has then 4/9 of the x3 art's pixels, which halved the CPU
# of these runs (the SD pictures are the same either way; the SD and Amberfield SD runs keep the x3 art).
kingdom_sd() {
  export ARDENT_SKIP_LOGOS=1
  kingdom "$1" kingdom_sd "RESOLUTION=800x600
USEX2=1
1STLAUNCH=0
" sd "key f2
settle"
}
group_KingdomHDTown() {
  kingdom_hd Town
}
group_KingdomHDWalk() {
  kingdom_hd Walk
}
group_KingdomHDLoaded() {
  kingdom_hd Loaded
}
group_KingdomHDBook() {
  kingdom_hd Book
}
group_KingdomHDDays() {
  kingdom_hd Days
}
group_KingdomHDField() {
  kingdom_hd Field
}
group_KingdomHDSiege() {
  kingdom_hd Siege
}
group_KingdomHDWeek() {
  kingdom_hd Week
}
group_KingdomSDTown() {
  kingdom_sd Town
}
group_KingdomSDWalk() {
  kingdom_sd Walk
}
group_KingdomSDLoaded() {
  kingdom_sd Loaded
}
group_KingdomSDBook() {
  kingdom_sd Book
}
group_KingdomSDDays() {
  kingdom_sd Days
}
group_KingdomSDField() {
  kingdom_sd Field
}
group_KingdomSDSiege() {
  kingdom_sd Siege
}
group_KingdomSDWeek() {
  kingdom_sd Week
}

declare -F "group_$scenario" > /dev/null || fail "no such part: $(declare -F | sed -n 's/^declare -f group_//p' | tr '\n' ' ')"
"group_$scenario"

keep
echo "passed"
