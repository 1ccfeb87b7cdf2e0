/*
 * Spends a computer player's resources, and moves troops and artifacts, when one of its heroes
 * visits a town or map object or meets another hero. AIVisitTown runs the town steps in a fixed
 * order, and a hero that stays as guard loses its movement, which switches off the later shopping
 * steps. Purchases weigh a gain against a price turned into gold through the player's resource
 * weights, while army moves go through type_army_optimizer. Most payments come from the player
 * whose turn it is, so gCurrentPlayerIndex must be set before these calls.
 * InstallComputerVisitHooks connects the functions to the visit, battle and turn code.
 */
#include "ai/aivisits.h"

#include <algorithm>
#include <cmath>

#include "adventure/creaturevisits.h"
#include "adventure/mapbattle.h"
#include "adventure/visitobject.h"
#include "ai/aiarmy.h"
#include "ai/aiartifacts.h"
#include "ai/aiartifactvalue.h"
#include "ai/aicombatview.h"
#include "ai/aisearch.h"
#include "ai/aisimbattle.h"
#include "ai/aiskills.h"
#include "ai/aiturn.h"
#include "ai/aivaluation.h"
#include "base/saturate.h"
#include "game/artifact.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/town.h"
#include "game/warmachine.h"
#include "town/hillfort.h"

namespace {

constexpr int kBlacksmith = 16;
constexpr int kMarketplace = 14;
constexpr int kGrailArtifact = 2;
constexpr int kSpellBookPrice = 500;
constexpr int kUniversityPrice = 2000;
// Indexed by town faction, 0 to 7; the values are artifact ids of war machines.
constexpr int kBlacksmithArtifact[8] = {4, 6, 5, 5, 6, 4, 5, 6};

// Null without a game or with an index out of range; callers test this before touching resources.
// It can differ from Owner, which follows the hero instead of the turn.
type_player* Current() {
  return gpGame && gCurrentPlayerIndex >= 0 && gCurrentPlayerIndex < MAX_PLAYERS
             ? &gpGame->players[gCurrentPlayerIndex]
             : nullptr;
}
type_player* Owner(const type_hero& hero) {
  return gpGame && hero.owner >= 0 && hero.owner < MAX_PLAYERS ? &gpGame->players[hero.owner] : nullptr;
}

bool CanPay(const type_player& player, const int32_t cost[7]) {
  for (int r = 0; r < 7; ++r)
    if (player.resources[r] < cost[r]) return false;
  return true;
}
// Subtracts without checking, so the caller must establish first that the cost is covered, or a
// resource goes negative.
void Pay(type_player& player, const int32_t cost[7]) {
  for (int r = 0; r < 7; ++r) player.resources[r] -= cost[r];
}
// An invalid kind yields a cost of zero for all seven resources, which CanPay accepts for any
// player without debts.
void CreatureCost(int kind, int32_t cost[7]) {
  for (int r = 0; r < 7; ++r) cost[r] = IsCreatureKind(kind) ? gCreatureTable[kind].cost[r] : 0;
}

int16_t PaidMorale(const type_hero& hero) {
  return static_cast<int16_t>(hero.GetMorale(true));
}

bool HasSpellBook(const type_hero& hero) {
  return hero.worn[WORN_SLOT_SPELL_BOOK].id == ARTIFACT_SPELL_BOOK;
}

// The hero gets the artifact, worn when a slot takes it, else carried; the artifact victory is checked.
void GiveArtifact(type_hero& hero, int artifact) {
  type_artifact_slot slot;
  slot.id = artifact;
  hero.AddArtifact(slot);
}

// The creatures of the kind the army can take, spread by the army optimiser from one offer.
int32_t DistributeOne(type_hero& hero, int kind, int32_t count, bool free, int16_t morale) {
  // Returns the part of count left over, not the part taken. The optimizer lowers available
  // through the pointer as it places creatures. The offer is limited to 16 bits, so of 40,000
  // creatures 32,767 are offered; if 767 of those remain, 32,000 were taken and 8,000 is returned.
  // With no current player, a bad kind or no creatures, count comes back unchanged.
  type_player* current = Current();
  if (!current || !IsCreatureKind(kind) || count <= 0) return count;
  type_army_optimizer optimizer(gCurrentPlayerIndex);
  int16_t available = static_cast<int16_t>(std::clamp(count, 0, 32767));
  const int16_t offered = available;
  optimizer.AddOffer(kind, &available, available, free);
  optimizer.Distribute(hero.army, morale, nullptr, current->resources, false);
  return count - (offered - available);
}

// Equal totals also count, so a visitor must be strictly stronger to replace the garrison hero.
// Without a garrison hero the answer is false. gpGame must be set.
bool HasGarrisonHeroOfHigherTotal(const type_town& town, const type_hero& hero) {
  const type_hero* guard = gpGame->GetHero(town.garrisonHero);
  return guard && guard->GetPrimarySkillTotal() >= hero.GetPrimarySkillTotal();
}

}  // namespace

