// The battlefield drawing on the sample data set's battle art, in the benchmarks' window: a whole frame
// of a busy field (20 stacks, corpses, obstacles) against copying the prepared background alone over the
// same 800 x 556 pixels, and a frame that redraws one walking stack's rectangle against the whole frame;
// both also presented as a battle shows them, against one presented full-screen copy
// (BM_FullScreenCopyPresented, sdlgraph_bench.cpp).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_data.h"
#include "bench_pairs.h"
#include "combat/battledraw.h"
#include "combat/combatmgr.h"
#include "combat/combatwindow.h"
#include "game/creature.h"
#include "game/hero.h"
#include "render/bitmap16.h"
#include "render/sdlgraph.h"
#include "shell/inputmgr.h"
#include "shell/kb.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/preferences.h"
#include "shell/shellhooks.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

namespace {

struct BattlefieldBench {
  BenchShell shell;
  std::unique_ptr<combatManager> manager;
  std::unique_ptr<TCombatWindow> window;
};

constexpr int kKinds[7] = {0, 2, 4, 6, 8, 10, 14};

BattlefieldBench* gBench = nullptr;
// The graphics gBench was made on (0: not tried on the graphics running now).
int gBenchGeneration = 0;

// Every creature with 10 hit points, as the field was set up with; the hidden battle's benchmark sets its
// own table and gives the old back, whatever that was.
void SetCreatureHitPoints() {
  for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) gCreatureTable[kind].hitPoints = 10;
}

// Makes the field's managers and rules the ones the program draws with: the benchmarks in between set
// their own.
void Enter(BattlefieldBench& b) {
  b.shell.Enter();
  gpCombatManager = b.manager.get();
  gPrefs.quickCombat = 0;
  SetCreatureHitPoints();
}

// Closes what Bench made, on the graphics it was made on (before they are made again).
void ReleaseBench() {
  BattlefieldBench* b = std::exchange(gBench, nullptr);
  gBenchGeneration = 0;
  if (!b) return;
  Enter(*b);
  combatManager& m = *b->manager;
  b->shell.windows->RemoveWindow(b->window.get());
  b->window.reset();
  // The window is gone already: the close has none to take down.
  m.presented = false;
  m.Close();
  b->manager.reset();
  gpCombatManager = nullptr;
  b->shell.Close();
  delete b;
}

// The graphics, the sample data set, the shell's managers and a busy battlefield drawn once, made once
// for the graphics running; null (after a message) when any of it fails.
BattlefieldBench* Bench() {
  StartBenchGraphics();
  if (KeptOnTheseGraphics(gBenchGeneration, ReleaseBench)) {
    if (gBench) Enter(*gBench);
    return gBench;
  }
  SwitchBenchScreen(true);
  std::string error;
  if (!OpenBenchSampleData(error)) {
    fprintf(stderr, "battlefield benchmarks: %s\n", error.c_str());
    return nullptr;
  }
  // Kept as it is when a step fails: managers half open are not closed.
  auto* b = new BattlefieldBench;
  if (!b->shell.Open()) {
    fprintf(stderr, "battlefield benchmarks: the shell's managers do not open\n");
    return nullptr;
  }
  gPrefs.quickCombat = 0;
  SetCreatureHitPoints();
  b->manager = std::make_unique<combatManager>();
  combatManager& m = *b->manager;
  gpCombatManager = &m;
  m.BuildNeighbourTable();
  m.SetupHexGeometry();
  m.shown = m.presented = true;
  m.battleRunning = 1;
  m.background = "CmBkGrTr.pcx";
  CreateCombatScreenBuffers();
  for (int i = 0; i < 6; ++i) m.PlaceObstacle(i * 5 + 2);
  m.LoadBattleArt();
  // Ten stacks a side in columns 2..3 and 13..14, and a corpse under every third.
  for (int side = 0; side < BATTLE_SIDES; ++side)
    for (int slot = 0; slot < 10; ++slot) {
      const int hex = slot * 17 + (side == 0 ? 2 : 14) + (slot % 2);
      if (m.hexes[hex].occupantSide != -1 || m.IsHexBlocked(hex)) continue;
      type_battle_stack& stack = m.stacks[side][slot];
      stack.PlaceOnField(kKinds[(side * 10 + slot) % 7], 10 + slot, nullptr, side, slot, hex, slot % 7);
      stack.LoadResources();
      m.stackCount[side] = slot + 1;
      if (slot % 3 == 0) m.hexes[hex].AddDeadStack(1 - side, 10 + slot);
    }
  for (int side = 0; side < BATTLE_SIDES; ++side)
    for (int slot = 10; slot < 20; ++slot) {
      type_battle_stack& corpse = m.stacks[side][slot];
      corpse.Setup(kKinds[slot % 7], 0, nullptr, side, slot, 0);
      corpse.LoadResources();
    }
  b->window = std::make_unique<TCombatWindow>(false);
  b->shell.windows->AddWindow(b->window.get(), 0);
  m.DrawBattlefield(false, false, false, 0, true, false);
  gBench = b;
  return gBench;
}

