/*
 * Follows an attack from the chosen hex through luck, damage, abilities and answer to deaths and
 * reactions, and also checks siege shots, missile flights and the computer player's valuations.
 * Stacks stand on a shared field with small fixed numbers: ten creatures at 1 damage take 10 hit
 * points, one creature's worth, so expected values can be worked out by hand. Random draws are
 * scripted and counted, which pins their order as well as their results. Tests change global
 * tables and hooks; the fixture or the test itself puts back what it saved.
 */
#include "combat/battleattack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/random.h"
#include "combat/battlerandom.h"
#include "combat/battlestack.h"
#include "combat/combathex.h"
#include "combat/combatmgr.h"
#include "combat/spell.h"
#include "combat/spelleffects.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/movement.h"
#include "support/combat_fixture.h"
#include "support/draw_counter.h"
#include "support/general_texts.h"

namespace {

constexpr int kCentre = 5 * COMBAT_COLUMNS + 8;  // row 5, column 8: every neighbour on the field
constexpr uint32_t kShooter = CREATURE_SHOOTS;
constexpr int kArtilleryCart = 5;  // the worn ammunition cart: shots are never used up
constexpr int kSkillArtillery = 20;

// Stacks on a fresh field, heroes only where a test puts them, every kind plain (10 hit points, attack
// and defence 5) with a fixed damage so that a blow draws nothing unless the rule under test draws.
class BattleAttack : public CombatTest {
 protected:
  // The draw counter is zeroed after the field is built, so only the test's own draws count.
  // CountDraw is installed afresh each time, which lets a test swap the observer. The blind
  // spell's row and the two hook sets are copied here because tests overwrite them.
  void SetUp() override {
    CombatTest::SetUp();
    manager->BuildNeighbourTable();
    manager->SetupHexGeometry();
    for (int kind = 0; kind < CREATURE_KIND_COUNT; ++kind) {
      gCreatureTable[kind].damageLow = 1;
      gCreatureTable[kind].damageHigh = 1;
    }
    savedBlind_ = gSpellTable[EFFECT_BLIND];
    savedHooks_ = gSpellEffectHooks;
    savedSiegeHooks_ = gSiegeHooks;
    gDraws = 0;
    gRandom.SetDrawObserver(CountDraw);
  }
  // The script is emptied first so that leftover scripted values cannot reach the next test; the
  // saved globals go back before the base class tears down.
  void TearDown() override {
    gRandom.ScriptForTests({});
    gSpellTable[EFFECT_BLIND] = savedBlind_;
    gSpellEffectHooks = savedHooks_;
    gSiegeHooks = savedSiegeHooks_;
    CombatTest::TearDown();
  }
  // Fills one slot and returns a reference into manager->stacks, so placing the same slot again
  // changes the same object. The hero is taken from manager->heroes at this moment: call Hero
  // first if the stack is to have one. stackCount is raised to cover the slot and never lowered.
  type_battle_stack& Place(int side, int slot, int kind, int count, int hex) {
    type_battle_stack& stack = manager->stacks[side][slot];
    stack.PlaceOnField(kind, count, manager->heroes[side], side, slot, hex, slot);
    manager->stackCount[side] = std::max(manager->stackCount[side], slot + 1);
    return stack;
  }
  // Puts the game's own hero record with this id in charge of a side. The record is not cleared
  // here, so skills and worn items set earlier in a test stay unless the test resets them or picks
  // another id.
  type_hero& Hero(int id, int side) {
    type_hero& hero = game->heroes[id];
    hero.id = id;
    hero.owner = static_cast<int8_t>(side);
    hero.heroLevel = 1;
    manager->heroes[side] = &hero;
    return hero;
  }
  static int HitPoints(const type_battle_stack& s) { return s.GetTotalHitPoints(false); }
  // Draws the next n values as given and counts every draw from here.
  void Script(std::vector<int> values) {
    gRandom.ScriptForTests(std::move(values));
    gDraws = 0;
  }

