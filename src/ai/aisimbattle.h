// The computer player's battle without a battlefield: two armies become lists of strengths that fight
// for at most three rounds of shots, approach, melee and hero spells, then a closing blow. It weighs a
// fight before a computer hero takes it (EstimateBattleOutcome), resolves a battle of two computer sides
// on the map that nobody watches (SimulateBattle), and gives the losses of a battle the combat manager
// does not show (SimulateBattleLosses). The spell rules are the battle's own (the spell table, the
// resistance rules and the heroes' spell damage). Every draw is the rule generator's, so one seed gives
// one battle everywhere; the estimate draws nothing. Game thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "ai/aispellcandidate.h"
#include "game/army.h"

class type_hero;
class type_town;
struct type_map_cell;

constexpr int32_t AI_BATTLE_LOST = -1000000000;
constexpr int32_t AI_VICTORY_TARGET_VALUE = 5000000;

// The side factors of the enemy in an estimate against a human seat, by difficulty 0..4.
constexpr float kAIHumanEnemySideFactor[5] = {0.5f, 0.5f, 1.0f, 1.25f, 1.25f};

class type_sim_army;

struct type_sim_stack {
  int32_t slot = 0;
  int32_t kind = -1;
  int32_t count = 0;
  int32_t startCount = 0;
  int32_t speed = 0;
  double meleeShare = 0.2;
  double durability = 1.0;
  double rangedShare = 0.0;
  double valuePerHitPoint = 0.0;
  int32_t arrivalRound = 0;
  int32_t unitValue = 0;
  int32_t strength = 0;

  // What a modifier spell is worth on this stack; caster and target hero as the spell rules take them.
  int32_t ModifierValue(const type_AI_spell_candidate& choice, const type_hero* caster,
                        const type_hero* target) const;
  // What raising the stack's dead is worth (spells 38 and 39), in strength.
  int32_t RaiseValue(const type_AI_spell_candidate& choice, const type_hero* caster) const;
  // The strength a damage spell of the base damage takes from this stack (at most its strength).
  int32_t DamageValue(int spell, int32_t baseDamage, const type_hero* caster, const type_hero* target) const;
  // The unit value where the simulator divides by it: a value below 1 counts 1.
  int32_t Divisor() const { return unitValue < 1 ? 1 : unitValue; }
};

// What one simulated round showed, for the world tool.
struct type_sim_round {
  int round = 0;
  bool engage[2] = {};
  int spells[2] = {-1, -1};
  int32_t totals[2] = {};
};

class type_sim_army {
 public:
  type_sim_army(type_hero* hero, type_army* army, const type_hero* enemyHero, const type_town* town,
                const type_map_cell* cell, double sideFactor);
  type_sim_army(const type_sim_army&) = default;
  type_sim_army& operator=(const type_sim_army&) = default;

  void BuildStacks(double sideFactor);
  void SetSiegeWalls(const type_town* town);
  // The survivors into the army: a side with nothing left loses every stack and, when asked, its hero
  // leaves the map.
  void WriteBack(bool removeBeatenHero, const type_town* town);

