// The view-world screen and the puzzle map on the sample data set's art: the view's geometry at each zoom,
// what each opening reveals, the drawn map (explored cells only, black elsewhere unless the spell reveals
// all terrain), the radar drag, the puzzle's pieces and the grail search, and the map run with the
// program's own hooks, where the keys, the viewing spell and an obelisk open the windows.
// ARDENT_SHOT_DIR, when set, receives pictures of the windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "adventure/advcommands.h"
#include "adventure/adventuremapwindow.h"
#include "adventure/advhooks.h"
#include "adventure/advmgr.h"
#include "adventure/heromove.h"
#include "adventure/quickviews.h"
#include "adventure/rollovertext.h"
#include "adventure/searcharray.h"
#include "adventure/travel.h"
#include "adventure/visitobject.h"
#include "combat/battleattack.h"
#include "combat/battleinput.h"
#include "combat/combatmgr.h"
#include "combat/spelleffects.h"
#include "frontend/frontendhooks.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/position.h"
#include "game/transferhooks.h"
#include "render/bitmap16.h"
#include "render/bitmap816.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "screens/heroscreens.h"
#include "screens/puzzlemap.h"
#include "screens/viewworld.h"
#include "shell/eventmessage.h"
#include "shell/kb.h"
#include "shell/preferences.h"
#include "shell/shellhooks.h"
#include "shell/widget.h"
#include "shell/winmgr.h"
#include "support/grass_game.h"
#include "support/rule_tables_guard.h"
#include "support/sample_screen.h"
#include "support/target_pixels.h"
#include "town/townhooks.h"

