// The battle options window (button 2003 of the battle screen): music and sound volume, combat speed,
// what automatic combat plays, the side panels and damage estimates, the hex grid, movement shading,
// cursor highlight and the spellbook's page animation. Every change takes effect in memory at once; the
// preferences file is written (through its temporary-file rename) only when the window closes after a
// change.
//
// The clicks are a plain rule over the preferences (ApplyCombatOptionClick), so tests reach them without
// a screen; the window redraws its controls from the preferences afterwards.
//
// Game thread only.
#pragma once

#include <cstdint>

#include "shell/herowindow.h"

struct Preferences;
class iconWidget;

constexpr int32_t COMBAT_OPTIONS_WIDTH = 481;
constexpr int32_t COMBAT_OPTIONS_HEIGHT = 431;
constexpr int32_t COMBAT_OPTIONS_Y = 84;
// Widget ids.
enum : int32_t {
  COMBAT_OPT_BACKGROUND = 200,
  COMBAT_OPT_DEFAULTS = 201,
  COMBAT_OPT_MUSIC_FIRST = 202,  // .. 211, one a level
  COMBAT_OPT_SOUND_FIRST = 212,  // .. 221
  COMBAT_OPT_AUTO_FIRST = 225,   // .. 229, the automatic-combat settings at offsets 60..76
  COMBAT_OPT_SPEED_FIRST = 230,  // .. 232
  COMBAT_OPT_PANELS_FULL = 233,
  COMBAT_OPT_PANELS_EFFECTS = 234,
  COMBAT_OPT_GRID = 235,
  COMBAT_OPT_SHADING = 236,
  COMBAT_OPT_HIGHLIGHT = 237,
  COMBAT_OPT_SPELLBOOK = 238,
  COMBAT_OPT_CLOSE = 30722,
};
constexpr int COMBAT_VOLUME_LEVELS = 10;
// The help table: 39 (status, right-click) pairs from "Help.txt" rows 331..369; entry 0 is the close
// button's, entry n widget 200 + n's.
constexpr int COMBAT_OPTIONS_HELP_ROW = 331;
constexpr int COMBAT_OPTIONS_HELP_ENTRIES = 39;

// The help entry of a widget id (0..38), -1 for none.
int CombatOptionsHelpEntry(int32_t id);

// A released control of the window applied to the program's preferences; true when it changed something (every
// control in 201..238 does, but the one of the speed already set, which is not hittable). The volume
// levels are only stored here; the window applies them to the mixer.
bool ApplyCombatOptionClick(int32_t id);
// F5 on the battle screen: the side-panel setting 0 -> 1 -> 2 -> 0.
int32_t NextSidePanelSetting(int32_t setting);

class TCombatOptionsWindow : public heroWindow {
 public:
  // Builds the window with every control set from the preferences; the cursor becomes the pointer.
  TCombatOptionsWindow();
  ~TCombatOptionsWindow() override;

  // The modal handler's work: right-click help, the click sound on a press of 225..238, the releases
  // (ApplyCombatOptionClick), the close button. 1 handled, 2 with the close command.
  int WindowHandler(EventMessage& msg);
  static int Handler(EventMessage& msg);

  void UpdateSpeedButtons();
  void UpdateGridCheck();
  void UpdateShadowCheck();
  void UpdateHighlightCheck();
  // Every check box and the volume bars from the preferences.
  void UpdateAllControls();

  // Set by any change; the caller then writes the preferences.
  uint8_t dirty = 0;

 private:
  void SetCheck(int32_t id, bool on);
  void ShowVolumeBar(int32_t firstId, int32_t level);
};

// The open options window, while one exists.
extern TCombatOptionsWindow* gpCombatOptionsWindow;

// Button 2003: runs the options window modally, then writes the preferences when something changed and
// redraws the battlefield.
void RunCombatOptions();
// F5: the next side-panel setting, written to the preferences file at once.
void CycleSidePanelSetting();
