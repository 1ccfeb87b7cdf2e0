/*
 * Decides which creature stacks a computer hero should carry, by exchanging stacks with a second
 * army and buying from offers. Both work greedily: each round asks ValueOfAdding what every
 * candidate is worth, carries out the best one through PlaceStack and repeats until nothing gains
 * or the round limit is reached. The optimiser holds pointers to the army being improved, the
 * second army and the resources, which must be set before a round runs. The value questions run
 * the same rounds on copies, while ExchangeArmies and Distribute change the real armies. The hooks
 * installed at the end hand those questions to the AI valuation.
 */
#include "ai/aiarmy.h"

#include <algorithm>
#include <cmath>

#include "ai/aikingdom.h"
#include "ai/aisearch.h"
#include "ai/aiturn.h"
#include "ai/aivaluation.h"
#include "base/saturate.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/mapobjects.h"
#include "game/movement.h"
#include "game/town.h"
#include "town/buildings.h"

namespace {

constexpr int kFastest = 20;
// Added to the army's worth when a loss of speed is priced, so that slowing even a tiny or empty
// army costs something.
constexpr int32_t kSpeedSlack = 500;
constexpr int kKindsLiftingMorale[2] = {12, 13};
constexpr int kKindsWithoutMoraleWeight[2] = {78, 79};
constexpr int kStrongMoraleFaction = 4;
// Upper limit on rounds of one exchange or purchase, so the loops end even if stacks keep trading
// places at a gain.
constexpr int kMoveCap = 64;
constexpr int kSpellsOfFirstGuild[2] = {35, 37};
constexpr int kMaxGuild = 5;

bool ValidPlayer(int player) {
  return gpGame && player >= 0 && player < MAX_PLAYERS;
}

// Callers add one to the result to index the factions array.
int Faction(int kind) {
  return IsCreatureKind(kind) ? gCreatureTable[kind].faction : FACTION_NEUTRAL;
}
bool Shoots(int kind) {
  return IsCreatureKind(kind) && (gCreatureTable[kind].flags & CREATURE_SHOOTS);
}
bool CountsForMorale(int kind) {
  return IsCreatureKind(kind) && !(gCreatureTable[kind].flags & CREATURE_NO_MORALE) &&
         kind != kKindsWithoutMoraleWeight[0] && kind != kKindsWithoutMoraleWeight[1];
}
// The clamp keeps the result a valid index into gMovementBySpeed whatever the creature table
// holds. An unknown kind counts as fast, so it does not drag the army's slowest speed down.
int Speed(int kind) {
  return IsCreatureKind(kind) ? std::clamp(gCreatureTable[kind].speed, 0, MOVEMENT_SPEED_COUNT - 1) : kFastest;
}
bool Occupied(const type_army& army, int slot) {
  return army.kind[slot] != ARMY_EMPTY && army.count[slot] > 0;
}
int16_t ClampedMorale(const type_hero& hero) {
  return static_cast<int16_t>(std::clamp(hero.GetMorale(false), -3, 3));
}
void CostOfOne(int kind, int32_t out[7]) {
  for (int r = 0; r < 7; ++r) out[r] = IsCreatureKind(kind) ? gCreatureTable[kind].cost[r] : 0;
}

// The optimiser's last planning answer, for the valuation's comparison with the army's worth.
int32_t gLastGained = 0;

}  // namespace

// Multiplied in 64 bits, since a large stack of costly creatures can exceed int32.
int64_t AIStackValue(int kind, int32_t count) {
  return int64_t{count} * AICreatureValue(kind);
}

type_army_optimizer::type_army_optimizer(int p) : player(p) {}

// Each offer remembers the address of the dwelling's own stock, which Distribute writes back, so
// the dwelling must stay in place until then. Creatures of level 0 are offered free.
type_army_optimizer::type_army_optimizer(int p, type_dwelling& dwelling) : player(p) {
  for (int i = 0; i < 4; ++i) {
    const int kind = dwelling.creatures[i];
    if (kind == -1) continue;
    AddOffer(kind, &dwelling.available[i], dwelling.available[i],
             IsCreatureKind(kind) && gCreatureTable[kind].level == 0);
  }
}

