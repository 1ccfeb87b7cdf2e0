// The path search over the adventure map: step costs, the walk of mode 0 with its entry, guard, boat and
// flight rules, the path read back from the cells, and the object's cells and queue.
#include "adventure/searcharray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "adventure/advmgr.h"
#include "adventure/search_fixture.h"
#include "game/creature.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/movement.h"
#include "support/text_map.h"

namespace {

type_map_cell Ground(int terrain, uint8_t road = 0) {
  type_map_cell cell;
  cell.terrainType = terrain;
  cell.roadType = road;
  cell.flags = CELL_PASSABLE;
  return cell;
}

}  // namespace

TEST(StepCost, TerrainAndPathfindingTable) {
  // Rows: dirt, sand, grass, snow, swamp, rough, subterranean, lava; columns: pathfinding 0..3.
  const int32_t expected[8][4] = {{100, 100, 100, 100}, {150, 125, 100, 100}, {100, 100, 100, 100},
                                  {150, 125, 100, 100}, {175, 150, 125, 100}, {125, 100, 100, 100},
                                  {100, 100, 100, 100}, {100, 100, 100, 100}};
  for (int terrain = 0; terrain < 8; ++terrain) {
    for (int level = 0; level < 4; ++level) {
      SCOPED_TRACE("terrain " + std::to_string(terrain) + " level " + std::to_string(level));
      EXPECT_EQ(GetTileMoveCost(Ground(terrain), 2, 1000, level, 0, -1, -1, -1), expected[terrain][level]);
    }
  }
}

// The hero rules' own tests hold the swamp, native-ground and flying-from-blocked cases.
TEST(StepCost, RoadKindsFlightLevelsAndTheDiagonalWindow) {
  struct Case {
    const char* name;
    type_map_cell from;
    int direction;
    int32_t pointsLeft;
    int pathLevel;
    int roadAhead;
    int fly;
    int walk;
    int native;
    int32_t cost;
  } cases[] = {
      {"dirt road on both cells", Ground(1, 1), 2, 1000, 0, 1, -1, -1, -1, 75},
      {"gravel road on both cells", Ground(1, 2), 2, 1000, 3, 2, -1, -1, -1, 65},
      {"road on the cell entered only", Ground(4, 0), 2, 1000, 0, 3, -1, -1, -1, 175},
      {"native terrain of another ground", Ground(4), 2, 1000, 0, 0, -1, -1, 2, 175},
      {"flying level 0 over grass keeps the cheaper 100", Ground(2), 2, 1000, 0, 0, 0, -1, -1, 100},
      {"flying level 0 over swamp", Ground(4), 2, 1000, 0, 0, 0, -1, -1, 140},
      {"flying level 2 over swamp", Ground(4), 2, 1000, 0, 0, 2, -1, -1, 120},
      {"flying over water", Ground(8), 2, 1000, 0, 0, 3, -1, -1, 100},
      {"water walking level 1 over water", Ground(8), 2, 1000, 0, 0, -1, 1, -1, 140},
      {"diagonal at the straight cost", Ground(2), 3, 100, 0, 0, -1, -1, -1, 100},
      {"diagonal just below 1.4142135 times it", Ground(2), 5, 141, 0, 0, -1, -1, -1, 100},
      {"diagonal at 142 points", Ground(2), 7, 142, 0, 0, -1, -1, -1, 141},
      {"diagonal below the straight cost", Ground(2), 1, 99, 0, 0, -1, -1, -1, 141},
      {"diagonal window by the terrain, road cost kept", Ground(2, 3), 1, 120, 0, 3, -1, -1, -1, 50},
      {"diagonal on a road below the terrain cost", Ground(2, 3), 1, 60, 0, 3, -1, -1, -1, 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GetTileMoveCost(c.from, c.direction, c.pointsLeft, c.pathLevel, c.roadAhead, c.fly, c.walk, c.native),
              c.cost);
  }
}

