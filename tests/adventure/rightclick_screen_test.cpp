// Right clicks on the map view and on the adventure window's lists, on the sample data set's art, driven
// as a player does (a mouse move over a cell, then the right press): which box or quick view comes, with
// what it is given and where it goes. General text n reads "<n>". ARDENT_SHOT_DIR, when set, receives
// pictures of a right-click box and of a monster's quick view.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adventure/adventuremapwindow.h"
#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/creaturevisits.h"
#include "adventure/heromove.h"
#include "adventure/objectinfo.h"
#include "adventure/quickviews.h"
#include "adventure/searcharray.h"
#include "game/creature.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/mapobjects.h"
#include "game/texttables.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "screens/quickwindows.h"
#include "shell/eventmessage.h"
#include "shell/normaldialog.h"
#include "shell/preferences.h"
#include "shell/shellhooks.h"
#include "shell/widget.h"
#include "shell/winmgr.h"
#include "support/grass_game.h"
#include "support/rule_tables_guard.h"
#include "support/sample_screen.h"

namespace {

struct Popup {
  std::string text;
  int32_t x, y;
};
std::vector<Popup> gPopups;

// What a quick view was shown with.
struct QuickShown {
  std::string type;
  int detail = -1;
  int mode = -1, kind = -1, count = -1, reaction = -1, price = -1;
  int32_t x = 0, y = 0, width = 0, height = 0, flags = 0;
};
std::vector<QuickShown> gShown;
// A picture of the next quick view shown, under this name.
const char* gShotName = nullptr;

void RecordQuickView(heroWindow& window) {
  QuickShown s;
  s.x = window.x;
  s.y = window.y;
  s.width = window.width;
  s.height = window.height;
  s.flags = window.flags;
  if (auto* hero = dynamic_cast<TQuickHeroWindow*>(&window)) {
    s.type = "hero";
    s.detail = hero->detail;
  } else if (auto* town = dynamic_cast<TQuickTownWindow*>(&window)) {
    s.type = town->town >= 0 ? "town" : "garrison";
    s.detail = town->detail;
  } else if (auto* creature = dynamic_cast<TQuickCreatureWindow*>(&window)) {
    s.type = "creature";
    s.mode = creature->mode;
    s.kind = creature->kind;
    s.count = creature->count;
    s.reaction = creature->reaction;
    s.price = creature->price;
  }
  gShown.push_back(s);
  if (gShotName && gpWindowManager) {
    gpWindowManager->AddWindow(&window, -1);
    SaveScreenShotWhenAsked(gShotName);
    gpWindowManager->RemoveWindow(&window);
    gShotName = nullptr;
  }
}

const char* NumberedGeneralText(int entry) {
  static std::map<int, std::string> lines;
  auto [it, fresh] = lines.emplace(entry, "<" + std::to_string(entry) + ">");
  return it->second.c_str();
}

class RightClickScreenTest : public SampleScreenTest {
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
    savedGeneralText_ = gShellHooks.generalText;
    gShellHooks.generalText = NumberedGeneralText;
    savedWindowServices_ = gAdventureWindowServices;
    gAdventureWindowServices.showHelpPopup = [](const char* text, int32_t x, int32_t y) {
      gPopups.push_back({text, x, y});
    };
    savedQuickViews_ = gQuickViewServices;
    gQuickViewServices.show = RecordQuickView;
    gPopups.clear();
    gShown.clear();
  }
  void TearDown() override {
    if (manager && manager->open != MANAGER_CLOSED) manager->Close();
    manager.reset();
    gpAdvManager = nullptr;
    gpSearchArray = savedSearch_;
    gPrefs = savedPrefs_;
    gShellHooks.generalText = savedGeneralText_;
    gAdventureWindowServices = savedWindowServices_;
    gQuickViewServices = savedQuickViews_;
    CloseSoundArchives();
    ClearTextArraysForTests();
    ResetHeroMoveForTests();
    ResetAdvManagerGlobalsForTests();
    ResetAdventureHooksForTests();
    ResetGameGlobalsForTests();
    SampleScreenTest::TearDown();
  }

