// The 8-bit bitmap: loaded from its entry with its palette and HD sheet frame, drawn into 16-bit buffers
// (exactly, clipped at every edge into a guarded buffer) and into the HD picture, its player colours, its
// silhouettes, the colour-boost rebuild, GetBackdrop and the 16-bit bitmap's DarkenMasked that reads it.
#include "render/bitmap816.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "render/PakManager.h"
#include "render/bitmap16.h"
#include "render/palette.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "render/vorlix_texture.h"
#include "support/archive_fixture.h"
#include "support/bitmap8_writer.h"
#include "support/sheet_writer.h"

using testing::HasSubstr;

namespace {

// Index i shows red i, green 255 - i, blue i / 2; index 0 is the transparent key.
PaletteColours Ramp() {
  // Index 0 is (0, 255, 0), a full green and not black, so a test can see whether a zero was drawn
  // or skipped.
  PaletteColours p{};
  for (int i = 0; i < 256; ++i)
    p[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2)};
  return p;
}

// Cuts the low bits off without rounding. Index 10 is (10, 245, 5): 10 >> 3 is 1, 245 >> 2 is 61
// and 5 >> 3 is 0, which gives 0x0FA0.
uint16_t To565(const PaletteColours& p, int i) {
  return static_cast<uint16_t>(((p[i][0] >> 3) << 11) | ((p[i][1] >> 2) << 5) | (p[i][2] >> 3));
}

// 4 x 3: a zero in each row.
const std::vector<uint8_t> kPanel = {10, 0, 30, 40, 0, 60, 70, 80, 90, 100, 110, 0};

// The archives and sheets are set up so that the colour or index read back names its source: the
// common default holds index 200 and the language default index 9, and the player-colour sheets of
// ADVMAP differ in colour.
class Bitmaps8 : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    // Twice the 4 x 3 panel on both sides, so a quarter covers 4 x 3 HD pixels.
    const SheetPicture quarters = QuarteredPicture(8, 6, kRed, kGreen, kBlue, kWhite);
    const SheetPicture small = SolidPicture(4, 4, kBlue);
    std::vector<SheetImage> hex = {SheetImage("HEXMASK", SolidPicture(90, 104, kWhite))};
    // GHOST has a sheet but no archive entry, for the fallback test. ADVMAP_RED holds a frame
    // under another name, so switching to that colour has to fail. TZBAR gets no sheet at all.
    InstallPak(bitmapPAK_com, "data/bitmap_DXT_com_x2.pak",
               {BuildSheetEntry("PANEL8", {SheetImage("PANEL8", quarters)}),
                BuildSheetEntry("DEFAULT", {SheetImage("DEFAULT", small)}),
                BuildSheetEntry("GHOST", {SheetImage("GHOST", small)}),
                BuildSheetEntry("SKEWED", {SheetImage("SKEWED", small)}),
                BuildSheetEntry("ADVMAP_BLUE", {SheetImage("ADVMAP_BLUE", SolidPicture(4, 4, kBlue))}),
                BuildSheetEntry("ADVMAP_SAND", {SheetImage("ADVMAP_SAND", SolidPicture(4, 4, kRed))}),
                BuildSheetEntry("ADVMAP_RED", {SheetImage("OTHER", small)}),
                BuildSheetEntry("HEXMASK", hex, "DXT5", 256)});
    // NEWGAME exists only in the language sheets and the language archive, so finding it proves
    // that both were searched.
    InstallPak(bitmapPAK_loc, "data/LOC/EN/bitmap_DXT_loc_x2.pak",
               {BuildSheetEntry("NEWGAME", {SheetImage("NEWGAME", SolidPicture(2, 2, kGreen))})});
    std::string skewed = BuildBitmap8Entry(3, 2, {1, 2, 3, 4, 5, 6}, palette);
    skewed[0] = 5;  // claims 5 pixels for 3 x 2
    std::vector<uint8_t> hexMask(45 * 52);
    // A checkerboard: a pixel is 7 where x + y is odd and 0 where it is even. The tests work out
    // from the sum of the coordinates whether a mask pixel counts.
    for (int y = 0; y < 52; ++y)
      for (int x = 0; x < 45; ++x) hexMask[static_cast<size_t>(y) * 45 + x] = (x + y) % 2 ? 7 : 0;
    // The first list is the common archive, the second the language archive.
    OpenArchives({{"default.pcx", BuildBitmap8Entry(2, 2, {200, 200, 200, 200}, palette)},
                  {"Panel8.pcx", BuildBitmap8Entry(4, 3, kPanel, palette)},
                  {"ADVMAP.pcx", BuildBitmap8Entry(2, 2, {1, 2, 3, 4}, palette)},
                  {"TZBAR.pcx", BuildBitmap8Entry(2, 1, {5, 6}, palette)},
                  {"SKEWED.pcx", skewed},
                  {"HEXMASK.pcx", BuildBitmap8Entry(45, 52, hexMask, palette)}},
                 {{"default.pcx", BuildBitmap8Entry(1, 1, {9}, palette)},
                  {"NEWGAME.pcx", BuildBitmap8Entry(1, 1, {77}, palette)}});
  }
  // Reads through Index() row by row, so the result has Width x Height values and can be compared
  // with the list an entry was built from.
  static std::vector<uint8_t> Indexes(const Bitmap816& b) {
    std::vector<uint8_t> out;
    for (int y = 0; y < b.Height; ++y)
      for (int x = 0; x < b.Width; ++x) out.push_back(b.Index(x, y));
    return out;
  }
  // The bitmap's HD picture drawn onto a fresh 16-bit bitmap, read back at SD pixel (x, y).
  static uint32_t HD8(Bitmap816& b, int x, int y) {
    // The target is filled with 0 first, so an undrawn spot reads as black. The + 1 samples inside
    // the SD pixel's block and not on its first row and column, where a neighbour could bleed in.
    Bitmap16Bit target(b.Width, b.Height, "read back");
    target.FillRect(0, 0, b.Width, b.Height, 0);
    b.DrawToTexture(0, 0, b.Width, b.Height, target.texture, 0, 0, b.Width, b.Height);
    return TexturePixel(target.texture, x * vorlix_hdFactor + 1, y * vorlix_hdFactor + 1);
  }
  // Initialised with the fixture object, before SetUp() builds the entries from it; the tests then
  // use the same colours as their expected values.
  const PaletteColours palette = Ramp();
};

