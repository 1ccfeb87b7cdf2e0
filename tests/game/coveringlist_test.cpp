// A cell's covering list against a plain vector under the same operations, across the move of its
// entries from inside the list to the heap and back into a fresh list.
#include "game/coveringlist.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// The size, the empty flag and the iterator distance are checked apart, since each may be worked
// out differently once the entries are on the heap.
void ExpectSame(const type_covering_list& list, const std::vector<type_covering_entry>& model) {
  ASSERT_EQ(list.size(), model.size());
  ASSERT_EQ(list.empty(), model.empty());
  ASSERT_EQ(static_cast<size_t>(list.end() - list.begin()), model.size());
  for (size_t i = 0; i < model.size(); ++i) {
    ASSERT_EQ(list[i].objectIndex, model[i].objectIndex) << i;
    ASSERT_EQ(list[i].templatePosition, model[i].templatePosition) << i;
    ASSERT_EQ(list[i].depth, model[i].depth) << i;
  }
}

}  // namespace

TEST(CoveringList, DoesWhatAVectorDoesAcrossTheInlineLimit) {
  // The seeds are fixed and mt19937 gives the same numbers everywhere, so the seed in a failure
  // message is enough to repeat it.
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
    type_covering_list list;
    std::vector<type_covering_entry> model;
    // Each step gets its own index, so an entry that was lost, doubled or moved is recognised.
    uint16_t next = 0;
    for (int step = 0; step < 400; ++step) {
      const type_covering_entry entry{next++, static_cast<uint8_t>(below(96)), static_cast<int8_t>(below(7))};
      // Four choices in nine add an entry and one removes one, so lists tend to grow past the
      // inline limit.
      switch (below(9)) {
        case 0:
        case 1:
          list.push_back(entry);
          model.push_back(entry);
          break;
        case 2:
        case 3: {
          // The + 1 lets an insert land at the end as well, which is also the only place in an
          // empty list.
          const size_t at = below(model.size() + 1);
          const auto placed = list.insert(list.begin() + at, entry);
          model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), entry);
          ASSERT_EQ(placed - list.begin(), static_cast<std::ptrdiff_t>(at));
          break;
        }
        case 4:
          if (!model.empty()) {
            const size_t at = below(model.size());
            const auto after = list.erase(list.begin() + at);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
            ASSERT_EQ(after - list.begin(), static_cast<std::ptrdiff_t>(at));
          }
          break;
        case 5:
          // Long runs sometimes go back to empty, so that lists on the heap are emptied and refilled.
          if (below(6) == 0) {
            list.clear();
            model.clear();
          }
          break;
        case 6: {
          type_covering_list copy(list);
          ExpectSame(copy, model);
          type_covering_list assigned;
          // The target already holds an entry, so an assignment that appended instead of replacing
          // would fail.
          assigned.push_back(entry);
          assigned = copy;
          ExpectSame(assigned, model);
          copy.push_back(entry);  // the copy is its own
          break;
        }
        case 7: {
          // The entries go out and come back, so the emptied list must still accept an assignment.
          type_covering_list moved(std::move(list));
          ExpectSame(moved, model);
          list = std::move(moved);
          break;
        }
        default:
          // Asks for 0 to 11 entries, often fewer than are held; the contents must stay the same
          // either way.
          list.reserve(below(12));
          break;
      }
      ExpectSame(list, model);
    }
  }
}

TEST(CoveringList, HoldsUpToItsLimitAndRefusesMore) {
  type_covering_list list;
  for (size_t i = 0; i < type_covering_list::MAX_SIZE; ++i)
    list.push_back({static_cast<uint16_t>(i), 0, static_cast<int8_t>(i % 7)});
  ASSERT_EQ(list.size(), type_covering_list::MAX_SIZE);
  EXPECT_EQ(list[type_covering_list::MAX_SIZE - 1].objectIndex, type_covering_list::MAX_SIZE - 1);
  EXPECT_THROW(list.push_back({}), std::length_error);
  EXPECT_EQ(list.size(), type_covering_list::MAX_SIZE) << "a refused entry changes nothing";
  // The list must still work after the refusal: dropping entries 0 to 9 brings index 10 to the
  // front.
  list.erase(list.begin(), list.begin() + 10);
  EXPECT_EQ(list.front().objectIndex, 10);
}
