#!/usr/bin/env bash
# The canned maps and the games started on them that the tool scripts read, written once a test run by
# the world tool into one folder instead of by each entry before its own few checks (a start of the
# sanitized world tool is most of a second of CPU, and a screens entry started two before its one or two
# program runs). The entries copy what they use into their own folders (fixture_games_copy.sh), so none
# writes here. The write goes into a temporary folder renamed into place, so that a run cut short leaves
# nothing that looks whole.
#
#   fixture_games.sh <worldtool> <folder>
#
# The folder then holds every canned map (<name>.z8m) and the games below.
set -u
[ $# = 2 ] || { echo "usage: $0 <worldtool> <folder>"; exit 2; }
tool=$1 folder=$2
# A game's file, then the world tool's command that writes it and the command's arguments, "@" before a
# file of the folder (each command but mksave writes to --out). The games made from another game follow
# the others.
games='Amberfield-seed3.gm1 newgame @Amberfield.z8m --seed 3
Borderland-seed3.gm1 newgame @Borderland.z8m --seed 3
allkinds-seed3.gm1 newgame @allkinds.z8m --seed 3
allkinds-seed5.gm1 newgame @allkinds.z8m --seed 5
allkinds.gm1 newgame @allkinds.z8m
allkinds-humans1.gm1 newgame @allkinds.z8m --humans 1
Amberfield-seed1-humans1.gm1 newgame @Amberfield.z8m --seed 1 --humans 1
full.sav mksave full'
derived='allkinds-quests.gm1 quests @allkinds-seed3.gm1 --player 0 --open 20 --done 1 --visited 1
allkinds-puzzle.gm1 puzzle @allkinds-seed3.gm1 --player 0 --bonus 24'
fail() { echo "FAIL: $*"; exit 1; }
work=$folder.writing
trap 'rm -rf "$work"' EXIT
rm -rf "$work" && mkdir -p "$work/home" || fail "cannot make $work"
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home" XDG_CACHE_HOME="$work/home/.cache"
# The tool's runs three at a time (an entry's share of the machine), each a background job of its own:
# start waits for one to end when three run, finish for them all, and either notes a run that failed.
running=0 failed=0
start() {
  if [ $running = 3 ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  "$@" &
  running=$((running + 1))
}
finish() {
  while [ $running -gt 0 ]; do
    wait -n || failed=1
    running=$((running - 1))
  done
  [ $failed = 0 ] || fail "$1"
}
write() {  # file command arguments...
  local file=$1 command=$2 out=(--out "$work/$1")
  shift 2
  [ "$command" = mksave ] && out=("$work/$file")
  "$tool" "$command" "$@" "${out[@]}" > "$work/$file.log" 2>&1 && [ -s "$work/$file" ] && rm "$work/$file.log" ||
    { echo "$file: $(tail -3 "$work/$file.log")"; return 1; }
}
names=$("$tool" fixture) || fail "the world tool lists no canned maps"
for name in $names; do
  start "$tool" fixture "$name" "$work/$name.z8m"
done
finish "a canned map was not written"
for table in "$games" "$derived"; do
  while read -r file command arguments; do
    start write "$file" "$command" ${arguments//@/$work/}
  done <<< "$table"
  finish "a game was not written"
done
rm -rf "$work/home" "$folder" && mv "$work" "$folder" || fail "cannot put the games in place at $folder"
echo "passed"
