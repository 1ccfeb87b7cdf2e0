// A hero's step on the adventure map and the walk of a searched path: what a step costs, where it may go,
// what it records and tells the other machines, what it reveals, and which cell its caller visits.
#include "adventure/heromove.h"

#include <algorithm>
#include <memory>

#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/searcharray.h"
#include "adventure/searchrules.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/replay.h"
#include "game/town.h"
#include "net/netmsg.h"
#include "net/remotesession.h"
#include "render/sdlgraph.h"
#include "shell/preferences.h"
#include "shell/vorlix.h"

HeroMoveHooks gHeroMoveHooks{};
// Cleared when MoveSelectedHero starts and set once an event's step is done. WalkSelectedHeroPath
// has to read it right after the call, since the null cell returned then looks the same as a plain
// step's.
bool gHeroEventMet = false;
bool gHeroMoved = false;

namespace {

using namespace search_rules;

// Kinds a hero passes without a visit when a step ends on them.
constexpr std::array<uint8_t, 165> kNeverVisitedKinds = KindSet({{116, 116},
                                                                 {118, 120},
                                                                 {124, 124},
                                                                 {126, 126},
                                                                 {128, 128},
                                                                 {131, 131},
                                                                 {133, 134},
                                                                 {136, 136},
                                                                 {147, 148},
                                                                 {150, 150},
                                                                 {153, 153},
                                                                 {155, 155},
                                                                 {158, 158}});

bool LocalHumanTurn() {
  return gpCurrentPlayer && gpCurrentPlayer->IsHuman();
}

const type_map_cell* CellAt(uint32_t position) {
  return gpGame ? gpGame->map.GetCell(PositionX(position), PositionY(position), PositionLevel(position))
                : nullptr;
}

bool CanFlyOnFoot(const type_hero& hero) {
  return hero.CanFly(false);
}

bool CanWaterWalkOnFoot(const type_hero& hero) {
  return hero.CanWalkOnWater(false);
}

bool InBoat(const type_hero& hero) {
  return (hero.flags & HERO_IN_BOAT) != 0;
}

bool AtDestination(const type_hero& hero, uint32_t position) {
  return hero.destinationX == PositionX(position) && hero.destinationY == PositionY(position) &&
         hero.destinationLevel == PositionLevel(position);
}

// The index comes from pointer subtraction, so a non-null boat must be an element of
// gpGame->boats; a pointer to a copy would give a meaningless number.
int BoatIndex(const type_boat* boat) {
  return boat ? static_cast<int>(boat - gpGame->boats.data()) : -1;
}

void AppendRecord(std::unique_ptr<type_event_record> record) {
  gpGame->replayRecords.push_back(std::move(record));
}

}  // namespace

// --- The step rule ---------------------------------------------------------------------------------------

