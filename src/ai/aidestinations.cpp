/*
 * Chooses where a computer hero goes next and writes the choice into the hero.
 * AIChooseHeroDestination has the hero's reach searched, gathers reachable targets that no fellow
 * hero can claim more cheaply, spreads their values over nearby cells, then scores each target and
 * keeps the best. The destination and route cost it stores are read again when the next hero of
 * the player works out the claims, so the order in which heroes plan matters. Claims, value
 * windows and enemy reach share one private search, whose result must be used up before the next
 * search starts. The enemy danger map is built separately, by AIBuildDangerMap.
 */
#include "ai/aidestinations.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "adventure/advmgr.h"
#include "adventure/searcharray.h"
#include "ai/aimoves.h"
#include "ai/aisearch.h"
#include "ai/aiturn.h"
#include "base/random.h"
#include "base/saturate.h"
#include "game/buildings.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/town.h"
#include "platform/ticks.h"

// Both tables are indexed by object kind, and a kind missing from the lists below stays 0.
std::array<uint8_t, AI_OBJECT_KINDS> gAIClaimableKind{};
std::array<int32_t, AI_OBJECT_KINDS> gAIRevealBonus{};
AIDestinationHooks gAIDestinationHooks{};

namespace {

// The kinds a hero claims; the list ends with 0.
constexpr int kClaimableKinds[] = {5,  6,  9,  10, 12, 13, 16,  22,  24,  29,  37,  39, 42,
                                   48, 53, 54, 55, 57, 58, 59,  60,  62,  63,  79,  80, 81,
                                   82, 84, 85, 86, 93, 99, 101, 105, 108, 109, 112, 0};
// (kind, bonus) pairs ended by kind 0.
constexpr int kRevealBonus[][2] = {
    {2, 1},    {4, 100},   {5, 200},  {6, 400}, {8, 100},  {10, 500}, {11, 1},    {12, 10},  {13, 1000},
    {14, 1},   {15, 1},    {16, 10},  {17, 10}, {20, 10},  {22, 1},   {23, 100},  {24, 10},  {25, 10},
    {28, 1},   {29, 5},    {30, 1},   {31, 1},  {32, 100}, {35, 1},   {36, 1000}, {37, 200}, {38, 1},
    {39, 1},   {41, 400},  {42, 10},  {43, 50}, {45, 100}, {47, 50},  {48, 10},   {49, 10},  {51, 100},
    {52, 1},   {53, 20},   {55, 10},  {56, 1},  {57, 10},  {58, 100}, {60, 100},  {61, 100}, {62, 200},
    {63, 10},  {64, 1},    {78, 10},  {79, 10}, {81, 20},  {82, 10},  {83, 10},   {84, 10},  {85, 10},
    {86, 10},  {88, 10},   {89, 10},  {90, 10}, {93, 10},  {94, 10},  {96, 1},    {98, 200}, {100, 50},
    {101, 20}, {102, 100}, {104, 50}, {105, 1}, {106, 1},  {107, 50}, {108, 10},  {109, 10}, {110, 1},
    {111, 50}, {112, 10},  {113, 50}, {0, 0}};

// Fills the tables during static initialisation. It has to stay below the tables and lists it
// uses, and code that runs earlier in program start still finds zeros.
[[maybe_unused]] const bool kTablesReady = (AIInitDestinationTables(), true);

// A radius of 5 gives a window of 11 by 11 cells around a target, cut at the map edge.
constexpr int kWindowRadius = 5;
constexpr int32_t kWindowBudget = 500;
constexpr int32_t kWindowMovement = 59999;
constexpr int32_t kDangerPenaltyOnVictory = -2500000;
// This bit lies in the same visibility word from which AIExplored takes the players' bits.
constexpr uint16_t kMonsterGuardedBit = 0x100;
constexpr int kArtifactGrail = 2;

// The range check matters to AIScoreCandidate, which passes -1 when the target has no map cell.
bool StepOnKind(int kind) {
  return kind >= 0 && kind < AI_OBJECT_KINDS && gObjectVisitedFromBeside[static_cast<size_t>(kind)] != 0;
}

bool ClaimableKind(int kind) {
  return kind >= 0 && kind < AI_OBJECT_KINDS && gAIClaimableKind[static_cast<size_t>(kind)] != 0;
}

// Without a game this is 0, so vectors sized by it are empty and the size checks turn away every
// index.
size_t MapCellCount() {
  if (!gpGame) return 0;
  return static_cast<size_t>(gpGame->map.size) * gpGame->map.size * static_cast<size_t>(gpGame->map.Levels());
}

bool OwnsTown(int player) {
  return gpGame && player >= 0 && player < MAX_PLAYERS && gpGame->players[player].townCount > 0;
}

bool OnWater(uint32_t position) {
  const type_map_cell* cell = gpGame ? gpGame->map.GetCell(position) : nullptr;
  return cell && cell->terrainType == TERRAIN_WATER;
}

// The private searches of the choice (claims, value windows, enemy reach): kept for the program's run and
// shaped for each map by the search itself.
searchArray& PrivateSearch() {
  static searchArray search;
  return search;
}

// Runs the throttled idle work: never more often than every 15 ms.
void IdleWhenDue() {
  if (!gAIDestinationHooks.idleTick) return;
  static uint32_t last = 0;
  const uint32_t now = vorlix_getTicks();
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFFA to 9 it gives
  // 15, and the tick runs.
  if (now - last < 15) return;
  last = now;
  gAIDestinationHooks.idleTick();
}

// Reads the search's value map as danger at the hero's own cell. A negative result means that
// staying put is dangerous, which later opens the choice to targets worth nothing in themselves.
int32_t DangerAtHero(const searchArray& search, const type_hero& hero) {
  const long index = AIDangerIndex(hero.Position());
  if (search.valueMap.empty() || index < 0 || static_cast<size_t>(index) >= search.valueMap.size()) return 0;
  return search.valueMap[static_cast<size_t>(index)];
}

// The whole map as the search's rectangle, or the window around a position.
void SetRectangle(searchArray& search, uint32_t centre, int radius) {
  const int size = gpGame ? static_cast<int>(gpGame->map.size) : 0;
  if (radius < 0) {
    search.rectX0 = search.rectY0 = 0;
    search.rectX1 = search.rectY1 = size;
    return;
  }
  // The lower bounds are included and the upper ones are not. With radius 5 around x = 3 on a map
  // 36 wide, x runs from 0 up to but not including 9.
  search.rectX0 = std::max(0, PositionX(centre) - radius);
  search.rectY0 = std::max(0, PositionY(centre) - radius);
  search.rectX1 = std::min(size, PositionX(centre) + radius + 1);
  search.rectY1 = std::min(size, PositionY(centre) + radius + 1);
}

void EnsureCells(searchArray& search) {
  if (search.CellCount() != MapCellCount() * 2) search.AllocateCells();
}

}  // namespace

