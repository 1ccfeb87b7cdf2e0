// The building rules of towns: prerequisites, what adding and building a building does, costs, daily
// gold and weekly growth.
#include <gtest/gtest.h>

#include <algorithm>

#include <bit>
#include <string>
#include <vector>

#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "game/town.h"
#include "support/rules_fixture.h"
#include "support/table_rows.h"

namespace {

using TownBuildings = RulesTest;

// Turns a list of building ids into a 64-bit set by or-ing their bits, so order and repeated ids
// do not matter and an empty list gives 0. The expected masks below are written this way and
// compared as whole sets.
uint64_t Bits(std::initializer_list<int> buildings) {
  uint64_t mask = 0;
  for (int b : buildings) mask |= BuildingBit(b);
  return mask;
}

// The reverse of Bits: tests bits 0 to 63 and returns the ids found in ascending order. The result
// is a separate list, so a loop over it keeps its ids even while the body changes the town's own
// mask.
std::vector<int> Members(uint64_t mask) {
  std::vector<int> members;
  for (int b = 0; b < 64; ++b) {
    if ((mask >> b) & 1) members.push_back(b);
  }
  return members;
}

}  // namespace

// A plain TEST has no fixture, so the two mask tables are filled here by explicit calls. The first
// table holds what a building stands for once it is recorded, the second what must be there before
// it can be built.
TEST(BuildingTables, IncludesPrerequisitesAndFactionSets) {
  BuildImpliedBuildingMasks();
  BuildBuildingRequirementMasks();
  EXPECT_EQ(gBuildingImplied[3][4], Bits({0, 1, 2, 3}));
  // The mask leaves out the building itself: hall 13 stands for 10, 11 and 12, while 13 has its
  // own bit in the built set.
  EXPECT_EQ(gBuildingImplied[5][13], Bits({10, 11, 12}));
  EXPECT_EQ(gBuildingImplied[0][19], Bits({39, 32, 18}));
  EXPECT_EQ(gBuildingImplied[1][25], Bits({41, 34, 24}));
  EXPECT_EQ(gBuildingImplied[1][21], Bits({17}));
  EXPECT_EQ(gBuildingImplied[2][21], 0u);
  EXPECT_EQ(gBuildingImplied[3][25], Bits({39, 32, 24}));
  EXPECT_EQ(gBuildingImplied[6][19], Bits({37, 30, 18}));
  EXPECT_EQ(gBuildingImplied[0][22], Bits({5}));
  EXPECT_EQ(gBuildingImplied[4][22], 0u);

  // Requirements are followed down the whole chain, not just one step: hall 13 asks for 12 and 9,
  // and the mask also holds 11 below 12, and 8 and 7 below 9.
  EXPECT_EQ(gBuildingRequirements[0][13], Bits({12, 11, 5, 16, 0, 14, 9, 8, 7}));
  // Building 18 is not among the requirements of 19 although 19 includes it; what 19 needs here is
  // the upgraded dwelling 39 and the chain below that.
  EXPECT_EQ(gBuildingRequirements[0][19], Bits({39, 32, 33, 30, 16, 7}));
  EXPECT_EQ(gBuildingRequirements[1][43], Bits({36, 35, 33, 34, 32, 30, 7, 1, 0, 2}));
  EXPECT_EQ(gBuildingRequirements[4][40], Bits({33, 31, 30, 7, 21, 0}));
  EXPECT_EQ(gBuildingRequirements[7][41], Bits({34, 32, 31, 30, 7, 15, 14}));
  EXPECT_EQ(gBuildingRequirements[6][6], 0u);
  struct Faction {
    int faction;
    int count;
    std::vector<int> absent;
  } factions[] = {
      {0, 35, {4, 20, 23, 24, 25, 27, 28, 29}},  {1, 37, {6, 20, 23, 27, 28, 29}},
      {2, 36, {6, 20, 24, 25, 27, 28, 29}},      {3, 37, {6, 17, 20, 27, 28, 29}},
      {4, 36, {20, 23, 24, 25, 27, 28, 29}},     {5, 36, {6, 20, 24, 25, 27, 28, 29}},
      {6, 34, {3, 4, 6, 20, 24, 25, 27, 28, 29}}, {7, 34, {3, 4, 20, 23, 24, 25, 27, 28, 29}},
  };
  for (const Faction& f : factions) {
    // Count and absent list together pin the set for ids 0 to 43: faction 0 has 35 present, 8
    // absent and hall 10 checked below, and 35 + 8 + 1 = 44. A change to a faction's set therefore
    // has to change both columns.
    EXPECT_EQ(std::popcount(gFactionBuildings[f.faction]), f.count) << f.faction;
    for (int b : f.absent) EXPECT_FALSE((gFactionBuildings[f.faction] >> b) & 1) << f.faction << " " << b;
    EXPECT_FALSE((gFactionBuildings[f.faction] >> 10) & 1) << "every town has hall 10 from the start";
  }
}

