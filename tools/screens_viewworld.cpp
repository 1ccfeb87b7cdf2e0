// The view-world screen and the puzzle map in ardent_screens:
//   viewworld             the plain view world, as the map's v key opens it
//   viewworld:KIND,LEVEL  as a viewing spell opens it (kind 3 or 5, the caster's level 0 to 3)
//   puzzle:P              the puzzle map of player P
// Each runs until its OK key. Inside the view world the zoom buttons and the radar drag are the script's
// clicks and its press, moves and release on the radar.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/game.h"
#include "game/position.h"
#include "screens/puzzlemap.h"
#include "screens/viewworld.h"
#include "screens_openers.h"

namespace {

bool OpenViewWorld(const std::string& what, std::string& error) {
  if (!gpGame) {
    error = "no game";
    return false;
  }
  int kind = VIEW_WORLD_PLAIN, level = 0;
  char extra = 0;
  if (what != "viewworld" &&
      (sscanf(what.c_str(), "viewworld:%d,%d%c", &kind, &level, &extra) != 2 ||
       (kind != VIEW_WORLD_SPELL_3 && kind != VIEW_WORLD_SPELL_5 && kind != VIEW_WORLD_PLAIN) || level < 0 ||
       level > 3)) {
    error =
        "nothing opens " + what + " (viewworld, viewworld:KIND,LEVEL with kind 0, 3 or 5 and level 0 to 3)";
    return false;
  }
  ShowViewWorld(kind, level);
  return true;
}

void DumpViewWorld(std::string& text) {
  const TViewWorldWindow* w = gpViewWorldWindow;
  if (!w) return;
  char line[256];
  snprintf(line, sizeof line,
           "scale=%.2f\ncell=%d\ntopleft=%d,%d,%d\ncols=%d\nrows=%d\noffset=%d,%d\nrenders=%d\n"
           "reveal=%d%d%d%d%d%d\n",
           static_cast<double>(gViewWorldScale), gViewWorldCellSize, PositionX(w->topLeft),
           PositionY(w->topLeft), PositionLevel(w->topLeft), w->columns, w->rows, w->offsetX, w->offsetY,
           w->renders, gRevealResourceSymbols, gRevealMineSymbols, gRevealAllTerrain, gRevealArtifactSymbols,
           gRevealHeroSymbols, gRevealTownSymbols);
  text += line;
  DumpWindowWidgets(*w, text);
}

bool OpenPuzzle(const std::string& what, std::string& error) {
  const int player = ScreenTargetNumber(what, "puzzle:");
  if (!gpGame || player < 0 || player >= MAX_PLAYERS) {
    error = "no player in " + what;
    return false;
  }
  ShowPuzzleMapOf(player);
  return true;
}

void DumpPuzzle(std::string& text) {
  const TPuzzleWindow* w = gpPuzzleWindow;
  if (!w) return;
  text +=
      "faction=" + std::to_string(w->faction) + "\nuncovered=" + std::to_string(gPuzzlePieces.count()) + "\n";
  DumpWindowWidgets(*w, text);
}

const bool gViewWorld =
    RegisterScreenOpener({"viewworld", OpenViewWorld, DumpViewWorld, "stage modal 1", "key return"});
const bool gPuzzle = RegisterScreenOpener({"puzzle:", OpenPuzzle, DumpPuzzle, "stage modal 1", "key return"});

}  // namespace
