// The mouse manager's state: opening and closing, the cursor sets and their hot spots, hiding and
// showing, the per-frame update and the toolkit's cursor hooks. The pixel work (rendering a frame,
// compositing a move, the screen layer's cursor draw) is mousemgr_draw.cpp.
#include "shell/mousemgr.h"

#include <SDL.h>

#include <algorithm>
#include <array>

#include "platform/ticks.h"
#include "render/csprite.h"
#include "render/resourcemanager.h"
#include "shell/shellhooks.h"
#include "shell/vorlix.h"
#include "shell/winhooks.h"

mouseManager* gpMouseManager = nullptr;
bool gbCursorBusy = false;

const char* const kCursorSetNames[CURSOR_SET_COUNT] = {"crdeflt.DEF", "cradvntr.DEF", "crcombat.DEF",
                                                       "crspell.DEF", "artifact.DEF"};

namespace {

using HotSpotTable = std::array<std::array<CursorHotSpot, CURSOR_FRAMES_PER_SET>, CURSOR_SET_COUNT>;

// The frames listed for the adventure-map and combat sets, from frame 0 on; the others are (0, 0).
constexpr CursorHotSpot kAdventureHotSpots[] = {
    {0, 0},   {10, 12}, {12, 10}, {12, 12}, {14, 13}, {12, 13}, {20, 22}, {12, 16}, {8, 9},    {14, 14}, {14, 13},
    {12, 13}, {20, 22}, {12, 16}, {8, 9},   {14, 14}, {14, 13}, {12, 13}, {20, 22}, {12, 16}, {8, 9},    {14, 14},
    {14, 13}, {12, 13}, {20, 22}, {12, 16}, {8, 9},   {14, 14}, {20, 22}, {20, 22}, {20, 22}, {20, 22},  {6, 0},
    {16, 1},  {22, 6},  {16, 17}, {6, 22},  {0, 17},  {0, 5},   {0, 1},   {0, 0},   {12, 14}, {20, 26}};
constexpr CursorHotSpot kCombatHotSpots[] = {{8, 9},   {10, 11}, {12, 10}, {12, 12}, {12, 10},
                                             {6, 9},   {0, 0},   {22, 0},  {30, 6},  {20, 21},
                                             {0, 21},  {0, 6},   {0, 0},   {6, 0},   {6, 31},
                                             {14, 0},  {12, 12}, {12, 10}, {12, 12}, {12, 12}};

// The table is built at compile time from zeroes, so unlisted frames keep (0, 0). A list longer
// than a set's frames would fail to compile, because the index would leave the array.
constexpr HotSpotTable MakeHotSpots() {
  HotSpotTable t{};
  t[0][2] = {10, 12};
  for (size_t i = 0; i < std::size(kAdventureHotSpots); ++i) t[1][i] = kAdventureHotSpots[i];
  for (size_t i = 0; i < std::size(kCombatHotSpots); ++i) t[2][i] = kCombatHotSpots[i];
  for (int i = 0; i < 20; ++i) t[3][i] = {18, 27};
  for (int i = 0; i < CURSOR_FRAMES_PER_SET; ++i) t[4][i] = {22, 22};
  return t;
}
constexpr HotSpotTable kHotSpots = MakeHotSpots();

// The later of two tick values, on the wrapping tick clock.
uint32_t Later(uint32_t a, uint32_t b) {
  // The unsigned difference read as signed gives the order across a wrap: for a = 5 and b =
  // 0xFFFFFFFB it is 10, so a is later although smaller. This holds while the two lie less than
  // 2^31 ticks apart.
  return static_cast<int32_t>(a - b) >= 0 ? a : b;
}

// A deadline has passed once the clock is beyond it: a deadline moved to now waits for the next tick.
bool Passed(uint32_t now, uint32_t deadline) {
  return static_cast<int32_t>(now - deadline) > 0;
}

// --- The toolkit's hooks ---

bool CursorChangeAllowed() {
  // These are the conditions SetCursor itself checks, plus the null test that lets the hooks use
  // the pointer afterwards.
  return gpMouseManager && gpMouseManager->open == MANAGER_OPEN && !gpMouseManager->cursorLocked &&
         !gbCursorBusy;
}

void ResetCursorHook() {
  mouseManager* m = gpMouseManager;
  if (!m) return;
  if (CursorChangeAllowed()) m->SetCursor(0, 0, false);
  // Setting the count directly drops any number of outstanding hides. This happens even when the
  // cursor change above was refused, and the frame already chosen is then shown.
  m->hideCount = 0;
  m->ReadPosition();
  m->RedrawCursor(true);
  gbMouseCursorVisible = true;
}

void HideCursorHook() {
  if (gpMouseManager) gpMouseManager->HideMouseCursor();
}

void ShowCursorHook() {
  if (gpMouseManager) gpMouseManager->ShowMouseCursor(false);
}

void RolloverCursorHook(bool overWidget) {
  // SetCursor switches to the default set and changes the frame only when it is not shown already.
  if (CursorChangeAllowed()) gpMouseManager->SetCursor(overWidget ? 1 : 0, 0, false);
}

}  // namespace