// Clears before filling, so it can run again. The lists index the tables without a check, so a
// kind added to them must be below AI_OBJECT_KINDS.
void AIInitDestinationTables() {
  gAIClaimableKind.fill(0);
  gAIRevealBonus.fill(0);
  for (int i = 0; kClaimableKinds[i] != 0; ++i) gAIClaimableKind[static_cast<size_t>(kClaimableKinds[i])] = 1;
  for (int i = 0; kRevealBonus[i][0] != 0; ++i)
    gAIRevealBonus[static_cast<size_t>(kRevealBonus[i][0])] = kRevealBonus[i][1];
}

// Cells are numbered by level, then row, then column: on a map of size 36, level 1, y = 2, x = 4
// gives (36 + 2) * 36 + 4 = 1372. Off the map it returns -1, which callers must test before
// indexing.
long AIDangerIndex(uint32_t position) {
  if (!gpGame || !gpGame->map.Contains(position)) return -1;
  const long size = static_cast<long>(gpGame->map.size);
  return (PositionLevel(position) * size + PositionY(position)) * size + PositionX(position);
}

bool AIExplored(uint32_t position, int player) {
  if (!gpGame || player < 0 || player >= MAX_PLAYERS) return false;
  const uint16_t* word = VisibilityWordAt(gpGame->map, position);
  return word && ((*word >> player) & 1) != 0;
}

// Turns a score into value per 100 movement: 5000 at cost 250 becomes 2000, while costs up to 100
// leave it alone. A negative score is not divided, or a long way would make a bad target look
// better. A positive one stays at least 1, so that it is not mistaken for worthless.
int32_t AIScoreForCost(int32_t score, int32_t cost) {
  if (score <= 0) return score;
  const int32_t scaled = cost > 100 ? SaturateToInt32(static_cast<int64_t>(score) * 100 / cost) : score;
  return std::max(scaled, 1);
}

// For a day of 1500 movement the threshold is 315.
int32_t AIShortStepThreshold(int32_t movementOfDay) {
  return movementOfDay * 21 / 100;
}

// With a Rand() that is not negative this gives 76 to 100 percent, so the factor can lower a score
// but not raise it.
int AIRandomFactor() {
  return 76 + Rand() % 25;
}

