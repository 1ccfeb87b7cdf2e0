// The software cursor on the real screen layer (Mesa, offscreen; 1920 x 1080 at HD factor 3, a 1066 x 600
// game screen): a move of the cursor, which recomposites only its own rectangles in the 16-bit surfaces
// and hands the HD cursor its rectangles, against the push of the whole screen that a redraw without
// the cursor's bookkeeping would need (16-bit copy and HD draw, ended with glFinish).
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include "bench_data.h"
#include "render/sdlgraph.h"
#include "shell/mousemgr.h"
#include "shell/shellhooks.h"
#include "shell/vorlix.h"

namespace {

int32_t gX = 400, gY = 300;

void Finish() {
  vorlix_lockRenderer();
  glFinish();
  vorlix_unlockRenderer();
}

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
    gX = 400 + (step++ & 1);
    mouse.RedrawCursor(false);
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
    gX = (step++ & 1) ? 100 : 900;
    mouse.RedrawCursor(false);
  }
  mouse.Close();
  gShellHooks.mousePosition = nullptr;
}
BENCHMARK(BM_CursorJump)->Unit(benchmark::kMicrosecond);

void BM_WholeScreenPush(benchmark::State& state) {
  StartBenchGraphics();
  const int width = vorlix_getEnlargedWidth();
  for (auto _ : state) {
    UpdateScreenRect(ScreenRect{0, 0, width, ORIGINAL_SCREEN_HEIGHT});
    Finish();
  }
}
BENCHMARK(BM_WholeScreenPush)->Unit(benchmark::kMicrosecond);

}  // namespace
