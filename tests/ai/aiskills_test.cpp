// Which secondary skills a computer hero takes: the value of one more level of each skill, the ranking
// of a new skill against what the free slots can still take, and the level-up pick between two offers.
#include "ai/aiskills.h"

#include <gtest/gtest.h>

#include "ai/aihooks.h"
#include "ai/aimapstats.h"
#include "ai/aiturn.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "support/game_fixture.h"
#include "support/plain_creatures.h"

namespace {

class AISkills : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(16, false);
    keptStatistics = gAIMapStatistics;
    gAIMapStatistics = AIMapStatistics{};
    for (int8_t& chance : gHeroClassTable[0].skillChances) chance = 1;
  }
  void TearDown() override {
    gAIMapStatistics = keptStatistics;
    gAIHooks = AIHooks{};
    GameTest::TearDown();
  }
  // A hero of class 0 with no skills, no army and power 5.
  type_hero& Bare(int id) {
    type_hero& hero = PlaceHero(id, 0, 3 + id, 3, 0);
    hero.heroClass = 0;
    hero.army.Clear();
    for (int s = 0; s < SECONDARY_SKILL_COUNT; ++s) hero.skillLevel[s] = 0, hero.skillSlot[s] = 0;
    hero.skillCount = 0;
    for (int8_t& p : hero.primarySkill) p = 5;
    return hero;
  }
  AIMapStatistics keptStatistics;
};

TEST_F(AISkills, ValuesWithoutTheArmy) {
  type_hero& hero = Bare(1);
  struct Case {
    int skill;
    int power;
    int value;
  } cases[] = {
      {2, 5, 100}, {3, 5, 50},   {4, 5, 10},     {6, 5, 20},     {10, 5, 125}, {22, 5, 70},
      {26, 5, 25}, {27, 5, 250}, {7, 100, 2475}, {7, 120, 2475}, {7, 0, 25},   {7, 40, 1000},
      {12, 5, 50}, {21, 5, 50},  {23, 5, 70},    {9, 5, 20},     {19, 5, 20},  {8, 5, 1},
      {11, 5, 0},  {18, 5, 0},   {13, 5, 725},   {14, 5, 0},     {15, 5, 25},  {16, 5, 3},
      {17, 5, 30}, {24, 5, 50},  {25, 5, 10},    {0, 5, 0},      {5, 5, 0},    {1, 5, 80},
  };
  for (const Case& c : cases) {
    hero.primarySkill[2] = static_cast<int8_t>(c.power);
    EXPECT_EQ(AISecondarySkillValue(hero, c.skill, false), c.value)
        << "skill " << c.skill << " power " << c.power;
  }
  // Wisdom opens the schools and the skills that build on it, by power.
  hero.primarySkill[2] = 5;
  hero.AddSecondarySkill(7, 1);
  for (int skill : {14, 15, 16, 17}) EXPECT_EQ(AISecondarySkillValue(hero, skill, false), 50) << skill;
  EXPECT_EQ(AISecondarySkillValue(hero, 11, false), 2);
  EXPECT_EQ(AISecondarySkillValue(hero, 18, false), 25);
}

TEST_F(AISkills, LevelsMapAndSlotsBoundTheValue) {
  type_hero& hero = Bare(1);
  hero.AddSecondarySkill(2, 3);
  EXPECT_EQ(AISecondarySkillValue(hero, 2, false), 0) << "a skill at level 3 has nothing more to give";
  hero.skillLevel[2] = 2;
  EXPECT_EQ(AISecondarySkillValue(hero, 2, false), 100) << "one level below the top still counts";
  // The estates' gold grows with the level; the archery share by the table.
  hero.AddSecondarySkill(13, 2);
  EXPECT_EQ(AISecondarySkillValue(hero, 13, false), 1550);
  hero.AddSecondarySkill(1, 1);
  EXPECT_EQ(AISecondarySkillValue(hero, 1, false), 35) << "500 x 7 / 100 at level 1";

  // Water and slow ground come from the map's statistics.
  EXPECT_EQ(AISecondarySkillValue(hero, 5, false), 0) << "a map without water";
  gAIMapStatistics.water = 0.5;
  EXPECT_EQ(AISecondarySkillValue(hero, 5, false), 250);
  gAIMapStatistics.slow[0] = 0.4;
  EXPECT_EQ(AISecondarySkillValue(hero, 0, false), 100);

  // Eight skills: no new one is worth anything, known ones still are.
  for (int skill : {3, 4, 6, 9, 10}) hero.AddSecondarySkill(skill, 1);
  ASSERT_EQ(hero.skillCount, HERO_MAX_SKILLS);
  EXPECT_EQ(AISecondarySkillValue(hero, 26, false), 0);
  EXPECT_EQ(AISecondarySkillValue(hero, 10, false), 125);
}

