#include "adventure/searcharray.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "adventure/advmgr.h"
#include "adventure/searchrules.h"
#include "ai/aisearch.h"
#include "game/advhooks.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "game/hero.h"
#include "game/mapobjects.h"

searchArray* gpSearchArray = nullptr;

namespace {

void FreeSearchCellsForNewMapSize() {
  if (gpSearchArray) gpSearchArray->FreeCells();
}

// Filled before main rather than when a manager is built: a map size can change before any manager
// exists, and tests point gpSearchArray at searches of their own.
[[maybe_unused]] const bool kMapSizeHookFilled = (gMapSizeChangedHook = FreeSearchCellsForNewMapSize, true);

using namespace search_rules;

// Puts the hero back on its cell however the search ends.
class LiftedHero {
 public:
  explicit LiftedHero(type_hero& hero) : hero_(hero), was_(hero.onMap != 0) {
    if (was_) hero_.LiftFromMap();
  }
  ~LiftedHero() {
    if (was_) hero_.PutOnMap(OBJECT_KIND_HERO, hero_.id);
  }
  LiftedHero(const LiftedHero&) = delete;
  LiftedHero& operator=(const LiftedHero&) = delete;

 private:
  type_hero& hero_;
  bool was_;
};

// The adventure manager keeps the state of the selected hero's search (its search flags): started, and
// ran its queue empty. Changes to the hero or the map clear "started" there, so the next search starts
// afresh; without a manager nobody resumes a search.
void MarkSearchStarted(bool fresh) {
  if (!gpAdvManager) return;
  if (fresh) gpAdvManager->searchComplete = 0;
  gpAdvManager->searchStarted = 1;
}

void MarkSearchCompleted() {
  if (gpAdvManager) gpAdvManager->searchComplete = 1;
}

}  // namespace

const std::array<uint8_t, 165> gObjectVisitedFromBeside =
    KindSet({{3, 3}, {5, 6}, {8, 9}, {11, 12}, {22, 22}, {26, 26}, {29, 29}, {34, 34}, {36, 36}, {52, 52},
             {54, 54}, {59, 59}, {62, 62}, {65, 77}, {79, 79}, {81, 82}, {85, 86}, {92, 93}, {95, 95},
             {101, 101}, {162, 164}});
const std::array<uint8_t, 165> gObjectEnterableFromAnySide =
    KindSet({{3, 3}, {5, 6}, {8, 9}, {11, 12}, {22, 22}, {26, 26}, {29, 29}, {33, 34}, {36, 36}, {54, 54},
             {59, 59}, {65, 77}, {79, 79}, {81, 82}, {85, 86}, {93, 93}, {101, 101}, {111, 111}, {162, 164}});

// --- step costs ---

int32_t GetTileMoveCost(const type_map_cell& from, int direction, int32_t pointsLeft, int pathLevel,
                        int roadAhead, int flyLevel, int waterWalkLevel, int nativeTerrain) {
  return TileMoveCost(from, direction, pointsLeft, pathLevel, roadAhead, flyLevel, waterWalkLevel, nativeTerrain);
}

int32_t GetHeroStepCost(const type_hero& hero, int direction, uint32_t position, int32_t pointsLeft) {
  if (!gpGame || direction < 0 || direction > 7) return 0;
  const type_map_cell* from = gpGame->map.GetCell(position);
  const type_map_cell* to = gpGame->map.GetCell(Step(position, direction));
  if (!from || !to) return 0;
  bool inBoat = (hero.flags & HERO_IN_BOAT) != 0;
  int flyLevel = inBoat ? -1 : (hero.IsWearing(ARTIFACT_FLYING) ? 3 : hero.flightEffect);
  int walkLevel = inBoat ? -1 : (hero.IsWearing(ARTIFACT_WATER_WALKING) ? 3 : hero.waterWalkEffect);
  return GetTileMoveCost(*from, direction, pointsLeft, hero.GetSkillLevel(SKILL_PATHFINDING), to->roadType,
                         flyLevel, walkLevel, hero.army.GetNativeTerrain());
}

// --- the object and its cells ---

searchArray::searchArray() = default;
searchArray::~searchArray() = default;

bool searchArray::AllocateCells() {
  FreeCells();
  if (!gpGame || !gMapSizeSet) return false;
  const type_map& map = gpGame->map;
  // The cells follow the validated map size; a size the map itself does not have is refused.
  if (gMapWidth <= 0 || gMapWidth > MAP_MAX_SIZE || gMapHeight != gMapWidth ||
      static_cast<uint32_t>(gMapWidth) != map.size || map.cells.empty())
    return false;
  size_t count = static_cast<size_t>(gMapWidth) * static_cast<size_t>(gMapHeight) * 2u *
                 static_cast<size_t>(map.Levels());
  cells.reset(new (std::nothrow) type_search_cell[count]);
  obstacleMap.reset(new (std::nothrow) uint8_t[SEARCH_OBSTACLE_BYTES]());
  const size_t mapCells = static_cast<size_t>(gMapWidth) * static_cast<size_t>(gMapHeight) *
                          static_cast<size_t>(map.Levels());
  stepBytes_.reset(new (std::nothrow) uint8_t[mapCells + kStepPadding]());
  stepRowFilled_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(gMapHeight) * map.Levels()]());
  walkKindOfCell_.reset(new (std::nothrow) uint8_t[mapCells]);
  standingKeys_.reset(new (std::nothrow) int64_t[mapCells]);
  if (!cells || !obstacleMap || !stepBytes_ || !stepRowFilled_ || !walkKindOfCell_ || !standingKeys_) {
    FreeCells();
    return false;
  }
  width = gMapWidth;
  height = gMapHeight;
  levels = map.Levels();
  for (size_t direction = 0; direction < neighbourOffsets_.size(); ++direction) {
    neighbourOffsets_[direction] =
        gStepDirections[direction][1] * static_cast<ptrdiff_t>(width) + gStepDirections[direction][0];
    positionSteps_[direction] =
        PackPosition(1 + gStepDirections[direction][0], 1 + gStepDirections[direction][1], 0) -
        PackPosition(1, 1, 0);
  }
  cellCount = count;
  rectX0 = rectY0 = 0;
  rectX1 = width;
  rectY1 = height;
  return true;
}

void searchArray::FreeCells() {
  cells.reset();
  obstacleMap.reset();
  stepBytes_.reset();
  stepRowFilled_.reset();
  walkKindOfCell_.reset();
  standingKeys_.reset();
  width = height = levels = 0;
  cellCount = 0;
  queue.clear();
  mapQueue.clear();
  path.clear();
  newlyReached.clear();
}

void searchArray::ResetCells(int layers, int levelCount) {
  queue.clear();
  mapQueue.clear();
  path.clear();
  newlyReached.clear();
  if (!cells) return;
  int x0 = std::clamp(rectX0, 0, width), x1 = std::clamp(rectX1, x0, width);
  int y0 = std::clamp(rectY0, 0, height), y1 = std::clamp(rectY1, y0, height);
  const size_t rowBytes = static_cast<size_t>(x1 - x0) * sizeof(type_search_cell);
  for (int level = 0; level < std::min(levelCount, levels); ++level) {
    for (int layer = 0; layer <= (layers == 1 ? 1 : 0); ++layer) {
      size_t base = static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(layer + 2 * level);
      if (x0 == 0 && x1 == width) {
        // The whole width: one block of rows.
        memset(static_cast<void*>(&cells[base + static_cast<size_t>(y0) * static_cast<size_t>(width)]), 0,
               rowBytes * static_cast<size_t>(y1 - y0));
        continue;
      }
      for (int y = y0; y < y1; ++y) {
        size_t n = base + static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x0);
        memset(static_cast<void*>(&cells[n]), 0, rowBytes);
      }
    }
  }
}

type_search_cell* searchArray::GetCell(size_t n) {
  return cells && n < cellCount ? &cells[n] : nullptr;
}

