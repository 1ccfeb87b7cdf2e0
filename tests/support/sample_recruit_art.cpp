/*
 * Paints the backgrounds of the recruitment window, its small pop-up and the castle page, along
 * with command buttons and war machine portraits, and fills in the texts that go with them.
 * Backgrounds are drawn on a canvas whose pixels Take then moves into a named bitmap. Sprites are
 * added only where the list has none of that name, so whatever was added earlier wins and the
 * order of the callers matters. Texts go into fixed rows of tables the caller owns.
 */
#include "support/sample_recruit_art.h"

#include <algorithm>
#include <cstdlib>

#include "game/creature.h"
#include "support/sample_bitmaps.h"
#include "support/text_table_writer.h"

namespace {

// The battle's creature frame: its size and the point the creature stands on.
constexpr int kCreatureFrameWidth = 450, kCreatureFrameHeight = 400;
constexpr int kCreatureFrameAnchorX = 218, kCreatureFrameAnchorY = 271;

// The first of the 32 entries a player-colour bitmap shows in its player's colours, dark to light.
constexpr uint8_t kPlayerFirst = 224;

// A dark stone plate with a rim in the player's colours.
Canvas8 Plate(int w, int h, int seed) {
  Canvas8 c(w, h, ArtShade(ART_BROWN, 6));
  // Noise is sampled at a third of the position, so the darker spots come out as blocks of 3 x 3
  // pixels.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (ArtNoise(x / 3, y / 3, seed) < 50) c.Set(x, y, ArtShade(ART_BROWN, 8));
  // Four shades light the rim from the upper left: top 22, left 18, right 14, bottom 12. The sides
  // are filled after the top and bottom and so own the corners.
  c.Fill(0, 0, w, 4, kPlayerFirst + 22);
  c.Fill(0, h - 4, w, 4, kPlayerFirst + 12);
  c.Fill(0, 0, 4, h, kPlayerFirst + 18);
  c.Fill(w - 4, 0, 4, h, kPlayerFirst + 14);
  c.Fill(4, 4, w - 8, 1, ArtShade(ART_GOLD, 20));
  return c;
}

// A sunken field: a dark inside with a light lower-right edge.
void Sunken(Canvas8& c, int x, int y, int w, int h) {
  // The three fills must keep this order. The light one reaches a pixel beyond the field on all
  // sides, the dark one covers it except for the last column and row, and the inside goes on top.
  // The arguments give the inside alone, so a caller must leave a pixel free around it.
  c.Fill(x - 1, y - 1, w + 2, h + 2, ArtShade(ART_GOLD, 16));
  c.Fill(x - 1, y - 1, w + 1, h + 1, ArtShade(ART_BROWN, 2));
  c.Fill(x, y, w, h, ArtShade(ART_BROWN, 4));
}

// The canvas loses its pixels here, so this has to be the last use of it.
SampleIndexedBitmap Take(const char* name, Canvas8& c) {
  return {name, c.p.width, c.p.height, std::move(c.p.indexes)};
}

SampleIndexedBitmap RecruitBackground() {
  Canvas8 c = Plate(485, 395, 61);
  // The fields mirror each other about the window's middle: 485 - 322 - 99 = 64 for the costs and
  // 485 - 246 - 67 = 172 for the counts. Moving one means moving its partner.
  Sunken(c, 15, 20, 456, 26);   // the title
  Sunken(c, 20, 60, 445, 140);  // the portraits
  Sunken(c, 64, 222, 99, 76);   // cost per troop
  Sunken(c, 322, 222, 99, 76);  // total cost
  Sunken(c, 172, 222, 67, 42);  // available
  Sunken(c, 246, 222, 67, 42);  // amount
  Sunken(c, 8, 370, 468, 18);   // the status line
  return Take("TPrcrt.pcx", c);
}

SampleIndexedBitmap QuickBackground() {
  // Each plate passes its own seed, which keeps the stone from repeating the same spots.
  Canvas8 c = Plate(161, 324, 62);
  Sunken(c, 10, 18, 141, 22);   // the name
  Sunken(c, 26, 180, 108, 20);  // the count
  Sunken(c, 28, 216, 104, 78);  // the cost
  return Take("crtoinfo.pcx", c);
}

// The castle's hall: stone with one framed bay per panel (seven, or eight).
SampleIndexedBitmap CastleBackground(const char* name, bool eighth) {
  Canvas8 c(800, 600, ArtShade(ART_GREY, 8));
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      // Blocks are 48 by 24 and each course is shifted by 20, so upright joints do not line up:
      // they fall at x 0 and 48 in the first course, at 28 and 76 in the second.
      const bool joint = y % 24 == 0 || (x + (y / 24) * 20) % 48 == 0;
      c.Set(x, y, joint ? ArtShade(ART_GREY, 5) : ArtShade(ART_GREY, 9 + ArtNoise(x / 4, y / 4, 63) / 86));
    }
  // The beam comes before the bays, because the top pair begins at y 21 and covers its lower rows.
  c.Fill(0, 0, 800, 30, ArtShade(ART_BROWN, 5));
  c.Fill(0, 29, 800, 1, ArtShade(ART_GOLD, 18));
  for (int p = 0; p < (eighth ? 8 : 7); ++p) {
    // Bays fill two columns from the top, so bay 5 lies at 394, 266. When there are only seven,
    // the last has no partner and moves to the middle at 196; of eight, it stays at 0 with bay 7
    // beside it. Its y of 399 is the fourth row's either way, 133 * 3.
    const int x = !eighth && p == 6 ? 196 : (p % 2 ? 394 : 0);
    const int y = !eighth && p == 6 ? 399 : 133 * (p / 2);
    Sunken(c, 10 + x, 22 + y, 386, 126);
    c.Fill(12 + x, 24 + y, 154, 20, ArtShade(ART_BROWN, 7));   // the creature's name
    c.Fill(12 + x, 114 + y, 154, 32, ArtShade(ART_BROWN, 7));  // the dwelling's name and count
  }
  // The lowest bays end at y 547 with their light edge, just clear of this strip.
  c.Fill(0, 552, 800, 48, ArtShade(ART_BROWN, 4));
  return Take(name, c);
}

