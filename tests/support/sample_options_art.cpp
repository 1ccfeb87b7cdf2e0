#include "support/sample_options_art.h"

#include <cstdio>
#include <utility>

#include "support/sample_bitmaps.h"

namespace {

// The player colours' ramps, in colour order (red, blue, yellow, green, orange, purple, teal, pink).
constexpr uint8_t kColourRamps[8] = {ART_RED, ART_BLUE, ART_GOLD, ART_GREEN, ART_BROWN, ART_PURPLE, ART_SAND, ART_GREY};
constexpr const char kFlagLetters[9] = "RBYGOPTS";
constexpr const char kPlateLetters[9] = "rbygopts";

// Frames: 0 normal, 1 pressed, 2 disabled.
uint8_t Ink(int frame, uint8_t ramp, int shade) {
  return frame == 2 ? ArtShade(ART_GREY, shade / 2 + 4) : ArtShade(ramp, frame == 1 ? shade - 6 : shade);
}

// A colour's flag button, 42 x 50: a pennant of the colour on a pole; pressed, the pennant sits lower.
Canvas8 Flag(int colour, int frame) {
  Canvas8 c(42, 50);
  const uint8_t ramp = kColourRamps[colour];
  const int drop = frame == 1 ? 3 : 0;
  c.Fill(8, 4, 3, 42, Ink(frame, ART_GREY, 22));
  c.Fill(6, 44, 8, 3, Ink(frame, ART_BROWN, 14));
  c.Fill(11, 6 + drop, 26, 18, Ink(frame, ramp, 22));
  c.Fill(11, 6 + drop, 26, 2, Ink(frame, ramp, 28));
  // A notch in the pennant's tail.
  for (int i = 0; i < 5; ++i) c.Fill(37 - i, 10 + drop + i, i + 1, 1, 0);
  for (int i = 0; i < 5; ++i) c.Fill(37 - i, 19 + drop - i, i + 1, 1, 0);
  return c;
}

// A colour's handicap plate, 50 x 24 (its caption is the button's own text).
Canvas8 Plate(int colour, int frame) {
  Canvas8 c(50, 24);
  const uint8_t ramp = kColourRamps[colour];
  c.Well(0, 0, 50, 24, Ink(frame, ART_GOLD, 20), Ink(frame, ramp, 10));
  c.Fill(2, 2, 46, 1, Ink(frame, ramp, 16));
  return c;
}

// An arrow, 11 x 24, pointing left or right.
Canvas8 Arrow(bool left, int frame) {
  Canvas8 c(11, 24);
  c.Well(0, 0, 11, 24, Ink(frame, ART_GOLD, 16), Ink(frame, ART_BROWN, 10));
  const uint8_t ink = Ink(frame, ART_GOLD, 28);
  for (int i = 0; i < 5; ++i) {
    const int x = left ? 3 + i : 7 - i;
    c.Fill(x, 12 - i, 1, 2 * i + 1, ink);
  }
  return c;
}
Canvas8 LeftArrow(int frame) {
  return Arrow(true, frame);
}
Canvas8 RightArrow(int frame) {
  return Arrow(false, frame);
}

// The turn slider's pieces, 16 x 16: a left and a right arrow (each with its pressed look) and the thumb.
Canvas8 SliderPiece(int frame) {
  return SampleSliderPiece(frame, ART_BLUE, 6, 12);
}

// A question mark, 12 x 18, from its top-left corner.
void Question(Canvas8& c, int x, int y, uint8_t ink) {
  c.Fill(x + 2, y, 8, 3, ink);
  c.Fill(x, y + 2, 3, 4, ink);
  c.Fill(x + 9, y + 2, 3, 7, ink);
  c.Fill(x + 5, y + 8, 5, 3, ink);
  c.Fill(x + 5, y + 10, 3, 3, ink);
  c.Fill(x + 5, y + 15, 3, 3, ink);
}

// The random town, 48 x 32: three grey towers under a dusk sky and a question mark.
SampleIndexedBitmap RandomTown() {
  Canvas8 c(48, 32, ArtShade(ART_BLUE, 8));
  c.Fill(0, 24, 48, 8, ArtShade(ART_GREEN, 8));
  c.Fill(6, 12, 8, 14, ArtShade(ART_GREY, 16));
  c.Fill(20, 8, 10, 18, ArtShade(ART_GREY, 20));
  c.Fill(34, 14, 8, 12, ArtShade(ART_GREY, 16));
  Question(c, 18, 6, ArtShade(ART_GOLD, 30));
  c.Fill(0, 0, 48, 1, ArtShade(ART_GOLD, 20));
  c.Fill(0, 31, 48, 1, ArtShade(ART_GOLD, 12));
  return {"hpsrand0.pcx", 48, 32, std::move(c.p.indexes)};
}

// The random hero, 48 x 32: a hooded head in shadow and a question mark.
SampleIndexedBitmap RandomHero() {
  Canvas8 c(48, 32, ArtShade(ART_PURPLE, 6));
  c.Fill(14, 6, 20, 26, ArtShade(ART_BROWN, 10));
  c.Fill(18, 10, 12, 12, ArtShade(ART_BROWN, 4));
  Question(c, 18, 8, ArtShade(ART_GOLD, 30));
  c.Fill(0, 0, 48, 1, ArtShade(ART_GOLD, 20));
  c.Fill(0, 31, 48, 1, ArtShade(ART_GOLD, 12));
  return {"hpsrand1.pcx", 48, 32, std::move(c.p.indexes)};
}

// The page behind the rows, 557 x 585 from (3, 6) of the window: a stone board with the headers' well,
// eight row wells and the turn slider's well; right of x 393 clear, where the right panel shows through.
SampleIndexedBitmap Page() {
  constexpr int w = 557, h = 585, edge = 393;
  Canvas8 c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < edge; ++x) c.Set(x, y, ArtShade(ART_GREY, 8 + ArtNoise(x / 4, y / 3, 31) / 96));
  const uint8_t rim = ArtShade(ART_GOLD, 20);
  c.Fill(0, 0, edge, 3, rim);
  c.Fill(0, h - 3, edge, 3, rim);
  c.Fill(0, 0, 3, h, rim);
  c.Fill(edge - 3, 0, 3, h, rim);
  const uint8_t wellRim = ArtShade(ART_GOLD, 12), inside = ArtShade(ART_GREY, 4);
  c.Well(52, 82, 338, 40, wellRim, inside);  // the column headers (window y 88..128)
  for (int k = 0; k < 8; ++k) c.Well(8, 120 + 50 * k, 382, 52, wellRim, inside);
  c.Well(52, 524, 338, 50, wellRim, inside);  // the turn duration
  return {"AdvOptBk.pcx", w, h, std::move(c.p.indexes)};
}

