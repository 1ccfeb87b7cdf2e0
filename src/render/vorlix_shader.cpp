#include "render/vorlix_shader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "base/log.h"
#include "platform/resources.h"
#include "render/sdlgraph.h"
#include "render/vorlix_batch.h"
#include "render/vorlix_gl.h"

int vorlix_colorMode = 0;
float vorlix_hue = 0;
float vorlix_hueAdjust = 0;
float vorlix_saturationAdjust = 0;
float vorlix_valueAdjust = 0;
Vorlix__Texture* vorlix_switchAnimTex = nullptr;

const int32_t vorlix_programBuildOrder[VORLIX_PROGRAM_COUNT] = {
    TEX_SHADER,
    TEX_BGR_SHADER,
    TEX_Z_SHADER,
    TEX_BGR_Z_SHADER,
    TEX_OUTLINE_SHADER,
    TEX_OUTLINE_BGR_SHADER,
    TEX_ADJUST_HSV_SHADER,
    TEX_ADJUST_HSV_BGR_SHADER,
    TEX_ADJUST_HSV_OUTLINE_SHADER,
    TEX_ADJUST_HSV_OUTLINE_BGR_SHADER,
    TEX_ADJUST_SAT_SHADER,
    TEX_ADJUST_SAT_BGR_SHADER,
    TEX_ADJUST_SAT_OUTLINE_SHADER,
    TEX_ADJUST_SAT_OUTLINE_BGR_SHADER,
    TEX_GRAY_SHADER,
    TEX_GRAY_BGR_SHADER,
    TEX_GRAY_OUTLINE_SHADER,
    TEX_GRAY_OUTLINE_BGR_SHADER,
    TEX_COLORIZE_SHADER,
    TEX_COLORIZE_BGR_SHADER,
    NOTEX_SHADER,
    NOTEX_BGR_SHADER,
    TEST_SHADER,
    BLUR_SHADER,
    FONT_SHADER,
    WATER_SHADER,
    SWITCH_SHADER,
};

