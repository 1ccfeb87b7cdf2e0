// Where a melee stack of the computer side may stand: the danger map (what the acting stack would lose
// on each hex of the field) and the attack planner (the hex to strike a target from, weighing the danger
// with what the strike gains on other stacks and what it exposes). Game thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "combat/combathex.h"

class combatManager;
class searchArray;
struct type_battle_stack;
struct type_search_cell;
struct type_AI_battle_view;

using type_AI_danger_map = std::array<int32_t, COMBAT_HEXES>;

// A hex flag of the battlefield: a damaging obstacle (the fire wall) stands on it.
constexpr int32_t AI_HEX_DAMAGING_OBSTACLE = 0x10;

// The battlefield search's cell of a hex (null off the field or before any search), and whether the hex
// ends a walk (the moat, a stopping obstacle).
const type_search_cell* AISearchCell(int hex);
bool AIEndsWalk(int hex);
// Whether the acting stack cannot stand on the hex by its last search: the search never stood there, or
// only passed over it. A hex held by another stack is marked reachable when the stack can strike what
// stands there, but it is no place to strike from.
bool AIBlockedForStanding(int hex);

// Minus the fight value of the stack's remaining health: the floor of the reach and adjacency marks.
int AIWholeStackLoss(const type_battle_stack& stack, const type_AI_battle_view& view);
// The hex the second body hex of a two-hex stack covers when the stack stands on `hex` (the hex itself
// for a one-hex stack; -1 off the field).
int AISecondHexAt(const type_battle_stack& stack, int hex);
// The lower danger of the two body hexes of the stack standing on the hex.
int AIDangerAt(const type_AI_danger_map& danger, const type_battle_stack& stack, int hex);

void AIMarkObstacleDanger(combatManager& manager, const type_battle_stack& stack, type_AI_danger_map& danger,
                          const type_AI_battle_view& view);
void AIMarkEnemyReachDanger(combatManager& manager, type_battle_stack& stack, type_AI_danger_map& danger,
                            uint32_t& threatMask, const type_AI_battle_view& view);
void AIMarkAllAroundDanger(combatManager& manager, type_battle_stack& stack, type_battle_stack& enemy,
                           type_AI_danger_map& danger, int floor, const type_AI_battle_view& view);
void AIMarkClusterDanger(combatManager& manager, const type_battle_stack& stack, type_AI_danger_map& danger,
                         uint32_t threatMask, const type_AI_battle_view& view);

// The hexes from which the attacker can strike the target within its speed, by the last search.
void AICollectAttackHexes(const type_battle_stack& target, const type_battle_stack& attacker,
                          searchArray& search, std::vector<int>& out);
// The neighbours first..end-1 of a hex that the last search reached at a cost within the limit.
void AICollectHexesInReach(searchArray& search, int hex, const type_battle_stack& stack, int firstDirection,
                           int endDirection, int costLimit, std::vector<int>& out);

int AIMultiStrikeExtraValue(int side, const type_battle_stack& attacker, int standingHex, int creatures,
                            const type_battle_stack& target, int targetHex, const type_AI_battle_view& view);
int AIBreathExtraValue(int side, const type_battle_stack& attacker, int standingHex, int creatures,
                       const type_battle_stack& target, int targetHex, const type_AI_battle_view& view);

// Finds, around one target, the hex to strike it from. Reads the reach marks of the acting stack's last
// search.
class type_AI_attack_planner {
 public:
  type_AI_attack_planner(type_battle_stack& attacker, type_battle_stack& target,
                         const type_AI_danger_map& danger, const type_AI_battle_view& view);
  bool FindBestHex();
  void ScanHexes(int centre, int firstDirection, int endDirection);
  int TurnsToHex(int hex) const;
  int BlockingValue(int hex, uint32_t& counted) const;

  type_battle_stack& attacker;
  int32_t speed = 0;
  type_battle_stack& target;
  searchArray* search = nullptr;
  const type_AI_danger_map& danger;
  int32_t targetCreaturesLeft = 0;
  int32_t attackerCreatures = 0;
  int32_t bestValue = 0;
  int32_t bestHex = -1;
  int32_t bestTurns = 0;
  const type_AI_battle_view& view;
};
