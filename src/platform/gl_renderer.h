// Our 2D renderer on the program's one OpenGL ES 2 context, in place of SDL's own renderer: textures in
// the pixel formats the game uses, render targets as framebuffer objects that can carry a depth
// renderbuffer, cleared, filled and copied rectangles, read-back and present.
//
// Coordinates are pixels of the current target with the origin at its top-left corner. For the window
// they are window units (the configured size); a texture's row 0 is its top row, whether it was uploaded
// or drawn into, so texture-to-texture draws need no flip and only the window is turned over.
//
// Channel order: a 32-bit format whose components run A,R,G,B, R,G,B,A, X,R,G,B or R,G,B,X (SDL's
// "RGB order") lies in GL with red and blue exchanged, as the bytes of a little-endian 0xAARRGGBB pixel
// lie in memory; B,G,R-order formats lie as they are. RGB565 is kept as its 32-bit ARGB8888 form, and the
// planar video formats (YV12, IYUV) as three luminance planes. Copies and fills exchange red and blue
// where source and target differ, so the window always shows true colours; the shader renderer
// (render/vorlix_shader.h) follows the same rule for its own draws.
//
// Threads: every call needs the GL context current on the calling thread, which the renderer lock
// (render/sdlgraph.h) provides. Calls answer 0 (or an object) on success and -1 (or null) with the
// reason in SDL_GetError on failure.
//
// Errors: GL keeps an error until it is read, so the checks read what is pending before the call they
// check and log each such error once, as one an earlier GL call left (an SDL warning): a
// checked call fails only for its own error. A texture made by an earlier renderer (graphics shut down
// and made again) names GL objects of a context that is gone, which in this one are another texture's or
// nothing: every call that would reach GL with one refuses it, and destroying one frees only the record.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

struct Vorlix__RenderTexture {
  uint32_t format = 0;  // the SDL pixel format it was created with
  int access = SDL_TEXTUREACCESS_STATIC;
  int w = 0;
  int h = 0;
  bool swapped = false;  // red and blue exchanged in GL
  bool planar = false;   // YV12 or IYUV
  bool nearest = false;  // nearest filtering (SDL_HINT_RENDER_SCALE_QUALITY "nearest" at creation)
  unsigned id = 0;       // the GL texture (the luminance plane of a planar texture)
  unsigned planeU = 0;
  unsigned planeV = 0;
  unsigned framebuffer = 0;  // render targets only
  unsigned depth = 0;        // the depth renderbuffer attached to the framebuffer now
  unsigned generation = 0;   // the renderer that made it (Vorlix__Renderer::generation)
  SDL_BlendMode blendMode = SDL_BLENDMODE_NONE;
  uint8_t r = 255, g = 255, b = 255, a = 255;
  std::vector<uint8_t> scratch;  // conversion buffer of updates
};

class Vorlix__Renderer {
 public:
  // Builds the renderer's copy program on the context, which must be current (the fill's and the video's
  // are built when first needed). Null on failure.
  static Vorlix__Renderer* create(SDL_Window* window, SDL_GLContext context);
  ~Vorlix__Renderer();
  Vorlix__Renderer(const Vorlix__Renderer&) = delete;
  Vorlix__Renderer& operator=(const Vorlix__Renderer&) = delete;

  SDL_Window* window() const { return window_; }
  // Counts the renderers made in this process: each texture keeps the count of the one that made it.
  unsigned generation() const { return generation_; }
  SDL_GLContext context() const { return context_; }
  // The largest texture side, GL's own unless a test set a lower one (vorlix_setMaxTextureSizeForTests).
  int maxTextureWidth() const;
  int maxTextureHeight() const;
  // The window's size in window units.
  void getOutputSize(int* w, int* h) const;

  Vorlix__RenderTexture* createTexture(uint32_t format, int access, int w, int h);
  // Picks the surface's own format when it is one of the four 32-bit ones kept natively, else ARGB8888
  // (alpha or colour key) or XRGB8888, converts and uploads, as SDL does.
  Vorlix__RenderTexture* createTextureFromSurface(SDL_Surface* surface);
  void destroyTexture(Vorlix__RenderTexture* texture);
  // Replaces the whole texture when rect is null, else the rectangle; pixels in the texture's format.
  int updateTexture(Vorlix__RenderTexture* texture, const SDL_Rect* rect, const void* pixels, int pitch);
  int queryTexture(Vorlix__RenderTexture* texture, uint32_t* format, int* access, int* w, int* h);
  int setTextureBlendMode(Vorlix__RenderTexture* texture, SDL_BlendMode mode);
  int getTextureBlendMode(Vorlix__RenderTexture* texture, SDL_BlendMode* mode);
  int setTextureColorMod(Vorlix__RenderTexture* texture, uint8_t r, uint8_t g, uint8_t b);
  int getTextureColorMod(Vorlix__RenderTexture* texture, uint8_t* r, uint8_t* g, uint8_t* b);
  int setTextureAlphaMod(Vorlix__RenderTexture* texture, uint8_t a);
  // Binds the texture to GL_TEXTURE_2D of the active unit (the luminance plane of a planar one).
  int bindTexture(Vorlix__RenderTexture* texture);

