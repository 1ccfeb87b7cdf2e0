// The level-up window: a hero of a person at this machine gained a level; the window shows the hero, the
// primary skill that rose and up to two secondary-skill offers. It decides and applies nothing: the
// window manager's result says what was chosen (0 OK without an offer, 2010 the first offer, 2011 the
// second, 9999 closed by itself) and the hero's level-up applies it.
//
// An offer code is the frame of the skill's picture in "secskill.def": 3 x (skill + 1) + the level the
// skill will have (0 basic .. 2 expert). The window closes by itself at gDialogCloseDeadline (shared with
// the message box): 15 s into another player's network turn, 15 s before a timed turn runs out, 2 s while
// the computer plays the seat; a deadline already passed closes it at its first message.
//
// Game thread only; one window at a time (gpLevelUpWindow).
#pragma once

#include <cstdint>

#include "shell/herowindow.h"

class type_hero;

constexpr int32_t LEVEL_UP_X = 205;  // beside the centred 800-pixel base screen's left edge
constexpr int32_t LEVEL_UP_Y = 65;
constexpr int32_t LEVEL_UP_WIDTH = 385;
constexpr int32_t LEVEL_UP_HEIGHT = 470;
enum : int32_t {
  LEVEL_UP_ID_BACKGROUND = 2000,
  LEVEL_UP_ID_PORTRAIT = 2001,
  LEVEL_UP_ID_TITLE = 2002,
  LEVEL_UP_ID_LEVEL_LINE = 2003,
  LEVEL_UP_ID_PRIMARY_LINE = 2004,
  LEVEL_UP_ID_OFFER_LINE = 2005,
  LEVEL_UP_ID_OR = 2006,
  LEVEL_UP_ID_FIRST_CAPTION = 2007,
  LEVEL_UP_ID_SECOND_CAPTION = 2008,
  LEVEL_UP_ID_PRIMARY_PICTURE = 2009,
  LEVEL_UP_ID_FIRST_OFFER = 2010,
  LEVEL_UP_ID_SECOND_OFFER = 2011,
  LEVEL_UP_ID_FIRST_FRAME = 2012,
  LEVEL_UP_ID_SECOND_FRAME = 2013,
  LEVEL_UP_ID_OK = 30722,
};
// How long the window waits in another player's turn, or before a timed turn ends; and while the
// computer plays the seat.
constexpr uint32_t LEVEL_UP_WAIT_MS = 15000;
constexpr uint32_t LEVEL_UP_COMPUTER_WAIT_MS = 2000;

// The skill and the level (0..2) an offer code stands for; false for a code outside the skills.
bool DecodeLevelUpOffer(int32_t code, int& skill, int& level);
// The deadline the window starts with at tick now (0 none), from the one already set.
uint32_t LevelUpDeadline(uint32_t now, uint32_t preset);

class TLevelUpWindow : public CAdvPopup {
 public:
  // The hero, the primary skill (0..3) and the two offer codes (-1 none; a code outside the skills
  // counts as none). Sets the deadline.
  TLevelUpWindow(const type_hero& hero, int primarySkill, int32_t firstOffer, int32_t secondOffer);
  ~TLevelUpWindow() override;

  // 0 not handled, 1 handled, 2 closing.
  int WindowHandler(EventMessage& msg) override;
  // Chooses offer 1 or 2: its frame shown, the other's hidden, OK takes input.
  void Choose(int which);

  int32_t firstOffer;
  int32_t secondOffer;
  // 0 nothing chosen, 2010 or 2011. With one offer it starts at 2010; with two it waits for a click or a
  // digit, so that OK without a choice never adds a skill.
  int32_t chosen = 0;
  int32_t hoverId = -1;
};

extern TLevelUpWindow* gpLevelUpWindow;

// Builds the window, runs it modally and answers the window manager's result (the game state's hook).
int RunLevelUpWindowModal(type_hero& hero, int primarySkill, int offer1, int offer2);