bool searchArray::SetValueMap(std::vector<int32_t> values) {
  valueMap.clear();
  if (!gpGame) return false;
  const type_map& map = gpGame->map;
  size_t expected = static_cast<size_t>(map.size) * map.size * static_cast<size_t>(map.Levels());
  if (values.size() != expected || expected == 0) return false;
  valueMap = std::move(values);
  return true;
}

// --- the search ---

namespace {

// The byte in each byte of a word.
constexpr uint64_t EachByte(uint8_t byte) {
  return uint64_t{byte} * 0x0101010101010101u;
}

// The top bits of a word's eight bytes (no other bit set) as eight bits, the first byte's lowest: each
// product lands on a bit of its own, so nothing carries.
constexpr unsigned ByteBits(uint64_t tops) {
  return static_cast<unsigned>(((tops >> 7) * 0x0102040810204080u) >> 56);
}
static_assert(ByteBits(0x8000000000000080u) == 0x81u && ByteBits(0x0000800000008000u) == 0x22u);

}  // namespace

// The costs are the table's small whole numbers, so the window's end, the first whole number whose float
// reaches straight * 1.4142135 in single precision, answers what InDiagonalWindow answers for every points
// left: the float of a whole number grows with it and is exact below 2^24.
void searchArray::MakeWalkKinds() {
  for (int row = 0; row < kWalkRows; ++row)
    for (int native = 0; native < 2; ++native)
      for (int road = 0; road < kWalkRoads; ++road) {
        const int32_t straight = RowCost(row, run_.pathLevel);
        const int32_t plain = native ? 100 : straight;
        const int32_t roadCost = road >= 1 && road <= 3 ? RowCost(gRoadCostRow[road], run_.pathLevel) : plain;
        WalkCosts& walk = walkKinds_[static_cast<size_t>(WalkKind(row, native != 0, road))];
        const float end = static_cast<float>(straight) * kDiagonal;
        walk.straight = static_cast<uint16_t>(straight);
        walk.windowEnd =
            static_cast<uint16_t>(std::max<double>(std::ceil(static_cast<double>(end)), straight));
        walk.step[0][0] = static_cast<uint16_t>(plain);
        walk.step[0][1] = static_cast<uint16_t>(roadCost);
        walk.step[1][0] = static_cast<uint16_t>(Diagonal(plain));
        walk.step[1][1] = static_cast<uint16_t>(Diagonal(roadCost));
        walk.dearest[0] = std::max(walk.step[0][0], walk.step[0][1]);
        walk.dearest[1] = std::max({walk.dearest[0], walk.step[1][0], walk.step[1][1]});
      }
}

int64_t searchArray::KeyOf(int32_t score, int32_t danger, int32_t cost) const {
  return SearchKey(score, danger, cost, pointsToday);
}

int64_t searchArray::StandingKey(const type_search_cell& cell) const {
  if (!cell.Has(SEARCH_REACHED)) return kNotReached;
  return KeyWord(KeyOf(cell.score, cell.danger, cell.cost), cell.weightedCost);
}

void searchArray::NoteStored(const type_search_cell* stored) {
  const size_t layerCells = static_cast<size_t>(width) * static_cast<size_t>(height);
  const size_t n = static_cast<size_t>(stored - cells.get());
  const size_t plane = n / layerCells;
  if (plane & 1) return;
  const size_t index = plane / 2 * layerCells + n % layerCells;
  // A row's keys are cleared as its step bytes are filled: a cell stored before the flood came near
  // (the start, a gate's or a teleporter's exit) has its row filled first.
  if (keysByRow_) {
    const size_t row = index / static_cast<size_t>(width);
    if (!stepRowFilled_[row])
      FillStepRow(static_cast<int>(row / static_cast<size_t>(height)),
                  static_cast<int>(row % static_cast<size_t>(height)));
  }
  standingKeys_[index] = StandingKey(*stored);
}

searchArray::Candidate searchArray::CandidateAt(const type_search_cell& from, uint32_t position) {
  Candidate candidate;
  candidate.cell = from;
  candidate.cell.position = position;
  candidate.pointsLeft = from.pointsLeft;
  return candidate;
}

int32_t searchArray::PointsAfter(const type_search_cell& from, int32_t cost, bool atSea) const {
  if (from.pointsLeft >= cost) return from.pointsLeft - cost;
  return atSea ? seaPointsPerDay : landPointsPerDay;
}

