// HD sprite sheets: the description's lines and their errors, sheets loaded from the PAK archives with
// their pages, frame lookups, shared sheets and their release, and sheet frames drawn plain, mirrored
// and turned, read back.
#include "render/vorlix_spritesheet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "render/PakManager.h"
#include "render/sdlgraph.h"
#include "render/vorlix_hdassets.h"
#include "render/vorlix_shader.h"
#include "render/vorlix_texture.h"
#include "shell/vorlix.h"
#include "support/dds_writer.h"
#include "support/graphics_fixture.h"
#include "support/pak_writer.h"
#include "support/sheet_writer.h"

using testing::HasSubstr;

namespace {

// What one call of the parser gave back, kept together so that a test can look at the result, the
// frames and the error text. ok has no starting value of its own: Parse sets it from the parser's
// return before handing the struct out.
struct Parsed {
  bool ok;
  std::string error;
  VorlixSheetFrameMap frames;
  bool hasShadow = false;
};

// Runs the parser under the fixed sheet name TESTSHEET, so that error texts can be compared whole.
// With the default of two pages, page numbers 0 and 1 are accepted and 2 is refused.
Parsed Parse(const std::string& text, uint32_t pages = 2) {
  Parsed p;
  p.ok = vorlix_parseSheetDescription(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "TESTSHEET",
                                      pages, p.frames, p.hasShadow, p.error);
  return p;
}

TEST(SheetDescription, FieldsMakeFramesAndShadows) {
  // A line is the name, the page, the margins left, right, top and bottom, then x, y, width,
  // height, the turned flag and the shadow flag: 12 fields. With the shadow flag at 1, ten more
  // follow: the shadow's page, x, y, width, height, turned flag and four margins, 22 in total. The
  // first line here ends in a carriage return and line feed, the second in a line feed alone.
  Parsed p =
      Parse("PLAIN 0 0 0 0 0 10 20 30 40 0 0\r\nSHADOWED 0 1 2 3 4 10 20 30 40 0 1 1 5 6 7 8 1 0 0 0 0\n");
  ASSERT_TRUE(p.ok) << p.error;
  ASSERT_EQ(p.frames.size(), 2u);
  const Vorlix__SheetFrameInfo& plain = p.frames.at("PLAIN");
  EXPECT_EQ(plain.sheetId, 0);
  EXPECT_EQ(plain.x, 10);
  EXPECT_EQ(plain.y, 20);
  EXPECT_EQ(plain.width, 30);
  EXPECT_EQ(plain.height, 40);
  EXPECT_FALSE(plain.rotated);
  EXPECT_FALSE(plain.hasShadow);
  EXPECT_EQ(plain.marginLeft + plain.marginRight + plain.marginTop + plain.marginBottom, 0);
  const Vorlix__SheetFrameInfo& s = p.frames.at("SHADOWED");
  EXPECT_EQ(s.marginLeft, 1);
  EXPECT_EQ(s.marginRight, 2);
  EXPECT_EQ(s.marginTop, 3);
  EXPECT_EQ(s.marginBottom, 4);
  EXPECT_TRUE(s.hasShadow);
  EXPECT_EQ(s.shadowSheetId, 1);
  EXPECT_EQ(s.shadowX, 5);
  EXPECT_EQ(s.shadowY, 6);
  EXPECT_EQ(s.shadowWidth, 7);
  EXPECT_EQ(s.shadowHeight, 8);
  EXPECT_TRUE(s.shadowRotated);
  EXPECT_TRUE(p.hasShadow);
  // The writer's lines read back as they were written.
  Parsed again = Parse(SheetDescriptionLine("PLAIN", plain) + SheetDescriptionLine("SHADOWED", s));
  ASSERT_TRUE(again.ok) << again.error;
  EXPECT_EQ(again.frames.at("SHADOWED").shadowMarginBottom, s.shadowMarginBottom);
  EXPECT_EQ(again.frames.at("SHADOWED").shadowY, 6);
}

TEST(SheetDescription, LinesAreReadOnlyWhenEndedAndBlankOnesSkipped) {
  // Four pieces: an empty line, one of spaces and a tab, the frame A, and LAST, which has no line
  // feed. Only A becomes a frame, and neither the blank lines nor the unended one makes the parse
  // fail.
  Parsed p = Parse("\n   \t\nA 0 0 0 0 0 0 0 4 4 0 0\nLAST 0 0 0 0 0 0 0 4 4 0 0");
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.frames.size(), 1u);
  EXPECT_EQ(p.frames.count("LAST"), 0u) << "a last line without its line feed is not read";
  EXPECT_TRUE(Parse("").ok);
  // Ninety-nine characters are a line; a hundred are refused.
  std::string name(99 - std::string(" 0 0 0 0 0 0 0 4 4 0 0").size(), 'N');
  // The eleven numbers with their spaces take 22 characters, so the name has 77 and the line
  // exactly 99.
  EXPECT_TRUE(Parse(name + " 0 0 0 0 0 0 0 4 4 0 0\n").ok);
  EXPECT_TRUE(Parse(name + " 0 0 0 0 0 0 0 4 4 0 0\r\n").ok) << "the carriage return is not counted";
  // One more N makes 100 characters. The long line comes second, which shows that the error counts
  // lines from the start of the text.
  Parsed longLine = Parse("A 0 0 0 0 0 0 0 4 4 0 0\n" + name + "N 0 0 0 0 0 0 0 4 4 0 0\n");
  EXPECT_FALSE(longLine.ok);
  EXPECT_EQ(longLine.error, "sheet 'TESTSHEET' line 2: 100 characters, the limit is 99");
}