bool CanStepTo(const type_hero& hero, int direction, bool strict) {
  if (!gpGame || direction < 0 || direction > 7) return false;
  const type_map& map = gpGame->map;
  const uint32_t from = hero.Position();
  // Step may wrap at the map's edge and name a real cell elsewhere, so the unpacked target is
  // compared below with the plain sums: at x 0 with dx -1 the sum is -1, which a wrapped column
  // does not equal.
  const uint32_t to = Step(from, direction);
  const type_map_cell* here = CellAt(from);
  const type_map_cell* next = CellAt(to);
  if (!here || !next || PositionX(to) != hero.x + gStepDirections[direction][0] ||
      PositionY(to) != hero.y + gStepDirections[direction][1])
    return false;
  const bool boat = InBoat(hero);
  // The order of these tests decides who passes: a flier on foot returns before the blocked flag
  // is read, so it may cross blocked cells, while a boat, a walker and a strict question go on to
  // the rules below.
  if (!boat && !strict && CanFlyOnFoot(hero)) return true;
  if (next->flags & CELL_BLOCKED) return false;
  const bool walksOnWater = !boat && !strict && CanWaterWalkOnFoot(hero);
  if (!boat && IsWater(*next) && !walksOnWater) {
    // The boat itself, not what it covers, is the way onto the water.
    if (!next->IsEntry() ||
        (next->objectKind != OBJECT_KIND_BOAT && next->objectKind != OBJECT_KIND_SEA_BANK))
      return false;
  }
  // Odd directions are the diagonals. A step of dx 1, dy -1 from water at (10, 10) needs water at
  // (11, 10) and at (10, 9) too, so a boat cannot cut across a corner of land; a side cell off the
  // map refuses as well.
  if (IsWater(*here) && (direction & 1) && !walksOnWater) {
    const type_map_cell* side1 = map.GetCell(hero.x + gStepDirections[direction][0], hero.y, hero.level);
    const type_map_cell* side2 = map.GetCell(hero.x, hero.y + gStepDirections[direction][1], hero.level);
    if (!side1 || !side2 || !IsWater(*side1) || !IsWater(*side2)) return false;
  }
  // A boat's step onto land is settled here, and coast is the one kind it may end on; the entry
  // rules below are not asked.
  if (boat && !IsWater(*next)) return next->objectKind == OBJECT_KIND_COAST;
  // An object's entry cell may not be left upwards unless its kind can be entered from any side.
  // The next test refuses the same pair of cells in the opposite direction, so the border is
  // closed both ways.
  if (GoesUp(direction) && here->IsBaseEntryCell() &&
      !KindIn(gObjectEnterableFromAnySide.data(), here->GetBaseObjectType()))
    return false;
  if (GoesDown(direction) && next->IsBaseEntryCell() &&
      !KindIn(gObjectEnterableFromAnySide.data(), next->GetBaseObjectType()))
    return false;
  return true;
}

bool CanEnterStep(const type_hero& hero, int direction) {
  if (!gpGame || direction < 0 || direction > 7) return false;
  const type_map_cell* next = CellAt(Step(hero.Position(), direction));
  // A hero's cell is settled before CanStepTo, so the blocked flag and the entry rules play no
  // part in it. For a boat, a cell whose hero cannot be found counts as not enterable.
  if (next && next->objectKind == OBJECT_KIND_HERO && next->IsEntry()) {
    if (!InBoat(hero)) return true;
    const type_hero* other = HeroOnCell(*next);
    return other && InBoat(*other);
  }
  return CanStepTo(hero, direction, false);
}

bool IsHeroAirborne(const type_hero& hero) {
  if (InBoat(hero) || !CanFlyOnFoot(hero)) return false;
  const type_map_cell* cell = CellAt(hero.Position());
  if (!cell) return false;
  // Standing without flight takes dry, passable ground that is not the entry of a kind visited
  // from beside. A walker stays next to such an entry, so a flier above one counts as airborne
  // even on open land.
  const bool standable =
      !IsWater(*cell) && (cell->flags & CELL_PASSABLE) &&
      !(cell->IsBaseEntryCell() && KindIn(gObjectVisitedFromBeside.data(), cell->GetBaseObjectType()));
  return !standable;
}

// The preference is asked first and hides other players' steps even in plain view. After that one
// visible end of the step is enough, so a hero coming out of the fog is shown.
bool IsHeroMoveVisible(const type_hero& hero, int direction) {
  if (!LocalHumanTurn() && gPrefs.hideOtherMoves) return false;
  if (IsPositionVisible(hero.x, hero.y, hero.level)) return true;
  if (direction < 0 || direction > 7) return false;
  return IsPositionVisible(hero.x + gStepDirections[direction][0], hero.y + gStepDirections[direction][1],
                           hero.level);
}

// --- Message 1050 ---------------------------------------------------------------------------------------

