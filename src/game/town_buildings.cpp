// The building rules of a town: what each faction may build and in which order, what adding and
// building a building does, what it costs, the town's daily gold and its weekly creature growth.
#include <algorithm>
#include <bit>
#include <cstring>

#include "base/saturate.h"
#include "game/advhooks.h"
#include "game/creature.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "game/town.h"
#include "game/town_rules.h"
#include "game/victory.h"

namespace {

constexpr int kRevealRadiusFaction2 = 20;
constexpr int32_t kGrailGold = 5000;

bool ValidBuilding(int building) {
  return building >= 0 && building < BUILDING_COUNT;
}

// Every table lookup by faction goes through this clamp, so a faction outside the table reads row
// 0 instead of indexing past the end.
int Faction(const type_town& town) {
  return town.faction >= 0 && town.faction < TOWN_FACTIONS ? town.faction : 0;
}

// A building's full prerequisites; in the tutorial, faction 0's building 32 does without building 16.
uint64_t Requirements(const type_town& town, int building) {
  // The building id indexes the table unchecked, so callers must pass a valid one. The tutorial
  // exception is masked out of a local copy, which leaves the shared table as it was.
  int faction = Faction(town);
  uint64_t required = gBuildingRequirements[faction][building];
  if (faction == 0 && building == 32 && gpGame && gpGame->tutorial) required &= ~BuildingBit(16);
  return required;
}

// Without a game or a valid owner there is no player to ask, so only this town's own built set
// decides.
bool OwnerHasCapitol(const type_town& town) {
  if (!gpGame || town.owner < 0 || town.owner >= MAX_PLAYERS) return town.Built(BUILDING_CAPITOL);
  return PlayerHasCapitol(gpGame->players[town.owner]);
}

// 255 in either coordinate means that no water cell was taken for the shipyard.
bool HasBoatSpot(const type_town& town) {
  return town.boatX != 255 && town.boatY != 255;
}

void RedrawOnMap(const type_town& town) {
  if (gAdventureHooks.redrawTownObject) gAdventureHooks.redrawTownObject(town.id);
}

void Reveal(const type_town& town, int x, int y, int level, int radius) {
  if (gpGame) gpGame->RevealCircle(x, y, level, town.owner, radius, false);
}

}  // namespace

const type_growth_building* type_town::GetGrowthBuildingInfo(int building) const {
  for (int g = 0; g < GROWTH_BUILDINGS; ++g) {
    if (GROWTH_BUILDING_IDS[g] != building) continue;
    const type_growth_building& record = gGrowthBuildings[Faction(*this)][g];
    // A negative dwelling in the table marks a growth building the faction does not have, and
    // callers then get null.
    return record.dwelling >= 0 ? &record : nullptr;
  }
  return nullptr;
}