int32_t AICountUnexplored(uint32_t position, int radius, int player) {
  if (!gpGame || !gpGame->map.Contains(position)) return 0;
  const int cx = PositionX(position), cy = PositionY(position), level = PositionLevel(position);
  // The extra half cell rounds the circle out: with radius 2 the offset (2, 1) at 2.24 counts,
  // while (2, 2) at 2.83 does not.
  const double reach = radius + 0.5;
  int64_t count = 0;
  for (int y = cy - radius; y <= cy + radius; ++y) {
    for (int x = cx - radius; x <= cx + radius; ++x) {
      const type_map_cell* cell = gpGame->map.GetCell(x, y, level);
      if (!cell) continue;
      const double dx = x - cx, dy = y - cy;
      if (std::sqrt(dx * dx + dy * dy) > reach) continue;
      if (AIExplored(PackPosition(x, y, level), player)) continue;
      ++count;
      const int kind = cell->objectKind;
      // The bonus comes on top of the cell's own 1, and only at an entry cell, so a large object
      // is not counted for each cell it covers. An unseen entry of kind 13 adds 1001 in all.
      if (cell->IsEntry() && kind >= 0 && kind < AI_OBJECT_KINDS)
        count += gAIRevealBonus[static_cast<size_t>(kind)];
    }
  }
  return SaturateToInt32(count);
}

// Returns the price as a negative number, ready to be added to a score. A town whose shipyard is
// not usable charges for the building as well as the boat; otherwise only the boat is charged. If
// neither a town nor a boat builder of the owner serves the place, the result is AI_BOAT_UNSERVED.
int32_t AIComputeBoatCost(const type_hero& hero, uint32_t position) {
  if (!gpGame || hero.owner < 0 || hero.owner >= MAX_PLAYERS) return AI_BOAT_UNSERVED;
  const int x = PositionX(position), y = PositionY(position), level = PositionLevel(position);
  const type_player& player = gpGame->players[hero.owner];
  type_town* town = AIFindTownWithBoatSpot(hero.owner, x, y, level);
  if (!town && !AIOwnsBoatBuilderAt(hero.owner, x, y, level)) return AI_BOAT_UNSERVED;
  int32_t cost[7] = {};
  if (town && !town->Usable(BUILDING_SHIPYARD)) town->CopyBuildingCost(BUILDING_SHIPYARD, cost);
  cost[0] += BOAT_PRICE_WOOD;
  cost[6] += BOAT_PRICE_GOLD;
  int32_t sum = 0;
  for (int r = 0; r < 7; ++r)
    sum = SaturateToInt32(static_cast<int64_t>(sum) +
                          static_cast<int64_t>(cost[r] * player.aiResourceWeights[r]));
  return -sum;
}

void AIAddEnemyHeroDanger(type_hero& hero, type_hero& enemy, AIDangerMap& danger) {
  if (!gpGame || !gAIDestinationHooks.enemyHeroEstimate) return;
  const int32_t rc = gAIDestinationHooks.enemyHeroEstimate(hero, enemy);
  // An estimate of 0 or more means this enemy is no danger, and the costly search is spared.
  if (rc >= 0) return;
  const bool atSea = (enemy.flags & HERO_IN_BOAT) != 0;
  const int32_t budget = enemy.GetMaxMovementPoints(atSea) + 300;
  searchArray& search = PrivateSearch();
  SetRectangle(search, 0, -1);
  search.ClearValueMap();
  search.SearchFromHero(enemy, enemy.Position(), NO_POSITION, budget, atSea, SEARCH_MODE_THREAT, budget,
                        false);
  for (const type_search_cell* cell : search.newlyReached) {
    const long index = AIDangerIndex(cell->position);
    if (index < 0 || static_cast<size_t>(index) >= danger.size()) continue;
    int32_t& d = danger[static_cast<size_t>(index)];
    // An estimate below AI_VALUE_CLOSED overwrites the cell with death, whatever was summed there
    // before. Milder ones add up: two enemies at -500 each leave -1000 where their reaches
    // overlap.
    d = rc < AI_VALUE_CLOSED ? AI_DANGER_DEATH : SaturateToInt32(static_cast<int64_t>(d) + rc);
    IdleWhenDue();
  }
}

