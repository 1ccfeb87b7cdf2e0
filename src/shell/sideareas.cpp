/*
 * Paints the strips left and right of the central 800 pixels, with tiled art in game pixels or
 * with HD textures scaled by vorlix_hdFactor. SideAreaWidth gives the painters their common
 * measure, and Screen() their target; without a target they draw nothing. The tile painters load
 * their art into the file's three pointers on first use and share it between calls.
 * ReleaseSideAreaArt gives it back and clears the pointers, so a later draw loads it again.
 */
#include "shell/sideareas.h"

#include <algorithm>

#include "render/bitmap16.h"
#include "render/bitmap816.h"
#include "render/csprite.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "render/vorlix_hdassets.h"
#include "render/vorlix_shader.h"
#include "render/vorlix_texture.h"
#include "shell/maindriver.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

namespace {

constexpr int32_t kScreenHeight = 600;
constexpr int32_t kDesignWidth = 800;
constexpr int32_t kMarbleTile = 32;
// First frames of two runs of four edge pieces: 24 to 27 border the left strip, 32 to 35 the right
// one.
constexpr int32_t kMarbleLeftEdge = 24;
constexpr int32_t kMarbleRightEdge = 32;
// The width of one leather edge, and also the column in the picture where the right-hand edge's
// part begins.
constexpr int32_t kLeatherStrip = 14;
constexpr int32_t kLeatherStep = 64;
constexpr int32_t kSwordY = 135;

CSprite* gMarbleSprite = nullptr;
Bitmap816* gBoxTile = nullptr;
Bitmap16Bit* gLeatherStrip = nullptr;

Bitmap16Bit* Screen() {
  return gpWindowManager ? gpWindowManager->screenBitmap : nullptr;
}

// The renderer lock is held only for the query and given back before the caller draws, since the
// draw takes it itself.
SDL_Rect TextureSize(Vorlix__Texture* texture) {
  SDL_Rect size = {0, 0, 0, 0};
  vorlix_lockRenderer();
  texture->query(nullptr, &size.w, &size.h);
  vorlix_unlockRenderer();
  return size;
}

// A frame the sprite does not have (a damaged "edg.def") is left out rather than drawn.
void DrawMarbleFrame(int32_t frame, int32_t w, int32_t h, int32_t x, int32_t y) {
  if (frame >= gMarbleSprite->GetFrameCount(0)) return;
  gMarbleSprite->DrawFrame(0, frame, 0, 0, w, h, Screen(), x, y, false, false);
}

}  // namespace

int32_t SideAreaWidth() {
  // An odd surplus is rounded down: 1067 gives 133 for each strip, and the middle is then 801
  // pixels wide. Painters therefore place the right strip from the far edge, at 1067 - 133 = 934.
  // A screen narrower than 800 can give a negative width, which they test for.
  return (vorlix_getEnlargedWidth() - kDesignWidth) / 2;
}

void DrawMarbleSideAreas() {
  if (!gMarbleSprite) gMarbleSprite = ResourceManager::GetSprite("edg.def");
  VORLIX_ASSERT(gMarbleSprite);
  const int32_t enlarged = vorlix_getEnlargedWidth();
  const int32_t side = SideAreaWidth();
  if (side <= 0 || !Screen()) return;
  // The row counter runs on from one column into the next, so that neighbouring columns are offset.
  int32_t column = 0, row = 0;
  // A column takes 19 tiles (600 / 32, rounded up), so the second column starts at row 19 % 4 = 3
  // with frame 1 + 4 * 3 = 13, where the first started with frame 0.
  for (int32_t x = 0; x < side; x += kMarbleTile, column = (column + 1) % 4) {
    // The last column and row are cut to fit: a strip of 133 leaves 5 pixels at x = 128, and the
    // bottom row at y = 576 is 24 high. Without the cut, the left strip's tiles would run into the
    // game area.
    const int32_t w = std::min(kMarbleTile, side - x);
    for (int32_t y = 0; y < kScreenHeight; y += kMarbleTile, row = (row + 1) % 4) {
      const int32_t h = std::min(kMarbleTile, kScreenHeight - y);
      DrawMarbleFrame(column + 4 * row, w, h, x, y);
      DrawMarbleFrame(column + 4 * row, w, h, enlarged - side + x, y);
    }
  }
  // The edge pieces come after the tiles because they cover them. The left one ends at the game
  // area and the right one starts there, whatever the strip's width.
  const int32_t w = std::min(side, kMarbleTile);
  int32_t k = 0;
  for (int32_t y = 0; y < kScreenHeight; y += kMarbleTile, k = (k + 1) % 4) {
    const int32_t h = std::min(kMarbleTile, kScreenHeight - y);
    DrawMarbleFrame(kMarbleLeftEdge + k, w, h, side - w, y);
    DrawMarbleFrame(kMarbleRightEdge + k, w, h, enlarged - side, y);
  }
}

