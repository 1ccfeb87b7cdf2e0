// The computer player's planning extensions of the path search: teleporters, gates, town gates and the
// town portal as extra candidates, fights and guards as charges to a candidate's score, boats boarded
// and left with their whole day, and the adventure spells flying, water walking and dimension door.
#include <algorithm>
#include <cstdlib>

#include "adventure/advmgr.h"
#include "adventure/searcharray.h"
#include "adventure/searchrules.h"
#include "ai/aisearch.h"
#include "game/buildings.h"
#include "game/town.h"

using namespace search_rules;

namespace {

// These numbers index hero.availableSpells and are passed to the spell cost and school lookups, so
// they must match the order of that array.
constexpr int kSpellSummonBoat = 0;
constexpr int kSpellFly = 6;
constexpr int kSpellWaterWalk = 7;
constexpr int kSpellDimensionDoor = 8;
constexpr int kSpellTownPortal = 9;
// Spell points a planned spell must leave over.
constexpr int32_t kSpellMargin = 20;
constexpr int kTownGateFaction = 3;
// Upper limit on the gates one call of RelaxTownGateTargets may plan to build, counting the one in
// the departure town.
constexpr int kMaxPlannedGates = 2;

bool OnMagicPlains(const type_hero& hero) {
  return hero.GetSpecialGround() == GROUND_MAGIC_PLAINS;
}

// The range check comes first because the spell number indexes an array. The margin is added in 64
// bits so the sum cannot overflow; a spell costing 15 points needs at least 35 in hand.
bool Affordable(const type_hero& hero, int spell) {
  if (spell < 0 || spell >= SPELL_COUNT || !hero.availableSpells[spell]) return false;
  return hero.spellPoints >= static_cast<int64_t>(hero.GetSpellCost(spell, nullptr, OnMagicPlains(hero))) + kSpellMargin;
}

int SchoolLevel(const type_hero& hero, int spell) {
  return hero.GetSpellSchoolLevel(spell, OnMagicPlains(hero));
}

// A negative owner belongs to no team, and testing for it first keeps negative numbers out of
// AreAllies.
bool OnOneTeam(int a, int b) {
  return a >= 0 && b >= 0 && gpGame->AreAllies(a, b);
}

}  // namespace

// Results for flying and water walking accumulate over calls: this method sets those flags but
// never clears them, while the dimension door and boat answers are overwritten for the hero passed
// last.
void searchArray::SetSpellBytes(const type_hero& hero) {
  canDimensionDoor = Affordable(hero, kSpellDimensionDoor);
  canSummonBoat = CanSummonBoatHere(hero);
  if (hero.IsWearing(ARTIFACT_FLYING)) {
    canFly = true;
  } else if (Affordable(hero, kSpellFly)) {
    canFly = true;
    int level = SchoolLevel(hero, kSpellFly);
    // A negative level means none is recorded yet. After that the weakest caster counts, so levels
    // 3 and then 1 leave 1. A hero wearing the artifact skips this branch and leaves the level as
    // it was.
    flyLevel = flyLevel >= 0 ? std::min(flyLevel, level) : level;
  }
  if (hero.IsWearing(ARTIFACT_WATER_WALKING)) {
    canWaterWalk = true;
  } else if (Affordable(hero, kSpellWaterWalk)) {
    canWaterWalk = true;
    int level = SchoolLevel(hero, kSpellWaterWalk);
    waterWalkLevel = waterWalkLevel >= 0 ? std::min(waterWalkLevel, level) : level;
  }
}

// Unlike the spells tested through Affordable, no spell point margin is asked here. A boat already
// lying on one of the eight neighbouring cells rules the spell out, and a neighbour without a map
// cell is passed over.
bool searchArray::CanSummonBoatHere(const type_hero& hero) const {
  if (!hero.availableSpells[kSpellSummonBoat] || !hero.CanCastSummonBoat()) return false;
  uint32_t at = PackPosition(hero.x, hero.y, hero.level);
  for (int direction = 0; direction < 8; ++direction) {
    const type_map_cell* cell = gpGame->map.GetCell(Step(at, direction));
    if (cell && cell->IsEntry() && cell->objectKind == OBJECT_KIND_BOAT) return false;
  }
  return true;
}

