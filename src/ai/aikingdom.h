// A computer kingdom's economy between its two rounds of hero moves: what each resource is worth to it
// this turn (the exchange rates every other computer decision prices in), the reserve it keeps for its
// best recruits, the town building it buys next along the chains to what it wants, the trades it makes
// at its marketplaces, and the surplus it gives its allies. The rules read and write the kingdom's
// record (type_AI_player, ai/aiturn.h) and the player record. Game thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "ai/aiturn.h"
#include "game/creature.h"

class type_town;

// Creatures the kingdom should not plan for this turn: one flag per creature kind.
using AICreatureFlags = uint8_t[CREATURE_KIND_COUNT];

// What one creature is worth to the computer player (its army value word); 0 outside the table.
int32_t AICreatureValue(int kind);

// The marketplace rate with n marketplaces (n clamped to 0..10).
double AIMarketRate(int markets);
// The factor of one resource from the projected stock s and the need d at the market rate: rate without
// a need; ((s - d) x rate + d) / s with enough; d / s (d when s <= 1) when short, never above 1 / rate.
double AIResourceFactor(int32_t stock, int32_t need, double rate);

// The kingdom step: income, reserve, town defence, buildings, weights, gifts and the negative-stock
// warning.
void AIKingdomTurn(type_AI_player& record);
// Projected stock, needs and weights of the record's player; answers avgW (also kept in the player).
int32_t AIComputeResourceWeights(type_AI_player& record);
void AIComputeRecruitmentReserve(type_AI_player& record);
void AIMarkUnaffordableCreatures(int player, AICreatureFlags flags);
// Buys at most one building in one of the player's towns; true when it did.
bool ChooseTownBuilding(type_AI_player& record, const AICreatureFlags flags);
// What the building is worth to the town (-1: not wanted). Flags (or none) bar creatures; extraCost (or
// none) gets what the building brings along to pay (a fortification's new defenders).
int32_t AIBuildingValue(const type_town& town, int building, const uint8_t* flags = nullptr,
                        int32_t* extraCost = nullptr);
// The buildings still to build for the building, the building among them; empty when one is not allowed.
uint64_t AIMissingChainMask(const type_town& town, int building);
void AIChainCost(const type_town& town, uint64_t buildings, int32_t out[7]);
int32_t AIBuildingValuePerCost(type_AI_player& record, int32_t value, const int32_t cost[7]);
void AISpreadChainScore(int32_t scores[64], int32_t score, uint64_t buildings);
// The largest count up to wanted that the resources pay for kind.
int32_t AIMaxAffordableCount(const int32_t resources[7], int kind, int32_t wanted);

// Gives the ally what the giver can spare.
void ShareResourcesWithAllies(type_AI_player& record, int ally);
// Message 1074 of a gift already moved to the receiver: from-player -1, sender 0.
void InitResourceGiftMessage(std::vector<uint8_t>& message, int giver, int resource, int32_t amount);

// Installs the kingdom step and the resource preparation into the computer turn's hooks.
void InstallKingdomHooks();
