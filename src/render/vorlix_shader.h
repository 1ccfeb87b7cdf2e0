// The shader renderer: every HD draw (bitmaps, sprite frames, fonts, fills, effects, screen copies) is a
// rectangle of a texture drawn into a rectangle of the current render target with one of 27 GLSL ES
// programs, chosen by the bits of the draw's program flags (textured, outline, HSV adjust, saturation,
// grey, colorize) plus a red/blue exchange bit set here when source and target differ in channel order
// (render/vorlix_texture.h). The program sources are embedded resources of type 256, ids 104 to 157.
//
// A series of draws is bracketed: vorlix_setRenderTarget, draws, vorlix_endShaderRendering, all under
// the renderer lock (render/sdlgraph.h) held by the caller; every draw asserts both. The present step on
// the timer thread draws the switch animation under the same lock. The program tables, uniform maps and
// saved state below are guarded by that lock.
#pragma once

#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdint>
#include <string>

#include "render/vorlix_texture.h"

// Bits of a draw's program flags; the numeric code is the key of its program.
enum : int32_t {
  PROGRAM_BGR = 1,  // exchange red and blue of the result (set by the swap rule)
  PROGRAM_TEX = 2,  // sample the source texture
  PROGRAM_OUTLINE = 4,
  PROGRAM_ADJUST_HSV = 8,
  PROGRAM_ADJUST_SAT = 16,
  PROGRAM_GRAY = 32,
  PROGRAM_COLORIZE = 64,
  PROGRAM_SPECIAL = 0x1000,  // programs 4097 to 4101
  PROGRAM_DEPTH = 0x2000,    // the depth-tested programs of the draw batch
};

// The 27 programs by code.
enum : int32_t {
  NOTEX_SHADER = 0,
  NOTEX_BGR_SHADER = 1,
  TEX_SHADER = 2,
  TEX_BGR_SHADER = 3,
  TEX_OUTLINE_SHADER = 6,
  TEX_OUTLINE_BGR_SHADER = 7,
  TEX_ADJUST_HSV_SHADER = 10,
  TEX_ADJUST_HSV_BGR_SHADER = 11,
  TEX_ADJUST_HSV_OUTLINE_SHADER = 14,
  TEX_ADJUST_HSV_OUTLINE_BGR_SHADER = 15,
  TEX_ADJUST_SAT_SHADER = 18,
  TEX_ADJUST_SAT_BGR_SHADER = 19,
  TEX_ADJUST_SAT_OUTLINE_SHADER = 22,
  TEX_ADJUST_SAT_OUTLINE_BGR_SHADER = 23,
  TEX_GRAY_SHADER = 34,
  TEX_GRAY_BGR_SHADER = 35,
  TEX_GRAY_OUTLINE_SHADER = 38,
  TEX_GRAY_OUTLINE_BGR_SHADER = 39,
  TEX_COLORIZE_SHADER = 66,
  TEX_COLORIZE_BGR_SHADER = 67,
  TEST_SHADER = 4097,
  BLUR_SHADER = 4098,
  FONT_SHADER = 4099,
  WATER_SHADER = 4100,
  SWITCH_SHADER = 4101,
  TEX_Z_SHADER = 8194,
  TEX_BGR_Z_SHADER = 8195,
};

constexpr int VORLIX_PROGRAM_COUNT = 27;
// Every program code, each once.
extern const int32_t vorlix_programBuildOrder[VORLIX_PROGRAM_COUNT];

// The options of one draw.
struct Vorlix__DrawOptions {
  int32_t programFlags = 0;  // the caller sets TEX and the effect bits
  uint32_t color = 0;        // 0xAARRGGBB: the fill colour, outlineColor of outlines, fontColor of fonts
  float value1 = 0;          // value 1 and 2: the HS pair of COLORIZE
  float value2 = 0;
  float alpha = 1.0f;            // vertex alpha of textured draws
  uint8_t outlineRectangle = 0;  // an untextured draw strokes the rectangle instead of filling it
  uint8_t noBlend = 0;           // an untextured draw replaces instead of blending
  uint8_t shadow = 0;            // enable_shadow of FONT_SHADER
  uint8_t outline = 0;           // enable_outline of FONT_SHADER
  // All zero, alpha 1.
  void reset() { *this = Vorlix__DrawOptions(); }
};

// The colour mode that the battle drawing sets around a unit: 0 none, 1 HSV, 2 saturation, 3 grey.
// vorlix_hue is also the saturation amount of mode 2. Game thread.
extern int vorlix_colorMode;
extern float vorlix_hue;
extern float vorlix_hueAdjust;
extern float vorlix_saturationAdjust;
extern float vorlix_valueAdjust;

// The shield image of the HD/SD switch animation (loaded with the HD assets).
extern Vorlix__Texture* vorlix_switchAnimTex;

// Loads glFunctions, sets the GL state the renderer relies on, logs the extensions and checks compressed
// texture support. Once per context, at start-up, with the context current. It builds no program: each is
// built when first asked for (vorlix_getProgram), so that the start and its memory pay only for those used.
void vorlix_initShaders();
// Builds the program of code from its two resources; a source that fails to compile or a program that
// fails to link halts after logging the source and GL's log. Any code not in the table halts.
void vorlix_buildProgram(GLuint* programOut, int code);
// The same from given sources (a program of code's name); the resources are not used.
void vorlix_buildProgramFromSources(GLuint* programOut, int code, const char* vertexSource,
                                    const char* fragmentSource);