 private:
  type_spell savedBlind_;
  SpellEffectHooks savedHooks_;
  SiegeHooks savedSiegeHooks_;
};

// --- melee: retaliation -------------------------------------------------------------------------

TEST_F(BattleAttack, TheTargetAnswersAsItsRetaliationsFlagsAndBlindnessAllow) {
  // Half strength, traced: the first blow leaves 9 creatures, whose 18 is halved to 9, and that
  // uses up the answer. The attacker has 91 hit points, still 10 creatures, and strikes for 10
  // again: 80 left. At no strength the first blow meets nothing and wakes the target, and the
  // second leaves 8 creatures that answer with 16.
  struct Case {
    const char* name;
    int targetKind;
    uint32_t attackerFlags;
    int retaliations;  // -1: as placed
    int blindPercent;  // -1: not blind
    int lostOverTwoAttacks;
    int targetLeft;  // hit points
  };
  // The attacker's 10 creatures strike for 10; the target's strike for 2 each: 9 left answer with 18,
  // 8 left with 16. An attacker that lost a creature's worth strikes back with 9.
  const Case cases[] = {
      {"plain: the first attack only", 14, 0, -1, -1, 18, 100 - 10 - 9},
      {"kind 5 answers every attack", 5, 0, -1, -1, 18 + 18, 100 - 10 - 9},
      {"no retaliations left", 14, 0, 0, -1, 0, 80},
      {"an attacker with flag 0x10000", 14, CREATURE_NO_RETALIATION, -1, -1, 0, 80},
      // The blow wakes the blind stack: the second attack meets a full answer when the first met none.
      {"blind at half strength", 14, 0, -1, 50, 9, 80},
      {"blind at no strength", 14, 0, -1, 0, 16, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows share one field. The stacks of the row before, and the hexes that name them as
    // occupants, are both cleared before new ones are placed.
    for (auto& side : manager->stacks) {
      for (type_battle_stack& s : side) s.Reset();
    }
    for (type_combat_hex& h : manager->hexes) h.occupantSide = h.occupantSlot = -1;
    Creature(0, c.attackerFlags);
    gCreatureTable[0].damageLow = gCreatureTable[0].damageHigh = 1;
    Creature(c.targetKind);
    gCreatureTable[c.targetKind].damageLow = gCreatureTable[c.targetKind].damageHigh = 2;
    type_battle_stack& a = Place(0, 0, 0, 10, kCentre);
    type_battle_stack& t = Place(1, 0, c.targetKind, 10, GetHexNeighbour(kCentre, 1));
    if (c.retaliations >= 0) t.retaliationsLeft = c.retaliations;
    if (c.blindPercent >= 0) {
      gSpellTable[EFFECT_BLIND].values[0] = c.blindPercent;
      t.ApplySpellEffect(EFFECT_BLIND, 2, 0, nullptr);
      ASSERT_TRUE(t.HasEffect(EFFECT_BLIND));
    }
    const int before = HitPoints(a);
    ASSERT_TRUE(a.AttackStackOnHex(t.hex, false));
    ASSERT_TRUE(a.AttackStackOnHex(t.hex, false));
    EXPECT_EQ(HitPoints(t), c.targetLeft);
    EXPECT_EQ(before - HitPoints(a), c.lostOverTwoAttacks);
    EXPECT_EQ(t.retaliatingBlind, 0);
  }
}

// Traced: the first strike leaves 9 creatures, which answer for 9; the attacker keeps 91 hit
// points, still 10 creatures, and the second strike leaves 8. Were both strikes made before the
// answer, only 8 would answer and the attacker would lose 8.
TEST_F(BattleAttack, AStackThatStrikesTwiceStrikesAgainAfterTheAnswer) {
  Creature(0, CREATURE_STRIKES_TWICE);
  type_battle_stack& a = Place(0, 0, 0, 10, kCentre);
  type_battle_stack& t = Place(1, 0, 14, 10, GetHexNeighbour(kCentre, 4));
  const int facing = a.facing;
  a.AttackStackOnHex(t.hex, true);
  EXPECT_EQ(t.count, 8);
  EXPECT_EQ(HitPoints(a), 100 - 9);  // one answer only
  EXPECT_EQ(a.facing, facing);       // turned to strike to its left, and back
  EXPECT_EQ(gDraws, 0);
}

TEST_F(BattleAttack, NothingToAttackOnAHexIsRefused) {
  type_battle_stack& a = Place(0, 0, 0, 10, kCentre);
  Place(1, 0, 14, 10, GetHexNeighbour(kCentre, 1));
  // Off the field at both ends, the attacker's own hex and an empty neighbour. A refusal must
  // leave targetSide at -1, so no half-chosen target remains.
  for (int hex : {-1, COMBAT_HEXES, kCentre, GetHexNeighbour(kCentre, 3)}) {
    SCOPED_TRACE(hex);
    EXPECT_FALSE(a.AttackStackOnHex(hex, false));
    EXPECT_EQ(a.targetSide, -1);
  }
  EXPECT_EQ(gDraws, 0);
}

std::vector<std::string> gTags;
// Draw observer that notes which rule asked for the value. gBattleDrawTag is read while the draw
// happens; a null tag is stored as an empty string.
void RecordTag(int) {
  gTags.emplace_back(gBattleDrawTag ? gBattleDrawTag : "");
}

TEST_F(BattleAttack, OneStrikeDrawsLuckDamageBreathThenTheAbilityAndOnlyThenItsResistance) {
  Hero(0, 0);
  Creature(24, CREATURE_BREATH);
  gCreatureTable[24].damageLow = 1;
  // A range of 1 to 3 makes each of the two creatures draw its damage. The first pair is for the
  // target: 3 + 3, doubled by luck to 12. The second pair is for the stack behind: 1 + 1, not
  // doubled, because the luck went to the first victim.
  gCreatureTable[24].damageHigh = 3;
  type_battle_stack& a = Place(0, 0, 24, 2, kCentre);
  a.luck = 1;
  const int targetHex = GetHexNeighbour(kCentre, 1);
  type_battle_stack& t = Place(1, 0, 14, 10, targetHex);
  type_battle_stack& behind = Place(1, 1, 16, 10, GetHexNeighbour(targetHex, 1));
  gTags.clear();
  gRandom.SetDrawObserver(RecordTag);
  gRandom.ScriptForTests({0, 2, 2, 0, 0, 0, 0});  // lucky; 3 + 3 (doubled); 1 + 1; blinded, not resisted
  a.AttackStackOnHex(t.hex, false);
  EXPECT_EQ(gTags, (std::vector<std::string>{"luck", "damage", "damage", "damage", "damage", "ability chance",
                                             "spell resist"}));
  EXPECT_EQ(HitPoints(t), 100 - 12);
  EXPECT_EQ(HitPoints(behind), 100 - 2);
  EXPECT_EQ(HitPoints(a), 2 * 10);  // blinded at once: no answer
}

// --- shots --------------------------------------------------------------------------------------

TEST_F(BattleAttack, ShotsAreSpentOnePerShotAndASecondShotNeedsALivingTarget) {
  // The third row's target is a single creature with 10 hit points. The first shot's 10 damage
  // kills it, so the second is neither fired nor paid for and 9 shots remain.
  struct Case {
    const char* name;
    uint32_t flags;
    int targetCount;
    bool cart;
    int shotsLeft;
    int targetLeft;
  };
  const Case cases[] = {
      {"one shot", kShooter, 10, false, 9, 9},
      {"two shots", kShooter | CREATURE_STRIKES_TWICE, 10, false, 8, 8},
      {"the second shot's target died of the first", kShooter | CREATURE_STRIKES_TWICE, 1, false, 9, 0},
      {"the worn ammunition cart keeps every shot", kShooter | CREATURE_STRIKES_TWICE, 10, true, 10, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& side : manager->stacks) {
      for (type_battle_stack& s : side) s.Reset();
    }
    for (type_combat_hex& h : manager->hexes) h.occupantSide = h.occupantSlot = -1;
    type_hero& hero = Hero(0, 0);
    // Written in every pass because hero 0 is the same record each time; -1 stands for nothing
    // worn.
    hero.worn[13].id = c.cart ? kArtilleryCart : -1;
    Creature(2, c.flags).shots = 10;
    gCreatureTable[2].damageLow = gCreatureTable[2].damageHigh = 1;
    type_battle_stack& a = Place(0, 0, 2, 10, 5 * COMBAT_COLUMNS + 4);
    type_battle_stack& t = Place(1, 0, 14, c.targetCount, 5 * COMBAT_COLUMNS + 12);
    ASSERT_TRUE(a.CanShoot());
    ASSERT_TRUE(a.AttackStackOnHex(t.hex, false));
    EXPECT_EQ(a.creature.shots, c.shotsLeft);
    EXPECT_EQ(t.count, c.targetLeft);
    EXPECT_EQ(t.IsGone(), c.targetLeft == 0);
  }
}

TEST_F(BattleAttack, TheBallistaShootsTwiceOnlyFromAdvancedArtillery) {
  for (int level : {0, 1, 2, 3}) {
    SCOPED_TRACE(level);
    for (auto& side : manager->stacks) {
      for (type_battle_stack& s : side) s.Reset();
    }
    for (type_combat_hex& h : manager->hexes) h.occupantSide = h.occupantSlot = -1;
    // The level doubles as the hero's id, so each pass gets another record and no skill from the
    // pass before.
    type_hero& hero = Hero(level, 0);
    if (level > 0) hero.AddSecondarySkill(kSkillArtillery, level);
    Creature(CREATURE_BALLISTA, CREATURE_WAR_MACHINE | kShooter).shots = 10;
    gCreatureTable[CREATURE_BALLISTA].damageLow = gCreatureTable[CREATURE_BALLISTA].damageHigh = 1;
    type_battle_stack& b = Place(0, 0, CREATURE_BALLISTA, 1, 5 * COMBAT_COLUMNS);
    // Fifty creatures outlast the first shot; a dead target would stop the second and hide the
    // difference between 8 and 9 shots left.
    type_battle_stack& t = Place(1, 0, 14, 50, 5 * COMBAT_COLUMNS + 12);
    Script(std::vector<int>(8, 0));  // the double-damage chances of the skilled levels, if drawn
    b.AttackStackOnHex(t.hex, false);
    EXPECT_EQ(b.creature.shots, level >= 2 ? 8 : 9);
  }
}

TEST_F(BattleAttack, AnAreaShotHitsEveryStackAroundItsTargetOnceAndOnlyTheFirstIsLucky) {
  Hero(0, 0);
  Creature(45, kShooter).shots = 5;
  type_battle_stack& a = Place(0, 0, 45, 10, 5 * COMBAT_COLUMNS + 1);
  a.luck = 1;
  type_battle_stack& t = Place(1, 0, 14, 10, kCentre);
  // Stands at direction 0 and is therefore reached first, although it is on the shooter's side: an
  // area shot does not spare friends.
  type_battle_stack& friendBeside = Place(0, 1, 16, 10, GetHexNeighbour(kCentre, 0));
  type_battle_stack& enemyBeside = Place(1, 1, 18, 10, GetHexNeighbour(kCentre, 3));
  Script({0});  // the luck roll: lucky
  a.AttackStackOnHex(t.hex, false);
  EXPECT_EQ(gDraws, 1);
  // Neighbours in direction order first, the target last: the friend takes the lucky double.
  EXPECT_EQ(HitPoints(friendBeside), 100 - 20);
  EXPECT_EQ(HitPoints(enemyBeside), 100 - 10);
  EXPECT_EQ(HitPoints(t), 100 - 10);
  EXPECT_EQ(a.luckyStrike, 0);
}

// --- who a blow reaches -------------------------------------------------------------------------

TEST_F(BattleAttack, BreathReachesTheStackBehindTheTargetWhateverItsSide) {
  Creature(0, CREATURE_BREATH);
  type_battle_stack& a = Place(0, 0, 0, 10, kCentre);
  const int targetHex = GetHexNeighbour(kCentre, 1);
  type_battle_stack& t = Place(1, 0, 14, 10, targetHex);
  // On the attacker's own side and one hex further in the same direction 1, it is hit all the
  // same. The enemy at direction 2 from the target is off that line and unhurt.
  type_battle_stack& behind = Place(0, 1, 16, 10, GetHexNeighbour(targetHex, 1));
  type_battle_stack& aside = Place(1, 1, 18, 10, GetHexNeighbour(targetHex, 2));
  a.AttackStackOnHex(t.hex, false);
  EXPECT_EQ(HitPoints(t), 90);
  EXPECT_EQ(HitPoints(behind), 90);
  EXPECT_EQ(HitPoints(aside), 100);
}

TEST_F(BattleAttack, ThreeHeadsFacingRightStrikingRightHitTheFrontThreeOnly) {
  Creature(47, static_cast<uint32_t>(CREATURE_TWO_HEX) | CREATURE_STRIKES_ALL_AROUND);
  type_battle_stack& a = Place(0, 0, 47, 10, kCentre);
  ASSERT_EQ(a.facing, 1);
  std::vector<type_battle_stack*> around(8, nullptr);
  // A stack two hexes long has eight neighbours, directions 0 to 7. Each gets its own enemy stack,
  // in the slot of the same number.
  for (int d = 0; d < 8; ++d) {
    const int hex = a.GetAdjacentHexOfBody(a.hex, d);
    ASSERT_GE(hex, 0);
    around[d] = &Place(1, d, 14, 10, hex);
  }
  // Bit d stands for direction d: 0b111 is 0, 1 and 2, the three hexes in front. The loop below
  // finds the same three at 90 and the other five untouched.
  EXPECT_EQ(a.GetAttackDirections(a.hex, *around[1], around[1]->hex), 0b111);
  a.targetSide = 1;
  a.targetSlot = 1;
  a.Strike(*around[1], 1);
  for (int d = 0; d < 8; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(HitPoints(*around[d]), d <= 2 ? 90 : 100);
  }
}

TEST_F(BattleAttack, AnAllAroundStrikeSparesFriendsAndGivesTheLuckToTheFirstVictim) {
  Hero(0, 0);
  Creature(0, CREATURE_STRIKES_ALL_AROUND);
  type_battle_stack& a = Place(0, 0, 0, 10, kCentre);
  a.luck = 1;
  type_battle_stack& first = Place(1, 0, 14, 10, GetHexNeighbour(kCentre, 1));
  type_battle_stack& friendly = Place(0, 1, 16, 10, GetHexNeighbour(kCentre, 2));
  type_battle_stack& second = Place(1, 1, 18, 10, GetHexNeighbour(kCentre, 4));
  // One roll serves the whole sweep. Direction 1 takes the doubled 20, the friend at 2 is passed
  // over, and direction 4 takes the plain 10.
  Script({0});
  a.Strike(first, 1);
  EXPECT_EQ(gDraws, 1);
  EXPECT_EQ(HitPoints(first), 80);
  EXPECT_EQ(HitPoints(friendly), 100);
  EXPECT_EQ(HitPoints(second), 90);
}

// --- abilities of the blow ----------------------------------------------------------------------

TEST_F(BattleAttack, EachAbilityDrawsItsChanceThenItsResistanceAndLeavesItsEffectPending) {
  struct Case {
    int kind;
    bool livingTarget;
    bool blessed;  // has a helpful effect to lose
    // Values as drawn, one below the roll: for kind 66 a 24 is a roll of 25 and passes while 25
    // fails, so its chance is 25 percent. The pairs for kinds 76 and 109 pin 20 and 30 percent the
    // same way. Where there is a second value, it is the resistance roll.
    std::vector<int> draws;
    int effect;  // -1: none
    bool stops;
    int drawn;
  };
  // A draw of 0 passes every chance (1 of 1..100); 99 fails every chance up to 99 percent.
  const Case cases[] = {
      {24, true, false, {0, 0}, EFFECT_BLIND, true, 2},
      {24, true, false, {99}, -1, false, 1},  // a missed chance draws no resistance roll
      {59, true, false, {0, 0}, EFFECT_DISEASE, false, 2},
      {59, false, false, {}, -1, false, 0},  // a non-living target is not even drawn for
      {66, true, false, {24, 0}, EFFECT_CURSE, false, 2},
      {66, true, false, {25}, -1, false, 1},
      {69, true, false, {0, 0}, EFFECT_AGING, false, 2},
      {76, true, false, {19, 0}, EFFECT_STONE, true, 2},
      {76, true, false, {20}, -1, false, 1},
      {81, true, false, {0, 0}, EFFECT_PARALYSED, true, 2},
      {104, true, true, {0}, 78, false, 1},
      {104, true, false, {0}, -1, false, 1},  // nothing helpful to remove: the roll fails
      {109, true, false, {29, 0}, EFFECT_POISON, false, 2},
      {109, true, false, {30}, -1, false, 1},
      {14, true, false, {}, -1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    SCOPED_TRACE(c.draws.size());
    for (auto& side : manager->stacks) {
      for (type_battle_stack& s : side) s.Reset();
    }
    for (type_combat_hex& h : manager->hexes) h.occupantSide = h.occupantSlot = -1;
    Creature(c.kind);
    Creature(14, c.livingTarget ? CREATURE_LIVING : 0);
    type_battle_stack& a = Place(0, 0, c.kind, 10, kCentre);
    type_battle_stack& t = Place(1, 0, 14, 10, GetHexNeighbour(kCentre, 1));
    if (c.blessed) t.ApplySpellEffect(EFFECT_BLESS, 2, 0, nullptr);
    Script(c.draws);
    EXPECT_EQ(a.ApplyAttackAbility(t), c.stops);
    // The effect is only noted here; casting it is left to the reactions after the blow.
    EXPECT_EQ(t.pendingReactionEffect, c.effect);
    EXPECT_EQ(gDraws, c.drawn);
  }
}

TEST_F(BattleAttack, ABindingStackHoldsItsTargetOnceWithoutADraw) {
  type_battle_stack& a = Place(0, 0, 22, 10, kCentre);
  type_battle_stack& t = Place(1, 0, 14, 10, GetHexNeighbour(kCentre, 1));
  EXPECT_FALSE(a.ApplyAttackAbility(t));
  EXPECT_EQ(t.pendingReactionEffect, EFFECT_BIND);
  EXPECT_EQ(t.boundBy, (type_stack_list{a.Link()}));
  EXPECT_EQ(a.binds, (type_stack_list{t.Link()}));
  // Cleared by hand to show that the second call does not set it again: the target is already
  // bound by this stack, so neither the effect nor the link is repeated.
  t.pendingReactionEffect = -1;
  EXPECT_FALSE(a.ApplyAttackAbility(t));
  EXPECT_EQ(t.pendingReactionEffect, -1);
  EXPECT_EQ(t.boundBy.size(), 1u);
  EXPECT_EQ(gDraws, 0);
}

TEST_F(BattleAttack, TheReactionsCastThePendingEffectAtTheStackThatStillStands) {
  static std::vector<std::pair<int, int>> cast;
  cast.clear();
  // Takes the place of the spell caster: it checks the fixed arguments of a creature's ability and
  // records spell and hex, applying nothing itself.
  gSpellEffectHooks.castSpell = [](int spell, int hex, bool ability, int second, int level, int power) {
    EXPECT_TRUE(ability);
    EXPECT_EQ(second, -1);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(power, 3);
    cast.emplace_back(spell, hex);
  };
  Creature(24);
  type_battle_stack& a = Place(0, 0, 24, 10, kCentre);
  type_battle_stack& t = Place(1, 0, 14, 10, GetHexNeighbour(kCentre, 1));
  Script({0, 0});  // blinding chance and resistance
  a.AttackStackOnHex(t.hex, false);
  EXPECT_EQ(cast, (std::vector<std::pair<int, int>>{{EFFECT_BLIND, t.hex}}));
  EXPECT_EQ(t.pendingReactionEffect, -1);
  // Blinded: it does not answer.
  EXPECT_EQ(HitPoints(a), 100);
}

// --- after the blow ----------------------------------------------------------------------------

TEST_F(BattleAttack, DeathStareKillsOneInTenAtMostWithOneDrawPerCreature) {
  // The cap is a tenth of the starers, rounded up: 5 and 10 may kill one, 11 two, 25 three. All
  // stares are scripted to succeed, so the cap alone limits the kills.
  struct Case {
    int starers;
    int most;
  };
  for (const Case c : {Case{5, 1}, Case{10, 1}, Case{11, 2}, Case{25, 3}}) {
    SCOPED_TRACE(c.starers);
    for (auto& side : manager->stacks) {
      for (type_battle_stack& s : side) s.Reset();
    }
    for (type_combat_hex& h : manager->hexes) h.occupantSide = h.occupantSlot = -1;
    Creature(14, CREATURE_LIVING);
    type_battle_stack& a = Place(0, 0, 103, c.starers, kCentre);
    type_battle_stack& t = Place(1, 0, 14, 50, GetHexNeighbour(kCentre, 1));
    t.damage = 4;  // the top creature's wound counts toward the first death
    Script(std::vector<int>(static_cast<size_t>(c.starers), 0));  // every creature's stare succeeds
    // The blow's own damage is given as 0, so every loss below comes from the stare.
    a.ApplyAfterAttackEffects(t, 0, 0, HitPoints(t));
    EXPECT_EQ(gDraws, c.starers);
    EXPECT_EQ(t.count, 50 - c.most);
    EXPECT_EQ(t.damage, 0);
  }
}

TEST_F(BattleAttack, LifeDrainHealsAndRevivesNoMoreThanTheStackLost) {
  struct Case {
    int countNow;
    int damageOnTop;
    int dealt;
    int countAfter;
    int damageAfter;
  };
  // Starting count 10, 10 hit points each.
  const Case cases[] = {
      {10, 6, 20, 10, 0},  // only the wound is healed: nobody comes back past the start
      {8, 0, 15, 10, 5},   // 15 back: two creatures revived, the top one 5 short of whole
      {8, 3, 50, 10, 0},   // 23 missing: all of it, never more
      {10, 0, 30, 10, 0},  // nothing missing: nothing happens
  };
  Creature(14, CREATURE_LIVING);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dealt);
    type_battle_stack& a = Place(0, 0, 63, 10, kCentre);
    type_battle_stack& t = Place(1, 0, 14, 10, GetHexNeighbour(kCentre, 1));
    // Set after placing, so startingCount stays 10 and the stack looks as if it had lost
    // creatures. No more than the difference can come back: for 8 creatures and a wound of 3 that
    // is 2 x 10 + 3 = 23.
    a.count = c.countNow;
    a.damage = c.damageOnTop;
    a.ApplyAfterAttackEffects(t, c.dealt, 0, 100);
    EXPECT_EQ(a.count, c.countAfter);
    EXPECT_EQ(a.damage, c.damageAfter);
    EXPECT_LE(a.count, a.startingCount);
  }
  EXPECT_EQ(gDraws, 0);
}

// --- reactions, deaths and the damage line --------------------------------------------------------

TEST_F(BattleAttack, AHiddenBattleStillKillsTheDyingAndLosesTheWarMachine) {
  type_hero& hero = Hero(0, 0);
  hero.worn[13].id = 4;  // the ballista
  ASSERT_TRUE(hero.IsWearing(4));
  Creature(CREATURE_BALLISTA, CREATURE_WAR_MACHINE | kShooter);
  type_battle_stack& ballista = Place(0, 0, CREATURE_BALLISTA, 1, 5 * COMBAT_COLUMNS + 1);
  type_battle_stack& other = Place(0, 1, 16, 3, kCentre);
  type_battle_stack& enemy = Place(1, 0, 14, 10, 5 * COMBAT_COLUMNS + 2);
  ASSERT_TRUE(manager->IsBattleHidden());
  Script({0, 0, 0, 0});  // the kill portraits
  EXPECT_TRUE(enemy.AttackStackOnHex(ballista.hex, false));
  EXPECT_TRUE(ballista.IsGone());
  EXPECT_FALSE(hero.IsWearing(4));
  EXPECT_EQ(manager->hexes[ballista.hex].GetStack(), nullptr);
  // The rest of the side is untouched, and every mark is reset.
  EXPECT_FALSE(other.IsGone());
  // Every slot is looked at, empty ones too: a mark left by one attack could be taken for one of
  // the next.
  for (auto& side : manager->stacks) {
    for (type_battle_stack& s : side) {
      EXPECT_EQ(s.strikeMarker, 0);
      EXPECT_EQ(s.wasHit, 0);
      EXPECT_EQ(s.countShown, -1);
    }
  }
}

TEST_F(BattleAttack, TheDamageLineNamesKillsByCountAndWarMachinesApart) {
  ScopedGeneralText texts({{377, "The %s does %d damage."},
                           {378, "The %s do %d damage."},
                           {379, "  One %s perishes."},
                           {380, "  %d %s perish."},
                           {43, "creature"},
                           {44, "creatures"},
                           {668, "  The %s is destroyed."}});
  gCreatureTable[14].singularName = type_owned_text("Goblin");
  gCreatureTable[14].pluralName = type_owned_text("Goblins");
  gCreatureTable[CREATURE_BALLISTA].singularName = type_owned_text("Ballista");
  type_battle_stack& t = Place(1, 0, 14, 10, kCentre);
  type_battle_stack& b = Place(1, 1, CREATURE_BALLISTA, 1, 5 * COMBAT_COLUMNS + 16);
  struct Case {
    const char* who;
    int count;
    int damage;
    const type_battle_stack* target;
    int kills;
    const char* text;
  };
  // Three separate choices are covered. The attacker's count picks does or do; the kills pick no
  // second sentence, perishes or perish; the target picks the names, with the words creature and
  // creatures when it is null. In the fourth row the war machine gets text 668, although one kill
  // would otherwise mean 379.
  const Case cases[] = {
      {"Archer", 1, 7, &t, 0, "The Archer does 7 damage."},
      {"Archers", 4, 30, &t, 1, "The Archers do 30 damage.  One Goblin perishes."},
      {"Archers", 4, 30, &t, 3, "The Archers do 30 damage.  3 Goblins perish."},
      {"Archers", 4, 30, &b, 1, "The Archers do 30 damage.  The Ballista is destroyed."},
      {"Lich", 1, 40, nullptr, 1, "The Lich does 40 damage.  One creature perishes."},
      {"Liches", 2, 80, nullptr, 5, "The Liches do 80 damage.  5 creatures perish."},
  };
  for (const Case& c : cases) EXPECT_EQ(manager->FormatDamageLine(c.who, c.count, c.damage, c.target, c.kills), c.text);
}

// --- flights -----------------------------------------------------------------------------------

TEST_F(BattleAttack, FlightsCountTheirStepsAndNeverDivideByNone) {
  EXPECT_EQ(StraightFlightSteps(30, 0), 1);
  EXPECT_EQ(StraightFlightSteps(19, 0), 0);
  EXPECT_EQ(StraightFlightSteps(0, 0), 0);
  EXPECT_EQ(StraightFlightSteps(300, 400), 13);  // 500 pixels
  EXPECT_EQ(SpriteFlightSteps(16, 0), 1);
  EXPECT_EQ(ArcFlightSteps(10, 0), 1);
  int x = 1, y = 1;
  // With 0 steps there is nothing to divide by, and the point is the flight's end, (50, 60).
  ArcFlightPoint(5, 6, 50, 60, 3, 0, &x, &y);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 60);
  // Straight up: no arc, every step on the line.
  const int n = ArcFlightSteps(0, -200);
  ASSERT_EQ(n, 10);
  for (int i = 1; i <= n; ++i) {
    ArcFlightPoint(100, 300, 100, 100, i, n, &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 300 - 20 * i);
  }
  // Sideways the curve rises above the line halfway by half the width.
  ArcFlightPoint(0, 100, 200, 100, 5, 10, &x, &y);
  EXPECT_EQ(x, 100);
  // y grows downward: the line is at 100 and half the width of 200 is 100, so the top of the curve
  // is at 0.
  EXPECT_EQ(y, 100 - 100);
}

