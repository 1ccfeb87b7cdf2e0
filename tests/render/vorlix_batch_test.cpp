// The depth-sorted draw batch: the depth of each element, the later-queued quad in front in a depth
// pass whatever the draw order, the layer hint, one bind per texture run and the chunking of long runs,
// the growth of the queue, the renderer lock held from begin to end, and what may not be queued.
#include "render/vorlix_batch.h"

#include <GLES2/gl2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "render/sdlgraph.h"
#include "render/vorlix_hdassets.h"
#include "render/vorlix_shader.h"
#include "render/vorlix_texture.h"
#include "shell/vorlix.h"
#include "support/graphics_fixture.h"

namespace {

class Batch : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    StartGraphics(640, 480, 2);
    vorlix_batch.capacity = VORLIX_BATCH_START_CAPACITY;
  }
  std::string CrashDump() { return home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/crash.dmp"); }

  // A target of w x h with a depth buffer of its size.
  static Vorlix__Texture* Target(int w, int h) {
    vorlix_lockRenderer();
    vorlix_createDepthBuffer(w, h);
    vorlix_unlockRenderer();
    return MakeTarget(w, h, kBlack);
  }
  // Two 1 x 1 opaque textures of these colours, the first at the lower address (the batch sorts by it).
  static std::pair<Vorlix__Texture*, Vorlix__Texture*> Ordered(uint32_t low, uint32_t high) {
    Vorlix__Texture* a = MakeTexture(1, 1, {low});
    Vorlix__Texture* b = MakeTexture(1, 1, {high});
    if (reinterpret_cast<uintptr_t>(a) > reinterpret_cast<uintptr_t>(b)) {
      std::swap(a, b);
      vorlix_lockRenderer();
      a->update(nullptr, &low, 4);
      b->update(nullptr, &high, 4);
      vorlix_unlockRenderer();
    }
    return {a, b};
  }
  static void Queue(Vorlix__Texture* texture, SDL_Rect dst) {
    Vorlix__DrawOptions options;
    options.programFlags = TEX_SHADER;
    vorlix_drawTexture(texture, nullptr, &dst, &options, false, false, false);
  }
  static void Pass(bool depth) {
    vorlix_batch.depth = depth;
    vorlix_batch.idx = 0;
  }
};

