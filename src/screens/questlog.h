// The quest log: a player's open quests, one row each, naming the wanted artifact and the giver's
// message. A quest is open for the player who accepted it until anyone completes it; a quest only visited
// is not in the log. Sixteen rows show at a time; the slider scrolls the list. Opened by OpenQuestLog from
// the adventure map's quest-log button, the hero screen and the hero trade screen.
//
// Game thread only; one log is open at a time (gpQuestLog).
#pragma once

#include <cstdint>
#include <vector>

#include "shell/herowindow.h"

struct type_quest;

constexpr int32_t QUEST_LOG_WIDTH = 389;
constexpr int32_t QUEST_LOG_HEIGHT = 535;
constexpr int32_t QUEST_LOG_X = 205;  // beside the centred 800-pixel base screen's left edge
constexpr int32_t QUEST_LOG_Y = 32;
constexpr int QUEST_LOG_ROWS = 16;
enum : int32_t {
  QUEST_LOG_ID_BACKGROUND = 0,
  QUEST_LOG_ID_FIRST_ROW = 1,  // rows 1..16
  QUEST_LOG_ID_SLIDER = 17,
  QUEST_LOG_ID_LEAVE = 30722,
};
// The general text of a row: the artifact's name and the giver's message.
constexpr int QUEST_LOG_ROW_TEXT = 465;

// The indexes of the quest records open for player p, in record order: accepted by p (bit p of the
// accepted players) and not done. Empty for a player index outside 0..7.
std::vector<int> CollectOpenQuests(const std::vector<type_quest>& quests, int player);
// The text of a row for a quest record, into gTextBuffer (answered).
const char* QuestLogRowText(const type_quest& quest);

class TQuestLogWindow : public CAdvPopup {
 public:
  // The background, the sixteen rows (empty), the slider (one value) and the leave button.
  TQuestLogWindow();
  ~TQuestLogWindow() override;
  // The popup's common handling first (a non-zero answer is final), then the message box's buttons: the
  // leave click ends the window with its id, an expired close deadline with 9999.
  int WindowHandler(EventMessage& msg) override;
  // Writes the sixteen rows from the entry at the top; rows past the end of the list are emptied.
  void FillRows();

  std::vector<int> quests;
  int top = 0;
};

// The open log, null when none is.
extern TQuestLogWindow* gpQuestLog;

// Builds the log of player p, fills it, runs it modally and deletes it.
void OpenQuestLog(int player);
// The slider's report: the list from the value at the top row, rows rewritten and the window redrawn.
void QuestLogSliderChanged(int32_t value, heroWindow* window);

// The adventure map's quest-log command and the quest givers' names on its status line, as the program
// has them.
void InstallQuestLogHooks();
