/*
 * Checks how battle stacks take on, carry and lose spell effects, and how they die, heal, raise
 * others, go berserk and use their abilities. The tests call a stack's methods directly on a small
 * battle built by the base fixture, then read the stack's own fields, the hexes' corpse lists and
 * the manager's action fields. Table entries such as walk times are written before the stack loads
 * them, so the order of set-up lines matters. Where chance decides, a private RandomSource with
 * the same seed as SRand foretells the draw, and Draws shows how many were made. Casting and
 * target searches go through gSpellEffectHooks, which some tests replace to record a call or steer
 * a result.
 */
#include "combat/spelleffects.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "adventure/searcharray.h"
#include "base/random.h"
#include "combat/combatmgr.h"
#include "game/game.h"
#include "game/hero.h"
#include "support/general_texts.h"
#include "support/spell_battle_fixture.h"

namespace {

// One value to compare, so a single check shows whether an effect changed, or its removal
// restored, any of the five. Bonuses kept elsewhere, such as blessBonus or frenzyFactor, are
// outside it and need checks of their own.
struct Figures {
  int attack, defence, speed, walkTime, hitPoints;
  // The defaulted comparison covers each member, so a field added to the struct is compared
  // without further code, but Of and the printer must be extended by hand.
  bool operator==(const Figures&) const = default;
};

// Copies the numbers out of the stack's own creature and animation data, not the shared tables, so
// a snapshot stays fixed while the stack changes.
Figures Of(const type_battle_stack& s) {
  return {s.creature.attack, s.creature.defence, s.creature.speed, s.anim.walkTime, s.creature.hitPoints};
}

// GoogleTest finds this by argument-dependent lookup and uses it to print both sides of a failed
// comparison, so it has to stay in the namespace of Figures.
std::ostream& operator<<(std::ostream& out, const Figures& f) {
  return out << "att=" << f.attack << " def=" << f.defence << " speed=" << f.speed << " walk=" << f.walkTime
             << " hp=" << f.hitPoints;
}

class SpellEffects : public SpellBattleTest {
 protected:
  void SetUp() override {
    SpellBattleTest::SetUp();
    // Must come before LoadResources, which brings the table's walk time into the stack. With 600,
    // the factors 0.65 and 1.5 give the whole numbers 390 and 900.
    gCreatureAnimTable[0].walkTime = 600;
    Stack(0, 0).LoadResources();  // the walk times of a hidden battle
  }
};

// Applies and removes one effect at a time on the same stack. Each pass starts from what the last
// one left, so a change that is not undone fails at its own id and goes on failing after it.
TEST_F(SpellEffects, EveryEffectEndsWithTheStackAsBefore) {
  type_battle_stack& a = Stack(0, 0);
  const Figures before = Of(a);
  // The figures that the expected values in the other tests are worked out from; an assertion,
  // because nothing below means much if the fixture's creature differs.
  ASSERT_EQ(before, (Figures{7, 7, 5, 600, 10}));
  for (int id = 0; id < BATTLE_EFFECTS; ++id) {
    if (id == EFFECT_PERMANENT || id == EFFECT_POISON) continue;  // below
    a.ApplySpellEffect(id, 3, 2, &Hero(0));
    EXPECT_TRUE(a.HasEffect(id)) << id;
    EXPECT_EQ(a.effectCount, 1) << id;
    EXPECT_TRUE(a.EffectsConsistent()) << id;
    a.RemoveSpellEffect(id);
    EXPECT_EQ(Of(a), before) << "effect " << id;
    EXPECT_EQ(a.effectCount, 0) << id;
    EXPECT_TRUE(a.EffectsConsistent()) << id;
  }
  // Poison's loss of hit points outlasts it: only a cure gives them back.
  a.ApplySpellEffect(EFFECT_POISON, 3, 0, nullptr);
  // Poison took one of the 10 hit points when applied, and removing the effect leaves the stack at
  // 9.
  a.RemoveSpellEffect(EFFECT_POISON);
  EXPECT_EQ(a.creature.hitPoints, 9);
  a.Cure(0, 0, nullptr);
  EXPECT_EQ(Of(a), before);
  // 47 stays to the end of the battle, whatever ends effects.
  a.ApplySpellEffect(EFFECT_PERMANENT, 1, 0, nullptr);
  // Neither the removal by id nor the removal of all effects may touch it, and the 300 round
  // starts far exceed the duration of 1 it was given.
  a.RemoveSpellEffect(EFFECT_PERMANENT);
  a.RemoveAllSpellEffects();
  for (int round = 0; round < 300; ++round) a.StartRound();
  EXPECT_TRUE(a.HasEffect(EFFECT_PERMANENT));
  EXPECT_TRUE(a.EffectsConsistent());
}

// Trace with v = 30: weakness takes min(30, 7) = 7 from attack, stone skin makes defence 7 + 30 =
// 37, and prayer also lifts speed to 5 + 30 = 35. Slow leaves creature.speed at 5 and shows in the
// walk time alone. Aging halves the 10 hit points.
TEST_F(SpellEffects, WhatEachEffectChangesWhileItLasts) {
  // Skill level 2: v = 30. Hero 0 has no specialty, so the strengths are v.
  struct Case {
    int id;
    Figures during;
  } cases[] = {
      {EFFECT_WEAKNESS, {0, 7, 5, 600, 10}},  // at most the current attack
      {EFFECT_STONE_SKIN, {7, 37, 5, 600, 10}}, {EFFECT_PRAYER, {37, 37, 35, 600, 10}},
      {EFFECT_HASTE, {7, 7, 35, 390, 10}},   // 600 x 0.65
      {EFFECT_SLOW, {7, 7, 5, 900, 10}},     // 600 x 1.5
      {EFFECT_DISEASE, {5, 5, 5, 600, 10}},  // two of each
      {EFFECT_AGING, {7, 7, 5, 600, 5}},        {EFFECT_POISON, {7, 7, 5, 600, 9}},
  };
  for (const Case& c : cases) {
    type_battle_stack& a = Stack(0, 0);
    // Starts the row with full hit points. Poison's loss survives its removal, so a row placed
    // after it would otherwise begin at 9.
    a.Cure(0, 0, nullptr);
    a.ApplySpellEffect(c.id, 3, 2, &Hero(0));
    EXPECT_EQ(Of(a), c.during) << "effect " << c.id;
    a.RemoveSpellEffect(c.id);
  }
  type_battle_stack& a = Stack(0, 0);
  // These three change fields outside Figures, so the fields are read directly. The skill levels
  // differ on purpose: 3 gives the protection factor 0.4, 1 the frenzy factor 0.2, and 0 adds 10
  // retaliations to the usual one.
  a.ApplySpellEffect(33, 3, 3, nullptr);
  a.ApplySpellEffect(EFFECT_FRENZY, 3, 1, nullptr);
  a.ApplySpellEffect(EFFECT_COUNTERSTRIKE, 3, 0, nullptr);
  EXPECT_FLOAT_EQ(a.protectionFactors[3], 0.4f);
  EXPECT_FLOAT_EQ(a.frenzyFactor, 0.2f);
  EXPECT_EQ(a.retaliationsLeft, 1 + 10);
  a.StartRound();
  EXPECT_EQ(a.retaliationsLeft, 1 + 10) << "the bonus comes back every round";
}

// The effect is entered in the count, duration, level and list as for other stacks, while speed
// and walk time stay put. Removal must then also leave them alone, or it would take back a bonus
// that was not given.
TEST_F(SpellEffects, AWarMachineRecordsHasteAndSlowButKeepsItsPace) {
  gCreatureAnimTable[CREATURE_BALLISTA].walkTime = 600;
  type_battle_stack& ballista = Add(0, CREATURE_BALLISTA, 1, 51);
  ballista.LoadResources();
  const Figures before = Of(ballista);
  ballista.ApplySpellEffect(EFFECT_HASTE, 4, 3, &Hero(0));
  EXPECT_EQ(Of(ballista), before);
  EXPECT_EQ(ballista.effectCount, 1);
  EXPECT_EQ(ballista.effectDuration[EFFECT_HASTE], 4);
  EXPECT_EQ(ballista.effectLevel[EFFECT_HASTE], 3);
  EXPECT_EQ(std::vector<int>(ballista.effectList.begin(), ballista.effectList.end()),
            std::vector<int>{EFFECT_HASTE});
  // Unlike on an ordinary stack, slow does not end haste here: both stay listed, in the order they
  // were applied.
  ballista.ApplySpellEffect(EFFECT_SLOW, 2, 1, nullptr);
  EXPECT_EQ(Of(ballista), before);
  EXPECT_EQ(std::vector<int>(ballista.effectList.begin(), ballista.effectList.end()),
            (std::vector<int>{EFFECT_HASTE, EFFECT_SLOW}));
  ballista.RemoveSpellEffect(EFFECT_HASTE);
  ballista.RemoveSpellEffect(EFFECT_SLOW);
  EXPECT_EQ(Of(ballista), before);
  EXPECT_TRUE(ballista.EffectsConsistent());
}

// The opposite effect is taken off, with its figures restored, before the new one is worked out. A
// repeat of the same effect is merged into the existing one instead of being counted again.
TEST_F(SpellEffects, BlessCurseHasteAndSlowEndTheirOpposites) {
  type_battle_stack& a = Stack(0, 0);
  a.ApplySpellEffect(EFFECT_CURSE, 3, 1, nullptr);
  a.ApplySpellEffect(EFFECT_BLESS, 2, 1, nullptr);
  EXPECT_FALSE(a.HasEffect(EFFECT_CURSE));
  EXPECT_EQ(a.blessBonus, 20);
  // A second bless keeps the first bonus but the longer duration and the higher level.
  a.ApplySpellEffect(EFFECT_BLESS, 5, 3, nullptr);
  EXPECT_EQ(a.blessBonus, 20);
  EXPECT_EQ(a.effectDuration[EFFECT_BLESS], 5);
  EXPECT_EQ(a.effectLevel[EFFECT_BLESS], 3);
  // Duration and level are each kept at their maximum: (2, 1) followed by (5, 3) gives 5 and 3,
  // and a weaker (0, 0) then changes neither.
  a.ApplySpellEffect(EFFECT_BLESS, 0, 0, nullptr);
  EXPECT_EQ(a.effectDuration[EFFECT_BLESS], 5);
  EXPECT_EQ(a.effectLevel[EFFECT_BLESS], 3);
  EXPECT_EQ(a.effectCount, 1);

  a.ApplySpellEffect(EFFECT_SLOW, 3, 1, nullptr);
  ASSERT_EQ(a.anim.walkTime, 900);
  // Slow has to be undone first: 600 x 0.65 = 390, whereas shortening the slowed 900 would give
  // 585. Speed becomes 5 + 20 = 25 at skill level 1.
  a.ApplySpellEffect(EFFECT_HASTE, 3, 1, nullptr);
  EXPECT_FALSE(a.HasEffect(EFFECT_SLOW));
  EXPECT_EQ(a.anim.walkTime, 390) << "from the base walk time, not the slowed one";
  EXPECT_EQ(a.creature.speed, 25);
  a.ApplySpellEffect(EFFECT_SLOW, 3, 1, nullptr);
  EXPECT_FALSE(a.HasEffect(EFFECT_HASTE));
  // Back to 5, so ending haste took its 20 off again.
  EXPECT_EQ(a.creature.speed, 5);
  EXPECT_EQ(a.anim.walkTime, 900);
  EXPECT_TRUE(a.EffectsConsistent());
}

// A walk time the table read at the int's limit (a huge cell) stays there when slowed, and haste
// shortens it from there.
TEST_F(SpellEffects, SlowOnTheLongestWalkTimeHoldsAtTheLimit) {
  // A copy, not a reference, because the table entry is overwritten below. It is declared before
  // putBack, so it still exists when that destructor writes it back, whichever way the test ends.
  const type_creature_anim kept = gCreatureAnimTable[0];
  struct PutBack {
    const type_creature_anim& kept;
    ~PutBack() { gCreatureAnimTable[0] = kept; }
  } putBack{kept};
  gCreatureAnimTable[0].walkTime = std::numeric_limits<int32_t>::max();
  type_battle_stack& a = Stack(0, 0);
  a.LoadResources();
  // 1.5 times the limit does not fit an int32_t, so the result has to be held at the limit instead
  // of being converted.
  a.ApplySpellEffect(EFFECT_SLOW, 3, 1, nullptr);
  EXPECT_EQ(a.anim.walkTime, std::numeric_limits<int32_t>::max());
  // Haste ends the slow and starts from the base walk time. Single-precision numbers of this size
  // lie 128 apart, which is why the result is 1395864320 and not the exact product, about
  // 1395864370.
  a.ApplySpellEffect(EFFECT_HASTE, 3, 1, nullptr);
  EXPECT_EQ(a.anim.walkTime, 1395864320) << "0.65 of the limit in single precision";
  a.RemoveSpellEffect(EFFECT_HASTE);
  EXPECT_EQ(a.anim.walkTime, std::numeric_limits<int32_t>::max());
}

TEST_F(SpellEffects, DurationsEndByTimeOrByTheirEvent) {
  type_battle_stack& a = Stack(0, 0);
  a.ApplySpellEffect(EFFECT_SLOW, 0, 0, nullptr);  // cast without power: the round only
  EXPECT_EQ(a.effectDuration[EFFECT_SLOW], 1);
  EXPECT_TRUE(a.EffectsConsistent());
  a.StartRound();
  EXPECT_FALSE(a.HasEffect(EFFECT_SLOW));
  // The four show the two ways to end. Blind and bless count 2, 1, 0 over two round starts, while
  // berserk ignores the 1 passed in and gets the event marker as its duration.
  a.ApplySpellEffect(EFFECT_BERSERK, 1, 0, nullptr);
  a.ApplySpellEffect(EFFECT_BLIND, 2, 0, nullptr);
  a.ApplySpellEffect(EFFECT_STONE, 9, 0, nullptr);
  a.ApplySpellEffect(EFFECT_BLESS, 2, 0, nullptr);
  EXPECT_EQ(a.effectDuration[EFFECT_BERSERK], EFFECT_DURATION_EVENT);
  a.StartRound();
  EXPECT_TRUE(a.HasEffect(EFFECT_BLESS));
  a.StartRound();
  EXPECT_FALSE(a.HasEffect(EFFECT_BLESS)) << "two rounds";
  EXPECT_FALSE(a.HasEffect(EFFECT_BLIND));
  EXPECT_TRUE(a.HasEffect(EFFECT_BERSERK));
  // Each event ends its own effects: 2 ends stone but leaves berserk, which waits for 1. Blind has
  // already run out by time.
  a.EndEffectsOnEvent(2);
  EXPECT_FALSE(a.HasEffect(EFFECT_STONE));
  EXPECT_TRUE(a.HasEffect(EFFECT_BERSERK));
  a.EndEffectsOnEvent(1);
  EXPECT_FALSE(a.HasEffect(EFFECT_BERSERK));
  EXPECT_EQ(a.effectCount, 0);
  EXPECT_TRUE(a.EffectsConsistent());
}

// The 7 passed in is ignored. The stored duration is 1 for the stack now acting and 2 for another,
// and it drops in StartTurn, at most once between two round starts. For the second stack: 2, then
// 1 at its first turn, still 1 at a repeated turn, and 0 after the next round start.
TEST_F(SpellEffects, FrenzyEndsAtTheStacksOwnTurn) {
  type_battle_stack& a = Stack(0, 0);
  type_battle_stack& d = Stack(1, 0);
  // Set before the casts, since the duration is chosen when the effect is applied, by comparing
  // the stack with the active side and slot.
  manager->activeSide = 0;
  manager->activeSlot = 0;
  a.ApplySpellEffect(EFFECT_FRENZY, 7, 0, nullptr);
  d.ApplySpellEffect(EFFECT_FRENZY, 7, 0, nullptr);
  EXPECT_EQ(a.effectDuration[EFFECT_FRENZY], 1) << "cast on the stack whose turn it is";
  EXPECT_EQ(d.effectDuration[EFFECT_FRENZY], 2);
  a.StartRound();
  d.StartRound();
  EXPECT_TRUE(a.HasEffect(EFFECT_FRENZY)) << "the round's countdown leaves it";
  a.StartTurn();
  d.StartTurn();
  EXPECT_FALSE(a.HasEffect(EFFECT_FRENZY));
  EXPECT_TRUE(d.HasEffect(EFFECT_FRENZY));
  d.StartTurn();
  EXPECT_TRUE(d.HasEffect(EFFECT_FRENZY)) << "once per round";
  d.StartRound();
  d.StartTurn();
  EXPECT_FALSE(d.HasEffect(EFFECT_FRENZY));
}

// Applying takes 10 to 9, four round starts take it to 5, and there it stops at half. The duration
// of 20 keeps the poison in force for all six rounds, so the halt comes from the floor and not
// from the effect ending.
TEST_F(SpellEffects, PoisonWearsTheHitPointsDownToHalf) {
  type_battle_stack& a = Stack(0, 0);
  a.ApplySpellEffect(EFFECT_POISON, 20, 0, nullptr);
  std::vector<int> hitPoints = {a.creature.hitPoints};
  std::vector<int> marked;
  for (int round = 0; round < 6; ++round) {
    // Cleared by hand so that each recorded marker belongs to one round; it stays 0 once no more
    // hit points are lost.
    a.hitMarker = 0;
    a.StartRound();
    hitPoints.push_back(a.creature.hitPoints);
    marked.push_back(a.hitMarker);
  }
  EXPECT_EQ(hitPoints, (std::vector<int>{9, 8, 7, 6, 5, 5, 5}));
  EXPECT_EQ(marked, (std::vector<int>{1, 1, 1, 1, 0, 0}));
  EXPECT_FLOAT_EQ(a.hitPointFactor, 0.5f);
}

// The program's own hooks tell a shown battle's log of the poison that wears a stack down, as the stack's
// cast on itself.
TEST_F(SpellEffects, PoisonIsToldInTheLogOfAShownBattle) {
  gSpellEffectHooks = ProgramHooks();
  const ScopedGeneralText texts({{562, "The %s is poisoned."}, {563, "The %s are poisoned."}});
  // Static, because the logging lambda captures nothing and could not reach a local variable. It
  // is cleared since it would outlive a repeated run.
  static std::vector<std::string> lines;
  lines.clear();
  gCombatHooks.addLogText = [](const char* text) { lines.emplace_back(text); };
  type_battle_stack& a = Stack(0, 0);
  a.ApplySpellEffect(EFFECT_POISON, 20, 0, nullptr);
  // Switched on after the poison is applied and off after the round start, so the one line
  // expected comes from the wearing down.
  manager->shown = manager->presented = true;
  a.StartRound();
  manager->shown = manager->presented = false;
  gCombatHooks.addLogText = nullptr;
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], FormatGeneralText(563, {a.GetName()}));
}

