/*
 * Runs the economy of a computer kingdom: it weighs the seven resources, puts up buildings, trades
 * at the market, has a hero hired and passes surplus to allies. AIComputeResourceWeights sets the
 * projected stocks, needs and weights that the later steps read, so it runs again after a chosen
 * building is bought and after trades. ChooseTownBuilding scores buildings by value per cost and
 * covers shortages through TradeForCost, which plans, checks and then trades. AIKingdomTurn fixes
 * the order of the steps, and InstallKingdomHooks ties them to the turn driver.
 */
#include "ai/aikingdom.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <string>

#include "adventure/advnet.h"
#include "ai/aidefence.h"
#include "ai/aihire.h"
#include "base/log.h"
#include "base/saturate.h"
#include "game/buildings.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/scenario.h"
#include "game/texttables.h"
#include "game/town.h"
#include "game/town_rules.h"
#include "net/netmsg.h"
#include "net/turntimer.h"
#include "shell/dialoghooks.h"
#include "town/buildings.h"
#include "town/market.h"

namespace {

constexpr int kMarketplace = 14;
constexpr int kGrail = 26;
constexpr int kDemandKinds = 118;
constexpr int kDemandTop = 3;
constexpr int kHeroClassBarbarianHall = 9;
// Indexed by the hall's distance from BUILDING_TOWN_HALL_LEVEL_1; AIBuildingValue multiplies the
// entry by the gold weight.
constexpr int32_t kHallGold[4] = {3500, 3500, 7000, 14000};
constexpr int kVictoryBuild = 3;
constexpr int kGiftText = 359;
constexpr int kLacksOneText = 360;
constexpr int kLacksSeveralText = 361;
constexpr int32_t kLackBoxMs = 15000;

bool ValidPlayer(int player) {
  return gpGame && player >= 0 && player < MAX_PLAYERS;
}
type_player& PlayerOf(int player) {
  return gpGame->players[player];
}
int32_t Base(int r) {
  return gMarketResourceValue[r];
}
// Callers compare this with 5 and 7: from day 5 on, several of them already count the coming
// week's growth.
int DayOfWeek() {
  return gpGame ? gpGame->day : 1;
}
int Difficulty() {
  return gpGame ? gpGame->setup.difficulty : 0;
}

// The callback cannot end the walk, so a caller that wants to stop early keeps a flag of its own,
// as BuildMarketplacesForTrade does. Towns that GetTown does not find are skipped.
template <typename Each>
void ForEachTown(int player, Each each) {
  if (!ValidPlayer(player)) return;
  type_player& owner = PlayerOf(player);
  for (int i = 0; i < owner.townCount && i < PLAYER_MAX_TOWNS; ++i)
    if (type_town* town = gpGame->GetTown(owner.towns[i])) each(*town);
}

// The weighted sum of an amount vector at the player's weights, truncated after each addition.
int32_t Weighted(int player, const int32_t amounts[7]) {
  if (!ValidPlayer(player)) return 0;
  double sum = 0;
  for (int r = 0; r < 7; ++r) sum = TruncToInt32(sum + amounts[r] * PlayerOf(player).aiResourceWeights[r]);
  return static_cast<int32_t>(sum);
}

// Pools 0..6 hold the base creatures and 7..13 their upgrades, so pool + 7 is the upgrade of the
// same dwelling.
int PoolCreature(const type_town& town, int dwelling) {
  return GetFactionCreature(town.faction, dwelling);
}

// With usable set, counts the towns whose marketplace works now; otherwise counts those where one
// is allowed at all, standing or not.
int CountMarketTowns(int player, bool usable) {
  int n = 0;
  ForEachTown(player, [&](type_town& town) {
    if (usable ? town.Usable(kMarketplace) : ((town.allowed >> kMarketplace) & 1)) ++n;
  });
  return n;
}

bool CanBuildMarketplaceToday(const type_town& town) {
  return !town.Usable(kMarketplace) && town.CanBuildNow(kMarketplace);
}

bool Threatened(const type_town& town) {
  return AITownThreatCount(town) > 0;
}

// The dwelling building that makes a pool recruitable (0..13).
int DwellingBuildingOfPool(int pool) {
  return pool < 7 ? BUILDING_DWELLING_1 + pool : BUILDING_UPGRADED_DWELLING_1 + pool - 7;
}

const char* ResourceName(int r) {
  const char* name = r >= 0 && r < 7 ? gResourceNames[r] : nullptr;
  return name ? name : "";
}

}  // namespace

int32_t AICreatureValue(int kind) {
  return IsCreatureKind(kind) ? gCreatureTable[kind].armyValue : 0;
}

double AIMarketRate(int markets) {
  return gMarketResourceEfficiency[std::clamp(markets, 0, MARKET_MAX_COUNT)];
}

double AIResourceFactor(int32_t stock, int32_t need, double rate) {
  if (need == 0) return rate;
  const double s = stock, d = need;
  if (d <= s) return ((s - d) * rate + d) / s;
  const double factor = s > 1 ? d / s : d;
  return rate > 0 ? std::min(factor, static_cast<double>(1.0f / static_cast<float>(rate))) : factor;
}

