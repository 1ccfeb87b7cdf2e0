// The rules of the game state that the hero, town and player records call through hooks, so that tests
// can stand in for them: movement and experience of heroes, the building rules of towns, the gold
// income, and the screen's width that a new game asks for. InstallGameRules fills them for the program,
// the tools and the tests that want the real rules; other tests install recording ones. A hook left null
// answers as said beside it.
//
// Game thread only.
#pragma once

#include <cstdint>

class type_hero;
class type_town;

struct GameRuleHooks {
  // Whether the hero's movement left covers one step from its cell. Null: it does not.
  bool (*heroHasMovementLeft)(const type_hero& hero);
  // The hero's movement points for a new day, at sea or on land. Null: 0.
  int32_t (*heroMaxMovementPoints)(const type_hero& hero, bool atSea);
  // Adds experience (with the level-ups when asked and the message when asked); answers the levels
  // gained. Null: nothing changes, 0.
  int (*heroGainExperience)(type_hero& hero, int32_t amount, bool levelUp, bool message);
  // Records a building in the town's built set with its side effects on pools and paired buildings;
  // answers the building recorded. Null: nothing recorded, BUILDING_NONE.
  int (*townAddBuilding)(type_town& town, int building);
  // Constructs a building with all its consequences. Null: nothing.
  void (*townBuildBuilding)(type_town& town, int building, bool startWait, bool bonuses);
  // The player's gold per day (the flag is passed to each town's daily gold). Null: 0.
  int32_t (*computeGoldIncome)(int player, int flag);

  // Whether the running turn's time is up (the turn timer of network play). Null: it is not.
  bool (*turnTimeExpired)();

  // Half the columns of the adventure map's view, plus one (at most 16): it keeps the grail out of the
  // map's outer edge. Null: 10, the view of the 800-pixel-wide screen.
  int (*mapViewHalfColumns)();
};

extern GameRuleHooks gGameRuleHooks;

// Installs the rules built in the game state itself: hero movement and experience, the building of
// towns, the gold income, and the turn sequence that the game-state hand-over calls after a received
// state. The one set-up of the game's rules: the program's start-up, every worldtool command and the
// tests that want the real rules behind the hooks run it, so that each builds the same game.
void InstallGameRules();
