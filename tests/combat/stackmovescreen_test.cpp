// A stack's move on the sample screen, watched frame by frame as the presenter shows it: every picture
// presented while a stack walks, turns or flies must be what a whole frame of the battle as it stands then
// would show. An animation frame restores and redraws only a rectangle; a pose of the frame before that
// lies outside it would stay on screen as a trail until the move's closing whole frame, so the check runs
// at every present, not after the move.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "combat/battledraw.h"
#include "combat/combathex.h"
#include "game/creature.h"
#include "render/bitmap16.h"
#include "render/sdlgraph.h"
#include "shell/shellhooks.h"
#include "support/battle_screen_fixture.h"
#include "support/presenter.h"
#include "support/sample_screen.h"

namespace {

// What the watch saw of one presented frame of the move.
struct SeenFrame {
  int group = 0;
  int frame = 0;
  int differing = 0;  // battlefield pixels that differ from a whole frame of the same state
};

// The watch is reached from the idle tick and the present observer, plain function pointers.
struct MoveWatch {
  combatManager* manager = nullptr;
  type_battle_stack* mover = nullptr;
  void (*programIdleTick)() = nullptr;
  bool inside = false;
  bool presented = false;
  std::vector<uint16_t> shown;  // the battlefield of the SD picture the present step just showed
  std::vector<SeenFrame> frames;
  int shotAt = -1;  // the frame whose picture is saved (-1: none)
  std::vector<uint16_t> shot;
};

MoveWatch* gWatch = nullptr;

// The battlefield's pixels of a 16-bit picture of the enlarged width, row by row.
std::vector<uint16_t> FieldOf(const uint16_t* pixels, int pitchBytes) {
  const int left = (vorlix_getEnlargedWidth() - BATTLEFIELD_WIDTH) / 2;
  std::vector<uint16_t> field;
  field.reserve(static_cast<size_t>(BATTLEFIELD_WIDTH) * BATTLEFIELD_HEIGHT);
  for (int y = 0; y < BATTLEFIELD_HEIGHT; ++y) {
    const uint16_t* row = pixels + static_cast<size_t>(y) * (pitchBytes / 2) + left;
    field.insert(field.end(), row, row + BATTLEFIELD_WIDTH);
  }
  return field;
}

// In SD the present step shows the display surface: what it holds as the frame goes out is the frame.
void ObservePresent(bool switchFrame) {
  if (!gWatch || switchFrame) return;
  gWatch->shown =
      FieldOf(static_cast<const uint16_t*>(vorlix_displaySurface->pixels), vorlix_displaySurface->pitch);
  gWatch->presented = true;
}

// A whole frame of the battle as it stands, drawn into the screen buffer and taken from it; the buffer,
// the redraw rectangle and the clip flag are given back, so that the move goes on from what it drew.
std::vector<uint16_t> WholeFrameNow(combatManager& m) {
  Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  const size_t bytes = static_cast<size_t>(screen->pitch) * static_cast<size_t>(screen->Height);
  std::vector<uint8_t> kept(bytes);
  memcpy(kept.data(), screen->pixels, bytes);
  const BattleRect area = RedrawAreaOf(m);
  const int32_t clip = m.clipToArea;
  m.clipToArea = 0;
  m.DrawBattlefield(false, false, false, 0, true, false);
  std::vector<uint16_t> whole = FieldOf(screen->pixels, screen->pitch);
  memcpy(screen->pixels, kept.data(), bytes);
  m.clipToArea = clip;
  SetRedrawArea(m, area);
  return whole;
}

// Runs after every rectangle the window manager pushes (and in every wait): presents what changed, as
// the event timer would (none runs in the tests), and holds the presented picture against a whole frame.
void WatchIdleTick() {
  MoveWatch& w = *gWatch;
  if (w.programIdleTick) w.programIdleTick();
  if (w.inside) return;
  w.inside = true;
  w.presented = false;
  vorlix_presentFrame();
  if (w.presented) {
    const std::vector<uint16_t> whole = WholeFrameNow(*w.manager);
    SeenFrame seen{w.mover->group, w.mover->frame, 0};
    for (size_t i = 0; i < whole.size(); ++i)
      if (whole[i] != w.shown[i]) ++seen.differing;
    if (static_cast<int>(w.frames.size()) == w.shotAt) w.shot = w.shown;
    w.frames.push_back(seen);
  }
  w.inside = false;
}

struct MoveCase {
  const char* name;
  uint32_t flags;     // the mover's kind's flags (flying)
  int start;          // the mover's hex; it faces right
  int directions[3];  // the steps to its target (-1: no more)
  int walkingPoses;   // presented frames of group 0 at the least
  int shotFrame;      // the presented frame saved as a picture
};

void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.name;
}

