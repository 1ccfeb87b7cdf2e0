// The cell queries of the adventure map, the entry cell of a placed object and the small table
// accessors that the map's users share.
#include "base/log.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/map.h"
#include "game/mapobjects.h"

namespace {

// Answers what lies on a map cell, also while a hero or a boat stands on it. Such a cell keeps the
// record's number in its data word, so the base queries fetch that record through gpGame and
// return the covered values it saved, while other cells answer from their own fields. Questions
// about placed objects go from an object index to map.objects and from there to the template. The
// cell queries test the global pointers before use, whereas GetTileIntAt asserts gpGame.
const type_hero* HeroOnCell(const type_map_cell& cell) {
  if (cell.objectKind != OBJECT_KIND_HERO || !gpGame) return nullptr;
  return gpGame->GetHero(cell.objectData);
}

const type_boat* BoatOnCell(const type_map_cell& cell) {
  if (cell.objectKind != OBJECT_KIND_BOAT || !gpGame) return nullptr;
  if (cell.objectData < 0 || static_cast<size_t>(cell.objectData) >= gpGame->boats.size()) return nullptr;
  return &gpGame->boats[static_cast<size_t>(cell.objectData)];
}

// The placement standing on a hero's or a boat's cell, or null for any other cell.
const type_map_placement* StandingOn(const type_map_cell& cell) {
  if (const type_hero* hero = HeroOnCell(cell)) return hero;
  return BoatOnCell(cell);
}

// Keeps a hero or boat cell whose record is not found apart from an ordinary cell: StandingOn
// gives null for both, but only the ordinary one may answer with its own fields.
bool StandsForRecord(const type_map_cell& cell) {
  return cell.objectKind == OBJECT_KIND_HERO || cell.objectKind == OBJECT_KIND_BOAT;
}

}  // namespace

// An entry cell answers with itself, even before a game exists. Other cells go through their
// object's template; the result is null for the kinds listed below, a bad object index or a
// template without an entry cell on the map.
type_map_cell* type_map_cell::GetEntryCell() {
  if (IsEntry()) return this;
  if (!gpGame) return nullptr;
  switch (objectKind) {
    case OBJECT_KIND_NONE:
    case OBJECT_KIND_COAST:
    case OBJECT_KIND_EVENT:
    case OBJECT_KIND_GRAIL:
      return nullptr;
    default:
      break;
  }
  type_map& map = gpGame->map;
  if (objectIndex < 0 || static_cast<size_t>(objectIndex) >= map.objects.size()) return nullptr;
  const type_map_object& object = map.objects[static_cast<size_t>(objectIndex)];
  int x, y;
  if (!object.GetEntryCell(map, x, y)) return nullptr;
  return map.GetCell(x, y, object.level);
}

// While the record is on the map its coveredKind is the answer. A missing record, or one that is
// off the map, gives 0 and not the hero or boat kind.
int32_t type_map_cell::GetBaseObjectType() const {
  if (!StandsForRecord(*this)) return objectKind;
  const type_map_placement* record = StandingOn(*this);
  return record && record->onMap ? record->coveredKind : 0;
}

int32_t type_map_cell::GetBaseObjectData() const {
  if (!StandsForRecord(*this)) return objectData;
  const type_map_placement* record = StandingOn(*this);
  return record ? record->coveredData : 0;
}

bool type_map_cell::IsBaseEntryCell() const {
  if (!StandsForRecord(*this)) return IsEntry();
  const type_map_placement* record = StandingOn(*this);
  return record && record->onMap && record->coveredEntry;
}

// Judges the ground under a hero or boat, since it switches on the base type. PlaceGrail counts
// and picks its cells with this test, so a change here moves the grail.
bool type_map_cell::CanDig() const {
  if (terrainType == TERRAIN_WATER || terrainType == TERRAIN_ROCK || !(flags & CELL_PASSABLE)) return false;
  switch (GetBaseObjectType()) {
    case OBJECT_KIND_NONE:
    case OBJECT_KIND_GRAIL:
      return true;
    case OBJECT_KIND_COAST:
      if (!gpGame) return true;
      // A coast cell can lie under an obstacle as well, which its own kind does not show, so the
      // covering objects are searched for one.
      for (const type_covering_entry& entry : covering) {
        if (entry.objectIndex < gpGame->map.objects.size() &&
            gpGame->map.TemplateOf(gpGame->map.objects[entry.objectIndex]).kind == OBJECT_KIND_OBSTACLE)
          return false;
      }
      return true;
    default:
      return false;
  }
}

bool type_map_cell::EventAppliesToCurrentPlayer() const {
  if (objectKind != OBJECT_KIND_EVENT || !gpCurrentPlayer) return false;
  // Bits 10-17 hold one bit per player: the player whose bit is 2 is listed when bit 11 of the
  // data word is set.
  bool listed = (static_cast<uint32_t>(objectData) >> 10) & gCurrentPlayerBit & 0xFF;
  if (gpCurrentPlayer->IsHuman()) return listed;
  // A computer player needs bit 18 as well as its own bit.
  return listed && ((objectData >> 18) & 1);
}

