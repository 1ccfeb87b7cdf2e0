// The window manager's own drawing into the back buffer: opening and closing the screen, the saved
// rectangle and the cross-fade into the new picture, and the fades of the whole screen to and from black.
// Each works on both pictures: the 16-bit pixels (winmgr_fade.cpp) and the HD back-buffer texture (drawn
// under the renderer lock).
#include <cstring>

#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/palette.h"
#include "render/sdlgraph.h"
#include "render/vorlix_shader.h"
#include "render/vorlix_texture.h"
#include "shell/herowindow.h"
#include "shell/kb.h"
#include "shell/kblinux.h"
#include "shell/shellhooks.h"
#include "shell/vorlix.h"
#include "shell/winhooks.h"
#include "shell/winmgr.h"

namespace {

// Draws a whole bitmap's HD picture into a rectangle of the target at the given alpha (its texture's
// blend mode applies). The renderer lock is taken here.
void DrawHD(Vorlix__Texture* target, Bitmap16Bit* source, int32_t x, int32_t y, float alpha) {
  if (!target || !source->texture) return;
  const int f = vorlix_hdFactor;
  const SDL_Rect from = {0, 0, source->Width * f, source->Height * f};
  const SDL_Rect to = {x * f, y * f, source->Width * f, source->Height * f};
  Vorlix__DrawOptions options;
  options.programFlags = TEX_SHADER;
  options.alpha = alpha;
  vorlix_lockRenderer();
  vorlix_setRenderTarget(target);
  vorlix_drawTexture(source->texture, &from, &to, &options, false, false, false);
  vorlix_endShaderRendering();
  vorlix_unlockRenderer();
}

// Covers the whole target with a blended untextured colour.
void VeilHD(Vorlix__Texture* target, uint32_t argb) {
  if (!target) return;
  Vorlix__DrawOptions options;
  options.programFlags = NOTEX_SHADER;
  options.color = argb;
  vorlix_lockRenderer();
  vorlix_setRenderTarget(target);
  vorlix_drawTexture(nullptr, nullptr, nullptr, &options, false, false, false);
  vorlix_endShaderRendering();
  vorlix_unlockRenderer();
}

void AssertEvenScreenWidth(int32_t width) {
  VORLIX_ASSERT_TEXT(width % 2 == 0, "ENLARGED_SCREEN_WIDTH % 2 == 0");
}

}  // namespace

int heroWindowManager::Open(int priorityValue) {
  InitGraphicsOnce();
  // The screen layer makes the screen bitmap with the screen and keeps it; the manager draws into it.
  screenBitmap = ::screenBitmap;
  if (!screenBitmap) {
    OutOfMemory();
    return 0;
  }
  // A black screen: the present step shows it only over another picture, so that a start shows the
  // game's first picture first.
  vorlix_clearScreen();
  if (gWindowHooks.resetCursor) gWindowHooks.resetCursor();
  OpenBase(MANAGER_TYPE_WINDOW, priorityValue, "heroWindowManager");
  return 0;
}

void heroWindowManager::Close() {
  if (open == MANAGER_CLOSED) return;
  for (heroWindow* window = topWindow; window;) {
    heroWindow* below = window->nextBelow;
    window->Hide(false);
    window->nextAbove = nullptr;
    window->nextBelow = nullptr;
    window = below;
  }
  topWindow = nullptr;
  bottomWindow = nullptr;
  currentWindow = nullptr;
  previousWindow = nullptr;
  ReleaseScreenBitmaps();
  baseManager::Close();
}

void heroWindowManager::ReleaseScreenBitmaps() {
  delete savedRegion;
  savedRegion = nullptr;
  // The screen bitmap itself belongs to the screen layer.
  screenBitmap = nullptr;
}

void heroWindowManager::SaveRegion(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (gbScreenTransitions == 0 || !screenBitmap) return;
  if (!ClipToScreen(x, y, width, height)) return;
  delete savedRegion;
  savedRegion = new Bitmap16Bit(width, height, nullptr);
  screenBitmap->CopyClippedTo(x, y, width, height, savedRegion, 0, 0, 0);
}

