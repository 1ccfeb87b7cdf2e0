// The adventure manager on the sample data set's art: Open and Close on one- and two-level maps, what a
// run of games leaves in the resource cache, the step sounds' fallbacks, the covered state, the animation
// tick on the virtual clock, the position helpers, and what the map view draws where.
#include "adventure/advmgr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "adventure/adventuremapwindow.h"
#include "adventure/advhooks.h"
#include "adventure/mapview_rules.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/mapobjects.h"
#include "net/chatlog.h"
#include "net/netsession.h"
#include "render/bitmap16.h"
#include "render/csprite.h"
#include "render/resourcemanager.h"
#include "render/sample.h"
#include "render/soundmgr_linux.h"
#include "shell/eventmessage.h"
#include "shell/textwidget.h"
#include "shell/widget.h"
#include "shell/winmgr.h"
#include "support/grass_game.h"
#include "support/sample_data.h"
#include "support/sample_screen.h"
#include "support/snd_writer.h"
#include "support/wav_writer.h"

namespace {

class AdvManagerTest : public SampleScreenTest {
 protected:
  void SetUp() override {
    SampleScreenTest::SetUp();
    ASSERT_TRUE(OpenSoundArchives());
    ResetAdvManagerGlobalsForTests();
    gpGame = &game;
  }
  void TearDown() override {
    if (manager && manager->open != MANAGER_CLOSED) manager->Close();
    manager.reset();
    CloseSoundArchives();
    ResetAdvManagerGlobalsForTests();
    ResetAdventureHooksForTests();
    ResetGameGlobalsForTests();
    SampleScreenTest::TearDown();
  }

  // A new game on a map of size x size (grass, tile frame by position), player 0 human at this seat and
  // viewing, every cell explored by it.
  void NewGame(int size, bool twoLevels) {
    ResetToGrassMap(game, size, {.passable = false, .variedPictures = true, .twoLevels = twoLevels});
    game.players[0].humanSeat = game.players[0].humanControlled = 1;
    SetCurrentPlayer(0);
    SetViewingPlayer(0);
    for (uint16_t& word : gVisibilityMap) word = 1;
    manager = std::make_unique<advManager>();
    gpAdvManager = manager.get();
  }

  // The 32 x 32 picture of a tile frame as DrawTile draws it alone, over a clear key colour.
  static std::vector<uint16_t> TilePicture(CSprite* sprite, int frame, bool mirror) {
    Bitmap16Bit reference(32, 32, "advmgr_test/reference");
    reference.FillRect(0, 0, 32, 32, kKey);
    sprite->DrawTile(frame, 0, 0, 32, 32, &reference, 0, 0, mirror, false);
    std::vector<uint16_t> pixels;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) pixels.push_back(reference.Pixel(x, y));
    return pixels;
  }
  // How many of the drawn pixels of a tile picture differ on the screen at (left, top).
  static int Mismatches(const std::vector<uint16_t>& picture, int left, int top, int fromRow = 0, int toRow = 32) {
    int wrong = 0;
    for (int y = fromRow; y < toRow; ++y)
      for (int x = 0; x < 32; ++x) {
        const uint16_t want = picture[static_cast<size_t>(y) * 32 + x];
        if (want != kKey && gpWindowManager->screenBitmap->Pixel(left + x, top + y) != want) ++wrong;
      }
    return wrong;
  }
  static constexpr uint16_t kKey = 0xF81F;

  type_game game;
  std::unique_ptr<advManager> manager;
};

