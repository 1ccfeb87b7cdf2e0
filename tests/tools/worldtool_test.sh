#!/usr/bin/env bash
# The world tool's commands on the canned maps and saved games: names listed, maps and saves written,
# headers, whole maps and saved games read, and bad files refused with exit code 2.
set -u
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

names=$("$tool" fixture) || fail "fixture listing"
[ "$(echo "$names" | head -1)" = allkinds ] || fail "the all-kinds map is listed first: $names"
[ "$(echo "$names" | wc -l)" = 4 ] || fail "four fixtures: $names"
for name in $names; do
  "$tool" fixture "$name" "$dir/$name.z8m" || fail "writing $name"
done
"$tool" fixture nosuchmap "$dir/x.z8m" 2>/dev/null && fail "an unknown fixture"

header=$("$tool" header "$dir/allkinds.z8m") || fail "header of allkinds"
for line in map_size=36 two_levels=1 "name=Every object" "loss=kind:2" unavailable_heroes=127; do
  echo "$header" | grep -qx -- "$line.*" || fail "header line $line in: $header"
done
echo "$header" | grep -q "^victory=kind:6 " || fail "capture-town victory"
"$tool" header "$dir/teams.z8m" | grep -qx "teams=0,0,1,1,2,2,0,1" || fail "teams"

dump=$("$tool" dump "$dir/allkinds.z8m") || fail "dump of allkinds"
[ "$(echo "$dump" | grep -c '^object ')" = 165 ] || fail "one line per placed object"
echo "$dump" | grep -q "^object 53 kind=54 subtype=0 at=5,10,1 template=53 data=0x8006A019$" || fail "monster data word"
echo "$dump" | grep -q "^object 86 kind=87 .* data=0x00221200$" || fail "shipyard data word"
echo "$dump" | grep -q "^grail at=3,7,1 radius=4$" || fail "grail"
"$tool" dump "$dir/grail.z8m" >/dev/null || fail "dump of the grail map"

err=$("$tool" header "$dir/longname.z8m" 2>&1 >/dev/null)
[ $? = 2 ] || fail "an over-long name fails with 2"
echo "$err" | grep -q "count < MAP_NAME_LENGTH" || fail "the reason: $err"
head -c 200 "$dir/allkinds.z8m" > "$dir/cut.z8m"
"$tool" dump "$dir/cut.z8m" 2>/dev/null
[ $? = 2 ] || fail "a truncated map fails with 2"
# Saved games: made, read, written again byte for byte, dumped by their sections; cut short or unknown,
# they fail with exit code 2 and a reason, never a signal.
for name in full campaign largest; do
  "$tool" mksave "$name" "$dir/$name.sav" || fail "mksave $name"
  loaded=$("$tool" load "$dir/$name.sav") || fail "load $name"
  echo "$loaded" | grep -q "^loaded version=18 " || fail "load says what it read: $loaded"
  "$tool" resave "$dir/$name.sav" "$dir/$name.again.sav" || fail "resave $name"
  cmp -s "$dir/$name.sav" "$dir/$name.again.sav" || fail "$name read and written again is the same file"
done
"$tool" mksave nosuchgame "$dir/x.sav" 2>/dev/null
[ $? = 2 ] || fail "an unknown saved game"
save=$("$tool" dump "$dir/full.sav") || fail "dump of a saved game"
for line in "saved_game signature=Z8SVG version=18 campaign=0" "section head offset=0 length=44" \
    "section set-up offset=207 length=436" "section players offset=[0-9]* length=1144" \
    "section heroes offset=[0-9]* length=136320" "section fixed fields offset=[0-9]* length=266" \
    "save_name=Every list current_player=1 month=4 week=2 day=3" "lists towns=6 .*replay_records=11"; do
  echo "$save" | grep -qx -- "$line" || fail "dump line $line in: $save"
done
"$tool" dump "$dir/campaign.sav" | grep -qx "section campaign record offset=645 length=26281" ||
  fail "the campaign record after the flag"
size=$(stat -c %s "$dir/full.sav")
for n in 0 1 10 20 100 1000 $((size / 2)) $((size - 9)) $((size - 1)); do
  head -c "$n" "$dir/full.sav" > "$dir/cut.sav"
  err=$("$tool" load "$dir/cut.sav" 2>&1 >/dev/null)
  code=$?
  [ $code = 2 ] || fail "a save cut at $n bytes fails with 2, not $code"
  [ -n "$err" ] || fail "a save cut at $n bytes says why"
  "$tool" dump "$dir/cut.sav" >/dev/null 2>&1
  code=$?
  [ $code = 2 ] || fail "a dump of a save cut at $n bytes fails with 2, not $code"
done

"$tool" 2>/dev/null
[ $? = 1 ] || fail "no command is a usage error"
"$tool" header 2>/dev/null
[ $? = 1 ] || fail "a missing argument is a usage error"
echo "worldtool: all commands behave"
