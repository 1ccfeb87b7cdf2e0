/*
 * Works out one number per player slot for a ranking category and puts the numbers in descending
 * order together with their players. ComputeRankingValues fills both arrays in slot order;
 * SortRankingValues then swaps them in step, so position k of one still belongs to position k of
 * the other.
 */
#include "town/rankings.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "ai/aistrength.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/gamehooks.h"

namespace {

// Slots without a valid kind are passed over, which also keeps the table index in range. The
// product is taken in 64 bits: 20 creatures worth 500 each add 10000.
int64_t PlainArmyValue(const type_army& army) {
  int64_t sum = 0;
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    if (IsCreatureKind(army.kind[i]))
      sum += static_cast<int64_t>(army.count[i]) * gCreatureTable[army.kind[i]].armyValue;
  }
  return sum;
}

int64_t RankingValue(int category, int p) {
  type_game& game = *gpGame;
  type_player& player = game.players[p];
  // The stored counts bound the loops over the heroes and towns below, so they are clamped to the
  // array sizes first.
  int heroCount = std::clamp<int>(player.heroCount, 0, PLAYER_MAX_HEROES);
  int townCount = std::clamp<int>(player.townCount, 0, PLAYER_MAX_TOWNS);
  const int32_t* r = player.resources;
  int64_t value = 0;
  switch (category) {
    case 0:
      return townCount;
    case 1:
      return heroCount;
    case 2:
      return r[6];
    case 3:
      return static_cast<int64_t>(r[0]) + r[2];
    case 4:
      return static_cast<int64_t>(r[1]) + r[3] + r[4] + r[5];
    case 5:
      return CountObelisksVisited(p);
    case 6:
      for (int i = 0; i < heroCount; ++i) {
        if (const type_hero* hero = game.GetHero(player.heroes[i])) value += hero->backpackCount;
      }
      return value;
    case 7:
      for (int i = 0; i < heroCount; ++i) {
        if (const type_hero* hero = game.GetHero(player.heroes[i])) value += GetHeroArmyStrength(*hero);
      }
      for (int i = 0; i < townCount; ++i) {
        if (type_town* town = game.GetTown(player.towns[i])) value += PlainArmyValue(town->GetGarrisonArmy());
      }
      return value;
    case 8:
      return gGameRuleHooks.computeGoldIncome ? gGameRuleHooks.computeGoldIncome(p, 1) : 0;
    default:
      return 0;
  }
}

}  // namespace

void ComputeRankingValues(int category, int32_t values[RANKING_SLOTS], int8_t players[RANKING_SLOTS]) {
  for (int p = 0; p < RANKING_SLOTS; ++p) {
    players[p] = static_cast<int8_t>(p);
    if (!gpGame || gpGame->eliminated[p]) {
      values[p] = -1;
      continue;
    }
    // Saturates instead of wrapping: a value of 3000000000 is stored as 2147483647.
    values[p] = static_cast<int32_t>(std::clamp<int64_t>(RankingValue(category, p), INT_MIN, INT_MAX));
  }
}

void SortRankingValues(int32_t values[RANKING_SLOTS], int8_t players[RANKING_SLOTS]) {
  // After pass k, position k holds the largest of the values from k on.
  for (int k = 0; k + 1 < RANKING_SLOTS; ++k) {
    for (int m = k + 1; m < RANKING_SLOTS; ++m) {
      if (values[m] > values[k]) {
        std::swap(values[m], values[k]);
        std::swap(players[m], players[k]);
      }
    }
  }
}
