/*
 * Draws 2D rectangles and textures through OpenGL ES 2 behind calls shaped like SDL's renderer.
 * Pixels are converted on upload to one of two byte orders, and each texture remembers which in
 * swapped; copies, fills, clears and read-backs compare or apply that flag so colours come out
 * right. A copy or fill works out its corners, picks a program, sets uniforms and blending, and
 * ends in drawQuad, which binds the current target again before drawing. Textures carry the number
 * of the renderer that made them, so those of an earlier context are refused. The GL calls need
 * the renderer's context current.
 */
#include "platform/gl_renderer.h"

#include <GLES2/gl2.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Zero or less means no test limit; the driver's own limit holds in either case.
int gTestMaxTextureWidth = 0;
int gTestMaxTextureHeight = 0;
// Counts up and never down, so a renderer made after another was destroyed still gets a different
// number for its textures to be checked against.
unsigned gRenderersMade = 0;

// A driver flags each kind of error once until it is read: a few reads empty the queue, and the bound
// keeps a driver that never answers "no error" from holding the caller.
constexpr int kMostPendingErrors = 8;

// Reads the errors earlier GL calls left, logging each once as what it is, so that the check after the
// next call sees that call's error alone.
void TakeStrayGLErrors(const char* before) {
  for (int i = 0; i < kMostPendingErrors; ++i) {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) return;
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "GL error 0x%04x left by an earlier GL call (found before %s)", error,
                before);
  }
}

// The first error of the calls since TakeStrayGLErrors (GL_NO_ERROR when they made none); the queue is
// left empty.
GLenum TakeOwnGLError() {
  const GLenum first = glGetError();
  if (first != GL_NO_ERROR) TakeStrayGLErrors("the next renderer call");
  return first;
}

// Attribute slots of the renderer's own programs; the shader renderer uses 10 to 12.
constexpr GLuint kPositionSlot = 0;
constexpr GLuint kTexCoordSlot = 1;

// Positions arrive already in GL's -1 to 1 range from quadPositions, so no matrix is needed here.
const char kVertexSource[] =
    "#version 100\n"
    "attribute vec2 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "varying vec2 v_texCoord;\n"
    "void main() {\n"
    "  gl_Position = vec4(a_position, 0.0, 1.0);\n"
    "  v_texCoord = a_texCoord;\n"
    "}\n";

// The copy's forms (kCopy* bits): each does only its own work at every pixel, where one program for
// all of them would pay a uniform's red/blue mix and a multiply by white on every copy (a third of a
// scaled copy's shading on llvmpipe).
constexpr unsigned kCopySwap = 1;      // red and blue exchanged
constexpr unsigned kCopyModulate = 2;  // times the texture's colour and alpha modulation
// As the copy blended (SDL_BLENDMODE_BLEND) over opaque black would leave it: the colour times its alpha,
// and opaque. Drawn unblended, it writes each pixel once and reads nothing of the target.
constexpr unsigned kCopyOverBlack = 4;

// The order of the added lines matters. The exchange comes first, because u_color is given in the
// target's channel order, and the multiply by alpha comes last, so that it uses the modulated
// alpha. With white at full alpha and an alpha modulation of 128, kCopyModulate makes c.a about
// 0.5 and kCopyOverBlack then writes a grey of 0.5 with alpha 1, as blending over black would.
std::string CopySource(unsigned form) {
  std::string source =
      "#version 100\n"
      "precision mediump float;\n"
      "uniform sampler2D u_texture;\n"
      "uniform vec4 u_color;\n"
      "varying vec2 v_texCoord;\n"
      "void main() {\n"
      "  vec4 c = texture2D(u_texture, v_texCoord);\n";
  if (form & kCopySwap) source += "  c = c.bgra;\n";
  if (form & kCopyModulate) source += "  c = c * u_color;\n";
  if (form & kCopyOverBlack) source += "  c = vec4(c.rgb * c.a, 1.0);\n";
  return source + "  gl_FragColor = c;\n}\n";
}

// BT.601 with studio range, as Theora and most video is coded.
const char kYuvSource[] =
    "#version 100\n"
    "precision mediump float;\n"
    "uniform sampler2D u_texture;\n"
    "uniform sampler2D u_planeU;\n"
    "uniform sampler2D u_planeV;\n"
    "uniform vec4 u_color;\n"
    "uniform float u_swap;\n"
    "varying vec2 v_texCoord;\n"
    "void main() {\n"
    "  float y = 1.1643 * (texture2D(u_texture, v_texCoord).r - 0.0625);\n"
    "  float u = texture2D(u_planeU, v_texCoord).r - 0.5;\n"
    "  float v = texture2D(u_planeV, v_texCoord).r - 0.5;\n"
    "  vec4 c = vec4(y + 1.5958 * v, y - 0.39173 * u - 0.8129 * v, y + 2.017 * u, 1.0);\n"
    "  c = clamp(c, 0.0, 1.0);\n"
    "  gl_FragColor = mix(c, c.bgra, u_swap) * u_color;\n"
    "}\n";

// Takes its colour as given, so fillRect must put red and blue in the target's order first.
const char kFillSource[] =
    "#version 100\n"
    "precision mediump float;\n"
    "uniform vec4 u_color;\n"
    "void main() {\n"
    "  gl_FragColor = u_color;\n"
    "}\n";

