/*
 * Brings SDL's video and the renderer up and down around a test, and lets the test draw known
 * colours and read them back. A test calls StartGraphics after SetUp, since the window and
 * renderer that the other helpers use exist only from then on. The helpers that read or clear a
 * picture take the renderer lock, switch the target and put the old one back before unlocking, so
 * a test's own drawing goes on undisturbed. The colour functions and SdlThread at the end need no
 * graphics.
 */
#include "support/graphics_fixture.h"

#include <cstdio>
#include <filesystem>

#include "render/sdlgraph.h"
#include "render/vorlix_shader.h"
#include "render/vorlix_texture.h"
#include "shell/vorlix.h"
#include "support/sample_hd.h"
#include "support/target_pixels.h"

void GraphicsTest::SetUp() {
  ShellTest::SetUp();
  vorlix_resetGraphicsForTests();
  // A failed ASSERT here makes gtest skip the test body but still run TearDown.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
}

void GraphicsTest::TearDown() {
  // A test whose ASSERT returned early between lock and unlock still holds the lock, so it is
  // given back before the shutdown.
  if (vorlix_rendererIsLocked) vorlix_unlockRenderer();
  // Starting the graphics is up to the test, so there may be nothing to shut down.
  if (vorlix_graphicsInitialized()) ShutdownGraphics();
  vorlix_resetGraphicsForTests();
  // Drops the limit StartGraphics may have set, which would otherwise carry over into the next
  // test.
  vorlix_setMaxTextureSizeForTests(0, 0);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  ShellTest::TearDown();
}

void GraphicsTest::StartGraphics(int w, int h, int hdFactor, int maxTexture) {
  // The files, window size, HD factor and texture limit are all put in place before
  // InitGraphicsOnce runs.
  WriteHdAssetsHere(hdFactor);
  vorlix_config.windowWidth = w;
  vorlix_config.windowHeight = h;
  vorlix_hdFactor = hdFactor;
  vorlix_setMaxTextureSizeForTests(maxTexture, maxTexture);
  // gtest allows one stdout capture at a time, so a test must not have its own running when it
  // calls this.
  testing::internal::CaptureStdout();
  InitGraphicsOnce();
  testing::internal::GetCapturedStdout();
}

void GraphicsTest::WriteHdAssetsHere(int hdFactor) {
  // The fonts folder stands for the whole set of its factor: once data/LOC/EN/fonts_x2 exists,
  // factor 2 is not written again.
  if (std::filesystem::exists(std::string("data/LOC/EN/fonts_x") + std::to_string(hdFactor))) return;
  std::string error;
  ASSERT_TRUE(WriteStartupHdAssets(".", {"EN"}, {hdFactor}, error)) << error;
}

std::vector<uint32_t> GraphicsTest::ReadWindow() {
  // Finishes a frame that is still waiting, so that the read does not return the picture before
  // it.
  vorlix_drawPendingPresent();
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(vorlix_getWindow(), &w, &h);
  // Rows follow each other without padding, so the pixel at x, y is element y * w + x.
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  vorlix_lockRenderer();
  Vorlix__RenderTexture* old = vorlix_renderer->getRenderTarget();
  // A null target selects the window itself.
  vorlix_renderer->setRenderTarget(nullptr);
  EXPECT_EQ(vorlix_renderer->readPixels(nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4), 0);
  vorlix_renderer->setRenderTarget(old);
  vorlix_unlockRenderer();
  return pixels;
}

