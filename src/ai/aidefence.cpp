/*
 * Works out which towns of a computer player an enemy hero could reach and win, and answers each
 * case by counting a threat or by recruiting defenders. Run searches the map for one enemy hero at
 * a time and hands over to CheckTownsAgainstHero, which simulates the fight for each town reached.
 * The search object is shared and holds only the latest hero's reach, so the two steps must stay
 * paired.
 */
#include "ai/aidefence.h"

#include <algorithm>

#include "adventure/searcharray.h"
#include "ai/aiarmy.h"
#include "ai/aidestinations.h"
#include "ai/aisimbattle.h"
#include "ai/aiturn.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/town.h"

namespace {

constexpr int32_t kReachBeyondDay = 800;
constexpr double kAttackerFactor = 1.25;
constexpr double kDefenderFactor = 0.75;
constexpr int16_t kGarrisonMorale = 3;

// One count per town id (ids are bytes).
uint8_t gThreats[256] = {};

bool ValidPlayer(int player) {
  return gpGame && player >= 0 && player < MAX_PLAYERS;
}

// The checker's own search, shaped for each map by the search itself: the turn's planning search keeps
// its value map meanwhile.
searchArray& ThreatSearch() {
  static searchArray search;
  return search;
}

// The search keeps two cells per map position, so a 36 by 36 map with one level needs 2592;
// storage is reallocated only when that number differs.
void PrepareSearch(searchArray& search) {
  const size_t cells =
      static_cast<size_t>(gpGame->map.size) * gpGame->map.size * static_cast<size_t>(gpGame->map.Levels());
  if (search.CellCount() != cells * 2) search.AllocateCells();
  search.rectX0 = search.rectY0 = 0;
  search.rectX1 = search.rectY1 = static_cast<int>(gpGame->map.size);
  search.ClearValueMap();
}

}  // namespace

int AITownThreatLevel(const type_town& town) {
  return gThreats[town.id];
}

void type_town_threat_checker::Reset() {
  std::fill(std::begin(gThreats), std::end(gThreats), uint8_t{0});
}

bool type_town_threat_checker::SkipTown(const type_town&) {
  return false;
}

void type_town_threat_checker::OnTownThreatened(type_town& town) {
  if (threatening)
    AIReport("threat town=%d hero=%d value=%d", town.id, threatening->id, threatening->defenceWord);
  // Stops at 255, since one more would wrap the byte to 0 and the town would look unthreatened.
  if (gThreats[town.id] < 255) ++gThreats[town.id];
}

void type_town_threat_checker::Run() {
  Reset();
  if (!ValidPlayer(player)) return;
  for (int p = 0; p < MAX_PLAYERS; ++p) {
    if (p == player || gpGame->AreAllies(p, player) || gpGame->eliminated[p]) continue;
    const type_player& enemy = gpGame->players[p];
    for (int i = 0; i < enemy.heroCount && i < PLAYER_MAX_HEROES; ++i) {
      type_hero* hero = gpGame->GetHero(enemy.heroes[i]);
      if (!hero || hero->owner != p) continue;
      // Cleared before the test, so a hero that threatens nothing now does not keep the target
      // value of an earlier run.
      hero->defenceWord = 0;
      const bool atSea = (hero->flags & HERO_IN_BOAT) != 0;
      const int32_t limit = hero->GetMaxMovementPoints(atSea) + kReachBeyondDay;
      searchArray& search = ThreatSearch();
      PrepareSearch(search);
      search.SearchFromHero(*hero, hero->Position(), NO_POSITION, limit, atSea, SEARCH_MODE_THREAT, limit, false);
      CheckTownsAgainstHero(*hero);
    }
  }
}

void type_town_threat_checker::CheckTownsAgainstHero(type_hero& hero) {
  if (!ValidPlayer(player)) return;
  const type_player& owner = gpGame->players[player];
  const int towns = owner.townCount;
  for (int i = 0; i < towns && i < PLAYER_MAX_TOWNS; ++i) {
    type_town* town = gpGame->GetTown(owner.towns[i]);
    if (!town || SkipTown(*town)) continue;
    const type_search_cell* cell = ThreatSearch().GetCellAt(town->Position(), 0);
    if (!cell || !cell->Has(SEARCH_REACHED) || !AITownThreatened(hero, *town)) continue;
    // The divisor is above 0 here, as the body runs only with i below towns. With four towns the
    // hero gets a quarter of the victory value, with one town all of it.
    hero.defenceWord = AI_VALUE_VICTORY / towns;
    threatening = &hero;
    OnTownThreatened(*town);
    threatening = nullptr;
  }
}

void type_garrison_purchaser::OnTownThreatened(type_town& town) {
  if (!ValidPlayer(player)) return;
  type_army_optimizer optimizer(player);
  optimizer.SetTownOffers(town);
  // The pool as it was before the distribution, kept so the report can tell what was bought.
  int16_t before[TOWN_DWELLINGS];
  std::copy(std::begin(town.recruitPool), std::end(town.recruitPool), before);
  optimizer.Distribute(town.GetGarrisonArmy(), kGarrisonMorale, nullptr, gpGame->players[player].resources, false);
  AIReportPurchases(town, before);
}

bool AITownThreatened(const type_hero& hero, const type_town& town) {
  if (!gpGame) return false;
  type_army attackers = hero.army;
  const type_hero* garrisonHero = gpGame->GetHero(town.garrisonHero);
  // A hero in the garrison defends with its own army, and the town's garrison is then left out of
  // the fight.
  type_army defenders = garrisonHero ? garrisonHero->army : town.garrison;
  const type_map_cell* cell = gpGame->map.GetCell(town.Position());
  // The simulation reads the hero only; the copies are what it changes.
  type_hero* enemy = const_cast<type_hero*>(&hero);
  type_sim_army attacker(enemy, &attackers, nullptr, &town, cell, kAttackerFactor);
  type_sim_army defender(nullptr, &defenders, &hero, nullptr, cell, kDefenderFactor);
  attacker.Fight(defender);
  return attacker.total > 0;
}

void AIDefendTowns(int player) {
  // The purchaser goes first, so the checker judges the towns with the garrisons just bought; in
  // the other order the counts would describe the earlier garrisons.
  type_garrison_purchaser purchaser(player);
  purchaser.Run();
  type_town_threat_checker checker(player);
  checker.Run();
}

namespace {

int ThreatCount(const type_town& town) {
  return AITownThreatLevel(town);
}

}  // namespace

void InstallTownDefenceHooks() {
  gAITurnHooks.defendTowns = AIDefendTowns;
  gAITurnHooks.townThreatCount = ThreatCount;
}
