/*
 * Draws the art of the hall, building and mage guild windows and supplies their texts. Sprite
 * frames are painted on canvases by functions that take the frame number, which selects a state
 * such as built or pressed. Large grounds are computed straight into palette indexes, while the
 * guild towers are painted on a canvas first and their pixels copied into bitmaps. Texts are
 * returned as new lists, keyed either by position or by an explicit number, and nothing is kept
 * between calls.
 */
#include "support/sample_town_windows.h"

#include <algorithm>
#include <cstdlib>

#include "support/sample_bitmaps.h"

namespace {

// The player-colour entries: the window's rim takes the colour of the player it is shown for.
constexpr uint8_t kPlayerRim = 224 + 18;

// Bars under the slot names: built gold, buyable green, not now red, never grey.
Canvas8 StateBar(int frame) {
  static const uint8_t kRamps[4] = {ART_GOLD, ART_GREEN, ART_RED, ART_GREY};
  Canvas8 c(150, 17);
  // The first and last rows are dark lines at shade 4; between them the bar brightens downwards
  // from 9 at row 1 to 12 at row 15. The remainder keeps the ramp lookup within its four entries.
  for (int y = 0; y < 17; ++y)
    c.Fill(0, y, 150, 1, ArtShade(kRamps[frame % 4], y == 0 || y == 16 ? 4 : 9 + y / 4));
  return c;
}

// The slot's mark: a green tick (built), a red cross (not now), a gold coin (too dear).
Canvas8 StateMark(int frame) {
  Canvas8 c(16, 16);
  if (frame == 0) {
    // The short stroke runs down from (2, 8) to (5, 11), and the long one starts beside it at (6,
    // 11) and climbs to (13, 4).
    for (int i = 0; i < 4; ++i) c.Fill(2 + i, 8 + i, 2, 2, ArtShade(ART_GREEN, 26));
    for (int i = 0; i < 8; ++i) c.Fill(6 + i, 11 - i, 2, 2, ArtShade(ART_GREEN, 26));
  } else if (frame == 1) {
    for (int i = 0; i < 12; ++i) {
      c.Fill(2 + i, 2 + i, 2, 2, ArtShade(ART_RED, 24));
      c.Fill(13 - i, 2 + i, 2, 2, ArtShade(ART_RED, 24));
    }
  } else {
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const int dx = x - 8, dy = y - 8;
        // Squared distances avoid a root. The offset (5, 2) gives 29 and is bright, (6, 0) gives
        // 36 and falls in the dark edge, (6, 3) gives 45 and stays unpainted.
        if (dx * dx + dy * dy <= 42) c.Set(x, y, ArtShade(ART_GOLD, dx * dx + dy * dy > 30 ? 12 : 26));
      }
  }
  c.Ring(ArtShade(ART_GREY, 2));
  return c;
}

// The leave button: a door in a stone arch, darker while pressed.
Canvas8 LeaveButton(int frame) {
  Canvas8 c(48, 40);
  // Pressing lowers arch, stone and door by six shades together, for example 14 to 8 for the gold;
  // the door handle keeps its shade.
  const int light = frame == 1 ? -6 : 0;
  c.Fill(0, 0, 48, 40, ArtShade(ART_GOLD, 14 + light));
  c.Fill(2, 2, 44, 36, ArtShade(ART_GREY, 12 + light));
  c.Fill(16, 10, 16, 26, ArtShade(ART_BROWN, 10 + light));
  c.Fill(28, 22, 2, 3, ArtShade(ART_GOLD, 26));
  return c;
}

// Buy: a hammer over a gold plate; frame 2 the disabled look.
Canvas8 BuyButton(int frame) {
  Canvas8 c(64, 30);
  const uint8_t ramp = frame == 2 ? uint8_t{ART_GREY} : uint8_t{ART_GOLD};
  c.Fill(0, 0, 64, 30, ArtShade(ramp, frame == 1 ? 8 : 12));
  c.Fill(2, 2, 60, 26, ArtShade(ramp, frame == 1 ? 14 : 20));
  c.Fill(30, 8, 4, 18, ArtShade(ART_BROWN, 8));
  // The head comes after the handle to cover its top four rows, 8 to 11.
  c.Fill(22, 5, 20, 7, ArtShade(ART_GREY, 6));
  return c;
}