SampleIndexedBitmap Divider() {
  Canvas8 c(23, 121, ArtShade(ART_BROWN, 6));
  c.Fill(10, 0, 3, 121, ArtShade(ART_GOLD, 18));
  // The lighter line runs down column 11, the exact middle of the 23.
  c.Fill(11, 0, 1, 121, ArtShade(ART_GOLD, 26));
  return Take("TPCaInfo.pcx", c);
}

// A creature's backdrop in the castle: a sky over the faction's land.
SampleIndexedBitmap Backdrop(const char* name, uint8_t sky, uint8_t ground, int seed) {
  Canvas8 c(100, 120);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 100; ++x) {
      // The noise changes only every ten columns, which gives the horizon flat steps instead of a
      // jagged edge.
      const int horizon = 80 + ArtNoise(x / 10, 0, seed) / 40;
      // The sky brightens from 10 at the top to 21 just above the horizon. Below it the ground
      // gains a shade every five rows, plus its grain.
      c.Set(x, y,
            y < horizon ? ArtShade(sky, 10 + y * 12 / horizon)
                        : ArtShade(ground, 8 + (y - horizon) / 5 + ArtNoise(x / 2, y / 2, seed) / 110));
    }
  return Take(name, c);
}

SampleIndexedBitmap Surround() {
  // One pixel of gold around 64 x 32, the size of the command buttons.
  Canvas8 c(66, 34, ArtShade(ART_GOLD, 12));
  c.Fill(1, 1, 64, 32, ArtShade(ART_BROWN, 3));
  return Take("Box64x32.pcx", c);
}