// The scarcest resource sets the count: a wish for 10 at 3 ore each with 14 ore gives 4. A
// negative stock counts as empty.
int32_t AIMaxAffordableCount(const int32_t resources[7], int kind, int32_t wanted) {
  if (!IsCreatureKind(kind) || wanted <= 0) return 0;
  int64_t count = wanted;
  for (int r = 0; r < 7; ++r) {
    const int32_t cost = gCreatureTable[kind].cost[r];
    if (cost > 0) count = std::min<int64_t>(count, std::max(0, resources[r]) / cost);
  }
  return static_cast<int32_t>(count);
}

int32_t AIComputeResourceWeights(type_AI_player& record) {
  const int player = record.player;
  if (!ValidPlayer(player)) return 0;
  type_player& owner = PlayerOf(player);
  // The projected stock looks two days ahead: 1000 gold with an income of 500 counts as 2000.
  for (int r = 0; r < 7; ++r) {
    record.projectedStock[r] = owner.resources[r] + 2 * owner.income[r];
    record.resourceNeeds[r] = 0;
  }
  int32_t available[kDemandKinds] = {};
  ForEachTown(player, [&](type_town& town) {
    const uint64_t buildable = town.GetBuildableBuildings();
    for (int b = 0; b < BUILDING_COUNT; ++b) {
      if (!((buildable >> b) & 1)) continue;
      int32_t cost[7];
      town.CopyBuildingCost(b, cost);
      // Takes the dearest single building for each resource, not the sum, since the towns'
      // buildings are not all bought at once.
      for (int r = 0; r < 7; ++r) record.resourceNeeds[r] = std::max(record.resourceNeeds[r], cost[r]);
    }
    for (int d = 0; d < TOWN_DWELLINGS; ++d) {
      const int kind = PoolCreature(town, d);
      if (kind < 0 || kind >= kDemandKinds) continue;
      int32_t n = town.recruitPool[d];
      // Late in the week the next growth is added, so that gold for it is already counted as
      // needed.
      if (DayOfWeek() >= 5) n += town.GetWeeklyGrowth(d);
      available[kind] += n;
    }
  });
  struct Demand {
    int kind;
    int64_t value;
  };
  std::vector<Demand> demand;
  for (int k = 0; k < kDemandKinds; ++k)
    demand.push_back({k, static_cast<int64_t>(available[k]) * AICreatureValue(k)});
  // Only the three kinds with the greatest total value add their full price to the needs. The
  // stable sort keeps the lower kind number first on a tie.
  std::stable_sort(demand.begin(), demand.end(), [](const Demand& a, const Demand& b) { return a.value > b.value; });
  for (int i = 0; i < kDemandTop; ++i)
    for (int r = 0; r < 7; ++r)
      record.resourceNeeds[r] += available[demand[i].kind] * gCreatureTable[demand[i].kind].cost[r];
  // Towns that may still get a marketplace count here too, and at least one is assumed, so the
  // weights do not depend on one already standing.
  const double rate = AIMarketRate(std::clamp(CountMarketTowns(player, false), 1, MARKET_MAX_COUNT));
  for (int r = 0; r < 7; ++r) {
    const double weight = Base(r) * AIResourceFactor(record.projectedStock[r], record.resourceNeeds[r], rate);
    record.resourceWeights[r] = weight;
    // The weights are kept twice: value per cost reads the record's copy, while the building
    // values and the hiring read the player's.
    owner.aiResourceWeights[r] = weight;
  }
  // Only the first six weights enter this figure, which AIBuildingValue uses as the worth of a
  // resource. The sum is truncated after each addition.
  double sum = 0;
  for (int r = 0; r < 6; ++r) sum = std::trunc(sum + record.resourceWeights[r]);
  owner.aiInt = static_cast<int32_t>(sum) / 5;
  return owner.aiInt;
}

// For each town, adds up the full price of its two most valuable pools, then keeps the largest sum
// per resource over all towns. Towns needing 4000 and 6000 gold reserve 6000, not 10000.
void AIComputeRecruitmentReserve(type_AI_player& record) {
  std::fill(std::begin(record.recruitmentReserve), std::end(record.recruitmentReserve), 0);
  ForEachTown(record.player, [&](type_town& town) {
    struct Pool {
      int kind;
      int32_t count;
      int64_t value;
    };
    std::vector<Pool> pools;
    for (int d = 0; d < TOWN_DWELLINGS; ++d) {
      const int kind = PoolCreature(town, d);
      if (town.recruitPool[d] > 0 && IsCreatureKind(kind))
        pools.push_back({kind, town.recruitPool[d], int64_t{town.recruitPool[d]} * AICreatureValue(kind)});
    }
    std::stable_sort(pools.begin(), pools.end(), [](const Pool& a, const Pool& b) { return a.value > b.value; });
    int32_t sum[7] = {};
    for (size_t i = 0; i < pools.size() && i < 2; ++i)
      for (int r = 0; r < 7; ++r) sum[r] += pools[i].count * gCreatureTable[pools[i].kind].cost[r];
    for (int r = 0; r < 7; ++r) record.recruitmentReserve[r] = std::max(record.recruitmentReserve[r], sum[r]);
  });
}

