// A computer kingdom's turn on the adventure map: the kingdom is prepared, every hero plays one planning
// pass at a time (the weakest free hero first) until none has anything left to do, the kingdom step runs
// between two such rounds, and the per-kingdom record the other decisions read is kept here. The map
// calls AIPlayerTurn through its services when the current player is a computer. Game thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "ai/aidestinations.h"

class type_hero;
class type_town;

constexpr int AI_PLAYERS = 8;

struct type_AI_player {
  int16_t player = 0;
  int32_t linkedRevealValue = 0;  // a visit to an object of kind 37, to this kingdom
  int32_t recruitmentReserve[7] = {};
  int32_t projectedStock[7] = {};
  int32_t resourceNeeds[7] = {};
  double resourceWeights[7] = {};

  // The market trades of the kingdom (ai/aikingdom.cpp). Plan: the balance left after paying n of the
  // cost (short resources negative, tradeable surplus positive) and the counts to try; true when
  // something is short and something can be spared.
  bool PlanMarketTrades(const int32_t cost[7], int32_t n, int32_t balance[7], std::vector<int32_t>& counts);
  // Whether the marketplaces (with those buildable today) turn the surplus into what is short, for the
  // largest count they can; the balance then describes that count.
  bool CanCoverByMarket(int32_t balance[7], const int32_t cost[7], const std::vector<int32_t>& counts);
  // Trades (building marketplaces first when that helps) so that n of the cost can be paid.
  void TradeForCost(const int32_t cost[7], int32_t n);
  bool BuildMarketplacesForTrade(const int32_t balance[7]);
  void MakeMarketTrades(int32_t balance[7]);

  // A computer hero's business in its own town (ai/aiarmy.cpp): the exchange with the defenders, the
  // recruitment with perhaps a new dwelling, and the mage guild the hero can use.
  void ManageArmyInTown(type_hero& hero, type_town& town);
  void BuyMageGuildForHero(type_hero& hero, type_town& town);
};
extern type_AI_player gAIPlayers[AI_PLAYERS];

// The kingdom's decisions that live in their own parts (towns, resources, buildings, visits). Null: nothing
// is done, no threat is seen.
struct AITurnHooks {
  // The garrison purchase and the threat check over the player's towns (threat counts refreshed).
  void (*defendTowns)(int player);
  // Enemies threatening the town, as the last threat check counted them.
  int (*townThreatCount)(const type_town& town);
  // The recruitment reserve, projected stock, needs and resource weights of the record's player.
  void (*prepareResources)(type_AI_player& record);
  // Buildings, recruitment, resource gifts and hiring between the two hero rounds.
  void (*kingdomTurn)(type_AI_player& record);
  // The hero's business in the town it stands in.
  void (*visitTown)(type_hero& hero, type_town& town);
  // The value of an artifact (id, extra) to a player's kingdom.
  int32_t (*artifactValueForPlayer)(int artifact, int extra, int player);
};
extern AITurnHooks gAITurnHooks;
int AITownThreatCount(const type_town& town);

// Each line of what a computer turn does ("pass hero=...", "step ...", "visit", "cast", "dig", "asleep"),
// for the world tool; null: nothing told.
extern void (*gAITurnReport)(const char* line);
void AIReport(const char* format, ...);

// The search limits of a planning pass: the first limit, and the widest one a patrol allows (32000 for a
// free hero).
struct AISearchLimits {
  int32_t first = 1000;
  int32_t widest = 32000;
};
AISearchLimits AIPlanningLimits(const type_hero& hero, bool onlyOne);

void AIPlayerTurn(int player);
void AIPrepareKingdom(type_AI_player& record);
void AIStartTurn(int player);
void AIPrepareHero(type_hero& hero);
void AIMoveHeroes(int player, AIDangerMap& danger);
type_hero* AINextHeroToMove(int player, bool& onlyOne);
void AIHeroTurn(type_hero& hero, AIDangerMap& danger, bool onlyOne, bool& exploration);
void AIExecuteHeroMove(type_hero& hero, bool onlyOne, bool& exploration);
void AIMarkBoatCells(int player);
void AIClearBoatCells(int player);
int32_t AILinkedRevealValue(int player, bool boost);
void AIReleaseCursor();

// The program's computer turn: the map's turn service, the search's boat price, the destination choice's
// battle estimate and idle work.
void InstallComputerTurnHooks();
