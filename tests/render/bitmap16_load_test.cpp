// 16-bit bitmaps loaded from the archives (24-bit entries with their HD sheet frames) and from PCX files
// (with their HD pictures): the pixels converted exactly, the HD frame read back, the archive, sheet and
// frame chosen by name, the colour-boost rebuild, and what a broken install does.
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "render/PakManager.h"
#include "render/bitmap16.h"
#include "render/imageprefetch.h"
#include "render/palette.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "render/vorlix_hdassets.h"
#include "render/vorlix_namesets.h"
#include "render/vorlix_texture.h"
#include "shell/vorlix.h"
#include "support/bitmap_writer.h"
#include "support/archive_fixture.h"
#include "support/lod_writer.h"
#include "support/pak_writer.h"
#include "support/pcx_writer.h"
#include "support/sheet_writer.h"

using testing::HasSubstr;

namespace {

const std::vector<uint32_t> kPanel = {0x0080FF, 0xFF0000, 0xFFFFFF, 0x000000,
                                      0x123456, 0x123456, 0x00FF00, 0x0000FF};
const std::vector<uint16_t> kPanel16 = {0x041F, 0xF800, 0xFFFF, 0x0000, 0x11AA, 0x11AA, 0x07E0, 0x001F};

class LoadedBitmaps : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    const std::string grey = BuildBitmap24Entry(2, 2, std::vector<uint32_t>(4, 0x808080));
    std::string shortEntry = BuildBitmap24Entry(3, 3, std::vector<uint32_t>(9, 0));
    shortEntry.resize(20);
    std::string lyingHead = BuildBitmap24Entry(2, 1, {1, 2});
    lyingHead[0] = 3;  // claims 3 bytes for 2 pixels
    const SheetPicture quarters = QuarteredPicture(8, 4, kRed, kGreen, kBlue, kWhite);
    const SheetPicture small = SolidPicture(4, 4, kBlue);
    InstallPak(bitmapPAK_com, "data/bitmap_DXT_com_x2.pak",
               {BuildSheetEntry("PANEL", {SheetImage("PANEL", quarters)}),
                BuildSheetEntry("TPMAGE", {SheetImage("TPMAGE1", small), SheetImage("TPMAGE2", small)}),
                BuildSheetEntry("ADVMAP_BLUE", {SheetImage("ADVMAP_BLUE", small)}),
                BuildSheetEntry("GHOST", {SheetImage("GHOST", small)}),
                BuildSheetEntry("SHORT", {SheetImage("SHORT", small)}),
                BuildSheetEntry("LYING", {SheetImage("LYING", small)}),
                BuildSheetEntry("NOFRAME", {SheetImage("OTHER", small)})});
    InstallPak(bitmapPAK_loc, "data/LOC/EN/bitmap_DXT_loc_x2.pak",
               {BuildSheetEntry("NEWGAME", {SheetImage("NEWGAME", small)})});
    OpenArchives({{"dfault24.pcx", grey},
                  {"Panel.pcx", BuildBitmap24Entry(4, 2, kPanel)},
                  {"TPMAGE1.pcx", grey},
                  {"ADVMAP.pcx", grey},
                  {"NOFRAME.pcx", grey},
                  {"SHORT.pcx", shortEntry},
                  {"LYING.pcx", lyingHead}},
                 {{"dfault24.pcx", grey}, {"NEWGAME.pcx", BuildBitmap24Entry(1, 1, {0xFF0000})}});
  }
  static std::vector<uint16_t> Pixels(const Bitmap16Bit& b) {
    std::vector<uint16_t> out;
    for (int y = 0; y < b.Height; ++y)
      for (int x = 0; x < b.Width; ++x) out.push_back(b.Pixel(x, y));
    return out;
  }
};

