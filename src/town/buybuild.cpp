/*
 * Shows one building of the town in a modal dialog and takes the payment when the player buys it.
 * RunBuyBuildingDialog creates the window, whose constructor lays out the fixed widgets and the
 * requirement text, then adds the cost items and runs the window in one of its three forms. The
 * outcome comes back through the window manager's result, and a purchase is left in the town
 * manager's pendingBuilding. Requirement and hint texts pass through the shared gTextBuffer, so
 * each goes to its widget straight after it is written.
 */
#include "town/buybuild.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/game.h"
#include "game/town.h"
#include "game/town_rules.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"
#include "town/buildingname.h"
#include "town/buildings.h"
#include "town/townmgr.h"
#include "town/townpopups.h"

namespace {

constexpr int32_t kTextColour = 1;
constexpr int32_t kTitleColour = 7;
constexpr int kTitleText = 596;
constexpr int kCancelHintText = 597;
constexpr int kRequiresText = 53;
constexpr int kAllPresentText = 220;
// HallInfo.txt lines of the buildings a town cannot have.
enum : int { kInfoCapitolElsewhere = 0, kInfoNoBoatSpot = 1, kInfoNotAllowed = 2 };
constexpr int16_t kStatusX = 7, kStatusY = 494, kStatusWidth = 381, kStatusHeight = 19;
constexpr int16_t kCostAmountWidth = 68, kCostAmountHeight = 20, kCostAmountBelow = 40,
                  kCostPictureRight = 18;
constexpr int16_t kCostPictureHeight = 32;

// The places of the cost items by their number: rows of four or three, centred.
constexpr BuyCostPlace kCostPlaces[7][7] = {
    {{164, 340}},
    {{124, 340}, {204, 340}},
    {{84, 340}, {164, 340}, {244, 340}},
    {{44, 340}, {124, 340}, {204, 340}, {284, 340}},
    {{84, 303}, {164, 303}, {244, 303}, {124, 377}, {204, 377}},
    {{84, 303}, {164, 303}, {244, 303}, {84, 377}, {164, 377}, {244, 377}},
    {{44, 303}, {124, 303}, {204, 303}, {284, 303}, {84, 377}, {164, 377}, {244, 377}},
};

int TownFaction(const type_town& town) {
  return std::clamp<int>(town.faction, 0, TOWN_FACTIONS - 1);
}

int32_t FontAdvance(uint8_t ch, const void* context) {
  return static_cast<const font*>(context)->Advance(ch);
}

}  // namespace

// Row n - 1 of the table is the layout for n items: n = 5, k = 3 gives 124, 377, the first place
// of the lower row. Arguments outside the table give 0, 0.
BuyCostPlace BuyCostItemPlace(int n, int k) {
  if (n < 1 || n > 7 || k < 0 || k >= n) return {0, 0};
  return kCostPlaces[n - 1][k];
}

uint64_t MissingRequirements(const type_town& town, int building) {
  if (building < 0 || building >= BUILDING_COUNT) return 0;
  // Starts from the required buildings that are not usable, then drops those that another missing
  // one includes: if A and B are missing and A implies B, only A is listed.
  uint64_t missing = TownRequiredBuildings(town, building) & ~town.usable;
  const int faction = TownFaction(town);
  for (int i = 0; i < BUILDING_COUNT; ++i) {
    // The growth buildings stand beside their dwellings rather than above them: they hide nothing.
    if (i == BUILDING_GROWTH_1 || i == BUILDING_GROWTH_2 || !(missing & BuildingBit(i))) continue;
    // The building's own bit is masked out of its implied set, so it cannot strike itself off the
    // list.
    missing &= ~(gBuildingImplied[faction][i] & ~BuildingBit(i));
  }
  return missing;
}