void AIMarkUnaffordableCreatures(int player, AICreatureFlags flags) {
  std::fill(flags, flags + CREATURE_KIND_COUNT, uint8_t{0});
  if (!ValidPlayer(player)) return;
  int64_t budget[7];
  // A week's income minus the price of a week's growth in all towns; what is left shows which
  // resources the present towns already use up.
  for (int r = 0; r < 7; ++r) budget[r] = int64_t{7} * PlayerOf(player).income[r];
  auto weeklyValue = [](int p) {
    int64_t value = 0;
    ForEachTown(p, [&](type_town& town) {
      for (int d = 0; d < TOWN_DWELLINGS; ++d)
        value += int64_t{town.GetWeeklyGrowth(d)} * AICreatureValue(PoolCreature(town, d));
    });
    return value;
  };
  ForEachTown(player, [&](type_town& town) {
    for (int d = 0; d < TOWN_DWELLINGS; ++d) {
      const int kind = PoolCreature(town, d);
      if (!IsCreatureKind(kind)) continue;
      for (int r = 0; r < 7; ++r) budget[r] -= int64_t{town.GetWeeklyGrowth(d)} * gCreatureTable[kind].cost[r];
    }
  });
  // At the lowest difficulty, a computer kingdom whose team has no human is also held back: it is
  // compared with the strongest human kingdom still in the game.
  const bool easy = Difficulty() == 0 && !gpGame->TeamHasHuman(gpGame->header.team[player]);
  int64_t humanValue = 0, ownValue = 0;
  if (easy) {
    for (int p = 0; p < MAX_PLAYERS; ++p)
      if (PlayerOf(p).humanSeat && !gpGame->eliminated[p]) humanValue = std::max(humanValue, weeklyValue(p));
    ownValue = weeklyValue(player);
  }
  for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) {
    const type_creature& c = gCreatureTable[kind];
    // The last of the seven resources is left out of this test, so a shortage there flags no
    // creature.
    for (int r = 0; r < 6; ++r)
      if (c.cost[r] > 0 && budget[r] < 1) flags[kind] = 1;
    // A kind is also flagged when a week of it would lift the kingdom above the human's weekly
    // value: own 9000 plus 300 * 5 is 10500, which exceeds 10000.
    if (easy && (c.level == 6 || int64_t{AICreatureValue(kind)} * c.growth + ownValue > humanValue))
      flags[kind] = 1;
  }
}

