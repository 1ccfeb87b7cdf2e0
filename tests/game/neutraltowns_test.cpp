#include <gtest/gtest.h>

#include <vector>

#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "support/turn_fixture.h"

namespace {

// Faction 0's creatures: level L is kind 2L, its upgrade 2L + 1.
class NeutralTownTest : public TurnTest {
 protected:
  void SetUp() override {
    TurnTest::SetUp();
    for (int k = 0; k < 14; ++k) {
      gCreatureTable[k].growth = 10 + k;
      gCreatureTable[k].armyValue = static_cast<int16_t>(100 + 10 * k);
    }
    town_ = &Town(0, -1);
    for (int16_t& pool : town_->recruitPool) pool = 100;
  }
  // Puts the date at a day count.
  void DayCount(int count) {
    game->month = static_cast<uint16_t>((count - 1) / 28 + 1);
    game->week = static_cast<uint16_t>((count - 1) % 28 / 7 + 1);
    game->day = static_cast<uint16_t>((count - 1) % 7 + 1);
  }
  type_town* town_ = nullptr;
};

// Three dice 0..w + 1 (w the weeks played, at most 8) and the level weights 2, 3, 4, 5, 4, 3: in the
// first week a sum of 0..2 is level 0 and 3 is level 1.
TEST_F(NeutralTownTest, TheDiceChooseTheLevel) {
  struct Case {
    int dayCount;
    std::vector<int> dice;
    int level;
  } cases[] = {
      {1, {0, 0, 0}, 0},   {6, {1, 1, 0}, 0},   {6, {1, 1, 1}, 1},   {6, {3, 3, 3}, 1},  {7, {2, 0, 0}, 0},
      {21, {4, 1, 0}, 1},  {21, {4, 2, 0}, 2},  {21, {4, 4, 4}, 3},  {56, {9, 9, 4}, 6}, {56, {9, 9, 3}, 5},
      {300, {9, 9, 9}, 6}, {300, {10, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    town_->garrison.Clear();
    DayCount(c.dayCount);
    std::vector<int> draws = c.dice;
    draws.push_back(99);  // no upgrade
    Script(draws);
    game->ReinforceNeutralTown(town_->id);
    EXPECT_TRUE(ScriptDone()) << "day " << c.dayCount;
    const int kind = 2 * c.level;
    EXPECT_EQ(town_->garrison.kind[0], kind) << "day " << c.dayCount << ", first die " << c.dice[0];
    EXPECT_EQ(town_->garrison.count[0], gCreatureTable[kind].growth);
  }
}

// The recruits join their stack or an empty slot; the pools of the level lose them, never below 0; an
// army that holds the upgrade takes upgraded recruits.
TEST_F(NeutralTownTest, RecruitsJoinTheArmyFromThePools) {
  DayCount(1);
  town_->garrison.Add(0, 5);
  town_->recruitPool[0] = 4;
  town_->recruitPool[7] = 30;
  Script({0, 0, 0, 99});
  game->ReinforceNeutralTown(town_->id);
  EXPECT_EQ(town_->garrison.count[0], 15);
  EXPECT_EQ(town_->garrison.CountStacks(), 1);
  EXPECT_EQ(town_->recruitPool[0], 0);
  EXPECT_EQ(town_->recruitPool[7], 20);

  town_->garrison.Add(1, 2);
  Script({0, 0, 0});
  game->ReinforceNeutralTown(town_->id);
  EXPECT_TRUE(ScriptDone()) << "no upgrade chance for upgraded recruits";
  EXPECT_EQ(town_->garrison.kind[1], 1);
  EXPECT_EQ(town_->garrison.count[1], 2 + 11);
  EXPECT_EQ(town_->recruitPool[7], 9);
}

// With 5 in 100 every stack of the base creature becomes its upgrade.
TEST_F(NeutralTownTest, SometimesTheStacksAreUpgraded) {
  DayCount(1);
  town_->garrison.Add(0, 5, 0);
  town_->garrison.Add(4, 5, 1);
  town_->garrison.Add(0, 7, 2);
  for (int draw : {4, 5}) {
    town_->garrison.kind[0] = town_->garrison.kind[2] = 0;
    town_->garrison.kind[3] = -1;
    town_->garrison.count[3] = 0;
    Script({0, 0, 0, draw});
    game->ReinforceNeutralTown(town_->id);
    const bool upgraded = draw + 1 <= 5;
    EXPECT_EQ(town_->garrison.kind[0], upgraded ? 1 : 0) << "draw " << draw;
    EXPECT_EQ(town_->garrison.kind[2], upgraded ? 1 : 0);
    EXPECT_EQ(town_->garrison.kind[1], 4) << "other stacks stay";
  }
}

// A full army gives its weakest stack (the first of equal ones) for recruits worth more; seven strong
// stacks receive nothing.
TEST_F(NeutralTownTest, AFullArmyMakesRoomOnlyForStrongerRecruits) {
  DayCount(1);
  // The recruits: 10 of kind 0, worth 100 each; the weak stacks of kind 4 are worth 100 a creature too.
  gCreatureTable[4].armyValue = 100;
  struct Case {
    int weakCount;
    bool recruited;
  } cases[] = {{9, true}, {10, false}, {50, false}};
  for (const Case& c : cases) {
    town_->garrison.Clear();
    for (int slot = 0; slot < ARMY_SLOTS; ++slot) town_->garrison.Add(8 + slot % 5, 100, slot);
    for (int slot : {2, 5}) {
      town_->garrison.kind[slot] = 4;
      town_->garrison.count[slot] = c.weakCount;
    }
    Script({0, 0, 0, 99});
    game->ReinforceNeutralTown(town_->id);
    if (!c.recruited) {
      EXPECT_EQ(town_->garrison.kind[2], 4) << "weak stacks of " << c.weakCount;
      EXPECT_EQ(town_->recruitPool[0], 100) << "the pools keep their creatures";
      continue;
    }
    EXPECT_EQ(town_->garrison.kind[2], 0) << "the first weakest stack makes room";
    EXPECT_EQ(town_->garrison.count[2], 10);
    EXPECT_EQ(town_->garrison.kind[5], 4);
    EXPECT_EQ(town_->recruitPool[0], 90);
    town_->recruitPool[0] = 100;
  }
}

// Each town without an owner, in town order, recruits with chance 80 behind a fort, else 40 (random
// 0..100 below it); an owned town never does, a town freed again does.
TEST_F(NeutralTownTest, WhichTownsRecruitThisWeek) {
  DayCount(8);
  type_town& fort = Town(0, -1, 4, 4);
  fort.built |= BuildingBit(BUILDING_FORT);
  type_town& owned = Town(0, 0, 8, 8);
  struct Case {
    int plainDraw, fortDraw;
    bool plain, fortified;
  } cases[] = {{39, 79, true, true}, {40, 80, false, false}, {100, 100, false, false}};
  for (const Case& c : cases) {
    town_->garrison.Clear();
    fort.garrison.Clear();
    std::vector<int> draws = {c.plainDraw};
    if (c.plain) draws.insert(draws.end(), {0, 0, 0, 99});
    draws.push_back(c.fortDraw);
    if (c.fortified) draws.insert(draws.end(), {0, 0, 0, 99});
    Script(draws);
    game->ReinforceNeutralTowns();
    EXPECT_TRUE(ScriptDone()) << "draws " << c.plainDraw << ", " << c.fortDraw;
    EXPECT_EQ(town_->garrison.HasCreatures(), c.plain);
    EXPECT_EQ(fort.garrison.HasCreatures(), c.fortified);
    EXPECT_FALSE(owned.garrison.HasCreatures());
  }
  owned.owner = -1;
  Script({100, 100, 0, 0, 0, 0, 99});
  game->ReinforceNeutralTowns();
  EXPECT_TRUE(ScriptDone());
  EXPECT_TRUE(owned.garrison.HasCreatures()) << "a town freed again recruits";
}

}  // namespace
