/*
 * Turns the mouse over the adventure map into a cursor frame plus a click mode, and turns a click
 * into a walk, a selection or a screen. MouseMoveOverMap finds the cell, ChooseCursorUnderMouse
 * hands it to one of three choosers (selected hero, no hero, another player's turn), and the mode
 * is kept in clickMode. ClickMapView then works from cellUnderMouse, sometimes replacing that
 * mode, and HandleMapClick carries it out once and clears it. A mouseColumn and mouseRow of -1
 * mean that no cell is remembered, so the next move computes the cursor again.
 */
#include "adventure/mapclick.h"

#include <algorithm>

#include "adventure/adventuremapwindow.h"
#include "adventure/advmgr.h"
#include "adventure/heromove.h"
#include "adventure/objectinfo.h"
#include "adventure/quickviews.h"
#include "adventure/searcharray.h"
#include "game/artifact.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/town.h"
#include "net/remotesession.h"
#include "render/sdlgraph.h"
#include "screens/heroscreens.h"
#include "shell/eventmessage.h"
#include "shell/inputmgr.h"
#include "shell/kblinux.h"
#include "shell/mousemgr.h"
#include "shell/preferences.h"
#include "shell/widget.h"

// visitBoatBuilder may be unset; HandleMapClick tests it before the call and still redraws the map
// without it.
MapClickServices gMapClickServices{};

namespace {

// Shares the visibility mask with the explored bits: ExploredBy reads bit n for player n, so
// player indices must stay below 8 or they would collide with this bit.
constexpr uint16_t kGuardedBit = 0x100;
// Flying and water walking by artifact: their walks are neither interrupted nor limited to a day's
// search beyond the points left.

bool IsWater(const type_map_cell& cell) {
  return cell.terrainType == TERRAIN_WATER;
}

// An owner that is not a player index, such as the -1 of BoatBuilderOwner, is nobody's ally and
// never reaches AreAllies.
bool Allied(int owner, int player) {
  return gpGame && IsPlayerIndex(owner) && gpGame->AreAllies(owner, player);
}

// The cell's data word is the index in gpGame->towns. Callers use the null result as their test
// for "not a town", so the kind and both ends of the range are checked here.
const type_town* TownOfCell(const type_map_cell& cell) {
  if (!gpGame || cell.objectKind != OBJECT_KIND_TOWN || cell.objectData < 0 ||
      static_cast<size_t>(cell.objectData) >= gpGame->towns.size())
    return nullptr;
  return &gpGame->towns[static_cast<size_t>(cell.objectData)];
}

const type_hero* HeroOfCell(const type_map_cell& cell) {
  if (!gpGame || cell.objectKind != OBJECT_KIND_HERO || cell.objectData < 0 || cell.objectData >= HERO_COUNT)
    return nullptr;
  return &gpGame->heroes[cell.objectData];
}

// A boat builder's owner is the low byte of its entry cell's data word.
int BoatBuilderOwner(const type_map_cell& cell) {
  if (cell.objectKind != OBJECT_KIND_SHIPYARD) return -1;
  // The owner is read from the entry cell only, so a pointer at another cell of the building is
  // led there first.
  const type_map_cell* entry = cell.IsEntry() ? &cell : const_cast<type_map_cell&>(cell).GetEntryCell();
  if (!entry) return -1;
  // The cast through int8_t keeps the sign: a low byte of 0xFF becomes -1, no owner, while 0x02
  // stays player 2.
  return static_cast<int8_t>(entry->objectData & 0xFF);
}

// A garrison bars the way only when it holds creatures and its owner is not allied with the
// player; an empty one or a bad index lets the hero through.
bool GarrisonBars(const type_map_cell& cell, int player) {
  if (!gpGame || cell.objectData < 0 || static_cast<size_t>(cell.objectData) >= gpGame->garrisons.size())
    return false;
  const type_map_garrison& garrison = gpGame->garrisons[static_cast<size_t>(cell.objectData)];
  return garrison.army.HasCreatures() && !Allied(garrison.owner, player);
}

bool Guarded(uint32_t position) {
  return (GetTileVisibilityMask(position) & kGuardedBit) != 0;
}

// Gives the base frame for a reachable cell, before ChooseHeroCursor adjusts it by object kind and
// turns. The order decides: sailing is tested first, so the guarded bit does not change the frame
// at sea, and on land a guard outranks a visit unless the cell is the entry of an exempt kind.
int32_t MovementFrame(const type_map_cell& cell, uint32_t position, bool sailing) {
  const bool entry = cell.IsEntry();
  if (sailing) return entry && IsWater(cell) ? ADV_CURSOR_SEA_VISIT : ADV_CURSOR_BOAT;
  if (Guarded(position) && !(entry && IsGuardExemptKind(cell.objectKind))) return ADV_CURSOR_ATTACK;
  if (entry && (!IsWater(cell) || cell.objectKind == OBJECT_KIND_SEA_BANK)) return ADV_CURSOR_VISIT;
  return ADV_CURSOR_MOVE;
}

}  // namespace

