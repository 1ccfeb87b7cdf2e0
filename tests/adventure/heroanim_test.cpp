// The shown step on the sample data set's art and the virtual clock: the step scroll's offsets and waits
// by speed, the held hero drawn at the view centre while the map moves beneath it, the path's arrows on
// the map and the move-hero button. ARDENT_SHOT_DIR, when set, receives the pictures as PNG files.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adventure/adventuremapwindow.h"
#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/heromove.h"
#include "adventure/pathdisplay.h"
#include "adventure/searcharray.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/replay.h"
#include "net/remotesession.h"
#include "render/bitmap16.h"
#include "render/csprite.h"
#include "render/soundmgr_linux.h"
#include "shell/border.h"
#include "shell/preferences.h"
#include "shell/widget.h"
#include "shell/winmgr.h"
#include "support/grass_game.h"
#include "support/sample_screen.h"
#include "support/virtual_clock.h"

namespace {

struct Frame {
  int offsetX;
  int offsetY;
  uint32_t at;
};
std::vector<Frame> gFrames;
VirtualClock* gClock = nullptr;

// The rectangle of the pixels that differ between two pictures of the back buffer, for a failure's message.
std::string ChangedArea(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  int left = 800, top = 600, right = -1, bottom = -1;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    const int x = static_cast<int>(i % 800), y = static_cast<int>(i / 800);
    left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  }
  if (right < 0) return "none";
  return std::to_string(left) + "," + std::to_string(top) + " to " + std::to_string(right) + "," +
         std::to_string(bottom);
}

// How many pixels of the map view (8, 8, 584 x 544 at width 800) differ between two back-buffer pictures.
int ChangedInView(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  int changed = 0;
  for (int y = 8; y < 8 + 544; ++y)
    for (int x = 8; x < 8 + 584; ++x) {
      const size_t i = static_cast<size_t>(y) * 800 + x;
      changed += a[i] != b[i];
    }
  return changed;
}

class HeroStepScreenTest : public SampleScreenTest {
 protected:
  void SetUp() override {
    SampleScreenTest::SetUp();
    ASSERT_TRUE(OpenSoundArchives());
    ResetAdvManagerGlobalsForTests();
    ResetHeroMoveForTests();
    savedPrefs_ = gPrefs;
    savedSearch_ = gpSearchArray;
    gpSearchArray = &search_;
    gpGame = &game;
    gFrames.clear();
    gHeroMoveHooks.stepFrameShown = [](int x, int y) {
      gFrames.push_back({x, y, gClock ? gClock->Now() : 0});
    };
  }
  void TearDown() override {
    if (manager && manager->open != MANAGER_CLOSED) manager->Close();
    manager.reset();
    gpAdvManager = nullptr;
    gpSearchArray = savedSearch_;
    gPrefs = savedPrefs_;
    gClock = nullptr;
    CloseSoundArchives();
    ResetHeroMoveForTests();
    ResetAdvManagerGlobalsForTests();
    ResetAdventureHooksForTests();
    ResetGameGlobalsForTests();
    SampleScreenTest::TearDown();
  }

  // A 16 x 16 grass map, player 0 human at this seat and viewing, everything explored; hero 0 of player
  // 0 (class 2) selected at (x, y) with the points, and the manager open with the view on it.
  type_hero& Start(int x, int y, int32_t points) {
    ResetToGrassMap(game, 16, {.variedPictures = true});
    game.players[0].humanSeat = game.players[0].humanControlled = 1;
    SetCurrentPlayer(0);
    SetViewingPlayer(0);
    for (uint16_t& word : gVisibilityMap) word = 1;
    type_hero& hero = game.heroes[0];
    hero.id = 0;
    hero.heroClass = 2;
    EXPECT_TRUE(hero.AddToMap(0, PackPosition(x, y, 0), true));
    hero.movementLeft = points;
    game.players[0].selectedHero = 0;
    manager = std::make_unique<advManager>();
    gpAdvManager = manager.get();
    EXPECT_EQ(manager->Open(1), 0);
    gAdvManagerServices.redrawAdventureScreen = nullptr;
    manager->viewOrigin = PackPosition(x - vorlix_getMapViewHalfColumns(), y - 8, 0);
    return hero;
  }

  type_game game;
  std::unique_ptr<advManager> manager;
  searchArray search_;
  searchArray* savedSearch_ = nullptr;
  Preferences savedPrefs_{};
};