  int FindNextChainTarget(uint32_t hit, const type_sim_army& enemy, int from, int32_t damage) const;
  int32_t ChainValue(const type_AI_spell_candidate& choice, const type_sim_army& enemy) const;
  int32_t AdjacentValue(const type_AI_spell_candidate& choice, const type_sim_army& enemy, int stacks) const;
  void ChooseDamageTarget(type_AI_spell_candidate& choice, const type_sim_army& enemy) const;
  void ApplyChain(const type_AI_spell_candidate& choice, type_sim_army& enemy) const;
  void ApplyAdjacent(const type_AI_spell_candidate& choice, type_sim_army& enemy, int stacks) const;
  void ApplyDamageSpell(const type_AI_spell_candidate& choice, type_sim_army& enemy) const;
  bool HasLivingKind43() const;
  int32_t MassDamageValue(const type_AI_spell_candidate& choice, const type_hero* caster) const;
  void ApplyMassDamage(const type_AI_spell_candidate& choice, const type_hero* caster);
  // Sets the choice's target (single-target spells) and answers the value on this side.
  int32_t ModifierValueOnSide(type_AI_spell_candidate& choice, const type_hero* caster, int& target) const;
  void ChooseModifier(type_AI_spell_candidate& choice, const type_sim_army& enemy) const;
  // Raises (or lowers) the target stack, or every stack of positive value when target is -1.
  void ApplyModifier(const type_AI_spell_candidate& choice, const type_hero* caster, bool raise, int target);
  void ApplyModifierToSides(const type_AI_spell_candidate& choice, type_sim_army& enemy);
  void ChooseRaiseTarget(type_AI_spell_candidate& choice) const;
  // The spell cast, or -1.
  int CastBestSpell(type_sim_army& enemy, int round);
  // The spells of this side and the enemy in the round, fastest side first; out gets this side's spell
  // and the enemy's.
  void CastSpellsForRound(type_sim_army& enemy, int round, int out[2]);
  int32_t ApplyLosses(int32_t damage, int firstRound, int lastRound);
  void Wipe();
  int32_t DamageOutput(int round, bool rangedAsMelee) const;
  void TakeDamage(int32_t damage, int lastRound);
  void RangedExchange(type_sim_army& other);
  void AdvanceExchange(int round, type_sim_army& other);
  void MeleeExchange(type_sim_army& other);
  void Resolve(type_sim_army& other);
  bool ShouldEngage(const type_sim_army& other, int round) const;
  // This side attacks the other; trace (when given) gets every round.
  void Fight(type_sim_army& other, std::vector<type_sim_round>* trace = nullptr);

  std::vector<type_sim_stack> stacks;
  uint8_t specialGround46 = 0;
  int32_t spellPoints = 0;
  uint8_t canCast = 0;
  int32_t total = 0;
  int32_t approachBonus = 0;
  type_hero* hero = nullptr;
  type_army* army = nullptr;
  const type_hero* enemyHero = nullptr;
  uint8_t walls = 0;
  int16_t wallDelay = 0;
};

// What a fight is worth to the hero's kingdom; AI_BATTLE_LOST when the hero's army falls. The enemy is
// a hero (or none), its army, and a town (or none) on the map cell (or none). When trace is given it
// gets both sides as built and every round.
struct type_sim_estimate_trace {
  std::vector<type_sim_stack> sides[2];
  std::vector<type_sim_round> rounds;
};
int32_t EstimateBattleOutcome(const type_hero& hero, const type_hero* enemyHero, const type_army& enemyArmy,
                              const type_town* town, const type_map_cell* cell,
                              type_sim_estimate_trace* trace = nullptr);
// Resolves a battle of two computer sides: true when the attacker won. Losses, experience, artifacts,
// a captured town, necromancy and eagle-eye learning are applied; a beaten hero leaves the map.
bool SimulateBattle(type_hero* attacker, type_army* attackerArmy, type_hero* defender,
                    type_army* defenderArmy, type_town* town, uint32_t position);
// The same, telling whether the beaten hero fled (kept its artifacts).
bool SimulateBattleReported(type_hero* attacker, type_army* attackerArmy, type_hero* defender,
                            type_army* defenderArmy, type_town* town, uint32_t position, bool* fled);
// The losses of a battle that is not shown, written into both armies; the heroes keep the spell points
// the fight left them.
void SimulateBattleLosses(type_hero* heroA, type_hero* heroB, type_army& armyA, type_army& armyB,
                          const type_town* town, const type_map_cell* cell);

// The computer's value of one experience point to a hero with the army: (fight value + 2500) / (40 x
// the experience of the hero's next level step).
float AIValuePerExperiencePoint(const type_hero& hero, const type_army& army);
// The weights of an enemy hero's army by its owner, set from the difficulty at a computer turn's start:
// for a human seat 0.25 d + 0.25, for a computer player 0.75 - 0.25 d; at difficulty 0, -0.4 and 1.0.
extern float gAIHumanHeroFactor;
extern float gAIComputerHeroFactor;
void AISetDifficultyFactors(int difficulty);
// Creatures raised by a winner with necromancy into its army from the loser's creature count (kind 56
// into its slot, else the first empty one); answers the creatures raised.
int32_t AIRaiseFallen(const type_hero& hero, type_army& army, int64_t loserCount);
