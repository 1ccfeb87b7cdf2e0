/*
 * Decides whether a computer kingdom takes a tavern hero, which of the two offers it takes, and at
 * which town. AIHireHero checks limits and gold, compares the offers' artifacts and hands the
 * winner to AIHireAtBestTown, which asks AIHeroValueAtTown about the towns that could host the
 * hire. That valuation plays the hire on the live kingdom, town and hero and then puts army,
 * stocks and recruit pools back, so a return between change and restore would leak the trial into
 * the game. One search object serves the towns in turn, and gAILastHire records the decision on
 * the way.
 */
#include "ai/aihire.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "adventure/searcharray.h"
#include "ai/aiarmy.h"
#include "ai/aiartifactvalue.h"
#include "ai/aicombatview.h"
#include "ai/aidestinations.h"
#include "base/saturate.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/town.h"

AIHireReport gAILastHire;

namespace {

constexpr int kTavern = 5;
constexpr int kKingdomLimit[5] = {2, 3, 4, 5, 6};
constexpr int kComputerLimit[5] = {8, 11, 14, 17, 20};

bool ValidPlayer(int p) {
  return gpGame && p >= 0 && p < MAX_PLAYERS;
}
bool ValidHero(int h) {
  return h >= 0 && h < HERO_COUNT;
}
int ComputerHeroes() {
  int count = 0;
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    if (gpGame->eliminated[p] || gpGame->players[p].humanSeat) continue;
    count += gpGame->players[p].heroCount;
  }
  return count;
}

// Every required bit must be in the built set: with needs 0b101 and built 0b100 the masked value
// is 0b100, so the tavern must wait. The clamp keeps the table index in range.
bool TavernRequirementsUsable(const type_town& town) {
  const int faction = std::clamp<int>(town.faction, 0, TOWN_FACTIONS - 1);
  const uint64_t needed = gBuildingRequirements[faction][kTavern];
  return (town.built & needed) == needed;
}

bool CanPay(const int32_t resources[7], const int32_t cost[7]) {
  for (int r = 0; r < 7; ++r)
    if (resources[r] < cost[r]) return false;
  return true;
}

// The search cell of the standing layer at a position, reached or not.
type_search_cell* SearchCell(searchArray& search, uint32_t position) {
  return search.GetCellAt(position, 0);
}
// Null when no guard is recorded or the guard position is the cell's own, so callers treat both
// like an unguarded cell.
type_search_cell* GuardCell(searchArray& search, const type_search_cell& cell) {
  if (cell.guardPosition == SEARCH_NO_POSITION || PositionsEqual(cell.guardPosition, cell.position))
    return nullptr;
  return SearchCell(search, cell.guardPosition);
}

}  // namespace

int AIKingdomHeroLimit(int difficulty) {
  return kKingdomLimit[std::clamp(difficulty, 0, 4)];
}
int AIComputerHeroLimit(int difficulty) {
  return kComputerLimit[std::clamp(difficulty, 0, 4)];
}

int32_t AIHeroArtifactsValue(const type_hero& hero, int player) {
  int32_t sum = 0;
  for (const type_artifact_slot& a : hero.backpack)
    if (a.id >= 0) sum += AIArtifactValueForPlayer(a.id, a.extra, player);
  for (const type_artifact_slot& a : hero.worn)
    if (a.id >= 0) sum += AIArtifactValueForPlayer(a.id, a.extra, player);
  return sum;
}

