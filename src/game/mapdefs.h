// What a map file says about its towns, its placed heroes and its timed events, as the records that the
// game state keeps until a game starts from them: a town is set up from its definition, a hero from its
// definition, and a town event grants its town buildings and creatures. The map reader fills them.
// Game thread only.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

#include "game/army.h"

constexpr int MAP_TOWN_NAME_SIZE = 37;
// Buildings in a map file are numbered in the map's own way: numbers 0..40.
constexpr int MAP_BUILDING_NUMBERS = 41;

struct type_map_town {
  int8_t owner = -1;
  uint8_t customBuildings = 0;
  uint64_t builtBuildings = 0;      // map numbers
  uint64_t forbiddenBuildings = 0;  // map numbers
  uint8_t hasFort = 0;
  uint8_t hasGarrison = 0;
  int32_t garrisonKinds[ARMY_SLOTS] = {-1, -1, -1, -1, -1, -1, -1};
  int32_t garrisonCounts[ARMY_SLOTS] = {};
  uint8_t hasName = 0;
  char name[MAP_TOWN_NAME_SIZE] = {};
  uint8_t faction = 0;  // the template's subtype
  uint8_t arrangement = 0;
  std::bitset<70> spells;
};

constexpr int MAP_HERO_NAME_SIZE = 13;

struct type_map_hero {
  int8_t owner = 0;
  int32_t heroId = 0;
  uint8_t hasName = 0;
  char name[MAP_HERO_NAME_SIZE] = {};
  int32_t experience = 0;
  uint8_t hasPortrait = 0;
  uint8_t portrait = 0;
  uint8_t hasSkills = 0;
  int32_t skillCount = 0;
  uint8_t skills[8] = {};
  uint8_t skillLevels[8] = {};
  uint8_t hasArmy = 0;
  int32_t armyKinds[ARMY_SLOTS] = {};
  int16_t armyCounts[ARMY_SLOTS] = {};
  uint8_t arrangement = 0;
  uint8_t hasArtifacts = 0;
  uint8_t worn[18] = {};
  uint8_t backpack[64] = {};
  uint8_t backpackCount = 0;
  uint32_t position = 0;
  uint8_t patrolRadius = 0;
};

struct type_timed_event {
  std::string message;
  int32_t resources[7] = {};
  uint8_t players = 0;  // bit per player colour
  uint8_t appliesToComputer = 0;
  uint16_t firstDay = 0;  // 1 is the first day of the game
  uint16_t repeatInterval = 0;
};

struct type_town_event : type_timed_event {
  uint8_t town = 0;            // index of the town among the map town definitions
  uint64_t buildings = 0;      // low 48 bits, map numbers
  uint16_t creatures[7] = {};  // per dwelling level
};
