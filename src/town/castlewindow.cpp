/*
 * Runs the full-screen window that shows a town's dwellings in panels, with an eighth for faction
 * 5's outside dwelling, and recruits from them. RunCastleWindow drives it: the constructor lays
 * out the panels, FillCastleWindow works out each panel's dwelling level and writes the texts, and
 * the modal loop feeds WindowHandler until the window closes. Widget ids tie the parts together,
 * since an id less the first id of its group leads back to the panel. The levels and the last
 * hover are kept in the town manager, so filling must come before presses are handled.
 */
#include "town/castlewindow.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "adventure/advnet.h"
#include "adventure/resourcedisplay.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/texttables.h"
#include "game/town.h"
#include "platform/ticks.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "screens/creatureinfo.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/normaldialog.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"
#include "town/buildingname.h"
#include "town/buildings.h"
#include "town/recruit.h"
#include "town/townmgr.h"
#include "town/townpopups.h"

// Indexed by value row, in the order of kValueRows: entry 2 is the label of the damage row.
const int kCastleFigureTexts[6] = {191, 192, 200, 389, 194, 195};

namespace {

constexpr const char* kSmallFont = "smalfont.fnt";
constexpr int32_t kColour = 1;
constexpr int kFaction5 = 5;
constexpr int kOuterDwellingBuilding = 22;
constexpr int kSevenPanelX = 196;
constexpr int kSevenPanelY = 399;
constexpr int kCastleInfoLeave = 6;
constexpr int kHoverRowsPerLabel = 8;
// The status line's screen rectangle, right of the window's own left edge.
constexpr int32_t kStatusUpdateX = 10, kStatusUpdateY = 556, kStatusUpdateWidth = 726,
                  kStatusUpdateHeight = 19;
// The value rows in order (attack, defence, damage, health, speed, growth) and their y offsets.
constexpr int32_t kValueRows[6] = {CASTLE_ID_ATTACK, CASTLE_ID_DEFENCE, CASTLE_ID_DAMAGE,
                                   CASTLE_ID_HEALTH, CASTLE_ID_SPEED,   CASTLE_ID_GROWTH};
constexpr int16_t kRowY[6] = {26, 46, 67, 87, 108, 128};
// Indexed by faction, like gFactionFileCodes, so the two tables must keep the same order.
const char* const kBackdrops[8] = {"TPCasCas.pcx", "TPCasRam.pcx", "TPCasTow.pcx", "TPCasInf.pcx",
                                   "TPCasNec.pcx", "TPCasDun.pcx", "TPCasStr.pcx", "TPCasFor.pcx"};

textWidget* Text(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, int32_t alignment,
                 const char* text = "") {
  return new textWidget(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                        static_cast<int16_t>(h), text, kSmallFont, kColour, static_cast<int16_t>(id),
                        alignment, 0, 0);
}

// The creature test keeps the panel away while none has been picked; the constructor tries to pick
// one first.
bool HasOuterPanel(const type_town& town) {
  return town.faction == kFaction5 && town.Built(kOuterDwellingBuilding) && town.outsideCreature != -1;
}

// The best one built wins; a town with neither castle nor citadel gives BUILDING_FORT without a
// test for it.
int FortificationOf(const type_town& town) {
  return town.Built(BUILDING_CASTLE)    ? BUILDING_CASTLE
         : town.Built(BUILDING_CITADEL) ? BUILDING_CITADEL
                                        : BUILDING_FORT;
}

std::string FormatNumber(int32_t n) {
  return std::to_string(n);
}

// The panel r and its press or label id: the panel of 17 + r or of a label 57 + 8k + r; -1 otherwise.
int PanelOfPress(int32_t id) {
  // Panel 3's press frame is 17 + 3 = 20. Its damage label is 57 + 8 * 2 + 3 = 76, and (76 - 57) %
  // 8 gives 3 again.
  if (id >= CASTLE_ID_PRESS && id < CASTLE_ID_PRESS + CASTLE_PANELS) return id - CASTLE_ID_PRESS;
  if (id >= CASTLE_ID_FIRST_LABEL && id <= CASTLE_ID_LAST_LABEL) return (id - CASTLE_ID_FIRST_LABEL) % 8;
  return -1;
}

}  // namespace

