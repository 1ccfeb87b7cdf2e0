#include "adventure/advmgr.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "adventure/advchat.h"
#include "adventure/advcommands.h"
#include "adventure/adventuremapwindow.h"
#include "adventure/advhooks.h"
#include "adventure/advnet.h"
#include "adventure/mapbattle.h"
#include "adventure/quickviews.h"
#include "adventure/resourcedisplay.h"
#include "adventure/visitobject.h"
#include "base/files.h"
#include "base/random.h"
#include "combat/combatmgr.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/map.h"
#include "game/turnpresenter.h"
#include "net/chatlog.h"
#include "net/netgame.h"
#include "net/netsession.h"
#include "net/peerrights.h"
#include "net/remotesession.h"
#include "net/turntimer.h"
#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/bitmap816.h"
#include "render/csprite.h"
#include "render/renderhooks.h"
#include "render/resourcemanager.h"
#include "render/sample.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "screens/viewworld.h"
#include "shell/autopilot.h"
#include "shell/kblinux.h"
#include "shell/loadingbar.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/shellhooks.h"
#include "shell/vorlix.h"
#include "shell/widget.h"
#include "shell/winmgr.h"
#include "town/townmgr.h"

advManager* gpAdvManager = nullptr;
uint8_t gMusicTerrain = 0;
bool gAdvSpritesDisposed = false;
int32_t gHumanTurnOnScreen = 1;
uint8_t gComputerTurnMusic = 0;
int32_t gMapShown = 0;
int32_t gViewHidden = 0;
int32_t gPuzzleDrawMode = 0;

namespace {
// The renderer's questions that this file answers (render/renderhooks.h), filled before main.
[[maybe_unused]] const bool kRenderHooksFilled = [] {
  gRenderHooks.placeMapView = [] {
    if (gpAdvManager) gpAdvManager->PlaceMapView();
  };
  gRenderHooks.mapMusicTerrain = [] { return static_cast<int>(gMusicTerrain); };
  return true;
}();
}  // namespace

const char* const kAdvPinnedAssetNames[ADV_PINNED_ASSETS] = {
    "diboxbck.pcx", "dialgbox.def", "iokay.def",    "icancel.def",  "resource.def", "crest58.def",
    "pskill.def",   "imrlb.def",    "ilckb.def",    "heroqvbk.pcx", "ilck22.def",   "imrl22.def",
    "cprsmall.def", "townqvbk.pcx", "itpt.def",     "itmtl.def",    "itmcl.def",    "iViewCr.def",
    "iViewCr2.def", "resour82.def", "pskill.def",   "imrl82.def",   "ilck82.def"};

