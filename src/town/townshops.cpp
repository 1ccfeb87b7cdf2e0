/*
 * Runs the town's two modal shop dialogs and carries out what was bought in them. Each window
 * creates its widgets, links them, and then sets its buy button from the local player's resources.
 * RunShop shows the window and hands back the window manager's result, and the window is deleted
 * before gold, hero or map change. The code that takes payment does not test the price again, so
 * the state of the buy button is what guards it. Both windows step their picture on the shared
 * gTownAnimationTick and write their status line through gTextBuffer.
 */
#include "town/townshops.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "adventure/resourcedisplay.h"
#include "adventure/travel.h"
#include "adventure/visitobject.h"
#include "base/format.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/mapobjects.h"
#include "game/texttables.h"
#include "game/town.h"
#include "platform/ticks.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "screens/herotexts.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/normaldialog.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"
#include "town/buildingpress.h"
#include "town/tavern.h"
#include "town/thievesguild.h"
#include "town/townmgr.h"
#include "town/townpopups.h"
#include "town/townscreen.h"

// Both machine tables are indexed by faction and must be changed together: creature 119 goes with
// artifact 4, 120 with 6 and 121 with 5. The creature supplies name, picture and price, the
// artifact is what the hero receives.
const int32_t gFactionWarMachineCreature[8] = {119, 120, 121, 121, 120, 119, 121, 120};
const int32_t gFactionWarMachineArtifact[8] = {4, 6, 5, 5, 6, 4, 5, 6};
// Entries must not be null, because TShipWindow reads the first character to decide whether to
// fall back to entry 0.
const char* const gShipyardBoatSprites[8] = {"AB02_.def", "", "", "", "AB01_.def", "", "", "AB03_.def"};

namespace {

constexpr int16_t kShipyardTextKey = 12;
constexpr int16_t kBlacksmithTextKey = 25;
constexpr int kNoHeroText = 274;
constexpr int kSmithTitleText = 275;
constexpr int kSmithBuyHint = 596, kSmithCancelHint = 597;
constexpr int kShipBuildHint = 599, kShipCancelHint = 600;
constexpr int kBoatLimitText = 52;
constexpr int kBoughtCommandText = 31;
// Index into gNeutralBuildingNames, used to name the building in the message for a missing hero.
constexpr int kBlacksmithBuilding = 16;
constexpr int kBoatGroup = 7;
// Index of wood in a player's resources, and also the resource.def frame of the shipyard's second
// price.
constexpr int kWood = 0;
constexpr int32_t kWhite = 7, kText = 1;
constexpr int32_t kWidth = 329, kHeight = 388;
// Relative to the window. The rectangle places the status widgets and also bounds the screen
// update in ShowShopStatus, which adds the window's own position.
constexpr int32_t kStatusX = 8, kStatusY = 363, kStatusWidth = 312, kStatusHeight = 17;

// Centres an 800 pixel wide layout in the actual width and puts the shop 235 pixels into it: a
// width of 800 gives 235, a width of 1024 gives 112 + 235 = 347.
int32_t ShopLeft() {
  return (vorlix_getEnlargedWidth() - 800) / 2 + 235;
}

// Keeps an index inside the eight-entry tables: -1 becomes 0 and 9 becomes 7.
int ClampFactionIndex(int faction) {
  return std::clamp(faction, 0, 7);
}

const type_creature& MachineOf(int faction) {
  return gCreatureTable[gFactionWarMachineCreature[ClampFactionIndex(faction)]];
}

// A missing name becomes an empty string, so the text formatting is not handed a null pointer.
const char* MachineName(int faction) {
  const char* name = MachineOf(faction).singularName.get();
  return name ? name : "";
}

textWidget* Text(int16_t x, int16_t y, int16_t w, int16_t h, const char* text, const char* font,
                 int32_t colour, int16_t id, int32_t alignment) {
  return new textWidget(x, y, w, h, text, font, colour, id, alignment, 0, 0);
}

// The parts both shops share: the status bar and line, buy and cancel.
void AddShopFrame(CAdvPopup& window) {
  // The bar and the text share one rectangle and have neighbouring ids, which lets ShowShopStatus
  // redraw just this pair as an id range.
  window.widgets.push_back(
      new bitmapBorder(kStatusX, kStatusY, kStatusWidth, kStatusHeight, SHOP_ID_STATUS_BAR, "StatBar.pcx"));
  window.widgets.push_back(Text(kStatusX, kStatusY, kStatusWidth, kStatusHeight, "", "smalfont.fnt", kText,
                                SHOP_ID_STATUS, FONT_CENTRE));
  window.widgets.push_back(new button(42, 312, 64, 30, SHOP_ID_BUY, "iBUY30.def", 0, 1, 1, kKeyReturn));
  window.widgets.push_back(new button(224, 312, 64, 30, SHOP_ID_CANCEL, "iCancel.def", 0, 1, 1, kKeyEscape));
  window.closeType = INPUT_COMMAND;
  window.closeSubtype = WIDGET_NOTE_CLOSE;
  window.closeResult = DIALOG_RESULT_CANCEL;
}

// A computer's turn leaves buy without input; too little means buy is disabled.
void SetBuyState(CAdvPopup& window, bool canPay) {
  // No current player counts as not human, so buy takes no input then either.
  if (!gpCurrentPlayer || !gpCurrentPlayer->IsHuman())
    if (widget* buy = window.GetWidget(SHOP_ID_BUY)) buy->SetEnabled(false);
  // canPay is also false when the hero already has the machine, so a rich player can still meet a
  // disabled button.
  if (!canPay) {
    window.SendCommand(WIDGET_CMD_SET_FLAGS, SHOP_ID_BUY, WIDGET_DISABLED_ONLY);
    window.SendCommand(WIDGET_CMD_CLEAR_FLAGS, SHOP_ID_BUY, WIDGET_MOUSE_SENSITIVE);
  }
}

// The text goes through gTextBuffer because the command carries an address as an integer. Text
// longer than the buffer is cut. Only the bar and the line are redrawn, and then only their part
// of the screen is refreshed.
void ShowShopStatus(CAdvPopup& window, const std::string& text) {
  snprintf(gTextBuffer, sizeof gTextBuffer, "%s", text.c_str());
  window.SendCommand(WIDGET_CMD_SET_TEXT, SHOP_ID_STATUS, reinterpret_cast<intptr_t>(gTextBuffer));
  window.DrawWidgets(false, SHOP_ID_STATUS_BAR, SHOP_ID_STATUS);
  if (gpWindowManager)
    gpWindowManager->UpdateScreenRegion(window.x + kStatusX, window.y + kStatusY, kStatusWidth,
                                        kStatusHeight);
}

// Shows the window and returns the id or code it ended with. The caller keeps ownership and must
// delete the window afterwards.
int32_t RunShop(CAdvPopup* window) {
  int32_t result = DIALOG_RESULT_CANCEL;
  if (gpWindowManager) {
    // Preset to cancel, so that a result left by an earlier dialog cannot be taken for a purchase.
    gpWindowManager->result = DIALOG_RESULT_CANCEL;
    gpWindowManager->RunModalDialog(window, DefaultDialogHandler, false);
    result = gpWindowManager->result;
  }
  return result;
}

const type_town* ShownTown() {
  return gpTownManager ? gpTownManager->town : nullptr;
}

}  // namespace

