// Quest givers: a map object of kind 83 asks for one artifact and pays a reward to the hero who brings
// it. The map keeps one quest record per object in a list; the object's data word is the record's index.
// This file holds the record (22 bytes, the same in memory order and in saved games) that the map keeps,
// with its one reader and one writer for saved games; the giver's texts ("seerhut.txt") and the
// dispatcher's slot are adventure/quest.h's. The visit, its questions and the reward are the adventure
// map's (adventure/quest.cpp), as is the saved form's code. The map reader creates the records, the
// dispatcher visits them (type 83), the right-click text and the quest log read them.
//
// Per player a quest goes: not visited, visited (bit in visitedPlayers), accepted (bit in
// acceptedPlayers), and done (shared: once anyone completes it, every later visitor is told so).
//
// Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class GzReader;
class GzWriter;
class type_hero;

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

  // The 22 bytes. Deserialize checks every field: the wanted artifact (0..126), the reward kind (1..10)
  // and the ids and amounts the kind names, the done flag, the completing player, the text set (0..2)
  // and the message number (0..47); it leaves the record as it was when a check fails. A record the map
  // reader made done at once (no wanted artifact or no reward: -1) is read back only with its done flag.
  void Serialize(uint8_t out[QUEST_SAVED_SIZE]) const;
  bool Deserialize(const uint8_t in[QUEST_SAVED_SIZE], std::string* error);

  // A visit by a hero of the current player; human is passed on to the reward (the join window and the
  // artifact's placing differ for the computer).
  void Visit(type_hero& hero, bool human);
  // Asks whether the hero hands the artifact over, and completes the quest on Yes.
  void Complete(type_hero& hero, bool human);
  // Pays the reward. A reward the hero cannot take (full backpack, eight skills known, no spell book,
  // too little wisdom, a skill already at the level) is skipped without a word.
  void GiveReward(type_hero& hero, bool human);
  // What the question boxes show of the reward: its picture kind, and the amount under it (-1 and -1 for
  // a kind outside 1..10).
  int32_t GetRewardAmount(const type_hero& hero) const;
  int32_t GetRewardPicture() const;

 private:
  // The quest is done by the current player: the artifact taken (the spell scroll is never taken), the
  // reward paid.
  void Finish(type_hero& hero, bool human);
};

// The quest list in a saved game: a 16-bit count, then each record. 0, or -1 at a short write or read
// (or a bad record). The reader empties the list and appends each record as it is read, so a count that
// promises more than the stream holds costs nothing; records read before a failure stay in the list (the
// saved game's load is staged and drops them with the rest).
int WriteQuests(GzWriter& out, const std::vector<type_quest>& quests);
int ReadQuests(GzReader& in, std::vector<type_quest>& quests);

// Makes every message number available again. Tests only.
void ResetQuestMessagePoolForTests();