// Rows "map, hero, points, mode, target -> steps, cost, weighted" over walks that need no set-up
// beyond the picture.
TEST_F(PathSearch, WalksOverPictures) {
  const std::vector<std::string> corridor5 = {"wwwww", "#####", "#####", "#####", "#####"};
  struct Row {
    const char* name;
    std::vector<std::string> picture;
    int heroX, heroY;
    int32_t points;
    int targetX, targetY;
    PathResult expected;
  } rows[] = {
      {"grass36 at 1500 points", FilledPicture(36, '.'), 0, 0, 1500, 35, 35, {35, 4935, 4935}},
      {"grass36 at 1510 points: the 11th diagonal costs straight", FilledPicture(36, '.'), 0, 0, 1510, 35, 35,
       {35, 4894, 4894}},
      {"swamp corridor at pathfinding 0", corridor5, 0, 0, 2000, 4, 0, {4, 700, 700}},
      {"cobblestone on every cell", {"CCCCC", "#####", "#####", "#####", "#####"}, 0, 0, 2000, 4, 0, {4, 200, 200}},
      {"road on cells 0-2 only", {"CCCww", "#####", "#####", "#####", "#####"}, 0, 0, 2000, 4, 0, {4, 450, 450}},
      {"the target is the hero", FilledPicture(4, '.'), 2, 2, 1500, 2, 2, {0, -1, -1}},
      {"rock walls the way", {".#.", ".#.", ".#."}, 0, 0, 1500, 2, 0, {0, -1, -1}},
      {"rock goes around", {".#.", ".#.", "..."}, 0, 0, 1500, 2, 0, {4, 482, 482}},
      {"a blocked cell walls the way", {".x.", ".x.", ".x."}, 0, 0, 1500, 2, 0, {0, -1, -1}},
      {"unexplored cells block a human", {".?.", ".?.", ".?."}, 0, 0, 1500, 2, 0, {0, -1, -1}},
      {"a resource pile ends the path", {"xxx", ".R.", "xxx"}, 0, 1, 1500, 2, 1, {0, -1, -1}},
      {"the resource pile itself", {"xxx", ".R.", "xxx"}, 0, 1, 1500, 1, 1, {1, 100, 100}},
      {"an allied garrison lets the path on", {"xxx", ".G.", "xxx"}, 0, 1, 1500, 2, 1, {2, 200, 200}},
      {"an enemy garrison ends it", {"xxx", ".g.", "xxx"}, 0, 1, 1500, 2, 1, {0, -1, -1}},
      {"an enemy hero ends it", {"xxx", ".E.", "xxx"}, 0, 1, 1500, 2, 1, {0, -1, -1}},
      {"a town is entered from beside, not from above", {"...", "...", ".T."}, 1, 1, 1500, 1, 2, {2, 241, 241}},
      {"a resource pile is entered from above", {"...", "...", ".R."}, 1, 1, 1500, 1, 2, {1, 100, 100}},
      {"a hero in a town leaves it sideways", {"...", ".T.", "..."}, 1, 1, 1500, 1, 0, {2, 241, 241}},
      {"a guarded cell leads only to its monster", {"xxMxx", ".....", "xxxxx", "xxxxx", "xxxxx"}, 0, 1, 1500, 4,
       1, {0, -1, -1}},
      {"the monster itself", {"xxMxx", ".....", "xxxxx", "xxxxx", "xxxxx"}, 0, 1, 1500, 2, 0, {2, 241, 241}},
      {"a guard beside the start does not hold the hero", {".M...", ".....", "xxxxx", "xxxxx", "xxxxx"}, 0, 1,
       1500, 1, 1, {1, 100, 100}},
      {"but the next guarded cell does", {".M...", ".....", "xxxxx", "xxxxx", "xxxxx"}, 0, 1, 1500, 3, 1,
       {0, -1, -1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Draw(row.picture);
    PlaceAt(row.heroX, row.heroY);
    EXPECT_EQ(PathTo(At(row.targetX, row.targetY), row.points), row.expected);
    Hero().LiftFromMap();
    game->players[0].heroCount = 0;
    game->heroes[0].owner = -1;
  }
}

TEST_F(PathSearch, PathfindingAndNativeArmyInTheSwamp) {
  const std::vector<std::string> corridor = {"wwwww", "#####", "#####", "#####", "#####"};
  const std::vector<std::string> cursed = {"%%%%%", "#####", "#####", "#####", "#####"};
  constexpr int kSwampCreature = 40;
  gCreatureTable[kSwampCreature].faction = 7;  // whose towns stand in the swamp
  struct Row {
    const char* name;
    const std::vector<std::string>* picture;
    int pathfinding;
    bool swampArmy;
    int cost;
  } rows[] = {
      {"pathfinding 0", &corridor, 0, false, 700},
      {"pathfinding 1", &corridor, 1, false, 600},
      {"pathfinding 3", &corridor, 3, false, 400},
      {"a swamp-native army", &corridor, 0, true, 400},
      {"a swamp-native army on cursed ground", &cursed, 0, true, 700},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Draw(*row.picture);
    type_hero& hero = PlaceAt(0, 0);
    hero.army = type_army{};
    if (row.swampArmy) hero.army.Add(kSwampCreature, 10);
    hero.skillLevel[SKILL_PATHFINDING] = static_cast<int8_t>(row.pathfinding);
    EXPECT_EQ(PathTo(At(4, 0), 2000), (PathResult{4, row.cost, row.cost}));
    Dismiss(hero);
  }
}

TEST_F(PathSearch, DiagonalWindowHoldsOnTheFirstDayOnly) {
  // 50 points: the first step starts a new day of 1220 points, eleven more leave 120, inside the
  // window of the diagonal; on the second day the diagonal still costs 141.
  for (int speed = 0; speed < MOVEMENT_SPEED_COUNT; ++speed) gMovementBySpeed[speed] = 1220;
  Draw(FilledPicture(14, '.'));
  PlaceAt(0, 0);
  EXPECT_EQ(PathTo(At(13, 1), 50), (PathResult{13, 1341, 1341}));
}

TEST_F(PathSearch, HumanAndComputerBeforeUnexploredCells) {
  const std::vector<std::string> fog = {".?.", ".?.", ".?."};
  Draw(fog);
  PlaceAt(0, 0);
  EXPECT_EQ(PathTo(At(2, 0), 1500).steps, 0) << "a person can't plan through the unknown";
  game->players[0].humanSeat = 0;
  EXPECT_EQ(PathTo(At(2, 0), 1500).steps, 2) << "a computer player without towns may";
  game->players[0].townCount = 1;
  EXPECT_EQ(PathTo(At(2, 0), 1500).steps, 2) << "from an explored cell it still may";
  EXPECT_EQ(PathTo(At(2, 0), 1500, SEARCH_MODE_THREAT).steps, 2) << "threats ignore the fog";
}

TEST_F(PathSearch, BoatsLandAndEndThePath) {
  Draw({"~~K.", "~~~~", "~~~~", "~~~~"});
  type_hero& hero = PlaceAt(0, 0);
  hero.flags |= HERO_IN_BOAT;
  EXPECT_EQ(PathTo(At(2, 0), 1500), (PathResult{2, 200, 200})) << "onto the coast";
  EXPECT_EQ(PathTo(At(3, 0), 1500).steps, 0) << "a landing ends a path";
  EXPECT_EQ(PathTo(At(3, 3), 1500), (PathResult{3, 423, 423})) << "at sea diagonals cost 141";
}

TEST_F(PathSearch, BoatsSailOnlyBetweenWaterSides) {
  // The diagonal from (0, 1) to (1, 0) passes the coast of (0, 0): not at sea.
  Draw({".~", "~~"});
  type_hero& hero = PlaceAt(0, 1);
  hero.flags |= HERO_IN_BOAT;
  EXPECT_EQ(PathTo(At(1, 0), 1500), (PathResult{2, 200, 200}));
}

TEST_F(PathSearch, FlightCrossesWaterButNeverEndsThere) {
  Draw({"H~~.", "~~~~", "~~~~", "~~~~"});
  Hero().flightEffect = 0;
  EXPECT_EQ(PathTo(At(1, 0), 1500).steps, 0) << "no path ends on water";
  EXPECT_EQ(PathTo(At(3, 0), 1500), (PathResult{3, 380, 380}));
  EXPECT_EQ(PathTo(At(3, 0), 150).steps, 0) << "no new day starts over the water";
  Hero().flightEffect = -1;
  EXPECT_EQ(PathTo(At(3, 0), 1500).steps, 0) << "on foot the water stops the hero";
}

TEST_F(PathSearch, FlightPassesBlockedCells) {
  Draw({"Hx.", "xx.", "..."});
  Hero().flightEffect = 3;
  EXPECT_EQ(PathTo(At(1, 0), 1500).steps, 0);
  EXPECT_EQ(PathTo(At(2, 0), 1500), (PathResult{2, 200, 200}));
}

TEST_F(PathSearch, StopAndResumeEqualsOneSearch) {
  const std::vector<std::string> picture = {"..w..#..", ".x.w.#..", "..R..#..", "....w...", "..M.....",
                                            ".....w..", "xxx..~~.", "........"};
  Draw(picture);
  type_hero& hero = PlaceAt(0, 0);
  // The manager keeps the search flags of the selected hero's search.
  advManager manager;
  gpAdvManager = &manager;
  searchArray whole;
  whole.SearchFromHero(hero, hero.Position(), NO_POSITION, SEARCH_LIMIT_SCREEN, false, 0, 900, false);
  EXPECT_EQ(manager.searchStarted, 1);
  EXPECT_EQ(manager.searchComplete, 1);
  search_->SearchFromHero(hero, hero.Position(), At(2, 1), SEARCH_LIMIT_SCREEN, false, 0, 900, false);
  EXPECT_EQ(manager.searchComplete, 0) << "stopped at its target";
  search_->SearchFromHero(hero, hero.Position(), At(7, 7), SEARCH_LIMIT_SCREEN, false, 0, 900, true);
  EXPECT_EQ(manager.searchComplete, 0);
  search_->SearchFromHero(hero, hero.Position(), NO_POSITION, SEARCH_LIMIT_SCREEN, false, 0, 900, true);
  EXPECT_EQ(manager.searchComplete, 1);
  gpAdvManager = nullptr;
  ASSERT_EQ(whole.CellCount(), search_->CellCount());
  for (size_t n = 0; n < whole.CellCount(); ++n) {
    const type_search_cell& a = *whole.GetCell(n);
    const type_search_cell& b = *search_->GetCell(n);
    SCOPED_TRACE("cell " + std::to_string(n));
    ASSERT_EQ(a.flags, b.flags);
    ASSERT_EQ(a.cost, b.cost);
    ASSERT_EQ(a.weightedCost, b.weightedCost);
    ASSERT_EQ(a.predecessor, b.predecessor);
    ASSERT_EQ(a.pointsLeft, b.pointsLeft);
  }
}

// The flood refuses a neighbour whose cell already holds as good a key without calling the relaxation.
// A value map of zeros changes no key but sends every neighbour through the relaxation: on random maps,
// in the screen's and the computer player's modes, with and without flight, both searches must leave
// the same cells.
TEST_F(PathSearch, RefusingBeforeTheRelaxationChangesNoCell) {
  std::mt19937 random(3434);
  const char grounds[] = "......dsnwrr~#x-=:C%*?";
  const char objects[] = "RMGgTEF";
  for (int round = 0; round < 16; ++round) {
    const int size = 36;
    std::vector<std::string> picture(static_cast<size_t>(size), std::string(static_cast<size_t>(size), '.'));
    for (std::string& row : picture)
      for (char& c : row) c = grounds[random() % (sizeof grounds - 1)];
    for (int i = 0; i < 12; ++i)
      picture[random() % size][random() % size] = objects[random() % (sizeof objects - 1)];
    picture[17][18] = '.';
    Draw(picture);
    type_hero& hero = PlaceAt(18, 17);
    const int mode = static_cast<int>(random() % 5);
    hero.flightEffect = static_cast<int32_t>(random() % 5) - 1;
    const int32_t points = 600 + static_cast<int32_t>(random() % 1500);
    const int32_t limit = random() % 3 == 0 ? 2500 : SEARCH_LIMIT_SCREEN;
    SCOPED_TRACE("round " + std::to_string(round) + " mode " + std::to_string(mode));
    searchArray shortcut, full;
    ASSERT_TRUE(full.AllocateCells());
    ASSERT_TRUE(full.SetValueMap(std::vector<int32_t>(static_cast<size_t>(size) * size, 0)));
    shortcut.SearchFromHero(hero, hero.Position(), NO_POSITION, limit, false, mode, points, false);
    full.SearchFromHero(hero, hero.Position(), NO_POSITION, limit, false, mode, points, false);
    EXPECT_EQ(shortcut.limitReached, full.limitReached);
    ASSERT_EQ(shortcut.CellCount(), full.CellCount());
    size_t reached = 0;
    ASSERT_NO_FATAL_FAILURE(ExpectSameCells(shortcut, full, reached));
    EXPECT_GT(reached, 100u);
    hero.flightEffect = -1;
    Hero().LiftFromMap();
    game->players[0].heroCount = 0;
    game->heroes[0].owner = -1;
  }
}

// The flood weighs plain walks from a byte a cell and refuses neighbours reached as well before the
// relaxation; with fullRules every step goes through the whole rule list, reading the map's cells. On
// random maps with every kind of ground and object, one or two levels, unexplored cells, in every mode,
// on foot, flying, walking on water or in a boat, for a human or a computer seat, with a value map or
// none and with a target that stops the search early, both must leave every cell, the limit flag and
// the list of newly reached cells the same.
TEST_F(PathSearch, ShortcutsLeaveTheCellsTheFullRulesLeave) {
  std::mt19937 random(3437);
  const char grounds[] = "......dsnwrrul~~#x-=:C%*??";
  const char objects[] = "RMMGgTtEFKBSOWk";
  for (int round = 0; round < 48; ++round) {
    const int size = 24 + static_cast<int>(random() % 13);
    const bool twoLevels = random() % 3 == 0;
    auto randomPicture = [&]() {
      std::vector<std::string> picture(static_cast<size_t>(size), std::string(static_cast<size_t>(size), '.'));
      for (std::string& row : picture)
        for (char& c : row) c = grounds[random() % (sizeof grounds - 1)];
      for (int i = 0; i < 16; ++i)
        picture[random() % size][random() % size] = objects[random() % (sizeof objects - 1)];
      return picture;
    };
    std::vector<std::string> top = randomPicture(), under;
    const int hx = size / 2, hy = size / 2;
    const bool inBoat = random() % 6 == 0;
    top[static_cast<size_t>(hy)][static_cast<size_t>(hx)] = inBoat ? '~' : '.';
    if (twoLevels) {
      under = randomPicture();
      top[random() % size][random() % size] = 'U';
      under[random() % size][random() % size] = 'U';
    }
    Draw(top, under);
    type_hero& hero = PlaceAt(hx, hy);
    if (inBoat) hero.flags |= HERO_IN_BOAT;
    const int mode = static_cast<int>(random() % 6);
    hero.flightEffect = random() % 3 == 0 ? static_cast<int32_t>(random() % 4) : -1;
    hero.waterWalkEffect = random() % 3 == 0 ? static_cast<int32_t>(random() % 4) : -1;
    game->players[0].humanSeat = static_cast<uint8_t>(random() % 2);
    const int32_t points = 300 + static_cast<int32_t>(random() % 1800);
    const int32_t limit = random() % 3 == 0 ? 1500 + static_cast<int32_t>(random() % 2000) : SEARCH_LIMIT_SCREEN;
    const uint32_t target = random() % 3 == 0 ? At(static_cast<int>(random() % size), static_cast<int>(random() % size))
                                              : NO_POSITION;
    std::vector<int32_t> values;
    if (random() % 3 == 0) {
      values.resize(static_cast<size_t>(size) * size * (twoLevels ? 2 : 1));
      for (int32_t& value : values) value = random() % 10 == 0 ? SEARCH_IMPASSABLE : -static_cast<int32_t>(random() % 300);
    }
    SCOPED_TRACE("round " + std::to_string(round) + " mode " + std::to_string(mode));
    searchArray shortcut, full;
    full.fullRules = true;
    for (searchArray* search : {&shortcut, &full}) {
      ASSERT_TRUE(search->AllocateCells());
      if (!values.empty()) {
        ASSERT_TRUE(search->SetValueMap(values));
      }
      search->SearchFromHero(hero, hero.Position(), target, limit, inBoat, mode, points, false);
    }
    EXPECT_EQ(shortcut.limitReached, full.limitReached);
    ASSERT_EQ(shortcut.CellCount(), full.CellCount());
    ASSERT_EQ(shortcut.newlyReached.size(), full.newlyReached.size());
    for (size_t n = 0; n < full.newlyReached.size(); ++n)
      ASSERT_EQ(shortcut.newlyReached[n] - shortcut.GetCell(0), full.newlyReached[n] - full.GetCell(0));
    size_t reached = 0;
    ASSERT_NO_FATAL_FAILURE(ExpectSameCells(shortcut, full, reached));
    if (target == NO_POSITION && !inBoat) {
      EXPECT_GT(reached, 20u);
    }
    hero.flightEffect = hero.waterWalkEffect = -1;
    hero.flags &= ~HERO_IN_BOAT;
    Hero().LiftFromMap();
    game->players[0].heroCount = 0;
    game->heroes[0].owner = -1;
  }
  game->players[0].humanSeat = 1;
}

// The same on maps wide enough that the two fronts of a flood through a gate outgrow the queue's 500
// entries, so that the full queue gives up entries and cells reached at their best are left waiting: open
// ground crossed by roads and rivers, rock, blocked cells, monsters, unexplored patches and a gate on each
// level near the hero. Each map is searched whole, and stopped at a target then resumed (the flood's keys
// are made again from the stored cells), once over a rectangle of the map, and whole by a search object
// that ran a flood of another mode and day from elsewhere just before; by a walker in the modes that go
// through gates and in the screen's mode.
TEST_F(PathSearch, WideFloodsLeaveTheCellsTheFullRulesLeave) {
  std::mt19937 random(3491);
  const int size = 96;
  auto randomPicture = [&]() {
    std::vector<std::string> picture(size, std::string(size, '.'));
    const char grounds[] = "..........drsw";
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        char& c = picture[static_cast<size_t>(y)][static_cast<size_t>(x)];
        c = grounds[(x / 7 + y / 5 + static_cast<int>(random() % 2)) % (sizeof grounds - 1)];
        const uint32_t roll = static_cast<uint32_t>(random() % 100);
        if (roll < 6) c = 'x';
        else if (roll < 8) c = '#';
        else if (roll < 9) c = '?';
        if (y % 13 == 4) c = "=-:"[x % 3];
        if (x % 17 == 9 && y % 11 != 0) c = '~';
      }
    for (int i = 0; i < 10; ++i) picture[random() % size][random() % size] = "MRM"[random() % 3];
    return picture;
  };
  for (int round = 0; round < 8; ++round) {
    std::vector<std::string> top = randomPicture(), under = randomPicture();
    const int hx = 40 + static_cast<int>(random() % 16), hy = 40 + static_cast<int>(random() % 16);
    for (std::vector<std::string>* picture : {&top, &under})
      for (int y = hy - 2; y <= hy + 2; ++y)
        for (int x = hx - 2; x <= hx + 2; ++x) (*picture)[static_cast<size_t>(y)][static_cast<size_t>(x)] = '.';
    top[static_cast<size_t>(hy)][static_cast<size_t>(hx + 1)] = 'U';
    under[static_cast<size_t>(hy)][static_cast<size_t>(hx + 1)] = 'U';
    Draw(top, under);
    type_hero& hero = PlaceAt(hx, hy);
    const int mode = std::array<int, 4>{SEARCH_MODE_THREAT, SEARCH_MODE_PLANNING, SEARCH_MODE_PLANNING_NO_SPELLS,
                                        SEARCH_MODE_PATH}[static_cast<size_t>(round % 4)];
    game->players[0].humanSeat = static_cast<uint8_t>(round / 4);
    const int32_t points = 1000 + static_cast<int32_t>(random() % 1000);
    const int32_t limit = round % 3 == 2 ? 4000 : SEARCH_LIMIT_COMPUTER;
    const uint32_t target = At(static_cast<int>(random() % size), static_cast<int>(random() % size), 1);
    SCOPED_TRACE("round " + std::to_string(round) + " mode " + std::to_string(mode));
    for (int kind = 0; kind < 4; ++kind) {
      SCOPED_TRACE(kind == 0   ? "whole"
                   : kind == 1 ? "stopped and resumed"
                   : kind == 2 ? "a rectangle"
                               : "whole after another flood");
      searchArray shortcut, full;
      full.fullRules = true;
      if (kind == 3) {
        ASSERT_TRUE(shortcut.AllocateCells());
        shortcut.SearchFromHero(hero, At(hx - 20, hy + 15, 1), NO_POSITION, SEARCH_LIMIT_COMPUTER, false,
                                mode == SEARCH_MODE_PATH ? SEARCH_MODE_THREAT : SEARCH_MODE_PATH, points / 2,
                                false);
      }
      for (searchArray* search : {&shortcut, &full}) {
        if (kind != 3 || search == &full) {
          ASSERT_TRUE(search->AllocateCells());
        }
        if (kind == 2) {
          search->rectX0 = hx - 25;
          search->rectY0 = hy - 18;
          search->rectX1 = hx + 14;
          search->rectY1 = hy + 20;
        }
        search->SearchFromHero(hero, hero.Position(), kind == 1 ? target : NO_POSITION, limit, false, mode, points,
                               false);
        if (kind == 1)
          search->SearchFromHero(hero, hero.Position(), NO_POSITION, limit, false, mode, points, true);
      }
      EXPECT_EQ(shortcut.limitReached, full.limitReached);
      ASSERT_EQ(shortcut.newlyReached.size(), full.newlyReached.size());
      for (size_t n = 0; n < full.newlyReached.size(); ++n)
        ASSERT_EQ(shortcut.newlyReached[n] - shortcut.GetCell(0), full.newlyReached[n] - full.GetCell(0));
      size_t reached = 0;
      ASSERT_NO_FATAL_FAILURE(ExpectSameCells(shortcut, full, reached));
      EXPECT_GT(reached, kind == 2 ? 500u : 2000u);
    }
    Hero().LiftFromMap();
    game->players[0].heroCount = 0;
    game->heroes[0].owner = -1;
  }
  game->players[0].humanSeat = 1;
}

// A search object keeps its step bytes and neighbour keys between searches, made again row by row as
// each flood comes near: after a change of the map, the fog or the start, a second search of the same
// object leaves what a fresh object's search leaves, on both levels joined by a gate.
TEST_F(PathSearch, ASecondSearchSeesWhatChangedSinceTheFirst) {
  const int size = 48;
  auto picture = [size]() {
    std::vector<std::string> rows(size, std::string(size, '.'));
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        char& c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
        if (y % 9 == 4) c = '-';
        if ((x * 7 + y * 13) % 23 == 0) c = 'x';
        if (x % 11 == 6 && y > 30) c = 's';
      }
    rows[20][20] = rows[20][21] = rows[20][22] = '.';
    rows[20][21] = 'U';
    return rows;
  };
  const std::vector<std::string> top = picture(), under = picture();
  auto index = [size](int x, int y, int level) {
    return (static_cast<size_t>(level) * size + static_cast<size_t>(y)) * size + static_cast<size_t>(x);
  };
  struct Change {
    const char* name;
    int mode;
    std::function<void(type_game&)> apply;
    int startX;
  } changes[] = {
      {"a wall across the way", SEARCH_MODE_PLANNING,
       [&](type_game& g) {
         for (int x = 0; x < size; ++x) g.map.cells[index(x, 30, 0)].flags |= CELL_BLOCKED;
       },
       20},
      {"a road taken up", SEARCH_MODE_THREAT,
       [&](type_game& g) {
         for (int x = 0; x < size; ++x) g.map.cells[index(x, 13, 0)].roadType = 0;
       },
       20},
      {"ground turned to rock under the gate's exit", SEARCH_MODE_PLANNING,
       [&](type_game& g) { g.map.cells[index(22, 21, 1)].terrainType = TERRAIN_ROCK; }, 20},
      {"a patch unexplored", SEARCH_MODE_PATH,
       [&](type_game&) {
         for (int y = 24; y < 40; ++y)
           for (int x = 10; x < 30; ++x) gVisibilityMap[index(x, y, 0)] = 0;
       },
       20},
      {"the same map from another start", SEARCH_MODE_PLANNING, [](type_game&) {}, 40},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    Draw(top, under);
    type_hero& hero = PlaceAt(18, 20);
    searchArray kept;
    ASSERT_TRUE(kept.AllocateCells());
    kept.SearchFromHero(hero, hero.Position(), NO_POSITION, SEARCH_LIMIT_COMPUTER, false, change.mode, 1500,
                        false);
    size_t first = 0;
    for (size_t n = 0; n < kept.CellCount(); ++n) first += kept.GetCell(n)->Has(SEARCH_REACHED);
    ASSERT_GT(first, 1000u);
    Hero().LiftFromMap();
    change.apply(*game);
    ASSERT_TRUE(hero.AddToMap(0, At(change.startX, 20), true));
    searchArray fresh, full;
    full.fullRules = true;
    for (searchArray* search : {&kept, &fresh, &full}) {
      if (search != &kept) {
        ASSERT_TRUE(search->AllocateCells());
      }
      search->SearchFromHero(hero, hero.Position(), NO_POSITION, SEARCH_LIMIT_COMPUTER, false, change.mode,
                             1500, false);
    }
    for (searchArray* other : {&fresh, &full}) {
      ASSERT_EQ(kept.newlyReached.size(), other->newlyReached.size());
      for (size_t n = 0; n < kept.newlyReached.size(); ++n)
        ASSERT_EQ(kept.newlyReached[n] - kept.GetCell(0), other->newlyReached[n] - other->GetCell(0));
      size_t reached = 0;
      ASSERT_NO_FATAL_FAILURE(ExpectSameCells(kept, *other, reached));
      EXPECT_GT(reached, 500u);
    }
    Hero().LiftFromMap();
    game->players[0].heroCount = 0;
    game->heroes[0].owner = -1;
  }
}