namespace {

const char* const kTerrainSprites[TERRAIN_KINDS] = {"dirttl.def", "sandtl.def", "grastl.def", "snowtl.def",
                                                    "swmptl.def", "rougtl.def", "subbtl.def", "lavatl.def",
                                                    "watrtl.def", "rocktl.def"};
const char* const kRiverSprites[4] = {"clrrvr.def", "icyrvr.def", "mudrvr.def", "lavrvr.def"};
const char* const kRoadSprites[3] = {"dirtrd.def", "gravrd.def", "cobbrd.def"};
const char* const kCornerSprites[4] = {"agemul.def", "agemur.def", "agemll.def", "agemlr.def"};
const char kOwnerLetters[ADV_OWNERS + 1] = "lgrdbpwk";
constexpr int kComputerThemes = 3;
constexpr int kHotSeatTurnText = 14;
constexpr uint32_t kNewTurnPanelMs = 3000;
constexpr int kNewTurnPanel = 1;

// The pinned assets stay for the whole run: pinned at the first Open only.
bool gAssetsPinned = false;

CSprite* Load(const char* name) {
  return ResourceManager::GetSprite(name);
}

void Drop(CSprite*& sprite) {
  ResourceManager::ReleaseSprite(sprite);
  sprite = nullptr;
}

std::string HeroSpriteName(int heroClass) {
  char name[16];
  snprintf(name, sizeof name, "ah%02d_.def", heroClass);
  return name;
}

void StepBarWhileLoading() {
  if (IsLoadingScreenUp()) StepLoadingBar();
}

bool HumanAtThisSeat() {
  return gpCurrentPlayer && gpCurrentPlayer->IsHuman();
}

// Until the computer player is built, its turn is one in which nothing is done; the map ends it.
void DefaultAiPlayerTurn() {
  vorlix_logMessage(3, "advManager: the computer player is not built; player %d's turn ends\n",
                    static_cast<int>(gCurrentPlayerIndex));
}

// The view centred on the player's first hero, else its first town, else the map's corner.
void DefaultInitViewForPlayer() {
  if (!gpAdvManager || !gpGame || !gpCurrentPlayer) return;
  int x = 0, y = 0, level = 0;
  bool found = false;
  if (gpCurrentPlayer->heroCount > 0) {
    const int id = gpCurrentPlayer->heroes[0];
    if (id >= 0 && id < HERO_COUNT && gpGame->heroes[id].level >= 0) {
      const type_hero& hero = gpGame->heroes[id];
      x = hero.x, y = hero.y, level = hero.level;
      found = true;
    }
  }
  if (!found && gpCurrentPlayer->townCount > 0) {
    const int town = gpCurrentPlayer->towns[0];
    if (town >= 0 && static_cast<size_t>(town) < gpGame->towns.size()) {
      x = gpGame->towns[static_cast<size_t>(town)].x;
      y = gpGame->towns[static_cast<size_t>(town)].y;
      level = gpGame->towns[static_cast<size_t>(town)].level;
      found = true;
    }
  }
  const int half = vorlix_getMapViewHalfColumns();
  gpAdvManager->viewOrigin = found ? PackPosition(x - half, y - 8, level) : PackPosition(0, 0, 0);
}

void DefaultRedrawAdventureScreen() {
  if (gpAdvManager) gpAdvManager->RedrawAdventureScreen(true);
}

// The middle-button drag may start or end while the map is the screen in front: no box, no screen run
// in its place (the town screen and battles cover the map), not the main menu, not held by the puzzle
// map or the view-world screen.
bool AdventureDragAllowed() {
  const advManager* m = gpAdvManager;
  return m && m->open == MANAGER_OPEN && gModalDepth == 0 && !gMainMenuUp && !gPuzzleDrawMode && !gViewWorldActive;
}

// The autopilot's dump: the manager's state as key=value lines (also between games, from the main menu).
bool DumpAdventureManager(const std::string& file) {
  if (!gpAdvManager) return false;
  const advManager& m = *gpAdvManager;
  std::string text;
  auto line = [&](const char* key, const std::string& value) { text += std::string(key) + "=" + value + "\n"; };
  const uint32_t origin = m.viewOrigin.load();
  line("manager", m.name);
  line("type", std::to_string(m.type));
  line("state", std::to_string(m.open));
  line("origin", std::to_string(PositionX(origin)) + "," + std::to_string(PositionY(origin)) + "," +
                     std::to_string(PositionLevel(origin)));
  line("cursor", std::to_string(m.mouseColumn) + "," + std::to_string(m.mouseRow));
  line("animation", std::to_string(gAdvAnimationFrame));
  // What the run holds in the cache: equal after each of several games left means nothing leaked.
  line("references", std::to_string(ResourceManager::TotalReferences()));
  line("panel", std::to_string(m.bottomPanelShown) + "," + std::to_string(m.bottomPanelRequested));
  line("mapdraws", std::to_string(m.mapDraws));
  line("held", std::to_string(m.selectedHeroHeld) + "," + std::to_string(m.heldKind));
  if (gpCurrentPlayer) {
    line("player", std::to_string(gCurrentPlayerIndex));
    line("selection", std::to_string(gpCurrentPlayer->selectedHero) + "," + std::to_string(gpCurrentPlayer->selectedTown));
    std::string heroes;
    for (int i = 0; i < gpCurrentPlayer->heroCount && i < PLAYER_MAX_HEROES; ++i)
      heroes += (i ? "," : "") + std::to_string(gpCurrentPlayer->heroes[i]);
    line("heroes", heroes);
  }
  if (gpGame) {
    line("day", std::to_string(gpGame->GetDayCount()));
    // Who plays each seat: a person (of which machine; played here or on another) or the computer.
    for (int p = 0; p < MAX_PLAYERS; ++p) {
      const type_player& seat = gpGame->players[p];
      text += "seat " + std::to_string(p) + " human=" + std::to_string(seat.humanSeat ? 1 : 0) +
              " here=" + std::to_string(seat.humanControlled ? 1 : 0) +
              " peer=" + std::to_string(seat.peerId) + " name=" + gpGame->GetPlayerName(p) + "\n";
    }
  }
  // What this machine refused of the others since the game began, and who left.
  if (gNetworkGame && gpGame) {
    std::string left;
    for (const std::string& name : NetPlayersLeft()) left += (left.empty() ? "" : ",") + name;
    text += "network day=" + std::to_string(gpGame->GetDayCount()) +
            " dropped=" + std::to_string(NetDroppedSinceGameBegan()) +
            " left=" + (left.empty() ? "none" : left) + "\n";
  }
  // Where each kingdom's hero stands (the selected one too, which the map lifts off its cell): a network
  // peer's copy shows another machine's walk.
  if (gpGame)
    for (const type_hero& hero : gpGame->heroes)
      if (hero.owner >= 0 && hero.owner < MAX_PLAYERS)
        text += "hero " + std::to_string(hero.id) + " owner=" + std::to_string(hero.owner) + " at=" +
                std::to_string(hero.x) + "," + std::to_string(hero.y) + "," + std::to_string(hero.level) + "\n";
  if (m.window) {
    std::string widgets;
    for (const widget* w : m.window->widgets)
      widgets += (widgets.empty() ? "" : ",") + std::to_string(w->id) + ":" + std::to_string(w->flags);
    line("widgets", widgets);
  }
  return WriteFileAtomic(file, text);
}

// The adventure window's lists and resource bar, for the game state's hooks.
void HookUpdateHeroList(int scroll, int redraw, int update) {
  if (gpAdvManager && gpAdvManager->window) gpAdvManager->window->UpdateHeroList(scroll, redraw != 0, update != 0);
}

void HookResetTownList() {
  if (gpAdvManager && gpAdvManager->window) gpAdvManager->window->ResetTownList();
}

void HookUpdateHeroSlot(int slot, int redraw, int update) {
  if (!gpAdvManager || !gpAdvManager->window) return;
  // The hook's -1 asks for every slot (the window's own -1 is the selected hero's slot).
  if (slot == -1) {
    for (int n = 0; n < ADV_LIST_SLOTS; ++n) gpAdvManager->window->UpdateHeroSlot(n, redraw != 0, update != 0);
    return;
  }
  gpAdvManager->window->UpdateHeroSlot(slot, redraw != 0, update != 0);
}

void HookUpdateResourceDisplay(int redraw, int update) {
  if (gpAdvManager && gpAdvManager->window && gpAdvManager->window->resourceBar)
    gpAdvManager->window->resourceBar->Update(redraw != 0, update != 0);
}

// The replay of the other players' moves and the records it redoes draw the view through these.
void HookDrawMapView() {
  if (gpAdvManager) gpAdvManager->RedrawMap(false);
}

// The rules refresh the map's bars and lists (spell points spent, resources gained) only while the map
// is the manager running.
bool HookAdventureActive() {
  return gpAdvManager && gpAdvManager->open == MANAGER_OPEN;
}

void SuspendAdventure() {
  if (gpAdvManager) gpAdvManager->Cover();
}

void ResumeAdventure() {
  if (gpAdvManager) gpAdvManager->Uncover();
}

}  // namespace

