// The keyed row copy: eight pixels at a time must give exactly what the pixel-by-pixel rule gives, for
// every row length around the eight-pixel steps, keys in every lane, and rows that overlap.
#include "render/bitmap16_keyed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr uint16_t kKey = 0x00F1;
constexpr uint16_t kUnder = 0xBEEF;

// A row whose pixels are keys where the pattern says so: every third, every eighth from a lane, ...
std::vector<uint16_t> Row(int32_t count, int pattern) {
  std::vector<uint16_t> row(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    bool hole = false;
    switch (pattern) {
      case 0:
        hole = false;
        break;
      case 1:
        hole = true;
        break;
      case 2:
        hole = i % 3 == 0;
        break;
      case 3:
        hole = i % 8 == 7;
        break;  // the last lane of each group of eight
      case 4:
        hole = i % 8 == 0;
        break;  // the first lane
      case 5:
        hole = i == count - 1;
        break;  // only the tail's last pixel
    }
    // The key's neighbours differ from it in one bit, so a compare that looks at fewer bits fails.
    row[static_cast<size_t>(i)] = hole ? kKey : static_cast<uint16_t>(i % 2 ? kKey ^ 0x0100 : kKey ^ 0x0001);
    if (!hole && i % 5 == 0) row[static_cast<size_t>(i)] = static_cast<uint16_t>(0x1000 + i);
  }
  return row;
}

TEST(KeyedRowCopy, MatchesThePixelRuleForEveryLengthAndKeyPlace) {
  for (int pattern = 0; pattern <= 5; ++pattern) {
    for (int32_t count = 0; count <= 41; ++count) {
      const std::vector<uint16_t> source = Row(count, pattern);
      std::vector<uint16_t> fast(source.size() + 2, kUnder), rule(source.size() + 2, kUnder);
      CopyKeyedRow16(fast.data() + 1, source.data(), count, kKey);
      CopyKeyedRow16Portable(rule.data() + 1, source.data(), count, kKey);
      EXPECT_EQ(fast, rule) << "pattern " << pattern << ", " << count << " pixels";
      // What the rule itself means: keys show the destination, all else is copied, nothing beyond.
      for (int32_t i = 0; i < count; ++i) {
        const uint16_t expected =
            source[static_cast<size_t>(i)] == kKey ? kUnder : source[static_cast<size_t>(i)];
        ASSERT_EQ(rule[static_cast<size_t>(i) + 1], expected) << "pattern " << pattern << " pixel " << i;
      }
      EXPECT_EQ(fast.front(), kUnder);
      EXPECT_EQ(fast.back(), kUnder) << "nothing written past the row";
    }
  }
}

TEST(KeyedRowCopy, OverlappingRowsAreCopiedFromTheLeft) {
  // Within one buffer, the destination a few pixels right of or left of the source.
  for (int shift : {-9, -3, -1, 1, 3, 8, 9}) {
    std::vector<uint16_t> fast(64), rule(64);
    for (size_t i = 0; i < fast.size(); ++i) fast[i] = rule[i] = static_cast<uint16_t>(i % 7 == 0 ? kKey : i);
    const int from = 20, count = 24;
    CopyKeyedRow16(fast.data() + from + shift, fast.data() + from, count, kKey);
    CopyKeyedRow16Portable(rule.data() + from + shift, rule.data() + from, count, kKey);
    EXPECT_EQ(fast, rule) << "shift " << shift;
  }
}

}  // namespace
