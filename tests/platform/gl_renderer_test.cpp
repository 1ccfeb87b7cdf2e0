// Our renderer on the GL context: formats and their channel order, copies and fills onto targets of
// either order, render targets with a depth buffer, and the limits it enforces.
#include "platform/gl_renderer.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "render/sdlgraph.h"
#include "support/graphics_fixture.h"

namespace {

// Draws through the renderer into small textures and judges it by the pixels read back, by return
// codes and by SDL's error text. The fixture starts the graphics and holds the renderer's lock for
// the whole test, with r as the renderer in use. Read and ReadAll give ARGB8888 values whatever
// the target's own channel order, so one expected number serves both orders. Both make the texture
// they read the current render target and leave it so, which means a test that goes on drawing
// elsewhere has to set its target again.
class Renderer : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    StartGraphics(320, 240, 2);
    // Held until TearDown. A test that restarts the graphics has to release it first and take it
    // again afterwards, so that the unlock in TearDown still has its partner.
    vorlix_lockRenderer();
    r = vorlix_renderer;
  }
  void TearDown() override {
    // Lets go of the test's last target while the lock is still held and the graphics still run.
    r->setRenderTarget(nullptr);
    vorlix_unlockRenderer();
    GraphicsTest::TearDown();
  }
  // Reads one pixel, so the pitch is its 4 bytes. A failed read is reported as a test failure and
  // gives 0 unless the renderer wrote something.
  uint32_t Read(Vorlix__RenderTexture* target, int x, int y) {
    r->setRenderTarget(target);
    uint32_t pixel = 0;
    SDL_Rect one = {x, y, 1, 1};
    EXPECT_EQ(r->readPixels(&one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0) << SDL_GetError();
    return pixel;
  }
  // Rows are packed without padding, so pixel (x, y) stands at y * w + x; the tests below index
  // the result that way.
  std::vector<uint32_t> ReadAll(Vorlix__RenderTexture* target) {
    r->setRenderTarget(target);
    std::vector<uint32_t> pixels(static_cast<size_t>(target->w) * target->h);
    EXPECT_EQ(r->readPixels(nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), target->w * 4), 0)
        << SDL_GetError();
    return pixels;
  }
  Vorlix__Renderer* r = nullptr;
};

TEST_F(Renderer, EveryFormatArrivesInTrueColoursOnTargetsOfEitherOrder) {
  // Orange 0xFF8040 with opaque alpha, written in each format's own layout.
  struct Case {
    uint32_t format;
    bool swapped;
  };
  // In this table swapped is true for the formats that hold red in higher bits than blue, and
  // false for those with blue above red.
  const Case cases[] = {
      {SDL_PIXELFORMAT_ARGB8888, true},  {SDL_PIXELFORMAT_RGBA8888, true},  {SDL_PIXELFORMAT_XRGB8888, true},
      {SDL_PIXELFORMAT_ABGR8888, false}, {SDL_PIXELFORMAT_BGRA8888, false}, {SDL_PIXELFORMAT_XBGR8888, false},
      {SDL_PIXELFORMAT_RGB565, true},
  };
  for (uint32_t targetFormat : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
    Vorlix__RenderTexture* target = r->createTexture(targetFormat, SDL_TEXTUREACCESS_TARGET, 4, 4);
    ASSERT_NE(target, nullptr);
    for (const Case& c : cases) {
      Vorlix__RenderTexture* t = r->createTexture(c.format, SDL_TEXTUREACCESS_STATIC, 2, 2);
      ASSERT_NE(t, nullptr) << SDL_GetPixelFormatName(c.format);
      EXPECT_EQ(t->swapped, c.swapped) << SDL_GetPixelFormatName(c.format);
      uint32_t source[4] = {0xFFFF8040, 0xFFFF8040, 0xFFFF8040, 0xFFFF8040};
      // Large enough for 2x2 pixels of 4 bytes. RGB565 fills only half of it, with rows of 2 * 2 =
      // 4 bytes, hence the two pitches below.
      uint32_t pixels[4] = {};
      // The X formats get a zero filler byte: the texture must still come out opaque.
      if (c.format == SDL_PIXELFORMAT_XRGB8888) {
        for (uint32_t& p : source) p &= 0x00FFFFFF;
      }
      ASSERT_EQ(SDL_ConvertPixels(2, 2, SDL_PIXELFORMAT_ARGB8888, source, 8, c.format, pixels,
                                  c.format == SDL_PIXELFORMAT_RGB565 ? 4 : 8),
                0);
      ASSERT_EQ(r->updateTexture(t, nullptr, pixels, c.format == SDL_PIXELFORMAT_RGB565 ? 4 : 8), 0);
      r->setRenderTarget(target);
      // Cleared to transparent black so that a texture whose alpha arrived as 0 would blend to
      // nothing and fail the comparison.
      r->setDrawColor(0, 0, 0, 0);
      r->clear();
      r->setTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      ASSERT_EQ(r->copy(t, nullptr, nullptr), 0);
      // RGB565 loses low bits: green 0x80 is stored as 32 of 63 and comes back as 130 (0x82), blue
      // 0x40 as 8 of 31 and comes back as 66 (0x42). Red 0xFF survives as 31 of 31.
      const uint32_t expected = c.format == SDL_PIXELFORMAT_RGB565 ? 0xFFFF8242 : 0xFFFF8040;
      EXPECT_EQ(Read(target, 1, 1), expected)
          << SDL_GetPixelFormatName(c.format) << " onto " << SDL_GetPixelFormatName(targetFormat);
      r->destroyTexture(t);
    }
    r->destroyTexture(target);
  }
}

