/*
 * Checks the damage rules of battle stacks against hand-worked numbers: rolls, bonuses, defence,
 * walls, shields, luck, morale, losses and fire shield. A test fills creature and hero records
 * first, then places stacks, sets effect fields by hand and calls one stage of a strike. The
 * stages are RollDamage for the raw sum, ModifyDamage for the bonus on top of it,
 * ComputeAttackDamage for the result against a target and TakeDamage for the losses; DealDamage
 * joins them into one blow. The tests share a global random source and the counter gDraws, so
 * draws can be scripted, counted and shown to be absent where a rule must not roll.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "base/random.h"
#include "combat/battlestack.h"
#include "combat/combatmgr.h"
#include "combat/spell.h"
#include "game/game.h"
#include "game/hero.h"
#include "support/combat_fixture.h"
#include "support/draw_counter.h"

namespace {

constexpr int kShooterFlag = 0x4;
// Artifact ids that tests write into hero.worn[0]; they write -1 there to take the artifact off
// again.
constexpr int kArtifactNoRangePenalty = 91;
constexpr int kArtifactNoMorale = 84;

// Stacks on a fresh field (no obstacles), heroes on either side as a test asks; every rule draw counted.
class BattleDamage : public CombatTest {
 protected:
  // The base set-up comes first because the manager is used right after it. The counter is zeroed
  // and the observer installed last, so a test starts counting from nothing.
  void SetUp() override {
    CombatTest::SetUp();
    manager->BuildNeighbourTable();
    manager->SetupHexGeometry();
    gDraws = 0;
    gRandom.SetDrawObserver(CountDraw);
  }
  // An empty script drops whatever scripted draws a test left behind, since gRandom is global and
  // outlives the test.
  void TearDown() override {
    gRandom.ScriptForTests({});
    CombatTest::TearDown();
  }
  // Registers the hero both in the game's table and as the manager's hero for that side. Call it
  // before Place when a stack should have this hero, because Place passes on whatever
  // manager->heroes[side] holds at that moment.
  type_hero& Hero(int id, int side) {
    type_hero& hero = game->heroes[id];
    hero.id = id;
    hero.owner = static_cast<int8_t>(side);
    hero.heroLevel = 1;
    manager->heroes[side] = &hero;
    return hero;
  }
  // Placing into a used slot overwrites the same stack object, so older references to that slot
  // then see the new stack. It does not call ClearStackHexes; tests that move a stack between
  // cases do that themselves.
  type_battle_stack& Place(int side, int slot, int kind, int count, int hex) {
    type_battle_stack& stack = manager->stacks[side][slot];
    stack.PlaceOnField(kind, count, manager->heroes[side], side, slot, hex, slot);
    // The count only grows: placing slot 0 again after slot 3 leaves it at 4, so the higher slots
    // stay within the side's range.
    manager->stackCount[side] = std::max(manager->stackCount[side], slot + 1);
    return stack;
  }
  // A pair of stacks: attacker kind a of attack att, target kind t of defence def, side by side.
  std::pair<type_battle_stack*, type_battle_stack*> Pair(int a, int att, int t, int def, int hexA = 52,
                                                         int hexT = 53) {
    // Attack and defence go into the creature records before either stack is placed, so that
    // placing already finds them.
    Creature(a).attack = att;
    Creature(t).defence = def;
    type_battle_stack& attacker = Place(0, 0, a, 10, hexA);
    type_battle_stack& target = Place(1, 0, t, 10, hexT);
    return {&attacker, &target};
  }
};

// The raw damage is fixed at 100, so the expected values read as percentages. A point of attack
// above defence adds 5 %, a point below takes off 2.5 %.
TEST_F(BattleDamage, AttackAgainstDefenceRaisesOrLowersTheDamage) {
  struct Case {
    int attack, defence, expected;
  } cases[] = {
      {20, 10, 150},  // +50 %
      {80, 10, 400},  // capped at +300 %
      {10, 10, 100},
      {10, 20, 75},   // 1 - 10 x 0.025
      {10, 50, 30},   // 1 - 40 x 0.025 = 0 rises to the floor 0.3
      {1, 99, 30},
  };
  for (const Case& c : cases) {
    auto [attacker, target] = Pair(3, c.attack, 4, c.defence);
    EXPECT_EQ(attacker->ComputeAttackDamage(target, 100, false, false, 0, nullptr), c.expected)
        << c.attack << " against " << c.defence;
  }
  EXPECT_EQ(gDraws, 0);
}

TEST_F(BattleDamage, DefenceAsPiercingAttackersAndFrenzySeeIt) {
  Creature(4).defence = 10;
  type_battle_stack& target = Place(1, 0, 4, 10, 53);
  struct Case {
    int attackerKind, seen;
  } cases[] = {{96, 6}, {97, 2}, {3, 10}};
  for (const Case& c : cases) {
    type_battle_stack& attacker = Place(0, 0, c.attackerKind, 10, 52);
    EXPECT_EQ(target.GetDefence(&attacker, false), c.seen) << c.attackerKind;
  }
  // Frenzy: no defence against a shot, and none at all as the damage rules see it.
  target.effectDuration[56] = 1;
  type_battle_stack& attacker = Place(0, 0, 3, 10, 52);
  EXPECT_EQ(target.GetDefence(&attacker, true), 0);
  EXPECT_EQ(target.GetDefence(&attacker, false), 10);
  // The same blow for which GetDefence still answers 10. A caller that computes damage therefore
  // needs GetDamageDefence, or it would miss what frenzy does in melee.
  EXPECT_EQ(target.GetDamageDefence(&attacker, false), 0);
}

TEST_F(BattleDamage, AStackInTheMoatDefendsWithThreeLess) {
  // A citadel's moat, the gate closed unless a case opens it.
  manager->fortLevel = FORT_CITADEL;
  manager->moat = 1;
  Creature(4).defence = 10;
  Creature(6, CREATURE_TWO_HEX).defence = 10;
  // With 17 hexes to a row, hex 77 is column 9 of row 4. The two-hex body on side 1 also covers
  // the hex one lower, so placing it on 78 puts its second half on 77. The moat costs 10 - 3 = 7.
  struct Case {
    const char* what;
    int kind, hex;
    int gate;
    int seen;
  } cases[] = {
      {"on the moat hex of row 4", 4, 77, GATE_CLOSED, 7},
      {"one hex in front of it", 4, 76, GATE_CLOSED, 10},
      {"a two-hex body whose second hex lies in the moat", 6, 78, GATE_CLOSED, 7},
      {"on the bridge's hex before a closed gate", 4, 95, GATE_CLOSED, 7},
      {"on the bridge's hex before an open gate", 4, 95, GATE_OPEN, 10},
  };
  type_battle_stack& attacker = Place(0, 0, 3, 10, 52);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    manager->gateState = c.gate;
    type_battle_stack& target = Place(1, 0, c.kind, 10, c.hex);
    EXPECT_EQ(target.GetDefence(&attacker, false), c.seen);
    // No attacker is given here, so nothing pierces and the moat's effect is seen alone.
    EXPECT_EQ(target.GetDefence(nullptr, true), c.seen) << "shots see it too";
    // The next case puts the same slot on another hex; the old hex must be released first or the
    // field would still show a stack there.
    manager->ClearStackHexes(target);
  }
}

// Up to ten creatures roll one draw apiece; a larger stack rolls ten times and scales the sum by
// count / 10. This keeps the number of draws bounded, which matters because later rolls depend on
// how many were taken before.
TEST_F(BattleDamage, RollsAtMostTenTimesAndScalesTheSum) {
  type_creature& creature = Creature(3);
  creature.damageLow = 2;
  creature.damageHigh = 7;
  struct Case {
    int count, draws;
  } cases[] = {{1, 1}, {7, 7}, {10, 10}, {25, 10}, {1000000, 10}};
  for (const Case& c : cases) {
    type_battle_stack& stack = Place(0, 0, 3, c.count, 52);
    SRand(1234u + static_cast<uint32_t>(c.count));
    // A copy of the freshly seeded source foretells the draws RollDamage will make while gRandom
    // itself stays at the start of the sequence.
    RandomSource oracle = gRandom;
    int64_t sum = 0;
    // A draw maps to low + draw mod (high - low + 1), here 2 + draw mod 6, giving 2 to 7.
    for (int i = 0; i < c.draws; ++i) sum += 2 + oracle.Next() % 6;
    // The multiplication comes before the division: a sum of 45 for 25 creatures gives 1125 / 10 =
    // 112, whereas dividing first would give 4 x 25 = 100.
    const int64_t expected = c.count <= 10 ? sum : sum * c.count / 10;
    // Zeroed after the oracle has drawn, so the count below covers RollDamage alone.
    gDraws = 0;
    EXPECT_EQ(stack.RollDamage(false), expected) << c.count;
    EXPECT_EQ(gDraws, c.draws) << c.count;
  }
}

TEST_F(BattleDamage, BlessCurseAndFixedDamageDrawNothing) {
  type_creature& creature = Creature(3);
  creature.damageLow = 2;
  creature.damageHigh = 7;
  type_battle_stack& stack = Place(0, 0, 3, 25, 52);
  stack.effectDuration[41] = 1;
  stack.blessBonus = 1;
  // Bless fixes each creature at its high damage plus the bonus, 7 + 1 = 8, so there is nothing
  // left to roll.
  EXPECT_EQ(stack.RollDamage(false), 25 * 8);
  EXPECT_DOUBLE_EQ(stack.GetBaseDamage(), 8.0);
  // Bless is switched off before curse goes on, so that the next result comes from curse alone.
  stack.effectDuration[41] = 0;
  stack.effectDuration[42] = 1;
  stack.curseMalus = 4;
  EXPECT_EQ(stack.RollDamage(false), 25 * 1);  // the larger of 1 and 2 - 4
  stack.effectDuration[42] = 0;
  // With true the average is used instead of a roll: (2 + 7) / 2 = 4.5 a creature, and 225 / 2 is
  // cut to 112.
  EXPECT_EQ(stack.RollDamage(true), 25 * 9 / 2);
  // Low and high are now both 2, a range with a single value, so four creatures deal 8 without a
  // draw.
  creature.damageHigh = 2;
  type_battle_stack& fixed = Place(0, 1, 3, 4, 54);
  EXPECT_EQ(fixed.RollDamage(false), 8);
  EXPECT_EQ(gDraws, 0);
  // A forgetful shooter of one creature still deals one creature's damage.
  Creature(5, kShooterFlag).damageLow = 3;
  gCreatureTable[5].damageHigh = 3;
  type_battle_stack& shooter = Place(0, 2, 5, 1, 56);
  // Effect 61 lets half of the shooters fire, rounded down. One creature would give 1 / 2 = 0, so
  // the number is raised to 1; nine give 4.
  shooter.effectDuration[61] = 1;
  EXPECT_EQ(shooter.RollDamage(false), 3);
  type_battle_stack& shooters = Place(0, 3, 5, 9, 58);
  shooters.effectDuration[61] = 1;
  EXPECT_EQ(shooters.RollDamage(false), 4 * 3);
}

// Damage already on the top creature is carried into the next hit, and the return value is the
// number killed.
TEST_F(BattleDamage, TakingDamageKillsWholeCreaturesAndKeepsTheRest) {
  Creature(4).hitPoints = 10;
  type_battle_stack& target = Place(1, 0, 4, 5, 53);
  target.damage = 3;
  // The duration, the effect count and the effect list are set together, so that the stack's
  // records agree when the hit removes the blindness.
  target.effectDuration[EFFECT_BLIND] = 2;
  target.effectCount = 1;
  target.effectList.push_back(EFFECT_BLIND);
  EXPECT_EQ(target.TakeDamage(25), 2);  // 28 points: two dead, 8 on the top creature
  EXPECT_EQ(target.count, 3);
  EXPECT_EQ(target.damage, 8);
  // The shown count keeps the number from before the hit while count already holds the survivors.
  EXPECT_EQ(target.countShown, 5);
  EXPECT_TRUE(target.wasHit);
  EXPECT_FALSE(target.HasEffect(EFFECT_BLIND));
  EXPECT_EQ(target.GetTotalHitPoints(false), 3 * 10 - 8);
  // 1000 points would be enough for a hundred creatures of 10 hit points, but only the three that
  // remain are reported.
  EXPECT_EQ(target.TakeDamage(1000), 3);  // no more than the count
  EXPECT_EQ(target.count, 0);
  EXPECT_TRUE(target.dying);
  // A clone hit for one point dies whole and counts as one hit point.
  Creature(6, CREATURE_CLONE).hitPoints = 50;
  type_battle_stack& clone = Place(1, 1, 6, 7, 70);
  EXPECT_EQ(clone.GetTotalHitPoints(false), 1);
  EXPECT_EQ(clone.TakeDamage(1), 7);
  EXPECT_EQ(clone.count, 0);
  // No leftover damage is kept, although one point is far below the 50 hit points of the kind.
  EXPECT_EQ(clone.damage, 0);
  // A huge stack's hit points are counted wide.
  Creature(7).hitPoints = 1000;
  type_battle_stack& huge = Place(1, 2, 7, 3000000, 90);
  // 3,000,000 x 1000 = 3,000,000,000 exceeds a signed 32-bit integer, so the total stops at its
  // largest value instead of wrapping to a negative one.
  EXPECT_EQ(huge.GetTotalHitPoints(false), 2147483647);
}

TEST_F(BattleDamage, ShotsOverTheWallAndFromAfarLoseHalfEach) {
  // A siege with its walls standing (the wall hexes keep their blocked flag).
  manager->fortLevel = FORT_FORT;
  // One wall hex for each of the eleven rows; row 4 has 78 = 4 x 17 + 10. Whether a shot crosses
  // the wall depends on the row, which is why the cases name theirs.
  for (int wall : {12, 29, 45, 62, 78, 96, 112, 130, 147, 165, 182}) manager->hexes[wall].flags |= HEX_BLOCKED;
  type_hero& hero = Hero(0, 0);
  struct Case {
    int kind, from, to;
    bool artifact;
    int expected;
  } cases[] = {
      {3, 69, 82, false, 25},                           // row 4 across wall hex 78, 13 hexes: a quarter
      {34, 69, 82, false, 50},                          // kinds 34 and 35 only the range half
      {35, 69, 82, false, 50}, {3, 69, 82, true, 100},  // artifact 91: neither
      {3, 73, 82, false, 50},                           // 9 hexes: the wall half alone
      {3, 69, 77, false, 100},                          // 8 hexes to a target in front of the wall: neither
      {3, 0, 10, false, 100},   // row 0 in front of its wall: 10 hexes are not yet a long shot
      {3, 0, 11, false, 50},    // 11 are
      {3, 0, -11, false, 100},  // a two-hex target on 11 and 10: its nearer hex counts
  };
  Creature(6, CREATURE_TWO_HEX);
  for (const Case& c : cases) {
    hero.worn[0].id = c.artifact ? kArtifactNoRangePenalty : -1;
    Creature(c.kind, kShooterFlag).attack = 5;
    type_battle_stack& shooter = Place(0, 0, c.kind, 10, c.from);
    type_battle_stack& target = Place(1, 0, c.to < 0 ? 6 : 4, 10, c.to < 0 ? -c.to : c.to);
    EXPECT_EQ(shooter.ComputeAttackDamage(&target, 100, true, true, 0, nullptr), c.expected)
        << "kind " << c.kind << " from " << c.from << " to " << c.to;
    // Both stacks leave the field before the next case, which may use the same hexes for other
    // kinds.
    manager->ClearStackHexes(shooter);
    manager->ClearStackHexes(target);
  }
  // A shooter in melee strikes at half.
  Creature(8, kShooterFlag);
  type_battle_stack& archer = Place(0, 1, 8, 10, 52);
  type_battle_stack& next = Place(1, 1, 4, 10, 53);
  hero.worn[0].id = -1;
  EXPECT_EQ(archer.ComputeAttackDamage(&next, 100, false, true, 0, nullptr), 50);
}

// The reductions multiply as factors, so stone under a shield leaves 0.7 x 0.5 = 0.35. Shield
// counts only against blows and air shield only against shots.
TEST_F(BattleDamage, ShieldsStoneAndArmourTakeTheirShareOffWhatATargetTakes) {
  type_hero& hero = Hero(1, 1);
  struct Case {
    const char* what;
    bool ranged;
    int shield, airShield;  // 0 off, else the factor in hundredths
    bool stone;
    int armorer;          // the hero's armourer level, 0 none
    int specialistLevel;  // the hero's level when armourer is its specialty, 0 when it is not
    double factor;
  } cases[] = {
      {"nothing on it", false, 0, 0, false, 0, 0, 1.0},
      {"shield against a blow", false, 70, 0, false, 0, 0, 0.7},
      {"shield against a shot", true, 70, 0, false, 0, 0, 1.0},
      {"air shield against a shot", true, 0, 60, false, 0, 0, 0.6},
      {"air shield against a blow", false, 0, 60, false, 0, 0, 1.0},
      {"turned to stone", false, 0, 0, true, 0, 0, 0.5},
      {"stone under a shield", false, 70, 0, true, 0, 0, 0.35},
      {"advanced armourer", false, 0, 0, false, 2, 0, 0.9},
      {"an armourer specialist of level 10 at advanced", false, 0, 0, false, 2, 10, 1.0 - 0.10 * 1.5},
      {"an armourer specialist of level 30 at expert", true, 0, 0, false, 3, 30, 1.0 - 0.15 * 2.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Skill, level and specialty are put back for every case, because the hero object and the
    // specialty table outlive the loop pass.
    hero.skillLevel[SKILL_ARMORER] = 0;
    if (c.armorer) hero.AddSecondarySkill(SKILL_ARMORER, c.armorer);
    hero.heroLevel = static_cast<int8_t>(c.specialistLevel ? c.specialistLevel : 1);
    gHeroSpecialtyTable[hero.id] = {};
    if (c.specialistLevel) gHeroSpecialtyTable[hero.id] = {0, SKILL_ARMORER, {"", "", ""}};
    type_battle_stack& target = Place(1, 0, 4, 10, 53);
    if (c.shield) {
      target.effectDuration[kSpellShield] = 1;
      target.shieldFactor = static_cast<float>(c.shield) / 100.0f;
    }
    if (c.airShield) {
      target.effectDuration[kSpellAirShield] = 1;
      target.airShieldFactor = static_cast<float>(c.airShield) / 100.0f;
    }
    if (c.stone) target.effectDuration[EFFECT_STONE] = 1;
    // The shield factors are stored as float, and 0.7f is not exactly 0.7 as a double, so the
    // comparison allows a small tolerance.
    EXPECT_NEAR(target.GetDamageReceivedFactor(c.ranged), c.factor, 1e-6);
    manager->ClearStackHexes(target);
  }
}

TEST_F(BattleDamage, ABlindOrParalysedStackAnswersWeakened) {
  // A paralysed stack answers at the advanced value of blindness (spell 62) in percent.
  const type_spell saved = gSpellTable[EFFECT_BLIND];
  const int32_t values[4] = {10, 20, 30, 40};
  std::copy(std::begin(values), std::end(values), gSpellTable[EFFECT_BLIND].values);
  struct Case {
    bool blind, paralysed;
    int expected;
  } cases[] = {
      {false, false, 100},
      {true, false, 50},  // its own blindness factor
      {false, true, 30},  // spell 62's value at skill level 2
      {true, true, 30},   // the smaller of the two
  };
  for (const Case& c : cases) {
    // The stack that strikes back is the first of the pair, since it is the one whose damage is
    // computed.
    auto [answer, attacker] = Pair(3, 5, 4, 5);
    answer->blindRetaliationFactor = 0.5f;
    answer->retaliatingBlind = c.blind;
    answer->retaliatingParalysed = c.paralysed;
    EXPECT_EQ(answer->ComputeAttackDamage(attacker, 100, false, true, 0, nullptr), c.expected)
        << "blind " << c.blind << " paralysed " << c.paralysed;
  }
  gSpellTable[EFFECT_BLIND] = saved;
}

// ModifyDamage returns the extra damage and not the total: 100 means doubled, 50 means half as
// much again and 0 means no bonus.
TEST_F(BattleDamage, ElementalsAndHatredAddTheirShare) {
  struct Case {
    int attacker, target, bonus;
  } cases[] = {
      {113, 112, 100}, {112, 113, 100}, {115, 114, 100}, {114, 115, 100},
      {112, 114, 0},   {113, 115, 0},   {12, 54, 50},    {55, 13, 50},
      {36, 52, 50},    {83, 41, 50},    {41, 82, 0},
  };
  for (const Case& c : cases) {
    auto [attacker, target] = Pair(c.attacker, 5, c.target, 5);
    EXPECT_EQ(attacker->ModifyDamage(100, false, target, true, 0), c.bonus) << c.attacker << " on " << c.target;
  }
  EXPECT_EQ(gDraws, 0);
}

TEST_F(BattleDamage, DamageEndsAtLeastOne) {
  // An attack of 0 against 99 gives the floor factor 0.3. With stone, a raw 3 becomes 3 x 0.3 x
  // 0.5 = 0.45, which would be cut to 0 without the minimum of one.
  auto [attacker, target] = Pair(3, 0, 4, 99);
  target->effectDuration[70] = 1;  // stone halves again
  EXPECT_EQ(attacker->ComputeAttackDamage(target, 0, false, true, 0, nullptr), 1);
  EXPECT_EQ(attacker->ComputeAttackDamage(target, 3, false, true, 0, nullptr), 1);
  // The minimum applies only when there is a target; a null target yields 0.
  EXPECT_EQ(attacker->ComputeAttackDamage(nullptr, 3, false, true, 0, nullptr), 0);
}

TEST_F(BattleDamage, HeroSkillsAddOffenceAndArcheryAndArmourTakesOff) {
  // Both heroes are set up before Pair, which hands them to the stacks as it places them.
  type_hero& attackerHero = Hero(0, 0);
  type_hero& defenderHero = Hero(1, 1);
  attackerHero.AddSecondarySkill(SKILL_OFFENSE, 3);
  // Skill 23 is armourer; its level 2 takes off the 10 % checked at the end.
  defenderHero.AddSecondarySkill(23, 2);
  auto [attacker, target] = Pair(3, 5, 4, 5);
  const float offence = attackerHero.GetOffenseFactor();
  // With an offence factor of zero the next comparison would be 0 against 0 and prove nothing, so
  // the test stops here in that case.
  ASSERT_GT(offence, 0.0f);
  EXPECT_EQ(attacker->ModifyDamage(100, false, target, true, 0), static_cast<int>(offence * 100.0f));
  EXPECT_EQ(attacker->ModifyDamage(100, true, target, true, 0), 0);  // no archery
  EXPECT_DOUBLE_EQ(target->GetDamageReceivedFactor(false), 0.9);
}

TEST_F(BattleDamage, LuckCountsAtMostThreeAndNeedsAHero) {
  Hero(0, 0);
  type_battle_stack& lucky = Place(0, 0, 3, 10, 52);
  // r = draw mod 24 + 1; lucky when min(luck, 3) >= r.
  struct Case {
    int luck, draw;
    bool lucky;
  } cases[] = {
      {1, 0, true},  {1, 1, false}, {3, 2, true},   {3, 3, false},
      {5, 2, true},  {5, 3, false}, {5, 26, true},  {5, 23, false},
  };
  for (const Case& c : cases) {
    lucky.luck = c.luck;
    gRandom.ScriptForTests({c.draw});
    gDraws = 0;
    lucky.RollLuck();
    EXPECT_EQ(gDraws, 1);
    EXPECT_EQ(lucky.luckyStrike != 0, c.lucky) << "luck " << c.luck << " draw " << c.draw;
  }
  // No luck, no draw.
  lucky.luck = 0;
  gDraws = 0;
  lucky.RollLuck();
  EXPECT_EQ(gDraws, 0);
  EXPECT_EQ(lucky.luckyStrike, 0);
  // A lucky strike doubles the raw damage.
  auto [attacker, target] = Pair(3, 5, 4, 5, 60, 61);
  attacker->luckyStrike = 1;
  EXPECT_EQ(attacker->ModifyDamage(100, false, target, true, 0), 100);
  // The side without a hero never rolls.
  type_battle_stack& plain = Place(1, 3, 3, 10, 100);
  plain.luck = 5;
  gDraws = 0;
  plain.RollLuck();
  EXPECT_EQ(plain.luckyStrike, 0);
  EXPECT_EQ(gDraws, 0);
}

TEST_F(BattleDamage, SpecialAttacksDrawOnlyForTheRealStrike) {
  // Kind 67's deadly blow: one draw a strike, doubling on draw mod 100 + 1 <= 20.
  auto [attacker, target] = Pair(67, 5, 4, 5);
  // Draw 119 shows the reduction modulo 100: it becomes 19 + 1 = 20 and doubles just as draw 19
  // does, while draw 20 becomes 21 and misses.
  for (auto [draw, bonus] : {std::pair{19, 100}, std::pair{20, 0}, std::pair{119, 100}}) {
    gRandom.ScriptForTests({draw});
    gDraws = 0;
    EXPECT_EQ(attacker->ModifyDamage(100, false, target, false, 0), bonus) << draw;
    EXPECT_EQ(gDraws, 1);
  }
  // The estimate draws nothing.
  gDraws = 0;
  EXPECT_EQ(attacker->ModifyDamage(100, false, target, true, 0), 0);
  // The stack is already on the field, so the values go into its own creature record instead of
  // the table.
  attacker->creature.damageLow = 2;
  attacker->creature.damageHigh = 4;
  // The average of 2 and 4 times ten creatures is 30; the chance of the deadly blow is left out of
  // the estimate.
  EXPECT_EQ(EstimateStackDamage(*attacker, target, false, 10, false, 0), 30);
  EXPECT_EQ(gDraws, 0);
  // The ballista doubles by its hero's artillery: 50 % at level 1 (RandomInRange(1, 100) <= 50).
  type_hero& hero = Hero(0, 0);
  hero.AddSecondarySkill(20, 1);
  type_battle_stack& ballista = Place(0, 1, CREATURE_BALLISTA, 1, 0);
  // Draw 49 becomes 50 and just meets the 50 % limit; draw 50 becomes 51 and fails.
  for (auto [draw, bonus] : {std::pair{49, 100}, std::pair{50, 0}}) {
    gRandom.ScriptForTests({draw});
    gDraws = 0;
    EXPECT_EQ(ballista.ModifyDamage(100, true, target, false, 0), bonus) << draw;
    EXPECT_EQ(gDraws, 1);
  }
}

// Follows one blow through to the losses: 3 creatures x 10 = 30, doubled to 60, and 60 / 7 leaves
// 8 dead with 4 points on the next creature.
TEST_F(BattleDamage, AStrikeRollsComputesAndApplies) {
  type_creature& creature = Creature(3);
  creature.damageLow = 10;
  creature.damageHigh = 10;
  creature.attack = 5;
  Creature(4).hitPoints = 7;
  type_battle_stack& attacker = Place(0, 0, 3, 3, 52);
  type_battle_stack& target = Place(1, 0, 4, 10, 53);
  attacker.luckyStrike = 1;
  int damage = 0, deaths = 0;
  EXPECT_EQ(attacker.DealDamage(target, &damage, &deaths, false), 0);
  EXPECT_EQ(damage, 60);  // 30 raw, doubled by luck
  EXPECT_EQ(deaths, 8);
  EXPECT_EQ(target.count, 2);
  EXPECT_EQ(target.damage, 4);
  // The lucky strike is used up by the blow; if it stayed set, the next one would be doubled as
  // well.
  EXPECT_EQ(attacker.luckyStrike, 0);
  EXPECT_EQ(gDraws, 0);
  // Charge: kind 10 gains 5 % a hex walked.
  type_battle_stack& knight = Place(0, 1, 10, 1, 70);
  // The last argument is the distance walked: 6 hexes x 5 % = 30 % of 100.
  EXPECT_EQ(knight.ModifyDamage(100, false, &target, true, 6), 30);
}

TEST_F(BattleDamage, FireShieldReturnsAShareOfTheStrike) {
  auto [attacker, target] = Pair(3, 5, 53, 5);
  EXPECT_EQ(ComputeFireShieldDamage(100, *attacker, *target, 1000), 20);  // kind 53's own, 0.2
  // The strike is first limited to the 50 hit points the target had left, then the share is taken:
  // 50 x 0.2 = 10.
  EXPECT_EQ(ComputeFireShieldDamage(100, *attacker, *target, 50), 10);    // at most what it had left
  auto [dragon, other] = Pair(117, 5, 4, 5, 60, 61);
  other->effectDuration[29] = 1;
  other->fireShieldFactor = 0.5f;
  // Kind 117 takes only a twentieth of what the shield would return.
  EXPECT_EQ(ComputeFireShieldDamage(1000, *dragon, *other, 1000), 25);  // 500 / 20
  // With this flag kind 116 takes nothing from the same shield and strike that cost kind 117 a
  // damage of 25.
  Creature(116, 0x4000);
  type_battle_stack& immune = Place(0, 3, 116, 1, 80);
  EXPECT_EQ(ComputeFireShieldDamage(1000, immune, *other, 1000), 0);
}

// UpdateMoraleAndLuck recomputes the values from hero, army, spells and ground, so it has to be
// called again after each change below.
TEST_F(BattleDamage, MoraleAndLuckOfEveryStackFromTheSides) {
  ASSERT_NE(manager, nullptr);
  type_hero& hero = Hero(0, 0);
  hero.army.Clear();
  hero.army.kind[0] = 3;
  hero.army.count[0] = 10;
  manager->armies[0] = &hero.army;
  type_battle_stack& stack = Place(0, 0, 3, 10, 52);
  Creature(78);
  type_battle_stack& always = Place(0, 1, 78, 10, 54);
  Creature(9, CREATURE_NO_MORALE);
  type_battle_stack& none = Place(0, 2, 9, 10, 56);
  stack.effectDuration[49] = 1;
  stack.mirth = 2;
  stack.effectDuration[51] = 1;
  stack.fortune = 2;
  none.effectDuration[49] = 1;
  none.mirth = 2;
  // A stack of the same kind without spells serves as the baseline, so the checks compare
  // differences and need not know what hero and army contribute.
  type_battle_stack& plain = Place(0, 3, 3, 10, 58);
  manager->UpdateMoraleAndLuck();
  EXPECT_EQ(none.morale, 0);
  // Kind 78 never falls below a morale of 1 here, unlike on the cursed ground at the end.
  EXPECT_EQ(always.morale, std::max(plain.morale, 1));
  EXPECT_EQ(stack.morale, plain.morale + 2);
  EXPECT_EQ(stack.luck, plain.luck + 2);
  stack.mirth = 9;
  manager->UpdateMoraleAndLuck();
  // The limit of 3 is checked on GetMorale, the getter, with a mirth of 9 behind it.
  EXPECT_EQ(stack.GetMorale(), 3);
  hero.worn[0].id = kArtifactNoMorale;
  manager->UpdateMoraleAndLuck();
  EXPECT_EQ(stack.morale, 0);
  // Luck is nothing while either hero wears artifact 85: the enemy's takes it too.
  hero.worn[0].id = -1;
  type_hero& enemy = Hero(1, 1);
  manager->UpdateMoraleAndLuck();
  // Confirms that luck is back to its normal value with the enemy hero present, so the zero that
  // follows comes from the artifact.
  ASSERT_EQ(stack.luck, plain.luck + 2);
  enemy.worn[0].id = ARTIFACT_NO_LUCK;
  manager->UpdateMoraleAndLuck();
  EXPECT_EQ(stack.luck, 0);
  // The artifact comes off before the ground changes, so the last zeros are due to the cursed
  // ground alone.
  enemy.worn[0].id = -1;
  manager->cursedGround = 1;
  manager->UpdateMoraleAndLuck();
  EXPECT_EQ(stack.morale, 0);
  EXPECT_EQ(stack.luck, 0);
  EXPECT_EQ(always.morale, 0);
}

}  // namespace
