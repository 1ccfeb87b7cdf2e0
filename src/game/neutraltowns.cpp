// The weekly reinforcement of the towns that belong to no player: the longer a game runs, the stronger
// their defenders, drawn from the towns' own recruit pools.
#include <algorithm>

#include "base/log.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "shell/utils.h"

namespace {

// The level of a recruitment by the sum of three dice: the weights of levels 0..5, level 6 beyond them.
constexpr int kLevelWeights[6] = {2, 3, 4, 5, 4, 3};
constexpr int kMaxWeeks = 8;
constexpr int kChanceWithFort = 80;
constexpr int kChanceWithoutFort = 40;
constexpr int kUpgradeChance = 5;

int LevelOfThrow(int sum) {
  for (int level = 0; level < 6; ++level) {
    if (sum <= kLevelWeights[level]) return level;
    sum -= kLevelWeights[level];
  }
  return 6;
}

int64_t StackValue(int kind, int64_t count) {
  return IsCreatureKind(kind) ? static_cast<int64_t>(gCreatureTable[kind].armyValue) * count : 0;
}

// Makes room for a new stack of the kind worth value: the weakest stack goes when it is worth less.
// False when the army keeps every stack.
bool MakeRoom(type_army& army, int kind, int64_t value) {
  if (army.CanAccept(kind)) return true;
  int weakest = -1;
  int64_t weakestValue = 0;
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    const int64_t slotValue = StackValue(army.kind[slot], army.count[slot]);
    if (weakest < 0 || slotValue < weakestValue) {
      weakest = slot;
      weakestValue = slotValue;
    }
  }
  if (weakestValue >= value) return false;
  army.kind[weakest] = ARMY_EMPTY;
  army.count[weakest] = 0;
  return true;
}

void TakeFromPool(int16_t& pool, int32_t amount) {
  pool = static_cast<int16_t>(std::max<int32_t>(0, pool - amount));
}

}  // namespace

void type_game::ReinforceNeutralTowns() {
  for (size_t id = 0; id < towns.size(); ++id) {
    const type_town& town = towns[id];
    if (town.owner != -1) continue;
    const int chance = town.HasFort() ? kChanceWithFort : kChanceWithoutFort;
    if (RandomInRange(0, 100) < chance) ReinforceNeutralTown(static_cast<int>(id));
  }
}

void type_game::ReinforceNeutralTown(int townId) {
  type_town* town = GetTown(townId);
  VORLIX_ASSERT(town);
  const int weeks = std::min(GetDayCount() / 7, kMaxWeeks);
  int sum = RandomInRange(0, weeks + 1);
  sum += RandomInRange(0, weeks + 1);
  sum += RandomInRange(0, weeks + 1);
  const int level = LevelOfThrow(sum);

  type_army& army = town->GetGarrisonArmy();
  const int base = GetFactionCreature(town->faction, level);
  const int upgraded = GetFactionCreature(town->faction, level + 7);
  const int kind = army.HasKind(upgraded) ? upgraded : base;
  if (!IsCreatureKind(kind)) return;
  const int32_t growth = gCreatureTable[kind].growth;
  if (!MakeRoom(army, kind, StackValue(kind, growth))) return;
  army.Add(kind, growth);
  TakeFromPool(town->recruitPool[level], growth);
  TakeFromPool(town->recruitPool[level + 7], growth);

  if (kind == base && RandomInRange(1, 100) <= kUpgradeChance) {
    for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
      if (army.kind[slot] == base) army.kind[slot] = upgraded;
    }
  }
}
