#!/usr/bin/env bash
# The world tool's commands on the canned maps and saved games: names listed, maps and saves written,
# headers, whole maps and saved games read, and bad files refused with exit code 2. The cases come in groups
# of related commands (the functions group_<Name> below), one group a run and a ctest entry:
#
#   worldtool_test.sh <sample data set> <worldtool> <group>
#
# The sample data set is a folder the installer wrote (tests/tools/sample_set.sh): the shown battle copies
# its art (--data) instead of writing the sample data set again.
set -u
[ $# = 3 ] || { echo "usage: $0 <sample data set> <worldtool> <group>"; exit 2; }
set=$(realpath "$1") tool=$2 group=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL ($group): $*"; exit 1; }
# The canned maps and games the groups read, written once for the test run as the maps group writes them
# (fixture_games.sh), copied into the group's folder.
. "$(dirname "$0")/fixture_games_copy.sh"
# The canned maps a group reads.
fixtures() {
  local name
  for name in "$@"; do
    fixture_copy "$dir" "$name.z8m"
  done
}

# Canned maps: listed, their headers and objects read; usage errors refused. Each listed map is written by
# the canned games' fixture (fixture_games.sh), which fails when a write does: the maps read here are its.
group_Maps() {
names=$("$tool" fixture) || fail "fixture listing"
[ "$(echo "$names" | head -1)" = allkinds ] || fail "the all-kinds map is listed first: $names"
[ "$(echo "$names" | wc -l)" = 11 ] || fail "eleven fixtures: $names"
fixtures allkinds teams Borderland grail
# Usage errors exit with 1, as the usage says: an unknown fixture or saved game, a missing argument, a data
# folder that does not exist, which is named.
for args in "fixture nosuchmap $dir/x.z8m" "fixture allkinds" "mksave nosuchgame $dir/x.sav" \
    "--data $dir/nosuchfolder fixture" "--data"; do
  err=$("$tool" $args 2>&1 >/dev/null)
  code=$?
  [ $code = 1 ] || fail "worldtool $args is a usage error (1), not $code"
  [ -n "$err" ] || fail "worldtool $args says why"
  case "$args" in --data\ *) echo "$err" | grep -q "nosuchfolder: no such folder" || fail "the folder named: $err" ;; esac
done
[ -e "$dir/x.z8m" ] || [ -e "$dir/x.sav" ] && fail "a usage error writes nothing"

header=$("$tool" header "$dir/allkinds.z8m") || fail "header of allkinds"
for line in map_size=36 two_levels=1 "name=Every object" "loss=kind:2" unavailable_heroes=127; do
  echo "$header" | grep -qx -- "$line.*" || fail "header line $line in: $header"
done
echo "$header" | grep -q "^victory=kind:6 " || fail "capture-town victory"
"$tool" header "$dir/teams.z8m" | grep -qx "teams=0,0,1,1,2,2,0,1" || fail "teams"
"$tool" header "$dir/Borderland.z8m" | grep -qx "name=Borderland" || fail "the two kingdoms' map"

dump=$("$tool" dump "$dir/allkinds.z8m") || fail "dump of allkinds"
[ "$(echo "$dump" | grep -c '^object ')" = 165 ] || fail "one line per placed object"
echo "$dump" | grep -q "^object 53 kind=54 subtype=0 at=5,10,1 template=53 data=0x8006A019$" || fail "monster data word"
echo "$dump" | grep -q "^object 86 kind=87 .* data=0x00221200$" || fail "shipyard data word"
echo "$dump" | grep -q "^grail at=3,7,1 radius=4$" || fail "grail"
"$tool" dump "$dir/grail.z8m" >/dev/null || fail "dump of the grail map"
}

# Bad maps, files of another kind and commands without their arguments refused.
group_BadMaps() {
fixtures longname allkinds
err=$("$tool" header "$dir/longname.z8m" 2>&1 >/dev/null)
[ $? = 2 ] || fail "an over-long name fails with 2"
echo "$err" | grep -q "count < MAP_NAME_LENGTH" || fail "the reason: $err"
# A file of another kind is named as such, whichever command reads it.
printf 'just some text\nnot a map\n' > "$dir/notes.txt"
for command in header dump newgame; do
  extra=
  [ $command = newgame ] && extra="--out $dir/notes.sav"
  err=$("$tool" $command "$dir/notes.txt" $extra 2>&1 >/dev/null)
  code=$?
  [ $code = 2 ] || fail "$command of a text file fails with 2, not $code"
  echo "$err" | grep -q "notes.txt is not a map file or saved game" || fail "$command says what the file is not: $err"
done
head -c 200 "$dir/allkinds.z8m" > "$dir/cut.z8m"
"$tool" dump "$dir/cut.z8m" 2>/dev/null
[ $? = 2 ] || fail "a truncated map fails with 2"
"$tool" 2>/dev/null
[ $? = 1 ] || fail "no command is a usage error"
"$tool" header 2>/dev/null
[ $? = 1 ] || fail "a missing argument is a usage error"
}

# New games started from the canned maps, and from a map cut short.
group_NewGames() {
fixtures allkinds grail
head -c 200 "$dir/allkinds.z8m" > "$dir/cut.z8m"
# A new game from a map: one seed gives one game, another seed another; what it starts with.
"$tool" newgame "$dir/allkinds.z8m" --seed 5 --out "$dir/a.sav" >"$dir/a.txt" 2>/dev/null || fail "newgame"
"$tool" newgame "$dir/allkinds.z8m" --seed 5 --out "$dir/b.sav" >"$dir/b.txt" 2>/dev/null || fail "newgame again"
"$tool" newgame "$dir/allkinds.z8m" --seed 6 --out "$dir/c.sav" >/dev/null 2>&1 || fail "newgame, seed 6"
cmp -s "$dir/a.sav" "$dir/b.sav" || fail "one seed gives byte-identical saves"
cmp -s "$dir/a.sav" "$dir/c.sav" && fail "another seed gives another game"
cmp -s "$dir/a.txt" "$dir/b.txt" || fail "one seed, one start"
# The tool's game is the program's: a new game read and written again is the same file (a load marks the
# cells guarded by wandering monsters, so a new game made without them would differ).
"$tool" resave "$dir/a.sav" "$dir/a.again.sav" || fail "resave of a new game"
cmp -s "$dir/a.sav" "$dir/a.again.sav" || fail "a new game read and written again is the same file"
grep -q "^player 0 human=1 eliminated=0 " "$dir/a.txt" || fail "the human seat: $(cat "$dir/a.txt")"
grep -q "^player 2 human=0 eliminated=1 heroes=0 towns=0 bonus=3 resources=0,0,0,0,0,0,0$" "$dir/a.txt" ||
  fail "a player with nothing is out of the game: $(cat "$dir/a.txt")"
grep -qx "current_player=0" "$dir/a.txt" || fail "the first human seat plays first"
# Difficulty 4 gives the computer 15, 7, 15, 7, 7, 7 and 10000 gold, the human seat nothing; each took
# the gold bonus of 500 to 1000.
out=$("$tool" newgame "$dir/allkinds.z8m" --seed 2 --difficulty 4 --bonus 1 --out "$dir/d.sav" 2>/dev/null) ||
  fail "difficulty 4"
echo "$out" | grep -Eq "^player 0 human=1 .* bonus=1 resources=0,0,0,0,0,0,([5-9]|10)00$" || fail "the human: $out"
echo "$out" | grep -Eq "^player 1 human=0 .* bonus=1 resources=15,7,15,7,7,7,(10[5-9]00|11000)$" ||
  fail "the computer: $out"
# The grail map's grail lands on a diggable cell of its search area around (10, 10): columns 11 to 13, rows
# 9 to 13 on the 36-cell map.
out=$("$tool" newgame "$dir/grail.z8m" --seed 9 --out "$dir/g.sav" 2>/dev/null) || fail "newgame on the grail map"
echo "$out" | grep -Eq "^grail at=1[1-3],(9|1[0-3]),0 placed=1$" || fail "the grail in its area: $out"
"$tool" newgame "$dir/cut.z8m" --out "$dir/cut.sav" 2>/dev/null
[ $? = 2 ] || fail "a map that fails to load starts no game"
[ -e "$dir/cut.sav" ] && fail "and saves nothing"
"$tool" newgame "$dir/allkinds.z8m" --difficulty 5 --out "$dir/x.sav" 2>/dev/null
[ $? = 1 ] || fail "difficulty 5 is a usage error"
"$tool" newgame "$dir/allkinds.z8m" --seed 1 2>/dev/null
[ $? = 1 ] || fail "newgame needs --out"
}

# Saved games made, read, written again and dumped.
group_SavedGames() {
# Saved games: made, read, written again byte for byte, dumped by their sections; cut short or unknown,
# they fail with exit code 2 and a reason, never a signal.
for name in full campaign largest; do
  "$tool" mksave "$name" "$dir/$name.sav" || fail "mksave $name"
  loaded=$("$tool" load "$dir/$name.sav") || fail "load $name"
  echo "$loaded" | grep -q "^loaded version=18 " || fail "load says what it read: $loaded"
  "$tool" resave "$dir/$name.sav" "$dir/$name.again.sav" || fail "resave $name"
  cmp -s "$dir/$name.sav" "$dir/$name.again.sav" || fail "$name read and written again is the same file"
done
save=$("$tool" dump "$dir/full.sav") || fail "dump of a saved game"
for line in "saved_game signature=Z8SVG version=18 campaign=0" "section head offset=0 length=44" \
    "section set-up offset=207 length=436" "section players offset=[0-9]* length=1144" \
    "section heroes offset=[0-9]* length=136320" "section fixed fields offset=[0-9]* length=266" \
    "save_name=Every list current_player=1 month=4 week=2 day=3" "lists towns=6 .*replay_records=11"; do
  echo "$save" | grep -qx -- "$line" || fail "dump line $line in: $save"
done
"$tool" dump "$dir/campaign.sav" | grep -qx "section campaign record offset=645 length=26281" ||
  fail "the campaign record after the flag"
}

# The full saved game (in the group's folder) cut short at each length, read by COMMAND: every cut fails
# with exit code 2 and says why.
cut_saves() {
  local size n err code
  size=$(stat -c %s "$dir/full.sav")
  for n in 0 1 10 20 100 1000 $((size / 2)) $((size - 9)) $((size - 1)); do
    head -c "$n" "$dir/full.sav" > "$dir/cut.sav"
    err=$("$tool" "$1" "$dir/cut.sav" 2>&1 >/dev/null)
    code=$?
    [ $code = 2 ] || fail "a $1 of a save cut at $n bytes fails with 2, not $code"
    [ -n "$err" ] || fail "a $1 of a save cut at $n bytes says why"
  done
}

# Saved games cut short, loaded.
group_CutSaves() {
fixture_copy "$dir" full.sav
cut_saves load
}

# Saved games cut short, dumped by their sections.
group_CutSavesDumped() {
fixture_copy "$dir" full.sav
cut_saves dump
}

# Days played on a saved game.
group_Turns() {
fixture_copy "$dir" full.sav
# The saved game cut one byte short, as the saved games' group cuts it last.
head -c $(($(stat -c %s "$dir/full.sav") - 1)) "$dir/full.sav" > "$dir/cut.sav"
# Days pass, every seat ending its turn at once: the date moves on, one saved game one run; a save that
# does not load plays nothing, and the command needs its arguments.
"$tool" dump "$dir/full.sav" | grep -qx "date day=3 week=2 month=4" || fail "the date of a saved game"
"$tool" turns "$dir/full.sav" --days 9 --out "$dir/later.sav" >"$dir/t1.txt" || fail "turns"
"$tool" turns "$dir/full.sav" --days 9 --out "$dir/later2.sav" >"$dir/t2.txt" || fail "turns again"
cmp -s "$dir/later.sav" "$dir/later2.sav" || fail "one saved game, one run"
cmp -s "$dir/t1.txt" "$dir/t2.txt" || fail "one saved game, one report"
grep -q "^turns=[1-9][0-9]* day=5 week=3 month=4 .*game_over=0$" "$dir/t1.txt" || fail "nine days: $(cat "$dir/t1.txt")"
"$tool" dump "$dir/later.sav" | grep -qx "date day=5 week=3 month=4" || fail "the later date saved"
"$tool" turns "$dir/later.sav" --days 0 --out "$dir/same.sav" | grep -q "^turns=0 " || fail "no days, no turns"
"$tool" turns "$dir/cut.sav" --days 1 --out "$dir/none.sav" 2>/dev/null
[ $? = 2 ] || fail "a save that does not load"
[ -e "$dir/none.sav" ] && fail "and nothing is written"
"$tool" turns "$dir/full.sav" --days 9 2>/dev/null
[ $? = 1 ] || fail "turns needs --out"
"$tool" turns "$dir/full.sav" --days -1 --out "$dir/x.sav" 2>/dev/null
[ $? = 1 ] || fail "days are not negative"
}

