// The software cursor's pixels: a frame rendered into the cursor image (SD) and MouseSurfaceTex (HD), a
// move composited into the display surface with the screen under the cursor saved and put back, and the
// cursor drawn over a rectangle that the screen layer pushes.
//
// The SD picture: the display surface shows the screen surface with the cursor image (its colour key
// transparent) over cursorRect; the cursor background surface holds what the display surface shows
// there without the cursor. A move that overlaps the old rectangle is done in one pass over the union in
// the 128 x 128 work surface, so the display surface never shows the cursor twice or a hole.
#include <SDL.h>

#include <algorithm>

#include "render/bitmap16.h"
#include "render/csprite.h"
#include "render/vorlix_texture.h"
#include "shell/mousemgr.h"
#include "shell/vorlix.h"

namespace {

bool Empty(const ScreenRect& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

int32_t Width(const ScreenRect& r) {
  return r.right - r.left;
}

int32_t Height(const ScreenRect& r) {
  return r.bottom - r.top;
}

// Kept inside the game screen; an empty result keeps its corner.
ScreenRect ClipToScreen(ScreenRect r) {
  const int32_t screenWidth = vorlix_getScreenGeometry().enlargedWidth;
  r.left = std::clamp(r.left, 0, screenWidth);
  r.top = std::clamp(r.top, 0, static_cast<int32_t>(ORIGINAL_SCREEN_HEIGHT));
  r.right = std::clamp(r.right, r.left, screenWidth);
  r.bottom = std::clamp(r.bottom, r.top, static_cast<int32_t>(ORIGINAL_SCREEN_HEIGHT));
  return r;
}

uint16_t* PixelAt(SDL_Surface* s, int32_t x, int32_t y) {
  return reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch) + x;
}

// Copies w x h pixels of src at (sx, sy) to dst at (dx, dy), leaving dst alone where src holds the
// key. Cut to both surfaces.
void BlitKeyed16(SDL_Surface* src, int32_t sx, int32_t sy, SDL_Surface* dst, int32_t dx, int32_t dy, int32_t w,
                 int32_t h, uint16_t key) {
  if (sx < 0) {
    dx -= sx;
    w += sx;
    sx = 0;
  }
  if (sy < 0) {
    dy -= sy;
    h += sy;
    sy = 0;
  }
  if (dx < 0) {
    sx -= dx;
    w += dx;
    dx = 0;
  }
  if (dy < 0) {
    sy -= dy;
    h += dy;
    dy = 0;
  }
  w = std::min({w, src->w - sx, dst->w - dx});
  h = std::min({h, src->h - sy, dst->h - dy});
  for (int32_t row = 0; row < h; ++row) {
    const uint16_t* from = PixelAt(src, sx, sy + row);
    uint16_t* to = PixelAt(dst, dx, dy + row);
    for (int32_t i = 0; i < w; ++i)
      if (from[i] != key) to[i] = from[i];
  }
}

uint16_t CursorKey(SDL_Surface* image) {
  Uint32 key = 0;
  if (SDL_GetColorKey(image, &key) != 0) key = SDL_MapRGB(image->format, 255, 255, 0);
  return static_cast<uint16_t>(key);
}

bool HaveSurfaces() {
  return vorlix_displaySurface && vorlix_cursorImageSurface && vorlix_cursorBackgroundSurface &&
         vorlix_cursorWorkSurface;
}

}  // namespace

void mouseManager::SetCursorFrame(int32_t frame) {
  SDL_Surface* image = vorlix_cursorImageSurface;
  if (image) SDL_FillRect(image, nullptr, CursorKey(image));
  if (MouseSurfaceTex && vorlix_renderer && image) {
    vorlix_lockRenderer();
    Vorlix__RenderTexture* previous = vorlix_renderer->getRenderTarget();
    VORLIX_ASSERT_TEXT(vorlix_renderer->setRenderTarget(MouseSurfaceTex->getSDLTexture()) == 0,
                       "SDL_SetRenderTarget(renderer, MouseSurfaceTex->getSDLTexture(), 0) == 0");
    vorlix_renderer->setDrawColor(0, 0, 0, 0);
    vorlix_renderer->setDrawBlendMode(SDL_BLENDMODE_NONE);
    // The whole texture, its margin beyond the image too (nothing else is ever drawn there): replacing
    // every pixel is a clear, not a draw of its own (render/sdlgraph.h, vorlix_cursorTextureSide).
    VORLIX_ASSERT_TEXT(vorlix_renderer->fillRect(nullptr) == 0, "SDL_RenderFillRect(renderer, NULL) == 0");
    vorlix_renderer->setRenderTarget(previous);
    vorlix_unlockRenderer();
  }
  // A frame the sprite does not have (outside data names frames) leaves the image empty.
  if (image && cursorSprite && frame >= 0 && frame < cursorSprite->GetFrameCount(0)) {
    SDL_LockSurface(image);
    Bitmap16Bit view(0, 0, nullptr);
    view.AttachBuffer(image->w, image->h, image->pitch, static_cast<uint16_t*>(image->pixels), MouseSurfaceTex);
    cursorSprite->DrawGroup0Frame(frame, &view, 0, 0, false);
    SDL_UnlockSurface(image);
  }
  cursorFrame = frame;
}

