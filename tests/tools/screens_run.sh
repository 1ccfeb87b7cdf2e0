# The screens tool's scripts share this (sourced): one program start at a width that opens several
# windows in turn, each on its saved game loaded afresh, as separate runs would but without a start each.
# The script that sources it sets work (its folder, where the saved games lie), set (the sample data set),
# screens (the tool), tool (the world tool) and fail.
#
#   screens_run WIDTH NAME WHAT SAVE SCRIPT [NAME WHAT SAVE SCRIPT]...
#
# Each window NAME is opened by WHAT on SAVE (a file of $work) with the script SCRIPT (printf %b: "\n"
# ends a step) run inside it, and leaves NAME.png and NAME.txt (its picture and dump) in $work; the run's
# log is run_NAME.log of the first window.
screens_run() {
  local width=$1 args=() names=() whats=() name
  shift
  [ $# -ge 4 ] && [ $(($# % 4)) = 0 ] || fail "screens_run: a width, then four words a window"
  while [ $# -gt 0 ]; do
    printf '%b' "$4" > "$work/$1.script"
    args+=(--open "$2" --save "$3" --script "$1.script" --shot "$1.png" --dump "$1.txt")
    names+=("$1") whats+=("$2")
    shift 4
  done
  (cd "$work" && "$screens" "$work/${names[0]}" --data "$set" --width "$width" "${args[@]}" \
    > "$work/run_${names[0]}.log" 2>&1) ||
    fail "ardent_screens --open ${whats[*]} ended with $?: $(tail -20 "$work/run_${names[0]}.log")"
  for name in "${names[@]}"; do
    [ -s "$work/$name.png" ] || fail "no picture of $name"
  done
}

# The same at the tool's own width, where a script reads the dumps its windows' scripts write themselves:
#
#   screens_each NAME SAVE WHAT SCRIPT [NAME SAVE WHAT SCRIPT]...
#
# The run's folder, where those dumps land, is run-NAME of the first window, and its log NAME.log.
screens_each() {
  local args=() first=$1
  [ $# -ge 4 ] && [ $(($# % 4)) = 0 ] || fail "screens_each: four words a window"
  while [ $# -gt 0 ]; do
    printf '%b' "$4" > "$work/$1.script"
    args+=(--open "$3" --save "$2" --script "$1.script" --shot "$1.png" --dump "$1.txt")
    shift 4
  done
  (cd "$work" && "$screens" "$work/run-$first" --data "$set" "${args[@]}" > "$work/$first.log" 2>&1) ||
    fail "ardent_screens ${args[*]} ended with $?: $(tail -20 "$work/$first.log")"
}

# The current player's first hero or town as the world tool reads the saved game, into $first:
#
#   first_of hero|town SAVE      (SAVE a file of $work)
#
# It is what the "first" openers open, so that the entries that open it at each width check their window
# against the one game's answer.
first_of() {
  local dump player
  dump=$("$tool" dump "$work/$2") || fail "the world tool could not dump $2"
  player=$(sed -n 's/^save_name=.* current_player=\([0-9]*\) .*/\1/p' <<< "$dump")
  first=$(sed -n "s/^player$player .* first_$1=\([0-9]*\).*/\1/p" <<< "$dump")
  [ -n "$first" ] || fail "the current player of $2 has no $1: $(grep '^player\|^save_name=' <<< "$dump")"
}
