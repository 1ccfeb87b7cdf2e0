// The shader renderer: the embedded sources, every program, the program choice with its red/blue
// exchange, and what each kind of draw puts on its target, read back.
#include "render/vorlix_shader.h"

#include <GLES2/gl2.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/resources.h"
#include "render/sdlgraph.h"
#include "support/graphics_fixture.h"

namespace {

class Shaders : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    vorlix_colorMode = 0;
  }
  void TearDown() override {
    vorlix_colorMode = 0;
    GraphicsTest::TearDown();
  }
  std::string CrashDump() { return home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/crash.dmp"); }

  // One draw into target, bracketed as every caller does.
  static void Draw(Vorlix__Texture* target, Vorlix__Texture* src, const SDL_Rect* srcRect,
                   const SDL_Rect* dstRect, const Vorlix__DrawOptions& options, bool mirrorX = false,
                   bool mirrorY = false, bool quarterTurn = false) {
    vorlix_lockRenderer();
    vorlix_setRenderTarget(target);
    vorlix_drawTexture(src, srcRect, dstRect, &options, mirrorX, mirrorY, quarterTurn);
    vorlix_endShaderRendering();
    vorlix_unlockRenderer();
  }
  static Vorlix__DrawOptions Textured(int32_t flags = PROGRAM_TEX) {
    Vorlix__DrawOptions options;
    options.programFlags = flags;
    return options;
  }
  // A 1 x 1 texture of one colour drawn over a whole 4 x 4 target of the given formats.
  static uint32_t DrawOne(uint32_t colour, int32_t flags, uint32_t srcFormat = SDL_PIXELFORMAT_ARGB8888,
                          uint32_t targetFormat = SDL_PIXELFORMAT_ARGB8888,
                          const Vorlix__DrawOptions* extra = nullptr) {
    Vorlix__Texture* src = MakeTexture(1, 1, {colour}, srcFormat);
    Vorlix__Texture* target = MakeTarget(4, 4, kBlack, targetFormat);
    Vorlix__DrawOptions options = extra ? *extra : Textured();
    options.programFlags = flags;
    Draw(target, src, nullptr, nullptr, options);
    uint32_t pixel = TexturePixel(target, 2, 2);
    Delete(src);
    Delete(target);
    return pixel;
  }
};

TEST_F(Shaders, FiftyFourSourcesAreEmbedded) {
  size_t count = 0;
  const VorlixResource* all = vorlix_resources(&count);
  ASSERT_EQ(count, 54u);
  for (int id = 104; id <= 157; ++id) {
    const VorlixResource* r = vorlix_findResource(RESOURCE_TYPE_SHADER, id);
    ASSERT_NE(r, nullptr) << id;
    EXPECT_EQ(r->data[r->size], '\0') << "zero-terminated";
    std::string text(reinterpret_cast<const char*>(r->data), r->size);
    EXPECT_EQ(text.rfind("#version 100\n", 0), 0u) << id;
  }
  EXPECT_EQ(vorlix_findResource(RESOURCE_TYPE_SHADER, 103), nullptr);
  EXPECT_EQ(vorlix_findResource(RESOURCE_TYPE_SHADER, 158), nullptr);
  EXPECT_EQ(vorlix_findResource(10, 104), nullptr);
  EXPECT_EQ(all[0].id, 104);
}

TEST_F(Shaders, EveryProgramLinksWithItsUniforms) {
  StartGraphics(640, 480, 2);
  vorlix_lockRenderer();
  struct Case {
    int code;
    const char* name;
    std::vector<const char*> uniforms;
  };
  const Case cases[] = {
      {NOTEX_SHADER, "NOTEX_SHADER", {}},
      {TEX_SHADER, "TEX_SHADER", {"texSampler"}},
      {TEX_OUTLINE_BGR_SHADER, "TEX_OUTLINE_BGR_SHADER", {"texSampler", "outlineColor", "texSize"}},
      {TEX_ADJUST_HSV_OUTLINE_SHADER,
       "TEX_ADJUST_HSV_OUTLINE_SHADER",
       {"hue", "hue_adjust", "saturation_adjust", "value_adjust", "outlineColor"}},
      {TEX_ADJUST_SAT_SHADER, "TEX_ADJUST_SAT_SHADER", {"sat_amount"}},
      {TEX_COLORIZE_BGR_SHADER, "TEX_COLORIZE_BGR_SHADER", {"HS"}},
      {TEST_SHADER, "TEST_SHADER", {"rt_sz", "pixel_sz"}},
      {FONT_SHADER, "FONT_SHADER", {"texSampler", "edges"}},
      {WATER_SHADER, "WATER_SHADER", {"bgTexSampler", "wavesTexSampler", "mapParams", "waterParams"}},
      {SWITCH_SHADER, "SWITCH_SHADER", {"rt_sz", "pixel_sz"}},
      {TEX_BGR_Z_SHADER, "TEX_BGR_Z_SHADER", {"texSampler"}},
  };
  for (int32_t code : vorlix_programBuildOrder) {
    GLuint program = vorlix_getProgram(code);
    ASSERT_NE(program, 0u) << vorlix_getProgramName(code);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE) << vorlix_getProgramName(code);
    EXPECT_EQ(glGetAttribLocation(program, "a_vertex"), 10) << vorlix_getProgramName(code);
  }
  for (const Case& c : cases) {
    EXPECT_STREQ(vorlix_getProgramName(c.code), c.name);
    for (const char* u : c.uniforms)
      EXPECT_GE(glGetUniformLocation(vorlix_getProgram(c.code), u), 0) << c.name << " " << u;
  }
  EXPECT_EQ(glGetAttribLocation(vorlix_getProgram(TEX_SHADER), "a_texCoord"), 11);
  EXPECT_EQ(glGetAttribLocation(vorlix_getProgram(TEX_SHADER), "a_color"), 12);
  EXPECT_STREQ(vorlix_getProgramName(74), "UNDEFINED");
  EXPECT_EQ(vorlix_getProgram(74), 0u);
  vorlix_unlockRenderer();
}