TEST_F(AdvManagerTest, OpensOnOneAndTwoLevelMapsAndClosesWhole) {
  for (const bool twoLevels : {false, true}) {
    SCOPED_TRACE(twoLevels ? "two levels" : "one level");
    NewGame(12, twoLevels);
    ASSERT_EQ(manager->Open(3), 0);
    EXPECT_EQ(manager->open, MANAGER_OPEN);
    EXPECT_EQ(manager->type, MANAGER_TYPE_ADVENTURE);
    EXPECT_EQ(manager->priority, 3);
    EXPECT_STREQ(manager->name, "advManager");
    ASSERT_NE(manager->window, nullptr);
    const widget* level = manager->window->GetWidget(ADV_WIDGET_LEVEL);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ((level->flags & WIDGET_DISABLED) != 0, !twoLevels) << "the level button only on a two-level map";
    EXPECT_EQ(manager->pathOverlay.size(), (twoLevels ? 2u : 1u) * 12 * 12) << "overlay of levels x w x h";
    EXPECT_EQ(std::count(manager->pathOverlay.begin(), manager->pathOverlay.end(), 0),
              static_cast<long>(manager->pathOverlay.size()));
    for (int i = 0; i < ADV_MAP_SPRITES; ++i)
      EXPECT_EQ(manager->mapSprites[i] != nullptr, i != 10 && i != 15) << "map sprite " << i;
    for (CSprite* hero : manager->heroSprites) EXPECT_NE(hero, nullptr);
    for (CSprite* flag : manager->boatFlags) EXPECT_NE(flag, nullptr);
    for (sample* step : manager->stepSounds) EXPECT_NE(step, nullptr);
    EXPECT_EQ(manager->pinned.size(), static_cast<size_t>(ADV_PINNED_ASSETS));

    manager->Close();
    EXPECT_EQ(manager->open, MANAGER_CLOSED);
    EXPECT_EQ(manager->window, nullptr);
    EXPECT_TRUE(manager->pathOverlay.empty());
    for (CSprite* sprite : manager->mapSprites) EXPECT_EQ(sprite, nullptr);
    for (CSprite* hero : manager->heroSprites) EXPECT_EQ(hero, nullptr);
    for (sample* step : manager->stepSounds) EXPECT_EQ(step, nullptr);
    EXPECT_EQ(manager->attackSprite, nullptr);
    ResetAdvManagerGlobalsForTests();
  }
}

// Close gives back all that Open took; the pinned assets are pinned at the first game only; sprites
// kept by a close under the keeping level are not loaded twice by the next Open.
TEST_F(AdvManagerTest, CacheReferencesAfterCloseAreTheSameForEveryGame) {
  NewGame(8, false);
  const int64_t before = ResourceManager::TotalReferences();
  std::vector<int64_t> totals;
  for (int run = 0; run < 3; ++run) {
    ASSERT_EQ(manager->Open(1), 0);
    manager->Close();
    totals.push_back(ResourceManager::TotalReferences());
  }
  EXPECT_EQ(totals[0], totals[1]);
  EXPECT_EQ(totals[1], totals[2]);
  EXPECT_GT(totals[0], before) << "the pinned assets stay";
  EXPECT_EQ(manager->pinned.size(), static_cast<size_t>(ADV_PINNED_ASSETS)) << "pinned once per run";

  ASSERT_EQ(manager->Open(1), 0);
  gAdvKeepSpritesLevel = 1;
  manager->Close();
  EXPECT_NE(manager->heroSprites[0], nullptr) << "kept while the keeping level is up";
  EXPECT_NE(manager->mapSprites[ADV_SPRITE_SHROUD_EDGES], nullptr);
  EXPECT_EQ(manager->mapSprites[0], nullptr) << "terrain goes all the same";
  gAdvKeepSpritesLevel = 0;
  ASSERT_EQ(manager->Open(1), 0);
  manager->Close();
  EXPECT_EQ(ResourceManager::TotalReferences(), totals[0]) << "the kept sprites were not loaded twice";
}

TEST_F(AdvManagerTest, StepSoundsFallBackToTheDefaultSample) {
  struct Case {
    bool withDefault;
    const char* what;
  };
  for (const Case c : {Case{true, "horse03 missing"}, Case{false, "horse03 and the default missing"}}) {
    SCOPED_TRACE(c.what);
    CloseSoundArchives();
    std::vector<SoundFixtureEntry> sounds;
    if (c.withDefault) sounds.push_back({"default", ToneWav(50, 0.0)});
    for (int n = 0; n <= 10; ++n)
      if (n != 3) sounds.push_back({"horse" + std::string(n < 10 ? "0" : "") + std::to_string(n), ToneWav(50, 400.0 + n)});
    std::string error;
    ASSERT_TRUE(WriteSampleFile(GetSoundArchivePath("ardent.snd"), BuildSoundArchive(sounds), error)) << error;
    ASSERT_TRUE(OpenSoundArchives());
    advManager steps;
    steps.LoadHeroStepSounds();
    ASSERT_NE(steps.stepSounds[2], nullptr);
    EXPECT_STRCASEEQ(steps.stepSounds[2]->name, "horse02.wav");
    if (c.withDefault) {
      ASSERT_NE(steps.stepSounds[3], nullptr);
      EXPECT_STRCASEEQ(steps.stepSounds[3]->name, "default.wav");
    } else {
      EXPECT_EQ(steps.stepSounds[3], nullptr) << "the entry stays empty";
    }
    for (sample*& s : steps.stepSounds) {
      ResourceManager::Release(s);
      s = nullptr;
    }
  }
}

