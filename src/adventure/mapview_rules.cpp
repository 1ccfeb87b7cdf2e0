/*
 * Turns map data into frame numbers, sprite groups and flag colours, and draws nothing itself. For
 * the shroud, ShroudEdgePresetMask marks neighbours beyond the map, the caller adds the unseen
 * ones, ShroudEdgeCodeOfMask looks the mask up and ShroudPieceOfCode makes a frame of the code.
 * For owners, HasOwnerFlag picks the kinds, GetObjectOwner reads the game's lists and
 * OwnerFlagColour gives the colour. Facing and owner use -1 for no valid answer.
 */
#include "adventure/mapview_rules.h"

#include "game/game.h"
#include "game/map.h"

namespace {

// Row = the mask with its low four bits cleared, column = the low four bits.
constexpr int kShroudEdgeCodes[256] = {
     11,   7,   8, 129,   9,  10, 128,  33, 108,  29,  30,  32,  28, 133,  34,  22,  // 0
     11,   7,   8, 113,   9,  10, 128, 126, 108,  29,  30, 131,  28, 133,  34, 120,  // 16
     11,   7,   8, 129,   9,  10, 112, 127, 108,  29,  30,  32,  28, 133, 125, 121,  // 32
     11,   7,   8, 113,   9,  10, 112, 103, 108,  29,  30, 131,  28, 133, 125, 117,  // 48
     11,   7,   8, 129,   9,  10, 128,  33, 108,  29,  30,  32,  12,  27,  25,  21,  // 64
     11,   7,   8, 113,   9,  10, 128, 126, 108,  29,  30, 131,  12,  27,  25, 118,  // 80
     11,   7,   8, 129,   9,  10, 112, 127, 108,  29,  30,  32,  12,  27,   1,  19,  // 96
     11,   7,   8, 113,   9,  10, 114, 103, 108,  29,  30, 131,  12,  27,   1, 116,  // 112
     11,   7,   8, 129,   9,  10, 128,  33, 108,  13,  30,  31,  28,  26,  34,  20,  // 128
     11,   7,   8, 113,   9,  10, 128, 126, 108,  13,  30,   5,  28,  26,  34,  24,  // 144
     11,   7,   8, 129,   9,  10, 112, 127, 108,  13,  30,  31,  28,  26, 125,  18,  // 160
     11,   7,   8, 115,   9,  10, 112, 103, 108,  13,  30,   5,  28,  26, 125, 123,  // 176
     11,   7,   8, 129,   9,  10, 128,  33, 108,  13,  30,  31,  12,   3,  25,  17,  // 192
     11,   7,   8, 113,   9,  10, 128, 126, 108,  15,  30,   5,  12,   3,  25,  23,  // 208
     11,   7,   8, 129,   9,  10, 112, 127, 108,  13,  30,  31,  14,   3,   1,  16,  // 224
     11,   7,   8, 115,   9,  10, 114, 103, 108,  15,  30,   5,  14,   3,   1,   0,  // 240
};

int Mod4(int v) {
  // The % operator keeps the sign, so -3 gives -3, then 1 after adding 4.
  return ((v % 4) + 4) % 4;
}

}  // namespace

int MapEdgeFrame(int x, int y, int width, int height) {
  const bool rowInside = y >= 0 && y < height, columnInside = x >= 0 && x < width;
  if (x == -1) {
    if (y == -1) return 16;
    if (y == height) return 19;
    if (rowInside) return 32 + y % 4;
  } else if (x == width) {
    if (y == -1) return 17;
    if (y == height) return 18;
    if (rowInside) return 24 + y % 4;
  } else if (columnInside) {
    if (y == -1) return 20 + x % 4;
    if (y == height) return 28 + x % 4;
  }
  // Farther out a 4 x 4 pattern of frames 0 to 15 repeats: (-3, 2) gives 1 + 4 * 2 = 9.
  return Mod4(x + 16) + 4 * Mod4(y + 16);
}

int ShroudEdgeCodeOfMask(int mask) {
  return kShroudEdgeCodes[static_cast<unsigned>(mask) & 0xFF];
}

int ShroudEdgePresetMask(int x, int y, int width, int height) {
  int mask = 0;
  // Each constant sets the three neighbours on one side: 200 is 128 + 64 + 8, the left. Corner (0,
  // 0) gives 200 | 145 = 217.
  if (x <= 0) mask |= 200;
  if (x >= width - 1) mask |= 50;
  if (y <= 0) mask |= 145;
  if (y >= height - 1) mask |= 100;
  return mask;
}

ShroudPiece ShroudPieceOfCode(int code, int x, int y) {
  ShroudPiece piece;
  if (code == 0) {
    piece.full = true;
    piece.frame = FullShroudFrame(x, y);
    return piece;
  }
  if (code >= 100) {
    piece.mirror = true;
    code -= 100;
  }
  // Odd columns or rows take the alternate picture: code 5 at x = 3 becomes 6, frame 5. Code 103
  // at odd y is mirrored and becomes 4, frame 3.
  if ((code == 1 || code == 5) && (x & 1)) ++code;
  if (code == 3 && (y & 1)) code = 4;
  piece.frame = code - 1;
  return piece;
}

int FullShroudFrame(int x, int y) {
  // For (3, 1): 255 ^ 85 = 170, and 170 / 64 = 2.
  return (((85 * x) ^ (85 * y)) / 64) % 4;
}

int FacingGroup(int facing) {
  // Facings 5 to 7 reuse groups 3 to 1, which FacingMirrored flips.
  static const int kGroups[8] = {0, 1, 2, 3, 4, 3, 2, 1};
  return facing >= 0 && facing < 8 ? kGroups[facing] : -1;
}

bool FacingMirrored(int facing) {
  return facing >= 5 && facing <= 7;
}

bool HasOwnerFlag(int32_t kind) {
  switch (kind) {
    case 17:
    case 20:
    case 33:
    case 42:
    case 53:
    case 77:
    case 87:
    case 98:
      return true;
    default:
      return false;
  }
}

int GetObjectOwner(const type_map_cell& cell) {
  if (!gpGame) return -1;
  const int32_t kind = cell.GetBaseObjectType();
  const int32_t data = cell.GetBaseObjectData();
  auto owner = [&](const auto& list) -> int {
    if (data < 0 || static_cast<size_t>(data) >= list.size()) return -1;
    return list[static_cast<size_t>(data)].owner;
  };
  // These kinds match HasOwnerFlag's list; a kind added only there would show the neutral colour.
  switch (kind) {
    case 17:
    case 20:
      return owner(gpGame->dwellings);
    case 33:
      return owner(gpGame->garrisons);
    case 42:
    case 53:
      return owner(gpGame->mines);
    case 77:
    case 98:
      return owner(gpGame->towns);
    case 87:
      // This kind holds its owner in the low byte, where 0xFF reads as -1.
      return static_cast<int8_t>(data & 0xFF);
    default:
      return -1;
  }
}

int OwnerFlagColour(int owner) {
  return owner >= 0 && owner < 8 ? 64 + owner : 63;
}

bool DrawnInPuzzleMode(int32_t kind) {
  return kind >= 114 && kind <= 161 && kind != 124 && !(kind >= 139 && kind <= 146);
}
