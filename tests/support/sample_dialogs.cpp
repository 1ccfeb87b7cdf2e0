/*
 * Paints small pictures in code, in the palette SampleArtPalette gives, and packs them into
 * sprites and indexed bitmaps for the tests' data set. A painter takes a frame number and returns
 * a canvas built from shared shapes: a plate, shaded discs and diamonds, filled boxes.
 * AddSampleSpriteKinds calls a painter once per frame in rising order, so the frame number is also
 * the picture's place in the sprite's single group. The town halls go the same way in a loop of
 * their own, and the slider tracks skip sprites and are returned as raw indexes.
 */
#include "support/sample_dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "game/creature.h"
#include "support/sample_bitmaps.h"
#include "support/sample_town_art.h"

namespace {

// A disc shaded from the top-left.
void Disc(Canvas8& c, int cx, int cy, int r, uint8_t ramp, int light = 22) {
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x) {
      const int dx = x - cx, dy = y - cy;
      // The shade falls along the diagonal: with r 12 and light 22, the pixel 6 left and 6 up gets
      // 22 + 8 = 30, and the one 6 right and 6 down gets 14. The max keeps a disc of radius 0, a
      // single pixel, from dividing by zero.
      if (dx * dx + dy * dy <= r * r) c.Set(x, y, ArtShade(ramp, light - (dx + dy) * 8 / std::max(r, 1)));
    }
}

// A diamond shaded from the top.
void Diamond(Canvas8& c, int cx, int cy, int r, uint8_t ramp) {
  // The 2r + 1 rows share a fall of almost 12 shades: with r 10 the top row gets 26 and the bottom
  // one 26 - 240 / 21 = 15.
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x)
      if (std::abs(x - cx) + std::abs(y - cy) <= r)
        c.Set(x, y, ArtShade(ramp, 26 - (y - cy + r) * 12 / (2 * r + 1)));
}

// The dark square the message box's pictures stand on.
void Plate(Canvas8& c, uint8_t ramp) {
  c.Fill(0, 0, c.p.width, c.p.height, ArtShade(ramp, 4));
  c.Fill(1, 1, c.p.width - 2, c.p.height - 2, ArtShade(ramp, 8));
}

// A dark rim around everything drawn.
void Rim(Canvas8& c) {
  c.Ring(ArtShade(ART_GREY, 2));
}

DefFrameSpec Frame(const std::string& name, const Canvas8& c) {
  DefFrameSpec f;
  f.name = name;
  f.format = 1;
  f.stored = c.p;
  return f;
}

// prefix: the frames' names, unique among the sample sprites (frames are cached by name).
SampleSprite Sprite(const char* name, const char* prefix, int w, int h, const std::vector<Canvas8>& frames) {
  DefSpec d;
  d.type = 71;
  d.width = static_cast<uint32_t>(w);
  d.height = static_cast<uint32_t>(h);
  d.palette = SampleArtPalette();
  DefGroupSpec group{0, {}};
  for (size_t i = 0; i < frames.size(); ++i)
    group.frames.push_back(Frame(std::string(prefix) + std::to_string(i) + ".pcx", frames[i]));
  d.groups.push_back(group);
  return {name, d};
}

// The seven resources and a spare: wood, mercury, ore, sulfur, crystal, gems, gold.
Canvas8 Resource(int kind, int size) {
  Canvas8 c(size, size);
  const int m = size / 2, r = size / 3;
  switch (kind) {
    case 0:  // logs
      // At size 32, m is 16 and r is 10, so the logs start at rows 11, 16 and 21 and are 4 high,
      // which leaves a one-pixel gap between them.
      for (int i = 0; i < 3; ++i)
        c.Fill(m - r, m - r / 2 + i * r / 2, 2 * r, r / 2 - 1, ArtShade(ART_BROWN, 14 + i * 4));
      break;
    case 1:  // a flask
      Disc(c, m, m + r / 3, r * 2 / 3, ART_GREY, 28);
      c.Fill(m - 2, m - r, 4, r / 2, ArtShade(ART_GREY, 20));
      break;
    case 2:  // lumps of ore
      Disc(c, m - r / 2, m + r / 3, r / 2, ART_GREY, 12);
      Disc(c, m + r / 2, m + r / 3, r / 2, ART_GREY, 14);
      Disc(c, m, m - r / 3, r / 2, ART_GREY, 16);
      break;
    case 3:  // sulfur
      Disc(c, m, m + r / 4, r * 3 / 4, ART_GOLD, 28);
      break;
    case 4:  // crystal
      Diamond(c, m, m, r, ART_RED);
      break;
    case 5:  // gems
      Diamond(c, m - r / 2, m + r / 4, r / 2, ART_GREEN);
      Diamond(c, m + r / 2, m + r / 4, r / 2, ART_BLUE);
      Diamond(c, m, m - r / 3, r / 2, ART_PURPLE);
      break;
    case 6:  // gold coins
      // Each coin is drawn over the one before it, stepping right and up: at size 32 the centres
      // are (11, 19), (16, 17) and (21, 14).
      for (int i = 0; i < 3; ++i) Disc(c, m - r / 2 + i * r / 2, m + r / 3 - i * r / 4, r / 2, ART_GOLD, 24);
      break;
    // Only the eight-frame "resour82.def" gets here, with its spare frame 7; "resource.def" stops
    // at gold.
    default:
      c.Fill(m - r, m - r, 2 * r, 2 * r, ArtShade(ART_GREY, 16));
      break;
  }
  Rim(c);
  return c;
}

