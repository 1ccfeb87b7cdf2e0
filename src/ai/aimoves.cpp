/*
 * Carries one computer hero along the route the path search found, cell by cell, until the route
 * ends, the day's movement runs out or something on the way calls for a new plan.
 * AIMoveHeroAlongRoute copies the route out of gpSearchArray and, for each cell, tries gate,
 * portal, jump and travel spell before handing an ordinary step to AIStepHero. Route costs are
 * running totals from where the route was built, so a rebuilt route restarts the bookkeeping at 0.
 * Setting movementLeft to 0 marks a hero that can do no more today.
 */
#include "ai/aimoves.h"

#include <algorithm>
#include <cstdlib>

#include "adventure/advmgr.h"
#include "adventure/heromove.h"
#include "ai/aimove.h"
#include "ai/aiturn.h"
#include "combat/combatmgr.h"
#include "game/advhooks.h"
#include "game/buildings.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/spell.h"
#include "game/town.h"
#include "render/sdlgraph.h"
#include "shell/mousemgr.h"

namespace {

constexpr int kKindRevealsLinked = 37;
// An exclusive bound: a jump lands at most 8 rows away, while the column bound taken from the map
// view is inclusive.
constexpr int kJumpRows = 9;
constexpr int32_t kRouteSearchLimit = 99999;
constexpr int32_t kReplanFloor = 350;
constexpr int32_t kTownGateMovement = 100;

// Diagonal cells count, and so does the cell itself; cells on different levels do not.
bool Neighbours(uint32_t a, uint32_t b) {
  return PositionLevel(a) == PositionLevel(b) && std::abs(PositionX(a) - PositionX(b)) <= 1 &&
         std::abs(PositionY(a) - PositionY(b)) <= 1;
}

// Stops at 0, so a charge larger than the points left merely uses them up.
void LoseMovement(type_hero& hero, int32_t points) {
  hero.movementLeft = std::max(0, hero.movementLeft - points);
}

bool MagicPlainsUnder(const type_hero& hero) {
  return hero.GetSpecialGround() == GROUND_MAGIC_PLAINS;
}

bool ShowMoves() {
  return gAdvDisplayLevel != 0;
}

// The jump and the town gate move the hero as the map's teleport does; without a manager (headless
// tools) the hero is put down there directly.
void Teleport(type_hero& hero, uint32_t destination, const char* sound) {
  if (gpAdvManager) gpAdvManager->TeleportHero(hero, destination, sound, false, ShowMoves(), false);
}

void StopAnimation() {
  if (gpAdvManager) gpAdvManager->StopHeroAnimation();
}

// Costs are cumulative, so the cost of getting to a cell's start is its predecessor's total.
int32_t CostBefore(const AIRoute& route, size_t index) {
  return index == 0 ? 0 : route[index - 1].cost;
}

}  // namespace

type_town* AIFindTownWithBoatSpot(int player, int x, int y, int level) {
  if (!gpGame || player < 0 || player >= MAX_PLAYERS) return nullptr;
  const type_player& owner = gpGame->players[player];
  for (int i = 0; i < owner.townCount && i < PLAYER_MAX_TOWNS; ++i) {
    type_town* town = gpGame->GetTown(owner.towns[i]);
    // A boatX of 255 means no boat spot, so such a town is passed over before the coordinates are
    // compared.
    if (town && town->boatX != 255 && town->boatX == x && town->boatY == y && town->level == level)
      return town;
  }
  return nullptr;
}

bool AIOwnsBoatBuilderAt(int player, int x, int y, int level) {
  if (!gpGame || player < 0 || player >= MAX_PLAYERS) return false;
  for (uint32_t position : gpGame->players[player].ownedObjects) {
    if (PositionLevel(position) != level) continue;
    const type_map_cell* cell = gpGame->map.GetCell(position);
    if (!cell) continue;
    // The boat spot is packed in objectData, x in bits 8-15 and y in bits 16-23: 0x140A00 gives x
    // 10, y 20. It carries no level, so the object's own level stands for it.
    const int spotX = (cell->objectData >> 8) & 0xFF, spotY = (cell->objectData >> 16) & 0xFF;
    if (spotX != 255 && spotX == x && spotY == y) return true;
  }
  return false;
}