TEST_F(Bitmaps8, TheEntryBecomesIndexesAPaletteAndItsSheetFrame) {
  Bitmap816* b = ResourceManager::GetBitmap8("panel8.pcx");
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(b->name, "PANEL8.PCX");
  EXPECT_EQ(b->type, RESOURCE_TYPE_BITMAP8);
  EXPECT_EQ(b->refCount, 1);
  EXPECT_EQ(b->Width, 4);
  EXPECT_EQ(b->Height, 3);
  EXPECT_EQ(b->pitch, 4);
  EXPECT_EQ(b->pixelBytes, 12);
  EXPECT_EQ(Indexes(*b), kPanel);
  // Both ends of the palette and two values between them, so a shifted or shortened copy would
  // show.
  for (int i : {0, 10, 200, 255}) {
    EXPECT_EQ(b->palette16.colors[i], To565(palette, i)) << i;
    EXPECT_EQ(b->palette24.colors[i][0], palette[i][0]) << i;
  }
  EXPECT_TRUE(b->isBitmapSheet);
  EXPECT_EQ(b->texture, nullptr);
  // A second request under the same name returns the cached object and counts one more reference,
  // which is why the bitmap is released twice below.
  EXPECT_EQ(ResourceManager::GetBitmap8("PANEL8.PCX"), b);
  EXPECT_EQ(b->refCount, 2);

  // Both pictures onto a 16-bit bitmap: the indexes through the palette, the frame's quarters.
  Bitmap16Bit target(6, 5, "target");
  target.FillRect(0, 0, 6, 5, 0x1234);
  // The whole 4 x 3 bitmap goes to (1, 1) of a larger target, with index 0 skipped, so there is
  // untouched ground on the sides to check.
  b->DrawToBitmap(0, 0, 4, 3, &target, 1, 1, true);
  EXPECT_EQ(target.Pixel(1, 1), To565(palette, 10));
  EXPECT_EQ(target.Pixel(2, 1), 0x1234) << "index 0 skipped";
  // Target (3, 3) is source (2, 2), index 110; its right neighbour (4, 3) is source (3, 2), a
  // zero.
  EXPECT_EQ(target.Pixel(3, 3), To565(palette, 110));
  EXPECT_EQ(target.Pixel(4, 3), 0x1234) << "index 0 skipped";
  EXPECT_EQ(target.Pixel(5, 3), 0x1234) << "beyond the bitmap";
  const int f = vorlix_hdFactor;
  // SD (1, 1) falls on HD (1, 1) of the frame, (4, 1) on (7, 1) and (1, 3) on (1, 5): one sample
  // in three of the four quarters.
  EXPECT_COLOUR(TexturePixel(target.texture, 1 * f + 1, 1 * f + 1), kRed, 8);
  EXPECT_COLOUR(TexturePixel(target.texture, 4 * f + 1, 1 * f + 1), kGreen, 8);
  EXPECT_COLOUR(TexturePixel(target.texture, 1 * f + 1, 3 * f + 1), kBlue, 8);
  // The fill 0x1234 has the channels 2, 17 and 20. Shifted up to 8 bits they are 0x10, 0x44 and
  // 0xA0.
  EXPECT_COLOUR(TexturePixel(target.texture, 5 * f + 1, 3 * f + 1), 0xFF1044A0, 8) << "untouched";
  ResourceManager::Release(b);
  ResourceManager::Release(b);
  EXPECT_EQ(ResourceManager::CachedCount(), 0u);
}

