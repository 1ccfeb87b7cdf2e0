// What the game state asks of the hero and kingdom screens: the centre of a player's puzzle map and the
// level-up window. The screens install their hooks when they are built; tests install recording ones.
// Game thread only.
#pragma once

#include <cstdint>

class type_hero;

enum : int32_t { LEVEL_UP_FIRST_OFFER = 2010, LEVEL_UP_SECOND_OFFER = 2011, LEVEL_UP_TIMED_OUT = 9999 };

struct HeroScreenHooks {
  // Writes the packed position at the centre of the player's puzzle-map view, or no position while too
  // few pieces are uncovered. Null: no position.
  void (*getPuzzleMapCenter)(uint32_t* position, int player);
  // Runs the level-up window modally for the hero with the primary skill drawn (0..3) and the two offer
  // codes (3 x (skill + 1) + present level, -1 none); answers the window manager's result. Null: 9999, as
  // when the window closes on its time-out.
  int (*runLevelUpWindow)(type_hero& hero, int primarySkill, int offer1, int offer2);
  // Opens the hero screen of the hero and runs it until it closes. Null: nothing is shown.
  void (*openHeroScreen)(type_hero& hero);
};

extern HeroScreenHooks gHeroScreenHooks;

void GetPuzzleMapCenter(uint32_t* position, int player);
int RunLevelUpWindow(type_hero& hero, int primarySkill, int offer1, int offer2);
void OpenHeroScreen(type_hero& hero);
