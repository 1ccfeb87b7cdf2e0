// The window manager's stack, its message dispatch and its modal loops, and the push of rectangles to the
// screen. The back buffer's own drawing (opening, saved regions, cross-fade, fades) is winmgr_screen.cpp.
#include "shell/winmgr.h"

#include "render/bitmap16.h"
#include "render/renderhooks.h"
#include "render/sdlgraph.h"
#include "shell/eventmessage.h"
#include "shell/herowindow.h"
#include "shell/inputmgr.h"
#include "shell/kblinux.h"
#include "shell/mousemgr.h"
#include "shell/shellhooks.h"
#include "shell/vorlix.h"
#include "shell/widget.h"
#include "shell/winhooks.h"

heroWindowManager* gpWindowManager = nullptr;
int32_t gModalDepth = 0;
uint32_t gModalLoopsEntered = 0;
std::atomic<bool> gbInModalLoop{false};

namespace {
// The renderer's questions that this file answers (render/renderhooks.h), filled before main.
[[maybe_unused]] const bool kRenderHooksFilled = [] {
  gRenderHooks.setScreenBounds = [](int left, int top, int right, int bottom) {
    if (!gpWindowManager) return;
    gpWindowManager->screenLeft = left;
    gpWindowManager->screenTop = top;
    gpWindowManager->screenRight = right;
    gpWindowManager->screenBottom = bottom;
  };
  gRenderHooks.updateScreenRegion = [](int x, int y, int width, int height) {
    if (!gpWindowManager) return false;
    gpWindowManager->UpdateScreenRegion(x, y, width, height);
    return true;
  };
  gRenderHooks.screenBitmap = []() -> Bitmap16Bit* { return gpWindowManager ? gpWindowManager->screenBitmap : nullptr; };
  gRenderHooks.fadeOut = [] {
    if (gpWindowManager) gpWindowManager->FadeOut(false);
  };
  return true;
}();
}  // namespace
uint8_t gActivityMark = 0;
bool gbFullRedrawPending = false;
int32_t gbScreenTransitions = 0;

namespace {

bool IsCloseCommand(const EventMessage& msg) {
  return msg.type == INPUT_COMMAND && msg.subtype == WINDOW_CLOSE_COMMAND;
}

void TakeInputMessage(EventMessage& msg) {
  if (gpInputManager) {
    gpInputManager->GetInputMessage(msg);
  } else {
    msg = EventMessage{};
    RunIdleTick();
  }
}

// Before a modal loop's pass: the rest after a pass that took nothing.
void RestAfterEmptyPass(bool tookNothing) {
  if (tookNothing && gpInputManager) gpInputManager->WaitForInput();
}

void FlushInput() {
  if (gpInputManager)
    gpInputManager->FlushInputMessages();
  else
    vorlix_processSystemEvents();
}

void EnterModalLoop() {
  if (gModalDepth == 0 && gActivityMark == 0) gActivityMark = 1;
  ++gModalDepth;
  gbInModalLoop = true;
}

// A loop that ends leaves the others running: whether a loop runs is the depth, not a flag that the
// first nested loop to end would clear for the outer ones too.
void LeaveModalLoop() {
  --gModalDepth;
  gbInModalLoop = gModalDepth > 0;
  if (gModalDepth == 0) gActivityMark = 0;
}

}  // namespace

heroWindowManager::heroWindowManager() = default;

heroWindowManager::~heroWindowManager() {
  ReleaseScreenBitmaps();
}

int heroWindowManager::ProcessMessage(EventMessage& msg) {
  int answer = MSG_NOT_HANDLED;
  for (heroWindow* window = topWindow; window; window = window->nextBelow) {
    answer = window->OfferMessageToWidgets(msg);
    if (answer == MSG_HANDLED || answer == MSG_HANDLED_WITH_RESULT) return answer;
  }
  return answer;
}

// --- The window stack ---------------------------------------------------------------------------------

void heroWindowManager::AddWindow(heroWindow* window, int32_t level) {
  if (!window) return;
  if (window->flags & WINDOW_BASE)
    level = 0;
  else if (level == -1)
    level = topWindow ? topWindow->level + 1 : 0;
  if (window->Show(level, true) != 0) return;

  heroWindow* below = topWindow;
  while (below && below->level > level) below = below->nextBelow;
  if (below) {
    window->nextBelow = below;
    window->nextAbove = below->nextAbove;
    if (below->nextAbove)
      below->nextAbove->nextBelow = window;
    else
      topWindow = window;
    below->nextAbove = window;
  } else {
    window->nextBelow = nullptr;
    window->nextAbove = bottomWindow;
    if (bottomWindow)
      bottomWindow->nextBelow = window;
    else
      topWindow = window;
    bottomWindow = window;
  }
  previousWindow = currentWindow;
  currentWindow = window;
}

