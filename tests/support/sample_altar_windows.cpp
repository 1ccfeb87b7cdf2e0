/*
 * Paints the sample pictures and supplies the sample texts for the altar, creature transformer,
 * university and army upgrade windows. Buttons share one plate painter that takes a sign painter
 * as a function, and small wrappers tie both to a size and a colour ramp so that the sprite table
 * can call them with a frame number alone. Window backgrounds come from a room painter that fills
 * palette indexes row by row. The four public functions do not depend on each other: three write
 * into containers the caller owns, and the bitmaps come back as a new vector. No state changes
 * between calls.
 */
#include "support/sample_altar_windows.h"

#include <array>
#include <cstdlib>

#include "support/sample_bitmaps.h"
#include "support/text_table_writer.h"

namespace {

// A fixed palette index, 242, used as it is instead of through ArtShade, so the rim is the same
// whatever ramp the room has.
constexpr uint8_t kPlayerRim = 224 + 18;

// A button plate of a ramp with a sign painted on it; darker while pressed, grey when disabled.
Canvas8 Plate(int w, int h, int frame, uint8_t ramp, void (*sign)(Canvas8&, uint8_t)) {
  // Frame 0 is the normal look, 1 pressed and 2 disabled; another number would be painted like
  // frame 0.
  Canvas8 c(w, h);
  const uint8_t base = frame == 2 ? uint8_t{ART_GREY} : ramp;
  c.Fill(0, 0, w, h, ArtShade(base, frame == 1 ? 6 : 10));
  // The inner fill leaves two pixels of the darker first fill showing on every side as the border.
  c.Fill(2, 2, w - 4, h - 4, ArtShade(base, frame == 1 ? 12 : 18));
  // The sign goes on last, over both fills. On a disabled plate its shade 6 is darker than the
  // face's 18, while on the others shade 30 is lighter than the face.
  sign(c, frame == 2 ? ArtShade(ART_GREY, 6) : ArtShade(ART_GREY, 30));
  return c;
}

// A flame on an altar stone: sacrifice.
void FlameSign(Canvas8& c, uint8_t ink) {
  c.Fill(20, 22, 24, 6, ink);
  // The flame widens by two pixels every third row around x = 32: rows 0 to 2 are 1 wide, and row
  // 13 starts at x = 28 and is 9 wide. It ends at y = 19, two rows above the stone.
  for (int row = 0; row < 14; ++row) c.Fill(32 - row / 3, 6 + row, 1 + 2 * (row / 3), 1, ink);
}
// A bag with an arrow into the grid: offer the backpack.
void BagSign(Canvas8& c, uint8_t ink) {
  c.Fill(14, 10, 16, 16, ink);
  c.Fill(36, 16, 16, 4, ink);
  // The arrow head is drawn in columns that shrink from 10 rows to 2 while their top moves down by
  // one, which keeps them centred on the shaft.
  for (int k = 0; k < 5; ++k) c.Fill(46 + k, 13 + k, 1, 10 - 2 * k, ink);
}
// Four squares: offer everything.
void GridSign(Canvas8& c, uint8_t ink) {
  // k % 2 picks the column and k / 2 the row, so k = 3 lands at x = 34, y = 17.
  for (int k = 0; k < 4; ++k) c.Fill(18 + 16 * (k % 2), 5 + 12 * (k / 2), 12, 9, ink);
}
// A figure: to the creatures.
void FigureSign(Canvas8& c, uint8_t ink) {
  c.Fill(29, 5, 6, 6, ink);
  c.Fill(27, 12, 10, 10, ink);
  c.Fill(27, 22, 3, 6, ink);
  c.Fill(34, 22, 3, 6, ink);
}
// A ring: to the artifacts.
void RingSign(Canvas8& c, uint8_t ink) {
  for (int y = 0; y < c.p.height; ++y)
    for (int x = 0; x < c.p.width; ++x) {
      // Squared distance from the canvas centre avoids a square root: 36 to 81 keeps the pixels
      // between radius 6 and 9. The ring follows the plate's size, unlike the signs with fixed
      // positions.
      const int dx = x - c.p.width / 2, dy = y - c.p.height / 2, d = dx * dx + dy * dy;
      if (d >= 36 && d <= 81) c.Set(x, y, ink);
    }
}
// Three figures: the whole army.
void ArmySign(Canvas8& c, uint8_t ink) {
  // Positions are fixed and must fit the smallest plate that uses this sign, 58 by 29: the last
  // body ends at x = 50 and y = 25.
  for (int k = 0; k < 3; ++k) {
    c.Fill(15 + 14 * k, 7, 6, 6, ink);
    c.Fill(13 + 14 * k, 14, 10, 12, ink);
  }
}
// An upward arrow: upgrade.
void ArrowSign(Canvas8& c, uint8_t ink) {
  const int mid = c.p.width / 2;
  for (int row = 0; row < 8; ++row) c.Fill(mid - row, 5 + row, 1 + 2 * row, 1, ink);
  // The shaft starts right under the head and stops five rows above the lower edge, as far as the
  // tip is from the top. On a plate 29 high it is 11 rows long; a height of 18 or less would leave
  // no shaft.
  c.Fill(mid - 3, 13, 7, c.p.height - 18, ink);
}

// This and the wrappers below fix everything but the frame. Each size is repeated in the table in
// AddSampleAltarWindowSprites, so change both together.
Canvas8 Sacrifice(int f) {
  return Plate(64, 32, f, ART_RED, FlameSign);
}
Canvas8 OfferBag(int f) {
  return Plate(64, 32, f, ART_BROWN, BagSign);
}
Canvas8 OfferGrid(int f) {
  return Plate(64, 32, f, ART_GOLD, GridSign);
}
Canvas8 ToCreatures(int f) {
  return Plate(64, 32, f, ART_GREEN, FigureSign);
}
Canvas8 ToArtifacts(int f) {
  return Plate(54, 32, f, ART_BLUE, RingSign);
}
Canvas8 WholeArmy(int f) {
  return Plate(64, 32, f, ART_PURPLE, ArmySign);
}
// An arrow marks the plates for a single slot, three figures those for the whole army; the ramp
// tells yellow, green and red apart.
Canvas8 SlotYellow(int f) {
  return Plate(58, 29, f, ART_GOLD, ArrowSign);
}
Canvas8 SlotGreen(int f) {
  return Plate(58, 29, f, ART_GREEN, ArrowSign);
}
Canvas8 SlotRed(int f) {
  return Plate(58, 29, f, ART_RED, ArrowSign);
}
Canvas8 AllYellow(int f) {
  return Plate(58, 29, f, ART_GOLD, ArmySign);
}
Canvas8 AllGreen(int f) {
  return Plate(58, 29, f, ART_GREEN, ArmySign);
}
Canvas8 AllRed(int f) {
  return Plate(58, 29, f, ART_RED, ArmySign);
}

// The university's boxes under a skill: grey-blue known, green learnable, red out of reach.
Canvas8 ColourBox(int frame) {
  // The order gives the frames their meaning, and the remainder keeps the index inside the array.
  static const uint8_t kRamps[3] = {ART_BLUE, ART_GREEN, ART_RED};
  Canvas8 c(100, 18);
  c.Fill(0, 0, 100, 18, ArtShade(kRamps[frame % 3], 4));
  c.Fill(1, 1, 98, 16, ArtShade(kRamps[frame % 3], 9));
  return c;
}

// A stone room of a ramp with a rim in the player's colour and darker panels where the window lays its
// rows out.
SampleIndexedBitmap Room(const char* name, int w, int h, uint8_t ramp, int seed,
                         std::vector<std::array<int, 4>> panels) {
  SampleIndexedBitmap b{name, w, h, {}};
  b.indexes.reserve(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The rim is four pixels wide and wins over a panel that reaches into it, because it is
      // tested first when the index is stored.
      const bool rim = x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
      bool panel = false;
      for (const auto& p : panels)
        if (x >= p[0] && y >= p[1] && x < p[0] + p[2] && y < p[1] + p[3]) panel = true;
      // A light grain: the labels drawn on the stone must stand out from it.
      const int grain = panel ? 0 : ArtNoise(x / 3, y / 3, seed) / 128;
      // Panels get a flat shade 3, stone starts at 8. Dividing the coordinates by 3 gives the
      // grain blocks of three by three pixels.
      b.indexes.push_back(rim ? kPlayerRim : ArtShade(ramp, (panel ? 3 : 8) + grain));
    }
  return b;
}

}  // namespace