# The guard split and the spell table.
group_Tables() {
# The spell table: one line per id, the fixed flags beside the sample data set's levels and names.
# The guard split: the golden splits of 10 basic guards at ratio 2.5, and a bad option refused.
for case in "6,0,0 seed=1643729 stacks=0:4,0:3,0:3" "4,3,0 seed=1977354 stacks=0:5,1:5" \
    "2,0,0 seed=651445 stacks=0:5,1:5" "6,1,0 seed=1920318 stacks=0:10"; do
  at=${case%% *}
  got=$("$tool" guards --at "$at" --kind 0 --count 10 --ratio 2.5) || fail "guards at $at"
  [ "$got" = "${case#* }" ] || fail "guards at $at: $got"
done
"$tool" guards --at 1,1,0 --kind 0 --count 10 --ratio x 2>/dev/null && fail "guards with a bad ratio"

spells=$("$tool" spells) || fail "spells"
[ "$(echo "$spells" | wc -l)" = 80 ] || fail "80 spells: $spells"
echo "$spells" | grep -Eq "^19 level=[1-5] schools=[1-8] flags=0x8211 side=0 .+$" || fail "spell 19: $spells"
echo "$spells" | grep -Eq "^40 level=[1-5] schools=[1-8] flags=0x1011 side=1 .+$" || fail "spell 40: $spells"
echo "$spells" | grep -Eq "^79 level=[0-9]+ schools=[0-9]+ flags=0x18 side=-1 " || fail "the last ability: $spells"
}

# Battles set up hidden: fields, stacks and casts.
group_Battles() {
# Battles: the canned set-ups listed; one set up and opened hidden, its field drawn from the position
# alone (the first rule draws are the obstacle budget and the group roll), the same twice, another at
# another place, the same obstacles under other armies; stacks listed by side and slot.
setups=$("$tool" battle) || fail "battle listing"
[ "$(echo "$setups" | head -1)" = duel ] || fail "the duel is listed first: $setups"
echo "$setups" | grep -qx siege7 || fail "a siege of every town kind: $setups"
"$tool" battle duel --pos 10,12 --field --trace >"$dir/b1.txt" || fail "battle duel"
"$tool" battle duel --pos 10,12 --field --trace >"$dir/b2.txt" || fail "battle duel again"
cmp -s "$dir/b1.txt" "$dir/b2.txt" || fail "one position, one battle"
[ "$(sed -n 1p "$dir/b1.txt")" = "seed=3198091 terrain=2 background=CmBkGrTr.pcx" ] || fail "seed: $(head -1 "$dir/b1.txt")"
[ "$(sed -n 2p "$dir/b1.txt")" = "rand 23434 budget" ] || fail "the budget draw: $(sed -n 2p "$dir/b1.txt")"
[ "$(sed -n 3p "$dir/b1.txt")" = "rand 3787 group" ] || fail "the group draw: $(sed -n 3p "$dir/b1.txt")"
grid() { grep -v '^rand\|^seed' "$1" | tr AD ..; }
[ "$(grep -vc '^rand\|^seed' "$dir/b1.txt")" = 11 ] || fail "eleven rows"
"$tool" battle duel --pos 11,12 --field >"$dir/b3.txt" || fail "battle duel elsewhere"
[ "$(grid "$dir/b1.txt")" != "$(grid "$dir/b3.txt")" ] || fail "another place, another field"
"$tool" battle seven --pos 10,12 --field >"$dir/b4.txt" || fail "battle seven"
[ "$(grid "$dir/b1.txt")" = "$(grid "$dir/b4.txt")" ] || fail "other armies, the same obstacles"
stacks=$("$tool" battle seven --stacks) || fail "battle stacks"
[ "$(echo "$stacks" | grep -c '^A[0-6] kind=')" = 7 ] || fail "seven attacking stacks: $stacks"
echo "$stacks" | grep -q '^D6 kind=26 count=4 hex=185 ' || fail "the last defender: $stacks"
stacks=$("$tool" battle spells --stacks) || fail "battle spells"
[ "$(echo "$stacks" | grep -c '^[AD]0 kind=0 count=10 ')" = 2 ] || fail "the casters' stacks: $stacks"
# A scripted cast goes through the aiming as a click would: blindness on D0, its cost off the caster's points.
printf 'A cast 62 D0\n' >"$dir/cast.txt"
stacks=$("$tool" battle spells --script "$dir/cast.txt" --stacks) || fail "a scripted cast"
echo "$stacks" | grep -q '^D0 kind=0 .* effects=62$' || fail "the cast took effect: $stacks"
points=$(echo "$stacks" | sed -n 's/^A hero=.* spellpoints=//p')
[ -n "$points" ] && [ "$points" -lt 30 ] || fail "the caster paid for it: $stacks"
echo "$stacks" | grep -q '^D hero=.* spellpoints=30$' || fail "the other hero paid nothing: $stacks"
# Chain lightning from the attacker's expert hero of power 10 halves from 450 over five stacks.
printf 'A cast 19 D0\n' >"$dir/chain.txt"
log=$("$tool" battle spells --script "$dir/chain.txt" --log) || fail "a chain of lightning"
[ "$(echo "$log" | sed -n 's/^strike 19 [AD][0-9]* \([0-9]*\) [0-9]*$/\1/p' | tr '\n' ' ')" = "450 225 112 56 28 " ] ||
  fail "the chain's strikes: $log"
}

