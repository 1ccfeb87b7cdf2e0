/*
 * Produces the pictures and texts of the thieves guild, tavern, blacksmith and shipyard. Most
 * bitmaps start as a grained ground from one helper, and a second helper then stamps flat
 * rectangles on it; buttons and column strips are drawn on canvases by frame number. The texts
 * come in two ways: some functions return new lists, others write at fixed positions into a
 * caller's table, which must already be long enough because they do not check its size.
 */
#include "support/sample_town_shops.h"

#include "support/sample_bitmaps.h"

namespace {

// The player-colour entries: a rim in the colour of the player the window is shown for.
constexpr uint8_t kPlayerRim = 224 + 18;

// Fills the whole bitmap row by row, which Box relies on, since it overwrites existing entries.
// The seed selects the grain, and rim false leaves out the three-pixel player-colour edge.
SampleIndexedBitmap Plain(const char* name, int w, int h, uint8_t ramp, int base, int seed, bool rim) {
  SampleIndexedBitmap b{name, w, h, {}};
  b.indexes.reserve(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool edge = rim && (x < 3 || y < 3 || x >= w - 3 || y >= h - 3);
      b.indexes.push_back(edge ? kPlayerRim : ArtShade(ramp, base + ArtNoise(x / 2, y / 2, seed) / 64));
    }
  return b;
}

// Cuts the rectangle off at the right and bottom edges but not at the left and top, so x0 and y0
// must not be negative. It overwrites whatever is there, the rim included.
void Box(SampleIndexedBitmap& b, int x0, int y0, int w, int h, uint8_t ramp, int shade) {
  for (int y = y0; y < y0 + h && y < b.h; ++y)
    for (int x = x0; x < x0 + w && x < b.w; ++x)
      b.indexes[static_cast<size_t>(y) * b.w + x] = ArtShade(ramp, shade);
}

// The rankings' board: dark stone, the category names' panel on the left, a lighter band behind each
// category row, and the lower panel of the players' columns.
SampleIndexedBitmap RankBoard() {
  SampleIndexedBitmap b = Plain("TPRank.pcx", 800, 600, ART_BROWN, 4, 71, true);
  Box(b, 20, 38, 232, 296, ART_BROWN, 2);
  // Bands start every 32 rows and are 26 high, leaving gaps of six: the first covers rows 40 to
  // 65, the ninth 296 to 321. Shades 7 and 8 alternate.
  for (int j = 0; j < 9; ++j) Box(b, 253, 40 + 32 * j, 530, 26, ART_BROWN, 7 + j % 2);
  Box(b, 20, 388, 232, 150, ART_BROWN, 2);
  return b;
}

// A player's banner: the colour field with a darker fork at the foot.
SampleIndexedBitmap Banner(const char* name, uint8_t ramp, int shade) {
  SampleIndexedBitmap b{name, 62, 109, {}};
  for (int y = 0; y < 109; ++y)
    for (int x = 0; x < 62; ++x) {
      // The fork widens by one pixel to each side per row: at y = 91 it is column 31 alone, at y =
      // 108 columns 14 to 48. The gold edge is tested first and leaves the foot open.
      const bool fork = y > 90 && x > 31 - (y - 90) && x < 31 + (y - 90);
      const bool edge = x < 2 || x >= 60 || y < 2;
      b.indexes.push_back(edge ? ArtShade(ART_GOLD, 20) : ArtShade(ramp, fork ? shade - 6 : shade));
    }
  return b;
}

// The tavern's room: wood panels, a dark window for the video, a parchment for the rumour.
SampleIndexedBitmap TavernRoom() {
  SampleIndexedBitmap b = Plain("TPTavern.pcx", 395, 504, ART_BROWN, 8, 72, true);
  Box(b, 20, 16, 355, 36, ART_BROWN, 4);
  Box(b, 70, 56, 256, 124, ART_GREY, 3);
  Box(b, 30, 184, 336, 88, ART_SAND, 24);
  Box(b, 268, 281, 104, 62, ART_BROWN, 4);
  return b;
}

// Buttons: frame 0 up, 1 down, 2 dead (grey).
Canvas8 HireButton(int frame) {
  Canvas8 c(96, 54);
  const uint8_t ramp = frame == 2 ? uint8_t{ART_GREY} : uint8_t{ART_GOLD};
  c.Fill(0, 0, 96, 54, ArtShade(ramp, frame == 1 ? 8 : 12));
  // Each coin moves six right and six up and gets two shades darker, from (30, 34) at 26 to (48,
  // 16) at 20. All share the button's ramp, so frame 2 turns them grey too.
  c.Fill(3, 3, 90, 48, ArtShade(ramp, frame == 1 ? 14 : 20));
  // A pile of coins.
  for (int i = 0; i < 4; ++i) c.Fill(30 + 6 * i, 34 - 6 * i, 24, 6, ArtShade(ramp, 26 - 2 * i));
  c.Fill(20, 40, 56, 6, ArtShade(ramp, 28));
  return c;
}

Canvas8 GuildButton(int frame) {
  Canvas8 c(64, 30);
  const uint8_t ramp = frame == 2 ? uint8_t{ART_GREY} : uint8_t{ART_PURPLE};
  c.Fill(0, 0, 64, 30, ArtShade(ART_GOLD, frame == 1 ? 8 : 14));
  // Unlike the hire button, just the face turns grey in frame 2; the border stays gold.
  c.Fill(2, 2, 60, 26, ArtShade(ramp, frame == 1 ? 8 : 12));
  // A mask with two eye holes.
  c.Fill(18, 10, 28, 10, ArtShade(ART_GREY, 3));
  c.Fill(23, 13, 6, 4, ArtShade(ART_GOLD, 26));
  c.Fill(35, 13, 6, 4, ArtShade(ART_GOLD, 26));
  return c;
}

Canvas8 Strip(int) {
  Canvas8 c(66, 540);
  // Paints a light left edge and a dark right one, two pixels each. Columns 2 to 63 keep what a
  // new canvas holds.
  for (int y = 0; y < 540; ++y) {
    c.Fill(0, y, 2, 1, ArtShade(ART_GOLD, 12));
    c.Fill(64, y, 2, 1, ArtShade(ART_BROWN, 2));
  }
  return c;
}

}  // namespace

