#!/usr/bin/env bash
# The world tool's commands on the canned maps: names listed, maps written, headers and whole maps read,
# and bad files refused with exit code 2.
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
"$tool" 2>/dev/null
[ $? = 1 ] || fail "no command is a usage error"
"$tool" header 2>/dev/null
[ $? = 1 ] || fail "a missing argument is a usage error"
echo "worldtool: all commands behave"
