#!/usr/bin/env bash
# Runs every fuzz target for a bounded time on a seed corpus made by the fixture writers.
set -euo pipefail
build=${1:-build/fuzz}
seconds=${FUZZ_SECONDS:-30}
corpus="$build/corpus"
"$build/make_fuzz_seeds" "$corpus"
for target in $(cat "$(dirname "$0")/targets.txt"); do
  mkdir -p "$corpus/$target"
  echo "== $target (${seconds}s)"
  "$build/$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/" \
    "$corpus/$target" >"$build/$target.log" 2>&1 \
    || { tail -50 "$build/$target.log"; exit 1; }
  tail -3 "$build/$target.log"
done
