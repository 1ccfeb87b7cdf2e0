// The adventure map: its cells, the object templates (a DEF sprite with its footprint masks), the placed
// objects and the map's own lists (guarded messages, monster messages, event contents, quests, timed and
// town events). Every cell knows its terrain, flags, the placed objects covering it in drawing order and
// the one object it stands for (its kind, subtype, index and data word). Heroes and boats stand on a cell
// by taking its kind and data word over and giving them back when they leave (type_map_placement).
//
// This header gives the records, the stamping of placed objects onto the cells (mapstamp.cpp), the cell
// queries (mapcell.cpp), the reader of a map file's body (mapbody.cpp) and the map's saved-game form
// (mapsave.cpp). Game thread only.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/coveringlist.h"
#include "game/mapdefs.h"
#include "game/position.h"
#include "game/quest.h"

class GzReader;
class GzWriter;
class CSprite;
class type_map_placement;

// Object kinds that the records of the game state put on or look for on a cell.
enum : int32_t {
  OBJECT_KIND_NONE = 0,
  OBJECT_KIND_COAST = 3,
  OBJECT_KIND_ARTIFACT = 5,
  OBJECT_KIND_REWARD = 6,
  OBJECT_KIND_BOAT = 8,
  OBJECT_KIND_DWELLING = 17,
  OBJECT_KIND_DWELLING4 = 20,
  OBJECT_KIND_GROUND_21 = 21,
  OBJECT_KIND_EVENT = 26,
  OBJECT_KIND_GARRISON = 33,
  OBJECT_KIND_HERO = 34,
  OBJECT_KIND_GRAIL = 36,
  OBJECT_KIND_LIGHTHOUSE = 42,
  OBJECT_KIND_GROUND_46 = 46,
  OBJECT_KIND_MINE = 53,
  OBJECT_KIND_MONSTER = 54,
  OBJECT_KIND_BOTTLE = 59,
  OBJECT_KIND_PRISON = 62,
  OBJECT_KIND_RANDOM_HERO = 70,
  OBJECT_KIND_RANDOM_RESOURCE = 76,
  OBJECT_KIND_RANDOM_TOWN = 77,
  OBJECT_KIND_RESOURCE = 79,
  OBJECT_KIND_TEACHER = 81,
  OBJECT_KIND_QUEST = 83,
  OBJECT_KIND_SEA_BANK = 85,  // a bank on the water, entered from a boat or by a hero on foot
  OBJECT_KIND_SHIPYARD = 87,
  OBJECT_KIND_SIGN = 91,
  OBJECT_KIND_SPELL_SCROLL = 93,
  OBJECT_KIND_TOWN = 98,
  OBJECT_KIND_GATE = 103,
  OBJECT_KIND_OBSTACLE = 124,
};
// Object kinds run from 0 to 164; the object-name table holds one name per kind.
constexpr int32_t MAP_OBJECT_KIND_COUNT = 165;

enum : int32_t { TERRAIN_LAVA = 7, TERRAIN_WATER = 8, TERRAIN_ROCK = 9, TERRAIN_KINDS = 10 };

// Cell flags.
enum : uint16_t {
  CELL_PICTURE_BITS = 0x003F,
  CELL_PASSABLE = 0x0040,
  CELL_ANIMATED = 0x0080,
  CELL_BLOCKED = 0x0100,
  CELL_COAST = 0x0200,
  CELL_ENTRY = 0x1000,
};
// Bit 6 of a map file's cell bits: a land cell on the coast.
constexpr uint8_t CELL_BITS_COAST = 0x40;

struct type_map_cell {
  int32_t objectData = 0;  // data word of the object the cell stands for (for a town: the town's index)
  int32_t terrainType = 0;
  uint8_t terrainPicture = 0;
  uint8_t riverType = 0;
  uint8_t riverPicture = 0;
  uint8_t roadType = 0;
  uint8_t roadPicture = 0;
  uint16_t flags = 0;
  type_covering_list covering;  // in drawing order
  int32_t objectKind = OBJECT_KIND_NONE;
  int16_t subtype = -1;
  int16_t objectIndex = -1;

  bool IsEntry() const { return (flags & CELL_ENTRY) != 0; }

