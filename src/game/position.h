// Packed map positions: one 32-bit word with x in bits 0-9, y in bits 16-25 and the map level in bits
// 26-29, each a two's-complement field that is sign-extended when unpacked. Bits 10-15, 30 and 31 carry
// no meaning. A word whose three fields are all ones is "no position" (x, y and level -1).
#pragma once

#include <cstdint>

constexpr uint32_t POSITION_X_BITS = 0x3FFu;
constexpr uint32_t POSITION_Y_BITS = 0x3FFu << 16;
constexpr uint32_t POSITION_LEVEL_BITS = 0xFu << 26;
constexpr uint32_t POSITION_FIELD_BITS = POSITION_X_BITS | POSITION_Y_BITS | POSITION_LEVEL_BITS;
constexpr uint32_t NO_POSITION = POSITION_FIELD_BITS;

// Each value is kept to its field's width.
constexpr uint32_t PackPosition(int x, int y, int level) {
  return (static_cast<uint32_t>(x) & 0x3FFu) | ((static_cast<uint32_t>(y) & 0x3FFu) << 16) |
         ((static_cast<uint32_t>(level) & 0xFu) << 26);
}
// Writes x, y and level into the three fields of position and keeps its other bits.
constexpr uint32_t SetPositionFields(uint32_t position, int x, int y, int level) {
  return (position & ~POSITION_FIELD_BITS) | PackPosition(x, y, level);
}

constexpr int SignExtend(uint32_t value, int bits) {
  uint32_t sign = 1u << (bits - 1);
  return static_cast<int>((value ^ sign) - sign);
}
constexpr int PositionX(uint32_t position) {
  return SignExtend(position & 0x3FFu, 10);
}
constexpr int PositionY(uint32_t position) {
  return SignExtend((position >> 16) & 0x3FFu, 10);
}
constexpr int PositionLevel(uint32_t position) {
  return SignExtend((position >> 26) & 0xFu, 4);
}

constexpr bool PositionsEqual(uint32_t a, uint32_t b) {
  return (a & POSITION_FIELD_BITS) == (b & POSITION_FIELD_BITS);
}
constexpr bool PositionsDiffer(uint32_t a, uint32_t b) {
  return !PositionsEqual(a, b);
}
