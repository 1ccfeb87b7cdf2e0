// The campaign progress kept by the game object: which campaign and scenario is played, how each scenario
// ended, the heroes and the artifact carried into the next scenario, and the fixed rules of each campaign
// scenario (heroes carried, the block of carried heroes a scenario starts from, the experience limit, the
// difficulty). A campaign's saved game carries the record whole in its 26,281-byte saved form; its reader
// checks every index, count and id before the record takes it. Also the settings and the starting bonus
// applied when a campaign scenario begins. Game thread only.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/byte_reader.h"
#include "game/hero.h"

class type_game;

constexpr int CAMPAIGN_COUNT = 8;
constexpr int CAMPAIGN_SCENARIOS = 32;
constexpr int CARRIED_BLOCKS = 2;
constexpr int CARRIED_HEROES = 8;
// An end block that empties both blocks and stores no hero.
constexpr int32_t CARRIED_BLOCK_NONE = 3;
// A start block chosen by the starting-bonus option.
constexpr int32_t CARRIED_BLOCK_BY_OPTION = 2;

constexpr size_t CAMPAIGN_SAVED_SIZE = 26281;
constexpr size_t CAMPAIGN_SCENARIO_SAVED_SIZE = 27;
// Offsets of the saved form's fields.
constexpr size_t CAMPAIGN_SCENARIO_COUNT_OFFSET = 5;
constexpr size_t CAMPAIGN_COMPLETED_OFFSET = 110;
constexpr size_t CAMPAIGN_DAYS_OFFSET = 366;
constexpr size_t CAMPAIGN_SCORES_OFFSET = 878;
constexpr size_t CAMPAIGN_OPTION_OFFSET = 1398;
constexpr size_t CAMPAIGN_TABLE_OFFSET = 1402;
constexpr size_t CAMPAIGN_ARTIFACT_OFFSET = 8314;
constexpr size_t CAMPAIGN_HEROES_OFFSET = 8319;
constexpr size_t CAMPAIGN_HERO_COUNTS_OFFSET = 26271;
constexpr size_t CAMPAIGN_PLACED_OFFSET = 26273;

// The fixed rules of one campaign scenario.
struct type_campaign_scenario {
  int32_t experienceLimit = INT32_MAX;  // heroes gain no experience above it
  int8_t brought = 0;                   // heroes brought into the scenario
  int8_t carryCount = 0;                // heroes carried out when it is completed
  int32_t startBlock = 0;               // 0, 1, or CARRIED_BLOCK_BY_OPTION
  int32_t endBlock = 0;                 // 0, 1, or CARRIED_BLOCK_NONE
  int32_t carryArtifacts[2] = {-1, -1};
  int8_t carryArtifactKeys[2] = {0, 0};  // key byte of each
  uint8_t blockBytes[2] = {0, 0};        // shown by the campaign screens per resolved start block
  uint8_t difficulty = 0;
};

class type_campaign_progress {
 public:
  type_campaign_progress() { Reset(); }

  // Everything cleared: scenario 0 of campaign 0, no scenario count, no results, no option (-1), the
  // built-in scenario table, no carried artifact, both carried blocks empty (0xFF) and no placed heroes.
  void Reset();
  // The built-in rules of the campaign scenarios.
  void InitScenarioTable();
  // A block (0 or 1) empty: every byte 0xFF, its count 0; and no placed heroes.
  void ClearCarriedHeroBlock(int block);

  // The entry of the current campaign and scenario; null when either is out of range.
  type_campaign_scenario* CurrentScenario();
  const type_campaign_scenario* CurrentScenario() const;

  // Before a campaign scenario begins: its special set-up by campaign, scenario and option, the start
  // block resolved from the option, and its difficulty into the game's set-up.
  void ApplyScenarioSettings(type_game& game);
  // As a campaign scenario starts: the carried artifact to the local player's first hero (and its key
  // mark), then the bonus of the chosen option.
  void ApplyStartingBonus(type_game& game);
  // The rounded average score of the campaign's scenarios, times 5. The scenario count must be above 0.
  int AverageScore() const;
  // Days taken by the completed scenarios of the campaign.
  int TotalDays() const;

  // A carried hero (slot below the block's count) as its record; false for an empty or unused slot.
  bool GetCarriedHero(int block, int slot, type_hero& hero) const;
  // Stores a hero's whole image in a slot of a block (the count is the caller's).
  void SetCarriedHero(int block, int slot, const type_hero& hero);

  // The saved form (26,281 bytes). A read checks indices, counts, blocks, artifacts, key bytes,
  // difficulties, hero ids and the carried heroes' images, and leaves the record as it was on failure.
  void Serialize(std::string& out) const;
  bool Deserialize(ByteReader& reader);
  // Over the saved-game stream: 0, or -1 on a short write, or a short or bad read.
  int Write(gzFile stream) const;
  int Read(gzFile stream);

  int8_t currentScenario = 0;  // 0-based
  int8_t currentCampaign = 0;  // 0-based
  uint8_t cleared2[3] = {};
  int32_t scenarioCount = 0;
  // A cheat code was used in some scenario of this campaign (byte 9, which nothing else uses: 0 in a
  // record written without a cheat).
  uint8_t cheated = 0;
  uint8_t cleared10[100] = {};
  uint8_t completed[CAMPAIGN_COUNT][CAMPAIGN_SCENARIOS] = {};
  int16_t daysTaken[CAMPAIGN_COUNT][CAMPAIGN_SCENARIOS] = {};
  int16_t scores[CAMPAIGN_COUNT][CAMPAIGN_SCENARIOS] = {};
  uint8_t cleared1390[8] = {};
  int32_t chosenOption = -1;  // starting-bonus option 0..2, -1 none
  type_campaign_scenario scenarios[CAMPAIGN_COUNT][CAMPAIGN_SCENARIOS];
  int32_t carriedArtifact = -1;
  int8_t carriedArtifactKey = 0;
  // The carried heroes as whole hero images, kept byte for byte; every byte 0xFF in an empty slot.
  uint8_t carriedHeroes[CARRIED_BLOCKS][CARRIED_HEROES][HERO_IMAGE_SIZE];
  int8_t carriedHeroCount[CARRIED_BLOCKS] = {};
  int8_t placedHeroes[CARRIED_HEROES];  // ids of the carried heroes placed in this scenario, -1 none
};