void AddSampleAltarWindowSprites(std::vector<SampleSprite>& sprites) {
  // Each row names the sprite, then gives the size its painter draws, the three frames the
  // painters tell apart, and the painter.
  AddSampleSpriteKinds({{"AltSacr.def", "ALTSC", 64, 32, 3, Sacrifice},
                        {"AltEmBk.def", "ALTEB", 64, 32, 3, OfferBag},
                        {"AltFill.def", "ALTFL", 64, 32, 3, OfferGrid},
                        {"AltSacC.def", "ALTCR", 64, 32, 3, ToCreatures},
                        {"AltArt.def", "ALTAR", 54, 32, 3, ToArtifacts},
                        {"AltArmy.def", "ALTAM", 64, 32, 3, WholeArmy},
                        {"aphlf1y.def", "HF1Y", 58, 29, 3, SlotYellow},
                        {"aphlf1g.def", "HF1G", 58, 29, 3, SlotGreen},
                        {"aphlf1r.def", "HF1R", 58, 29, 3, SlotRed},
                        {"aphlf4y.def", "HF4Y", 58, 29, 3, AllYellow},
                        {"aphlf4g.def", "HF4G", 58, 29, 3, AllGreen},
                        {"aphlf4r.def", "HF4R", 58, 29, 3, AllRed},
                        {"Univcolr.def", "UNIVC", 100, 18, 3, ColourBox}},
                       sprites);
}

