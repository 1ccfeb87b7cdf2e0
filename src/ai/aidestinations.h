// Where a computer hero goes: the path search floods the map from the hero, every reachable place worth a
// visit becomes a candidate (map objects valued by the object valuation, unexplored ground, the guessed
// grail spot, plain cells out of danger), and the candidates are scored by value, the value of the
// objects around them, the danger enemy heroes cast on them, their cost and a random factor. The other
// heroes of the kingdom claim what they are heading for, so two heroes do not chase one object. Also here:
// the danger map the turn driver hands to the search, the price of a boat at a boat spot and the count
// of unexplored cells around a place. Game thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/position.h"

class type_hero;
class searchArray;
struct type_search_cell;

// A destination as the turn driver, the destination choice and the walk pass it between them; a
// candidate has the same shape.
struct type_AI_target {
  uint32_t position = NO_POSITION;  // x all ones: no destination
  int32_t value = 0;  // a candidate's value; a target's value class (above 0 worth taking, 0 out of danger)
  int32_t cost = 0;   // movement points to the destination (a candidate's surcharged search cost)
  uint8_t direct = 0;
  uint8_t final = 0;  // not to be planned away from
  bool HasPosition() const { return (position & POSITION_X_BITS) != POSITION_X_BITS; }
  void Clear() { *this = type_AI_target{}; }
};

// The danger of a certain defeat; a cell at or below AI_DANGER_CLOSED is not entered beyond today.
constexpr int32_t AI_DANGER_DEATH = -1000000000;
// Anything at or below this counts as lost or closed.
constexpr int32_t AI_VALUE_CLOSED = -500000000;
// A target that fulfils the victory condition.
constexpr int32_t AI_VALUE_VICTORY = 5000000;
// The claim map's "nobody heads here".
constexpr uint16_t AI_UNCLAIMED = 65535;
// A candidate's cost while a hero to hire is weighed.
constexpr int32_t AI_HIRING_COST = 10000;
constexpr int AI_OBJECT_KINDS = 165;

// Object kinds a hero claims for itself, and what finding an object of a kind in the fog is worth.
extern std::array<uint8_t, AI_OBJECT_KINDS> gAIClaimableKind;
extern std::array<int32_t, AI_OBJECT_KINDS> gAIRevealBonus;
// Fills both tables (run once at start-up; safe to run again).
void AIInitDestinationTables();

// What the destination choice asks of work that lives elsewhere: the battle estimate of the hero
// attacking an enemy hero (negative: a loss for the hero), the value of an artifact for a kingdom, and
// the idle work that keeps the window alive in long searches. Null: no estimate (no danger), no value,
// no idle work.
struct AIDestinationHooks {
  int32_t (*enemyHeroEstimate)(const type_hero& hero, const type_hero& enemy);
  int32_t (*artifactValueForPlayer)(int artifact, int extra, int player);
  void (*idleTick)();
};
extern AIDestinationHooks gAIDestinationHooks;

// The danger map: an int a cell and level, index (level x size + y) x size + x.
using AIDangerMap = std::vector<int32_t>;

// Chooses the hero's destination with the search limited to budget; writes target, the caller's raw
// score (value), and the hero's planned destination, cost beyond today and final flag. Answers the
// chosen score (scaled by 100 / cost above a cost of 100).
int32_t AIChooseHeroDestination(type_hero& hero, int32_t budget, type_AI_target& target, int32_t& value,
                                bool firstPlanning, bool urgentExploration);
// Fills the candidates from the search (which keeps the hero's own search); answers the danger at the
// hero's cell.
int32_t AICollectDestinations(searchArray& search, type_hero& hero, std::vector<type_AI_target>& candidates,
                              int32_t budget, bool forHiring, bool firstPlanning, bool urgentExploration);
// Runs the hero's own search and fills the claims of the kingdom's other heroes; answers the danger at
// the hero's cell.
int32_t AIMarkClaimedCells(int32_t budget, type_hero& hero, searchArray& search,
                           std::vector<uint16_t>& claims, int mode);
void AIAddGrailCandidate(type_hero& hero, searchArray& search, std::vector<type_AI_target>& candidates,
                         const std::vector<uint16_t>& claims);
void AISpreadCandidateValues(type_hero& hero, std::vector<int32_t>& valueMap,
                             const std::vector<type_AI_target>& candidates);
int32_t AIScoreCandidate(type_AI_target& candidate, const type_hero& hero,
                         const std::vector<int32_t>& valueMap, const type_search_cell& searchCell);
// When the hero stands on an object's entry cell: a free neighbour as the target, cost out 0.
void AIStepOffObject(type_AI_target& target, type_hero& hero, int32_t& costOut, const searchArray& search);
// The danger map for the hero: every enemy hero's reach weighted by the estimate of fighting it.
void AIBuildDangerMap(type_hero& hero, AIDangerMap& danger);
void AIAddEnemyHeroDanger(type_hero& hero, type_hero& enemy, AIDangerMap& danger);
// Minus the weighted cost to the hero's kingdom of a boat at the position; AI_BOAT_UNSERVED when no own
// town or boat builder serves it.
int32_t AIComputeBoatCost(const type_hero& hero, uint32_t position);
// The player's unexplored cells within the radius of the position, each object entry among them adding
// its kind's reveal bonus.
int32_t AICountUnexplored(uint32_t position, int radius, int player);

// A positive score per 100 movement points once the cost is above 100, at least 1.
int32_t AIScoreForCost(int32_t score, int32_t cost);
// The reach within which a destination counts as close: 21 % of the day's movement.
int32_t AIShortStepThreshold(int32_t movementOfDay);
// Whether the player has explored the cell (false off the map).
bool AIExplored(uint32_t position, int player);
// A random factor's draw, 76..100, from the rule generator.
int AIRandomFactor();
// The danger map's index of a position, or -1 off the map.
long AIDangerIndex(uint32_t position);
