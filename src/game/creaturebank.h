// Creature banks: the table of the 11 bank kinds with their four variants (crbanks.txt, read at
// start-up), the record of one bank placed on a map, and how a placed bank gets its guards and
// rewards. Game thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "game/army.h"
#include "game/creature.h"
#include "game/owned_text.h"
#include "game/tablerows.h"

constexpr int CREATURE_BANK_COUNT = 11;
constexpr int CREATURE_BANK_VARIANTS = 4;
// A map numbers its bank sites in 12 bits of the bank's data word.
constexpr int CREATURE_BANK_MAX_SITES = 4096;
// A variant gives at most 255 artifacts of each of its four classes.
constexpr int CREATURE_BANK_MAX_REWARD_ARTIFACTS = 4 * 255;

struct type_creature_bank_variant {
  // Guard kinds are fixed per bank; stacks 0..3 take their counts from the row, and a stack 1..3 with
  // count 0 is empty.
  type_army guards;
  int32_t rewardResources[RESOURCE_COUNT] = {};
  int32_t rewardCreature = -1;  // -1 when the variant gives none
  uint8_t rewardCreatureCount = 0;
  uint8_t chance = 0;               // percent of the banks of this kind that get this variant
  uint8_t upgradeChance = 0;        // percent chance that one guard stack is upgraded
  uint8_t rewardArtifacts[4] = {};  // artifacts of class 2, 4, 8 and 16
};

struct type_creature_bank {
  type_owned_text name;
  type_creature_bank_variant variants[CREATURE_BANK_VARIANTS];
};

extern type_creature_bank gCreatureBankTable[CREATURE_BANK_COUNT];

// One bank on the map, kept in the game's list of creature-bank sites.
struct type_creature_bank_site {
  type_army guards;
  int32_t rewardResources[RESOURCE_COUNT] = {};
  int32_t rewardCreature = -1;  // -1 none
  uint8_t rewardCreatureCount = 0;
  std::vector<int32_t> rewardArtifacts;

  // No guards, no rewards.
  void Clear();
};

// crbanks.txt: bank b uses rows 2 + 4b .. 5 + 4b, one per variant; the bank's name is cell 0 of its
// first row.
constexpr int CREATURE_BANK_TABLE_MIN_ROWS = 2 + CREATURE_BANK_VARIANTS * CREATURE_BANK_COUNT;
// One variant row (26 cells, 0..25) of bank b; false when the row is short.
bool ParseCreatureBankRow(type_creature_bank_variant& variant, int bank, const TableRow& row);
bool FillCreatureBanks(const SpreadsheetRows& rows);
bool LoadCreatureBanks();

// Draws one artifact of the classes in the mask from the game's pool of artifacts not yet given out;
// an id outside 0..126 means none was left.
using ArtifactPicker = std::function<int(int classMask)>;
// Fills a site for a bank of kind bank: variant, guards split over the free slots, rewards, and maybe
// one upgraded guard stack. Takes two draws of gRandom besides the picker's.
void GenerateCreatureBank(type_creature_bank_site& site, int bank, const ArtifactPicker& pickArtifact);