// The screen's 16-bit pixels over the battlefield, row by row.
std::vector<uint16_t> FieldPixels() {
  const Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  const int left = (vorlix_getEnlargedWidth() - BATTLEFIELD_WIDTH) / 2;
  std::vector<uint16_t> pixels;
  for (int y = 0; y < BATTLEFIELD_HEIGHT; ++y) {
    const uint16_t* row = screen->pixels + static_cast<size_t>(y) * (screen->pitch / 2) + left;
    pixels.insert(pixels.end(), row, row + BATTLEFIELD_WIDTH);
  }
  return pixels;
}

// The field's pixels after a whole frame of the battle as it stands: what every partial frame must leave.
std::vector<uint16_t> WholeFramePixels(combatManager& m) {
  m.DrawBattlefield(false, false, false, 0, true, false);
  return FieldPixels();
}

BattlefieldBench* BenchOrSkip(benchmark::State& state) {
  BattlefieldBench* bench = Bench();
  if (!bench) state.SkipWithError("no battlefield");
  return bench;
}

void BM_BattlefieldFrame(benchmark::State& state) {
  BattlefieldBench* bench = BenchOrSkip(state);
  if (!bench) return;
  // Once, outside the figure: the frame is the prepared background with every stack drawn on it, so it
  // differs from the background near each stack's hex.
  const std::vector<uint16_t> frame = WholeFramePixels(*bench->manager);
  bench->manager->screenBuffers[COMBAT_BUFFER_POST_GRID]->CopyClippedTo(
      0, 0, BATTLEFIELD_WIDTH, BATTLEFIELD_HEIGHT, gpWindowManager->screenBitmap,
      (vorlix_getEnlargedWidth() - BATTLEFIELD_WIDTH) / 2, 0, 0);
  const std::vector<uint16_t> background = FieldPixels();
  for (const auto& side : bench->manager->stacks)
    for (const type_battle_stack& stack : side) {
      if (stack.kind < 0 || stack.count <= 0 || stack.hex < 0) continue;
      const type_combat_hex& hex = bench->manager->hexes[stack.hex];
      bool drawn = false;
      for (int y = std::max(0, hex.y - 40); y < std::min(BATTLEFIELD_HEIGHT, hex.y + 10) && !drawn; ++y)
        for (int x = std::max(0, hex.x - 20); x < std::min(BATTLEFIELD_WIDTH, hex.x + 20) && !drawn; ++x)
          drawn = frame[static_cast<size_t>(y) * BATTLEFIELD_WIDTH + x] !=
                  background[static_cast<size_t>(y) * BATTLEFIELD_WIDTH + x];
      if (!drawn) {
        state.SkipWithError("a stack is not drawn on the frame");
        return;
      }
    }
  for (auto _ : state) {
    FinishGLUntimed(state);
    bench->manager->DrawBattlefield(false, false, false, 0, true, false);
    FinishGL();
  }
}
BENCHMARK(BM_BattlefieldFrame)->Unit(benchmark::kMillisecond);

