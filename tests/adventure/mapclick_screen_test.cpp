// Clicks on the map view on the sample data set's art, driven as a player would: a mouse move over a cell
// then a press of the map view. The path preference's two ways, Ctrl, a key that stops a walk, the
// cursor recomputed after a click, and the status line's hero put on (or lifted off) its cell for the
// text with the map's bytes the same afterwards. ARDENT_SHOT_DIR, when set, receives the pictures.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "adventure/adventuremapwindow.h"
#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/heromove.h"
#include "adventure/mapclick.h"
#include "adventure/searcharray.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/texttables.h"
#include "render/bitmap16.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "shell/eventmessage.h"
#include "shell/kb.h"
#include "shell/preferences.h"
#include "shell/shellhooks.h"
#include "shell/widget.h"
#include "shell/winmgr.h"
#include "support/grass_game.h"
#include "support/sample_screen.h"
#include "support/table_rows.h"
#include "support/virtual_clock.h"

namespace {

int gFramesShown = 0;
bool gKeyOnFirstFrame = false;

class MapClickScreenTest : public SampleScreenTest {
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
    gFramesShown = 0;
    gKeyOnFirstFrame = false;
    savedGeneralText_ = gShellHooks.generalText;
    // A hero's text names it and its class.
    gShellHooks.generalText = [](int entry) -> const char* { return entry == 16 ? "%s, %s" : ""; };
    // A key pressed while the first step is shown.
    gHeroMoveHooks.stepFrameShown = [](int, int) {
      if (gFramesShown++ == 0 && gKeyOnFirstFrame && gpInputManager) {
        EventMessage key{};
        key.type = INPUT_KEY_DOWN;
        key.subtype = 'a';
        gpInputManager->InjectMessage(key);
      }
    };
  }
  void TearDown() override {
    if (manager && manager->open != MANAGER_CLOSED) manager->Close();
    manager.reset();
    gpAdvManager = nullptr;
    gpSearchArray = savedSearch_;
    gPrefs = savedPrefs_;
    gShellHooks.generalText = savedGeneralText_;
    CloseSoundArchives();
    ClearTextArraysForTests();
    ResetHeroMoveForTests();
    ResetAdvManagerGlobalsForTests();
    ResetAdventureHooksForTests();
    ResetGameGlobalsForTests();
    SampleScreenTest::TearDown();
  }

  // A 24 x 24 grass map, player 0 human at this seat and viewing, everything explored; hero 0 selected at
  // (x, 10) with a full day of 1500 points, the manager open with the view centred on it.
  type_hero& Start(int x, bool showPathFirst) {
    gPrefs.showPathBeforeWalk = showPathFirst ? 1 : 0;
    gPrefs.ownMoveSpeed = 3;
    ResetToGrassMap(game, 24, {.variedPictures = true});
    game.players[0].humanSeat = game.players[0].humanControlled = 1;
    SetCurrentPlayer(0);
    SetViewingPlayer(0);
    gLocalPlayerIndex = 0;
    for (uint16_t& word : gVisibilityMap) word = 1;
    type_hero& hero = game.heroes[0];
    hero.id = 0;
    hero.heroClass = 2;
    std::strcpy(hero.name, "Ada");
    EXPECT_TRUE(hero.AddToMap(0, PackPosition(x, 10, 0), true));
    hero.movementLeft = hero.movementOfDay = 1500;
    hero.destinationX = hero.destinationY = -1;
    game.players[0].selectedHero = 0;
    manager = std::make_unique<advManager>();
    gpAdvManager = manager.get();
    EXPECT_EQ(manager->Open(1), 0);
    gAdvManagerServices.redrawAdventureScreen = nullptr;
    manager->SetSelectedHero(0, 0, 0, 1);
    EXPECT_TRUE(manager->selectedHeroHeld);
    return hero;
  }

  // The screen point at the middle of a map cell as the view shows it now.
  void PointOf(int x, int y, int32_t& px, int32_t& py) const {
    const uint32_t origin = manager->viewOrigin.load();
    px = 8 + 32 * (x - PositionX(origin)) + 16;
    py = 8 + 32 * (y - PositionY(origin)) + 16;
  }
  void Move(int x, int y) {
    int32_t px = 0, py = 0;
    PointOf(x, y, px, py);
    manager->MouseMoveOverMap(px, py);
  }
  void Press(int32_t flags = 0, bool right = false) {
    EventMessage msg{};
    msg.type = INPUT_COMMAND;
    msg.subtype = right ? WIDGET_NOTE_RIGHT_PRESSED : WIDGET_NOTE_PRESSED;
    msg.item = ADV_WIDGET_MAP_VIEW;
    msg.flags = flags | (right ? FLAG_RIGHT_BUTTON_COMMAND : 0);
    // As the window hands the press to the manager.
    manager->ProcessMessage(msg);
  }
  // The map cell a player clicks: the move, then the press.
  void ClickAt(int x, int y, int32_t flags = 0) {
    Move(x, y);
    Press(flags);
  }
  int32_t CursorFrame() const { return gpMouseManager ? gpMouseManager->cursorFrame : -2; }

