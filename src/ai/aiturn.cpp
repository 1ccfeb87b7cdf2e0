/*
 * Plays a computer player's turn on the adventure map. The kingdom and its heroes are valued
 * first; then heroes are picked one at a time, each searching for a target and moving until it
 * sleeps or has no movement left, with a kingdom step between two such rounds. Passes share the
 * records in gAIPlayers, a danger map lent to gpSearchArray for each move, and boat flags set on
 * map cells only while a hero plans and moves. Steps owned by other modules are reached through
 * hook tables, which have to be installed before the turn for those steps to run.
 */
#include "ai/aiturn.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "adventure/advmgr.h"
#include "adventure/searcharray.h"
#include "ai/aidefence.h"
#include "ai/aikingdom.h"
#include "ai/aimove.h"
#include "ai/aimoves.h"
#include "ai/aisearch.h"
#include "ai/aisimbattle.h"
#include "ai/aiskills.h"
#include "ai/aivisits.h"
#include "ai/aispellvalue.h"
#include "base/random.h"
#include "game/advhooks.h"
#include "game/buildings.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/town.h"
#include "screens/heroscreens.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/preferences.h"

type_AI_player gAIPlayers[AI_PLAYERS];
AITurnHooks gAITurnHooks{};
void (*gAITurnReport)(const char* line) = nullptr;

namespace {

constexpr int kKindLinkedReveal = 27;
constexpr int kLinkedRevealRadius = 10;
// Stands in for the counted sum when boosted, so any positive count, even 1, becomes 1000000.
constexpr int32_t kLinkedRevealBoost = 1000000;
constexpr int32_t kFirstLimit = 1000;
constexpr int32_t kWidestLimit = 32000;
// The limit doubles between tries, so a search starting at 1000 runs at 1000, 2000, 4000, 8000 and
// 16000 at most, and ends sooner when the widest limit is reached.
constexpr int kPlanningSearches = 5;
constexpr int32_t kWaitInTownBelow = 75;
constexpr int kPatrolStep = 200;
constexpr int kAllSpellCategories = 0xFC000;

// Numbers the records during static initialisation; AIPrepareKingdom takes the player from the
// record alone, so each index and its player field must agree.
[[maybe_unused]] const bool kPlayersNumbered = [] {
  for (int p = 0; p < AI_PLAYERS; ++p) gAIPlayers[p].player = static_cast<int16_t>(p);
  return true;
}();

int Difficulty() {
  return gpGame ? gpGame->setup.difficulty : 0;
}

bool ValidPlayer(int player) {
  return gpGame && player >= 0 && player < MAX_PLAYERS;
}

// The count is read again on each step and a hero number that resolves to nothing is skipped. A
// callback that adds or removes heroes would therefore shift the walk.
template <typename Each>
void ForEachHero(int player, Each each) {
  if (!ValidPlayer(player)) return;
  type_player& owner = gpGame->players[player];
  for (int i = 0; i < owner.heroCount && i < PLAYER_MAX_HEROES; ++i)
    if (type_hero* hero = gpGame->GetHero(owner.heroes[i])) each(*hero);
}

template <typename Each>
void ForEachTown(int player, Each each) {
  if (!ValidPlayer(player)) return;
  type_player& owner = gpGame->players[player];
  for (int i = 0; i < owner.townCount && i < PLAYER_MAX_TOWNS; ++i)
    if (type_town* town = gpGame->GetTown(owner.towns[i])) each(*town);
}

void PutSelectedHeroBack(int redraw) {
  if (gpAdvManager) gpAdvManager->PutSelectedHeroOnMap(redraw);
}

int32_t Evaluate(type_AI_spell_evaluator& e) {
  return e.BestSpellValue(kAllSpellCategories);
}

bool HasCreatures(const type_army& army) {
  return army.HasCreatures();
}

// Whether the player may still buy a boat at the town's spot today.
bool TownCanServeBoat(const type_town& town, const type_player& player) {
  if (town.Usable(BUILDING_SHIPYARD)) return true;
  if (town.buildWait || !town.IsBuildingAllowed(BUILDING_SHIPYARD)) return false;
  int32_t cost[7] = {};
  town.CopyBuildingCost(BUILDING_SHIPYARD, cost);
  cost[0] += BOAT_PRICE_WOOD;
  cost[6] += BOAT_PRICE_GOLD;
  for (int r = 0; r < 7; ++r)
    if (player.resources[r] < cost[r]) return false;
  return true;
}

void SetBoatFlag(uint32_t position, bool on) {
  type_map_cell* cell = gpGame->map.GetCell(position);
  if (!cell) return;
  if (on)
    cell->flags |= CELL_BOAT_SPOT;
  else
    cell->flags &= static_cast<uint16_t>(~CELL_BOAT_SPOT);
}

// The boat spot an owned structure names on its own level, or NO_POSITION.
uint32_t OwnedBoatSpot(uint32_t position) {
  const type_map_cell* cell = gpGame->map.GetCell(position);
  if (!cell) return NO_POSITION;
  const int x = (cell->objectData >> 8) & 0xFF, y = (cell->objectData >> 16) & 0xFF;
  if (x == 255) return NO_POSITION;
  return PackPosition(x, y, PositionLevel(position));
}

void ProgramComputerTurn() {
  AIPlayerTurn(gCurrentPlayerIndex);
}

int32_t ProgramEnemyHeroEstimate(const type_hero& hero, const type_hero& enemy) {
  return EstimateBattleOutcome(hero, &enemy, enemy.army, nullptr, nullptr);
}

int32_t ArtifactValue(int artifact, int extra, int player) {
  return gAITurnHooks.artifactValueForPlayer ? gAITurnHooks.artifactValueForPlayer(artifact, extra, player)
                                             : 0;
}

// The window and the event pump stay alive in long searches; their draws never touch the rule generator,
// so a seed plays the same turn with and without a screen.
void ProgramIdleTick() {
  const RandomSource kept = gRandom;
  IdleTick();
  gRandom = kept;
}

}  // namespace