// The start builds only the programs it draws with, so that it neither waits for nor keeps the others; each
// other program is built when first asked for, and once.
TEST_F(Shaders, ProgramsAreBuiltWhenFirstAskedFor) {
  StartGraphics(640, 480, 2);
  vorlix_lockRenderer();
  const auto built = [] {
    int n = 0;
    for (GLuint id = 1; id < 4096; ++id) n += glIsProgram(id) == GL_TRUE;
    return n;
  };
  const int atStart = built();
  EXPECT_LT(atStart, VORLIX_PROGRAM_COUNT);
  testing::internal::CaptureStdout();
  const GLuint gray = vorlix_getProgram(TEX_GRAY_OUTLINE_BGR_SHADER);
  // A clean compile has nothing to say: no empty log headers on the console.
  EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::Not(testing::HasSubstr("Compile log")));
  EXPECT_NE(gray, 0u);
  EXPECT_EQ(built(), atStart + 1);
  EXPECT_EQ(vorlix_getProgram(TEX_GRAY_OUTLINE_BGR_SHADER), gray) << "kept";
  EXPECT_EQ(built(), atStart + 1);
  vorlix_unlockRenderer();
}

// The font program's four forms, each drawing only what it is for: a white 6 x 6 glyph (texels 5 to 10)
// drawn one to one over grey. The shadow falls one and two texels down and right; the outline rings the
// glyph's edge and replaces the shadow's alpha where both are on, as one program once did with both.
TEST_F(Shaders, EachFormOfTheFontProgramDrawsItsOwnEffectsOnly) {
  StartGraphics(640, 480, 2);
  constexpr uint32_t kGrey = 0xFF808080;
  std::vector<uint32_t> glyph(16 * 16, 0x00FFFFFF);
  for (int y = 5; y <= 10; ++y)
    for (int x = 5; x <= 10; ++x) glyph[static_cast<size_t>(y) * 16 + x] = kWhite;
  Vorlix__Texture* src = MakeTexture(16, 16, glyph);
  vorlix_lockRenderer();
  src->setBlendMode(SDL_BLENDMODE_BLEND);
  vorlix_unlockRenderer();
  struct Case {
    bool shadow, outline;
    uint32_t inside, left, belowRight;  // at (7, 7), (4, 7) and (12, 12)
  };
  const Case cases[] = {
      {false, false, kWhite, kGrey, kGrey},
      {true, false, kWhite, kGrey, kBlack},
      {false, true, kWhite, kBlack, kGrey},
      {true, true, kWhite, kBlack, kGrey},
  };
  for (const Case& c : cases) {
    Vorlix__Texture* target = MakeTarget(16, 16, kGrey);
    Vorlix__DrawOptions options;
    options.programFlags = FONT_SHADER;
    options.color = kWhite;
    options.shadow = c.shadow;
    options.outline = c.outline;
    Draw(target, src, nullptr, nullptr, options);
    EXPECT_COLOUR(TexturePixel(target, 7, 7), c.inside, 2)
        << "shadow " << c.shadow << ", outline " << c.outline;
    EXPECT_COLOUR(TexturePixel(target, 4, 7), c.left, 2)
        << "shadow " << c.shadow << ", outline " << c.outline;
    EXPECT_COLOUR(TexturePixel(target, 12, 12), c.belowRight, 2)
        << "shadow " << c.shadow << ", outline " << c.outline;
    Delete(target);
  }
  Delete(src);
}

// The glyphs of a text run are drawn together, yet each keeps its own colour, and the run keeps its place
// among other draws: a fill drawn between two glyphs covers the first and lies under the second.
TEST_F(Shaders, ATextRunKeepsEachGlyphsColourAndTheOrderOfDraws) {
  StartGraphics(640, 480, 2);
  constexpr uint32_t kMagenta = 0xFFFF00FF;  // like green and white, the same with red and blue exchanged
  Vorlix__Texture* glyph = MakeTexture(1, 1, {kWhite});
  Vorlix__Texture* target = MakeTarget(8, 4, kBlack);
  Vorlix__DrawOptions font;
  font.programFlags = FONT_SHADER;
  Vorlix__DrawOptions fill;
  fill.color = kBlue;
  const auto draw = [&](uint32_t colour, SDL_Rect where) {
    font.color = colour;
    vorlix_drawTexture(glyph, nullptr, &where, &font, false, false, false);
  };
  vorlix_lockRenderer();
  glyph->setBlendMode(SDL_BLENDMODE_BLEND);
  vorlix_setRenderTarget(target);
  vorlix_beginTextRun();
  draw(kMagenta, {0, 0, 4, 4});
  draw(kGreen, {4, 0, 4, 4});
  const SDL_Rect cover = {3, 0, 2, 4};
  vorlix_drawTexture(nullptr, nullptr, &cover, &fill, false, false, false);
  draw(kWhite, {4, 0, 1, 4});
  vorlix_endTextRun();
  vorlix_endShaderRendering();
  vorlix_unlockRenderer();
  EXPECT_COLOUR(TexturePixel(target, 1, 1), kMagenta, 2);
  EXPECT_COLOUR(TexturePixel(target, 6, 1), kGreen, 2);
  EXPECT_COLOUR(TexturePixel(target, 3, 1), kBlue, 2) << "the fill over the first glyphs";
  EXPECT_COLOUR(TexturePixel(target, 4, 1), kWhite, 2) << "the glyph after the fill over it";
  Delete(glyph);
  Delete(target);
}