// Equips the hero from the town's offers and garrison, collects its destinations from the town,
// and divides what they are worth among the kingdom's heroes who share that ground.
int32_t AIHeroValueAtTown(type_town& town, type_hero& hero, searchArray& search) {
  const int d = town.owner;
  if (!ValidPlayer(d)) return 0;
  type_player& kingdom = gpGame->players[d];
  const type_army keptArmy = hero.army;
  int32_t keptResources[7];
  std::copy(kingdom.resources, kingdom.resources + 7, keptResources);
  int16_t keptPools[TOWN_DWELLINGS];
  std::copy(town.recruitPool, town.recruitPool + TOWN_DWELLINGS, keptPools);
  // A local copy: the exchange and the distribution below work on it instead of the town's own
  // garrison.
  type_army defenders = town.GetGarrisonArmy();

  hero.owner = static_cast<int8_t>(d);
  hero.aiWeight = 0.0f;
  // The price comes off before the optimizer runs, so it can spend only what a hire would leave:
  // 6000 gold becomes 3500.
  kingdom.resources[RESOURCE_GOLD] -= AI_HERO_PRICE;
  {
    type_army_optimizer optimizer(d);
    optimizer.weighCosts = 1;
    optimizer.SetTownOffers(town);
    optimizer.ExchangeArmies(hero, defenders, nullptr);
    const int morale = std::clamp(hero.GetMorale(false), -3, 3);
    optimizer.Distribute(hero.army, morale, &defenders, kingdom.resources, false);
  }
  // The search floods from the hero's cell, so the hero must stand at the town before the
  // candidates are collected.
  hero.x = town.x;
  hero.y = town.y;
  hero.level = town.level;
  std::vector<type_AI_target> candidates;
  AICollectDestinations(search, hero, candidates, 32767, true, false, false);

  int64_t sum = 0;
  std::vector<type_search_cell*> guards;
  for (const type_AI_target& candidate : candidates) {
    type_search_cell* cell = SearchCell(search, candidate.position);
    const type_map_cell* mapCell = gpGame->map.GetCell(candidate.position);
    if (cell && mapCell && mapCell->IsEntry() && mapCell->objectKind == OBJECT_KIND_HERO) {
      const type_hero* standing = gpGame->GetHero(mapCell->objectData);
      if (standing && standing->owner == d) {
        // One of the kingdom's own heroes is no gain to the newcomer; its value is parked in the
        // cell for the sharing step below.
        cell->score = candidate.value;
        continue;
      }
    }
    // Value behind a guard is pooled on the guard's cell and counts only if it outweighs the
    // guard. From a guard score of -800, candidates of 500 and 600 leave 300 to add; 500 alone
    // leaves -300 and adds nothing. The list holds a guard once, so its pool is not added twice.
    if (type_search_cell* guard = cell && cell->score < 0 ? GuardCell(search, *cell) : nullptr) {
      if (std::find(guards.begin(), guards.end(), guard) == guards.end()) guards.push_back(guard);
      guard->score = SaturateToInt32(static_cast<int64_t>(guard->score) + candidate.value);
      continue;
    }
    sum += candidate.value;
  }
  for (const type_search_cell* guard : guards)
    if (guard->score > 0) sum += guard->score;

  // The newcomer is the first sharer, and an own hero on a reached cell of the same level adds
  // another. With a sum of 6000, a best hero value of 3000 and one such hero, the answer is (3000
  // + 6000) / 2 = 4500.
  int64_t best = 0;
  int shared = 1;
  for (int i = 0; i < kingdom.heroCount && i < PLAYER_MAX_HEROES; ++i) {
    const type_hero* other = gpGame->GetHero(kingdom.heroes[i]);
    if (!other || other == &hero || other->level != hero.level) continue;
    type_search_cell* cell = SearchCell(search, other->Position());
    if (!cell || !cell->Has(SEARCH_REACHED)) continue;
    ++shared;
    int64_t p = cell->score;
    if (const type_search_cell* guard = GuardCell(search, *cell); guard && guard->score < 0)
      p += guard->score;
    best = std::max(best, p);
  }

  // The former owner is not saved: the hero always ends unowned, so only an unowned hero may be
  // passed in.
  hero.owner = -1;
  hero.army = keptArmy;
  std::copy(keptResources, keptResources + 7, kingdom.resources);
  std::copy(keptPools, keptPools + TOWN_DWELLINGS, town.recruitPool);
  return SaturateToInt32((best + sum) / shared);
}

