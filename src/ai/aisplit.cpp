/*
 * Merges a hero's equal stacks, cuts some of them into pieces for the empty slots and sorts the
 * result, all in place. AIPrepareArmyForBattle keeps that order because merging can free slots for
 * the pieces, and sorting has to see the final stacks. AISplitStacksForBattle decides which stacks
 * to cut and how much a piece is worth, AIPlanStackSplit does the arithmetic and AISplitStack
 * writes the pieces into the army.
 */
#include "ai/aisplit.h"

#include <algorithm>
#include <limits>

#include "game/army.h"
#include "game/creature.h"
#include "game/hero.h"

namespace {

int64_t StackValue(const type_army& army, int slot) {
  if (!IsCreatureKind(army.kind[slot]) || army.count[slot] <= 0) return 0;
  return static_cast<int64_t>(army.count[slot]) * gCreatureTable[army.kind[slot]].armyValue;
}

bool IsShooter(int kind) {
  return IsCreatureKind(kind) && (gCreatureTable[kind].flags & CREATURE_SHOOTS) != 0;
}

}  // namespace

AISplitPlan AIPlanStackSplit(int32_t count, int64_t stackValue, int64_t piece, int freeSlots) {
  AISplitPlan plan;
  plan.own = count;
  if (piece <= 0 || count <= 0) return plan;
  // Ten creatures worth 1000 with piece 300 and 5 free slots give min(3, 6, 10) = 3 parts: the
  // first takes 10 / 3 = 3, the second 7 / 2 = 3, and own keeps 4. The cap by count leaves at
  // least one creature for each part.
  int64_t parts = std::min<int64_t>({stackValue / piece, static_cast<int64_t>(freeSlots) + 1, count});
  for (; parts > 1; --parts) {
    const int32_t x = static_cast<int32_t>(plan.own / parts);
    plan.pieces.push_back(x);
    plan.own -= x;
  }
  return plan;
}

int AISplitStack(type_army& army, int slot, int64_t piece, int freeSlots) {
  if (slot < 0 || slot >= ARMY_SLOTS || !IsCreatureKind(army.kind[slot])) return 0;
  int empty = 0;
  // The caller's freeSlots is also limited by the slots really empty, so that each planned piece
  // finds a place.
  for (int s = 0; s < ARMY_SLOTS; ++s) empty += army.kind[s] == ARMY_EMPTY;
  const AISplitPlan plan =
      AIPlanStackSplit(army.count[slot], StackValue(army, slot), piece, std::min(freeSlots, empty));
  const int kind = army.kind[slot];
  size_t next = 0;
  for (int s = 0; s < ARMY_SLOTS && next < plan.pieces.size(); ++s) {
    if (army.kind[s] != ARMY_EMPTY) continue;
    army.Add(kind, plan.pieces[next++], s);
  }
  army.count[slot] = plan.own;
  return static_cast<int>(plan.pieces.size());
}

void AISplitStacksForBattle(type_hero& hero, const type_hero* opposing, const type_army& opposingArmy) {
  type_army& army = hero.army;
  int free = ARMY_SLOTS - army.CountStacks();
  if (free <= 0) return;
  // Scales the opposing stacks so that they compare with the own stacks' plain values: an enemy
  // factor twice the hero's doubles them.
  const float ratio = (opposing ? opposing->GetAttackDefenseFactor() : 1.0f) / hero.GetAttackDefenseFactor();
  int64_t strongest = 0, enemyShooting = 0;
  int enemyShooters = 0;
  for (int s = 0; s < ARMY_SLOTS; ++s) {
    if (!IsCreatureKind(opposingArmy.kind[s])) continue;
    const int64_t w = static_cast<int64_t>(static_cast<float>(StackValue(opposingArmy, s)) * ratio);
    strongest = std::max(strongest, w);
    if (IsShooter(opposingArmy.kind[s])) {
      ++enemyShooters;
      enemyShooting += w;
    }
  }
  // Pieces made in later slots are visited too: a shooter piece may split again when it is still big.
  for (int s = 0; s < ARMY_SLOTS; ++s) {
    if (!IsShooter(army.kind[s])) continue;
    // Two parts are the least split, so a shooter stack must be worth ten times the strongest
    // enemy stack to be cut. Without enemy stacks the piece is 0 and nothing is cut.
    free -= AISplitStack(army, s, 5 * strongest, free);
    if (free <= 0) return;
  }
  if (enemyShooters == 0) return;
  int64_t ownShooting = 0;
  int melee = 0;
  for (int s = 0; s < ARMY_SLOTS; ++s) {
    if (!IsCreatureKind(army.kind[s])) continue;
    if (IsShooter(army.kind[s]))
      ownShooting += StackValue(army, s);
    else
      ++melee;
  }
  // Also keeps the division below defined, since past this point enemyShooting is above 0.
  if (ownShooting >= enemyShooting) return;
  // Five enemy shooters worth 1000 against own shooting of 400 give 5 - 2000 / 1000 = 3, halved
  // upwards to 2; with one melee stack present, one more is wanted.
  const int64_t wanted = ((enemyShooters - (ownShooting * enemyShooters) / enemyShooting) + 1) / 2 - melee;
  if (wanted <= 0) return;
  free = static_cast<int>(std::min<int64_t>(wanted, free));
  for (int s = 0; s < ARMY_SLOTS; ++s) {
    if (!IsCreatureKind(army.kind[s]) || IsShooter(army.kind[s])) continue;
    free -= AISplitStack(army, s, strongest, free);
    if (free <= 0) return;
  }
}

void SortArmyByValue(type_army& army) {
  int order[ARMY_SLOTS];
  for (int i = 0; i < ARMY_SLOTS; ++i) order[i] = i;
  auto value = [&army](int slot) {
    return IsCreatureKind(army.kind[slot]) ? static_cast<int>(gCreatureTable[army.kind[slot]].armyValue)
                                           : std::numeric_limits<int>::min();
  };
  std::stable_sort(order, order + ARMY_SLOTS, [&](int a, int b) { return value(a) > value(b); });
  // The loop overwrites slots that it still has to read, hence the copy.
  const type_army before = army;
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    army.kind[i] = before.kind[order[i]];
    army.count[i] = before.count[order[i]];
  }
}

void AIPrepareArmyForBattle(type_hero& hero, const type_hero* opposing, const type_army& opposingArmy) {
  hero.army.MergeSameKinds();
  AISplitStacksForBattle(hero, opposing, opposingArmy);
  SortArmyByValue(hero.army);
}
