#include "support/sample_selection_art.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "support/sample_bitmaps.h"
#include "support/sample_campaigns.h"

namespace {

uint32_t Rgb(int r, int g, int b) {
  auto clamp = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  return clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

// A plate of dark wood with a gold rim, w x h.
void Plate(Canvas8& c, int w, int h, int seed) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) c.Set(x, y, ArtShade(ART_BROWN, 4 + ArtNoise(x / 3, y / 2, seed) / 96));
  c.Fill(0, 0, w, 3, ArtShade(ART_GOLD, 20));
  c.Fill(0, h - 3, w, 3, ArtShade(ART_GOLD, 20));
  c.Fill(0, 0, 3, h, ArtShade(ART_GOLD, 20));
  c.Fill(w - 3, 0, 3, h, ArtShade(ART_GOLD, 20));
}

void Well(Canvas8& c, int x, int y, int w, int h) {
  c.Well(x, y, w, h, ArtShade(ART_GOLD, 12), ArtShade(ART_BROWN, 2));
}

// The right panel, 370 x 585 from (396, 6) of the window: wells behind the title, the description, the
// victory and loss texts, the allies and enemies, and the difficulties.
SampleIndexedBitmap RightPanel() {
  Canvas8 c(370, 585);
  Plate(c, 370, 585, 17);
  Well(c, 20, 16, 332, 78);    // the scenario's name and the map size
  Well(c, 20, 104, 332, 176);  // the description
  Well(c, 20, 280, 332, 56);   // the victory
  Well(c, 20, 336, 332, 56);   // the loss
  // The allies and enemies: wider than the rest, as the last colour's enemy flag ends at 760.
  Well(c, 10, 394, 356, 32);
  Well(c, 14, 426, 344, 74);   // the difficulties and the rating
  return {"GSelPop1.pcx", 370, 585, std::move(c.p.indexes)};
}

// The list page, 445 x 585 from (39, 6): a lighter board with the sizes' bar, the headers' bar and the
// rows' well; right of x 357 clear, where the right panel shows through.
SampleIndexedBitmap ListPage() {
  constexpr int w = 445, h = 585, edge = 357;
  Canvas8 c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < edge; ++x) c.Set(x, y, ArtShade(ART_BROWN, 8 + ArtNoise(x / 4, y / 3, 23) / 96));
  c.Fill(0, 0, edge, 3, ArtShade(ART_GOLD, 20));
  c.Fill(0, h - 3, edge, 3, ArtShade(ART_GOLD, 20));
  c.Fill(0, 0, 3, h, ArtShade(ART_GOLD, 20));
  c.Fill(edge - 3, 0, 3, h, ArtShade(ART_GOLD, 20));
  Well(c, 16, 14, 322, 30);   // the title
  Well(c, 16, 44, 322, 40);   // the sizes
  Well(c, 16, 84, 322, 488);  // the headers and the rows
  for (int k = 1; k < 18; ++k) c.Fill(19, 116 + 25 * k - 1, 316, 1, ArtShade(ART_BROWN, 7));
  return {"SCSelBck.pcx", w, h, std::move(c.p.indexes)};
}

// The save name's strip, 363 x 65 from (39, 520), with the entry's well at (33, 22).
SampleIndexedBitmap NameStrip() {
  Canvas8 c(363, 65);
  Plate(c, 363, 65, 29);
  c.Well(31, 20, 310, 25, ArtShade(ART_GOLD, 22), ArtShade(ART_GREY, 3));
  return {"gsstrip.pcx", 363, 65, std::move(c.p.indexes)};
}

// The lobby's chat panel: a plate around the chat's well (313 x 149 from (7, 6)) and its scroll bar's
// groove, with the chat line's place below; drawn from (410, 102) of the window.
SampleIndexedBitmap ChatPlate() {
  Canvas8 c(340, 184);
  Plate(c, 340, 184, 31);
  c.Well(5, 4, 317, 153, ArtShade(ART_GOLD, 22), ArtShade(ART_GREY, 2));
  c.Well(321, 4, 18, 153, ArtShade(ART_GOLD, 16), ArtShade(ART_BROWN, 3));
  return {"CHATPLUG.pcx", 340, 184, std::move(c.p.indexes)};
}