// Values one building in weighted resources or army value. 0 means no use now and -1 a flagged
// creature; ChooseTownBuilding drops both. Only the citadel and castle branch writes extraCost,
// adding to what is there, so the caller has to pass it zeroed.
int32_t AIBuildingValue(const type_town& town, int b, const uint8_t* flags, int32_t* extraCost) {
  if (!gpGame || b < 0 || b >= BUILDING_COUNT) return 0;
  const int player = town.owner;
  if (!ValidPlayer(player)) return 0;
  const type_player& owner = PlayerOf(player);
  const double goldWeight = owner.aiResourceWeights[RESOURCE_GOLD];
  const bool threatened = Threatened(town);
  const int faction = town.faction;
  const type_victory_condition& v = gpGame->victory;
  // The victory condition names its town by position, so all three coordinates must match.
  const bool named = v.kind == kVictoryBuild && v.townX == town.x && v.townY == town.y && v.townLevel == town.level;
  auto flagged = [&](int kind) { return flags && IsCreatureKind(kind) && flags[kind]; };
  const bool defendingSpecial = (faction == 6 && b == 17) || (faction == 7 && (b == 21 || b == 22));
  // Under threat, only the buildings from the citadel to the capitol and a few defensive ones of
  // two factions keep a value; the rest would come too late to help.
  if (threatened && !(b >= BUILDING_CITADEL && b <= BUILDING_CAPITOL) && !defendingSpecial) return 0;

  if (b == BUILDING_CITADEL || b == BUILDING_CASTLE) {
    int64_t value = 0;
    if (named && !town.Built(BUILDING_FORT + v.castleLevel)) value = AI_VALUE_VICTORY;
    // From day 5 on, each growing pool adds the value of one creature, and its price goes to
    // extraCost, so the gain is weighed against the recruiting it calls for.
    if (DayOfWeek() >= 5) {
      for (int d = 0; d < TOWN_DWELLINGS; ++d) {
        if (town.GetWeeklyGrowth(d) <= 0) continue;
        const int kind = PoolCreature(town, d);
        value += AICreatureValue(kind);
        if (extraCost && IsCreatureKind(kind))
          for (int r = 0; r < 7; ++r) extraCost[r] += gCreatureTable[kind].cost[r];
      }
    }
    return static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX));
  }
  if (b >= BUILDING_TOWN_HALL_LEVEL_1 && b <= BUILDING_CAPITOL) {
    double value = named && b >= BUILDING_TOWN_HALL_LEVEL_2 + v.hallLevel ? AI_VALUE_VICTORY : 0;
    // A gold weight of 1.5 and an entry of 7000 add 10500, on top of the victory value where this
    // hall is the one demanded.
    value += goldWeight * kHallGold[b - BUILDING_TOWN_HALL_LEVEL_1];
    return TruncToInt32(value);
  }
  if (b == BUILDING_RESOURCE_SILO) {
    if (faction < 0 || faction >= TOWN_FACTIONS) return 0;
    // A week of the silo's output at the player's weights.
    return TruncToInt32(7.0 * Weighted(player, gResourceSiloOutput[faction]));
  }
  if (b == BUILDING_GROWTH_1 || b == BUILDING_GROWTH_2 || b == BUILDING_GROWTH_1_UPGRADED ||
      b == BUILDING_GROWTH_2_UPGRADED) {
    const type_growth_building* info = town.GetGrowthBuildingInfo(b);
    if (!info) return 0;
    // More growth is worth nothing while the dwelling it belongs to cannot be used.
    if ((b == BUILDING_GROWTH_1_UPGRADED || b == BUILDING_GROWTH_2_UPGRADED) &&
        !town.Usable(DwellingBuildingOfPool(info->dwelling)))
      return 0;
    if (flagged(info->kind)) return -1;
    return info->bonus * AICreatureValue(info->kind);
  }
  if (b >= BUILDING_DWELLING_1 && b < BUILDING_UPGRADED_DWELLING_1) {
    if (threatened) return 0;
    const int kind = PoolCreature(town, b - BUILDING_DWELLING_1);
    if (flagged(kind)) return -1;
    const int32_t growth = IsCreatureKind(kind) ? gCreatureTable[kind].growth : 0;
    // One week's growth, or two from day 5 on: value 100 and growth 8 give 800 early in the week
    // and 1600 late in it.
    return AICreatureValue(kind) * (DayOfWeek() >= 5 ? 2 * growth : growth);
  }
  if (b >= BUILDING_UPGRADED_DWELLING_1 && b < BUILDING_COUNT) {
    const int pool = b - BUILDING_UPGRADED_DWELLING_1;
    const int base = PoolCreature(town, pool), upgraded = PoolCreature(town, pool + 7);
    // The gain per creature times those waiting to be recruited. Values 100 and 150 with 12
    // waiting and growth 8 give 600, or 50 * 20 = 1000 from day 5 on.
    int32_t count = town.recruitPool[pool];
    if (DayOfWeek() >= 5 && IsCreatureKind(base)) count += gCreatureTable[base].growth;
    return (AICreatureValue(upgraded) - AICreatureValue(base)) * count;
  }
  // Buildings whose worth depends on the faction; the same number means a different building
  // elsewhere, so the faction has to be tested first.
  switch (faction) {
    case 1:
      if (b == 22 && DayOfWeek() == 7) return TruncToInt32(owner.resources[RESOURCE_GOLD] * goldWeight / 10);
      if (b == 17) return 2 * owner.aiInt;
      break;
    case 2:
      if (b == 21) return 100;
      break;
    case 4:
      if (b == 21) {
        int32_t heroes = 0;
        for (int i = 0; i < owner.heroCount && i < PLAYER_MAX_HEROES; ++i)
          if (const type_hero* hero = gpGame->GetHero(owner.heroes[i]))
            if (hero->heroClass == kHeroClassBarbarianHall) ++heroes;
        return 1000 * heroes;
      }
      if (b == 17) return 10;
      break;
    case 6:
      if (b == 17 && threatened && town.garrisonHero >= 0) return 5000;
      break;
    case 7:
      if ((b == 21 || b == 22) && threatened) {
        const type_hero* garrison = gpGame->GetHero(town.garrisonHero);
        // A garrison hero's army stands in for the town's own garrison when there is one; a
        // twentieth of its fight value is the worth of the building.
        const type_army& defenders = garrison ? garrison->army : town.garrison;
        return static_cast<int32_t>(defenders.GetFightValue() / 20);
      }
      break;
    default:
      break;
  }
  return 0;
}

// Collects the building and all it still needs as a set. If 10 needs 5 and 5 needs 0, which is
// usable, the answer holds bits 10 and 5. One disallowed building anywhere in the chain makes the
// whole chain 0.
uint64_t AIMissingChainMask(const type_town& town, int building) {
  if (building < 0 || building >= BUILDING_COUNT) return 0;
  uint64_t toBuild = BuildingBit(building), result = 0;
  while (toBuild) {
    const int x = std::countr_zero(toBuild);
    if (!((town.allowed >> x) & 1)) return 0;
    result |= BuildingBit(x);
    // Taking out what is already collected ensures the loop ends, even if two buildings required
    // each other.
    toBuild = (toBuild | TownRequiredBuildings(town, x)) & ~town.usable & ~result;
  }
  return result;
}