namespace viewworld_screen_test {

namespace {

// --- Geometry, sampling and the reveal flags (no screen needed) ------------------------------------

TEST(ViewWorldGeometry, ColumnsRowsCornerAndOffsets) {
  struct Row {
    int size, cell, drawColumns, cx, cy;
    int columns, rows, left, top, offsetX, offsetY;
  };
  const Row rows[] = {
      // A 36 map is whole at 7 and 11 pixels, wherever the centre lies.
      {36, 7, 19, 0, 0, 36, 36, 0, 0, (608 - 252) / 2, (544 - 252) / 2},
      {36, 11, 19, 30, 5, 36, 36, 0, 0, 106, 74},
      // At 16 it is 34 rows high: the top row follows the centre between 0 and 2.
      {36, 16, 19, 18, 18, 36, 34, 0, 1, 16, 0},
      {36, 16, 19, 35, 35, 36, 34, 0, 2, 16, 0},
      {36, 16, 19, 0, 0, 36, 34, 0, 0, 16, 0},
      // A 144 map at 16: 38 x 34, held inside the map at both ends.
      {144, 16, 19, 0, 0, 38, 34, 0, 0, 0, 0},
      {144, 16, 19, 143, 143, 38, 34, 106, 110, 0, 0},
      {144, 16, 19, 70, 60, 38, 34, 51, 43, 0, 0},
      // The three zooms on an 800-wide screen, and one 1066 wide (27 draw columns).
      {144, 7, 19, 72, 72, 86, 77, 29, 34, (608 - 602) / 2, (544 - 539) / 2},
      {144, 11, 19, 72, 72, 55, 49, 45, 48, (608 - 605) / 2, (544 - 539) / 2},
      {144, 16, 27, 72, 72, 54, 34, 45, 55, 0, 0},
  };
  for (const Row& r : rows) {
    const ViewWorldGeometry g = FitViewWorld(r.size, r.cell, r.drawColumns, r.cx, r.cy);
    const std::string at = std::to_string(r.size) + " at " + std::to_string(r.cell) + " centre " +
                           std::to_string(r.cx) + "," + std::to_string(r.cy);
    EXPECT_EQ(g.columns, r.columns) << at;
    EXPECT_EQ(g.rows, r.rows) << at;
    EXPECT_EQ(g.left, r.left) << at;
    EXPECT_EQ(g.top, r.top) << at;
    EXPECT_EQ(g.offsetX, r.offsetX) << at;
    EXPECT_EQ(g.offsetY, r.offsetY) << at;
  }
  // No cell size divides by zero: an empty answer.
  EXPECT_EQ(FitViewWorld(36, 0, 19, 5, 5).columns, 0);
}

TEST(ViewWorldGeometry, SampleTablesOfTheThreeZooms) {
  struct Row {
    float scale;
    int cell;
    std::vector<int> table;
  };
  const Row rows[] = {
      {VIEW_WORLD_ZOOM_SMALL, 7, {0, 4, 8, 12, 16, 20, 25}},
      {VIEW_WORLD_ZOOM_MEDIUM, 11, {0, 2, 5, 8, 10, 13, 16, 18, 21, 24, 27}},
      {VIEW_WORLD_ZOOM_LARGE, 16, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30}}};
  for (const Row& r : rows) {
    SetViewWorldScale(r.scale);
    BuildViewWorldSampleTable();
    EXPECT_EQ(gViewWorldCellSize, r.cell);
    EXPECT_EQ(std::vector<int>(gViewWorldSampleTable, gViewWorldSampleTable + r.cell), r.table) << r.scale;
  }
  ResetViewWorldForTests();
}

TEST(ViewWorldGeometry, ClippedCopiesCutTheirSource) {
  ViewWorldRects r;
  // Three pixels cut on the left at 11 a cell: the source starts 7 pixels in.
  ASSERT_TRUE(ViewWorldClippedRects(5, 100, 11, 800, r));
  EXPECT_EQ(r.sx, 7);
  EXPECT_EQ(r.sw, 25);
  EXPECT_EQ(r.dx, 8);
  EXPECT_EQ(r.dw, 8);
  EXPECT_EQ(r.dh, 11);
  // The bottom edge at 552: 6 of 16 rows left, the source shortened by 2 a missing row.
  ASSERT_TRUE(ViewWorldClippedRects(100, 546, 16, 800, r));
  EXPECT_EQ(r.dh, 6);
  EXPECT_EQ(r.sh, 32 - 2 * 10);
  // The right edge of a 1066 screen is 866.
  ASSERT_TRUE(ViewWorldClippedRects(860, 100, 7, 1066, r));
  EXPECT_EQ(r.dw, 6);
  // Wholly outside: nothing.
  EXPECT_FALSE(ViewWorldClippedRects(-10, 100, 7, 800, r));
  EXPECT_FALSE(ViewWorldClippedRects(600, 100, 11, 800, r));
  EXPECT_FALSE(ViewWorldClippedRects(100, 100, 0, 800, r));
}

TEST(ViewWorldReveal, WhatEachOpeningShowsOfUnseenCells) {
  // Entry cells of an artifact, a hero, a mine of ore, a heap of gems and a town; none seen by the team.
  auto cellOf = [](int32_t kind, int16_t subtype) {
    type_map_cell cell;
    cell.objectKind = kind;
    cell.subtype = subtype;
    cell.objectData = -1;
    cell.flags = CELL_ENTRY;
    return cell;
  };
  const type_map_cell artifact = cellOf(5, 3), hero = cellOf(34, 0), mine = cellOf(53, 2),
                      heap = cellOf(79, 5), town = cellOf(98, 0);
  struct Row {
    int kind, level;
    std::vector<int> symbols;  // artifact, hero, mine, heap, town
    bool allTerrain;
  };
  const Row rows[] = {
      {VIEW_WORLD_PLAIN, 0, {-1, -1, -1, -1, -1}, false},
      {VIEW_WORLD_PLAIN, 3, {-1, -1, -1, -1, -1}, false},
      {VIEW_WORLD_SPELL_3, 0, {-1, -1, -1, 17, -1}, false},
      {VIEW_WORLD_SPELL_3, 1, {-1, -1, -1, 17, -1}, false},
      {VIEW_WORLD_SPELL_3, 2, {-1, -1, 7, 17, -1}, false},
      {VIEW_WORLD_SPELL_3, 3, {-1, -1, 7, 17, -1}, true},
      {VIEW_WORLD_SPELL_5, 0, {2, -1, -1, -1, -1}, false},
      {VIEW_WORLD_SPELL_5, 1, {2, -1, -1, -1, -1}, false},
      {VIEW_WORLD_SPELL_5, 2, {2, 1, -1, -1, -1}, false},
      {VIEW_WORLD_SPELL_5, 3, {2, 1, -1, -1, 0}, false},
      {4, 3, {-1, -1, -1, -1, -1}, false},
  };
  for (const Row& r : rows) {
    SetViewWorldRevealFlags(r.kind, r.level);
    const std::vector<int> shown = {ViewWorldSymbolOf(artifact, false), ViewWorldSymbolOf(hero, false),
                                    ViewWorldSymbolOf(mine, false), ViewWorldSymbolOf(heap, false),
                                    ViewWorldSymbolOf(town, false)};
    EXPECT_EQ(shown, r.symbols) << "kind " << r.kind << " level " << r.level;
    EXPECT_EQ(gRevealAllTerrain != 0, r.allTerrain) << "kind " << r.kind << " level " << r.level;
    // What the team sees always shows.
    EXPECT_EQ(ViewWorldSymbolOf(town, true), 0);
    EXPECT_EQ(ViewWorldSymbolOf(mine, true), 7);
  }
  // Only entry cells carry a symbol; a mine of an unknown resource none.
  type_map_cell inner = town;
  inner.flags = 0;
  EXPECT_EQ(ViewWorldSymbolOf(inner, true), -1);
  EXPECT_EQ(ViewWorldSymbolOf(cellOf(53, 9), true), -1);
  ResetViewWorldForTests();
}

// --- The windows on the sample data -------------------------------------------------------------------

// What the idle tick saw of the open windows; it then closes them as a player does.
struct Seen {
  bool viewWorld = false;
  bool puzzle = false;
  int kind = -1;
  uint8_t revealAll = 0, revealResources = 0;
  uint32_t topLeft = 0;
  float scale = 0;
  std::string shot;  // a picture of the first window seen, under this name
};
Seen gSeen;
void (*gKeptIdle)() = nullptr;
inputManager* gInput = nullptr;

void Key(int32_t key) {
  for (int32_t type : {INPUT_KEY_DOWN, INPUT_KEY_UP}) {
    EventMessage msg{};
    msg.type = type;
    msg.subtype = key;
    gInput->InjectMessage(msg);
  }
}

void LookAndClose() {
  if (gKeptIdle) gKeptIdle();
  if (gpPuzzleWindow && gpPuzzleWindow->shown && !gSeen.puzzle) {
    gSeen.puzzle = true;
    if (!gSeen.shot.empty()) SaveScreenShotWhenAsked(gSeen.shot.c_str());
    Key(13);
  } else if (gpViewWorldWindow && gpViewWorldWindow->shown && !gSeen.viewWorld && !gpPuzzleWindow) {
    gSeen.viewWorld = true;
    gSeen.revealAll = gRevealAllTerrain;
    gSeen.revealResources = gRevealResourceSymbols;
    gSeen.topLeft = gpViewWorldWindow->topLeft;
    gSeen.scale = gViewWorldScale;
    if (!gSeen.shot.empty()) SaveScreenShotWhenAsked(gSeen.shot.c_str());
    Key(27);
  }
}

// Every hook the program's start installs, put back when the test ends.
struct KeptHooks {
  ShellHooks shell = gShellHooks;
  FrontEndHooks frontEnd = gFrontEndHooks;
  GameTransferHooks transfer = gGameTransferHooks;
  CombatHooks combat = gCombatHooks;
  BattleInputHooks battleInput = gBattleInputHooks;
  BattleAnimationHooks animation = gBattleAnimationHooks;
  SpellEffectHooks effects = gSpellEffectHooks;
  TownScreenHooks town = gTownScreenHooks;
  QuickViewServices quickViews = gQuickViewServices;
  const char* (*questGiver)(int) = gQuestGiverName;
  AdvCommandServices commands = gAdvCommandServices;
  TravelServices travel = gTravelServices;
  VisitServices visits = gVisitServices;
  HeroScreenHooks heroScreens = gHeroScreenHooks;
  ~KeptHooks() {
    gShellHooks = shell;
    gFrontEndHooks = frontEnd;
    gGameTransferHooks = transfer;
    gCombatHooks = combat;
    gBattleInputHooks = battleInput;
    gBattleAnimationHooks = animation;
    gSpellEffectHooks = effects;
    gTownScreenHooks = town;
    gQuickViewServices = quickViews;
    gQuestGiverName = questGiver;
    gAdvCommandServices = commands;
    gTravelServices = travel;
    gVisitServices = visits;
    gHeroScreenHooks = heroScreens;
  }
};

class ViewWorldScreenTest : public SampleScreenTest {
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
    kept_ = std::make_unique<KeptHooks>();
    gSeen = Seen{};
    gInput = input.get();
  }
  void TearDown() override {
    if (manager && manager->open != MANAGER_CLOSED) manager->Close();
    manager.reset();
    gpAdvManager = nullptr;
    gpSearchArray = savedSearch_;
    gPrefs = savedPrefs_;
    kept_.reset();
    gKeptIdle = nullptr;
    CloseSoundArchives();
    ResetHeroMoveForTests();
    ResetAdvManagerGlobalsForTests();
    ResetAdventureHooksForTests();
    ResetGameGlobalsForTests();
    SampleScreenTest::TearDown();
  }