TEST_F(AdvManagerTest, CoveredItAnswersNothingAndGivesItsHeroSpritesBack) {
  NewGame(8, false);
  ASSERT_EQ(manager->Open(1), 0);
  manager->Cover();
  EXPECT_EQ(manager->open, MANAGER_SUSPENDED);
  EXPECT_TRUE(gAdvSpritesDisposed);
  for (CSprite* hero : manager->heroSprites) EXPECT_EQ(hero, nullptr);
  EXPECT_EQ(manager->attackSprite, nullptr);
  EXPECT_NE(manager->window->GetWidget(ADV_WIDGET_LEVEL)->flags & WIDGET_WITHDRAWN, 0);
  for (int32_t type : {INPUT_NONE, INPUT_KEY_DOWN, INPUT_COMMAND}) {
    EventMessage msg{};
    msg.type = type;
    msg.subtype = 'e';
    EXPECT_EQ(manager->ProcessMessage(msg), MSG_NOT_HANDLED) << "message type " << type;
  }
  EXPECT_EQ(gCurrentPlayerIndex, 0) << "the turn key did nothing while covered";

  manager->Uncover();
  EXPECT_EQ(manager->open, MANAGER_OPEN);
  EXPECT_FALSE(gAdvSpritesDisposed);
  for (CSprite* hero : manager->heroSprites) EXPECT_NE(hero, nullptr);
  EXPECT_NE(manager->attackSprite, nullptr);
  EXPECT_EQ(manager->window->GetWidget(ADV_WIDGET_LEVEL)->flags & WIDGET_WITHDRAWN, 0);
  EXPECT_EQ(manager->bottomPanelRequested, 0);
}

TEST_F(AdvManagerTest, DisposingTwiceOrRestoringUndisposedSpritesHalts) {
  NewGame(8, false);
  ASSERT_EQ(manager->Open(1), 0);
  manager->DisposeSprites();
  EXPECT_EXIT(manager->DisposeSprites(), testing::ExitedWithCode(1), "");
  EXPECT_THAT(home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/crash.dmp"),
              testing::AllOf(testing::HasSubstr("!disposed"), testing::HasSubstr("advmgr")));
  manager->RestoreSprites();
  EXPECT_EXIT(manager->RestoreSprites(), testing::ExitedWithCode(1), "");
  EXPECT_THAT(home.ReadFile("Documents/Tavrune/Ardentfall - ZE Zaziziz/crash.dmp"),
              testing::HasSubstr("disposed"));
}

TEST(AdvManagerTick, NextTickComesAtLeast180MsAfterTheDueTime) {
  struct Case {
    uint32_t due, now;
    int32_t frozen;
    bool advanced;
    uint32_t nextDue;
  };
  const Case cases[] = {
      {1000, 999, 0, false, 1000},      // not yet
      {1000, 1000, 0, true, 1180},      // on time: 180 ms on
      {1000, 1100, 0, true, 1180},      // 100 ms late: still 180 ms on from the due time
      {1000, 1500, 0, true, 1500},      // 500 ms late: on by the elapsed time
      {1000, 5000, 1, false, 1000},     // frozen
      {0xFFFFFF00u, 0x10, 0, true, 0xFFFFFF00u + 0x110},  // across the tick counter's wrap
  };
  for (const Case& c : cases) {
    gAdvNextAnimationTime = c.due;
    gAdvAnimationFrame = 7;
    gAdvAnimationFrozen = c.frozen;
    EXPECT_EQ(advManager::AdvanceAnimationTick(c.now), c.advanced) << c.due << " at " << c.now;
    EXPECT_EQ(gAdvAnimationFrame, c.advanced ? 8u : 7u);
    EXPECT_EQ(gAdvNextAnimationTime, c.nextDue) << c.due << " at " << c.now;
  }
  ResetAdventureHooksForTests();
}

