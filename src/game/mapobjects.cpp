// The operations of the stateful map-object records: dwellings with their weekly refresh and growth
// bonus, the boats, the finders by position and the army strength.
#include "game/mapobjects.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "base/byte_reader.h"
#include "base/gz_stream.h"
#include "base/log.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/replay.h"
#include "net/netmsg.h"

// Sets up, refreshes, saves and looks up the state of dwellings and boats, and puts a number on an
// army. A dwelling takes its creatures from the two tables here and its stock and guards from
// gCreatureTable; one shared helper then passes the extra growth to its owner's towns. That bonus
// follows the owner field, so it is taken away before the field changes and given after. Boats sit
// in a list whose free slots are reused, and are known by their slot number. The finders scan in
// order and return an index or -1.
const int32_t kDwellingCreatures[DWELLING1_SUBTYPES] = {
    106, 96, 74, 66,  68, 10, 14, 112, 12,  94,  54,  104, 16, 113, 52, 18, 114, 30, 36, 86,
    98,  84, 44, 102, 26, 4,  72, 46,  110, 42,  100, 34,  80, 76,  78, 8,  38,  48, 90, 88,
    50,  82, 92, 28,  40, 22, 70, 115, 60,  108, 20,  24,  64, 62,  56, 58, 0,   2,  6};
// The first kind of a row counts for the whole dwelling: its faction decides on guards, and it is
// the creature whose growth the towns gain.
const int32_t kDwelling4Creatures[DWELLING4_SUBTYPES][4] = {{112, 114, 113, 115}, {32, 33, 116, 117}};

// --- dwellings ---

void type_dwelling::SetOwner(int player) {
  VORLIX_ASSERT(objectType == DWELLING_ONE_CREATURE || objectType == DWELLING_FOUR_CREATURES);
  guards.Clear();
  for (int32_t& creature : creatures) creature = -1;
  if (objectType == DWELLING_ONE_CREATURE) {
    VORLIX_ASSERT(subtype >= 0 && subtype < DWELLING1_SUBTYPES);
    creatures[0] = kDwellingCreatures[subtype];
  } else {
    VORLIX_ASSERT(subtype >= 0 && subtype < DWELLING4_SUBTYPES);
    for (int i = 0; i < 4; ++i) creatures[i] = kDwelling4Creatures[subtype][i];
  }
  // With the owner cleared first, RemoveGrowthBonus below finds no owner and touches no town, so
  // just the new player's towns change. For player -1 the two are equal and the block is skipped.
  owner = -1;
  flagByte = 255;
  Refresh();
  if (player != owner) {
    RemoveGrowthBonus();
    owner = static_cast<int8_t>(player);
    AddGrowthBonus();
  }
}

void type_dwelling::Refresh() {
  // Guards are built from nothing each time, so repeated refreshes do not pile up stacks.
  guards.Clear();
  for (int i = 0; i < 4; ++i) {
    if (!IsCreatureKind(creatures[i])) continue;
    const type_creature& creature = gCreatureTable[creatures[i]];
    // The stock is replaced, not added to: creatures left over do not carry into the next week. A
    // growth of 4 gives 4 available and, if guarded, 12 guards.
    available[i] = static_cast<int16_t>(creature.growth);
    // The level is this slot's, but the faction is that of the first slot, so a neutral first
    // creature leaves all the slots unguarded.
    bool guarded = creature.level >= 4 && IsCreatureKind(creatures[0]) &&
                   gCreatureTable[creatures[0]].faction != FACTION_NEUTRAL;
    if (guarded) guards.Add(creatures[i], 3 * creature.growth);
  }
}

namespace {

// The signed amount lets one function give and take the bonus. It does nothing without a running
// game, an owner or a first creature, or when that creature is neutral.
void ChangeGrowthBonus(const type_dwelling& dwelling, int amount) {
  if (!gpGame || dwelling.owner < 0 || !IsCreatureKind(dwelling.creatures[0])) return;
  int32_t faction = gCreatureTable[dwelling.creatures[0]].faction;
  if (faction == FACTION_NEUTRAL) return;
  for (type_town& town : gpGame->towns) {
    if (town.owner == dwelling.owner && town.faction == faction) town.AddDwellingGrowth(dwelling.creatures[0], amount);
  }
}

}  // namespace