// Days needed beyond today, capped at 3. With cost 3200, 500 points left and 1500 a day, (3200 -
// 500 - 1) / 1500 + 1 gives 2. The -1 makes a shortfall of exactly one day, 1500, count as 1 and
// not 2. A day without points answers 3, which also avoids a division by zero.
int MapExtraTurns(int32_t cost, int32_t left, int32_t fullDay) {
  if (cost <= left) return 0;
  if (fullDay <= 0) return 3;
  return std::min(3, (cost - left - 1) / fullDay + 1);
}

// Object kinds whose entry cell keeps its usual frame in MovementFrame although the cell is
// guarded. The exemption covers the entry only; other cells of the same object still show the
// attack cursor.
bool IsGuardExemptKind(int32_t kind) {
  switch (kind) {
    case 3:
    case 5:
    case 6:
    case 8:
    case 9:
    case 11:
    case 12:
    case 22:
    case 26:
    case 29:
    case 34:
    case 36:
    case 52:
    case 54:
    case 59:
    case 62:
    case 78:
    case 80:
    case 81:
    case 84:
    case 85:
    case 91:
    case 92:
    case 94:
    case 100:
      return true;
    default:
      return kind >= 65 && kind <= 76;
  }
}

// Cells are 32 pixels wide and the view starts at pixel 8, so x = 72 gives column 2. Division
// rounds towards zero, so points just left of or above the view would also land in cell 0;
// MouseMoveOverMap checks IsPointInMapView first.
void MapCellOfPoint(int32_t x, int32_t y, int32_t& column, int32_t& row) {
  column = (x - 8) / 32;
  row = (y - 8) / 32;
}