TEST(BuildingTables, GrowthBuildingsOfEachFaction) {
  CompleteGrowthBuildingTable();
  struct Case {
    int faction;
    int slot;  // 18, 19, 24, 25
    // In these rows the kind follows from faction and dwelling: 14 kinds a faction, two a level,
    // the upgrade second and its dwelling 7 higher. Faction 1 starts at 14, so dwelling 1 breeds
    // 14 + 2 = 16 and dwelling 8 the upgrade 17. A slot without a growth building holds kind -1,
    // bonus 0 and dwelling -1.
    int kind, bonus, dwelling;
  } cases[] = {
      {0, 0, 4, 3, 2},    {0, 1, 5, 3, 9},    {0, 2, -1, 0, -1},  {0, 3, -1, 0, -1}, {1, 0, 16, 4, 1},
      {1, 1, 17, 4, 8},   {1, 2, 22, 2, 4},   {1, 3, 23, 2, 11},  {3, 0, 42, 8, 0},  {3, 2, 46, 3, 2},
      {3, 3, 47, 3, 9},   {4, 0, 56, 6, 0},   {5, 1, 71, 7, 7},   {6, 0, 84, 8, 0},  {7, 0, 98, 6, 0},
      {7, 1, 99, 6, 7},   {2, 0, 30, 4, 1},   {2, 3, -1, 0, -1},
  };
  for (const Case& c : cases) {
    const type_growth_building& record = gGrowthBuildings[c.faction][c.slot];
    EXPECT_EQ(record.kind, c.kind) << c.faction << "/" << GROWTH_BUILDING_IDS[c.slot];
    EXPECT_EQ(record.bonus, c.bonus) << c.faction << "/" << GROWTH_BUILDING_IDS[c.slot];
    EXPECT_EQ(record.dwelling, c.dwelling) << c.faction << "/" << GROWTH_BUILDING_IDS[c.slot];
  }
  // Kinds do not run evenly by level in every faction, so the index cannot be had by arithmetic.
  // Faction 7 starts at 98, and two kinds a level would put 102 in dwelling 2, yet it belongs to
  // dwelling 4 and its upgrade 103 to 4 + 7 = 11.
  EXPECT_EQ(GetFactionDwellingIndex(7, 102), 4);
  EXPECT_EQ(GetFactionDwellingIndex(7, 103), 11);
  // A kind of another faction gives -1, as does the empty kind -1 below.
  EXPECT_EQ(GetFactionDwellingIndex(7, 4), -1);
  EXPECT_EQ(GetFactionDwellingIndex(0, -1), -1);
}

// Plays a building order for each faction: every round takes what the town offers, builds it and
// checks the offer against the requirement masks, until the whole faction set except the grail
// structure is usable.
TEST_F(TownBuildings, EveryFactionBuildsEverythingInPrerequisiteOrder) {
  for (int faction = 0; faction < TOWN_FACTIONS; ++faction) {
    SCOPED_TRACE(faction);
    // A town left over from the previous faction would still belong to player 0, and its hall 13
    // would keep this town from building its own. The owner's count is reset along with the list.
    game->towns.clear();
    for (type_player& player : game->players) player.townCount = 0;
    type_town& town = Town(faction, 0);
    // Factions with building 6 in their set need a boat spot before it is offered; without one the
    // loop would get stuck on it.
    town.boatX = town.boatY = 1;
    town.UpdateUsableBuildings();
    uint64_t wanted = gFactionBuildings[faction] & ~BuildingBit(BUILDING_GRAIL);
    // The round limit only bounds the loop. A round that offers nothing still wanted ends the test
    // at once and prints the ids that are left.
    for (int round = 0; round < BUILDING_COUNT && (town.usable & wanted) != wanted; ++round) {
      uint64_t buildable = town.GetBuildableBuildings();
      ASSERT_NE(buildable & wanted, 0u) << "stuck with " << ::testing::PrintToString(Members(wanted & ~town.usable));
      for (int b : Members(buildable)) {
        // Building 18 with its dwelling's upgrade in place records 19 at once.
        if (b == BUILDING_GRAIL || town.Usable(b)) continue;
        ASSERT_TRUE(town.CanBuildNow(b)) << b;
        // The check reads usable, not built, because built drops a building once a later one
        // includes it, as hall 11 does under hall 12.
        EXPECT_EQ(gBuildingRequirements[faction][b] & ~town.usable, 0u) << b;
        // The first flag is off so that no build wait starts; otherwise CanBuildNow would refuse
        // the next building of the same round.
        town.BuildBuilding(b, false, false);
        EXPECT_TRUE(town.Usable(b)) << b;
        EXPECT_FALSE(town.CanBuildNow(b)) << b << " once built";
      }
    }
    EXPECT_EQ(town.usable & wanted, wanted);
    EXPECT_EQ(town.GetBuildableBuildings(), BuildingBit(BUILDING_GRAIL)) << "the grail structure is left";
    EXPECT_TRUE(town.CanBuildNow(BUILDING_GRAIL));
    // The level follows the guild buildings 0 to 4 in the faction's set: faction 0 lacks 4 and
    // stops at level 4, factions 6 and 7 lack 3 and 4 and stop at 3.
    EXPECT_EQ(town.guildLevel, faction == 0 ? 4 : faction >= 6 ? 3 : 5);
    for (int b : Members(wanted)) {
      // CanBuild does not mind that the building already stands. Hall 13 is the exception, since
      // the town's own one counts against it.
      EXPECT_EQ(town.CanBuild(b), b != BUILDING_CAPITOL) << b << ": hall 13 only while the owner has none";
    }
  }
}

