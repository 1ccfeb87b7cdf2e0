/*
 * Checks what a single map cell answers about itself: its entry cell, what lies beneath a hero or
 * boat, whether the grail can be dug there, and whom an event or a visit concerns. Objects are
 * placed by adding a template and an object to the map and stamping the object on its cells, after
 * which the cell methods find their way back through the stored index. Some tests use a loose cell
 * with its fields set by hand instead. The last test covers small lookup functions and restores
 * the global tables it writes to.
 */
#include <gtest/gtest.h>

#include "game/artifact.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/mapobjects.h"
#include "support/game_fixture.h"
#include "support/map_writer.h"

namespace {

// Each test starts with an empty 12 x 12 map of one level, so indexes returned by Place count up
// from 0.
class MapCellTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(12, false);
  }
  // A placed object of the kind with a footprint of width x 1 and its entry at the given column.
  int Place(int kind, int x, int y, int width = 1, int entryColumn = 0, int subtype = 0) {
    type_map_template t;
    t.width = static_cast<uint8_t>(width);
    t.height = 1;
    // An entry column of -1 leaves the mask empty and gives an object that cannot be entered.
    // Columns count leftwards from the object's x, so column 1 of an object at x 5 is x 4.
    t.action = type_template_mask(entryColumn >= 0 ? MaskCell(entryColumn, 0) : 0);
    t.kind = kind;
    t.subtype = subtype;
    game->map.templates.push_back(t);
    type_map_object o;
    o.x = static_cast<uint8_t>(x);
    o.y = static_cast<uint8_t>(y);
    o.templateIndex = static_cast<uint16_t>(game->map.templates.size() - 1);
    game->map.objects.push_back(o);
    int index = static_cast<int>(game->map.objects.size() - 1);
    // Stamping works from the index, so the template and the object must both be in the map's
    // lists first.
    game->map.StampObject(index, true);
    return index;
  }
  type_map_cell& Cell(int x, int y) { return *game->map.GetCell(x, y, 0); }
};

}  // namespace

TEST_F(MapCellTest, EntryCellOfTheObjectACellStandsFor) {
  Place(60, 5, 5, 3, 1);  // cells x 3..5, entry at x 4
  EXPECT_EQ(Cell(5, 5).GetEntryCell(), &Cell(4, 5));
  EXPECT_EQ(Cell(3, 5).GetEntryCell(), &Cell(4, 5));
  EXPECT_EQ(Cell(4, 5).GetEntryCell(), &Cell(4, 5));
  EXPECT_EQ(Cell(8, 8).GetEntryCell(), nullptr) << "kind 0";
  Place(61, 9, 9, 2, -1);  // no entry cell at all
  EXPECT_EQ(Cell(9, 9).GetEntryCell(), nullptr);
  // These kinds have no entry cell even though index 0 names a placed object, so the answer must
  // come from the kind before the index is used.
  for (int kind : {OBJECT_KIND_COAST, OBJECT_KIND_EVENT, OBJECT_KIND_GRAIL}) {
    Cell(1, 1).objectKind = kind;
    Cell(1, 1).objectIndex = 0;
    EXPECT_EQ(Cell(1, 1).GetEntryCell(), nullptr) << kind;
  }
  Cell(1, 1).objectKind = 60;
  Cell(1, 1).objectIndex = 7;
  EXPECT_EQ(Cell(1, 1).GetEntryCell(), nullptr) << "an index beyond the placed objects";
}