// Runs from cheap refusals to the costly one: the search callback starts a path search, so it is
// called only after the hero's own cell, blocked cells and the wrong terrain are ruled out.
// dropPath is set only by refusals made before the search.
MapCursorChoice ChooseHeroCursor(const type_map_cell& cell, uint32_t position, const type_hero& hero,
                                 bool sailing, int player, const MapSearchLookup& search) {
  MapCursorChoice choice;
  if (PositionsEqual(position, hero.Position())) return {ADV_CURSOR_HERO, MAP_CLICK_HERO_SCREEN, false};
  const int32_t kind = cell.objectKind;
  // A blocked cell cannot be walked to, but an allied town or shipyard drawn over it still answers
  // a click.
  if (cell.flags & CELL_BLOCKED) {
    const type_town* town = TownOfCell(cell);
    if (town && Allied(town->owner, player)) return {ADV_CURSOR_TOWN, MAP_CLICK_SELECT_TOWN, false};
    if (kind == OBJECT_KIND_SHIPYARD && Allied(BoatBuilderOwner(cell), player))
      return {ADV_CURSOR_BOAT, MAP_CLICK_BOAT_BUILDER, false};
    choice.dropPath = true;
    return choice;
  }
  const bool entry = cell.IsEntry();
  // A hero who is not sailing may aim at water only where the cell is the entry of a hero, a boat
  // or a sea bank.
  if (!sailing && IsWater(cell) &&
      !(entry && (kind == OBJECT_KIND_HERO || kind == OBJECT_KIND_BOAT || kind == OBJECT_KIND_SEA_BANK))) {
    choice.dropPath = true;
    return choice;
  }
  // A boat can aim at land only where the cell's object kind is the coast, which is where the hero
  // leaves the boat.
  if (sailing && !IsWater(cell) && kind != OBJECT_KIND_COAST) {
    choice.dropPath = true;
    return choice;
  }
  // A missing callback counts as unreachable. The choice returned here still has no walk mode,
  // since that is set only once the search has reached the cell.
  const type_search_cell* reached = search ? search() : nullptr;
  if (!reached) return choice;
  choice.mode = MAP_CLICK_WALK_TO;
  int32_t frame = MovementFrame(cell, position, sailing);
  switch (kind) {
    case OBJECT_KIND_BOAT:
      // One boat cannot enter another, so this cell gets the arrow and no click mode even though
      // the search reached it.
      if (sailing) return {ADV_CURSOR_ARROW, MAP_CLICK_NONE, false};
      frame = ADV_CURSOR_BOAT;
      break;
    case OBJECT_KIND_COAST:
      if (sailing) frame = ADV_CURSOR_LEAVE_BOAT;
      break;
    case OBJECT_KIND_HERO: {
      const type_hero* other = HeroOfCell(cell);
      // A hero record that cannot be found is treated as hostile and gets the attack frame.
      frame = other && Allied(other->owner, player) ? ADV_CURSOR_MEET : ADV_CURSOR_ATTACK;
      break;
    }
    case OBJECT_KIND_MONSTER:
      frame = ADV_CURSOR_ATTACK;
      break;
    case OBJECT_KIND_GARRISON:
      if (entry && GarrisonBars(cell, player)) frame = ADV_CURSOR_ATTACK;
      break;
    case OBJECT_KIND_TOWN: {
      const type_town* town = TownOfCell(cell);
      // Only the entry of a guarded town of another side means a fight; any other town cell keeps
      // the frame of MovementFrame.
      if (entry && town && town->IsGuarded() && !Allied(town->owner, player)) frame = ADV_CURSOR_ATTACK;
      break;
    }
    default:
      break;
  }
  const int turns = MapExtraTurns(reached->cost, hero.movementLeft, hero.movementOfDay);
  // Most frames come in sets of six for each number of extra turns, while the sea visit frames for
  // 0 to 3 turns follow one another. For 2 extra turns the ordinary frame moves on by 12 and the
  // sea visit frame by 2.
  choice.frame = frame == ADV_CURSOR_SEA_VISIT ? frame + turns : frame + 6 * turns;
  return choice;
}

// An allied town answers here, but a hero must be the player's own. With no hero selected,
// ClickMapView decides on heroes and towns itself and passes only the boat builder's mode on
// unchanged.
MapCursorChoice ChooseNoHeroCursor(const type_map_cell& cell, int player) {
  if (const type_town* town = TownOfCell(cell)) {
    if (Allied(town->owner, player)) return {ADV_CURSOR_TOWN, MAP_CLICK_TOWN_SCREEN, false};
  }
  if (const type_hero* hero = HeroOfCell(cell)) {
    if (hero->owner == player) return {ADV_CURSOR_HERO, MAP_CLICK_HERO_SCREEN, false};
  }
  if (cell.objectKind == OBJECT_KIND_SHIPYARD && Allied(BoatBuilderOwner(cell), player))
    return {ADV_CURSOR_BOAT, MAP_CLICK_BOAT_BUILDER, false};
  return {};
}

// While another player moves, the cursor still marks towns of human players and heroes of the
// human whose turn it is. A selecting mode is offered only when the local player has no selected
// hero or town of that sort.
MapCursorChoice ChooseOtherTurnCursor(const type_map_cell& cell, bool localHasHero, bool localHasTown) {
  if (const type_town* town = TownOfCell(cell)) {
    if (IsHumanPlayer(town->owner))
      return {ADV_CURSOR_TOWN, localHasTown ? MAP_CLICK_NONE : MAP_CLICK_SELECT_TOWN, false};
  }
  if (const type_hero* hero = HeroOfCell(cell)) {
    if (IsHumanPlayer(hero->owner) && hero->owner == gCurrentPlayerIndex)
      return {ADV_CURSOR_HERO, localHasHero ? MAP_CLICK_NONE : MAP_CLICK_SELECT_HERO, false};
  }
  return {};
}

// --- The manager's side --------------------------------------------------------------------------------