bool BuildHeroMoveMsg(int hero, int direction, bool lastStep, uint32_t start, std::vector<uint8_t>& out) {
  if (hero < 0 || hero > HERO_MOVE_MAX_ID || direction < 0 || direction > 7) return false;
  // Both words go out low byte first. For x 300, y 5, level 1 the first word is 300, sent as 2C
  // 01, and the second is 5 + 1024 = 1029, sent as 05 04.
  const uint16_t x = static_cast<uint16_t>(PositionX(start) & 0x3FF);
  const uint16_t yLevel =
      static_cast<uint16_t>((PositionY(start) & 0x3FF) | ((PositionLevel(start) & 0xF) << 10));
  std::vector<uint8_t> payload{static_cast<uint8_t>(hero),
                               static_cast<uint8_t>(direction),
                               static_cast<uint8_t>(lastStep ? 1 : 0),
                               static_cast<uint8_t>(x & 0xFF),
                               static_cast<uint8_t>(x >> 8),
                               static_cast<uint8_t>(yLevel & 0xFF),
                               static_cast<uint8_t>(yLevel >> 8),
                               0};
  out = BuildNetMsg(NET_MSG_HERO_MOVE, payload);
  // The sender fills its own fields; until then the message says it comes from no player.
  const int32_t noPlayer = -1;
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<uint8_t>(noPlayer >> (8 * i));
  return true;
}

// --- The held hero -----------------------------------------

void advManager::HoldSelectedHero() {
  type_hero* hero = GetSelectedHero();
  if (!hero || selectedHeroHeld) return;
  selectedHeroHeld = 1;
  heldKind = InBoat(*hero) ? OBJECT_KIND_BOAT : OBJECT_KIND_HERO;
  heldFacing = hero->facing;
  heldGroup = hero->GetFacingSpriteGroup();
  heldFrame = 0;
  hero->LiftFromMap();
}

// --- One step ---------------------------------------------------------------------------------------------

int32_t advManager::ContinuationCost(const type_hero& hero, const type_map_cell& next,
                                     int32_t pointsLeft) const {
  // The price of going on from the next cell, which SpendStep compares with the points left. On
  // foot the full tile price counts; in a boat roads 1 to 3 and cursed ground are priced from the
  // rows, and other cells cost a flat 100.
  const int pathLevel = hero.GetSkillLevel(SKILL_PATHFINDING);
  if (!InBoat(hero))
    return GetTileMoveCost(next, 0, pointsLeft, pathLevel, next.roadType, hero.flightEffect,
                           hero.waterWalkEffect, next.terrainType);
  if (next.roadType >= 1 && next.roadType <= 3) return RowCost(gRoadCostRow[next.roadType], pathLevel);
  if (next.GetSpecialGround() == kCursedGround) return RowCost(next.terrainType, pathLevel);
  return 100;
}

// Points too few for a further step are wiped out, and the step becomes the last. With 250 points,
// a step of 141 leaves 109: a continuation of 100 keeps them, while one of 141 sets them to 0 and
// lastStep to true.
void advManager::SpendStep(type_hero& hero, int32_t stepCost, int32_t continuation, bool& lastStep) {
  hero.movementLeft -= stepCost;
  if (hero.movementLeft < continuation) {
    hero.movementLeft = 0;
    lastStep = true;
  }
}