# Battles set up hidden: sieges, effects, reach and damage.
group_Sieges() {
# A siege: the wall hexes blocked (one a row; 96 the gate), no random obstacles; fought out, each round
# opens with the towers' shots, each between 2n and 4n.
"$tool" battle siege0 --field >"$dir/siege.txt" || fail "battle siege0"
for hex in 12 29 45 62 78 96 112 130 147 165 182; do
  row=$((hex / 17)); column=$((hex % 17))
  line=$(grep -v '^seed' "$dir/siege.txt" | sed -n "$((row + 1))p")
  [ $((row % 2)) = 0 ] && line=${line# }
  [ "${line:$column:1}" = "#" ] || fail "wall hex $hex: $line"
done
[ "$(grep -v '^seed' "$dir/siege.txt" | tr -cd '#' | wc -c)" = 11 ] || fail "only the walls block: $(cat "$dir/siege.txt")"
"$tool" battle siege0 --fight --log >"$dir/siegefight.txt" || fail "a siege fought"
grep -q '^tower 0 A[0-9]* n=[0-9]* damage=' "$dir/siegefight.txt" || fail "the keep shoots: $(head "$dir/siegefight.txt")"
awk '/^tower/ { split($4, n, "="); split($5, d, "="); if (d[2] < 2 * n[2] || d[2] > 4 * n[2]) bad = 1 } END { exit bad }' \
  "$dir/siegefight.txt" || fail "a tower's damage outside 2n..4n: $(grep '^tower' "$dir/siegefight.txt" | head)"
grep -q '^[0-9]* catapult ' "$dir/siegefight.txt" || fail "the catapult shoots: $(head -20 "$dir/siegefight.txt")"
"$tool" battle nosuchbattle 2>/dev/null
[ $? = 2 ] || fail "an unknown battle"
# Effects put on before the first turn: curse ends bless; a hostile chance for the other side's hero.
stacks=$("$tool" battle duel --apply 41:A0 --apply 42:A0 --stacks) || fail "battle with effects"
echo "$stacks" | grep -q '^A0 kind=0 .* effects=42$' || fail "curse ends bless: $stacks"
echo "$stacks" | grep -q '^D0 kind=14 .* effects=-$' || fail "the defender untouched: $stacks"
out=$("$tool" battle duel --chance 42:D0) || fail "battle chance"
echo "$out" | grep -qx 'chance 42:D0 factor=[01]\.[0-9][0-9] chance=[01]\.[0-9][0-9] percent=[0-9]*' || fail "the chance line: $out"
"$tool" battle duel --apply 41:A9 2>/dev/null
[ $? = 2 ] || fail "an effect on an empty slot"
"$tool" battle duel --apply 80:A0 2>/dev/null
[ $? = 1 ] || fail "a spell outside the table"

# The reach of the bank's attacker on its field without obstacles: every hex within its speed (4) of
# hex 57 outside the edge columns, each at its hex distance (rows of 17, even rows shifted right).
"$tool" battle bank --reach A0 >"$dir/reach.txt" || fail "battle reach"
awk -v speed=4 '
  function cx(h) { r = int(h / 17); return h % 17 - int((r + r % 2) / 2) }
  function dist(a, b,  dx, dz, dy) {
    dx = cx(a) - cx(b); dz = int(a / 17) - int(b / 17); dy = -dx - dz
    if (dx < 0) dx = -dx; if (dz < 0) dz = -dz; if (dy < 0) dy = -dy
    return dx > dz ? (dx > dy ? dx : dy) : (dz > dy ? dz : dy)
  }
  NF == 2 { seen[$1] = 1; if ($2 != dist($1, 57) || $2 > speed) { print "hex " $1 " cost " $2; bad = 1 } }
  END {
    for (h = 0; h < 187; ++h) if (h % 17 != 0 && h % 17 != 16 && dist(h, 57) <= speed && !seen[h]) { print "missing " h; bad = 1 }
    exit bad
  }' "$dir/reach.txt" || fail "the bank reach: $(cat "$dir/reach.txt")"
"$tool" battle bank --reach D7 2>/dev/null
[ $? = 2 ] || fail "a stack not on the field"
# A damage estimate: its range and factors, drawing nothing.
out=$("$tool" battle duel --damage A0:D0) || fail "battle damage"
echo "$out" | head -1 | grep -Eq '^[0-9]+-[0-9]+$' || fail "the damage range: $out"
echo "$out" | grep -qx 'draws=0' || fail "an estimate draws: $out"
}

# Battles fought by script.
group_ScriptedBattles() {
# Scripted battles: the attacker's retreat ends the battle for the defender; the same script and seed
# give the same battle; a script line that names no stack or action is refused.
printf 'A retreat\n' >"$dir/retreat.txt"
out=$("$tool" battle duel --script "$dir/retreat.txt" --log) || fail "scripted retreat"
[ "$(echo "$out" | tail -1 | cut -d' ' -f1-2)" = "END winner=1" ] || fail "a retreat leaves the defender the winner: $out"
printf '# two turns each\nA defend\nD wait\nA move 88\nD defend\n' >"$dir/turns.txt"
"$tool" battle duel --script "$dir/turns.txt" --log --hash >"$dir/h1.txt" || fail "scripted turns"
"$tool" battle duel --script "$dir/turns.txt" --log --hash >"$dir/h2.txt" || fail "scripted turns again"
cmp -s "$dir/h1.txt" "$dir/h2.txt" || fail "one script, one battle"
grep -qx '1 defend -1 -1 -1' "$dir/h1.txt" || fail "the attacker defends first: $(cat "$dir/h1.txt")"
grep -q '^HASH 4 0x[0-9a-f]\{16\}$' "$dir/h1.txt" || fail "a hash after each action"
tail -1 "$dir/h1.txt" | grep -q '^STOP ' || fail "the run stops after the last line"
"$tool" battle duel --fight --log | tail -1 | grep -q '^END winner=' || fail "a fight to the end"
# Behind this field's obstacles the computer player walks round to the enemy instead of striking at what it
# cannot reach: the battle ends long before the hidden battle's thirty rounds run out.
end=$("$tool" battle duel --pos 17,3 --fight --log | tail -1) || fail "a fight among obstacles"
round=$(echo "$end" | sed -n 's/^END winner=[0-9-]* round=\([0-9]*\) .*/\1/p')
[ -n "$round" ] && [ "$round" -lt 31 ] || fail "the fight among obstacles ends before round 31: $end"
printf 'A attack D9\n' >"$dir/bad.txt"
"$tool" battle duel --script "$dir/bad.txt" 2>/dev/null
[ $? = 2 ] || fail "a script naming no stack"
printf 'A dance\n' >"$dir/bad.txt"
"$tool" battle duel --script "$dir/bad.txt" 2>/dev/null
[ $? = 2 ] || fail "a script with an unknown action"
}

# A battle fought on the screen against the same battle hidden.
group_ShownBattle() {
# A shown battle is the hidden one: the same actions and hashes, fought to its end on the offscreen
# screen, with a picture at every round's start, at the end and of the results window, none of them black;
# the pointer swept over every hex before each of the attacker's actions draws nothing from the rules'
# random source.
"$tool" battle duel --fight --log --hash >"$dir/hidden.txt" || fail "a hidden fight"
[ -e "$set/data/.ardent-sample-data" ] || fail "$set holds no sample data set"
"$tool" --data "$set" battle duel --fight --log --hash --shown --hover-sweep --shots "$dir/shots" >"$dir/shown.txt" 2>/dev/null ||
  fail "a shown fight"
grep -q '^END winner=' "$dir/shown.txt" || fail "the shown fight ends: $(tail -2 "$dir/shown.txt")"
grep -Eqx 'sweep sweeps=[1-9][0-9]* draws=0' "$dir/shown.txt" || fail "pointing draws nothing: $(tail -2 "$dir/shown.txt")"
grep -E '^([0-9]+ |HASH |END )' "$dir/hidden.txt" >"$dir/hidden.lines"
grep -E '^([0-9]+ |HASH |END )' "$dir/shown.txt" >"$dir/shown.lines"
cmp -s "$dir/hidden.lines" "$dir/shown.lines" ||
  fail "the screen steers the battle: $(diff "$dir/hidden.lines" "$dir/shown.lines" | head -4)"
[ -s "$dir/shots/round01.png" ] && [ -s "$dir/shots/end.png" ] || fail "pictures of the rounds: $(ls "$dir/shots")"
[ -s "$dir/shots/results.png" ] || fail "the results window's picture: $(ls "$dir/shots")"
grep -Eq '^results side=[01] outcome=3(0[3-9]|1[0-2]) music=[A-Za-z]+ video=[0-5]$' "$dir/shown.txt" ||
  fail "the results window's choice: $(grep '^results' "$dir/shown.txt")"
# One interpreter for every picture (a start of it costs more than the reading): each picture whose first
# rows hold nothing but black and white is named.
black=$(python3 -c "import sys, zlib, struct
for name in sys.argv[1:]:
    data = open(name, 'rb').read()
    pos, idat = 8, b''
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        if kind == b'IDAT': idat += data[pos + 8:pos + 8 + n]
        pos += 12 + n
    if not any(b not in (0, 255) for b in zlib.decompress(idat)[1:4096]): print(name)" "$dir"/shots/*.png) ||
  fail "the pictures could not be read"
[ -z "$black" ] || fail "black: $black"
"$tool" battle duel --fight --shots "$dir/shots" 2>/dev/null
[ $? = 1 ] || fail "--shots without --shown"
}

# A person's first turn in a shown battle, shaded and plain.
group_ShownBattleInput() {
[ -e "$set/data/.ardent-sample-data" ] || fail "$set holds no sample data set"
# With input, side A is a person from the battle's opening: its first turn, pictured before it acts,
# shows the movement shading that --shade asks for.
printf 'hover A0\nshot first\n' >"$dir/first.txt"
for shade in plain --shade; do
  mkdir -p "$dir/first$shade"
  args="--shown --input $dir/first.txt --shots $dir/first$shade --rounds 1"
  [ $shade = plain ] || args="$args $shade"
  "$tool" --data "$set" battle duel $args >/dev/null 2>&1 || fail "a person's first turn $shade"
  [ -s "$dir/first$shade/first.png" ] || fail "the script's picture is a .png: $(ls "$dir/first$shade")"
done
cmp -s "$dir/firstplain/first.png" "$dir/first--shade/first.png" && fail "a person's first turn is shaded"
}

# A person's spellbook in a shown battle: a cast, a closed book and a key the book does not know.
group_ShownBattleSpellbook() {
[ -e "$set/data/.ardent-sample-data" ] || fail "$set holds no sample data set"
# A person's spellbook and aiming: the book opened (its slots in the order of the spells' names), its
# second slot chosen (spell 15), the defender's stack D1 (hex 100) aimed at and struck; each script
# picture a .png. A closed book casts nothing.
printf 'book\nshot book\nkey press:214\nmove 696 316\nshot aim\nclick 696 316\n' >"$dir/cast.txt"
mkdir -p "$dir/cast"
out=$("$tool" --data "$set" battle spells --shown --cast-input "$dir/cast.txt" --shots "$dir/cast" --stacks 2>/dev/null) ||
  fail "a cast from the book: $out"
echo "$out" | grep -q '^book tab=4 page=0 slots=[0-9]*,15,' || fail "spell 15 in the book's second slot: $out"
echo "$out" | grep -qx 'cast 15 100 -1' || fail "spell 15 at hex 100: $out"
echo "$out" | grep -q '^D1 kind=0 count=[0-9] ' || fail "D1 struck: $(echo "$out" | grep '^D1')"
echo "$out" | grep -qx 'A hero=Attacker spellpoints=27' || fail "the cast's cost: $out"
[ -s "$dir/cast/book.png" ] && [ -s "$dir/cast/aim.png" ] || fail "the cast's pictures: $(ls "$dir/cast")"
printf 'book\nkey esc\n' >"$dir/nocast.txt"
out=$("$tool" --data "$set" battle spells --shown --cast-input "$dir/nocast.txt" --stacks 2>/dev/null) ||
  fail "a closed book: $out"
echo "$out" | grep -qx 'no cast' || fail "a closed book casts nothing: $out"
echo "$out" | grep -qx 'A hero=Attacker spellpoints=30' || fail "a closed book costs nothing: $out"
printf 'book\nkey nosuchkey\n' >"$dir/badcast.txt"
"$tool" --data "$set" battle spells --shown --cast-input "$dir/badcast.txt" >/dev/null 2>&1 && fail "an unknown key"
}

# The creature window's rules headless: the split dialog's typed count under the last-creature rule, and
# the army-slot form's rows of a saved game's hero.
group_CreatureWindow() {
while read -r left right typed flag expected; do
  [ "$flag" = - ] && flag=
  out=$("$tool" split --left "$left" --right "$right" --type "$typed" $flag) || fail "split $left $right $typed $flag"
  [ "$out" = "$expected" ] || fail "split $left $right typed $typed $flag: $out, not $expected"
done <<'CASES'
10 0 10 --src-only left=1 right=9
10 0 10 - left=0 right=10
4 3 0 --dst-only left=6 right=1
10 0 99 - left=0 right=10
5 2 7 --src-only left=1 right=6
CASES
for args in "split --left 0 --right 1 --type 1" "split --left 3 --right 1 --type x" "split --left 3 --right 1" \
    "creature $dir/none.gm1 --hero 0 --slot 7"; do
  "$tool" $args >/dev/null 2>&1
  [ $? = 1 ] || fail "worldtool $args is a usage error"
done
fixture_copy "$dir" allkinds.gm1=start.gm1
rows=$("$tool" creature "$dir/start.gm1" --hero 0 --slot 0) || fail "the rows of hero 0's first slot"
for key in title count attack defence damage health speed morale luck upgrade; do
  echo "$rows" | grep -Eq "^$key=." || fail "row $key in: $rows"
done
echo "$rows" | grep -Eq '^attack=[0-9]+(\([0-9]+\))?$' || fail "the attack row as the window writes it: $rows"
echo "$rows" | grep -Eq '^upgrade=(none|(-?[0-9]+,){6}-?[0-9]+)$' || fail "the upgrade's price or none: $rows"
"$tool" creature "$dir/start.gm1" --hero 0 --slot 6 >/dev/null 2>&1
[ $? = 2 ] || fail "an empty slot is refused"
}

# Recruitment: the maximum a player can buy, and purchases at a town's dwelling, headless.
group_Recruit() {
while read -r args expected; do
  out=$("$tool" recruitmax ${args//,/ }) || fail "recruitmax $args"
  [ "$out" = "$expected" ] || fail "recruitmax $args: $out, not $expected"
done <<'CASES'
--gold,1000,--cost,150,--available,7 max=6
--gold,1000,--cost,150,--available,7,--second-cost,2,--second-stock,5 max=2
--gold,1000,--cost,150,--available,0 max=0
--gold,149,--cost,150,--available,7 max=0
CASES
fixtures Amberfield
"$tool" newgame "$dir/Amberfield.z8m" --out "$dir/amber.gm1" >/dev/null 2>&1 || fail "a new game to recruit in"
field() { echo "$1" | sed -n "s/^$2=//p"; }
gold() { field "$1" resources | cut -d, -f7; }
none=$("$tool" recruit "$dir/amber.gm1" --town 0 --level 0 --amount 0) || fail "recruit nothing: $none"
three=$("$tool" recruit "$dir/amber.gm1" --town 0 --level 0 --amount 3) || fail "recruit three: $three"
most=$("$tool" recruit "$dir/amber.gm1" --town 0 --level 0 --max) || fail "recruit the most: $most"
over=$("$tool" recruit "$dir/amber.gm1" --town 0 --level 0 --amount 99999) || fail "recruit too many: $over"
there=$(field "$none" available)
[ "$(field "$none" bought)" = 0 ] || fail "nothing bought: $none"
[ "$there" -gt 3 ] || fail "the sample town's first dwelling has more than three: $none"
[ "$(field "$three" bought)" = 3 ] && [ "$(field "$three" available)" = $((there - 3)) ] || fail "three bought: $three"
[ "$(field "$most" bought)" = "$there" ] && [ "$(field "$most" available)" = 0 ] || fail "all bought: $most"
[ "$over" = "$most" ] || fail "an amount above the maximum buys the maximum: $over"
spent3=$(( $(gold "$none") - $(gold "$three") )) spentall=$(( $(gold "$none") - $(gold "$most") ))
[ "$spent3" -gt 0 ] && [ $((spent3 * there)) = $((spentall * 3)) ] || fail "gold falls by the price of each: $spent3 for 3, $spentall for $there"
for args in "recruitmax --gold 1000 --cost 0 --available 7" "recruitmax --gold x --cost 1 --available 7" \
    "recruit $dir/amber.gm1 --town 0 --level 7 --max" "recruit $dir/amber.gm1 --town 0 --level 0" \
    "recruit $dir/amber.gm1 --town 0 --level 0 --amount 2 --max"; do
  "$tool" $args >/dev/null 2>&1
  [ $? = 1 ] || fail "worldtool $args is a usage error"
done
"$tool" recruit "$dir/amber.gm1" --town 9 --level 0 --max >/dev/null 2>&1
[ $? = 2 ] || fail "a town the game does not have is refused"
}

# The marketplace's rates on explicit inputs, and the inputs it refuses.
group_Market() {
while read -r rate yields max args; do
  out=$("$tool" market $args) || fail "market $args"
  [ "$out" = "$rate $yields $max" ] || fail "market $args: $out, not $rate $yields $max"
done <<'CASES'
rate=25 yields=1 max=0 --count 1 --offer 0 --want 6
rate=25 yields=1 max=3 --count 1 --offer 0 --want 6 --stock 3,0,0,0,0,0,0
rate=20 yields=0 max=2 --count 1 --offer 0 --want 1 --stock 59,0,0,0,0,0,0
rate=1667 yields=0 max=2 --count 5 --offer 6 --want 1 --stock 0,0,0,0,0,0,5000
rate=250 yields=1 max=0 --count 12 --offer 1 --want 6
rate=0 yields=0 max=0 --count 0 --offer 0 --want 6
rate=10000 yields=0 max=2 --count 1 --artifact-cost 2000 --pay 6 --stock 0,0,0,0,0,0,25000
rate=20 yields=0 max=0 --count 5 --artifact-cost 2000 --pay 1
rate=2 yields=1 max=1 --count 1 --sell-artifact 2000 --for 0
rate=800 yields=1 max=1 --count 5 --sell-artifact 2000 --for 6
rate=17 yields=0 max=2 --count 1 --creature-gold 100 --for 1 --creatures 40
rate=2 yields=1 max=4 --count 1 --creature-gold 1500 --for 0 --creatures 5 --only-stack
CASES
for args in "market --offer 0 --want 6" "market --count 1 --offer 0" "market --count 1 --offer 7 --want 6" \
    "market --count 1 --offer 0 --want 6 --pay 1 --artifact-cost 5" "market --count 1 --sell-artifact 5" \
    "market --count 1 --offer 0 --want 6 --stock 1,2,3" "market --count x --offer 0 --want 6"; do
  "$tool" $args >/dev/null 2>&1
  [ $? = 1 ] || fail "worldtool $args is a usage error"
done
}

# Battles fought by two machines.
group_NetBattles() {
printf 'A retreat\n' >"$dir/retreat.txt"
# Two machines fight one battle over the real messages and agree after every action, also when one
# of them leaves.
out=$("$tool" battle duel --script "$dir/retreat.txt" --net-pair --rounds 3) || fail "net pair: $out"
echo "$out" | grep -q '^peers agree: [0-9]* actions$' || fail "the peers agree: $out"
echo "$out" | grep -qx 'A END winner=1 .*' || fail "the attacker's machine sees the retreat: $out"
echo "$out" | grep -qx 'D END winner=1 .*' || fail "the defender's machine sees the retreat: $out"
out=$("$tool" battle seven --net-pair --rounds 3) || fail "net pair of three rounds: $out"
echo "$out" | grep -q '^peers agree: [1-9][0-9]* actions$' || fail "three rounds agree: $out"
out=$("$tool" battle duel --net-pair --fight --leave D:2) || fail "the defender leaves: $out"
echo "$out" | grep -qx 'A END winner=0 .*' || fail "the defender's leaving ends the battle for the attacker: $out"
out=$("$tool" battle duel --net-pair --fight --leave A:2) || fail "the attacker leaves: $out"
echo "$out" | grep -qx 'D END winner=3 .* abandoned' || fail "the attacker's leaving abandons the battle: $out"
"$tool" battle duel --leave A:2 2>/dev/null
[ $? = 1 ] || fail "--leave without --net-pair"
}

# Seven stacks a side fought out.
group_FoughtBattles() {
# Seven stacks a side fought to the end by the computer player: one position gives one battle, another
# position another; a hero's name changes nothing; two machines fighting it agree and see one winner.
"$tool" battle seven --fight --log >"$dir/f1.txt" || fail "seven fought"
tail -1 "$dir/f1.txt" | grep -q '^END winner=[01] ' || fail "seven fought to a winner: $(tail -1 "$dir/f1.txt")"
grep -q ' attack ' "$dir/f1.txt" || fail "seven fought with blows"
"$tool" battle seven --fight --log >"$dir/f2.txt" || fail "seven fought again"
cmp -s "$dir/f1.txt" "$dir/f2.txt" || fail "one position, one fight"
"$tool" battle seven --fight --log --pos 11,12 >"$dir/f3.txt" || fail "seven fought elsewhere"
cmp -s "$dir/f1.txt" "$dir/f3.txt" && fail "another position, another fight"
"$tool" battle seven --fight --log --hero-name A:Zed >"$dir/f4.txt" || fail "seven fought by another name"
cmp -s "$dir/f1.txt" "$dir/f4.txt" || fail "a hero's name changes the fight"
out=$("$tool" battle seven --net-pair --fight) || fail "seven fought on two machines: $out"
actions=$(tail -1 "$dir/f1.txt" | sed -n 's/.* actions=\([0-9]*\) .*/\1/p')
echo "$out" | grep -qx "peers agree: $actions actions" || fail "the pair agrees with the one machine's $actions: $out"
a=$(echo "$out" | grep '^A END' | sed 's/^A //')
d=$(echo "$out" | grep '^D END' | sed 's/^D //')
[ -n "$a" ] && [ "$a" = "$d" ] || fail "both machines end the fight alike: $out"
}

# The computer player's battle work on a new game: a stack's cut, the estimate with its rounds, a
# simulated battle that one seed repeats and that takes a beaten hero off the map, and spell values.
group_ComputerBattles() {
out=$("$tool" aisplit --count 100 --value 10000 --piece 500 --free 6) || fail "aisplit"
[ "$out" = "added=6 own=15 new=14,14,14,14,14,15" ] || fail "a stack of 100 in pieces of 500: $out"
out=$("$tool" aisplit --count 1 --value 10000 --piece 500 --free 6) || fail "aisplit of one"
[ "$out" = "added=0 own=1 new=" ] || fail "one creature never splits: $out"
"$tool" aisplit --count 10 --value 100 --piece 5 --free 7 2>/dev/null
[ $? = 1 ] || fail "seven free slots are a usage error"
fixture_copy "$dir" allkinds-seed5.gm1=a.sav
# Hero 14 (the computer's) against hero 3 (the person's).
"$tool" estimate "$dir/a.sav" --hero 14 --enemy-hero 3 >"$dir/e1.txt" 2>/dev/null || fail "estimate"
grep -Eq '^estimate=-?[0-9]+$' "$dir/e1.txt" || fail "the estimate: $(cat "$dir/e1.txt")"
grep -Eq '^side=A slot=[0-6] kind=[0-9]+ count=[0-9]+ unit=[1-9][0-9]* strength=[0-9]+ arrival=[0-4]$' "$dir/e1.txt" ||
  fail "the hero's simulated stacks: $(cat "$dir/e1.txt")"
grep -q '^side=D ' "$dir/e1.txt" || fail "the enemy's simulated stacks"
grep -Eq '^round=1 engage=[01],[01] spells=-?[0-9]+,-?[0-9]+ totals=-?[0-9]+,-?[0-9]+$' "$dir/e1.txt" ||
  fail "the first round: $(cat "$dir/e1.txt")"
grep -qx 'draws=0' "$dir/e1.txt" || fail "an estimate draws nothing"
"$tool" estimate "$dir/a.sav" --hero 14 --enemy-hero 3 >"$dir/e2.txt" 2>/dev/null
cmp -s "$dir/e1.txt" "$dir/e2.txt" || fail "one estimate every time"
"$tool" estimate "$dir/a.sav" --hero 14 2>/dev/null
[ $? = 1 ] || fail "an estimate needs an enemy"
# The same battle against the hero standing at 25,16,1 with one seed, twice; a beaten hero leaves.
"$tool" simbattle "$dir/a.sav" --hero 14 --at 25,16,1 --seed 3 --out "$dir/s.sav" >"$dir/s1.txt" 2>/dev/null ||
  fail "simbattle"
"$tool" simbattle "$dir/a.sav" --hero 14 --at 25,16,1 --seed 3 >"$dir/s2.txt" 2>/dev/null || fail "simbattle again"
cmp -s "$dir/s1.txt" "$dir/s2.txt" || fail "one seed, one battle: $(cat "$dir/s1.txt") / $(cat "$dir/s2.txt")"
grep -Eq '^winner=[AD]$' "$dir/s1.txt" && grep -Eq '^fled=[01]$' "$dir/s1.txt" &&
  grep -Eq '^draws=[0-9]+$' "$dir/s1.txt" || fail "the battle's lines: $(cat "$dir/s1.txt")"
if grep -qx 'winner=A' "$dir/s1.txt"; then beaten=3; else beaten=14; fi
"$tool" dump "$dir/s.sav" 2>/dev/null | grep -q "^hero_state $beaten " && fail "the beaten hero $beaten left the map"
# Against the monsters at 5,13,0 nobody can flee, so nothing is drawn for it: the two side factors, then
# the hero wins and its seven level-ups (3 to 10) draw the other nineteen.
out=$("$tool" simbattle "$dir/a.sav" --hero 14 --at 5,13,0 --seed 1 --out "$dir/m.sav" 2>/dev/null) ||
  fail "simbattle on monsters"
echo "$out" | grep -qx 'winner=A' && echo "$out" | grep -qx 'fled=0' && echo "$out" | grep -qx 'draws=21' ||
  fail "two side factors and the level-ups: $out"
"$tool" dump "$dir/m.sav" 2>/dev/null | grep -q '^hero_state 14 .* level=10$' || fail "the winner's level"
"$tool" simbattle "$dir/a.sav" --hero 14 --at 0,0,0 >/dev/null 2>&1
[ $? = 2 ] || fail "nothing to fight at an empty cell"
out=$("$tool" spellvalue "$dir/a.sav" --hero 14 2>/dev/null) || fail "spellvalue"
echo "$out" | grep -Eq '^spell=[0-9]+ value=[0-9]+$' || fail "the known spells' values: $out"
echo "$out" | grep -Eq '^best=0xFC000:[0-9]+$' || fail "the best value: $out"
}

# Paths searched and walked.
group_Paths() {
fixtures grass36
# The path search on the open grass: 35 diagonal steps, the 11th at straight cost when 1510 points
# leave 100 for it.
"$tool" newgame "$dir/grass36.z8m" --humans 0 --out "$dir/grass36.sav" >/dev/null 2>&1 || fail "newgame on grass36"
out=$("$tool" path "$dir/grass36.sav" --hero 0 --to 35,35,0 --points 1500) || fail "path at 1500 points"
[ "$(echo "$out" | head -1)" = "steps=35 cost=4935 weighted=4935" ] || fail "the path at 1500 points: $out"
[ "$(echo "$out" | grep -c '^step ')" = 35 ] || fail "one line a step: $out"
echo "$out" | sed -n 2p | grep -q "^step 1,1,0 cost=141 " || fail "the first step first: $out"
echo "$out" | tail -1 | grep -q "^step 35,35,0 cost=4935 " || fail "the destination last: $out"
"$tool" path "$dir/grass36.sav" --hero 0 --to 35,35,0 --points 1510 | head -1 | grep -qx "steps=35 cost=4894 weighted=4894" ||
  fail "the path at 1510 points"
"$tool" path "$dir/grass36.sav" --hero 0 --to 0,0,0 --points 1500 | head -1 | grep -qx "steps=0 cost=0 weighted=0" ||
  fail "the hero's own cell"
"$tool" path "$dir/grass36.sav" --hero 7 --to 1,1,0 2>/dev/null
[ $? = 2 ] || fail "a hero not on the map"
"$tool" path "$dir/grass36.sav" --hero 0 --to 1,1 2>/dev/null
[ $? = 1 ] || fail "a target needs its level"
"$tool" path "$dir/grass36.sav" --hero 0 --to 1,1,0 --mode 6 2>/dev/null
[ $? = 1 ] || fail "modes run 0 to 5"

# The walk along that path: three straight steps of 100 on grass.
out=$("$tool" walk "$dir/grass36.sav" --hero 0 --to 3,0,0 --points 1500 --out "$dir/walked.sav") || fail "walk on grass36"
[ "$(echo "$out" | grep -c '^step 2 ')" = 3 ] || fail "three steps to the right: $out"
[ "$(echo "$out" | tail -1)" = "arrived 3,0,0 movement=1200" ] || fail "the walk's end: $out"
"$tool" path "$dir/walked.sav" --hero 0 --to 3,0,0 | head -1 | grep -qx "steps=0 cost=0 weighted=0" ||
  fail "the saved walk keeps the hero where it arrived"
out=$("$tool" walk "$dir/grass36.sav" --hero 0 --to 3,0,0 --points 250) || fail "a short walk"
[ "$(echo "$out" | tail -1)" = "stopped 2,0,0 movement=0" ] || fail "250 points take two steps: $out"
"$tool" walk "$dir/grass36.sav" --hero 0 --to 3,0 2>/dev/null
[ $? = 1 ] || fail "a walk's target needs its level"
# A walk saved keeps the people's seats: a game saved without them ends at once when loaded.
"$tool" newgame "$dir/grass36.z8m" --humans 1 --out "$dir/seated.sav" >/dev/null 2>&1 || fail "newgame with a person"
"$tool" walk "$dir/seated.sav" --hero 0 --to 3,0,0 --out "$dir/seatedwalk.sav" >/dev/null || fail "the seated walk"
"$tool" dump "$dir/seatedwalk.sav" | grep -q '^player0 human_seat=1 ' || fail "the walk lost the person's seat"

# The sample map New Game starts on: red's hero reaches the blue town over land within the first week, a
# few days' walk at the 1300 points a day the slowest hero has (the search that crosses land not yet
# explored, as the walk does once the hero has seen it).
"$tool" --data "$set" newgame "$set/data/maps/EN/Amberfield.z8m" --seed 7 --out "$dir/amber.sav" >/dev/null 2>&1 ||
  fail "newgame on Amberfield"
out=$("$tool" --data "$set" path "$dir/amber.sav" --hero 13 --to 27,29,0 --mode 3 | head -1) || fail "path on Amberfield"
cost=$(echo "$out" | sed -n 's/^steps=[1-9][0-9]* cost=\([0-9]*\) .*/\1/p')
[ -n "$cost" ] && [ "$cost" -le $((5 * 1300)) ] || fail "the blue town is not within the first week's walk: $out"
}

# Objects of the all-kinds map visited.
group_Visits() {
# A visit of the all-kinds map's knowledge stone (type 32 at 29,4,1) by player 0's hero 5: knowledge +1
# with row 59, then, from the saved game, row 60 and nothing changes.
fixture_copy "$dir" allkinds-humans1.gm1=allkinds.sav
out=$("$tool" visit "$dir/allkinds.sav" --hero 5 --at 29,4,1 --out "$dir/visited.sav") || fail "the first visit"
[ "$(echo "$out" | head -1)" = "advevent 59 Adventure event 59." ] || fail "the first visit's row: $out"
echo "$out" | grep -qx "knowledge=3" || fail "knowledge +1: $out"
"$tool" dump "$dir/visited.sav" | grep -q '^player0 human_seat=1 ' || fail "the visit lost the person's seat"
out=$("$tool" visit "$dir/visited.sav" --hero 5 --at 29,4,1) || fail "the second visit"
[ "$out" = "advevent 60 Adventure event 60." ] || fail "the second visit changes nothing: $out"
# A paid question answered: the tree of knowledge at price kind 1 (data word 0x2000) answered No keeps
# the gold and marks the object's visitors.
out=$("$tool" visit "$dir/allkinds.sav" --hero 5 --at 33,16,1 --data 0x2000 --answers no) || fail "level-up visit"
[ "$(echo "$out" | head -1)" = "advevent 149 Adventure event 149." ] || fail "the price question: $out"
echo "$out" | grep -q "^resource6=" && fail "No pays nothing: $out"
"$tool" visit "$dir/allkinds.sav" --hero 5 --at 29,4 2>/dev/null
[ $? = 1 ] || fail "a visit's cell needs its level"
# A chest (type 82 at 27,13,1) holding 1500 gold: row 118, the gold added to player 0's, the chest gone.
gold=$("$tool" dump "$dir/allkinds.sav" | sed -n 's/^player0 .* gold=\([0-9]*\)$/\1/p')
[ -n "$gold" ] || fail "player 0's gold in the dump"
out=$("$tool" visit "$dir/allkinds.sav" --hero 5 --at 27,13,1 --data 1) || fail "the chest's visit"
[ "$(echo "$out" | head -1)" = "advevent 118 The chest is full of gold." ] || fail "the chest's row: $out"
echo "$out" | grep -qx "resource6=$((gold + 1500))" || fail "the chest's 1500 gold: $out"
echo "$out" | grep -qx "erased 27,13,1" || fail "the chest is erased: $out"
echo "$out" | grep -qx "object_kind=0" || fail "the chest's cell is empty: $out"
# The all-kinds map's boat (type 8 at 10,35,0) boarded by hero 5 on foot: the hero sails (flag 0x40000),
# its move is over and the boat has left its cell with it.
out=$("$tool" visit "$dir/allkinds.sav" --hero 5 --at 10,35,0) || fail "boarding visit"
echo "$out" | grep -qx "movement=0" || fail "boarding ends the move: $out"
echo "$out" | grep -qx "flags=262144" || fail "the hero is in the boat: $out"
echo "$out" | grep -qx "object_kind=0" || fail "the boat left its cell: $out"
# The creature bank at 31,1,1, its battle hidden: a person's battle is fought on the combat manager, which
# seeds it by the battle's cell (1 x 167801 + 31 x 110291 + 81569) over the bank's own seed; the visitor
# who does not win leaves it unlooted with its team's visitor bit set, and leaves play.
out=$("$tool" visit "$dir/allkinds.sav" --hero 5 --at 31,1,1 --hidden --answers yes) || fail "the bank visit"
echo "$out" | grep -qx "battle seed=$((167801 + 31 * 110291 + 81569))" || fail "the bank's seed: $out"
echo "$out" | grep -q "^object_data=" || fail "the bank's visitor bits: $out"
echo "$out" | grep -qx "owner=-1" || fail "the beaten visitor leaves play: $out"
# The bank asks its person first (the saved game's people sit at this machine), and a visitor who left
# play changes no kind marks: its kingdom's lines stay in what is compared.
echo "$out" | head -1 | grep -Eq '^(advevent|box) ' || fail "the bank asks its person: $out"
echo "$out" | grep -q '^kind_mark' && fail "the bank's beaten visitor changes no kind marks: $out"
}

# Objects that pay rewards visited.
group_Rewards() {
fixtures rewards
# The rewards map: the box of twelve artifacts answered Yes pays them out in a box of 8 pictures, then one
# of 4, and leaves the map; the quest giver answered Yes twice (the offer, then the hand-over of the
# artifact the hero carries) completes and pays its 1000 gold.
"$tool" newgame "$dir/rewards.z8m" --humans 1 --out "$dir/rewards.sav" >/dev/null 2>&1 || fail "newgame on rewards"
out=$("$tool" visit "$dir/rewards.sav" --hero 0 --at 1,0,0 --answers yes) || fail "the reward box's visit"
[ "$(echo "$out" | head -1)" = "advevent 14 A chest lies here, bound with iron. Will you open it?" ] || fail "the box asks first: $out"
counts=$(echo "$out" | sed -n 's/^pictures //p' | awk '{print NF}' | tr '\n' ' ')
[ "$counts" = "8 4 " ] || fail "the box's pictures, 8 then 4: $counts in $out"
echo "$out" | grep -qx "object_kind=0" || fail "the box is gone: $out"
gold=$("$tool" dump "$dir/rewards.sav" | sed -n 's/^player0 .* gold=\([0-9]*\)$/\1/p')
out=$("$tool" visit "$dir/rewards.sav" --hero 0 --at 0,1,0 --answers yes,yes) || fail "the quest giver's visit"
echo "$out" | grep -qx "resource6=$((gold + 1000))" || fail "the quest pays 1000 gold: $out"
}

# Game messages applied to a saved game.
group_NetApply() {
fixture_copy "$dir" full.sav
# Messages received from player 1's machine (id 77) applied to the full saved game: a mine claimed, a mine
# index beyond its signed byte (refused with a log line), a notice naming player 9; a line not in hex fails.
msg() { printf '%08x' "$@" | sed -E 's/(..)(..)(..)(..)/\4\3\2\1/g'; }
{
  echo "# from player 1"
  echo "$(msg 1 77 1052 28 0 0 1)"
  echo "$(msg 1 77 1052 28 0 200 1)"
  echo "$(msg 1 77 1061 24 0 9)"
} > "$dir/capture.txt"
out=$("$tool" netapply "$dir/full.sav" "$dir/capture.txt" --out "$dir/applied.sav") || fail "netapply: $out"
echo "$out" | grep -qx "applied 3" || fail "netapply hands every message on: $out"
echo "$out" | grep -q "message 1052 from player 1 (machine 77) dropped: an index beyond a signed byte" ||
  fail "netapply refuses: $out"
"$tool" load "$dir/applied.sav" >/dev/null || fail "the applied game loads"
# What player 1's machine, in turn, may not do to player 0's hero 0 (on the map at 1,1,0): place it again
# (1060), put it into a garrison (1062), teleport it (1051); nor may it keep a quick-combat choice beyond a
# flag (1009). Each is refused with its line, and the hero stays where it was, still player 0's.
{
  echo "$(msg 1 77 1060 32 0)000500050000000001000000"
  echo "$(msg 1 77 1062 24 0 0)"
  echo "$(msg 1 77 1051 28 0)0005000500000000"
  echo "$(msg 1 77 1009 24 0 257)"
} > "$dir/theirs.txt"
out=$("$tool" netapply "$dir/full.sav" "$dir/theirs.txt" --out "$dir/theirs.sav") || fail "netapply of a hero not the sender's: $out"
for line in "message 1060 from player 1 (machine 77) dropped: hero 0 is already in play" \
            "message 1062 from player 1 (machine 77) dropped: hero 0 is not a hero of the player in turn" \
            "message 1051 from player 1 (machine 77) dropped: hero 0 is not a hero of the player in turn" \
            "message 1009 from player 1 (machine 77) dropped: the quick-combat choice 257"; do
  echo "$out" | grep -qF "$line" || fail "netapply refuses with \"$line\": $out"
done
"$tool" dump "$dir/theirs.sav" | grep -qx "hero_state 0 owner=0 at=1,1,0 experience=0 level=1" ||
  fail "hero 0 changed: $("$tool" dump "$dir/theirs.sav" | grep 'hero_state 0 ')"
# The same teleport of player 1's own hero 8 is taken.
echo "$(msg 1 77 1051 28 0)0805000500000000" > "$dir/own.txt"
out=$("$tool" netapply "$dir/full.sav" "$dir/own.txt" --out "$dir/own.sav") || fail "netapply of the sender's hero: $out"
[ "$out" = "applied 1" ] || fail "the sender's own teleport is refused: $out"
"$tool" dump "$dir/own.sav" | grep -q "^hero_state 8 owner=1 at=5,5,0 " ||
  fail "hero 8 was not teleported: $("$tool" dump "$dir/own.sav" | grep 'hero_state 8 ')"
echo "zz" > "$dir/notHex.txt"
"$tool" netapply "$dir/full.sav" "$dir/notHex.txt" --out "$dir/x.sav" 2>/dev/null
[ $? = 2 ] || fail "netapply of a line not in hex fails"
"$tool" netapply "$dir/full.sav" "$dir/capture.txt" 2>/dev/null
[ $? = 1 ] || fail "netapply without --out is a usage error"
}

# What the message layer sends when asked to compress: a header-only message plain, a hero update of zeros
# deflated, a short chat line plain; bad arguments are usage errors.
group_NetMsg() {
out=$("$tool" netmsg compress --id 1071 --payload 0) || fail "netmsg of a keep-alive"
[ "$out" = "total=20 sent=plain size=20" ] || fail "a header-only message goes plain: $out"
out=$("$tool" netmsg compress --id 1066 --payload 2244) || fail "netmsg of a hero update"
echo "$out" | grep -Eq '^total=2264 sent=compressed size=[0-9]+$' || fail "zeros deflate: $out"
size=${out##*size=}
[ "$size" -lt 2264 ] && [ "$size" -gt 20 ] || fail "the deflated size $size"
out=$("$tool" netmsg compress --id 1004 --payload 3 --fill 65) || fail "netmsg of a short chat line"
[ "$out" = "total=23 sent=plain size=23" ] || fail "a short payload does not deflate smaller: $out"
for args in "compress --id 999 --payload 0" "compress --id 1071" "compress --id 1071 --payload -1" \
            "compress --id 1071 --payload 0 --fill 256" "inflate --id 1071 --payload 0" \
            "compress --id 1071 --payload 0 --size 3"; do
  "$tool" netmsg $args >/dev/null 2>&1
  [ $? = 1 ] || fail "netmsg $args is a usage error"
done
}

# Session packets: a header's bytes; a stream fed to a client as its host's, whole and five bytes a read:
# admitted, a game message handed over, an empty one never, and a header without the marker dropping the
# host with the sync-failure line; bad arguments are usage errors.
group_Session() {
out=$("$tool" session header --type 2 --length 36 --to 2 --from 1) || fail "session header"
[ "$out" = "45 41 02 00 02 00 00 00 01 00 00 00" ] || fail "the header of a 36-byte game message from 1 to 2: $out"
out=$("$tool" session header --type 18 --length 4 --to 0xEEEEEEEE --from 3) || fail "session header to the host"
[ "$out" = "45 49 00 00 ee ee ee ee 03 00 00 00" ] || fail "a departure to the unknown host: $out"
packet() {  # TYPE PAYLOAD-HEX: the packet from the host (1) to the client (2), in hex
  local length=$(( ${#2} / 2 )) word
  word=$(( 0x45 | ($1 << 7) | (length << 12) ))
  printf '%02x%02x%02x%02x0200000001000000%s' $((word & 255)) $(((word >> 8) & 255)) $(((word >> 16) & 255)) \
    $(((word >> 24) & 255)) "$2"
}
welcome="0200000001000000$(printf 'Aldra' | od -An -tx1 | tr -d ' \n')$(printf '%0614d' 0)"
keepalive="00000000010000002f0400001400000000000000"
stream="$(packet 3 '')$(packet 5 "$welcome")$(packet 2 '')$(packet 2 "$keepalive")$(packet 0 '')c4000000020000000100000"
stream="${stream}0"
echo -n "$stream" | xxd -r -p > "$dir/stream.bin"
for chunk in "" "--chunk 5"; do
  out=$("$tool" session feed "$dir/stream.bin" $chunk) || fail "session feed $chunk"
  [ "$(echo "$out" | grep -E '^np' | tr '\n' ' ')" = "npjn 2 nppj 1 npms 1 npms 1 npgo 0 nppl 1 " ] ||
    fail "the events of the stream $chunk: $out"
  [ "$(echo "$out" | grep '^message')" = "message 1 20" ] || fail "one game message handed over $chunk: $out"
  echo "$out" | grep -qx "\[STEAM_MULTIPLAYER\] Network Sync Failure: An invalid packet has been received!" ||
    fail "the sync-failure line $chunk: $out"
done
for args in "header --type 32 --length 0 --to 1 --from 2" "header --type 2 --length 1048576 --to 1 --from 2" \
            "header --type 2 --length 4 --to 1" "feed" "feed $dir/stream.bin --chunk 0" "replay $dir/stream.bin"; do
  "$tool" session $args >/dev/null 2>&1
  [ $? = 1 ] || fail "session $args is a usage error"
done
}

# A peer's datagram for the store's inject file: the link's update around the session's data packet around
# the game message, every field where the layers read it; a user named in place of an id is left for the
# store to fill in; a length field that lies is written as asked.
group_NetFrame() {
local link="f70100002300000000000000000000000200000001001001"
local rest="4571010001000000020000000100000002000000ec0300001700000000000000686900"
out=$("$tool" netframe --id 1004 --payload 686900 --player 1 --machine 2 --to 1 --sender 0110000100000002) ||
  fail "netframe"
[ "$out" = "$link$rest" ] || fail "a chat line of player 1 on machine 2 to the host: $out"
out=$("$tool" netframe --id 1004 --payload 686900 --player 1 --machine 2 --to 1 --sender bob --length 9999) ||
  fail "netframe by name"
[ "$out" = "f70100000f2700000000000000000000{id:bob}$rest" ] || fail "the same from bob, 9999 bytes long: $out"
out=$("$tool" netframe status --left --position 1 --sender bob) || fail "netframe status"
[ "$out" = "0700000008000000{id:bob}000000000000000001000000" ] || fail "bob left, at position 1: $out"
for args in "--id 1004 --sender bob --payload 6" "--id 1004 --sender bob --payload zz" "--id 1004" \
            "--id 1004 --sender {id:bob}" "--id 1004 --sender bob --to 9" "status --left --sender bob" \
            "status --position 1 --sender bob" "status --left --position 1 --sender bob --id 1004" "--payload 00"; do
  "$tool" netframe $args >/dev/null 2>&1
  [ $? = 1 ] || fail "netframe $args is a usage error"
done
}

# Three processes in one session over the loopback address: the host admits two players, they meet each
# other, the game begins, the host's chat line reaches both and both answers reach the host.
group_SessionProcesses() {
"$tool" session host --port 0 --players 3 > "$dir/host.out" 2>&1 &
host=$!
port=""
for _ in $(seq 1 200); do
  port=$(sed -n 's/^port \([0-9]*\)$/\1/p' "$dir/host.out")
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || fail "the host gave no port: $(cat "$dir/host.out")"
"$tool" session join --port "$port" --name Brin > "$dir/brin.out" 2>&1 &
brin=$!
"$tool" session join --port "$port" --name Cael > "$dir/cael.out" 2>&1 || fail "Cael: $(cat "$dir/cael.out")"
wait $brin || fail "Brin: $(cat "$dir/brin.out")"
wait $host || fail "the host: $(cat "$dir/host.out")"
grep -qx "npgb 0" "$dir/host.out" || fail "the game did not begin: $(cat "$dir/host.out")"
# Which player gets which place depends on which connects first.
grep -Eqx "chat [23] At dawn, says Brin." "$dir/host.out" || fail "Brin's answer: $(cat "$dir/host.out")"
grep -Eqx "chat [23] At dawn, says Cael." "$dir/host.out" || fail "Cael's answer: $(cat "$dir/host.out")"
for player in brin cael; do
  out=$(cat "$dir/$player.out")
  own=$(echo "$out" | sed -n 's/^npjn \([23]\)$/\1/p')
  [ -n "$own" ] || fail "$player was not admitted: $out"
  echo "$out" | grep -qx "nppj $((5 - own))" || fail "$player did not meet the other player: $out"
  echo "$out" | grep -qx "chat 1 The gates open at dawn." || fail "$player got no chat line: $out"
done
}

# The quick views' quantity bands and the spell scroll's description, as the texts command prints them.
group_ScreenTexts() {
out=$("$tool" texts --quantity 4,5,999,1000) || fail "texts --quantity"
[ "$out" = "$(printf 'band=0\nband=1\nband=7\nband=8')" ] || fail "the bands of 4, 5, 999, 1000: $out"
out=$("$tool" texts --quantity 0,9,10,49,50,250,2147483647) || fail "texts --quantity edges"
[ "$(echo $out)" = "band=0 band=1 band=2 band=3 band=4 band=6 band=8" ] || fail "the bands' edges: $out"
spell=$("$tool" spells | awk '$1 == 53 { sub(/^[^ ]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ /, ""); print }')
[ -n "$spell" ] || fail "no name for spell 53"
out=$("$tool" texts --scroll "A scroll of [the spell] power." --spell 53) || fail "texts --scroll"
[ "$out" = "scroll=A scroll of $spell power." ] || fail "the spell in the brackets: $out"
out=$("$tool" texts --scroll "Holds [the spell. Read it." --spell 53) || fail "texts --scroll, no ]"
[ "$out" = "scroll=Holds $spell" ] || fail "a [ without ] ends after the name: $out"
out=$("$tool" texts --scroll "No brackets here." --spell 53) || fail "texts --scroll, no ["
[ "$out" = "scroll=No brackets here." ] || fail "a description without [ stands: $out"
for args in "--quantity 4,x" "--quantity -1" "--scroll A" "--spell 3" "--colour 2"; do
  "$tool" texts $args >/dev/null 2>&1
  [ $? = 1 ] || fail "texts $args is a usage error"
done
}

# Quests added to a saved game and the quest log read back in its order: open ones only.
group_QuestLog() {
fixture_copy "$dir" allkinds.gm1=start.sav
before=$("$tool" questlog "$dir/start.sav" --player 0) || fail "questlog of a new game"
"$tool" quests "$dir/start.sav" --player 0 --open 3 --done 2 --visited 2 --out "$dir/q1.sav" || fail "quests"
"$tool" quests "$dir/q1.sav" --player 1 --open 1 --out "$dir/q2.sav" || fail "quests for player 1"
"$tool" quests "$dir/q2.sav" --player 0 --open 18 --out "$dir/q3.sav" || fail "quests, the second batch"
out=$("$tool" questlog "$dir/q3.sav" --player 0) || fail "questlog"
first=$(echo "$before" | grep -c quest=)
[ "$(echo "$out" | grep -c '^quest=')" = $((first + 21)) ] || fail "21 open quests more than the new game's: $out"
# The added records follow the map's own: 3 open, 2 done, 2 visited, 1 of player 1, then 18 open.
base=$("$tool" dump "$dir/start.sav" | sed -n 's/.* quests=\([0-9]*\) .*/\1/p')
echo "$out" | tail -21 | head -3 | awk '{print $1}' | tr '\n' ' ' | grep -qx "quest=$base quest=$((base + 1)) quest=$((base + 2)) " ||
  fail "the first open ones in record order: $out"
echo "$out" | tail -1 | grep -qx "quest=$((base + 25)) artifact=24 giver=17" || fail "the last one: $(echo "$out" | tail -1)"
[ "$("$tool" questlog "$dir/q3.sav" --player 1 | grep -c quest=)" = 1 ] || fail "player 1 has one"
[ "$("$tool" questlog "$dir/q3.sav" --player 9 | grep -c quest=)" = 0 ] || fail "no player 9"
"$tool" questlog "$dir/q3.sav" --colour 0 >/dev/null 2>&1
[ $? = 1 ] || fail "questlog without --player is a usage error"
"$tool" questlog "$dir/nosuch.sav" --player 0 >/dev/null 2>&1
[ $? = 2 ] || fail "questlog of a missing file fails with 2"
}

# The computer's battle measures: a strike's loss, the balance of two sides, a morale change, the share
# under which a side leaves, a spell's scale.
group_ComputerTactics() {
[ "$("$tool" aicombat strike --hp 10 --top-damage 4 --damage 7)" = "lost-hp=11" ] || fail "a strike that finishes the wounded one"
[ "$("$tool" aicombat strike --hp 10 --top-damage 4 --damage 5)" = "lost-hp=5" ] || fail "a strike that does not"
[ "$("$tool" aicombat balance --sides 1000,400)" = "class=2" ] || fail "1000 against 400"
[ "$("$tool" aicombat balance --sides 1000,100)" = "class=1" ] || fail "1000 against 100"
[ "$("$tool" aicombat moraleluck --level -1 --change 2)" = "value=0.1006" ] || fail "morale -1 raised by 2"
[ "$("$tool" aicombat moraleluck --level 3 --change 1)" = "value=0.0000" ] || fail "morale at the top"
"$tool" aicombat strike --hp 10 2>/dev/null
[ $? = 1 ] || fail "a strike without its damage is a usage error"
"$tool" aicombat dance --hp 10 --top-damage 1 --damage 2 2>/dev/null
[ $? = 1 ] || fail "an unknown measure is a usage error"
# The share under which a computer side leaves, by difficulty, side, artifact worth and experience.
while read -r d side w e expected; do
  out=$("$tool" aicombat retreat --difficulty "$d" --side "$side" --artifact-value "$w" --experience "$e") ||
    fail "retreat $d $side $w $e"
  [ "$out" = "threshold=$expected" ] || fail "retreat $d $side $w $e: $out, not $expected"
done <<'CASES'
4 0 3000 0 0.14
4 0 3000 200000 0.16
2 1 20000 0 0.16
0 1 0 0 0.1
1 0 6000 0 0.105
4 0 3000 199999 0.14
CASES
while read -r points cost expected; do
  out=$("$tool" aicombat spellscale --points "$points" --cost "$cost") || fail "spellscale $points $cost"
  [ "$out" = "scale=$expected" ] || fail "spell points $points for a cost of $cost: $out, not $expected"
done <<'CASES'
10 10 1.000
60 10 2.449
70 10 2.500
CASES
"$tool" aicombat retreat --difficulty 5 --side 0 --artifact-value 0 --experience 0 2>/dev/null
[ $? = 1 ] || fail "difficulty 5 is a usage error"
"$tool" aicombat spellscale --points 10 --cost 0 2>/dev/null
[ $? = 1 ] || fail "a spell of no cost is a usage error"
}

# The computer's weighing in battle: the spell heroes' spells, a castle's towers, the view of a stack.
group_ComputerTacticsViews() {
# The heroes of the spell set-up weigh their spells and cast; the towers of a castle weigh the attackers.
out=$("$tool" battle spells --fight --log --ai-spells) || fail "the spell heroes fought"
echo "$out" | grep -Eq '^spell=[0-9]+ value=[0-9]+ target=-?[0-9]+ timely=[01]$' || fail "the weighed spells: $out"
echo "$out" | grep -Eq '^[0-9]+ cast [0-9]+ -?[0-9]+ -?[0-9]+$' || fail "a computer hero's cast: $out"
out=$("$tool" battle siege0 --fight --log --towers) || fail "a castle's towers fought"
echo "$out" | grep -Eq '^tower A[0-9]+ score=[0-9]+$' || fail "the towers' scores: $out"
echo "$out" | grep -Eq '^tower target=[0-9]+$' || fail "the towers' target: $out"
view=$("$tool" battle seven --ai-view A3) || fail "the view of a stack"
echo "$view" | grep -Eq '^values=[0-9]+,[0-9]+,[0-9]+,[0-9]+ class=[1-7] outnumbered=[01]$' || fail "the side's values: $view"
[ "$(echo "$view" | grep -Ec '^[AD][0-9]+ rank=[0-9]+ target=([AD][0-9]+|-) turns=[0-9]+ reach=0x[0-9a-f]+$')" = 14 ] ||
  fail "a line for each of the fourteen stacks: $view"
[ "$(echo "$view" | grep -c '^danger ')" = 11 ] || fail "eleven rows of danger: $view"
echo "$view" | grep -Eq '^plan action=[a-z]+ stand=-?[0-9]+ target=-?[0-9]+$' || fail "the plan: $view"
"$tool" battle seven --ai-view A9 2>/dev/null
[ $? = 2 ] || fail "the view of a missing stack"
}

# Battles fought by the computer's tactics on both sides to a winner, the same every time, and on two
# machines as in one (the seven stacks a side as the fought battles' group fights them).
group_ComputerTacticsBattles() {
for setup in duel wide4 tactics siege0; do
  "$tool" battle $setup --fight --log >"$dir/t1.txt" || fail "$setup fought"
  tail -1 "$dir/t1.txt" | grep -q '^END winner=[01] ' || fail "$setup fought to a winner: $(tail -1 "$dir/t1.txt")"
  "$tool" battle $setup --fight --log >"$dir/t2.txt" || fail "$setup fought again"
  cmp -s "$dir/t1.txt" "$dir/t2.txt" || fail "$setup: one seed, the same actions"
  actions=$(tail -1 "$dir/t1.txt" | sed -n 's/.* actions=\([0-9]*\) .*/\1/p')
  out=$("$tool" battle $setup --net-pair --fight) || fail "$setup on two machines: $out"
  echo "$out" | grep -qx "peers agree: $actions actions" || fail "$setup: the pair agrees with the one machine's $actions: $out"
done
}

# The computer's tactics leaving a battle where the share falls under the threshold, and casting: the spell
# heroes' battle the same every time and on two machines as in one.
group_ComputerTacticsRetreats() {
# An experienced attacker with four against forty leaves before its first strike at the top difficulty
# (its share 0.083 of the strength under the threshold 0.1) and fights at difficulty 2 (threshold 0.07).
out=$("$tool" battle retreat --fight --log --ai-spells) || fail "the retreat set-up fought"
echo "$out" | grep -qx 'retreat u=0.1 share=0.0833333' || fail "the retreat test: $out"
echo "$out" | grep -Eq '^[0-9]+ retreat -1 -1 -1$' || fail "a computer side's retreat: $out"
echo "$out" | tail -1 | grep -q '^END winner=1 ' || fail "the defender holds the field: $out"
out=$("$tool" battle retreat --fight --log --difficulty 2) || fail "the retreat set-up at difficulty 2"
echo "$out" | grep -q ' retreat ' && fail "no retreat at difficulty 2: $out"
echo "$out" | tail -1 | grep -q '^END winner=1 ' || fail "fought to the end at difficulty 2: $out"
# The spell heroes' battle, their casts and summons included, is the same battle twice and on two machines.
"$tool" battle spells --fight --log >"$dir/t1.txt" || fail "spells fought"
"$tool" battle spells --fight --log >"$dir/t2.txt" || fail "spells fought again"
cmp -s "$dir/t1.txt" "$dir/t2.txt" || fail "spells: one seed, the same actions"
actions=$(tail -1 "$dir/t1.txt" | sed -n 's/.* actions=\([0-9]*\).*/\1/p')
out=$("$tool" battle spells --net-pair --fight) || fail "spells on two machines: $out"
echo "$out" | grep -qx "peers agree: $actions actions" || fail "spells: the pair agrees with the one machine's $actions: $out"
"$tool" battle duel --fight --difficulty 5 2>/dev/null
[ $? = 1 ] || fail "difficulty 5 is a usage error"
}

# The computer player's turn on a new game: one seed plays the same turn twice, the hero's walk and
# passes are told, its destinations listed with the chosen one, the fog around a place counted.
group_ComputerTurns() {
fixture_copy "$dir" Amberfield-seed1-humans1.gm1=g.sav
"$tool" aiturn "$dir/g.sav" --player 1 --seed 3 --out "$dir/t.sav" >"$dir/t1.txt" 2>/dev/null || fail "aiturn"
"$tool" aiturn "$dir/g.sav" --player 1 --seed 3 >"$dir/t2.txt" 2>/dev/null || fail "aiturn again"
cmp -s "$dir/t1.txt" "$dir/t2.txt" || fail "one seed, one turn"
grep -Eq '^pass hero=[0-9]+ target=[0-9]+,[0-9]+,[01] value=-?[0-9]+$' "$dir/t1.txt" || fail "a pass: $(cat "$dir/t1.txt")"
grep -Eq '^step [0-7] [0-9]+,[0-9]+,[01] movement=[0-9]+$' "$dir/t1.txt" || fail "a step: $(cat "$dir/t1.txt")"
tail -1 "$dir/t1.txt" | grep -Eq '^end draws=[1-9][0-9]*$' || fail "the end: $(tail -1 "$dir/t1.txt")"
"$tool" load "$dir/t.sav" >/dev/null 2>&1 || fail "the game after the turn reads back"
out=$("$tool" aidest "$dir/g.sav" --unexplored 20,20,0 --radius 2 --player 0) || fail "aidest --unexplored"
[ "$out" = "unexplored=21" ] || fail "the fog around 20,20,0: $out"
# Blue's first hero, whichever the start drew for its town.
blue=$("$tool" dump "$dir/g.sav" | sed -n 's/^hero_state \([0-9]*\) owner=1 .*/\1/p' | head -1)
[ -n "$blue" ] || fail "blue has no hero"
"$tool" aidest "$dir/g.sav" --hero "$blue" >"$dir/d.txt" 2>/dev/null || fail "aidest"
grep -Eq '^[0-9]+,[0-9]+,[01] value=[0-9]+ cost=[0-9]+ score=-?[0-9]+ direct=[01]$' "$dir/d.txt" ||
  fail "the candidates: $(cat "$dir/d.txt")"
tail -1 "$dir/d.txt" | grep -Eq '^chosen=([0-9]+,[0-9]+,[01]|none)$' || fail "the choice: $(tail -1 "$dir/d.txt")"
# A day played on: with --computer the blue kingdom's hero walks, without it every seat just ends its turn.
"$tool" turns "$dir/g.sav" --days 1 --out "$dir/c.sav" --computer | grep -Eq '^turns=[1-9]' || fail "turns --computer"
"$tool" turns "$dir/g.sav" --days 1 --out "$dir/s.sav" >/dev/null || fail "turns"
[ "$("$tool" dump "$dir/c.sav" | grep "^hero_state $blue ")" != "$("$tool" dump "$dir/s.sav" | grep "^hero_state $blue ")" ] ||
  fail "the computer's hero moved in its turn"
"$tool" aiturn "$dir/g.sav" --player 8 >/dev/null 2>&1
[ $? = 1 ] || fail "player 8 is a usage error"
"$tool" aidest "$dir/g.sav" --hero "$blue" --radius 2 >/dev/null 2>&1
[ $? = 1 ] || fail "a radius without a position is a usage error"
"$tool" aiturn "$dir/nosuch.sav" --player 1 >/dev/null 2>&1
[ $? = 2 ] || fail "a missing file fails with 2"
}

# The computer kingdom's step on a new game: its weights, reserve and needs, then what it built, traded,
# gave and bought, the same for one seed; a weight from its figures; the army optimiser in a town and
# with another hero.
group_ComputerKingdom() {
fixture_copy "$dir" Amberfield-seed1-humans1.gm1=g.sav
"$tool" aikingdom "$dir/g.sav" --player 1 --seed 3 --out "$dir/k.sav" >"$dir/k1.txt" || fail "aikingdom"
"$tool" aikingdom "$dir/g.sav" --player 1 --seed 3 >"$dir/k2.txt" || fail "aikingdom again"
cmp -s "$dir/k1.txt" "$dir/k2.txt" || fail "one seed, one kingdom step"
num='-?[0-9]+(\.[0-9]+)?(e-?[0-9]+)?'
head -1 "$dir/k1.txt" | grep -Eq "^weights=($num,){6}$num avgW=[0-9]+ reserve=([0-9]+,){6}[0-9]+ needs=([0-9]+,){6}[0-9]+$" ||
  fail "the prices: $(head -1 "$dir/k1.txt")"
tail -n +2 "$dir/k1.txt" | grep -Evq '^(built town=[0-9]+ building=[0-9]+|trade give=[0-6]:[0-9]+ get=[0-6]:[0-9]+|gift to=[0-7] resource=[0-6] amount=[0-9]+|threat town=[0-9]+ hero=[0-9]+ value=[0-9]+|bought town=[0-9]+ kind=[0-9]+ count=[0-9]+)$' &&
  fail "a line of no known kind: $(cat "$dir/k1.txt")"
grep -Eq '^built town=1 building=[0-9]+$' "$dir/k1.txt" || fail "blue builds on its first day: $(cat "$dir/k1.txt")"
building=$(sed -n 's/^built town=1 building=\([0-9]*\)$/\1/p' "$dir/k1.txt" | head -1)
"$tool" dump "$dir/k.sav" | grep -Eq "^town 1 owner=1 built=([0-9]+,)*$building(,|[ ])" || fail "the building is in the saved town"
[ "$("$tool" aiweights --stock 10 --needs 40 --markets 1 --base 250)" = "factor=4 weight=1000" ] || fail "aiweights short"
[ "$("$tool" aiweights --stock 2000 --needs 1000 --markets 0 --base 1)" = "factor=0.55 weight=0.55" ] ||
  fail "aiweights: no market prices at one"
[ "$("$tool" aiweights --stock 10 --needs 200 --markets 1 --base 250)" = "factor=10 weight=2500" ] || fail "the cap"
# Blue's two heroes, whichever the start drew.
blue=$("$tool" dump "$dir/g.sav" | sed -n 's/^hero_state \([0-9]*\) owner=1 .*/\1/p')
first=$(echo "$blue" | sed -n 1p) second=$(echo "$blue" | sed -n 2p)
[ -n "$first" ] && [ -n "$second" ] || fail "blue has not two heroes: $blue"
out=$("$tool" aiarmy "$dir/g.sav" --hero "$first" --town 1) || fail "aiarmy --town"
echo "$out" | head -1 | grep -Eq '^exchange=-?[0-9]+ recruit=-?[0-9]+$' || fail "the values: $out"
echo "$out" | grep -Eq '^army hero=([0-9]+:[0-9]+,?)+$' || fail "the hero's army: $out"
echo "$out" | grep -Eq '^army other=(none|([0-9]+:[0-9]+,?)+)$' || fail "the town's army: $out"
echo "$out" | grep -Eq '^bought town=1 kind=[0-9]+ count=[1-9][0-9]*$' || fail "the hero recruits: $out"
out=$("$tool" aiarmy "$dir/g.sav" --hero "$first" --with "$second") || fail "aiarmy --with"
echo "$out" | head -1 | grep -Eq '^exchange=-?[0-9]+ recruit=0$' || fail "with a hero: $out"
"$tool" aiarmy "$dir/g.sav" --hero "$first" --town 1 --with "$second" >/dev/null 2>&1
[ $? = 1 ] || fail "two partners are a usage error"
"$tool" aiweights --stock 10 --needs 40 >/dev/null 2>&1
[ $? = 1 ] || fail "aiweights without its market is a usage error"
"$tool" aikingdom "$dir/g.sav" --player 9 >/dev/null 2>&1
[ $? = 1 ] || fail "player 9 is a usage error"
}

# The computer's own choices: a level-up's skill values and pick, the tavern decision, its purchases on
# its visits.
group_ComputerChoices() {
fixture_copy "$dir" Amberfield-seed1-humans1.gm1=g.sav
hero=$("$tool" dump "$dir/g.sav" | sed -n 's/^hero_state \([0-9]*\) owner=1 .*/\1/p' | head -1)
[ -n "$hero" ] || fail "blue has no hero"
out=$("$tool" levelup "$dir/g.sav" --hero "$hero" --clear-skills --offer 2,10 --no-army) || fail "levelup"
[ "$out" = "values=100,125 chosen=10" ] || fail "logistics and ballistics without the army: $out"
out=$("$tool" levelup "$dir/g.sav" --hero "$hero" --clear-skills --offer 22,23 --no-army) || fail "levelup equal"
[ "$out" = "values=70,70 chosen=22" ] || fail "equal values take the first offer: $out"
out=$("$tool" levelup "$dir/g.sav" --hero "$hero" --offer 2,10) || fail "levelup with the army"
echo "$out" | grep -Eq '^values=[0-9]+,[0-9]+ chosen=(2|10)$' || fail "with the army: $out"
"$tool" levelup "$dir/g.sav" --hero "$hero" --offer 2 >/dev/null 2>&1
[ $? = 1 ] || fail "one offer is a usage error"
# Both of blue's towns hold a visitor on the first day: nowhere to hire.
out=$("$tool" aihire "$dir/g.sav" --player 1) || fail "aihire"
echo "$out" | grep -Eq '^offer=-?[0-9]+:[0-9]+,-?[0-9]+:[0-9]+ town=none value=0 hired=none$' || fail "the tavern: $out"
# The computer's purchases on its visits, told as it makes them: an artifact at the all-kinds map's market
# (13,1,0), an upgrade at its hill fort (1,7,0) and a skill at its university (3,19,1), each paid.
fixture_copy "$dir" allkinds-humans1.gm1=all.sav
gold=$("$tool" dump "$dir/all.sav" | sed -n 's/^player0 .* gold=\([0-9]*\)$/\1/p')
out=$("$tool" visit "$dir/all.sav" --hero 5 --at 13,1,0 --computer) || fail "the market's visit"
price=$(echo "$out" | sed -n 's/^buy hero=5 artifact=[0-9]* resource=6 price=\([0-9]*\)$/\1/p')
[ -n "$price" ] || fail "the computer buys at the market: $out"
echo "$out" | grep -qx "resource6=$((gold - price))" || fail "the artifact paid: $out"
out=$("$tool" visit "$dir/all.sav" --hero 5 --at 1,7,0 --computer) || fail "the hill fort's visit"
echo "$out" | grep -Eq '^upgrade hero=5 slot=[0-6] kind=[0-9]+$' || fail "the computer upgrades: $out"
out=$("$tool" visit "$dir/all.sav" --hero 5 --at 3,19,1 --computer) || fail "the university's visit"
echo "$out" | grep -Eq '^learn hero=5 skill=[0-9]+$' || fail "the computer learns: $out"
echo "$out" | grep -qx "resource6=$((gold - 2000))" || fail "the skill paid: $out"
}

# A game of computers alone played headless to its winner, the same from the same seed.
group_ComputerGames() {
fixtures Amberfield Borderland
# Borderland's two computers: at seed 2 red falls to blue on the eleventh day, the same both times; on
# Amberfield at seed 2 blue wins on the twenty-seventh.
"$tool" aigame "$dir/Borderland.z8m" --seed 2 --difficulty 2 --days 336 --out "$dir/a1.sav" >"$dir/a1.txt" ||
  fail "aigame"
"$tool" aigame "$dir/Borderland.z8m" --seed 2 --difficulty 2 --days 336 --out "$dir/a2.sav" >"$dir/a2.txt" ||
  fail "aigame again"
[ "$(tail -1 "$dir/a1.txt")" = "winner=1 day=11" ] || fail "the winner: $(tail -3 "$dir/a1.txt")"
out=$("$tool" aigame "$dir/Amberfield.z8m" --seed 2 --difficulty 2 --days 336) || fail "aigame on Amberfield"
[ "$(echo "$out" | tail -1)" = "winner=1 day=27" ] || fail "the winner on Amberfield: $(echo "$out" | tail -3)"
# The difficulty is newgame's unless given.
out=$("$tool" aigame "$dir/Borderland.z8m" --seed 2 --days 2) || fail "aigame without a difficulty"
[ "$(echo "$out" | tail -1)" = "winner=none day=2" ] || fail "two days: $out"
head -1 "$dir/a1.txt" | grep -Eq '^day=2 towns=2 heroes=[0-9]+ alive=2$' || fail "the first day: $(head -1 "$dir/a1.txt")"
cmp -s "$dir/a1.txt" "$dir/a2.txt" || fail "one seed, one game"
cmp -s "$dir/a1.sav" "$dir/a2.sav" || fail "one seed, one saved game"
"$tool" aigame "$dir/Borderland.z8m" --seed 2 --difficulty 2 >/dev/null 2>&1
[ $? = 1 ] || fail "aigame without its days is a usage error"
}

# The computers' battles in a game of computers alone, and the game traced: the same game.
group_ComputerGamesTraced() {
fixtures Fourways
# The computers' battles are fought as the program fights them, and the winners gain their experience: on
# Fourways at seed 1 a hero rises above the first level within sixteen days.
"$tool" aigame "$dir/Fourways.z8m" --seed 1 --days 16 --out "$dir/f1.sav" >"$dir/f1.txt" ||
  fail "aigame on Fourways"
levels=$("$tool" dump "$dir/f1.sav" | sed -n 's/^hero_state [0-9]* owner=[0-7] .* level=\([0-9]*\)$/\1/p')
[ -n "$levels" ] || fail "no computer hero on Fourways"
echo "$levels" | grep -qvx 1 || fail "no computer hero rose above the first level: $(echo $levels)"
# Traced, each hero's planning pass is told before its day's line, and the game is the same game.
"$tool" aigame "$dir/Fourways.z8m" --seed 1 --days 16 --trace --out "$dir/f2.sav" >"$dir/f2.txt" ||
  fail "aigame traced"
grep -v '^trace ' "$dir/f2.txt" | cmp -s - "$dir/f1.txt" || fail "the traced game's days differ"
cmp -s "$dir/f1.sav" "$dir/f2.sav" || fail "the traced game saved other bytes"
hero='^trace day=[0-9]+ player=[0-3] hero=[0-9]+ at=[0-9]+,[0-9]+,[01] movement=[0-9]+'
heads="$hero to=[0-9]+,[0-9]+,[01] value=-?[0-9]+ object="
odd=$(grep '^trace ' "$dir/f2.txt" | grep -Ev "($heads(none|[0-9]+ \".+\")|$hero asleep)\$" | head -1)
[ -z "$odd" ] || fail "a pass of another form: $odd"
grep -Eq "${heads}98 \"Town\"\$" "$dir/f2.txt" || fail "no hero heads for a town: $(grep -c '^trace ' "$dir/f2.txt")"
grep -Eq "$hero asleep\$" "$dir/f2.txt" || fail "no hero rests: $(grep -c '^trace ' "$dir/f2.txt") passes"
# Sixteen days reached: the fifteen played, each traced before the next day's line.
traced=$(sed -n 's/^trace day=\([0-9]*\) .*/\1/p' "$dir/f2.txt" | uniq | tr '\n' ' ')
[ "$traced" = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 " ] || fail "the days traced: $traced"
[ "$(sed -n '/^day=2 /=' "$dir/f2.txt")" -gt "$(grep -n '^trace day=1 ' "$dir/f2.txt" | tail -1 | cut -d: -f1)" ] ||
  fail "the first day's passes come after its line"
}

# The computer's values on a new game of many objects: a movement object refunds the route or counts its
# morale, an artifact's values and the hero's equipment after it, and a computer turn that visits.
group_ComputerValues() {
fixtures Eightfold
"$tool" newgame "$dir/Eightfold.z8m" --seed 1 --humans 1 --out "$dir/e.sav" >/dev/null 2>&1 || fail "newgame"
out=$("$tool" aivalue "$dir/e.sav" --hero 2 --kind 31 --route-cost 150) || fail "aivalue"
[ "$(echo "$out" | head -1)" = "kind=31 value=10000 cost=0" ] || fail "a refund used at once: $out"
echo "$out" | tail -1 | grep -Eq '^estimate=-?[0-9]+ resources=-?[0-9]+ artifacts=-?[0-9]+$' || fail "the terms: $out"
out=$("$tool" aivalue "$dir/e.sav" --hero 2 --kind 31 --route-cost 250 | head -1) || fail "aivalue farther"
echo "$out" | grep -Eq '^kind=31 value=[0-9]+ cost=50$' || fail "the refund taken off the route: $out"
out=$("$tool" aivalue "$dir/e.sav" --hero 2 --kind 54 | head -1) || fail "aivalue of a monster"
echo "$out" | grep -Eq '^kind=54 value=-?[0-9]+ cost=0$' || fail "a monster: $out"
out=$("$tool" aiartifact "$dir/e.sav" --hero 2 --artifact 7 --equip) || fail "aiartifact"
echo "$out" | head -1 | grep -Eq '^effects=[0-9]+ hero=[0-9]+ player=[0-9]+$' || fail "the values: $out"
echo "$out" | grep -Eq '^worn [0-9]+=7$' || fail "the artifact worn: $out"
echo "$out" | tail -1 | grep -Eq '^backpack=' || fail "the backpack: $out"
"$tool" aiturn "$dir/e.sav" --player 1 >"$dir/t.txt" 2>/dev/null || fail "aiturn"
grep -Eq '^visit [0-9]+ [0-9]+,[0-9]+,[01]$' "$dir/t.txt" || fail "the computer visits: $(cat "$dir/t.txt")"
# The hero's last step of the day comes beside a guard at 58,37, which attacks it; the program's battle
# simulator gives the fight to the hero. Over three days it goes on visiting and fighting, the same each run.
grep -qx 'fight 58,37,0 hero=2 won=1' "$dir/t.txt" || fail "the computer fights: $(cat "$dir/t.txt")"
"$tool" aiturn "$dir/e.sav" --player 1 --days 3 --out "$dir/e3.sav" >"$dir/t3.txt" 2>/dev/null || fail "aiturn --days"
[ "$(grep -c '^end draws=' "$dir/t3.txt")" = 3 ] || fail "three turns: $(cat "$dir/t3.txt")"
[ "$(grep -E '^day=' "$dir/t3.txt" | tr '\n' ' ')" = "day=2 day=3 " ] || fail "the days told: $(cat "$dir/t3.txt")"
[ "$(grep -c '^fight ' "$dir/t3.txt")" -ge 2 ] || fail "fights on more than one day: $(cat "$dir/t3.txt")"
"$tool" aiturn "$dir/e.sav" --player 1 --days 3 2>/dev/null | cmp -s - "$dir/t3.txt" || fail "one seed, the same three days"
"$tool" dump "$dir/e3.sav" | grep -q '^date day=3 week=1 month=1$' || fail "saved on the third day"
"$tool" aiturn "$dir/e.sav" --player 1 --days 0 >/dev/null 2>&1
[ $? = 1 ] || fail "no days is a usage error"
"$tool" aivalue "$dir/e.sav" --hero 2 >/dev/null 2>&1
[ $? = 1 ] || fail "neither --at nor --kind is a usage error"
"$tool" aivalue "$dir/e.sav" --hero 2 --kind 31 --at 1,1,0 >/dev/null 2>&1
[ $? = 1 ] || fail "both --at and --kind is a usage error"
"$tool" aiartifact "$dir/e.sav" --hero 2 --artifact 127 >/dev/null 2>&1
[ $? = 1 ] || fail "an artifact outside the table is a usage error"
"$tool" aivalue "$dir/e.sav" --hero 2 --at 999,1,0 >/dev/null 2>&1
[ $? = 1 ] || fail "a position off any map is a usage error"
}

# The set-up a new game prepares from a scenario's header, and the selection's list of a game folder:
# sorted, reversed, filtered by size; a folder without maps lists none.
group_Scenarios() {
game="$dir/game"
mkdir -p "$game/data/maps/EN"
"$tool" fixture Fourways "$game/data/maps/EN/Fourways.z8m" || fail "writing Fourways"
"$tool" fixture Borderland "$game/data/maps/EN/Borderland.z8m" || fail "writing Borderland"
out=$(cd "$game" && "$tool" setup Fourways.z8m --humans 2 --seed 1) || fail "setup: $out"
case "$out" in positions=1,10,0,10,255,255,255,255\ *) ;; *) fail "two people's seats: $out" ;; esac
echo "$out" | grep -q " flexible=1,1,0,0,255,255,255,255 difficulty=1$" || fail "the seats a player may switch: $out"
one=$(cd "$game" && "$tool" setup Fourways.z8m --humans 1 --seed 1) || fail "setup of one: $one"
case "$one" in positions=10,10,0,10,*) ;; *) fail "one person takes the seat only a person may: $one" ;; esac
(cd "$game" && "$tool" setup Fourways.z8m --humans 2 --seed 7) | grep -q "^positions=1,10,0,10," || fail "any seed"
(cd "$game" && "$tool" setup Nowhere.z8m --humans 1 >/dev/null 2>&1)
[ $? = 2 ] || fail "a map that is not there fails with 2"
"$tool" setup Fourways.z8m >/dev/null 2>&1
[ $? = 1 ] || fail "setup without --humans is a usage error"
rows=$("$tool" scenarios "$game" | grep -o "file=[^ ]*" | tr '\n' ' ')
[ "$rows" = "file=Borderland.z8m file=Fourways.z8m " ] || fail "by name: $rows"
rows=$("$tool" scenarios "$game" --sort size --descending | grep -o "file=[^ ]*" | tr '\n' ' ')
[ "$rows" = "file=Fourways.z8m file=Borderland.z8m " ] || fail "largest first: $rows"
out=$("$tool" scenarios "$game" --size 72)
[ "$(echo "$out" | head -1)" = rows=1 ] || fail "one map of 72: $out"
echo "$out" | grep -q "^row=0 file=Fourways.z8m name=Fourways size=72 players=3/4 " || fail "its row: $out"
mkdir -p "$dir/empty/data/maps/EN"
[ "$("$tool" scenarios "$dir/empty" | head -1)" = rows=0 ] || fail "an empty folder lists nothing"
"$tool" scenarios "$game" --sort colour >/dev/null 2>&1
[ $? = 1 ] || fail "an unknown sort is a usage error"
}

# The turn timer's countdown on the virtual clock: half a one-minute turn, then ten seconds, then every
# second; a five-minute turn first at a quarter, then at 75 s left, at the minute and at ten seconds.
group_TurnTimer() {
out=$("$tool" turntimer --limit 60000) || fail "turntimer of a minute: $out"
case "$out" in "30000:628:30 50000:628:10 51000:628:9 "*) ;; *) fail "a minute: $out" ;; esac
case "$out" in *" 58000:628:2 59000:627:0") ;; *) fail "a minute ends: $out" ;; esac
out=$("$tool" turntimer --limit 300000) || fail "turntimer of five minutes: $out"
case "$out" in "75000:630:3.75 225000:630:1.25 240000:628:60 290000:628:10 291000:628:9 "*) ;; *) fail "five minutes: $out" ;; esac
for bad in 0 -5 ten; do
  "$tool" turntimer --limit $bad >/dev/null 2>&1
  [ $? = 1 ] || fail "a limit of $bad is a usage error"