// A whole frame of the busy field as a battle shows it: drawn, the battle screen copied to the picture
// shown (the window manager's screen update) and presented.
void BM_BattlefieldFramePresented(benchmark::State& state) {
  BattlefieldBench* bench = BenchOrSkip(state);
  if (!bench) return;
  combatManager& m = *bench->manager;
  // Once, outside the figure: the frame drawn is the whole frame of the battle, and it is presented.
  const std::vector<uint16_t> whole = WholeFramePixels(m);
  const unsigned before = vorlix_presentedFrameCount();
  m.DrawBattlefield(true, false, false, 0, true, false);
  vorlix_presentFrame();
  if (FieldPixels() != whole || vorlix_presentedFrameCount() != before + 1) {
    state.SkipWithError("the presented frame is not the whole frame, or it was not presented");
    return;
  }
  for (auto _ : state) {
    FinishGLUntimed(state);
    m.DrawBattlefield(true, false, false, 0, true, false);
    vorlix_presentFrame();
    FinishGL();
  }
}
BENCHMARK(BM_BattlefieldFramePresented)->Unit(benchmark::kMillisecond);

// The background alone over the battlefield: the erase every whole frame begins with.
void BM_BattlefieldBackgroundCopy(benchmark::State& state) {
  BattlefieldBench* bench = BenchOrSkip(state);
  if (!bench) return;
  Bitmap16Bit* post = bench->manager->screenBuffers[COMBAT_BUFFER_POST_GRID];
  // Once, outside the figure: after a whole frame, the copy leaves the field the background's pixels.
  WholeFramePixels(*bench->manager);
  post->CopyClippedTo(0, 0, BATTLEFIELD_WIDTH, BATTLEFIELD_HEIGHT, gpWindowManager->screenBitmap,
                      (vorlix_getEnlargedWidth() - BATTLEFIELD_WIDTH) / 2, 0, 0);
  const std::vector<uint16_t> copied = FieldPixels();
  for (int y = 0; y < BATTLEFIELD_HEIGHT; ++y)
    if (!std::equal(copied.begin() + static_cast<ptrdiff_t>(y) * BATTLEFIELD_WIDTH,
                    copied.begin() + static_cast<ptrdiff_t>(y + 1) * BATTLEFIELD_WIDTH,
                    post->pixels + static_cast<size_t>(y) * (post->pitch / 2))) {
      state.SkipWithError("the field is not the background copied");
      return;
    }
  for (auto _ : state) {
    FinishGLUntimed(state);
    post->CopyClippedTo(0, 0, BATTLEFIELD_WIDTH, BATTLEFIELD_HEIGHT, gpWindowManager->screenBitmap,
                        (vorlix_getEnlargedWidth() - BATTLEFIELD_WIDTH) / 2, 0, 0);
    FinishGL();
  }
}
BENCHMARK(BM_BattlefieldBackgroundCopy)->Unit(benchmark::kMillisecond);

// One walking stack's frame: its rectangle restored and redrawn; with present, also copied to the picture
// shown and presented, as the battle shows a step of its walk.
void RunWalkingStack(benchmark::State& state, bool present) {
  BattlefieldBench* bench = BenchOrSkip(state);
  if (!bench) return;
  combatManager& m = *bench->manager;
  type_battle_stack& walker = m.stacks[0][4];
  walker.group = 0;
  walker.stepDirection = 1;
  int frame = 0;
  // Once, outside the figure: the walker's rectangle, covered with a mark first (its frames may look
  // alike) and redrawn in its next frame, holds what a whole frame of the same battle holds there. (Outside
  // the rectangle a whole frame differs here: the walking figure reaches past the rectangle computed for
  // it; that is for the redraw's rules to settle, not this figure.)
  WholeFramePixels(m);
  walker.frame = 3;
  m.ResetRedrawArea();
  m.redrawMarks[0][4] = 1;
  m.ComputeRedrawArea();
  const BattleRect area = RedrawAreaOf(m);
  gpWindowManager->screenBitmap->FillRect((vorlix_getEnlargedWidth() - BATTLEFIELD_WIDTH) / 2 + area.left,
                                          area.top, area.Width(), area.Height(), 0xF81F);
  m.ResetRedrawArea();
  m.redrawMarks[0][4] = 1;
  const unsigned before = vorlix_presentedFrameCount();
  m.DrawBattlefield(present, true, false, 0, true, false);
  if (present) vorlix_presentFrame();
  const std::vector<uint16_t> partial = FieldPixels();
  const std::vector<uint16_t> whole = WholeFramePixels(m);
  bool same = true;
  for (int y = area.top; y < area.top + area.Height(); ++y)
    for (int x = area.left; x < area.left + area.Width(); ++x)
      same = same && partial[static_cast<size_t>(y) * BATTLEFIELD_WIDTH + x] ==
                         whole[static_cast<size_t>(y) * BATTLEFIELD_WIDTH + x];
  if (!same || area.Width() <= 0 || area.Height() <= 0) {
    state.SkipWithError("the walker's redrawn rectangle differs from a whole frame");
  } else if (present && vorlix_presentedFrameCount() != before + 1) {
    state.SkipWithError("the walker's frame was not presented");
  } else {
    for (auto _ : state) {
      FinishGLUntimed(state);
      walker.frame = frame++ % 8;
      m.ResetRedrawArea();
      m.redrawMarks[0][4] = 1;
      m.DrawBattlefield(present, true, false, 0, true, false);
      if (present) vorlix_presentFrame();
      FinishGL();
    }
  }
  walker.group = 2;
  walker.frame = 0;
}