// With the tick at 1000, a call at 950 returns false. A call at 1350 returns true and moves the
// tick to 1450, not 1100, so missed steps are dropped instead of being played in a burst. A true
// answer uses up the step, so call it once per message.
bool StepShopAnimationTick(uint32_t now) {
  if (now < gTownAnimationTick) return false;
  // A late step waits a whole step from now: never two frames within one step.
  gTownAnimationTick = std::max(now, gTownAnimationTick) + SHOP_ANIMATION_MS;
  return true;
}

// --- the blacksmith ---------------------------------------------------------------------------------

TBlacksmithWindow::TBlacksmithWindow(int machineFaction)
    : CAdvPopup(ShopLeft(), 106, kWidth, kHeight, 0x12), faction(ClampFactionIndex(machineFaction)) {
  const type_creature& machine = MachineOf(faction);
  const std::string title = FormatGeneralText(kSmithTitleText, {MachineName(faction)});
  widgets.push_back(new bitmapBorder(0, 0, kWidth, kHeight, SHOP_ID_BACKGROUND, "TPSmith.pcx"));
  widgets.push_back(
      Text(0, 15, kWidth, 30, title.c_str(), "bigfont.fnt", kWhite, SHOP_ID_TITLE, FONT_CENTRE));
  widgets.push_back(Text(0, 210, kWidth, 30, "", "medfont.fnt", kText, SHOP_ID_CAPTION, FONT_CENTRE));
  // A 32-bit number needs at most 11 characters and a terminator, so 16 bytes hold any price.
  char price[16];
  snprintf(price, sizeof price, "%d", machine.cost[RESOURCE_GOLD]);
  widgets.push_back(
      Text(129, 284, 69, 17, price, "smalfont.fnt", kText, SHOP_ID_PRICE, FONT_CENTRE | FONT_MIDDLE));
  widgets.push_back(new iconWidget(147, 244, 32, 32, SHOP_ID_SECOND_PRICE, "resource.def", RESOURCE_GOLD, 0,
                                   false, 0, ICON_MODE_CORNER));
  widgets.push_back(new bitmapBorder(64, 50, 200, 150, SHOP_ID_PICTURE_BACK, "tpsmitbk.pcx"));
  // Starts at frame 0 of group 2. The member is only a second pointer for the animation; the
  // widgets vector owns the icon.
  machinePicture = new iconWidget(64, 50, 200, 150, SHOP_ID_PICTURE, machine.spriteName, 0, 2, false, 0,
                                  ICON_MODE_PORTRAIT);
  widgets.push_back(machinePicture);
  AddShopFrame(*this);
  // Linking comes after the last widget is added and before the commands below, which find their
  // widgets by id.
  LinkWidgets();
  SetDialogTextsFromTable(this, kBlacksmithTextKey);
  if (gpGame) SendCommand(WIDGET_CMD_PLAYER_COLOUR, SHOP_ID_BACKGROUND, gpGame->GetLocalPlayer());
  const type_player* local = gpGame ? GetLocalPlayerRecord() : nullptr;
  const type_town* town = ShownTown();
  // The hero is taken from the shown town, not from the constructor's caller. OpenTownBlacksmith
  // passes the same visiting hero to OpenBlacksmith, and another caller has to keep the two equal
  // for the ownership check to concern the right hero.
  const type_hero* hero = town && gpGame ? gpGame->GetHero(town->visitingHero) : nullptr;
  const bool hasMachine = hero && hero->HasArtifact(gFactionWarMachineArtifact[faction]);
  // Without a hero hasMachine is false and only the gold counts. Gold equal to the price is
  // enough.
  SetBuyState(*this, local && local->resources[RESOURCE_GOLD] >= machine.cost[RESOURCE_GOLD] && !hasMachine);
  // Holds the first frame for a whole step, whatever value the shared tick had before.
  gTownAnimationTick = vorlix_getTicks() + SHOP_ANIMATION_MS;
}

