// A computer kingdom's watch over its towns: every enemy hero that could reach one of its towns before
// its next turn and win there marks the town threatened and gets a target value that draws the kingdom's
// heroes to it; the garrison purchaser, the same walk with another answer, buys defenders for such a
// town. The threat counts live here (kept for the running game, cleared by each check); the computer
// turn reads them through its hook. Uses the shared path search: no other search may run meanwhile.
// Game thread only.
#pragma once

#include <cstdint>

class type_hero;
class type_town;

class type_town_threat_checker {
 public:
  explicit type_town_threat_checker(int checkingPlayer) : player(checkingPlayer) {}
  virtual ~type_town_threat_checker() = default;

  // Clears every town's threat count.
  virtual void Reset();
  virtual bool SkipTown(const type_town& town);
  // Counts one more threat against the town.
  virtual void OnTownThreatened(type_town& town);

  // Reset, then every hero of every player outside the checking player's team still in the game.
  void Run();
  void CheckTownsAgainstHero(type_hero& hero);

  int32_t player;
  // The hero being checked, while its threat is answered.
  const type_hero* threatening = nullptr;
};

// The same walk buying defenders for each town a hero threatens; it counts nothing.
class type_garrison_purchaser : public type_town_threat_checker {
 public:
  using type_town_threat_checker::type_town_threat_checker;
  void Reset() override {}
  void OnTownThreatened(type_town& town) override;
};

// Whether the hero (with a copy of its army, side factor 1.25) beats the town's defenders (no hero, side
// factor 0.75) and keeps strength.
bool AITownThreatened(const type_hero& hero, const type_town& town);

// The threat count of a town (0 for one the game does not hold).
int AITownThreatLevel(const type_town& town);
// The purchaser's run, then the checker's, for the player's towns.
void AIDefendTowns(int player);

// Installs the town defence and the threat counts into the computer turn's hooks.
void InstallTownDefenceHooks();
