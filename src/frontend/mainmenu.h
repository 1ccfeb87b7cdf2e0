// The main menu: five buttons over the main driver's backdrop (New Game, Load Game, High Scores, Credits,
// Quit), a sword animated beside them, and the handler that turns a click into the driver's choice. The
// window manager's result after the run is the choice (101 to 105); Quit asks Yes or No first.
//
// Game thread only; the main driver builds, runs and destroys one per menu pass.
#pragma once

#include <cstdint>

#include "shell/herowindow.h"

class button;

constexpr int MAIN_MENU_BUTTONS = 5;
// The button column the highlight update pushes, relative to the window.
constexpr int32_t MAIN_MENU_COLUMN_X = 520;
constexpr int32_t MAIN_MENU_COLUMN_Y = 4;
constexpr int32_t MAIN_MENU_COLUMN_WIDTH = 250;
constexpr int32_t MAIN_MENU_COLUMN_HEIGHT = 567;
// The sword's frame step.
constexpr uint32_t MAIN_MENU_SWORD_STEP_MS = 70;

class TMainMenu : public heroWindow {
 public:
  // 800 x 600, centred on the widened screen, no flags; loads the sword pictures.
  TMainMenu();
  // Deletes the buttons and releases the sword pictures.
  ~TMainMenu() override;

  button* buttons[MAIN_MENU_BUTTONS] = {};
  // Whether the handler has told the autopilot that the menu is up.
  bool announced = false;
};

// The window that MainMenuHandler works on while it runs (set by the constructor).
extern TMainMenu* gpMainMenu;
// The id under the pointer at the last mouse move (-1 none); kept between menu openings.
extern int32_t gMainMenuLastHover;
// The sword frame counter shared with the game-type window; the frame shown is the counter modulo 10.
extern int32_t gMenuSwordFrame;

// What the main menu and the game-type window share: a column of buttons firstId..lastId with their
// right-click help rows from firstHelpRow, the highlight under the pointer (its last id kept by the
// window kind), the sword's step timer, the rectangle a highlight change pushes (x, y, width, height
// relative to the window), the widgets it redraws, and a title picture drawn again over the sword.
struct MenuColumn {
  int32_t firstId;
  int32_t lastId;
  int32_t firstHelpRow;
  int32_t* lastHover;
  uint32_t swordTime;  // 0 until the first pass
  int32_t area[4];
  int32_t redrawLow;
  int32_t redrawHigh;
  int32_t title[4];
  int32_t titleId;  // 0: none
};
// A right-button command on one of the column's buttons shows its right-click help; true when it was one.
bool MenuRightClickHelp(const MenuColumn& column, EventMessage& msg);
// The highlight follows the pointer and the sword steps, each redrawn and pushed when it changed.
void MenuHoverAndSword(heroWindow& window, MenuColumn& column, const EventMessage& msg);
// Each pass of a menu's handler begins so: the idle tick, and a screen still held faded out faded in with
// the cursor shown.
void MenuIdleAndFadeIn();
// Closes a menu window with the result: the message becomes the close command; answers 2.
int CloseMenuWindow(EventMessage& msg, int32_t result);
// Rewrites the message into a click on the button (a pending invitation choosing for the player).
void PressForInvitation(EventMessage& msg, int32_t id);

// The modal handler of the main menu: fade-in, right-click help, the clicks (Quit asks general text 70),
// the highlight under the pointer and the sword step. Answers 0, 1, or 2 with the close command.
int MainMenuHandler(EventMessage& msg);