// Separates two questions: CanBuildNow asks about today and also refuses during the build wait or
// when the building is usable, while CanBuild asks whether it can be had at all. A missing boat
// spot or a disallowed prerequisite fails both.
TEST_F(TownBuildings, WhatMayBeBuiltNow) {
  type_town& town = Town(0, 0);
  type_town& other = Town(1, 0, 14, 4);
  town.UpdateUsableBuildings();
  EXPECT_TRUE(town.CanBuildNow(7));
  EXPECT_FALSE(town.CanBuildNow(8)) << "needs the fort";
  EXPECT_FALSE(town.CanBuildNow(10)) << "usable";
  EXPECT_FALSE(town.CanBuildNow(6)) << "no boat spot";
  EXPECT_FALSE(town.CanBuild(6));
  town.boatX = town.boatY = 3;
  EXPECT_TRUE(town.CanBuildNow(6));
  town.buildWait = 1;
  EXPECT_FALSE(town.CanBuildNow(7)) << "waiting";
  EXPECT_TRUE(town.CanBuild(7));
  town.buildWait = 0;
  town.allowed &= ~BuildingBit(7);
  EXPECT_FALSE(town.CanBuildNow(7)) << "not allowed";
  EXPECT_FALSE(town.IsBuildingAllowed(7));
  EXPECT_FALSE(town.CanBuild(8)) << "its prerequisite is not allowed";
  EXPECT_FALSE(town.IsBuildingAllowed(BUILDING_NONE));
  EXPECT_FALSE(town.CanBuildNow(-1));
  town.allowed = gFactionBuildings[0];

  // Hall 13 needs 12 and 9, and no other hall 13 of the owner.
  town.built = Bits({12, 9, 5, 16, 0, 14});
  town.UpdateUsableBuildings();
  EXPECT_TRUE(town.CanBuildNow(13));
  // The other town's usable set is not refreshed after this, so the rule has to look at its built
  // set.
  other.built |= BuildingBit(13);
  EXPECT_FALSE(town.CanBuildNow(13));
  EXPECT_FALSE(town.GetBuildableBuildings() & BuildingBit(13));
  other.owner = 2;
  // Keeps player 0's town count in step with the change of owner made by hand above.
  game->players[0].townCount = 1;
  EXPECT_TRUE(town.CanBuildNow(13));
  town.built = Bits({11, 9, 5});
  town.UpdateUsableBuildings();
  EXPECT_FALSE(town.CanBuildNow(13)) << "needs hall 12";
}

TEST_F(TownBuildings, TheTutorialLetsFaction0BuildItsThirdDwellingEarly) {
  type_town& town = Town(0, 0);
  // Sets usable directly, which skips the derivation from built. Of what building 32 needs in
  // faction 0, namely 33, 30, 16 and 7, just 16 is missing here, so that is the one requirement
  // the tutorial lifts.
  town.usable = Bits({10, 7, 30, 33});
  EXPECT_FALSE(town.CanBuildNow(32));
  game->tutorial = 1;
  EXPECT_TRUE(town.CanBuildNow(32));
  EXPECT_TRUE(town.GetBuildableBuildings() & BuildingBit(32));
  type_town& castle = Town(1, 0, 4, 14);
  castle.usable = Bits({10, 7, 30});
  EXPECT_TRUE(castle.CanBuildNow(32)) << "faction 1's 32 needs only 30";
  EXPECT_FALSE(town.CanBuildNow(40)) << "only building 32 goes without 16";
}

