#!/usr/bin/env bash
# The program played whole by the autopilot across the front end, the computer player and the network:
# copies of the sample data set installed as a user's copy is, each copy with a user folder of its own,
# started to the main menu and played by a script. A scenario is played in parts, each a ctest entry of
# its own that must end with exit code 0; a later part takes over what an earlier one handed over (its
# saved games, logs and pictures, in that part's folder of the hand-over folder). The scenarios:
#   HotSeat   two people at one machine (Ann on red, Bob on tan) against two computer kingdoms (blue and
#             green) on Fourways: main menu, game type, the multiplayer window's hot-seat dialog, the
#             scenario list, the map; each person's turn announced, each computer turn shown and ended by
#             itself, a week played, saved on day 8, left, loaded and quit. Parts: HotSeatSetup (the road to
#             the map at 1066 wide, HD, pictured), HotSeatWeekHD and HotSeatWeekSD (the week to day 5 at 1066
#             wide in HD and at 800 wide in SD, saved), HotSeatWeekHDEnd and HotSeatWeekSDEnd (from that save
#             to day 8), HotSeatWeekHDAgain, ...AgainEnd and the same for SD (each week played again with
#             its seed, beside the first), HotSeatWeekHDChecks and ...SDChecks (the same save bytes on day
#             5 and on day 8, the pictures, the week's checks).
#   Network   two copies, each its own process, user folder, log and seed, meeting only through
#             ardent_store on 127.0.0.1. Parts: NetworkLobby, NetworkPlay, NetworkDrop.
#   ComputerGame  `worldtool aigame` on Fourways to its winner, twice with one seed: the same bytes.
#
#   endtoend_piece04.sh <sample data set> <ardent_install> <ardentfall> <worldtool> <ardent_store>
#                       <hand-over folder> <ardent_pictures> <reference pictures> <part>
#
# ARDENT_E2E_KEEP=<folder> keeps every copy's pictures and logs there. Pictures are looked at against their
# references and the checks listed beside them (ardent_pictures check); a picture that differs is written,
# with its reference and the difference, into Testing/Temporary/pictures beside the tests' log; with
# ARDENT_RENEW_PICTURES=1 the pictures become the new references instead.
set -u
source "$(dirname "$0")/store_port.sh"
[ $# = 9 ] || {
  echo "usage: $0 <sample data set> <ardent_install> <ardentfall> <worldtool> <ardent_store> <hand-over folder>" \
    "<ardent_pictures> <reference pictures> <part>"
  exit 2
}
# Absolute: the runs happen in the copies' game folders.
set=$(realpath "$1") install=$(realpath "$2") program=$(realpath "$3") tool=$(realpath "$4") store=$(realpath "$5")
handover=$(realpath -m "$6") pictures=$(realpath "$7") references=$(realpath "$8") scenario=$9
failed_pictures=$(dirname "$handover")/Testing/Temporary/pictures
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-e2e04-XXXXXX") || exit 1
# Processes a part starts in the background (the store service, a second copy): ended by their ids.
background=()
finish() {
  local pid
  for pid in "${background[@]}"; do kill "$pid" 2> /dev/null; done
  for pid in "${background[@]}"; do wait "$pid" 2> /dev/null; done
  rm -rf "$work"
}
trap finish EXIT
fail() {
  echo "FAIL ($scenario): $*"
  keep
  exit 1
}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# The tools between the copies' runs get a HOME of the run's own as well.
mkdir -p "$work/home/Documents"
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
unset ARDENT_HEADLESS ARDENT_SCREENSHOT ARDENT_SKIP_LOGOS ARDENT_SCRIPT ARDENT_STORE ARDENT_STORE_USER
[ -e "$set/data/.ardent-sample-data" ] || fail "$set holds no sample data set"

# The width and height of a PNG file, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }

# A window's settings: config <width> <hd>: an 800 x 600 window in SD, or in HD a window of the width's
# 6/5 x 720 (its 600-high picture W wide), not the first launch.
config() {
  if [ "$2" = 1 ]; then
    printf 'RESOLUTION=%dx720\nUSEX2=1\nLANGUAGE=0\n1STLAUNCH=0\n' $(($1 * 6 / 5))
  else
    printf 'RESOLUTION=%dx600\nUSEX2=0\nLANGUAGE=0\n1STLAUNCH=0\n' "$1"
  fi
}

# as_copy <copy> <command...>: the command under the copy's own HOME, so that neither the installer nor the
# program ever reads or writes the real user's folder.
as_copy() {
  local dir="$work/$1"
  shift
  env HOME="$dir/home" XDG_DOCUMENTS_DIR="$dir/home/Documents" XDG_CACHE_HOME="$dir/home/.cache" "$@"
}
# A copy of the game: its game folder (the sample set installed) and its user folder, under $work/<copy>.
# new_copy <copy>
new_copy() {
  local dir="$work/$1"
  mkdir -p "$dir/game" "$dir/home/Documents" && cp -R "$set/." "$dir/game/" || fail "cannot copy the sample data set"
  as_copy "$1" "$install" "$dir/game" > "$dir/install.log" 2>&1 || fail "install ($1): $(cat "$dir/install.log")"
}
# The user folder of a copy, as the program finds it under the copy's HOME.
user_of() { echo "$work/$1/home/Documents/Tavrune/Ardentfall - ZE Zaziziz"; }
games_of() { echo "$(user_of "$1")/pref/games"; }

