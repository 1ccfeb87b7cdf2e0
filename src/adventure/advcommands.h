// The screens and decisions that the adventure screen's keys and buttons open, which live in other
// subsystems (hero, kingdom and town screens, the front end's windows, the save dialog, digging, the
// adventure spells, the map clicks). Each screen installs its own when it is built; until then each
// default logs that the screen is not built and answers as if it were closed at once. Tests install
// recording ones. Game thread only.
#pragma once

#include <cstdint>

#include "shell/eventmessage.h"

struct type_map_cell;

// What the kingdom overview answers when the player chose to go to a town.
constexpr int KINGDOM_OVERVIEW_GO_TO_TOWN = 2;
// What the scenario information and the adventure options answer for "start the scenario again".
constexpr int ADVENTURE_ANSWER_RESTART = 111;

struct AdvCommandServices {
  // The kingdom overview; answers 2 to go to a town (written to town).
  int (*kingdomOverview)(int& town);
  void (*questLog)(int player);
  void (*puzzleMap)();
  void (*viewWorld)();
  // Answers 111 for a restart.
  int (*scenarioInfo)();
  int (*adventureOptions)();
  // Answers whether the map is to be left.
  bool (*systemOptions)();
  // The spell book of the selected hero (the adventure-spell command).
  void (*castSpell)();
  // Digging with the selected hero.
  void (*dig)();
  // The save-game dialog in the adventure map's save mode.
  void (*saveGame)();
  // The hero screen (click mode 2) and the town screen (click mode 3).
  void (*heroScreen)(int hero);
  void (*townScreen)(int town);
  // A press on the map view (widgets 0 and 37): the map click with its click mode. It may hand back an
  // object that a hero reached and its position.
  int (*mapClick)(EventMessage& msg, uint32_t& position, type_map_cell*& object);
  // A hero reached an object: the arrival and visit.
  void (*arriveAtObject)(type_map_cell* object, uint32_t position);
  // The map's mouse move over the map view (cursor and roll-over text).
  void (*mouseMoveOverMap)(int32_t x, int32_t y);
  // The front end's system options window, run modally: answers the command that closed it (102 load,
  // 105 quit, 106 save, 107 restart, 108 main menu) or 30721 when it was left without one.
  int (*systemOptionsWindow)();
};
extern AdvCommandServices gAdvCommandServices;

// The defaults back. Tests only.
void ResetAdvCommandServicesForTests();
