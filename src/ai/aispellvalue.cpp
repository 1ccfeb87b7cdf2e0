/*
 * Prices spells through a few formulas fed by the hero's army value, power, duration and spell
 * points. The constructor fills these fields once; SpellValue then picks a formula by the spell's
 * class bits, and BestSpellValue takes the maximum of SpellValue over learnt spells.
 * AISpellValueForHero builds an evaluator and subtracts the best damage spell already known. A
 * power of 0 doubles as the mark of a hero who cannot cast, so the public methods test it first.
 */
#include "ai/aispellvalue.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/saturate.h"
#include "combat/resistance.h"
#include "game/creature.h"
#include "game/hero.h"
#include "game/spell.h"

namespace {

constexpr uint32_t kDamageClasses =
    SPELL_CLASS_DAMAGE_ONE | SPELL_CLASS_DAMAGE_SPREAD | SPELL_CLASS_DAMAGE_ALL;

double Casts(int casts) {
  // The table has fourteen entries, so the count is held in 0..13: 40 casts read the same 4.53 as
  // 13.
  return kAICastsCoefficient[std::clamp(casts, 0, 13)];
}

bool CanCast(const type_hero& hero) {
  // Only id 0 in this slot passes; any other value means that the hero cannot cast.
  if (hero.worn[WORN_SLOT_SPELL_BOOK].id != 0) return false;
  for (const type_artifact_slot& slot : hero.worn)
    if (slot.id == ARTIFACT_NO_SPELLS) return false;
  return true;
}

}  // namespace

double AIDamageCurve(double e) {
  // Rows run from the highest threshold down, so the first match is the right segment: e = 1.0
  // passes over 4.8 and 1.557, stops at 0.752 and gives 0.987 + 0.842 = 1.829. A negative e
  // matches no row and is worth 0.
  for (const AIDamageCurveRow& row : kAIDamageCurve)
    if (row.threshold <= e) return row.slope * e + row.intercept;
  return 0.0;
}

type_AI_spell_evaluator::type_AI_spell_evaluator(const type_hero& h) : hero(h) {
  // Leaves power at 0 and the stack list empty.
  if (!CanCast(hero)) return;
  armyValue = static_cast<int32_t>(
      std::clamp<int64_t>(hero.army.GetFightValue(), 0, std::numeric_limits<int32_t>::max()));
  // At least 1, so that a hero who can cast does not share the 0 that marks one who cannot.
  power = std::clamp<int>(hero.primarySkill[2], 1, 99);
  duration = power + hero.GetSpellDurationBonus();
  spellPoints = hero.GetMaxSpellPoints();
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    const int kind = hero.army.kind[slot];
    if (!IsCreatureKind(kind)) continue;
    const int64_t value = static_cast<int64_t>(hero.army.count[slot]) * gCreatureTable[kind].armyValue;
    stacks.push_back(
        {kind, static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max())),
         static_cast<int16_t>(std::clamp(hero.army.count[slot], 0, 32767))});
  }
  // StackBoostValue takes entries from the front, so a limited reach covers the most valuable
  // stacks.
  std::sort(stacks.begin(), stacks.end(), [](const Entry& a, const Entry& b) { return a.value > b.value; });
}

int32_t type_AI_spell_evaluator::SpellValue(int spell) const {
  if (power == 0 || spell < 0 || spell >= SPELL_TABLE_SIZE) return 0;
  const type_spell& record = gSpellTable[spell];
  // The effective level selects the strength and the plain school level the cost, so the two
  // indices can differ.
  const int level = std::clamp(hero.GetEffectiveSchoolLevel(record.schools), 0, 3);
  const int costLevel = std::clamp(hero.GetSchoolLevel(record.schools), 0, 3);
  // A cost of at least 1 keeps the division below defined; 25 points at cost 6 make 4 casts.
  const int32_t cost = std::max(1, record.cost[costLevel]);
  if (spellPoints < cost) return 0;
  const int casts = spellPoints / cost;
  const int64_t w = record.values[level];
  switch (record.flags & SPELL_CLASS_MASK) {
    case SPELL_CLASS_DAMAGE_ONE:
      return DamageValue(spell, level, casts, armyValue);
    case SPELL_CLASS_DAMAGE_SPREAD:
      // Priced as a single cast, however many the spell points would allow.
      return DamageValue(spell, level, 1, armyValue);
    case SPELL_CLASS_DAMAGE_ALL:
      return OwnArmyDamageValue(spell, level, casts);
    case SPELL_CLASS_EFFECT:
      return StackBoostValue(spell, level, casts);
    case SPELL_CLASS_RAISE:
      return BoundedEffectValue((level + power) * w, casts);
    case SPELL_CLASS_TRAVEL:
      // More casts add little: one gives a factor of 0.010, four give 0.011.
      return TruncToInt32((std::sqrt(static_cast<double>(casts)) * 0.001 + 0.009) *
                          static_cast<double>(w * armyValue));
    default:
      return 1;
  }
}