// The panels stand in two columns, with rows 133 apart: panel 5 is at 394, 266. With seven panels
// the last one stands between the columns at 196, 399; with eight it takes the left place at 0,
// 399.
void CastlePanelOffset(int panel, bool eighth, int32_t& x, int32_t& y) {
  if (!eighth && panel == 6) {
    x = kSevenPanelX;
    y = kSevenPanelY;
    return;
  }
  x = panel % 2 ? 394 : 0;
  y = 133 * (panel / 2);
}

std::string CastleDamageText(int32_t low, int32_t high) {
  return low == high ? FormatNumber(low) : FormatNumber(low) + "-" + FormatNumber(high);
}

TCastleWindow::TCastleWindow() : CAdvPopup((vorlix_getEnlargedWidth() - 800) / 2, 0, 800, 600, 0) {
  closeType = INPUT_COMMAND;
  closeSubtype = WINDOW_CLOSE_COMMAND;
  closeResult = DIALOG_RESULT_CANCEL;
  type_town* town = gpTownManager ? gpTownManager->town : nullptr;
  // The pick has to come before HasOuterPanel, which refuses a dwelling without a creature; the
  // background, the panel count and the loops below all depend on that answer.
  if (town && town->faction == kFaction5 && town->Built(kOuterDwellingBuilding) &&
      town->outsideCreature == -1)
    town->PickExternalDwellingCreature();
  eighthPanel = town && HasOuterPanel(*town) ? 1 : 0;
  fortification = town ? FortificationOf(*town) : BUILDING_FORT;
  const int faction = town ? std::clamp<int>(town->faction, 0, 7) : 0;
  const int panels = eighthPanel ? 8 : 7;
  int32_t px[CASTLE_PANELS], py[CASTLE_PANELS];
  for (int p = 0; p < panels; ++p) CastlePanelOffset(p, eighthPanel, px[p], py[p]);

  widgets.push_back(
      new bitmapBorder(0, 0, 800, 600, CASTLE_ID_BACKGROUND, eighthPanel ? "TPCastl8.pcx" : "TPCastl7.pcx"));
  widgets.push_back(new textWidget(0, 0, 800, 30, GetBuildingName(faction, fortification), "bigfont.fnt",
                                   kColour, 0, FONT_CENTRE | FONT_MIDDLE, 0, 0));
  for (int p = 0; p < panels; ++p)
    widgets.push_back(new bitmapBorder(static_cast<int16_t>(271 + px[p]), static_cast<int16_t>(25 + py[p]),
                                       23, 121, -1, "TPCaInfo.pcx"));
  for (int p = 0; p < panels; ++p)
    widgets.push_back(new bitmapBorder(static_cast<int16_t>(169 + px[p]), static_cast<int16_t>(26 + py[p]),
                                       100, 120, -1, kBackdrops[faction]));
  for (int p = 0; p < panels; ++p)
    widgets.push_back(Text(14 + px[p], 115 + py[p], 150, 20, CASTLE_ID_NAME + p, FONT_CENTRE));
  for (int p = 0; p < panels; ++p)
    widgets.push_back(Text(14 + px[p], 133 + py[p], 150, 20, CASTLE_ID_AVAILABLE + p, FONT_CENTRE));
  const std::string hallName = std::string("hall") + gFactionFileCodes[faction] + ".def";
  const std::string outerHall = std::string("hall") + gFactionFileCodes[kFaction5] + ".def";
  for (int p = 0; p < panels; ++p) {
    // The eighth panel shows frame 22 of faction 5's pictures from the start; the others hold
    // frame 0 until FillCastleWindow sets the dwelling's frame.
    const bool outer = p == 7;
    widgets.push_back(new iconWidget(static_cast<int16_t>(14 + px[p]), static_cast<int16_t>(43 + py[p]), 150,
                                     70, static_cast<int16_t>(CASTLE_ID_PICTURE + p),
                                     (outer ? outerHall : hallName).c_str(),
                                     outer ? kOuterDwellingBuilding : 0, 0, false, 0, ICON_MODE_CORNER));
  }
  for (int p = 0; p < panels; ++p) {
    // Panel 7 exists only when eighthPanel is set, which needs a town, so town is not null in the
    // first case.
    const int kind = p == 7
                         ? town->outsideCreature
                         : GetFactionCreature(faction, gpTownManager ? gpTownManager->dwellingLevel[p] : p);
    creaturePictures[p] = new iconWidget(
        static_cast<int16_t>(169 + px[p]), static_cast<int16_t>(26 + py[p]), 99, 119, -1,
        IsCreatureKind(kind) ? gCreatureTable[kind].spriteName : nullptr, 0, 2, false, 0, ICON_MODE_PORTRAIT);
    widgets.push_back(creaturePictures[p]);
  }
  for (int p = 0; p < panels; ++p)
    widgets.push_back(Text(14 + px[p], 24 + py[p], 150, 20, CASTLE_ID_CREATURE + p, FONT_CENTRE));
  for (int p = 0; p < panels; ++p)
    widgets.push_back(new border(static_cast<int16_t>(10 + px[p]), static_cast<int16_t>(22 + py[p]), 386, 126,
                                 static_cast<int16_t>(CASTLE_ID_PRESS + p), WIDGET_TYPE_FRAME));
  // FillCastleWindow writes five rows for the eighth panel and leaves out growth, so that cell
  // gets its 0 here; the other cells start empty.
  for (int row = 0; row < 6; ++row)
    for (int p = 0; p < panels; ++p)
      widgets.push_back(Text(300 + px[p], kRowY[row] + py[p], 91, 30, kValueRows[row] + p, FONT_RIGHT,
                             row == 5 && p == 7 ? "0" : ""));
  // Ids step by 8 per row even with seven panels, since PanelOfPress and ShowHoverText split an id
  // by 8 into panel and row.
  for (int row = 0; row < 6; ++row)
    for (int p = 0; p < panels; ++p)
      widgets.push_back(Text(300 + px[p], kRowY[row] + py[p], 91, 30, CASTLE_ID_FIRST_LABEL + 8 * row + p, 0,
                             GeneralText(kCastleFigureTexts[row])));
  widgets.push_back(new bitmapBorder(3, 555, 741, 18, CASTLE_ID_STATUS_BACKGROUND, "TStatBar.pcx"));
  widgets.push_back(Text(3, 555, 741, 18, CASTLE_ID_STATUS, FONT_CENTRE));
  widgets.push_back(new button(748, 556, 48, 40, CASTLE_ID_LEAVE, "TPMage1.def", 0, 1, 1, kKeyReturn));
  // Return and Escape both leave. The cast relies on the button being the widget just pushed.
  static_cast<button*>(widgets.back())->hotKeys.push_back(kKeyEscape);
  LinkWidgets();
}

