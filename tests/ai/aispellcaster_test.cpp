// The computer hero's spell choice in battle and the worth of the casting creatures' spells, on small
// fields of the test's own: which spells are weighed (banned levels, a won battle, a side about to
// leave), an area spell that costs the own side as much as the enemy, dispelling by school level, and
// the casting creature's choice of a friendly stack.
#include "ai/aispellcaster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ai/aicombattrace.h"
#include "ai/aitactics.h"
#include "base/random.h"
#include "combat/battleactions.h"
#include "combat/battleattack.h"
#include "combat/combatmgr.h"
#include "combat/spelleffects.h"
#include "game/artifact.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/spell.h"
#include "support/combat_fixture.h"

namespace aispellcaster_test {

namespace {

constexpr int kRow = 5 * COMBAT_COLUMNS;

std::vector<int>* gWeighed = nullptr;

class AISpellcaster : public BattleFieldTest {
 protected:
  void SetUp() override {
    BattleFieldTest::SetUp();
    gpCombatManager = manager.get();
    game->setup.difficulty = 4;
    manager->fortLevel = FORT_NONE;
    for (int side = 0; side < 2; ++side) {
      type_hero& hero = game->heroes[side];
      hero.id = side;
      hero.worn[17].id = ARTIFACT_SPELL_BOOK;
      hero.spellPoints = 100;
      manager->heroes[side] = &hero;
      manager->owners[side] = side;
      manager->sidePower[side] = 2;
      game->players[side].townCount = 2;
    }
    gWeighed = &weighed;
    gAICombatTrace.spellCandidate = [](int spell, int, int, bool) { gWeighed->push_back(spell); };
  }
  void TearDown() override {
    gAICombatTrace = {};
    gWeighed = nullptr;
    gRandom.ScriptForTests({});
    BattleFieldTest::TearDown();
  }

  type_battle_stack& Place(int side, int slot, int kind, int hex, int count, int speed = 5) {
    type_creature& c = Creature(kind, CREATURE_LIVING);
    c.hitPoints = 10;
    c.speed = speed;
    c.attack = 5;
    c.defence = 5;
    c.damageLow = 2;
    c.damageHigh = 4;
    c.combatValue = 100;
    c.level = 1;
    type_battle_stack& s = PlaceStack(side, slot, kind, hex, speed, CREATURE_LIVING);
    s.count = count;
    s.startingCount = count;
    return s;
  }
  // Side 0's hero learns a spell of a level that costs 5 at every school level.
  void Teach(int spell, int level, int value = 10) {
    type_spell& s = gSpellTable[spell];
    s.level = level;
    s.schools = SCHOOL_FIRE;
    s.powerFactor = 10;
    for (int i = 0; i < 4; ++i) {
      s.cost[i] = 5;
      s.values[i] = value;
    }
    game->heroes[0].availableSpells[spell] = 1;
    game->heroes[0].learnedSpells[spell] = 1;
  }
  void ToAct(const type_battle_stack& s) {
    manager->activeSide = manager->sideToAct = s.side;
    manager->activeSlot = s.slot;
  }
  bool Weighed(int spell) const { return std::find(weighed.begin(), weighed.end(), spell) != weighed.end(); }