// An entry cell of a garrison of subtype 1 takes precedence over any covering ground. Otherwise
// the last matching entry of the covering list wins, so the order of that list matters; 0 means no
// special ground.
int32_t type_map_cell::GetSpecialGround() const {
  if (GetBaseObjectType() == OBJECT_KIND_GARRISON && IsBaseEntryCell() && subtype == 1)
    return OBJECT_KIND_GARRISON;
  if (!gpGame) return 0;
  int32_t ground = 0;
  for (const type_covering_entry& entry : covering) {
    if (entry.objectIndex >= gpGame->map.objects.size()) continue;
    int32_t kind = gpGame->map.TemplateOf(gpGame->map.objects[entry.objectIndex]).kind;
    if (kind == OBJECT_KIND_GROUND_21 || kind == OBJECT_KIND_GROUND_46) ground = kind;
  }
  return ground;
}

void type_map_cell::MarkVisitedByTeam(int player) {
  if (player < 0 || player >= MAX_PLAYERS || !gpGame) return;
  uint32_t team = gpGame->GetTeamMask(player);
  // The mask goes in from bit 5 up, the visitor bits that InitCell clears at the start. The OR
  // keeps earlier visits: a mask of 0x03 adds 0x60.
  objectData = static_cast<int32_t>(static_cast<uint32_t>(objectData) | (team << 5));
}

// Takes the first action cell in row order that lies on the map. On failure both coordinates are
// left at -1.
bool type_map_object::GetEntryCell(const type_map& map, int& cellX, int& cellY) const {
  cellX = cellY = -1;
  if (templateIndex >= map.templates.size()) return false;
  const type_map_template& t = map.templates[templateIndex];
  for (int r = 0; r < t.height; ++r) {
    for (int c = 0; c < t.width; ++c) {
      if (!t.Action(c, r)) continue;
      // Template cells count left and up from the object's anchor: with the anchor at (10, 8),
      // column 2 and row 1 give the cell (8, 7).
      int cx = x - c, cy = y - r;
      if (!map.Contains(cx, cy, level)) continue;
      cellX = cx;
      cellY = cy;
      return true;
    }
  }
  return false;
}

uint32_t type_map_object::GetEntryPosition(const type_map& map) const {
  int x, y;
  GetEntryCell(map, x, y);
  return PackPosition(x, y, level);
}

// The limit is inclusive, hence the "- 1" on the count constants. Kinds without a rule of their
// own get the largest value of a 16-bit subtype.
int32_t MaxTemplateSubtype(int32_t kind) {
  switch (kind) {
    case OBJECT_KIND_ARTIFACT:
      return ARTIFACT_COUNT - 1;
    case OBJECT_KIND_MONSTER:
      return CREATURE_KIND_COUNT - 1;
    case OBJECT_KIND_RESOURCE:
      return RESOURCE_COUNT - 1;
    case OBJECT_KIND_TOWN:
    case 9:   // key gate
    case 10:  // key giver
      return 7;
    case OBJECT_KIND_DWELLING:
      return DWELLING1_SUBTYPES - 1;
    case OBJECT_KIND_DWELLING4:
      return DWELLING4_SUBTYPES - 1;
    case OBJECT_KIND_MINE:
      return 7;
    case 43:  // teleporter channels
    case 44:
    case 45:
      return 2;
    case OBJECT_KIND_QUEST:
      return QUEST_TEXT_SETS - 1;
    case OBJECT_KIND_BOAT:         // a sprite variant in a byte
    case OBJECT_KIND_RANDOM_TOWN:  // a faction in a byte, drawn again when the game starts
      return 255;
    default:
      return INT16_MAX;
  }
}

// The array must hold one value per cell, row by row and then level by level; the index is not
// checked. With size 36, level 1, y 2 and x 3 the index is (36 + 2) * 36 + 3 = 1371.
int32_t GetTileIntAt(const int32_t* array, uint32_t position) {
  VORLIX_ASSERT(gpGame);
  int64_t size = gpGame->map.size;
  int64_t index = (PositionLevel(position) * size + PositionY(position)) * size + PositionX(position);
  return array[index];
}

// Only a count of exactly 1 takes the singular, so 0 takes the plural. The pointer leads into the
// creature table's own string: the caller must not free it or keep it across a change of that
// table.
const char* GetCreatureName(int creatureKind, int count) {
  if (!IsCreatureKind(creatureKind)) return "";
  const type_creature& creature = gCreatureTable[creatureKind];
  return count == 1 ? creature.singularName.c_str() : creature.pluralName.c_str();
}

bool ArtifactFitsSlot(int artifact, int slot) {
  VORLIX_ASSERT(slot >= 0 && slot < ARTIFACT_SLOT_COUNT);
  if (!IsArtifactId(artifact)) return false;
  // One bit per slot: a slots value of 0b101 fits slots 0 and 2.
  return (gArtifactTable[artifact].slots >> slot) & 1;
}