// Landing, boarding and visits from beside are settled before the peers are told, and the hero
// moves only after that. Past the points check each way out goes through FinishStep, except on a
// machine that merely follows a peer's hero.
type_map_cell* advManager::MoveSelectedHero(int direction, bool lastStep, uint32_t& nextPosition,
                                            bool& stopped, bool automatic, bool& fought, bool remote) {
  const bool localHuman = LocalHumanTurn();
  if (localHuman) gHeroMoved = true;
  gHeroEventMet = false;
  stopped = false;
  fought = false;
  nextPosition = NO_POSITION;

  type_hero* selected = GetSelectedHero();
  // A step is checked before any cell is touched: a remote one names its hero and direction from outside.
  if (!selected || !map || direction < 0 || direction > 7 || selected->id < 0 ||
      selected->id > HERO_MOVE_MAX_ID) {
    stopped = true;
    return nullptr;
  }
  type_hero& hero = *selected;
  const int dx = gStepDirections[direction][0], dy = gStepDirections[direction][1];
  const uint32_t start = hero.Position();
  const uint32_t next = PackPosition(hero.x + dx, hero.y + dy, hero.level);
  type_map_cell* nextCell = map->GetCell(hero.x + dx, hero.y + dy, hero.level);
  if (!map->Contains(hero.x, hero.y, hero.level) || !nextCell) {
    if (!remote && automatic) hero.movementLeft = 0;
    stopped = true;
    return nullptr;
  }
  nextPosition = next;
  const bool remoteInNetwork = remote && gNetworkGame;
  // A step is never shown while a modal screen holds the peers' messages: the view under it stays still.
  gShowThisStep = IsHeroMoveVisible(hero, direction) && !NetMessagesDeferred() ? 1 : 0;

  const int32_t stepCost = GetHeroStepCost(hero, direction, start, hero.movementLeft);
  const int32_t continuation = ContinuationCost(hero, *nextCell, hero.movementLeft - stepCost);

  // A peer's step is not refused for lack of points: the hero's own machine made this test before
  // it sent the message.
  if (!remote && hero.movementLeft < stepCost) {
    stopped = true;
    hero.movementLeft = 0;
    StopHeroAnimation();
    return FinishStep(hero, nullptr, remote, start, lastStep, fought);
  }

  SelectDefaultHeroOrTown(1, 0, 0);
  if (gShowThisStep) heldHeroRedraw = 1;
  if (heldFacing != direction) heldFrame = 0;
  hero.facing = static_cast<uint8_t>(direction);

  bool landed = false;
  // The landing comes before the move, so hero.x and hero.y still name the water cell, and that is
  // where the boat is left. The records keep the same order: the hero goes, the boat appears at
  // the start, the hero appears on the coast.
  if (InBoat(hero) && nextCell->objectKind == OBJECT_KIND_COAST) {
    type_boat* boat = FindBoatOfHero(hero.id, 1);
    if (remoteInNetwork) {
      hero.LiftFromMap();
      if (boat) boat->heroAboardFlag = 0;
    }
    RecordHideHero(hero, hero.owner, false);
    if (boat) RecordShowBoat(BoatIndex(boat), start);
    RecordShowHero(hero, hero.owner, next, false);
    if (boat) {
      boat->x = hero.x;
      boat->y = hero.y;
      boat->level = hero.level;
      boat->facing = static_cast<uint8_t>(direction);
      boat->heroAboard = -1;
      boat->heroAboardFlag = 0;
      boat->PutOnMap(OBJECT_KIND_BOAT, BoatIndex(boat));
    } else {
      vorlix_logMessage(3, "advManager: hero %d lands without a boat of its own\n", hero.id);
    }
    StopHeroAnimation();
    if (gShowThisStep) RedrawMap(false);
    landed = true;
  }

  if (pathShown) {
    // The overlay runs level by level and row by row. On a map of size 72, level 1, x 5, y 3 gives
    // (72 + 3) * 72 + 5 = 5405.
    const size_t index =
        (static_cast<size_t>(hero.level) * map->size + static_cast<size_t>(hero.y + dy)) * map->size +
        static_cast<size_t>(hero.x + dx);
    if (index < pathOverlay.size()) pathOverlay[index] = 0;
  }

  const bool flyingOnFoot = !InBoat(hero) && CanFlyOnFoot(hero);
  const bool destination = lastStep || AtDestination(hero, next);
  bool boarded = false;
  int deferredBoat = -1;
  if (!(flyingOnFoot && !destination) && nextCell->IsEntry() && CanEnterStep(hero, direction)) {
    const int kind = nextCell->objectKind;
    const bool airborne = IsHeroAirborne(hero);
    bool besideKind = KindIn(gObjectVisitedFromBeside.data(), kind);
    if (kind == OBJECT_KIND_BOAT) {
      // Nothing has moved when this returns, so the walk sees an unchanged position and ends as
      // stopped. The hero case below does the same for a boat meeting a hero on foot.
      if (InBoat(hero)) return FinishStep(hero, nullptr, remote, start, lastStep, fought);
      const int boat = nextCell->objectData;
      RecordHideHero(hero, hero.owner, false);
      if (boat >= 0 && static_cast<size_t>(boat) < gpGame->boats.size()) RecordHideBoat(boat, hero.id);
      RecordShowHero(hero, hero.owner, next, true);
      if (remoteInNetwork) {
        hero.LiftFromMap();
        // A peer's boarding waits until the hero's coordinates have moved to the boat's cell. On
        // the hero's own machine the boat's cell is handed back as the visit instead.
        deferredBoat = boat;
      } else {
        StopHeroAnimation();
        if (gHeroMoveHooks.playPickupFade) gHeroMoveHooks.playPickupFade(1);
      }
      boarded = true;
      besideKind = false;
    } else if (kind == OBJECT_KIND_HERO) {
      const type_hero* other = HeroOnCell(*nextCell);
      if (InBoat(hero) && other && !InBoat(*other))
        return FinishStep(hero, nullptr, remote, start, lastStep, fought);
      besideKind = true;
    }
    if (besideKind && !airborne) {
      // A landing ends in the coast's visit from beside, but the other machines must land the hero too:
      // they are told the step, which they finish through the same visit.
      if (landed && !remote) {
        std::vector<uint8_t> message;
        if (BuildHeroMoveMsg(hero.id, direction, lastStep, start, message)) SendGameMessageIfNetwork(message);
      }
      return VisitFromBeside(hero, *nextCell, stepCost, continuation, lastStep, fought, remote);
    }
    if (kind == OBJECT_KIND_TOWN && nextCell->objectData >= 0 &&
        static_cast<size_t>(nextCell->objectData) < gpGame->towns.size()) {
      const type_town& town = gpGame->towns[static_cast<size_t>(nextCell->objectData)];
      // A guarded town that is not allied is met from outside, so the hero does not stand in its
      // entry before the garrison is dealt with. Allied and unguarded towns fall through to a
      // normal step.
      if (!gpGame->AreAllies(town.owner, gCurrentPlayerIndex) && town.IsGuarded())
        return VisitFromBeside(hero, *nextCell, stepCost, continuation, lastStep, fought, remote);
    }
  }

  if (!remote) {
    if (!CanStepTo(hero, direction, false)) {
      if (automatic) hero.movementLeft = 0;
      return FinishStep(hero, nullptr, remote, start, lastStep, fought);
    }
    std::vector<uint8_t> message;
    if (BuildHeroMoveMsg(hero.id, direction, lastStep, start, message)) SendGameMessageIfNetwork(message);
  }
  if (remoteInNetwork) hero.LiftFromMap();

  // Boarding and landing have already written their hide and show records; a move record on top
  // would tell the step twice.
  if (!boarded && !landed) AppendRecord(std::make_unique<type_record_move_hero>(hero, direction, next));

  gpGame->RevealCircle(hero.x + dx, hero.y + dy, hero.level, hero.owner, hero.GetScoutingRadius(), false);
  // The local team sees what its ally's step revealed; the peer's own radar is its machine's business.
  if (remoteInNetwork && gpGame->AreAllies(hero.owner, gpGame->GetLocalPlayer()) && window)
    DrawRadar(viewOrigin.load(), true, false, false, false);
  // The hero leaves the cell its last search started from.
  if (gpAdvManager) gpAdvManager->searchStarted = 0;

  if (remoteInNetwork && !localHuman) {
    // This machine only follows: the position is set directly, with no animation, points, event,
    // guard fight or visit. Boarding needs the new coordinates, and the hero goes back on the map
    // last.
    hero.x = static_cast<int16_t>(hero.x + dx);
    hero.y = static_cast<int16_t>(hero.y + dy);
    if (deferredBoat >= 0 && gHeroMoveHooks.boardBoat) gHeroMoveHooks.boardBoat(hero, deferredBoat);
    if (map->Contains(hero.x, hero.y, hero.level)) hero.PutOnMap(OBJECT_KIND_HERO, hero.id);
    return nullptr;
  }

  AnimateHeroStep(hero, direction, dx, dy);
  // SpendStep may turn lastStep true here, and the event, visit and guard tests below go by the
  // new value: a flier who runs out of points over an object counts as having stopped there.
  SpendStep(hero, stepCost, continuation, lastStep);

  type_map_cell* here = map->GetCell(hero.x, hero.y, hero.level);
  const bool eventHere =
      !remote && here && here->objectKind == OBJECT_KIND_EVENT && here->EventAppliesToCurrentPlayer();
  if (eventHere && !automatic) {
    lastStep = true;
    StopHeroAnimation();
  } else if (lastStep) {
    StopHeroAnimation();
    if (automatic && gShowThisStep) RedrawMap(false);
  }
  PlayStepSounds(hero);

  type_map_cell* visit = VisitCellAfterStep(hero, lastStep);
  if (deferredBoat >= 0 && gHeroMoveHooks.boardBoat) gHeroMoveHooks.boardBoat(hero, deferredBoat);
  visit = FinishStep(hero, visit, remote, start, lastStep, fought);
  if (eventHere) {
    gHeroEventMet = true;
    StopHeroAnimation();
    if (gHeroMoveHooks.triggerMapEvent)
      gHeroMoveHooks.triggerMapEvent(hero, *here, hero.Position(), !automatic);
    // The event was the visit.
    return nullptr;
  }
  return visit;
}

