#include <gtest/gtest.h>

#include <vector>

#include "adventure/searcharray.h"
#include "combat/battlestack.h"
#include "combat/combatmgr.h"
#include "support/combat_fixture.h"

namespace {

class BattleMove : public BattleFieldTest {
 protected:
  type_battle_stack& Place(int side, int slot, int kind, int hex, int speed = 5, uint32_t flags = 0) {
    return PlaceStack(side, slot, kind, hex, speed, flags);
  }
  bool Holds(int hex, const type_battle_stack& stack) const {
    return manager->hexes[hex].GetStack() == &stack;
  }
};

TEST_F(BattleMove, AWalkGoesTheFirstStepsItsSpeedAllows) {
  type_battle_stack& walker = Place(0, 0, 3, 86, 5);
  // A path of 8 steps, found past the speed: only the 5 nearest the stack are walked.
  ASSERT_TRUE(search.FindCombatPath(&walker, 0, 94, false, 99, 99));
  ASSERT_EQ(search.path.size(), 8u);
  EXPECT_TRUE(walker.WalkSearchedPath(false));
  EXPECT_EQ(walker.hex, 91);
  EXPECT_EQ(walker.hexesWalked, 5);
  EXPECT_TRUE(Holds(91, walker));
  EXPECT_EQ(manager->hexes[86].occupantSide, -1);
  // The move action reaches only what one turn reaches.
  EXPECT_FALSE(walker.MoveTo(99, false));
  EXPECT_EQ(walker.hex, 91);
  EXPECT_TRUE(walker.MoveTo(95, false));
  EXPECT_EQ(walker.hex, 95);
  EXPECT_EQ(walker.moving, 0);
}

TEST_F(BattleMove, AnUnrevealedTrapStopsTheWalkAndIsRevealed) {
  type_battle_stack& walker = Place(0, 0, 3, 86, 6);
  type_obstacle trap;
  trap.ownerSide = 1;
  trap.visible = 0;
  manager->obstacles.push_back(trap);
  manager->hexes[89].flags |= HEX_TRAP;
  manager->hexes[89].obstacle = 0;
  EXPECT_FALSE(walker.MoveTo(91, false));
  EXPECT_EQ(walker.hex, 89);
  EXPECT_EQ(manager->obstacles[0].visible, 1);
  // Known now, it is a stop of the search: entering it takes the rest of the turn.
  ASSERT_TRUE(walker.MoveTo(87, false));
  search.MarkReachableHexes(&walker, 0, 6, false, -1);
  EXPECT_EQ(search.GetCell(89)->cost, 6);
  EXPECT_TRUE(manager->hexes[89].reachable);
}

TEST_F(BattleMove, ATwoHexStackMayStandShiftedByOne) {
  type_battle_stack& wide = Place(0, 0, 3, 52, 5, CREATURE_TWO_HEX);  // facing right: 52 and 53
  manager->activeSide = 0;
  manager->activeSlot = 0;
  manager->hexes[71].flags |= HEX_BLOCKED;
  Place(1, 0, 4, 75);
  struct Case {
    int hex;
    bool shift, ok;
    int out;
  } cases[] = {
      {70, false, false, 70},  // 71 beside it is blocked
      {70, true, true, 69},    // shifted onto 69 and 70
      {74, false, false, 74},  // 75 holds a stack
      {74, true, true, 73},
      {53, false, true, 53},   // its own second hex: 53 and 54
      {15, false, false, 15},  // 16 lies in the edge column
      {16, true, false, 16},
  };
  for (const Case& c : cases) {
    int out = -2;
    EXPECT_EQ(wide.CanOccupyHex(c.hex, c.shift, &out), c.ok) << c.hex << (c.shift ? " shifted" : "");
    EXPECT_EQ(out, c.out) << c.hex;
  }
}

TEST_F(BattleMove, SlowKeepsAtLeastOneExceptForWarMachines) {
  struct Case {
    int kind, speed;
    float factor;
    bool slowed;
    int expected;
  } cases[] = {
      {3, 7, 0.5f, true, 3}, {3, 1, 0.25f, true, 1}, {3, 7, 0.5f, false, 7},
      {CREATURE_BALLISTA, 1, 0.5f, true, 0}, {CREATURE_FIRST_AID_TENT, 4, 0.75f, true, 0},
  };
  for (const Case& c : cases) {
    type_battle_stack& stack =
        Place(0, 0, c.kind, 52, c.speed, c.kind >= CREATURE_CATAPULT ? CREATURE_WAR_MACHINE : 0);
    stack.effectDuration[54] = c.slowed ? 1 : 0;
    stack.slowFactor = c.factor;
    EXPECT_EQ(stack.GetSpeed(), c.expected) << c.kind << " " << c.speed;
    manager->ClearStackHexes(stack);
  }
}

TEST_F(BattleMove, AMoveReleasesBindingsAndLinksAurasAnew) {
  type_battle_stack& mover = Place(0, 0, 3, 52, 5);
  type_battle_stack& binder = Place(1, 0, 4, 53);
  AddStackToList(mover.boundBy, binder.Link());
  AddStackToList(binder.binds, mover.Link());
  mover.effectDuration[EFFECT_BIND] = 1;
  type_battle_stack& aura = Place(0, 1, CREATURE_KIND_AURA_A, 90);
  ASSERT_TRUE(aura.auraTargets.empty());
  // Bound, it goes nowhere; freed, it walks next to the aura stack.
  EXPECT_FALSE(mover.MoveTo(89, false));
  mover.effectDuration[EFFECT_BIND] = 0;
  ASSERT_TRUE(mover.MoveTo(89, false));
  EXPECT_TRUE(mover.boundBy.empty());
  EXPECT_TRUE(binder.binds.empty());
  EXPECT_EQ(aura.auraTargets, (type_stack_list{mover.Link()}));
  EXPECT_EQ(mover.auraSources, (type_stack_list{aura.Link()}));
  // And leaves it again.
  ASSERT_TRUE(mover.MoveTo(86, false));
  EXPECT_TRUE(aura.auraTargets.empty());
}

TEST_F(BattleMove, FlyersAndTeleportersGoStraightWithinTheirSpeed) {
  for (int hex = 4; hex <= 8; ++hex) manager->hexes[5 * COMBAT_COLUMNS + hex].flags |= HEX_BLOCKED;
  type_battle_stack& flyer = Place(0, 0, 3, 5 * COMBAT_COLUMNS + 2, 7, CREATURE_FLIES);
  EXPECT_TRUE(flyer.CanFlyTo(5 * COMBAT_COLUMNS + 9));
  EXPECT_FALSE(flyer.CanFlyTo(5 * COMBAT_COLUMNS + 10));  // 8 hexes
  EXPECT_FALSE(flyer.CanFlyTo(5 * COMBAT_COLUMNS + 5));   // blocked
  manager->tacticsPhase = 1;
  EXPECT_TRUE(flyer.CanFlyTo(5 * COMBAT_COLUMNS + 14));
  manager->tacticsPhase = 0;
  ASSERT_TRUE(flyer.MoveTo(5 * COMBAT_COLUMNS + 9, false));
  EXPECT_EQ(flyer.hex, 5 * COMBAT_COLUMNS + 9);
  EXPECT_TRUE(Holds(flyer.hex, flyer));
  // Flying back left turns it to face left.
  ASSERT_TRUE(flyer.MoveTo(5 * COMBAT_COLUMNS + 3, false));
  EXPECT_EQ(flyer.facing, 0);
  EXPECT_EQ(flyer.hex, 5 * COMBAT_COLUMNS + 3);
  // A teleporter of kind 54 too; the moat does not stop either.
  manager->moat = 1;
  type_battle_stack& angel = Place(1, 0, 54, 2 * COMBAT_COLUMNS + 12, 6);
  ASSERT_TRUE(angel.MoveTo(2 * COMBAT_COLUMNS + 9, false));
  EXPECT_EQ(angel.hex, 2 * COMBAT_COLUMNS + 9);
  EXPECT_TRUE(Holds(angel.hex, angel));
}

TEST_F(BattleMove, LandingNextToATargetStaysOnTheField) {
  // A two-hex flyer facing right at 137 and 138 lands beside a target in the last column but one: its
  // rear hex can't touch it (the front would stand in the edge column or on the target), its front can
  // once a place for the body is free.
  type_battle_stack& flyer = Place(0, 0, 3, 137, 20, CREATURE_FLIES | CREATURE_TWO_HEX);
  type_battle_stack& target = Place(1, 0, 4, 15);
  for (int n : {14, 31, 32}) manager->hexes[n].flags |= HEX_BLOCKED;
  EXPECT_FALSE(flyer.CanLandNextTo(flyer.hex, target.hex));
  EXPECT_FALSE(flyer.CanFlyNextTo(target.hex));
  manager->hexes[14].flags = 0;
  EXPECT_TRUE(flyer.CanLandNextTo(flyer.GetSecondHex(), target.hex));
}

TEST_F(BattleMove, HexEffectsRunOnBothBodyHexes) {
  static std::vector<int> seen;
  seen.clear();
  gCombatHooks.triggerFireWall = [](int hex, type_battle_stack&, bool) {
    seen.push_back(hex);
    return false;
  };
  gCombatHooks.triggerLandMine = [](int hex, type_battle_stack&, bool) {
    seen.push_back(-hex);
    return hex == 53;
  };
  type_battle_stack& wide = Place(0, 0, 3, 52, 5, CREATURE_TWO_HEX);
  EXPECT_TRUE(wide.TriggerHexEffects(false));
  gCombatHooks.triggerFireWall = nullptr;
  gCombatHooks.triggerLandMine = nullptr;
  EXPECT_EQ(seen, (std::vector<int>{52, -52, 53, -53}));
}

TEST_F(BattleMove, DirectionsToAndFromABody) {
  type_battle_stack& wide = Place(0, 0, 3, 60, 5, CREATURE_TWO_HEX);  // 60 and 61, facing right
  type_battle_stack& front = Place(1, 0, 4, 62);
  type_battle_stack& behind = Place(1, 1, 4, 59);
  EXPECT_EQ(wide.GetDirectionToStack(60, front, 62), 1);
  EXPECT_EQ(wide.GetDirectionToStack(60, behind, 59), 4);
  EXPECT_EQ(wide.GetStrikeDirection(60, front), 1);
  EXPECT_EQ(wide.GetStrikeDirection(60, behind), 4);
  EXPECT_TRUE(wide.IsAdjacentTo(62));
  EXPECT_TRUE(wide.IsAdjacentTo(59));
  EXPECT_FALSE(wide.IsAdjacentTo(63));
  EXPECT_EQ(wide.GetAdjacentHex(60, 6), GetHexNeighbour(60, 5));
}

}  // namespace
