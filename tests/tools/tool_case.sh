#!/bin/sh
# One run of a tool, as a test: a temporary HOME and an empty folder of its own, the tool run on it, and
# then its exit code and the files it must and must not have left checked.
#
#   tool_case.sh <expected exit code> <paths that must exist> <paths that must not exist> <tool> [args]
#
# The path lists are space-separated and relative to the folder ("-" for none); an argument "@" stands
# for the folder.
set -u
expected=$1 present=$2 absent=$3 tool=$4
shift 4
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-tool-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/Documents" "$work/folder"
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
args=
for a in "$@"; do
  if [ "$a" = "@" ]; then a="$work/folder"; fi
  args="$args '$a'"
done
eval "\"$tool\" $args"
code=$?
status=0
if [ "$code" -ne "$expected" ]; then
  echo "FAIL: exit code $code, expected $expected"
  status=1
fi
for p in $present; do
  [ "$p" = - ] && continue
  [ -e "$work/folder/$p" ] || { echo "FAIL: $p is missing"; status=1; }
done
for p in $absent; do
  [ "$p" = - ] && continue
  [ -e "$work/folder/$p" ] && { echo "FAIL: $p should not be there"; status=1; }
done
[ "$status" -eq 0 ] && echo "passed"
exit $status