# start_copy <copy> <run> <config> <seed> <script> [VAR=value...]: the program in the copy's game folder
# with the script, in the background; its output in $work/<run>.log, its id in $copy_pid. The extra
# variables go into its environment.
start_copy() {
  local copy=$1 run=$2 settings=$3 seed=$4 steps=$5
  shift 5
  local dir="$work/$copy" user
  user=$(user_of "$copy")
  mkdir -p "$user" && printf '%s' "$settings" > "$user/temra.ini" || fail "cannot write the settings of $copy"
  printf '%s\n' "$steps" > "$work/$run.script"
  (cd "$dir/game" && as_copy "$copy" env \
    ARDENT_SKIP_LOGOS=1 ARDENT_SCRIPT="$work/$run.script" ARDENT_SEED="$seed" "$@" \
    "$program" --forceANGLE --VORLIXreport > "$work/$run.log" 2>&1) &
  copy_pid=$!
}
# finish_copy <run> <pid>: waits for the run and checks its log.
finish_copy() {
  wait "$2"
  local code=$?
  [ $code = 0 ] || fail "run $1 ended with $code: $(tail -20 "$work/$1.log")"
  check_log "$1"
}
# run_copy <copy> <run> <config> <seed> <script> [VAR=value...]: start_copy, then finish_copy.
run_copy() {
  start_copy "$@"
  finish_copy "$2" "$copy_pid"
}

# The faults no run may show in its log: a message of the game, a text that drops its arguments or a
# numbered stand-in of a text table, a window that is not built, a failed check of the program.
check_log() {
  local log="$work/$1.log" messages
  messages=$(grep "Message:" "$log")
  [ -z "$messages" ] || fail "run $1 reported a message: $messages"
  ! grep -q "A text does not use all its arguments" "$log" ||
    fail "run $1 formatted a text that drops its arguments: $(grep 'does not use all its arguments' "$log" | head -3)"
  "$pictures" texts "$log" > "$work/$1.texts" || fail "run $1 showed a stand-in: $(head -3 "$work/$1.texts")"
  ! grep -q "not built yet" "$log" || fail "run $1 met a window not built yet: $(grep 'not built yet' "$log" | head -3)"
  ! grep -qi "assert\|runtime error:\|AddressSanitizer\|LeakSanitizer" "$log" ||
    fail "run $1 met a fault: $(grep -i 'assert\|runtime error:\|Sanitizer' "$log" | head -3)"
}

# look_at <folder> <picture>...: the pictures (names without .png) of the folder against their references
# and the checks listed beside them; renewed instead when ARDENT_RENEW_PICTURES is set.
look_at() {
  local folder=$1
  shift
  if [ -n "${ARDENT_RENEW_PICTURES:-}" ]; then
    "$pictures" renew "$references" "$folder" "$@" > "$work/renew.log" 2>&1 ||
      fail "the pictures were not renewed: $(grep -v '^ratio\|^originalRatio\|^targetGameWidth' "$work/renew.log")"
    return 0
  fi
  "$pictures" check "$references" "$folder" "$failed_pictures" "$@" > "$work/look.log" 2>&1 ||
    fail "the pictures do not show what they must:
$(grep -v '^ratio\|^originalRatio\|^targetGameWidth\|every check passed$' "$work/look.log")"
}

# keep: every copy's pictures and the runs' logs and scripts, when ARDENT_E2E_KEEP names a folder.
keep() {
  [ -n "${ARDENT_E2E_KEEP:-}" ] || return 0
  mkdir -p "$ARDENT_E2E_KEEP" || return 0
  local file
  for file in "$work"/*/game/*.png "$work"/*/game/*.txt "$work"/*.log "$work"/*.script "$work"/*.txt; do
    [ -f "$file" ] && cp "$file" "$ARDENT_E2E_KEEP"/
  done
  # Each copy's own log in its user folder (the store link's refusals are written only there), named by
  # its copy.
  local copy
  for copy in "$work"/*/; do
    copy=$(basename "$copy")
    file="$(user_of "$copy")/vorlix_log.txt"
    [ -f "$file" ] && cp "$file" "$ARDENT_E2E_KEEP/${copy}_vorlix_log.txt"
  done
  return 0
}

# The hand-over between a scenario's parts: each part hands over in a folder of its own,
# $handover/<part>, emptied as the part begins, so that parts that need nothing of each other run side by
# side. give <file>...: files of this part for the later ones; take <part> <file> <to>: a file the named
# earlier part gave, copied to <to>.
give() {
  cp "$@" "$handover/$scenario/" || fail "cannot hand over to $handover/$scenario"
}
take() {
  [ -f "$handover/$1/$2" ] || fail "no \"$2\" in $handover/$1: the part before this one has not run, or failed"
  cp "$handover/$1/$2" "$3" || fail "cannot take over $2 from $handover/$1"
}

# ---- The hot-seat week ----

# ---- The hot-seat week ----

# road_picture <window> <suffix> [wait|now]: the steps that picture a window of the road as
# hotseat_<window>_<suffix>.png, the pointer brought to rest beside what it shows first (with "wait" only
# a wait, with "now" at once); without a suffix only the settling that the next step waits for.
road_picture() {
  if [ -z "$2" ]; then
    [ -n "${3:-}" ] || echo settle
    return 0
  fi
  case ${3:-} in
  wait) echo "wait 300" ;;
  now) ;;
  *) printf 'move 560 560\nsettle\nwait 300\n' ;;
  esac
  echo "shot hotseat_$1_$2.png"
}
# The road from the main menu to the map, at 1066 wide in HD: New Game, the game type's Multiplayer, the
# hot-seat dialog with both names typed, the scenario list opened and Fourways (its second row with two
# people) chosen; on the advanced options page the people stand on the first colours they may play (red
# and blue), and two clicks on tan's flag bring Ann there and then Bob (Ann back on red, blue left to the
# computer); Begin. The people play first, each day in the order of their colours, then the computers:
# Ann's turn is announced (red) and ended (her hero could still move: the question answered), then Bob's
# (tan), then blue's computer turn is shown and ends by itself, as green's does. Each window is pictured
# with the pointer brought to rest beside what it shows. The game is saved on Ann's turn of day 2, for the
# week. Without a suffix the road takes no pictures (the week's runs, whose road the setup has pictured).
#   hot_seat_road [suffix]
hot_seat_road() {
  echo "stage mainmenu
$(road_picture mainmenu "${1:-}")
click 645 74
settle
$(road_picture gametype "${1:-}")
click 645 184
stage multiplayer
click widget:102
settle
click widget:511
type Ann
click widget:512
type Bob
$(road_picture names "${1:-}")
click widget:519
settle
click widget:126
settle
wait 450
click widget:140
settle
click widget:105
settle
$(road_picture scenario "${1:-}")
click widget:127
settle
click widget:261
settle
click widget:261
settle
$(road_picture options "${1:-}")
click widget:183
stage loading 6
stage modal 1
$(road_picture announce "${1:-}" wait)
key return
stage turn 1
key e
stage modal 1
key return
stage modal 1
key return
stage turn 1
key e
stage modal 1
key return
stage computer 1
$(road_picture computer "${1:-}" now)
stage modal 1
key return
stage turn 2"
}
# The steps that save the game under a name from the adventure map (the name typed, the notice that it
# was saved answered).
save_steps() {
  echo "key s
stage modal 1
type $1
key return
stage modal 1
key return"
}

