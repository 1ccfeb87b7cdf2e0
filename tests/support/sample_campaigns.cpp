/*
 * Builds the sample set's seven campaigns in memory: their files, text tables, pictures and button
 * sprites. The table kCampaigns drives most of it, so the files, narration, region texts and
 * picture names agree because they read the same rows. Painters draw either palette indexes on a
 * Canvas8 or packed colours pushed row by row, and the public functions collect the results or
 * append them to the caller's lists. Functions that take a table of lines or rows replace entries
 * in place, so the caller has to fill that table first. Picture names made at run time are held by
 * Kept, the one store that grows between calls.
 */
#include "support/sample_campaigns.h"

#include <cmath>
#include <cstdio>
#include <deque>
#include <utility>

#include "support/campaign_writer.h"
#include "support/sample_bitmaps.h"
#include "support/sample_hd.h"
#include "support/sample_maps.h"
#include "support/text_table_writer.h"

// Capitals in the fonts' 3 x 5 face, dot pixels a dot, at (x, y).
void SampleLetters(Canvas8& c, const char* text, int x, int y, int dot, uint8_t index) {
  // A letter advances by 4 * dot: three columns of dots and one blank column. Each lit dot becomes
  // a dot x dot square, and unlit dots leave the canvas as it was, so the face under the word
  // shows through.
  for (const char* p = text; *p; ++p, x += 4 * dot)
    for (int gy = 0; gy < 5; ++gy)
      for (int gx = 0; gx < 3; ++gx)
        if (SampleFaceDot(*p, gx, gy)) c.Fill(x + gx * dot, y + gy * dot, dot, dot, index);
}
// The width from the first letter's left edge to the last one's right edge, without the blank
// column after it. "BEGIN" with dot 3 gives 5 * 12 - 3 = 57. It has to follow the advance in
// SampleLetters, or words are no longer centred.
int SampleLettersWidth(const char* text, int dot) {
  const int n = static_cast<int>(std::char_traits<char>::length(text));
  return n * 4 * dot - dot;
}

// A button with a word: up, down (darker, the word moved), dead (grey), highlighted (lighter rim).
Canvas8 SampleWordButton(int w, int h, const char* word, int frame, uint8_t ramp) {
  Canvas8 c(w, h);
  const uint8_t face = frame == 2 ? uint8_t{ART_GREY} : ramp;
  // The whole canvas is filled with the rim's shade and the face is laid over it 3 pixels in, so
  // the order of the two fills matters.
  c.Fill(0, 0, w, h, ArtShade(ART_GOLD, frame == 3 ? 30 : frame == 1 ? 10 : 18));
  c.Fill(3, 3, w - 6, h - 6, ArtShade(face, frame == 1 ? 6 : 10));
  // Dot 3 is as large as the smallest button allows: "VIDEO" is 57 wide on a face of 58 (64 - 6).
  // The pressed frame's shift of one pixel moves it from x 3 to x 4, so it ends on the face's last
  // column, 60.
  const int dot = h >= 60 ? 4 : 3;
  const int shift = frame == 1 ? 1 : 0;
  SampleLetters(c, word, (w - SampleLettersWidth(word, dot)) / 2 + shift, (h - 5 * dot) / 2 + shift, dot,
                ArtShade(frame == 2 ? uint8_t{ART_GREY} : uint8_t{ART_GOLD}, frame == 2 ? 18 : 28));
  return c;
}