TEST(SheetDescription, BrokenLinesAreErrorsNamingTheSheetAndLine) {
  struct Case {
    std::string text;
    std::string error;
  };
  // Fields are counted from 1 with the name as the first, so x is field 7, the turned flag 11 and
  // the shadow flag 12. A space at the end of a line adds no field. The row with 99999999999 also
  // uses the name A again, yet the number is what gets reported: fields are read before the name
  // is checked for a repeat. The page check covers the shadow's page too, as in the row whose
  // shadow is on page 5.
  const Case cases[] = {
      {"A 0 0 0 0 0 10 20 30 40 0\n", "sheet 'TESTSHEET' line 1: 11 fields, a frame needs 12"},
      {"A 0 0 0 0 0 0 0 4 4 0 0\nB 0 0 0 0 0 0 0 4 4 0 1 1 5 6 7 8 1 0 0 0\n",
       "sheet 'TESTSHEET' line 2: 21 fields, a frame with a shadow needs 22"},
      {"A 0 0 0 0 0 1x 0 4 4 0 0\n", "sheet 'TESTSHEET' line 1: field 7 ('1x') is not a number"},
      {"A 0 0 0 0 0 0 0 4 4 0 0 \nA 0 0 0 0 0 99999999999 0 4 4 0 0\n",
       "sheet 'TESTSHEET' line 2: field 7 ('99999999999') is not a number"},
      {"A 0 0 0 0 0 0 0 4 4 2 0\n", "sheet 'TESTSHEET' line 1: field 11 must be 0 or 1"},
      {"A 0 0 0 0 0 0 0 4 4 0 7\n", "sheet 'TESTSHEET' line 1: field 12 must be 0 or 1"},
      {"A 2 0 0 0 0 0 0 4 4 0 0\n", "sheet 'TESTSHEET' line 1: frame 'A' is on a page outside the sheet's 2"},
      {"A -1 0 0 0 0 0 0 4 4 0 0\n",
       "sheet 'TESTSHEET' line 1: frame 'A' is on a page outside the sheet's 2"},
      {"A 0 0 0 0 0 0 0 4 4 0 1 5 0 0 1 1 0 0 0 0 0\n",
       "sheet 'TESTSHEET' line 1: frame 'A' is on a page outside the sheet's 2"},
      {"A 0 0 0 0 0 0 0 -4 4 0 0\n", "sheet 'TESTSHEET' line 1: frame 'A' has a negative size"},
      {"A 0 0 0 0 0 0 0 4 4 0 0\nB 0 0 0 0 0 0 0 4 4 0 0\nA 1 0 0 0 0 0 0 4 4 0 0\n",
       "sheet 'TESTSHEET' line 3: frame 'A' is given twice"},
  };
  for (const Case& c : cases) {
    Parsed p = Parse(c.text);
    EXPECT_FALSE(p.ok) << c.text;
    EXPECT_EQ(p.error, c.error) << c.text;
  }
}

