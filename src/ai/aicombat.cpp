#include "ai/aicombat.h"

#include <algorithm>

#include "combat/combatmgr.h"
#include "combat/spelleffects.h"

namespace {

bool Adjacent(const type_battle_stack& a, const type_battle_stack& b) {
  for (int x : {a.hex, a.GetSecondHex()}) {
    for (int y : {b.hex, b.GetSecondHex()}) {
      if (AreHexesAdjacent(x, y)) return true;
    }
  }
  return false;
}

// A hex the stack could stand on: on the field, not blocked, free or its own, not an edge column.
bool CanStandOn(const combatManager& manager, const type_battle_stack& stack, int hex) {
  if (!IsHexOnField(hex) || IsEdgeColumnHex(hex) || manager.IsHexBlocked(hex)) return false;
  const type_battle_stack* there = manager.hexes[hex].GetStack();
  return !there || there == &stack;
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
  const int speed = stack.creature.speed;
  int strikeFrom = -1, strikeCost = 0;
  int nearest = -1, nearestLeft = 0;
  for (int hex = 0; hex < COMBAT_HEXES; ++hex) {
    if (!CanStandOn(manager, stack, hex)) continue;
    const int cost = GetHexDistance(stack.hex, hex);
    if (cost > speed) continue;
    const int left = std::min(GetHexDistance(hex, target.hex), GetHexDistance(hex, target.GetSecondHex()));
    if (left == 1 && (strikeFrom < 0 || cost < strikeCost)) {
      strikeFrom = hex;
      strikeCost = cost;
    }
    if (nearest < 0 || left < nearestLeft) {
      nearest = hex;
      nearestLeft = left;
    }
  }
  if (strikeFrom >= 0) {
    manager.pendingAction = BATTLE_ACTION_MELEE;
    manager.actionParameters[0] = strikeFrom;
    return;
  }
  if (nearest >= 0 && nearest != stack.hex) {
    manager.pendingAction = BATTLE_ACTION_MOVE;
    manager.actionParameters[1] = nearest;
    return;
  }
  manager.pendingAction = BATTLE_ACTION_SKIP;
}