// Adds to the map it is given and does not clear it, so the caller must start from a prepared map.
void AIBuildDangerMap(type_hero& hero, AIDangerMap& danger) {
  if (!gpGame || hero.owner < 0 || hero.owner >= MAX_PLAYERS) return;
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    if (p == hero.owner || gpGame->AreAllies(p, hero.owner) || gpGame->eliminated[p]) continue;
    const type_player& player = gpGame->players[p];
    for (int i = 0; i < player.heroCount && i < PLAYER_MAX_HEROES; ++i) {
      type_hero* enemy = gpGame->GetHero(player.heroes[i]);
      // The owner is checked because an entry in a player's hero list counts only while that hero
      // still belongs to the player.
      if (enemy && enemy->owner == p) AIAddEnemyHeroDanger(hero, *enemy, danger);
    }
  }
}

// Does two jobs in a fixed order. It first runs the hero's own search, whose cells the rest of the
// choice reads, then lowers the claims to what fellow heroes would pay. The caller must fill
// claims with AI_UNCLAIMED beforehand, as only minimums are taken. Returns the danger where the
// hero stands.
int32_t AIMarkClaimedCells(int32_t budget, type_hero& hero, searchArray& search,
                           std::vector<uint16_t>& claims, int mode) {
  const bool atSea = (hero.flags & HERO_IN_BOAT) != 0;
  search.SearchFromHero(hero, hero.Position(), NO_POSITION, budget, atSea, mode, hero.movementLeft, false);
  const int32_t result = DangerAtHero(search, hero);
  if (!gpGame || hero.owner < 0 || hero.owner >= MAX_PLAYERS) return result;
  const type_player& player = gpGame->players[hero.owner];
  searchArray& local = PrivateSearch();
  for (int i = 0; i < player.heroCount && i < PLAYER_MAX_HEROES; ++i) {
    type_hero* other = gpGame->GetHero(player.heroes[i]);
    if (!other || other == &hero || other->owner != hero.owner) continue;
    // Only fellow heroes standing on a cell this hero can reach have a say; the others make no
    // claims.
    const type_search_cell* reached = search.GetCellAt(other->Position(), 0);
    if (!reached || !reached->Has(SEARCH_REACHED)) continue;
    uint32_t start = other->Position();
    const uint32_t planned = PackPosition(other->destinationX, other->destinationY, other->destinationLevel);
    // A hero with a plan claims from where it will be, not from where it stands now. A negative
    // destinationX means it has no plan.
    if (other->destinationX >= 0 && gpGame->map.Contains(planned)) start = planned;
    // A hero that reaches its destination today with movement to spare claims from there less the spare,
    // summed in 16 bits: where the spare exceeds the cost the claim wraps past every real cost, so the
    // cells right at its destination stay open to the others.
    const int32_t beyond = other->aiRouteCost;
    const int32_t extra = beyond <= other->movementLeft ? beyond - other->movementLeft : 0;
    SetRectangle(local, 0, -1);
    local.ClearValueMap();
    // Whether the search starts at sea is read from the start cell, not from the hero's boat flag,
    // because the planned destination may differ from where the hero is now.
    local.SearchFromHero(*other, start, NO_POSITION, other->movementOfDay, OnWater(start),
                         SEARCH_MODE_REACH_2, other->movementOfDay, false);
    for (const type_search_cell* cell : local.newlyReached) {
      if (!other->IsInPatrolArea(cell->position)) continue;
      const long index = AIDangerIndex(cell->position);
      if (index < 0 || static_cast<size_t>(index) >= claims.size()) continue;
      // With 300 movement left and a route cost of 0, extra is -300. A cell at cost 400 is then
      // claimed at 100, while one at cost 100 wraps to 65336.
      const auto claim =
          static_cast<uint16_t>(static_cast<uint16_t>(cell->cost) + static_cast<uint16_t>(extra));
      uint16_t& c = claims[static_cast<size_t>(index)];
      // The cheapest claim wins, so the order of the fellow heroes makes no difference.
      c = std::min(c, claim);
    }
  }
  return result;
}

