// The spell table: 80 records by spell id (0..9 adventure spells, 10..69 combat spells, 70..79 the
// spell-like abilities of creatures). Each record has a half fixed in the program (target side, cast
// sound, animation, flags) and a half read once at start-up from sptraits.txt (names, level, schools,
// costs, power factor, values, mage-guild chances, computer values, descriptions). After start-up the
// table does not change. The game state's heroes, towns and map objects read it, so it lives with them;
// the battle's spell animations are combat/spell.h's. Game thread only.
#pragma once

#include <cstdint>

#include "game/owned_text.h"
#include "game/tablerows.h"

constexpr int SPELL_TABLE_SIZE = 80;
// Spells a hero can know (0..69); the creature abilities follow them.
constexpr int SPELL_HERO_SPELLS = 70;

// Spells the battle's rules name by number.
enum : int {
  kSpellQuicksand = 10,
  kSpellLandMine = 11,
  kSpellForceField = 12,
  kSpellFireWall = 13,
  kSpellEarthquake = 14,
  kSpellMagicArrow = 15,
  kSpellIceBolt = 16,
  kSpellLightningBolt = 17,
  kSpellDecay = 18,
  kSpellChainLightning = 19,
  kSpellFrostRing = 20,
  kSpellCombustion = 21,
  kSpellInferno = 22,
  kSpellMeteor = 23,
  kSpellDeathRipple = 24,
  kSpellSacredBreath = 25,
  kSpellFireStorm = 26,
  kSpellShield = 27,
  kSpellAirShield = 28,
  kSpellFireShield = 29,
  kSpellProtectionFromAir = 30,
  kSpellProtectionFromFire = 31,
  kSpellProtectionFromWater = 32,
  kSpellProtectionFromEarth = 33,
  kSpellWard = 34,
  kSpellDispel = 35,
  kSpellBacklash = 36,
  kSpellCure = 37,
  kSpellResurrection = 38,
  kSpellAnimateDead = 39,
  kSpellSacrifice = 40,
  kSpellBless = 41,
  kSpellCurse = 42,
  kSpellBloodlust = 43,
  kSpellPrecision = 44,
  kSpellWeakness = 45,
  kSpellToughSkin = 46,
  kSpellDisruptor = 47,
  kSpellPrayer = 48,
  kSpellMirth = 49,
  kSpellSorrow = 50,
  kSpellFortune = 51,
  kSpellMisfortune = 52,
  kSpellTailwind = 53,
  kSpellMuckmire = 54,
  kSpellSlayer = 55,
  kSpellFrenzy = 56,
  kSpellFear = 57,
  kSpellCounterstrike = 58,
  kSpellBerserk = 59,
  kSpellHypnotise = 60,
  kSpellForget = 61,
  kSpellBlind = 62,
  kSpellTeleport = 63,
  kSpellRemoveObstacle = 64,
  kSpellClone = 65,
  // The elemental summonings, each named by the kind it calls (GetElementalForSpell).
  kSpellSummonFireElemental = 66,
  kSpellSummonEarthElemental = 67,
  kSpellSummonWaterElemental = 68,
  kSpellSummonAirElemental = 69,
  // The creature abilities.
  kSpellStoneGaze = 70,
  kSpellPoison = 71,
  kSpellBind = 72,
  kSpellDisease = 73,
  kSpellParalyze = 74,
  kSpellAge = 75,
  kSpellDeathCloud = 76,
  kSpellLightningStrike = 77,
  kSpellDispelAbility = 78,
  kSpellDeathStare = 79,
};

// School bits of a spell.
enum : uint32_t { SCHOOL_AIR = 1, SCHOOL_FIRE = 2, SCHOOL_WATER = 4, SCHOOL_EARTH = 8, SCHOOL_ALL = 15 };

