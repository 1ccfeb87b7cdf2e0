/*
 * Shows a town's build menu and raises what was bought in it. RunBuildMenu creates the window,
 * lets FillHallWindow work out what each slot offers, and hands the window to RunTownPopup.
 * FillHallWindow stores its results in gHallSlotBuildings and in the town manager's
 * hallBuildableSet and hallPayableSet; hovering and pressing read those same values, so the window
 * has to be filled before it takes input. RunBuildMenu looks at pendingBuilding only after the
 * window is deleted.
 */
#include "town/hallwindow.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "adventure/advnet.h"
#include "adventure/resourcedisplay.h"
#include "base/format.h"
#include "game/game.h"
#include "game/texttables.h"
#include "game/town.h"
#include "game/town_rules.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/dialoghooks.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"
#include "town/buildingname.h"
#include "town/buildings.h"
#include "town/buybuild.h"
#include "town/townmgr.h"
#include "town/townpopups.h"
#include "town/townscreen.h"

THallWindow* gHallWindow = nullptr;
// A fill rewrites only the entries below the faction's count; the rest keep what an earlier menu
// left, so readers test the slot against gHallBuildingCounts first.
uint8_t gHallSlotBuildings[HALL_SLOTS] = {};

const int gHallBuildingCounts[8] = {16, 17, 18, 18, 18, 18, 18, 17};

// Slots 0..6 are the seven dwellings and slot 8 building 5 in every faction; -1 past the faction's count.
const int8_t gHallBuildingLists[8][HALL_SLOTS] = {
    {30, 31, 32, 33, 34, 35, 36, 0, 5, 6, 14, 7, 10, 16, 18, 21, -1, -1},
    {30, 31, 32, 33, 34, 35, 36, 0, 5, 14, 7, 10, 16, 18, 24, 22, 17, -1},
    {30, 31, 32, 33, 34, 35, 36, 0, 5, 22, 14, 7, 10, 16, 18, 21, 23, 17},
    {30, 31, 32, 33, 34, 35, 36, 0, 5, 14, 7, 10, 16, 18, 21, 22, 23, 24},
    {30, 31, 32, 33, 34, 35, 36, 0, 5, 6, 14, 7, 10, 16, 18, 21, 22, 17},
    {30, 31, 32, 33, 34, 35, 36, 0, 5, 14, 7, 10, 16, 18, 17, 21, 22, 23},
    {30, 31, 32, 33, 34, 35, 36, 0, 5, 14, 7, 10, 16, 18, 21, 22, 23, 17},
    {30, 31, 32, 33, 34, 35, 36, 0, 5, 6, 14, 7, 10, 16, 18, 21, 17, -1},
};

#define HALL_DWELLING_CELLS                         \
  {3, 0}, {3, 2}, {3, 4}, {3, 6}, {4, 1}, {4, 3}, { \
    4, 5                                            \
  }
// Cells follow the slot order of gHallBuildingLists, so both tables have to change together. Slots
// past a faction's count default to {0, 0}, which is also a real slot's cell; only the count keeps
// them from being placed on top of it.
const HallSlotCell gHallSlotCells[8][HALL_SLOTS] = {
    {HALL_DWELLING_CELLS, {1, 3}, {0, 4}, {1, 5}, {1, 1}, {0, 2}, {0, 0}, {0, 6}, {2, 4}, {2, 2}},
    {HALL_DWELLING_CELLS, {1, 3}, {0, 4}, {1, 1}, {0, 2}, {0, 0}, {0, 6}, {2, 5}, {2, 3}, {2, 1}, {1, 5}},
    {HALL_DWELLING_CELLS,
     {1, 2},
     {0, 4},
     {1, 4},
     {1, 0},
     {0, 2},
     {0, 0},
     {0, 6},
     {2, 5},
     {2, 3},
     {1, 6},
     {2, 1}},
    {HALL_DWELLING_CELLS,
     {1, 2},
     {0, 4},
     {1, 0},
     {0, 2},
     {0, 0},
     {0, 6},
     {2, 3},
     {1, 6},
     {2, 1},
     {1, 4},
     {2, 5}},
    {HALL_DWELLING_CELLS,
     {1, 2},
     {0, 4},
     {1, 6},
     {1, 0},
     {0, 2},
     {0, 0},
     {0, 6},
     {2, 5},
     {1, 4},
     {2, 3},
     {2, 1}},
    {HALL_DWELLING_CELLS,
     {1, 2},
     {0, 4},
     {1, 0},
     {0, 2},
     {0, 0},
     {0, 6},
     {2, 5},
     {2, 1},
     {1, 4},
     {1, 6},
     {2, 3}},
    {HALL_DWELLING_CELLS,
     {1, 2},
     {0, 4},
     {1, 0},
     {0, 2},
     {0, 0},
     {0, 6},
     {2, 5},
     {2, 1},
     {2, 3},
     {1, 4},
     {1, 6}},
    {HALL_DWELLING_CELLS, {1, 3}, {0, 4}, {1, 5}, {1, 1}, {0, 2}, {0, 0}, {0, 6}, {2, 5}, {2, 3}, {2, 1}},
};
#undef HALL_DWELLING_CELLS

