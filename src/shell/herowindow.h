// The window base: heroWindow is every screen and dialog, a rectangle of the game screen with a list of
// widgets in drawing order. It shows itself at a level of the window manager's stack (saving the screen
// under it and drawing a drop shadow when its flags ask), hides itself (restoring what it covered), draws
// its widgets back to front, offers messages to them top down (the focus widget first), hit-tests, moves
// the keyboard focus and centres itself.
//
// CHeroWindowEx adds the handling most dialogs share: right-click help, the status-bar rollover text and
// clicks that may close the dialog. CAdvPopup adds the stored close message of popups that a network
// event may end (ForceClose).
//
// The dialog text table "jktext.txt" fills the labels of several game windows by window key and widget id.
//
// Ownership: the widget vector owns nothing; the window class that creates its widgets deletes them.
// Game thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/eventmessage.h"

class widget;
class Bitmap16Bit;

// Window flags (heroWindow::flags).
enum : int32_t {
  WINDOW_BASE = 0x01,             // always level 0; never pushes its own drawing to the screen
  WINDOW_SAVE_BACKGROUND = 0x02,  // save the screen under the window while shown
  WINDOW_DROP_SHADOW = 0x10,      // 8-pixel shadow right and below; saves and pushes cover it too
};
constexpr int WINDOW_SHADOW_SIZE = 8;
// The id range that DrawWidgets treats as "every widget".
constexpr int WIDGET_ID_LOWEST = -65535;
constexpr int WIDGET_ID_HIGHEST = 65535;
// Show's answer for a window already shown.
constexpr int WINDOW_ALREADY_SHOWN = 3;

class heroWindow {
 public:
  // Level -1, not shown, no neighbours, empty list and vector, no focus, no saved background.
  heroWindow(int32_t x, int32_t y, int32_t width, int32_t height, int32_t flags);
  // Releases the saved background; the widgets belong to the derived window.
  virtual ~heroWindow();
  heroWindow(const heroWindow&) = delete;
  heroWindow& operator=(const heroWindow&) = delete;

  // Saves the background and draws the shadow as the flags ask, stores the level and draws the widgets
  // (pushed to the screen when update is set, unless this is a base window). 3 when already shown.
  virtual int Show(int32_t level, bool update);
  // Restores a saved background, unlinks every widget from the drawing list, not shown.
  virtual void Hide(bool update);
  // The window's own handling of a message; the base answers 0.
  virtual int ProcessMessage(EventMessage& msg);
  // Called by a widget that the mouse entered; the base does nothing.
  virtual void OnWidgetHover(widget* w);
  // Draws the widgets whose id lies in [lowId, highId] from the bottom up (all for the full range).
  virtual int DrawWidgets(bool update, int lowId, int highId);
  // Runs the window with the window manager's modal loop and DefaultDialogHandler.
  virtual void RunModal(bool fadeIn);
  // Adds every widget of the vector to the drawing list in order; a null entry ends the program.
  virtual void LinkWidgets();

  // Links the widget above all others (order = the top's + 1, 0 for the first) and sets its parent.
  void AddWidget(widget* w);
  // Unlinks the widget from the drawing list; null is ignored.
  void RemoveWidget(widget* w);
  // The focus widget first (a non-zero answer is final), then every widget from the top down until one
  // answers 1 or 2. Answers the last answer (0 for an empty list).
  int OfferMessageToWidgets(EventMessage& msg);
  // Offers a command (type 512, the subtype, item = id, value) to the widgets.
  int SendCommand(int32_t subtype, int32_t id, intptr_t value);
  void ClearWidgetFlags(int32_t id, int32_t bits);
  // The first widget of the drawing list, from the top, with the id; null when none.
  widget* GetWidget(int32_t id);
  // Hit test in screen coordinates over the vector from its last entry: mouse-sensitive, neither
  // disabled nor excluded from hit tests. Null (or -1) when none.
  widget* WidgetAt(int32_t screenX, int32_t screenY);
  int WidgetIdAt(int32_t screenX, int32_t screenY);
  // Moves the keyboard focus (-1: none), telling the old and the new focus widget.
  void SetFocusWidget(int32_t id);
  // Copies the screen under the window (with the shadow margin) into savedBackground, both pictures;
  // the part outside the screen is left out.
  void SaveBackground();
  // Copies the saved background back (both pictures), pushes its rectangle when update is set, and
  // releases it.
  void RestoreBackground(bool update);
  // Centres the window on the screen (kept inside it); a window with a saved background moves its
  // background along and redraws itself.
  void CenterOnScreen();
  // Centres the window on a point kept inside the base 800 x 600 screen (the enlarged width's extra
  // columns are not used): with halves hw and hh (truncated), x = min(max(px, hw), 799 - hw) - hw and
  // y = min(max(py, hh), 599 - hh) - hh. Moves nothing else.
  void CenterAt(int32_t px, int32_t py);
  // For each id in [firstId, endId) gives the widget with that id (when present) the next pair of
  // (status text, right-click text), borrowed. The array advances one pair per id.
  void SetWidgetTexts(const char* const (*pairs)[2], int32_t firstId, int32_t endId);