// Bits of the fixed flags word.
enum : uint32_t {
  SPELL_FLAG_COMBAT = 0x1,           // listed among the combat spells of the spellbook
  SPELL_FLAG_ADVENTURE = 0x2,        // listed among the adventure spells of the spellbook
  SPELL_FLAG_TIMED = 0x4,            // duration artifacts extend it
  SPELL_FLAG_ABILITY = 0x8,          // creature ability: spell ward does not block it
  SPELL_FLAG_ONE_STACK = 0x10,       // always aimed at one stack
  SPELL_FLAG_MASS_ADVANCED = 0x20,   // one stack below advanced skill, all eligible stacks from it
  SPELL_FLAG_MASS_EXPERT = 0x40,     // one stack below expert skill, all eligible stacks at expert
  SPELL_FLAG_HEX = 0x80,             // aimed at a hex or at the field
  SPELL_FLAG_OBSTACLE = 0x100,       // aimed at an obstacle
  SPELL_FLAG_DAMAGE = 0x200,         // deals damage
  SPELL_FLAG_MIND = 0x400,           // mind spell
  SPELL_FLAG_BENEFICIAL = 0x800,     // good for its target
  SPELL_FLAG_NOT_MACHINES = 0x1000,  // no effect on war machines
  SPELL_FLAG_PROTECTIVE = 0x2000,    // computer player: protective effect
  // The computer player's spell classes; a spell has at most one.
  SPELL_CLASS_DAMAGE_ONE = 0x4000,     // one stack or one ring of hexes
  SPELL_CLASS_DAMAGE_SPREAD = 0x8000,  // spreading damage
  SPELL_CLASS_DAMAGE_ALL = 0x10000,    // every stack
  SPELL_CLASS_EFFECT = 0x20000,        // an effect on stacks
  SPELL_CLASS_RAISE = 0x40000,         // raising, summoning or taking control
  SPELL_CLASS_TRAVEL = 0x80000,        // travel and the earthquake
  SPELL_CLASS_MASK = 0xFC000,
};

struct type_spell {
  // Fixed in the program.
  int32_t targetSide = 0;           // -1 hostile, 0 neutral or not aimed at a side, 1 friendly
  const char* castSound = nullptr;  // sample played on casting, null for none
  int32_t animation = -1;           // index into gSpellAnimTable, -1 none
  uint32_t flags = 0;               // SPELL_FLAG_* and one SPELL_CLASS_*
  // From sptraits.txt.
  type_owned_text name;             // column 0
  type_owned_text shortName;        // column 1
  int32_t level = 0;                // column 2: 1..5
  uint32_t schools = 0;             // columns 3..6: earth, water, fire, air
  int32_t cost[4] = {};             // columns 7..10: by skill level 0..3
  int32_t powerFactor = 0;          // column 11
  int32_t values[4] = {};           // columns 12..15: base strength by skill level 0..3
  int32_t factionChance[8] = {};    // columns 16..23: weight in the mage guild draw of each town faction
  int32_t computerValue[4] = {};    // columns 24..27: by skill level 0..3
  type_owned_text descriptions[4];  // columns 28..31: by skill level 0..3
  // May be drawn at random for a map object (teaching objects, level-5 spell objects). The spell table
  // has no column for it: the program sets it for every hero spell (0..69).
  int32_t randomChoice = 0;
};

extern type_spell gSpellTable[SPELL_TABLE_SIZE];

// sptraits.txt: rows 0..4 headings, spells 0..9 at rows 5..14, three heading rows, spells 10..69 at rows
// 18..77, three more heading rows and spells 70..79 at rows 81..90. Columns as in type_spell; a cell
// that a row lacks reads as empty, and an empty or non-numeric number cell as 0.
constexpr int SPELL_TRAITS_MIN_ROWS = 91;
// The row of sptraits.txt that holds a spell.
int SpellTraitsRow(int spell);
// Fills the read half of spells 0..79 from the rows; a table of fewer than 91 rows is an error that
// changes nothing.
bool FillSpellTraits(const SpreadsheetRows& rows);
// Reads sptraits.txt through the resource manager; false when it is missing or short.
bool LoadSpellTraits();

// Puts the fixed half of every record (and the random-choice flag of 0..69) back to the program's own.
void RestoreSpellFixedHalf();

// Whether the spell is aimed at one stack at skill level 0..3: flag 0x10, or 0x40 below expert, or 0x20
// below advanced. An id outside the table needs none.
bool SpellNeedsTarget(int spell, int skillLevel);
// Index 0..3 (air, fire, water, earth) of the lowest school bit; 0 when none is set.
int GetSchoolIndex(uint32_t schools);
// The level name of the spell (general text lines 173..177 for levels 1..5); "" for a level outside
// 1..5 or an id outside the table.
const char* GetSpellLevelName(int spell);
// The creature kind that spells 66, 67, 68, 69 summon (114, 113, 115, 112); -1 for any other spell.
int GetElementalForSpell(int spell);