void searchArray::SearchFromHero(type_hero& hero, uint32_t start, uint32_t target, int32_t limit, bool onBoat,
                                 int mode, int32_t pointsToday_, bool resume) {
  if (!gpGame) return;
  LiftedHero lifted(hero);
  const bool noNewSpells = mode == SEARCH_MODE_PLANNING_NO_SPELLS;
  if (noNewSpells) mode = SEARCH_MODE_PLANNING;
  mode = std::clamp(mode, 0, SEARCH_MODE_PLANNING);

  pointsToday = pointsToday_;
  limitReached = false;
  limitRefused_ = false;
  boardedInPlan_ = false;
  planning = false;
  canSummonBoat = canDimensionDoor = canFly = canWaterWalk = false;
  landPointsPerDay = hero.GetMaxMovementPoints(false);
  seaPointsPerDay = hero.GetMaxMovementPoints(true);
  flyLevel = hero.flightEffect >= 0 ? std::min(hero.flightEffect, 3) : -1;
  waterWalkLevel = hero.waterWalkEffect >= 0 ? std::min(hero.waterWalkEffect, 3) : -1;
  if (hero.IsWearing(ARTIFACT_FLYING)) flyLevel = 3;
  if (hero.IsWearing(ARTIFACT_WATER_WALKING)) waterWalkLevel = 3;
  // What the hero has in effect now; a spell the plan may cast (the spell bytes) begins on the way.
  const bool startsFlying = flyLevel >= 0 && !onBoat;
  const bool startsWalking = waterWalkLevel >= 0 && !onBoat;
  if (mode > SEARCH_MODE_THREAT) {
    planning = true;
    if (!noNewSpells) SetSpellBytes(hero);
  }
  const type_map& map = gpGame->map;
  // A failed allocation answers "no path"; so does a map the cells can't be shaped for.
  const bool fits = cells && static_cast<uint32_t>(width) == map.size && levels == map.Levels();
  if (!fits && !AllocateCells()) return;
  mapQueue.SetSortedOnly(fullRules);
  mapQueue.SetPointsToday(pointsToday);
  // A cell expanded in an earlier call of a stopped search is not known to be expanded as this call
  // would: only this call's marks count. After 255 calls the marks start again from none.
  if (++expansionCall_ == 0) {
    for (size_t n = 0; n < cellCount; ++n) cells[n].expandedIn = 0;
    expansionCall_ = 1;
  }

  run_ = Run{&hero,
             mode,
             limit,
             hero.GetSkillLevel(SKILL_PATHFINDING),
             hero.army.GetNativeTerrain(),
             start,
             gpGame->IsHumanSeat(gCurrentPlayerIndex) != 0};
  run_.wallsStop = mode != SEARCH_MODE_PLANNING || (!canFly && !canDimensionDoor);
  run_.spellGround = canSummonBoat || canDimensionDoor || canFly || canWaterWalk;
  run_.openWalk = !fullRules && valueMap.empty() && run_.wallsStop;
  run_.openStep = mode == SEARCH_MODE_THREAT ? kStepOpen : kStepOpen | kStepExplored;
  run_.openMask = run_.openStep | (mode == SEARCH_MODE_PLANNING ? kStepGuarded : 0);
  MakeWalkKinds();
  run_.unexploredStops = run_.humanSeat && mode != SEARCH_MODE_THREAT;
  // The map, the exploration and the player may have changed since the last search (a resumed one too):
  // the step bytes are read again, row by row as the flood comes near.
  std::fill_n(stepRowFilled_.get(), static_cast<size_t>(height) * static_cast<size_t>(levels), uint8_t{0});
  MarkSearchStarted(!resume);
  if (!resume) {
    bool bothLayers = flyLevel >= 0 || waterWalkLevel >= 0 ||
                      (mode > 0 && (canDimensionDoor || canFly || canWaterWalk));
    ResetCells(bothLayers ? 1 : 0, levels);
  }
  // The keys follow the cells as they stand: in a fresh search of the whole map none is reached, and
  // each row's keys are cleared with its step bytes, when the flood comes near and reads them soon
  // after; else (a resumed search, a rectangle, or cells the battlefield's search used) all are read
  // from the cells now.
  const size_t layerCells = static_cast<size_t>(width) * static_cast<size_t>(height);
  keysByRow_ = !resume && rectX0 <= 0 && rectY0 <= 0 && rectX1 >= width && rectY1 >= height;
  if (!keysByRow_) {
    for (size_t level = 0; level < static_cast<size_t>(levels); ++level)
      for (size_t n = 0; n < layerCells; ++n)
        standingKeys_[level * layerCells + n] = StandingKey(cells[2 * level * layerCells + n]);
  }

  if (!resume) {
    if (!map.Contains(start)) return;
    type_search_cell seed;
    seed.position = start;
    seed.flags = SEARCH_STANDABLE | (onBoat ? SEARCH_ON_BOAT : 0);
    if (startsFlying) seed.flags |= SEARCH_FLYING;
    if (startsWalking) seed.flags |= SEARCH_WATER_WALKING;
    seed.guardPosition = SEARCH_NO_POSITION;
    seed.predecessor = start;
    seed.pointsLeft = static_cast<uint16_t>(std::clamp(pointsToday, 0, SEARCH_COST_CEILING));
    Candidate candidate = CandidateAt(seed, start);
    candidate.pointsLeft = std::max(pointsToday, 0);
    RelaxNeighbour(seed, candidate, 2, 0, false);
    const type_map_cell* startCell = gpGame->map.GetCell(PositionX(start), PositionY(start), PositionLevel(start));
    if (mode >= SEARCH_MODE_THREAT && startCell && startCell->objectKind == OBJECT_KIND_TOWN) {
      type_search_cell* stored = GetCellAt(start, 0);
      const type_town* town = gpGame->GetTown(startCell->objectData);
      if (stored && town) {
        type_search_cell from = *stored;
        RelaxTownGateTargets(hero, *town, from, limit, mode);
      }
    }
    if (mode == SEARCH_MODE_PLANNING) {
      if (type_search_cell* stored = GetCellAt(start, 0)) {
        type_search_cell from = *stored;
        RelaxTownPortalTargets(hero, from, limit);
      }
    }
  }

  // The cells stay where they are while the search runs.
  const type_search_cell* const goal = map.Contains(target) ? GetCellAt(target, 0) : nullptr;
  // A taken entry whose stored cell is a walker's standing cell of open ground inside the map's edge,
  // not guarded in the modes where a guard confines the hero (most of a wide flood): expanded as the
  // general steps below would (or found expanded as it stands) without the map's own cell, whose step
  // byte says it is no entry, water nor wall and whether a monster guards it. False, with nothing done,
  // for any other entry.
  auto expandOpenCell = [&](const MapSearchEntry& queued) {
    if (queued.Layer() != 0) return false;
    const uint32_t position = queued.Position();
    const int x = PositionX(position), y = PositionY(position), level = PositionLevel(position);
    if (x <= 0 || y <= 0 || x >= width - 1 || y >= height - 1 || level < 0 || level >= levels) return false;
    const size_t levelBase = static_cast<size_t>(level) * layerCells;
    const size_t centre = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    type_search_cell* const stored = cells.get() + 2 * levelBase + centre;
    constexpr uint32_t kNotPlain = SEARCH_STANDABLE | SEARCH_ENTRY | SEARCH_ON_BOAT | SEARCH_IN_JUMP |
                                   SEARCH_FLYING | SEARCH_WATER_WALKING;
    if ((stored->flags & kNotPlain) != SEARCH_STANDABLE) return false;
    FillStepRowsAround(level, y);
    const uint8_t step = stepBytes_[levelBase + centre];
    if (!(step & kStepOpen) || (mode <= SEARCH_MODE_THREAT && (step & kStepGuarded))) return false;
    if (stored->expandedIn == expansionCall_ && !limitRefused_ && !boardedInPlan_) return true;
    stored->expandedIn = expansionCall_;
    // The expansion reads the stored cell's fields one by one (it stores only into the neighbours):
    // a copy of the whole cell would read back the mark just stored in it before the store is done.
    if (!ExpandOpenGround(*stored, x, y, level, pointsToday - stored->cost)) {
      type_search_cell cell = *stored;
      cell.flags &= ~(SEARCH_TOWN_PORTAL | SEARCH_TOWN_GATE);
      ExpandCell(cell, pointsToday - cell.cost, false, SEARCH_NO_POSITION);
    }
    return true;
  };
  while (!mapQueue.empty()) {
    const MapSearchEntry queued = mapQueue.Take();
    if (!mapQueue.empty()) {
      const MapSearchEntry& next = mapQueue.Next();
      if (next.place == queued.place) continue;
      // The next entry's cell, stored a while ago, is on its way while this one expands.
      __builtin_prefetch(StoredCellOf(next));
    }
    if (run_.openWalk && expandOpenCell(queued)) {
      if (goal && goal->Has(SEARCH_REACHED) && PositionsEqual(goal->position, target)) return;
      continue;
    }
    type_search_cell* stored = GetCellAt(queued.Position(), queued.Layer());
    if (!stored) continue;
    type_search_cell cell = *stored;
    cell.flags &= ~(SEARCH_TOWN_PORTAL | SEARCH_TOWN_GATE);
    if (cell.Has(SEARCH_ENTRY) && !ContinueFromEntry(cell)) continue;
    const type_map_cell* mapCell = gpGame->map.GetCell(cell.position);
    if (!mapCell) continue;
    if (cell.Has(SEARCH_ON_BOAT) && !IsWater(*mapCell)) continue;
    // An entry left waiting after its cell was expanded as it stands would offer every neighbour what it
    // offered before. A neighbour's key and weighted cost only get better, so each offer is refused
    // again, and nothing else changes: unless an offer was refused for the limit (a neighbour since
    // reached at a lower key would take it) or a boarding raised a cell's cost in the plan.
    const bool expandedAsItStands = stored->expandedIn == expansionCall_ && !fullRules && !limitRefused_ &&
                                    !boardedInPlan_;
    if (!expandedAsItStands) {
      // Marked before: a relaxation of the cell itself while it expands clears the mark.
      stored->expandedIn = expansionCall_;
      bool confined = false;
      uint32_t monster = SEARCH_NO_POSITION;
      if (mode <= SEARCH_MODE_THREAT && !cell.Has(SEARCH_ON_BOAT | SEARCH_FLYING | SEARCH_IN_JUMP) &&
          GuardedAt(static_cast<size_t>(mapCell - map.cells.data())) && PositionsDiffer(cell.position, start)) {
        confined = advManager::FindAdjacentMonster(map, cell.position, monster, cell.guardPosition);
      }
      const int x = PositionX(cell.position), y = PositionY(cell.position);
      const bool openWalker =
          run_.openWalk && !confined && x > 0 && y > 0 && x < width - 1 && y < height - 1 &&
          (cell.flags & (SEARCH_STANDABLE | SEARCH_ON_BOAT | SEARCH_IN_JUMP | SEARCH_FLYING | SEARCH_WATER_WALKING)) ==
              SEARCH_STANDABLE;
      if (openWalker) FillStepRowsAround(PositionLevel(cell.position), y);
      if (!openWalker || !ExpandOpenGround(cell, x, y, PositionLevel(cell.position), pointsToday - cell.cost))
        ExpandCell(cell, pointsToday - cell.cost, confined, monster);
    }
    if (goal && goal->Has(SEARCH_REACHED) && PositionsEqual(goal->position, target)) return;
  }
  MarkSearchCompleted();
}