  // A grass map of the size with player 0 human at this seat, explored by player 0 where explored says,
  // hero 0 of player 0 selected at (x, y), the manager open.
  type_hero& Start(int size, int x, int y, bool (*explored)(int, int) = nullptr) {
    ResetToGrassMap(game, size);
    for (int p = 0; p < MAX_PLAYERS; ++p) game.header.team[p] = static_cast<int8_t>(p);
    game.players[0].humanSeat = game.players[0].humanControlled = 1;
    SetCurrentPlayer(0);
    SetViewingPlayer(0);
    gLocalPlayerIndex = 0;
    for (int cy = 0; cy < size; ++cy)
      for (int cx = 0; cx < size; ++cx)
        *VisibilityWordAt(game.map, cx, cy, 0) = !explored || explored(cx, cy) ? 1 : 0;
    type_hero& hero = game.heroes[0];
    hero.id = 0;
    std::strcpy(hero.name, "Ada");
    EXPECT_TRUE(hero.AddToMap(0, PackPosition(x, y, 0), true));
    game.players[0].selectedHero = 0;
    manager = std::make_unique<advManager>();
    gpAdvManager = manager.get();
    EXPECT_EQ(manager->Open(1), 0);
    gAdvManagerServices.redrawAdventureScreen = nullptr;
    manager->SetSelectedHero(0, 0, 0, 1);
    return hero;
  }

