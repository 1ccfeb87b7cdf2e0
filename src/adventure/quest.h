// The quest record of a quest-giving map object (kind 83): the artifact it asks for and the reward it
// pays. The map keeps the records in a list; the object's data word is the record's index. This file
// gives the record (22 bytes, the same in memory order and in saved games), its message-number draw and
// the list's saved form. The visit, hand-over and reward rules come with the adventure map's visits.
// Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class GzReader;
class GzWriter;

enum : int32_t {
  QUEST_REWARD_EXPERIENCE = 1,
  QUEST_REWARD_SPELL_POINTS = 2,
  QUEST_REWARD_MORALE = 3,
  QUEST_REWARD_LUCK = 4,
  QUEST_REWARD_RESOURCE = 5,
  QUEST_REWARD_PRIMARY_SKILL = 6,
  QUEST_REWARD_SECONDARY_SKILL = 7,
  QUEST_REWARD_ARTIFACT = 8,
  QUEST_REWARD_SPELL = 9,
  QUEST_REWARD_CREATURES = 10,
};
constexpr size_t QUEST_SAVED_SIZE = 22;
constexpr int QUEST_MESSAGE_COUNT = 48;
constexpr int QUEST_TEXT_SETS = 3;

struct type_quest {
  int32_t wantedArtifact = -1;
  int32_t rewardKind = 0;
  int32_t rewardValue = 0;   // amount, resource, skill, artifact, spell or creature kind by the kind
  int32_t rewardAmount = 0;  // resource amount, skill change or level, creature count
  uint8_t done = 0;
  uint8_t completingPlayer = 255;
  uint8_t visitedPlayers = 0;   // bit per player
  uint8_t acceptedPlayers = 0;  // bit per player
  uint8_t textSet = 0;          // 0..2
  uint8_t messageNumber = 0;    // 0..47: the giver's name

  // Draws the message number from the numbers 0..47 without repeating one until all 48 were given (the
  // pool of the program's run, refilled when it runs out).
  void PickRandomMessage();

  // The 22 bytes. Deserialize checks the reward kind (1..10, or -1 for a quest done at once), the
  // artifact, the reward's ids and every byte field against its range, and leaves the record as it was
  // when a check fails.
  void Serialize(uint8_t out[QUEST_SAVED_SIZE]) const;
  bool Deserialize(const uint8_t in[QUEST_SAVED_SIZE], std::string* error);
};

// The quest list in a saved game: a 16-bit count, then each record. 0, or -1 at a short write or read
// (or a bad record); records read before a failure stay in the list.
int WriteQuests(GzWriter& out, const std::vector<type_quest>& quests);
int ReadQuests(GzReader& in, std::vector<type_quest>& quests);

// Makes every message number available again. Tests only.
void ResetQuestMessagePoolForTests();