namespace {

struct ProgramInfo {
  int32_t code;
  const char* name;
  int vertexId;
  int fragmentId;
};

const ProgramInfo kPrograms[VORLIX_PROGRAM_COUNT] = {
    {NOTEX_SHADER, "NOTEX_SHADER", 141, 140},
    {NOTEX_BGR_SHADER, "NOTEX_BGR_SHADER", 143, 142},
    {TEX_SHADER, "TEX_SHADER", 105, 104},
    {TEX_BGR_SHADER, "TEX_BGR_SHADER", 107, 106},
    {TEX_OUTLINE_SHADER, "TEX_OUTLINE_SHADER", 109, 108},
    {TEX_OUTLINE_BGR_SHADER, "TEX_OUTLINE_BGR_SHADER", 111, 110},
    {TEX_ADJUST_HSV_SHADER, "TEX_ADJUST_HSV_SHADER", 113, 112},
    {TEX_ADJUST_HSV_BGR_SHADER, "TEX_ADJUST_HSV_BGR_SHADER", 115, 114},
    {TEX_ADJUST_HSV_OUTLINE_SHADER, "TEX_ADJUST_HSV_OUTLINE_SHADER", 117, 116},
    {TEX_ADJUST_HSV_OUTLINE_BGR_SHADER, "TEX_ADJUST_HSV_OUTLINE_BGR_SHADER", 119, 118},
    {TEX_ADJUST_SAT_SHADER, "TEX_ADJUST_SAT_SHADER", 121, 120},
    {TEX_ADJUST_SAT_BGR_SHADER, "TEX_ADJUST_SAT_BGR_SHADER", 123, 122},
    {TEX_ADJUST_SAT_OUTLINE_SHADER, "TEX_ADJUST_SAT_OUTLINE_SHADER", 125, 124},
    {TEX_ADJUST_SAT_OUTLINE_BGR_SHADER, "TEX_ADJUST_SAT_OUTLINE_BGR_SHADER", 127, 126},
    {TEX_GRAY_SHADER, "TEX_GRAY_SHADER", 129, 128},
    {TEX_GRAY_BGR_SHADER, "TEX_GRAY_BGR_SHADER", 131, 130},
    {TEX_GRAY_OUTLINE_SHADER, "TEX_GRAY_OUTLINE_SHADER", 133, 132},
    {TEX_GRAY_OUTLINE_BGR_SHADER, "TEX_GRAY_OUTLINE_BGR_SHADER", 135, 134},
    {TEX_COLORIZE_SHADER, "TEX_COLORIZE_SHADER", 137, 136},
    {TEX_COLORIZE_BGR_SHADER, "TEX_COLORIZE_BGR_SHADER", 139, 138},
    {TEST_SHADER, "TEST_SHADER", 147, 146},
    {BLUR_SHADER, "BLUR_SHADER", 145, 144},
    {FONT_SHADER, "FONT_SHADER", 149, 148},
    {WATER_SHADER, "WATER_SHADER", 151, 150},
    {SWITCH_SHADER, "SWITCH_SHADER", 157, 156},
    {TEX_Z_SHADER, "TEX_Z_SHADER", 153, 152},
    {TEX_BGR_Z_SHADER, "TEX_BGR_Z_SHADER", 155, 154},
};

// Attribute slots bound before linking.
constexpr GLuint kVertexSlot = 10;
constexpr GLuint kTexCoordSlot = 11;
constexpr GLuint kColorSlot = 12;

std::map<int32_t, GLuint> gPrograms;
std::map<GLuint, std::unordered_map<std::string, GLint>> gUniforms;
// The text run being gathered (vorlix_beginTextRun): its texture and program, and the vertices of its
// glyphs as triangles.
struct TextRun {
  bool open = false;
  Vorlix__Texture* texture = nullptr;
  GLuint program = 0;
  std::vector<float> positions, texCoords, colours;
} gTextRun;
// The forms of FONT_SHADER with a shadow, an outline or both, by [shadow][outline] (the plain form is
// FONT_SHADER's own program); 0 until first drawn with.
GLuint gFontForms[2][2] = {};
// The WHITE forms of TEX_SHADER and TEX_BGR_SHADER, by [red and blue exchanged]; 0 until first drawn with.
GLuint gWhiteForms[2] = {};

// Forgets every program built, with its uniforms: they belonged to a context that is gone.
void ForgetPrograms() {
  gPrograms.clear();
  gUniforms.clear();
  for (auto& forms : gFontForms) forms[0] = forms[1] = 0;
  gWhiteForms[0] = gWhiteForms[1] = 0;
}

Vorlix__Texture* gTarget = nullptr;
int rt_w = 0;
int rt_h = 0;
bool rendering_shader = false;
struct SavedState {
  GLboolean blend = GL_FALSE;
  GLint srcRGB = GL_ONE, dstRGB = GL_ZERO, srcAlpha = GL_ONE, dstAlpha = GL_ZERO;
} gSaved;
std::string gShadingLanguageVersion;
GLint gInitialProgram = 0;

const ProgramInfo* FindProgram(int code) {
  for (const ProgramInfo& info : kPrograms)
    if (info.code == code) return &info;
  return nullptr;
}

bool HasExtension(const std::string& extensions, const char* name) {
  std::istringstream words(extensions);
  std::string word;
  while (words >> word)
    if (word == name) return true;
  return false;
}

// The window holds true colours (B,G,R order in the terms of render/vorlix_texture.h).
int TargetOrder(const Vorlix__Texture* target) {
  return target ? target->channelOrder : 1;
}

// Normalised coordinates of a point of the target; the window's row 0 is GL's last.
float NdcX(float x) {
  return 2.0f * x / rt_w - 1.0f;
}
float NdcY(float y) {
  float v = 2.0f * y / rt_h - 1.0f;
  return gTarget ? v : -v;
}

// A colour of the options in the channel order of the source it is mixed with, so that the draw's
// red/blue exchange brings both to the target alike.
void ColourInOrder(uint32_t color, int order, float out[4]) {
  float r = ((color >> 16) & 0xFF) / 255.0f, g = ((color >> 8) & 0xFF) / 255.0f, b = (color & 0xFF) / 255.0f;
  out[0] = order == 0 ? b : r;
  out[1] = g;
  out[2] = order == 0 ? r : b;
  out[3] = ((color >> 24) & 0xFF) / 255.0f;
}

// Whether an untextured draw replaces every pixel of a texture target with one colour. A clear does that
// without a program: a driver without a GPU then writes memory where a draw would shade each pixel (and
// its first draw would compile the program's code). Only a clear of the whole target qualifies: a
// scissored one is drawn by the driver as a quad of its own.
bool FillsWholeTarget(int code, const SDL_Rect* dstRect, const Vorlix__DrawOptions& options) {
  if (!gTarget || options.outlineRectangle || !options.noBlend) return false;
  if (code != NOTEX_SHADER && code != NOTEX_BGR_SHADER) return false;
  if (!dstRect) return true;
  return dstRect->x <= 0 && dstRect->y <= 0 && dstRect->x + dstRect->w >= rt_w &&
         dstRect->y + dstRect->h >= rt_h;
}

// The colour NOTEX_SHADER (or NOTEX_BGR_SHADER, red and blue exchanged last) would write, as a clear.
void ClearTarget(int code, uint32_t color) {
  ++vorlix_drawStats.clears;
  float c[4];
  ColourInOrder(color, 1, c);
  if (code == NOTEX_BGR_SHADER) std::swap(c[0], c[2]);
  glFunctions.ClearColor(c[0], c[1], c[2], c[3]);
  glFunctions.Clear(GL_COLOR_BUFFER_BIT);
}

void DrawStrip(GLenum mode, int count, const float* positions, int positionSize, const float* texCoords,
               const float* colors) {
  ++vorlix_drawStats.draws;
  vorlix_drawStats.pixels += static_cast<uint64_t>(
      std::lround(vorlix_coveredPixels(mode, count, positions, positionSize, rt_w, rt_h)));
  glFunctions.EnableVertexAttribArray(kVertexSlot);
  glFunctions.VertexAttribPointer(kVertexSlot, positionSize, GL_FLOAT, GL_FALSE, 0, positions);
  if (texCoords) {
    glFunctions.EnableVertexAttribArray(kTexCoordSlot);
    glFunctions.VertexAttribPointer(kTexCoordSlot, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
  }
  glFunctions.EnableVertexAttribArray(kColorSlot);
  glFunctions.VertexAttribPointer(kColorSlot, 4, GL_FLOAT, GL_FALSE, 0, colors);
  glFunctions.DrawArrays(mode, 0, count);
  glFunctions.DisableVertexAttribArray(kVertexSlot);
  glFunctions.DisableVertexAttribArray(kTexCoordSlot);
  glFunctions.DisableVertexAttribArray(kColorSlot);
}

void FillColours(float* colors, int count, float r, float g, float b, float a) {
  for (int i = 0; i < count; ++i) {
    colors[i * 4 + 0] = r;
    colors[i * 4 + 1] = g;
    colors[i * 4 + 2] = b;
    colors[i * 4 + 3] = a;
  }
}

// Draws the glyphs gathered, with the program and texture their first set up.
void FlushTextRun() {
  TextRun& run = gTextRun;
  if (run.positions.empty()) return;
  DrawStrip(GL_TRIANGLES, static_cast<int>(run.positions.size() / 2), run.positions.data(), 2,
            run.texCoords.data(), run.colours.data());
  run.positions.clear();
  run.texCoords.clear();
  run.colours.clear();
}

// Adds a quad (vorlix_quadCorners' order) to the run as two triangles, all its corners in one colour.
void GatherQuad(const float quad[8], const float texCoords[8], const float colour[4]) {
  TextRun& run = gTextRun;
  for (int corner : {0, 1, 2, 2, 1, 3}) {
    run.positions.insert(run.positions.end(), {quad[corner * 2], quad[corner * 2 + 1]});
    run.texCoords.insert(run.texCoords.end(), {texCoords[corner * 2], texCoords[corner * 2 + 1]});
    run.colours.insert(run.colours.end(), colour, colour + 4);
  }
}

}  // namespace

const char* vorlix_getProgramName(int code) {
  const ProgramInfo* info = FindProgram(code);
  return info ? info->name : "UNDEFINED";
}

GLuint vorlix_getProgram(int code) {
  auto it = gPrograms.find(code);
  if (it != gPrograms.end()) return it->second;
  if (!FindProgram(code)) return 0;
  VORLIX_ASSERT(vorlix_rendererIsLocked);
  GLuint program = 0;
  vorlix_buildProgram(&program, code);
  gPrograms[code] = program;
  return program;
}

std::string vorlix_loadShaderResource(int id) {
  const VorlixResource* resource = vorlix_findResource(RESOURCE_TYPE_SHADER, id);
  if (!resource) vorlix_logMessage(3, "shader resource %d is missing\n", id);
  VORLIX_ASSERT(resource);
  return std::string(reinterpret_cast<const char*>(resource->data), resource->size);
}

void vorlix_compileShader(GLuint shader, const char* source, const char* name) {
  glFunctions.ShaderSource(shader, 1, &source, nullptr);
  glFunctions.CompileShader(shader);
  char log[301] = {};
  glFunctions.GetShaderInfoLog(shader, 300, nullptr, log);
  // A shader that compiled cleanly has an empty log: only what the driver said is worth a line.
  if (log[0]) vorlix_logMessage(3, "Compile log for shader '%s' :\n%s\n", name, log);
  GLint compiled = 0;
  glFunctions.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == 0) {
    GLint length = 0;
    glFunctions.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> full(static_cast<size_t>(length > 0 ? length : 1) + 1, '\0');
    glFunctions.GetShaderInfoLog(shader, static_cast<GLsizei>(full.size()), nullptr, full.data());
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Failed to compile shader:\n%s\n%s", source, full.data());
    VORLIX_HALT();
  }
}

