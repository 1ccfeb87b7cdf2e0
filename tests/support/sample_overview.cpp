/*
 * Paints the kingdom overview's pictures pixel by pixel and supplies its wording. A sprite's
 * drawing function takes a frame number and returns a finished canvas; the table in
 * AddSampleOverviewSprites ties that function to a sprite name, a size and a frame count, and
 * these must agree with the canvas it builds. The two large backgrounds skip that table and leave
 * as indexed bitmaps. The drawing functions share no changing state, but within each one later
 * shapes paint over earlier ones, so the order of the calls is part of the picture.
 */
#include "support/sample_overview.h"

#include <algorithm>

#include "game/hero.h"
#include "game/herotables.h"
#include "support/sample_bitmaps.h"

namespace {

// Entries 224 to 255 take the viewing player's colour.
uint8_t PlayerShade(int shade) {
  // The clamp keeps the result within 224 to 255. Without it a shade of 40 would give 264, which
  // wraps to 8 in a byte and lands outside the player's entries.
  return static_cast<uint8_t>(224 + std::clamp(shade, 0, 31));
}

// Frame numbers pick from this list by remainder, so reordering it recolours flags, skill badges
// and specialties together.
constexpr uint8_t kRamps[6] = {ART_RED, ART_BLUE, ART_GREEN, ART_GOLD, ART_SAND, ART_GREY};

Canvas8 Background() {
  Canvas8 c(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) c.Set(x, y, ArtShade(ART_BROWN, 5 + ArtNoise(x, y, 41) / 80));
  // A frame in the player's colour, the title strip's place and the mines' shelf.
  for (int k = 0; k < 3; ++k) {
    // Ring k lies k pixels in from the border and is 2 k shorter at each side's full length, so
    // the three nest without gaps. Their shades are 10, 16 and 22 from the outside in.
    c.Fill(k, k, 800 - 2 * k, 1, PlayerShade(10 + 6 * k));
    c.Fill(k, 599 - k, 800 - 2 * k, 1, PlayerShade(10 + 6 * k));
    c.Fill(k, k, 1, 600 - 2 * k, PlayerShade(10 + 6 * k));
    c.Fill(799 - k, k, 1, 600 - 2 * k, PlayerShade(10 + 6 * k));
  }
  c.Well(21, 3, 704, 22, PlayerShade(8), PlayerShade(14));
  // The shelf has to come before the wells below, which start inside it at y 493 and reach past
  // its lower edge.
  c.Well(16, 490, 713, 62, ArtShade(ART_GOLD, 14), ArtShade(ART_BROWN, 9));
  // A step of 80 puts the wells at x 19 to 499, the last ending at 568, clear of the wide one at
  // 589. Their width of 70 leaves 68 inside the rim, as wide as a mine picture.
  for (int i = 0; i < 7; ++i)
    c.Well(19 + 80 * i, 493, 70, 68, ArtShade(ART_GOLD, 18), ArtShade(ART_BROWN, 12));
  c.Well(589, 504, 128, 59, ArtShade(ART_GOLD, 18), ArtShade(ART_BROWN, 12));
  c.Well(3, 3, 18, 484, ArtShade(ART_GOLD, 12), ArtShade(ART_BROWN, 3));
  c.Well(745, 490, 54, 108, PlayerShade(6), ArtShade(ART_BROWN, 4));
  return c;
}

Canvas8 FlagColumn() {
  Canvas8 c(66, 398);
  c.Well(0, 0, 66, 398, ArtShade(ART_GOLD, 16), ArtShade(ART_BROWN, 7));
  // A well of 52 has 50 pixels inside its rim, exactly one flag frame. The last of the seven
  // starts at y 343 and ends at 394, within the column's 398.
  for (int i = 0; i < 7; ++i) c.Well(7, 1 + 57 * i, 52, 52, ArtShade(ART_GOLD, 10), ArtShade(ART_BROWN, 3));
  return c;
}

// The row panels: frames 0 to 3 an empty row, 4 a hero (worn view), 5 a hero (backpack view), 6 a town.
Canvas8 RowPanel(int frame) {
  Canvas8 c(701, 113);
  if (frame < 4) {
    // Only the parity of the frame matters here: 0 and 2 look alike, as do 1 and 3, which gives
    // rows of alternating shade.
    c.Well(0, 0, 701, 113, ArtShade(ART_BROWN, 3), ArtShade(ART_BROWN, 6 + (frame % 2)));
    return c;
  }
  for (int y = 0; y < 113; ++y)
    for (int x = 0; x < 701; ++x) c.Set(x, y, ArtShade(ART_SAND, 8 + ArtNoise(x, y, 7 + frame) / 110));
  c.Well(0, 0, 701, 113, ArtShade(ART_GOLD, 20), ArtShade(ART_SAND, 7));
  // Well fills its inside with one flat shade, so the grain goes on afterwards. The loops stay one
  // pixel off each border to spare the gold rim.
  for (int y = 1; y < 112; ++y)
    for (int x = 1; x < 700; ++x) c.Set(x, y, ArtShade(ART_SAND, 7 + ArtNoise(x, y, 7 + frame) / 110));
  const uint8_t rim = ArtShade(ART_BROWN, 4), dark = ArtShade(ART_BROWN, 9);
  c.Well(4, 5, 60, 66, rim, dark);
  if (frame == 6) {
    c.Well(68, 30, 40, 40, rim, dark);
    c.Well(110, 30, 40, 40, rim, dark);
    c.Well(242, 5, 60, 66, rim, dark);
    c.Well(474, 5, 60, 66, rim, dark);
    // Each wide field starts 11 pixels right of the well before it: 242 + 60 + 11 = 313 and 474 +
    // 60 + 11 = 545.
    for (int x : {313, 545}) c.Well(x, 2, 146, 74, ArtShade(ART_BROWN, 6), ArtShade(ART_SAND, 5));
    c.Fill(2, 76, 697, 1, ArtShade(ART_BROWN, 5));
    c.Fill(348, 77, 1, 34, ArtShade(ART_BROWN, 5));
    return c;
  }
  // Wells of 34 leave 32 inside the rim, the size of the small primary skill pictures.
  for (int i = 0; i < 4; ++i) c.Well(77 + 36 * i, 25, 34, 34, rim, dark);
  c.Fill(270, 44, 428, 1, ArtShade(ART_BROWN, 5));
  c.Fill(2, 76, 268, 1, ArtShade(ART_BROWN, 5));
  // The backpack view has one place fewer and starts 24 pixels later, which frees 24 pixels at
  // both ends of the strip. With nine places the last well ends at x 698, still inside the panel's
  // 701.
  const int first = frame == 5 ? 294 : 270, places = frame == 5 ? 8 : 9;
  for (int e = 0; e < places; ++e)
    c.Well(first + 48 * e - 1, 65, 46, 46, ArtShade(ART_GOLD, 14), ArtShade(ART_BROWN, 6));
  return c;
}

// A flag on a pole; its colour and emblem follow the structure's frame.
Canvas8 StructureFlag(int frame) {
  Canvas8 c(50, 50);
  // Four things vary with the frame: background shade, cloth ramp, ball size and ball colour.
  // Frame 13 gets shade 6 + 3 = 9, ramp 1 (blue) and radius 4 + 1 = 5. Shade and ramp repeat
  // together every 30 frames, so 0 and 30 differ only in radius, 4 against 6.
  c.Well(0, 0, 50, 50, ArtShade(ART_GOLD, 12), ArtShade(ART_BLUE, 6 + frame % 5));
  c.Fill(12, 6, 3, 40, ArtShade(ART_BROWN, 16));
  const uint8_t ramp = kRamps[frame % 6];
  c.Fill(15, 8, 24, 16, ArtShade(ramp, 20));
  ShadedBall(c, 27, 16, 4 + frame / 12 % 3, frame >= 56 ? ART_GOLD : ART_SAND, 26, 5);
  // The ground is drawn last to cover the foot of the pole, which runs down to y 45.
  c.Fill(8, 44, 34, 3, ArtShade(ART_GREEN, 12));
  return c;
}

// A mine's mouth with a heap of its resource: wood, mercury, ore, sulfur, crystal, gems, gold.
Canvas8 Mine(int kind) {
  Canvas8 c(68, 54);
  c.Well(0, 0, 68, 54, ArtShade(ART_BROWN, 6), ArtShade(ART_BLUE, 14));
  // Each row up is two pixels narrower and centred on x 34: 60 wide at y 44, 22 wide at y 25. The
  // shade rises from 10 to 19 towards the top.
  for (int i = 0; i < 20; ++i) c.Fill(34 - 30 + i, 44 - i, 60 - 2 * i, 1, ArtShade(ART_GREY, 10 + i / 2));
  c.Fill(27, 28, 14, 16, ArtShade(ART_BROWN, 2));
  constexpr uint8_t kHeaps[7] = {ART_BROWN, ART_GREY, ART_GREY, ART_GOLD, ART_RED, ART_GREEN, ART_GOLD};
  // The light tells apart kinds that share a ramp: mercury 28 and ore 12 are both grey, sulfur 26
  // and gold 30 both gold. Both tables need an entry for each kind.
  constexpr int kLight[7] = {18, 28, 12, 26, 22, 22, 30};
  for (int h = 0; h < 3; ++h) ShadedBall(c, 16 + 18 * h, 46, 6, kHeaps[kind % 7], kLight[kind % 7], 5);
  return c;
}

// Attack, defence, power, knowledge, experience, spell points.
Canvas8 SmallPrimary(int frame) {
  Canvas8 c(32, 32);
  c.Well(0, 0, 32, 32, ArtShade(ART_BROWN, 5), ArtShade(ART_SAND, 10));
  switch (frame) {
    case 0:
      // The blade is a chain of overlapping 2 x 2 blocks from the lower left to the upper right,
      // darkening from 28 to 22.
      for (int i = 0; i < 20; ++i) c.Fill(6 + i, 25 - i, 2, 2, ArtShade(ART_GREY, 28 - i / 3));
      break;
    case 1:
      ShadedBall(c, 16, 16, 11, ART_BLUE, 20, 5);
      break;
    case 2:
      c.Fill(14, 8, 3, 20, ArtShade(ART_BROWN, 18));
      ShadedBall(c, 15, 8, 5, ART_GREEN, 26, 5);
      break;
    case 3:
      c.Fill(6, 7, 20, 18, ArtShade(ART_RED, 12));
      c.Fill(8, 9, 16, 14, ArtShade(ART_SAND, 24));
      break;
    case 4:
      for (int i = 0; i < 10; ++i) c.Fill(16 - i, 5 + 2 * i, 2 * i + 1, 2, ArtShade(ART_GOLD, 24));
      break;
    // Frame 5 ends up here, and so would a frame number beyond it.
    default:
      ShadedBall(c, 16, 17, 9, ART_BLUE, 26, 5);
      // Rows widening from 1 to 7 pixels run into the top of the ball at y 8, which turns it into
      // a drop.
      for (int i = 0; i < 7; ++i) c.Fill(16 - i / 2, 4 + i, i + 1, 1, ArtShade(ART_BLUE, 20));
      break;
  }
  return c;
}

// Luck (clovers) and morale (banners): frame f shows the value f - 3 as that many marks, green above
// zero, red below, one grey mark at zero.
template <bool Morale>
Canvas8 Outlook(int frame) {
  Canvas8 c(30, 20);
  c.Well(0, 0, 30, 20, ArtShade(ART_BROWN, 5), ArtShade(ART_BROWN, 11));
  const int value = frame - 3;
  // At least one mark is drawn, or frame 3, whose value is 0, would be an empty plate.
  const int marks = std::max(1, std::abs(value));
  const uint8_t ramp = value > 0 ? ART_GREEN : value < 0 ? ART_RED : ART_GREY;
  for (int m = 0; m < marks; ++m) {
    // Centres the row of marks on x 15 at a spacing of 8: one mark at 15, two at 11 and 19, three
    // at 7, 15 and 23. A banner is 6 wide and a clover 7, so neighbours do not touch.
    const int cx = 15 - 4 * (marks - 1) + 8 * m;
    if (Morale) {
      c.Fill(cx - 1, 4, 2, 12, ArtShade(ART_BROWN, 20));
      c.Fill(cx + 1, 4, 4, 5, ArtShade(ramp, 22));
    } else {
      ShadedBall(c, cx, 10, 3, ramp, 24, 5);
    }
  }
  return c;
}

// A skill badge: frames 3 s + 2 + level (level 1 to 3) for skill s.
Canvas8 SmallSkill(int frame) {
  Canvas8 c(32, 32);
  c.Well(0, 0, 32, 32, ArtShade(ART_GOLD, 14), ArtShade(ART_BROWN, 10));
  // The first three frames belong to no skill and stay bare. They also have to leave before the
  // division below, which expects frame - 3 to be zero or more.
  if (frame < 3) return c;
  // Frame 10 gives 7 / 3 = 2 and 7 % 3 + 1 = 2, so skill 2 at level 2.
  const int skill = (frame - 3) / 3, level = (frame - 3) % 3 + 1;
  ShadedBall(c, 16, 13, 9, kRamps[skill % 6], 22, 5);
  // Ramps repeat after six skills, so the light bar moves 2 pixels right with each further six:
  // skills 1 and 7 are both blue, with bars at x 12 and 14.
  c.Fill(12 + skill / 6 * 2, 11, 6, 4, ArtShade(ART_SAND, 28));
  for (int p = 0; p < level; ++p) c.Fill(16 - 4 * (level - 1) + 8 * p - 2, 25, 4, 4, ArtShade(ART_GOLD, 28));
  return c;
}

// Five ramps times one to four marks make 20 looks, after which they repeat. Hero 7 gets ramp 2
// (green) and 1 + 1 = 2 marks.
Canvas8 SmallSpecialty(int hero) {
  Canvas8 c(32, 32);
  c.Well(0, 0, 32, 32, ArtShade(ART_BROWN, 5), ArtShade(ART_BROWN, 11));
  ShadedBall(c, 16, 16, 11, kRamps[hero % 5], 24, 5);
  const int marks = 1 + hero / 5 % 4;
  for (int m = 0; m < marks; ++m) c.Fill(10 + 4 * m, 14, 2, 4, ArtShade(ART_BROWN, 6));
  return c;
}

// The buttons: a raised plate (pressed: sunk, disabled: dim) with a glyph.
Canvas8 Plate(int w, int h, int state) {
  Canvas8 c(w, h);
  const uint8_t rim = ArtShade(ART_GOLD, state == 2 ? 8 : state == 1 ? 14 : 22);
  c.Well(0, 0, w, h, rim, ArtShade(ART_BROWN, state == 1 ? 6 : state == 2 ? 8 : 12));
  return c;
}

// Heroes (frames 0, 1, 2: a helmet) and close (frames 3, 4: a door).
Canvas8 PageButton(int frame) {
  // Folds both glyphs onto the states Plate knows: frames 3 and 4 become 0 and 1. The close button
  // has no disabled look.
  const int state = frame >= 3 ? frame - 3 : frame;
  Canvas8 c = Plate(48, 32, state);
  // A pressed glyph moves one pixel right and down along with its sunken plate.
  const int s = state == 1 ? 1 : 0;
  const uint8_t ink = state == 2 ? ArtShade(ART_GREY, 12) : ArtShade(ART_SAND, 26);
  if (frame >= 3) {
    c.Fill(18 + s, 6 + s, 12, 20, ink);
    c.Fill(26 + s, 16 + s, 2, 2, ArtShade(ART_BROWN, 6));
  } else {
    ShadedBall(c, 24 + s, 16 + s, 9, state == 2 ? ART_GREY : ART_GREY, state == 2 ? 10 : 26, 5);
    c.Fill(15 + s, 16 + s, 18, 3, ArtShade(ART_BROWN, 6));
  }
  return c;
}

// Towns: a tower.
Canvas8 TownsButton(int frame) {
  Canvas8 c = Plate(48, 32, frame);
  const int s = frame == 1 ? 1 : 0;
  const uint8_t ink = frame == 2 ? ArtShade(ART_GREY, 12) : ArtShade(ART_SAND, 26);
  c.Fill(17 + s, 10 + s, 14, 16, ink);
  for (int m = 0; m < 4; ++m) c.Fill(17 + 4 * m + s, 6 + s, 2, 4, ink);
  c.Fill(22 + s, 18 + s, 4, 8, ArtShade(ART_BROWN, 6));
  return c;
}

// The view tabs: normal, pressed, disabled, latched (gold).
Canvas8 Tab(int frame) {
  Canvas8 c(108, 16);
  const uint8_t rim = ArtShade(ART_GOLD, frame == 3 ? 30 : frame == 2 ? 8 : 18);
  c.Well(0, 0, 108, 16, rim,
       ArtShade(frame == 3 ? ART_GOLD : ART_BROWN, frame == 1   ? 5
                                                   : frame == 3 ? 12
                                                                : 9));
  return c;
}

// The column's buttons: to the top, pressed; to the end, pressed; up one, pressed; down one, pressed.
Canvas8 ColumnButton(int frame) {
  // Odd frames are the pressed looks and each pair shares a glyph: frame 5 is kind 2, up, pressed.
  const int state = frame % 2;
  Canvas8 c = Plate(61, 18, state);
  const int kind = frame / 2;  // 0 top, 1 end, 2 up, 3 down
  const bool up = kind == 0 || kind == 2;
  const uint8_t ink = ArtShade(ART_SAND, 26);
  for (int i = 0; i < 6; ++i) {
    const int y = up ? 5 + i : 12 - i;
    c.Fill(30 - i + state, y + state, 2 * i + 1, 1, ink);
  }
  // The bar lies two pixels beyond the arrow's tip, at y 3 or 14, and sets top and end apart from
  // the single steps.
  if (kind < 2) c.Fill(22 + state, (up ? 3 : 14) + state, 17, 1, ink);
  return c;
}

}  // namespace