bool searchArray::ContinueFromEntry(type_search_cell& cell) {
  const type_map_cell* mapCell = gpGame->map.GetCell(cell.position);
  if (!mapCell) return false;
  const type_hero& hero = *run_.hero;
  const int mode = run_.mode;
  const int kind = mapCell->objectKind;
  const bool followsLinks = mode == SEARCH_MODE_THREAT || mode == SEARCH_MODE_PLANNING;
  if (mode == SEARCH_MODE_PATH)
    return kind == OBJECT_KIND_GARRISON && AlliedGarrison(*gpGame, *mapCell, hero.owner);
  switch (kind) {
    case OBJECT_KIND_BOAT:
      if (mode != SEARCH_MODE_PLANNING || cell.Has(SEARCH_ON_BOAT)) return false;
      MarkBoarded(cell);
      return true;
    case kKindKeyGate: {
      int subtype = mapCell->subtype;
      return mode == SEARCH_MODE_PLANNING && subtype >= 0 && subtype < 8 &&
             (gpGame->keyMarks[subtype] & gCurrentPlayerBit) != 0;
    }
    case OBJECT_KIND_GARRISON:
      return AlliedGarrison(*gpGame, *mapCell, hero.owner) || mode == SEARCH_MODE_PLANNING;
    case OBJECT_KIND_MONSTER:
      return mode == SEARCH_MODE_PLANNING;
    case OBJECT_KIND_HERO: {
      const type_hero* other = HeroOnCell(*mapCell);
      bool allied = other && other->owner >= 0 && gpGame->AreAllies(other->owner, hero.owner);
      return !allied && followsLinks;
    }
    case kKindOneWayTeleporter:
      if (followsLinks && mapCell->subtype >= 0 && mapCell->subtype < 3)
        RelaxTeleporterExits(hero, gpGame->oneWayExits[mapCell->subtype], kKindOneWayExit, -1, cell, run_.limit,
                             mode);
      return false;
    case kKindTwoWayTeleporter:
      if (followsLinks && mapCell->subtype >= 0 && mapCell->subtype < 3)
        RelaxTeleporterExits(hero, gpGame->twoWayTeleporters[mapCell->subtype], kKindTwoWayTeleporter,
                             mapCell->objectData, cell, run_.limit, mode);
      return false;
    case kKindWhirlpool:
      if (followsLinks)
        RelaxTeleporterExits(hero, gpGame->seaTeleporters, kKindWhirlpool, mapCell->objectData, cell, run_.limit,
                             mode);
      return false;
    case OBJECT_KIND_TOWN: {
      if (!followsLinks || ChargeGuardOfCell(hero, cell, mode)) return false;
      if (const type_town* town = gpGame->GetTown(mapCell->objectData))
        RelaxTownGateTargets(hero, *town, cell, run_.limit, mode);
      return true;
    }
    case OBJECT_KIND_GATE:
      if (followsLinks && !ChargeGuardOfCell(hero, cell, mode)) RelaxGateExit(cell, *mapCell, run_.limit);
      return false;
    default:
      return !KindIn(gObjectVisitedFromBeside.data(), kind);
  }
}

// A neighbour reached before at least as well is refused with the comparison the relaxation makes,
// without the call. Only where nothing before that comparison can differ: no jump (its rules come
// first), no value map (its danger enters the key), and sums within the ceiling (a sum above it marks
// the limit reached).
bool searchArray::ReachedAsWell(const type_search_cell& from, const type_search_cell* stored, int32_t cost,
                                int32_t penalty, int32_t score) const {
  if (!stored || !stored->Has(SEARCH_REACHED)) return false;
  const int64_t newCost = static_cast<int64_t>(from.cost) + cost;
  const int64_t newWeighted = static_cast<int64_t>(from.weightedCost) + penalty + cost;
  if (newCost < 0 || newCost > SEARCH_COST_CEILING || newWeighted < 0 || newWeighted > SEARCH_COST_CEILING)
    return false;
  const int64_t storedKey = KeyOf(stored->score, stored->danger, stored->cost);
  return storedKey > score || (storedKey == score && newWeighted >= stored->weightedCost);
}