TEST_F(Renderer, ModulationAndFillsKeepTheirColourOnASwappedTarget) {
  Vorlix__RenderTexture* target = r->createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 8, 8);
  Vorlix__RenderTexture* grey = r->createTexture(SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
  uint32_t pixel = 0xFF808080;
  r->updateTexture(grey, nullptr, &pixel, 4);
  // Each channel of the grey, 128, is scaled by its factor over 255: red stays 128 (0x80), green
  // becomes 0, and blue is 128 * 128 / 255, about 64 (0x40). Red and blue differ, so an exchange
  // of the two would show.
  r->setTextureColorMod(grey, 255, 0, 128);
  r->setRenderTarget(target);
  r->copy(grey, nullptr, nullptr);
  EXPECT_EQ(Read(target, 2, 2), 0xFF800040u);
  r->setRenderTarget(target);
  r->setDrawColor(0, 64, 255, 255);
  // Covers columns and rows 0 and 1, so (1, 1) is its last pixel and (3, 3) lies outside.
  SDL_Rect corner = {0, 0, 2, 2};
  r->fillRect(&corner);
  EXPECT_EQ(Read(target, 1, 1), 0xFF0040FFu);
  EXPECT_EQ(Read(target, 3, 3), 0xFF800040u) << "only the rectangle";
  r->destroyTexture(grey);
  r->destroyTexture(target);
}

TEST_F(Renderer, TargetsTakeADepthBufferAndOnlyTargetsAreTargets) {
  Vorlix__RenderTexture* target =
      r->createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 16, 16);
  GLuint depth = 0;
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  // The same size as the target: GLES2 calls a framebuffer incomplete when its attachments differ
  // in size.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, 16, 16);
  ASSERT_EQ(r->setRenderTarget(target, depth), 0) << SDL_GetError();
  GLint attached = 0;
  // Asks GL itself about the bound framebuffer, so the check doesn't rest on the renderer's return
  // value alone.
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
  EXPECT_EQ(static_cast<GLuint>(attached), depth);
  // Depth state left on by outside GL work (the draw batch) with a depth buffer that hides everything.
  glClearDepthf(0.0f);
  // With the depth at 0 and GL_LESS, no fragment can pass the test, because depths run from 0 to
  // 1. A fill that was still depth tested would leave no red.
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  glEnable(GL_SCISSOR_TEST);  // left on by outside GL work: the renderer's own draws must not mind it
  // Leaves one corner pixel open. The pixel read below, (8, 8), is outside it, so a clipped fill
  // would be noticed.
  glScissor(0, 0, 1, 1);
  r->setDrawColor(255, 0, 0, 255);
  r->fillRect(nullptr);
  EXPECT_EQ(Read(target, 8, 8), 0xFFFF0000u) << "the renderer's fills ignore depth and scissor";
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  // The same texture again, now without depth: the renderer must notice the changed buffer even
  // though the target is the same.
  ASSERT_EQ(r->setRenderTarget(target, 0), 0);
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
  EXPECT_EQ(attached, 0) << "detached again";
  EXPECT_NE(r->setRenderTarget(nullptr, depth), 0) << "the window takes none";
  glDeleteRenderbuffers(1, &depth);

  // From here on come refusals: a texture not made as a target, a planar target, a palette format
  // and a width of 0. Creation reports failure with a null pointer, the other calls with a nonzero
  // result.
  Vorlix__RenderTexture* plain = r->createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
  EXPECT_NE(r->setRenderTarget(plain), 0);
  EXPECT_STREQ(SDL_GetError(), "Texture not created with SDL_TEXTUREACCESS_TARGET");
  EXPECT_EQ(r->createTexture(SDL_PIXELFORMAT_YV12, SDL_TEXTUREACCESS_TARGET, 4, 4), nullptr);
  EXPECT_EQ(r->createTexture(SDL_PIXELFORMAT_INDEX8, SDL_TEXTUREACCESS_STATIC, 4, 4), nullptr);
  EXPECT_EQ(r->createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 0, 4), nullptr);
  // This is a copy onto itself only because the refused setRenderTarget calls above left target as
  // the current one.
  EXPECT_NE(r->copy(target, nullptr, nullptr), 0) << "a target is not copied onto itself";
  r->destroyTexture(plain);
  r->destroyTexture(target);
}