// The chat line's field: a dark groove with a light rim.
SampleIndexedBitmap ChatLine() {
  Canvas8 c(331, 20);
  c.Well(0, 0, 331, 20, ArtShade(ART_GOLD, 18), ArtShade(ART_GREY, 4));
  return {"ircentry.pcx", 331, 20, std::move(c.p.indexes)};
}

// The screen's background: a range of hills under an evening sky (0) or by night with stars (1).
SampleTrueColourBitmap Background(int kind) {
  SampleTrueColourBitmap b{kind == 0 ? "gamselb0.pcx" : "gamselb1.pcx", 800, 600, {}};
  b.rgb.reserve(800 * 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const double far = 330 + 40 * std::sin(x / 70.0 + kind) + 15 * std::sin(x / 23.0);
      const double near = 430 + 30 * std::sin(x / 110.0 + 2 * kind + 1);
      const int n = ArtNoise(x / 5, y / 5, 70 + kind) / 24;
      uint32_t c;
      if (y >= near)
        c = kind == 0 ? Rgb(50 + n, 70 + n, 30) : Rgb(20 + n, 30 + n, 35 + n);
      else if (y >= far)
        c = kind == 0 ? Rgb(90 + n, 80 + n, 60) : Rgb(35 + n, 40 + n, 60 + n);
      else if (kind == 0)
        c = Rgb(200 - y / 3, 120 - y / 5, 90 + y / 6);
      else
        c = ArtNoise(x, y, 91) > 252 ? Rgb(230, 230, 200) : Rgb(15, 20, 45 + y / 12);
      b.rgb.push_back(c);
    }
  return b;
}

// Four looks of a button (0 up, 1 down, 2 dead, 3 highlighted) on a plate of the ramp.
void ButtonFace(Canvas8& c, int w, int h, int frame, uint8_t ramp) {
  c.Fill(0, 0, w, h, ArtShade(ART_GOLD, frame == 3 ? 30 : frame == 1 ? 10 : 18));
  c.Fill(2, 2, w - 4, h - 4, ArtShade(frame == 2 ? uint8_t{ART_GREY} : ramp, frame == 1 ? 5 : 9));
}
uint8_t Ink(int frame) {
  return frame == 2 ? ArtShade(ART_GREY, 18) : ArtShade(ART_GOLD, 28);
}

// The size filters: a square as large as the maps it shows, from small to extra large; "All" in words.
Canvas8 SizeFilter(int size, int frame) {
  Canvas8 c(44, 33);
  ButtonFace(c, 44, 33, frame, ART_BLUE);
  const int side = 7 + 5 * size, shift = frame == 1 ? 1 : 0;
  c.Well(22 - side / 2 + shift, 16 - side / 2 + shift, side, side, Ink(frame), ArtShade(ART_GREEN, 14));
  return c;
}
Canvas8 SizeAll(int frame) {
  return SampleWordButton(44, 33, "ALL", frame, ART_BLUE);
}

// A person's figure: a head over shoulders, at (x, y) its head's top.
void Figure(Canvas8& c, int x, int y, uint8_t ink) {
  c.Fill(x + 2, y, 3, 3, ink);
  c.Fill(x, y + 4, 7, 2, ink);
  c.Fill(x + 1, y + 6, 5, 5, ink);
}

