// The building catalogue: what a town can build now for the player at the keyboard, what it could ever
// build, the build menu's display states and the descriptions of a faction's buildings.
#include "town/buildings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/buildings.h"
#include "game/game.h"
#include "game/texttables.h"
#include "game/town.h"
#include "support/rules_fixture.h"

namespace {

using BuildingCatalogue = RulesTest;

// Packs building numbers into the one-bit-per-building mask that town.built and the tested sets
// use. Bits({5, 14}) has just bits 5 and 14 set, a repeated number changes nothing, and an empty
// list gives 0.
uint64_t Bits(std::initializer_list<int> buildings) {
  uint64_t mask = 0;
  for (int b : buildings) mask |= BuildingBit(b);
  return mask;
}

// A faction-0 town with its hall, fort, guild and first dwelling.
void Developed(type_town& town) {
  town.built = Bits({10, 7, 0, 30});
  // The usable set follows from built, so each direct write to built in these tests is followed by
  // this call. Without it the rules would judge the town by its earlier buildings.
  town.UpdateUsableBuildings();
}

}  // namespace

TEST_F(BuildingCatalogue, WhatCanBeBuiltNow) {
  type_town& town = Town(0, 0);
  type_town& other = Town(0, 0, 14, 14);
  // Hall 12 (with 10 and 11), the castle, the guild, dwellings 30 and 33 stand; with the tavern,
  // marketplace and blacksmith also the capitol may follow.
  const uint64_t base = Bits({12, 9, 0, 30, 33});
  const uint64_t capitolReady = base | Bits({5, 14, 16});
  struct Case {
    const char* what;
    uint64_t built;
    bool builtToday, boatSpot, capitolElsewhere, tutorial;
    // The lists name only the buildings a case is about. A number in neither list gets no expected
    // value of its own, but the closing loop still checks that the two ways of asking agree on it.
    std::vector<int> in, out;
  } cases[] = {
      {"a plain day", base, false, true, false, false, {5, 14, 16, 1, 6, 31}, {0, 10, 13, 32}},
      {"built today: nothing at all", base, true, true, false, false, {}, {5, 14, 16, 1, 6, 31}},
      {"no boat spot: no shipyard", base, false, false, false, false, {5, 14}, {6}},
      {"the capitol's requirements met", capitolReady, false, true, false, false, {13, 32}, {}},
      {"a capitol elsewhere: no second", capitolReady, false, true, true, false, {32}, {13}},
      {"the tutorial: dwelling 32 without the blacksmith", base, false, true, false, true, {32}, {13}},
  };
  for (const Case& c : cases) {
    // Every input is written afresh for each case, so no case depends on what the one before it
    // left behind.
    town.built = c.built;
    town.UpdateUsableBuildings();
    town.buildWait = c.builtToday ? 1 : 0;
    // A coordinate of 255 stands for no place to put a boat; 11 is simply a position that counts
    // as one.
    town.boatX = town.boatY = c.boatSpot ? 11 : 255;
    // The second town belongs to the same player 0, which is why its capitol (13) blocks one here.
    // With hall 10 instead it blocks nothing.
    other.built = c.capitolElsewhere ? Bits({13}) : Bits({10});
    other.UpdateUsableBuildings();
    game->tutorial = c.tutorial ? 1 : 0;
    const uint64_t now = GetBuildableNowSet(town);
    for (int b : c.in) EXPECT_TRUE(now & BuildingBit(b)) << c.what << ": " << b;
    for (int b : c.out) EXPECT_FALSE(now & BuildingBit(b)) << c.what << ": " << b;
    // The town's own set ignores the built-today mark; its test of one building does not.
    if (!c.builtToday) {
      EXPECT_EQ(now, town.GetBuildableBuildings()) << c.what;
    }
    // Comparing for equality over the whole range catches errors both ways: a building that
    // CanBuildNow refuses though the set has it, and one it grants though the set lacks it.
    for (int b = 0; b < BUILDING_COUNT; ++b)
      EXPECT_EQ(town.CanBuildNow(b), (now & BuildingBit(b)) != 0) << c.what << ": " << b;
  }
  // The last case leaves the tutorial flag at 1, so it is cleared here.
  game->tutorial = 0;
}