// Kill must do two things that are checked apart: free the hexes the stack stood on, and record a
// corpse on them only if the whole body fits.
TEST_F(SpellEffects, ADeadStackLeavesItsCorpseUnlessTheHexIsFull) {
  type_battle_stack& a = Stack(0, 0);
  const int hex = a.hex;
  a.count = 0;
  a.Kill();
  EXPECT_TRUE(a.IsGone());
  EXPECT_EQ(manager->hexes[hex].deadStacks, 1);
  EXPECT_EQ(manager->hexes[hex].GetStack(), nullptr);
  const int before = manager->hexes[hex].deadStacks;
  a.Kill();
  EXPECT_EQ(manager->hexes[hex].deadStacks, before) << "a stack dies once";

  // A stack dying on a hex that holds 14 corpses leaves none there, and the hex is free.
  type_battle_stack& d = Stack(1, 0);
  type_combat_hex& full = manager->hexes[d.hex];
  // Fills the hex until it refuses more. The slot number 9 marks these fillers, so the check on
  // the last entry shows that the newcomer did not replace one.
  while (full.AddDeadStack(0, 9)) {
  }
  ASSERT_EQ(full.deadStacks, HEX_MAX_DEAD_STACKS);
  d.count = 0;
  d.Kill();
  EXPECT_EQ(full.deadStacks, HEX_MAX_DEAD_STACKS);
  EXPECT_EQ(full.deadSlots[HEX_MAX_DEAD_STACKS - 1], 9);
  EXPECT_EQ(full.GetStack(), nullptr);

  // A two-hex stack lies on both hexes; a summoned one vanishes.
  Creature(5, CREATURE_TWO_HEX);
  type_battle_stack& wide = Add(0, 5, 3, 52);
  const int second = wide.GetSecondHex();
  ASSERT_NE(second, 52);
  wide.Kill();
  EXPECT_EQ(manager->hexes[52].deadStacks, 1);
  EXPECT_EQ(manager->hexes[second].deadStacks, 1);
  // A body that cannot lie whole leaves no corpse at all: with one half's hex full, the other half's
  // hex gets no half corpse either, and both hexes are free.
  for (const bool fullFirst : {true, false}) {
    SCOPED_TRACE(fullFirst ? "the front hex full" : "the second hex full");
    // Each pass uses its own place on the field, so corpses from the first pass cannot count in
    // the second.
    type_battle_stack& crowded = Add(0, 5, 3, fullFirst ? 108 : 126);
    const int front = crowded.hex, back = crowded.GetSecondHex();
    ASSERT_NE(front, back);
    type_combat_hex& fullHex = manager->hexes[fullFirst ? front : back];
    type_combat_hex& roomy = manager->hexes[fullFirst ? back : front];
    while (fullHex.AddDeadStack(1, 9)) {
    }
    // The half with room is the telling one: recording a corpse there before testing the other hex
    // would raise this count.
    const int roomyBefore = roomy.deadStacks;
    crowded.count = 0;
    crowded.Kill();
    EXPECT_EQ(roomy.deadStacks, roomyBefore);
    EXPECT_EQ(fullHex.deadSlots[HEX_MAX_DEAD_STACKS - 1], 9);
    EXPECT_EQ(manager->hexes[front].GetStack(), nullptr);
    EXPECT_EQ(manager->hexes[back].GetStack(), nullptr);
  }
  // No corpse is left; the loss is kept instead in the vanished table, by side and slot, together
  // with the battle-wide flag.
  type_battle_stack& summoned = Add(1, 6, 3, 64, CREATURE_SUMMONED);
  summoned.Kill();
  EXPECT_EQ(manager->hexes[64].deadStacks, 0);
  EXPECT_EQ(manager->vanished[1][summoned.slot], 1);
  EXPECT_EQ(manager->someVanished, 1);
}