int32_t AIReplanBudget(const AIRoute& route, int32_t movementLeft) {
  if (route.empty()) return kReplanFloor;
  // Takes the total at the eighth cell, or at the last cell of a shorter route, capped by the
  // movement left but not below 350. With 900 at that cell, 700 points left give 700, and 200
  // points left give 350.
  const size_t k = std::min<size_t>(route.size(), 8) - 1;
  return std::max<int32_t>(kReplanFloor, std::min<int32_t>(route[k].cost, movementLeft));
}

// The more casts remain, the smaller the answer: with 1500 movement a day, 3 casts give 1500 and 5
// give 750. Counts outside 1 to 6 use the nearest entry.
int32_t AIDimensionDoorThreshold(int casts, int32_t movementOfDay, bool onSpecialObject) {
  static constexpr int32_t kPercent[6] = {1000, 150, 100, 75, 50, 25};
  // The flat 200 needs a second cast in hand; with one cast the table applies even here.
  if (onSpecialObject && casts > 1) return 200;
  return kPercent[std::clamp(casts, 1, 6) - 1] * movementOfDay / 100;
}

bool AIEnsureTownGate(uint32_t position) {
  if (!gpGame) return false;
  type_town* town =
      gpGame->GetTown(gpGame->FindTownAt(PositionX(position), PositionY(position), PositionLevel(position)));
  if (!town) return false;
  // The purchase can fail, so the answer comes from asking the town again.
  if (!town->Usable(BUILDING_22)) town->BuyBuilding(BUILDING_22);
  return town->Usable(BUILDING_22);
}

void AIBuyBoatAt(type_hero& hero, int x, int y, int level) {
  if (!gpGame || hero.owner < 0 || hero.owner >= MAX_PLAYERS) return;
  if (gpGame->IsHumanSeat(hero.owner) && !gSoloPlay) return;
  type_player& player = gpGame->players[hero.owner];
  if (type_town* town = AIFindTownWithBoatSpot(hero.owner, x, y, level)) {
    // A town's spot needs its shipyard first, bought here if necessary; a spot that is not a
    // town's needs an owned object that names it.
    if (!town->Usable(BUILDING_SHIPYARD) && !town->BuyBuilding(BUILDING_SHIPYARD)) return;
  } else if (!AIOwnsBoatBuilderAt(hero.owner, x, y, level)) {
    return;
  }
  // Checked after the shipyard, whose purchase may already have drawn on the same resources.
  if (player.resources[0] < BOAT_PRICE_WOOD || player.resources[6] < BOAT_PRICE_GOLD) return;
  // Payment follows creation, so a boat that could not be placed costs nothing.
  if (CreateBoat(x, y, level, hero.owner, false, 0) < 0) return;
  player.resources[0] -= BOAT_PRICE_WOOD;
  player.resources[6] -= BOAT_PRICE_GOLD;
}

void AIBuildHeroRoute(type_hero& hero, AIRoute& route, type_AI_target& target) {
  route.clear();
  const int steps = gpSearchArray ? BuildHeroPath(*gpSearchArray, hero, kRouteSearchLimit) : 0;
  if (steps <= 0) {
    hero.movementLeft = 0;
    return;
  }
  const std::vector<type_search_cell*>& path = gpSearchArray->path;
  uint32_t before = hero.Position();
  // The search stores the path from the destination back, so it is read in reverse to start beside
  // the hero. The cells are copied, which lets a later search overwrite the array.
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    const type_search_cell& step = **it;
    // A flight that does not begin beside the cell before it (after a jump or a gate) is planned again
    // from where it begins.
    if (step.Has(SEARCH_FLYING) && !Neighbours(before, step.position) && !route.empty()) {
      // The target and the hero's destination both move to the last cell kept, so they agree with
      // the shortened route.
      target.position = before;
      hero.destinationX = PositionX(before);
      hero.destinationY = PositionY(before);
      hero.destinationLevel = static_cast<int16_t>(PositionLevel(before));
      break;
    }
    route.push_back(step);
    before = step.position;
  }
}