// This frees the creature pictures too, as creaturePictures only points into the list. The
// resource bar object is not freed here: RunCastleWindow deletes it.
TCastleWindow::~TCastleWindow() {
  for (widget* w : widgets) delete w;
  widgets.clear();
}

void TCastleWindow::SetAvailableText(int32_t id, int32_t count) {
  const std::string text = std::string(GeneralText(RECRUIT_TEXT_AVAILABLE_COUNT)) + " " + FormatNumber(count);
  SendCommand(WIDGET_CMD_SET_TEXT, id, reinterpret_cast<intptr_t>(ToTextBuffer(text)));
}

// Raises gTownDialogFlag, which RunCastleWindow lowers again after the modal loop.
void townManager::FillCastleWindow(TCastleWindow& castle) {
  gTownDialogFlag = 1;
  castle.SendCommand(WIDGET_CMD_PLAYER_COLOUR, CASTLE_ID_BACKGROUND, gpGame ? gpGame->GetLocalPlayer() : 0);
  if (!town) return;
  const int faction = std::clamp<int>(town->faction, 0, 7);
  for (int r = 0; r < TOWN_DWELLING_LEVELS; ++r) {
    // An upgraded dwelling takes the place of the basic one: for r = 2 the level is 9 when the
    // upgrade is usable, otherwise 2. It is stored because recruiting and the hover texts read it
    // while the window is open.
    dwellingLevel[r] = static_cast<uint8_t>(town->Usable(BUILDING_UPGRADED_DWELLING_1 + r) ? r + 7 : r);
    castle.SendCommand(ICON_CMD_SET_FRAME, CASTLE_ID_PICTURE + r, BUILDING_DWELLING_1 + dwellingLevel[r]);
  }
  for (int r = 0; r < TOWN_DWELLING_LEVELS; ++r) {
    const int d = dwellingLevel[r];
    const int kind = GetFactionCreature(faction, d);
    castle.SendCommand(WIDGET_CMD_SET_TEXT, CASTLE_ID_NAME + r,
                       reinterpret_cast<intptr_t>(GetBuildingName(faction, BUILDING_DWELLING_1 + d)));
    // A dwelling not yet usable still shows its name and its creature's figures, but its available
    // and growth cells stay empty as the constructor made them.
    const bool built = town->Usable(BUILDING_DWELLING_1 + d);
    if (built) {
      const std::string count =
          std::string(GeneralText(RECRUIT_TEXT_AVAILABLE_COUNT)) + " " + FormatNumber(town->recruitPool[d]);
      castle.SendCommand(WIDGET_CMD_SET_TEXT, CASTLE_ID_AVAILABLE + r,
                         reinterpret_cast<intptr_t>(count.c_str()));
    }
    const type_creature& creature = CreatureRecordOrEmpty(kind);
    castle.SendCommand(WIDGET_CMD_SET_TEXT, CASTLE_ID_CREATURE + r,
                       reinterpret_cast<intptr_t>(creature.pluralName.c_str()));
    const std::string figures[5] = {FormatNumber(creature.attack), FormatNumber(creature.defence),
                                    CastleDamageText(creature.damageLow, creature.damageHigh),
                                    FormatNumber(creature.hitPoints), FormatNumber(creature.speed)};
    for (int row = 0; row < 5; ++row)
      castle.SendCommand(WIDGET_CMD_SET_TEXT, kValueRows[row] + r,
                         reinterpret_cast<intptr_t>(figures[row].c_str()));
    if (built) {
      const std::string growth = FormatNumber(town->GetWeeklyGrowth(d));
      castle.SendCommand(WIDGET_CMD_SET_TEXT, CASTLE_ID_GROWTH + r,
                         reinterpret_cast<intptr_t>(growth.c_str()));
    }
  }
  if (!castle.eighthPanel) return;
  // The outside dwelling's number for hire is in outsideGrowth, not in recruitPool.
  const std::string count =
      std::string(GeneralText(RECRUIT_TEXT_AVAILABLE_COUNT)) + " " + FormatNumber(town->outsideGrowth);
  castle.SendCommand(WIDGET_CMD_SET_TEXT, CASTLE_ID_AVAILABLE + 7, reinterpret_cast<intptr_t>(count.c_str()));
  castle.SendCommand(WIDGET_CMD_SET_TEXT, CASTLE_ID_NAME + 7,
                     reinterpret_cast<intptr_t>(GetBuildingName(kFaction5, kOuterDwellingBuilding)));
  const type_creature& outer = CreatureRecordOrEmpty(town->outsideCreature);
  castle.SendCommand(WIDGET_CMD_SET_TEXT, CASTLE_ID_CREATURE + 7,
                     reinterpret_cast<intptr_t>(outer.pluralName.c_str()));
  const std::string figures[5] = {FormatNumber(outer.attack), FormatNumber(outer.defence),
                                  CastleDamageText(outer.damageLow, outer.damageHigh),
                                  FormatNumber(outer.hitPoints), FormatNumber(outer.speed)};
  for (int row = 0; row < 5; ++row)
    castle.SendCommand(WIDGET_CMD_SET_TEXT, kValueRows[row] + 7,
                       reinterpret_cast<intptr_t>(figures[row].c_str()));
}

