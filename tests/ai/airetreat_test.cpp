// The computer side's leave-the-battle test and the arrow towers' choice of target, on small fields of
// the test's own: the threshold table, every early "no", the hopeless siege, a side wiped out in the
// simulated round, and the towers' weighing of reach and worth.
#include "ai/airetreat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ai/aicombattrace.h"
#include "ai/aispellcaster.h"
#include "base/random.h"
#include "combat/battleactions.h"
#include "combat/combatmgr.h"
#include "combat/siegehexes.h"
#include "combat/spelleffects.h"
#include "game/artifact.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/town.h"
#include "support/combat_fixture.h"

namespace airetreat_test {

namespace {

constexpr int kRow = 5 * COMBAT_COLUMNS;

TEST(AIRetreatThreshold, FollowsDifficultySideWorthAndExperience) {
  struct Case {
    int difficulty, side, worth, experience;
    float u;
  };
  for (const Case& c : {Case{4, 0, 3000, 0, 0.14f}, Case{4, 0, 3000, 200000, 0.16f}, Case{2, 1, 20000, 0, 0.16f},
                        Case{0, 1, 0, 0, 0.10f}, Case{1, 0, 6000, 0, 0.105f}, Case{4, 0, 3000, 199999, 0.14f},
                        Case{4, 1, 0, 0, 0.16f}, Case{3, 0, 10001, 0, 0.145f}, Case{4, 0, 0, 400000, 0.13f}}) {
    SCOPED_TRACE(std::to_string(c.difficulty) + " side " + std::to_string(c.side) + " W " +
                 std::to_string(c.worth) + " exp " + std::to_string(c.experience));
    EXPECT_NEAR(AIRetreatThreshold(c.difficulty, c.side, c.worth, c.experience), c.u, 1e-6f);
  }
}

TEST(AISpellReserveScale, GrowsWithTheWholeCastsAndStopsAtSeven) {
  EXPECT_DOUBLE_EQ(AISpellReserveScale(10, 10), 1.0);
  EXPECT_DOUBLE_EQ(AISpellReserveScale(19, 10), 1.0) << "whole casts only";
  EXPECT_NEAR(AISpellReserveScale(60, 10), 2.449, 0.001);
  EXPECT_DOUBLE_EQ(AISpellReserveScale(69, 10), std::sqrt(6.0));
  EXPECT_DOUBLE_EQ(AISpellReserveScale(70, 10), 2.5);
  EXPECT_DOUBLE_EQ(AISpellReserveScale(700, 10), 2.5);
}

class AIRetreat : public BattleFieldTest {
 protected:
  void SetUp() override {
    BattleFieldTest::SetUp();
    gpCombatManager = manager.get();
    manager->fortLevel = FORT_NONE;
    Baseline();
  }
  // Two computer heroes with something to lose, owners with two towns and gold, the top difficulty.
  void Baseline() {
    game->setup.difficulty = 4;
    game->victory.kind = CONDITION_NONE;
    for (int side = 0; side < 2; ++side) {
      type_hero& hero = game->heroes[side];
      hero.id = side;
      hero.experience = 5000;
      hero.worn[5].id = -1;
      manager->heroes[side] = &hero;
      manager->owners[side] = side;
      manager->humanSeat[side] = 0;
      game->players[side].townCount = 2;
      game->players[side].resources[RESOURCE_GOLD] = 100000;
    }
  }
  void TearDown() override {
    gAICombatTrace = {};
    BattleFieldTest::TearDown();
  }