// Changes only the built set and the recruit pools. The usable set is stale afterwards, so the
// caller must run UpdateUsableBuildings, as BuildBuilding and UpdateShipyardBoatState do.
int type_town::AddBuilding(int building) {
  if (!ValidBuilding(building)) return BUILDING_NONE;
  int faction = Faction(*this);
  // What the new building includes leaves the built set here. Questions such as "is the
  // prerequisite met" therefore have to ask the usable set, which still counts the included
  // buildings.
  built = (built | BuildingBit(building)) & ~gBuildingImplied[faction][building];
  int recorded = building;
  // Growth buildings 18 and 24 breed a creature whose upgraded dwelling makes them the paired 19 or 25.
  for (int g = 0; g < GROWTH_BUILDINGS; ++g) {
    int growthBuilding = GROWTH_BUILDING_IDS[g];
    const type_growth_building* record = GetGrowthBuildingInfo(growthBuilding);
    if (!record) continue;
    int dwelling = record->dwelling;
    // The ids come in pairs, plain at even positions and upgraded at odd ones, so only an even
    // position has a paired building to turn into.
    int pair = g % 2 == 0 ? GROWTH_BUILDING_IDS[g + 1] : BUILDING_NONE;
    int upgraded = BUILDING_UPGRADED_DWELLING_1 + dwelling;
    bool replaced = false;
    // The growth building stands for its dwelling, whose own bit goes. Say building 18 serves
    // dwelling 2 and 39 is already built: 32 is cleared, then 18 and 39 give way to 19, and 19 is
    // answered. Building 39 while 18 stands ends the same way through the other branch.
    if (building == growthBuilding) {
      built &= ~BuildingBit(BUILDING_DWELLING_1 + dwelling);
      // Only dwellings 0 to 6 have an upgrade. For 7 and up the computed id would run past the
      // last building, 43.
      replaced = dwelling < 7 && Built(upgraded);
    } else if (Built(growthBuilding) && dwelling < 7 && building == upgraded) {
      replaced = true;
    }
    if (replaced && pair != BUILDING_NONE) {
      built &= ~(BuildingBit(growthBuilding) | BuildingBit(upgraded));
      built = (built | BuildingBit(pair)) & ~gBuildingImplied[faction][pair];
      recorded = pair;
    }
  }
  if (building >= BUILDING_DWELLING_1 && building < BUILDING_UPGRADED_DWELLING_1) {
    int dwelling = building - BUILDING_DWELLING_1;
    int kind = GetFactionCreature(faction, dwelling);
    // A new dwelling starts with one week of its creature's base growth, without fort, artifact or
    // other bonuses.
    recruitPool[dwelling] = static_cast<int16_t>(IsCreatureKind(kind) ? gCreatureTable[kind].growth : 0);
  } else if (building >= BUILDING_UPGRADED_DWELLING_1 && building < BUILDING_COUNT) {
    int plain = building - BUILDING_UPGRADED_DWELLING_1;
    // Creatures waiting in the plain dwelling move to the upgraded one: building 39 copies pool 2
    // into pool 9 and empties pool 2. The copy overwrites the upgraded pool, so this should run
    // once per upgrade.
    recruitPool[plain + 7] = recruitPool[plain];
    recruitPool[plain] = 0;
  }
  // In these two factions each hall level brings a further building with it: 10 adds 23, 11 adds
  // 27, 12 adds 28 and 13 adds 29. None of the added ids is a hall, so the recursion stops after
  // one step, and the answer is still the hall.
  if (faction == 1 || faction == 4) {
    static const int kHallAdds[4] = {BUILDING_23, 27, 28, 29};
    if (building >= BUILDING_TOWN_HALL_LEVEL_1 && building <= BUILDING_CAPITOL) {
      AddBuilding(kHallAdds[building - BUILDING_TOWN_HALL_LEVEL_1]);
    }
  }
  return recorded;
}

int type_town::BuildBuilding(int building, bool startWait, bool bonuses) {
  if (!ValidBuilding(building)) return BUILDING_NONE;
  // Both states are taken before AddBuilding changes the built set, so that the redraw test below
  // can tell a first fort or capitol from a later upgrade.
  bool hadFort = HasFort();
  bool hadCapitol = Built(BUILDING_CAPITOL);
  const int recorded = AddBuilding(building);

  // Building 20 only records what lies on the water cell, so it uses up no building turn.
  if (startWait && building != BUILDING_BOAT_AT_SHIPYARD) {
    bool hard = gpGame && gpGame->setup.difficulty > 1;
    bool humanTeam = gpGame && owner >= 0 && owner < MAX_PLAYERS && gpGame->TeamHasHuman(gpGame->header.TeamOf(owner));
    // The wait is 1 above difficulty 1 or when the owner's team has a human, and 2 otherwise,
    // which includes the case of no running game.
    buildWait = hard || humanTeam ? 1 : 2;
  }

  // This must follow AddBuilding and precede the steps that read the usable set, which would
  // otherwise miss the new building.
  UpdateUsableBuildings();
  if (building >= BUILDING_MAGE_GUILD_1 && building <= BUILDING_MAGE_GUILD_5) {
    // Guild ids count from zero, so building 2 gives guild level 3.
    guildLevel = static_cast<int8_t>(building + 1);
    UpdateMageGuildSpellCounts();
  } else if (faction == 2 && building == BUILDING_22) {
    UpdateMageGuildSpellCounts();
  }
  TeachSpells();

  // Going from fort to citadel does not redraw, because HasFort was already true before.
  if ((!hadCapitol && Built(BUILDING_CAPITOL)) || (!hadFort && HasFort())) RedrawOnMap(*this);

  if (gpGame && gpGame->victory.CheckUpgradeTown()) CheckVictoryAndLoss(FORCE_NOTHING);

  if (faction == 2 && building == BUILDING_21) Reveal(*this, x, y, level, kRevealRadiusFaction2);
  if (faction == 2 && building == BUILDING_GRAIL && gpGame) RevealWholeMap(*gpGame, owner);

  if (bonuses && gpGame) {
    // The garrison hero comes first, then the visitor; an id that yields no hero is skipped.
    for (int heroId : {static_cast<int>(garrisonHero), static_cast<int>(visitingHero)}) {
      type_hero* hero = gpGame->GetHero(heroId);
      if (hero) ApplyBuildingBonuses(*hero);
    }
  }
  return recorded;
}