TEST_F(PathSearch, TheHeroIsBackOnItsCellAfterEverySearch) {
  Draw({"H..", "...", "..."});
  ASSERT_EQ(game->map.GetCell(0, 0, 0)->objectKind, OBJECT_KIND_HERO);
  PathTo(At(2, 2), 1500);
  EXPECT_EQ(game->map.GetCell(0, 0, 0)->objectKind, OBJECT_KIND_HERO);
  EXPECT_TRUE(Hero().onMap);
  // No cells for a map size that isn't the map's: no path, and the hero still stands.
  gMapWidth = gMapHeight = 5;
  search_->FreeCells();
  EXPECT_EQ(PathTo(At(2, 2), 1500).steps, 0);
  EXPECT_EQ(search_->CellCount(), 0u);
  EXPECT_EQ(game->map.GetCell(0, 0, 0)->objectKind, OBJECT_KIND_HERO);
}

TEST_F(PathSearch, MapSizeChangeDropsTheCells) {
  Draw(FilledPicture(6, '.'));
  PlaceAt(0, 0);
  PathTo(At(5, 5), 1500);
  EXPECT_EQ(search_->CellCount(), 6u * 6u * 2u);
  SetMapSize(6);
  EXPECT_EQ(search_->CellCount(), 6u * 6u * 2u) << "the same size keeps them";
  Dismiss(Hero());
  Draw(FilledPicture(9, '.'), FilledPicture(9, 'u'));
  EXPECT_EQ(search_->CellCount(), 0u);
  PlaceAt(0, 0, 1);
  EXPECT_EQ(PathTo(At(8, 8, 1), 1500).steps, 8);
  EXPECT_EQ(search_->CellCount(), 9u * 9u * 2u * 2u);
}