void mouseManager::Redraw(bool keepPosition) {
  const CursorHotSpot hotSpot = CursorHotSpotOf(cursorSet, cursorFrame);
  const int32_t x = mouseX - hotSpot.x, y = mouseY - hotSpot.y;
  if (!keepPosition && drawX == x && drawY == y) return;
  drawX = x;
  drawY = y;
  if (!HaveSurfaces()) {
    // No screen: the cursor keeps its place all the same.
    cursorRect = ClipToScreen({drawX, drawY, drawX + 64, drawY + 64});
    return;
  }
  // The image never exceeds the saved background, which the rectangle must fit.
  const int32_t imageWidth = std::min(vorlix_cursorImageSurface->w, vorlix_cursorBackgroundSurface->w);
  const int32_t imageHeight = std::min(vorlix_cursorImageSurface->h, vorlix_cursorBackgroundSurface->h);
  const ScreenRect next = ClipToScreen({drawX, drawY, drawX + imageWidth, drawY + imageHeight});
  // A cursor cut by the screen's edge shows the matching part of its image in HD as in SD.
  vorlix_setMouseCursor(SDL_Rect{next.left - drawX, next.top - drawY, Width(next), Height(next)},
                        SDL_Rect{next.left, next.top, Width(next), Height(next)});
  CompositeMove(next);
}

void mouseManager::CompositeMove(const ScreenRect& next) {
  SDL_Surface* display = vorlix_displaySurface;
  SDL_Surface* image = vorlix_cursorImageSurface;
  SDL_Surface* saved = vorlix_cursorBackgroundSurface;
  SDL_Surface* work = vorlix_cursorWorkSurface;
  const uint16_t key = CursorKey(image);
  const ScreenRect old = ClipToScreen(cursorRect);
  const bool overlap = next.left < old.right && next.right > old.left && next.top < old.bottom &&
                       next.bottom > old.top;
  // The rectangles to queue once the renderer lock is let go (the queue's lock comes first).
  ScreenRect queued[2];
  int queuedCount = 0;

  vorlix_lockRenderer();
  if (overlap) {
    const ScreenRect both = ClipToScreen({std::min(next.left, old.left), std::min(next.top, old.top),
                                          std::max(next.right, old.right), std::max(next.bottom, old.bottom)});
    CopySurfaceRect16(display, both.left, both.top, work, 0, 0, Width(both), Height(both));
    if (!Empty(old))
      CopySurfaceRect16(saved, 0, 0, work, old.left - both.left, old.top - both.top, Width(old), Height(old));
    cursorRect = next;
    const int32_t localX = next.left - both.left, localY = next.top - both.top;
    CopySurfaceRect16(work, localX, localY, saved, 0, 0, Width(next), Height(next));
    if (Showing())
      BlitKeyed16(image, next.left - drawX, next.top - drawY, work, localX, localY, Width(next), Height(next),
                  key);
    CopySurfaceRect16(work, 0, 0, display, both.left, both.top, Width(both), Height(both));
    queued[queuedCount++] = both;
  } else {
    CopySurfaceRect16(display, next.left, next.top, work, 0, 0, Width(next), Height(next));
    if (Showing())
      BlitKeyed16(image, next.left - drawX, next.top - drawY, display, next.left, next.top, Width(next),
                  Height(next), key);
    if (!Empty(next)) queued[queuedCount++] = next;
    if (!Empty(old)) {
      CopySurfaceRect16(saved, 0, 0, display, old.left, old.top, Width(old), Height(old));
      queued[queuedCount++] = old;
    }
    CopySurfaceRect16(work, 0, 0, saved, 0, 0, Width(next), Height(next));
    cursorRect = next;
  }
  vorlix_unlockRenderer();
  for (int i = 0; i < queuedCount; ++i)
    QueueDirtyRect(queued[i].left, queued[i].top, Width(queued[i]), Height(queued[i]));
}

void mouseManager::DrawCursor(SDL_Surface* surface, const ScreenRect& area) {
  SDL_Surface* image = vorlix_cursorImageSurface;
  if (!image || !surface || Empty(area)) return;
  BlitKeyed16(image, area.left - drawX, area.top - drawY, surface, area.left, area.top, Width(area),
              Height(area), CursorKey(image));
}
