// The 16-bit bitmap: construction and ownership, the screen buffer, and each drawing operation in both
// pictures: the 16-bit pixels compared exactly, the HD texture read back.
#include "render/bitmap16.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "render/palette.h"
#include "render/sdlgraph.h"
#include "render/vorlix_texture.h"
#include "shell/vorlix.h"
#include "support/graphics_fixture.h"

namespace {

// The 565 constants pack red into the top five bits, green into the middle six and blue into the
// low five, so white is (31, 63, 31).
constexpr uint16_t kWhite565 = 0xFFFF;
constexpr uint16_t kRed565 = 0xF800;
constexpr uint16_t kGreen565 = 0x07E0;
constexpr uint16_t kBlue565 = 0x001F;
constexpr uint32_t kRedFrom565 = 0xFFF80000;  // 0xF800 with red moved to the top of its byte
constexpr uint32_t kBlueFrom565 = 0xFF0000F8;
// Widening shifts each channel up and leaves its low bits zero: 31 becomes 0xF8 and green's 63
// becomes 0xFC. White read back from HD is therefore not 0xFFFFFF, and expected HD colours have to
// be built this way.
constexpr uint32_t kWhiteFrom565 = 0xFFF8FCF8;

// Every test starts with running graphics at HD factor 2, so an SD pixel owns a 2 x 2 block of the
// texture. Tests that write HD coordinates as literal numbers depend on that factor.
class Bitmap16 : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    StartGraphics(640, 480, 2);
  }
  // EXPECT_EXIT runs its statement in a child process and matches just "Assert Failed" on stderr.
  // The dump the child leaves on disk is how the parent learns which assertion stopped it.
  std::string CrashDump() { return home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/crash.dmp"); }

  // An unnamed w x h bitmap filled with one colour in both pictures.
  static std::unique_ptr<Bitmap16Bit> Filled(int w, int h, uint16_t colour) {
    // The bitmap must own a texture, because FillRect halts without one.
    auto b = std::make_unique<Bitmap16Bit>(w, h, "test bitmap");
    b->FillRect(0, 0, w, h, colour);
    return b;
  }
  // The HD pixel at the centre of SD pixel (x, y).
  static uint32_t HD(Bitmap16Bit& b, int x, int y) {
    // The centre keeps the sample away from a neighbour's edge where the factor allows it: at
    // factor 2, SD pixel (3, 1) is read at HD (7, 3); at factor 3, f / 2 is 1, the true middle.
    const int f = vorlix_hdFactor;
    return TexturePixel(b.texture, x * f + f / 2, y * f + f / 2);
  }
  // Every HD pixel shows the colour of the SD pixel it belongs to.
  static void ExpectHDLikePixels(Bitmap16Bit& b) {
    const int f = vorlix_hdFactor;
    // The texture is read back once and indexed with a row length of Width * f, so this check
    // suits bitmaps whose texture is exactly their own size, not one attached to a wider target.
    const std::vector<uint32_t> hd = ReadTexture(b.texture);
    int wrong = 0;
    for (int hy = 0; hy < b.Height * f; ++hy)
      for (int hx = 0; hx < b.Width * f; ++hx) {
        const uint32_t expected = vorlix_colour16ToArgb(b.Pixel(hx / f, hy / f), 255);
        // The && evaluates wrong++ just for a mismatch, so all mismatches are counted but no more
        // than five are printed. The total is checked after the loops.
        if (!ColourNear(hd[static_cast<size_t>(hy) * b.Width * f + hx], expected, 2) && wrong++ < 5)
          ADD_FAILURE() << "HD pixel " << hx << "," << hy << " is " << ColourText(hd[hy * b.Width * f + hx])
                        << ", the SD pixel " << ColourText(expected);
      }
    EXPECT_EQ(wrong, 0);
  }
  static std::vector<uint16_t> Row(const Bitmap16Bit& b, int y) {
    std::vector<uint16_t> row;
    for (int x = 0; x < b.Width; ++x) row.push_back(b.Pixel(x, y));
    return row;
  }
};