// AddBuilding records a building and returns the id that ends up recorded, which differs from the
// argument when a growth building and its upgraded dwelling merge. Callers that go on working with
// the building need the returned id.
TEST_F(TownBuildings, AddingABuilding) {
  type_town& town = Town(0, 0);
  // Growth is set for kinds 0 and 4, the creatures of faction 0's dwellings 0 and 2, before a
  // dwelling is added, since adding one stocks its pool from this table.
  gCreatureTable[0].growth = 12;
  gCreatureTable[4].growth = 7;
  EXPECT_EQ(town.AddBuilding(30), 30);
  EXPECT_EQ(town.recruitPool[0], 12) << "a week's growth of its creature";
  town.recruitPool[0] = 20;
  town.recruitPool[7] = 5;
  EXPECT_EQ(town.AddBuilding(37), 37);
  // The 20 creatures of pool 0 replace the 5 that were in pool 7; a sum would give 25. No fresh
  // week of growth comes on top.
  EXPECT_EQ(town.recruitPool[7], 20) << "the plain dwelling's creatures move over";
  EXPECT_EQ(town.recruitPool[0], 0);
  EXPECT_FALSE(town.Built(30));
  town.UpdateUsableBuildings();
  // The built set now has 37 alone for this dwelling, and the derived usable set brings 30 back,
  // so a prerequisite check on 30 still passes.
  EXPECT_TRUE(town.Usable(30));

  // Faction 0's building 18 breeds the creature of dwelling 32, and with its upgrade 39 it is 19.
  EXPECT_EQ(town.AddBuilding(39), 39);
  EXPECT_EQ(town.AddBuilding(18), 19);
  EXPECT_TRUE(town.Built(19));
  EXPECT_FALSE(town.Built(18));
  EXPECT_FALSE(town.Built(39));
  town.UpdateUsableBuildings();
  // One recorded bit, 19, is enough for four usable ones.
  EXPECT_EQ(town.usable & Bits({18, 19, 32, 39}), Bits({18, 19, 32, 39}));

  type_town& second = Town(0, 0, 4, 14);
  // AddBuilding does no prerequisite check: a new town lacks building 7, which dwelling 32
  // requires, and 32 is recorded all the same.
  EXPECT_EQ(second.AddBuilding(32), 32);
  EXPECT_EQ(second.AddBuilding(18), 18);
  EXPECT_FALSE(second.Built(32)) << "18 includes 32";
  // Here the upgrade comes after the growth building, the reverse of the first town, and the merge
  // still ends in 19 as the sole bit of the four.
  EXPECT_EQ(second.AddBuilding(39), 19);
  EXPECT_EQ(second.built & Bits({18, 19, 32, 39}), Bits({19}));

  // Faction 3's second growth building pairs 24 with 25 the same way.
  type_town& third = Town(3, 0, 14, 14);
  EXPECT_EQ(third.AddBuilding(24), 24);
  EXPECT_EQ(third.AddBuilding(39), 25);
  EXPECT_EQ(third.built & Bits({24, 25, 32, 39}), Bits({25}));

  // Factions 1 and 4 get a building with each hall.
  type_town& fourth = Town(1, 0, 2, 18);
  // Empties the town first, so that hall 10, which a new town already has, is added like the other
  // halls and brings 23 with it.
  fourth.built = 0;
  struct Case {
    int hall;
    int added;
  } halls[] = {{10, 23}, {11, 27}, {12, 28}, {13, 29}};
  for (const Case& c : halls) {
    EXPECT_EQ(fourth.AddBuilding(c.hall), c.hall);
    EXPECT_TRUE(fourth.Built(c.added)) << c.hall;
  }
  type_town& fifth = Town(2, 0, 6, 18);
  fifth.AddBuilding(11);
  EXPECT_FALSE(fifth.Built(27)) << "not for faction 2";

  uint64_t before = fifth.built;
  // BUILDING_NONE and -1 are both answered with BUILDING_NONE and leave the built set untouched.
  EXPECT_EQ(fifth.AddBuilding(BUILDING_NONE), BUILDING_NONE);
  EXPECT_EQ(fifth.AddBuilding(-1), BUILDING_NONE);
  EXPECT_EQ(fifth.built, before);
}

TEST_F(TownBuildings, BuildingWithItsConsequences) {
  // Player 0 is made human and the two players are put on separate teams, so player 1 counts as a
  // computer team in the wait table and as the sole viewer in the visibility checks.
  game->players[0].humanSeat = game->players[0].humanControlled = 1;
  game->header.team[0] = 0;
  game->header.team[1] = 1;
  type_town& town = Town(2, 1);
  // The build wait: 2 days for a computer team at difficulty 0 and 1, else 1; none for 20.
  struct Wait {
    int difficulty;
    int owner;
    int building;
    int wait;
  } waits[] = {{0, 1, 7, 2}, {1, 1, 5, 2}, {2, 1, 16, 1}, {0, 0, 14, 1}, {0, 1, 20, 0}};
  // One town serves all rows, so the wait is reset and the owner set again each time. The last row
  // leaves player 1 as owner, which the visibility and victory checks further down rely on.
  for (const Wait& w : waits) {
    town.buildWait = 0;
    town.owner = static_cast<int8_t>(w.owner);
    game->setup.difficulty = static_cast<uint8_t>(w.difficulty);
    town.BuildBuilding(w.building, true, false);
    EXPECT_EQ(town.buildWait, w.wait) << w.building;
  }
  town.buildWait = 0;
  town.BuildBuilding(8, false, false);
  EXPECT_EQ(town.buildWait, 0) << "without the wait";
  // The single call comes from building 7 in the first row of the wait table; building 8 right
  // above adds none.
  EXPECT_EQ(gRecorder.Named("redrawTownObject"), (std::vector<RecordedCall>{{"redrawTownObject", {0}, {}, {}}}))
      << "the first fortification only";

  // The guild follows its level; faction 2's building 22 adds a place on every level.
  for (int spell = 0; spell < 6; ++spell) town.guildSpells[0][spell] = spell;
  town.BuildBuilding(0, false, false);
  EXPECT_EQ(town.guildLevel, 1);
  EXPECT_EQ(town.guildSpellCount[0], 5);
  town.BuildBuilding(22, false, false);
  EXPECT_EQ(town.guildSpellCount[0], 6);

  // Faction 2's 21 reveals 20 cells around (all of this level); its grail structure every level of the
  // map. Both for the owner's team alone, and recorded for the replay.
  auto seenByOwner = [](int level) {
    // The map is 20 x 20 with its levels stored one after the other, so level 1 starts at cell
    // 400. A word of 2 has bit 1 alone set, which fails if any other bit is set as well.
    size_t cells = 20 * 20;
    return std::count_if(gVisibilityMap.begin() + static_cast<long>(level * cells),
                         gVisibilityMap.begin() + static_cast<long>((level + 1) * cells),
                         [](uint16_t word) { return word == 2; });
  };
  // Drops what the earlier buildings recorded, so the sizes below count the two reveals alone.
  game->ClearReplayRecords();
  town.BuildBuilding(21, false, false);
  EXPECT_EQ(seenByOwner(0), 400);
  EXPECT_EQ(seenByOwner(1), 0);
  EXPECT_EQ(game->replayRecords.size(), 1u);
  town.BuildBuilding(26, false, false);
  EXPECT_EQ(seenByOwner(1), 400);
  EXPECT_EQ(game->replayRecords.size(), 2u) << "level 0 was seen already";

  // Building the hall the upgrade-town condition asks for meets it, for the town's owner.
  game->victory.kind = VICTORY_UPGRADE_TOWN;
  game->victory.townX = game->victory.townY = 10;
  game->victory.townLevel = 0;
  game->victory.hallLevel = 0;
  game->victory.castleLevel = 1;
  town.BuildBuilding(16, false, false);
  EXPECT_EQ(game->victory.satisfied, 0);
  // Hall level 0 in the condition is met by hall 11, not by the hall 10 a town starts with: the
  // condition was still open after building 16 and closes here.
  town.BuildBuilding(11, false, false);
  EXPECT_EQ(game->victory.satisfied, 1);
  EXPECT_EQ(game->victory.winner, 1);
}