void vorlix_compileShader(GLuint shader, const char* source, const char* name);
// The text of a shader resource; halts when there is none.
std::string vorlix_loadShaderResource(int id);
// "TEX_SHADER" ...; "UNDEFINED" for any other code.
const char* vorlix_getProgramName(int code);
// The program of code, built now when this is the first time it is asked for (under the renderer lock);
// 0 for a code not in the table.
GLuint vorlix_getProgram(int code);

void vorlix_collectUniforms(GLuint program);
// Each setter ignores a name the program does not have.
void vorlix_setUniformSampler(GLuint program, const char* name);
void vorlix_setUniform1(GLuint program, const char* name, float value);
void vorlix_setUniform2(GLuint program, const char* name, float x, float y);
void vorlix_setUniform4(GLuint program, const char* name, float x, float y, float z, float w);

// Starts a series of draws into target (null: the window), with depthBufferId attached to it as its
// depth buffer (0 for none). Saves the blend state that vorlix_endShaderRendering restores. The program
// the series drew with stays current: every draw, ours and the renderer's, chooses its own program, and
// changing programs is what costs most on Mesa's llvmpipe (tens of microseconds a change), so a series
// that put back the program it found would pay two changes for every draw it brackets.
void vorlix_setRenderTarget(Vorlix__Texture* target, unsigned depthBufferId = 0);
void vorlix_endShaderRendering();
// The current target (null: the window) and its size.
Vorlix__Texture* vorlix_getShaderTarget();
void vorlix_getShaderTargetSize(int* w, int* h);

// What the draws of this renderer asked of the driver since the last reset: every draw call, the target
// pixels their triangles cover (a pixel covered twice counts twice), and the whole-target fills made as
// clears, which write memory without shading. The driver shades each covered pixel, so on a machine
// without a GPU the pixels are the draws' cost; the benchmarks report them per frame. Kept under the
// renderer lock, as the draws are.
struct VorlixDrawStats {
  uint64_t draws = 0;
  uint64_t pixels = 0;
  uint64_t clears = 0;
};
extern VorlixDrawStats vorlix_drawStats;
// The target pixels a triangle list or strip of count positions covers on a target of w x h pixels, the
// positions normalised (x and y each from -1 to 1, positionSize floats a vertex).
double vorlix_coveredPixels(GLenum mode, int count, const float* positions, int positionSize, int w, int h);

void vorlix_applyBlendMode(SDL_BlendMode mode);
// The program a draw of these flags uses from src onto target (null: the window), by the swap rule and
// the global colour mode; codes that are not programs come back as they are (the draw then halts).
int vorlix_chooseProgram(const Vorlix__Texture* src, const Vorlix__Texture* target, int32_t programFlags);

// Draws srcRect of src (null: an untextured fill or outline) into dstRect of the target. Null
// rectangles are the whole texture or target. quarterTurn turns the picture a quarter clockwise. While
// the depth-sorted batch is open (render/vorlix_batch.h) the draw is queued instead. An unblended fill of
// a whole texture target is made by a clear, which leaves the same bytes with no program.
void vorlix_drawTexture(Vorlix__Texture* src, const SDL_Rect* srcRect, const SDL_Rect* dstRect,
                        const Vorlix__DrawOptions* options, bool mirrorX, bool mirrorY, bool quarterTurn);
// A run of text inside a series: from begin to end, the FONT_SHADER draws of one texture and form are
// gathered and drawn with one call (the first of them sets the program and its texture up). Any other
// draw, another font texture or form, and the end or the series' end draw what was gathered first, so
// that the order on the target is the order of the calls.
void vorlix_beginTextRun();
void vorlix_endTextRun();
// The corners of a textured draw as vorlix_drawTexture makes them, for the current target: normalised
// positions (right-top, left-top, right-bottom, left-bottom, x and y each) and texture coordinates with
// the mirrors and the quarter turn applied.
void vorlix_quadCorners(Vorlix__Texture* src, const SDL_Rect* srcRect, const SDL_Rect* dstRect, bool mirrorX,
                        bool mirrorY, bool quarterTurn, float positions[8], float texCoords[8]);
// The vertex colour of a textured draw: the source's colour modulation / 255 in its channel order, and alpha.
void vorlix_quadColour(Vorlix__Texture* src, float alpha, float out[4]);
// Whether a series of draws is open (between vorlix_setRenderTarget and vorlix_endShaderRendering).
bool vorlix_shaderRenderingActive();
// A textured band from (x1, y1) to (x2, y2) between two edge offsets (added to x, or to y when
// vertical).
void vorlix_drawBeam(int x1, int y1, int x2, int y2, int edgeOffset1, int edgeOffset2, bool vertical,
                     Vorlix__Texture* texture);
// The switch animation of the present step: frame n of the screen layer's running switch.
void vorlix_drawSwitchAnimation();
// Frame n of N of a switch towards SD (toSD) or HD, with the given shield texture.
void vorlix_drawSwitchAnimationFrame(int n, int N, bool toSD, Vorlix__Texture* texture);

// Puts the renderer's tables back to their state before vorlix_initShaders. Tests only.
void vorlix_resetShadersForTests();
// Draws of code use program (made by vorlix_buildProgramFromSources) from now until the next start or
// reset, so that a test can hold a program to a plainer one of the same effect. Tests only.
void vorlix_replaceProgramForTests(int code, GLuint program);
