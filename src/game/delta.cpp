#include "game/delta.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "base/byte_reader.h"
#include "base/log.h"

namespace {

uint32_t FileCrc32(const uint8_t* bytes, size_t length) {
  return static_cast<uint32_t>(crc32_z(0, bytes, length));
}

// Appends records to a buffer of fixed capacity; once a record would not fit, it stops taking any.
class DeltaWriter {
 public:
  explicit DeltaWriter(size_t capacity) : capacity_(capacity), out_(DELTA_HEADER_SIZE, 0) {}

  bool Record(size_t length, size_t skip, uint8_t kind, const uint8_t* data) {
    const size_t dataLength = kind == DELTA_COPY ? 0 : length;
    if (overflow_ || capacity_ - out_.size() < DELTA_RECORD_SIZE + dataLength) {
      overflow_ = true;
      return false;
    }
    size_t at = out_.size();
    out_.resize(at + DELTA_RECORD_SIZE + dataLength, 0);
    PutU32At(out_, at, static_cast<uint32_t>(length));
    PutU32At(out_, at + 4, static_cast<uint32_t>(skip));
    out_[at + 8] = kind;
    if (dataLength) memcpy(out_.data() + at + DELTA_RECORD_SIZE, data, dataLength);
    return true;
  }

  bool overflowed() const { return overflow_; }
  std::vector<uint8_t>& bytes() { return out_; }

 private:
  size_t capacity_;
  bool overflow_ = false;
  std::vector<uint8_t> out_;
};

std::vector<uint8_t> SingleLiteral(const uint8_t* next, size_t nextLength) {
  std::vector<uint8_t> out(DELTA_HEADER_SIZE + DELTA_RECORD_SIZE + nextLength, 0);
  PutU32At(out, 0, static_cast<uint32_t>(nextLength));
  PutU32At(out, 4, static_cast<uint32_t>(nextLength));
  out[12] = DELTA_LITERAL;
  if (nextLength) memcpy(out.data() + DELTA_HEADER_SIZE + DELTA_RECORD_SIZE, next, nextLength);
  return out;
}

// A 16-byte block as two words, compared whole.
struct BlockKey {
  uint64_t low;
  uint64_t high;
  bool operator==(const BlockKey&) const = default;
};
static_assert(sizeof(BlockKey) == DELTA_BLOCK_SIZE);

BlockKey KeyAt(const uint8_t* at) {
  BlockKey key;
  memcpy(&key, at, sizeof key);
  return key;
}

// How many of a window's offsets from position on leave a block and one byte more inside a file of
// length bytes, at most a window's.
size_t RowsThatFit(size_t position, size_t length) {
  if (length <= position + DELTA_BLOCK_SIZE) return 0;
  return std::min(length - position - DELTA_BLOCK_SIZE, DELTA_WINDOW);
}

// The blocks at a window's 64 base offsets, found by their bytes: each new offset asks once instead of
// comparing with all 64. Where several offsets hold the same block, the first is answered, as the search
// in order would.
class WindowIndex {
 public:
  explicit WindowIndex(const uint8_t* window) {
    memset(slots_, -1, sizeof slots_);
    for (size_t j = 0; j < DELTA_WINDOW; ++j) {
      keys_[j] = KeyAt(window + j);
      size_t slot = SlotOf(keys_[j]);
      while (slots_[slot] >= 0 && keys_[static_cast<size_t>(slots_[slot])] != keys_[j])
        slot = (slot + 1) % kSlots;
      if (slots_[slot] < 0) slots_[slot] = static_cast<int8_t>(j);
    }
  }
  // The first base offset holding this block, or -1.
  int Find(const BlockKey& key) const {
    for (size_t slot = SlotOf(key); slots_[slot] >= 0; slot = (slot + 1) % kSlots) {
      if (keys_[static_cast<size_t>(slots_[slot])] == key) return slots_[slot];
    }
    return -1;
  }

 private:
  // Twice the window's offsets, so that a probe meets an empty slot soon.
  static constexpr int kSlotBits = 7;
  static constexpr size_t kSlots = size_t{1} << kSlotBits;
  static_assert(kSlots >= 2 * DELTA_WINDOW);
  static size_t SlotOf(const BlockKey& key) {
    const uint64_t mixed = (key.low ^ key.high * 0x9E3779B97F4A7C15ull) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<size_t>(mixed >> (64 - kSlotBits));
  }
  BlockKey keys_[DELTA_WINDOW];
  int8_t slots_[kSlots];
};

}  // namespace

DeltaBlock DeltaFindBlock(const uint8_t* base, size_t baseLength, size_t basePosition, const uint8_t* next,
                          size_t nextLength, size_t newPosition) {
  size_t baseAdvance = 1;
  size_t newAdvance = 1;
  size_t pa = basePosition + 1;
  size_t pb = newPosition + 1;
  for (;;) {
    // Candidates fit while a block and one byte more lie inside both files. The base's offsets run
    // inside, so a base too short for a whole window ends the search within the window's first row; the
    // new file's offsets run outside, so a new file too short ends it after its last whole row.
    const size_t baseFit = RowsThatFit(pa, baseLength);
    const size_t newFit = RowsThatFit(pb, nextLength);
    if (baseFit == 0 || newFit == 0) return {};
    if (baseFit < DELTA_WINDOW) {
      const BlockKey key = KeyAt(next + pb);
      for (size_t j = 0; j < baseFit; ++j) {
        if (KeyAt(base + pa + j) == key) return {true, baseAdvance + j, newAdvance};
      }
      return {};
    }
    const WindowIndex index(base + pa);
    for (size_t i = 0; i < newFit; ++i) {
      const int j = index.Find(KeyAt(next + pb + i));
      if (j >= 0) return {true, baseAdvance + static_cast<size_t>(j), newAdvance + i};
    }
    if (newFit < DELTA_WINDOW) return {};
    pa += DELTA_WINDOW;
    pb += DELTA_WINDOW;
    baseAdvance += DELTA_WINDOW;
    newAdvance += DELTA_WINDOW;
  }
}