TEST_F(PathSearch, CostsNeverWrapPastTheirCeiling) {
  // A swamp maze of 20 corridors, each 39 steps of 175 plus two diagonal turns of 247: the corridors
  // beyond 65,535 points are out of reach however far the limit lies, none comes back round as cheap.
  std::vector<std::string> maze;
  for (int y = 0; y < 40; ++y) {
    std::string row(40, y % 2 ? '#' : 'w');
    if (y % 2) row[(y / 2) % 2 ? 0 : 39] = 'w';
    maze.push_back(row);
  }
  Draw(maze);
  type_hero& hero = PlaceAt(0, 0);
  search_->SearchFromHero(hero, hero.Position(), NO_POSITION, 0, false, 0, 0, false);
  EXPECT_TRUE(search_->limitReached);
  hero.destinationX = 0;
  hero.destinationY = 2;
  EXPECT_EQ(BuildHeroPath(*search_, hero, 99999), 78);
  EXPECT_EQ(search_->path.front()->cost, 38 * 175 + 2 * 247 + 38 * 175);
  hero.destinationY = 38;
  EXPECT_EQ(BuildHeroPath(*search_, hero, 99999), 0);
  EXPECT_FALSE(search_->GetCellAt(At(0, 38), 0)->Has(SEARCH_REACHED));
  EXPECT_FALSE(search_->GetCellAt(At(39, 38), 0)->Has(SEARCH_REACHED));
}