TEST_F(AdvManagerTest, PositionHelpersAnswerNoCellOutsideTheMap) {
  NewGame(10, true);
  ASSERT_EQ(manager->Open(1), 0);
  manager->viewOrigin = PackPosition(-3, 2, 1);
  const uint32_t centre = manager->GetViewCenter();
  EXPECT_EQ(PositionX(centre), -3 + vorlix_getMapViewHalfColumns());
  EXPECT_EQ(PositionY(centre), 10);
  EXPECT_EQ(PositionLevel(centre), 1);
  manager->mouseColumn = 4;
  manager->mouseRow = 5;
  EXPECT_EQ(manager->GetCellUnderMouse(), PackPosition(1, 7, 1));

  struct Point {
    int x, y, inside;
  };
  // The map-view widget: (8, 8), W - 208 = 592 wide, 544 high.
  for (const Point p : {Point{8, 8, 1}, Point{599, 551, 1}, Point{600, 100, 0}, Point{100, 552, 0}, Point{7, 100, 0}})
    EXPECT_EQ(manager->IsPointInMapView(p.x, p.y), p.inside) << p.x << ", " << p.y;

  type_map_cell* first = &game.map.cells[0];
  EXPECT_EQ(manager->GetCellAt(-1, 0, 0), first);
  EXPECT_EQ(manager->GetCellAt(10, 3, 0), first);
  EXPECT_EQ(manager->GetCellAt(3, 3, 2), first) << "a level the map does not have";
  EXPECT_EQ(manager->GetCellAt(3, 4, 1), game.map.GetCell(3, 4, 1));
  EXPECT_EQ(manager->GetMapCell(PackPosition(9, 9, 1)), game.map.GetCell(9, 9, 1));
  EXPECT_EQ(GetMapTileWord(3, 4, 1), 1);
  EXPECT_EQ(GetTileVisibilityMask(PackPosition(-1, 4, 0)), 0) << "no word outside the map";
}

// A small map in a wide view: the border frames around it, the filler beyond, a road's overhang into the
// cell below (none below the last row), and a hidden view drawn all shroud from the origin (0, 0).
TEST_F(AdvManagerTest, TheViewDrawsBorderFillerRoadsAndHiddenShroud) {
  NewGame(6, false);
  game.map.GetCell(2, 2, 0)->roadType = 1;
  game.map.GetCell(2, 2, 0)->roadPicture = 4;
  game.map.GetCell(4, 5, 0)->roadType = 2;
  game.map.GetCell(4, 5, 0)->roadPicture = 0;
  ASSERT_EQ(manager->Open(1), 0);
  gAdvManagerServices.redrawAdventureScreen = nullptr;
  manager->viewOrigin = PackPosition(-3, -2, 0);
  manager->RedrawMap(true);
  // View cell (col, row) shows map cell (col - 3, row - 2) at screen (8 + 32 col, 8 + 32 row).
  auto at = [](int x, int y) { return std::pair<int, int>{8 + 32 * (x + 3), 8 + 32 * (y + 2)}; };
  CSprite* edge = manager->mapSprites[ADV_SPRITE_EDGE];
  struct Cell {
    int x, y, frame;
  };
  for (const Cell c : {Cell{6, -1, 17}, Cell{6, 6, 18}, Cell{-1, 6, 19}, Cell{3, -1, 23}, Cell{1, 6, 29},
                       Cell{6, 2, 26}, Cell{-1, 3, 35}, Cell{8, 4, MapEdgeFrame(8, 4, 6, 6)},
                       Cell{-3, 9, MapEdgeFrame(-3, 9, 6, 6)}}) {
    const auto [left, top] = at(c.x, c.y);
    EXPECT_EQ(Mismatches(TilePicture(edge, c.frame, false), left, top), 0) << c.x << ", " << c.y << " frame " << c.frame;
  }
  // The road of (2, 2) lies 16 pixels lower: its lower half over the top of the cell below.
  const std::vector<uint16_t> road = TilePicture(manager->mapSprites[ADV_SPRITE_ROAD_BASE + 1], 4, false);
  {
    const auto [left, top] = at(2, 2);
    EXPECT_EQ(Mismatches(road, left, top + 16), 0);
  }
  // The road on the last row is cut where the map ends: the border below shows whole.
  {
    const auto [left, top] = at(4, 6);
    EXPECT_EQ(Mismatches(TilePicture(edge, 28, false), left, top), 0) << "no road below the map";
    const std::vector<uint16_t> last = TilePicture(manager->mapSprites[ADV_SPRITE_ROAD_BASE + 2], 0, false);
    const auto [roadLeft, roadTop] = at(4, 5);
    EXPECT_EQ(Mismatches(last, roadLeft, roadTop + 16, 0, 16), 0) << "its upper half is drawn";
  }

  gViewHidden = 1;
  manager->RedrawMap(true);
  CSprite* shroud = manager->mapSprites[ADV_SPRITE_SHROUD];
  for (const Cell c : {Cell{2, 2, 0}, Cell{5, 7, 0}}) {
    // Hidden: drawn from the origin (0, 0), so view cell (col, row) is map cell (col, row).
    const int left = 8 + 32 * c.x, top = 8 + 32 * c.y;
    EXPECT_EQ(Mismatches(TilePicture(shroud, FullShroudFrame(c.x, c.y), false), left, top), 0) << c.x << ", " << c.y;
  }
  gViewHidden = 0;
}

