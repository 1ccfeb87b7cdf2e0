// The battle's turn loop, its actions and the end of a battle, played through the combat manager's
// loop as the game runs it (hidden battles: every stack is the computer's unless a test sets the action).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ai/aibattle.h"
#include "ai/aicombat.h"
#include "ai/aitactics.h"
#include "base/random.h"
#include "combat/battleactions.h"
#include "combat/battleattack.h"
#include "combat/battleinput.h"
#include "combat/battleresult.h"
#include "combat/combathex.h"
#include "combat/combatmgr.h"
#include "combat/spell.h"
#include "combat/spelleffects.h"
#include "game/army.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "shell/eventmessage.h"
#include "shell/preferences.h"
#include "support/battle_setups.h"
#include "support/combat_fixture.h"
#include "support/general_texts.h"
#include "support/scoped_env.h"

namespace {

using Army = std::vector<std::pair<int, int>>;

class BattleTurn : public BattleFieldTest {
 protected:
  void TearDown() override {
    gRandom.ScriptForTests({});
    BattleFieldTest::TearDown();
  }

  type_hero& Hero(int side) { return game->heroes[side]; }

  // The duel's two heroes with these armies (kind, count), opened hidden.
  // `prepare` changes the heroes before the battle opens.
  void Open(const Army& attacker, const Army& defender, const std::string& setup = "duel",
            const std::function<void()>& prepare = nullptr) {
    ASSERT_NE(PrepareBattleSetup(setup, BATTLE_SETUP_X, BATTLE_SETUP_Y, 0), nullptr);
    if (prepare) prepare();
    for (int side = 0; side < 2; ++side) {
      type_army& army = Hero(side).army;
      army.Clear();
      const Army& stacks = side == 0 ? attacker : defender;
      for (size_t s = 0; s < stacks.size(); ++s) {
        army.kind[s] = stacks[s].first;
        army.count[s] = stacks[s].second;
      }
    }
    manager->Open(0);
  }

  std::string Active() const {
    return (manager->activeSide == 0 ? "A" : "D") + std::to_string(manager->activeSlot);
  }

  // One pass of the loop with the action given for the active stack (none: the computer's choice).
  int Pass(int kind = BATTLE_ACTION_NONE, int parameter1 = -1, int hex = -1, int parameter3 = -1) {
    if (kind != BATTLE_ACTION_NONE) manager->SetPendingAction(kind, parameter1, hex, parameter3);
    EventMessage msg{};
    return manager->ProcessMessage(msg);
  }

  // The stacks that act, in order, each doing the action.
  std::vector<std::string> Order(int turns, int kind = BATTLE_ACTION_SKIP) {
    std::vector<std::string> order;
    for (int i = 0; i < turns; ++i) {
      order.push_back(Active());
      Pass(kind);
    }
    return order;
  }

