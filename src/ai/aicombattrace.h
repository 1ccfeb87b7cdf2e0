// What the computer player's battle decisions can tell a watching tool: every spell it weighed before a
// cast, the threshold and strength share of each leave-the-battle test, each arrow tower's scores and
// target. Null entries (the program's) cost nothing. Game thread only.
#pragma once

struct AICombatTrace {
  // A spell weighed for the hero (or a creature): its final value after the reserve and random factors.
  void (*spellCandidate)(int spell, int value, int targetHex, bool timely) = nullptr;
  // The leave test's threshold u and the side's share of the battle's strength.
  void (*retreatTest)(float threshold, float share) = nullptr;
  // A tower's score of an attacking stack (battle slot), and the tower's choice (-1 none).
  void (*towerScore)(int slot, int score) = nullptr;
  void (*towerTarget)(int slot) = nullptr;
};
extern AICombatTrace gAICombatTrace;