// Values the hero by artifacts and army, then adds what each usable town offers it. The hero must
// be an element of gpGame->heroes, because its index is taken from its address.
bool AIHireAtBestTown(int p, type_hero& hero) {
  if (!ValidPlayer(p)) return false;
  type_player& kingdom = gpGame->players[p];
  const double* w = kingdom.aiResourceWeights;
  int32_t v = AIHeroArtifactsValue(hero, p);
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    const int kind = hero.army.kind[slot];
    if (!IsCreatureKind(kind) || hero.army.count[slot] <= 0) continue;
    for (int r = 0; r < 7; ++r)
      v = TruncToInt32(gCreatureTable[kind].cost[r] * w[r] * hero.army.count[slot] + v);
  }
  const int n = kingdom.heroCount;
  // The bar rises with the heroes already held: three heroes at a gold weight of 1 make 7500. Only
  // a hero below the bar in a kingdom with less than 7500 gold is turned down here; without heroes
  // the bar is 0.
  const int32_t threshold = TruncToInt32(w[RESOURCE_GOLD] * AI_HERO_PRICE * n);
  if (v < threshold && kingdom.resources[RESOURCE_GOLD] < AI_HERO_PRICE * n) return false;

  searchArray search;
  // Starting from the threshold means that a town has to beat it, not merely equal it.
  int64_t best = threshold;
  type_town* bestTown = nullptr;
  for (int i = 0; i < kingdom.townCount && i < PLAYER_MAX_TOWNS; ++i) {
    const int index = kingdom.towns[i];
    if (index < 0 || static_cast<size_t>(index) >= gpGame->towns.size()) continue;
    type_town& town = gpGame->towns[static_cast<size_t>(index)];
    if (town.visitingHero >= 0) continue;
    int64_t candidate = 0;
    if (town.Built(kTavern)) {
      candidate = static_cast<int64_t>(v) + AIHeroValueAtTown(town, hero, search);
    } else {
      // A town without a tavern competes only if it could put one up now, and the weighted price
      // of the tavern is deducted from its result.
      int32_t cost[7];
      town.CopyBuildingCost(kTavern, cost);
      if (town.buildWait || !town.IsBuildingAllowed(kTavern) || !TavernRequirementsUsable(town) ||
          !CanPay(kingdom.resources, cost))
        continue;
      int32_t price = 0;
      for (int r = 0; r < 7; ++r) price = TruncToInt32(cost[r] * w[r] + price);
      candidate = static_cast<int64_t>(v) - price + AIHeroValueAtTown(town, hero, search);
    }
    if (candidate > best) {
      best = candidate;
      bestTown = &town;
    }
  }
  if (!bestTown) return false;
  gAILastHire.town = bestTown->id;
  gAILastHire.townValue = SaturateToInt32(best);
  // The gold is checked after the tavern is bought, since the building may have used up the price
  // of the hero.
  if (!bestTown->Built(kTavern) &&
      !(bestTown->BuyBuilding(kTavern) && kingdom.resources[RESOURCE_GOLD] >= AI_HERO_PRICE))
    return false;
  // The tavern offers heroes by their place in the game's hero table.
  return bestTown->RecruitHero(static_cast<int>(&hero - gpGame->heroes), p);
}

bool AIHireHero(type_AI_player& record) {
  gAILastHire = AIHireReport{};
  const int p = record.player;
  if (!ValidPlayer(p)) return false;
  const type_player& kingdom = gpGame->players[p];
  const int difficulty = gpGame->setup.difficulty;
  if (kingdom.heroCount >= PLAYER_MAX_HEROES || kingdom.resources[RESOURCE_GOLD] < AI_HERO_PRICE ||
      kingdom.heroCount >= AIKingdomHeroLimit(difficulty))
    return false;
  // A kingdom without heroes is exempt from the common limit, so it can still get its first one.
  if (kingdom.heroCount > 0 && ComputerHeroes() >= AIComputerHeroLimit(difficulty)) return false;
  const int a = kingdom.tavernHeroes[0];
  const int b = kingdom.tavernHeroes[1];
  // An empty place offers nobody: the other place's hero is the only choice.
  const bool hasA = ValidHero(a);
  const bool hasB = ValidHero(b);
  if (!hasA && !hasB) return false;
  gAILastHire.offer[0] = hasA ? a : -1;
  gAILastHire.offer[1] = hasB ? b : -1;
  const int32_t vA = hasA ? AIHeroArtifactsValue(gpGame->heroes[a], p) : 0;
  const int32_t vB = hasB ? AIHeroArtifactsValue(gpGame->heroes[b], p) : 0;
  gAILastHire.offerValue[0] = vA;
  gAILastHire.offerValue[1] = vB;
  // The higher artifact value wins, a tie goes to the higher primary skill total, and a full tie
  // keeps the first offer.
  int chosen = a;
  if (!hasA) {
    chosen = b;
  } else if (hasB) {
    if (vB > vA)
      chosen = b;
    else if (vB == vA && gpGame->heroes[b].GetPrimarySkillTotal() > gpGame->heroes[a].GetPrimarySkillTotal())
      chosen = b;
  }
  const bool hired = AIHireAtBestTown(p, gpGame->heroes[chosen]);
  if (hired) gAILastHire.hired = chosen;
  return hired;
}