TEST_F(BuildingCatalogue, WhatCanNeverBeBuilt) {
  type_town& town = Town(0, 0);
  type_town& other = Town(0, 0, 14, 14);
  Developed(town);
  town.boatX = town.boatY = 255;
  EXPECT_FALSE(town.CanBuild(BUILDING_SHIPYARD)) << "no boat spot";
  town.boatX = town.boatY = 11;
  EXPECT_TRUE(town.CanBuild(BUILDING_SHIPYARD));
  // CanBuild asks what is possible in the long run. This town has only hall 10 and a fort, so the
  // capitol is far from buildable now, yet the answer is still yes.
  EXPECT_TRUE(town.CanBuild(BUILDING_CAPITOL));
  other.built = Bits({13});
  other.UpdateUsableBuildings();
  EXPECT_FALSE(town.CanBuild(BUILDING_CAPITOL)) << "the owner's second capitol";
  town.allowed &= ~BuildingBit(BUILDING_CASTLE);
  EXPECT_FALSE(town.CanBuild(BUILDING_CASTLE)) << "not allowed";
  EXPECT_FALSE(town.CanBuild(BUILDING_CAPITOL)) << "it needs the castle, which is not allowed";
  // Both obstacles are lifted before the last check: the castle is allowed again and the other
  // town has a plain hall. With either one left, the capitol would still be refused.
  town.allowed = gFactionBuildings[0];
  other.built = Bits({10});
  other.UpdateUsableBuildings();
  EXPECT_TRUE(town.CanBuild(BUILDING_CAPITOL));
}

TEST_F(BuildingCatalogue, AffordableForThePlayerAtTheKeyboard) {
  type_town& town = Town(0, 1);
  int32_t cost[7];
  town.CopyBuildingCost(BUILDING_17, cost);
  // The costs differ by resource, from 100 for resource 0 to 160 for resource 6, so each resource
  // is really needed and a mixed-up index shows as a wrong amount.
  for (int r = 0; r < 7; ++r) gBuildingCosts[0][BUILDING_17][r] = 100 + 10 * r;
  town.CopyBuildingCost(BUILDING_17, cost);
  // The town is player 1's; player 0 is at the keyboard and pays.
  SetCurrentPlayer(0);
  for (int r = 0; r < 7; ++r) {
    game->players[0].resources[r] = cost[r];
    game->players[1].resources[r] = 0;
  }
  EXPECT_TRUE(CanAffordBuilding(town, BUILDING_17)) << "an amount equal to the cost is enough";
  // One resource at a time falls one short and is then restored, so the refusal can come from that
  // resource alone. For r = 3 the cost is 130 and the player holds 129.
  for (int r = 0; r < 7; ++r) {
    game->players[0].resources[r] = cost[r] - 1;
    EXPECT_FALSE(CanAffordBuilding(town, BUILDING_17)) << "one short of resource " << r;
    game->players[0].resources[r] = cost[r];
  }
  SetCurrentPlayer(1);
  EXPECT_FALSE(CanAffordBuilding(town, BUILDING_17)) << "the owner, now at the keyboard, has nothing";
  // The payable set is the given mask less what the player can't pay for. With empty stocks
  // building 17 drops out, while 10 stays because zero covers a cost of zero.
  EXPECT_EQ(GetPayableSet(town, Bits({BUILDING_17, 10})), Bits({10})) << "hall 10 costs nothing";
}

