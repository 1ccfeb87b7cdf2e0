// DEF sprites: the entry's checks, groups and frames, frames shared between sprites through the cache,
// player colours, palette-cycled frames, the HD pictures the drawing operations put on a bitmap's
// texture, bad indexes, broken installs and the colour-boost rebuild.
#include "render/csprite.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "render/PakManager.h"
#include "render/bitmap16.h"
#include "render/cspriteframe.h"
#include "render/palette.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "render/vorlix_batch.h"
#include "render/vorlix_hdassets.h"
#include "render/vorlix_texture.h"
#include "support/archive_fixture.h"
#include "support/byte_fields.h"
#include "support/def_writer.h"
#include "support/sheet_writer.h"

using testing::HasSubstr;

namespace {

// Index i is red i, green 0, blue 255 - i; the reserved colours are black.
PaletteColours SpritePalette() {
  // The value-initialised palette leaves indexes 0 to 9 black. From 10 on, red is the index and
  // blue its complement, so 200 is (200, 0, 55) or 0xC80037, and a colour read back gives its
  // index.
  PaletteColours p{};
  for (int i = 10; i < 256; ++i) p[i] = {static_cast<uint8_t>(i), 0, static_cast<uint8_t>(255 - i)};
  return p;
}

// One index over the whole picture, so a sample from any place in it shows the same colour.
IndexedPicture Solid(int w, int h, uint8_t index) {
  return {w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, index)};
}

// Fills in only the name, the format and the stored picture. Tests that need a cropped frame set
// the full size and the position afterwards.
DefFrameSpec Frame(const std::string& name, int format, IndexedPicture stored) {
  DefFrameSpec f;
  f.name = name;
  f.format = format;
  f.stored = std::move(stored);
  return f;
}

// A creature-like sprite (type 68, 18 groups) listing groups 0 and 5; the frames of group 5 are shared
// with a second sprite, one of them under a name in other letter case.
DefSpec Hero() {
  // The two groups are 0 and 5, so a group's place in the entry differs from its index and code
  // that mixes them up is caught.
  DefSpec d;
  d.type = 68;
  d.width = 40;
  d.height = 32;
  d.palette = SpritePalette();
  d.groups = {{0, {Frame("HERO00.pcx", 3, Solid(40, 32, 100))}},
              {5, {Frame("HEROSH0.pcx", 1, Solid(8, 4, 200)), Frame("HEROSH1.pcx", 1, Solid(8, 4, 150))}}};
  return d;
}

// The first frame has the name and picture of a Hero frame in other letter case; OWN0 belongs to
// this sprite alone. Several entries below reuse this spec, so their frames have the same names
// too.
DefSpec Shared() {
  DefSpec d;
  d.type = 71;
  d.width = 8;
  d.height = 4;
  d.palette = SpritePalette();
  d.groups = {{0, {Frame("herosh0.PCX", 1, Solid(8, 4, 200)), Frame("OWN0.pcx", 0, Solid(8, 4, 60))}}};
  return d;
}

// Sets up one small sprite for each way of loading: plain, shared, player-coloured,
// palette-cycled, from the language archive and falling back to the default. Tests that need other
// sheets install them and reopen the archives themselves.
class Sprites : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    DefSpec flag;  // a player-colour sprite
    flag.type = 71;
    flag.width = flag.height = 4;
    flag.palette = SpritePalette();
    flag.groups = {{0, {Frame("CMFLAGL0.pcx", 0, Solid(4, 4, 30))}}};
    DefSpec river;  // a palette-cycled tile
    river.type = 69;
    river.width = river.height = 4;
    river.palette = SpritePalette();
    river.groups = {{0, {Frame("CLRRVR01.pcx", 2, Solid(4, 4, 90))}}};
    // The same frames as Shared under another type, so only the handling of the type can make a
    // difference.
    DefSpec rune = Shared();  // a type of its own (73, 5 groups)
    rune.type = 73;
    // Its only frame is LOST0, while the LONELY sheet holds nothing but OTHER, so binding the
    // frame to its HD picture has to fail.
    DefSpec lonely = Shared();  // its frame OWN0 has no HD entry
    lonely.groups[0].frames = {Frame("LOST0.pcx", 1, Solid(8, 4, 60))};
    // Eleven phases of one frame, named with the phase number behind them. Only number 3 is green,
    // so the colour tells whether that phase was drawn.
    std::vector<SheetImage> cycle;
    for (int i = 0; i < 11; ++i)
      cycle.emplace_back("CLRRVR01_" + std::to_string(i), SolidPicture(8, 8, i == 3 ? kGreen : kBlue));
    // Both colours carry the same frame name and differ in the sheet they belong to, so a switch
    // of player colour has to change the sheet.
    std::vector<SheetImage> blueFlag = {SheetImage("CMFLAGL0", SolidPicture(8, 8, kBlue))};
    std::vector<SheetImage> sandFlag = {SheetImage("CMFLAGL0", SolidPicture(8, 8, kRed))};
    // GHOST has a sheet but no archive entry, and BROKEN has one whose archive entry cannot be
    // read. Both hold the frames of the default sprite that is shown in their place.
    InstallPak(spritePAK_com, "data/sprite_DXT_com_x2.pak",
               {BuildDefSheet("HERO", Hero(), 2, true), BuildDefSheet("SHARED", Shared(), 2),
                BuildSheetEntry("CMFLAGL_BLUE", blueFlag), BuildSheetEntry("CMFLAGL_SAND", sandFlag),
                BuildSheetEntry("CLRRVR", cycle),
                BuildSheetEntry("LONELY", {SheetImage("OTHER", SolidPicture(4, 4, 0))}),
                BuildDefSheet("DEFAULT", Shared(), 2), BuildDefSheet("GHOST", Shared(), 2),
                BuildDefSheet("BROKEN", Shared(), 2), BuildDefSheet("RUNE", rune, 2)});
    InstallPak(spritePAK_loc, "data/LOC/EN/sprite_DXT_loc_x2.pak", {BuildDefSheet("SOMAIN", Shared(), 2)});
    // broken.def is cut to 800 bytes. The 784 bytes of head and palette are intact, and 16 bytes
    // are left for the first group block, too few for its names and offsets, so the error comes
    // from group block 0.
    OpenArchives({}, {},
                 {{"hero.def", BuildDefEntry(Hero())},
                  {"shared.def", BuildDefEntry(Shared())},
                  {"cmflagl.def", BuildDefEntry(flag)},
                  {"clrrvr.def", BuildDefEntry(river)},
                  {"lonely.def", BuildDefEntry(lonely)},
                  {"broken.def", BuildDefEntry(Shared()).substr(0, 800)},
                  {"default.def", BuildDefEntry(Shared())},
                  {"rune.def", BuildDefEntry(rune)}},
                 {{"somain.def", BuildDefEntry(Shared())}});
  }
  // Takes SD coordinates and samples inside that pixel's HD block, at (x, y) times the factor plus
  // 1.
  static uint32_t HDAt(Bitmap16Bit& b, int x, int y) {
    return TexturePixel(b.texture, x * vorlix_hdFactor + 1, y * vorlix_hdFactor + 1);
  }
};