// The faction is clamped into the table: -1 reads entry 0 (artifact 4) and 9 reads entry 7
// (artifact 6).
int AIBlacksmithArtifact(int faction) {
  return kBlacksmithArtifact[std::clamp(faction, 0, 7)];
}

// Does nothing unless the player has at least two heroes, the difficulty is above 0 and the town's
// threat count is 0. The hero must also outrank any garrison hero and pass AIShouldGuardTown.
void AIStayAsGarrison(type_hero& hero, type_town& town) {
  const type_player* current = Current();
  if (!current || current->heroCount < 2 || AIDifficulty() <= 0 || AITownThreatCount(town) != 0) return;
  if (HasGarrisonHeroOfHigherTotal(town, hero)) return;
  if (!AIShouldGuardTown(hero, town)) return;
  // Zero movement is also the signal AIVisitTown reads afterwards to skip army management,
  // upgrades and purchases for this hero.
  hero.movementLeft = 0;
  type_hero* guard = gpGame->GetHero(town.garrisonHero);
  type_army_optimizer optimizer(hero.owner);
  optimizer.ExchangeArmies(hero, guard ? guard->army : town.garrison, guard);
  // Only without a garrison hero does the town's own garrison army get drawn on once more and then
  // emptied; a garrison hero keeps the army the exchange left.
  if (!guard) {
    hero.army.TakeStrongestFrom(town.garrison);
    town.garrison.Clear();
  }
}

// Upgrades whole stacks or none, charging the cost difference between the two creatures. Twenty
// creatures with a difference of 50 gold cost 1,000. Each payment lowers what later stacks and
// dwellings can use, so lower dwellings and earlier slots are served first.
void AIUpgradeInTown(type_hero& hero, type_town& town) {
  type_player* current = Current();
  if (!current) return;
  for (int building = BUILDING_UPGRADED_DWELLING_1; building < BUILDING_UPGRADED_DWELLING_1 + 7; ++building) {
    if (!town.Usable(building)) continue;
    const int dwelling = building - BUILDING_UPGRADED_DWELLING_1;
    const int base = GetFactionCreature(town.faction, dwelling);
    // The faction's creature list is read with base creatures at 0 to 6 and their upgrades seven
    // places later, so dwelling 2 pairs entries 2 and 9.
    const int upgrade = GetFactionCreature(town.faction, dwelling + 7);
    if (!IsCreatureKind(base) || !IsCreatureKind(upgrade)) continue;
    for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
      if (hero.army.kind[slot] != base || hero.army.count[slot] <= 0) continue;
      int32_t price[7];
      bool fits = true;
      for (int r = 0; r < 7; ++r) {
        // The product is taken in 64 bits because a large stack could overflow 32. The fits flag
        // rejects such a price, since the saturated figure would be lower than the real one.
        const int64_t p = static_cast<int64_t>(hero.army.count[slot]) *
                          (gCreatureTable[upgrade].cost[r] - gCreatureTable[base].cost[r]);
        if (p > INT32_MAX) fits = false;
        price[r] = SaturateToInt32(p);
      }
      if (!fits || !CanPay(*current, price)) continue;
      Pay(*current, price);
      hero.army.kind[slot] = upgrade;
      AIReport("upgrade hero=%d slot=%d kind=%d", hero.id, slot, upgrade);
    }
  }
}

