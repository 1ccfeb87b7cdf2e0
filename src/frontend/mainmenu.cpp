/*
 * Builds the main menu window and turns its input events into a menu result. The constructor
 * creates the buttons from a table, and MainMenuHandler then takes one event per call. A choice
 * leaves through CloseMenuWindow, which stores it in the window manager's result and rewrites the
 * event as a close command. Help, hover and sword animation take their ids, areas and timers from
 * a MenuColumn instead of fixed values, so they are not tied to this window.
 */
#include "frontend/mainmenu.h"

#include "frontend/frontenddump.h"
#include "frontend/frontmenus.h"
#include "game/game.h"
#include "game/texttables.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"
#include "platform/ticks.h"
#include "render/sdlgraph.h"
#include "render/videomgr_linux.h"
#include "render/vorlix_hdassets.h"
#include "render/vorlix_texture.h"
#include "shell/autopilot.h"
#include "shell/button.h"
#include "shell/dialoghooks.h"
#include "shell/keycodes.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/startupphases.h"
#include "shell/winmgr.h"

TMainMenu* gpMainMenu = nullptr;
int32_t gMainMenuLastHover = -1;
// Grows by one per animation step and is reduced modulo VORLIX_SWORD_FRAMES only when a texture is
// picked.
int32_t gMenuSwordFrame = 0;

namespace {

constexpr int32_t kFirstId = 101;
constexpr int32_t kQuitId = 105;
constexpr int kFirstHelpRow = 3;
constexpr int kQuitQuestionText = 70;

struct MenuButton {
  int16_t id;
  int16_t x;
  int16_t y;
  const char* def;
  int32_t hotKey;
};

// Ids must stay consecutive and in this order: the constructor finds help by table index,
// right-click help by id minus kFirstId, and both must reach the same row.
constexpr MenuButton kButtons[MAIN_MENU_BUTTONS] = {
    {101, 520, 4, "mmenung.def", 'n'},          {102, 520, 114, "mmenulg.def", 'l'},
    {103, 520, 224, "mmenuhs.def", 'h'},        {104, 520, 334, "mmenucr.def", 'c'},
    {105, 520, 431, "mmenuqt.def", kKeyEscape},
};
constexpr int16_t kButtonWidth = 250;
constexpr int16_t kButtonHeight = 140;

MenuColumn gMainColumn{
    kFirstId,
    kQuitId,
    kFirstHelpRow,
    &gMainMenuLastHover,
    0,
    {MAIN_MENU_COLUMN_X, MAIN_MENU_COLUMN_Y, MAIN_MENU_COLUMN_WIDTH, MAIN_MENU_COLUMN_HEIGHT},
    kFirstId,
    kQuitId,
    {0, 0, 0, 0},
    0};

bool IsMenuButton(int32_t id) {
  return id >= kFirstId && id <= kQuitId;
}

// The dialog's answer arrives in gpWindowManager->result, the same field that carries the menu's
// own choice, so it is read before CloseMenuWindow overwrites it.
bool AskQuit() {
  PauseVideo();
  ShowNormalDialog(GeneralText(kQuitQuestionText), DIALOG_MODE_YES_NO, nullptr, 0);
  ResumeVideo();
  return gpWindowManager->result == DIALOG_RESULT_YES;
}

}  // namespace

// Centres an 800-pixel window horizontally: an enlarged width of 1000 gives x = 100.
TMainMenu::TMainMenu() : heroWindow((vorlix_getEnlargedWidth() - 800) / 2, 0, 800, 600, 0) {
  gpMainMenu = this;
  vorlix_armJoinListener();
  gAutopilotHooks.load = RequestSavedGameLoad;
  InstallFrontEndDump();
  vorlix_loadSwordTextures();
  for (int i = 0; i < MAIN_MENU_BUTTONS; ++i) {
    const MenuButton& b = kButtons[i];
    buttons[i] = new button(b.x, b.y, kButtonWidth, kButtonHeight, b.id, b.def, 0, 1, 0, b.hotKey);
    widgets.push_back(buttons[i]);
  }
  LinkWidgets();
  for (int i = 0; i < MAIN_MENU_BUTTONS; ++i) {
    const type_help_text help = HelpText(kFirstHelpRow + i);
    buttons[i]->SetHelpTexts(help.status, help.rightClick, false);
  }
}

TMainMenu::~TMainMenu() {
  for (button*& b : buttons) {
    delete b;
    b = nullptr;
  }
  vorlix_releaseSwordTextures();
  // The check keeps an older menu's destruction from clearing a pointer that a newer menu has
  // already taken.
  if (gpMainMenu == this) gpMainMenu = nullptr;
}

