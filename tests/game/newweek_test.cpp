#include <gtest/gtest.h>

#include <vector>

#include "game/artifact.h"
#include "game/buildings.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/turn.h"
#include "support/turn_fixture.h"

namespace {

class NewWeekTest : public TurnTest {
 protected:
  void SetUp() override {
    TurnTest::SetUp();
    Quiet();
    game->day = 7;
    game->week = 1;
    game->month = 1;
  }
  // Makes the cell the entry cell of an object of the kind.
  type_map_cell& Object(int x, int y, int kind, int32_t data, bool entry = true) {
    type_map_cell& cell = *game->map.GetCell(x, y, 0);
    cell.objectKind = kind;
    cell.objectData = data;
    if (entry) cell.flags |= CELL_ENTRY;
    return cell;
  }
  // A town of faction 0 (creature 2 x dwelling in dwelling d) with its first dwelling built.
  type_town& DwellingTown(int owner, int x) {
    type_town& town = Town(0, owner, x, 15);
    town.built |= BuildingBit(BUILDING_DWELLING_1);
    town.UpdateUsableBuildings();
    return town;
  }
};

// The week's refill of the map's objects, each with its draws in the order of the cells; a hero standing
// on one is lifted off for it and put back.
TEST_F(NewWeekTest, TheMapsWeeklyObjectsRefill) {
  gCreatureTable[10].growth = 6;
  struct Case {
    int kind;
    int32_t data;
    std::vector<int> draws;
    int32_t after;
  } cases[] = {
      {30, 0x7, {0}, 15 << 13 | 0x7},
      {30, 15 << 13, {2}, 2 << 13},
      {48, 0x5, {}, 0x45},
      {OBJECT_KIND_MONSTER, 100, {}, 120},
      {OBJECT_KIND_MONSTER, 5 << 12 | 3900, {}, 5 << 12 | 4000},
      {OBJECT_KIND_MONSTER, 1 << 18 | 100, {}, 1 << 18 | 100},
      {55, 0x3, {3}, 6 << 6 | 1 << 10 | 0x3},
      {55, 0xF << 6, {4}, 5 << 6 | 1 << 10},
      {109, 0x1D | 0x40, {}, 0x2 | 0x40},
      {112, 0xFF, {1, 2}, 4 << 13 | 0xF3},
  };
  std::vector<int> draws = {0, 1};
  for (size_t i = 0; i < std::size(cases); ++i) {
    Object(static_cast<int>(i), 0, cases[i].kind, cases[i].data);
    draws.insert(draws.end(), cases[i].draws.begin(), cases[i].draws.end());
  }
  type_map_cell& camp = Object(0, 1, 78, 0);
  draws.push_back(10);
  type_map_cell& notEntry = Object(1, 1, 30, 0x7, false);
  Object(2, 1, OBJECT_KIND_MONSTER, 50);
  type_hero& hero = PlaceHero(9, 0, 2, 1, 0);
  draws.push_back(0);  // the rumour
  Script(draws);
  game->NewWeek();
  EXPECT_TRUE(ScriptDone());
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(game->map.GetCell(static_cast<int>(i), 0, 0)->objectData, cases[i].after) << "kind " << cases[i].kind;
  }
  EXPECT_EQ(camp.subtype, 10);
  EXPECT_EQ(camp.objectData, 6);
  EXPECT_EQ(notEntry.objectData, 0x7);
  EXPECT_EQ(game->map.GetCell(2, 1, 0)->objectKind, OBJECT_KIND_HERO) << "the hero stands there again";
  EXPECT_EQ(hero.coveredKind, OBJECT_KIND_MONSTER);
  EXPECT_EQ(hero.coveredData, 60);
}

