// The static hero tables read at start-up: hero traits (hotraits.txt), hero classes (hctraits.txt),
// hero specialties (HeroSpec.txt) and secondary skills (sstraits.txt). Game thread only.
#pragma once

#include <cstdint>

#include "game/owned_text.h"
#include "game/tablerows.h"

constexpr int HERO_COUNT = 128;
constexpr int HERO_TRAITS_COUNT = 130;  // the 128 heroes and two further records
constexpr int HERO_CLASS_COUNT = 16;
constexpr int SECONDARY_SKILL_COUNT = 28;
constexpr int PRIMARY_SKILL_COUNT = 4;
constexpr int SPELL_COUNT = 70;

struct type_hero_start_skill {
  int32_t skill = -1;  // -1 none
  int32_t level = 0;
};

struct type_hero_traits {
  int32_t sex = 0;
  int32_t category = 0;  // 0..13
  int32_t heroClass = 0;
  type_hero_start_skill startSkills[2];
  int32_t hasSpellBook = 0;
  int32_t startSpell = -1;  // -1 none
  int32_t startCreatures[3] = {-1, -1, -1};
  type_owned_text smallPortrait;  // "HPS<nnn><xx>.PCX"
  type_owned_text largePortrait;  // "HPL<nnn><xx>.PCX"
  int32_t reserved = 0;
  type_owned_text name;          // hotraits.txt cell 0
  int32_t creatureLow[3] = {};   // cells 1, 4, 7
  int32_t creatureHigh[3] = {};  // cells 2, 5, 8
};

struct type_hero_class {
  int32_t faction = 0;  // classes 2f and 2f + 1 belong to faction f
  type_owned_text name;
  float aggression = 0.0f;
  int8_t initialSkills[PRIMARY_SKILL_COUNT] = {};     // attack, defence, power, knowledge
  int8_t lowLevelChances[PRIMARY_SKILL_COUNT] = {};   // level-ups up to level 9
  int8_t highLevelChances[PRIMARY_SKILL_COUNT] = {};  // level-ups above level 9
  int8_t skillChances[SECONDARY_SKILL_COUNT] = {};
  int8_t tavernChances[8] = {};  // by town faction 0..7
};

enum : int32_t { SPECIALTY_SKILL = 0, SPECIALTY_CREATURE = 1, SPECIALTY_RESOURCE = 2, SPECIALTY_SPELL = 3 };

struct type_hero_specialty {
  int32_t kind = 0;
  int32_t subject = 0;  // the skill, creature kind, resource or spell
  // Point into HeroSpec.txt, which stays loaded until the program ends.
  const char* texts[3] = {"", "", ""};
};

struct type_secondary_skill {
  type_owned_text name;
  type_owned_text levelDescriptions[3];  // levels 1, 2, 3
};

extern type_hero_traits gHeroTraitsTable[HERO_TRAITS_COUNT];
extern type_hero_class gHeroClassTable[HERO_CLASS_COUNT];
extern type_hero_specialty gHeroSpecialtyTable[HERO_COUNT];
// Whether a hero's specialty is a creature kind: the specialty's own kind, or its upgrade unless the
// specialty is the ballista. False for a hero id outside the table.
bool IsCreatureSpecialtyKind(int heroId, int kind);
extern type_secondary_skill gSecondarySkillTable[SECONDARY_SKILL_COUNT];

// Hero h belongs to class h / 8 (records 128 and 129 to class 0); a class of one of these has a spell
// book and a starting spell: 1, 3, 4, 5, 7, 8, 9, 11, 13, 15.
int32_t GetTraitsClass(int hero);
bool ClassHasSpellBook(int heroClass);

constexpr int HERO_TRAITS_MIN_ROWS = 2 + HERO_COUNT;
constexpr int HERO_CLASS_MIN_ROWS = 2 + HERO_CLASS_COUNT;
constexpr int HERO_SPECIALTY_MIN_ROWS = 2 + HERO_COUNT;
constexpr int SECONDARY_SKILL_MIN_ROWS = 2 + SECONDARY_SKILL_COUNT;

// The fixed fields of the traits and the specialty kinds and subjects are content of the data set: they
// come from two tables of its own. hofixed.txt: row 2 + h for the 130 traits records, cells 0 sex,
// 1 category, 2 and 3 first starting skill and level, 4 and 5 second, 6 starting spell, 7..9 starting
// creature kinds, 10 and 11 small and large portrait names; a hero of a spell-book class has a spell
// 0..69, any other hero -1. hsfixed.txt: row 2 + h for the 128 heroes, cell 0 kind, cell 1 subject (a
// skill, creature kind, resource or spell in its range). Values outside these ranges fail the load: the
// rules index tables with them.
constexpr const char* HERO_FIXED_TABLE = "hofixed.txt";
constexpr const char* SPECIALTY_FIXED_TABLE = "hsfixed.txt";
constexpr int HERO_FIXED_MIN_ROWS = 2 + HERO_TRAITS_COUNT;
constexpr int SPECIALTY_FIXED_MIN_ROWS = 2 + HERO_COUNT;

// One row into one record; false when the row is short.
bool ParseHeroTraitsRow(type_hero_traits& traits, const TableRow& row);         // 9 cells
bool ParseHeroFixedRow(type_hero_traits& traits, const TableRow& row);          // 12 cells
bool ParseHeroClassRow(type_hero_class& heroClass, const TableRow& row);        // 50 cells
bool ParseSecondarySkillRow(type_secondary_skill& skill, const TableRow& row);  // 4 cells

// Whole tables from their rows; on any error nothing of the table changes. The specialty texts point
// into the rows given, which must outlive the table.
bool FillHeroTraits(const SpreadsheetRows& traits, const SpreadsheetRows& fixed);
bool FillHeroClasses(const SpreadsheetRows& classes);
bool FillHeroSpecialties(const SpreadsheetRows& texts, const SpreadsheetRows& fixed);
bool FillSecondarySkills(const SpreadsheetRows& skills);

// Through the resource manager: hotraits.txt with hofixed.txt, hctraits.txt, HeroSpec.txt (kept loaded)
// with hsfixed.txt, sstraits.txt.
bool LoadHeroTraits();
bool LoadHeroClasses();
bool LoadHeroSpecialties();
bool LoadSecondarySkills();
