/*
 * Feeds made-up sheets to the loaders of the hero, hero class, specialty and secondary skill
 * tables and checks what lands in the global tables. Cell contents are computed from row and
 * column, so an expected field value names the cell it must have come from. Rows 0 and 1 stand for
 * headings, which is why record n is looked for in row n + 2. After a good load, the tests damage
 * a sheet and expect the loader to return false, mostly checking LastTableError() for the reason
 * too.
 */
#include "game/herotables.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/rule_tables_guard.h"
#include "support/table_rows.h"

namespace {

// hofixed.txt as a data set would give it: a spell for the heroes of spell-book classes only.
SheetFixture HeroFixedRows() {
  return SheetFixture::Labelled(HERO_FIXED_MIN_ROWS, 12, [](size_t r, size_t c) -> std::string {
    if (r < 2) return "heading";
    int hero = static_cast<int>(r) - 2;
    switch (c) {
      case 0:
        return std::to_string(hero % 2);
      case 1:
        return std::to_string(hero % 14);
      case 2:
        return std::to_string(hero % 28);
      case 3:
        return "1";
      case 4:
        return "-1";
      case 5:
        return "0";
      case 6:
        // The spell must agree with the class, or the loader refuses the sheet: hero 8 (class 1,
        // with a book) gets "8", hero 0 (class 0, without) gets "-1". The modulo keeps spells
        // within 0 to 69. Records from HERO_COUNT on get no spell.
        return ClassHasSpellBook(GetTraitsClass(hero)) && hero < HERO_COUNT ? std::to_string(hero % 70)
                                                                            : "-1";
      case 7:
      case 8:
      case 9:
        return std::to_string((hero + static_cast<int>(c)) % 122);
      case 10:
        return "HPS" + std::to_string(hero) + ".PCX";
      default:
        return "HPL" + std::to_string(hero) + ".PCX";
    }
  });
}

// The loaders fill the program's own tables: each test puts them back for the tests run after it in the
// same process.
class HeroTableTest : public testing::Test {
  // GoogleTest builds a new fixture object for each test, so this member's lifetime brackets the
  // test body, even when an ASSERT leaves it early.
  ScopedRuleTables kept_;
};
using HeroTraits = HeroTableTest;
using HeroClasses = HeroTableTest;
using HeroSpecialties = HeroTableTest;
using SecondarySkills = HeroTableTest;

}  // namespace

TEST_F(HeroTraits, FixedAndReadFieldsComeFromTheirCells) {
  SheetFixture traits = SheetFixture::Numbered(HERO_TRAITS_MIN_ROWS, 9);
  traits.cells()[2 + 7][0] = "Name of hero 7";
  SheetFixture fixed = HeroFixedRows();
  ASSERT_TRUE(FillHeroTraits(traits.rows(), fixed.rows())) << LastTableError();
  for (int hero = 0; hero < HERO_TRAITS_COUNT; ++hero) {
    const type_hero_traits& t = gHeroTraitsTable[hero];
    SCOPED_TRACE(hero);
    // Numbered cells hold row * 100 + column: hero 7 sits in row 9, so its creatureLow[1], from
    // column 4, is 904.
    int row = (2 + hero) * 100;
    EXPECT_EQ(t.heroClass, hero < HERO_COUNT ? hero / 8 : 0);
    EXPECT_EQ(t.hasSpellBook, ClassHasSpellBook(t.heroClass) ? 1 : 0);
    EXPECT_EQ(t.startSpell != -1, t.hasSpellBook == 1);
    EXPECT_EQ(t.sex, hero % 2);
    EXPECT_EQ(t.category, hero % 14);
    EXPECT_EQ(t.startSkills[0].skill, hero % 28);
    EXPECT_EQ(t.startSkills[0].level, 1);
    EXPECT_EQ(t.startSkills[1].skill, -1);
    // The three creatures come from columns 7 to 9, so index 2 is column 9, and hero 113 wraps
    // round to 0.
    EXPECT_EQ(t.startCreatures[2], (hero + 9) % 122);
    EXPECT_EQ(t.smallPortrait.c_str(), "HPS" + std::to_string(hero) + ".PCX");
    EXPECT_EQ(t.largePortrait.c_str(), "HPL" + std::to_string(hero) + ".PCX");
    EXPECT_EQ(t.reserved, 0);
    if (hero < HERO_COUNT) {
      if (hero != 7) {
        EXPECT_EQ(t.name.c_str(), std::to_string(row));
      }
      // Each low bound has its high bound in the next column, and the pairs lie three columns
      // apart; columns 3 and 6 belong to neither.
      const int low[] = {1, 4, 7}, high[] = {2, 5, 8};
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.creatureLow[i], row + low[i]);
        EXPECT_EQ(t.creatureHigh[i], row + high[i]);
      }
    } else {
      EXPECT_EQ(t.name.get(), nullptr) << "hotraits.txt does not fill records 128 and 129";
      EXPECT_EQ(t.creatureLow[0], 0);
    }
  }
  EXPECT_STREQ(gHeroTraitsTable[7].name.c_str(), "Name of hero 7");
  // The loop above compares hasSpellBook with the same predicate the sheet was built from, so the
  // predicate itself is pinned here by a fixed count.
  int withBook = 0;
  for (int c = 0; c < HERO_CLASS_COUNT; ++c) withBook += ClassHasSpellBook(c);
  EXPECT_EQ(withBook, 10);
}