// Gives the town a visitor with a spell book and a garrison hero without one, then shows which
// effects reach whom: guild spells need the book, while the skill bonus reaches both but depends
// on the last argument of BuildBuilding.
TEST_F(TownBuildings, NewBuildingsTeachSpellsAndGiveTheirBonuses) {
  type_town& town = Town(3, 0);
  type_hero& visitor = Hero(50, 0, 10, 10);
  type_hero& guard = Hero(51, 0, 10, 10);
  town.visitingHero = 50;
  town.garrisonHero = 51;
  visitor.worn[WORN_SLOT_SPELL_BOOK].id = ARTIFACT_SPELL_BOOK;
  town.guildSpells[0][0] = 17;
  town.BuildBuilding(0, false, false);
  EXPECT_EQ(visitor.learnedSpells[17], 1);
  EXPECT_EQ(guard.learnedSpells[17], 0) << "no spell book";
  // Remembers the skills first, so the checks measure the change and do not depend on what the
  // fixture's heroes start with.
  int8_t powerBefore[2] = {visitor.primarySkill[2], guard.primarySkill[2]};
  town.BuildBuilding(23, false, false);
  EXPECT_EQ(visitor.primarySkill[2], powerBefore[0]) << "without the bonuses flag";
  // Takes building 23 away again so that it can be built a second time, now with the bonuses.
  town.built &= ~BuildingBit(23);
  town.BuildBuilding(23, false, true);
  EXPECT_EQ(visitor.primarySkill[2], powerBefore[0] + 1);
  EXPECT_EQ(guard.primarySkill[2], powerBefore[1] + 1);
}

TEST_F(TownBuildings, BuyingPaysFromTheOwnersStock) {
  // One entry per resource, with gold at index 6. Building 7 costs three kinds besides gold, which
  // lets a purchase fail on one resource while the rest is covered.
  int32_t costs[7] = {5, 0, 5, 0, 0, 1, 2000};
  for (int f = 0; f < TOWN_FACTIONS; ++f) {
    for (int r = 0; r < 7; ++r) {
      gBuildingCosts[f][7][r] = costs[r];
      gBuildingCosts[f][30][r] = r == 6 ? 300 : 0;
    }
  }
  type_town& town = Town(4, 0);
  type_player& owner = game->players[0];
  for (int r = 0; r < 7; ++r) owner.resources[r] = costs[r];
  owner.resources[5] = 0;
  EXPECT_FALSE(town.BuyBuilding(7)) << "one gem short";
  EXPECT_FALSE(town.Built(7));
  // A refused purchase takes nothing, not even the resources that would have been enough.
  EXPECT_EQ(owner.resources[6], 2000);
  owner.resources[5] = 3;
  EXPECT_TRUE(town.BuyBuilding(7));
  EXPECT_TRUE(town.Built(7));
  EXPECT_EQ(std::vector<int32_t>(owner.resources, owner.resources + 7), (std::vector<int32_t>{0, 0, 0, 0, 0, 2, 0}));
  // BuyBuilding starts the build wait itself, which is why the next purchase fails until the wait
  // is cleared by hand.
  EXPECT_EQ(town.buildWait, 2);
  owner.resources[6] = 1000;
  EXPECT_FALSE(town.BuyBuilding(30)) << "the wait";
  town.buildWait = 0;
  EXPECT_TRUE(town.BuyBuilding(30));
  EXPECT_EQ(owner.resources[6], 700);
  EXPECT_FALSE(town.BuyBuilding(30)) << "built";
  town.owner = -1;
  town.buildWait = 0;
  EXPECT_FALSE(town.BuyBuilding(31)) << "no owner";
}