TEST_F(LoadedBitmaps, TwentyFourBitEntriesBecomePixelsWithTheirSheetFrame) {
  Bitmap16Bit* b = ResourceManager::GetBitmap16("Panel.pcx");
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(b->name, "PANEL.PCX");
  EXPECT_EQ(b->type, RESOURCE_TYPE_BITMAP16);
  EXPECT_EQ(b->refCount, 1);
  EXPECT_EQ(b->Width, 4);
  EXPECT_EQ(b->Height, 2);
  EXPECT_EQ(Pixels(*b), kPanel16) << "blue 0xFF, green 0x80, red 0 is 5:6:5 (0, 32, 31), and so on";
  EXPECT_TRUE(b->isBitmapSheet);
  EXPECT_EQ(b->texture, nullptr);
  EXPECT_EQ(b->currentPlayerColour, 1);
  EXPECT_EQ(b->playerColour, 0);
  EXPECT_EQ(b->bitmapSheetInfo.width, 8);
  // The HD picture is the frame: its quarters over the bitmap's quarters.
  EXPECT_EQ(HDOf(*b, 0, 0), kRed);
  EXPECT_EQ(HDOf(*b, 3, 0), kGreen);
  EXPECT_EQ(HDOf(*b, 1, 1), kBlue);
  EXPECT_EQ(HDOf(*b, 2, 1), kWhite);

  EXPECT_EQ(ResourceManager::GetBitmap16("PANEL.PCX"), b);
  EXPECT_EQ(b->refCount, 2);
  std::unique_ptr<Bitmap16Bit> fresh(ResourceManager::GetBitmap16("panel.pcx", true));
  ASSERT_NE(fresh.get(), b);
  EXPECT_EQ(fresh->refCount, 0) << "the caller's, not the cache's";
  EXPECT_EQ(Pixels(*fresh), kPanel16);
  EXPECT_EQ(fresh->bitmapSheetRef, b->bitmapSheetRef) << "one sheet shared";
  EXPECT_EQ(b->bitmapSheetRef->refCount, 2);
  fresh.reset();
  ResourceManager::Release(b);
  ResourceManager::Release(b);
  EXPECT_EQ(vorlix_bitmapSheetCount(), 0u) << "the last bitmap took its sheet with it";
}

TEST_F(LoadedBitmaps, TheNameChoosesTheArchiveTheSheetAndTheFrame) {
  Bitmap16Bit* mage = ResourceManager::GetBitmap16("tpmage1.pcx");
  Bitmap16Bit* flag = ResourceManager::GetBitmap16("ADVMAP.PCX");
  Bitmap16Bit* title = ResourceManager::GetBitmap16("NewGame.pcx");
  ASSERT_TRUE(mage && flag && title);
  EXPECT_EQ(vorlix_bitmapSheetCount(), 3u) << "TPMAGE, ADVMAP_BLUE and the localized NEWGAME";
  EXPECT_EQ(mage->bitmapSheetRef->getSheetTexture(0)->name, std::string("TPMAGE_0"));
  EXPECT_EQ(flag->playerColour, 1);
  EXPECT_EQ(flag->language, 0);
  EXPECT_EQ(flag->bitmapSheetRef->getSheetTexture(0)->name, std::string("ADVMAP_BLUE_0"));
  EXPECT_EQ(title->language, 1);
  EXPECT_EQ(Pixels(*title), std::vector<uint16_t>{0xF800}) << "from the language archive";
  EXPECT_EQ(HDOf(*title, 0, 0), kBlue);
}

TEST_F(LoadedBitmaps, AMissingNameGetsTheDefaultPixelsAndItsOwnFrame) {
  testing::internal::CaptureStderr();
  Bitmap16Bit* ghost = ResourceManager::GetBitmap16("ghost.pcx");
  EXPECT_EQ(
      testing::internal::GetCapturedStderr(),
      "Message: ResourceManager::GetBitmap16 could not find the 'bitmap24' resource 'GHOST.PCX' in the file "
      "'data/LOC/EN/z8bitmap.lod'.\n");
  ASSERT_NE(ghost, nullptr);
  EXPECT_STREQ(ghost->name, "GHOST.PCX");
  EXPECT_EQ(Pixels(*ghost), std::vector<uint16_t>(4, 0x8410));
  EXPECT_EQ(HDOf(*ghost, 1, 1), kBlue);
}

