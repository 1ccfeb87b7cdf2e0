// The software cursor on the real screen layer (Mesa, offscreen, a 1066 x 600 game screen at the
// benchmarks' screen sizes), showing the default pointer of the sample data set: a move of the cursor, which
// recomposites only its own rectangles in the 16-bit surfaces and hands the HD cursor its rectangles, against
// the push of the whole screen that a redraw without the cursor's bookkeeping would need (16-bit copy and HD
// draw). Each figure includes the driver's work.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "bench_data.h"
#include "bench_pairs.h"
#include "render/sdlgraph.h"
#include "shell/mousemgr.h"
#include "shell/shellhooks.h"
#include "shell/vorlix.h"
#include "support/target_pixels.h"

namespace {

int32_t gX = 400, gY = 300;

// The 16-bit pixel at (x, y) of a screen surface.
uint16_t PixelAt(const SDL_Surface* surface, int x, int y) {
  return static_cast<const uint16_t*>(surface->pixels)[static_cast<size_t>(y) * (surface->pitch / 2) + x];
}

// The window's picture after presenting the screen, with the HD cursor shown or hidden.
std::vector<uint32_t> PresentedWindow(bool cursorShown, int* width, int* height) {
  const bool visible = gbMouseCursorVisible;
  gbMouseCursorVisible = cursorShown;
  vorlix_markScreenChanged();
  vorlix_presentFrame();
  FinishGL();
  gbMouseCursorVisible = visible;
  return ReadWindowPixels(width, height);
}

// True when the 16-bit picture presented (the display surface) is the screen's outside the cursor's
// rectangle, and the presented window differs from one without the HD cursor only inside that rectangle
// scaled to the window, and somewhere there.
bool ShowsTheCursorOnlyAt(mouseManager& mouse) {
  const ScreenRect cursor = mouse.GetCursorRect();
  for (int y = 0; y < ORIGINAL_SCREEN_HEIGHT; ++y)
    for (int x = 0; x < vorlix_getEnlargedWidth(); ++x)
      if (!(x >= cursor.left && x < cursor.right && y >= cursor.top && y < cursor.bottom) &&
          PixelAt(vorlix_displaySurface, x, y) != PixelAt(vorlix_screenSurface, x, y))
        return false;
  int w = 0, h = 0;
  const std::vector<uint32_t> with = PresentedWindow(true, &w, &h);
  const std::vector<uint32_t> without = PresentedWindow(false, &w, &h);
  if (with.empty() || with.size() != without.size()) return false;
  const double sx = static_cast<double>(w) / vorlix_getEnlargedWidth(),
               sy = static_cast<double>(h) / ORIGINAL_SCREEN_HEIGHT;
  bool differs = false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (with[static_cast<size_t>(y) * w + x] == without[static_cast<size_t>(y) * w + x]) continue;
      if (x < cursor.left * sx - 2 || x > cursor.right * sx + 2 || y < cursor.top * sy - 2 ||
          y > cursor.bottom * sy + 2)
        return false;
      differs = true;
    }
  return differs;
}

// The whole screen pushed, then the cursor moved to each x in turn (at y 300); the benchmark fails with why
// unless the cursor is drawn and shows only at its last place.
void CheckCursorMoves(benchmark::State& state, mouseManager& mouse, std::initializer_list<int32_t> xs) {
  UpdateScreenRect(ScreenRect{0, 0, vorlix_getEnlargedWidth(), ORIGINAL_SCREEN_HEIGHT});
  for (int32_t x : xs) {
    gX = x;
    mouse.RedrawCursor(false);
  }
  if (!mouse.IsCursorDrawn())
    state.SkipWithError("no cursor is drawn: the mouse has no cursor sprite");
  else if (!ShowsTheCursorOnlyAt(mouse))
    state.SkipWithError(
        "what is presented after the cursor moved is not the screen with the cursor at its place");
}

