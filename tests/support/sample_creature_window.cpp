/*
 * Draws the pictures of the creature windows in code and supplies the words that go with them.
 * Each picture starts as a Canvas8 whose pixels are palette entries picked by ramp and shade. From
 * there a bitmap is handed on through Take, while a sprite gathers its canvases through Frame into
 * one group of numbered frames. The functions outside the namespace add to or return lists and
 * share nothing but constants, so they may be called in any order. Positions in frames, tables and
 * rows carry meaning, so reordering them changes what a window shows.
 */
#include "support/sample_creature_window.h"

#include <algorithm>
#include <cstdlib>

#include "support/sample_bitmaps.h"
#include "support/text_table_writer.h"

namespace {

// The first of the 32 entries a player-colour bitmap shows in its player's colours, dark to light.
constexpr uint8_t kPlayerFirst = 224;

// A dark plate with a frame in the player's colours and a lighter rim inside it.
Canvas8 Plate(int w, int h) {
  Canvas8 c(w, h, ArtShade(ART_BROWN, 7));
  // Halving x and y gives each 2 x 2 block one noise value, so the flecks are two pixels wide.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (ArtNoise(x / 2, y / 2, 17) < 40) c.Set(x, y, ArtShade(ART_BROWN, 9));
  // The four offsets keep the bands at entries 236 to 246, inside the 32 player entries from 224
  // to 255. The side bands are drawn last and so own the corners.
  c.Fill(0, 0, w, 5, kPlayerFirst + 22);
  c.Fill(0, h - 5, w, 5, kPlayerFirst + 12);
  c.Fill(0, 0, 5, h, kPlayerFirst + 18);
  c.Fill(w - 5, 0, 5, h, kPlayerFirst + 14);
  c.Fill(5, 5, w - 10, 1, ArtShade(ART_GOLD, 20));
  c.Fill(5, h - 6, w - 10, 1, ArtShade(ART_GOLD, 10));
  return c;
}

// A sunken panel: a dark inside with a light lower-right edge.
void Panel(Canvas8& c, int x, int y, int w, int h) {
  // Three fills, each covering part of the one before. The second is one pixel narrower and lower
  // than the first, which leaves the light colour only in the last column and row. The edge lies
  // one pixel outside the given rectangle: a panel at x 20 of width 258 paints columns 19 to 278.
  c.Fill(x - 1, y - 1, w + 2, h + 2, ArtShade(ART_GOLD, 16));
  c.Fill(x - 1, y - 1, w + 1, h + 1, ArtShade(ART_BROWN, 3));
  c.Fill(x, y, w, h, ArtShade(ART_BROWN, 4));
}

// Moves the pixels out of the canvas, so c must not be drawn on or read afterwards; every caller
// returns at once.
SampleIndexedBitmap Take(const char* name, Canvas8& c) {
  return {name, c.p.width, c.p.height, std::move(c.p.indexes)};
}

SampleIndexedBitmap StackWindow() {
  Canvas8 c = Plate(298, 311);
  Panel(c, 20, 21, 258, 19);    // the name
  Panel(c, 21, 48, 100, 130);   // the picture
  Panel(c, 150, 46, 130, 133);  // the figures, a rule between rows
  // Seven rows of 19 pixels fill the panel's height of 133. The six rules lie at y 63, 82 and so
  // on to 158, and stop two pixels short of the panel's sides.
  for (int row = 1; row < 7; ++row) c.Fill(152, 46 + 19 * row - 2, 126, 1, ArtShade(ART_BROWN, 9));
  Panel(c, 18, 232, 196, 43);  // the ability text or the buttons
  return Take("CrStkPU.pcx", c);
}

SampleIndexedBitmap SplitWindow() {
  Canvas8 c = Plate(298, 337);
  Panel(c, 10, 18, 278, 32);   // the title
  Panel(c, 20, 54, 100, 130);  // the two pictures
  Panel(c, 177, 54, 100, 130);
  Panel(c, 20, 218, 101, 37);  // the two counts
  Panel(c, 177, 218, 101, 37);
  return Take("GPuCrDiv.pcx", c);
}

// A strip for a status line.
SampleIndexedBitmap Strip(const char* name, int w, int h) {
  Canvas8 c(w, h, ArtShade(ART_BROWN, 3));
  c.Fill(0, 0, w, 1, ArtShade(ART_GOLD, 12));
  c.Fill(0, h - 1, w, 1, ArtShade(ART_GOLD, 18));
  return Take(name, c);
}

// A creature's backdrop: a sky over ground in the colours of its land.
SampleIndexedBitmap Backdrop(const char* name, uint8_t sky, uint8_t ground, int seed) {
  Canvas8 c(100, 130);
  for (int y = 0; y < 130; ++y)
    for (int x = 0; x < 100; ++x) {
      // Depends on x alone, in steps of 8, so the skyline is made of flat pieces eight pixels
      // wide.
      const int horizon = 88 + (ArtNoise(x / 8, 0, seed) / 32);
      // The sky lightens downwards: with the horizon at 88 its shade runs from 8 at the top to 17
      // at y 87, and three more in scattered patches. The ground starts again at 6 and gains a
      // shade every six rows.
      if (y < horizon)
        c.Set(x, y, ArtShade(sky, 8 + y * 10 / horizon + (ArtNoise(x / 6, y / 4, seed) < 24 ? 3 : 0)));
      else
        c.Set(x, y, ArtShade(ground, 6 + (y - horizon) / 6 + ArtNoise(x / 2, y / 2, seed) / 96));
    }
  return Take(name, c);
}

DefFrameSpec Frame(const std::string& name, const Canvas8& c) {
  DefFrameSpec f;
  f.name = name;
  f.format = 1;
  // A copy, unlike in Take, so the caller's canvas stays whole.
  f.stored = c.p;
  return f;
}

// Morale (a face) or luck (a clover) for a value -3..3 at frame value + 3: green above 0, grey at 0,
// red below, with as many pips as the value's size.
Canvas8 Outlook(bool luck, int frame) {
  const int value = frame - 3;
  const uint8_t ramp = value > 0 ? ART_GREEN : value == 0 ? ART_GREY : ART_RED;
  Canvas8 c(42, 38, ArtShade(ART_BROWN, 5));
  // Sets pixels without any bounds check of its own; the centres and radii used below keep every
  // disc inside the 42 x 38 canvas.
  auto disc = [&c](int cx, int cy, int r, uint8_t colour) {
    for (int y = cy - r; y <= cy + r; ++y)
      for (int x = cx - r; x <= cx + r; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) c.Set(x, y, colour);
  };
  if (luck) {
    // The low bit of k picks the column and the high bit the row, so the leaves go left to right,
    // then down. Each is two shades lighter than the last, which keeps them apart where they
    // overlap. The stem stays green whatever the value.
    for (int k = 0; k < 4; ++k) disc(k % 2 ? 26 : 16, k / 2 ? 23 : 13, 6, ArtShade(ramp, 18 + 2 * k));
    c.Fill(20, 24, 2, 12, ArtShade(ART_GREEN, 10));
  } else {
    disc(21, 18, 14, ArtShade(ART_SAND, 24));
    c.Fill(15, 12, 3, 4, ArtShade(ART_GREY, 2));
    c.Fill(24, 12, 3, 4, ArtShade(ART_GREY, 2));
    for (int x = 13; x <= 29; ++x) {
      // A parabola that is 0 at both ends of the mouth (x 13 and 29) and deepest at x 21. As y
      // grows downwards, a positive value lowers the middle into a smile: 64 * 3 / 48 = 4 pixels
      // for value 3, -4 for value -3, and a flat line for 0.
      const int bend = (64 - (x - 21) * (x - 21)) * value / 48;
      c.Set(x, 24 + bend, ArtShade(ramp, 6));
      c.Set(x, 25 + bend, ArtShade(ramp, 6));
    }
  }
  // The pips start at x 3, 8 and 13, below the face and left of the clover's stem; value 0 draws
  // none.
  for (int k = 0; k < std::abs(value); ++k) c.Fill(3 + 5 * k, 33, 3, 3, ArtShade(ramp, 26));
  return c;
}

SampleSprite OutlookSprite(const char* name, const char* prefix, bool luck) {
  DefSpec d;
  d.type = 71;
  d.width = 42;
  d.height = 38;
  d.palette = SampleArtPalette();
  DefGroupSpec group{0, {}};
  // Frames are pushed in order of value, so frame 0 is -3 and frame 6 is +3, as Outlook reckons
  // them.
  for (int frame = 0; frame < 7; ++frame)
    group.frames.push_back(Frame(std::string(prefix) + std::to_string(frame) + ".pcx", Outlook(luck, frame)));
  d.groups.push_back(group);
  return {name, d};
}

// The upgrade (an arrow up, on blue) and dismiss (a cross, on red) buttons: normal, pressed (darker, moved
// by a pixel) and disabled (grey).
SampleSprite CommandButton(const char* name, const char* prefix, bool upgrade) {
  DefSpec d;
  d.type = 71;
  d.width = 46;
  d.height = 32;
  d.palette = SampleArtPalette();
  DefGroupSpec group{0, {}};
  for (int frame = 0; frame < 3; ++frame) {
    const uint8_t ramp = frame == 2 ? ART_GREY : upgrade ? ART_BLUE : ART_RED;
    // Added to every coordinate of the sign but not to the rim or face, so only the sign moves
    // when pressed.
    const int shift = frame == 1 ? 1 : 0;
    Canvas8 c(46, 32, ArtShade(ART_GOLD, frame == 1 ? 12 : 20));
    c.Fill(2, 2, 42, 28, ArtShade(ramp, frame == 1 ? 6 : 10));
    const uint8_t ink = ArtShade(frame == 2 ? ART_GREY : ART_GOLD, frame == 2 ? 18 : 28);
    if (upgrade) {
      // The head widens by two pixels a row, from 1 at x 23 to 17 (x 15 to 31). The shaft, x 19 to
      // 27, begins in the row below and shares its middle column.
      for (int y = 0; y < 9; ++y) c.Fill(23 - y + shift, 7 + y + shift, 2 * y + 1, 1, ink);
      c.Fill(19 + shift, 16 + shift, 9, 9, ink);
    } else {
      // Two strokes, one stepping right and one left with each row, which cross at k 7 and 8.
      for (int k = 0; k < 16; ++k) {
        c.Fill(15 + k + shift, 8 + k + shift, 3, 2, ink);
        c.Fill(30 - k + shift, 8 + k + shift, 3, 2, ink);
      }
    }
    group.frames.push_back(Frame(std::string(prefix) + std::to_string(frame) + ".pcx", c));
  }
  d.groups.push_back(group);
  return {name, d};
}

}  // namespace

