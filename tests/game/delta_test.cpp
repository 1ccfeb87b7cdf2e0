#include "game/delta.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 engine(seed);
  Bytes bytes(size);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(engine());
  return bytes;
}

Bytes Encode(const Bytes& base, const Bytes& next) {
  return DeltaEncode(base.data(), base.size(), next.data(), next.size());
}

bool Decode(const Bytes& delta, const Bytes& base, Bytes& out, std::string* error = nullptr) {
  return DeltaDecode(delta.data(), delta.size(), base.data(), base.size(), 1u << 24, out, error);
}

void PutU32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A delta written by hand: the rebuilt length, then records (length, skip, kind, literal bytes).
struct HandRecord {
  uint32_t length;
  uint32_t skip;
  uint8_t kind;
  Bytes data;
};
Bytes HandDelta(uint32_t length, const std::vector<HandRecord>& records) {
  Bytes out;
  PutU32(out, length);
  for (const HandRecord& r : records) {
    PutU32(out, r.length);
    PutU32(out, r.skip);
    out.push_back(r.kind);
    out.insert(out.end(), {0, 0, 0});
    out.insert(out.end(), r.data.begin(), r.data.end());
  }
  return out;
}

// The records of a delta the encoder made, as (length, skip, kind).
std::vector<std::vector<uint32_t>> Records(const Bytes& delta) {
  std::vector<std::vector<uint32_t>> records;
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(delta[at] | delta[at + 1] << 8 | delta[at + 2] << 16 | delta[at + 3] << 24);
  };
  size_t at = DELTA_HEADER_SIZE;
  while (at + DELTA_RECORD_SIZE <= delta.size()) {
    std::vector<uint32_t> record = {u32(at), u32(at + 4), delta[at + 8]};
    at += DELTA_RECORD_SIZE + (record[2] ? record[0] : 0);
    records.push_back(record);
  }
  EXPECT_EQ(at, delta.size()) << "records end exactly at the delta's end";
  return records;
}

}  // namespace

