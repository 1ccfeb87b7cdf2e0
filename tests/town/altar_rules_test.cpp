// The rules of the altar of sacrifice, the skeleton transformer, the university and the hill fort that
// need no window: what an artifact or a stack is worth in experience, which modes a class's faction
// allows, what the transformer makes of a kind and how stacks move back, who may learn a skill, and what
// a hill fort charges by creature level.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/artifact.h"
#include "game/creature.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "support/rule_tables_guard.h"
#include "town/altar.h"
#include "town/hillfort.h"
#include "town/skeletons.h"
#include "town/townwidgets.h"
#include "town/university.h"

namespace {

// A hero without a specialty (id -1) at a level of the learning skill.
type_hero Learner(int learningLevel) {
  type_hero hero;
  hero.skillLevel[SKILL_LEARNING] = static_cast<int8_t>(learningLevel);
  hero.heroLevel = 5;
  return hero;
}

}  // namespace

TEST(AltarRules, ArtifactValuesFollowTheClassAndTheLearningSkill) {
  ScopedRuleTables tables;
  struct Case {
    int32_t artifactClass;
    int learning;
    int32_t value;
  };
  const Case cases[] = {
      {ARTIFACT_CLASS_MAJOR, 1, 3149},  // 1.05 x 3000 in single precision falls just short
      {ARTIFACT_CLASS_MINOR, 1, 1574}, {ARTIFACT_CLASS_MAJOR, 0, 3000},    {ARTIFACT_CLASS_MINOR, 0, 1500},
      {ARTIFACT_CLASS_SPECIAL, 1, 0},  {ARTIFACT_CLASS_TREASURE, 0, 1000}, {ARTIFACT_CLASS_RELIC, 0, 6000},
  };
  for (const Case& c : cases) {
    gArtifactTable[10].artifactClass = c.artifactClass;
    const type_hero hero = Learner(c.learning);
    EXPECT_EQ(SacrificeArtifactValue(10, hero), c.value)
        << "class " << c.artifactClass << " level " << c.learning;
    type_sacrifice_offer offer;
    offer.Set(10, -1, 4, hero);
    EXPECT_EQ(offer.value, c.value);
  }
  EXPECT_EQ(SacrificeArtifactValue(-1, Learner(1)), 0);
}

TEST(AltarRules, CreatureExperienceUsesTheArmyValueInStepsOfForty) {
  ScopedRuleTables tables;
  gCreatureTable[20].armyValue = 1000;
  EXPECT_EQ(SacrificeCreatureExperience(20, 10, Learner(2)), 1375);
  EXPECT_EQ(SacrificeCreatureExperience(20, 10, Learner(0)), 1250);
  gCreatureTable[20].armyValue = 79;  // 79 div 40 = 1: 5 a creature
  EXPECT_EQ(SacrificeCreatureExperience(20, 3, Learner(0)), 15);
  EXPECT_EQ(SacrificeCreatureExperience(20, 0, Learner(0)), 0);
  EXPECT_EQ(SacrificeCreatureExperience(-1, 5, Learner(0)), 0);
  // A huge offer is counted in 64 bits, and what the hero takes stops at what his experience can hold.
  gCreatureTable[20].armyValue = 32000;
  const int64_t huge = SacrificeCreatureExperience(20, 2000000, Learner(0));
  EXPECT_GT(huge, INT32_MAX);
  type_hero hero = Learner(0);
  hero.experience = INT32_MAX - 10;
  EXPECT_EQ(ClampExperienceGain(hero, huge), 10);
  EXPECT_EQ(ClampExperienceGain(hero, -5), 0);
}

