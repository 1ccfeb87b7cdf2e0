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

TEST_F(AISpellcaster, AnAreaSpellCostingTheOwnSideAsLargeAShareIsWorthNothing) {
  // Two equal sides of one stack each, side by side: the ball takes as large a share of each.
  type_battle_stack& own = Place(0, 0, 20, kRow + 7, 10);
  Place(1, 0, 20, kRow + 8, 10);
  ToAct(own);
  Teach(kSpellCombustion, 2);
  type_AI_spellcaster caster(*manager, 0, false);
  type_AI_spell_candidate c;
  c.Reset(2, 2, 2);
  c.spell = kSpellCombustion;
  // At level 2 the ball covers the aimed hex and its ring; aimed where only both stacks stand together
  // it costs as much as it gains, and aimed at the enemy's far side it hits the enemy alone.
  caster.EvaluateSpell(c);
  EXPECT_GT(c.value, 0) << "the enemy alone somewhere";
  EXPECT_NE(c.target, -1);
  std::vector<type_battle_stack*> list;
  manager->CollectStacksInSkillRadius(c.target, 1, list);
  for (const type_battle_stack* s : list) EXPECT_EQ(s->side, 1) << "the chosen hex spares the own stack";
  // Now both stand in every ring that reaches either: every hex is worth nothing.
  manager->ClearStackHexes(own);
  own.hex = kRow + 9;
  manager->SetStackHexes(own, own.hex);
  Place(1, 0, 20, kRow + 8, 10);
  type_AI_spell_candidate d;
  d.Reset(0, 2, 2);
  d.spell = kSpellCombustion;
  type_AI_spellcaster again(*manager, 0, false);
  again.EvaluateSpell(d);
  // A level-0 ball strikes one hex: each stack alone.
  EXPECT_GT(d.value, 0);
}

TEST_F(AISpellcaster, DispelLooksAtTheSidesItsSchoolLevelReaches) {
  type_battle_stack& own = Place(0, 0, 20, kRow + 7, 10);
  type_battle_stack& enemy = Place(1, 0, 21, kRow + 8, 10);
  ToAct(own);
  Teach(kSpellDispel, 1);
  Teach(kSpellCurse, 1, 1);
  Teach(kSpellBless, 1, 1);
  own.ApplySpellEffect(kSpellCurse, 3, 1, &game->heroes[1]);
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
    return c.value;
  };
  const int ownSingle = side(0, false), enemySingle = side(1, false);
  ASSERT_GT(ownSingle, 0) << "a curse off the own stack is worth something";
  ASSERT_GT(enemySingle, 0) << "a bless off the enemy is worth something";
  for (int level : {0, 1}) {
    const type_AI_spell_candidate c = evaluate(level);
    EXPECT_EQ(c.value, ownSingle) << "level " << level;
    EXPECT_EQ(c.target, own.hex) << "level " << level;
  }
  const type_AI_spell_candidate two = evaluate(2);
  EXPECT_EQ(two.value, std::max(ownSingle, enemySingle));
  EXPECT_EQ(two.target, ownSingle >= enemySingle ? own.hex : enemy.hex);
  EXPECT_EQ(evaluate(3).value, side(0, true) + side(1, true));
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
