/*
 * Checks how creature animation timings are read from a text table, and how a battle stack gets
 * its figures, its hexes and its links to other stacks. The animation tests build a sheet as text,
 * load it into the global table and read single entries back. The stack tests use Setup on a loose
 * stack when only figures matter, and PlaceOnField on the manager's own stacks when hexes, auras
 * or bindings matter. Placing needs the neighbour table and hex geometry, so those tests call
 * FreshField first. Links between stacks are side and slot pairs kept at both ends, so the tests
 * look at both stacks after a change.
 */
#include "combat/battlestack.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "combat/combatmgr.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/tablerows.h"
#include "render/textresource.h"
#include "support/combat_fixture.h"
#include "support/sample_battle_tables.h"

namespace {

// Loads the text under the name the refusal messages quote, and passes on whether the table was
// accepted. After false, LastTableError() holds the reason.
bool FillFrom(const std::string& text) {
  TSpreadsheetResource sheet("cranim.txt", static_cast<int32_t>(text.size()), text.data());
  return FillCreatureAnimTable(sheet.rows);
}

// Copies the global animation table before each test and puts it back afterwards, because the
// tests here overwrite it and later tests would otherwise see their figures.
class CreatureAnimTable : public testing::Test {
 protected:
  void SetUp() override { std::copy(gCreatureAnimTable, gCreatureAnimTable + CREATURE_KIND_COUNT, saved); }
  void TearDown() override { std::copy(saved, saved + CREATURE_KIND_COUNT, gCreatureAnimTable); }
  type_creature_anim saved[CREATURE_KIND_COUNT];
};

TEST_F(CreatureAnimTable, ReadsEveryKindFromItsBlockRow) {
  // The row is the kind plus 2, plus 3 more for each block before it: kind 14 gives 2 + 14 + 3 =
  // 19, kind 112 adds 24, and kinds 118 and 121 add 27.
  EXPECT_EQ(GetCreatureAnimRow(0), 2);
  EXPECT_EQ(GetCreatureAnimRow(14), 19);
  EXPECT_EQ(GetCreatureAnimRow(112), 2 + 112 + 24);
  EXPECT_EQ(GetCreatureAnimRow(118), 2 + 118 + 27);
  EXPECT_EQ(GetCreatureAnimRow(121), 150);
  // 151 is the smallest row count accepted: kind 121 sits in row 150, counted from zero.
  ASSERT_TRUE(FillFrom(CreatureAnimSheet(151)));
  // The sample rows (support/sample_battle_tables.cpp): kind 121 has idle 0.75, walk 1.5, attack 0.75,
  // flight 1.0, origins 20, -39, 22, -37, 24, -35, angles 90 down by 15, box 0, one frame.
  const type_creature_anim& last = gCreatureAnimTable[121];
  // Each timing is the cell times its own unit: idle 0.75 x 9000 = 6750, walk 1.5 x 500 = 750,
  // attack 0.75 x 500 = 375, flight 1.0 x 115 = 115.
  EXPECT_EQ(last.idleTime, 6750);
  EXPECT_EQ(last.walkTime, 750);
  EXPECT_EQ(last.attackTime, 375);
  EXPECT_EQ(last.flightStep, 115);
  EXPECT_EQ(last.missileOrigin[1], -39);
  EXPECT_EQ(last.missileOrigin[5], -35);
  EXPECT_FLOAT_EQ(last.missileAngles[0], 90.0f);
  // The twelfth angle: 90 - 11 x 15 = -75.
  EXPECT_FLOAT_EQ(last.missileAngles[11], -75.0f);
  EXPECT_EQ(last.countBoxOffset, 0);
  EXPECT_EQ(last.missileFrameCount, 1);
  EXPECT_EQ(gCreatureAnimTable[15].walkTime, 625);     // 1.25, the first kind of block 1
  EXPECT_EQ(gCreatureAnimTable[117].idleTime, 11250);  // 1.25, the last kind of block 8
  EXPECT_EQ(gCreatureAnimTable[0].countBoxOffset, -10);
}

TEST_F(CreatureAnimTable, AShortTableOrRowChangesNothing) {
  ASSERT_TRUE(FillFrom(CreatureAnimSheet(151)));
  const int32_t idle = gCreatureAnimTable[121].idleTime;
  EXPECT_FALSE(FillFrom(CreatureAnimSheet(150)));
  EXPECT_EQ(LastTableError(), "Text table cranim.txt: 150 rows, at least 151 needed.");
  EXPECT_EQ(gCreatureAnimTable[121].idleTime, idle);
  // The last kind's row with its last cell cut off.
  std::string text = CreatureAnimSheet(151);
  // Cutting at the last tab drops only the final cell, leaving 23 of 24. The line end is put back
  // so that the row is still closed like the others.
  text = text.substr(0, text.rfind('\t')) + "\r\n";
  EXPECT_FALSE(FillFrom(text));
  EXPECT_EQ(LastTableError(), "Text table cranim.txt: row 150 has 23 cells, at least 24 needed.");
  EXPECT_EQ(gCreatureAnimTable[121].idleTime, idle);
}

// A timing cell is read in single precision times its unit: a cell beyond what an int holds (infinite once
// multiplied) holds the timing at the limit, a fraction is cut toward zero.
TEST_F(CreatureAnimTable, ATimingBeyondAnIntHoldsAtTheLimit) {
  std::string text = CreatureAnimSheet(151);
  // The text ends in a line break that starts at size - 2. Searching back from size - 3 skips it
  // and finds the break before the last row; adding 2 steps past that break to the row's first
  // character.
  const size_t lastRow = text.rfind("\r\n", text.size() - 3) + 2;
  std::string row = text.substr(lastRow);
  // Drops the four timing cells so that new ones can go in front of the untouched rest, which
  // keeps the row at its 24 cells.
  for (int cell = 0; cell < 4; ++cell) row = row.substr(row.find('\t') + 1);
  // 1e39 is already beyond single precision, 5000000 x 500 = 2.5e9 is finite but above the int
  // maximum of 2147483647, and 0.5 x 115 = 57.5 is cut to 57.
  text = text.substr(0, lastRow) + "1e39\t-1e39\t5000000\t0.5\t" + row;
  ASSERT_TRUE(FillFrom(text)) << LastTableError();
  const type_creature_anim& last = gCreatureAnimTable[121];
  EXPECT_EQ(last.idleTime, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(last.walkTime, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(last.attackTime, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(last.flightStep, 57);
  EXPECT_EQ(last.missileOrigin[1], -39) << "the cells after the timings are read as before";
}

class BattleStack : public CombatTest {
 protected:
  // Changes the game's own hero entry and returns it by reference, so later changes by the test
  // reach the same hero. The level starts at 1 until a test raises it.
  type_hero& Hero(int id, int owner) {
    type_hero& hero = game->heroes[id];
    hero.id = id;
    hero.owner = static_cast<int8_t>(owner);
    hero.heroLevel = 1;
    return hero;
  }
  type_battle_stack& Stack(int side, int slot) { return manager->stacks[side][slot]; }
  // Must run before PlaceOnField in the tests that look at hexes or adjacent stacks.
  void FreshField() {
    manager->BuildNeighbourTable();
    manager->SetupHexGeometry();
  }
};

TEST_F(BattleStack, HeroSkillsAddLimitedTo0Through99) {
  // The limit applies to the hero's skill and not to the sum: skill 120 counts as 99, so a base
  // attack of 7 becomes 106. Negative skills count as 0 and never lower the creature. -128 and 127
  // are the ends of the int8_t the skill is stored in.
  struct Case {
    int attack, defence, addedAttack, addedDefence;
  } cases[] = {{120, 99, 99, 99}, {0, -5, 0, 0}, {50, 1, 50, 1}, {-128, 127, 0, 99}};
  Creature(3).attack = 7;
  gCreatureTable[3].defence = 4;
  type_hero& hero = Hero(0, 0);
  for (const Case& c : cases) {
    hero.primarySkill[0] = static_cast<int8_t>(c.attack);
    hero.primarySkill[1] = static_cast<int8_t>(c.defence);
    type_battle_stack stack;
    stack.Setup(3, 10, &hero, 0, 0, 52);
    EXPECT_EQ(stack.creature.attack, 7 + c.addedAttack) << c.attack;
    EXPECT_EQ(stack.creature.defence, 4 + c.addedDefence) << c.defence;
  }
  // Without a hero the base figures stay as they are. This stack is on side 1, which faces left
  // (facing 0).
  type_battle_stack alone;
  alone.Setup(3, 10, nullptr, 1, 0, 52);
  EXPECT_EQ(alone.creature.attack, 7);
  EXPECT_EQ(alone.facing, 0);
  EXPECT_EQ(alone.startingCount, 10);
  EXPECT_EQ(alone.group, 2);
}

TEST_F(BattleStack, SpecialtyBonusGrowsWithTheHerosLevelPerCreatureLevel) {
  type_creature& creature = Creature(6, 0, 6, 0);
  // At 5 % one figure comes out whole and the other does not: 20 x 0.05 = 1 and 19 x 0.05 = 0.95,
  // which only reaches 1 by rounding up.
  creature.attack = 20;
  creature.defence = 19;
  creature.speed = 7;
  Creature(7, 0, 6, 0);  // its upgrade
  // Entry 2 belongs to hero 2, and its second value, 6, is the creature kind the specialty is
  // about.
  gHeroSpecialtyTable[2] = {1, 6, {"", "", ""}};
  type_hero& hero = Hero(2, 0);
  struct Case {
    int kind, heroLevel, attack, defence, speed;
  } cases[] = {
      {6, 6, 20, 19, 8},   // 6 / 7 = 0: the speed point alone
      {6, 7, 21, 20, 8},   // ceiling(20 x 0.05) and ceiling(19 x 0.05)
      {6, 14, 22, 21, 8},  // ceiling(20 x 0.1) and ceiling(19 x 0.1)
  };
  for (const Case& c : cases) {
    hero.heroLevel = static_cast<int16_t>(c.heroLevel);
    type_battle_stack stack;
    stack.Setup(c.kind, 1, &hero, 0, 0, 52);
    EXPECT_EQ((std::vector<int>{stack.creature.attack, stack.creature.defence, stack.creature.speed}),
              (std::vector<int>{c.attack, c.defence, c.speed}))
        << "kind " << c.kind << " level " << c.heroLevel;
  }
  // The upgrade of the subject profits too (its own base figures: 5, 5 in this table).
  hero.heroLevel = 7;
  type_battle_stack upgraded;
  // 5 x 0.05 = 0.25 still rounds up to a full point, so even a small base figure gains.
  upgraded.Setup(7, 1, &hero, 0, 0, 52);
  EXPECT_EQ(upgraded.creature.attack, 5 + 1);
  EXPECT_EQ(upgraded.creature.speed, 5 + 1);
  // Another kind does not.
  type_battle_stack other;
  other.Setup(8, 1, &hero, 0, 0, 52);
  EXPECT_EQ(other.creature.speed, 5);
}

TEST_F(BattleStack, NativeTerrainAddsAPointUnlessCursed) {
  Creature(20, 0, 1, 1);  // faction 1's native terrain is the battle's
  manager->terrain = GetFactionNativeTerrain(1);
  type_battle_stack stack;
  stack.Setup(20, 1, nullptr, 0, 0, 52);
  EXPECT_EQ(stack.nativeTerrain, 1);
  EXPECT_EQ((std::vector<int>{stack.creature.attack, stack.creature.defence, stack.creature.speed}),
            (std::vector<int>{6, 6, 6}));
  manager->cursedGround = 1;
  // Setup on a used stack starts again from the creature table. The native point from the first
  // call is gone, so attack is 5 rather than 6.
  stack.Setup(20, 1, nullptr, 0, 0, 52);
  EXPECT_EQ(stack.nativeTerrain, 0);
  EXPECT_EQ(stack.creature.attack, 5);
  // Lifts the curse again, so that the war machine stands on its native terrain and its kind alone
  // explains the missing speed point.
  manager->cursedGround = 0;
  Creature(120, CREATURE_WAR_MACHINE, 0, 1);
  stack.Setup(120, 1, nullptr, 0, 0, 52);
  EXPECT_EQ(stack.creature.speed, 5) << "a war machine gets no speed";
}

TEST_F(BattleStack, HitPointsAfterAFactorKeepOne) {
  // Aging halves the hit points after the factor: 10 becomes 5, and 7 gives 3.5, which ends as 4.
  // A base of 1 at factor 0.5 stays at 1, since a creature cannot have none.
  struct Case {
    int base;
    float factor;
    bool aging;
    int hitPoints;
  } cases[] = {{1, 0.5f, false, 1}, {10, 0.5f, false, 5}, {10, 1.0f, true, 5}, {7, 1.0f, true, 4}};
  for (const Case& c : cases) {
    type_battle_stack stack;
    stack.baseHitPoints = c.base;
    stack.hitPointFactor = c.factor;
    // More than any case's new hit points, so the recomputation has to bring the wound down to at
    // most one below them: 4 for 5 hit points, 0 for 1. Otherwise the top creature would carry a
    // deadly wound and still stand.
    stack.damage = 8;
    stack.effectDuration[EFFECT_AGING] = c.aging ? 2 : 0;
    stack.RecomputeHitPoints();
    EXPECT_EQ(stack.creature.hitPoints, c.hitPoints) << c.base << " x " << c.factor;
    EXPECT_LE(stack.damage, std::max(0, c.hitPoints - 1));
  }
}

TEST_F(BattleStack, Retaliations) {
  Creature(119, CREATURE_WAR_MACHINE);
  struct Case {
    int kind;
    bool counterstrike;
    int retaliations;
  } cases[] = {{3, false, 1}, {4, false, 2}, {5, false, 5000}, {3, true, 3}, {119, true, 0}};
  for (const Case& c : cases) {
    type_battle_stack stack;
    stack.Setup(c.kind, 1, nullptr, 0, 0, 52);
    // Set in every case but counted only while the effect lasts: kind 4 without it keeps 2, while
    // kind 3 with it gets 1 + 2 = 3. A war machine stays at 0 even with the effect.
    stack.counterstrikeBonus = 2;
    stack.effectDuration[EFFECT_COUNTERSTRIKE] = c.counterstrike ? 3 : 0;
    stack.ResetRetaliations();
    EXPECT_EQ(stack.retaliationsLeft, c.retaliations) << c.kind;
  }
}

TEST_F(BattleStack, ATwoHexStackMarksBothHexesByBodyPart) {
  Creature(40, CREATURE_TWO_HEX);
  FreshField();
  // Side 1 faces left, so its second hex lies at 50 - 1 = 49; the side 0 stack below extends the
  // other way, from 52 to 53. Part 0 is the left hex in both cases, whichever of the two is the
  // stack's own hex.
  Stack(1, 0).PlaceOnField(40, 5, nullptr, 1, 0, 50, 2);
  EXPECT_EQ(Stack(1, 0).GetSecondHex(), 49);
  EXPECT_EQ(manager->hexes[49].twoHexPart, 0);
  EXPECT_EQ(manager->hexes[50].twoHexPart, 1);
  EXPECT_EQ(manager->hexes[49].GetStack(), &Stack(1, 0));
  EXPECT_EQ(manager->hexes[50].GetStack(), &Stack(1, 0));
  EXPECT_EQ(Stack(1, 0).armySlot, 2);
  Stack(0, 0).PlaceOnField(40, 5, nullptr, 0, 0, 52, 0);
  EXPECT_EQ(manager->hexes[52].twoHexPart, 0);
  EXPECT_EQ(manager->hexes[53].twoHexPart, 1);
  Stack(0, 1).PlaceOnField(3, 5, nullptr, 0, 1, 60, 1);
  EXPECT_EQ(manager->hexes[60].twoHexPart, HEX_SINGLE_PART);
  manager->ClearStackHexes(Stack(1, 0));
  EXPECT_EQ(manager->hexes[49].GetStack(), nullptr);
  EXPECT_EQ(manager->hexes[50].GetStack(), nullptr);
}

TEST_F(BattleStack, BodyNeighboursByFacing) {
  Creature(40, CREATURE_TWO_HEX);
  type_battle_stack two;
  two.Setup(40, 1, nullptr, 0, 0, 93);  // facing right: rear 93, front 94 (odd row)
  type_battle_stack twoLeft;
  twoLeft.Setup(40, 1, nullptr, 1, 0, 94);  // facing left: rear 94, front 93
  type_battle_stack one;
  one.Setup(3, 1, nullptr, 0, 0, 93);
  type_battle_stack oneLeft;
  oneLeft.Setup(3, 1, nullptr, 1, 0, 93);
  // Rows are 17 hexes wide. Directions 0 to 5 run clockwise from the upper right, and a two-hex
  // body takes them from whichever hex lies on that side: 77 is above 94, 75 above 93. Directions
  // 6 and 7 are the hexes above and below the middle of the body, 76 and 110. A single hex has no
  // such middle, so they repeat its rear neighbours: 75 and 109 facing right, 76 and 110 facing
  // left.
  struct Case {
    const type_battle_stack* stack;
    int hex;
    std::vector<int> around;  // directions 0..7
  } cases[] = {
      {&two, 93, {77, 95, 111, 109, 92, 75, 76, 110}},
      {&twoLeft, 94, {77, 95, 111, 109, 92, 75, 76, 110}},
      {&one, 93, {76, 94, 110, 109, 92, 75, 75, 109}},
      {&oneLeft, 93, {76, 94, 110, 109, 92, 75, 76, 110}},
  };
  for (const Case& c : cases) {
    std::vector<int> got;
    for (int d = 0; d < 8; ++d) got.push_back(c.stack->GetAdjacentHexOfBody(c.hex, d));
    EXPECT_EQ(got, c.around);
  }
  // Directions end at 7. Hex 186 is the last column of the last row (10 x 17 + 16), so its upper
  // right lies off the field. Both answer -1.
  EXPECT_EQ(two.GetAdjacentHexOfBody(93, 8), -1);
  EXPECT_EQ(two.GetAdjacentHexOfBody(186, 0), -1);
}

TEST_F(BattleStack, AdjacentAuraStacksOfOneSideLinkBothWays) {
  FreshField();
  Stack(0, 0).PlaceOnField(CREATURE_KIND_AURA_A, 5, nullptr, 0, 0, 52, 0);
  Stack(0, 1).PlaceOnField(CREATURE_KIND_AURA_A, 5, nullptr, 0, 1, 53, 1);
  Stack(1, 0).PlaceOnField(CREATURE_KIND_AURA_A, 5, nullptr, 1, 0, 54, 0);
  Stack(0, 2).PlaceOnField(3, 5, nullptr, 0, 2, 35, 2);  // above 52 and 53
  // The lists are compared in order, so the expected order of entries counts too. An aura stack is
  // both source and target for an aura neighbour of its side, while the plain stack only receives.
  const type_stack_link a{0, 0}, b{0, 1}, plain{0, 2};
  EXPECT_EQ(Stack(0, 0).auraSources, (type_stack_list{b}));
  EXPECT_EQ(Stack(0, 0).auraTargets, (type_stack_list{b, plain}));
  EXPECT_EQ(Stack(0, 1).auraSources, (type_stack_list{a}));
  EXPECT_EQ(Stack(0, 1).auraTargets, (type_stack_list{a, plain}));
  EXPECT_EQ(Stack(0, 2).auraSources, (type_stack_list{b, a}));
  EXPECT_TRUE(Stack(1, 0).auraSources.empty()) << "no aura across the sides";
  EXPECT_TRUE(Stack(1, 0).auraTargets.empty());
  // Unlinking clears the stack's own lists and also removes it from its neighbours' targets; the
  // link between the two aura stacks stays.
  Stack(0, 2).UnlinkAuras();
  EXPECT_EQ(Stack(0, 0).auraTargets, (type_stack_list{b}));
  EXPECT_EQ(Stack(0, 1).auraTargets, (type_stack_list{a}));
  EXPECT_TRUE(Stack(0, 2).auraSources.empty());
}

TEST_F(BattleStack, ABoundStackGoesFreeWhenItsLastBinderLetsGo) {
  FreshField();
  Stack(0, 0).PlaceOnField(3, 5, nullptr, 0, 0, 52, 0);
  Stack(0, 1).PlaceOnField(3, 5, nullptr, 0, 1, 54, 1);
  Stack(1, 0).PlaceOnField(3, 5, nullptr, 1, 0, 53, 0);
  type_battle_stack& bound = Stack(1, 0);
  // A binding is recorded twice, in the binder's binds and in the bound stack's boundBy, and the
  // two must match for a release from either end to find its partner.
  for (int s = 0; s < 2; ++s) {
    Stack(0, s).binds.push_back({1, 0});
    bound.boundBy.push_back({0, static_cast<int8_t>(s)});
  }
  // An active effect is held in three places: its duration, the count and the list. Setting them
  // by hand means setting all three, and the last release has to clear all three.
  bound.effectDuration[EFFECT_BIND] = 255;
  bound.effectCount = 1;
  bound.effectList.push_back(EFFECT_BIND);
  Stack(0, 0).ReleaseBindings();
  EXPECT_TRUE(bound.HasEffect(EFFECT_BIND)) << "one binder still holds it";
  EXPECT_EQ(bound.boundBy, (type_stack_list{{0, 1}}));
  Stack(0, 1).ReleaseBindings();
  EXPECT_FALSE(bound.HasEffect(EFFECT_BIND));
  EXPECT_EQ(bound.effectCount, 0);
  EXPECT_TRUE(bound.effectList.empty());
  // The bound stack moving off frees its binders' lists too.
  Stack(0, 0).binds.push_back({1, 0});
  bound.boundBy.push_back({0, 0});
  bound.ReleaseBindings();
  EXPECT_TRUE(Stack(0, 0).binds.empty());
  EXPECT_TRUE(bound.boundBy.empty());
}

TEST(StackLists, AddOnceRemoveTheLast) {
  type_stack_list list;
  EXPECT_TRUE(AddStackToList(list, {0, 1}));
  EXPECT_FALSE(AddStackToList(list, {0, 1}));
  EXPECT_TRUE(AddStackToList(list, {1, 1}));
  // Goes around AddStackToList, which refuses duplicates, to get {0, 1} in twice. Removal then
  // takes only the later entry, so the first keeps its place before {1, 1}.
  list.push_back({0, 1});
  RemoveStackFromList(list, {0, 1});
  EXPECT_EQ(list, (type_stack_list{{0, 1}, {1, 1}}));
  // Removing a stack that is not in the list leaves it unchanged.
  RemoveStackFromList(list, {1, 5});
  EXPECT_EQ(list.size(), 2u);
}

}  // namespace