int MainMenuHandler(EventMessage& msg) {
  MenuIdleAndFadeIn();
  if (!gpMainMenu) return 0;
  // A friend's invitation takes the menu that prepares its kind of game.
  if (vorlix_hasJoinRequest()) PressForInvitation(msg, vorlix_joinRequestIsNewGame() ? kFirstId : kFirstId + 1);
  // A choice made for the menu while it was up (a script's saved game to load) closes it with that choice.
  if (gPendingMenuChoice == MENU_CHOICE_LOAD_GAME) {
    // Cleared before closing, otherwise the next menu would close at once with the same choice.
    gPendingMenuChoice = MENU_CHOICE_NONE;
    return CloseMenuWindow(msg, MENU_CHOICE_LOAD_GAME);
  }
  if (!gpMainMenu->announced) {
    gpMainMenu->announced = true;
    LogStartupPhasesOnce();
    AutopilotStage("mainmenu");
  }

  // Must precede the command branch, which would swallow a right press on a button by returning 1.
  if (MenuRightClickHelp(gMainColumn, msg)) return 1;
  if (msg.type == INPUT_COMMAND) {
    if (!IsMenuButton(msg.item)) return 0;
    if (msg.subtype == WIDGET_NOTE_CLICKED) {
      // The button id itself becomes the result. Only quit asks first, and a refusal falls through
      // to return 1 with the menu still open.
      if (msg.item != kQuitId) return CloseMenuWindow(msg, msg.item);
      if (AskQuit()) return CloseMenuWindow(msg, kQuitId);
    }
    return 1;
  }
  MenuHoverAndSword(*gpMainMenu, gMainColumn, msg);
  return msg.type == INPUT_NONE ? 0 : 1;
}

void MenuIdleAndFadeIn() {
  IdleTick();
  // Clearing screenHeld at the end limits the fade to one run per held screen.
  if (gpWindowManager->screenHeld) {
    gpWindowManager->FadeIn();
    if (gpMouseManager) gpMouseManager->ShowMouseCursor(false);
    gpWindowManager->screenHeld = false;
  }
}

// Overwrites the current event with a plain click, so the handler's normal command branch closes
// the menu with this id.
void PressForInvitation(EventMessage& msg, int32_t id) {
  msg.type = INPUT_COMMAND;
  msg.subtype = WIDGET_NOTE_CLICKED;
  msg.item = id;
  msg.flags = 0;
}

int CloseMenuWindow(EventMessage& msg, int32_t result) {
  gpWindowManager->result = result;
  msg.type = INPUT_COMMAND;
  msg.subtype = WIDGET_NOTE_CLOSE;
  msg.item = 10;
  return 2;
}

bool MenuRightClickHelp(const MenuColumn& column, EventMessage& msg) {
  if (msg.type != INPUT_COMMAND || !(msg.flags & FLAG_RIGHT_BUTTON_COMMAND) ||
      (msg.subtype != WIDGET_NOTE_PRESSED && msg.subtype != WIDGET_NOTE_RIGHT_PRESSED))
    return false;
  if (msg.item < column.firstId || msg.item > column.lastId) return false;
  // With first row 3 and first id 101, item 103 gives row 5.
  const type_help_text help = HelpText(column.firstHelpRow + msg.item - column.firstId);
  ShowNormalDialog(help.rightClick ? help.rightClick : "", DIALOG_MODE_POPUP, nullptr, 0);
  return true;
}

void MenuHoverAndSword(heroWindow& window, MenuColumn& column, const EventMessage& msg) {
  bool highlight = false;
  if (msg.type == INPUT_MOUSE_MOVE) {
    const int32_t id = window.WidgetIdAt(msg.x, msg.y);
    if (id != *column.lastHover) {
      *column.lastHover = id;
      highlight = true;
      // Every highlight is cleared first, so moving off the column leaves none lit.
      for (int32_t b = column.firstId; b <= column.lastId; ++b)
        window.SendCommand(WIDGET_CMD_CLEAR_FLAGS, b, WIDGET_HIGHLIGHTED);
      if (id >= column.firstId && id <= column.lastId)
        window.SendCommand(WIDGET_CMD_SET_FLAGS, id, WIDGET_HIGHLIGHTED);
    }
  }
  bool sword = false;
  const uint32_t now = vorlix_getTicks();
  // Zero means the timer has not started; the first call only records the time and draws no step.
  if (column.swordTime == 0) column.swordTime = now;
  if (now - column.swordTime > MAIN_MENU_SWORD_STEP_MS) {
    // Restarting from now means a long pause advances one frame, not several.
    column.swordTime = now;
    ++gMenuSwordFrame;
    sword = true;
  }
  if (highlight) window.DrawWidgets(false, column.redrawLow, column.redrawHigh);
  if (sword) {
    if (Vorlix__Texture* frame = vorlix_sword[gMenuSwordFrame % VORLIX_SWORD_FRAMES]) frame->drawMenuSword();
    // The title picture lies over the sword's path: drawn again over it.
    if (column.titleId) window.DrawWidgets(false, column.titleId, column.titleId);
    // Covers the whole window, including any button redrawn above, so the smaller hover update is
    // needed only without a sword step.
    gpWindowManager->UpdateScreenRegion(window.x, window.y, window.width, window.height);
  } else if (highlight) {
    gpWindowManager->UpdateScreenRegion(window.x + column.area[0], window.y + column.area[1], column.area[2],
                                        column.area[3]);
    if (column.titleId)
      gpWindowManager->UpdateScreenRegion(window.x + column.title[0], window.y + column.title[1],
                                          column.title[2], column.title[3]);
  }
  if (highlight || sword) UpdateVideoFrame(true);
}
