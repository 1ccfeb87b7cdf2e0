#include "render/palette.h"

#include <gtest/gtest.h>

#include <array>

#include "render/resourcemanager.h"

namespace {

constexpr uint32_t kScale = 8421504;  // an 8-bit channel in the 31-bit range

struct Rgb8 {
  int r, g, b;
  bool operator==(const Rgb8&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb8& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// A 24-bit palette whose colour 10 (the first adjustable one) and colour 5 (a reserved one) are given.
TPalette24 PaletteWith(Rgb8 colour, Rgb8 reserved = {12, 200, 34}) {
  std::array<uint8_t, 1024> entries{};
  for (int i = 0; i < 256; ++i) {
    entries[i * 4] = static_cast<uint8_t>(i);
    entries[i * 4 + 1] = static_cast<uint8_t>(255 - i);
    entries[i * 4 + 2] = static_cast<uint8_t>(i / 2);
  }
  auto put = [&](int i, Rgb8 c) {
    entries[i * 4] = static_cast<uint8_t>(c.r);
    entries[i * 4 + 1] = static_cast<uint8_t>(c.g);
    entries[i * 4 + 2] = static_cast<uint8_t>(c.b);
  };
  put(10, colour);
  put(5, reserved);
  return TPalette24(entries.data());
}

Rgb8 At(const TPalette24& p, int i) {
  return {p.colors[i][0], p.colors[i][1], p.colors[i][2]};
}

uint16_t Rgb565(int r, int g, int b) {
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

class Palette : public testing::Test {
 protected:
  void SetUp() override { ResourceManager::SetPixelFormat(0xF800, 0x07E0, 0x001F); }
  void TearDown() override { ResourceManager::SetPixelFormat(0xF800, 0x07E0, 0x001F); }
};

}  // namespace

TEST_F(Palette, PixelFormatShiftsBitsAndShadingMasks) {
  struct Case {
    uint32_t r, g, b;
    int shifts[3], bits[3];
    uint16_t half, quarter;
  };
  const Case cases[] = {
      {0xF800, 0x07E0, 0x001F, {11, 5, 0}, {5, 6, 5}, 0x7BEF, 0x39E7},
      {0x7C00, 0x03E0, 0x001F, {10, 5, 0}, {5, 5, 5}, 0x3DEF, 0x1CE7},
      {0x0F00, 0x00F0, 0x000F, {8, 4, 0}, {4, 4, 4}, 0x0777, 0x0333},
  };
  for (const Case& c : cases) {
    ResourceManager::SetPixelFormat(c.r, c.g, c.b);
    const PixelFormat& f = gPixelFormat;
    EXPECT_EQ(f.redShift, c.shifts[0]);
    EXPECT_EQ(f.greenShift, c.shifts[1]);
    EXPECT_EQ(f.blueShift, c.shifts[2]);
    EXPECT_EQ(f.redBits, c.bits[0]);
    EXPECT_EQ(f.greenBits, c.bits[1]);
    EXPECT_EQ(f.blueBits, c.bits[2]);
    EXPECT_EQ(f.halfMask, c.half) << std::hex << c.r;
    EXPECT_EQ(f.quarterMask, c.quarter) << std::hex << c.r;
  }
}

TEST_F(Palette, ConversionToSixteenBits) {
  TPalette24 source = PaletteWith({255, 255, 255}, {8, 4, 8});
  TPalette16 shifted(source);
  EXPECT_EQ(shifted.colors[10], 0xFFFF);
  EXPECT_EQ(shifted.colors[5], 0x0821);
  EXPECT_EQ(shifted.refCount, -1) << "unnamed";
  TPalette16 named("game.pal", source);
  EXPECT_EQ(named.type, RESOURCE_TYPE_PALETTE);
  EXPECT_STREQ(named.name, "game.pal");
  EXPECT_EQ(named.refCount, 0);
  // The scaled form agrees with the shifts for contiguous masks, in every format.
  for (auto masks :
       {std::array<uint32_t, 3>{0xF800, 0x07E0, 0x001F}, std::array<uint32_t, 3>{0x7C00, 0x03E0, 0x001F}}) {
    ResourceManager::SetPixelFormat(masks[0], masks[1], masks[2]);
    TPalette16 a(source);
    TPalette16 b(source, TPalette16::Scaled{});
    for (int i = 0; i < 256; ++i) ASSERT_EQ(a.colors[i], b.colors[i]) << "colour " << i;
  }
}

TEST_F(Palette, HsvOfTheCornersOfTheColourCube) {
  struct Case {
    Rgb8 rgb;
    float h, s, v;
  };
  const Case cases[] = {
      {{255, 0, 0}, 0.0f, 1, 1},
      {{0, 255, 0}, 1.0f / 3, 1, 1},
      {{0, 0, 255}, 2.0f / 3, 1, 1},
      {{255, 255, 0}, 1.0f / 6, 1, 1},
      {{255, 0, 255}, 5.0f / 6, 1, 1},
      {{0, 0, 0}, 0, 0, 0},
      {{128, 128, 128}, 0, 0, 128.0f / 255},
  };
  for (const Case& c : cases) {
    float h, s, v;
    RgbToHsv(c.rgb.r * kScale, c.rgb.g * kScale, c.rgb.b * kScale, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-6) << c.rgb;
    EXPECT_NEAR(s, c.s, 1e-6) << c.rgb;
    EXPECT_NEAR(v, c.v, 1e-6) << c.rgb;
  }
}

TEST_F(Palette, HsvRoundTripKeepsEveryChannelWithinOneStep) {
  for (int r = 0; r < 256; r += 15)
    for (int g = 0; g < 256; g += 17)
      for (int b = 0; b < 256; b += 51) {
        float h, s, v;
        RgbToHsv(r * kScale, g * kScale, b * kScale, h, s, v);
        uint32_t R, G, B;
        HsvToRgb(h, s, v, R, G, B);
        EXPECT_NEAR(static_cast<int>(R / kScale), r, 1) << r << "," << g << "," << b;
        EXPECT_NEAR(static_cast<int>(G / kScale), g, 1) << r << "," << g << "," << b;
        EXPECT_NEAR(static_cast<int>(B / kScale), b, 1) << r << "," << g << "," << b;
      }
  // A hue that rounded up to a whole turn is red again, not an undefined sector.
  uint32_t R, G, B;
  HsvToRgb(1.0f, 1, 1, R, G, B);
  EXPECT_EQ(R / kScale, 255u);
  EXPECT_EQ(G / kScale, 0u);
  EXPECT_EQ(B / kScale, 0u);
}

TEST_F(Palette, AdjustmentsOfTwentyFourBitPalettes) {
  struct Case {
    const char* what;
    Rgb8 in;
    float hueTarget, hueAmount, saturation, value;
    Rgb8 out;
  };
  const Case cases[] = {
      // The colour boost: hue kept, saturation 1.5, value 1.2.
      {"pure red stays", {255, 0, 0}, -1, -1, 1.5f, 1.2f, {255, 0, 0}},
      {"saturated colour", {200, 100, 100}, -1, -1, 1.5f, 1.2f, {209, 69, 69}},
      {"bright pale colour stays pale", {230, 220, 220}, -1, -1, 1.5f, 1.2f, {234, 229, 229}},
      {"bright grey stays grey", {200, 200, 200}, -1, -1, 1.5f, 1.2f, {209, 209, 209}},
      {"dark grey stays grey", {128, 128, 128}, -1, -1, 1.5f, 1.2f, {149, 149, 149}},
      // The pale rule's edges: saturation below a quarter, and the raised value above three quarters
      // (a colour whose value was below three quarters before the boost takes the rule when the boost
      // lifts it above). Across each edge the plain rule gives a far stronger colour. A value boost of 1.6
      // lifts 153 to exactly three quarters.
      {"pale: saturation just below a quarter", {240, 181, 181}, -1, -1, 1.5f, 1.2f, {242, 224, 224}},
      {"not pale: saturation of a quarter", {240, 180, 180}, -1, -1, 1.5f, 1.2f, {242, 121, 121}},
      {"not pale: saturation above a quarter", {240, 178, 178}, -1, -1, 1.5f, 1.2f, {242, 119, 119}},
      {"pale: raised value just above 3/4", {179, 140, 140}, -1, -1, 1.5f, 1.2f, {191, 129, 129}},
      {"not pale: raised value just below 3/4", {178, 140, 140}, -1, -1, 1.5f, 1.2f, {190, 100, 100}},
      {"pale: the raised value counts, not the old", {190, 150, 150}, -1, -1, 1.5f, 1.2f, {200, 146, 146}},
      {"not pale: raised value exactly 3/4 (by 1.6)", {153, 120, 120}, -1, -1, 1.5f, 1.6f, {191, 100, 100}},
      {"pale: raised value just above 3/4 (by 1.6)", {154, 120, 120}, -1, -1, 1.5f, 1.6f, {191, 128, 128}},
      // Hue toward 0.9 by half from 0.1: the long way round is folded back to 0.
      {"hue across red", {255, 153, 0}, 0.9f, 0.5f, -1, -1, {255, 0, 0}},
      {"hue halfway", {255, 153, 0}, 0.34f, 0.5f, -1, -1, {173, 255, 0}},
      {"value and saturation down", {200, 100, 100}, -1, -1, 0.5f, 0.553f, {110, 82, 82}},
  };
  for (const Case& c : cases) {
    TPalette24 p = PaletteWith(c.in);
    p.AdjustHSV(c.hueTarget, c.hueAmount, c.saturation, c.value);
    EXPECT_EQ(At(p, 10), c.out) << c.what;
    EXPECT_EQ(At(p, 5), (Rgb8{12, 200, 34})) << c.what << ": reserved colours never change";
  }
}

TEST_F(Palette, AdjustmentsOfSixteenBitPalettes) {
  TPalette16 p(PaletteWith({0, 0, 0}));
  auto with = [&](uint16_t colour) {
    p.colors[10] = colour;
    p.colors[9] = 0x1234;
  };
  with(Rgb565(25, 10, 5));
  p.MakeGrey();
  EXPECT_EQ(p.colors[10], Rgb565(25, 50, 24));
  EXPECT_EQ(p.colors[9], 0x1234);

  with(Rgb565(31, 0, 0));
  p.AdjustSaturation(0.5f);
  EXPECT_EQ(p.colors[10], Rgb565(31, 31, 15));
  EXPECT_EQ(p.colors[9], 0x1234);

  // Above 1 the 16-bit adjustment always takes the plain rule: a bright pale colour gains colour.
  with(Rgb565(28, 55, 27));
  p.AdjustHSV(-1, -1, 1.5f, 1.2f);
  EXPECT_EQ(p.colors[10], Rgb565(28, 38, 18));
}