Canvas8 Artifact(int kind) {
  Canvas8 c(44, 44);
  if (kind == 127) {
    // The hero screen's mark of a slot the carried artifact fits: a gold ring, clear inside.
    c.Fill(0, 0, 44, 44, ArtShade(ART_GOLD, 28));
    // Index 0 is what leaves the middle clear, and returning before Plate keeps it so. The ring is
    // 3 pixels wide.
    c.Fill(3, 3, 38, 38, 0);
    return c;
  }
  Plate(c, ART_BROWN);
  switch (kind) {
    case 0:  // a spell book
      c.Fill(12, 8, 20, 28, ArtShade(ART_PURPLE, 12));
      c.Fill(14, 10, 16, 24, ArtShade(ART_PURPLE, 18));
      break;
    case 1:  // a scroll
      c.Fill(10, 12, 24, 20, ArtShade(ART_SAND, 26));
      c.Fill(8, 10, 28, 3, ArtShade(ART_SAND, 16));
      c.Fill(8, 31, 28, 3, ArtShade(ART_SAND, 16));
      break;
    case 2:  // a sword
      for (int i = 0; i < 24; ++i) c.Fill(10 + i, 32 - i, 3, 3, ArtShade(ART_GREY, 28 - i / 3));
      c.Fill(12, 26, 10, 3, ArtShade(ART_GOLD, 22));
      break;
    default: {  // a shield
      // The later kinds differ by colour and boss, so that a full doll tells them apart.
      static constexpr uint8_t kRamps[5] = {ART_RED, ART_GREEN, ART_BLUE, ART_GOLD, ART_PURPLE};
      // Kind 3 is blue and kind 4 red, both with a boss of radius 4. From 5 on, the colour goes by
      // kind % 5 and the boss by kind % 4: kind 7 is blue with a boss of 7. The pairs repeat after
      // 20 kinds, so 27 looks like 7.
      Disc(c, 22, 22, 13, kind == 3 ? kRamps[2] : kind < 5 ? kRamps[0] : kRamps[kind % 5], 22);
      Disc(c, 22, 22, kind < 5 ? 4 : 4 + kind % 4, ART_GOLD, 26);
      break;
    }
  }
  return c;
}

Canvas8 Spell(int kind) {
  Canvas8 c(48, 36);
  Plate(c, ART_BLUE);
  const uint8_t ramp = kind % 3 == 0 ? ART_GOLD : kind % 3 == 1 ? ART_RED : ART_GREEN;
  Disc(c, 24, 18, 11, ramp, 26);
  Diamond(c, 24, 18, 6, ART_GREY);
  return c;
}

Canvas8 Crest(int colour) {
  static const uint8_t kRamps[8] = {ART_RED,  ART_BLUE,   ART_SAND, ART_GREEN,
                                    ART_GOLD, ART_PURPLE, ART_BLUE, ART_SAND};
  Canvas8 c(58, 64);
  for (int y = 6; y < 58; ++y) {
    // Straight sides down to row 35, then a taper to the point: the inset grows from 8 to 8 + 21 *
    // 20 / 22 = 27 at row 57, so the row's width shrinks from 42 to 4.
    const int inset = y < 36 ? 8 : 8 + (y - 36) * 20 / 22;
    c.Fill(inset, y, 58 - 2 * inset, 1, ArtShade(kRamps[colour], 20 - y / 8));
  }
  Rim(c);
  return c;
}