TEST_F(Bitmaps8, DrawTo16BitClipsAtEveryEdgeOfTheBufferAndTheBitmap) {
  Bitmap816* b = ResourceManager::GetBitmap8("Panel8.pcx");
  // The 5 x 4 buffer lies inside a ring of 3 guard pixels on every side, so a row is 11 pixels
  // long. A write outside the buffer lands in the ring and is found, instead of damaging other
  // memory unnoticed.
  constexpr int kRing = 3, W = 5, H = 4, stride = W + 2 * kRing;
  constexpr uint16_t kGuard = 0xBEEF, kGround = 0x4208;
  struct Case {
    int sx, sy, w, h, dx, dy;
  };
  // An offset source with too large a size, a source starting before the bitmap, and a huge size
  // at a negative position. The loops below then slide the whole bitmap across the buffer.
  std::vector<Case> cases = {
      {0, 0, 4, 3, 0, 0}, {1, 1, 10, 10, 0, 0}, {-2, -1, 4, 3, 0, 0}, {0, 0, 99, 99, -9, -9}};
  // From wholly left of the buffer to wholly right of it, and from wholly above to wholly below.
  // At dx = -5 the 4 columns end before column 0, and at dx = 5 they start past the last one.
  for (int dx = -5; dx <= 6; ++dx)
    for (int dy = -4; dy <= 5; ++dy) cases.push_back({0, 0, 4, 3, dx, dy});
  for (const Case& c : cases)
    for (bool skipZero : {false, true}) {
      std::vector<uint16_t> buffer(static_cast<size_t>(stride) * (H + 2 * kRing), kGuard);
      // The address of buffer pixel (0, 0): 3 rows of 11 plus 3, element 36.
      uint16_t* pixels = &buffer[kRing * stride + kRing];
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) pixels[y * stride + x] = kGround;
      // The clip size is W x H, while the pitch is that of the whole row with its ring, 22 bytes.
      b->DrawTo16Bit(c.sx, c.sy, c.w, c.h, pixels, c.dx, c.dy, W, H, stride * 2, skipZero);
      for (int y = -kRing; y < H + kRing; ++y)
        for (int x = -kRing; x < W + kRing; ++x) {
          const uint16_t got = buffer[static_cast<size_t>(y + kRing) * stride + x + kRing];
          // Outside the buffer the guard value is expected, inside it the ground, until the model
          // below finds a source pixel.
          uint16_t want = kGuard;
          if (x >= 0 && y >= 0 && x < W && y < H) {
            want = kGround;
            // The model: source pixel (c.sx + x - c.dx, ...) when it lies in the asked rectangle and the
            // bitmap.
            const int srcX = c.sx + x - c.dx, srcY = c.sy + y - c.dy;
            const bool asked = x >= c.dx && x < c.dx + c.w && y >= c.dy && y < c.dy + c.h;
            // For the source start (-2, -1) drawn at (0, 0), buffer (2, 1) shows bitmap pixel (0,
            // 0). Columns 0 and 1 stay ground: a source start before the bitmap leaves a gap and
            // does not move the picture.
            if (asked && srcX >= 0 && srcY >= 0 && srcX < 4 && srcY < 3) {
              const uint8_t index = kPanel[static_cast<size_t>(srcY) * 4 + srcX];
              if (!skipZero || index) want = To565(palette, index);
            }
          }
          // Stops at the first wrong pixel, since one clipping error would otherwise be reported
          // for a great many pixels. The message holds the whole case, enough to repeat it alone.
          ASSERT_EQ(got, want) << "(" << x << ", " << y << ") drawing (" << c.sx << ", " << c.sy << ", "
                               << c.w << ", " << c.h << ") at (" << c.dx << ", " << c.dy << ")"
                               << (skipZero ? " skipping 0" : "");
        }
    }
  ResourceManager::Release(b);
}

