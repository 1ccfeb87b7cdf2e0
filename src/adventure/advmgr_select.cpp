// The selection of the adventure screen: which hero or town of the player in turn (or, for the local
// view, of the viewing player) is selected, the selected hero held off its cell while the manager shows
// it, the view placed on the selection, and the hooks through which the game state asks for these.
#include <algorithm>

#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/adventuremapwindow.h"
#include "adventure/searcharray.h"
#include "combat/combatmgr.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/town.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "shell/inputmgr.h"
#include "shell/mousemgr.h"
#include "shell/preferences.h"
#include "shell/widget.h"

namespace {

constexpr int32_t kViewRowsAbove = 8;
// A widget greyed out and repainted at once.
constexpr int32_t kDisableNow = WIDGET_DISABLED | WIDGET_UPDATE_NOW;
// The adventure window's command buttons, for DisableAdventureButtons.
constexpr int32_t kCommandButtons[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 30, 31};
// The terrain theme's number by terrain kind 0..9 (0 plays nothing).
constexpr int kTerrainMusic[TERRAIN_KINDS] = {8, 7, 3, 4, 5, 9, 10, 6, 2, 0};

bool LocalHumanTurn() {
  return gpCurrentPlayer && gpCurrentPlayer->IsHuman();
}

// The player's selection names one of its own heroes or towns (a stale or foreign index names none).
bool OwnsHero(const type_player& player, int hero) {
  return hero != -1 && player.FindHero(hero) != -1 && gpGame->GetHero(hero);
}
bool OwnsTown(const type_player& player, int town) {
  if (town == -1 || !gpGame->GetTown(town)) return false;
  for (int i = 0; i < std::clamp<int>(player.townCount, 0, PLAYER_MAX_TOWNS); ++i)
    if (player.towns[i] == town) return true;
  return false;
}

int Viewer() {
  return gpGame ? std::clamp(gpGame->GetLocalPlayer(), 0, MAX_PLAYERS - 1) : 0;
}

// In a network game the selection of a player who does not play here is only stored: the seat of a
// person at another machine, or a computer's seat that this machine does not run (the last human seat
// runs the computer players, and so does a machine whose own seat the computer plays in solo play).
bool SelectionOnlyStored() {
  if (!gNetworkGame || !gpCurrentPlayer) return false;
  const type_player& player = *gpCurrentPlayer;
  if (player.humanSeat) return !player.humanControlled;
  return !gSoloPlay && !IsLastHumanSeat(Viewer());
}

void SendWindowCommand(advManager& manager, int32_t subtype, int32_t id, int32_t flags) {
  if (manager.window) manager.window->SendCommand(subtype, id, flags);
}

int TerrainMusicAt(int x, int y, int level) {
  const type_map_cell* cell = gpGame ? gpGame->map.GetCell(x, y, level) : nullptr;
  if (!cell || cell->terrainType < 0 || cell->terrainType >= TERRAIN_KINDS) return 0;
  return kTerrainMusic[cell->terrainType];
}

void QueueMouseMove() {
  if (gpInputManager) gpInputManager->PostMouseMoveMessage();
}

void RedrawWholeScreen() {
  if (gAdvManagerServices.redrawAdventureScreen) gAdvManagerServices.redrawAdventureScreen();
}

// The hooks the game state calls.
void HookSelectDefault(int reselect, int unused, int redraw) {
  if (gpAdvManager) gpAdvManager->SelectDefaultHeroOrTown(reselect, unused, redraw);
}
void HookSetSelectedHero(int hero, int keepPath, int localView, int redraw) {
  if (gpAdvManager) gpAdvManager->SetSelectedHero(hero, keepPath, localView, redraw);
}
void HookSetSelectedTown(int town, int localView, int redraw) {
  if (gpAdvManager) gpAdvManager->SetSelectedTown(town, localView, redraw);
}
void HookPutSelectedHeroOnMap(int redraw) {
  if (gpAdvManager) gpAdvManager->PutSelectedHeroOnMap(redraw);
}
bool HookSelectedHeroHeld() {
  return gpAdvManager && gpAdvManager->selectedHeroHeld;
}
void HookForgetHeldHero() {
  if (!gpAdvManager) return;
  gpAdvManager->selectedHeroHeld = 0;
  gpAdvManager->heldHeroRedraw = 0;
}
void HookClearPathShown() {
  if (gpAdvManager) gpAdvManager->pathShown = 0;
}
void HookInitViewForPlayer() {
  if (gpAdvManager) gpAdvManager->InitViewForPlayer();
}

}  // namespace