void type_dwelling::AddGrowthBonus() {
  ChangeGrowthBonus(*this, 1);
}

void type_dwelling::RemoveGrowthBonus() {
  ChangeGrowthBonus(*this, -1);
}

bool type_dwelling::Write(GzWriter& out) const {
  bool ok = out.WriteU8(static_cast<uint8_t>(owner)) && out.WriteU8(static_cast<uint8_t>(objectType)) &&
            out.WriteU8(static_cast<uint8_t>(subtype));
  // A kind takes one byte: an empty slot's -1 is stored as 255, and the signed read in Read makes
  // it -1 again.
  for (int32_t creature : creatures) ok = ok && out.WriteU8(static_cast<uint8_t>(creature));
  for (int16_t n : available) ok = ok && out.WriteU16(static_cast<uint16_t>(n));
  uint8_t army[ARMY_SAVED_SIZE];
  guards.Serialize(army);
  return ok && out.WriteU8(x) && out.WriteU8(y) && out.WriteU8(level) && out.WriteBytes(army, sizeof army) &&
         out.WriteU8(flagByte);
}

bool type_dwelling::Read(GzReader& in) {
  // The fields go into a local record that replaces this one in a single assignment after the last
  // check.
  type_dwelling d;
  uint8_t type, sub;
  if (!in.ReadI8(d.owner, "dwelling owner") || !in.CheckRange(d.owner, -1, 7, "dwelling owner") ||
      !in.ReadU8(type, "dwelling type") || !in.ReadU8(sub, "dwelling subtype"))
    return false;
  // The type is neither 17 nor 20 here, so a check against the range 17 to 17 must fail; it is
  // called for the error it reports.
  if (type != DWELLING_ONE_CREATURE && type != DWELLING_FOUR_CREATURES)
    return in.CheckRange(type, DWELLING_ONE_CREATURE, DWELLING_ONE_CREATURE, "dwelling type");
  // The limit depends on the type: subtype 2 is accepted for type 17 but refused for type 20,
  // whose table has two rows.
  int subtypes = type == DWELLING_ONE_CREATURE ? DWELLING1_SUBTYPES : DWELLING4_SUBTYPES;
  if (!in.CheckRange(sub, 0, subtypes - 1, "dwelling subtype")) return false;
  d.objectType = static_cast<int8_t>(type);
  d.subtype = static_cast<int8_t>(sub);
  for (int32_t& creature : d.creatures) {
    if (!in.ReadI8As32(creature, "dwelling creature") ||
        !in.CheckRange(creature, -1, CREATURE_KIND_COUNT - 1, "dwelling creature"))
      return false;
  }
  for (int16_t& n : d.available) {
    if (!in.ReadI16(n, "available creatures")) return false;
  }
  uint8_t army[ARMY_SAVED_SIZE];
  if (!in.ReadU8(d.x, "dwelling x") || !in.ReadU8(d.y, "dwelling y") ||
      !in.ReadU8(d.level, "dwelling level") || !in.ReadBytes(army, sizeof army, "dwelling guards") ||
      !in.ReadU8(d.flagByte, "dwelling flag byte"))
    return false;
  type_record_bounds bounds = CurrentRecordBounds();
  // 255 in all three is the default of a record not yet placed and is let through; 255 in just one
  // or two goes to the bounds check.
  bool nowhere = d.x == 255 && d.y == 255 && d.level == 255;
  if (!nowhere && !bounds.Contains(d.x, d.y, d.level))
    return in.Fail("dwelling: its position lies outside the map");
  ByteReader guards(army, sizeof army);
  if (!d.guards.Deserialize(guards)) return in.Fail("dwelling guards: " + guards.Error());
  *this = d;
  return true;
}

// --- finders ---