// Appends the names one at a time and measures the current line after each comma and each name. A
// line grown too wide is broken by overwriting the character before a name, so nothing shifts and
// the kept positions stay valid. The heading counts toward the width until the first break.
std::string WrapRequirementNames(const char* heading, const std::vector<const char*>& names, int32_t width,
                                 int32_t (*advance)(uint8_t ch, const void* context), const void* context,
                                 size_t capacity) {
  std::string text = heading ? heading : "";
  text += "\n";
  auto widthFrom = [&](size_t from) {
    int64_t sum = 0;
    for (size_t i = from; i < text.size(); ++i) sum += advance(static_cast<uint8_t>(text[i]), context);
    return sum;
  };
  size_t lineStart = 0, previous = 0;
  bool first = true;
  // The capacity test counts the three-character separator and the terminator. With capacity 20
  // and heading "Need", the text is 9 long after "Fort"; "Tavern" needs 9 + 3 + 6 + 1 = 19 and
  // fits, then "Hall" needs 18 + 3 + 4 + 1 = 26 and ends the list.
  for (const char* each : names) {
    const char* name = each ? each : "";
    // The list stops before a name that would be cut: a part of a name would read as another building.
    if (text.size() + (first ? 0 : 3) + strlen(name) + 1 > capacity) break;
    if (!first) {
      text += ",";
      // When the comma alone overflows the line, the name before it moves down together with its
      // comma. If that name already follows a line break, the text stays as it is.
      if (widthFrom(lineStart) > width) {
        text[previous - 1] = '\n';
        lineStart = previous;
      }
      text += "  ";
    }
    const size_t start = text.size();
    text += name;
    // The separator's second space becomes the break. For the first name the character overwritten
    // is the heading's own line break.
    if (widthFrom(lineStart) > width) {
      text[start - 1] = '\n';
      lineStart = start;
    }
    previous = start;
    first = false;
  }
  return text;
}

// On a screen 1000 wide the window moves right by 100, to x 302. Without a town it still opens,
// with faction 0's name, no description and Buy disabled.
TBuyBuildWindow::TBuyBuildWindow(int b)
    : CAdvPopup((vorlix_getEnlargedWidth() - 800) / 2 + BUY_WINDOW_X, BUY_WINDOW_Y, BUY_WINDOW_WIDTH,
                BUY_WINDOW_HEIGHT, WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW),
      building(b) {
  const type_town* town = gpTownManager ? gpTownManager->town : nullptr;
  const int faction = town ? TownFaction(*town) : 0;
  const char* name = GetBuildingName(faction, b);
  widgets.push_back(
      new bitmapBorder(0, 0, BUY_WINDOW_WIDTH, BUY_WINDOW_HEIGHT, BUY_ID_BACKGROUND, "TPuBuild.pcx"));
  widgets.push_back(new iconWidget(124, 49, 150, 70, BUY_ID_PICTURE, BuildingPictureSprite(faction).c_str(),
                                   b, 0, false, 0, ICON_MODE_CORNER));
  widgets.push_back(new textWidget(0, 20, BUY_WINDOW_WIDTH, 30, FormatGeneralText(kTitleText, {name}).c_str(),
                                   "bigfont.fnt", kTitleColour, BUY_ID_TITLE, FONT_CENTRE, 0, 0));
  widgets.push_back(new textWidget(32, 134, BUY_REQUIREMENTS_WIDTH, 70,
                                   town ? GetBuildingDescription(*town, b, false, false) : "", "medfont.fnt",
                                   kTextColour, BUY_ID_DESCRIPTION, FONT_CENTRE | FONT_MIDDLE, 0, 0));
  requirementText = new textWidget(32, 215, BUY_REQUIREMENTS_WIDTH, 70, "", "smalfont.fnt", kTextColour,
                                   BUY_ID_REQUIREMENTS, FONT_CENTRE | FONT_MIDDLE, 0, 0);
  widgets.push_back(requirementText);
  widgets.push_back(
      new bitmapBorder(kStatusX, kStatusY, kStatusWidth, kStatusHeight, BUY_ID_STATUS_BAR, "StatBar.pcx"));
  widgets.push_back(new textWidget(kStatusX, kStatusY, kStatusWidth, kStatusHeight, "", "smalfont.fnt",
                                   kTextColour, BUY_ID_STATUS, FONT_CENTRE, 0, 0));
  widgets.push_back(new bitmapBorder(44, 445, 66, 32, BUY_ID_BUY_FRAME, "Box64x30.pcx"));
  auto* buy = new button(45, 446, 64, 30, BUY_ID_BUY, "iBUY30.def", 0, 1, 1, kKeyReturn);
  widgets.push_back(buy);
  widgets.push_back(new bitmapBorder(289, 445, 66, 32, BUY_ID_CANCEL_FRAME, "Box64x30.pcx"));
  widgets.push_back(new button(290, 446, 64, 30, BUY_ID_CANCEL, "iCancel.def", 0, 1, 1, kKeyEscape));
  LinkWidgets();
  // Buy is enabled only in the current player's own town and, in a network game, only while that
  // player is human.
  const bool othersTown = !town || town->owner != gCurrentPlayerIndex;
  const bool computerInNetwork = gNetworkGame && (!gpCurrentPlayer || !gpCurrentPlayer->IsHuman());
  if (othersTown || computerInNetwork) buy->SetEnabled(false);
  if (town) SetRequirementText(*town, b);
}