// The expected numbers follow from 2 bytes a pixel and HD factor 2: 10 pixels make a pitch of 20,
// six such rows make 120 bytes, and the texture is 20 x 12. A bitmap built without a name starts
// at refCount -1 instead of 0, and its texture gets a fallback name.
TEST_F(Bitmap16, ConstructionGivesPixelsAndAnHDTargetOrNothing) {
  Bitmap16Bit named("panel.pcx", 10, 6);
  EXPECT_EQ(named.type, RESOURCE_TYPE_BITMAP16);
  EXPECT_EQ(named.refCount, 0);
  EXPECT_EQ(named.Width, 10);
  EXPECT_EQ(named.Height, 6);
  EXPECT_EQ(named.pitch, 20);
  EXPECT_EQ(named.pixelBytes, 120);
  ASSERT_NE(named.pixels, nullptr);
  ASSERT_NE(named.texture, nullptr);
  EXPECT_STREQ(named.texture->name, "panel.pcx");
  int w = 0, h = 0;
  named.texture->query(nullptr, &w, &h);
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 12);

  Bitmap16Bit unnamed(4, 3, nullptr);
  EXPECT_EQ(unnamed.refCount, -1);
  EXPECT_STREQ(unnamed.texture->name, "Bitmap16Bit/noname");
  EXPECT_EQ(unnamed.texture->getBlendMode(), SDL_BLENDMODE_BLEND);

  // One zero dimension is enough to leave both pictures unallocated, and it is tried through both
  // constructors: a zero width in one, a zero height in the other.
  for (auto* empty : {new Bitmap16Bit("empty.pcx", 0, 5), new Bitmap16Bit(7, 0, "none")}) {
    EXPECT_EQ(empty->pixels, nullptr);
    EXPECT_EQ(empty->texture, nullptr);
    EXPECT_EQ(empty->Width * empty->Height, 0);
    delete empty;  // frees nothing: the sanitizer would see a bad free
  }
}

TEST_F(Bitmap16, AnAttachedBufferAndTextureStayTheirOwners) {
  // Rows are 12 pixels apart, the 24-byte pitch given below, while the view is 10 wide. Row y
  // therefore starts at buffer[12 * y], with two padding pixels at its end.
  std::vector<uint16_t> buffer(12 * 5, 0x1234);
  Vorlix__Texture* target = MakeTarget(24, 10, 0xFF000000);
  {
    Bitmap16Bit view(0, 0, nullptr);
    view.AttachBuffer(10, 5, 24, buffer.data(), target);
    EXPECT_EQ(view.attached, 1);
    view.FillRect(-3, 1, 5, 2, kRed565);
    EXPECT_EQ(buffer[12 + 0], kRed565);
    EXPECT_EQ(buffer[12 + 1], kRed565);
    EXPECT_EQ(buffer[12 + 2], 0x1234) << "x from -3, 5 wide: columns 0 and 1";
    EXPECT_EQ(buffer[2 * 12 + 1], kRed565);
    EXPECT_EQ(buffer[10], 0x1234) << "the pitch's padding is not a pixel";
    EXPECT_COLOUR(TexturePixel(target, 1, 3), kRedFrom565, 2);
    // FreeContents lets go of the borrowed memory without freeing it. The view is then attached
    // again so that its destructor, too, runs while it holds memory it does not own.
    view.FreeContents();
    EXPECT_EQ(view.pixels, nullptr);
    EXPECT_EQ(view.texture, nullptr);
    EXPECT_EQ(view.Width, 0);
    view.AttachBuffer(10, 5, 24, buffer.data(), target);
  }
  // Both outlive the view: the texture still draws, the buffer still reads.
  EXPECT_EQ(buffer[12], kRed565);
  EXPECT_COLOUR(TexturePixel(target, 1, 3), kRedFrom565, 2);
  // The test made the target, so the test deletes it; the view never took ownership.
  Delete(target);
}