void searchArray::ExpandCell(const type_search_cell& cell, int32_t pointsLeftToday, bool confined,
                             uint32_t monster) {
  type_map& map = gpGame->map;
  const type_hero& hero = *run_.hero;
  const int mode = run_.mode;
  const int cx = PositionX(cell.position), cy = PositionY(cell.position), level = PositionLevel(cell.position);
  const type_map_cell* from = map.GetCell(cx, cy, level);
  if (!from) return;
  const bool fromStandable = cell.Has(SEARCH_STANDABLE);
  const bool fromNoSpell = cell.Has(SEARCH_NO_SPELL);
  const bool onBoat = cell.Has(SEARCH_ON_BOAT);
  const bool fromEntry = from->IsEntry();
  const int player = gCurrentPlayerIndex;
  // The neighbours are found by index, not by packed position: the map's cells and the visibility
  // words share one layout, and the search's cells were shaped for this map.
  const int size = static_cast<int>(map.size);
  const size_t levelBase = static_cast<size_t>(level) * map.size * map.size;
  const uint32_t playerBit = player >= 0 && player < 8 ? 1u << player : 0;
  auto explored = [playerBit](size_t index) {
    return index < gVisibilityMap.size() && (gVisibilityMap[index] & playerBit) != 0;
  };
  const bool humanSeat = run_.humanSeat;
  const bool fromExplored = explored(levelBase + static_cast<size_t>(cy) * map.size + static_cast<size_t>(cx));
  // A walking step's cost depends on the cell left, which is this one, and of the step only on its
  // being diagonal and the road ahead (which counts only when this cell has a road too): four costs a
  // cell, weighed as the first step needs each, or for a walker (below) before the steps so that
  // choosing one is an index, not a branch.
  const int stepFly = cell.Has(SEARCH_FLYING) ? flyLevel : -1;
  const int stepWalk = cell.Has(SEARCH_WATER_WALKING) ? waterWalkLevel : -1;
  int32_t stepCosts[2][2] = {{-1, -1}, {-1, -1}};  // [diagonal][road ahead]
  const size_t layerCells = static_cast<size_t>(width) * static_cast<size_t>(height);
  type_search_cell* const standingLayer =
      cells && level < levels ? cells.get() + layerCells * static_cast<size_t>(2 * level) : nullptr;
  const bool refuseEarly = !fullRules && valueMap.empty();
  // Most steps are walks from open ground onto open ground. For a hero on foot outside the planning
  // mode, such a step passes every rule below untouched but the cost and the points left, so it is
  // weighed from the step bytes alone; and a blocked or rock cell, or one its player has not explored,
  // stops such a hero whatever else the cell holds. Whether the cell left lets the hero out upward is the
  // same for every step.
  const bool plainWalker = !fullRules && stepBytes_ && standingLayer && fromStandable &&
                           !cell.Has(SEARCH_ON_BOAT | SEARCH_IN_JUMP | SEARCH_FLYING | SEARCH_WATER_WALKING);
  const uint8_t plainStep = run_.openStep, plainMask = run_.openMask;
  const bool unexploredStops = run_.unexploredStops, wallsStop = run_.wallsStop;
  // No neighbour lies off the map: the bounds need no test.
  const bool inside = cx > 0 && cy > 0 && cx < size - 1 && cy < size - 1;
  const bool shutUpward = fromEntry && !KindIn(gObjectEnterableFromAnySide.data(), from->objectKind);
  const uint8_t* const stepBytes = plainWalker ? stepBytes_.get() + levelBase : nullptr;
  if (plainWalker) {
    uint8_t* const rowFilled = stepRowFilled_.get() + static_cast<size_t>(level) * static_cast<size_t>(height);
    for (int y = std::max(cy - 1, 0); y <= std::min(cy + 1, height - 1); ++y)
      if (!rowFilled[y]) FillStepRow(level, y);
    for (int diagonal = 0; diagonal < 2; ++diagonal) {
      stepCosts[diagonal][0] =
          TileMoveCost(*from, diagonal, pointsLeftToday, run_.pathLevel, 0, -1, -1, run_.nativeTerrain);
      stepCosts[diagonal][1] =
          from->roadType != 0
              ? TileMoveCost(*from, diagonal, pointsLeftToday, run_.pathLevel, 1, -1, -1, run_.nativeTerrain)
              : stepCosts[diagonal][0];
    }
  }

  for (int direction = 0; direction < 8; ++direction) {
    const int nx = cx + gStepDirections[direction][0], ny = cy + gStepDirections[direction][1];
    if (!inside && (nx < 0 || ny < 0 || nx >= size || ny >= size)) continue;
    if (confined && PositionsDiffer(PackPosition(nx, ny, level), monster)) continue;
    const size_t cellIndex = static_cast<size_t>(ny) * static_cast<size_t>(width) + static_cast<size_t>(nx);
    if (plainWalker) {
      const uint8_t step = stepBytes[cellIndex];
      const bool shut = shutUpward && GoesUp(direction);
      if ((step & plainMask) == plainStep && (wallsStop || !shut)) {
        if (shut) continue;
        const int32_t cost = stepCosts[direction & 1][(step & kStepRoad) ? 1 : 0];
        type_search_cell* const stored = standingLayer + cellIndex;
        if (refuseEarly && ReachedAsWell(cell, stored, cost, 0, cell.score)) continue;
        RelaxOpenStep(cell, direction, cost, nx, ny, stored);
        continue;
      }
      if (wallsStop && ((step & kStepWall) || (unexploredStops && !(step & kStepExplored)))) continue;
    }
    const uint32_t position = PackPosition(nx, ny, level);
    const size_t mapIndex = levelBase + static_cast<size_t>(ny) * map.size + static_cast<size_t>(nx);
    type_map_cell* to = &map.cells[mapIndex];
    Candidate candidate = CandidateAt(cell, position);
    type_search_cell& c = candidate.cell;
    c.flags |= SEARCH_STANDABLE;
    bool hardBlocked = false, stop = false, waterEntry = false;

    // 1. A jump ends on the first cell it can stand on.
    if (cell.Has(SEARCH_IN_JUMP) && fromStandable) c.flags &= ~(SEARCH_IN_JUMP | SEARCH_JUMP_BITS);
    const bool inJump = c.Has(SEARCH_IN_JUMP);
    bool flying = c.Has(SEARCH_FLYING);
    bool walking = c.Has(SEARCH_WATER_WALKING);

    // 2. The step's cost and penalties.
    int32_t cost;
    if (to->terrainType == TERRAIN_ROCK) {
      cost = 0;
      candidate.penalty += 100;
      hardBlocked = true;
      c.flags &= ~SEARCH_STANDABLE;
    } else if (inJump) {
      cost = 0;
      candidate.penalty += 100;
    } else if (onBoat) {
      cost = 100;
      if ((direction & 1) && !InDiagonalWindow(pointsLeftToday, RowCost(from->terrainType, run_.pathLevel)))
        cost = Diagonal(cost);
    } else {
      int32_t& known = stepCosts[direction & 1][to->roadType != 0 ? 1 : 0];
      if (known < 0)
        known = TileMoveCost(*from, direction, pointsLeftToday, run_.pathLevel, to->roadType, stepFly, stepWalk,
                             run_.nativeTerrain);
      cost = known;
    }

    // 3. Points left, or a new day.
    if (cell.pointsLeft >= cost) {
      candidate.pointsLeft = cell.pointsLeft - cost;
    } else {
      if (!fromStandable) continue;
      candidate.pointsLeft = onBoat ? seaPointsPerDay : landPointsPerDay;
      if (flying || walking) {
        cost = TileMoveCost(*from, direction, pointsLeftToday, run_.pathLevel, to->roadType, -1, -1,
                               run_.nativeTerrain);
        c.flags &= ~(SEARCH_FLYING | SEARCH_WATER_WALKING);
        flying = walking = false;
      }
    }

    // 4. Blocked and unexplored cells.
    if (to->flags & CELL_BLOCKED) stop = true;
    if (mode != SEARCH_MODE_THREAT && !explored(mapIndex)) {
      if (humanSeat) {
        stop = true;
      } else if (!fromExplored && gpGame->players[player].townCount > 0) {
        stop = true;
      }
    }
    if (mode == SEARCH_MODE_THREAT && to->IsEntry() && to->objectKind == kKindNoMeeting) stop = true;

    // 5. Entry cells that face one way.
    if (GoesUp(direction) && fromEntry && !KindIn(gObjectEnterableFromAnySide.data(), from->objectKind)) stop = true;
    if (GoesDown(direction) && to->IsEntry() && !KindIn(gObjectEnterableFromAnySide.data(), to->objectKind)) continue;

    // 6 and 7. Water and coast.
    if (IsWater(*to)) {
      if (onBoat) {
        if (to->IsEntry() && to->objectKind == OBJECT_KIND_BOAT) hardBlocked = true;
        if (direction & 1) {
          const type_map_cell* side1 = map.GetCell(Step(cell.position, (direction + 7) & 7));
          const type_map_cell* side2 = map.GetCell(Step(cell.position, (direction + 1) & 7));
          if (!side1 || !side2 || !IsWater(*side1) || !IsWater(*side2)) hardBlocked = true;
        }
      } else {
        bool standsOnWater =
            to->IsEntry() && (to->objectKind == OBJECT_KIND_HERO || to->objectKind == OBJECT_KIND_BOAT ||
                              to->objectKind == OBJECT_KIND_SEA_BANK);
        if (inJump) {
          hardBlocked = true;
        } else if (!standsOnWater) {
          waterEntry = true;
          c.flags &= ~SEARCH_STANDABLE;
        }
      }
    } else if (onBoat) {
      if (inJump || to->objectKind != OBJECT_KIND_COAST) {
        hardBlocked = true;
      } else if (mode == SEARCH_MODE_PLANNING) {
        // The landing leaves the boat and takes the rest of the day.
        cost = cell.pointsLeft >= cost ? cell.pointsLeft : seaPointsPerDay + cell.pointsLeft;
        candidate.pointsLeft = landPointsPerDay;
        c.flags &= ~(SEARCH_ON_BOAT | SEARCH_FLYING | SEARCH_WATER_WALKING);
      }
    }

    // 8. A hero of another kingdom on a shrine can't be met.
    if (to->IsEntry() && to->objectKind == OBJECT_KIND_HERO && to->GetBaseObjectType() == kKindNoMeeting) {
      const type_hero* other = HeroOnCell(*to);
      if (other && other->owner != hero.owner) stop = true;
    }

    // 9. Fights and guards, as the planning mode weighs them.
    if (mode == SEARCH_MODE_PLANNING) {
      if (to->IsEntry() &&
          (to->objectKind == OBJECT_KIND_HERO || to->objectKind == OBJECT_KIND_GARRISON ||
           to->objectKind == OBJECT_KIND_MONSTER) &&
          !ChargeEntryBattle(hero, c))
        stop = true;
      if (!hardBlocked && !stop && !waterEntry && ChargeGuardOfCell(hero, c, mode)) stop = true;
    }

    // 10. Cells nobody can stand on.
    if (hardBlocked) {
      if (inJump) {
        c.flags &= ~SEARCH_STANDABLE;
      } else {
        if (mode == SEARCH_MODE_PLANNING && canDimensionDoor && fromStandable && !fromNoSpell)
          TryJump(cell, candidate, direction);
        continue;
      }
    }

    // 11. Cells the hero can't walk into.
    if (stop && !hardBlocked) {
      if (flying || inJump) {
        c.flags &= ~SEARCH_STANDABLE;
      } else {
        if (mode == SEARCH_MODE_PLANNING && fromStandable && !fromNoSpell && (canFly || canDimensionDoor))
          TrySpellPassage(cell, candidate, direction, false);
        continue;
      }
    }

    // 12 and 13. Water entered on foot: a boat, or a spell.
    if (waterEntry && !flying && !walking && !inJump) {
      if (!fromStandable) continue;
      if (!to->IsEntry() && ((to->flags & CELL_BOAT_SPOT) || (canSummonBoat && !fromNoSpell)))
        OfferBoat(cell, candidate, direction, pointsLeftToday);
      if (!fromNoSpell && mode == SEARCH_MODE_PLANNING) TrySpellPassage(cell, candidate, direction, true);
      continue;
    }

    // 14. The step itself.
    const bool toVisitedEntry = to->IsEntry() && (to->objectKind == OBJECT_KIND_TOWN ||
                                                  KindIn(gObjectVisitedFromBeside.data(), to->objectKind));
    if (!fromStandable && toVisitedEntry) continue;
    type_search_cell* const standing = standingLayer && nx < width && ny < height ? standingLayer + cellIndex : nullptr;
    type_search_cell* const passing = standing ? standing + layerCells : nullptr;
    type_search_cell* const stored = c.Layer() == 0 ? standing : passing;
    if (!c.Has(SEARCH_IN_JUMP) && refuseEarly && ReachedAsWell(cell, stored, cost, candidate.penalty, c.score) &&
        !((flying || inJump) && to->IsEntry() && c.Has(SEARCH_STANDABLE)))
      continue;
    RelaxInto(cell, candidate, direction, cost, to->IsEntry(), nx, ny, stored);
    if ((flying || inJump) && to->IsEntry() && c.Has(SEARCH_STANDABLE)) {
      Candidate over = candidate;
      over.cell.flags &= ~SEARCH_STANDABLE;
      RelaxInto(cell, over, direction, cost, false, nx, ny, passing);
    }
  }
}

