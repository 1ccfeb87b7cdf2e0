// The network records of a battle started on the map: message 1005 (the whole battle: position, seed,
// outcome, both owners' gold, both armies, the town and both heroes) and message 1011 (a hero's level
// choice after a won defence). Both are built here and read back only after every field was checked, so
// a peer's bad record is dropped whole instead of reaching the game. Any thread; no globals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/army.h"
#include "game/hero.h"
#include "game/town.h"

constexpr int32_t NET_MSG_BATTLE_RECORD = 1005;
constexpr int32_t NET_MSG_LEVEL_PICK = 1011;
constexpr size_t BATTLE_RECORD_SIZE = 2792;
constexpr size_t LEVEL_PICK_SIZE = 60;
// The town travels as its own fixed image, apart from its saved record.
constexpr size_t BATTLE_TOWN_IMAGE_SIZE = 376;

// Offsets of message 1005.
enum : size_t {
  BATTLE_RECORD_POSITION = 20,
  BATTLE_RECORD_HAS_ATTACKER = 24,
  BATTLE_RECORD_HAS_TOWN = 25,
  BATTLE_RECORD_HAS_DEFENDER = 26,
  BATTLE_RECORD_SEED = 28,
  BATTLE_RECORD_WINNER = 32,
  BATTLE_RECORD_RETREATED = 36,
  BATTLE_RECORD_SURRENDERED = 37,
  BATTLE_RECORD_ATTACKER_OWNER = 40,
  BATTLE_RECORD_ATTACKER_GOLD = 44,
  BATTLE_RECORD_DEFENDER_OWNER = 48,
  BATTLE_RECORD_DEFENDER_GOLD = 52,
  BATTLE_RECORD_ATTACKER_ARMY = 56,
  BATTLE_RECORD_DEFENDER_ARMY = 112,
  BATTLE_RECORD_TOWN = 168,
  BATTLE_RECORD_ATTACKER_HERO = 544,
  BATTLE_RECORD_DEFENDER_HERO = 1666,
  BATTLE_RECORD_RESERVED = 2788,
};

// What a battle record says. The objects are whole copies; the presence flags say which of them count.
struct BattleRecord {
  int32_t fromPlayer = -1;
  int32_t senderId = 0;
  uint32_t position = 0;
  bool hasAttacker = false;
  bool hasTown = false;
  bool hasDefender = false;
  int32_t seed = 0;
  int32_t winner = 0;  // 0 attacker, 1 defender, -1 neither
  uint8_t retreated = 0;
  uint8_t surrendered = 0;
  int32_t attackerOwner = -1;
  int32_t attackerGold = 0;
  int32_t defenderOwner = -1;
  int32_t defenderGold = 0;
  type_army attackerArmy;
  type_army defenderArmy;
  type_town town;
  type_hero attackerHero;
  type_hero defenderHero;
};

// A fresh record as NetMsg::InitBattle makes it: header (from-player -1, sender 0, 1005, 2792, 0), both
// armies empty, a default town and two default heroes, everything else 0.
std::vector<uint8_t> InitBattleRecordMsg();
// The message of a record (header from the record's from-player and sender; the town zeros without one).
std::vector<uint8_t> BuildBattleRecordMsg(const BattleRecord& record);
// Checks and reads a received 1005: length 2792, whole and plain, owners -1..7, army kinds and counts,
// the town's owner, faction and heroes, the heroes' ids 0..127, levels 0..3, primaries 0..99, skill count
// up to 8. False with the fault in error (nothing of out is to be used then).
// Positions are checked against the bounds of the running game's map.
bool ReadBattleRecordMsg(const std::vector<uint8_t>& message, const type_record_bounds& bounds, BattleRecord& out,
                         std::string& error);

// The rights a received record must hold beside its form: a battle the player in turn started (its
// attacker), with heroes and a town that are their owners' here, fought on this machine against its own
// player. False with the reason otherwise. Reads the running game (gpGame) and the turn globals.
bool BattleRecordRightsHold(const BattleRecord& record, std::string& why);

// The town's fixed image and its checked reading.
void WriteBattleTownImage(const type_town& town, uint8_t out[BATTLE_TOWN_IMAGE_SIZE]);
bool ReadBattleTownImage(const uint8_t in[BATTLE_TOWN_IMAGE_SIZE], const type_record_bounds& bounds, type_town& town,
                         std::string& error);

// A hero's level choice (message 1011).
struct LevelPick {
  int32_t fromPlayer = -1;
  int32_t hero = -1;
  int8_t skillLevels[28] = {};
  int8_t primaries[4] = {};
  uint8_t skillCount[4] = {};  // the hero's skill count byte and the three after it
};
// NetMsg::InitLevelPick: the hero's id, its skill count word, its skill levels and primary skills.
std::vector<uint8_t> BuildLevelPickMsg(const type_hero& hero);
bool ReadLevelPickMsg(const std::vector<uint8_t>& message, LevelPick& out, std::string& error);
// The choice onto the hero (skill levels, primaries and skill count).
void ApplyLevelPick(const LevelPick& pick, type_hero& hero);