// The font program's plain form, which leaves out the work of the others, against the textbook formula of
// its effect (coverage from the distance by the edges, clamped, times the colour, red and blue exchanged)
// built as a program of the test's own: a run of glyphs cut at random from a texture of random distances,
// in random colours and places over a random ground, must give every pixel alike. The window is tall
// enough that the edges leave most distances between full and none.
TEST_F(Shaders, TheFontProgramsPlainFormDrawsWhatItsFormulaDraws) {
  StartGraphics(1280, 1024, 2);
  std::mt19937 random(31);
  const auto pixels = [&](int w, int h) {
    std::vector<uint32_t> argb(static_cast<size_t>(w) * h);
    for (uint32_t& p : argb) p = static_cast<uint32_t>(random());
    return argb;
  };
  constexpr int kW = 96, kH = 64;
  Vorlix__Texture* distances = MakeTexture(64, 32, pixels(64, 32));
  Vorlix__Texture* ground = MakeTexture(kW, kH, pixels(kW, kH));
  struct Glyph {
    SDL_Rect from, onto;
    uint32_t colour;
  };
  std::vector<Glyph> glyphs(300);
  for (Glyph& g : glyphs) {
    const int w = 1 + static_cast<int>(random() % 16), h = 1 + static_cast<int>(random() % 20);
    g.from = {static_cast<int>(random() % (64 - w + 1)), static_cast<int>(random() % (32 - h + 1)), w, h};
    g.onto = {static_cast<int>(random() % (kW - w + 1)), static_cast<int>(random() % (kH - h + 1)), w, h};
    g.colour = static_cast<uint32_t>(random());
  }
  const auto drawRun = [&](const std::vector<Glyph>& run) {
    Vorlix__Texture* target = MakeTarget(kW, kH, kBlack);
    vorlix_lockRenderer();
    distances->setBlendMode(SDL_BLENDMODE_BLEND);
    vorlix_setRenderTarget(target);
    Vorlix__DrawOptions copy;
    copy.programFlags = PROGRAM_TEX;
    vorlix_drawTexture(ground, nullptr, nullptr, &copy, false, false, false);
    vorlix_beginTextRun();
    Vorlix__DrawOptions font;
    font.programFlags = FONT_SHADER;
    for (const Glyph& g : run) {
      font.color = g.colour;
      vorlix_drawTexture(distances, &g.from, &g.onto, &font, false, false, false);
    }
    vorlix_endTextRun();
    vorlix_endShaderRendering();
    vorlix_unlockRenderer();
    std::vector<uint32_t> drawn = ReadTexture(target);
    Delete(target);
    return drawn;
  };
  const std::vector<uint32_t> groundOnly = drawRun({});
  const std::vector<uint32_t> program = drawRun(glyphs);

  static const char* const kFormula = R"(#version 100
precision mediump float;
varying vec2 v_texCoord;
varying vec4 v_color;
uniform sampler2D texSampler;
uniform vec2 edges;
void main() {
  float coverage = smoothstep(edges.x, edges.y, texture2D(texSampler, v_texCoord).a);
  gl_FragColor = (clamp(vec4(1.0, 1.0, 1.0, coverage), 0.0, 1.0) * v_color).bgra;
}
)";
  vorlix_lockRenderer();
  GLfloat edges[2] = {};
  glGetUniformfv(vorlix_getProgram(FONT_SHADER),
                 glGetUniformLocation(vorlix_getProgram(FONT_SHADER), "edges"), edges);
  GLuint formula = 0;
  vorlix_buildProgramFromSources(&formula, FONT_SHADER, vorlix_loadShaderResource(149).c_str(), kFormula);
  vorlix_replaceProgramForTests(FONT_SHADER, formula);
  vorlix_unlockRenderer();
  EXPECT_LT(edges[1] - edges[0], 0.8f);
  EXPECT_GT(edges[1] - edges[0], 0.5f) << "most distances in between";
  const std::vector<uint32_t> expected = drawRun(glyphs);

  int differing = 0, covered = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    differing += program[i] != expected[i];
    covered += expected[i] != groundOnly[i];
  }
  EXPECT_GT(covered, static_cast<int>(expected.size()) / 2) << "the glyphs cover most of the ground";
  EXPECT_EQ(differing, 0) << "of " << expected.size() << " pixels";
  Delete(distances);
  Delete(ground);
}