  type_battle_stack& Stack(int side, int slot) { return manager->stacks[side][slot]; }
};

TEST_F(BattleTurn, FastStacksActAtTwentyInSideAndSlotOrderAndTheSidesAlternate) {
  Creature(1).speed = 25;
  Creature(2).speed = 5;
  Creature(3).speed = 22;
  Creature(4).speed = 30;
  Creature(5).speed = 21;
  Creature(6).speed = 5;
  Open({{1, 5}, {2, 5}, {3, 5}}, {{4, 5}, {5, 5}, {6, 5}});
  // Speeds above 20 count as 20: the attacker's 25 before the defender's 30, slot order within a side.
  EXPECT_EQ(Order(7), (std::vector<std::string>{"A0", "D0", "A2", "D1", "A1", "D2", "A0"}));
  EXPECT_EQ(manager->round, 1) << "the seventh turn is the next round's first";
}

TEST_F(BattleTurn, WaitersActAfterEveryoneSlowestFirst) {
  Creature(1).speed = 7;
  Creature(2).speed = 3;
  Creature(3).speed = 5;
  Open({{1, 5}, {2, 5}}, {{3, 5}});
  EXPECT_EQ(Active(), "A0");
  Pass(BATTLE_ACTION_WAIT);
  EXPECT_EQ(Active(), "D0");
  Pass(BATTLE_ACTION_WAIT);
  EXPECT_EQ(Order(3), (std::vector<std::string>{"A1", "D0", "A0"}));
  EXPECT_EQ(manager->round, 1);
  EXPECT_EQ(manager->waitingPass, 0);
  EXPECT_EQ(Active(), "A0") << "a new round starts with the first pass";
}

TEST_F(BattleTurn, TheCartNeverActsAndTheCatapultGoesFirst) {
  // The castle's towers shoot every round: the attackers outlast them.
  Creature(0).speed = 9;
  Creature(0).hitPoints = 1000;
  Creature(14).speed = 8;
  Creature(CREATURE_CATAPULT).speed = 1;
  Creature(CREATURE_AMMO_CART, CREATURE_WAR_MACHINE).speed = 20;
  Open({{0, 5}}, {{14, 5}}, "siege0");
  bool catapultSeen = false;
  for (int round = 0; round < 3; ++round) {
    const int start = manager->round;
    EXPECT_EQ(Stack(manager->activeSide, manager->activeSlot).kind, CREATURE_CATAPULT) << "round " << round;
    while (manager->round == start) {
      const type_battle_stack& active = Stack(manager->activeSide, manager->activeSlot);
      ASSERT_NE(active.kind, CREATURE_AMMO_CART);
      catapultSeen |= active.kind == CREATURE_CATAPULT;
      Pass(BATTLE_ACTION_SKIP);
    }
  }
  EXPECT_TRUE(catapultSeen);
}

TEST_F(BattleTurn, GoodMoraleGivesABonusTurnAtOnceForDrawsUpToTheMorale) {
  Creature(0).speed = 6;
  Creature(14).speed = 5;
  for (int r = 1; r <= 24; ++r) {
    SCOPED_TRACE("r = " + std::to_string(r));
    Open({{0, 5}}, {{14, 5}});
    Hero(0).tempMorale = 3;
    manager->UpdateMoraleAndLuck();
    ASSERT_EQ(Stack(0, 0).GetMorale(), 3);
    ASSERT_EQ(Active(), "A0");
    gRandom.ScriptForTests({r - 1});  // RandomInRange(1, 24) answers 1 + the draw % 24
    Pass(BATTLE_ACTION_MOVE, -1, 87);
    EXPECT_EQ(gRandom.ScriptLeftForTests(), 0u);
    EXPECT_EQ(Active(), r <= 3 ? "A0" : "D0");
    manager->Close();
  }
}

TEST_F(BattleTurn, BadMoraleLosesThreeTurnsInTwelveAndNineInFortyEightForTheComputer) {
  Creature(0).speed = 6;
  Creature(14).speed = 5;
  for (bool human : {true, false}) {
    int lost = 0, tries = 0;
    for (int r = 0; r < 12; ++r) {
      for (int escape = 0; escape < 4; ++escape) {
        game->players[0].humanSeat = human ? 1 : 0;
        Open({{0, 5}}, {{14, 5}});
        Hero(0).tempMorale = -5;
        manager->UpdateMoraleAndLuck();
        ASSERT_EQ(Stack(0, 0).GetMorale(), -3);
        ASSERT_EQ(Active(), "A0");
        Pass(BATTLE_ACTION_SKIP);  // the defender's turn; the attacker's next turn is checked
        ASSERT_EQ(Active(), "D0");
        gRandom.ScriptForTests({r, escape});
        Pass(BATTLE_ACTION_SKIP);
        ++tries;
        // A lost turn passes the round on to the defender again.
        if (manager->round == 1 && Active() == "D0") ++lost;
        manager->Close();
      }
    }
    EXPECT_EQ(lost * (human ? 12 : 48), (human ? 3 : 9) * tries) << (human ? "human" : "computer");
  }
  game->players[0].humanSeat = 0;
}

TEST_F(BattleTurn, AShownBattleWithoutBattlefieldInputFightsThePersonsSideAsTheComputer) {
  Creature(0).speed = 6;
  Creature(14).speed = 5;
  game->players[0].humanSeat = 1;
  Open({{0, 5}}, {{14, 5}});
  manager->shown = 1;
  ASSERT_EQ(Active(), "A0");
  ASSERT_FALSE(manager->IsComputerControlled());
  ASSERT_EQ(gCombatHooks.handleInput, nullptr);
  Pass();
  EXPECT_EQ(Active(), "D0") << "the person's stack waited for input nothing gives";
  // With the battlefield's input installed and someone to give it, the person's turn is the input's:
  // nothing acts until it chooses.
  manager->Close();
  Open({{0, 5}}, {{14, 5}});
  manager->shown = 1;
  gCombatHooks.handleInput = [](EventMessage&) { return 1; };
  gBattleInputScripted = true;
  Pass();
  EXPECT_EQ(Active(), "A0");
  // Nobody at the machine (a run without a display): the computer fights on for the person.
  gBattleInputScripted = false;
  ScopedEnv headless("ARDENT_HEADLESS", "1");
  Pass();
  EXPECT_EQ(Active(), "D0") << "input installed but nobody to give it";
  gCombatHooks.handleInput = nullptr;
  manager->shown = 0;
  manager->Close();
  game->players[0].humanSeat = 0;
}

TEST_F(BattleTurn, DefendingAddsAFifthOfTheDefenceAtLeastOneAndOnlyOnce) {
  struct Case {
    int defence;
    int kind;
    int bonus;
    bool defending;
  };
  for (const Case& c : {Case{4, 0, 1, true}, Case{23, 0, 4, true}, Case{10, CREATURE_FIRST_AID_TENT, 0, false}}) {
    SCOPED_TRACE("defence " + std::to_string(c.defence) + " kind " + std::to_string(c.kind));
    Creature(0).defence = c.defence;
    Creature(CREATURE_FIRST_AID_TENT, CREATURE_WAR_MACHINE).defence = c.defence;
    Creature(0).speed = 20;
    Open({{0, 5}}, {{14, 5}}, "duel", [&] {
      Hero(0).primarySkill[1] = 0;
      if (c.kind == CREATURE_FIRST_AID_TENT) Hero(0).worn[15].id = 6;
    });
    const int slot = c.kind == CREATURE_FIRST_AID_TENT ? 1 : 0;
    ASSERT_EQ(Stack(0, slot).kind, c.kind);
    manager->ActivateStack(0, slot);
    const int before = Stack(0, slot).creature.defence;
    Pass(BATTLE_ACTION_DEFEND);
    EXPECT_EQ(Stack(0, slot).creature.defence - before, c.bonus);
    EXPECT_EQ((Stack(0, slot).creature.flags & STACK_DEFENDING) != 0, c.defending);
    // Defending again in the same turn finds the marks and changes nothing.
    manager->ActivateStack(0, slot);
    Pass(BATTLE_ACTION_DEFEND);
    EXPECT_EQ(Stack(0, slot).creature.defence - before, c.bonus);
    manager->Close();
  }
}

TEST_F(BattleTurn, ArtifactOneTwentyFiveRefusesRetreatAndSurrenderAndKeepsTheTurn) {
  for (int kind : {BATTLE_ACTION_RETREAT, BATTLE_ACTION_SURRENDER}) {
    Open({{0, 5}}, {{14, 5}});
    Hero(1).worn[5].id = ARTIFACT_NO_RETREAT;
    const std::string active = Active();
    const int32_t gold = game->players[0].resources[RESOURCE_GOLD] = 10000;
    EXPECT_EQ(Pass(kind, kind == BATTLE_ACTION_SURRENDER ? static_cast<int>(manager->GetSurrenderCost()) : -1), 1);
    EXPECT_EQ(manager->battleOver, 0);
    EXPECT_EQ(Active(), active);
    EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_NONE);
    EXPECT_EQ(game->players[0].resources[RESOURCE_GOLD], gold);
    manager->Close();
    Hero(1).worn[5].id = -1;
  }
}

