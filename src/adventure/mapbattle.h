// Battles started on the adventure map: one entry point (advManager::BattleFromMap, mapbattle.cpp) for
// every fight of the map, the guards split into stacks (advManager::FightGuards), the removal of a
// defeated hero with its fade, and what the map asks of work that is not built yet (the computer
// player's simulator and army handling, the waits for a peer, the trade screen), reached through
// gMapBattleServices. Game thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "game/army.h"
#include "game/battleresult.h"

class combatManager;
class type_hero;
class type_town;

// The guard army a hero meets: the seed of the position, the stacks and the two draws (the stack-count
// draw r 1..100 and the upgrade draw 0..99, -1 when not drawn).
struct GuardSplit {
  uint32_t seed = 0;
  int stacks = 0;
  type_army army;
  int stackDraw = -1;
  int upgradeDraw = -1;
};

// The seed of a guard fight at a position: y x 276589 + level x 310111 + x x 248071 + 155303, in
// unsigned 32 bits.
uint32_t GuardPositionSeed(int x, int y, int level);
// Stacks by the ratio of hero strength to guard strength before the random change.
int GuardStackCount(double ratio);
// A creature's fight value (its first value word, the battle's own measure, not the army value the
// computer player weighs armies by) in the strength sums; a value of 0 counts as 1.
int64_t GuardFightValue(int kind);
// Seeds the rule generator with the position's seed and splits the guards (count of kind, and
// secondCount of secondKind in secondStacks stacks, secondKind -1 for none) for a hero of the strength.
GuardSplit SplitGuards(int64_t heroStrength, int kind, int32_t count, uint32_t position, int secondKind,
                       int32_t secondCount, int secondStacks);
// The guards left after the fight: the counts of the slots of the basic kind only.
int32_t CountGuardsLeft(const type_army& guards, int kind);

struct MapBattleServices {
  // The computer player's battle simulator for a fight with no human: true when the attacker won. The
  // armies are left as the fight leaves them.
  bool (*simulateBattle)(type_hero* attacker, type_army* attackerArmy, type_hero* defender, type_army* defenderArmy,
                         type_town* town, uint32_t position);
  // Runs the prepared combat manager until its battle ends.
  void (*runCombat)(combatManager& manager);
  // Before a battle a computer attacker merges, picks and sorts its army; a computer defender with the
  // better tactics rearranges its own.
  void (*aiPrepareAttackerArmy)(type_hero* attacker, type_army& army);
  void (*aiArrangeDefenderArmy)(type_hero& defender, type_army& army);
  // The waits for a peer: the battle record sent back by the defender's machine, and the defender's
  // level choice (message 1011). False when the session or the peer ended first.
  bool (*waitForRemoteBattle)(int player, std::vector<uint8_t>& record);
  bool (*waitForLevelPick)(int player, std::vector<uint8_t>& message);
  // The computer's meeting with a hero of its own team and its visit of a town.
  void (*aiHeroMeeting)(type_hero& hero, type_hero& other);
  void (*aiVisitTown)(type_hero& hero, type_town& town);
  // The trade screen of two heroes (run modally).
  void (*runTradeScreen)(type_hero& hero, type_hero& other);
};
extern MapBattleServices gMapBattleServices;
MapBattleServices BaselineMapBattleServices();

// Until the computer player decides battles itself: the army of higher strength (type_army's fight value)
// wins whole, the loser's army is emptied; a tie goes to the defender.
bool SimulateBattleByArmyStrength(type_hero* attacker, type_army* attackerArmy, type_hero* defender,
                                  type_army* defenderArmy, type_town* town, uint32_t position);

// Globals of a battle from the map: the two network players of the battle, the retreat and surrender
// bytes a record carries (game/battleresult.h), and the sprite-cache trim level while a battle runs.
extern int32_t gMapSpriteTrimLevel;
// The number of map sprites held: above 900 a battle trims level 1, above 2900 level 2.
extern int32_t gMapSpritesCached;

// Points the dispatcher's garrison fights, the walk's pick-up fade and the object removal hook at the
// battles and removals of the map; the adventure manager installs them when it is built.
void InstallMapBattleHooks();
// The services and globals back to the baseline. Tests only.
void ResetMapBattleForTests();