void vorlix_buildProgramFromSources(GLuint* programOut, int code, const char* vertexSource,
                                    const char* fragmentSource) {
  std::string name = vorlix_getProgramName(code);
  GLuint vertex = glFunctions.CreateShader(GL_VERTEX_SHADER);
  vorlix_compileShader(vertex, vertexSource, (name + "_vert").c_str());
  GLuint fragment = glFunctions.CreateShader(GL_FRAGMENT_SHADER);
  vorlix_compileShader(fragment, fragmentSource, (name + "_frag").c_str());
  GLuint program = glFunctions.CreateProgram();
  glFunctions.AttachShader(program, vertex);
  glFunctions.AttachShader(program, fragment);
  glFunctions.BindAttribLocation(program, kVertexSlot, "a_vertex");
  glFunctions.BindAttribLocation(program, kTexCoordSlot, "a_texCoord");
  glFunctions.BindAttribLocation(program, kColorSlot, "a_color");
  glFunctions.LinkProgram(program);
  char log[301] = {};
  glFunctions.GetProgramInfoLog(program, 300, nullptr, log);
  if (log[0]) vorlix_logMessage(3, "Compile log for prog '%s' :\n%s\n", name.c_str(), log);
  // A program that does not link would draw nothing, silently: it is as fatal as a failed compile.
  GLint linked = 0;
  glFunctions.GetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked == 0) {
    GLint length = 0;
    glFunctions.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> full(static_cast<size_t>(length > 0 ? length : 1) + 1, '\0');
    glFunctions.GetProgramInfoLog(program, static_cast<GLsizei>(full.size()), nullptr, full.data());
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Failed to link program '%s':\n%s", name.c_str(), full.data());
    VORLIX_HALT();
  }
  vorlix_collectUniforms(program);
  *programOut = program;
}