TEST_F(TownBuildings, CostRowsOfTheBuildingTable) {
  // Each cell holds row * 100 + column, so a cost read back tells which sheet row it came from.
  SheetFixture sheet = SheetFixture::Numbered(BUILDING_TABLE_MIN_ROWS, 7);
  ASSERT_TRUE(FillBuildingTable(sheet.rows()));
  struct Case {
    int faction;
    int building;
    // The rows come in three blocks. Buildings 0 to 16 share 93 + building among the factions, 17
    // to 25 take 11 rows a faction from row 4, and dwellings from 30 take 16 rows a faction from
    // row 114. Building 43 of faction 3 is thus in row 114 + 3 * 16 + 13 = 175.
    int row;
  } cases[] = {{0, 0, 93}, {5, 16, 109}, {0, 17, 4}, {2, 25, 34}, {7, 17, 81}, {7, 25, 89},
               {0, 30, 114}, {3, 43, 175}, {7, 30, 226}, {7, 43, 239}, {6, 20, 73}};
  for (const Case& c : cases) {
    type_town& town = Town(c.faction, 0, 2 + c.row % 16, 2);
    int32_t cost[7];
    town.CopyBuildingCost(c.building, cost);
    for (int r = 0; r < 7; ++r) EXPECT_EQ(cost[r], c.row * 100 + r) << c.faction << "/" << c.building;
    const int32_t* row = town.GetBuildingCost(c.building);
    // GetBuildingCost gives no row for the shared buildings 0 to 16 although they do cost
    // something, so a null result does not mean free; CopyBuildingCost has the amounts.
    if (c.building <= 16) {
      EXPECT_EQ(row, nullptr) << c.building;
    } else {
      ASSERT_NE(row, nullptr) << c.building;
      EXPECT_EQ(row[6], c.row * 100 + 6);
    }
    game->towns.clear();
  }
  type_town& town = Town(0, 0);
  for (int none : {26, 27, 28, 29, 44, -1}) {
    EXPECT_EQ(town.GetBuildingCost(none), nullptr) << none;
    // Starts from ones to show that the copy really writes zeros for a building without a cost and
    // does not just leave the array alone.
    int32_t cost[7] = {1, 1, 1, 1, 1, 1, 1};
    town.CopyBuildingCost(none, cost);
    EXPECT_EQ(std::vector<int32_t>(cost, cost + 7), std::vector<int32_t>(7, 0)) << none;
  }
  // Makes resources 0, 3 and 6 free and gives 1, 2, 4 and 5 the costs 10, 20, 40 and 50, so the
  // item list has to skip zeros at both ends and in the middle.
  for (int r = 0; r < 7; ++r) gBuildingCosts[0][12][r] = r % 3 == 0 ? 0 : 10 * r;
  int resources[7];
  int32_t amounts[7];
  // Has to stop the test on a wrong count, because the entries past the returned count are not set
  // and must not be read.
  ASSERT_EQ(town.GetBuildingCostItems(12, resources, amounts), 4);
  EXPECT_EQ(std::vector<int>(resources, resources + 4), (std::vector<int>{1, 2, 4, 5}));
  EXPECT_EQ(std::vector<int32_t>(amounts, amounts + 4), (std::vector<int32_t>{10, 20, 40, 50}));

  // A short table or row changes nothing.
  SheetFixture shortTable = SheetFixture::Numbered(BUILDING_TABLE_MIN_ROWS - 1, 7);
  EXPECT_FALSE(FillBuildingTable(shortTable.rows()));
  SheetFixture shortRow = SheetFixture::Numbered(BUILDING_TABLE_MIN_ROWS, 7);
  shortRow.cells()[150].pop_back();
  EXPECT_FALSE(FillBuildingTable(shortRow.rows()));
  // Row 114 + 2 * 16 = 146, column 0.
  EXPECT_EQ(gBuildingCosts[2][30][0], 14600);
}

TEST_F(TownBuildings, OneCapitolPerPlayerAndTheShipyardsBoat) {
  type_town& first = Town(0, 0);
  type_town& second = Town(1, 0, 4, 4);
  first.built = Bits({13, 9});
  second.built = Bits({13});
  first.UpdateUsableBuildings();
  second.UpdateUsableBuildings();
  // The town the call is made on gives up its hall 13 and falls back to 12. Its usable set is
  // refreshed by the same call, as the checks below read it without another update.
  second.EnforceSingleCapitol();
  EXPECT_EQ(second.built, Bits({12}));
  EXPECT_TRUE(second.Usable(12));
  EXPECT_FALSE(second.Usable(13));
  EXPECT_EQ(gRecorder.Named("redrawTownObject"), (std::vector<RecordedCall>{{"redrawTownObject", {1}, {}, {}}}));
  first.EnforceSingleCapitol();
  EXPECT_TRUE(first.Built(13)) << "the only one left";

  first.boatX = 12;
  first.boatY = 12;
  first.built |= BuildingBit(6);
  first.UpdateUsableBuildings();
  // Building 20 is in no faction's set. It is recorded or removed here by what stands on the boat
  // spot, so the map has to be up to date before the call.
  first.UpdateShipyardBoatState();
  EXPECT_FALSE(first.Built(20));
  type_map_cell* spot = game->map.GetCell(12, 12, 0);
  spot->objectKind = OBJECT_KIND_BOAT;
  spot->flags |= CELL_ENTRY;
  first.UpdateShipyardBoatState();
  EXPECT_TRUE(first.Built(20));
  EXPECT_TRUE(first.Usable(20));
  // A hero on the spot keeps 20 just as a boat does, as long as the cell is marked as an entry;
  // once that flag is gone, the object kind no longer matters.
  spot->objectKind = OBJECT_KIND_HERO;
  first.UpdateShipyardBoatState();
  EXPECT_TRUE(first.Built(20));
  spot->flags &= ~CELL_ENTRY;
  first.UpdateShipyardBoatState();
  EXPECT_FALSE(first.Built(20));
  EXPECT_FALSE(first.Usable(20));
}