type_map_cell* advManager::VisitCellAfterStep(const type_hero& hero, bool lastStep) {
  type_map_cell* cell = map->GetCell(hero.x, hero.y, hero.level);
  if (!cell) return nullptr;
  const int kind = cell->objectKind;
  const bool coast = InBoat(hero) && kind == OBJECT_KIND_COAST;
  if (!cell->IsEntry() && !coast) return nullptr;
  if (!InBoat(hero) && CanFlyOnFoot(hero) && !lastStep && !AtDestination(hero, hero.Position()))
    return nullptr;
  if (KindIn(gObjectVisitedFromBeside.data(), kind) && IsHeroAirborne(hero) && kind != OBJECT_KIND_BOAT)
    return nullptr;
  if (kind == OBJECT_KIND_GARRISON && !AtDestination(hero, hero.Position()) &&
      gpGame->IsHumanSeat(gCurrentPlayerIndex) && AlliedGarrison(*gpGame, *cell, gCurrentPlayerIndex))
    return nullptr;
  if (KindIn(kNeverVisitedKinds.data(), kind)) return nullptr;
  return cell;
}

// The hero stays where it is yet pays for the step as if it had entered. Its destination is
// cleared, so a later step over the old target does not count as an arrival.
type_map_cell* advManager::VisitFromBeside(type_hero& hero, type_map_cell& cell, int32_t stepCost,
                                           int32_t continuation, bool lastStep, bool& fought, bool remote) {
  StopHeroAnimation();
  if (gShowThisStep) {
    viewOrigin = PackPosition(hero.x - vorlix_getMapViewHalfColumns(), hero.y - 8, hero.level);
    RedrawMap(false);
    UpdateMapArea();
  }
  hero.destinationX = hero.destinationY = -1;
  SpendStep(hero, stepCost, continuation, lastStep);
  // The current position goes in as the start, so FinishStep sees no movement and starts no guard
  // fight before this visit.
  return FinishStep(hero, &cell, remote, hero.Position(), lastStep, fought);
}

