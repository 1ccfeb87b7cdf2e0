// The 24-bit bitmap: loaded from its entry with its sheet frame, its pixels converted into 16 bits exactly
// and clipped, its HD picture drawn, and the HSV adjustment of the colour-boost mode.
#include "render/bitmap24.h"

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
#include "support/bitmap_writer.h"
#include "support/sheet_writer.h"

using testing::HasSubstr;

namespace {

// 3 x 2 colours (0xRRGGBB); the first is blue 0xFF, green 0x80, red 0.
const std::vector<uint32_t> kColours = {0x0080FF, 0xFF0000, 0x123456, 0xFFFFFF, 0x00FF00, 0x808080};

// Sheet entries exist for TPMAGE and STRIPE but not for dfault24, so the HD picture of a bitmap
// that fell back to the default can only come from the name that was asked for.
class Bitmaps24 : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    // 6 x 4 is the 3 x 2 bitmap at two HD pixels per side. Red and green lie on top, blue and
    // white below, so the colour read back tells which quarter was drawn.
    const SheetPicture quarters = QuarteredPicture(6, 4, kRed, kGreen, kBlue, kWhite);
    InstallPak(bitmapPAK_com, "data/bitmap_DXT_com_x2.pak",
               {BuildSheetEntry("TPMAGE", {SheetImage("TPMAGE", quarters)}),
                BuildSheetEntry("STRIPE", {SheetImage("STRIPE", SolidPicture(4, 2, kGreen))})});
    // Two pixels take 6 bytes. Overwriting the first byte makes the entry claim 7, a length that 2
    // x 1 cannot have, while the rest stays well formed.
    std::string wrong = BuildBitmap24Entry(2, 1, {1, 2});
    wrong[0] = 7;
    OpenArchives({{"dfault24.pcx", BuildBitmap24Entry(1, 1, {0x0000FF})},
                  {"TPMage.pcx", BuildBitmap24Entry(3, 2, kColours)},
                  {"STRIPE.pcx", wrong}},
                 {});
  }
};

TEST_F(Bitmaps24, TheEntryBecomesPixelsAndASheetFrame) {
  // The request is in lower case and the archive entry in mixed case: the lookup ignores case, and
  // the stored name is upper case.
  Bitmap24Bit* b = ResourceManager::GetBitmap24("tpmage.pcx");
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(b->name, "TPMAGE.PCX");
  EXPECT_EQ(b->type, RESOURCE_TYPE_BITMAP24);
  EXPECT_EQ(b->Width, 3);
  EXPECT_EQ(b->Height, 2);
  EXPECT_EQ(b->pixelBytes, 18);
  EXPECT_EQ(b->pixelBytes2, 18);
  EXPECT_EQ((std::vector<uint8_t>(b->pixels, b->pixels + 3)), (std::vector<uint8_t>{0xFF, 0x80, 0x00}))
      << "blue, green, red";
  EXPECT_TRUE(b->isBitmapSheet);
  EXPECT_EQ(b->texture, nullptr) << "its texture made way for the frame";

  // Into 16 bits: blue 0xFF, green 0x80, red 0 is red 0, green 32, blue 31.
  std::vector<uint16_t> out(4 * 3, 0x1111);
  // Size 3 x 2, placed at (1, 1) in a buffer of 4 x 3. The last argument is the row pitch in
  // bytes: 4 pixels of 2 bytes make 8.
  b->DrawTo16Bit(3, 2, out.data(), 1, 1, 4, 3, 8);
  EXPECT_EQ(out[1 * 4 + 1], (0 << 11) | (32 << 5) | 31);
  EXPECT_EQ(out[1 * 4 + 2], 0xF800);
  EXPECT_EQ(out[1 * 4 + 3], ConvertRgb24To16(0x12, 0x34, 0x56));
  // Buffer (3, 2) less the offset (1, 1) is source (2, 1), the sixth colour.
  EXPECT_EQ(out[2 * 4 + 3], ConvertRgb24To16(0x80, 0x80, 0x80));
  EXPECT_EQ(out[0], 0x1111);
  std::vector<uint16_t> right(4 * 3, 0x1111);
  b->DrawTo16Bit(3, 2, right.data(), 2, 0, 4, 3, 8);
  EXPECT_EQ(right[3], 0xF800) << "cut at the buffer's right edge after two columns";
  EXPECT_EQ(right[4], 0x1111) << "nothing wraps into the next row";
  // The source always starts at the top-left corner; a negative position cuts into it, and a size larger
  // than the bitmap reads nothing beyond it.
  std::vector<uint16_t> cut(4 * 3, 0x1111);
  // At (-1, -1) only source columns 1 and 2 of row 1 remain, so two pixels are written. cut[2]
  // would need source column 3 and cut[4] source row 2, and neither exists.
  b->DrawTo16Bit(40, 40, cut.data(), -1, -1, 4, 3, 8);
  EXPECT_EQ(cut[0], ConvertRgb24To16(0x00, 0xFF, 0x00)) << "source (1, 1)";
  EXPECT_EQ(cut[1], ConvertRgb24To16(0x80, 0x80, 0x80));
  EXPECT_EQ(cut[2], 0x1111);
  EXPECT_EQ(cut[4], 0x1111);

  // The HD picture, from the top-left corner too.
  Bitmap16Bit target(3, 2, "target");
  target.FillRect(0, 0, 3, 2, 0);
  b->DrawToTexture(3, 2, target.texture, 0, 0, 3, 2);
  EXPECT_COLOUR(TexturePixel(target.texture, 0, 0), kRed, 8);
  EXPECT_COLOUR(TexturePixel(target.texture, 5, 3), kWhite, 8);
  target.FillRect(0, 0, 3, 2, 0);
  // With x = -2 only source column 2 is left. It starts at HD column 4, in the green right half of
  // the picture, and fills HD columns 0 and 1; column 2 keeps the black fill.
  b->DrawToTexture(3, 2, target.texture, -2, 0, 3, 2);
  EXPECT_COLOUR(TexturePixel(target.texture, 0, 0), kGreen, 8) << "two columns cut from the left";
  EXPECT_COLOUR(TexturePixel(target.texture, 2, 0), kBlack, 2);
  ResourceManager::Release(b);
}

