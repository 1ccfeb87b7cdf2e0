// The town manager: the one manager (gpTownManager, made at start-up, never deleted before the orderly
// exit) that runs the town screen. The town object stores the town in it and runs it in place of the
// adventure map (type_town::OpenTownScreen through gTownScreenHooks); the manager builds the town screen
// (townscreen.h) with its resource bar, building pictures and two army strips (armystrip.h), takes every
// input message of the screen, and tears it all down when the player leaves. Its town field and strip
// logic are lent to the garrison and join windows, which run while no town screen is open.
//
// Game thread only; in a network game its handler stands in front of the session's current one while the
// screen is open.
#pragma once

#include <cstdint>
#include <memory>

#include "game/buildings.h"
#include "shell/manager.h"

class CNetMsgHandler;
class CTownNetMsgHandler;
class TResourceDisplay;
class TTownScreenWindow;
class bitmapBorder16;
class heroWindow;
class type_army_strip;
class type_hero;
class type_town;
class type_town_building_sprite;
class CSprite;
class TCastleWindow;
class THallWindow;
class TMageGuildWindow;

constexpr int TOWN_DWELLING_LEVELS = 7;
constexpr int TOWN_STATUS_TEXT_SIZE = 80;
// The idle animation's step and the wait after opening.
constexpr uint32_t TOWN_ANIMATION_STEP_MS = 150;
// The building flash: steps of the shared palette's colours 128.. and their length.
constexpr int TOWN_FLASH_STEPS = 7;
constexpr uint32_t TOWN_FLASH_STEP_MS = 100;

class townManager : public baseManager {
 public:
  // Closed, named "Unknown", no town, nothing loaded.
  townManager();
  ~townManager() override;

  // Opens the town screen for the town field's town (see townmgr.cpp for the steps); without a town it
  // only opens the manager's base part. Answers 0.
  int Open(int priority) override;
  // Releases the town's graphics, removes and deletes the window and the bar, fades the screen out and
  // holds it for the next screen, puts the network handler back.
  void Close() override;
  // The screen's whole input (towncommands.cpp): the forced leave, the idle animation, the keys, the
  // status line of whatever lies under the mouse, clicks and presses on widgets and buildings. Answers 2
  // with the leave command, 1 otherwise.
  int ProcessMessage(EventMessage& msg) override;

  // --- The screen's commands (towncommands.cpp); the hover rules and the stack and hero actions are
  // shared with the garrison and join windows, which lend the manager their strips. ---
  // The status line and the action code for the message's item (a widget, or a building 0..43 from the
  // hit map), then shown.
  void UpdateHoverStatus(const EventMessage& msg);
  // The item a message describes: the widget under a mouse move or the pressed widget; for a building's
  // hit widget the building the hit map finds (-1 none).
  int32_t HoverItem(const EventMessage& msg) const;
  // The hover rules of an army row: a move of the selected stack towards the slot, or the slot itself.
  void HoverStripSlot(type_army_strip* strip, int32_t slot, bool split, bool join);
  void DescribeStripSlot(type_army_strip* strip, int32_t slot, bool join);
  void DescribeStackTarget(bool split, bool join);
  void DescribeHeroTarget();
  // A portrait under the mouse: the target of a selected portrait, else the hero named (entry) to select.
  void DescribePortrait(type_army_strip* strip, bool asTarget, const type_hero* hero, int entry);
  // Carries out an action code; inWindow with the garrison or join window that asks.
  void PerformStripAction(int32_t actionCode, bool inWindow, heroWindow* popup);
  void ClearStackSelection();
  void SwapGarrisonAndVisitingHero();
  void MoveVisitingHeroIntoGarrison();
  void MoveGarrisonHeroOut();
  // The window manager's result becomes the leave button's and the message the leave command; answers 2.
  int ForceLeave(EventMessage& msg);
  // A left or right press on building 0..43 of the screen.
  void PressBuilding(int building, bool rightButton);
  void HandleKey(int32_t key);
  int HandleCommand(EventMessage& msg);
  void PressWidget(EventMessage& msg, bool rightButton);
  // Whether a strip's army is a hero's: the lower row, or the upper row holding the garrison hero's.
  bool IsHeroArmyStrip(const type_army_strip* strip) const;

  // The buildings the screen grants on every open and switch: with the build-everything flag outside
  // network and hot-seat games every faction building not yet usable is built; otherwise factions 0 and
  // 7 get building 23 and faction 6 building 27.
  void GrantScreenBuildings();
  // The town field already holds another of the player's towns: the screen is set up for it.
  void SwitchTown();
  // The dwelling sprites, both strips, every building picture with its hit widget, and the background.
  void ReleaseTownGraphics();