void heroWindowManager::RemoveWindow(heroWindow* window) {
  if (!window) return;
  window->Hide(true);
  // A window that is not on the stack has no links and is not its bottom: nothing to unlink.
  if (window->nextBelow || window->nextAbove || bottomWindow == window) {
    if (window->nextBelow)
      window->nextBelow->nextAbove = window->nextAbove;
    else
      bottomWindow = window->nextAbove;
    if (window->nextAbove)
      window->nextAbove->nextBelow = window->nextBelow;
    else
      topWindow = window->nextBelow;
    window->nextBelow = nullptr;
    window->nextAbove = nullptr;
  }
  if (previousWindow == window) previousWindow = nullptr;
  currentWindow = previousWindow ? previousWindow : topWindow;
}

void heroWindowManager::SendWidgetDisableCommand(int32_t subtype, int32_t id) {
  EventMessage msg{INPUT_COMMAND, subtype, id, 0, 0, 0, WIDGET_DISABLED | WIDGET_UPDATE_NOW, nullptr};
  ProcessMessage(msg);
}

// --- Modal loops ----------------------------------------------------------------------------------------

// Each pass: the idle tick and the system step, a video frame when one is due, the next input message to
// the mouse manager, then (mouse moves excepted) to the window's focus widget and its widgets top down,
// then to the handler; a pass that took nothing is followed by a rest on the input ring (WaitForInput).
// A widget's answer 1 ends the pass there; a widget's close command becomes the
// result and ends the loop after the handler has seen it; the handler's close command ends the loop
// with the result as the handler left it.
int heroWindowManager::RunModalDialog(heroWindow* window, ModalHandler handler, bool fadeIn) {
  EnterModalLoop();
  hoverId = -1;
  if (window) AddWindow(window, -1);
  if (fadeIn) {
    FadeIn();
    if (screenHeld) {
      if (gWindowHooks.showMouseCursor) gWindowHooks.showMouseCursor();
      screenHeld = false;
    }
  }
  FlushInput();
  ++gModalLoopsEntered;
  result = -1;
  bool done = false;
  bool tookNothing = false;
  for (;;) {
    RestAfterEmptyPass(tookNothing);
    RunIdleTick();
    vorlix_processSystemEvents();
    if (gWindowHooks.modalVideoStep) gWindowHooks.modalVideoStep();
    EventMessage msg;
    TakeInputMessage(msg);
    tookNothing = msg.type == INPUT_NONE;
    msg.window = window;
    if (gpMouseManager) gpMouseManager->ProcessMessage(msg);
    if (window && msg.type != INPUT_MOUSE_MOVE) {
      const int answer = window->OfferMessageToWidgets(msg);
      if (answer == MSG_HANDLED) continue;
      if (answer == MSG_HANDLED_WITH_RESULT && IsCloseCommand(msg)) {
        result = msg.item;
        done = true;
      }
    }
    msg.window = window;
    const int answer = handler ? handler(msg) : MSG_NOT_HANDLED;
    if (answer == MSG_HANDLED_WITH_RESULT && IsCloseCommand(msg)) break;
    if (done) break;
  }
  if (window) RemoveWindow(window);
  LeaveModalLoop();
  return 0;
}

int heroWindowManager::RunSelectionWindowModal(heroWindow* window) {
  EnterModalLoop();
  hoverId = -1;
  if (window) AddWindow(window, -1);
  if (window && gWindowHooks.drawScenarioPanel) {
    EventMessage empty{};
    gWindowHooks.drawScenarioPanel(window, empty);
  }
  FlushInput();
  ++gModalLoopsEntered;
  result = -1;
  bool done = false;
  bool tookNothing = false;
  for (;;) {
    RestAfterEmptyPass(tookNothing);
    RunIdleTick();
    vorlix_processSystemEvents();
    if (gWindowHooks.modalVideoStep) gWindowHooks.modalVideoStep();
    EventMessage msg;
    TakeInputMessage(msg);
    tookNothing = msg.type == INPUT_NONE;
    msg.window = window;
    if (gpMouseManager) gpMouseManager->ProcessMessage(msg);
    if (window && msg.type != INPUT_MOUSE_MOVE) {
      const int answer = window->OfferMessageToWidgets(msg);
      if (answer == MSG_HANDLED_WITH_RESULT && IsCloseCommand(msg)) {
        result = msg.item;
        done = true;
      }
    }
    msg.window = window;
    const int answer = window ? window->ProcessMessage(msg) : MSG_NOT_HANDLED;
    if (answer == MSG_HANDLED_WITH_RESULT) {
      if (IsCloseCommand(msg)) break;
      if (msg.type == INPUT_COMMAND && msg.subtype == SELECTION_PANEL_COMMAND &&
          gWindowHooks.drawScenarioPanel)
        gWindowHooks.drawScenarioPanel(window, msg);
    }
    if (done) break;
  }
  if (window) RemoveWindow(window);
  FlushInput();
  LeaveModalLoop();
  return 0;
}