AdvManagerServices gAdvManagerServices{DefaultAiPlayerTurn, DefaultInitViewForPlayer, DefaultRedrawAdventureScreen};

advManager::advManager() {
  map = gpGame ? &gpGame->map : nullptr;
  gHumanTurnOnScreen = 1;
  // A manager made after the screen takes the screen's map view at once.
  if (vorlix_graphicsInitialized()) PlaceMapView();
  gShellHooks.suspendAdventure = SuspendAdventure;
  gShellHooks.resumeAdventure = ResumeAdventure;
  gAutopilotHooks.dump = DumpAdventureManager;
  InstallHeroMoveHooks();
  InstallObjectVisitHooks();
  InstallTravelHooks();
  InstallMapBattleHooks();
  InstallSelectionHooks();
  InstallAdvNetPoll();
  gAdventureHooks.updateHeroList = HookUpdateHeroList;
  gAdventureHooks.resetTownList = HookResetTownList;
  gAdventureHooks.updateHeroSlot = HookUpdateHeroSlot;
  gAdventureHooks.updateResourceDisplay = HookUpdateResourceDisplay;
  gAdventureHooks.adventureActive = HookAdventureActive;
  gAdventureHooks.drawMapView = HookDrawMapView;
  gAdventureHooks.refreshMapView = RefreshShownMapView;
}

