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
  // Both high-score tables to the defaults just loaded from "CampHigh.txt". Null: nothing.
  void (*resetHighScoreTables)();
};

extern FrontEndHooks gFrontEndHooks;

// The front end's screens that the main driver's game run shows after a game. They hold the front end's
// least forms (frontend/frontmenus.h) until its own screens come; tests install recording ones.
struct FrontEndScreens {
  // The defeat video.
  void (*playEndGameVideo)();
  // The win screen: 1 for a single scenario, 0 for a campaign.
  void (*showWinScenarioScreen)(int singleScenario);
  // A catalogue video in the intro frame.
  void (*playIntroVideo)(int kind);
  // The current campaign scenario's video, with its flag.
  void (*playCampaignVideo)(int flag);
  // The brief of the next campaign scenario: the window manager's result (30721 Cancel: none prepared).
  int32_t (*runCampaignBrief)();
  // The campaign choice: 0 when none was made.
  int (*campaignMenu)(int fromMainMenu);
  // The high scores over their leather side areas.
  void (*runHighScores)();
  // Between two campaign scenarios: the adventure map's save dialog in campaign mode (".cgm"); its
  // answer does not change the run.
  void (*offerCampaignSave)();
};

extern FrontEndScreens gFrontEndScreens;

// Per player, the hero the scenario options chose for its first random hero (-1 none); the map reader
// uses and clears it.
extern int32_t gPresetRandomHeroes[8];
// Per player, the starting bonus chosen in the scenario options: 0 artifact, 1 gold, 2 resource, 3 random
// (the default); a new game outside a campaign gives it.
extern int32_t gStartingBonusChoice[8];