bool type_town::BuyBuilding(int building) {
  if (!gpGame || owner < 0 || owner >= MAX_PLAYERS || !CanBuildNow(building)) return false;
  int32_t cost[7];
  CopyBuildingCost(building, cost);
  type_player& player = gpGame->players[owner];
  // All seven resources are checked before any is taken, so a refusal leaves the player's stock
  // whole.
  for (int resource = 0; resource < 7; ++resource) {
    if (player.resources[resource] < cost[resource]) return false;
  }
  for (int resource = 0; resource < 7; ++resource) player.resources[resource] -= cost[resource];
  BuildBuilding(building, true, true);
  return true;
}

// Gives other code the prerequisites with the id checked first; an invalid id has none.
uint64_t TownRequiredBuildings(const type_town& town, int building) {
  return ValidBuilding(building) ? Requirements(town, building) : 0;
}

bool TownHasBoatSpot(const type_town& town) {
  return HasBoatSpot(town);
}

bool TownOwnerHasCapitol(const type_town& town) {
  return OwnerHasCapitol(town);
}

bool type_town::IsBuildingAllowed(int building) const {
  return ValidBuilding(building) && (allowed & BuildingBit(building));
}

bool type_town::CanBuildNow(int building) const {
  // The allowed test also rejects ids out of range, so it has to come before Requirements indexes
  // its table.
  if (buildWait != 0 || !IsBuildingAllowed(building)) return false;
  if (building == BUILDING_SHIPYARD && !HasBoatSpot(*this)) return false;
  if (building == BUILDING_CAPITOL && OwnerHasCapitol(*this)) return false;
  if (Usable(building)) return false;
  uint64_t required = Requirements(*this, building);
  // Any required bit left after removing the usable ones blocks the building: with 7 and 14
  // required and only 7 usable, bit 14 remains and the answer is false. A fort already replaced by
  // a citadel still counts, being usable.
  return (required & ~usable) == 0;
}

// Ignores the build wait and what already stands, so a finished building can still answer true.
// Prerequisites are held against the allowed set, not the usable one.
bool type_town::CanBuild(int building) const {
  if (!IsBuildingAllowed(building)) return false;
  if (building == BUILDING_SHIPYARD && !HasBoatSpot(*this)) return false;
  if (building == BUILDING_CAPITOL && OwnerHasCapitol(*this)) return false;
  uint64_t required = Requirements(*this, building);
  return (required & ~allowed) == 0;
}

// Applies the tests of CanBuildNow to all buildings at once, except the build wait: a town that
// has already built still lists what it could build next.
uint64_t type_town::GetBuildableBuildings() const {
  uint64_t buildable = 0;
  for (int building = 0; building < BUILDING_COUNT; ++building) {
    if (Usable(building) || (Requirements(*this, building) & ~usable) != 0) continue;
    buildable |= BuildingBit(building);
  }
  buildable &= allowed;
  if (!HasBoatSpot(*this)) buildable &= ~BuildingBit(BUILDING_SHIPYARD);
  if (OwnerHasCapitol(*this)) buildable &= ~BuildingBit(BUILDING_CAPITOL);
  return buildable;
}

// The town it is called on gives way, not the other one, so call it on the town that should lose
// its capitol. Towns without an owner are left alone.
void type_town::EnforceSingleCapitol() {
  if (!gpGame || !Built(BUILDING_CAPITOL) || owner < 0) return;
  for (const type_town& other : gpGame->towns) {
    if (&other == this || other.owner != owner || !other.Built(BUILDING_CAPITOL)) continue;
    uint64_t capitol = BuildingBit(BUILDING_CAPITOL);
    uint64_t hall = BuildingBit(BUILDING_TOWN_HALL_LEVEL_3);
    built = (built & ~capitol) | hall;
    // Both sets are edited by hand, so they stay in step without UpdateUsableBuildings.
    usable = (usable & ~capitol) | hall;
    RedrawOnMap(*this);
    return;
  }
}

void type_town::UpdateShipyardBoatState() {
  bool boatAtSpot = false;
  if (gpGame && Usable(BUILDING_SHIPYARD) && HasBoatSpot(*this)) {
    const type_map_cell* cell = gpGame->map.GetCell(boatX, boatY, level);
    boatAtSpot = cell && cell->IsEntry() &&
                 (cell->objectKind == OBJECT_KIND_BOAT || cell->objectKind == OBJECT_KIND_HERO);
  }
  if (boatAtSpot) {
    // AddBuilding is used directly, so marking the boat starts no wait and triggers none of the
    // other effects of BuildBuilding.
    if (!Usable(BUILDING_BOAT_AT_SHIPYARD)) AddBuilding(BUILDING_BOAT_AT_SHIPYARD);
  } else {
    built &= ~BuildingBit(BUILDING_BOAT_AT_SHIPYARD);
  }
  // The usable set is rebuilt from the built one, so a cleared boat mark disappears from both.
  UpdateUsableBuildings();
}

