/*
 * Composes a map in memory, writes it as a gzipped map file and has the running game read it, so
 * that terrain and objects pass through the real map reader. Heroes and boats are not in that
 * file: they are written into the game's own lists after the read, and then put on their cells.
 * The road, river and lake rules are plain functions of the coordinates, shared by the terrain and
 * the placing of objects, so that the two agree without looking at the finished map.
 */
#include "played_map.h"

#include <cstdio>

#include "base/gz_stream.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/mapobjects.h"
#include "support/map_fixture.h"
#include "support/map_writer.h"
#include "support/sample_maps.h"

namespace {

using namespace MapRecords;

bool RoadRow(int y) {
  return y % 8 == 0;
}
bool RiverColumn(int x) {
  return x % 9 == 0;
}
// Both ends belong to the lake, which makes it 8 x 7 cells.
bool InLake(int x, int y) {
  return x >= kLakeX0 && x <= kLakeX1 && y >= kLakeY0 && y <= kLakeY1;
}

// The templates, in the order of Kind (below): the sample data set's own, so that each has its sprite.
enum Kind {
  kTown,
  kMine,
  kDwelling,
  kGarrison,
  kMonster,
  kResource,
  kArtifact,
  kHut,
  kTree,
  kMountain,
  kRidge,
  kPond,
  // Stays last: it is the number of kinds, by which the block pattern takes its remainder.
  kKinds
};

// Subtype 0 is passed to the name lookup as -1, while the template itself keeps 0.
MapTemplateSpec OneCell(int kind, int subtype) {
  MapTemplateSpec t;
  t.def = FixtureDefName(kind, subtype == 0 ? -1 : subtype);
  t.action = MaskCell(0, 0);
  t.kind = static_cast<uint32_t>(kind);
  t.subtype = static_cast<uint32_t>(subtype);
  return t;
}

// AddObject is given the Kind value as the template's number, so a template added or moved here
// needs the same change in Kind, or objects get another kind's template with their own record.
void AddTemplates(MapFileSpec& spec) {
  spec.AddTemplate(OneCell(98, 2));
  spec.AddTemplate(OneCell(53, 3));
  spec.AddTemplate(OneCell(17, 56));
  spec.AddTemplate(OneCell(33, 1));
  spec.AddTemplate(OneCell(54, 0));
  spec.AddTemplate(OneCell(79, 6));
  spec.AddTemplate(OneCell(5, 0));
  spec.AddTemplate({"hut2x1.def", MaskCell(1, 0), MaskCell(0, 0), 4, 0, 0});
  MapTemplateSpec tree = OneCell(116, 0);
  tree.action = 0;
  spec.AddTemplate(tree);
  spec.AddTemplate({"big2x2.def", 0, 0, 124, 0, 0});
  spec.AddTemplate({"big3x2.def", MaskCell(2, 1) | MaskCell(0, 1), 0, 124, 1, 0});
  spec.AddTemplate({"flat2x1.def", MaskBlock(2, 1), 0, 124, 2, 1});
}

// The data that follows an object in the file, varied by its number n: object 45 has owner 5, a
// monster's first value is 10 + 45 % 40 = 15 and a resource's is 145. Kinds without such data give
// an empty string.
std::string RecordOf(Kind kind, int n) {
  static const Army kGarrisonArmy{{{20, 15}, {21, 3}}};
  const int8_t owner = static_cast<int8_t>(n % 8);
  switch (kind) {
    case kTown: {
      Town town;
      town.owner = owner;
      return TownRecord(town);
    }
    case kMine:
    case kDwelling:
      return Owned(owner);
    case kGarrison:
      return Garrison(owner, kGarrisonArmy);
    case kMonster:
      return Monster(static_cast<uint16_t>(10 + n % 40), 1);
    case kResource:
      return Resource(static_cast<uint32_t>(100 + n % 900));
    case kArtifact:
      return Artifact();
    default:
      return "";
  }
}

// The cells an object of the kind covers, left and up from its anchor (its bottom-right cell).
void Footprint(Kind kind, int& width, int& height) {
  // These sizes follow the shapes of the templates in AddTemplates and must change with them.
  width = kind == kHut || kind == kMountain || kind == kPond ? 2 : kind == kRidge ? 3 : 1;
  height = kind == kMountain || kind == kRidge ? 2 : 1;
}

MapFileSpec PlayedMapSpec() {
  MapFileSpec spec;
  MapHeaderSpec& h = spec.header;
  h.size = kPlayedMapSize;
  h.name = "A realm at war";
  h.description = "Towns, mines and armies of eight kingdoms side by side.";
  for (int p = 0; p < 8; ++p) h.slots[p].human = h.slots[p].computer = 1;
  for (int y = 0; y < kPlayedMapSize; ++y)
    for (int x = 0; x < kPlayedMapSize; ++x) {
      MapTerrainCell& c = spec.Cell(x, y, 0);
      // Patches of 4 x 3 cells with terrains 0 to 7; cell (10, 7) gets 2 + 2 = 4. Terrain 8 is
      // left to the lake.
      c.terrain = static_cast<int8_t>((x / 4 + y / 3) % 8);
      c.picture = static_cast<uint8_t>((x * 7 + y * 3) % 16);
      c.bits = static_cast<uint8_t>((x + y) % 4);
      // Skips roads and rivers, since road row 32 and river column 45 would otherwise cross the
      // lake.
      if (InLake(x, y)) {
        c.terrain = 8;
        continue;
      }
      if (RoadRow(y)) {
        c.road = static_cast<uint8_t>(1 + x % 3);
        c.roadPicture = static_cast<uint8_t>(x % 6);
      }
      if (RiverColumn(x)) {
        c.river = static_cast<uint8_t>(1 + y % 4);
        c.riverPicture = static_cast<uint8_t>(y % 6);
      }
    }
  AddTemplates(spec);
  // An object on every 3 x 3 block, anchored at the block's middle cell, and a tree in the corner of
  // every other block; none on the lake, a road row, the row below it or a river column.
  int n = 0;
  for (int by = 0; by < kPlayedMapSize / 3; ++by)
    for (int bx = 0; bx < kPlayedMapSize / 3; ++bx) {
      // 5 and 12 share no factor, so the kinds take turns down a column as well as along a row.
      // Block (4, 3) gives 19 % 12 = 7, a hut anchored at (13, 10) that covers columns 12 and 13.
      const Kind kind = static_cast<Kind>((bx + 5 * by) % kKinds);
      const int x = 3 * bx + 1, y = 3 * by + 1;
      int width = 1, height = 1;
      Footprint(kind, width, height);
      bool clear = true;
      // Every covered cell is tested, not just the anchor: a ridge in the leftmost block would
      // reach column -1.
      for (int cy = y - height + 1; cy <= y; ++cy)
        for (int cx = x - width + 1; cx <= x; ++cx)
          clear = clear && cx >= 0 && cy >= 0 && !InLake(cx, cy) && !RoadRow(cy) && !RoadRow(cy - 1) &&
                  !RiverColumn(cx);
      // n moves on only when an object is placed, so skipped blocks leave no gaps in the cycle of
      // owners.
      if (clear) spec.AddObject(x, y, 0, static_cast<uint32_t>(kind), RecordOf(kind, n++));
      // Objects reach left and up from the middle cell, never into a block's last row, so this
      // corner is free of them.
      const int tx = 3 * bx + 2, ty = 3 * by + 2;
      if ((bx + by) % 2 == 0 && !InLake(tx, ty) && !RoadRow(ty) && !RoadRow(ty - 1) && !RiverColumn(tx))
        spec.AddObject(tx, ty, 0, kTree);
    }
  return spec;
}

// The reader gets only the stream, so the map lands in gpGame; BuildPlayedMapGame goes on with its
// own argument, which must be the same game.
int ReadPlayedMap(GzReader& in) {
  return gpGame->ReadMapFile(in);
}

}  // namespace

