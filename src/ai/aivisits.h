// What a computer hero does where it arrives: in a town (the grail, the garrison it may stay in, the
// exchange and recruitment, the spell book and guild, upgrades, the training building, the artifact
// merchant, war machines), at its own garrison, with another hero of its kingdom, at dwellings, hill
// forts and universities, with monsters offering to join, and at objects that sell experience. Every
// purchase is paid from the current player's resources and priced through its resource weights. The
// adventure map's visit services and the turn driver reach these through InstallComputerVisitHooks (at
// the program's start). Game thread only.
#pragma once

#include <cstdint>

class type_army;
class type_hero;
class type_town;
struct type_dwelling;
struct type_map_cell;

void AIVisitTown(type_hero& hero, type_town& town);
void AIStayAsGarrison(type_hero& hero, type_town& town);
void AIUpgradeInTown(type_hero& hero, type_town& town);
void AIUseTrainingBuilding(type_hero& hero, type_town& town);
void AIUseArtifactMerchant(type_hero& hero, type_town& town);
// Buys from an offer list of seven artifact ids (-1 empty; a bought place becomes -1) at a market with
// the number of marketplaces given.
void AIBuyArtifacts(type_hero& hero, int32_t offers[7], int markets);
void AIBuyWarMachineInTown(type_hero& hero, type_town& town, int building, int artifact);
// True when the war machine was bought.
bool AIBuyWarMachine(type_hero& hero, int artifact);
void AIVisitOwnGarrison(type_hero& hero, type_army& garrison);
void AIHeroMeeting(type_hero& hero, type_hero& other);
void AIRecruitFromObject(type_hero& hero, type_dwelling& dwelling);
// Recruits from count creatures of the kind; count drops by what was bought.
void AIRecruitFromDwelling(type_hero& hero, int kind, int32_t& count);
// Shares count free creatures of the kind into the army; count drops by what was taken.
void AIRedistributeArmy(int kind, type_hero& hero, int32_t& count);
void AIUpgradeCreaturesAtHillFort(type_hero& hero);
void AIUseUniversity(type_hero& hero, type_map_cell& cell);
bool AIAcceptPaidJoin(type_hero& hero, type_map_cell* cell, int kind, int32_t count, int64_t gold);
// True when the weighted price is above what the experience is worth to the hero.
bool AIIsResourceWorthCost(const type_hero& hero, int resource, int32_t amount, int64_t experience);

// The blacksmith's war machine of a town faction 0..7.
int AIBlacksmithArtifact(int faction);

// Points the map's visit services, the meeting and town services and the turn driver's town visit at
// the decisions above.
void InstallComputerVisitHooks();
