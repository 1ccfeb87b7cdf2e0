// A hero's movement points for a day on land or at sea, and whether it can still step.
#include <algorithm>

#include "game/creature.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "game/hero.h"
#include "game/movement.h"

namespace {

constexpr int32_t kUnlimitedMovement = 1000000;
constexpr int kArtifactLandBonus70 = 70;
constexpr int kArtifactLandBonus98 = 98;
constexpr int kArtifactSeaBonus71 = 71;
constexpr int kLighthouseKind = 100;
constexpr int kBallista = 119;

// Whether the hero's creature specialty speeds up a creature of this kind: its own kind, or the upgrade
// of a kind other than the ballista.
bool SpecialtyCreature(const type_hero& hero, int kind) {
  // The id indexes gHeroSpecialtyTable below, so an id outside the table counts as having no
  // specialty.
  if (hero.id < 0 || hero.id >= HERO_COUNT) return false;
  const type_hero_specialty& specialty = gHeroSpecialtyTable[hero.id];
  if (specialty.kind != SPECIALTY_CREATURE) return false;
  if (specialty.subject == kind) return true;
  return specialty.subject != kBallista && GetUpgradedCreature(specialty.subject) == kind;
}

// The slowest creature picks the base from gMovementBySpeed. Logistics scales that base alone; the
// artifacts and the stables add flat points afterwards, so moving them above the multiplication
// would enlarge them.
int32_t LandMovement(const type_hero& hero) {
  // Starting from the last row caps faster creatures at the end of the table. An army without
  // creatures keeps this start and moves at the top row.
  int slowest = MOVEMENT_SPEED_COUNT - 1;
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    int kind = hero.army.kind[slot];
    if (!IsCreatureKind(kind)) continue;
    int speed = gCreatureTable[kind].speed + (SpecialtyCreature(hero, kind) ? 1 : 0);
    slowest = std::min(slowest, speed);
  }
  // A negative speed would index before the table.
  slowest = std::max(slowest, 0);
  float logistics = 1.0f + hero.GetSkillFactor(SKILL_LOGISTICS);
  // The cast drops the fraction: a base of 1501 with a factor of 1.1 gives 1651.
  int32_t movement = static_cast<int32_t>(logistics * static_cast<float>(gMovementBySpeed[slowest]));
  if (hero.IsWearing(kArtifactLandBonus98)) movement += gMovementConstants.artifact98Land;
  if (hero.IsWearing(kArtifactLandBonus70)) movement += gMovementConstants.artifact70Land;
  if (hero.flags & HERO_STABLES) movement += gMovementConstants.stablesLand;
  return movement;
}

int32_t SeaMovement(const type_hero& hero) {
  int32_t movement = hero.GetSeaMovementBase();
  int32_t lighthouse = gMovementConstants.lighthouseSea;
  if (gpGame && hero.owner >= 0) {
    for (const type_mine& mine : gpGame->mines) {
      if (mine.owner == hero.owner && mine.kind == kLighthouseKind) movement += lighthouse;
    }
  }
  if (hero.IsWearing(ARTIFACT_SEA_VOYAGE)) movement += lighthouse;
  if (gpGame) {
    for (const type_town& town : gpGame->towns) {
      if (town.faction == 0 && town.Built(BUILDING_17)) movement += lighthouse;
    }
  }
  if (hero.IsWearing(kArtifactSeaBonus71)) movement += gMovementConstants.artifact71Sea;
  return movement;
}

}  // namespace

int32_t type_hero::GetMaxMovementPoints(bool atSea) const {
  // This returns before any bonus is added, on land and at sea alike.
  if (flags & HERO_UNLIMITED_MOVEMENT) return kUnlimitedMovement;
  int32_t movement = atSea ? SeaMovement(*this) : LandMovement(*this);
  // Computer players of the first six colours move further on the harder levels.
  if (gpGame && owner >= 0 && owner <= 5 && !gpGame->IsHumanSeat(owner) && gpGame->setup.difficulty > 2) {
    movement += 75;
    if (gpGame->players[owner].personality == 2) movement += 50;
  }
  return movement;
}

int32_t type_hero::GetCurrentMaxMovement() const {
  return GetMaxMovementPoints((flags & HERO_IN_BOAT) != 0);
}

int32_t type_hero::GetSeaMovementBase() const {
  int32_t base = gMovementConstants.seaBase[GetSkillLevel(SKILL_NAVIGATION)];
  // A specialist gains a twentieth of the unskilled base per hero level. Multiplying first keeps
  // the precision: level 3 with a base of 1500 gives 4500 / 20 = 225, where 3 / 20 would already
  // be 0.
  if (HasSkillSpecialty(SKILL_NAVIGATION)) base += heroLevel * gMovementConstants.seaBase[0] / 20;
  return base;
}

bool type_hero::HasMovementLeft() const {
  // Without a game, or on a position that has no cell, the hero cannot step.
  if (!gpGame) return false;
  const type_map_cell* cell = gpGame->map.GetCell(x, y, level);
  if (!cell) return false;
  int pathLevel = GetSkillLevel(SKILL_PATHFINDING);
  int32_t cost;
  // Aboard a boat the cost comes from the table for road types 1 to 3, then for cursed ground with
  // a terrain the table covers; any other cell costs a flat 100.
  if (flags & HERO_IN_BOAT) {
    if (cell->roadType >= 1 && cell->roadType <= 3) {
      cost = gTerrainMoveCost[gRoadCostRow[cell->roadType]][pathLevel];
    } else if (cell->GetSpecialGround() == GROUND_CURSED &&
               cell->terrainType >= 0 && cell->terrainType < MOVE_COST_ROWS) {
      cost = gTerrainMoveCost[cell->terrainType][pathLevel];
    } else {
      cost = 100;
    }
  } else {
    // A straight step out of the hero's own cell, counting no native terrain.
    cost = GetTileMoveCost(*cell, 0, movementLeft, pathLevel, cell->roadType, flightEffect, waterWalkEffect, -1);
  }
  // A hero with exactly the cost left can still take the step.
  return movementLeft >= cost;
}
