#!/bin/bash
# What `make run` does once the program is built: prepares the folder as an installer would and starts
# the program there, headless when there is no display. A folder the installer refuses stops the run
# with the installer's message and its exit code; the program is not started.
#
#   run.sh <build folder> [data folder]
#
# The build folder holds ardentfall and ardent_install; without a data folder the sample data set is
# made in the build folder and the program runs there.
set -u
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 <build folder> [data folder]" >&2
  exit 2
fi
build=$(cd "$1" && pwd) || exit 1
data=${2:-}
if [ -n "$data" ]; then
  dir=$data
  sample=
else
  dir=$build
  sample=--sample
fi
"$build/ardent_install" $sample "$dir" || exit $?
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ARDENT_HEADLESS=1
fi
cd "$dir" || exit 1
exec "$build/ardentfall" --forceANGLE --VORLIXreport --TAVreport
