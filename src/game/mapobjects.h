// The records of the map objects that keep state between visits, held in lists of the game state: a
// cell of such an object carries its number in the list. Their operations, rumours of the week and
// teleporters come with the code of those objects; the game object holds the lists from its
// construction. Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/army.h"
#include "game/hero.h"
#include "game/placement.h"

constexpr int MAX_BOATS = 64;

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
};

struct type_mine {
  int8_t owner = -1;
  int8_t kind = 0;  // resource 0..6, 100 for a lighthouse
  uint8_t abandoned = 0;
  int32_t guardCreature = -1;
  uint8_t guardCount = 0;
  uint8_t x = 0;
  uint8_t y = 0;
  uint8_t level = 0;
};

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

struct type_creature_bank_site {
  type_army guards;
  int32_t rewardResources[7] = {};
  int32_t rewardCreature = -1;
  uint8_t rewardCreatureCount = 0;
  std::vector<int32_t> rewardArtifacts;
};

struct type_sign_text {
  uint8_t hasText = 0;
  std::string text;
};

struct type_rumour {
  std::string text;
  uint8_t told = 0;
};