done
}

# The lobby's version rule each way: a newer guest is admitted by an older host but will not stay with it;
# versions compare part by part as numbers; a peer without a version speaks 1.0.
group_LobbyVersion() {
for c in "1.2 1.3 host-admits=1 guest-stays=0" "1.2 1.2 host-admits=1 guest-stays=1" \
         "1.2 1.10 host-admits=1 guest-stays=0" "1.2 1.0 host-admits=0 guest-stays=0" \
         "1.0 1.0 host-admits=1 guest-stays=1"; do
  set -- $c
  out=$("$tool" lobby version --host "$1" --guest "$2") || fail "lobby version $1 $2: $out"
  [ "$out" = "$3 $4" ] || fail "lobby version --host $1 --guest $2: $out"
done
"$tool" lobby version --host 1.2 >/dev/null 2>&1
[ $? = 1 ] || fail "a missing guest version is a usage error"
}

group_HighScores() {
# The score of a won scenario: the first day with three towns, a conquest, the grail too, the fourth
# week's first day with one town, and the difficulty's factor.
score() { "$tool" score "$@" | sed 's/ percent=.*//'; }
[ "$(score --date 1,1,1 --towns 3)" = "days=1 base=199 final=199" ] || fail "score: $(score --date 1,1,1 --towns 3)"
[ "$(score --date 1,1,1 --towns 3 --conquest)" = "days=1 base=224 final=224" ] || fail "a conquest's score"
[ "$(score --date 1,1,1 --towns 3 --conquest --grail)" = "days=1 base=249 final=249" ] || fail "the grail's score"
[ "$(score --date 1,4,1 --towns 1)" = "days=22 base=195 final=195" ] || fail "the fourth week's score"
line=$("$tool" score --date 1,1,1 --towns 3 --difficulty 2)
case "$line" in
  "days=1 base=199 final=258 percent=130 title="[0-9]*" "[A-Za-z]*) ;;
  *) fail "difficulty 2 with its title: $line" ;;
