// A computer kingdom's tavern, once in each kingdom step: whether it may have another hero (limits by
// difficulty, for the kingdom and for all computer kingdoms together), which of the two heroes on offer
// it takes (by what their artifacts are worth to it), and the town it hires in, found by playing the
// hire through at each town on copies and summing what the new hero could reach from there. Only
// AIHireAtBestTown changes the game. Game thread only.
#pragma once

#include <cstdint>

#include "ai/aiturn.h"

class searchArray;
class type_hero;
class type_town;

constexpr int32_t AI_HERO_PRICE = 2500;

// The heroes a kingdom (by difficulty 0..4) may have, and all computer kingdoms together.
int AIKingdomHeroLimit(int difficulty);
int AIComputerHeroLimit(int difficulty);

// The tavern decision for the record's player: true when a hero was hired.
bool AIHireHero(type_AI_player& record);
// Chooses the town for the hero and hires there; true when it did.
bool AIHireAtBestTown(int player, type_hero& hero);
// What the hero would be worth hired at the town. Leaves everything as it was but the hero's position,
// its value per experience point and the search's contents.
int32_t AIHeroValueAtTown(type_town& town, type_hero& hero, searchArray& search);
// The value of the hero's artifacts (worn and carried) for the player's kingdom.
int32_t AIHeroArtifactsValue(const type_hero& hero, int player);

// What the last AIHireHero weighed, for the world tool: the offers (hero -1 for an empty place) with
// their values, the chosen town (-1 none) with its candidate value, and the hero hired (-1 none).
struct AIHireReport {
  int32_t offer[2] = {-1, -1};
  int32_t offerValue[2] = {0, 0};
  int32_t town = -1;
  int32_t townValue = 0;
  int32_t hired = -1;
};
extern AIHireReport gAILastHire;