// Answers 0 with SDL's error set when the source does not compile; otherwise the caller owns the
// shader. GL copies the source during glShaderSource, so a temporary string such as CopySource's
// result need only live through the call.
GLuint Compile(GLenum kind, const char* source) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    SDL_SetError("renderer shader: %s", log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Builds a program from the shared vertex shader and the given fragment shader, and leaves it in
// use. Answers 0 with SDL's error set on failure, having deleted whatever was made on the way.
GLuint Link(const char* fragmentSource) {
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertexSource);
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  // Slots take effect only at linking, so they are bound before it. Having the same slots in every
  // program lets drawQuad set up its arrays without asking the program.
  glBindAttribLocation(program, kPositionSlot, "a_position");
  glBindAttribLocation(program, kTexCoordSlot, "a_texCoord");
  glLinkProgram(program);
  // An attached shader is only marked here; GL frees it together with the program, so both
  // outcomes of the link are covered.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[512] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    SDL_SetError("renderer program: %s", log);
    glDeleteProgram(program);
    return 0;
  }
  // glUniform1i writes to the program in use, hence this call first. Sampler units stay with the
  // program, so setting them once is enough: copyAs binds the main picture to unit 0 and the U and
  // V planes to 1 and 2. A program without one of these samplers answers -1 and is skipped.
  glUseProgram(program);
  GLint unit = glGetUniformLocation(program, "u_texture");
  if (unit >= 0) glUniform1i(unit, 0);
  GLint planeU = glGetUniformLocation(program, "u_planeU");
  if (planeU >= 0) glUniform1i(planeU, 1);
  GLint planeV = glGetUniformLocation(program, "u_planeV");
  if (planeV >= 0) glUniform1i(planeV, 2);
  return program;
}

// These two formats are kept as three one-byte textures, Y at full size and U and V at half size,
// instead of one RGBA texture.
bool IsPlanar(uint32_t format) {
  return format == SDL_PIXELFORMAT_YV12 || format == SDL_PIXELFORMAT_IYUV;
}

// A format added here must also be one that updateTexture can bring to the storage order, either
// through SDL_ConvertPixels or by a branch of its own.
bool IsSupported(uint32_t format) {
  switch (format) {
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_RGBA8888:
    case SDL_PIXELFORMAT_XRGB8888:
    case SDL_PIXELFORMAT_RGBX8888:
    case SDL_PIXELFORMAT_ABGR8888:
    case SDL_PIXELFORMAT_BGRA8888:
    case SDL_PIXELFORMAT_XBGR8888:
    case SDL_PIXELFORMAT_BGRX8888:
    case SDL_PIXELFORMAT_RGB565:
    case SDL_PIXELFORMAT_YV12:
    case SDL_PIXELFORMAT_IYUV:
      return true;
    default:
      return false;
  }
}

// The format whose little-endian bytes are what GL holds for a texture: B,G,R,A (swapped) or R,G,B,A.
uint32_t StorageFormat(bool swapped) {
  return swapped ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_ABGR8888;
}

// Acts on the texture bound at the moment. GL's default minifying filter wants mipmaps, which are
// never made here, and ES 2 samples a texture whose sides are not powers of two only with edge
// clamping; without these settings such a texture would read as black.
void SetFilter(bool nearest) {
  GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// A texture made with its first picture (packed rows) costs one copy in the driver; one made empty is
// zero-filled by it and then copied into.
GLuint NewPlane(GLenum format, int w, int h, bool nearest, const void* pixels = nullptr) {
  // The new texture stays bound to the active unit, and its name is handed back even if GL ran out
  // of memory; makeTexture finds that out from the error queue.
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  SetFilter(nearest);
  if (pixels) glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
  if (pixels) glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  return id;
}

// Uploads rows of bytesPerPixel-wide pixels whose rows lie pitch bytes apart.
void UploadPlane(GLuint id, GLenum format, int bytesPerPixel, int x, int y, int w, int h,
                 const uint8_t* pixels, int pitch, std::vector<uint8_t>& scratch) {
  glBindTexture(GL_TEXTURE_2D, id);
  // GL expects rows padded to 4 bytes by default. A luminance row of 5 bytes would be read as 8,
  // slanting the picture, so packing is set to 1 for the upload and put back after it.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const size_t row = static_cast<size_t>(w) * bytesPerPixel;
  const uint8_t* data = pixels;
  // ES 2 has no setting for the distance between rows, so padded rows are first packed together. A
  // 25-pixel RGBA row takes 100 bytes; with a pitch of 104 the last 4 of each row are dropped
  // here. The scratch buffer belongs to the caller and keeps its memory for the next upload.
  if (static_cast<size_t>(pitch) != row) {
    scratch.resize(row * h);
    for (int i = 0; i < h; ++i)
      memcpy(scratch.data() + row * i, pixels + static_cast<size_t>(pitch) * i, row);
    data = scratch.data();
  }
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, format, GL_UNSIGNED_BYTE, data);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// RGB565 to the bytes B, G, R, A, each channel widened by repeating its top bits (so 0x1F and 0x3F
// become 255): the SD picture is converted so on every present.
void Expand565(int w, int h, const uint8_t* src, int pitch, uint8_t* out) {
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = src + static_cast<size_t>(pitch) * y;
    for (int x = 0; x < w; ++x) {
      // The low byte comes first, whatever the host's byte order. For 0x8410 the fields are r =
      // 16, g = 32 and b = 16, which widen to 132, 130 and 132.
      const unsigned v = static_cast<unsigned>(row[x * 2]) | static_cast<unsigned>(row[x * 2 + 1]) << 8;
      const unsigned r = v >> 11, g = (v >> 5) & 0x3F, b = v & 0x1F;
      out[0] = static_cast<uint8_t>(b << 3 | b >> 2);
      out[1] = static_cast<uint8_t>(g << 2 | g >> 4);
      out[2] = static_cast<uint8_t>(r << 3 | r >> 2);
      out[3] = 0xFF;
      out += 4;
    }
  }
}

// Rows converted into the storage order a strip of about this many bytes at a time.
constexpr int kStripBytes = 256 * 1024;