  // The window and its scratch bitmap as ShowViewWorld makes them, without the modal run.
  struct OpenView {
    std::unique_ptr<TViewWorldWindow> window;
    OpenView(int kind, int level, float scale) {
      gViewWorldActive = 1;
      SetViewWorldRevealFlags(kind, level);
      SetViewWorldScale(scale);
      gViewWorldSymbols = ResourceManager::GetSprite("VWsymbol.def");
      gViewWorldBuffer = new Bitmap16Bit(64, 64, "VWmemoryBuffer");
      window = std::make_unique<TViewWorldWindow>();
      gpViewWorldWindow = window.get();
    }
    ~OpenView() {
      gpViewWorldWindow = nullptr;
      window.reset();
      delete gViewWorldBuffer;
      gViewWorldBuffer = nullptr;
      gViewWorldActive = 0;
    }
  };

  // The screen point of the middle of view cell (column, row) of the open window.
  static int CellX(int column) {
    return 8 + gpViewWorldWindow->offsetX + column * gViewWorldCellSize + gViewWorldCellSize / 2;
  }
  static int CellY(int row) {
    return 8 + gpViewWorldWindow->offsetY + row * gViewWorldCellSize + gViewWorldCellSize / 2;
  }

  // The screen buffer's pixel (what the renderer drew, before any update).
  static uint16_t Drawn(int x, int y) { return gpWindowManager->screenBitmap->Pixel(x, y); }

  void WatchIdle() {
    gKeptIdle = gShellHooks.idleTick;
    gShellHooks.idleTick = LookAndClose;
  }

  const widget& Radar() { return *manager->window->GetWidget(ADV_WIDGET_RADAR); }

  type_game game;
  std::unique_ptr<advManager> manager;
  searchArray search_;
  searchArray* savedSearch_ = nullptr;
  Preferences savedPrefs_{};
  std::unique_ptr<KeptHooks> kept_;
};

bool LeftHalf(int x, int) {
  return x < 18;
}

TEST_F(ViewWorldScreenTest, OnlyExploredCellsAreDrawnUnlessAllTerrainIsRevealed) {
  type_hero& hero = Start(36, 5, 10, LeftHalf);
  // A second hero stands far inside the unexplored half.
  type_hero& other = game.heroes[1];
  other.id = 1;
  ASSERT_TRUE(other.AddToMap(1, PackPosition(28, 20, 0), true));
  (void)hero;
  struct Case {
    int kind, level;
    bool unexploredDrawn;
  };
  for (const Case c : {Case{VIEW_WORLD_PLAIN, 0, false}, Case{VIEW_WORLD_SPELL_3, 2, false},
                       Case{VIEW_WORLD_SPELL_3, 3, true}}) {
    OpenView open(c.kind, c.level, VIEW_WORLD_ZOOM_LARGE);
    open.window->SetView(PackPosition(18, 18, 0), false);
    open.window->Redraw();
    const int row = 20 - PositionY(open.window->topLeft);
    EXPECT_NE(Drawn(CellX(3), CellY(row)), 0) << "an explored cell, kind " << c.kind;
    EXPECT_EQ(Drawn(CellX(25), CellY(row)) != 0, c.unexploredDrawn) << "an unexplored cell, kind " << c.kind;
    // Revealed terrain shows no hero: the hero's cell looks as the plain grass beside it.
    if (!c.unexploredDrawn) continue;
    for (int dy = -gViewWorldCellSize / 2; dy < gViewWorldCellSize / 2; ++dy)
      for (int dx = -gViewWorldCellSize / 2; dx < gViewWorldCellSize / 2; ++dx)
        ASSERT_EQ(Drawn(CellX(28) + dx, CellY(row) + dy), Drawn(CellX(26) + dx, CellY(row) + dy))
            << "the unexplored hero's cell at " << dx << "," << dy;
  }
}

TEST_F(ViewWorldScreenTest, ARevealedArtifactShowsItsSymbolOnABlackCell) {
  Start(36, 5, 10, LeftHalf);
  type_map_cell& cell = *game.map.GetCell(30, 10, 0);
  cell.objectKind = 5;
  cell.subtype = 1;
  cell.flags |= CELL_ENTRY;
  for (const int kind : {VIEW_WORLD_PLAIN, VIEW_WORLD_SPELL_5}) {
    OpenView open(kind, 0, VIEW_WORLD_ZOOM_LARGE);
    open.window->SetView(PackPosition(18, 18, 0), false);
    open.window->Redraw();
    const int row = 10 - PositionY(open.window->topLeft);
    int lit = 0;
    for (int dy = 0; dy < 16; ++dy)
      for (int dx = 0; dx < 16; ++dx) lit += Drawn(CellX(30) - 8 + dx, CellY(row) - 8 + dy) != 0;
    if (kind == VIEW_WORLD_PLAIN) {
      EXPECT_EQ(lit, 0) << "no symbol on an unexplored cell";
    } else {
      EXPECT_GT(lit, 10) << "the artifact's symbol";
    }
  }
}