// Replaces earlier offers. The offers point into the town's recruit pool, so a caller that only
// asks a question passes a copy of the town.
void type_army_optimizer::SetTownOffers(type_town& town) {
  offers.clear();
  for (int d = 0; d < TOWN_DWELLINGS; ++d) {
    if (town.recruitPool[d] <= 0) continue;
    AddOffer(GetFactionCreature(town.faction, d), &town.recruitPool[d], town.recruitPool[d], false);
  }
}

// The place may be null for an offer that is only planned; Distribute then has nothing to write
// back.
void type_army_optimizer::AddOffer(int kind, int16_t* place, int16_t available, bool free) {
  offers.push_back({kind, place, available, static_cast<uint8_t>(free ? 1 : 0)});
}

// ValueOfAdding and PickReplacedSlot read these counts without renewing them, so they must be
// refreshed whenever the army's stacks have changed.
void type_army_optimizer::RefreshFactions() {
  std::fill(std::begin(factions), std::end(factions), 0);
  if (built) built->CountFactions(factions);
}

// Answers the net worth of adding the stack and, through slot, where it would go: first a stack of
// the same kind, then an empty slot, then the place of a weaker stack. With mustKeep only the
// replacement is open, because the displaced stack then goes to the giving army and keeps it from
// being emptied.
int32_t type_army_optimizer::ValueOfAdding(int kind, int32_t count, int& slot, bool mustKeep) {
  slot = -1;
  if (!built || !IsCreatureKind(kind)) return 0;
  const type_army& army = *built;
  const int64_t s = AIStackValue(kind, count);
  bool moraleLimit = false;
  // Only a faction the army does not have yet can hurt its morale. With hero morale 0, an army of
  // one faction gives 0 + 1, which is not below 1, so a second is welcome; with two factions the
  // sum is 0 and the newcomer is examined further.
  if (army.HasCreatures() && factions[Faction(kind) + 1] == 0) {
    int m = 2 - army.CountFactions();
    if (army.HasUndead()) --m;
    if (army.HasKind(kKindsLiftingMorale[0]) || army.HasKind(kKindsLiftingMorale[1])) ++m;
    const int threshold = Faction(kind) == kStrongMoraleFaction ? 2 : 1;
    if (morale + m < threshold) {
      int64_t t = CountsForMorale(kind) ? s : 0;
      for (int i = 0; i < ARMY_SLOTS; ++i)
        if (Occupied(army, i) && CountsForMorale(army.kind[i])) t += AIStackValue(army.kind[i], army.count[i]);
      // A newcomer is held back only when it is small beside the creatures that would suffer. One
      // worth 100 joining 900 makes t 1000, which reaches 10 times 100 and sets the limit; joining
      // 899 it would not.
      moraleLimit = t >= 10 * s;
    }
  }
  int slowest = kFastest;
  int64_t total = 0;
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    if (!Occupied(army, i)) continue;
    slowest = std::min(slowest, Speed(army.kind[i]));
    total += AIStackValue(army.kind[i], army.count[i]);
  }
  int64_t v = s;
  // A slower newcomer is charged the share of movement the whole army loses. With movement 1500
  // against 2000 and an army worth 3500, the base is 4000 and the charge 4000 - 3000 = 1000. The
  // zero test guards the division.
  if (Speed(kind) < slowest && gMovementBySpeed[slowest] != 0) {
    const double base = static_cast<double>(total + kSpeedSlack);
    v = s + static_cast<int64_t>(gMovementBySpeed[Speed(kind)] * base / gMovementBySpeed[slowest] - base);
  }
  for (int i = 0; i < ARMY_SLOTS; ++i)
    if (Occupied(army, i) && army.kind[i] == kind) {
      slot = i;
      return mustKeep ? -1 : SaturateToInt32(v);
    }
  // While there is a second army, only the first six stacks are filled this way and the seventh
  // slot stays open. A stack under the morale limit may not take an empty slot, as that would add
  // a faction.
  if (!moraleLimit && !mustKeep && (army.CountStacks() < 6 || !second)) {
    for (int i = 0; i < ARMY_SLOTS; ++i)
      if (!Occupied(army, i)) {
        slot = i;
        return SaturateToInt32(v);
      }
  }
  // Replacing counts only the difference: a newcomer worth 900 in place of a stack worth 600
  // yields 300, and a negative answer tells the caller not to do it.
  slot = PickReplacedSlot(Shoots(kind), moraleLimit);
  if (slot < 0) return 0;
  return SaturateToInt32(v - AIStackValue(army.kind[slot], army.count[slot]));
}

