// The battle-hero art: the program's own table, the checks a replacing data file must pass, and the
// lookup by a hero's class and sex.
#include "combat/battleheroes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/hero.h"
#include "game/herotables.h"
#include "render/textresource.h"
#include "support/text_table_writer.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The tests overwrite the global gBattleHeroArt and the traits row of hero 5, so SetUp copies both
// and TearDown puts them back. Each test then fills the table itself through Fill.
class BattleHeroArt : public testing::Test {
 protected:
  void SetUp() override {
    // The class-by-sex table is copied as one flat run of kAll entries starting at its first cell.
    std::copy(&gBattleHeroArt[0][0], &gBattleHeroArt[0][0] + kAll, saved_);
    savedTraits_ = gHeroTraitsTable[5];
  }
  void TearDown() override {
    std::copy(saved_, saved_ + kAll, &gBattleHeroArt[0][0]);
    gHeroTraitsTable[5] = savedTraits_;
  }
  // Parses the text as a spreadsheet held in memory and passes its rows to the loader. A false
  // result means the table was refused, and LastTableError then tells why.
  static bool Fill(const std::string& text) {
    TSpreadsheetResource sheet(BATTLE_HERO_TABLE, static_cast<int32_t>(text.size()), text.data());
    return FillBattleHeroArt(sheet.rows);
  }
  // A table whose row for class c and sex s names "H<c><s>.def", with c + s cast frames and positions
  // from them, so that a row read from the wrong place shows.
  static Rows Table() {
    // Two rows stand before the data, so class c and sex s land in row 2 + c * BATTLE_HERO_SEXES +
    // s.
    Rows rows = {{"heading"}, {"Sprite", "Cast", "Ax", "Ay", "Dx", "Dy"}};
    for (int c = 0; c < BATTLE_HERO_CLASSES; ++c) {
      for (int s = 0; s < BATTLE_HERO_SEXES; ++s) {
        // Class 9 and sex 1 give "H91.def", 10, -9, 1, 709, -1: swapped columns show as well as
        // swapped rows.
        rows.push_back({"H" + std::to_string(c) + std::to_string(s) + ".def", std::to_string(c + s),
                        std::to_string(-c), std::to_string(s), std::to_string(700 + c), std::to_string(-s)});
      }
    }
    return rows;
  }

  static constexpr int kAll = BATTLE_HERO_CLASSES * BATTLE_HERO_SEXES;
  type_battle_hero_art saved_[kAll];
  type_hero_traits savedTraits_;
};

TEST_F(BattleHeroArt, TheProgramsOwnTableStandsEveryHeroInPlace) {
  ASSERT_TRUE(Fill(BuiltInBattleHeroTable())) << LastTableError();
  const type_battle_hero_art& art = gBattleHeroArt[7][1];
  // Index 0 of the figure positions comes from the Ax and Ay columns, index 1 from Dx and Dy.
  EXPECT_STREQ(art.sprite, "CH07F.def");
  EXPECT_EQ(art.castStartFrames, 4);
  EXPECT_EQ(art.figureX[0], -43);
  EXPECT_EQ(art.figureY[0], -19);
  EXPECT_EQ(art.figureX[1], 693);
  EXPECT_EQ(art.figureY[1], -19);
  EXPECT_STREQ(gBattleHeroArt[0][0].sprite, "CH00M.def");
  EXPECT_STREQ(gBattleHeroArt[15][1].sprite, "CH15F.def");
}