void searchArray::RelaxOpenStep(const type_search_cell& cell, int direction, int32_t cost, int nx, int ny,
                                type_search_cell* stored) {
  Candidate candidate = CandidateAt(cell, PackPosition(nx, ny, PositionLevel(cell.position)));
  candidate.cell.flags |= SEARCH_STANDABLE;
  candidate.pointsLeft = cell.pointsLeft >= cost ? cell.pointsLeft - cost : landPointsPerDay;
  RelaxInto(cell, candidate, direction, cost, false, nx, ny, stored);
}

namespace {

// The neighbours' step bytes are read as three words, the rows above and below and the cell's own, and
// weighed in the order they lie in: the row above left to right, the row below left to right, then left
// and right. The direction of each place in that order:
constexpr std::array<int, 8> kGridDirection = {7, 0, 1, 5, 4, 3, 6, 2};
// A set of places in that order as a set of directions.
constexpr std::array<uint8_t, 256> MakeGridToDirections() {
  std::array<uint8_t, 256> table{};
  for (unsigned set = 0; set < 256; ++set)
    for (unsigned place = 0; place < 8; ++place)
      if (set & (1u << place)) table[set] |= static_cast<uint8_t>(1u << kGridDirection[place]);
  return table;
}
constexpr std::array<uint8_t, 256> kGridToDirections = MakeGridToDirections();
static_assert(kGridToDirections[0x07] == 0x83 && kGridToDirections[0xC0] == 0x44);

// Three bytes from p on as the low bytes of a word.
inline uint32_t ThreeBytes(const uint8_t* p) {
  uint32_t word;
  std::memcpy(&word, p, sizeof word);
  return word & 0xFFFFFFu;
}

}  // namespace

bool searchArray::ExpandOpenGround(const type_search_cell& cell, int cx, int cy, int level,
                                   int32_t pointsLeftToday) {
  const ptrdiff_t row = width;
  const size_t levelBase =
      static_cast<size_t>(level) * static_cast<size_t>(width) * static_cast<size_t>(height);
  // The cost of a step out of this cell: by its being diagonal and the road ahead, which counts only
  // when this cell has a road too; a diagonal step keeps the straight cost in the window of the points
  // left that the terrain's straight cost sets.
  const ptrdiff_t centre = static_cast<ptrdiff_t>(cy) * row + cx;
  const WalkCosts& walk = walkKinds_[walkKindOfCell_[levelBase + static_cast<size_t>(centre)]];
  const int diagonalRow = walk.KeepsStraight(pointsLeftToday) ? 0 : 1;
  const int32_t fromCost = cell.cost, fromWeighted = cell.weightedCost, score = cell.score;
  // The relaxation's first tests, the same for every step of the cell: within the ceiling for the
  // dearest step, every neighbour inside the search rectangle, and a score a cell may hold. A cell that
  // fails one (near the ceiling, at the rectangle's edge) is left to the whole list, which weighs each
  // step by them.
  const int32_t dearest = walk.dearest[diagonalRow];
  if (fromCost + dearest > SEARCH_COST_CEILING || fromWeighted + dearest > SEARCH_COST_CEILING ||
      cx <= rectX0 || cy <= rectY0 || cx + 1 >= rectX1 || cy + 1 >= rectY1 || score <= SEARCH_IMPASSABLE)
    return false;
  const uint8_t* const stepBytes = stepBytes_.get() + levelBase;
  // Which neighbours are open steps; any that is neither open nor shut to a walker needs the whole list.
  // The eight step bytes are weighed together, one a byte of a word in the order of the places.
  const uint32_t middleRow = ThreeBytes(stepBytes + (centre - 1));
  const uint64_t steps = uint64_t{ThreeBytes(stepBytes + (centre - row - 1))} |
                         uint64_t{ThreeBytes(stepBytes + (centre + row - 1))} << 24 |
                         uint64_t{middleRow & 0xFFu} << 48 | uint64_t{middleRow >> 16} << 56;
  const uint64_t differs = (steps & EachByte(run_.openMask)) ^ EachByte(run_.openStep);
  unsigned open = ByteBits(~(((differs & EachByte(0x7F)) + EachByte(0x7F)) | differs) & EachByte(0x80));
  uint64_t stops = (steps >> 3) & EachByte(1);  // kStepWall
  if (run_.unexploredStops) stops |= (~steps >> 2) & EachByte(1);  // kStepExplored
  if (~(open | ByteBits(stops << 7)) & 0xFFu) return false;
  const unsigned roads = ByteBits((steps >> 1) << 7 & EachByte(0x80));  // kStepRoad
  // Only an entry shuts a side, and open ground is none: the map's own cell, far from the cache in a
  // wide flood, is read only for a cell that is not open ground. The row above is the shut side.
  if (!((middleRow >> 8) & kStepOpen)) {
    const type_map_cell& from = gpGame->map.cells[levelBase + static_cast<size_t>(centre)];
    if (from.IsEntry() && !KindIn(gObjectEnterableFromAnySide.data(), from.objectKind)) open &= ~0x7u;
  }
  // ReachedAsWell for a step with no penalty: a neighbour whose key word (standingKeys_) is at least
  // the one the step would store is refused, each open neighbour weighed before any is relaxed: a
  // relaxation changes only its own neighbour's cell and key, so the order of the tests does not matter.
  const int64_t offered = KeyWord(score, fromWeighted);
  const int64_t straightPlain = offered - walk.step[0][0], straightRoad = offered - walk.step[0][1];
  const int64_t diagonalPlain = offered - walk.step[diagonalRow][0];
  const int64_t diagonalRoad = offered - walk.step[diagonalRow][1];
  int64_t* const keys = standingKeys_.get() + levelBase;
  const int64_t* const middle = keys + centre;
  const int64_t* const up = middle - row;
  const int64_t* const down = middle + row;
  auto betters = [roads](int place, int64_t held, int64_t plain, int64_t road) {
    return static_cast<unsigned>(held < ((roads >> place) & 1 ? road : plain)) << place;
  };
  const unsigned better =
      betters(0, up[-1], diagonalPlain, diagonalRoad) | betters(1, up[0], straightPlain, straightRoad) |
      betters(2, up[1], diagonalPlain, diagonalRoad) | betters(3, down[-1], diagonalPlain, diagonalRoad) |
      betters(4, down[0], straightPlain, straightRoad) | betters(5, down[1], diagonalPlain, diagonalRoad) |
      betters(6, middle[-1], straightPlain, straightRoad) |
      betters(7, middle[1], straightPlain, straightRoad);
  unsigned relaxed = kGridToDirections[better & open];
  if (!relaxed) return true;

  // Each open step that passed is a walker's standing step from a standing cell with no penalty, no
  // jump and no danger (no value map), inside the rectangle and within the ceiling: the relaxation's
  // rules for it, in the order of the directions. Every step stores the same key, the cell's score; what
  // the steps share is taken out of the cell once.
  const unsigned roadAhead = kGridToDirections[roads];
  const int64_t key = score;
  const uint32_t fromPosition = cell.position;
  const uint32_t fromPoints = cell.pointsLeft;
  const uint32_t flags =
      ((cell.flags | SEARCH_STANDABLE | SEARCH_FROM_STANDABLE) &
       ~(SEARCH_NO_SPELL | SEARCH_DIRECTION_BITS | SEARCH_ENTRY | SEARCH_TOWN_PORTAL | SEARCH_TOWN_GATE)) |
      SEARCH_REACHED;
  type_search_cell contents;
  contents.predecessor = fromPosition;
  contents.guardPosition = cell.guardPosition;
  contents.score = score;
  contents.danger = 0;
  contents.expandedIn = 0;
  type_search_cell* const standingLayer = cells.get() + 2 * levelBase;
  const bool spellGround = run_.spellGround;
  do {
    const int direction = std::countr_zero(relaxed);
    relaxed &= relaxed - 1;
    const int32_t stepCost = walk.step[direction & 1 ? diagonalRow : 0][(roadAhead >> direction) & 1];
    const int32_t newCost = fromCost + stepCost, newWeighted = fromWeighted + stepCost;
    const ptrdiff_t index = centre + neighbourOffsets_[static_cast<size_t>(direction)];
    // The key word below the step's is the cell's key times 65536 plus a part below 65536.
    const int64_t held = keys[index];
    const bool wasReached = held != kNotReached;
    if (RefusedForLimit(newCost, wasReached && (held >> 16) < key)) continue;
    type_search_cell* const stored = standingLayer + index;
    contents.position = (fromPosition & POSITION_FIELD_BITS) + positionSteps_[static_cast<size_t>(direction)];
    uint32_t noSpell = 0;
    if (wasReached)
      noSpell = stored->flags & SEARCH_NO_SPELL;
    else if (spellGround)
      noSpell = NoSpellGroundAt(contents.position);
    contents.flags = flags | noSpell | static_cast<uint32_t>(direction) << SEARCH_DIRECTION_SHIFT;
    contents.cost = static_cast<uint16_t>(newCost);
    contents.weightedCost = static_cast<uint16_t>(newWeighted);
    contents.pointsLeft = static_cast<uint16_t>(std::clamp<int32_t>(
        fromPoints >= static_cast<uint32_t>(stepCost) ? static_cast<int32_t>(fromPoints) - stepCost
                                                      : landPointsPerDay,
        0, SEARCH_COST_CEILING));
    StoreReached(stored, contents, !wasReached);
    keys[index] = KeyWord(key, newWeighted);
  } while (relaxed);
  return true;
}

