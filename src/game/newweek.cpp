// The week's and the month's events: the week's name or creature, the towns' growth, the taverns, the
// dwellings, the map's weekly objects refilled, the rumour, the neutral towns; the month's name,
// creature or plague, its wandering monsters and the artifact merchants' stock.
#include <algorithm>

#include "base/log.h"
#include "base/random.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/gamestart.h"
#include "game/mapobjects.h"
#include "game/turn.h"
#include "game/turnpresenter.h"
#include "shell/utils.h"

namespace {

constexpr int kWeekNames = WEEK_NAME_COUNT;
constexpr int kMonthNames = MONTH_NAME_COUNT;
// A creature week's creature is one of the town creatures.
constexpr int kWeekCreatures = 112;
// The special creature week of a faction-3 town with the grail building.
constexpr int kSpecialWeekCreature = 42;
constexpr int kSpecialWeekUpgrade = 43;
constexpr int kSpecialWeekFaction = 3;
constexpr int32_t kWeekCreatureBonus = 5;
constexpr int kMonthCreatures[12] = {0, 94, 16, 92, 90, 20, 62, 86, 14, 30, 24, 64};
// The creatures a creature camp may offer.
constexpr int kCampCreatures = 118;
constexpr int kMonsterChance = 200;
constexpr int32_t kMaxMonsterCount = 4000;

// Object kinds that refill weekly, and the bits of their data words.
enum : int32_t {
  KIND_LUCK = 30,
  KIND_SPELL_POINTS = 48,
  KIND_RESOURCE_PILE = 55,
  KIND_CREATURE_CAMP = 78,
  KIND_GOLD_SOURCE = 109,
  KIND_RESOURCE_PRODUCER = 112,
  KIND_RANDOM_MONSTER = 71,
};
constexpr uint32_t kBits13To16 = 0xFu << 13;
constexpr uint32_t kMonsterCount = 0xFFF;
constexpr uint32_t kMonsterDoesNotGrow = 1u << 18;

uint32_t WithField(uint32_t data, uint32_t mask, int shift, uint32_t value) {
  return (data & ~mask) | ((value << shift) & mask);
}

void RefillWeeklyObject(type_map_cell& cell) {
  uint32_t data = static_cast<uint32_t>(cell.objectData);
  switch (cell.objectKind) {
    case KIND_LUCK: {
      const int luck = Rand() % 4;
      data = WithField(data, kBits13To16, 13, luck == 0 ? 15u : static_cast<uint32_t>(luck));
      break;
    }
    case KIND_SPELL_POINTS:
      data |= 1u << 6;
      break;
    case OBJECT_KIND_MONSTER:
      if (!(data & kMonsterDoesNotGrow)) {
        const uint32_t count = data & kMonsterCount;
        data = WithField(data, kMonsterCount, 0, std::min<uint32_t>(count + count / 5, kMaxMonsterCount));
      }
      break;
    case KIND_RESOURCE_PILE:
      data = WithField(data, 0xFu << 6, 6, (Rand() & 1) ? 6u : 5u) | (1u << 10);
      break;
    case KIND_CREATURE_CAMP:
      cell.subtype = static_cast<int16_t>(Rand() % kCampCreatures);
      data = static_cast<uint32_t>(gCreatureTable[cell.subtype].growth);
      break;
    case KIND_GOLD_SOURCE:
      data = (data & ~0x1Du) | 0x2u;
      break;
    case KIND_RESOURCE_PRODUCER: {
      const uint32_t amount = static_cast<uint32_t>(Rand() % 4 + 3);
      data = WithField(data, kBits13To16, 13, amount);
      const uint32_t resource = static_cast<uint32_t>(Rand() % 5 + 1);
      data = WithField(data, 0xFu, 0, resource);
      break;
    }
    default:
      return;
  }
  cell.objectData = static_cast<int32_t>(data);
}

// Every object's entry cell of the map, level by level and row by row; a hero standing on one is lifted
// off for the refill and put back.
void RefillWeeklyObjects(type_map& map) {
  for (type_map_cell& cell : map.cells) {
    if (!cell.IsEntry()) continue;
    type_map_placement* standing = map.StandingOn(cell);
    const int32_t kind = cell.objectKind;
    const int32_t data = cell.objectData;
    if (standing) standing->LiftFromMap();
    if (cell.IsEntry()) RefillWeeklyObject(cell);
    if (standing) standing->PutOnMap(kind, data);
  }
}

void DrawWeekEvent(const type_game& game) {
  gWeekEventKind = WEEK_NORMAL;
  gWeekEventIndex = Rand() % kWeekNames;
  if (game.week != 4 && Rand() % 4 == 0) {
    gWeekEventKind = WEEK_CREATURE;
    gWeekEventIndex = Rand() % kWeekCreatures;
  }
}

void PickRumourOfTheWeek(type_game& game) {
  const int r = Rand() % 100 + 1;
  if (r < 33) {
    PickRandomRumour();
  } else if (r < 66) {
    game.PickWeeklyRumour();
  } else {
    PickRankingRumour();
  }
}

// A creature month's wandering monsters: on free open ground, one cell in 200.
void PlaceMonthMonsters(type_game& game, int creature) {
  if (!IsCreatureKind(creature)) return;
  const type_creature& record = gCreatureTable[creature];
  type_map& map = game.map;
  const int size = static_cast<int>(map.size);
  for (int level = 0; level < map.Levels(); ++level) {
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const type_map_cell& cell = *map.GetCell(x, y, level);
        if (cell.IsEntry() || !(cell.flags & CELL_PASSABLE) || cell.terrainType == TERRAIN_WATER ||
            cell.terrainType == TERRAIN_ROCK || cell.objectKind == OBJECT_KIND_EVENT)
          continue;
        if (Rand() % kMonsterChance != 0) continue;
        const int count = RandomInRange(record.mapGroupLow, record.mapGroupHigh);
        const uint32_t doubled = static_cast<uint32_t>(std::clamp(2 * static_cast<int64_t>(count), int64_t{0},
                                                                  int64_t{kMonsterCount}));
        const uint32_t disposition = static_cast<uint32_t>(Rand() % 10 + 1);
        const uint32_t data = doubled | (disposition << 12);
        game.AddMapObject(x, y, level, KIND_RANDOM_MONSTER, creature, static_cast<int32_t>(data));
      }
    }
  }
  game.MarkMonsterGuardedCells();
}