TEST_F(HeroStepScreenTest, AStepScrollsBySpeedOnTheTickSource) {
  struct Case {
    int speed;
    std::vector<std::pair<int, int>> offsets;
    uint32_t leastGap;
  } cases[] = {
      {2, {{22, 0}, {10, 0}, {0, 0}}, 50},
      {4, {{0, 0}}, 0},
      {7, {{0, 0}}, 0},  // outside the tables: the fastest
      {3, {{16, 0}, {0, 0}}, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("speed " + std::to_string(c.speed));
    VirtualClock clock;
    gClock = &clock;
    type_hero& hero = Start(6, 8, 1000);
    gPrefs.ownMoveSpeed = c.speed;
    gFrames.clear();
    uint32_t next = NO_POSITION;
    bool stopped = false, fought = false;
    manager->MoveSelectedHero(2, false, next, stopped, false, fought, false);
    EXPECT_FALSE(stopped);
    EXPECT_EQ(hero.Position(), PackPosition(7, 8, 0));
    std::vector<std::pair<int, int>> offsets;
    for (const Frame& f : gFrames) offsets.emplace_back(f.offsetX, f.offsetY);
    EXPECT_EQ(offsets, c.offsets);
    for (size_t i = 1; i < gFrames.size(); ++i) EXPECT_GE(gFrames[i].at - gFrames[i - 1].at, c.leastGap);
    EXPECT_EQ(manager->stepOffsetX, 0);
    EXPECT_EQ(manager->stepAnimating, 0);
    EXPECT_EQ(PositionX(manager->viewOrigin.load()), 7 - vorlix_getMapViewHalfColumns())
        << "the view follows";
    manager->Close();
    gClock = nullptr;
  }
}

TEST_F(HeroStepScreenTest, TheHeldHeroIsDrawnAtTheViewCentreWhileItWalks) {
  VirtualClock clock;
  type_hero& hero = Start(6, 8, 1000);
  gPrefs.ownMoveSpeed = 4;
  uint32_t next = NO_POSITION;
  bool stopped = false, fought = false;
  manager->MoveSelectedHero(4, false, next, stopped, false, fought, false);
  ASSERT_EQ(hero.Position(), PackPosition(6, 9, 0));
  ASSERT_EQ(manager->selectedHeroHeld, 1);
  EXPECT_EQ(manager->heldFacing, 4);
  // The body alone at the held hero's place: the frame's top-left at half the columns x 32 - 24, 232.
  manager->heldHeroRedraw = 1;
  manager->heldGroup = 9;
  manager->RedrawMap(true);
  CSprite* body = manager->heroSprites[2];
  ASSERT_NE(body, nullptr);
  Bitmap16Bit reference(96, 64, "heroanim_test/reference");
  const uint16_t key = 0xF81F;
  reference.FillRect(0, 0, 96, 64, key);
  // The sample art's map hero sprites hold the standing groups only: moving down (9) is drawn as 4.
  body->DrawFrameSegmented(4, 0, 0, 0, 96, 64, &reference, 0, 0, false);
  const int left = vorlix_getMapViewHalfColumns() * 32 - 24, top = 232;
  int drawn = 0, wrong = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 96; ++x) {
      const uint16_t want = reference.Pixel(x, y);
      if (want == key) continue;
      ++drawn;
      if (gpWindowManager->screenBitmap->Pixel(left + x, top + y) != want) ++wrong;
    }
  EXPECT_GT(drawn, 0);
  EXPECT_LT(wrong, drawn / 10) << "the body over the map, the flag around it";
  SaveScreenShotWhenAsked("held_hero");
}

// The held hero's frame loses its top cell on the map's first row. (The sample heroes draw nothing in the
// frame's side cells, so the column cuts are held by the rule's own test.)
TEST_F(HeroStepScreenTest, TheHeldHerosTopCellIsCutOnTheFirstRow) {
  // Pixels of the frame's top cell (frame rows 0..31) that the held hero changes, against the same map
  // drawn without it.
  auto topCellChanges = [&](int y) {
    Start(6, y, 1000);
    manager->HoldSelectedHero();
    manager->heldHeroRedraw = 1;
    gShowThisStep = 0;
    manager->RedrawMap(true);
    const std::vector<uint16_t> without = BackBuffer();
    gShowThisStep = 1;
    manager->RedrawMap(true);
    const std::vector<uint16_t> with = BackBuffer();
    const int left = vorlix_getMapViewHalfColumns() * 32 - 24;
    int changed = 0;
    for (int row = 232; row < 232 + 32; ++row)
      for (int x = left; x < left + 96; ++x)
        changed += with[static_cast<size_t>(row) * 800 + x] != without[static_cast<size_t>(row) * 800 + x];
    manager->Close();
    return changed;
  };
  EXPECT_GT(topCellChanges(5), 0) << "the flag and the head reach into the top cell";
  EXPECT_EQ(topCellChanges(0), 0);
}

