#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "game/buildings.h"
#include "game/game.h"
#include "game/turn.h"
#include "support/turn_fixture.h"

namespace {

constexpr int kGold = RESOURCE_GOLD;

class IncomeTest : public TurnTest {
 protected:
  void SetUp() override {
    TurnTest::SetUp();
    game->day = game->week = game->month = 1;
    game->setup.difficulty = 2;
    for (uint8_t& handicap : game->setup.handicap) handicap = 0;
  }
  void Mine(int kind, int owner) {
    type_mine mine;
    mine.kind = static_cast<int8_t>(kind);
    mine.owner = static_cast<int8_t>(owner);
    game->mines.push_back(mine);
  }
  std::vector<int32_t> Income(int player) {
    game->ComputeIncome();
    return std::vector<int32_t>(game->players[player].income, game->players[player].income + RESOURCE_COUNT);
  }
};

TEST_F(IncomeTest, TwoGoldMinesEarnTwoThousand) {
  Mine(kGold, 0);
  Mine(kGold, 0);
  EXPECT_EQ(Income(0), (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 2000}));
}

// A computer's gold by difficulty, a human's unchanged; then each handicap; each factor keeps the
// integer part.
TEST_F(IncomeTest, GoldByDifficultyAndHandicap) {
  Mine(kGold, 0);
  struct Case {
    bool human;
    int difficulty, handicap;
    int32_t gold;
  } cases[] = {{false, 0, 0, 750},  {false, 1, 0, 1000}, {false, 2, 0, 1000}, {false, 3, 0, 1250},
               {false, 4, 0, 1500}, {true, 0, 0, 1000},  {true, 4, 0, 1000},  {true, 2, 1, 850},
               {true, 2, 2, 700},   {false, 4, 2, 1050}, {false, 0, 1, 637},  {true, 2, 7, 1000}};
  for (const Case& c : cases) {
    Seat(0, c.human);
    game->setup.difficulty = static_cast<uint8_t>(c.difficulty);
    game->setup.handicap[0] = static_cast<uint8_t>(c.handicap);
    EXPECT_EQ(game->ComputeGoldIncome(0, 0), c.gold)
        << (c.human ? "human" : "computer") << ", difficulty " << c.difficulty << ", handicap " << c.handicap;
    EXPECT_EQ(Income(0)[kGold], c.gold);
  }
}

// Every source of a day's income at once, and what earns nothing: a mine of nobody, a lighthouse, an
// abandoned mine, another player's town.
TEST_F(IncomeTest, EverySourceOfIncome) {
  Seat(0, true);
  Mine(2, 0);
  Mine(0, 0);
  Mine(MINE_KIND_LIGHTHOUSE, 0);
  Mine(8, 0);
  Mine(4, -1);
  type_town& silo = Town(3, 0, 4, 4);
  silo.built |= BuildingBit(BUILDING_RESOURCE_SILO);
  Town(3, 1, 8, 8).built |= BuildingBit(BUILDING_RESOURCE_SILO);
  type_hero& hero = Hero(5, 0);
  hero.worn[0].id = 114;
  hero.worn[1].id = 114;
  hero.worn[2].id = 115;
  Specialty(hero, SPECIALTY_RESOURCE, 3, 1);
  type_hero& banker = Hero(6, 0, 6, 6);
  Specialty(banker, SPECIALTY_RESOURCE, kGold, 1);
  type_hero& garrison = game->heroes[7];
  garrison.id = 7;
  garrison.skillLevel[SKILL_ESTATES] = 2;
  silo.garrisonHero = 7;
  // Wood: one mine (2) and two worn copies; mercury: the silo; ore: one mine; sulfur: the specialty.
  // Gold: the hall (500), the worn artifact (1000), the gold specialty (350), the estates (250).
  EXPECT_EQ(Income(0), (std::vector<int32_t>{4, 1, 2, 1, 0, 0, 2100}));
  EXPECT_EQ(game->players[1].income[1], 1) << "the other player's silo is its own";
}

