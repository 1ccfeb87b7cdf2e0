/*
 * Paints the multiplayer window's pictures in code, as palette indexes that ArtShade picks from a
 * colour ramp and a shade. One entry point returns the plates and the list's panel as whole
 * bitmaps, the other appends the buttons and the status marks to the caller's list. Positions are
 * fixed pixel numbers, so a changed layout means changing them here too.
 */
#include "support/sample_multiplayer_art.h"

#include "support/sample_battle_art.h"
#include "support/sample_bitmaps.h"

namespace {

// The list's panel: a dark well ruled every row, the window's rows 25 pixels apart from 6 down.
SampleIndexedBitmap ListPanel() {
  constexpr int w = 426, h = 310;
  Canvas8 c(w, h, ArtShade(ART_GREY, 4));
  c.Fill(0, 0, w, 2, ArtShade(ART_GREY, 18));
  c.Fill(0, h - 2, w, 2, ArtShade(ART_GREY, 18));
  c.Fill(0, 0, 2, h, ArtShade(ART_GREY, 18));
  c.Fill(w - 2, 0, 2, h, ArtShade(ART_GREY, 18));
  // Eleven rules part the panel into twelve rows, the first at y 29 and the last at 279. They end
  // at x 399, which leaves a strip at the right unruled.
  for (int row = 1; row < 12; ++row) c.Fill(4, 4 + row * 25, w - 30, 1, ArtShade(ART_GREY, 8));
  return {"mumap.pcx", w, h, std::move(c.p.indexes)};
}

// The status marks: a red bar across (full), a green disc (open), a gold padlock (locked).
SampleSprite StatusMarks() {
  constexpr int w = 20, h = 20;
  DefGroupSpec group{0, {}};
  const char* names[3] = {"MUGST0.pcx", "MUGST1.pcx", "MUGST2.pcx"};
  for (int frame = 0; frame < 3; ++frame) {
    Canvas8 c(w, h, 0);
    if (frame == 0) {
      c.Well(2, 2, 16, 16, ArtShade(ART_GREY, 2), ArtShade(ART_RED, 20));
      c.Fill(4, 9, 12, 3, ArtShade(ART_GREY, 30));
    } else if (frame == 1) {
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const int dx = x - 10, dy = y - 10;
          // Squared distances from (10, 10): up to 49 is the bright disc, 50 to 64 its dark edge,
          // and beyond that the pixel keeps index 0. So (17, 10) is bright, (18, 10) is edge and
          // (16, 16), at 72, stays out.
          if (dx * dx + dy * dy <= 64) c.Set(x, y, ArtShade(ART_GREEN, dx * dx + dy * dy <= 49 ? 24 : 6));
        }
    } else {
      // The shackle comes first, hollow with the canvas's own index 0; the body then covers its
      // two bottom rows.
      c.Well(6, 2, 8, 9, ArtShade(ART_GOLD, 10), 0);
      c.Well(3, 9, 14, 10, ArtShade(ART_GOLD, 10), ArtShade(ART_GOLD, 26));
      c.Fill(9, 12, 2, 4, ArtShade(ART_GREY, 2));
    }
    DefFrameSpec f;
    f.name = names[frame];
    f.format = 1;
    f.stored = c.p;
    group.frames.push_back(f);
  }
  DefSpec d;
  d.type = 71;
  d.width = w;
  d.height = h;
  d.palette = SampleArtPalette();
  d.groups = {group};
  return {"muGstat.def", d};
}

// The outer size, rim included, from the plate's top-left corner. A well must lie wholly on its
// plate, as its pixels are written unchecked.
struct Well {
  int x, y, w, h;
};

// A window's plate with sunken wells where its text entries lie (the windows place their entries there).
SampleIndexedBitmap PlateWithWells(const char* name, int w, int h, uint8_t ramp, const std::vector<Well>& wells) {
  SampleIndexedBitmap plate = SampleWindowPlate(name, w, h, ramp);
  for (const Well& well : wells)
    for (int y = well.y; y < well.y + well.h; ++y)
      for (int x = well.x; x < well.x + well.w; ++x) {
        const bool rim = y == well.y || x == well.x || y == well.y + well.h - 1 || x == well.x + well.w - 1;
        plate.indexes[static_cast<size_t>(y) * w + x] = ArtShade(ART_GREY, rim ? 14 : 3);
      }
  return plate;
}

}  // namespace

std::vector<SampleIndexedBitmap> SampleMultiplayerBitmaps() {
  std::vector<SampleIndexedBitmap> b;
  b.push_back(PlateWithWells("mupopup.pcx", 454, 490, ART_BLUE, {{18, 18, 418, 27}}));
  b.push_back(ListPanel());
  b.push_back(PlateWithWells("MuDialog.pcx", 232, 212, ART_BLUE, {{15, 38, 202, 27}, {15, 100, 202, 27}}));
  std::vector<Well> names;
  // Wells 27 high every 36 pixels leave gaps of 9; the last covers y 306 to 332.
  for (int i = 0; i < 8; ++i) names.push_back({58, 54 + i * 36, 247, 27});
  b.push_back(PlateWithWells("muhotsea.pcx", 363, 407, ART_BROWN, names));
  return b;
}

void AddSampleMultiplayerSprites(std::vector<SampleSprite>& sprites) {
  // Marks where this call's sprites begin, so that the closing loop leaves the flags of earlier
  // ones alone. That loop matches names by exact spelling, capitals included.
  const size_t first = sprites.size();
  sprites.push_back(SampleButtonSprite("muBhot.def", "MUBHOT", 64, 32, "SEAT", 3, ART_BROWN));
  sprites.push_back(SampleButtonSprite("mubonl.def", "MUBONL", 64, 32, "NET", 3, ART_BLUE));
  sprites.push_back(SampleButtonSprite("muBhost.def", "MUBHST", 64, 32, "HOST", 3, ART_GOLD));
  sprites.push_back(SampleButtonSprite("muBjoin.def", "MUBJON", 64, 32, "JOIN", 3, ART_GREEN));
  sprites.push_back(SampleButtonSprite("muBsrch.def", "MUBSRC", 64, 32, "FIND", 3, ART_GOLD));
  sprites.push_back(SampleButtonSprite("mubcanc.def", "MUBCAN", 64, 32, "BACK", 3, ART_RED));
  sprites.push_back(StatusMarks());
  // The two buttons whose words the program looks up in the language folder's archive.
  for (size_t i = first; i < sprites.size(); ++i)
    sprites[i].localized = sprites[i].name == "muBhost.def" || sprites[i].name == "muBjoin.def";
}