# Fourways' two bands of monsters that never flee: one three cells east of Ann's hero (red, at 10,9), one
# three cells west of the blue computer's (at 64,9), both off the cells the network game's walks pass.
ann_guard=13,9 blue_guard=61,11

# The week after the road, in two halves, each a run of its own. The first: on Ann's turn of day 2 her hero
# walks into the band east of him and the battle is pictured as it opens, then fought by the autopilot's
# clicks (Auto) to its results; then every turn is ended to day 5 (each person's turn announced and
# answered, each computer's turn played on screen, the blue computer's battle with its band simulated
# unseen), and the game saved on Ann's turn of day 5 and the program quit. The second: that game loaded from
# the main menu, every turn ended on to day 8, the map pictured, the game saved, left, loaded again from the
# main menu and the program quit there. A saved game keeps no names (the people are their colours once it
# is loaded).
hot_seat_early() {
  echo "$(hot_seat_road)
stage map 2
click cell:$ann_guard
settle
click cell:$ann_guard
stage battle 0
shot hotseat_battle_$1.png
key a
stage results
key return
stage map 2
days 5
$(save_steps Day5)
quit"
}
hot_seat_late() {
  echo "stage mainmenu
load Day5.gm2
stage modal 1
key return
stage turn 5
days 8
move 480 560
settle
wait 300
shot hotseat_day8_$1.png
$(save_steps Week)
key escape
stage modal 1
key return
stage mainmenu
load Week.gm2
stage modal 1
key return
stage turn 8
key escape
stage modal 1
key return
stage mainmenu
quit"
}

group_HotSeatSetup() {
  new_copy hd
  run_copy hd hotseat_road "$(config 1066 1)" 5 "$(hot_seat_road 1066_hd)
$(save_steps "Hot seat")
quit"
  local log="$work/hotseat_road.log" games
  games=$(games_of hd)
  grep -q "^text: Ann, it is your turn\.$" "$log" || fail "Ann's turn was not announced: $(grep '^text:' "$log" | tail -5)"
  grep -q "^text: Bob, it is your turn\.$" "$log" || fail "Bob's turn was not announced: $(grep '^text:' "$log" | tail -5)"
  [ -f "$games/Hot seat.gm2" ] || fail "the road saved no \"Hot seat.gm2\": $(ls "$games")"
  "$tool" --data "$work/hd/game" dump "$games/Hot seat.gm2" > "$work/hotseat_day1.txt" 2>&1 ||
    fail "the world tool could not dump the day's save: $(tail -3 "$work/hotseat_day1.txt")"
  local dump="$work/hotseat_day1.txt"
  grep -q "^scenario=Fourways " "$dump" || fail "the game is not on Fourways: $(grep '^scenario' "$dump")"
  # Ann took red and Bob tan, the seats people may take; blue and green are the computer's.
  grep -q "^player0 human_seat=1 " "$dump" && grep -q "^player2 human_seat=1 " "$dump" &&
    grep -q "^player1 human_seat=0 " "$dump" && grep -q "^player3 human_seat=0 " "$dump" ||
    fail "the seats: $(grep '^player[0-3] ' "$dump")"
  local shot
  for shot in mainmenu gametype names scenario options announce computer; do
    [ "$(png_size "$work/hd/game/hotseat_${shot}_1066_hd.png")" = 1279x720 ] ||
      fail "hotseat_${shot}_1066_hd.png is not a picture of the window"
  done
  look_at "$work/hd/game" hotseat_mainmenu_1066_hd hotseat_gametype_1066_hd hotseat_names_1066_hd \
    hotseat_scenario_1066_hd hotseat_options_1066_hd hotseat_announce_1066_hd hotseat_computer_1066_hd
  give "$games/Hot seat.gm2" "$dump" "$log"
}

# A town's buildings in a dump: "built <town> <list>".
built_of() { sed -n "s/^town $2 owner=[0-9-]* built=\([0-9,]*\) .*/\1/p" "$1"; }

