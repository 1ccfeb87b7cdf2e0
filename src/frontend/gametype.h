// The game-type window of the New Game and Load Game menus: single scenario, campaign, multiplayer,
// tutorial and back, beside the title picture of its menu, with the main menu's sword. The window
// manager's result after the run is the button (100 to 104). Game thread only; the menus build, run and
// destroy one per pass.
#pragma once

#include <cstdint>

#include "shell/herowindow.h"

class bitmapBorder16;
class button;

enum : int32_t {
  GAME_TYPE_SINGLE = 100,
  GAME_TYPE_CAMPAIGN = 101,
  GAME_TYPE_MULTIPLAYER = 102,
  GAME_TYPE_TUTORIAL = 103,
  GAME_TYPE_BACK = 104,
};
constexpr int GAME_TYPE_BUTTONS = 5;
// The window's two kinds.
enum : int32_t { GAME_TYPE_MODE_NEW = 0, GAME_TYPE_MODE_LOAD = 1 };

class TGameTypeWindow : public heroWindow {
 public:
  // 800 x 600, centred on the widened screen, no flags; the title picture of the mode; loads the sword.
  explicit TGameTypeWindow(int32_t mode);
  ~TGameTypeWindow() override;

  int32_t mode;
  bitmapBorder16* title = nullptr;
  button* buttons[GAME_TYPE_BUTTONS] = {};
};

// The window GameTypeHandler works on while it runs.
extern TGameTypeWindow* gpGameTypeWindow;
// The id under the pointer at the last mouse move (-1 none); kept between openings.
extern int32_t gGameTypeLastHover;

// The modal handler: fade-in, right-click help, a click closes with the button's id, the highlight and
// the sword. Answers 0, 1, or 2 with the close command.
int GameTypeHandler(EventMessage& msg);