TEST_F(Bitmaps8, SilhouettesWriteOneColourIntoTheFixedBuffer) {
  Bitmap816* b = ResourceManager::GetBitmap8("Panel8.pcx");
  // The silhouette calls take no buffer size or pitch: the screen is 800 x 600 with rows of 800
  // pixels, so the test has to supply at least that much.
  std::vector<uint16_t> screen(800 * 600 + 800, 0x0101);  // a guard row after the buffer
  b->DrawSilhouette(0, 0, 4, 3, screen.data(), 10, 20, 0xF81F);
  EXPECT_EQ(screen[20 * 800 + 10], 0xF81F);
  EXPECT_EQ(screen[20 * 800 + 11], 0x0101) << "index 0 leaves it";
  EXPECT_EQ(screen[22 * 800 + 12], 0xF81F);
  // At dx = 790 a 20-wide silhouette writes only 10 columns (of this bitmap's 4: all of them), and a
  // wide one cut there.
  Bitmap816* hex = ResourceManager::GetBitmap8("HEXMASK.pcx");
  std::fill(screen.begin(), screen.end(), 0x0101);
  // Columns 790 to 809 are asked for and 790 to 799 fit. The start column alone would not show a
  // missing cut, so the count of columns written is checked as well.
  hex->DrawSilhouetteImpl(0, 0, 20, 52, screen.data(), 790, 0, 0xFFFF);
  int written = 0, beyond = 0;
  // In a checkerboard each column has its odd pixel in row 0 or row 1, so looking at both rows
  // counts every column that was drawn exactly once.
  for (int x = 0; x < 800; ++x)
    if (screen[1 * 800 + x] == 0xFFFF || screen[0 * 800 + x] == 0xFFFF) ++written;
  // Goes over the entire memory, guard row included. A pixel running past column 799 would turn up
  // at the start of the next row.
  for (size_t i = 0; i < screen.size(); ++i)
    if (screen[i] == 0xFFFF && (i % 800 < 790)) ++beyond;
  EXPECT_EQ(written, 10);
  EXPECT_EQ(beyond, 0) << "nothing wraps into the next rows' starts";
  // Above and left of the buffer: cut, starting further into the bitmap.
  std::fill(screen.begin(), screen.end(), 0x0101);
  // At (-44, -51) only the last pixel of the 45 x 52 mask is left, and it lands on (0, 0). Its
  // neighbours to the right and below would need column 45 and row 52.
  hex->DrawSilhouette(0, 0, 45, 52, screen.data(), -44, -51, 0xFFFF);
  EXPECT_EQ(screen[0], 0xFFFF) << "hex pixel (44, 51) is odd: drawn";
  EXPECT_EQ(screen[1], 0x0101);
  EXPECT_EQ(screen[800], 0x0101);
  EXPECT_EQ(screen[800 * 600], 0x0101) << "the guard row";
  ResourceManager::Release(hex);
  ResourceManager::Release(b);
}