void AddSampleTownShopSprites(std::vector<SampleSprite>& sprites) {
  AddSampleSpriteKinds({{"TPTav01.def", "TPTV1", 96, 54, 3, HireButton},
                        {"TPTav02.def", "TPTV2", 64, 30, 3, GuildButton},
                        {"PRStrips.def", "PRSTR", 66, 540, 1, Strip}},
                       sprites);
}

std::vector<SampleIndexedBitmap> SampleTownShopBitmaps() {
  std::vector<SampleIndexedBitmap> b;
  b.push_back(RankBoard());
  // Teal reuses the green ramp and rose the red one, so shade alone tells them apart: 26 against
  // 18, and 27 against 18. Keep those shades well separated.
  const struct {
    const char* name;
    uint8_t ramp;
    int shade;
  } banners[8] = {{"PRRed.pcx", ART_RED, 18},     {"PRBlue.pcx", ART_BLUE, 18},
                  {"PRTan.pcx", ART_SAND, 18},    {"PRGreen.pcx", ART_GREEN, 18},
                  {"PROrange.pcx", ART_GOLD, 16}, {"PRPurple.pcx", ART_PURPLE, 18},
                  {"PRTeal.pcx", ART_GREEN, 26},  {"PRRose.pcx", ART_RED, 27}};
  for (const auto& banner : banners) b.push_back(Banner(banner.name, banner.ramp, banner.shade));
  b.push_back(TavernRoom());
  b.push_back(Plain("TPTavDes.pcx", 234, 36, ART_BROWN, 3, 73, false));
  b.push_back(Plain("TPTavRol.pcx", 381, 19, ART_BROWN, 3, 74, false));
  b.push_back(Plain("TPTavSel.pcx", 62, 68, ART_GOLD, 24, 75, false));
  SampleIndexedBitmap forge = Plain("TPSmith.pcx", 329, 388, ART_GREY, 6, 76, true);
  Box(forge, 140, 240, 48, 64, ART_BROWN, 4);
  b.push_back(std::move(forge));
  b.push_back(Plain("tpsmitbk.pcx", 200, 150, ART_RED, 8, 77, false));
  SampleIndexedBitmap yard = Plain("TPShip.pcx", 329, 388, ART_BLUE, 5, 78, true);
  Box(yard, 80, 240, 170, 64, ART_BROWN, 4);
  b.push_back(std::move(yard));
  b.push_back(Plain("tpshipbk.pcx", 128, 96, ART_BLUE, 14, 79, false));
  return b;
}