int32_t type_AI_spell_evaluator::DamageValue(int spell, int level, int casts, int32_t base) const {
  // Without an army there is nothing to weigh the damage against.
  if (base <= 0) return 0;
  const int64_t amount = static_cast<int64_t>(power + level) * gSpellTable[spell].values[level];
  const int32_t damage =
      hero.GetSpellDamage(spell, static_cast<int32_t>(std::clamp<int64_t>(amount, 0, INT32_MAX)), -1);
  const double e = 10.0 * damage / base;
  // The curve limits what repeated casting can add. With base 1000 and damage 100, e is 1.0: one
  // cast gives 0.83 and so 830, while three would give 2.11 but are held to the curve's 1.829.
  return TruncToInt32(base * std::min(AIDamageCurve(e), Casts(casts) * e));
}

int32_t type_AI_spell_evaluator::OwnArmyDamageValue(int spell, int level, int casts) const {
  int32_t untouched = 0;
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    const int kind = hero.army.kind[slot];
    if (!IsCreatureKind(kind)) continue;
    // A factor of 0 leaves the stack's whole value standing, a factor of 1 nothing of it.
    const double spared = 1.0 - GetSpellEffectFactor(spell, kind, &hero, &hero);
    untouched = TruncToInt32(untouched + spared * gCreatureTable[kind].armyValue * hero.army.count[slot]);
  }
  if (untouched == 0) return 0;
  // The damage is measured against the spared part only and must outweigh what the own army loses:
  // with an army worth 1000 and 600 spared, it has to exceed 400 to count.
  return std::max(0, TruncToInt32(static_cast<double>(untouched) +
                                  DamageValue(spell, level, casts, untouched) - armyValue));
}

int32_t type_AI_spell_evaluator::StackBoostValue(int spell, int level, int casts) const {
  const type_spell& record = gSpellTable[spell];
  int64_t turns = static_cast<int64_t>(duration) * casts;
  size_t reach;
  if (SpellNeedsTarget(spell, level)) {
    if (turns < 7) {
      reach = 1;
    } else {
      // Up to seven turns count for one stack, and further turns reach further stacks: duration 5
      // with 3 casts makes 15 turns, so 15 / 7 = 2 stacks get 7 turns each.
      reach = static_cast<size_t>(std::max<int64_t>(0, std::min<int64_t>(turns / 7, duration)));
      turns = 7;
    }
  } else {
    reach = stacks.size();
    turns = std::min<int64_t>(turns, 7);
  }
  int64_t sum = 0;
  const int64_t w = record.values[level];
  for (size_t i = 0; i < std::min(reach, stacks.size()); ++i) {
    // The effect on the stack's kind is asked only when targetSide is positive; otherwise the
    // stack counts in full.
    if (record.targetSide <= 0 || GetSpellEffectFactor(spell, stacks[i].kind, &hero, &hero) != 0.0f)
      sum += w * stacks[i].value * turns;
  }
  // With w = 10, a stack worth 1000 over 7 turns gives 10 x 1000 x 7 / 700 = 100.
  return SaturateToInt32(sum / 700);
}

int32_t type_AI_spell_evaluator::BoundedEffectValue(int64_t amount, int casts) const {
  // Without an army the share of it that the effect adds is undefined; it is worth nothing.
  if (armyValue <= 0) return 0;
  // One cast adds at most 0.9 of the army's value, and all casts together at most 3.9. An amount
  // of 50 against an army of 1000 gives x = 0.5; three casts make 2.11 x 0.5 = 1.055.
  const double x = std::min(0.9, 10.0 * static_cast<double>(amount) / armyValue);
  const double y = std::min(3.9, Casts(casts) * x);
  return TruncToInt32(armyValue * y);
}

int32_t type_AI_spell_evaluator::BestSpellValue(uint32_t mask) const {
  if (power == 0) return 0;
  const bool lowOnly = hero.IsWearing(ARTIFACT_NO_HIGH_SPELLS);
  int32_t best = 0;
  for (int spell = 0; spell < SPELL_HERO_SPELLS; ++spell) {
    if (!hero.learnedSpells[spell] || !(gSpellTable[spell].flags & mask)) continue;
    if (lowOnly && gSpellTable[spell].level > 2) continue;
    best = std::max(best, SpellValue(spell));
  }
  return best;
}

int32_t AISpellValueForHero(const type_hero& hero, int spell) {
  const type_AI_spell_evaluator evaluator(hero);
  if (evaluator.power == 0 || spell < 0 || spell >= SPELL_TABLE_SIZE) return 0;
  const int32_t value = evaluator.SpellValue(spell);
  const uint32_t classes = gSpellTable[spell].flags & kDamageClasses;
  const int32_t best = classes ? evaluator.BestSpellValue(classes) : 0;
  // Outside the damage classes best is 0 and the full value is returned. A spell worth 0, such as
  // one too dear to cast, still comes out as 1.
  return best < value ? value - best : 1;
}