type_map_cell* advManager::FinishStep(type_hero& hero, type_map_cell* visit, bool remote, uint32_t start,
                                      bool lastStep, bool& fought) {
  if (window) DrawRadar(viewOrigin.load(), true, false, false, false);
  const bool moved = hero.x != PositionX(start) || hero.y != PositionY(start);
  // Guards attack after a local step on foot that really changed the cell, and not when the hero
  // is about to board a boat. A flier escapes them in mid-path and is caught where it stops.
  if (!remote && moved && !InBoat(hero) && Guarded(*map, hero.Position()) &&
      !(visit && visit->objectKind == OBJECT_KIND_BOAT)) {
    const bool flies = CanFlyOnFoot(hero);
    if (!flies || lastStep || AtDestination(hero, hero.Position())) {
      AttackAdjacentGuard(hero, fought);
      // A lost fight can change the hero's owner; then nobody is left to make the visit.
      if (hero.owner != gCurrentPlayerIndex) visit = nullptr;
    }
  }
  if (LocalHumanTurn()) gHeroMoved = false;
  return visit;
}

void advManager::AttackAdjacentGuard(type_hero& hero, bool& fought) {
  uint32_t monster = NO_POSITION;
  if (!FindAdjacentMonster(*map, hero.Position(), monster, NO_POSITION)) return;
  StopHeroAnimation();
  hero.destinationX = hero.destinationY = -1;
  RedrawMap(false);
  if (gHeroMoveHooks.visitMonster) gHeroMoveHooks.visitMonster(hero, monster);
  fought = true;
}