void AIChainCost(const type_town& town, uint64_t buildings, int32_t out[7]) {
  std::fill(out, out + 7, 0);
  for (int b = 0; b < BUILDING_COUNT; ++b) {
    if (!((buildings >> b) & 1)) continue;
    int32_t cost[7];
    town.CopyBuildingCost(b, cost);
    for (int r = 0; r < 7; ++r) out[r] += cost[r];
  }
}

// Answers a thousand times the value per weighted cost: value 5000 at cost 2500 gives 2000. -1
// means that the building cannot be paid for at all.
int32_t AIBuildingValuePerCost(type_AI_player& record, int32_t value, const int32_t cost[7]) {
  if (!ValidPlayer(record.player)) return -1;
  const type_player& owner = PlayerOf(record.player);
  // A missing resource with income will arrive by waiting; without income only the market can
  // bring it, so the trade must be shown to work.
  bool onlyByTrade = false;
  for (int r = 0; r < 7; ++r)
    if (cost[r] > owner.resources[r] && owner.income[r] == 0) onlyByTrade = true;
  if (onlyByTrade) {
    int32_t balance[7];
    std::vector<int32_t> counts;
    if (!record.PlanMarketTrades(cost, 1, balance, counts) || !record.CanCoverByMarket(balance, cost, counts))
      return -1;
  }
  double sum = 0;
  for (int r = 0; r < 7; ++r) sum = TruncToInt32(sum + cost[r] * record.resourceWeights[r]);
  // At least 1, so that a free building does not divide by zero.
  const int64_t s = std::max<int64_t>(1, static_cast<int64_t>(sum));
  return SaturateToInt32(int64_t{value} * 1000 / s);
}

// Adds a chain's score to all its members, so a shared prerequisite gathers the sum of what it
// opens up: chains scoring 300 and 500 give it 800. The cap keeps the sum from overflowing.
void AISpreadChainScore(int32_t scores[64], int32_t score, uint64_t buildings) {
  for (int b = 0; b < 64; ++b)
    if ((buildings >> b) & 1) scores[b] = static_cast<int32_t>(std::min<int64_t>(int64_t{scores[b]} + score, INT32_MAX));
}

// Answers true only after a purchase; AIKingdomTurn repeats the call until it fails.
bool ChooseTownBuilding(type_AI_player& record, const AICreatureFlags flags) {
  const int player = record.player;
  if (!ValidPlayer(player)) return false;
  type_town* bestTown = nullptr;
  int best = -1;
  int32_t bestScore = 0;
  ForEachTown(player, [&](type_town& town) {
    // A town with buildWait set cannot build now, so it is not scored.
    if (town.buildWait) return;
    int32_t values[BUILDING_COUNT];
    int32_t extra[BUILDING_COUNT][7] = {};
    for (int b = 0; b < BUILDING_COUNT; ++b) {
      values[b] = -1;
      if (((town.allowed >> b) & 1) && !town.Usable(b) && b != kGrail)
        values[b] = AIBuildingValue(town, b, flags, extra[b]);
    }
    int32_t scores[64] = {};
    for (int b = 0; b < BUILDING_COUNT; ++b) {
      if (values[b] <= 0) continue;
      const uint64_t mask = AIMissingChainMask(town, b);
      if (!mask) continue;
      int32_t cost[7];
      AIChainCost(town, mask, cost);
      for (int r = 0; r < 7; ++r) cost[r] += extra[b][r];
      const int32_t q = AIBuildingValuePerCost(record, values[b], cost);
      if (q >= 0) AISpreadChainScore(scores, q, mask);
    }
    const uint64_t buildable = town.GetBuildableBuildings();
    // Only what can be built now may win; a distant goal acts through the score it spread over its
    // chain. On a tie, the earlier town and the lower building number stay.
    for (int b = 0; b < BUILDING_COUNT; ++b)
      if (((buildable >> b) & 1) && scores[b] > bestScore) {
        bestScore = scores[b];
        best = b;
        bestTown = &town;
      }
  });
  if (!bestTown) return false;
  type_town& town = *bestTown;
  int32_t cost[7];
  town.CopyBuildingCost(best, cost);
  record.TradeForCost(cost, 1);
  // Trading may have built a marketplace in this very town, which takes up its building for now,
  // so buildWait is read again.
  if (town.buildWait) return false;
  const type_player& owner = PlayerOf(player);
  // Buildings from the first hall to number 15 may dip into the recruitment reserve; others must
  // leave it whole. With 6000 gold and 4000 reserved, a building at 2500 is put off.
  if (best >= BUILDING_TOWN_HALL_LEVEL_1 && best <= 15) {
    if (!CanAffordBuilding(town, best)) return false;
  } else {
    for (int r = 0; r < 7; ++r)
      if (record.recruitmentReserve[r] + cost[r] > owner.resources[r]) return false;
  }
  if (!town.BuyBuilding(best)) return false;
  AIReport("built town=%d building=%d", town.id, best);
  AIComputeResourceWeights(record);
  return true;
}

// --- market trades ---