void heroWindowManager::WaitForClick(heroWindow* window) {
  if (gWindowHooks.hideMouseCursor) gWindowHooks.hideMouseCursor();
  if (window) AddWindow(window, -1);
  bool tookNothing = false;
  for (;;) {
    RestAfterEmptyPass(tookNothing);
    RunIdleTick();
    vorlix_processSystemEvents();
    EventMessage msg;
    TakeInputMessage(msg);
    if (msg.type == INPUT_LEFT_DOWN || msg.type == INPUT_LEFT_UP || msg.type == INPUT_RIGHT_UP) break;
    if (gWindowHooks.pollNetworkMessage && gWindowHooks.pollNetworkMessage()) break;
    tookNothing = msg.type == INPUT_NONE;
  }
  if (window) RemoveWindow(window);
  if (gWindowHooks.showMouseCursor) gWindowHooks.showMouseCursor();
}

// --- Screen updates -------------------------------------------------------------------------------------

void heroWindowManager::UpdateScreenRegion(int32_t x, int32_t y, int32_t width, int32_t height) {
  PushScreenRegion(x, y, width, height, false);
}

void heroWindowManager::ClearScreen() {
  PushScreenRegion(0, 0, vorlix_getEnlargedWidth(), ORIGINAL_SCREEN_HEIGHT, true);
}

void heroWindowManager::PushScreenRegion(int32_t x, int32_t y, int32_t width, int32_t height, bool cleared) {
  if (gbFullRedrawPending) {
    x = 0;
    y = 0;
    width = vorlix_getEnlargedWidth();
    height = ORIGINAL_SCREEN_HEIGHT;
    gbFullRedrawPending = false;
  }
  if (screenHeld) {
    // The back buffer is black all the same, for when the screen is let go.
    if (cleared && screenBitmap) screenBitmap->FillRect(0, 0, width, height, 0);
    return;
  }
  RunIdleTick();
  const int64_t screenWidth = vorlix_getEnlargedWidth();
  // A negative corner moves to 0 with the size kept: the push covers at least what was asked.
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  if (int64_t{x} + width > screenWidth) width = static_cast<int32_t>(screenWidth - x);
  if (int64_t{y} + height > ORIGINAL_SCREEN_HEIGHT) height = ORIGINAL_SCREEN_HEIGHT - y;
  if (cleared) {
    vorlix_clearScreen();
  } else {
    RefreshScreenArea(x, y, width, height);
  }
  RunIdleTick();
}

void heroWindowManager::RefreshScreenArea(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;
  vorlix_getEnlargedWidth();  // asserts that the screen's width is known
  UpdateScreenRect(ScreenRect{x, y, x + width, y + height});
}

void heroWindowManager::CaptureScreenRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  SaveRegion(left, top, right - left + 1, bottom - top + 1);
}

void heroWindowManager::BlendScreenRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                        int32_t stepMs) {
  CrossFadeRegion(left, top, right - left + 1, bottom - top + 1, stepMs);
}

bool heroWindowManager::ClipToScreen(int32_t& x, int32_t& y, int32_t& width, int32_t& height) {
  // In 64 bits: a corner far outside the screen must not overflow the sums.
  int64_t left = x, top = y, w = width, h = height;
  if (left < 0) {
    w += left;
    left = 0;
  }
  if (top < 0) {
    h += top;
    top = 0;
  }
  const int64_t screenWidth = vorlix_getEnlargedWidth();
  if (left + w > screenWidth) w = screenWidth - left;
  if (top + h > ORIGINAL_SCREEN_HEIGHT) h = ORIGINAL_SCREEN_HEIGHT - top;
  if (w <= 0 || h <= 0) return false;
  x = static_cast<int32_t>(left);
  y = static_cast<int32_t>(top);
  width = static_cast<int32_t>(w);
  height = static_cast<int32_t>(h);
  return true;
}

void ResetWindowManagerGlobalsForTests() {
  gModalDepth = 0;
  gModalLoopsEntered = 0;
  gbInModalLoop = false;
  gActivityMark = 0;
  gbFullRedrawPending = false;
  gbScreenTransitions = 0;
}
