// Battles started from the map with a person in them, fought once on the combat screen (the sample art,
// the screen's hooks, a virtual clock) and once hidden from the same seed: the screen never steers the
// rules, so both give one result. The stacks fidget on screen (their idle delays are known), which is
// where a draw from the rules' stream would show.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "adventure/advmgr.h"
#include "adventure/creaturevisits.h"
#include "adventure/mapbattle.h"
#include "adventure/visitobject.h"
#include "base/random.h"
#include "combat/battlestack.h"
#include "combat/combatmgr.h"
#include "combat/combatwindow.h"
#include "game/army.h"
#include "game/map.h"
#include "shell/maindriver.h"
#include "shell/mousemgr.h"
#include "shell/preferences.h"
#include "shell/shellhooks.h"
#include "support/combat_fixture.h"
#include "support/sample_screen.h"
#include "support/virtual_clock.h"

namespace {

constexpr int kAttackerKind = 0;
constexpr int kDefenderKind = 14;

// What a battle from the map leaves behind.
struct Outcome {
  int winner = -2;
  std::vector<int32_t> attacker;  // kinds and counts of the attacking hero's army after the battle
  std::vector<int32_t> defender;  // the same of the defending army, or the monster's data word
  int64_t experience = 0;
  uint32_t randomState = 0;
  bool operator==(const Outcome& o) const {
    return winner == o.winner && attacker == o.attacker && defender == o.defender && experience == o.experience &&
           randomState == o.randomState;
  }
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  out << "winner " << o.winner << " experience " << o.experience << " random " << o.randomState << " attacker";
  for (int32_t v : o.attacker) out << ' ' << v;
  out << " defender";
  for (int32_t v : o.defender) out << ' ' << v;
  return out;
}

std::vector<int32_t> ArmyOf(const type_army& army) {
  std::vector<int32_t> values;
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    values.push_back(army.kind[i]);
    values.push_back(army.count[i]);
  }
  return values;
}

int gRoundsShown = 0;

// One game with a battle field of its own: the battle test's game, creature table and search, opened
// inside the screen test so that the screen and the game live together.
class MapFightGame : public BattleFieldTest {
 public:
  void Start() {
    SetUp();
    MakeMap(24, false);
    // Grass: the sample art's battle backdrop.
    for (type_map_cell& cell : game->map.cells) cell.terrainType = 2;
    for (int p = 0; p < MAX_PLAYERS; ++p) game->header.team[p] = static_cast<int8_t>(p);
    game->players[0].humanSeat = game->players[0].humanControlled = 1;
    for (int kind : {kAttackerKind, kDefenderKind}) {
      type_creature& c = Creature(kind);
      c.damageLow = 2;
      c.damageHigh = 7;
      c.armyValue = 10;
      c.speed = kind == kAttackerKind ? 6 : 5;
    }
    adventure.map = &game->map;
    keptAdventure = gpAdvManager;
    gpAdvManager = &adventure;
    ResetObjectVisitsForTests();
    ResetMapBattleForTests();
    ResetCreatureVisitsForTests();
    InstallObjectVisitHooks();
    InstallMapBattleHooks();
    gVisitServices.aiMapObjectValue = [](const type_hero&, uint32_t) { return int32_t{100}; };
  }
  void Stop() {
    ResetCreatureVisitsForTests();
    ResetMapBattleForTests();
    ResetObjectVisitsForTests();
    gpAdvManager = keptAdventure;
    TearDown();
  }
  type_hero& Hero(int id, int player, int x, int kind, int32_t count) {
    type_hero& hero = PlaceHero(id, player, x, 10, 0);
    hero.army.Clear();
    hero.army.Add(kind, count);
    return hero;
  }
  void TestBody() override {}
  type_game& Game() { return *game; }

  advManager adventure;
  advManager* keptAdventure = nullptr;
};