int AITownThreatCount(const type_town& town) {
  return gAITurnHooks.townThreatCount ? gAITurnHooks.townThreatCount(town) : 0;
}

// Returns before formatting when nobody listens. A line longer than 255 characters is cut.
void AIReport(const char* format, ...) {
  if (!gAITurnReport) return;
  char line[256];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  gAITurnReport(line);
}

// Chooses the first search limit and the cap on its doubling. A hero under way with 1500 movement
// left and a route cost of 700 starts at 2400, which lets the search reach its old destination;
// the only hero left to move starts at 32000.
AISearchLimits AIPlanningLimits(const type_hero& hero, bool onlyOne) {
  AISearchLimits limits;
  if (hero.destinationX >= 0)
    limits.first = std::max(kFirstLimit, hero.movementLeft + 200 + static_cast<int32_t>(hero.aiRouteCost));
  if (onlyOne) limits.first = kWidestLimit;
  // A patrol overrides both cases above. Three columns and two rows from its post with radius 5,
  // the hero gets (2 + 3 + 5) * 200 = 2000 as its widest limit, and a larger first limit is cut to
  // that.
  if (hero.patrolX != 255) {
    limits.widest =
        (std::abs(hero.y - hero.patrolY) + std::abs(hero.x - hero.patrolX) + hero.patrolRadius) * kPatrolStep;
    limits.first = std::min(limits.first, limits.widest);
  }
  return limits;
}

