// The battle's drawing rules without a screen: the pace of frames against the shared animation deadline
// on a virtual clock, the walking offsets, the tints and count-box colours that spell effects give a
// stack, a two-hex stack's turns, the redraw rectangle, a two-hex corpse drawn from one hex, and the
// status log's holding and scrolling.
#include "combat/battledraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "combat/combatwindow.h"
#include "combat/spelleffects.h"
#include "shell/animdeadline.h"
#include "support/spell_battle_fixture.h"
#include "support/virtual_clock.h"

namespace {

TEST(AnimationPace, FramesWaitForTheDeadlineAndALateOneWaitsNothing) {
  VirtualClock clock(5000);
  ResetAnimationDeadline();
  // A 100 ms frame at speed 2 lasts 40 ms: the first frame goes at once, the next waits 40 ms after it.
  const uint32_t frame = ScaledFrameTime(100, 2);
  EXPECT_EQ(frame, 40u);
  EXPECT_EQ(WaitForAnimationDeadline(frame), 0u);
  EXPECT_EQ(gAnimationDeadline, 5040u);
  EXPECT_EQ(WaitForAnimationDeadline(frame), 40u);
  EXPECT_EQ(clock.Now(), 5040u);
  EXPECT_EQ(gAnimationDeadline, 5080u);
  // The program fell behind: no wait, and the deadline moves to the present, not into the past.
  clock.Advance(100);
  EXPECT_EQ(WaitForAnimationDeadline(frame), 0u);
  EXPECT_EQ(gAnimationDeadline, 5140u);
}

TEST(AnimationPace, FrameTimesByGroupAndSpeed) {
  struct Case {
    int group, walkFrames, walkTime, speed;
    uint32_t expected;
  };
  const Case cases[] = {
      {0, 8, 500, 2, 25},   // a walking group of 8 frames with walk time 500 at speed 2
      {0, 8, 500, 0, 62},   // 62.5 truncated
      {0, 8, 500, 1, 39},   // 500 x 0.63 / 8 = 39.375
      {2, 8, 500, 2, 40},   // every other group: 100 ms scaled
      {11, 0, 500, 1, 63},
      {0, 0, 500, 0, 500},  // a sprite without walking frames never divides by zero
      {5, 8, 500, 7, 100},  // an unknown speed paces as the slowest
  };
  for (const Case& c : cases)
    EXPECT_EQ(StackFrameTime(c.group, c.walkFrames, c.walkTime, c.speed), c.expected)
        << "group " << c.group << " speed " << c.speed;
}

TEST(StackDrawing, WalkingOffsetsFollowTheStepDirection) {
  struct Case {
    int direction, dx, dy;
  };
  // Frame 4 of 8: half a step, 22 pixels sideways for a straight step, 11 and 21 up or down for a slant.
  const Case cases[] = {{0, 11, -21}, {1, 22, 0}, {2, 11, 21}, {3, -11, 21},
                        {4, -22, 0},  {5, -11, -21}, {6, 0, -21}, {7, 0, 21}};
  for (const Case& c : cases) {
    int dx = 99, dy = 99;
    WalkingOffset(c.direction, 4, 8, dx, dy);
    EXPECT_EQ(dx, c.dx) << "direction " << c.direction;
    EXPECT_EQ(dy, c.dy) << "direction " << c.direction;
  }
  int dx = 99, dy = 99;
  WalkingOffset(1, 3, 0, dx, dy);  // a sprite without a walking group
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
}

TEST(StackDrawing, AnAttacksStacksReactWithTheirGroupForTheLongestOfThem) {
  struct Case {
    bool struck, hit, dying, defending;
    int group;
  };
  for (const Case& c : {Case{true, true, true, false, 12}, Case{false, true, true, true, 5}, Case{false, true, false, true, 4},
                        Case{false, true, false, false, 3}, Case{false, false, true, true, -1}}) {
    type_battle_stack stack;
    stack.strikeMarker = c.struck;
    stack.strikeGroup = 12;
    stack.wasHit = c.hit;
    stack.dying = c.dying;
    if (c.defending) stack.creature.flags |= STACK_DEFENDING;
    EXPECT_EQ(ReactionGroupOf(stack), c.group) << c.struck << c.hit << c.dying << c.defending;
  }
  // Spell frames, the longest reaction, the longest strike: a strike's last frame is the reaction's first.
  EXPECT_EQ(ReactionLength(0, 0, 0), 0);
  EXPECT_EQ(ReactionLength(0, 6, 8), 13);
  EXPECT_EQ(ReactionLength(0, 6, 0), 6);
  EXPECT_EQ(ReactionLength(20, 6, 8), 20);
  EXPECT_EQ(ReactionLength(0, 0, 2), 2);
}

TEST(StackDrawing, TheRedrawRectangleIsTheClampedUnion) {
  BattleRect area = BattleRect::EmptyFor(1024);
  area.Extend({100, 50, 180, 120});
  EXPECT_EQ(area.left, 100);
  EXPECT_EQ(area.top, 50);
  area.Extend({-30, 400, 820, 590});
  area.ClampToBattlefield();
  EXPECT_EQ(area.left, 0);
  EXPECT_EQ(area.top, 50);
  EXPECT_EQ(area.right, 799);
  EXPECT_EQ(area.bottom, 555);
  EXPECT_TRUE(RectsOverlap({0, 0, 10, 10}, {10, 10, 20, 20}));
  EXPECT_FALSE(RectsOverlap({0, 0, 10, 10}, {11, 0, 20, 10}));
}

// A frame's rectangles are made apart: overlapping ones become the rectangle around both, also when
// only the merged one reaches a third; rectangles apart (touching corners do overlap) stay, empty ones go.
TEST(StackDrawing, RedrawRectanglesThatOverlapMergeUntilNoneDo) {
  auto key = [](const BattleRect& r) { return std::vector<int>{r.left, r.top, r.right, r.bottom}; };
  struct Case {
    const char* what;
    std::vector<BattleRect> given;
    std::vector<std::vector<int>> merged;
  };
  const Case cases[] = {
      {"apart", {{0, 0, 9, 9}, {20, 0, 29, 9}}, {{0, 0, 9, 9}, {20, 0, 29, 9}}},
      {"a shared corner", {{0, 0, 10, 10}, {10, 10, 20, 20}}, {{0, 0, 20, 20}}},
      {"a chain through the merged one",
       {{0, 0, 10, 10}, {30, 30, 40, 40}, {5, 5, 20, 12}, {18, 2, 32, 31}},
       {{0, 0, 40, 40}}},
      {"a third beside the merged pair",
       {{0, 0, 10, 10}, {50, 0, 60, 5}, {8, 8, 30, 20}},
       {{0, 0, 30, 20}, {50, 0, 60, 5}}},
      {"empty ones dropped", {BattleRect::EmptyFor(800), {5, 5, 6, 6}, BattleRect{}}, {{5, 5, 6, 6}}},
  };
  for (const Case& c : cases) {
    std::vector<BattleRect> rects = c.given;
    MergeOverlappingRects(rects);
    std::vector<std::vector<int>> got;
    for (const BattleRect& r : rects) got.push_back(key(r));
    std::sort(got.begin(), got.end());
    std::vector<std::vector<int>> expected = c.merged;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected) << c.what;
  }
}