TEST(DefEntry, GroupsFramesAndTheirFieldsAreRead) {
  // The second frame of group 5 becomes a cropped one: 8 x 4 pixels stored at (3, 2) of a 12 x 6
  // frame. Its last row is 2 + 4 = 6, which just fits.
  DefSpec d = Hero();
  d.groups[1].frames[1].croppedX = 3;
  d.groups[1].frames[1].fullWidth = 12;
  d.groups[1].frames[1].fullHeight = 6;
  d.groups[1].frames[1].croppedY = 2;
  // A name filling its whole field, with no NUL.
  d.groups[0].frames[0].name = "ABCDEFGHI.PCX";
  const std::string bytes = BuildDefEntry(d);
  DefEntry def;
  // warnings collects what is left out of an entry that is still usable; error says why an entry
  // was refused.
  std::vector<std::string> warnings;
  std::string error;
  ASSERT_TRUE(
      CSprite::ParseEntry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), def, warnings, error))
      << error;
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(def.type, 68u);
  EXPECT_EQ(def.width, 40u);
  // The blue of index 200 is 255 - 200 = 55.
  EXPECT_EQ(def.palette[200][2], 55);
  ASSERT_EQ(def.groups.size(), 2u);
  // The second group read carries index 5: groups are kept in the order of the entry with the
  // index it gives them.
  EXPECT_EQ(def.groups[1].index, 5u);
  // Thirteen characters fill the name field to the last byte, so reading up to a NUL would run
  // into the next name.
  EXPECT_EQ(def.groups[0].frames[0].name, "ABCDEFGHI.PCX");
  const DefFrame& f = def.groups[1].frames[1];
  EXPECT_EQ(f.name, "HEROSH1.PCX") << "upper case";
  EXPECT_EQ(f.format, 1u);
  EXPECT_EQ((std::vector<uint32_t>{f.fullWidth, f.fullHeight, f.croppedWidth, f.croppedHeight}),
            (std::vector<uint32_t>{12, 6, 8, 4}));
  EXPECT_EQ(f.croppedX, 3);
  EXPECT_EQ(f.croppedY, 2);
  // The size is that of the encoded runs, not the 32 pixels of the picture.
  EXPECT_EQ(f.size, EncodeFrameRuns(Solid(8, 4, 150)).size());
  EXPECT_EQ(CSprite::GetGroupCount(68), 18);
  for (int type : {64, 67, 69, 70, 71}) EXPECT_EQ(CSprite::GetGroupCount(type), 1) << type;
  EXPECT_EQ(CSprite::GetGroupCount(66), 22);
  EXPECT_EQ(CSprite::GetGroupCount(73), 5);
  // Types next to the known ones and between them have no groups at all, which the parser treats
  // as a type to leave empty.
  for (int type : {65, 72, 63, 74}) EXPECT_EQ(CSprite::GetGroupCount(type), 0) << type;
}

TEST(DefEntry, EntriesThatDoNotHoldTogetherAreRefusedWhole) {
  const DefSpec good = Hero();
  const std::string bytes = BuildDefEntry(good);
  // Gives the byte offsets of the blocks in the entry, so the cases can change a single field in
  // place.
  const DefLayout layout = DescribeDefEntry(good);
  const size_t group1 = layout.groupOffsets[1];
  const size_t frame0 = layout.frameOffsets[0];
  // breakIt changes one thing in a good entry and error is the part of the message that must
  // appear, so an entry refused for some other reason still fails the test.
  struct Case {
    const char* what;
    std::function<void(std::string&)> breakIt;
    const char* error;
  };
  // Offsets used here: the group count is at 12 of the head; a group block has its frame count at
  // 4, names of 13 bytes from 16 and the 4-byte frame offsets after them, at 16 + 26 for two
  // frames; a frame starts with its size and format. The frame offset 0xFFFFFFF0 is chosen so high
  // that adding a head of 32 bytes in 32 bits would wrap to 16. A stored x of 1 is enough for a
  // picture 40 wide in a frame 40 wide.
  const Case cases[] = {
      {"shorter than head and palette", [](std::string& b) { b.resize(783); }, "a DEF entry of 783 bytes"},
      {"not a sprite type", [](std::string& b) { PutField(b, 0, 4, 80); }, "type 80 is not a sprite type"},
      {"a sprite larger than any", [](std::string& b) { PutField(b, 4, 4, 5000); }, "a sprite of 5000x32"},
      {"more group blocks than the entry holds", [](std::string& b) { PutField(b, 12, 4, 1000); },
       "group block"},
      {"more frames than the entry holds", [&](std::string& b) { PutField(b, group1 + 4, 4, 0x10000000); },
       "frames do not fit"},
      {"a frame offset past the end", [&](std::string& b) { PutField(b, group1 + 16 + 26, 4, 0xFFFFFFF0); },
       "its head passes the end"},
      {"a frame's pixels past the end", [&](std::string& b) { PutField(b, frame0, 4, 0xFFFFFF); },
       "bytes of pixels pass the end"},
      {"a format beyond 3", [&](std::string& b) { PutField(b, frame0 + 4, 4, 4); }, "format 4 is not 0 to 3"},
      {"a side beyond any", [&](std::string& b) { PutField(b, frame0 + 16, 4, 5000); },
       "a side of 5000 pixels"},
      {"a stored part outside the frame", [&](std::string& b) { PutField(b, frame0 + 24, 4, 1); },
       "is not inside the 40x32 frame"},
      {"a negative stored position", [&](std::string& b) { PutField(b, frame0 + 28, 4, -1); },
       "is not inside the 40x32 frame"},
      {"a frame without a name", [&](std::string& b) { b[group1 + 16] = '\0'; }, "a frame without a name"},
  };
  for (const Case& c : cases) {
    // Every case starts from a fresh copy of the good entry, so faults do not add up.
    std::string broken = bytes;
    c.breakIt(broken);
    DefEntry def;
    std::vector<std::string> warnings;
    std::string error;
    EXPECT_FALSE(CSprite::ParseEntry(reinterpret_cast<const uint8_t*>(broken.data()), broken.size(), def,
                                     warnings, error))
        << c.what;
    EXPECT_THAT(error, HasSubstr(c.error)) << c.what;
  }
}