// The estates' gold grows with the hero's level when it is the hero's specialty.
TEST_F(IncomeTest, EstatesGiveGoldByLevel) {
  type_hero& hero = Hero(5, 0);
  struct Case {
    int level, specialtyLevel;
    int32_t gold;
  } cases[] = {{0, 0, 0}, {1, 0, 125}, {2, 0, 250}, {3, 0, 500}, {3, 10, 750}, {1, 4, 150}};
  for (const Case& c : cases) {
    hero.skillLevel[SKILL_ESTATES] = static_cast<int8_t>(c.level);
    Specialty(hero, c.specialtyLevel ? SPECIALTY_SKILL : SPECIALTY_CREATURE, c.specialtyLevel ? SKILL_ESTATES : 0,
              c.specialtyLevel);
    EXPECT_EQ(game->ComputeGoldIncome(0, 0), c.gold) << "level " << c.level;
  }
}

// At difficulty 4 a computer's wood income of 4 is 5 after the quarter and then 7 on days 1 to 3 of a
// week, 6 on days 4 to 7; a human's stays 4.
TEST_F(IncomeTest, TheHardDifficultiesSpreadTheComputersBonusOverTheWeek) {
  Mine(0, 0);
  Mine(0, 0);
  Mine(0, 1);
  Mine(0, 1);
  Seat(1, true);
  game->setup.difficulty = 4;
  const int expected[8] = {0, 7, 7, 7, 6, 6, 6, 6};
  for (int day = 1; day <= 7; ++day) {
    game->day = static_cast<uint16_t>(day);
    EXPECT_EQ(Income(0)[0], expected[day]) << "day " << day;
    EXPECT_EQ(game->players[1].income[0], 4);
  }
  game->setup.difficulty = 3;
  game->day = 6;
  EXPECT_EQ(Income(0)[0], 5) << "five sevenths on top of 5, not on day 6";
}

// Each resource's sevenths fall on the days of its own phase: ore (2 a day) takes its quarter with phase
// 4 and then its share with phase 4; crystal (phase 2) and gems (phase 1) from 1 a day.
TEST_F(IncomeTest, EachResourceSpreadsItsBonusWithItsOwnPhase) {
  Mine(2, 0);
  Mine(4, 0);
  Mine(5, 0);
  game->setup.difficulty = 4;
  struct Case {
    int day;
    int32_t ore, crystal, gems;
  } cases[] = {{1, 2, 1, 1}, {2, 2, 1, 1}, {3, 4, 1, 1}, {4, 4, 1, 1},
               {5, 4, 2, 1}, {6, 3, 2, 2}, {7, 2, 1, 2}};
  for (const Case& c : cases) {
    game->day = static_cast<uint16_t>(c.day);
    const std::vector<int32_t> income = Income(0);
    EXPECT_EQ(income[2], c.ore) << "day " << c.day;
    EXPECT_EQ(income[4], c.crystal) << "day " << c.day;
    EXPECT_EQ(income[5], c.gems) << "day " << c.day;
  }
}

// On a week's first day a faction-1 town adds a tenth of its owner's gold (building 22) and its weekly
// resource (building 17); a kind that names no resource adds nothing.
TEST_F(IncomeTest, AFaction1TownsWeeklyExtras) {
  Seat(0, true);
  type_town& town = Town(1, 0);
  town.built |= BuildingBit(BUILDING_22) | BuildingBit(BUILDING_17);
  town.UpdateUsableBuildings();
  town.signedSmallValue = 3;
  town.smallValue = 2;
  game->players[0].resources[kGold] = 12345;
  struct Case {
    int day;
    int bonusKind;
    int32_t sulfur, gold;
  } cases[] = {{1, 3, 2, 500 + 1234}, {2, 3, 0, 500}, {1, 7, 0, 500 + 1234}, {1, -1, 0, 500 + 1234}};
  for (const Case& c : cases) {
    game->day = static_cast<uint16_t>(c.day);
    town.signedSmallValue = c.bonusKind;
    std::vector<int32_t> income = Income(0);
    EXPECT_EQ(income[3], c.sulfur) << "day " << c.day << ", kind " << c.bonusKind;
    EXPECT_EQ(income[kGold], c.gold);
  }
}

