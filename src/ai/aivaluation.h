// What a map object is worth to a computer hero now, in the computer player's common unit (gold):
// resources through the kingdom's resource weights, experience and primary skills through the hero's
// per-turn values, creatures through their value word, artifacts through ai/aiartifactvalue.h and fights
// through the battle outcome estimate. Some objects that give movement points change the route cost the
// caller passes. Game thread only.
#pragma once

#include <cstdint>

#include "game/hero.h"

class type_army;
class type_hero;
class type_town;
struct type_map_cell;

// The per-point values the turn's start keeps in the hero (AIPrepareHero): one more point of power, of
// spell duration, of knowledge; a refill of the spell points and their doubling.
inline int32_t AIHeroPowerValue(const type_hero& hero) {
  return static_cast<int32_t>(hero.aiValuation[0]);
}
inline int32_t AIHeroDurationValue(const type_hero& hero) {
  return static_cast<int32_t>(hero.aiValuation[1]);
}
inline int32_t AIHeroKnowledgeValue(const type_hero& hero) {
  return static_cast<int32_t>(hero.aiValuation[2]);
}
inline int32_t AIHeroRefillValue(const type_hero& hero) {
  return static_cast<int32_t>(hero.aiValuation[3]);
}
inline int32_t AIHeroDoubleValue(const type_hero& hero) {
  return static_cast<int32_t>(hero.aiValuation[4]);
}

// What the army exchange and the recruitment the kingdom's army optimiser prices are worth; the
// optimiser is its own piece and is pointed here when it lands. Null: 0 (nothing to gain).
struct AIValuationHooks {
  // The value of the hero taking the other army (with its hero, or none) through an exchange.
  int32_t (*exchangeValue)(const type_hero& hero, const type_army& other, const type_hero* otherHero);
  // The value of recruiting the offers (kinds and counts, -1 for none) into the hero's army, paid from
  // the current player's resources (free when asked), with the second army to draw on (or none).
  int32_t (*recruitmentValue)(const type_hero& hero, const int32_t kinds[4], const int32_t counts[4],
                              const type_army* second, bool free);
  // The optimiser's accumulated offer value of the last question (compared with the army's worth).
  int32_t (*lastOfferValue)();
  // One optimiser offered all of an own town's pools: returns the recruitment value into the hero's army
  // (the defenders as second army, paid from the current player's resources) and sets exchange to the
  // value of the hero's exchange with the defenders; lastOfferValue then answers for both.
  int32_t (*townValue)(const type_hero& hero, const type_town& town, const type_army& defenders,
                       const type_hero* garrisonHero, int32_t& exchange);
};
extern AIValuationHooks gAIValuationHooks;

// The terms the last valuations summed (fights, resources, artifacts), for the world tool; null: none kept.
struct AIValueTerms {
  int64_t estimate = 0;
  int64_t resources = 0;
  int64_t artifacts = 0;
};
extern AIValueTerms* gAIValueTerms;

// The dispatcher: the value of the object at the position for the hero; routeCost (movement points to
// reach it) may come back lower (an object that refunds movement) or as the hero's movement left (an
// object that ends the day).
int32_t AIComputeMapObjectValue(const type_hero& hero, int32_t& routeCost, uint32_t position);

// 0 when the hero's owner cannot pay gold and amount of the resource; else value less their weighted price.
int32_t AIValueAfterPayment(const type_hero& hero, int32_t value, int32_t gold, int32_t amount, int resource);
// The value of raising the hero's morale or luck by delta for its army (0 for an army of non-living
// creatures only, for morale).
int32_t AIMoraleValue(const type_hero& hero, int delta);
int32_t AILuckValue(const type_hero& hero, int delta);
// An object that gives back refund movement points: usable at once (route cost below the refund) is
// 10,000 and a route cost of 0; otherwise the route cost shrinks by the refund and the morale point counts.
int32_t AIMovementRefundValue(const type_hero& hero, int32_t refund, int32_t& routeCost);
// A foreign town taken: the fight, its income and pools, and what holding it means for the kingdom.
int32_t AITownCaptureValue(const type_hero& hero, const type_town& town, int32_t routeCost,
                           const type_map_cell* cell);
// An own town visited: the exchange with its defenders and the recruitment from its pools.
int32_t AIOwnTownValue(const type_hero& hero, const type_town& town, int32_t routeCost);

// The price of an artifact at a market with n marketplaces, in the resource (out) the current player can
// best pay it in.
int32_t AIArtifactPrice(int artifact, int markets, int& resource);
// What buying the war machine (artifact 4, 5 or 6) is worth to the hero, its price counted only beyond
// 500 movement points.
int32_t AIWarMachineValue(const type_hero& hero, int artifact, int32_t routeCost);
// The best net value among the artifacts offered by the market object at the position.
int32_t AIArtifactMarketValue(const type_hero& hero, uint32_t position);
// Whether the hero should stay to guard a town the victory condition names: not the kingdom's strongest.
bool AIShouldGuardTown(const type_hero& hero, const type_town& town);
// The current player's hero with the largest primary-skill total (the later one on equal totals).
const type_hero* AIStrongestHero();

// Installs the dispatcher as the search's object value and the artifact value as the kingdom's (for the
// average artifact value of a turn's start).
void InstallObjectValuationHooks();