TEST_F(ViewWorldScreenTest, TheScaledCopyLeavesColourZeroAndTheAreaOutside) {
  Start(36, 5, 10);
  OpenView open(VIEW_WORLD_PLAIN, 0, VIEW_WORLD_ZOOM_LARGE);
  BuildViewWorldSampleTable();
  Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  constexpr uint16_t kUnder = 0x1234, kPiece = 0x7BEF;
  // A cell image of one solid row at source row 4 (destination row 2 at 16 a cell), clear elsewhere.
  gViewWorldBuffer->FillRect(0, 0, 64, 64, 0);
  gViewWorldBuffer->FillRect(0, 4, 32, 1, kPiece);
  screen->FillRect(0, 0, 200, 200, kUnder);
  BlitViewWorldCell(40, 40);
  EXPECT_EQ(Drawn(40, 42), kPiece);
  EXPECT_EQ(Drawn(55, 42), kPiece);
  EXPECT_EQ(Drawn(40, 41), kUnder) << "colour 0 lets what lies under it show";
  EXPECT_EQ(Drawn(47, 50), kUnder);
  // Half outside the map area's left edge: only the part inside is written.
  BlitViewWorldCell(0, 100);
  EXPECT_EQ(Drawn(7, 102), kUnder) << "left of the map area";
  EXPECT_EQ(Drawn(8, 102), kPiece);
  // Wholly outside: nothing.
  BlitViewWorldCell(-20, 120);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(Drawn(x, 122), kUnder);
}

bool ExploredBand(int x, int y) {
  return x < 30 && y != 12;
}

// A render keeps the image of each tile it composed and draws their copies together; what it leaves on the
// screen, in both pictures, must be what composing and copying every cell alone leaves (the passes called
// one by one outside a render), at every zoom: terrain of every kind in several frames and mirrorings,
// rivers, roads, the hero, and explored cells that the playing team does not see (shroud).
TEST_F(ViewWorldScreenTest, ARenderDrawsWhatComposingEachCellAloneDraws) {
  Start(36, 5, 10, ExploredBand);
  for (int y = 0; y < 36; ++y)
    for (int x = 0; x < 36; ++x) {
      type_map_cell& cell = *game.map.GetCell(x, y, 0);
      cell.terrainType = (x / 5 + y / 4) % 8;
      cell.terrainPicture = static_cast<uint8_t>((x * 7 + y * 3) % 5);
      cell.flags = static_cast<uint16_t>((cell.flags & ~0x3Fu) | ((x + 2 * y) % 4));
      if (x % 7 == 3)
        cell.riverType = static_cast<uint8_t>(1 + y % 4), cell.riverPicture = static_cast<uint8_t>(y % 3);
      if (y % 6 == 2)
        cell.roadType = static_cast<uint8_t>(1 + x % 3), cell.roadPicture = static_cast<uint8_t>(x % 4);
      // The right part of the explored band is seen by player 0 alone; player 1 plays, on a team of its
      // own, and sees only the left part: the rest is shrouded for it.
      uint16_t& word = *VisibilityWordAt(game.map, x, y, 0);
      if (word && x < 15) word |= 2;
    }
  game.players[1].humanSeat = game.players[1].humanControlled = 1;
  SetCurrentPlayer(1);
  Bitmap16Bit* screen = gpWindowManager->screenBitmap;
  struct Picture {
    std::vector<uint16_t> pixels;
    std::vector<uint32_t> hd;
  };
  auto take = [screen] {
    Picture p;
    for (int y = 0; y < screen->Height; ++y)
      for (int x = 0; x < screen->Width; ++x) p.pixels.push_back(screen->Pixel(x, y));
    p.hd = ReadTargetPixels(screen->texture, SDL_PIXELFORMAT_ARGB8888);
    return p;
  };
  for (const float zoom : {VIEW_WORLD_ZOOM_SMALL, VIEW_WORLD_ZOOM_MEDIUM, VIEW_WORLD_ZOOM_LARGE}) {
    OpenView open(VIEW_WORLD_PLAIN, 0, zoom);
    open.window->SetView(PackPosition(18, 18, 0), false);
    const int x0 = PositionX(open.window->topLeft), y0 = PositionY(open.window->topLeft);
    const int columns = open.window->columns, rows = open.window->rows;
    RenderViewWorld(x0, y0, 0, columns, rows);
    const Picture rendered = take();
    screen->FillRect(8, 8, screen->Width - 208, 544, 0);
    using Pass = void (*)(int, int, int, int, int);
    for (const Pass pass :
         {ViewWorldTerrainPass, ViewWorldRiverPass, ViewWorldRoadPass, ViewWorldFlatObjectPass,
          ViewWorldShadowPass, ViewWorldObjectPass, ViewWorldShroudPass, ViewWorldSymbolPass})
      for (int r = -1; r <= rows; ++r)
        for (int c = -1; c <= columns; ++c) pass(x0 + c, y0 + r, 0, c, r);
    manager->DrawViewCorners();
    const Picture alone = take();
    ASSERT_FALSE(rendered.hd.empty());
    size_t sdDiffer = 0, hdDiffer = 0;
    for (size_t i = 0; i < rendered.pixels.size(); ++i) sdDiffer += rendered.pixels[i] != alone.pixels[i];
    for (size_t i = 0; i < rendered.hd.size(); ++i) hdDiffer += rendered.hd[i] != alone.hd[i];
    EXPECT_EQ(sdDiffer, 0u) << "pixels differ at zoom " << zoom;
    EXPECT_EQ(hdDiffer, 0u) << "HD pixels differ at zoom " << zoom;
  }
}

