/*
 * Builds the window of five game-type buttons and turns its messages into a result. The
 * constructor publishes the window in gpGameTypeWindow, which the handler reads and the destructor
 * clears, so the window must exist while the handler runs. The handler takes a waiting invitation
 * first, then right-click help, then clicks, and leaves hover and sword to shared menu functions
 * driven by gTypeColumn.
 */
#include "frontend/gametype.h"

#include "frontend/frontmenus.h"
#include "frontend/mainmenu.h"
#include "game/texttables.h"
#include "net/Vorlix_SteamMultiplayer/Vorlix_SteamWrapper.h"
#include "render/sdlgraph.h"
#include "render/vorlix_hdassets.h"
#include "render/vorlix_texture.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/keycodes.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/winmgr.h"

TGameTypeWindow* gpGameTypeWindow = nullptr;
int32_t gGameTypeLastHover = -1;

namespace {

constexpr int16_t kTitleId = 105;
// A button's help row is this plus its id less 100, so Tutorial (103) reads row 13 although it is
// made third.
constexpr int kFirstHelpRow = 10;

struct TypeButton {
  int16_t id;
  int16_t y;
  const char* def;
  int32_t hotKey;
};
// In the order they are made: the tutorial's comes before the multiplayer's.
constexpr TypeButton kButtons[GAME_TYPE_BUTTONS] = {
    {GAME_TYPE_SINGLE, 7, "gtsingl.def", 's'},       {GAME_TYPE_CAMPAIGN, 227, "gtcampn.def", 'c'},
    {GAME_TYPE_TUTORIAL, 337, "gttutor.def", 't'},   {GAME_TYPE_MULTIPLAYER, 117, "gtmulti.def", 'm'},
    {GAME_TYPE_BACK, 427, "gtback.def", kKeyEscape},
};
constexpr int16_t kButtonX = 526, kButtonWidth = 250, kButtonHeight = 140;

// The first rectangle spans the buttons from y 7 to 427 + 140 = 567, and the second repeats the
// title picture's place in the constructor, so they must change together.
MenuColumn gTypeColumn{GAME_TYPE_SINGLE,   GAME_TYPE_BACK,   kFirstHelpRow, &gGameTypeLastHover, 0,
                       {526, 7, 250, 560}, GAME_TYPE_SINGLE, kTitleId,      {114, 312, 300, 48}, kTitleId};

}  // namespace

TGameTypeWindow::TGameTypeWindow(int32_t windowMode)
    : heroWindow((vorlix_getEnlargedWidth() - 800) / 2, 0, 800, 600, 0), mode(windowMode) {
  gpGameTypeWindow = this;
  vorlix_armJoinListener();
  vorlix_loadSwordTextures();
  title = new bitmapBorder16(114, 312, 300, 48, kTitleId,
                             mode == GAME_TYPE_MODE_LOAD ? "loadgame.pcx" : "newgame.pcx");
  widgets.push_back(title);
  for (int i = 0; i < GAME_TYPE_BUTTONS; ++i) {
    const TypeButton& b = kButtons[i];
    buttons[i] = new button(kButtonX, b.y, kButtonWidth, kButtonHeight, b.id, b.def, 0, 1, 0, b.hotKey);
    widgets.push_back(buttons[i]);
  }
  LinkWidgets();
  for (button* b : buttons) {
    const type_help_text help = HelpText(kFirstHelpRow + b->id - GAME_TYPE_SINGLE);
    b->SetHelpTexts(help.status, help.rightClick, false);
  }
}

TGameTypeWindow::~TGameTypeWindow() {
  for (button*& b : buttons) {
    delete b;
    b = nullptr;
  }
  delete title;
  vorlix_releaseSwordTextures();
  // Left alone when another window has since put itself there.
  if (gpGameTypeWindow == this) gpGameTypeWindow = nullptr;
}

int GameTypeHandler(EventMessage& msg) {
  MenuIdleAndFadeIn();
  if (!gpGameTypeWindow) return 0;
  // A friend's invitation presses Multiplayer when it is for the kind of game this menu prepares, else
  // Back, so that the main menu takes the other menu.
  if (vorlix_hasJoinRequest())
    PressForInvitation(msg, (vorlix_joinRequestIsNewGame() ? 1 : 0) == (gSessionIsNewGame ? 1 : 0)
                                ? GAME_TYPE_MULTIPLAYER
                                : GAME_TYPE_BACK);
  if (MenuRightClickHelp(gTypeColumn, msg)) return 1;
  if (msg.type == INPUT_COMMAND) {
    // Commands with an item outside the button ids are answered with 0; other notes from a button
    // end with 1 and do not close the window.
    if (msg.item < GAME_TYPE_SINGLE || msg.item > GAME_TYPE_BACK) return 0;
    if (msg.subtype == WIDGET_NOTE_CLICKED) return CloseMenuWindow(msg, msg.item);
    return 1;
  }
  MenuHoverAndSword(*gpGameTypeWindow, gTypeColumn, msg);
  return msg.type == INPUT_NONE ? 0 : 1;
}