namespace {

// The turn on screen is played by a human at this machine.
bool LocalHumanTurnNow() {
  // gLocalTurn counts only in a network game; otherwise a human current player is enough.
  return gpCurrentPlayer && gpCurrentPlayer->IsHuman() && (!gNetworkGame || gLocalTurn);
}

// The index is checked before the shift, so an invalid player sees nothing instead of shifting by
// a negative count.
bool ExploredBy(uint32_t position, int player) {
  return IsPlayerIndex(player) && ((GetTileVisibilityMask(position) >> player) & 1u);
}

void SetAdventureCursor(int32_t frame) {
  if (gpMouseManager) gpMouseManager->SetCursor(frame, ADV_CURSOR_SET, false);
}

// Reads the selection of the player at this machine, not of the player whose turn it is, so it
// also works during another player's turn. The owner is compared at the end because the stored
// selection may name a hero who now belongs to someone else.
type_hero* LocalSelectedHero() {
  if (!gpGame) return nullptr;
  const int local = gpGame->GetLocalPlayer();
  if (!IsPlayerIndex(local)) return nullptr;
  const type_player& player = gpGame->players[local];
  if (player.heroCount <= 0) return nullptr;
  type_hero* hero = gpGame->GetHero(player.selectedHero);
  return hero && hero->owner == local ? hero : nullptr;
}

// Returns the town's index, or -1 when there is none or the selected town is no longer owned by
// the local player.
int LocalSelectedTown() {
  if (!gpGame) return -1;
  const int local = gpGame->GetLocalPlayer();
  if (!IsPlayerIndex(local)) return -1;
  const type_player& player = gpGame->players[local];
  if (player.townCount <= 0 || player.selectedTown < 0) return -1;
  const type_town* town = gpGame->GetTown(player.selectedTown);
  return town && town->owner == local ? player.selectedTown : -1;
}

bool Sails(const type_hero& hero) {
  return (hero.flags & HERO_IN_BOAT) != 0;
}

// A walk that nothing on the way may stop: the hero flies or walks on water.
bool FliesOrWalksOnWater(const type_hero& hero) {
  return !Sails(hero) && (hero.CanFly(false) || hero.CanWalkOnWater(false) ||
                          hero.IsWearing(ARTIFACT_FLYING) || hero.IsWearing(ARTIFACT_WATER_WALKING));
}

// Between two steps of a walk: the system step (a quit request is answered here), then the next input
// message; a key, a button press or a command stops the walk.
bool WalkInterrupted() {
  vorlix_processSystemEvents();
  if (gGameOver) return true;
  if (!gpInputManager) return false;
  EventMessage msg{};
  // One message is taken per call. Mouse moves and other types are consumed and dropped, and the
  // walk goes on.
  gpInputManager->GetInputMessage(msg);
  switch (msg.type) {
    case INPUT_KEY_DOWN:
    case INPUT_LEFT_DOWN:
    case INPUT_RIGHT_DOWN:
    case INPUT_COMMAND:
      if (gpAdvManager) gpAdvManager->StopHeroAnimation();
      return true;
    default:
      return false;
  }
}

// Input does not stop this walk and stays in the queue, but system events are still processed, so
// a quit ends it.
bool NeverInterrupted() {
  vorlix_processSystemEvents();
  return gGameOver != 0;
}

void RedrawHeroSlotAfterStep(int, const type_hero&) {
  if (gpAdvManager && gpAdvManager->window) gpAdvManager->window->UpdateHeroSlot(-1, true, true);
}

}  // namespace

int advManager::MouseMoveOverMap(int32_t x, int32_t y) {
  if (!IsPointInMapView(x, y)) {
    // A scroll cursor is left alone while the mouse stays at the screen edge; setting the arrow on
    // each move would wipe it.
    const bool scrolling = gpMouseManager && gpMouseManager->cursorSet == ADV_CURSOR_SET &&
                           gpMouseManager->cursorFrame >= ADV_CURSOR_FIRST_SCROLL &&
                           gpMouseManager->cursorFrame <= ADV_CURSOR_LAST_SCROLL && IsMouseAtScreenEdge(x, y);
    if (!scrolling) SetAdventureCursor(ADV_CURSOR_ARROW);
    // Leaving the view forgets its cell: coming back to it recomputes the cursor.
    mouseColumn = mouseRow = -1;
    if (window) window->MouseMoveOverWidgets(x, y);
    return 1;
  }
  int32_t column = 0, row = 0;
  MapCellOfPoint(x, y, column, row);
  // Moves inside the same cell end here, which spares a path search for each pixel of movement.
  if (column == mouseColumn && row == mouseRow) return 1;
  mouseColumn = column;
  mouseRow = row;
  if (window) window->ForgetHoveredWidget();
  cellUnderMouse = GetCellUnderMouse();
  clickMode = MAP_CLICK_NONE;
  MapCursorChoice choice = ChooseCursorUnderMouse();
  clickMode = choice.mode;
  // The search's path to a cell no click can reach is dropped; the path shown and the destination stay.
  if (choice.dropPath && gpSearchArray) gpSearchArray->path.clear();
  SetAdventureCursor(choice.frame);
  return 1;
}