advManager::~advManager() {
  if (open != MANAGER_CLOSED) Close();
  // Nobody reaches a deleted manager through the global (the path search marks its flags there).
  if (gpAdvManager == this) gpAdvManager = nullptr;
}

int advManager::Open(int priority) {
  map = gpGame ? &gpGame->map : nullptr;
  // The middle-button drag scrolls this map while it is the screen in front.
  gShellHooks.dragScroll = DragScrollView;
  gShellHooks.dragAllowed = AdventureDragAllowed;
  // The map's boxes and pop-ups close when the local human's turn time runs out, and run on their own
  // while the computer plays the solo player's turn.
  gNormalDialogHooks.turnTimeExpired = [] { return gpGame && gpCurrentPlayer && TurnTimeExpired(); };
  gNormalDialogHooks.turnTimerRunning = TurnTimerRunning;
  // The countdown's last lines show while the map is in front and takes its messages.
  gChatLogMapInFront = [] {
    return gpAdvManager && gpAdvManager->open == MANAGER_OPEN && !NetMessagesDeferred();
  };
  gNormalDialogHooks.computerPlaysLocalTurn = [] { return gSoloPlay && gCurrentPlayerIndex == gSoloPlayer; };
  bottomPanelShown = 0;
  shieldDrawn = 0;
  gHumanTurnOnScreen = 0;
  shownDay = -1;
  shownPlayer = -1;

  const int32_t size = map ? static_cast<int32_t>(map->size) : 0;
  if (pathOverlay.empty())
    pathOverlay.assign(static_cast<size_t>(map ? map->Levels() : 1) * static_cast<size_t>(size) * size, 0);
  pathShown = 0;
  searchStarted = 0;
  searchComplete = 0;
  gAdvAnimationFrozen = 0;

  if (!window) window = new TAdventureMapWindow();
  if (gpWindowManager) gpWindowManager->AddWindow(window, 0);
  if (!map || map->Levels() == 1) window->SendCommand(WIDGET_CMD_SET_FLAGS, ADV_WIDGET_LEVEL, WIDGET_DISABLED);
  window->ColourButtonsForPlayer(false);
  window->UpdateHeroList(0, false, false);
  window->UpdateTownList(0, false, false);
  window->UpdateQuestLogButton(false);
  // Added, the window drew itself: under the loading screen it stays unseen until the map comes up, so
  // the loading screen goes back over it before the art's loading steps show their pieces.
  if (IsLoadingScreenUp()) ShowLoadingScreen();

  PinAssets();
  attackSprite = Load("avwattak.def");
  LoadMapArt();

  std::fill(std::begin(ambientSamples), std::end(ambientSamples), nullptr);
  for (auto& slot : ambientSlots) {
    slot[0] = -1;
    slot[1] = 127;
  }
  ambientChangedMask = 0;
  LoadHeroStepSounds();

  const bool human = HumanAtThisSeat();
  if (!human) {
    PlayComputerTheme();
  } else {
    gComputerTurnMusic = 0;
  }
  gHumanTurnOnScreen = human ? 1 : 0;
  gAdvNextAnimationTime = vorlix_getTicks() + ADV_ANIMATION_INTERVAL_MS;

  // The manager counts as open before the first wait (the loading screen, the fades): each wait runs the
  // system-event check, and a close of the window there must be asked about as during play, not taken as
  // a close on the main menu.
  OpenBase(MANAGER_TYPE_ADVENTURE, priority, "advManager");
  if (IsLoadingScreenUp()) ShowLoadingScreen();
  if (gpMouseManager) gpMouseManager->HideMouseCursor();
  if (gpWindowManager) gpWindowManager->FadeOut(false);

  if (human)
    RefreshMouseOverMap();
  else
    PrepareTurnDisplay();
  const bool hotSeat = gGameType == GAME_TYPE_HOT_SEAT;
  if (hotSeat) gHumanTurnOnScreen = 1;

  bottomPanelShown = 0;
  bottomPanelRequested = 0;
  ApplySoundVolume();
  if (gpGame) gpGame->RevealAroundOwnedObjects();
  gMapShown = 1;
  if (gAdvManagerServices.initViewForPlayer) gAdvManagerServices.initViewForPlayer();
  if (gAdvManagerServices.redrawAdventureScreen) gAdvManagerServices.redrawAdventureScreen();

  if (hotSeat && gpGame) {
    const std::string text = FormatGeneralText(kHotSeatTurnText, {gpGame->GetPlayerName(gCurrentPlayerIndex)});
    vorlix_logMessage(3, "advManager: %s\n", text.c_str());
    if (gHotSeatAnnounce && gHumanPlayerCount > 1 && !gNetworkGame) {
      GetTurnPresenter().ShowHotSeatTurnMessage(text.c_str(), gCurrentPlayerIndex);
      if (gAdvManagerServices.redrawAdventureScreen) gAdvManagerServices.redrawAdventureScreen();
    }
    bottomPanelRequested = kNewTurnPanel;
    requestExpiry = vorlix_getTicks() + kNewTurnPanelMs;
  } else {
    if (gpWindowManager) gpWindowManager->FadeIn();
    if (gpMouseManager) gpMouseManager->ShowMouseCursor(false);
  }
  if (window->resourceBar) window->resourceBar->Update(true, true);

  if (gpMouseManager) gpMouseManager->SetCursor(0, 1, false);
  // In a network game the map's network handler takes over from the session's current one (its
  // deferring flag and held message), to be given back at Close.
  if (gNetworkGame && !networkHandlerInstalled) {
    if (gNetSessionHooks.installMapHandler)
      gNetSessionHooks.installMapHandler();
    else
      InstallAdvNetHandler();
    networkHandlerInstalled = true;
  }
  return 0;
}