TEST_F(Batch, DepthsSplitALayersHalfOfTheRangeAmongItsElements) {
  EXPECT_EQ(vorlix_batch.depthBufferId, 0u) << "not before the first pass";
  vorlix_beginLayeredRendering(backbufferTex);
  vorlix_endLayeredRendering();
  EXPECT_NE(vorlix_batch.depthBufferId, 0u) << "made by the first pass";
  EXPECT_EQ(vorlix_batch.depthBufferSize, 65536) << "16 bits";
  VorlixBatchElement e;
  vorlix_batch.count = 100;
  vorlix_batch.currZLayer = 1;
  e.idx = 50;
  EXPECT_FLOAT_EQ(vorlix_computeElementDepth(&e), 0.25f);
  vorlix_batch.currZLayer = 0;
  e.idx = 0;
  EXPECT_FLOAT_EQ(vorlix_computeElementDepth(&e), 1.0f);
  e.idx = 99;
  EXPECT_LT(vorlix_computeElementDepth(&e), 1.0f);
  EXPECT_GT(vorlix_computeElementDepth(&e), 0.5f) << "layer 0 keeps to its half";
  e.idx = 32768;
  vorlix_batch.count = 40000;
  EXPECT_EXIT(vorlix_computeElementDepth(&e), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(CrashDump(), testing::HasSubstr("src->idx < maxElementsPerLayer"));
  vorlix_batch.count = 0;
}

TEST_F(Batch, InADepthPassTheLaterQueuedQuadStaysInFront) {
  Vorlix__Texture* target = Target(16, 16);
  auto [low, high] = Ordered(kRed, kGreen);
  // Sorted by texture, low is drawn first. Queued in both orders, the later-queued one must show where
  // they overlap in a depth pass; without depth, the one drawn last does.
  struct Case {
    bool depth;
    bool lowFirst;
    uint32_t overlap;
  };
  const Case cases[] = {
      {true, false, kRed},     // high queued first, low later: low wins though drawn first
      {true, true, kGreen},    // low queued first, high later
      {false, false, kGreen},  // painter's order: high is drawn last
      {false, true, kGreen},
  };
  for (const Case& c : cases) {
    Clear(target, kBlack);
    vorlix_beginLayeredRendering(target);
    Pass(c.depth);
    Queue(c.lowFirst ? low : high, {0, 0, 10, 10});
    Queue(c.lowFirst ? high : low, {5, 5, 10, 10});
    vorlix_flushLayeredRendering();
    EXPECT_EQ(vorlix_batch.lastFlushRuns, 2);
    vorlix_endLayeredRendering();
    const uint32_t first = c.lowFirst ? kRed : kGreen, second = c.lowFirst ? kGreen : kRed;
    EXPECT_EQ(TexturePixel(target, 7, 7), c.overlap) << "depth " << c.depth << ", low first " << c.lowFirst;
    EXPECT_EQ(TexturePixel(target, 2, 2), first);
    EXPECT_EQ(TexturePixel(target, 13, 13), second);
    EXPECT_EQ(TexturePixel(target, 13, 2), kBlack);
  }
  // A second layer lies in front of the first whatever its place in its pass.
  Clear(target, kBlack);
  vorlix_beginLayeredRendering(target);
  Pass(true);
  Queue(low, {0, 0, 8, 8});
  Queue(low, {0, 0, 8, 8});
  Queue(low, {0, 0, 8, 8});
  vorlix_flushLayeredRendering();
  ++vorlix_batch.currZLayer;
  Pass(true);
  Queue(high, {4, 4, 8, 8});
  Queue(high, {12, 12, 2, 2});
  vorlix_flushLayeredRendering();
  vorlix_endLayeredRendering();
  EXPECT_EQ(TexturePixel(target, 6, 6), kGreen);
  Delete(low);
  Delete(high);
  Delete(target);
}

TEST_F(Batch, HintedTexturesAreDrawnAfterAllOthers) {
  Vorlix__Texture* target = Target(8, 8);
  auto [low, high] = Ordered(kRed, kGreen);
  // The hint puts the lower texture last: in a pass without depth it covers the other.
  low->layerHint = 1;
  vorlix_beginLayeredRendering(target);
  Pass(false);
  Queue(high, {0, 0, 8, 8});
  Queue(low, {2, 2, 4, 4});
  Queue(high, {0, 0, 8, 8});
  vorlix_flushLayeredRendering();
  vorlix_endLayeredRendering();
  EXPECT_EQ(TexturePixel(target, 3, 3), kRed);
  EXPECT_EQ(TexturePixel(target, 0, 0), kGreen);
  Delete(low);
  Delete(high);
  Delete(target);
}

TEST_F(Batch, EachTextureIsOneRunAndLongRunsAreDrawnInChunks) {
  Vorlix__Texture* target = Target(100, 60);
  auto [red, green] = Ordered(kRed, kGreen);
  vorlix_beginLayeredRendering(target);
  EXPECT_TRUE(vorlix_rendererIsLocked) << "the batch holds the lock";
  Pass(true);
  // 5,000 quads of one texture, one pixel each, with 10 of another in between.
  for (int i = 0; i < 5000; ++i) {
    Queue(red, {i % 100, i / 100, 1, 1});
    if (i % 500 == 0) Queue(green, {i / 500, 55, 1, 1});
  }
  EXPECT_EQ(vorlix_batch.count, 5010);
  vorlix_flushLayeredRendering();
  EXPECT_EQ(vorlix_batch.count, 0);
  EXPECT_EQ(vorlix_batch.lastFlushRuns, 2);
  EXPECT_EQ(vorlix_batch.lastFlushDrawCalls, 3) << "4,096 and 904 red, 10 green";
  vorlix_endLayeredRendering();
  EXPECT_FALSE(vorlix_rendererIsLocked) << "released at the end";
  const std::vector<uint32_t> pixels = ReadTexture(target);
  int drawn = 0;
  for (int i = 0; i < 5000; ++i) drawn += pixels[static_cast<size_t>(i / 100) * 100 + i % 100] == kRed;
  EXPECT_EQ(drawn, 5000) << "every element of both chunks drawn";
  for (int i = 0; i < 10; ++i) EXPECT_EQ(pixels[55 * 100 + i], kGreen) << i;
  EXPECT_EQ(pixels[55 * 100 + 10], kBlack);
  Delete(red);
  Delete(green);
  Delete(target);
}

TEST_F(Batch, TheQueueDoublesWhenFullAndAnEmptyFlushTouchesNothing) {
  Vorlix__Texture* target = Target(8, 8);
  Vorlix__Texture* texture = MakeTexture(1, 1, {kBlue});
  vorlix_beginLayeredRendering(target);
  Pass(false);
  vorlix_flushLayeredRendering();
  EXPECT_EQ(vorlix_batch.lastFlushDrawCalls, 0);
  GLint program = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
  vorlix_batch.depth = true;  // a flush would turn the depth test on
  vorlix_flushLayeredRendering();
  GLint programAfter = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &programAfter);
  EXPECT_EQ(programAfter, program);
  EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), depthTest);
  Pass(false);
  for (int i = 0; i < 1500; ++i) Queue(texture, {i % 8, 0, 1, 1});
  EXPECT_EQ(vorlix_batch.capacity, 2000);
  vorlix_flushLayeredRendering();
  vorlix_endLayeredRendering();
  EXPECT_EQ(TexturePixel(target, 7, 0), kBlue);
  Delete(texture);
  Delete(target);
}