// Buys the building only when its weighted cost is below what its faction's case counts as the
// gain for this hero. Only factions 2, 3, 5, 6 and 7 get past the checks, and a town with
// buildWait set is left alone.
void AIUseTrainingBuilding(type_hero& hero, type_town& town) {
  if (town.owner != hero.owner || town.buildWait || !gpGame) return;
  const int building = town.faction == 7 ? 17 : 23;
  if (town.faction < 2 || town.faction == 4 || town.faction > 7) return;
  if (!town.CanBuildNow(building)) return;
  int32_t cost[7];
  town.CopyBuildingCost(building, cost);
  const double c = AIValueOfResources(hero.owner, cost);
  // The hero's value for one point of experience. At 2.0, the 1,000 points of case 5 are worth
  // 2,000, so the building is bought when its cost is valued below 2,000.
  const double vpe = hero.aiWeight;
  const double step = static_cast<double>(hero.GetExperienceStep()) * vpe;
  bool buy = false;
  switch (town.faction) {
    case 2:
      buy = c < AIHeroKnowledgeValue(hero);
      break;
    case 3:
      buy = c < AIHeroPowerValue(hero);
      break;
    case 5:
      buy = vpe * 1000 > c;
      break;
    default:  // 6 and 7
      buy = step > c;
      break;
  }
  if (buy && town.BuyBuilding(building)) AIReport("train town=%d building=%d", town.id, building);
}

// Buys greedily: each round picks the offer with the highest net value that can still be paid,
// then evaluates the rest against the reduced resources. Bought entries become -1 in the caller's
// array, so the seven offers allow seven purchases at most. On equal values the earlier offer
// wins.
void AIBuyArtifacts(type_hero& hero, int32_t offers[7], int markets) {
  type_player* current = Current();
  if (!current || markets <= 0) return;
  const double* w = current->aiResourceWeights;
  while (hero.CountBackpackArtifacts(false) < HERO_BACKPACK_SIZE) {
    int best = -1;
    int32_t bestValue = 0;
    int bestResource = RESOURCE_GOLD;
    int32_t bestPrice = 0;
    for (int i = 0; i < 7; ++i) {
      if (!IsArtifactId(offers[i])) continue;
      int r = RESOURCE_GOLD;
      const int32_t price = AIArtifactPrice(offers[i], markets, r);
      if (current->resources[r] < price) continue;
      // Price times weight turns the payment into gold value: an artifact worth 3,000 at 5 units
      // of a resource weighted 400 nets 1,000. The floors keep a very negative net inside the
      // int32 range before the cast and turn losses into 0, which never beats bestValue.
      const double net = AIArtifactValueForPlayer(offers[i], -1, gCurrentPlayerIndex) - price * w[r];
      const int32_t value = std::max<int32_t>(0, static_cast<int32_t>(std::max(net, -2147483648.0)));
      if (value > bestValue) {
        best = i;
        bestValue = value;
        bestResource = r;
        bestPrice = price;
      }
    }
    // No remaining offer is both affordable and profitable, so shopping ends and the hero puts on
    // what it carries.
    if (best < 0) {
      AIEquipArtifactsFromBackpack(hero);
      return;
    }
    current->resources[bestResource] -= bestPrice;
    GiveArtifact(hero, offers[best]);
    AIReport("buy hero=%d artifact=%d resource=%d price=%d", hero.id, offers[best], bestResource, bestPrice);
    offers[best] = -1;
  }
}

void AIUseArtifactMerchant(type_hero& hero, type_town& town) {
  type_player* current = Current();
  if (!current || (town.faction != 2 && town.faction != 5)) return;
  // The number of the player's towns with a usable marketplace feeds the artifact price; it is
  // capped at 10 before use.
  int markets = 0;
  for (int i = 0; i < current->townCount && i < PLAYER_MAX_TOWNS; ++i) {
    const type_town* own = gpGame->GetTown(current->towns[i]);
    if (own && own->Usable(kMarketplace)) ++markets;
  }
  markets = std::min(markets, 10);
  constexpr int kMerchant = 17;
  // A town without the merchant may build it first, if its prerequisites stand and the cost is
  // covered. The expected profit on the offers must reach the building's weighted cost.
  if (!town.Usable(kMerchant)) {
    if (town.buildWait || !town.IsBuildingAllowed(kMerchant)) return;
    const int faction = std::clamp<int>(town.faction, 0, TOWN_FACTIONS - 1);
    const uint64_t needed = gBuildingRequirements[faction][kMerchant];
    if ((town.usable & needed) != needed) return;
    int32_t cost[7], rest[7];
    town.CopyBuildingCost(kMerchant, cost);
    // What would remain after building; offers are tested against this, not against the present
    // resources, so the building's own cost is not spent twice.
    for (int r = 0; r < 7; ++r) {
      rest[r] = current->resources[r] - cost[r];
      if (rest[r] < 0) return;
    }
    const double* w = current->aiResourceWeights;
    int64_t s = 0;
    for (int32_t artifact : gpGame->merchantArtifacts) {
      if (!IsArtifactId(artifact) || markets <= 0) continue;
      int r = RESOURCE_GOLD;
      const int32_t price = AIArtifactPrice(artifact, markets, r);
      if (rest[r] < price) continue;
      const double net = AIArtifactValueForPlayer(artifact, -1, gCurrentPlayerIndex) - price * w[r];
      // Each offer is tested on its own against rest, and one that would lose value adds 0 instead
      // of lowering the sum.
      s += std::max<int64_t>(0, static_cast<int64_t>(net));
    }
    if (s < AIValueOfResources(gCurrentPlayerIndex, cost) || !town.BuyBuilding(kMerchant)) return;
    AIReport("build town=%d building=%d", town.id, kMerchant);
  }
  AIBuyArtifacts(hero, gpGame->merchantArtifacts, markets);
}

