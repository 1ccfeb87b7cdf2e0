// The lobby's chat panel on the selection screen of a network game: the chat log's lines in a text area
// that always draws over the same background, its scroll bar, the chat line, and two columns naming the
// people in the lobby (entries 0-3 and 4-7). The chat button (Tab) toggles it with the scenario's
// description and conditions. Also finding a list entry by the start of its file name.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "net/chatedit.h"
#include "shell/slider.h"
#include "shell/textwidget.h"

class Bitmap16Bit;
class TSingleSelectionWindow;
struct type_lobby_roster;

// The panel's widget ids and places.
enum : int16_t {
  CHAT_PANEL_ID_BUTTON = 128,
  CHAT_PANEL_ID_AREA = 176,
  CHAT_PANEL_ID_LINE = 177,
  CHAT_PANEL_ID_FRAME = 178,
  CHAT_PANEL_ID_NAMES = 179,
  CHAT_PANEL_ID_SLIDER = 275,
};
// The general texts of the chat button's caption: the panel shown (back to the description), hidden.
constexpr int CHAT_PANEL_SHOWN_TEXT = 532;
constexpr int CHAT_PANEL_HIDDEN_TEXT = 533;
// The most wrapped lines the area composes.
constexpr int CHAT_PANEL_LINES = 9;

// The chat text area: 313 x 149 at (417, 108). Its first drawing keeps the screen under it (in `saved`,
// made then); every later one puts that copy back before the text.
class CChatWidget : public textWidget {
 public:
  CChatWidget();
  ~CChatWidget() override;
  void Draw() override;

  std::unique_ptr<Bitmap16Bit> saved;
  bool savedValid = false;
};

// The chat's scroll bar: a count lowered below the value keeps the value at the count until the next
// SetValue clamps it.
class CChatSlider : public slider {
 public:
  using slider::slider;
  void SetCount(int32_t n) override;
  void SetValue(int32_t v) override;
};

// The lobby's chat line: Enter sends to the lobby; Escape drops a typed text and is kept on an empty
// line (it never leaves the lobby from the line); Page Up, Page Down, Up and Down, and Tab, go to the
// screen.
class CSingleSelectionChatEdit : public CChatEdit {
 public:
  CSingleSelectionChatEdit(TSingleSelectionWindow& owner, int16_t x, int16_t y, int16_t width, int16_t height);
  int HandleKey(EventMessage& msg) override;
  bool IsCommitKey(const EventMessage& msg) override;
  void SendText(const char* line, int32_t target) override;

  TSingleSelectionWindow& owner;
};

// The text of a name column: the display names of the human entries first..first + 3 that have a network
// id, one a line.
std::string LobbyNameColumn(const type_lobby_roster& roster, int first);
