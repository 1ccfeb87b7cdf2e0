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
  const float strength = static_cast<float>(sum) * hero.GetAttackDefenseFactor();
  if (strength >= static_cast<float>(INT_MAX)) return INT_MAX;
  if (strength <= static_cast<float>(INT_MIN)) return INT_MIN;
  return static_cast<int>(strength);
}