// Finds the cheapest stack that may give way, the earliest slot winning a tie, or -1 when none
// qualifies.
int type_army_optimizer::PickReplacedSlot(bool newShoots, bool moraleLimited) const {
  if (!built) return -1;
  const type_army& army = *built;
  int shooters = 0;
  for (int i = 0; i < ARMY_SLOTS; ++i)
    if (Occupied(army, i) && Shoots(army.kind[i])) ++shooters;
  int best = -1;
  int64_t bestValue = 0;
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    if (!Occupied(army, i)) continue;
    const int kind = army.kind[i];
    // Under the morale limit only a stack whose faction count is exactly one may go, so that its
    // faction leaves as the new one arrives.
    if (moraleLimited && factions[Faction(kind) + 1] != 1) continue;
    // With four or more shooters a new shooter may replace only another shooter, and the next test
    // keeps a melee stack from pushing out the last one.
    if (newShoots && shooters >= 4 && !Shoots(kind)) continue;
    if (!newShoots && shooters == 1 && Shoots(kind)) continue;
    const int64_t value = AIStackValue(kind, army.count[i]);
    if (best < 0 || value < bestValue) {
      best = i;
      bestValue = value;
    }
  }
  return best;
}

// When Add refuses the stack, it overwrites the cheapest stack worth strictly less than itself.
// The overwritten creatures are gone, and if no stack is cheaper the newcomer is dropped instead.
void AIAddStackReplacingWeakest(type_army* army, int kind, int32_t count) {
  if (!army || !IsCreatureKind(kind) || count <= 0) return;
  if (army->Add(kind, count)) return;
  const int64_t value = AIStackValue(kind, count);
  int weakest = -1;
  int64_t weakestValue = 0;
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    const int64_t v = AIStackValue(army->kind[i], army->count[i]);
    if (v < value && (weakest < 0 || v < weakestValue)) {
      weakest = i;
      weakestValue = v;
    }
  }
  if (weakest < 0) return;
  army->kind[weakest] = kind;
  army->count[weakest] = count;
}

// Keeps gained as the net change in the army's worth: the new stack is added and a displaced one
// subtracted. The slot must be emptied before Add, while a stack of the same kind is left there to
// grow.
void type_army_optimizer::PlaceStack(int kind, int32_t count, int slot) {
  if (!built || slot < 0 || slot >= ARMY_SLOTS) return;
  type_army& army = *built;
  gained = SaturateToInt32(int64_t{gained} + AIStackValue(kind, count));
  if (Occupied(army, slot) && army.kind[slot] != kind) {
    gained = SaturateToInt32(int64_t{gained} - AIStackValue(army.kind[slot], army.count[slot]));
    AIAddStackReplacingWeakest(second, army.kind[slot], army.count[slot]);
    army.kind[slot] = ARMY_EMPTY;
    army.count[slot] = 0;
  }
  army.Add(kind, count, slot);
}

// Takes out each stack in turn and asks what adding it back would be worth. A stack that no longer
// pays, for instance because it slows the rest, moves to the second army. The army keeps at least
// one stack, and nothing moves once the second army is full.
void type_army_optimizer::ReleaseWeakStacks() {
  if (!built || !second || second->CountStacks() >= ARMY_SLOTS || built->CountStacks() <= 1) return;
  type_army& army = *built;
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    if (!Occupied(army, i)) continue;
    if (second->CountStacks() >= ARMY_SLOTS || army.CountStacks() <= 1) return;
    const int kind = army.kind[i];
    const int32_t count = army.count[i];
    army.kind[i] = ARMY_EMPTY;
    army.count[i] = 0;
    // The counts must describe the army without this stack, or its own faction would not look new
    // to ValueOfAdding.
    RefreshFactions();
    int slot = -1;
    // The slot found is ignored: a stack worth keeping returns to the place it came from.
    if (ValueOfAdding(kind, count, slot, false) > 0) {
      army.kind[i] = kind;
      army.count[i] = count;
      continue;
    }
    second->Add(kind, count);
    if (second->CountStacks() >= ARMY_SLOTS || army.CountStacks() <= 1) return;
  }
  RefreshFactions();
}