// Returns true only when a machine was bought. Route cost 0 is passed because the hero is already
// at the seller, and a value below 1 means no purchase.
bool AIBuyWarMachine(type_hero& hero, int artifact) {
  type_player* current = Current();
  if (!current || AIWarMachineValue(hero, artifact, 0) < 1) return false;
  int32_t cost[7];
  CreatureCost(WarMachineCreatureOfArtifact(artifact), cost);
  Pay(*current, cost);
  GiveArtifact(hero, artifact);
  AIReport("buy hero=%d machine=%d", hero.id, artifact);
  return true;
}

void AIBuyWarMachineInTown(type_hero& hero, type_town& town, int building, int artifact) {
  type_player* current = Current();
  if (!current || hero.HasArtifact(artifact) || AIArtifactValueForHero(hero, false, artifact, -1) == 0)
    return;
  int32_t cost[7];
  CreatureCost(WarMachineCreatureOfArtifact(artifact), cost);
  if (!CanPay(*current, cost)) return;
  // The building may have to be bought first, and its cost comes from the same stock as the
  // machine. Hence the second check: the first one no longer holds once the building is paid for,
  // and the building stays even if the machine must wait.
  if (!town.Usable(building)) {
    if (!town.BuyBuilding(building)) return;
    AIReport("build town=%d building=%d", town.id, building);
    if (!CanPay(*current, cost)) return;
  }
  Pay(*current, cost);
  GiveArtifact(hero, artifact);
  AIReport("buy hero=%d machine=%d", hero.id, artifact);
}

void AIVisitTown(type_hero& hero, type_town& town) {
  if (!gpGame) return;
  constexpr int kGrail = 26;
  if (hero.HasArtifact(kGrailArtifact) && town.IsBuildingAllowed(kGrail) && !town.Built(kGrail)) {
    // The artifact leaves the hero before the building goes up, so it is used once.
    hero.RemoveArtifact(kGrailArtifact);
    town.BuildBuilding(kGrail, false, false);
    AIReport("grail town=%d", town.id);
  }
  // The owner range protects the gAIPlayers index. Guarding is decided first because it can take
  // the hero's movement, and the army and mage guild steps are for heroes that will move on.
  if (town.owner == hero.owner && hero.owner >= 0 && hero.owner < AI_PLAYERS) {
    AIStayAsGarrison(hero, town);
    if (hero.movementLeft > 0) {
      type_AI_player& record = gAIPlayers[hero.owner];
      record.ManageArmyInTown(hero, town);
      record.BuyMageGuildForHero(hero, town);
    }
  }
  type_player* owner = Owner(hero);
  // The book is handed over before TeachSpells runs, so the hero already has one when the town
  // teaches. This payment comes from the hero's owner, not from the current player.
  if (owner && owner->resources[RESOURCE_GOLD] >= kSpellBookPrice && town.Usable(BUILDING_MAGE_GUILD_1) &&
      !HasSpellBook(hero)) {
    GiveArtifact(hero, ARTIFACT_SPELL_BOOK);
    owner->resources[RESOURCE_GOLD] -= kSpellBookPrice;
    town.TeachSpells();
    AIReport("book hero=%d town=%d", hero.id, town.id);
  }
  if (hero.movementLeft > 0) {
    AIUpgradeInTown(hero, town);
    AIUseTrainingBuilding(hero, town);
    AIUseArtifactMerchant(hero, town);
    if (AIDifficulty() > 0) {
      // Skips the case where the visitor is itself the garrison hero, which would trade with
      // itself. Trading runs both ways, so either hero can end up with better pieces.
      if (type_hero* guard = gpGame->GetHero(town.garrisonHero); guard && guard != &hero) {
        AITradeArtifacts(hero, *guard);
        AITradeArtifacts(*guard, hero);
      }
      AIBuyWarMachineInTown(hero, town, kBlacksmith, AIBlacksmithArtifact(town.faction));
      // Faction 6 has a second source: its blacksmith entry is artifact 5, and building 22
      // supplies artifact 4.
      if (town.faction == 6) AIBuyWarMachineInTown(hero, town, 22, 4);
    }
  }
  // Runs last, after the steps that may have added buildings, and also for a hero without
  // movement.
  if (type_hero* guard = gpGame->GetHero(town.garrisonHero)) town.ApplyBuildingBonuses(*guard);
  if (type_hero* visitor = gpGame->GetHero(town.visitingHero)) town.ApplyBuildingBonuses(*visitor);
}

