/*
 * Turns text pictures into a filled game map. A first pass checks the shape and the characters and
 * touches only the result and the error text. The second empties the game's map lists, allocates
 * the map and fills the cells row by row, recording where each character stands. Gates, guarded
 * cells and heroes follow, because they depend on the finished grid. An object kept in a list of
 * the game is stamped on its cell with its index in that list, so the two must be written
 * together.
 */
#include "support/text_map.h"

#include "adventure/searcharray.h"
#include "game/buildings.h"
#include "game/fogofwar.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/mapobjects.h"

namespace {

constexpr int kKindCursedGround = 21;
constexpr int kKindMagicPlains = 46;
constexpr int kKindResource = 79;
constexpr int kKindTwoWay = 45;
constexpr int kKindWhirlpool = 111;
constexpr int kKindKeyGate = 9;
constexpr int kGateFaction = 3;

struct Ground {
  char mark;
  int32_t terrain;
  uint8_t road;
};
// The ground under each character, and also the list of characters a picture may use: one that is
// missing here is rejected before the map is built. A new character needs a row here even if the
// switch below gives it an object.
constexpr Ground kGrounds[] = {
    {'.', 2, 0}, {'d', 0, 0}, {'s', 1, 0}, {'n', 3, 0}, {'w', 4, 0}, {'r', 5, 0}, {'u', 6, 0},
    {'l', 7, 0}, {'~', 8, 0}, {'#', 9, 0}, {'x', 2, 0}, {'?', 2, 0}, {'=', 2, 3}, {'-', 2, 1},
    {':', 2, 2}, {'C', 4, 3}, {'%', 4, 0}, {'*', 2, 0}, {'H', 2, 0}, {'E', 2, 0}, {'F', 2, 0}, {'M', 2, 0},
    {'R', 2, 0}, {'G', 2, 0}, {'g', 2, 0}, {'T', 2, 0}, {'t', 2, 0}, {'K', 2, 0}, {'B', 8, 0},
    {'S', 8, 0}, {'O', 2, 0}, {'W', 8, 0}, {'U', 2, 0}, {'k', 2, 0},
};

// Returns nullptr for an unknown character. The fill loop can dereference the result unchecked
// because the checking pass has already looked up each character.
const Ground* GroundOf(char mark) {
  for (const Ground& g : kGrounds) {
    if (g.mark == mark) return &g;
  }
  return nullptr;
}

void Stamp(type_map_cell& cell, int32_t kind, int32_t data, int16_t subtype = 0) {
  cell.objectKind = kind;
  cell.objectData = data;
  cell.subtype = subtype;
  // The flag is added to those already set, so a cell's base flags must be assigned before it is
  // stamped.
  cell.flags |= CELL_ENTRY;
}

// One placed object of a one-cell template of the kind, covering the cell.
void Cover(type_map& map, type_map_cell& cell, int32_t kind) {
  // Each covered cell gets a template and an object of its own. Both are appended first, so that
  // size minus one is the index the next link in the chain stores.
  type_map_template t;
  t.width = t.height = 1;
  t.passability.set();
  t.kind = kind;
  map.PushTemplate(std::move(t));
  type_map_object object;
  object.templateIndex = static_cast<uint16_t>(map.templates.size() - 1);
  map.objects.push_back(object);
  type_covering_entry entry;
  entry.objectIndex = static_cast<uint16_t>(map.objects.size() - 1);
  cell.covering.push_back(entry);
}

int NextFreeHero(type_game& game) {
  // Hero 0 is kept for 'H', so the search starts at 1. A hero counts as free only with a negative
  // owner and no place on the map; -1 means none is left.
  for (int h = 1; h < HERO_COUNT; ++h) {
    if (game.heroes[h].owner < 0 && !game.heroes[h].onMap) return h;
  }
  return -1;
}

void PlaceHero(type_game& game, int hero, int player, uint32_t position) {
  type_hero& record = game.heroes[hero];
  record.id = hero;
  record.AddToMap(player, position, true);
}

int AddTown(type_game& game, type_map_cell& cell, uint32_t position, bool withGate) {
  // The index is taken before the push, so the town's id, the cell's data and the player's town
  // list all name the same entry.
  int index = static_cast<int>(game.towns.size());
  type_town town;
  town.id = static_cast<uint8_t>(index);
  town.x = static_cast<uint8_t>(PositionX(position));
  town.y = static_cast<uint8_t>(PositionY(position));
  town.level = static_cast<uint8_t>(PositionLevel(position));
  town.faction = kGateFaction;
  town.owner = 0;
  if (withGate) town.usable |= BuildingBit(BUILDING_22);
  game.towns.push_back(town);
  Stamp(cell, OBJECT_KIND_TOWN, index);
  type_player& player = game.players[0];
  // Towns past the player's limit still stand on the map and in the game's list, but the player's
  // own list does not name them.
  if (player.townCount < PLAYER_MAX_TOWNS) player.towns[player.townCount++] = static_cast<int8_t>(index);
  return index;
}

}  // namespace

