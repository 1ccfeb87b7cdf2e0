// The new day: the date, the towns' build marks, the heroes' daily flags and spell points, the weekly
// bonus of the faction-1 towns, the day's income, and the visibility upkeep of the cover buildings.
#include <algorithm>

#include "base/log.h"
#include "base/random.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/turn.h"
#include "game/victory.h"

namespace {

constexpr int kTownSight = 5;
constexpr int kTownSightBuilding21 = 20;
constexpr int kStructureSight = 3;
// The resource kinds of a faction-1 town's weekly bonus.
constexpr int kWeeklyBonusKinds[4] = {1, 3, 4, 5};

int TeamOfOwner(const type_game& game, int owner) {
  return IsPlayerIndex(owner) ? game.header.TeamOf(owner) : -1;
}

// At the easy difficulties a town of a team without a human seat waits out its build mark a day at a
// time; any other town may build again the next day.
void LowerBuildMarks(type_game& game) {
  for (type_town& town : game.towns) {
    if (game.setup.difficulty <= 1 && !game.TeamHasHuman(TeamOfOwner(game, town.owner))) {
      if (town.buildWait > 0) --town.buildWait;
    } else {
      town.buildWait = 0;
    }
  }
}

void ClearDailyHeroState(type_game& game) {
  for (type_hero& hero : game.heroes) {
    hero.flags &= ~(HERO_SPELL_POINTS_REFILLED | HERO_KEPT_IN_TAVERN);
    hero.spell4Effect = hero.flightEffect = hero.waterWalkEffect = hero.spell2Effect = -1;
    hero.dimensionDoorCasts = 0;
  }
}

// The faction-1 towns with building 17 draw the resource their visit gives this week (kind, then amount
// 1..4); every other town has none. Building 21 includes 17 and replaces it in the built set, so the
// usable set is asked.
void DrawWeeklyTownBonuses(type_game& game) {
  for (type_town& town : game.towns) {
    if (town.faction == 1 && town.Usable(BUILDING_17)) {
      int kind = kWeeklyBonusKinds[Rand() % 4];
      int amount = Rand() % 4 + 1;
      town.signedSmallValue = kind;
      town.smallValue = static_cast<uint8_t>(amount);
    } else {
      town.signedSmallValue = -1;
      town.smallValue = 0;
    }
  }
}

void RaiseSpellPoints(type_hero& hero, int32_t target) {
  if (hero.spellPoints < target) hero.spellPoints = static_cast<int16_t>(std::min<int32_t>(target, INT16_MAX));
}

void RegainSpellPoints(type_game& game) {
  for (type_hero& hero : game.heroes) {
    const int32_t maximum = hero.GetMaxSpellPoints();
    RaiseSpellPoints(hero, std::min<int32_t>(maximum, hero.spellPoints + hero.GetMysticismRegen()));
  }
  for (type_town& town : game.towns) {
    // A raised guild replaces level 1 in the built set; any level fills the heroes.
    if (!town.Usable(BUILDING_MAGE_GUILD_1)) continue;
    for (int heroId : {static_cast<int>(town.visitingHero), static_cast<int>(town.garrisonHero)}) {
      if (type_hero* hero = game.GetHero(heroId)) RaiseSpellPoints(*hero, hero->GetMaxSpellPoints());
    }
  }
}

template <typename Record>
void RevealAroundStructures(type_game& game, const std::vector<Record>& records) {
  for (const Record& record : records) {
    if (IsPlayerIndex(record.owner)) game.RevealCircle(record.x, record.y, record.level, record.owner, kStructureSight, false);
  }
}

}  // namespace

void type_game::NewDay() {
  ++day;
  if (!gGameOver && day > 7) {
    day = 1;
    NewWeek();
    if (week > 4) {
      week = 1;
      NewMonth();
    }
  }
  LowerBuildMarks(*this);
  ClearDailyHeroState(*this);
  if (ConcealAroundCoverBuildings()) RevealAroundOwnedObjects();
  if (day == 1) DrawWeeklyTownBonuses(*this);

  ComputeIncome();
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    if (eliminated[p]) continue;
    type_player& player = players[p];
    for (int k = 0; k < RESOURCE_COUNT; ++k) player.resources[k] = AddResourceAmount(player.resources[k], player.income[k]);
  }
  if (victory.CheckAccumulateResources()) CheckVictoryAndLoss(FORCE_NOTHING);

  RegainSpellPoints(*this);
  dailyByte = 0;
}

// --- visibility upkeep ---

bool ConcealAroundCoverBuildings() {
  VORLIX_ASSERT(gpGame);
  bool concealed = false;
  for (const type_town& town : gpGame->towns) {
    if (town.faction != 4 || !town.Built(BUILDING_17)) continue;
    ConcealCircle(town.x, town.y, town.level, town.owner);
    concealed = true;
  }
  return concealed;
}

void type_game::RevealAroundOwnedObjects() {
  for (const type_hero& hero : heroes) {
    if (IsPlayerIndex(hero.owner)) RevealCircle(hero.x, hero.y, hero.level, hero.owner, hero.GetScoutingRadius(), false);
  }
  for (const type_town& town : towns) {
    if (!IsPlayerIndex(town.owner)) continue;
    const bool farSight = town.faction == 2 && town.Built(BUILDING_21);
    RevealCircle(town.x, town.y, town.level, town.owner, farSight ? kTownSightBuilding21 : kTownSight, false);
    if (town.faction == 2 && town.Built(BUILDING_GRAIL) && GetDayCount() == 1) RevealWholeMap(*this, town.owner);
  }
  RevealAroundStructures(*this, mines);
  RevealAroundStructures(*this, dwellings);
  RevealAroundStructures(*this, garrisons);
  const int size = static_cast<int>(map.size);
  for (int level = 0; level < map.Levels(); ++level) {
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const type_map_cell& cell = *map.GetCell(x, y, level);
        if (cell.objectKind != OBJECT_KIND_SHIPYARD || !cell.IsEntry()) continue;
        const int owner = static_cast<int8_t>(cell.objectData & 0xFF);
        if (IsPlayerIndex(owner)) RevealCircle(x, y, level, owner, kStructureSight, false);
      }
    }
  }
}

void RevealTerrainForPlayer(int player, uint16_t terrainMask) {
  VORLIX_ASSERT(gpGame);
  const type_game& game = *gpGame;
  const uint16_t team = static_cast<uint16_t>(game.GetTeamMask(player));
  const int size = static_cast<int>(game.map.size);
  for (int level = 0; level < game.map.Levels(); ++level) {
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const int terrain = game.map.GetCell(x, y, level)->terrainType;
        if (terrain < 0 || terrain >= 16 || !((terrainMask >> terrain) & 1)) continue;
        if (uint16_t* word = VisibilityWordAt(game.map, x, y, level)) *word |= team;
      }
    }
  }
}
