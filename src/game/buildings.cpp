/*
 * Builds the per-faction building masks and growth records from fixed lists, fills the building
 * costs from spreadsheet rows and maps dwellings to creature kinds. The include and requirement
 * lists are text, which ApplyList walks with ReadNumber, adding to the masks as it goes.
 * CompleteGrowthBuildingTable finds its dwellings through GetFactionDwellingIndex, which searches
 * the results of GetFactionCreature. The mask and growth builders reset their tables before
 * filling them, while FillBuildingTable replaces the costs only once every row has parsed.
 */
#include "game/buildings.h"

#include <cstdlib>
#include <cstring>

#include "base/log.h"

uint64_t gBuildingImplied[TOWN_FACTIONS][BUILDING_COUNT];
uint64_t gBuildingRequirements[TOWN_FACTIONS][BUILDING_COUNT];
uint64_t gFactionBuildings[TOWN_FACTIONS];

const int GROWTH_BUILDING_IDS[GROWTH_BUILDINGS] = {18, 19, 24, 25};
type_growth_building gGrowthBuildings[TOWN_FACTIONS][GROWTH_BUILDINGS];

// Each row gives either one wood and one ore or a single unit of one other resource; the gold
// column is 0 throughout.
const int32_t gResourceSiloOutput[TOWN_FACTIONS][7] = {
    {1, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 1, 0}, {0, 1, 0, 0, 0, 0, 0},
    {1, 0, 1, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0, 0}, {1, 0, 1, 0, 0, 0, 0}, {1, 0, 1, 0, 0, 0, 0},
};

int32_t gBuildingCosts[TOWN_FACTIONS][BUILDING_COUNT][7];

