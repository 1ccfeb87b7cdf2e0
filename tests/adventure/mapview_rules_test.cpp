// The rules the map view draws by: the border and filler frames around the map, the shroud-edge codes of
// every neighbour mask and their frames, the full shroud's pattern, the facing groups, the objects that
// carry their owner's flag and whose flag colour they show.
#include "adventure/mapview_rules.h"

#include <gtest/gtest.h>

#include "adventure/advmgr.h"
#include "game/fogofwar.h"
#include "game/game.h"

namespace {

// Along the border the frame is a base plus the coordinate mod 4: 20 for the row above, 24 for the
// right column, 28 for the row below, 32 for the left column, so (5, -1) gives 20 + 1 = 21. Filler
// frames are x mod 4 plus 4 times y mod 4. The remainder must not go negative left of or above the
// map: x = -17 counts as 3, since -17 = 4 * -5 + 3.
TEST(MapViewRules, BorderAndFillerFramesAroundASmallMap) {
  struct Case {
    int x, y, frame;
    const char* what;
  };
  // A map of 6 x 6.
  const Case cases[] = {
      {-1, -1, 16, "upper left corner"},   {6, -1, 17, "upper right corner"},
      {6, 6, 18, "lower right corner"},    {-1, 6, 19, "lower left corner"},
      {0, -1, 20, "row above"},            {5, -1, 21, "row above, x mod 4 = 1"},
      {3, 6, 31, "row below"},             {4, 6, 28, "row below wraps"},
      {6, 0, 24, "column right"},          {6, 5, 25, "column right, y mod 4 = 1"},
      {-1, 2, 34, "column left"},          {-1, 3, 35, "column left, y mod 4 = 3"},
      {7, 0, 3 + 4 * 0, "filler beside the right column"},
      {-1, -2, 3 + 4 * 2, "filler above the corner"},
      {-17, 3, 3 + 4 * 3, "the widest screens' leftmost column: column part 3"},
      {-2, -2, 2 + 4 * 2, "filler up and left"},
      {9, 10, 1 + 4 * 2, "filler down and right"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MapEdgeFrame(c.x, c.y, 6, 6), c.frame) << c.what << " (" << c.x << ", " << c.y << ")";
  }
  // The sweep checks the split between the two frame ranges rather than exact frames: the ring one
  // cell wide around the map takes 16 to 35, and whatever lies farther out takes 0 to 15. Cells on
  // the map are skipped because they have no edge frame to expect.
  for (int x = -20; x < 30; ++x)
    for (int y = -20; y < 30; ++y) {
      const bool inside = x >= 0 && y >= 0 && x < 6 && y < 6;
      if (inside) continue;
      const int frame = MapEdgeFrame(x, y, 6, 6);
      const bool border = (x >= -1 && x <= 6 && y >= -1 && y <= 6);
      if (border)
        EXPECT_TRUE(frame >= 16 && frame <= 35) << x << ", " << y;
      else
        EXPECT_TRUE(frame >= 0 && frame <= 15) << "filler " << x << ", " << y;
    }
}

// The shroud-edge code of each neighbour mask, row = mask less its low four bits.
constexpr int kCodes[256] = {
    11, 7, 8, 129, 9, 10, 128, 33,  108, 29, 30, 32,  28, 133, 34,  22,   // 0
    11, 7, 8, 113, 9, 10, 128, 126, 108, 29, 30, 131, 28, 133, 34,  120,  // 16
    11, 7, 8, 129, 9, 10, 112, 127, 108, 29, 30, 32,  28, 133, 125, 121,  // 32
    11, 7, 8, 113, 9, 10, 112, 103, 108, 29, 30, 131, 28, 133, 125, 117,  // 48
    11, 7, 8, 129, 9, 10, 128, 33,  108, 29, 30, 32,  12, 27,  25,  21,   // 64
    11, 7, 8, 113, 9, 10, 128, 126, 108, 29, 30, 131, 12, 27,  25,  118,  // 80
    11, 7, 8, 129, 9, 10, 112, 127, 108, 29, 30, 32,  12, 27,  1,   19,   // 96
    11, 7, 8, 113, 9, 10, 114, 103, 108, 29, 30, 131, 12, 27,  1,   116,  // 112
    11, 7, 8, 129, 9, 10, 128, 33,  108, 13, 30, 31,  28, 26,  34,  20,   // 128
    11, 7, 8, 113, 9, 10, 128, 126, 108, 13, 30, 5,   28, 26,  34,  24,   // 144
    11, 7, 8, 129, 9, 10, 112, 127, 108, 13, 30, 31,  28, 26,  125, 18,   // 160
    11, 7, 8, 115, 9, 10, 112, 103, 108, 13, 30, 5,   28, 26,  125, 123,  // 176
    11, 7, 8, 129, 9, 10, 128, 33,  108, 13, 30, 31,  12, 3,   25,  17,   // 192
    11, 7, 8, 113, 9, 10, 128, 126, 108, 15, 30, 5,   12, 3,   25,  23,   // 208
    11, 7, 8, 129, 9, 10, 112, 127, 108, 13, 30, 31,  14, 3,   1,   16,   // 224
    11, 7, 8, 115, 9, 10, 114, 103, 108, 15, 30, 5,   14, 3,   1,   0,    // 240
};

// The table pins the code of each of the 256 masks, so a changed rule shows up as the exact masks
// it affects.
TEST(MapViewRules, ShroudEdgeCodesOfEveryMask) {
  for (int mask = 0; mask < 256; ++mask) EXPECT_EQ(ShroudEdgeCodeOfMask(mask), kCodes[mask]) << "mask " << mask;

  // A left-edge cell whose inner neighbours are explored: frame 7 of the edges, mirrored.
  const ShroudPiece left = ShroudPieceOfCode(ShroudEdgeCodeOfMask(200), 0, 4);
  // Mask 200 gives code 108. A code above 100 stands for the mirrored form of the code 100 lower,
  // and the frame is one less than that code: 108 - 100 - 1 = 7.
  EXPECT_FALSE(left.full);
  EXPECT_EQ(left.frame, 7);
  EXPECT_TRUE(left.mirror);
  // Every neighbour unexplored or outside: the full shroud.
  const ShroudPiece inner = ShroudPieceOfCode(ShroudEdgeCodeOfMask(255), 6, 9);
  // Mask 255 gives code 0, which has no edge frame. The piece then takes its frame from the full
  // shroud's pattern at its own cell, so the coordinates matter here.
  EXPECT_TRUE(inner.full);
  EXPECT_EQ(inner.frame, FullShroudFrame(6, 9));
}

// Codes 1 and 5 step to the next frame on odd columns, code 3 on odd rows, and mirrored codes do
// the same: 103 at row 3 is frame 2 + 1 = 3, mirrored. Codes 2, 4 and 34 stay at code - 1 even
// where both coordinates are odd, which is why their rows use (1, 1).
TEST(MapViewRules, ShroudEdgesAlternateOnOddColumnsAndRows) {
  struct Case {
    int code, x, y, frame;
    bool mirror;
  };
  const Case cases[] = {
      {1, 2, 0, 0, false},   {1, 3, 0, 1, false},  {5, 4, 1, 4, false},  {5, 5, 1, 5, false},
      {101, 3, 0, 1, true},  {105, 1, 1, 5, true}, {3, 0, 2, 2, false},  {3, 0, 3, 3, false},
      {103, 7, 3, 3, true},  {2, 1, 1, 1, false},  {4, 1, 1, 3, false},  {34, 1, 1, 33, false},
      {133, 0, 0, 32, true},
  };
  for (const Case& c : cases) {
    const ShroudPiece piece = ShroudPieceOfCode(c.code, c.x, c.y);
    EXPECT_FALSE(piece.full);
    EXPECT_EQ(piece.frame, c.frame) << "code " << c.code << " at " << c.x << ", " << c.y;
    EXPECT_EQ(piece.mirror, c.mirror) << "code " << c.code;
  }
}

TEST(MapViewRules, FullShroudPatternAndMapEdgePresets) {
  struct Case {
    int x, y, frame;
  };
  // ((85x XOR 85y) / 64) mod 4.
  const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {1, 1, 0}, {2, 1, 3}, {3, 0, 3}, {4, 0, 1}, {0, 7, 1}, {12, 5, 1}};
  // Worked for (2, 1): 170 XOR 85 is 255, 255 / 64 is 3 in whole numbers, and 3 mod 4 is 3. For
  // (4, 0), 340 / 64 is 5, which wraps to 1.
  for (const Case& c : cases) EXPECT_EQ(FullShroudFrame(c.x, c.y), c.frame) << c.x << ", " << c.y;