TEST_F(BattleAttack, AMissileFrameIsTheNearestAngleOfABoundedTable) {
  // Seven different angles, then -90 repeated to the end of the 12. 40 is 10 away from 30 and 20
  // from 60, so it gets frame 2; -89 is equally near to entries 6 to 11 and gets the first of
  // them.
  const float angles[12] = {90, 60, 30, 0, -30, -60, -90, -90, -90, -90, -90, -90};
  EXPECT_EQ(ChooseMissileFrame(89.0f, angles, 12), 0);
  EXPECT_EQ(ChooseMissileFrame(40.0f, angles, 12), 2);
  EXPECT_EQ(ChooseMissileFrame(-5.0f, angles, 12), 3);
  EXPECT_EQ(ChooseMissileFrame(-89.0f, angles, 7), 6);
  EXPECT_EQ(ChooseMissileFrame(-89.0f, angles, 500), 6);  // a count past the table stops at its end
  EXPECT_EQ(ChooseMissileFrame(10.0f, angles, 0), 0);
  EXPECT_EQ(ChooseMissileFrame(10.0f, nullptr, 12), 0);
  // Angles are in degrees with up as positive, while y grows downward: from (10, 10) to (10, 0) is
  // straight up, 90. Equal points, which have no direction, give 90 as well.
  EXPECT_FLOAT_EQ(FlightAngle(10, 10, 10, 0), 90.0f);
  EXPECT_FLOAT_EQ(FlightAngle(10, 10, 10, 10), 90.0f);
  EXPECT_FLOAT_EQ(FlightAngle(10, 10, 10, 20), -90.0f);
  EXPECT_NEAR(FlightAngle(0, 10, 10, 0), 45.0f, 1e-4);
  EXPECT_NEAR(FlightAngle(10, 0, 0, 10), -45.0f, 1e-4);
}

