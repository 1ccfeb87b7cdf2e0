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
#include "adventure/quest.h"
#include "adventure/quickviews.h"
#include "adventure/rollovertext.h"
#include "adventure/searcharray.h"
#include "game/creature.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/mapobjects.h"
#include "game/texttables.h"
#include "render/bitmap16.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "screens/questlog.h"
#include "screens/quickwindows.h"
#include "shell/eventmessage.h"
#include "shell/normaldialog.h"
#include "shell/preferences.h"
#include "shell/shellhooks.h"
#include "shell/textwidget.h"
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

// What a quick view showed: its kind and its information level as its widgets tell them, the creature
// pop-up's lines, and where it stood.
struct QuickShown {
  std::string type;
  int detail = -1;
  std::vector<std::string> lines;
  int32_t x = 0, y = 0, width = 0, height = 0, flags = 0;
};
std::vector<QuickShown> gShown;
// A picture of the next quick view shown, under this name.
const char* gShotName = nullptr;

bool Has(heroWindow& window, int32_t id) {
  for (widget* w : window.widgets)
    if (w && w->id == id) return true;
  return false;
}

// A hero's level: the skills show from 2, the army from 1. A town's or garrison's: exact counts (id -1)
// at 3, quantity words (texts among the army's ids) at 2, creature icons alone at 1.
int ShownLevel(heroWindow& window, bool hero) {
  if (hero) return Has(window, QUICK_ID_FIRST_SKILL) ? 2 : Has(window, QUICK_ID_HERO_ARMY) ? 1 : 0;
  if (Has(window, -1) || Has(window, QUICK_ID_HALL)) return 3;
  for (widget* w : window.widgets)
    if (w && w->id >= QUICK_ID_TOWN_ARMY && w->type == WIDGET_TYPE_TEXT) return 2;
  return Has(window, QUICK_ID_TOWN_ARMY) ? 1 : 0;
}

void RecordQuickView(heroWindow& window) {
  QuickShown s;
  s.x = window.x;
  s.y = window.y;
  s.width = window.width;
  s.height = window.height;
  s.flags = window.flags;
  if (dynamic_cast<TQuickHeroWindow*>(&window)) {
    s.type = "hero";
    s.detail = ShownLevel(window, true);
  } else if (dynamic_cast<TQuickTownWindow*>(&window)) {
    s.type = Has(window, QUICK_ID_PORTRAIT) ? "town" : "garrison";
    s.detail = ShownLevel(window, false);
  } else if (dynamic_cast<TQuickCreatureWindow*>(&window)) {
    s.type = "creature";
    for (widget* w : window.widgets)
      if (auto* text = dynamic_cast<textWidget*>(w)) s.lines.push_back(text->text);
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
    // The lists' quick views as the program's start installs them; the box is recorded.
    InstallQuickViewHooks();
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
  const std::string tens = std::string("10 ") + gCreatureTable[5].pluralName.c_str();
  EXPECT_EQ(s.lines, (std::vector<std::string>{tens, "<244>"})) << "1.5 times as strong: they join";
  int32_t left = 0, top = 0;
  QuickViewPlace(32 * Column(7), 32 * Row(10), s.width, s.height, vorlix_getEnlargedWidth(), left, top);
  EXPECT_EQ(s.x, left);
  EXPECT_EQ(s.y, top);
  EXPECT_TRUE(s.flags & WINDOW_DROP_SHADOW) << "the monster's view keeps its shadow";

  // Without visions cast: the quantity word alone.
  hero.spell2Effect = -1;
  RightClickAt(7, 10);
  ASSERT_EQ(gShown.size(), 2u);
  ASSERT_EQ(gShown[1].lines.size(), 1u) << "no disposition line";
  EXPECT_EQ(gShown[1].lines[0], std::string(GetQuantityText(10, 1)) + " " + gCreatureTable[5].pluralName.c_str());
}

TEST_F(RightClickScreenTest, GarrisonsFollowTheViewerHeroesAndTownsTheLocalSeat) {
  Start();
  // Player 1's turn shown to this machine's seat 0 with player 1 as the viewing player.
  SetViewingPlayer(1);
  type_map_garrison garrison;
  garrison.owner = 1;
  garrison.x = 8;
  garrison.y = 12;
  garrison.army.Add(5, 40);
  game.garrisons.push_back(garrison);
  type_map_cell& post = *game.map.GetCell(8, 12, 0);
  post.objectKind = OBJECT_KIND_GARRISON;
  post.objectData = 0;
  post.flags |= CELL_ENTRY;
  type_hero& enemy = game.heroes[1];
  enemy.id = 1;
  enemy.army.Add(5, 12);
  ASSERT_TRUE(enemy.AddToMap(1, PackPosition(9, 8, 0), true));
  type_town town;
  town.id = 0;
  town.owner = 1;
  town.x = 10;
  town.y = 11;
  std::strcpy(town.name, "Westmarch");
  town.garrison.Add(5, 7);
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
  // The right edge ends at 799 at most, the bottom at 599, whatever the screen's width; odd sizes halve
  // truncated (a 255 x 127 window: halves 127 and 63).
  const Row rows[] = {{400, 300, 272, 236}, {1000, 300, 543, 236}, {1060, 300, 543, 236}, {10, 590, 0, 471}};
  for (const Row& r : rows) {
    window.CenterAt(r.x, r.y);
    EXPECT_EQ(window.x, r.left) << r.x;
    EXPECT_EQ(window.y, r.top) << r.y;
  }
  heroWindow odd(0, 0, 255, 127, WINDOW_DROP_SHADOW);
  odd.CenterAt(1000, 598);
  EXPECT_EQ(odd.x, 545);
  EXPECT_EQ(odd.y, 473);
}

}  // namespace