bool PlainTerrainCell(const type_game& game, int x, int y) {
  const type_map_cell* cell = game.map.GetCell(x, y, 0);
  // A null cell above, as at the map's top edge, counts as no road.
  const type_map_cell* above = game.map.GetCell(x, y - 1, 0);
  return cell && cell->terrainType != 8 && !cell->riverType && !cell->roadType && !(above && above->roadType);
}

bool BuildPlayedMapGame(type_game& game, std::string& error) {
  // Composed and compressed on the first call only; later calls read the same bytes again into a
  // reset game.
  static const std::string file = GzipBytes(BuildMapFile(PlayedMapSpec()));
  game.ResetForNewGame();
  gMapSizeSet = 0;
  if (ReadBytesWith(file, ReadPlayedMap, &error) != 0) return false;
  game.players[0].humanSeat = game.players[0].humanControlled = 1;
  SetCurrentPlayer(0);
  SetViewingPlayer(0);
  for (int y = 0; y < kPlayedMapSize; ++y)
    for (int x = 0; x < kPlayedMapSize; ++x)
      if (uint16_t* word = VisibilityWordAt(game.map, x, y, 0)) *word = 1;
  // A hero of every owner and class on the cells between the blocks' objects, facing every way.
  int hero = 0;
  // The starting column shifts by one from row to row (2, 3, 4, then 2 again). Occupied cells are
  // passed over without using up a hero number, so owners and classes stay in sequence; hero 21
  // has owner 5 and class 5.
  for (int y = 3; y < kPlayedMapSize && hero < 48; y += 6)
    for (int x = 2 + (y / 6) % 3; x < kPlayedMapSize && hero < 48; x += 7) {
      type_map_cell* cell = game.map.GetCell(x, y, 0);
      if (!cell || cell->objectKind != 0 || cell->terrainType == 8 || RoadRow(y)) continue;
      type_hero& h = game.heroes[hero];
      h.owner = static_cast<int8_t>(hero % 8);
      h.id = hero;
      h.heroClass = hero % 16;
      h.facing = static_cast<uint8_t>(hero % 8);
      h.x = static_cast<int16_t>(x), h.y = static_cast<int16_t>(y), h.level = 0;
      // PutOnMap is given no position, so the hero's coordinates are set before it.
      h.PutOnMap(OBJECT_KIND_HERO, hero);
      ++hero;
    }
  // Boats on the lake, of every kind: empty ones, and one with a hero of player 3 aboard.
  for (int i = 0; i < 4; ++i) {
    type_boat boat;
    boat.inUse = 1;
    boat.subtype = static_cast<uint8_t>(i % 3);
    boat.owner = static_cast<int8_t>(i + 2);
    boat.facing = static_cast<uint8_t>(2 * i);
    // The boats lie on a slant from (41, 32) to (47, 35), the last in the lake's rightmost column;
    // a fifth would be ashore.
    boat.x = static_cast<int16_t>(kLakeX0 + 1 + 2 * i), boat.y = static_cast<int16_t>(kLakeY0 + 2 + i),
    boat.level = 0;
    // Taken before the boat is appended, so it is the boat's own index in the list.
    const int index = static_cast<int>(game.boats.size());
    if (i == 3) {
      // The number after the last hero placed on land, at most 48, so none of those is
      // overwritten.
      type_hero& h = game.heroes[hero];
      h.id = hero;
      h.owner = 3;
      h.heroClass = 4;
      h.facing = 6;
      h.flags |= HERO_IN_BOAT;
      h.x = boat.x, h.y = boat.y, h.level = 0;
      boat.heroAboard = hero;
      boat.heroAboardFlag = 1;
      game.boats.push_back(boat);
      // The hero is what goes on the cell here; the boat is only in the list and refers to its
      // hero by number.
      h.PutOnMap(OBJECT_KIND_HERO, hero);
    } else {
      game.boats.push_back(boat);
      // Called on the copy in the list, because the local boat ends with this pass of the loop.
      game.boats.back().PutOnMap(OBJECT_KIND_BOAT, index);
    }
  }
  return true;
}
