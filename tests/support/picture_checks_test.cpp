// The checks the end-to-end runs make of their pictures, tried on small pictures made here: each must pass
// the picture that holds what it looks for and fail the one that does not.
#include "support/picture_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/temp_home.h"

namespace {

// A field of grass: greens that vary from pixel to pixel, as the map's and the battlefield's do.
Picture Grass(int w, int h) {
  Picture p(w, h);
  // A fixed seed gives the same grass at each call, so a failing test can be repeated. The
  // uint32_t multiplication wraps by design, and the value is taken from bit 16 up because the low
  // bits of such a generator repeat after a few steps.
  uint32_t seed = 12345;
  for (uint32_t& pixel : p.pixels) {
    seed = seed * 1103515245u + 12345u;
    const int v = static_cast<int>((seed >> 16) % 40);
    // With v from 0 to 39, red runs from 30 to 49, green from 110 to 149 and blue from 30 to 43.
    // No channel can carry into the next, and alpha stays 0xff.
    pixel = 0xff000000u | static_cast<uint32_t>(30 + v / 2) << 16 | static_cast<uint32_t>(110 + v) << 8 |
            static_cast<uint32_t>(30 + v / 3);
  }
  return p;
}

// Paints a cursor frame as the screen shows it: placed by its hot spot at (x, y) of the central area,
// each window pixel the frame's pixel under it.
void PaintPointer(Picture& shot, const PointerFrame& frame, double x, double y) {
  const ShotGeometry g = GeometryOf(shot.width, shot.height);
  for (int wy = 0; wy < shot.height; ++wy)
    for (int wx = 0; wx < shot.width; ++wx) {
      // Maps the window pixel's centre (hence the 0.5) back to game pixels of the central area:
      // the offset inside the screen rectangle, scaled to the enlarged width, less the left strip.
      // With one window pixel to a game pixel and centreLeft 0, wx 307 gives 307.5.
      const double gx = (wx + 0.5 - g.screen.x) * g.enlargedWidth / g.screen.w - g.centreLeft;
      const double gy = (wy + 0.5 - g.screen.y) * 600.0 / g.screen.h;
      // The frame's top-left corner is the mouse's place less the hot spot. std::floor matters
      // left of and above it: an offset of -0.5 must become -1 and be skipped below, where a bare
      // cast would give 0 and paint the frame's first column or row twice.
      const int fx = static_cast<int>(std::floor(gx - (x - frame.hotX)));
      const int fy = static_cast<int>(std::floor(gy - (y - frame.hotY)));
      if (fx < 0 || fy < 0 || fx >= frame.image.width || fy >= frame.image.height) continue;
      const uint32_t c = frame.image.At(fx, fy);
      // A pixel that is not fully opaque leaves the grass as it is; nothing is blended, so the
      // colours painted are exactly those of the frame.
      if ((c >> 24) == 0xff) shot.Set(wx, wy, c);
    }
}

TEST(PictureChecks, ThePointerIsFoundWhereItIsDrawnInEveryWindowAndNowhereElse) {
  struct Case {
    int width, height;
    const char* set;
    size_t frame;
  };
  // The sizes cover a window of the game's own size, a 4:3 window enlarged by 1.28 (1024 / 800 and
  // 768 / 600) and a wide one, where the central area starts right of a side strip.
  for (const Case c :
       {Case{800, 600, "default", 0}, Case{1280, 720, "combat", 7}, Case{1280, 720, "adventure", 9},
        Case{1024, 768, "spell", 2}, Case{800, 600, "combat", 0}}) {
    // The whole set is handed to the check, not just the frame painted, so the bare grass and the
    // moved places must be refused for every frame of the set.
    const std::vector<PointerFrame> frames = SampleCursorFrames(CursorSetNamed(c.set));
    // Guards frames[c.frame] below: an empty or shorter set must stop the test here instead of
    // being indexed past its end.
    ASSERT_GT(frames.size(), c.frame) << c.set;
    const std::string where = std::string(c.set) + " frame " + std::to_string(c.frame) + " in " +
                              std::to_string(c.width) + " x " + std::to_string(c.height);
    Picture shot = Grass(c.width, c.height);
    EXPECT_FALSE(CheckPointerAt(shot, 307, 408, frames).ok) << where << ": no pointer drawn";
    PaintPointer(shot, frames[c.frame], 307, 408);
    const CheckResult found = CheckPointerAt(shot, 307, 408, frames);
    EXPECT_TRUE(found.ok) << where << ": " << found.message;
    // The mouse elsewhere: the pointer drawn is not at its place.
    EXPECT_FALSE(CheckPointerAt(shot, 307 + 40, 408, frames).ok) << where;
    // Each axis is moved by itself, so a check that ignored x or y would be caught. Forty game
    // pixels is far more than the one pixel of play the check allows.
    EXPECT_FALSE(CheckPointerAt(shot, 307, 408 - 40, frames).ok) << where;
  }
}

// The same picture is checked against two sets, so the spell set's failure comes from its frames
// and not from a badly painted pointer.
TEST(PictureChecks, APointerOfAnotherSetIsNotThePointerLookedFor) {
  Picture shot = Grass(800, 600);
  PaintPointer(shot, SampleCursorFrames(CursorSetNamed("combat"))[0], 200, 200);
  EXPECT_TRUE(CheckPointerAt(shot, 200, 200, SampleCursorFrames(CursorSetNamed("combat"))).ok);
  const CheckResult spell = CheckPointerAt(shot, 200, 200, SampleCursorFrames(CursorSetNamed("spell")));
  EXPECT_FALSE(spell.ok);
  EXPECT_NE(spell.message.find("no pointer at the mouse's place"), std::string::npos) << spell.message;
  // An empty frame list must fail: a set that yields no frames would otherwise pass with nothing
  // having been looked for.
  EXPECT_FALSE(CheckPointerAt(shot, 200, 200, {}).ok) << "no frames to look for";
  EXPECT_EQ(CursorSetNamed("nothing"), -1);
}

// A text of a few letters' strokes in a box of its background.
Picture TextIn(uint32_t background, uint32_t ink, int strokes = 5) {
  Picture p(120, 40, background);
  // Each letter is a 2 x 14 stem crossed by an 8 x 2 bar, 28 + 16 - 4 = 40 pixels of ink. Letters
  // stand 14 pixels apart from x = 12, so the default five end at x = 75, inside the box the tests
  // check.
  for (int i = 0; i < strokes; ++i) {
    p.Fill(12 + 14 * i, 10, 2, 14, ink);
    p.Fill(12 + 14 * i, 16, 8, 2, ink);
  }
  return p;
}

TEST(PictureChecks, ATextBoxIsEmptyUntilSomethingIsDrawnInIt) {
  const uint32_t cream = 0xffe8dcb0u;
  const PictureRect box{4, 4, 112, 32};
  Picture empty(120, 40, cream);
  const CheckResult none = CheckNotEmpty(empty, box);
  EXPECT_FALSE(none.ok);
  EXPECT_NE(none.message.find("is empty"), std::string::npos) << none.message;
  // Grain in the box's own colour is not a text.
  Picture grain = empty;
  // The grain is 6 levels off the cream in each channel and puts 37 pixels inside the box, nearly
  // the 40 of the single letter below. Distance in colour has to tell the two apart, since the
  // count hardly does.
  for (int x = 0; x < 120; x += 3) grain.Set(x, 20, 0xffeee2b6u);
  EXPECT_FALSE(CheckNotEmpty(grain, box).ok);
  // One letter typed is.
  Picture typed = TextIn(cream, 0xff201008u, 1);
  EXPECT_TRUE(CheckNotEmpty(typed, box).ok);
  // Picture::At has no bounds check, so a box wholly outside must be cut to nothing and reported
  // as a failure, not read.
  EXPECT_FALSE(CheckNotEmpty(typed, {200, 200, 10, 10}).ok) << "a box outside the picture";
}

TEST(PictureChecks, ContrastRatiosOfKnownColours) {
  // Relative luminance is 1 for white and 0 for black, and the ratio adds 0.05 to both: 1.05 /
  // 0.05 = 21.
  EXPECT_DOUBLE_EQ(ContrastRatio(0xffffffffu, 0xff000000u), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio(0xff808080u, 0xff808080u), 1.0);
  // The lighter colour is the numerator whichever argument it comes in, so callers need not sort
  // ink and background.
  EXPECT_DOUBLE_EQ(ContrastRatio(0xff000000u, 0xffffffffu), ContrastRatio(0xffffffffu, 0xff000000u));
  // The two greys either side of 4.5:1 on white.
  EXPECT_LT(ContrastRatio(0xff777777u, 0xffffffffu), 4.5);
  // The ratios are about 4.48 for 0x77 and 4.54 for 0x76: one level of grey decides, which leaves
  // little room for a cheaper approximation of the luminance curve.
  EXPECT_GT(ContrastRatio(0xff767676u, 0xffffffffu), 4.5);
}

// The last two cases have no usable ink: one draws in the background's very colour, the other 2
// levels off it in each channel. Both must fail and not be excused as a rectangle without text.
TEST(PictureChecks, ATextMustStandOutFromItsBackground) {
  struct Case {
    uint32_t background, ink;
    bool readable;
    const char* what;
  };
  for (const Case c : {Case{0xffffffffu, 0xff000000u, true, "black on white"},
                       Case{0xff281810u, 0xfff0e0b0u, true, "cream on dark brown"},
                       Case{0xffffffffu, 0xff767676u, true, "the darkest grey that reads on white"},
                       Case{0xffffffffu, 0xff777777u, false, "a grey just too light on white"},
                       Case{0xff281810u, 0xff000098u, false, "dark blue on dark brown"},
                       Case{0xff281810u, 0xff281810u, false, "drawn in the background's colour"},
                       Case{0xff281810u, 0xff2a1a12u, false, "a shade off the background's colour"}}) {
    const Picture shot = TextIn(c.background, c.ink);
    // Five letters make 200 pixels of ink among the rectangle's 3584, so the most common colour is
    // surely the background. A rectangle drawn so tightly that ink outnumbers background would
    // swap the two roles.
    const CheckResult r = CheckTextContrast(shot, {4, 4, 112, 32});
    EXPECT_EQ(r.ok, c.readable) << c.what << ": " << r.message;
  }
}

// A wide window's picture: the central area grass, each strip beside it filled by paint(game x, game y).
template <typename Paint>
Picture WideShot(int width, int height, Paint paint) {
  Picture shot = Grass(width, height);
  const ShotGeometry g = GeometryOf(width, height);
  // Only rows of the screen rectangle are painted; rows in letterbox bars, if the window has them,
  // keep the grass.
  for (int wy = g.screen.y; wy < g.screen.y + g.screen.h; ++wy)
    for (int wx = 0; wx < width; ++wx) {
      // Here gx counts from the left edge of the enlarged screen, strips included, unlike
      // PaintPointer, which subtracts centreLeft to count from the central area.
      const int gx = static_cast<int>((wx + 0.5 - g.screen.x) * g.enlargedWidth / g.screen.w);
      const int gy = static_cast<int>((wy + 0.5 - g.screen.y) * 600.0 / g.screen.h);
      // The central columns are centreLeft up to but not including centreLeft + 800. The flag
      // given to paint is true for the right strip.
      if (gx < g.centreLeft || gx >= g.centreLeft + 800)
        shot.Set(wx, wy, paint(gx, gy, gx >= g.centreLeft + 800));
    }
  return shot;
}

TEST(PictureChecks, SideAreasAreTheSameTilesOnBothSidesOfTheCentralArea) {
  const int side = GeometryOf(1280, 720).centreLeft;
  // Leaves room for some 32-pixel tiles beside the edge piece; in a narrower strip the edge
  // pieces, which differ, would make up too much of the comparison.
  ASSERT_GT(side, 100);
  // Tiles of 32 pixels from each strip's left edge, the last 32 pixels against the central area an edge
  // piece of each side's own.
  const auto tiles = [side](int gx, int gy, bool right) -> uint32_t {
    // Counting from each strip's own left edge gives both the same tiling: gx 0 on the left and gx
    // 800 + side on the right are both x = 0.
    const int x = right ? gx - (800 + side) : gx;
    // The edge pieces differ in colour and lie at opposite ends of their strips, so the check must
    // recognise side areas although part of the two strips does not match.
    if (!right && x >= side - 32) return 0xffc0a060u;
    if (right && x < 32) return 0xff806040u;
    // A checkerboard: x = 40, gy = 10 gives 1 + 0, odd, so the lighter brown; x = 40, gy = 40
    // gives 1 + 1, even, so the darker.
    return ((x / 32 + gy / 32) % 2) ? 0xff5a3a20u : 0xff3a2410u;
  };
  const CheckResult shown = CheckNoSideAreas(WideShot(1280, 720, tiles));
  EXPECT_FALSE(shown.ok);
  EXPECT_NE(shown.message.find("shows side areas"), std::string::npos) << shown.message;
  // The map's view on the left, the panel on the right.
  const auto map = [](int gx, int gy, bool right) -> uint32_t {
    if (right) return gy < 200 ? 0xff101010u : ((gx / 40 + gy / 30) % 2 ? 0xffa04040u : 0xff402020u);
    return ((gx * 7 + gy * 13) % 11) < 5 ? 0xff208020u : 0xff30a030u;
  };
  // Filled strips are no fault in themselves; what counts is whether left and right show the same
  // thing.
  EXPECT_TRUE(CheckNoSideAreas(WideShot(1280, 720, map)).ok);
  // A 4:3 window has no strips to show them in.
  EXPECT_TRUE(CheckNoSideAreas(Grass(800, 600)).ok);
}

TEST(PictureChecks, NumberedStandInsAreFoundAndTheGamesOwnNumbersAreNot) {
  struct Case {
    const char* text;
    std::vector<std::string> standIns;
  };
  for (const Case& c : std::vector<Case>{
           {"Adventure event 146.", {"Adventure event 146"}},
           {"General text 12", {"General text 12"}},
           {"Hero 13", {"Hero 13"}},
           {"Spell 21 does 40 damage. 6 Pikes perish.", {"Spell 21"}},
           {"Aldric the Class 1", {"Aldric the Class 1"}},
           {"Aldric the Class 1 leads the army.", {"Class 1"}},
           {"You find a chest.\\nObject 101", {"Object 101"}},
           {"OBJECT 101", {"OBJECT 101"}},
           {"Round 3 begins.", {}},
           {"Day 2, week 1.", {}},
           {"Game saved as Day 1.", {}},
           {"The field is yours. Aldric gains 120 experience.", {}},
           {"Sgrgs do 37 damage. 5 Pikes perish.", {}},
           {"Some of your heroes can still move. End the turn anyway?", {}},
           {"The Pikes gain 50% speed, 2x luck.", {}},
           {"", {}},
       })
    EXPECT_EQ(FindStandIns(c.text), c.standIns) << c.text;
}

TEST(PictureChecks, TheScreensTextsAreReadFromARunsLog) {
  const std::string log =
      "autopilot: stage map 1\n"
      "autopilot: answered \"A merchant pays \"tribute\"\"\n"
      "popup: A lake.\\nCalm water.\n"
      "battle: Round 1 begins.\n"
      "box: Adventure event 146.\n"
      "text: Aldric\n"
      "ratioW: 1.6000\n"
      "  battle: not at the line's start\n";
  // Texts come back in the log's order. An answered box's text runs to the last quote of its line,
  // so the inner quotes survive, and a written "\n" is left as it stands. Lines with other
  // prefixes, or with a known prefix after an indent, give nothing.
  const std::vector<std::string> texts = ScreenTextsOfLog(log);
  EXPECT_EQ(texts, (std::vector<std::string>{"A merchant pays \"tribute\"", "A lake.\\nCalm water.",
                                             "Round 1 begins.", "Adventure event 146.", "Aldric"}));
}

// A picture of a few shapes, with the slight noise two runs' pictures may differ by.
Picture Shapes(int noise) {
  Picture p(320, 240, 0xff204060u);
  p.Fill(20, 20, 100, 60, 0xffe0c080u);
  p.Fill(200, 100, 80, 100, 0xff803020u);
  // Noise is added to the blue byte of every seventh pixel. The largest blue here is 0x80, so
  // noise must stay below 128 or it would carry into green.
  for (size_t i = 0; i < p.pixels.size(); i += 7) {
    const uint32_t c = p.pixels[i];
    p.pixels[i] = (c & 0xffffff00u) | ((c & 0xffu) + static_cast<uint32_t>(noise));
  }
  return p;
}

TEST(PictureChecks, AComparisonNamesTheRectangleThatDiffersAndLeavesMasksOut) {
  const Picture reference = ReducePicture(Shapes(0), kReferenceReduction);
  EXPECT_EQ(reference.width, 320 / kReferenceReduction);
  EXPECT_TRUE(CompareWithReference(Shapes(0), reference, {}).same);
  // A row of a 4 x 4 block holds at most one noisy pixel, so at most 4 of its 16 are raised by 3:
  // the block's mean moves by 0.75 at most, far below the tolerance of 10.
  EXPECT_TRUE(CompareWithReference(Shapes(3), reference, {}).same) << "noise within the tolerance";
  EXPECT_TRUE(CompareWithReference(Shapes(3), ReferenceOf(Shapes(0)), {}).same)
      << "as the repository keeps it";

  Picture changed = Shapes(0);
  // The patch covers x 150 to 173 and y 40 to 51, so it touches the blocks from x 148 to 175. Its
  // left and right edges cut blocks in half, which is why the checks below allow the rectangle a
  // block more on each side.
  changed.Fill(150, 40, 24, 12, 0xffffffffu);
  const Comparison c = CompareWithReference(changed, reference, {});
  // Stops the test before differing[0] is read from an empty list.
  ASSERT_FALSE(c.same);
  ASSERT_EQ(c.differing.size(), 1u) << c.message;
  const PictureRect r = c.differing[0];
  EXPECT_TRUE(r.x <= 150 && r.y <= 40 && r.x + r.w >= 174 && r.y + r.h >= 52) << Describe(r);
  EXPECT_TRUE(r.w <= 24 + 2 * kReferenceReduction && r.h <= 12 + 2 * kReferenceReduction) << Describe(r);
  EXPECT_NE(c.message.find(Describe(r)), std::string::npos) << c.message;
  EXPECT_EQ(c.difference.width, changed.width);
  EXPECT_EQ(c.difference.At(160, 45), 0xffff3f3fu) << "a differing block shows red";

  // Two changes far apart are two rectangles; a mask over one leaves the other.
  changed.Fill(20, 200, 10, 10, 0xff000000u);
  EXPECT_EQ(CompareWithReference(changed, reference, {}).differing.size(), 2u);
  // The mask spans x 140 to 189 and y 30 to 59, enough to touch each block the white patch
  // changed. The rectangle left must then be the black patch at y 200, as the bounds below
  // confirm.
  const Comparison masked = CompareWithReference(changed, reference, {{140, 30, 50, 30}});
  ASSERT_EQ(masked.differing.size(), 1u);
  EXPECT_LT(masked.differing[0].y + masked.differing[0].h, 240 + 1);
  EXPECT_GE(masked.differing[0].y, 190);
  EXPECT_TRUE(CompareWithReference(changed, reference, {{140, 30, 50, 30}, {0, 190, 40, 30}}).same);

  // At factor 4 this picture would need a 100 x 75 reference, not 80 x 60. Unequal sizes must be
  // reported as a difference before any block is compared.
  const Comparison other = CompareWithReference(Picture(400, 300), reference, {});
  EXPECT_FALSE(other.same);
  EXPECT_NE(other.message.find("400 x 300"), std::string::npos) << other.message;
}

TEST(PictureChecks, AReferenceIsWrittenAndReadAsPng) {
  TempHome home;
  const Picture reference = ReducePicture(Shapes(2), kReferenceReduction);
  const std::string path = home.root() + "/reference.png";
  std::string error;
  ASSERT_TRUE(SavePicture(path, reference, error)) << error;
  Picture read;
  ASSERT_TRUE(LoadPicture(path, read, error)) << error;
  EXPECT_EQ(read.width, reference.width);
  // PNG is lossless, so the pixels must return exactly, with no tolerance.
  EXPECT_EQ(read.pixels, reference.pixels);
  EXPECT_FALSE(LoadPicture(home.root() + "/none.png", read, error));
  EXPECT_NE(error.find("none.png"), std::string::npos) << error;
}

TEST(PictureChecks, TheListBesideAReferenceNamesItsChecks) {
  PictureSpec spec;
  std::string error;
  ASSERT_TRUE(
      ParsePictureSpec("# the results window\n"
                       "mask 10 20 30 40 the clock\n"
                       "box 1 2 3 4 the name typed\n"
                       "text 5 6 7 8 losses\n"
                       "pointer 224.5 300 combat the battle pointer\n"
                       "pointer 10 20 adventure:1-42\n"
                       "wide\n",
                       spec, error))
      << error;
  ASSERT_EQ(spec.masks.size(), 1u);
  EXPECT_EQ(spec.masks[0].h, 40);
  ASSERT_EQ(spec.boxes.size(), 1u);
  // Everything after the numbers is kept as one label, spaces included; RunPictureChecks puts it
  // in its messages.
  EXPECT_EQ(spec.boxes[0].second, "the name typed");
  ASSERT_EQ(spec.texts.size(), 1u);
  EXPECT_EQ(spec.texts[0].first.x, 5);
  ASSERT_EQ(spec.pointers.size(), 2u);
  EXPECT_DOUBLE_EQ(spec.pointers[0].x, 224.5);
  EXPECT_EQ(spec.pointers[0].set, CursorSetNamed("combat"));
  EXPECT_EQ(spec.pointers[1].set, CursorSetNamed("adventure"));
  EXPECT_EQ(spec.pointers[1].first, 1);
  EXPECT_EQ(spec.pointers[1].last, 42);
  EXPECT_TRUE(spec.wide);
  // In turn: a number short, a zero width, an unknown set, a range without its dash, a range
  // running backwards, trailing characters, an unknown word, and words for numbers. Lines are
  // counted from 1 in the error.
  for (const char* bad :
       {"mask 1 2 3\n", "box 1 2 0 4\n", "pointer 1 2 sword\n", "pointer 1 2 combat:3\n",
        "pointer 1 2 combat:4-2\n", "pointer 1 2 combat:1-2x\n", "shadow 1 2 3 4\n", "text a b c d\n"}) {
    PictureSpec s;
    EXPECT_FALSE(ParsePictureSpec(bad, s, error)) << bad;
    EXPECT_NE(error.find("line 1"), std::string::npos) << error;
  }
}

// The busy hourglass is the adventure set's first frame: a list that wants the map's own cursor leaves it
// out.
TEST(PictureChecks, AListCanLeaveFramesOfTheSetOut) {
  Picture shot = Grass(800, 600);
  PaintPointer(shot, SampleCursorFrames(CursorSetNamed("adventure"))[0], 300, 300);
  PictureSpec any, mapCursors;
  std::string error;
  ASSERT_TRUE(ParsePictureSpec("pointer 300 300 adventure\n", any, error));
  ASSERT_TRUE(ParsePictureSpec("pointer 300 300 adventure:1-42 the map's cursor\n", mapCursors, error));
  EXPECT_TRUE(RunPictureChecks(shot, any).empty());
  // The hourglass is still drawn at the right place, but frame 0 is outside 1 to 42, so the one
  // pointer line fails.
  EXPECT_EQ(RunPictureChecks(shot, mapCursors).size(), 1u);
  // Painted over the hourglass without clearing it. What shows around the new frame does no harm,
  // because the check looks at the solid pixels of the frame it tries.
  PaintPointer(shot, SampleCursorFrames(CursorSetNamed("adventure"))[3], 300, 300);
  EXPECT_TRUE(RunPictureChecks(shot, mapCursors).empty());
}

TEST(PictureChecks, EveryCheckOfTheListIsRunAndEachFailureNamesItsLine) {
  PictureSpec spec;
  std::string error;
  ASSERT_TRUE(ParsePictureSpec(
      "box 4 4 112 32 the name\ntext 4 4 112 32 the prompt\npointer 40 20 default the arrow\n", spec, error));
  const Picture readable = TextIn(0xffe8dcb0u, 0xff201008u);
  const std::vector<std::string> failures = RunPictureChecks(readable, spec);
  ASSERT_EQ(failures.size(), 1u);
  // rfind with position 0 can match at the start alone, so this asks whether the message begins
  // with the check's kind and its label.
  EXPECT_EQ(failures[0].rfind("pointer (the arrow): ", 0), 0u) << failures[0];
  const std::vector<std::string> blank = RunPictureChecks(Picture(120, 40, 0xffe8dcb0u), spec);
  ASSERT_EQ(blank.size(), 3u);
  // The pointer's failure is expected first although its line is the list's last: results are
  // grouped by kind, pointer, box, then text. Code that relies on positions must keep to this.
  EXPECT_EQ(blank[0].rfind("pointer", 0), 0u);
  EXPECT_EQ(blank[1].rfind("box (the name): ", 0), 0u) << blank[1];
  EXPECT_EQ(blank[2].rfind("text (the prompt): ", 0), 0u) << blank[2];
}

}  // namespace
