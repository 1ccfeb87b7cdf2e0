// The town manager: opening and closing the town screen, the buildings the screen grants, switching
// towns, releasing the town's graphics, and the screen's input until the town screen's commands come.
#include "town/townmgr.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "adventure/advchat.h"
#include "adventure/advcommands.h"
#include "adventure/advnet.h"
#include "adventure/resourcedisplay.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/town.h"
#include "net/remotesession.h"
#include "net/turntimer.h"
#include "platform/ticks.h"
#include "render/csprite.h"
#include "render/resourcemanager.h"
#include "render/soundmgr_linux.h"
#include "shell/autopilot.h"
#include "shell/border.h"
#include "shell/eventmessage.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/shellhooks.h"
#include "shell/widget.h"
#include "shell/winmgr.h"
#include "town/armystrip.h"
#include "town/townhooks.h"
#include "town/townscreen.h"

townManager* gpTownManager = nullptr;
int32_t gCurrentTownIndex = -1;
uint32_t gTownAnimationTick = 0;
int32_t gBuildingUnderMouse = -1;
int32_t gTownDialogFlag = 0;
heroWindow* gpTownTavernWindow = nullptr;

namespace {

constexpr int32_t kBusyCursorFrame = 1;
constexpr int32_t kAdventureCursorSet = 1;

// The id is narrowed to int8_t to compare with the entries of the player's list. Without a game or
// a local player the answer is -1.
int LocalTownIndex(const type_town& town) {
  const type_player* player = gpGame ? GetLocalPlayerRecord() : nullptr;
  if (!player) return -1;
  const int count = std::clamp<int>(player->townCount, 0, PLAYER_MAX_TOWNS);
  for (int i = 0; i < count; ++i)
    if (player->towns[i] == static_cast<int8_t>(town.id)) return i;
  return -1;
}

}  // namespace

townManager::townManager() {
  gTownDialogFlag = 0;
  gpTownTavernWindow = nullptr;
}

// A manager still open is closed first, so that its window, graphics and network handler are
// released.
townManager::~townManager() {
  if (open != MANAGER_CLOSED) Close();
  if (gpTownManager == this) gpTownManager = nullptr;
}

int townManager::Open(int priorityValue) {
  // Without a town there is no screen to build: the manager only stands open in the chain.
  if (!town) {
    OpenBase(MANAGER_TYPE_TOWN, priorityValue, "townManager");
    return 0;
  }
  // Input is flushed here and again once the screen stands, so that clicks queued during loading
  // do not act on the new screen.
  if (gpInputManager) gpInputManager->FlushInputMessages();
  if (gpMouseManager) gpMouseManager->SetCursor(kBusyCursorFrame, kAdventureCursorSet, false);
  UpdateMusic();
  RunIdleTick();
  window = new TTownScreenWindow();
  if (!window) OutOfMemory();
  gTownAnimationTick = vorlix_getTicks() + TOWN_ANIMATION_STEP_MS;
  // From here on the fields are only reset and nothing is freed: this relies on Close having
  // released what an earlier town loaded.
  pendingBuilding = -1;
  openPopup = nullptr;
  resourceBar = popupResourceBar = nullptr;
  netHandler = nullptr;
  previousNetHandler = nullptr;
  splitMode = 0;
  std::fill(std::begin(dwellingSprites), std::end(dwellingSprites), nullptr);
  std::fill(std::begin(buildingSprites), std::end(buildingSprites), nullptr);
  buildingSpriteCount = 0;
  garrisonStrip = visitingStrip = hoverStrip = selectedStrip = targetStrip = nullptr;
  backgroundBorder = nullptr;
  loadedFaction = hoverSlot = selectedSlot = targetSlot = lastHoverId = -1;
  lastHoverModifiers = 0;
  statusText[0] = '\0';
  gTownDialogFlag = 0;
  gpTownTavernWindow = nullptr;
  gBuildingUnderMouse = -1;
  gCurrentTownIndex = town && town->id != 0xFF ? LocalTownIndex(*town) : -1;
  // Buildings are granted before SetUpTownScreen, so that the pictures it makes include them.
  GrantScreenBuildings();
  // The turn's time does not run while its player is in a town; Close lets it go again.
  PauseTurnTimer();
  resourceBar = new TResourceDisplay(window, true, false);
  SetUpTownScreen();
  if (gpMouseManager) gpMouseManager->SetCursor(0, kAdventureCursorSet, false);
  OpenBase(MANAGER_TYPE_TOWN, priorityValue, "townManager");
  if (gpInputManager) gpInputManager->FlushInputMessages();
  if (town && gpGame) {
    // Either slot may be empty; GetHero then gives null and the slot is skipped.
    for (int heroId : {static_cast<int>(town->garrisonHero), static_cast<int>(town->visitingHero)})
      if (type_hero* hero = gpGame->GetHero(heroId)) town->ApplyBuildingBonuses(*hero);
  }
  if (gpRemoteSession) {
    previousNetHandler = &gpRemoteSession->Current();
    // The session owns the handler once it is pushed. The raw pointer is kept so that Close can
    // recognise it.
    auto handler = std::make_unique<CTownNetMsgHandler>(resourceBar);
    netHandler = handler.get();
    gpRemoteSession->PushHandler(std::move(handler));
  }
  return 0;
}