// Moves the one stack of the second army that gains most and answers its weighted gain, or 0 when
// nothing was worth moving. When wholeStacks is false the second army is down to its last stack
// and must not be left empty.
int32_t type_army_optimizer::MoveBestStack(bool wholeStacks) {
  RefreshFactions();
  if (!built || !second) return 0;
  int from = -1, to = -1;
  int32_t moved = 0, best = 0;
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    if (!Occupied(*second, i)) continue;
    const int kind = second->kind[i];
    const int32_t n = second->count[i];
    int slot = -1;
    int32_t v = ValueOfAdding(kind, n, slot, !wholeStacks);
    int32_t take = n;
    // The last stack may still give up its creatures but one: of 20, 19 can go and one stays
    // behind.
    if (!wholeStacks && n > 1) {
      int fewerSlot = -1;
      const int32_t fewer = ValueOfAdding(kind, n - 1, fewerSlot, false);
      if (fewer > v) {
        v = fewer;
        take = n - 1;
        slot = fewerSlot;
      }
    }
    // The gain is scaled by the hero's lead in primary skills: a value of 800 with a lead of 10
    // becomes 200. With no lead the result is 0 and no stack moves.
    const int32_t w = static_cast<int32_t>(int64_t{skillMargin} * v / 40);
    if (w > best && slot >= 0) {
      best = w;
      from = i;
      to = slot;
      moved = take;
    }
  }
  if (from < 0) return 0;
  const int kind = second->kind[from];
  // The source slot is cleared before PlaceStack runs, so a displaced stack can find room in the
  // second army.
  second->count[from] -= moved;
  if (second->count[from] <= 0) {
    second->kind[from] = ARMY_EMPTY;
    second->count[from] = 0;
  }
  PlaceStack(kind, moved, to);
  return best;
}

// Packs the stacks from slot 0, most valuable first, leaving the empty slots at the end. The
// stable sort keeps stacks of equal value in their former order.
void AISortArmyByValue(type_army& army) {
  struct Stack {
    int32_t kind, count;
    int64_t value;
  };
  std::vector<Stack> stacks;
  for (int i = 0; i < ARMY_SLOTS; ++i)
    if (Occupied(army, i)) stacks.push_back({army.kind[i], army.count[i], AIStackValue(army.kind[i], army.count[i])});
  std::stable_sort(stacks.begin(), stacks.end(), [](const Stack& a, const Stack& b) { return a.value > b.value; });
  army.Clear();
  for (size_t i = 0; i < stacks.size(); ++i) {
    army.kind[i] = stacks[i].kind;
    army.count[i] = stacks[i].count;
  }
}

void type_army_optimizer::ExchangeArmies(type_hero& hero, type_army& other, const type_hero* otherHero) {
  built = &hero.army;
  second = &other;
  morale = ClampedMorale(hero);
  const int t = hero.GetPrimarySkillTotal();
  // Against another hero only a lead in primary skills counts: 12 against 9 gives 3, and 9 against
  // 12 gives 0. Without another hero the full total is used.
  skillMargin = static_cast<int16_t>(std::max(0, otherHero ? t - otherHero->GetPrimarySkillTotal() : t));
  built->MergeSameKinds();
  ReleaseWeakStacks();
  for (int i = 0; i < kMoveCap && MoveBestStack(second->CountStacks() > 1) > 0; ++i) {
  }
  AISortArmyByValue(*built);
}

// Runs the steps of ExchangeArmies on local copies and sums the gains, so a change to one belongs
// in the other too. The pointers are cleared at the end because the copies die with the call.
int32_t type_army_optimizer::ExchangeValue(const type_hero& hero, const type_army& other,
                                           const type_hero* otherHero) {
  type_army army = hero.army, copy = other;
  built = &army;
  second = &copy;
  morale = ClampedMorale(hero);
  const int t = hero.GetPrimarySkillTotal();
  skillMargin = static_cast<int16_t>(std::max(0, otherHero ? t - otherHero->GetPrimarySkillTotal() : t));
  army.MergeSameKinds();
  ReleaseWeakStacks();
  int64_t sum = 0;
  for (int i = 0; i < kMoveCap; ++i) {
    const int32_t w = MoveBestStack(copy.CountStacks() > 1);
    if (w <= 0) break;
    sum += w;
  }
  built = second = nullptr;
  return SaturateToInt32(sum);
}

