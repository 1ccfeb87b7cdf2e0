#!/usr/bin/env bash
# A network game of three machines over the loopback, each a process of its own with its own HOME: the
# host and two players set it up through the program's hosting and joining, the turn is at the first
# player's seat when that player's machine leaves. The host, the seat before it, goes back to the state it
# handed over last (day 2, not the day 5 it played on to); the seat after it only frees the seat. The host
# then puts the last seat out of the game: that machine is told it is vanquished and its game is over,
# and the host shows the notice.
#
#   netgame_test.sh <worldtool>
set -u
[ $# = 1 ] || { echo "usage: $0 <worldtool>"; exit 2; }
tool=$1
dir=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; for f in host leaver last; do echo "== $f"; cat "$dir/$f.out" 2>/dev/null; done; exit 1; }
cd "$dir"
"$tool" fixture Fourways Fourways.z8m > /dev/null || fail "the map"
"$tool" newgame Fourways.z8m --humans 7 --out game.sav > /dev/null || fail "the game"
wait_for() {  # FILE PATTERN: up to 20 s
  for _ in $(seq 1 200); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
HOME="$dir/a" "$tool" netgame host --port 0 --players 3 --save game.sav > host.out 2>&1 &
pids+=($!)
host=$!
wait_for host.out '^port ' || fail "the host did not listen"
port=$(sed -n 's/^port //p' host.out)
HOME="$dir/b" "$tool" netgame join --port "$port" --save game.sav --leave > leaver.out 2>&1 &
pids+=($!)
# The second to join takes the second player's seat: it starts once the first has joined.
wait_for leaver.out '^joined 2$' || fail "the first player did not join"
HOME="$dir/c" "$tool" netgame join --port "$port" --save game.sav > last.out 2>&1 &
pids+=($!)
last=$!
wait "$host" || fail "the host did not end well"
wait "$last" || fail "the last player did not end well"
grep -qx "hosting 1" host.out || fail "the host's session id"
grep -qx "joined 3" last.out || fail "the last player's session id"
for f in host.out leaver.out last.out; do grep -qx "begins with 3 machines" "$f" || fail "$f: the game did not begin"; done
grep -qx "leaving" leaver.out || fail "the first player did not leave"
grep -qx "seat 1 freed; current 0 day 2" host.out || fail "the host did not roll back to the state it handed over"
grep -qx "seat 1 freed; current 1 day 5" last.out || fail "the seat after rolled back too"
grep -qx "box Seat 2 has been vanquished!" host.out || fail "the host was not told"
grep -qx "box You have been vanquished!" last.out || fail "the last player was not told"
grep -qx "over=1 result=0 network=0" last.out || fail "the last player's game is not over and lost"
echo "netgame: set up, rolled back and told"