// Each frame name gets its own copy of its pixels: an entry that points many names at one block of
// pixels could make a small file fill memory, so the copies together may take at most twice the entry.
TEST(DefEntry, NamesPointedAtOneBlockOfPixelsMayNotMultiplyItBeyondTwiceTheEntry) {
  // One extra name makes 2 x 1000 bytes of pixels. The entry holds 1000 of them and 784 bytes of
  // head and palette, so twice its size is more than 3500 and it is read. Four extra names make
  // 5000 bytes and are refused.
  for (const auto& [copies, reads] : {std::pair{1, true}, std::pair{4, false}}) {
    DefSpec d;
    // Format 0 with 40 x 25 pixels takes 1000 bytes, a byte per pixel, which keeps the sums
    // simple.
    d.groups = {{0, {Frame("BIG0.pcx", 0, Solid(40, 25, 100))}}};
    // The extra frames get 1 x 1 pictures of their own at first, so the entry stays small; their
    // offsets are redirected below.
    for (int i = 0; i < copies; ++i)
      d.groups[0].frames.push_back(Frame("C" + std::to_string(i) + ".pcx", 0, Solid(1, 1, 20)));
    std::string bytes = BuildDefEntry(d);
    const DefLayout layout = DescribeDefEntry(d);
    // frameOffsets[0] is about to be used as the shared block, so it has to be the big frame's.
    ASSERT_EQ(layout.frameNames[0], "BIG0.pcx");
    // The offset table of the group begins after its 16-byte head and a name of 13 bytes for each
    // frame.
    const size_t offsets = layout.groupOffsets[0] + 16 + 13 * d.groups[0].frames.size();
    // Starts at 1: slot 0 already points at the big frame.
    for (int i = 1; i <= copies; ++i) PutField(bytes, offsets + 4 * i, 4, layout.frameOffsets[0]);
    DefEntry def;
    std::vector<std::string> warnings;
    std::string error;
    EXPECT_EQ(CSprite::ParseEntry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), def, warnings,
                                  error),
              reads)
        << copies << " copies: " << error;
    if (reads) {
      ASSERT_EQ(def.groups.size(), 1u);
      EXPECT_EQ(def.groups[0].frames[1].size, 1000u) << "the second name reads the shared block";
    } else {
      EXPECT_THAT(error, HasSubstr("the frames' pixels take 5000 bytes, more than twice the " +
                                   std::to_string(bytes.size()) + "-byte entry"));
    }
  }
}

TEST(DefEntry, GroupsListedTwiceOrBeyondTheTypeAreLeftOut) {
  DefSpec d = Hero();
  // Group 5 is already listed by Hero. The first listing is kept and this one is dropped.
  d.groups.push_back({5, {Frame("AGAIN0.pcx", 1, Solid(2, 2, 20))}});
  // Type 68 has the groups 0 to 17, so 18 is the first index beyond them.
  d.groups.push_back({18, {Frame("BEYOND0.pcx", 1, Solid(2, 2, 20))}});
  DefSpec none = Shared();
  none.type = 65;  // a type without groups
  // Hero keeps its two good groups and gives two warnings; a type without groups keeps none of its
  // single group and gives one.
  for (const auto& [spec, kept, warned] : {std::tuple{d, 2u, 2u}, std::tuple{none, 0u, 1u}}) {
    const std::string bytes = BuildDefEntry(spec);
    DefEntry def;
    std::vector<std::string> warnings;
    std::string error;
    // The entry is still accepted: groups that are left out bring warnings and not a refusal.
    ASSERT_TRUE(CSprite::ParseEntry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), def,
                                    warnings, error))
        << error;
    EXPECT_EQ(def.groups.size(), kept);
    EXPECT_EQ(warnings.size(), warned);
  }
  // The mixed entry is parsed once more for the wording, as the loop above counts the warnings
  // without reading them.
  const std::string bytes = BuildDefEntry(d);
  DefEntry def;
  std::vector<std::string> warnings;
  std::string error;
  CSprite::ParseEntry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), def, warnings, error);
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_THAT(warnings[0], HasSubstr("(group 5) is listed again: the second listing is left out"));
  EXPECT_THAT(warnings[1], HasSubstr("(group 18) lies beyond the 18 groups of type 68: left out"));
}

