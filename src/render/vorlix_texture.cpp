/*
 * Turns DDS pages, surfaces and empty requests into textures, behind one type that covers two
 * kinds: a wrapped renderer texture and a compressed GL texture. A DDS page passes through the
 * header parser, a check against the GL size limit and then the upload, while renderer textures go
 * through Wrap, which works out their channel order. isCompressedTexture, set at creation, picks
 * the branch in later calls: compressed textures answer from the object's own fields or use
 * glFunctions, the others ask vorlix_renderer. A creation that fails logs its reason before the
 * assertion halts.
 */
#include "render/vorlix_texture.h"

#include <cstring>

#include "base/byte_reader.h"
#include "base/log.h"
#include "render/sdlgraph.h"
#include "render/vorlix_gl.h"

namespace {

// Packs the first character into the lowest byte, so "DDS " gives 0x20534444. The step through
// uint8_t keeps a character above 0x7F from being sign-extended over the other bytes.
uint32_t FourCC(const char* text) {
  return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

std::optional<VorlixDDSInfo> vorlix_ddsFourCCToGL(const uint8_t* image, size_t size, std::string* error) {
  // A null image counts as an empty one, so the first read fails and is reported like a truncated
  // page.
  if (!image) size = 0;
  ByteReader reader(image ? image : reinterpret_cast<const uint8_t*>(""), size);
  uint32_t signature = 0, height = 0, width = 0, fourCC = 0;
  // The last seek both requires the whole header and leaves the reader at byte 128, so that
  // Remaining() below counts block data only.
  if (!reader.ReadU32(signature, "signature") || !reader.Seek(12) || !reader.ReadU32(height, "height") ||
      !reader.ReadU32(width, "width") || !reader.Seek(84) || !reader.ReadU32(fourCC, "FourCC") ||
      !reader.Seek(DDS_HEADER_SIZE, "level-0 data")) {
    Fail(error, "DDS header: " + reader.Error());
    return std::nullopt;
  }
  if (signature != FourCC("DDS ")) {
    Fail(error, "not a DDS image (no \"DDS \" signature)");
    return std::nullopt;
  }
  VorlixDDSInfo info;
  uint64_t blockSize = 16;
  if (fourCC == FourCC("DXT1")) {
    info.glFormat = GL_COMPRESSED_RGBA_S3TC_DXT1;
    info.components = 3;
    blockSize = 8;
  } else if (fourCC == FourCC("DXT3")) {
    info.glFormat = GL_COMPRESSED_RGBA_S3TC_DXT3;
    info.components = 4;
  } else if (fourCC == FourCC("DXT5")) {
    info.glFormat = GL_COMPRESSED_RGBA_S3TC_DXT5;
    info.components = 4;
  } else {
    char text[64];
    snprintf(text, sizeof text, "unknown DDS FourCC 0x%08x", fourCC);
    Fail(error, text);
    return std::nullopt;
  }
  // Each factor is at most 2^30, so the block count fits 64 bits; it is checked against the bytes
  // that are there before it is multiplied by the block size.
  const uint64_t blocks =
      ((static_cast<uint64_t>(height) + 3) / 4) * ((static_cast<uint64_t>(width) + 3) / 4);
  // Dividing the remaining bytes keeps the test free of overflow, and the product is formed only
  // once the first test has passed. A 5x5 DXT1 page has 2 x 2 = 4 blocks and needs 32 bytes. The
  // INT32_MAX limit lets the size fit the signed GLsizei of the upload.
  if (blocks > reader.Remaining() / blockSize || blocks * blockSize > static_cast<uint64_t>(INT32_MAX)) {
    char text[160];
    snprintf(text, sizeof text, "DDS %ux%u needs %llu blocks of %llu bytes, the page has %zu bytes", width,
             height, static_cast<unsigned long long>(blocks), static_cast<unsigned long long>(blockSize),
             reader.Remaining());
    Fail(error, text);
    return std::nullopt;
  }
  const uint64_t needed = blocks * blockSize;
  info.width = width;
  info.height = height;
  // Points into the caller's buffer, which must outlive the returned info.
  info.data = image + DDS_HEADER_SIZE;
  info.dataSize = static_cast<uint32_t>(needed);
  return info;
}

int vorlix_bytesPerPixelOfFormat(uint32_t format) {
  // Must come first: a FourCC value holds a letter in the low byte where an ordinary SDL format
  // keeps its byte count.
  if (SDL_ISPIXELFORMAT_FOURCC(format)) {
    if (format == SDL_PIXELFORMAT_YUY2 || format == SDL_PIXELFORMAT_UYVY || format == SDL_PIXELFORMAT_YVYU)
      return 2;
    return 1;
  }
  return SDL_BYTESPERPIXEL(format);
}

int vorlix_channelOrderOfFormat(uint32_t format, bool planarAllowed) {
  // YV12 is a FourCC format and would fail the packed test below, so it is handled before it.
  // Array formats such as RGB24 and indexed ones do fail that test and give -1.
  if (format == SDL_PIXELFORMAT_YV12) return planarAllowed ? 2 : -1;
  if (!SDL_ISPIXELFORMAT_PACKED(format)) return -1;
  switch (SDL_PIXELORDER(format)) {
    case SDL_PACKEDORDER_ARGB:
    case SDL_PACKEDORDER_RGBA:
    case SDL_PACKEDORDER_XRGB:
    case SDL_PACKEDORDER_RGBX:
      return 0;
    case SDL_PACKEDORDER_ABGR:
    case SDL_PACKEDORDER_BGRA:
    case SDL_PACKEDORDER_XBGR:
    case SDL_PACKEDORDER_BGRX:
      return 1;
    default:
      return -1;
  }
}

Vorlix__Texture::Vorlix__Texture(const char* textureName) : glTarget(GL_TEXTURE_2D) {
  // With the array cleared and at most 29 characters copied, the name always ends in a zero;
  // longer names are cut.
  memset(name, 0, sizeof name);
  if (textureName) strncpy(name, textureName, sizeof name - 1);
}

void Vorlix__Texture::update(const SDL_Rect* rect, const void* pixels, int pitch) {
  VORLIX_ASSERT(!isCompressedTexture && sdlTexture != NULL);
  VORLIX_ASSERT_TEXT(vorlix_renderer->updateTexture(sdlTexture, rect, pixels, pitch) == 0,
                     "SDL_UpdateTexture(sdlTexture, rect, pixels, pitch) == 0");
}

void Vorlix__Texture::setBlendMode(SDL_BlendMode bMode) {
  // For a compressed texture this field is the only record of the mode; for the others
  // getBlendMode asks the renderer instead.
  blendMode = bMode;
  if (!isCompressedTexture)
    VORLIX_ASSERT_TEXT(vorlix_renderer->setTextureBlendMode(sdlTexture, bMode) == 0,
                       "SDL_SetTextureBlendMode(sdlTexture, bMode) == 0");
}

SDL_BlendMode Vorlix__Texture::getBlendMode() {
  if (isCompressedTexture) return static_cast<SDL_BlendMode>(blendMode);
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  VORLIX_ASSERT_TEXT(vorlix_renderer->getTextureBlendMode(sdlTexture, &mode) == 0,
                     "SDL_GetTextureBlendMode(sdlTexture, &mode) == 0");
  return mode;
}

void Vorlix__Texture::getColorMod(uint8_t* r, uint8_t* g, uint8_t* b) {
  if (isCompressedTexture) {
    if (r) *r = colorModR;
    if (g) *g = colorModG;
    if (b) *b = colorModB;
    return;
  }
  VORLIX_ASSERT_TEXT(vorlix_renderer->getTextureColorMod(sdlTexture, r, g, b) == 0,
                     "SDL_GetTextureColorMod(sdlTexture, r, g, b) == 0");
}

void Vorlix__Texture::query(int* bytesPerPixelOut, int* w, int* h) {
  if (isCompressedTexture) {
    // A nominal value, not the storage size: DXT1 takes half a byte per pixel, DXT3 and DXT5 one
    // byte.
    if (bytesPerPixelOut) *bytesPerPixelOut = 4;
    if (w) *w = width;
    if (h) *h = height;
    return;
  }
  uint32_t pixelFormat = 0;
  int _w = 0, _h = 0;
  VORLIX_ASSERT_TEXT(vorlix_renderer->queryTexture(sdlTexture, &pixelFormat, nullptr, &_w, &_h) == 0,
                     "SDL_QueryTexture(sdlTexture, &pixelFormat, NULL, &_w, &_h) == 0");
  if (bytesPerPixelOut) *bytesPerPixelOut = vorlix_bytesPerPixelOfFormat(pixelFormat);
  if (w) *w = _w;
  if (h) *h = _h;
}

void Vorlix__Texture::bind() {
  if (isCompressedTexture) {
    glFunctions.BindTexture(glTarget, glTextureId);
  } else if (vorlix_renderer->bindTexture(sdlTexture) != 0) {
    // Drawing on would sample whatever texture is bound.
    vorlix_logMessage(3, "texture '%s': %s\n", name, SDL_GetError());
    VORLIX_HALT();
  }
}

Vorlix__RenderTexture* Vorlix__Texture::getSDLTexture() {
  VORLIX_ASSERT(!isCompressedTexture && sdlTexture != NULL);
  return sdlTexture;
}

// Releases the texture but not the object. The cleared handle makes a second call harmless for a
// compressed texture, since GL ignores name 0, while for a renderer texture it trips the
// assertion.
void Vorlix__Texture::destroy() {
  if (isCompressedTexture) {
    glFunctions.DeleteTextures(1, &glTextureId);
    glTextureId = 0;
    return;
  }
  VORLIX_ASSERT(sdlTexture != NULL);
  vorlix_renderer->destroyTexture(sdlTexture);
  sdlTexture = nullptr;
}

void Vorlix__Texture::deleteTexture(Vorlix__Texture* texture) {
  if (!texture) return;
  // The class has no destructor of its own, so delete alone would leak the GL or renderer texture.
  texture->destroy();
  delete texture;
}

namespace {

// Shared end of both renderer creation paths; a null sdlTexture stops here, after the caller has
// logged SDL's error. It leaves width, height and bytesPerPixel at 0, so sizes of these textures
// must come from query.
Vorlix__Texture* Wrap(Vorlix__Texture* t, bool planarAllowed) {
  VORLIX_ASSERT_TEXT(t->sdlTexture, "t->sdlTexture");
  uint32_t pixelFormat = 0;
  VORLIX_ASSERT_TEXT(
      vorlix_renderer->queryTexture(t->sdlTexture, &pixelFormat, nullptr, nullptr, nullptr) == 0,
      "SDL_QueryTexture(t->sdlTexture, &pixelFormat, NULL, NULL, NULL) == 0");
  t->channelOrder = vorlix_channelOrderOfFormat(pixelFormat, planarAllowed);
  if (t->channelOrder < 0) {
    vorlix_logMessage(3, "texture '%s': unsupported pixel format %s\n", t->name,
                      SDL_GetPixelFormatName(pixelFormat));
    VORLIX_HALT();
  }
  return t;
}

}  // namespace

Vorlix__Texture* vorlix_createTexture(uint32_t format, int access, int w, int h, const char* name) {
  auto* t = new Vorlix__Texture(name);
  t->sdlTexture = vorlix_renderer->createTexture(format, access, w, h);
  if (!t->sdlTexture) vorlix_logMessage(3, "texture '%s': %s\n", t->name, SDL_GetError());
  return Wrap(t, true);
}

Vorlix__Texture* vorlix_createTextureFromSurface(SDL_Surface* surface, const char* name) {
  auto* t = new Vorlix__Texture(name);
  t->sdlTexture = vorlix_renderer->createTextureFromSurface(surface);
  if (!t->sdlTexture) vorlix_logMessage(3, "texture '%s': %s\n", t->name, SDL_GetError());
  // Planar formats are not allowed on this path: a YV12 result would halt in Wrap.
  return Wrap(t, false);
}

Vorlix__Texture* vorlix_createTextureFromDDS(const uint8_t* image, size_t size, const char* name) {
  auto* t = new Vorlix__Texture(name);
  t->isCompressedTexture = true;
  t->bytesPerPixel = 4;
  t->glTarget = GL_TEXTURE_2D;
  std::string error;
  std::optional<VorlixDDSInfo> pDDSImageData = vorlix_ddsFourCCToGL(image, size, &error);
  // Logged before the assertion, whose own text does not say what was wrong with the page.
  if (!pDDSImageData) vorlix_logMessage(3, "texture '%s': %s\n", t->name, error.c_str());
  VORLIX_ASSERT(pDDSImageData);
  // For a page with no zero side, the parser's byte limit keeps both sides below 2^30, so these
  // casts keep their values.
  t->width = static_cast<int32_t>(pDDSImageData->width);
  t->height = static_cast<int32_t>(pDDSImageData->height);
  // GL would take a page past its limit and draw it black: refuse it, naming the sheet.
  const int maxWidth = vorlix_renderer ? vorlix_renderer->maxTextureWidth() : INT32_MAX;
  // Without a renderer the limits are INT32_MAX, so the size check passes.
  const int maxHeight = vorlix_renderer ? vorlix_renderer->maxTextureHeight() : INT32_MAX;
  const bool fits = t->width <= maxWidth && t->height <= maxHeight;
  if (!fits)
    vorlix_logMessage(3, "texture '%s': %dx%d is larger than the GL maximum texture size %dx%d\n", t->name, t->width,
                      t->height, maxWidth, maxHeight);
  VORLIX_ASSERT_TEXT(fits, "the page fits the GL maximum texture size");
  t->blockCode = pDDSImageData->glFormat == GL_COMPRESSED_RGBA_S3TC_DXT1 ? 0 : 1;
  glFunctions.GenTextures(1, &t->glTextureId);
  glFunctions.BindTexture(t->glTarget, t->glTextureId);
  // GL's default minifying filter reads mipmaps. Only level 0 is uploaded, so without this the
  // texture would be incomplete.
  glFunctions.TexParameteri(t->glTarget, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glFunctions.TexParameteri(t->glTarget, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  if (t->glTarget == GL_TEXTURE_2D) {
    // Keeps samples at the page border from wrapping round to the opposite edge.
    glFunctions.TexParameteri(t->glTarget, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glFunctions.TexParameteri(t->glTarget, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  // A page with a zero side gets through the parser, since it needs 0 blocks: a height of 0 gives
  // (0 + 3) / 4 = 0. It is stopped here, before the upload.
  VORLIX_ASSERT(t->width != 0 && t->height != 0);
  // GL takes its own copy of the blocks, so the page buffer may be freed after this call.
  glFunctions.CompressedTexImage2D(t->glTarget, 0, pDDSImageData->glFormat, t->width, t->height, 0,
                                   static_cast<GLsizei>(pDDSImageData->dataSize), pDDSImageData->data);
  t->channelOrder = 1;
  return t;
}
