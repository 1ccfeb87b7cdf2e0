// The computer side's battle measures and stack tactics on small fields of the test's own: what strikes,
// exchanges and shots are worth, the danger of a hex, the choice of a target and of a hex to strike from,
// and whole battles fought by two computer sides with the program's tactics installed.
#include "ai/aitactics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "adventure/mapbattle.h"
#include "ai/aibattle.h"
#include "ai/aibattlehooks.h"
#include "ai/aicombatview.h"
#include "ai/aidanger.h"
#include "base/random.h"
#include "combat/battleactions.h"
#include "combat/battleattack.h"
#include "combat/combatmgr.h"
#include "combat/spelleffects.h"
#include "game/game.h"
#include "game/hero.h"
#include "shell/eventmessage.h"
#include "support/battle_setups.h"
#include "support/combat_fixture.h"

namespace {

constexpr int kRow = 5 * COMBAT_COLUMNS;

class AITactics : public BattleFieldTest {
 protected:
  void SetUp() override {
    BattleFieldTest::SetUp();
    game->setup.difficulty = 0;
    gpCombatManager = manager.get();
    manager->fortLevel = FORT_NONE;
  }
  void TearDown() override {
    gRandom.ScriptForTests({});
    BattleFieldTest::TearDown();
  }

  // A stack of `count` creatures of a kind with these statistics, placed at the hex.
  type_battle_stack& Place(int side, int slot, int kind, int hex, int count, uint32_t flags = 0,
                           int hitPoints = 10, int speed = 5) {
    type_creature& c = Creature(kind, flags);
    c.hitPoints = hitPoints;
    c.speed = speed;
    c.attack = 5;
    c.defence = 5;
    c.damageLow = 2;
    c.damageHigh = 2;
    c.combatValue = 100;
    c.shots = (flags & CREATURE_SHOOTS) ? 10 : 0;
    type_battle_stack& s = PlaceStack(side, slot, kind, hex, speed, flags);
    s.count = count;
    s.startingCount = count;
    return s;
  }

  void Activate(const type_battle_stack& s) {
    manager->activeSide = s.side;
    manager->activeSlot = s.slot;
    manager->sideToAct = s.side;
  }