// True only when the hero moved and may go on along the same route. A visit, a halt, a fight or a
// change of owner answers false, because the rest of the route may no longer hold.
bool AIStepHero(type_hero& hero, const type_search_cell& step, bool stopAfter, bool firstStep) {
  if (!gpGame || !gpAdvManager) return false;
  const int direction = step.Direction() & 7;
  if (gpMouseManager && gpMouseManager->hideCount == 0 && IsHeroMoveVisible(hero, direction)) {
    gpMouseManager->hideCount = 1;
    gpMouseManager->RedrawCursor(true);
  }
  const type_map_cell* target = gpGame->map.GetCell(step.position);
  // Going onto water on foot needs a boat, unless one already lies at the target cell, which the
  // ordinary move deals with. Summoning is preferred to buying.
  if (step.Has(SEARCH_ON_BOAT) && !(hero.flags & HERO_IN_BOAT) &&
      !(target && target->objectKind == OBJECT_KIND_BOAT && target->IsEntry())) {
    StopAnimation();
    if (hero.CanCastSummonBoat()) {
      // The spell is cast only at the start of a route; on a later step the hero stops here and
      // leaves the cast to a route beginning at this cell.
      if (firstStep) {
        gpAdvManager->CastAdventureSpell(ADV_SPELL_SUMMON_BOAT);
        AIReport("cast %d", ADV_SPELL_SUMMON_BOAT);
      }
      return false;
    }
    if (target && (target->flags & CELL_BOAT_SPOT))
      AIBuyBoatAt(hero, PositionX(step.position), PositionY(step.position), PositionLevel(step.position));
  }
  uint32_t next = NO_POSITION;
  bool stopped = false, fought = false;
  const uint32_t before = hero.Position();
  type_map_cell* visit =
      gpAdvManager->MoveSelectedHero(direction, stopAfter, next, stopped, true, fought, false);
  if (hero.Position() != before)
    AIReport("step %d %d,%d,%d movement=%d", direction, hero.x, hero.y, hero.level, hero.movementLeft);
  // The move can cost the player this hero, so ownership is checked before its movement is
  // touched.
  if (hero.owner != gCurrentPlayerIndex) return false;
  if (!visit) {
    if (stopped || fought || hero.Position() == before) {
      // A halt without a fight ends the day, so the hero does not try the same blocked step again;
      // after a fight it keeps its remaining points.
      if (!fought) hero.movementLeft = 0;
      return false;
    }
    return !gHeroEventMet;
  }
  // Read before the visit, which may change the cell.
  const bool linked = visit->GetBaseObjectType() == kKindRevealsLinked && visit->IsBaseEntryCell();
  AIReport("visit %d %d,%d,%d", visit->GetBaseObjectType(), PositionX(next), PositionY(next),
           PositionLevel(next));
  gpAdvManager->VisitObjectSilently(visit, &hero, next);
  // No selected hero after the visit means this one may be gone, so it is not prepared again.
  if (!GetSelectedHero()) return false;
  if (linked && gCurrentPlayerIndex >= 0 && gCurrentPlayerIndex < AI_PLAYERS)
    gAIPlayers[gCurrentPlayerIndex].linkedRevealValue = 0;
  AIPrepareHero(hero);
  return false;
}

// Answers whether the spell is worth having now: the next standable cell from index must be within
// today's movement. With 400 points left and 300 already spent on the route, a cell at 650 needs
// 350 and passes, one at 750 does not. An active spell is not cast twice.
bool AICastTravelSpell(type_hero& hero, const AIRoute& route, size_t index, int spell, bool alreadyActive) {
  for (size_t k = index; k < route.size(); ++k) {
    if (!route[k].Has(SEARCH_STANDABLE)) continue;
    if (route[k].cost - CostBefore(route, index) > hero.movementLeft) break;
    if (!alreadyActive && gpAdvManager) {
      StopAnimation();
      gpAdvManager->CastAdventureSpell(spell);
      AIReport("cast %d", spell);
    }
    return true;
  }
  // At the start of a route nothing else can be done, so the day ends; further along the hero
  // keeps its points for a new plan.
  if (index == 0) hero.movementLeft = 0;
  return false;
}