// Serves the seven town dwellings only; a press on one that is not usable does nothing.
void TCastleWindow::RecruitPanel(int panel) {
  type_town* town = gpTownManager ? gpTownManager->town : nullptr;
  if (!town || panel < 0 || panel >= TOWN_DWELLING_LEVELS) return;
  const int d = gpTownManager->dwellingLevel[panel];
  if (!town->Usable(BUILDING_DWELLING_1 + d)) return;
  auto unit = recruitUnit::recruitUnitForDwelling(*town, d);
  RunRecruitment(*unit);
  // The unit is destroyed before the bar and the count are refreshed, so both show the state after
  // its destructor has run.
  unit.reset();
  if (resourceBar) resourceBar->Update(true, true);
  SetAvailableText(CASTLE_ID_AVAILABLE + panel, town->recruitPool[d]);
}

void TCastleWindow::RecruitEighthPanel() {
  type_town* town = gpTownManager ? gpTownManager->town : nullptr;
  if (!town || !eighthPanel) return;
  RecruitOutsideDwelling(*town);
  if (resourceBar) resourceBar->Update(true, true);
  SetAvailableText(CASTLE_ID_AVAILABLE + 7, town->outsideGrowth);
}

// Expects a widget id in msg.item, not a mouse coordinate; WindowHandler passes a copy prepared
// that way. Label 76 gives (76 - 57) / 8 = 2, the text for the damage row. An id without a case,
// or a dwelling that is not usable, leaves the text empty and so clears the line.
void TCastleWindow::ShowHoverText(const EventMessage& msg) {
  const int32_t id = msg.item;
  std::string text;
  type_town* town = gpTownManager ? gpTownManager->town : nullptr;
  if (id >= CASTLE_ID_FIRST_LABEL && id <= CASTLE_ID_LAST_LABEL) {
    text = TextOrEmpty(gCastleInfoTexts[(id - CASTLE_ID_FIRST_LABEL) / kHoverRowsPerLabel]);
  } else if (id >= CASTLE_ID_PRESS && id < CASTLE_ID_PRESS + TOWN_DWELLING_LEVELS && town) {
    const int d = gpTownManager->dwellingLevel[id - CASTLE_ID_PRESS];
    if (town->Usable(BUILDING_DWELLING_1 + d))
      text = std::string(GeneralText(RECRUIT_TEXT_RECRUIT)) + " " +
             CreatureRecordOrEmpty(GetFactionCreature(town->faction, d)).pluralName.c_str();
  } else if (ResourceBarHelpRow(id) >= 0) {
    text = TextOrEmpty(HelpText(ResourceBarHelpRow(id)).status);
  } else if (id == CASTLE_ID_LEAVE) {
    FormatChecked(text, TextOrEmpty(gCastleInfoTexts[kCastleInfoLeave]),
                  {GetBuildingName(town ? town->faction : 0, fortification)});
  }
  ToTextBuffer(text);
  ShowStatusText();
}

