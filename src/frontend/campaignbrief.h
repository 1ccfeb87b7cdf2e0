// The briefing between the scenarios of a campaign: the campaign's map of regions (completed, open and
// chosen), the campaign's and the chosen scenario's names and descriptions, the map size, the allies and
// enemies, and two or three starting bonuses. Begin stays off until a bonus is picked; it makes the chosen
// scenario's map "campaign.tmp", plays its video and narration and starts the game (result 30722).
// Cancel gives 30721. Opened over a running campaign game (view mode) nothing can be chosen: Restart (111)
// and Video take Begin's place, and closing puts the game back as it was. Game thread only; one briefing is
// open at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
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
  // The view flag: opened from a running campaign game.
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

// What of a game a look at the briefing may change, kept while it is open in view mode and put back when
// it closes: the scenario's header, set-up and conditions, the campaign record, the players, the save name
// the eliminated flags and the current player.
struct type_scenario_state {
  type_map_header header;
  type_game_setup setup;
  type_victory_condition victory;
  type_loss_condition loss;
  type_campaign_progress campaign;
  type_player players[MAX_PLAYERS];
  char saveName[SAVE_NAME_SIZE] = {};
  uint8_t eliminated[MAX_PLAYERS] = {};
  int32_t currentPlayer = 0;
};
void CopyScenarioState(type_scenario_state& to, const type_game& from);
void CopyScenarioState(type_game& to, const type_scenario_state& from);
// Set while a briefing is open in view mode.
extern std::unique_ptr<type_scenario_state> gSaveBackup;

extern TCampaignBrief* gCampaignBriefWindow;
extern uint8_t gCampaignBriefViewMode;
extern int32_t gCampaignBriefSelection;
extern int32_t gCampaignBriefHumanColour;
extern uint8_t gCampaignBriefBlinkPending;

// The scenario index a region widget id stands for (-1 none).
int CampaignRegionIndex(int32_t id);
int CampaignBriefHandler(EventMessage& msg);
// The right-click text of the current campaign's region of a scenario ("regions.txt"); null for none.
const char* CampaignRegionText(int scenario);
// The briefing in view mode over the running campaign game: its window-manager result (111 Restart).
int32_t RunCampaignBriefView();
// The map's scenario information opens the briefing in view mode while a campaign is played (other games
// keep the information installed before). Called once at the program's start.
void InstallCampaignBriefHooks();
// Reads "campbttn.txt" line (number + 1): a bonus's text.
std::string CampaignBonusText(int32_t number);
