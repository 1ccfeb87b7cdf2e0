// The sample data set's DEF sprites, drawn in code in every frame encoding, with their HD sheets at both
// HD factors: the default sprite, the default cursor "crdeflt.def", the buttons "iOkay.def" and
// "iCancel.def", the dialog border "dialgbox.def" (a player-colour sprite, with a sheet per colour), the
// marble "edg.def", two map objects with player flags, a creature with shadows and outlines, terrain
// tiles, a palette-cycled river, and the sprites of the map's objects (support/sample_map_sprites.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/def_writer.h"
#include "support/lod_writer.h"
#include "support/pak_writer.h"

// An indexed picture being drawn; index 0 is clear.
struct Canvas8 {
  IndexedPicture p;
  Canvas8(int w, int h, uint8_t fill = 0) {
    p = {w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, fill)};
  }
  void Set(int x, int y, uint8_t i) {
    if (x >= 0 && y >= 0 && x < p.width && y < p.height) p.indexes[static_cast<size_t>(y) * p.width + x] = i;
  }
  uint8_t Get(int x, int y) const { return x >= 0 && y >= 0 && x < p.width && y < p.height ? p.At(x, y) : 0; }
  void Fill(int x, int y, int w, int h, uint8_t i) {
    for (int row = y; row < y + h; ++row)
      for (int col = x; col < x + w; ++col) Set(col, row, i);
  }
  // A sunken well: a rim one pixel wide around a filled inside.
  void Well(int x, int y, int w, int h, uint8_t rim, uint8_t inside) {
    Fill(x, y, w, h, rim);
    Fill(x + 1, y + 1, w - 2, h - 2, inside);
  }
  // A ring of code around the drawn pixels (the selection outline), on clear pixels only.
  void Ring(uint8_t code) {
    const IndexedPicture before = p;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        if (before.At(x, y)) continue;
        for (int k = 0; k < 4; ++k) {
          const int nx = x + (k == 0) - (k == 1), ny = y + (k == 2) - (k == 3);
          if (nx >= 0 && ny >= 0 && nx < p.width && ny < p.height && before.At(nx, ny) >= 10) {
            Set(x, y, code);
            break;
          }
        }
      }
  }
  // A shadow of code cast down and right by (dx, dy) on clear pixels.
  void Shadow(int dx, int dy, uint8_t code) {
    const IndexedPicture before = p;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (!before.At(x, y) && x - dx >= 0 && y - dy >= 0 && before.At(x - dx, y - dy) >= 10)
          Set(x, y, code);
  }
};

// A ball of radius r at (cx, cy) in shades of ramp, lit from the top-left: the shade falls from light by
// slope for each radius crossed towards the bottom-right.
void ShadedBall(Canvas8& c, int cx, int cy, int r, uint8_t ramp, int light, int slope);

struct SampleSprite {
  std::string name;  // the DEF entry's name
  DefSpec def;
  bool localized = false;
};
const std::vector<SampleSprite>& SampleSprites();

// The DEF entries of the data folder's sprite archive and of each language folder's.
void AddSampleSprites(std::vector<LodFixtureEntry>& dataSprites,
                      std::vector<LodFixtureEntry>& languageSprites);
// Their sheets in the common and the localized sprite archives of an HD factor.
void AddSampleSpriteSheets(std::vector<PakStoredEntry>& common, std::vector<PakStoredEntry>& localized,
                           int hdFactor);