// A creature month doubles the pools of its creature (not when it follows the special week); the plague
// takes a week's growth away and halves what is left.
void ChangeMonthPools(type_game& game, bool fromSpecialWeek) {
  for (type_town& town : game.towns) {
    for (int d = 0; d < TOWN_DWELLINGS; ++d) {
      const int32_t growth = town.GetWeeklyGrowth(d);
      if (growth <= 0) continue;
      int16_t& pool = town.recruitPool[d];
      if (gMonthEventKind == MONTH_CREATURE && !fromSpecialWeek) {
        if (GetFactionCreature(town.faction, d) == gMonthEventIndex) pool = AddToRecruitPool(pool, pool);
      } else if (gMonthEventKind == MONTH_PLAGUE) {
        pool = static_cast<int16_t>(std::max<int32_t>(0, pool - growth) / 2);
      }
    }
  }
}

}  // namespace

void type_game::NewWeek() {
  DrawWeekEvent(*this);
  int upgrade = -1;
  int32_t bonus = kWeekCreatureBonus;
  for (const type_town& town : towns) {
    if (town.faction != kSpecialWeekFaction || !town.Built(BUILDING_GRAIL)) continue;
    gWeekEventKind = WEEK_SPECIAL_CREATURE;
    gWeekEventIndex = kSpecialWeekCreature;
    upgrade = kSpecialWeekUpgrade;
    bonus = gCreatureTable[kSpecialWeekCreature].growth;
    break;
  }
  const int creature = gWeekEventKind == WEEK_NORMAL ? -1 : gWeekEventIndex;
  for (type_town& town : towns) town.AddWeeklyGrowth(creature, upgrade, bonus);
  for (type_town& town : towns) town.byteAfterPools = 1;
  ++week;

  RefreshTavernHeroes();
  for (type_dwelling& dwelling : dwellings) dwelling.Refresh();
  RefillWeeklyObjects(map);
  for (type_hero& hero : heroes) hero.flags &= ~HERO_STABLES;
  PickRumourOfTheWeek(*this);
  ReinforceNeutralTowns();
  PickExternalDwellingCreatures();
}

void type_game::NewMonth() {
  ++month;
  const int r = Rand() % 10 + 1;
  const bool fromSpecialWeek = gWeekEventKind == WEEK_SPECIAL_CREATURE;
  if (fromSpecialWeek) {
    gMonthEventKind = MONTH_CREATURE;
    gMonthEventIndex = kSpecialWeekCreature;
  } else if (r <= 5 || tutorial) {
    gMonthEventKind = MONTH_NORMAL;
    gMonthEventIndex = Rand() % kMonthNames;
  } else if (r <= 9) {
    gMonthEventKind = MONTH_CREATURE;
    gMonthEventIndex = kMonthCreatures[Rand() % 12];
  } else {
    gMonthEventKind = MONTH_PLAGUE;
  }
  ChangeMonthPools(*this, fromSpecialWeek);
  if (gMonthEventKind == MONTH_CREATURE) PlaceMonthMonsters(*this, gMonthEventIndex);

  static constexpr int kMerchantClasses[7] = {2, 2, 2, 4, 4, 4, 8};
  for (int i = 0; i < 7; ++i) {
    // A class drawn out leaves the place empty.
    const int artifact = PickRandomArtifact(kMerchantClasses[i]);
    merchantArtifacts[i] = artifact == NO_ARTIFACT ? -1 : artifact;
  }
  GetTurnPresenter().RedrawMap();
}

void PickExternalDwellingCreatures() {
  VORLIX_ASSERT(gpGame);
  for (type_town& town : gpGame->towns) {
    if (town.faction != 5 || !town.Built(BUILDING_22)) continue;
    if (town.owner < 0 || town.owner >= MAX_PLAYERS || gpGame->eliminated[town.owner]) continue;
    town.PickExternalDwellingCreature();
  }
}