// Uploads a rectangle of pixels in another format than the texture keeps, converted a strip of rows at a
// time: a large picture (a full-screen backdrop) never has a whole converted copy beside itself and the
// texture, which would be the start-up's highest memory.
int UploadConverted(Vorlix__RenderTexture& t, const SDL_Rect& r, uint32_t sourceFormat, const uint8_t* src,
                    int pitch) {
  const uint32_t storage = StorageFormat(t.swapped);
  // The width must be above zero, as the next line divides by this; updateTexture and makeTexture
  // have refused other sizes before control gets here.
  const int row = r.w * 4;
  // For a width of 1920 a row is 7680 bytes, so a strip holds 34 rows and 1080 rows go up in 32
  // strips, the last of 26. The lower bound of 1 keeps the loop moving when a single row is larger
  // than a strip.
  const int rows = std::max(1, kStripBytes / row);
  std::vector<uint8_t> strip(static_cast<size_t>(row) * std::min(rows, r.h));
  for (int y = 0; y < r.h; y += rows) {
    const int n = std::min(rows, r.h - y);
    const uint8_t* from = src + static_cast<size_t>(pitch) * y;
    if (sourceFormat == SDL_PIXELFORMAT_RGB565) {
      // RGB565 has its own converter, which always writes B, G, R, A; makeTexture marks that
      // format as swapped, so this is the texture's storage order.
      Expand565(r.w, n, from, pitch, strip.data());
    } else if (SDL_ConvertPixels(r.w, n, sourceFormat, from, pitch, storage, strip.data(), row) != 0) {
      // Strips already uploaded stay in the texture, so after a failure the rectangle may be
      // partly new.
      return -1;
    }
    UploadPlane(t.id, GL_RGBA, 4, r.x, r.y + y, r.w, n, strip.data(), row, t.scratch);
  }
  return 0;
}

// Called by dl_iterate_phdr for each loaded object; answering 0 keeps the walk going to the next
// one. The main program is listed with an empty name and is passed over.
int PinOne(struct dl_phdr_info* info, size_t, void*) {
  const char* name = info->dlpi_name;
  if (!name || !*name) return 0;
  static const char* const kKeys[] = {"libEGL",   "libGLES", "libGLdispatch",
                                      "libglapi", "/dri/",   "libgallium"};
  // A name may hold several of the keys, as a driver under /dri/ can; one reference is enough, so
  // the first match ends the search. RTLD_NOLOAD means that nothing new is ever loaded here.
  for (const char* key : kKeys) {
    if (strstr(name, key)) {
      // A further reference that is never dropped; NODELETE keeps the object even past dlclose.
      dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
      break;
    }
  }
  return 0;
}

}  // namespace

// Tells whether red lies above blue in the pixel's value. ARGB8888 does, and its little-endian
// bytes run B, G, R, A, which GL takes for red, green, blue, alpha: hence the swapped flag.
// RGBA8888 answers true as well, though its bytes still need converting to that order. Planar,
// indexed and byte-array formats answer false.
bool vorlix_formatHasRgbOrder(uint32_t format) {
  if (!SDL_ISPIXELFORMAT_PACKED(format)) return false;
  switch (SDL_PIXELORDER(format)) {
    case SDL_PACKEDORDER_ARGB:
    case SDL_PACKEDORDER_RGBA:
    case SDL_PACKEDORDER_XRGB:
    case SDL_PACKEDORDER_RGBX:
      return true;
    default:
      return false;
  }
}

void vorlix_setMaxTextureSizeForTests(int w, int h) {
  gTestMaxTextureWidth = w;
  gTestMaxTextureHeight = h;
}

// Pins only what is loaded at the time of the call, so it has an effect only once the GL driver's
// libraries are in the process.
void vorlix_pinGLLibraries() {
  dl_iterate_phdr(PinOne, nullptr);
}

// The context must already be current on this thread, because the limits are read and the first
// program is built at once. On failure the answer is null with SDL's error set; on success the
// caller owns the renderer, while the window and context stay the caller's to keep alive and
// destroy.
Vorlix__Renderer* Vorlix__Renderer::create(SDL_Window* window, SDL_GLContext context) {
  if (!window || !context) {
    SDL_SetError("renderer: no window or no GL context");
    return nullptr;
  }
  Vorlix__Renderer* r = new Vorlix__Renderer();
  r->window_ = window;
  r->context_ = context;
  r->generation_ = ++gRenderersMade;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &r->glMaxTextureSize_);
  // Building the plainest copy program here makes a driver that cannot compile shaders fail at
  // creation and not at the first draw. The destructor copes with a half-made renderer, as it
  // deletes only the programs that exist.
  if (!r->buildPrograms()) {
    delete r;
    return nullptr;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return r;
}

// Needs the context still current, so the renderer goes before its context. Textures are not
// tracked and are not freed here; destroyTexture has to be called for them beforehand if their GL
// memory is to be released.
Vorlix__Renderer::~Vorlix__Renderer() {
  for (unsigned program : copyPrograms_)
    if (program) glDeleteProgram(program);
  if (yuvProgram_) glDeleteProgram(yuvProgram_);
  if (fillProgram_) glDeleteProgram(fillProgram_);
}

// The video's program is built by the first copy of a video frame (copy), the fill's by the first fill
// that is no clear (fillRect), each form of the copy but the plainest by its first copy: most runs never
// need some of them, and every program built costs the start its compile and the driver's memory for it.
bool Vorlix__Renderer::buildPrograms() {
  return copyProgram(0) != 0;
}

// The form is a sum of kCopy* bits, 0 to 7, and serves as the index. A failed link leaves 0 in the
// slot, so the next copy of that form tries again.
unsigned Vorlix__Renderer::copyProgram(unsigned form) {
  unsigned& program = copyPrograms_[form];
  if (!program) program = Link(CopySource(form).c_str());
  return program;
}

int Vorlix__Renderer::maxTextureWidth() const {
  // A test can only lower the limit: with a driver limit of 8192, a test value of 1024 gives 1024
  // and one of 16384 still gives 8192.
  return gTestMaxTextureWidth > 0 ? std::min(gTestMaxTextureWidth, glMaxTextureSize_) : glMaxTextureSize_;
}

int Vorlix__Renderer::maxTextureHeight() const {
  return gTestMaxTextureHeight > 0 ? std::min(gTestMaxTextureHeight, glMaxTextureSize_) : glMaxTextureSize_;
}