// --- the catapult ------------------------------------------------------------------------------

bool gUsable[WALL_TARGETS];
// Target and damage of each damageWall call, in order. The hooks are lambdas without captures, so
// this and gUsable cannot be plain locals of the test.
std::vector<std::pair<int, int>> gWallDamage;

TEST_F(BattleAttack, TheCatapultShootsItsLevelsShotsAndStraysToTheNearestUsableTarget) {
  gSiegeHooks.isWallTargetUsable = [](int t) { return gUsable[t]; };
  gSiegeHooks.damageWall = [](int t, int d) {
    gWallDamage.emplace_back(t, d);
    // Only target 3 falls, at its first hit; the others stay usable however often they are struck.
    if (t == 3) gUsable[3] = false;
  };
  uint8_t table[4][8];
  // The fixture above does not save this table, so its 32 bytes are kept here and put back in the
  // last line.
  std::copy(&gBallistaTable[0][0], &gBallistaTable[0][0] + 32, &table[0][0]);
  // Level 0: no shot; level 1: two shots, 50 % at the gate, 10 % no damage, 40 % one.
  const uint8_t rows[4][8] = {{0, 0, 0, 0, 0, 0, 0, 0}, {90, 80, 50, 60, 2, 10, 40, 50}, {}, {}};
  // In row 1 the last three numbers split the damage roll: 1 to 10 does nothing, 11 to 50 does
  // one, 51 to 100 does two. The scripted 50, a roll of 51, is therefore the smallest that does 2.
  std::copy(&rows[0][0], &rows[0][0] + 32, &gBallistaTable[0][0]);
  type_battle_stack& cyclops = Place(0, 0, 94, 1, 5 * COMBAT_COLUMNS + 2);

  // The gate missed: the nearest usable of 1, 2, 5, 6 with the damage already rolled.
  std::fill(std::begin(gUsable), std::end(gUsable), true);
  gWallDamage.clear();
  Script({50, 60, 99, 99});  // damage 51 -> 2; hit 61 > 50 astray (2 and 4 tie: r 99 keeps 2); ...
  cyclops.CatapultAttack(96);
  ASSERT_GE(gWallDamage.size(), 1u);
  EXPECT_EQ(gWallDamage[0], (std::pair<int, int>{2, 2}));

  // A hit roll equal to the chance hits.
  std::fill(std::begin(gUsable), std::end(gUsable), true);
  gWallDamage.clear();
  Script({50, 49});  // damage 51 -> 2; hit 50 <= 50
  cyclops.CatapultAttack(96);
  ASSERT_GE(gWallDamage.size(), 1u);
  EXPECT_EQ(gWallDamage[0], (std::pair<int, int>{3, 2}));

  // The gate falls to the first shot and nothing else stands: the second shot is not fired.
  std::fill(std::begin(gUsable), std::end(gUsable), false);
  gUsable[3] = true;
  gWallDamage.clear();
  Script({99, 0});  // damage 100 -> 2; hit 1 <= 50
  cyclops.CatapultAttack(96);
  EXPECT_EQ(gWallDamage, (std::vector<std::pair<int, int>>{{3, 2}}));
  // One damage roll and one hit roll: with no usable target left the second shot draws nothing.
  EXPECT_EQ(gDraws, 2);

  // No wall target on the hex; the catapult of a side without ballistics (row 0: no shots): nothing.
  std::fill(std::begin(gUsable), std::end(gUsable), true);
  gWallDamage.clear();
  Script({});
  cyclops.CatapultAttack(kCentre);
  type_battle_stack& catapult = Place(0, 1, CREATURE_CATAPULT, 1, 8 * COMBAT_COLUMNS + 1);
  catapult.CatapultAttack(96);
  EXPECT_TRUE(gWallDamage.empty());
  EXPECT_EQ(gDraws, 0);
  std::copy(&table[0][0], &table[0][0] + 32, &gBallistaTable[0][0]);
}