esac
finals=""
for d in 0 1 2 3 4; do finals="$finals $(score --date 1,1,1 --towns 3 --difficulty $d | sed 's/.*final=//')"; done
[ "$finals" = " 159 199 258 318 398" ] || fail "the finals by difficulty:$finals"
"$tool" score --date 1,1,1 --towns 3 --cheat | grep -q " title=[0-9]* I am a cheater.$" || fail "a cheat's title"
"$tool" score --date 0,1,1 --towns 3 >/dev/null 2>&1 && fail "day 0 taken"
# The tables: the defaults when there is no file; an entry of the tenth row's score goes to row 11; a new
# top moves the ranking down; the file is written whole and read back byte for byte.
"$tool" hiscore "$dir/none.dat" > "$dir/defaults.txt" || fail "hiscore without a file"
[ "$(grep -c '^table=' "$dir/defaults.txt")" = 22 ] || fail "two tables of 11 rows: $(cat "$dir/defaults.txt")"
[ ! -e "$dir/none.dat" ] || fail "looking wrote a file"
tenth=$(grep '^table=1 rank=10 ' "$dir/defaults.txt" | sed 's/.* score=\([-0-9]*\) .*/\1/')
"$tool" hiscore "$dir/scores.dat" --enter "$tenth,9,1" > "$dir/tie.txt" || fail "an entry"
grep -qx "row=10" "$dir/tie.txt" || fail "a tie with the tenth goes to row 11: $(head -1 "$dir/tie.txt")"
[ "$(stat -c %s "$dir/scores.dat")" = 2200 ] || fail "hiscore.dat is 2200 bytes"
"$tool" hiscore "$dir/scores.dat" --enter 32000,1,1 > "$dir/top.txt" || fail "a new top"
grep -qx "row=0" "$dir/top.txt" || fail "a new top goes to row 1"
[ "$(grep '^table=1 rank=11 ' "$dir/top.txt" | sed 's/ name=.*//;s/table=1 rank=11 //')" = \
  "$(grep '^table=1 rank=10 ' "$dir/tie.txt" | sed 's/ name=.*//;s/table=1 rank=10 //')" ] ||
  fail "the old tenth row becomes row 11"