// With r from 1 to 100, r below 60 sets the own side's request A after one draw. Otherwise a
// second draw is made, and r2 below 80 sets request B in the other side's entries, which start at
// 4. With r = 70 and r2 = 90 two draws are spent and neither request is set.
TEST_F(SpellEffects, AKillDrawsForTheHeroPortraitsUnlessHypnotised) {
  // Two seeds: the first draw below 60 asks the own hero (one draw); above, a second draw asks the other.
  for (uint32_t seed = 1; seed < 40; ++seed) {
    RandomSource probe(seed);
    const int r = probe.Next() % 100 + 1;
    const int r2 = probe.Next() % 100 + 1;
    // Requests stay in the array, so one left by the previous seed would be mistaken for this
    // one's.
    std::fill(std::begin(manager->heroAnimation), std::end(manager->heroAnimation), 0);
    type_battle_stack& s = Add(0, 7, 2, 52);
    SRand(seed);
    const std::vector<int> draws = Draws([&] { s.Kill(); });
    EXPECT_EQ(draws.size(), r < 60 ? 1u : 2u) << seed;
    EXPECT_EQ(manager->heroAnimation[HERO_ANIM_REQUEST_A], r < 60 ? 1 : 0) << seed;
    EXPECT_EQ(manager->heroAnimation[4 + HERO_ANIM_REQUEST_B], r >= 60 && r2 < 80 ? 1 : 0) << seed;
    s.kind = -1;  // the slot free for the next round of the loop
    s.creature.flags = 0;
    --manager->stackCount[0];
  }
  type_battle_stack& d = Stack(1, 0);
  // The effect suppresses the draws altogether, not just the requests; a draw made here would
  // shift the random sequence for what follows.
  d.ApplySpellEffect(EFFECT_HYPNOTISED, 3, 0, nullptr);
  EXPECT_TRUE(Draws([&] { d.Kill(); }).empty());
}

