// Building names by faction and id: the faction's own name for building 15, the common buildings, the
// faction's special buildings and dwellings; ids without a name and factions outside the tables.
#include "town/buildingname.h"

#include <gtest/gtest.h>

#include <string>

#include "game/texttables.h"

namespace {

// Fills the global name tables with texts that spell out their own table and indices, so a failed
// comparison shows which entry the lookup really read.
class BuildingNameTest : public testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < NEUTRAL_BUILDING_NAME_COUNT; ++i) {
      common_[i] = "common " + std::to_string(i);
      // The table keeps a bare pointer into the string, so the string is assigned first and must
      // not change while the table is in use.
      gNeutralBuildingNames[i] = common_[i].c_str();
    }
    for (int f = 0; f < BUILDING_TEXT_FACTIONS; ++f) {
      for (int k = 0; k < SPECIAL_BUILDING_TEXTS_PER_FACTION; ++k) {
        special_[f][k] = "special " + std::to_string(f) + "." + std::to_string(k);
        gSpecialBuildingNames[f][k] = special_[f][k].c_str();
      }
      for (int k = 0; k < DWELLING_TEXTS_PER_FACTION; ++k) {
        dwelling_[f][k] = "dwelling " + std::to_string(f) + "." + std::to_string(k);
        gDwellingNames[f][k] = dwelling_[f][k].c_str();
      }
    }
  }
  // The fixture's strings are destroyed after this runs; pointers left in the global tables would
  // dangle.
  void TearDown() override { ClearTextArraysForTests(); }

 private:
  std::string common_[NEUTRAL_BUILDING_NAME_COUNT];
  std::string special_[BUILDING_TEXT_FACTIONS][SPECIAL_BUILDING_TEXTS_PER_FACTION];
  std::string dwelling_[BUILDING_TEXT_FACTIONS][DWELLING_TEXTS_PER_FACTION];
};

// The cases sit at the edges of each id range: 17 to 26 give special texts 0 to 9, 15 gives
// special text 10, and 30 to 43 give dwelling texts 0 to 13. Ids 27, 29, 44 and -1 expect an empty
// string, as does faction 9 or -1 even for common building 5.
TEST_F(BuildingNameTest, ByFactionAndId) {
  struct Case {
    int faction;
    int building;
    const char* name;
  } cases[] = {
      {0, 0, "common 0"},
      {3, 14, "common 14"},
      {3, 16, "common 16"},
      {2, 15, "special 2.10"},
      {2, 17, "special 2.0"},
      {8, 26, "special 8.9"},
      {5, 30, "dwelling 5.0"},
      {5, 43, "dwelling 5.13"},
      {0, 27, ""},
      {0, 29, ""},
      {0, 44, ""},
      {0, -1, ""},
      {9, 5, ""},
      {-1, 5, ""},
      {9, 17, ""},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(GetBuildingName(c.faction, c.building), c.name) << c.faction << "/" << c.building;
  // Id 20 lies in the special range, so its empty result here comes from the cleared tables and
  // not from the id.
  ClearTextArraysForTests();
  EXPECT_STREQ(GetBuildingName(0, 20), "") << "before the tables are loaded";
}

}  // namespace
