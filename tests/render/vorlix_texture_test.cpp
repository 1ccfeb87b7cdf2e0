// Textures: names, the channel-order and bytes-per-pixel rules, DDS pages (parsed against their buffer
// and uploaded compressed), textures from surfaces, and what they report.
#include "render/vorlix_texture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>

#include "platform/gl_renderer.h"
#include "render/sdlgraph.h"
#include "render/vorlix_shader.h"
#include "support/dds_writer.h"
#include "support/graphics_fixture.h"

namespace {

// Unlike a fixture that starts graphics in its set-up, this one leaves that to the tests: those
// that draw call StartGraphics first, and the ones about names, formats and page parsing run
// without it.
class Texture : public GraphicsTest {
 protected:
  std::string CrashDump() { return home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/crash.dmp"); }
  // Draws the whole texture 1:1 onto a new ARGB target and reads one pixel.
  static uint32_t DrawnPixel(Vorlix__Texture* texture, int w, int h, int x, int y) {
    // The target starts opaque black, so a place where the texture is transparent or not drawn
    // reads 0xFF000000. The colour key test relies on this.
    Vorlix__Texture* target = MakeTarget(w, h, 0xFF000000);
    // The lock covers setting the target, the draw and the end of shader rendering. The target is
    // made, read and deleted outside it, through the fixture's helpers.
    vorlix_lockRenderer();
    vorlix_setRenderTarget(target);
    Vorlix__DrawOptions options;
    options.programFlags = PROGRAM_TEX;
    vorlix_drawTexture(texture, nullptr, nullptr, &options, false, false, false);
    vorlix_endShaderRendering();
    vorlix_unlockRenderer();
    uint32_t pixel = TexturePixel(target, x, y);
    Delete(target);
    return pixel;
  }
};

TEST_F(Texture, NamesKeepTwentyNineCharacters) {
  // Of the 36 characters the 26 letters and 012 stay, 29 in total. The next name has 30
  // characters, the shortest that loses one.
  Vorlix__Texture longName("abcdefghijklmnopqrstuvwxyz0123456789");
  EXPECT_STREQ(longName.name, "abcdefghijklmnopqrstuvwxyz012");
  Vorlix__Texture exact("abcdefghijklmnopqrstuvwxyz0123");
  EXPECT_STREQ(exact.name, "abcdefghijklmnopqrstuvwxyz012");
  Vorlix__Texture shortName("flag_red");
  EXPECT_STREQ(shortName.name, "flag_red");
  EXPECT_EQ(shortName.colorModR, 255);
  EXPECT_EQ(shortName.glTarget, static_cast<uint32_t>(GL_TEXTURE_2D));
  EXPECT_EQ(shortName.layerHint, 0);
}

TEST_F(Texture, ChannelOrderAndBytesPerPixelFollowTheFormat) {
  struct Case {
    uint32_t format;
    int order;  // -1: not a texture format here
    int bytesPerPixel;
  };
  // Order 0 is red before blue in the format's name and order 1 blue before red; where the alpha
  // or the unused byte stands makes no difference. YV12 has an order of its own, 2. RGB24 has none
  // although its pixel size is known, so the two functions do not fail together.
  const Case cases[] = {
      {SDL_PIXELFORMAT_ARGB8888, 0, 4}, {SDL_PIXELFORMAT_RGBA8888, 0, 4}, {SDL_PIXELFORMAT_XRGB8888, 0, 4},
      {SDL_PIXELFORMAT_RGBX8888, 0, 4}, {SDL_PIXELFORMAT_ABGR8888, 1, 4}, {SDL_PIXELFORMAT_BGRA8888, 1, 4},
      {SDL_PIXELFORMAT_XBGR8888, 1, 4}, {SDL_PIXELFORMAT_BGRX8888, 1, 4}, {SDL_PIXELFORMAT_RGB565, 0, 2},
      {SDL_PIXELFORMAT_YV12, 2, 1},     {SDL_PIXELFORMAT_IYUV, -1, 1},    {SDL_PIXELFORMAT_YUY2, -1, 2},
      {SDL_PIXELFORMAT_UYVY, -1, 2},    {SDL_PIXELFORMAT_YVYU, -1, 2},    {SDL_PIXELFORMAT_NV12, -1, 1},
      {SDL_PIXELFORMAT_INDEX8, -1, 1},  {SDL_PIXELFORMAT_RGB24, -1, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vorlix_channelOrderOfFormat(c.format, true), c.order) << SDL_GetPixelFormatName(c.format);
    EXPECT_EQ(vorlix_bytesPerPixelOfFormat(c.format), c.bytesPerPixel) << SDL_GetPixelFormatName(c.format);
  }
  EXPECT_EQ(vorlix_channelOrderOfFormat(SDL_PIXELFORMAT_YV12, false), -1) << "not from a surface";
}

TEST_F(Texture, DdsPagesAreCheckedAgainstTheirBuffer) {
  struct Case {
    const char* what;
    std::string page;
    bool ok;
    uint32_t glFormat, dataSize;
    int components;
  };
  // A DXT1 block has 8 bytes and a DXT5 block 16; the sizes in the table count on this.
  const std::string dxt1 = SolidDxt1Block(255, 0, 0), dxt5 = SolidDxt5Block(0, 255, 0, 128);
  std::string badSignature = BuildDdsPage("DXT1", 4, 4, dxt1);
  // The signature is the first four bytes of the page; only its last one is changed, so a check of
  // the first three would let the page through.
  badSignature[3] = 'X';
  // Sides are rounded up to whole blocks of 4: 5 x 3 is 2 x 1 blocks, 16 bytes in DXT1, and 15
  // bytes are refused. Bytes beyond the blocks are allowed and not counted in dataSize. The last
  // row is 0x40000004 / 4 = 0x10000001 blocks wide, 0x100000010 bytes: cut to 32 bits that is 16,
  // just what the page holds, so only a 64-bit sum refuses it.
  const Case cases[] = {
      {"5 x 3 DXT1: two blocks wide, one high", BuildDdsPage("DXT1", 5, 3, dxt1 + dxt1), true, 0x83F1, 16, 3},
      {"4 x 4 DXT5", BuildDdsPage("DXT5", 4, 4, dxt5), true, 0x83F3, 16, 4},
      {"8 x 4 DXT3", BuildDdsPage("DXT3", 8, 4, RepeatBlock(SolidDxt3Block(1, 2, 3, 255), 8, 4)), true,
       0x83F2, 32, 4},
      {"extra bytes after the blocks", BuildDdsPage("DXT1", 4, 4, dxt1 + "tail"), true, 0x83F1, 8, 3},
      {"zero size parses (the upload refuses it)", BuildDdsPage("DXT1", 0, 0, ""), true, 0x83F1, 0, 3},
      {"one byte short", BuildDdsPage("DXT1", 5, 3, dxt1 + dxt1.substr(0, 7)), false, 0, 0, 0},
      {"no blocks at all", BuildDdsPage("DXT5", 4, 4, ""), false, 0, 0, 0},
      {"header cut short", BuildDdsPage("DXT1", 4, 4, "").substr(0, 100), false, 0, 0, 0},
      {"empty", std::string(), false, 0, 0, 0},
      {"bad signature", badSignature, false, 0, 0, 0},
      {"unknown FourCC", BuildDdsPage("DXT2", 4, 4, dxt5), false, 0, 0, 0},
      {"ATI2", BuildDdsPage("ATI2", 4, 4, dxt5), false, 0, 0, 0},
      // 2^32 - 1 square needs 2^61 bytes: the size is worked out in 64 bits, not wrapped to a small one.
      {"huge size", BuildDdsPage("DXT5", 0xFFFFFFFF, 0xFFFFFFFF, dxt5), false, 0, 0, 0},
      {"size whose 32-bit product wraps to 16", BuildDdsPage("DXT5", 0x40000004, 4, dxt5), false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::string error;
    auto info = vorlix_ddsFourCCToGL(reinterpret_cast<const uint8_t*>(c.page.data()), c.page.size(), &error);
    // An ASSERT, because the checks below read through info and there is nothing behind it when
    // the page was refused.
    ASSERT_EQ(info.has_value(), c.ok) << c.what << ": " << error;
    // A refused page must give a reason; the zeros in its row are fillers and are not compared.
    if (!c.ok) {
      EXPECT_FALSE(error.empty()) << c.what;
      continue;
    }
    EXPECT_EQ(info->glFormat, c.glFormat) << c.what;
    EXPECT_EQ(info->dataSize, c.dataSize) << c.what;
    EXPECT_EQ(info->components, c.components) << c.what;
    // The result points into the page after the 128-byte header and copies nothing, so the page's
    // buffer must live as long as the result is used.
    EXPECT_EQ(info->data, reinterpret_cast<const uint8_t*>(c.page.data()) + 128) << c.what;
  }
  std::string error;
  // 5 x 3 pixels need two DXT1 blocks and the page gets one.
  std::string page = BuildDdsPage("DXT1", 5, 3, dxt1);
  vorlix_ddsFourCCToGL(reinterpret_cast<const uint8_t*>(page.data()), page.size(), &error);
  EXPECT_EQ(error, "DDS 5x3 needs 2 blocks of 8 bytes, the page has 8 bytes");
}

TEST_F(Texture, CompressedPagesUploadAndDrawTheirColours) {
  StartGraphics(640, 480, 2);
  struct Case {
    const char* fourCC;
    std::string block;
    uint32_t colour;
  };
  const Case cases[] = {
      {"DXT1", SolidDxt1Block(255, 0, 0), 0xFFFF0000},
      {"DXT3", SolidDxt3Block(0, 0, 255, 255), 0xFF0000FF},
      {"DXT5", SolidDxt5Block(0, 255, 0, 255), 0xFF00FF00},
  };
  for (const Case& c : cases) {
    // 8 x 8 is four blocks, each a copy of the same one, so one pixel is enough to check the
    // colour.
    std::string page = BuildDdsPage(c.fourCC, 8, 8, RepeatBlock(c.block, 8, 8));
    vorlix_lockRenderer();
    Vorlix__Texture* t =
        vorlix_createTextureFromDDS(reinterpret_cast<const uint8_t*>(page.data()), page.size(), c.fourCC);
    vorlix_unlockRenderer();
    EXPECT_TRUE(t->isCompressedTexture);
    EXPECT_EQ(t->channelOrder, 1);
    // The block code is 0 for DXT1 and 1 for both DXT3 and DXT5; the digit at the end of the
    // FourCC tells them apart.
    EXPECT_EQ(t->blockCode, c.fourCC[3] == '1' ? 0 : 1);
    int bpp = 0, w = 0, h = 0;
    t->query(&bpp, &w, &h);
    // A compressed texture still reports 4 bytes per pixel, not the smaller size of its blocks.
    EXPECT_EQ(bpp, 4);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
    uint8_t r = 0, g = 0, b = 0;
    t->getColorMod(&r, &g, &b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 255);
    t->setBlendMode(SDL_BLENDMODE_ADD);
    EXPECT_EQ(t->getBlendMode(), SDL_BLENDMODE_ADD) << "kept by the texture itself";
    // Blending goes off again before the draw, so the target receives the texture's pixels as they
    // are.
    t->setBlendMode(SDL_BLENDMODE_NONE);
    // A BGR-order page onto an RGB-order target: the draw exchanges red and blue, the colour arrives.
    EXPECT_EQ(DrawnPixel(t, 8, 8, 3, 3), c.colour) << c.fourCC;
    Delete(t);
  }
}

TEST_F(Texture, EncodedPagesDecodeToTheirPictures) {
  StartGraphics(640, 480, 2);
  // 10 x 6: solid blocks, a red ramp across a block, and a column of transparency; the sides are not
  // multiples of 4, so the edge blocks repeat the last column and row.
  std::vector<uint32_t> picture(10 * 6);
  // Columns 0 to 3 are one colour, columns 4 to 8 climb in red from 0 to 160 by 40, and column 9
  // is clear in rows 0 to 2 and has alpha 128 below. Ten columns make three blocks across, the
  // last holding only columns 8 and 9.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) {
      uint32_t c = x < 4 ? 0xFF2080C0u : 0xFF000000u | static_cast<uint32_t>((x - 4) * 40) << 16;
      if (x == 9) c = y < 3 ? 0x00000000u : 0x80FFFFFFu;
      picture[y * 10 + x] = c;
    }
  struct Case {
    const char* fourCC;
    int colourTolerance;
  };
  for (const Case& c : {Case{"DXT1", 12}, Case{"DXT5", 12}}) {
    const std::string page = BuildDdsImage(c.fourCC, 10, 6, picture);
    // 10 x 6 is 3 x 2 blocks: 128 + 48 = 176 bytes in DXT1 and 128 + 96 = 224 in DXT5.
    EXPECT_EQ(page.size(), 128 + DdsLevelZeroSize(c.fourCC, 10, 6)) << c.fourCC;
    vorlix_lockRenderer();
    Vorlix__Texture* t =
        vorlix_createTextureFromDDS(reinterpret_cast<const uint8_t*>(page.data()), page.size(), c.fourCC);
    // Without blending the texture's alpha reaches the target unchanged, which the checks of
    // column 9 need.
    t->setBlendMode(SDL_BLENDMODE_NONE);
    vorlix_unlockRenderer();
    Vorlix__Texture* target = MakeTarget(10, 6, 0xFF000000);
    vorlix_lockRenderer();
    vorlix_setRenderTarget(target);
    Vorlix__DrawOptions options;
    options.programFlags = PROGRAM_TEX;
    vorlix_drawTexture(t, nullptr, nullptr, &options, false, false, false);
    vorlix_endShaderRendering();
    vorlix_unlockRenderer();
    const std::vector<uint32_t> got = ReadTexture(target);
    // Column 9 is left out here: its alpha differs between the two formats and is checked on its
    // own below.
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 9; ++x) {
        // A solid block holds its colour as 5:6:5 does.
        const int tolerance = x < 4 ? 4 : c.colourTolerance;
        // The solid colour 0x2080C0 is (32, 128, 192) and comes back from 5:6:5 as (33, 130, 189),
        // inside the tolerance of 4. The ramp needs more room, because a block has only two stored
        // colours and the mixes between them.
        EXPECT_COLOUR(got[y * 10 + x], picture[y * 10 + x], tolerance) << c.fourCC << " at " << x << "," << y;
      }
    EXPECT_EQ(got[1 * 10 + 9] >> 24, 0u) << c.fourCC << ": transparent stays transparent";
    // Row 4 lies in the lower row of blocks, where the whole column has alpha 128. In the upper
    // row the same block mixes clear pixels with those of row 3.
    const uint32_t halfAlpha = got[4 * 10 + 9] >> 24;
    if (c.fourCC[3] == '5') {
      EXPECT_NEAR(static_cast<int>(halfAlpha), 0x80, 20) << "DXT5 keeps levels of alpha";
    } else {
      EXPECT_EQ(halfAlpha, 0xFFu) << "DXT1 has one bit: alpha 128 is opaque";
    }
    Delete(target);
    Delete(t);
  }
}

// The colour half of a block as the encoder first chose it, without its shortcuts: every pair of seen
// pixels compared in pixel order (the first farthest pair wins), each pixel's nearest colour found
// afresh. The fast encoder must give the same bytes.
std::string PlainColourHalf(const std::vector<uint32_t>& block, bool allowTransparent) {
  struct Rgb {
    int r, g, b;
  };
  // Rounds each channel to the nearest 5:6:5 step instead of cutting it: red 32 gives (32 * 31 +
  // 127) / 255 = 4. The division binds before the shifts, and the shifts before the joining.
  auto packed = [](uint32_t p) {
    const int r = static_cast<int>((p >> 16) & 0xFF), g = static_cast<int>((p >> 8) & 0xFF),
              b = static_cast<int>(p & 0xFF);
    return static_cast<uint16_t>((r * 31 + 127) / 255 << 11 | (g * 63 + 127) / 255 << 5 |
                                 (b * 31 + 127) / 255);
  };
  // Fills the low bits with a copy of the high ones, so that the largest value becomes 255 and 0
  // stays 0: 31 gives 248 | 7.
  auto expand = [](uint16_t c) {
    const int r = c >> 11, g = (c >> 5) & 63, b = c & 31;
    return Rgb{r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
  };
  // The square of the distance is enough, since distances are only compared; its largest value, 3
  // * 255 * 255 = 195075, fits an int.
  auto distance = [](Rgb a, Rgb b) {
    return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
  };
  // Only DXT1 gives up a colour index for transparency, and it does so for alpha below 128: 0x7F
  // is clear, 0x80 opaque.
  auto transparent = [&](int i) { return allowTransparent && (block[i] >> 24) < 128; };
  // Pixels with alpha 0 have no say in the end colours in either format. In DXT5 one with alpha
  // 0x7F still does, because its colour shows through.
  auto unseen = [&](int i) { return transparent(i) || (block[i] >> 24) == 0; };
  bool anyTransparent = false;
  for (int i = 0; i < 16; ++i) anyTransparent = anyTransparent || transparent(i);
  uint16_t c0 = 0, c1 = 0;
  // Starting at -1 lets a pixel paired with itself, at distance 0, win. A block of one colour then
  // gets that colour for both ends. When no pixel is seen, both ends stay 0.
  int farthest = -1;
  for (int i = 0; i < 16; ++i)
    for (int j = i; j < 16; ++j)
      if (!unseen(i) && !unseen(j) &&
          distance(expand(packed(block[i])), expand(packed(block[j]))) > farthest) {
        farthest = distance(expand(packed(block[i])), expand(packed(block[j])));
        c0 = packed(block[i]);
        c1 = packed(block[j]);
      }
  // In DXT1 the order of the ends chooses how the block is decoded: the first greater than the
  // second gives four colours, otherwise three and a transparent index. A block with a transparent
  // pixel therefore needs the smaller end first, the others the larger.
  if (anyTransparent ? c0 > c1 : c0 < c1) std::swap(c0, c1);
  const Rgb e0 = expand(c0), e1 = expand(c1);
  auto mix = [](Rgb a, Rgb b, int wa, int wb) {
    return Rgb{(a.r * wa + b.r * wb) / (wa + wb), (a.g * wa + b.g * wb) / (wa + wb),
               (a.b * wa + b.b * wb) / (wa + wb)};
  };
  // Three colours when index 3 has to mean transparent, four when the ends differ. With equal ends
  // the list stops at two: DXT1 would decode such a block in its transparent mode, so index 3 must
  // not be used.
  std::vector<Rgb> palette = {e0, e1};
  if (anyTransparent)
    palette.push_back(mix(e0, e1, 1, 1));
  else if (c0 != c1)
    palette.insert(palette.end(), {mix(e0, e1, 2, 1), mix(e0, e1, 1, 2)});
  uint32_t indexes = 0;
  for (int i = 0; i < 16; ++i) {
    // 3 is the transparent index and stays for such pixels. The others start again at 0 and look
    // for the nearest colour.
    uint32_t index = 3;
    if (!transparent(i)) {
      // The search uses the pixel's full 8-bit colour, not its 5:6:5 rounding, and on a tie the
      // lower index stays.
      const Rgb p = {static_cast<int>((block[i] >> 16) & 0xFF), static_cast<int>((block[i] >> 8) & 0xFF),
                     static_cast<int>(block[i] & 0xFF)};
      index = 0;
      for (uint32_t k = 1; k < palette.size(); ++k)
        if (distance(p, palette[k]) < distance(p, palette[index])) index = k;
    }
    // Two bits for each pixel, with pixel 0 in the lowest ones, so 16 pixels fill the 32 bits.
    indexes |= index << (2 * i);
  }
  // Both ends and the indexes are written low byte first by shifts, so the bytes do not depend on
  // the machine's own order.
  const char bytes[8] = {static_cast<char>(c0 & 0xFF),
                         static_cast<char>(c0 >> 8),
                         static_cast<char>(c1 & 0xFF),
                         static_cast<char>(c1 >> 8),
                         static_cast<char>(indexes & 0xFF),
                         static_cast<char>(indexes >> 8 & 0xFF),
                         static_cast<char>(indexes >> 16 & 0xFF),
                         static_cast<char>(indexes >> 24)};
  return std::string(bytes, 8);
}

TEST(DdsWriter, ColourBlocksTakeTheFirstFarthestPairAndEachPixelsNearestColour) {
  // Blocks of one to sixteen colours drawn from a small set (so that colours repeat in any order, equal
  // distances tie, and near colours meet in 5:6:5), with opaque, half-clear and clear pixels.
  std::mt19937 random(7);
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint32_t> set(1 + random() % 16);
    for (uint32_t& c : set) {
      // 0x80 and 0x7F stand on either side of the limit at which DXT1 makes a pixel transparent;
      // 0xFF is listed twice to make opaque pixels more frequent.
      const uint32_t alphas[] = {0xFF, 0xFF, 0x80, 0x7F, 0x00};
      // About half the colours are one of four greys in equal steps, 0 to 0xBDBDBD, so that pairs
      // at the same distance come up often.
      c = alphas[random() % 5] << 24 | (random() % 2 ? random() & 0xFFFFFF : (random() % 4) * 0x3F3F3Fu);
    }
    std::vector<uint32_t> block(16);
    for (uint32_t& p : block) p = set[random() % set.size()];
    EXPECT_EQ(EncodeDxtBlocks("DXT1", 4, 4, block), PlainColourHalf(block, true)) << "round " << round;
    // A DXT5 block starts with 8 bytes of alpha. The colour half after them has no transparent
    // index, hence the false.
    EXPECT_EQ(EncodeDxtBlocks("DXT5", 4, 4, block).substr(8), PlainColourHalf(block, false))
        << "round " << round;
  }
}

TEST(DdsWriter, APageOfPlacedPicturesEncodesAsThePageDrawnWhole) {
  // Sheet pages encode only the blocks under their pictures. Random pictures of a few colours (so that
  // blocks repeat, as flat areas do), drawn at scales 1 to 3, with sides that are and are not multiples
  // of 4, placed at random multiples of 4 that share no block, some against the page's sides, on pages
  // whose sides are and are not multiples of 4: the page must be the one the whole drawn page gives.
  std::mt19937 random(31);
  const uint32_t colours[] = {0x00000000u, 0xFF2080C0u, 0x80FFFFFFu, 0xFF000000u, 0x40102030u, 0xFFFFFFFFu};
  struct Size {
    uint32_t width, height;
  };
  for (const char* fourCC : {"DXT1", "DXT5"})
    for (const Size size : {Size{8, 8}, Size{10, 6}, Size{13, 9}, Size{4, 1}, Size{1, 7}, Size{16, 3},
                            Size{0, 4}, Size{37, 22}, Size{44, 40}})
      for (int round = 0; round < 12; ++round) {
        // A grid of cells of 12 x 12 pixels, each holding a picture or not; pictures in the last column
        // or row may reach the page's side.
        std::vector<std::vector<uint32_t>> drawn;
        std::vector<DdsPlacedPicture> pictures;
        std::vector<uint32_t> whole(size_t{size.width} * size.height, 0);
        // Cells start at multiples of 12 and so of 4. The widest picture is 12 pixels at any
        // scale, for example 1 + 11 / 3 = 4 columns at scale 3, so none leaves its cell and no two
        // share a block.
        for (uint32_t y = 0; y < size.height; y += 12)
          for (uint32_t x = 0; x < size.width; x += 12) {
            if (random() % 4 == 0) continue;
            const uint32_t scale = 1 + static_cast<uint32_t>(random() % 3);
            const uint32_t columns = std::min((size.width - x) / scale,
                                              1 + static_cast<uint32_t>(random() % 12) / scale),
                           rows = std::min((size.height - y) / scale,
                                           1 + static_cast<uint32_t>(random() % 12) / scale);
            // Near the side the room may be smaller than one enlarged pixel: on a page 13 wide,
            // column 12 leaves 1 pixel, and at scale 2 that is 0 columns.
            if (columns == 0 || rows == 0) continue;
            std::vector<uint32_t>& p = drawn.emplace_back(size_t{columns} * rows);
            // Two pixels out of three repeat the one before, which gives the runs of flat colour
            // that make equal blocks.
            for (size_t i = 0; i < p.size(); ++i)
              p[i] = random() % 3 == 0 ? colours[random() % 6] : (i > 0 ? p[i - 1] : colours[1]);
            // The width and height given are those on the page, after scaling. The pixel pointer
            // is filled in later, once drawn has stopped growing; both lists are appended to
            // together, so picture k belongs to drawn[k].
            pictures.push_back({nullptr, columns * scale, rows * scale, x, y, scale});
            for (uint32_t row = 0; row < rows * scale; ++row)
              for (uint32_t column = 0; column < columns * scale; ++column)
                whole[size_t{y + row} * size.width + x + column] =
                    p[size_t{row / scale} * columns + column / scale];
          }
        for (size_t k = 0; k < pictures.size(); ++k) pictures[k].argb = drawn[k].data();
        const std::string page = BuildDdsImage(fourCC, size.width, size.height, whole);
        EXPECT_EQ(BuildDdsImageOfPictures(fourCC, size.width, size.height, pictures), page)
            << fourCC << " " << size.width << "x" << size.height << " round " << round;
        // The same page given a piece at a time, from one band of blocks kept clear between the rows
        // that pictures cross: no piece is more than the header or a row of blocks, and together they
        // are the page.
        const size_t rowBytes = DdsLevelZeroSize(fourCC, size.width, 4);
        std::string pieces;
        StreamDdsImageOfPictures(fourCC, size.width, size.height, pictures, [&](const char* bytes, size_t n) {
          EXPECT_LE(n, std::max<size_t>(128, rowBytes));
          pieces.append(bytes, n);
        });
        EXPECT_EQ(pieces, page) << "in pieces: " << fourCC << " " << size.width << "x" << size.height
                                << " round " << round;
        // Each block as a fresh encoder gives it alone: a block met before on the page takes the bytes it
        // took then only when its pixels are the same.
        const size_t blockSize = std::string(fourCC) == "DXT5" ? 16 : 8, columns = (size.width + 3) / 4;
        for (uint32_t by = 0; by < size.height; by += 4)
          for (uint32_t bx = 0; bx < size.width; bx += 4) {
            std::vector<uint32_t> block(16);
            for (uint32_t i = 0; i < 16; ++i)
              block[i] = whole[size_t{std::min(by + i / 4, size.height - 1)} * size.width +
                               std::min(bx + i % 4, size.width - 1)];
            // Blocks follow the header row by row. On a DXT5 page 13 wide there are 4 to a row, so
            // the block at x 8, y 4 starts at 128 + (1 * 4 + 2) * 16 = 224. An ASSERT ends the
            // test at the first wrong block.
            ASSERT_EQ(page.substr(128 + (by / 4 * columns + bx / 4) * blockSize, blockSize),
                      EncodeDxtBlocks(fourCC, 4, 4, block))
                << fourCC << " " << size.width << "x" << size.height << " round " << round << " block " << bx
                << "," << by;
          }
      }
}

TEST(DdsWriterDeathTest, APictureOffItsBlocksOrOverAnotherHalts) {
  const std::vector<uint32_t> pixels(16, 0xFF102030u);
  const uint32_t* p = pixels.data();
  // Column 2 is not the start of a block. Column 16 in the next line is, but lies past a page of
  // 16; in the one after, a width of 4 cannot be made of pixels 3 wide.
  EXPECT_DEATH(BuildDdsImageOfPictures("DXT1", 16, 16, {{p, 4, 4, 2, 0, 1}}), "does not lie on");
  EXPECT_DEATH(BuildDdsImageOfPictures("DXT1", 16, 16, {{p, 4, 4, 16, 0, 1}}), "does not lie on");
  EXPECT_DEATH(BuildDdsImageOfPictures("DXT1", 16, 16, {{p, 4, 4, 0, 0, 3}}), "drawn at scale 3");
  EXPECT_DEATH(BuildDdsImageOfPictures("DXT1", 16, 16, {{p, 4, 4, 0, 0, 1}, {p, 2, 2, 0, 0, 1}}),
               "shares blocks");
  // A picture of 3 columns still takes its whole block: one beside it in that block overlaps.
  EXPECT_DEATH(BuildDdsImageOfPictures("DXT1", 16, 16, {{p, 3, 4, 4, 4, 1}, {p, 4, 4, 4, 4, 1}}),
               "shares blocks");
  // The counterpart that must pass: the neighbour starts at column 8, in the next block. The page
  // has its full 16 blocks of 8 bytes, however few the pictures cover.
  EXPECT_EQ(BuildDdsImageOfPictures("DXT1", 16, 16, {{p, 3, 4, 4, 4, 1}, {p, 4, 4, 8, 4, 1}}).size(),
            128u + 8 * 16);
}

TEST_F(Texture, BrokenPagesHaltNamingTheProblem) {
  // The page has a whole block behind its header, so the FourCC is the only thing left to refuse.
  // This halt and the next need no graphics, since the page is checked before the upload.
  std::string page = BuildDdsPage("DXT2", 4, 4, SolidDxt5Block(0, 0, 0, 0));
  EXPECT_EXIT(
      vorlix_createTextureFromDDS(reinterpret_cast<const uint8_t*>(page.data()), page.size(), "sheet page"),
      testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(CrashDump(), testing::HasSubstr("VORLIX_ASSERT(pDDSImageData) failed"));
  // 64 x 64 in DXT1 needs 256 blocks, 2048 bytes, and the page has 8.
  std::string shortPage = BuildDdsPage("DXT1", 64, 64, SolidDxt1Block(1, 2, 3));
  testing::internal::CaptureStdout();
  EXPECT_EXIT(vorlix_createTextureFromDDS(reinterpret_cast<const uint8_t*>(shortPage.data()),
                                          shortPage.size(), "short"),
              testing::ExitedWithCode(1), "Assert Failed");
  testing::internal::GetCapturedStdout();
  // A page with no width passes the parser, as it needs no bytes, and is stopped by the size check
  // of the upload. Graphics are started inside the statement, so only the child process has them.
  EXPECT_EXIT(
      {
        StartGraphics(320, 240, 2);
        std::string empty = BuildDdsPage("DXT1", 0, 4, "");
        vorlix_lockRenderer();
        vorlix_createTextureFromDDS(reinterpret_cast<const uint8_t*>(empty.data()), empty.size(), "empty");
      },
      testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(CrashDump(), testing::HasSubstr("VORLIX_ASSERT(t->width != 0 && t->height != 0) failed"));
  // A page past the GL maximum texture size (here lowered to 64) is refused, naming the sheet.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        StartGraphics(320, 240, 2);
        vorlix_setMaxTextureSizeForTests(64, 64);
        std::string wide = BuildDdsPage("DXT1", 68, 4, RepeatBlock(SolidDxt1Block(1, 2, 3), 68, 4));
        vorlix_lockRenderer();
        vorlix_createTextureFromDDS(reinterpret_cast<const uint8_t*>(wide.data()), wide.size(), "big sheet_0");
      },
      testing::ExitedWithCode(1),
      testing::HasSubstr("texture 'big sheet_0': 68x4 is larger than the GL maximum texture size 64x64"));
  EXPECT_THAT(CrashDump(), testing::HasSubstr("the page fits the GL maximum texture size"));
}

TEST_F(Texture, SurfacesBecomeTexturesOfTheirOwnOrder) {
  StartGraphics(640, 480, 2);
  // A picture as SDL_image loads a PNG (R, G, B, A bytes), a 16-bit one, and a colour-keyed one.
  SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ABGR8888);
  SDL_FillRect(rgba, nullptr, SDL_MapRGBA(rgba->format, 255, 0, 0, 255));
  SDL_Surface* rgb565 = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 16, SDL_PIXELFORMAT_RGB565);
  SDL_FillRect(rgb565, nullptr, SDL_MapRGB(rgb565->format, 0, 0, 255));
  SDL_Surface* keyed = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 16, SDL_PIXELFORMAT_RGB565);
  SDL_FillRect(keyed, nullptr, SDL_MapRGB(keyed->format, 0, 255, 0));
  SDL_Rect corner = {0, 0, 2, 2};
  // The top left 2 x 2 pixels get the key colour and the rest stays green, so one texture shows
  // both a hole and a picture.
  SDL_FillRect(keyed, &corner, SDL_MapRGB(keyed->format, 255, 255, 0));
  SDL_SetColorKey(keyed, SDL_TRUE, SDL_MapRGB(keyed->format, 255, 255, 0));

  vorlix_lockRenderer();
  Vorlix__Texture* fromPng = vorlix_createTextureFromSurface(rgba, "png");
  Vorlix__Texture* from565 = vorlix_createTextureFromSurface(rgb565, "565");
  Vorlix__Texture* fromKeyed = vorlix_createTextureFromSurface(keyed, "keyed");
  vorlix_unlockRenderer();
  EXPECT_EQ(fromPng->channelOrder, 1);
  EXPECT_EQ(from565->channelOrder, 0);
  EXPECT_EQ(fromKeyed->channelOrder, 0);
  int bpp = 0;
  vorlix_lockRenderer();
  from565->query(&bpp, nullptr, nullptr);
  vorlix_unlockRenderer();
  EXPECT_EQ(bpp, 4) << "kept as 32-bit pixels";
  // The colour key alone turns blending on, without which the hole would not show what lies
  // behind; the plain 16-bit picture has neither key nor alpha and stays unblended.
  EXPECT_EQ(fromKeyed->getBlendMode(), SDL_BLENDMODE_BLEND);
  EXPECT_EQ(from565->getBlendMode(), SDL_BLENDMODE_NONE);

  EXPECT_EQ(DrawnPixel(fromPng, 4, 4, 1, 1), 0xFFFF0000u);
  EXPECT_EQ(DrawnPixel(from565, 4, 4, 1, 1), 0xFF0000FFu);
  EXPECT_COLOUR(DrawnPixel(fromKeyed, 4, 4, 3, 3), 0xFF00FF00u, 1)
      << "SDL's own conversion of the keyed picture";
  // Pixel 0, 0 is in the keyed corner, and the black read here is the target's own.
  EXPECT_EQ(DrawnPixel(fromKeyed, 4, 4, 0, 0), 0xFF000000u) << "the key colour is transparent";
  for (Vorlix__Texture* t : {fromPng, from565, fromKeyed}) Delete(t);
  for (SDL_Surface* s : {rgba, rgb565, keyed}) SDL_FreeSurface(s);
}