// A scroll: open parchment with rolled ends, or rolled shut and tied.
Canvas8 Scroll(int frame) {
  Canvas8 c(83, 61);
  if (frame == 0) {
    c.Fill(8, 6, 67, 49, ArtShade(ART_SAND, 26));
    // The rolls at rows 2 to 9 and 51 to 58 overlap the parchment, which spans 6 to 54, so they
    // must be drawn after it.
    for (int y : {2, 51}) c.Fill(4, y, 75, 8, ArtShade(ART_SAND, 16));
  } else {
    c.Fill(10, 22, 63, 18, ArtShade(ART_SAND, 16));
    // The ribbon is 22 high against the roll's 18, so it shows two pixels above and below.
    c.Fill(38, 20, 6, 22, ArtShade(ART_RED, 16));
  }
  c.Ring(ArtShade(ART_BROWN, 4));
  return c;
}

// The guild tower of a faction: walls in its colour under a blue roof, a star over the door.
Canvas8 GuildTower(int faction) {
  // Indexed by faction without a check, so faction must be 0 to 7.
  static const uint8_t kWalls[8] = {ART_GREY, ART_GREEN,  ART_SAND,  ART_RED,
                                    ART_GREY, ART_PURPLE, ART_BROWN, ART_GREEN};
  Canvas8 c(141, 217);
  for (int y = 0; y < 217; ++y) c.Fill(0, y, 141, 1, ArtShade(ART_PURPLE, 2 + y / 24));
  for (int y = 60; y < 217; ++y)
    for (int x = 35; x < 106; ++x) c.Set(x, y, ArtShade(kWalls[faction], 10 + ArtNoise(x, y, faction) / 40));
  // The half width row * 45 / 56 is cut to a whole number: row 0 is one pixel at column 70, row 55
  // spans columns 26 to 114. That last row is y = 59, just above the walls, and overhangs them by
  // nine pixels on each side.
  for (int row = 0; row < 56; ++row)
    c.Fill(70 - row * 45 / 56, 4 + row, 1 + 2 * (row * 45 / 56), 1, ArtShade(ART_BLUE, 10 + row / 4));
  c.Fill(60, 170, 21, 47, ArtShade(ART_BROWN, 6));
  c.Fill(66, 140, 9, 9, ArtShade(ART_GOLD, 28));
  return c;
}

// A full-screen ground: a texture of the ramp, a rim in the player's colour, a title band and a panel of
// the slots' grid drawn darker.
SampleIndexedBitmap HallBackground(const char* name, uint8_t ramp, int seed) {
  SampleIndexedBitmap b{name, 800, 600, {}};
  b.indexes.reserve(800 * 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const bool rim = x < 4 || y < 4 || x >= 796 || y >= 596;
      // Two grains are added, a fine one in 3 x 3 blocks and a coarse one in 16 x 16 blocks. The
      // second uses seed + 1 so that it does not repeat the first one's pattern source.
      const int grain = ArtNoise(x / 3, y / 3, seed) / 48 + ArtNoise(x / 16, y / 16, seed + 1) / 64;
      const bool band = y >= 4 && y < 34;
      b.indexes.push_back(rim ? kPlayerRim
                              : ArtShade(band ? uint8_t{ART_BROWN} : ramp, (band ? 4 : 6) + grain));
    }
  return b;
}

}  // namespace