TEST_F(MapCellTest, HeroesAndBoatsShowWhatTheyStandOn) {
  Place(OBJECT_KIND_GARRISON, 6, 6, 1, 0, 1);
  // The data is set before the hero arrives, because the hero takes over the cell's kind and the
  // garrison's kind and data must then be read back from beneath it.
  Cell(6, 6).objectData = 3;
  PlaceHero(4, 1, 6, 6, 0);
  type_map_cell& cell = Cell(6, 6);
  EXPECT_EQ(cell.objectKind, OBJECT_KIND_HERO);
  EXPECT_EQ(cell.GetBaseObjectType(), OBJECT_KIND_GARRISON);
  EXPECT_EQ(cell.GetBaseObjectData(), 3);
  EXPECT_TRUE(cell.IsBaseEntryCell());
  EXPECT_EQ(cell.GetSpecialGround(), OBJECT_KIND_GARRISON) << "a two-sided garrison under a hero";
  game->heroes[4].LiftFromMap();
  EXPECT_EQ(cell.GetSpecialGround(), OBJECT_KIND_GARRISON);
  // A boat on open ground.
  int boat = CreateBoat(2, 2, 0, -1, true, 1);
  ASSERT_EQ(boat, 0);
  EXPECT_EQ(Cell(2, 2).objectKind, OBJECT_KIND_BOAT);
  EXPECT_EQ(Cell(2, 2).GetBaseObjectType(), 0);
  EXPECT_FALSE(Cell(2, 2).IsBaseEntryCell());
  // A hero record that is not on the map shows nothing below it.
  Cell(3, 3).objectKind = OBJECT_KIND_HERO;
  // Hero 20 was not placed, so the cell names a hero whose record holds nothing about the ground.
  // The answer must be 0 and not leftovers from the record.
  Cell(3, 3).objectData = 20;
  EXPECT_EQ(Cell(3, 3).GetBaseObjectType(), 0);
  EXPECT_FALSE(Cell(3, 3).IsBaseEntryCell());
}

