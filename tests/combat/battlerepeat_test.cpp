// A battle is the same battle wherever it is fought: on a combat manager that fought others before it,
// and between two machines over the link.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "combat/battleactions.h"
#include "combat/combatmgr.h"
#include "combat/spell.h"
#include "combat/spelleffects.h"
#include "game/army.h"
#include "game/game.h"
#include "shell/eventmessage.h"
#include "support/battle_script.h"
#include "support/battle_setups.h"
#include "support/combat_fixture.h"

namespace {

using Army = std::vector<std::pair<int, int>>;

constexpr uint32_t kShooterFlag = 0x4;
constexpr int kBinderKind = 22;
constexpr int kShooterKind = 3;
constexpr int kDefenderKind = 14;

std::string Links(const type_stack_list& list) {
  std::string text;
  for (const type_stack_link& link : list)
    text += " " + std::to_string(link.side) + ":" + std::to_string(link.slot);
  return text;
}

// The per-battle rule state of one record, in words, for a comparison that names what differs.
std::string Record(const type_battle_stack& s) {
  std::ostringstream out;
  out << "kind " << s.kind << " count " << s.count << " raised " << s.temporarilyRaised << " damage "
      << s.damage << " hex " << s.hex << " facing " << s.facing << " flags " << s.creature.flags << " shots "
      << s.creature.shots << " forgetful " << s.forgetfulnessLevel << " retaliations " << s.retaliationsLeft
      << " life " << s.lifeRounds << " clone " << s.clone << "/" << s.cloneSource << " slot " << s.armySlot
      << " start " << s.startingCount << " binds" << Links(s.binds) << " boundBy" << Links(s.boundBy)
      << " auras" << Links(s.auraTargets) << " /" << Links(s.auraSources) << " effects";
  for (int32_t effect : s.effectList) out << " " << effect << "x" << s.effectDuration[effect];
  out << " levels";
  for (int effect = 0; effect < BATTLE_EFFECTS; ++effect) {
    if (s.effectLevel[effect]) out << " " << effect << "=" << s.effectLevel[effect];
  }
  return out.str();
}

struct Fought {
  std::vector<std::string> records;  // every record of both sides once the battle is set up
  std::vector<uint64_t> hashes;      // the battle after each action
  std::string end;
  type_army armies[2];
};

class BattleRepeat : public BattleFieldTest {
 protected:
  void SetUp() override {
    BattleFieldTest::SetUp();
    Creature(kBinderKind).speed = 4;
    Creature(kShooterKind, kShooterFlag).shots = 12;
    Creature(kDefenderKind).speed = 6;
  }

  type_hero& Hero(int side) { return game->heroes[side]; }

  // The duel with these armies (kind, count), opened hidden on the manager.
  void Open(combatManager& m, const Army& attacker, const Army& defender) {
    gpCombatManager = &m;
    ASSERT_NE(PrepareBattleSetup("duel", BATTLE_SETUP_X, BATTLE_SETUP_Y, 0), nullptr);
    for (int side = 0; side < 2; ++side) {
      type_army& army = Hero(side).army;
      army.Clear();
      const Army& stacks = side == 0 ? attacker : defender;
      for (size_t s = 0; s < stacks.size(); ++s) {
        army.kind[s] = stacks[s].first;
        army.count[s] = stacks[s].second;
      }
    }
    m.Open(0);
  }