void advManager::Close() {
  bottomPanelShown = 0;
  ReleaseObjectArrivalSound();
  if (!gSoundOff && !gNoSound) {
    gSoundMixer.haltChannel(-1);
    if (!gpTownManager || gpTownManager->open == MANAGER_CLOSED) StopMusic();
  }
  ReleaseMapArt();
  for (sample*& s : ambientSamples) {
    ResourceManager::Release(s);
    s = nullptr;
  }
  if (window) {
    if (gpWindowManager) gpWindowManager->RemoveWindow(window);
    delete window;
    window = nullptr;
  }
  pathOverlay.clear();
  pathOverlay.shrink_to_fit();
  gMapShown = 0;
  baseManager::Close();
  if (networkHandlerInstalled) {
    networkHandlerInstalled = false;
    if (gNetSessionHooks.removeMapHandler)
      gNetSessionHooks.removeMapHandler();
    else
      RemoveAdvNetHandler();
  }
}

void advManager::PinAssets() {
  if (gAssetsPinned) return;
  gAssetsPinned = true;
  pinned.reserve(ADV_PINNED_ASSETS);
  for (int i = 0; i < ADV_PINNED_ASSETS; ++i) {
    const char* name = kAdvPinnedAssetNames[i];
    const size_t length = strlen(name);
    const bool sprite = length >= 3 && strcasecmp(name + length - 3, "def") == 0;
    pinned.push_back(sprite ? static_cast<resource*>(ResourceManager::GetSprite(name))
                            : static_cast<resource*>(ResourceManager::GetBitmap8(name)));
    if (i == 11) StepBarWhileLoading();
  }
  StepBarWhileLoading();
}