// Shows whatever gTextBuffer holds, so the caller must fill it first. The refreshed area is in
// screen coordinates: on a screen 1000 wide it starts at x 110 instead of 10.
void TCastleWindow::ShowStatusText() {
  SendCommand(WIDGET_CMD_SET_TEXT, CASTLE_ID_STATUS, reinterpret_cast<intptr_t>(gTextBuffer));
  DrawWidgets(false, CASTLE_ID_STATUS_BACKGROUND, CASTLE_ID_STATUS);
  if (gpWindowManager)
    gpWindowManager->UpdateScreenRegion((vorlix_getEnlargedWidth() - 800) / 2 + kStatusUpdateX,
                                        kStatusUpdateY, kStatusUpdateWidth, kStatusUpdateHeight);
}

void TCastleWindow::StepAnimation() {
  const uint32_t now = vorlix_getTicks();
  if (now < gTownAnimationTick) return;
  // The next step is due one interval after the last due time, which keeps the rhythm even when a
  // call comes a little late. With an interval of 100 and a step due at 1000, now = 1010 gives
  // 1100. After a long pause now = 1350 gives 1350, so the missed steps are dropped instead of run
  // in a burst.
  gTownAnimationTick = std::max(now, gTownAnimationTick + RECRUIT_ANIMATION_MS);
  for (iconWidget* picture : creaturePictures)
    if (picture) picture->StepIdleAnimation();
  DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
}