// The window owns its widgets, including the cost items added later. The list is emptied so that
// the base destructor, which runs next, finds no freed pointers in it.
TBuyBuildWindow::~TBuyBuildWindow() {
  for (widget* w : widgets) delete w;
  widgets.clear();
}

void TBuyBuildWindow::SetRequirementText(const type_town& town, int b) {
  const int faction = TownFaction(town);
  const uint64_t missing = MissingRequirements(town, b);
  std::vector<const char*> names;
  for (int i = 0; i < BUILDING_COUNT; ++i)
    if (missing & BuildingBit(i)) names.push_back(GetBuildingName(faction, i));
  // Three obstacles take precedence over the list of names: a capitol elsewhere, no boat spot, a
  // building not allowed. Without a font nothing can be measured, so zero advances against a width
  // of INT32_MAX keep all the names on one line below the heading.
  std::string text;
  if (b == BUILDING_CAPITOL && TownOwnerHasCapitol(town))
    text = HallInfoText(kInfoCapitolElsewhere);
  else if (b == BUILDING_SHIPYARD && !TownHasBoatSpot(town))
    text = HallInfoText(kInfoNoBoatSpot);
  else if (!town.IsBuildingAllowed(b))
    text = HallInfoText(kInfoNotAllowed);
  else if (!names.empty() && requirementText && requirementText->font)
    text = WrapRequirementNames(GeneralText(kRequiresText), names, requirementText->width, FontAdvance,
                                requirementText->font, sizeof gTextBuffer);
  else if (!names.empty())
    text = WrapRequirementNames(
        GeneralText(kRequiresText), names, INT32_MAX, [](uint8_t, const void*) { return int32_t{0}; },
        nullptr, sizeof gTextBuffer);
  else
    text = GeneralText(kAllPresentText);
  snprintf(gTextBuffer, sizeof gTextBuffer, "%s", text.c_str());
  if (requirementText) requirementText->SetText(gTextBuffer);
}

// Ids other than Buy and Cancel leave the text empty, which clears the last hint. The bar is
// redrawn along with the text, so the old hint is painted over.
void TBuyBuildWindow::ShowButtonHint(int32_t id) {
  const type_town* town = gpTownManager ? gpTownManager->town : nullptr;
  const char* name = GetBuildingName(town ? TownFaction(*town) : 0, building);
  std::string text;
  if (id == BUY_ID_BUY) text = FormatGeneralText(kTitleText, {name});
  if (id == BUY_ID_CANCEL) text = FormatGeneralText(kCancelHintText, {name});
  snprintf(gTextBuffer, sizeof gTextBuffer, "%s", text.c_str());
  SendCommand(WIDGET_CMD_SET_TEXT, BUY_ID_STATUS, reinterpret_cast<intptr_t>(gTextBuffer));
  DrawWidgets(false, BUY_ID_STATUS_BAR, BUY_ID_STATUS);
  if (gpWindowManager)
    gpWindowManager->UpdateScreenRegion(x + kStatusX, y + kStatusY, kStatusWidth, kStatusHeight);
}

