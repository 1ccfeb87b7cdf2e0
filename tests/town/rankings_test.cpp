/*
 * Checks the player rankings in two stages: computing a value per player for a category, then
 * ordering values and players together. The first stage must leave players in index order, because
 * the sort moves both arrays in parallel to keep each value with its owner.
 */
#include "town/rankings.h"

#include <gtest/gtest.h>

#include "game/creature.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "support/game_fixture.h"

namespace {

class RankingsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(20, false);
  }
  void Values(int category, int32_t out[RANKING_SLOTS]) {
    int8_t players[RANKING_SLOTS];
    ComputeRankingValues(category, out, players);
    for (int i = 0; i < RANKING_SLOTS; ++i) EXPECT_EQ(players[i], i);
  }
};

}  // namespace

TEST_F(RankingsTest, ValuesOfEachCategory) {
  game->eliminated[7] = 1;
  int32_t* r = game->players[1].resources;
  r[0] = 10, r[1] = 1, r[2] = 20, r[3] = 2, r[4] = 3, r[5] = 4, r[6] = 5000;
  AddTown(2, 2, 0, 1, 1);
  AddTown(4, 2, 0, 1, 1);
  game->obeliskCount = 3;
  // Visits are a bit mask by player: 0x02 is bit 1, so player 1 has two of the three obelisks.
  game->obeliskVisits[0] = game->obeliskVisits[2] = 0x02;
  type_hero& a = PlaceHero(3, 1, 6, 6, 0);
  type_hero& b = PlaceHero(4, 1, 7, 6, 0);
  a.backpackCount = 2;
  b.backpackCount = 5;
  gCreatureTable[10].armyValue = 10;
  a.army.Add(10, 100);  // 1000
  a.primarySkill[0] = 5;
  a.primarySkill[1] = 3;               // sqrt(1.25 x 1.15) = 1.19896 -> 1198
  b.army.Add(10, 3);                   // 30 with no skills
  game->towns[0].garrison.Add(10, 7);  // 70, no hero factor
  gGameRuleHooks.computeGoldIncome = [](int player, int flag) { return player * 100 + flag; };
  // Category 3 adds resources 0 and 2 (10 + 20), category 4 adds 1, 3, 4 and 5 (1 + 2 + 3 + 4);
  // 101 shows the income hook is called with flag 1.
  const int32_t expected[][2] = {{0, 2}, {1, 2}, {2, 5000},           {3, 30},  {4, 10},
                                 {5, 2}, {6, 7}, {7, 1198 + 30 + 70}, {8, 101}, {9, 0}};
  for (const auto& [category, value] : expected) {
    int32_t values[RANKING_SLOTS];
    Values(category, values);
    EXPECT_EQ(values[1], value) << "category " << category;
    EXPECT_EQ(values[7], -1) << "a player out of the game";
  }
}

TEST_F(RankingsTest, TheSortPutsTheLargestFirstAndNeverSwapsEqualValues) {
  int32_t values[RANKING_SLOTS] = {5, 9, 5, -1, 9, 0, 5, 2};
  int8_t players[RANKING_SLOTS] = {0, 1, 2, 3, 4, 5, 6, 7};
  SortRankingValues(values, players);
  const int32_t sortedValues[RANKING_SLOTS] = {9, 9, 5, 5, 5, 2, 0, -1};
  for (int i = 0; i < RANKING_SLOTS; ++i) EXPECT_EQ(values[i], sortedValues[i]) << i;
  // Ties need not keep player order: moving player 4's 9 forward sends player 0's 5 back past
  // player 2's, hence 2, 0, 6.
  const int8_t sortedPlayers[RANKING_SLOTS] = {1, 4, 2, 0, 6, 7, 5, 3};
  for (int i = 0; i < RANKING_SLOTS; ++i) EXPECT_EQ(players[i], sortedPlayers[i]) << i;
}