// --- The walk ---------------------------------------------------------------------------------------------

WalkResult WalkSelectedHeroPath(bool automatic, void (*onStep)(int direction, const type_hero& hero),
                                bool (*interrupted)()) {
  WalkResult result;
  type_hero* hero = GetSelectedHero();
  if (!gpAdvManager || !gpSearchArray || !hero || gpSearchArray->path.empty()) return result;
  // The path names the cells from the destination back; it is copied because a visit may search again.
  std::vector<uint32_t> flags;
  for (const type_search_cell* cell : gpSearchArray->path) flags.push_back(cell->flags);
  result.end = WalkEnd::Arrived;
  // Index 0 is the destination, so the loop runs downwards: three cells give 2, 1, 0, and i == 0
  // marks the last step. The decrement inside the test lets an unsigned index reach 0 and still
  // stop.
  for (size_t i = flags.size(); i-- > 0;) {
    if (interrupted && i + 1 < flags.size() && interrupted()) {
      result.end = WalkEnd::Interrupted;
      break;
    }
    const int direction = static_cast<int>((flags[i] & SEARCH_DIRECTION_BITS) >> SEARCH_DIRECTION_SHIFT);
    uint32_t next = NO_POSITION;
    bool stopped = false, fought = false;
    const uint32_t before = hero->Position();
    type_map_cell* visit =
        gpAdvManager->MoveSelectedHero(direction, i == 0, next, stopped, automatic, fought, false);
    // The position is compared because a refused step does not always set stopped, for instance
    // when CanStepTo says no.
    const bool moved = hero->Position() != before;
    if (moved) {
      ++result.steps;
      if (onStep) onStep(direction, *hero);
    }
    result.position = hero->Position();
    // The order of these tests matters. A fight ends the walk even if a cell was handed back, and
    // a visit is tested before the unmoved hero, since a visit from beside leaves the hero in
    // place.
    if (fought) {
      result.end = WalkEnd::Fought;
      break;
    }
    if (gHeroEventMet) {
      result.end = WalkEnd::Event;
      break;
    }
    if (visit) {
      result.end = WalkEnd::Visit;
      result.position = next;
      if (gHeroMoveHooks.arriveAtObject) gHeroMoveHooks.arriveAtObject(*hero, *visit, next, !automatic);
      break;
    }
    if (stopped || !moved) {
      result.end = WalkEnd::Stopped;
      break;
    }
    // Out of points with cells left. At index 0 the path is done, so the walk still counts as
    // arrived.
    if (hero->movementLeft == 0 && i > 0) {
      result.end = WalkEnd::Stopped;
      break;
    }
  }
  return result;
}

void ResetHeroMoveForTests() {
  gHeroMoveHooks = HeroMoveHooks{};
  gHeroEventMet = false;
  gHeroMoved = false;
}
