#include "ai/aicombat.h"

#include <algorithm>

#include "adventure/searcharray.h"
#include "combat/combatmgr.h"
#include "combat/spelleffects.h"

namespace {

// A search over the whole field: the way to a target however many turns it takes.
constexpr int kWholeFieldLimit = 1000;

bool Adjacent(const type_battle_stack& a, const type_battle_stack& b) {
  for (int x : {a.hex, a.GetSecondHex()}) {
    for (int y : {b.hex, b.GetSecondHex()}) {
      if (AreHexesAdjacent(x, y)) return true;
    }
  }
  return false;
}

int HexOf(const type_search_cell& cell) {
  return static_cast<int>(cell.position & 0x3FF);
}

// The target's hexes the search may strike at: its own, and a two-hex body's second.
int TargetHexes(const type_battle_stack& target, int out[2]) {
  out[0] = target.hex;
  if (!target.IsTwoHex() || target.GetSecondHex() == target.hex) return 1;
  out[1] = target.GetSecondHex();
  return 2;
}

}  // namespace

void AIMoveToAttack(type_battle_stack& stack, const type_battle_stack& target) {
  if (!gpCombatManager) return;
  combatManager& manager = *gpCombatManager;
  stack.targetSide = target.side;
  stack.targetSlot = target.slot;
  stack.targetHex = target.hex;
  manager.actionParameters[0] = -1;
  manager.actionParameters[1] = target.hex;
  manager.actionParameters[2] = -1;
  if (Adjacent(stack, target)) {
    manager.pendingAction = BATTLE_ACTION_MELEE;
    return;
  }
  manager.pendingAction = BATTLE_ACTION_SKIP;
  searchArray* search = gpSearchArray;
  const int speed = stack.GetSpeed();
  if (!search || speed <= 0) return;
  // The search marks the stacks of every side but its own as attackable: the target's side is the other
  // one, which lets a berserk stack find a stack of its own side too.
  const int side = 1 - target.side;
  int aims[2];
  const int aimCount = TargetHexes(target, aims);
  // A strike this turn: the search reaches a hex beside the target within the stack's speed; the path
  // then holds the target's cell first and the hex to strike from is its step's origin.
  for (int i = 0; i < aimCount; ++i) {
    if (!search->FindCombatPath(&stack, side, aims[i], false, speed, -1) || search->path.empty()) continue;
    const type_search_cell& first = *search->path.front();
    if (HexOf(first) != aims[i]) continue;
    const int from = static_cast<int>(first.predecessor & 0x3FF);
    manager.pendingAction = BATTLE_ACTION_MELEE;
    manager.actionParameters[0] = from == stack.hex ? -1 : from;
    manager.actionParameters[1] = aims[i];
    return;
  }
  // Out of reach this turn: along the searched way to the target, as far as this turn carries it (the
  // dearest hex of the way it can stand on within its speed).
  for (int i = 0; i < aimCount; ++i) {
    if (!search->FindCombatPath(&stack, side, aims[i], false, kWholeFieldLimit, -1)) continue;
    int destination = -1, destinationCost = -1;
    for (const type_search_cell* cell : search->path) {
      const int hex = HexOf(*cell);
      if (hex == aims[0] || (aimCount > 1 && hex == aims[1])) continue;
      if ((cell->flags & SEARCH_PASS_OVER_BITS) != 0 || cell->cost > speed) continue;
      if (cell->cost > destinationCost) {
        destination = hex;
        destinationCost = cell->cost;
      }
    }
    if (destination < 0 || destination == stack.hex) continue;
    manager.pendingAction = BATTLE_ACTION_MOVE;
    manager.actionParameters[1] = destination;
    return;
  }
}
