#include "ai/aibattle.h"

#include <algorithm>

#include "ai/aicombat.h"
#include "ai/aisimbattle.h"
#include "combat/battleactions.h"
#include "combat/combatmgr.h"
#include "game/army.h"
#include "game/game.h"
#include "game/hero.h"

namespace {

BaselineBattleComputerPlayer gBaseline;
BattleComputerPlayer* gPlayer = &gBaseline;

bool Alive(const type_battle_stack& stack) {
  return stack.kind >= 0 && stack.count > 0 && !stack.IsGone();
}

// The nearest live enemy stack by hex distance (the first in slot order among equals).
const type_battle_stack* NearestEnemy(const combatManager& manager, const type_battle_stack& stack,
                                      int enemySide) {
  const type_battle_stack* best = nullptr;
  int bestDistance = 0;
  for (int s = 0; s < BATTLE_ARMY_SLOTS; ++s) {
    const type_battle_stack& other = manager.stacks[enemySide][s];
    if (!Alive(other) || other.IsWarMachine()) continue;
    const int d =
        std::min(GetHexDistance(stack.hex, other.hex), GetHexDistance(stack.hex, other.GetSecondHex()));
    if (!best || d < bestDistance) {
      best = &other;
      bestDistance = d;
    }
  }
  if (best) return best;
  for (int s = 0; s < BATTLE_ARMY_SLOTS; ++s) {
    const type_battle_stack& other = manager.stacks[enemySide][s];
    if (Alive(other)) return &other;
  }
  return nullptr;
}

}  // namespace

void BaselineBattleComputerPlayer::ChooseStackAction(combatManager& manager) {
  type_battle_stack* active = manager.GetActiveStack();
  if (!active) return;
  const int enemySide = 1 - manager.sideToAct;
  const type_battle_stack* nearest = NearestEnemy(manager, *active, enemySide);
  if (manager.tacticsPhase || !nearest) {
    manager.SetPendingAction(BATTLE_ACTION_SKIP, -1, -1, -1);
    return;
  }
  const bool shoots = active->CanShoot();
  if (active->IsWarMachine() && !shoots) {
    manager.SetPendingAction(BATTLE_ACTION_DEFEND, -1, -1, -1);
    return;
  }
  // The enemy worth most among those it can hit this turn (the first in slot order among equals).
  const type_battle_stack* best = nullptr;
  int bestValue = 0;
  for (int s = 0; s < BATTLE_ARMY_SLOTS; ++s) {
    const type_battle_stack& other = manager.stacks[enemySide][s];
    if (!Alive(other)) continue;
    if (!shoots) {
      AIMoveToAttack(*active, other);
      if (manager.pendingAction != BATTLE_ACTION_MELEE) continue;
    }
    const int value = other.GetFightValue(active->creature.defence, active->creature.attack);
    if (!best || value > bestValue) {
      best = &other;
      bestValue = value;
    }
  }
  if (shoots) {
    manager.SetPendingAction(BATTLE_ACTION_SHOOT, -1, (best ? best : nearest)->hex, -1);
    return;
  }
  AIMoveToAttack(*active, best ? *best : *nearest);
}

bool BaselineBattleComputerPlayer::ShouldRetreat(combatManager&) {
  // The baseline fights every battle to its end; leaving is the computer player's tactics' choice.
  return false;
}

void BaselineBattleComputerPlayer::ConsiderHeroSpell(combatManager&) {
  // The baseline casts nothing: the hero's spells are the computer player's battle tactics.
}

void BaselineBattleComputerPlayer::SimulateLosses(combatManager& manager, type_army& attacker,
                                                  type_army& defender) {
  const type_map_cell* cell = gpGame ? gpGame->GetMapCell(manager.mapPosition) : nullptr;
  SimulateBattleLosses(manager.heroes[0], manager.heroes[1], attacker, defender, manager.town, cell);
}

BattleComputerPlayer& GetBattleComputerPlayer() {
  return *gPlayer;
}

void SetBattleComputerPlayer(BattleComputerPlayer* player) {
  gPlayer = player ? player : &gBaseline;
}