namespace {

// The lists in the form "b(p, q); c; ...": building b names p and q (what it includes, or what it
// requires); a building without a list names nothing. A later entry builds on the masks of the
// buildings it names, so the masks come out transitive.
const char* const kCommonIncludes =
    "1(0); 2(1); 3(2); 4(3); 8(7); 9(8); 11(10); 12(11); 13(12); 19(18); 25(24); 37(30); 38(31); 39(32); "
    "40(33); 41(34); 42(35); 43(36)";

// Applied on top of the common list, so an entry here may use masks made there. For faction 0, 39
// already includes 32, so 19(39, 18) ends with 18, 32 and 39.
const char* const kFactionIncludes[TOWN_FACTIONS] = {
    "22(5); 18(32); 19(39, 18)", "18(31); 19(38, 18); 24(34); 25(41, 24); 21(17)",
    "18(31); 19(38, 18)",        "18(30); 19(37, 18); 24(32); 25(39, 24)",
    "18(30); 19(37, 18)",        "18(30); 19(37, 18)",
    "18(30); 19(37, 18)",        "18(30); 19(37, 18)",
};

// These lists also define which buildings a faction has, so a building that requires nothing still
// needs its bare entry. Adjacent literals join into one string; only the comma after the last one
// ends a faction's list.
const char* const kFactionRequirements[TOWN_FACTIONS] = {
    "0; 1(0); 2(1); 3(2); 6; 5; 22(5); 14; 15(14); 16; 17(6); 7; 8(7); 9(8); 11(5); 12(11, 16, 0, 14); "
    "13(12, 9); 30(7); 37(30); 31(30); 38(31); 33(30, 16); 40(33); 32(33); 18(32); 39(32); 19(39); 21(33); "
    "35(21); 42(35); 34(33, 0); 41(34); 36(34); 43(36); 26",
    "7; 8(7); 9(8); 5; 16; 14; 15(14); 0; 1(0); 2(1); 3(2); 4(3); 17; 21(17); 11(5); 12(11, 0, 16, 14); "
    "13(12, 9); 30(7); 37(30); 31(30); 18(31); 22(18); 38(31); 19(38); 32(30); 39(32); 34(32); 24(34); "
    "41(34); 25(41); 33(32); 40(33); 35(33, 34); 42(35); 36(35, 1); 43(36, 2); 26",
    "7; 21(7); 8(7); 9(8); 0; 22(0); 23(0); 1(0); 2(1); 3(2); 4(3); 5; 16; 14; 15(14); 17(14); 11(5); "
    "12(11, 14, 16, 0); 13(12, 9); 30(7); 37(30); 31(30); 18(31); 38(31); 19(38); 32(30); 39(32); "
    "33(31, 32, 0); 40(33, 22); 34(33); 41(34); 35(33); 42(35); 36(34, 35); 43(36); 26",
    "7; 21(7); 8(7); 22(8); 9(8); 5; 16; 14; 15(14); 0; 23(0); 1(0); 2(1); 3(2); 4(3); 11(5); "
    "12(11, 16, 14, 0); 13(12, 9); 30(7); 18(30); 37(30); 19(37); 32(30); 24(32); 39(32); 25(39); 31(30); "
    "38(31); 33(31); 40(33); 35(33, 0); 42(35); 34(33); 41(34, 1); 36(34, 35); 43(36); 26",
    "7; 17(7); 8(7); 9(8); 5; 16; 14; 15(14); 6; 0; 21(0); 1(0); 2(1); 3(2); 4(3); 11(5); "
    "12(11, 14, 16, 0); 13(12, 9); 30(7); 22(30); 18(22); 37(30); 19(37, 22); 32(30); 39(32); 31(30); "
    "38(31); 33(31); 40(33, 21); 34(31, 0); 41(34); 35(33, 34); 42(35); 36(35); 43(36); 26",
    "7; 8(7); 9(8); 22; 23; 5; 16; 14; 15(14); 17(14); 0; 21(0); 1(0); 2(1); 3(2); 4(3); 11(5); "
    "12(11, 16, 14, 0); 13(12, 9); 30(7); 18(30); 37(30); 19(37); 32(30); 39(32); 31(30); 38(31); "
    "33(32, 31); 40(33); 34(33); 41(34); 35(33); 42(35); 36(34, 35, 1); 43(36, 2); 26",
    "7; 17(7); 23(7); 8(7); 9(8); 5; 16; 22(16); 14; 15(14); 21(14); 0; 1(0); 2(1); 11(5); "
    "12(11, 0, 14, 16); 13(12, 9); 30(7); 18(30); 37(30); 19(37); 31(30); 38(31, 37); 34(31); 41(34); "
    "36(34); 43(36); 32(30); 39(32, 16); 33(32); 40(33, 0); 35(33); 42(35); 26",
    "7; 21(7); 22(21); 8(7); 9(8); 5; 16; 14; 15(14); 0; 1(0); 2(1); 11(5); 17(11, 21); "
    "12(11, 14, 16, 0); 6; 13(12, 9); 30(7); 18(30); 37(30, 5); 19(37); 31(30); 38(31); 35(31); 42(35); "
    "32(30); 39(32); 33(32); 40(33); 34(32, 31); 41(34, 15); 36(35, 33); 43(36); 26",
};

// Reads one building id and moves p past it and the blanks after it, so the caller finds the
// punctuation or the end of the list at p.
int ReadNumber(const char*& p) {
  while (*p == ' ') ++p;
  char* end = nullptr;
  long value = strtol(p, &end, 10);
  // The range matters because the id is used both as an index into the masks and as a shift count.
  VORLIX_ASSERT(end != p && value >= 0 && value < BUILDING_COUNT);
  p = end;
  while (*p == ' ') ++p;
  return static_cast<int>(value);
}

// Walks a list; each entry adds to masks[b] every building it names with that building's own mask. With
// members given, every b listed joins it.
void ApplyList(const char* list, uint64_t* masks, uint64_t* members) {
  const char* p = list;
  while (*p) {
    int building = ReadNumber(p);
    if (members) *members |= BuildingBit(building);
    if (*p == '(') {
      ++p;
      for (;;) {
        int named = ReadNumber(p);
        // The named building's mask is taken as it stands now, so its own entry must come earlier.
        // With 8(7); 9(8), building 9 gets 8 and, through the mask of 8, also 7; in the reverse
        // order it would miss 7.
        masks[building] |= BuildingBit(named) | masks[named];
        if (*p == ',') {
          ++p;
          continue;
        }
        VORLIX_ASSERT(*p == ')');
        ++p;
        break;
      }
    }
    while (*p == ' ') ++p;
    if (*p == ';') ++p;
  }
}

}  // namespace

void BuildImpliedBuildingMasks() {
  for (int faction = 0; faction < TOWN_FACTIONS; ++faction) {
    // ApplyList only adds bits, so old ones must be cleared for a repeated run to give the same
    // masks.
    for (uint64_t& mask : gBuildingImplied[faction]) mask = 0;
    ApplyList(kCommonIncludes, gBuildingImplied[faction], nullptr);
    ApplyList(kFactionIncludes[faction], gBuildingImplied[faction], nullptr);
  }
}

void BuildBuildingRequirementMasks() {
  for (int faction = 0; faction < TOWN_FACTIONS; ++faction) {
    for (uint64_t& mask : gBuildingRequirements[faction]) mask = 0;
    gFactionBuildings[faction] = 0;
    ApplyList(kFactionRequirements[faction], gBuildingRequirements[faction], &gFactionBuildings[faction]);
  }
}