TEST_F(LoadedBitmaps, EntriesWhoseSizesDoNotHoldShowTheDefault) {
  for (const char* name : {"SHORT.pcx", "LYING.pcx"}) {
    testing::internal::CaptureStderr();
    Bitmap16Bit* b = ResourceManager::GetBitmap16(name);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_THAT(said, HasSubstr(std::string("ResourceManager::GetBitmap16: data/z8bitmap.lod: entry '") + name))
        << name;
    EXPECT_THAT(said, HasSubstr("shows 'dfault24.pcx' in its place")) << name;
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(Pixels(*b), std::vector<uint16_t>(4, 0x8410)) << name << ": the default's grey";
    EXPECT_EQ(HDOf(*b, 0, 0), kBlue) << name << ": its own HD frame";
    ResourceManager::Release(b);
  }
  EXPECT_EQ(ResourceManager::CachedCount(), 0u);
}

TEST_F(LoadedBitmaps, AMissingFrameHaltsNamingItsSheetAndArchive) {
  OpenLogs();
  EXPECT_EXIT(ResourceManager::GetBitmap16("NOFRAME.pcx"), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(Log(), HasSubstr("no frame 'NOFRAME' in the sheet 'NOFRAME' of data/bitmap_DXT_com_x2.pak"));
  EXPECT_THAT(CrashDump(), HasSubstr("bitmapSheetRef->getSheetData(filenameStr, &bitmapSheetInfo)"));
}

TEST_F(LoadedBitmaps, ColourBoostAdjustsLoadsAndRebuildsCachedBitmaps) {
  Bitmap16Bit* cached = ResourceManager::GetBitmap16("Panel.pcx");
  // The same adjustment as a 24-bit palette's colour gets.
  TPalette24 reference;
  for (int i = 0; i < 8; ++i) {
    reference.colors[10 + i][0] = static_cast<uint8_t>(kPanel[i] >> 16);
    reference.colors[10 + i][1] = static_cast<uint8_t>(kPanel[i] >> 8);
    reference.colors[10 + i][2] = static_cast<uint8_t>(kPanel[i]);
  }
  reference.AdjustHSV(-1, -1, COLOUR_BOOST_SATURATION, COLOUR_BOOST_VALUE);
  std::vector<uint16_t> boosted;
  for (int i = 0; i < 8; ++i)
    boosted.push_back(ConvertRgb24To16(reference.colors[10 + i][0], reference.colors[10 + i][1],
                                       reference.colors[10 + i][2]));
  ASSERT_NE(boosted, kPanel16);

  gColourBoost = true;
  std::unique_ptr<Bitmap16Bit> fresh(ResourceManager::GetBitmap16("Panel.pcx", true));
  EXPECT_EQ(Pixels(*fresh), boosted);
  EXPECT_EQ(Pixels(*cached), kPanel16) << "until the rebuild";
  ResourceManager::RebuildWithAdjustedPalettes();
  EXPECT_EQ(Pixels(*cached), boosted);
  gColourBoost = false;
  ResourceManager::RebuildForPixelFormat();
  EXPECT_EQ(Pixels(*cached), kPanel16);
  EXPECT_EQ(ResourceManager::CachedCount(), 1u);
  EXPECT_EQ(cached->bitmapSheetRef->refCount, 2) << "the fresh copy's and the cached one's";
}

TEST_F(LoadedBitmaps, ASheetBitmapsHDPictureIsReadOnly) {
  Bitmap16Bit* b = ResourceManager::GetBitmap16("Panel.pcx");
  b->DarkenRect(0, 0, 1, 1);
  EXPECT_EQ(b->Pixel(0, 0), 0x020F) << "the pixels change";
  EXPECT_EQ(HDOf(*b, 0, 0), kRed) << "the frame does not";
  // Drawn with a negative destination, the frame starts further in.
  Bitmap16Bit target(4, 2, "target");
  target.FillRect(0, 0, 4, 2, 0);
  b->DrawToTexture(0, 0, 4, 2, target.texture, -2, 0, 4, 2);
  EXPECT_EQ(TexturePixel(target.texture, 1, 1), kGreen);
  EXPECT_EQ(TexturePixel(target.texture, 5, 1), 0xFF000000u);
  EXPECT_EXIT(b->FillRect(0, 0, 1, 1, 0), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(CrashDump(), HasSubstr("VORLIX_ASSERT(texture) failed"));
  EXPECT_EXIT(b->AttachBuffer(1, 1, 2, nullptr, nullptr), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(CrashDump(), HasSubstr("VORLIX_ASSERT(!isBitmapSheet) failed"));
}

// The credits picture: a PCX file beside its HD PNG.
class PcxBitmaps : public LoadedBitmaps {
 protected:
  void WriteCredits(int hdFactor, uint32_t hdColour = 0xFF00FF00) {
    WriteCreditsImage(hdFactor, 3 * hdFactor, 2 * hdFactor, hdColour, hdColour);
  }
  // The 3 x 2 PCX picture and an HD image of w x h pixels, its left half one colour and its right half
  // another.
  void WriteCreditsImage(int hdFactor, int w, int h, uint32_t left, uint32_t right) {
    PaletteColours palette{};
    palette[1] = {255, 0, 0};
    palette[2] = {0, 0, 255};
    home.WriteFile("data/bitmaps/credits.pcx", BuildPcx8(3, 2, {1, 2, 1, 2, 2, 2}, palette));
    SDL_Surface* hd = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(hd, nullptr, left);
    const SDL_Rect half = {w / 2, 0, w - w / 2, h};
    SDL_FillRect(hd, &half, right);
    ASSERT_EQ(IMG_SavePNG(hd, (home.root() + "/" + CreditsImageName(hdFactor)).c_str()), 0);
    SDL_FreeSurface(hd);
  }
  static std::string CreditsImageName(int hdFactor) {
    return std::string("data/bitmaps/credits_HD_x") + std::to_string(hdFactor) + ".png";
  }
};

TEST_F(PcxBitmaps, TheCreditsPictureLoadsWithItsHDImage) {
  WriteCredits(2);
  std::unique_ptr<Bitmap16Bit> credits(Bitmap16Bit::LoadCredits());
  EXPECT_STREQ(credits->name, "credits.pcx");
  EXPECT_EQ(credits->type, RESOURCE_TYPE_BITMAP16);
  EXPECT_EQ(Pixels(*credits), (std::vector<uint16_t>{0xF800, 0x001F, 0xF800, 0x001F, 0x001F, 0x001F}));
  EXPECT_EQ(credits->texture, nullptr) << "the HD image stays in its file: no texture of its size is held";
  EXPECT_EQ(HDOf(*credits, 2, 1), kGreen);
}

// The HD image kept in its file goes onto the other bitmap as a texture made of it would be drawn, at
// the copy that takes the image the load decoded and at a later one that reads the file again: an opaque
// image replaces what is there, a translucent one is blended over it, and the rectangle of a larger image
// is read from its top left, unscaled.
TEST_F(PcxBitmaps, TheHDImageGoesOnAsItsTextureWouldBeDrawnAtEveryCopy) {
  constexpr uint32_t kHalfGreen = 0x8000FF00, kBlack = 0xFF000000;
  struct Case {
    const char* name;
    int w, h;  // the HD image's size at x2, for the 3 x 2 picture
    uint32_t left, right;
    uint32_t atLeft, atRight;  // HD pixels (0, 0) and (2, 1) of the bitmap copied onto black
  };
  const Case cases[] = {
      {"opaque, its own size", 6, 4, kRed, kGreen, kRed, kGreen},
      {"translucent", 6, 4, kHalfGreen, kHalfGreen, 0, 0},
      {"twice its size: its top left, unscaled", 12, 8, kRed, kGreen, kRed, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteCreditsImage(2, c.w, c.h, c.left, c.right);
    std::unique_ptr<Bitmap16Bit> credits(Bitmap16Bit::LoadCredits());
    for (const char* copy : {"the image the load decoded", "the file read again"}) {
      SCOPED_TRACE(copy);
      if (c.atLeft != 0) {
        EXPECT_EQ(HDOf(*credits, 0, 0), c.atLeft);
        EXPECT_EQ(HDOf(*credits, 2, 1), c.atRight);
        continue;
      }
      // Half green over black, as the blended draw leaves it: neither the image's own green nor its alpha.
      const uint32_t blended = HDOf(*credits, 2, 1);
      EXPECT_EQ(blended & 0xFFFF00FF, kBlack) << std::hex << blended;
      EXPECT_NEAR((blended >> 8) & 0xFF, 0x80, 2) << std::hex << blended;
    }
    EXPECT_EQ(credits->texture, nullptr) << "the texture made for a copy goes with it";
  }
}

// An HD image gone after the load leaves the other bitmap's HD picture as it was, and says why.
TEST_F(PcxBitmaps, AnHDImageGoneAfterTheLoadLeavesTheHDPictureAsItWas) {
  WriteCredits(2);
  OpenLogs();
  std::unique_ptr<Bitmap16Bit> credits(Bitmap16Bit::LoadCredits());
  EXPECT_EQ(HDOf(*credits, 2, 1), kGreen);
  ASSERT_EQ(remove((home.root() + "/" + CreditsImageName(2)).c_str()), 0);
  EXPECT_EQ(HDOf(*credits, 2, 1), 0xFF000000u) << "the black the read-back target was filled with";
  EXPECT_THAT(Log(), HasSubstr("credits_HD_x2.png' could not be read again"));
}

// The backdrop's HD image decoded ahead, on its own thread: the load takes that picture, once.
TEST_F(PcxBitmaps, ThePrefetchedBackdropIsTakenByItsLoadOnce) {
  WriteCredits(2);
  Bitmap16Bit::PrefetchCredits();
  // Taking another picture waits for the decoding thread: the backdrop is decoded by then.
  EXPECT_EQ(vorlix_takeImage(home.root() + "/data/bitmaps/absent.png"), nullptr);
  EXPECT_STRNE(IMG_GetError(), "");
  WriteCredits(2, 0xFFFF0000);
  std::unique_ptr<Bitmap16Bit> credits(Bitmap16Bit::LoadCredits());
  EXPECT_EQ(HDOf(*credits, 2, 1), kGreen) << "the picture decoded ahead";
  std::unique_ptr<Bitmap16Bit> again(Bitmap16Bit::LoadCredits());
  EXPECT_EQ(HDOf(*again, 2, 1), kRed) << "read anew: a prefetched picture is taken once";

  // A prefetch never taken is freed; the load after it reads the file.
  Bitmap16Bit::PrefetchCredits();
  vorlix_dropPrefetchedImages();
  WriteCredits(2);
  std::unique_ptr<Bitmap16Bit> after(Bitmap16Bit::LoadCredits());
  EXPECT_EQ(HDOf(*after, 2, 1), kGreen);
}

TEST_F(PcxBitmaps, PicturesThatAreNotPcxOrBrokenAreResultCodes) {
  WriteCredits(2);
  Bitmap16Bit b("credits.pcx", 0, 0);
  EXPECT_EQ(b.importPCXFile("bitmaps/absent.pcx"), PCX_IMPORT_NOT_PCX);
  home.WriteFile("data/bitmaps/notes.pcx",
                 "plain text, not a picture, but long enough to have a head of 128 bytes "
                 "................................................................");
  EXPECT_EQ(b.importPCXFile("bitmaps/notes.pcx"), PCX_IMPORT_NOT_PCX);
  const std::string good = home.ReadFile("data/bitmaps/credits.pcx");
  home.WriteFile("data/bitmaps/cut.pcx", good.substr(0, 131));
  testing::internal::CaptureStdout();
  EXPECT_EQ(b.importPCXFile("bitmaps/cut.pcx"), PCX_IMPORT_FAILED);
  EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("cut.pcx': Error reading PCX data"));
  EXPECT_EQ(b.Width, 0) << "nothing was taken";
  EXPECT_EQ(b.importPCXFile("BITMAPS/CREDITS.PCX"), PCX_IMPORT_OK) << "found without regard to letter case";
}

TEST_F(PcxBitmaps, AMissingHDImageHaltsNamingItsPath) {
  WriteCredits(3);  // only the x3 picture: the x2 one is missing
  OpenLogs();
  for (const bool prefetched : {false, true}) {
    EXPECT_EXIT(
        {
          if (prefetched) Bitmap16Bit::PrefetchCredits();
          Bitmap16Bit::LoadCredits();
        },
        testing::ExitedWithCode(1), "\\[Error\\]")
        << prefetched;
    EXPECT_THAT(Log(), HasSubstr("Bitmap16Bit::importPCXFile: IMG_Load error, file '"));
    // The decoding thread's error is its own: the load reads the file again for the reason.
    EXPECT_THAT(Log(), HasSubstr("/data/bitmaps/credits_HD_x2.png', with error: Couldn't open"));
    EXPECT_THAT(PublisherLog(), HasSubstr("Cannot load file '"));
  }
}

}  // namespace