// The window owns its widgets. Clearing the vector leaves no dangling pointers for the base class
// destructor, which runs next.
TBlacksmithWindow::~TBlacksmithWindow() {
  for (widget* w : widgets) delete w;
  widgets.clear();
}

// An id other than buy or cancel leaves the text empty, which blanks the line when the mouse moves
// off a button.
void TBlacksmithWindow::SetRolloverText(int32_t id) {
  std::string text;
  if (id == SHOP_ID_BUY) text = FormatGeneralText(kSmithBuyHint, {MachineName(faction)});
  if (id == SHOP_ID_CANCEL) text = FormatGeneralText(kSmithCancelHint, {MachineName(faction)});
  ShowShopStatus(*this, text);
}

void TBlacksmithWindow::ShowWarMachineHelp() {
  const std::string text =
      GetArtifactDescription(type_artifact_slot{gFactionWarMachineArtifact[faction], -1});
  // The description is passed as an argument and not as the format, so a percent sign in it is
  // printed as it stands.
  snprintf(gTextBuffer, sizeof gTextBuffer, "%s", text.c_str());
  ShowNormalDialog(gTextBuffer, DIALOG_MODE_POPUP, -1, 28, -1, 0, -1, 0, 0, 0, -1);
}

// The base class sees each message first, and a nonzero answer from it ends the handling. Mouse
// moves return before the animation step, so the picture advances on the other messages that get
// this far.
int TBlacksmithWindow::WindowHandler(EventMessage& msg) {
  if (const int answer = CAdvPopup::WindowHandler(msg)) return answer;
  if (msg.type == INPUT_MOUSE_MOVE) {
    if (TakePopupMouseMove(*this, msg, lastRolloverId)) SetRolloverText(lastRolloverId);
    return MSG_HANDLED;
  }
  // The item is not compared, so a right press reported by any widget that gets this far opens the
  // machine's description.
  if (msg.type == INPUT_COMMAND && msg.subtype == WIDGET_NOTE_RIGHT_PRESSED) ShowWarMachineHelp();
  if (StepShopAnimationTick(vorlix_getTicks()) && machinePicture) {
    const int32_t frames = machinePicture->FramesOf(machinePicture->group);
    // Wraps to the start: with 4 frames, frame 3 is followed by 4 % 4 = 0. The test on frames
    // avoids a division by zero for an empty group.
    machinePicture->SetFrame(frames > 0 ? (machinePicture->frame + 1) % frames : 0);
    DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  }
  return MSG_HANDLED;
}

