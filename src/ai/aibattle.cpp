#include "ai/aibattle.h"

#include <algorithm>

#include "ai/aicombat.h"
#include "combat/battleactions.h"
#include "combat/combatmgr.h"
#include "game/army.h"
#include "game/hero.h"

namespace {

BaselineBattleComputerPlayer gBaseline;
BattleComputerPlayer* gPlayer = &gBaseline;

bool Alive(const type_battle_stack& stack) {
  return stack.kind >= 0 && stack.count > 0 && !stack.IsGone();
}

// The nearest live enemy stack by hex distance (the first in slot order among equals).
const type_battle_stack* NearestEnemy(const combatManager& manager, const type_battle_stack& stack, int enemySide) {
  const type_battle_stack* best = nullptr;
  int bestDistance = 0;
  for (int s = 0; s < BATTLE_ARMY_SLOTS; ++s) {
    const type_battle_stack& other = manager.stacks[enemySide][s];
    if (!Alive(other) || other.IsWarMachine()) continue;
    const int d = std::min(GetHexDistance(stack.hex, other.hex), GetHexDistance(stack.hex, other.GetSecondHex()));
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
  const type_battle_stack* target = NearestEnemy(manager, *active, enemySide);
  if (manager.tacticsPhase || !target) {
    manager.SetPendingAction(BATTLE_ACTION_SKIP, -1, -1, -1);
    return;
  }
  if (active->IsWarMachine()) {
    if (active->kind == CREATURE_BALLISTA) {
      manager.SetPendingAction(BATTLE_ACTION_SHOOT, -1, target->hex, -1);
    } else {
      manager.SetPendingAction(BATTLE_ACTION_DEFEND, -1, -1, -1);
    }
    return;
  }
  if (active->CanShoot()) {
    manager.SetPendingAction(BATTLE_ACTION_SHOOT, -1, target->hex, -1);
    return;
  }
  AIMoveToAttack(*active, *target);
}

bool BaselineBattleComputerPlayer::ShouldRetreat(combatManager& manager) {
  const int side = manager.sideToAct;
  if (side < 0 || side >= BATTLE_SIDES || !manager.heroes[side]) return false;
  for (const type_hero* hero : manager.heroes) {
    if (hero && hero->IsWearing(ARTIFACT_NO_RETREAT)) return false;
  }
  const int64_t own = manager.GetFightValue(side);
  const int64_t enemy = manager.GetFightValue(1 - side);
  return own * 10 < enemy;
}

void BaselineBattleComputerPlayer::ConsiderHeroSpell(combatManager&) {
  // The baseline casts nothing: the hero's spells are the computer player's battle tactics.
}

void BaselineBattleComputerPlayer::SimulateLosses(combatManager& manager, type_army& attacker,
                                                  type_army& defender) {
  const int64_t a = manager.GetFightValue(0);
  const int64_t d = manager.GetFightValue(1);
  type_army& loser = a < d ? attacker : defender;
  type_army& winner = a < d ? defender : attacker;
  const int64_t lost = std::min(a, d), kept = std::max<int64_t>(1, std::max(a, d));
  for (int s = 0; s < ARMY_SLOTS; ++s) {
    if (loser.kind[s] != ARMY_EMPTY) loser.count[s] = 0;
    if (winner.kind[s] == ARMY_EMPTY || winner.count[s] <= 0) continue;
    const int64_t dead = static_cast<int64_t>(winner.count[s]) * lost / kept;
    winner.count[s] = static_cast<int32_t>(std::max<int64_t>(1, winner.count[s] - dead));
  }
}

BattleComputerPlayer& GetBattleComputerPlayer() {
  return *gPlayer;
}

void SetBattleComputerPlayer(BattleComputerPlayer* player) {
  gPlayer = player ? player : &gBaseline;
}