TEST_F(Batch, SheetFramesQueueUnderTheBatchsLock) {
  Vorlix__Texture* target = Target(8, 8);
  // A 2 x 2 "page" whose frame is stored turned: drawn turned back through the queue.
  Vorlix__Texture* page = MakeTexture(2, 2, {kRed, kGreen, kBlue, kBlack});
  Vorlix__SheetFrameInfo frame;
  frame.width = 2;
  frame.height = 2;
  frame.rotated = true;
  Vorlix__DrawOptions options;
  options.programFlags = TEX_SHADER;
  vorlix_beginLayeredRendering(target);
  Pass(true);
  const SDL_Rect src = {0, 0, 2, 2}, dst = {0, 0, 8, 8};
  vorlix_drawSheetFrame(frame, page, &src, nullptr, &dst, false, false, &options, false);
  EXPECT_EQ(vorlix_batch.count, 1) << "queued, not drawn";
  vorlix_flushLayeredRendering();
  vorlix_endLayeredRendering();
  // Frame (x, y) lies at page (y, height - 1 - x): the frame's top row is the page's left column read
  // upwards (blue, red), its bottom row the right column (black, green).
  EXPECT_EQ(TexturePixel(target, 1, 1), kBlue);
  EXPECT_EQ(TexturePixel(target, 6, 1), kRed);
  EXPECT_EQ(TexturePixel(target, 1, 6), kBlack);
  EXPECT_EQ(TexturePixel(target, 6, 6), kGreen);
  Delete(page);
  Delete(target);
}

TEST_F(Batch, OnlyTexturedPlainDrawsMayBeQueuedAndTheLockIsTheBatchs) {
  Vorlix__Texture* target = Target(8, 8);
  Vorlix__Texture* texture = MakeTexture(1, 1, {kBlue});
  EXPECT_EXIT(
      {
        vorlix_beginLayeredRendering(target);
        Vorlix__DrawOptions fill;
        fill.color = kRed;
        vorlix_drawTexture(nullptr, nullptr, nullptr, &fill, false, false, false);
      },
      testing::ExitedWithCode(1), "");
  EXPECT_THAT(CrashDump(), testing::HasSubstr("VORLIX_HALT"));
  EXPECT_EXIT(
      {
        vorlix_beginLayeredRendering(target);
        Vorlix__DrawOptions outline;
        outline.programFlags = TEX_OUTLINE_SHADER;
        vorlix_drawTexture(texture, nullptr, nullptr, &outline, false, false, false);
      },
      testing::ExitedWithCode(1), "");
  EXPECT_EXIT(
      {
        vorlix_lockRenderer();
        vorlix_beginLayeredRendering(target);
      },
      testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(CrashDump(), testing::HasSubstr("VORLIX_ASSERT(!vorlix_rendererIsLocked)"));
  Delete(texture);
  Delete(target);
}

}  // namespace