TEST_F(PathSearch, BuildHeroPathFailsOnACycleOfPredecessors) {
  Draw(FilledPicture(4, '.'));
  type_hero& hero = PlaceAt(0, 0);
  search_->SearchFromHero(hero, hero.Position(), NO_POSITION, SEARCH_LIMIT_SCREEN, false, 0, 1500, false);
  // Two cells that name each other, as zero-cost gate steps could leave them.
  type_search_cell* a = search_->GetCellAt(At(2, 2), 0);
  type_search_cell* b = search_->GetCellAt(At(3, 3), 0);
  a->predecessor = At(3, 3);
  b->predecessor = At(2, 2);
  a->weightedCost = b->weightedCost = 0;
  a->flags |= SEARCH_FROM_STANDABLE;
  b->flags |= SEARCH_FROM_STANDABLE;
  hero.destinationX = hero.destinationY = 3;
  EXPECT_EQ(BuildHeroPath(*search_, hero, SEARCH_LIMIT_SCREEN), 0);
  EXPECT_TRUE(search_->path.empty());
}

TEST_F(PathSearch, PathListsTheDestinationFirstAndLeavesOutCellsPastTheLimit) {
  Draw(FilledPicture(5, '.'));
  type_hero& hero = PlaceAt(0, 2);
  PathTo(At(4, 2), 1500);
  ASSERT_EQ(search_->path.size(), 4u);
  EXPECT_EQ(search_->path.front()->position, At(4, 2));
  EXPECT_EQ(search_->path.back()->position, At(1, 2));
  EXPECT_EQ(BuildHeroPath(*search_, hero, 250), 2) << "steps costing more than the limit are left out";
  EXPECT_EQ(search_->path.front()->position, At(2, 2));
}