// The fourth week never becomes a creature week by chance; a faction-3 town with the grail building makes
// the next week the special week and the month after it a month of creature 42, whose pools the month
// does not double.
TEST_F(NewWeekTest, TheSpecialWeekAndItsMonth) {
  gCreatureTable[42].growth = 3;
  type_town& special = Town(3, 0, 4, 15);
  special.built |= BuildingBit(BUILDING_GRAIL) | BuildingBit(BUILDING_DWELLING_1);
  special.UpdateUsableBuildings();
  game->week = 4;
  const int32_t growth = special.GetWeeklyGrowth(0);
  Script({0, 0, 5});
  game->NewDay();
  EXPECT_TRUE(ScriptDone()) << "the week's name, the rumour, the month's number; no more";
  EXPECT_EQ(gWeekEventKind, WEEK_SPECIAL_CREATURE);
  EXPECT_EQ(gWeekEventIndex, 42);
  EXPECT_EQ(gMonthEventKind, MONTH_CREATURE);
  EXPECT_EQ(gMonthEventIndex, 42);
  EXPECT_EQ(special.recruitPool[0], growth + 3) << "a week's growth and the special bonus, not doubled";
  EXPECT_EQ(game->week, 1);
  EXPECT_EQ(game->month, 2);
}

// A creature month doubles its creature's pools; the plague takes a week's growth and halves the rest;
// a normal month leaves them; in the tutorial every month is normal.
TEST_F(NewWeekTest, TheMonthsEventOnThePools) {
  gCreatureTable[0].growth = 4;
  type_town& town = DwellingTown(0, 3);
  type_town& full = DwellingTown(1, 6);
  struct Case {
    std::vector<int> draws;
    uint8_t tutorial;
    int32_t pool, after, fullAfter;
  } cases[] = {
      {{5, 0}, 0, 10, 20, 32767},  // creature month of creature 0 (table entry 0)
      {{5, 1}, 0, 10, 10, 20000},  // creature month of creature 94
      {{9}, 0, 10, 3, 9998},       // plague
      {{9}, 0, 3, 0, 9998},
      {{0, 4}, 0, 10, 10, 20000},  // normal month
      {{6, 4}, 1, 10, 10, 20000},  // the tutorial's months are normal
  };
  for (const Case& c : cases) {
    town.recruitPool[0] = static_cast<int16_t>(c.pool);
    full.recruitPool[0] = 20000;
    game->tutorial = c.tutorial;
    gWeekEventKind = WEEK_NORMAL;
    Script(c.draws);
    game->NewMonth();
    EXPECT_TRUE(ScriptDone()) << "first draw " << c.draws[0];
    EXPECT_EQ(town.recruitPool[0], c.after) << "first draw " << c.draws[0];
    EXPECT_EQ(full.recruitPool[0], c.fullAfter) << "held within the pool's range";
  }
  EXPECT_EQ(gMonthEventKind, MONTH_NORMAL);
  EXPECT_EQ(gMonthEventIndex, 4);
}