MapCursorChoice advManager::ChooseCursorUnderMouse() {
  const uint32_t position = cellUnderMouse;
  type_map_cell* cell = map ? map->GetCell(position) : nullptr;
  if (!cell || !gpGame) return {};
  const int level = PositionLevel(position);
  if (!LocalHumanTurnNow()) {
    const int local = gpGame->GetLocalPlayer();
    const type_hero* hero = LocalSelectedHero();
    // When the local player has a selected hero, cells on another level get neither rollover text
    // nor a cursor of their own.
    if (!ExploredBy(position, local) || (hero && hero->level != level)) return {};
    BuildRolloverText(position, mouseColumn, mouseRow);
    return ChooseOtherTurnCursor(*cell, hero != nullptr, LocalSelectedTown() >= 0);
  }
  if (!ExploredBy(position, gCurrentPlayerIndex)) return {};
  BuildRolloverText(position, mouseColumn, mouseRow);
  // gpCurrentPlayer is not tested here because LocalHumanTurnNow is true only when it is set.
  type_hero* hero = gpCurrentPlayer->heroCount > 0 ? GetSelectedHero() : nullptr;
  if (hero && hero->owner != gCurrentPlayerIndex) hero = nullptr;
  if (!hero) return ChooseNoHeroCursor(*cell, gCurrentPlayerIndex);
  if (hero->level != level) return {};
  // While the selected hero is held, heldKind tells whether he is in a boat; the hero's own flag
  // is used only otherwise.
  const bool sailing = selectedHeroHeld ? heldKind == OBJECT_KIND_BOAT : Sails(*hero);
  return ChooseHeroCursor(*cell, position, *hero, sailing, gCurrentPlayerIndex,
                          [&]() { return ReachableSearchCell(position); });
}

// Runs the search towards the position, then trusts the search cell only if it carries the reached
// flag and really records this position. As a side effect the search array's path is replaced,
// which is why MouseMoveOverMap may have to clear it.
const type_search_cell* advManager::ReachableSearchCell(uint32_t position) {
  if (!gpSearchArray) return nullptr;
  SearchPathForSelectedHero(position);
  const type_search_cell* cell = gpSearchArray->GetCellAt(position, 0);
  if (!cell || !cell->Has(SEARCH_REACHED) || PositionsDiffer(cell->position, position)) return nullptr;
  return cell;
}