  int Act(const type_battle_stack& s) {
    Activate(s);
    manager->SetPendingAction(BATTLE_ACTION_NONE, -1, -1, -1);
    AIStackAction(*manager, s.side);
    return manager->pendingAction;
  }
};

TEST(AIMoraleLuck, ChangesAreWorthTheirPointsWithinTheBounds) {
  struct Case {
    int a, b;
    double value;
  };
  for (const Case& c :
       {Case{-3, 1, 0.0833}, Case{-1, 2, 0.1006}, Case{2, 3, 0.0173}, Case{3, 1, 0.0}, Case{1, -2, -0.1006},
        Case{-3, -1, 0.0}, Case{0, -1, -0.0833}, Case{2, -1, -0.0173}}) {
    SCOPED_TRACE(std::to_string(c.a) + " by " + std::to_string(c.b));
    EXPECT_NEAR(MoraleLuckValue(c.a, c.b, 0.0173, -0.0833), c.value, 1e-9);
  }
}

TEST(AIBalance, ClassesFollowTheRatioOfTheSides) {
  struct Case {
    int a, b, cls;
  };
  for (const Case& c : {Case{1000, 400, 2}, Case{1000, 100, 1}, Case{0, 0, 1}, Case{400, 1000, 2},
                        Case{1000, 900, 7}, Case{1000, 700, 4}, Case{1000, 200, 1}}) {
    SCOPED_TRACE(std::to_string(c.a) + "/" + std::to_string(c.b));
    EXPECT_EQ(AIBalanceClass(c.a, c.b), c.cls);
  }
}

TEST_F(AITactics, ALossFinishingTheWoundedTopCreatureCountsItsDamageAndACloneIsAFifth) {
  type_battle_stack& s = Place(1, 0, 20, kRow + 8, 10);
  Place(0, 0, 21, kRow + 2, 10);
  s.damage = 4;
  type_AI_battle_view view(*manager, 0);
  // Kill-count mode counts 1000 a creature: 11 hit points of a 10-hit-point creature are 1.1 creatures.
  EXPECT_EQ(view.LossValue(s, 7, false, true), 1100);
  EXPECT_EQ(view.LossValue(s, 5, false, true), 500);
  s.damage = 0;
  s.count = 50;
  s.creature.flags |= CREATURE_CLONE;
  EXPECT_EQ(view.LossValue(s, 3, false, true), 10000) << "50 clones are worth 10 creatures";
  EXPECT_EQ(s.GetTotalHitPoints(false), 1);
}

TEST_F(AITactics, ExchangesLeaveOutTheAnswerAtDifficultyZero) {
  type_battle_stack& a = Place(0, 0, 20, kRow + 7, 10);
  type_battle_stack& b = Place(1, 0, 21, kRow + 8, 10);
  int gain[2] = {};
  for (int difficulty : {0, 1}) {
    game->setup.difficulty = static_cast<uint8_t>(difficulty);
    type_AI_battle_view view(*manager, 0);
    gain[difficulty] = view.AttackValue(a, b, false, 0);
    int healthA = a.GetTotalHitPoints(false), healthB = b.GetTotalHitPoints(false);
    view.SimulateExchange(a, healthA, b, healthB, false, 0);
    EXPECT_LT(healthB, b.GetTotalHitPoints(false));
    EXPECT_EQ(healthA < a.GetTotalHitPoints(false), difficulty == 1) << "difficulty " << difficulty;
  }
  EXPECT_GT(gain[0], 0);
  EXPECT_LT(gain[1], gain[0]) << "the answer costs the attacker";
}

TEST_F(AITactics, AShotIsDividedByTheTurnsItsTargetNeedsToStrike) {
  type_battle_stack& shooter = Place(0, 0, 20, kRow + 1, 10, CREATURE_SHOOTS);
  type_battle_stack& target = Place(1, 0, 21, kRow + 15, 10, 0, 10, 4);
  game->setup.difficulty = 0;
  const int whole = type_AI_battle_view(*manager, 0).ShotValue(shooter, target);
  ASSERT_GE(whole, 100);
  game->setup.difficulty = 1;
  type_AI_battle_view view(*manager, 0);
  target.nearestThreat = shooter.Link();
  target.threatDistance = 8;  // two turns at speed 4
  EXPECT_EQ(view.ShotValue(shooter, target), whole / 2);
  target.threatDistance = 30;  // eight turns
  EXPECT_EQ(view.ShotValue(shooter, target), whole / 5);
  target.nearestThreat = type_stack_link{};
  EXPECT_EQ(view.ShotValue(shooter, target), whole / 5) << "no reachable target";
  target.effectDuration[EFFECT_BLIND] = 2;
  EXPECT_EQ(view.ShotValue(shooter, target), whole / 10) << "blind";
}

TEST_F(AITactics, DrawingARetaliationIsWorthNothingAgainstTwoLeft) {
  game->setup.difficulty = 2;
  type_battle_stack& a = Place(0, 0, 20, kRow + 7, 10);
  type_battle_stack& helper = Place(0, 1, 22, kRow + COMBAT_COLUMNS + 8, 10);
  type_battle_stack& b = Place(1, 0, 21, kRow + 8, 30);
  Activate(a);
  type_AI_battle_view view(*manager, 0);
  helper.reachMask = 1u << b.slot;
  helper.nearestThreat = b.Link();
  helper.threatValue = 0;
  b.retaliationsLeft = 1;
  EXPECT_GT(AIDrawRetaliationValue(*manager, a, b, view), 0);
  b.retaliationsLeft = 2;
  EXPECT_EQ(AIDrawRetaliationValue(*manager, a, b, view), 0);
}

TEST_F(AITactics, EqualInitiativesGoFirstToTheActiveSide) {
  type_battle_stack& a = Place(0, 0, 20, kRow + 1, 10, 0, 10, 5);
  type_battle_stack& d = Place(1, 0, 21, kRow + 15, 10, 0, 10, 5);
  for (int side : {0, 1}) {
    manager->activeSide = side;
    std::vector<type_battle_stack*> order;
    AIComputeTurnOrder(*manager, &order);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], side == 0 ? &a : &d) << "active side " << side;
    EXPECT_EQ(AITurnRank(*order[0]), 2);
    EXPECT_EQ(AITurnRank(*order[1]), 1);
  }
  // A faster stack goes first whatever the side; after it the other side leads the tie.
  type_battle_stack& fast = Place(1, 1, 22, kRow + 15 - 2 * COMBAT_COLUMNS, 10, 0, 10, 9);
  manager->activeSide = 1;
  std::vector<type_battle_stack*> order;
  AIComputeTurnOrder(*manager, &order);
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0], &fast);
  EXPECT_EQ(order[1], &a);
  EXPECT_EQ(order[2], &d);
  // A stack gone since keeps no rank of the last order.
  d.creature.flags |= CREATURE_GONE;
  AIComputeTurnOrder(*manager, nullptr);
  EXPECT_EQ(AITurnRank(d), 0);
  EXPECT_EQ(AITurnRank(fast), 2);
}