// This is the size in window units, not pixels. On a high-density display a window of 800x600 may
// have a drawable of 1600x1200; rectangles are given in the former, while bindTarget sets the
// viewport in the latter, and GL does the scaling between them.
void Vorlix__Renderer::getOutputSize(int* w, int* h) const {
  SDL_GetWindowSize(window_, w, h);
}

void Vorlix__Renderer::getTargetSize(int* w, int* h) const {
  if (target_) {
    *w = target_->w;
    *h = target_->h;
  } else {
    getOutputSize(w, h);
  }
}

Vorlix__RenderTexture* Vorlix__Renderer::createTexture(uint32_t format, int access, int w, int h) {
  return makeTexture(format, access, w, h, nullptr);
}

// All refusals come before any GL call. firstPixels may be null; otherwise it must hold w * h
// pixels, rows packed, already in the texture's storage order, and it is used only for formats
// that are not planar.
Vorlix__RenderTexture* Vorlix__Renderer::makeTexture(uint32_t format, int access, int w, int h,
                                                     const void* firstPixels) {
  if (!IsSupported(format)) {
    SDL_SetError("Texture format %s not supported by the renderer", SDL_GetPixelFormatName(format));
    return nullptr;
  }
  if (w <= 0 || h <= 0) {
    SDL_SetError("Texture dimensions can't be 0");
    return nullptr;
  }
  if (w > maxTextureWidth() || h > maxTextureHeight()) {
    SDL_SetError("Texture dimensions are limited to %dx%d", maxTextureWidth(), maxTextureHeight());
    return nullptr;
  }
  const bool planar = IsPlanar(format);
  if (planar && access == SDL_TEXTUREACCESS_TARGET) {
    SDL_SetError("A planar texture can't be a render target");
    return nullptr;
  }
  auto* t = new Vorlix__RenderTexture();
  t->format = format;
  t->access = access;
  t->w = w;
  t->h = h;
  t->planar = planar;
  // Fixed for the texture's life: it decides the storage order of uploads and whether a copy
  // exchanges red and blue.
  t->swapped = format == SDL_PIXELFORMAT_RGB565 || vorlix_formatHasRgbOrder(format);
  t->blendMode = SDL_ISPIXELFORMAT_ALPHA(format) ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
  const char* quality = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
  // No hint, "nearest" or "0" give hard pixels; other values, such as "linear" or "1", give
  // smoothing. The hint is read once per texture, so changing it later affects only new ones.
  t->nearest = !quality || SDL_strcasecmp(quality, "nearest") == 0 || strcmp(quality, "0") == 0;
  t->generation = generation_;
  // Errors left by other code are taken out first; otherwise one of them would make a good texture
  // look failed below.
  TakeStrayGLErrors("making a texture");
  if (planar) {
    t->id = NewPlane(GL_LUMINANCE, w, h, t->nearest);
    // Half sizes are rounded up so that an odd last column or row still has its colour: a 5x3
    // picture gets 3x2 planes.
    t->planeU = NewPlane(GL_LUMINANCE, (w + 1) / 2, (h + 1) / 2, t->nearest);
    t->planeV = NewPlane(GL_LUMINANCE, (w + 1) / 2, (h + 1) / 2, t->nearest);
  } else {
    t->id = NewPlane(GL_RGBA, w, h, t->nearest, firstPixels);
  }
  // Running out of texture memory shows only as a GL error. destroyTexture then frees whichever
  // planes were made, since GL ignores names that are 0.
  if (const GLenum error = TakeOwnGLError(); error != GL_NO_ERROR) {
    SDL_SetError("GL could not make a %dx%d texture (GL error 0x%04x)", w, h, error);
    destroyTexture(t);
    return nullptr;
  }
  if (access == SDL_TEXTUREACCESS_TARGET) {
    glGenFramebuffers(1, &t->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->id, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Making the texture drawable bound its own framebuffer; the renderer's current target goes
    // back in place before either outcome is handled.
    bindTarget();
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      SDL_SetError("framebuffer of a %dx%d target is incomplete (0x%x)", w, h, status);
      destroyTexture(t);
      return nullptr;
    }
  }
  return t;
}

// Pixels take one of three ways. Those in storage order with packed rows are handed over as the
// texture is made. Another plain format, such as RGB24, goes through UploadConverted in strips.
// The rest, such as an XRGB8888 surface, go through updateTexture, preceded by SDL's conversion of
// the whole surface if there is a colour key or palette. The surface remains the caller's.
Vorlix__RenderTexture* Vorlix__Renderer::createTextureFromSurface(SDL_Surface* surface) {
  if (!surface) {
    SDL_SetError("no surface");
    return nullptr;
  }
  const SDL_PixelFormat* fmt = surface->format;
  const bool needAlpha = fmt->Amask != 0 || SDL_HasColorKey(surface);
  uint32_t format = SDL_PIXELFORMAT_UNKNOWN;
  static const uint32_t kNative[] = {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888,
                                     SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_XBGR8888};
  // A colour key needs an alpha channel to turn into, so a keyed surface without one skips the
  // native formats and becomes ARGB8888 below.
  if (!(fmt->Amask == 0 && SDL_HasColorKey(surface))) {
    for (uint32_t candidate : kNative)
      if (candidate == fmt->format) format = candidate;
  }
  if (format == SDL_PIXELFORMAT_UNKNOWN)
    format = needAlpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_XRGB8888;
  // Plain pixels of another format are converted row by row as they go up; a colour key (which becomes
  // alpha) and palettes take SDL's conversion of the whole picture.
  const bool inStrips = fmt->format != format && !SDL_HasColorKey(surface) &&
                        !SDL_ISPIXELFORMAT_INDEXED(fmt->format) && !SDL_ISPIXELFORMAT_FOURCC(fmt->format);
  SDL_Surface* converted = surface;
  // A keyed surface is converted even when its format already matches, because it is the
  // conversion that turns the key into transparent pixels.
  if (!inStrips && (fmt->format != format || SDL_HasColorKey(surface))) {
    converted = SDL_ConvertSurfaceFormat(surface, format, 0);
    if (!converted) return nullptr;
  }
  bool locked = SDL_MUSTLOCK(converted) && SDL_LockSurface(converted) == 0;
  // Pixels already as GL holds them, rows packed: the texture is made with them.
  const bool asStored = !inStrips && format == StorageFormat(vorlix_formatHasRgbOrder(format)) &&
                        converted->pitch == converted->w * 4;
  Vorlix__RenderTexture* t = makeTexture(format, SDL_TEXTUREACCESS_STATIC, surface->w, surface->h,
                                         asStored ? converted->pixels : nullptr);
  int result = t ? 0 : -1;
  if (t && inStrips) {
    result = UploadConverted(*t, {0, 0, surface->w, surface->h}, fmt->format,
                             static_cast<const uint8_t*>(surface->pixels), surface->pitch);
  } else if (t && !asStored) {
    result = updateTexture(t, nullptr, converted->pixels, converted->pitch);
  }
  // The pixels are read right up to the upload above, so the lock is held until here, and a
  // converted copy is freed only after its unlock.
  if (locked) SDL_UnlockSurface(converted);
  if (converted != surface) SDL_FreeSurface(converted);
  if (result != 0) {
    destroyTexture(t);  // null when it was never made
    return nullptr;
  }
  if (needAlpha) t->blendMode = SDL_BLENDMODE_BLEND;
  return t;
}