TEST_F(Sprites, ASpriteHasItsGroupsFramesPalettesAndHDPictures) {
  CSprite* hero = ResourceManager::GetSprite("hero.def");
  ASSERT_NE(hero, nullptr);
  EXPECT_STREQ(hero->name, "HERO.DEF");
  EXPECT_EQ(hero->type, 68);
  // The count comes from type 68 and not from the two groups listed; present[] tells which of the
  // 18 the DEF really has.
  EXPECT_EQ(hero->numSequences, 18);
  EXPECT_EQ(hero->present[5], 1);
  EXPECT_EQ(hero->present[4], 0);
  EXPECT_EQ(hero->GetFrameCount(5), 2);
  EXPECT_EQ(hero->GetFrameCount(4), 0) << "a group the DEF does not list";
  // Asking for the frame count outside the groups gives 0 on both sides of the range. Drawing with
  // such an index halts instead, as a later test shows.
  EXPECT_EQ(hero->GetFrameCount(18), 0);
  EXPECT_EQ(hero->GetFrameCount(-1), 0);
  EXPECT_EQ(hero->currentPlayerColour, 1);
  EXPECT_EQ(hero->playerColour, 0);
  EXPECT_EQ(hero->palette16->colors[100], ConvertRgb24To16(100, 0, 155));
  CSpriteFrame* frame = hero->GetFrame(0, 0);
  EXPECT_EQ(frame->refCount, 1);
  // The frame is named without the extension of its DEF name, the form in which the sheets list
  // it.
  EXPECT_EQ(frame->frameName, "HERO00");
  EXPECT_EQ(frame->spriteSheetRef->getSheetTexture(0)->name, std::string("HERO_0"));

  // Into both pictures of a bitmap: the segmented draw of group 0, the plain one of group 5.
  Bitmap16Bit b(48, 40, "target");
  b.FillRect(0, 0, 48, 40, 0);
  hero->DrawFrameSegmented(0, 0, 0, 0, 40, 32, &b, 4, 4, false);
  hero->DrawFrame(5, 1, 0, 0, 8, 4, &b, 0, 36, true, false);
  EXPECT_EQ(b.Pixel(4, 4), hero->palette16->colors[100]);
  EXPECT_EQ(b.Pixel(3, 4), 0);
  // (7, 39) is the last pixel of the 8 x 4 frame placed at (0, 36), so the whole frame was drawn.
  EXPECT_EQ(b.Pixel(7, 39), hero->palette16->colors[150]);
  // Index 100 is (100, 0, 155), 0xFF64009B; index 150 in the next line is (150, 0, 105),
  // 0xFF960069.
  EXPECT_COLOUR(HDAt(b, 10, 10), 0xFF64009B, 10);
  EXPECT_COLOUR(HDAt(b, 7, 39), 0xFF960069, 10);
  EXPECT_COLOUR(HDAt(b, 2, 2), kBlack, 2);
  // The shadow of its HD entry, and none in SD for a solid frame.
  Bitmap16Bit shade(48, 40, "shade");
  shade.FillRect(0, 0, 48, 40, 0xFFFF);
  // The frame consists of index 100 alone. With no shadow index in it, the SD picture stays white.
  hero->DrawFrameShadow(0, 0, 0, 0, 40, 32, &shade, 0, 0, false);
  EXPECT_EQ(shade.Pixel(5, 5), 0xFFFF);
  // White from the 16-bit fill is 0xF8FCF8: 31 << 3 is 0xF8 and 63 << 2 is 0xFC.
  EXPECT_COLOUR(HDAt(shade, 5, 5), 0xFFF8FCF8, 4) << "the solid frame's shadow picture is clear";
  ResourceManager::ReleaseSprite(hero);
  EXPECT_EQ(ResourceManager::CachedCount(), 0u) << "the frames went with the sprite";
}

TEST_F(Sprites, FramesAreSharedByNameWithoutRegardToLetterCase) {
  CSprite* hero = ResourceManager::GetSprite("HERO.DEF");
  CSprite* shared = ResourceManager::GetSprite("shared.def");
  // Group 5, frame 0 of the hero and group 0, frame 0 of the second sprite are one object, so its
  // reference count is 2.
  CSpriteFrame* common = hero->GetFrame(5, 0);
  EXPECT_EQ(shared->GetFrame(0, 0), common);
  EXPECT_EQ(common->refCount, 2);
  EXPECT_EQ(common->spriteSheetRef->getSheetTexture(0)->name, std::string("HERO_0")) << "bound by the first";
  // HERO00, HEROSH0, HEROSH1 and OWN0, besides the two sprites. Without sharing, HEROSH0 would be
  // counted twice.
  EXPECT_EQ(ResourceManager::CachedCount(), 6u) << "two sprites, four frames";
  // common stays valid after this only because the second sprite still holds its reference.
  ResourceManager::ReleaseSprite(hero);
  EXPECT_EQ(common->refCount, 1) << "alive for the other sprite";
  Bitmap16Bit b(8, 4, "target");
  b.FillRect(0, 0, 8, 4, 0);
  // The frame is still bound to the sheet of the released sprite, and the HD colour below is index
  // 200 from that sheet.
  shared->DrawFrame(0, 0, 0, 0, 8, 4, &b, 0, 0, false, true);
  EXPECT_COLOUR(HDAt(b, 2, 2), 0xFFC80037, 10) << "its HD picture outlives the first sprite";
  ResourceManager::ReleaseSprite(shared);
  EXPECT_EQ(ResourceManager::CachedCount(), 0u);
}

TEST_F(Sprites, PlayerColourSpritesSwitchTheirFramesSheet) {
  CSprite* flag = ResourceManager::GetSprite("CMFLAGL.def");
  EXPECT_EQ(flag->playerColour, 1);
  // The frame object stays the same through the switch; what changes is the sheet it refers to, so
  // the pointer can be used before and after.
  CSpriteFrame* frame = flag->GetFrame(0, 0);
  Vorlix__SpriteSheet* blue = frame->spriteSheetRef;
  EXPECT_EQ(blue->getSheetTexture(0)->name, std::string("CMFLAGL_BLUE_0"));
  flag->SelectPlayerColour(1);
  EXPECT_EQ(frame->spriteSheetRef, blue) << "blue is current";
  // Moves the frames to the sand sheet, where the flag is red. The name and the drawn colour both
  // confirm it.
  flag->SelectPlayerColour(2);
  EXPECT_EQ(flag->currentPlayerColour, 2);
  EXPECT_EQ(frame->spriteSheetRef->getSheetTexture(0)->name, std::string("CMFLAGL_SAND_0"));
  Bitmap16Bit b(4, 4, "target");
  flag->DrawTile(0, 0, 0, 4, 4, &b, 0, 0, false, false);
  EXPECT_COLOUR(HDAt(b, 1, 1), kRed, 8);
  ResourceManager::ReleaseSprite(flag);
}