// Panels are given as left, top, width and height, so {14, 348, 276, 54} covers x 14 to 289 and y
// 348 to 401. Each room has its own seed for the grain.
std::vector<SampleIndexedBitmap> SampleAltarWindowBitmaps() {
  std::vector<SampleIndexedBitmap> bitmaps;
  // The artifact altar: the doll's corner, the backpack row, the offering grid.
  bitmaps.push_back(Room("AltarArt.pcx", 600, 593, ART_BROWN, 71,
                         {{10, 10, 290, 330}, {14, 348, 276, 54}, {306, 44, 284, 340}}));
  // The creature altar: the army and offer columns, the chosen row.
  bitmaps.push_back(Room("AltarMon.pcx", 600, 593, ART_RED, 72, {{36, 100, 260, 290}, {325, 100, 260, 290}}));
  bitmaps.push_back(Room("SkTrnBk.pcx", 600, 485, ART_GREY, 73, {{36, 100, 260, 290}, {325, 100, 260, 290}}));
  bitmaps.push_back(Room("univers1.pcx", 465, 388, ART_BLUE, 74, {{20, 205, 425, 100}}));
  bitmaps.push_back(Room("univers2.pcx", 465, 388, ART_BLUE, 75, {{170, 20, 120, 100}}));
  bitmaps.push_back(Room("APhlftBk.pcx", 652, 348, ART_SAND, 76, {{100, 55, 540, 150}, {100, 230, 540, 30}}));
  // The round brackets matter: they make 637 * 19 equal indexes, where braces would make a vector
  // of two.
  SampleIndexedBitmap bar{"APhlftrt.pcx", 637, 19, std::vector<uint8_t>(637 * 19, ArtShade(ART_BROWN, 5))};
  bitmaps.push_back(std::move(bar));
  // The university's hall: columns under a blue roof.
  SampleIndexedBitmap hall{"univbldg.pcx", 114, 80, {}};
  // Each pixel starts as sky and later tests paint over earlier ones, so their order decides what
  // is in front.
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 114; ++x) {
      uint8_t i = ArtShade(ART_BLUE, 20 + y / 20);
      // The roof widens by three pixels a side per row: at y = 8 it spans x 46 to 68, at y = 23 x
      // 1 to 113.
      if (y >= 8 && y < 24 && std::abs(x - 57) < (y - 4) * 3) i = ArtShade(ART_BLUE, 8);
      // Odd tens of x give five columns ten pixels wide, from 10 to 19 up to 90 to 99. The limit
      // at 106 drops a sixth that the right edge would cut off at x = 110.
      if (y >= 24 && y < 74 && (x / 10) % 2 == 1 && x > 8 && x < 106) i = ArtShade(ART_SAND, 26);
      if (y >= 74) i = ArtShade(ART_GREY, 14);
      hall.indexes.push_back(i);
    }
  bitmaps.push_back(std::move(hall));
  return bitmaps;
}

