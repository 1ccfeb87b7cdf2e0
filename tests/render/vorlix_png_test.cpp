// The screenshots' PNG writer: what it writes loads back, pixel for pixel and alpha included, with SDL's
// PNG reader; a picture of one row or one column, and rows with padding; a path that can't be written
// is an error naming it.
#include "render/vorlix_png.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/temp_home.h"

namespace {

struct Case {
  int w, h, pitch;
};

TEST(PngWriter, WhatItWritesLoadsBackPixelForPixel) {
  TempHome home;
  const Case cases[] = {{7, 5, 28}, {1, 9, 4}, {13, 1, 52}, {6, 4, 40}, {400, 300, 1600}};
  for (const Case& c : cases) {
    std::vector<uint8_t> rgba(static_cast<size_t>(c.pitch) * c.h, 0xEE);
    for (int y = 0; y < c.h; ++y) {
      for (int x = 0; x < c.w; ++x) {
        uint8_t* p = &rgba[static_cast<size_t>(y) * c.pitch + x * 4];
        // Noise, so that the largest picture's compressed rows take more than one chunk.
        const uint32_t noise = static_cast<uint32_t>(x * 2654435761u) ^ static_cast<uint32_t>(y * 40503u);
        p[0] = static_cast<uint8_t>(noise >> 24);
        p[1] = static_cast<uint8_t>(noise >> 16);
        p[2] = static_cast<uint8_t>(noise >> 8);
        p[3] = static_cast<uint8_t>(255 - (x + y) % 7 * 30);
      }
    }
    const std::string path =
        home.root() + "/shot " + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png";
    std::string error;
    ASSERT_TRUE(vorlix_writePng(path, c.w, c.h, rgba.data(), c.pitch, error)) << error;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* bytes =
        SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);  // R, G, B, A in memory
    SDL_FreeSurface(loaded);
    ASSERT_EQ(bytes->w, c.w);
    ASSERT_EQ(bytes->h, c.h);
    for (int y = 0; y < c.h; ++y) {
      const auto* row = static_cast<const uint8_t*>(bytes->pixels) + static_cast<size_t>(y) * bytes->pitch;
      for (int x = 0; x < c.w * 4; ++x)
        ASSERT_EQ(row[x], rgba[static_cast<size_t>(y) * c.pitch + x])
            << c.w << "x" << c.h << " at byte " << x << ", row " << y;
    }
    SDL_FreeSurface(bytes);
  }
}

TEST(PngWriter, ErrorsNameTheFile) {
  TempHome home;
  const uint8_t pixel[4] = {1, 2, 3, 4};
  std::string error;
  const std::string missing = home.root() + "/no such folder/shot.png";
  EXPECT_FALSE(vorlix_writePng(missing, 1, 1, pixel, 4, error));
  EXPECT_EQ(error, "cannot write " + missing);
  EXPECT_FALSE(vorlix_writePng(home.root() + "/empty.png", 0, 1, pixel, 4, error));
  EXPECT_EQ(error, home.root() + "/empty.png: no picture to write");
}

}  // namespace