void CompleteGrowthBuildingTable() {
  // The fixed records of buildings 18 and 24 (creature kind, weekly bonus); kind -1 where a faction has
  // no building 24.
  static const int32_t kFixed[TOWN_FACTIONS][2][2] = {
      {{4, 3}, {-1, 0}},  {{16, 4}, {22, 2}}, {{30, 4}, {-1, 0}}, {{42, 8}, {46, 3}},
      {{56, 6}, {-1, 0}}, {{70, 7}, {-1, 0}}, {{84, 8}, {-1, 0}}, {{98, 6}, {-1, 0}},
  };
  for (int faction = 0; faction < TOWN_FACTIONS; ++faction) {
    for (int pair = 0; pair < 2; ++pair) {
      // Pair 0 fills records 0 and 1 (buildings 18 and 19), pair 1 records 2 and 3 (24 and 25),
      // matching GROWTH_BUILDING_IDS.
      type_growth_building& plain = gGrowthBuildings[faction][2 * pair];
      type_growth_building& upgraded = gGrowthBuildings[faction][2 * pair + 1];
      plain = type_growth_building{};
      upgraded = type_growth_building{};
      int kind = kFixed[faction][pair][0];
      int dwelling = GetFactionDwellingIndex(faction, kind);
      // Both records were reset above, so skipping here leaves them at kind and dwelling -1 with
      // bonus 0. A dwelling of 7 or more is already an upgraded one, and adding 7 to it would
      // leave the range 0..13.
      if (kind < 0 || dwelling < 0 || dwelling >= 7) continue;
      plain = type_growth_building{kind, kFixed[faction][pair][1], dwelling};
      // For faction 0, kind 4 is dwelling 2, so the upgraded record gets kind 5, dwelling 9 and
      // the same bonus of 3.
      upgraded = type_growth_building{GetFactionCreature(faction, dwelling + 7), plain.bonus, dwelling + 7};
    }
  }
}

int GetFactionDwellingIndex(int faction, int creatureKind) {
  // GetFactionCreature returns -1 for a faction out of range; without this test a kind of -1 would
  // match that and yield dwelling 0.
  if (creatureKind < 0) return -1;
  for (int dwelling = 0; dwelling < 14; ++dwelling) {
    if (GetFactionCreature(faction, dwelling) == creatureKind) return dwelling;
  }
  return -1;
}

bool FillBuildingTable(const SpreadsheetRows& rows) {
  if (!NeedRows("building.txt", rows, BUILDING_TABLE_MIN_ROWS)) return false;
  // Starts at zero, so buildings 26..29, which none of the loops below read, keep a cost of 0.
  int32_t costs[TOWN_FACTIONS][BUILDING_COUNT][7] = {};
  auto read = [&](size_t index, int32_t out[7]) {
    TableRow row{rows[index], "building.txt", index};
    if (!row.Need(7)) return false;
    for (int resource = 0; resource < 7; ++resource) out[resource] = row.Int(static_cast<size_t>(resource));
    return true;
  };
  for (int faction = 0; faction < TOWN_FACTIONS; ++faction) {
    for (int building = 0; building <= 16; ++building) {
      if (!read(static_cast<size_t>(93 + building), costs[faction][building])) return false;
    }
    for (int building = 17; building <= 25; ++building) {
      // Each faction's block is 11 rows apart but only nine are read: building 18 of faction 2 is
      // at row 4 + 22 + 1 = 27.
      if (!read(static_cast<size_t>(4 + 11 * faction + building - 17), costs[faction][building])) return false;
    }
    // The last read, building 43 of faction 7, is row 114 + 112 + 13 = 239, the last row that
    // BUILDING_TABLE_MIN_ROWS guarantees. A change to this layout must change that constant too.
    for (int building = 30; building < BUILDING_COUNT; ++building) {
      if (!read(static_cast<size_t>(114 + 16 * faction + building - 30), costs[faction][building])) return false;
    }
  }
  memcpy(gBuildingCosts, costs, sizeof costs);
  return true;
}

int GetFactionCreature(int faction, int dwellingIndex) {
  static const int kFaction7Plain[7] = {98, 100, 104, 106, 102, 108, 110};
  if (faction < 0 || faction >= TOWN_FACTIONS || dwellingIndex < 0 || dwellingIndex >= 14) return -1;
  int plainIndex = dwellingIndex % 7;
  // Each faction owns 14 consecutive kinds, each plain one directly followed by its upgrade: index
  // 8 of faction 2 gives 28 + 2 = 30, then 31. Faction 7 needs the list because its dwelling order
  // differs from its kind order; its index 4 is kind 102 and index 11 is 103.
  int plain = faction == 7 ? kFaction7Plain[plainIndex] : 14 * faction + 2 * plainIndex;
  return dwellingIndex < 7 ? plain : plain + 1;
}