// Handles one visit from hero lookup to payment. Without a hero the player only gets a message and
// no window opens.
void OpenBlacksmith(int heroId, int machineFaction) {
  const int faction = ClampFactionIndex(machineFaction);
  type_hero* hero = gpGame ? gpGame->GetHero(heroId) : nullptr;
  if (!hero) {
    const std::string text =
        FormatGeneralText(kNoHeroText, {TextOrEmpty(gNeutralBuildingNames[kBlacksmithBuilding])});
    ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, nullptr, 0);
    return;
  }
  auto* window = new TBlacksmithWindow(faction);
  const int32_t result = RunShop(window);
  delete window;
  // A purchase needs a human current player as well as the buy result; otherwise the visit ends
  // with nothing changed.
  if (!gpCurrentPlayer || !gpCurrentPlayer->IsHuman() || result != SHOP_ID_BUY) return;
  hero->AddArtifact(type_artifact_slot{gFactionWarMachineArtifact[faction], -1});
  const type_creature& machine = MachineOf(faction);
  // Charges the whole cost row of the creature. The window shows and tests gold alone, so the
  // machines' rows must ask for no other resource.
  for (int r = 0; r < RESOURCE_COUNT; ++r) gpCurrentPlayer->resources[r] -= machine.cost[r];
  std::string text;
  FormatChecked(text, TextOrEmpty(gTownCommandTexts[kBoughtCommandText]), {MachineName(faction)});
  ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, nullptr, 0);
}

// --- the shipyard -----------------------------------------------------------------------------------

TShipWindow::TShipWindow(int picture) : CAdvPopup(ShopLeft(), 106, kWidth, kHeight, 0x12) {
  // Only three factions have a boat of their own; the others build the map's boat.
  const char* sprite = gShipyardBoatSprites[ClampFactionIndex(picture)];
  if (!*sprite) sprite = gShipyardBoatSprites[0];
  widgets.push_back(new bitmapBorder(0, 0, kWidth, kHeight, SHOP_ID_BACKGROUND, "TPShip.pcx"));
  widgets.push_back(Text(0, 15, kWidth, 30, "", "bigfont.fnt", kWhite, SHOP_ID_TITLE, FONT_CENTRE));
  widgets.push_back(Text(0, 210, kWidth, 30, "", "medfont.fnt", kText, SHOP_ID_CAPTION, FONT_CENTRE));
  // The two amounts are written out as text and must be kept equal to SHIPYARD_GOLD and
  // SHIPYARD_WOOD, which are what BuyBoat charges.
  widgets.push_back(Text(84, 285, 66, 20, "1000", "smalfont.fnt", kText, SHOP_ID_PRICE, FONT_CENTRE));
  widgets.push_back(Text(179, 285, 66, 20, "10", "smalfont.fnt", kText, SHOP_ID_SECOND_PRICE, FONT_CENTRE));
  widgets.push_back(
      new iconWidget(101, 245, 32, 32, -1, "resource.def", RESOURCE_GOLD, 0, false, 0, ICON_MODE_CORNER));
  widgets.push_back(new iconWidget(196, 245, 32, 32, -1, "resource.def", 0, 0, false, 0, ICON_MODE_CORNER));
  // The 96 x 64 boat sits 16 pixels inside this 128 x 96 backing on each side: 100 + 16 = 116 and
  // 69 + 16 = 85.
  widgets.push_back(new bitmapBorder(100, 69, 128, 96, SHOP_ID_PICTURE_BACK, "tpshipbk.pcx"));
  boatPicture =
      new iconWidget(116, 85, 96, 64, SHOP_ID_PICTURE, sprite, 0, kBoatGroup, false, 0, ICON_MODE_CORNER);
  widgets.push_back(boatPicture);
  AddShopFrame(*this);
  LinkWidgets();
  if (gpGame) SendCommand(WIDGET_CMD_PLAYER_COLOUR, SHOP_ID_BACKGROUND, gpGame->GetLocalPlayer());
  SetDialogTextsFromTable(this, kShipyardTextKey);
  const type_player* local = gpGame ? GetLocalPlayerRecord() : nullptr;
  // Both amounts must be there: 1000 gold with 9 wood leaves buy disabled, 1000 with exactly 10
  // allows it.
  SetBuyState(*this, local && local->resources[RESOURCE_GOLD] >= SHIPYARD_GOLD &&
                         local->resources[kWood] >= SHIPYARD_WOOD);
}

// Owns and frees its widgets as the blacksmith's window does.
TShipWindow::~TShipWindow() {
  for (widget* w : widgets) delete w;
  widgets.clear();
}