// Answers 0 for a texture of this renderer and -1 with SDL's error set otherwise. GL names are
// plain numbers that a new context hands out again, so using an old texture's name could touch
// another texture; comparing generations prevents that without any GL call.
int Vorlix__Renderer::checkOwn(const Vorlix__RenderTexture* t, const char* call) const {
  if (!t) return SDL_SetError("%s: no texture", call);
  if (t->generation != generation_)
    return SDL_SetError("%s: a %dx%d texture of graphics shut down since (renderer %u, now %u)", call, t->w, t->h,
                        t->generation, generation_);
  return 0;
}

void Vorlix__Renderer::destroyTexture(Vorlix__RenderTexture* t) {
  if (!t) return;
  if (t->generation != generation_) {
    // Its names went with its context; here they may be another texture's.
    delete t;
    return;
  }
  // Drops the texture as target first, so that target_ never points to freed memory and the window
  // becomes the target.
  if (target_ == t) setRenderTarget(nullptr);
  if (t->framebuffer) glDeleteFramebuffers(1, &t->framebuffer);
  // A plain texture has 0 for its U and V planes, which glDeleteTextures ignores.
  GLuint ids[3] = {t->id, t->planeU, t->planeV};
  glDeleteTextures(3, ids);
  delete t;
}

// A null rect means the whole texture. pixels points to the rectangle's first pixel, not the
// texture's, in the format the texture was created with, and pitch is the distance between rows in
// bytes.
int Vorlix__Renderer::updateTexture(Vorlix__RenderTexture* t, const SDL_Rect* rect, const void* pixels,
                                    int pitch) {
  if (checkOwn(t, "update") != 0) return -1;
  if (!pixels) return SDL_SetError("update: no pixels");
  SDL_Rect whole = {0, 0, t->w, t->h};
  SDL_Rect r = rect ? *rect : whole;
  if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > t->w || r.y + r.h > t->h)
    return SDL_SetError("update rectangle outside the texture");
  const auto* src = static_cast<const uint8_t*>(pixels);
  if (t->planar) {
    if (pitch < r.w) return SDL_SetError("pitch shorter than a row");
    UploadPlane(t->id, GL_LUMINANCE, 1, r.x, r.y, r.w, r.h, src, pitch, t->scratch);
    // The two colour planes follow the Y rows directly, with half the pitch rounded up. For a 5x3
    // rectangle with pitch 6, Y takes 18 bytes, the first colour plane starts at 18 with 2 rows of
    // 3, and the second starts at 24.
    const int cw = (r.w + 1) / 2, ch = (r.h + 1) / 2, cpitch = (pitch + 1) / 2;
    const uint8_t* first = src + static_cast<size_t>(pitch) * r.h;
    const uint8_t* second = first + static_cast<size_t>(cpitch) * ch;
    // YV12 carries V before U, IYUV U before V.
    const bool vFirst = t->format == SDL_PIXELFORMAT_YV12;
    UploadPlane(vFirst ? t->planeV : t->planeU, GL_LUMINANCE, 1, r.x / 2, r.y / 2, cw, ch, first, cpitch,
                t->scratch);
    UploadPlane(vFirst ? t->planeU : t->planeV, GL_LUMINANCE, 1, r.x / 2, r.y / 2, cw, ch, second, cpitch,
                t->scratch);
    return 0;
  }
  const uint32_t storage = StorageFormat(t->swapped);
  // True for ARGB8888 and ABGR8888 alone, whose bytes go up as they are. XRGB8888 does not match:
  // its unused byte has to become an opaque alpha, so it is converted below.
  if (t->format == storage) {
    if (pitch < r.w * 4) return SDL_SetError("pitch shorter than a row");
    UploadPlane(t->id, GL_RGBA, 4, r.x, r.y, r.w, r.h, src, pitch, t->scratch);
    return 0;
  }
  if (t->format == SDL_PIXELFORMAT_RGB565 && pitch < r.w * 2) return SDL_SetError("pitch shorter than a row");
  return UploadConverted(*t, r, t->format, src, pitch);
}

// Reads only the texture's own fields, so it also works for a texture of an earlier renderer. Null
// outputs are skipped.
int Vorlix__Renderer::queryTexture(Vorlix__RenderTexture* t, uint32_t* format, int* access, int* w, int* h) {
  if (!t) return SDL_SetError("no texture");
  if (format) *format = t->format;
  if (access) *access = t->access;
  if (w) *w = t->w;
  if (h) *h = t->h;
  return 0;
}