TEST_F(AITactics, TheRoundAheadBooksTheExpectedStrikesAsPendingDamage) {
  game->setup.difficulty = 1;
  type_battle_stack& a = Place(0, 0, 20, kRow + 7, 10, 0, 10, 6);
  type_battle_stack& b = Place(1, 0, 21, kRow + 8, 10, 0, 10, 3);
  Activate(a);
  manager->SetPendingAction(BATTLE_ACTION_WAIT, -1, -1, -1);
  AISimulateRound(*manager, 0, false);
  EXPECT_GT(b.pendingDamage, 0) << "the attacker's blow";
  EXPECT_GT(a.pendingDamage, 0) << "the answer from difficulty 1";
  EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_WAIT) << "the real choice is left alone";
  const int first[2] = {a.pendingDamage, b.pendingDamage};
  // A second round starts from nothing booked: the same sums.
  AISimulateRound(*manager, 0, false);
  EXPECT_EQ(a.pendingDamage, first[0]);
  EXPECT_EQ(b.pendingDamage, first[1]);
  // Both sides: the defender's own blow comes on top.
  AISimulateRound(*manager, 0, true);
  EXPECT_GT(a.pendingDamage, first[0]);
}

TEST_F(AITactics, ShootersShootUnlessPressedOrForgetful) {
  struct Case {
    const char* name;
    int kind;
    bool engaged;
    int forgetfulness;
    bool shoots;
  };
  for (const Case& c : {Case{"free shooter", 20, false, 0, true}, Case{"engaged shooter", 20, true, 0, false},
                        Case{"engaged ballista", CREATURE_BALLISTA, true, 0, true},
                        Case{"forgetful 1", 20, false, 1, true}, Case{"forgetful 2", 20, false, 2, false}}) {
    SCOPED_TRACE(c.name);
    for (auto& side : manager->stacks) {
      for (type_battle_stack& s : side) {
        if (s.kind >= 0) manager->ClearStackHexes(s);
        s.Reset();
      }
    }
    const uint32_t flags = CREATURE_SHOOTS | (c.kind == CREATURE_BALLISTA ? CREATURE_WAR_MACHINE : 0u);
    type_battle_stack& shooter = Place(0, 0, c.kind, kRow + 3, 10, flags);
    Place(1, 0, 21, c.engaged ? kRow + 4 : kRow + 12, 10);
    shooter.forgetfulnessLevel = c.forgetfulness;
    const int action = Act(shooter);
    EXPECT_EQ(action == BATTLE_ACTION_SHOOT, c.shoots) << "action " << action;
  }
}

TEST_F(AITactics, AHealthyTargetBeatsAnyDisabledOne) {
  game->setup.difficulty = 1;
  type_battle_stack& shooter = Place(0, 0, 20, kRow + 1, 40, CREATURE_SHOOTS);
  type_battle_stack& big = Place(1, 0, 21, kRow + 14, 50);
  type_battle_stack& small = Place(1, 1, 22, kRow + 14 - 2 * COMBAT_COLUMNS, 1);
  big.effectDuration[EFFECT_BLIND] = 3;
  ASSERT_EQ(Act(shooter), BATTLE_ACTION_SHOOT);
  EXPECT_EQ(manager->actionParameters[1], small.hex);
  small.effectDuration[EFFECT_PARALYSED] = 3;
  ASSERT_EQ(Act(shooter), BATTLE_ACTION_SHOOT);
  EXPECT_EQ(manager->actionParameters[1], big.hex) << "among disabled ones the better shot";
}

TEST_F(AITactics, AnAreaShooterThatWouldHurtItsOwnSideMoreDefends) {
  type_battle_stack& shooter = Place(0, 0, 45, kRow + 1, 10, CREATURE_SHOOTS);
  // The enemy stands amid a large friendly stack: every blast burns more of it than of the enemy.
  type_battle_stack& friendStack = Place(0, 1, 22, kRow + 9, 200);
  Place(1, 0, 21, kRow + 10, 1);
  ASSERT_TRUE(friendStack.IsAdjacentTo(kRow + 10));
  EXPECT_EQ(Act(shooter), BATTLE_ACTION_DEFEND);
}