namespace {

// The seven campaigns of the set: the catalogue's file, number, layout, code, name and story, and the
// scenarios on the layout's first regions (a layout's other regions stay empty).
struct SampleCampaign {
  const char* file;
  uint32_t number;
  // Matches a layout number in SampleCampaignTextLines. The seven rows use 1 to 7 once each, and
  // layout 0 has no campaign.
  int8_t layout;
  // The middle part of the bonus pictures' names: "g1" gives "cbong1a1.pcx".
  const char* code;
  const char* name;
  const char* description;
  // Stems of the region pictures' names: "G1A" gives "G1A_en.pcx". The first three have to be set,
  // as SampleCampaignBitmaps turns them into strings; the fourth may be null and is not read
  // there.
  const char* regionCodes[4];
  const char* scenarios[3];
  // The campaign's first text number; scenario i uses textBase + i in the narration and region
  // tables. Both tables have 24 rows, so the base can be 20 at most: the region table writes row
  // textBase + 2 + 1 = 23, its last.
  int textBase;
  const char* speaker;
  uint8_t ramp;
};
// Text ranges must not overlap. The bases 0, 3, 7, 10, 13, 16 and 20 leave the numbers 6 and 19
// without a scenario, and those keep the filler texts. SampleCampaignHelpRows' texts follow this
// order too, by position and not by name.
const SampleCampaign kCampaigns[7] = {
    {"Good1.z8c",
     0,
     1,
     "g1",
     "The Green March",
     "The wardens of the march ride out to free the valley farms from the raiders of the hills.",
     {"G1A", "G1B", "G1C", nullptr},
     {"The Ford at Dawn", "Smoke over Millbrook", "The Hill Fort"},
     0,
     "Warden Aldis",
     ART_GREEN},
    {"Good2.z8c",
     1,
     2,
     "g2",
     "The Wardens' Second War",
     "The raiders are gone, but a fleet of strangers lands on the silver coast.",
     {"G2A", "G2B", "G2C", "G2D"},
     {"Salt and Sails", "The Lighthouse", "Harbour Fires"},
     3,
     "Captain Orrin",
     ART_BLUE},
    {"Neutral1.z8c",
     2,
     6,
     "n1",
     "Between Two Rivers",
     "The river folk keep to no side; this year both sides come to their ferries.",
     {"N1A", "N1B", "N1CD", nullptr},
     {"The Ferryman's Toll", "Reeds and Arrows", "The Delta Moot"},
     7,
     "Ferrywoman Tam",
     ART_BLUE},
    {"Good3.z8c",
     3,
     3,
     "g3",
     "The Last Stand",
     "Every warden left in the land gathers behind one wall for the winter.",
     {"G3A", "G3B", "G3C", nullptr},
     {"The Long Retreat", "Snow on the Wall", "The Last Gate"},
     10,
     "Warden Aldis",
     ART_GREEN},
    {"Evil1.z8c",
     4,
     4,
     "e1",
     "The Ash Crown",
     "A warlord of the burnt lands takes back the crown his fathers lost.",
     {"E1A", "E1B", "E1C", nullptr},
     {"Cinders", "The Black Road", "The Throne of Ash"},
     13,
     "Lord Carrow",
     ART_RED},
    {"Evil2.z8c",
     5,
     5,
     "e2",
     "The Iron Wastes",
     "Crowned at last, the warlord turns his smiths and his armies to the east.",
     {"E2A", "E2B", "E2D", "E2C"},
     {"The Forges", "A Road of Iron", "The Burning Bridge"},
     16,
     "Lord Carrow",
     ART_RED},
    {"Secret1.z8c",
     6,
     7,
     "s1",
     "The Hidden Isle",
     "A boat without a crew waits at the shore for whoever has won every war.",
     {"S1A", "S1C", "S1B", nullptr},
     {"The Empty Boat", "The Fog Bank", "The Isle's Heart"},
     20,
     "The Boatman",
     ART_GREY},
};

// A scenario's map: the sample map "Amberfield" under the scenario's own name and story.
std::string ScenarioMap(const char* name, const char* campaign) {
  MapFileSpec spec;
  // Fills the whole spec, so it has to come before the fields below are replaced.
  BuildMapFixture("Amberfield", spec);
  spec.header.name = name;
  spec.header.description = std::string("A chapter of ") + campaign + ": a full treasury is the victory.";
  // Won by gold (resource 6) of CAMPAIGN_SAMPLE_GOLD.
  spec.header.victoryKind = 2;
  // The fixture's own details would otherwise stay in front of the new ones and shift them. The
  // result is seven bytes: 1, 0, the resource number 6, then the amount.
  spec.header.victoryDetails.clear();
  for (uint8_t b : {uint8_t{1}, uint8_t{0}, uint8_t{6}})
    spec.header.victoryDetails.push_back(static_cast<char>(b));
  // The amount goes in as four bytes, lowest first: 2000, for example, is 0x7D0 and would be
  // stored as D0 07 00 00.
  for (int i = 0; i < 4; ++i)
    spec.header.victoryDetails.push_back(static_cast<char>((CAMPAIGN_SAMPLE_GOLD >> (8 * i)) & 0xFF));
  return GzipBytes(BuildMapFile(spec));
}

// Names that must outlive the tables that point at them.
const char* Kept(const std::string& name) {
  // A deque keeps its elements in place when one is added at the end. In a vector the strings
  // would move as it grows, and pointers handed out earlier would dangle. Entries are not removed,
  // and a repeated name is stored again.
  static std::deque<std::string> names;
  names.push_back(name);
  return names.back().c_str();
}

// Packs a colour as 0xRRGGBB: (210, 170, 60) becomes 0xD2AA3C. Each channel is clamped first,
// since a sum above 255 or below 0 would spill into the neighbouring channels' bits.
uint32_t Rgb(int r, int g, int b) {
  auto clamp = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  return clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

// This and the next four painters fix the size, word and ramp, leaving the frame number as the one
// parameter, the form the sprite table in AddSampleCampaignSprites takes. The sizes here are
// repeated in that table and have to change together.
Canvas8 BeginButton(int frame) {
  return SampleWordButton(146, 40, "BEGIN", frame, ART_GREEN);
}
Canvas8 CancelButton(int frame) {
  return SampleWordButton(146, 40, "CANCEL", frame, ART_RED);
}
Canvas8 RestartButton(int frame) {
  return SampleWordButton(146, 40, "RESTART", frame, ART_BLUE);
}
Canvas8 VideoButton(int frame) {
  return SampleWordButton(64, 30, "VIDEO", frame, ART_BROWN);
}
Canvas8 BackButton(int frame) {
  return SampleWordButton(132, 106, "BACK", frame, ART_BLUE);
}
// The map size's badge: small, medium, large, extra large; a bar as long as the size.
Canvas8 MapSizeBadge(int frame) {
  Canvas8 c(29, 23);
  c.Well(0, 0, 29, 23, ArtShade(ART_GOLD, 20), ArtShade(ART_BROWN, 4));
  // The bar grows by 5 pixels a frame: 5 wide for frame 0, 20 for frame 3.
  c.Fill(4, 9, 5 + frame * 5, 5, ArtShade(ART_GOLD, 26));
  return c;
}

// A region of a layout's map: a rounded field of the campaign's colour with a rim; chosen: gold and
// bright; completed: greyed with a green check.
SampleIndexedBitmap RegionPicture(const std::string& code, int kind, uint8_t ramp) {
  constexpr int w = 72, h = 64;
  // Kind 0 is the plain region, 1 the chosen one and 2 the completed one. The name is built at run
  // time, so it goes through Kept to outlive this call.
  SampleIndexedBitmap b{Kept(code + (kind == 0 ? "_en.pcx" : kind == 1 ? "_se.pcx" : "_co.pcx")), w, h, {}};
  Canvas8 c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Scales the position so that the ellipse inscribed in the picture has radius 1: x = 36
      // gives 0 and x = 71 gives 35 / 35 = 1.
      const double dx = (x - w / 2.0) / (w / 2.0 - 1), dy = (y - h / 2.0) / (h / 2.0 - 1);
      // Five gentle lobes around the edge, which move it between about 0.88 and 1.12 of the
      // ellipse. The length of the code only turns the lobes, so codes of equal length share an
      // outline.
      const double wobble = 0.12 * std::sin(5 * std::atan2(dy, dx) + code.size());
      const double r = std::sqrt(dx * dx + dy * dy) + wobble;
      // Pixels outside keep the canvas's initial index.
      if (r > 1) continue;
      const bool rim = r > (kind == 1 ? 0.78 : 0.86);
      // Noise of 0 to 255 becomes a grain of 0 to 3 in blocks of 2 x 2 pixels. The code's last
      // letter is the seed, so the three kinds of one region share their grain; the code must not
      // be empty.
      const int grain = ArtNoise(x / 2, y / 2, static_cast<int>(code[code.size() - 1])) / 64;
      uint8_t index =
          kind == 2 ? ArtShade(ART_GREY, 10 + grain) : ArtShade(ramp, (kind == 1 ? 20 : 12) + grain);
      // The rim replaces the field's shade, so it is chosen last. On the chosen region it starts
      // at 0.78 instead of 0.86 and is therefore wider as well as brighter.
      if (rim) index = ArtShade(ART_GOLD, kind == 1 ? 30 : kind == 2 ? 12 : 22);
      c.Set(x, y, index);
    }
  // The check is drawn after the field so that it lies on top. A short stroke falls from (22, 30)
  // to (33, 35), and a long one climbs from (28, 41) to (50, 19); the 4 x 4 squares overlap, so
  // steps of two pixels leave no gaps.
  if (kind == 2)
    for (int i = 0; i < 12; ++i) {
      c.Fill(22 + i, 30 + i / 2, 4, 4, ArtShade(ART_GREEN, 26));
      c.Fill(28 + i * 2, 35 - i * 2 + 6, 4, 4, ArtShade(ART_GREEN, 26));
    }
  // Takes over the canvas's pixels without a copy; the canvas is not used afterwards.
  b.indexes = std::move(c.p.indexes);
  return b;
}

// A bonus: gold (a pile of coins), troops (a shield) or an artifact (a gem), on the campaign's colour.
SampleIndexedBitmap BonusPicture(const char* code, char scenario, int bonus, uint8_t ramp) {
  char name[32];
  // Campaign "g1", scenario 'b', bonus 3 gives "cbong1b3.pcx". The buffer is local, so the name is
  // passed through Kept below.
  snprintf(name, sizeof name, "cbon%s%c%d.pcx", code, scenario, bonus);
  Canvas8 c(58, 64);
  // The background brightens by two shades with each scenario: 6 for 'a', 8 for 'b' and 10 for
  // 'c'.
  c.Well(0, 0, 58, 64, ArtShade(ART_GOLD, 18), ArtShade(ramp, 6 + (scenario - 'a') * 2));
  if (bonus == 1) {
    // Four bars stacked upwards, each 8 narrower than the one below and moved in by 4 to stay
    // centred: 34 wide at y 44, 10 wide at y 20.
    for (int i = 0; i < 4; ++i) c.Fill(12 + 4 * i, 44 - 8 * i, 34 - 8 * i, 7, ArtShade(ART_GOLD, 28 - 2 * i));
  } else if (bonus == 2) {
    c.Fill(17, 12, 24, 26, ArtShade(ART_RED, 18));
    // The shield's point: twelve rows below the body, each two pixels narrower, from 24 down to 2.
    for (int i = 0; i < 12; ++i) c.Fill(17 + i, 38 + i, 24 - 2 * i, 1, ArtShade(ART_RED, 18));
    c.Fill(27, 14, 4, 30, ArtShade(ART_GOLD, 26));
  } else {
    ShadedBall(c, 29, 32, 14, ART_BLUE, 28, 4);
  }
  return {Kept(name), 58, 64, std::move(c.p.indexes)};
}

// The briefing's panel: dark wood, lighter wells where the campaign's and the scenario's texts stand and
// where the bonuses are shown.
SampleIndexedBitmap BriefPanel() {
  Canvas8 c(330, 585);
  for (int y = 0; y < 585; ++y)
    for (int x = 0; x < 330; ++x) c.Set(x, y, ArtShade(ART_BROWN, 5 + ArtNoise(x / 3, y / 2, 91) / 96));
  c.Fill(0, 0, 330, 3, ArtShade(ART_GOLD, 20));
  c.Fill(0, 582, 330, 3, ArtShade(ART_GOLD, 20));
  c.Fill(0, 0, 3, 585, ArtShade(ART_GOLD, 20));
  c.Fill(327, 0, 3, 585, ArtShade(ART_GOLD, 20));
  c.Well(20, 12, 292, 194, ArtShade(ART_GOLD, 12), ArtShade(ART_BROWN, 2));
  c.Well(20, 204, 292, 186, ArtShade(ART_GOLD, 12), ArtShade(ART_BROWN, 2));
  c.Well(20, 394, 292, 30, ArtShade(ART_GOLD, 12), ArtShade(ART_BROWN, 2));
  c.Well(20, 424, 292, 102, ArtShade(ART_GOLD, 12), ArtShade(ART_BROWN, 2));
  return {"campbrf.pcx", 330, 585, std::move(c.p.indexes)};
}

SampleIndexedBitmap CheckMark() {
  Canvas8 c(42, 40);
  for (int i = 0; i < 10; ++i) c.Fill(6 + i, 18 + i, 6, 6, ArtShade(ART_GREEN, 24));
  // The long stroke starts at (16, 28), next to where the short one ends at (15, 27), and rises
  // three pixels for every two across, up to (33, 3).
  for (int i = 0; i < 18; ++i) c.Fill(16 + i, 28 - i * 3 / 2, 6, 6, ArtShade(ART_GREEN, 24));
  c.Ring(ArtShade(ART_GREY, 2));
  return {"CampChk.pcx", 42, 40, std::move(c.p.indexes)};
}

// A layout's map: land of the campaign's kind over the whole screen, the briefing's panel covers the
// right side.
SampleTrueColourBitmap LayoutMap(const char* name, int kind) {
  SampleTrueColourBitmap b{name, 800, 600, {}};
  b.rgb.reserve(800 * 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      // Two layers of noise: fine blocks of 6 pixels add 0 to 15 and broad blocks of 23 add 0 to
      // 31, so n runs from 0 to 46. The kind is part of both seeds, so maps of one kind come out
      // identical apart from the name.
      const int n = ArtNoise(x / 6, y / 6, 40 + kind) / 16 + ArtNoise(x / 23, y / 23, 50 + kind) / 8;
      // The distance, measured straight up or down, to a winding line that swings between y 180
      // and y 420. Kind 1 alone uses it, painting water where it is under 14.
      const double river = std::abs(y - (300 + 120 * std::sin(x / 90.0)));
      uint32_t c;
      if (kind == 0)
        c = Rgb(60 + n, 120 + n, 50 + n / 2);
      else if (kind == 1)
        c = river < 14 ? Rgb(50, 90 + n, 160 + n) : Rgb(150 + n, 140 + n, 90 + n / 2);
      else
        c = Rgb(90 + n, 40 + n / 2, 30 + n / 3);
      b.rgb.push_back(c);
    }
  return b;
}

// A campaign's picture on the choice screen, 200 x 116: a sky, hills in the campaign's colours and a
// banner; the secret campaign's is dark.
SampleTrueColourBitmap CampaignPicture(const char* name, int r, int g, int bl) {
  SampleTrueColourBitmap b{name, 200, 116, {}};
  for (int y = 0; y < 116; ++y)
    for (int x = 0; x < 200; ++x) {
      // The skyline lies at y 70, give or take 22. The colour values r and g also serve as the
      // phases of the two waves, so changing a campaign's colours changes the shape of its hills.
      const double hill = 70 + 14 * std::sin(x / 23.0 + r) + 8 * std::sin(x / 9.0 + g);
      const bool rim = x < 3 || y < 3 || x >= 197 || y >= 113;
      const bool pole = x >= 150 && x < 153 && y >= 20 && y < 80;
      const bool flag = x >= 153 && x < 180 && y >= 20 && y < 38;
      uint32_t c =
          y < hill ? Rgb(r / 3 + y, g / 3 + y, bl / 2 + 60 + y / 2) : Rgb(r - (y - 70), g - (y - 70), bl / 2);
      // Later tests win where shapes meet: the pole and the flag cover the hills and the sky, and
      // the rim covers everything.
      if (pole) c = Rgb(80, 60, 40);
      if (flag) c = Rgb(r + 40, g + 40, bl + 40);
      if (rim) c = Rgb(210, 170, 60);
      b.rgb.push_back(c);
    }
  return b;
}

// The choice screen's backdrop: dark stone with a frame around each campaign's place and the title band.
SampleTrueColourBitmap ChoiceBackdrop() {
  SampleTrueColourBitmap b{"campback.pcx", 800, 600, {}};
  // The top left corner of each picture's place. The place is 200 x 116, the size CampaignPicture
  // draws, and the frame adds 6 pixels on each side. The places are far enough apart that no frame
  // reaches another's hole.
  static const int kPlaces[7][2] = {{90, 72},  {42, 244},  {313, 244}, {33, 414},
                                    {539, 72}, {585, 244}, {404, 414}};
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const int n = ArtNoise(x / 4, y / 4, 61) / 12;
      uint32_t c = Rgb(40 + n, 38 + n, 50 + n);
      for (const auto& p : kPlaces) {
        const bool inside = x >= p[0] - 6 && x < p[0] + 206 && y >= p[1] - 6 && y < p[1] + 122;
        const bool hole = x >= p[0] && x < p[0] + 200 && y >= p[1] && y < p[1] + 116;
        if (inside && !hole) c = Rgb(170, 130, 50);
        if (hole) c = Rgb(20, 20, 28);
      }
      b.rgb.push_back(c);
    }
  return b;
}