void advManager::LoadMapArt() {
  for (int t = 0; t < TERRAIN_KINDS; ++t) mapSprites[t] = Load(kTerrainSprites[t]);
  StepBarWhileLoading();
  for (int r = 0; r < 4; ++r) mapSprites[ADV_SPRITE_RIVER_BASE + 1 + r] = Load(kRiverSprites[r]);
  StepBarWhileLoading();
  for (int r = 0; r < 3; ++r) mapSprites[ADV_SPRITE_ROAD_BASE + 1 + r] = Load(kRoadSprites[r]);
  StepBarWhileLoading();
  mapSprites[ADV_SPRITE_EDGE] = Load("edg.def");
  mapSprites[ADV_SPRITE_PATH] = Load("adag.def");
  for (int k = 0; k < 4; ++k) mapSprites[ADV_SPRITE_CORNERS + k] = Load(kCornerSprites[k]);
  mapSprites[ADV_SPRITE_SHROUD] = Load("tshrc.def");
  // The kept sprites (a close while a battle or town screen ran in the map's place) are held still.
  if (!mapSprites[ADV_SPRITE_SHROUD_EDGES]) mapSprites[ADV_SPRITE_SHROUD_EDGES] = Load("tshre.def");
  StepBarWhileLoading();
  for (int c = 0; c < ADV_HERO_CLASSES; ++c) {
    if (!heroSprites[c]) heroSprites[c] = Load(HeroSpriteName(c).c_str());
    if (c == 8) StepBarWhileLoading();
  }
  StepBarWhileLoading();
  for (int kind = 0; kind < ADV_BOAT_KINDS; ++kind) {
    const std::string n = std::to_string(kind + 1);
    if (!boatSprites[kind]) boatSprites[kind] = Load(("ab0" + n + "_.def").c_str());
    if (!wakeSprites[kind]) wakeSprites[kind] = Load(("abm0" + n + "_.def").c_str());
    for (int owner = 0; owner < ADV_OWNERS; ++owner) {
      CSprite*& flag = boatFlags[kind * ADV_OWNERS + owner];
      if (!flag) flag = Load(("abf0" + n + kOwnerLetters[owner] + ".def").c_str());
    }
  }
  StepBarWhileLoading();
  for (int owner = 0; owner < ADV_OWNERS; ++owner)
    if (!heroFlags[owner]) heroFlags[owner] = Load(("af0" + std::to_string(owner) + ".def").c_str());
  if (!mapSprites[ADV_SPRITE_RADAR]) mapSprites[ADV_SPRITE_RADAR] = Load("radar.def");
}

