/*
 * Makes, fills, draws and destroys streaming ARGB textures that show a caller's 32-bit texels on a
 * bitmap's HD picture. A texture is created once, refilled by the upload calls, and then stretched
 * over a rectangle that the caller gives in SD units and vorlix_hdRect turns into HD pixels. The
 * plain draws share one helper, while the clipped draw binds the target itself so that it can set
 * a scissor around the quad. Texture calls made directly here run between vorlix_lockRenderer and
 * vorlix_unlockRenderer.
 */
#include "render/texeltexture.h"

#include <algorithm>
#include <cstddef>

#include "render/bitmap16.h"
#include "render/bitmaphd.h"
#include "render/sdlgraph.h"
#include "render/vorlix_batch.h"
#include "render/vorlix_gl.h"
#include "render/vorlix_hdassets.h"
#include "render/vorlix_shader.h"
#include "render/vorlix_texture.h"

Vorlix__Texture* vorlix_createTexelTexture(int32_t width, int32_t height, const char* name) {
  vorlix_lockRenderer();
  Vorlix__Texture* texture =
      vorlix_createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height, name);
  vorlix_unlockRenderer();
  return texture;
}

Vorlix__Texture* vorlix_createOverlayTexels(int32_t width, int32_t height, const char* name) {
  // SDL fixes a texture's scale quality from this hint when the texture is created, so the hint
  // must be set before the call below.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  vorlix_lockRenderer();
  Vorlix__Texture* texture =
      vorlix_createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height, name);
  if (texture) texture->setBlendMode(SDL_BLENDMODE_BLEND);
  vorlix_unlockRenderer();
  // Sets "linear" outright rather than the value found on entry, so textures created later are
  // smoothed whatever the hint was before.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  return texture;
}

void vorlix_uploadTexels(Vorlix__Texture* texture, const uint32_t* texels, int32_t pitch) {
  if (!texture || !texels) return;
  vorlix_lockRenderer();
  texture->update(nullptr, texels, pitch);
  vorlix_unlockRenderer();
}

void vorlix_uploadTexelRows(Vorlix__Texture* texture, const uint32_t* texels, int32_t pitch, int32_t firstRow,
                            int32_t rows) {
  if (!texture || !texels || rows <= 0) return;
  vorlix_lockRenderer();
  int width = 0;
  // The texture's own width makes the rectangle span whole rows.
  texture->query(nullptr, &width, nullptr);
  const SDL_Rect rect{0, firstRow, width, rows};
  // The pitch counts bytes, so the step to the first row is made on a byte pointer: row 3 at a
  // pitch of 256 starts 768 bytes in, which is texel 192. The cast widens the product before it
  // can overflow 32 bits.
  texture->update(&rect, reinterpret_cast<const uint8_t*>(texels) + static_cast<size_t>(firstRow) * pitch,
                  pitch);
  vorlix_unlockRenderer();
}

namespace {

// The texels drawn as they are (opaque, unblended by alpha), the draw every texel overlay makes.
Vorlix__DrawOptions TexelDrawOptions() {
  Vorlix__DrawOptions options;
  options.programFlags = TEX_SHADER;
  options.alpha = 1.0f;
  return options;
}

// The texels of from stretched over the SD rectangle (x, y, w, h) of the target's HD picture.
void DrawTexelsOnto(Vorlix__Texture* texture, const SDL_Rect& from, Bitmap16Bit* target, int32_t x, int32_t y,
                    int32_t w, int32_t h) {
  const SDL_Rect to = vorlix_hdRect(x, y, w, h);
  Vorlix__DrawOptions options = TexelDrawOptions();
  vorlix_drawTextureTo(texture, &from, target->texture, &to, &options);
}

}  // namespace

void vorlix_drawTexelsScaled(Vorlix__Texture* texture, int32_t sourceWidth, int32_t sourceHeight,
                             Bitmap16Bit* target, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!texture || !target || !target->texture || sourceWidth <= 0 || sourceHeight <= 0 || w <= 0 || h <= 0)
    return;
  DrawTexelsOnto(texture, {0, 0, sourceWidth, sourceHeight}, target, x, y, w, h);
}

void vorlix_drawTexelsPart(Vorlix__Texture* texture, int32_t sx, int32_t sy, Bitmap16Bit* target, int32_t x,
                           int32_t y, int32_t w, int32_t h) {
  if (!texture || !target || !target->texture || sx < 0 || sy < 0 || w <= 0 || h <= 0) return;
  // Source and destination share w and h, which keeps the scale at one texel to an SD pixel.
  DrawTexelsOnto(texture, {sx, sy, w, h}, target, x, y, w, h);
}

void vorlix_drawTexelsScaledWithin(Vorlix__Texture* texture, int32_t sourceWidth, int32_t sourceHeight,
                                   Bitmap16Bit* target, int32_t x, int32_t y, int32_t w, int32_t h,
                                   int32_t keepX, int32_t keepY, int32_t keepW, int32_t keepH) {
  if (!texture || !target || !target->texture || sourceWidth <= 0 || sourceHeight <= 0 || w <= 0 || h <= 0)
    return;
  if (keepW <= 0 || keepH <= 0) return;
  // The scissor below holds only until this function turns it off, so it suits a draw made at
  // once, not one queued for a batch.
  if (vorlix_batch.layered) {
    vorlix_drawTexelsScaled(texture, sourceWidth, sourceHeight, target, x, y, w, h);
    return;
  }
  const SDL_Rect from{0, 0, sourceWidth, sourceHeight};
  const SDL_Rect to = vorlix_hdRect(x, y, w, h);
  const SDL_Rect keep = vorlix_hdRect(keepX, keepY, keepW, keepH);
  Vorlix__DrawOptions options = TexelDrawOptions();
  vorlix_lockRenderer();
  vorlix_setRenderTarget(target->texture);
  // A texture target's row 0 is the framebuffer's row 0, as the scissor counts it.
  glFunctions.Enable(GL_SCISSOR_TEST);
  glFunctions.Scissor(keep.x, keep.y, keep.w, keep.h);
  // Saved so that the count can be rebuilt from it below, dropping whatever the draw adds for the
  // whole quad.
  const uint64_t pixelsBefore = vorlix_drawStats.pixels;
  vorlix_drawTexture(texture, &from, &to, &options, false, false, false);
  // Comes before the scissor test is switched off, so the draw is finished while the clipping
  // still applies.
  vorlix_endShaderRendering();
  glFunctions.Disable(GL_SCISSOR_TEST);
  // The driver shades only the kept pixels the quad covers: they are the draw's cost, not the quad's.
  const int left = std::max(to.x, keep.x), top = std::max(to.y, keep.y);
  const int right = std::min(to.x + to.w, keep.x + keep.w), bottom = std::min(to.y + to.h, keep.y + keep.h);
  vorlix_drawStats.pixels =
      pixelsBefore +
      (right > left && bottom > top ? static_cast<uint64_t>(right - left) * (bottom - top) : 0);
  vorlix_unlockRenderer();
}

void vorlix_destroyTexelTexture(Vorlix__Texture* texture) {
  if (!texture) return;
  vorlix_lockRenderer();
  Vorlix__Texture::deleteTexture(texture);
  vorlix_unlockRenderer();
}
