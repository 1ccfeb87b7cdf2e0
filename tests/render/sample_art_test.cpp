// The sample data set's bitmaps, fonts and sprites as the program reads them: every one loads without a
// message, and every picture's HD counterpart shows what its SD pixels show; the message box finds the
// pictures it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/buildings.h"
#include "game/creature.h"
#include "render/bitmap16.h"
#include "render/bitmap24.h"
#include "render/bitmap816.h"
#include "render/csprite.h"
#include "render/cspriteframe.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "adventure/mapclick.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/vorlix.h"
#include "support/graphics_fixture.h"
#include "support/sample_bitmaps.h"
#include "support/sample_data.h"
#include "support/sample_hd.h"
#include "support/sample_sprites.h"

namespace {

class SampleArt : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    WriteSampleDataHere();
    WriteConfig(DefaultConfigText());
    testing::internal::CaptureStdout();
    StartPortLayer();
    testing::internal::GetCapturedStdout();
    StartGraphics(1280, 720, vorlix_hdFactor);
    ResourceManager::SetLocFolder(vorlix_getLocFolder());
    testing::internal::CaptureStdout();
    ResourceManager::Init();
    testing::internal::GetCapturedStdout();
  }
  void TearDown() override {
    ResourceManager::ResetForTests();
    GraphicsTest::TearDown();
  }
  // Where the SD pixels of target differ from ground, the HD picture shows their colour: all but a few
  // (the sheet compression mixes the colours of small details) within a small error.
  static void ExpectHDLikeSD(Bitmap16Bit& target, uint16_t ground, const std::string& what) {
    const int f = vorlix_hdFactor;
    const std::vector<uint32_t> hd = ReadTexture(target.texture);
    int compared = 0, near = 0;
    for (int y = 0; y < target.Height; ++y)
      for (int x = 0; x < target.Width; ++x) {
        const uint16_t sd = target.Pixel(x, y);
        if (sd == ground) continue;
        ++compared;
        const uint32_t got = hd[static_cast<size_t>(y * f + f / 2) * target.Width * f + x * f + f / 2];
        if (ColourNear(got, vorlix_colour16ToArgb(sd, 255), 40)) ++near;
      }
    EXPECT_GT(compared, 0) << what;
    EXPECT_GE(near * 10, compared * 9) << what << ": " << near << " of " << compared << " pixels alike";
  }
};

// Two writers of one bitmap name: the archive keeps one picture and the HD sheet refuses the name's second
// frame, so the whole sheet (every picture of its prefix) fails to load.
TEST(SampleArtNames, EveryBitmapNameIsGivenOnce) {
  EXPECT_EQ(SampleBitmapNamesGivenTwice(), std::vector<std::string>{});
}

TEST_F(SampleArt, EveryBitmapAndFontLoadsWithAMatchingHDPicture) {
  testing::internal::CaptureStderr();
  for (const char* name : {"default.pcx", "DiBoxBck.pcx", "Box64x30.pcx"}) {
    Bitmap816* b = ResourceManager::GetBitmap8(name);
    ASSERT_NE(b, nullptr) << name;
    Bitmap16Bit target(b->Width, b->Height, "target");
    target.FillRect(0, 0, b->Width, b->Height, 0x0001);
    b->DrawToBitmap(0, 0, b->Width, b->Height, &target, 0, 0, true);
    ExpectHDLikeSD(target, 0x0001, name);
    ResourceManager::Release(b);
  }
  for (const char* name : {"leather.pcx", "TPMage.pcx", "dfault24.pcx"}) {
    Bitmap24Bit* b = ResourceManager::GetBitmap24(name);
    ASSERT_NE(b, nullptr) << name;
    Bitmap16Bit target(b->Width, b->Height, "target");
    b->DrawTo16Bit(b->Width, b->Height, target.pixels, 0, 0, b->Width, b->Height, target.pitch);
    b->DrawToTexture(b->Width, b->Height, target.texture, 0, 0, b->Width, b->Height);
    ExpectHDLikeSD(target, 0xFFFE, name);
    ResourceManager::Release(b);
  }
  for (const std::string& name : SampleHdFontNames()) {
    font* f = ResourceManager::GetFont(name.c_str());
    ASSERT_NE(f, nullptr) << name;
    Bitmap16Bit target(200, 40, "target");
    target.FillRect(0, 0, 200, 40, 0);
    f->DrawText("HEMLOCK", &target, 2, 2, 196, 36, 0x100 | 255, 0, -1);
    // The HD glyphs lie over the SD ones: most SD ink pixels have ink nearby in HD.
    const std::vector<uint32_t> hd = ReadTexture(target.texture);
    const int k = vorlix_hdFactor;
    int ink = 0, covered = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 200; ++x) {
        if (target.Pixel(x, y) != f->palette.colors[255]) continue;
        ++ink;
        if (((hd[static_cast<size_t>(y * k + k / 2) * 200 * k + x * k + k / 2] >> 8) & 0xFF) > 0x60)
          ++covered;
      }
    EXPECT_GT(ink, 20) << name;
    EXPECT_GT(covered * 10, ink * 7) << name << ": " << covered << " of " << ink
                                     << " SD ink pixels inked in HD";
    ResourceManager::Release(f);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing was missing";
  EXPECT_EQ(ResourceManager::CachedCount(), 0u);
}

// Every frame of every sample sprite is read back from the graphics driver, a few thousand of them, and a
// few sprites hold most of the pixels: each test checks every fourth frame of the whole list, so that no one
// test holds them all and the four share the large sprites alike.
constexpr int kSpriteQuarters = 4;