// Returns true when the route must stop at this cell, the opposite sense of ChargeEntryBattle.
// Weighing threats, any guard found stops it; otherwise only a fight valued at SEARCH_IMPASSABLE
// or below does.
bool searchArray::ChargeGuardOfCell(const type_hero& hero, type_search_cell& cell, int mode) {
  type_map& map = gpGame->map;
  uint32_t monster = SEARCH_NO_POSITION;
  if (!Guarded(map, cell.position) || !advManager::FindAdjacentMonster(map, cell.position, monster, cell.guardPosition))
    return false;
  if (mode == SEARCH_MODE_THREAT) return true;
  int32_t routeCost = cell.cost;
  int32_t value = AIMapObjectValue(hero, routeCost, monster);
  if (value <= SEARCH_IMPASSABLE) return true;
  // Only a losing fight changes the score; one valued at zero or more is free but still recorded
  // as the guard below.
  if (value < 0) cell.score = SaturatedScore(static_cast<int64_t>(cell.score) + value);
  cell.guardPosition = monster;
  return false;
}

// Returns true when the route may go on. The cell's own position in guardPosition marks its battle
// as already charged, so a second call does not subtract it again.
bool searchArray::ChargeEntryBattle(const type_hero& hero, type_search_cell& cell) {
  if (PositionsEqual(cell.guardPosition, cell.position)) return true;
  int32_t routeCost = cell.cost;
  int32_t value = AIMapObjectValue(hero, routeCost, cell.position);
  if (value <= SEARCH_IMPASSABLE) return false;
  if (value < 0) cell.score = SaturatedScore(static_cast<int64_t>(cell.score) + value);
  cell.guardPosition = cell.position;
  return true;
}

// Updates both the caller's cell and the stored one, which may be separate copies. Outside
// planning only the boat flag is set and no movement is charged.
void searchArray::MarkBoarded(type_search_cell& cell) {
  if (planning) {
    // Boarding uses up what is left of the day: a cell at cost 600 with 900 points left goes to
    // 1500 and then starts with a full day of sea movement. Both values are capped at
    // SEARCH_COST_CEILING before being narrowed to 16 bits.
    cell.cost = static_cast<uint16_t>(std::min<int32_t>(cell.cost + cell.pointsLeft, SEARCH_COST_CEILING));
    cell.pointsLeft = static_cast<uint16_t>(std::clamp(seaPointsPerDay, 0, SEARCH_COST_CEILING));
    cell.flags &= ~(SEARCH_FLYING | SEARCH_WATER_WALKING);
  }
  cell.flags |= SEARCH_ON_BOAT;
  if (type_search_cell* stored = GetCellAt(cell.position, cell.Layer())) {
    if (planning) {
      boardedInPlan_ = true;
      stored->cost = cell.cost;
      stored->pointsLeft = cell.pointsLeft;
      stored->flags &= ~(SEARCH_FLYING | SEARCH_WATER_WALKING);
      NoteStored(stored);
    }
    stored->flags |= SEARCH_ON_BOAT;
  }
}

// The candidate comes in by value, so the flags and penalty added here never reach the caller's
// copy.
bool searchArray::TryJump(const type_search_cell& from, Candidate candidate, int direction) {
  if (!canDimensionDoor) return false;
  type_search_cell& c = candidate.cell;
  c.flags |= SEARCH_IN_JUMP;
  // A cell passed in mid-jump is not one where the hero can end the move, so the flag set by other
  // candidates is removed.
  c.flags &= ~SEARCH_STANDABLE;
  candidate.penalty += 500;
  int32_t cost = SchoolLevel(*run_.hero, kSpellDimensionDoor) == 3 ? 200 : 300;
  candidate.pointsLeft = PointsAfter(from, cost, c.Has(SEARCH_ON_BOAT));
  return RelaxNeighbour(from, candidate, direction, cost, false);
}