// A command button 64 x 32: normal, pressed (darker, moved by a pixel) and disabled (grey), with a glyph.
enum Glyph { GLYPH_MAXIMUM, GLYPH_BUY, GLYPH_CANCEL, GLYPH_LEAVE };
Canvas8 Button(int w, int h, Glyph glyph, int frame) {
  const uint8_t ramp = frame == 2              ? uint8_t{ART_GREY}
                       : glyph == GLYPH_CANCEL ? uint8_t{ART_RED}
                                               : uint8_t{ART_GREEN};
  const int shift = frame == 1 ? 1 : 0;
  Canvas8 c(w, h, ArtShade(ART_GOLD, frame == 1 ? 12 : 22));
  // The leave button keeps its brown face even when disabled, so there only the grey ink shows
  // that state.
  c.Fill(2, 2, w - 4, h - 4, ArtShade(glyph == GLYPH_LEAVE ? uint8_t{ART_BROWN} : ramp, frame == 1 ? 6 : 10));
  const uint8_t ink = ArtShade(frame == 2 ? ART_GREY : ART_GOLD, frame == 2 ? 18 : 28);
  // Glyphs are placed from the centre, which lets one function serve both the 64 x 32 and the 48 x
  // 40 buttons. The shift moves the whole glyph when pressed.
  const int cx = w / 2 + shift, cy = h / 2 + shift;
  switch (glyph) {
    case GLYPH_MAXIMUM:  // two arrows against a bar: all the way
      for (int k = 0; k < 8; ++k) {
        // Each column is two pixels shorter than the last, from 16 down to 2, which makes an
        // arrowhead pointing right. The second stands 12 pixels further on.
        c.Fill(cx - 14 + k, cy - 8 + k, 2, 16 - 2 * k, ink);
        c.Fill(cx - 2 + k, cy - 8 + k, 2, 16 - 2 * k, ink);
      }
      c.Fill(cx + 10, cy - 9, 3, 18, ink);
      break;
    case GLYPH_BUY:  // a tick
      for (int k = 0; k < 7; ++k) c.Fill(cx - 10 + k, cy + k - 2, 3, 3, ink);
      // The long stroke starts at cx - 4, cy + 4, exactly where the short one ended.
      for (int k = 0; k < 14; ++k) c.Fill(cx - 4 + k, cy + 4 - k, 3, 3, ink);
      break;
    case GLYPH_CANCEL:  // a cross
      for (int k = 0; k < 16; ++k) {
        c.Fill(cx - 8 + k, cy - 8 + k, 3, 2, ink);
        c.Fill(cx + 7 - k, cy - 8 + k, 3, 2, ink);
      }
      break;
    case GLYPH_LEAVE:  // a door with an arrow out of it
      c.Fill(cx - 12, cy - 14, 14, 28, ArtShade(ART_BROWN, 16));
      // The inner panel ends on the same row as the outer one, leaving a frame at the top and
      // sides but no sill.
      c.Fill(cx - 10, cy - 12, 10, 26, ArtShade(ART_BROWN, 22));
      for (int k = 0; k < 6; ++k) c.Fill(cx + 6 + k, cy - 6 + k, 2, 12 - 2 * k, ink);
      c.Fill(cx - 4, cy - 2, 10, 4, ink);
      break;
  }
  return c;
}

// A war machine for the recruitment portraits: a wooden body on two wheels, in the standing and idle
// groups. The kinds: catapult, ballista, first aid tent, ammunition cart.
SampleSprite WarMachine(int kind) {
  Canvas8 c(64, 80);
  // Kind 120 is taller, but subtracting the height from the top keeps the lower edge the same: 70
  // - 30 - 14 + 30 and 70 - 22 - 14 + 22 both give 56.
  const int body = kind == 120 ? 30 : 22;
  c.Fill(10, 70 - body - 14, 44, body, ArtShade(kind == 120 ? ART_RED : ART_BROWN, 16));
  c.Fill(12, 72 - body - 14, 40, body - 4, ArtShade(kind == 120 ? ART_RED : ART_BROWN, 22));
  if (kind == 118 || kind == 119) c.Fill(20, 18, 4, 40, ArtShade(ART_BROWN, 10));  // the arm
  if (kind == 120) c.Fill(30, 36, 4, 14, ArtShade(ART_GREY, 30));                  // a white cross
  if (kind == 120) c.Fill(25, 41, 14, 4, ArtShade(ART_GREY, 30));
  // Each wheel is a disc of radius 8 with a lighter hub of radius 3, tested by squared distance.
  for (int cx : {18, 46})
    for (int y = -8; y <= 8; ++y)
      for (int x = -8; x <= 8; ++x)
        if (x * x + y * y <= 64) c.Set(cx + x, 68 + y, ArtShade(ART_GREY, x * x + y * y <= 9 ? 24 : 8));
  c.Ring(1);
  const std::string frame = "RCWM" + std::to_string(kind) + ".pcx";
  // Framed as the battle's creatures are, so that portraits stand it on their bottom edge.
  DefFrameSpec f;
  f.name = frame;
  f.format = 1;
  f.stored = c.p;
  f.fullWidth = kCreatureFrameWidth;
  f.fullHeight = kCreatureFrameHeight;
  // Puts the middle of the 64 x 80 picture over the standing point and its lower edge on it: left
  // 218 - 32 = 186, top 271 - 80 = 191. A change to the canvas size must change the 32 and 80 as
  // well.
  f.croppedX = kCreatureFrameAnchorX - 32;
  f.croppedY = kCreatureFrameAnchorY - 80;
  SampleSprite sprite;
  sprite.name = CreatureSpriteName(kind);
  sprite.def.type = 66;
  sprite.def.width = kCreatureFrameWidth;
  sprite.def.height = kCreatureFrameHeight;
  sprite.def.palette = SampleArtPalette();
  // Both groups hold the same single frame, so the machine looks the same in either.
  sprite.def.groups = {{0, {f}}, {2, {f}}};
  return sprite;
}

bool HasSprite(const std::vector<SampleSprite>& sprites, const char* name) {
  return std::any_of(sprites.begin(), sprites.end(),
                     [name](const SampleSprite& s) { return s.name == name; });
}

}  // namespace