// The link is held on both sides as slot numbers, clone in the source and cloneSource in the copy,
// so the test sets both. A clone value of -1 means that the source has no copy.
TEST_F(SpellEffects, ACloneDiesWithItsSource) {
  type_battle_stack& a = Stack(0, 0);
  type_battle_stack& copy = Add(0, 0, 20, 52, CREATURE_CLONE);
  a.clone = copy.slot;
  copy.cloneSource = a.slot;
  a.count = 0;
  a.Kill();
  EXPECT_TRUE(copy.IsGone());
  EXPECT_EQ(copy.count, 0);
  EXPECT_EQ(manager->hexes[52].GetStack(), nullptr);
  // The clone dying first frees its source to be cloned again.
  type_battle_stack& d = Stack(1, 0);
  type_battle_stack& other = Add(1, 14, 15, 64, CREATURE_CLONE);
  d.clone = other.slot;
  other.cloneSource = d.slot;
  other.Kill();
  EXPECT_EQ(d.clone, -1);
  EXPECT_FALSE(d.IsGone());
}

TEST_F(SpellEffects, CureHealsTheTopCreatureAndEndsTheHarm) {
  gSpellTable[37].powerFactor = 5;
  type_battle_stack& a = Stack(0, 0);
  a.count = 3;
  // Less than the 10 to be healed, so the surplus point must be dropped and not turned into
  // another creature.
  a.damage = 9;
  a.ApplySpellEffect(EFFECT_CURSE, 3, 0, nullptr);
  a.ApplySpellEffect(EFFECT_SLOW, 3, 0, nullptr);
  a.ApplySpellEffect(EFFECT_STONE_SKIN, 3, 0, nullptr);
  a.Cure(0, 0, nullptr);  // heals 10
  EXPECT_EQ(a.damage, 0);
  EXPECT_EQ(a.count, 3) << "no dead rise";
  EXPECT_FALSE(a.HasEffect(EFFECT_CURSE));
  EXPECT_FALSE(a.HasEffect(EFFECT_SLOW));
  EXPECT_TRUE(a.HasEffect(EFFECT_STONE_SKIN));
  // Heal = power x 5 + value; a cure specialist adds ceil((level / (creature level + 1)) x heal x 0.03).
  gCreatureTable[0].hitPoints = 100;
  // The stack's current hit points are derived from this base, so both it and the recomputation
  // are needed before 90 damage fits in one creature.
  a.baseHitPoints = 100;
  a.RecomputeHitPoints();
  a.damage = 90;
  a.Cure(1, 4, nullptr);  // 4 x 5 + 20 = 40
  EXPECT_EQ(a.damage, 50);
  // Makes the hero a specialist in spell 37. The casts above passed no hero, so they got no such
  // bonus.
  gHeroSpecialtyTable[0] = {SPECIALTY_SPELL, 37, {"", "", ""}};
  Hero(0).heroLevel = 10;
  a.creature.level = -1;  // from data: the division is guarded
  // Level + 1 is 0 here, and the expected result treats the divisor as 1: 10 x 40 x 0.03 = 12, the
  // heal is 40 + 12 = 52, and 90 - 52 leaves 38.
  a.damage = 90;
  a.Cure(1, 4, &Hero(0));  // 40 + ceil(10 x 40 x 0.03) = 52
  EXPECT_EQ(a.damage, 38);
}

