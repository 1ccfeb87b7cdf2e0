#!/usr/bin/env bash
# The town screen's target frames and the garrison and join windows against their references: the town
# command tests take them (HD, at 800 and at 1066 wide) into a temporary folder, and ardent_pictures checks
# each against its list and its reference in tests/pictures; a picture that differs is kept in the
# failures folder with its reference and a difference picture.
#
#   towncommands_pictures.sh ARDENT_TESTS ARDENT_PICTURES REFERENCES FAILURES
set -u
tests=$1 pictures_tool=$2 references=$3 failures=$4
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
(cd "$(dirname "$tests")" && ARDENT_SHOT_DIR="$shots" "$tests" --gtest_filter='TownCommandsTest.Pictures:WideTownCommandsTest.Pictures') ||
  { echo "the town command tests that take the pictures failed"; exit 1; }
names=""
for width in 800 1066; do
  for window in town_target_frames garrison_window join_window; do names="$names ${window}_$width"; done
done
# shellcheck disable=SC2086
"$pictures_tool" check "$references" "$shots" "$failures" $names