void BM_BattlefieldWalkingStackFrame(benchmark::State& state) {
  RunWalkingStack(state, false);
}
BENCHMARK(BM_BattlefieldWalkingStackFrame)->Unit(benchmark::kMillisecond);

void BM_BattlefieldWalkingStackPresented(benchmark::State& state) {
  RunWalkingStack(state, true);
}
BENCHMARK(BM_BattlefieldWalkingStackPresented)->Unit(benchmark::kMillisecond);

// One idle tick of the busy field with every stack in its idle group, banners and heroes (stand-in
// figures) on both sides: the marks, the step of the backdrop's cycled water (the sample field's pond:
// both buffers' pixels, its overlay drawn straight onto the screen and what stands over the water redrawn
// in its part of it), the partial frame over what moved (the banners; a hero only when it moved), the
// clock. Its budget is a tenth of the 30 ms turn-loop tick, 3 ms.
void BM_BattlefieldIdleTick(benchmark::State& state) {
  BattlefieldBench* bench = BenchOrSkip(state);
  if (!bench) return;
  combatManager& m = *bench->manager;
  static type_hero heroes[BATTLE_SIDES];
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    m.heroes[side] = &heroes[side];
    if (!m.heroSprites[side]) m.heroSprites[side] = m.stacks[side][0].sprite;
    if (!m.flagSprites[side]) m.flagSprites[side] = m.stacks[1 - side][1].sprite;
  }
  for (auto& side : m.stacks)
    for (type_battle_stack& stack : side) {
      if (stack.kind < 0 || stack.slot >= 10) continue;
      stack.anim.idleTime = 1000;
      stack.group = 1;
      stack.frame = 0;
    }
  // Once, outside the figure: a tick's partial frame leaves the field as a whole frame of the battle as
  // the tick left it does.
  WholeFramePixels(m);
  m.AnimateIdle();
  const std::vector<uint16_t> partial = FieldPixels();
  if (partial != WholeFramePixels(m)) state.SkipWithError("an idle tick's frame differs from a whole frame");
  const BenchDrawCount drawn;
  for (auto _ : state) {
    FinishGLUntimed(state);
    m.AnimateIdle();
    FinishGL();
  }
  drawn.Report(state);
  for (int side = 0; side < BATTLE_SIDES; ++side) {
    m.heroes[side] = nullptr;
    m.heroSprites[side] = m.flagSprites[side] = nullptr;
  }
}
BENCHMARK(BM_BattlefieldIdleTick)->Unit(benchmark::kMillisecond);
BENCH_BUDGET("BM_BattlefieldIdleTick", 3.0, BenchClock::kReal, "an idle tick of a busy field, drawn");

BENCH_PAIR("BM_BattlefieldFrame", "BM_BattlefieldBackgroundCopy", 4.0,
           "a whole battlefield frame against copying its background");
BENCH_PAIR("BM_BattlefieldWalkingStackFrame", "BM_BattlefieldFrame", 0.25,
           "one walking stack's rectangle against the whole frame");
BENCH_PAIR("BM_BattlefieldFramePresented", "BM_FullScreenCopyPresented", 2.0,
           "a whole battlefield frame, presented, against one presented full-screen copy");
BENCH_PAIR("BM_BattlefieldWalkingStackPresented", "BM_FullScreenCopyPresented", 1.2,
           "one walking stack's frame, presented, against one presented full-screen copy");

}  // namespace