// The count box stands beside the stack by the table's offset, on its facing side; a front hex taken
// pulls it in whatever the table says. An offset at an int's limit puts the box at the limit.
TEST(CountBox, StandsByTheTablesOffsetAndHoldsAtTheLimit) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  struct Case {
    int offset, facing;
    bool frontTaken;
    int boxX, boxY;
  } cases[] = {
      {-10, 1, false, 412, 285},   {-10, 0, false, 358, 270},         {kMax, 1, true, 385, 285},
      {kMax, 1, false, kMax, 285}, {kMax, 0, false, 348 - kMax, 270}, {kMin, 1, false, 422 + kMin, 285},
      {kMin, 0, false, kMax, 270},
  };
  for (const Case& c : cases) {
    type_battle_stack stack;
    stack.facing = c.facing;
    stack.anim.countBoxOffset = c.offset;
    int x = 0, y = 0;
    CountBoxPlace(stack, 400, 300, c.frontTaken, x, y);
    EXPECT_EQ(x, c.boxX) << c.offset << " facing " << c.facing;
    EXPECT_EQ(y, c.boxY) << c.offset << " facing " << c.facing;
  }
}

class StackLooks : public SpellBattleTest {
 protected:
  // The first spell of the table's fixed half whose target side is `side`.
  static int SpellOfSide(int side) {
    for (int s = 10; s < SPELL_HERO_SPELLS; ++s)
      if (gSpellTable[s].targetSide == side && (gSpellTable[s].flags & SPELL_CLASS_EFFECT)) return s;
    return -1;
  }
};