TEST_F(Bitmap16, SetPixelsTakesPaddedRowsAndDropsTheHDPicture) {
  Bitmap16Bit b("loaded", 2, 2);
  // Three pixels a row in rows of 8 bytes, as SDL pads an odd-width 16-bit surface.
  const uint16_t rows[] = {1, 2, 3, 0xDEAD, 4, 5, 6, 0xBEEF};
  // The last argument is the source pitch in bytes: 8 is three pixels and one of padding. The
  // bitmap stores its own rows packed, hence the pitch of 6 afterwards, and the 0xDEAD and 0xBEEF
  // padding must not turn up in a row.
  b.SetPixels(3, 2, rows, 8);
  EXPECT_EQ(b.texture, nullptr);
  EXPECT_EQ(b.Width, 3);
  EXPECT_EQ(b.pitch, 6);
  EXPECT_EQ(Row(b, 0), (std::vector<uint16_t>{1, 2, 3}));
  EXPECT_EQ(Row(b, 1), (std::vector<uint16_t>{4, 5, 6}));
  const uint16_t packed[] = {9, 8, 7, 6};
  // Without a pitch the source rows are taken as packed. The call also resizes the bitmap from 3 x
  // 2 to 2 x 2, so the second row starts at the third value.
  b.SetPixels(2, 2, packed);
  EXPECT_EQ(Row(b, 1), (std::vector<uint16_t>{7, 6}));
}

TEST_F(Bitmap16, TheScreenBitmapIsTheScreenSurfaceAndTheBackbuffer) {
  ASSERT_NE(screenBitmap, nullptr);
  EXPECT_EQ(screenBitmap->Width, vorlix_getEnlargedWidth());
  EXPECT_EQ(screenBitmap->Height, 600);
  // The bitmap draws straight into the surface's memory, so its pitch has to be the surface's own
  // and cannot be derived from the width.
  EXPECT_EQ(screenBitmap->pixels, vorlix_screenSurface->pixels);
  EXPECT_EQ(screenBitmap->pitch, vorlix_screenSurface->pitch);
  EXPECT_EQ(screenBitmap->texture, backbufferTex);
  EXPECT_EQ(screenBitmap->attached, 1);
  // What is drawn into it is what the screen shows.
  screenBitmap->FillRect(0, 0, screenBitmap->Width, 600, kBlue565);
  screenBitmap->FillRect(100, 100, 50, 50, kRed565);
  UpdateScreenRect({0, 0, screenBitmap->Width, 600});
  vorlix_markScreenChanged();
  vorlix_presentFrame();
  // Window pixels need not line up with game pixels, so both sample points are mapped first. (120,
  // 120) lies well inside the red square, which spans 100 to 149, and (300, 300) well outside it;
  // the colour tolerance is wider here than for a direct texture read.
  const SDL_Rect inside = vorlix_gameRectToWindow(vorlix_getScreenGeometry(), 120, 120, 1, 1);
  const SDL_Rect outside = vorlix_gameRectToWindow(vorlix_getScreenGeometry(), 300, 300, 1, 1);
  EXPECT_COLOUR(WindowPixel(inside.x, inside.y), kRedFrom565, 8);
  EXPECT_COLOUR(WindowPixel(outside.x, outside.y), kBlueFrom565, 8);
  ShutdownGraphics();
  // Shutdown clears the global pointer, so code that runs after it can test for null.
  EXPECT_EQ(screenBitmap, nullptr);
}