// The frame of the intro and end-of-campaign videos: carved stone around a dark window of 640 x 360 at
// (80, 187), where the video plays.
SampleTrueColourBitmap IntroRim() {
  SampleTrueColourBitmap b{"IntroRim.pcx", 800, 600, {}};
  b.rgb.reserve(800 * 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const int n = ArtNoise(x / 5, y / 5, 77) / 10;
      const bool window = x >= 80 && x < 720 && y >= 187 && y < 547;
      // Eight pixels around the window on every side; leaving the window out keeps the two areas
      // apart.
      const bool rim = x >= 72 && x < 728 && y >= 179 && y < 555 && !window;
      const bool band = y >= 40 && y < 150 && x >= 120 && x < 680;
      uint32_t c = Rgb(92 + n, 86 + n, 80 + n);
      if (band) c = Rgb(60 + n / 2, 40 + n / 2, 30);
      if (rim) c = Rgb(200, 160, 60);
      if (window) c = Rgb(8, 8, 12);
      b.rgb.push_back(c);
    }
  return b;
}

// The secret campaign's place while it is locked: a dark panel with a padlock.
SampleTrueColourBitmap LockedPanel() {
  SampleTrueColourBitmap b{"campnosc.pcx", 238, 143, {}};
  for (int y = 0; y < 143; ++y)
    for (int x = 0; x < 238; ++x) {
      const bool rim = x < 3 || y < 3 || x >= 235 || y >= 140;
      const double dx = x - 119, dy = y - 58;
      // The upper half of a ring around (119, 58), with a radius between 16 and 24. It stops at y
      // 58, where the body begins, and its outer width matches the body's 48 pixels.
      const bool shackle = dy < 0 && std::abs(std::sqrt(dx * dx + dy * dy) - 20) < 4;
      const bool body = x >= 95 && x < 143 && y >= 58 && y < 100;
      uint32_t c = Rgb(30, 28, 34);
      if (shackle) c = Rgb(150, 150, 160);
      if (body) c = Rgb(180, 140, 50);
      if (rim) c = Rgb(110, 90, 50);
      b.rgb.push_back(c);
    }
  return b;
}