TEST_F(StackLooks, TheCountBoxHueFollowsTheBalanceOfEffects) {
  type_battle_stack& plain = Stack(0, 0);
  EXPECT_FLOAT_EQ(CountBoxHue(plain), 0.75f);
  const int hostile = SpellOfSide(-1), friendly = SpellOfSide(1);
  ASSERT_GE(hostile, 0);
  ASSERT_GE(friendly, 0);
  type_battle_stack& cursed = Stack(1, 0);
  cursed.ApplySpellEffect(hostile, 2, 1, nullptr);
  EXPECT_DOUBLE_EQ(cursed.GetEffectBalance(), -1.0);
  EXPECT_NEAR(CountBoxHue(cursed), 0.0f, 1e-6);
  plain.ApplySpellEffect(friendly, 2, 1, nullptr);
  EXPECT_NEAR(CountBoxHue(plain), 0.3334f, 1e-6);
  // One of each: the balance is even.
  plain.ApplySpellEffect(hostile, 2, 1, nullptr);
  EXPECT_DOUBLE_EQ(plain.GetEffectBalance(), 0.0);
  EXPECT_NEAR(CountBoxHue(plain), 0.1667f, 1e-6);
}

TEST_F(StackLooks, StoneWinsOverTheCloneTint) {
  type_battle_stack& copy = Add(0, 3, 1, 120, CREATURE_CLONE);
  EXPECT_EQ(ChooseStackTint(copy), StackTint::Clone);
  copy.ApplySpellEffect(EFFECT_STONE, 2, 1, nullptr);
  EXPECT_EQ(ChooseStackTint(copy), StackTint::Stone);
  copy.creature.flags |= STACK_FLAG_SATURATION;
  EXPECT_EQ(ChooseStackTint(copy), StackTint::Saturation);
  EXPECT_EQ(ChooseStackTint(Stack(1, 0)), StackTint::None);
}

TEST_F(StackLooks, TurningATwoHexStackTwiceRestoresItsHexAndMarks) {
  Creature(40, CREATURE_TWO_HEX);
  type_battle_stack& wide = Add(0, 40, 4, 120);
  ASSERT_EQ(wide.facing, 1);
  const uint8_t before[2] = {manager->hexes[120].twoHexPart, manager->hexes[121].twoHexPart};
  wide.TurnAround();
  EXPECT_EQ(wide.facing, 0);
  EXPECT_EQ(wide.hex, 121);  // the reference hex moved to the other end; the body stays
  EXPECT_EQ(manager->hexes[120].GetStack(), &wide);
  EXPECT_EQ(manager->hexes[121].GetStack(), &wide);
  // Drawn from one hex only, whichever way it faces.
  EXPECT_NE(DrawStackFromHex(manager->hexes[120].twoHexPart, wide.facing),
            DrawStackFromHex(manager->hexes[121].twoHexPart, wide.facing));
  EXPECT_TRUE(DrawStackFromHex(manager->hexes[wide.hex].twoHexPart, wide.facing));
  wide.TurnAround();
  EXPECT_EQ(wide.facing, 1);
  EXPECT_EQ(wide.hex, 120);
  EXPECT_EQ(manager->hexes[120].twoHexPart, before[0]);
  EXPECT_EQ(manager->hexes[121].twoHexPart, before[1]);
  EXPECT_TRUE(DrawStackFromHex(manager->hexes[wide.hex].twoHexPart, wide.facing));
  EXPECT_FALSE(DrawStackFromHex(manager->hexes[121].twoHexPart, wide.facing));
}

