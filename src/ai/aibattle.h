// The computer player's choices in battle, behind one interface: the action of a computer-controlled
// stack, whether a side leaves the battle, the hero's spell of a round, and the losses of a battle cut
// short by simulation. The baseline below plays plainly; the program puts the computer player's stack
// tactics (ai/aitactics.h) in its place at start-up through SetBattleComputerPlayer. Choices set the
// combat manager's pending action; the baseline draws nothing, the tactics draw only from the rule
// stream, which a network battle sends with every action, so two machines of a battle stay in step.
// Game thread only.
#pragma once

#include <cstdint>

class combatManager;
class type_army;

class BattleComputerPlayer {
 public:
  virtual ~BattleComputerPlayer() = default;
  // Sets the pending action of the active stack.
  virtual void ChooseStackAction(combatManager& manager) = 0;
  // Whether the side to act leaves the battle. Never while a hero wears the artifact that forbids it.
  virtual bool ShouldRetreat(combatManager& manager) = 0;
  // May cast a spell of the side to act's hero (the caller has checked that it can).
  virtual void ConsiderHeroSpell(combatManager& manager) = 0;
  // The losses of both armies for a battle cut short; counts in the copies are lowered.
  virtual void SimulateLosses(combatManager& manager, type_army& attacker, type_army& defender) = 0;
};

// The baseline: a stack shoots, or strikes, the enemy of highest fight value it can hit this turn, else
// walks towards the nearest enemy; war machines that cannot shoot defend; it never leaves a battle and
// casts no hero spells; the losses of a cut-short battle are the computer player's simulated battle.
class BaselineBattleComputerPlayer final : public BattleComputerPlayer {
 public:
  void ChooseStackAction(combatManager& manager) override;
  bool ShouldRetreat(combatManager& manager) override;
  void ConsiderHeroSpell(combatManager& manager) override;
  void SimulateLosses(combatManager& manager, type_army& attacker, type_army& defender) override;
};

BattleComputerPlayer& GetBattleComputerPlayer();
// Null puts the baseline back.
void SetBattleComputerPlayer(BattleComputerPlayer* player);