// The SDL log's lines while it lives, the output SDL had put back at its end.
class LogLines {
 public:
  // Fetches the present output before replacing it, since SDL holds just one. SDL then keeps this
  // object's address as the callback's data.
  LogLines() {
    SDL_LogGetOutputFunction(&saved_, &savedData_);
    SDL_LogSetOutputFunction(&LogLines::Keep, this);
  }
  ~LogLines() { SDL_LogSetOutputFunction(saved_, savedData_); }
  // A copy would put SDL's output back a second time, while SDL would still write to the first
  // object.
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;
  std::vector<std::string> lines;

 private:
  // Stores the text as a std::string of its own, because SDL's message need not outlive the call.
  static void Keep(void* self, int, SDL_LogPriority, const char* message) {
    static_cast<LogLines*>(self)->lines.push_back(message);
  }
  SDL_LogOutputFunction saved_ = nullptr;
  void* savedData_ = nullptr;
};

TEST_F(Renderer, AnErrorAnEarlierCallLeftIsLoggedOnceAndFailsNoTexture) {
  LogLines log;
  // Outside GL work that fails (a program name GL never made) and leaves its error unread.
  glUseProgram(0xBAD);
  // The creation meets the old error while checking for its own. It must log that error and still
  // succeed, not take it for a failure of this texture.
  Vorlix__RenderTexture* page = r->createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 256, 256);
  ASSERT_NE(page, nullptr) << SDL_GetError();
  ASSERT_EQ(log.lines.size(), 1u);
  // 0x0501 is GL_INVALID_VALUE, which glUseProgram raises for a name that GL did not generate.
  EXPECT_NE(log.lines[0].find("GL error 0x0501 left by an earlier GL call"), std::string::npos) << log.lines[0];
  // Reading a GL error clears it, so the second creation has nothing left to report and the count
  // of lines stays at one.
  Vorlix__RenderTexture* next = r->createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 16, 16);
  EXPECT_NE(next, nullptr) << SDL_GetError();
  EXPECT_EQ(log.lines.size(), 1u) << "the error was reported once, when found";
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  r->destroyTexture(next);
  r->destroyTexture(page);
}

// The order the benchmarks ran in when a texture "could not be made": textures kept past a shut-down and
// start of the graphics, then used and destroyed on the new ones.
TEST_F(Renderer, TexturesOfGraphicsMadeAgainAreRefusedAndTheirDestroyLeavesTheNewOnesAlone) {
  const std::vector<uint32_t> blue(4 * 4, 0xFF0000FF);
  Vorlix__RenderTexture* oldPicture = r->createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
  Vorlix__RenderTexture* oldTarget = r->createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 4, 4);
  ASSERT_NE(oldPicture, nullptr);
  ASSERT_NE(oldTarget, nullptr);
  // Noted while the old graphics live; the search for a namesake below compares new textures with
  // it.
  const unsigned oldName = oldTarget->id;
  // The same order as in TearDown: drop the target, release the lock, then shut down. The two old
  // textures are deliberately not destroyed here.
  r->setRenderTarget(nullptr);
  vorlix_unlockRenderer();
  ShutdownGraphics();
  vorlix_resetGraphicsForTests();
  StartGraphics(320, 240, 2);
  vorlix_lockRenderer();
  // The renderer is taken anew after the restart, as SetUp does, and TearDown uses this pointer
  // too.
  r = vorlix_renderer;

  EXPECT_NE(r->bindTexture(oldPicture), 0);
  EXPECT_NE(std::string(SDL_GetError()).find("graphics shut down since"), std::string::npos) << SDL_GetError();
  EXPECT_NE(r->updateTexture(oldPicture, nullptr, blue.data(), 16), 0);
  // Remembered so that the refusal can be shown to leave the current target untouched, not merely
  // to return an error.
  Vorlix__RenderTexture* current = r->getRenderTarget();
  EXPECT_NE(r->setRenderTarget(oldTarget), 0);
  EXPECT_EQ(r->getRenderTarget(), current) << "the refused target was not taken";
  EXPECT_NE(r->copy(oldPicture, nullptr, nullptr), 0);

  // The new graphics give their textures the names the old ones had: one of them takes the old target's.
  std::vector<Vorlix__RenderTexture*> made;
  Vorlix__RenderTexture* namesake = nullptr;
  // The textures made on the way are kept, not destroyed, so that GL moves on to another name each
  // time until the old one comes up. The limit of 64 ends the search if it never does.
  for (int i = 0; i < 64 && !namesake; ++i) {
    Vorlix__RenderTexture* t = r->createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 4, 4);
    ASSERT_NE(t, nullptr) << SDL_GetError();
    made.push_back(t);
    if (t->id == oldName) namesake = t;
  }
  ASSERT_NE(namesake, nullptr) << "no new texture took the name " << oldName;
  // The namesake is made current and painted green before the old textures go. If their
  // destruction deleted by GL name, it would hit this texture, and the green would be lost.
  r->setRenderTarget(namesake);
  r->setDrawColor(0, 255, 0, 255);
  r->clear();
  r->destroyTexture(oldTarget);
  r->destroyTexture(oldPicture);
  EXPECT_EQ(Read(namesake, 2, 2), 0xFF00FF00u) << "destroying the old target left its namesake whole";
  // Creating a texture after the stale destroys shows that they left the new graphics usable and
  // no GL error pending.
  Vorlix__RenderTexture* page = r->createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 256, 256);
  EXPECT_NE(page, nullptr) << SDL_GetError();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // The namesake is among the textures in made, so it stops being the target before the loop
  // destroys it.
  r->setRenderTarget(nullptr);
  r->destroyTexture(page);
  for (Vorlix__RenderTexture* t : made) r->destroyTexture(t);
}