TEST_F(BattleTurn, SurrenderMovesExactlyTheCostAndEndsTheBattleForTheOtherSide) {
  Creature(0).speed = 9;
  Creature(0).cost[RESOURCE_GOLD] = 70;
  Open({{0, 13}}, {{14, 5}});
  ASSERT_EQ(Active(), "A0");
  Hero(1).worn[0].id = 40;  // a capturable artifact stays with a loser who surrendered
  const int64_t cost = manager->GetSurrenderCost();
  EXPECT_EQ(cost, static_cast<int64_t>(Hero(0).GetSurrenderCostFactor() * (13 * 70 / 2)));
  game->players[0].resources[RESOURCE_GOLD] = 5000;
  game->players[1].resources[RESOURCE_GOLD] = 100;
  EXPECT_EQ(Pass(BATTLE_ACTION_SURRENDER, static_cast<int>(cost)), 2);
  EXPECT_EQ(game->players[0].resources[RESOURCE_GOLD], 5000 - cost);
  EXPECT_EQ(game->players[1].resources[RESOURCE_GOLD], 100 + cost);
  EXPECT_EQ(manager->winner, 1);
  EXPECT_EQ(gBattleSurrendered, 1);
  EXPECT_TRUE(manager->capturedArtifacts.empty());
  EXPECT_EQ(Hero(1).worn[0].id, 40);
  EXPECT_EQ(manager->experienceGained, manager->GetLossValue(0) - 500);
}

TEST_F(BattleTurn, KindsSeventyTwoAndSeventyThreeFlyBackAfterAStrike) {
  for (int kind : {72, 73, 3}) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    Creature(kind, CREATURE_FLIES).speed = 15;
    Creature(14).speed = 1;
    Open({{kind, 5}}, {{14, 50}});
    ASSERT_EQ(Active(), "A0");
    const int start = Stack(0, 0).hex;
    const int target = Stack(1, 0).hex;
    const int beside = target - 1;
    EXPECT_EQ(Pass(BATTLE_ACTION_MELEE, beside, target), 1);
    EXPECT_LT(Stack(1, 0).count * 10 - Stack(1, 0).damage, 500) << "the strike landed";
    EXPECT_EQ(Stack(0, 0).hex, kind == 3 ? beside : start);
    manager->Close();
  }
}