// A picture of another format than the texture keeps (a PNG without alpha decodes to 3-byte pixels) goes
// up a strip of rows at a time: every strip lands at its own rows, the last one shorter than the others.
TEST_F(Texture, PicturesOfThreeBytePixelsGoUpWholeInStrips) {
  StartGraphics(640, 480, 2);
  constexpr int kWidth = 1024, kHeight = 131;  // 64 rows of 4 KiB to a strip: two whole and a short one
  SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(rgb, nullptr);
  struct Band {
    int row;
    uint8_t r, g, b;
  };
  // The first and last row of each strip: 0 and 63, 64 and 127, 128 and 130. A strip put one row
  // too high or too low would move one of them.
  const Band bands[] = {{0, 255, 0, 0}, {63, 0, 255, 0}, {64, 0, 0, 255}, {127, 255, 255, 0}, {128, 0, 255, 255},
                        {130, 255, 0, 255}};
  // The ground is 0x102030, a colour no band has. Row 100 in the middle of the second strip is
  // checked against it at the end.
  SDL_FillRect(rgb, nullptr, SDL_MapRGB(rgb->format, 16, 32, 48));
  for (const Band& band : bands) {
    SDL_Rect line = {0, band.row, kWidth, 1};
    SDL_FillRect(rgb, &line, SDL_MapRGB(rgb->format, band.r, band.g, band.b));
  }
  vorlix_lockRenderer();
  Vorlix__Texture* texture = vorlix_createTextureFromSurface(rgb, "rgb24");
  vorlix_unlockRenderer();
  // The surface goes before the first draw: the texture must hold its own copy of the pixels by
  // now.
  SDL_FreeSurface(rgb);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->getBlendMode(), SDL_BLENDMODE_NONE) << "no alpha, no key";
  Vorlix__Texture* target = MakeTarget(kWidth, kHeight, 0xFF000000);
  vorlix_lockRenderer();
  vorlix_setRenderTarget(target);
  Vorlix__DrawOptions options;
  options.programFlags = PROGRAM_TEX;
  vorlix_drawTexture(texture, nullptr, nullptr, &options, false, false, false);
  vorlix_endShaderRendering();
  vorlix_unlockRenderer();
  const std::vector<uint32_t> drawn = ReadTexture(target);
  ASSERT_EQ(drawn.size(), static_cast<size_t>(kWidth) * kHeight);
  for (const Band& band : bands) {
    // Built from the band's bytes in ARGB order, with the alpha set to opaque since the picture
    // has none.
    const uint32_t expected = 0xFF000000u | uint32_t{band.r} << 16 | uint32_t{band.g} << 8 | band.b;
    for (int x : {0, 511, kWidth - 1})
      EXPECT_EQ(drawn[static_cast<size_t>(band.row) * kWidth + x], expected) << "row " << band.row << ", x " << x;
  }
  EXPECT_EQ(drawn[static_cast<size_t>(100) * kWidth + 7], 0xFF102030u) << "between the bands";
  Delete(target);
  Delete(texture);
}

