// The battle screen's window: TCombatWindow covers the 800 x 600 battle screen (centred on the widened
// screen). It draws almost nothing itself (the battlefield above it is the combat manager's drawing):
// it owns a transparent widget over the field so that mouse messages reach it, the chat-log overlay,
// one command bar along the bottom (the placement bar of a tactics phase, then the fighting bar) and
// the status log, the battle's messages that the fighting bar's status line shows two lines at a time.
//
// The log's rules are CombatStatusLog, a plain object tests drive with their own clock and measure.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/dialogbox.h"
#include "shell/herowindow.h"

class bitmapBackedTextWidget;
class border;
class CCombatChatEdit;
struct CombatSidePanels;
class textWidget;
class type_func_button;
class widget;

// Widget ids of the battle screen.
enum : int32_t {
  COMBAT_ID_FIELD = 0,
  COMBAT_ID_CHAT_OVERLAY = 1,
  COMBAT_ID_BAR = 2000,
  COMBAT_ID_SURRENDER = 2001,
  COMBAT_ID_RETREAT = 2002,
  COMBAT_ID_OPTIONS = 2003,
  COMBAT_ID_AUTO = 2004,
  COMBAT_ID_STATUS = 2005,
  COMBAT_ID_LOG_UP = 2006,
  COMBAT_ID_LOG_DOWN = 2007,
  COMBAT_ID_SPELLBOOK = 2008,
  COMBAT_ID_WAIT = 2009,
  COMBAT_ID_DEFEND = 2010,
  COMBAT_ID_NEXT_PLACEMENT = 2300,
  COMBAT_ID_END_TACTICS = 30722,
};
constexpr int32_t COMBAT_BAR_Y = 556;
constexpr int32_t COMBAT_BAR_HEIGHT = 44;
constexpr int32_t COMBAT_STATUS_WIDTH = 400;
// Freshly logged lines win over transient texts this long.
constexpr uint32_t COMBAT_LOG_HOLD_MS = 3000;
// The first row of the command bar's 11 help entries in "Help.txt".
constexpr int COMBAT_BAR_HELP_ROW = 318;
constexpr int COMBAT_BAR_HELP_ENTRIES = 11;

// The status log: every logged line of the battle, how many fresh ones the status line holds (0..2),
// the line shown first and when a line was last added or shown.
class CombatStatusLog {
 public:
  // How many lines a text needs in the status line's width.
  using MeasureLines = int (*)(const char* text);

  // Logs a battle message of at most two lines (split at the first line feed): one line when the
  // halves fit one line joined by a space, else two. Answers the index of the first line to show.
  int Add(const std::string& text, MeasureLines measure, uint32_t now);
  // Whether a transient text may replace what the status line shows.
  bool TransientAllowed(bool force, uint32_t now) const;
  // Line n, and line n + 1 after a line feed when it exists; empty for n outside the log.
  std::string TextAt(int n) const;
  // The line a scroll by step shows: within 0 and size - 2.
  int ScrollTarget(int step) const;
  // Line n is shown now.
  void Shown(int n, uint32_t now);
  // Held lines end after the hold time; true when they just did.
  bool Expire(uint32_t now);
  int Size() const { return static_cast<int>(lines.size()); }

  std::vector<std::string> lines;
  int held = 0;
  int top = 0;
  uint32_t time = 0;
};

// A command bar: the TSubWindow at (0, 556) 800 x 44 of the battle window, its widgets placed relative
// to it and added to the window.
class type_combat_sub_window : public TSubWindow {
 public:
  // The background and the command buttons; the background in a player's colour (0..7).
  type_combat_sub_window(heroWindow* parent, const char* backgroundName, int32_t playerColour);
  // Removes each of its widgets from the window and deletes them.
  ~type_combat_sub_window() override;

  virtual void SetStatusText(const char* /*text*/) {}
  // The line the log shows and its size (nothing is done with them).
  virtual void OnLogShown(int /*line*/, int /*size*/) {}
  // Makes the command buttons not hittable (a turn no local human plays), redraws the window's widgets
  // and updates the bar's screen rectangle.
  virtual void DisableButtons();
  // Clears the not-hittable flag of the command buttons (the start of a local human's turn).
  void EnableButtons(bool autoCombat);

  bitmapBackedTextWidget* status = nullptr;

 protected:
  widget* Add(widget* w);
  void AddButton(int32_t id, int16_t x, const char* def, int32_t key);
  std::vector<int32_t> commandIds_ = {COMBAT_ID_SURRENDER, COMBAT_ID_RETREAT, COMBAT_ID_OPTIONS, COMBAT_ID_AUTO,
                                      COMBAT_ID_SPELLBOOK, COMBAT_ID_WAIT, COMBAT_ID_DEFEND};
};

class TCombatControlSubWindow : public type_combat_sub_window {
 public:
  TCombatControlSubWindow(heroWindow* parent, int32_t playerColour);
  // The text of the status line, drawn and put on the screen at once.
  void SetStatusText(const char* text) override;
  static int OnLogUp(EventMessage& msg);
  static int OnLogDown(EventMessage& msg);

  type_func_button* up = nullptr;
  type_func_button* down = nullptr;
};

class TCombatPlacementSubWindow : public type_combat_sub_window {
 public:
  TCombatPlacementSubWindow(heroWindow* parent, int32_t playerColour);
  void DisableButtons() override;
};

class TCombatWindow : public heroWindow {
 public:
  // The window, then the placement bar (tactics) or the fighting bar.
  explicit TCombatWindow(bool tactics);
  ~TCombatWindow() override;

  void Hide(bool update) override;
  void OnWidgetHover(widget* w) override;

  // A battle message (log line) or a transient text (help, the pointed action); force shows a
  // transient text even over held lines.
  void AddLogText(const char* text, bool logLine, bool force);
  void SetStatusText(const char* text);
  void ShowLogLine(int n);
  void ScrollLog(int step);
  void UpdateLogTimer();
  // The end of tactics: the fighting bar in place of the placement bar.
  void InstallControlBar();
  // The help entry of a bar widget, -1 for none.
  static int GetBarHelpIndex(int32_t id);
  // A right-click on a bar widget: its help in a popup; whether one was shown.
  bool ShowBarHelp(int32_t id);
  // The colour the bar takes: the owner of the side to act, else the local player's.
  static int32_t BarColour();
  // The battlefield's draw: the chat log's lines stamped and expired, and composed into the overlay when
  // the log changed or last went to another widget (the next frame then restores the field under it).
  void RefreshChatOverlay();
  // Whether the overlay's text changed since the field was last restored under it; asking clears it.
  bool TakeChatOverlayChange();

  CombatStatusLog log;
  type_combat_sub_window* bar = nullptr;
  border* field = nullptr;
  textWidget* overlay = nullptr;
  // The hero and creature panels at the screen's edges, and the chat line over the status line.
  CombatSidePanels* panels = nullptr;
  CCombatChatEdit* chatLine = nullptr;
  bool chatOpen = false;
  bool overlayChanged = false;
};

// The battle window while one exists.
extern TCombatWindow* gpCombatWindow;
// The measure of the status line: lines of "medfont.fnt" at 400 pixels.
int MeasureStatusLines(const char* text);

// Fills the combat manager's screen hooks (window, log lines) with the battle screen: a shown battle is
// then presented.
void InstallCombatScreenHooks();
// Fills the rules' animation hooks (turns, pauses, shots and missiles, reactions, the catapult, fades)
// with the battlefield's drawing; InstallCombatScreenHooks does it too (battleanim.cpp).
void InstallBattleAnimationHooks();
