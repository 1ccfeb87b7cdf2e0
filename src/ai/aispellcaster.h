// The computer hero's spell in battle, and the worth of the spell-like abilities of creature kinds 37
// and 91. Before a computer stack acts the combat manager asks combatManager::AICastHeroSpell: every
// combat spell the hero knows and can pay for is valued over every target it can take, as fight value
// gained for the side, scaled by the hero's spell-point reserve and a random factor, and the best is
// cast when it is worth casting now (pending action 1). The valuer of one side keeps a mirrored valuer
// of the other side, so that an effect is worth to whichever side gains by it. Building a valuer
// rewrites the computer player's notes on the stacks (turn order, pending damage, threats). The one
// random draw per valued spell comes from the rule stream. Game thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "ai/aicombatview.h"
#include "ai/aispellcandidate.h"
#include "combat/battlestack.h"

class combatManager;
class type_hero;
struct type_battle_stack;

// The factor by which the hero's spell-point reserve M raises a spell of cost K: 2.5 from seven casts'
// worth on, else the square root of the whole number of casts.
double AISpellReserveScale(int32_t spellPoints, int32_t cost);

// Keeps the computer player's notes on every stack of the battle (pending damage, threat records, turn
// ranks) and puts them back when it goes: for a valuer built in the middle of a stack's own decision.
class AIScratchNotesKept {
 public:
  explicit AIScratchNotesKept(combatManager& manager);
  ~AIScratchNotesKept();
  AIScratchNotesKept(const AIScratchNotesKept&) = delete;
  AIScratchNotesKept& operator=(const AIScratchNotesKept&) = delete;

 private:
  struct Note {
    int32_t pendingDamage;
    type_stack_link nearestThreat;
    int32_t threatValue;
    int32_t threatDistance;
    uint32_t reachMask;
    int32_t rank;
  };
  combatManager& manager;
  Note notes[BATTLE_SIDES][BATTLE_SLOTS];
};

class type_AI_spellcaster {
 public:
  // What one stack's share of the enemy's coming strikes is: the strongest attacker and its damage, how
  // many attack and their damage together.
  struct ThreatEntry {
    type_battle_stack* attacker = nullptr;
    int32_t damage = 0;
    int32_t count = 0;
    int32_t total = 0;
  };
  // One entry per stack slot a side can have.
  static constexpr int kThreatEntries = 21;

  // A value operation: (stack, spell, school level, power, duration, apply the success chance).
  using ValueOperation = int (type_AI_spellcaster::*)(type_battle_stack&, int, int, int, int, bool);

  type_AI_spellcaster(combatManager& manager, int side, bool creatureMode);
  virtual ~type_AI_spellcaster();
  type_AI_spellcaster(const type_AI_spellcaster&) = delete;
  type_AI_spellcaster& operator=(const type_AI_spellcaster&) = delete;

  // The best spell now (leaving: the side is about to retreat or surrender, damage spells only, cast
  // even when not timely): pending action 1 and true, or nothing and false.
  bool CastBestSpell(bool leaving);
  void EvaluateSpell(type_AI_spell_candidate& candidate);
  void EvaluateSingleTarget(type_AI_spell_candidate& candidate, int side);
  void EvaluateMass(type_AI_spell_candidate& candidate, int side);
  // The value operation of spell id index + 15 (ids 15..75); every other index has the zero one.
  static ValueOperation ValueCallbackFor(int index);
  // The worth of ending the effects on a copy of a stack (every effect but poison, or the harmful ones).
  int EffectsRemovalValue(type_battle_stack& copy, bool harmfulOnly);
  // Creature abilities: kind 37's random beneficial spell and kind 91's bloodlust on a stack.
  int RandomSpellAbilityValue(type_battle_stack& stack);
  int BloodlustAbilityValue(type_battle_stack& stack);

  bool EnemyBeaten() const { return enemyBeaten_ != 0; }
  uint32_t ThreatMask() const { return threatMask_; }
  const ThreatEntry& MeleeThreat(int slot) const { return melee_[Index(slot)]; }
  const ThreatEntry& RangedThreat(int slot) const { return ranged_[Index(slot)]; }
  const type_AI_battle_view& View() const { return view_; }

 private:
  type_AI_spellcaster(combatManager& manager, int side, bool creatureMode, type_AI_spellcaster* owner);
  static int Index(int slot) { return slot >= 0 && slot < kThreatEntries ? slot : 0; }
  void ComputeEnemyBeaten();
  void BuildThreatTables();
  type_AI_spellcaster& Other() { return mirror_ ? *mirror_ : *owner_; }

