// The high scores as the player meets them: the score screen over its looping video after a won scenario
// or campaign, the name dialog that enters the game into its table, and the high-score window with both
// tables (from the main menu and after such a game). The tables and their rules are frontend/highscore.h.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "shell/herowindow.h"
#include "shell/textentry.h"

class Bitmap16Bit;
class button;
class iconWidget;
class textWidget;

// EnterHighScore sets gHighScoreEntered (shell/maindriver.h) for the driver.

// Widget ids of the high-score window.
enum : int16_t {
  HIGH_SCORE_ID_CAMPAIGNS = 1001,
  HIGH_SCORE_ID_SCENARIOS = 1002,
  HIGH_SCORE_ID_RESET = 1003,
  HIGH_SCORE_ID_FIRST_SCENARIO_ICON = 1004,
  HIGH_SCORE_ID_FIRST_CAMPAIGN_ICON = 1015,
  HIGH_SCORE_ID_EXIT = 30722,
};
// Widget ids of the name dialog.
enum : int16_t {
  HIGH_SCORE_NAME_ID_BACKGROUND = 500,
  HIGH_SCORE_NAME_ID_ENTRY = 501,
  HIGH_SCORE_NAME_ID_PROMPT = 502,
  HIGH_SCORE_NAME_ID_OK = 503,
  HIGH_SCORE_NAME_ID_STATUS = 504,
};
// The icons step every 200 ms.
constexpr uint32_t HIGH_SCORE_ICON_STEP_MS = 200;

class CHighScoreEdit : public textEntryWidget {
 public:
  using textEntryWidget::textEntryWidget;
  // Edits only while the field is active.
  int HandleKey(EventMessage& msg) override;
  // The focus moves to a linked widget when that widget is enabled (the name dialog links none).
  virtual void FocusNext();
  virtual void FocusPrevious();

  widget* next = nullptr;
  widget* previous = nullptr;
};

// The name dialog: the prompt, the entry field with the default name, OK and a status line.
class CHSInputDlg : public CHeroWindowEx {
 public:
  explicit CHSInputDlg(const char* defaultName);
  ~CHSInputDlg() override;
  // OK closes with 30722 unless the entry field is enabled and empty.
  int OnWidgetClick(int32_t id, bool& closeDialog) override;
  widget* GetStatusBar() override;
  // The entered name.
  std::string Name() const;

  CHighScoreEdit* entry = nullptr;
  textWidget* status = nullptr;
};

class THighScoreWindow : public heroWindow {
 public:
  THighScoreWindow();
  ~THighScoreWindow() override;

  // The shown table's button highlighted, its background, headers and rows (the last entered row in the
  // highlight colour).
  void DrawTable();
  // Each row's icon of the shown table made visible (the other table's hidden), DrawTable, and every
  // widget drawn with a screen update.
  void ShowTable();
  // Every icon's sprite from its row's score, frame 0.
  void LoadIcons();
  // One animation step of the shown table's icons, then the table and the widgets drawn and pushed.
  void StepIcons();

  // 0 campaigns, 1 scenarios.
  int32_t table = 1;
  iconWidget* icons[2][11] = {};
  int32_t frames[2][11] = {};
  uint32_t lastStep = 0;
  Bitmap16Bit* backgrounds[2] = {};
};

// The high-score window up, or null.
extern THighScoreWindow* gHighScoreWindow;

int HighScoreHandler(EventMessage& msg);
// The high scores as the driver shows them, from the main menu and after a game that entered them: the
// leather side areas drawn and pushed with the whole screen, then the window run modally.
void RunHighScores();

// The score screen's texts over the running video until it ends, Escape or a mouse button.
void HighScoreEntryScreen(const char* title, int base, int final, int days);
// Puts the game into a table (the name asked with the name dialog), saves and sets gHighScoreEntered.
void EnterHighScore(int score, int days, int percent, int table, const char* title);
// The whole sequence after a won game: 1 a single scenario, 0 a campaign.
void ShowWinScenarioScreen(int singleScenario);

// The default name of the name dialog: in hot seat the player in turn (GetLocalPlayer), else the local
// player.
std::string DefaultHighScoreName();

// The front end's high-score screens and the score of a won game, where the program asks for them.
void InstallHighScoreHooks();