void vorlix_buildProgram(GLuint* programOut, int code) {
  const ProgramInfo* info = FindProgram(code);
  if (!info) VORLIX_HALT();
  std::string vertex = vorlix_loadShaderResource(info->vertexId);
  std::string fragment = vorlix_loadShaderResource(info->fragmentId);
  vorlix_buildProgramFromSources(programOut, code, vertex.c_str(), fragment.c_str());
}

namespace {

// A form of a program's fragment shader compiled with the given defines, kept in program once built.
GLuint ProgramForm(GLuint& program, int code, const std::string& defines) {
  if (program) return program;
  const ProgramInfo* info = FindProgram(code);
  const std::string vertex = vorlix_loadShaderResource(info->vertexId);
  std::string fragment = vorlix_loadShaderResource(info->fragmentId);
  // After the version line, which must come first.
  fragment.insert(fragment.find('\n') + 1, defines);
  vorlix_buildProgramFromSources(&program, code, vertex.c_str(), fragment.c_str());
  return program;
}

// The program of FONT_SHADER's form with or without a shadow and an outline: each form is compiled with
// only the work it draws, never testing at every pixel for what it does not.
GLuint FontProgram(bool shadow, bool outline) {
  if (!shadow && !outline) return vorlix_getProgram(FONT_SHADER);
  return ProgramForm(
      gFontForms[shadow][outline], FONT_SHADER,
      std::string(shadow ? "#define FONT_SHADOW\n" : "") + (outline ? "#define FONT_OUTLINE\n" : ""));
}

// A plain textured draw in white at full alpha multiplies every texel by one: its WHITE form leaves the
// vertex colour out, which spares the driver a varying and a multiply at every pixel (a third of a 1:1
// copy's shading on llvmpipe), with the same result.
bool DrawnInWhite(int code, Vorlix__Texture* src, float alpha) {
  if (code != TEX_SHADER && code != TEX_BGR_SHADER) return false;
  float m[4];
  vorlix_quadColour(src, alpha, m);
  return m[0] == 1.0f && m[1] == 1.0f && m[2] == 1.0f && m[3] == 1.0f;
}

GLuint WhiteProgram(int code) {
  return ProgramForm(gWhiteForms[code == TEX_BGR_SHADER], code, "#define WHITE\n");
}

}  // namespace

void vorlix_collectUniforms(GLuint program) {
  std::unordered_map<std::string, GLint> locations;
  GLint count = 0;
  glFunctions.GetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char name[257] = {};
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    glFunctions.GetActiveUniform(program, static_cast<GLuint>(i), 256, &length, &size, &type, name);
    locations[name] = glFunctions.GetUniformLocation(program, name);
  }
  gUniforms[program] = std::move(locations);
}

namespace {

// The location of a uniform of the program, or -1 when it has none of that name.
GLint Uniform(GLuint program, const char* name) {
  auto p = gUniforms.find(program);
  if (p == gUniforms.end()) return -1;
  auto u = p->second.find(name);
  return u == p->second.end() ? -1 : u->second;
}

}  // namespace

// The setters act on the program in use, which the caller has made current.
void vorlix_setUniformSampler(GLuint program, const char* name) {
  GLint location = Uniform(program, name);
  if (location >= 0) glFunctions.Uniform1i(location, 0);
}

void vorlix_setUniform1(GLuint program, const char* name, float value) {
  GLint location = Uniform(program, name);
  if (location >= 0) glFunctions.Uniform1f(location, value);
}

void vorlix_setUniform2(GLuint program, const char* name, float x, float y) {
  GLint location = Uniform(program, name);
  if (location >= 0) glFunctions.Uniform2f(location, x, y);
}

void vorlix_setUniform4(GLuint program, const char* name, float x, float y, float z, float w) {
  GLint location = Uniform(program, name);
  if (location >= 0) glFunctions.Uniform4f(location, x, y, z, w);
}

void vorlix_initShaders() {
  vorlix_loadGLFunctions();
  glFunctions.Disable(GL_DEPTH_TEST);
  glFunctions.Disable(GL_STENCIL_TEST);
  glFunctions.DepthMask(GL_FALSE);
  const GLubyte* version = glFunctions.GetString(GL_SHADING_LANGUAGE_VERSION);
  gShadingLanguageVersion = version ? reinterpret_cast<const char*>(version) : "";
  glFunctions.GetIntegerv(GL_CURRENT_PROGRAM, &gInitialProgram);
  const GLubyte* extensionText = glFunctions.GetString(GL_EXTENSIONS);
  std::string extensions = extensionText ? reinterpret_cast<const char*>(extensionText) : "";
  vorlix_logMessage(2, "opengl extensions: %s\n", extensions.c_str());
  // Mesa offers the compressed formats itself; the ANGLE-only names are not needed here.
  if (!HasExtension(extensions, "GL_EXT_texture_compression_s3tc")) {
    vorlix_logMessage(
        3,
        "no 'GL_EXT_texture_compression_s3tc' extension, checking for GL_EXT_texture_compression_dxt1, "
        "GL_ANGLE_texture_compression_dxt3 & GL_ANGLE_texture_compression_dxt5\n");
    VORLIX_ASSERT(HasExtension(extensions, "GL_EXT_texture_compression_dxt1"));
    VORLIX_ASSERT(HasExtension(extensions, "GL_ANGLE_texture_compression_dxt3"));
    VORLIX_ASSERT(HasExtension(extensions, "GL_ANGLE_texture_compression_dxt5"));
  }
  // The programs of an earlier context went with it.
  ForgetPrograms();
}