  std::vector<int> weighed;
};

TEST_F(AISpellcaster, AnArtifactOfEitherHeroKeepsSpellsAboveLevelTwoOut) {
  type_battle_stack& own = Place(0, 0, 20, kRow + 2, 20);
  Place(1, 0, 21, kRow + 14, 20);
  ToAct(own);
  Teach(kSpellMagicArrow, 1);
  Teach(kSpellLightningBolt, 3);
  {
    type_AI_spellcaster caster(*manager, 0, false);
    caster.CastBestSpell(false);
  }
  ASSERT_TRUE(Weighed(kSpellMagicArrow));
  ASSERT_TRUE(Weighed(kSpellLightningBolt));
  for (int side : {0, 1}) {
    weighed.clear();
    game->heroes[side].worn[3].id = ARTIFACT_NO_HIGH_SPELLS;
    type_AI_spellcaster caster(*manager, 0, false);
    caster.CastBestSpell(false);
    EXPECT_TRUE(Weighed(kSpellMagicArrow)) << "side " << side;
    EXPECT_FALSE(Weighed(kSpellLightningBolt)) << "side " << side;
    game->heroes[side].worn[3].id = -1;
  }
}

TEST_F(AISpellcaster, AWonBattleWeighsOnlyTheRaisingSpells) {
  // Twenty creatures beside one: the round's strike ends the enemy, and nothing of the own side is hurt.
  type_battle_stack& own = Place(0, 0, 20, kRow + 7, 20);
  Place(1, 0, 21, kRow + 8, 1);
  ToAct(own);
  Teach(kSpellMagicArrow, 1);
  Teach(kSpellAnimateDead, 2, 100);
  gSpellTable[kSpellAnimateDead].targetSide = 1;
  own.count = 15;  // five lost earlier, a corpse-less stack the spell can fill up again
  type_AI_spellcaster caster(*manager, 0, false);
  ASSERT_TRUE(caster.EnemyBeaten());
  caster.CastBestSpell(false);
  EXPECT_FALSE(Weighed(kSpellMagicArrow));
}

TEST_F(AISpellcaster, ASideAboutToLeaveCastsOnlyDamageAndEvenWhenNotTimely) {
  type_battle_stack& own = Place(0, 0, 20, kRow + 2, 2);
  Place(0, 1, 22, kRow + 3 * COMBAT_COLUMNS + 2, 20);
  Place(1, 0, 21, kRow + 14, 300);
  ToAct(own);
  Teach(kSpellMagicArrow, 1);
  Teach(kSpellBless, 1);
  type_AI_spellcaster caster(*manager, 0, false);
  EXPECT_TRUE(caster.CastBestSpell(true));
  EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_CAST);
  EXPECT_EQ(manager->actionParameters[0], kSpellMagicArrow);
  EXPECT_FALSE(Weighed(kSpellBless));
}

TEST_F(AISpellcaster, ASummonIsWorthItsCountTimesTheKindsValueAndOnlyTheKindAlreadyCalled) {
  // Worked by hand: value 10 at every school level x power 2 x the earth spirit's worth 2000 = 40,000;
  // 100 spell points for a cost of 5 are 7 casts or more (x 2.5), and the factor's draw of 25 leaves 100 %.
  type_battle_stack& own = Place(0, 0, 20, kRow + 2, 20);
  Place(1, 0, 21, kRow + 14, 20);
  ToAct(own);
  Teach(kSpellSummonEarthElemental, 3);
  Teach(kSpellSummonFireElemental, 2);
  gCreatureTable[GetElementalForSpell(kSpellSummonEarthElemental)].combatValue = 2000;
  gCreatureTable[GetElementalForSpell(kSpellSummonFireElemental)].combatValue = 1000;
  std::vector<std::pair<int, int>> values;
  static std::vector<std::pair<int, int>>* sValues = nullptr;
  sValues = &values;
  gAICombatTrace.spellCandidate = [](int spell, int value, int, bool) { sValues->push_back({spell, value}); };
  struct Case {
    const char* name;
    int summoned;  // the kind this side called earlier, -1 none
    int earth, fire;
  };
  for (const Case& c : {Case{"nothing called yet", -1, 100000, 50000},
                        Case{"the earth spirit called: again", GetElementalForSpell(kSpellSummonEarthElemental),
                             100000, 0}}) {
    SCOPED_TRACE(c.name);
    values.clear();
    manager->summonedKind[0] = c.summoned;
    gRandom.ScriptForTests(std::vector<int>(8, 25));
    type_AI_spellcaster caster(*manager, 0, false);
    ASSERT_TRUE(caster.CastBestSpell(false));
    EXPECT_EQ(manager->actionParameters[0], kSpellSummonEarthElemental);
    auto valueOf = [&](int spell) {
      for (const auto& [s, v] : values)
        if (s == spell) return v;
      return 0;
    };
    EXPECT_EQ(valueOf(kSpellSummonEarthElemental), c.earth);
    EXPECT_EQ(valueOf(kSpellSummonFireElemental), c.fire);
  }
  sValues = nullptr;
}

TEST_F(AISpellcaster, AnAreaSpellCostingTheOwnSideAsLargeAShareIsWorthNothing) {
  // Two equal sides of one stack each: a storm over the whole field takes as large a share of each.
  type_battle_stack& own = Place(0, 0, 20, kRow + 7, 10);
  Place(1, 0, 20, kRow + 8, 10);
  ToAct(own);
  Teach(kSpellFrostRing, 2);
  Teach(kSpellFireStorm, 2);
  auto evaluate = [&](int spell) {
    type_AI_spellcaster caster(*manager, 0, false);
    type_AI_spell_candidate c;
    c.Reset(1, 2, 2);
    c.spell = spell;
    caster.EvaluateSpell(c);
    return c;
  };
  EXPECT_EQ(evaluate(kSpellFireStorm).value, 0);
  // A second enemy stack and four times the own creatures: the storm takes the same from each stack,
  // more from the enemy than from the own side and a smaller share of the own side.
  Place(1, 1, 20, kRow + 3 * COMBAT_COLUMNS + 14, 10);
  own.count = 40;
  EXPECT_GT(evaluate(kSpellFireStorm).value, 0);
  own.count = 10;
  manager->ClearStackHexes(manager->stacks[1][1]);
  manager->stacks[1][1].count = 0;
  manager->stacks[1][1].kind = -1;
  std::vector<type_battle_stack*> hit;
  // A ring spares its centre: it finds a hex from which it strikes the enemy alone.
  const type_AI_spell_candidate ring = evaluate(kSpellFrostRing);
  EXPECT_GT(ring.value, 0);
  manager->CollectStacksInRadius(ring.target, 1, false, hit);
  EXPECT_EQ(std::find(hit.begin(), hit.end(), &own), hit.end()) << "the ring leaves the own stack out";
}

TEST_F(AISpellcaster, DispelLooksAtTheSidesItsSchoolLevelReaches) {
  // Two own stacks on either side of the enemy: whichever the enemy does not aim at threatens it. The
  // hero is an expert, so that its dispel may reach the enemy at all.
  type_battle_stack& own = Place(0, 0, 20, kRow + 7, 10);
  Place(0, 1, 22, kRow + 9, 10);
  type_battle_stack& enemy = Place(1, 0, 21, kRow + 8, 10);
  game->heroes[0].AddSecondarySkill(SKILL_FIRE_MAGIC, 3);
  ToAct(own);
  Teach(kSpellDispel, 1);
  Teach(kSpellCurse, 1, 1);
  Teach(kSpellBless, 1, 1);
  own.ApplySpellEffect(kSpellCurse, 3, 1, &game->heroes[1]);
  manager->stacks[0][1].ApplySpellEffect(kSpellCurse, 3, 1, &game->heroes[1]);
  enemy.ApplySpellEffect(kSpellBless, 3, 1, &game->heroes[1]);
  auto evaluate = [&](int level) {
    type_AI_spellcaster caster(*manager, 0, false);
    type_AI_spell_candidate c;
    c.Reset(level, 2, 2);
    c.spell = kSpellDispel;
    caster.EvaluateSpell(c);
    return c;
  };
  auto side = [&](int s, bool mass) {
    type_AI_spellcaster caster(*manager, 0, false);
    type_AI_spell_candidate c;
    c.Reset(3, 2, 2);
    c.spell = kSpellDispel;
    if (mass) {
      caster.EvaluateMass(c, s);
    } else {
      caster.EvaluateSingleTarget(c, s);
    }
    return c;
  };
  const type_AI_spell_candidate ownSingle = side(0, false), enemySingle = side(1, false);
  ASSERT_GT(ownSingle.value, 0) << "a curse off an own stack is worth something";
  ASSERT_GT(enemySingle.value, 0) << "a bless off the enemy is worth something";
  EXPECT_EQ(enemySingle.target, enemy.hex);
  for (int level : {0, 1}) {
    const type_AI_spell_candidate c = evaluate(level);
    EXPECT_EQ(c.value, ownSingle.value) << "level " << level;
    EXPECT_EQ(c.target, ownSingle.target) << "level " << level;
  }
  const type_AI_spell_candidate two = evaluate(2);
  EXPECT_EQ(two.value, std::max(ownSingle.value, enemySingle.value));
  EXPECT_EQ(two.target, ownSingle.value >= enemySingle.value ? ownSingle.target : enemySingle.target);
  EXPECT_EQ(evaluate(3).value, side(0, true).value + side(1, true).value);
}

TEST_F(AISpellcaster, TheValueOperationsCoverEveryEvaluatedSpell) {
  for (int spell : {15, 16, 17, 18, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 41, 42, 43, 44, 45, 46, 47, 48, 49,
                    50, 51, 52, 53, 54, 55, 56, 58, 59, 60, 61, 62, 65, 71, 73, 74, 75}) {
    EXPECT_NE(type_AI_spellcaster::ValueCallbackFor(spell - 15), &type_AI_spellcaster::ValueZero) << spell;
  }
  for (int spell : {10, 11, 12, 13, 14, 57, 64, 70, 72, 76, 79}) {
    EXPECT_EQ(type_AI_spellcaster::ValueCallbackFor(spell - 15), &type_AI_spellcaster::ValueZero) << spell;
  }
}

TEST_F(AISpellcaster, BloodlustIsWorthItsDamageAndTheCreatureCasterChoosesTheStrikingStack) {
  gSpellTable[kSpellBloodlust].values[2] = 6;
  type_battle_stack& fighter = Place(0, 0, 20, kRow + 7, 20);
  Place(1, 0, 21, kRow + 8, 20);
  type_battle_stack& caster = Place(0, 1, kKindBloodlustCaster, kRow + COMBAT_COLUMNS * 4 + 1, 5);
  caster.creature.shots = 3;
  ToAct(caster);
  {
    type_AI_spellcaster valuer(*manager, 0, true);
    EXPECT_GT(valuer.BloodlustAbilityValue(fighter), 0) << "a raised attack against the stack beside it";
    fighter.ApplySpellEffect(kSpellBloodlust, 2, 2, nullptr);
    EXPECT_EQ(valuer.BloodlustAbilityValue(fighter), 0) << "already raised";
    fighter.RemoveSpellEffect(kSpellBloodlust);
  }
  type_AI_battle_view view(*manager, 0);
  int value = 0;
  const int rank = AITurnRank(fighter);
  ASSERT_TRUE(AICastCreatureSpell(*manager, caster, value, view));
  EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_ABILITY);
  EXPECT_EQ(manager->actionParameters[1], fighter.hex);
  EXPECT_GT(value, 0);
  EXPECT_EQ(AITurnRank(fighter), rank) << "the caller's notes are kept";
}

}  // namespace

}  // namespace aispellcaster_test