TEST_F(ViewWorldScreenTest, TheRadarDragsOnlyWhenTheViewIsSmallerThanTheMap) {
  Start(36, 5, 10);
  const widget& radar = Radar();
  const int32_t rx = radar.ScreenX(), ry = radar.ScreenY();
  auto press = [&](TViewWorldWindow& window, int32_t x, int32_t y) {
    EventMessage msg{};
    msg.type = INPUT_COMMAND;
    msg.subtype = WIDGET_NOTE_PRESSED;
    msg.item = VIEW_WORLD_ID_RADAR;
    msg.x = x;
    msg.y = y;
    return window.WindowHandler(msg);
  };
  auto inject = [&](int32_t type, int32_t x, int32_t y) {
    EventMessage m{};
    m.type = type;
    m.subtype = x;
    m.item = y;
    m.x = x;
    m.y = y;
    input->InjectMessage(m);
  };
  // The whole map shows at 7.68 and 11.84: a press changes nothing and reads no input.
  for (float scale : {VIEW_WORLD_ZOOM_SMALL, VIEW_WORLD_ZOOM_MEDIUM}) {
    OpenView open(VIEW_WORLD_PLAIN, 0, scale);
    open.window->SetView(PackPosition(18, 18, 0), false);
    const uint32_t before = open.window->topLeft;
    inject(INPUT_LEFT_UP, rx + 10, ry + 10);
    EXPECT_EQ(press(*open.window, rx + 140, ry + 140), 1);
    EXPECT_EQ(open.window->topLeft, before) << scale;
    EXPECT_EQ(open.window->renders, 0) << scale;
    bool releaseWaits = false;
    for (EventMessage left{}; input->GetInputMessage(left).type != INPUT_NONE; left = EventMessage{})
      releaseWaits = releaseWaits || left.type == INPUT_LEFT_UP;
    EXPECT_TRUE(releaseWaits) << "the release is still waiting";
  }
  // At 16 the 36 map is 34 rows high: the drag moves the view down and up.
  {
    OpenView open(VIEW_WORLD_PLAIN, 0, VIEW_WORLD_ZOOM_LARGE);
    open.window->SetView(PackPosition(18, 18, 0), false);
    inject(INPUT_MOUSE_MOVE, rx + 70, ry + 200);
    inject(INPUT_LEFT_UP, rx + 70, ry + 200);
    press(*open.window, rx + 70, ry + 70);
    EXPECT_EQ(PositionY(open.window->topLeft), 2) << "dragged below the radar: the bottom row";
    inject(INPUT_LEFT_UP, rx + 70, ry - 30);
    press(*open.window, rx + 70, ry + 70);
    EXPECT_EQ(PositionY(open.window->topLeft), 0) << "released above it: the top row";
    EXPECT_EQ(PositionX(open.window->topLeft), 0);
  }
}