class SampleArtSprites : public SampleArt, public testing::WithParamInterface<int> {};

TEST_P(SampleArtSprites, EveryFourthSpriteFrameLoadsWithAMatchingHDPicture) {
  testing::internal::CaptureStderr();
  int frames = 0, checked = 0;
  for (const SampleSprite& s : SampleSprites()) {
    CSprite* sprite = ResourceManager::GetSprite(s.name.c_str());
    ASSERT_NE(sprite, nullptr) << s.name;
    for (int g = 0; g < sprite->numSequences; ++g)
      for (int i = 0; i < sprite->GetFrameCount(g); ++i) {
        if (frames++ % kSpriteQuarters != GetParam()) continue;
        ++checked;
        CSpriteFrame* frame = sprite->GetFrame(g, i);
        Bitmap16Bit target(frame->Width, frame->Height, "target");
        target.FillRect(0, 0, frame->Width, frame->Height, 0x0001);
        sprite->DrawFrame(g, i, 0, 0, frame->Width, frame->Height, &target, 0, 0, false, true);
        const std::string what = s.name + " " + std::to_string(g) + "/" + std::to_string(i);
        ExpectHDLikeSD(target, 0x0001, what);
      }
    ResourceManager::ReleaseSprite(sprite);
  }
  EXPECT_EQ(checked, (frames - GetParam() + kSpriteQuarters - 1) / kSpriteQuarters)
      << "each test checks its share of the " << frames << " frames";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "nothing was missing";
  EXPECT_EQ(ResourceManager::CachedCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Quarters, SampleArtSprites, testing::Range(0, kSpriteQuarters));

// The map's pointer (frame 0 of the adventure cursors, shown whenever nothing under the mouse asks for
// another) and its wait cursor (frame 1, shown while a game loads or saves) are drawn where the mouse is:
// each frame's ink lies around its hot spot, the pointer's tip at it. A wait cursor drawn as the pointer
// stays on screen after every walk and load.
TEST_F(SampleArt, TheMapsPointerAndWaitCursorSitOnTheirHotSpots) {
  CSprite* sprite = ResourceManager::GetSprite(kCursorSetNames[ADV_CURSOR_SET]);
  ASSERT_NE(sprite, nullptr);
  for (int frameIndex : {int{ADV_CURSOR_ARROW}, 1}) {
    SCOPED_TRACE("frame " + std::to_string(frameIndex));
    CSpriteFrame* frame = sprite->GetFrame(0, frameIndex);
    ASSERT_NE(frame, nullptr);
    Bitmap16Bit target(frame->Width, frame->Height, "target");
    target.FillRect(0, 0, frame->Width, frame->Height, 0x0001);
    sprite->DrawFrame(0, frameIndex, 0, 0, frame->Width, frame->Height, &target, 0, 0, false, true);
    int left = frame->Width, top = frame->Height, right = -1, bottom = -1;
    for (int y = 0; y < target.Height; ++y)
      for (int x = 0; x < target.Width; ++x)
        if (target.Pixel(x, y) != 0x0001) {
          left = std::min(left, x), top = std::min(top, y);
          right = std::max(right, x), bottom = std::max(bottom, y);
        }
    const CursorHotSpot hot = CursorHotSpotOf(ADV_CURSOR_SET, frameIndex);
    EXPECT_TRUE(hot.x >= left && hot.x <= right && hot.y >= top && hot.y <= bottom)
        << "hot spot " << hot.x << "," << hot.y << " outside the ink " << left << "," << top << " - " << right
        << "," << bottom;
    if (frameIndex == ADV_CURSOR_ARROW) {
      EXPECT_LE(left, hot.x + 1) << "the pointer's tip is at the hot spot";
      EXPECT_LE(top, hot.y + 1) << "the pointer's tip is at the hot spot";
    }
  }
  ResourceManager::ReleaseSprite(sprite);
}

// A town of any faction tells of the buildings a timed event gives it with its faction's town hall
// picture of each, and of the creatures it gives with their portraits: the message box finds every one in
// the sample data set, in HD, without a message.
TEST_F(SampleArt, TheMessageBoxFindsEveryPictureOfATownsEvent) {
  struct Pictures {
    int type;
    int subtypes;
  } const kinds[] = {{PICTURE_TOWN_HALL, BUILDING_COUNT},     {PICTURE_TOWN_HALL + 1, BUILDING_COUNT},
                     {PICTURE_TOWN_HALL + 2, BUILDING_COUNT}, {PICTURE_TOWN_HALL + 3, BUILDING_COUNT},
                     {PICTURE_TOWN_HALL + 4, BUILDING_COUNT}, {PICTURE_TOWN_HALL + 5, BUILDING_COUNT},
                     {PICTURE_TOWN_HALL + 6, BUILDING_COUNT}, {PICTURE_TOWN_HALL + 7, BUILDING_COUNT},
                     {PICTURE_CREATURE, CREATURE_KIND_COUNT}};
  for (const Pictures& kind : kinds) {
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    // The sprite held meanwhile, so that each picture does not read it again.
    NormalDialogComponent first;
    first.Set(kind.type, 0);
    CSprite* held = ResourceManager::GetSprite(first.spriteName.c_str());
    for (int subtype = 0; subtype < kind.subtypes; ++subtype) {
      NormalDialogComponent picture;
      picture.Set(kind.type, subtype);
      EXPECT_GT(picture.width, 2) << kind.type << " " << subtype;
    }
    ResourceManager::ReleaseSprite(held);
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr() + logged, "") << "picture type " << kind.type;
  }
  EXPECT_EQ(ResourceManager::CachedCount(), 0u);
}

}  // namespace