// Place names of the layouts' regions where no campaign of the set stands.
const char* const kPlaces[] = {"the northern fens", "the old road",  "the salt flats", "the pine ridge",
                               "the marsh towns",   "the high pass", "the east coast", "the quiet lake"};

}  // namespace

// Adds one file for each campaign and then the layouts' text table to the caller's list; entries
// already there are kept.
void AddSampleCampaignFiles(std::vector<LodFixtureEntry>& languageBitmaps) {
  for (const SampleCampaign& c : kCampaigns) {
    CampaignFileSpec spec;
    spec.number = c.number;
    spec.layout = c.layout;
    spec.name = c.name;
    spec.description = c.description;
    for (int i = 0; i < 3; ++i) {
      CampaignScenarioSpec s;
      s.name = c.scenarios[i];
      s.map = ScenarioMap(c.scenarios[i], c.name);
      // Each scenario opens once the one before it is won.
      if (i > 0) s.prerequisites = {i - 1};
      spec.scenarios.push_back(s);
    }
    languageBitmaps.push_back({c.file, BuildCampaignFile(spec), 1, false});
  }
  // Beside the files rather than among the start-up tables: a missing one only leaves the layouts
  // without their texts.
  languageBitmaps.push_back({"camptext.txt", BuildTextTable(SampleCampaignTextLines()), 2, false});
}

