#!/bin/bash
# Keeps the lower floors of src/ from reaching up: the project-wide tools (base/), the stand-ins for what
# the machine lacks (platform/) and the renderer with sound and video (render/) include only their own
# floor and the ones below it, never the shell or anything built on them; the game state (game/) never
# includes the adventure map or the battle, which are built on it. Where a lower floor needs an answer
# from above, it asks a hook that the upper floor fills (render/renderhooks.h, game/advhooks.h).
#
#   check_floors.sh [<source root>]   (default: this checkout)
#
# Prints each include that breaks a rule with its file and line, and fails when there is one.
set -u
root=${1:-$(dirname "$0")/..}
[ -d "$root/src" ] || { echo "check_floors: no src/ folder in $root"; exit 2; }
cd "$root" || exit 2

# floor|the folders of src/ it may include, or floor|!the folders it may not include. A header that
# names no folder of src/ (a system or library header) is not ruled on.
rules=(
  "base|base"
  "platform|base platform"
  "render|base platform render"
  "game|!adventure combat"
)
folders=" $(cd src && find . -mindepth 1 -maxdepth 1 -type d -printf '%f ') "

# The include's header is taken apart by the shell itself: a process a line (a sed for each of the
# tree's include lines) made the check take minutes on a loaded machine.
directive='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)"'
broken=0
for rule in "${rules[@]}"; do
  floor=${rule%%|*} listed=${rule#*|}
  [ -d "src/$floor" ] || continue
  while IFS=: read -r file line text; do
    [[ $text =~ $directive ]] || continue
    header=${BASH_REMATCH[1]}
    target=${header%%/*}
    [ "$target" != "$header" ] || continue
    case $folders in *" $target "*) ;; *) continue ;; esac
    case $listed in
      '!'*) case " ${listed#!} " in *" $target "*) ;; *) continue ;; esac
            why="$floor/ may not include $(printf '%s/ ' ${listed#!})" ;;
      *) case " $listed " in *" $target "*) continue ;; esac
         why="$floor/ may include only $(printf '%s/ ' $listed)" ;;
    esac
    echo "$file:$line: includes \"$header\" (${why% })"
    broken=1
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "src/$floor" --include='*.h' --include='*.cpp' |
           sort -t: -k1,1 -k2,2n)
done
[ "$broken" = 0 ] || { echo "check_floors: a lower floor reaches up (see above)"; exit 1; }
echo "check_floors: every floor includes only what it may"
