/*
 * Makes the sample art and words of the market windows: button sprites, window backgrounds,
 * selection frames, and rows for the general text and help tables. A button's picture runs from
 * the table in AddSampleMarketSprites through a small function such as Deal to Plate, which paints
 * the background and then calls the sign function it was given. Bitmaps are computed pixel by
 * pixel as palette indexes, with the shades taken from ArtShade. The four functions outside the
 * namespace share no state, so none has to run before another; three fill a container of the
 * caller and one returns a new list.
 */
#include "support/sample_market_art.h"

#include <array>
#include <utility>

#include "support/sample_bitmaps.h"
#include "support/text_table_writer.h"

namespace {

// Used as a finished palette index, without ArtShade, so the rim stays the same whatever ramp a
// hall is built from.
constexpr uint8_t kPlayerRim = 224 + 18;

// A market hall of warm stone with a rim in the player's colour and darker panels under the two halves
// and the trade area.
SampleIndexedBitmap Hall(const char* name, uint8_t ramp, int seed, std::vector<std::array<int, 4>> panels) {
  constexpr int w = 601, h = 593;
  SampleIndexedBitmap b{name, w, h, {}};
  b.indexes.reserve(static_cast<size_t>(w) * h);
  // Rows outside, columns inside: the pixels are only pushed, so this order alone puts pixel (x,
  // y) at index y * w + x.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool rim = x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
      bool panel = false;
      // A panel is x, y, width, height with the far edges left out: {22, 170, 270, 250} covers x
      // 22..291 and y 170..419. Panels may overlap, since a pixel is either in one or not.
      for (const auto& p : panels)
        if (x >= p[0] && y >= p[1] && x < p[0] + p[2] && y < p[1] + p[3]) panel = true;
      // Dividing by 3 gives each 3 x 3 block of pixels one noise value, so the stone looks coarse;
      // panels get no grain and stay flat.
      const int grain = panel ? 0 : ArtNoise(x / 3, y / 3, seed) / 128;
      // The rim is tested first and would win over a panel that reached the outer four pixels.
      b.indexes.push_back(rim ? kPlayerRim : ArtShade(ramp, (panel ? 3 : 8) + grain));
    }
  return b;
}

// A selection frame: a gold border two pixels wide around a clear middle.
SampleIndexedBitmap Frame(const char* name, int w, int h) {
  SampleIndexedBitmap b{name, w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
      // Index 0 is the clear middle; a 74 x 70 frame leaves 70 x 66 of it.
      b.indexes.push_back(edge ? ArtShade(ART_GOLD, 28) : 0);
    }
  return b;
}

// Frame 0 is the normal plate, frame 1 the same ramp six shades darker, frame 2 grey with a dark
// sign in place of the light one. The first fill survives only as a two-pixel border around the
// second, and the sign must come last or the fills would cover it.
Canvas8 Plate(int frame, uint8_t ramp, void (*sign)(Canvas8&, uint8_t)) {
  Canvas8 c(64, 32);
  const uint8_t base = frame == 2 ? uint8_t{ART_GREY} : ramp;
  c.Fill(0, 0, 64, 32, ArtShade(base, frame == 1 ? 6 : 10));
  c.Fill(2, 2, 60, 28, ArtShade(base, frame == 1 ? 12 : 18));
  sign(c, frame == 2 ? ArtShade(ART_GREY, 6) : ArtShade(ART_GREY, 30));
  return c;
}