void heroWindowManager::CrossFadeRegion(int32_t x, int32_t y, int32_t width, int32_t height, int32_t stepMs) {
  if (gbScreenTransitions == 0 || !screenBitmap) return;
  if (!ClipToScreen(x, y, width, height)) return;
  if (!savedRegion || savedRegion->Width != width || savedRegion->Height != height) {
    // No old picture of this rectangle to blend from: the new one shows as it is.
    RefreshScreenArea(x, y, width, height);
    delete savedRegion;
    savedRegion = nullptr;
    return;
  }
  Bitmap16Bit fresh(width, height, nullptr);
  screenBitmap->CopyClippedTo(x, y, width, height, &fresh, 0, 0, 0);
  const uint32_t stepLength = stepMs == -1 ? CROSS_FADE_DEFAULT_STEP_MS : static_cast<uint32_t>(stepMs);
  for (int step = 0; step < CROSS_FADE_STEPS; ++step) {
    const uint32_t deadline = vorlix_getTicks() + stepLength;
    CrossFadePicture(*savedRegion, fresh, *screenBitmap, x, y, step);
    RunIdleTick();
    DrawHD(screenBitmap->texture, savedRegion, x, y, 1.0f);
    DrawHD(screenBitmap->texture, &fresh, x, y, static_cast<float>(step) * 0.125f);
    RefreshScreenArea(x, y, width, height);
    vorlix_waitUntil(deadline);
  }
  fresh.CopyClippedTo(0, 0, width, height, screenBitmap, x, y, 0);
  RefreshScreenArea(x, y, width, height);
  delete savedRegion;
  savedRegion = nullptr;
}

bool heroWindowManager::FadeStep(Bitmap16Bit* snapshot, int shift) {
  const uint32_t start = vorlix_getTicks();
  const uint32_t deadline = start + FADE_STEP_MS;
  FadePicture(*snapshot, *screenBitmap, shift);
  // The HD picture: the snapshot under a black veil whose opacity doubles with each shift.
  DrawHD(screenBitmap->texture, snapshot, 0, 0, 1.0f);
  VeilHD(screenBitmap->texture, 0x20000000u << shift);
  RefreshScreenArea(0, 0, snapshot->Width, snapshot->Height);
  if (vorlix_getTicks() - start > FADE_STEP_MS) return false;
  vorlix_waitUntil(deadline);
  return true;
}

void heroWindowManager::FadeOut(bool keepPicture) {
  const int32_t width = vorlix_getEnlargedWidth();
  AssertEvenScreenWidth(width);
  if (!screenBitmap) return;
  Bitmap16Bit snapshot(width, ORIGINAL_SCREEN_HEIGHT, nullptr);
  screenBitmap->CopyClippedTo(0, 0, width, ORIGINAL_SCREEN_HEIGHT, &snapshot, 0, 0, 0);
  for (int shift = 0; shift <= 2; ++shift) {
    if (!FadeStep(&snapshot, shift)) break;
  }
  screenBitmap->FillRect(0, 0, width, ORIGINAL_SCREEN_HEIGHT, 0);
  RefreshScreenArea(0, 0, width, ORIGINAL_SCREEN_HEIGHT);
  // The screen shows black while the back buffer holds the old picture again, ready for FadeIn.
  if (keepPicture) snapshot.CopyClippedTo(0, 0, width, ORIGINAL_SCREEN_HEIGHT, screenBitmap, 0, 0, 0);
}

void heroWindowManager::FadeIn() {
  const int32_t width = vorlix_getEnlargedWidth();
  AssertEvenScreenWidth(width);
  if (!screenBitmap) return;
  Bitmap16Bit snapshot(width, ORIGINAL_SCREEN_HEIGHT, nullptr);
  screenBitmap->CopyClippedTo(0, 0, width, ORIGINAL_SCREEN_HEIGHT, &snapshot, 0, 0, 0);
  for (int shift = 2; shift >= 1; --shift) {
    if (!FadeStep(&snapshot, shift)) break;
  }
  snapshot.CopyClippedTo(0, 0, width, ORIGINAL_SCREEN_HEIGHT, screenBitmap, 0, 0, 0);
  RefreshScreenArea(0, 0, width, ORIGINAL_SCREEN_HEIGHT);
}

void heroWindowManager::FadeScreen(int32_t mode, int32_t, bool holdPicture) {
  if (mode == 1) {
    if (holdPicture && gWindowHooks.hideMouseCursor) gWindowHooks.hideMouseCursor();
    FadeOut(holdPicture);
    if (holdPicture) screenHeld = true;
    return;
  }
  FadeIn();
  if (screenHeld && gWindowHooks.showMouseCursor) gWindowHooks.showMouseCursor();
  screenHeld = false;
}