void advManager::FollowTerrainMusic(int x, int y, int level) {
  const int music = TerrainMusicAt(x, y, level);
  if (music == heroTerrain) return;
  heroTerrain = music;
  gMusicTerrain = static_cast<uint8_t>(music);
  if (music >= 2 && gpSoundManager) gpSoundManager->PlayTerrainMusic(music);
}

void advManager::CentreViewOn(int x, int y, int level) {
  viewOrigin = PackPosition(x - vorlix_getMapViewHalfColumns(), y - kViewRowsAbove, level);
}

void advManager::UpdateHeroList(int scroll, int redraw, int update) {
  if (window) window->UpdateHeroList(scroll, redraw != 0, update != 0);
}
void advManager::UpdateTownList(int scroll, int redraw, int update) {
  if (window) window->UpdateTownList(scroll, redraw != 0, update != 0);
}

// The lists show the selected hero or town (the player's selection fields, which the lists read) and
// the resource bar is brought up to date.
void advManager::ShowSelectionInLists() {
  UpdateHeroList(-1, 1, 1);
  UpdateTownList(-1, 1, 1);
  if (gAdventureHooks.updateResourceDisplay) gAdventureHooks.updateResourceDisplay(1, 1);
}

void advManager::SetSelectedHero(int hero, int keepPath, int localView, int redraw) {
  if (hero == -1 || !gpGame || !gpCurrentPlayer) return;
  type_hero* selected = gpGame->GetHero(hero);
  if (!selected) return;
  const int viewer = Viewer();
  const bool localHuman = LocalHumanTurn();
  type_player& player = localView ? gpGame->players[viewer] : *gpCurrentPlayer;

  if (!localView) {
    player.selectedTown = -1;
    if (redraw && localHuman) {
      if (gpMouseManager) gpMouseManager->SetCursor(0, 1, false);
      pathShown = 0;
    }
    PutSelectedHeroOnMap(0);
  } else {
    player.selectedTown = -1;
  }
  const int previous = player.selectedHero;
  player.selectedHero = -1;
  player.selectedHero = static_cast<int8_t>(hero);
  if (!localView) {
    if (SelectionOnlyStored()) return;
    HoldSelectedHero();
  }

  const int selecting = localView ? viewer : gCurrentPlayerIndex;
  bool visible = false;
  if ((IsHumanPlayer(selecting) || !gPrefs.hideOtherMoves) && IsPositionVisible(selected->x, selected->y, selected->level)) {
    visible = true;
    if (redraw) {
      gShowThisStep = 1;
      if (!localView) heldHeroRedraw = 1;
    }
    const uint32_t oldOrigin = viewOrigin.load();
    CentreViewOn(selected->x, selected->y, selected->level);
    if (window) window->SetLevelButton(PositionLevel(viewOrigin.load()));
    if (PositionLevel(oldOrigin) != selected->level) {
      RedrawWholeScreen();
    } else if (!redraw && localHuman && gMapShown && viewOrigin.load() != oldOrigin) {
      // Without a redraw of the screen the radar would go on framing the view where it was.
      DrawRadar(viewOrigin.load(), true, false, false, false);
    }
  }

  if ((redraw && localHuman) || localView) ShowSelectionInLists();

  if (redraw && !keepPath && (open == MANAGER_OPEN || localHuman)) {
    searchStarted = 0;
    ShowPath(true, true);
  }

  if (localHuman) {
    // The hero's buttons follow the selection, as a town's selection greys them: sleep and spell usable
    // and the sleep button showing whether this hero sleeps. Otherwise a hero chosen after a town kept
    // them grey, and the same game loaded, whose new window shows them for its hero, looked otherwise.
    if (window) {
      window->UpdateSleepButton(selected);
      window->UpdateSpellButton(selected);
      window->SetSleepButtonState(selected->asleep != 0);
    }
    // The hero panel names the hero it was built for: another hero selected without a redraw (the one
    // left after a battle took the selected hero) needs a panel of its own.
    UpdateBottomView(previous != hero, !(redraw && visible), true);
    heldHeroRedraw = 1;
    if (redraw && visible) RedrawWholeScreen();
  }

  // A closed manager (a tool, a received change applied headless) has no view whose sounds to follow.
  if (open != MANAGER_CLOSED) UpdateAmbientSounds(GetViewCenter(), 1);
  FollowTerrainMusic(selected->x, selected->y, selected->level);
  if (!stepAnimating && redraw) QueueMouseMove();
}

