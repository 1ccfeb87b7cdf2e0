// The briefing between the scenarios of a campaign: the campaign's map of regions (completed, open and
// chosen), the campaign's and the chosen scenario's names and descriptions, the map size, the allies and
// enemies, and two or three starting bonuses. Begin stays off until a bonus is picked; it makes the chosen
// scenario's map "campaign.tmp", plays its video and narration and starts the game (result 30722).
// Cancel gives 30721. Game thread only; one briefing is open at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/herowindow.h"

struct EventMessage;

enum : int32_t {
  BRIEF_BEGIN = 30722,
  BRIEF_CANCEL = 30721,
  BRIEF_RESTART = 111,
  BRIEF_VIDEO = 112,
  BRIEF_COMPLETED_FIRST = 130,  // + scenario: its completed picture
  BRIEF_OPEN_FIRST = 162,       // + scenario: its can-be-chosen picture
  BRIEF_CHOSEN_FIRST = 194,     // + scenario: its chosen picture
  BRIEF_BONUS_FIRST = 226,      // + bonus: its picture
  BRIEF_BONUS_FRAME_FIRST = 229,
};
// The blink of the open regions as the briefing opens: six steps of 125 ms, clicks ignored meanwhile.
constexpr int BRIEF_BLINK_STEPS = 6;
constexpr uint32_t BRIEF_BLINK_STEP_MS = 125;

class TCampaignBrief : public heroWindow {
 public:
  // The view flag is for the briefing opened from a running campaign game (not built: always 0 here).
  TCampaignBrief(int unused, bool viewMode);
  ~TCampaignBrief() override;

  void SelectScenario(int scenario);
  void ShowScenarioTexts(int scenario);
  void HideSelectionMarks();
  void ShowPlayerFlags();
  void CreateBonusWidgets();
  void ShowBonusChoices();
  // The number of bonuses the chosen scenario offers (2 or 3).
  int BonusCount() const;
  // The region under a window point (-1 none), from the region map.
  int RegionAt(int32_t windowX, int32_t windowY) const;
  // Begin: the chosen map made "campaign.tmp", its video, the game started. False (the window stays)
  // when the map cannot be moved or the game does not start; the player is told why.
  bool Begin();

  std::vector<uint16_t> regionMap;  // 800 x 600, the widget id of the region under each pixel, 0 none
  int32_t keptMusicVolume = 0;
  std::vector<std::string> bonusTexts;
  int blinkSteps = 0;
  uint32_t nextBlink = 0;
};

extern TCampaignBrief* gCampaignBriefWindow;
extern uint8_t gCampaignBriefViewMode;
extern int32_t gCampaignBriefSelection;
extern int32_t gCampaignBriefHumanColour;
extern uint8_t gCampaignBriefBlinkPending;

// The scenario index a region widget id stands for (-1 none).
int CampaignRegionIndex(int32_t id);
int CampaignBriefHandler(EventMessage& msg);
// Reads "campbttn.txt" line (number + 1): a bonus's text.
std::string CampaignBonusText(int32_t number);