TEST_F(HeroTraits, BadTablesFailAndChangeNothing) {
  SheetFixture goodTraits = SheetFixture::Numbered(HERO_TRAITS_MIN_ROWS, 9);
  SheetFixture goodFixed = HeroFixedRows();
  // A good load first gives record 0 the name "200" (row 2, column 0), the mark that each refused
  // load must leave in place.
  ASSERT_TRUE(FillHeroTraits(goodTraits.rows(), goodFixed.rows()));
  struct Case {
    const char* name;
    std::function<void(SheetFixture&, SheetFixture&)> damage;
    const char* error;
  };
  // Row numbers in the messages count from 0 and include the headings: row 10 is hero 8, the first
  // of class 1. The values 70, 122 and 28 are each the first one past their range.
  const Case cases[] = {
      {"short", [](SheetFixture& t, SheetFixture&) { t.cells().pop_back(); },
       "hotraits.txt: 129 rows, at least 130"},
      {"short row", [](SheetFixture& t, SheetFixture&) { t.cells()[129].resize(8); },
       "hotraits.txt: row 129 has 8"},
      {"fixed short", [](SheetFixture&, SheetFixture& f) { f.cells().pop_back(); },
       "hofixed.txt: 131 rows, at least 132"},
      {"fixed row short", [](SheetFixture&, SheetFixture& f) { f.cells()[131].resize(11); },
       "hofixed.txt: row 131 has 11"},
      {"spell for a class without book", [](SheetFixture&, SheetFixture& f) { f.cells()[2][6] = "5"; },
       "row 2 gives spell 5 to a hero of class 0"},
      {"no spell for a class with book", [](SheetFixture&, SheetFixture& f) { f.cells()[2 + 8][6] = "-1"; },
       "row 10 gives spell -1 to a hero of class 1"},
      {"spell out of range", [](SheetFixture&, SheetFixture& f) { f.cells()[2 + 8][6] = "70"; },
       "gives spell 70"},
      {"creature out of range", [](SheetFixture&, SheetFixture& f) { f.cells()[5][8] = "122"; },
       "row 5 names creature kind 122"},
      {"skill out of range", [](SheetFixture&, SheetFixture& f) { f.cells()[5][4] = "28"; },
       "starting skill 28"},
  };
  for (const Case& c : cases) {
    // Both sheets are built anew for each case so that damage does not pile up. With "bad" in
    // every traits cell, a loader that wrote names before finishing its checks would show up in
    // record 0.
    SheetFixture traits =
        SheetFixture::Labelled(HERO_TRAITS_MIN_ROWS, 9, [](size_t, size_t) { return "bad"; });
    SheetFixture fixed = HeroFixedRows();
    c.damage(traits, fixed);
    EXPECT_FALSE(FillHeroTraits(traits.rows(), fixed.rows())) << c.name;
    EXPECT_NE(LastTableError().find(c.error), std::string::npos) << c.name << ": " << LastTableError();
    EXPECT_STREQ(gHeroTraitsTable[0].name.c_str(), "200") << c.name;
  }
}

