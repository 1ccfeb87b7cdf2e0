#include "ai/aicombat.h"

#include <algorithm>

#include "adventure/searcharray.h"
#include "ai/aitactics.h"
#include "combat/battleactions.h"
#include "combat/combatmgr.h"
#include "combat/spelleffects.h"

namespace {

// A search over the whole field: the way to a target however many turns it takes.
constexpr int kWholeFieldLimit = 127;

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

}  // namespace

void AIMoveToAttack(type_battle_stack& stack, const type_battle_stack& target) {
  if (!gpCombatManager) return;
  combatManager& manager = *gpCombatManager;
  stack.targetSide = target.side;
  stack.targetSlot = target.slot;
  stack.targetHex = target.hex;
  manager.SetPendingAction(BATTLE_ACTION_SKIP, -1, -1, -1);
  if (Adjacent(stack, target)) {
    manager.SetPendingAction(BATTLE_ACTION_MELEE, -1, target.hex, -1);
    return;
  }
  searchArray* search = gpSearchArray;
  if (!search) return;
  // A two-hex target against the field's edge is aimed at by its inner hex.
  int aim = target.hex;
  if (target.IsTwoHex() && IsEdgeColumnHex(target.hex)) aim = target.GetSecondHex();
  // The search marks the stacks of every side but its own as attackable: the target's side is the other
  // one, which lets a berserk stack find a stack of its own side too.
  const int side = 1 - target.side;
  if (!search->FindCombatPath(&stack, side, aim, manager.tacticsPhase != 0, kWholeFieldLimit, -1) ||
      search->path.empty())
    return;
  // The path holds the target's cell first; the hex to strike from is its step's origin.
  const type_search_cell& first = *search->path.front();
  const int from = static_cast<int>(first.predecessor & 0x3FF);
  if (HexOf(first) != aim || !IsHexOnField(from)) return;
  const bool slowedMachine = stack.IsWarMachine() && stack.HasEffect(EFFECT_SLOW);
  const int speed = slowedMachine ? 0 : stack.GetSpeed();
  if (first.cost > speed) {
    stack.targetSide = -1;
    stack.targetSlot = -1;
    AIMoveTowards(manager, stack, from, nullptr, false);
    return;
  }
  manager.SetPendingAction(BATTLE_ACTION_MELEE, from == stack.hex ? -1 : from, aim, -1);
}
