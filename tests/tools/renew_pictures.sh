#!/usr/bin/env bash
# Renews the reference pictures after a change to what the screens show that is meant: the end-to-end
# scenarios whose pictures have references are run with ARDENT_RENEW_PICTURES=1, so that each picture whose
# listed checks pass (tests/pictures/NAME.txt) becomes its reference (tests/pictures/NAME.png, reduced), and
# the references that changed are listed. Look at each before committing it, and say in the closing note of
# the change why it was renewed. A new picture needs its list first (an empty one holds no checks).
#
#   tests/tools/renew_pictures.sh [build folder]      (default build/test, configured with ARDENT_TESTS=ON)
set -u
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$source_dir/build/test}")
[ -f "$build/CTestTestfile.cmake" ] || {
  echo "no configured test build in $build (make test configures build/test)"
  exit 2
}
cmake --build "$build" -j "${JOBS:-3}" --target ardentfall ardent_install worldtool ardent_pictures || exit 1
(cd "$build" && ARDENT_RENEW_PICTURES=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ARDENT_HEADLESS=1 \
  ctest --output-on-failure -j "${JOBS:-3}" -R '^Tools\.EndToEndAmberfield(HD|SD)') || {
  echo "a run or a check failed: no reference of its scenario was renewed"
  exit 1
}
echo "the references that changed:"
git -C "$source_dir" status --short -- tests/pictures