// A hero aboard a boat shows the boat (wake, the flag of the boat's kind and owner, the body) with the
// hero's facing, never the hero's own sprite; the wake is left out on a cell marked 0x200.
TEST_F(AdvManagerTest, AHeroInABoatShowsWakeFlagAndBoat) {
  NewGame(8, false);
  type_boat boat;
  boat.inUse = 1;
  boat.subtype = 1;
  boat.owner = 3;
  boat.heroAboard = 10;
  boat.heroAboardFlag = 1;
  boat.x = 4, boat.y = 4, boat.level = 0;
  game.boats.push_back(boat);
  type_hero& hero = game.heroes[10];
  hero.owner = 3;
  hero.heroClass = 5;
  hero.facing = 6;  // group 2, mirrored
  hero.flags |= HERO_IN_BOAT;
  hero.x = 4, hero.y = 4, hero.level = 0;
  hero.PutOnMap(OBJECT_KIND_HERO, 10);
  ASSERT_EQ(manager->Open(1), 0);
  gAdvManagerServices.redrawAdventureScreen = nullptr;
  manager->viewOrigin = PackPosition(0, 0, 0);

  // The piece of the 3 x 2 sprites on the hero's own cell (the middle of the lower row), drawn alone.
  auto piece = [](std::initializer_list<CSprite*> sprites) {
    Bitmap16Bit reference(32, 32, "advmgr_test/piece");
    reference.FillRect(0, 0, 32, 32, kKey);
    for (CSprite* sprite : sprites) sprite->DrawFrameSegmented(2, 0, 32, 32, 32, 32, &reference, 0, 0, true);
    std::vector<uint16_t> pixels;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) pixels.push_back(reference.Pixel(x, y));
    return pixels;
  };
  CSprite* wake = manager->wakeSprites[1];
  CSprite* flag = manager->boatFlags[1 * ADV_OWNERS + 3];
  CSprite* body = manager->boatSprites[1];
  const int left = 8 + 32 * 4, top = 8 + 32 * 4;
  manager->RedrawMap(true);
  EXPECT_EQ(Mismatches(piece({wake, flag, body}), left, top), 0) << "wake, flag and boat";
  EXPECT_GT(Mismatches(piece({manager->heroSprites[5]}), left, top), 0) << "no hero sprite";

  game.map.GetCell(4, 4, 0)->flags |= CELL_COAST;
  manager->RedrawMap(true);
  EXPECT_EQ(Mismatches(piece({flag, body}), left, top), 0) << "flag and boat";
  EXPECT_GT(Mismatches(piece({wake}), left, top), 0) << "no wake on a cell marked 0x200";
}