TEST_F(Sprites, PaletteCycledTilesDrawThePhaseOfTheCounter) {
  CSprite* river = ResourceManager::GetSprite("clrrvr.def");
  CSpriteFrame* frame = river->GetFrame(0, 0);
  EXPECT_EQ(frame->palCycleFlags, PAL_CYCLE_CLEAR_RIVER);
  EXPECT_EQ(frame->nbCycle, 11);
  // The length is asserted because a shorter list could not supply the eleven phases drawn below.
  ASSERT_EQ(frame->palAnimSheetInfo.size(), 11u);
  Bitmap16Bit b(4, 4, "target");
  // The phase is the counter modulo 11: 3, 14 and 25 all give 3 and show green, while 0 shows
  // blue.
  for (int counter : {0, 3, 14, 25}) {
    gPaletteCycleCounter = counter;
    river->DrawTile(0, 0, 0, 4, 4, &b, 0, 0, false, false);
    EXPECT_COLOUR(HDAt(b, 1, 1), counter % 11 == 3 ? kGreen : kBlue, 8) << counter;
  }
  // The counter is global and goes back to 0, so later tests start from the first phase.
  gPaletteCycleCounter = 0;
  ResourceManager::ReleaseSprite(river);
}

TEST_F(Sprites, MissingAndBrokenEntriesShowTheDefault) {
  // A language sprite comes from the language archive, its frames bound to the language sheets.
  CSprite* menu = ResourceManager::GetSprite("SoMain.def");
  EXPECT_EQ(menu->language, 1);
  EXPECT_EQ(menu->GetFrame(0, 1)->spriteSheetRef->getSheetTexture(0)->name, std::string("SOMAIN_0"));
  testing::internal::CaptureStderr();
  // Two different ways to the default: ghost.def is not in an archive, and broken.def is there but
  // cannot be parsed. Their messages differ accordingly.
  CSprite* ghost = ResourceManager::GetSprite("ghost.def");
  CSprite* broken = ResourceManager::GetSprite("broken.def");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_THAT(
      said, HasSubstr("Message: ResourceManager::GetSprite could not find the 'sprite' resource 'GHOST.DEF' "
                      "in the file 'data/LOC/EN/z8sprite.lod'."));
  EXPECT_THAT(said,
              HasSubstr("ResourceManager::GetSprite: data/z8sprite.lod: entry 'broken.def': group block 0"));
  EXPECT_THAT(said, HasSubstr("'BROKEN.DEF' shows 'default.def' in its place"));
  // Both sprites are used through their pointers from here on, so a null one has to end the test.
  ASSERT_TRUE(ghost && broken);
  EXPECT_STREQ(ghost->name, "GHOST.DEF");
  EXPECT_EQ(ghost->GetFrameCount(0), 2) << "the default's frames";
  // The default sprite has the same frame names as somain.def, so its frames are found in the
  // cache and not made again.
  EXPECT_EQ(ghost->GetFrame(0, 1), menu->GetFrame(0, 1)) << "shared by their names";
  // One reference each from menu, ghost and broken.
  EXPECT_EQ(menu->GetFrame(0, 1)->refCount, 3);
  for (CSprite* s : {ghost, broken, menu}) ResourceManager::ReleaseSprite(s);
  EXPECT_EQ(ResourceManager::CachedCount(), 0u);
}