void searchArray::FillStepRow(int level, int y) {
  const type_map& map = gpGame->map;
  const int player = gCurrentPlayerIndex;
  const uint32_t playerBit = player >= 0 && player < 8 ? 1u << player : 0;
  const size_t rowCells = static_cast<size_t>(width);
  const size_t first =
      (static_cast<size_t>(level) * static_cast<size_t>(height) + static_cast<size_t>(y)) * rowCells;
  // Held in locals: the stores into the byte arrays could otherwise alias every member and global read.
  const type_map_cell* const mapCells = map.cells.data();
  const uint16_t* const visibility = gVisibilityMap.data();
  const size_t visible = gVisibilityMap.size();
  const int nativeTerrain = run_.nativeTerrain;
  uint8_t* const stepBytes = stepBytes_.get();
  uint8_t* const walkKinds = walkKindOfCell_.get();
  const size_t last = first + rowCells;
  // Each cell's bits are made without a branch: a row's grounds, roads and walls follow no pattern the
  // processor could guess.
  for (size_t index = first; index < last; ++index) {
    const type_map_cell& cell = mapCells[index];
    const int terrain = cell.terrainType;
    const uint32_t flags = cell.flags;
    const uint32_t road = cell.roadType;
    const uint32_t wall = static_cast<uint32_t>(terrain == TERRAIN_ROCK) | ((flags & CELL_BLOCKED) != 0);
    const uint32_t open =
        (wall | static_cast<uint32_t>(IsWater(cell)) | static_cast<uint32_t>(cell.IsEntry())) ^ 1u;
    const uint32_t seen = index < visible ? visibility[index] : 0u;
    stepBytes[index] = static_cast<uint8_t>(open * kStepOpen | (road != 0) * kStepRoad | wall * kStepWall |
                                            ((seen & playerBit) != 0) * kStepExplored |
                                            ((seen & kGuardedBit) != 0) * kStepGuarded);
    // A walker's costs of a step out of the cell, as TileMoveCost weighs a straight one on foot (no
    // flight, no water walking): the terrain's, or 100 on the army's native ground unless it is cursed,
    // and with a road of a known kind ahead that road's. The special ground, which walks the cell's
    // covering list, is asked only on native ground.
    const int row = terrain >= 0 && terrain < MOVE_COST_ROWS ? terrain : MOVE_COST_ROWS;
    const bool native = terrain == nativeTerrain && cell.GetSpecialGround() != kCursedGround;
    walkKinds[index] =
        static_cast<uint8_t>(WalkKind(row, native, road >= 1 && road <= 3 ? static_cast<int>(road) : 0));
  }
  if (keysByRow_) std::fill_n(standingKeys_.get() + first, rowCells, kNotReached);
  uint8_t* const filled = stepRowFilled_.get() + static_cast<size_t>(level) * static_cast<size_t>(height);
  filled[y] = 1;
  // The flood moves on a row at a time, so a row beside this one that is not filled yet is filled soon:
  // its map cells and visibility words, read once a search and long gone from the cache, are asked for
  // now and arrive while the flood works on the rows it has.
  for (const int next : {y - 1, y + 1}) {
    if (next < 0 || next >= height || filled[next]) continue;
    const size_t from = next < y ? first - rowCells : last;
    const char* const cellBytes = reinterpret_cast<const char*>(mapCells + from);
    for (size_t byte = 0; byte < rowCells * sizeof(type_map_cell); byte += 64)
      __builtin_prefetch(cellBytes + byte);
    if (from + rowCells > visible) continue;
    const char* const visibilityBytes = reinterpret_cast<const char*>(visibility + from);
    for (size_t byte = 0; byte < rowCells * sizeof(uint16_t); byte += 64)
      __builtin_prefetch(visibilityBytes + byte);
  }
}

bool searchArray::RelaxNeighbour(const type_search_cell& from, Candidate& candidate, int direction,
                                 int32_t stepCost, bool entry) {
  const type_search_cell& c = candidate.cell;
  return RelaxInto(from, candidate, direction, stepCost, entry, PositionX(c.position), PositionY(c.position),
                   GetCellAt(c.position, c.Layer()));
}