CursorHotSpot CursorHotSpotOf(int32_t set, int32_t frame) {
  if (set < 0 || set >= CURSOR_SET_COUNT || frame < 0 || frame >= CURSOR_FRAMES_PER_SET) return {0, 0};
  return kHotSpots[static_cast<size_t>(set)][static_cast<size_t>(frame)];
}

// Both limits are inclusive: a scripted y of 700 becomes 600, and -5 becomes 0. Code that indexes
// pixels with the result must allow for a position one past the last row or column.
void ReadMousePosition(int32_t* x, int32_t* y) {
  int32_t gameX = 0, gameY = 0;
  if (gShellHooks.mousePosition) {
    gShellHooks.mousePosition(&gameX, &gameY);
  } else {
    int windowX = 0, windowY = 0;
    SDL_GetMouseState(&windowX, &windowY);
    int gx = 0, gy = 0;
    vorlix_windowToGame(windowX, windowY, &gx, &gy);
    gameX = gx;
    gameY = gy;
  }
  // A scripted position may lie anywhere: the cursor stays on the screen.
  *x = std::clamp(gameX, 0, vorlix_getScreenGeometry().enlargedWidth);
  *y = std::clamp(gameY, 0, static_cast<int32_t>(ORIGINAL_SCREEN_HEIGHT));
}

mouseManager::mouseManager() = default;

mouseManager::~mouseManager() {
  // Close also unregisters the screen cursor; repeating it here covers a manager destroyed while
  // still open.
  if (gpMouseManager == this) gpMouseManager = nullptr;
  vorlix_clearScreenCursor(this);
}

// The hide count is left alone, so a new manager, which starts at 1, stays hidden until the first
// ShowMouseCursor.
int mouseManager::Open(int priorityValue) {
  cursorLocked = 0;
  cursorRect = {0, 0, 0, 0};
  drawX = 0;
  drawY = 0;
  mouseX = 0;
  mouseY = 0;
  SDL_ShowCursor(SDL_DISABLE);
  systemCursorShown = false;
  vorlix_setScreenCursor(this);
  OpenBase(MANAGER_TYPE_MOUSE, priorityValue, "mouseManager");
  return 0;
}

void mouseManager::Close() {
  if (open == MANAGER_CLOSED) return;
  // Clearing `open` first makes SetCursor refuse from here on.
  open = MANAGER_CLOSED;
  if (!systemCursorShown) {
    SDL_ShowCursor(SDL_ENABLE);
    // Must be set before the redraw: Showing() then answers false. The sprite is released only
    // after that last redraw.
    systemCursorShown = true;
    // The platform's cursor takes over: the software one leaves both pictures.
    RedrawCursor(true);
    gbMouseCursorVisible = false;
  }
  if (cursorSprite) ResourceManager::ReleaseSprite(cursorSprite);
  cursorSprite = nullptr;
  vorlix_clearScreenCursor(this);
}

int mouseManager::ProcessMessage(EventMessage&) {
  return MSG_NOT_HANDLED;
}

void mouseManager::SetCursor(int32_t frame, int32_t set, bool force) {
  if (open != MANAGER_OPEN || cursorLocked || gbCursorBusy) return;
  // A set outside the table has no sprite to load: the request is ignored.
  if (set < -1 || set >= CURSOR_SET_COUNT) return;
  // The depth holds back UpdateMouseCursor while the sprite and frame are changing; the flag
  // refuses a nested SetCursor.
  ++busyDepth;
  gbCursorBusy = true;
  // Set -1 keeps the present sprite. After a switch the frame is -1, so even the same frame number
  // counts as new: going from set 0 frame 0 to set 1 frame 0 still renders.
  if (set != -1 && set != cursorSet) {
    if (cursorSprite) ResourceManager::ReleaseSprite(cursorSprite);
    cursorSet = set;
    cursorSprite = ResourceManager::GetSprite(kCursorSetNames[set]);
    cursorFrame = -1;
  }
  // The requested frame is compared, not the one finally rendered: asking the spell cursor for 0
  // while it is at frame 5 restarts its animation.
  if (frame >= 0 && (force || frame != cursorFrame)) {
    SetCursorFrame(cursorSet == CURSOR_SET_SPELL ? 0 : frame);
    RedrawCursor(true);
  }
  --busyDepth;
  gbCursorBusy = false;
}

int32_t mouseManager::ReadPosition() {
  ReadMousePosition(&mouseX, &mouseY);
  return mouseX;
}

void mouseManager::GetMousePosition(int32_t& x, int32_t& y) const {
  ReadMousePosition(&x, &y);
}

