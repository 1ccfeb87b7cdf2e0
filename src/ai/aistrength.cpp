#include "ai/aistrength.h"

#include <climits>
#include <cmath>

#include "game/creature.h"
#include "game/hero.h"

int GetHeroArmyStrength(const type_hero& hero) {
  int64_t sum = 0;
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    if (!IsCreatureKind(hero.army.kind[i])) continue;
    sum += static_cast<int64_t>(hero.army.count[i]) * gCreatureTable[hero.army.kind[i]].armyValue;
  }
  float attack = static_cast<float>(hero.GetPrimarySkill(0));
  float defence = static_cast<float>(hero.GetPrimarySkill(1));
  float factor = std::sqrt((1.0f + 0.05f * attack) * (1.0f + 0.05f * defence));
  float strength = static_cast<float>(sum) * factor;
  if (strength >= static_cast<float>(INT_MAX)) return INT_MAX;
  if (strength <= static_cast<float>(INT_MIN)) return INT_MIN;
  return static_cast<int>(strength);
}