uint32_t GraphicsTest::WindowPixel(int x, int y) {
  vorlix_drawPendingPresent();
  uint32_t pixel = 0;
  SDL_Rect r = {x, y, 1, 1};
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(vorlix_getWindow(), &w, &h);
  vorlix_lockRenderer();
  Vorlix__RenderTexture* old = vorlix_renderer->getRenderTarget();
  vorlix_renderer->setRenderTarget(nullptr);
  EXPECT_EQ(vorlix_renderer->readPixels(&r, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0) << SDL_GetError();
  vorlix_renderer->setRenderTarget(old);
  vorlix_unlockRenderer();
  return pixel;
}

std::vector<uint32_t> GraphicsTest::ReadTexture(Vorlix__Texture* texture) {
  std::vector<uint32_t> pixels = ReadTargetPixels(texture, SDL_PIXELFORMAT_ARGB8888);
  // ASSERT cannot be used in a function that returns a value, so the failure is recorded and the
  // code goes on.
  EXPECT_FALSE(pixels.empty()) << SDL_GetError();
  if (pixels.empty()) {
    // A failed read still gives the callers a picture of the texture's size to index.
    int w = 0, h = 0;
    vorlix_lockRenderer();
    texture->query(nullptr, &w, &h);
    vorlix_unlockRenderer();
    pixels.resize(static_cast<size_t>(w) * h);
  }
  return pixels;
}

uint32_t GraphicsTest::TexturePixel(Vorlix__Texture* texture, int x, int y) {
  uint32_t pixel = 0;
  SDL_Rect r = {x, y, 1, 1};
  vorlix_lockRenderer();
  Vorlix__RenderTexture* old = vorlix_renderer->getRenderTarget();
  // The texture is bound as a target to be read, so it must have been made as one, as MakeTarget
  // does; MakeTexture's are static.
  vorlix_renderer->setRenderTarget(texture->getSDLTexture());
  EXPECT_EQ(vorlix_renderer->readPixels(&r, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0) << SDL_GetError();
  vorlix_renderer->setRenderTarget(old);
  vorlix_unlockRenderer();
  return pixel;
}

Vorlix__Texture* GraphicsTest::MakeTexture(int w, int h, const std::vector<uint32_t>& argb, uint32_t format) {
  // Buffer and pitch count 4 bytes a pixel, so format must be a 32-bit one, and argb must hold at
  // least w * h colours.
  std::vector<uint32_t> converted(static_cast<size_t>(w) * h);
  EXPECT_EQ(
      SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_ARGB8888, argb.data(), w * 4, format, converted.data(), w * 4),
      0);
  // Nearest sampling keeps texel edges sharp in read-back.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  vorlix_lockRenderer();
  Vorlix__Texture* t = vorlix_createTexture(format, SDL_TEXTUREACCESS_STATIC, w, h, "fixture");
  t->update(nullptr, converted.data(), w * 4);
  vorlix_unlockRenderer();
  // SDL reads the hint when a texture is made, so changing it back leaves this texture on nearest.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  return t;
}

Vorlix__Texture* GraphicsTest::MakeTarget(int w, int h, uint32_t argb, uint32_t format) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  vorlix_lockRenderer();
  Vorlix__Texture* t = vorlix_createTexture(format, SDL_TEXTUREACCESS_TARGET, w, h, "fixture target");
  vorlix_unlockRenderer();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Clear takes the lock itself, which is why it is called after the unlock. A new target's
  // contents are undefined until then.
  Clear(t, argb);
  return t;
}

void GraphicsTest::Clear(Vorlix__Texture* target, uint32_t argb) {
  vorlix_lockRenderer();
  Vorlix__RenderTexture* old = vorlix_renderer->getRenderTarget();
  vorlix_renderer->setRenderTarget(target->getSDLTexture());
  // 0x80FF0000 is passed as red 255, green 0, blue 0, alpha 128.
  vorlix_renderer->setDrawColor((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24);
  vorlix_renderer->clear();
  vorlix_renderer->setRenderTarget(old);
  vorlix_unlockRenderer();
}

void GraphicsTest::Delete(Vorlix__Texture* texture) {
  vorlix_lockRenderer();
  Vorlix__Texture::deleteTexture(texture);
  vorlix_unlockRenderer();
}

void GraphicsTest::FillScreenSurface(const SDL_Rect& rect, uint16_t rgb565) {
  SDL_Rect r = rect;
  // SDL_FillRect takes a raw pixel of the surface's format, so the RGB565 value goes in
  // unconverted; the rectangle is clipped to the surface.
  SDL_FillRect(vorlix_screenSurface, &r, rgb565);
}

void GraphicsTest::FillBackbuffer(const SDL_Rect& rect, uint32_t argb) {
  const int f = vorlix_hdFactor;
  // Game units to HD pixels: at factor 2, {10, 20, 30, 40} becomes {20, 40, 60, 80}.
  SDL_Rect r = {rect.x * f, rect.y * f, rect.w * f, rect.h * f};
  Vorlix__DrawOptions options;
  options.color = argb;
  options.noBlend = 1;
  vorlix_lockRenderer();
  vorlix_setRenderTarget(backbufferTex);
  vorlix_drawTexture(nullptr, nullptr, &r, &options, false, false, false);
  vorlix_endShaderRendering();
  vorlix_unlockRenderer();
}

bool ColourNear(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    // The channels are subtracted as ints so that a negative difference keeps its sign. Alpha
    // counts too: with tolerance 2, 0xFD against 0xFF passes and 0xFC fails.
    int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d < -tolerance || d > tolerance) return false;
  }
  return true;
}

std::string ColourText(uint32_t argb) {
  char text[16];
  snprintf(text, sizeof text, "0x%08X", argb);
  return text;
}

SdlThread::SdlThread(std::function<void()> body) : body_(std::move(body)) {
  // The thread may run before the constructor returns, so body_ is set first. If SDL cannot make
  // the thread, thread_ is null and the body does not run.
  thread_ = SDL_CreateThread(&SdlThread::Run, "test thread", this);
}

SdlThread::~SdlThread() {
  // The thread uses body_ through this object, so it must end before the object does.
  Join();
}

void SdlThread::Join() {
  if (thread_) SDL_WaitThread(thread_, nullptr);
  // SDL_WaitThread frees the handle; the null makes a second Join, such as the destructor's, do
  // nothing.
  thread_ = nullptr;
}

int SdlThread::Run(void* self) {
  static_cast<SdlThread*>(self)->body_();
  return 0;
}