// The column headers: the seats (two figures), the size (a square), the name (in words), the special
// victory (a crown) and the special loss (a broken blade).
Canvas8 Header(int column, int frame) {
  static const int kWidths[5] = {31, 32, 184, 32, 32};
  static const int kHeights[5] = {28, 28, 33, 28, 28};
  const int w = kWidths[column], h = kHeights[column], s = frame == 1 ? 1 : 0;
  if (column == 2) return SampleWordButton(w, h, "NAME", frame, ART_BROWN);
  Canvas8 c(w, h);
  ButtonFace(c, w, h, frame, ART_BROWN);
  const uint8_t ink = Ink(frame);
  if (column == 0) {
    Figure(c, 7 + s, 8 + s, ink);
    Figure(c, 17 + s, 8 + s, ink);
  } else if (column == 1) {
    c.Well(9 + s, 7 + s, 14, 14, ink, ArtShade(ART_GREEN, 14));
  } else if (column == 3) {
    c.Fill(8 + s, 17 + s, 16, 4, ink);
    for (int i = 0; i < 3; ++i)
      c.Fill(8 + 6 * i + s, 8 + s + (i == 1 ? -2 : 0), 4, 10 - (i == 1 ? -2 : 0), ink);
  } else {
    for (int i = 0; i < 7; ++i) c.Fill(9 + i + s, 6 + i + s, 3, 2, ink);
    for (int i = 0; i < 6; ++i) c.Fill(17 + i + s, 15 + i + s, 3, 2, ink);
  }
  return c;
}
Canvas8 Header0(int frame) {
  return Header(0, frame);
}
Canvas8 Header1(int frame) {
  return Header(1, frame);
}
Canvas8 Header2(int frame) {
  return Header(2, frame);
}
Canvas8 Header3(int frame) {
  return Header(3, frame);
}
Canvas8 Header4(int frame) {
  return Header(4, frame);
}

// The difficulties: 1 to 5 stones stacked, their colour from green (easy) to red (impossible); the chosen
// one (highlighted) bright in a gold rim.
Canvas8 Difficulty(int d, int frame) {
  Canvas8 c(30, 46);
  ButtonFace(c, 30, 46, frame, ART_BROWN);
  static const uint8_t kRamps[5] = {ART_GREEN, ART_GREEN, ART_GOLD, ART_RED, ART_RED};
  const int s = frame == 1 ? 1 : 0;
  for (int i = 0; i <= d; ++i)
    c.Fill(7 + s, 36 - 7 * i + s, 16, 5,
           frame == 2 ? ArtShade(ART_GREY, 14) : ArtShade(kRamps[d], frame == 3 ? 28 : 20));
  return c;
}

// The page buttons' plate (the caption is the button's own text).
Canvas8 PagePlate(int frame) {
  Canvas8 c(200, 20);
  ButtonFace(c, 200, 20, frame, ART_BLUE);
  return c;
}

// The chat button's plate, narrower than the page buttons'.
Canvas8 ChatButtonPlate(int frame) {
  Canvas8 c(128, 20);
  ButtonFace(c, 128, 20, frame, ART_GREEN);
  return c;
}

// The list's scroll bar: an up and a down arrow (each with its pressed look) and the thumb.
Canvas8 ScrollPiece(int frame) {
  Canvas8 c(16, 16);
  const bool pressed = frame == 1 || frame == 3;
  c.Fill(0, 0, 16, 16, ArtShade(ART_GOLD, pressed ? 10 : 18));
  c.Fill(1, 1, 14, 14, ArtShade(ART_BROWN, pressed ? 8 : 14));
  if (frame == 4) {
    c.Fill(2, 3, 12, 10, ArtShade(ART_GOLD, 26));
    return c;
  }
  const bool up = frame < 2;
  for (int i = 0; i < 5; ++i) c.Fill(8 - i, up ? 5 + i : 10 - i, 2 * i + 1, 1, ArtShade(ART_GOLD, 28));
  return c;
}

// The special victories' marks (frames 0 to 10, the kinds of victory; 11 none): a pennant of the kind's
// colour with as many bands as the kind's place in its group of three; a crown for the standard victory.
Canvas8 VictoryMark(int kind) {
  Canvas8 c(29, 21);
  c.Well(0, 0, 29, 21, ArtShade(ART_GOLD, 16), ArtShade(ART_BROWN, 3));
  if (kind >= 11) {
    c.Fill(7, 13, 15, 3, ArtShade(ART_GOLD, 28));
    for (int i = 0; i < 3; ++i)
      c.Fill(7 + 6 * i, 6 + (i == 1 ? -1 : 1), 3, 8 - (i == 1 ? -1 : 1), ArtShade(ART_GOLD, 28));
    return c;
  }
  static const uint8_t kRamps[4] = {ART_GREEN, ART_BLUE, ART_PURPLE, ART_RED};
  const uint8_t ramp = kRamps[kind / 3];
  c.Fill(8, 3, 2, 15, ArtShade(ART_GREY, 24));
  for (int y = 0; y < 9; ++y) c.Fill(10, 3 + y, 12 - std::abs(4 - y), 1, ArtShade(ramp, 20));
  for (int band = 0; band <= kind % 3; ++band) c.Fill(11, 5 + 2 * band, 6, 1, ArtShade(ART_GOLD, 28));
  return c;
}