// The skill badges need three frames for each skill plus the three bare ones in front, hence the +
// 3 in their count.
void AddSampleOverviewSprites(std::vector<SampleSprite>& sprites) {
  AddSampleSpriteKinds({{"OVSlot.def", "OVSLT", 701, 113, 7, RowPanel},
                        {"FlagPort.def", "OVFLG", 50, 50, 62, StructureFlag},
                        {"OvMines.def", "OVMIN", 68, 54, 7, Mine},
                        {"pskil32.def", "OVPSK", 32, 32, 6, SmallPrimary},
                        {"ILCK30.def", "OVLCK", 30, 20, 7, Outlook<false>},
                        {"IMRL30.def", "OVMRL", 30, 20, 7, Outlook<true>},
                        {"secsk32.def", "OVSEC", 32, 32, 3 * SECONDARY_SKILL_COUNT + 3, SmallSkill},
                        {"un32.def", "OVUNQ", 32, 32, HERO_COUNT, SmallSpecialty},
                        {"OvButn1.def", "OVBHR", 48, 32, 5, PageButton},
                        {"OvButn6.def", "OVBTW", 48, 32, 3, TownsButton},
                        {"OvButn3.def", "OVBTB", 108, 16, 4, Tab},
                        {"OvButn4.def", "OVBCL", 61, 18, 8, ColumnButton}},
                       sprites);
}