TEST_F(AITactics, TacticsPlacementWaitsAtDifficultyZeroAndSeeksFewNeighboursAtOne) {
  manager->tacticsPhase = 1;
  manager->tacticsDifference = 2;
  // In the middle of its zone, beside a friendly walker: the edge of the field has fewer neighbours.
  type_battle_stack& shooter = Place(0, 0, 20, kRow + 4, 10, CREATURE_SHOOTS);
  Place(0, 1, 22, kRow + 3, 10);
  Place(1, 0, 21, kRow + 15, 10);
  EXPECT_EQ(Act(shooter), BATTLE_ACTION_WAIT);
  game->setup.difficulty = 1;
  ASSERT_EQ(Act(shooter), BATTLE_ACTION_MOVE);
  const int hex = manager->actionParameters[1];
  EXPECT_FALSE(manager->IsOutsidePlacementZone(0, hex));
  int free = 0;
  for (int d = 0; d < COMBAT_DIRECTIONS; ++d) {
    const int n = GetHexNeighbour(hex, d);
    if (n >= 0 && (!manager->hexes[n].GetStack() || manager->hexes[n].GetStack() == &shooter)) ++free;
  }
  EXPECT_LT(free, 6) << "a hex at the field's edge or beside a stack, hex " << hex;
}

TEST_F(AITactics, AStackWithNothingToDoDefendsBelowDifficultyTwoElseWaitsInTheFirstPass) {
  // It cannot move and no enemy stands beside it.
  type_battle_stack& stack = Place(0, 0, 20, kRow + 1, 10, 0, 10, 0);
  Place(1, 0, 21, kRow + 15, 10);
  struct Case {
    int difficulty;
    bool secondPass;
    int action;
  };
  for (const Case& c : {Case{0, false, BATTLE_ACTION_DEFEND}, Case{1, false, BATTLE_ACTION_DEFEND},
                        Case{2, false, BATTLE_ACTION_WAIT}, Case{2, true, BATTLE_ACTION_DEFEND}}) {
    game->setup.difficulty = static_cast<uint8_t>(c.difficulty);
    manager->waitingPass = c.secondPass ? 1 : 0;
    EXPECT_EQ(Act(stack), c.action) << "difficulty " << c.difficulty << " second pass " << c.secondPass;
  }
}

TEST_F(AITactics, AMeleeStackStrikesATargetItReachesThisTurn) {
  game->setup.difficulty = 2;
  type_battle_stack& stack = Place(0, 0, 20, kRow + 4, 10, 0, 10, 6);
  type_battle_stack& target = Place(1, 0, 21, kRow + 8, 10, 0, 10, 3);
  ASSERT_EQ(Act(stack), BATTLE_ACTION_MELEE);
  EXPECT_EQ(manager->actionParameters[1], target.hex);
  const int standing = manager->actionParameters[0];
  ASSERT_TRUE(IsHexOnField(standing));
  EXPECT_TRUE(AreHexesAdjacent(standing, target.hex));
}

TEST_F(AITactics, MeleeTargetsGoByTurnsThenScoreThenTheWoundedThenTheSlot) {
  // An overwhelming attacker destroys whatever it strikes: a target's score is its whole worth (a wounded
  // stack's included), and every draw of the factor is scripted to 100 %.
  struct Case {
    const char* name;
    int hexes[2];
    int counts[2];
    int damage[2];
    int chosen;
  };
  const int up = kRow + 8 - 2 * COMBAT_COLUMNS, down = kRow + 8 + 2 * COMBAT_COLUMNS;
  for (const Case& c : {Case{"full tie: the later", {up, down}, {5, 5}, {0, 0}, 1},
                        Case{"the wounded top creature", {up, down}, {5, 5}, {3, 0}, 0},
                        Case{"the higher score", {up, down}, {9, 5}, {0, 0}, 0},
                        Case{"the higher score, later", {up, down}, {5, 9}, {0, 0}, 1},
                        Case{"fewer turns over a higher score", {kRow + 16, up}, {40, 1}, {0, 0}, 1}}) {
    SCOPED_TRACE(c.name);
    for (auto& side : manager->stacks) {
      for (type_battle_stack& s : side) {
        if (s.kind >= 0) manager->ClearStackHexes(s);
        s.Reset();
      }
    }
    type_battle_stack& stack = Place(0, 0, 20, kRow + 4, 500, 0, 10, 6);
    type_battle_stack* targets[2];
    for (int i = 0; i < 2; ++i) {
      targets[i] = &Place(1, i, 21 + i, c.hexes[i], c.counts[i]);
      targets[i]->damage = c.damage[i];
    }
    gRandom.ScriptForTests(std::vector<int>(40, 25));
    const int action = Act(stack);
    ASSERT_TRUE(action == BATTLE_ACTION_MELEE || action == BATTLE_ACTION_MOVE) << action;
    if (action == BATTLE_ACTION_MELEE) {
      EXPECT_EQ(manager->actionParameters[1], targets[c.chosen]->hex);
    } else {
      // Walking towards the chosen one: the stop is nearer to it than to the other.
      const int stop = manager->actionParameters[1];
      EXPECT_LT(GetHexDistance(stop, targets[c.chosen]->hex),
                GetHexDistance(stop, targets[1 - c.chosen]->hex));
    }
  }
}

