#!/bin/bash
# `make run` runs the installer at every start: a sample data set it already wrote is kept, with a user's
# change to it, while the set is newer than the installer; an installer built after the set writes it
# again. Each install must end with exit code 0.
#
#   install_again_test.sh <sample data set> <ardent_install>
set -u
set=$(realpath "$1") install=$(realpath "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-installagain-XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/Documents"
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
fail() { echo "FAIL: $*"; exit 1; }
[ -e "$set/data/.ardent-sample-data" ] || fail "$set holds no sample data set"
# The installer under test, as a copy whose time can be moved; the set, as the installer left it.
cp "$install" "$work/ardent_install" && cp -R "$set" "$work/folder" || fail "cannot copy the set"
touch -d '2000-01-01' "$work/ardent_install"
touch "$work/folder/data/.ardent-sample-data"
map="$work/folder/data/maps/EN/Amberfield.z8m"
[ -f "$map" ] || fail "the set has no Amberfield.z8m to change"
echo "a user's own change" >> "$map"
cp "$map" "$work/changed.z8m"
out=$("$work/ardent_install" --sample "$work/folder") || fail "the install on a current set failed: $out"
case "$out" in *"up to date"*) ;; *) fail "the installer did not say the set is current: $out" ;; esac
cmp -s "$map" "$work/changed.z8m" || fail "the current set was written again"
# An installer newer than the set writes it again, the user's change with it.
touch -d '2000-01-01' "$work/folder/data/.ardent-sample-data"
touch "$work/ardent_install"
out=$("$work/ardent_install" --sample "$work/folder") || fail "the install on an older set failed: $out"
case "$out" in *"wrote the sample data set"*) ;; *) fail "the older set was not written again: $out" ;; esac
cmp -s "$map" "$set/data/maps/EN/Amberfield.z8m" || fail "the older set kept the change"
echo "passed"