// The new day's weekly bonus of the faction-1 towns: a resource among 1, 3, 4, 5 and an amount 1..4.
TEST_F(IncomeTest, TheWeeklyBonusIsDrawnOnAWeeksFirstDay) {
  Quiet();
  type_town& bonus = Town(1, 0, 3, 3);
  bonus.built |= BuildingBit(BUILDING_17);
  bonus.UpdateUsableBuildings();
  type_town& plain = Town(2, 0, 9, 9);
  plain.signedSmallValue = 4;
  plain.smallValue = 3;
  game->day = 6;
  game->NewDay();
  EXPECT_EQ(bonus.signedSmallValue, -1) << "not drawn on day 7";
  game->week = 2;
  Script({0, 1, 0, 2, 5});
  game->NewDay();
  // The week's name, its creature chance, the rumour, then the town: kind 4 (draw 2), amount 2 (draw 5).
  EXPECT_TRUE(ScriptDone());
  EXPECT_EQ(bonus.signedSmallValue, 4);
  EXPECT_EQ(bonus.smallValue, 2);
  EXPECT_EQ(plain.signedSmallValue, -1);
  EXPECT_EQ(plain.smallValue, 0);
}

// Building 21 of faction 1 includes building 17 and takes its place in the built set: the town keeps
// drawing and paying its weekly resource.
TEST_F(IncomeTest, TheWeeklyBonusOutlivesTheBuildingThatReplaces17) {
  Seat(0, true);
  type_town& town = Town(1, 0, 3, 3);
  struct Case {
    int building;
    const char* what;
  } cases[] = {{BUILDING_17, "17 built"}, {BUILDING_21, "21 built over 17"}};
  for (const Case& c : cases) {
    Quiet();
    town.BuildBuilding(c.building, false, false);
    game->day = 7;
    game->week = 2;
    game->players[0].resources[3] = 0;
    Script({0, 1, 0, 1, 2});
    game->NewDay();
    EXPECT_TRUE(ScriptDone()) << c.what;
    EXPECT_EQ(town.signedSmallValue, 3) << c.what;
    EXPECT_EQ(town.smallValue, 3) << c.what;
    EXPECT_EQ(game->players[0].resources[3], 3) << c.what << ": the week's sulfur is paid";
  }
}

TEST_F(IncomeTest, HandicapsCutTheResources) {
  Mine(0, 0);
  for (int i = 0; i < 4; ++i) Mine(2, 0);
  Seat(0, true);
  struct Case {
    int handicap;
    int32_t wood, ore;
  } cases[] = {{0, 2, 8}, {1, 1, 6}, {2, 1, 5}};
  for (const Case& c : cases) {
    game->setup.handicap[0] = static_cast<uint8_t>(c.handicap);
    std::vector<int32_t> income = Income(0);
    EXPECT_EQ(income[0], c.wood) << "handicap " << c.handicap;
    EXPECT_EQ(income[2], c.ore) << "handicap " << c.handicap;
  }
}

// The day's income is added to what each player still in the game holds, held at the int32 maximum.
TEST_F(IncomeTest, TheNewDayPaysTheIncome) {
  Quiet();
  Mine(kGold, 0);
  Mine(kGold, 1);
  Mine(0, 2);
  game->players[0].resources[kGold] = 100;
  game->players[1].resources[kGold] = INT32_MAX - 10;
  game->eliminated[2] = 1;
  game->day = 3;
  game->NewDay();
  EXPECT_EQ(game->players[0].resources[kGold], 1100);
  EXPECT_EQ(game->players[1].resources[kGold], INT32_MAX);
  EXPECT_EQ(game->players[2].resources[0], 0) << "a player out of the game earns nothing";
}

}  // namespace
