// A computer hero's stacks spread before a battle: the cut of one stack, which stacks are cut against
// which enemy, and the merge and sort around it.
#include "ai/aisplit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/creature.h"
#include "game/hero.h"
#include "support/game_fixture.h"

namespace {

TEST(AISplitPlan, CutsIntoNearlyEqualPiecesWithinTheFreeSlotsAndTheCreatures) {
  struct Case {
    int32_t count;
    int64_t value, piece;
    int free;
    int32_t own;
    std::vector<int32_t> pieces;
  };
  const Case cases[] = {
      {10, 10000, 3333, 6, 4, {3, 3}},
      {100, 10000, 500, 6, 15, {14, 14, 14, 14, 14, 15}},
      {1, 10000, 1, 6, 1, {}},        // one creature never splits
      {3, 10000, 1, 6, 1, {1, 1}},    // at most one part per creature
      {100, 10000, 500, 0, 100, {}},  // no free slot
      {100, 10000, 500, 2, 34, {33, 33}},
      {10, 100, 60, 6, 10, {}},  // one part only
      {10, 100, 0, 6, 10, {}},   // no piece to measure by
      {10, 100, -5, 6, 10, {}},
  };
  for (const Case& c : cases) {
    const AISplitPlan plan = AIPlanStackSplit(c.count, c.value, c.piece, c.free);
    EXPECT_EQ(plan.own, c.own) << c.count << " worth " << c.value << " by " << c.piece;
    EXPECT_EQ(plan.pieces, c.pieces) << c.count << " worth " << c.value << " by " << c.piece;
  }
}

class AISplitting : public GameTest {
 protected:
  static constexpr int kShooter = 112, kWalker = 113, kOther = 114;
  void SetUp() override {
    GameTest::SetUp();
    for (int kind : {kShooter, kWalker, kOther}) {
      gCreatureTable[kind].armyValue = 10;
      gCreatureTable[kind].flags = 0;
    }
    gCreatureTable[kShooter].flags = CREATURE_SHOOTS;
    hero.id = 1;
    hero.army.Clear();
  }
  static std::string Text(const type_army& army) {
    std::string text;
    for (int i = 0; i < ARMY_SLOTS; ++i)
      text += (i ? " " : "") + (army.kind[i] < 0
                                    ? std::string("-")
                                    : std::to_string(army.kind[i]) + ":" + std::to_string(army.count[i]));
    return text;
  }
  type_hero hero;
  type_army enemy;
};

TEST_F(AISplitting, TheStackIsCutIntoTheEmptySlotsInOrder) {
  hero.army.Add(kWalker, 10, 1);
  hero.army.Add(kOther, 1, 3);
  EXPECT_EQ(AISplitStack(hero.army, 1, 30, 5), 2);
  EXPECT_EQ(Text(hero.army), "113:3 113:4 113:3 114:1 - - -");
  EXPECT_EQ(AISplitStack(hero.army, 3, 1, 3), 0) << "one creature";
  EXPECT_EQ(AISplitStack(hero.army, 5, 1, 3), 0) << "an empty slot";
}

TEST_F(AISplitting, WithoutEnemyShootersOnlyShootersSplit) {
  hero.army.Add(kShooter, 100, 0);
  hero.army.Add(kWalker, 100, 1);
  enemy.Add(kWalker, 10, 0);  // the strongest enemy stack is worth 100: shooters cut by 500
  AISplitStacksForBattle(hero, nullptr, enemy);
  EXPECT_EQ(Text(hero.army), "112:50 113:100 112:50 - - - -");
}

TEST_F(AISplitting, SevenStacksSplitNothing) {
  for (int i = 0; i < ARMY_SLOTS; ++i) hero.army.Add(i % 2 ? kShooter : kWalker + i, 1000, i);
  const type_army before = hero.army;
  enemy.Add(kShooter, 1, 0);
  AISplitStacksForBattle(hero, nullptr, enemy);
  EXPECT_EQ(Text(hero.army), Text(before));
}

TEST_F(AISplitting, MeleeStacksSplitOnlyForTheShortfallInShooting) {
  // Three enemy shooters worth 100 each and an enemy melee stack worth 300: the walkers are cut into
  // pieces worth 300, as many new stacks as ((3 - 3 h / 300) + 1) / 2 - 1 with h the hero's shooting.
  enemy.Add(kShooter, 10, 0);
  enemy.Add(kShooter, 10, 1);
  enemy.Add(kShooter, 10, 2);
  enemy.Add(kWalker, 30, 3);
  hero.army.Add(kWalker, 100, 0);
  AISplitStacksForBattle(hero, nullptr, enemy);
  EXPECT_EQ(Text(hero.army), "113:50 113:50 - - - - -");

  hero.army.Clear();
  hero.army.Add(kWalker, 100, 0);
  hero.army.Add(kShooter, 30, 1);  // shooting worth the enemy's: no walker splits
  AISplitStacksForBattle(hero, nullptr, enemy);
  EXPECT_EQ(Text(hero.army), "113:100 112:30 - - - - -");
}

TEST_F(AISplitting, TheHeroesFactorsScaleTheEnemyStacks) {
  // An enemy hero of attack and defence 20 against a hero without skills: the enemy's strongest stack
  // of 100 counts 2 x 100, so shooters worth 1000 cut by 1000 make one part (no cut) where 500 made two.
  type_hero opposing;
  opposing.primarySkill[0] = 20;
  opposing.primarySkill[1] = 20;
  hero.army.Add(kShooter, 100, 0);
  enemy.Add(kWalker, 10, 0);
  AISplitStacksForBattle(hero, &opposing, enemy);
  EXPECT_EQ(Text(hero.army), "112:100 - - - - - -");
}

TEST_F(AISplitting, PreparingMergesSplitsAndSortsByValue) {
  gCreatureTable[kOther].armyValue = 50;
  hero.army.Add(kShooter, 40, 0);
  hero.army.Add(kOther, 2, 1);
  hero.army.Add(kShooter, 60, 2);
  enemy.Add(kWalker, 10, 0);
  AIPrepareArmyForBattle(hero, nullptr, enemy);
  EXPECT_EQ(Text(hero.army), "114:2 112:50 112:50 - - - -");
}

}  // namespace
