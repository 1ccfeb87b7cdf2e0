// What a computer hero's spells are worth to its army: the damage curve and the casts, the stack
// boosts, what learning a spell adds, and the heroes that cannot cast.
#include "ai/aispellvalue.h"

#include <gtest/gtest.h>

#include "game/creature.h"
#include "game/hero.h"
#include "game/spell.h"
#include "support/game_fixture.h"

namespace aispellvalue_test {

namespace {

constexpr int kWalker = 118, kOther = 119;
constexpr int kBolt = 15, kStrongBolt = 16, kWeakBolt = 17, kBoost = 40;

class AISpellValues : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (int kind : {kWalker, kOther}) {
      gCreatureTable[kind].flags = 0;
      gCreatureTable[kind].armyValue = 100;
    }
    hero.id = 1;
    hero.worn[17].id = 0;           // the spell book
    hero.primarySkill[2] = 10;      // power
    hero.primarySkill[3] = 1;       // knowledge: 10 spell points
    hero.army.Add(kWalker, 10, 0);  // fight value 1000
  }
  // A damage spell of cost 10 and value W at every school level: (10 + 0) x W damage.
  void DamageSpell(int spell, int32_t w, uint32_t spellClass = SPELL_CLASS_DAMAGE_ONE, int level = 1) {
    type_spell& s = gSpellTable[spell];
    s.flags = SPELL_FLAG_COMBAT | spellClass;
    s.targetSide = -1;
    s.level = level;
    s.schools = 0;
    for (int i = 0; i < 4; ++i) {
      s.cost[i] = 10;
      s.values[i] = w;
    }
  }
  type_hero hero;
};

TEST_F(AISpellValues, DamageIsWorthTheCastsUpToTheCurve) {
  // 100 damage against an army of 1000: e = 1, the curve gives 0.987 + 0.842 = 1.829.
  DamageSpell(kBolt, 10);
  struct Case {
    int knowledge;  // casts, at 10 points each
    int32_t value;
  };
  for (const Case c : {Case{1, 830}, Case{2, 1530}, Case{3, 1829}, Case{13, 1829}, Case{40, 1829}}) {
    hero.primarySkill[3] = static_cast<int8_t>(c.knowledge);
    EXPECT_EQ(type_AI_spell_evaluator(hero).SpellValue(kBolt), c.value) << c.knowledge << " casts";
  }
  // Far more damage than the army is worth: never above 4 x the army.
  DamageSpell(kBolt, 100);
  EXPECT_EQ(type_AI_spell_evaluator(hero).SpellValue(kBolt), 4000);
  hero.primarySkill[3] = 1;
  EXPECT_EQ(type_AI_spell_evaluator(hero).SpellValue(kBolt), 4000) << "one cast";
  // Spreading damage counts one cast whatever the points.
  DamageSpell(kBolt, 10, SPELL_CLASS_DAMAGE_SPREAD);
  hero.primarySkill[3] = 13;
  EXPECT_EQ(type_AI_spell_evaluator(hero).SpellValue(kBolt), 830);
}

TEST_F(AISpellValues, TooFewPointsOrNoArmyMakeASpellWorthNothing) {
  DamageSpell(kBolt, 10);
  gSpellTable[kBolt].cost[0] = 11;
  EXPECT_EQ(type_AI_spell_evaluator(hero).SpellValue(kBolt), 0);
  gSpellTable[kBolt].cost[0] = 10;
  hero.army.Clear();
  const type_AI_spell_evaluator empty(hero);
  EXPECT_EQ(empty.armyValue, 0);
  EXPECT_EQ(empty.SpellValue(kBolt), 0) << "damage against no army";
  DamageSpell(kWeakBolt, 10, SPELL_CLASS_RAISE);
  EXPECT_EQ(empty.SpellValue(kWeakBolt), 0) << "raising into no army";
}

