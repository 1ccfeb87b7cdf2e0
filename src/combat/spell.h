// The spell table: 70 spells, ids 0..69. The battle's code fills it at start-up from sptraits.txt; the
// game state reads a spell's level and its chance of appearing in a mage guild of each town faction.
// Zero until filled. Game thread only.
#pragma once

#include <cstdint>

constexpr int SPELL_TABLE_SIZE = 70;

struct type_spell {
  int32_t level = 0;     // 1..5
  uint32_t schools = 0;  // bits 1, 2, 4, 8
  int32_t cost[4] = {};  // by school level 0..3
  int32_t values[4] = {};
  int32_t randomChoice = 0;       // may be drawn at random for a map object
  int32_t factionChance[8] = {};  // weight in the mage guild draw of each town faction
};

extern type_spell gSpellTable[SPELL_TABLE_SIZE];
