// Starting a game from a map, and the draws that go on during play: the map's towns and heroes turned
// into records and put into play, the heroes the taverns offer each week, the starting armies, the map's
// random objects made concrete (mapsetup.cpp, tavern.cpp), the random picks of creatures, artifacts,
// spells and town names that never give the same thing twice while others are left (randompicks.cpp),
// the start state of every placed object (mapinit.cpp, members of type_game) and the new game itself
// (newgame.cpp).
//
// All of it works on the running game (gpGame). Every rule draw goes through the rule generator, one
// draw to a statement, in the order the rules give; a pick with nothing to choose from answers "none"
// without drawing and never loops. Game thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/artifact.h"
#include "game/herotables.h"

class type_hero;
struct type_map_cell;
struct type_map_hero;

// What the hero picks answer when no hero qualifies.
constexpr int NO_HERO = HERO_COUNT;
// What PickRandomArtifact answers when no artifact of the classes is left.
constexpr int NO_ARTIFACT = ARTIFACT_COUNT;
// The partner class of a tavern place whose other place is empty.
constexpr int NO_HERO_CLASS = HERO_CLASS_COUNT;

// --- taverns and starting heroes (tavern.cpp) ---

// The weekly refresh: every player's pair and the extra pair released, then filled again (a player
// still in the game with the faction of its set-up, the extra pair with none).
void RefreshTavernHeroes();
// Frees both heroes of a pair, except one kept after a retreat or a surrender.
void ReleaseTavernPair(int32_t pair[2]);
// Draws heroes for the empty places of a pair (faction -1: any), each offered with its artifacts put on,
// its spell points full and its starting army.
void FillTavernPair(int32_t pair[2], int faction);
// The lowest free hero of the class; NO_HERO when none.
int FirstFreeHeroOfClass(int heroClass);
// A free hero for a tavern place, by the class chances of the faction's taverns (-1: every class alike),
// never of the partner's class while other classes have free heroes; the first place keeps to the
// faction's own classes while they have any. NO_HERO when none qualifies.
int PickTavernHero(int faction, int partnerClass, bool firstPlace);
// A hero for a player's main town or random hero: in a campaign the hero carried into the scenario at
// the place (1..8) when it is free, else a free hero of the faction's two classes. NO_HERO when none.
int PickStartingHero(int faction, int player, int carriedPlace);
// A starting hero into the main town of every player slot that has one.
void PlaceStartingHeroes();
// The hero's army from its traits: the first starting creature, then maybe the second (or its war
// machine) and the third; with oneCreature a single creature of the first kind only.
void GiveStartingArmy(int hero, bool oneCreature);

// --- the map's towns, heroes and random objects (mapsetup.cpp) ---

// The town list from the map's town definitions: positions, random towns given a faction, names,
// owners, garrisons, buildings, spells and mage guilds, and each town's look on the map.
void BuildTownsFromMap();
// A placed hero's record from its map definition (a hero carried into a campaign scenario keeps its
// record and is only refreshed).
void SetupHeroFromMapDefinition(type_hero& hero, const type_map_hero& definition);
// Random artifacts, monsters and resources become concrete ones, with their look.
void ReplaceRandomObjects();
// Gives the object a cell stands for a template of the cell's kind and subtype (its look), and the kind
// to the other cells of its footprint that stood for its old kind.
void ChangeObjectTemplate(type_map_cell& cell);

// --- random picks (randompicks.cpp) ---

// A creature kind of a level in low..high (war machines never); -1 when none.
int PickRandomCreatureOfLevel(int low, int high);
// An artifact of the classes of the mask (bits 1, 2, 4, 8, 16) not drawn yet, marked drawn; when all
// were drawn the classes start again from the artifacts never to be drawn. NO_ARTIFACT when none is left.
int PickRandomArtifact(int classMask);
// A spell of the level that may be found on the map, not drawn yet, marked drawn; all of the level again
// once every one was drawn. -1 when the level has none.
int PickRandomSpell(int level);
// Every town name can be given again.
void ResetTownNamePools();
// A town name not given yet: one of the faction's 16 names, or of another faction's chosen at random
// once the faction's are used up; number -1 when every name of every faction is given.
struct type_town_name {
  int faction;
  int number;
};
type_town_name DrawTownName(int faction);

// --- a new game (newgame.cpp) ---

// Builds a new game from the map file named (found by FindMapFile) with the set-up, the players' seats
// and the starting bonus choices the front end prepared. startingHeroes (or null): per player a hero id
// to start in the main town, -1 none; the entries placed become -1. 0, or -1 when the map failed to load:
// the game is then reset, never half built.
int StartNewGame(const char* mapFileName, int32_t* startingHeroes, std::string* error = nullptr);
// The same with the map read by loadMap into gpGame (0, or -1 with the reason reported).
int StartNewGameWith(const char* mapFileName, int32_t* startingHeroes, const std::function<int()>& loadMap);
// The first human seat becomes the current player; the viewing player follows it in hot seat (else the
// highest human seat, else 0) and is this machine's player otherwise.
void SelectFirstHumanPlayer();