  // Background, building pictures, window shown with a fade, strips, texts (townscreen.cpp).
  void SetUpTownScreen();
  // The strips of the garrison (upper) and the visiting hero (lower) made anew.
  void CreateArmyStrips();
  void DeleteArmyStrips();
  // Hall and fort icons, daily gold and the creature panel.
  void UpdateInfoPanel();
  // The background and every building picture onto the screen bitmap, the hit map rebuilt when asked,
  // the building area updated when asked.
  void DrawBuildings(bool updateScreen, bool rebuildHitMap);
  // Everything drawn anew: buildings (hit map rebuilt), status line, bar, strips, info panel, widgets.
  void RefreshTownScreen();
  // Flashes the outline of the sprite in slot index over the screen rectangle.
  void FlashBuilding(int spriteIndex, int32_t x, int32_t y, int32_t w, int32_t h);
  // Builds the building with its animation: the new picture cross-fades in and flashes.
  void BuildWithAnimation(int building);
  // One step of the idle animation when its time has come: next tick = old + max(150 ms, overdue).
  void StepIdleAnimation(uint32_t now);
  // dwellingLevel from the usable set.
  void ComputeDwellingLevels();
  // The building under the mouse from the hit map (-1 none), for a widget id under a screen point.
  int BuildingUnderMouse(int32_t widgetId, int32_t screenX, int32_t screenY) const;
  // statusText into the status line and its area updated.
  void ShowStatusText();
  // The castle window's texts and pictures for the town (castlewindow.cpp); sets gTownDialogFlag.
  void FillCastleWindow(TCastleWindow& castle);

  // The build menu (hallwindow.cpp): its slots filled for the town, and its whole run from the town
  // screen, the construction of a bought building after it.
  void FillHallWindow(THallWindow* hall);
  void RunBuildMenu();
  // The mage guild (mageguild.cpp): the spell book offer, then the guild's window with its own bar.
  void OpenMageGuild();
  void FillMageGuildWindow(TMageGuildWindow* guild);
  // A town bar of its own on the window, replacing the one there was; shown at once.
  void AttachPopupResourceDisplay(heroWindow* popup);
  // The tavern (tavern.cpp): the window, then the hire of the chosen hero as the visiting hero.
  void OpenTavern();
  // The shipyard and the blacksmith (townshops.cpp): refused with every boat afloat, else the window, and
  // the boat placed on the town's spot and paid once it stands; the faction's war machine for the visiting
  // hero, the bar refreshed.
  void OpenShipyard();
  void BuyBoat();
  void OpenTownBlacksmith(int faction);
  // A left press on a building that opens one of the windows above; false for the others.
  bool PressBuildingWindow(int building);

  type_town* town = nullptr;
  bitmapBorder16* backgroundBorder = nullptr;
  CSprite* dwellingSprites[TOWN_DWELLING_LEVELS] = {};
  type_town_building_sprite* buildingSprites[BUILDING_COUNT] = {};
  int32_t buildingSpriteCount = 0;
  int32_t loadedFaction = -1;
  TTownScreenWindow* window = nullptr;
  type_army_strip* garrisonStrip = nullptr;
  type_army_strip* visitingStrip = nullptr;
  type_army_strip* hoverStrip = nullptr;
  int32_t hoverSlot = -1;
  type_army_strip* selectedStrip = nullptr;
  int32_t selectedSlot = -1;
  type_army_strip* targetStrip = nullptr;
  int32_t targetSlot = -1;
  TResourceDisplay* resourceBar = nullptr;
  TResourceDisplay* popupResourceBar = nullptr;
  char statusText[TOWN_STATUS_TEXT_SIZE] = {};
  int32_t lastHoverId = -1;
  int32_t lastHoverModifiers = -1;
  int32_t action = -1;
  uint64_t hallPayableSet = 0;
  uint64_t hallBuildableSet = 0;
  CTownNetMsgHandler* netHandler = nullptr;
  CNetMsgHandler* previousNetHandler = nullptr;
  int32_t pendingBuilding = -1;
  heroWindow* openPopup = nullptr;
  int32_t splitMode = 0;
  uint8_t dwellingLevel[TOWN_DWELLING_LEVELS] = {};
};

extern townManager* gpTownManager;
// Index of the shown town in the local player's town list, -1 when it is not there.
extern int32_t gCurrentTownIndex;
// Tick at which the building animation advances next.
extern uint32_t gTownAnimationTick;
// The building whose outline is drawn, -1 none.
extern int32_t gBuildingUnderMouse;
// 1 while the castle window or the tavern runs from the town screen.
extern int32_t gTownDialogFlag;
// The tavern window open from the town screen, null while none.
extern heroWindow* gpTownTavernWindow;

// Runs the town screen for the town: the town manager takes it and runs in place of the current
// manager. The start-up installs it as gTownScreenHooks.runTownScreen, and the map's town service as
// gAdvCommandServices.townScreen.
void RunTownScreen(type_town& town);
void InstallTownScreenHooks();

// Puts the town screen's globals back to their start values. Tests only.
void ResetTownScreenGlobalsForTests();
