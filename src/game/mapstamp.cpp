// Stamping placed objects onto the cells of their footprints: the drawing order of the objects covering
// a cell and the one object that the cell stands for.
#include <algorithm>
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

void type_map::InsertCoveringEntry(type_map_cell& cell, const type_covering_entry& entry,
                                   const int8_t* objectDepths) {
  type_covering_list& list = cell.covering;
  int8_t depths[TEMPLATE_CELLS];
  if (!objectDepths) {
    ComputeObjectDepths(objects[entry.objectIndex], depths);
    objectDepths = depths;
  }
  // Whether the new object lies below the other one somewhere their footprints meet.
  auto liesBelow = [&](uint16_t otherIndex) {
    const type_map_object& mine = objects[entry.objectIndex];
    const type_map_object& other = objects[otherIndex];
    const type_map_template& mt = TemplateOf(mine);
    const type_map_template& ot = TemplateOf(other);
    int left = std::max({mine.x - mt.width + 1, other.x - ot.width + 1, 0});
    int right = std::min({static_cast<int>(mine.x), static_cast<int>(other.x), static_cast<int>(size) - 1});
    int top = std::max({mine.y - mt.height + 1, other.y - ot.height + 1, 0});
    int bottom = std::min({static_cast<int>(mine.y), static_cast<int>(other.y), static_cast<int>(size) - 1});
    if (left > right || top > bottom) return false;
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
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
  for (size_t i = list.size(); i-- > 0;) {
    const type_covering_entry& other = list[i];
    if (other.depth > entry.depth) continue;
    if (other.depth == entry.depth && liesBelow(other.objectIndex)) continue;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(i + 1), entry);
    return;
  }
  list.insert(list.begin(), entry);
}

void type_map::RecomputeCell(type_map_cell& cell, bool update) {
  if (update && cell.objectIndex >= 0 && static_cast<size_t>(cell.objectIndex) < objects.size())
    objects[static_cast<size_t>(cell.objectIndex)].objectData = cell.objectData;

  cell.objectIndex = -1;
  cell.objectKind = OBJECT_KIND_NONE;
  cell.flags &= static_cast<uint16_t>(~(CELL_ENTRY | CELL_BLOCKED));
  cell.flags |= CELL_PASSABLE;
  // Rock stays impassable whatever covers it.
  if (cell.terrainType == TERRAIN_ROCK) {
    cell.flags &= static_cast<uint16_t>(~CELL_PASSABLE);
    cell.flags |= CELL_BLOCKED;
  }
  if (cell.flags & CELL_COAST)
    cell.objectKind = cell.terrainType == TERRAIN_WATER ? OBJECT_KIND_NONE : OBJECT_KIND_COAST;

  for (const type_covering_entry& entry : cell.covering) {
    if (TemplateAnimates(objects[entry.objectIndex].templateIndex)) cell.flags |= CELL_ANIMATED;
  }

  auto standFor = [&](const type_covering_entry& entry) {
    const type_map_object& object = objects[entry.objectIndex];
    cell.objectIndex = static_cast<int16_t>(entry.objectIndex);
    cell.objectKind = TemplateOf(object).kind;
    cell.subtype = static_cast<int16_t>(TemplateOf(object).subtype);
    if (update) cell.objectData = object.objectData;
  };
  auto block = [&] {
    cell.flags &= static_cast<uint16_t>(~CELL_PASSABLE);
    cell.flags |= CELL_BLOCKED;
  };
  // From the last covering entry to the first: the first entry cell wins outright; otherwise the first
  // blocking part of a dwelling, garrison, mine-list object, town or shipyard, else the first blocking
  // part of anything, else the first obstacle.
  const type_covering_entry* preferred = nullptr;
  const type_covering_entry* blocker = nullptr;
  const type_covering_entry* obstacle = nullptr;
  const auto& list = cell.covering;
  for (size_t i = list.size(); i-- > 0;) {
    const type_map_template& t = TemplateOf(objects[list[i].objectIndex]);
    int column = ColumnOf(list[i]), row = RowOf(list[i]);
    if (t.Action(column, row)) {
      standFor(list[i]);
      cell.flags |= CELL_ENTRY;
      return;
    }
    if (!t.Passable(column, row)) {
      if (!preferred && IsPreferredBlocker(t.kind)) preferred = &list[i];
      if (!blocker) blocker = &list[i];
    }
    if (!obstacle && t.kind == OBJECT_KIND_OBSTACLE) obstacle = &list[i];
  }
  if (preferred || blocker) {
    standFor(preferred ? *preferred : *blocker);
    block();
  } else if (obstacle) {
    standFor(*obstacle);
  }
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
  type_map_placement* standing = StandingOn(cell);
  int32_t kind = cell.objectKind;
  int32_t data = cell.objectData;
  if (standing) standing->LiftFromMap();
  if (cell.objectKind != OBJECT_KIND_EVENT) RecomputeCell(cell, update);
  if (standing) standing->PutOnMap(kind, data);
}