std::vector<std::string> SampleCampaignTextLines() {
  // The number of regions in each layout, by layout number. They fix how many lines each block
  // has, so a change here moves all the blocks after it.
  static const int kRegions[8] = {31, 3, 4, 3, 7, 4, 3, 3};
  std::vector<std::string> lines = {"",
                                    "The Wide Lands",
                                    "The Green March",
                                    "The Silver Coast",
                                    "The Last Stand",
                                    "The Ash Crown",
                                    "The Iron Wastes",
                                    "Between Two Rivers",
                                    "The Hidden Isle"};
  for (int layout = 0; layout < 8; ++layout) {
    lines.push_back("");
    lines.push_back("Regions of " + lines[static_cast<size_t>(layout + 1)]);
    // Stays null for layout 0, which no campaign uses, so all 31 of its regions get the filler
    // text.
    const SampleCampaign* campaign = nullptr;
    for (const SampleCampaign& c : kCampaigns)
      if (c.layout == layout) campaign = &c;
    for (int i = 0; i < kRegions[layout]; ++i) {
      // A campaign has three scenarios, so regions from the fourth on must take the filler: layout
      // 4 gets three chapters and four fillers.
      if (campaign && i < 3)
        lines.push_back(std::string(campaign->scenarios[i]) + ": a chapter of " + campaign->name + ".");
      else
        lines.push_back(std::string("Nothing stirs in ") + kPlaces[(layout + i) % 8] + ".");
    }
  }
  return lines;
}