TEST_F(Bitmap16, CopyToBufferClipsToTheDestinationAndSkipsTheKey) {
  Bitmap16Bit b(4, 2, "source");
  const uint16_t source[] = {1, 2, 3, 4, 5, 6, 7, 8};
  b.SetPixels(4, 2, source);
  struct Case {
    const char* what;
    int sx, sy, sw, sh, dx, dy;
    uint8_t key;
    std::vector<uint16_t> expected;  // a 3 x 2 destination of 0xEEEE
  };
  const uint16_t E = 0xEEEE;
  // Clipping the destination moves the source start by the same amount. With dx = -2 the first two
  // source columns fall off, 3 and 4 land in columns 0 and 1, and column 2 keeps 0xEEEE. Key 0
  // matches nothing here, since the source holds 1 to 8.
  const Case cases[] = {
      {"whole rows", 0, 0, 3, 2, 0, 0, 0, {1, 2, 3, 5, 6, 7}},
      {"key 1 skipped", 0, 0, 3, 2, 0, 0, 1, {E, 2, 3, 5, 6, 7}},
      {"cut at the right and bottom", 1, 0, 3, 2, 1, 1, 0, {E, E, E, E, 2, 3}},
      {"negative x moves the source start", 0, 0, 4, 2, -2, 0, 0, {3, 4, E, 7, 8, E}},
      {"negative y moves the source rows", 0, 0, 2, 2, 0, -1, 0, {5, 6, E, E, E, E}},
      {"entirely outside", 0, 0, 2, 2, 3, 0, 0, {E, E, E, E, E, E}},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> destination(6, E);
    b.CopyToBuffer(c.sx, c.sy, c.sw, c.sh, destination.data(), c.dx, c.dy, 3, 2, 6, c.key);
    EXPECT_EQ(destination, c.expected) << c.what;
  }
  std::vector<uint16_t> destination(6);
  // The source rectangle is a precondition and is not clipped like the destination: a negative sx
  // halts, and so does sy + sh = 3 on a bitmap two rows high.
  EXPECT_EXIT(b.CopyToBuffer(-1, 0, 2, 2, destination.data(), 0, 0, 3, 2, 6, 0), testing::ExitedWithCode(1),
              "Assert Failed");
  EXPECT_THAT(CrashDump(), testing::HasSubstr("VORLIX_ASSERT(( sx >= 0 ) && ( sx < Width )) failed"));
  EXPECT_EXIT(b.CopyToBuffer(0, 1, 2, 2, destination.data(), 0, 0, 3, 2, 6, 0), testing::ExitedWithCode(1),
              "Assert Failed");
  EXPECT_THAT(CrashDump(), testing::HasSubstr("VORLIX_ASSERT(sy + sh <= Height) failed"));
}

TEST_F(Bitmap16, CopyClippedToCopiesBothPictures) {
  auto source = Filled(6, 4, kRed565);
  source->FillRect(0, 0, 2, 4, kGreen565);
  auto destination = Filled(8, 8, kBlue565);
  // From (1, 1), 10 x 10 asked: cut to the source's 5 x 3, placed at (4, 6) and cut by the destination.
  source->CopyClippedTo(1, 1, 10, 10, destination.get(), 4, 6, 0);
  EXPECT_EQ(Row(*destination, 5), std::vector<uint16_t>(8, kBlue565));
  // The 5 x 3 source piece loses a column and a row at the destination's edge, leaving 4 x 2.
  // Source columns 1 to 4 are copied, and just column 1 is green, so the row ends in one green and
  // three reds.
  EXPECT_EQ(Row(*destination, 6), (std::vector<uint16_t>{kBlue565, kBlue565, kBlue565, kBlue565, kGreen565,
                                                         kRed565, kRed565, kRed565}));
  EXPECT_EQ(Row(*destination, 7), Row(*destination, 6));
  for (int x : {0, 3}) EXPECT_COLOUR(HD(*destination, x, 6), kBlueFrom565, 2) << x;
  EXPECT_COLOUR(HD(*destination, 4, 6), 0xFF00FC00u, 2);
  EXPECT_COLOUR(HD(*destination, 7, 7), kRedFrom565, 2);
  EXPECT_COLOUR(HD(*destination, 7, 5), kBlueFrom565, 2);
  ExpectHDLikePixels(*destination);

  // A source rectangle starting left of the bitmap moves the destination with it.
  auto again = Filled(8, 8, kBlue565);
  // Unlike CopyToBuffer, a negative source x is accepted here. Two of the four columns lie outside
  // the source, so source columns 0 and 1 arrive at x = 2 and 3, not at 0 and 1.
  source->CopyClippedTo(-2, 0, 4, 1, again.get(), 0, 0, 0);
  EXPECT_EQ(Row(*again, 0)[1], kBlue565);
  EXPECT_EQ(Row(*again, 0)[2], kGreen565);
  EXPECT_EQ(Row(*again, 0)[3], kGreen565);
  EXPECT_EQ(Row(*again, 0)[4], kBlue565);
  EXPECT_COLOUR(HD(*again, 2, 0), 0xFF00FC00u, 2);
  EXPECT_COLOUR(HD(*again, 1, 0), kBlueFrom565, 2);
}

