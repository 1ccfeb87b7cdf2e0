// The siege pieces: the program's pictures by town kind, names and hit points from "walls.txt".
#include "combat/siegewalls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/textresource.h"
#include "support/sample_battle_tables.h"
#include "support/text_table_writer.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Checks how the rows of a walls table land in the global gSiegePieces, and which picture names
// its records hold. The tests overwrite that global, so the fixture copies all of it before each
// test and puts it back afterwards, which keeps the tests independent of their order. Table makes
// rows whose values tell where they came from, and Fill parses a sheet's bytes and hands its rows
// to FillSiegeWalls.
class SiegeWalls : public testing::Test {
 protected:
  void SetUp() override { std::copy(&gSiegePieces[0][0], &gSiegePieces[0][0] + kAll, saved_.begin()); }
  void TearDown() override { std::copy(saved_.begin(), saved_.end(), &gSiegePieces[0][0]); }

  static bool Fill(const std::string& bytes) {
    // The sheet is gone when Fill returns, yet the tests read names from gSiegePieces after that,
    // so the records' names must outlive it.
    TSpreadsheetResource sheet("walls.txt", static_cast<int32_t>(bytes.size()), bytes.data());
    return FillSiegeWalls(sheet.rows);
  }
  // A whole table whose piece rows carry "K<kind>P<piece>" and 100 x kind + piece, with the heading rows
  // in between holding numbers too, so that a row read from the wrong place shows.
  static Rows Table() {
    // With the title at row 0 and two headings per kind, a piece sits at row 1 + kind * (2 +
    // SIEGE_PIECES) + 2 + piece: kind 0, piece 4 is row 7.
    Rows rows = {{"title", "999", "999"}};
    for (int kind = 0; kind < SIEGE_TOWN_KINDS; ++kind) {
      rows.push_back({"heading", "H", "888"});
      rows.push_back({"heading", "H", "777"});
      for (int piece = 0; piece < SIEGE_PIECES; ++piece)
        rows.push_back({std::to_string(piece), "K" + std::to_string(kind) + "P" + std::to_string(piece),
                        std::to_string(100 * kind + piece)});
    }
    return rows;
  }

  static constexpr size_t kAll = SIEGE_TOWN_KINDS * SIEGE_PIECES;
  std::vector<type_siege_piece> saved_ = std::vector<type_siege_piece>(kAll);
};

TEST_F(SiegeWalls, EachTownKindReadsItsOwnRows) {
  // An exact match matters: the short-table test drops one row from Table to fall just below the
  // minimum.
  ASSERT_EQ(Table().size(), static_cast<size_t>(SIEGE_WALLS_MIN_ROWS));
  ASSERT_TRUE(Fill(BuildSpreadsheet(Table())));
  for (int kind = 0; kind < SIEGE_TOWN_KINDS; ++kind) {
    for (int piece = 0; piece < SIEGE_PIECES; ++piece) {
      const type_siege_piece& record = gSiegePieces[kind][piece];
      EXPECT_STREQ(record.name.c_str(), ("K" + std::to_string(kind) + "P" + std::to_string(piece)).c_str());
      EXPECT_EQ(record.hitPoints, 100 * kind + piece);
    }
  }
}

TEST_F(SiegeWalls, OddCellsReadAsNothingOrHeldTo16Bits) {
  Rows rows = Table();
  // The row keeps only its first cell, so the name and hit point columns do not exist at all; the
  // name then reads as a null pointer, not as empty text.
  rows[static_cast<size_t>(GetSiegeWallsRow(0, 4))] = {"4"};  // no name, no hit points
  // Cutting to 16 bits would turn 70000 into 4464 and -40000 into 25536, so the expected limits
  // prove clamping.
  rows[static_cast<size_t>(GetSiegeWallsRow(2, 6))][2] = "70000";
  rows[static_cast<size_t>(GetSiegeWallsRow(3, 8))][2] = "-40000";
  rows[static_cast<size_t>(GetSiegeWallsRow(4, 10))][2] = "lots";
  ASSERT_TRUE(Fill(BuildSpreadsheet(rows)));
  EXPECT_EQ(gSiegePieces[0][4].name.get(), nullptr);
  EXPECT_EQ(gSiegePieces[0][4].hitPoints, 0);
  EXPECT_EQ(gSiegePieces[2][6].hitPoints, 32767);
  EXPECT_EQ(gSiegePieces[3][8].hitPoints, -32768);
  EXPECT_EQ(gSiegePieces[4][10].hitPoints, 0);
}

TEST_F(SiegeWalls, AShortTableIsNotRead) {
  ASSERT_TRUE(Fill(SiegeWallsSheet()));
  // Copied into a string so that the comparison does not depend on the record after the second
  // Fill.
  const std::string name = gSiegePieces[7][17].name.c_str();
  const int16_t hitPoints = gSiegePieces[7][17].hitPoints;
  ASSERT_FALSE(name.empty());
  Rows rows = Table();
  rows.pop_back();
  EXPECT_FALSE(Fill(BuildSpreadsheet(rows)));
  EXPECT_EQ(gSiegePieces[7][17].name.c_str(), name) << "a short table changes nothing";
  EXPECT_EQ(gSiegePieces[7][17].hitPoints, hitPoints);
  // Table would have put "K0P0" here, so the first record also shows that nothing was written
  // before the refusal.
  EXPECT_EQ(gSiegePieces[0][0].name.c_str(), std::string("Drawbridge"));
}

TEST_F(SiegeWalls, PicturesByTownKindAndDamageState) {
  struct Case {
    int kind, piece;
    std::vector<std::string> pictures;
  };
  const Case cases[] = {
      {0, SIEGE_PIECE_DRAWBRIDGE, {"SgCsDrw3.pcx", "SgCsDrw2.pcx", "SgCsDrw1.pcx", "", ""}},
      {0, 4, {"SgCsTpWl.pcx", "", "", "", ""}},
      {1, SIEGE_PIECE_TOWER_2, {"SgRmTw22.pcx", "SgRmTw21.pcx", "", "", ""}},
      {2, 12, {"SgTwWa12.pcx", "SgTwWa11.pcx", "", "", ""}},
      {5, SIEGE_PIECE_GATE_ARCH, {"SgDnArch.pcx", "", "", "", ""}},
      {7, SIEGE_PIECE_KEEP, {"SgFrMan2.pcx", "SgFrMan1.pcx", "", "", ""}},
      {6, SIEGE_PIECE_TOWER_2_COVER, {"SgStTw2C.pcx", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> pictures;
    // Unused slots hold empty strings, never null, because a std::string is built from each one.
    for (const char* picture : gSiegePieces[c.kind][c.piece].pictures) pictures.push_back(picture);
    EXPECT_EQ(pictures, c.pictures) << "kind " << c.kind << " piece " << c.piece;
  }
}

}  // namespace