void advManager::ReleaseMapArt() {
  if (gAdvKeepSpritesLevel <= 0) {
    Drop(mapSprites[ADV_SPRITE_RADAR]);
    Drop(mapSprites[ADV_SPRITE_SHROUD_EDGES]);
    for (CSprite*& s : heroSprites) Drop(s);
    for (int kind = 0; kind < ADV_BOAT_KINDS; ++kind) {
      Drop(boatSprites[kind]);
      Drop(wakeSprites[kind]);
    }
    for (CSprite*& s : boatFlags) Drop(s);
    for (CSprite*& s : heroFlags) Drop(s);
  }
  for (int r = 1; r <= 4; ++r) Drop(mapSprites[ADV_SPRITE_RIVER_BASE + r]);
  for (int r = 1; r <= 3; ++r) Drop(mapSprites[ADV_SPRITE_ROAD_BASE + r]);
  Drop(mapSprites[ADV_SPRITE_EDGE]);
  Drop(mapSprites[ADV_SPRITE_PATH]);
  for (int k = 0; k < 4; ++k) Drop(mapSprites[ADV_SPRITE_CORNERS + k]);
  // Released beside what the map art's table names: the full shroud, the attack sprite and every step
  // sound, so that a game's Close gives back all its Open took.
  Drop(mapSprites[ADV_SPRITE_SHROUD]);
  Drop(attackSprite);
  for (int t = 0; t < TERRAIN_KINDS; ++t) Drop(mapSprites[t]);
  for (sample*& s : stepSounds) {
    ResourceManager::Release(s);
    s = nullptr;
  }
  gAdvSpritesDisposed = false;
}

void advManager::LoadHeroStepSounds() {
  for (int n = 0; n < ADV_STEP_SOUNDS; ++n) {
    char name[16];
    snprintf(name, sizeof name, "horse%02d.wav", n);
    ResourceManager::Release(stepSounds[n]);
    stepSounds[n] = ResourceManager::GetSample(name);
  }
}

void advManager::Cover() {
  open = MANAGER_SUSPENDED;
  if (window) window->SetWidgetsSuspended(true);
  shieldDrawn = 0;
  DisposeSprites();
}

void advManager::Uncover() {
  RestoreSprites();
  open = MANAGER_OPEN;
  if (window) window->SetWidgetsSuspended(false);
  if (gAdvManagerServices.redrawAdventureScreen) gAdvManagerServices.redrawAdventureScreen();
  RefreshMouseOverMap();
  bottomPanelRequested = 0;
}

void advManager::DisposeSprites() {
  VORLIX_ASSERT_TEXT(!gAdvSpritesDisposed, "!disposed");
  for (CSprite*& s : heroSprites) Drop(s);
  Drop(attackSprite);
  gAdvSpritesDisposed = true;
}

void advManager::RestoreSprites() {
  VORLIX_ASSERT_TEXT(gAdvSpritesDisposed, "disposed");
  for (int c = 0; c < ADV_HERO_CLASSES; ++c) heroSprites[c] = Load(HeroSpriteName(c).c_str());
  attackSprite = Load("avwattak.def");
  gAdvSpritesDisposed = false;
}

bool advManager::AdvanceAnimationTick(uint32_t now) {
  const int32_t late = static_cast<int32_t>(now - gAdvNextAnimationTime);
  if (late < 0 || gAdvAnimationFrozen) return false;
  ++gAdvAnimationFrame;
  gAdvNextAnimationTime += std::max<uint32_t>(static_cast<uint32_t>(late), ADV_ANIMATION_INTERVAL_MS);
  return true;
}

void advManager::UpdateMapArea() {
  if (gpWindowManager) gpWindowManager->UpdateScreenRegion(mapViewLeft, mapViewTop, vorlix_getMapViewWidth(), 544);
  AdvanceAnimationTick(vorlix_getTicks());
  IdleTick();
}

void advManager::DrawViewCorners() {
  Bitmap16Bit* screen = gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
  if (!screen) return;
  const int enlarged = vorlix_getEnlargedWidth();
  const int colour = gpGame ? std::clamp(gpGame->GetLocalPlayer(), 0, ADV_OWNERS - 1) : 0;
  int shift = 0, right = vorlix_getMapViewWidth() - 36;
  if (enlarged == 800) right = 556;
  if (gPuzzleDrawMode) shift = (enlarged - 800) / 2, right = 556;
  const int xs[4] = {6, right, 6, right}, ys[4] = {6, 6, 508, 508};
  for (int k = 0; k < 4; ++k) {
    CSprite* corner = mapSprites[ADV_SPRITE_CORNERS + k];
    if (!corner || colour >= corner->GetFrameCount(0)) continue;
    corner->DrawFrame(0, colour, 0, 0, 46, 46, screen, xs[k] + shift, ys[k], false, true);
  }
}