TEST_F(BattleAttack, TheWallIsDamagedOnceWhateverTheExplosionShows) {
  gSiegeHooks.damageWall = [](int t, int d) { gWallDamage.emplace_back(t, d); };
  type_battle_stack& cyclops = Place(0, 0, 94, 1, 5 * COMBAT_COLUMNS + 2);
  const BattleAnimationHooks saved = gBattleAnimationHooks;
  struct Case {
    const char* name;
    int calls;  // times the screen reaches the sixth frame
  };
  // The screen of a short explosion never reaches it; one that plays it again must not damage twice.
  for (const Case c : {Case{"short explosion", 0}, Case{"sixth frame", 1}, Case{"played twice", 2}}) {
    SCOPED_TRACE(c.name);
    static int calls;
    calls = c.calls;
    // Stands for the screen and runs the callback 0, 1 or 2 times. CatapultShot must deliver the
    // damage itself when the callback never comes and ignore a second one, so the expected list is
    // one {4, 2} each time. The counter is static because the lambda captures nothing.
    gBattleAnimationHooks.catapultShot = [](type_battle_stack&, int, int, const std::function<void()>& atFrameFive) {
      for (int i = 0; i < calls; ++i) atFrameFive();
    };
    manager->presented = true;
    gWallDamage.clear();
    cyclops.CatapultShot(4, 2);
    manager->presented = false;
    EXPECT_EQ(gWallDamage, (std::vector<std::pair<int, int>>{{4, 2}}));
  }
  gBattleAnimationHooks = saved;
  gWallDamage.clear();
  cyclops.CatapultShot(4, 0);  // a miss damages nothing
  cyclops.CatapultShot(-1, 2);
  cyclops.CatapultShot(WALL_TARGETS, 2);
  EXPECT_TRUE(gWallDamage.empty());
}