TEST_F(AITactics, AStackNeverStrikesFromAHexAnotherStackHolds) {
  // The stack stands next to a weak enemy whose own neighbour is the prize: the weak one's hex is marked
  // reachable (the stack could strike it) and costs nothing, yet it is no place to strike the prize from.
  // Taking it would have the strike refused and the stack's turn lost.
  game->setup.difficulty = 2;
  type_battle_stack& stack = Place(0, 0, 20, kRow + 4, 500, 0, 10, 6);
  type_battle_stack& weak = Place(1, 0, 21, kRow + 5, 1);
  type_battle_stack& prize = Place(1, 1, 22, kRow + 6, 40);
  Activate(stack);
  type_AI_battle_view view(*manager, 0);
  search.MarkReachableHexes(&stack, 0, 127, false, 127);
  ASSERT_TRUE(manager->hexes[weak.hex].reachable) << "the weak one can be struck where it stands";
  type_AI_danger_map danger{};
  for (type_battle_stack* target : {&weak, &prize}) {
    SCOPED_TRACE(target == &weak ? "the weak one" : "the prize");
    type_AI_attack_planner planner(stack, *target, danger, view);
    ASSERT_TRUE(planner.FindBestHex());
    const type_battle_stack* there = manager->hexes[planner.bestHex].GetStack();
    EXPECT_TRUE(!there || there == &stack) << "hex " << planner.bestHex;
    EXPECT_TRUE(AreHexesAdjacent(planner.bestHex, target->hex));
  }
  gRandom.ScriptForTests(std::vector<int>(40, 25));
  ASSERT_EQ(Act(stack), BATTLE_ACTION_MELEE);
  EXPECT_EQ(manager->actionParameters[1], prize.hex);
  const int standing = manager->actionParameters[0];
  ASSERT_TRUE(IsHexOnField(standing));
  EXPECT_FALSE(manager->hexes[standing].GetStack()) << "hex " << standing;
}

TEST_F(AITactics, AFarTargetIsApproachedWithinTheStacksSpeed) {
  type_battle_stack& stack = Place(0, 0, 20, kRow + 1, 10, 0, 10, 3);
  Place(1, 0, 21, kRow + 15, 10, 0, 10, 3);
  ASSERT_EQ(Act(stack), BATTLE_ACTION_MOVE);
  const int hex = manager->actionParameters[1];
  EXPECT_GT(HexColumn(hex), HexColumn(stack.hex));
  EXPECT_LE(search.cells[static_cast<size_t>(hex)].cost, 3);
}

TEST_F(AITactics, ASiegeAttackerThatReachesNoEnemyBreaksTheWeakestWallOrWalksToIt) {
  // Blocked columns cut the field: the attacker's walkers reach nobody and stand idle.
  manager->fortLevel = FORT_FORT;
  for (int row = 0; row < COMBAT_ROWS; ++row) {
    for (int column : {8, 13}) manager->hexes[row * COMBAT_COLUMNS + column].flags |= HEX_BLOCKED;
  }
  type_battle_stack& shooter = Place(0, 0, 20, kRow + 1, 2, CREATURE_SHOOTS | CREATURE_SHOOTS_WALLS);
  type_battle_stack& walker = Place(0, 1, 22, kRow + 2 * COMBAT_COLUMNS + 2, 100, 0, 10, 10);
  Place(1, 0, 21, kRow + 14, 10);
  manager->wallHitPoints[6] = 50;
  manager->wallHitPoints[8] = 30;
  manager->wallHitPoints[10] = 30;
  manager->wallHitPoints[12] = 0;
  // Two sections share the lowest hit points: a draw picks one of them in hex order.
  for (int draw : {0, 1}) {
    gRandom.ScriptForTests({draw});
    ASSERT_EQ(Act(shooter), BATTLE_ACTION_CATAPULT);
    EXPECT_EQ(manager->actionParameters[0], -1);
    EXPECT_EQ(manager->actionParameters[1], draw == 0 ? 62 : 130);
  }
  // No section left standing within reach of a shot: it shoots at the stacks.
  manager->wallHitPoints[6] = manager->wallHitPoints[8] = manager->wallHitPoints[10] = 0;
  EXPECT_EQ(Act(shooter), BATTLE_ACTION_SHOOT);
  // The walker finds no target: it walks right along its row to the last hex it can reach before the cut.
  ASSERT_EQ(Act(walker), BATTLE_ACTION_MOVE);
  EXPECT_EQ(manager->actionParameters[1], walker.hex + 5);
  manager->ClearStackHexes(walker);
  walker.hex = AIWallHexOfRow(HexRow(walker.hex));
  manager->SetStackHexes(walker, walker.hex);
  EXPECT_EQ(Act(walker), BATTLE_ACTION_DEFEND) << "at its row's wall hex it holds, hex " << walker.hex;
}