TEST_F(PathSearch, FullQueueDropsItsLastEntry) {
  Draw({"U..", "...", "..."}, {"...", "...", "..U"});
  ASSERT_TRUE(search_->AllocateCells());
  search_->ResetCells(1, 2);
  // 500 entries of a higher key than the new one, the last queued with the lowest weighted cost: the
  // next to take.
  for (int i = 0; i < 500; ++i) {
    type_search_cell entry;
    entry.position = At(i % 3, (i / 3) % 3, 1);
    entry.score = 10;
    entry.weightedCost = static_cast<uint16_t>(1000 - i);
    search_->mapQueue.Push(entry);
  }
  type_search_cell from;
  from.position = At(0, 0);
  from.flags = SEARCH_STANDABLE | SEARCH_REACHED;
  from.guardPosition = SEARCH_NO_POSITION;
  search_->RelaxGateExit(from, *game->map.GetCell(0, 0, 0), SEARCH_LIMIT_SCREEN);
  ASSERT_EQ(search_->mapQueue.size(), 500u);
  EXPECT_EQ(search_->mapQueue.Take().weightedCost, 1000 - 498) << "the entry that was next is gone";
  for (int i = 497; i >= 0; --i) ASSERT_EQ(search_->mapQueue.Take().weightedCost, 1000 - i);
  EXPECT_EQ(search_->mapQueue.Take().Position(), At(2, 2, 1)) << "the lower key comes last";
  EXPECT_TRUE(search_->mapQueue.empty());
}