void AddSampleCreatureWindowSprites(std::vector<SampleSprite>& sprites) {
  sprites.push_back(CommandButton("iViewCr.def", "CWUPG", true));
  sprites.push_back(CommandButton("iViewCr2.def", "CWDIS", false));
  sprites.push_back(OutlookSprite("imrl42.def", "CWMRL", false));
  sprites.push_back(OutlookSprite("ilck42.def", "CWLCK", true));
}

std::vector<SampleIndexedBitmap> SampleCreatureWindowBitmaps() {
  std::vector<SampleIndexedBitmap> bitmaps;
  bitmaps.push_back(StackWindow());
  bitmaps.push_back(SplitWindow());
  bitmaps.push_back(Strip("VARBack.pcx", 284, 19));
  bitmaps.push_back(Strip("StatBar.pcx", 282, 17));
  // Neutral, then the eight factions: a land for each.
  struct Land {
    const char* name;
    uint8_t sky, ground;
  };
  const Land lands[9] = {{"CrBkgNeu.pcx", ART_GREY, ART_BROWN},  {"CrBkgCas.pcx", ART_BLUE, ART_GREEN},
                         {"CrBkgRam.pcx", ART_BLUE, ART_GREEN},  {"CrBkgTow.pcx", ART_BLUE, ART_SAND},
                         {"CrBkgInf.pcx", ART_RED, ART_BROWN},   {"CrBkgNec.pcx", ART_PURPLE, ART_GREY},
                         {"CrBkgDun.pcx", ART_GREY, ART_PURPLE}, {"CrBkgStr.pcx", ART_GOLD, ART_BROWN},
                         {"CrBkgFor.pcx", ART_GREEN, ART_BROWN}};
  // The seed differs for each land, so two with the same ramps, such as the second and third,
  // still get different patterns.
  for (int k = 0; k < 9; ++k)
    bitmaps.push_back(Backdrop(lands[k].name, lands[k].sky, lands[k].ground, 40 + k));
  return bitmaps;
}

