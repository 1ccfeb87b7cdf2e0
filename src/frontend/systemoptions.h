// The system options window over the adventure map: the game-level commands (load, save, restart, main
// menu, quit, return) and the player's preferences (hero speeds, the map scroll option, standard or high
// definition, six on/off options, music and sound volume). Every change takes effect at once; the
// preferences file is written once, when the window closes, and only when something changed. In a network
// game a changed quick-battle option is shared with the other players.
//
// Game thread only.
#pragma once

#include <cstdint>

#include "shell/herowindow.h"

struct Preferences;

// Widget ids; the commands are also the window's results.
enum : int32_t {
  SYSTEM_OPTION_LOAD = 102,
  SYSTEM_OPTION_QUIT = 105,
  SYSTEM_OPTION_SAVE = 106,
  SYSTEM_OPTION_RESTART = 107,
  SYSTEM_OPTION_MAIN_MENU = 108,
  SYSTEM_OPTION_RETURN = 30722,
  SYSTEM_OPTION_BACKGROUND = 200,
  SYSTEM_OPTION_MUSIC_FIRST = 201,  // 201..210
  SYSTEM_OPTION_SOUND_FIRST = 211,  // 211..220
  SYSTEM_OPTION_OWN_SPEED_FIRST = 224,    // 224..227: speeds 1..4
  SYSTEM_OPTION_OTHER_SPEED_FIRST = 228,  // 228..231: speeds 2..5
  SYSTEM_OPTION_FASTEST_OTHER_SPEED = 231,
  SYSTEM_OPTION_SCROLL_FIRST = 232,  // 232..234
  SYSTEM_OPTION_PATH = 235,
  SYSTEM_OPTION_END_OF_TURN = 236,
  SYSTEM_OPTION_QUICK_BATTLE = 237,
  SYSTEM_OPTION_NARRATION = 238,
  SYSTEM_OPTION_SD = 239,
  SYSTEM_OPTION_HD = 240,
  SYSTEM_OPTION_TOWN_SCREEN = 241,
  SYSTEM_OPTION_SPELLBOOK = 242,
};
constexpr int SYSTEM_OPTION_VOLUME_LEVELS = 10;
// Help.txt's rows of the options help table: entry n is row 259 + n.
constexpr int SYSTEM_OPTIONS_HELP_ROW = 259;
// The question before Load, Quit and Main menu.
constexpr int SYSTEM_OPTIONS_LEAVE_QUESTION = 579;

// What the window asks of network play (null: the single-player behaviour); the program's own are
// installed from the start, tests put in recording ones.
struct SystemOptionsNetHooks {
  // Clears the running turn's timer (ResetTurnTimer); run before the window closes for Load, Quit or Main
  // menu.
  void (*resetTurnTimer)();
  // A changed quick-battle value of the local player in a network game: stored in its player record and
  // sent to every player as message 1009 (ShareQuickCombatChoice). Null: nothing is shared.
  void (*shareQuickBattle)(int32_t value);
};
extern SystemOptionsNetHooks gSystemOptionsNetHooks;

// The help entry (0..47) of a widget id; -1 for none.
int SystemOptionsHelpEntry(int32_t id);
// The preference a check box toggles; null for other ids.
int32_t* SystemOptionsCheckSetting(Preferences& prefs, int32_t id);
// A click on an option: the preferences changed as the control says (volumes, speeds, scroll option, a
// check box toggled, display mode). False for an id that is no option.
bool ApplySystemOptionClick(Preferences& prefs, int32_t id);

class TSystemOptionsWindow : public CAdvPopup {
 public:
  TSystemOptionsWindow();
  ~TSystemOptionsWindow() override;

  int WindowHandler(EventMessage& msg) override;
  // Runs the window modally; afterwards, when something changed, shares a changed quick-battle value in a
  // network game and writes the preferences. Answers the window manager's result (the command that
  // closed it, or 30721 for a forced close).
  int32_t Run();

  // Every control from the preferences: the bars, the button groups, the check boxes.
  void ShowValues();

  bool changed = false;
  int32_t quickBattleAtOpening = 0;

 private:
  void ShowVolumeBar(int32_t firstId, int32_t level);
  void PressOne(int32_t firstId, int count, int32_t chosen);
  void SetCheck(int32_t id, int32_t value);
  // Load, Quit and Main menu ask first; answers whether to close.
  bool ConfirmLeave();
};

// The system options window up, or null.
extern TSystemOptionsWindow* gSystemOptionsWindow;

// The adventure map's system options: the window built, run and destroyed; its result.
int RunSystemOptionsWindow();
void InstallSystemOptionsHooks();