TEST_F(BattleTurn, TheBattleEndsWithItsWinner) {
  struct Case {
    const char* what;
    int winner;
  };
  for (const Case& c : {Case{"attacker retreats", 1}, Case{"defender wiped", 0}, Case{"both wiped", -1},
                        Case{"attacker left with a summoned stack only", -1}}) {
    SCOPED_TRACE(c.what);
    Open({{0, 5}}, {{14, 5}});
    Hero(0).worn[1].id = ARTIFACT_2;
    Hero(1).worn[1].id = ARTIFACT_2;
    const std::string what = c.what;
    if (what == "attacker retreats") {
      manager->ActivateStack(0, 0);
      EXPECT_EQ(Pass(BATTLE_ACTION_RETREAT), 2);
      EXPECT_EQ(gBattleRetreated, 1);
    } else {
      if (what != "defender wiped") Stack(0, 0).Kill();
      if (what == "attacker left with a summoned stack only") {
        ASSERT_GE(manager->AddStack(0, 5, 3, 120, CREATURE_SUMMONED, false), 0);
      }
      Stack(1, 0).Kill();
      EXPECT_EQ(Pass(), 2);
    }
    EXPECT_EQ(manager->battleOver, 1);
    EXPECT_EQ(manager->winner, c.winner);
    EXPECT_EQ(Hero(0).IsWearing(ARTIFACT_2), c.winner == 0) << "a defeated hero loses artifact 2";
    EXPECT_EQ(Hero(1).IsWearing(ARTIFACT_2), c.winner == 1);
    if (c.winner == -1) {
      EXPECT_EQ(manager->experienceGained, 0);
    }
    manager->Close();
    Hero(0).worn[1].id = Hero(1).worn[1].id = -1;
  }
}

TEST_F(BattleTurn, ASideOfOnlyTemporarilyRaisedCreaturesKeepsOne) {
  Open({{0, 5}, {2, 3}}, {{14, 5}});
  // Creatures a low resurrection raised leave at the end of the battle.
  Stack(0, 0).temporarilyRaised = 5;
  Stack(0, 1).temporarilyRaised = 3;
  Stack(1, 0).Kill();
  EXPECT_EQ(Pass(), 2);
  EXPECT_EQ(Hero(0).army.kind[0], ARMY_EMPTY);
  EXPECT_EQ(Hero(0).army.kind[1], 2);
  EXPECT_EQ(Hero(0).army.count[1], 1) << "the highest slot that had creatures keeps one";
}

TEST_F(BattleTurn, NecromancyRaisesIntoKindFiftySixOrTwoThirdsIntoFiftySeven) {
  struct Case {
    int killed;
    Army army;
    int kind;
  };
  Hero(0).AddSecondarySkill(SKILL_NECROMANCY, 1);
  for (const Case& c : {Case{1, {{0, 5}}, 56}, Case{60, {{0, 5}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {57, 2}}, 57},
                        Case{60, {{0, 5}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 2}}, -1}}) {
    SCOPED_TRACE("killed " + std::to_string(c.killed) + " kind " + std::to_string(c.kind));
    Open(c.army, {{14, 100}});
    Hero(0).AddSecondarySkill(SKILL_NECROMANCY, 1);
    const double factor = Hero(0).GetNecromancyFactor(true);
    ASSERT_GT(factor, 0.0);
    Stack(1, 0).TakeDamage(c.killed * 10);  // ten hit points a creature
    ASSERT_EQ(Stack(1, 0).count, 100 - c.killed);
    manager->ActivateStack(1, 0);
    EXPECT_EQ(Pass(BATTLE_ACTION_RETREAT), 2);
    ASSERT_EQ(manager->winner, 0);
    const int raised = std::max(1, static_cast<int>(factor * c.killed));
    if (c.kind == 56) {
      EXPECT_EQ(raised, 1) << "one kill raises one";
      EXPECT_EQ(Hero(0).army.kind[1], 56);
      EXPECT_EQ(Hero(0).army.count[1], 1);
    } else if (c.kind == 57) {
      ASSERT_GE(raised, 4);
      EXPECT_EQ(Hero(0).army.count[6], 2 + (2 * raised + 2) / 3);
      EXPECT_EQ(manager->raisedKind, 57);
    } else {
      EXPECT_EQ(manager->raisedCount, 0);
      EXPECT_EQ(Hero(0).army.count[6], 2);
    }
    manager->Close();
  }
}