  // The battle both tests fight: a binder and a shooter against two stacks, the computer player on both sides
  // to the end.
  Fought Fight(combatManager& m) {
    Fought fought;
    Open(m, {{kBinderKind, 10}, {kShooterKind, 10}}, {{kDefenderKind, 8}, {kDefenderKind, 8}});
    for (const auto& side : m.stacks) {
      for (const type_battle_stack& stack : side) fought.records.push_back(Record(stack));
    }
    BattleRunOptions options;
    options.fight = true;
    const std::vector<BattleScriptLine> none;
    ScriptedBattle run(m, none, options, nullptr);
    const BattleRunResult result = run.Run();
    fought.hashes = result.hashes;
    fought.end = BattleEndLine(m, result);
    fought.armies[0] = Hero(0).army;
    fought.armies[1] = Hero(1).army;
    m.Close();
    gpCombatManager = manager.get();
    return fought;
  }
};

TEST_F(BattleRepeat, ASecondBattleOnTheSameManagerIsTheBattleOnAFreshOne) {
  // The first battle leaves what its end does not settle: a temporary raise, a shooter forgetful at
  // level 2, a bind standing when the attacker retreats.
  Open(*manager, {{kBinderKind, 10}, {kShooterKind, 10}}, {{kDefenderKind, 8}, {kDefenderKind, 8}});
  type_battle_stack& binder = manager->stacks[0][0];
  type_battle_stack& shooter = manager->stacks[0][1];
  type_battle_stack& victim = manager->stacks[1][0];
  binder.temporarilyRaised = 3;
  shooter.ApplySpellEffect(kSpellForget, 3, 2, &Hero(1));
  ASSERT_FALSE(shooter.CanShoot());
  manager->ActivateStack(0, 0);
  binder.ApplyAttackAbility(victim);
  manager->PlayReactions(-1, false);
  ASSERT_TRUE(victim.HasEffect(EFFECT_BIND));
  ASSERT_EQ(binder.binds.size(), 1u);
  manager->SetPendingAction(BATTLE_ACTION_RETREAT, -1, -1, -1);
  EventMessage msg{};
  ASSERT_EQ(manager->ProcessMessage(msg), 2);
  ASSERT_EQ(manager->fled[0], 1);
  manager->Close();

  const Fought second = Fight(*manager);
  combatManager fresh;
  const Fought alone = Fight(fresh);
  ASSERT_EQ(second.records.size(), alone.records.size());
  for (size_t i = 0; i < alone.records.size(); ++i) {
    EXPECT_EQ(second.records[i], alone.records[i]) << (i < BATTLE_SLOTS ? "A" : "D") << i % BATTLE_SLOTS;
  }
  EXPECT_EQ(second.hashes, alone.hashes);
  EXPECT_EQ(second.end, alone.end);
  for (int side = 0; side < 2; ++side) {
    for (int a = 0; a < ARMY_SLOTS; ++a) {
      EXPECT_EQ(second.armies[side].kind[a], alone.armies[side].kind[a]) << side << " " << a;
      EXPECT_EQ(second.armies[side].count[a], alone.armies[side].count[a]) << side << " " << a;
    }
  }
}

TEST_F(BattleRepeat, AForgetfulShooterShootsAgainOnceTheEffectEnds) {
  Open(*manager, {{kShooterKind, 10}}, {{kDefenderKind, 8}});
  type_battle_stack& shooter = manager->stacks[0][0];
  ASSERT_TRUE(shooter.CanShoot());
  shooter.ApplySpellEffect(kSpellForget, 1, 2, &Hero(1));
  EXPECT_FALSE(shooter.CanShoot());
  EXPECT_TRUE(SideHasMeleeFighter(0));
  EXPECT_FALSE(SideHasShooter(0));
  shooter.RemoveSpellEffect(kSpellForget);
  EXPECT_TRUE(shooter.CanShoot());
  EXPECT_FALSE(SideHasMeleeFighter(0));
  EXPECT_TRUE(SideHasShooter(0));
  // The battlefield search marks the enemy it can shoot again.
  search.MarkReachableHexes(&shooter, 0, 127, false, -1);
  EXPECT_TRUE(manager->hexes[manager->stacks[1][0].hex].reachable);
  manager->Close();
}

// Both machines of a network battle draw from the seed each action carries; that seed continues the
// battle's own draws, so the battle over the link is the battle fought at one machine, every run.
TEST_F(BattleRepeat, ABattleOverTheLinkIsTheOneMachineBattleOnEveryRun) {
  BattleRunOptions options;
  options.fight = true;
  Open(*manager, {{0, 20}}, {{kDefenderKind, 15}});
  const std::vector<BattleScriptLine> none;
  ScriptedBattle run(*manager, none, options, nullptr);
  const BattleRunResult alone = run.Run();
  const std::string end = BattleEndLine(*manager, alone);
  manager->Close();
  ASSERT_TRUE(alone.ended);
  ASSERT_GT(alone.hashes.size(), 2u);
  FILE* quiet = fopen("/dev/null", "w");
  ASSERT_NE(quiet, nullptr);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE("run " + std::to_string(i + 1));
    BattleNetPairReport report;
    ASSERT_EQ(RunBattleNetPair("duel", none, options, -1, quiet, &report), 0);
    for (int machine = 0; machine < 2; ++machine) {
      EXPECT_EQ(report.hashes[machine], alone.hashes) << "machine " << machine;
      EXPECT_EQ(report.end[machine], end) << "machine " << machine;
    }
  }
  fclose(quiet);
}

}  // namespace