void type_map::EraseObjectAt(type_map_cell& cell) {
  type_map_placement* standing = StandingOn(cell);
  if (standing) standing->LiftFromMap();
  if (cell.objectKind != OBJECT_KIND_EVENT) RecomputeCell(cell, true);
  if (standing) standing->PutOnMap(cell.objectKind, cell.objectData);
}

namespace {

// Writes the object's covering entries into the cells of its footprint. Each cell it covers is worked
// out again at once, or, with pending given, only marked there: a cell's outcome depends on its final
// list alone, so the whole map's stamping works each cell out once at the end. A map event's cell is the
// exception: it takes the event over whatever covers it, so what covers it so far is worked out first.
// The depths of the object's template may be given when the caller has them.
void StampFootprint(type_map& map, int objectIndex, bool update, std::vector<uint8_t>* pending,
                    const int8_t* templateDepths = nullptr) {
  const type_map_object& object = map.objects[static_cast<size_t>(objectIndex)];
  const type_map_template& t = map.TemplateOf(object);
  if (HasNoFootprint(t.kind)) return;
  int8_t ownDepths[TEMPLATE_CELLS];
  if (!templateDepths) {
    map.ComputeObjectDepths(object, ownDepths);
    templateDepths = ownDepths;
  }
  const int8_t* depths = templateDepths;
  for (int c = 0; c < t.width; ++c) {
    int x = object.x - c;
    for (int r = 0; r < t.height; ++r) {
      type_map_cell* cell = map.GetCell(x, object.y - r, object.level);
      if (!cell) continue;
      uint8_t* mark = pending ? &(*pending)[static_cast<size_t>(cell - map.cells.data())] : nullptr;
      if (t.kind == OBJECT_KIND_EVENT) {
        if (!t.Action(c, r)) continue;
        if (mark && *mark) {
          map.RefreshCell(*cell, update);
          *mark = 0;
        }
        cell->flags &= static_cast<uint16_t>(~(CELL_ENTRY | CELL_BLOCKED));
        cell->objectKind = OBJECT_KIND_EVENT;
        cell->objectData = object.objectData;
        continue;
      }
      type_covering_entry entry;
      entry.objectIndex = static_cast<uint16_t>(objectIndex);
      entry.templatePosition = static_cast<uint8_t>(r << 4 | c);
      entry.depth = depths[r * TEMPLATE_COLUMNS + c];
      map.InsertCoveringEntry(*cell, entry, depths);
      if (mark) {
        *mark = 1;
      } else {
        map.RefreshCell(*cell, update);
      }
    }
  }
}

}  // namespace

void type_map::StampObject(int objectIndex, bool update) {
  StampFootprint(*this, objectIndex, update, nullptr);
}

void type_map::StampAllObjects() {
  std::vector<uint8_t> pending(cells.size(), 0);
  // An object's depths come from its template alone: worked out once for each template in use.
  std::vector<int8_t> depths(templates.size() * TEMPLATE_CELLS);
  std::vector<uint8_t> depthsKnown(templates.size(), 0);
  for (size_t i = 0; i < objects.size(); ++i) {
    const type_map_object& object = objects[i];
    int8_t* templateDepths = &depths[static_cast<size_t>(object.templateIndex) * TEMPLATE_CELLS];
    if (!depthsKnown[object.templateIndex]) {
      ComputeObjectDepths(object, templateDepths);
      depthsKnown[object.templateIndex] = 1;
    }
    StampFootprint(*this, static_cast<int>(i), true, &pending, templateDepths);
  }
  for (size_t i = 0; i < cells.size(); ++i) {
    if (pending[i]) RefreshCell(cells[i], true);
  }
}
