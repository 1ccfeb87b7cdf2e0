// The rules of the game state that the hero, town and player records call but that come with later
// code: movement and experience of heroes, the draws of tavern heroes and starting armies, the building
// rules of towns, the turn-replay producers, and what replayed records and the campaign's start ask of
// map objects and the fog of war. Each owner installs its function when it is built; tests
// install recording ones. A hook left null answers as said beside it.
//
// Game thread only.
#pragma once

#include <cstdint>

class type_hero;
class type_town;
struct type_map_hero;
struct type_map_cell;

struct GameRuleHooks {
  // Whether the hero's movement left covers one step from its cell. Null: it does not.
  bool (*heroHasMovementLeft)(const type_hero& hero);
  // The hero's movement points for a new day, at sea or on land. Null: 0.
  int32_t (*heroMaxMovementPoints)(const type_hero& hero, bool atSea);
  // Adds experience (with the level-ups when asked and the message when asked); answers the levels
  // gained. Null: nothing changes, 0.
  int (*heroGainExperience)(type_hero& hero, int32_t amount, bool levelUp, bool message);
  // A free hero for a tavern place: faction (-1 any), the class of the hero in the other place (16
  // none), whether this is the first place. Answers a hero id, 128 when none. Null: 128.
  int (*pickTavernHero)(int faction, int partnerClass, bool firstPlace);
  // Gives the hero its starting army from its traits (one creature only when asked). Null: nothing.
  void (*giveStartingArmy)(int hero, bool oneCreature);
  // Records a building in the town's built set with its side effects on pools and paired buildings;
  // answers the building recorded. Null: nothing recorded, BUILDING_NONE.
  int (*townAddBuilding)(type_town& town, int building);
  // Constructs a building with all its consequences. Null: nothing.
  void (*townBuildBuilding)(type_town& town, int building, bool startWait, bool bonuses);
  // Appends the replay record of a hero entering the map (new owner, packed position, boat state).
  // Null: nothing.
  void (*recordShowHero)(type_hero& hero, int newOwner, uint32_t position, bool inBoat);
  // Appends the replay record of a hero leaving the map or changing owner off it. Null: nothing.
  void (*recordHideHero)(type_hero& hero, int newOwner, bool offMap);

  // Changes a mine's owner. Mode 3, a replayed claim: no record and no message, but the new owner sees
  // around the mine and the all-mines victory condition is checked again. Null: nothing.
  void (*setMineOwner)(int mine, int newOwner, int mode);
  // Writes a placed object back into the cells of its footprint (their data words taken from the object
  // when update is set). An index naming no placed object does nothing. Null: nothing.
  void (*stampObject)(int32_t objectIndex, int update);
  // Sets a placed hero up from its map definition. Null: nothing.
  void (*setupHeroFromMapDefinition)(type_hero& hero, const type_map_hero& definition);
  // The special ground of a map cell (33, 21, 46, or 0 for none), which the map's placed objects decide.
  // Null: 0.
  int (*specialGround)(const type_map_cell& cell);
  // The index of a boat record free for a new boat, appending one while fewer than 64 exist; -1 when
  // none can be had. Null: -1.
  int (*allocBoat)();
  // Whether the scenario's acquire-artifact (or upgrade-town) victory condition is met now. Null: no.
  bool (*checkAcquireArtifact)();
  bool (*checkUpgradeTown)();
  // Evaluates victory and loss for every player (forced: even outside the local turn). Null: nothing.
  void (*checkVictoryAndLoss)(bool forced);
  // Marks the cells within the radius around (x, y, level) explored for the player's team, recording
  // the change for the replay unless told not to. Null: nothing.
  void (*revealCircle)(int x, int y, int level, int player, int radius, bool noRecord);
  // A hero for a player's main town or random hero: the faction's two classes, the player, the carried
  // place of a campaign. Answers a hero id. Null: 0 (as when no free hero is left).
  int (*pickStartingHero)(int faction, int player, int carriedPlace);
  // The town's growth of a creature kind from a flagged dwelling changes by amount. Null: nothing.
  void (*townAddDwellingGrowth)(type_town& town, int creatureKind, int amount);
  // The player's gold per day (the flag is passed to each town's daily gold). Null: 0.
  int32_t (*computeGoldIncome)(int player, int flag);
  // Appends the replay record of a boat coming onto the map at a packed position. Null: nothing.
  void (*recordShowBoat)(int boat, uint32_t newPosition);
};

extern GameRuleHooks gGameRuleHooks;

// Installs the rules built in the game state itself: hero movement and experience, and the building
// of towns. Run at start-up; tests that want the real rules behind the hooks run it too.
void InstallHeroAndTownRules();
