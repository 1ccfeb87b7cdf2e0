#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "base/random.h"
#include "combat/spell.h"
#include "game/creature.h"
#include "game/creaturebank.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "game/gamestart.h"
#include "support/newgame_fixture.h"

namespace {

class MapInitTest : public NewGameTest {
 protected:
  // Makes the cell stand for an object of the kind on its entry cell.
  type_map_cell& Entry(int x, int y, int level, int kind, int subtype, uint32_t data) {
    type_map_cell& cell = *game->map.GetCell(x, y, level);
    cell.objectKind = kind;
    cell.subtype = static_cast<int16_t>(subtype);
    cell.objectData = static_cast<int32_t>(data);
    cell.flags |= CELL_ENTRY;
    return cell;
  }
  uint32_t Data(int x, int y, int level = 0) const {
    return static_cast<uint32_t>(game->map.GetCell(x, y, level)->objectData);
  }
};

// The start state of one object under a scripted rule generator: the data word of its entry cell, and
// exactly the draws the rules give.
TEST_F(MapInitTest, EveryKindsStartingDataWord) {
  struct Case {
    int kind;
    int subtype;
    uint32_t data;
    std::vector<int> script;
    uint32_t expected;
  } cases[] = {
      {4, 0, 77, {}, 0},
      // Artifacts: 20 is a treasure, 50 minor (cost 6000), 90 major.
      {5, 50, 0, {47}, 0},
      {5, 50, 0, {48}, 2},
      {5, 50, 0, {59}, 3},
      {5, 50, 0, {60, 4}, 0x4004},
      {5, 20, 0, {79, 5}, 0x5001},
      {5, 90, 0, {70, 0}, 0x0005},
      {5, 50, 0, {80, 2}, 6 | 2 << 4 | 59u << 16},  // creature 2 (value 102): (6000 + 51) / 102 guards
      {5, 50, 0x80080000, {}, 0x80080000},          // map message and guards of its own
      {6, 0, 0x0000FFFF, {0}, 7},                   // -1: classes 2, 4 and 8
      {6, 0, 0x0000FFFB, {3}, 114},                 // -5: relics
      {6, 0, 12, {}, 12},
      {12, 0, 0, {3, 2}, 0x63},
      {22, 0, 0, {19, 0}, (7 | 0x80) << 6},
      {22, 0, 0x3FC0, {20}, 0},
      {29, 0, 5, {7}, 3},
      {30, 0, 0x1FE0, {0}, 15 << 13},
      {30, 0, 0, {1, 2}, 3 << 13},
      {39, 0, 0, {4, 5}, 5 << 6 | 5 << 10},
      {48, 0, 0, {}, 0x40},
      {54, 10, 0x0001C000, {4}, 0x0001C00E},
      {54, 10, 0x0001C021, {}, 0x0001C021},  // a count the map sets is kept
      {55, 0, 0, {1}, 6 << 6 | 1 << 10},
      {57, 0, 99, {}, 0},
      {63, 0, 0xFFF, {}, 0x1E},  // no level-5 spell may be drawn: no spell and no full mark
      {63, 0, 0x1FFF, {}, 0x1E},  // player 7's visitor bit (12) is cleared with the others
      {79, 0, 0, {5}, 10},
      {79, 1, 0, {3}, 6},
      {79, 6, 0x80000000, {0}, 0x80000005},
      {79, 3, 700, {}, 700},
      {81, 0, 1 | 7 << 3, {2}, 1 | 2 << 3},
      {81, 0, 3 << 3, {}, 3 << 3},
      {82, 0, 0, {19}, 0},
      {82, 0, 7, {20}, 1},
      {82, 0, 0, {89}, 1},
      {82, 0, 0, {90, 0}, 2 | 7 << 3},
      {86, 0, 0, {54, 0}, 7},
      {86, 0, 0, {55, 0}, 41},
      {86, 0, 0, {94, 0}, 81},
      {86, 0, 0, {95, 0}, 111},
      {88, 0, 1023u << 13 | 0x1FE0, {}, 1023u << 13},  // no spell of level 1 may be drawn: still random
      {90, 0, 20u << 13 | 0x20, {}, 20u << 13},
      {101, 0, 0, {31}, 2 << 9},
      {101, 0, 0x100, {32}, 3 << 9},
      {101, 0, 0, {94}, 4 << 9},
      {101, 0, 0, {95, 0}, 7 | 1 << 8},
      {102, 0, 0x1FE0, {2}, 2 << 13},
      {105, 0, 0, {3, 4, 9}, 5 | 4u << 23},
      {105, 0, 0, {3, 4, 49, 0}, 5 | 4u << 23 | 3 << 13 | 7 << 15},
      {105, 0, 0, {3, 4, 50}, 5 | 4u << 23 | 1 << 13},
      {108, 0, 0, {29, 0}, 7 << 13 | 1},
      {108, 0, 0, {79, 0}, 41 << 13 | 1},
      {108, 0, 0, {94, 0}, 81 << 13 | 1},
      {108, 0, 0, {95, 0}, 111 << 13 | 1},
      {109, 0, 0x1FFE, {}, 1},
      {112, 0, 0x1FE0, {4, 3}, 5 | 6 << 13},
      {113, 0, 0x1FE0, {6, 12, 13}, 13 << 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " subtype " << c.subtype << " data " << c.data);
    MakeMap(20, true);
    game->obeliskCount = 0;
    for (uint8_t& drawn : game->artifactDrawn) drawn = 0;
    Entry(5, 5, 0, c.kind, c.subtype, c.data);
    Script(c.script);
    game->InitMapObjects();
    EXPECT_EQ(Data(5, 5), c.expected);
    EXPECT_EQ(ScriptLeft(), 0u) << "each draw the rules give, and no more";
  }
}

// A creature refuge gets a random creature of the town and neutral ones and its weekly growth; a
// one-time teaching spell, a random spell of its level when the map may hold one.
TEST_F(MapInitTest, ObjectsThatChangeTheirSubtypeOrDrawSpells) {
  gCreatureTable[7].growth = 13;
  Entry(2, 2, 0, 78, 0, 0);
  gSpellTable[12].level = gSpellTable[14].level = 1;
  gSpellTable[12].randomChoice = gSpellTable[14].randomChoice = 1;
  gSpellTable[45].level = 5;
  gSpellTable[45].randomChoice = 1;
  gSpellTable[44].level = 5;
  Entry(3, 2, 0, 88, 0, 1023u << 13);
  Entry(4, 2, 0, 63, 0, 0);
  // Refuge: 7 % 118; the shrine: the second of spells 12 and 14; the guarded spell object: drawn from
  // 0..69 until one of level 5 that may be drawn (44 may not).
  Script({125, 1, 3, 44, 45});
  game->InitMapObjects();
  EXPECT_EQ(ScriptLeft(), 0u);
  EXPECT_EQ(game->map.GetCell(2, 2, 0)->subtype, 7);
  EXPECT_EQ(Data(2, 2), 13u);
  EXPECT_EQ(Data(3, 2), 14u << 13);
  EXPECT_EQ(Data(4, 2), 45u << 13 | 1) << "the spell above the visitor bits 5-12";
}

// The guards of a free artifact: only creatures worth something count, so no creature worth nothing
// guards it in countless numbers.
TEST_F(MapInitTest, ArtifactGuardsComeFromCreaturesOfSomeValue) {
  for (type_creature& creature : gCreatureTable) creature.armyValue = 0;
  gCreatureTable[5].armyValue = 500;
  gCreatureTable[117].armyValue = 6001;  // worth more than the artifact
  Entry(5, 5, 0, OBJECT_KIND_ARTIFACT, 50, 0);
  Script({80, 9});
  game->InitMapObjects();
  EXPECT_EQ(Data(5, 5), 6 | 5 << 4 | 12u << 16) << "(6000 + 250) / 500 of creature 5";
  gCreatureTable[5].armyValue = 0;
  MakeMap(20, true);
  Entry(5, 5, 0, OBJECT_KIND_ARTIFACT, 50, 0);
  Script({80});
  game->InitMapObjects();
  EXPECT_EQ(Data(5, 5), 0u) << "no creature fits: free";
  EXPECT_EQ(ScriptLeft(), 0u);

  // A creature worth exactly the artifact's cost may guard it, one of it.
  gCreatureTable[117].armyValue = 6000;
  MakeMap(20, true);
  Entry(5, 5, 0, OBJECT_KIND_ARTIFACT, 50, 0);
  Script({80, 0});
  game->InitMapObjects();
  EXPECT_EQ(Data(5, 5), 6 | 117u << 4 | 1u << 16);
  EXPECT_EQ(ScriptLeft(), 0u);
}

TEST_F(MapInitTest, RunningNumbersInTheOrderOfTheWalk) {
  Entry(5, 5, 0, 4, 0, 0);
  Entry(2, 7, 0, 4, 0, 0);
  Entry(1, 1, 1, 4, 0, 0);
  Entry(9, 5, 0, 23, 0, 0);
  // Two spell-point objects of two cells in a row share a number; a lone one takes the next.
  Entry(3, 3, 0, 48, 0, 0);
  Entry(4, 3, 0, 48, 0, 0);
  Entry(8, 8, 0, 48, 0, 0);
  // Every obelisk beyond the 48th keeps what the map gave it.
  game->obeliskCount = 46;
  Entry(10, 10, 0, 57, 0, 500);
  Entry(11, 10, 0, 57, 0, 501);
  Entry(12, 10, 0, 57, 0, 502);
  game->InitMapObjects();
  EXPECT_EQ(Data(5, 5), 0u);
  EXPECT_EQ(Data(2, 7), 1u);
  EXPECT_EQ(Data(1, 1, 1), 2u) << "the second level after the first";
  EXPECT_EQ(Data(9, 5), 0u) << "each kind counts its own";
  EXPECT_EQ(Data(3, 3), 0x40u);
  EXPECT_EQ(Data(4, 3), 0x40u);
  EXPECT_EQ(Data(8, 8), 0x41u);
  EXPECT_EQ(Data(10, 10), 46u);
  EXPECT_EQ(Data(11, 10), 47u);
  EXPECT_EQ(Data(12, 10), 502u);
  EXPECT_EQ(game->obeliskCount, 48);
}

TEST_F(MapInitTest, RecordsAndListsTheObjectsNumber) {
  // A black market of three treasures, three minor and one major artifact.
  Entry(1, 1, 0, 7, 0, 0);
  // Creature banks: of the subtype's type, or fixed by kind; a subtype of no type gets no site.
  Entry(2, 1, 0, 16, 2, 0x1FE0);
  Entry(3, 1, 0, 24, 0, 0);
  Entry(4, 1, 0, 16, 11, 0x1FE0);
  // A university of four different skills.
  Entry(5, 1, 0, 104, 0, 0);
  // Banks whose variants are all empty: each takes the last variant and one draw for its upgrade.
  for (type_creature_bank& bank : gCreatureBankTable) {
    for (type_creature_bank_variant& variant : bank.variants) variant = type_creature_bank_variant{};
  }
  Script({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 27, 26, 0, 0});
  game->InitMapObjects();
  EXPECT_EQ(ScriptLeft(), 0u);
  ASSERT_EQ(game->blackMarkets.size(), 1u);
  EXPECT_EQ(std::vector<int32_t>(game->blackMarkets[0].artifacts, game->blackMarkets[0].artifacts + 7),
            (std::vector<int32_t>{7, 8, 9, 41, 42, 43, 81}));
  EXPECT_EQ(Data(1, 1), 0u);
  ASSERT_EQ(game->bankSites.size(), 2u);
  EXPECT_EQ(Data(2, 1), 0u << 13);
  EXPECT_EQ(Data(3, 1), 1u << 13);
  EXPECT_EQ(Data(4, 1), 0u) << "bits 5..12 cleared, no site";
  ASSERT_EQ(game->universities.size(), 1u);
  EXPECT_EQ(std::vector<int32_t>(game->universities[0].skills, game->universities[0].skills + 4),
            (std::vector<int32_t>{27, 26, 0, 1}));
  EXPECT_EQ(Data(5, 1), 0u);
}

TEST_F(MapInitTest, OwnedObjectsAndMines) {
  // Every player on a team of its own: each sees only what it owns.
  for (int p = 0; p < MAX_PLAYERS; ++p) game->header.team[p] = static_cast<int8_t>(p);
  type_dwelling dwelling;
  dwelling.objectType = DWELLING_ONE_CREATURE;
  dwelling.x = dwelling.y = 2;
  dwelling.level = 0;
  dwelling.owner = 3;
  dwelling.creatures[0] = 14;
  gCreatureTable[14].faction = 1;
  game->dwellings = {type_dwelling{}, dwelling};
  Entry(2, 2, 0, OBJECT_KIND_DWELLING, 0, 1);
  game->garrisons.resize(2);
  game->garrisons[1].owner = 5;
  game->garrisons[1].x = game->garrisons[1].y = 3;
  Entry(3, 3, 0, OBJECT_KIND_GARRISON, 0, 1);
  type_mine abandoned;
  abandoned.abandoned = 1;
  abandoned.kind = 8;
  abandoned.x = abandoned.y = 4;
  type_mine owned;
  owned.owner = 1;
  owned.x = 6;
  owned.y = 4;
  owned.level = 1;
  type_mine lighthouse;
  lighthouse.kind = MINE_KIND_LIGHTHOUSE;
  lighthouse.x = 7;
  lighthouse.y = 4;
  game->mines = {abandoned, owned, lighthouse};
  Entry(4, 4, 0, OBJECT_KIND_MINE, 7, 0);
  Entry(6, 4, 1, OBJECT_KIND_MINE, 2, 1);
  Entry(7, 4, 0, OBJECT_KIND_LIGHTHOUSE, 0, 9);
  // A shipyard owned by player 2; one with no owner.
  Entry(8, 8, 0, OBJECT_KIND_SHIPYARD, 0, 0x00221202);
  Entry(9, 8, 0, OBJECT_KIND_SHIPYARD, 0, 0x002212FF);
  Script({50});
  game->InitMapObjects();
  EXPECT_EQ(ScriptLeft(), 0u);
  // The owned dwelling and garrison take their owners through the change-of-owner rules: each shows its
  // owner the cells within 3 of it.
  auto seenBy = [](int player, int x, int y, int level) {
    return (*VisibilityWordAt(gpGame->map, x, y, level) >> player) & 1;
  };
  EXPECT_EQ(game->dwellings[1].owner, 3);
  EXPECT_EQ(seenBy(3, 5, 2, 0), 1);
  EXPECT_EQ(seenBy(3, 6, 2, 0), 0);
  EXPECT_EQ(game->garrisons[1].owner, 5);
  EXPECT_EQ(seenBy(5, 6, 3, 0), 1);
  EXPECT_EQ(game->mines[0].guardCreature, 70);
  EXPECT_EQ(game->mines[0].guardCount, 150);
  EXPECT_EQ(game->mines[1].guardCreature, -1);
  // The owned mine shows its owner the cells within 3 of it.
  auto explored = [](int x, int y, int level) { return (*VisibilityWordAt(gpGame->map, x, y, level) >> 1) & 1; };
  EXPECT_EQ(explored(6, 4, 1), 1);
  EXPECT_EQ(explored(9, 4, 1), 1);
  EXPECT_EQ(explored(10, 4, 1), 0);
  EXPECT_EQ(explored(6, 4, 0), 0);
  EXPECT_EQ(Data(7, 4), 2u) << "the index of the mine-list entry at the cell";
  // The owned shipyard takes its owner through the change of owner: its owner byte and its owner's list.
  EXPECT_EQ(Data(8, 8), 0x00221202u);
  EXPECT_EQ(game->players[2].ownedObjects, std::vector<uint32_t>{PackPosition(8, 8, 0)});
  EXPECT_EQ(Data(9, 8), 0x002212FFu);
  EXPECT_EQ(seenBy(2, 11, 8, 0), 1);
}

TEST_F(MapInitTest, TeleportersGatesAndUnsupportedDwellings) {
  Entry(1, 1, 0, 44, 2, 0);
  Entry(2, 1, 0, 44, 2, 0);
  Entry(3, 1, 0, 45, 0, 0);
  Entry(4, 1, 1, OBJECT_KIND_GATE, 0, 0);
  Entry(5, 1, 0, OBJECT_KIND_GATE, 0, 0);
  Entry(6, 6, 0, 18, 0, 0);
  Entry(7, 12, 1, 19, 0, 0);
  testing::internal::CaptureStderr();
  game->InitMapObjects();
  std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_EQ(game->oneWayExits[2], (std::vector<uint32_t>{PackPosition(1, 1, 0), PackPosition(2, 1, 0)}));
  EXPECT_EQ(Data(2, 1), 1u);
  EXPECT_EQ(game->twoWayTeleporters[0], std::vector<uint32_t>{PackPosition(3, 1, 0)});
  EXPECT_EQ(game->gatePositions, (std::vector<uint32_t>{PackPosition(5, 1, 0), PackPosition(4, 1, 1)}));
  EXPECT_EQ(game->gatePartners, (std::vector<int32_t>{-1, -1}));
  EXPECT_EQ(Data(4, 1, 1), 1u);
  EXPECT_EQ(messages,
            "Message: CREATURE_GENERATOR_2 found at X:006 - Y: 006 - Z: 000\nPlease replace it with the "
            "appropriate single generator.\n"
            "Message: CREATURE_GENERATOR_3 found at X:007 - Y: 012 - Z: 001\nPlease replace it with the "
            "appropriate single generator.\n");
}

// A sea teleporter is numbered at its cell two columns left of and one row above its anchor; its other
// entry cells take that cell's number.
TEST_F(MapInitTest, SeaTeleportersShareTheirNumber) {
  type_map_template t;
  t.width = 3;
  t.height = 2;
  t.kind = 111;
  t.action.set(TemplateBit(2, 1));
  t.action.set(TemplateBit(0, 0));
  game->map.templates = {t};
  type_map_object first;
  first.x = 7;
  first.y = 6;
  type_map_object second = first;
  second.x = 15;
  second.y = 12;
  game->map.objects = {first, second};
  game->map.templateSprites.assign(1, nullptr);
  game->map.StampObject(0, true);
  game->map.StampObject(1, true);
  game->InitMapObjects();
  EXPECT_EQ(Data(5, 5), 0u);
  EXPECT_EQ(Data(7, 6), 0u);
  EXPECT_EQ(Data(13, 11), 1u);
  EXPECT_EQ(Data(15, 12), 1u);
  EXPECT_EQ(game->seaTeleporters, (std::vector<uint32_t>{PackPosition(5, 5, 0), PackPosition(7, 6, 0),
                                                         PackPosition(13, 11, 0), PackPosition(15, 12, 0)}));
}

TEST_F(MapInitTest, TheTutorialsChestsHoldGold) {
  game->tutorial = 1;
  Entry(5, 5, 0, 101, 0, 0x100);
  uint32_t before = gRandom.State();
  game->InitMapObjects();
  EXPECT_EQ(Data(5, 5), 3u << 9) << "a gold value of 3";
  EXPECT_EQ(gRandom.State(), before) << "without a draw";
}

// Each gate takes the nearest later gate of the other level still without a partner; the first wins a
// tie; a gate with no candidate keeps none.
TEST_F(MapInitTest, UndergroundGatesInPairs) {
  game->gatePositions = {PackPosition(0, 0, 0),  PackPosition(3, 4, 1), PackPosition(1, 1, 1),
                         PackPosition(3, 9, 0),  PackPosition(6, 4, 0), PackPosition(9, 9, 0),
                         PackPosition(19, 19, 0)};
  game->gatePartners.assign(7, -1);
  game->PairUndergroundGates();
  // 0 (level 0) takes 2 at distance 1; 1 takes 4 (3) before 3 (5); 3, 5 and 6 are on one level.
  EXPECT_EQ(game->gatePartners, (std::vector<int32_t>{2, 4, 0, -1, 1, -1, -1}));

  game->gatePositions = {PackPosition(5, 5, 0), PackPosition(5, 8, 1), PackPosition(8, 5, 1)};
  game->gatePartners.assign(3, -1);
  game->PairUndergroundGates();
  EXPECT_EQ(game->gatePartners, (std::vector<int32_t>{1, 0, -1})) << "a tie goes to the first";
}

class GrailTest : public MapInitTest {
 protected:
  void SetUp() override {
    MapInitTest::SetUp();
    MakeMap(40, true);
    for (type_map_cell& cell : game->map.cells) cell.terrainType = TERRAIN_WATER;
  }
  void Dry(int x, int y, int level) { game->map.GetCell(x, y, level)->terrainType = 3; }
};

TEST_F(GrailTest, AGrailWithoutARadiusStaysWhereTheMapPutIt) {
  game->grailX = 12;
  game->grailY = 30;
  game->grailLevel = 1;
  game->grailRadius = 0;
  uint32_t before = gRandom.State();
  game->PlaceGrail();
  EXPECT_EQ(game->grailPlaced, 1);
  EXPECT_EQ(game->grailX, 12);
  EXPECT_EQ(game->grailY, 30);
  EXPECT_EQ(gRandom.State(), before);
}

TEST_F(GrailTest, NoGrailObjectAndNoObelisksMeansNoGrail) {
  game->obeliskCount = 0;
  game->PlaceGrail();
  EXPECT_EQ(game->grailPlaced, 0);
  EXPECT_EQ(game->grailX, -1);
}

// The search area keeps clear of the map's edges: half the view's columns plus one on the sides, 9 rows
// at the top and bottom; its diggable cells are counted by columns, then rows.
TEST_F(GrailTest, ADiggableCellOfTheSearchArea) {
  game->grailX = 15;
  game->grailY = 20;
  game->grailLevel = 0;
  game->grailRadius = 6;
  // The area: columns 11 (10 + 1) .. 21, rows 14 .. 26 (at most 40 - 9 = 31).
  Dry(10, 20, 0);  // left of the area
  Dry(11, 26, 0);
  Dry(11, 14, 0);
  Dry(12, 13, 0);  // above it
  Dry(21, 20, 0);
  Dry(22, 20, 0);  // right of it
  Script({2});
  game->PlaceGrail();
  EXPECT_EQ(ScriptLeft(), 0u);
  EXPECT_EQ(game->grailPlaced, 1);
  EXPECT_EQ(game->grailX, 21) << "the third of (11, 14), (11, 26), (21, 20)";
  EXPECT_EQ(game->grailY, 20);
  EXPECT_EQ(game->grailLevel, 0);

  // A wider view leaves a narrower strip: with 14 half columns only column 15 .. 25 are searched.
  gGameRuleHooks.mapViewHalfColumns = [] { return 14; };
  game->grailX = 15;
  game->grailY = 20;
  game->grailPlaced = 0;
  Script({0});
  game->PlaceGrail();
  EXPECT_EQ(game->grailX, 21);
  EXPECT_EQ(ScriptLeft(), 0u);
}

// A search area wider than the map stops at the margins themselves: on a 40-cell map columns 11 .. 29
// and rows 9 .. 31. The only dry cell inside is the one corner cell; its neighbours just outside are dry
// too, so a margin one cell too wide would count two cells and the draw would pick the outside one (the
// first counted at the top left, the second at the bottom right).
TEST_F(GrailTest, TheSearchAreaStopsAtTheMapsMargins) {
  struct Case {
    const char* corner;
    int grailX, grailY;
    int insideX, insideY;
    int outside[2][2];
    int draw;
  } cases[] = {
      {"top left", 12, 12, 11, 9, {{10, 9}, {11, 8}}, 0},
      {"bottom right", 28, 28, 29, 31, {{30, 31}, {29, 32}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.corner);
    for (type_map_cell& cell : game->map.cells) cell.terrainType = TERRAIN_WATER;
    Dry(c.insideX, c.insideY, 0);
    for (const auto& at : c.outside) Dry(at[0], at[1], 0);
    game->grailX = static_cast<int16_t>(c.grailX);
    game->grailY = static_cast<int16_t>(c.grailY);
    game->grailLevel = 0;
    game->grailRadius = 20;
    game->grailPlaced = 0;
    Script({c.draw});
    game->PlaceGrail();
    EXPECT_EQ(ScriptLeft(), 0u);
    EXPECT_EQ(game->grailPlaced, 1);
    EXPECT_EQ(game->grailX, c.insideX);
    EXPECT_EQ(game->grailY, c.insideY);
    EXPECT_EQ(game->grailLevel, 0);
  }
}

TEST_F(GrailTest, TheOtherLevelWhenTheGrailsHasNoDiggableCell) {
  game->grailX = 20;
  game->grailY = 20;
  game->grailLevel = 0;
  game->grailRadius = 3;
  Dry(19, 18, 1);
  Dry(20, 30, 1);  // outside the area
  game->PlaceGrail();
  EXPECT_EQ(game->grailPlaced, 1);
  EXPECT_EQ(game->grailX, 19);
  EXPECT_EQ(game->grailY, 18);
  EXPECT_EQ(game->grailLevel, 1);

  // A cell covered by an object other than the grail can't be dug; nowhere to dig leaves it unplaced.
  game->map.GetCell(19, 18, 1)->objectKind = 4;
  game->grailX = 20;
  game->grailY = 20;
  game->grailLevel = 0;
  game->grailPlaced = 0;
  game->PlaceGrail();
  EXPECT_EQ(game->grailPlaced, 0);
}

TEST_F(GrailTest, ObelisksHideAGrailAroundTheMapsCentre) {
  game->obeliskCount = 3;
  Dry(20, 20, 1);
  Script({1, 0});
  game->PlaceGrail();
  EXPECT_EQ(game->grailRadius, 127);
  EXPECT_EQ(game->grailLevel, 1) << "a level drawn among the map's two";
  EXPECT_EQ(game->grailX, 20);
  EXPECT_EQ(game->grailY, 20);
  EXPECT_EQ(game->grailPlaced, 1);
}

TEST_F(MapInitTest, TheArtifactsTheMapAlreadyHoldsAreNotDrawn) {
  game->artifactExcluded[30] = 1;
  game->artifactDrawn[60] = 1;
  Entry(3, 3, 1, OBJECT_KIND_ARTIFACT, 45, 0);
  Entry(4, 3, 0, 65, 0, 0);  // a random artifact is not one yet
  game->map.GetCell(4, 3, 0)->subtype = 46;
  game->MarkMapArtifacts();
  for (int a = 0; a < ARTIFACT_COUNT; ++a) EXPECT_EQ(game->artifactDrawn[a], a == 30 || a == 45) << a;

  // A campaign scenario's carried artifacts are never drawn.
  gInCampaign = 1;
  game->campaign.currentCampaign = 1;
  game->campaign.currentScenario = 1;  // carries artifacts 73 and 53
  game->MarkMapArtifacts();
  EXPECT_EQ(game->artifactExcluded[73], 1);
  EXPECT_EQ(game->artifactExcluded[53], 1);
  EXPECT_EQ(game->artifactDrawn[73], 1);
  EXPECT_EQ(game->artifactDrawn[53], 1);
}

}  // namespace