// Offers the player's puzzle centre as a target if the hero can reach it, no other hero stands on
// it, it lies in the patrol area and no fellow hero claims it more cheaply.
void AIAddGrailCandidate(type_hero& hero, searchArray& search, std::vector<type_AI_target>& candidates,
                         const std::vector<uint16_t>& claims) {
  if (!gpGame || hero.owner < 0 || hero.owner >= MAX_PLAYERS) return;
  const uint32_t spot = gpGame->players[hero.owner].puzzleCentre;
  if (spot == NO_POSITION || !gpGame->map.Contains(spot)) return;
  const type_search_cell* cell = search.GetCellAt(spot, 0);
  if (!cell || !cell->Has(SEARCH_REACHED)) return;
  const type_map_cell* mapCell = gpGame->map.GetCell(spot);
  if (mapCell && mapCell->objectKind == OBJECT_KIND_HERO && PositionsDiffer(spot, hero.Position())) return;
  if (!hero.IsInPatrolArea(spot)) return;
  const long index = AIDangerIndex(spot);
  if (index >= 0 && static_cast<size_t>(index) < claims.size() &&
      claims[static_cast<size_t>(index)] < cell->cost)
    return;
  int32_t value = 0;
  if (gpGame->victory.kind == VICTORY_BUILD_GRAIL)
    value = AI_VALUE_VICTORY;
  else if (gAIDestinationHooks.artifactValueForPlayer)
    value = gAIDestinationHooks.artifactValueForPlayer(kArtifactGrail, -1, hero.owner);
  // Without a grail victory and without the artifact hook the value is still 0, and no candidate
  // is added.
  if (value <= 0) return;
  const bool atSea = (hero.flags & HERO_IN_BOAT) != 0;
  int32_t cost = cell->cost;
  // Digging takes a whole day: reaching the spot by tomorrow costs the rest of today and all of tomorrow.
  if (hero.movementLeft + hero.GetMaxMovementPoints(atSea) >= cell->cost)
    cost = hero.movementLeft + hero.GetCurrentMaxMovement();
  type_AI_target candidate;
  candidate.position = spot;
  candidate.value = value;
  candidate.cost = cost;
  candidates.push_back(candidate);
}

// Lets targets that lie close together raise each other, so the hero prefers a cell with more to
// do around it. Values add up over all candidates in the caller's map, which must start at zero.
void AISpreadCandidateValues(type_hero& hero, std::vector<int32_t>& valueMap,
                             const std::vector<type_AI_target>& candidates) {
  if (!gpGame) return;
  searchArray& local = PrivateSearch();
  for (const type_AI_target& candidate : candidates) {
    const long index = AIDangerIndex(candidate.position);
    if (index < 0 || static_cast<size_t>(index) >= valueMap.size()) continue;
    // The surroundings of an unexplored target are not searched; its value counts on its own cell
    // alone.
    if (!AIExplored(candidate.position, gCurrentPlayerIndex)) {
      valueMap[static_cast<size_t>(index)] =
          SaturateToInt32(static_cast<int64_t>(valueMap[static_cast<size_t>(index)]) + candidate.value);
      continue;
    }
    type_map_cell* mapCell = gpGame->map.GetCell(candidate.position);
    const bool stepOn = mapCell && StepOnKind(mapCell->objectKind);
    const uint16_t keptFlags = mapCell ? mapCell->flags : 0;
    // This changes the live map: the object stops being an entry while the window is searched from
    // its cell. The saved flags must go back right after the search, before other code reads the
    // cell.
    if (stepOn) mapCell->flags &= static_cast<uint16_t>(~CELL_ENTRY);
    EnsureCells(local);
    SetRectangle(local, candidate.position, kWindowRadius);
    local.ClearValueMap();
    local.SearchFromHero(hero, candidate.position, NO_POSITION, kWindowBudget, OnWater(candidate.position),
                         SEARCH_MODE_REACH, kWindowMovement, false);
    if (mapCell) mapCell->flags = keptFlags;
    int32_t base = 0;
    // For such an object the dearest reached cell of the 3 by 3 block becomes the base, so the
    // cells right around it all get the full value, diagonals included.
    if (stepOn) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const uint32_t p =
              PackPosition(PositionX(candidate.position) + dx, PositionY(candidate.position) + dy,
                           PositionLevel(candidate.position));
          const type_search_cell* c = gpGame->map.Contains(p) ? local.GetCellAt(p, 0) : nullptr;
          if (c && c->Has(SEARCH_REACHED)) base = std::max<int32_t>(base, c->cost);
        }
    }
    for (const type_search_cell* c : local.newlyReached) {
      const long at = AIDangerIndex(c->position);
      if (at < 0 || static_cast<size_t>(at) >= valueMap.size()) continue;
      // The value fades with the distance past the base and is halved after 300. With value 1000
      // and base 100, a cell at cost 400 gets 1000 * 300 / 600 = 500.
      const int64_t add = c->cost > base
                              ? static_cast<int64_t>(candidate.value) * 300 / (c->cost - base + 300)
                              : candidate.value;
      valueMap[static_cast<size_t>(at)] = SaturateToInt32(valueMap[static_cast<size_t>(at)] + add);
    }
    // The small window must not outlive this loop, since the search object is shared.
    SetRectangle(local, 0, -1);
  }
}