std::vector<std::string> SampleCampaignBonusLines() {
  static const char* const kBonuses[3] = {"Start with two thousand more gold.",
                                          "Start with a band of archers at the hero's side.",
                                          "Start with a cloak of the wanderer."};
  std::vector<std::string> lines = {"Campaign bonuses"};
  // Up to the secret campaign's last: bonus-text base 58, three scenarios of three.
  for (int i = 0; i < 67; ++i) lines.push_back(kBonuses[i % 3]);
  return lines;
}

std::vector<std::vector<std::string>> SampleCampaignNarrationRows() {
  // Rows by text number: the campaign's text base plus the scenario; the last row is the interlude.
  std::vector<std::vector<std::string>> rows;
  // All 24 rows exist before any is replaced, since the loop below assigns by index and does not
  // add rows.
  for (int n = 0; n < 24; ++n) rows.push_back({"Herald", "The herald has no news of this land yet."});
  for (const SampleCampaign& c : kCampaigns)
    for (int i = 0; i < 3; ++i)
      rows[static_cast<size_t>(c.textBase + i)] = {
          c.speaker,
          std::string("So begins ") + c.scenarios[i] + ". " + c.description +
              " Gather your forces, watch the roads and fill the treasury before the enemy comes."};
  // The highest scenario row is 20 + 2 = 22, so the interlude does not replace a campaign's text.
  rows[23] = {"Herald", "Between the wars the land rests for one short winter."};
  return rows;
}

