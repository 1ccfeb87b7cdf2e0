// The keyed row copy: every vector form this processor runs (8, 16 or 32 pixels at a time) must give
// exactly what the pixel-by-pixel rule gives, for every row length around its steps, keys in every lane,
// and rows that overlap.
#include "render/bitmap16_keyed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

const KeyedRowForm kForms[] = {KeyedRowForm::SSE2, KeyedRowForm::AVX2, KeyedRowForm::AVX512};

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
    for (int32_t count = 0; count <= 100; ++count) {
      const std::vector<uint16_t> source = Row(count, pattern);
      std::vector<uint16_t> fast(source.size() + 2, kUnder), rule(source.size() + 2, kUnder);
      CopyKeyedRow16Portable(rule.data() + 1, source.data(), count, kKey);
      CopyKeyedRow16(fast.data() + 1, source.data(), count, kKey);
      EXPECT_EQ(fast, rule) << "pattern " << pattern << ", " << count << " pixels";
      for (KeyedRowForm form : kForms) {
        if (!KeyedRowFormRuns(form)) continue;
        std::vector<uint16_t> got(source.size() + 2, kUnder);
        CopyKeyedRow16As(form, got.data() + 1, source.data(), count, kKey);
        EXPECT_EQ(got, rule) << "form " << static_cast<int>(form) << ", pattern " << pattern << ", " << count
                             << " pixels";
      }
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
  for (int shift : {-33, -9, -3, -1, 1, 3, 8, 9, 31, 33}) {
    std::vector<uint16_t> rule(160);
    for (size_t i = 0; i < rule.size(); ++i) rule[i] = static_cast<uint16_t>(i % 7 == 0 ? kKey : i);
    std::vector<uint16_t> fast = rule;
    const int from = 50, count = 70;
    CopyKeyedRow16Portable(rule.data() + from + shift, rule.data() + from, count, kKey);
    CopyKeyedRow16(fast.data() + from + shift, fast.data() + from, count, kKey);
    EXPECT_EQ(fast, rule) << "shift " << shift;
    for (KeyedRowForm form : kForms) {
      if (!KeyedRowFormRuns(form)) continue;
      std::vector<uint16_t> got(160);
      for (size_t i = 0; i < got.size(); ++i) got[i] = static_cast<uint16_t>(i % 7 == 0 ? kKey : i);
      CopyKeyedRow16As(form, got.data() + from + shift, got.data() + from, count, kKey);
      EXPECT_EQ(got, rule) << "form " << static_cast<int>(form) << ", shift " << shift;
    }
  }
}

}  // namespace