// The graphics showing the HD picture, the sample data set's archives (again after a restart of the
// graphics) and an open mouse at (400, 300) following gX and gY, showing the default pointer as the
// program sets it; false (the benchmark failed with why) when the archives do not open. The HD picture is
// chosen here: a benchmark before may have left the SD one shown, which has the cursor in its 16-bit
// pixels and no HD cursor over it, so that the check finds no cursor of its own.
bool OpenMouseWithPointer(benchmark::State& state, mouseManager& mouse) {
  SwitchBenchScreen(true);
  std::string error;
  if (!OpenBenchSampleData(error)) {
    state.SkipWithError(("no sample data set: " + error).c_str());
    return false;
  }
  mouse.Open(0);
  mouse.hideCount = 0;
  gShellHooks.mousePosition = [](int32_t* x, int32_t* y) {
    *x = gX;
    *y = gY;
  };
  gX = 400;
  gY = 300;
  mouse.SetCursor(0, 0, true);
  return true;
}

// A one-pixel move back and forth: the rectangles overlap, so each move is one pass over their union.
void BM_CursorMove(benchmark::State& state) {
  mouseManager mouse;
  if (!OpenMouseWithPointer(state, mouse)) return;
  int step = 0;
  // Once, outside the figure: a move shows the cursor at its new place and the screen everywhere else.
  CheckCursorMoves(state, mouse, {401});
  for (auto _ : state) {
    FinishGLUntimed(state);
    gX = 400 + (step++ & 1);
    mouse.RedrawCursor(false);
    FinishGL();
  }
  mouse.Close();
  gShellHooks.mousePosition = nullptr;
}
BENCHMARK(BM_CursorMove)->Unit(benchmark::kMicrosecond);

// A jump far away: the old rectangle is restored and the new one drawn apart.
void BM_CursorJump(benchmark::State& state) {
  mouseManager mouse;
  if (!OpenMouseWithPointer(state, mouse)) return;
  int step = 0;
  // Once, outside the figure: after a jump the old place shows the screen again and the new one the cursor.
  CheckCursorMoves(state, mouse, {100, 900});
  for (auto _ : state) {
    FinishGLUntimed(state);
    gX = (step++ & 1) ? 100 : 900;
    mouse.RedrawCursor(false);
    FinishGL();
  }
  mouse.Close();
  gShellHooks.mousePosition = nullptr;
}
BENCHMARK(BM_CursorJump)->Unit(benchmark::kMicrosecond);

void BM_WholeScreenPush(benchmark::State& state) {
  StartBenchGraphics();
  // A push without the cursor's bookkeeping: the cursor a kept screen fixture installed is not composited in.
  vorlix_setScreenCursor(nullptr);
  const int width = vorlix_getEnlargedWidth();
  {
    // Once, outside the figure: the screen surface, filled with a pattern, is what is presented after a push.
    auto* pixels = static_cast<uint16_t*>(vorlix_screenSurface->pixels);
    for (int y = 0; y < vorlix_screenSurface->h; ++y)
      for (int x = 0; x < vorlix_screenSurface->w; ++x)
        pixels[static_cast<size_t>(y) * (vorlix_screenSurface->pitch / 2) + x] =
            static_cast<uint16_t>(x * 31 + y * 7);
    UpdateScreenRect(ScreenRect{0, 0, width, ORIGINAL_SCREEN_HEIGHT});
    for (int y = 0; y < ORIGINAL_SCREEN_HEIGHT; ++y)
      for (int x = 0; x < width; ++x)
        if (PixelAt(vorlix_displaySurface, x, y) != PixelAt(vorlix_screenSurface, x, y)) {
          state.SkipWithError("what is presented is not the screen pushed");
          return;
        }
  }
  for (auto _ : state) {
    FinishGLUntimed(state);
    UpdateScreenRect(ScreenRect{0, 0, width, ORIGINAL_SCREEN_HEIGHT});
    FinishGL();
  }
}
BENCHMARK(BM_WholeScreenPush)->Unit(benchmark::kMicrosecond);
BENCH_PAIR("BM_CursorMove", "BM_WholeScreenPush", 0, "a one-pixel cursor move");
BENCH_PAIR("BM_CursorJump", "BM_WholeScreenPush", 0, "a cursor jump across the screen");

}  // namespace
