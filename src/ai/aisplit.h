// A computer hero spreads its creatures over its free army slots before a battle on the map: big
// shooter stacks become several shooters, and when the enemy's shooters outweigh its own, big melee
// stacks are cut into pieces about as strong as the enemy's strongest stack, so that the enemy has
// more targets to shoot at. Game thread only.
#pragma once

#include <cstdint>
#include <vector>

class type_army;
class type_hero;

// How a stack of count creatures worth stackValue is cut into pieces worth about piece: parts =
// stackValue / piece, at most free + 1 and at most count; each new piece takes the count left divided by
// the parts still to make, and own keeps the rest. No pieces below two parts or without a positive piece.
struct AISplitPlan {
  int32_t own = 0;
  std::vector<int32_t> pieces;
};
AISplitPlan AIPlanStackSplit(int32_t count, int64_t stackValue, int64_t piece, int freeSlots);
// Cuts the stack of the slot into pieces worth about piece (stack value count x army value): at most
// free + 1 parts and at most one per creature, each new part taking the stack's current count divided
// by the parts still to make. Returns the number of stacks added (0 below two parts or without a
// positive piece).
int AISplitStack(type_army& army, int slot, int64_t piece, int freeSlots);
// The splitting decision of hero against the opposing hero (or none) and its army.
void AISplitStacksForBattle(type_hero& hero, const type_hero* opposing, const type_army& opposingArmy);
// Reorders the stacks by the creature's army value, strongest first (equal values keep their order),
// empty slots last.
void SortArmyByValue(type_army& army);
// Merges the hero's stacks of one kind, splits them for the battle and sorts them by value.
void AIPrepareArmyForBattle(type_hero& hero, const type_hero* opposing, const type_army& opposingArmy);