TEST_F(Bitmap16, DrawToTextureWithNegativeXStartsFiveColumnsIn) {
  // Columns of distinct colours 0..9, each one SD pixel wide.
  auto b = std::make_unique<Bitmap16Bit>(10, 1, "stripes");
  // Red steps by 3 of 31 per column, about 24 in an 8-bit channel, far more than the tolerance of
  // 2, so a picture shifted by one column fails.
  for (int x = 0; x < 10; ++x) b->FillRect(x, 0, 1, 1, static_cast<uint16_t>((x * 3) << 11));
  Vorlix__Texture* target = MakeTarget(20 * 2, 2, 0xFF0000FF);
  // Destination x = -5 drops source columns 0 to 4. Column 5 lands at the target's left edge,
  // column 9 at SD x = 4, and the target's blue remains from x = 5 on.
  b->DrawToTexture(0, 0, 10, 1, target, -5, 0, 20, 1);
  for (int x = 0; x < 5; ++x)
    EXPECT_COLOUR(TexturePixel(target, x * 2 + 1, 1), vorlix_colour16ToArgb(b->Pixel(x + 5, 0), 255), 2) << x;
  EXPECT_COLOUR(TexturePixel(target, 5 * 2 + 1, 1), 0xFF0000FF, 0) << "five columns fewer";
  Delete(target);
}

TEST_F(Bitmap16, FillClipsOnEveryEdgeInBothPictures) {
  struct Case {
    const char* what;
    int x, y, w, h;
    int filled;  // pixels expected red
  };
  const Case cases[] = {
      {"inside", 1, 1, 2, 2, 4},
      {"left of the bitmap", -2, 0, 3, 1, 1},
      {"above the bitmap", 0, -3, 1, 4, 1},
      {"past the right", 3, 0, 5, 1, 1},
      {"x beyond the width", 4, 0, 2, 2, 0},
      {"negative size", 1, 1, -2, 2, 0},
  };
  for (const Case& c : cases) {
    // A fresh bitmap per case keeps one case's red out of the next one's count.
    auto b = Filled(4, 4, kBlue565);
    b->FillRect(c.x, c.y, c.w, c.h, kRed565);
    int red = 0;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        const bool isRed = b->Pixel(x, y) == kRed565;
        red += isRed;
        EXPECT_COLOUR(HD(*b, x, y), isRed ? kRedFrom565 : kBlueFrom565, 2)
            << c.what << " at " << x << "," << y;
      }
    EXPECT_EQ(red, c.filled) << c.what;
    ExpectHDLikePixels(*b);
  }
}

TEST_F(Bitmap16, FillTextureRectReplacesOnlyTheHDPictureAndItsAlpha) {
  auto b = Filled(4, 4, kBlue565);
  b->FillTextureRect(1, 1, 2, 2, kRed565, 0);
  EXPECT_EQ(b->Pixel(1, 1), kBlue565);
  // HD (3, 3) belongs to SD pixel (1, 1). Blending a colour of alpha 0 would have left the opaque
  // blue there.
  EXPECT_EQ(TexturePixel(b->texture, 3, 3), 0x00F80000u) << "alpha 0 written, not blended";
  EXPECT_COLOUR(HD(*b, 0, 0), kBlueFrom565, 2);
}

TEST_F(Bitmap16, DarkenHalvesEveryChannelAndDimsTheHDPicture) {
  auto b = Filled(4, 2, kWhite565);
  b->FillRect(0, 1, 4, 1, 0x8410);
  // The rectangle is clipped to columns 0 and 1 of both rows.
  b->DarkenRect(-1, 0, 3, 5);
  // White (31, 63, 31) becomes (15, 31, 15); 0x8410 (16, 32, 16) becomes (8, 16, 8).
  EXPECT_EQ(Row(*b, 0), (std::vector<uint16_t>{0x7BEF, 0x7BEF, kWhite565, kWhite565}));
  EXPECT_EQ(Row(*b, 1), (std::vector<uint16_t>{0x4208, 0x4208, 0x8410, 0x8410}));
  // The HD picture is halved from its own 8-bit values: 0xF8 gives 0x7C and 0xFC gives 0x7E. The
  // 16-bit pixel rounds down to (15, 31, 15), so the two pictures drift slightly apart and are
  // compared with separate expectations.
  EXPECT_COLOUR(HD(*b, 0, 0), 0xFF7C7E7Cu, 2);
  EXPECT_COLOUR(HD(*b, 2, 0), kWhiteFrom565, 2);
  // Twice is a quarter.
  b->DarkenRect(0, 0, 1, 1);
  EXPECT_EQ(b->Pixel(0, 0), 0x39E7);
  EXPECT_COLOUR(HD(*b, 0, 0), 0xFF3E3F3Eu, 2);
}