// Two arrows, one each way: the deal.
void SwapSign(Canvas8& c, uint8_t ink) {
  c.Fill(16, 10, 30, 3, ink);
  for (int k = 0; k < 5; ++k) c.Fill(44 - k, 7 + k, 1, 9 - 2 * k + 0, ink);
  c.Fill(18, 19, 30, 3, ink);
  for (int k = 0; k < 5; ++k) c.Fill(16 + k, 16 + k, 1, 9 - 2 * k, ink);
}
// An open hand under a coin: the gift.
void GiftSign(Canvas8& c, uint8_t ink) {
  c.Fill(28, 5, 8, 8, ink);
  c.Fill(18, 18, 28, 5, ink);
  c.Fill(16, 14, 4, 6, ink);
  c.Fill(44, 14, 4, 6, ink);
}
// A ring with an arrow in: buying artifacts; with an arrow out: selling them.
void Ring(Canvas8& c, uint8_t ink, int cx) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      // Squared distances avoid a root: on the middle row the ink covers 6 to 8 pixels from the
      // centre (36, 49, 64), while 5 (25) stays empty. With cx 40 the ring spans x 32..48, clear
      // of BuySign's bar, which ends at 27.
      const int dx = x - cx, dy = y - 16, d = dx * dx + dy * dy;
      if (d >= 30 && d <= 64) c.Set(x, y, ink);
    }
}
void BuySign(Canvas8& c, uint8_t ink) {
  Ring(c, ink, 40);
  c.Fill(12, 15, 16, 3, ink);
}
void SellSign(Canvas8& c, uint8_t ink) {
  Ring(c, ink, 24);
  c.Fill(36, 15, 16, 3, ink);
}
// A figure with a coin: selling creatures.
void CreatureSign(Canvas8& c, uint8_t ink) {
  c.Fill(22, 5, 6, 6, ink);
  c.Fill(20, 12, 10, 10, ink);
  c.Fill(20, 22, 3, 6, ink);
  c.Fill(27, 22, 3, 6, ink);
  c.Fill(38, 13, 8, 8, ink);
}
// Three piles: trading resources.
void PilesSign(Canvas8& c, uint8_t ink) {
  // Piles stand 14 apart and are 10 wide, which leaves gaps of 4; the narrower top ends at y 17,
  // right on the base at 18.
  for (int k = 0; k < 3; ++k) {
    c.Fill(14 + 14 * k, 18, 10, 8, ink);
    c.Fill(16 + 14 * k, 13, 6, 5, ink);
  }
}
// Rising bars: the most the pair allows.
void MostSign(Canvas8& c, uint8_t ink) {
  // Top and height change together so that every bar ends at the same foot: 24 + 4 = 28 for the
  // first, 9 + 19 = 28 for the last.
  for (int k = 0; k < 4; ++k) c.Fill(18 + 8 * k, 24 - 5 * k, 5, 4 + 5 * k, ink);
}

// This function and the six after it fix a ramp and a sign, leaving the frame number as the only
// parameter, so that they all fit the same column of the sprite table.
Canvas8 Deal(int f) {
  return Plate(f, ART_GOLD, SwapSign);
}
Canvas8 ToGift(int f) {
  return Plate(f, ART_GREEN, GiftSign);
}
Canvas8 ToBuy(int f) {
  return Plate(f, ART_PURPLE, BuySign);
}
Canvas8 ToSell(int f) {
  return Plate(f, ART_PURPLE, SellSign);
}
Canvas8 ToCreatures(int f) {
  return Plate(f, ART_RED, CreatureSign);
}
Canvas8 ToResources(int f) {
  return Plate(f, ART_BLUE, PilesSign);
}
Canvas8 Most(int f) {
  return Plate(f, ART_BROWN, MostSign);
}

}  // namespace

void AddSampleMarketSprites(std::vector<SampleSprite>& sprites) {
  // The 64, 32 and 3 repeat the canvas size and the frame count of Plate; change them together.
  AddSampleSpriteKinds({{"TPMrkB.def", "MRKB", 64, 32, 3, Deal},
                        {"TPMrkBu1.def", "MRKB1", 64, 32, 3, ToGift},
                        {"TPMrkBu2.def", "MRKB2", 64, 32, 3, ToBuy},
                        {"TPMrkBu3.def", "MRKB3", 64, 32, 3, ToSell},
                        {"TPMrkBu4.def", "MRKB4", 64, 32, 3, ToCreatures},
                        {"TPMrkBu5.def", "MRKB5", 64, 32, 3, ToResources},
                        {"TPMrkBu6.def", "MRKB6", 64, 32, 3, Most}},
                       sprites);
}

std::vector<SampleIndexedBitmap> SampleMarketBitmaps() {
  // The left and right panels leave a strip of 20 columns between them, x 292..311.
  const std::array<int, 4> left{22, 170, 270, 250}, right{312, 170, 270, 250}, trade{22, 440, 558, 120};
  std::vector<SampleIndexedBitmap> b;
  b.push_back(Hall("TPMrkReS.pcx", ART_BROWN, 81, {left, right, trade}));
  // The taller right panel starts higher but still ends level with the left one: 74 + 346 = 170 +
  // 250 = 420.
  b.push_back(Hall("TPMrkPtS.pcx", ART_GREEN, 82, {left, {312, 74, 270, 346}, trade}));
  b.push_back(Hall("TPMrkAbS.pcx", ART_PURPLE, 83, {left, right, trade}));
  // This left panel reaches down to y 464 and so runs into the trade panel, which starts at 440;
  // both have the same shade, so the two merge.
  b.push_back(Hall("TPMrkAsS.pcx", ART_PURPLE, 84, {{12, 70, 290, 395}, right, trade}));
  b.push_back(Hall("TPMrkCrS.pcx", ART_RED, 85, {{22, 112, 270, 308}, right, trade}));
  b.push_back(Frame("TPMrkSe1.pcx", 74, 70));
  b.push_back(Frame("TPMrkSe2.pcx", 72, 91));
  b.push_back(Frame("TPMrkSe3.pcx", 48, 48));
  b.push_back(Frame("TPMrkSe4.pcx", 72, 90));
  return b;
}