TEST_F(Bitmaps24, AdjustHSVIsThePaletteAdjustmentOfEachPixel) {
  Bitmap24Bit* b = ResourceManager::GetBitmap24("TPMage.pcx");
  // The switch is global, so it is set back before the test ends; otherwise later tests would load
  // boosted colours.
  gColourBoost = true;
  ResourceManager::RebuildWithAdjustedPalettes();
  EXPECT_EQ(b->pixels[0], 0xFF) << "24-bit bitmaps are not rebuilt";
  // The rectangle is 2 x 1 in a bitmap 3 wide. Pixel 2 lies in the same row but outside it and has
  // to keep its colour.
  b->AdjustHSV(2, 1, -1, -1, 1.5f, 1.2f);
  for (size_t i = 0; i < kColours.size(); ++i) {
    uint8_t r = static_cast<uint8_t>(kColours[i] >> 16), g = static_cast<uint8_t>(kColours[i] >> 8),
            bl = static_cast<uint8_t>(kColours[i]);
    if (i < 2) AdjustRgb24(r, g, bl, -1, -1, 1.5f, 1.2f);  // only the 2 x 1 rectangle
    // The bytes are stored blue, green, red, so they are read backwards to compare with r, g, bl.
    EXPECT_EQ((std::vector<int>{b->pixels[i * 3 + 2], b->pixels[i * 3 + 1], b->pixels[i * 3]}),
              (std::vector<int>{r, g, bl}))
        << "pixel " << i;
  }
  gColourBoost = false;
  ResourceManager::Release(b);
}

TEST_F(Bitmaps24, AnEntryWhoseSizeDoesNotMatchShowsTheDefault) {
  // Capturing has to start before the load, because the message is written while the entry is
  // being read.
  testing::internal::CaptureStderr();
  Bitmap24Bit* b = ResourceManager::GetBitmap24("stripe.pcx");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_THAT(
      said,
      HasSubstr("ResourceManager::GetBitmap24: data/z8bitmap.lod: entry 'STRIPE.pcx': 2x1 pixels in 7"));
  ASSERT_NE(b, nullptr);
  // The refused entry was 2 wide; a width of 1 shows that the size came from dfault24.pcx as well
  // as the pixels.
  EXPECT_EQ(b->Width, 1);
  EXPECT_EQ(b->pixels[2], 0x00) << "the default's blue pixel";
  Bitmap16Bit target(1, 1, "target");
  b->DrawToTexture(1, 1, target.texture, 0, 0, 1, 1);
  EXPECT_COLOUR(TexturePixel(target.texture, 1, 1), kGreen, 8) << "the frame of its own name";
  ResourceManager::Release(b);
}

TEST_F(Bitmaps24, ANewBitmapHasATextureOfItsHDSize) {
  const std::vector<uint8_t> pixels = {0, 0, 255, 0, 255, 0};
  // Built directly, without the resource manager, from a red and a green pixel in blue, green, red
  // order.
  Bitmap24Bit b("made.pcx", 2, 1, pixels.data(), 0);
  EXPECT_EQ(b.pixelBytes, 6) << "length 0 is width x height x 3";
  ASSERT_NE(b.texture, nullptr);
  int w = 0, h = 0;
  // The texture is queried with the renderer lock held, and the lock is given back before the
  // checks.
  vorlix_lockRenderer();
  b.texture->query(nullptr, &w, &h);
  vorlix_unlockRenderer();
  EXPECT_EQ(w, 2 * vorlix_hdFactor);
  EXPECT_EQ(h, vorlix_hdFactor);
  EXPECT_STREQ(b.texture->name, "made.pcx");
}

}  // namespace