std::vector<SampleIndexedBitmap> SampleOverviewBitmaps() {
  std::vector<SampleIndexedBitmap> bitmaps;
  // The first pair is spelled out because it fixes the list's element type. The loop takes each
  // pair by value since list elements are const: moving the pixels out of a reference to one would
  // copy them.
  for (auto [name, canvas] : {std::pair{"OvCast.pcx", Background()}, {"FlagBack.pcx", FlagColumn()}})
    bitmaps.push_back({name, canvas.p.width, canvas.p.height, std::move(canvas.p.indexes)});
  return bitmaps;
}

std::vector<std::string> SampleOverviewTexts() {
  // Only its place ties a text to its line in "Overview.txt", so texts may be reworded but not
  // reordered.
  return {
      "Heroes of the realm",
      "Skills and artifacts",
      "Armies",
      "Towns",
      "Garrison",
      "Visiting hero",
      "Show the heroes of your kingdom.",
      "Show the towns of your kingdom.",
      "Show what the hero wears on the head, neck, arms and hands.",
      "Show what the hero wears on the body, feet and fingers, and the war machines.",
      "Show what the hero carries in the backpack.",
      "The heroes of your kingdom",
      "The towns of your kingdom",
      "See the first half of the worn artifacts",
      "See the second half of the worn artifacts",
      "See the backpack",
  };
}

void AddSampleOverviewGeneralTexts(std::vector<std::string>& lines) {
  const std::pair<size_t, const char*> texts[] = {
      {256, "The gold your kingdom takes each day"},
      {259, "Artifacts:"},
      {260, "Worn, first"},
      {262, "Worn, second"},
      {263, "Backpack"},
      {266, "Weekly growth"},
      {267, "For hire"},
      {589, "New %s each week"},
  };
  // Lines past the end of the table are skipped rather than added: with 400 lines, 589 is dropped
  // and the others are still set. A line already there is overwritten.
  for (const auto& [line, text] : texts)
    if (line < lines.size()) lines[line] = text;
}