  // The cell queries read the running game (gpGame): its map, heroes, boats, players and teams.
  // The entry cell of the object the cell stands for (itself when it is one); null for kinds 0, 3, 26 and
  // 36, an index that names no placed object, or an object without an entry cell on the map.
  type_map_cell* GetEntryCell();
  // For a hero (34) or a boat (8): the kind it covers (0 when it is not on the map); else the kind.
  int32_t GetBaseObjectType() const;
  // For a hero or a boat: the covered data word; else the cell's data.
  int32_t GetBaseObjectData() const;
  // For a hero or a boat: on the map and the covered cell was an entry cell; else the entry flag.
  bool IsBaseEntryCell() const;
  bool CanDig() const;
  // Only for a map event (26): whether it applies to the current player.
  bool EventAppliesToCurrentPlayer() const;
  // 33 on a two-sided garrison's entry cell (also under a hero), else the kind of the last covering
  // object of kind 21 or 46, else 0.
  int32_t GetSpecialGround() const;
  // Sets the visited bits (data bit 5 + p) of every player on the player's team; other players do nothing.
  void MarkVisitedByTeam(int player);
};

// An object template: 8 columns by 6 rows whose bottom-right cell is the object's anchor; the cell c
// columns left of and r rows above the anchor is bit 47 - 8r - c of each mask (bit i is bit i mod 8 of
// byte i div 8 in the files).
constexpr int TEMPLATE_COLUMNS = 8;
constexpr int TEMPLATE_ROWS = 6;
constexpr int TEMPLATE_CELLS = TEMPLATE_COLUMNS * TEMPLATE_ROWS;
using type_template_mask = std::bitset<TEMPLATE_CELLS>;

inline size_t TemplateBit(int column, int row) {
  return static_cast<size_t>(TEMPLATE_CELLS - 1 - TEMPLATE_COLUMNS * row - column);
}
// Six bytes of a file into a mask and back.
type_template_mask MaskFromBytes(const uint8_t bytes[6]);
void MaskToBytes(const type_template_mask& mask, uint8_t bytes[6]);

struct type_map_template {
  std::string defName;
  uint8_t width = 0;   // columns, at most 8
  uint8_t height = 0;  // rows, at most 6
  type_template_mask maskFileFirst;
  type_template_mask passability;  // set: the cell may be walked over
  type_template_mask maskFileSecond;
  type_template_mask action;  // set: the object is visited from the cell (its entry cell)
  int32_t kind = 0;
  int32_t subtype = 0;
  uint8_t flat = 0;
  uint8_t invalid = 0;  // its mask file was missing when the map was read; not saved

  bool Passable(int column, int row) const { return passability.test(TemplateBit(column, row)); }
  bool Action(int column, int row) const { return action.test(TemplateBit(column, row)); }
};

class type_map;

struct type_map_object {
  int32_t objectData = 0;
  uint8_t x = 0;  // anchor
  uint8_t y = 0;
  uint8_t level = 0;
  uint16_t templateIndex = 0;
  uint8_t randomByte = 0;

  // The first footprint cell on the map whose action bit is set, rows from the anchor row upwards and,
  // within a row, columns from the anchor leftwards; false (with -1, -1) when there is none.
  bool GetEntryCell(const type_map& map, int& cellX, int& cellY) const;
  // The entry cell with the object's level; the position's x and y are -1 without one.
  uint32_t GetEntryPosition(const type_map& map) const;
};

constexpr int MAP_MAX_GUARDED_MESSAGES = 4000;
constexpr int MAP_MAX_MONSTER_MESSAGES = 4000;
constexpr int MAP_MAX_EVENT_CONTENTS = 400;

struct type_map_guarded_message {
  std::string message;
  uint8_t hasGuards = 0;
  int32_t guardKinds[7] = {-1, -1, -1, -1, -1, -1, -1};
  int32_t guardCounts[7] = {};
};

struct type_map_monster_message {
  std::string message;
  int32_t resources[7] = {};
  int32_t artifact = -1;
};

struct type_map_event {
  type_map_guarded_message guarded;
  uint8_t hasMessage = 0;
  int32_t experience = 0;
  int32_t spellPoints = 0;
  int8_t morale = 0;
  int8_t luck = 0;
  int32_t resources[7] = {};
  uint8_t primarySkills[4] = {};
  std::vector<std::pair<int32_t, int32_t>> secondarySkills;  // skill, level
  std::vector<int32_t> artifacts;
  std::vector<int32_t> spells;
  int32_t creatureKinds[7] = {-1, -1, -1, -1, -1, -1, -1};
  int32_t creatureCounts[7] = {};
  int32_t finalWord = 0;
};