void TShipWindow::SetRolloverText(int32_t id) {
  const char* text = "";
  if (id == SHOP_ID_BUY) text = GeneralText(kShipBuildHint);
  if (id == SHOP_ID_CANCEL) text = GeneralText(kShipCancelHint);
  ShowShopStatus(*this, text);
}

int TShipWindow::WindowHandler(EventMessage& msg) {
  if (const int answer = CAdvPopup::WindowHandler(msg)) return answer;
  if (msg.type == INPUT_MOUSE_MOVE) {
    // The last hovered id is kept in the window manager here, not in the window. Without a manager
    // the move is still reported as handled.
    if (gpWindowManager && TakePopupMouseMove(*this, msg, gpWindowManager->hoverId))
      SetRolloverText(gpWindowManager->hoverId);
    return MSG_HANDLED;
  }
  if (StepShopAnimationTick(vorlix_getTicks()) && boatPicture) {
    const int32_t frames = boatPicture->FramesOf(kBoatGroup);
    // The window keeps the frame number itself and wraps it within the boat's group; an empty
    // group stays at frame 0.
    animationFrame = frames > 0 ? (animationFrame + 1) % frames : 0;
    boatPicture->SetFrame(animationFrame);
    DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  }
  return MSG_HANDLED;
}

// Reduces the outcome to two answers: whatever is not buy, including the preset cancel code, comes
// back as SHOP_ID_CANCEL.
int32_t RunShipyardWindow(int picture) {
  auto* window = new TShipWindow(picture);
  const int32_t result = RunShop(window);
  delete window;
  return result == SHOP_ID_BUY ? SHOP_ID_BUY : SHOP_ID_CANCEL;
}

// --- the town manager's part ------------------------------------------------------------------------

void townManager::OpenShipyard() {
  // Both branches below run on to the last line, which enables the leave button again. A new early
  // return after the button is disabled would have to do the same.
  if (!town || !gpGame) return;
  // The leave button stays off while the shipyard is busy, and comes back whatever happened.
  if (window) window->SendCommand(WIDGET_CMD_SET_FLAGS, TOWN_ID_LEAVE, WIDGET_DISABLED);
  // The limit is tested before the window opens, so at MAX_BOATS the player sees a message instead
  // of an offer.
  if (CountBoats() >= MAX_BOATS) {
    RecordTownPressBox("genrltxt.txt", kBoatLimitText);
    ShowNormalDialog(GeneralText(kBoatLimitText), DIALOG_MODE_OK, nullptr, 0);
  } else {
    RecordTownPressWindow("shipyard");
    const int32_t answer = RunShipyardWindow(town->faction);
    if (resourceBar) resourceBar->Update(true, true);
    if (answer == SHOP_ID_BUY) BuyBoat();
  }
  if (window) window->SendCommand(WIDGET_CMD_CLEAR_FLAGS, TOWN_ID_LEAVE, WIDGET_DISABLED);
}

// Needs town and gpGame to be set, which OpenShipyard has checked. The local player pays, the same
// one whose resources set the buy button.
void townManager::BuyBoat() {
  const int local = gpGame->GetLocalPlayer();
  // The boat is paid for only once it stands: a spot that cannot take it costs nothing.
  const bool spotOnMap = gpGame->map.Contains(town->boatX, town->boatY, town->level);
  // The map test comes first, so CreateBoat is not called with a position outside the map. A
  // negative result means that no boat was placed, and nothing is charged.
  if (!spotOnMap || CreateBoat(town->boatX, town->boatY, town->level, local, false, 1) < 0) return;
  BuildWithAnimation(BUILDING_BOAT_AT_SHIPYARD);
  type_player& player = gpGame->players[local];
  player.resources[RESOURCE_GOLD] -= SHIPYARD_GOLD;
  player.resources[kWood] -= SHIPYARD_WOOD;
  if (resourceBar) resourceBar->Update(true, true);
}

// OpenBlacksmith does not report whether something was sold, so the resource bar is refreshed
// after a cancelled visit too.
void townManager::OpenTownBlacksmith(int faction) {
  if (!town) return;
  OpenBlacksmith(town->visitingHero, faction);
  if (resourceBar) resourceBar->Update(true, true);
}

// --- the program's hooks ----------------------------------------------------------------------------

void InstallTownShopHooks() {
  gVisitServices.runTavernWindow = RunMapTavernWindow;
  gVisitServices.runThievesGuildWindow = RunThievesGuildWindow;
  // This hook takes no picture index, so the lambda fixes it at 0, the first boat sprite.
  gTravelServices.runShipyardWindow = [] { return RunShipyardWindow(0); };
}