TEST_F(Bitmaps8, PlayerColoursSwapTheSheetOfAPlayerColourBitmap) {
  Bitmap816* flag = ResourceManager::GetBitmap8("ADVMAP.pcx");
  EXPECT_EQ(flag->playerColour, 1);
  EXPECT_EQ(flag->currentPlayerColour, 1);
  // Kept to compare by address: choosing the current colour again must leave the very same sheet
  // in place.
  Vorlix__SpriteSheet* blue = flag->bitmapSheetRef;
  // A sheet texture is named after its sheet with its number behind it, so the name tells which
  // colour's sheet is bound.
  EXPECT_EQ(blue->getSheetTexture(0)->name, std::string("ADVMAP_BLUE_0"));
  EXPECT_COLOUR(HD8(*flag, 0, 0), kBlue, 8);
  flag->SelectPlayerColour(1);
  EXPECT_EQ(flag->bitmapSheetRef, blue) << "blue is current: nothing happens";
  flag->SelectPlayerColour(2);
  EXPECT_EQ(flag->currentPlayerColour, 2);
  EXPECT_EQ(flag->bitmapSheetRef->getSheetTexture(0)->name, std::string("ADVMAP_SAND_0"));
  EXPECT_COLOUR(HD8(*flag, 1, 1), kRed, 8);
  // A bitmap that is not a player-colour one keeps its sheet.
  Bitmap816* panel = ResourceManager::GetBitmap8("Panel8.pcx");
  Vorlix__SpriteSheet* own = panel->bitmapSheetRef;
  panel->SelectPlayerColour(2);
  EXPECT_EQ(panel->bitmapSheetRef, own);
  // The request is ignored as a whole: the recorded colour stays 1 too, not only the sheet.
  EXPECT_EQ(panel->currentPlayerColour, 1);
  // A colour whose sheet lacks the frame is a broken install; a bitmap without a sheet cannot switch.
  OpenLogs();
  // EXPECT_EXIT runs the call in a child process. The halt ends only that process, and flag keeps
  // its sand sheet here, so it can still be released at the end.
  EXPECT_EXIT(flag->SelectPlayerColour(0), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(Log(),
              HasSubstr("no frame 'ADVMAP_RED' in the sheet 'ADVMAP_RED' of data/bitmap_DXT_com_x2.pak"));
  EXPECT_THAT(CrashDump(), HasSubstr("bitmapSheetRef->getSheetData(filenameStr, &bitmapSheetInfo)"));
  // Without a sheet and without a texture the bitmap loads normally; only the calls that need an
  // HD picture halt, and the two have different conditions in the crash dump.
  Bitmap816* bar = ResourceManager::GetBitmap8("TZBAR.pcx");
  EXPECT_FALSE(bar->isBitmapSheet) << "TZ bitmaps have no HD picture";
  EXPECT_EXIT(bar->SelectPlayerColour(2), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(CrashDump(), HasSubstr("VORLIX_ASSERT(isBitmapSheet) failed"));
  Bitmap16Bit target(2, 1, "target");
  EXPECT_EXIT(bar->DrawToTexture(0, 0, 2, 1, target.texture, 0, 0, 2, 1), testing::ExitedWithCode(1),
              "Assert Failed");
  EXPECT_THAT(CrashDump(), HasSubstr("VORLIX_ASSERT(isBitmapSheet || texture) failed"));
  for (Bitmap816* b : {flag, panel, bar}) ResourceManager::Release(b);
}

TEST_F(Bitmaps8, MissingAndMismatchedEntriesShowTheDefault) {
  testing::internal::CaptureStderr();
  Bitmap816* ghost = ResourceManager::GetBitmap8("ghost.pcx");
  // The whole output is compared, so a second line would fail the test. The message names the
  // language archive, yet the picture is the common default: four times 200 and not a single 9.
  EXPECT_EQ(
      testing::internal::GetCapturedStderr(),
      "Message: ResourceManager::GetBitmap8 could not find the 'bitmap8' resource 'GHOST.PCX' in the file "
      "'data/LOC/EN/z8bitmap.lod'.\n");
  ASSERT_NE(ghost, nullptr);
  EXPECT_STREQ(ghost->name, "GHOST.PCX");
  EXPECT_EQ(Indexes(*ghost), std::vector<uint8_t>(4, 200));
  testing::internal::CaptureStderr();
  EXPECT_EQ(ResourceManager::GetBitmap8("GHOST.PCX"), ghost);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a cache hit says nothing";

  // A byte count that does not match the size: the default, after a line naming the entry.
  testing::internal::CaptureStderr();
  // The entry claims 5 bytes where 3 x 2 needs 6. It exists, so the complaint names the entry and
  // its sizes instead of saying that it was not found.
  Bitmap816* skewed = ResourceManager::GetBitmap8("SKEWED.pcx");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_THAT(said,
              HasSubstr("ResourceManager::GetBitmap8: data/z8bitmap.lod: entry 'SKEWED.pcx': 3x2 pixels in "
                        "5 bytes"));
  EXPECT_THAT(said, HasSubstr("'SKEWED.PCX' shows 'default.pcx' in its place"));
  ASSERT_NE(skewed, nullptr);
  EXPECT_EQ(Indexes(*skewed), std::vector<uint8_t>(4, 200));

  // A language bitmap comes from the language archive, with its frame from the language sheets.
  Bitmap816* title = ResourceManager::GetBitmap8("NewGame.pcx");
  EXPECT_EQ(title->language, 1);
  EXPECT_EQ(Indexes(*title), std::vector<uint8_t>{77});
  EXPECT_COLOUR(HD8(*title, 0, 0), kGreen, 8);
  // ghost is in the list twice because it was requested twice; with one release less the cache
  // would not be empty.
  for (Bitmap816* b : {ghost, ghost, skewed, title}) ResourceManager::Release(b);
  EXPECT_EQ(ResourceManager::CachedCount(), 0u);
}

TEST_F(Bitmaps8, ColourBoostAdjustsThePaletteAtLoadAndOnEachSwitch) {
  // The expected palettes after one and after two adjustments, made from the untouched colours
  // with the same AdjustHSV call that the loaded bitmaps are compared against.
  TPalette24 once, twice;
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) once.colors[i][c] = twice.colors[i][c] = palette[i][c];
  once.AdjustHSV(-1, -1, COLOUR_BOOST_SATURATION, COLOUR_BOOST_VALUE);
  for (int i = 0; i < 2; ++i) twice.AdjustHSV(-1, -1, COLOUR_BOOST_SATURATION, COLOUR_BOOST_VALUE);
  // Loaded while the boost is off, so it starts with the plain colours; the next bitmap is loaded
  // with the boost on.
  Bitmap816* plain = ResourceManager::GetBitmap8("Panel8.pcx");
  gColourBoost = true;
  Bitmap816* boosted = ResourceManager::GetBitmap8("ADVMAP.pcx");
  EXPECT_EQ(memcmp(boosted->palette24.colors, once.colors, sizeof once.colors), 0) << "adjusted once at load";
  // The 16-bit palette made at load matches the plain conversion. After a rebuild it matches the
  // Scaled one, so the two checks need different constructors.
  EXPECT_EQ(boosted->palette16.colors[40], TPalette16(once).colors[40]);
  EXPECT_EQ(plain->palette16.colors[40], To565(palette, 40)) << "until the rebuild";

  // The rebuild works on the 24-bit colours as they stand. The plain bitmap gets its first
  // adjustment and the one boosted at load gets its second.
  ResourceManager::RebuildWithAdjustedPalettes();
  EXPECT_EQ(memcmp(plain->palette24.colors, once.colors, sizeof once.colors), 0);
  EXPECT_EQ(memcmp(boosted->palette24.colors, twice.colors, sizeof twice.colors), 0) << "turning it on twice";
  EXPECT_EQ(plain->palette16.colors[40], TPalette16(once, TPalette16::Scaled{}).colors[40]);
  EXPECT_EQ(plain->palette16.colors[5], To565(palette, 5)) << "reserved colours stay";

  gColourBoost = false;
  // Only the 16-bit palette is made again, from the 24-bit colours, which stay adjusted: nothing
  // restores the colours of the entry.
  ResourceManager::RebuildForPixelFormat();
  EXPECT_EQ(memcmp(plain->palette24.colors, once.colors, sizeof once.colors), 0)
      << "turning it off keeps the adjusted colours until the next load";
  EXPECT_EQ(plain->palette16.colors[40], TPalette16(once, TPalette16::Scaled{}).colors[40]);
  ResourceManager::Release(plain);
  ResourceManager::Release(boosted);
}

TEST_F(Bitmaps8, BackdropsDrawIndexZeroTooAndKeepNothing) {
  // Narrower than the 4 x 3 panel and taller, so the draw is cut on the right and leaves two rows
  // free below.
  Bitmap16Bit target(3, 5, "target");
  target.FillRect(0, 0, 3, 5, 0x1234);
  ResourceManager::GetBackdrop("Panel8.pcx", &target);
  // Source (1, 0) is a zero. Its colour (0, 255, 0) shows here, where a draw that skips zeros
  // would have left 0x1234.
  EXPECT_EQ(target.Pixel(1, 0), To565(palette, 0)) << "index 0 drawn";
  EXPECT_EQ(target.Pixel(2, 2), To565(palette, 110));
  EXPECT_EQ(target.Pixel(0, 3), 0x1234) << "below the bitmap";
  EXPECT_COLOUR(TexturePixel(target.texture, 1, 1), kRed, 8);
  EXPECT_EQ(ResourceManager::CachedCount(), 0u) << "released again";
  // Neither the name nor the default in the archive: the message, with the backdrop's own at the end.
  ResourceManager::ResetForTests();
  ResourceManager::SetLocFolder("data/LOC/EN/");
  // Neither archive has a default.pcx now, so the fallback fails as well and GetBackdrop is left
  // without a bitmap to draw.
  OpenArchives({{"other.pcx", BuildBitmap8Entry(1, 1, {1}, palette)}}, {});
  testing::internal::CaptureStderr();
  ResourceManager::GetBackdrop("absent.pcx", &target);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_THAT(said,
              HasSubstr("ResourceManager::GetBitmap8 could not find the 'bitmap8' resource 'ABSENT.PCX'"));
  // The inner message has the name in upper case, the backdrop's own has it as the caller wrote
  // it.
  EXPECT_THAT(said,
              HasSubstr("ResourceManager::GetBackdrop could not find the 'bitmap8' resource 'absent.pcx'"));
}

TEST_F(Bitmaps8, DarkenMaskedHalvesUnderTheHexAndClipsIt) {
  Bitmap816* hex = ResourceManager::GetBitmap8("HEXMASK.pcx");
  // 50 wide with the 45-wide hex at x = 10: the mask is cut after its column 39.
  Bitmap16Bit target(50, 60, "target");
  target.FillRect(0, 0, 50, 60, 0xFFFF);
  target.DarkenMasked(10, 20, hex);
  EXPECT_EQ(target.Pixel(10, 20), 0xFFFF) << "mask (0, 0) is 0";
  // Each channel is halved by itself: 31 becomes 15, 63 becomes 31 and 31 becomes 15, which packs
  // to 0x7BEF.
  EXPECT_EQ(target.Pixel(11, 20), 0x7BEF) << "mask (1, 0) halves";
  EXPECT_EQ(target.Pixel(49, 21), 0xFFFF) << "mask (39, 1) is 0";
  EXPECT_EQ(target.Pixel(49, 20), 0x7BEF) << "cut at the bitmap's right edge";
  EXPECT_EQ(target.Pixel(9, 21), 0xFFFF) << "left of the hex";
  // Left of and above the bitmap: the hex is cut, not shifted.
  target.FillRect(0, 0, 50, 60, 0xFFFF);
  // Target (x, y) now reads mask (x + 3, y + 5). The last mask pixel (44, 51) therefore falls on
  // (41, 46), with ground to the right of it and below.
  target.DarkenMasked(-3, -5, hex);
  EXPECT_EQ(target.Pixel(0, 0), 0xFFFF) << "mask (3, 5) is 0";
  EXPECT_EQ(target.Pixel(1, 0), 0x7BEF) << "mask (4, 5) halves";
  EXPECT_EQ(target.Pixel(41, 46), 0x7BEF) << "mask (44, 51) halves";
  EXPECT_EQ(target.Pixel(42, 46), 0xFFFF) << "right of the hex";
  EXPECT_EQ(target.Pixel(40, 47), 0xFFFF) << "below the hex";
  // The HD picture: the mask's frame (white) at half strength over white stays white; over black it is
  // mid-grey.
  target.FillRect(0, 0, 50, 60, 0x0000);
  target.DarkenMasked(0, 0, hex);
  // HD (20, 20) lies in SD pixel (10, 10), where the mask index is 0, and is mixed all the same:
  // the HD picture follows the solid white frame and not the checkerboard.
  const uint32_t mixed = TexturePixel(target.texture, 20, 20);
  EXPECT_COLOUR(mixed, 0xFF808080, 12);
  EXPECT_COLOUR(TexturePixel(target.texture, 95, 20), kBlack, 2) << "beyond the hex";
  ResourceManager::Release(hex);
}

}  // namespace