TEST_F(AITactics, ADamagingObstacleCostsKindOneSeventeenATwentieth) {
  for (int kind : {20, 117}) {
    SCOPED_TRACE(kind);
    type_battle_stack& stack = Place(0, 0, kind, kRow + 1, 10);
    Place(1, 0, 21, kRow + 15, 10);
    manager->obstacles.clear();
    type_obstacle fire;
    fire.strength = 200;
    manager->obstacles.push_back(fire);
    const int hex = kRow + 5;
    manager->hexes[hex].flags |= AI_HEX_DAMAGING_OBSTACLE;
    manager->hexes[hex].obstacle = 0;
    type_AI_battle_view view(*manager, 0);
    type_AI_danger_map danger{};
    AIMarkObstacleDanger(*manager, stack, danger, view);
    const int damage = kind == 117 ? 10 : 200;
    EXPECT_EQ(danger[static_cast<size_t>(hex)], -view.LossValue(stack, damage, false, false));
    // 200 is twice the stack's health: the loss goes past the whole stack's worth, no floor.
    EXPECT_EQ(danger[static_cast<size_t>(hex)] < AIWholeStackLoss(stack, view), kind != 117);
    EXPECT_EQ(danger[static_cast<size_t>(hex + 1)], 0);
    manager->hexes[hex].flags &= ~AI_HEX_DAMAGING_OBSTACLE;
    manager->ClearStackHexes(stack);
    stack.Reset();
  }
}

TEST_F(AITactics, AnEnemyWalkerReachingAnOwnStackMarksOnlyItsBitElseItsReachIsDangerous) {
  game->setup.difficulty = 1;
  for (bool ownInReach : {true, false}) {
    SCOPED_TRACE(ownInReach ? "an own stack in its reach" : "nothing in its reach");
    for (auto& side : manager->stacks) {
      for (type_battle_stack& s : side) {
        if (s.kind >= 0) manager->ClearStackHexes(s);
        s.Reset();
      }
    }
    type_battle_stack& stack = Place(0, 0, 20, kRow + 1, 5, 0, 10, 4);
    Place(0, 1, 22, ownInReach ? kRow + 11 : kRow - 4 * COMBAT_COLUMNS + 1, 5, 0, 10, 4);
    type_battle_stack& enemy = Place(1, 3, 21, kRow + 14, 50, 0, 10, 4);
    Activate(stack);
    type_AI_battle_view view(*manager, 0);
    type_AI_danger_map danger{};
    uint32_t mask = 0;
    AIMarkEnemyReachDanger(*manager, stack, danger, mask, view);
    EXPECT_EQ(mask, ownInReach ? 1u << enemy.slot : 0u);
    int marked = 0;
    for (int v : danger) {
      if (v < 0) ++marked;
      EXPECT_GE(v, AIWholeStackLoss(stack, view)) << "never below the whole stack";
    }
    if (ownInReach) {
      EXPECT_EQ(marked, 0);
    } else {
      EXPECT_GT(marked, 10) << "every hex it reaches";
      EXPECT_LT(danger[static_cast<size_t>(kRow + 12)], 0);
      EXPECT_EQ(danger[static_cast<size_t>(kRow + 2)], 0) << "out of its reach";
    }
  }
}

