#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "support/game_fixture.h"
#include "support/map_cells.h"
#include "support/map_test_fixture.h"
#include "support/map_writer.h"
#include "support/sample_maps.h"

namespace {

class MapStampTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(10, true);
  }
  int AddTemplate(int kind, int width, int height, uint64_t passability, uint64_t action, bool flat = false,
                  int subtype = 0) {
    type_map_template t;
    t.defName = "t.def";
    t.width = static_cast<uint8_t>(width);
    t.height = static_cast<uint8_t>(height);
    t.passability = type_template_mask(passability);
    t.action = type_template_mask(action);
    t.kind = kind;
    t.subtype = subtype;
    t.flat = flat ? 1 : 0;
    game->map.templates.push_back(t);
    return static_cast<int>(game->map.templates.size() - 1);
  }
  int Place(int templateIndex, int x, int y, int level = 0, int32_t data = 0) {
    type_map_object o;
    o.x = static_cast<uint8_t>(x);
    o.y = static_cast<uint8_t>(y);
    o.level = static_cast<uint8_t>(level);
    o.templateIndex = static_cast<uint16_t>(templateIndex);
    o.objectData = data;
    game->map.objects.push_back(o);
    int index = static_cast<int>(game->map.objects.size() - 1);
    game->map.StampObject(index, true);
    return index;
  }
  type_map_cell& Cell(int x, int y, int level = 0) { return *game->map.GetCell(x, y, level); }
  std::vector<int> Covering(int x, int y) {
    std::vector<int> list;
    for (const type_covering_entry& e : Cell(x, y).covering) list.push_back(e.objectIndex);
    return list;
  }
};

// What a covered cell stands for, worked out plainly from its final list over its ground, apart from the
// game's own working out: a reference for the stamping tests. From the last entry back, the first from
// which its object is visited wins; else the first blocked part of a dwelling, garrison, lighthouse, mine,
// town or shipyard; else the first blocked part of anything; else the first obstacle. The cell animates
// when any object over it does.
struct type_expected_cell {
  uint16_t flags;
  int32_t kind;
  int16_t subtype;
  int16_t index;
  int32_t data;
};
type_expected_cell ExpectedCell(const type_map& map, const type_map_cell& cell, int32_t terrain,
                                uint16_t groundFlags) {
  type_expected_cell out{};
  out.flags = static_cast<uint16_t>((groundFlags & ~(CELL_ENTRY | CELL_BLOCKED)) | CELL_PASSABLE);
  if (terrain == TERRAIN_ROCK) out.flags = static_cast<uint16_t>((out.flags & ~CELL_PASSABLE) | CELL_BLOCKED);
  out.kind = (groundFlags & CELL_COAST) && terrain != TERRAIN_WATER ? OBJECT_KIND_COAST : OBJECT_KIND_NONE;
  out.subtype = -1;
  out.index = -1;
  const std::set<int32_t> preferredKinds = {OBJECT_KIND_DWELLING, OBJECT_KIND_DWELLING4, OBJECT_KIND_GARRISON,
                                            OBJECT_KIND_LIGHTHOUSE, OBJECT_KIND_MINE,  OBJECT_KIND_RANDOM_TOWN,
                                            OBJECT_KIND_SHIPYARD,   OBJECT_KIND_TOWN};
  int entry = -1, preferred = -1, blocker = -1, obstacle = -1;
  for (int i = static_cast<int>(cell.covering.size()) - 1; i >= 0; --i) {
    const type_covering_entry& e = cell.covering[static_cast<size_t>(i)];
    const type_map_template& t = map.templates[map.objects[e.objectIndex].templateIndex];
    const int column = e.templatePosition & 0xF, row = e.templatePosition >> 4;
    if (map.TemplateAnimates(map.objects[e.objectIndex].templateIndex)) out.flags |= CELL_ANIMATED;
    if (t.Action(column, row) && entry < 0) entry = i;
    if (!t.Passable(column, row) && preferredKinds.count(t.kind) && preferred < 0) preferred = i;
    if (!t.Passable(column, row) && blocker < 0) blocker = i;
    if (t.kind == OBJECT_KIND_OBSTACLE && obstacle < 0) obstacle = i;
  }
  int chosen = -1;
  if (entry >= 0) {
    chosen = entry;
    out.flags |= CELL_ENTRY;
  } else if (preferred >= 0 || blocker >= 0) {
    chosen = preferred >= 0 ? preferred : blocker;
    out.flags = static_cast<uint16_t>((out.flags & ~CELL_PASSABLE) | CELL_BLOCKED);
  } else {
    chosen = obstacle;
  }
  if (chosen >= 0) {
    const type_map_object& object = map.objects[cell.covering[static_cast<size_t>(chosen)].objectIndex];
    out.index = static_cast<int16_t>(cell.covering[static_cast<size_t>(chosen)].objectIndex);
    out.kind = map.templates[object.templateIndex].kind;
    out.subtype = static_cast<int16_t>(map.templates[object.templateIndex].subtype);
    out.data = object.objectData;
  }
  return out;
}

}  // namespace