TEST_F(AISkills, TheArmyRaisesTheBase) {
  type_hero& hero = Bare(1);
  MakePlainCreatures({0}, 5, 121);
  hero.army.Add(0, 10, 0);
  const int64_t fight = hero.army.GetFightValue();
  ASSERT_GT(fight, 0);
  EXPECT_EQ(AISecondarySkillValue(hero, 2, true), static_cast<int>((1000 + fight) / 10));
  EXPECT_EQ(AISecondarySkillValue(hero, 27, true), 0) << "without the artifact the skill gives nothing";
  EXPECT_EQ(AISecondarySkillValue(hero, 20, true), 0);
}

TEST_F(AISkills, ANewSkillRanksAgainstTheFreeSlots) {
  type_hero& hero = Bare(1);
  // Six skills known: two slots left. The best new skill fits, the second best only while two are free.
  for (int skill : {0, 1, 3, 4, 5, 6}) hero.AddSecondarySkill(skill, 1);
  ASSERT_EQ(hero.skillCount, 6);
  // Without the army, the estates and wisdom out of the class's reach: 27 (250) ranks first, then 10
  // (125), 2 (100), 23 and 22 (70).
  gHeroClassTable[0].skillChances[13] = 0;
  gHeroClassTable[0].skillChances[7] = 0;
  EXPECT_TRUE(AIIsSkillAmongBest(hero, 27, false));
  EXPECT_TRUE(AIIsSkillAmongBest(hero, 10, false)) << "the second best while two slots are free";
  EXPECT_FALSE(AIIsSkillAmongBest(hero, 2, false)) << "the third best needs a third slot";
  // A skill the class cannot learn does not take a place in the ranking.
  gHeroClassTable[0].skillChances[27] = 0;
  EXPECT_TRUE(AIIsSkillAmongBest(hero, 2, false));
  // On equal values the higher skill number ranks first: 23 before 22.
  gHeroClassTable[0].skillChances[10] = 0;
  gHeroClassTable[0].skillChances[2] = 0;
  EXPECT_TRUE(AIIsSkillAmongBest(hero, 22, false));
  hero.AddSecondarySkill(12, 1);
  EXPECT_FALSE(AIIsSkillAmongBest(hero, 22, false)) << "one slot left: only 23 fits";
  EXPECT_TRUE(AIIsSkillAmongBest(hero, 23, false));
}

TEST_F(AISkills, TheLevelUpChoice) {
  type_hero& hero = Bare(1);
  struct Case {
    const char* name;
    int first, second, chosen;
  } cases[] = {
      {"two new: the higher value", 2, 10, 10},
      {"two new of equal value: the first offered", 22, 23, 22},
      {"two new of equal value, the other order", 23, 22, 23},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AIChooseLevelUpSkill(hero, c.first, c.second, false), c.chosen) << c.name;
  // Known against new: the new one only when it ranks among the best.
  for (int skill : {0, 1, 3, 4, 5, 6}) hero.AddSecondarySkill(skill, 1);
  EXPECT_EQ(AIChooseLevelUpSkill(hero, 3, 27, false), 27);
  EXPECT_EQ(AIChooseLevelUpSkill(hero, 3, 2, false), 3)
      << "the estates and 27 rank above skill 2 and take the two slots";
  EXPECT_EQ(AIChooseLevelUpSkill(hero, 2, 4, false), 4);
}

TEST_F(AISkills, TheHeroRulesAskTheseOnceInstalled) {
  type_hero& hero = Bare(1);
  EXPECT_EQ(AIHookedSkillValue(hero, 2, false), 0) << "before the computer player is installed";
  InstallSkillChoiceHooks();
  EXPECT_EQ(AIHookedSkillValue(hero, 2, false), 100);
  EXPECT_EQ(AIHookedLevelUpSkill(hero, 2, 10, false), 10);
  EXPECT_TRUE(AIHookedSkillAmongBest(hero, 2, false));
}

}  // namespace