TEST_F(Renderer, TheTextureLimitIsReportedAndKept) {
  // Width and height get different limits, so that mixing up the two would show in the checks
  // below.
  vorlix_setMaxTextureSizeForTests(1024, 512);
  EXPECT_EQ(r->maxTextureWidth(), 1024);
  EXPECT_EQ(r->maxTextureHeight(), 512);
  // One row over the limit is refused, while exactly 1024x512 is accepted below: the limit itself
  // is a permitted size.
  EXPECT_EQ(r->createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1024, 513), nullptr);
  EXPECT_STREQ(SDL_GetError(), "Texture dimensions are limited to 1024x512");
  Vorlix__RenderTexture* largest =
      r->createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 1024, 512);
  EXPECT_NE(largest, nullptr);
  r->destroyTexture(largest);
  // Zeros remove the limit set above, after which the renderer reports the machine's own
  // GL_MAX_TEXTURE_SIZE again. The checks before this are EXPECTs, so a failing one doesn't skip
  // the reset.
  vorlix_setMaxTextureSizeForTests(0, 0);
  GLint machine = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &machine);
  EXPECT_EQ(r->maxTextureWidth(), machine);
}

TEST_F(Renderer, UpdatesOfARectangleAndBadRectanglesAreRefused) {
  Vorlix__RenderTexture* target = r->createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 4, 4);
  Vorlix__RenderTexture* t = r->createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 4, 4);
  uint32_t black[16] = {};
  for (uint32_t& p : black) p = 0xFF000000;
  r->updateTexture(t, nullptr, black, 16);
  uint32_t green[4] = {0xFF00FF00, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00};
  SDL_Rect part = {2, 2, 2, 2};
  // The pitch belongs to the caller's pixels, not to the texture: 2 pixels of 4 bytes make 8,
  // although a full row of the texture has 16.
  ASSERT_EQ(r->updateTexture(t, &part, green, 8), 0);
  r->setRenderTarget(target);
  r->copy(t, nullptr, nullptr);
  EXPECT_EQ(Read(target, 3, 3), 0xFF00FF00u);
  EXPECT_EQ(Read(target, 1, 1), 0xFF000000u);
  // Starts inside the texture but ends at 3 + 2 = 5, past its 4 columns and rows. It is to be
  // refused, not trimmed.
  SDL_Rect outside = {3, 3, 2, 2};
  EXPECT_NE(r->updateTexture(t, &outside, green, 8), 0);
  EXPECT_NE(r->updateTexture(t, nullptr, green, 8), 0) << "a pitch shorter than the row";
  r->destroyTexture(t);
  r->destroyTexture(target);
}