// A heap of a resource, 48 x 32, in the ramp's colour.
void Heap(Canvas8& c, uint8_t ramp) {
  for (int row = 0; row < 12; ++row) c.Fill(24 - 2 * row, 28 - row, 4 * row + 1, 1, ArtShade(ramp, 12 + row));
}

// The bonus pictures, 48 x 32: frames 0..7 the resource bonus of each town type (a heap of its resource:
// wood and ore, crystal, gems, mercury, wood and ore, sulphur, wood and ore, wood and ore), 8 gold coins,
// 9 an artifact (a sword), 10 random (a question mark); the frames after are plain boards.
Canvas8 Bonus(int frame) {
  Canvas8 c(48, 32, ArtShade(ART_BROWN, 6));
  c.Fill(0, 0, 48, 1, ArtShade(ART_GOLD, 20));
  c.Fill(0, 31, 48, 1, ArtShade(ART_GOLD, 12));
  constexpr uint8_t kResourceRamps[8] = {ART_BROWN, ART_BLUE, ART_GREEN, ART_RED, ART_BROWN, ART_GOLD, ART_BROWN, ART_BROWN};
  if (frame < 8) {
    Heap(c, kResourceRamps[frame]);
    if (kResourceRamps[frame] == ART_BROWN) c.Fill(30, 18, 12, 6, ArtShade(ART_GREY, 18));  // the ore beside
  } else if (frame == 8) {
    for (int k = 0; k < 4; ++k) c.Fill(12 + 4 * k, 24 - 4 * k, 16, 4, ArtShade(ART_GOLD, 24 + k));
  } else if (frame == 9) {
    c.Fill(23, 4, 3, 20, ArtShade(ART_GREY, 28));
    c.Fill(17, 22, 15, 3, ArtShade(ART_GOLD, 24));
    c.Fill(23, 25, 3, 5, ArtShade(ART_BROWN, 16));
  } else if (frame == 10) {
    Question(c, 18, 7, ArtShade(ART_GOLD, 30));
  }
  return c;
}