namespace {

constexpr int32_t kTextColour = 1;
constexpr int kTitleText = 593;
constexpr int kBuiltTodayText = 224;
constexpr int kTitleLanguageShift = 6;
constexpr int kLanguageWithLowerTitle = 1;
// HallInfo.txt lines.
enum : int {
  kInfoCapitolElsewhere = 0,
  kInfoNoBoatSpot = 1,
  kInfoNotAllowed = 2,
  kInfoBuilt = 4,
  kInfoNotYet = 5,
  kInfoTooDear = 6,
  kInfoBuyable = 7,
  kInfoLeave = 8,
  kInfoElse = 9,
};
constexpr int32_t kStatusUpdateX = 8, kStatusUpdateY = 556, kStatusUpdateWidth = 734,
                  kStatusUpdateHeight = 18;

int ClampFaction(int faction) {
  return std::clamp(faction, 0, TOWN_FACTIONS - 1);
}

const char* BackgroundName(int faction) {
  if (faction == 0) return "TPTHBkCs.pcx";
  if (faction == 1 || faction == 7) return "TPTHBkRm.pcx";
  return "TPTHBkTw.pcx";
}

// Neighbours in a row lie two columns apart, 194 pixels for a picture 150 wide, which lets other
// rows sit half a step across. Column 6 gives 34 + 97 * 6 = 616, so its picture ends at 766 in the
// 800 wide window.
int SlotX(int faction, int slot) {
  return 34 + 97 * gHallSlotCells[faction][slot].column;
}
int SlotY(int faction, int slot) {
  return 37 + 104 * gHallSlotCells[faction][slot].row;
}

}  // namespace

// Applies the chains, then the rule table, then two special cases to the slot's base building; a
// later match overrides an earlier one. A slot outside the faction's count yields BUILDING_NONE.
int HallSlotBuilding(const type_town& town, int slot) {
  const int faction = ClampFaction(town.faction);
  if (slot < 0 || slot >= gHallBuildingCounts[faction]) return BUILDING_NONE;
  int b = gHallBuildingLists[faction][slot];
  if (b >= BUILDING_DWELLING_1 && b < BUILDING_UPGRADED_DWELLING_1) {
    // The upgrade is numbered 7 above its dwelling: with 31 usable the slot shows 38.
    if (town.Usable(b)) b += 7;
  } else if (b == BUILDING_MAGE_GUILD_1) {
    // Each guild built offers the next, up to building 2 for factions 6 and 7, 3 for faction 0 and
    // 4 for the others, where the slot stays. The tests run from the lowest up, so the chain moves
    // on only if Built(0) no longer holds once building 1 stands.
    if (town.Built(0))
      b = 1;
    else if (town.Built(1))
      b = 2;
    else if (town.Built(2))
      b = faction == 6 || faction == 7 ? 2 : 3;
    else if (town.Usable(3))
      b = faction == 0 ? 3 : 4;
  } else if (b == BUILDING_FORT) {
    // The last step asks Usable, not Built: it has to hold with the castle standing too, or the
    // slot would fall back to the fort. The hall chain below ends the same way.
    if (town.Built(BUILDING_FORT))
      b = BUILDING_CITADEL;
    else if (town.Usable(BUILDING_CITADEL))
      b = BUILDING_CASTLE;
  } else if (b == BUILDING_TOWN_HALL_LEVEL_1) {
    if (town.Built(10))
      b = 11;
    else if (town.Built(11))
      b = 12;
    else if (town.Usable(12))
      b = 13;
  } else if (b == 14) {
    if (town.Usable(14)) b = 15;
  }
  // The faction's own chains: a slot that shows one building until another stands.
  struct Rule {
    int8_t faction, slot, shows, when;
  };
  // A row reads faction, slot, building shown, building that must be usable: {1, 14, 25, 41} turns
  // faction 1's slot 14 from 24 into 25 once 41 is usable. Slots are positions in
  // gHallBuildingLists, so reordering a list there breaks these rows.
  static const Rule kRules[] = {
      {0, 14, 19, 39}, {0, 8, 22, 5},   {0, 9, 17, 6},   {1, 13, 19, 38}, {1, 14, 25, 41}, {2, 14, 19, 38},
      {3, 13, 19, 37}, {3, 17, 25, 39}, {4, 14, 19, 37}, {5, 13, 19, 37}, {6, 13, 19, 37}, {7, 14, 19, 37},
  };
  for (const Rule& r : kRules)
    if (r.faction == faction && r.slot == slot && town.Usable(r.when)) b = r.shows;
  // The slot's base 17 becomes 21 once 17 is built. Testing 21 as well keeps it there should
  // Built(17) stop holding afterwards. Faction 7 does the same with 21 and 22.
  if (faction == 1 && slot == 16 && (town.Built(17) || town.Built(21))) b = 21;
  if (faction == 7 && slot == 15 && (town.Built(21) || town.Built(22))) b = 22;
  return b;
}