TEST_F(Shaders, ProgramChoiceAndSwapTable) {
  // Textures of each channel order, without GL: only their order counts.
  Vorlix__Texture rgb("rgb"), bgr("bgr"), video("video");
  rgb.channelOrder = 0;
  bgr.channelOrder = 1;
  video.channelOrder = 2;
  struct Case {
    int32_t flags;
    const Vorlix__Texture* src;
    const Vorlix__Texture* target;  // null: the window
    int colorMode;
    int code;
  };
  const Case cases[] = {
      {PROGRAM_TEX, &rgb, &rgb, 0, TEX_SHADER},
      {PROGRAM_TEX, &bgr, &rgb, 0, TEX_BGR_SHADER},
      {PROGRAM_TEX, &rgb, &bgr, 0, TEX_BGR_SHADER},
      {PROGRAM_TEX, &bgr, &bgr, 0, TEX_SHADER},
      {PROGRAM_TEX, &rgb, nullptr, 0, TEX_BGR_SHADER},  // the window holds true colours
      {PROGRAM_TEX, &bgr, nullptr, 0, TEX_SHADER},
      {PROGRAM_TEX, &video, &rgb, 0, TEX_BGR_SHADER},
      {0, nullptr, &rgb, 0, NOTEX_BGR_SHADER},
      {0, nullptr, &bgr, 0, NOTEX_SHADER},
      {0, nullptr, nullptr, 0, NOTEX_SHADER},
      {PROGRAM_TEX | PROGRAM_OUTLINE, &bgr, &rgb, 0, TEX_OUTLINE_BGR_SHADER},
      {PROGRAM_TEX, &bgr, &rgb, 1, TEX_ADJUST_HSV_BGR_SHADER},
      {PROGRAM_TEX | PROGRAM_OUTLINE, &rgb, &rgb, 1, TEX_ADJUST_HSV_OUTLINE_SHADER},
      {PROGRAM_TEX, &rgb, &rgb, 2, TEX_ADJUST_SAT_SHADER},
      {PROGRAM_TEX | PROGRAM_OUTLINE, &bgr, &rgb, 2, TEX_ADJUST_SAT_OUTLINE_BGR_SHADER},
      {PROGRAM_TEX, &bgr, &bgr, 3, TEX_GRAY_SHADER},
      {PROGRAM_TEX | PROGRAM_OUTLINE, &bgr, &rgb, 3, TEX_GRAY_OUTLINE_BGR_SHADER},
      {PROGRAM_TEX | PROGRAM_COLORIZE, &bgr, &rgb, 0, TEX_COLORIZE_BGR_SHADER},
      {PROGRAM_TEX | PROGRAM_COLORIZE, &rgb, &rgb, 1, 74},  // not a program: the draw halts
      {0, nullptr, &bgr, 1, 8},                             // neither
      {FONT_SHADER, &bgr, &rgb, 1, FONT_SHADER},            // special programs take no bits
      {TEX_Z_SHADER, &bgr, &rgb, 0, TEX_Z_SHADER},
  };
  for (const Case& c : cases) {
    vorlix_colorMode = c.colorMode;
    EXPECT_EQ(vorlix_chooseProgram(c.src, c.target, c.flags), c.code)
        << "flags " << c.flags << " mode " << c.colorMode;
  }
}

TEST_F(Shaders, ExchangesRedAndBlueExactlyWhenSourceAndTargetDiffer) {
  StartGraphics(640, 480, 2);
  const uint32_t formats[] = {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888};
  for (uint32_t src : formats) {
    for (uint32_t dst : formats) {
      EXPECT_EQ(DrawOne(0xFFFF8000, PROGRAM_TEX, src, dst), 0xFFFF8000u)
          << SDL_GetPixelFormatName(src) << " onto " << SDL_GetPixelFormatName(dst);
    }
    // Fills have no source: their colour arrives true on either target.
    Vorlix__Texture* target = MakeTarget(4, 4, kBlack, src);
    Vorlix__DrawOptions fill;
    fill.color = 0xFF2040C0;
    Draw(target, nullptr, nullptr, nullptr, fill);
    EXPECT_EQ(TexturePixel(target, 1, 1), 0xFF2040C0u) << SDL_GetPixelFormatName(src);
    Delete(target);
  }
}