// --- values for the computer player -------------------------------------------------------------

using BattleValue = BattleAttack;

// Parts of creatures count: 100 hit points at 10 each and 100 a unit make 1000, and after 35
// damage the 6.5 creatures left make 650. A clone of the same ten creatures is worth 200.
TEST_F(BattleValue, AStackIsWorthItsHitPointsAtItsUnitValueAndAFifthOfItsCountAsAClone) {
  Creature(14).combatValue = 100;
  type_battle_stack& whole = Place(1, 0, 14, 10, kCentre);
  // Attack and defence equal to the kind's own against nothing: the unit value is the kind's value.
  EXPECT_DOUBLE_EQ(whole.GetUnitFightValue(0, 0, false), 100.0);
  EXPECT_EQ(whole.GetFightValue(0, 0), 1000);
  EXPECT_EQ(whole.GetFightValue(10, 0), 707);  // sqrt (0.5) x 100 x 10
  // Far outclassed: worth nothing, never a square root of less than nothing.
  EXPECT_EQ(whole.GetFightValue(40, 0), 0);
  EXPECT_DOUBLE_EQ(whole.GetUnitFightValue(40, 0, false), 0.0);
  whole.TakeDamage(35);
  EXPECT_EQ(whole.GetFightValue(0, 0), 650);
  const int slot = manager->AddStack(1, 14, 10, GetHexNeighbour(kCentre, 1), CREATURE_CLONE, false);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(manager->stacks[1][slot].GetFightValue(0, 0), 1000 / 5);
  EXPECT_EQ(manager->stacks[1][slot].GetDamageFightValue(0, 0, false, 999, false), 1000 / 5);
  type_battle_stack& none = Place(1, 2, 14, 0, 5 * COMBAT_COLUMNS + 12);
  EXPECT_EQ(none.GetFightValue(0, 0), 0);
  EXPECT_EQ(gDraws, 0);
}

