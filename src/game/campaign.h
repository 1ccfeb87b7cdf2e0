// The campaign progress kept by the game object: which campaign and scenario is played and how each
// scenario ended. The scenario table, the carried heroes and artifact and the record's saved form come
// with the campaign's own code. Game thread only.
#pragma once

#include <cstdint>

constexpr int CAMPAIGN_COUNT = 8;
constexpr int CAMPAIGN_SCENARIOS = 32;

struct type_campaign_progress {
  int8_t currentScenario = 0;  // 0-based
  int8_t currentCampaign = 0;  // 0-based
  int32_t scenarioCount = 0;
  uint8_t completed[CAMPAIGN_COUNT][CAMPAIGN_SCENARIOS] = {};
  int16_t daysTaken[CAMPAIGN_COUNT][CAMPAIGN_SCENARIOS] = {};
  int16_t scores[CAMPAIGN_COUNT][CAMPAIGN_SCENARIOS] = {};
  int32_t chosenOption = -1;  // starting-bonus option 0..2, -1 none
};