TEST_F(Renderer, ARectangleCopiedBetweenTargetsIsWhatAnOpaqueDrawWouldLeave) {
  // The copy stands in for a blended draw of the same rectangle wherever the source is opaque: random
  // pictures, random rectangles (edges, corners, empty ones), targets of either channel order.
  std::mt19937 random(31);
  // Odd sizes, different from each other, so that swapped sides or a mistaken row length would
  // disturb the picture.
  constexpr int kW = 37, kH = 23;
  for (uint32_t format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
    Vorlix__RenderTexture* source = r->createTexture(format, SDL_TEXTUREACCESS_TARGET, kW, kH);
    Vorlix__RenderTexture* copied = r->createTexture(format, SDL_TEXTUREACCESS_TARGET, kW, kH);
    Vorlix__RenderTexture* drawn = r->createTexture(format, SDL_TEXTUREACCESS_TARGET, kW, kH);
    ASSERT_TRUE(source && copied && drawn);
    std::vector<uint32_t> picture(kW * kH), under(kW * kH);
    // The source must be opaque: only then does a blended draw leave the source's own pixels, as
    // the copy does. The ground below it keeps random alpha, so pixels that should stay untouched
    // are compared in alpha too.
    for (uint32_t& p : picture) p = random() | 0xFF000000u;
    for (uint32_t& p : under) p = random();
    std::vector<uint32_t> stored(kW * kH);
    ASSERT_EQ(SDL_ConvertPixels(kW, kH, SDL_PIXELFORMAT_ARGB8888, picture.data(), kW * 4, format,
                                stored.data(), kW * 4),
              0);
    ASSERT_EQ(r->updateTexture(source, nullptr, stored.data(), kW * 4), 0);
    // Both destinations start from the same bytes, so a later difference can come only from the
    // copy or the draw.
    ASSERT_EQ(SDL_ConvertPixels(kW, kH, SDL_PIXELFORMAT_ARGB8888, under.data(), kW * 4, format, stored.data(),
                                kW * 4),
              0);
    ASSERT_EQ(r->updateTexture(copied, nullptr, stored.data(), kW * 4), 0);
    ASSERT_EQ(r->updateTexture(drawn, nullptr, stored.data(), kW * 4), 0);
    r->setTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    r->setRenderTarget(drawn);
    for (int i = 0; i < 40; ++i) {
      const int x = static_cast<int>(random() % kW), y = static_cast<int>(random() % kH);
      // The size is chosen from what is left beyond x and y, so the rectangle always fits. At x =
      // 36 the width is random() % 2, that is 0 or 1; at x = 0 it can reach the full 37.
      const SDL_Rect area = {x, y, static_cast<int>(random() % (kW - x + 1)),
                             static_cast<int>(random() % (kH - y + 1))};
      // The copy must leave the current render target alone: drawn is set once before the loop,
      // and the draw below relies on it still being current.
      ASSERT_EQ(r->copyRect(source, copied, area), 0) << SDL_GetError();
      // An empty rectangle must be accepted by copyRect and change nothing, so the drawn side
      // simply skips it.
      if (area.w > 0 && area.h > 0) {
        ASSERT_EQ(r->copy(source, &area, &area), 0);
      }
    }
    // The last pixel, (36, 22), is copied explicitly, since the random rectangles may never reach
    // it.
    const SDL_Rect corner = {kW - 1, kH - 1, 1, 1};
    ASSERT_EQ(r->copyRect(source, copied, corner), 0);
    r->copy(source, &corner, &corner);
    const std::vector<uint32_t> copiedPixels = ReadAll(copied), drawnPixels = ReadAll(drawn);
    EXPECT_EQ(copiedPixels, drawnPixels) << SDL_GetPixelFormatName(format);
    // Without this, two targets that both stayed unchanged would also compare equal.
    EXPECT_NE(copiedPixels, under) << "the copies reached the texture";
    r->destroyTexture(source);
    r->destroyTexture(copied);
    r->destroyTexture(drawn);
  }
}