cp "$dir/scores.dat" "$dir/again.dat"
"$tool" hiscore "$dir/again.dat" > "$dir/read.txt" && cmp -s "$dir/scores.dat" "$dir/again.dat" ||
  fail "reading the tables changes the file"
grep -q "^table=1 rank=1 score=32000 .* name=Tester title=Worldtool$" "$dir/read.txt" || fail "the top read back"
"$tool" hiscore "$dir/scores.dat" --enter 5,1,2 >/dev/null 2>&1 && fail "table 2 taken"
true
}

group_Invitations() {
text=$("$tool" invite encode --server 42 --new 1 --name Duel --password 0123456789012345678901234) ||
  fail "encoding an invitation"
case "$text" in "+connect "*) ;; *) fail "an invitation begins with +connect: $text" ;; esac
[ "$("$tool" invite decode "$text")" = "server=42 new=1 name=Duel password=0123456789012345678" ] ||
  fail "decoded: $("$tool" invite decode "$text")"
loaded=$("$tool" invite encode --server 7 --new 0 --name "$(printf 'Duel\372Aldra')") || fail "a loaded game"
[ "$("$tool" invite decode "$loaded")" = "server=7 new=0 name=Duel password=" ] ||
  fail "the host's name is not carried: $("$tool" invite decode "$loaded")"
for bad in "" "Duel" "+connect " "${text}A" "${text%????}"; do
  [ "$("$tool" invite decode "$bad")" = "no invitation" ] || fail "taken as an invitation: '$bad'"
done
"$tool" invite encode --server 0 --new 1 --name Duel >/dev/null 2>&1 && fail "server 0 encoded"
"$tool" invite encode --server 42 --new 2 --name Duel >/dev/null 2>&1 && fail "--new 2 encoded"
"$tool" invite encode --server 42 --new 1 >/dev/null 2>&1 && fail "encoded without a name"
true
}

declare -F "group_$group" > /dev/null || fail "no such group"
"group_$group"
echo "worldtool: the $group commands behave"