TEST_F(TownBuildings, DailyGoldAndTowers) {
  struct Case {
    std::vector<int> built;
    bool withSilo;
    int32_t gold;
  } cases[] = {
      {{10}, false, 500},        {{11}, false, 1000},       {{12}, false, 2000},    {{13}, false, 4000},
      {{12, 26}, false, 7000},   {{10, 15}, true, 500},     {{13, 26}, true, 9000},
  };
  type_town& town = Town(0, 0);
  for (const Case& c : cases) {
    town.built = 0;
    for (int b : c.built) town.built |= BuildingBit(b);
    town.UpdateUsableBuildings();
    // The highest hall sets the base and building 26 adds 5000: 2000 + 5000 = 7000 with hall 12
    // and 4000 + 5000 = 9000 with hall 13. Building 15 leaves the 500 of hall 10 as it is, since
    // the silo table has no gold.
    EXPECT_EQ(town.GetDailyGold(c.withSilo), c.gold);
  }
  EXPECT_EQ(gResourceSiloOutput[1][4], 1);
  EXPECT_EQ(gResourceSiloOutput[5][3], 1);
  for (const auto& output : gResourceSiloOutput) EXPECT_EQ(output[RESOURCE_GOLD], 0);

  town.allowed = Bits({7, 8, 9, 30, 31});
  town.built = Bits({7, 9, 30, 10, 33});
  int32_t count = 0, second = 0;
  town.GetTowerStrength(&count, &second);
  EXPECT_EQ(count, 4 + 3);
  EXPECT_EQ(second, 10);
}