// Picks one spell for a step that plain walking cannot make. Dimension door is tried before the
// others and is the only one open to a hero in a boat; flying and water walking need him on foot.
bool searchArray::TrySpellPassage(const type_search_cell& from, Candidate candidate, int direction,
                                  bool waterEntry) {
  const type_map_cell* fromCell = gpGame->map.GetCell(from.position);
  const type_map_cell* to = gpGame->map.GetCell(candidate.cell.position);
  if (!fromCell || !to) return false;
  const type_hero& hero = *run_.hero;
  const bool inBoat = from.Has(SEARCH_ON_BOAT);
  type_search_cell& c = candidate.cell;
  if (!waterEntry) {
    candidate.penalty += 500;
    if (canDimensionDoor) {
      candidate.penalty -= 500;  // the jump adds its own
      return TryJump(from, candidate, direction);
    }
    if (inBoat || !canFly) return false;
    c.flags |= SEARCH_FLYING;
    c.flags &= ~SEARCH_STANDABLE;  // flown over, not stood on
    int32_t cost = GetTileMoveCost(*fromCell, direction, pointsToday - from.cost, run_.pathLevel, to->roadType,
                                   flyLevel, -1, run_.nativeTerrain);
    candidate.pointsLeft = landPointsPerDay - cost;
    return RelaxNeighbour(from, candidate, direction, cost, false);
  }
  if (canDimensionDoor) return TryJump(from, candidate, direction);
  const bool fly = canFly && !inBoat;
  const bool walk = canWaterWalk && !inBoat;
  if (!fly && !walk) return false;
  // Water walking wins a tie: with both at level 2 the hero walks, and flying is taken only at a
  // strictly higher level or when water walking is not available.
  const bool useFlying = fly && (!walk || flyLevel > waterWalkLevel);
  if (useFlying) {
    // The penalty stands for casting the spell, so a hero wearing the matching artifact does not
    // pay it.
    if (!hero.IsWearing(ARTIFACT_FLYING)) candidate.penalty += 500;
    c.flags |= SEARCH_FLYING;
  } else {
    if (!hero.IsWearing(ARTIFACT_WATER_WALKING)) candidate.penalty += 500;
    c.flags |= SEARCH_WATER_WALKING;
  }
  int32_t cost = GetTileMoveCost(*fromCell, direction, pointsToday - from.cost, run_.pathLevel, to->roadType,
                                 useFlying ? flyLevel : -1, useFlying ? -1 : waterWalkLevel, run_.nativeTerrain);
  candidate.pointsLeft = landPointsPerDay - cost;
  return RelaxNeighbour(from, candidate, direction, cost, false);
}