bool type_AI_player::PlanMarketTrades(const int32_t cost[7], int32_t n, int32_t balance[7],
                                      std::vector<int32_t>& counts) {
  // Splits the stocks for n purchases into shortages (negative balance) and what may be sold
  // (positive). counts gets n and, for each short resource, the first number of purchases it
  // cannot cover: 7 units at a cost of 2 cover 3, so 4 is entered.
  counts.assign(1, n);
  if (!ValidPlayer(player)) return false;
  const type_player& owner = PlayerOf(player);
  bool shortOne = false, surplus = false;
  for (int r = 0; r < 7; ++r) {
    balance[r] = owner.resources[r] - cost[r] * n;
    if (balance[r] < 0 && cost[r] > 0) {
      shortOne = true;
      counts.push_back(owner.resources[r] / cost[r] + 1);
      continue;
    }
    // Only what lies above both the reserve, taken as at least 20, and the projected need may be
    // sold. If 100 remain with 50 reserved and the projection exceeds the need by 30, 30 are for
    // sale.
    balance[r] = std::min(balance[r] - std::max(recruitmentReserve[r], 20), projectedStock[r] - resourceNeeds[r]);
    if (balance[r] <= 0)
      balance[r] = 0;
    else
      surplus = true;
  }
  // With nothing missing or nothing to sell there is no trade to plan. Sorting afterwards leaves n
  // as the last count, which CanCoverByMarket relies on.
  if (!shortOne || !surplus) return false;
  std::sort(counts.begin(), counts.end());
  counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
  return true;
}

// Tests whether the surplus pays for the shortages, and changes balance: when only part of the
// purchases can be covered, the shortages shrink to that part.
bool type_AI_player::CanCoverByMarket(int32_t balance[7], const int32_t cost[7],
                                      const std::vector<int32_t>& counts) {
  if (!ValidPlayer(player) || counts.empty()) return false;
  const type_player& owner = PlayerOf(player);
  int markets = CountMarketTowns(player, true);
  // Marketplaces that could go up today count as well, under the same condition on the first
  // resource by which BuildMarketplacesForTrade builds them.
  if (balance[0] >= 0 && owner.income[0] > 0)
    ForEachTown(player, [&](type_town& town) {
      if (CanBuildMarketplaceToday(town)) ++markets;
    });
  markets = std::min(markets, MARKET_MAX_COUNT);
  if (markets == 0) return false;
  const double rate = AIMarketRate(markets);
  double offered = 0;
  for (int r = 0; r < 7; ++r)
    if (balance[r] > 0) offered = TruncToInt32(offered + balance[r] * Base(r) * rate);
  const int64_t s = static_cast<int64_t>(offered);
  std::vector<int64_t> a(counts.size()), b(counts.size());
  // a is the worth of what is missing for counts[j] purchases, b the worth that one more purchase
  // takes of the short resources.
  for (size_t j = 0; j < counts.size(); ++j)
    for (int r = 0; r < 7; ++r) {
      if (balance[r] >= 0) continue;
      const int64_t missing = int64_t{counts[j]} * cost[r] - owner.resources[r];
      if (missing > 0) a[j] += missing * Base(r);
      b[j] += int64_t{cost[r]} * Base(r);
    }
  // The missing worth never falls as the count rises, so the last count that fits is the greatest
  // one covered.
  int j = -1;
  for (size_t i = 0; i < counts.size(); ++i)
    if (a[i] <= s) j = static_cast<int>(i);
  if (j < 0) return false;
  if (j == static_cast<int>(counts.size()) - 1) return true;
  // Between two counts the number is worked out from the leftover worth. With counts 4 and 10, a =
  // 200, b = 300 and 1100 on offer, t = 4 + 900 / 300 = 7, and it may not go beyond 9.
  int64_t t = counts[static_cast<size_t>(j)];
  const int32_t next = counts[static_cast<size_t>(j) + 1];
  if (t + 1 < next && b[static_cast<size_t>(j)] > 0)
    t = std::min<int64_t>(t + (s - a[static_cast<size_t>(j)]) / b[static_cast<size_t>(j)], next - 1);
  const int64_t last = counts.back();
  // Takes the purchases given up out of the shortages: at cost 2, going from 10 to 7 turns a
  // balance of -13 into -7, and never above 0.
  for (int r = 0; r < 7; ++r)
    if (balance[r] < 0)
      balance[r] = static_cast<int32_t>(std::min<int64_t>(balance[r] + int64_t{cost[r]} * (last - t), 0));
  return true;
}

bool type_AI_player::BuildMarketplacesForTrade(const int32_t balance[7]) {
  if (!ValidPlayer(player) || balance[0] < 0 || PlayerOf(player).income[0] <= 0) return false;
  bool built = false, stop = false;
  ForEachTown(player, [&](type_town& town) {
    if (stop || !CanBuildMarketplaceToday(town)) return;
    // The first marketplace that cannot be afforded ends the pass, since the towns after it are
    // not tried.
    if (!CanAffordBuilding(town, kMarketplace)) {
      stop = true;
      return;
    }
    if (town.BuyBuilding(kMarketplace)) {
      built = true;
      AIReport("built town=%d building=%d", town.id, kMarketplace);
    }
  });
  return built;
}

