// A test of the turn sequence: the hero and town rules' test (RulesTest) with a presenter that records
// what the turn shows and answers its question as told, array texts with the formats the turn's start
// reads ("[A<n>]" elsewhere), the preferences kept aside, and the rule generator scriptable. Quiet() makes
// the week's and month's upkeep draw only what the date's own events draw.
#pragma once

#include <string>
#include <vector>

#include "game/turnpresenter.h"
#include "shell/preferences.h"
#include "support/rules_fixture.h"
#include "support/table_rows.h"

// One thing the turn showed: what it was, its text, and its numbers (pictures as type and subtype pairs,
// a player, flags).
struct ShownItem {
  std::string what;
  std::string text;
  std::vector<int> numbers;
};

class RecordingPresenter : public TurnPresenter {
 public:
  void SetStatusText(const char* text) override;
  void ShowMessage(const char* text, const DialogPicture* pictures, int pictureCount) override;
  int AskYesNo(const char* text) override;
  void BeginLocalTurn() override;
  void RefreshRadarAndPanels() override;
  void ShowHotSeatTurnMessage(const char* text, int player) override;
  void BeginOtherTurn(int player, bool humanSeat, bool showMoves) override;
  void ClearTurnState() override;
  void ShowTurnStart() override;
  void UpdateResourceBar() override;
  void UpdateNextHeroButton() override;
  void AnnounceWeek(const char* text, bool newMonth) override;
  void RefreshMouseOver() override;
  void RedrawMap() override;

  // The items of one kind, in order.
  std::vector<ShownItem> Named(const std::string& what) const;

  std::vector<ShownItem> shown;
  int answer = DIALOG_RESULT_YES;
  // What the network flag and the hand-back flag held while the question showed.
  int networkWhileAsked = -1;
  int handBackWhileAsked = -1;
};

class TurnTest : public RulesTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The next week's and month's upkeep without draws of their own: no hero free for the taverns, one
  // tavern rumour left untold, no artifact to restock the merchants with, every cell closed to wandering
  // monsters.
  void Quiet();
  // The next draws of the rule generator answer these values; ScriptDone says whether every one was
  // taken and nothing else was drawn since.
  void Script(std::vector<int> values);
  bool ScriptDone() const;
  // Seats: a human (both bytes) or a computer, by player.
  void Seat(int player, bool human);

  RecordingPresenter presenter;

 private:
  LinesFixture arrayLines_;
  Preferences savedPrefs_;
  uint32_t scriptedState_ = 0;
};