void AddSampleRecruitSprites(std::vector<SampleSprite>& sprites) {
  const std::vector<SampleSpriteKind> kinds = {
      {"ircbtns.def", "RCMAX", 64, 32, 3, [](int f) { return Button(64, 32, GLYPH_MAXIMUM, f); }},
      {"iBY6432.def", "RCBUY", 64, 32, 3, [](int f) { return Button(64, 32, GLYPH_BUY, f); }},
      {"iCN6432.def", "RCCAN", 64, 32, 3, [](int f) { return Button(64, 32, GLYPH_CANCEL, f); }},
      {"TPMage1.def", "RCLEA", 48, 40, 3, [](int f) { return Button(48, 40, GLYPH_LEAVE, f); }}};
  // The missing kinds are gathered first and added in one call, so a button sheet that another
  // part of the sample set supplied is left as it is.
  std::vector<SampleSpriteKind> missing;
  for (const SampleSpriteKind& kind : kinds)
    if (!HasSprite(sprites, kind.name)) missing.push_back(kind);
  AddSampleSpriteKinds(missing, sprites);
  // The check comes before the drawing, so a machine already in the list costs no canvas.
  for (int kind = 118; kind <= 121; ++kind)
    if (!HasSprite(sprites, CreatureSpriteName(kind))) sprites.push_back(WarMachine(kind));
}

std::vector<SampleIndexedBitmap> SampleRecruitBitmaps() {
  std::vector<SampleIndexedBitmap> bitmaps;
  bitmaps.push_back(RecruitBackground());
  bitmaps.push_back(QuickBackground());
  bitmaps.push_back(CastleBackground("TPCastl7.pcx", false));
  bitmaps.push_back(CastleBackground("TPCastl8.pcx", true));
  bitmaps.push_back(Divider());
  bitmaps.push_back(Surround());
  struct Land {
    const char* name;
    uint8_t sky, ground;
  };
  const Land lands[8] = {{"TPCasCas.pcx", ART_BLUE, ART_GREEN},  {"TPCasRam.pcx", ART_BLUE, ART_GREEN},
                         {"TPCasTow.pcx", ART_BLUE, ART_SAND},   {"TPCasInf.pcx", ART_RED, ART_BROWN},
                         {"TPCasNec.pcx", ART_PURPLE, ART_GREY}, {"TPCasDun.pcx", ART_GREY, ART_PURPLE},
                         {"TPCasStr.pcx", ART_GOLD, ART_BROWN},  {"TPCasFor.pcx", ART_GREEN, ART_BROWN}};
  // The seeds 70 to 77 give each land its own horizon and grain. The first two share both colours
  // and differ by nothing else.
  for (int k = 0; k < 8; ++k)
    bitmaps.push_back(Backdrop(lands[k].name, lands[k].sky, lands[k].ground, 70 + k));
  return bitmaps;
}

void AddSampleRecruitGeneralTexts(std::vector<std::string>& lines) {
  SetTableRow(lines, 17, "Recruit");
  SetTableRow(lines, 18, "The garrison has no room for another kind of creature.");
  SetTableRow(lines, 191, "Attack");
  SetTableRow(lines, 192, "Defence");
  SetTableRow(lines, 195, "Growth");
  SetTableRow(lines, 218, "Available:");
  SetTableRow(lines, 327, "The hero's backpack cannot hold so many war machines.");
  SetTableRow(lines, 347, "Unit cost");
  // The %s is a placeholder for a name, so a rewording has to keep it.
  SetTableRow(lines, 426, "Your army has no room for the %s.");
  SetTableRow(lines, 466, "Ready");
  SetTableRow(lines, 467, "Total cost");
}

void AddSampleRecruitHelpRows(std::vector<std::vector<std::string>>& rows) {
  const char* const help[3][2] = {
      {"Recruit as many as you can afford", "Sets the amount to the most you can pay for."},
      {"Recruit the chosen creatures", "Pays for the creatures and sends them to the army."},
      {"Leave without recruiting", "Closes this window."}};
  // Fills rows 485 to 487, the short text in the first cell and the longer explanation in the
  // second.
  for (size_t i = 0; i < 3; ++i) SetTableRow(rows, 485 + i, {help[i][0], help[i][1]});
}

std::vector<std::string> SampleCastleInfoLines() {
  // These are bare lines without keys, so their order is all that ties a text to its use.
  return {"How hard the creatures strike",
          "How well they ward off blows",
          "The damage of one blow",
          "The hit points of each creature",
          "How far they move in a turn",
          "How many come each week",
          "Leave the %s"};
}
