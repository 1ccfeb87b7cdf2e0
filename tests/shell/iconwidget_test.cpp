// The icon widget: its press and release table with OnClick asked first, its commands, the drawing
// modes (corner, standing, portrait, by sprite type) with groups and frames the sprite lacks drawing
// nothing, and the idle animation: the weights read through a scripted random source, the transition
// groups, the alternative table, and sprites that lack the groups it draws from.
#include "shell/iconwidget.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/random.h"
#include "render/bitmap16.h"
#include "render/csprite.h"
#include "shell/kb.h"
#include "support/test_widgets.h"
#include "support/widget_messages.h"
#include "support/widget_art.h"

namespace {

using namespace widget_flags;
using testing::ElementsAre;

// The log records what the flags were at the moment of the call. If the press were recorded before
// the question, the entry would end in " pressed".
class RecordingIcon : public iconWidget {
 public:
  RecordingIcon() : iconWidget(0, 0, 10, 10, 2, nullptr, 0, 0, false, 0, ICON_MODE_CORNER) {}
  bool OnClick(bool pressed, bool right) override {
    calls.push_back(std::string(pressed ? "press" : "release") + (right ? " right" : " left") +
                    ((flags & WIDGET_PRESSED) ? " pressed" : ""));
    // Only a press can be consumed. A release returns false, so the icon goes on to report it in
    // the ordinary way.
    return pressed ? consumePress : false;
  }
  std::vector<std::string> calls;
  bool consumePress = false;
};

class IconTable : public testing::Test {
 protected:
  void SetUp() override { ResetShellForTests(); }
  void TearDown() override { ResetShellForTests(); }
};

TEST_F(IconTable, PressesAndReleases) {
  // The icon covers x 110 to 139 and y 70 to 81 on the screen, so (110, 70) and (139, 81) are its
  // outermost pixels and (140, 70) is just outside. Each row gives the flags before, the message,
  // the answer, the message as rewritten (type/subtype/item/flags) and the flags after. Releases
  // at (0, 0) still count, because they depend on the pressed flag and not on the position.
  const WidgetMessageCase cases[] = {
      {"left press inside", S | D, MouseMessage(8, 110, 70, 3), 2, "512/12/6/3", S | D | P},
      {"right press inside", S | D, MouseMessage(32, 139, 81), 2, "512/14/6/512", S | D},
      {"press outside", S | D, MouseMessage(8, 140, 70), 0, "", S | D},
      {"left press while input-ignored", S | D | I, MouseMessage(8, 110, 70), 0, "", S | D | I},
      {"right press while input-ignored", S | D | I, MouseMessage(32, 110, 70), 2, "512/14/6/512", S | D | I},
      {"left release after a press", S | D | P, MouseMessage(16, 0, 0), 2, "512/13/6/0", S | D},
      {"right release after a press", S | D | P, MouseMessage(64, 0, 0, 3), 2, "512/13/6/3", S | D},
      {"release without a press", S | D, MouseMessage(16, 110, 70), 0, "", S | D},
      {"left release while input-ignored", S | D | P | I, MouseMessage(16, 110, 70), 0, "", S | D | P | I},
      {"mouse move inside", S | D, MouseMessage(4, 110, 70), 2, "4/110/6/0", S | D},
      {"mouse move while input-ignored", S | D | I, MouseMessage(4, 110, 70), 0, "", S | D | I},
      {"not mouse-sensitive", D, MouseMessage(8, 110, 70), 0, "", D},
      {"withdrawn", S | D | W, MouseMessage(32, 110, 70), 0, "", S | D | W},
  };
  for (const WidgetMessageCase& c : cases) {
    // A new window and icon for each row keep the flags left by one case from reaching the next.
    TestWindow window(100, 50, 200, 100, 0);
    ExpectWidgetMessage(*window.Make<iconWidget>(10, 20, 30, 12, 6, nullptr, 0, 0, false, 0, ICON_MODE_CORNER), c);
  }
}

TEST_F(IconTable, OnClickIsAskedBeforeThePressIsRecorded) {
  RecordingIcon icon;
  EventMessage press = MouseMessage(8, 5, 5), release = MouseMessage(64, 5, 5);
  EXPECT_EQ(icon.HandleMessage(press), 2);
  EXPECT_EQ(icon.HandleMessage(release), 2);
  EXPECT_THAT(icon.calls, ElementsAre("press left", "release left")) << "a right release is an ordinary click";
  icon.consumePress = true;
  EventMessage consumed = MouseMessage(8, 5, 5), after = MouseMessage(16, 5, 5);
  // The consumed press is answered with 1, and the message keeps its original type and position.
  // The pressed flag is not set, so the release that follows finds nothing to finish.
  EXPECT_EQ(icon.HandleMessage(consumed), 1);
  EXPECT_EQ(MessageText(consumed), "8/5/5/0");
  EXPECT_FALSE(icon.flags & WIDGET_PRESSED);
  EXPECT_EQ(icon.HandleMessage(after), 0) << "no click follows a consumed press";
}

TEST_F(IconTable, TagAndGroupCommands) {
  iconWidget icon(0, 0, 10, 10, 4, nullptr, 3, 1, false, 0, ICON_MODE_CORNER);
  // The low 16 bits of 0x18000 are 0x8000, which is -32768 as a signed 16-bit number. The group
  // command below cuts its value in the same way, from 0x10005 to 5.
  EventMessage tag = CommandMessage(ICON_CMD_SET_TAG, 4, 0x18000);
  EXPECT_EQ(icon.HandleMessage(tag), 1);
  EXPECT_EQ(icon.tag, -32768) << "the value's low 16 bits";
  EventMessage group = CommandMessage(ICON_CMD_SET_GROUP, 4, 0x10005);
  EXPECT_EQ(icon.HandleMessage(group), 1);
  EXPECT_EQ(icon.group, 5);
  // The icon was made with frame 3. Setting the group returns to frame 0, since the old frame need
  // not exist in the new group.
  EXPECT_EQ(icon.frame, 0);
  EventMessage frame = CommandMessage(ICON_CMD_SET_FRAME, 4, 9);
  EXPECT_EQ(icon.HandleMessage(frame), 1);
  EXPECT_EQ(icon.frame, 0) << "no sprite: nothing to wrap by, nothing changes";
  EventMessage elsewhere = CommandMessage(ICON_CMD_SET_TAG, 5, 1);
  EXPECT_EQ(icon.HandleMessage(elsewhere), 0);
  EXPECT_EQ(icon.pendingGroup, 2);
  EXPECT_EQ(icon.GetWidth(), 0);
}

// A generator state whose next draws give these values of (draw % 100) + 1: the scripted random source.
uint32_t SeedFor(const std::vector<int>& rolls) {
  // The seeds are simply tried in turn. Each roll in the list matches about one seed in a hundred,
  // so three rolls take roughly a million tries. Longer lists would make the search slow and could
  // pass the limit.
  for (uint32_t seed = 1; seed < 100000000; ++seed) {
    RandomSource r(seed);
    bool all = true;
    for (int want : rolls)
      if (r.Next() % 100 + 1 != want) {
        all = false;
        break;
      }
    if (all) return seed;
  }
  ADD_FAILURE() << "no seed gives the rolls";
  // The failure is already recorded, so any usable seed will do to let the calling test run to its
  // end.
  return 1;
}

class IconScreen : public WidgetArtTest {
 protected:
  void SetUp() override {
    WidgetArtTest::SetUp();
    screenBitmap->FillRect(0, 0, 800, 600, kGround);
    // The tests seed the shared cosmetic generator to force their rolls. Its state is saved here
    // and put back in TearDown, so later tests do not depend on which of these ran before.
    savedRandom = gCosmeticRandom.State();
  }
  void TearDown() override {
    gCosmeticRandom.Seed(savedRandom);
    WidgetArtTest::TearDown();
  }
  static constexpr uint16_t kGround = 0x4208;
  uint32_t savedRandom = 0;
};

TEST_F(IconScreen, TheTableOfWeights) {
  // The roll that picks each group (the running sums 65, 80, 85, 90, 94, 95 ... 100), from the end of
  // group 1: standing (rolls 1 to 65) goes through group 20 first.
  struct Case {
    int roll;
    int group;
  };
  // The rolls sit on the borders of the running sums: 65 is the last for standing and 66 the first
  // for group 2. Roll 86 is the first for group 1, which the icon is already in and which simply
  // starts again.
  const Case cases[] = {{1, 20}, {65, 20}, {66, 2}, {80, 2}, {86, 1}, {90, 1}};
  for (const Case& c : cases) {
    iconWidget icon(0, 0, 12, 10, 1, "ccrtr.def", 0, 1, false, 0, ICON_MODE_CORNER);
    gCosmeticRandom.Seed(SeedFor({c.roll}));
    icon.StepIdleAnimation();
    EXPECT_EQ(icon.group, c.group) << "roll " << c.roll;
    EXPECT_EQ(icon.frame, 0);
  }
  // Rolls whose groups the creature lacks are drawn again: 81-85 is group 4, 91-94 group 3, 95-100 the
  // groups 11 to 16.
  for (int missing : {81, 85, 91, 94, 95, 100}) {
    iconWidget icon(0, 0, 12, 10, 1, "ccrtr.def", 0, 1, false, 0, ICON_MODE_CORNER);
    // The second roll, 70, falls between 66 and 80 and so means group 2. Arriving there shows that
    // the first roll was discarded and another one drawn in the same step.
    gCosmeticRandom.Seed(SeedFor({missing, 70}));
    icon.StepIdleAnimation();
    EXPECT_EQ(icon.group, 2) << "roll " << missing << ", then 70";
  }
}

TEST_F(IconScreen, TransitionsOutOfAndBackToStanding) {
  iconWidget icon(0, 0, 12, 10, 1, "ccrtr.def", 0, 0, false, 0, ICON_MODE_CORNER);
  // Only two rolls are used in six steps, because a draw happens only when a group has run out and
  // no transition is under way. The 70 is drawn after frame 0.1 and picks group 2, the 10 after
  // 2.0 and picks standing.
  gCosmeticRandom.Seed(SeedFor({70, 10}));
  std::vector<std::string> steps;
  for (int i = 0; i < 6; ++i) {
    icon.StepIdleAnimation();
    steps.push_back(std::to_string(icon.group) + "." + std::to_string(icon.frame));
  }
  // Standing has two frames; a drawn action (2) goes through 21, the drawn standing back through 20.
  EXPECT_THAT(steps, ElementsAre("0.1", "21.0", "2.0", "20.0", "0.0", "0.1"));
  EXPECT_EQ(icon.pendingGroup, 2);

  iconWidget calm(0, 0, 12, 10, 1, "ccalm.def", 0, 0, false, 0, ICON_MODE_CORNER);
  gCosmeticRandom.Seed(SeedFor({70, 10}));
  calm.StepIdleAnimation();
  EXPECT_EQ(calm.group, 2) << "without group 21 the action starts at once";
  calm.StepIdleAnimation();
  EXPECT_EQ(calm.group, 0) << "without group 20 standing starts at once";
}

TEST_F(IconScreen, TheAlternativeTableHasNoTransitions) {
  // The icon starts on frame 1, the last of the standing group, so the very first step already has
  // to draw.
  iconWidget icon(0, 0, 12, 10, 1, "ccrtr.def", 1, 0, false, 0, ICON_MODE_CORNER);
  gCosmeticRandom.Seed(SeedFor({94, 95, 50}));
  icon.StepIdleAnimationAlt();
  EXPECT_EQ(icon.group, 2) << "roll 94";
  icon.group = 20;
  icon.StepIdleAnimationAlt();
  EXPECT_EQ(icon.group, 2) << "after group 20 the alternative draws again (95: group 14, missing; 50: 2)";
  EXPECT_EQ(kIdleAnimationAltWeights[0].weight + kIdleAnimationAltWeights[1].weight +
                kIdleAnimationAltWeights[2].weight + kIdleAnimationAltWeights[3].weight,
            100);
}

TEST_F(IconScreen, SpritesLackingTheDrawnGroupsKeepTheirGroup) {
  iconWidget still(0, 0, 12, 10, 1, "cstill.def", 0, 5, false, 0, ICON_MODE_CORNER);
  // Nothing that can be drawn exists in this sprite, so drawing again until a group fits would
  // never end. The step has to give up and leave group and frame as they were.
  still.StepIdleAnimation();
  EXPECT_EQ(still.group, 5);
  EXPECT_EQ(still.frame, 0);
  still.StepIdleAnimationAlt();
  EXPECT_EQ(still.group, 5);
  iconWidget none(0, 0, 12, 10, 1, nullptr, 0, 0, false, 0, ICON_MODE_CORNER);
  none.StepIdleAnimation();
  EXPECT_EQ(none.group, 0);
  none.SetFrame(3);
  EXPECT_EQ(none.frame, 0);
}

TEST_F(IconScreen, SetFrameWrapsWithinTheGroup) {
  iconWidget icon(0, 0, 12, 10, 3, "ccrtr.def", 0, 0, false, 0, ICON_MODE_CORNER);
  struct Case {
    int32_t n, frame;
  };
  // The standing group has two frames, so 5 wraps to 1 and 4 to 0. Negative numbers must also end
  // up as 0 or 1: -1 gives 1 and -4 gives 0.
  for (const Case& c : {Case{5, 1}, Case{4, 0}, Case{1, 1}, Case{-1, 1}, Case{-4, 0}}) {
    EventMessage msg = CommandMessage(ICON_CMD_SET_FRAME, 3, c.n);
    EXPECT_EQ(icon.HandleMessage(msg), 1);
    EXPECT_EQ(icon.frame, c.frame) << c.n;
  }
  icon.group = 7;
  icon.SetFrame(1);
  EXPECT_EQ(icon.frame, 0) << "a group the sprite lacks has nothing to wrap by";
}

TEST_F(IconScreen, DrawingModes) {
  TestWindow window(100, 100, 400, 300, 0);
  // Corner: frame 1 of the 6 x 4 icon at the widget's corner.
  auto* corner = window.Make<iconWidget>(0, 0, 20, 20, 1, "icorner.def", 1, 0, false, 0, ICON_MODE_CORNER);
  corner->Draw();
  EXPECT_EQ(Sd(100, 100), WidgetArtColour(220));
  EXPECT_EQ(Sd(105, 103), WidgetArtColour(220));
  EXPECT_EQ(Sd(106, 100), kGround);
  EXPECT_COLOUR(Hd(102, 101), WidgetArtArgb(220), 24);
  // Standing: centred across and standing on the bottom edge 2 pixels up.
  auto* standing = window.Make<iconWidget>(40, 0, 20, 20, 2, "icorner.def", 0, 0, false, 0, ICON_MODE_STANDING);
  standing->Draw();
  EXPECT_EQ(Sd(147, 114), WidgetArtColour(210));
  EXPECT_EQ(Sd(152, 117), WidgetArtColour(210));
  EXPECT_EQ(Sd(146, 114), kGround);
  EXPECT_EQ(Sd(147, 113), kGround);
  EXPECT_EQ(Sd(147, 118), kGround);
  // Not wider or taller than the sprite: no shift.
  auto* tight = window.Make<iconWidget>(80, 0, 6, 5, 3, "icorner.def", 0, 0, false, 0, ICON_MODE_STANDING);
  tight->Draw();
  EXPECT_EQ(Sd(180, 100), WidgetArtColour(210));
  // Grouped sprites draw the group's frame; a group or frame the sprite lacks draws nothing.
  auto* creature = window.Make<iconWidget>(120, 0, 12, 10, 4, "ccrtr.def", 0, 2, false, 0, ICON_MODE_CORNER);
  creature->Draw();
  EXPECT_EQ(Sd(225, 105), WidgetArtColour(14));
  // The screen is wiped so that a single pixel drawn by any of the following calls shows up in the
  // scan at the end.
  screenBitmap->FillRect(0, 0, 800, 600, kGround);
  // The pairs are a group the sprite lacks, a frame one past the two of group 0, and a negative
  // value for each. All must be caught before the sprite is asked for a picture.
  for (auto [group, frame] : {std::pair{7, 0}, std::pair{0, 2}, std::pair{-1, 0}, std::pair{0, -1}}) {
    creature->group = group;
    creature->frame = frame;
    creature->Draw();
  }
  corner->frame = 2;
  corner->Draw();
  // Mode 19 is none of the modes drawn above. The sprite and frame are valid, so only the mode can
  // be the reason that nothing appears.
  auto* other = window.Make<iconWidget>(160, 0, 20, 20, 5, "icorner.def", 0, 0, false, 0, 19);
  other->Draw();
  for (int y = 100; y < 130; ++y)
    for (int x = 100; x < 300; ++x) ASSERT_EQ(Sd(x, y), kGround) << "(" << x << ", " << y << ")";
}

TEST_F(IconScreen, ThePortraitCentresItsContentAndPutsRow275OnTheBottomEdge) {
  // The 10 x 20 content lies at (12, 270) of the 40 x 300 frame; the widget is 30 x 40 at (200, 100):
  // dx = 15 - 5 - 12 = -2 (two columns cut on the left), dy = 40 - 275 (rows from 235 on).
  TestWindow window(200, 100, 100, 100, 0);
  auto* portrait = window.Make<iconWidget>(0, 0, 30, 40, 1, "ctall.def", 0, 0, true, 0, ICON_MODE_PORTRAIT);
  portrait->Draw();
  // The content lands at x = 200 - 2 + 12 = 210 and y = 100 + 270 - 235 = 135. It would reach down
  // to row 154, but the widget ends at row 139, so five of its twenty rows are visible.
  EXPECT_EQ(Sd(210, 135), WidgetArtColour(200));
  EXPECT_EQ(Sd(219, 139), WidgetArtColour(200));
  EXPECT_EQ(Sd(209, 135), kGround);
  EXPECT_EQ(Sd(220, 135), kGround);
  EXPECT_EQ(Sd(210, 134), kGround);
  EXPECT_EQ(Sd(210, 140), kGround) << "cut at the widget's bottom edge";
  EXPECT_COLOUR(Hd(214, 137), WidgetArtArgb(200), 24);
  // A widget narrower than the picture keeps the content centred.
  screenBitmap->FillRect(0, 0, 800, 600, kGround);
  // With a width of 10 the shift becomes 5 - 5 - 12 = -12, which puts the ten content columns
  // exactly on x 200 to 209, the whole width of the widget.
  portrait->width = 10;
  portrait->Draw();
  EXPECT_EQ(Sd(200, 135), WidgetArtColour(200));
  EXPECT_EQ(Sd(209, 135), WidgetArtColour(200));
  EXPECT_EQ(Sd(210, 135), kGround);
}

TEST_F(IconScreen, SpritePaletteAndPlayerColourCommands) {
  iconWidget icon(0, 0, 12, 10, 8, "icorner.def", 0, 0, false, 0, ICON_MODE_CORNER);
  // The command's value is an integer wide enough for a pointer, so the resource name travels as
  // the address of its text. A value of 0, used at the end, takes the sprite away instead of
  // loading one.
  EventMessage sprite = CommandMessage(WIDGET_CMD_SET_SPRITE, 8, reinterpret_cast<intptr_t>("ccalm.def"));
  EXPECT_EQ(icon.HandleMessage(sprite), 1);
  ASSERT_NE(icon.sprite, nullptr);
  EXPECT_STREQ(icon.sprite->name, "CCALM.DEF");
  EXPECT_EQ(icon.GetWidth(), 12);
  EventMessage palette = CommandMessage(WIDGET_CMD_SET_PALETTE, 8, reinterpret_cast<intptr_t>("Players.pal"));
  EXPECT_EQ(icon.HandleMessage(palette), 1);
  EXPECT_EQ(icon.sprite->palette16->colors[33], WidgetPlayerColour(1, 1));
  EventMessage colour = CommandMessage(WIDGET_CMD_PLAYER_COLOUR, 8, 7);
  EXPECT_EQ(icon.HandleMessage(colour), 1);
  EXPECT_EQ(icon.sprite->palette16->colors[230], WidgetPlayerColour(7, 6));
  EventMessage none = CommandMessage(WIDGET_CMD_SET_SPRITE, 8, 0);
  EXPECT_EQ(icon.HandleMessage(none), 1);
  EXPECT_EQ(icon.sprite, nullptr);
}

}  // namespace