TEST_F(PathSearch, ResetCellsClearsOnlyTheSearchRectangle) {
  Draw(FilledPicture(4, '.'));
  ASSERT_TRUE(search_->AllocateCells());
  for (size_t n = 0; n < search_->CellCount(); ++n) search_->GetCell(n)->cost = 7;
  search_->rectX0 = 1;
  search_->rectX1 = 3;
  search_->rectY0 = 0;
  search_->rectY1 = 2;
  search_->ResetCells(0, 1);
  EXPECT_EQ(search_->GetCellAt(At(1, 1), 0)->cost, 0);
  EXPECT_EQ(search_->GetCellAt(At(2, 0), 0)->cost, 0);
  EXPECT_EQ(search_->GetCellAt(At(0, 1), 0)->cost, 7);
  EXPECT_EQ(search_->GetCellAt(At(1, 2), 0)->cost, 7);
  EXPECT_EQ(search_->GetCellAt(At(1, 1), 1)->cost, 7) << "the passing layer only when asked";
  search_->ResetCells(1, 1);
  EXPECT_EQ(search_->GetCellAt(At(1, 1), 1)->cost, 0);
  EXPECT_EQ(search_->GetCellAt(At(1, 1, 1), 1), nullptr) << "one level";
}

TEST_F(PathSearch, HeroStepCostFollowsTheHerosOwnMovement) {
  Draw({"www", "www", "www"});
  type_hero& hero = PlaceAt(0, 0);
  EXPECT_EQ(GetHeroStepCost(hero, 2, hero.Position(), 1500), 175);
  EXPECT_EQ(GetHeroStepCost(hero, 3, hero.Position(), 1500), 247);
  EXPECT_EQ(GetHeroStepCost(hero, 6, hero.Position(), 1500), 0) << "off the map";
  hero.flightEffect = 1;
  EXPECT_EQ(GetHeroStepCost(hero, 2, hero.Position(), 1500), 140);
  ASSERT_TRUE(hero.EquipArtifact({72, -1}, -1));
  EXPECT_EQ(GetHeroStepCost(hero, 2, hero.Position(), 1500), 100) << "the flying artifact flies at level 3";
  hero.flags |= HERO_IN_BOAT;
  EXPECT_EQ(GetHeroStepCost(hero, 2, hero.Position(), 1500), 175) << "nobody flies from a boat";
}

TEST_F(PathSearch, ValueMapWeighsCellsBeyondTheFirstDay) {
  Draw({".....", "xxxxx", "xxxxx", "xxxxx", "xxxxx"});
  PlaceAt(0, 0);
  std::vector<int32_t> values(25, 0);
  values[3] = SEARCH_IMPASSABLE;
  EXPECT_FALSE(search_->SetValueMap(std::vector<int32_t>(24, 0))) << "one value a cell";
  ASSERT_TRUE(search_->SetValueMap(values));
  EXPECT_EQ(PathTo(At(4, 0), 1500).steps, 4) << "today the value map does not count";
  EXPECT_EQ(PathTo(At(4, 0), 150).steps, 0) << "beyond today an impassable value refuses the cell";
  values[3] = -40;
  ASSERT_TRUE(search_->SetValueMap(values));
  EXPECT_EQ(PathTo(At(4, 0), 150).steps, 4);
  EXPECT_EQ(search_->GetCellAt(At(4, 0), 0)->danger, -40) << "the worst value on the way stays";
  search_->ClearValueMap();
  EXPECT_EQ(PathTo(At(4, 0), 150).steps, 4);
  EXPECT_EQ(search_->GetCellAt(At(4, 0), 0)->danger, 0);
}