TEST_F(AITactics, KindsTenAndElevenTakeTheDearerOfEqualHexesFromDifficultyOne) {
  // A target in the open, every neighbour within one turn and nothing of value around it.
  int chosen[2][2] = {};
  for (int difficulty : {0, 1}) {
    for (int k = 0; k < 2; ++k) {
      const int kind = k == 0 ? 12 : 10;
      game->setup.difficulty = static_cast<uint8_t>(difficulty);
      type_battle_stack& stack = Place(0, 0, kind, kRow + 3, 10, 0, 10, 12);
      type_battle_stack& target = Place(1, 0, 21, kRow + 7, 10);
      Activate(stack);
      type_AI_battle_view view(*manager, 0);
      search.MarkReachableHexes(&stack, 0, 127, false, 127);
      type_AI_danger_map danger{};
      type_AI_attack_planner planner(stack, target, danger, view);
      ASSERT_TRUE(planner.FindBestHex());
      EXPECT_EQ(planner.bestTurns, 1);
      chosen[difficulty][k] = search.cells[static_cast<size_t>(planner.bestHex)].cost;
      manager->ClearStackHexes(stack);
      stack.Reset();
      manager->ClearStackHexes(target);
      target.Reset();
    }
  }
  EXPECT_EQ(chosen[0][0], chosen[0][1]) << "below difficulty 1 both take the cheaper hex";
  EXPECT_EQ(chosen[1][0], chosen[0][0]);
  EXPECT_GT(chosen[1][1], chosen[1][0]) << "kind 10 takes the dearer hex";
}

TEST_F(AITactics, TheProgramsHooksPutTheTacticsInChargeAndTheScreenClearsALeftHighlight) {
  InstallComputerBattleHooks();
  EXPECT_EQ(&GetBattleComputerPlayer(), &GetTacticsBattleComputerPlayer());
  ASSERT_NE(gAITacticsScreenHooks.clearHighlight, nullptr);
  type_battle_stack& stack = Place(0, 0, 20, kRow + 4, 10, 0, 10, 6);
  type_battle_stack& enemy = Place(1, 0, 21, kRow + 8, 10);
  // A hidden battle keeps the mark for the screen that has none; the decision is the same.
  manager->highlightedHex = enemy.hex;
  enemy.highlighted = 1;
  gRandom.Seed(5);
  const int hidden = Act(stack);
  const int hiddenTarget = manager->actionParameters[1];
  EXPECT_EQ(manager->highlightedHex, enemy.hex);
  SetBattleComputerPlayer(nullptr);
  gAITacticsScreenHooks = {};
  ResetMapBattleForTests();
  gRandom.Seed(5);
  EXPECT_EQ(Act(stack), hidden);
  EXPECT_EQ(manager->actionParameters[1], hiddenTarget);
}

// Whole battles of two computer sides with the program's tactics, installed as the program installs them.
class AITacticsBattles : public BattleFieldTest {
 protected:
  void SetUp() override {
    BattleFieldTest::SetUp();
    InstallComputerBattleHooks();
    // The set-ups' kinds: plain walkers, the odd kinds of the first ones shooters.
    for (int kind = 0; kind <= 26; ++kind) {
      type_creature& c = Creature(kind, kind == 2 || kind == 16 ? CREATURE_SHOOTS : 0u);
      c.hitPoints = 10 + kind;
      c.speed = 4 + kind % 5;
      c.attack = 5 + kind / 4;
      c.defence = 5;
      c.damageLow = 2;
      c.damageHigh = 4;
      c.combatValue = static_cast<int16_t>(100 + 10 * kind);
      c.shots = (c.flags & CREATURE_SHOOTS) ? 8 : 0;
    }
  }
  void TearDown() override {
    SetBattleComputerPlayer(nullptr);
    gAITacticsScreenHooks = {};
    ResetMapBattleForTests();
    BattleFieldTest::TearDown();
  }

  // Fights the set-up from the seed to its end; the actions in order.
  // `beforeOpen` may change the prepared battle before its first turn.
  std::vector<std::string> Fight(const std::string& setup, uint32_t seed, int difficulty,
                                 const std::function<void()>& beforeOpen = nullptr) {
    gRandom.Seed(seed);
    if (!PrepareBattleSetup(setup, BATTLE_SETUP_X, BATTLE_SETUP_Y, 0)) return {"no set-up"};
    game->setup.difficulty = static_cast<uint8_t>(difficulty);
    if (beforeOpen) beforeOpen();
    manager->Open(0);
    std::vector<std::string> actions;
    for (int i = 0; i < 3000 && manager->winner == BATTLE_NO_WINNER_YET; ++i) {
      const int done = manager->actionsDone;
      EventMessage msg{};
      const int answer = manager->ProcessMessage(msg);
      // The action that ends the battle is an action too.
      if (manager->actionsDone != done) {
        actions.push_back(std::string(BattleActionName(manager->lastAction[0])) + " " +
                          std::to_string(manager->lastAction[1]) + " " +
                          std::to_string(manager->lastAction[2]));
      }
      if (answer == 2) break;
    }
    actions.push_back("winner " + std::to_string(manager->winner));
    manager->Close();
    return actions;
  }
};