TEST_F(Sprites, BadIndexesAndMissingHDEntriesHalt) {
  OpenLogs();
  CSprite* hero = ResourceManager::GetSprite("hero.def");
  Bitmap16Bit b(8, 8, "target");
  // The type has group 4, but the DEF does not list it, so it counts 0 frames and even frame 0 is
  // out of range. The halt happens in a child process; hero stays usable here.
  EXPECT_EXIT(hero->DrawFrame(4, 0, 0, 0, 8, 8, &b, 0, 0, false, false), testing::ExitedWithCode(1),
              "Assert Failed");
  EXPECT_THAT(CrashDump(), HasSubstr("framenum >= 0 && seqnum >= 0 && seqnum < numSequences && framenum < "
                                     "s[seqnum]->numFrames) failed"));
  // Group 0 has a single frame, so 1 is the first index beyond it.
  EXPECT_EXIT(hero->DrawFrame0(1, 0, 0, 8, 8, &b, 0, 0, false), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(CrashDump(), HasSubstr("VORLIX_ASSERT(framenum >= 0 && framenum < s[0]->numFrames) failed"));
  EXPECT_EXIT(hero->DrawTile(-1, 0, 0, 8, 8, &b, 0, 0, false, false), testing::ExitedWithCode(1),
              "Assert Failed");
  EXPECT_THAT(CrashDump(), HasSubstr("VORLIX_ASSERT(tilenum >= 0 && tilenum < s[0]->numFrames) failed"));
  // This halts while the sprite is being loaded, not at the first draw: the frame looks for its HD
  // entry when it is made.
  EXPECT_EXIT(ResourceManager::GetSprite("lonely.def"), testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(Log(), HasSubstr("CSpriteFrame: no entry 'LOST0' in the sprite sheet 'LONELY'"));
  EXPECT_THAT(CrashDump(), HasSubstr("spriteSheetRef->getSheetData(std::string(name), &spriteSheetInfo)"));
  ResourceManager::ReleaseSprite(hero);
}

TEST_F(Sprites, ColourBoostAdjustsSpritePalettes) {
  gColourBoost = true;
  CSprite* hero = ResourceManager::GetSprite("hero.def");
  TPalette24 once;
  // The expected palette starts from the untouched entry colours and goes through the same
  // adjustment as the loaded sprite.
  const PaletteColours p = SpritePalette();
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) once.colors[i][c] = p[i][c];
  once.AdjustHSV(-1, -1, COLOUR_BOOST_SATURATION, COLOUR_BOOST_VALUE);
  EXPECT_EQ(memcmp(hero->palette24->colors, once.colors, sizeof once.colors), 0) << "adjusted once at load";
  // A sprite loaded with the boost on has the plain 16-bit conversion of the adjusted colours; the
  // rebuilds below give the Scaled one.
  EXPECT_EQ(hero->palette16->colors[120], TPalette16(once).colors[120]);
  gColourBoost = false;
  // Makes the 16-bit palette again from the 24-bit one, which keeps its adjustment although the
  // switch is off.
  ResourceManager::RebuildForPixelFormat();
  EXPECT_EQ(memcmp(hero->palette24->colors, once.colors, sizeof once.colors), 0) << "kept until loaded again";
  EXPECT_EQ(hero->palette16->colors[120], TPalette16(once, TPalette16::Scaled{}).colors[120]);
  gColourBoost = true;
  ResourceManager::RebuildWithAdjustedPalettes();
  // From here on once holds two adjustments, because the rebuild adds another to the colours
  // already adjusted at load.
  once.AdjustHSV(-1, -1, COLOUR_BOOST_SATURATION, COLOUR_BOOST_VALUE);
  EXPECT_EQ(memcmp(hero->palette24->colors, once.colors, sizeof once.colors), 0)
      << "and again when turned on";
  gColourBoost = false;
  ResourceManager::ReleaseSprite(hero);
}

// Turning the boost on adjusts the palettes of cached sprites of every sprite type, 73 among them.
TEST_F(Sprites, TheColourBoostSwitchAdjustsCachedSpritesOfEveryType) {
  TPalette24 once;
  const PaletteColours p = SpritePalette();
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) once.colors[i][c] = p[i][c];
  once.AdjustHSV(-1, -1, COLOUR_BOOST_SATURATION, COLOUR_BOOST_VALUE);
  // Loaded before the boost is turned on, so the single adjustment expected below can come only
  // from the rebuild. The types are 68, 71 and 73.
  CSprite* sprites[] = {ResourceManager::GetSprite("hero.def"), ResourceManager::GetSprite("shared.def"),
                        ResourceManager::GetSprite("rune.def")};
  gColourBoost = true;
  ResourceManager::RebuildWithAdjustedPalettes();
  for (CSprite* sprite : sprites) {
    // Names the sprite type in a failure, as the same checks run for all three.
    SCOPED_TRACE(sprite->type);
    EXPECT_EQ(memcmp(sprite->palette24->colors, once.colors, sizeof once.colors), 0);
    EXPECT_EQ(sprite->palette16->colors[120], TPalette16(once, TPalette16::Scaled{}).colors[120]);
  }
  // Guards the test itself: had rune.def failed to load, the default of type 71 would stand in its
  // place and type 73 would go untested.
  EXPECT_EQ(sprites[2]->type, 73);
  gColourBoost = false;
  for (CSprite* sprite : sprites) ResourceManager::ReleaseSprite(sprite);
}

// A map object of 32 x 8 whose frame MINE0 carries one player flag at (1, 2).
DefSpec Mine() {
  DefSpec mine;
  mine.type = 67;
  mine.width = 32;
  mine.height = 8;
  mine.palette = SpritePalette();
  // One frame of 32 x 8, filled with index 120, (120, 0, 135) or 0xFF780087, the ground colour
  // against which the flag is checked.
  mine.groups = {{0, {Frame("MINE0.pcx", 3, Solid(32, 8, 120))}}};
  return mine;
}

// Map objects with a player flag, a creature's shadow under its outline, a translucent frame: the HD
// draws that do more than show the frame.
TEST_F(Sprites, HDDrawsShowFlagsShadowsAndTranslucency) {
  // Frame name, number of flags, then x = 2 and y = 1 of the flag. The file is written and read
  // before the sprite is fetched, whose frame then has flags[0] set.
  home.WriteFile("data/spriteFlagsInfo.txt", "MINE0 1 2 1 0\n");
  vorlix_loadSpriteFlagsInfo();
  const DefSpec mine = Mine();
  DefSpec ghostly = mine;
  ghostly.type = 66;
  IndexedPicture body = Solid(8, 4, 200);
  // The first four pixels of the bottom row get index 1, which draws as a shadow instead of a
  // palette colour.
  for (int x = 0; x < 4; ++x) body.indexes[static_cast<size_t>(3) * 8 + x] = 1;  // a shadow run under it
  ghostly.groups = {{0, {Frame("GHOSTLY0.pcx", 1, body)}}, {1, {Frame("GLASS0.pcx", 3, Solid(32, 2, 60))}}};
  InstallPak(spritePAK_com, "data/sprite_DXT_com_x2.pak",
             {BuildDefSheet("MINE", mine, 2), BuildDefSheet("GHOSTLY", ghostly, 2, true)});
  // The sheets have just been replaced, so what the manager holds from SetUp() is dropped, and the
  // language folder is set again before new archives are opened.
  ResourceManager::ResetForTests();
  ResourceManager::SetLocFolder("data/LOC/EN/");
  OpenArchives({}, {}, {{"mine.def", BuildDefEntry(mine)}, {"ghostly.def", BuildDefEntry(ghostly)}});

  CSprite* sprite = ResourceManager::GetSprite("mine.def");
  CSpriteFrame* frame = sprite->GetFrame(0, 0);
  EXPECT_EQ(frame->flags[0].present, 1);
  EXPECT_EQ(frame->flags[1].present, 0);
  Bitmap16Bit b(32, 8, "target");
  b.FillRect(0, 0, 32, 8, 0);
  sprite->DrawFrame0Ex(0, 0, 0, 32, 8, &b, 0, 0, 0xF800, 64);
  EXPECT_EQ(b.Pixel(10, 4), sprite->palette16->colors[120]);
  // SD (6, 3) lies on the flag drawn over the frame; (20, 6) is far enough away to show the frame
  // itself.
  EXPECT_COLOUR(HDAt(b, 6, 3), 0xFFE02828, 12) << "the red flag's pennant at (2, 1) and on";
  EXPECT_COLOUR(HDAt(b, 20, 6), 0xFF780087, 10) << "the frame elsewhere";
  // Cleared so that the flag of the first draw cannot be taken for one of the second.
  b.FillRect(0, 0, 32, 8, 0);
  sprite->DrawFrame0(0, 0, 0, 32, 8, &b, 0, 0, false);
  EXPECT_COLOUR(HDAt(b, 6, 3), 0xFF780087, 10) << "no flag without a player";
  ResourceManager::ReleaseSprite(sprite);

  CSprite* creature = ResourceManager::GetSprite("ghostly.def");
  b.FillRect(0, 0, 32, 8, 0xFFFF);
  creature->DrawFrameWindowed(0, 0, 0, 0, 8, 4, &b, 0, 0, false, 0);
  // 0xB5D6 is 22, 46, 22. Each channel is a half plus a quarter, both cut down: 15 + 7 = 22 and 31
  // + 15 = 46.
  EXPECT_EQ(b.Pixel(1, 3), 0xB5D6) << "code 1 darkens to three quarters";
  // Black at half strength over the white fill 0xF8FCF8 leaves half of each channel, 0x7C7E7C.
  EXPECT_COLOUR(HDAt(b, 1, 3), 0xFF7C7E7C, 16) << "the HD shadow, black at half strength";
  EXPECT_COLOUR(HDAt(b, 6, 1), 0xFFC80037, 10);
  b.FillRect(0, 0, 32, 8, 0xFFFF);
  creature->DrawFrameTranslucent(1, 0, 0, 0, 32, 2, &b, 0, 0, false);
  // Half of the frame's colour plus half of white. The mask 0x7BEF clears the bit that the shift
  // pushes from one channel into the top of the next.
  EXPECT_EQ(b.Pixel(3, 1), static_cast<uint16_t>(((creature->palette16->colors[60] >> 1) & 0x7BEF) +
                                                 (0xFFFF >> 1 & 0x7BEF)));
  // Index 60 is (60, 0, 195). Averaged with white it comes to about (157, 127, 222), which is the
  // value expected here.
  EXPECT_COLOUR(HDAt(b, 3, 1), 0xFF9D7FDE, 12) << "half the frame over white";
  ResourceManager::ReleaseSprite(creature);
}