TEST_F(HeroStepScreenTest, ArrowsOnTheMapAndTheMoveButton) {
  Start(4, 8, 300);
  // The move button, as the adventure window will hold it.
  widget* moveButton = new border(600, 500, 40, 30, ADV_WIDGET_MOVE_HERO, 0);
  manager->window->widgets.push_back(moveButton);  // the window owns it
  manager->window->AddWidget(moveButton);
  manager->HoldSelectedHero();
  type_hero& hero = game.heroes[0];
  auto moveButtonEnabled = [&] {
    const widget* button = manager->window->GetWidget(ADV_WIDGET_MOVE_HERO);
    return button && !(button->flags & WIDGET_DISABLED);
  };
  auto showTo = [&](int x, int y) {
    hero.destinationX = x;
    hero.destinationY = y;
    hero.destinationLevel = 0;
    manager->searchStarted = manager->searchComplete = 0;
    manager->ShowPath(true, true);
  };
  showTo(9, 6);
  ASSERT_EQ(manager->pathShown, 1);
  EXPECT_TRUE(moveButtonEnabled());
  // The destination's cross and an arrow, drawn from "adag.def" where the overlay says.
  CSprite* arrows = manager->mapSprites[ADV_SPRITE_PATH];
  ASSERT_NE(arrows, nullptr);
  const uint32_t origin = manager->viewOrigin.load();
  const int destinationLeft = 8 + 32 * (9 - PositionX(origin)),
            destinationTop = 8 + 32 * (6 - PositionY(origin));
  Bitmap16Bit reference(32, 32, "heroanim_test/arrow");
  const uint16_t key = 0xF81F;
  reference.FillRect(0, 0, 32, 32, key);
  const uint16_t word = manager->pathOverlay[6 * 16 + 9];
  ASSERT_EQ(word, 1 + PATH_WORD_NOT_TODAY) << "300 points do not reach it";
  arrows->DrawFrame0(word - 1, 0, 0, 32, 32, &reference, 0, 0, false);
  int drawn = 0, wrong = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      if (reference.Pixel(x, y) == key) continue;
      ++drawn;
      if (gpWindowManager->screenBitmap->Pixel(destinationLeft + x, destinationTop + y) !=
          reference.Pixel(x, y))
        ++wrong;
    }
  EXPECT_GT(drawn, 0);
  EXPECT_EQ(wrong, 0);
  SaveScreenShotWhenAsked("path_arrows");

  hero.movementLeft = 50;
  showTo(9, 6);
  EXPECT_FALSE(moveButtonEnabled()) << "no step reachable today";
  hero.movementLeft = 100;
  showTo(5, 8);
  EXPECT_TRUE(moveButtonEnabled()) << "one step today";
  manager->ClearPath(true, true, true);
  EXPECT_FALSE(moveButtonEnabled());
  EXPECT_EQ(manager->pathShown, 0);
}

// In a network game a pop-up that holds the peers' messages keeps the map under it still: no redraw, no
// step shown, until its loop ends; the replay of the opponents' moves draws all the same.
TEST_F(HeroStepScreenTest, WhileAPopupHoldsThePeersMessagesTheMapAndItsStepsStayStill) {
  VirtualClock clock;
  type_hero& hero = Start(6, 8, 1000);
  RemoteSession session;
  gpRemoteSession = &session;
  gNetworkGame = 1;
  manager->RedrawMap(true);
  const uint32_t origin = manager->viewOrigin.load();
  // A pop-up's modal loop polls the session's handler, deferring what must wait.
  PollNetworkMessageDeferring();
  const std::vector<uint16_t> before = BackBuffer();
  manager->viewOrigin = origin + 1;
  manager->RedrawMap(true);
  EXPECT_EQ(ChangedSince(before), 0) << "not drawn, even when forced";
  uint32_t next = NO_POSITION;
  bool stopped = false, fought = false;
  manager->MoveSelectedHero(2, false, next, stopped, false, fought, false);
  EXPECT_EQ(hero.Position(), PackPosition(7, 8, 0)) << "the step itself is made";
  EXPECT_TRUE(gFrames.empty()) << "but not shown";
  gReplayRunning = true;
  manager->RedrawMap(true);
  EXPECT_GT(ChangedSince(before), 0) << "the replay draws";
  gReplayRunning = false;

  // The pop-up closed: the map's own poll no longer defers.
  session.Current().Poll(false);
  manager->MoveSelectedHero(2, false, next, stopped, false, fought, false);
  EXPECT_FALSE(gFrames.empty()) << "steps are shown again";
  const std::vector<uint16_t> shown = BackBuffer();
  manager->viewOrigin = origin;
  manager->RedrawMap(true);
  EXPECT_GT(ChangedSince(shown), 0);
  gpRemoteSession = nullptr;
}