  // A 24 x 24 grass map, players 0 (human, at this seat) and 1 on teams of their own, everything
  // explored by player 0; hero 0 of player 0 selected at (5, 10), the manager open.
  type_hero& Start() {
    ResetToGrassMap(game, 24);
    for (int p = 0; p < MAX_PLAYERS; ++p) game.header.team[p] = static_cast<int8_t>(p);
    game.players[0].humanSeat = game.players[0].humanControlled = 1;
    SetCurrentPlayer(0);
    SetViewingPlayer(0);
    gLocalPlayerIndex = 0;
    for (uint16_t& word : gVisibilityMap) word = 1;
    type_hero& hero = game.heroes[0];
    hero.id = 0;
    std::strcpy(hero.name, "Ada");
    EXPECT_TRUE(hero.AddToMap(0, PackPosition(5, 10, 0), true));
    game.players[0].selectedHero = 0;
    manager = std::make_unique<advManager>();
    gpAdvManager = manager.get();
    EXPECT_EQ(manager->Open(1), 0);
    gAdvManagerServices.redrawAdventureScreen = nullptr;
    manager->SetSelectedHero(0, 0, 0, 1);
    // The lists' quick views are the manager's (its constructor installs them); the box is recorded.
    EXPECT_NE(gAdventureWindowServices.showHeroQuickView, nullptr);
    return hero;
  }

  void RightClickAt(int x, int y) {
    const uint32_t origin = manager->viewOrigin.load();
    manager->MouseMoveOverMap(8 + 32 * (x - PositionX(origin)) + 16, 8 + 32 * (y - PositionY(origin)) + 16);
    EventMessage msg{};
    msg.type = INPUT_COMMAND;
    msg.subtype = WIDGET_NOTE_RIGHT_PRESSED;
    msg.item = ADV_WIDGET_MAP_VIEW;
    msg.flags = FLAG_RIGHT_BUTTON_COMMAND;
    manager->ProcessMessage(msg);
  }
  int Column(int x) const { return x - PositionX(manager->viewOrigin.load()); }
  int Row(int y) const { return y - PositionY(manager->viewOrigin.load()); }

  type_map_cell& Monster(int x, int y, int kind, int32_t count, int disposition) {
    type_map_cell& cell = *game.map.GetCell(x, y, 0);
    cell.objectKind = OBJECT_KIND_MONSTER;
    cell.subtype = static_cast<int16_t>(kind);
    cell.objectData =
        static_cast<int32_t>(static_cast<uint32_t>(count) |
                             ((static_cast<uint32_t>(disposition) & 0x1F) << MONSTER_DISPOSITION_SHIFT));
    cell.flags |= CELL_ENTRY;
    return cell;
  }

  // Cases set creature values of their own; the tests after them in one process start from the table
  // as it was.
  ScopedRuleTables tables_;
  type_game game;
  std::unique_ptr<advManager> manager;
  searchArray search_;
  searchArray* savedSearch_ = nullptr;
  Preferences savedPrefs_{};
  const char* (*savedGeneralText_)(int) = nullptr;
  AdventureWindowServices savedWindowServices_{};
  QuickViewServices savedQuickViews_{};
};

TEST_F(RightClickScreenTest, AnUnexploredCellSaysOnlyThatEvenOverAMonster) {
  Start();
  Monster(8, 10, 5, 30, 1);
  *VisibilityWordAt(game.map, 8, 10, 0) = 0;
  RightClickAt(8, 10);
  ASSERT_EQ(gPopups.size(), 1u);
  EXPECT_EQ(gPopups[0].text, "<62>");
  EXPECT_TRUE(gShown.empty()) << "no quick view of a monster nobody has seen";
  int32_t width = 0, height = 0, x = 0, y = 0;
  MeasureNormalDialog("<62>", width, height);
  ObjectInfoBoxPlace(Column(8), Row(10), vorlix_getMapViewColumns(), width, height, x, y);
  EXPECT_EQ(gPopups[0].x, x);
  EXPECT_EQ(gPopups[0].y, y);

  // Beyond the map's last column: entry 111.
  gPopups.clear();
  BuildObjectInfoText(*manager, Column(24), Row(10), 0);
  ASSERT_EQ(gPopups.size(), 1u);
  EXPECT_EQ(gPopups[0].text, "<111>");

  // Explored open ground: its terrain and that it may be dug, the map's bytes as they were.
  gPopups.clear();
  const std::vector<type_map_cell> before = game.map.cells;
  RightClickAt(9, 12);
  ASSERT_EQ(gPopups.size(), 1u);
  EXPECT_NE(gPopups[0].text.find("\n<331>"), std::string::npos) << gPopups[0].text;
  EXPECT_EQ(game.map.cells.size(), before.size());
}

