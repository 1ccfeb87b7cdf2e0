// Small widget families for tests and tools of the window toolkit, built on the widget base alone (the
// real families come with their own code): each records what happened to it in a shared log and can be
// given a paint step that draws it into the screen bitmap.
//
// - BoxWidget: the base handling, after an optional scripted answer.
// - ClickWidget: a minimal push button: a left press inside it is the pressed notification (12), the
//   release after it the click (13) or, when it closes, the close command (10) with its result; a right
//   press is the right-pressed notification (14) flagged as a right-button command.
// - LabelWidget: keeps the text of the set-text command (3) addressed to it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/herowindow.h"
#include "shell/widget.h"

// What every test widget writes into: "draw:<id>", "refresh:<id>", "enter:<id>", "focus+:<id>",
// "focus-:<id>", "msg:<id>:<type>.<subtype>".
extern std::vector<std::string> gWidgetLog;

class BoxWidget : public widget {
 public:
  BoxWidget(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id);

  int HandleMessage(EventMessage& msg) override;
  void Draw() override;
  void RefreshScreen() override;
  void OnMouseEnter() override;
  void OnFocusGained() override;
  void OnFocusLost() override;

  // Answers first when set, unless it answers kPass, which hands the message to the base handling.
  static constexpr int kPass = INT32_MIN;
  std::function<int(EventMessage&)> script;
  // Draws the widget (tests with a screen); null draws nothing.
  std::function<void(BoxWidget&)> paint;
  // Log messages other than commands (a draw is logged as "draw").
  bool logMessages = false;
  uint16_t colour = 0;
};

class ClickWidget : public BoxWidget {
 public:
  // closeResult -1: a click is notification 13; otherwise the close command with that result.
  ClickWidget(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id, int32_t closeResult = -1);
  int HandleMessage(EventMessage& msg) override;

  int32_t closeResult;
};

class LabelWidget : public BoxWidget {
 public:
  LabelWidget(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id);
  int HandleMessage(EventMessage& msg) override;

  std::string text;
  int textsSet = 0;
};

// A window that records hover calls and its own handling, with a scripted ProcessMessage.
class TestWindow : public CHeroWindowEx {
 public:
  TestWindow(int32_t x, int32_t y, int32_t width, int32_t height, int32_t flags);
  ~TestWindow() override;

  // Constructs a widget into the vector (owned by the window) and links it.
  template <typename W, typename... Args>
  W* Make(Args... args) {
    W* w = new W(args...);
    widgets.push_back(w);
    AddWidget(w);
    return w;
  }

  int WindowHandler(EventMessage& msg) override;
  void OnWidgetHover(widget* w) override;
  int OnWidgetClick(int32_t id, bool& closeDialog) override;
  widget* GetStatusBar() override { return statusBar; }

  // Answers in place of CHeroWindowEx's handling when set, unless it answers BoxWidget::kPass.
  std::function<int(EventMessage&)> handler;
  // Clicks on these ids close the dialog.
  std::vector<int32_t> closingIds;
  widget* statusBar = nullptr;
  std::vector<int32_t> hovered;
  std::vector<int32_t> clicked;
};