// A hero beaten or fled leaves the view at once where no fade takes it away (fades off, or a garrison hero,
// who goes without one): what is shown is the map as it now stands.
TEST_F(HeroStepScreenTest, ABeatenHeroLeavesTheViewAtOnceWithOrWithoutAFade) {
  struct Case {
    int32_t transitions;
    int fade;
  } cases[] = {{0, 0}, {0, -1}, {1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "transitions " << c.transitions << " fade " << c.fade);
    VirtualClock clock;
    const int32_t keptTransitions = gbScreenTransitions;
    gbScreenTransitions = c.transitions;
    // The map's animation held still, so that a fade's waits change no picture but the hero's cells.
    const int32_t keptFrozen = gAdvAnimationFrozen;
    gAdvAnimationFrozen = 1;
    type_hero& hero = Start(6, 8, 1000);
    manager->PutSelectedHeroOnMap(0);
    manager->RedrawMap(true);
    manager->UpdateMapArea();
    const std::vector<uint16_t> withHero = BackBuffer();
    manager->RemoveDefeatedHero(&hero, c.fade);
    gbScreenTransitions = keptTransitions;
    gAdvAnimationFrozen = keptFrozen;
    const std::vector<uint16_t> after = BackBuffer();
    EXPECT_GT(ChangedInView(withHero, after), 0) << "the hero is gone from the screen's picture";
    manager->RedrawMap(true);
    EXPECT_EQ(ChangedInView(after, BackBuffer()), 0)
        << "a fresh drawing shows nothing more gone: " << ChangedArea(after, BackBuffer());
    // The presented screen shows it too.
    const int left = vorlix_getMapViewHalfColumns() * 32 - 24;
    int stale = 0;
    for (int y = 232; y < 232 + 64; ++y)
      for (int x = left; x < left + 96; ++x) stale += Shown(x, y) != after[static_cast<size_t>(y) * 800 + x];
    EXPECT_EQ(stale, 0);
    manager->Close();
  }
}

// Watching the other players' moves draws the map view before the moves and after them.
TEST_F(HeroStepScreenTest, TheReplayOfOtherPlayersMovesDrawsTheView) {
  VirtualClock clock;
  Start(6, 8, 1000);
  manager->PutSelectedHeroOnMap(0);
  manager->RedrawMap(true);
  const std::vector<uint16_t> drawn = BackBuffer();
  // Nothing selected to come back to, which would draw the screen whole on its own.
  game.players[0].selectedHero = -1;
  game.players[0].heroCount = 0;
  game.players[0].towns[0] = -1;
  gpWindowManager->screenBitmap->FillRect(8, 8, 584, 544, 0);
  ASSERT_GT(ChangedInView(drawn, BackBuffer()), 0);
  // The map's animation held still, so that the view drawn again is the same picture.
  const int32_t keptFrozen = gAdvAnimationFrozen;
  gAdvAnimationFrozen = 1;
  ReplayOpponentMoves();
  gAdvAnimationFrozen = keptFrozen;
  EXPECT_EQ(ChangedInView(drawn, BackBuffer()), 0) << ChangedArea(drawn, BackBuffer());
}

// The move button says whether the selected hero has a route to walk today, the same when the map opens
// (a game loaded, a turn begun) as when a battle's end selects the hero again.
TEST_F(HeroStepScreenTest, TheMoveButtonFollowsTheRouteWhenTheMapOpensAsAfterABattle) {
  struct Case {
    const char* what;
    int destinationX;
    bool enabled;
  } cases[] = {{"no route", -1, false}, {"a route walkable today", 8, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    type_hero& hero = Start(6, 8, 1000);
    manager->Close();
    hero.destinationX = c.destinationX;
    hero.destinationY = 8;
    hero.destinationLevel = 0;
    ASSERT_EQ(manager->Open(1), 0);
    auto enabled = [&] {
      const widget* button = manager->window->GetWidget(ADV_WIDGET_MOVE_HERO);
      return button && !(button->flags & WIDGET_DISABLED);
    };
    EXPECT_EQ(enabled(), c.enabled) << "when the map opens";
    // A battle's end: the selection restored as FightGuards restores it.
    manager->SelectDefaultHeroOrTown(1, 0, 0);
    manager->SetSelectedHero(0, 0, 0, 1);
    EXPECT_EQ(enabled(), c.enabled) << "after a battle";
    manager->Close();
  }
}

}  // namespace