# The week at 1066 wide in HD and at 800 wide in SD, each played from the main menu twice with one seed
# (rounds a and b), each half of each round a part of its own in a copy of its own: the early half
# (HotSeatWeekHD, and HotSeatWeekHDAgain in round b; the same for SD) hands over its save of day 5, its log
# and its picture, and the late half (HotSeatWeekHDEnd, HotSeatWeekHDAgainEnd) plays on from its own round's
# day-5 save and hands over its save of day 8, its log and its picture. The rounds need nothing of each
# other and run side by side; the window's last part (HotSeatWeekHDChecks, HotSeatWeekSDChecks) wants the
# same bytes of both on day 5 and on day 8 and looks at round a's pictures, and in HD makes the checks of
# the week on round a's saves and logs.
#   week_window <window>: the window of HD or SD as its width, whether it is HD, and the pictures' suffix.
week_window() { if [ "$1" = HD ]; then echo "1066 1 1066_hd"; else echo "800 0 800_sd"; fi; }
#   week_part <window> <round> <half>: the part that plays the half of the round.
week_part() { echo "HotSeatWeek$1$([ "$2" = b ] && echo Again)$([ "$3" = late ] && echo End)"; }
#   week_half <window> <round> <half>: the half (early or late) of the round, its run and copy named
#   week_<suffix>_<round> (early) or week_<suffix>_<round>_late (late); the late half plays the round's
#   day-5 save put into its copy's games folder. It hands over its save as day5.gm2 or week.gm2, its log
#   and its picture.
week_half() {
  local width hd sfx run
  read -r width hd sfx <<< "$(week_window "$1")"
  run=week_${sfx}_$2
  [ "$3" = early ] || run=${run}_late
  new_copy "$run"
  local games save=Week.gm2 shot=hotseat_day8_$sfx
  games=$(games_of "$run")
  if [ "$3" = early ]; then
    save=Day5.gm2 shot=hotseat_battle_$sfx
  else
    mkdir -p "$games" || fail "cannot make the games folder of $run"
    take "$(week_part "$1" "$2" early)" day5.gm2 "$games/Day5.gm2"
  fi
  # The computer kingdoms' turns and the battles on the way wait out their animations on a clock eight
  # times as fast (ARDENT_CLOCK_SPEED): the same week, drawn alike, in a fraction of the waits.
  run_copy "$run" "$run" "$(config "$width" "$hd")" 11 "$(hot_seat_$3 "$sfx")" ARDENT_CLOCK_SPEED=8
  [ -f "$games/$save" ] || fail "the $sfx week's $3 half saved no \"$save\": $(ls "$games")"
  cp "$games/$save" "$work/${save,,}" || fail "cannot hand over the $sfx week"
  give "$work/${save,,}" "$work/$run.log" "$work/$run/game/$shot.png"
}
# week_checks <window>: both rounds' saves of day 5 and of day 8 the same bytes, and round a's pictures
# looked at in the folder of its early run's copy, where its logs are taken over too.
week_checks() {
  local sfx save round
  sfx=$(week_window "$1" | cut -d' ' -f3)
  for save in day5 week; do
    for round in a b; do
      take "$(week_part "$1" "$round" "$([ $save = day5 ] && echo early || echo late)")" "$save.gm2" \
        "$work/${save}_${sfx}_$round.gm2"
    done
    cmp -s "$work/${save}_${sfx}_a.gm2" "$work/${save}_${sfx}_b.gm2" ||
      fail "the $sfx week played twice with one seed saved other bytes on day $([ $save = day5 ] && echo 5 || echo 8)"
  done
  mkdir -p "$work/week_${sfx}_a/game" || fail "cannot make the first $sfx round's folder"
  take "$(week_part "$1" a early)" "week_${sfx}_a.log" "$work/week_${sfx}_a.log"
  take "$(week_part "$1" a late)" "week_${sfx}_a_late.log" "$work/week_${sfx}_a_late.log"
  take "$(week_part "$1" a early)" "hotseat_battle_$sfx.png" "$work/week_${sfx}_a/game/"
  take "$(week_part "$1" a late)" "hotseat_day8_$sfx.png" "$work/week_${sfx}_a/game/"
  look_at "$work/week_${sfx}_a/game" "hotseat_battle_$sfx" "hotseat_day8_$sfx"
}
group_HotSeatWeekHD() {
  week_half HD a early
}
group_HotSeatWeekHDEnd() {
  week_half HD a late
}
group_HotSeatWeekHDAgain() {
  week_half HD b early
}
group_HotSeatWeekHDAgainEnd() {
  week_half HD b late
}
group_HotSeatWeekSD() {
  week_half SD a early
}
group_HotSeatWeekSDEnd() {
  week_half SD a late
}
group_HotSeatWeekSDAgain() {
  week_half SD b early
}
group_HotSeatWeekSDAgainEnd() {
  week_half SD b late
}
group_HotSeatWeekSDChecks() {
  week_checks SD
}
group_HotSeatWeekHDChecks() {
  week_checks HD
  # The world tool reads the saves with a copy's data.
  new_copy check
  local data="$work/check/game"
  # Day 8 is the first of the second week.
  local dump="$work/week.txt" early="$work/week_1066_hd_a.log" late="$work/week_1066_hd_a_late.log"
  local log="$work/week_1066_hd_a_whole.log"
  cat "$early" "$late" > "$log" || fail "cannot join the week's logs"
  "$tool" --data "$data" dump "$work/week_1066_hd_a.gm2" > "$dump" 2>&1 ||
    fail "the world tool could not dump the week's save: $(tail -3 "$dump")"
  grep -q "^date day=1 week=2 month=1$" "$dump" || fail "the save is not of day 8: $(grep '^date' "$dump")"
  # The computer kingdoms, blue (1) and green (3), played their week: each has a hero out in the land,
  # more than three cells from its town (1 at 62,8 and 3 at 62,62, in the map's order of the kingdoms),
  # and built in its town beyond what the game began with.
  (cd "$data/data/maps/EN" && "$tool" newgame Fourways.z8m --humans 5 --out "$work/start.gm2") \
    > "$work/start.log" 2>&1 || fail "the world tool could not begin Fourways: $(tail -3 "$work/start.log")"
  "$tool" --data "$data" dump "$work/start.gm2" > "$work/start.txt" 2>&1 ||
    fail "the world tool could not dump the game's start"
  local player tx ty
  for player in "1 62 8" "3 62 62"; do
    read -r player tx ty <<< "$player"
    grep -q "^town $player owner=$player " "$dump" || fail "player $player lost its town: $(grep "^town $player " "$dump")"
    sed -n "s/^hero_state [0-9]* owner=$player at=\([0-9]*\),\([0-9]*\),.*/\1 \2/p" "$dump" |
      awk -v x="$tx" -v y="$ty" '{ dx = $1 - x; dy = $2 - y; if (dx * dx > 9 || dy * dy > 9) out = 1 } END { exit !out }' ||
      fail "player $player has no hero out in the land: $(grep "^hero_state [0-9]* owner=$player " "$dump")"
    local before after
    before=$(built_of "$work/start.txt" "$player") after=$(built_of "$dump" "$player")
    [ -n "$(comm -13 <(tr ',' '\n' <<< "$before" | sort) <(tr ',' '\n' <<< "$after" | sort))" ] ||
      fail "player $player built nothing in the week: $before then $after"
  done
  # Each person's turn was announced on each day: in the first half by the people's names, Ann's on days 1
  # to 5 and Bob's on days 1 to 4; in the second, loaded, by their colours: red's on days 5 to 8 and once
  # more when the game is loaded again, tan's on days 5 to 7.
  local file who want count
  while read -r file who want; do
    count=$(grep -c "^box: $who, it is your turn\.$" "$file")
    [ "$count" = "$want" ] || fail "$who's turn was announced $count times in $(basename "$file"), not $want"
  done <<< "$early Ann 5
$early Bob 4
$late Red 5
$late Tan 3"
  # Every computer turn, blue's and green's on days 1 to 7, ended by itself with heroes moved.
  local player day line
  for player in 1 3; do
    for day in 1 2 3 4 5 6 7; do
      line=$(grep "^advManager: player $player's computer turn of day $day ended, " "$log")
      [ -n "$line" ] || fail "player $player's computer turn of day $day did not end: $(grep 'computer turn' "$log" | tail -3)"
      ! grep -q " 0 of its heroes moved$" <<< "$line" || fail "$line"
    done
  done
  # Both kinds of battle: Ann's, fought on its screen (the one battle screen of the week, the battle's lines
  # in the log), and the blue computer's, simulated: its band is gone from the map though no other screen
  # showed a battle (people's heroes walk only where the script sends them, and only Ann's did).
  local battles guard
  battles=$(grep -c "^autopilot: stage battle 0$" "$log")
  [ "$battles" = 1 ] || fail "the week showed $battles battle screens, not Ann's alone"
  grep -q "^battle: " "$log" || fail "Ann's battle wrote no line: $(grep -i 'battle' "$log" | head -3)"
  grep -q "^cell_object kind=54 at=$ann_guard,0$" "$work/start.txt" &&
    grep -q "^cell_object kind=54 at=$blue_guard,0$" "$work/start.txt" ||
    fail "Fourways begins without its two bands: $(grep '^cell_object kind=54 ' "$work/start.txt")"
  for guard in "$ann_guard" "$blue_guard"; do
    ! grep -q "^cell_object kind=54 at=$guard,0$" "$dump" || fail "the band at $guard still stands: nobody fought it"
  done
}