// The amount is the smaller of what the raisers' strength pays for and what was lost. For the
// priests 300 / 40 is cut to 7; with just 5 lost, the loss is the limit.
TEST_F(SpellEffects, RaisingAbilitiesRaiseWhatTheirCountAllows) {
  Creature(13).hitPoints = 10;
  type_battle_stack& priests = Add(0, 13, 3, 52);
  Creature(9).hitPoints = 40;
  type_battle_stack& target = Add(0, 9, 20, 69);
  target.count = 10;                             // 10 lost
  EXPECT_EQ(priests.GetRaiseAmount(target), 7);  // 300 / 40
  target.count = 15;                             // 5 lost
  EXPECT_EQ(priests.GetRaiseAmount(target), 5);

  type_battle_stack& raisers = Add(0, 51, 10, 103);
  Creature(11).hitPoints = 30;
  type_battle_stack& corpse = Add(1, 11, 4, 66);
  corpse.count = 0;
  // The corpse gives 4 x 30 = 120 hit points, the smaller figure, to share out. At 20 each that
  // would pay for 6, but no more than the 4 dead rise; at 121 not even one does, and 0 must give 0
  // without dividing.
  struct Case {
    int raisedHitPoints, raised;
  } cases[] = {{20, 4}, {30, 4}, {40, 3}, {120, 1}, {121, 0}, {0, 0}};
  for (const Case& c : cases) {
    gCreatureTable[48].hitPoints = c.raisedHitPoints;
    EXPECT_EQ(raisers.GetRaiseAmount(corpse), c.raised)
        << c.raisedHitPoints;  // min(120, 500) / hp, at most 4
  }
}