uint32_t advManager::GetViewCenter() const {
  const uint32_t origin = viewOrigin.load();
  return PackPosition(PositionX(origin) + vorlix_getMapViewHalfColumns(), PositionY(origin) + 8,
                      PositionLevel(origin));
}

uint32_t advManager::GetCellUnderMouse() const {
  const uint32_t origin = viewOrigin.load();
  return PackPosition(PositionX(origin) + mouseColumn, PositionY(origin) + mouseRow, PositionLevel(origin));
}

int advManager::IsPointInMapView(int32_t x, int32_t y) const {
  if (!window) return 0;
  const widget* view = window->GetWidget(ADV_WIDGET_MAP_VIEW);
  if (!view) return 0;
  const int32_t left = view->ScreenX(), top = view->ScreenY();
  return x >= left && x < left + view->width && y >= top && y < top + view->height ? 1 : 0;
}

type_map_cell* advManager::GetCellAt(int x, int y, int level) const {
  if (!map || map->cells.empty()) return nullptr;
  type_map_cell* cell = map->GetCell(x, y, level);
  return cell ? cell : &map->cells[0];
}

type_map_cell* advManager::GetMapCell(uint32_t position) const {
  return GetCellAt(PositionX(position), PositionY(position), PositionLevel(position));
}

bool advManager::FindAdjacentMonster(const type_map& map, uint32_t position, uint32_t& found, uint32_t excluded) {
  const int x = PositionX(position);
  const int y = PositionY(position);
  const int level = PositionLevel(position);
  for (int cx = std::max(x - 1, 0); cx <= x + 1; ++cx) {
    for (int cy = std::max(y - 1, 0); cy <= y + 1; ++cy) {
      const type_map_cell* cell = map.GetCell(cx, cy, level);
      if (!cell || cell->objectKind != OBJECT_KIND_MONSTER || !cell->IsEntry()) continue;
      uint32_t at = PackPosition(cx, cy, level);
      if (PositionsEqual(at, excluded)) continue;
      found = at;
      return true;
    }
  }
  return false;
}

uint16_t GetMapTileWord(int x, int y, int level) {
  if (!gpGame) return 0;
  const uint16_t* word = VisibilityWordAt(gpGame->map, x, y, level);
  return word ? *word : 0;
}

uint16_t GetTileVisibilityMask(uint32_t position) {
  return GetMapTileWord(PositionX(position), PositionY(position), PositionLevel(position));
}

bool WasVisitedByPlayer(const type_map_cell& cell, int player) {
  if (player < 0 || player > 7) return false;
  return (static_cast<uint32_t>(cell.objectData) >> (5 + player)) & 1u;
}

void ResetAdvManagerGlobalsForTests() {
  gAdvSpritesDisposed = false;
  gHumanTurnOnScreen = 1;
  gComputerTurnMusic = 0;
  gMapShown = 0;
  gViewHidden = 0;
  gPuzzleDrawMode = 0;
  ResetViewWorldForTests();
  gAssetsPinned = false;
  gLocalTurnStarted = 0;
  gSoloPlay = 0;
  gSoloPlayer = -1;
  gTownBuildAllFlag = 0;
  gAdvManagerServices = {DefaultAiPlayerTurn, DefaultInitViewForPlayer, DefaultRedrawAdventureScreen};
  ResetAdvCommandServicesForTests();
}

void PlayComputerTheme() {
  const int theme = gCosmeticRandom.Next() % kComputerThemes;
  char track[16];
  snprintf(track, sizeof track, "AITheme%d", theme);
  if (gpSoundManager) gpSoundManager->PlayMusic(track, 0, false);
  gComputerTurnMusic = 1;
}

void RefreshShownMapView() {
  if (!gpAdvManager || gpAdvManager->open != MANAGER_OPEN || !gpAdvManager->window) return;
  gpAdvManager->RedrawMap(false);
  gpAdvManager->UpdateMapArea();
  vorlix_processSystemEvents();
}