namespace {

template <typename Record>
int FindRecordAt(const std::vector<Record>& records, int x, int y, int level) {
  // The first match wins: of two records on one cell, the lower index is returned.
  for (size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    if (r.x == x && r.y == y && r.level == level) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

int type_game::FindMineAt(int x, int y, int level) const {
  return FindRecordAt(mines, x, y, level);
}

int type_game::FindDwellingAt(int x, int y, int level) const {
  return FindRecordAt(dwellings, x, y, level);
}

int FindHeroAt(uint32_t position) {
  if (!gpGame) return -1;
  for (int h = 0; h < HERO_COUNT; ++h) {
    const type_hero& hero = gpGame->heroes[h];
    if (PositionsEqual(PackPosition(hero.x, hero.y, hero.level), position)) return h;
  }
  return -1;
}

// --- boats ---

int type_game::AllocBoat() {
  // The slot is not marked in use here, so a second call before the caller sets inUse returns the
  // same index.
  for (size_t i = 0; i < boats.size(); ++i) {
    if (!boats[i].inUse) return static_cast<int>(i);
  }
  if (boats.size() >= MAX_BOATS) return -1;
  type_boat boat;
  boat.x = boat.y = boat.level = -1;
  // Growing the list may move it, so references to boats must be taken after this call, as
  // CreateBoat does.
  boats.push_back(boat);
  return static_cast<int>(boats.size() - 1);
}

int CreateBoat(int x, int y, int level, int owner, bool quiet, int subtype) {
  VORLIX_ASSERT(gpGame);
  int index = gpGame->AllocBoat();
  if (index < 0) return -1;
  type_boat& boat = gpGame->boats[static_cast<size_t>(index)];
  uint32_t position = PackPosition(x, y, level);
  if (!quiet) {
    if (gNetworkGame && gLocalTurn) {
      std::vector<uint8_t> payload;
      uint32_t player = static_cast<uint32_t>(gCurrentPlayerIndex);
      // Position, then player, four bytes each with the low byte first: player 2 is sent as 2, 0,
      // 0, 0.
      for (int i = 0; i < 4; ++i) payload.push_back(static_cast<uint8_t>(position >> (8 * i)));
      for (int i = 0; i < 4; ++i) payload.push_back(static_cast<uint8_t>(player >> (8 * i)));
      std::vector<uint8_t> message = BuildNetMsg(NET_MSG_CREATE_BOAT, payload);
      SendNetMsgToAllPeers(message);
    }
    RecordShowBoat(index, position);
  }
  // A reused slot still holds its former boat's values, so the fields are set anew before
  // PutOnMap, which comes last.
  boat.subtype = static_cast<uint8_t>(subtype);
  boat.x = static_cast<int16_t>(x);
  boat.y = static_cast<int16_t>(y);
  boat.level = static_cast<int16_t>(level);
  boat.owner = static_cast<int8_t>(owner);
  boat.onMap = 0;
  boat.coveredKind = 0;
  boat.coveredEntry = 0;
  boat.coveredData = 0;
  boat.index = static_cast<uint8_t>(index);
  boat.inUse = 1;
  boat.facing = 2;
  boat.heroAboard = -1;
  boat.heroAboardFlag = 0;
  boat.PutOnMap(OBJECT_KIND_BOAT, index);
  return index;
}

int CountBoats() {
  if (!gpGame) return 0;
  // Free slots stay in the list, so its size cannot serve as the count.
  return static_cast<int>(std::count_if(gpGame->boats.begin(), gpGame->boats.end(),
                                        [](const type_boat& boat) { return boat.inUse != 0; }));
}

type_boat* FindBoatOfHero(int hero, int flag) {
  if (!gpGame) return nullptr;
  for (type_boat& boat : gpGame->boats) {
    if (boat.inUse && boat.heroAboard == hero && boat.heroAboardFlag == flag) return &boat;
  }
  return nullptr;
}

// --- army strength ---

int ArmyStrengthValue(const type_army& army, const type_hero* hero) {
  int64_t total = 0;
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    if (!IsCreatureKind(army.kind[i]) || army.count[i] <= 0) continue;
    // The product is made in 64 bits and clamped at the end: 2,000,000 creatures worth 2,000 each
    // come to 4,000,000,000 and return INT_MAX.
    total += static_cast<int64_t>(army.count[i]) * gCreatureTable[army.kind[i]].armyValue;
  }
  if (hero) total += 500;
  return static_cast<int>(std::clamp<int64_t>(total, INT_MIN, INT_MAX));
}