// True tells the caller to stop, either because the hero jumped or because its casts for the day
// are used up; false lets it try the step by other means.
bool AITryDimensionDoor(const AIRoute& route, type_hero& hero, size_t index) {
  if (!gpGame || index >= route.size() || !route[index].Has(SEARCH_IN_JUMP)) return false;
  if (!hero.availableSpells[ADV_SPELL_DIMENSION_DOOR] || hero.GetSpecialGround() == GROUND_CURSED)
    return false;
  const bool plains = MagicPlainsUnder(hero);
  // Cost and school level are taken before the jump, since both depend on the ground the hero
  // stands on now.
  const int32_t cost = hero.GetSpellCost(ADV_SPELL_DIMENSION_DOOR, nullptr, plains);
  // Twenty spell points are held back: at a cost of 25 the hero needs 45, and 70 points count as
  // two casts. Passing this check guarantees at least one.
  if (cost <= 0 || hero.spellPoints < cost + 20) return false;
  const int school = std::clamp(hero.GetSpellSchoolLevel(ADV_SPELL_DIMENSION_DOOR, plains), 0, 3);
  if (hero.dimensionDoorCasts >= gSpellTable[ADV_SPELL_DIMENSION_DOOR].values[school]) {
    // The route cannot go on without the jump: the day ends here.
    if (index == 0) hero.movementLeft = 0;
    return true;
  }
  const int casts = std::min(6, (hero.spellPoints - 20) / cost);
  const type_map_cell* under = gpGame->map.GetCell(hero.Position());
  const int underKind = under ? under->GetBaseObjectType() : -1;
  const bool onSpecial = underKind == 48 || underKind == 49;
  const int32_t threshold = AIDimensionDoorThreshold(casts, hero.movementOfDay, onSpecial);
  const int32_t base = CostBefore(route, index) + 200;
  const bool atSea = (hero.flags & HERO_IN_BOAT) != 0;
  const int halfColumns = vorlix_getMapViewHalfColumns();
  bool blocked = false;
  size_t landing = route.size();
  for (size_t k = index; k < route.size(); ++k) {
    const type_search_cell& step = route[k];
    if (step.Has(SEARCH_IN_JUMP)) {
      blocked = true;
      continue;
    }
    if (!step.Has(SEARCH_STANDABLE)) continue;
    if (PositionLevel(step.position) != hero.level ||
        std::abs(PositionX(step.position) - hero.x) > halfColumns ||
        std::abs(PositionY(step.position) - hero.y) >= kJumpRows)
      continue;
    const type_map_cell* cell = gpGame->map.GetCell(step.position);
    // The landing must not be an object's entry cell, and a jump may not switch between boat and
    // land.
    if (!cell || cell->IsBaseEntryCell() || step.Has(SEARCH_ON_BOAT) != atSea) continue;
    const int32_t saving = step.cost - base;
    if (onSpecial && saving > 0 && k + 2 == route.size()) {
      landing = k;
      blocked = true;
    } else if (blocked || saving >= threshold) {
      // Later candidates replace earlier ones, so the eligible cell farthest along the route is
      // taken.
      landing = k;
    }
  }
  if (landing == route.size()) return false;
  Teleport(hero, route[landing].position, nullptr);
  hero.SpendSpellPoints(cost);
  ++hero.dimensionDoorCasts;
  AIReport("cast %d", ADV_SPELL_DIMENSION_DOOR);
  return true;
}