type_battle_stack* gAimed = nullptr;
// Filled by the replacement cast hook as four numbers per cast: spell, ability flag, skill level,
// power. It sits outside the tests because the hooks' lambdas capture nothing, and each test that
// uses it clears it first.
std::vector<int> gCast;

// Starts from a case that is allowed, then breaks one condition at a time and mends it before the
// next, so each refusal has a single cause.
TEST_F(SpellEffects, AnAbilityNeedsChargesAndSpellsAllowed) {
  gAimed = nullptr;
  gCast.clear();
  gSpellEffectHooks.findResurrectionTarget = [](int, int, bool) { return gAimed; };
  gSpellEffectHooks.castSpell = [](int spell, int, bool ability, int, int level, int power) {
    gCast.insert(gCast.end(), {spell, ability ? 1 : 0, level, power});
  };
  Creature(13).shots = 2;
  type_battle_stack& priests = Add(0, 13, 3, 52);
  Creature(9).hitPoints = 40;
  type_battle_stack& wounded = Add(0, 9, 20, 69);
  wounded.count = 10;
  gAimed = &wounded;
  EXPECT_TRUE(priests.CanUseAbilityAt(69));
  // Hexes are numbered from 0, so this is the first number past the field and must be refused
  // before it is used as an index.
  EXPECT_FALSE(priests.CanUseAbilityAt(COMBAT_HEXES)) << "off the field";
  wounded.count = 20;
  EXPECT_FALSE(priests.CanUseAbilityAt(69)) << "nothing to raise";
  wounded.count = 10;
  manager->spellsForbidden = 1;
  EXPECT_FALSE(priests.CanUseAbilityAt(69));
  manager->spellsForbidden = 0;
  priests.creature.shots = 0;
  EXPECT_FALSE(priests.CanUseAbilityAt(69));

  // Kind 91 casts bloodlust at skill level 2 with power 6 on a stack that can take it, and spends a charge.
  Creature(91).shots = 1;
  type_battle_stack& caster = Add(0, 91, 4, 103);
  EXPECT_FALSE(caster.CanUseAbilityAt(120)) << "no stack there";
  EXPECT_TRUE(caster.CanUseAbilityAt(Stack(0, 0).hex));
  EXPECT_FALSE(caster.CanUseAbilityAt(Stack(1, 0).hex)) << "bloodlust is for friends";
  // Expected to record one cast and take the charge from 1 to 0, after which the same target is
  // refused.
  caster.UseAbility(Stack(0, 0).hex);
  EXPECT_EQ(gCast, (std::vector<int>{43, 1, 2, 6}));
  EXPECT_EQ(caster.creature.shots, 0);
  EXPECT_FALSE(caster.CanUseAbilityAt(Stack(0, 0).hex));
}

