/*
 * Forwards the game state's requests for a puzzle-map centre, a level-up choice and a hero screen
 * to a table of callbacks that starts out null, with a neutral result for a missing one.
 */
#include "screens/heroscreens.h"

#include "game/position.h"

HeroScreenHooks gHeroScreenHooks{};

void GetPuzzleMapCenter(uint32_t* position, int player) {
  if (gHeroScreenHooks.getPuzzleMapCenter) {
    gHeroScreenHooks.getPuzzleMapCenter(position, player);
  } else {
    *position = NO_POSITION;
  }
}

int RunLevelUpWindow(type_hero& hero, int primarySkill, int offer1, int offer2) {
  if (!gHeroScreenHooks.runLevelUpWindow) return LEVEL_UP_TIMED_OUT;
  return gHeroScreenHooks.runLevelUpWindow(hero, primarySkill, offer1, offer2);
}

void OpenHeroScreen(type_hero& hero) {
  if (gHeroScreenHooks.openHeroScreen) gHeroScreenHooks.openHeroScreen(hero);
}
