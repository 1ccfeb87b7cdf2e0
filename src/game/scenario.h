// The scenario's records inside the game state: the scenario header with its eight player slots and its
// team table, the special victory and loss conditions, and the set-up block of choices made before a
// game; their map-file forms (scenario_read.cpp), their saved-game forms (scenario_save.cpp) and the
// search for map files (mapfile.cpp). A map file is a gzip stream holding the scenario header, the
// rumours and the map body, in that order; the system only reads map files. Game thread only.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>

#include "game/position.h"

class GzReader;
class GzWriter;
class type_hero;
class type_town;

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

// The scenario format the front end starts.
constexpr uint32_t MAP_FORMAT_ID = 14;

class type_map_header {
 public:
  type_map_header() { ResetPlayerSlots(); }
  void ResetPlayerSlots();
  // The team number of a player 0..7 (with no teams, player i is team i).
  int TeamOf(int player) const { return team[player]; }

  // The scenario header of a map file: into this header, the victory and loss conditions of the running
  // game (gpGame) and its hero owners (the heroes the map makes unavailable). 0, or -1 at the first short
  // read or value out of range, with the reason in the reader; what was read before stays. A name or
  // description too long for its field fails the read with "count < MAP_NAME_LENGTH" or
  // "count < MAP_DESC_LENGTH" in the reason.
  int Read(GzReader& in);
  // Opens the map file by its name (FindMapFile), reads its header and closes it: 0, or -1 with the
  // reason logged.
  int LoadFromMapFile(const char* fileName);
  // The header's saved-game form with its conditions (those of gpGame). The reader is given the saved
  // game's version; it recounts the players and keeps each slot's hero-choice byte.
  int WriteSave(GzWriter& out) const;
  int ReadSave(GzReader& in, uint32_t version);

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
enum : uint8_t { LOSS_LOSE_TOWN = 0, LOSS_LOSE_HERO = 1, LOSS_TIME_LIMIT = 2 };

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

  // The tests of each kind against the running game (victory_conditions.cpp). Each first requires its own
  // kind; when the condition is met it sets satisfied and the winner and answers true, and the caller
  // runs CheckVictoryAndLoss. Kinds 0, 1, 2, 6, 8, 9 and 10 need a current player still in the game whose
  // team has a human seat (or the condition applies to computers); kinds 3, 4, 5 and 7 only a current
  // player still in the game.
  bool CheckAcquireArtifact();
  bool CheckAccumulateCreatures();
  bool CheckAccumulateResources();
  // A condition naming no town is never met.
  bool CheckUpgradeTown();
  bool CheckBuildGrail();
  bool CheckDefeatHero(int winningPlayer, const type_hero* defeated);
  bool CheckCaptureTown();
  bool CheckDefeatMonster(const type_hero* hero, uint32_t position);
  bool CheckFlagDwellings();
  bool CheckFlagMines();
  bool CheckTransportArtifact(const type_hero* hero, uint32_t position);
  // Whether the town stands at the condition's town position, or the condition names any town.
  bool IsTargetTown(const type_town& town) const;
  bool NamesAnyTown() const { return townX == -1 && townY == -1 && townLevel == -1; }
  uint32_t TownPosition() const { return PackPosition(townX, townY, townLevel); }
};

struct type_loss_condition {
  uint8_t kind = CONDITION_NONE;
  int32_t townX = 0, townY = 0, townLevel = 0;
  int32_t heroX = 0, heroY = 0, heroLevel = 0;
  int32_t targetHero = 0;
  uint16_t dayLimit = 0;
  uint8_t satisfied = 0;
  uint8_t loser = 255;

  // The tests of each kind (victory_conditions.cpp), as for the victory condition. The town's owner
  // before a capture loses it; a lost hero leaves the losing player for the caller to set (its owner);
  // at the time limit the current player loses, and with it every player.
  bool CheckLoseTown(int losingPlayer, const type_town& town);
  bool CheckLoseHero(const type_hero* hero);
  bool CheckTimeLimit();
  uint32_t TownPosition() const { return PackPosition(townX, townY, townLevel); }
};

// The condition records after their kind byte, in the map file's and in the saved game's forms: 0, or -1
// at a short read or write or a value out of range (positions are checked against the map size and
// levels of the header being read).
int ReadVictoryConditionDetails(int kind, GzReader& in, const type_map_header& header);
int WriteVictoryConditionSave(int kind, GzWriter& out);
int ReadVictoryConditionSave(int kind, GzReader& in, const type_map_header& header);
int ReadLossConditionDetails(int kind, GzReader& in, const type_map_header& header);
int WriteLossConditionSave(int kind, GzWriter& out);
int ReadLossConditionSave(int kind, GzReader& in, uint32_t version, const type_map_header& header);

// A map string of at most limit characters: its length, or -1 when it can't be read or is longer.
int GzReadString32(GzReader& in, std::string& text, size_t limit, const char* what);

// Where a map file is found: "data/maps/<language code>/<name>" below the working directory, else the
// user folder's "pref/maps/<name>". A name holding a folder separator or "..", or an empty one, is
// never looked up (the log says it was refused). The path found, or "" when neither opens.
std::string FindMapFile(const char* fileName);
// The language code of the configured language ("EN" .. "RU"), "EN" for an unknown number.
const char* MapLanguageCode();

constexpr int MAP_FILE_NAME_SIZE = 351;
// The map file a new game reads (type_game::LoadMapFile).
extern char gNewGameMapName[MAP_FILE_NAME_SIZE];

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