TEST_F(AITacticsBattles, TwoComputerSidesFightToAWinnerAndOneSeedGivesTheSameActions) {
  for (const char* setup : {"duel", "seven", "wide4", "tactics"}) {
    for (int difficulty : {0, 2}) {
      SCOPED_TRACE(std::string(setup) + " difficulty " + std::to_string(difficulty));
      const std::vector<std::string> first = Fight(setup, 77, difficulty);
      ASSERT_GE(first.size(), 2u);
      EXPECT_NE(first.back(), "winner " + std::to_string(BATTLE_NO_WINNER_YET)) << "the battle ends";
      EXPECT_EQ(Fight(setup, 77, difficulty), first);
    }
  }
}

// The questions a person's seat was asked, answered yes.
std::vector<int>* gAsked = nullptr;
bool AnswerYes(int row, const char*, bool, int) {
  if (gAsked) gAsked->push_back(row);
  return true;
}

TEST_F(AITacticsBattles, AnExperiencedAttackerFacingAHostLeavesUnlessTheDifficultyIsTooLow) {
  // Four of the weakest (worth 4 x the kind's 100 x 1.2 for a stack still to act) against forty (40 x 240 x
  // 1.2, a tenth more as the enemy's): a share of 480 / 13,152 = 0.036, under the threshold of an attacker
  // without artifacts at every difficulty (0.16 - 0.06 at the top, 0.085 at 3, 0.04 at 0); but difficulty
  // 0 never leaves.
  struct Case {
    int difficulty;
    bool leaves;
  };
  for (const Case& c : {Case{4, true}, Case{3, true}, Case{0, false}}) {
    SCOPED_TRACE("difficulty " + std::to_string(c.difficulty));
    const std::vector<std::string> actions = Fight("retreat", 77, c.difficulty);
    ASSERT_GE(actions.size(), 2u);
    // The forty are quicker: they step forward before the four's first turn, which is their leaving.
    const auto leaving = std::find(actions.begin(), actions.end(), "retreat -1 -1");
    EXPECT_EQ(leaving != actions.end(), c.leaves) << ::testing::PrintToString(actions);
    if (c.leaves) {
      EXPECT_EQ(leaving + 2, actions.end()) << "leaving ends the battle";
      EXPECT_EQ(std::count_if(actions.begin(), leaving, [](const std::string& a) { return a.rfind("move", 0) == 0; }),
                leaving - actions.begin()) << "before any strike";
    }
    EXPECT_EQ(actions.back(), "winner 1");
    EXPECT_EQ(manager->fled[0], c.leaves ? 1 : 0);
    EXPECT_EQ(game->players[0].resources[RESOURCE_GOLD], 20000) << "a retreat costs nothing";
  }
}

TEST_F(AITacticsBattles, APersonsSeatInAutomaticCombatIsAskedAndSurrendersWhenItCanPay) {
  // The same battle with the attacker a person's seat, and its four worth 2000 gold each: the offer costs
  // half of 8000, the kingdom holds more than that and 2500, and the army is worth more still.
  gCreatureTable[0].cost[RESOURCE_GOLD] = 2000;
  std::vector<int> asked;
  gAsked = &asked;
  const CombatHooks savedHooks = gCombatHooks;
  gCombatHooks.askQuestion = AnswerYes;
  const std::vector<std::string> actions = Fight("retreat", 77, 4, [&] { manager->humanSeat[0] = 1; });
  gCombatHooks = savedHooks;
  gAsked = nullptr;
  ASSERT_GE(actions.size(), 2u);
  EXPECT_EQ(actions[actions.size() - 2], "surrender 4000 -1");
  EXPECT_EQ(actions.back(), "winner 1");
  EXPECT_EQ(asked, (std::vector<int>{414, 130})) << "leave at all, then the surrender offer";
  EXPECT_EQ(manager->fled[2], 1);
  EXPECT_EQ(game->players[0].resources[RESOURCE_GOLD], 16000);
  EXPECT_EQ(game->players[1].resources[RESOURCE_GOLD], 4000);
}

}  // namespace