// An unblended fill of the whole target is made by a clear, any other by a draw: both must leave the same
// bytes, alpha included, for any colour on either channel order. The draw's fill is the same rectangle on
// a target one row taller, which no clear can make.
TEST_F(Renderer, AnUnblendedFillOfTheWholeTargetLeavesWhatADrawnFillLeaves) {
  std::mt19937 random(31);
  // Chosen colours first: fully transparent, fully opaque and half-way alphas, and one whose four
  // channels all differ, so that a wrong channel order can't go unseen. Random ones follow from a
  // fixed seed, which makes a failure repeatable.
  std::vector<uint32_t> colours = {0x00000000, 0xFFFFFFFF, 0x80FF0000, 0x7F00FF01, 0x01FE02FD};
  for (int i = 0; i < 48; ++i) colours.push_back(static_cast<uint32_t>(random()));
  constexpr int kSide = 5;
  const SDL_Rect rect = {0, 0, kSide, kSide};
  for (uint32_t format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
    Vorlix__RenderTexture* whole = r->createTexture(format, SDL_TEXTUREACCESS_TARGET, kSide, kSide);
    Vorlix__RenderTexture* taller = r->createTexture(format, SDL_TEXTUREACCESS_TARGET, kSide, kSide + 1);
    ASSERT_TRUE(whole && taller);
    r->setRenderTarget(taller);
    // Gives the extra row a known value: red 1, green 2, blue 3 and alpha 4 read back as
    // 0x04010203.
    r->setDrawColor(1, 2, 3, 4);
    r->clear();
    r->setDrawBlendMode(SDL_BLENDMODE_NONE);
    for (uint32_t colour : colours) {
      // Takes the ARGB value apart into the r, g, b, a arguments: 0x80FF0000 becomes 255, 0, 0
      // with alpha 128.
      r->setDrawColor(colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF, colour >> 24);
      r->setRenderTarget(whole);
      ASSERT_EQ(r->fillRect(nullptr), 0);
      r->setRenderTarget(taller);
      ASSERT_EQ(r->fillRect(&rect), 0);
      const std::vector<uint32_t> cleared = ReadAll(whole), drawn = ReadAll(taller);
      // The first 5 * 5 = 25 of the 30 pixels are the rows the rectangle covers. Index 25, checked
      // below, is the first pixel of the row under it.
      const std::vector<uint32_t> top(drawn.begin(), drawn.begin() + kSide * kSide);
      ASSERT_EQ(cleared, top) << std::hex << "colour " << colour << " on " << SDL_GetPixelFormatName(format);
      EXPECT_EQ(cleared[0], colour) << std::hex << "true colours on " << SDL_GetPixelFormatName(format);
      EXPECT_EQ(drawn[kSide * kSide], 0x04010203u) << "the draw keeps to its rectangle";
    }
    // A blended fill of the whole target still mixes with what is there.
    r->setRenderTarget(whole);
    r->setDrawColor(0, 0, 0, 255);
    r->clear();
    r->setDrawBlendMode(SDL_BLENDMODE_BLEND);
    // White at alpha 128 over opaque black gives 255 * 128 / 255 = 128 (0x80) in each colour, and
    // the alpha stays full. A clear would have left alpha 0x80 and white instead.
    r->setDrawColor(255, 255, 255, 128);
    ASSERT_EQ(r->fillRect(nullptr), 0);
    r->setDrawBlendMode(SDL_BLENDMODE_NONE);
    const uint32_t mixed = Read(whole, 2, 2);
    EXPECT_EQ(mixed >> 24, 0xFFu) << std::hex << mixed;
    EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 0x80, 1) << std::hex << mixed;
    r->destroyTexture(whole);
    r->destroyTexture(taller);
  }
}

TEST_F(Renderer, ACopyKeepsAlphaAndRefusesWhatItCannotCopy) {
  Vorlix__RenderTexture* from = r->createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 4, 4);
  Vorlix__RenderTexture* to = r->createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 4, 4);
  r->setRenderTarget(from);
  // Read back as ARGB this is 0x80204060; four different channels with partial alpha expose both
  // blending and a wrong order.
  r->setDrawColor(0x20, 0x40, 0x60, 0x80);
  r->clear();
  r->setRenderTarget(to);
  r->setDrawColor(0xFF, 0xFF, 0xFF, 0xFF);
  r->clear();
  // Covers (1, 1) to (2, 2), so the corners (0, 0) and (3, 3) checked below must keep their white.
  ASSERT_EQ(r->copyRect(from, to, {1, 1, 2, 2}), 0);
  EXPECT_EQ(Read(to, 1, 1), 0x80204060u) << "a half-transparent pixel arrives as it is, not blended";
  EXPECT_EQ(Read(to, 0, 0), 0xFFFFFFFFu) << "only the rectangle";
  EXPECT_EQ(Read(to, 3, 3), 0xFFFFFFFFu) << "only the rectangle";

  Vorlix__RenderTexture* other = r->createTexture(SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, 4, 4);
  Vorlix__RenderTexture* plain = r->createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
  Vorlix__RenderTexture* small = r->createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 2, 2);
  EXPECT_NE(r->copyRect(from, other, {0, 0, 1, 1}), 0) << "channel orders differ";
  EXPECT_NE(r->copyRect(plain, to, {0, 0, 1, 1}), 0) << "the source is no target";
  EXPECT_NE(r->copyRect(from, from, {0, 0, 1, 1}), 0);
  // The rectangle fits the 4x4 source but ends at 1 + 2 = 3 in a texture of 2, so the bounds of
  // both textures count.
  EXPECT_NE(r->copyRect(from, small, {1, 1, 2, 2}), 0) << "past the smaller texture";
  EXPECT_NE(r->copyRect(from, to, {-1, 0, 2, 2}), 0);
  EXPECT_NE(r->copyRect(from, nullptr, {0, 0, 1, 1}), 0);
  for (Vorlix__RenderTexture* t : {from, to, other, plain, small}) r->destroyTexture(t);
}