int TCastleWindow::WindowHandler(EventMessage& msg) {
  if (const int answer = CAdvPopup::WindowHandler(msg)) return answer;
  if (msg.type == INPUT_MOUSE_MOVE) {
    // The widgets the window manager offers the move to write their id over the position: read it first.
    const int32_t mouseX = msg.subtype, mouseY = msg.item;
    if (gpWindowManager) gpWindowManager->ProcessMessage(msg);
    EventMessage hover = msg;
    hover.item = WidgetIdAt(mouseX, mouseY);
    const int32_t modifiers = msg.flags;
    // The status line is redrawn only when the widget or the modifiers change. Both are remembered
    // in the town manager; without one the comparison is with -1.
    if (hover.item != (gpTownManager ? gpTownManager->lastHoverId : -1) ||
        modifiers != (gpTownManager ? gpTownManager->lastHoverModifiers : -1)) {
      if (gpTownManager) {
        gpTownManager->lastHoverId = hover.item;
        gpTownManager->lastHoverModifiers = modifiers;
      }
      ShowHoverText(hover);
    }
    return MSG_HANDLED;
  }
  if (msg.type == INPUT_COMMAND &&
      (msg.subtype == WIDGET_NOTE_PRESSED || msg.subtype == WIDGET_NOTE_RIGHT_PRESSED)) {
    // Only the resource bar's help tells right from left, as a popup or a box with OK. A press of
    // either button on a panel recruits.
    const bool right = msg.subtype == WIDGET_NOTE_RIGHT_PRESSED || (msg.flags & FLAG_RIGHT_BUTTON_COMMAND);
    const int row = ResourceBarHelpRow(msg.item);
    const int panel = PanelOfPress(msg.item);
    if (row >= 0) {
      gScreensMessageBox(ToTextBuffer(TextOrEmpty(HelpText(row).rightClick)),
                         right ? DIALOG_MODE_POPUP : DIALOG_MODE_OK, -1, -1, PICTURE_NONE, 0, PICTURE_NONE,
                         0);
    } else if (panel == 7) {
      // Panel 7 needs its own branch, as RecruitPanel refuses numbers past the seven dwellings.
      RecruitEighthPanel();
    } else if (panel >= 0) {
      RecruitPanel(panel);
    }
  }
  // The messages that get this far drive the animation; mouse moves and those the base class
  // answered have returned earlier.
  StepAnimation();
  return MSG_HANDLED;
}

void RunCastleWindow() {
  if (!gpTownManager || !gpTownManager->town || !gpWindowManager) return;
  townManager& manager = *gpTownManager;
  auto castle = std::make_unique<TCastleWindow>();
  manager.FillCastleWindow(*castle);
  castle->resourceBar = new TResourceDisplay(castle.get(), true, false);
  castle->resourceBar->Update(false, false);
  castle->DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  gTownAnimationTick = vorlix_getTicks() + RECRUIT_ANIMATION_MS;
  // While the window is open the net handler points at this window's bar. It gets the town's bar
  // back before this one is deleted, as it would otherwise keep a dangling pointer.
  if (manager.netHandler) manager.netHandler->resourceBar = castle->resourceBar;
  castle->RunModal(false);
  if (manager.netHandler) manager.netHandler->resourceBar = manager.resourceBar;
  gTownDialogFlag = 0;
  // The bar was created on the castle window, so it goes first and the window after it; only then
  // is the town screen refreshed.
  delete castle->resourceBar;
  castle->resourceBar = nullptr;
  castle.reset();
  if (manager.window) manager.RefreshTownScreen();
}