TEST(SheetDescription, FramesMustLieInsideTheirPages) {
  // Both frames end exactly on the page's sides: IN reaches 4 + 4 = 8 both ways on page 0, EDGE 0
  // + 8 across and 4 + 4 down on page 1. Touching the side is still inside.
  Parsed p = Parse("IN 0 0 0 0 0 4 4 4 4 0 0\nEDGE 1 0 0 0 0 0 4 8 4 0 0\n");
  ASSERT_TRUE(p.ok);
  std::string error;
  EXPECT_TRUE(vorlix_checkSheetFrames(p.frames, {8, 8}, {8, 8}, "S", error)) << error;
  // The two lists are the widths of the pages and then their heights, not one size for each page.
  // Page 1 is now 7 wide, so EDGE with its width of 8 no longer fits, while IN on page 0 still
  // does.
  EXPECT_FALSE(vorlix_checkSheetFrames(p.frames, {8, 7}, {8, 8}, "S", error));
  EXPECT_EQ(error, "sheet 'S': the frame 'EDGE' lies outside its page");
  // The frame itself fits on page 0; its shadow on page 1 starts at x 6 and is 4 wide, so it would
  // end at 10 on a page of 8.
  Parsed shadow = Parse("F 0 0 0 0 0 0 0 4 4 0 1 1 6 0 4 4 0 0 0 0 0\n");
  EXPECT_FALSE(vorlix_checkSheetFrames(shadow.frames, {8, 8}, {8, 8}, "S", error));
  EXPECT_EQ(error, "sheet 'S': the shadow of frame 'F' lies outside its page");
}