// Makes the single purchase with the highest value and answers that value; 0 means nothing was
// bought and ends the caller's loop.
int32_t type_army_optimizer::BuyBestOffer(bool market) {
  RefreshFactions();
  if (!built || !resources) return 0;
  int winner = -1, winnerSlot = -1;
  int32_t winnerCount = 0, best = 0;
  for (size_t o = 0; o < offers.size(); ++o) {
    type_army_offer& offer = offers[o];
    if (offer.available <= 0 || !IsCreatureKind(offer.kind)) continue;
    int32_t cost[7];
    CostOfOne(offer.kind, cost);
    int32_t n = offer.available;
    if (!offer.free) {
      // With market set, trades are made for each paid offer as it is weighed, not just for the
      // one that wins. RecruitValue therefore passes false.
      if (market && ValidPlayer(player)) gAIPlayers[player].TradeForCost(cost, offer.available);
      n = AIMaxAffordableCount(resources, offer.kind, offer.available);
    }
    if (n <= 0) continue;
    int slot = -1;
    int32_t v = ValueOfAdding(offer.kind, n, slot, false);
    if (v <= 0 || slot < 0) continue;
    if (!offer.free && weighCosts) {
      const int64_t c = int64_t{AIValueOfResources(player, cost)} * n;
      // The price takes away at most three quarters of the value, so a useful offer never drops to
      // zero. A value of 1000 with a cost of 900 loses 750 and keeps 250; with a cost of 200 it
      // keeps 800.
      v = SaturateToInt32(v - std::min<int64_t>(c, (3 * int64_t{v}) / 4));
    }
    if (v > best) {
      best = v;
      winner = static_cast<int>(o);
      winnerSlot = slot;
      winnerCount = n;
    }
  }
  if (winner < 0) return 0;
  type_army_offer& offer = offers[static_cast<size_t>(winner)];
  int32_t count = winnerCount;
  if (!offer.free) {
    // Trades made while later offers were weighed may have changed the resources: the purchase takes
    // what they cover now, and places exactly what it pays for.
    count = std::min(winnerCount, AIMaxAffordableCount(resources, offer.kind, offer.available));
    if (count <= 0) return 0;
    for (int r = 0; r < 7; ++r) resources[r] -= gCreatureTable[offer.kind].cost[r] * count;
  }
  PlaceStack(offer.kind, count, winnerSlot);
  offer.available = static_cast<int16_t>(offer.available - count);
  return best;
}

// Carries out the purchases: the army, the second army and the resources passed in are changed
// directly, whereas the stocks behind the offers are updated once, after the last round.
void type_army_optimizer::Distribute(type_army& army, int m, type_army* other, int32_t res[7], bool market) {
  built = &army;
  second = other;
  morale = static_cast<int16_t>(m);
  resources = res;
  army.MergeSameKinds();
  ReleaseWeakStacks();
  for (int i = 0; i < kMoveCap && BuyBestOffer(market) > 0; ++i) {
  }
  for (type_army_offer& offer : offers)
    if (offer.place) *offer.place = offer.available;
  built = second = nullptr;
  resources = nullptr;
}

// Buys on copies of the armies and resources and never writes to the offers' places. It does use
// up the counts held in the offers, so they must be set again before another purchase question.
int32_t type_army_optimizer::RecruitValue(const type_army& army, int m, const type_army* other,
                                          const int32_t res[7]) {
  type_army copy = army, otherCopy;
  if (other) otherCopy = *other;
  int32_t own[7];
  std::copy(res, res + 7, own);
  built = &copy;
  second = other ? &otherCopy : nullptr;
  morale = static_cast<int16_t>(m);
  resources = own;
  copy.MergeSameKinds();
  ReleaseWeakStacks();
  int64_t sum = 0;
  for (int i = 0; i < kMoveCap; ++i) {
    const int32_t v = BuyBestOffer(false);
    if (v <= 0) break;
    sum += v;
  }
  built = second = nullptr;
  resources = nullptr;
  return SaturateToInt32(sum);
}

// Reports only pools that shrank since the snapshot: 14 before and 4 now is reported as 10 bought.
void AIReportPurchases(const type_town& town, const int16_t before[TOWN_DWELLINGS]) {
  for (int d = 0; d < TOWN_DWELLINGS; ++d)
    if (town.recruitPool[d] < before[d])
      AIReport("bought town=%d kind=%d count=%d", town.id, GetFactionCreature(town.faction, d),
               before[d] - town.recruitPool[d]);
}

