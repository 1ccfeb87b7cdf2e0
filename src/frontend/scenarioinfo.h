// The scenario information dialog: from the adventure map, a read-only view of the running scenario (its
// name, description, map size, victory and loss conditions in words, difficulty, allies and enemies, the
// turn duration) with one row per playing player (flag, name, player type, handicap, town, starting hero
// and bonus). In a campaign the campaign briefing opens instead, in its view mode. It reads the game state
// and never changes it.
//
// Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/herowindow.h"
#include "shell/widget.h"

class Bitmap816;
class Bitmap16Bit;
class CSprite;
class type_game;
struct type_victory_condition;
struct type_loss_condition;

constexpr int SCENARIO_INFO_TEXT_SIZE = 1024;
constexpr int32_t SCENARIO_INFO_CLOSE = 185;
enum : int32_t {
  SCENARIO_INFO_HERO_SPOT = 301,   // 301..308 by slot
  SCENARIO_INFO_TOWN_SPOT = 309,   // 309..316
  SCENARIO_INFO_BONUS_SPOT = 317,  // 317..324
  SCENARIO_INFO_TEAMS = 326,
};

// The victory and loss conditions in words, into a caller's buffer (cut to its size, always terminated).
void FormatVictoryConditionText(const type_game& game, const type_victory_condition& victory, char* buffer,
                                size_t size);
void FormatLossConditionText(const type_game& game, const type_loss_condition& loss, char* buffer, size_t size);
// The month, week and day of a limit day d: (d - 1) / 28 + 1, ((d - 1) mod 28) / 7 + 1, (d - 1) mod 7 + 1.
void LimitDayDate(int day, int& month, int& week, int& dayOfWeek);
// The slots that have a row, in slot order: those whose set-up position is not negative. Answers how many.
int ScenarioInfoRowSlots(const type_game& game, int (&slots)[8]);

// One player's row.
class CAdvancedOption : public widget {
 public:
  CAdvancedOption(int row, int slot);
  ~CAdvancedOption() override;
  int HandleMessage(EventMessage& msg) override;
  void Draw() override;

  int row;
  int slot;
  Bitmap816* panel = nullptr;
  Bitmap816* flag = nullptr;
  Bitmap816* portrait = nullptr;
  CSprite* towns = nullptr;
  CSprite* bonuses = nullptr;
};

class CScenarioInfoDlg : public CAdvPopup {
 public:
  CScenarioInfoDlg();
  ~CScenarioInfoDlg() override;
  // Right clicks on a row's hero, town or bonus, or on the teams, show what they are; others the widget's
  // right-click text.
  bool ShowWidgetHelp(int32_t id) override;
  int OnWidgetClick(int32_t id, bool& closeDialog) override;

  // The slot of each row (-1 past the last).
  int rowSlots[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  int rowCount = 0;
  std::string victoryText;
  std::string lossText;
};

// The scenario information dialog up, or null.
extern CScenarioInfoDlg* gScenarioInfoDialog;

// From the adventure map: the campaign briefing in view mode during a campaign (a restart choice sets the
// map's pending command), otherwise the dialog.
void ShowScenarioInfoDialog();
void InstallScenarioInfoHooks();