TEST_F(BattleHeroArt, EachClassAndSexReadsItsOwnRowAndAHeroFindsIt) {
  ASSERT_TRUE(Fill(BuildSpreadsheet(Table()))) << LastTableError();
  for (int c = 0; c < BATTLE_HERO_CLASSES; ++c) {
    for (int s = 0; s < BATTLE_HERO_SEXES; ++s) {
      const type_battle_hero_art& art = gBattleHeroArt[c][s];
      EXPECT_EQ(art.sprite, "H" + std::to_string(c) + std::to_string(s) + ".def");
      EXPECT_EQ(art.castStartFrames, c + s);
      EXPECT_EQ(art.figureX[0], -c);
      EXPECT_EQ(art.figureY[0], s);
      EXPECT_EQ(art.figureX[1], 700 + c);
      EXPECT_EQ(art.figureY[1], -s);
    }
  }
  type_hero hero;
  hero.id = 5;
  hero.heroClass = 9;
  // The class is the hero's own, but the sex comes from the traits row that the hero's id selects.
  // Changing only that row therefore moves the same hero to the other entry.
  gHeroTraitsTable[5].sex = 1;
  EXPECT_EQ(GetBattleHeroArt(hero), &gBattleHeroArt[9][1]);
  gHeroTraitsTable[5].sex = 0;
  EXPECT_EQ(GetBattleHeroArt(hero), &gBattleHeroArt[9][0]);
  // Values from a saved game or a peer that no table row answers.
  struct Odd {
    int id, heroClass, sex;
  };
  // Each entry puts one value out of range: class 16 and class -1, an id before and after the
  // traits table, and sex 2. The lookup must answer null, not a pointer outside the table.
  const Odd odd[] = {{5, 16, 0}, {5, -1, 0}, {-1, 9, 0}, {HERO_TRAITS_COUNT, 9, 0}, {5, 9, 2}};
  for (const Odd& o : odd) {
    hero.id = o.id;
    hero.heroClass = o.heroClass;
    gHeroTraitsTable[5].sex = o.sex;
    EXPECT_EQ(GetBattleHeroArt(hero), nullptr) << o.id << " " << o.heroClass << " " << o.sex;
  }
}

TEST_F(BattleHeroArt, ABadTableChangesNothingAndNamesTheRow) {
  // The built-in table goes in first because its names differ from those of Table(). A refused
  // table that had been partly copied would leave "H00.def" where "CH00M.def" is expected at the
  // end.
  ASSERT_TRUE(Fill(BuiltInBattleHeroTable()));
  const size_t row = static_cast<size_t>(GetBattleHeroArtRow(3, 1));
  struct Case {
    size_t cell;
    std::string value;
    std::string error;
  };
  // Every case spoils one cell of a table that otherwise loads. The names fail for a path, a base
  // of nine letters, another extension and an empty base; the numbers lie just outside their range
  // or are no numbers.
  const Case cases[] = {
      {0, "../CH03F.def", "gives the sprite name \"../CH03F.def\""},
      {0, "ABCDEFGHI.def", "gives the sprite name \"ABCDEFGHI.def\""},
      {0, "CH03F.pcx", "gives the sprite name \"CH03F.pcx\""},
      {0, ".def", "gives the sprite name \".def\""},
      {1, "65", "gives the cast frames \"65\", not a number from 0 to 64"},
      {1, "-1", "gives the cast frames \"-1\""},
      {1, "many", "gives the cast frames \"many\""},
      {1, "", "gives the cast frames \"\""},
      {4, "1601", "gives a figure x \"1601\", not a number from -800 to 1600"},
      {5, "-801", "gives a figure y \"-801\""},
  };
  for (const Case& c : cases) {
    Rows rows = Table();
    rows[row][c.cell] = c.value;
    EXPECT_FALSE(Fill(BuildSpreadsheet(rows))) << c.value;
    EXPECT_THAT(LastTableError(),
                testing::HasSubstr("cmheroes.txt: row " + std::to_string(row) + " " + c.error));
  }
  // A row without its last cell and a table without its last row are refused too, with nothing
  // filled in for what is absent.
  Rows shortRow = Table();
  shortRow[row].pop_back();
  EXPECT_FALSE(Fill(BuildSpreadsheet(shortRow)));
  Rows shortTable = Table();
  shortTable.pop_back();
  EXPECT_FALSE(Fill(BuildSpreadsheet(shortTable)));
  EXPECT_STREQ(gBattleHeroArt[0][0].sprite, "CH00M.def") << "the table stays as it was";
  EXPECT_STREQ(gBattleHeroArt[15][1].sprite, "CH15F.def");
}

}  // namespace