TEST_F(ViewWorldScreenTest, ADragRendersOnlyOnReleaseAndStopsAtTheRightEdge) {
  Start(72, 5, 10);
  const widget& radar = Radar();
  const int32_t rx = radar.ScreenX(), ry = radar.ScreenY();
  OpenView open(VIEW_WORLD_PLAIN, 0, VIEW_WORLD_ZOOM_LARGE);
  open.window->SetView(PackPosition(36, 36, 0), false);
  for (int step = 0; step < 5; ++step) {
    EventMessage move{};
    move.type = INPUT_MOUSE_MOVE;
    move.x = move.subtype = rx + 20 + 20 * step;
    move.y = move.item = ry + 72;
    input->InjectMessage(move);
  }
  EventMessage release{};
  release.type = INPUT_LEFT_UP;
  release.x = release.subtype = rx + 600;
  release.y = release.item = ry + 72;
  input->InjectMessage(release);
  EventMessage press{};
  press.type = INPUT_COMMAND;
  press.subtype = WIDGET_NOTE_PRESSED;
  press.item = VIEW_WORLD_ID_RADAR;
  press.x = rx + 10;
  press.y = ry + 72;
  EXPECT_EQ(open.window->WindowHandler(press), 1);
  EXPECT_EQ(open.window->renders, 1) << "one render, on the release";
  // The last move was at radar column 100 (cell 50): 50 - 19 = 31; the release far right is not a move.
  EXPECT_EQ(PositionX(open.window->topLeft), 31);
  EXPECT_EQ(PositionY(open.window->topLeft), 36 - 17);
  // Dragged far right: held at the map's right edge.
  release.type = INPUT_MOUSE_MOVE;
  input->InjectMessage(release);
  release.type = INPUT_LEFT_UP;
  input->InjectMessage(release);
  open.window->WindowHandler(press);
  EXPECT_EQ(PositionX(open.window->topLeft), 72 - 38);
}

// --- The puzzle ---------------------------------------------------------------------------------------

// Terrain kinds 0 to 7 in a pattern that repeats nowhere on the map, every cell diggable.
void Patterned(type_game& game) {
  for (int y = 0; y < static_cast<int>(game.map.size); ++y)
    for (int x = 0; x < static_cast<int>(game.map.size); ++x)
      game.map.GetCell(x, y, 0)->terrainType =
          static_cast<int32_t>((x * 7 + y * 13 + (x * y) % 5 + x / 3) % 8);
}

TEST_F(ViewWorldScreenTest, PiecesDrawnAreThoseStillCovered) {
  Start(36, 5, 10);
  game.obeliskCount = 1;
  game.setup.townChoice[0] = 2;
  for (const int bonus : {0, 17, 48}) {
    game.players[0].bonusPuzzlePieces = static_cast<uint8_t>(bonus);
    const int uncovered = ComputePuzzlePieces(0, false);
    EXPECT_EQ(static_cast<int>(gPuzzlePieces.count()), uncovered);
    TPuzzleWindow window(PuzzleFactionOf(0));
    EXPECT_EQ(window.faction, 2);
    EXPECT_EQ(window.DrawPieces(true), PUZZLE_PIECES);
    EXPECT_EQ(window.DrawPieces(false), PUZZLE_PIECES - uncovered) << bonus << " bonus pieces";
    for (Bitmap816* piece : window.pieces) EXPECT_NE(piece, nullptr);
  }
}

TEST_F(ViewWorldScreenTest, TheGrailIsFoundOnlyWithEnoughPiecesForTheDifficulty) {
  Start(36, 5, 10);
  Patterned(game);
  game.obeliskCount = 1;
  game.grailX = 17;
  game.grailY = 19;
  game.grailLevel = 0;
  game.grailPlaced = 1;
  struct Row {
    int difficulty, pieces;
    bool found;
  };
  const Row rows[] = {{0, 48, false}, {1, 23, false}, {1, 24, true}, {2, 11, false}, {2, 12, true},
                      {3, 0, false},  {3, 1, true},   {4, 1, true},  {4, 48, true}};
  for (const Row& r : rows) {
    game.setup.difficulty = static_cast<uint8_t>(r.difficulty);
    game.players[0].bonusPuzzlePieces = static_cast<uint8_t>(r.pieces);
    const uint32_t found = GetPuzzleMapCenterOf(0);
    EXPECT_EQ(found != NO_POSITION, r.found)
        << "difficulty " << r.difficulty << ", " << r.pieces << " pieces";
    if (found == NO_POSITION) continue;
    // The grail's own cell when it is uncovered, else a covered diggable cell near the matched centre.
    PuzzleMask mask{};
    ASSERT_TRUE(BuildPuzzleVisibleMask(0, mask));
    const uint32_t corner = PuzzleMapCentre();
    const int gc = game.grailX - PositionX(corner), gr = game.grailY - PositionY(corner);
    if (mask[gr][gc]) {
      EXPECT_EQ(found, PackPosition(17, 19, 0)) << r.pieces << " pieces";
    } else {
      const int c = PositionX(found) - PositionX(corner), rr = PositionY(found) - PositionY(corner);
      EXPECT_LE(std::abs(c - 9), 2);
      EXPECT_LE(std::abs(rr - 8), 2);
      EXPECT_EQ(mask[rr][c], 0) << "a covered cell";
    }
  }
  // Every piece uncovered: the grail's cell itself, though the matched centre lies elsewhere.
  const uint32_t corner = PuzzleMapCentre();
  EXPECT_NE(PackPosition(PositionX(corner) + 9, PositionY(corner) + 8, 0), PackPosition(17, 19, 0));
  game.players[0].bonusPuzzlePieces = 48;
  EXPECT_EQ(GetPuzzleMapCenterOf(0), PackPosition(17, 19, 0));
}

