// The computer side's stack tactics in battle: for the active stack, shoot, strike (walking first when
// needed), walk towards a target, guard a friendly shooter, flee to a safer hex, shoot the walls, defend,
// wait or, in the tactics phase, place a shooter. The decision is written into the combat manager's
// pending action, which the battle carries out as it carries out a person's command; the same code
// plans, without acting, inside the round simulation. The only draws (the 75..100 factor of a melee
// target) come from the rule stream, which a network battle reseeds before every action, so both
// machines and a hidden replay choose alike. Game thread only.
#pragma once

#include <cstdint>

#include "ai/aibattle.h"
#include "ai/aidanger.h"

class combatManager;
struct type_battle_stack;
struct type_AI_battle_view;

// What the screen does when a computer stack starts to decide: the highlight of a hex that the user
// interface left is taken off and the battlefield redrawn. Null in a hidden battle or without a screen.
struct AITacticsScreenHooks {
  void (*clearHighlight)(combatManager& manager) = nullptr;
};
extern AITacticsScreenHooks gAITacticsScreenHooks;

void AIStackAction(combatManager& manager, int side);
void AIChooseShot(combatManager& manager, type_battle_stack& stack, bool planning, int side);
type_battle_stack* AIChooseShotTarget(combatManager& manager, type_battle_stack& shooter,
                                      const type_AI_battle_view& view, int& bestValue, int& aimHex);
int AIAreaShotValue(combatManager& manager, const type_battle_stack& shooter, int centre,
                    const type_AI_battle_view& view);
bool AIChooseWallTarget(combatManager& manager, int bestShotValue, int side, const type_AI_battle_view& view);
void AIPlaceShooterForTactics(combatManager& manager, type_battle_stack& stack);
int AIChooseMoveOrAttack(combatManager& manager, type_battle_stack& stack, bool planning, bool expectLosses,
                         int side);
// The acting melee stack's danger map as the difficulty asks for it; the threat mask of the enemy stacks
// that can hit an own stack this turn.
uint32_t AIBuildDangerMap(combatManager& manager, type_battle_stack& stack, type_AI_danger_map& danger,
                          const type_AI_battle_view& view);
bool AIPlanMeleeAction(combatManager& manager, type_battle_stack& stack, bool planning, bool expectLosses,
                       int& outValue, const type_AI_battle_view& view);
bool AIMoveTowards(combatManager& manager, type_battle_stack& stack, int targetHex,
                   const type_AI_danger_map* danger, bool considerWaiting);
bool AIGuardShooter(combatManager& manager, type_battle_stack& stack, const type_AI_battle_view& view);
bool AIFindGuardHex(combatManager& manager, const type_battle_stack& stack, const type_battle_stack& shooter,
                    int& hex, int& freeNeighbours);
bool AIFleeToSafety(combatManager& manager, type_battle_stack& stack, const type_AI_danger_map& danger);
bool AIRaiseCorpses(combatManager& manager, type_battle_stack& stack, int& bestValue,
                    const type_AI_battle_view& view);
bool AIUseCreatureAbility(combatManager& manager, type_battle_stack& stack, int& bestValue,
                          const type_AI_battle_view& view);
// A spell-casting creature's choice of a friendly stack (action 10), valued by the hero spell valuer in
// creature mode; a non-zero value in hand is kept 30 times in 100 without looking.
bool AICastCreatureSpell(combatManager& manager, type_battle_stack& caster, int& bestValue,
                         const type_AI_battle_view& view);

// The value of changing a morale or luck level a (bounded to -3..3) by b; positive points are worth p,
// negative ones n (negative).
double MoraleLuckValue(int a, int b, double p, double n);

// The computer player behind the battle's interface: the stack tactics, the leave-the-battle test
// (combatManager::AIShouldRetreat), the hero's spell (combatManager::AICastHeroSpell) and the losses of a
// cut-short battle (the simulated battle).
class TacticsBattleComputerPlayer final : public BattleComputerPlayer {
 public:
  void ChooseStackAction(combatManager& manager) override;
  bool ShouldRetreat(combatManager& manager) override;
  void ConsiderHeroSpell(combatManager& manager) override;
  void SimulateLosses(combatManager& manager, type_army& attacker, type_army& defender) override;
};

// The program's computer player (installed at start-up, and the default).
TacticsBattleComputerPlayer& GetTacticsBattleComputerPlayer();