void advManager::SetSelectedTown(int town, int localView, int redraw) {
  if (!gpGame || !gpCurrentPlayer) return;
  type_town* selected = gpGame->GetTown(town);
  if (!selected) return;
  const int viewer = Viewer();
  const bool localHuman = LocalHumanTurn();
  type_player& player = localView ? gpGame->players[viewer] : *gpCurrentPlayer;
  if (!localView) PutSelectedHeroOnMap(0);
  player.selectedHero = -1;
  player.selectedTown = static_cast<int8_t>(town);
  CentreViewOn(selected->x, selected->y, selected->level);
  if (window) window->SetLevelButton(PositionLevel(viewOrigin.load()));

  if (localView || localHuman) {
    ShowSelectionInLists();
    SendWindowCommand(*this, WIDGET_CMD_SET_FLAGS, ADV_WIDGET_SPELL, kDisableNow);
    SendWindowCommand(*this, WIDGET_CMD_SET_FLAGS, ADV_WIDGET_SLEEP, kDisableNow);
    if (localHuman) {
      SendWindowCommand(*this, WIDGET_CMD_SET_FLAGS, ADV_WIDGET_MOVE, kDisableNow);
      pathShown = 0;
    }
  }
  if (redraw) RedrawWholeScreen();
  UpdateAmbientSounds(GetViewCenter(), 1);
  FollowTerrainMusic(selected->x, selected->y, selected->level);
  QueueMouseMove();
  mouseColumn = -1;
  mouseRow = -1;
}

void advManager::SelectDefaultHeroOrTown(int reselect, int unused, int redraw) {
  (void)reselect, (void)unused;
  if (!gpGame || !gpCurrentPlayer || selectedHeroHeld) return;
  type_player& player = *gpCurrentPlayer;
  if (OwnsHero(player, player.selectedHero)) {
    SetSelectedHero(player.selectedHero, 0, 0, redraw);
    return;
  }
  const int next = player.FindNextActiveHero();
  if (next != -1) {
    SetSelectedHero(next, 0, 0, redraw);
  } else if (player.townCount > 0 && gpGame->GetTown(player.towns[0])) {
    SetSelectedTown(player.towns[0], 0, redraw);
  }
}

void advManager::PutSelectedHeroOnMap(int redraw) {
  if (!gpGame || !gpCurrentPlayer || !selectedHeroHeld) return;
  type_hero* hero = gpGame->GetHero(gpCurrentPlayer->selectedHero);
  if (!hero) return;
  selectedHeroHeld = 0;
  stepAnimating = 0;
  StopHeroAnimation();
  if (map && map->Contains(hero->x, hero->y, hero->level)) hero->PutOnMap(OBJECT_KIND_HERO, hero->id);
  hero->facing = static_cast<uint8_t>(heldFacing);
  heldHeroRedraw = 0;
  if (redraw && gMapShown) {
    RedrawMap(true);
    DrawViewCorners();
    UpdateMapArea();
  }
}