TEST_F(BattleTurn, ALearningSpecialistOfLevelTwentyGainsThirtyPercentMore) {
  gHeroSpecialtyTable[0] = {SPECIALTY_SKILL, SKILL_LEARNING, {"", "", ""}};
  Open({{0, 50}}, {{14, 10}});
  Hero(0).AddSecondarySkill(SKILL_LEARNING, 3);
  Hero(0).heroLevel = 20;
  Stack(1, 0).TakeDamage(100);  // the whole stack: 10 creatures of 10 hit points
  Stack(1, 0).Kill();
  EXPECT_EQ(Pass(), 2);
  ASSERT_EQ(manager->winner, 0);
  EXPECT_EQ(manager->experienceGained, (10 * 10 + 500) * 13 / 10);
}

// A computer player that always wants to leave the battle, and otherwise plays as the program's.
class LeavingPlayer final : public BattleComputerPlayer {
 public:
  void ChooseStackAction(combatManager& m) override { GetTacticsBattleComputerPlayer().ChooseStackAction(m); }
  bool ShouldRetreat(combatManager&) override { return true; }
  void ConsiderHeroSpell(combatManager&) override {}
  void SimulateLosses(combatManager& m, type_army& a, type_army& d) override {
    GetTacticsBattleComputerPlayer().SimulateLosses(m, a, d);
  }
};

TEST_F(BattleTurn, AComputerSideNeverLeavesWhileAHeroWearsArtifactOneTwentyFive) {
  Open({{0, 1}}, {{14, 500}});
  manager->ActivateStack(0, 0);
  // A player that wants to leave is held by the artifact: the stack stays and the battle goes on.
  LeavingPlayer leaving;
  SetBattleComputerPlayer(&leaving);
  Hero(1).worn[5].id = ARTIFACT_NO_RETREAT;
  Pass();
  SetBattleComputerPlayer(nullptr);
  EXPECT_EQ(manager->battleOver, 0);
  EXPECT_EQ(manager->fled[0], 0);
}

TEST_F(BattleTurn, ALeadOfOnePlacesTheAttackerInColumnsOneToThree) {
  Open({{0, 5}}, {{14, 5}}, "tactics", [&] {
    Hero(0).skillLevel[19] = 1;  // basic tactics against none
  });
  ASSERT_EQ(manager->tacticsDifference, 1);
  std::vector<int> inside;
  for (int column = 0; column < COMBAT_COLUMNS; ++column) {
    if (!manager->IsOutsidePlacementZone(0, 5 * COMBAT_COLUMNS + column)) inside.push_back(column);
  }
  EXPECT_EQ(inside, (std::vector<int>{0, 1, 2, 3}));  // column 0 holds only war machines
  manager->tacticsDifference = -1;
  EXPECT_TRUE(manager->IsOutsidePlacementZone(1, 5 * COMBAT_COLUMNS + 12));
  EXPECT_FALSE(manager->IsOutsidePlacementZone(1, 5 * COMBAT_COLUMNS + 13));
}

TEST_F(BattleTurn, TheComputersTacticsPhaseEndsAtTheRoundStartAndTheFightBegins) {
  Creature(0).speed = 3;
  Creature(14).speed = 9;
  Open({{0, 5}}, {{14, 5}}, "tactics");
  ASSERT_EQ(manager->tacticsPhase, 1);
  EXPECT_EQ(Active(), "A0") << "only the leader places";
  Pass(BATTLE_ACTION_SKIP);
  EXPECT_EQ(manager->tacticsPhase, 0) << "nothing was placed: the computer ends the phase";
  EXPECT_EQ(manager->round, 0);
  EXPECT_EQ(Active(), "D0") << "the fight's first turn goes by speed";
}

TEST_F(BattleTurn, AQuickResultAlwaysEndsTheBattle) {
  // The simulation weighs creatures by their fight value.
  Creature(0).combatValue = Creature(14).combatValue = 100;
  Open({{0, 5}}, {{14, 6}});
  const int64_t attacker = manager->GetFightValue(0), defender = manager->GetFightValue(1);
  ASSERT_LT(attacker, defender);
  manager->QuickResolve();
  EXPECT_TRUE(manager->AnySideOut());
  EXPECT_TRUE(manager->SideHasWon(1));
  EXPECT_FALSE(manager->SideHasWon(0));
}

TEST_F(BattleTurn, AQuickResultTakesTheLossesOffTheCountsAsTheyStand) {
  // Ninety of the attacker's hundred fell before round 30; the quick result is the computer player's
  // simulated battle of the ten survivors against the five, which they win at some cost, and it brings
  // none of the dead back.
  Creature(0).combatValue = Creature(14).combatValue = 100;
  Open({{0, 100}}, {{14, 5}});
  ASSERT_EQ(Stack(0, 0).TakeDamage(900), 90);
  manager->QuickResolve();
  EXPECT_GE(Stack(0, 0).count, 1);
  EXPECT_LE(Stack(0, 0).count, 10);
  EXPECT_EQ(Stack(1, 0).count, 0);
  EXPECT_TRUE(Stack(1, 0).IsGone());
  EventMessage msg{};
  ASSERT_TRUE(manager->CheckBattleOver(msg));
  EXPECT_EQ(manager->winner, 0);
  EXPECT_EQ(Hero(0).army.count[0], Stack(0, 0).count);
}