  // Each side of the map presets three bits, one for the side and two for its corners: left is 128
  // + 64 + 8, right 32 + 16 + 2, top 128 + 16 + 1, bottom 64 + 32 + 4. Neighbouring sides share a
  // corner bit, so they must be joined with OR. At (0, 0) both hold 128, and adding 200 and 145
  // would overflow the eight bits.
  EXPECT_EQ(ShroudEdgePresetMask(0, 3, 8, 8), 200);
  EXPECT_EQ(ShroudEdgePresetMask(7, 3, 8, 8), 50);
  EXPECT_EQ(ShroudEdgePresetMask(3, 0, 8, 8), 145);
  EXPECT_EQ(ShroudEdgePresetMask(3, 7, 8, 8), 100);
  EXPECT_EQ(ShroudEdgePresetMask(0, 0, 8, 8), 200 | 145);
  EXPECT_EQ(ShroudEdgePresetMask(3, 3, 8, 8), 0);
}

TEST(MapViewRules, FacingGroupsMirrorTheLeftwardFacings) {
  const int groups[8] = {0, 1, 2, 3, 4, 3, 2, 1};
  for (int facing = 0; facing < 8; ++facing) {
    // Facings 5 to 7 reuse group 8 - facing, drawn mirrored. A facing outside 0 to 7 has no group
    // and gives -1.
    EXPECT_EQ(FacingGroup(facing), groups[facing]) << facing;
    EXPECT_EQ(FacingMirrored(facing), facing >= 5) << facing;
  }
  EXPECT_EQ(FacingGroup(6), 2);
  EXPECT_TRUE(FacingMirrored(6)) << "facing 6 is group 2 mirrored";
  EXPECT_FALSE(FacingMirrored(2)) << "facing 2 is group 2 as drawn";
  EXPECT_EQ(FacingGroup(8), -1);
  EXPECT_EQ(FacingGroup(-1), -1);
}