void type_AI_player::MakeMarketTrades(int32_t balance[7]) {
  if (!ValidPlayer(player)) return;
  const int markets = std::min(CountMarketTowns(player, true), MARKET_MAX_COUNT);
  if (markets == 0) return;
  const double rate = AIMarketRate(markets);
  int32_t* resources = PlayerOf(player).resources;
  for (int r = 0; r < 7; ++r) {
    if (balance[r] <= 0) continue;
    double e = balance[r];
    for (int s = 0; s < 7 && e > 0; ++s) {
      if (balance[s] >= 0) continue;
      // h is how much of r one unit of s costs; l is that price rounded against the kingdom. 4.2
      // becomes 5 given for one, and 0.3 becomes 1/3, one given for three.
      const double h = Base(s) / (Base(r) * rate);
      const double l = h >= 1 ? std::trunc(h + 0.999) : 1 / std::trunc(1 / h);
      // Gives the lesser of the whole lots in stock and the amount the shortage calls for. With e
      // = 17, l = 5 and a balance of -2, that is min(15, 10) = 10, which buys 2.
      const int32_t g = static_cast<int32_t>(
          std::min(std::trunc(std::trunc(e / l) * l), std::trunc(0.99999 - balance[s] * l)));
      if (g <= 0) continue;
      balance[r] = static_cast<int32_t>(e) - g;
      resources[r] -= g;
      const int32_t k = static_cast<int32_t>(std::trunc(g / l));
      balance[s] += k;
      resources[s] += k;
      // A rounded lot can bring more than was missing; the excess stays in the stock but is not
      // put up for sale again.
      balance[s] = std::min(balance[s], 0);
      AIReport("trade give=%d:%d get=%d:%d", r, g, s, k);
      e = balance[r];
    }
  }
  AIComputeResourceWeights(*this);
}

void type_AI_player::TradeForCost(const int32_t cost[7], int32_t n) {
  int32_t balance[7];
  std::vector<int32_t> counts;
  if (!PlanMarketTrades(cost, n, balance, counts) || !CanCoverByMarket(balance, cost, counts)) return;
  // New marketplaces change both the stocks and the rate, so the plan is made again from the start
  // before any trade.
  if (BuildMarketplacesForTrade(balance)) {
    if (PlanMarketTrades(cost, n, balance, counts) && CanCoverByMarket(balance, cost, counts))
      MakeMarketTrades(balance);
  } else {
    MakeMarketTrades(balance);
  }
}

// --- gifts ---

void InitResourceGiftMessage(std::vector<uint8_t>& message, int giver, int resource, int32_t amount) {
  message = BuildResourceGiftMsg(giver, resource, amount);
  const int32_t noPlayer = -1;
  // Overwrites the first four bytes with -1, lowest byte first, in place of the value the message
  // was built with.
  for (int i = 0; i < 4; ++i) message[static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(noPlayer) >> (8 * i));
}