TEST_F(Shaders, AColourizeWithAColourModeIsNotAProgramAndHalts) {
  EXPECT_EXIT(
      {
        StartGraphics(320, 240, 2);
        Vorlix__Texture* src = MakeTexture(1, 1, {kRed});
        Vorlix__Texture* target = MakeTarget(4, 4, kBlack);
        vorlix_colorMode = 1;
        Draw(target, src, nullptr, nullptr, Textured(PROGRAM_TEX | PROGRAM_COLORIZE));
      },
      testing::ExitedWithCode(1), "Error");
  EXPECT_THAT(CrashDump(), testing::HasSubstr("VORLIX_HALT at src/render/vorlix_shader.cpp"));
  EXPECT_EXIT(
      {
        StartGraphics(320, 240, 2);
        Vorlix__Texture* target = MakeTarget(4, 4, kBlack);
        Draw(target, nullptr, nullptr, nullptr, Textured(PROGRAM_TEX));
      },
      testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(CrashDump(), testing::HasSubstr("VORLIX_ASSERT(src != NULL) failed"));
  EXPECT_EXIT(
      {
        StartGraphics(320, 240, 2);
        Vorlix__Texture* src = MakeTexture(1, 1, {kRed});
        Vorlix__Texture* target = MakeTarget(4, 4, kBlack);
        Draw(target, src, nullptr, nullptr, Textured(0));
      },
      testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(CrashDump(), testing::HasSubstr("VORLIX_ASSERT(src == NULL) failed"));
}

TEST_F(Shaders, OutlineRingsTheShapeInTheOutlineColourWhateverTheSourceOrder) {
  StartGraphics(640, 480, 2);
  // An 8 x 8 texture: an opaque red 4 x 4 square in the middle, transparent around it.
  std::vector<uint32_t> pixels(64, kClear);
  for (int y = 2; y < 6; ++y)
    for (int x = 2; x < 6; ++x) pixels[y * 8 + x] = kRed;
  for (uint32_t srcFormat : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
    Vorlix__Texture* src = MakeTexture(8, 8, pixels, srcFormat);
    Vorlix__Texture* target = MakeTarget(8, 8, kClear);
    Vorlix__DrawOptions options = Textured(PROGRAM_TEX | PROGRAM_OUTLINE);
    options.color = 0xFF0000FF;  // blue
    Draw(target, src, nullptr, nullptr, options);
    const char* name = SDL_GetPixelFormatName(srcFormat);
    EXPECT_EQ(TexturePixel(target, 3, 3), kRed) << name << ": the inside keeps its colour";
    EXPECT_EQ(TexturePixel(target, 1, 3), kBlue) << name << ": beside two or three opaque neighbours";
    EXPECT_COLOUR(TexturePixel(target, 1, 1), 0x80000080u, 1)
        << name << ": a corner touches one: half blue, blended";
    EXPECT_EQ(TexturePixel(target, 0, 3), kClear) << name << ": two texels away nothing";
    Delete(src);
    Delete(target);
  }
}

TEST_F(Shaders, ColourModesAdjustHueSaturationAndValue) {
  StartGraphics(640, 480, 2);
  struct Case {
    const char* what;
    uint32_t colour;
    int mode;
    float hue, hueAdjust, saturationAdjust, valueAdjust;
    uint32_t expected;
  };
  const Case cases[] = {
      {"hue all the way to green", kRed, 1, 1.0f / 3, 1.0f, -1, -1, kGreen},
      {"hue half way to green: yellow", kRed, 1, 1.0f / 3, 0.5f, -1, -1, 0xFFFFFF00},
      {"no adjust keeps the colour", 0xFF40C080, 1, 0.5f, -1, -1, -1, 0xFF40C080},
      {"value halved", kRed, 1, 0, -1, -1, 0.5f, 0xFF800000},
      {"value towards 1", 0xFF800000, 1, 0, -1, -1, 2.0f, 0xFFC00000},
      {"saturation halved", kRed, 1, 0, -1, 0.5f, -1, 0xFFFF8080},
      // Hue 5/6 (magenta) towards 1/6 the short way, over red at 0: half way lands on red.
      {"hue the short way round", 0xFFFF00FF, 1, 1.0f / 6, 0.5f, -1, -1, kRed},
      {"saturation mode: none left", 0xFFFF4000, 2, 0.0f, 0, 0, 0, 0xFFFFFFFF},
      {"saturation mode: half", kBlue, 2, 0.5f, 0, 0, 0, 0xFF8080FF},
      {"saturation mode: 2 raises", 0xFFFF8080, 2, 2.0f, 0, 0, 0, 0xFFFF4040},
      {"grey keeps the value", 0xFF40C080, 3, 0, 0, 0, 0, 0xFFC0C0C0},
      {"grey of blue", kBlue, 3, 0, 0, 0, 0, kWhite},
  };
  for (const Case& c : cases) {
    vorlix_colorMode = c.mode;
    vorlix_hue = c.hue;
    vorlix_hueAdjust = c.hueAdjust;
    vorlix_saturationAdjust = c.saturationAdjust;
    vorlix_valueAdjust = c.valueAdjust;
    // Sources and targets of both channel orders: the adjusting runs on true colours every time.
    for (uint32_t src : {SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_ARGB8888}) {
      for (uint32_t dst : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
        EXPECT_COLOUR(DrawOne(c.colour, PROGRAM_TEX, src, dst), c.expected, 2)
            << c.what << ", " << SDL_GetPixelFormatName(src) << " onto " << SDL_GetPixelFormatName(dst);
      }
    }
  }
  vorlix_colorMode = 0;
  Vorlix__DrawOptions colorize = Textured();
  colorize.value1 = 2.0f / 3;  // blue's hue
  colorize.value2 = 1.0f;
  EXPECT_COLOUR(DrawOne(0xFF808080, PROGRAM_TEX | PROGRAM_COLORIZE, SDL_PIXELFORMAT_ABGR8888,
                        SDL_PIXELFORMAT_ARGB8888, &colorize),
                0xFF000080u, 2)
      << "colorize: hue and saturation replaced, value kept";
  colorize.value1 = 0.0f;
  colorize.value2 = 0.5f;
  EXPECT_COLOUR(DrawOne(0xFF00C000, PROGRAM_TEX | PROGRAM_COLORIZE, SDL_PIXELFORMAT_ABGR8888,
                        SDL_PIXELFORMAT_ARGB8888, &colorize),
                0xFFC06060u, 2);
  // An RGB-order source onto an RGB-order target: no exchange in the draw, still the hue asked for.
  EXPECT_COLOUR(DrawOne(0xFF00C000, PROGRAM_TEX | PROGRAM_COLORIZE, SDL_PIXELFORMAT_ARGB8888,
                        SDL_PIXELFORMAT_ARGB8888, &colorize),
                0xFFC06060u, 2);
}

TEST_F(Shaders, MirrorsAndQuarterTurns) {
  StartGraphics(640, 480, 2);
  // A B
  // C D, each texel drawn as 2 x 2 pixels.
  const uint32_t A = kRed, B = kGreen, C = kBlue, D = kWhite;
  Vorlix__Texture* src = MakeTexture(2, 2, {A, B, C, D});
  struct Case {
    bool mirrorX, mirrorY, turn;
    uint32_t topLeft, topRight, bottomLeft, bottomRight;
  };
  const Case cases[] = {
      {false, false, false, A, B, C, D}, {true, false, false, B, A, D, C},
      {false, true, false, C, D, A, B},  {true, true, false, D, C, B, A},
      {false, false, true, C, A, D, B},  // a quarter clockwise
      {true, false, true, A, C, B, D},   {false, true, true, D, B, C, A},
      {true, true, true, B, D, A, C},  // a quarter counter-clockwise
  };
  Vorlix__Texture* target = MakeTarget(4, 4, kBlack);
  for (const Case& c : cases) {
    Clear(target, kBlack);
    Draw(target, src, nullptr, nullptr, Textured(), c.mirrorX, c.mirrorY, c.turn);
    std::vector<uint32_t> p = ReadTexture(target);
    const std::string what = std::string("mirror x ") + (c.mirrorX ? "1" : "0") + " mirror y " +
                             (c.mirrorY ? "1" : "0") + " turn " + (c.turn ? "1" : "0");
    EXPECT_EQ(p[0], c.topLeft) << what;
    EXPECT_EQ(p[3], c.topRight) << what;
    EXPECT_EQ(p[12], c.bottomLeft) << what;
    EXPECT_EQ(p[15], c.bottomRight) << what;
    EXPECT_EQ(p[5], c.topLeft) << what;
  }
  // A source rectangle: only the right column, turned, lies along the top.
  Clear(target, kBlack);
  SDL_Rect column = {1, 0, 1, 2};
  SDL_Rect band = {0, 0, 4, 2};
  Draw(target, src, &column, &band, Textured(), false, false, true);
  std::vector<uint32_t> p = ReadTexture(target);
  EXPECT_EQ(p[0], D);
  EXPECT_EQ(p[3], B);
  EXPECT_EQ(p[8], kBlack);
  Delete(target);
  Delete(src);
}

TEST_F(Shaders, BlendModesOfTexturesAndFills) {
  StartGraphics(640, 480, 2);
  // Half-transparent red over a grey (0x80) background.
  struct Case {
    SDL_BlendMode mode;
    uint32_t expected;
  };
  const Case cases[] = {
      {SDL_BLENDMODE_NONE, 0x80FF0000},   // replaced, alpha included
      {SDL_BLENDMODE_BLEND, 0xFFBF4040},  // mixed by alpha; alpha 0.5 + 1 x 0.5 stays opaque
      {SDL_BLENDMODE_ADD, 0xFFFF8080},    // background + red x alpha
      {SDL_BLENDMODE_MOD, 0xFF800000},    // background x red
  };
  Vorlix__Texture* src = MakeTexture(1, 1, {0x80FF0000});
  for (const Case& c : cases) {
    Vorlix__Texture* target = MakeTarget(4, 4, 0xFF808080);
    vorlix_lockRenderer();
    src->setBlendMode(c.mode);
    vorlix_unlockRenderer();
    Draw(target, src, nullptr, nullptr, Textured());
    EXPECT_COLOUR(TexturePixel(target, 1, 1), c.expected, 2) << "mode " << c.mode;
    Delete(target);
  }
  Delete(src);

  Vorlix__Texture* target = MakeTarget(8, 8, 0xFF808080);
  Vorlix__DrawOptions fill;
  fill.color = 0x800000FF;
  Draw(target, nullptr, nullptr, nullptr, fill);
  EXPECT_COLOUR(TexturePixel(target, 4, 4), 0xFF4040BFu, 2) << "a fill blends";
  fill.noBlend = 1;
  Draw(target, nullptr, nullptr, nullptr, fill);
  EXPECT_COLOUR(TexturePixel(target, 4, 4), 0x800000FFu, 1) << "or replaces";

  Clear(target, kBlack);
  Vorlix__DrawOptions stroke;
  stroke.color = kGreen;
  stroke.outlineRectangle = 1;
  SDL_Rect box = {1, 1, 6, 6};
  Draw(target, nullptr, nullptr, &box, stroke);
  std::vector<uint32_t> p = ReadTexture(target);
  EXPECT_EQ(p[4 * 8 + 4], kBlack) << "the inside is not filled";
  int green = 0;
  for (uint32_t pixel : p) green += pixel == kGreen;
  EXPECT_EQ(green, 20) << "the four sides' outermost pixels, each once";
  EXPECT_EQ(p[1 * 8 + 1], kGreen);
  EXPECT_EQ(p[6 * 8 + 6], kGreen);
  EXPECT_EQ(p[0 * 8 + 0], kBlack) << "nothing outside";
  Delete(target);
}

// What the draws asked of the driver, as the benchmarks report it: each draw call once, the target pixels
// its triangles cover (the outline's four bands, which do not overlap, only their own pixels), a whole
// target's fill as a clear and no draw; and the count itself for strips and lists of every shape.
TEST_F(Shaders, TheDrawStatisticsCountCallsCoveredPixelsAndClears) {
  StartGraphics(640, 480, 2);
  struct Case {
    const char* what;
    SDL_Rect rect;
    Vorlix__DrawOptions options;
    uint64_t draws, pixels, clears;
  };
  Vorlix__DrawOptions blended;
  blended.color = 0x800000FF;
  Vorlix__DrawOptions replacing = blended;
  replacing.noBlend = 1;
  Vorlix__DrawOptions outline = blended;
  outline.outlineRectangle = 1;
  const Case cases[] = {
      {"a fill of part of the target", {1, 2, 3, 5}, blended, 1, 15, 0},
      {"a blended fill of the whole target", {0, 0, 8, 6}, blended, 1, 48, 0},
      {"an unblended fill of the whole target", {0, 0, 8, 6}, replacing, 0, 0, 1},
      {"an outline", {1, 1, 6, 4}, outline, 1, 16, 0},
  };
  Vorlix__Texture* target = MakeTarget(8, 6, kBlack);
  for (const Case& c : cases) {
    vorlix_lockRenderer();
    const VorlixDrawStats before = vorlix_drawStats;
    vorlix_unlockRenderer();
    Draw(target, nullptr, nullptr, &c.rect, c.options);
    vorlix_lockRenderer();
    const VorlixDrawStats after = vorlix_drawStats;
    vorlix_unlockRenderer();
    EXPECT_EQ(after.draws - before.draws, c.draws) << c.what;
    EXPECT_EQ(after.pixels - before.pixels, c.pixels) << c.what;
    EXPECT_EQ(after.clears - before.clears, c.clears) << c.what;
  }
  Delete(target);

  // A 10 x 4 target: the normalised square is 2 x 2 for its 40 pixels.
  const float quadStrip[] = {1, 1, -1, 1, 1, -1, -1, -1};
  const float halfStrip[] = {0, 1, -1, 1, 0, -1, -1, -1};
  const float twoQuads[] = {-1, 1, 0, 1, -1, 0,  0, 1, 0, 0,  -1, 0,    // the top left quarter
                            0,  0, 1, 0, 0,  -1, 1, 0, 1, -1, 0,  -1};  // the bottom right quarter
  const float withDepth[] = {1, 1, 0.5f, -1, 1, 0.5f, 1, -1, 0.5f, -1, -1, 0.5f};
  EXPECT_DOUBLE_EQ(vorlix_coveredPixels(GL_TRIANGLE_STRIP, 4, quadStrip, 2, 10, 4), 40.0);
  EXPECT_DOUBLE_EQ(vorlix_coveredPixels(GL_TRIANGLE_STRIP, 4, halfStrip, 2, 10, 4), 20.0);
  EXPECT_DOUBLE_EQ(vorlix_coveredPixels(GL_TRIANGLE_STRIP, 3, quadStrip, 2, 10, 4), 20.0) << "one triangle";
  EXPECT_DOUBLE_EQ(vorlix_coveredPixels(GL_TRIANGLES, 12, twoQuads, 2, 10, 4), 20.0);
  EXPECT_DOUBLE_EQ(vorlix_coveredPixels(GL_TRIANGLES, 4, twoQuads, 2, 10, 4), 5.0)
      << "a partial triangle is none";
  EXPECT_DOUBLE_EQ(vorlix_coveredPixels(GL_TRIANGLE_STRIP, 4, withDepth, 3, 10, 4), 40.0) << "x y z a vertex";
  EXPECT_DOUBLE_EQ(vorlix_coveredPixels(GL_TRIANGLE_STRIP, 2, quadStrip, 2, 10, 4), 0.0);
}

// A fill that replaces a whole target is made by a clear, any other by a draw: both must leave the same
// bytes, alpha included, for any colour on either channel order. The draw's fill is the same rectangle on
// a target one column wider, which no clear can make.
TEST_F(Shaders, AWholeTargetFillLeavesWhatTheDrawnFillLeaves) {
  StartGraphics(640, 480, 2);
  std::mt19937 random(31);
  std::vector<uint32_t> colours = {0x00000000, 0xFFFFFFFF, 0xFF000000, 0x80808080, 0x7F7F7F7F, 0x01FE02FD};
  for (int i = 0; i < 48; ++i) colours.push_back(static_cast<uint32_t>(random()));
  constexpr int kSide = 6;
  const SDL_Rect rect = {0, 0, kSide, kSide};
  for (uint32_t format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
    Vorlix__Texture* whole = MakeTarget(kSide, kSide, 0xFF336699, format);
    Vorlix__Texture* wider = MakeTarget(kSide + 1, kSide, 0xFF336699, format);
    for (uint32_t colour : colours) {
      Vorlix__DrawOptions fill;
      fill.color = colour;
      fill.noBlend = 1;
      Draw(whole, nullptr, nullptr, &rect, fill);
      Draw(wider, nullptr, nullptr, &rect, fill);
      const std::vector<uint32_t> cleared = ReadTexture(whole), drawn = ReadTexture(wider);
      for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
          ASSERT_EQ(cleared[y * kSide + x], drawn[y * (kSide + 1) + x])
              << std::hex << "colour " << colour << " at " << x << "," << y << " on "
              << SDL_GetPixelFormatName(format);
        }
      }
      EXPECT_EQ(cleared[0], colour) << std::hex << "true colours on " << SDL_GetPixelFormatName(format);
    }
    EXPECT_EQ(TexturePixel(wider, kSide, 0), 0xFF336699u) << "the draw keeps to its rectangle";
    Delete(whole);
    Delete(wider);
  }
}

