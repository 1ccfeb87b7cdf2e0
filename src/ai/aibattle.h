// The computer player's choices in battle, behind one interface: the action of a computer-controlled
// stack, whether a side leaves the battle, the hero's spell of a round, and the losses of a battle cut
// short by simulation. The computer player (ai/aitactics.h) answers unless a test puts another in its
// place through SetBattleComputerPlayer. Choices set the combat manager's pending action; they draw only
// from the rule stream, which a network battle reseeds before every action, so two machines of a battle
// stay in step. Game thread only.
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

BattleComputerPlayer& GetBattleComputerPlayer();
// Null puts the program's computer player (ai/aitactics.h) back; tests put their own in its place.
void SetBattleComputerPlayer(BattleComputerPlayer* player);
