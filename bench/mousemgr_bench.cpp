// The software cursor on the real screen layer (Mesa, offscreen; 1920 x 1080 at HD factor 3, a 1066 x 600
// game screen): a move of the cursor, which recomposites only its own rectangles in the 16-bit surfaces
// and hands the HD cursor its rectangles, against the push of the whole screen that a redraw without
// the cursor's bookkeeping would need (16-bit copy and HD draw). Each figure includes the driver's work.
#include <benchmark/benchmark.h>

#include "bench_data.h"
#include "bench_pairs.h"
#include "render/sdlgraph.h"
#include "shell/mousemgr.h"
#include "shell/shellhooks.h"
#include "shell/vorlix.h"

namespace {

int32_t gX = 400, gY = 300;

// A one-pixel move back and forth: the rectangles overlap, so each move is one pass over their union.
void BM_CursorMove(benchmark::State& state) {
  StartBenchGraphics();
  mouseManager mouse;
  mouse.Open(0);
  mouse.hideCount = 0;
  gShellHooks.mousePosition = [](int32_t* x, int32_t* y) {
    *x = gX;
    *y = gY;
  };
  mouse.SetCursorFrame(0);
  int step = 0;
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
  StartBenchGraphics();
  mouseManager mouse;
  mouse.Open(0);
  mouse.hideCount = 0;
  gShellHooks.mousePosition = [](int32_t* x, int32_t* y) {
    *x = gX;
    *y = gY;
  };
  int step = 0;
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
  const int width = vorlix_getEnlargedWidth();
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