// Luck (a four-leafed clover) and morale (a face), good, neutral and bad at frames 4, 3 and 2.
Canvas8 Outlook(bool luck, int frame) {
  Canvas8 c(42, 42);
  // Frames 0 and 1 take the bad colour as well, but the face bends its mouth down only for frame
  // 2, so theirs is straight.
  const uint8_t ramp = frame == 4 ? ART_GREEN : frame == 3 ? ART_GREY : ART_RED;
  if (luck) {
    Disc(c, 15, 15, 8, ramp);
    Disc(c, 27, 15, 8, ramp);
    Disc(c, 15, 27, 8, ramp);
    Disc(c, 27, 27, 8, ramp);
  } else {
    Disc(c, 21, 21, 16, ART_SAND, 24);
    c.Fill(14, 15, 4, 4, ArtShade(ART_GREY, 2));
    c.Fill(24, 15, 4, 4, ArtShade(ART_GREY, 2));
    const int bend = frame == 4 ? 1 : frame == 2 ? -1 : 0;
    // The middle of the mouth, x 16 to 26, moves two rows: down to 30 for a smile, up to 26 for a
    // frown, while the ends stay at row 28.
    for (int x = 12; x < 30; ++x) c.Set(x, 28 + bend * (std::abs(x - 21) < 6 ? 2 : 0), ArtShade(ramp, 4));
  }
  Rim(c);
  return c;
}

Canvas8 PrimarySkill(int kind) {
  Canvas8 c(42, 42);
  Plate(c, ART_GREY);
  static const uint8_t kRamps[6] = {ART_RED, ART_BLUE, ART_PURPLE, ART_GREEN, ART_BLUE, ART_GOLD};
  Disc(c, 21, 21, 14, kRamps[kind], 22);
  c.Fill(19, 10, 4, 22, ArtShade(ART_GREY, 30));
  return c;
}

Canvas8 SecondarySkill(int frame) {
  Canvas8 c(44, 44);
  Plate(c, ART_SAND);
  // Three frames to a skill, one for each level: frame 7 is level 1, drawn with two gold squares,
  // and its diamond's ramp is ART_GREEN + 2 * 32. The ramp is reached by counting in steps of 32,
  // so it depends on how the ART_ constants are numbered.
  const int level = frame % 3;
  for (int i = 0; i <= level; ++i) c.Fill(8 + i * 10, 30, 8, 8, ArtShade(ART_GOLD, 26));
  Diamond(c, 22, 16, 10, static_cast<uint8_t>(ART_GREEN + (frame / 3 % 4) * 32));
  return c;
}

Canvas8 Portrait(int frame) {
  Canvas8 c(58, 64);
  if (frame == 1) {
    // Frame 1 is the army rows' selection frame: a gold ring over whatever the slot shows.
    for (int r = 0; r < 3; ++r) {
      const uint8_t gold = ArtShade(ART_GOLD, 28 - 4 * r);
      c.Fill(r, r, 58 - 2 * r, 1, gold);
      c.Fill(r, 63 - r, 58 - 2 * r, 1, gold);
      c.Fill(r, r, 1, 64 - 2 * r, gold);
      c.Fill(57 - r, r, 1, 64 - 2 * r, gold);
    }
    return c;
  }
  Plate(c, ART_GREEN);
  const uint8_t ramp = frame % 2 ? ART_RED : ART_SAND;
  Disc(c, 29, 24, 12, ramp, 24);
  c.Fill(15, 38, 28, 22, ArtShade(ramp, 14));
  c.Fill(24, 22, 3, 3, ArtShade(ART_GREY, 2));
  c.Fill(32, 22, 3, 3, ArtShade(ART_GREY, 2));
  return c;
}

Canvas8 Hall(int faction, int frame) {
  // The building itself on a plate of sky and grass, as the build menu and the message box show it.
  Canvas8 c(150, 70);
  Plate(c, ART_BLUE);
  c.Fill(1, 52, 148, 17, ArtShade(ART_GREEN, 10));
  const Canvas8 building = SampleBuildingPicture(faction, frame, 120, 64);
  // Pixels of index 0 are skipped, so that the sky and grass show around the building. An offset
  // of 15 centres a picture 120 wide on the 150 of the plate.
  for (int y = 0; y < building.p.height; ++y)
    for (int x = 0; x < building.p.width; ++x)
      if (const uint8_t i = building.Get(x, y)) c.Set(15 + x, 4 + y, i);
  return c;
}

// The slider's arrows (left, pressed, right, pressed) and its thumb.
Canvas8 SliderPiece(int frame) {
  return SampleSliderPiece(frame, ART_BROWN, 8, 14);
}

std::vector<uint8_t> Track(int w, int h, bool horizontal) {
  std::vector<uint8_t> indexes;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The groove runs along the strip, so it is placed by the position across it: with a span of
      // 16 it covers 6 to 9. The indexes go row by row for both directions.
      const int across = horizontal ? y : x, span = horizontal ? h : w;
      const bool groove = across >= span / 2 - 2 && across <= span / 2 + 1;
      indexes.push_back(groove ? ArtShade(ART_GREY, 4) : ArtShade(ART_BROWN, 10 + ArtNoise(x, y, 31) / 64));
    }
  return indexes;
}

}  // namespace