TEST_F(MapStampTest, AFootprintAcrossTheEdgeWritesOnlyCellsOnTheMap) {
  int t = AddTemplate(60, 3, 2, 0, MaskCell(1, 0));
  int o = Place(t, 1, 0, 0, 77);
  EXPECT_EQ(Cell(0, 0).objectIndex, o);
  EXPECT_TRUE(Cell(0, 0).IsEntry()) << "column 1 of the template lies at x 0";
  EXPECT_EQ(Cell(0, 0).objectData, 77);
  EXPECT_EQ(Cell(1, 0).objectKind, 60);
  EXPECT_TRUE(Cell(1, 0).flags & CELL_BLOCKED);
  EXPECT_FALSE(Cell(1, 0).flags & CELL_PASSABLE);
  EXPECT_TRUE(Cell(2, 0).covering.empty());
  EXPECT_TRUE(Cell(0, 1).covering.empty()) << "rows go up from the anchor, off the map here";
  EXPECT_TRUE(Cell(9, 0).covering.empty()) << "nothing wraps to the far side";
  int x, y;
  EXPECT_TRUE(game->map.objects[o].GetEntryCell(game->map, x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);

  // An entry cell left of the edge: the object has none, and its cells lead nowhere.
  int u = AddTemplate(61, 3, 1, 0, MaskCell(2, 0));
  int p = Place(u, 1, 5);
  EXPECT_FALSE(game->map.objects[p].GetEntryCell(game->map, x, y));
  EXPECT_EQ(x, -1);
  EXPECT_EQ(PositionX(game->map.objects[p].GetEntryPosition(game->map)), -1);
  EXPECT_EQ(Cell(1, 5).GetEntryCell(), nullptr);
  EXPECT_EQ(Cell(0, 5).objectKind, 61);
}

// An object with several action cells enters at the first found from its anchor: rows from the anchor row
// upwards, and in a row columns from the anchor column leftwards (every action cell is stamped as an
// entry; the object's own position is this one).
TEST_F(MapStampTest, TheEntryCellIsTheFirstActionCellFromTheAnchor) {
  struct Case {
    const char* name;
    uint64_t action;
    int entryX, entryY;  // on the map, the anchor at (6, 6)
  } cases[] = {
      {"the anchor column before the next", MaskCell(1, 0) | MaskCell(0, 0), 6, 6},
      {"the nearer column in a row", MaskCell(2, 0) | MaskCell(1, 0), 5, 6},
      {"the anchor row before the rows above", MaskCell(0, 1) | MaskCell(2, 0), 4, 6},
      {"the lower of two rows", MaskCell(0, 2) | MaskCell(2, 1), 4, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeMap(10, true);
    int o = Place(AddTemplate(60, 3, 3, 0, c.action), 6, 6);
    int x, y;
    ASSERT_TRUE(game->map.objects[o].GetEntryCell(game->map, x, y));
    EXPECT_EQ(x, c.entryX);
    EXPECT_EQ(y, c.entryY);
    EXPECT_EQ(game->map.objects[o].GetEntryPosition(game->map), PackPosition(c.entryX, c.entryY, 0));
  }
}

TEST_F(MapStampTest, WhichObjectACellStandsFor) {
  const uint64_t cell = MaskCell(0, 0);
  struct Layer {
    int kind;
    bool passable;
    bool action;
  };
  struct Case {
    const char* name;
    std::vector<Layer> layers;  // stamped in this order
    int standsFor;              // the layer, -1 none
    bool entry;
    bool blocked;
  };
  const Case cases[] = {
      {"a blocking object over a passable decoration",
       {{40, true, false}, {57, false, false}},
       1,
       false,
       true},
      {"a passable decoration over a blocking object",
       {{57, false, false}, {40, true, false}},
       0,
       false,
       true},
      {"an entry cell under a blocking part", {{30, true, true}, {57, false, false}}, 0, true, false},
      {"the later of two entry cells", {{30, true, true}, {31, true, true}}, 1, true, false},
      {"a town's blocking part before a later blocker",
       {{98, false, false}, {60, false, false}},
       0,
       false,
       true},
      {"the later of two plain blockers", {{59, false, false}, {60, false, false}}, 1, false, true},
      {"a passable obstacle, flags as they are", {{124, true, false}}, 0, false, false},
      {"a passable decoration only", {{40, true, false}}, -1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeMap(10, false);
    game->map.objects.clear();
    game->map.templates.clear();
    std::vector<int> objects;
    for (const Layer& layer : c.layers) {
      int t = AddTemplate(layer.kind, 1, 1, layer.passable ? cell : 0, layer.action ? cell : 0);
      objects.push_back(Place(t, 4, 4, 0, 100 + static_cast<int>(objects.size())));
    }
    const type_map_cell& here = Cell(4, 4);
    if (c.standsFor < 0) {
      EXPECT_EQ(here.objectIndex, -1);
      EXPECT_EQ(here.objectKind, 0);
    } else {
      EXPECT_EQ(here.objectIndex, objects[static_cast<size_t>(c.standsFor)]);
      EXPECT_EQ(here.objectKind, c.layers[static_cast<size_t>(c.standsFor)].kind);
      EXPECT_EQ(here.objectData, 100 + c.standsFor);
    }
    EXPECT_EQ(here.IsEntry(), c.entry);
    EXPECT_EQ((here.flags & CELL_BLOCKED) != 0, c.blocked);
    EXPECT_EQ((here.flags & CELL_PASSABLE) != 0, !c.blocked);
  }
}

TEST_F(MapStampTest, AnEmptiedCellFallsBackToItsGround) {
  int t = AddTemplate(57, 1, 1, 0, 0, false, 4);
  struct Case {
    int terrain;
    bool coast;
    int kind;
    bool passable;
  };
  const Case cases[] = {{2, false, 0, true},
                        {2, true, 3, true},
                        {TERRAIN_WATER, true, 0, true},
                        {TERRAIN_ROCK, false, 0, false}};
  int x = 0;
  for (const Case& c : cases) {
    type_map_cell& cell = Cell(x, 2);
    cell.terrainType = c.terrain;
    if (c.coast) cell.flags |= CELL_COAST;
    Place(t, x, 2);
    EXPECT_EQ(cell.objectKind, 57);
    EXPECT_EQ(cell.subtype, 4);
    cell.covering.clear();
    game->map.RecomputeCell(cell, false);
    EXPECT_EQ(cell.objectKind, c.kind) << "terrain " << c.terrain;
    EXPECT_EQ(cell.objectIndex, -1);
    EXPECT_EQ((cell.flags & CELL_PASSABLE) != 0, c.passable) << "rock stays impassable";
    EXPECT_EQ((cell.flags & CELL_BLOCKED) != 0, !c.passable);
    ++x;
  }
}

TEST_F(MapStampTest, DepthsOfAFootprint) {
  struct Case {
    const char* name;
    int width, height;
    uint64_t passability;
    bool flat;
    std::vector<std::vector<int>> depths;  // [row][column]
  };
  const Case cases[] = {
      {"a flat template", 2, 2, 0, true, {{0, 0}, {0, 0}}},
      {"a blocking column", 1, 3, 0, false, {{1}, {2}, {3}}},
      {"a blocking row above a passable one starts again", 1, 3, MaskCell(0, 0), false, {{1}, {1}, {2}}},
      {"a passable cell right of a blocking one takes its depth",
       2,
       2,
       MaskCell(0, 0) | MaskCell(1, 1),
       false,
       {{1, 1}, {1, 1}}},
      {"a passable column beside a blocking one",
       2,
       3,
       MaskCell(0, 0) | MaskCell(0, 1) | MaskCell(0, 2),
       false,
       {{1, 1}, {2, 2}, {3, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int t = AddTemplate(57, c.width, c.height, c.passability, 0, c.flat);
    type_map_object o;
    o.templateIndex = static_cast<uint16_t>(t);
    int8_t depths[TEMPLATE_CELLS];
    game->map.ComputeObjectDepths(o, depths);
    for (int r = 0; r < c.height; ++r)
      for (int col = 0; col < c.width; ++col)
        EXPECT_EQ(depths[r * TEMPLATE_COLUMNS + col],
                  c.depths[static_cast<size_t>(r)][static_cast<size_t>(col)])
            << "column " << col << " row " << r;
  }
}

TEST_F(MapStampTest, CoveringEntriesKeepDrawingOrder) {
  // Deeper entries go behind shallower ones whatever the stamping order.
  int tall = AddTemplate(57, 1, 3, 0, 0);
  int low = AddTemplate(58, 1, 1, 0, 0);
  int a = Place(tall, 2, 5);
  int b = Place(low, 2, 3);
  EXPECT_EQ(Cell(2, 3).covering[0].depth, 1);
  EXPECT_EQ(Covering(2, 3), (std::vector<int>{b, a})) << "depth 1 before depth 3";

  // Equal depths: a new object goes behind one that lies above it somewhere they meet, else in front.
  int column = AddTemplate(59, 1, 2, 0, 0);             // depths 1, 2
  int step = AddTemplate(60, 1, 2, MaskCell(0, 0), 0);  // depths 1, 1
  int first = Place(column, 6, 6);
  int behind = Place(step, 6, 6);
  EXPECT_EQ(Covering(6, 6), (std::vector<int>{behind, first})) << "above it at (6, 5), so behind it here";
  int front = Place(column, 8, 6);
  int later = Place(column, 8, 6);
  EXPECT_EQ(Covering(8, 6), (std::vector<int>{front, later}));
}

TEST_F(MapStampTest, AHeroOnATownEntryKeepsTheTownBelowThroughARefresh) {
  int t = AddTemplate(OBJECT_KIND_TOWN, 2, 1, 0, MaskCell(0, 0), false, 2);
  type_town town;
  town.x = town.y = 4;
  game->towns.push_back(town);
  Place(t, 4, 4, 0, 0);
  type_hero& hero = PlaceHero(9, 0, 4, 4, 0);
  type_map_cell& cell = Cell(4, 4);
  EXPECT_EQ(cell.objectKind, OBJECT_KIND_HERO);
  EXPECT_EQ(game->towns[0].visitingHero, 9);
  game->map.RefreshCell(cell, true);
  EXPECT_EQ(cell.objectKind, OBJECT_KIND_HERO);
  EXPECT_EQ(cell.objectData, 9);
  EXPECT_EQ(cell.GetBaseObjectType(), OBJECT_KIND_TOWN);
  EXPECT_TRUE(cell.IsBaseEntryCell());
  EXPECT_EQ(hero.coveredData, 0) << "the town's index";
  EXPECT_EQ(game->towns[0].visitingHero, 9);
  // A second object stamped over the town's cell refreshes it with the hero still standing there.
  int deco = AddTemplate(40, 1, 1, MaskCell(0, 0), 0);
  Place(deco, 4, 4);
  EXPECT_EQ(cell.objectKind, OBJECT_KIND_HERO);
  EXPECT_EQ(cell.GetBaseObjectType(), OBJECT_KIND_TOWN);
}

TEST_F(MapStampTest, MapEventsMarkOnlyTheirActionCells) {
  int t = AddTemplate(OBJECT_KIND_EVENT, 2, 1, 0, MaskCell(0, 0));
  Cell(5, 5).flags |= CELL_ENTRY | CELL_BLOCKED;
  Place(t, 5, 5, 0, 0x1400);
  EXPECT_EQ(Cell(5, 5).objectKind, OBJECT_KIND_EVENT);
  EXPECT_EQ(Cell(5, 5).objectData, 0x1400);
  EXPECT_FALSE(Cell(5, 5).flags & (CELL_ENTRY | CELL_BLOCKED));
  EXPECT_TRUE(Cell(5, 5).covering.empty()) << "an event covers nothing";
  EXPECT_EQ(Cell(4, 5).objectKind, 0);
  game->map.RefreshCell(Cell(5, 5), true);
  EXPECT_EQ(Cell(5, 5).objectKind, OBJECT_KIND_EVENT) << "a refresh leaves an event's cell alone";
}

TEST_F(MapStampTest, TheCellIsTheLiveCopyOfItsObjectsData) {
  int t = AddTemplate(57, 1, 1, 0, MaskCell(0, 0));
  int o = Place(t, 3, 3, 1, 7);
  type_map_cell& cell = Cell(3, 3, 1);
  EXPECT_EQ(cell.objectData, 7);
  cell.objectData = 9;
  game->map.RecomputeCell(cell, false);
  EXPECT_EQ(game->map.objects[o].objectData, 7) << "without update the object keeps its word";
  cell.objectData = 9;
  game->map.RecomputeCell(cell, true);
  EXPECT_EQ(game->map.objects[o].objectData, 9);
  EXPECT_EQ(cell.objectData, 9);
  // Heroes, boats and the grail are put on the map by their own records.
  for (int kind : {OBJECT_KIND_BOAT, OBJECT_KIND_HERO, OBJECT_KIND_GRAIL, OBJECT_KIND_RANDOM_HERO}) {
    Place(AddTemplate(kind, 1, 1, 0, MaskCell(0, 0)), 7, 7);
    EXPECT_TRUE(Cell(7, 7).covering.empty()) << kind;
  }
}

// A map read stamps every object and works each covered cell out once at the end; the cells and the
// objects' data words must come out as if each object had been stamped in turn. The scene overlaps
// footprints of blockers, entries, a town and an obstacle, puts a map event over a cell a blocker already
// covers, and covers the event's cell again afterwards.
TEST_F(MapStampTest, StampingTheWholeMapAtOnceMatchesStampingEachObjectInTurn) {
  const uint64_t all = ~uint64_t{0} >> 16;
  const int blocker = AddTemplate(57, 3, 2, 0, 0);
  const int house = AddTemplate(17, 2, 2, MaskCell(0, 0) | MaskCell(1, 0), MaskCell(0, 0));
  const int town = AddTemplate(OBJECT_KIND_TOWN, 4, 3, MaskCell(1, 0) | MaskCell(2, 0), MaskCell(1, 0));
  const int rock = AddTemplate(OBJECT_KIND_OBSTACLE, 2, 1, all, 0);
  const int deco = AddTemplate(40, 2, 2, all, 0, true);
  const int event = AddTemplate(OBJECT_KIND_EVENT, 1, 1, all, MaskCell(0, 0));
  struct Placed {
    int templateIndex, x, y, level;
    int32_t data;
  };
  const Placed scene[] = {
      {deco, 4, 4, 0, 1},  {blocker, 5, 5, 0, 2}, {house, 5, 4, 0, 3}, {town, 7, 6, 0, 4},
      {rock, 6, 6, 0, 5},  {event, 4, 5, 0, 6},   {deco, 5, 6, 0, 7},  {blocker, 9, 9, 1, 8},
      {house, 9, 9, 1, 9}, {rock, 0, 9, 1, 10},
  };
  for (const Placed& p : scene) {
    type_map_object o;
    o.x = static_cast<uint8_t>(p.x);
    o.y = static_cast<uint8_t>(p.y);
    o.level = static_cast<uint8_t>(p.level);
    o.templateIndex = static_cast<uint16_t>(p.templateIndex);
    o.objectData = p.data;
    game->map.objects.push_back(o);
  }
  const std::vector<type_map_object> unstamped = game->map.objects;
  for (size_t i = 0; i < game->map.objects.size(); ++i) game->map.StampObject(static_cast<int>(i), true);
  const std::vector<type_map_cell> inTurn = game->map.cells;
  const std::vector<type_map_object> objectsInTurn = game->map.objects;

  MakeMap(10, true);
  game->map.objects = unstamped;
  game->map.StampAllObjects();
  ASSERT_EQ(game->map.cells.size(), inTurn.size());
  ASSERT_EQ(Cell(4, 5).objectKind, OBJECT_KIND_EVENT) << "the scene puts the event over the blocker";
  EXPECT_TRUE(SameCells(inTurn, game->map.cells));
  for (size_t o = 0; o < objectsInTurn.size(); ++o)
    EXPECT_EQ(game->map.objects[o].objectData, objectsInTurn[o].objectData) << o;
}

// The same over many random maps: templates of every shape with random passable, action and flat
// choices, of kinds that take the cell over (events), are preferred blockers, obstacles, have no
// footprint or are anything else; objects anywhere on both levels, overlapping and across the edges;
// ground of every kind with coast cells. Where objects of the same depth meet, whether one lies below the
// other decides their order; the maps must include such meetings for the comparison to mean anything.
TEST_F(MapStampTest, StampingTheWholeMapAtOnceMatchesStampingEachObjectInTurnOnRandomMaps) {
  const int kinds[] = {OBJECT_KIND_OBSTACLE, OBJECT_KIND_EVENT, OBJECT_KIND_TOWN, OBJECT_KIND_DWELLING, 57,
                       40,  OBJECT_KIND_ARTIFACT, OBJECT_KIND_HERO, OBJECT_KIND_BOAT, OBJECT_KIND_MINE};
  int sameDepthMeetings = 0;
  int heroesOnObjects = 0;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    game->map.templates.clear();
    game->map.objects.clear();
    for (int i = 0; i < 12; ++i) {
      const uint64_t passable = (uint64_t{random()} << 32 | random()) & (~uint64_t{0} >> 16);
      const uint64_t action = below(3) == 0 ? MaskCell(below(3), below(2)) : 0;
      AddTemplate(kinds[below(10)], 1 + below(TEMPLATE_COLUMNS), 1 + below(TEMPLATE_ROWS), passable, action,
                  below(5) == 0, below(4));
    }
    const int objects = 10 + below(50);
    for (int i = 0; i < objects; ++i) {
      type_map_object o;
      o.x = static_cast<uint8_t>(below(10));
      o.y = static_cast<uint8_t>(below(10));
      o.level = static_cast<uint8_t>(below(2));
      o.templateIndex = static_cast<uint16_t>(below(12));
      o.objectData = below(1000);
      game->map.objects.push_back(o);
    }
    std::vector<int32_t> ground;
    std::vector<uint16_t> groundFlags;
    for (size_t i = 0; i < game->map.cells.size(); ++i) {
      ground.push_back(below(TERRAIN_KINDS));
      groundFlags.push_back(static_cast<uint16_t>(CELL_PASSABLE | (below(4) == 0 ? CELL_COAST : 0)));
    }
    // A hero stands somewhere before the objects are stamped: every refresh of its cell lifts it and puts
    // it back on what the cell then holds.
    const int heroX = below(10), heroY = below(10), heroLevel = below(2);
    auto freshMap = [&] {
      MakeMap(10, true);
      for (size_t i = 0; i < game->map.cells.size(); ++i) {
        game->map.cells[i].terrainType = ground[i];
        game->map.cells[i].flags = groundFlags[i];
      }
      game->players[0].heroCount = 0;
      game->heroes[0] = type_hero{};
      PlaceHero(0, 0, heroX, heroY, heroLevel);
    };
    const std::vector<type_map_object> unstamped = game->map.objects;
    freshMap();
    for (size_t i = 0; i < game->map.objects.size(); ++i) game->map.StampObject(static_cast<int>(i), true);
    const std::vector<type_map_cell> inTurn = game->map.cells;
    const std::vector<type_map_object> objectsInTurn = game->map.objects;
    const type_hero heroInTurn = game->heroes[0];

    freshMap();
    game->map.objects = unstamped;
    game->map.StampAllObjects();
    // Every covered cell but the hero's and the map events' as the plain reference works it out.
    const type_map_cell* const heroPlace = game->map.GetCell(heroX, heroY, heroLevel);
    for (size_t i = 0; i < game->map.cells.size(); ++i) {
      const type_map_cell& cell = game->map.cells[i];
      if (cell.covering.empty() || &cell == heroPlace || cell.objectKind == OBJECT_KIND_EVENT) continue;
      const type_expected_cell expected = ExpectedCell(game->map, cell, ground[i], groundFlags[i]);
      ASSERT_EQ(cell.flags, expected.flags) << i;
      ASSERT_EQ(cell.objectKind, expected.kind) << i;
      ASSERT_EQ(cell.subtype, expected.subtype) << i;
      ASSERT_EQ(cell.objectIndex, expected.index) << i;
      ASSERT_EQ(cell.objectData, expected.data) << i;
    }
    const type_map_cell& heroCell = *game->map.GetCell(heroX, heroY, heroLevel);
    if (heroCell.objectKind == OBJECT_KIND_HERO && !heroCell.covering.empty()) ++heroesOnObjects;
    EXPECT_EQ(game->heroes[0].coveredKind, heroInTurn.coveredKind);
    EXPECT_EQ(game->heroes[0].coveredData, heroInTurn.coveredData);
    EXPECT_EQ(game->heroes[0].coveredEntry, heroInTurn.coveredEntry);
    ASSERT_TRUE(SameCells(inTurn, game->map.cells));
    for (const type_map_cell& cell : inTurn) {
      for (size_t e = 1; e < cell.covering.size(); ++e) {
        if (cell.covering[e].depth == cell.covering[e - 1].depth) ++sameDepthMeetings;
      }
    }
    for (size_t o = 0; o < objectsInTurn.size(); ++o)
      ASSERT_EQ(game->map.objects[o].objectData, objectsInTurn[o].objectData) << o;
  }
  EXPECT_GT(sameDepthMeetings, 0);
  EXPECT_GT(heroesOnObjects, 0);
}

namespace {

class MapReadStampTest : public MapReadTest {};

}  // namespace

// A map read stamps all its objects at once and works each covered cell out when they are all written;
// every cell must come out as stamping each object in turn onto the same terrain makes it, and every
// object and boat keep what it gets that way. The sample data set's maps (every kind of object, map
// events, towns, heroes and boats), and the largest map with an object at every other cell of both
// levels, whose footprints overlap at equal depths.
TEST_F(MapReadStampTest, AMapReadStampsItsObjectsAsStampingEachInTurnDoes) {
  std::vector<std::pair<std::string, MapFileSpec>> maps;
  for (const std::string& file : SampleMapFiles()) {
    const std::string name = file.substr(0, file.find('.'));
    MapFileSpec spec;
    ASSERT_TRUE(BuildMapFixture(name, spec));
    maps.emplace_back(name, spec);
  }
  maps.emplace_back("largest", LargestMapSpec());
  for (const auto& [name, spec] : maps) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Load(spec), 0) << error_;
    const std::vector<type_map_cell> read = game->map.cells;
    const std::vector<type_map_object> objects = game->map.objects;
    const std::vector<type_boat> boats = game->boats;
    // The same map without its objects gives the terrain as the read builds it. The read puts its boats
    // on the map as their objects come, before any object is stamped: so here too.
    MapFileSpec bare = spec;
    bare.objects.clear();
    ASSERT_EQ(Load(bare), 0) << error_;
    game->map.objects = objects;
    game->boats = boats;
    for (type_boat& boat : game->boats) {
      if (!boat.onMap) continue;
      boat.onMap = 0;
      boat.PutOnMap(OBJECT_KIND_BOAT, boat.index);
    }
    for (size_t i = 0; i < objects.size(); ++i) game->map.StampObject(static_cast<int>(i), true);
    EXPECT_TRUE(SameCells(game->map.cells, read));
    for (size_t b = 0; b < boats.size(); ++b) {
      EXPECT_EQ(game->boats[b].coveredKind, boats[b].coveredKind) << b;
      EXPECT_EQ(game->boats[b].coveredData, boats[b].coveredData) << b;
      EXPECT_EQ(game->boats[b].coveredEntry, boats[b].coveredEntry) << b;
    }
    for (size_t o = 0; o < objects.size(); ++o)
      ASSERT_EQ(game->map.objects[o].objectData, objects[o].objectData) << o;
  }
}
