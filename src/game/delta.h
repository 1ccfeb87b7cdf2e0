// The binary delta of the game-state hand-over: a new file described against a base file, so that only
// the difference travels. A delta is the rebuilt length N (uint32) followed by records until N bytes are
// rebuilt; a record is 12 bytes (length L uint32, base skip S uint32, kind uint8, 3 bytes of no meaning),
// followed by L bytes in a literal record. A copy record (kind 0) takes L bytes from the base at the base
// position; a literal record (any other kind) takes its own L bytes and then moves the base position on
// by S. All little-endian.
//
// The encoder follows common runs and finds the next matching 16-byte block by a search along the
// diagonal in 64-byte windows; what it cannot match ends in one final literal record. Any thread; no
// shared state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t DELTA_HEADER_SIZE = 4;
constexpr size_t DELTA_RECORD_SIZE = 12;
constexpr size_t DELTA_SEAL_SIZE = 4;
// The length of a matching block and the side of a search window.
constexpr size_t DELTA_BLOCK_SIZE = 16;
constexpr size_t DELTA_WINDOW = 64;
// A delta is never longer than the longer of its two files and this much.
constexpr size_t DELTA_SLACK = 5000;
enum : uint8_t { DELTA_COPY = 0, DELTA_LITERAL = 1 };

// The delta that rebuilds next from base. When the records would outgrow max(base, next) + 5000 bytes
// the whole file goes into one literal record instead. next may be at most 4 GiB - 1 long.
std::vector<uint8_t> DeltaEncode(const uint8_t* base, size_t baseLength, const uint8_t* next, size_t nextLength);

struct DeltaBlock {
  bool found = false;
  size_t baseAdvance = 0;
  size_t newAdvance = 0;
};
// The next 16-byte block of next that matches one of base, searched from one past each position: the
// candidates of a window pair each of 64 offsets in next (outer) with 64 offsets in base (inner), then
// the window moves 64 on along both; the first candidate whose block (and one byte more) would not fit
// inside either file ends the search with nothing. The advances count from the positions given.
DeltaBlock DeltaFindBlock(const uint8_t* base, size_t baseLength, size_t basePosition, const uint8_t* next,
                          size_t nextLength, size_t newPosition);

// Seals a delta with the CRC-32 of the file it rebuilds: 4 bytes at its end, after the record that
// completes the file and the empty literal records that may follow it. A decoder that does not know the seal stops before it; DeltaDecode checks it, so a delta applied
// to another base than it was made from is refused instead of rebuilding another file.
void DeltaSeal(std::vector<uint8_t>& delta, const uint8_t* next, size_t nextLength);

// Rebuilds a file from a delta and its base. Refuses (false, with the reason when asked) a delta that is
// cut short, rebuilds more than maxLength bytes, whose record would write past its length, that copies
// from beyond the end of the base, or whose seal (exactly 4 bytes left after the record that completes
// the file and any empty literal records) is not the CRC-32 of the rebuilt file. Other bytes after that
// record are not checked.
bool DeltaDecode(const uint8_t* delta, size_t deltaLength, const uint8_t* base, size_t baseLength,
                 size_t maxLength, std::vector<uint8_t>& out, std::string* error = nullptr);
