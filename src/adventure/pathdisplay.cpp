/*
 * Works out the selected hero's route and writes it into pathOverlay as one word per route cell.
 * ShowPath drives the work: it starts or resumes the search, has the route built into
 * gpSearchArray->path, then walks it while spending the hero's points. ClearPath hides the route
 * through pathShown and leaves the old words in place; the next route drawn wipes them.
 */
#include "adventure/pathdisplay.h"

#include <algorithm>

#include "adventure/advmgr.h"
#include "adventure/searcharray.h"
#include "game/game.h"
#include "game/hero.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

// A frame's remainder by 8 is the next step's direction, and its band of eight tells the turn.
// With (this - next) & 7 at 0 or 4 the band is 8..15, at 1..3 it is 0..7, at 5..7 it is 16..23.
// This step 2 and next step 3 read entry 26, frame 19.
const uint8_t kPathArrowTable[64] = {
    8,  0,  0,  0,  8,  16, 16, 16,  //
    17, 9,  1,  1,  1,  9,  17, 17,  //
    18, 18, 10, 2,  2,  2,  10, 18,  //
    19, 19, 19, 11, 3,  3,  3,  11,  //
    12, 20, 20, 20, 12, 4,  4,  4,   //
    5,  13, 21, 21, 21, 13, 5,  5,   //
    6,  6,  14, 22, 22, 22, 14, 6,   //
    7,  7,  7,  15, 23, 23, 23, 15,  //
};

// Words 1..25 stand for cells reached today and 26..50 for later ones, which leaves 0 for cells
// off the route. A straight step in direction 2 reads entry 18, frame 10: word 12 today, 37
// beyond.
uint16_t PathOverlayWord(int direction, int nextDirection, bool destination, bool reachableToday) {
  uint16_t word = PATH_WORD_DESTINATION;
  if (!destination)
    word = static_cast<uint16_t>(2 + kPathArrowTable[8 * (nextDirection & 7) + (direction & 7)]);
  return reachableToday ? word : static_cast<uint16_t>(word + PATH_WORD_NOT_TODAY);
}

namespace {

// Only a human seat playing at this machine is shown its route.
bool HumanInTurn() {
  return gpCurrentPlayer && gpGame && gpGame->IsHumanSeat(gCurrentPlayerIndex) && gpCurrentPlayer->IsHuman();
}

int StepDirection(const type_search_cell& cell) {
  return cell.Direction() & 7;
}

}  // namespace

void advManager::SetMoveHeroButtonEnabled(bool enabled) {
  if (gpWindowManager)
    gpWindowManager->SendWidgetDisableCommand(enabled ? WIDGET_CMD_CLEAR_FLAGS : WIDGET_CMD_SET_FLAGS,
                                              ADV_WIDGET_MOVE_HERO);
}

void advManager::ClearPath(bool redraw, bool clearDestination, bool disableButton) {
  if (!HumanInTurn()) return;
  if (disableButton) SetMoveHeroButtonEnabled(false);
  type_hero* hero = GetSelectedHero();
  // Comes before the pathShown test, so the destination is forgotten even when no route is on
  // screen.
  if (clearDestination && hero) hero->destinationX = hero->destinationY = -1;
  if (!pathShown) return;
  pathShown = 0;
  if (redraw) {
    RedrawMap(false);
    UpdateMapArea();
  }
}

void advManager::SearchPathForSelectedHero(uint32_t target) {
  if (!HumanInTurn() || !gpSearchArray) return;
  type_hero* hero = GetSelectedHero();
  if (!hero) return;
  // A search of this hero that stopped at its target resumes; one that ran its queue empty holds every
  // cell already.
  if (searchStarted && searchComplete) return;
  gpSearchArray->SearchFromHero(*hero, hero->Position(), target, SEARCH_LIMIT_SCREEN,
                                heldKind == OBJECT_KIND_BOAT, SEARCH_MODE_PATH, hero->movementLeft,
                                searchStarted != 0);
}

void advManager::ShowPath(bool redraw, bool updateButton) {
  if (!HumanInTurn()) return;
  type_hero* hero = GetSelectedHero();
  if (!hero) {
    SetMoveHeroButtonEnabled(false);
    if (pathShown) {
      pathShown = 0;
      if (redraw) {
        RedrawMap(false);
        UpdateMapArea();
      }
    }
    return;
  }
  if (hero->destinationX == -1) return ClearPath(redraw, true, true);
  const uint32_t target = PackPosition(hero->destinationX, hero->destinationY, hero->destinationLevel);
  SearchPathForSelectedHero(target);
  const int steps = gpSearchArray ? BuildHeroPath(*hero, SEARCH_LIMIT_SCREEN) : 0;
  // A destination without a route is dropped as well, and the button goes off whatever
  // updateButton says.
  if (steps < 1 || gpSearchArray->path.empty()) return ClearPath(redraw, true, true);

  std::fill(pathOverlay.begin(), pathOverlay.end(), 0);
  pathShown = 1;
  int32_t points = hero->movementLeft;
  uint32_t position = hero->Position();
  bool reachableToday = false;
  const std::vector<type_search_cell*>& path = gpSearchArray->path;
  // The path runs from the destination (front) back to the first step (back).
  for (size_t i = path.size(); i-- > 0;) {
    const int direction = StepDirection(*path[i]);
    // The cost is taken from the cell being left, so position moves on afterwards. With 250 points
    // and three steps of 100 the balance runs 150, 50, -50: two arrows for today, then 26 for the
    // destination.
    points -= GetHeroStepCost(*hero, direction, position, points);
    position = PackPosition(PositionX(position) + gStepDirections[direction][0],
                            PositionY(position) + gStepDirections[direction][1], PositionLevel(position));
    const bool today = points >= 0;
    if (today) reachableToday = true;
    const uint16_t word = PathOverlayWord(direction, i > 0 ? StepDirection(*path[i - 1]) : 0, i == 0, today);
    if (map && map->Contains(position)) {
      // Ordered by level, row and column: size 36, level 1, x 5, y 2 gives (36 + 2) * 36 + 5 =
      // 1373.
      const size_t index = (static_cast<size_t>(PositionLevel(position)) * map->size +
                            static_cast<size_t>(PositionY(position))) *
                               map->size +
                           static_cast<size_t>(PositionX(position));
      if (index < pathOverlay.size()) pathOverlay[index] = word;
    }
  }
  if (updateButton) SetMoveHeroButtonEnabled(reachableToday);
  if (redraw) {
    RedrawMap(false);
    UpdateMapArea();
  }
}

void advManager::RefreshPathAfterChange() {
  if (!HumanInTurn()) return;
  const type_hero* hero = GetSelectedHero();
  if (!hero || hero->HasMovementLeft()) return;
  // The false leaves the button alone, unless ShowPath finds no route and falls back to ClearPath.
  ShowPath(true, false);
  UpdateHeroList(-1, 1, 1);
  UpdateNextHeroButton();
}
