// Stamping placed objects onto the cells of their footprints: the drawing order of the objects covering
// a cell and the one object that the cell stands for.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "game/game.h"
#include "game/map.h"

namespace {

bool HasNoFootprint(int32_t kind) {
  return kind == OBJECT_KIND_BOAT || kind == OBJECT_KIND_HERO || kind == OBJECT_KIND_GRAIL ||
         kind == OBJECT_KIND_RANDOM_HERO;
}

// Kinds whose blocking cells stand for them before any other blocking object: dwellings, garrisons, the
// objects kept with the mines, towns and shipyards.
bool IsPreferredBlocker(int32_t kind) {
  switch (kind) {
    case OBJECT_KIND_DWELLING:
    case OBJECT_KIND_DWELLING4:
    case OBJECT_KIND_GARRISON:
    case OBJECT_KIND_LIGHTHOUSE:
    case OBJECT_KIND_MINE:
    case OBJECT_KIND_RANDOM_TOWN:
    case OBJECT_KIND_SHIPYARD:
    case OBJECT_KIND_TOWN:
      return true;
    default:
      return false;
  }
}

int ColumnOf(const type_covering_entry& entry) {
  return entry.templatePosition & 0xF;
}
int RowOf(const type_covering_entry& entry) {
  return entry.templatePosition >> 4;
}

}  // namespace

void type_map::ComputeObjectDepths(const type_map_object& object, int8_t depths[TEMPLATE_CELLS]) const {
  std::fill(depths, depths + TEMPLATE_CELLS, int8_t{0});
  const type_map_template& t = TemplateOf(object);
  if (t.flat) return;
  for (int c = 0; c < t.width; ++c) {
    for (int r = 0; r < t.height; ++r) {
      int8_t depth;
      if (r == 0) {
        depth = 1;
      } else if (!t.Passable(c, r) && t.Passable(c, r - 1)) {
        depth = 1;
      } else {
        depth = static_cast<int8_t>(depths[(r - 1) * TEMPLATE_COLUMNS + c] + 1);
      }
      if (c >= 1 && t.Passable(c, r) && !t.Passable(c - 1, r)) depth = depths[r * TEMPLATE_COLUMNS + c - 1];
      depths[r * TEMPLATE_COLUMNS + c] = depth;
    }
  }
}

namespace {

// Puts the entry into the list at its place in drawing order, where it does not simply go last: behind
// every deeper entry, and behind an entry of the same depth whose object the new one lies below
// somewhere their footprints meet.
template <typename LiesBelow>
void InsertAmongOthers(type_covering_list& list, const type_covering_entry& entry,
                       const LiesBelow& liesBelow) {
  for (size_t i = list.size(); i-- > 0;) {
    const type_covering_entry& other = list[i];
    if (other.depth > entry.depth) continue;
    if (other.depth == entry.depth && liesBelow(other.objectIndex)) continue;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(i + 1), entry);
    return;
  }
  list.insert(list.begin(), entry);
}

// The cells where the footprints of two objects on one level meet, clipped to the map: false when they
// do not meet.
struct type_meeting {
  int left, right, top, bottom;
  type_meeting(const type_map& map, const type_map_object& mine, const type_map_object& other) {
    const type_map_template& mt = map.TemplateOf(mine);
    const type_map_template& ot = map.TemplateOf(other);
    const int last = static_cast<int>(map.size) - 1;
    left = std::max({mine.x - mt.width + 1, other.x - ot.width + 1, 0});
    right = std::min({static_cast<int>(mine.x), static_cast<int>(other.x), last});
    top = std::max({mine.y - mt.height + 1, other.y - ot.height + 1, 0});
    bottom = std::min({static_cast<int>(mine.y), static_cast<int>(other.y), last});
  }
  bool Empty() const { return left > right || top > bottom; }
};

}  // namespace

void type_map::InsertCoveringEntryAmongOthers(type_map_cell& cell, const type_covering_entry& entry,
                                              const int8_t* objectDepths) {
  int8_t depths[TEMPLATE_CELLS];
  if (!objectDepths) {
    ComputeObjectDepths(objects[entry.objectIndex], depths);
    objectDepths = depths;
  }
  // Whether the new object lies below the other one somewhere their footprints meet, by the other's
  // entries in the cells there as they stand.
  auto liesBelow = [&](uint16_t otherIndex) {
    const type_map_object& mine = objects[entry.objectIndex];
    const type_meeting meeting(*this, mine, objects[otherIndex]);
    if (meeting.Empty()) return false;
    for (int y = meeting.top; y <= meeting.bottom; ++y) {
      for (int x = meeting.left; x <= meeting.right; ++x) {
        const type_map_cell* there = GetCell(x, y, mine.level);
        if (!there) continue;
        int8_t myDepth = objectDepths[(mine.y - y) * TEMPLATE_COLUMNS + (mine.x - x)];
        for (const type_covering_entry& e : there->covering) {
          if (e.objectIndex == otherIndex && myDepth < e.depth) return true;
        }
      }
    }
    return false;
  };
  InsertAmongOthers(cell.covering, entry, liesBelow);
}