TEST_F(HeroClasses, EveryFieldComesFromItsCell) {
  // Cell c of class k's row holds k + c (small enough for the 8-bit fields); the aggression a fraction.
  SheetFixture rows = SheetFixture::Labelled(HERO_CLASS_MIN_ROWS, 50, [](size_t r, size_t c) -> std::string {
    if (c == 1) return std::to_string(r) + ".5";
    return std::to_string(r + c);
  });
  ASSERT_TRUE(FillHeroClasses(rows.rows())) << LastTableError();
  for (int k = 0; k < HERO_CLASS_COUNT; ++k) {
    const type_hero_class& h = gHeroClassTable[k];
    int r = 2 + k;
    SCOPED_TRACE(k);
    // The faction follows from the class index, two classes to a faction: class 5 gives 2. No cell
    // of the row holds that number.
    EXPECT_EQ(h.faction, k / 2);
    EXPECT_EQ(h.name.c_str(), std::to_string(r));
    // Halves are exact in binary floating point, so plain equality is enough.
    EXPECT_EQ(h.aggression, r + 0.5f);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(h.initialSkills[i], r + 2 + i);
      EXPECT_EQ(h.lowLevelChances[i], r + 6 + i);
      EXPECT_EQ(h.highLevelChances[i], r + 10 + i);
    }
    // The skill chances fill columns 14 to 41 and the tavern chances 42 to 49, which uses up the
    // 50 cells.
    for (int s = 0; s < SECONDARY_SKILL_COUNT; ++s) EXPECT_EQ(h.skillChances[s], r + 14 + s);
    for (int f = 0; f < 8; ++f) EXPECT_EQ(h.tavernChances[f], r + 42 + f);
  }
  rows.cells()[17].resize(49);
  EXPECT_FALSE(FillHeroClasses(rows.rows()));
  EXPECT_NE(LastTableError().find("hctraits.txt: row 17 has 49 cells, at least 50"), std::string::npos);
  // This drops the short row itself, leaving rows 0 to 16, so the load now fails for want of class
  // 15's row.
  rows.cells().resize(17);
  EXPECT_FALSE(FillHeroClasses(rows.rows()));
  EXPECT_EQ(gHeroClassTable[15].name.c_str(), std::string("17"));
}

TEST_F(HeroSpecialties, TextsPointIntoTheTableAndKindsComeFromTheFixedTable) {
  SheetFixture texts = SheetFixture::Labelled(HERO_SPECIALTY_MIN_ROWS, 3, [](size_t r, size_t c) {
    return "h" + std::to_string(r) + "t" + std::to_string(c);
  });
  SheetFixture fixed =
      SheetFixture::Labelled(SPECIALTY_FIXED_MIN_ROWS, 2, [](size_t r, size_t c) -> std::string {
        int hero = static_cast<int>(r) - 2;
        if (hero < 0) return "heading";
        // Subjects stay below 7, the smallest limit among the four kinds, so every pair is valid:
        // hero 6 gets kind 2 with subject 6, the highest that kind takes.
        return c == 0 ? std::to_string(hero % 4) : std::to_string(hero % 7);
      });
  const SpreadsheetRows& rows = texts.rows();
  ASSERT_TRUE(FillHeroSpecialties(rows, fixed.rows())) << LastTableError();
  for (int hero = 0; hero < HERO_COUNT; ++hero) {
    const type_hero_specialty& s = gHeroSpecialtyTable[hero];
    EXPECT_EQ(s.kind, hero % 4);
    EXPECT_EQ(s.subject, hero % 7);
    // The records borrow the sheet's strings, so the sheet has to outlive any use of them.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.texts[i], rows[2 + hero][i]) << "not copied";
  }
  struct Case {
    const char* kind;
    const char* subject;
    bool ok;
  };
  // Kinds 0 to 3 each appear with their last valid subject and the first one beyond it; then come
  // a kind on either side of the range and a negative subject.
  const Case cases[] = {{"0", "27", true}, {"0", "28", false}, {"1", "121", true}, {"1", "122", false},
                        {"2", "6", true},  {"2", "7", false},  {"3", "69", true},  {"3", "70", false},
                        {"4", "0", false}, {"-1", "0", false}, {"1", "-1", false}};
  for (const Case& c : cases) {
    fixed.cells()[2 + 50] = {c.kind, c.subject};
    EXPECT_EQ(FillHeroSpecialties(texts.rows(), fixed.rows()), c.ok) << c.kind << " " << c.subject;
  }
  texts.cells()[129].resize(2);
  // The last case left an invalid pair in this row; it is made valid again so that the short text
  // row is the only thing wrong.
  fixed.cells()[2 + 50] = {"0", "0"};
  EXPECT_FALSE(FillHeroSpecialties(texts.rows(), fixed.rows()));
  EXPECT_NE(LastTableError().find("HeroSpec.txt: row 129 has 2 cells"), std::string::npos);
}

TEST_F(SecondarySkills, NamesAndLevelDescriptions) {
  SheetFixture rows = SheetFixture::Numbered(SECONDARY_SKILL_MIN_ROWS, 4);
  ASSERT_TRUE(FillSecondarySkills(rows.rows()));
  for (int s = 0; s < SECONDARY_SKILL_COUNT; ++s) {
    // Skill 5 is in row 7: its name is "700" and its three level descriptions are "701" to "703".
    int r = (2 + s) * 100;
    EXPECT_EQ(gSecondarySkillTable[s].name.c_str(), std::to_string(r));
    for (int l = 0; l < 3; ++l)
      EXPECT_EQ(gSecondarySkillTable[s].levelDescriptions[l].c_str(), std::to_string(r + 1 + l));
  }
  rows.cells().pop_back();
  EXPECT_FALSE(FillSecondarySkills(rows.rows()));
  EXPECT_NE(LastTableError().find("sstraits.txt: 29 rows, at least 30"), std::string::npos);
}