namespace {

type_army& DefendingArmy(type_town& town) {
  type_hero* garrison = gpGame->GetHero(town.garrisonHero);
  return garrison ? garrison->army : town.garrison;
}

}  // namespace

// Exchanges stacks with the town's defenders, buys from the town, then may build one dwelling and
// buy again. The exchange comes first, so the purchases are judged against the improved army.
void type_AI_player::ManageArmyInTown(type_hero& hero, type_town& town) {
  if (!ValidPlayer(hero.owner)) return;
  type_player& owner = gpGame->players[hero.owner];
  int16_t before[TOWN_DWELLINGS];
  std::copy(std::begin(town.recruitPool), std::end(town.recruitPool), before);
  type_army_optimizer optimizer(hero.owner);
  optimizer.SetTownOffers(town);
  optimizer.ExchangeArmies(hero, DefendingArmy(town), gpGame->GetHero(town.garrisonHero));
  optimizer.weighCosts = 0;
  // Read again after the exchange, since the hero's army may have changed.
  const int morale = ClampedMorale(hero);
  optimizer.Distribute(hero.army, morale, &DefendingArmy(town), owner.resources, true);
  AIReportPurchases(town, before);
  // On difficulty 0 a computer player builds here only if its team has a human.
  const bool mayBuild = gpGame->setup.difficulty > 0 || gpGame->TeamHasHuman(gpGame->header.team[hero.owner]);
  if (town.buildWait || !mayBuild) return;
  const uint64_t buildable = town.GetBuildableBuildings();
  int bestBuilding = -1;
  int32_t bestValue = 0;
  // Only the basic dwellings are compared. Each is judged by what one growth of its creature would
  // add to the army, paid from the resources left after the building's cost.
  for (int b = BUILDING_DWELLING_1; b < BUILDING_UPGRADED_DWELLING_1; ++b) {
    if (!((buildable >> b) & 1)) continue;
    const int kind = GetFactionCreature(town.faction, b - BUILDING_DWELLING_1);
    if (!IsCreatureKind(kind)) continue;
    int32_t cost[7], rest[7];
    town.CopyBuildingCost(b, cost);
    bool enough = true;
    for (int r = 0; r < 7; ++r) {
      rest[r] = owner.resources[r] - cost[r];
      if (rest[r] < 0) enough = false;
    }
    if (!enough) continue;
    type_army_optimizer planner(hero.owner);
    int16_t growth = static_cast<int16_t>(std::clamp(gCreatureTable[kind].growth, 0, 32767));
    planner.AddOffer(kind, nullptr, growth, false);
    const int32_t v = planner.RecruitValue(hero.army, morale, &DefendingArmy(town), rest);
    if (v > bestValue) {
      bestValue = v;
      bestBuilding = b;
    }
  }
  if (bestBuilding < 0) return;
  int32_t cost[7];
  town.CopyBuildingCost(bestBuilding, cost);
  town.BuildBuilding(bestBuilding, true, true);
  for (int r = 0; r < 7; ++r) owner.resources[r] -= cost[r];
  AIReport("built town=%d building=%d", town.id, bestBuilding);
  // A fresh snapshot keeps the second report from repeating the first purchases, and a new
  // optimiser picks up the pools as they stand after building.
  std::copy(std::begin(town.recruitPool), std::end(town.recruitPool), before);
  type_army_optimizer again(hero.owner);
  again.weighCosts = 0;
  again.SetTownOffers(town);
  again.Distribute(hero.army, morale, &DefendingArmy(town), owner.resources, true);
  AIReportPurchases(town, before);
}

