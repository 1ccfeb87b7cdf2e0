// The mouse manager (gpMouseManager): the software cursor. The program draws the cursor itself: a frame
// of one of five cursor sprites is composited into the SD display surface at the mouse position less the
// frame's hot spot, the screen under it saved and put back as it moves, and the same frame is rendered
// into MouseSurfaceTex, which the present step draws over the HD picture (render/sdlgraph.h). The
// manager keeps the mouse position in game coordinates, a hide count and the cursor's saved rectangle,
// and moves (every 33 ms) and animates (the spell cursor, every 100 ms) the cursor from the idle tick.
// Only the cursor's own rectangles are recomposited and queued for presenting, never the whole screen.
//
// It is the screen layer's ScreenCursor while open: a rectangle pushed with UpdateScreenRect that
// overlaps the cursor gets the cursor composited into the display surface.
//
// The mouse position comes from ReadMousePosition: SDL's mouse state through the window mapping, or the
// position the shell's mousePosition hook gives (scripted input sets it, so tests and tools drive the
// cursor as a player would).
//
// Threads: game thread only. The display surface is written under the renderer lock (the present step
// reads it on the timer thread); the rectangle queue takes its own lock; SetCursorFrame takes the
// renderer lock while it clears MouseSurfaceTex, and the sprite draw takes it for the HD frame.
#pragma once

#include <atomic>
#include <cstdint>

#include "render/sdlgraph.h"
#include "shell/manager.h"

class CSprite;
struct SDL_Surface;

constexpr int CURSOR_SET_COUNT = 5;
constexpr int CURSOR_FRAMES_PER_SET = 129;
// The spell cursor always restarts its animation at frame 0 and runs at 10 frames a second.
constexpr int CURSOR_SET_SPELL = 3;
constexpr uint32_t CURSOR_MOVE_INTERVAL_MS = 33;
constexpr uint32_t CURSOR_ANIMATION_INTERVAL_MS = 100;

// The DEF sprite of each cursor set: 0 the default pointer (frame 1 over a widget), 1 the adventure map,
// 2 combat, 3 spell casting (animated), 4 artifacts.
extern const char* const kCursorSetNames[CURSOR_SET_COUNT];

struct CursorHotSpot {
  int32_t x;
  int32_t y;
};
// The offset from the image's top-left corner to the mouse position; (0, 0) for a set or frame outside
// the table (-1 among them).
CursorHotSpot CursorHotSpotOf(int32_t set, int32_t frame);

// The current mouse position in game coordinates, kept inside [0, enlarged width] x [0, 600]: the
// shell's mousePosition hook when installed, else SDL's mouse state through vorlix_windowToGame.
void ReadMousePosition(int32_t* x, int32_t* y);

class mouseManager : public baseManager, public ScreenCursor {
 public:
  // Cursor set and frame -1, no sprite, position (400, 300), hide count 1.
  mouseManager();
  // No longer the screen layer's cursor. The sprite is released by Close (the resource cache may be
  // gone by the time the manager is destroyed).
  ~mouseManager() override;

  // Zeroes the lock, the rectangle and the positions, hides the platform cursor, becomes the screen
  // layer's cursor and opens as type 64 "mouseManager". Answers 0.
  int Open(int priority) override;
  // While open: shows the platform cursor (the software one is no longer drawn and leaves the screen),
  // releases the sprite.
  void Close() override;
  // The manager takes no messages: 0.
  int ProcessMessage(EventMessage& msg) override;

  // Selects a cursor: refused while closed, locked or while a change is under way. A new set (not -1)
  // loads its sprite; a frame >= 0 that differs from the one shown (or any with force) is rendered and
  // the cursor redrawn in place (the spell cursor shows frame 0 whatever is asked).
  void SetCursor(int32_t frame, int32_t set, bool force);
  // Renders frame `frame` of group 0 of the sprite into the cursor image (SD) and MouseSurfaceTex (HD).
  // A frame the sprite does not have leaves the image empty.
  void SetCursorFrame(int32_t frame);
  // Moves and redraws the cursor: reads the position unless keepPosition; without keepPosition a hidden
  // cursor is left alone and an unchanged position draws nothing.
  void RedrawCursor(bool keepPosition);
  // Reads the mouse into mouseX and mouseY; answers the x.
  int32_t ReadPosition();
  // The mouse position in game coordinates, not stored.
  void GetMousePosition(int32_t& x, int32_t& y) const;
  // Hides nest: the cursor leaves the screen at the first hide and comes back when every hide is
  // matched by a show. ShowMouseCursor(true) brings it back after any number of hides.
  void HideMouseCursor();
  void ShowMouseCursor(bool reset);
  // The per-frame step of the idle tick: follows the mouse at most every 33 ms and advances the spell
  // cursor every 100 ms.
  void UpdateMouseCursor();
  // Appends a rectangle to the screen layer's rectangle queue (dropped when it is full).
  static void QueueDirtyRect(int32_t x, int32_t y, int32_t width, int32_t height);

  // ScreenCursor: what the screen layer's dirty-rectangle update composites.
  ScreenRect GetCursorRect() override;
  bool IsCursorDrawn() override;
  void DrawCursor(SDL_Surface* surface, const ScreenRect& area) override;

  int32_t cursorLocked = 0;
  bool systemCursorShown = false;
  ScreenRect cursorRect = {0, 0, 0, 0};
  int32_t cursorSet = -1;
  int32_t cursorFrame = -1;
  CSprite* cursorSprite = nullptr;
  int32_t drawX = 0;
  int32_t drawY = 0;
  int32_t hideCount = 1;
  int32_t mouseX = 400;
  int32_t mouseY = 300;
  int32_t busyDepth = 0;

 private:
  // RedrawCursor from its step 4: the hot spot, the new rectangle, the HD cursor and the SD composite.
  void Redraw(bool keepPosition);
  // The SD composite of a move from the old rectangle to `next` (both clipped), under the renderer lock.
  void CompositeMove(const ScreenRect& next);
  // Whether the cursor image goes onto the screen now.
  bool Showing() const;

  bool redrawing_ = false;
  bool updating_ = false;
  bool deadlinesSet_ = false;
  uint32_t moveDeadline_ = 0;
  uint32_t animationDeadline_ = 0;
};

extern mouseManager* gpMouseManager;
// Set while a cursor set or frame change is under way; other changes are refused meanwhile.
extern bool gbCursorBusy;

// The toolkit's cursor hooks (winhooks.h: the window manager's reset, one hide or show step, the
// rollover's cursor; shellhooks.h: the cursor after a full redraw), filled with the mouse manager's.
void InstallMouseHooks();
// The current cursor set again with force after a full redraw, unless the cursor is hidden.
void RestoreCursorAfterRedraw();