// Adds up the spread value, the search cell's own score, the danger and, where it applies, an
// adjacent monster. It may also change the candidate's cost and final mark, so the caller has to
// scale by cost only after this call.
int32_t AIScoreCandidate(type_AI_target& candidate, const type_hero& hero,
                         const std::vector<int32_t>& valueMap, const type_search_cell& searchCell) {
  if (!gpGame) return 0;
  const type_map_cell* mapCell = gpGame->map.GetCell(candidate.position);
  const int kind = mapCell ? mapCell->objectKind : -1;
  const bool stepOn = StepOnKind(kind);
  const type_search_cell* scored = &searchCell;
  // Stepping onto the object is the visit: its surroundings count from the cell before it.
  if (stepOn && mapCell && mapCell->IsEntry() && AIExplored(candidate.position, gCurrentPlayerIndex) &&
      gpSearchArray) {
    // The flag tells which of the two search cells at the predecessor's position the path came
    // from.
    const type_search_cell* before =
        gpSearchArray->GetCellAt(searchCell.predecessor, searchCell.Has(SEARCH_FROM_STANDABLE) ? 0 : 1);
    if (before && before->Has(SEARCH_REACHED)) {
      // Takes off only the last step: a candidate cost of 900 with cell costs 800 and 700 becomes
      // 800, and any surcharge already in the candidate's cost stays.
      candidate.cost = candidate.cost - searchCell.cost + before->cost;
      scored = before;
    }
  }
  const long index = AIDangerIndex(scored->position);
  const int64_t spread =
      index >= 0 && static_cast<size_t>(index) < valueMap.size() ? valueMap[static_cast<size_t>(index)] : 0;
  int64_t r = spread + scored->score;
  int32_t danger = scored->danger;
  // For a score of victory size a deadly danger is replaced by a fixed penalty, so it costs
  // exactly 2500000 whatever was marked on the cell.
  if (danger < AI_VALUE_CLOSED + 1 && r > AI_VALUE_VICTORY - 1) danger = kDangerPenaltyOnVictory;
  r += danger;
  if (!stepOn) {
    uint32_t monster = NO_POSITION;
    // Ending the walk beside a monster brings its value into the score, and that value can be
    // negative.
    if (advManager::FindAdjacentMonster(gpGame->map, candidate.position, monster, scored->guardPosition))
      r += AIMapObjectValue(hero, candidate.cost, monster);
  }
  const int32_t raw = SaturateToInt32(r);
  // A score of 0 or less goes back without the random factor and without the bonus for the current
  // destination.
  if (raw < 1) return raw;
  if (hero.destinationX >= 0 &&
      PositionsEqual(candidate.position,
                     PackPosition(hero.destinationX, hero.destinationY, hero.destinationLevel))) {
    candidate.final = hero.aiRouteMark;
    // Keeps the hero from wavering between similar targets: a raw 1000 becomes 1520 for the
    // destination it already has, while others get 760 to 1000. The final mark of the earlier
    // choice is carried over too.
    return SaturateToInt32(20 + static_cast<int64_t>(1.5 * raw));
  }
  // The floor matters for tiny scores: 1 * 76 / 100 would round down to 0.
  return std::max<int32_t>(1, SaturateToInt32(static_cast<int64_t>(raw) * AIRandomFactor() / 100));
}

// Looks for the cheapest reached neighbour that is neither an entry nor marked as guarded, for a
// hero standing on an object's entry. If none fits, the target keeps no position. It expects a
// target without a position, because the first neighbour is accepted on that ground.
void AIStepOffObject(type_AI_target& target, type_hero& hero, int32_t& costOut, const searchArray& search) {
  if (!gpGame) return;
  const type_map_cell* under = gpGame->map.GetCell(hero.Position());
  if (!under || !under->IsBaseEntryCell()) return;
  const int kind = under->GetBaseObjectType();
  if (kind == OBJECT_KIND_TOWN || kind == 80) return;
  int32_t best = std::numeric_limits<int32_t>::max();
  for (int d = 0; d < 8; ++d) {
    const uint32_t p =
        PackPosition(hero.x + gStepDirections[d][0], hero.y + gStepDirections[d][1], hero.level);
    const type_map_cell* cell = gpGame->map.GetCell(p);
    if (!cell || cell->IsEntry()) continue;
    const uint16_t* word = VisibilityWordAt(gpGame->map, p);
    if (word && (*word & kMonsterGuardedBit)) continue;
    const type_search_cell* reached = const_cast<searchArray&>(search).GetCellAt(p, 0);
    if (!reached || !reached->Has(SEARCH_REACHED)) continue;
    if (target.HasPosition() && reached->cost >= best) continue;
    target.position = p;
    target.final = 0;
    best = reached->cost;
    // This becomes the caller's best cost, so if the step remains the choice, the hero's route
    // cost is stored as 0.
    costOut = 0;
  }
}

