# The tool scripts share this (sourced): the canned maps and games that fixture_games.sh wrote once for
# the test run, in the folder ARDENT_FIXTURE_GAMES names (ctest gives it to the entries that need it),
# copied into a folder of the script's own, where it may change them. A script run by hand, without that
# folder, has the games written into its own folder first. The script that sources it sets tool (the
# world tool) and fail.
#
#   fixture_copy FOLDER FILE[=NAME]...
#
# copies each FILE of the games' folder into FOLDER, as NAME when given.
fixture_copy() {
  local into=$1 games=${ARDENT_FIXTURE_GAMES:-} file
  shift
  if [ -z "$games" ]; then
    games=$into/fixture-games
    [ -d "$games" ] || bash "$(dirname "${BASH_SOURCE[0]}")/fixture_games.sh" "$tool" "$games" > /dev/null ||
      fail "the world tool could not write the canned games into $games"
  fi
  for file in "$@"; do
    cp "$games/${file%%=*}" "$into/${file#*=}" || fail "no ${file%%=*} in $games"
  done
}