namespace {

// What a covering entry's place in its template makes of the cell: bits of one byte, so that working a
// cell out looks a covering object up once.
enum : uint8_t {
  ROLE_ACTION = 1,     // the object is visited from here: the cell is its entry cell
  ROLE_BLOCKS = 2,     // not passable here
  ROLE_PREFERRED = 4,  // not passable here, and of a kind that stands for a blocked cell before others
  ROLE_OBSTACLE = 8,   // an obstacle's cell
  ROLE_ANIMATES = 16,  // the object's sprite animates
};

uint8_t RoleOf(const type_map_template& t, bool animates, int column, int row) {
  uint8_t role = animates ? ROLE_ANIMATES : 0;
  if (t.Action(column, row)) role |= ROLE_ACTION;
  if (!t.Passable(column, row)) {
    role |= ROLE_BLOCKS;
    if (IsPreferredBlocker(t.kind)) role |= ROLE_PREFERRED;
  }
  if (t.kind == OBJECT_KIND_OBSTACLE) role |= ROLE_OBSTACLE;
  return role;
}

// What working a cell out asks of the template of a covering object, read from the map's templates as
// they are.
class type_live_templates {
 public:
  explicit type_live_templates(const type_map& map) : map_(map) {}
  uint8_t Role(size_t t, const type_covering_entry& entry) const {
    return RoleOf(map_.templates[t], map_.TemplateAnimates(t), ColumnOf(entry), RowOf(entry));
  }
  int32_t Kind(size_t t) const { return map_.templates[t].kind; }
  int32_t Subtype(size_t t) const { return map_.templates[t].subtype; }

 private:
  const type_map& map_;
};

// The same gathered once for every template, for a caller that works out many cells: a sprite's frame
// count and a template's masks are then not looked up again for every covering entry. Also each
// template's depths, for stamping.
class type_gathered_templates {
 public:
  explicit type_gathered_templates(const type_map& map) : facts_(map.templates.size()) {
    for (size_t t = 0; t < facts_.size(); ++t) {
      const type_map_template& from = map.templates[t];
      type_facts& facts = facts_[t];
      facts.kind = from.kind;
      facts.subtype = from.subtype;
      const bool animates = map.TemplateAnimates(t);
      for (int r = 0; r < TEMPLATE_ROWS; ++r) {
        for (int c = 0; c < TEMPLATE_COLUMNS; ++c) facts.roles[r * TEMPLATE_COLUMNS + c] = RoleOf(from, animates, c, r);
      }
    }
  }
  uint8_t Role(size_t t, const type_covering_entry& entry) const {
    return facts_[t].roles[RowOf(entry) * TEMPLATE_COLUMNS + ColumnOf(entry)];
  }
  int32_t Kind(size_t t) const { return facts_[t].kind; }
  int32_t Subtype(size_t t) const { return facts_[t].subtype; }
  // An object's depths come from its template alone: filled for each template in use by the caller.
  int8_t* Depths(size_t t) { return facts_[t].depths; }
  const int8_t* Depths(size_t t) const { return facts_[t].depths; }