// The battlefield search the berserk stack's strike is found by, for one test.
class ScopedBattleSearch {
 public:
  // Points the global at a member of this object, so the destructor has to put the old pointer
  // back before the search array goes away.
  ScopedBattleSearch() : saved_(gpSearchArray) { gpSearchArray = &search_; }
  ~ScopedBattleSearch() { gpSearchArray = saved_; }
  ScopedBattleSearch(const ScopedBattleSearch&) = delete;
  ScopedBattleSearch& operator=(const ScopedBattleSearch&) = delete;

 private:
  searchArray search_;
  searchArray* saved_;
};

// A lone candidate must cost no random draw, since an extra one would shift later results. For a
// melee attack, parameter 0 is the hex to strike from and parameter 1 the target's hex.
TEST_F(SpellEffects, ABerserkStackDrawsOnlyBetweenTwoTargets) {
  ScopedBattleSearch search;
  type_battle_stack& a = Stack(0, 0);  // hex 86
  a.ApplySpellEffect(EFFECT_BERSERK, 1, 0, nullptr);
  // The defender at 100 is far; one friend at distance 2.
  Add(0, 3, 5, 88);
  std::vector<int> draws = Draws([&] { a.ChooseBerserkAction(); });
  EXPECT_TRUE(draws.empty()) << "a single candidate";
  EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_MELEE);
  EXPECT_EQ(manager->actionParameters[0], 87) << "the free hex between them";
  EXPECT_EQ(manager->actionParameters[1], 88);
  // A second stack as near: one draw picks between them.
  Add(1, 4, 5, 52);
  type_stack_list nearest;
  a.FindClosestStacks(nearest);
  ASSERT_EQ(nearest.size(), 2u);
  SRand(7);
  RandomSource probe(7);
  // The choice is the first draw modulo the number of candidates, used as an index into the list.
  // The check therefore relies on FindClosestStacks giving the same order as the berserk choice
  // uses.
  const int pick = probe.Next() % 2;
  draws = Draws([&] { a.ChooseBerserkAction(); });
  EXPECT_EQ(draws.size(), 1u);
  const type_battle_stack* chosen = GetLinkedStack(nearest[static_cast<size_t>(pick)]);
  EXPECT_EQ(manager->actionParameters[1], chosen->hex);
  // A stack that cannot shoot goes by the search's costs: hexes it cannot reach do not count.
  gSpellEffectHooks.markReachCosts = [](const type_battle_stack&, int costs[COMBAT_HEXES]) {
    costs[100] = 9;
  };
  // The hook gives a cost to hex 100 alone, so the two stacks at distance 2 drop out and the far
  // defender becomes the nearest.
  a.FindClosestStacks(nearest);
  ASSERT_EQ(nearest.size(), 1u);
  EXPECT_EQ(GetLinkedStack(nearest[0]), &Stack(1, 0));
  gSpellEffectHooks.markReachCosts = nullptr;
  // A shooter shoots its pick.
  Creature(2, CREATURE_SHOOTS).shots = 4;
  type_battle_stack& archer = Add(1, 2, 5, 134);
  archer.ApplySpellEffect(EFFECT_BERSERK, 1, 0, nullptr);
  archer.ChooseBerserkAction();
  EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_SHOOT);
}

