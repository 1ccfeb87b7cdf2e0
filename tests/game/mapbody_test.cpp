/*
 * Builds small map files in memory from a MapFileSpec, feeds them to the program's map reader, and
 * compares the resulting game state with values worked out by hand. A test fills a spec with
 * templates, objects and record bytes, Load turns it into a read map, and the test then looks at
 * game->map, the lists on the game object and the cells. A rejected map gives -1, and error_ holds
 * the reason that several tests search. Successive loads in one test share the same game, its
 * setup and the global tables, so tests that change globals put them back. The last test reads the
 * sample maps from disk with a game object of its own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "adventure/quest.h"
#include "base/gz_stream.h"
#include "base/random.h"
#include "combat/spell.h"
#include "frontend/frontendhooks.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "render/resourcemanager.h"
#include "support/map_fixture.h"
#include "support/map_test_fixture.h"
#include "support/map_writer.h"
#include "support/sample_data_copy.h"
#include "support/sample_maps.h"
#include "support/temp_home.h"

namespace {

using namespace MapRecords;

class MapBodyTest : public MapReadTest {
 protected:
  // A one-level 16 x 16 map holding one object of the kind with the record.
  static MapFileSpec OneObject(int kind, const std::string& record, int subtype = 0, int x = 8, int y = 8) {
    // The object's coordinates default to (8, 8) on the 16 x 16 level, so a footprint reaching
    // left or up and a search around the entry both have room inside the map. The record is
    // appended as raw bytes, so a test can supply one the reader must refuse.
    MapFileSpec spec;
    spec.header.size = 16;
    MapTemplateSpec t{FixtureDefName(kind),           0, MaskCell(0, 0), static_cast<uint32_t>(kind),
                      static_cast<uint32_t>(subtype), 0};
    spec.AddObject(x, y, 0, spec.AddTemplate(t), record);
    return spec;
  }
  // The index is the position in the file's object list, counted from 0. The reference points into
  // the current map, so take it again after another Load.
  const type_map_object& Object(size_t i) const { return game->map.objects[i]; }
};

}  // namespace

// Apart from the last entry, the fixture holds one object of each kind in kind order, so object i
// has kind i + 1 and Object(69) is the random hero of kind 70. Each object's packed data word is
// compared as a whole, which catches a field shifted by a single bit as well as a wrong value.
TEST_F(MapBodyTest, TheAllKindsMapsDataWordsBitExact) {
  // Player 1's random hero is drawn among the free heroes of its town type's two classes (8 and 9).
  for (int h = 0; h < HERO_COUNT; ++h) game->heroes[h].heroClass = h / 8;
  // Town type 4 owns classes 4 * 2 = 8 and 4 * 2 + 1 = 9. With eight heroes to a class, those are
  // heroes 64 to 79, the range checked further down.
  game->setup.townChoice[1] = 4;
  ASSERT_EQ(LoadFixture("allkinds"), 0) << error_;
  // Kinds missing from this table must have a word of 0. Two entries as examples: 0x8006A019 for
  // kind 54 has a count of 0x019 = 25 in its low twelve bits and mood 10 in bits 12 to 16;
  // 0x00221200 for kind 87 has owner 0 in the low byte, then x 0x12 = 18 and y 0x22 = 34. In
  // 0x800802BC for kind 79, bit 31 marks a message, the index above bit 19 is 1 and the amount is
  // 0x2BC = 700.
  const std::map<int, uint32_t> expected = {
      {5, 0x80000000},
      {6, 0},
      {8, 0},
      {17, 0},
      {20, 1},
      {26, 0x000C1401},
      {33, 0},
      {34, 5},
      {36, 0},
      {42, 0},
      {53, 1},
      {54, 0x8006A019},
      {59, 0},
      {62, 6},
      {71, 0x0001C000},
      {72, 0x0001C000},
      {73, 0x0001C000},
      {74, 0x0001C000},
      {75, 0x0001C000},
      {76, 0},
      {77, 0},
      {79, 0x800802BC},
      {81, 0x007FE1F9},
      {83, 0},
      {87, 0x00221200},
      {88, 0x00006000},
      {89, 0x007FE000},
      {90, 0x00028000},
      {91, 1},
      {93, 0x8010000F},
      {98, 1},
      {162, 0x0001C000},
      {163, 0x0001C000},
      {164, 0x0001C000},
  };
  ASSERT_EQ(game->map.objects.size(), 165u);
  // The loop stops one short because the last object is a second mine, whose kind breaks the rule
  // of index plus one. It is checked on its own after the loop.
  for (size_t i = 0; i + 1 < game->map.objects.size(); ++i) {
    const type_map_object& o = Object(i);
    int kind = game->map.TemplateOf(o).kind;
    ASSERT_EQ(kind, static_cast<int>(i) + 1);
    auto e = expected.find(kind);
    uint32_t want = e == expected.end() ? 0 : e->second;
    // The hero is drawn, so no fixed word can be expected. The range is checked first, and then
    // the drawn value becomes the wanted one so that the shared comparison below still holds.
    if (kind == OBJECT_KIND_RANDOM_HERO) {
      EXPECT_GE(o.objectData, 64);
      EXPECT_LE(o.objectData, 79);
      want = static_cast<uint32_t>(o.objectData);
    }
    EXPECT_EQ(static_cast<uint32_t>(o.objectData), want) << "kind " << kind;
    EXPECT_FALSE(game->map.TemplateOf(o).invalid);
    // The cells of the stamped objects hold the same word.
    const type_map_cell* cell = game->map.GetCell(o.x, o.y, o.level);
    // For these four kinds only the object's own word is checked, and the cell under them is not
    // compared.
    if (kind != OBJECT_KIND_BOAT && kind != OBJECT_KIND_HERO && kind != OBJECT_KIND_GRAIL &&
        kind != OBJECT_KIND_RANDOM_HERO) {
      EXPECT_EQ(static_cast<uint32_t>(cell->objectData), want) << "kind " << kind;
      EXPECT_EQ(cell->objectKind, kind);
    }
  }
  EXPECT_EQ(Object(164).objectData, 2) << "the abandoned mine, the third on the mine list";
  // The drawn hero must be recorded the same way in three places: the owner table, the player's
  // starting hero and the hero's map record. If one of them were missed, the hero would be owned
  // in one part of the game and free in another.
  int random = Object(69).objectData;
  EXPECT_EQ(game->heroOwners[random], 1);
  EXPECT_EQ(game->setup.startingHero[1], random);
  EXPECT_EQ(game->mapHeroes[random].owner, 1);
}

// A random hero with no free hero of its player's classes is read whole and left out.
TEST_F(MapBodyTest, ARandomHeroWithNoFreeHeroIsLeftOut) {
  // The record carries optional skills, so its length depends on its contents. A reader that gave
  // up as soon as no hero could be drawn would leave the stream inside this record and take its
  // remaining bytes for the next object.
  MapRecords::Hero h;
  h.owner = 2;
  h.id = -1;
  h.experience = 500;
  h.hasSkills = true;
  h.skills = {{7, 2}};
  MapFileSpec spec = OneObject(OBJECT_KIND_RANDOM_HERO, HeroRecord(h));
  spec.AddObject(3, 3, 0, spec.AddTemplate(MapTemplateSpec{FixtureDefName(59), 0, MaskCell(0, 0), 59, 0, 0}),
                 Sign("after the hero"));
  game->setup.townChoice[2] = 6;  // classes 12 and 13: none of the heroes has them
  ASSERT_EQ(Load(spec), 0) << error_;
  // With no hero drawn, the object stays in the list with -1 as its data, and the player's
  // starting hero keeps 255, the value for none.
  EXPECT_EQ(Object(0).objectData, -1);
  EXPECT_EQ(game->setup.startingHero[2], 255);
  for (int hero = 0; hero < HERO_COUNT; ++hero) {
    EXPECT_EQ(game->heroOwners[hero], HERO_FREE);
    EXPECT_EQ(game->mapHeroes[hero].position, NO_POSITION);
  }
  ASSERT_EQ(game->signs.size(), 1u) << "the record after the hero's is read in step";
  EXPECT_EQ(game->signs[0].text, "after the hero");
}

// Checks the lists filled by the same fixture, where the data words serve as indexes. Missing
// entries have different markers by field: -1 ends the creature slots and stands for no owner,
// while 255 marks an empty worn slot or a quest that no player has completed.
TEST_F(MapBodyTest, TheRecordsOfTheAllKindsMap) {
  ASSERT_EQ(LoadFixture("allkinds"), 0) << error_;
  const type_game& g = *game;
  ASSERT_EQ(g.dwellings.size(), 2u);
  EXPECT_EQ(g.dwellings[0].objectType, 17);
  EXPECT_EQ(g.dwellings[0].creatures[0], 0) << "subtype 56 offers creature 0";
  EXPECT_EQ(g.dwellings[0].creatures[1], -1);
  EXPECT_EQ(g.dwellings[0].owner, 2);
  EXPECT_EQ(g.dwellings[0].x, 33);
  EXPECT_EQ(g.dwellings[1].creatures[3], 117);
  EXPECT_EQ(g.dwellings[1].owner, -1);
  EXPECT_EQ(g.dwellings[1].level, 1);
  // Lighthouses share the list with mines, and entries follow file order. The lighthouse of kind
  // 42 is entry 0, the mine of kind 53 is entry 1 and the abandoned mine at the end of the file is
  // entry 2, matching the data words 0, 1 and 2 in the test above.
  ASSERT_EQ(g.mines.size(), 3u);
  EXPECT_EQ(g.mines[0].kind, MINE_KIND_LIGHTHOUSE);
  EXPECT_EQ(g.mines[0].owner, 3);
  EXPECT_EQ(g.mines[1].kind, 3);
  EXPECT_EQ(g.mines[1].owner, 1);
  EXPECT_EQ(g.mines[2].kind, 4) << "the one resource the abandoned mine allows";
  EXPECT_EQ(g.mines[2].owner, -1);
  EXPECT_EQ(g.mines[2].abandoned, 1);
  EXPECT_EQ(g.mines[2].guardCreature, -1);
  ASSERT_EQ(g.garrisons.size(), 1u);
  EXPECT_EQ(g.garrisons[0].army.kind[0], 20);
  EXPECT_EQ(g.garrisons[0].army.count[1], 3);
  EXPECT_EQ(g.garrisons[0].army.kind[2], -1);
  ASSERT_EQ(g.boats.size(), 1u);
  EXPECT_TRUE(g.boats[0].onMap);
  EXPECT_EQ(g.map.GetCell(10, 35, 0)->objectKind, OBJECT_KIND_BOAT);
  EXPECT_TRUE(g.replayRecords.empty()) << "boats of the map are not replayed";
  ASSERT_EQ(g.signs.size(), 2u);
  EXPECT_EQ(g.signs[0].text, "A bottle's words");
  EXPECT_EQ(g.signs[0].hasText, 1);
  EXPECT_EQ(g.signs[1].hasText, 0);
  ASSERT_EQ(g.map.quests.size(), 1u);
  const type_quest& q = g.map.quests[0];
  EXPECT_EQ(q.wantedArtifact, 10);
  EXPECT_EQ(q.rewardKind, QUEST_REWARD_RESOURCE);
  EXPECT_EQ(q.rewardValue, 6);
  EXPECT_EQ(q.rewardAmount, 1500);
  EXPECT_EQ(q.done, 0);
  EXPECT_EQ(q.completingPlayer, 255);
  EXPECT_EQ(q.textSet, 1);
  EXPECT_LT(q.messageNumber, QUEST_MESSAGE_COUNT);
  // Artifact 10 is the one the quest asks for, as wantedArtifact shows above, and reading the map
  // also leaves it marked as excluded.
  EXPECT_EQ(g.artifactExcluded[10], 1);
  ASSERT_EQ(g.mapTowns.size(), 2u);
  const type_map_town& town = g.mapTowns[1];
  EXPECT_EQ(town.owner, 0);
  EXPECT_EQ(town.faction, 2);
  EXPECT_STREQ(town.name, "Fixton");
  EXPECT_EQ(town.hasGarrison, 1);
  EXPECT_EQ(town.garrisonKinds[0], 28);
  EXPECT_EQ(town.garrisonCounts[0], 40);
  EXPECT_EQ(town.hasFort, 1);
  EXPECT_EQ(town.spells.to_ulong(), 0x0Fu);
  ASSERT_EQ(g.map.townEvents.size(), 1u);
  // The event refers to its town by index in mapTowns, so 1 is the town named Fixton checked
  // above. The building set is a bit mask: 0x5 has bits 0 and 2.
  EXPECT_EQ(g.map.townEvents[0].town, 1);
  EXPECT_EQ(g.map.townEvents[0].buildings, 0x5u);
  EXPECT_EQ(g.map.townEvents[0].creatures[0], 3);
  EXPECT_EQ(g.map.townEvents[0].firstDay, 7) << "day 6 in the file is day 7";
  EXPECT_EQ(g.map.townEvents[0].message, "The town grows");
  const type_map_hero& hero = g.mapHeroes[5];
  EXPECT_EQ(hero.owner, 0);
  EXPECT_STREQ(hero.name, "Fixhero");
  EXPECT_EQ(hero.experience, 1000);
  EXPECT_EQ(hero.hasPortrait, 1);
  EXPECT_EQ(hero.portrait, 9);
  EXPECT_EQ(hero.skillCount, 2);
  EXPECT_EQ(hero.skills[1], 12);
  EXPECT_EQ(hero.skillLevels[0], 2);
  EXPECT_EQ(hero.armyKinds[2], 31);
  EXPECT_EQ(hero.armyCounts[0], 12);
  EXPECT_EQ(hero.worn[0], 20);
  EXPECT_EQ(hero.worn[1], 255);
  EXPECT_EQ(hero.backpackCount, 2);
  EXPECT_EQ(hero.backpack[1], 45);
  EXPECT_EQ(hero.patrolRadius, 3);
  EXPECT_TRUE(PositionsEqual(hero.position, PackPosition(33, 4, 1)));
  EXPECT_EQ(g.heroOwners[5], 0);
  EXPECT_EQ(g.heroOwners[6], HERO_IMPRISONED);
  EXPECT_EQ(g.heroOwners[127], HERO_IN_TAVERN) << "the map's hero bits";
  EXPECT_TRUE(PositionsEqual(g.mapHeroes[100].position, NO_POSITION)) << "heroes the map does not place";
  EXPECT_EQ(g.setup.startingHero[0], 5);
  EXPECT_EQ(g.grailX, 3);
  EXPECT_EQ(g.grailY, 7);
  EXPECT_EQ(g.grailLevel, 1);
  EXPECT_EQ(g.grailRadius, 4);
  // The three entries belong to the artifact of kind 5, the resource of kind 79 and the scroll of
  // kind 93. Their data words carry the indexes 0, 1 and 2 from bit 19 up.
  ASSERT_EQ(g.map.guardedMessages.size(), 3u);
  EXPECT_EQ(g.map.guardedMessages[0].message, "Guarded treasure");
  EXPECT_EQ(g.map.guardedMessages[0].hasGuards, 1);
  EXPECT_EQ(g.map.guardedMessages[0].guardKinds[0], 12);
  EXPECT_EQ(g.map.guardedMessages[0].guardCounts[0], 30);
  EXPECT_EQ(g.map.guardedMessages[0].guardKinds[1], -1);
  ASSERT_EQ(g.map.monsterMessages.size(), 1u);
  EXPECT_EQ(g.map.monsterMessages[0].resources[6], 500);
  EXPECT_EQ(g.map.monsterMessages[0].artifact, 7);
  // Both the reward object of kind 6 and the event of kind 26 put their contents in this one list.
  // Kind 6 has data 0 and so points to entry 0; the low bits of 0x000C1401 give 1 for kind 26.
  ASSERT_EQ(g.map.events.size(), 2u);
  EXPECT_EQ(g.map.events[0].experience, 500);
  EXPECT_EQ(g.map.events[0].resources[6], 1000);
  EXPECT_EQ(g.map.events[0].creatureKinds[0], 10);
  EXPECT_EQ(g.map.events[0].creatureCounts[0], 5);
  EXPECT_EQ(g.map.events[0].creatureKinds[1], -1);
  EXPECT_EQ(g.map.events[1].guarded.message, "A voice in the wind");
  EXPECT_EQ(g.map.events[1].secondarySkills, (std::vector<std::pair<int32_t, int32_t>>{{3, 2}}));
  EXPECT_EQ(g.map.events[1].artifacts, std::vector<int32_t>{40});
  EXPECT_EQ(g.map.events[1].spells, std::vector<int32_t>{11});
  ASSERT_EQ(g.map.timedEvents.size(), 1u);
  EXPECT_EQ(g.map.timedEvents[0].firstDay, 3);
  EXPECT_EQ(g.map.timedEvents[0].repeatInterval, 14);
  EXPECT_EQ(g.map.timedEvents[0].players, 3);
  ASSERT_EQ(g.rumours.size(), 2u);
  EXPECT_EQ(g.rumours[1].text, "Gold lies in the hills.");
  EXPECT_EQ(g.rumours[1].told, 0);
  EXPECT_EQ(gMapWidth, 36);
  EXPECT_EQ(gMapSizeSet, 1);
}

TEST_F(MapBodyTest, TerrainGivesTheCellFlags) {
  struct Case {
    MapTerrainCell terrain;
    uint16_t flags;
    int kind;
  };
  // The last byte of a terrain cell holds picture bits low and the coast bit 0x40. So 0x41 on land
  // gives the coast flag, the picture bit 0x01 and the coast object kind. Water ignores the coast
  // bit and goes by its picture instead: 19 counts as coast, 20 does not, and neither gets an
  // object kind.
  const Case cases[] = {
      {{2, 5, 0, 0, 0, 0, 0x2A}, CELL_PASSABLE | 0x2A, 0},
      {{2, 5, 0, 0, 0, 0, 0x41}, CELL_PASSABLE | CELL_COAST | 0x01, OBJECT_KIND_COAST},
      {{TERRAIN_WATER, 19, 0, 0, 0, 0, 0}, CELL_PASSABLE | CELL_COAST | CELL_ANIMATED, 0},
      {{TERRAIN_WATER, 20, 0, 0, 0, 0, 0x40}, CELL_PASSABLE | CELL_ANIMATED, 0},
      {{TERRAIN_ROCK, 0, 0, 0, 0, 0, 0}, CELL_BLOCKED, 0},
      {{TERRAIN_LAVA, 0, 0, 0, 0, 0, 0}, CELL_PASSABLE | CELL_ANIMATED, 0},
      {{3, 0, 2, 7, 0, 0, 0}, CELL_PASSABLE | CELL_ANIMATED, 0},
      {{3, 0, 0, 0, 1, 4, 0}, CELL_PASSABLE | CELL_ANIMATED, 0},
  };
  MapFileSpec spec;
  spec.header.size = 8;
  // The eight cases fill row 3 of the eight-cell-wide map, case i at x = i, so the index in a
  // failure message is also the column.
  for (size_t i = 0; i < std::size(cases); ++i) spec.Cell(static_cast<int>(i), 3, 0) = cases[i].terrain;
  ASSERT_EQ(Load(spec), 0) << error_;
  ASSERT_EQ(game->map.cells.size(), 64u) << "one level";
  for (size_t i = 0; i < std::size(cases); ++i) {
    const type_map_cell& cell = *game->map.GetCell(static_cast<int>(i), 3, 0);
    EXPECT_EQ(cell.flags, cases[i].flags) << i;
    EXPECT_EQ(cell.objectKind, cases[i].kind) << i;
    EXPECT_EQ(cell.terrainType, cases[i].terrain.terrain) << i;
    EXPECT_EQ(cell.riverPicture, cases[i].terrain.riverPicture) << i;
    EXPECT_EQ(cell.roadPicture, cases[i].terrain.roadPicture) << i;
  }
  // The spec that has just loaded is spoilt in one byte only, so the failure can come from nothing
  // but the terrain type.
  spec.Cell(2, 2, 0).terrain = 10;
  EXPECT_EQ(Load(spec), -1);
  EXPECT_NE(error_.find("terrain type 10"), std::string::npos) << error_;
}

// Every cell of the terrain as its seven bytes say, on maps of random bytes: the cells are written a row at
// a time, so a cell put in another place, a byte taken from a neighbour or a field left from another cell
// shows here. The flags are worked out from the bytes by the rules, written plainly.
TEST_F(MapBodyTest, EveryCellOfRandomTerrainIsItsOwnBytes) {
  // The fixed seed makes the same maps come up on each run, so a failing cell can be found again
  // from its side length and coordinates.
  std::mt19937 random(7);
  auto byte = [&] { return static_cast<uint8_t>(random()); };
  // Side 1 makes a row a single cell and 37 gives rows of an odd length, where a wrong row stride
  // shows up as shifted cells. Both levels are filled, so a mix-up between levels is seen too.
  for (const int side : {1, 2, 37, 72}) {
    SCOPED_TRACE(side);
    MapFileSpec spec;
    spec.header.size = static_cast<uint32_t>(side);
    spec.header.twoLevels = 1;
    for (int level = 0; level < 2; ++level) {
      for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
          MapTerrainCell& c = spec.Cell(x, y, level);
          // The terrain is kept below TERRAIN_KINDS because the reader refuses other values, while
          // the remaining six bytes may hold anything. Elements of a braced list are evaluated
          // from left to right, so the bytes are drawn in a fixed order.
          c = {static_cast<int8_t>(random() % TERRAIN_KINDS), byte(), byte(), byte(), byte(), byte(), byte()};
          // Rivers and roads are mostly absent, as on real maps, and water often lies at the coast.
          if (random() % 2) c.river = 0;
          if (random() % 2) c.road = 0;
        }
      }
    }
    ASSERT_EQ(Load(spec), 0) << error_;
    ASSERT_EQ(game->map.cells.size(), static_cast<size_t>(2 * side * side));
    for (int level = 0; level < 2; ++level) {
      for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
          const MapTerrainCell& c = spec.Cell(x, y, level);
          const type_map_cell& cell = *game->map.GetCell(x, y, level);
          const bool water = c.terrain == TERRAIN_WATER;
          // Land is coast through its bit, water through a picture below 20. Only coastal land
          // gets the coast object kind, which is why this variable leaves water out and the flag
          // line below adds it back.
          const bool coast = (c.bits & CELL_BITS_COAST) && !water;
          uint16_t flags = c.bits & CELL_PICTURE_BITS;
          if (coast || (water && c.picture < 20)) flags |= CELL_COAST;
          flags |= c.terrain == TERRAIN_ROCK ? CELL_BLOCKED : CELL_PASSABLE;
          if (water || c.terrain == TERRAIN_LAVA || c.river || c.road) flags |= CELL_ANIMATED;
          SCOPED_TRACE(testing::Message() << x << "," << y << "," << level);
          ASSERT_EQ(cell.terrainType, c.terrain);
          ASSERT_EQ(cell.terrainPicture, c.picture);
          ASSERT_EQ(cell.riverType, c.river);
          ASSERT_EQ(cell.riverPicture, c.riverPicture);
          ASSERT_EQ(cell.roadType, c.road);
          ASSERT_EQ(cell.roadPicture, c.roadPicture);
          ASSERT_EQ(cell.flags, flags);
          // A cell without an object must hold these defaults: index and subtype -1, data 0 and an
          // empty covering list. Coastal land differs in its kind alone.
          ASSERT_EQ(cell.objectKind, coast ? OBJECT_KIND_COAST : OBJECT_KIND_NONE);
          ASSERT_EQ(cell.objectIndex, -1);
          ASSERT_EQ(cell.subtype, -1);
          ASSERT_EQ(cell.objectData, 0);
          ASSERT_TRUE(cell.covering.empty());
        }
      }
    }
  }
}

// Draws repeatedly from known seeds and checks the range of the results and, where there is a
// choice, that they vary. The three parts cover a monster's mood, a teaching object and an
// abandoned mine.
TEST_F(MapBodyTest, TheRandomChoicesOfTheReader) {
  struct Case {
    uint8_t disposition;
    int low, high;
  };
  // Dispositions 0 and 4 give the fixed moods -4 and 10, and 1 to 3 draw from a range. A larger
  // value is the mood itself, as 9 shows.
  const Case cases[] = {{0, -4, -4}, {1, 1, 7}, {2, 1, 10}, {3, 4, 10}, {4, 10, 10}, {9, 9, 9}};
  for (const Case& c : cases) {
    MapFileSpec spec;
    spec.header.size = 16;
    uint32_t t = spec.AddTemplate({"k054.def", 0, MaskCell(0, 0), 54, 0, 0});
    // Forty monsters on one map give forty draws from a single seed, enough to fill the first two
    // rows of 16 and half of the third.
    for (int i = 0; i < 40; ++i) spec.AddObject(i % 16, i / 16, 0, t, Monster(0, c.disposition));
    SRand(static_cast<uint32_t>(c.disposition) * 7 + 1);
    ASSERT_EQ(Load(spec), 0) << error_;
    std::set<int> seen;
    for (const type_map_object& o : game->map.objects) {
      EXPECT_EQ(o.objectData & 0xFFF, 0) << "a count of 0 stays 0 until the game starts";
      int mood = (o.objectData >> 12) & 0x1F;
      // The mood is a signed five-bit number, so bit 4 is its sign. A mood of -4 is stored as 28,
      // and 28 - 32 gives -4 again. The largest value that fits is 15, so the disposition of 16
      // below must fail.
      if (mood & 0x10) mood -= 32;
      seen.insert(mood);
    }
    EXPECT_GE(*seen.begin(), c.low) << int(c.disposition);
    EXPECT_LE(*seen.rbegin(), c.high) << int(c.disposition);
    if (c.high > c.low) {
      EXPECT_GT(seen.size(), 2u) << "drawn, not fixed";
    }
  }
  EXPECT_EQ(Load(OneObject(54, Monster(0, 16))), -1) << "a disposition beyond its five bits";

  // A teaching object of a random kind, with a spell table that allows one spell only.
  for (type_spell& spell : gSpellTable) spell.randomChoice = 0;
  gSpellTable[33].randomChoice = 1;
  std::set<int> kinds;
  for (uint32_t seed = 1; seed < 30; ++seed) {
    SRand(seed);
    // A kind of 255 asks the reader to draw one, and the value 200 is then not used: it lies
    // beyond the spells, yet the load succeeds. With a fixed kind the value is checked, as the
    // refusal of Teacher(2, 70) shows.
    ASSERT_EQ(Load(OneObject(81, Teacher(255, 200))), 0) << error_;
    uint32_t data = static_cast<uint32_t>(Object(0).objectData);
    uint32_t kind = data & 7, primary = (data >> 3) & 7, secondary = (data >> 6) & 127,
             spell = (data >> 13) & 1023;
    kinds.insert(static_cast<int>(kind));
    ASSERT_LE(kind, 2u);
    // The two fields that do not apply are filled with ones: 7 in three bits, 127 in seven and
    // 1023 in ten. For kind 1 with skill 7 the word is 1 | 7 << 3 | 7 << 6 | 1023 << 13 =
    // 0x007FE1F9, the value expected for kind 81 in the first test.
    EXPECT_EQ(primary == 7, kind != 0);
    EXPECT_EQ(secondary == 127, kind != 1);
    EXPECT_EQ(spell == 1023, kind != 2);
    if (kind == 0) {
      EXPECT_LE(primary, 3u);
    } else if (kind == 1) {
      EXPECT_LE(secondary, 27u);
    } else {
      EXPECT_EQ(spell, 33u);
    }
  }
  EXPECT_EQ(kinds.size(), 3u);
  gSpellTable[33].randomChoice = 0;
  SRand(5);
  // Seed 5 and an empty table guard against a draw that repeats until it meets a permitted spell,
  // which would hang here.
  ASSERT_EQ(Load(OneObject(81, Teacher(255, 0))), 0) << "with no spell to draw the reader still ends";
  RestoreSpellFixedHalf();
  EXPECT_EQ(Load(OneObject(81, Teacher(3, 0))), -1);
  EXPECT_EQ(Load(OneObject(81, Teacher(2, 70))), -1);

  // An abandoned mine draws among its allowed resources; with none allowed its kind is 8.
  std::set<int> resources;
  for (uint32_t seed = 1; seed < 20; ++seed) {
    SRand(seed);
    // Subtype 7 makes a mine abandoned, and its record then holds a set of allowed resources where
    // other mines have an owner. 0x06 has bits 1 and 2, so both resources must turn up over the 19
    // seeds and no other may.
    ASSERT_EQ(Load(OneObject(53, AbandonedMine(0x06), 7)), 0) << error_;
    resources.insert(game->mines[0].kind);
  }
  EXPECT_EQ(resources, (std::set<int>{1, 2}));
  ASSERT_EQ(Load(OneObject(53, AbandonedMine(0), 7)), 0) << error_;
  EXPECT_EQ(game->mines[0].kind, 8);
  EXPECT_EQ(Load(OneObject(53, Owned(0), 8)), -1) << "mine subtype 8";
  EXPECT_NE(error_.find("template subtype 8"), std::string::npos) << error_;
}

// Bit 7 of an abandoned mine's allowed resources names no resource: every byte gives a resource it allows
// (or none when it allows none of the seven), a kind the saved game holds.
TEST_F(MapBodyTest, EveryAllowedResourcesByteGivesAMineASaveHolds) {
  for (int allowed = 0; allowed < 256; ++allowed) {
    SCOPED_TRACE(allowed);
    SRand(static_cast<uint32_t>(allowed) + 1);
    ASSERT_EQ(Load(OneObject(53, AbandonedMine(static_cast<uint8_t>(allowed)), 7)), 0) << error_;
    const int kind = game->mines[0].kind;
    EXPECT_TRUE(ValidMineKind(kind)) << kind;
    // The mask drops bit 7, so both 0x00 and 0x80 allow no resource and give the abandoned kind.
    // For 0x81 the answer must be resource 0, because bit 7 may not be drawn.
    if ((allowed & 0x7F) == 0) {
      EXPECT_EQ(kind, MINE_KIND_ABANDONED);
    } else {
      ASSERT_TRUE(kind >= 0 && kind < 7) << kind;
      EXPECT_TRUE((allowed >> kind) & 1) << kind;
    }
  }
}

// The data word packs the owner in its low byte, the x of the boat's spot in the next and its y in
// the third. An owner of -1 becomes 0xFF, and a spot of 255, 255 means that no water was found.
TEST_F(MapBodyTest, ShipyardsLookForWaterAroundTheirEntry) {
  MapFileSpec spec = OneObject(87, Owned(-1));
  ASSERT_EQ(Load(spec), 0) << error_;
  EXPECT_EQ(static_cast<uint32_t>(Object(0).objectData), 0x00FFFFFFu) << "no water: spot 255, 255, owner -1";
  spec.Cell(9, 7, 0).terrain = TERRAIN_WATER;  // offset (1, -1)
  spec.Cell(6, 9, 0).terrain = TERRAIN_WATER;  // offset (-2, 1), earlier in the order
  ASSERT_EQ(Load(spec), 0) << error_;
  // From (8, 8) the offset (-2, 1) gives the spot (6, 9). With owner -1 the word is 9 << 16 | 6 <<
  // 8 | 0xFF = 0x000906FF.
  EXPECT_EQ(static_cast<uint32_t>(Object(0).objectData), 0x000906FFu);
  // A boat already on the first water cell leaves it the spot.
  uint32_t boat = spec.AddTemplate({"k008.def", 0, MaskCell(0, 0), 8, 0, 0});
  // Objects are read in file order, so the boat goes in front to be on its cell before the
  // shipyard searches. The shipyard moves to index 1 as a result.
  spec.objects.insert(spec.objects.begin(), MapObjectSpec{6, 9, 0, boat, ""});
  spec.objects[1].record = Owned(2);
  ASSERT_EQ(Load(spec), 0) << error_;
  EXPECT_EQ(static_cast<uint32_t>(Object(1).objectData), 0x00090602u);
}

TEST_F(MapBodyTest, TownsWithAndWithoutTheirOwnBuildings) {
  Town custom;
  custom.custom = true;
  // Twelve hexadecimal digits that all differ fill the 48 bits of the building set, so two swapped
  // or dropped bytes change the number.
  custom.built = 0x123456789ABCull;
  custom.forbidden = 0x0000000000FFull;
  custom.hasFort = 1;  // not written for a town with its own buildings
  ASSERT_EQ(Load(OneObject(98, TownRecord(custom), 5)), 0) << error_;
  EXPECT_EQ(game->mapTowns[0].customBuildings, 1);
  EXPECT_EQ(game->mapTowns[0].builtBuildings, 0x123456789ABCull);
  EXPECT_EQ(game->mapTowns[0].forbiddenBuildings, 0xFFull);
  EXPECT_EQ(game->mapTowns[0].hasFort, 0);
  EXPECT_EQ(game->mapTowns[0].faction, 5);
  Town plain;
  plain.hasFort = 0;
  plain.spells[8] = 0xFF;  // bits 64..71: only 64..69 are spells
  ASSERT_EQ(Load(OneObject(98, TownRecord(plain))), 0) << error_;
  EXPECT_EQ(game->mapTowns[0].builtBuildings, 0u);
  EXPECT_EQ(game->mapTowns[0].spells.count(), 6u);
  EXPECT_EQ(Load(OneObject(98, TownRecord(plain), 8)), -1) << "faction 8";
  // A random town of kind 77 may carry a subtype outside the factions, while the same record under
  // kind 98 is refused for subtype 8.
  EXPECT_EQ(Load(OneObject(77, TownRecord(plain), 200)), 0) << "a random town's faction is drawn later";
  std::string name(37, 'n');
  plain.name = &name;
  EXPECT_EQ(Load(OneObject(98, TownRecord(plain))), -1);
  EXPECT_NE(error_.find("town name of 37 characters"), std::string::npos) << error_;
}

// Covers who a hero turns out to be and which records are refused. A preset is indexed by player
// and set to -1 once taken, so each load that relies on one must set it again.
TEST_F(MapBodyTest, HeroDefinitions) {
  // The scenario options' choice for the player's first random hero is used once.
  gPresetRandomHeroes[2] = 40;
  Hero random;
  random.owner = 2;
  // Experience 0 stands for none given, and the reader then draws a starting amount from 40 to 90.
  random.experience = 0;
  random.portrait = 3;
  SRand(11);
  ASSERT_EQ(Load(OneObject(70, HeroRecord(random))), 0) << error_;
  EXPECT_EQ(Object(0).objectData, 40);
  EXPECT_EQ(gPresetRandomHeroes[2], -1);
  const type_map_hero& d = game->mapHeroes[40];
  EXPECT_GE(d.experience, 40);
  EXPECT_LE(d.experience, 90);
  EXPECT_EQ(d.hasPortrait, 0) << "a random hero keeps no portrait outside a campaign";
  EXPECT_EQ(game->setup.startingHero[2], 40);
  EXPECT_EQ(d.heroId, 40);

  // Campaign mode is a global switch, so it is cleared again after this part. It changes two
  // things here: the portrait is kept, and an experience of 30 is replaced by a drawn amount.
  gInCampaign = 1;
  random.experience = 30;
  gPresetRandomHeroes[2] = 41;
  ASSERT_EQ(Load(OneObject(70, HeroRecord(random))), 0) << error_;
  EXPECT_GE(game->mapHeroes[41].experience, 40) << "below 40 in a campaign counts as none";
  EXPECT_EQ(game->mapHeroes[41].hasPortrait, 1);
  EXPECT_EQ(game->setup.startingHero[2], 40) << "set only while it is 255";
  gInCampaign = 0;

  Hero named;
  named.id = 9;
  // Hero names are cut to twelve characters and the map still loads, unlike a town name of 37
  // characters, which fails it.
  std::string longName = "Namewithmorethantwelve";
  named.name = &longName;
  named.experience = 5;
  ASSERT_EQ(Load(OneObject(34, HeroRecord(named))), 0) << error_;
  EXPECT_STREQ(game->mapHeroes[9].name, "Namewithmore");
  EXPECT_EQ(game->mapHeroes[9].experience, 5);

  struct Bad {
    const char* name;
    std::function<void(Hero&)> change;
  };
  // The hero spec keeps only a pointer to its army, so the army must outlive the lambda that sets
  // it. Being static also lets that lambda use it without a capture. A stack of 40000 is above
  // 32767, the most a signed 16-bit count holds.
  static const Army kHuge{{{10, 40000}}};
  const Bad bad[] = {
      {"nine skills",
       [](Hero& h) {
         h.hasSkills = true, h.skills.assign(9, {1, 1});
       }},
      {"a skill beyond the table",
       [](Hero& h) {
         h.hasSkills = true, h.skills = {{28, 1}};
       }},
      {"65 backpack artifacts", [](Hero& h) { h.hasArtifacts = true, h.backpack.assign(65, 3); }},
      {"an artifact beyond the table", [](Hero& h) { h.hasArtifacts = true, h.worn[3] = 127; }},
      {"an army stack beyond 16 bits", [](Hero& h) { h.army = &kHuge; }},
      {"owner 8", [](Hero& h) { h.owner = 8; }},
      {"hero id -2", [](Hero& h) { h.id = -2; }},
  };
  // Each case starts from a fresh valid hero with id 12 and spoils one property, so one fault
  // cannot hide behind another.
  for (const Bad& b : bad) {
    Hero h;
    h.id = 12;
    b.change(h);
    EXPECT_EQ(Load(OneObject(34, HeroRecord(h))), -1) << b.name;
  }
}

TEST_F(MapBodyTest, QuestsDoneAtOnceAndFullLists) {
  // A wanted artifact of 255 means the quest asks for nothing and becomes -1, and a reward kind of
  // 255 means it gives nothing. Either one marks the quest done at load, though no player is
  // entered as having completed it.
  ASSERT_EQ(Load(OneObject(83, Quest(255, 1, MapBytes().U32(900)), 2)), 0) << error_;
  EXPECT_EQ(game->map.quests[0].wantedArtifact, -1);
  EXPECT_EQ(game->map.quests[0].done, 1);
  EXPECT_EQ(game->map.quests[0].rewardValue, 900);
  ASSERT_EQ(Load(OneObject(83, Quest(7, 255, ""), 0)), 0) << error_;
  EXPECT_EQ(game->map.quests[0].rewardKind, -1);
  EXPECT_EQ(game->map.quests[0].done, 1);
  EXPECT_EQ(game->map.quests[0].completingPlayer, 255);
  EXPECT_EQ(Load(OneObject(83, Quest(7, 1, MapBytes().U32(1)), 3)), -1) << "text set 3";
  EXPECT_NE(error_.find("template subtype 3"), std::string::npos) << error_;
  EXPECT_EQ(Load(OneObject(83, Quest(7, 11, ""), 0)), -1) << "reward kind 11";
  EXPECT_EQ(Load(OneObject(83, Quest(7, 7, MapBytes().U8(4).U8(4)), 0)), -1) << "skill level 4";

  // Lists with a limit keep their objects but drop what does not fit.
  MapFileSpec spec;
  spec.header.size = 72;
  uint32_t reward = spec.AddTemplate({"k006.def", 0, MaskCell(0, 0), 6, 0, 0});
  uint32_t artifact = spec.AddTemplate({"k005.def", 0, MaskCell(0, 0), 5, 0, 0});
  EventContent content;
  content.experience = 1;
  const std::string message = "m";
  // On the 72-wide map 401 rewards take rows 0 to 5. The artifacts start at row 10 and their last
  // one, number 4000, lands in row 10 + 55 = 65, still inside.
  for (int i = 0; i < 401; ++i) spec.AddObject(i % 72, i / 72, 0, reward, Content(content));
  for (int i = 0; i < 4001; ++i) spec.AddObject(i % 72, 10 + i / 72, 0, artifact, Artifact(&message));
  ASSERT_EQ(Load(spec), 0) << error_;
  EXPECT_EQ(game->map.events.size(), 400u);
  EXPECT_EQ(Object(399).objectData, 399);
  EXPECT_EQ(Object(400).objectData, 0) << "no index for the 401st content";
  EXPECT_EQ(game->map.guardedMessages.size(), 4000u);
  // The message index takes bits 19 to 30 and bit 31 says that there is a message. Index 3999 fits
  // in those twelve bits. The next artifact finds the list full and keeps a word of 0, so it is an
  // artifact without a message.
  EXPECT_EQ(static_cast<uint32_t>(Object(401 + 3999).objectData), 0x80000000u | 3999u << 19);
  EXPECT_EQ(Object(401 + 4000).objectData, 0);
}

// Each case writes a whole file with one value just outside its field or table and expects both
// the failure and the text naming that value. Checking the text matters because a map spoilt in
// some other way would also give -1.
TEST_F(MapBodyTest, CountsNamesAndIndexesBeyondTheirFields) {
  struct Case {
    const char* name;
    std::function<std::string()> bytes;
    const char* reason;
  };
  auto file = [](const MapFileSpec& spec) { return BuildMapFile(spec); };
  const Case cases[] = {
      {"an object beyond the map", [&] { return file(OneObject(57, "", 0, 16, 3)); }, "object x 16"},
      {"an object on a level the map lacks",
       [&] {
         MapFileSpec s = OneObject(57, "");
         s.objects[0].level = 1;
         return file(s);
       },
       "object level 1"},
      {"a template index beyond the templates",
       [&] {
         MapFileSpec s = OneObject(57, "");
         s.objects[0].templateIndex = 1;
         return file(s);
       },
       "template index 1"},
      {"object kind 165",
       [&] {
         MapFileSpec s = OneObject(57, "");
         s.templates[0].kind = 165;
         return file(s);
       },
       "object kind 165"},
      {"a template name of 100 characters",
       [&] {
         MapFileSpec s = OneObject(57, "");
         // 96 letters and the four characters of ".def" make a name of exactly 100.
         s.templates[0].def = std::string(96, 'd') + ".def";
         return file(s);
       },
       "template name of 100 characters"},
      {"eight creature stacks in a reward",
       [&] {
         EventContent c;
         c.creatures.assign(8, {1, 1});
         return file(OneObject(6, Content(c)));
       },
       "creature stacks 8"},
      {"a guard beyond the creatures",
       [&] {
         Army guards{{{122, 1}}};
         std::string m = "x";
         return file(OneObject(5, Artifact(&m, &guards)));
       },
       "creature kind 122"},
      {"a resource amount beyond 19 bits", [&] { return file(OneObject(79, Resource(0x80000))); },
       "amount 524288"},
      {"a spell scroll of spell 70", [&] { return file(OneObject(93, SpellScroll(70))); }, "spell 70"},
      {"a dwelling of subtype 59", [&] { return file(OneObject(17, Owned(0), 59)); }, "template subtype 59"},
      {"an artifact beyond the table", [&] { return file(OneObject(5, Artifact(), 127)); },
       "template subtype 127"},
      {"a monster beyond the creatures", [&] { return file(OneObject(54, Monster(1, 0), 122)); },
       "template subtype 122"},
      {"a teleporter on channel 3", [&] { return file(OneObject(44, "", 3)); }, "template subtype 3"},
      {"a resource 7", [&] { return file(OneObject(79, Resource(5), 7)); }, "template subtype 7"},
      {"a dwelling owned by player 8", [&] { return file(OneObject(17, Owned(8), 1)); }, "dwelling owner 8"},
      {"a monster count beyond 12 bits", [&] { return file(OneObject(54, Monster(4096, 0))); },
       "monster count 4096"},
      {"an event on day 65535",
       [&] {
         MapFileSpec s = OneObject(57, "");
         s.timedEvents.push_back({});
         // Days are stored one higher than in the file, so 65535 would become 65536, which no
         // longer fits in sixteen bits.
         s.timedEvents[0].firstDay = 0xFFFF;
         return file(s);
       },
       "first day 65535"},
      {"a count of objects beyond the cells' indexes",
       [&] {
         std::string bytes = file(OneObject(57, ""));
         // The object count follows the one template: find it by the object's bytes after it.
         size_t at = bytes.size() - 4 - (3 + 4 + 5) - 4;
         bytes[at] = 0x00;
         bytes[at + 1] = static_cast<char>(0x80);
         bytes[at + 2] = bytes[at + 3] = 0;
         return bytes;
       },
       "object count 32768"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadBytesWith(GzipBytes(c.bytes()), ReadWholeMap, &error_), -1) << c.name;
    EXPECT_NE(error_.find(c.reason), std::string::npos) << c.name << ": " << error_;
  }
  // A list whose saved form counts it in a byte: the 256th sign fails the map.
  MapFileSpec signs;
  signs.header.size = 20;
  uint32_t t = signs.AddTemplate({"k091.def", 0, MaskCell(0, 0), 91, 0, 0});
  // The error names the 255 signs already held when the 256th arrives. With one sign removed the
  // same map loads, which fixes the limit from both sides.
  for (int i = 0; i < 256; ++i) signs.AddObject(i % 20, i / 20, 0, t, Sign("s"));
  EXPECT_EQ(Load(signs), -1);
  EXPECT_NE(error_.find("sign count 255"), std::string::npos) << error_;
  signs.objects.pop_back();
  EXPECT_EQ(Load(signs), 0) << error_;
}

TEST_F(MapBodyTest, AMissingMaskFallsBackToTheDefaultAndIsReported) {
  MapFileSpec spec;
  spec.header.size = 8;
  uint32_t t = spec.AddTemplate({"nomask.def", 0, MaskCell(0, 0), 57, 0, 0});
  spec.AddObject(3, 4, 0, t);
  // The reader reports a missing mask on standard error and carries on, so the text has to be
  // captured around the load. Two messages are expected: one for the template and one for the
  // placed object with its coordinates.
  testing::internal::CaptureStderr();
  ASSERT_EQ(Load(spec), 0) << error_;
  std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_NE(messages.find("Message: Could not load mask file for nomask.def! - Type: "), std::string::npos)
      << messages;
  EXPECT_NE(messages.find("Message: Invalid Object Referenced!\n\nx: 3 y: 4 z: 0 - Type: "),
            std::string::npos)
      << messages;
  EXPECT_EQ(game->map.templates[0].invalid, 1);
  EXPECT_EQ(game->map.templates[0].width, 1) << "the default mask's size";
  EXPECT_EQ(game->map.GetCell(3, 4, 0)->objectKind, 57) << "the object stays on the map";
}

// A map cut at any tested length must be refused, including one that lacks only its last byte. The
// unpacked bytes are read directly here, so the cuts fall in the map's own fields and not in
// compressed data.
TEST_F(MapBodyTest, EveryTruncatedOrCorruptMapFailsCleanly) {
  MapFileSpec spec;
  BuildMapFixture("allkinds", spec);
  std::string bytes = BuildMapFile(spec);
  ASSERT_EQ(ReadBytesWith(bytes, ReadWholeMap), 0);
  size_t last = 0;
  // The step is 1 for the first 400 lengths and near the last 600, and 37 in between to keep the
  // test short. Stepping by one near the end ensures that the cut of one missing byte is reached,
  // which the check on last confirms.
  for (size_t n = 0; n < bytes.size(); n += n < 400 || n + 600 > bytes.size() ? 1 : 37) {
    ASSERT_EQ(ReadBytesWith(bytes.substr(0, n), ReadWholeMap, &error_), -1) << n;
    last = n;
  }
  EXPECT_EQ(last, bytes.size() - 1);
  std::string gz = GzipBytes(bytes);
  // Offset 30 lies past the ten fixed bytes of the gzip header, and the second offset is in the
  // middle of the data. The third, six bytes from the end, falls in the checksum, since a gzip
  // stream ends with a four-byte checksum and a four-byte length.
  for (size_t at : {size_t{30}, gz.size() / 2, gz.size() - 6}) {
    std::string broken = gz;
    broken[at] = static_cast<char>(broken[at] ^ 0xA5);
    EXPECT_EQ(ReadBytesWith(broken, ReadWholeMap, &error_), -1) << at;
  }
}

// Runs without the fixture, so it sets up the home directory, the globals and the game itself. The
// sample data must be copied before the sprite archive is opened, and the archive stays open while
// the maps are read.
TEST(SampleMaps, TheProgramsReaderLoadsTheSampleDataSetsMaps) {
  TempHome home;
  std::string error;
  ASSERT_TRUE(CopySampleData(home.root(), error)) << error;
  ResetGameGlobalsForTests();
  auto game = std::make_unique<type_game>();
  gpGame = game.get();
  ResetQuestMessagePoolForTests();
  ASSERT_EQ(gDataSpriteLod.Open("data/z8sprite.lod"), 0) << gDataSpriteLod.Error();
  for (const std::string& file : SampleMapFiles()) {
    SCOPED_TRACE(file);
    strcpy(gNewGameMapName, file.c_str());
    // Loading a map sets this flag, so it is cleared before each file to give them the same
    // starting state.
    gMapSizeSet = 0;
    ASSERT_EQ(game->LoadMapFile(), 0);
    EXPECT_GT(game->map.cells.size(), 0u);
    // A template is marked invalid when its mask cannot be found, so this asks that each template
    // of the sample maps finds its own.
    for (const type_map_template& t : game->map.templates) EXPECT_FALSE(t.invalid) << t.defName;
    // The same file is opened a second time through the header's own loader, which must succeed
    // without the rest of the map being read into the game.
    type_map_header header;
    EXPECT_EQ(header.LoadFromMapFile(file.c_str()), 0);
    EXPECT_EQ(header.formatId, MAP_FORMAT_ID);
  }
  gDataSpriteLod.Close();
  ResetGameGlobalsForTests();
}
