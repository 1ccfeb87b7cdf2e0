// Textures of the renderer. A Vorlix__Texture is either a texture of the renderer (created empty, from a
// surface, or as a render target) or a compressed GL texture uploaded from a DDS page of the HD sprite
// sheets; blend mode, colour modulation, size queries and binding work alike for both.
//
// Channel order (channelOrder): 0 when the format's components run in RGB order (ARGB, RGBA, XRGB,
// RGBX and RGB565), which GL holds with red and blue exchanged; 1 for BGR order (ABGR, BGRA, XBGR, BGRX
// and every DDS page), held as it is; 2 for the planar video format YV12. The shader renderer exchanges
// red and blue when a draw's source and target differ (render/vorlix_shader.h).
//
// Threads: everything that reaches GL runs under the renderer lock (render/sdlgraph.h), taken by the
// caller. The DDS header parser touches no GL and may run anywhere.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/gl_renderer.h"

constexpr size_t DDS_HEADER_SIZE = 128;
constexpr uint32_t GL_COMPRESSED_RGBA_S3TC_DXT1 = 0x83F1;
constexpr uint32_t GL_COMPRESSED_RGBA_S3TC_DXT3 = 0x83F2;
constexpr uint32_t GL_COMPRESSED_RGBA_S3TC_DXT5 = 0x83F3;

// What a DDS page holds: its size, format and the level-0 blocks, all inside the page's buffer.
struct VorlixDDSInfo {
  uint32_t width = 0;
  uint32_t height = 0;
  int components = 0;  // 3 for DXT1, else 4
  uint32_t glFormat = 0;
  const uint8_t* data = nullptr;  // at byte 128 of the page
  uint32_t dataSize = 0;          // block size x ceil(height / 4) x ceil(width / 4)
};

// Reads a DDS page of size bytes: the signature "DDS ", height at byte 12, width at 16, the FourCC at 84
// ("DXT1", "DXT3" or "DXT5") and the level-0 blocks from byte 128, which must all be there (the size
// is worked out in 64 bits). Nothing for anything else, with the reason in error when given.
std::optional<VorlixDDSInfo> vorlix_ddsFourCCToGL(const uint8_t* image, size_t size,
                                                  std::string* error = nullptr);

// Bytes per pixel that query reports for an SDL pixel format: the format's own for ordinary formats,
// 2 for the packed YUV formats YUY2, UYVY and YVYU, 1 for the other FourCC formats.
int vorlix_bytesPerPixelOfFormat(uint32_t format);
// The channel order of an SDL pixel format (see above), or -1 when the renderer's textures can't have
// it. YV12 has one only when planarAllowed.
int vorlix_channelOrderOfFormat(uint32_t format, bool planarAllowed);

class Vorlix__Texture {
 public:
  explicit Vorlix__Texture(const char* textureName);

  // Replaces the rectangle (null: the whole texture) from pixels, which start at its first pixel.
  // Uncompressed textures only.
  void update(const SDL_Rect* rect, const void* pixels, int pitch);
  void setBlendMode(SDL_BlendMode mode);
  SDL_BlendMode getBlendMode();
  // Each pointer may be null.
  void getColorMod(uint8_t* r, uint8_t* g, uint8_t* b);
  void query(int* bytesPerPixelOut, int* w, int* h);
  // Binds the texture to GL_TEXTURE_2D of the active unit.
  void bind();
  // The renderer's texture of an uncompressed texture; halts for a compressed one.
  Vorlix__RenderTexture* getSDLTexture();
  void destroy();
  // Destroys the texture and frees the object.
  static void deleteTexture(Vorlix__Texture* texture);
  // The main menu's sword picture: the whole texture into the screen bitmap's HD texture at
  // (s x side width, s x 135), s the HD factor (shell/sideareas.cpp). Takes the renderer lock.
  void drawMenuSword();

  char name[30];
  uint8_t colorModR = 255;
  uint8_t colorModG = 255;
  uint8_t colorModB = 255;
  int32_t bytesPerPixel = 0;
  int32_t blendMode = SDL_BLENDMODE_NONE;
  int32_t width = 0;
  int32_t height = 0;
  bool isCompressedTexture = false;
  int32_t blockCode = 0;  // 0 DXT1 (8-byte blocks), 1 DXT3 and DXT5 (16-byte blocks)
  uint32_t glTextureId = 0;
  Vorlix__RenderTexture* sdlTexture = nullptr;
  uint32_t glTarget;
  int32_t channelOrder = 0;
  // 1 sorts the texture after all others in the depth-sorted batch.
  int32_t layerHint = 0;
};

// Creates a texture of the renderer and wraps it; halts on failure.
Vorlix__Texture* vorlix_createTexture(uint32_t format, int access, int w, int h, const char* name);
Vorlix__Texture* vorlix_createTextureFromSurface(SDL_Surface* surface, const char* name);
// Uploads level 0 of a DDS page of size bytes as a compressed texture. A page that is not a DDS page of a
// known format, or whose blocks are not all in the buffer, halts ("pDDSImageData") after logging why.
Vorlix__Texture* vorlix_createTextureFromDDS(const uint8_t* image, size_t size, const char* name);