// Leaves garrisons untouched in a campaign.
void AIVisitOwnGarrison(type_hero& hero, type_army& garrison) {
  if (!gpGame || gInCampaign) return;
  type_army_optimizer optimizer(hero.owner);
  optimizer.ExchangeArmies(hero, garrison, nullptr);
}

// The hero with the larger primary-skill total leads the army exchange; with totals of 12 and 9
// the first draws on the second's army. Equal totals leave both armies as they are, but artifacts
// are traded in any case.
void AIHeroMeeting(type_hero& a, type_hero& b) {
  const int ta = a.GetPrimarySkillTotal();
  const int tb = b.GetPrimarySkillTotal();
  if (tb < ta) {
    type_army_optimizer optimizer(a.owner);
    optimizer.ExchangeArmies(a, b.army, &b);
  } else if (tb > ta) {
    type_army_optimizer optimizer(b.owner);
    optimizer.ExchangeArmies(b, a.army, &a);
  }
  AITradeArtifacts(a, b);
  AITradeArtifacts(b, a);
}

void AIRecruitFromObject(type_hero& hero, type_dwelling& dwelling) {
  type_player* current = Current();
  if (!current) return;
  type_army_optimizer optimizer(gCurrentPlayerIndex, dwelling);
  optimizer.Distribute(hero.army, PaidMorale(hero), nullptr, current->resources, false);
}

// On return, count holds the creatures that were not recruited.
void AIRecruitFromDwelling(type_hero& hero, int kind, int32_t& count) {
  count = DistributeOne(hero, kind, count, false, PaidMorale(hero));
}

// Same path as AIRecruitFromDwelling, but the creatures are free and morale is read with the other
// GetMorale flag.
void AIRedistributeArmy(int kind, type_hero& hero, int32_t& count) {
  count = DistributeOne(hero, kind, count, true, static_cast<int16_t>(hero.GetMorale(false)));
}

// Upgrades whole stacks from the first slot on, skipping those the remaining resources cannot
// cover. The upgraded creature is taken as the next kind number.
void AIUpgradeCreaturesAtHillFort(type_hero& hero) {
  type_player* current = Current();
  if (!current) return;
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    const int kind = hero.army.kind[slot];
    if (!IsBaseTownCreature(kind) || hero.army.count[slot] <= 0) continue;
    int32_t price[7];
    HillFortUpgradeCost(kind, hero.army.count[slot], price);
    if (!CanPay(*current, price)) continue;
    Pay(*current, price);
    hero.army.kind[slot] = kind + 1;
    AIReport("upgrade hero=%d slot=%d kind=%d", hero.id, slot, kind + 1);
  }
}

void AIUseUniversity(type_hero& hero, type_map_cell& cell) {
  type_player* current = Current();
  if (!current || !gpGame) return;
  // The university index sits in bits 13 to 24 of the object data: 0x6000 gives 3. The unsigned
  // cast keeps a sign bit from spreading in the shift, and the size check below rejects an index
  // with no entry.
  const uint32_t index = (static_cast<uint32_t>(cell.objectData) >> 13) & 0xFFF;
  if (index >= gpGame->universities.size()) return;
  const type_university& university = gpGame->universities[index];
  // Each round teaches one new skill at level 1 and takes the price. A learned skill is skipped
  // next time, so the loop ends when skill slots, gold or suitable skills run out.
  while (hero.skillCount < HERO_MAX_SKILLS && current->resources[RESOURCE_GOLD] >= kUniversityPrice) {
    int best = -1;
    int bestValue = 0;
    for (int32_t skill : university.skills) {
      if (skill < 0 || skill >= SECONDARY_SKILL_COUNT || hero.GetSkillLevel(skill) > 0) continue;
      if (!AIClassMayLearn(hero, skill) || !AIIsSkillAmongBest(hero, skill, true)) continue;
      const int value = AISecondarySkillValue(hero, skill, true);
      // The first suitable skill is accepted whatever its value, and on a tie the later one wins.
      if (best < 0 || value >= bestValue) {
        best = skill;
        bestValue = value;
      }
    }
    if (best < 0) return;
    hero.AddSecondarySkill(best, 1);
    current->resources[RESOURCE_GOLD] -= kUniversityPrice;
    AIReport("learn hero=%d skill=%d", hero.id, best);
  }
}

