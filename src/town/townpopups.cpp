/*
 * Gives the town screen's full-screen popups their pointer handling and their modal run, and
 * decides which window a pressed building opens. A popup first gets its own resource bar through
 * AttachPopupResourceDisplay; RunTownPopup then lends that bar to the network handler, draws,
 * blocks in the dialog and takes the bar down. TakePopupMouseMove serves the popup's mouse moves,
 * and ResourceBarHelpRow can turn the id it leaves in lastId into a help row.
 */
#include "town/townpopups.h"

#include "adventure/advnet.h"
#include "adventure/resourcedisplay.h"
#include "game/texttables.h"
#include "game/town.h"
#include "shell/herowindow.h"
#include "shell/widget.h"
#include "shell/winmgr.h"
#include "town/townmgr.h"
#include "town/townscreen.h"

int32_t PopupWidgetIdAt(heroWindow& window, int32_t screenX, int32_t screenY, bool seeDisabled) {
  const int32_t px = screenX - window.x, py = screenY - window.y;
  const uint16_t excluded = seeDisabled ? WIDGET_NO_HIT_TEST : WIDGET_DISABLED | WIDGET_NO_HIT_TEST;
  for (widget* w = window.topWidget; w; w = w->nextBelow) {
    if (!(w->flags & WIDGET_MOUSE_SENSITIVE) || (w->flags & excluded)) continue;
    // The right and bottom edges are exclusive: a widget at x 10 with width 48 takes 10 to 57.
    if (px >= w->x && px < w->x + w->width && py >= w->y && py < w->y + w->height) return w->id;
  }
  return -1;
}

bool TakePopupMouseMove(heroWindow& window, EventMessage& msg, int32_t& lastId) {
  const int32_t id = PopupWidgetIdAt(window, msg.x, msg.y);
  if (gpWindowManager) gpWindowManager->ProcessMessage(msg);
  // The move has been passed on by now, so an unchanged id only spares the caller the text update.
  if (id == lastId) return false;
  lastId = id;
  return true;
}

int ResourceBarHelpRow(int32_t id) {
  // Wood .. gems at rows 19..24, gold at 18, the date at 25.
  static const int kRows[8] = {19, 20, 21, 22, 23, 24, 18, 25};
  // The gold amount, 1007, gives index 6 and so row 18. The icon areas also end at index 6, so
  // only the date reaches index 7.
  if (id >= RESOURCE_BAR_ID_FIRST_AMOUNT && id <= RESOURCE_BAR_ID_DATE)
    return kRows[id - RESOURCE_BAR_ID_FIRST_AMOUNT];
  if (id >= RESOURCE_BAR_ID_FIRST_AREA && id <= RESOURCE_BAR_ID_LAST)
    return kRows[id - RESOURCE_BAR_ID_FIRST_AREA];
  return -1;
}

const char* HallInfoText(int line) {
  return line >= 0 && line < HALL_INFO_TEXT_COUNT ? TextOrEmpty(gHallInfoTexts[line]) : "";
}

void townManager::AttachPopupResourceDisplay(heroWindow* popup) {
  delete popupResourceBar;
  popupResourceBar = new TResourceDisplay(popup, true, false);
  popupResourceBar->Update(true, false);
}

void RunTownPopup(townManager& manager, heroWindow* popup) {
  if (manager.netHandler) manager.netHandler->resourceBar = manager.popupResourceBar;
  popup->DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
  if (gpWindowManager) {
    gpWindowManager->UpdateScreenRegion(TownScreenOffset(), 0, 800, 600);
    gpWindowManager->RunModalDialog(popup, DefaultDialogHandler, false);
  }
  if (manager.netHandler) manager.netHandler->resourceBar = manager.resourceBar;
  // The bar's widgets live in the popup's drawing list: the bar goes before the popup.
  delete manager.popupResourceBar;
  manager.popupResourceBar = nullptr;
}

bool townManager::PressBuildingWindow(int building) {
  constexpr int kBlacksmithBuilding = 16;
  if (!town) return false;
  if (building >= BUILDING_MAGE_GUILD_1 && building <= BUILDING_MAGE_GUILD_5) {
    OpenMageGuild();
    town->TeachSpells();
    RefreshTownScreen();
    return true;
  }
  if (building >= BUILDING_TOWN_HALL_LEVEL_1 && building <= BUILDING_CAPITOL) {
    RunBuildMenu();
    return true;
  }
  if (building == BUILDING_5 || (building == BUILDING_22 && town->faction == 0)) {
    OpenTavern();
    return true;
  }
  if (building == kBlacksmithBuilding || (building == BUILDING_22 && town->faction == 6)) {
    // Building 22 of faction 6 passes 0, not its own faction number.
    OpenTownBlacksmith(building == kBlacksmithBuilding ? town->faction : 0);
    return true;
  }
  if (building == BUILDING_SHIPYARD) {
    OpenShipyard();
    return true;
  }
  return false;
}