int TBuyBuildWindow::WindowHandler(EventMessage& msg) {
  if (const int answer = CAdvPopup::WindowHandler(msg)) return answer;
  if (msg.type == INPUT_MOUSE_MOVE) {
    // The id is read before ProcessMessage, during which widgets can overwrite the position in
    // msg. hoverId limits the redraw to a change of widget.
    const int32_t id = WidgetIdAt(msg.x, msg.y);
    if (gpWindowManager) {
      gpWindowManager->ProcessMessage(msg);
      if (id != gpWindowManager->hoverId) {
        gpWindowManager->hoverId = id;
        ShowButtonHint(id);
      }
    }
  }
  return MSG_HANDLED;
}

int RunBuyBuildingDialog(int building, bool infoOnly, bool rightButton) {
  townManager* m = gpTownManager;
  if (!m || !m->town) return 0;
  type_town& town = *m->town;
  int resources[7];
  int32_t amounts[7];
  const int n = town.GetBuildingCostItems(building, resources, amounts);
  auto* window = new TBuyBuildWindow(building);
  if (gpGame) window->SendCommand(WIDGET_CMD_PLAYER_COLOUR, BUY_ID_BACKGROUND, gpGame->GetLocalPlayer());
  CSprite* sprite = ResourceManager::GetSprite("Resource.def");
  for (int k = 0; k < n; ++k) {
    const BuyCostPlace at = BuyCostItemPlace(n, k);
    char amount[16];
    snprintf(amount, sizeof amount, "%d", amounts[k]);
    // A single cost item has its place at 164, 340: the picture stands at 182, 340 and the amount
    // below it at 164, 380.
    auto* text =
        new textWidget(at.x, static_cast<int16_t>(at.y + kCostAmountBelow), kCostAmountWidth,
                       kCostAmountHeight, amount, "smalfont.fnt", kTextColour, -1, FONT_CENTRE, 0, 0);
    auto* picture =
        new iconWidget(static_cast<int16_t>(at.x + kCostPictureRight), at.y, 0, kCostPictureHeight, -1,
                       "Resource.def", resources[k], 0, false, 0, ICON_MODE_CORNER);
    picture->width = static_cast<int16_t>(picture->GetWidth());
    // LinkWidgets already ran in the constructor, so each new widget is linked by AddWidget as
    // well as put in the list that the destructor frees.
    for (widget* w : {static_cast<widget*>(text), static_cast<widget*>(picture)}) {
      window->widgets.push_back(w);
      window->AddWidget(w);
    }
  }
  if (sprite) ResourceManager::ReleaseSprite(sprite);
  // Cleared before any form runs, so closing without buying cannot leave an older purchase
  // pending.
  m->pendingBuilding = -1;
  if (rightButton) {
    for (int32_t id : {BUY_ID_BUY, BUY_ID_BUY_FRAME, BUY_ID_CANCEL, BUY_ID_CANCEL_FRAME})
      window->ClearWidgetFlags(id, WIDGET_MOUSE_SENSITIVE | WIDGET_DRAWN);
    if (gpWindowManager) gpWindowManager->WaitForClick(window);
    delete window;
    return 0;
  }
  if (infoOnly) window->SendCommand(WIDGET_CMD_SET_FLAGS, BUY_ID_BUY, WIDGET_DISABLED_ONLY);
  int32_t result = DIALOG_RESULT_CANCEL;
  if (gpWindowManager) {
    gpWindowManager->RunModalDialog(window, DefaultDialogHandler, false);
    result = gpWindowManager->result;
  }
  const bool bought = result == BUY_ID_BUY;
  if (bought) {
    m->pendingBuilding = building;
    // The price is taken without another test of the resources, so a building the player cannot
    // pay for must be opened with infoOnly.
    if (gpCurrentPlayer)
      for (int k = 0; k < n; ++k) gpCurrentPlayer->resources[resources[k]] -= amounts[k];
  }
  delete window;
  return bought ? 1 : 0;
}