std::vector<std::string> SampleCampaignRegionLines() {
  // Row 0 is the heading; text number n stands in row n + 1.
  std::vector<std::string> lines(24, "A land the chronicles have not reached.");
  lines[0] = "Regions";
  for (const SampleCampaign& c : kCampaigns)
    for (int i = 0; i < 3; ++i)
      lines[static_cast<size_t>(c.textBase + i + 1)] =
          std::string(c.scenarios[i]) + ": one of the lands of " + c.name + ".";
  return lines;
}

// Replaces single lines of a table the caller has already built. A number past its end is skipped
// rather than added, so a short table keeps its length and lacks those texts.
void AddSampleCampaignGeneralTexts(std::vector<std::string>& lines) {
  const std::pair<int, const char*> known[] = {
      {39, "Campaign:"},
      {72, "Choose a bonus:"},
      {391, "Ally"},
      {392, "Enemies"},
      {497, "Scenario:"},
      // The sample campaigns' scenarios are won and lost by a full treasury.
      {78, "Hero"},
      {79, "Specialty"},
      {279, "Your treasury is full, and the land is yours."},
      {280, "An enemy's treasury is full first. The land is lost."}};
  for (const auto& [line, text] : known)
    if (line < static_cast<int>(lines.size())) lines[static_cast<size_t>(line)] = text;
}

std::string SampleCreditsFile() {
  const char* const lines[] = {"Ardentfall",
                               "",
                               "Made by the Ardentfall team",
                               "",
                               "Design and rules",
                               "The wardens of the rule book",
                               "",
                               "Pictures and words",
                               "Drawn in code, line by line",
                               "",
                               "Thank you for playing."};
  // The credits are one quoted cell below the heading row. Lines inside it end in a bare line
  // feed, while CR LF ends a row, so the two must not be mixed. The texts are not escaped, so a
  // double quote in one of them would end the cell early.
  std::string text = "Credits\r\n\"";
  for (const char* line : lines) text += std::string(line) + "\n";
  return text + "\"\r\n";
}