// The computer player's strike and walk on a field it searches: what it can reach with its present speed,
// around what stands in the way.
TEST_F(BattleTurn, TheComputerStrikesOnlyWhatItsSearchReachesAndElseWalksTheWayThere) {
  struct Case {
    const char* what;
    bool wall;    // a wall of blocked hexes between the two, open at its ends
    bool slowed;  // slow takes the speed from 6 to 3
    int expected;
  } cases[] = {
      {"open field within the speed", false, false, BATTLE_ACTION_MELEE},
      {"behind a wall, its way longer than the speed", true, false, BATTLE_ACTION_MOVE},
      {"slowed below the distance", false, true, BATTLE_ACTION_MOVE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Creature(0).speed = 6;
    Open({{0, 5}}, {{14, 5}});
    for (int i = 0; i < static_cast<int>(manager->obstacles.size()); ++i) manager->RemoveObstacle(i);
    for (type_combat_hex& cell : manager->hexes) cell.flags &= ~HEX_OBSTACLE_BITS;
    type_battle_stack& stack = Stack(0, 0);
    type_battle_stack& target = Stack(1, 0);
    manager->ClearStackHexes(stack);
    manager->ClearStackHexes(target);
    // Row 5: the stack at column 3, the target at column 8 (five hexes).
    stack.hex = 5 * COMBAT_COLUMNS + 3;
    target.hex = 5 * COMBAT_COLUMNS + 8;
    manager->SetStackHexes(stack, stack.hex);
    manager->SetStackHexes(target, target.hex);
    if (c.wall) {
      for (int row = 2; row <= 8; ++row) manager->hexes[row * COMBAT_COLUMNS + 6].flags |= HEX_BLOCKED;
    }
    if (c.slowed) {
      stack.ApplySpellEffect(EFFECT_SLOW, 2, 3, nullptr);
      stack.slowFactor = 0.5f;
    }
    ASSERT_EQ(GetHexDistance(stack.hex, target.hex), 5);
    ASSERT_EQ(stack.GetSpeed(), c.slowed ? 3 : 6);
    ASSERT_EQ(Active(), "A0");
    manager->pendingAction = BATTLE_ACTION_NONE;
    AIMoveToAttack(stack, target);
    EXPECT_EQ(manager->pendingAction, c.expected);
    // What it chose is what the search lets it do this turn.
    const int destination = manager->pendingAction == BATTLE_ACTION_MELEE ? manager->actionParameters[0]
                                                                          : manager->actionParameters[1];
    ASSERT_TRUE(IsHexOnField(destination));
    const int targetSide = stack.targetSide;
    stack.targetSide = -1;
    EXPECT_TRUE(stack.CanReachHex(destination)) << "hex " << destination;
    stack.targetSide = targetSide;
    if (c.expected == BATTLE_ACTION_MELEE) {
      EXPECT_TRUE(AreHexesAdjacent(destination, target.hex));
      EXPECT_EQ(manager->actionParameters[1], target.hex);
    } else {
      EXPECT_LT(search.TurnsToReachHex(stack, destination), 2);
      EXPECT_NE(destination, stack.hex) << "it walks";
    }
    // Carried out, the turn moves the stack (and strikes when it chose to).
    const int before = target.GetTotalHitPoints(false);
    EventMessage msg{};
    manager->ExecuteAction(msg);
    EXPECT_EQ(stack.hex, destination);
    EXPECT_EQ(target.GetTotalHitPoints(false) < before, c.expected == BATTLE_ACTION_MELEE);
    manager->Close();
  }
}

std::vector<std::string>* LoggedLines() {
  static std::vector<std::string> lines;
  return &lines;
}

// The status log of a shown battle, caught for the test and put back afterwards.
class CaughtLog {
 public:
  CaughtLog() : saved_(gCombatHooks.addLogText) {
    LoggedLines()->clear();
    gCombatHooks.addLogText = [](const char* text) { LoggedLines()->push_back(text); };
  }
  ~CaughtLog() { gCombatHooks.addLogText = saved_; }
  CaughtLog(const CaughtLog&) = delete;
  CaughtLog& operator=(const CaughtLog&) = delete;
  bool Has(const std::string& line) const {
    return std::find(LoggedLines()->begin(), LoggedLines()->end(), line) != LoggedLines()->end();
  }

 private:
  void (*saved_)(const char*);
};

TEST_F(BattleTurn, AStackThatDrainsManaNamesTheHeroItDrainedInTheLog) {
  ScopedGeneralText texts({{374, "The %s drains mana from %s."}, {375, "The %s drain mana from %s."}});
  Creature(0).speed = 9;
  Creature(61).speed = 5;
  gCreatureTable[61].singularName = type_owned_text("Wraith");
  gCreatureTable[61].pluralName = type_owned_text("Wraiths");
  for (int count : {1, 4}) {
    SCOPED_TRACE(count);
    Open({{0, 5}}, {{61, count}}, "duel", [&] { snprintf(Hero(0).name, sizeof Hero(0).name, "Aldo"); });
    Hero(0).spellPoints = 7;
    manager->shown = 1;
    const CaughtLog log;
    ASSERT_EQ(Active(), "A0");
    Pass(BATTLE_ACTION_SKIP);
    manager->shown = 0;
    ASSERT_EQ(Active(), "D0");
    EXPECT_EQ(Hero(0).spellPoints, 5);
    EXPECT_TRUE(log.Has(count == 1 ? "The Wraith drains mana from Aldo." : "The Wraiths drain mana from Aldo."));
    manager->Close();
  }
}

TEST_F(BattleTurn, TheFireShieldsBurnIsLoggedAsADamageLineAgainstTheAttacker) {
  ScopedGeneralText texts({{377, "The %s does %d damage."},
                           {378, "The %s do %d damage."},
                           {379, "  One %s perishes."},
                           {380, "  %d %s perish."}});
  const type_spell savedShield = gSpellTable[kSpellFireShield];
  gSpellTable[kSpellFireShield].name = type_owned_text("Fire Shield");
  // Kind 53 burns a fifth of what it takes back at its attacker: 10 imps strike for 20 and take 4,
  // which kills one of hit points 3. No answer follows, so the burn is all the imps lose.
  Creature(1, CREATURE_NO_RETALIATION).speed = 15;
  gCreatureTable[1].hitPoints = 3;
  gCreatureTable[1].damageLow = gCreatureTable[1].damageHigh = 2;
  gCreatureTable[1].singularName = type_owned_text("Imp");
  gCreatureTable[1].pluralName = type_owned_text("Imps");
  Creature(53).speed = 1;
  Open({{1, 10}}, {{53, 100}});
  ASSERT_EQ(Active(), "A0");
  gPrefs.quickCombat = 0;
  manager->presented = true;
  // The flames play as the shield's reaction over the stack whose shield fired, while the attacker
  // winces: who reacts, with which animation, as the screen is asked.
  struct Reaction {
    int animation;
    bool shieldMarked, attackerMarked, attackerHit;
  };
  static std::vector<Reaction> reactions;
  static std::vector<int> stackEffects;
  reactions.clear();
  stackEffects.clear();
  const BattleAnimationHooks keptAnimations = gBattleAnimationHooks;
  const auto keptStackEffect = gCombatHooks.playStackEffect;
  gBattleAnimationHooks.playReactions = [](int animation, bool) {
    const type_battle_stack& attacker = gpCombatManager->stacks[0][0];
    reactions.push_back({animation, gpCombatManager->stacks[1][0].hitMarker != 0, attacker.hitMarker != 0,
                         attacker.wasHit != 0});
  };
  gCombatHooks.playStackEffect = [](int animation, const type_battle_stack&) {
    stackEffects.push_back(animation);
  };
  const CaughtLog log;
  const int target = Stack(1, 0).hex;
  EXPECT_EQ(Pass(BATTLE_ACTION_MELEE, target - 1, target), 1);
  gBattleAnimationHooks = keptAnimations;
  gCombatHooks.playStackEffect = keptStackEffect;
  manager->presented = false;
  gPrefs.quickCombat = 1;
  EXPECT_EQ(Stack(1, 0).GetTotalHitPoints(false), 1000 - 20);
  EXPECT_EQ(Stack(0, 0).count, 9);
  EXPECT_TRUE(log.Has("The Fire Shield does 4 damage.  One Imp perishes."));
  const auto flames =
      std::find_if(reactions.begin(), reactions.end(), [](const Reaction& r) { return r.animation == 11; });
  ASSERT_NE(flames, reactions.end()) << "the shield's reaction plays with its animation";
  EXPECT_TRUE(flames->shieldMarked) << "over the stack whose shield fired";
  EXPECT_FALSE(flames->attackerMarked);
  EXPECT_TRUE(flames->attackerHit) << "the attacker winces in the same reaction";
  EXPECT_EQ(std::count(stackEffects.begin(), stackEffects.end(), 11), 0)
      << "no effect of its own on the attacker";
  gSpellTable[kSpellFireShield] = savedShield;
}

TEST_F(BattleTurn, ArmourTakesWholeHundredthsOffAStrike) {
  // 10 creatures strike for 20 at even attack and defence; the defender's hero takes 5 % off by level.
  Creature(1, CREATURE_NO_RETALIATION).speed = 15;
  gCreatureTable[1].damageLow = gCreatureTable[1].damageHigh = 2;
  Creature(14).speed = 1;
  const int taken[4] = {20, 19, 18, 17};
  for (int level = 0; level < 4; ++level) {
    SCOPED_TRACE("armour level " + std::to_string(level));
    Open({{1, 10}}, {{14, 100}}, "duel", [&] { Hero(1).AddSecondarySkill(23, level); });
    ASSERT_EQ(Active(), "A0");
    const int target = Stack(1, 0).hex;
    EXPECT_EQ(Pass(BATTLE_ACTION_MELEE, target - 1, target), 1);
    EXPECT_EQ(1000 - Stack(1, 0).GetTotalHitPoints(false), taken[level]);
    manager->Close();
  }
}

TEST_F(BattleTurn, ABerserkStackGoesForTheNearestStackItCanReach) {
  // A friend three hexes away stands walled in; the enemy across the field is the one the berserk
  // stack can reach, so it is the one it attacks.
  Creature(0).speed = 20;
  Creature(14).speed = 1;
  Open({{0, 5}}, {{14, 5}});
  for (int i = 0; i < static_cast<int>(manager->obstacles.size()); ++i) manager->RemoveObstacle(i);
  for (type_combat_hex& cell : manager->hexes) cell.flags &= ~HEX_OBSTACLE_BITS;
  ASSERT_EQ(Active(), "A0");
  type_battle_stack& berserk = Stack(0, 0);
  type_battle_stack& enemy = Stack(1, 0);
  const int walled = berserk.hex + 3;
  const int friendSlot = manager->AddStack(0, 2, 5, walled, 0, false);
  ASSERT_GE(friendSlot, 0);
  for (int d = 0; d < COMBAT_DIRECTIONS; ++d) manager->hexes[GetHexNeighbour(walled, d)].flags |= HEX_BLOCKED;
  ASSERT_LT(GetHexDistance(berserk.hex, walled), GetHexDistance(berserk.hex, enemy.hex));
  berserk.ApplySpellEffect(EFFECT_BERSERK, 1, 0, nullptr);
  const int enemyBefore = enemy.GetTotalHitPoints(false);
  Pass();
  EXPECT_LT(enemy.GetTotalHitPoints(false), enemyBefore) << "the enemy was struck";
  EXPECT_EQ(Stack(0, friendSlot).GetTotalHitPoints(false), 50);
  EXPECT_FALSE(berserk.HasEffect(EFFECT_BERSERK)) << "acting ends the rage";
}

TEST_F(BattleTurn, ThePoisonOfTheRoundAndTheRegenerationOfTheTurnAreToldInTheStatusLog) {
  ScopedGeneralText texts({{371, "The %s regenerates."},
                           {372, "The %s regenerate."},
                           {562, "The %s is poisoned."},
                           {563, "The %s are poisoned."}});
  gCreatureTable[0].pluralName = type_owned_text("Archers");
  gCreatureTable[60].pluralName = type_owned_text("Trolls");
  Creature(0, CREATURE_LIVING).speed = 20;
  Creature(60, CREATURE_LIVING | CREATURE_NO_RETALIATION).speed = 5;
  Open({{0, 5}}, {{60, 5}});
  for (int i = 0; i < static_cast<int>(manager->obstacles.size()); ++i) manager->RemoveObstacle(i);
  for (type_combat_hex& cell : manager->hexes) cell.flags &= ~HEX_OBSTACLE_BITS;
  Stack(0, 0).ApplySpellEffect(EFFECT_POISON, 3, 0, nullptr);  // as a poisoning strike leaves it
  gPrefs.quickCombat = 0;
  manager->shown = 1;
  manager->presented = true;
  const CaughtLog log;
  // The archers wound the trolls' top creature; the trolls' turn heals it.
  ASSERT_EQ(Active(), "A0");
  const int target = Stack(1, 0).hex;
  Pass(BATTLE_ACTION_MELEE, target - 1, target);
  ASSERT_EQ(Active(), "D0");
  EXPECT_EQ(Stack(1, 0).damage, 0);
  EXPECT_TRUE(log.Has("The Trolls regenerate.")) << "the trolls' turn";
  // The next round's start poisons the archers.
  const int hitPoints = Stack(0, 0).creature.hitPoints;
  Pass(BATTLE_ACTION_SKIP);
  EXPECT_EQ(manager->round, 1);
  EXPECT_LT(Stack(0, 0).creature.hitPoints, hitPoints);
  EXPECT_TRUE(log.Has("The Archers are poisoned.")) << "the round's start";
  manager->presented = false;
  manager->shown = 0;
  gPrefs.quickCombat = 1;
}

}  // namespace