TEST(MapViewRules, OwnerFlagsAndTheirColours) {
  for (int kind = 0; kind < 165; ++kind) {
    const bool flagged = kind == 17 || kind == 20 || kind == 33 || kind == 42 || kind == 53 || kind == 77 ||
                         kind == 87 || kind == 98;
    EXPECT_EQ(HasOwnerFlag(kind), flagged) << kind;
  }
  // A player's flag colour is 64 plus the player number, and 63, just below that range, serves
  // both for no owner and for a number above 7.
  EXPECT_EQ(OwnerFlagColour(-1), 63) << "unowned";
  EXPECT_EQ(OwnerFlagColour(0), 64);
  EXPECT_EQ(OwnerFlagColour(7), 71);
  EXPECT_EQ(OwnerFlagColour(8), 63) << "an owner outside the players shows as unowned";

  // The drawn kinds lie between 114 and 161, with gaps inside that range, so the checks take both
  // ends, the kinds just outside them and three of the gaps.
  EXPECT_TRUE(DrawnInPuzzleMode(114));
  EXPECT_TRUE(DrawnInPuzzleMode(161));
  EXPECT_FALSE(DrawnInPuzzleMode(124));
  EXPECT_FALSE(DrawnInPuzzleMode(139));
  EXPECT_FALSE(DrawnInPuzzleMode(146));
  EXPECT_TRUE(DrawnInPuzzleMode(147));
  EXPECT_FALSE(DrawnInPuzzleMode(113));
  EXPECT_FALSE(DrawnInPuzzleMode(162));
}