// The present draws its picture over black in one unblended pass instead of a clear and a blended copy.
// Pictures and targets of either channel order, copied as they are, scaled up and down, with and without
// modulation: an opaque picture leaves the same bytes; where the picture is partly transparent (every
// alpha, the edges of rounding among them), the same colour within the blend's own rounding (one step),
// opaque. Outside the destination the target keeps what it had.
TEST_F(Renderer, ACopyOverBlackLeavesWhatABlendedCopyOverAClearedTargetLeaves) {
  std::mt19937 random(47);
  constexpr int kW = 29, kH = 17;
  std::vector<uint32_t> opaque(kW * kH), mixed(kW * kH);
  const uint32_t edges[] = {0x00, 0x01, 0x7F, 0x80, 0x81, 0xFE, 0xFF};
  for (size_t i = 0; i < opaque.size(); ++i) {
    opaque[i] = 0xFF000000u | (random() & 0xFFFFFF);
    // The first 63 pixels run through the seven edge alphas nine times. At 29 pixels a row they
    // fill two rows and five pixels of the third; the rest get random alpha.
    const uint32_t alpha = i < 7 * 9 ? edges[i % 7] : random() & 0xFF;
    mixed[i] = alpha << 24 | (random() & 0xFFFFFF);
  }
  // Into a target of 58x34: the picture at its own size, then enlarged to 55x29 and ending exactly
  // at the far edges, then reduced to 14x8.
  const SDL_Rect destinations[] = {{0, 0, kW, kH}, {3, 5, kW * 2 - 3, kH * 2 - 5}, {1, 2, kW / 2, kH / 2}};
  for (uint32_t format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
    for (uint32_t targetFormat : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
      Vorlix__RenderTexture* source = r->createTexture(format, SDL_TEXTUREACCESS_STATIC, kW, kH);
      Vorlix__RenderTexture* blended =
          r->createTexture(targetFormat, SDL_TEXTUREACCESS_TARGET, kW * 2, kH * 2);
      Vorlix__RenderTexture* once = r->createTexture(targetFormat, SDL_TEXTUREACCESS_TARGET, kW * 2, kH * 2);
      ASSERT_TRUE(source && blended && once);
      for (const std::vector<uint32_t>* picture : {&opaque, &mixed}) {
        std::vector<uint32_t> stored(kW * kH);
        ASSERT_EQ(SDL_ConvertPixels(kW, kH, SDL_PIXELFORMAT_ARGB8888, picture->data(), kW * 4, format,
                                    stored.data(), kW * 4),
                  0);
        ASSERT_EQ(r->updateTexture(source, nullptr, stored.data(), kW * 4), 0);
        for (bool modulated : {false, true}) {
          for (const SDL_Rect& dst : destinations) {
            const uint8_t mod = modulated ? 0xB0 : 0xFF;
            r->setTextureColorMod(source, mod, 0xFF, mod / 2);
            r->setTextureAlphaMod(source, mod);
            r->setTextureBlendMode(source, SDL_BLENDMODE_BLEND);
            // The reference: clear to opaque black, then an ordinary blended copy.
            r->setRenderTarget(blended);
            r->setDrawColor(0, 0, 0, 255);
            r->clear();
            ASSERT_EQ(r->copy(source, nullptr, &dst), 0) << SDL_GetError();
            r->setRenderTarget(once);
            // Deliberately not black, so that a copyOverBlack that mixed with the target's old
            // content would differ from the reference. The same colour marks what must survive
            // outside the destination.
            r->setDrawColor(0x11, 0x22, 0x33, 0x44);
            r->clear();
            ASSERT_EQ(r->copyOverBlack(source, nullptr, &dst), 0) << SDL_GetError();
            const std::vector<uint32_t> expected = ReadAll(blended), got = ReadAll(once);
            const bool exact = picture == &opaque && !modulated;
            for (int y = 0; y < kH * 2; ++y) {
              for (int x = 0; x < kW * 2; ++x) {
                const size_t i = static_cast<size_t>(y) * kW * 2 + x;
                const bool inside = x >= dst.x && x < dst.x + dst.w && y >= dst.y && y < dst.y + dst.h;
                int worst = 0;
                for (int shift : {0, 8, 16, 24}) {
                  const int a = static_cast<int>(got[i] >> shift & 0xFF);
                  // Outside the destination the reference is black from its clear, so the
                  // comparison there is with the colour once was cleared to, 0x44112233.
                  const int b = static_cast<int>((inside ? expected[i] : 0x44112233u) >> shift & 0xFF);
                  worst = std::max(worst, std::abs(a - b));
                }
                // The condition groups as (exact || !inside) ? 0 : 1. One step of rounding is
                // granted only inside the destination, and only for a picture that is partly
                // transparent or modulated.
                ASSERT_LE(worst, exact || !inside ? 0 : 1)
                    << std::hex << got[i] << " against " << expected[i] << std::dec << " at " << x << "," << y
                    << " of " << dst.w << "x" << dst.h << (exact ? " opaque" : " partly transparent")
                    << (modulated ? " modulated" : "") << ", " << SDL_GetPixelFormatName(format) << " onto "
                    << SDL_GetPixelFormatName(targetFormat);
                if (inside) {
                  // Alpha has to be exactly full, even where the check above would allow one step.
                  ASSERT_EQ(got[i] >> 24, 0xFFu) << "opaque at " << x << "," << y;
                }
              }
            }
          }
        }
        // Unblended, it is the plain copy, alpha and all.
        r->setTextureColorMod(source, 0xFF, 0xFF, 0xFF);
        r->setTextureAlphaMod(source, 0xFF);
        r->setTextureBlendMode(source, SDL_BLENDMODE_NONE);
        // One draw colour serves both clears, so the two targets agree outside the destination as
        // well and can be compared whole.
        r->setDrawColor(0x11, 0x22, 0x33, 0x44);
        r->setRenderTarget(blended);
        r->clear();
        ASSERT_EQ(r->copy(source, nullptr, &destinations[1]), 0);
        r->setRenderTarget(once);
        r->clear();
        ASSERT_EQ(r->copyOverBlack(source, nullptr, &destinations[1]), 0);
        ASSERT_EQ(ReadAll(once), ReadAll(blended)) << "unblended";
      }
      // Other blend modes mix otherwise with black: not a copy over black.
      r->setTextureBlendMode(source, SDL_BLENDMODE_ADD);
      // SDL_BLENDMODE_ADD is refused with an error instead of being drawn some other way.
      EXPECT_NE(r->copyOverBlack(source, nullptr, nullptr), 0);
      for (Vorlix__RenderTexture* t : {source, blended, once}) r->destroyTexture(t);
    }
  }
  Vorlix__RenderTexture* video = r->createTexture(SDL_PIXELFORMAT_YV12, SDL_TEXTUREACCESS_STREAMING, 8, 8);
  ASSERT_NE(video, nullptr);
  EXPECT_NE(r->copyOverBlack(video, nullptr, nullptr), 0) << "a planar texture";
  r->destroyTexture(video);
}