std::vector<std::pair<int, const char*>> SampleTownShopGeneralTexts() {
  return {{52, "The seas hold as many boats as they can."},
          {185, "Attack: Defence: Power: Knowledge:"},
          {216, "%s, level %d %s, carries %d artifacts."},
          {217, "The talk of the tavern: %s"},
          {274, "A hero must be in town to visit the %s."},
          {275, "Buy the %s"},
          {599, "Build a new boat."},
          {600, "Leave the shipyard."},
          {601, "Leave the thieves guild."}};
}

std::vector<std::string> SampleTavernInfoLines() {
  return {"You cannot afford a hero.",
          "You already lead %d heroes.",
          "A hero already stands at the town gate.",
          "Hire %s the %s.",
          "See what %s can do.",
          "Visit the thieves guild.",
          "A hero costs 2500 gold.",
          "Leave the tavern."};
}

// Needs a table of at least 168 lines, as the last write is to 164 + 3.
void AddSampleTownShopArrayLines(std::vector<std::string>& lines) {
  const char* skills[4] = {
      "Attack adds to the damage of the hero's troops.", "Defence lessens the damage the hero's troops take.",
      "Power makes the hero's spells stronger.", "Knowledge gives the hero more spell points."};
  for (int i = 0; i < 4; ++i) lines[static_cast<size_t>(2 + i)] = skills[i];
  const char* personalities[4] = {"Cautious", "Balanced", "Bold", "Human"};
  for (int i = 0; i < 4; ++i) lines[static_cast<size_t>(164 + i)] = personalities[i];
}

// Needs at least 32 lines. On the list from SampleTownCommandLines this replaces "Nothing to
// recruit".
void AddSampleTownShopCommandLines(std::vector<std::string>& lines) {
  lines[31] = "The %s is yours.";
}

void AddSampleTownShopDialogLines(std::vector<std::string>& lines) {
  lines[13] = "Shipyard";
  lines[14] = "Boat for sale";
  const char* places[8] = {"1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th"};
  for (int i = 0; i < 8; ++i) lines[static_cast<size_t>(16 + i)] = places[i];
  const char* categories[9] = {"Towns",          "Heroes",         "Gold",
                               "Wood and ore",   "Rare resources", "Obelisks seen",
                               "Artifacts held", "Strength",       "Daily income"};
  // Nine categories fill 24 to 32, directly after the places at 16 to 23 and before "Best hero" at
  // 33, so another entry in either list would collide with its neighbour.
  for (int i = 0; i < 9; ++i) lines[static_cast<size_t>(24 + i)] = categories[i];
  lines[33] = "Best hero";
  lines[34] = "Personality";
  lines[35] = "Best creature";
  lines[37] = "Tavern";
  lines[38] = "Heroes for hire";
  lines[43] = "War machine";
}