// A creature month puts its creature on one open cell in 200: not on water or rock, not on an event or
// an object's cell; its count twice a group's size and a disposition 1..10. The guarded cells follow.
TEST_F(NewWeekTest, ACreatureMonthBringsWanderingMonsters) {
  type_map_template look;
  look.width = look.height = 1;
  look.kind = 71;
  look.passability.set();
  look.action.set(TemplateBit(0, 0));
  game->map.templates.push_back(look);
  game->map.templateSprites.push_back(nullptr);
  gCreatureTable[0].mapGroupLow = 10;
  gCreatureTable[0].mapGroupHigh = 20;
  auto open = [this](int x, int y) -> type_map_cell& {
    type_map_cell& cell = *game->map.GetCell(x, y, 0);
    cell.flags = CELL_PASSABLE;
    return cell;
  };
  open(1, 1).terrainType = TERRAIN_WATER;
  open(2, 1).terrainType = TERRAIN_ROCK;
  open(3, 1).objectKind = OBJECT_KIND_EVENT;
  open(4, 1).flags |= CELL_ENTRY;
  open(5, 5);
  open(9, 9);
  size_t objects = game->map.objects.size();
  Script({5, 0, 0, 3, 4, 1});
  game->NewMonth();
  EXPECT_TRUE(ScriptDone()) << "one draw per open cell, two for the monster";
  ASSERT_EQ(game->map.objects.size(), objects + 1);
  const type_map_cell& monster = *game->map.GetCell(5, 5, 0);
  EXPECT_EQ(monster.objectKind, OBJECT_KIND_MONSTER);
  EXPECT_TRUE(monster.IsEntry());
  EXPECT_EQ(monster.subtype, 0);
  EXPECT_EQ(monster.objectData, 26 | 5 << 12);
  EXPECT_EQ(game->map.GetCell(9, 9, 0)->objectKind, OBJECT_KIND_NONE);
  EXPECT_NE(*VisibilityWordAt(game->map, 6, 6, 0) & 0x100, 0) << "next to the monster";
  EXPECT_EQ(*VisibilityWordAt(game->map, 7, 7, 0) & 0x100, 0);
  EXPECT_EQ(presenter.Named("redraw map").size(), 1u);
}

// The merchants' seven places: three treasures, three minor artifacts, a major one; a class with nothing
// left leaves its place empty.
TEST_F(NewWeekTest, TheArtifactMerchantsRestockEachMonth) {
  for (int a : {7, 8, 9, 10}) gArtifactTable[a].artifactClass = 2;
  for (int a : {41, 42}) gArtifactTable[a].artifactClass = 4;
  game->NewMonth();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(gArtifactTable[game->merchantArtifacts[i]].artifactClass, 2) << i;
  for (int i = 3; i < 6; ++i) EXPECT_EQ(gArtifactTable[game->merchantArtifacts[i]].artifactClass, 4) << i;
  EXPECT_EQ(game->merchantArtifacts[6], -1);
}

// The week grows the towns' pools (a creature week's creature more), opens their weekly visit, refreshes
// the dwellings and the taverns, ends the stables' bonus, and faction-5 towns of players still in the
// game pick an outside creature.
TEST_F(NewWeekTest, TheWeekRenewsTownsDwellingsTavernsAndHeroes) {
  gCreatureTable[0].growth = 4;
  type_town& town = DwellingTown(0, 3);
  town.byteAfterPools = 0;
  type_town& conflux = Town(5, 1, 9, 15);
  conflux.built |= BuildingBit(BUILDING_22);
  type_town& outOfGame = Town(5, 2, 12, 15);
  outOfGame.built |= BuildingBit(BUILDING_22);
  game->eliminated[2] = 1;
  type_dwelling dwelling;
  dwelling.owner = 1;
  dwelling.creatures[0] = 0;
  game->dwellings.push_back(dwelling);
  game->heroes[3].flags = HERO_STABLES | HERO_SPELL_POINTS_REFILLED;
  game->heroOwners[50] = HERO_FREE;
  game->heroes[50].heroClass = 2;
  gHeroClassTable[2].tavernChances[0] = 1;
  game->setup.townChoice[0] = 0;
  // The week's name, its creature chance and creature; the rest as the generator gives it.
  Script({0, 0, 0});
  game->NewWeek();
  EXPECT_EQ(gWeekEventKind, WEEK_CREATURE);
  EXPECT_EQ(town.recruitPool[0], 4 + 5) << "a week's growth and the creature week's 5";
  EXPECT_EQ(town.byteAfterPools, 1);
  EXPECT_EQ(game->dwellings[0].available[0], 4);
  EXPECT_EQ(game->heroes[3].flags, HERO_SPELL_POINTS_REFILLED);
  EXPECT_EQ(game->players[0].tavernHeroes[0], 50);
  EXPECT_EQ(conflux.outsideCreature, 0);
  EXPECT_EQ(outOfGame.outsideCreature, -1) << "its owner is out of the game";
}

}  // namespace