 private:
  struct type_facts {
    int32_t kind;
    int32_t subtype;
    uint8_t roles[TEMPLATE_CELLS];  // at [row x 8 + column]
    int8_t depths[TEMPLATE_CELLS];
  };
  std::vector<type_facts> facts_;
};

// The cell's outcome is worked out in locals and written once at the end: the covering entries are
// bytes, which a store to the cell might change as far as the compiler knows, so writing the cell as it
// goes would read the list again after every store. Inlined where it is called: stamping a whole map
// works out tens of thousands of cells, most of them in a few instructions.
template <typename Templates>
[[gnu::always_inline]] inline void WorkOutCell(type_map& map, type_map_cell& cell, bool update, const Templates& templates) {
  std::vector<type_map_object>& objects = map.objects;
  if (update && cell.objectIndex >= 0 && static_cast<size_t>(cell.objectIndex) < objects.size())
    objects[static_cast<size_t>(cell.objectIndex)].objectData = cell.objectData;

  int16_t objectIndex = -1;
  int32_t objectKind = OBJECT_KIND_NONE;
  int16_t subtype = cell.subtype;
  int32_t objectData = cell.objectData;
  uint16_t flags = static_cast<uint16_t>((cell.flags & ~(CELL_ENTRY | CELL_BLOCKED)) | CELL_PASSABLE);
  // Rock stays impassable whatever covers it.
  if (cell.terrainType == TERRAIN_ROCK) flags = static_cast<uint16_t>((flags & ~CELL_PASSABLE) | CELL_BLOCKED);
  if (flags & CELL_COAST) objectKind = cell.terrainType == TERRAIN_WATER ? OBJECT_KIND_NONE : OBJECT_KIND_COAST;

  const type_covering_entry* const list = cell.covering.data();
  const size_t count = cell.covering.size();

  auto standFor = [&](const type_covering_entry& entry) {
    const type_map_object& object = objects[entry.objectIndex];
    objectIndex = static_cast<int16_t>(entry.objectIndex);
    objectKind = templates.Kind(object.templateIndex);
    subtype = static_cast<int16_t>(templates.Subtype(object.templateIndex));
    if (update) objectData = object.objectData;
  };
  // From the last covering entry to the first: the first entry cell wins outright; otherwise the first
  // blocking part of a dwelling, garrison, mine-list object, town or shipyard, else the first blocking
  // part of anything, else the first obstacle. The cell animates when any covering object does, so the
  // walk goes on past the entry cell for that alone.
  const type_covering_entry* entryCell = nullptr;
  const type_covering_entry* preferred = nullptr;
  const type_covering_entry* blocker = nullptr;
  const type_covering_entry* obstacle = nullptr;
  if (count == 1) {
    // Most covered cells: one object, whose role here decides alone.
    const uint8_t role = templates.Role(objects[list[0].objectIndex].templateIndex, list[0]);
    if (role & ROLE_ANIMATES) flags |= CELL_ANIMATED;
    if (role & ROLE_ACTION) {
      entryCell = list;
    } else if (role & ROLE_BLOCKS) {
      blocker = list;
    } else if (role & ROLE_OBSTACLE) {
      obstacle = list;
    }
  }
  for (size_t i = count > 1 ? count : 0; i-- > 0;) {
    const uint8_t role = templates.Role(objects[list[i].objectIndex].templateIndex, list[i]);
    if (role & ROLE_ANIMATES) flags |= CELL_ANIMATED;
    if (entryCell) continue;
    if (role & ROLE_ACTION) {
      entryCell = &list[i];
      continue;
    }
    if (role & ROLE_BLOCKS) {
      if (!preferred && (role & ROLE_PREFERRED)) preferred = &list[i];
      if (!blocker) blocker = &list[i];
    }
    if (!obstacle && (role & ROLE_OBSTACLE)) obstacle = &list[i];
  }
  if (entryCell) {
    standFor(*entryCell);
    flags |= CELL_ENTRY;
  } else if (preferred || blocker) {
    standFor(preferred ? *preferred : *blocker);
    flags = static_cast<uint16_t>((flags & ~CELL_PASSABLE) | CELL_BLOCKED);
  } else if (obstacle) {
    standFor(*obstacle);
  }
  cell.flags = flags;
  cell.objectIndex = objectIndex;
  cell.objectKind = objectKind;
  cell.subtype = subtype;
  cell.objectData = objectData;
}

template <typename Templates>
void RefreshCellWith(type_map& map, type_map_cell& cell, bool update, const Templates& templates) {
  // Only a hero or a boat stands on a cell: the common case asks no more.
  type_map_placement* standing = cell.objectKind == OBJECT_KIND_HERO || cell.objectKind == OBJECT_KIND_BOAT
                                     ? map.StandingOn(cell)
                                     : nullptr;
  int32_t kind = cell.objectKind;
  int32_t data = cell.objectData;
  if (standing) standing->LiftFromMap();
  if (cell.objectKind != OBJECT_KIND_EVENT) WorkOutCell(map, cell, update, templates);
  if (standing) standing->PutOnMap(kind, data);
}

}  // namespace

void type_map::RecomputeCell(type_map_cell& cell, bool update) {
  WorkOutCell(*this, cell, update, type_live_templates(*this));
}

