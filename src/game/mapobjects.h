// The records of the map objects that keep state between visits, held in lists of the game state: a
// cell of such an object carries its number in the list (creature dwellings, mines and lighthouses, map
// garrisons, boats, black markets, universities, signs and map rumours; the creature-bank sites are
// creaturebank.h's). Their operations (mapobjects.cpp), the rumour of the week (rumours.cpp) and the
// teleporter exits (teleport.cpp) read and change the running game (gpGame). Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/army.h"
#include "game/creaturebank.h"
#include "game/hero.h"
#include "game/placement.h"

class GzReader;
class GzWriter;
struct type_map_cell;

constexpr int MAX_BOATS = 64;

enum : int8_t { DWELLING_ONE_CREATURE = 17, DWELLING_FOUR_CREATURES = 20 };
constexpr int DWELLING1_SUBTYPES = 59;
constexpr int DWELLING4_SUBTYPES = 2;
// The creature of a one-creature dwelling by subtype, and the four of a four-creature dwelling.
extern const int32_t kDwellingCreatures[DWELLING1_SUBTYPES];
extern const int32_t kDwelling4Creatures[DWELLING4_SUBTYPES][4];

struct type_dwelling {
  int8_t objectType = -1;  // 17 one creature, 20 four creatures
  int8_t subtype = -1;
  int32_t creatures[4] = {-1, -1, -1, -1};
  int16_t available[4] = {};
  type_army guards;
  uint8_t x = 255;
  uint8_t y = 255;
  uint8_t level = 255;
  int8_t owner = -1;
  uint8_t flagByte = 255;

  // Used when the map is read: empty guards, the creatures of its type and subtype (which the caller has
  // checked), a refresh, and the owner with its towns' growth bonus.
  void SetOwner(int player);
  // The weekly refresh: available = growth; a dwelling of a level-4 or higher faction creature gets 3
  // weeks of its growth as guards.
  void Refresh();
  // +1 or -1 growth of the first creature in every town of the owner's of that creature's faction.
  void AddGrowthBonus();
  void RemoveGrowthBonus();

  // The saved-game record. Read checks the owner, type, subtype, creature kinds, position and guards
  // and leaves the record as it was on failure.
  bool Write(GzWriter& out) const;
  bool Read(GzReader& in);
};

struct type_mine {
  int8_t owner = -1;
  int8_t kind = 0;  // resource 0..6, 8 for an abandoned mine with no resource, 100 for a lighthouse
  uint8_t abandoned = 0;
  int32_t guardCreature = -1;
  uint8_t guardCount = 0;
  uint8_t x = 0;
  uint8_t y = 0;
  uint8_t level = 0;
};
constexpr int8_t MINE_KIND_ABANDONED = 8;
constexpr int8_t MINE_KIND_LIGHTHOUSE = 100;
// The kinds a mine record may hold, for the map reader, the saved-game writer and its reader alike.
constexpr bool ValidMineKind(int kind) {
  return (kind >= 0 && kind < 7) || kind == MINE_KIND_ABANDONED || kind == MINE_KIND_LIGHTHOUSE;
}

struct type_map_garrison {
  int8_t owner = -1;
  type_army army;
  uint8_t x = 0;
  uint8_t y = 0;
  uint8_t level = 0;
  uint8_t lastByte = 0;
};

// A boat stands on its cell the way a hero does; its state byte (heroAboardFlag) is 1 while a hero is
// aboard.
struct type_boat : type_map_placement {
  // The sprite group of the boat's facing, as for a hero.
  int GetFacingSpriteGroup() const { return type_hero::GetFacingSpriteGroup(facing); }

  uint8_t inUse = 0;
  uint8_t index = 0;
  uint8_t subtype = 0;
  uint8_t facing = 0;
  int8_t owner = -1;
  int32_t heroAboard = -1;
  uint8_t heroAboardFlag = 0;
};

struct type_black_market {
  int32_t artifacts[7] = {-1, -1, -1, -1, -1, -1, -1};
};

struct type_university {
  int32_t skills[4] = {};
};

struct type_sign_text {
  uint8_t hasText = 0;
  std::string text;
};

struct type_rumour {
  std::string text;
  uint8_t told = 0;
};

// The hero standing at a packed position (x, y and level compared); -1 when none.
int FindHeroAt(uint32_t position);
// Takes a boat record (type_game::AllocBoat), announces it unless quiet (message 1057 in a network game
// on this machine's turn, a show-boat replay record) and puts it on its cell as kind 8. The cell must
// lie on the map. The boat index, or -1 when all 64 are taken.
int CreateBoat(int x, int y, int level, int owner, bool quiet, int subtype);
int CountBoats();
// The first boat in use carrying the hero with the hero-aboard flag given; null when none.
type_boat* FindBoatOfHero(int hero, int flag);

// The current rumour from the tavern rumours: an untold one at random, all made untold first when none
// is left.
void PickRandomRumour();
// A ranking rumour (categories 6 to 9 of the kingdom ranking), else a grail rumour or a tavern rumour.
void PickRankingRumour();
// Exit of an underground gate: the partner gate's position when the gate or a hero on its entry cell
// stands there; else no position. Also written to out.
uint32_t FindGateExit(uint32_t& out, const type_map_cell& cell);

// Sum over the slots of count (0 when not positive) x the creature's army value, plus 500 with a hero.
int ArmyStrengthValue(const type_army& army, const type_hero* hero);

// The tavern rumours of randtvrn.txt (256 lines), read once at start-up and kept for the run.
constexpr int TAVERN_RUMOUR_LINES = 256;
extern const char* gTavernRumourTexts[TAVERN_RUMOUR_LINES];
bool LoadRandomTavernTable();
// The compass directions the grail rumour names. No loader fills them yet (no table of the data names
// them); a missing one reads as "".
constexpr int DIRECTION_NAME_COUNT = 9;
extern const char* gDirectionNames[DIRECTION_NAME_COUNT];