# ---- The network game ----

# The store service of the two copies on 127.0.0.1, with its tap and its inject file: start_store sets
# $store_port. The copies meet only through it.
start_store() {
  : > "$work/inject.txt"
  "$store" --port 0 --home "$work" --tap "$work/tap.txt" --inject "$work/inject.txt" > "$work/store.out" 2>&1 &
  background+=("$!")
  store_port=$(listening_port "$work/store.out")
  [ -n "$store_port" ] || fail "no store service: $(cat "$work/store.out")"
}
# wait_logged_on <user>: until the service says the user logged on (up to 120 s), which a copy does as it
# starts. The guest is started once the host has logged on, so that the service numbers them in the same order
# in every run; it needs no wait for the hosted game: its own "mp join" finds the game in the multiplayer
# window's list, which asks the service again every half second while it is empty, and so it starts and goes
# online while the host is still hosting.
wait_logged_on() {
  local _
  for _ in $(seq 1 2400); do
    grep -q "\[STORE\] $1 logged on as " "$work/store.out" && return 0
    sleep 0.05
  done
  fail "$1 never logged on to the store service: $(cat "$work/store.out")"
}
# The road of both copies: New Game, the game type's Multiplayer, online through the service.
net_road() {
  echo "stage mainmenu
click 645 74
settle
click 645 184
stage multiplayer"
}
# Alice hosts "Duel", waits for Bob's seat and until he holds her whole list (a guest takes the host's
# clicks only once it holds the list), shows the scenario list and picks Fourways (its second row). Her
# Begin after it needs no wait: the game she sends is built from her own choice.
net_host_lobby() {
  echo "$(net_road)
mp host Duel
stage lobby 2
stage lobbyheld 1
click widget:126
settle
click widget:140
settle"
}
# Bob goes online, waits until the store's list shows "Duel" and joins it; his lobby's list comes from
# Alice.
net_guest_lobby() {
  echo "$(net_road)
click widget:104
settle
mp join Duel
stage lobby 2"
}
# The picture of a copy's screen, the pointer at rest on the border between the two panels.
net_shot() {
  echo "move 396 300
settle
wait 300
shot $1.png
dump $1.txt"
}
# start_net_copy <copy> <run> <user> <width> <hd> <seed> <script>
start_net_copy() {
  start_copy "$1" "$2" "$(config "$4" "$5")" "$6" "$7" ARDENT_STORE="127.0.0.1:$store_port" ARDENT_STORE_USER="$3"
  background+=("$copy_pid")
}
# The lobby's dump of a copy: its part, the people with their slots, the chosen scenario.
check_lobby_dump() {
  local dump="$work/$1/game/$2.txt"
  [ -f "$dump" ] || fail "$1 wrote no lobby dump"
  grep -qx "lobby=$3" "$dump" || fail "$1 is not the lobby's $3: $(cat "$dump")"
  grep -Eqx "people=(alice:[0-7],bob:[0-7]|bob:[0-7],alice:[0-7])" "$dump" ||
    fail "$1's lobby does not hold both people: $(grep '^people=' "$dump")"
  grep -qx "page=list" "$dump" && grep -qx "selected=1" "$dump" ||
    fail "$1's lobby does not show the list with Fourways chosen: $(head -14 "$dump")"
}