type_map_placement* type_map::StandingOn(type_map_cell& cell) {
  type_map_placement* standing = nullptr;
  if (!gpGame || &gpGame->map != this) return nullptr;
  if (cell.objectKind == OBJECT_KIND_HERO) {
    standing = gpGame->GetHero(cell.objectData);
  } else if (cell.objectKind == OBJECT_KIND_BOAT && cell.objectData >= 0 &&
             static_cast<size_t>(cell.objectData) < gpGame->boats.size()) {
    standing = &gpGame->boats[static_cast<size_t>(cell.objectData)];
  }
  // A record stands here only when it is on the map at this very cell.
  if (standing && (!standing->onMap || GetCell(standing->placedPosition) != &cell)) standing = nullptr;
  return standing;
}

void type_map::RefreshCell(type_map_cell& cell, bool update) {
  RefreshCellWith(*this, cell, update, type_live_templates(*this));
}

void type_map::EraseObjectAt(type_map_cell& cell) {
  type_map_placement* standing = StandingOn(cell);
  if (standing) standing->LiftFromMap();
  if (cell.objectKind != OBJECT_KIND_EVENT) RecomputeCell(cell, true);
  if (standing) standing->PutOnMap(cell.objectKind, cell.objectData);
}

namespace {

// The cells of an object's footprint that lie on the map: columns c and rows r from the anchor with
// 0 <= x - c < size and 0 <= y - r < size; the cell c columns left of and r rows above the anchor is
// anchor - r x size - c. Empty when the object's level is not on the map.
struct type_footprint {
  int firstColumn = 0, lastColumn = -1, firstRow = 0, lastRow = -1;
  size_t anchor = 0;

  type_footprint(const type_map& map, const type_map_object& object, const type_map_template& t) {
    if (!map.Contains(0, 0, object.level)) return;
    const int last = static_cast<int>(map.size) - 1;
    firstColumn = std::max(0, object.x - last);
    lastColumn = std::min(t.width - 1, static_cast<int>(object.x));
    firstRow = std::max(0, object.y - last);
    lastRow = std::min(t.height - 1, static_cast<int>(object.y));
    anchor = (static_cast<size_t>(object.level) * map.size + object.y) * map.size + object.x;
  }
  size_t At(const type_map& map, int c, int r) const {
    return anchor - static_cast<size_t>(r) * map.size - static_cast<size_t>(c);
  }
};

// What stamping the whole map at once knows ahead: the facts and depths of each template, and which
// cells hold covering entries (a bit for each cell, in the cells' order), so that only those are worked
// out at the end.
struct type_whole_map_stamp {
  explicit type_whole_map_stamp(const type_map& map) : templates(map), covered((map.cells.size() + 63) / 64) {}
  const int8_t* DepthsOf(const type_map_object& object) const { return templates.Depths(object.templateIndex); }
  type_gathered_templates templates;
  std::vector<uint64_t> covered;
};

// InsertCoveringEntry while the whole map is stamped. Every object stamped so far has its entry in each
// cell of its footprint on the map, with its template's depth there, and none has been taken out: where
// two footprints meet, the other object's depth is its template's, and no cell needs to be looked at.
void InsertWhileStampingAll(type_map& map, type_map_cell& cell, const type_covering_entry& entry,
                            const type_whole_map_stamp& whole) {
  if (cell.covering.empty() || cell.covering.back().depth < entry.depth) {
    cell.covering.push_back(entry);
    return;
  }
  const type_map_object& mine = map.objects[entry.objectIndex];
  const int8_t* const myDepths = whole.DepthsOf(mine);
  auto liesBelow = [&](uint16_t otherIndex) {
    const type_map_object& other = map.objects[otherIndex];
    const int8_t* const otherDepths = whole.DepthsOf(other);
    const type_meeting meeting(map, mine, other);
    for (int y = meeting.top; y <= meeting.bottom; ++y) {
      for (int x = meeting.left; x <= meeting.right; ++x) {
        if (myDepths[(mine.y - y) * TEMPLATE_COLUMNS + (mine.x - x)] <
            otherDepths[(other.y - y) * TEMPLATE_COLUMNS + (other.x - x)])
          return true;
      }
    }
    return false;
  };
  InsertAmongOthers(cell.covering, entry, liesBelow);
}

// Writes the object's covering entries into the cells of its footprint, each cell it covers worked out
// again at once. Stamping the whole map writes the entries of other objects itself and works every
// covered cell out once at the end (a cell's outcome depends on its final list alone); only a map event
// comes here then (whole given): it takes its cell over whatever covers it, so what covers it so far is
// worked out first.
void StampFootprint(type_map& map, int objectIndex, bool update, const type_whole_map_stamp* whole) {
  const type_map_object& object = map.objects[static_cast<size_t>(objectIndex)];
  const type_map_template& t = map.TemplateOf(object);
  if (HasNoFootprint(t.kind)) return;
  const type_footprint footprint(map, object, t);
  type_map_cell* const cells = map.cells.data();
  if (t.kind == OBJECT_KIND_EVENT) {
    for (int c = footprint.firstColumn; c <= footprint.lastColumn; ++c) {
      for (int r = footprint.firstRow; r <= footprint.lastRow; ++r) {
        if (!t.Action(c, r)) continue;
        type_map_cell& cell = cells[footprint.At(map, c, r)];
        if (whole && !cell.covering.empty()) RefreshCellWith(map, cell, update, whole->templates);
        cell.flags &= static_cast<uint16_t>(~(CELL_ENTRY | CELL_BLOCKED));
        cell.objectKind = OBJECT_KIND_EVENT;
        cell.objectData = object.objectData;
      }
    }
    return;
  }
  int8_t depths[TEMPLATE_CELLS];
  map.ComputeObjectDepths(object, depths);
  for (int c = footprint.firstColumn; c <= footprint.lastColumn; ++c) {
    for (int r = footprint.firstRow; r <= footprint.lastRow; ++r) {
      type_map_cell& cell = cells[footprint.At(map, c, r)];
      type_covering_entry entry;
      entry.objectIndex = static_cast<uint16_t>(objectIndex);
      entry.templatePosition = static_cast<uint8_t>(r << 4 | c);
      entry.depth = depths[r * TEMPLATE_COLUMNS + c];
      map.InsertCoveringEntry(cell, entry, depths);
      map.RefreshCell(cell, update);
    }
  }
}

}  // namespace