TEST_F(Shaders, BeamsRunBetweenTheirEndsAcrossTheTexture) {
  StartGraphics(640, 480, 2);
  // A 2 x 32 texture, red in its upper half and blue in the lower: the beam's two edges. Offsets of
  // -8 and 8 take v from 0.25 to 0.75.
  std::vector<uint32_t> pixels(64);
  for (int y = 0; y < 32; ++y) pixels[y * 2] = pixels[y * 2 + 1] = y < 16 ? kRed : kBlue;
  Vorlix__Texture* beam = MakeTexture(2, 32, pixels);
  Vorlix__Texture* target = MakeTarget(32, 32, kBlack);
  // Edge offsets move a horizontal beam's sides along x by offset / width in normalised units (half as
  // many pixels): -8 and 8 give columns 12 to 19 around x 16.
  vorlix_lockRenderer();
  vorlix_setRenderTarget(target);
  vorlix_drawBeam(16, 4, 16, 28, -8, 8, false, beam);
  vorlix_endShaderRendering();
  vorlix_unlockRenderer();
  EXPECT_EQ(TexturePixel(target, 13, 16), kRed);
  EXPECT_EQ(TexturePixel(target, 18, 16), kBlue);
  EXPECT_EQ(TexturePixel(target, 11, 16), kBlack);
  EXPECT_EQ(TexturePixel(target, 20, 16), kBlack);
  EXPECT_EQ(TexturePixel(target, 16, 2), kBlack) << "it starts at its first end";
  EXPECT_EQ(TexturePixel(target, 16, 29), kBlack) << "and ends at its second";

  Clear(target, kBlack);
  vorlix_lockRenderer();
  vorlix_setRenderTarget(target);
  vorlix_drawBeam(4, 16, 28, 16, -8, 8, true, beam);
  vorlix_endShaderRendering();
  vorlix_unlockRenderer();
  EXPECT_EQ(TexturePixel(target, 16, 13), kRed);
  EXPECT_EQ(TexturePixel(target, 16, 18), kBlue);
  EXPECT_EQ(TexturePixel(target, 16, 10), kBlack);
  EXPECT_EQ(TexturePixel(target, 2, 16), kBlack);
  Delete(target);
  Delete(beam);
}