// The machine's worth comes from what it serves: with no creatures on its side it is 0, and with
// 100 hit points beside its own 10 it is 100 / 110 of 100, or 90.9, cut to 90.
TEST_F(BattleValue, AWarMachineSharesTheValueOfTheCreaturesItServes) {
  Creature(CREATURE_BALLISTA, CREATURE_WAR_MACHINE | kShooter).combatValue = 100;
  type_battle_stack& ballista = Place(0, 0, CREATURE_BALLISTA, 1, 5 * COMBAT_COLUMNS + 1);
  EXPECT_EQ(ballista.GetFightValue(0, 0), 0);  // alone on its side
  Creature(16).combatValue = 100;
  Place(0, 1, 16, 10, kCentre);
  // 100 hit points served, 10 of its own: 100 x 100 / 110 a unit.
  EXPECT_EQ(ballista.GetFightValue(0, 0), 90);
  ballista.TakeDamage(10);
  EXPECT_DOUBLE_EQ(ballista.GetUnitFightValue(0, 0, true), 0.1);
}

TEST_F(BattleValue, DamageIsWorthTheCreaturesItWouldKill) {
  Creature(14).combatValue = 100;
  type_battle_stack& t = Place(1, 0, 14, 10, kCentre);
  // 25 damage is 2.5 creatures of 10 hit points, at 100 each 250. With the last argument true each
  // of the 25 is priced at a full unit instead: 2500.
  EXPECT_EQ(t.GetDamageFightValue(0, 0, false, 25, false), 250);
  EXPECT_EQ(t.GetDamageFightValue(0, 0, false, 25, true), 2500);
  t.TakeDamage(6);  // 6 on top: 25 more finish a third creature
  EXPECT_EQ(t.GetDamageFightValue(0, 0, false, 25, false), 310);
  // The pending damage stops at the hit points left: 100 - 6 = 94.
  t.SetPendingDamage(500);
  EXPECT_EQ(t.pendingDamage, 94);
}