// Each id block is HALL_SLOTS long, so 713 is slot 13. The result can still lie past the faction's
// own count, which the callers check.
int HallSlotOfWidget(int32_t id) {
  for (int32_t base : {HALL_ID_NAME, HALL_ID_PICTURE, HALL_ID_MARK})
    if (id >= base && id < base + HALL_SLOTS) return id - base;
  return -1;
}

THallWindow::THallWindow(int f)
    : CAdvPopup((vorlix_getEnlargedWidth() - 800) / 2, 0, 800, 600, 0), faction(ClampFaction(f)) {
  // From here on the clamped member is used, not the argument f, because the faction indexes the
  // tables directly.
  widgets.push_back(new bitmapBorder(0, 0, 800, 600, HALL_ID_BACKGROUND, BackgroundName(faction)));
  const std::string pictures = BuildingPictureSprite(faction);
  for (int i = 0; i < gHallBuildingCounts[faction]; ++i) {
    const auto x = static_cast<int16_t>(SlotX(faction, i)), y = static_cast<int16_t>(SlotY(faction, i));
    const auto id = [i](int32_t base) { return static_cast<int16_t>(base + i); };
    widgets.push_back(new iconWidget(static_cast<int16_t>(x - 1), static_cast<int16_t>(y + 71), 150, 17,
                                     id(HALL_ID_BAR), "TPTHBar.def", 0, 0, false, 0, ICON_MODE_CORNER));
    widgets.push_back(new textWidget(static_cast<int16_t>(faction == 0 ? x : x - 1),
                                     static_cast<int16_t>(y + 71), 150, 17, "", "smalfont.fnt", kTextColour,
                                     id(HALL_ID_NAME), FONT_CENTRE, 0, 0));
    widgets.push_back(new iconWidget(x, y, 150, 70, id(HALL_ID_PICTURE), pictures.c_str(), 0, 0, false, 0,
                                     ICON_MODE_CORNER));
    widgets.push_back(new iconWidget(static_cast<int16_t>(x + 135), static_cast<int16_t>(y + 54), 16, 16,
                                     id(HALL_ID_MARK), "TPTHChk.def", 0, 0, false, 0, ICON_MODE_CORNER));
  }
  widgets.push_back(new bitmapBorder(3, 555, 741, 18, HALL_ID_STATUS_BAR, "TStatBar.pcx"));
  widgets.push_back(
      new textWidget(3, 555, 741, 18, "", "smalfont.fnt", kTextColour, HALL_ID_STATUS, FONT_CENTRE, 0, 0));
  const int16_t titleY = vorlix_config.language == kLanguageWithLowerTitle ? kTitleLanguageShift : 0;
  widgets.push_back(new textWidget(0, titleY, 800, 30, GeneralText(kTitleText), "bigfont.fnt", kTextColour,
                                   HALL_ID_TITLE, FONT_CENTRE, 0, 0));
  auto* leave = new button(748, 556, 48, 40, HALL_ID_LEAVE, "TPMage1.def", 0, 1, 1, kKeyReturn);
  leave->hotKeys.push_back(kKeyEscape);
  widgets.push_back(leave);
  LinkWidgets();
}

THallWindow::~THallWindow() {
  // Clears the global only while it still points here, so a window registered later is not lost.
  // The list is emptied because the base class destructor runs next and must find no freed
  // pointers.
  if (gHallWindow == this) gHallWindow = nullptr;
  for (widget* w : widgets) delete w;
  widgets.clear();
}