// Acts on cellUnderMouse, not on coordinates in the message. The result is non-null, and position
// is set, only when a walk ended in a visit; selections, screens and refusals return null and
// leave NO_POSITION.
type_map_cell* advManager::ClickMapView(const EventMessage& msg, uint32_t& position) {
  position = NO_POSITION;
  if (!map || !gpGame || !map->Contains(cellUnderMouse)) return nullptr;
  const uint32_t origin = viewOrigin.load();
  const int x = PositionX(cellUnderMouse), y = PositionY(cellUnderMouse),
            level = PositionLevel(cellUnderMouse);
  // The column and row may be -1 after an earlier click, so they are worked out again from the
  // view's origin for the right-click windows.
  mouseColumn = x - PositionX(origin);
  mouseRow = y - PositionY(origin);
  type_map_cell* cell = map->GetCell(cellUnderMouse);
  const int local = gpGame->GetLocalPlayer();
  const bool explored = ExploredBy(cellUnderMouse, local);
  // Handled before the explored test, because a right click on an unexplored cell still gets an
  // information text.
  if (msg.subtype == WIDGET_NOTE_RIGHT_PRESSED || (msg.flags & FLAG_RIGHT_BUTTON_COMMAND)) {
    ShowRightClickOnMap(*cell, explored);
    return nullptr;
  }
  if (!explored) return nullptr;
  type_hero* hero = LocalSelectedHero();
  if (hero && hero->level == level) {
    if (PositionsEqual(hero->Position(), cellUnderMouse)) {
      clickMode = MAP_CLICK_HERO_SCREEN;
      return HandleMapClick(position);
    }
    // Only the hero of a local human's turn may walk. In other cases no search is made and the
    // mode chosen with the cursor is carried out, such as selecting a town on a blocked cell.
    const type_search_cell* reached =
        LocalHumanTurnNow() && hero == GetSelectedHero() ? ReachableSearchCell(cellUnderMouse) : nullptr;
    if (!reached) return HandleMapClick(position);
    const bool ctrl = (msg.flags & MOD_FLAG_CTRL) != 0;
    const bool destination =
        hero->destinationX == x && hero->destinationY == y && hero->destinationLevel == level;
    // The walk starts at once when paths are not shown first, or when the click repeats the stored
    // destination. With showPathBeforeWalk on, the first click on a cell stores it and draws the
    // path, and the second walks. Ctrl or a hero without movement points only sets the
    // destination.
    if (hero->HasMovementLeft() && !ctrl && (!gPrefs.showPathBeforeWalk || destination))
      return HandleMapClick(position);
    hero->destinationX = x;
    hero->destinationY = y;
    hero->destinationLevel = static_cast<int16_t>(level);
    ShowPath(true, true);
    return nullptr;
  }
  // From here on there is no selected hero, or he is on another level, so a click selects or opens
  // something and never walks.
  if (const type_hero* other = HeroOfCell(*cell)) {
    if (other == hero) {
      clickMode = MAP_CLICK_HERO_SCREEN;
      return HandleMapClick(position);
    }
    if (other->owner == local) SetSelectedHero(other->id, 0, LocalHumanTurnNow() ? 0 : 1, 1);
    return nullptr;
  }
  if (const type_town* town = TownOfCell(*cell)) {
    // The first click on an allied town selects it; clicking the town already selected opens its
    // screen.
    if (cell->objectData == LocalSelectedTown()) {
      clickMode = MAP_CLICK_TOWN_SCREEN;
      return HandleMapClick(position);
    }
    if (Allied(town->owner, gViewingPlayerIndex))
      SetSelectedTown(cell->objectData, LocalHumanTurnNow() ? 0 : 1, 1);
    return nullptr;
  }
  if (cell->objectKind == OBJECT_KIND_SHIPYARD) return HandleMapClick(position);
  return nullptr;
}

// Needs mouseColumn, mouseRow and gpGame to be valid, which ClickMapView sees to before the call.
void advManager::ShowRightClickOnMap(type_map_cell& cell, bool explored) {
  const int level = PositionLevel(cellUnderMouse);
  if (!explored) {
    BuildObjectInfoText(*this, mouseColumn, mouseRow, level);
    return;
  }
  int heroId = cell.objectKind == OBJECT_KIND_HERO ? cell.objectData : -1;
  const bool centre = mouseColumn == vorlix_getMapViewHalfColumns() && mouseRow == 8;
  // A held hero is taken from the selection and not from the cell, provided the click is on the
  // view's centre cell and the turn belongs to the local player.
  if (gCurrentPlayerIndex == gpGame->GetLocalPlayer() && centre && selectedHeroHeld && gpCurrentPlayer)
    heroId = gpCurrentPlayer->selectedHero;
  const int32_t px = mouseColumn * 32, py = mouseRow * 32;
  if (heroId >= 0 && heroId < HERO_COUNT)
    ShowMapHeroQuickView(heroId, px, py, 1);
  else if (cell.objectKind == OBJECT_KIND_GARRISON)
    ShowMapGarrisonQuickView(cell.objectData, px, py);
  else if (cell.objectKind == OBJECT_KIND_TOWN)
    ShowMapTownQuickView(cell.objectData, px, py, 1);
  else if (cell.objectKind == OBJECT_KIND_MONSTER)
    ShowMonsterQuickView(*this, cell, mouseColumn, mouseRow);
  else
    BuildObjectInfoText(*this, mouseColumn, mouseRow, level);
}