  // Shared pieces.
  int F(const type_battle_stack& s) const;
  int Health(const type_battle_stack& s) const;
  double WholeValue(const type_battle_stack& s, bool ranged) const;
  double DF(int duration, const type_battle_stack& s) const;
  bool Acted(const type_battle_stack& s) const;
  float Chance(int spell, const type_battle_stack& s) const;
  bool Eligible(int spell, const type_battle_stack& s) const;
  bool NoOtherOwnStackCanAct() const;
  bool IsTimelyAgainst(const type_battle_stack& enemy) const;
  type_battle_stack* Target(const type_battle_stack& s) const;
  bool TargetReady(const type_battle_stack& s) const;
  bool InThreat(const type_battle_stack& s) const;
  int BaseDamage(int spell, int level, int power) const;
  int DamageOnStack(int spell, int base, const type_battle_stack& s) const;
  int AttackBoost(const type_battle_stack& s, const type_battle_stack& t, int damage, int duration, double x) const;
  int AttackBoostFull(const type_battle_stack& s, const type_battle_stack& t, int duration, double x) const;
  int ProtectionValue(const type_battle_stack& s, const type_battle_stack& a, int duration, double x) const;
  int HeroSpellShield(const type_battle_stack& s, uint32_t schools, int topLevel, int duration, int remaining) const;
  int SpeedValue(const type_battle_stack& s, int bonus, int duration) const;
  int SlowValue(const type_battle_stack& s, int level, int duration) const;
  int ThreatAttackValue(const type_battle_stack& s, const type_battle_stack& p) const;
  int AttackRaiseValue(const type_battle_stack& s, int spell, int level, int duration) const;
  int DefenceRaiseValue(const type_battle_stack& s, int spell, int level, int duration) const;
  int StrikeDamage(const type_battle_stack& q, const type_battle_stack& r, bool ranged) const;
  bool AcceptLosses(int own, int enemy) const;

  // Special evaluations.
  void EvaluateSide(type_AI_spell_candidate& candidate, int side);
  void EvaluateArea(type_AI_spell_candidate& candidate);
  void EvaluateChain(type_AI_spell_candidate& candidate);
  void EvaluateMassDamage(type_AI_spell_candidate& candidate);
  void EvaluateEarthquake(type_AI_spell_candidate& candidate);
  void EvaluateRaising(type_AI_spell_candidate& candidate);
  void EvaluateSacrifice(type_AI_spell_candidate& candidate);
  void EvaluateTeleport(type_AI_spell_candidate& candidate);
  void EvaluateSummoning(type_AI_spell_candidate& candidate);
  bool RaisingTimely(const type_battle_stack& p) const;
  int AbilityValue(type_battle_stack& stack, int spell);

 public:
  // The value operations (ValueCallbackFor's table).
  int ValueZero(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueDamage(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueShield(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueAirShield(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueFireShield(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueProtection(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueWard(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueDispel(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueBacklash(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueCure(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueBless(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueCurse(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueBloodlust(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValuePrecision(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueWeakness(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueToughSkin(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueDisruptor(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValuePrayer(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueMirth(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueSorrow(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueFortune(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueMisfortune(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueTailwind(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueMuckmire(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueSlayer(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueFrenzy(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueCounterstrike(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueBerserk(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueHypnotise(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueForget(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueBlind(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueClone(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValuePoison(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueDisease(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);
  int ValueAge(type_battle_stack& s, int spell, int level, int power, int duration, bool applyChance);

 private:
  combatManager& manager_;
  type_hero* ownHero_ = nullptr;
  type_hero* enemyHero_ = nullptr;
  int32_t side_ = 0;
  int32_t otherSide_ = 1;
  uint32_t threatMask_ = 0;
  uint32_t meleeAttackerMask_ = 0;
  uint8_t enemyBeaten_ = 0;
  uint8_t creatureMode_ = 0;
  type_AI_battle_view view_;
  type_AI_spellcaster* mirror_ = nullptr;
  type_AI_spellcaster* owner_ = nullptr;
  uint8_t ownsMirror_ = 0;
  ThreatEntry melee_[kThreatEntries];
  ThreatEntry ranged_[kThreatEntries];
  ThreatEntry combined_[kThreatEntries];
};