// Works on a copy of the entrance cell, so the guard's charge carries over to the exits without
// changing the cell the caller holds.
void searchArray::RelaxTeleporterExits(const type_hero& hero, const std::vector<uint32_t>& positions, int exitKind,
                                       int32_t excluded, const type_search_cell& cell, int32_t limit, int mode) {
  (void)limit;
  type_search_cell entrance = cell;
  if (ChargeGuardOfCell(hero, entrance, mode)) return;
  type_map& map = gpGame->map;
  auto isExit = [&](const type_map_cell& exit) {
    return exit.objectKind == exitKind && exit.objectData != excluded && exit.IsEntry();
  };
  // The fight waiting at the worst guarded exit is charged to every exit.
  int32_t charge = 0;
  if (mode == SEARCH_MODE_PLANNING) {
    bool any = false;
    int32_t lowest = 0;
    for (uint32_t position : positions) {
      const type_map_cell* exit = map.GetCell(position);
      uint32_t monster = SEARCH_NO_POSITION;
      if (!exit || !isExit(*exit) || !Guarded(map, position) ||
          !advManager::FindAdjacentMonster(map, position, monster, SEARCH_NO_POSITION))
        continue;
      int32_t routeCost = cell.cost;
      int32_t value = AIMapObjectValue(hero, routeCost, monster);
      // One exit with an impassable guard drops the whole teleporter, since the hero cannot choose
      // where he comes out.
      if (value <= SEARCH_IMPASSABLE) return;
      lowest = any ? std::min(lowest, value) : value;
      any = true;
    }
    if (any) charge = lowest;
  }
  const bool whirlpools = exitKind == kKindWhirlpool;
  // The more exits, the less sure the hero is to come out where the plan wants.
  const int32_t uncertainty =
      (static_cast<int32_t>(positions.size()) - 1) * (whirlpools ? 16 : 100);
  int offered = 0;
  for (uint32_t position : positions) {
    const type_map_cell* exit = map.GetCell(position);
    if (!exit) continue;
    bool entry = false;
    // A hero standing on the exit hides the object beneath, so the kind test cannot be applied. An
    // ally blocks the exit, while another hero leaves it open as an entry.
    if (exit->IsEntry() && exit->objectKind == OBJECT_KIND_HERO) {
      const type_hero* other = HeroOnCell(*exit);
      if (!other || OnOneTeam(other->owner, hero.owner)) continue;
      entry = true;
    } else if (!isExit(*exit)) {
      continue;
    }
    ++offered;
    Candidate candidate = CandidateAt(entrance, position);
    type_search_cell& c = candidate.cell;
    c.flags |= SEARCH_STANDABLE;
    candidate.penalty = std::max(uncertainty, 0);
    int64_t score = static_cast<int64_t>(entrance.score) + charge;
    // The deduction grows with each exit offered: 500 for the first, 1000 for the second, so list
    // order affects the scores.
    if (whirlpools) score -= 500LL * offered;
    c.score = SaturatedScore(score);
    uint32_t monster = SEARCH_NO_POSITION;
    if (mode == SEARCH_MODE_PLANNING && Guarded(map, position) &&
        advManager::FindAdjacentMonster(map, position, monster, SEARCH_NO_POSITION))
      c.guardPosition = monster;
    RelaxNeighbour(entrance, candidate, entrance.Direction(), 0, entry);
  }
}

void searchArray::RelaxGateExit(const type_search_cell& cell, const type_map_cell& mapCell, int32_t limit) {
  (void)limit;
  uint32_t exit = NO_POSITION;
  FindGateExit(exit, mapCell);
  const type_map_cell* exitCell = gpGame->map.GetCell(exit);
  if (!exitCell) return;
  Candidate candidate = CandidateAt(cell, exit);
  candidate.cell.flags |= SEARCH_STANDABLE;
  bool heroThere = exitCell->objectKind == OBJECT_KIND_HERO && exitCell->IsEntry();
  RelaxNeighbour(cell, candidate, cell.Direction(), 0, heroThere);
}

