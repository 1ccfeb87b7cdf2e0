/*
 * Walks two lists of cells side by side and stops at the first difference. Each cell gets a fresh
 * type_cell_difference, which is handed the fields one after another and keeps the first pair that
 * differs. The order of the Field calls therefore decides which difference is reported when a cell
 * has several.
 */
#include "support/map_cells.h"

#include <cstdint>
#include <sstream>
#include <string>

namespace {

// The first field that differs, or none.
class type_cell_difference {
 public:
  // Values are widened to int64_t, so that signed and unsigned fields compare and print as
  // numbers, not as characters.
  void Field(const char* name, int64_t expected, int64_t actual) {
    if (found_ || expected == actual) return;
    found_ = true;
    text_ << name << ": expected " << expected << ", got " << actual;
  }
  bool Found() const { return found_; }
  std::string Text() const { return text_.str(); }

 private:
  bool found_ = false;
  std::ostringstream text_;
};

}  // namespace

::testing::AssertionResult SameCells(const std::vector<type_map_cell>& expected,
                                     const std::vector<type_map_cell>& actual) {
  // The loop indexes both lists by the size of the first, so the sizes must match.
  if (expected.size() != actual.size())
    return ::testing::AssertionFailure() << expected.size() << " cells expected, " << actual.size() << " got";
  for (size_t i = 0; i < expected.size(); ++i) {
    const type_map_cell& a = expected[i];
    const type_map_cell& b = actual[i];
    type_cell_difference d;
    d.Field("terrain type", a.terrainType, b.terrainType);
    d.Field("terrain picture", a.terrainPicture, b.terrainPicture);
    d.Field("river type", a.riverType, b.riverType);
    d.Field("river picture", a.riverPicture, b.riverPicture);
    d.Field("road type", a.roadType, b.roadType);
    d.Field("road picture", a.roadPicture, b.roadPicture);
    d.Field("flags", a.flags, b.flags);
    d.Field("object kind", a.objectKind, b.objectKind);
    d.Field("subtype", a.subtype, b.subtype);
    d.Field("object index", a.objectIndex, b.objectIndex);
    d.Field("object data", a.objectData, b.objectData);
    // Comparing the counts first protects the loop below: if they differ, Found() is already true
    // and no entry is read past the end of the shorter list.
    d.Field("covering entries", static_cast<int64_t>(a.covering.size()),
            static_cast<int64_t>(b.covering.size()));
    for (size_t e = 0; e < a.covering.size() && !d.Found(); ++e) {
      d.Field("covering object", a.covering[e].objectIndex, b.covering[e].objectIndex);
      d.Field("covering template position", a.covering[e].templatePosition, b.covering[e].templatePosition);
      d.Field("covering depth", a.covering[e].depth, b.covering[e].depth);
      // Returns from inside the loop so that the message can name the entry as well as the cell.
      if (d.Found())
        return ::testing::AssertionFailure() << "cell " << i << ", entry " << e << ": " << d.Text();
    }
    if (d.Found()) return ::testing::AssertionFailure() << "cell " << i << ": " << d.Text();
  }
  return ::testing::AssertionSuccess();
}