void mouseManager::HideMouseCursor() {
  // Only the step from 0 to 1 redraws; deeper hides just count. The redraw keeps the position
  // because RedrawCursor(false) leaves a hidden cursor alone and so would not take it off the
  // screen.
  if (++hideCount != 1) return;
  RedrawCursor(true);
  gbMouseCursorVisible = false;
}

void mouseManager::ShowMouseCursor(bool reset) {
  // A reset makes the count 1, so the decrement below reaches 0 whatever it was before, and a
  // cursor already showing is redrawn too.
  if (reset) hideCount = 1;
  // Surplus shows stop here, so the count never goes below 0 through them. After two hides the
  // first show leaves 1 and draws nothing; the second reaches 0 and draws.
  if (hideCount < 1) return;
  if (--hideCount != 0) return;
  ++busyDepth;
  // RedrawCursor(true) does not read the mouse, so the position is refreshed here first.
  ReadPosition();
  RedrawCursor(true);
  --busyDepth;
  gbMouseCursorVisible = true;
}

void mouseManager::RedrawCursor(bool keepPosition) {
  // A redraw reached from within a redraw is dropped. Each way out below must clear the flag, or
  // the cursor would stay frozen.
  if (redrawing_) return;
  redrawing_ = true;
  if (!keepPosition) ReadPosition();
  if (hideCount > 0 && !keepPosition) {
    redrawing_ = false;
    return;
  }
  ++busyDepth;
  Redraw(keepPosition);
  --busyDepth;
  redrawing_ = false;
}

void mouseManager::UpdateMouseCursor() {
  const uint32_t now = vorlix_getTicks();
  // The first call only starts both timers.
  if (!deadlinesSet_) {
    deadlinesSet_ = true;
    moveDeadline_ = now + CURSOR_MOVE_INTERVAL_MS;
    animationDeadline_ = now + CURSOR_ANIMATION_INTERVAL_MS;
  }
  // While a change is under way the deadline is left as it is, so the step runs on the first call
  // after it ends.
  if (Passed(now, moveDeadline_) && busyDepth == 0) {
    // Counting from the old deadline keeps the rhythm, and `now` prevents a burst after a stall: a
    // deadline of 1000 becomes 1033 when now is 1010, but 1100 when now is 1100.
    moveDeadline_ = Later(moveDeadline_ + CURSOR_MOVE_INTERVAL_MS, now);
    if (!updating_) {
      updating_ = true;
      // The position is followed while hidden too. As it has just been read, Redraw is called
      // directly instead of through RedrawCursor, with the same guards set by hand.
      ReadPosition();
      if (hideCount < 1 && !redrawing_) {
        redrawing_ = true;
        ++busyDepth;
        Redraw(false);
        --busyDepth;
        redrawing_ = false;
      }
      updating_ = false;
    }
  }
  if (Passed(now, animationDeadline_) && busyDepth == 0) {
    // The deadline moves on for the other cursor sets as well, so a later switch to the spell
    // cursor does not meet a long-expired one.
    animationDeadline_ = Later(animationDeadline_ + CURSOR_ANIMATION_INTERVAL_MS, now);
    if (cursorSet == CURSOR_SET_SPELL && cursorSprite) {
      // A sprite without frames in group 0 has nothing to animate.
      const int32_t frames = cursorSprite->GetFrameCount(0);
      if (frames > 0) {
        // With three frames the cycle is 0, 1, 2, 0; a frame of -1 also leads to 0.
        SetCursorFrame(cursorFrame + 1 < frames ? cursorFrame + 1 : 0);
        RedrawCursor(true);
      }
    }
  }
}

void mouseManager::QueueDirtyRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  QueueScreenRects(SDL_Rect{x, y, width, height}, false);
}

bool mouseManager::Showing() const {
  return hideCount == 0 && !systemCursorShown;
}

ScreenRect mouseManager::GetCursorRect() {
  return cursorRect;
}

bool mouseManager::IsCursorDrawn() {
  // Right after a new set is loaded the frame is -1, so nothing is composited until a frame has
  // been chosen.
  return Showing() && cursorSprite && cursorFrame >= 0;
}

// The hooks look up gpMouseManager at each call, so they can be installed before the manager
// exists.
void InstallMouseHooks() {
  gWindowHooks.resetCursor = ResetCursorHook;
  gWindowHooks.hideMouseCursor = HideCursorHook;
  gWindowHooks.showMouseCursor = ShowCursorHook;
  gWindowHooks.rolloverCursor = RolloverCursorHook;
  gShellHooks.restoreCursor = RestoreCursorAfterRedraw;
}

void RestoreCursorAfterRedraw() {
  mouseManager* m = gpMouseManager;
  if (!m || m->hideCount != 0 || m->cursorFrame < 0) return;
  // Force is needed because set and frame are unchanged and SetCursor would otherwise do nothing.
  // The spell cursor goes back to frame 0 here.
  m->SetCursor(m->cursorFrame, m->cursorSet, true);
}