// An HD picture of the stored rectangle at factor 2 widened by clear margins of left and top SD pixels,
// opaque colour elsewhere.
SheetImage WidenedPicture(const std::string& name, int storedW, int storedH, int left, int top,
                          uint32_t colour) {
  // A stored 16 x 4 with margins of 2 and 1 gives 2 * 18 = 36 by 2 * 5 = 10 HD pixels.
  const int w = 2 * (storedW + left), h = 2 * (storedH + top);
  // All pixels start at 0, fully clear; the loops colour only what lies right of the left margin
  // and below the top one.
  SheetPicture picture{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, 0), 1};
  for (int y = 2 * top; y < h; ++y)
    for (int x = 2 * left; x < w; ++x) picture.argb[static_cast<size_t>(y) * w + x] = colour;
  SheetImage image(name, picture);
  // The margins are recorded in SD pixels, while the picture itself is widened by twice as many HD
  // pixels. Slot 0 is the left margin and slot 2 the top one; the other two are left as they are.
  image.margins[0] = left;
  image.margins[2] = top;
  return image;
}

// Frames cropped in the DEF whose HD entries carry margins: the HD picture stands on the stored
// rectangle widened to the left and top, a player flag keeps its place in the full frame, and a
// windowed draw with an outline colour rings the picture's opaque part in it.
TEST_F(Sprites, CroppedFramesDrawTheirHDPictureFlagsAndOutlineInPlace) {
  // One flag at x = 12, y = 3, measured from the corner of the full frame and not from the stored
  // picture.
  home.WriteFile("data/spriteFlagsInfo.txt", "CROP0 1 12 3 0\n");
  vorlix_loadSpriteFlagsInfo();
  DefSpec mine = Mine();  // 32 x 8, its picture 16 x 4 at (8, 2)
  mine.groups[0].frames[0] = Frame("CROP0.pcx", 3, Solid(16, 4, 120));
  mine.groups[0].frames[0].fullWidth = 32;
  mine.groups[0].frames[0].fullHeight = 8;
  mine.groups[0].frames[0].croppedX = 8;
  mine.groups[0].frames[0].croppedY = 2;
  DefSpec creature;  // 16 x 4, its picture 8 x 2 at (4, 1)
  creature.type = 66;
  creature.width = 16;
  creature.height = 4;
  creature.palette = SpritePalette();
  creature.groups = {{0, {Frame("CREEP0.pcx", 1, Solid(8, 2, 200))}}};
  creature.groups[0].frames[0].fullWidth = 16;
  creature.groups[0].frames[0].fullHeight = 4;
  creature.groups[0].frames[0].croppedX = 4;
  creature.groups[0].frames[0].croppedY = 1;
  // Both HD pictures are widened by 2 pixels to the left and 1 at the top, so their corner differs
  // from that of the stored rectangle.
  InstallPak(spritePAK_com, "data/sprite_DXT_com_x2.pak",
             {BuildSheetEntry("CROP", {WidenedPicture("CROP0", 16, 4, 2, 1, 0xFF780087)}),
              BuildSheetEntry("CREEP", {WidenedPicture("CREEP0", 8, 2, 2, 1, 0xFFC80037)})});
  ResourceManager::ResetForTests();
  ResourceManager::SetLocFolder("data/LOC/EN/");
  OpenArchives({}, {}, {{"crop.def", BuildDefEntry(mine)}, {"creep.def", BuildDefEntry(creature)}});

  CSprite* object = ResourceManager::GetSprite("crop.def");
  const CSpriteFrame* frame = object->GetFrame(0, 0);
  // The stored rectangle 16 x 4 at (8, 2) grows by its margins: 8 - 2 = 6, 2 - 1 = 1, 16 + 2 = 18
  // and 4 + 1 = 5. Right and bottom edges stay where they were.
  EXPECT_EQ(frame->CroppedX, 6);
  EXPECT_EQ(frame->CroppedY, 1);
  EXPECT_EQ(frame->CroppedWidth, 18);
  EXPECT_EQ(frame->CroppedHeight, 5);
  Bitmap16Bit b(32, 8, "target");
  b.FillRect(0, 0, 32, 8, 0);
  object->DrawFrame0Ex(0, 0, 0, 32, 8, &b, 0, 0, 0, 64);
  EXPECT_COLOUR(HDAt(b, 8, 2), 0xFF780087, 10) << "the picture from the stored rectangle's corner";
  // The last pixel of the picture: 8 + 15 = 23 and 2 + 3 = 5. Together with the corner above it
  // shows that the margins did not shift the picture.
  EXPECT_COLOUR(HDAt(b, 23, 5), 0xFF780087, 10);
  EXPECT_COLOUR(HDAt(b, 7, 2), kBlack, 2) << "its clear margin";
  EXPECT_COLOUR(HDAt(b, 24, 2), kBlack, 2) << "nothing right of it";
  // The flag at (12, 3) of the full frame, cut to the widened rectangle: its pole, then its pennant.
  EXPECT_COLOUR(HDAt(b, 12, 3), 0xFF503C28, 12) << "the flag's pole";
  EXPECT_COLOUR(HDAt(b, 14, 5), 0xFFE02828, 12) << "the red flag's pennant";
  // One pixel left of the flag and, in the next check, one above it. Both show the frame, so the
  // flag starts exactly at (12, 3).
  EXPECT_COLOUR(HDAt(b, 11, 4), 0xFF780087, 10) << "the frame left of the flag";
  EXPECT_COLOUR(HDAt(b, 12, 2), 0xFF780087, 10) << "the frame above the flag";
  ResourceManager::ReleaseSprite(object);

  CSprite* creep = ResourceManager::GetSprite("creep.def");
  // The same draw with a red outline and with 0, which means no outline. Only the pixel beside the
  // picture may differ between the two.
  for (const uint16_t outline : {uint16_t{0xF800}, uint16_t{0}}) {
    SCOPED_TRACE(outline);
    b.FillRect(0, 0, 32, 8, 0xFFFF);
    creep->DrawFrameWindowed(0, 0, 0, 0, 16, 4, &b, 0, 0, false, outline);
    EXPECT_COLOUR(HDAt(b, 4, 1), 0xFFC80037, 10) << "the picture from the stored rectangle's corner";
    // The last pixel of the 8 x 2 picture at (4, 1): 4 + 7 = 11 and 1 + 1 = 2.
    EXPECT_COLOUR(HDAt(b, 11, 2), 0xFFC80037, 10);
    EXPECT_COLOUR(HDAt(b, 12, 1), 0xFFFFFFFF, 8) << "nothing right of it";
    // The sample is HD column 7, directly left of the picture's first column 8. It lies in the
    // clear margin, which gives the outline room to be drawn in.
    EXPECT_COLOUR(HDAt(b, 3, 1), outline ? 0xFFF80000 : 0xFFFFFFFF, 8) << "the margin next to the picture";
    // HD column 5 is in the margin as well but outside the ring, so it stays white with and
    // without an outline.
    EXPECT_COLOUR(HDAt(b, 2, 1), 0xFFFFFFFF, 8) << "the margin two HD pixels away";
  }
  ResourceManager::ReleaseSprite(creep);
}