TEST(AltarRules, TheClassFactionDecidesTheModes) {
  struct Case {
    int faction;
    bool artifacts, creatures;
  };
  const Case cases[] = {{0, true, false}, {2, true, false}, {3, false, true}, {4, false, true},
                        {5, false, true}, {6, true, true},  {7, true, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(SacrificeArtifactsAllowed(c.faction), c.artifacts) << c.faction;
    EXPECT_EQ(SacrificeCreaturesAllowed(c.faction), c.creatures) << c.faction;
  }
}

TEST(AltarRules, FormatThousandsPutsACommaBeforeEveryThreeDigits) {
  EXPECT_EQ(FormatThousands(0), "0");
  EXPECT_EQ(FormatThousands(999), "999");
  EXPECT_EQ(FormatThousands(1000), "1,000");
  EXPECT_EQ(FormatThousands(1234567), "1,234,567");
  EXPECT_EQ(FormatThousands(-12345), "-12,345");
}

TEST(SkeletonRules, TheTableTurnsKindsIntoSkeletons) {
  for (int kind : {26, 27, 82, 83, 110, 111}) EXPECT_EQ(SkeletonTransformOf(kind), 68) << kind;
  EXPECT_EQ(SkeletonTransformOf(68), 56);
  EXPECT_EQ(SkeletonTransformOf(56), 56);
  EXPECT_EQ(SkeletonTransformOf(0), 56);
  EXPECT_EQ(SkeletonTransformOf(117), 56);
  // The war machines have no entry: they stay.
  EXPECT_EQ(SkeletonTransformOf(118), 118);
  EXPECT_EQ(SkeletonTransformOf(121), 121);
}

TEST(SkeletonRules, MovingAllBackJoinsStacksOfOneKindAndLosesNothing) {
  type_army army, right;
  army.Add(3, 4, 0);
  right.Add(56, 10, 1);
  right.Add(56, 7, 4);
  right.Add(3, 2, 6);
  MoveAllStacks(army, right);
  EXPECT_EQ(right.GetTotalCount(), 0);
  EXPECT_EQ(army.kind[0], 3);
  EXPECT_EQ(army.count[0], 6);
  EXPECT_EQ(army.kind[1], 56);
  EXPECT_EQ(army.count[1], 17);
  EXPECT_EQ(army.CountStacks(), 2);

  // A full army with two stacks of one kind makes room by joining them.
  type_army full, more;
  for (int s = 0; s < ARMY_SLOTS; ++s) full.Add(s == 6 ? 0 : s, 1, s);
  more.Add(40, 5, 2);
  MoveAllStacks(full, more);
  EXPECT_EQ(more.GetTotalCount(), 0);
  EXPECT_EQ(full.GetTotalCount(), 12);
  EXPECT_TRUE(full.HasKind(40));
}

TEST(UniversityRules, TheLearningRuleAsksInOrder) {
  ScopedRuleTables tables;
  type_hero hero;
  hero.heroClass = 2;
  for (int8_t& chance : gHeroClassTable[2].skillChances) chance = 4;
  gHeroClassTable[2].skillChances[SKILL_ARCHERY] = 0;
  hero.AddSecondarySkill(SKILL_LOGISTICS, 1);
  EXPECT_EQ(UniversityLearningRule(hero, SKILL_LOGISTICS), UNIVERSITY_KNOWN);
  EXPECT_EQ(UniversityLearningRule(hero, SKILL_ARCHERY), UNIVERSITY_NOT_FOR_CLASS);
  EXPECT_EQ(UniversityLearningRule(hero, SKILL_WISDOM), UNIVERSITY_LEARNABLE);
  for (int s : {3, 4, 5, 6, 7, 8, 9}) hero.AddSecondarySkill(s, 1);
  EXPECT_EQ(UniversityLearningRule(hero, SKILL_LOGISTICS), UNIVERSITY_KNOWN);
  EXPECT_EQ(UniversityLearningRule(hero, SKILL_ARCHERY), UNIVERSITY_NOT_FOR_CLASS);
  EXPECT_EQ(UniversityLearningRule(hero, SKILL_ESTATES), UNIVERSITY_NO_SLOT);
  EXPECT_EQ(UniversityBoxFrame(UNIVERSITY_KNOWN), 0);
  EXPECT_EQ(UniversityBoxFrame(UNIVERSITY_LEARNABLE), 1);
  EXPECT_EQ(UniversityBoxFrame(UNIVERSITY_NO_SLOT), 2);
  EXPECT_EQ(UniversityBoxFrame(UNIVERSITY_NOT_FOR_CLASS), 2);
}

TEST(HillFortRules, TheGoldPartIsScaledByLevelAndTheRestPaidInFull) {
  struct Case {
    int level;
    int32_t gold, other;
    int32_t count;
    int32_t wantGold, wantOther;
  };
  const Case cases[] = {
      {0, 100, 2, 10, 0, 0},    {1, 100, 0, 10, 250, 0}, {2, 100, 0, 10, 500, 0}, {3, 100, 1, 10, 750, 10},
      {4, 100, 0, 10, 1000, 0}, {6, 333, 3, 3, 999, 9},  {2, 101, 0, 3, 151, 0},  // 151.5 truncated
  };
  for (const Case& c : cases) {
    int32_t difference[7] = {0, 0, 0, c.other, 0, 0, c.gold};
    int32_t cost[7];
    HillFortScaleCost(c.level, difference, c.count, cost);
    EXPECT_EQ(cost[RESOURCE_GOLD], c.wantGold) << "level " << c.level;
    EXPECT_EQ(cost[3], c.wantOther) << "level " << c.level;
  }
  EXPECT_FLOAT_EQ(gHillFortUpgradeFactor[2], 0.5f);
}

TEST(HillFortRules, TheUpgradeCostOfAKindReadsTheCreatureTable) {
  ScopedRuleTables tables;
  for (int kind : {16, 17}) {
    for (int16_t& c : gCreatureTable[kind].cost) c = 0;
    gCreatureTable[kind].level = 2;
  }
  gCreatureTable[16].cost[RESOURCE_GOLD] = 200;
  gCreatureTable[17].cost[RESOURCE_GOLD] = 300;
  gCreatureTable[17].cost[5] = 2;
  int32_t cost[7];
  HillFortUpgradeCost(16, 10, cost);
  EXPECT_EQ(cost[RESOURCE_GOLD], 500);
  EXPECT_EQ(cost[5], 20);
}
