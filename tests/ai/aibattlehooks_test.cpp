// The map's battles with the program's hooks installed: two computer sides fight through the
// simulated battle, and a computer hero spreads its stacks before a battle a person fights.
#include "ai/aibattlehooks.h"

#include <gtest/gtest.h>

#include <string>

#include "adventure/advmgr.h"
#include "adventure/mapbattle.h"
#include "ai/aisimbattle.h"
#include "ai/aisplit.h"
#include "combat/combatmgr.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "shell/winmgr.h"
#include "support/game_fixture.h"
#include "support/plain_creatures.h"

// Starts battles from the map and watches which way they go. The program's hooks are installed on
// top of the map's, then the combat service is replaced by a recorder. A battle with a person in
// it therefore leaves both armies as text in gFought, while one between two computer heroes is
// simulated and leaves the text empty. The tests read that text or the heroes afterwards.
void InstallProgramHooks();

namespace aibattlehooks_test {

namespace {

constexpr int kWalker = 118, kArcher = 119;
// Kept outside the fixture because the recording lambda captures nothing.
std::string gFought;

// Writes each filled slot as kind:count and a space, in slot order, so a split stack shows up as
// two entries. A negative kind marks an empty slot.
std::string Text(const type_army& army) {
  std::string text;
  for (int i = 0; i < ARMY_SLOTS; ++i)
    if (army.kind[i] >= 0) text += std::to_string(army.kind[i]) + ":" + std::to_string(army.count[i]) + " ";
  return text;
}

class ComputerBattleHooks : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeMap(20, false);
    for (int p = 0; p < MAX_PLAYERS; ++p) game->header.team[p] = static_cast<int8_t>(p);
    manager.map = &game->map;
    gpAdvManager = &manager;
    gpWindowManager = &windows;
    ResetMapBattleForTests();
    InstallMapBattleHooks();
    InstallProgramHooks();
    gFought.clear();
    // Set after both installers so that they cannot replace it. It records the armies without
    // fighting, so they take no losses here.
    gMapBattleServices.runCombat = [](combatManager& m) {
      gFought = Text(*m.armies[0]) + "| " + Text(*m.armies[1]);
    };
    MakePlainCreatures({kWalker, kArcher}, 6, kArcher);
    SetCurrentPlayer(0);
  }
  void TearDown() override {
    ResetMapBattleForTests();
    // The globals point at members of this fixture and must let go of them before it is destroyed.
    gpCombatManager = keptCombat;
    gpWindowManager = nullptr;
    gpAdvManager = keptManager;
    GameTest::TearDown();
  }
  type_hero& Hero(int id, int owner, int x, std::initializer_list<std::pair<int, int>> stacks) {
    type_hero& h = PlaceHero(id, owner, x, 5, 0);
    h.heroLevel = 1;  // the level its experience gives: no level-up after the battle
    h.army.Clear();
    int slot = 0;
    for (const auto& [kind, count] : stacks) h.army.Add(kind, count, slot++);
    return h;
  }
  void Person(int player) { game->players[player].humanSeat = game->players[player].humanControlled = 1; }
  int Battle(type_hero& attacker, type_hero& defender) {
    gpCombatManager = &combat;
    return manager.BattleFromMap(defender.Position(), &attacker, &attacker.army, defender.owner, nullptr,
                                 &defender, &defender.army, 7, removeLoser, false);
  }
  bool removeLoser = true;
  // Member initialisers run before SetUp, so these two fields hold the globals as they were before
  // the fixture replaced them.
  advManager* keptManager = gpAdvManager;
  combatManager* keptCombat = gpCombatManager;
  advManager manager;
  heroWindowManager windows;
  combatManager combat;
};

TEST_F(ComputerBattleHooks, TwoComputerHeroesFightThroughTheSimulatedBattle) {
  EXPECT_EQ(gMapBattleServices.simulateBattle, &SimulateBattle);
  type_hero& attacker = Hero(1, 0, 5, {{kWalker, 40}});
  type_hero& defender = Hero(2, 1, 6, {{kWalker, 10}});
  // The attacker wins with 40 against 10, and the call reports that as 0.
  EXPECT_EQ(Battle(attacker, defender), 0);
  EXPECT_TRUE(gFought.empty()) << "no battlefield";
  EXPECT_EQ(game->players[1].FindHero(2), -1) << "the beaten hero left play";
  EXPECT_GT(attacker.army.count[0], 0);
  EXPECT_LT(attacker.army.count[0], 40) << "the winner paid for it";
}

TEST_F(ComputerBattleHooks, AComputerAttackerSpreadsItsShootersBeforeAPersonsBattle) {
  Person(1);
  type_hero& attacker = Hero(1, 0, 5, {{kArcher, 100}});
  type_hero& defender = Hero(2, 1, 6, {{kWalker, 10}});
  Battle(attacker, defender);
  // The 100 archers enter as two stacks of 50, while the person's walkers stay in one.
  EXPECT_EQ(gFought, "119:50 119:50 | 118:10 ");
}

TEST_F(ComputerBattleHooks, APersonsHeroNeverSplitsAndAComputerDefenderOnlyWithBetterTactics) {
  Person(0);
  removeLoser = false;  // the same two heroes fight again
  type_hero& attacker = Hero(1, 0, 5, {{kArcher, 100}});
  type_hero& defender = Hero(2, 1, 6, {{kWalker, 10}});
  Battle(attacker, defender);
  EXPECT_EQ(gFought, "119:100 | 118:10 ") << "the person's archers stay whole";
  // Now the computer's defender gets the 100 archers, so a split would show to the right of the
  // bar.
  attacker.army.count[0] = 10;
  defender.army.Clear();
  defender.army.Add(kArcher, 100, 0);
  Battle(attacker, defender);
  EXPECT_EQ(gFought, "119:10 | 119:100 ") << "equal tactics";
  // One level more than the attacker is enough, and the same 100 archers split into 50 and 50.
  defender.skillLevel[SKILL_TACTICS] = 1;
  Battle(attacker, defender);
  EXPECT_EQ(gFought, "119:10 | 119:50 119:50 ");
}

}  // namespace

}  // namespace aibattlehooks_test