  // Null is the window. depthRenderbuffer (0 for none) is attached to the target's framebuffer as its
  // depth buffer; the window never takes one.
  int setRenderTarget(Vorlix__RenderTexture* target, unsigned depthRenderbuffer = 0);
  Vorlix__RenderTexture* getRenderTarget() const { return target_; }
  // The current target's size in its own units.
  void getTargetSize(int* w, int* h) const;
  // Whether the current target keeps red and blue exchanged.
  bool targetSwapped() const { return target_ && target_->swapped; }
  // Makes the current target's framebuffer and viewport GL's again (after outside GL work).
  void bindTarget();

  int setDrawColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  int setDrawBlendMode(SDL_BlendMode mode);
  int clear();
  // Null fills the whole target. An unblended fill of the whole target is made by a clear, which leaves
  // the same bytes without shading a pixel.
  int fillRect(const SDL_Rect* rect);
  // Null source is the whole texture, null destination the whole target. The texture's blend mode,
  // colour and alpha modulation apply.
  int copy(Vorlix__RenderTexture* texture, const SDL_Rect* src, const SDL_Rect* dst);
  // The same pixels as a clear to opaque black under the destination and then copy(), for a texture that
  // blends (SDL_BLENDMODE_BLEND) or does not (NONE), in one unblended pass: the colour times its alpha,
  // and opaque. What a present pays for a picture over the whole window, where the clear and the blend
  // would read and write every pixel again.
  int copyOverBlack(Vorlix__RenderTexture* texture, const SDL_Rect* src, const SDL_Rect* dst);
  // Copies a rectangle of a target texture's pixels, alpha and all, to the same place of another texture
  // of the same channel order: no program, no blending, so a driver without a GPU copies rows of memory
  // where a draw would shade every pixel. The current target stays current.
  int copyRect(Vorlix__RenderTexture* from, Vorlix__RenderTexture* to, const SDL_Rect& rect);
  // Finishes the window's frame.
  int present();
  // Reads a rectangle of the current target (null: all of it; for the window in drawable pixels), top
  // row first, as true colours in format (SDL_PIXELFORMAT_ARGB8888 or SDL_PIXELFORMAT_ABGR8888).
  int readPixels(const SDL_Rect* rect, uint32_t format, void* pixels, int pitch);

 private:
  Vorlix__Renderer() = default;
  // createTexture, the plain texture's first picture given as packed rows in the storage format (or null
  // for an empty one).
  Vorlix__RenderTexture* makeTexture(uint32_t format, int access, int w, int h, const void* firstPixels);
  bool buildPrograms();
  // The copy program of a form (the kCopy* bits of gl_renderer.cpp), built when first asked for; 0 when it
  // does not build (SDL_GetError says why).
  unsigned copyProgram(unsigned form);
  int copyAs(Vorlix__RenderTexture* texture, const SDL_Rect* src, const SDL_Rect* dst, bool overBlack);
  void drawQuad(unsigned program, const float* positions, const float* texCoords);
  void quadPositions(const SDL_Rect& dst, float* out) const;
  void applyBlend(SDL_BlendMode mode);
  // 0 for a texture of this renderer; else -1, with the reason (what refused it) in SDL_GetError.
  int checkOwn(const Vorlix__RenderTexture* texture, const char* call) const;

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  int glMaxTextureSize_ = 0;
  unsigned generation_ = 0;
  Vorlix__RenderTexture* target_ = nullptr;
  uint8_t drawR_ = 0, drawG_ = 0, drawB_ = 0, drawA_ = 255;
  SDL_BlendMode drawBlend_ = SDL_BLENDMODE_NONE;
  unsigned copyPrograms_[8] = {};  // by form
  unsigned yuvProgram_ = 0;
  unsigned fillProgram_ = 0;
};

// The 32-bit formats that are kept in GL with red and blue exchanged (SDL's RGB component order).
bool vorlix_formatHasRgbOrder(uint32_t format);

// Lowers the largest texture side that renderers report (0, 0 gives GL's own back). Tests only: it lets
// the enlarged-width rules be run for limits smaller than this machine's.
void vorlix_setMaxTextureSizeForTests(int w, int h);

// Keeps the GL libraries (the EGL and GLES dispatchers and the driver) loaded until the process ends,
// so that their allocations are never left unreachable by an unload (LeakSanitizer would report them).
// Call once a GL context exists; further calls do nothing new.
void vorlix_pinGLLibraries();