void AddSampleTownWindowSprites(std::vector<SampleSprite>& sprites) {
  // Each row gives file name, short name, width, height, frame count and drawing function. Sizes
  // and frame counts have to agree with what the function draws.
  AddSampleSpriteKinds({{"TPTHBar.def", "THBAR", 150, 17, 4, StateBar},
                        {"TPTHChk.def", "THCHK", 16, 16, 3, StateMark},
                        {"TPMage1.def", "TPMG1", 48, 40, 2, LeaveButton},
                        {"iBUY30.def", "IBUY30", 64, 30, 3, BuyButton},
                        {"TPMageS.def", "TPMGS", 83, 61, 2, Scroll}},
                       sprites);
}

std::vector<SampleIndexedBitmap> SampleTownWindowBitmaps() {
  std::vector<SampleIndexedBitmap> bitmaps;
  bitmaps.push_back(HallBackground("TPTHBkCs.pcx", ART_BLUE, 61));
  bitmaps.push_back(HallBackground("TPTHBkRm.pcx", ART_GREEN, 62));
  bitmaps.push_back(HallBackground("TPTHBkTw.pcx", ART_SAND, 63));
  SampleIndexedBitmap parchment{"TPuBuild.pcx", 395, 520, {}};
  for (int y = 0; y < 520; ++y)
    for (int x = 0; x < 395; ++x) {
      const bool rim = x < 3 || y < 3 || x >= 392 || y >= 517;
      parchment.indexes.push_back(rim ? kPlayerRim
                                      : ArtShade(ART_BROWN, 5 + ArtNoise(x / 2, y / 2, 64) / 64));
    }
  bitmaps.push_back(std::move(parchment));
  // The order must match kWalls in GuildTower, because one faction number picks both the file name
  // and the wall colour.
  static const char* const kGuilds[8] = {"TPMageCs.pcx", "TPMageRm.pcx", "TPMageTw.pcx", "TPMageIn.pcx",
                                         "TPMageNc.pcx", "TPMageDn.pcx", "TPMageSt.pcx", "TPMageFr.pcx"};
  for (int faction = 0; faction < 8; ++faction) {
    const Canvas8 tower = GuildTower(faction);
    // The size repeats GuildTower's canvas; change both together, or the pixel count no longer
    // fits the bitmap.
    bitmaps.push_back({kGuilds[faction], 141, 217, tower.p.indexes});
  }
  return bitmaps;
}

// Lines are identified by position, so their order is fixed. Entries 4 to 7 each take one building
// name.
std::vector<std::string> SampleHallInfoLines() {
  return {"Only one capitol may stand in a kingdom.",
          "This town lies too far from the water for a shipyard.",
          "This building cannot be raised in this town.",
          "The hall lists what this town can build.",
          "The %s stands already.",
          "The %s cannot be built yet.",
          "The %s costs more than the treasury holds.",
          "Build the %s.",
          "Leave the hall.",
          "The town hall."};
}

std::vector<std::pair<int, const char*>> SampleTownWindowGeneralTexts() {
  return {{53, "Requires:"},
          {214, "A spell book costs 500 gold, more than your treasury holds."},
          {215, "Buy a spell book for 500 gold?"},
          {220, "All that it needs is built."},
          {224, "This town has built today. Come back tomorrow."},
          {593, "Hall of Building"},
          {594, "Leave the mage guild."},
          {596, "Build the %s"},
          {597, "Do not build the %s"}};
}

// Each row pairs its number with a name and a longer description. The numbers 18 to 25 are stated
// outright, so the order of the rows here carries no meaning.
std::vector<std::pair<int, std::pair<const char*, const char*>>> SampleResourceBarHelpRows() {
  return {
      {18, {"Gold", "The gold of your treasury."}},     {19, {"Wood", "Wood for walls and ships."}},
      {20, {"Mercury", "Mercury for the alchemists."}}, {21, {"Ore", "Ore for forges and forts."}},
      {22, {"Sulfur", "Sulfur for fire and mages."}},   {23, {"Crystal", "Crystal for towers of magic."}},
      {24, {"Gems", "Gems for rare halls."}},           {25, {"Date", "The month, the week and the day."}}};
}