// Sets up an empty 5 x 5 map seen by player 2. The global game pointer refers to a member of the
// fixture, so the globals are reset in TearDown, while that member still exists.
class MapViewGameRules : public testing::Test {
 protected:
  void SetUp() override {
    gpGame = &game;
    game.map.Allocate(5, false);
    SetMapSize(5);
    SetViewingPlayer(2);
  }
  void TearDown() override { ResetGameGlobalsForTests(); }
  // Sets the bit of player 2, the viewing player chosen in SetUp, and keeps the bits of other
  // players.
  void Explore(int x, int y) { *VisibilityWordAt(game.map, x, y, 0) |= 1 << 2; }

  type_game game;
};

// The shroud code read from the visibility map: neighbours beyond the edge count as unexplored, the
// others by the viewing player's bit.
TEST_F(MapViewGameRules, ShroudEdgeIndexReadsTheViewingPlayersNeighbours) {
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) Explore(x, y);
  EXPECT_EQ(GetShroudEdgeIndex(0, 2, 0), 108) << "left edge, inner neighbours explored: mask 200";
  EXPECT_EQ(GetShroudEdgeIndex(4, 2, 0), kCodes[50]);
  EXPECT_EQ(GetShroudEdgeIndex(2, 2, 0), kCodes[0]);
  *VisibilityWordAt(game.map, 1, 2, 0) = 1 << 3;  // explored by another player only
  // The plain assignment above dropped player 2's bit from the word. The left neighbour is bit 8
  // of the mask, and being explored by player 3 does not clear it.
  EXPECT_EQ(GetShroudEdgeIndex(2, 2, 0), kCodes[8]) << "the neighbour to the left counts as unexplored";
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) *VisibilityWordAt(game.map, x, y, 0) = 0;
  EXPECT_EQ(GetShroudEdgeIndex(0, 0, 0), 0) << "all unexplored: full shroud";
}

TEST_F(MapViewGameRules, ObjectOwnersByKindAndVisitsByPlayer) {
  game.towns.resize(2);
  game.towns[1].owner = 5;
  game.mines.resize(1);
  game.mines[0].owner = 3;
  struct Case {
    int32_t kind, data, owner;
  };
  // For kinds 98 and 77 the data word is an index into the towns, for 53 and 42 into the mines,
  // and an index outside the list gives -1. Kind 87 holds its owner in the low byte, read as a
  // signed number: 0x1FE gives 0xFE, which is -2, and 0x104 gives 4.
  const Case cases[] = {
      {98, 1, 5}, {77, 1, 5}, {53, 0, 3},  {42, 0, 3},  {87, 0x1FE, -2}, {87, 0x104, 4},
      {98, 2, -1}, {53, -1, -1}, {5, 0, -1},
  };
  for (const Case& c : cases) {
    type_map_cell cell;
    cell.objectKind = c.kind;
    cell.objectData = c.data;
    EXPECT_EQ(GetObjectOwner(cell), c.owner) << "kind " << c.kind << " data " << c.data;
  }

  type_map_cell visited;
  // The mark of player p is bit 5 + p, so this word marks players 0 and 7.
  visited.objectData = 1 << (5 + 7) | 1 << 5;
  EXPECT_TRUE(WasVisitedByPlayer(visited, 0));
  EXPECT_TRUE(WasVisitedByPlayer(visited, 7));
  EXPECT_FALSE(WasVisitedByPlayer(visited, 1));
  // With all bits set, a shift for player -1 or 8 would find a set bit. False can come only from a
  // range check on the player.
  visited.objectData = -1;
  EXPECT_FALSE(WasVisitedByPlayer(visited, -1)) << "no player below 0";
  EXPECT_FALSE(WasVisitedByPlayer(visited, 8)) << "no player above 7";
}

}  // namespace
