#!/usr/bin/env bash
# The recruitment and castle windows' pictures against their references: the window tests take them (HD,
# at 800 or at 1066 wide) into a temporary folder, and ardent_pictures checks each against its list and
# its reference in tests/pictures; a picture that differs is kept in the failures folder with its
# reference and a difference picture. Each width is a ctest entry of its own: the window tests of a width
# start the graphics and draw every window.
#
#   recruit_pictures.sh ARDENT_TESTS ARDENT_PICTURES REFERENCES FAILURES 800|1066
set -u
tests=$1 pictures_tool=$2 references=$3 failures=$4 width=$5
case $width in
800) filter=RecruitScreen.Pictures ;;
1066) filter=WideRecruitScreen.Pictures ;;
*) echo "no pictures are taken at $width wide"; exit 2 ;;
esac
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
(cd "$(dirname "$tests")" && ARDENT_SHOT_DIR="$shots" "$tests" --gtest_filter="$filter") ||
  { echo "the window tests that take the pictures failed"; exit 1; }
names=""
for window in recruit_four_kinds recruit_gold_only castle_faction0 castle_faction5; do names="$names ${window}_$width"; done
# shellcheck disable=SC2086
"$pictures_tool" check "$references" "$shots" "$failures" $names
