/*
 * Turns spreadsheet rows into the four global hero tables and answers small questions about heroes
 * and classes. Each Fill function checks the row counts, parses its records into a local array and
 * passes them to the global table only after every row has been accepted. The Parse functions
 * handle one row each and check its cell count before reading any cell. Record n comes from row 2
 * + n in every sheet.
 */
#include "game/herotables.h"

#include <array>
#include <utility>

#include "game/creature.h"

type_hero_traits gHeroTraitsTable[HERO_TRAITS_COUNT];
type_hero_class gHeroClassTable[HERO_CLASS_COUNT];
type_hero_specialty gHeroSpecialtyTable[HERO_COUNT];
type_secondary_skill gSecondarySkillTable[SECONDARY_SKILL_COUNT];

// Hero 17 gives class 2 and hero 127 gives class 15. The range test comes before the division
// because 128 / 8 would be 16, one past the end of gHeroClassTable.
int32_t GetTraitsClass(int hero) {
  return hero >= 0 && hero < HERO_COUNT ? hero / 8 : 0;
}

// FillHeroTraits uses this answer both to set hasSpellBook and to decide which starting spells it
// accepts, so a change to the list also changes which rows of hofixed.txt load.
bool ClassHasSpellBook(int heroClass) {
  switch (heroClass) {
    case 1:
    case 3:
    case 4:
    case 5:
    case 7:
    case 8:
    case 9:
    case 11:
    case 13:
    case 15:
      return true;
    default:
      return false;
  }
}

namespace {
// The kind selects the range for the subject, and an unknown kind fails, so this one call checks
// both cells. For a skill, subject 27 passes and 28 does not.
bool SpecialtySubjectInRange(int32_t kind, int32_t subject) {
  switch (kind) {
    case SPECIALTY_SKILL:
      return subject >= 0 && subject < SECONDARY_SKILL_COUNT;
    case SPECIALTY_CREATURE:
      return IsCreatureKind(subject);
    case SPECIALTY_RESOURCE:
      return subject >= 0 && subject < RESOURCE_COUNT;
    case SPECIALTY_SPELL:
      return subject >= 0 && subject < SPELL_COUNT;
    default:
      return false;
  }
}
}  // namespace

bool ParseHeroTraitsRow(type_hero_traits& traits, const TableRow& row) {
  if (!row.Need(9)) return false;
  traits.name.Set(row.Text(0));
  // Cells go in groups of three from cell 1, and the third of each group is not read: i = 1 takes
  // cells 4 and 5, and cell 6 is passed over.
  for (int i = 0; i < 3; ++i) {
    traits.creatureLow[i] = row.Int(1 + 3 * i);
    traits.creatureHigh[i] = row.Int(2 + 3 * i);
  }
  return true;
}

bool ParseHeroFixedRow(type_hero_traits& traits, const TableRow& row) {
  if (!row.Need(12)) return false;
  traits.sex = row.Int(0);
  traits.category = row.Int(1);
  for (int i = 0; i < 2; ++i) {
    traits.startSkills[i].skill = row.Int(2 + 2 * i);
    traits.startSkills[i].level = row.Int(3 + 2 * i);
    int32_t skill = traits.startSkills[i].skill;
    int32_t level = traits.startSkills[i].level;
    // A skill of -1 means an empty slot, but its level must still lie in 0..3.
    if (skill < -1 || skill >= SECONDARY_SKILL_COUNT || level < 0 || level > 3) {
      return TableError("Text table %s: row %zu names starting skill %d at level %d.", row.table, row.index,
                        skill, level);
    }
  }
  // Stored unchecked, because the valid values depend on the hero's class; FillHeroTraits tests it
  // once the class is known.
  traits.startSpell = row.Int(6);
  for (int i = 0; i < 3; ++i) {
    traits.startCreatures[i] = row.Int(7 + i);
    if (traits.startCreatures[i] != -1 && !IsCreatureKind(traits.startCreatures[i])) {
      return TableError("Text table %s: row %zu names creature kind %d.", row.table, row.index,
                        traits.startCreatures[i]);
    }
  }
  traits.smallPortrait.Set(row.Text(10));
  traits.largePortrait.Set(row.Text(11));
  return true;
}

bool ParseHeroClassRow(type_hero_class& heroClass, const TableRow& row) {
  if (!row.Need(50)) return false;
  heroClass.name.Set(row.Text(0));
  heroClass.aggression = row.Float(1);
  // Three blocks of four cells lie side by side, so i = 1 reads cells 3, 7 and 11. The 28 skill
  // chances follow in cells 14..41 and the eight tavern chances in 42..49, which makes up the 50
  // cells required above.
  for (int i = 0; i < PRIMARY_SKILL_COUNT; ++i) {
    heroClass.initialSkills[i] = static_cast<int8_t>(row.Int(2 + i));
    heroClass.lowLevelChances[i] = static_cast<int8_t>(row.Int(6 + i));
    heroClass.highLevelChances[i] = static_cast<int8_t>(row.Int(10 + i));
  }
  for (int i = 0; i < SECONDARY_SKILL_COUNT; ++i)
    heroClass.skillChances[i] = static_cast<int8_t>(row.Int(14 + i));
  for (int i = 0; i < 8; ++i) heroClass.tavernChances[i] = static_cast<int8_t>(row.Int(42 + i));
  return true;
}

bool ParseSecondarySkillRow(type_secondary_skill& skill, const TableRow& row) {
  if (!row.Need(4)) return false;
  skill.name.Set(row.Text(0));
  for (int i = 0; i < 3; ++i) skill.levelDescriptions[i].Set(row.Text(1 + i));
  return true;
}