// The special losses' marks: a fallen tower (the town), a fallen helmet (the hero), an hourglass (the
// time); 3 none: a grey skull-like stone.
Canvas8 LossMark(int kind) {
  Canvas8 c(29, 21);
  c.Well(0, 0, 29, 21, ArtShade(ART_GOLD, 16), ArtShade(ART_BROWN, 3));
  const uint8_t red = ArtShade(ART_RED, 20);
  if (kind == 0) {
    c.Fill(6, 12, 17, 5, red);
    c.Fill(8, 8, 6, 4, red);
    c.Fill(16, 10, 4, 2, red);
  } else if (kind == 1) {
    c.Fill(8, 9, 13, 6, red);
    c.Fill(10, 6, 9, 3, red);
    c.Fill(7, 15, 15, 2, red);
  } else if (kind == 2) {
    for (int y = 0; y < 6; ++y) {
      c.Fill(8 + y, 3 + y, 13 - 2 * y, 1, red);
      c.Fill(8 + y, 17 - y, 13 - 2 * y, 1, red);
    }
  } else {
    c.Fill(9, 4, 11, 9, ArtShade(ART_GREY, 22));
    c.Fill(11, 13, 7, 4, ArtShade(ART_GREY, 22));
    c.Fill(11, 7, 2, 2, ArtShade(ART_GREY, 4));
    c.Fill(16, 7, 2, 2, ArtShade(ART_GREY, 4));
  }
  return c;
}

Canvas8 Begin(int frame) {
  return SampleWordButton(166, 40, "BEGIN", frame, ART_GREEN);
}
Canvas8 Load(int frame) {
  return SampleWordButton(166, 40, "LOAD", frame, ART_GREEN);
}
Canvas8 Save(int frame) {
  return SampleWordButton(166, 40, "SAVE", frame, ART_GREEN);
}
Canvas8 Back(int frame) {
  return SampleWordButton(166, 40, "BACK", frame, ART_RED);
}

}  // namespace

std::vector<SampleIndexedBitmap> SampleSelectionBitmaps() {
  return {RightPanel(), ListPage(), NameStrip(), ChatPlate(), ChatLine()};
}

std::vector<SampleTrueColourBitmap> SampleSelectionTrueColourBitmaps() {
  return {Background(0), Background(1)};
}