const MoveCase kMoves[] = {
    // Down to the right twice: the second step's first pose lies a few rows below the first step's last.
    {"DiagonalWalk", 0, 2 * COMBAT_COLUMNS + 4, {2, 2, -1}, 8, 6},
    // The first step lies behind it: it turns (two groups and a standing frame), then walks.
    {"WalkBehindItself", 0, 2 * COMBAT_COLUMNS + 8, {3, 3, -1}, 8, 8},
    // Three rows down: the start group, the carried walking frames, the end group.
    {"Flight", CREATURE_FLIES, 2 * COMBAT_COLUMNS + 6, {2, 3, 2}, 4, 3},
};

class StackMoveScreen : public ShownBattleTest, public testing::WithParamInterface<MoveCase> {
 protected:
  void SetUp() override {
    ShownBattleTest::SetUp();
    if (HasFatalFailure()) return;
    // Quick combat would play no animation at all.
    gPrefs.quickCombat = 0;
    // In SD the present step shows the display surface, which the watch reads as each frame goes out.
    SwitchHDSDWithPresenter(false);
  }
  void TearDown() override {
    vorlix_setPresentObserverForTests(nullptr);
    if (gWatch) gShellHooks.idleTick = gWatch->programIdleTick;
    gWatch = nullptr;
    ShownBattleTest::TearDown();
  }
};

TEST_P(StackMoveScreen, EveryPresentedFrameIsAWholeFrameOfTheBattle) {
  const MoveCase& c = GetParam();
  constexpr int kKind = 6;
  gCreatureTable[kKind].speed = 10;
  gCreatureTable[kKind].flags =
      (gCreatureTable[kKind].flags & ~(CREATURE_FLIES | CREATURE_TWO_HEX)) | c.flags;
  manager->LoadBattleArt();
  type_battle_stack& mover = Place(0, 0, kKind, c.start, 12);
  Place(1, 0, 14, 5 * COMBAT_COLUMNS + 12, 9);
  ASSERT_NE(mover.sprite, nullptr);
  ASSERT_EQ(mover.facing, 1);
  int target = c.start;
  for (int d : c.directions)
    if (d >= 0) target = GetHexNeighbour(target, d);
  ASSERT_TRUE(IsHexOnField(target));
  Open();
  // The software cursor is drawn into the SD picture where a pushed rectangle meets it.
  mouse->HideMouseCursor();
  // What the set-up drew goes out now: the watch sees only the move's own pictures.
  vorlix_presentFrame();

  MoveWatch watch;
  watch.manager = manager.get();
  watch.mover = &mover;
  watch.programIdleTick = gShellHooks.idleTick;
  watch.shotAt = c.shotFrame;
  gWatch = &watch;
  gShellHooks.idleTick = WatchIdleTick;
  vorlix_setPresentObserverForTests(ObservePresent);
  ASSERT_TRUE(mover.MoveTo(target, false));
  vorlix_setPresentObserverForTests(nullptr);
  gShellHooks.idleTick = watch.programIdleTick;
  gWatch = nullptr;

  EXPECT_EQ(mover.hex, target);
  int walking = 0;
  for (const SeenFrame& f : watch.frames)
    if (f.group == 0) ++walking;
  // A watch that saw no frame of the move would check nothing.
  EXPECT_GE(walking, c.walkingPoses);
  for (size_t i = 0; i < watch.frames.size(); ++i) {
    const SeenFrame& f = watch.frames[i];
    EXPECT_EQ(f.differing, 0) << "presented frame " << i << " (group " << f.group << ", frame " << f.frame
                              << ") differs from a whole frame in " << f.differing << " pixels";
  }
  SavePictureWhenAsked(watch.shot, BATTLEFIELD_WIDTH, BATTLEFIELD_HEIGHT,
                       std::string("stack_move_") + c.name);
}

INSTANTIATE_TEST_SUITE_P(Moves, StackMoveScreen, testing::ValuesIn(kMoves),
                         [](const testing::TestParamInfo<MoveCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
