// The spell table: 70 spells, ids 0..69 (0..9 adventure spells, 10..69 combat spells). Read once at
// start-up from sptraits.txt; the game state reads a spell's level, its schools, its cost and values by
// school level and its chance of appearing in a mage guild of each town faction. Zero until filled.
// Game thread only.
#pragma once

#include <cstdint>

#include "game/owned_text.h"
#include "game/tablerows.h"

constexpr int SPELL_TABLE_SIZE = 70;

// School bits of a spell.
enum : uint32_t { SCHOOL_AIR = 1, SCHOOL_FIRE = 2, SCHOOL_WATER = 4, SCHOOL_EARTH = 8 };

struct type_spell {
  type_owned_text name;            // column 0
  type_owned_text descriptions[4];  // by school level 0..3, columns 28..31 when the row has them
  int32_t level = 0;     // 1..5
  uint32_t schools = 0;  // bits 1, 2, 4, 8
  int32_t cost[4] = {};  // by school level 0..3
  int32_t powerFactor = 0;
  int32_t values[4] = {};         // base strength by school level 0..3
  int32_t randomChoice = 0;       // may be drawn at random for a map object
  int32_t factionChance[8] = {};  // weight in the mage guild draw of each town faction
  int32_t computerValue[4] = {};  // by school level 0..3
};

extern type_spell gSpellTable[SPELL_TABLE_SIZE];

// sptraits.txt: rows 0..4 headings, spells 0..9 at rows 5..14, three heading rows, spells 10..69 at rows
// 18..77, three more heading rows and ten rows of creature abilities (81..90). Columns: 0 name, 1 short
// name, 2 level, 3..6 the schools earth, water, fire, air (a cell that starts with neither the end nor a
// blank marks it), 7..10 costs, 11 power factor, 12..15 values, 16..23 guild chances, 24..27 computer
// values, 28..31 descriptions.
constexpr int SPELL_TRAITS_MIN_ROWS = 91;
// The numbers of spells 0..69 from the rows; on any error nothing of the table changes.
bool FillSpellTraits(const SpreadsheetRows& rows);
// Reads sptraits.txt through the resource manager.
bool LoadSpellTraits();