// Appends to candidates and returns the danger at the hero's cell. The claims array lives only for
// this call, but the search results stay in place for the chooser.
int32_t AICollectDestinations(searchArray& search, type_hero& hero, std::vector<type_AI_target>& candidates,
                              int32_t budget, bool forHiring, bool firstPlanning, bool urgentExploration) {
  std::vector<uint16_t> claims(MapCellCount(), AI_UNCLAIMED);
  const int32_t ret = AIMarkClaimedCells(
      budget, hero, search, claims, firstPlanning ? SEARCH_MODE_PLANNING : SEARCH_MODE_PLANNING_NO_SPELLS);
  if (!gpGame) return ret;
  const int player = gCurrentPlayerIndex;
  const bool ownsTown = OwnsTown(player);
  if (const type_town* town = hero.GetTownUnderHero()) {
    const int threats = AITownThreatCount(*town);
    // With two or more threats the hero stays to hold the town, so no candidates are offered at
    // all.
    if (threats >= 2) return ret;
    if (threats == 1) {
      // One enemy at the gate: only that enemy, reached today, is worth leaving the town for.
      for (auto it = search.newlyReached.rbegin(); it != search.newlyReached.rend(); ++it) {
        const type_search_cell& cell = **it;
        if (cell.cost > hero.movementLeft) continue;
        const type_map_cell* mapCell = gpGame->map.GetCell(cell.position);
        if (!mapCell || mapCell->objectKind != OBJECT_KIND_HERO) continue;
        const type_hero* enemy = gpGame->GetHero(mapCell->objectData);
        if (!enemy || enemy->owner < 0 || gpGame->AreAllies(enemy->owner, hero.owner)) continue;
        type_AI_target candidate;
        candidate.position = cell.position;
        candidate.cost = forHiring ? AI_HIRING_COST : cell.weightedCost;
        candidate.value = std::max<int32_t>(0, AIMapObjectValue(hero, candidate.cost, cell.position));
        // The final mark lets the chooser take this target without comparing it further and then
        // stop looking.
        candidate.final = 1;
        candidates.push_back(candidate);
      }
      return ret;
    }
  }
  for (auto it = search.newlyReached.rbegin(); it != search.newlyReached.rend(); ++it) {
    const type_search_cell& cell = **it;
    IdleWhenDue();
    // Outside the first planning, targets whose weighted cost exceeds the plain path cost are
    // dropped.
    if (!firstPlanning && cell.weightedCost > cell.cost) continue;
    const type_map_cell* mapCell = gpGame->map.GetCell(cell.position);
    if (!mapCell) continue;
    const bool explored = AIExplored(cell.position, player);
    const bool entry = mapCell->IsEntry();
    // A plain cell is worth a trip only for what it would uncover, and only while the player owns
    // a town.
    if (!entry && (explored || !ownsTown)) continue;
    if (!hero.IsInPatrolArea(cell.position)) continue;
    if (PositionsEqual(cell.position, hero.Position())) continue;
    const long index = AIDangerIndex(cell.position);
    // The comparison is strict, so a hero as close as its rival may still go. Kinds that are not
    // claimable can draw several heroes.
    if (entry && ClaimableKind(mapCell->objectKind) && index >= 0 &&
        static_cast<size_t>(index) < claims.size() && cell.cost > claims[static_cast<size_t>(index)])
      continue;
    type_AI_target candidate;
    candidate.position = cell.position;
    candidate.cost = forHiring ? AI_HIRING_COST : cell.weightedCost;
    if (!explored && ownsTown) {
      // An unexplored cell gets a flat value, without looking at what stands there.
      candidate.value = urgentExploration ? 100000 : 100;
      candidates.push_back(candidate);
      continue;
    }
    candidate.value = AIMapObjectValue(hero, candidate.cost, cell.position);
    // A target worth exactly 0 is kept only when the hero's own cell is dangerous, since then it
    // can serve as a place to flee to.
    if (candidate.value > 0 || (candidate.value == 0 && ret < 0)) candidates.push_back(candidate);
  }
  AIAddGrailCandidate(hero, search, candidates, claims);
  return ret;
}