template <int Colour>
Canvas8 FlagOf(int frame) {
  return Flag(Colour, frame);
}
template <int Colour>
Canvas8 PlateOf(int frame) {
  return Plate(Colour, frame);
}

}  // namespace

std::vector<SampleIndexedBitmap> SampleOptionsBitmaps() {
  std::vector<SampleIndexedBitmap> b;
  b.push_back(Page());
  b.push_back(RandomTown());
  b.push_back(RandomHero());
  return b;
}

void AddSampleOptionsSprites(std::vector<SampleSprite>& sprites) {
  static char flags[8][16], flagPrefixes[8][8], plates[8][16], platePrefixes[8][8];
  Canvas8 (*const flagPaint[8])(int) = {FlagOf<0>, FlagOf<1>, FlagOf<2>, FlagOf<3>,
                                        FlagOf<4>, FlagOf<5>, FlagOf<6>, FlagOf<7>};
  Canvas8 (*const platePaint[8])(int) = {PlateOf<0>, PlateOf<1>, PlateOf<2>, PlateOf<3>,
                                         PlateOf<4>, PlateOf<5>, PlateOf<6>, PlateOf<7>};
  std::vector<SampleSpriteKind> kinds;
  for (int c = 0; c < 8; ++c) {
    snprintf(flags[c], sizeof flags[c], "AOFLGB%c.DEF", kFlagLetters[c]);
    snprintf(flagPrefixes[c], sizeof flagPrefixes[c], "AOFL%c", kFlagLetters[c]);
    snprintf(plates[c], sizeof plates[c], "adopb2%c.def", kPlateLetters[c]);
    snprintf(platePrefixes[c], sizeof platePrefixes[c], "AOHC%c", kFlagLetters[c]);
    kinds.push_back({flags[c], flagPrefixes[c], 42, 50, 3, flagPaint[c]});
    kinds.push_back({plates[c], platePrefixes[c], 50, 24, 3, platePaint[c]});
  }
  kinds.push_back({"adoplfa.def", "AOARL", 11, 24, 3, LeftArrow});
  kinds.push_back({"adoprta.def", "AOARR", 11, 24, 3, RightArrow});
  kinds.push_back({"SlideBuH.def", "SLDBH", 16, 16, 5, SliderPiece});
  kinds.push_back({"ScnrStar.def", "SCSTAR", 48, 32, 18, Bonus});
  AddSampleSpriteKinds(kinds, sprites);
}

void AddSampleOptionsGeneralTexts(std::vector<std::string>& lines) {
  const std::pair<int, const char*> known[] = {
      {502, "Advanced options"},
      {516, "Advanced options"},
      {517, "Who plays each colour, and with what town, hero and bonus"},
      {518, "Player"},
      {519, "Town"},
      {520, "Hero"},
      {521, "Bonus"},
      {522, "Turn duration"}};
  for (const auto& [line, text] : known)
    if (line < static_cast<int>(lines.size())) lines[static_cast<size_t>(line)] = text;
}
