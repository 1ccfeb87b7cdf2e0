#include "combat/resistance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "base/random.h"
#include "combat/combatmgr.h"
#include "game/hero.h"
#include "support/spell_battle_fixture.h"

namespace {

constexpr uint32_t kLiving = 0x10;
constexpr uint32_t kMindImmune = 0x400;
constexpr uint32_t kFireImmune = 0x4000;
constexpr int kSkillResistance = 26;
constexpr int kSkillWater = 16;

class SpellResistance : public SpellBattleTest {
 protected:
  // Resistance of 0.3 from the three resistance artifacts.
  static void Resist30(type_hero& hero) {
    hero.worn[1].id = 57;
    hero.worn[2].id = 58;
    hero.worn[3].id = 59;
  }
  float Chance(int spell, int side, const type_battle_stack& stack, bool ignoreSide = false) const {
    return manager->GetSpellSuccessChance(spell, side, stack, ignoreSide, false, false);
  }
};

TEST_F(SpellResistance, TheShareOfASpellByKindArtifactsAndResistance) {
  Creature(16).damageHigh = 5;
  Creature(17).damageHigh = 5;
  Creature(83).damageHigh = 5;
  Creature(20, kLiving).damageHigh = 5;
  Creature(21, CREATURE_UNDEAD).damageHigh = 5;
  Creature(22, kMindImmune | kFireImmune).damageHigh = 5;
  Creature(23).damageHigh = 0;
  gSpellTable[15].level = 1;              // hostile damage
  gSpellTable[21].schools = SCHOOL_FIRE;  // neutral fire damage
  gSpellTable[59].level = 4;
  type_hero& caster = Hero(0);
  type_hero& target = Hero(1);
  struct Case {
    int spell, kind;
    int casterArtifact, targetArtifact;
    bool resist;
    float share;
  } cases[] = {
      {15, 16, -1, -1, true, 0.5f},  // 0.8 - 0.3
      {15, 17, -1, -1, true, 0.3f},
      {15, 20, -1, -1, false, 1.0f},
      {41, 16, -1, -1, true, 1.0f},   // a friendly spell that passes the immunities: whole
      {41, 23, -1, -1, false, 0.0f},  // bless on a kind without damage
      {41, 21, -1, -1, false, 0.0f},  // ... or an undead one, friendly or not
      {15, 83, -1, -1, false, 0.0f},
      {15, 83, 93, -1, true, 1.0f},   // the caster's artifact passes the kind and the hero's resistance
      {25, 20, 93, -1, false, 0.0f},  // but not the per-spell rules: spell 25 spares the living
      {25, 21, -1, -1, false, 1.0f},
      {59, 22, -1, -1, false, 0.0f},  // mind immunity
      {59, 22, 93, -1, false, 1.0f},
      {59, 20, -1, 49, false, 0.0f},
      {59, 20, -1, 100, false, 0.0f},
      {21, 22, -1, -1, false, 0.0f},  // fire immunity
      {35, 83, -1, -1, false, 1.0f},  // dispel ignores everything but its own artifact
      {35, 20, -1, 92, false, 0.0f},
      {54, CREATURE_BALLISTA, -1, -1, false, 0.0f},  // no effect on war machines
      {-1, 20, -1, -1, false, 0.0f},
      {15, CREATURE_KIND_COUNT, -1, -1, false, 0.0f},
  };
  for (const Case& c : cases) {
    caster = type_hero();
    target = type_hero();
    if (c.casterArtifact >= 0) caster.worn[0].id = c.casterArtifact;
    if (c.targetArtifact >= 0) target.worn[0].id = c.targetArtifact;
    if (c.resist) Resist30(target);
    EXPECT_NEAR(GetSpellEffectFactor(c.spell, c.kind, &caster, &target), c.share, 1e-6f)
        << "spell " << c.spell << " kind " << c.kind;
  }
  EXPECT_FLOAT_EQ(GetSpellEffectFactor(15, 16, nullptr, nullptr), 0.8f);
}

TEST_F(SpellResistance, ResistanceBeyondTheKindsShareEndsAtNothing) {
  // Expert resistance with the skill's specialty at level 20 (0.2 x 2) and the artifacts (0.3): 0.7.
  type_hero& target = Hero(1);
  target.AddSecondarySkill(kSkillResistance, 3);
  gHeroSpecialtyTable[1] = {SPECIALTY_SKILL, kSkillResistance, {"", "", ""}};
  target.heroLevel = 20;
  Resist30(target);
  const float share = GetSpellEffectFactor(15, 17, nullptr, &target);
  EXPECT_EQ(share, 0.0f);
  EXPECT_FALSE(std::signbit(share));
}

TEST_F(SpellResistance, DispelByTheCastersSkill) {
  gSpellTable[35].schools = SCHOOL_WATER;
  type_battle_stack& enemy = Stack(1, 0);
  type_battle_stack& own = Stack(0, 0);
  type_hero& caster = Hero(0);
  caster.AddSecondarySkill(kSkillWater, 1);
  EXPECT_EQ(Chance(35, 0, enemy), 0.0f) << "basic on an enemy";
  EXPECT_EQ(Chance(35, 0, own), 0.0f) << "basic on a friend without an effect";
  own.ApplySpellEffect(EFFECT_CURSE, 2, 0, nullptr);
  EXPECT_EQ(Chance(35, 0, own), 1.0f);
  caster.AddSecondarySkill(kSkillWater, 1);
  EXPECT_EQ(Chance(35, 0, enemy), 0.0f) << "advanced on an enemy without an effect";
  enemy.ApplySpellEffect(EFFECT_BLESS, 2, 0, nullptr);
  EXPECT_EQ(Chance(35, 0, enemy), 1.0f);
  enemy.RemoveSpellEffect(EFFECT_BLESS);
  caster.AddSecondarySkill(kSkillWater, 1);
  EXPECT_EQ(Chance(35, 0, enemy), 1.0f) << "expert on any stack";
  Hero(1).worn[0].id = ARTIFACT_NO_DISPEL;
  EXPECT_EQ(Chance(35, 0, enemy), 0.0f);
}

TEST_F(SpellResistance, HypnotismHoldsUpToItsLimit) {
  gSpellTable[60].powerFactor = 25;
  gSpellTable[60].values[0] = 10;
  // Side power 1 (hero 0's power): limit 1 x 25 + 10 = 35; D0 is 15 of 10 hit points.
  type_battle_stack& d = Stack(1, 0);
  Creature(14).hitPoints = 7;
  d.creature.hitPoints = 7;
  d.count = 5;
  EXPECT_GT(Chance(60, 0, d), 0.0f) << "exactly the limit";
  d.count = 6;
  EXPECT_EQ(Chance(60, 0, d), 0.0f);
  // A hypnotism specialist adds ceil((level / (creature level + 1)) x limit x 0.03): level 10 adds 11.
  gHeroSpecialtyTable[0] = {SPECIALTY_SPELL, 60, {"", "", ""}};
  Hero(0).heroLevel = 10;
  EXPECT_GT(Chance(60, 0, d), 0.0f);
  d.creature.level = -1;  // a level of -1 from data divides by 1
  EXPECT_GT(Chance(60, 0, d), 0.0f);
  d.ApplySpellEffect(36, 2, 0, nullptr);
  EXPECT_EQ(Chance(60, 0, d), 0.0f) << "backlash";
}

TEST_F(SpellResistance, StackRulesBeforeTheKindsShare) {
  type_battle_stack& own = Stack(0, 0);
  type_battle_stack& enemy = Stack(1, 0);
  // The side rule, and its lifting.
  EXPECT_EQ(Chance(15, 0, own), 0.0f);
  EXPECT_EQ(Chance(15, 0, own, true), 1.0f);
  EXPECT_EQ(Chance(48, 0, enemy), 0.0f);
  EXPECT_EQ(Chance(59, 0, own), 1.0f) << "berserk may strike friends";
  // Spells of level 3 and above fail while either hero wears artifact 83.
  gSpellTable[15].level = 3;
  Hero(0).worn[0].id = ARTIFACT_NO_HIGH_SPELLS;
  EXPECT_EQ(Chance(15, 0, enemy), 0.0f);
  gSpellTable[15].level = 2;
  EXPECT_EQ(Chance(15, 0, enemy), 1.0f);
  // The ward keeps out lower spells, not abilities.
  gSpellTable[34].values[1] = 3;
  enemy.ApplySpellEffect(EFFECT_WARD, 2, 1, nullptr);
  EXPECT_EQ(Chance(15, 0, enemy), 0.0f);
  gSpellTable[71].level = 1;
  Creature(14, kLiving);
  EXPECT_EQ(Chance(71, 0, enemy), 1.0f);
  gSpellTable[15].level = 3;
  Hero(0).worn[0].id = -1;
  EXPECT_EQ(Chance(15, 0, enemy), 1.0f);
  // A clone takes neither a ward nor a clone, and a cloned stack is not cloned again.
  type_battle_stack& copy = Add(0, 0, 20, 52, CREATURE_CLONE);
  EXPECT_EQ(Chance(34, 0, copy), 0.0f);
  EXPECT_EQ(Chance(65, 0, copy), 0.0f);
  EXPECT_EQ(Chance(34, 0, own), 1.0f);
  gSpellTable[65].values[0] = 1;
  EXPECT_EQ(Chance(65, 0, own), 1.0f);
  own.clone = copy.slot;
  EXPECT_EQ(Chance(65, 0, own), 0.0f);
  // A dying or gone stack takes nothing.
  enemy.dying = 1;
  EXPECT_EQ(Chance(71, 0, enemy), 0.0f);
}

TEST_F(SpellResistance, AnAuraTakesAFifthOffHostileSpells) {
  Creature(24);
  Add(1, 24, 2, 101);  // beside D0 on 100
  type_battle_stack& enemy = Stack(1, 0);
  ASSERT_FALSE(enemy.auraSources.empty());
  EXPECT_FLOAT_EQ(Chance(15, 0, enemy), 0.8f);
  EXPECT_FLOAT_EQ(Chance(48, 1, enemy), 1.0f);
  // A hypnotised aura creature serves the other side while it lasts.
  type_battle_stack& aura = manager->stacks[1][manager->hexes[101].occupantSlot];
  aura.ApplySpellEffect(EFFECT_HYPNOTISED, 2, 0, nullptr);
  EXPECT_TRUE(enemy.auraSources.empty());
  EXPECT_FLOAT_EQ(Chance(15, 0, enemy), 1.0f);
  aura.RemoveSpellEffect(EFFECT_HYPNOTISED);
  EXPECT_FLOAT_EQ(Chance(15, 0, enemy), 0.8f);
}

TEST_F(SpellResistance, AChanceBecomesAWholePercent) {
  for (int p = 1; p <= 99; ++p) EXPECT_EQ(SpellChancePercent(static_cast<float>(p) / 100.0f), p) << p;
  EXPECT_EQ(SpellChancePercent(0.03f), 3);
  EXPECT_EQ(SpellChancePercent(0.0f), 0);
  EXPECT_EQ(SpellChancePercent(1.0f), 100);
  EXPECT_EQ(SpellChancePercent(-0.5f), 0);
  EXPECT_EQ(SpellChancePercent(7.0f), 100);
  EXPECT_EQ(SpellChancePercent(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST_F(SpellResistance, TheRollDrawsOnceAgainstThePercent) {
  type_battle_stack& enemy = Stack(1, 0);
  Creature(14).damageHigh = 0;
  Creature(16);
  // Kind 16 keeps 0.8: rolls of 1..80 take hold.
  type_battle_stack& partial = Add(1, 16, 3, 64);
  int held = 0;
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    RandomSource probe(seed);
    const int roll = probe.Next() % 100 + 1;
    SRand(seed);
    bool result = false;
    const std::vector<int> draws = Draws([&] { result = RollSpellSuccess(15, 0, partial, false, false); });
    EXPECT_EQ(draws.size(), 1u);
    EXPECT_EQ(result, roll <= 80) << "roll " << roll;
    held += result ? 1 : 0;
  }
  EXPECT_GT(held, 0);
  EXPECT_LT(held, 50);
  // Nothing takes hold at 0, and the draw is made all the same.
  EXPECT_EQ(Draws([&] { EXPECT_FALSE(RollSpellSuccess(48, 0, enemy, false, false)); }).size(), 1u);
}

TEST_F(SpellResistance, DamageByKindAndByProtection) {
  struct Case {
    int kind, spell, damage, expected;
  } cases[] = {
      {32, 15, 101, 50}, {33, 15, 101, 25}, {116, 15, 101, 15}, {117, 15, 101, 5},
      {112, 17, 10, 20}, {112, 23, 10, 10}, {113, 23, 10, 20},  {114, 20, 10, 20},
      {115, 26, 10, 20}, {115, 15, 10, 10}, {0, 15, 10, 10},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ModifySpellDamageForCreature(c.damage, c.spell, c.kind), c.expected)
        << c.kind << "/" << c.spell;

  type_battle_stack& d = Stack(1, 0);
  gSpellTable[15].schools = SCHOOL_FIRE | SCHOOL_EARTH;
  gSpellTable[16].schools = SCHOOL_WATER;
  EXPECT_EQ(ApplySpellProtection(10, 15, d), 10) << "no protection";
  gSpellTable[31].values[0] = 70;
  d.ApplySpellEffect(31, 3, 0, nullptr);  // fire: 0.7
  EXPECT_EQ(ApplySpellProtection(10, 15, d), 7);
  gSpellTable[33].values[0] = 50;
  d.ApplySpellEffect(33, 3, 0, nullptr);  // earth: 0.5, tested first
  EXPECT_EQ(ApplySpellProtection(10, 15, d), 5) << "once, by the first matching protection";
  EXPECT_EQ(ApplySpellProtection(10, 16, d), 10);
}

}  // namespace