TEST_F(MapCellTest, WhereTheGrailCanBeDug) {
  struct Case {
    const char* name;
    int terrain;
    bool passable;
    int kind;
    bool obstacle;
    bool dig;
  };
  const Case cases[] = {
      {"open grass", 2, true, 0, false, true},
      {"the grail's own cell", 2, true, OBJECT_KIND_GRAIL, false, true},
      {"a landing place", 2, true, OBJECT_KIND_COAST, false, true},
      {"a landing place under an obstacle", 2, true, OBJECT_KIND_COAST, true, false},
      {"water", TERRAIN_WATER, true, 0, false, false},
      {"rock", TERRAIN_ROCK, true, 0, false, false},
      {"a cell without the passable flag", 2, false, 0, false, false},
      {"an object's cell", 2, true, 57, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    type_map_cell cell;
    cell.terrainType = c.terrain;
    cell.flags = c.passable ? CELL_PASSABLE : 0;
    cell.objectKind = c.kind;
    if (c.obstacle) {
      // The obstacle is placed in a far corner only to obtain a valid object index. The loose cell
      // then lists it as covering, which turns a landing place that could be dug into one that
      // cannot.
      int o = Place(OBJECT_KIND_OBSTACLE, 11, 11);
      cell.covering.push_back({static_cast<uint16_t>(o), 0, 1});
    }
    EXPECT_EQ(cell.CanDig(), c.dig);
  }
}

TEST_F(MapCellTest, MapEventsApplyToThePlayersTheyName) {
  struct Case {
    int player;
    bool human;
    uint32_t players;
    bool computerToo;
    bool applies;
  };
  const Case cases[] = {
      {2, true, 0x04, false, true}, {2, true, 0x03, false, false}, {2, false, 0x04, false, false},
      {2, false, 0x04, true, true}, {0, false, 0x02, true, false}, {7, true, 0x80, false, true},
  };
  for (const Case& c : cases) {
    SetCurrentPlayer(c.player);
    game->players[c.player].humanSeat = game->players[c.player].humanControlled = c.human;
    type_map_cell cell;
    cell.objectKind = OBJECT_KIND_EVENT;
    // The set of players starts at bit 10 and bit 18 admits computer players. Player 2 alone is
    // 0x04 << 10 = 0x1000, and with the computer flag 0x41000. A computer player needs both its
    // own bit and the flag, so player 0 fails against a set of 0x02.
    cell.objectData = static_cast<int32_t>(c.players << 10 | (c.computerToo ? 1u << 18 : 0));
    EXPECT_EQ(cell.EventAppliesToCurrentPlayer(), c.applies)
        << "player " << c.player << " players " << c.players;
    cell.objectKind = 57;
    EXPECT_FALSE(cell.EventAppliesToCurrentPlayer()) << "only for events";
  }
}

TEST_F(MapCellTest, SpecialGroundOfTheLastCoveringObject) {
  Place(21, 4, 8);
  EXPECT_EQ(Cell(4, 8).GetSpecialGround(), 21);
  Place(40, 4, 8);
  Place(46, 4, 8);
  EXPECT_EQ(Cell(4, 8).GetSpecialGround(), 46) << "the last of them in drawing order";
  Place(OBJECT_KIND_GARRISON, 2, 8, 1, 0, 0);
  EXPECT_EQ(Cell(2, 8).GetSpecialGround(), 0) << "a one-sided garrison";
}

TEST_F(MapCellTest, VisitsAreMarkedForTheWholeTeam) {
  const int8_t teams[8] = {0, 1, 0, 2, 1, 0, 3, 3};
  for (int i = 0; i < 8; ++i) game->header.team[i] = teams[i];
  type_map_cell cell;
  cell.objectData = 0x3;
  cell.MarkVisitedByTeam(2);
  // A player's visit bit is 5 plus the player's number, and the low five bits stay as they were.
  // Player 2 is in team 0 with players 0 and 5, giving bits 5, 7 and 10. Player numbers outside 0
  // to 7 change nothing.
  EXPECT_EQ(cell.objectData, 0x3 | (1 << 5) | (1 << 7) | (1 << 10)) << "players 0, 2 and 5";
  cell.MarkVisitedByTeam(8);
  cell.MarkVisitedByTeam(-1);
  EXPECT_EQ(cell.objectData, 0x3 | (1 << 5) | (1 << 7) | (1 << 10));
}

TEST_F(MapCellTest, SmallAccessors) {
  game->map.Allocate(5, true);
  int32_t values[50];
  for (int i = 0; i < 50; ++i) values[i] = i * 10;
  // Cells are numbered by level, then row, then column: (1 * 5 + 2) * 5 + 3 = 38, so the value is
  // 380.
  EXPECT_EQ(GetTileIntAt(values, PackPosition(3, 2, 1)), ((1 * 5 + 2) * 5 + 3) * 10);
  gCreatureTable[12].singularName.Set("Archer");
  gCreatureTable[12].pluralName.Set("Archers");
  // Only a count of exactly 1 takes the singular, so 0 uses the plural. A creature number outside
  // the table gives an empty name instead of reading past it.
  EXPECT_STREQ(GetCreatureName(12, 1), "Archer");
  EXPECT_STREQ(GetCreatureName(12, 0), "Archers");
  EXPECT_STREQ(GetCreatureName(12, 2), "Archers");
  EXPECT_STREQ(GetCreatureName(CREATURE_KIND_COUNT, 1), "");
  EXPECT_STREQ(GetCreatureName(-1, 1), "");
  gArtifactTable[30].slots = 1u << 5 | 1u << 17;
  EXPECT_TRUE(ArtifactFitsSlot(30, 5));
  EXPECT_TRUE(ArtifactFitsSlot(30, 17));
  EXPECT_FALSE(ArtifactFitsSlot(30, 4));
  EXPECT_FALSE(ArtifactFitsSlot(ARTIFACT_COUNT, 5));
  EXPECT_EQ(MaxInt(-3, 2), 2);
  type_town town;
  town.x = 200;
  town.y = 7;
  town.level = 1;
  EXPECT_EQ(GetPlacedPosition(town), PackPosition(200, 7, 1));
  EXPECT_TRUE(PositionsDiffer(GetPlacedPosition(town), PackPosition(200, 7, 0)));
  // The creature and artifact tables are global, so the names and slots set above are removed
  // before other tests run.
  gCreatureTable[12].singularName.Clear();
  gCreatureTable[12].pluralName.Clear();
  gArtifactTable[30].slots = 0;
}