// Carries out clickMode once. Only the two walking modes can return a cell; the others return null
// with NO_POSITION.
type_map_cell* advManager::HandleMapClick(uint32_t& position) {
  position = NO_POSITION;
  type_map_cell* reached = nullptr;
  const int32_t mode = clickMode;
  switch (mode) {
    case MAP_CLICK_WALK_TO:
    case MAP_CLICK_WALK_PATH: {
      type_hero* hero = GetSelectedHero();
      // MAP_CLICK_WALK_TO stores the clicked cell as the new destination, while
      // MAP_CLICK_WALK_PATH goes on to the one the hero already has.
      if (hero && mode == MAP_CLICK_WALK_TO) {
        hero->destinationX = PositionX(cellUnderMouse);
        hero->destinationY = PositionY(cellUnderMouse);
        hero->destinationLevel = static_cast<int16_t>(PositionLevel(cellUnderMouse));
      }
      reached = WalkSelectedHeroToDestination(position);
      break;
    }
    case MAP_CLICK_HERO_SCREEN:
      OpenLocalHeroScreen();
      break;
    case MAP_CLICK_TOWN_SCREEN: {
      if (LocalHumanTurnNow()) PutSelectedHeroOnMap(0);
      SetAdventureCursor(ADV_CURSOR_ARROW);
      if (type_town* town = gpGame ? gpGame->GetTown(LocalSelectedTown()) : nullptr) town->OpenTownScreen();
      break;
    }
    case MAP_CLICK_SELECT_HERO:
      if (const type_map_cell* cell = map ? map->GetCell(cellUnderMouse) : nullptr) {
        if (const type_hero* hero = HeroOfCell(*cell))
          SetSelectedHero(hero->id, 0, LocalHumanTurnNow() ? 0 : 1, 1);
      }
      break;
    case MAP_CLICK_SELECT_TOWN:
      if (const type_map_cell* cell = map ? map->GetCell(cellUnderMouse) : nullptr) {
        if (TownOfCell(*cell)) SetSelectedTown(cell->objectData, LocalHumanTurnNow() ? 0 : 1, 1);
      }
      break;
    case MAP_CLICK_ENTER_TOWN: {
      const type_hero* hero = GetSelectedHero();
      PutSelectedHeroOnMap(0);
      SetAdventureCursor(ADV_CURSOR_ARROW);
      if (hero && gpGame) {
        // The town is looked up by the hero's own position, not by the clicked cell.
        const int town = gpGame->FindTownAt(hero->x, hero->y, hero->level);
        if (type_town* record = gpGame->GetTown(town)) record->OpenTownScreen();
      }
      break;
    }
    case MAP_CLICK_BOAT_BUILDER:
      if (gpMouseManager) gpMouseManager->ShowMouseCursor(false);
      SetAdventureCursor(ADV_CURSOR_ARROW);
      if (gMapClickServices.visitBoatBuilder)
        gMapClickServices.visitBoatBuilder(cellUnderMouse, gCurrentPlayerIndex);
      DrawRadar(viewOrigin.load(), true, false, false, false);
      RedrawMap(true);
      UpdateMapArea();
      if (const type_hero* hero = GetSelectedHero()) FollowTerrainMusic(hero->x, hero->y, hero->level);
      break;
    default:
      break;
  }
  // The mode is spent, so a second click cannot repeat it before a mouse move chooses again;
  // forgetting the cell makes that move compute the cursor anew.
  clickMode = MAP_CLICK_NONE;
  mouseColumn = mouseRow = -1;
  return reached;
}

void advManager::OpenLocalHeroScreen() {
  type_hero* hero = LocalSelectedHero();
  if (!hero) return;
  SetAdventureCursor(ADV_CURSOR_ARROW);
  UpdateAmbientSounds(NO_POSITION, 0);
  TrimAmbientSampleCache(0);
  OpenHeroScreen(*hero);
  UpdateAmbientSounds(GetViewCenter(), 0);
  // The hero screen deferred the map's network messages; the map takes them again.
  if (gNetworkGame && gpRemoteSession) gpRemoteSession->Current().deferring = 0;
  if (gAdvManagerServices.redrawAdventureScreen) gAdvManagerServices.redrawAdventureScreen();
}

