// The spell table read from sptraits.txt.
#include "combat/spell.h"

#include <gtest/gtest.h>

#include <string>

#include "render/textresource.h"
#include "support/sample_rule_tables.h"
#include "support/table_rows.h"

namespace {

// The table as it was before the test.
class SpellTable : public testing::Test {
 protected:
  void SetUp() override {
    for (int s = 0; s < SPELL_TABLE_SIZE; ++s) saved_[s] = gSpellTable[s];
  }
  void TearDown() override {
    for (int s = 0; s < SPELL_TABLE_SIZE; ++s) gSpellTable[s] = saved_[s];
  }

 private:
  type_spell saved_[SPELL_TABLE_SIZE];
};

}  // namespace

TEST_F(SpellTable, RowsAndColumnsOfEachSpell) {
  SheetFixture sheet = SheetFixture::Numbered(SPELL_TRAITS_MIN_ROWS, 32);
  // Schools: a cell with text marks it, a lone blank or an empty cell does not.
  for (auto& row : sheet.cells()) {
    row[3] = "";
    row[4] = " ";
    row[5] = "x";
    row[6] = " y";
  }
  sheet.cells()[5][3] = "Earth";
  sheet.cells()[77][4] = "w";
  sheet.cells()[77][5] = "";
  ASSERT_TRUE(FillSpellTraits(sheet.rows()));
  struct Case {
    int spell;
    int row;
    uint32_t schools;
  } cases[] = {{0, 5, SCHOOL_EARTH | SCHOOL_FIRE}, {9, 14, SCHOOL_FIRE}, {10, 18, SCHOOL_FIRE},
               {45, 53, SCHOOL_FIRE}, {69, 77, SCHOOL_WATER}};
  for (const Case& c : cases) {
    const type_spell& spell = gSpellTable[c.spell];
    int base = c.row * 100;
    EXPECT_EQ(spell.level, base + 2) << c.spell;
    EXPECT_EQ(spell.schools, c.schools) << c.spell;
    for (int level = 0; level < 4; ++level) {
      EXPECT_EQ(spell.cost[level], base + 7 + level) << c.spell;
      EXPECT_EQ(spell.values[level], base + 12 + level) << c.spell;
      EXPECT_EQ(spell.computerValue[level], base + 24 + level) << c.spell;
    }
    EXPECT_EQ(spell.powerFactor, base + 11) << c.spell;
    EXPECT_STREQ(spell.name.c_str(), std::to_string(base).c_str()) << c.spell;
    for (int level = 0; level < 4; ++level)
      EXPECT_STREQ(spell.descriptions[level].c_str(), std::to_string(base + 28 + level).c_str()) << c.spell;
    for (int faction = 0; faction < 8; ++faction) EXPECT_EQ(spell.factionChance[faction], base + 16 + faction);
  }
}

TEST_F(SpellTable, AShortTableOrRowChangesNothing) {
  SheetFixture good = SheetFixture::Numbered(SPELL_TRAITS_MIN_ROWS, 28);
  ASSERT_TRUE(FillSpellTraits(good.rows()));
  SheetFixture shortTable = SheetFixture::Numbered(SPELL_TRAITS_MIN_ROWS - 1, 32);
  EXPECT_FALSE(FillSpellTraits(shortTable.rows()));
  SheetFixture shortRow = SheetFixture::Numbered(SPELL_TRAITS_MIN_ROWS, 32);
  shortRow.cells()[60].resize(27);
  EXPECT_FALSE(FillSpellTraits(shortRow.rows()));
  EXPECT_EQ(gSpellTable[0].level, 502) << "the good table stays";
  EXPECT_STREQ(gSpellTable[0].descriptions[0].c_str(), "") << "a row without descriptions has none";
  // The creature abilities' rows are not read: a table whose last rows are short loads.
  SheetFixture abilities = SheetFixture::Numbered(SPELL_TRAITS_MIN_ROWS, 32);
  for (size_t row = 78; row < SPELL_TRAITS_MIN_ROWS; ++row) abilities.cells()[row].resize(1);
  EXPECT_TRUE(FillSpellTraits(abilities.rows()));
}

TEST_F(SpellTable, TheSampleDataSetsSpells) {
  for (const SampleTextTable& table : SampleRuleTables()) {
    if (table.name != "sptraits.txt") continue;
    TSpreadsheetResource sheet("sptraits.txt", static_cast<int32_t>(table.bytes.size()), table.bytes.data());
    ASSERT_EQ(sheet.rows.size(), static_cast<size_t>(SPELL_TRAITS_MIN_ROWS));
    ASSERT_TRUE(FillSpellTraits(sheet.rows));
    for (const type_spell& spell : gSpellTable) {
      EXPECT_GE(spell.level, 1);
      EXPECT_LE(spell.level, 5);
      EXPECT_EQ(__builtin_popcount(spell.schools), 1);
      for (int cost : spell.cost) EXPECT_GT(cost, 0);
    }
  }
}