// Accepts when the creatures' fight value less the weighted gold exceeds the estimated outcome of
// fighting them. With a fight value of 5,000 and 2,000 gold at weight 1.0, the offer is worth
// 3,000 and is taken if the estimate is lower.
bool AIAcceptPaidJoin(type_hero& hero, type_map_cell* cell, int kind, int32_t count, int64_t gold) {
  const type_player* owner = Owner(hero);
  if (!owner || !IsCreatureKind(kind)) return false;
  type_army joining;
  joining.FillEvenly(kind, count);
  const int64_t price =
      static_cast<int64_t>(static_cast<double>(gold) * owner->aiResourceWeights[RESOURCE_GOLD]);
  const int64_t worth = joining.GetFightValue() - price;
  return worth > EstimateBattleOutcome(hero, nullptr, joining, nullptr, cell);
}

// Returns true when the weighted price is higher than the value of the experience, and also when
// the owner or resource is invalid. For 10 units at weight 250 against 1,000 experience at 2.0, it
// compares 2,500 with 2,000 and returns true.
bool AIIsResourceWorthCost(const type_hero& hero, int resource, int32_t amount, int64_t experience) {
  const type_player* owner = Owner(hero);
  if (!owner || resource < 0 || resource > 6) return true;
  const int64_t price = static_cast<int64_t>(amount * owner->aiResourceWeights[resource]);
  const int64_t gain = static_cast<int64_t>(static_cast<double>(experience) * hero.aiWeight);
  return price > gain;
}

namespace {

// These adapters fit the functions above to the signatures of the service tables.
void ServiceBuyArtifacts(type_hero& hero, type_black_market& market, int markets) {
  AIBuyArtifacts(hero, market.artifacts, markets);
}
void ServiceBuyWarMachine(type_hero& hero, int artifact) {
  AIBuyWarMachine(hero, artifact);
}
int32_t ServiceRecruitFromDwelling(type_hero& hero, int kind, int32_t count) {
  AIRecruitFromDwelling(hero, kind, count);
  return count;
}
bool ServiceAcceptPaidJoin(type_hero& hero, int kind, int32_t count, int64_t price) {
  // The service passes no map cell, so the battle estimate runs without one.
  return AIAcceptPaidJoin(hero, nullptr, kind, count, price);
}
void ServiceRedistributeArmy(type_hero& hero, int kind, int32_t count) {
  AIRedistributeArmy(kind, hero, count);
}

}  // namespace

// Must run before computer heroes make visits through these tables. AIVisitTown is installed
// twice, for the map battle services and for the turn hooks, so both routes into a town behave
// alike.
void InstallComputerVisitHooks() {
  gVisitServices.aiBuyArtifacts = ServiceBuyArtifacts;
  gVisitServices.aiVisitOwnGarrison = AIVisitOwnGarrison;
  gVisitServices.aiUpgradeCreaturesAtHillFort = AIUpgradeCreaturesAtHillFort;
  gVisitServices.aiUseUniversity = AIUseUniversity;
  gVisitServices.aiBuyWarMachine = ServiceBuyWarMachine;
  gVisitServices.aiIsResourceWorthCost = AIIsResourceWorthCost;
  gMapBattleServices.aiHeroMeeting = AIHeroMeeting;
  gMapBattleServices.aiVisitTown = AIVisitTown;
  gCreatureVisitServices.aiRecruitFromObject = AIRecruitFromObject;
  gCreatureVisitServices.aiRecruitFromDwelling = ServiceRecruitFromDwelling;
  gCreatureVisitServices.aiAcceptPaidJoin = ServiceAcceptPaidJoin;
  gCreatureVisitServices.aiRedistributeArmy = ServiceRedistributeArmy;
  gAITurnHooks.visitTown = AIVisitTown;
}