// Starts graphics for each test and lets it put its own archive in place of the global bitmap
// archives, so the sheets are loaded by the same calls the game code offers.
class Sheets : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    StartGraphics(640, 480, 2);
  }
  // Replaces one of the two global bitmap archives, the common or the localized one, and leaves
  // the other as it was. What is printed while the archive opens is captured and dropped.
  static void InstallBitmapPak(const std::vector<PakFixtureEntry>& entries, bool localized = false) {
    // A reference to the global pointer itself: the old archive is deleted and the new one stored
    // where the sheet loader looks for it.
    PakManager*& pak = localized ? bitmapPAK_loc : bitmapPAK_com;
    delete pak;
    testing::internal::CaptureStdout();
    pak =
        OpenPakFile(localized ? "data/LOC/EN/bitmap_DXT_loc_x2.pak" : "data/bitmap_DXT_com_x2.pak", entries);
    testing::internal::GetCapturedStdout();
  }
  std::string Log() { return home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/vorlix_log.txt"); }
  std::string CrashDump() { return home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/crash.dmp"); }
  static void OpenLog() {
    vorlix_vorlixReport = 1;
    vorlix_openLogs();
  }

  // The frame drawn whole into a fresh 8 x 8 target; the target's four quarter colours.
  static std::vector<uint32_t> Quarters(Vorlix__SpriteSheet* sheet, const char* frame, bool mirrorX,
                                        bool mirrorY, SDL_Rect src = {0, 0, 8, 8}) {
    Vorlix__SheetFrameInfo info;
    EXPECT_TRUE(sheet->getSheetData(frame, &info)) << frame;
    Vorlix__Texture* target = MakeTarget(8, 8, kBlack);
    Vorlix__DrawOptions options;
    options.programFlags = TEX_SHADER;
    // The part is drawn at its own size from the target's top left corner, so a source narrower
    // than 8 covers only the left of the target.
    const SDL_Rect dst = {0, 0, src.w, src.h};
    vorlix_drawSheetFrame(info, sheet->getSheetTexture(info.sheetId), &src, target, &dst, mirrorX, mirrorY,
                          &options, false);
    // One pixel well inside each 4 x 4 quarter, in the order top left, top right, bottom left,
    // bottom right, the order in which QuarteredPicture takes its colours.
    std::vector<uint32_t> q = {TexturePixel(target, 1, 1), TexturePixel(target, 6, 1),
                               TexturePixel(target, 1, 6), TexturePixel(target, 6, 6)};
    Delete(target);
    return q;
  }
};

// Four different colours, so that each mirroring, and a turn left undone, gives another order of
// the four.
const SheetPicture kQuarters = QuarteredPicture(8, 8, kRed, kGreen, kBlue, kWhite);

TEST_F(Sheets, FramesDrawPlainMirroredAndTurnedBack) {
  SheetImage plain{"PLAIN", kQuarters};
  SheetImage turned{"TURNED", kQuarters, true};
  InstallBitmapPak({BuildSheetEntry("QUARTERS", {plain, turned})});
  Vorlix__SpriteSheet* sheet = vorlix_newBitmapSheet("QUARTERS", false);
  Vorlix__SheetFrameInfo info;
  ASSERT_TRUE(sheet->getSheetData("TURNED", &info));
  EXPECT_TRUE(info.rotated);
  // The turned frame must give the same colours as the plain one in each case: the turn belongs to
  // how the page stores it and is undone in the draw, before the mirroring shows. Mirroring in x
  // swaps the two colours of each row, mirroring in y swaps the rows.
  for (const char* frame : {"PLAIN", "TURNED"}) {
    EXPECT_EQ(Quarters(sheet, frame, false, false), (std::vector<uint32_t>{kRed, kGreen, kBlue, kWhite}))
        << frame;
    EXPECT_EQ(Quarters(sheet, frame, true, false), (std::vector<uint32_t>{kGreen, kRed, kWhite, kBlue}))
        << frame;
    EXPECT_EQ(Quarters(sheet, frame, false, true), (std::vector<uint32_t>{kBlue, kWhite, kRed, kGreen}))
        << frame;
    EXPECT_EQ(Quarters(sheet, frame, true, true), (std::vector<uint32_t>{kWhite, kBlue, kGreen, kRed}))
        << frame;
    // A part of the frame: its right half is green above white.
    std::vector<uint32_t> half = Quarters(sheet, frame, false, false, {4, 0, 4, 8});
    // The half is 4 pixels wide and lands on columns 0 to 3, so only the two left samples, 0 and
    // 2, hold pixels of the frame.
    EXPECT_EQ(half[0], kGreen) << frame;
    EXPECT_EQ(half[2], kWhite) << frame;
  }
  sheet->release();
}

TEST(SheetWriter, AStoredSheetIsTheBuiltSheetCompressed) {
  // Sheets stored page by page through the writer's kept buffer: turned pictures, shadows, several pages,
  // a large page before smaller ones (the buffer then holds another page's bytes past the new page's end).
  SheetImage turned{"TURNED", QuarteredPicture(12, 8, kRed, kGreen, kBlue, kWhite), true};
  turned.shadow = SolidPicture(8, 4, 0x80000000u);
  turned.shadowRotate = true;
  SheetImage wide{"WIDE", QuarteredPicture(24, 4, kWhite, kBlue, kGreen, kRed)};
  wide.margins[0] = 3;
  struct Case {
    std::vector<SheetImage> images;
    const char* fourCC;
    int32_t width, height;
  };
  // In the second case the pictures and the shadow cover 96 + 96 + 32 + 256 = 480 pixels, more
  // than the 24 x 16 = 384 of one page, so they must spread over several.
  const Case cases[] = {
      {{turned, wide}, "DXT5", 64, 48},
      {{wide, turned, SheetImage{"SOLID", SolidPicture(16, 16, kBlue)}}, "DXT5", 24, 16},
      {{SheetImage{"SMALL", QuarteredPicture(8, 8, kRed, kRed, kBlue, kGreen)}}, "DXT1", 8, 8}};
  for (const Case& c : cases) {
    const PakStoredEntry built =
        StorePakEntry(BuildSheetEntryOnPages("SHEET", c.images, c.fourCC, c.width, c.height));
    const PakStoredEntry stored = StoreSheetEntryOnPages("SHEET", c.images, c.fourCC, c.width, c.height);
    EXPECT_EQ(stored.name, built.name);
    EXPECT_EQ(stored.description, built.description);
    EXPECT_EQ(stored.pageSizes, built.pageSizes) << c.width << "x" << c.height;
    EXPECT_EQ(stored.compressedPages, built.compressedPages) << c.width << "x" << c.height;
  }
}

TEST_F(Sheets, PagesBecomeNamedTexturesAndNamesAreFoundInUpperCase) {
  std::vector<SheetImage> images;
  for (const char* name : {"ONE", "TWO", "three"})
    images.push_back(SheetImage{name, SolidPicture(8, 8, kBlue)});
  // Pages of 8 pixels hold one 8 x 8 picture each, so three pictures make three pages, numbered in
  // the order given.
  InstallBitmapPak({BuildSheetEntry("PAGES", images, "DXT1", 8)});
  Vorlix__SpriteSheet* sheet = vorlix_newBitmapSheet("PAGES", false);
  // Stops the test on a wrong count, since asking for a page that does not exist halts the
  // program.
  ASSERT_EQ(sheet->sheetTextures.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(std::string(sheet->getSheetTexture(i)->name), "PAGES_" + std::to_string(i));
    EXPECT_TRUE(sheet->getSheetTexture(i)->isCompressedTexture);
    EXPECT_EQ(sheet->getSheetTexture(i)->getBlendMode(), SDL_BLENDMODE_BLEND);
  }
  EXPECT_EQ(sheet->refCount, 1);
  EXPECT_FALSE(sheet->hasShadow);
  Vorlix__SheetFrameInfo info;
  // The name asked for is put in upper case before the search, the stored one is not. So "two"
  // finds TWO, and "three" cannot find the frame stored as "three".
  EXPECT_TRUE(sheet->getSheetData("two", &info));
  EXPECT_EQ(info.sheetId, 1);
  EXPECT_FALSE(sheet->getSheetData("three", &info)) << "stored in lower case, never found";
  EXPECT_FALSE(sheet->getSheetData("FOUR", &info));
  // Index 3 is the first past the end. The halt happens in a child process, so the sheet here
  // stays usable and is released below; the child's crash report is read back from disk.
  EXPECT_EXIT(sheet->getSheetTexture(3), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(CrashDump(), HasSubstr("sheetId >= 0 && static_cast<size_t>(sheetId) < sheetTextures.size()"));
  sheet->release();
}

TEST_F(Sheets, BitmapSheetsAreSharedByPrefixAndLiveUntilTheirLastRelease) {
  struct Case {
    const char* name;
    bool playerColoured, localized;
    const char* sheet;
  };
  // Plain bitmaps are mapped to a shared sheet by the start of their name, in upper case. A
  // localized or player coloured one keeps its whole name: ADVOPTS and ADVMAP_BLUE begin with AD
  // but do not go to that sheet. QUARTERS matches no shared prefix and names its own sheet.
  const Case cases[] = {
      {"tpmagea", false, false, "TPMAGE"},    {"ADVENTURE", false, false, "AD"},
      {"obl02", false, false, "OBL"},         {"GARRIX", false, false, "GARRI"},
      {"ADVOPTS", false, true, "ADVOPTS"},    {"ADVMAP_BLUE", true, false, "ADVMAP_BLUE"},
      {"QUARTERS", false, false, "QUARTERS"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vorlix_bitmapSheetName(c.name, c.playerColoured, c.localized), c.sheet) << c.name;

  InstallBitmapPak(
      {BuildSheetEntry("TPMAGE", {SheetImage{"TPMAGE1", kQuarters}, SheetImage{"TPMAGE2", kQuarters}})});
  // TPMAGEX begins with TPMAGE, so only the localized flag keeps it from being looked up in the
  // common sheet.
  InstallBitmapPak({BuildSheetEntry("TPMAGEX", {SheetImage{"TPMAGEX", kQuarters}})}, true);
  Vorlix__SpriteSheet* first = vorlix_getBitmapSheet("tpmage1", false, false);
  Vorlix__SpriteSheet* second = vorlix_getBitmapSheet("TPMAGE2", false, false);
  Vorlix__SpriteSheet* localized = vorlix_getBitmapSheet("tpmagex", false, true);
  EXPECT_EQ(first, second);
  EXPECT_NE(first, localized) << "a localized bitmap keeps its own sheet";
  EXPECT_EQ(first->refCount, 2);
  EXPECT_EQ(vorlix_bitmapSheetCount(), 2u);
  // first and second are the same pointer with two references. This release takes one away; the
  // one at second->release() takes the last and drops the sheet from the count, after which
  // neither pointer may be used.
  first->release();
  EXPECT_EQ(vorlix_bitmapSheetCount(), 2u);
  Vorlix__SheetFrameInfo info;
  EXPECT_TRUE(second->getSheetData("TPMAGE2", &info)) << "still alive";
  second->release();
  EXPECT_EQ(vorlix_bitmapSheetCount(), 1u);
  localized->release();
  EXPECT_EQ(vorlix_bitmapSheetCount(), 0u);
  // Asked again, it is read again.
  Vorlix__SpriteSheet* again = vorlix_getBitmapSheet("TPMAGE1", false, false);
  EXPECT_EQ(again->refCount, 1);
  again->release();
}

TEST_F(Sheets, ABrokenInstallHaltsNamingWhatIsMissingOrWrong) {
  OpenLog();
  PakFixtureEntry shortLine = BuildSheetEntry("SHORT", {SheetImage{"A", kQuarters}});
  shortLine.description += "B 0 0 0 0\n";
  PakFixtureEntry outside = BuildSheetEntry("OUTSIDE", {SheetImage{"A", kQuarters}});
  // The frame would end at x 252 + 8 = 260, past the side of the page that the writer made for A.
  outside.description = "A 0 0 0 0 0 252 0 8 8 0 0\n";
  PakFixtureEntry brokenPage = BuildSheetEntry("BROKEN", {SheetImage{"A", kQuarters}});
  // A 256 x 256 page has 64 x 64 = 4096 blocks. The header says so, but only 64 bytes follow it.
  brokenPage.pages[0] = BuildDdsPage("DXT5", 256, 256, std::string(64, '\0'));
  InstallBitmapPak({shortLine, outside, brokenPage});

  // The box the user sees names the archive and the missing sheet, as the log and the report do.
  EXPECT_EXIT(vorlix_newBitmapSheet("MISSING", false), testing::ExitedWithCode(1),
              "Assert Failed.*no sheet 'MISSING' in data/bitmap_DXT_com_x2.pak");
  EXPECT_THAT(Log(), HasSubstr("no sheet 'MISSING' in data/bitmap_DXT_com_x2.pak"));
  EXPECT_THAT(CrashDump(), HasSubstr("pakMgr->readEntryInfo(sprName, &entry, &bufferDesc)"));
  EXPECT_THAT(CrashDump(), HasSubstr("no sheet 'MISSING' in data/bitmap_DXT_com_x2.pak"));

  // A missing entry halts at the archive lookup, a bad description at the load as a whole. The
  // crash report therefore shows which step failed, and the log line holds the reason.
  EXPECT_EXIT(vorlix_newBitmapSheet("SHORT", false), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(Log(), HasSubstr("sheet 'SHORT' line 2: 5 fields, a frame needs 12"));
  EXPECT_THAT(CrashDump(), HasSubstr("s->loadSheetDataFromPAK(\"bitmap\", name, isLocalized)"));

  EXPECT_EXIT(vorlix_newBitmapSheet("OUTSIDE", false), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(Log(), HasSubstr("sheet 'OUTSIDE': the frame 'A' lies outside its page"));

  EXPECT_EXIT(vorlix_newBitmapSheet("BROKEN", false), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(
      Log(),
      HasSubstr("texture 'BROKEN_0': DDS 256x256 needs 4096 blocks of 16 bytes, the page has 64 bytes"));
}

}  // namespace