std::vector<uint8_t> DeltaEncode(const uint8_t* base, size_t baseLength, const uint8_t* next, size_t nextLength) {
  VORLIX_ASSERT(nextLength <= UINT32_MAX);
  DeltaWriter writer(std::max(baseLength, nextLength) + DELTA_SLACK);
  size_t a = 0;
  size_t b = 0;
  for (;;) {
    if (a < baseLength && b < nextLength && base[a] == next[b]) {
      size_t run = 1;
      while (a + run < baseLength && b + run < nextLength && base[a + run] == next[b + run]) ++run;
      if (!writer.Record(run, 0, DELTA_COPY, nullptr)) break;
      a += run;
      b += run;
      continue;
    }
    DeltaBlock block = DeltaFindBlock(base, baseLength, a, next, nextLength, b);
    if (block.found) {
      if (!writer.Record(block.newAdvance, block.baseAdvance, DELTA_LITERAL, next + b)) break;
      b += block.newAdvance;
      a += block.baseAdvance;
      continue;
    }
    if (!writer.Record(nextLength - b, 0, DELTA_LITERAL, next + b)) break;
    PutU32At(writer.bytes(), 0, static_cast<uint32_t>(nextLength));
    return std::move(writer.bytes());
  }
  return SingleLiteral(next, nextLength);
}

bool DeltaDecode(const uint8_t* delta, size_t deltaLength, const uint8_t* base, size_t baseLength,
                 size_t maxLength, std::vector<uint8_t>& out, std::string* error) {
  out.clear();
  ByteReader reader(delta, deltaLength);
  uint32_t length = 0;
  if (!reader.ReadU32(length, "rebuilt length")) {
    if (error) *error = reader.Error();
    return false;
  }
  if (length > maxLength) {
    if (error) *error = "rebuilt length " + std::to_string(length) + " is above " + std::to_string(maxLength);
    return false;
  }
  std::vector<uint8_t> rebuilt(length);
  size_t o = 0;
  uint64_t s = 0;
  while (o < length) {
    const size_t at = reader.Position();
    uint32_t recordLength = 0;
    uint32_t skip = 0;
    uint8_t kind = 0;
    reader.ReadU32(recordLength, "record length");
    reader.ReadU32(skip, "record base skip");
    reader.ReadU8(kind, "record kind");
    reader.Skip(3, "record padding");
    if (!reader.Failed() && recordLength > length - o) {
      reader.Fail("record at offset " + std::to_string(at) + " writes " + std::to_string(recordLength) +
                  " bytes with " + std::to_string(length - o) + " left to rebuild");
    }
    if (reader.Failed()) break;
    if (kind != DELTA_COPY) {
      const uint8_t* data = reader.Take(recordLength, "literal bytes");
      if (!data) break;
      if (recordLength) memcpy(rebuilt.data() + o, data, recordLength);
      s += skip;
    } else {
      if (s > baseLength || recordLength > baseLength - s) {
        reader.Fail("copy record at offset " + std::to_string(at) + " reads " + std::to_string(recordLength) +
                    " bytes at base offset " + std::to_string(s) + " of a " + std::to_string(baseLength) +
                    "-byte base");
        break;
      }
      if (recordLength) memcpy(rebuilt.data() + o, base + s, recordLength);
      s += recordLength;
    }
    o += recordLength;
  }
  // Empty literal records may follow the one that completes the file (the encoder ends with one); the
  // seal is whatever 4 bytes are left after them.
  while (!reader.Failed() && reader.Remaining() >= DELTA_RECORD_SIZE + DELTA_SEAL_SIZE) {
    const uint8_t* record = reader.Take(DELTA_RECORD_SIZE, "final record");
    const bool emptyLiteral = record && record[0] == 0 && record[1] == 0 && record[2] == 0 && record[3] == 0 &&
                              record[8] != DELTA_COPY;
    if (!emptyLiteral) break;
  }
  uint32_t seal = 0;
  if (!reader.Failed() && reader.Remaining() == DELTA_SEAL_SIZE && reader.ReadU32(seal, "seal") &&
      seal != FileCrc32(rebuilt.data(), rebuilt.size())) {
    reader.Fail("the rebuilt file does not match the CRC-32 it was sealed with: the base differs from the "
                "sender's");
  }
  if (reader.Failed()) {
    if (error) *error = reader.Error();
    return false;
  }
  out = std::move(rebuilt);
  return true;
}

void DeltaSeal(std::vector<uint8_t>& delta, const uint8_t* next, size_t nextLength) {
  const size_t at = delta.size();
  delta.resize(at + DELTA_SEAL_SIZE);
  PutU32At(delta, at, FileCrc32(next, nextLength));
}