void THallWindow::ShowHoverText(int32_t id) {
  townManager* m = gpTownManager;
  const type_town* town = m ? m->town : nullptr;
  std::string text;
  const int slot = HallSlotOfWidget(id);
  if (slot >= 0 && slot < gHallBuildingCounts[faction] && town) {
    const int b = gHallSlotBuildings[slot];
    const char* name = GetBuildingName(faction, b);
    // Tested first, so a nonzero buildWait gives every slot the same line, even one whose building
    // already stands.
    if (town->buildWait != 0) {
      text = GeneralText(kBuiltTodayText);
    } else if (town->Built(b)) {
      FormatChecked(text, HallInfoText(kInfoBuilt), {name});
    } else if (!(m->hallBuildableSet & BuildingBit(b))) {
      // The special reasons come before the general ones: a capitol the owner already has
      // elsewhere gets that text even if the town also disallows it.
      if (b == BUILDING_CAPITOL && TownOwnerHasCapitol(*town))
        text = HallInfoText(kInfoCapitolElsewhere);
      else if (b == BUILDING_SHIPYARD && !TownHasBoatSpot(*town))
        text = HallInfoText(kInfoNoBoatSpot);
      else if (!town->IsBuildingAllowed(b))
        text = HallInfoText(kInfoNotAllowed);
      else
        FormatChecked(text, HallInfoText(kInfoNotYet), {name});
    } else {
      FormatChecked(text, HallInfoText(m->hallPayableSet & BuildingBit(b) ? kInfoBuyable : kInfoTooDear),
                    {name});
    }
  } else if (const int row = ResourceBarHelpRow(id); row >= 0) {
    text = TextOrEmpty(HelpText(row).status);
  } else if (id == HALL_ID_LEAVE) {
    text = HallInfoText(kInfoLeave);
  } else {
    text = HallInfoText(kInfoElse);
  }
  // The local string ends with this function, so the text goes through the shared gTextBuffer;
  // snprintf cuts whatever does not fit.
  snprintf(gTextBuffer, sizeof gTextBuffer, "%s", text.c_str());
  SendCommand(WIDGET_CMD_SET_TEXT, HALL_ID_STATUS, reinterpret_cast<intptr_t>(gTextBuffer));
  DrawWidgets(false, HALL_ID_STATUS_BAR, HALL_ID_STATUS);
  if (gpWindowManager)
    gpWindowManager->UpdateScreenRegion(x + kStatusUpdateX, kStatusUpdateY, kStatusUpdateWidth,
                                        kStatusUpdateHeight);
}

int THallWindow::WindowHandler(EventMessage& msg) {
  // The base class sees each message first, and a nonzero answer from it ends the handling here.
  if (const int answer = CAdvPopup::WindowHandler(msg)) return answer;
  townManager* m = gpTownManager;
  if (msg.type == INPUT_MOUSE_MOVE) {
    int32_t noManager = -1;
    if (TakePopupMouseMove(*this, msg, m ? m->lastHoverId : noManager) && m) ShowHoverText(m->lastHoverId);
    return MSG_HANDLED;
  }
  if (msg.type != INPUT_COMMAND) return MSG_HANDLED;
  const bool right = (msg.flags & FLAG_RIGHT_BUTTON_COMMAND) != 0;
  if (msg.subtype == WIDGET_NOTE_PRESSED || msg.subtype == WIDGET_NOTE_RIGHT_PRESSED) {
    const int slot = HallSlotOfWidget(msg.item);
    if (slot >= 0 && slot < gHallBuildingCounts[faction] && m && m->town) {
      const int b = gHallSlotBuildings[slot];
      const uint64_t bit = BuildingBit(b);
      // The dialog opens whether or not this holds; its second argument tells it when buying is
      // ruled out.
      const bool buyable = !m->town->Usable(b) && (m->hallBuildableSet & bit) && (m->hallPayableSet & bit);
      if (RunBuyBuildingDialog(b, !buyable, right)) {
        msg.subtype = WIDGET_NOTE_CLOSE;
        msg.item = 10;
        return MSG_HANDLED_WITH_RESULT;
      }
      return MSG_HANDLED;
    }
    if (const int row = ResourceBarHelpRow(msg.item); row >= 0) {
      snprintf(gTextBuffer, sizeof gTextBuffer, "%s", TextOrEmpty(HelpText(row).rightClick));
      ShowNormalDialog(gTextBuffer, right ? DIALOG_MODE_POPUP : DIALOG_MODE_OK, nullptr, 0);
      return MSG_HANDLED;
    }
  }
  // Leaving sends the same close message as a purchase; RunBuildMenu tells the two apart by
  // pendingBuilding.
  if (msg.subtype == WIDGET_NOTE_CLICKED && msg.item == HALL_ID_LEAVE) {
    msg.subtype = WIDGET_NOTE_CLOSE;
    msg.item = 10;
    return MSG_HANDLED_WITH_RESULT;
  }
  return MSG_HANDLED;
}

