// What a computer hero's spells are worth to its army, in the same gold equivalents as armies: the
// value of one spell, of the best spell it knows among some categories, and of learning one more. The
// evaluator is built for one hero and one question; callers that price a gain may raise its power,
// duration or spell points between questions (the stack list stays). Draws nothing. Game thread only.
#pragma once

#include <cstdint>
#include <vector>

class type_hero;

// The value of a number of casts of one spell, by min(casts, 13).
constexpr double kAICastsCoefficient[14] = {0,   0.83, 1.53, 2.11, 2.59, 2.99, 3.33,
                                            3.6, 3.84, 4.03, 4.19, 4.33, 4.44, 4.53};
// The worth of a damage spell by its damage ratio e (10 x damage / army value): concave and flat above
// 4.8; the first row whose threshold is at or below e gives slope x e + intercept.
struct AIDamageCurveRow {
  double threshold, slope, intercept;
};
constexpr AIDamageCurveRow kAIDamageCurve[14] = {
    {4.8, 0, 4.0},         {1.557, 0.5, 1.6},     {0.752, 0.987, 0.842}, {0.433, 1.452, 0.492},
    {0.275, 1.888, 0.303}, {0.186, 2.291, 0.192}, {0.131, 2.657, 0.124}, {0.095, 2.986, 0.081},
    {0.071, 3.277, 0.053}, {0.054, 3.353, 0.035}, {0.041, 3.755, 0.023}, {0.032, 3.947, 0.016},
    {0.025, 4.112, 0.01},  {0, 4.53, 0}};
double AIDamageCurve(double e);

class type_AI_spell_evaluator {
 public:
  struct Entry {
    int32_t kind;
    int32_t value;
    int16_t count;
  };

  explicit type_AI_spell_evaluator(const type_hero& hero);

  int32_t SpellValue(int spell) const;
  // The best SpellValue among the spells the hero has learnt whose flags share a bit with the mask
  // (0xFC000 for every category).
  int32_t BestSpellValue(uint32_t mask) const;

  const type_hero& hero;
  int32_t armyValue = 0;
  int32_t power = 0;
  int32_t duration = 0;
  int32_t spellPoints = 0;
  std::vector<Entry> stacks;

 private:
  int32_t DamageValue(int spell, int level, int casts, int32_t base) const;
  int32_t OwnArmyDamageValue(int spell, int level, int casts) const;
  int32_t StackBoostValue(int spell, int level, int casts) const;
  int32_t BoundedEffectValue(int64_t amount, int casts) const;
};

// The net worth to the hero of learning the spell: 1 when it is no better than the best it knows of its
// damage categories, 0 when the hero cannot cast at all.
int32_t AISpellValueForHero(const type_hero& hero, int spell);
