// Texel textures: a small ARGB texture that the game layer fills from its own buffer of 32-bit texels
// (0xAARRGGBB) and draws stretched onto a bitmap's HD picture (the adventure window's radar). Keeps the
// renderer's types out of the game layer.
//
// Game thread only; each call takes and gives back the renderer lock itself.
#pragma once

#include <cstdint>

class Vorlix__Texture;
class Bitmap16Bit;

// A streaming ARGB8888 texture of w x h texels; the renderer halts when it cannot make one.
Vorlix__Texture* vorlix_createTexelTexture(int32_t width, int32_t height, const char* name);
// The same for an overlay: sampled without smoothing, so that each texel covers its own block of HD
// pixels exactly, and drawn with its alpha, so that clear texels leave the picture under them.
Vorlix__Texture* vorlix_createOverlayTexels(int32_t width, int32_t height, const char* name);
// Replaces every texel from the buffer (rows of pitch bytes).
void vorlix_uploadTexels(Vorlix__Texture* texture, const uint32_t* texels, int32_t pitch);
// Replaces the rows firstRow .. firstRow + rows - 1 (whole rows) from the buffer's same rows: the driver
// copies only those (a row range outside the texture halts).
void vorlix_uploadTexelRows(Vorlix__Texture* texture, const uint32_t* texels, int32_t pitch, int32_t firstRow,
                            int32_t rows);
// Draws the texels (0, 0, sourceWidth, sourceHeight) stretched over the SD rectangle (x, y, w, h) of the
// target's HD picture (times the HD factor). Nothing without a texture or an HD picture.
void vorlix_drawTexelsScaled(Vorlix__Texture* texture, int32_t sourceWidth, int32_t sourceHeight,
                             Bitmap16Bit* target, int32_t x, int32_t y, int32_t w, int32_t h);
// Draws the texels (sx, sy, w, h), one to an SD pixel, over the SD rectangle (x, y, w, h) of the target's
// HD picture: a part of an overlay drawn alone leaves what drawing it whole leaves there.
void vorlix_drawTexelsPart(Vorlix__Texture* texture, int32_t sx, int32_t sy, Bitmap16Bit* target, int32_t x,
                           int32_t y, int32_t w, int32_t h);
// The same draw with only the target's pixels inside the SD rectangle keep (times the HD factor) written:
// the whole quad goes to the driver, which shades only what the scissor keeps, so those pixels come out
// exactly as the whole draw leaves them (a smoothed stretch blends neighbouring texels, which a draw of
// the part's own texels would interpolate differently) and the rest of the picture stays as it was.
// While draws are queued for a batch the whole draw is made.
void vorlix_drawTexelsScaledWithin(Vorlix__Texture* texture, int32_t sourceWidth, int32_t sourceHeight,
                                   Bitmap16Bit* target, int32_t x, int32_t y, int32_t w, int32_t h,
                                   int32_t keepX, int32_t keepY, int32_t keepW, int32_t keepH);
// Destroys the texture (null is ignored).
void vorlix_destroyTexelTexture(Vorlix__Texture* texture);