void AIMoveHeroAlongRoute(type_AI_target& target, type_hero& hero, int32_t& value,
                          bool allowUrgentExploration) {
  if (!gpGame) return;
  const uint32_t grail =
      gpGame->players[hero.owner >= 0 && hero.owner < MAX_PLAYERS ? hero.owner : 0].puzzleCentre;
  // Standing on the puzzle centre is not enough: the hero must also have it as its destination, so
  // one merely passing does not dig.
  const uint32_t planned = PackPosition(hero.destinationX, hero.destinationY, hero.destinationLevel);
  if (grail != NO_POSITION && PositionsEqual(grail, hero.Position()) && hero.destinationX >= 0 &&
      PositionsEqual(planned, grail)) {
    // Digging takes the whole day: a hero that has moved digs tomorrow.
    if (hero.movementLeft >= hero.movementOfDay && gpAdvManager) {
      AIReport("dig %d,%d,%d", hero.x, hero.y, hero.level);
      gpAdvManager->DigForUltimateArtifact(hero.x, hero.y, hero.level);
    } else {
      hero.movementLeft = 0;
    }
    return;
  }
  AIRoute route;
  AIBuildHeroRoute(hero, route, target);
  if (route.empty()) {
    hero.movementLeft = 0;
    return;
  }
  // Fixed from the first route and reused for every new choice of destination during this call.
  const int32_t budget = AIReplanBudget(route, hero.movementLeft);
  int32_t prevCost = 0;
  bool firstStep = true;
  for (size_t i = 0; i < route.size(); ++i) {
    const type_search_cell step = route[i];
    if (step.Has(SEARCH_TOWN_GATE)) {
      // The building is sought at both ends, where the hero stands and where it arrives, before
      // the jump.
      AIEnsureTownGate(hero.Position());
      AIEnsureTownGate(step.position);
      LoseMovement(hero, kTownGateMovement);
      Teleport(hero, step.position, "");
      return;
    }
    if (step.Has(SEARCH_TOWN_PORTAL) && i == 0) {
      // Read before the teleport, because the ground at the arrival town may differ and would
      // change the price.
      const bool plains = MagicPlainsUnder(hero);
      Teleport(hero, step.position, nullptr);
      hero.SpendSpellPoints(hero.GetSpellCost(ADV_SPELL_TOWN_PORTAL, nullptr, plains));
      LoseMovement(hero, hero.GetSpellSchoolLevel(ADV_SPELL_TOWN_PORTAL, plains) == 3 ? 200 : 300);
      AIReport("cast %d", ADV_SPELL_TOWN_PORTAL);
      return;
    }
    // Comes before flying and water walking, so a jump saves casting either of them.
    if (AITryDimensionDoor(route, hero, i)) return;
    if (step.Has(SEARCH_FLYING) && !AICastTravelSpell(hero, route, i, ADV_SPELL_FLY, hero.CanFly(false)))
      return;
    // Flight also carries the hero over water, so it counts as already active here.
    if (step.Has(SEARCH_WATER_WALKING) &&
        !AICastTravelSpell(hero, route, i, ADV_SPELL_WATER_WALK,
                           hero.CanFly(false) || hero.CanWalkOnWater(false)))
      return;
    const bool last = i + 1 == route.size();
    // Movement is still that from before this step, so it is compared with this step and the next
    // together: with prevCost 200 and the next cell at 450, 240 points are short of 250 and the
    // hero stops after this step.
    const bool stopAfter = last || hero.movementLeft < route[i + 1].cost - prevCost;
    if (!AIStepHero(hero, step, stopAfter, firstStep) || stopAfter) return;
    firstStep = false;
    // Takes off only this step's share: from 200 to 300 a target cost of 700 becomes 600.
    target.cost = std::max(0, target.cost + prevCost - step.cost);
    prevCost = step.cost;
    // A new choice is made only where the hero can stand, with at least 100 points left and a
    // target not marked final.
    if (step.Has(SEARCH_STANDABLE) && hero.movementLeft > 99 && !target.final) {
      const uint32_t kept = target.position;
      AIChooseHeroDestination(hero, budget, target, value, false, allowUrgentExploration);
      if (PositionsDiffer(kept, target.position)) {
        AIBuildHeroRoute(hero, route, target);
        if (route.empty()) return;
        // The new route counts its costs from the hero's present cell, so the running total starts
        // again too.
        prevCost = 0;
        firstStep = true;
        // The loop's increment wraps this to 0, the new route's first cell.
        i = static_cast<size_t>(-1);
      }
    }
  }
}