// Both target and value work in two directions: a target passed in is the one to beat, with value
// as its unscaled score, and on return they describe the winner. The result is the winner's score
// scaled by cost. Without a game or a search nothing is changed and 0 comes back.
int32_t AIChooseHeroDestination(type_hero& hero, int32_t budget, type_AI_target& target, int32_t& value,
                                bool firstPlanning, bool urgentExploration) {
  if (!gpGame || !gpSearchArray) return 0;
  searchArray& search = *gpSearchArray;
  std::vector<type_AI_target> candidates;
  const int32_t ret =
      AICollectDestinations(search, hero, candidates, budget, false, firstPlanning, urgentExploration);
  std::vector<int32_t> valueMap(MapCellCount(), 0);
  AISpreadCandidateValues(hero, valueMap, candidates);
  const int32_t threshold = AIShortStepThreshold(hero.movementOfDay);
  const bool noTowns = !OwnsTown(gCurrentPlayerIndex);
  target.final = 0;
  const uint32_t home = hero.Position();

  int32_t bestScore = 0;
  int32_t bestCost = 32767;
  if (!target.HasPosition()) {
    target.direct = 0;
    // A value of 1 for a hero in no danger shuts out candidates worth 0. In danger the value is 0,
    // so the first candidate of positive value is taken at once.
    target.value = ret < 0 ? 0 : 1;
    if (target.value == 1 && !search.limitReached) {
      int32_t cost = bestCost;
      AIStepOffObject(target, hero, cost, search);
      bestCost = cost;
    }
    // Staying put scores the danger of the cell, so a flight target has to beat that number.
    bestScore = ret;
  } else {
    const type_search_cell* cell = search.GetCellAt(target.position, 0);
    bestCost = target.cost;
    bestScore = bestCost > 100 ? SaturateToInt32(static_cast<int64_t>(value) * 100 / bestCost) : value;
    bool direct = cell && ((PositionsEqual(cell->predecessor, home)) || cell->cost <= threshold);
    if ((cell && cell->weightedCost > cell->cost) || bestScore < 0 || noTowns) direct = false;
    target.direct = direct ? 1 : 0;
  }

  for (type_AI_target& candidate : candidates) {
    // Once something of value is held, targets worth 0 are passed over.
    if (target.value > 0 && candidate.value == 0) continue;
    const type_search_cell* cell = search.GetCellAt(candidate.position, 0);
    if (!cell) continue;
    const type_map_cell* mapCell = gpGame->map.GetCell(candidate.position);
    // Direct means an entry one step away or a target within the short-step threshold. It is
    // settled before the scoring, which may lower the candidate's cost.
    bool direct = (PositionsEqual(cell->predecessor, home) && mapCell && mapCell->IsEntry()) ||
                  (cell->cost <= threshold && candidate.cost <= threshold);
    if (cell->weightedCost > cell->cost || noTowns) direct = false;
    const int32_t score = AIScoreCandidate(candidate, hero, valueMap, *cell);
    const int32_t scaled = AIScoreForCost(score, candidate.cost);
    if (score < 0) direct = false;
    IdleWhenDue();
    if (candidate.value == 0 && scaled <= bestScore) continue;
    bool take = candidate.final || (candidate.value > 0 && target.value == 0);
    if (!take) {
      // A direct target beats one that is not, whatever the scores. Between two direct ones the
      // nearer wins and the score only breaks ties: cost 200 with score 50 beats cost 300 with
      // score 900. Between two that are not direct, the better scaled score wins.
      if (!target.direct && !direct)
        take = scaled > bestScore;
      else if (direct && !target.direct)
        take = true;
      else if (!direct && target.direct)
        take = false;
      else
        take = cell->cost < bestCost || (cell->cost == bestCost && scaled > bestScore);
    }
    if (!take) continue;
    target.position = candidate.position;
    target.value = candidate.value;
    target.cost = candidate.cost;
    target.final = candidate.final;
    target.direct = direct ? 1 : 0;
    bestCost = cell->cost;
    bestScore = scaled;
    // Kept unscaled, because a later call that receives this target divides it by the cost itself.
    value = score;
    if (candidate.final) break;
  }

  if (target.HasPosition()) {
    hero.destinationX = PositionX(target.position);
    hero.destinationY = PositionY(target.position);
    hero.destinationLevel = static_cast<int16_t>(PositionLevel(target.position));
  } else {
    // The -1 is what the claims and the scoring test to see that a hero has no destination.
    hero.destinationX = hero.destinationY = -1;
    hero.destinationLevel = -1;
  }
  hero.aiRouteMark = target.final;
  const int32_t beyond = bestCost - hero.movementLeft;
  // Stores what the route needs beyond today's movement: cost 2000 with 1500 left gives 500, and
  // cost 900 gives 0. The clamp keeps the number within 16 bits for the claims of the next heroes.
  hero.aiRouteCost = static_cast<uint16_t>(std::clamp<int32_t>(beyond, 0, AI_UNCLAIMED));
  return bestScore;
}