TEST_F(TownBuildings, WeeklyGrowth) {
  gCreatureTable[0].growth = 7;   // faction 0, dwelling 0
  gCreatureTable[1].growth = 7;   // its upgrade
  gCreatureTable[4].growth = 5;   // dwelling 2, bred by building 18 (+3)
  gCreatureTable[5].growth = 5;   // its upgrade
  struct Case {
    const char* name;
    std::vector<int> built;
    int dwelling;
    int32_t extra;
    int32_t growth;
  } cases[] = {
      {"no dwelling", {}, 0, 0, 0},
      {"plain", {30}, 0, 0, 7},
      {"with the extra growth of map dwellings", {30}, 0, 4, 11},
      {"citadel adds half", {30, 8}, 0, 0, 10},
      {"castle adds all", {30, 9}, 0, 0, 14},
      {"castle and grail: (7 + 7) x 1.5", {30, 9, 26}, 0, 0, 21},
      {"grail halves down", {30, 26}, 0, 0, 10},
      {"the upgrade takes over", {37}, 0, 0, 0},
      {"the upgrade grows", {37}, 7, 0, 7},
      {"growth building", {18}, 2, 0, 8},
      {"growth building with the upgrade", {19}, 9, 0, 8},
      {"growth building without its dwelling", {18, 39}, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    type_town& town = Town(0, 0);
    town.built = 0;
    for (int b : c.built) town.built |= BuildingBit(b);
    town.UpdateUsableBuildings();
    town.extraGrowth[c.dwelling] = c.extra;
    // Halves are cut down: with growth 7, building 8 gives 7 + 3 = 10 and so does the grail
    // structure alone. With 9 the base doubles first and the grail then adds half of 14, giving
    // 21. Building 18 adds its 3 to the 5 of dwelling 2, giving 8.
    EXPECT_EQ(town.GetWeeklyGrowth(c.dwelling), c.growth);
    // The next case places its town on the same spot, so this one and its count have to go first.
    game->towns.clear();
    game->players[0].townCount = 0;
  }
  type_town& town = Town(0, 0);
  town.built = Bits({18, 30});
  town.UpdateUsableBuildings();
  EXPECT_EQ(town.GetSpecialBuildingGrowth(2), 3);
  EXPECT_EQ(town.GetSpecialBuildingGrowth(0), 0);
  EXPECT_EQ(town.GetSpecialBuildingGrowth(9), 0) << "dwelling 39 missing";
  EXPECT_EQ(town.GetGrowthBuildingForDwelling(2), 18);
  EXPECT_EQ(town.GetGrowthBuildingForDwelling(0), BUILDING_NONE);
  town.built = Bits({19});
  town.UpdateUsableBuildings();
  // With 19 recorded the plain dwelling still answers 18 and the upgraded one 19: the answer
  // depends on the dwelling asked about, not on which of the two bits is in built.
  EXPECT_EQ(town.GetGrowthBuildingForDwelling(2), 18);
  EXPECT_EQ(town.GetGrowthBuildingForDwelling(9), 19);
  // Dwelling indexes run from 0 to 13, and one on either side of that range grows nothing.
  EXPECT_EQ(town.GetWeeklyGrowth(-1), 0);
  EXPECT_EQ(town.GetWeeklyGrowth(14), 0);

  town.built = Bits({8});
  // Takes a creature kind: kind 4 grows by 5, so building 8 gives 5 / 2 = 2 and building 9 the
  // full 5. The built set is read directly, with no refresh of usable in between.
  EXPECT_EQ(town.GetFortificationGrowth(4), 2);
  town.built = Bits({9});
  EXPECT_EQ(town.GetFortificationGrowth(4), 5);
  town.built = 0;
  EXPECT_EQ(town.GetFortificationGrowth(4), 0);
  EXPECT_EQ(town.GetFortificationGrowth(-1), 0);
}

TEST_F(TownBuildings, ArtifactsOfTheTownsHeroesRaiseGrowth) {
  type_town& town = Town(0, 0);
  town.built = Bits({31, 32, 36});
  town.UpdateUsableBuildings();
  for (int kind : {2, 4, 12}) gCreatureTable[kind].growth = 6;
  type_hero& visitor = Hero(52, 0, 10, 10);
  type_hero& guard = Hero(53, 0, 3, 3);
  town.garrisonHero = 53;
  // No visitor is named, so the hero at 10, 10 has to be found by his position. The garrison hero
  // counts although he stands at 3, 3.
  town.visitingHero = -1;
  // This one lies in the backpack and the guard wears his, yet both count 5.
  ASSERT_TRUE(visitor.AddToBackpack({118, -1}, -1));
  ASSERT_TRUE(guard.EquipArtifact({118, -1}, -1));
  ASSERT_TRUE(guard.EquipArtifact({119, -1}, -1));
  EXPECT_EQ(town.GetArtifactGrowthBonus(1), 5 + 5) << "a hero standing in the town counts as the visitor";
  EXPECT_EQ(town.GetArtifactGrowthBonus(8), 10) << "the upgraded dwelling of the same level";
  EXPECT_EQ(town.GetArtifactGrowthBonus(2), 4);
  EXPECT_EQ(town.GetArtifactGrowthBonus(0), 0);
  EXPECT_EQ(town.GetArtifactGrowthBonus(6), 0);
  // The dwelling's own 6 plus 5 from each of the two heroes.
  EXPECT_EQ(town.GetWeeklyGrowth(1), 16);
  town.owner = -1;
  EXPECT_EQ(town.GetWeeklyGrowth(1), 6) << "a town without owner gets no artifact bonus";
}

TEST_F(TownBuildings, TheWeeksGrowthFillsThePools) {
  // Gives each kind its own growth, so a pool filled from the wrong kind shows in the sum.
  for (int kind = 0; kind < 14; ++kind) gCreatureTable[kind].growth = 4 + kind;
  type_town& town = Town(0, 0);
  town.built = Bits({30, 38, 32});
  town.UpdateUsableBuildings();
  town.recruitPool[0] = 1;
  town.recruitPool[1] = 100;
  town.recruitPool[8] = 2;
  town.recruitPool[2] = INT16_MAX - 3;
  // The first two arguments are kinds that get the extra, and -1 stands for none. Kind 0 gains it
  // here; kind 5 belongs to dwelling 9, which is not built.
  town.AddWeeklyGrowth(0, 5, 10);
  EXPECT_EQ(town.recruitPool[0], 1 + 4 + 10) << "its kind gets the extra";
  EXPECT_EQ(town.recruitPool[1], 100) << "the upgrade grows instead";
  EXPECT_EQ(town.recruitPool[8], 2 + 7);
  EXPECT_EQ(town.recruitPool[2], INT16_MAX) << "held within the pool's range";
  EXPECT_EQ(town.recruitPool[3], 0);
  town.AddWeeklyGrowth(GetFactionCreature(0, 3), -1, 10);
  EXPECT_EQ(town.recruitPool[3], 0) << "the week's creature adds nothing where its dwelling was never built";

  town.owner = -1;
  town.recruitPool[0] = 0;
  town.recruitPool[8] = 0;
  town.AddWeeklyGrowth(-1, 3, 5);
  // The halving comes after the extra: kind 0 gives 4 / 2 = 2, and kind 3, named by the second
  // argument, gives (7 + 5) / 2 = 6.
  EXPECT_EQ(town.recruitPool[0], 2) << "half for a town without owner";
  EXPECT_EQ(town.recruitPool[8], 6) << "(7 + 5) / 2";

  town.AddDwellingGrowth(2, 3);
  EXPECT_EQ(town.extraGrowth[1], 3);
  EXPECT_EQ(town.extraGrowth[8], 3) << "a plain kind raises its upgrade too";
  town.AddDwellingGrowth(5, 2);
  EXPECT_EQ(town.extraGrowth[2], 2);
  EXPECT_EQ(town.extraGrowth[9], 0) << "an upgraded kind raises its plain dwelling only";
  town.AddDwellingGrowth(20, 9);
  // The entries hold 3 at most by now, so one that took the 9 would stand out.
  for (int32_t extra : town.extraGrowth) EXPECT_LT(extra, 9) << "another faction's kind";
}