// --- The program's own pop-ups ---------------------------------------------------------------------------

// What the idle tick saw while a pop-up of the program waited; it then lets the pop-up go.
struct SeenPopup {
  bool hero = false;
  bool log = false;
  int32_t x = 0, y = 0, width = 0, height = 0;
  std::string firstRow;
  int changed = -1;
};
SeenPopup gSeen;
void (*gIdleBeforePopups)() = nullptr;
inputManager* gPopupInput = nullptr;

void Inject(int32_t type, int32_t subtype) {
  EventMessage msg{};
  msg.type = type;
  msg.subtype = subtype;
  gPopupInput->InjectMessage(msg);
}

void LookAtThePopup() {
  if (gIdleBeforePopups) gIdleBeforePopups();
  heroWindow* top = gpWindowManager ? gpWindowManager->topWindow : nullptr;
  if (!gSeen.hero && top && top->shown && dynamic_cast<TQuickHeroWindow*>(top)) {
    gSeen.hero = true;
    gSeen.x = top->x;
    gSeen.y = top->y;
    gSeen.width = top->width;
    gSeen.height = top->height;
    gSeen.changed = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        if (gpWindowManager->screenBitmap->Pixel(x, y) != gBeforeBox[static_cast<size_t>(y * 800 + x)]) ++gSeen.changed;
    SaveScreenShotWhenAsked("map_quick_hero");
    Inject(INPUT_RIGHT_UP, 0);
  }
  if (!gSeen.log && gpQuestLog && gpQuestLog->shown) {
    gSeen.log = true;
    for (widget* w : gpQuestLog->widgets)
      if (w->id == QUEST_LOG_ID_FIRST_ROW) gSeen.firstRow = static_cast<textWidget*>(w)->text;
    SaveScreenShotWhenAsked("map_questlog");
    Inject(INPUT_KEY_DOWN, 13);
    Inject(INPUT_KEY_UP, 13);
  }
}

TEST_F(RightClickScreenTest, TheProgramsHooksShowAHerosPopUpAndTheQuestLogOnTheMap) {
  Start();
  gAdventureWindowServices = savedWindowServices_;
  gQuickViewServices = savedQuickViews_;
  const auto keptGiverName = gQuestGiverName;
  InstallQuickViewScreens();
  InstallQuestLogHooks();
  type_hero& enemy = game.heroes[1];
  enemy.id = 1;
  std::strcpy(enemy.name, "Corvin");
  enemy.army.Add(5, 25);
  ASSERT_TRUE(enemy.AddToMap(1, PackPosition(8, 10, 0), true));
  type_quest quest;
  quest.wantedArtifact = 12;
  quest.acceptedPlayers = quest.visitedPlayers = 0b1;
  game.map.quests.push_back(quest);

  gSeen = SeenPopup{};
  gPopupInput = input.get();
  gIdleBeforePopups = gShellHooks.idleTick;
  gShellHooks.idleTick = LookAtThePopup;
  const uint32_t origin = manager->viewOrigin.load();
  manager->MouseMoveOverMap(8 + 32 * (8 - PositionX(origin)) + 16, 8 + 32 * (10 - PositionY(origin)) + 16);
  gBeforeBox = BackBuffer();
  RightClickAt(8, 10);
  EXPECT_TRUE(gSeen.hero) << "the hero's pop-up waited on the screen";
  EXPECT_GT(gSeen.changed, 1000) << "and was drawn";
  EXPECT_EQ(ChangedSince(gBeforeBox), 0) << "the map under it restored";
  int32_t left = 0, top = 0;
  // The map centres it on the cell's corner in the view, as the monster's.
  QuickViewPlace(32 * Column(8), 32 * Row(10), gSeen.width, gSeen.height, vorlix_getEnlargedWidth(), left, top);
  EXPECT_EQ(gSeen.width, QUICK_VIEW_WIDTH);
  EXPECT_EQ(gSeen.x, left);
  EXPECT_EQ(gSeen.y, top);

  EventMessage press{};
  press.type = INPUT_COMMAND;
  press.subtype = WIDGET_NOTE_CLICKED;
  press.item = ADV_WIDGET_QUEST_LOG;
  manager->ProcessMessage(press);
  gShellHooks.idleTick = gIdleBeforePopups;
  EXPECT_TRUE(gSeen.log) << "the quest-log button opened the log";
  EXPECT_FALSE(gSeen.firstRow.empty()) << "with the accepted quest in its first row";
  EXPECT_EQ(gpQuestLog, nullptr);
  gQuestGiverName = keptGiverName;
}