  type_game game;
  std::unique_ptr<advManager> manager;
  searchArray search_;
  searchArray* savedSearch_ = nullptr;
  Preferences savedPrefs_{};
  const char* (*savedGeneralText_)(int) = nullptr;
};

TEST_F(MapClickScreenTest, WithThePathShownFirstTheSecondClickWalks) {
  VirtualClock clock;
  type_hero& hero = Start(5, true);
  Move(8, 10);
  EXPECT_EQ(manager->clickMode, MAP_CLICK_WALK_TO);
  EXPECT_EQ(CursorFrame(), ADV_CURSOR_MOVE);
  EXPECT_EQ(gpMouseManager->cursorSet, ADV_CURSOR_SET);
  Press();
  EXPECT_EQ(hero.x, 5) << "the first click only shows the path";
  EXPECT_EQ(hero.destinationX, 8);
  EXPECT_EQ(manager->pathShown, 1);
  EXPECT_EQ(manager->mouseColumn, -1) << "a click makes the next move recompute the cursor";
  SaveScreenShotWhenAsked("mapclick_path_shown");

  // Pointing at the same cell after the click computes its cursor again.
  Move(8, 10);
  EXPECT_NE(manager->mouseColumn, -1);
  EXPECT_EQ(manager->clickMode, MAP_CLICK_WALK_TO);
  EXPECT_EQ(CursorFrame(), ADV_CURSOR_MOVE);
  Press();
  EXPECT_EQ(hero.x, 8) << "a second click on the destination walks";
  EXPECT_EQ(hero.y, 10);
  EXPECT_EQ(hero.movementLeft, 1500 - 300);
  SaveScreenShotWhenAsked("mapclick_walked");

  // Another cell first shows its own path.
  ClickAt(8, 12);
  EXPECT_EQ(hero.y, 10);
  EXPECT_EQ(hero.destinationY, 12);
}

TEST_F(MapClickScreenTest, WithoutThePreferenceOneClickWalksAndCtrlOnlyShows) {
  VirtualClock clock;
  type_hero& hero = Start(5, false);
  ClickAt(7, 11, MOD_FLAG_CTRL);
  EXPECT_EQ(hero.x, 5) << "Ctrl: the path only";
  EXPECT_EQ(hero.destinationX, 7);
  EXPECT_EQ(manager->pathShown, 1);
  ClickAt(7, 11);
  EXPECT_EQ(hero.x, 7);
  EXPECT_EQ(hero.y, 11);
  EXPECT_EQ(hero.destinationX, -1) << "arrived: the destination is cleared";
  EXPECT_EQ(manager->pathShown, 0);

  // A hero without points left only gets the path, even without Ctrl.
  hero.movementLeft = 0;
  ClickAt(9, 11);
  EXPECT_EQ(hero.x, 7);
  EXPECT_EQ(hero.destinationX, 9);
}

TEST_F(MapClickScreenTest, AKeyDuringAWalkStopsItAtTheNextStep) {
  VirtualClock clock;
  type_hero& hero = Start(3, false);
  gKeyOnFirstFrame = true;
  ClickAt(9, 10);
  EXPECT_GT(gFramesShown, 0);
  EXPECT_EQ(hero.x, 4) << "one step, then the key";
  EXPECT_EQ(hero.destinationX, -1) << "an interrupted walk forgets its destination";
  EXPECT_EQ(manager->pathShown, 0);

  gKeyOnFirstFrame = false;
  gFramesShown = 0;
  ClickAt(9, 10);
  EXPECT_EQ(hero.x, 9) << "without a key the walk goes on to the end";

  // With the path preference on an interrupted walk shows what is left of its path.
  gPrefs.showPathBeforeWalk = 1;
  gKeyOnFirstFrame = true;
  gFramesShown = 0;
  ClickAt(14, 10);
  ClickAt(14, 10);
  EXPECT_EQ(hero.x, 10);
  EXPECT_EQ(hero.destinationX, 14);
  EXPECT_EQ(manager->pathShown, 1);
}