// Takes effect at the next copy. A mode outside this list, such as a custom one composed with SDL,
// is refused and the earlier mode stays.
int Vorlix__Renderer::setTextureBlendMode(Vorlix__RenderTexture* t, SDL_BlendMode mode) {
  if (!t) return SDL_SetError("no texture");
  switch (mode) {
    case SDL_BLENDMODE_NONE:
    case SDL_BLENDMODE_BLEND:
    case SDL_BLENDMODE_ADD:
    case SDL_BLENDMODE_MOD:
    case SDL_BLENDMODE_MUL:
      t->blendMode = mode;
      return 0;
    default:
      return SDL_SetError("blend mode %d not supported", static_cast<int>(mode));
  }
}

int Vorlix__Renderer::getTextureBlendMode(Vorlix__RenderTexture* t, SDL_BlendMode* mode) {
  if (!t || !mode) return SDL_SetError("no texture");
  *mode = t->blendMode;
  return 0;
}

// Only stored here: copyAs multiplies by it when drawing, so the pixels in the texture do not
// change. With all four values at 255 the copy uses a program without the multiply.
int Vorlix__Renderer::setTextureColorMod(Vorlix__RenderTexture* t, uint8_t r, uint8_t g, uint8_t b) {
  if (!t) return SDL_SetError("no texture");
  t->r = r;
  t->g = g;
  t->b = b;
  return 0;
}

int Vorlix__Renderer::getTextureColorMod(Vorlix__RenderTexture* t, uint8_t* r, uint8_t* g, uint8_t* b) {
  if (!t) return SDL_SetError("no texture");
  if (r) *r = t->r;
  if (g) *g = t->g;
  if (b) *b = t->b;
  return 0;
}

int Vorlix__Renderer::setTextureAlphaMod(Vorlix__RenderTexture* t, uint8_t a) {
  if (!t) return SDL_SetError("no texture");
  t->a = a;
  return 0;
}

// Binds to whichever unit is active. For a planar texture this is the Y plane only.
int Vorlix__Renderer::bindTexture(Vorlix__RenderTexture* t) {
  if (checkOwn(t, "bind") != 0) return -1;
  glBindTexture(GL_TEXTURE_2D, t->id);
  return 0;
}

// Called before each draw, clear and read-back, so code that binds framebuffers of its own in
// between does not divert them. A texture target's viewport is its own size, the window's is the
// drawable size in pixels.
void Vorlix__Renderer::bindTarget() {
  if (target_) {
    glBindFramebuffer(GL_FRAMEBUFFER, target_->framebuffer);
    glViewport(0, 0, target_->w, target_->h);
  } else {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, dw, dh);
  }
}

// A null target means the window. The refusals come before target_ changes, so a refused texture
// leaves the earlier target in force.
int Vorlix__Renderer::setRenderTarget(Vorlix__RenderTexture* target, unsigned depthRenderbuffer) {
  if (target && checkOwn(target, "render target") != 0) return -1;
  if (target && target->access != SDL_TEXTUREACCESS_TARGET)
    return SDL_SetError("Texture not created with SDL_TEXTUREACCESS_TARGET");
  if (!target && depthRenderbuffer) return SDL_SetError("the window takes no depth buffer");
  target_ = target;
  bindTarget();
  // The attachment stays with the framebuffer, so it is redone, and completeness checked again,
  // only when the depth buffer differs from the last one. Passing 0 detaches it.
  if (target && target->depth != depthRenderbuffer) {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRenderbuffer);
    target->depth = depthRenderbuffer;
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
      return SDL_SetError("target with depth buffer %u is incomplete (0x%x)", depthRenderbuffer, status);
  }
  return 0;
}

int Vorlix__Renderer::setDrawColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  drawR_ = r;
  drawG_ = g;
  drawB_ = b;
  drawA_ = a;
  return 0;
}

int Vorlix__Renderer::setDrawBlendMode(SDL_BlendMode mode) {
  drawBlend_ = mode;
  return 0;
}