TEST_F(Texture, UpdatesColourModulationAndVideoTextures) {
  StartGraphics(640, 480, 2);
  Vorlix__Texture* t = MakeTexture(2, 2, {0xFF808080, 0xFF808080, 0xFF808080, 0xFF808080});
  vorlix_lockRenderer();
  // The modulation is set on the renderer's texture and read back through the wrapper, so both
  // must see the same value.
  vorlix_renderer->setTextureColorMod(t->getSDLTexture(), 255, 0, 128);
  uint8_t r = 0, g = 0, b = 0;
  t->getColorMod(&r, &g, &b);
  vorlix_unlockRenderer();
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 128);
  // Each channel is scaled by its modulation: 128 stays 128 at 255, becomes 0 at 0, and 128 * 128
  // / 255 gives 64, which is 0x40.
  EXPECT_COLOUR(DrawnPixel(t, 2, 2, 0, 0), 0xFF800040u, 2) << "the vertex colour is the modulation";
  Delete(t);

  // A YV12 frame: white luma with neutral chroma, 2 bytes of V and U per 2 x 2 pixels.
  vorlix_lockRenderer();
  Vorlix__Texture* video =
      vorlix_createTexture(SDL_PIXELFORMAT_YV12, SDL_TEXTUREACCESS_STREAMING, 4, 4, "video");
  EXPECT_EQ(video->channelOrder, 2);
  int bpp = 0;
  video->query(&bpp, nullptr, nullptr);
  EXPECT_EQ(bpp, 1);
  // 16 bytes of luma for 4 x 4 pixels, then 4 of V and 4 of U. Chroma 128 carries no colour, and
  // luma 235 is white in the video range, not 255.
  std::vector<uint8_t> frame(16 + 4 + 4, 128);
  std::fill(frame.begin(), frame.begin() + 16, 235);
  // The pitch is that of the luma plane; the rows of the two chroma planes are half as long.
  video->update(nullptr, frame.data(), 4);
  Vorlix__RenderTexture* target =
      vorlix_renderer->createTexture(SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 4, 4);
  // The video goes through the renderer's own copy instead of the shader draw used elsewhere in
  // these tests. The target is unset before it is destroyed.
  vorlix_renderer->setRenderTarget(target);
  vorlix_renderer->copy(video->getSDLTexture(), nullptr, nullptr);
  uint32_t pixel = 0;
  SDL_Rect one = {1, 1, 1, 1};
  vorlix_renderer->readPixels(&one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
  vorlix_renderer->setRenderTarget(nullptr);
  vorlix_renderer->destroyTexture(target);
  Vorlix__Texture::deleteTexture(video);
  vorlix_unlockRenderer();
  EXPECT_COLOUR(pixel, 0xFFFFFFFFu, 2);
}

TEST_F(Texture, UnsupportedFormatsHalt) {
  // The two formats stop at different places: IYUV is refused with a halt of its own, while INDEX8
  // goes on to the creation of the texture and fails the assert on its result. Each runs in a
  // child process with graphics of its own.
  EXPECT_EXIT(
      {
        StartGraphics(320, 240, 2);
        vorlix_lockRenderer();
        vorlix_createTexture(SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING, 4, 4, "iyuv");
      },
      testing::ExitedWithCode(1), "Error");
  EXPECT_THAT(CrashDump(), testing::HasSubstr("VORLIX_HALT at src/render/vorlix_texture.cpp"));
  EXPECT_EXIT(
      {
        StartGraphics(320, 240, 2);
        vorlix_lockRenderer();
        vorlix_createTexture(SDL_PIXELFORMAT_INDEX8, SDL_TEXTUREACCESS_STATIC, 4, 4, "index8");
      },
      testing::ExitedWithCode(1), "Assert Failed");
  EXPECT_THAT(CrashDump(), testing::HasSubstr("VORLIX_ASSERT(t->sdlTexture) failed"));
}

}  // namespace