void searchArray::RelaxTownGateTargets(const type_hero& hero, const type_town& town, const type_search_cell& cell,
                                       int32_t limit, int mode) {
  (void)limit;
  if (town.faction != kTownGateFaction || !OnOneTeam(town.owner, hero.owner)) return;
  const int owner = town.owner;
  const type_player& player = gpGame->players[owner];
  const int32_t* price = town.GetBuildingCost(BUILDING_22);
  // The gates the kingdom could still pay for in this search: none when only threats are weighed.
  int64_t gates = 0;
  if (mode == SEARCH_MODE_PLANNING && price) {
    gates = kMaxPlannedGates;
    for (int r = 0; r < 7; ++r) {
      // The scarcest resource decides: a price of 10 with 25 held allows two gates, with 9 held
      // none. Resources that cost nothing are skipped, which also avoids dividing by zero.
      if (price[r] > 0) gates = std::min<int64_t>(gates, player.resources[r] / price[r]);
    }
    gates = std::max<int64_t>(gates, 0);
  }
  // A town without the gate builds one now when it may and the kingdom can pay for it.
  auto gateFor = [&](const type_town& t, int64_t& score) {
    if (t.Usable(BUILDING_22)) return true;
    if (gates < 1 || !AITownMayBuildGate(t) || !t.CanBuildNow(BUILDING_22)) return false;
    const int32_t* cost = t.GetBuildingCost(BUILDING_22);
    if (cost) score -= AIValueOfResources(owner, cost);
    --gates;
    return true;
  };
  // The departure gate's price goes into baseScore and so weighs on every target, while each
  // target's own gate is charged to its private copy of the score.
  int64_t baseScore = cell.score;
  if (!gateFor(town, baseScore)) return;
  for (int i = 0; i < player.townCount && i < PLAYER_MAX_TOWNS; ++i) {
    const type_town* target = gpGame->GetTown(player.towns[i]);
    if (!target || target == &town || target->faction != kTownGateFaction || target->visitingHero >= 0) continue;
    int64_t score = baseScore;
    if (!gateFor(*target, score)) continue;
    uint32_t position = PackPosition(target->x, target->y, target->level);
    Candidate candidate = CandidateAt(cell, position);
    candidate.cell.flags |= SEARCH_STANDABLE | SEARCH_TOWN_GATE;
    candidate.cell.score = SaturatedScore(score);
    RelaxNeighbour(cell, candidate, 0, 0, false);
  }
}

void searchArray::RelaxTownPortalTargets(const type_hero& hero, const type_search_cell& start, int32_t limit) {
  (void)limit;
  if (!Affordable(hero, kSpellTownPortal) || start.Has(SEARCH_ON_BOAT)) return;
  if (hero.owner < 0 || hero.owner >= MAX_PLAYERS) return;
  const type_player& player = gpGame->players[hero.owner];
  const int school = SchoolLevel(hero, kSpellTownPortal);
  const int x = PositionX(start.position), y = PositionY(start.position), level = PositionLevel(start.position);
  std::vector<const type_town*> targets;
  // Below school level 2 the spell reaches only the nearest town on the hero's map level, by
  // squared distance, with the earlier town winning a tie.
  if (school < 2) {
    const type_town* nearest = nullptr;
    int64_t best = 0;
    for (int i = 0; i < player.townCount && i < PLAYER_MAX_TOWNS; ++i) {
      const type_town* town = gpGame->GetTown(player.towns[i]);
      if (!town || town->level != level) continue;
      int64_t dx = town->x - x, dy = town->y - y;
      int64_t distance = dx * dx + dy * dy;
      if (!nearest || distance < best) {
        nearest = town;
        best = distance;
      }
    }
    // Occupancy is tested after the choice: if a hero is visiting the nearest town, there is no
    // target at all, rather than the next nearest.
    if (nearest && nearest->visitingHero < 0) targets.push_back(nearest);
  } else {
    for (int i = 0; i < player.townCount && i < PLAYER_MAX_TOWNS; ++i) {
      const type_town* town = gpGame->GetTown(player.towns[i]);
      if (town && town->visitingHero < 0) targets.push_back(town);
    }
  }
  const int32_t cost = school == 3 ? 200 : 300;
  for (const type_town* town : targets) {
    int dx = std::abs(town->x - x), dy = std::abs(town->y - y), dlevel = std::abs(town->level - level);
    Candidate candidate = CandidateAt(start, PackPosition(town->x, town->y, town->level));
    candidate.cell.flags |= SEARCH_STANDABLE | SEARCH_TOWN_PORTAL;
    // Farther towns are penalised more, and a change of level counts as half the map's width plus
    // height. On a 72 by 72 map, dx 10, dy 5 and one level apart give (5 + 72 + 10 + 4) * 50 =
    // 4550.
    candidate.penalty = (dy + (dlevel * (width + height)) / 2 + dx + 4) * 50;
    candidate.pointsLeft = PointsAfter(start, cost, false);
    RelaxNeighbour(start, candidate, 0, cost, false);
  }
}