TEST_F(Shaders, TheSwitchAnimationFadesAndPixelatesTheShieldInTheCorner) {
  StartGraphics(300, 240, 2);
  // 40 x 20: vertical stripes of white and black two texels (four pixels of the quad) wide, opaque.
  std::vector<uint32_t> stripes(40 * 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) stripes[y * 40 + x] = (x / 2) % 2 ? kBlack : kWhite;
  Vorlix__Texture* shield = MakeTexture(40, 20, stripes);
  auto frame = [&](int n, bool toSD) {
    vorlix_lockRenderer();
    vorlix_renderer->setRenderTarget(nullptr);
    vorlix_renderer->setDrawColor(0, 0, 255, 255);
    vorlix_renderer->clear();
    vorlix_drawSwitchAnimationFrame(n, 30, toSD, shield);
    vorlix_unlockRenderer();
    return ReadWindow();
  };
  // The quad: a sixth of the window high (40), as wide as the shield's aspect makes it (80).
  auto changes = [](const std::vector<uint32_t>& p, int y) {
    int count = 0;
    for (int x = 1; x < 80; ++x) count += p[y * 300 + x] != p[y * 300 + x - 1];
    return count;
  };
  std::vector<uint32_t> start = frame(0, false);  // towards HD: cells of 51 pixels, alpha 0
  EXPECT_EQ(start[10 * 300 + 10], kBlue) << "alpha 0: nothing shows";
  std::vector<uint32_t> sharp = frame(8, false);  // cells of 37.7 pixels of the window: 10 of the quad
  std::vector<uint32_t> fine = frame(22, true);   // towards SD, 1 + 50 x 22 / 30: the same cells
  EXPECT_EQ(changes(sharp, 20), changes(fine, 20));
  std::vector<uint32_t> last = frame(29, false);  // cells of 2.7 (less than a pixel of the quad): stripes
  std::vector<uint32_t> first = frame(1, true);   // cells of 2.7 as well
  EXPECT_GT(changes(last, 20), changes(sharp, 20));
  EXPECT_EQ(changes(last, 20), changes(first, 20));
  std::vector<uint32_t> full = frame(10, false);
  EXPECT_EQ(full[20 * 300 + 79] == kWhite || full[20 * 300 + 79] == kBlack, true) << "inside the quad";
  EXPECT_EQ(full[20 * 300 + 81], kBlue) << "right of the quad";
  EXPECT_EQ(full[41 * 300 + 10], kBlue) << "below the quad";
  // Alpha 3/7 on frame 3 and on frame 27: a white cell over blue.
  for (int n : {3, 27}) {
    std::vector<uint32_t> p = frame(n, true);
    uint32_t mixedWhite = 0;
    for (int x = 0; x < 80 && !mixedWhite; ++x) {
      if (((p[20 * 300 + x] >> 16) & 0xFF) > 0x40) mixedWhite = p[20 * 300 + x];
    }
    EXPECT_COLOUR(mixedWhite, 0xFF6D6DFFu, 2) << "frame " << n;
  }
  Delete(shield);
}