TEST_F(ViewWorldScreenTest, NoGrailOrAnAmbiguousPuzzleGivesNoPosition) {
  Start(36, 5, 10);
  game.obeliskCount = 1;
  game.setup.difficulty = 3;
  game.players[0].bonusPuzzlePieces = 30;
  game.grailX = 17;
  game.grailY = 19;
  game.grailLevel = 0;
  game.grailPlaced = 1;
  // Plain grass everywhere: the view fits at many places alike.
  EXPECT_EQ(GetPuzzleMapCenterOf(0), NO_POSITION);
  Patterned(game);
  EXPECT_NE(GetPuzzleMapCenterOf(0), NO_POSITION);
  game.grailPlaced = 0;
  EXPECT_EQ(GetPuzzleMapCenterOf(0), NO_POSITION) << "the grail was dug up";
  game.grailPlaced = 1;
  game.grailX = -1;
  EXPECT_EQ(GetPuzzleMapCenterOf(0), NO_POSITION) << "no grail on the map";
  EXPECT_EQ(GetPuzzleMapCenterOf(-1), NO_POSITION);
}

// --- The map with the program's hooks -----------------------------------------------------------------

TEST_F(ViewWorldScreenTest, TheMapsKeysAndTheSpellOpenTheWindows) {
  type_hero& hero = Start(36, 5, 10);
  Patterned(game);
  game.obeliskCount = 2;
  game.players[0].bonusPuzzlePieces = 20;
  game.grailX = 17;
  game.grailY = 19;
  game.grailLevel = 0;
  game.grailPlaced = 1;
  InstallProgramHooks();
  WatchIdle();
  auto keyOnMap = [&](int32_t key) {
    EventMessage msg{};
    msg.type = INPUT_KEY_DOWN;
    msg.subtype = key;
    manager->ProcessMessage(msg);
  };
  gSeen.shot = "viewworld_plain";
  keyOnMap('v');
  EXPECT_TRUE(gSeen.viewWorld) << "the v key opens the view world";
  EXPECT_EQ(gSeen.scale, VIEW_WORLD_ZOOM_MEDIUM);
  EXPECT_EQ(gViewWorldActive, 0) << "closed again";
  EXPECT_EQ(gpWindowManager->result, VIEW_WORLD_ID_OK);

  gSeen = Seen{};
  gSeen.shot = "puzzle_half";
  keyOnMap('p');
  EXPECT_TRUE(gSeen.puzzle) << "the p key opens the puzzle";
  EXPECT_EQ(gpWindowManager->result, PUZZLE_ID_OK);

  // The view-earth spell at the expert level reveals all terrain.
  gSeen = Seen{};
  gTravelServices.showViewWorld(VIEW_WORLD_SPELL_3, 3);
  EXPECT_TRUE(gSeen.viewWorld);
  EXPECT_EQ(gSeen.revealAll, 1);
  EXPECT_EQ(gSeen.revealResources, 1);

  // An obelisk's first visit shows the puzzle.
  gSeen = Seen{};
  gVisitServices.showPuzzleMap();
  EXPECT_TRUE(gSeen.puzzle);

  // The game state's puzzle centre comes from the grail search.
  game.setup.difficulty = 3;
  UpdatePlayerPuzzleCentre(0);
  EXPECT_EQ(game.players[0].puzzleCentre, GetPuzzleMapCenterOf(0));
  EXPECT_NE(game.players[0].puzzleCentre, NO_POSITION);
  (void)hero;
}

TEST_F(ViewWorldScreenTest, AfterThePuzzleTheViewKeepsItsCentreAndZoom) {
  Start(72, 40, 40);
  game.obeliskCount = 1;
  InstallProgramHooks();
  WatchIdle();
  OpenView open(VIEW_WORLD_PLAIN, 0, VIEW_WORLD_ZOOM_LARGE);
  open.window->SetView(PackPosition(50, 30, 0), false);
  const uint32_t before = open.window->topLeft;
  EventMessage click{};
  click.type = INPUT_COMMAND;
  click.subtype = WIDGET_NOTE_CLICKED;
  click.item = VIEW_WORLD_ID_PUZZLE;
  EXPECT_EQ(open.window->WindowHandler(click), 1);
  EXPECT_TRUE(gSeen.puzzle);
  EXPECT_EQ(open.window->topLeft, before);
  EXPECT_EQ(gViewWorldScale, VIEW_WORLD_ZOOM_LARGE);
  EXPECT_EQ(gViewWorldCellSize, 16);
}

}  // namespace

}  // namespace viewworld_screen_test