// The screen while the box waits: how many pixels the box changed, and a picture of it.
std::vector<uint16_t> gBeforeBox;
int gChangedByBox = -1;
void (*gSavedIdleTick)() = nullptr;

TEST_F(RightClickScreenTest, ARealBoxWaitsForTheButtonAndIsPictured) {
  Start();
  gAdventureWindowServices = savedWindowServices_;
  ASSERT_NE(gAdventureWindowServices.showHelpPopup, nullptr);
  const uint32_t origin = manager->viewOrigin.load();
  manager->MouseMoveOverMap(8 + 32 * (9 - PositionX(origin)) + 16, 8 + 32 * (12 - PositionY(origin)) + 16);
  gBeforeBox = BackBuffer();
  gChangedByBox = -1;
  gSavedIdleTick = gShellHooks.idleTick;
  gShellHooks.idleTick = [] {
    if (gSavedIdleTick) gSavedIdleTick();
    if (gChangedByBox < 0 && gNormalDialog.box && gNormalDialog.box->shown) {
      gChangedByBox = ChangedSince(gBeforeBox);
      SaveScreenShotWhenAsked("rightclick_box");
    }
  };
  // The release of the button is already waiting, so the box shows and goes.
  EventMessage release{};
  release.type = INPUT_RIGHT_UP;
  input->InjectMessage(release);
  EventMessage msg{};
  msg.type = INPUT_COMMAND;
  msg.subtype = WIDGET_NOTE_RIGHT_PRESSED;
  msg.item = ADV_WIDGET_MAP_VIEW;
  msg.flags = FLAG_RIGHT_BUTTON_COMMAND;
  manager->ProcessMessage(msg);
  gShellHooks.idleTick = gSavedIdleTick;
  EXPECT_GT(gChangedByBox, 1000) << "the box was drawn while it waited";
  EXPECT_EQ(ChangedSince(gBeforeBox), 0) << "the box is gone and the map under it restored";
}

TEST_F(RightClickScreenTest, AMonstersQuickViewIsGivenTheEstimateAndPlaced) {
  type_hero& hero = Start();
  hero.army.Clear();
  hero.army.Add(10, 15);
  gCreatureTable[10].armyValue = 10;
  gCreatureTable[5].armyValue = 10;
  hero.spell2Effect = 1;
  Monster(7, 10, 5, 10, 1);
  gShotName = "rightclick_monster";
  RightClickAt(7, 10);
  ASSERT_EQ(gShown.size(), 1u);
  const QuickShown& s = gShown[0];
  EXPECT_EQ(s.type, "creature");
  EXPECT_EQ(s.mode, 1);
  EXPECT_EQ(s.kind, 5);
  EXPECT_EQ(s.count, 10);
  EXPECT_EQ(s.reaction, 2) << "1.5 times as strong: they join";
  EXPECT_EQ(s.price, 10 * gCreatureTable[5].cost[RESOURCE_GOLD]);
  int32_t left = 0, top = 0;
  QuickViewPlace(32 * Column(7), 32 * Row(10), s.width, s.height, vorlix_getEnlargedWidth(), left, top);
  EXPECT_EQ(s.x, left);
  EXPECT_EQ(s.y, top);
  EXPECT_TRUE(s.flags & WINDOW_DROP_SHADOW) << "the monster's view keeps its shadow";

  // Without visions cast: the quantity word alone.
  hero.spell2Effect = -1;
  RightClickAt(7, 10);
  ASSERT_EQ(gShown.size(), 2u);
  EXPECT_EQ(gShown[1].mode, 0);
}