void vorlix_resetShadersForTests() {
  ForgetPrograms();
  gTextRun = TextRun();
  gTarget = nullptr;
  rendering_shader = false;
  vorlix_colorMode = 0;
  vorlix_switchAnimTex = nullptr;
}

void vorlix_replaceProgramForTests(int code, GLuint program) {
  VORLIX_ASSERT(vorlix_rendererIsLocked);
  gPrograms[code] = program;
}

void vorlix_setRenderTarget(Vorlix__Texture* target, unsigned depthBufferId) {
  VORLIX_ASSERT(vorlix_rendererIsLocked);
  rendering_shader = true;
  gSaved.blend = glFunctions.IsEnabled(GL_BLEND);
  glFunctions.GetIntegerv(GL_BLEND_SRC_RGB, &gSaved.srcRGB);
  glFunctions.GetIntegerv(GL_BLEND_DST_RGB, &gSaved.dstRGB);
  glFunctions.GetIntegerv(GL_BLEND_SRC_ALPHA, &gSaved.srcAlpha);
  glFunctions.GetIntegerv(GL_BLEND_DST_ALPHA, &gSaved.dstAlpha);
  vorlix_renderer->getOutputSize(&rt_w, &rt_h);
  if (!target) {
    VORLIX_ASSERT_TEXT(vorlix_renderer->setRenderTarget(nullptr, 0) == 0,
                       "SDL_SetRenderTarget(renderer, NULL, 0) == 0");
  } else {
    VORLIX_ASSERT(target->getSDLTexture());
    VORLIX_ASSERT_TEXT(vorlix_renderer->setRenderTarget(target->getSDLTexture(), depthBufferId) == 0,
                       "SDL_SetRenderTarget(renderer, target->getSDLTexture(), 0) == 0");
    target->query(nullptr, &rt_w, &rt_h);
  }
  gTarget = target;
}

void vorlix_beginTextRun() {
  VORLIX_ASSERT(vorlix_rendererIsLocked);
  VORLIX_ASSERT(rendering_shader);
  gTextRun.open = true;
  gTextRun.texture = nullptr;
}

void vorlix_endTextRun() {
  FlushTextRun();
  gTextRun.open = false;
  gTextRun.texture = nullptr;
}

void vorlix_endShaderRendering() {
  VORLIX_ASSERT(vorlix_rendererIsLocked);
  VORLIX_ASSERT(rendering_shader);
  vorlix_endTextRun();
  if (gSaved.blend) {
    glFunctions.Enable(GL_BLEND);
  } else {
    glFunctions.Disable(GL_BLEND);
  }
  glFunctions.BlendFuncSeparate(gSaved.srcRGB, gSaved.dstRGB, gSaved.srcAlpha, gSaved.dstAlpha);
  rendering_shader = false;
}

Vorlix__Texture* vorlix_getShaderTarget() {
  return gTarget;
}

void vorlix_getShaderTargetSize(int* w, int* h) {
  *w = rt_w;
  *h = rt_h;
}

VorlixDrawStats vorlix_drawStats;

double vorlix_coveredPixels(GLenum mode, int count, const float* positions, int positionSize, int w, int h) {
  if (!positions || positionSize < 2 || count < 3) return 0.0;
  // Twice the signed area of the triangle of vertices a, b and c, in normalised units.
  auto twiceArea = [&](int a, int b, int c) {
    const float* p = positions + a * positionSize;
    const float* q = positions + b * positionSize;
    const float* r = positions + c * positionSize;
    return std::fabs(static_cast<double>(q[0] - p[0]) * (r[1] - p[1]) -
                     static_cast<double>(r[0] - p[0]) * (q[1] - p[1]));
  };
  double area = 0.0;
  if (mode == GL_TRIANGLE_STRIP) {
    for (int i = 2; i < count; ++i) area += twiceArea(i - 2, i - 1, i);
  } else if (mode == GL_TRIANGLES) {
    for (int i = 2; i < count; i += 3) area += twiceArea(i - 2, i - 1, i);
  }
  // The normalised square is 2 x 2 for the target's w x h pixels.
  return area / 2.0 * (static_cast<double>(w) / 2.0) * (static_cast<double>(h) / 2.0);
}

void vorlix_applyBlendMode(SDL_BlendMode mode) {
  switch (mode) {
    case SDL_BLENDMODE_NONE:
      glFunctions.Disable(GL_BLEND);
      break;
    case SDL_BLENDMODE_BLEND:
      glFunctions.Enable(GL_BLEND);
      glFunctions.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case SDL_BLENDMODE_ADD:
      glFunctions.Enable(GL_BLEND);
      glFunctions.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
    case SDL_BLENDMODE_MOD:
      glFunctions.Enable(GL_BLEND);
      glFunctions.BlendFuncSeparate(GL_ZERO, GL_SRC_COLOR, GL_ZERO, GL_ONE);
      break;
    default:
      break;
  }
}