const int32_t* type_town::GetBuildingCost(int building) const {
  bool factionBuilding = building >= BUILDING_17 && building <= BUILDING_GROWTH_2_UPGRADED;
  bool dwelling = building >= BUILDING_DWELLING_1 && building < BUILDING_COUNT;
  if (!factionBuilding && !dwelling) return nullptr;
  return gBuildingCosts[Faction(*this)][building];
}

void type_town::CopyBuildingCost(int building, int32_t out[7]) const {
  // Ids 0 to 16 are read straight from the table, because GetBuildingCost answers null for them.
  // Ids 26 to 29 and invalid ones end up with a null row and cost nothing.
  const int32_t* cost = building >= 0 && building <= 16 ? gBuildingCosts[Faction(*this)][building]
                                                        : GetBuildingCost(building);
  for (int resource = 0; resource < 7; ++resource) out[resource] = cost ? cost[resource] : 0;
}

// Packs the non-zero costs to the front: 5 of resource 0 and 1000 of resource 6 give resources {0,
// 6}, amounts {5, 1000} and the answer 2. Entries past the count are not written.
int type_town::GetBuildingCostItems(int building, int resources[7], int32_t amounts[7]) const {
  int32_t cost[7];
  CopyBuildingCost(building, cost);
  int count = 0;
  for (int resource = 0; resource < 7; ++resource) {
    if (cost[resource] == 0) continue;
    resources[count] = resource;
    amounts[count] = cost[resource];
    ++count;
  }
  return count;
}

int32_t type_town::GetDailyGold(bool withSilo) const {
  // The highest hall is tested first and alone sets the amount; the levels do not add up. A town
  // with none of the three still gives 500, and a capitol with the grail structure gives 4000 +
  // 5000 = 9000.
  int32_t gold = Built(BUILDING_CAPITOL)             ? 4000
                 : Built(BUILDING_TOWN_HALL_LEVEL_3) ? 2000
                 : Built(BUILDING_TOWN_HALL_LEVEL_2) ? 1000
                                                     : 500;
  if (withSilo && Built(BUILDING_RESOURCE_SILO)) gold += gResourceSiloOutput[Faction(*this)][RESOURCE_GOLD];
  if (Usable(BUILDING_GRAIL)) gold += kGrailGold;
  return gold;
}

int type_town::GetGrowthBuildingForDwelling(int dwelling) const {
  int found = BUILDING_NONE;
  for (int g = 0; g < GROWTH_BUILDINGS; ++g) {
    const type_growth_building* record = GetGrowthBuildingInfo(GROWTH_BUILDING_IDS[g]);
    // When several growth buildings fit, the last in table order wins.
    if (record && record->dwelling == dwelling && Usable(GROWTH_BUILDING_IDS[g])) found = GROWTH_BUILDING_IDS[g];
  }
  return found;
}

int32_t type_town::GetSpecialBuildingGrowth(int dwelling) const {
  if (dwelling < 0 || dwelling >= TOWN_DWELLINGS || !Usable(BUILDING_DWELLING_1 + dwelling)) return 0;
  const type_growth_building* record = GetGrowthBuildingInfo(GetGrowthBuildingForDwelling(dwelling));
  return record ? record->bonus : 0;
}

int GrowthArtifactOfDwelling(int dwelling) {
  static const int kArtifactOfLevel[7] = {-1, 118, 119, 120, 121, 122, -1};
  // A plain dwelling and its upgrade share a level, so dwellings 2 and 9 both give 119. The first
  // and last levels have no artifact.
  return dwelling >= 0 ? kArtifactOfLevel[dwelling % 7] : -1;
}