class MapBattleOnScreen : public SampleScreenTest {
 protected:
  void SetUp() override {
    SampleScreenTest::SetUp();
    keptHooks_ = gCombatHooks;
    keptPrefs_ = gPrefs;
    for (int kind : {kAttackerKind, kDefenderKind}) {
      keptAnim_.push_back(gCreatureAnimTable[kind]);
      // Fidgeting stacks: their idle timers are drawn at every action's end.
      gCreatureAnimTable[kind].idleTime = 9000;
      gCreatureAnimTable[kind].walkTime = 500;
      gCreatureAnimTable[kind].attackTime = 500;
    }
    gRoundsShown = 0;
  }
  void TearDown() override {
    gCombatHooks = keptHooks_;
    gPrefs = keptPrefs_;
    gCreatureAnimTable[kAttackerKind] = keptAnim_[0];
    gCreatureAnimTable[kDefenderKind] = keptAnim_[1];
    SampleScreenTest::TearDown();
  }

  // Opens a fresh game for one run: hidden, or shown on the combat screen fought by itself.
  void Open(MapFightGame& state, bool shown) {
    state.Start();
    // The game's set-up cleared the shell's hooks; the screen's own go back.
    InstallMouseHooks();
    gShellHooks.idleTick = IdleTick;
    gCombatHooks = keptHooks_;
    gPrefs.quickCombat = shown ? 0 : 1;
    gPrefs.battleSpeed = 2;
    if (shown) {
      InstallCombatScreenHooks();
      gCombatHooks.roundStarted = [](int) { ++gRoundsShown; };
      CreateCombatScreenBuffers();
    }
  }

  CombatHooks keptHooks_;
  Preferences keptPrefs_{};
  std::vector<type_creature_anim> keptAnim_;
};

TEST_F(MapBattleOnScreen, OneSeedGivesOneResultShownAndHidden) {
  Outcome outcomes[2];
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "shown" : "hidden");
    VirtualClock clock;
    MapFightGame state;
    Open(state, shown);
    type_hero& attacker = state.Hero(1, 0, 9, kAttackerKind, 30);
    type_hero& defender = state.Hero(2, 1, 10, kDefenderKind, 25);
    Outcome& o = outcomes[shown ? 1 : 0];
    o.winner = state.adventure.BattleFromMap(defender.Position(), &attacker, &attacker.army, 1, nullptr, &defender,
                                             &defender.army, 77, true, false);
    o.attacker = ArmyOf(attacker.army);
    o.defender = ArmyOf(defender.army);
    o.experience = attacker.experience;
    o.randomState = gRandom.State();
    if (shown) {
      EXPECT_GT(gRoundsShown, 1) << "the battle was fought on the screen over several rounds";
    }
    state.Stop();
  }
  EXPECT_NE(outcomes[0].winner, -2);
  EXPECT_EQ(outcomes[1], outcomes[0]);
}

TEST_F(MapBattleOnScreen, AScriptedMonsterFightHasOneResultShownAndHidden) {
  Outcome outcomes[2];
  for (bool shown : {false, true}) {
    SCOPED_TRACE(shown ? "shown" : "hidden");
    VirtualClock clock;
    MapFightGame state;
    Open(state, shown);
    type_hero& hero = state.Hero(1, 0, 9, kAttackerKind, 25);
    // Monsters that never flee and are not asked about: the visit fights at once.
    type_map_cell& cell = *state.Game().map.GetCell(10, 10, 0);
    cell.objectKind = OBJECT_KIND_MONSTER;
    cell.subtype = kDefenderKind;
    cell.objectData = static_cast<int32_t>(30u | (12u << MONSTER_DISPOSITION_SHIFT) | MONSTER_NEVER_FLEES);
    cell.flags |= CELL_ENTRY;
    SRand(4242);
    state.adventure.VisitObject(&hero, &cell, PackPosition(10, 10, 0), true);
    Outcome& o = outcomes[shown ? 1 : 0];
    o.winner = hero.owner;
    o.attacker = ArmyOf(hero.army);
    o.defender = {cell.objectKind, cell.objectData};
    o.experience = hero.experience;
    o.randomState = gRandom.State();
    if (shown) {
      EXPECT_GT(gRoundsShown, 1) << "the fight was fought on the screen over several rounds: " << o;
    }
    state.Stop();
  }
  EXPECT_EQ(outcomes[1], outcomes[0]);
}

}  // namespace