bool FillHeroTraits(const SpreadsheetRows& traits, const SpreadsheetRows& fixed) {
  if (!NeedRows("hotraits.txt", traits, HERO_TRAITS_MIN_ROWS)) return false;
  if (!NeedRows(HERO_FIXED_TABLE, fixed, HERO_FIXED_MIN_ROWS)) return false;
  // Parsing goes into a local array so that a bad row, even the last one, leaves the global table
  // as it was.
  std::array<type_hero_traits, HERO_TRAITS_COUNT> table;
  for (int hero = 0; hero < HERO_TRAITS_COUNT; ++hero) {
    type_hero_traits& record = table[hero];
    size_t index = static_cast<size_t>(2 + hero);
    TableRow fixedRow{fixed[index], HERO_FIXED_TABLE, index};
    if (!ParseHeroFixedRow(record, fixedRow)) return false;
    // The class comes from the hero's index and must be set before the spell book flag and the
    // spell check, which both rely on it.
    record.heroClass = GetTraitsClass(hero);
    record.hasSpellBook = ClassHasSpellBook(record.heroClass) ? 1 : 0;
    bool hasSpell = record.startSpell >= 0 && record.startSpell < SPELL_COUNT;
    // Hero 8 is of class 1, which has a book, so its spell must be 0..69. Hero 0 is of class 0, so
    // only -1 is accepted.
    if (record.hasSpellBook ? !hasSpell : record.startSpell != -1) {
      return TableError("Text table %s: row %zu gives spell %d to a hero of class %d.", HERO_FIXED_TABLE,
                        index, record.startSpell, record.heroClass);
    }
    record.reserved = 0;
    // Records 128 and 129 have no row in hotraits.txt: the row check above guarantees only 2 + 128
    // rows, so the index test must come first. Their names and creature ranges keep the defaults.
    if (hero < HERO_COUNT && !ParseHeroTraitsRow(record, TableRow{traits[index], "hotraits.txt", index})) {
      return false;
    }
  }
  for (int hero = 0; hero < HERO_TRAITS_COUNT; ++hero) gHeroTraitsTable[hero] = std::move(table[hero]);
  return true;
}

bool FillHeroClasses(const SpreadsheetRows& classes) {
  if (!NeedRows("hctraits.txt", classes, HERO_CLASS_MIN_ROWS)) return false;
  std::array<type_hero_class, HERO_CLASS_COUNT> table;
  for (int c = 0; c < HERO_CLASS_COUNT; ++c) {
    size_t index = static_cast<size_t>(2 + c);
    // Set here because the row parser does not fill it in; classes 6 and 7 both get faction 3.
    table[c].faction = c / 2;
    if (!ParseHeroClassRow(table[c], TableRow{classes[index], "hctraits.txt", index})) return false;
  }
  for (int c = 0; c < HERO_CLASS_COUNT; ++c) gHeroClassTable[c] = std::move(table[c]);
  return true;
}

bool FillHeroSpecialties(const SpreadsheetRows& texts, const SpreadsheetRows& fixed) {
  if (!NeedRows("HeroSpec.txt", texts, HERO_SPECIALTY_MIN_ROWS)) return false;
  if (!NeedRows(SPECIALTY_FIXED_TABLE, fixed, SPECIALTY_FIXED_MIN_ROWS)) return false;
  std::array<type_hero_specialty, HERO_COUNT> table;
  for (int hero = 0; hero < HERO_COUNT; ++hero) {
    size_t index = static_cast<size_t>(2 + hero);
    TableRow textRow{texts[index], "HeroSpec.txt", index};
    TableRow fixedRow{fixed[index], SPECIALTY_FIXED_TABLE, index};
    if (!textRow.Need(3) || !fixedRow.Need(2)) return false;
    type_hero_specialty& record = table[hero];
    record.kind = fixedRow.Int(0);
    record.subject = fixedRow.Int(1);
    // Needed before the record is accepted, since a subject is later used as an index.
    if (!SpecialtySubjectInRange(record.kind, record.subject)) {
      return TableError("Text table %s: row %zu has specialty kind %d with subject %d.",
                        SPECIALTY_FIXED_TABLE, index, record.kind, record.subject);
    }
    for (int i = 0; i < 3; ++i) record.texts[i] = textRow.Text(i);
  }
  // A plain copy is enough: the records hold only numbers and pointers into the text rows.
  for (int hero = 0; hero < HERO_COUNT; ++hero) gHeroSpecialtyTable[hero] = table[hero];
  return true;
}

bool FillSecondarySkills(const SpreadsheetRows& skills) {
  if (!NeedRows("sstraits.txt", skills, SECONDARY_SKILL_MIN_ROWS)) return false;
  std::array<type_secondary_skill, SECONDARY_SKILL_COUNT> table;
  for (int s = 0; s < SECONDARY_SKILL_COUNT; ++s) {
    size_t index = static_cast<size_t>(2 + s);
    if (!ParseSecondarySkillRow(table[s], TableRow{skills[index], "sstraits.txt", index})) return false;
  }
  for (int s = 0; s < SECONDARY_SKILL_COUNT; ++s) gSecondarySkillTable[s] = std::move(table[s]);
  return true;
}

bool IsCreatureSpecialtyKind(int heroId, int kind) {
  constexpr int kBallista = 119;
  if (heroId < 0 || heroId >= HERO_COUNT) return false;
  const type_hero_specialty& specialty = gHeroSpecialtyTable[heroId];
  if (specialty.kind != SPECIALTY_CREATURE) return false;
  if (specialty.subject == kind) return true;
  // The lookup goes from the specialty's creature up to its upgrade, not from the given kind down
  // to its base form.
  return specialty.subject != kBallista && GetUpgradedCreature(specialty.subject) == kind;
}