void AddSampleSelectionSprites(std::vector<SampleSprite>& sprites) {
  AddSampleSpriteKinds({{"scnrvict.def", "SCVIC", 29, 21, 12, VictoryMark},
                        {"scnrloss.def", "SCLOS", 29, 21, 4, LossMark},
                        {"scsmbut.def", "SCSZS", 44, 33, 4, [](int f) { return SizeFilter(0, f); }},
                        {"scmdbut.def", "SCSZM", 44, 33, 4, [](int f) { return SizeFilter(1, f); }},
                        {"sclgbut.def", "SCSZL", 44, 33, 4, [](int f) { return SizeFilter(2, f); }},
                        {"scxlbut.def", "SCSZX", 44, 33, 4, [](int f) { return SizeFilter(3, f); }},
                        {"scbutt1.def", "SCHD1", 31, 28, 4, Header0},
                        {"scbutt2.def", "SCHD2", 32, 28, 4, Header1},
                        {"scbutt4.def", "SCHD4", 32, 28, 4, Header3},
                        {"scbutt5.def", "SCHD5", 32, 28, 4, Header4},
                        {"gspbut3.def", "GSPD0", 30, 46, 4, [](int f) { return Difficulty(0, f); }},
                        {"gspbut4.def", "GSPD1", 30, 46, 4, [](int f) { return Difficulty(1, f); }},
                        {"gspbut5.def", "GSPD2", 30, 46, 4, [](int f) { return Difficulty(2, f); }},
                        {"gspbut6.def", "GSPD3", 30, 46, 4, [](int f) { return Difficulty(3, f); }},
                        {"gspbut7.def", "GSPD4", 30, 46, 4, [](int f) { return Difficulty(4, f); }},
                        {"gspbutt.def", "GSPBT", 200, 20, 4, PagePlate},
                        {"gspbut2.def", "GSPB2", 128, 20, 4, ChatButtonPlate},
                        {"SlideBuV.def", "SLDBV", 16, 16, 5, ScrollPiece}},
                       sprites);
  // The ones with words live in each language folder's archive.
  const size_t words = sprites.size();
  AddSampleSpriteKinds({{"scalbut.def", "SCSZA", 44, 33, 4, SizeAll},
                        {"scbutt3.def", "SCHD3", 184, 33, 4, Header2},
                        {"scnrbeg.def", "SCBEG", 166, 40, 4, Begin},
                        {"scnrlod.def", "SCLOD", 166, 40, 4, Load},
                        {"scnrsav.def", "SCSAV", 166, 40, 4, Save},
                        {"scnrback.def", "SCBAK", 166, 40, 4, Back}},
                       sprites);
  for (size_t i = words; i < sprites.size(); ++i) sprites[i].localized = true;
}

void AddSampleSelectionGeneralTexts(std::vector<std::string>& lines) {
  const std::pair<int, const char*> known[] = {{219, "Rating"},
                                               {493, "Player difficulty"},
                                               {495, "Map level"},
                                               {496, "Scenario name:"},
                                               {498, "Victory condition:"},
                                               {499, "Loss condition:"},
                                               {501, "Scenario list"},
                                               {503, "Reading the scenarios..."},
                                               {511, "Map sizes"},
                                               {512, "S"},
                                               {513, "M"},
                                               {514, "L"},
                                               {515, "XL"},
                                               {656, "Saved game list"},
                                               {688, "Delete the selected saved game for good?"},
                                               // The lobby's chat button: back to the scenario, to the chat.
                                               {532, "Scenario"},
                                               {533, "Chat"},
                                               // The set-up's pop-ups: the town's, the bonus's, the random
                                               // hero's and town's pages, the teams'.
                                               {80, "Its creatures"},
                                               {81, "Town"},
                                               {84, "Artifact"},
                                               {85, "Gold"},
                                               {86, "Resources"},
                                               {87, "Random bonus"},
                                               {88, "500 to 1000 gold"},
                                               {90, "Wood and ore"},
                                               {91, "A minor treasure."},
                                               {93, "Gold in the coffers."},
                                               {94, "Wood and ore to build with at the start."},
                                               {95, "Chance picks the bonus as the game begins."},
                                               {102, "Random hero"},
                                               {103, "Chance picks the hero as the game begins."},
                                               {104, "Random town"},
                                               {105, "Chance picks the town as the game begins."},
                                               {657, "Team %d"},
                                               {658, "Teams"},
                                               {689, "Quicksilver from the town's own vats."},
                                               {690, "Crystal from the town's own caves."},
                                               {691, "Gems from the town's own mines."},
                                               {692, "Sulphur from the town's own pits."},
                                               {693, "Quicksilver"},
                                               {694, "Crystal"},
                                               {695, "Gems"},
                                               {696, "Sulphur"}};
  for (const auto& [line, text] : known)
    if (line < static_cast<int>(lines.size())) lines[static_cast<size_t>(line)] = text;
}

void AddSampleSelectionArrayTexts(std::vector<std::string>& lines) {
  const std::pair<int, const char*> known[] = {
      {223, "Choose a scenario"}, {224, "Choose a game to load"}, {225, "Save the game as"}};
  for (const auto& [line, text] : known)
    if (line < static_cast<int>(lines.size())) lines[static_cast<size_t>(line)] = text;
}
