// The HD assets: the loose images loaded by HD factor and released, the flag lookup, the HD fonts and
// their glyph lines, the sprite flag table and its lines, spell effects drawn, halts that name what is
// missing, and the sample data set's HD archives, images and fonts loaded as the program loads them.
#include "render/vorlix_hdassets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "render/PakManager.h"
#include "render/bitmap16.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "render/vorlix_namesets.h"
#include "render/vorlix_shader.h"
#include "render/vorlix_texture.h"
#include "shell/vorlix.h"
#include "support/graphics_fixture.h"
#include "support/hd_text_writer.h"
#include "support/sample_data.h"
#include "support/sample_hd.h"

using testing::HasSubstr;

namespace {

// Each test puts asset files under a temporary home directory, starts graphics or calls a loader
// directly, and then looks at the global textures, the font table and pixels read back. Halts run
// inside EXPECT_EXIT, which executes its statement in a child process, so the exit ends only that
// child. The log and crash dump it wrote stay on disk, and the parent reads them through Log and
// CrashDump. A file must therefore be written, removed or spoiled before the start or load that is
// meant to meet it. The plain TEST cases use no fixture and feed text straight to the parsers.
class HdAssets : public GraphicsTest {
 protected:
  std::string Log() { return home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/vorlix_log.txt"); }
  std::string CrashDump() { return home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/crash.dmp"); }
  // Tests that check Log call this first. Standard output is captured and thrown away, so whatever
  // opening the logs prints stays out of the test's own output.
  static void OpenLog() {
    vorlix_vorlixReport = 1;
    testing::internal::CaptureStdout();
    vorlix_openLogs();
    testing::internal::GetCapturedStdout();
  }
  // The query runs under the renderer lock, so the caller must not already hold it. Width and
  // height start at 0, so a query that fills in nothing shows up as 0 x 0.
  static std::pair<int, int> Size(Vorlix__Texture* t) {
    int w = 0, h = 0;
    vorlix_lockRenderer();
    t->query(nullptr, &w, &h);
    vorlix_unlockRenderer();
    return {w, h};
  }
};

TEST_F(HdAssets, TheScreenLoadsFlagsFontsEffectsAndTheShieldAndReleasesThem) {
  StartGraphics(640, 480, 2);
  // The globals are copied here, so this has to come after StartGraphics. The order matters too:
  // index i must match both names[i] and flag code 63 + i, so vorlix_flagBlueWin at index 7
  // answers to code 70.
  Vorlix__Texture* const flags[] = {vorlix_flagGrey,   vorlix_flagRed,     vorlix_flagBlue,
                                    vorlix_flagBrown,  vorlix_flagGreen,   vorlix_flagOrange,
                                    vorlix_flagPurple, vorlix_flagBlueWin, vorlix_flagFlesh};
  const char* const names[] = {"flag_grey",   "flag_red",    "flag_blue",    "flag_brown", "flag_green",
                               "flag_orange", "flag_purple", "flag_bluewin", "flag_flesh"};
  for (int i = 0; i < 9; ++i) {
    ASSERT_NE(flags[i], nullptr) << names[i];
    EXPECT_STREQ(flags[i]->name, names[i]);
    EXPECT_EQ(vorlix_getFlagTexture(63 + i), flags[i]) << 63 + i;
    EXPECT_EQ(flags[i]->getBlendMode(), SDL_BLENDMODE_BLEND);
  }
  EXPECT_EQ(Size(vorlix_flagRed), std::make_pair(24, 20)) << "the _x2 image";
  for (Vorlix__Texture* t :
       {vorlix_whiteBeamTexture, vorlix_greenBeamTexture, vorlix_rainbowTexture, vorlix_lightningTexture})
    ASSERT_NE(t, nullptr);
  EXPECT_STREQ(vorlix_rainbowTexture->name, "rainbow");
  ASSERT_NE(vorlix_switchAnimTex, nullptr);
  EXPECT_STREQ(vorlix_switchAnimTex->name, "data/shield.png");
  EXPECT_EQ(vorlix_fonts.size(), SampleHdFontNames().size());
  // The request is in lower case while the font is listed as SMALFONT.FNT, so this also covers the
  // lookup's change of case.
  Vorlix__FontInfo* font = vorlix_getFont("smalfont.fnt");
  EXPECT_TRUE(font->glyphs['A'].present);
  EXPECT_FALSE(font->glyphs[200].present);
  // Loading reads only the glyph data. The texture appears with the first vorlix_fontTexture call,
  // and a second call must return the same pointer instead of making another.
  EXPECT_EQ(font->texture, nullptr) << "made by the first glyph drawn";
  Vorlix__Texture* texture = vorlix_fontTexture(*font, false);
  ASSERT_NE(texture, nullptr);
  EXPECT_STREQ(texture->name, "SMALFONT.FNT");
  EXPECT_EQ(texture->getBlendMode(), SDL_BLENDMODE_BLEND);
  EXPECT_EQ(vorlix_fontTexture(*font, false), texture) << "made once";

  // Shutdown has to null the globals as well as release the textures. The local copies in flags,
  // font and texture must not be used after this.
  ShutdownGraphics();
  EXPECT_EQ(vorlix_flagRed, nullptr);
  EXPECT_EQ(vorlix_lightningTexture, nullptr);
  EXPECT_EQ(vorlix_switchAnimTex, nullptr);
  EXPECT_TRUE(vorlix_fonts.empty());
}

TEST_F(HdAssets, TheHDFactorPicksTheImages) {
  StartGraphics(640, 480, 3);
  // The same flag is 24 x 20 at factor 2 and 36 x 30 here, that is 12 x 10 times the factor.
  EXPECT_EQ(Size(vorlix_flagRed), std::make_pair(36, 30)) << "data/flags/flag_red.png";
  EXPECT_EQ(Size(vorlix_whiteBeamTexture), std::make_pair(48, 48)) << "white_beam_x3.png";
  std::string error;
  // The menu images are written after graphics have started, because borders and swords have load
  // calls of their own. The files must exist before those two calls.
  ASSERT_TRUE(WriteMenuHdAssets(".", error)) << error;
  vorlix_loadMenuBorders();
  vorlix_loadSwordTextures();
  EXPECT_EQ(Size(vorlix_leftBorder), std::make_pair(384, 1800));
  EXPECT_STREQ(vorlix_rightBorder->name, "mainmenu_right_border");
  EXPECT_STREQ(vorlix_sword[9]->name, "data/bitmaps/sword_x3/sword_9") << "the path, as long as a name keeps";
  vorlix_releaseSwordTextures();
  vorlix_releaseMenuBorders();
  for (Vorlix__Texture* t : vorlix_sword) EXPECT_EQ(t, nullptr);
  EXPECT_EQ(vorlix_leftBorder, nullptr);
}

TEST_F(HdAssets, FlagCodesOutsideTheTableAndUnknownFontsHalt) {
  StartGraphics(640, 480, 2);
  // 62 and 72 are the nearest codes outside the valid range of 63 to 71, so an off-by-one at
  // either end shows.
  for (int code : {62, 72}) {
    EXPECT_EXIT(vorlix_getFlagTexture(code), testing::ExitedWithCode(1), "Assert Failed") << code;
    EXPECT_THAT(CrashDump(), HasSubstr("VORLIX_ASSERT(playerColor >= 63 && playerColor <= 71) failed"));
  }
  EXPECT_EXIT(vorlix_getFont("nofont.fnt"), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(CrashDump(), HasSubstr("VORLIX_ASSERT(it != vorlix_fonts.end()) failed"));
}

TEST_F(HdAssets, AMissingImageOrFontFileHaltsNamingItsPath) {
  // The full set is written first so that exactly one file can then be taken away, which ties the
  // halt to that file.
  WriteHdAssetsHere(2);
  OpenLog();
  std::filesystem::remove("data/effects/rainbow_x2.png");
  EXPECT_EXIT(StartGraphics(640, 480, 2), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(Log(), HasSubstr("HD image 'data/effects/rainbow_x2.png' can't be loaded"));
  EXPECT_THAT(CrashDump(), HasSubstr("vorlix_rainbowTexture != NULL"));

  // The earlier start happened in a child process, so the parent still has no graphics running and
  // can go on with factor 3 and its fonts_x3 folder.
  WriteHdAssetsHere(3);
  std::filesystem::remove("data/LOC/EN/fonts_x3/BIGFONT.FNT.png");
  EXPECT_EXIT(StartGraphics(640, 480, 3), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(Log(), HasSubstr("HD font image 'data/LOC/EN/fonts_x3/BIGFONT.FNT.png' can't be loaded"));

  // An image that is there but cannot be decoded halts where the font is first drawn, naming it.
  WriteHdAssetsHere(3);
  home.WriteFile("data/LOC/EN/fonts_x3/BIGFONT.FNT.png", "not a picture");
  // EXPECT_EXIT matches its pattern against the child's stderr. Printing "started" after
  // StartGraphics proves that the undecodable image passed the start and halted only in
  // vorlix_fontTexture.
  EXPECT_EXIT(
      {
        StartGraphics(640, 480, 3);
        fprintf(stderr, "started\n");
        vorlix_fontTexture(*vorlix_getFont("bigfont.fnt"), false);
      },
      testing::ExitedWithCode(1), "started.*Assert Failed");
  EXPECT_THAT(CrashDump(), HasSubstr("VORLIX_ASSERT(tmp) failed"));

  // A list holding only white space opens but yields no names, which is a different halt from the
  // missing list tested after it.
  home.WriteFile("data/LOC/EN/fonts_x3/fontList.txt", " \n");
  EXPECT_EXIT(StartGraphics(640, 480, 3), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(CrashDump(), HasSubstr("VORLIX_ASSERT(fontList.size() > 0) failed"));
  std::filesystem::remove("data/LOC/EN/fonts_x3/fontList.txt");
  EXPECT_EXIT(StartGraphics(640, 480, 3), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(Log(), HasSubstr("can't open data/LOC/EN/fonts_x3/fontList.txt"));
  EXPECT_THAT(CrashDump(), HasSubstr("fontListFile.is_open()"));
}

TEST_F(HdAssets, AFontListedInLowerCaseIsNeverFound) {
  WriteHdAssetsHere(2);
  home.WriteFile("data/LOC/EN/fonts_x2/fontList.txt", "SMALFONT.FNT lower.fnt\n");
  // The second font gets complete copies of a working font's glyph lines and image, so its name is
  // the only thing that can make the lookup fail.
  home.WriteFile("data/LOC/EN/fonts_x2/lower.fnt.txt",
                 home.ReadFile("data/LOC/EN/fonts_x2/SMALFONT.FNT.txt"));
  home.WriteFile("data/LOC/EN/fonts_x2/lower.fnt.png",
                 home.ReadFile("data/LOC/EN/fonts_x2/SMALFONT.FNT.png"));
  StartGraphics(640, 480, 2);
  // The table keeps the key "lower.fnt" as listed, yet asking for exactly that name halts, while
  // "smalfont.fnt" finds SMALFONT.FNT. A font therefore has to be listed in upper case to be
  // reachable.
  EXPECT_EQ(vorlix_fonts.count("lower.fnt"), 1u) << "stored as written";
  EXPECT_EXIT(vorlix_getFont("lower.fnt"), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_NE(vorlix_getFont("smalfont.fnt"), nullptr);
}

TEST_F(HdAssets, FontNamesThatAreNotPlainFileNamesAreRefused) {
  WriteHdAssetsHere(2);
  OpenLog();
  // A font outside the fonts folder, reachable by a path: it must never be loaded.
  home.WriteFile("data/LOC/EN/outside.txt", home.ReadFile("data/LOC/EN/fonts_x2/SMALFONT.FNT.txt"));
  home.WriteFile("data/LOC/EN/outside.png", home.ReadFile("data/LOC/EN/fonts_x2/SMALFONT.FNT.png"));
  // The path has no extension because the loader adds .txt and .png to a listed name. With the two
  // files above in place, a refusal cannot be mistaken for a missing file.
  const std::string absolute = home.root() + "/data/LOC/EN/outside";
  home.WriteFile("data/LOC/EN/fonts_x2/fontList.txt", "SMALFONT.FNT ../outside " + absolute + " ..\n");
  StartGraphics(640, 480, 2);
  // A refused name is logged and skipped without halting, so the start goes through with the one
  // good font.
  EXPECT_EQ(vorlix_fonts.size(), 1u);
  EXPECT_EQ(vorlix_fonts.count("SMALFONT.FNT"), 1u);
  for (const std::string& name : {std::string("../outside"), absolute, std::string("..")})
    EXPECT_THAT(Log(), HasSubstr("fontList.txt names '" + name + "', not a plain file name: refused")) << name;
}

TEST(HdFontList, NamesAreWordsAndOnlyPlainFileNamesAreTaken) {
  std::vector<std::string> names, refused;
  // Names are split at spaces, tabs, CR LF and blank lines, and the last one needs no line feed.
  // Both result lists keep the order of the text.
  vorlix_parseFontList("SMALFONT.FNT ../outside\tVerd10B.fnt\r\n.. a\\b /abs\n\n  tiny.fnt", names, refused);
  EXPECT_EQ(names, (std::vector<std::string>{"SMALFONT.FNT", "Verd10B.fnt", "tiny.fnt"}));
  EXPECT_EQ(refused, (std::vector<std::string>{"../outside", "..", "a\\b", "/abs"}));
}

TEST(HdFontGlyphs, LinesFillTheirGlyphsAndBadOnesAreSkipped) {
  HdGlyph a;
  a.code = 65;
  a.bearing = -2;
  a.width = 12;
  a.height = 20;
  a.x = 30;
  a.y = 40;
  a.advance = 14;
  a.rotated = true;
  HdGlyph b = a;
  b.code = 66;
  b.rotated = false;
  const std::string text = HdGlyphLine(a, 3) + "\n" + "300 0 0 0 0 1 1 0 0 0 1 9 0\n" +
                           "-1 0 0 0 0 1 1 0 0 0 1 9 0\n" + "67 0 0 0 0 1 1 0 0 0 1 4\n" +
                           "68 0 0 0 0 1 1 0 0 0 1 4 2\n" + "69 x 0 0 0 1 1 0 0 0 1 4 0\n" +
                           HdGlyphLine(b, 5);
  auto font = std::make_unique<Vorlix__FontInfo>();
  std::vector<std::string> rejected;
  vorlix_parseFontGlyphs(text, *font, rejected);
  const Vorlix__GlyphInfo& g = font->glyphs[65];
  ASSERT_TRUE(g.present);
  EXPECT_TRUE(g.rotated);
  // The 11 stored numbers leave out the last two of a line, the padding and the rotated flag. The
  // padding goes to the font and the flag to the glyph.
  const int32_t expected[11] = {65, 0, 0, -2, 0, 12, 20, 30, 40, 14, 18};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(g.values[i], expected[i]) << "number " << i + 1;
  EXPECT_TRUE(font->glyphs[66].present);
  EXPECT_FALSE(font->glyphs[66].rotated);
  // 44 is 300 cut to a byte and 255 is -1 cut to a byte. Both must stay absent, which shows that a
  // code out of range is not wrapped into another glyph's slot.
  for (int code : {67, 68, 69, 44, 255}) EXPECT_FALSE(font->glyphs[code].present) << code;
  EXPECT_EQ(font->padding, 5) << "the last line's";
  EXPECT_EQ(rejected,
            (std::vector<std::string>{"line 3: glyph code 300 is outside 0 to 255",
                                      "line 4: glyph code -1 is outside 0 to 255", "line 5: not 13 numbers",
                                      "line 6: the rotated flag must be 0 or 1", "line 7: not 13 numbers"}));
}

TEST(SpriteFlags, LinesGiveEachFrameItsFlags) {
  // A line is a name, a count, and then x, y and flag for each entry. SHORT promises 2 entries, so
  // 6 numbers, but has 3. BAD has a letter for a number and FLAG a flag of 2. LONG is valid apart
  // from its length: 12 characters plus 400 spaces makes 412.
  const std::string text = SpriteFlagsLine("MINE0", {{12, 4, true}}) + SpriteFlagsLine("NONE", {}) +
                           SpriteFlagsLine("TOWN", {{1, 2, false}, {3, 4, true}}) + "\r\n   \n" +
                           SpriteFlagsLine("TOWN", {{5, 6, true}, {7, 8, false}, {9, 10, true}}) +
                           "SHORT 2 1 2 1\n" + "BAD 1 1 x 1\n" + "FLAG 1 1 1 2\n" + "LONG 1 1 1 1" +
                           std::string(400, ' ') + "\n" + SpriteFlagsLine("AFTER", {{0, 0, true}}) +
                           "LAST 1 9 9 0";
  VorlixSpriteFlagTable table;
  std::vector<std::string> rejected;
  std::string error;
  // Malformed lines are collected in rejected and parsing goes on, so the result is still true
  // with four of them.
  ASSERT_TRUE(vorlix_parseSpriteFlags(text, table, rejected, error)) << error;
  ASSERT_EQ(table.count("MINE0"), 1u);
  EXPECT_EQ(table["MINE0"].size(), 1u);
  EXPECT_EQ(table["MINE0"][0].x, 12);
  EXPECT_TRUE(table["MINE0"][0].flag);
  EXPECT_TRUE(table["NONE"].empty());
  ASSERT_EQ(table["TOWN"].size(), 3u) << "the later line replaces the list";
  EXPECT_EQ(table["TOWN"][2].y, 10);
  EXPECT_FALSE(table["TOWN"][1].flag);
  for (const char* name : {"SHORT", "BAD", "FLAG", "LONG"}) EXPECT_EQ(table.count(name), 0u) << name;
  EXPECT_EQ(table.count("AFTER"), 1u) << "an over-long line is rejected whole, not read in pieces";
  EXPECT_EQ(table.count("LAST"), 1u) << "a last line without a line feed counts";
  ASSERT_EQ(rejected.size(), 4u);
  EXPECT_EQ(rejected[0], "line 7: fewer fields than 2 flags need");
  EXPECT_EQ(rejected[3], "line 10: 412 characters, the limit is 400");

  VorlixSpriteFlagTable other;
  // A count outside 0 to 4 fails the whole parse, unlike a malformed line. FIVE carries all 15
  // numbers its count needs, so only the count can be the cause.
  EXPECT_FALSE(
      vorlix_parseSpriteFlags("OK 0\nFIVE 5 1 1 1 2 2 1 3 3 1 4 4 1 5 5 1\n", other, rejected, error));
  EXPECT_EQ(error, "line 2: 'FIVE' has 5 flags, at most 4");
  EXPECT_FALSE(vorlix_parseSpriteFlags("NEG -1\n", other, rejected, error));
}

// Deriving gives these tests a suite name of their own with the same helpers. They do not start
// graphics, since the flag table needs none.
class SpriteFlagsFile : public HdAssets {};

TEST_F(SpriteFlagsFile, TheStartUpTableAnswersByFrameName) {
  home.WriteFile("data/spriteFlagsInfo.txt", SpriteFlagsLine("AVCTOWN0", {{10, 20, true}, {30, 40, false}}));
  vorlix_loadSpriteFlagsInfo();
  // A frame has at most VORLIX_MAX_FLAGS_BY_BUILD flags, because loading halts on a larger count,
  // so an array of this size holds any answer. A null array asks for the count alone.
  Vorlix__SpriteFlag flags[VORLIX_MAX_FLAGS_BY_BUILD];
  EXPECT_EQ(vorlix_getSpriteFlags("AVCTOWN.DEF", "AVCTOWN0", nullptr), 2) << "counted only";
  EXPECT_EQ(vorlix_getSpriteFlags("AVCTOWN.DEF", "AVCTOWN0", flags), 2);
  EXPECT_EQ(flags[1].x, 30);
  EXPECT_FALSE(flags[1].flag);
  // An unlisted frame gives 0 and does not halt, even when another frame of the same DEF is
  // listed.
  EXPECT_EQ(vorlix_getSpriteFlags("AVCTOWN.DEF", "AVCTOWN1", flags), 0);
}

TEST_F(SpriteFlagsFile, AMissingTableOrACountAboveFourHalts) {
  OpenLog();
  EXPECT_EXIT(vorlix_loadSpriteFlagsInfo(), testing::ExitedWithCode(1), "\\[Error\\]");
  EXPECT_THAT(Log(), HasSubstr("can't find the file data/spriteFlagsInfo.txt\nVORLIX_HALT at"));
  // The first line is valid and the second has one flag too many. The parser only returns false
  // for that; the loader turns it into a halt.
  home.WriteFile("data/spriteFlagsInfo.txt", "A 1 1 1 1\nB 5 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n");
  EXPECT_EXIT(vorlix_loadSpriteFlagsInfo(), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(Log(), HasSubstr("data/spriteFlagsInfo.txt: line 2: 'B' has 5 flags, at most 4"));
  EXPECT_THAT(CrashDump(), HasSubstr("nbFlags >= 0 && nbFlags <= VORLIX_MAX_FLAGS_BY_BUILD"));
  // Every line becomes a string: a file past the limit is not read at all.
  home.WriteFile("data/spriteFlagsInfo.txt", std::string(VORLIX_HD_TEXT_FILE_LIMIT + 1, '\n'));
  EXPECT_EXIT(vorlix_loadSpriteFlagsInfo(), testing::ExitedWithCode(1), "\\[Error\\]");
  EXPECT_THAT(Log(), HasSubstr("data/spriteFlagsInfo.txt is larger than any HD text file (4194304 bytes)\n"));
}

TEST_F(HdAssets, EffectsDrawTheirStripAsABeamAtTheHDScale) {
  StartGraphics(640, 480, 2);
  Vorlix__Texture* target = MakeTarget(100, 100, 0xFF000000);
  // A horizontal white beam along y = 25 (50 in HD), 6 SD pixels either side of it.
  vorlix_drawEffect(5, 25, 45, 25, -3, 3, true, 1, target);
  // The shift and mask take the red byte of an ARGB pixel, which is 0xFF for pure white and 0 for
  // the black background. A lower bound leaves room for blending and filtering.
  const uint32_t middle = TexturePixel(target, 50, 50);
  EXPECT_GT((middle >> 16) & 0xFF, 0xC0u) << ColourText(middle);
  EXPECT_EQ(TexturePixel(target, 50, 80), 0xFF000000u) << "outside the beam";
  EXPECT_EQ(TexturePixel(target, 95, 50), 0xFF000000u) << "past its end (45 x 2)";
  // Without this clear, the beam drawn before would still be at the pixel that kind 6 must leave
  // black.
  Clear(target, 0xFF000000);
  vorlix_drawEffect(5, 25, 45, 25, -3, 3, true, 6, target);
  EXPECT_EQ(TexturePixel(target, 50, 50), 0xFF000000u) << "kind 6 has no strip and draws nothing";
  EXPECT_EXIT(vorlix_drawEffect(0, 0, 1, 1, 0, 0, false, 7, target), testing::ExitedWithCode(1),
              "\\[Error\\]");
  Delete(target);
}

// The sample data set as `make run` installs it, read as the program reads it.
TEST_F(HdAssets, TheSampleDataSetsHDArchivesImagesAndFontsLoad) {
  WriteSampleDataHere();
  WriteConfig(DefaultConfigText());
  testing::internal::CaptureStdout();
  StartPortLayer();
  testing::internal::GetCapturedStdout();
  for (PakManager* pak : {bitmapPAK_com, spritePAK_com, bitmapPAK_loc, spritePAK_loc})
    ASSERT_NE(pak, nullptr);
  EXPECT_EQ(vorlix_getSpriteFlags("", "STOWN0", nullptr), 2);
  // The factor is read after StartPortLayer has run with the configuration written above, so the
  // checks below scale by vorlix_hdFactor and not by a fixed number.
  StartGraphics(1280, 720, vorlix_hdFactor);
  for (int f : {2, 3}) {
    // Both factors' archives hold the default bitmap's sheet first.
    testing::internal::CaptureStdout();
    PakManager* pak = PakManager::open(
        fopen(("data/bitmap_DXT_com_x" + std::to_string(f) + ".pak").c_str(), "rb"), "sample");
    testing::internal::GetCapturedStdout();
    ASSERT_GE(pak->entryList().size(), 1u);
    EXPECT_STREQ(pak->entryList()[0].name, "DFAULT24");
    delete pak;
  }
  ResourceManager::SetLocFolder(vorlix_getLocFolder());
  testing::internal::CaptureStdout();
  ResourceManager::Init();
  testing::internal::GetCapturedStdout();
  // The .pcx name has to lead to the sheet entry DFAULT24. The test does not delete this bitmap,
  // whereas the credits further down are held in a unique_ptr.
  Bitmap16Bit* missing = ResourceManager::GetBitmap16("dfault24.pcx");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->Width, 64);
  EXPECT_TRUE(missing->bitmapSheetInfo.rotated) << "the sample sheet stores it turned";
  // The HD frame shows the same picture as the pixels: the grey border, the card, the red cross.
  Bitmap16Bit target(64, 48, "read back");
  // Clearing first makes sure that a copy that draws nothing cannot pass on leftover contents.
  target.FillRect(0, 0, 64, 48, 0);
  missing->CopyClippedTo(0, 0, 64, 48, &target, 0, 0, 0);
  const int f = vorlix_hdFactor;
  // Each bitmap pixel covers an f x f block of the texture, and adding f / 2 reads near its
  // middle, away from blended edges. At factor 2, pixel (10, 24) is read at (21, 49). The
  // comparison allows a difference of 12 because DXT compression is lossy.
  for (auto [x, y] : {std::pair{0, 0}, {10, 24}, {32, 24}, {5, 2}, {60, 40}})
    EXPECT_COLOUR(TexturePixel(target.texture, x * f + f / 2, y * f + f / 2),
                  vorlix_colour16ToArgb(missing->Pixel(x, y), 255), 12)
        << x << "," << y;
  std::unique_ptr<Bitmap16Bit> credits(Bitmap16Bit::LoadCredits());
  EXPECT_EQ(credits->Width, 800);
  // The backdrop's HD image covers the whole picture at the factor: copied onto a screen-sized bitmap,
  // its corners and middle show what the pixels show.
  Bitmap16Bit screen(800, 600, "backdrop read back");
  screen.FillRect(0, 0, 800, 600, 0);
  credits->CopyClippedTo(0, 0, 800, 600, &screen, 0, 0, 0);
  // The far corner checks the full extent: at factor 2, pixel (799, 599) is read at (1599, 1199),
  // the last one of a 1600 x 1200 texture.
  for (auto [x, y] : {std::pair{0, 0}, {799, 0}, {400, 300}, {0, 599}, {799, 599}})
    EXPECT_COLOUR(TexturePixel(screen.texture, x * f + f / 2, y * f + f / 2),
                  vorlix_colour16ToArgb(credits->Pixel(x, y), 255), 12)
        << x << "," << y;
  // The resource manager's state is static and would carry over into later tests in the same
  // process, so it is reset once its bitmaps are no longer used.
  ResourceManager::ResetForTests();
}

}  // namespace