void AddSampleCreatureWindowGeneralTexts(std::vector<std::string>& lines) {
  SetTableRow(lines, 13, "Send these creatures away? They leave your army for good.");
  SetTableRow(lines, 194, "Speed");
  SetTableRow(lines, 199, "Shots");
  SetTableRow(lines, 200, "Damage");
  SetTableRow(lines, 201, "Health left");
  SetTableRow(lines, 389, "Health");
  SetTableRow(lines, 208, "Upgrade these creatures for this price?");
  SetTableRow(lines, 257, "Divide the %s");
  SetTableRow(lines, 258, "Cancel");
  // Takes a text and then a number; a changed wording must keep the placeholders in this order and
  // of these kinds.
  SetTableRow(lines, 611, "%s, %d rounds left");
  SetTableRow(lines, 680, "%s: %s");
  SetTableRow(lines, 681, "held fast by its foe");
  SetTableRow(lines, 682, "strikes at whoever stands nearest");
  SetTableRow(lines, 683, "its defence stays lowered");
}

void AddSampleCreatureWindowHelpRows(std::vector<std::vector<std::string>>& rows) {
  const char* const help[15][2] = {
      {"Name of the creature", "The kind of creature in this troop."},
      {"Number of creatures", "How many creatures stand in this troop."},
      {"Attack skill", "How hard the creatures strike. In brackets: with their hero's skill and spells."},
      {"Defence skill",
       "How well the creatures ward off blows. In brackets: with their hero's skill and spells."},
      {"Shots", "How many shots the creatures have for a battle. In brackets: how many are left."},
      {"Damage", "The damage each creature does with one blow."},
      {"Health", "The hit points of each creature. In brackets: with the hero's artifacts."},
      {"Health left", "The hit points the foremost creature has left."},
      {"Speed", "How many hexes the creatures move in a turn."},
      {"Morale", "High morale may give the troop another turn; low morale may cost it one."},
      {"Luck", "Good luck may double a blow's damage; bad luck may halve it."},
      {"Spell effect", "A spell that works on this troop now."},
      {"Dismiss the troop", "Sends this troop away for good."},
      {"Upgrade the troop", "Turns these creatures into their stronger kind for the difference in price."},
      {"Close", "Closes this window."}};
  // The place in the array decides the row: entry 0 goes to row 372 and entry 14 to row 386. An
  // entry put in the middle would shift all those after it.
  const size_t first = 372;
  for (size_t i = 0; i < 15; ++i) SetTableRow(rows, first + i, {help[i][0], help[i][1]});
}

void AddSampleCreatureWindowArrayTexts(std::vector<std::string>& lines) {
  SetTableRow(lines, 59, "Good");
  SetTableRow(lines, 60, "Normal");
  SetTableRow(lines, 61, "Bad");
  SetTableRow(lines, 62, "%s luck.");
  // The leading space lets this sentence be joined straight onto the end of another.
  SetTableRow(lines, 77, " Nothing raises or lowers it.");
  SetTableRow(lines, 84, "Good");
  SetTableRow(lines, 85, "Normal");
  SetTableRow(lines, 86, "Bad");
  SetTableRow(lines, 87, "%s morale.");
  SetTableRow(lines, 107, " Nothing raises or lowers it.");
}