// The path's arrows over their shadows where the path is shown; the puzzle map draws the map beneath it:
// terrain and objects only, no road, no path and no shroud.
TEST_F(AdvManagerTest, PathArrowsAndThePuzzleMapBeneath) {
  NewGame(6, false);
  game.map.GetCell(2, 2, 0)->roadType = 1;
  game.map.GetCell(2, 2, 0)->roadPicture = 4;
  *VisibilityWordAt(game.map, 3, 3, 0) = 0;
  ASSERT_EQ(manager->Open(1), 0);
  gAdvManagerServices.redrawAdventureScreen = nullptr;
  manager->viewOrigin = PackPosition(-3, -2, 0);
  auto at = [](int x, int y) { return std::pair<int, int>{8 + 32 * (x + 3), 8 + 32 * (y + 2)}; };
  // Frame 2 of the arrows, as drawn alone.
  CSprite* arrows = manager->mapSprites[ADV_SPRITE_PATH];
  ASSERT_NE(arrows, nullptr);
  Bitmap16Bit reference(32, 32, "advmgr_test/arrow");
  reference.FillRect(0, 0, 32, 32, kKey);
  arrows->DrawFrame0(2, 0, 0, 32, 32, &reference, 0, 0, false);
  std::vector<uint16_t> arrow;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) arrow.push_back(reference.Pixel(x, y));
  ASSERT_GT(std::count_if(arrow.begin(), arrow.end(), [](uint16_t p) { return p != kKey; }), 0);
  manager->pathOverlay[static_cast<size_t>(1 * 6 + 4)] = 3;  // cell (4, 1): frame 3 - 1
  const auto [arrowLeft, arrowTop] = at(4, 1);
  manager->pathShown = 1;
  manager->RedrawMap(true);
  EXPECT_EQ(Mismatches(arrow, arrowLeft, arrowTop), 0) << "the arrow";
  manager->pathShown = 0;
  manager->RedrawMap(true);
  EXPECT_GT(Mismatches(arrow, arrowLeft, arrowTop), 0) << "no arrow while the path is not shown";

  gPuzzleDrawMode = 1;
  manager->pathShown = 1;
  manager->RedrawMap(true);
  struct Cell {
    int x, y;
    const char* what;
  };
  for (const Cell c : {Cell{2, 2, "the road's cell"}, Cell{2, 3, "the cell the road overhangs"},
                       Cell{3, 3, "an unexplored cell"}, Cell{4, 1, "the path's cell"}}) {
    const type_map_cell& cell = *game.map.GetCell(c.x, c.y, 0);
    const auto [left, top] = at(c.x, c.y);
    EXPECT_EQ(Mismatches(TilePicture(manager->mapSprites[cell.terrainType], cell.terrainPicture, false), left, top), 0)
        << c.what << ": terrain alone";
  }
  gPuzzleDrawMode = 0;
  manager->RedrawMap(true);
  {
    const auto [left, top] = at(3, 3);
    EXPECT_GT(Mismatches(TilePicture(manager->mapSprites[2], game.map.GetCell(3, 3, 0)->terrainPicture, false),
                         left, top),
              0)
        << "out of the puzzle the shroud covers it";
  }
}


// In a network game the map's handler is the session's current one from Open to Close, which gives the
// replaced handler back (its deferring flag and held message); outside one the session is left alone.
TEST_F(AdvManagerTest, ANetworkGameHandsTheSessionsHandlerOverAndBack) {
  static std::vector<std::string> calls;
  calls.clear();
  gNetSessionHooks.installMapHandler = [] { calls.push_back("install"); };
  gNetSessionHooks.removeMapHandler = [] { calls.push_back("remove"); };
  for (const bool network : {false, true}) {
    SCOPED_TRACE(network ? "network game" : "game on this machine");
    calls.clear();
    NewGame(6, false);
    gNetworkGame = network ? 1 : 0;
    ASSERT_EQ(manager->Open(1), 0);
    EXPECT_EQ(calls, network ? std::vector<std::string>{"install"} : std::vector<std::string>{});
    manager->Close();
    EXPECT_EQ(calls, network ? (std::vector<std::string>{"install", "remove"}) : std::vector<std::string>{});
    manager.reset();
    EXPECT_EQ(calls.size(), network ? 2u : 0u) << "given back once";
  }
  gNetworkGame = 0;
  ResetNetSessionHooksForTests();
}

// While another machine plays its turn this one's map stands still, but a chat line that arrives shows at
// once, and a pass with nothing new draws nothing.
TEST_F(AdvManagerTest, AChatLineShowsOnTheMapWhileAnotherMachinePlays) {
  gNetSessionHooks.installMapHandler = [] {};
  gNetSessionHooks.removeMapHandler = [] {};
  NewGame(6, false);
  gNetworkGame = 1;
  game.players[1].humanSeat = 1;
  game.players[1].humanControlled = 0;
  ASSERT_EQ(manager->Open(1), 0);
  SetCurrentPlayer(1);
  gLocalTurn = 0;
  auto* log = dynamic_cast<textWidget*>(manager->window->GetWidget(ADV_WIDGET_TEXT_AREA));
  ASSERT_NE(log, nullptr);
  EventMessage idle{};
  idle.type = INPUT_NONE;
  manager->ProcessMessage(idle);
  gChatLog.Clear();
  gChatLog.AddLine("Brin: well met");
  const uint32_t draws = manager->mapDraws;
  EXPECT_EQ(manager->ProcessMessage(idle), MSG_HANDLED);
  EXPECT_EQ(log->text, "Brin: well met");
  EXPECT_EQ(manager->mapDraws, draws + 1) << "the map beneath the log is drawn again";
  manager->ProcessMessage(idle);
  EXPECT_EQ(manager->mapDraws, draws + 1) << "nothing new, nothing drawn";
  manager->Close();
  gChatLog.Clear();
  gNetworkGame = 0;
  gLocalTurn = 0;
  ResetNetSessionHooksForTests();
}

}  // namespace