uint32_t TextMap::At(char mark, size_t i) const {
  // Looks up with find, since operator[] would insert an empty list and is not available on a
  // const map.
  auto it = marks.find(mark);
  if (it == marks.end() || i >= it->second.size()) return NO_POSITION;
  return it->second[i];
}

std::vector<std::string> FilledPicture(int size, char fill) {
  return std::vector<std::string>(static_cast<size_t>(size), std::string(static_cast<size_t>(size), fill));
}

bool BuildTextMap(type_game& game, const std::vector<std::vector<std::string>>& levels, TextMap& out,
                  std::string& error) {
  // The result is emptied first, so a rejected picture leaves no marks of an earlier map behind.
  out = TextMap{};
  out.hero = NO_POSITION;
  if (levels.empty() || levels.size() > MAP_MAX_LEVELS) {
    error = "one or two levels";
    return false;
  }
  const size_t size = levels[0].size();
  if (size == 0 || size > MAP_MAX_SIZE) {
    error = "no rows or too many";
    return false;
  }
  // All levels are checked before anything in the game changes, so a false return leaves the game
  // as it was.
  for (const std::vector<std::string>& picture : levels) {
    if (picture.size() != size) {
      error = "levels of different sizes";
      return false;
    }
    for (const std::string& row : picture) {
      if (row.size() != size) {
        error = "a row of " + std::to_string(row.size()) + " cells in a picture of " + std::to_string(size);
        return false;
      }
      for (char c : row) {
        if (!GroundOf(c)) {
          error = std::string("no cell is drawn '") + c + "'";
          return false;
        }
      }
    }
  }
  for (int p = 0; p < MAX_PLAYERS; ++p) game.header.team[p] = static_cast<int8_t>(p);
  game.towns.clear();
  for (type_player& player : game.players) player.townCount = 0;
  game.garrisons.clear();
  for (auto& list : game.twoWayTeleporters) list.clear();
  game.seaTeleporters.clear();
  game.gatePositions.clear();
  game.gatePartners.clear();
  game.map.ClearLists();
  game.map.Allocate(static_cast<int32_t>(size), levels.size() == 2);
  SetMapSize(static_cast<int32_t>(size));
  type_map& map = game.map;
  // Gate positions wait here by level, because a gate's partner is known only when both levels
  // have been read.
  std::vector<uint32_t> gates[MAP_MAX_LEVELS];
  for (size_t level = 0; level < levels.size(); ++level) {
    for (size_t y = 0; y < size; ++y) {
      for (size_t x = 0; x < size; ++x) {
        const char mark = levels[level][y][x];
        const Ground& ground = *GroundOf(mark);
        const int ix = static_cast<int>(x), iy = static_cast<int>(y), il = static_cast<int>(level);
        const uint32_t position = PackPosition(ix, iy, il);
        type_map_cell& cell = *map.GetCell(ix, iy, il);
        cell.terrainType = ground.terrain;
        cell.roadType = ground.road;
        // Assigned, not added: this drops any old flags and gives the cases below a passable cell
        // to add to or replace.
        cell.flags = CELL_PASSABLE;
        // Eight low bits stand for the eight players' sight; '?' clears them all.
        if (uint16_t* word = VisibilityWordAt(map, position)) *word = mark == '?' ? 0 : 0xFF;
        out.marks[mark].push_back(position);
        switch (mark) {
          case 'x':
            cell.flags = CELL_BLOCKED;
            break;
          case '%':
            Cover(map, cell, kKindCursedGround);
            break;
          case '*':
            Cover(map, cell, kKindMagicPlains);
            break;
          case 'M':
            Stamp(cell, OBJECT_KIND_MONSTER, 0);
            break;
          case 'R':
            Stamp(cell, kKindResource, 0);
            break;
          case 'G':
          case 'g': {
            type_map_garrison garrison;
            garrison.owner = mark == 'G' ? 0 : 1;
            garrison.x = static_cast<uint8_t>(x);
            garrison.y = static_cast<uint8_t>(y);
            garrison.level = static_cast<uint8_t>(level);
            game.garrisons.push_back(garrison);
            Stamp(cell, OBJECT_KIND_GARRISON, static_cast<int32_t>(game.garrisons.size() - 1));
            break;
          }
          case 'T':
          case 't':
            AddTown(game, cell, position, mark == 't');
            break;
          case 'K':
            // Sets only the kind, without Stamp, so the cell does not become an entry.
            cell.objectKind = OBJECT_KIND_COAST;
            break;
          case 'B': {
            Stamp(cell, OBJECT_KIND_BOAT, 0);
            break;
          }
          case 'S':
            cell.flags |= CELL_BOAT_SPOT;
            break;
          case 'O':
            // The list's size before the push is the new entry's index: the first teleporter
            // stores 0, the second 1.
            Stamp(cell, kKindTwoWay, static_cast<int32_t>(game.twoWayTeleporters[0].size()), 0);
            game.twoWayTeleporters[0].push_back(position);
            break;
          case 'W':
            Stamp(cell, kKindWhirlpool, static_cast<int32_t>(game.seaTeleporters.size()));
            game.seaTeleporters.push_back(position);
            break;
          case 'U':
            gates[level].push_back(position);
            break;
          case 'k':
            Stamp(cell, kKindKeyGate, 0, 0);
            break;
          default:
            break;
        }
      }
    }
  }
  // Gates pair in reading order across the levels.
  if (levels.size() == 2 && gates[0].size() == gates[1].size()) {
    // Reached only with two levels holding equally many 'U' cells; otherwise those cells stay
    // plain grass without an object.
    const size_t pairs = gates[0].size();
    for (size_t level = 0; level < 2; ++level) {
      for (uint32_t position : gates[level]) {
        int32_t index = static_cast<int32_t>(game.gatePositions.size());
        game.gatePositions.push_back(position);
        Stamp(*map.GetCell(position), OBJECT_KIND_GATE, index);
      }
    }
    // The upper half of the list belongs to level 1, so partners lie a fixed distance apart. With
    // 3 pairs, entry 1 gets partner 4 and entry 4 gets partner 1.
    for (size_t i = 0; i < 2 * pairs; ++i)
      game.gatePartners.push_back(static_cast<int32_t>(i < pairs ? i + pairs : i - pairs));
  }
  // Has to wait for the whole grid, since the loop above assigns each cell's flags afresh and
  // would wipe marks set on cells still to come.
  game.MarkMonsterGuardedCells();
  // Heroes last: they stand on what the cells show.
  for (char mark : {'H', 'F', 'E'}) {
    for (uint32_t position : out.marks[mark]) {
      int hero = mark == 'H' ? 0 : NextFreeHero(game);
      // Only one 'H' can place hero 0, and once the free heroes run out the remaining marks are
      // skipped. Heroes are not reset here, so a hero 0 already on the map is left alone.
      if (hero < 0 || (mark == 'H' && game.heroes[0].onMap)) continue;
      PlaceHero(game, hero, mark == 'E' ? 1 : 0, position);
    }
  }
  out.hero = out.At('H');
  return true;
}