TEST_F(SpellEffects, ASpellIsUsefulOnlyWhereItHelps) {
  // Whether a spell suits a stack depends on the side to act, so it is fixed to the stack's own
  // side before the first question.
  manager->sideToAct = 0;
  type_battle_stack& a = Stack(0, 0);
  EXPECT_FALSE(IsSpellUsefulOnStack(37, a)) << "cure on an unhurt stack";
  a.damage = 3;
  EXPECT_TRUE(IsSpellUsefulOnStack(37, a));
  EXPECT_TRUE(IsSpellUsefulOnStack(EFFECT_PRAYER, a));
  a.creature.flags |= STACK_ACTED;
  EXPECT_FALSE(IsSpellUsefulOnStack(EFFECT_PRAYER, a)) << "after it acted this round";
  a.ApplySpellEffect(EFFECT_BLESS, 2, 0, nullptr);
  EXPECT_FALSE(IsSpellUsefulOnStack(EFFECT_BLESS, a)) << "already blessed";
  EXPECT_FALSE(IsSpellUsefulOnStack(EFFECT_CURSE, a)) << "not beneficial";
  EXPECT_FALSE(IsSpellUsefulOnStack(44, a)) << "it cannot shoot";
  // Shields against what the other side has: melee fighters, no shooter, a hero with or without a book.
  EXPECT_TRUE(IsSpellUsefulOnStack(27, a));
  EXPECT_FALSE(IsSpellUsefulOnStack(28, a));
  // Effect 33 is useful only while the enemy hero has something in this place: -1 stands for
  // empty, and 0 is already an item.
  Hero(1).worn[17].id = -1;
  EXPECT_FALSE(IsSpellUsefulOnStack(33, a));
  Hero(1).worn[17].id = 0;
  EXPECT_TRUE(IsSpellUsefulOnStack(33, a));

  // Kind 37 casts the k-th useful spell, k drawn once.
  gCast.clear();
  gSpellEffectHooks.castSpell = [](int spell, int, bool ability, int, int level, int power) {
    gCast.insert(gCast.end(), {spell, ability ? 1 : 0, level, power});
  };
  std::vector<int> useful;
  // Lists the useful ids in rising order, the order in which the k-th one is counted, so useful[k]
  // can foretell the pick.
  for (int id = 10; id < 70; ++id) {
    if (IsSpellUsefulOnStack(id, a)) useful.push_back(id);
  }
  ASSERT_EQ(CountUsefulSpells(a), static_cast<int>(useful.size()));
  // With one useful spell the remainder would be 0 for any draw, and the test could not tell a
  // drawn choice from a fixed one.
  ASSERT_GE(useful.size(), 2u);
  RandomSource probe(11);
  const size_t k = static_cast<size_t>(probe.Next()) % useful.size();
  SRand(11);
  // The inner check tests the spell returned, the outer one that a single draw was made for it.
  EXPECT_EQ(Draws([&] { EXPECT_EQ(CastRandomUsefulSpell(a.hex), useful[k]); }).size(), 1u);
  EXPECT_EQ(gCast, (std::vector<int>{useful[k], 1, 2, 6}));
  Creature(37).shots = 3;
  type_battle_stack& caster = Add(0, 37, 2, 52);
  EXPECT_TRUE(caster.CanUseAbilityAt(a.hex));
  EXPECT_FALSE(caster.CanUseAbilityAt(120)) << "no stack there";
  EXPECT_EQ(CastRandomUsefulSpell(120), -1);
}

}  // namespace

namespace {

// Steep angles up, shallow ones and steep angles down take groups 17, 18 and 19. If that group has
// no frames, the melee group six lower is used, such as 12 for 18. Rows hold 17 hexes: 52 is row
// 3, column 1, straight above 86, while 117 is row 6, column 15, far to the right.
TEST_F(SpellEffects, AnAbilityFacesItsTargetWithItsOwnGroupOrTheMeleeOne) {
  type_battle_stack& a = Stack(0, 0);  // hex 86: row 5, column 1
  // Puts the line of sight at the level of the hex, so that the angles to hexes in line come out
  // as exactly 0, 90 and -90.
  a.bodyHeight = 0;
  struct Case {
    int hex;
    int group;       // with groups 17..19 drawn
    int meleeGroup;  // without them
  } cases[] = {
      {95, 18, 12},   // the same row, level
      {52, 17, 11},   // two rows up, straight above: 90
      {120, 19, 13},  // two rows down: -90
      {37, 17, 11},   // three rows up, a little to the right: steep
      {117, 18, 12},  // one row down, far right: shallow
  };
  for (const Case& c : cases) {
    const float angle = GetAbilityAngle(a, c.hex);
    // The callback stands for a group's frame count: 3 for each group here, then 0 from 17 up in
    // the next check, which forces the melee groups.
    EXPECT_EQ(ChooseAbilityGroup(angle, [](int) { return 3; }), c.group) << c.hex << " at " << angle;
    EXPECT_EQ(ChooseAbilityGroup(angle, [](int g) { return g < 17 ? 3 : 0; }), c.meleeGroup) << c.hex;
  }
  EXPECT_FLOAT_EQ(GetAbilityAngle(a, 52), 90.0f);
  EXPECT_FLOAT_EQ(GetAbilityAngle(a, 120), -90.0f);
  EXPECT_FLOAT_EQ(GetAbilityAngle(a, 95), 0.0f);
  // Half the body's height above the hex: a level target lies below the line of sight.
  a.bodyHeight = 100;
  EXPECT_LT(GetAbilityAngle(a, 95), 0.0f);
}

}  // namespace
