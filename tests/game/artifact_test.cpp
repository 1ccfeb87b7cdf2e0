/*
 * Checks how FillArtifactTables turns the rows of two text tables into gArtifactTable and
 * gArtifactSlotNames. The row builders make a valid pair of tables whose name, cost and
 * description cells tell their own position, so a value taken from a wrong row or cell shows as a
 * mismatch. The tests then change single cells or shorten the tables, load them again and compare
 * the filled globals and LastTableError.
 */
#include "game/artifact.h"

#include <gtest/gtest.h>

#include <string>

#include "support/rule_tables_guard.h"
#include "support/table_rows.h"

namespace {
// artraits.txt rows labelled "r<row>c<cell>", every slot cell empty and the class letter "T".
SheetFixture ArtifactRows() {
  // Cell 1 has to be a number: it holds ten times the row, so row 5 gives a cost of 50.
  return SheetFixture::Labelled(ARTIFACT_TABLE_MIN_ROWS, 22, [](size_t r, size_t c) -> std::string {
    if (c == 1) return std::to_string(r * 10);
    if (c >= 2 && c <= 19) return "";
    if (c == 20) return "T";
    return "r" + std::to_string(r) + "c" + std::to_string(c);
  });
}
SheetFixture SlotRows() {
  return SheetFixture::Labelled(ARTIFACT_SLOT_TABLE_MIN_ROWS, 1,
                                [](size_t r, size_t) { return "slot" + std::to_string(r); });
}

// The loaders fill the program's own tables: each test puts them back for the tests run after it in the
// same process.
class ArtifactTable : public testing::Test {
  ScopedRuleTables kept_;
};

}  // namespace

TEST_F(ArtifactTable, EveryFieldComesFromItsRowAndCell) {
  SheetFixture traits = ArtifactRows();
  SheetFixture slots = SlotRows();
  ASSERT_TRUE(FillArtifactTables(traits.rows(), slots.rows())) << LastTableError();
  for (int id = 0; id < ARTIFACT_COUNT; ++id) {
    const type_artifact& a = gArtifactTable[id];
    // Two heading rows precede the data: artifact 0 is read from row 2 and artifact 126 from row
    // 128.
    std::string row = "r" + std::to_string(2 + id);
    EXPECT_EQ(a.name.c_str(), row + "c0");
    EXPECT_EQ(a.cost, (2 + id) * 10);
    EXPECT_EQ(a.slots, 0u);
    EXPECT_EQ(a.artifactClass, ARTIFACT_CLASS_TREASURE);
    EXPECT_EQ(a.description.c_str(), row + "c21");
  }
  // artslots.txt has no heading rows.
  for (int s = 0; s < ARTIFACT_SLOT_COUNT; ++s)
    EXPECT_EQ(gArtifactSlotNames[s].c_str(), "slot" + std::to_string(s));
}

TEST_F(ArtifactTable, SlotCellsSetTheirBitsUnlessEmptyOrStartingWithABlank) {
  struct Case {
    int cell;
    const char* mark;
    uint32_t bits;
  };
  // Cell c sets bit 19 - c, so cell 2 gives bit 17 and cell 19 gives bit 0. The cases for cell 5
  // (bit 14) show that only an empty cell or a leading space leaves the bit clear; a tab or "0"
  // sets it.
  const Case cases[] = {{2, "x", 1u << 17}, {19, "x", 1u << 0}, {10, "yes", 1u << 9}, {5, " ", 0},
                        {5, " x", 0},       {5, "", 0},         {5, "\tx", 1u << 14}, {5, "0", 1u << 14}};
  for (const Case& c : cases) {
    SheetFixture traits = ArtifactRows();
    SheetFixture slots = SlotRows();
    traits.cells()[2 + 40][c.cell] = c.mark;
    ASSERT_TRUE(FillArtifactTables(traits.rows(), slots.rows()));
    EXPECT_EQ(gArtifactTable[40].slots, c.bits) << "cell " << c.cell << " '" << c.mark << "'";
  }
  SheetFixture traits = ArtifactRows();
  SheetFixture slots = SlotRows();
  for (int cell = 2; cell <= 19; ++cell) traits.cells()[2 + 126][cell] = "x";
  ASSERT_TRUE(FillArtifactTables(traits.rows(), slots.rows()));
  // All 18 slot cells, 2 to 19, are marked, which gives the low 18 bits.
  EXPECT_EQ(gArtifactTable[126].slots, 0x3FFFFu);
}

TEST_F(ArtifactTable, ClassLetters) {
  // Only the first character counts, and its case matters: "Relic" is 16 like "R", while "r", " R"
  // and the empty string fall back to 1, the value of "S".
  const std::pair<const char*, int> cases[] = {{"R", 16}, {"J", 8}, {"N", 4},      {"T", 2}, {"S", 1},
                                               {"", 1},   {"r", 1}, {"Relic", 16}, {" R", 1}};
  for (const auto& [letter, value] : cases) EXPECT_EQ(ArtifactClassOfLetter(letter), value) << letter;
}

TEST_F(ArtifactTable, ShortTablesFailAndChangeNothing) {
  SheetFixture traits = ArtifactRows();
  SheetFixture slots = SlotRows();
  ASSERT_TRUE(FillArtifactTables(traits.rows(), slots.rows()));
  struct Case {
    int traitRows, lastTraitCells, slotRows;
    const char* error;
  };
  // Each case is one short of a single limit. In the last one the traits are valid, so filling
  // them before the slot rows are checked would leave "bad" in the artifact names.
  const Case cases[] = {{128, 22, 18, "artraits.txt: 128 rows, at least 129"},
                        {129, 21, 18, "artraits.txt: row 128 has 21 cells, at least 22"},
                        {129, 22, 17, "artslots.txt: 17 rows, at least 18"}};
  for (const Case& c : cases) {
    SheetFixture badTraits = SheetFixture::Labelled(c.traitRows, 22, [](size_t, size_t) { return "bad"; });
    badTraits.cells().back().resize(c.lastTraitCells);
    SheetFixture badSlots = SheetFixture::Labelled(c.slotRows, 1, [](size_t, size_t) { return "bad"; });
    EXPECT_FALSE(FillArtifactTables(badTraits.rows(), badSlots.rows()));
    EXPECT_NE(LastTableError().find(c.error), std::string::npos) << LastTableError();
    EXPECT_STREQ(gArtifactTable[0].name.c_str(), "r2c0");
    EXPECT_STREQ(gArtifactSlotNames[0].c_str(), "slot0");
  }
}