TEST_F(Shaders, AShaderThatFailsToCompileOrLinkStopsTheProgram) {
  const char* vertex =
      "#version 100\nattribute vec2 a_vertex;\nvoid main() { gl_Position = vec4(a_vertex, 0.0, 1.0); }\n";
  EXPECT_EXIT(
      {
        StartGraphics(320, 240, 2);
        vorlix_lockRenderer();
        GLuint program = 0;
        vorlix_buildProgramFromSources(
            &program, TEX_SHADER, vertex,
            "#version 100\nprecision mediump float;\nvoid main() { gl_FragColor = oops; }\n");
      },
      testing::ExitedWithCode(1),
      testing::AllOf(testing::HasSubstr("Failed to compile shader:\n#version 100\nprecision mediump float;"),
                     testing::HasSubstr("oops")));
  // The fragment stage reads a varying that the vertex stage never writes: a link error.
  EXPECT_EXIT(
      {
        StartGraphics(320, 240, 2);
        vorlix_lockRenderer();
        GLuint program = 0;
        vorlix_buildProgramFromSources(&program, TEX_SHADER, vertex,
                                       "#version 100\nprecision mediump float;\nvarying vec4 "
                                       "v_missing;\nvoid main() { gl_FragColor = v_missing; }\n");
      },
      testing::ExitedWithCode(1), testing::HasSubstr("Failed to link program 'TEX_SHADER'"));
  EXPECT_THAT(CrashDump(), testing::HasSubstr("VORLIX_HALT at src/render/vorlix_shader.cpp"));
}

}  // namespace