void townManager::Close() {
  // The graphics go while the window still exists, because the buildings' hit widgets have to be
  // taken out of it.
  ReleaseTownGraphics();
  delete resourceBar;
  resourceBar = nullptr;
  if (window) {
    if (gpWindowManager) gpWindowManager->RemoveWindow(window);
    delete window;
    window = nullptr;
    // The timer resumes only along with a window, since an Open without a town never paused it.
    ResumeTurnTimer();
  }
  if (gpWindowManager) gpWindowManager->FadeScreen(1, 0, true);
  // Pops only when this screen's own handler is on top; another handler pushed over it is left
  // alone.
  if (gpRemoteSession && netHandler && &gpRemoteSession->Current() == netHandler)
    gpRemoteSession->PopHandler();
  netHandler = nullptr;
  previousNetHandler = nullptr;
  loadedFaction = -1;
  open = MANAGER_CLOSED;
}

void townManager::GrantScreenBuildings() {
  if (!town) return;
  type_town& t = *town;
  // The faction indexes gFactionBuildings below, so it is clamped to the table's range.
  const int faction = std::clamp<int>(t.faction, 0, TOWN_FACTIONS - 1);
  if (gTownBuildAllFlag && !gNetworkGame && gGameType != GAME_TYPE_HOT_SEAT) {
    for (int building = 0; building < BUILDING_COUNT; ++building)
      if ((gFactionBuildings[faction] & BuildingBit(building)) && !t.Usable(building))
        t.BuildBuilding(building, false, true);
    return;
  }
  if (faction == 0 || faction == 7) t.AddBuilding(BUILDING_23);
  if (faction == 6) t.AddBuilding(27);
  // The usable set is worked out again after the additions, since Usable is what other code asks.
  t.UpdateUsableBuildings();
}

// The caller sets the town field first. The manager stays open with its window, timer pause and
// network handler unchanged; only the town's contents and the hover state are renewed.
void townManager::SwitchTown() {
  if (gpMouseManager) gpMouseManager->SetCursor(kBusyCursorFrame, kAdventureCursorSet, false);
  UpdateMusic();
  GrantScreenBuildings();
  SetUpTownScreen();
  lastHoverId = -1;
  gBuildingUnderMouse = -1;
  if (gpMouseManager) gpMouseManager->SetCursor(0, kAdventureCursorSet, false);
}

void townManager::ReleaseTownGraphics() {
  for (CSprite*& sprite : dwellingSprites) {
    if (sprite) ResourceManager::ReleaseSprite(sprite);
    sprite = nullptr;
  }
  DeleteArmyStrips();
  // Only the first buildingSpriteCount slots hold sprites. Each hit widget is removed from the
  // window while its sprite still exists to name it.
  for (int i = 0; i < buildingSpriteCount; ++i) {
    if (window) window->RemoveWidget(buildingSprites[i]->hitWidget);
    delete buildingSprites[i];
    buildingSprites[i] = nullptr;
  }
  buildingSpriteCount = 0;
  delete backgroundBorder;
  backgroundBorder = nullptr;
  // With the value at -1, no faction's graphics count as loaded.
  loadedFaction = -1;
}

void RunTownScreen(type_town& town) {
  if (!gpTownManager || !gpManagerChain) return;
  // The town is stored before the manager runs, because Open reads the field and builds no screen
  // when it is null.
  gpTownManager->town = &town;
  RunManagerInPlaceOfCurrent(gpTownManager);
  // The screen beneath has drawn itself while the screen was held black: it comes up now.
  if (gpWindowManager && gpWindowManager->screenHeld) gpWindowManager->FadeScreen(0, 0, false);
}

namespace {

// An id without a town is ignored. The call goes through the town object and not straight to
// RunTownScreen.
void OpenTownOfMap(int townId) {
  type_town* town = gpGame ? gpGame->GetTown(townId) : nullptr;
  if (town) town->OpenTownScreen();
}

}  // namespace

// Fills both ways in: by town object for the game state and by town id for the adventure map's
// commands.
void InstallTownScreenHooks() {
  gTownScreenHooks.runTownScreen = RunTownScreen;
  gAdvCommandServices.townScreen = OpenTownOfMap;
}

// The manager pointer and the installed hooks are left as they are.
void ResetTownScreenGlobalsForTests() {
  gCurrentTownIndex = -1;
  gTownAnimationTick = 0;
  gBuildingUnderMouse = -1;
  gTownDialogFlag = 0;
  gpTownTavernWindow = nullptr;
}