TEST_F(Bitmap16, ColorizeKeepsTheValueAndTakesTheColoursHueAndSaturation) {
  auto b = Filled(3, 1, kWhite565);
  b->FillRect(1, 0, 1, 1, 0x8410);
  b->FillRect(2, 0, 1, 1, kBlue565);
  // A pixel's value is its largest channel, which is why pure blue turns into full green and not
  // into a dark one.
  b->ColorizeRect(0, 0, 3, 1, kGreen565);
  // Full green at each pixel's own value: white's and pure blue's is full, 0x8410's is half.
  EXPECT_EQ(Row(*b, 0), (std::vector<uint16_t>{kGreen565, 0x0400, kGreen565}));
  EXPECT_COLOUR(HD(*b, 0, 0), 0xFF00FC00u, 3);
  EXPECT_COLOUR(HD(*b, 1, 0), 0xFF008000u, 3);

  // Hue 0 at half saturation on white: (V, t, p) with f = 0 gives red full, green and blue half.
  auto c = Filled(2, 1, kWhite565);
  c->ColorizeRectHS(1, 0, 5, 5, 0.0f, 0.5f);
  EXPECT_EQ(c->Pixel(0, 0), kWhite565);
  // Halves round down in 5:6:5: red stays 31, green 63 becomes 31 and blue 31 becomes 15, which
  // packs to 0xFBEF. In HD the value is white's largest channel, 0xFC, so red is 0xFC and the
  // others 0x7E.
  EXPECT_EQ(c->Pixel(1, 0), 0xFBEF);
  EXPECT_COLOUR(HD(*c, 1, 0), 0xFFFC7E7Eu, 3);
  EXPECT_COLOUR(HD(*c, 0, 0), kWhiteFrom565, 2);
}

TEST_F(Bitmap16, FrameRectOutlinesTheClippedRectangleAsThickAsOnePixel) {
  auto b = Filled(6, 5, kBlue565);
  // The size counts the outline itself: x = 1 with width 4 puts the vertical edges in columns 1
  // and 4, and y = 1 with height 3 puts the horizontal ones in rows 1 and 3.
  b->DrawFrameRect(1, 1, 4, 3, kRed565);
  const uint16_t B = kBlue565, R = kRed565;
  EXPECT_EQ(Row(*b, 0), (std::vector<uint16_t>{B, B, B, B, B, B}));
  EXPECT_EQ(Row(*b, 1), (std::vector<uint16_t>{B, R, R, R, R, B}));
  EXPECT_EQ(Row(*b, 2), (std::vector<uint16_t>{B, R, B, B, R, B}));
  EXPECT_EQ(Row(*b, 3), (std::vector<uint16_t>{B, R, R, R, R, B}));
  // Cut at the left edge: the cut side gets its own edge.
  b->DrawFrameRect(-2, 4, 3, 1, kGreen565);
  // Clipping comes before outlining: of columns -2 to 0 just column 0 is left, so the frame
  // shrinks to a single pixel.
  EXPECT_EQ(Row(*b, 4), (std::vector<uint16_t>{kGreen565, B, B, B, B, B}));
  // In HD each SD pixel's HD pixels carry its colour: the outline lies exactly where the SD one does.
  ExpectHDLikePixels(*b);
}

TEST_F(Bitmap16, AnHDFrameAtFactorThreeIsThreeNestedOutlines) {
  // SetUp has already started graphics at factor 2, so they are shut down and reset before the
  // start at factor 3. The bitmap is made afterwards so that its texture has the new scale.
  ShutdownGraphics();
  vorlix_resetGraphicsForTests();
  StartGraphics(640, 480, 3);
  auto b = Filled(8, 8, kBlue565);
  b->DrawFrameRect(2, 2, 4, 4, kWhite565);
  ExpectHDLikePixels(*b);
}