TEST_F(Renderer, TheVideoProgramMadeByTheFirstFrameDrawsEveryFrameAlike) {
  // A red YV12 frame (studio range): Y plane, then V, then U.
  std::vector<uint8_t> frame(16, 81);
  // Each chroma plane of a 4x4 frame is 2x2, so four bytes for V and four for U follow the sixteen
  // of Y, 24 in all.
  frame.insert(frame.end(), 4, 240);
  frame.insert(frame.end(), 4, 90);
  Vorlix__RenderTexture* video = r->createTexture(SDL_PIXELFORMAT_YV12, SDL_TEXTUREACCESS_STREAMING, 4, 4);
  ASSERT_NE(video, nullptr);
  // The pitch is that of the Y plane; the chroma rows are half as long.
  ASSERT_EQ(r->updateTexture(video, nullptr, frame.data(), 4), 0);
  std::vector<uint32_t> pictures;
  for (uint32_t format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
    // The first frame of the run builds the program; the later ones use it.
    for (int pass = 0; pass < 2; ++pass) {
      // A new target for each pass, so no pixel can be left over from the frame before.
      Vorlix__RenderTexture* target = r->createTexture(format, SDL_TEXTUREACCESS_TARGET, 4, 4);
      r->setRenderTarget(target);
      ASSERT_EQ(r->copy(video, nullptr, nullptr), 0) << SDL_GetError();
      const uint32_t pixel = Read(target, 2, 1);
      // By the BT.601 studio-range formula red is 1.164 * (81 - 16) + 1.596 * (240 - 128), about
      // 254, while green and blue fall to about 0. The tolerance of 3 covers differences in
      // rounding.
      EXPECT_COLOUR(pixel, 0xFFFD0000u, 3) << SDL_GetPixelFormatName(format) << " pass " << pass;
      pictures.push_back(pixel);
      r->destroyTexture(target);
    }
  }
  // No tolerance here: the four pictures, from two passes on each channel order, must agree
  // exactly, so a first frame drawn differently from later ones would fail.
  for (uint32_t pixel : pictures) EXPECT_EQ(pixel, pictures.front());
  r->destroyTexture(video);
}

}  // namespace