// RecordThreat takes an enemy, a worth and a distance. Distance over speed 5, rounded up, gives
// the turns: 10, 9 and 8 are two turns, 20 is four, 3 is one. The answer depends on the case: the
// distance when the enemy is taken, the worth when it is as soon but no better, the kept turns
// when it is later.
TEST_F(BattleValue, ThreatsKeepTheSoonestThenTheHighestThenTheFirst) {
  Creature(0).speed = 5;
  type_battle_stack& s = Place(0, 0, 0, 10, kCentre);
  std::vector<type_battle_stack*> enemies;
  for (int i = 0; i < 5; ++i) enemies.push_back(&Place(1, i, 14, 1, 2 * COMBAT_COLUMNS + 2 + 2 * i));
  EXPECT_EQ(s.RecordThreat(*enemies[0], 10, 10), 10);  // two turns away
  EXPECT_EQ(s.RecordThreat(*enemies[1], 20, 9), 9);    // as soon, worth more: taken
  EXPECT_EQ(s.RecordThreat(*enemies[2], 20, 8), 20);   // as soon, worth as much: the first stays
  EXPECT_EQ(s.nearestThreat, enemies[1]->Link());
  EXPECT_EQ(s.RecordThreat(*enemies[3], 99, 20), 2);  // later: stays, answering the turns
  EXPECT_EQ(s.nearestThreat, enemies[1]->Link());
  // No enemy has been within one turn yet, so no bit is set, not even for the threat that is kept.
  EXPECT_EQ(s.reachMask, 0u);
  EXPECT_EQ(s.RecordThreat(*enemies[4], 1, 3), 3);  // within this turn
  EXPECT_EQ(s.nearestThreat, enemies[4]->Link());
  EXPECT_EQ(s.reachMask, 1u << 4);
  EXPECT_EQ(s.GetTurnsToReachThreat(), 1);

  // Speed 0 gives nothing to divide a distance by: 80 and 120 both count as one turn, and each
  // enemy recorded gets the bit of its slot.
  Creature(2).speed = 0;
  type_battle_stack& still = Place(0, 1, 2, 10, 8 * COMBAT_COLUMNS + 8);
  still.RecordThreat(*enemies[0], 1, 80);
  still.RecordThreat(*enemies[3], 1, 120);
  EXPECT_EQ(still.reachMask, (1u << 0) | (1u << 3));
  EXPECT_EQ(still.GetTurnsToReach(0), 1);
}

TEST_F(BattleValue, AnswersAndBlockingStatesAsTheComputerSeesThem) {
  Creature(0);
  Creature(4, CREATURE_NO_RETALIATION);
  type_battle_stack& a = Place(0, 0, 0, 10, kCentre);
  type_battle_stack& unanswered = Place(0, 1, 4, 10, 2 * COMBAT_COLUMNS + 4);
  type_battle_stack& t = Place(1, 0, 14, 10, GetHexNeighbour(kCentre, 1));
  // The test asks whether the target would answer this attacker: no if the attacker allows no
  // answer, no under stone, no once the retaliations are used up.
  EXPECT_TRUE(t.PassesAIActionTest(a));
  EXPECT_FALSE(t.PassesAIActionTest(unanswered));
  EXPECT_FALSE(t.HasBlockingStateOrKind());
  for (int effect : {EFFECT_BLIND, EFFECT_STONE, EFFECT_PARALYSED}) {
    SCOPED_TRACE(effect);
    t.ApplySpellEffect(effect, 2, 0, nullptr);
    EXPECT_TRUE(t.HasBlockingStateOrKind());
    // Blind and paralysed stacks count as blocked and still pass this test; of the three effects
    // stone alone fails it.
    EXPECT_EQ(t.PassesAIActionTest(a), effect != EFFECT_STONE);
    t.RemoveSpellEffect(effect);
  }
  t.retaliationsLeft = 0;
  EXPECT_FALSE(t.PassesAIActionTest(a));
  // These two kinds count as blocked by what they are, with no effect on them.
  for (int kind : {CREATURE_FIRST_AID_TENT, CREATURE_AMMO_CART}) {
    type_battle_stack& machine = Place(1, 1, kind, 1, 5 * COMBAT_COLUMNS + 15);
    EXPECT_TRUE(machine.HasBlockingStateOrKind());
  }
}

}  // namespace