// --- the town manager's part -------------------------------------------------------------------------

void townManager::FillHallWindow(THallWindow* hall) {
  // Set before the early return, so a null hall clears the global.
  gHallWindow = hall;
  if (!hall || !town) return;
  if (gpGame) hall->SendCommand(WIDGET_CMD_PLAYER_COLOUR, HALL_ID_BACKGROUND, gpGame->GetLocalPlayer());
  const int faction = hall->faction;
  const int count = gHallBuildingCounts[faction];
  // The slot buildings come first because both the payable set and every picture, name and bar
  // below are derived from them. The count comes from the hall and the buildings from the town, so
  // the hall must have been made for this town's faction.
  for (int i = 0; i < count; ++i) gHallSlotBuildings[i] = static_cast<uint8_t>(HallSlotBuilding(*town, i));
  hallPayableSet = 0;
  hallBuildableSet = GetBuildableNowSet(*town);
  for (int i = 0; i < count; ++i)
    if (CanAffordBuilding(*town, gHallSlotBuildings[i])) hallPayableSet |= BuildingBit(gHallSlotBuildings[i]);
  for (int i = 0; i < count; ++i)
    hall->SendCommand(ICON_CMD_SET_FRAME, HALL_ID_PICTURE + i, gHallSlotBuildings[i]);
  for (int i = 0; i < count; ++i)
    hall->SendCommand(WIDGET_CMD_SET_TEXT, HALL_ID_NAME + i,
                      reinterpret_cast<intptr_t>(GetBuildingName(faction, gHallSlotBuildings[i])));
  for (int i = 0; i < count; ++i) {
    const int b = gHallSlotBuildings[i];
    const BuildingDisplayState state = GetBuildingDisplayState(*town, b, hallBuildableSet, hallPayableSet);
    // Holds for the states that set no bar of their own: a too dear building that CanBuild accepts
    // gets bar 2 with mark 2, one it rejects gets bar 3 with the same mark.
    const int32_t possible = town->CanBuild(b) ? HALL_BAR_POSSIBLE : HALL_BAR_NEVER;
    int32_t bar = possible, mark = -1;
    switch (state) {
      case BUILDING_STATE_BUILT:
        bar = HALL_BAR_BUILT;
        mark = HALL_MARK_BUILT;
        break;
      case BUILDING_STATE_BUYABLE:
        bar = HALL_BAR_BUYABLE;
        break;
      case BUILDING_STATE_NOT_NOW:
        mark = HALL_MARK_NOT_NOW;
        break;
      case BUILDING_STATE_TOO_DEAR:
        mark = HALL_MARK_TOO_DEAR;
        break;
    }
    // Frame 0 is the built mark, so no frame stands for "none"; a buyable slot hides its mark by
    // losing WIDGET_DRAWN instead.
    if (mark >= 0) {
      hall->SendCommand(WIDGET_CMD_SET_FLAGS, HALL_ID_MARK + i, WIDGET_DRAWN);
      hall->SendCommand(ICON_CMD_SET_FRAME, HALL_ID_MARK + i, mark);
    } else {
      hall->SendCommand(WIDGET_CMD_CLEAR_FLAGS, HALL_ID_MARK + i, WIDGET_DRAWN);
    }
    hall->SendCommand(ICON_CMD_SET_FRAME, HALL_ID_BAR + i, bar);
  }
}

void townManager::RunBuildMenu() {
  if (!town) return;
  auto* hall = new THallWindow(town->faction);
  // The manager points at the popup only while it exists: set before the fill, cleared before the
  // delete. The delete also resets gHallWindow through the destructor.
  openPopup = hall;
  FillHallWindow(hall);
  AttachPopupResourceDisplay(hall);
  RunTownPopup(*this, hall);
  openPopup = nullptr;
  delete hall;
  RefreshTownScreen();
  // -1 means the menu closed without a purchase.
  if (pendingBuilding == -1) return;
  if (!window) {
    // Paid for while no town screen stands to show it: the building goes up all the same.
    town->BuildBuilding(pendingBuilding, true, true);
    pendingBuilding = -1;
    return;
  }
  BuildWithAnimation(pendingBuilding);
  window->UpdateTownList();
  RefreshTownScreen();
}
