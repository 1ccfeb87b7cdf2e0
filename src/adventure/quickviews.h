// The map's quick views: how much the pop-up of a hero, town, garrison or wandering monster may show the
// player looking at the screen, where it goes, and, for a monster, how it would meet the looking player's
// selected hero. The rules are plain functions over the running game (gpGame); the Show* operations
// build the pop-ups of screens/quickwindows.h from them and show them until the button is released.
//
// Who looks: the hero and town views and the monster's estimate follow the seat at this machine
// (type_game::GetLocalPlayer); the garrison view follows the viewing player; the visions spell that
// reveals more is any of the viewing player's heroes'.
//
// Game thread only.
#pragma once

#include <cstdint>

class advManager;
class heroWindow;
class type_hero;
struct type_map_cell;

// The highest visions level (the hero's adventure spell 2 level, -1 none) among the viewing player's
// heroes whose visions reach the packed position; -1 when none does.
int GetBestVisionsLevel(uint32_t position);

// Detail 2 (the full view) for a hero of the local player's alliance or one reached by visions level 2 or
// more; otherwise 1.
int HeroQuickViewDetail(const type_hero& hero);
// Detail 3 for a town or garrison of the player's alliance or reached by visions level 3; otherwise 2, 1
// or 0 as the player owns two or more, one or no towns with a thieves' guild.
int TownQuickViewDetail(int owner, uint32_t position, int player);

// What a monster's pop-up is given: mode 0 (the quantity word alone) or 1 (the estimate), the creature
// kind, the count, the reaction (0 flee, 1 fight, 2 join, 3 join for gold) and the price of a paid join.
struct MonsterQuickView {
  int mode = 0;
  int kind = 0;
  int32_t count = 0;
  int reaction = 0;
  int32_t price = 0;
};
// The view of the monster on the cell at the packed position. The estimate needs the local player's
// selected hero with visions cast reaching the monster, and a count and a creature value above 0 (no
// division by zero); it repeats the encounter's decision without the easiest difficulty's bonus to the
// hero's skill.
MonsterQuickView EstimateMonsterQuickView(const type_map_cell& cell, uint32_t position);

// Where a pop-up of width x height goes for the point (x, y) on a screen screenWidth wide: its centre
// held within the screen (the right edge one pixel in, the bottom at 599), halves truncated.
void QuickViewPlace(int32_t x, int32_t y, int32_t width, int32_t height, int32_t screenWidth, int32_t& left,
                    int32_t& top);

// How a placed pop-up is shown: the program's start installs the wait until a left press or release or a
// right release (the window manager's WaitForClick); tests install one that records the window. Null:
// nothing is shown.
struct QuickViewServices {
  void (*show)(heroWindow& window);
};
extern QuickViewServices gQuickViewServices;

// The quick views: each builds its pop-up, places it at the screen point (x, y), shows it until the
// button is released and deletes it. A shadow flag of 0 takes the drop shadow off (the window's lists);
// an index outside its list shows nothing. The garrison's pop-up is centred on the point within the base
// 800 x 600 screen; the monster's view is placed at its view cell of the manager's view.
void ShowMapHeroQuickView(int hero, int32_t x, int32_t y, uint8_t shadow);
void ShowMapTownQuickView(int town, int32_t x, int32_t y, uint8_t shadow);
void ShowMapGarrisonQuickView(int garrison, int32_t x, int32_t y);
void ShowMonsterQuickView(const advManager& manager, const type_map_cell& cell, int column, int row);

// The hero and town list slots of the adventure window show these views (without the drop shadow);
// the program's start installs them.
void InstallQuickViewHooks();