TEST_F(BuildingCatalogue, DisplayStates) {
  type_town& town = Town(0, 0);
  Developed(town);
  // The two masks are handed in rather than worked out from the town, so each state follows from
  // simple membership: 5 is in both and buyable, 14 only in the first and too dear, 13 and 44 in
  // neither.
  const uint64_t now = Bits({5, 14});
  const uint64_t payable = Bits({5});
  struct Case {
    int building;
    BuildingDisplayState state;
  } cases[] = {{0, BUILDING_STATE_BUILT},     {10, BUILDING_STATE_BUILT},   {5, BUILDING_STATE_BUYABLE},
               {14, BUILDING_STATE_TOO_DEAR}, {13, BUILDING_STATE_NOT_NOW}, {44, BUILDING_STATE_NOT_NOW}};
  for (const Case& c : cases)
    EXPECT_EQ(GetBuildingDisplayState(town, c.building, now, payable), c.state) << c.building;
}

TEST_F(BuildingCatalogue, Descriptions) {
  // The global tables receive c_str() pointers into these strings, so the vectors get their full
  // size here and must not grow or change while the tables are in use.
  std::vector<std::string> neutral(NEUTRAL_BUILDING_DESCRIPTION_COUNT), special(BUILDING_TEXT_FACTIONS * 11),
      dwellings(BUILDING_TEXT_FACTIONS * 14), names(NEUTRAL_BUILDING_NAME_COUNT);
  for (int i = 0; i < NEUTRAL_BUILDING_DESCRIPTION_COUNT; ++i) {
    neutral[i] = "common " + std::to_string(i);
    gNeutralBuildingDescriptions[i] = neutral[i].c_str();
  }
  for (int i = 0; i < NEUTRAL_BUILDING_NAME_COUNT; ++i) {
    names[i] = "Name " + std::to_string(i);
    gNeutralBuildingNames[i] = names[i].c_str();
  }
  for (int f = 0; f < BUILDING_TEXT_FACTIONS; ++f) {
    for (int k = 0; k < 11; ++k) {
      special[f * 11 + k] = "special " + std::to_string(f) + "." + std::to_string(k);
      gSpecialBuildingDescriptions[f][k] = special[f * 11 + k].c_str();
    }
    for (int k = 0; k < 14; ++k) {
      dwellings[f * 14 + k] = "dwelling " + std::to_string(f) + "." + std::to_string(k);
      gDwellingDescriptions[f][k] = dwellings[f * 14 + k].c_str();
    }
  }
  type_town& castle = Town(0, 0);
  type_town& glade = Town(1, 0, 14, 14);
  // The expected texts show the numbering: 16 takes common text 19 plus the faction, special texts
  // count from building 17 (19 gives 2), and dwellings from 30 (33 gives 3, 40 gives 10). Building
  // 15 has special text 10, and 28 has none. Asking for a title adds nothing to a dwelling.
  struct Case {
    type_town* town;
    int building;
    bool title, extra;
    std::string text;
  } cases[] = {
      {&castle, 3, false, false, "common 3"},
      {&castle, 3, true, false, "{Name 3}\n\ncommon 3"},
      {&castle, 16, false, false, "common 19"},
      {&glade, 16, false, false, "common 20"},
      {&glade, 15, false, false, "special 1.10"},
      {&castle, 19, false, true, "special 0.2"},
      {&castle, 33, true, false, "dwelling 0.3"},
      {&glade, 40, true, true, "dwelling 1.10"},
      {&glade, 28, false, false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetBuildingDescription(*c.town, c.building, c.title, c.extra), c.text) << c.building;
  // Faction 1's resource buildings name this week's gathering (general text 679) or its absence (678).
  glade.smallValue = 0;
  // Building 21 adds the text of building 17 between its own and the gathering line, whereas 17
  // below goes straight from its own text to that line.
  EXPECT_EQ(std::string(GetBuildingDescription(glade, 21, false, true)),
            "special 1.4\n\nspecial 1.0\n\n<678>");
  glade.smallValue = 3;
  glade.signedSmallValue = 2;
  EXPECT_EQ(std::string(GetBuildingDescription(glade, 17, false, true)), "special 1.0\n\n<679>");
  EXPECT_EQ(std::string(GetBuildingDescription(glade, 17, false, false)), "special 1.0")
      << "without the extra";
  // The tables still point into this test's local strings, which end with the function, so the
  // pointers must be dropped here.
  ClearTextArraysForTests();
}
