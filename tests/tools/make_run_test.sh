#!/bin/bash
# `make run DATA=<folder>` as a user types it, the Makefile's own recipe run on the tests' build: a folder
# that holds no data/ stops the run with the installer's message and a failing exit code, and the program
# never starts (no user folder, no log, no crash report), nor is anything written into the folder.
#
#   make_run_test.sh <source folder> <build folder>
set -u
src=$1 build=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-makerun-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/Documents" "$work/folder"
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
unset DISPLAY WAYLAND_DISPLAY MAKEFLAGS MFLAGS MAKELEVEL
status=0
out=$(make -s --no-print-directory -C "$src" run RUN_BUILD="$build" DATA="$work/folder" 2>&1)
code=$?
if [ "$code" -eq 0 ]; then
  echo "FAIL: make run succeeded on a folder without data/"
  status=1
fi
case "$out" in
  *"holds no data/ folder"*) ;;
  *) echo "FAIL: the installer's message is missing"; status=1 ;;
esac
if [ -e "$work/home/Documents/Tavrune" ]; then
  echo "FAIL: the program started (it made its user folder):"
  find "$work/home/Documents/Tavrune"
  status=1
fi
if [ -n "$(ls -A "$work/folder")" ]; then
  echo "FAIL: something was written into the folder"
  status=1
fi
[ "$status" -eq 0 ] && echo "passed" || printf '%s\n' "$out"
exit $status