  // The width and height that saving, restoring and pushing cover (with the shadow margin).
  int32_t CoveredWidth() const;
  int32_t CoveredHeight() const;

  int32_t level = -1;
  heroWindow* nextAbove = nullptr;
  heroWindow* nextBelow = nullptr;
  int32_t flags;
  int32_t shown = 0;
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
  widget* bottomWidget = nullptr;
  widget* topWidget = nullptr;
  std::vector<widget*> widgets;
  int32_t focusId = -1;
  Bitmap16Bit* savedBackground = nullptr;

 protected:
  // Darkens the four shadow strips right of and below the window in the screen bitmap.
  void DrawShadow();
  void ReleaseSavedBackground();
};

// The modal handler of heroWindow::RunModal: the ProcessMessage of the window named in the message.
int DefaultDialogHandler(EventMessage& msg);

class CHeroWindowEx : public heroWindow {
 public:
  using heroWindow::heroWindow;

  // Forwards to WindowHandler.
  int ProcessMessage(EventMessage& msg) override;
  // Right-button commands of widgets show their help; mouse moves update the rollover; a click may
  // close the dialog (rewritten into the close command 512/10 with item 10, answer 2).
  virtual int WindowHandler(EventMessage& msg);
  // The status-bar text and the cursor for the widget under the point; false without a status bar.
  virtual bool UpdateRollover(int32_t screenX, int32_t screenY);
  // The widget's right-click text (its status text when it has none) in a popup message box; false
  // when there is no widget or no text to show.
  virtual bool ShowWidgetHelp(int32_t id);
  // A widget was clicked; set closeDialog to end the dialog. The base does nothing.
  virtual int OnWidgetClick(int32_t id, bool& closeDialog);
  // The label that shows rollover texts (given them by the set-text command); the base has none.
  virtual widget* GetStatusBar();

  int32_t rolloverId = -1;
};

// The result of a popup ended by ForceClose: Cancel.
constexpr int32_t DIALOG_RESULT_CANCEL = 30721;

class CAdvPopup : public CHeroWindowEx {
 public:
  using CHeroWindowEx::CHeroWindowEx;

  // The dialog's shared handling first; then a turn whose time ran out, or a network message held for
  // the map, closes the pop-up through ForceClose. 0 when the derived window is to handle the message.
  int WindowHandler(EventMessage& msg) override;
  // Sets the window manager's result to the stored close result, rewrites the message into the stored
  // close command with item 10 and answers 2, which ends the modal loop.
  virtual int ForceClose(EventMessage& msg);

  int32_t closeType = INPUT_COMMAND;
  int32_t closeSubtype = 10;
  int32_t closeResult = DIALOG_RESULT_CANCEL;
};

// --- The dialog text table ------------------------------------------------------------------------

constexpr int DIALOG_TEXT_COUNT = 37;
constexpr const char* DIALOG_TEXT_TABLE = "jktext.txt";

struct DialogTextEntry {
  int16_t key;        // the window that uses the entry
  uint16_t widgetId;  // the widget whose text it is
  const char* text;   // from the table's line; empty until loaded
};
extern DialogTextEntry gDialogTexts[DIALOG_TEXT_COUNT];
// The table's line each entry reads (counted from 0).
extern const int kDialogTextLines[DIALOG_TEXT_COUNT];

// Loads "jktext.txt" and fills the entries' texts (the table's reference is kept for the run). Lines the
// table does not have give empty texts and one log line. False when the table is missing.
bool LoadDialogTexts();
// Offers the set-text command of every entry with the key to the window's widgets.
void SetDialogTextsFromTable(heroWindow* window, int16_t key);
// Empties the texts (the tests' resource cache is emptied whole, table included). Tests only.
void ResetDialogTextsForTests();