// Gives the ally what lies above the giver's own projected needs. A computer ally gets no more
// than it lacks; a human seat gets the whole spare amount and is told what the giver lacks.
void ShareResourcesWithAllies(type_AI_player& record, int ally) {
  const int giver = record.player;
  if (!ValidPlayer(giver) || !ValidPlayer(ally) || giver == ally) return;
  type_player& from = PlayerOf(giver);
  type_player& to = PlayerOf(ally);
  int32_t spare[7];
  bool any = false;
  for (int r = 0; r < 7; ++r) {
    int64_t s = int64_t{record.projectedStock[r]} - record.resourceNeeds[r];
    if (s > 0) {
      // The limits apply in turn. With a projected surplus of 20000, gold of 26000 against 1000
      // and 3000 reserved, half the difference is 12500, 16000 may leave the stock, and 9500
      // remain after the reserve. An ally holding 2000 would get nothing, as 9000 is below five
      // times its stock.
      s = std::min<int64_t>(s, (int64_t{from.resources[r]} - to.resources[r]) / 2);
      s = std::min<int64_t>(s, int64_t{from.resources[r]} - (r == RESOURCE_GOLD ? 10000 : 20));
      s -= record.recruitmentReserve[r];
      if (s < (r == RESOURCE_GOLD ? 1000 : 5) || s < int64_t{5} * to.resources[r]) s = 0;
      s = std::max<int64_t>(s, 0);
    }
    spare[r] = SaturateToInt32(s);
    if (spare[r] > 0) any = true;
  }
  if (!any) return;
  if (!to.humanSeat) {
    type_AI_player& other = gAIPlayers[ally];
    // The ally's needs may be out of date, so they are worked out afresh before they cap the gift.
    AIComputeResourceWeights(other);
    for (int r = 0; r < 7; ++r) {
      const int32_t moved = std::min(spare[r], other.resourceNeeds[r] - other.projectedStock[r]);
      if (spare[r] <= 0 || moved <= 0) continue;
      to.resources[r] += moved;
      from.resources[r] -= moved;
      AIReport("gift to=%d resource=%d amount=%d", ally, r, moved);
    }
    return;
  }
  std::vector<DialogPicture> given;
  for (int r = 0; r < 7; ++r) {
    if (spare[r] <= 0) continue;
    to.resources[r] += spare[r];
    from.resources[r] -= spare[r];
    given.push_back({r, spare[r]});
    AIReport("gift to=%d resource=%d amount=%d", ally, r, spare[r]);
  }
  std::vector<int> lacking;
  for (int r = 0; r < 7; ++r)
    if (record.projectedStock[r] < record.resourceNeeds[r]) lacking.push_back(r);
  const char* colour = gpGame->GetPlayerName(giver);
  if (to.IsHuman()) {
    const std::string text = FormatGeneralText(kGiftText, {colour});
    ShowNormalDialog(text.c_str(), DIALOG_MODE_OK, given.data(), static_cast<int>(given.size()));
    if (lacking.empty()) return;
    // The box closes by itself only when a turn timer runs outside a campaign; otherwise it waits.
    const int32_t delay = gTurnTimer.limit > 0 && !gInCampaign ? kLackBoxMs : 0;
    std::vector<DialogPicture> pictures;
    std::string lack;
    if (lacking.size() == 1) {
      lack = FormatGeneralText(kLacksOneText, {colour, ResourceName(lacking[0])});
    } else {
      for (int r : lacking) pictures.push_back({r, 0});
      lack = FormatGeneralText(kLacksSeveralText, {colour});
    }
    const int count = static_cast<int>(pictures.size());
    if (delay > 0)
      ShowNormalDialog(lack.c_str(), DIALOG_MODE_OK, pictures.data(), count, delay);
    else
      ShowNormalDialog(lack.c_str(), DIALOG_MODE_OK, pictures.data(), count);
    return;
  }
  // The resources have already moved above; the messages only carry the news, so without a network
  // game nothing is left to do.
  if (!gNetworkGame) return;
  for (const DialogPicture& gift : given) {
    std::vector<uint8_t> message;
    InitResourceGiftMessage(message, giver, gift.type, gift.subtype);
    SendNetMsgToPlayer(message, ally);
  }
  for (int r : lacking) {
    std::vector<uint8_t> message = BuildAllyResourceMsg(giver, r);
    SendNetMsgToPlayer(message, ally);
  }
}

// --- the kingdom step ---

void AIKingdomTurn(type_AI_player& record) {
  const int player = record.player;
  if (!ValidPlayer(player)) return;
  // Income feeds the reserve and the projected stocks below, so it has to be brought up to date
  // first.
  gpGame->ComputeIncome();
  type_player& owner = PlayerOf(player);
  // What today's income covers need not be held back: a reserve of 5000 with an income of 1500
  // falls to 3500, never below 0.
  for (int r = 0; r < 7; ++r) record.recruitmentReserve[r] = std::max(0, record.recruitmentReserve[r] - owner.income[r]);
  AIDefendTowns(player);
  AICreatureFlags flags;
  AIMarkUnaffordableCreatures(player, flags);
  // The body is empty because the call does the work, buying one building each time round until
  // nothing more is worth it or payable.
  while (ChooseTownBuilding(record, flags)) {
  }
  AIHireHero(record);
  // Hiring may have spent gold, and the sharing below reads the projected stocks and needs, so
  // they are renewed first.
  AIComputeResourceWeights(record);
  bool market = false;
  ForEachTown(player, [&](type_town& town) {
    if (town.Usable(kMarketplace)) market = true;
  });
  if (market) {
    // Two passes: computer allies are served first and human seats share what is left.
    for (int human = 0; human < 2; ++human)
      for (int p = 0; p < MAX_PLAYERS; ++p) {
        if (p == player || gpGame->eliminated[p] || !gpGame->AreAllies(p, player)) continue;
        if ((PlayerOf(p).humanSeat != 0) != (human == 1)) continue;
        ShareResourcesWithAllies(record, p);
      }
  }
  std::string warning;
  for (int r = 0; r < 7; ++r) {
    if (owner.resources[r] >= 0) continue;
    char line[128];
    snprintf(line, sizeof line, "Warning!  AI player has %i %s.\n", owner.resources[r], ResourceName(r));
    warning += line;
  }
  if (!warning.empty()) {
    vorlix_logMessage(2, "%s", warning.c_str());
    ShowNormalDialog(warning.c_str(), DIALOG_MODE_OK, nullptr, 0);
  }
}

namespace {

void ProgramPrepareResources(type_AI_player& record) {
  AIComputeRecruitmentReserve(record);
  AIComputeResourceWeights(record);
}

}  // namespace

// The turn driver reaches this code only through these two hooks.
void InstallKingdomHooks() {
  gAITurnHooks.prepareResources = ProgramPrepareResources;
  gAITurnHooks.kingdomTurn = AIKingdomTurn;
}
