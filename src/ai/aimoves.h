// A computer hero's walk to its chosen destination: the search's path becomes a route of steps, walked one
// by one through the map's own movement, with the travel spells the route relies on cast on the way
// (summon boat, flying, water walking, dimension door, town portal), boats and town gates bought where a
// step needs them, the grail dug on the guessed spot, and the destination chosen again after every step
// the hero could stop on. Game thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "adventure/searcharray.h"
#include "adventure/travel.h"
#include "ai/aidestinations.h"

class type_hero;
class type_town;

using AIRoute = std::vector<type_search_cell>;

// The player's town whose boat spot is that cell, or null.
type_town* AIFindTownWithBoatSpot(int player, int x, int y, int level);
// Whether a structure the player owns on that level has its boat spot at x, y.
bool AIOwnsBoatBuilderAt(int player, int x, int y, int level);

// The budget of the re-planning after a step: the cost of the last or eighth step, whichever comes first,
// capped by the points left, and never below 350.
int32_t AIReplanBudget(const AIRoute& route, int32_t movementLeft);
// The saving a dimension-door jump must bring with n affordable casts (1..6) on a day of the movement;
// objects of kinds 48 and 49 (standing on one) lower it to 200 from two casts on.
int32_t AIDimensionDoorThreshold(int casts, int32_t movementOfDay, bool onSpecialObject);

void AIMoveHeroAlongRoute(type_AI_target& target, type_hero& hero, int32_t& value,
                          bool allowUrgentExploration);
void AIBuildHeroRoute(type_hero& hero, AIRoute& route, type_AI_target& target);
bool AIStepHero(type_hero& hero, const type_search_cell& step, bool stopAfter, bool firstStep);
bool AICastTravelSpell(type_hero& hero, const AIRoute& route, size_t index, int spell, bool alreadyActive);
bool AITryDimensionDoor(const AIRoute& route, type_hero& hero, size_t index);
bool AIEnsureTownGate(uint32_t position);
void AIBuyBoatAt(type_hero& hero, int x, int y, int level);