TEST_F(AISpellValues, BoostsCountTheStrongestStacksForTheirTurns) {
  hero.army.Add(kOther, 5, 1);  // 1500 in two stacks: 1000 and 500
  hero.primarySkill[2] = 5;     // duration 5, one cast: 5 stack-turns
  type_spell& s = gSpellTable[kBoost];
  s.flags = SPELL_FLAG_COMBAT | SPELL_CLASS_EFFECT | SPELL_FLAG_ONE_STACK;
  s.targetSide = -1;
  s.schools = 0;
  for (int i = 0; i < 4; ++i) {
    s.cost[i] = 10;
    s.values[i] = 7;
  }
  EXPECT_EQ(type_AI_spell_evaluator(hero).SpellValue(kBoost), 7 * 1000 * 5 / 700) << "one stack";
  s.flags &= ~SPELL_FLAG_ONE_STACK;
  EXPECT_EQ(type_AI_spell_evaluator(hero).SpellValue(kBoost), 7 * 1500 * 5 / 700) << "every stack";
}

TEST_F(AISpellValues, LearningASpellAddsOnlyWhatItBeatsTheBestKnownBy) {
  DamageSpell(kBolt, 10);        // 830 with one cast
  DamageSpell(kWeakBolt, 5);     // 415
  DamageSpell(kStrongBolt, 20);  // e = 2: 1660
  hero.learnedSpells[kBolt] = 1;
  EXPECT_EQ(AISpellValueForHero(hero, kWeakBolt), 1);
  EXPECT_EQ(AISpellValueForHero(hero, kBolt), 1) << "one it knows is no better than itself";
  EXPECT_EQ(AISpellValueForHero(hero, kStrongBolt), 1660 - 830);
}

TEST_F(AISpellValues, TheLowSpellsArtifactHidesTheHighLevelsFromTheBest) {
  DamageSpell(kStrongBolt, 20, SPELL_CLASS_DAMAGE_ONE, 3);
  DamageSpell(kBolt, 10, SPELL_CLASS_DAMAGE_ONE, 2);
  hero.learnedSpells[kStrongBolt] = hero.learnedSpells[kBolt] = 1;
  EXPECT_EQ(type_AI_spell_evaluator(hero).BestSpellValue(SPELL_CLASS_MASK), 1660);
  hero.worn[0].id = 83;
  EXPECT_EQ(type_AI_spell_evaluator(hero).BestSpellValue(SPELL_CLASS_MASK), 830);
}

TEST_F(AISpellValues, AHeroThatCannotCastIsWorthNothingEverywhere) {
  DamageSpell(kBolt, 10);
  hero.learnedSpells[kBolt] = 1;
  for (int way = 0; way < 2; ++way) {
    type_hero h = hero;
    if (way == 0)
      h.worn[17].id = -1;  // no book
    else
      h.worn[4].id = 126;  // the artifact that forbids magic
    const type_AI_spell_evaluator e(h);
    EXPECT_EQ(e.power, 0);
    EXPECT_EQ(e.armyValue, 0);
    EXPECT_TRUE(e.stacks.empty());
    EXPECT_EQ(e.SpellValue(kBolt), 0);
    EXPECT_EQ(e.BestSpellValue(SPELL_CLASS_MASK), 0);
    EXPECT_EQ(AISpellValueForHero(h, kBolt), 0);
  }
}

TEST(AIDamageCurve, IsContinuousAtItsThresholdsAndFlatAtTheTop) {
  for (size_t i = 0; i + 1 < std::size(kAIDamageCurve); ++i) {
    const double t = kAIDamageCurve[i].threshold;
    const double below = kAIDamageCurve[i + 1].slope * t + kAIDamageCurve[i + 1].intercept;
    EXPECT_NEAR(AIDamageCurve(t), below, 0.02) << "at " << t;
  }
  EXPECT_DOUBLE_EQ(AIDamageCurve(100.0), 4.0);
  EXPECT_DOUBLE_EQ(AIDamageCurve(0.0), 0.0);
}

}  // namespace

}  // namespace aispellvalue_test