TEST_F(Bitmap16, CopyFromBufferTakesAWindowOfALargerBuffer) {
  // A 5 x 3 buffer numbered by position, rows of 12 bytes (one pixel of padding).
  std::vector<uint16_t> source(6 * 3, 0xFFFF);
  // The value y * 10 + x names its own position, so 23 is row 2, column 3. The padding keeps
  // 0xFFFF and would show up if it were read as a pixel.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) source[y * 6 + x] = static_cast<uint16_t>(y * 10 + x);
  struct Case {
    const char* what;
    int x, y;
    std::vector<uint16_t> expected;  // the 3 x 2 bitmap, starting as 0xEEEE
  };
  const uint16_t E = 0xEEEE;
  // Position (x, y) is where the bitmap's top left corner lies in the buffer. At (-1, -1) bitmap
  // pixel (1, 1) meets buffer pixel (0, 0), so the second row reads 0xEEEE, 0, 1. Bitmap pixels
  // outside the buffer keep their old colour.
  const Case cases[] = {
      {"inside", 1, 1, {11, 12, 13, 21, 22, 23}},
      {"cut by the buffer's right and bottom", 3, 2, {23, 24, E, E, E, E}},
      {"negative position", -1, -1, {E, E, E, E, 0, 1}},
      {"past the buffer", 5, 0, {E, E, E, E, E, E}},
  };
  for (const Case& c : cases) {
    Bitmap16Bit b(3, 2, "window");
    const std::vector<uint16_t> blank(6, E);
    b.SetPixels(3, 2, blank.data());
    // SetPixels has dropped the HD texture by now, so this copy works on the 16-bit pixels without
    // one.
    b.CopyFromBuffer(source.data(), c.x, c.y, 5, 3, 12);
    std::vector<uint16_t> got = Row(b, 0);
    std::vector<uint16_t> second = Row(b, 1);
    got.insert(got.end(), second.begin(), second.end());
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

TEST_F(Bitmap16, CopyFromTextureCutsTheTextureAtTheBitmap) {
  auto b = Filled(4, 4, kBlue565);
  auto saved = Filled(2, 2, kRed565);
  // Of the 2 x 2 area at (-1, 3), one column and one row lie inside the 4 x 4 bitmap, so a single
  // SD pixel's block changes.
  b->CopyFromTexture(saved->texture, -1, 3, 2, 2);
  EXPECT_COLOUR(HD(*b, 0, 3), kRedFrom565, 2);
  EXPECT_COLOUR(HD(*b, 1, 3), kBlueFrom565, 2);
  EXPECT_COLOUR(HD(*b, 0, 2), kBlueFrom565, 2);
  EXPECT_EQ(b->Pixel(0, 3), kBlue565) << "pixels are not touched";
  // Asked for more than the texture holds, it draws only the texture.
  b->CopyFromTexture(saved->texture, 1, 0, 3, 3);
  // The 2 x 2 texture is not stretched to the 3 x 3 asked for: it covers columns 1 and 2 of rows 0
  // and 1, so column 3 and row 2 stay blue.
  EXPECT_COLOUR(HD(*b, 2, 1), kRedFrom565, 2);
  EXPECT_COLOUR(HD(*b, 3, 1), kBlueFrom565, 2);
  EXPECT_COLOUR(HD(*b, 2, 2), kBlueFrom565, 2);
}

TEST_F(Bitmap16, HDOperationsWithoutATextureHalt) {
  Bitmap16Bit pixelsOnly(2, 2, "x");
  const uint16_t four[] = {1, 2, 3, 4};
  // SetPixels leaves the bitmap with pixels and no texture, the state in which darkening still
  // works but filling and colorizing halt.
  pixelsOnly.SetPixels(2, 2, four);
  pixelsOnly.DarkenRect(0, 0, 2, 2);
  EXPECT_EQ(pixelsOnly.Pixel(1, 1), 2) << "darkening needs no texture";
  EXPECT_EXIT(pixelsOnly.FillRect(0, 0, 1, 1, 0), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(CrashDump(), testing::HasSubstr("VORLIX_ASSERT(texture) failed"));
  EXPECT_EXIT(pixelsOnly.ColorizeRectHS(0, 0, 1, 1, 0.5f, 1), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(CrashDump(), testing::HasSubstr("VORLIX_ASSERT(texture && !isBitmapSheet) failed"));
}

}  // namespace