TEST_F(MapClickScreenTest, TheCursorOverTheHeroWaterAndOffTheView) {
  VirtualClock clock;
  type_hero& hero = Start(5, false);
  game.map.GetCell(6, 12, 0)->terrainType = TERRAIN_WATER;
  Move(5, 10);
  EXPECT_EQ(CursorFrame(), ADV_CURSOR_HERO);
  EXPECT_EQ(manager->clickMode, MAP_CLICK_HERO_SCREEN);
  EXPECT_NE(manager->window->StatusText().find(hero.name), std::string::npos)
      << "the held hero is described at the view centre: " << manager->window->StatusText();
  ClickAt(6, 11, MOD_FLAG_CTRL);
  ASSERT_EQ(manager->pathShown, 1);
  Move(6, 12);
  EXPECT_EQ(CursorFrame(), ADV_CURSOR_ARROW);
  EXPECT_TRUE(gpSearchArray->path.empty()) << "a hero on foot over water drops the search's path";
  EXPECT_EQ(manager->pathShown, 1) << "the path shown stays";
  Move(6, 11);
  EXPECT_EQ(CursorFrame(), ADV_CURSOR_MOVE);
  manager->MouseMoveOverMap(780, 300);
  EXPECT_EQ(CursorFrame(), ADV_CURSOR_ARROW) << "outside the view";
  EXPECT_EQ(manager->mouseColumn, -1);
  const std::string widgetText = manager->window->StatusText();
  // Back over the hero, then out to the same widget: the widget's own text comes back.
  Move(5, 10);
  ASSERT_NE(manager->window->StatusText(), widgetText);
  manager->MouseMoveOverMap(780, 300);
  EXPECT_EQ(manager->window->StatusText(), widgetText);
}

// The status line's hero: the held hero put on its cell for the text at the view centre, and a hero
// lifted off a mine's entry for the text of the mine's other cell; the map's bytes are the same after.
TEST_F(MapClickScreenTest, TheStatusLineLooksUnderHeroesAndPutsThemBack) {
  VirtualClock clock;
  LinesFixture mines({"Sawmill", "Lab", "Ore pit", "Dune", "Cavern", "Pond", "Gold mine", "Abandoned"});
  ASSERT_TRUE(FillLineTable(LineTable::MineNames, mines.lines()));
  type_hero& hero = Start(5, false);
  auto bytes = [&]() {
    std::vector<int32_t> words;
    for (const type_map_cell& cell : game.map.cells) {
      words.insert(words.end(), {cell.objectData, cell.objectKind, cell.subtype, cell.flags});
    }
    return words;
  };
  const std::vector<int32_t> before = bytes();
  const uint32_t origin = manager->viewOrigin.load();
  manager->BuildRolloverText(PackPosition(5, 10, 0), 5 - PositionX(origin), 10 - PositionY(origin));
  EXPECT_NE(std::string(gTextBuffer).find(hero.name), std::string::npos) << gTextBuffer;
  EXPECT_EQ(bytes(), before);
  EXPECT_FALSE(hero.onMap) << "held again";

  // A two-cell mine at (11, 12)-(12, 12) whose entry (12, 12) holds hero 1 of player 1.
  type_map_template t;
  t.width = 2;
  t.height = 1;
  t.kind = OBJECT_KIND_MINE;
  t.action.set(TemplateBit(0, 0));
  game.map.PushTemplate(std::move(t));
  type_map_object object;
  object.x = 12;
  object.y = 12;
  object.templateIndex = static_cast<uint16_t>(game.map.templates.size() - 1);
  game.map.objects.push_back(object);
  game.map.StampObject(static_cast<int>(game.map.objects.size() - 1), true);
  type_mine mine;
  mine.kind = 6;
  mine.x = mine.y = 12;
  game.mines.push_back(mine);
  game.heroes[1].id = 1;
  ASSERT_TRUE(game.heroes[1].AddToMap(1, PackPosition(12, 12, 0), true));
  ASSERT_EQ(game.map.GetCell(12, 12, 0)->objectKind, OBJECT_KIND_HERO);
  ASSERT_EQ(game.map.GetCell(11, 12, 0)->objectKind, OBJECT_KIND_MINE);
  const std::vector<int32_t> withHero = bytes();
  Move(11, 12);
  EXPECT_EQ(manager->window->StatusText(), "Gold mine");
  EXPECT_EQ(bytes(), withHero);
  EXPECT_EQ(game.map.GetCell(12, 12, 0)->objectKind, OBJECT_KIND_HERO);
}

}  // namespace