void type_map::StampObject(int objectIndex, bool update) {
  StampFootprint(*this, objectIndex, update, nullptr);
}

void type_map::StampAllObjects() {
  type_whole_map_stamp whole(*this);
  // An object's depths come from its template alone: worked out once for each template in use.
  std::vector<uint8_t> known(templates.size(), 0);
  for (const type_map_object& object : objects) {
    if (known[object.templateIndex]) continue;
    ComputeObjectDepths(object, whole.templates.Depths(object.templateIndex));
    known[object.templateIndex] = 1;
  }
  // What the loops need is kept in locals: the covering entries are bytes, which a store might change
  // as far as the compiler knows, so members read in the loops would be read again after every store.
  type_map_cell* const all = cells.data();
  const size_t side = size;
  const size_t objectCount = objects.size();
  uint64_t* const covered = whole.covered.data();
  for (size_t i = 0; i < objectCount; ++i) {
    const type_map_object& object = objects[i];
    const type_map_template& t = TemplateOf(object);
    if (HasNoFootprint(t.kind) || t.kind == OBJECT_KIND_EVENT) {
      StampFootprint(*this, static_cast<int>(i), true, &whole);
      continue;
    }
    const type_footprint footprint(*this, object, t);
    const int8_t* const depths = whole.DepthsOf(object);
    const int lastColumn = footprint.lastColumn, firstRow = footprint.firstRow, lastRow = footprint.lastRow;
    type_covering_entry entry;
    entry.objectIndex = static_cast<uint16_t>(i);
    for (int c = footprint.firstColumn; c <= lastColumn; ++c) {
      // Up the column from its first row on the map: one row up is one map side back.
      size_t at = footprint.anchor - static_cast<size_t>(firstRow) * side - static_cast<size_t>(c);
      for (int r = firstRow; r <= lastRow; ++r, at -= side) {
        type_map_cell& cell = all[at];
        entry.templatePosition = static_cast<uint8_t>(r << 4 | c);
        entry.depth = depths[r * TEMPLATE_COLUMNS + c];
        if (cell.covering.empty()) {
          covered[at / 64] |= uint64_t{1} << (at % 64);
          cell.covering.push_back(entry);
        } else {
          InsertWhileStampingAll(*this, cell, entry, whole);
        }
      }
    }
  }
  // Every covered cell worked out once, in the cells' own order. A cell worked out for a map event
  // before is the event's, which working out leaves alone.
  for (size_t word = 0; word < whole.covered.size(); ++word) {
    for (uint64_t bits = whole.covered[word]; bits != 0; bits &= bits - 1)
      RefreshCellWith(*this, all[word * 64 + static_cast<size_t>(std::countr_zero(bits))], true, whole.templates);
  }
}
