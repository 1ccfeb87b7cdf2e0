/*
 * Sums the stacks' worth in 64 bits, skipping slots without a creature, and applies the hero's
 * factor once to the total.
 */
#include "ai/aistrength.h"

#include <cmath>

#include "base/saturate.h"
#include "game/creature.h"
#include "game/hero.h"

int GetHeroArmyStrength(const type_hero& hero) {
  int64_t sum = 0;
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    if (!IsCreatureKind(hero.army.kind[i])) continue;
    sum += static_cast<int64_t>(hero.army.count[i]) * gCreatureTable[hero.army.kind[i]].armyValue;
  }
  const float strength = static_cast<float>(sum) * hero.GetAttackDefenseFactor();
  return TruncToInt32(strength);
}