// The queue moves its entries within one block, toward whichever end is nearer, and recentres them when
// an end runs out: whatever the mix of insertions, takings from the back and dropped heads, it holds the
// same entries in the same order as a plain double-ended queue given the same operations.
TEST(SearchQueueTest, KeepsTheOrderOfADoubleEndedQueueThroughEveryKindOfChange) {
  SearchQueue queue;
  std::deque<type_search_cell> oracle;
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  auto entry = [](uint32_t n) {
    type_search_cell cell;
    cell.position = n;
    return cell;
  };
  auto same = [&](const char* after) {
    ASSERT_EQ(queue.size(), oracle.size()) << after;
    for (size_t i = 0; i < oracle.size(); ++i) ASSERT_EQ(queue[i].position, oracle[i].position) << after << " at " << i;
  };
  for (uint32_t n = 1; n <= 6000; ++n) {
    const uint32_t action = next(10);
    if (action < 4 || oracle.empty()) {
      // Near the front, as the map's search inserts.
      const size_t at = oracle.empty() ? 0 : next(static_cast<uint32_t>(std::min<size_t>(oracle.size(), 4) + 1));
      queue.insert(queue.begin() + static_cast<std::ptrdiff_t>(at), entry(n));
      oracle.insert(oracle.begin() + static_cast<std::ptrdiff_t>(at), entry(n));
    } else if (action < 6) {
      // Anywhere.
      const size_t at = next(static_cast<uint32_t>(oracle.size() + 1));
      queue.insert(queue.begin() + static_cast<std::ptrdiff_t>(at), entry(n));
      oracle.insert(oracle.begin() + static_cast<std::ptrdiff_t>(at), entry(n));
    } else if (action < 8) {
      queue.push_back(entry(n));
      oracle.push_back(entry(n));
    } else if (action < 9) {
      queue.pop_back();
      oracle.pop_back();
    } else {
      // A taken head dropped, as the battlefield's search does.
      const size_t count = next(static_cast<uint32_t>(oracle.size() + 1));
      queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(count));
      oracle.erase(oracle.begin(), oracle.begin() + static_cast<std::ptrdiff_t>(count));
    }
    if (n % 97 == 0) same("a change");
  }
  same("the last change");
  ASSERT_FALSE(oracle.empty());
  EXPECT_EQ(queue.front().position, oracle.front().position);
  EXPECT_EQ(queue.back().position, oracle.back().position);
  queue.clear();
  EXPECT_TRUE(queue.empty());
  queue.push_back(entry(1));
  EXPECT_EQ(queue.back().position, 1u);
}

// The queue's own binary search finds the place std::partition_point finds, at every length from empty
// on and for every place, runs of equal entries included.
TEST(SearchQueueTest, PartitionPointFindsWhatTheLibraryFinds) {
  SearchQueue queue;
  std::mt19937 random(77);
  for (int round = 0; round < 400; ++round) {
    queue.clear();
    const int length = round % 70;
    uint32_t value = 0;
    for (int i = 0; i < length; ++i) {
      value += static_cast<uint32_t>(random() % 3);
      type_search_cell cell;
      cell.cost = static_cast<uint16_t>(value);
      queue.push_back(cell);
    }
    for (uint32_t bound = 0; bound <= value + 1; ++bound) {
      auto before = [bound](const type_search_cell& e) { return e.cost < bound; };
      ASSERT_EQ(queue.PartitionPoint(before) - queue.begin(),
                std::partition_point(queue.begin(), queue.end(), before) - queue.begin())
          << "length " << length << " bound " << bound;
    }
  }
}

// The map search's queue against the run it stands for: a SearchQueue sorted as the search sorts it, by
// key and then by weighted cost the other way, a new entry before its equals, the next taken from the
// back. Rounds of one key (the buckets), of a rare other key, of dangers and a new day's points while
// cells wait, of costs spread wider than the buckets or below the cheapest waiting, and of the sorted
// run alone; with a full queue giving up its next entry and the queue running empty now and then.
TEST(MapSearchQueueTest, TakesWhatTheSortedRunTakes) {
  std::mt19937 random(3401);
  for (int round = 0; round < 50; ++round) {
    const int kind = round % 5;
    SCOPED_TRACE("round " + std::to_string(round));
    MapSearchQueue queue;
    SearchQueue run;
    int32_t points = 1500;
    queue.SetPointsToday(points);
    auto order = [&points](const type_search_cell& e) {
      return SearchKey(e.score, e.danger, e.cost, points) * 65536 + (SEARCH_COST_CEILING - e.weightedCost);
    };
    // Every other take is not looked at first: a full queue's search takes without asking Next.
    bool lookFirst = false;
    auto take = [&]() {
      lookFirst = !lookFirst;
      if (lookFirst) {
        ASSERT_EQ(queue.Next().Position(), run.back().position);
      }
      ASSERT_EQ(queue.Take().Position(), run.back().position);
      run.pop_back();
    };
    uint32_t base = static_cast<uint32_t>(random() % 50000);
    uint32_t id = 0;
    for (int step = 0; step < 5000; ++step) {
      const uint32_t action = static_cast<uint32_t>(random() % 1000);
      if (action < 560 || run.empty()) {
        type_search_cell cell;
        ++id;
        cell.position = PackPosition(static_cast<int>(id % 1024), static_cast<int>(id / 1024), 0);
        cell.score = kind == 1 && random() % 150 == 0 ? -static_cast<int32_t>(random() % 3 + 1) : 0;
        cell.danger = kind == 2 ? -static_cast<int32_t>(random() % 40) : 0;
        cell.cost = static_cast<uint16_t>(random() % 1500);
        uint32_t weighted = base + static_cast<uint32_t>(random() % 400);
        if (kind == 3 && random() % 300 == 0) weighted += 4000 + static_cast<uint32_t>(random() % 300);
        if (kind == 3 && random() % 50 == 0) weighted -= std::min(weighted, static_cast<uint32_t>(random() % 600));
        cell.weightedCost = static_cast<uint16_t>(std::min<uint32_t>(weighted, SEARCH_COST_CEILING));
        if (run.size() >= SEARCH_QUEUE_LIMIT) {
          ASSERT_NO_FATAL_FAILURE(take());
        }
        queue.Push(cell);
        const int64_t mine = order(cell);
        run.insert(run.PartitionPoint([&](const type_search_cell& e) { return order(e) < mine; }), cell);
      } else if (action < 985) {
        base = std::max<uint32_t>(base, run.back().weightedCost);
        ASSERT_NO_FATAL_FAILURE(take());
      } else if (action < 990 && kind == 2) {
        // A day's points that make some waiting dangers count: the run is no longer in key order, and
        // both must go on as the run would.
        points = 200 + static_cast<int32_t>(random() % 1500);
        queue.SetPointsToday(points);
      } else if (action < 992 && kind == 4) {
        queue.SetSortedOnly(random() % 2 == 0);
      } else if (action < 995) {
        while (!run.empty()) {
          ASSERT_NO_FATAL_FAILURE(take());
        }
      }
      ASSERT_EQ(queue.size(), run.size());
    }
    while (!run.empty()) {
      ASSERT_NO_FATAL_FAILURE(take());
    }
    EXPECT_TRUE(queue.empty());
  }
}