int32_t type_town::GetArtifactGrowthBonus(int dwelling) const {
  static const int kBonusOfLevel[7] = {0, 5, 4, 3, 2, 1, 0};
  if (!gpGame || dwelling < 0) return 0;
  int artifact = GrowthArtifactOfDwelling(dwelling);
  if (artifact < 0) return 0;
  int visitor = visitingHero;
  // With no visiting hero recorded, a hero standing on the town's map cell counts as the visitor.
  if (visitor < 0) {
    const type_map_cell* cell = gpGame->map.GetCell(x, y, level);
    if (cell && cell->objectKind == OBJECT_KIND_HERO) visitor = cell->objectData;
  }
  int32_t bonus = 0;
  for (int heroId : {visitor, static_cast<int>(garrisonHero)}) {
    const type_hero* hero = gpGame->GetHero(heroId);
    // Each hero wearing the artifact adds the bonus: for dwelling 8, two wearers of 118 give 5 + 5
    // = 10.
    if (hero && hero->HasArtifact(artifact)) bonus += kBonusOfLevel[dwelling % 7];
  }
  return bonus;
}

int32_t type_town::GetWeeklyGrowth(int dwelling) const {
  // Usable is asked rather than Built, because a growth building takes its dwelling's bit out of
  // the built set and the dwelling must go on growing.
  if (dwelling < 0 || dwelling >= TOWN_DWELLINGS || !Usable(BUILDING_DWELLING_1 + dwelling)) return 0;
  // Once the upgrade is usable the plain dwelling stops, so a week's creatures go to one pool
  // only.
  if (dwelling < 7 && Usable(BUILDING_UPGRADED_DWELLING_1 + dwelling)) return 0;
  int64_t growth = GetSpecialBuildingGrowth(dwelling) + static_cast<int64_t>(extraGrowth[dwelling]);
  if (owner >= 0) growth += GetArtifactGrowthBonus(dwelling);
  int kind = GetFactionCreature(Faction(*this), dwelling);
  int64_t creatureGrowth = IsCreatureKind(kind) ? gCreatureTable[kind].growth : 0;
  growth += creatureGrowth;
  // The fortifications raise the creature's base growth only, not the bonuses, and the citadel's
  // half rounds down.
  if (Built(BUILDING_CASTLE)) {
    growth += creatureGrowth;
  } else if (Built(BUILDING_CITADEL)) {
    growth += creatureGrowth / 2;
  }
  // The grail comes last and so raises the bonuses too. Base growth 14 with a castle and 1 extra
  // is 29, and the grail makes it 29 + 14 = 43.
  if (Usable(BUILDING_GRAIL)) growth += growth / 2;
  return SaturateToInt32(growth);
}

void type_town::AddWeeklyGrowth(int kind, int secondKind, int32_t extra) {
  int faction = Faction(*this);
  for (int dwelling = 0; dwelling < TOWN_DWELLINGS; ++dwelling) {
    int64_t growth = GetWeeklyGrowth(dwelling);
    // Dwellings that do not grow are skipped before the extra is added, so the extra never fills
    // the pool of an unbuilt dwelling.
    if (growth <= 0) continue;
    int creature = GetFactionCreature(faction, dwelling);
    if (creature >= 0 && (creature == kind || creature == secondKind)) growth += extra;
    // A town without an owner gets half, extra included: growth 9 with 5 extra is 14, so 7 join
    // the pool.
    recruitPool[dwelling] = AddToRecruitPool(recruitPool[dwelling], owner < 0 ? growth / 2 : growth);
  }
}

void type_town::AddDwellingGrowth(int creatureKind, int32_t amount) {
  int found = GetFactionDwellingIndex(Faction(*this), creatureKind);
  if (found < 0) return;
  int plain = found % 7;
  extraGrowth[plain] += amount;
  // A plain creature's amount goes to both entries, since GetWeeklyGrowth reads only that of the
  // dwelling in use; the growth thus survives a later upgrade.
  if (found < 7) extraGrowth[plain + 7] += amount;
}

// The fortification's share alone, by the same rule as in GetWeeklyGrowth: base growth 7 gives 7
// with a castle and 3 with a citadel.
int32_t type_town::GetFortificationGrowth(int creatureKind) const {
  if (!IsCreatureKind(creatureKind)) return 0;
  int32_t growth = gCreatureTable[creatureKind].growth;
  if (Built(BUILDING_CASTLE)) return growth;
  if (Built(BUILDING_CITADEL)) return growth / 2;
  return 0;
}

// Buildings replaced by an upgrade have left the built set and do not count: three buildings both
// allowed and built give 4 + 3 = 7.
void type_town::GetTowerStrength(int32_t* count, int32_t* second) const {
  *count = 4 + std::popcount(allowed & built);
  *second = 10;
}

// The faction is passed on as stored, without the clamp used for table lookups.
ArmyTownInfo type_town::GetArmyTownInfo() const {
  ArmyTownInfo info;
  info.faction = faction;
  info.built = built;
  info.usable = usable;
  return info;
}
