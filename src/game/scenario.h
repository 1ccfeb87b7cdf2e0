// The scenario's records inside the game state: the scenario header with its eight player slots and its
// team table, the special victory and loss conditions, and the set-up block of choices made before a
// game. Their readers and writers come with the map file's code; the records and their resets live here
// because the game object holds them from its construction. Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "game/position.h"

constexpr int MAP_NAME_LENGTH = 60;
constexpr int MAP_DESC_LENGTH = 350;

struct type_map_player_slot {
  uint8_t humanMayPlay = 0;
  uint8_t computerMayPlay = 0;
  int32_t slotValue = -1;
  uint8_t allowedTowns = 0;  // bit t: town type t
  uint8_t townChoiceFree = 0;
  uint8_t hasMainTown = 0;
  uint32_t mainTownPosition = 0;
  uint8_t heroChoice = 0;
  int32_t mainHero = -1;
  int32_t mainHeroPortrait = -1;
  char mainHeroName[12] = {};
};

class type_map_header {
 public:
  type_map_header() { ResetPlayerSlots(); }
  void ResetPlayerSlots();
  // The team number of a player 0..7 (with no teams, player i is team i).
  int TeamOf(int player) const { return team[player]; }

  uint32_t formatId = 0;
  uint8_t headerFlag = 0;
  uint8_t difficulty = 0;
  uint8_t playerCount = 0;
  uint8_t minHumans = 0;
  uint8_t maxHumans = 0;
  uint8_t reserved[2] = {};
  uint8_t teamCount = 0;
  int8_t team[8] = {};
  uint32_t mapSize = 0;
  uint8_t twoLevels = 0;
  type_map_player_slot slots[8];
  std::string name;
  std::string description;
};

enum : uint8_t {
  VICTORY_ACQUIRE_ARTIFACT = 0,
  VICTORY_ACCUMULATE_CREATURES = 1,
  VICTORY_ACCUMULATE_RESOURCE = 2,
  VICTORY_UPGRADE_TOWN = 3,
  VICTORY_BUILD_GRAIL = 4,
  VICTORY_DEFEAT_HERO = 5,
  VICTORY_CAPTURE_TOWN = 6,
  VICTORY_DEFEAT_MONSTER = 7,
  VICTORY_FLAG_DWELLINGS = 8,
  VICTORY_FLAG_MINES = 9,
  VICTORY_TRANSPORT_ARTIFACT = 10,
  CONDITION_NONE = 255,
};

struct type_victory_condition {
  uint8_t kind = CONDITION_NONE;
  uint8_t standardVictoryAllowed = 0;
  uint8_t appliesToComputer = 0;
  int32_t artifact = 0;
  int32_t creatureKind = 0;
  int32_t creatureCount = 0;
  int32_t resource = 0;
  int32_t resourceAmount = 0;
  int32_t townX = 0, townY = 0, townLevel = 0;  // -1, -1, -1 for a grail in any town
  uint8_t hallLevel = 0;
  uint8_t castleLevel = 0;
  int32_t heroX = 0, heroY = 0, heroLevel = 0;
  int32_t targetHero = 0;
  int32_t monsterX = 0, monsterY = 0, monsterLevel = 0;
  uint8_t satisfied = 0;
  uint8_t winner = 255;
};

struct type_loss_condition {
  uint8_t kind = CONDITION_NONE;
  int32_t townX = 0, townY = 0, townLevel = 0;
  int32_t heroX = 0, heroY = 0, heroLevel = 0;
  int32_t targetHero = 0;
  uint16_t dayLimit = 0;
  uint8_t satisfied = 0;
  uint8_t loser = 255;
};

constexpr int MAP_FILE_NAME_SIZE = 351;

// The choices made before a game (436 bytes in the saved game).
struct type_game_setup {
  type_game_setup() { Reset(); }
  void Reset();

  uint8_t playerOrder[8];
  uint8_t handicap[8];    // 255 for a player not in the game
  int32_t townChoice[8];  // town type 0..7, -1 for a player not in the game
  uint8_t humanSeat[8];   // seat number, 10 for a computer player, 255 not in the game
  uint8_t difficulty;     // 0..4
  char mapFileName[MAP_FILE_NAME_SIZE];
  uint8_t furtherBytes[8];
  uint16_t keptWord;
  uint8_t humanPlayerCount;
  uint8_t turnDuration;
  uint8_t startingHero[8];   // 255 none
  uint8_t startingBonus[8];  // 0 artifact, 1 gold, 2 resource, 3 random
};