void AddSampleAltarWindowGeneralTexts(std::vector<std::string>& lines) {
  // Each number is the row the text is stored under, so gaps are fine. Keep the order and kind of
  // the placeholders: row 608 takes two strings and then a number.
  const std::pair<int, const char*> texts[] = {
      {123, "%s exp."},
      {243, "The gold of your kingdom's treasury."},
      {273, "The army of %s"},
      {314, "These creatures cannot be upgraded here."},
      {315, "You cannot afford to upgrade these creatures."},
      {316, "Nothing in this army can be upgraded here."},
      {317, "You cannot afford to upgrade the whole army."},
      {319, "Upgrade the %s"},
      {345, "Free"},
      {346, "Not here"},
      {433, "Upgrade every stack you can pay for"},
      {476, "Experience to the next level:"},
      {477, "Experience offered:"},
      {478, "Lay artifacts on the altar"},
      {479, "Artifact in hand"},
      {480, "Creatures offered"},
      {481, "Each creature offered brings experience."},
      {482, "Choose the %s"},
      {483, "The war machine cannot be taken off."},
      {484, "Choose a stack of your army first."},
      {485, "How many %s will you offer?"},
      {486, "Your army"},
      {487, "To be transformed"},
      {488, "Move stacks to the right to change them."},
      {489, "Only the undying pass through."},
      {490, "The %s will become %s."},
      {491, "This %s will not change."},
      {492, "These %s will not change."},
      {603, "University"},
      {604, "The scholars teach any of these skills for 2000 gold."},
      {605, "Your hero knows this skill already."},
      {606, "Heroes of this class cannot learn this skill."},
      {607, "Your hero has no room for another skill."},
      {608, "Learn %s %s for %d gold"},
      {609, "Learn %s %s for %d gold?"},
      {610, "Buy the lessons in %s"},
  };
  for (const auto& [line, text] : texts) SetTableRow(lines, static_cast<size_t>(line), text);
}

void AddSampleAltarWindowHelpRows(std::vector<std::vector<std::string>>& rows) {
  // Each row holds two cells, a short name and then a full sentence. Row 565 carries placeholders
  // in its second cell, in the same order as general text 608.
  const std::pair<int, std::pair<const char*, const char*>> help[] = {
      {500, {"Leave the altar", "Closes the altar; what lies on it goes back to your hero."}},
      {501, {"The artifact in hand", "Click a cell or a slot to lay it down."}},
      {502, {"Offer the backpack", "Lays every artifact of the backpack on the altar."}},
      {503, {"Offer everything", "Lays every worn and carried artifact on the altar."}},
      {504, {"Offer creatures", "Turns the altar to the offering of creatures."}},
      {505, {"Creatures kept", "How many creatures of the chosen stack stay."}},
      {506, {"The chosen stack", "Click to see the creature."}},
      {507, {"Creatures offered", "How many creatures of the chosen stack are offered."}},
      {508, {"The offered creature", "Click to see the creature."}},
      {509, {"How many to offer", "Drag to choose how many creatures to offer."}},
      {510, {"Offer the whole stack", "Offers every creature of the chosen stack."}},
      {511, {"Offer all but one", "Offers every creature but one of the whole army."}},
      {512, {"Offer artifacts", "Turns the altar to the offering of artifacts."}},
      {513, {"Creatures in the stack", "How many creatures the stack holds."}},
      {514, {"An empty cell of the altar", "Lay an artifact here to offer it."}},
      {515, {"An offered artifact", "Click to take it back into your hand."}},
      {516, {"Sacrifice the artifacts", "Destroys what lies on the altar for experience."}},
      {517, {"Sacrifice the creatures", "Destroys the creatures offered for experience."}},
      {518, {"Scroll the backpack left", "Shows the earlier artifacts of the backpack."}},
      {519, {"Scroll the backpack right", "Shows the later artifacts of the backpack."}},
      {522, {"Move the whole army", "Moves every stack into the right column."}},
      {523, {"Transform", "Turns the creatures of the right column into skeletons."}},
      {524, {"Leave", "Closes the transformer; every stack goes back to the army."}},
      {563, {"Back", "Returns to the four skills."}},
      {564, {"Leave the university", "Closes the university."}},
      {565, {"Buy the lessons", "Learn %s %s for %d gold."}},
  };
  for (const auto& [row, texts] : help)
    SetTableRow(rows, static_cast<size_t>(row), {texts.first, texts.second});
}
