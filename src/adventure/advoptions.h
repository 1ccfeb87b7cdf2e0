// The adventure options pop-up: six buttons (view world, puzzle map, dig, scenario information, replay of
// the opponents' moves, OK) with a status-bar hint each and a right-click explanation. It closes with the
// chosen button's id as the window manager's result (111 when the campaign briefing opened by the
// scenario-information button chose to restart); a forced close (turn time-out, a held network message)
// leaves 30721. advManager::RunAdventureOptions runs it and acts on the result.
//
// Game thread only.
#pragma once

#include <cstdint>

#include "shell/herowindow.h"

class textWidget;

constexpr int32_t ADV_OPTIONS_WIDTH = 289;
constexpr int32_t ADV_OPTIONS_HEIGHT = 387;
constexpr int32_t ADV_OPTIONS_Y = 106;
// The window's widgets; the buttons' ids are also their results.
enum : int32_t {
  ADV_OPTION_VIEW_WORLD = 1,
  ADV_OPTION_PUZZLE = 2,
  ADV_OPTION_SCENARIO_INFO = 3,
  ADV_OPTION_DIG = 4,
  ADV_OPTION_REPLAY = 5,
  ADV_OPTION_OK = 30722,
  ADV_OPTION_BACKGROUND = 200,
  ADV_OPTION_STATUS = 201,
};
// Help.txt rows of the seven (hint, right-click) pairs; row 314 belongs to no widget.
constexpr int ADV_OPTIONS_HELP_FIRST_ROW = 309;

// The help entry (0..6) of a widget id; -1 for none.
int AdventureOptionsHelpEntry(int32_t id);
// Whether the replay button is offered: some turn-replay record of another player than the current one.
bool AdventureOptionsReplayAvailable();

// Whether the system options' answer leaves the map: load (102), quit (105), restart (107) and main
// menu (108) do, and become the pending main-menu choice.
bool SystemOptionsLeaveMap(int result);

class TAdventureOptionsWindow : public CAdvPopup {
 public:
  TAdventureOptionsWindow();
  ~TAdventureOptionsWindow() override;
  int WindowHandler(EventMessage& msg) override;

  textWidget* statusBar = nullptr;
  // How often the status bar changed for a new widget under the mouse.
  int32_t statusChanges = 0;

 private:
  // The last widget under the mouse (-1 none); one value for the window class.
  static int32_t lastWidgetUnderMouse;
};