Canvas8 SampleSliderPiece(int frame, uint8_t groundRamp, int pressedShade, int upShade) {
  Canvas8 c(16, 16);
  const bool pressed = frame == 1 || frame == 3;
  c.Fill(0, 0, 16, 16, ArtShade(ART_GOLD, pressed ? 10 : 18));
  c.Fill(1, 1, 14, 14, ArtShade(groundRamp, pressed ? pressedShade : upShade));
  // The thumb is drawn on the ground as it is when up, and returns before the arrow is added.
  if (frame == 4) {
    c.Fill(3, 2, 10, 12, ArtShade(ART_GOLD, 26));
    return c;
  }
  const bool left = frame < 2;
  // Five columns widen from the tip, 1, 3, 5, 7 and 9 pixels high around row 8. The left arrow's
  // tip is at column 5 and its base at 9; the right one's are at 10 and 6.
  for (int i = 0; i < 5; ++i) c.Fill(left ? 5 + i : 10 - i, 8 - i, 1, 2 * i + 1, ArtShade(ART_GOLD, 28));
  return c;
}

void AddSampleSpriteKinds(const std::vector<SampleSpriteKind>& kinds, std::vector<SampleSprite>& sprites) {
  for (const SampleSpriteKind& kind : kinds) {
    std::vector<Canvas8> frames;
    // The painter sees only frame numbers from 0 to frames - 1, so a painter that looks up a
    // table, as Crest and PrimarySkill do, needs an entry for each frame its kind asks for. The
    // kind's w and h are passed on separately and have to match the painted canvas.
    for (int k = 0; k < kind.frames; ++k) frames.push_back(kind.paint(k));
    sprites.push_back(Sprite(kind.name, kind.prefix, kind.w, kind.h, frames));
  }
}

void AddSampleDialogSprites(std::vector<SampleSprite>& sprites) {
  // paint is a plain function pointer, so the lambdas that fix an extra argument cannot capture
  // anything. The two resource sheets hold the same drawings under different prefixes, because
  // frames are cached by name.
  AddSampleSpriteKinds({{"resour82.def", "DRES", 32, 32, 8, [](int k) { return Resource(k, 32); }},
                        {"resource.def", "DRESL", 32, 32, 7, [](int k) { return Resource(k, 32); }},
                        {"artifact.def", "DARTF", 44, 44, 128, Artifact},
                        {"spellScr.def", "DSPSC", 48, 36, 10, Spell},
                        {"crest58.def", "DCRST", 58, 64, 8, Crest},
                        {"ilck82.def", "DLUCK", 42, 42, 5, [](int k) { return Outlook(true, k); }},
                        {"imrl82.def", "DMRL", 42, 42, 5, [](int k) { return Outlook(false, k); }},
                        {"pskill.def", "DPSKL", 42, 42, 6, PrimarySkill},
                        {"secsk82.def", "DSSKL", 44, 44, 12, SecondarySkill},
                        {"twcrport.def", "DPORT", 58, 64, CREATURE_KIND_COUNT + 2, Portrait},
                        {"iGPCrDiv.def", "DSLID", 16, 16, 5, SliderPiece}},
                       sprites);
  // Every faction's town hall pictures, one for each building: a town of any faction tells of the
  // buildings an event gives it.
  constexpr int kHallFrames = 44;
  static const char* const kHalls[8] = {"HALLCSTL.def", "HALLRAMP.def", "HALLtowr.def", "HALLINFR.def",
                                        "HALLNECR.def", "HALLDUNG.def", "HALLSTRN.def", "HALLFORT.def"};
  // Hall needs the faction besides the frame, which a SampleSpriteKind painter cannot carry, hence
  // this loop. The faction is part of the prefix to keep the names unique: faction 1, frame 12 is
  // "DHALL1_12.pcx".
  for (int faction = 0; faction < 8; ++faction) {
    std::vector<Canvas8> frames;
    for (int k = 0; k < kHallFrames; ++k) frames.push_back(Hall(faction, k));
    const std::string prefix = "DHALL" + std::to_string(faction) + "_";
    sprites.push_back(Sprite(kHalls[faction], prefix.c_str(), 150, 70, frames));
  }
}

std::vector<SampleIndexedBitmap> SampleDialogBitmaps() {
  return {{"slider.pcx", 480, 16, Track(480, 16, true)}, {"sliderV.pcx", 16, 480, Track(16, 480, false)}};
}
