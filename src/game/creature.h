// The creature table: 122 creature kinds, each with a part built into the program (faction, level,
// sound prefix, sprite, flags) and a part read at start-up from crtraits.txt (names, costs, values,
// growth, battle figures). Kinds 0..111 are the town creatures of the eight factions, 14 each; kinds
// 112..121 are neutral. The table is filled once at start-up and read everywhere afterwards.
// Game thread only.
#pragma once

#include <cstdint>

#include "game/owned_text.h"
#include "game/tablerows.h"

constexpr int CREATURE_KIND_COUNT = 122;
constexpr int RESOURCE_COUNT = 7;
constexpr int RESOURCE_GOLD = 6;
constexpr int FACTION_COUNT = 8;
constexpr int FACTION_NEUTRAL = -1;

// The flag bits that the rules of the game state read; the battle reads the others.
constexpr uint32_t CREATURE_SHOOTS = 0x4;
constexpr uint32_t CREATURE_WAR_MACHINE = 0x40;
constexpr uint32_t CREATURE_NO_MORALE = 0x20000;
constexpr uint32_t CREATURE_UNDEAD = 0x40000;

struct type_creature {
  int32_t faction = FACTION_NEUTRAL;  // 0..7, -1 neutral
  int32_t level = 0;                  // the dwelling level 0..6
  const char* soundPrefix = "";       // four letters naming the creature's sound samples
  const char* spriteName = "";        // the creature's DEF sprite
  uint32_t flags = 0;
  type_owned_text singularName;       // crtraits.txt cell 0
  type_owned_text pluralName;         // cell 1
  type_owned_text abilityText;        // cell 22
  int16_t cost[RESOURCE_COUNT] = {};  // cells 2..8, index 6 gold
  int16_t combatValue = 0;            // cell 9, the battle's unit valuation
  int16_t armyValue = 0;              // cell 10, what type_army::GetFightValue sums
  int32_t growth = 0;                 // cell 11, creatures added per week
  int16_t hordeGrowth = 0;            // cell 12
  int32_t hitPoints = 0;              // cell 13
  int32_t speed = 0;                  // cell 14
  int32_t attack = 0;                 // cell 15
  int32_t defence = 0;                // cell 16
  int32_t damageLow = 0;              // cell 17
  int32_t damageHigh = 0;             // cell 18
  int32_t shots = 0;                  // cell 19
  int32_t mapGroupLow = 0;            // cell 20: fewest creatures of a wandering group on the map
  int32_t mapGroupHigh = 0;           // cell 21: most
};

// Holds the fixed part from program start; the read part after LoadCreatureTable.
extern type_creature gCreatureTable[CREATURE_KIND_COUNT];
// The battle sprite's name of a kind, fixed in the program; "" outside the table.
const char* CreatureSpriteName(int kind);
// The native terrain of a faction, indexed by faction + 1 (-1 neutral .. 7).
extern const int32_t gTownNativeTerrain[FACTION_COUNT + 1];

inline bool IsCreatureKind(int kind) {
  return kind >= 0 && kind < CREATURE_KIND_COUNT;
}
// One of the 56 non-upgraded town creatures: kind 14 x faction + 2 x dwelling.
bool IsBaseTownCreature(int kind);
// kind + 1 for a non-upgraded town creature, else -1.
int GetUpgradedCreature(int kind);
// The native terrain of a faction -1..7; -1 for anything else.
int32_t GetFactionNativeTerrain(int faction);

// crtraits.txt: the rows of the kinds in blocks of 14 with three skipped rows between.
constexpr int CREATURE_TABLE_MIN_ROWS = 151;
// The crtraits.txt row of a kind.
int GetCreatureRow(int kind);
// Reads the read part of one creature from its row (23 cells, 0..22); false when the row is short.
bool ParseCreatureRow(type_creature& creature, const TableRow& row);

// The flags of the kinds whose flags the rules do not fix come from a table of the data set's own,
// crflags.txt: two heading rows, then row 2 + kind with the flags as a decimal number in cell 1. The
// kinds whose flags are fixed keep them whatever that table says.
constexpr const char* CREATURE_FLAGS_TABLE = "crflags.txt";
constexpr int CREATURE_FLAGS_MIN_ROWS = 2 + CREATURE_KIND_COUNT;
bool HasFixedCreatureFlags(int kind);

// Fills the whole table from the two tables' rows; on any error nothing of the table changes.
bool FillCreatureTable(const SpreadsheetRows& traits, const SpreadsheetRows& flags);
// Reads crtraits.txt and crflags.txt through the resource manager. False when a table is missing or
// short.
bool LoadCreatureTable();