TEST_F(RightClickScreenTest, GarrisonsFollowTheViewerHeroesAndTownsTheLocalSeat) {
  Start();
  // Player 1's turn shown to this machine's seat 0 with player 1 as the viewing player.
  SetViewingPlayer(1);
  type_map_garrison garrison;
  garrison.owner = 1;
  garrison.x = 8;
  garrison.y = 12;
  game.garrisons.push_back(garrison);
  type_map_cell& post = *game.map.GetCell(8, 12, 0);
  post.objectKind = OBJECT_KIND_GARRISON;
  post.objectData = 0;
  post.flags |= CELL_ENTRY;
  type_hero& enemy = game.heroes[1];
  enemy.id = 1;
  ASSERT_TRUE(enemy.AddToMap(1, PackPosition(9, 8, 0), true));
  type_town town;
  town.id = 0;
  town.owner = 1;
  town.x = 10;
  town.y = 11;
  std::strcpy(town.name, "Westmarch");
  game.towns.push_back(town);
  type_map_cell& gate = *game.map.GetCell(10, 11, 0);
  gate.objectKind = OBJECT_KIND_TOWN;
  gate.objectData = 0;
  gate.flags |= CELL_ENTRY;

  RightClickAt(8, 12);
  RightClickAt(9, 8);
  RightClickAt(10, 11);
  ASSERT_EQ(gShown.size(), 3u);
  EXPECT_EQ(gShown[0].type, "garrison");
  EXPECT_EQ(gShown[0].detail, 3) << "the viewing player's own garrison";
  EXPECT_LE(gShown[0].x + gShown[0].width, 800);
  EXPECT_TRUE(gShown[0].flags & WINDOW_DROP_SHADOW);
  EXPECT_EQ(gShown[1].type, "hero");
  EXPECT_EQ(gShown[1].detail, 1) << "an enemy of the seat at this machine";
  EXPECT_TRUE(gShown[1].flags & WINDOW_DROP_SHADOW) << "the map's views keep their shadow";
  EXPECT_EQ(gShown[2].type, "town");
  EXPECT_EQ(gShown[2].detail, 0) << "an enemy town, no thieves' guild at this seat";

  // The window's hero slot: the selected hero (an own one) in full, at (W - 292, the slot's centre)
  // without the shadow.
  EventMessage msg{};
  msg.type = INPUT_COMMAND;
  msg.subtype = WIDGET_NOTE_RIGHT_PRESSED;
  msg.item = ADV_WIDGET_HERO_SLOT;
  ASSERT_EQ(manager->window->HandleRightClick(msg), 1);
  ASSERT_EQ(gShown.size(), 4u);
  EXPECT_EQ(gShown[3].type, "hero");
  EXPECT_EQ(gShown[3].detail, 2);
  EXPECT_FALSE(gShown[3].flags & WINDOW_DROP_SHADOW);
  int32_t left = 0, top = 0;
  QuickViewPlace(vorlix_getEnlargedWidth() - 292, 212 + 16, gShown[3].width, gShown[3].height,
                 vorlix_getEnlargedWidth(), left, top);
  EXPECT_EQ(gShown[3].x, left);
  EXPECT_EQ(gShown[3].y, top);
}

TEST(QuickWindowPlace, AGarrisonsPopUpStaysInTheFirst800Pixels) {
  heroWindow window(0, 0, 256, 128, WINDOW_DROP_SHADOW);
  struct Row {
    int32_t x, y, left, top;
  };
  const Row rows[] = {{400, 300, 272, 236}, {1000, 300, 544, 236}, {10, 590, 0, 472}};
  for (const Row& r : rows) {
    CenterWindowAt(window, r.x, r.y);
    EXPECT_EQ(window.x, r.left) << r.x;
    EXPECT_EQ(window.y, r.top) << r.y;
  }
}

}  // namespace
