// What the game state asks of the front end: the high-score points of the finished scenario and the
// scenario set-up before a new game, and the choices of the scenario options that the map reader uses.
// The front end installs its hooks when it is built; tests install recording ones. Game thread only.
#pragma once

#include <cstdint>

struct FrontEndHooks {
  // High-score points of the finished scenario for the current player. Null: 0.
  int32_t (*computeHighScore)();
  // Fills the game set-up from the header of the scenario named in it. Null: nothing.
  void (*prepareScenarioSetup)();
};

extern FrontEndHooks gFrontEndHooks;

// Per player, the hero the scenario options chose for its first random hero (-1 none); the map reader
// uses and clears it.
extern int32_t gPresetRandomHeroes[8];