TEST_F(StackLooks, ATwoHexCorpseIsDrawnFromOneOfItsHexes) {
  Creature(40, CREATURE_TWO_HEX);
  type_battle_stack& wide = Add(1, 40, 1, 120);
  wide.TakeDamage(1000000);
  wide.Kill();
  int drawn = 0, listed = 0;
  for (int hex = 0; hex < COMBAT_HEXES; ++hex) {
    const type_combat_hex& cell = manager->hexes[hex];
    for (int i = 0; i < cell.deadStacks; ++i) {
      if (cell.deadSides[i] != wide.side || cell.deadSlots[i] != wide.slot) continue;
      ++listed;
      if (DrawCorpseFromHex(hex, wide)) ++drawn;
    }
  }
  EXPECT_EQ(listed, 2);
  EXPECT_EQ(drawn, 1);
}

// A measure that takes a text of more than 20 characters for two lines.
int TwentyPerLine(const char* text) {
  return std::string(text).size() > 20 ? 2 : 1;
}

TEST(StatusLog, MessagesAreJoinedOrSplitAndHeld) {
  CombatStatusLog log;
  EXPECT_EQ(log.Add("short\nhalves", TwentyPerLine, 1000), 0);
  ASSERT_EQ(log.Size(), 1);
  EXPECT_EQ(log.lines[0], "short halves");
  EXPECT_EQ(log.held, 1);
  EXPECT_EQ(log.Add("a first half of length\nand the second", TwentyPerLine, 1500), 1);
  ASSERT_EQ(log.Size(), 3);
  EXPECT_EQ(log.lines[1], "a first half of length");
  EXPECT_EQ(log.lines[2], "and the second");
  EXPECT_EQ(log.held, 2);
  EXPECT_EQ(log.TextAt(1), "a first half of length\nand the second");
  // Two messages within a second are both held; the status line shows the last two lines.
  EXPECT_EQ(log.Add("third", TwentyPerLine, 1900), 2);
  EXPECT_EQ(log.held, 2);
  EXPECT_EQ(log.TextAt(2), "and the second\nthird");
  // Transient texts wait behind held lines for three seconds, unless forced.
  EXPECT_FALSE(log.TransientAllowed(false, 4899));
  EXPECT_TRUE(log.TransientAllowed(true, 4899));
  EXPECT_FALSE(log.Expire(4899));
  EXPECT_TRUE(log.Expire(4900));
  EXPECT_EQ(log.held, 0);
  EXPECT_TRUE(log.TransientAllowed(false, 4900));
}

TEST(StatusLog, ScrollingStaysWithinTheLog) {
  CombatStatusLog log;
  log.Add("only", nullptr, 0);
  EXPECT_EQ(log.ScrollTarget(-1), 0);
  EXPECT_EQ(log.ScrollTarget(1), 0);  // one line: line 0
  for (int i = 0; i < 5; ++i) log.Add("line " + std::to_string(i), nullptr, 0);
  log.Shown(0, 0);
  EXPECT_EQ(log.ScrollTarget(-1), 0);
  log.Shown(3, 0);
  EXPECT_EQ(log.ScrollTarget(1), 4);  // size 6: never past size - 2
  log.Shown(4, 0);
  EXPECT_EQ(log.ScrollTarget(1), 4);
  EXPECT_EQ(log.TextAt(5), "line 4");
  EXPECT_EQ(log.TextAt(6), "");
}

TEST(StatusLog, BarWidgetsMapToTheirHelpEntries) {
  struct Case {
    int32_t id;
    int entry;
  };
  const Case cases[] = {{2001, 0}, {2004, 3}, {2005, 4}, {2006, 5}, {2007, 5}, {2008, 6},
                        {2010, 8}, {2300, 9}, {30722, 10}, {2000, -1}, {2011, -1}, {0, -1}};
  for (const Case& c : cases) EXPECT_EQ(TCombatWindow::GetBarHelpIndex(c.id), c.entry) << c.id;
}

}  // namespace
