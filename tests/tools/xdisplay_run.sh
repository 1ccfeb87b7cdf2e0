#!/usr/bin/env bash
# `make run` on a real X server, driven as a person drives it: a virtual X display (Xvfb) of the given
# size, the Makefile's own run recipe started on it with a fresh user folder, the main menu waited for,
# New Game clicked with xdotool, and the adventure map waited for. Pictures of the whole display are saved
# along the way (main menu, the map) for a person to look at. Not part of `make test`: it needs Xvfb and
# xdotool (scripts/install-deps.sh installs them) and waits on what the display shows.
#
#   xdisplay_run.sh <source folder> <build folder> <picture folder> [WIDTHxHEIGHT]
#
# The program is ended at the end by its process id; the exit code is 0 when the map came up.
set -u
src=$(realpath "$1") build=$(realpath "$2") out=$(realpath -m "$3") size=${4:-1280x720}
mkdir -p "$out"
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-xrun-XXXXXX") || exit 1
xpid="" mpid=""
cleanup() {
  [ -n "$mpid" ] && kill -- -"$mpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
for tool in Xvfb xdotool import compare; do
  command -v "$tool" > /dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
done

# A display number nobody holds.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 "${size}x24" -nolisten tcp > "$work/xvfb.log" 2>&1 &
xpid=$!
export DISPLAY=":$display"
for _ in $(seq 100); do xdotool getdisplaygeometry > /dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry > /dev/null 2>&1 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER ARDENT_HEADLESS ARDENT_SCRIPT MAKEFLAGS MFLAGS MAKELEVEL
mkdir -p "$XDG_DOCUMENTS_DIR"
user="$XDG_DOCUMENTS_DIR/Tavrune/Ardentfall - ZE Zaziziz"
mkdir -p "$user"
# The window as large as the display, in HD: the widened screen and its side areas.
w=${size%x*} h=${size#*x}
printf 'RESOLUTION=%sx%s\nUSEX2=1\nLANGUAGE=0\n1STLAUNCH=0\n' "$w" "$h" > "$user/temra.ini"
export LSAN_OPTIONS="suppressions=$src/tests/lsan.supp"
setsid make -s --no-print-directory -C "$src" run RUN_BUILD="$build" JOBS=2 > "$work/run.log" 2>&1 &
mpid=$!

# The whole display as a picture.
shot() { import -display "$DISPLAY" -window root "$1" 2> /dev/null; }
# Waits up to $1 seconds until a window of the program is mapped.
wait_window() {
  for _ in $(seq $(($1 * 2))); do
    xdotool search --onlyvisible --name "Ardentfall" > /dev/null 2>&1 && return 0
    kill -0 "$mpid" 2> /dev/null || return 1
    sleep 0.5
  done
  return 1
}
# How many pixels of two pictures differ.
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
# Waits up to $1 seconds until $4 (default 4) pictures in a row half a second apart are alike and differ
# from $2: the screen has changed and settled. Alike allows a few hundred pixels (the menu's twinkling
# stars, a blinking cursor); a change is a fiftieth of the display (a message box). The last picture is
# saved as $3.
wait_settled() {
  local previous="$work/previous.png" now="$work/now.png" alike=0 needed=${4:-4}
  local change=$((w * h / 50))
  shot "$previous"
  for _ in $(seq $(($1 * 2))); do
    sleep 0.5
    shot "$now"
    if [ "$(differing "$previous" "$now")" -lt 500 ]; then alike=$((alike + 1)); else alike=0; fi
    if [ "$alike" -ge $((needed - 1)) ] && [ "$(differing "$2" "$now")" -gt "$change" ]; then
      cp "$now" "$3"
      return 0
    fi
    cp "$now" "$previous"
    kill -0 "$mpid" 2> /dev/null || return 1
  done
  return 1
}

wait_window 600 || fail "no window came up: $(tail -20 "$work/run.log")"
window=$(xdotool search --onlyvisible --name "Ardentfall" | head -1)
echo "window $window: $(xdotool getwindowname "$window"), $(xdotool getwindowgeometry "$window" | tr '\n' ' ')"
# The logos and the notice (held about five seconds) run on to the main menu, which stands still once
# it is up: it is the first picture to stay for ten seconds.
shot "$work/blank.png"
wait_settled 600 "$work/blank.png" "$out/x_mainmenu.png" 20 || fail "the main menu did not settle"
# New Game: the top button of the menu, at (645, 74) of the central 800 x 600 area, scaled to the window.
x=$(( (w - h * 800 / 600) / 2 + 645 * h / 600 )) y=$(( 74 * h / 600 ))
xdotool mousemove --window "$window" "$x" "$y" click 1
wait_settled 600 "$out/x_mainmenu.png" "$out/x_map.png" || fail "nothing came after New Game"
echo "main menu: $out/x_mainmenu.png, after New Game: $out/x_map.png"
# The window manager's close asks whether to quit, as on a desktop; the program then leaves in order.
program=$(pgrep -n -f "$build/ardentfall" -s "$mpid")
[ -n "$program" ] || fail "the program is not running"
kill -TERM "$program"
wait_settled 600 "$out/x_map.png" "$out/x_quit.png" || fail "no question came after the close"
xdotool key --window "$window" Return
for _ in $(seq 1200); do kill -0 "$mpid" 2> /dev/null || break; sleep 0.5; done
wait "$mpid"
code=$?
mpid=""
[ "$code" = 0 ] || fail "make run ended with $code: $(tail -20 "$work/run.log")"
grep "Message:" "$work/run.log" && fail "the run reported a message"
echo "passed"