// The map view draws its objects, flags and all, into the depth-sorted batch, which holds the renderer
// lock from begin to end: a flagged frame must draw there without taking the lock again.
TEST_F(Sprites, AFlaggedFrameDrawsInsideABatch) {
  home.WriteFile("data/spriteFlagsInfo.txt", "MINE0 1 2 1 0\n");
  vorlix_loadSpriteFlagsInfo();
  InstallPak(spritePAK_com, "data/sprite_DXT_com_x2.pak", {BuildDefSheet("MINE", Mine(), 2)});
  ResourceManager::ResetForTests();
  ResourceManager::SetLocFolder("data/LOC/EN/");
  OpenArchives({}, {}, {{"mine.def", BuildDefEntry(Mine())}});
  CSprite* sprite = ResourceManager::GetSprite("mine.def");
  CSpriteFrame* frame = sprite->GetFrame(0, 0);
  // Without a flag on the frame only one item would be queued and the test would not reach the
  // case it is about.
  ASSERT_EQ(frame->flags[0].present, 1);
  Bitmap16Bit b(32, 8, "target");
  b.FillRect(0, 0, 32, 8, 0);
  // The depth buffer is made under the lock and as large as the target in HD pixels. The lock is
  // given back before the batch begins, because the batch takes it itself.
  vorlix_lockRenderer();
  vorlix_createDepthBuffer(32 * vorlix_hdFactor, 8 * vorlix_hdFactor);
  vorlix_unlockRenderer();

  vorlix_beginLayeredRendering(b.texture);
  // Set after the batch has begun and before the draw, so the frame and its flag are queued with
  // depth.
  vorlix_batch.depth = true;
  vorlix_batch.idx = 0;
  // Called on the frame directly, without going through the sprite, and with the texture of the
  // bitmap as target, so only the HD picture is drawn.
  frame->DrawSegmentedToTexture(0, 0, 32, 8, b.texture, 0, 0, 32, 8, false, 64);
  // Checked before the flush, while both are still waiting: the flag becomes an item of its own
  // and is not painted into the frame's.
  EXPECT_EQ(vorlix_batch.count, 2) << "the frame and its flag queued";
  vorlix_flushLayeredRendering();
  vorlix_endLayeredRendering();
  // Ending the batch gives the lock back. Had the flag taken it a second time, the draw could not
  // have run through cleanly to this point.
  EXPECT_FALSE(vorlix_rendererIsLocked);
  // The same two samples as in the draw without a batch, so sorting by depth must not put the flag
  // behind its frame.
  EXPECT_COLOUR(HDAt(b, 6, 3), 0xFFE02828, 12) << "the red flag in front of the frame";
  EXPECT_COLOUR(HDAt(b, 20, 6), 0xFF780087, 10) << "the frame elsewhere";

  // The depth buffer was made by this test and is deleted by it, under the lock again.
  vorlix_lockRenderer();
  vorlix_deleteDepthBuffer();
  vorlix_unlockRenderer();
  ResourceManager::ReleaseSprite(sprite);
}

}  // namespace
