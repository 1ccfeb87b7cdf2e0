#!/usr/bin/env bash
# The HD end-to-end road played on a real X server as a person plays it: a virtual X display (Xvfb) the size
# of the window, the program started on a copy of the sample data set, and every click and key given through
# SDL's own input by xdotool, in window pixels: New Game, the chest two cells east (its path, the walk, the
# gold taken), the walk into the monsters, the battle (the mouse over the field, then automatic combat), the
# results window, the save box with a name typed with Shift, and the way out through the main menu. The
# autopilot only watches: its script is the stages the road passes, which it says in the log, and the script
# here waits for each before it plays on. Pictures of the display are taken on the way and looked at by the
# picture checks (the lists in <lists>: the pointer at the mouse's place, the typed name in the save box,
# no side areas on the wide map); the saved game must carry the capitals typed.
# The road "kingdom" plays the town part of the kingdom run instead: New Game, the town entered from the
# map's town list (two clicks), the marketplace built from the hall, wood sold at it, the town left, the game
# saved as "Xd Town" and the way out; the world tool's dump of the save must show the marketplace built and
# the resources after the trade.
#
#   xdisplay_run.sh <sample data set> <ardent_install> <ardentfall> <ardent_pictures> <lists> <pictures>
#                   [WxH] [road: amber (the default) or kingdom] [worldtool, for the kingdom road]
#
# Exit code 0 when the road was played and every check passed, 1 on a failure, 77 (skipped) where no X server
# can start: the line before it says why.
set -u
[ $# -ge 6 ] || {
  echo "usage: $0 <sample data set> <ardent_install> <ardentfall> <ardent_pictures> <lists> <pictures> [WxH]"
  exit 2
}
set_dir=$(realpath "$1") install=$(realpath "$2") program=$(realpath "$3") pictures_tool=$(realpath "$4")
lists=$(realpath "$5") out=$(realpath -m "$6") size=${7:-1280x720} road=${8:-amber} worldtool=${9:-}
case $road in
amber) ;;
kingdom) [ -n "$worldtool" ] && worldtool=$(realpath "$worldtool") || { echo "the kingdom road needs the world tool"; exit 2; } ;;
*) echo "no road \"$road\" (amber or kingdom)"; exit 2 ;;
esac
w=${size%x*} h=${size#*x}
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-xrun-XXXXXX") || exit 1
xpid="" ppid_game="" pixels_pid=""
cleanup() {
  [ -n "$ppid_game" ] && kill "$ppid_game" 2> /dev/null
  [ -n "$xpid" ] && kill "$xpid" 2> /dev/null
  [ -n "$pixels_pid" ] && kill "$pixels_pid" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  if [ -f "$work/run.log" ]; then
    cp "$work/run.log" "$out/x_run.log"
    echo "--- the run's last lines (the whole log is $out/x_run.log):"
    tail -15 "$work/run.log"
  fi
  exit 1
}
skip() {
  echo "SKIPPED: $* (the real-display road was not played)"
  exit 77
}
for tool in Xvfb xdotool import; do
  command -v "$tool" > /dev/null || skip "$tool is not installed; scripts/install-deps.sh installs it"
done

# A display number nobody holds. Two runs side by side may try the same one: the server that does not get
# the number's lock ends, and its run tries the next; the number is taken once the server writes it, which
# it does when it takes connections.
display=""
for n in $(seq 90 189); do
  [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
  : > "$work/display"
  Xvfb ":$n" -displayfd 5 -screen 0 "${size}x24" -nolisten tcp 5> "$work/display" > "$work/xvfb.log" 2>&1 &
  xpid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xpid" 2> /dev/null || break
    sleep 0.1
  done
  if [ -s "$work/display" ]; then
    display=$n
    break
  fi
  kill "$xpid" 2> /dev/null
  wait "$xpid" 2> /dev/null
  xpid=""
  # Another reason than a number held: no server starts here.
  grep -q "already running\|already active" "$work/xvfb.log" || break
done
export DISPLAY=":${display:-none}"
[ -n "$display" ] && xdotool getdisplaygeometry > /dev/null 2>&1 ||
  skip "no X server could start here: $(tail -3 "$work/xvfb.log" | tr '\n' ' ')"

[ -e "$set_dir/data/.ardent-sample-data" ] || fail "$set_dir holds no sample data set"
mkdir -p "$work/game" "$out" && cp -R "$set_dir/." "$work/game/" || fail "cannot copy the sample data set"
rm -f "$out"/x_*.png
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER ARDENT_HEADLESS ARDENT_SCREENSHOT
export SDL_AUDIODRIVER=dummy ARDENT_SKIP_LOGOS=1 ARDENT_SEED=7
"$install" "$work/game" > "$work/install.log" 2>&1 || fail "install: $(cat "$work/install.log")"
user="$XDG_DOCUMENTS_DIR/Tavrune/Ardentfall - ZE Zaziziz"
mkdir -p "$user"
printf 'RESOLUTION=%sx%s\nUSEX2=1\nLANGUAGE=0\n1STLAUNCH=0\n' "$w" "$h" > "$user/temra.ini"
# The stages the road passes, in order: the autopilot says each in the log as it comes, and does nothing else.
if [ "$road" = kingdom ]; then
  cat > "$work/watch.script" << 'EOF'
stage mainmenu
stage map 1
stage town
stage modal 1
stage modal 2
stage town
stage modal 1
stage town
stage map 1
stage modal 1
stage modal 1
stage map 1
stage modal 1
stage mainmenu
stage modal 2
EOF
else
  cat > "$work/watch.script" << 'EOF'
stage mainmenu
stage map 1
stage modal 1
stage map 1
stage battle 0
stage modal 1
stage battle 0
stage results
stage map 1
stage modal 1
stage modal 1
stage map 1
stage modal 1
stage mainmenu
stage modal 2
EOF
fi
export LSAN_OPTIONS="suppressions=$lists/../lsan.supp"
# On the clock eight times as fast (ARDENT_CLOCK_SPEED, src/shell/autopilot.h): the walks and the battle's
# animations, which the road otherwise waited out in real time (the battle's took 12 of the road's 50 s at a
# load of about 25 on 8 cores), take an eighth of it; what is drawn and decided is the same, and the clicks
# and keys still come from the X server as a person's do.
(cd "$work/game" && ARDENT_SCRIPT="$work/watch.script" ARDENT_CLOCK_SPEED=8 exec "$program" --forceANGLE > "$work/run.log" 2>&1) &
ppid_game=$!
started=$SECONDS

# stage <n> <what>: waits until the autopilot has said the n-th stage of its script.
stage() {
  local seen
  for _ in $(seq 1200); do
    seen=$(grep -c '^autopilot: stage ' "$work/run.log" 2> /dev/null)
    if [ "${seen:-0}" -ge "$1" ]; then
      echo "$((SECONDS - started)) s: $2"
      return 0
    fi
    kill -0 "$ppid_game" 2> /dev/null || fail "the program ended before $2"
    sleep 0.1
  done
  fail "$2 did not come"
}
# drawn <text>: waits until a screen has drawn the text (the autopilot logs each text once), so that a key
# meant for a window goes to it and not to the one before, however slowly the machine draws.
drawn() {
  for _ in $(seq 1200); do
    grep -qxF "text: $1" "$work/run.log" 2> /dev/null && return 0
    kill -0 "$ppid_game" 2> /dev/null || fail "the program ended before it drew \"$1\""
    sleep 0.1
  done
  fail "\"$1\" was never drawn"
}
# The window's id, once it is mapped.
window=""
find_window() {
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name "Ardentfall" 2> /dev/null | head -1)
    [ -n "$window" ] && return 0
    sleep 0.1
  done
  fail "no window of the program came up"
}
# The window pixels of the central area's points, from one start of the picture tool for the whole road
# (it answers each point it reads): a start of the sanitized tool for each click took 0.5 to 3 s of wall
# time at a load of about 25 on 8 cores.
coproc WINDOW_PIXELS { exec "$pictures_tool" window "$size" -; }
pixels_pid=$WINDOW_PIXELS_PID
# point <x> <y>: the mouse moved, in window pixels, to where the program sees (x, y) of the central area.
point() {
  local at=""
  echo "$1 $2" >&"${WINDOW_PIXELS[1]}"
  # The tool's first lines say the geometry it worked out; its answer is the line of two numbers.
  while read -r -t 60 at <&"${WINDOW_PIXELS[0]}"; do
    [[ $at =~ ^[0-9]+\ [0-9]+$ ]] && break
  done
  [[ $at =~ ^[0-9]+\ [0-9]+$ ]] || fail "the picture tool gave no window pixel for ($1, $2)"
  xdotool mousemove --window "$window" ${at% *} ${at#* }
  sleep 0.1
}
click() {
  point "$1" "$2"
  xdotool click 1
  sleep 0.2
}
key() {
  xdotool key --window "$window" "$1"
}
# shot <name>: the whole display as <pictures>/<name>.png, once what the last input changed is drawn.
shot() {
  sleep 0.6
  import -display "$DISPLAY" -window root "$out/$1.png" 2> /dev/null || fail "cannot take a picture of the display"
}

# The town part of the kingdom run, its places in the central area as the end-to-end run's log names them.
kingdom_road() {
  stage 2 "the map"
  click 904 228                         # the town list's town: selected
  click 904 228                         # and entered
  stage 3 "the town"
  shot x_town
  click 74 288                          # the hall
  stage 4 "the hall"
  click 109 176                         # the marketplace
  stage 5 "the marketplace's box"
  click 279 501                         # built
  stage 6 "the town with its marketplace"
  click 452 317                         # the marketplace
  stage 7 "the marketplace"
  click 174 218                         # the wood
  click 545 376                         # for gold
  click 399 501                         # half of it
  click 438 539                         # traded
  shot x_market
  click 647 539                         # and left
  stage 8 "the town again"
  key Escape
  stage 9 "the map again"
  key s
  stage 10 "the save screen"
  xdotool type --window "$window" --delay 60 "Xd Town"
  key Return
  stage 11 "the notice that the game was saved"
  key Return
  stage 12 "the map after saving"
  key Escape
  stage 13 "the question whether to leave the game"
  key Return
  stage 14 "the main menu again"
  key Escape
  stage 15 "the question whether to quit"
  key Return
}
amber_road() {
  stage 2 "the map"
  click 403 280                         # the chest two cells east: its path
  click 403 280                         # the walk
  stage 3 "the chest's box"
  shot x_chest
  click 354 308                         # the gold
  key Return
  stage 4 "the map after the chest"
  click 307 408                         # the monsters four cells south: the path
  click 307 408                         # the walk into them
  stage 5 "the battle"
  key o                                 # the battle's options: the fastest speed, as the end-to-end run sets it
  stage 6 "the battle's options"
  click 346 325
  key Return
  stage 7 "the battle again"
  point 350 258                         # over the field
  shot x_battle
  key a                                 # automatic combat
  stage 8 "the results window"
  shot x_results
  key Return
  stage 9 "the map after the battle"
  key s
  stage 10 "the save box"
  xdotool type --window "$window" --delay 60 "Xd Road"
  shot x_save
  key Return
  stage 11 "the notice that the game was saved"
  key Return
  stage 12 "the map after saving"
  shot x_map
  key Escape
  stage 13 "the question whether to leave the game"
  key Return
  stage 14 "the main menu again"
  key Escape
  stage 15 "the question whether to quit"
  key Return
}
stage 1 "the main menu"
find_window
click 645 74                          # New Game
sleep 1
click 645 74                          # Single Scenario
drawn "Loss condition:"
sleep 1
key b                                 # Begin the first scenario of the list
"${road}_road"
for _ in $(seq 600); do kill -0 "$ppid_game" 2> /dev/null || break; sleep 0.1; done
kill -0 "$ppid_game" 2> /dev/null && fail "the program did not end after Quit"
wait "$ppid_game"
code=$?
ppid_game=""
[ "$code" = 0 ] || fail "the program ended with $code"
! grep -q "Message:" "$work/run.log" || fail "the run reported a message: $(grep 'Message:' "$work/run.log" | head -3)"
if [ "$road" = kingdom ]; then
  save="$user/pref/games/Xd Town.gm1"
  [ -f "$save" ] || fail "the game was not saved as \"Xd Town.gm1\": $(ls "$user/pref/games" 2> /dev/null | tr '\n' ' ')"
  "$worldtool" --data "$work/game" dump "$save" > "$work/town.txt" 2>&1 || fail "the world tool could not dump the save"
  # The marketplace (14) built beside the tavern, the fort, the hall and the dwelling; 7 wood, 5 ore and 3000
  # gold paid for it, and six of the 13 wood left sold for 850 gold.
  grep -q "^town 0 owner=0 built=5,7,10,14,30 " "$work/town.txt" || fail "the town: $(grep '^town 0 ' "$work/town.txt")"
  grep -q "^resources0=7,10,15,10,10,10,17850$" "$work/town.txt" ||
    fail "the resources: $(grep '^resources0' "$work/town.txt")"
  "$pictures_tool" look "$lists" "$out" x_town x_market || fail "the pictures in $out do not hold what they must"
else
  # The capitals typed with Shift reached the name.
  [ -f "$user/pref/games/Xd Road.gm1" ] ||
    fail "the game was not saved as \"Xd Road.gm1\" (the name typed with Shift): $(ls "$user/pref/games" 2> /dev/null | tr '\n' ' ')"
  "$pictures_tool" look "$lists" "$out" x_battle x_save x_map || fail "the pictures in $out do not hold what they must"
fi
echo "passed"