// The records and exact sizes of the encoder on small cases: whole copies, the empty base, short files
// that never match a block, a changed byte, an insertion, a change longer than a search window, and a
// search stopped by the end of the shorter file.
TEST(DeltaEncode, RecordsAndSizesOfKnownCases) {
  const Bytes r200 = RandomBytes(200, 1);
  const Bytes r1000 = RandomBytes(1000, 2);
  const Bytes r40 = RandomBytes(40, 3);
  const Bytes prefix = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};

  Bytes changed = r200;
  changed[50] ^= 0xFF;
  Bytes inserted(r200.begin(), r200.begin() + 100);
  inserted.insert(inserted.end(), {'X', 'Y', 'Z'});
  inserted.insert(inserted.end(), r200.begin() + 100, r200.end());
  Bytes longChange = r1000;
  for (size_t k = 100; k < 200; ++k) longChange[k] ^= 0x5A;
  Bytes shortBase = prefix;
  shortBase.insert(shortBase.end(), r40.begin(), r40.end());
  Bytes longBase = prefix;
  longBase.insert(longBase.end(), r200.begin(), r200.end());
  const Bytes sixteen = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p'};
  Bytes sixteenChanged = sixteen;
  sixteenChanged[3] = 'X';

  struct Case {
    const char* name;
    Bytes base;
    Bytes next;
    size_t size;
    std::vector<std::vector<uint32_t>> records;
  } cases[] = {
      {"identical", r200, r200, 4 + 12 + 12, {{200, 0, 0}, {0, 0, 1}}},
      {"empty base", {}, r200, 4 + 12 + 200, {{200, 0, 1}}},
      {"both empty", {}, {}, 4 + 12, {{0, 0, 1}}},
      {"short files", sixteen, sixteenChanged, 4 + 12 + 12 + 13, {{3, 0, 0}, {13, 0, 1}}},
      {"changed byte", r200, changed, 4 + 12 + 13 + 12 + 12, {{50, 0, 0}, {1, 1, 1}, {149, 0, 0}, {0, 0, 1}}},
      {"insertion", r200, inserted, 4 + 12 + 16 + 12 + 12, {{100, 0, 0}, {4, 1, 1}, {99, 0, 0}, {0, 0, 1}}},
      {"change past one window", r1000, longChange, 4 + 12 + 112 + 12 + 12,
       {{100, 0, 0}, {100, 100, 1}, {800, 0, 0}, {0, 0, 1}}},
      {"search ends at the short base", r40, shortBase, 4 + 12 + 50, {{50, 0, 1}}},
      {"search finds the block in a long base", r200, longBase, 4 + 23 + 12 + 12,
       {{11, 1, 1}, {199, 0, 0}, {0, 0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes delta = Encode(c.base, c.next);
    EXPECT_EQ(delta.size(), c.size);
    EXPECT_EQ(Records(delta), c.records);
    Bytes rebuilt;
    ASSERT_TRUE(Decode(delta, c.base, rebuilt));
    EXPECT_EQ(rebuilt, c.next);
  }
}

// The block search walks the diagonal in 64-byte windows, offsets in the new file outside, offsets in the
// base inside, and answers advances counted from the positions given.
TEST(DeltaFindBlock, AnswersTheFirstCandidateInSearchOrder) {
  const Bytes base = RandomBytes(600, 4);
  struct Case {
    const char* name;
    size_t newShift;   // the base's bytes from position 1 appear this far on in the new file
    size_t baseShift;  // ... or this far on in the base
    size_t baseAdvance;
    size_t newAdvance;
  } cases[] = {
      {"next byte", 0, 0, 1, 1},
      {"three bytes on in the new file", 3, 0, 1, 4},
      {"five bytes on in the base", 0, 5, 6, 1},
      {"second window", 70, 70, 71, 71},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The new file holds junk, then the base's bytes from 1 + baseShift on, placed at 1 + newShift.
    Bytes next = RandomBytes(1 + c.newShift, 99);
    next.insert(next.end(), base.begin() + 1 + static_cast<long>(c.baseShift), base.end());
    DeltaBlock block = DeltaFindBlock(base.data(), base.size(), 0, next.data(), next.size(), 0);
    ASSERT_TRUE(block.found);
    EXPECT_EQ(block.baseAdvance, c.baseAdvance);
    EXPECT_EQ(block.newAdvance, c.newAdvance);
  }
  // A block must leave at least one byte after it in both files: files of 17 bytes never match, files of
  // 18 bytes match at once.
  for (size_t size : {size_t{17}, size_t{18}}) {
    const Bytes a(base.begin(), base.begin() + static_cast<long>(size));
    Bytes b = a;
    b[0] ^= 0xFF;
    EXPECT_EQ(DeltaFindBlock(a.data(), a.size(), 0, b.data(), b.size(), 0).found, size == 18) << size;
    const Bytes delta = Encode(a, b);
    EXPECT_EQ(delta.size(), size == 18 ? 4 + 13 + 12 + 12 : 4 + 12 + size) << size;
  }
  // Blocks placed by hand in a new file of junk: which of several matches in one window answers, and
  // where a base shorter than a window ends the search.
  struct Placed {
    const char* name;
    size_t baseLength;
    std::vector<std::pair<size_t, size_t>> blocks;  // the base's block at first is copied to next at second
    size_t repeatFrom, repeatAt;                    // the base's block at repeatFrom also at repeatAt
    bool found;
    size_t baseAdvance;
    size_t newAdvance;
  } placed[] = {
      {"the new file's offsets come first", 600, {{6, 1}, {1, 21}}, 0, 0, true, 6, 1},
      {"a block held twice in the base answers its first", 600, {{11, 1}}, 11, 31, true, 11, 1},
      {"a short base: the first row's last offset that fits", 27, {{10, 1}}, 0, 0, true, 10, 1},
      {"a short base: no second row", 27, {{1, 2}}, 0, 0, false, 0, 0},
      {"a long base: the second row", 600, {{1, 2}}, 0, 0, true, 1, 2},
  };
  for (const Placed& c : placed) {
    SCOPED_TRACE(c.name);
    Bytes shortened(base.begin(), base.begin() + static_cast<long>(c.baseLength));
    if (c.repeatAt) {
      std::copy_n(base.begin() + static_cast<long>(c.repeatFrom), DELTA_BLOCK_SIZE,
                  shortened.begin() + static_cast<long>(c.repeatAt));
    }
    Bytes next = RandomBytes(100, 98);
    for (const auto& [from, at] : c.blocks) {
      std::copy_n(base.begin() + static_cast<long>(from), DELTA_BLOCK_SIZE,
                  next.begin() + static_cast<long>(at));
    }
    const DeltaBlock block =
        DeltaFindBlock(shortened.data(), shortened.size(), 0, next.data(), next.size(), 0);
    EXPECT_EQ(block.found, c.found);
    if (!c.found) continue;
    EXPECT_EQ(block.baseAdvance, c.baseAdvance);
    EXPECT_EQ(block.newAdvance, c.newAdvance);
  }
}

// Random files with random edits (changes, insertions, deletions, appended and cut tails) round-trip, and
// no delta is longer than the longer file and 5000 bytes.
TEST(DeltaEncode, RoundTripsRandomEdits) {
  std::mt19937 engine(20240601);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const size_t size = engine() % 20000;
    const Bytes base = RandomBytes(size, engine());
    Bytes next = base;
    const int edits = static_cast<int>(engine() % 12);
    for (int e = 0; e < edits; ++e) {
      const size_t at = next.empty() ? 0 : engine() % next.size();
      const size_t length = engine() % 300;
      switch (engine() % 5) {
        case 0:
          for (size_t k = at; k < std::min(next.size(), at + length); ++k) next[k] = static_cast<uint8_t>(engine());
          break;
        case 1: {
          Bytes insert = RandomBytes(length, engine());
          next.insert(next.begin() + static_cast<long>(at), insert.begin(), insert.end());
          break;
        }
        case 2:
          next.erase(next.begin() + static_cast<long>(at),
                     next.begin() + static_cast<long>(std::min(next.size(), at + length)));
          break;
        case 3: {
          Bytes tail = RandomBytes(length, engine());
          next.insert(next.end(), tail.begin(), tail.end());
          break;
        }
        default:
          next.resize(next.size() - std::min(next.size(), length));
          break;
      }
    }
    const Bytes delta = Encode(base, next);
    EXPECT_LE(delta.size(), std::max(base.size(), next.size()) + DELTA_SLACK);
    Bytes rebuilt;
    std::string error;
    ASSERT_TRUE(Decode(delta, base, rebuilt, &error)) << error;
    ASSERT_EQ(rebuilt, next);
  }
}

// When every seventeenth byte differs, each record covers too little for its 12 bytes and the records
// would outgrow the output: the whole file goes into one literal record.
TEST(DeltaEncode, FallsBackToOneLiteralWhenRecordsOutgrowTheBuffer) {
  const Bytes base = RandomBytes(100000, 5);
  Bytes next = base;
  for (size_t k = 0; k < next.size(); k += 17) next[k] ^= 0x80;
  const Bytes delta = Encode(base, next);
  ASSERT_EQ(delta.size(), 4 + 12 + next.size());
  EXPECT_EQ(Records(delta), (std::vector<std::vector<uint32_t>>{{100000, 0, 1}}));
  Bytes rebuilt;
  ASSERT_TRUE(Decode(delta, base, rebuilt));
  EXPECT_EQ(rebuilt, next);
}

// A run that reaches the end of either file stops there: the encoder never looks past it (the sanitizer
// build would report a read past a buffer's end).
TEST(DeltaEncode, RunsStopAtTheEndOfEitherFile) {
  const Bytes base = RandomBytes(64, 6);
  const Bytes prefix(base.begin(), base.begin() + 40);
  Bytes longer = base;
  longer.push_back(base[0]);
  for (const auto& [a, b] : {std::pair{base, prefix}, std::pair{prefix, base}, std::pair{base, longer}}) {
    const Bytes delta = Encode(a, b);
    Bytes rebuilt;
    ASSERT_TRUE(Decode(delta, a, rebuilt));
    EXPECT_EQ(rebuilt, b);
    EXPECT_EQ(Records(delta)[0], (std::vector<uint32_t>{static_cast<uint32_t>(std::min(a.size(), b.size())), 0, 0}));
  }
}

// Decoding stops once the file is rebuilt: the final empty literal record of a delta may be missing, and
// any kind but 0 is a literal.
TEST(DeltaDecode, StopsOnceTheFileIsRebuiltAndTakesAnyKindButZeroAsLiteral) {
  const Bytes base = RandomBytes(100, 7);
  Bytes delta = Encode(base, base);
  delta.resize(delta.size() - DELTA_RECORD_SIZE);
  Bytes rebuilt;
  ASSERT_TRUE(Decode(delta, base, rebuilt));
  EXPECT_EQ(rebuilt, base);

  const Bytes literal = HandDelta(3, {{3, 0, 7, {'a', 'b', 'c'}}});
  ASSERT_TRUE(Decode(literal, base, rebuilt));
  EXPECT_EQ(rebuilt, (Bytes{'a', 'b', 'c'}));

  // A literal's skip moves the base position before the next copy.
  const Bytes skipped = HandDelta(4, {{1, 10, 1, {'x'}}, {3, 0, 0, {}}});
  ASSERT_TRUE(Decode(skipped, base, rebuilt));
  EXPECT_EQ(rebuilt, (Bytes{'x', base[10], base[11], base[12]}));
}

// A sealed delta rebuilds its file from the base it was made from and is refused on any other base, with
// or without the final empty record; an unsealed delta is taken as it stands.
TEST(DeltaDecode, TheSealRefusesAnotherBase) {
  const Bytes base = RandomBytes(500, 9);
  Bytes next = base;
  next[7] ^= 1;
  Bytes other = base;
  other[300] ^= 1;
  for (bool finalRecord : {true, false}) {
    SCOPED_TRACE(finalRecord);
    Bytes delta = Encode(base, next);
    if (!finalRecord) delta.resize(delta.size() - DELTA_RECORD_SIZE);
    Bytes unsealed = delta;
    DeltaSeal(delta, next.data(), next.size());
    Bytes rebuilt;
    ASSERT_TRUE(Decode(delta, base, rebuilt));
    EXPECT_EQ(rebuilt, next);
    std::string error;
    EXPECT_FALSE(DeltaDecode(delta.data(), delta.size(), other.data(), other.size(), 1000, rebuilt, &error));
    EXPECT_NE(error.find("CRC-32"), std::string::npos) << error;
    ASSERT_TRUE(Decode(unsealed, other, rebuilt)) << "no seal, no check";
    EXPECT_NE(rebuilt, next);
  }
}

// Corrupt deltas are refused with a reason, never read or written past a buffer.
TEST(DeltaDecode, RefusesCorruptDeltas) {
  const Bytes base = RandomBytes(32, 8);
  struct Case {
    const char* name;
    Bytes delta;
    size_t maxLength;
    const char* reason;
  } cases[] = {
      {"empty", {}, 1000, "rebuilt length"},
      {"length above the limit", HandDelta(1001, {{1001, 0, 1, Bytes(1001, 1)}}), 1000, "above 1000"},
      {"cut inside a record header", Bytes{8, 0, 0, 0, 8, 0, 0}, 1000, "record length"},
      {"no records for the length", HandDelta(8, {}), 1000, "record length"},
      {"literal bytes cut short", HandDelta(8, {{8, 0, 1, Bytes(5, 1)}}), 1000, "literal bytes"},
      {"record writes past the length", HandDelta(4, {{5, 0, 1, Bytes(5, 1)}}), 1000, "writes 5 bytes"},
      {"copy past the end of the base", HandDelta(40, {{40, 0, 0, {}}}), 1000, "base offset 0 of a 32-byte"},
      {"skip past the end of the base", HandDelta(4, {{1, 40, 1, {9}}, {3, 0, 0, {}}}), 1000, "base offset 40"},
      {"huge skips", HandDelta(4, {{1, 0xFFFFFFFF, 1, {9}}, {1, 0xFFFFFFFF, 1, {9}}, {2, 0, 0, {}}}), 1000,
       "base offset"},
      {"copy in a short second record", HandDelta(40, {{30, 0, 0, {}}, {10, 0, 0, {}}}), 1000, "reads 10 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out = {1, 2, 3};
    std::string error;
    EXPECT_FALSE(DeltaDecode(c.delta.data(), c.delta.size(), base.data(), base.size(), c.maxLength, out, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_TRUE(out.empty());
  }
}
