#!/bin/sh
# The sample data set the tool scripts share, written by the installer as a user's copy gets it
# (`ardent_install --sample` into a folder without data/), once per test run. It is also the test of that
# install: it must end with exit code 0 and leave the marker of a set the installer wrote. The write goes
# into a temporary folder renamed into place, so that a run cut short leaves nothing that looks whole. The
# test program's tests copy the same set once it is in place (tests/support/sample_data_copy.h): the write
# and the rename hold "<folder>.lock" exclusively, their copies hold it shared.
#
#   sample_set.sh <ardent_install> <folder>
set -u
install=$1 set=$2
exec 9> "$set.lock" && flock 9 || { echo "FAIL: cannot lock $set.lock"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/ardent-sampleset-XXXXXX") || exit 1
trap 'rm -rf "$work" "$set.writing"' EXIT
mkdir -p "$work/home/Documents"
export HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_CACHE_HOME="$work/home/.cache"
rm -rf "$set.writing"
"$install" --sample "$set.writing"
code=$?
[ "$code" -eq 0 ] || { echo "FAIL: exit code $code, expected 0"; exit 1; }
[ -e "$set.writing/data/.ardent-sample-data" ] || { echo "FAIL: data/.ardent-sample-data is missing"; exit 1; }
rm -rf "$set" && mv "$set.writing" "$set" || { echo "FAIL: cannot put the set in place at $set"; exit 1; }
echo "passed"