void advManager::InitViewForPlayer() {
  mouseColumn = -1;
  mouseRow = -1;
  if (!gpGame || !gpCurrentPlayer) return;
  bool placed = false;
  if (LocalHumanTurn()) {
    type_player& player = *gpCurrentPlayer;
    if (OwnsTown(player, player.selectedTown)) {
      SetSelectedTown(player.selectedTown, 0, 0);
      placed = true;
    } else {
      SelectDefaultHeroOrTown(1, 0, 0);
      placed = OwnsHero(player, player.selectedHero) || OwnsTown(player, player.selectedTown);
    }
  }
  if (!placed) {
    const type_player& viewing = gpGame->players[Viewer()];
    const type_hero* hero = viewing.heroCount > 0 ? gpGame->GetHero(viewing.heroes[0]) : nullptr;
    const type_town* town = viewing.townCount > 0 ? gpGame->GetTown(viewing.towns[0]) : nullptr;
    if (hero && hero->level >= 0) {
      CentreViewOn(hero->x, hero->y, hero->level);
    } else if (town) {
      CentreViewOn(town->x, town->y, town->level);
    } else {
      viewOrigin = PackPosition(0, 0, 0);
    }
  }
  if (window) window->SetLevelButton(PositionLevel(viewOrigin.load()));
  const uint32_t centre = GetViewCenter();
  FollowTerrainMusic(PositionX(centre), PositionY(centre), PositionLevel(centre));
  UpdateAmbientSounds(centre, 1);
  searchStarted = 0;
  // The move button follows the selected hero's route from the first sight of the map (a game loaded, a
  // turn begun), as it does after any other selection: a hero without a route has nothing to walk.
  if (LocalHumanTurn() && GetSelectedHero()) ShowPath(false, true);
  const bool canMove = LocalHumanTurn() && gpCurrentPlayer->FindNextActiveHero() != -1;
  SendWindowCommand(*this, canMove ? WIDGET_CMD_CLEAR_FLAGS : WIDGET_CMD_SET_FLAGS, ADV_WIDGET_NEXT_HERO, kDisableNow);
}

bool IsPositionVisible(int x, int y, int level) {
  if (!gpGame) return false;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const uint16_t* word = VisibilityWordAt(gpGame->map, x + dx, y + dy, level);
      if (word && (*word & gViewingPlayerBit)) return true;
    }
  }
  return false;
}

bool IsMouseAtScreenEdge(int32_t x, int32_t y) {
  const int32_t width = vorlix_getEnlargedWidth();
  if (x < 0 || x >= width || y < 0 || y > 599) return false;
  const bool inner = x > 15 && x <= width - 16 && y > 15 && y < 585;
  return !inner;
}

void DisableAdventureButtons() {
  if (!gpAdvManager || gpAdvManager->open != MANAGER_OPEN) return;
  for (int32_t id : kCommandButtons) SendWindowCommand(*gpAdvManager, WIDGET_CMD_CLEAR_FLAGS, id, WIDGET_MOUSE_SENSITIVE);
}

void EnableAdventureButtons() {
  if (!gpAdvManager || gpAdvManager->open != MANAGER_OPEN) return;
  for (int32_t id : kCommandButtons) SendWindowCommand(*gpAdvManager, WIDGET_CMD_SET_FLAGS, id, WIDGET_MOUSE_SENSITIVE);
}

void InstallSelectionHooks() {
  gAdventureHooks.selectDefaultHeroOrTown = HookSelectDefault;
  gAdventureHooks.setSelectedHero = HookSetSelectedHero;
  gAdventureHooks.setSelectedTown = HookSetSelectedTown;
  gAdventureHooks.putSelectedHeroOnMap = HookPutSelectedHeroOnMap;
  gAdventureHooks.selectedHeroHeld = HookSelectedHeroHeld;
  gAdventureHooks.forgetHeldHero = HookForgetHeldHero;
  gAdventureHooks.clearPathShown = HookClearPathShown;
  gAdvManagerServices.initViewForPlayer = HookInitViewForPlayer;
}
