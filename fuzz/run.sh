#!/usr/bin/env bash
# Runs every fuzz target for a bounded time on a seed corpus made by the fixture writers.
set -euo pipefail
build=${1:-build/fuzz}
seconds=${FUZZ_SECONDS:-30}
corpus="$build/corpus"
"$build/make_fuzz_seeds" "$corpus"
# The targets that keep a game, a battle, a map or the user folder across inputs: each of the first 16
# inputs of the corpus (the seeds, and what earlier runs kept) must leave the same after the others as
# alone before the target runs.
reset_checked="savegame_fuzz resume_fuzz transfer_fuzz battleseq_fuzz map_fuzz newgame_fuzz"
for target in $(cat "$(dirname "$0")/targets.txt"); do
  mkdir -p "$corpus/$target"
  if [[ " $reset_checked " == *" $target "* ]]; then
    inputs=("$corpus/$target"/*)
    bash "$(dirname "$0")/reset_check.sh" "$build/$target" "${inputs[@]:0:16}"
  fi
  echo "== $target (${seconds}s)"
  "$build/$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/" "$corpus/$target" >"$build/$target.log" 2>&1 \
    || { tail -50 "$build/$target.log"; exit 1; }
  tail -3 "$build/$target.log"
done