bool searchArray::RelaxInto(const type_search_cell& from, Candidate& candidate, int direction,
                            int32_t stepCost, bool entry, int x, int y, type_search_cell* stored) {
  type_search_cell& c = candidate.cell;
  const int32_t penalty = candidate.penalty;
  const int64_t newCost = static_cast<int64_t>(from.cost) + stepCost;
  const int64_t newWeighted = static_cast<int64_t>(from.weightedCost) + penalty + stepCost;
  // 1. Sums in full width; nothing above the ceiling is stored.
  if (newCost < 0 || newCost > SEARCH_COST_CEILING || newWeighted > SEARCH_COST_CEILING || newWeighted < 0) {
    limitReached = true;
    return false;
  }
  // 2. Inside the map and the search rectangle.
  if (x < rectX0 || y < rectY0 || x >= rectX1 || y >= rectY1) return false;
  if (!stored) return false;
  if (c.score <= SEARCH_IMPASSABLE) return false;

  // 3. The predecessor, and the jump's hold on its origin.
  c.predecessor = from.position;
  const bool fromStandable = from.Has(SEARCH_STANDABLE);
  c.flags = (c.flags & ~SEARCH_FROM_STANDABLE) | (fromStandable ? SEARCH_FROM_STANDABLE : 0);
  if (c.Has(SEARCH_IN_JUMP)) {
    if (c.Has(SEARCH_STANDABLE) && entry) return false;
    if (!from.Has(SEARCH_STANDABLE)) {
      c.predecessor = from.predecessor;
      c.flags |= SEARCH_FROM_STANDABLE;
    }
    int dx = x - PositionX(c.predecessor), dy = y - PositionY(c.predecessor);
    if (std::abs(dx) > HalfColumns() || std::abs(dy) > kJumpRows) return false;
    c.flags = (c.flags & ~SEARCH_JUMP_BITS) | ((static_cast<uint32_t>(dx) & 0x1F) << SEARCH_JUMP_DX_SHIFT) |
              ((static_cast<uint32_t>(dy) & 0x1F) << SEARCH_JUMP_DY_SHIFT);
  }

  // 4. The value map's danger.
  const bool beyondToday = newCost > pointsToday;
  int32_t danger = 0;
  if (!valueMap.empty()) {
    size_t index = (static_cast<size_t>(PositionLevel(c.position)) * static_cast<size_t>(height) +
                    static_cast<size_t>(y)) *
                       static_cast<size_t>(width) +
                   static_cast<size_t>(x);
    danger = index < valueMap.size() ? valueMap[index] : 0;
    if (beyondToday) {
      danger = std::min(danger, from.danger);
      if (danger <= SEARCH_IMPASSABLE) return false;
    }
  }

  // 5 to 7. Better than what the cell holds, and within the limit.
  const int64_t key = static_cast<int64_t>(c.score) + (beyondToday ? danger : 0);
  bool wasReached = false;
  bool better = false;
  if (stored->Has(SEARCH_REACHED)) {
    wasReached = true;
    int64_t storedKey = KeyOf(stored->score, stored->danger, stored->cost);
    if (storedKey > key) return false;
    if (storedKey == key && newWeighted >= stored->weightedCost) return false;
    better = key > storedKey;
  }
  if (RefusedForLimit(newCost, better)) return false;

  // 8. Ground where no adventure spell works.
  c.flags &= ~SEARCH_NO_SPELL;
  if (wasReached)
    c.flags |= stored->flags & SEARCH_NO_SPELL;
  else if (canSummonBoat || canDimensionDoor || canFly || canWaterWalk)
    c.flags |= NoSpellGroundAt(c.position);

  // 11. The cell's new contents.
  c.flags = (c.flags & ~(SEARCH_DIRECTION_BITS | SEARCH_ENTRY)) |
            (static_cast<uint32_t>(direction & 7) << SEARCH_DIRECTION_SHIFT) | (entry ? SEARCH_ENTRY : 0) |
            SEARCH_REACHED;
  c.cost = static_cast<uint16_t>(newCost);
  c.weightedCost = static_cast<uint16_t>(newWeighted);
  c.danger = danger;
  c.pointsLeft = static_cast<uint16_t>(std::clamp(candidate.pointsLeft, 0, SEARCH_COST_CEILING));
  c.expandedIn = 0;

  // 9 and 10.
  StoreReached(stored, c, !wasReached && c.Has(SEARCH_STANDABLE));
  NoteStored(stored);
  return true;
}

[[gnu::always_inline]] inline bool searchArray::RefusedForLimit(int64_t newCost, bool better) {
  if (newCost <= run_.limit || run_.limit <= 0 || better) return false;
  limitReached = true;
  limitRefused_ = true;
  return true;
}

uint32_t searchArray::NoSpellGroundAt(uint32_t position) const {
  const type_map_cell* mapCell = gpGame->map.GetCell(position);
  const int ground = mapCell ? mapCell->GetSpecialGround() : 0;
  return ground == kCursedGround || ground == GROUND_33 ? SEARCH_NO_SPELL : 0;
}

// The queue: the highest key and, for equal keys, the lowest weighted cost is the next to expand. A full
// queue gives up that next entry.
[[gnu::always_inline]] inline void searchArray::StoreReached(type_search_cell* stored,
                                                             const type_search_cell& contents,
                                                             bool newlyStanding) {
  if (mapQueue.size() >= SEARCH_QUEUE_LIMIT) mapQueue.Take();
  mapQueue.Push(contents);
  if (newlyStanding) newlyReached.push_back(stored);
  *stored = contents;
}

// --- the path ---

int BuildHeroPath(searchArray& search, const type_hero& hero, int32_t limit) {
  search.path.clear();
  uint32_t position = PackPosition(hero.destinationX, hero.destinationY, hero.destinationLevel);
  const uint32_t home = PackPosition(hero.x, hero.y, hero.level);
  int layer = 0;
  int32_t lowest = 3200000;
  // Zero-cost gate and teleporter steps can close a cycle of predecessors: no path passes more cells than
  // the search holds.
  const size_t budget = search.CellCount();
  for (size_t steps = 0; steps <= budget; ++steps) {
    if (PositionsEqual(position, home)) return static_cast<int>(search.path.size());
    type_search_cell* cell = search.GetCellAt(position, layer);
    if (!cell || cell->weightedCost > lowest || PositionsDiffer(cell->position, position) ||
        !cell->Has(SEARCH_REACHED))
      break;
    lowest = cell->weightedCost;
    if (cell->cost <= limit) search.path.push_back(cell);
    if (PositionsEqual(cell->predecessor, position)) break;
    position = cell->predecessor;
    layer = cell->Has(SEARCH_FROM_STANDABLE) ? 0 : 1;
  }
  search.path.clear();
  return 0;
}

int BuildHeroPath(const type_hero& hero, int32_t limit) {
  return gpSearchArray ? BuildHeroPath(*gpSearchArray, hero, limit) : 0;
}

// A boat at the water's edge: bought at a boat spot or summoned. In the planning mode boarding takes the
// rest of the day.
void searchArray::OfferBoat(const type_search_cell& from, Candidate candidate, int direction,
                            int32_t pointsLeftToday) {
  const type_map_cell* fromCell = gpGame->map.GetCell(from.position);
  if (!fromCell) return;
  const type_map_cell* to = gpGame->map.GetCell(candidate.cell.position);
  const bool bought = to && (to->flags & CELL_BOAT_SPOT);
  type_search_cell& c = candidate.cell;
  c.flags |= SEARCH_STANDABLE | SEARCH_ON_BOAT;
  c.flags &= ~(SEARCH_FLYING | SEARCH_WATER_WALKING);
  int32_t cost = RowCost(fromCell->terrainType, run_.pathLevel);
  if ((direction & 1) && !InDiagonalWindow(pointsLeftToday, cost)) cost = Diagonal(cost);
  candidate.penalty += 500;
  if (bought) c.score = SaturatedScore(static_cast<int64_t>(c.score) + AIBoatCostAt(*run_.hero, c.position));
  if (run_.mode == SEARCH_MODE_PLANNING) {
    cost = from.pointsLeft >= cost ? from.pointsLeft : landPointsPerDay + from.pointsLeft;
    candidate.pointsLeft = seaPointsPerDay;
  } else {
    candidate.pointsLeft = PointsAfter(from, cost, true);
  }
  RelaxNeighbour(from, candidate, direction, cost, false);
}