// Counts the usable guild levels from the first up; that count also serves as the id of the next
// one to build. Without wisdom the guild goes up to level 2, and each level of wisdom allows one
// more.
void type_AI_player::BuyMageGuildForHero(type_hero& hero, type_town& town) {
  if (!ValidPlayer(hero.owner)) return;
  int g = 0;
  while (g < kMaxGuild && town.Usable(BUILDING_MAGE_GUILD_1 + g)) ++g;
  const int wisdom = hero.GetSkillLevel(SKILL_WISDOM);
  if (g >= kMaxGuild || g >= wisdom + 2 || !town.CanBuildNow(g)) return;
  const bool able = hero.GetPrimarySkill(2) >= 3 && hero.GetPrimarySkill(3) >= 3;
  // A hero with weak skills still gets a first guild when both listed spells are missing from its
  // book.
  const bool noFirstSpells =
      g == 0 && !hero.availableSpells[kSpellsOfFirstGuild[0]] && !hero.availableSpells[kSpellsOfFirstGuild[1]];
  if (!able && !noFirstSpells) return;
  // Unless this is a first guild and both stocks cover their needs, another town of the owner goes
  // first if its guild is already higher and can still grow. With g 1, c 2 and wisdom 1, the test
  // 1 < 2 < 3 holds and this town waits.
  if (g > 0 || projectedStock[0] < resourceNeeds[0] || projectedStock[2] < resourceNeeds[2]) {
    const type_player& owner = gpGame->players[hero.owner];
    for (int i = 0; i < owner.townCount && i < PLAYER_MAX_TOWNS; ++i) {
      const type_town* other = gpGame->GetTown(owner.towns[i]);
      if (!other || other == &town) continue;
      int c = 0;
      while (c < kMaxGuild && other->Usable(BUILDING_MAGE_GUILD_1 + c)) ++c;
      if (g < c && c < wisdom + 2 && other->CanBuildNow(c)) return;
    }
  }
  int32_t cost[7];
  town.CopyBuildingCost(g, cost);
  // Trading may not raise the full cost, so affordability is checked again afterwards.
  TradeForCost(cost, 1);
  if (CanAffordBuilding(town, g) && !town.buildWait && town.BuyBuilding(g))
    AIReport("built town=%d building=%d", town.id, g);
}

namespace {

int32_t ProgramExchangeValue(const type_hero& hero, const type_army& other, const type_hero* otherHero) {
  type_army_optimizer optimizer(hero.owner);
  const int32_t value = optimizer.ExchangeValue(hero, other, otherHero);
  gLastGained = optimizer.gained;
  return value;
}

// Values the creatures offered, paid from the current player's resources, while the optimiser
// itself acts for the hero's owner. Slots with an unknown kind or no creatures are skipped.
int32_t ProgramRecruitmentValue(const type_hero& hero, const int32_t kinds[4], const int32_t counts[4],
                                const type_army* second, bool free) {
  if (!ValidPlayer(gCurrentPlayerIndex)) return 0;
  type_army_optimizer optimizer(hero.owner);
  int16_t available[4];
  for (int i = 0; i < 4; ++i) {
    if (!IsCreatureKind(kinds[i]) || counts[i] <= 0) continue;
    available[i] = static_cast<int16_t>(std::clamp(counts[i], 0, 32767));
    // A map dwelling (no second army) gives its lowest creatures away.
    const bool given = free || (!second && gCreatureTable[kinds[i]].level == 0);
    optimizer.AddOffer(kinds[i], &available[i], available[i], given);
  }
  const int32_t value = optimizer.RecruitValue(hero.army, ClampedMorale(hero), second,
                                               gpGame->players[gCurrentPlayerIndex].resources);
  gLastGained = optimizer.gained;
  return value;
}

// Answers the purchase value and gives the exchange value through the last parameter. Both start
// from the hero's present army, so the purchases do not build on the exchange, but gained adds up
// the two.
int32_t ProgramTownValue(const type_hero& hero, const type_town& town, const type_army& defenders,
                         const type_hero* garrisonHero, int32_t& exchange) {
  exchange = 0;
  if (!ValidPlayer(gCurrentPlayerIndex)) return 0;
  // The offers point at pools; a question must not touch the town's own.
  type_town pools = town;
  type_army_optimizer optimizer(hero.owner);
  optimizer.SetTownOffers(pools);
  exchange = optimizer.ExchangeValue(hero, defenders, garrisonHero);
  const int32_t value = optimizer.RecruitValue(hero.army, ClampedMorale(hero), &defenders,
                                               gpGame->players[gCurrentPlayerIndex].resources);
  gLastGained = optimizer.gained;
  return value;
}

// Belongs to the latest question that ran to its end, so it must be read before the next one is
// asked.
int32_t ProgramLastOfferValue() {
  return gLastGained;
}

}  // namespace

// Must run before the valuation can get these answers through its hooks.
void InstallArmyOptimizerHooks() {
  gAIValuationHooks.exchangeValue = ProgramExchangeValue;
  gAIValuationHooks.recruitmentValue = ProgramRecruitmentValue;
  gAIValuationHooks.lastOfferValue = ProgramLastOfferValue;
  gAIValuationHooks.townValue = ProgramTownValue;
}