int vorlix_chooseProgram(const Vorlix__Texture* src, const Vorlix__Texture* target, int32_t programFlags) {
  int code = programFlags;
  bool swap;
  if (programFlags & PROGRAM_TEX) {
    swap = src && TargetOrder(target) != src->channelOrder;
  } else {
    swap = TargetOrder(target) == 0;
  }
  if (code < 4096) {
    if (swap) code |= PROGRAM_BGR;
    if (vorlix_colorMode == 1) code |= PROGRAM_ADJUST_HSV;
    if (vorlix_colorMode == 2) code |= PROGRAM_ADJUST_SAT;
    if (vorlix_colorMode == 3) code |= PROGRAM_GRAY;
  }
  return code;
}

void vorlix_drawTexture(Vorlix__Texture* src, const SDL_Rect* srcRect, const SDL_Rect* dstRect,
                        const Vorlix__DrawOptions* options, bool mirrorX, bool mirrorY, bool quarterTurn) {
  if (vorlix_batch.layered) {
    vorlix_queueDraw(src, srcRect, dstRect, options, mirrorX, mirrorY, quarterTurn);
    return;
  }
  VORLIX_ASSERT(vorlix_rendererIsLocked);
  VORLIX_ASSERT(rendering_shader);
  Vorlix__DrawOptions defaults;
  if (!options) options = &defaults;
  const int code = vorlix_chooseProgram(src, gTarget, options->programFlags);
  TextRun& run = gTextRun;
  if (!src && FillsWholeTarget(code, dstRect, *options)) {
    FlushTextRun();
    run.texture = nullptr;
    run.program = 0;
    ClearTarget(code, options->color);
    return;
  }
  GLuint program = 0;
  if (code == FONT_SHADER) {
    program = FontProgram(options->shadow != 0, options->outline != 0);
  } else if (src && DrawnInWhite(code, src, options->alpha)) {
    program = WhiteProgram(code);
  } else {
    program = vorlix_getProgram(code);
  }
  const bool gathered = run.open && code == FONT_SHADER;
  if (gathered && run.texture == src && run.program == program) {
    // The run's program and texture are set up: only the quad, in the text's colour, is added.
    float quad[8], texCoords[8], m[4], c[4];
    vorlix_quadCorners(src, srcRect, dstRect, mirrorX, mirrorY, quarterTurn, quad, texCoords);
    vorlix_quadColour(src, options->alpha, m);
    ColourInOrder(options->color, src->channelOrder, c);
    const float colour[4] = {m[0] * c[0], m[1] * c[1], m[2] * c[2], m[3] * c[3]};
    GatherQuad(quad, texCoords, colour);
    return;
  }
  // Anything else is drawn after what the run gathered.
  FlushTextRun();
  run.texture = gathered ? src : nullptr;
  run.program = gathered ? program : 0;
  if (!program || code == WATER_SHADER || code == SWITCH_SHADER || code == TEX_Z_SHADER ||
      code == TEX_BGR_Z_SHADER) {
    vorlix_logMessage(3, "vorlix_drawTexture: program %d can't draw here\n", code);
    VORLIX_HALT();
  }
  if (code == NOTEX_SHADER || code == NOTEX_BGR_SHADER) {
    VORLIX_ASSERT(src == NULL);
  } else {
    VORLIX_ASSERT(src != NULL);
  }

  const SDL_Rect whole = {0, 0, rt_w, rt_h};
  const SDL_Rect& dst = dstRect ? *dstRect : whole;
  const float left = NdcX(static_cast<float>(dst.x)), right = NdcX(static_cast<float>(dst.x + dst.w));
  const float top = NdcY(static_cast<float>(dst.y)), bottom = NdcY(static_cast<float>(dst.y + dst.h));
  float colors[20];

  if (!src) {
    glFunctions.UseProgram(program);
    float c[4];
    ColourInOrder(options->color, 1, c);
    FillColours(colors, 5, c[0], c[1], c[2], c[3]);
    if (options->noBlend) {
      glFunctions.Disable(GL_BLEND);
    } else {
      glFunctions.Enable(GL_BLEND);
      glFunctions.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (options->outlineRectangle) {
      // The four sides as one-pixel bands that do not overlap, so that the stroke lies exactly on the
      // rectangle's outermost pixels and blends once: GL's rules for lines on the edges would light
      // pixels outside the left and top sides and leave a corner out.
      const SDL_Rect sides[4] = {{dst.x, dst.y, dst.w, 1},
                                 {dst.x, dst.y + dst.h - 1, dst.w, dst.h > 1 ? 1 : 0},
                                 {dst.x, dst.y + 1, 1, dst.h - 2},
                                 {dst.x + dst.w - 1, dst.y + 1, dst.w > 1 ? 1 : 0, dst.h - 2}};
      float bands[4 * 12];
      int vertices = 0;
      for (const SDL_Rect& side : sides) {
        if (side.w <= 0 || side.h <= 0) continue;
        const float l = NdcX(static_cast<float>(side.x)), r = NdcX(static_cast<float>(side.x + side.w));
        const float t = NdcY(static_cast<float>(side.y)), b = NdcY(static_cast<float>(side.y + side.h));
        const float two[12] = {l, t, r, t, l, b, r, t, r, b, l, b};
        memcpy(bands + vertices * 2, two, sizeof two);
        vertices += 6;
      }
      float bandColours[24 * 4];
      FillColours(bandColours, 24, c[0], c[1], c[2], c[3]);
      if (vertices > 0) DrawStrip(GL_TRIANGLES, vertices, bands, 2, nullptr, bandColours);
    } else {
      const float quad[8] = {right, top, left, top, right, bottom, left, bottom};
      DrawStrip(GL_TRIANGLE_STRIP, 4, quad, 2, nullptr, colors);
    }
    return;
  }

  int tw = 0, th = 0;
  src->query(nullptr, &tw, &th);
  glFunctions.ActiveTexture(GL_TEXTURE0);
  src->bind();
  vorlix_applyBlendMode(src->getBlendMode());
  glFunctions.UseProgram(program);
  vorlix_setUniformSampler(program, "texSampler");
  float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  if (code < TEST_SHADER) {
    if (code & PROGRAM_OUTLINE) {
      float c[4];
      ColourInOrder(options->color, src->channelOrder, c);
      vorlix_setUniform4(program, "outlineColor", c[0], c[1], c[2], c[3]);
      vorlix_setUniform2(program, "texSize", static_cast<float>(tw), static_cast<float>(th));
    }
    if (code & PROGRAM_ADJUST_HSV) {
      vorlix_setUniform1(program, "hue", vorlix_hue);
      vorlix_setUniform1(program, "hue_adjust", vorlix_hueAdjust);
      vorlix_setUniform1(program, "saturation_adjust", vorlix_saturationAdjust);
      vorlix_setUniform1(program, "value_adjust", vorlix_valueAdjust);
    }
    if (code & PROGRAM_ADJUST_SAT) vorlix_setUniform1(program, "sat_amount", vorlix_hue);
    // Hue moves are worked out on true colours, also for a source stored with red and blue exchanged.
    if (code & (PROGRAM_ADJUST_HSV | PROGRAM_COLORIZE))
      vorlix_setUniform1(program, "source_swapped", src->channelOrder == 0 ? 1.0f : 0.0f);
    if (code & PROGRAM_COLORIZE) vorlix_setUniform2(program, "HS", options->value1, options->value2);
    int checkOpt = 0;
    for (int bit : {PROGRAM_ADJUST_HSV, PROGRAM_ADJUST_SAT, PROGRAM_GRAY, PROGRAM_COLORIZE})
      if (code & bit) ++checkOpt;
    VORLIX_ASSERT(checkOpt <= 1);
  } else if (code == FONT_SHADER) {
    // The text's colour rides on the vertices (below): a run of glyphs in several colours changes no
    // program state between them.
    ColourInOrder(options->color, src->channelOrder, tint);
    vorlix_setUniform2(program, "texSize", static_cast<float>(tw), static_cast<float>(th));
    int ww = 0, wh = 0;
    vorlix_renderer->getOutputSize(&ww, &wh);
    // The glyph's edges narrow from the whole distance range at a 600-pixel screen to a sharp step at twice
    // that height.
    const float r = std::clamp(1.0f - (static_cast<float>(wh) - 600.0f) / 600.0f, 0.0f, 1.0f);
    vorlix_setUniform2(program, "edges", 0.15f * r, 1.0f - 0.84f * r);
  } else {
    vorlix_logMessage(3, "vorlix_drawTexture: program %s has no draw path\n", vorlix_getProgramName(code));
    VORLIX_HALT();
  }

  float quad[8], texCoords[8], m[4];
  vorlix_quadCorners(src, srcRect, dstRect, mirrorX, mirrorY, quarterTurn, quad, texCoords);
  vorlix_quadColour(src, options->alpha, m);
  FillColours(colors, 4, m[0] * tint[0], m[1] * tint[1], m[2] * tint[2], m[3] * tint[3]);
  if (gathered) {
    GatherQuad(quad, texCoords, colors);
    return;
  }
  DrawStrip(GL_TRIANGLE_STRIP, 4, quad, 2, texCoords, colors);
}

void vorlix_quadCorners(Vorlix__Texture* src, const SDL_Rect* srcRect, const SDL_Rect* dstRect, bool mirrorX,
                        bool mirrorY, bool quarterTurn, float positions[8], float texCoords[8]) {
  const SDL_Rect whole = {0, 0, rt_w, rt_h};
  const SDL_Rect& dst = dstRect ? *dstRect : whole;
  const float left = NdcX(static_cast<float>(dst.x)), right = NdcX(static_cast<float>(dst.x + dst.w));
  const float top = NdcY(static_cast<float>(dst.y)), bottom = NdcY(static_cast<float>(dst.y + dst.h));
  const float quad[8] = {right, top, left, top, right, bottom, left, bottom};
  memcpy(positions, quad, sizeof quad);
  int tw = 0, th = 0;
  src->query(nullptr, &tw, &th);
  const SDL_Rect wholeSource = {0, 0, tw, th};
  const SDL_Rect& s = srcRect ? *srcRect : wholeSource;
  float u0 = static_cast<float>(s.x) / tw, u1 = static_cast<float>(s.x + s.w) / tw;
  float v0 = static_cast<float>(s.y) / th, v1 = static_cast<float>(s.y + s.h) / th;
  if (!quarterTurn) {
    if (mirrorX) std::swap(u0, u1);
    if (mirrorY) std::swap(v0, v1);
    const float corners[8] = {u1, v0, u0, v0, u1, v1, u0, v1};
    memcpy(texCoords, corners, sizeof corners);
  } else {
    if (mirrorX && mirrorY) {
      std::swap(u0, u1);
      std::swap(v0, v1);
    } else if (mirrorX) {
      std::swap(v0, v1);
    } else if (mirrorY) {
      std::swap(u0, u1);
    }
    const float corners[8] = {u0, v0, u0, v1, u1, v0, u1, v1};
    memcpy(texCoords, corners, sizeof corners);
  }
}

void vorlix_quadColour(Vorlix__Texture* src, float alpha, float out[4]) {
  uint8_t r = 255, g = 255, b = 255;
  src->getColorMod(&r, &g, &b);
  // The modulation multiplies texels as they are stored: in the source's channel order.
  const uint32_t mod = 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
  ColourInOrder(mod, src->channelOrder, out);
  out[3] = alpha;
}

bool vorlix_shaderRenderingActive() {
  return rendering_shader;
}

void vorlix_drawBeam(int x1, int y1, int x2, int y2, int edgeOffset1, int edgeOffset2, bool vertical,
                     Vorlix__Texture* texture) {
  FlushTextRun();
  VORLIX_ASSERT(vorlix_rendererIsLocked);
  VORLIX_ASSERT(rendering_shader);
  const int code = texture->channelOrder == TargetOrder(gTarget) ? TEX_SHADER : TEX_BGR_SHADER;
  const GLuint program = vorlix_getProgram(code);
  glFunctions.ActiveTexture(GL_TEXTURE0);
  texture->bind();
  vorlix_applyBlendMode(texture->getBlendMode());
  glFunctions.UseProgram(program);
  vorlix_setUniformSampler(program, "texSampler");
  const float ax = NdcX(static_cast<float>(x1)), ay = NdcY(static_cast<float>(y1));
  const float bx = NdcX(static_cast<float>(x2)), by = NdcY(static_cast<float>(y2));
  float dx1 = 0, dx2 = 0, dy1 = 0, dy2 = 0;
  if (vertical) {
    // Offsets down the target, which the window turns over.
    const float sign = gTarget ? 1.0f : -1.0f;
    dy1 = sign * edgeOffset1 / static_cast<float>(rt_h);
    dy2 = sign * edgeOffset2 / static_cast<float>(rt_h);
  } else {
    dx1 = edgeOffset1 / static_cast<float>(rt_w);
    dx2 = edgeOffset2 / static_cast<float>(rt_w);
  }
  const float positions[8] = {ax + dx1, ay + dy1, ax + dx2, ay + dy2, bx + dx1, by + dy1, bx + dx2, by + dy2};
  int th = 0;
  texture->query(nullptr, nullptr, &th);
  const float v1 = 0.5f + edgeOffset1 / static_cast<float>(th);
  const float v2 = 0.5f + edgeOffset2 / static_cast<float>(th);
  const float texCoords[8] = {0.0f, v1, 0.0f, v2, 1.0f, v1, 1.0f, v2};
  float colors[16];
  FillColours(colors, 4, 1.0f, 1.0f, 1.0f, 1.0f);
  DrawStrip(GL_TRIANGLE_STRIP, 4, positions, 2, texCoords, colors);
}

void vorlix_drawSwitchAnimationFrame(int n, int N, bool toSD, Vorlix__Texture* texture) {
  FlushTextRun();
  vorlix_setRenderTarget(nullptr);
  const GLuint program = vorlix_getProgram(SWITCH_SHADER);
  glFunctions.ActiveTexture(GL_TEXTURE0);
  texture->bind();
  vorlix_applyBlendMode(texture->getBlendMode());
  glFunctions.UseProgram(program);
  vorlix_setUniformSampler(program, "texSampler");
  vorlix_setUniform2(program, "rt_sz", static_cast<float>(rt_w), static_cast<float>(rt_h));
  const float pixel = toSD ? 1.0f + 50.0f * n / N : 51.0f - 50.0f * n / N;
  vorlix_setUniform2(program, "pixel_sz", pixel, pixel);
  int tw = 0, th = 0;
  texture->query(nullptr, &tw, &th);
  const int height = rt_h / 6;
  const int width = static_cast<int>(height * (static_cast<float>(tw) / th));
  const int A = N / 4;
  float alpha = 1.0f;
  if (n < A) {
    alpha = static_cast<float>(n) / A;
  } else if (n >= N - A) {
    alpha = 1.0f - static_cast<float>(n + A - N) / A;
  }
  const float left = NdcX(0), right = NdcX(static_cast<float>(width));
  const float top = NdcY(0), bottom = NdcY(static_cast<float>(height));
  const float quad[8] = {right, top, left, top, right, bottom, left, bottom};
  const float texCoords[8] = {1, 0, 0, 0, 1, 1, 0, 1};
  float colors[16];
  FillColours(colors, 4, 1.0f, 1.0f, 1.0f, alpha);
  DrawStrip(GL_TRIANGLE_STRIP, 4, quad, 2, texCoords, colors);
  vorlix_endShaderRendering();
}

void vorlix_drawSwitchAnimation() {
  int n = 0, N = 0;
  bool toHD = true;
  vorlix_getSwitchProgress(&n, &N, &toHD);
  if (!vorlix_switchAnimTex || N <= 0) return;
  vorlix_drawSwitchAnimationFrame(n, N, !toHD, vorlix_switchAnimTex);
}