  type_battle_stack& Place(int side, int slot, int kind, int hex, int count, int speed = 5, int hitPoints = 10) {
    type_creature& c = Creature(kind);
    c.hitPoints = hitPoints;
    c.speed = speed;
    c.attack = 5;
    c.defence = 5;
    c.damageLow = 2;
    c.damageHigh = 2;
    c.combatValue = 100;
    c.cost[RESOURCE_GOLD] = 10;
    type_battle_stack& s = PlaceStack(side, slot, kind, hex, speed, 0);
    s.count = count;
    s.startingCount = count;
    return s;
  }
  // One of the early "no"s of the leave test.
  void Hold(int which) {
    switch (which) {
      case 0: game->setup.difficulty = 0; break;
      case 1: game->heroes[1].worn[5].id = ARTIFACT_NO_RETREAT; break;
      case 2: game->heroes[0].worn[5].id = ARTIFACT_NO_RETREAT; break;
      case 3: game->heroes[0].experience = 1999; break;
      case 4: manager->heroes[0] = nullptr; break;
      case 5: game->players[0].townCount = 0; break;
      case 6: game->players[0].resources[RESOURCE_GOLD] = 2500; break;
      default:
        game->victory.kind = VICTORY_DEFEAT_HERO;
        game->victory.targetHero = 0;
        break;
    }
  }
  void ToAct(int side, int slot) {
    manager->activeSide = manager->sideToAct = side;
    manager->activeSlot = slot;
  }
};

TEST_F(AIRetreat, AWeakSideLeavesAndEveryEarlyNoHoldsItBack) {
  Place(0, 0, 20, kRow + 2, 5);
  Place(1, 0, 21, kRow + 14, 200);
  ToAct(0, 0);
  float threshold = -1, share = -1;
  static float* seen[2];
  seen[0] = &threshold;
  seen[1] = &share;
  gAICombatTrace.retreatTest = [](float u, float s) {
    *seen[0] = u;
    *seen[1] = s;
  };
  EXPECT_TRUE(manager->AIShouldRetreat());
  EXPECT_NEAR(threshold, 0.10f, 1e-6f) << "experience 5000 and no artifacts: 0.16 - 0.06 for the attacker";
  EXPECT_LT(share, 0.05f);

  const char* const holds[] = {"difficulty 0", "artifact 125 on the enemy hero", "artifact 125 on its own hero",
                                "little to lose", "no hero", "no town", "too little gold",
                                "the hero is the scenario's target"};
  for (int hold = 0; hold < 8; ++hold) {
    SCOPED_TRACE(holds[hold]);
    Hold(hold);
    EXPECT_FALSE(manager->AIShouldRetreat());
    Baseline();
    EXPECT_TRUE(manager->AIShouldRetreat());
  }
  // A human seat in automatic combat skips the difficulty test.
  game->setup.difficulty = 0;
  manager->humanSeat[0] = 1;
  EXPECT_TRUE(manager->AIShouldRetreat());
}

TEST_F(AIRetreat, TheCoinOfDifficultyOneIsARuleDraw) {
  Place(0, 0, 20, kRow + 2, 5);
  Place(1, 0, 21, kRow + 14, 200);
  ToAct(0, 0);
  game->setup.difficulty = 1;
  gRandom.ScriptForTests({49, 50});
  EXPECT_FALSE(manager->AIShouldRetreat()) << "r = 50: stays";
  EXPECT_TRUE(manager->AIShouldRetreat()) << "r = 51: goes on to the test";
  gRandom.ScriptForTests({});
}

TEST_F(AIRetreat, ASideWipedOutInTheSimulatedRoundLeavesWithoutGold) {
  // One creature beside two hundred: the round's answer finishes it.
  Place(0, 0, 20, kRow + 7, 1);
  Place(1, 0, 21, kRow + 8, 200);
  ToAct(0, 0);
  game->players[0].resources[RESOURCE_GOLD] = 0;
  EXPECT_TRUE(manager->AIShouldRetreat());
  // With a living stack far away the gold test decides: no gold, no leaving.
  Place(0, 1, 22, kRow + COMBAT_COLUMNS * 4 + 0, 1);
  EXPECT_FALSE(manager->AIShouldRetreat());
}

TEST_F(AIRetreat, ATownsDefenderStaysAndAClosedCastleWithoutReachIsHopeless) {
  Place(0, 0, 20, kRow + 2, 500);
  Place(1, 0, 21, kRow + 14, 5);
  type_town town;
  town.faction = 0;
  manager->town = &town;
  ToAct(1, 0);
  // The defender, even outnumbered, keeps its owner's only town, and any town but faction 6 with 17.
  game->players[1].townCount = 1;
  EXPECT_FALSE(manager->AIShouldRetreat());
  game->players[1].townCount = 2;
  EXPECT_FALSE(manager->AIShouldRetreat());
  town.faction = 6;
  town.usable = 1ull << 17;
  EXPECT_TRUE(manager->AIShouldRetreat());

  // The attacker before a closed castle with nothing that flies, shoots or breaks walls, every wall
  // standing and the defenders behind them: hopeless, whatever little the hero has to lose.
  Place(0, 0, 20, kRow + 2, 5);
  manager->fortLevel = FORT_FORT;
  manager->gateState = GATE_CLOSED;
  for (int section : {6, 8, 10, 12}) manager->wallHitPoints[section] = 10;
  ToAct(0, 0);
  game->heroes[0].experience = 0;
  EXPECT_TRUE(manager->AIIsSiegeHopeless());
  EXPECT_TRUE(manager->AIShouldRetreat());
  manager->wallHitPoints[8] = 0;
  EXPECT_FALSE(manager->AIIsSiegeHopeless()) << "a breach";
  manager->wallHitPoints[8] = 10;
  manager->stacks[0][0].creature.flags |= CREATURE_FLIES;
  EXPECT_FALSE(manager->AIIsSiegeHopeless()) << "a flyer";
  manager->stacks[0][0].creature.flags &= ~CREATURE_FLIES;
  manager->gateState = GATE_OPEN;
  EXPECT_FALSE(manager->AIIsSiegeHopeless()) << "an open gate";
  EXPECT_FALSE(manager->AIShouldRetreat()) << "and the hero has too little to lose";
}

class AITowers : public AIRetreat {
 protected:
  void SetUp() override {
    AIRetreat::SetUp();
    scores.assign(BATTLE_SLOTS, -1);
    gScores = &scores;
    gAICombatTrace.towerScore = [](int slot, int score) { (*gScores)[slot] = score; };
  }
  std::vector<int> scores;
  static std::vector<int>* gScores;
};
std::vector<int>* AITowers::gScores = nullptr;

TEST_F(AITowers, ReachWeighsTheWorth) {
  // The defender is strong enough that the attacker's losses count by worth, not by the head.
  Place(1, 0, 21, kRow + 14, 300, 1);
  Place(0, 0, 20, kRow + 12, 10, 2);          // 2 hexes at speed 2: 1 turn
  Place(0, 1, 20, kRow + 8, 10, 2);           // 6 hexes at speed 2: 3 turns
  Place(0, 2, 20, kRow + 0, 10, 1);           // 13 hexes at speed 1: more than 5 turns
  ToAct(1, 0);
  EXPECT_EQ(manager->AIChooseTowerTarget(30), 0);
  ASSERT_GT(scores[1], 0);
  EXPECT_NEAR(scores[0], 3 * scores[1], 2) << "one turn against three";
  EXPECT_NEAR(scores[0], 5 * scores[2], 4) << "beyond five turns a fifth";
}

TEST_F(AITowers, AStackThatReachesNoTargetCountsAFifth) {
  Place(1, 0, 21, kRow + 14, 300, 1);
  Place(0, 0, 20, kRow + 12, 10, 2);                       // 2 hexes at speed 2: 1 turn
  Place(0, 1, 20, kRow + 2 * COMBAT_COLUMNS + 4, 10, 0);  // it cannot move: no target in reach at all
  ToAct(1, 0);
  EXPECT_EQ(manager->AIChooseTowerTarget(30), 0);
  ASSERT_GT(scores[1], 0);
  EXPECT_NEAR(scores[0], 5 * scores[1], 4) << "the same worth, a fifth of it without a target in reach";
}

TEST_F(AITowers, EqualScoresGoToTheLaterStack) {
  Place(1, 0, 21, kRow + 14, 300, 1);
  // Twins two rows above and two rows below the defender: the same reach, the same worth.
  Place(0, 0, 20, kRow - 2 * COMBAT_COLUMNS + 12, 10, 2);
  Place(0, 1, 20, kRow + 2 * COMBAT_COLUMNS + 12, 10, 2);
  ToAct(1, 0);
  const int chosen = manager->AIChooseTowerTarget(30);
  ASSERT_EQ(scores[0], scores[1]);
  EXPECT_EQ(chosen, 1);
}

TEST_F(AITowers, NoAttackerNoShot) {
  Place(1, 0, 21, kRow + 14, 300);
  EXPECT_EQ(manager->AIChooseTowerTarget(30), -1);
}

}  // namespace

}  // namespace airetreat_test
