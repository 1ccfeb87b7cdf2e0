// The artifact table (127 artifacts, id 0 the spell book) and the names of the 18 body slots, read at
// start-up from artraits.txt and artslots.txt. Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "game/owned_text.h"
#include "game/tablerows.h"

constexpr int ARTIFACT_COUNT = 127;
constexpr int ARTIFACT_SLOT_COUNT = 18;

// Artifact classes, as bits: a class mask names several.
enum : int32_t {
  ARTIFACT_CLASS_SPECIAL = 1,
  ARTIFACT_CLASS_TREASURE = 2,
  ARTIFACT_CLASS_MINOR = 4,
  ARTIFACT_CLASS_MAJOR = 8,
  ARTIFACT_CLASS_RELIC = 16,
};

// Artifacts with a rule of their own, named wherever a rule reads them.
enum : int32_t {
  ARTIFACT_BALLISTA = 4,
  ARTIFACT_AMMO_CART = 5,
  ARTIFACT_FIRST_AID_TENT = 6,
  ARTIFACT_MIND_WARD = 49,  // the target's hero: mind spells fail
  ARTIFACT_FLYING = 72,
  ARTIFACT_NO_HIGH_SPELLS = 83,  // either hero: spells of level 3 and above fail
  ARTIFACT_NO_MORALE = 84,
  ARTIFACT_NO_LUCK = 85,
  ARTIFACT_WATER_WALKING = 90,
  ARTIFACT_NO_RANGE_PENALTY = 91,
  ARTIFACT_NO_DISPEL = 92,      // the target's hero: dispel and the dispelling ability fail
  ARTIFACT_IGNORE_RESIST = 93,  // the caster's hero: immunities and resistance are ignored
  ARTIFACT_SEA_VOYAGE = 123,  // more movement at sea, and a whirlpool takes nothing of the army
  ARTIFACT_NO_RETREAT = 125,
  ARTIFACT_NO_SPELLS = 126,
};

struct type_artifact {
  type_owned_text name;         // artraits.txt cell 0
  int32_t cost = 0;             // cell 1
  uint32_t slots = 0;           // bit s: may be worn in body slot s (cells 2..19, cell c bit 19 - c)
  int32_t artifactClass = 0;    // cell 20: R 16, J 8, N 4, T 2, any other 1
  type_owned_text description;  // cell 21
};

extern type_artifact gArtifactTable[ARTIFACT_COUNT];
extern type_owned_text gArtifactSlotNames[ARTIFACT_SLOT_COUNT];

inline bool IsArtifactId(int id) {
  return id >= 0 && id < ARTIFACT_COUNT;
}

// The spell scroll's description names its spell: what stands before the first "[" of the description,
// the spell's name, and what follows the next "]" (nothing when none follows). A description without
// "[" is the description.
std::string SpellScrollDescription(const char* description, const char* spellName);

constexpr int ARTIFACT_TABLE_MIN_ROWS = 2 + ARTIFACT_COUNT;
constexpr int ARTIFACT_SLOT_TABLE_MIN_ROWS = ARTIFACT_SLOT_COUNT;
// One artraits.txt row (22 cells, 0..21) into one record; false when the row is short.
bool ParseArtifactRow(type_artifact& artifact, const TableRow& row);
// The class of a class letter cell.
int32_t ArtifactClassOfLetter(const char* cell);
// Both tables from their rows (artslots.txt has no heading rows); nothing changes on an error.
bool FillArtifactTables(const SpreadsheetRows& traits, const SpreadsheetRows& slots);
// Reads artraits.txt and artslots.txt through the resource manager.
bool LoadArtifactTables();