constexpr int MAP_MAX_LEVELS = 2;
// A map side: positions are stored in single bytes where 255 means none, so every cell's column and row
// must stay below 255.
constexpr int MAP_MAX_SIZE = 255;
// Placed objects are named by signed 16-bit indices in the cells, templates by 16-bit indices in the
// objects.
constexpr int MAP_MAX_OBJECTS = 32767;
constexpr int MAP_MAX_TEMPLATES = 65535;
// Lists whose saved forms count them in a byte or a signed 16-bit word, and lists with no count limit of
// their own; a map that says more fails its read.
constexpr int MAP_MAX_TOWNS = 127;
constexpr int MAP_MAX_SIGNS = 255;
constexpr int MAP_MAX_MINES = 255;
constexpr int MAP_MAX_GARRISONS = 255;
constexpr int MAP_MAX_DWELLINGS = 32767;
constexpr int MAP_MAX_EVENTS = 65535;  // timed events, town events, rumours
constexpr size_t MAP_DEF_NAME_LIMIT = 99;
constexpr size_t MAP_TOWN_NAME_LIMIT = 36;
constexpr size_t MAP_HERO_NAME_LIMIT = 99;

class type_map {
 public:
  // The cells of (two levels ? 2 : 1) x size x size fresh cells; cell (x, y, level) is number
  // (level x size + y) x size + x. Also replaces the visibility map by a zeroed one of the same shape.
  // A size outside 0..MAP_MAX_SIZE is a caller's bug.
  void Allocate(int32_t mapSize, bool twoLevels);
  // Empties the templates (releasing their sprites), the placed objects and the map's own lists.
  void ClearLists();
  // For a reader that builds each cell once, as it comes (appending to cells): sizes the map as Allocate
  // does but leaves the cells empty with room for all of them, since filling the whole map with blank
  // cells first and then overwriting them walks twice over memory larger than the caches. The cell
  // count is returned. Whatever way the read ends, FillCells then leaves the map at its full size, blank
  // cells past where the read stopped.
  size_t ReserveCells(int32_t mapSize, bool twoLevels);
  struct FillCells {
    std::vector<type_map_cell>& cells;
    size_t count;
    ~FillCells() {
      if (cells.size() < count) cells.resize(count);
    }
  };

  int32_t Levels() const { return twoLevels ? 2 : 1; }
  bool Contains(int x, int y, int level) const {
    return x >= 0 && y >= 0 && level >= 0 && x < static_cast<int>(size) && y < static_cast<int>(size) &&
           level < Levels() && !cells.empty();
  }
  bool Contains(uint32_t position) const {
    return Contains(PositionX(position), PositionY(position), PositionLevel(position));
  }
  // The cell at a position, or null when the position lies outside the map.
  type_map_cell* GetCell(int x, int y, int level) {
    if (!Contains(x, y, level)) return nullptr;
    return &cells[(static_cast<size_t>(level) * size + static_cast<size_t>(y)) * size +
                  static_cast<size_t>(x)];
  }
  const type_map_cell* GetCell(int x, int y, int level) const {
    return const_cast<type_map*>(this)->GetCell(x, y, level);
  }
  type_map_cell* GetCell(uint32_t position) {
    return GetCell(PositionX(position), PositionY(position), PositionLevel(position));
  }
  // The template of a placed object (the index was checked when the object was read).
  const type_map_template& TemplateOf(const type_map_object& object) const {
    return templates[object.templateIndex];
  }
  // Whether the template's sprite animates: more than one frame in its sprite's first group. A template
  // without a sprite (read with no sprite archive open) does not.
  bool TemplateAnimates(size_t templateIndex) const;

  // Template sprites (mapsprite.cpp). The sprites stay in step with the templates: one place per
  // template, null until its sprite is obtained, and every sprite held is released when the templates
  // are cleared. Sprites are obtained only while the resource manager has its sprite archives open: the
  // headless readers (the world tool, the fuzz targets) open the masks alone and keep null places.
  //
  // Appends a template with an empty sprite place.
  void PushTemplate(type_map_template&& t);
  // Obtains the sprite of every template that has none, by its DEF name; a name that no sprite archive
  // holds shows the default sprite after a message. The loading bar advances after a third, two thirds
  // and all of the sprites.
  void LoadTemplateSprites();
  // The same for one template, without the loading bar.
  void LoadTemplateSprite(size_t templateIndex);
  // Releases every sprite held and empties the places.
  void ReleaseTemplateSprites();

