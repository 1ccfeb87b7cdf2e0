/*
 * Feeds the movement and ballista loaders sheets whose cells encode their own row and column, so
 * each expected number tells which cell it was read from. Each test loads a full sheet first, then
 * shortened ones that must be refused with a message giving the size found and the size needed.
 * The closing check rereads an entry of the good load, so the order of the loads matters.
 */
#include "game/movement.h"

#include <gtest/gtest.h>

#include "support/rule_tables_guard.h"
#include "support/table_rows.h"

namespace {

// The loaders fill the program's own tables: each test puts them back for the tests run after it in the
// same process.
class RuleTableTest : public testing::Test {
  // GoogleTest builds a new fixture object for each test, so this member lives for exactly one
  // test.
  ScopedRuleTables kept_;
};
using MovementTable = RuleTableTest;
using BallistaTable = RuleTableTest;

}  // namespace

TEST_F(MovementTable, SpeedsSeaBasesAndBonusesComeFromTheirCells) {
  SheetFixture rows = SheetFixture::Numbered(MOVEMENT_TABLE_MIN_ROWS, 6);
  // Rows past 7 need only two cells.
  for (size_t r = 8; r < rows.cells().size(); ++r) rows.cells()[r].resize(2);
  ASSERT_TRUE(FillMovementTable(rows.rows())) << LastTableError();
  // Speed s comes from row s + 2, column 1: speed 20 is row 22, the last of the 23, and reads
  // 2201.
  for (int speed = 0; speed < MOVEMENT_SPEED_COUNT; ++speed)
    EXPECT_EQ(gMovementBySpeed[speed], (2 + speed) * 100 + 1);
  for (int level = 0; level < 4; ++level) EXPECT_EQ(gMovementConstants.seaBase[level], (2 + level) * 100 + 3);
  EXPECT_EQ(gMovementConstants.artifact70Land, 205);
  EXPECT_EQ(gMovementConstants.artifact98Land, 305);
  EXPECT_EQ(gMovementConstants.artifact71Sea, 405);
  EXPECT_EQ(gMovementConstants.unused, 505);
  EXPECT_EQ(gMovementConstants.stablesLand, 605);
  EXPECT_EQ(gMovementConstants.lighthouseSea, 705);

  SheetFixture shortRow = SheetFixture::Numbered(MOVEMENT_TABLE_MIN_ROWS, 6);
  // Row 7 is the last one read up to column 5, so five cells are one too few.
  shortRow.cells()[7].resize(5);
  EXPECT_FALSE(FillMovementTable(shortRow.rows()));
  EXPECT_NE(LastTableError().find("movement.txt: row 7 has 5 cells, at least 6"), std::string::npos);
  SheetFixture shortTable = SheetFixture::Numbered(MOVEMENT_TABLE_MIN_ROWS - 1, 6);
  EXPECT_FALSE(FillMovementTable(shortTable.rows()));
  EXPECT_NE(LastTableError().find("movement.txt: 22 rows, at least 23"), std::string::npos);
  EXPECT_EQ(gMovementBySpeed[20], 2201) << "unchanged";
}

TEST_F(BallistaTable, RowsTwoToFiveCellsTwoToNine) {
  SheetFixture rows = SheetFixture::Labelled(BALLISTA_TABLE_MIN_ROWS, 10,
                                             [](size_t r, size_t c) { return std::to_string(r * 10 + c); });
  ASSERT_TRUE(FillBallistaTable(rows.rows()));
  for (int level = 0; level < 4; ++level) {
    for (int b = 0; b < 8; ++b) EXPECT_EQ(gBallistaTable[level][b], (2 + level) * 10 + 2 + b);
  }
  // Nine cells end at column 8, but entry 7 of a level is read from column 9.
  rows.cells()[5].resize(9);
  EXPECT_FALSE(FillBallistaTable(rows.rows()));
  EXPECT_NE(LastTableError().find("ballist.txt: row 5 has 9 cells, at least 10"), std::string::npos);
  EXPECT_EQ(gBallistaTable[3][7], 59);
}
