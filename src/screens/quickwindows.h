// The right-click pop-ups of the map's heroes, towns, garrisons and wandering monsters: small dialog boxes
// that show as much as their detail level allows and close when the button is released (the map side
// decides the detail, the reaction and the place; adventure/quickviews.h).
//
// Detail levels: a hero 1 (army sizes as quantity words) or 2 (exact sizes and the primary skills); a
// town or garrison 0 (name and owner only), 1 (the garrison's size as one quantity word), 2 (each stack as
// a quantity word) or 3 (each stack's exact size). A creature pop-up in mode 0 shows the quantity word
// and the plural name, in mode 1 the exact count ("%dk" from 1000 on) and the reaction text (general text
// 246 flee, 247 fight, 244 join, 245 join for the price).
//
// Each window keeps what it was built from, so that a caller (or a test) can read it back. The texts are
// plain functions over the game state. Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "shell/dialogbox.h"

class type_hero;
class type_town;
class type_army;
struct type_map_garrison;

// General text entries of the creature pop-up's reactions, by reaction 0 flee, 1 fight, 2 join, 3 join
// for gold.
enum : int {
  QUICK_TEXT_FLEE = 246,
  QUICK_TEXT_FIGHT = 247,
  QUICK_TEXT_JOIN = 244,
  QUICK_TEXT_JOIN_FOR_GOLD = 245,
};
// The pop-ups' width; the height follows the text.
constexpr int32_t QUICK_WINDOW_WIDTH = 256;

// The texts the pop-ups show.
std::string QuickHeroText(const type_hero& hero, int detail);
std::string QuickTownText(const type_town& town, int detail);
std::string QuickGarrisonText(const type_map_garrison& garrison, int detail);
std::string QuickCreatureText(int mode, int kind, int32_t count, int reaction, int32_t price);
// The army lines of a detail level (0: none).
std::string QuickArmyText(const type_army& army, int detail);

class TQuickWindow : public TDialogBox {
 public:
  // Lays the box out at (0, 0) sized to the text (QUICK_WINDOW_WIDTH wide) with the text centred in it;
  // the caller places it.
  explicit TQuickWindow(const std::string& text);

  std::string text;
};

class TQuickHeroWindow : public TQuickWindow {
 public:
  TQuickHeroWindow(const type_hero& hero, int detail);
  int hero;
  int detail;
};

class TQuickTownWindow : public TQuickWindow {
 public:
  TQuickTownWindow(const type_town& town, int detail);
  // The small pop-up of a map garrison (town -1).
  static TQuickTownWindow* ConstructForGarrison(const type_map_garrison& garrison, int detail);
  int town = -1;
  int detail = 0;

 private:
  TQuickTownWindow(const std::string& text, int detail);
};

class TQuickCreatureWindow : public TQuickWindow {
 public:
  TQuickCreatureWindow(int mode, int kind, int32_t count, int reaction, int32_t price);
  int mode;
  int kind;
  int32_t count;
  int reaction;
  int32_t price;
};

// Centres a window on a point kept inside the base 800 x 600 screen: a wide screen's extra columns are
// not used.
void CenterWindowAt(heroWindow& window, int32_t x, int32_t y);