# Alice (HD, 1066 wide) hosts "Duel", Bob (SD, 800 wide) joins it: both lobbies hold both names, show the
# list Alice opened and the scenario she chose, each pictured. Bob's picture waits for Alice's (her choices
# were made two seconds before it), Alice stays until his is taken: Bob leaves first, then Alice.
group_NetworkLobby() {
  new_copy alice
  new_copy bob
  start_store
  start_net_copy alice lobby_alice alice 1066 1 21 "$(net_host_lobby)
wait 2000
$(net_shot net_lobby_host_1066_hd)
waitfile $work/bob/game/net_lobby_guest_800_sd.txt
quit"
  local alice=$copy_pid
  wait_logged_on alice
  start_net_copy bob lobby_bob bob 800 0 22 "$(net_guest_lobby)
waitfile $work/alice/game/net_lobby_host_1066_hd.txt
$(net_shot net_lobby_guest_800_sd)
quit"
  local bob=$copy_pid
  finish_copy lobby_bob "$bob"
  finish_copy lobby_alice "$alice"
  check_lobby_dump alice net_lobby_host_1066_hd host
  check_lobby_dump bob net_lobby_guest_800_sd guest
  [ "$(png_size "$work/alice/game/net_lobby_host_1066_hd.png")" = 1279x720 ] || fail "Alice's lobby is not a picture of her window"
  [ "$(png_size "$work/bob/game/net_lobby_guest_800_sd.png")" = 800x600 ] || fail "Bob's lobby is not a picture of his window"
  look_at "$work/alice/game" net_lobby_host_1066_hd
  look_at "$work/bob/game" net_lobby_guest_800_sd
  give "$work/alice/game/net_lobby_host_1066_hd.txt" "$work/bob/game/net_lobby_guest_800_sd.txt"
  keep
  echo "network lobby people=alice,bob"
}

# walk_steps <cell>: the person's hero selected on the map walks to the cell (the first click shows the
# path, the second sets off); the walk is played inside the click's handling, so the map comes to rest
# once it has ended.
walk_steps() {
  echo "click cell:$1
settle
click cell:$1
settle
rest"
}
# hero_on <dump> <owner> <cell>: whether a hero of the owner stands on the cell (of the surface).
hero_on() { grep -q "^hero [0-9]* owner=$2 at=$3,0$" "$1"; }
# heroes_of <dump> <owner>: where the owner's heroes stand, for a message.
heroes_of() { grep "^hero [0-9]* owner=$2 " "$1" | tr '\n' ' '; }

# NetworkPlay: the lobby again; Alice begins: the host's game is built, sent and played on both copies,
# Alice's turn first: both copies' maps hold the same kingdoms with their heroes on the same cells, and on
# Bob's the turn is Alice's. Once Bob's first map is dumped, Alice walks her hero two cells; Bob's map then
# shows it on its new cell (her walk's messages reached it). Alice ends her turn (her other hero could still
# move: the question answered): the game goes to Bob's machine, where his turn begins; he walks his hero two
# cells (his map is pictured once the panel of his turn's start, shown for three seconds, has given way to
# his hero's) and types a chat line on the map, which Alice's copy shows. Alice's map then shows Bob's hero on its
# new cell. Bob ends his turn: the day ends with the computers' turns and day 2 begins with Alice's turn on
# her machine, where she answers Bob on the chat line; both maps are pictured. Her answer is what her
# map's chat log surely holds in its picture: Bob's line and the notice of his turn live 20 and 30 seconds,
# and on a busy machine the day's end takes longer. Bob leaves first, then Alice, once her map has told that he
# left.
group_NetworkPlay() {
  # Fourways (72 wide): Alice's selected hero stands by her town in the north-west, at 10,9; Bob's (blue)
  # by his in the north-east, at 62,8.
  local alice_walk=11,11 bob_walk=63,10 chat="Well met, Alice" reply="Good day, Bob"
  local bob_game="$work/bob/game" alice_game="$work/alice/game"
  take NetworkLobby net_lobby_host_1066_hd.txt "$work/lobby_before.txt"
  new_copy alice
  new_copy bob
  start_store
  start_net_copy alice play_alice alice 1066 1 23 "$(net_host_lobby)
lobby begin
stage map 1
rest
dump net_play_host.txt
waitfile $bob_game/net_play_guest.txt
$(walk_steps "$alice_walk")
dump net_walk_host.txt
waitfile $bob_game/net_walk_guest.txt
key e
stage modal 1
key return
seen Bob: $chat
seen It is Bob's turn.
dump net_bobwalk_host.txt
stage modal 1
key return
stage map 2
key tab
type $reply
key return
settle
seen Alice: $reply
$(net_shot net_map_host_1066_hd)
waitfile $bob_game/net_end_guest.txt
seen * Bob has left the game.
quit"
  local alice=$copy_pid
  wait_logged_on alice
  start_net_copy bob play_bob bob 800 0 24 "$(net_guest_lobby)
stage game
rest
dump net_play_guest.txt
waitfile $alice_game/net_walk_host.txt
wait 5000
dump net_walk_guest.txt
stage modal 1
key return
stage map 1
$(walk_steps "$bob_walk")
wait 3000
dump net_bobwalk_guest.txt
$(net_shot net_map_guest_800_sd)
key tab
type $chat
key return
settle
key e
stage modal 1
key return
waitfile $alice_game/net_map_host_1066_hd.txt
dump net_end_guest.txt
quit"
  local bob=$copy_pid
  finish_copy play_bob "$bob"
  finish_copy play_alice "$alice"
  local host="$alice_game/net_play_host.txt" guest="$bob_game/net_play_guest.txt"
  [ -f "$host" ] && [ -f "$guest" ] || fail "a copy wrote no map dump"
  grep -qx "player=0" "$host" && grep -qx "player=0" "$guest" ||
    fail "the first turn is not Alice's (red) on both: $(grep '^player=' "$host" "$guest")"
  grep '^hero ' "$host" > "$work/heroes_alice.txt"
  grep '^hero ' "$guest" > "$work/heroes_bob.txt"
  [ "$(grep -c . "$work/heroes_alice.txt")" -ge 8 ] || fail "Alice's map holds too few heroes: $(cat "$work/heroes_alice.txt")"
  cmp -s "$work/heroes_alice.txt" "$work/heroes_bob.txt" ||
    fail "the two copies play other games: $(diff "$work/heroes_alice.txt" "$work/heroes_bob.txt" | head -5)"
  grep -q "^text: \* bob has come to the table\.$" "$work/play_alice.log" ||
    fail "Alice's map did not say that Bob came: $(grep '^text: \*' "$work/play_alice.log" | head -3)"
  # Alice's walk, on her map and on Bob's; his machine never played her turn as the computer's.
  local walked="$alice_game/net_walk_host.txt" seen="$bob_game/net_walk_guest.txt"
  ! hero_on "$host" 0 "$alice_walk" && hero_on "$walked" 0 "$alice_walk" ||
    fail "Alice's hero did not walk to $alice_walk: $(heroes_of "$host" 0)-> $(heroes_of "$walked" 0)"
  hero_on "$seen" 0 "$alice_walk" || fail "Bob's map does not show Alice's hero on its new cell: $(heroes_of "$seen" 0)"
  ! grep -q "player 0's computer turn" "$work/play_bob.log" || fail "Bob's machine played Alice's turn as the computer's"
  # Bob's turn on his machine: his walk, on his map and on Alice's, and no turn of a person played as the
  # computer's on either machine.
  local bob_walked="$bob_game/net_bobwalk_guest.txt" alice_saw="$alice_game/net_bobwalk_host.txt"
  ! hero_on "$guest" 1 "$bob_walk" && hero_on "$bob_walked" 1 "$bob_walk" ||
    fail "Bob's hero did not walk to $bob_walk: $(heroes_of "$guest" 1)-> $(heroes_of "$bob_walked" 1)"
  hero_on "$alice_saw" 1 "$bob_walk" || fail "Alice's map does not show Bob's hero on its new cell: $(heroes_of "$alice_saw" 1)"
  ! grep -q "player [01]'s computer turn" "$work/play_alice.log" "$work/play_bob.log" ||
    fail "a person's turn was played as the computer's: $(grep "player [01]'s computer turn" "$work/play_alice.log" "$work/play_bob.log")"
  grep -qx "player=0" "$alice_game/net_map_host_1066_hd.txt" && grep -qx "day=2" "$alice_game/net_map_host_1066_hd.txt" ||
    fail "day 2 did not begin with Alice's turn: $(grep '^player=\|^day=' "$alice_game/net_map_host_1066_hd.txt")"
  [ "$(png_size "$alice_game/net_map_host_1066_hd.png")" = 1279x720 ] || fail "Alice's map is not a picture of her window"
  [ "$(png_size "$bob_game/net_map_guest_800_sd.png")" = 800x600 ] || fail "Bob's map is not a picture of his window"
  look_at "$alice_game" net_map_host_1066_hd
  look_at "$bob_game" net_map_guest_800_sd
  give "$host" "$guest"
  keep
  echo "network play heroes=$(grep -c . "$work/heroes_alice.txt") turn=alice walked=alice,bob chat=bob day=2"
}