// Puts the campaigns' help into rows 467 to 473, the same text in both columns. Rows the table
// does not have are left out.
void AddSampleCampaignHelpRows(std::vector<std::vector<std::string>>& rows) {
  const char* const texts[7] = {"The Green March: free the valley farms.",
                                "The wardens' second war.",
                                "Between Two Rivers: the ferries' year.",
                                "The wardens' last stand.",
                                "The Ash Crown: a warlord's return.",
                                "The burnt lands march again.",
                                "The hidden isle."};
  for (int i = 0; i < 7; ++i)
    if (static_cast<size_t>(467 + i) < rows.size()) rows[static_cast<size_t>(467 + i)] = {texts[i], texts[i]};
}

// Gives the panel, the check mark and 18 pictures for each campaign: three regions in three kinds,
// and three bonuses for each of three scenarios. That makes 2 + 7 * 18 = 128, with distinct names
// as long as the codes in kCampaigns differ.
std::vector<SampleIndexedBitmap> SampleCampaignBitmaps() {
  std::vector<SampleIndexedBitmap> b;
  b.push_back(BriefPanel());
  b.push_back(CheckMark());
  for (const SampleCampaign& c : kCampaigns) {
    for (int i = 0; i < 3; ++i)
      for (int kind = 0; kind < 3; ++kind) b.push_back(RegionPicture(c.regionCodes[i], kind, c.ramp));
    for (char scenario : {'a', 'b', 'c'})
      for (int bonus = 1; bonus <= 3; ++bonus) b.push_back(BonusPicture(c.code, scenario, bonus, c.ramp));
  }
  return b;
}

std::vector<SampleTrueColourBitmap> SampleCampaignTrueColourBitmaps() {
  std::vector<SampleTrueColourBitmap> b;
  b.push_back(ChoiceBackdrop());
  b.push_back(LockedPanel());
  // The colours are set here by hand, apart from the ramps in kCampaigns, so a campaign's look has
  // to be changed in both places.
  b.push_back(CampaignPicture("campgd1s.pcx", 90, 170, 90));
  b.push_back(CampaignPicture("campgd2s.pcx", 80, 150, 120));
  b.push_back(CampaignPicture("campneus.pcx", 170, 150, 110));
  b.push_back(CampaignPicture("campgd3s.pcx", 100, 180, 150));
  b.push_back(CampaignPicture("campev1s.pcx", 180, 60, 50));
  b.push_back(CampaignPicture("campev2s.pcx", 150, 50, 90));
  b.push_back(CampaignPicture("campscts.pcx", 70, 70, 160));
  b.push_back(LayoutMap("G1_bg.pcx", 0));
  b.push_back(LayoutMap("G2_bg.pcx", 1));
  b.push_back(LayoutMap("G3_bg.pcx", 0));
  b.push_back(LayoutMap("N1_bg.pcx", 1));
  b.push_back(LayoutMap("E1_bg.pcx", 2));
  b.push_back(LayoutMap("E2_bg.pcx", 2));
  b.push_back(LayoutMap("S1_bg.pcx", 1));
  b.push_back(IntroRim());
  return b;
}

void AddSampleCampaignSprites(std::vector<SampleSprite>& sprites) {
  // Each row gives the file's name, a short name, the width, the height, the number of frames and
  // the painter that is called for a frame.
  AddSampleSpriteKinds({{"CBBEGIB.DEF", "CBBEG", 146, 40, 4, BeginButton},
                        {"CBCANCB.DEF", "CBCAN", 146, 40, 4, CancelButton},
                        {"CBRESTB.DEF", "CBRES", 146, 40, 4, RestartButton},
                        {"CBVIDEB.DEF", "CBVID", 64, 30, 4, VideoButton},
                        {"cmpscan.def", "CMPSC", 132, 106, 4, BackButton},
                        {"scnrmpsz.def", "SCMPZ", 29, 23, 5, MapSizeBadge}},
                       sprites);
  // The buttons carry words: they live in each language folder's archive, all but the video button, which
  // the program looks for among the common sprites.
  for (size_t i = sprites.size() - 6; i < sprites.size(); ++i) sprites[i].localized = sprites[i].name != "CBVIDEB.DEF";
}
