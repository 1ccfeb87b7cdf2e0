#!/usr/bin/env bash
# The reset check of a target that keeps its fixture across inputs: the inputs given run in one process in
# their order, in another in the reverse order, and each alone in a process of its own. Every run of an
# input must leave the digest it leaves alone (fuzz/input_digest.h), or one input's state reached the
# next. (The engine may run an input twice in a row; that second run is held to the same digest.)
# Usage: fuzz/reset_check.sh TARGET INPUT...
set -euo pipefail
target=$1
shift
[ $# -ge 2 ] || { echo "reset_check: give a target and at least two inputs" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {  # digests file, inputs...
  local out=$1
  shift
  ARDENT_FUZZ_DIGESTS="$out" "$target" "$@" >"$work/log" 2>&1 \
    || { echo "reset_check: $target failed on $*" >&2; tail -20 "$work/log" >&2; exit 1; }
}

status=0
declare -A alone
for input in "$@"; do
  : >"$work/one"
  run "$work/one" "$input"
  if [ "$(cut -d' ' -f1 "$work/one" | sort -u | wc -l)" -ne 1 ]; then
    echo "reset_check: $target: $input left no digest, or another input's" >&2
    exit 1
  fi
  key=$(head -1 "$work/one" | cut -d' ' -f1)
  if [ "$(sort -u "$work/one" | wc -l)" -ne 1 ]; then
    echo "reset_check: $target: $input run twice in a row leaves two digests:" $(cut -d' ' -f2 "$work/one") >&2
    status=1
  fi
  alone[$key]=$(head -1 "$work/one" | cut -d' ' -f2)
done

reversed=()
for ((i = $# ; i >= 1; --i)); do reversed+=("${!i}"); done
for order in forward reverse; do
  : >"$work/$order"
  if [ $order = forward ]; then run "$work/$order" "$@"; else run "$work/$order" "${reversed[@]}"; fi
  seen=0
  while read -r key digest; do
    seen=$((seen + 1))
    if [ -z "${alone[$key]+set}" ]; then
      echo "reset_check: $target: a digest of an input not given ($key) in the $order run" >&2
      status=1
    elif [ "${alone[$key]}" != "$digest" ]; then
      echo "reset_check: $target: input $key leaves $digest after others ($order), ${alone[$key]} alone" >&2
      status=1
    fi
  done <"$work/$order"
  if [ $seen -lt $# ]; then
    echo "reset_check: $target: the $order run left $seen digests for $# inputs" >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "reset_check: $target: $# inputs, each the same after the others as alone"
exit $status