# wait_for <file> <what>: until the file exists (up to 120 s), the copies' runs going on meanwhile.
wait_for() {
  local _
  for _ in $(seq 1 600); do [ -e "$1" ] && return 0; sleep 0.2; done
  fail "$2 never came"
}
# inject <from> <hex>: a datagram from the user to Alice, through the store's inject file.
inject() { printf 'alice %s %s\n' "$1" "$2" >> "$work/inject.txt"; }
# A user's store id as the service gave it at the logon (the id its drop lines name).
store_id_of() { sed -n "s/.*\[STORE\] $1 logged on as \([0-9a-f]*\)\./\1/p" "$work/store.out" | head -1; }

# NetworkDrop: the game of NetworkPlay again (the same seeds). On Alice's first turn six datagrams from
# Bob's user reach her copy through the store's inject file, each a fault another layer must catch: a link
# update longer than it says, one signed by another user, the server's word "bob left" from Bob, Bob's
# machine removing Alice's, a victory claimed by Bob out of turn with a condition not the game's, and a
# level-up answer that no wait awaits. Each is dropped with a log line naming Bob, and the game goes on;
# then Bob quits: Alice's map tells that he left (pictured once the notice is in the chat log and the map
# rests between two inputs, never amid a redraw), and she plays on to day 2.
group_NetworkDrop() {
  take NetworkPlay net_play_host.txt "$work/play_before.txt"
  new_copy alice
  new_copy bob
  start_store
  local bob_may_quit="$work/bob_may_quit" bob_gone="$work/bob_gone"
  start_net_copy alice drop_alice alice 1066 1 23 "$(net_host_lobby)
lobby begin
stage map 1
rest
dump net_drop_start.txt
waitfile $bob_gone
seen has left the game.
move 396 420
settle
wait 300
rest
shot net_drop_host_1066_hd.png
days 2
dump net_drop_host.txt
quit"
  local alice=$copy_pid
  wait_logged_on alice
  start_net_copy bob drop_bob bob 800 0 24 "$(net_guest_lobby)
stage game
rest
dump net_drop_guest.txt
waitfile $bob_may_quit
quit"
  local bob=$copy_pid
  wait_for "$work/bob/game/net_drop_guest.txt" "Bob's map"
  wait_for "$work/alice/game/net_drop_start.txt" "Alice's map"
  local start="$work/alice/game/net_drop_start.txt"
  grep '^hero ' "$start" | cmp -s - <(grep '^hero ' "$work/play_before.txt") ||
    fail "the game is not NetworkPlay's: $(diff <(grep '^hero ' "$start") <(grep '^hero ' "$work/play_before.txt") | head -5)"
  # Bob's seat and machine as Alice's copy knows them.
  local seat machine name alice_id bob_id
  read -r seat machine name <<< "$(sed -n 's/^seat \([0-7]\) human=1 here=0 peer=\([2-9]\) name=\(.*\)$/\1 \2 \3/p' "$start")"
  [ -n "$seat" ] && [ "$machine" != 0 ] || fail "Alice's map has no seat of Bob's: $(grep '^seat ' "$start")"
  grep -qx "player=0" "$start" || fail "the first turn is not Alice's: $(grep '^player=' "$start")"
  alice_id=$(store_id_of alice) bob_id=$(store_id_of bob)
  [ -n "$alice_id" ] && [ -n "$bob_id" ] || fail "the store named no ids: $(cat "$work/store.out")"
  local frame=("$tool" netframe --player "$seat" --machine "$machine" --to 1)
  local chat
  chat=$(printf 'not so fast' | od -An -tx1 | tr -d ' \n')00
  # The six framed at once (each a start of the world tool, 0.5 s of wall time at a load of 21 on 8 cores,
  # while both copies only wait), then injected in their order.
  frame_into() {
    local into=$1
    shift
    "$@" > "$into"
  }
  local framing=() pid n
  frame_into "$work/datagram1" "${frame[@]}" --id 1004 --payload "$chat" --sender bob --length 4000 &
  framing+=("$!")
  frame_into "$work/datagram2" "${frame[@]}" --id 1004 --payload "$chat" --sender "$alice_id" &
  framing+=("$!")
  frame_into "$work/datagram3" "$tool" netframe status --left --position 1 --sender bob &
  framing+=("$!")
  frame_into "$work/datagram4" "${frame[@]}" --id 1079 --payload 01000000 --sender bob &
  framing+=("$!")
  frame_into "$work/datagram5" "${frame[@]}" --id 1019 \
    --payload "$(printf '%02x000000' "$seat")$(printf '07%0142d' 0)" --sender bob &
  framing+=("$!")
  frame_into "$work/datagram6" "${frame[@]}" --id 1011 --payload "$(printf '%080d' 0)" --sender bob &
  framing+=("$!")
  for pid in "${framing[@]}"; do wait "$pid" || fail "the world tool framed no datagram"; done
  for n in 1 2 3 4 5 6; do
    [ -s "$work/datagram$n" ] && inject bob "$(cat "$work/datagram$n")" || fail "the world tool framed no datagram"
  done
  # Each dropped with a line that names Bob: the link's by his store id, the game's by his machine's name.
  local port_log drops _
  port_log="$(user_of alice)/vorlix_log.txt"
  for _ in $(seq 1 600); do
    drops=$(grep -E "^\[STEAM_CLIENT\] .* from $bob_id\.$|^Network: message [0-9]+ from player $seat \(machine $machine bob\) dropped: " "$port_log")
    [ "$(grep -c . <<< "$drops")" -ge 6 ] && break
    sleep 0.2
  done
  local expect
  for expect in "Dropped a ClientLocalUpdate longer than its datagram from $bob_id." \
    "Dropped a ClientLocalUpdate speaking for another player from $bob_id." \
    "Dropped a MsgPlayerStatusUpdate_t from a player, not the server, from $bob_id." \
    "message 1079 from player $seat (machine $machine bob) dropped: only the host or the machine in turn removes a machine" \
    "message 1019 from player $seat (machine $machine bob) dropped: player $seat does not hold the turn" \
    "message 1011 from player $seat (machine $machine bob) dropped: no handler here takes message 1011"; do
    grep -qF "$expect" <<< "$drops" || fail "Alice's copy did not drop as it must: \"$expect\" is not in
$drops"
  done
  : > "$bob_may_quit"
  finish_copy drop_bob "$bob"
  : > "$bob_gone"
  finish_copy drop_alice "$alice"
  local host="$work/alice/game/net_drop_host.txt"
  [ -f "$host" ] || fail "Alice wrote no map dump after Bob left"
  # The chat log is drawn as one text: the notice is its first line, or a later one while Bob's coming
  # (shown for 20 s) is still in it.
  grep -qE "^text: (.*\\\\n)?\* $name has left the game\.$" "$work/drop_alice.log" ||
    fail "Alice's map did not say that Bob left: $(grep '^text: \*' "$work/drop_alice.log" | tail -3)"
  grep -qx "player=0" "$host" || fail "Alice does not play on: $(grep '^player=' "$host")"
  # The map counts what was refused since the game began (the lobby's refusals are not the game's) and
  # names the machine that left by its store user.
  grep -qx "network day=1 dropped=0 left=none" "$start" ||
    fail "Alice's copy refused something before the injected six: $(grep '^network ' "$start")"
  local line
  line=$(grep '^network ' "$host")
  [ "$line" = "network day=2 dropped=6 left=bob" ] || fail "Alice's copy tells: $line (Bob's seat: $name)"
  [ "$(png_size "$work/alice/game/net_drop_host_1066_hd.png")" = 1279x720 ] || fail "Alice's drop is not a picture of her window"
  look_at "$work/alice/game" net_drop_host_1066_hd
  keep
  echo "$line"
}