// Adds up the unexplored count around every entry cell of the kind on all levels. The sum is kept
// in 64 bits and clamped on return; a sum of 0 stays 0 even with the boost.
int32_t AILinkedRevealValue(int player, bool boost) {
  if (!gpGame) return 0;
  const type_map& map = gpGame->map;
  int64_t sum = 0;
  for (int level = 0; level < map.Levels(); ++level)
    for (int y = 0; y < static_cast<int>(map.size); ++y)
      for (int x = 0; x < static_cast<int>(map.size); ++x) {
        const type_map_cell* cell = map.GetCell(x, y, level);
        if (cell && cell->objectKind == kKindLinkedReveal && cell->IsEntry())
          sum += AICountUnexplored(PackPosition(x, y, level), kLinkedRevealRadius, player);
      }
  if (boost && sum > 0) return kLinkedRevealBoost;
  return static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

// Does nothing unless one boat can be paid for. A town's spot is set or cleared by its own test,
// while a spot named by an owned structure is always set; structures come second, so they win on a
// shared cell.
void AIMarkBoatCells(int player) {
  if (!ValidPlayer(player)) return;
  const type_player& owner = gpGame->players[player];
  if (owner.resources[0] < BOAT_PRICE_WOOD || owner.resources[6] < BOAT_PRICE_GOLD) return;
  ForEachTown(player, [&](type_town& town) {
    if (town.boatX == 255) return;
    SetBoatFlag(PackPosition(town.boatX, town.boatY, town.level), TownCanServeBoat(town, owner));
  });
  for (uint32_t position : owner.ownedObjects) {
    const uint32_t spot = OwnedBoatSpot(position);
    if (spot != NO_POSITION) SetBoatFlag(spot, true);
  }
}

// Has no price test, unlike the marking: the hero's move may have spent the wood or gold, and the
// flags must still come off.
void AIClearBoatCells(int player) {
  if (!ValidPlayer(player)) return;
  ForEachTown(player, [&](type_town& town) {
    if (town.boatX != 255) SetBoatFlag(PackPosition(town.boatX, town.boatY, town.level), false);
  });
  for (uint32_t position : gpGame->players[player].ownedObjects) {
    const uint32_t spot = OwnedBoatSpot(position);
    if (spot != NO_POSITION) SetBoatFlag(spot, false);
  }
}

// Undoes one level of hiding and redraws only when the count reaches 0. The display level is 1
// just for that redraw, since AIHeroTurn may have left it at 0.
void AIReleaseCursor() {
  if (!gpMouseManager || gpMouseManager->hideCount <= 0) return;
  if (--gpMouseManager->hideCount == 0) {
    const int32_t kept = gAdvDisplayLevel;
    gAdvDisplayLevel = 1;
    gpMouseManager->RedrawCursor(false);
    gAdvDisplayLevel = kept;
  }
}

// Values skills and spell points by difference: the evaluator's inputs are changed, the best spell
// value is taken again and the base subtracted. Each input must be put back before the next trial,
// or the gains would mix.
void AIPrepareHero(type_hero& hero) {
  hero.aiWeight = AIValuePerExperiencePoint(hero, hero.army);
  type_AI_spell_evaluator e(hero);
  const int32_t base = Evaluate(e);
  const int32_t power = e.power, duration = e.duration, points = e.spellPoints;
  e.power = power + 1;
  e.duration = duration + 1;
  // Power and duration are both one higher here, so this gain covers the two together; the next
  // trial raises duration alone and has no lower bound of 10.
  const int32_t powerValue = std::max(10, Evaluate(e) - base);
  e.power = power;
  const int32_t durationValue = Evaluate(e) - base;
  e.duration = duration;
  e.spellPoints = points + 30;
  // Thirty extra points divided by three give the gain per ten points: a gain of 90 counts as 30,
  // while a gain of 12 would give 4 and is raised to 10.
  const int32_t knowledgeValue = std::max(10, (Evaluate(e) - base) / 3);
  const int32_t maxPoints = hero.GetMaxSpellPoints();
  int32_t refill = 0, twice = 0;
  e.spellPoints = points;
  const int32_t now = Evaluate(e);
  // The gains from filling up to the maximum and to twice the maximum stay 0 when the hero already
  // has that much. With a maximum of 50 and 60 points in hand, refill is 0 and the second is
  // measured at 100.
  if (hero.spellPoints < maxPoints) {
    e.spellPoints = maxPoints;
    refill = Evaluate(e) - now;
  }
  if (hero.spellPoints < 2 * maxPoints) {
    e.spellPoints = 2 * maxPoints;
    twice = Evaluate(e) - now;
  }
  hero.aiValuation[0] = static_cast<float>(powerValue);
  hero.aiValuation[1] = static_cast<float>(durationValue);
  hero.aiValuation[2] = static_cast<float>(knowledgeValue);
  hero.aiValuation[3] = static_cast<float>(refill);
  hero.aiValuation[4] = static_cast<float>(twice);
}

void AIPrepareKingdom(type_AI_player& record) {
  const int player = record.player;
  if (!ValidPlayer(player)) return;
  ForEachHero(player, [](type_hero& hero) {
    hero.asleep = 0;
    hero.aiRouteMark = 0;
  });
  // Garrison heroes are also reached through their towns, so they too start the turn awake and
  // AINextHeroToMove can bring them out.
  ForEachTown(player, [](type_town& town) {
    if (type_hero* garrison = gpGame->GetHero(town.garrisonHero)) {
      garrison->asleep = 0;
      garrison->aiRouteMark = 0;
    }
  });
  gpGame->ComputeIncome();
  // The same condition switches on exploration in AIMoveHeroes; once a hero has explored such a
  // target, the value is computed again without the boost.
  const bool boost = Difficulty() > 0 && gpGame->players[player].townCount > 0;
  record.linkedRevealValue = AILinkedRevealValue(player, boost);
  if (gAITurnHooks.defendTowns) gAITurnHooks.defendTowns(player);
  if (gAITurnHooks.prepareResources) gAITurnHooks.prepareResources(record);
  // Starts as NO_POSITION, so a centre that is not filled in is stored as unknown.
  uint32_t centre = NO_POSITION;
  GetPuzzleMapCenter(&centre, player);
  gpGame->players[player].puzzleCentre = centre;
}

void AIStartTurn(int player) {
  ForEachHero(player, [](type_hero& hero) { AIPrepareHero(hero); });
  if (ValidPlayer(player)) {
    double sum = 0;
    // Identifiers 7 to 126 are 120 artifacts, which is the divisor below; the bounds and the
    // divisor must change together. Without the hook the average is 0.
    for (int artifact = 7; artifact <= 126; ++artifact) sum += ArtifactValue(artifact, -1, player);
    gpGame->players[player].aiFloat = static_cast<float>(sum / 120);
  }
  AISetDifficultyFactors(Difficulty());
}

// Picks among awake heroes with movement left: those without a patrol first, then the lowest
// primary skill total, the earlier one on a tie. Of totals 12 and 8 and a patrolling 5, the 8 goes
// first. onlyOne stays true only when there is a single candidate.
type_hero* AINextHeroToMove(int player, bool& onlyOne) {
  onlyOne = true;
  if (!ValidPlayer(player)) return nullptr;
  type_hero* best = nullptr;
  int candidates = 0;
  ForEachHero(player, [&](type_hero& hero) {
    if (hero.movementLeft <= 0 || hero.asleep) return;
    if (++candidates == 2) onlyOne = false;
    if (!best) {
      best = &hero;
      return;
    }
    const bool patrols = hero.patrolX != 255, bestPatrols = best->patrolX != 255;
    if (patrols != bestPatrols) {
      if (!patrols) best = &hero;
      return;
    }
    if (hero.GetPrimarySkillTotal() < best->GetPrimarySkillTotal()) best = &hero;
  });
  if (best) return best;
  // Nobody on the map can move. The selection is cleared and, if the player has room for another
  // hero, one garrison hero with troops and movement is brought out.
  onlyOne = false;
  PutSelectedHeroBack(1);
  type_player& owner = gpGame->players[player];
  owner.selectedHero = -1;
  if (owner.heroCount >= PLAYER_MAX_HEROES) return nullptr;
  type_hero* out = nullptr;
  ForEachTown(player, [&](type_town& town) {
    // Once a hero is out, the remaining towns are passed over; a town with a visitor has no room
    // at its gate. A failed move out lets the next town try.
    if (out || town.visitingHero >= 0) return;
    type_hero* garrison = gpGame->GetHero(town.garrisonHero);
    if (!garrison || !HasCreatures(garrison->army) || garrison->movementLeft <= 0 || garrison->asleep) return;
    if (town.MoveGarrisonHeroOut()) out = garrison;
  });
  return out;
}

// Plans and makes one move. Without any target the hero sleeps, which keeps AINextHeroToMove from
// choosing it again.
void AIExecuteHeroMove(type_hero& hero, bool onlyOne, bool& exploration) {
  if (hero.destinationX < 0) hero.aiRouteMark = 0;
  const AISearchLimits limits = AIPlanningLimits(hero, onlyOne);
  int32_t limit = limits.first;
  type_AI_target target;
  int32_t value = 0;
  int32_t chosen = 0;
  for (int attempt = 0; attempt < kPlanningSearches; ++attempt) {
    chosen = AIChooseHeroDestination(hero, limit, target, value, true, exploration);
    if ((target.HasPosition() && chosen >= 0) || target.final) break;
    // A wider search can find more only if this one stopped at its limit; otherwise repeating it
    // would give the same answer.
    if (!gpSearchArray || !gpSearchArray->limitReached) break;
    if (limit >= limits.widest) break;
    limit = std::min(limit * 2, limits.widest);
  }
  if (!target.HasPosition()) {
    hero.destinationX = hero.destinationY = -1;
    hero.asleep = 1;
    AIReport("asleep hero=%d", hero.id);
    return;
  }
  AIReport("pass hero=%d target=%d,%d,%d value=%d", hero.id, PositionX(target.position),
           PositionY(target.position), PositionLevel(target.position), chosen);
  const int player = gCurrentPlayerIndex;
  // Read before the move, because the move itself can explore the target.
  const bool wasUnexplored = !AIExplored(target.position, player);
  // On day 7 a hero standing in a town stays there for a target worth 74 or less; one worth 75 is
  // still pursued.
  if (hero.GetTownUnderHero() && chosen < kWaitInTownBelow && gpGame && gpGame->day == 7) {
    hero.asleep = 1;
    AIReport("asleep hero=%d", hero.id);
    return;
  }
  gAIMoving = 1;
  AIMoveHeroAlongRoute(target, hero, value, exploration);
  gAIMoving = 0;
  // The exploration goal is met: the flag goes off for the rest of this AIMoveHeroes call, and
  // sleeping heroes are woken to choose again with the new values.
  if (wasUnexplored && exploration && AIExplored(target.position, player)) {
    if (player >= 0 && player < AI_PLAYERS)
      gAIPlayers[player].linkedRevealValue = AILinkedRevealValue(player, false);
    exploration = false;
    ForEachHero(player, [](type_hero& h) { h.asleep = 0; });
  }
}

// One pass for one hero, which may be chosen again while it has movement. The player is read from
// gCurrentPlayerIndex, so the caller must be playing that player's turn.
void AIHeroTurn(type_hero& hero, AIDangerMap& danger, bool onlyOne, bool& exploration) {
  const bool cursorShown = gpMouseManager && gpMouseManager->hideCount == 0;
  const int player = gCurrentPlayerIndex;
  if (type_town* town = hero.GetTownUnderHero())
    if (gAITurnHooks.visitTown) gAITurnHooks.visitTown(hero, *town);
  // A hero posted on the spot still visits its town above, then loses its movement so it is not
  // picked again.
  if (hero.patrolX != 255 && hero.patrolRadius == 0) {
    hero.movementLeft = 0;
    return;
  }
  if (gGameOver) return;
  gAIMoving = 0;
  if (hero.movementLeft > 0 && ValidPlayer(player)) {
    if (gPrefs.hideOtherMoves || gNetworkGame)
      gAdvDisplayLevel = 0;
    else
      gAdvDisplayLevel = IsPositionVisible(hero.x, hero.y, hero.level) ? 1 : 0;
    type_player& owner = gpGame->players[player];
    // The same hero as in the last pass keeps its danger map, and its search no longer starts at
    // the widest limit. For a newly selected hero the map is cleared and rebuilt; at difficulty 0
    // it stays all zero unless a human is on the player's team.
    if (owner.selectedHero == hero.id) {
      onlyOne = false;
    } else {
      PutSelectedHeroBack(0);
      if (gpAdvManager)
        gpAdvManager->SetSelectedHero(hero.id, 0, 0, 0);
      else
        owner.selectedHero = static_cast<int8_t>(hero.id);
      std::fill(danger.begin(), danger.end(), 0);
      if (Difficulty() > 0 || gpGame->TeamHasHuman(gpGame->header.team[player]))
        AIBuildDangerMap(hero, danger);
    }
    AIMarkBoatCells(player);
    // The map is handed over by move and taken back after the hero has moved, so danger may be
    // empty in between.
    if (gpSearchArray) gpSearchArray->SetValueMap(std::move(danger));
    AIExecuteHeroMove(hero, onlyOne, exploration);
    if (gpSearchArray && !gpSearchArray->valueMap.empty()) {
      danger = std::move(gpSearchArray->valueMap);
      gpSearchArray->ClearValueMap();
    }
    // Restores one entry per cell if the map did not come back, as the next pass fills or reuses
    // it without resizing: size 72 with two levels needs 10368.
    if (danger.empty()) danger.assign(gpGame->map.size * gpGame->map.size * gpGame->map.Levels(), 0);
    AIClearBoatCells(player);
  }
  // A hero that lost its owner during the move is left alone; one that is finished for the turn
  // may take shelter in the town it stands in.
  if (hero.owner >= 0 && (hero.movementLeft <= 0 || hero.asleep)) {
    // The selected hero is held off the map while it plans, and the town counts no visitor meanwhile: it is
    // put back first. Only the town's visitor then steps into the garrison; a hero already there stays.
    type_town* town = hero.GetTownUnderHero();
    if (town) PutSelectedHeroBack(0);
    if (town && town->visitingHero == hero.id) {
      type_hero* garrison = gpGame->GetHero(town->garrisonHero);
      if (!garrison) {
        if (ValidPlayer(hero.owner)) gpGame->players[hero.owner].MoveHeroIntoGarrison(*town);
      } else if (garrison->movementLeft > 0 && !garrison->asleep) {
        town->SwapHeroes();
      } else {
        // With both heroes finished, the stronger army goes inside: they swap only if the garrison
        // has troops and a lower fight value.
        const type_army& defenders = town->GetGarrisonArmy();
        if (defenders.HasCreatures() && defenders.GetFightValue() < hero.army.GetFightValue())
          town->SwapHeroes();
      }
    }
  }
  if (cursorShown) AIReleaseCursor();
}

void AIMoveHeroes(int player, AIDangerMap& danger) {
  bool exploration = Difficulty() > 0 && ValidPlayer(player) && gpGame->players[player].townCount > 0;
  for (;;) {
    bool onlyOne = false;
    type_hero* hero = AINextHeroToMove(player, onlyOne);
    if (!hero) break;
    const uint32_t before = hero->Position();
    const int32_t points = hero->movementLeft;
    AIHeroTurn(*hero, danger, onlyOne, exploration);
    if (gGameOver) break;
    // A pass that changed nothing would come round again for ever: the hero rests for the turn.
    if (hero->Position() == before && hero->movementLeft == points && !hero->asleep) hero->asleep = 1;
  }
  PutSelectedHeroBack(1);
}

// The second round of moves picks up heroes that are awake with movement after the kingdom step;
// those put to sleep in the first round stay out unless something wakes them. The cursor's hide
// count is forced to 0 at the end, even when no turn was played.
void AIPlayerTurn(int player) {
  if (gAIDestinationHooks.idleTick) gAIDestinationHooks.idleTick();
  if (!gGameOver && ValidPlayer(player)) {
    AIDangerMap danger(static_cast<size_t>(gpGame->map.size) * gpGame->map.size * gpGame->map.Levels(), 0);
    type_AI_player& record = gAIPlayers[player];
    AIPrepareKingdom(record);
    AIStartTurn(player);
    AIMoveHeroes(player, danger);
    if (!gGameOver && gAITurnHooks.kingdomTurn) gAITurnHooks.kingdomTurn(record);
    if (!gGameOver) AIMoveHeroes(player, danger);
    if (gpSearchArray) gpSearchArray->ClearValueMap();
  }
  if (gpMouseManager) {
    gpMouseManager->hideCount = 0;
    gpMouseManager->RedrawCursor(false);
  }
}

// Connects the turn to the adventure manager and fills the search and destination hooks before the
// other modules install theirs. The idle tick goes through the wrapper that restores gRandom.
void InstallComputerTurnHooks() {
  gAdvManagerServices.aiPlayerTurn = ProgramComputerTurn;
  gAISearchHooks.boatCostAt = AIComputeBoatCost;
  gAIDestinationHooks.enemyHeroEstimate = ProgramEnemyHeroEstimate;
  gAIDestinationHooks.artifactValueForPlayer = ArtifactValue;
  gAIDestinationHooks.idleTick = ProgramIdleTick;
  InstallTownDefenceHooks();
  InstallKingdomHooks();
  InstallSkillChoiceHooks();
  InstallComputerVisitHooks();
}