void AddSampleMarketGeneralTexts(std::vector<std::string>& lines) {
  // Keyed by row number, with gaps such as 170 to 198. The order of the placeholders is part of
  // each text: row 268 takes the artifact's name before the number, row 269 takes it last, so
  // rewording must not reorder them.
  const std::pair<int, const char*> texts[] = {
      {22, "The hero cannot part with what he wears there."},
      {158, "%d %s of %s for %d %s of %s."},
      {159, "Marketplace"},
      {160, "Trading Post"},
      {161, "units"},
      {162, "unit"},
      {163, "A fair trade. Choose again."},
      {164, "Choose what to give and what to take."},
      {165, "n/a"},
      {166, "Give %s to the %s player."},
      {167, "The gift is on its way. Choose again."},
      {168, "Choose a resource and a player to give it to."},
      {169, "Available for trade"},
      {170, "Players"},
      {198, "Give to the %s player"},
      {268, "The %s for %d %s of %s."},
      {269, "%d %s of %s for the %s."},
      {270, "%d %s of %s for %d %s."},
      {271, "Your kingdom"},
      {272, "The artifacts of %s"},
      {350, "Black Market"},
  };
  for (const auto& [line, text] : texts) SetTableRow(lines, static_cast<size_t>(line), text);
}

void AddSampleMarketHelpRows(std::vector<std::vector<std::string>>& rows) {
  // Five groups of rows, one per window, each closing with its own "Leave the market" row (532,
  // 539, 546, 553, 560). Repeated texts are therefore separate rows, and a change of wording has
  // to be made in each.
  const std::pair<int, std::pair<const char*, const char*>> help[] = {
      {527, {"Make the trade", "Trades what you chose at the rate shown."}},
      {528, {"Trade the most", "Sets the slider to the most you can trade."}},
      {529, {"Give resources", "Opens the window for gifts to other players."}},
      {530, {"Buy artifacts", "Opens the artifact merchants' wares."}},
      {531, {"Sell creatures", "Opens the creature market."}},
      {532, {"Leave the market", "Closes the marketplace."}},
      {535, {"Give the resources", "Sends the chosen amount to the chosen player."}},
      {536, {"Give the most", "Sets the slider to all you hold."}},
      {537, {"Trade resources", "Opens the resource trade."}},
      {538, {"Buy artifacts", "Opens the artifact merchants' wares."}},
      {539, {"Leave the market", "Closes the marketplace."}},
      {542, {"Buy the artifact", "Pays the price and hands the artifact to your hero."}},
      {543, {"Trade resources", "Opens the resource trade."}},
      {544, {"Give resources", "Opens the window for gifts to other players."}},
      {545, {"Sell artifacts", "Opens the window to sell your hero's artifacts."}},
      {546, {"Leave the market", "Closes the marketplace."}},
      {549, {"Sell the artifact", "Sells the chosen artifact for the resource shown."}},
      {550, {"Trade resources", "Opens the resource trade."}},
      {551, {"Give resources", "Opens the window for gifts to other players."}},
      {552, {"Buy artifacts", "Opens the artifact merchants' wares."}},
      {553, {"Leave the market", "Closes the marketplace."}},
      {556, {"Sell the creatures", "Sells the chosen creatures for the resource shown."}},
      {557, {"Sell the most", "Sets the slider to the most you can sell."}},
      {558, {"Trade resources", "Opens the resource trade."}},
      {559, {"Give resources", "Opens the window for gifts to other players."}},
      {560, {"Leave the market", "Closes the marketplace."}},
  };
  // Each help row has two cells, the short title first and the longer explanation second.
  for (const auto& [row, texts] : help)
    SetTableRow(rows, static_cast<size_t>(row), {texts.first, texts.second});
}