# ---- The computer-only game ----

# Fourways with every seat the computer's, played headless by the world tool to its winner (at most 336
# days, twelve months), twice with one seed: the day lines, the winner and the saved game the same bytes.
group_ComputerGame() {
  new_copy computer
  local maps="$work/computer/game/data/maps/EN" run pids=()
  # The two games at once: each is a year of turns.
  for run in 1 2; do
    (cd "$maps" && exec "$tool" aigame Fourways.z8m --seed 1 --days 336 --out "$work/aigame$run.gm1") \
      > "$work/aigame$run.txt" 2> "$work/aigame$run.log" &
    pids+=("$!")
    background+=("$!")
  done
  for run in 1 2; do
    wait "${pids[$((run - 1))]}" || fail "aigame ($run) ended with an error: $(tail -5 "$work/aigame$run.log")"
  done
  grep -q "^winner=[0-9]" "$work/aigame1.txt" ||
    fail "the computers' game named no winner: $(tail -3 "$work/aigame1.txt")"
  cmp -s "$work/aigame1.txt" "$work/aigame2.txt" || fail "the same seed played another game: $(diff "$work/aigame1.txt" "$work/aigame2.txt" | head -5)"
  cmp -s "$work/aigame1.gm1" "$work/aigame2.gm1" || fail "the same seed saved other bytes"
  echo "computer game $(tail -1 "$work/aigame1.txt")"
}

declare -F "group_$scenario" > /dev/null || fail "no such part: $(declare -F | sed -n 's/^declare -f group_//p' | tr '\n' ' ')"
rm -rf "${handover:?}/$scenario" && mkdir -p "$handover/$scenario" || fail "cannot make the hand-over folder of $scenario"
"group_$scenario"

keep
echo "passed"