int Vorlix__Renderer::clear() {
  bindTarget();
  // glClear obeys the scissor rectangle, so one left enabled by other code would leave part of the
  // target uncleared.
  glDisable(GL_SCISSOR_TEST);
  // A swapped target keeps blue where GL has red, so the two are exchanged in the colour given to
  // GL.
  const bool swap = targetSwapped();
  glClearColor((swap ? drawB_ : drawR_) / 255.0f, drawG_ / 255.0f, (swap ? drawR_ : drawB_) / 255.0f,
               drawA_ / 255.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  return 0;
}

// Turns a rectangle in target units into four corners in GL's range, ordered for a triangle strip.
// On a target of 800x600, {0, 0, 400, 150} gives x from -1 to 0 and y from -1 to -0.5. For the
// window y is negated, to 1 and 0.5, which is the top left. A texture target keeps row 0 at -1,
// its first row in memory, so it can be sampled later just like an uploaded picture.
void Vorlix__Renderer::quadPositions(const SDL_Rect& dst, float* out) const {
  int tw = 0, th = 0;
  getTargetSize(&tw, &th);
  const float x0 = 2.0f * dst.x / tw - 1.0f;
  const float x1 = 2.0f * (dst.x + dst.w) / tw - 1.0f;
  float y0 = 2.0f * dst.y / th - 1.0f;
  float y1 = 2.0f * (dst.y + dst.h) / th - 1.0f;
  if (!target_) {
    // The window's row 0 is GL's last.
    y0 = -y0;
    y1 = -y1;
  }
  const float corners[8] = {x0, y0, x1, y0, x0, y1, x1, y1};
  memcpy(out, corners, sizeof corners);
}

// Sets the blending for the next draw. Where blending is on, alpha has its own factors, so that
// the target's alpha stays meaningful.
void Vorlix__Renderer::applyBlend(SDL_BlendMode mode) {
  switch (mode) {
    case SDL_BLENDMODE_BLEND:
      glEnable(GL_BLEND);
      // Colour 0.8 with alpha 0.25 over 0.4 gives 0.2 + 0.3 = 0.5. Alpha takes GL_ONE for its
      // source, so an opaque target stays opaque: 0.25 + 0.75 = 1.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case SDL_BLENDMODE_ADD:
      glEnable(GL_BLEND);
      // Adds the colour times its alpha and leaves the target's alpha as it was.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
    case SDL_BLENDMODE_MOD:
      glEnable(GL_BLEND);
      // Multiplies the target's colour by the source's; the source's alpha plays no part.
      glBlendFuncSeparate(GL_ZERO, GL_SRC_COLOR, GL_ZERO, GL_ONE);
      break;
    case SDL_BLENDMODE_MUL:
      glEnable(GL_BLEND);
      // Colour becomes source * target + target * (1 - source alpha). The alpha factors cancel
      // out: a source alpha of 0.5 on 0.8 gives 0.4 + 0.4 = 0.8, the target's own.
      glBlendFuncSeparate(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      break;
    // SDL_BLENDMODE_NONE ends up here, and so does a draw mode without a case above, since
    // setDrawBlendMode accepts any value.
    default:
      glDisable(GL_BLEND);
      break;
  }
}

// Expects the caller to have set the program's uniforms, textures and blending. It resets the
// depth, scissor and culling state itself, as other drawing on the same context may have left them
// on. Culling matters because the window's flipped y reverses the winding of the corners.
void Vorlix__Renderer::drawQuad(unsigned program, const float* positions, const float* texCoords) {
  bindTarget();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  // With a buffer bound, GL would take the pointers below as offsets into it. Unbound, it reads
  // the caller's arrays during glDrawArrays, so they need to live only until this method returns.
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(program);
  glEnableVertexAttribArray(kPositionSlot);
  glVertexAttribPointer(kPositionSlot, 2, GL_FLOAT, GL_FALSE, 0, positions);
  if (texCoords) {
    glEnableVertexAttribArray(kTexCoordSlot);
    glVertexAttribPointer(kTexCoordSlot, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
  }
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  // Slots left enabled would keep pointing at the caller's arrays, which are gone by the next
  // draw.
  glDisableVertexAttribArray(kPositionSlot);
  if (texCoords) glDisableVertexAttribArray(kTexCoordSlot);
}

// A null rect fills the whole target. A rectangle that reaches past the target on all sides counts
// as whole too, but only without blending, since a clear ignores what was there before.
int Vorlix__Renderer::fillRect(const SDL_Rect* rect) {
  int tw = 0, th = 0;
  getTargetSize(&tw, &th);
  SDL_Rect r = rect ? *rect : SDL_Rect{0, 0, tw, th};
  // Replacing every pixel is a clear: the driver writes memory instead of shading each pixel.
  if (drawBlend_ == SDL_BLENDMODE_NONE && r.x <= 0 && r.y <= 0 && r.x + r.w >= tw && r.y + r.h >= th)
    return clear();
  if (!fillProgram_) {
    fillProgram_ = Link(kFillSource);
    if (!fillProgram_) return -1;  // Link said why
  }
  float positions[8];
  quadPositions(r, positions);
  const bool swap = targetSwapped();
  // glUniform4f writes to the program in use, so this has to come before it, although drawQuad
  // selects the program again.
  glUseProgram(fillProgram_);
  glUniform4f(glGetUniformLocation(fillProgram_, "u_color"), (swap ? drawB_ : drawR_) / 255.0f,
              drawG_ / 255.0f, (swap ? drawR_ : drawB_) / 255.0f, drawA_ / 255.0f);
  applyBlend(drawBlend_);
  drawQuad(fillProgram_, positions, nullptr);
  return 0;
}

int Vorlix__Renderer::copy(Vorlix__RenderTexture* t, const SDL_Rect* src, const SDL_Rect* dst) {
  return copyAs(t, src, dst, false);
}

// Draws onto a target known to be black there without blending. A texture set to
// SDL_BLENDMODE_NONE needs no multiply by alpha and goes through as an ordinary copy.
int Vorlix__Renderer::copyOverBlack(Vorlix__RenderTexture* t, const SDL_Rect* src, const SDL_Rect* dst) {
  if (checkOwn(t, "copy over black") != 0) return -1;
  if (t->planar || (t->blendMode != SDL_BLENDMODE_BLEND && t->blendMode != SDL_BLENDMODE_NONE))
    return SDL_SetError("a copy over black takes a plain texture, blended or not");
  return copyAs(t, src, dst, t->blendMode == SDL_BLENDMODE_BLEND);
}

// The common path of copy and copyOverBlack. A null src takes the whole texture and a null dst the
// whole target; differing sizes scale the picture.
int Vorlix__Renderer::copyAs(Vorlix__RenderTexture* t, const SDL_Rect* src, const SDL_Rect* dst,
                             bool overBlack) {
  if (checkOwn(t, "copy") != 0) return -1;
  // Sampling a texture while drawing into it has undefined results in GL.
  if (t == target_) return SDL_SetError("a texture can't be copied onto itself");
  int tw = 0, th = 0;
  getTargetSize(&tw, &th);
  SDL_Rect s = src ? *src : SDL_Rect{0, 0, t->w, t->h};
  SDL_Rect d = dst ? *dst : SDL_Rect{0, 0, tw, th};
  float positions[8];
  quadPositions(d, positions);
  // Source pixels become fractions of the texture: x = 64 and w = 64 in a width of 256 run from
  // 0.25 to 0.5. Row 0 is at v = 0, since uploads put the first row first.
  const float u0 = static_cast<float>(s.x) / t->w, u1 = static_cast<float>(s.x + s.w) / t->w;
  const float v0 = static_cast<float>(s.y) / t->h, v1 = static_cast<float>(s.y + s.h) / t->h;
  const float texCoords[8] = {u0, v0, u1, v0, u0, v1, u1, v1};
  if (t->planar && !yuvProgram_) {
    yuvProgram_ = Link(kYuvSource);
    if (!yuvProgram_) return -1;  // Link said why
  }
  // A planar texture decodes to true colours, which lie swapped in a swapped target.
  const bool swap = t->planar ? targetSwapped() : t->swapped != targetSwapped();
  const bool modulated = t->r != 255 || t->g != 255 || t->b != 255 || t->a != 255;
  // A swapped texture on a target that is not swapped, tinted and drawn over black, gives 1 + 2 +
  // 4 = 7. A planar texture ignores the form: its one program takes the exchange and the
  // modulation as uniforms.
  const unsigned form =
      (swap ? kCopySwap : 0) | (modulated ? kCopyModulate : 0) | (overBlack ? kCopyOverBlack : 0);
  const unsigned program = t->planar ? yuvProgram_ : copyProgram(form);
  if (!program) return -1;  // Link said why
  glUseProgram(program);
  if (t->planar) glUniform1f(glGetUniformLocation(program, "u_swap"), swap ? 1.0f : 0.0f);
  if (t->planar || modulated) {
    // The modulation applies to what is written, in the target's own order.
    const uint8_t modR = targetSwapped() ? t->b : t->r, modB = targetSwapped() ? t->r : t->b;
    glUniform4f(glGetUniformLocation(program, "u_color"), modR / 255.0f, t->g / 255.0f, modB / 255.0f,
                t->a / 255.0f);
  }
  if (t->planar) {
    // These units match the ones Link gave to u_planeU and u_planeV.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, t->planeU);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, t->planeV);
  }
  // Unit 0 is selected last and stays active, so the glBindTexture calls of later uploads leave
  // units 1 and 2 alone.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, t->id);
  // Over black the shader has already multiplied by alpha; blending as well would apply it twice.
  applyBlend(overBlack ? SDL_BLENDMODE_NONE : t->blendMode);
  drawQuad(program, positions, texCoords);
  return 0;
}

int Vorlix__Renderer::present() {
  glFlush();
  // After the swap the back buffer's contents are undefined, so the next frame can't build on this
  // one.
  SDL_GL_SwapWindow(window_);
  return 0;
}

// Copies a rectangle to the same place in another texture with no program or blending, so alpha
// arrives unchanged. The source must be a render target, because GL reads it through its
// framebuffer; the destination can be any texture that is not planar and has the same channel
// order.
int Vorlix__Renderer::copyRect(Vorlix__RenderTexture* from, Vorlix__RenderTexture* to, const SDL_Rect& rect) {
  if (!from || !to || from == to) return SDL_SetError("a copy needs two textures");
  if (checkOwn(from, "copy from") != 0 || checkOwn(to, "copy to") != 0) return -1;
  if (from->access != SDL_TEXTUREACCESS_TARGET) return SDL_SetError("a copy reads only a render target");
  if (from->planar || to->planar || from->swapped != to->swapped)
    return SDL_SetError("a copy needs two textures of one channel order");
  if (rect.x < 0 || rect.y < 0 || rect.w < 0 || rect.h < 0 || rect.x + rect.w > std::min(from->w, to->w) ||
      rect.y + rect.h > std::min(from->h, to->h))
    return SDL_SetError("copy rectangle outside the textures");
  // An empty rectangle within bounds is a success with nothing to do.
  if (rect.w == 0 || rect.h == 0) return 0;
  // A target's rows lie in GL's order in its texture, so the rectangle is the same in both.
  glBindFramebuffer(GL_FRAMEBUFFER, from->framebuffer);
  glBindTexture(GL_TEXTURE_2D, to->id);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, rect.x, rect.y, rect.x, rect.y, rect.w, rect.h);
  // The source's framebuffer is still bound for reading; this puts the current target back.
  bindTarget();
  return 0;
}

// Reads from the current target into pixels, which must have room for the rectangle's rows at the
// given pitch. For the window the rectangle is in drawable pixels, unlike the window units that
// copy and fillRect take.
int Vorlix__Renderer::readPixels(const SDL_Rect* rect, uint32_t format, void* pixels, int pitch) {
  if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_ABGR8888)
    return SDL_SetError("read-back only as ARGB8888 or ABGR8888");
  int tw = 0, th = 0;
  if (target_) {
    getTargetSize(&tw, &th);
  } else {
    SDL_GL_GetDrawableSize(window_, &tw, &th);
  }
  SDL_Rect r = rect ? *rect : SDL_Rect{0, 0, tw, th};
  if (r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > tw || r.y + r.h > th)
    return SDL_SetError("read rectangle outside the target");
  bindTarget();
  const int row = r.w * 4;
  std::vector<uint8_t> raw(static_cast<size_t>(row) * r.h);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // GL counts the window's rows from the bottom: in a height of 600, 20 rows from y = 10 begin at
  // GL row 570. A texture target already has its first row at 0.
  const int glY = target_ ? r.y : th - r.y - r.h;
  glReadPixels(r.x, glY, r.w, r.h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  if (!target_) {
    // GL gave the window's rows bottom first.
    std::vector<uint8_t> line(row);
    // Swaps rows from both ends inwards. With 5 rows, 0 and 4 change places, then 1 and 3, and the
    // middle one stays.
    for (int i = 0; i < r.h / 2; ++i) {
      uint8_t* a = raw.data() + static_cast<size_t>(row) * i;
      uint8_t* b = raw.data() + static_cast<size_t>(row) * (r.h - 1 - i);
      memcpy(line.data(), a, row);
      memcpy(a, b, row);
      memcpy(b, line.data(), row);
    }
  }
  // The raw bytes are labelled with the order the target keeps them in, so the conversion puts red
  // and blue where the asked format wants them.
  return SDL_ConvertPixels(r.w, r.h, StorageFormat(targetSwapped()), raw.data(), row, format, pixels, pitch);
}