void DrawLeatherSideAreas() {
  if (!gLeatherStrip) gLeatherStrip = ResourceManager::GetBitmap16("leather.pcx");
  if (!gBoxTile) gBoxTile = ResourceManager::GetBitmap8("DiBoxBck.pcx");
  Bitmap816* leatherBorder = gBoxTile;
  VORLIX_ASSERT(leatherBorder);
  const int32_t enlarged = vorlix_getEnlargedWidth();
  const int32_t side = SideAreaWidth();
  Bitmap16Bit* screen = Screen();
  if (side <= 0 || !screen) return;
  const int32_t tileW = gBoxTile->Width, tileH = gBoxTile->Height;
  // A tile without width or height would leave the loops below stepping by 0 for ever.
  if (tileW > 0 && tileH > 0) {
    for (int32_t x = 0; x < side; x += tileW) {
      const int32_t w = std::min(tileW, side - x);
      for (int32_t y = 0; y < kScreenHeight; y += tileH) {
        const int32_t h = std::min(tileH, kScreenHeight - y);
        gBoxTile->DrawToBitmap(0, 0, w, h, screen, x, y, false);
        gBoxTile->DrawToBitmap(0, 0, w, h, screen, enlarged - side + x, y, false);
      }
    }
  }
  // The leather is optional: without it the box pattern stays, with no edge.
  if (!gLeatherStrip) return;
  const int32_t w = std::min(side, kLeatherStrip);
  const int32_t stripW = gLeatherStrip->Width, stripH = gLeatherStrip->Height;
  for (int32_t y = 0; y < kScreenHeight; y += kLeatherStep) {
    // The height is also limited by the picture's own, so a strip shorter than 64 lets the box
    // pattern show between the pieces. The last piece, at y = 576, is 24 high.
    const int32_t h = std::min({kLeatherStep, kScreenHeight - y, stripH});
    gLeatherStrip->CopyClippedTo(0, 0, std::min(w, stripW), h, screen, side - w, y, 0);
    gLeatherStrip->CopyClippedTo(kLeatherStrip, 0, std::min(w, stripW - kLeatherStrip), h, screen,
                                 enlarged - side, y, 0);
  }
}

void DrawWideScreenBorders() {
  const int32_t s = vorlix_hdFactor;
  const int32_t side = s * SideAreaWidth();
  const int32_t backdropWidth = mainBack && mainBack->Width > 0 ? mainBack->Width : kDesignWidth;
  Bitmap16Bit* screen = Screen();
  VORLIX_ASSERT(vorlix_leftBorder);
  VORLIX_ASSERT(vorlix_rightBorder);
  if (!screen || !screen->texture) return;
  Vorlix__DrawOptions options;
  options.programFlags = TEX_SHADER;
  // Only the left picture is measured; the right one is cut to the same width.
  const int32_t w = TextureSize(vorlix_leftBorder).w;
  const int32_t width = std::min(side, w);
  const int32_t height = s * kScreenHeight;
  if (width <= 0) return;
  // The left picture is aligned by its inner edge. With 266 HD pixels of side area, one 300 wide
  // loses its first 34 columns and is drawn at 1, while one 200 wide is drawn whole at 67. Either
  // way it ends at column 266, the first of the game area.
  const SDL_Rect leftFrom = {std::max(0, w - side), 0, width, height};
  const SDL_Rect leftTo = {std::max(0, side - w) + 1, 0, width, height};
  vorlix_drawTextureTo(vorlix_leftBorder, &leftFrom, screen->texture, &leftTo, &options);
  const SDL_Rect rightFrom = {0, 0, width, height};
  const SDL_Rect rightTo = {side + s * backdropWidth - 1, 0, width, height};
  vorlix_drawTextureTo(vorlix_rightBorder, &rightFrom, screen->texture, &rightTo, &options);
}

void Vorlix__Texture::drawMenuSword() {
  Bitmap16Bit* screen = Screen();
  if (!screen || !screen->texture) return;
  const int32_t s = vorlix_hdFactor;
  Vorlix__DrawOptions options;
  options.programFlags = TEX_SHADER;
  const SDL_Rect from = TextureSize(this);
  // The texture keeps its own size; only the position is scaled. With a factor of 2 and a strip of
  // 133 it lands at (266, 270).
  const SDL_Rect to = {s * SideAreaWidth(), s * kSwordY, from.w, from.h};
  vorlix_drawTextureTo(this, &from, screen->texture, &to, &options);
}

void ReleaseSideAreaArt() {
  if (gMarbleSprite) ResourceManager::ReleaseSprite(gMarbleSprite);
  gMarbleSprite = nullptr;
  ResourceManager::Release(gBoxTile);
  gBoxTile = nullptr;
  ResourceManager::Release(gLeatherStrip);
  gLeatherStrip = nullptr;
}

void ForgetSideAreaArtForTests() {
  gMarbleSprite = nullptr;
  gBoxTile = nullptr;
  gLeatherStrip = nullptr;
}