  // Stamping (mapstamp.cpp).
  // Writes one placed object into the cells of its footprint; with update the cells' data words are
  // the object's.
  void StampObject(int objectIndex, bool update);
  // Every placed object in order, after a map file is read (not after a saved game).
  void StampAllObjects();
  // Recomputes a cell from its covering objects, lifting a hero or boat standing on it first and putting
  // it back afterwards; a map event's cell is left as it is.
  void RefreshCell(type_map_cell& cell, bool update);
  // The hero or boat of the running game that stands on the cell (on the map at this very cell), or
  // null; always null for a map that is not the running game's.
  type_map_placement* StandingOn(type_map_cell& cell);
  void RecomputeCell(type_map_cell& cell, bool update);
  // A cell whose covering entry of an erased object was taken out: worked out again from what still
  // covers it, a hero or boat standing there lifted first and put back on what the cell now holds.
  void EraseObjectAt(type_map_cell& cell);
  // The depth of each cell of the object's footprint, at [row x 8 + column].
  void ComputeObjectDepths(const type_map_object& object, int8_t depths[TEMPLATE_CELLS]) const;
  // Puts a covering entry into the cell's list at its place in drawing order. The depths of the entry's
  // object may be given when the caller has them.
  void InsertCoveringEntry(type_map_cell& cell, const type_covering_entry& entry,
                           const int8_t* objectDepths = nullptr) {
    // Nearly every entry goes deeper than all the cell holds (most cells hold none): it goes last, and
    // no other object's footprint needs to be looked at.
    if (cell.covering.empty() || cell.covering.back().depth < entry.depth) {
      cell.covering.push_back(entry);
    } else {
      InsertCoveringEntryAmongOthers(cell, entry, objectDepths);
    }
  }

  // The map body of a map file (mapbody.cpp), read into the running game's map (this map must be
  // gpGame's) and the game's lists, which are emptied first: 0, or -1 with the reason in the reader.
  // Everything a file says is checked before it is used; what was read before a failure stays.
  int LoadFromMapFile(GzReader& in, int32_t mapSize, bool twoLevels);
  // Appends the cells of the next level (reserved by ReserveCells).
  int ReadTerrain(GzReader& in);
  // Templates and placed objects with their kind-specific records: 1, or -1.
  int ReadObjects(GzReader& in);
  int ReadTimedEvents(GzReader& in);

  // The saved-game form (mapsave.cpp): 0, or -1 at the first short or bad write or read. A read leaves
  // the map as read so far; the caller throws a failed load away.
  int WriteSave(GzWriter& out, int32_t mapSize, bool twoLevels) const;
  int ReadSave(GzReader& in, int32_t mapSize, bool twoLevels);

  std::vector<type_map_template> templates;
  std::vector<type_map_object> objects;
  std::vector<CSprite*> templateSprites;
  std::vector<type_map_guarded_message> guardedMessages;
  std::vector<type_map_monster_message> monsterMessages;
  std::vector<type_map_event> events;
  std::vector<type_quest> quests;
  std::vector<type_timed_event> timedEvents;
  std::vector<type_town_event> townEvents;
  std::vector<type_map_cell> cells;
  uint32_t size = 0;
  uint8_t twoLevels = 0;

 private:
  // InsertCoveringEntry where the entry does not simply go last.
  void InsertCoveringEntryAmongOthers(type_map_cell& cell, const type_covering_entry& entry,
                                      const int8_t* objectDepths);
};

// The largest template subtype a kind can have where the subtype names something: an artifact, a
// creature, a resource, a faction, a dwelling's creatures, a mine, a key colour, a teleporter channel, a
// quest's texts, a boat's sprite. Other kinds: the largest a cell's 16-bit subtype holds.
int32_t MaxTemplateSubtype(int32_t kind);

// The packed position of a record kept by its x, y and level bytes (a town, a mine, a dwelling).
template <typename Record>
uint32_t GetPlacedPosition(const Record& record) {
  return PackPosition(record.x, record.y, record.level);
}

// The element of a per-cell int32 array at a packed position: (level x map height + y) x map width + x,
// with the running game's map size.
int32_t GetTileIntAt(const int32_t* array, uint32_t position);
// The singular creature name for a count of 1, the plural otherwise; "" for a kind outside the table.
const char* GetCreatureName(int creatureKind, int count);
// Whether the artifact may be worn in the slot (0..17; another slot is a caller's bug).
bool ArtifactFitsSlot(int artifact, int slot);
inline int MaxInt(int a, int b) {
  return a > b ? a : b;
}