// Searches, walks and then puts the path display, cursor, music and hero list back in step with
// the hero's new place. A destinationX of -1 means no destination. The result is the cell to
// visit, or null if the walk ended in another way.
type_map_cell* advManager::WalkSelectedHeroToDestination(uint32_t& position) {
  type_hero* hero = GetSelectedHero();
  if (!hero || hero->destinationX == -1 || !gpSearchArray || !map) return nullptr;
  const uint32_t destination = PackPosition(hero->destinationX, hero->destinationY, hero->destinationLevel);
  const bool free = FliesOrWalksOnWater(*hero);
  // A flying or water-walking hero searches only as far as today's points, with a negative
  // remainder taken as 0; others use the wider screen limit, so their path can run past today.
  const int32_t limit = free ? std::max(hero->movementLeft, 0) : SEARCH_LIMIT_SCREEN;
  SearchPathForSelectedHero(destination);
  int steps = BuildHeroPath(*hero, limit);
  // Cleared before the step count is tested, so the order wakes the hero even if no step can be
  // taken.
  hero->asleep = 0;
  if (window) window->SetSleepButtonState(false);
  if (steps < 1) return nullptr;
  SelectDefaultHeroOrTown(0, 0, 0);
  if (gPrefs.showPathBeforeWalk) {
    ShowPath(true, true);
  } else {
    ClearPath(true, false, false);
  }
  // The selection and the shown path may have searched again: the walk takes the path as it is now.
  SearchPathForSelectedHero(destination);
  steps = BuildHeroPath(*hero, limit);
  if (steps < 1) return nullptr;
  // All early returns lie above this line, since the cursor hidden here is shown again only at the
  // end of the method.
  if (gpMouseManager) gpMouseManager->HideMouseCursor();
  // Input left from before the walk is thrown away; otherwise a waiting button message would make
  // WalkInterrupted stop it at once.
  if (gpInputManager) gpInputManager->FlushInputMessages();

  const WalkResult walk =
      WalkSelectedHeroPath(false, RedrawHeroSlotAfterStep, free ? NeverInterrupted : WalkInterrupted);
  type_map_cell* reached = nullptr;
  if (walk.end == WalkEnd::Visit) {
    position = walk.position;
    reached = map->GetCell(walk.position);
  }
  searchStarted = 0;
  const bool arrived = PositionsEqual(hero->Position(), destination);
  const bool interrupted = walk.end == WalkEnd::Interrupted;
  // A hero who stops short without being interrupted, for instance with no points left, gets the
  // rest of the path drawn. After an arrival or an interruption the path is cleared on a local
  // turn, unless showPathBeforeWalk asks for it to stay.
  if ((!arrived && !interrupted) || gPrefs.showPathBeforeWalk) {
    ShowPath(true, true);
  } else if (LocalHumanTurnNow()) {
    ClearPath(true, true, true);
  }
  StopHeroAnimation();
  // The arrival itself (the visit of the reached object) was handed to the arrival hook by the walk.
  mouseColumn = mouseRow = -1;
  int32_t mx = 0, my = 0;
  ReadMousePosition(&mx, &my);
  // The cursor is chosen for the mouse's present place while still hidden, so it does not reappear
  // with the frame from before the walk.
  MouseMoveOverMap(mx, my);
  if (gpMouseManager) gpMouseManager->ShowMouseCursor(false);
  // The selection is asked for again because it may be empty by now or name another hero than the
  // one who set out.
  if (const type_hero* selected = GetSelectedHero())
    FollowTerrainMusic(selected->x, selected->y, selected->level);
  RefreshPathAfterChange();
  UpdateHeroList(-1, 1, 1);
  return reached;
}

// Returns true when the message is used up here. Without a window, or for other widgets and
// notifications, it returns false and leaves the message to the caller.
bool advManager::HandleMapMouse(EventMessage& msg) {
  if (!window) return false;
  if (msg.type == INPUT_MOUSE_MOVE) {
    // In a move message subtype and item hold x and y; in a command they hold the notification and
    // the widget, so the type must be tested first.
    MouseMoveOverMap(msg.subtype, msg.item);
    return true;
  }
  if (msg.type != INPUT_COMMAND || (msg.item != ADV_WIDGET_MAP_VIEW && msg.item != ADV_WIDGET_TEXT_AREA))
    return false;
  if (msg.subtype != WIDGET_NOTE_PRESSED && msg.subtype != WIDGET_NOTE_RIGHT_PRESSED) return false;
  uint32_t position = NO_POSITION;
  ClickMapView(msg, position);
  // Whatever the click did, the next move recomputes the cursor even over the same cell.
  mouseColumn = mouseRow = -1;
  return true;
}
