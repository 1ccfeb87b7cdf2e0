/*
 * Checks how a battle is set up, opened, closed and written back, and then a few rules of the
 * field itself. A manager test fills heroes, armies and towns in the shared game, hands them to
 * InitCombat (through Fight or PrepareBattleSetup) and reads the manager's fields, usually after
 * Open has placed stacks and obstacles. Close comes before the next battle on the same manager,
 * and globals such as the hooks and the network flag are put back by the tests that change them.
 * The second fixture opens no battle: it sets up the hexes and places stacks by hand, so one rule
 * can be checked at a time.
 */
#include "combat/combatmgr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/random.h"
#include "combat/battleresult.h"
#include "combat/spell.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/town.h"
#include "shell/maindriver.h"
#include "shell/preferences.h"
#include "support/battle_setups.h"
#include "support/combat_fixture.h"

namespace {

// The surface cell shared by Fight and Town, so that a town and the battle fought over it have the
// same position.
constexpr int kX = 10, kY = 12;

// Hero, Fill and Town prepare the inputs, Fight runs them through InitCombat and Open, and Hexes
// and Kinds read the placed stacks back in slot order. Stacks are compared as whole lists, so a
// missing, extra or reordered stack fails a test.
class CombatManagerTest : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    // The tests below use coordinates up to 35 and level 1, so the map needs both this size and
    // its second level.
    MakeMap(36, true);
  }

  // Resets the identity, owner, level and army of a hero of the game. Artifacts, skills, flags and
  // primary skills keep their values, so a test that opens several battles with the same hero must
  // clear those itself.
  type_hero& Hero(int id, int owner) {
    type_hero& hero = game->heroes[id];
    hero.id = id;
    hero.owner = static_cast<int8_t>(owner);
    hero.heroLevel = 1;
    hero.army.Clear();
    return hero;
  }
  // Gives each listed slot its own kind and count, so that a stack on the field can be traced to
  // its slot: slot 2 with the default kind becomes kind 5 with 12 creatures. Slots not listed stay
  // empty.
  static void Fill(type_army& army, std::vector<int> slots, int kind = 3) {
    army.Clear();
    for (int slot : slots) {
      army.kind[slot] = kind + slot;
      army.count[slot] = 10 + slot;
    }
  }
  // A battle of hero 0 (player 0) against hero 1 (player 1), or the army alone without a defender hero;
  // opened hidden.
  void Fight(type_hero* attacker, type_army* defenderArmy, type_hero* defender, type_town* town = nullptr,
             bool bank = false) {
    // Without a defending hero the defender's owner is -1, a neutral side. A failed ASSERT leaves
    // only this helper, not the calling test, so the caller's later expectations still run. The
    // battle stays open afterwards; a test that fights again calls Close first.
    ASSERT_NE(
        manager->InitCombat(PackPosition(kX, kY, 0), attacker, attacker ? &attacker->army : nullptr,
                            defender ? defender->owner : -1, town, defender, defenderArmy, kX, kY, bank),
        nullptr);
    ASSERT_EQ(manager->Open(0), 0);
  }
  // Walks only the first stackCount slots, in slot order, so war machines follow the army's stacks
  // in the result.
  std::vector<int> Hexes(int side) const {
    std::vector<int> hexes;
    for (int s = 0; s < manager->stackCount[side]; ++s) hexes.push_back(manager->stacks[side][s].hex);
    return hexes;
  }
  std::vector<int> Kinds(int side) const {
    std::vector<int> kinds;
    for (int s = 0; s < manager->stackCount[side]; ++s) kinds.push_back(manager->stacks[side][s].kind);
    return kinds;
  }
  type_town& Town(int faction, std::vector<int> built) {
    const int index = AddTown(kX, kY, 0, faction, 1);
    type_town& town = game->towns[static_cast<size_t>(index)];
    // Whatever AddTown built is dropped, so that only the listed buildings count. Each number is a
    // bit position: {7, 9} gives 128 + 512 = 640. The usable buildings have to be updated after
    // the mask is complete.
    town.built = 0;
    for (int b : built) town.built |= uint64_t{1} << b;
    town.UpdateUsableBuildings();
    return town;
  }
};

// Buildings 7, 8 and 9 give fort levels 1, 2 and 3, and where 7 and 9 are both set the lower one
// decides. In the table a moat needs level 2 or more and is missing for factions 2 and 6; faction
// 7 has a second moat line as well, but only together with the moat.
TEST_F(CombatManagerTest, FortLevelGateAndMoatComeFromTheTown) {
  struct Case {
    int faction;
    std::vector<int> built;
    int fortLevel, moat, secondLine;
  } cases[] = {
      {0, {7}, 1, 0, 0}, {0, {8}, 2, 1, 0}, {0, {9}, 3, 1, 0}, {0, {7, 9}, 1, 0, 0}, {0, {}, 0, 0, 0},
      {1, {8}, 2, 1, 0}, {2, {8}, 2, 0, 0}, {3, {9}, 3, 1, 0}, {4, {8}, 2, 1, 0},    {5, {9}, 3, 1, 0},
      {6, {9}, 3, 0, 0}, {7, {8}, 2, 1, 1}, {7, {7}, 1, 0, 0},
  };
  type_hero& attacker = Hero(0, 0);
  Fill(attacker.army, {0});
  for (const Case& c : cases) {
    game->towns.clear();
    type_town& town = Town(c.faction, c.built);
    // Starting from a destroyed gate shows that InitCombat itself closes it, even for the town
    // without any fort, instead of keeping the state of an earlier battle.
    manager->gateState = GATE_DESTROYED;
    const char* background = manager->InitCombat(PackPosition(kX, kY, 0), &attacker, &attacker.army, 1, &town,
                                                 nullptr, &town.garrison, kX, kY, false);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(manager->fortLevel, c.fortLevel) << "kind " << c.faction;
    EXPECT_EQ(manager->moat, c.moat) << "kind " << c.faction;
    EXPECT_EQ(manager->secondMoatLine, c.secondLine) << "kind " << c.faction;
    EXPECT_EQ(manager->gateState, GATE_CLOSED) << "any town closes the gate";
    EXPECT_EQ(manager->terrain, GetFactionNativeTerrain(c.faction));
    // The background follows the fort level: a fortified town is fought before a siege picture, a
    // town without a fort on an ordinary field.
    if (c.fortLevel > 0)
      EXPECT_EQ(std::string(background).substr(0, 2), "Sg");
    else
      EXPECT_EQ(std::string(background).substr(0, 4), "CmBk");
  }
}

TEST_F(CombatManagerTest, ArmiesStandInCloseOrWideFormation) {
  // Row n - 1 lists the hexes for n stacks, in stack order. They all lie in column 1, since a hex
  // is row * 17 + column: 86 is row 5, the middle, while 1 and 171 are rows 0 and 10. The wide
  // lists spread small armies towards the ends; the close lists draw them to the middle. With one
  // stack or seven the two are equal.
  const std::vector<std::vector<int>> wide = {{86},
                                              {35, 137},
                                              {35, 86, 137},
                                              {1, 69, 103, 171},
                                              {1, 35, 86, 137, 171},
                                              {1, 35, 69, 103, 137, 171},
                                              {1, 35, 69, 86, 103, 137, 171}};
  const std::vector<std::vector<int>> close = {{86},
                                               {69, 103},
                                               {69, 86, 103},
                                               {35, 69, 103, 137},
                                               {35, 69, 86, 103, 137},
                                               {1, 35, 69, 103, 137, 171},
                                               {1, 35, 69, 86, 103, 137, 171}};
  type_hero& attacker = Hero(0, 0);
  type_hero& defender = Hero(1, 1);
  // Only player 0 is seated as a person, so the attacker's choice of formation counts while the
  // defender's does not.
  game->players[0].humanSeat = 1;
  for (int n = 1; n <= 7; ++n) {
    std::vector<int> slots;
    for (int s = 0; s < n; ++s) slots.push_back(s);
    Fill(attacker.army, slots);
    Fill(defender.army, slots);
    for (int formation : {0, 1}) {
      // The lowest bit of this byte picks the formation: 1 is close, 0 is wide. The next bit
      // belongs to the tactics choice tested further down.
      attacker.spareByte = static_cast<uint8_t>(formation);
      defender.spareByte = 1;  // a computer seat fights wide whatever its hero's choice
      Fight(&attacker, &defender.army, &defender);
      EXPECT_EQ(Hexes(0), (formation ? close : wide)[static_cast<size_t>(n - 1)]) << n << " stacks";
      std::vector<int> defenderHexes;
      // The defender mirrors the attacker in the same row, from column 1 to column 15: hex 86
      // becomes 100.
      for (int hex : wide[static_cast<size_t>(n - 1)]) defenderHexes.push_back(hex + 14);
      EXPECT_EQ(Hexes(1), defenderHexes) << n << " stacks";
      manager->Close();
    }
  }
  // The stacks keep their army order and remember their army slots.
  Fill(attacker.army, {0, 2, 5});
  // Empty army slots leave no gaps on the field: army slots 0, 2 and 5 become battle slots 0, 1
  // and 2. The third stack therefore has to carry armySlot 5, or its survivors would be written
  // back to the wrong place.
  Fight(&attacker, &defender.army, &defender);
  EXPECT_EQ(Kinds(0), (std::vector<int>{3, 5, 8}));
  EXPECT_EQ(manager->stacks[0][2].armySlot, 5);
  EXPECT_EQ(manager->stacks[0][0].facing, 1);
  EXPECT_EQ(manager->stacks[1][0].facing, 0);
}

TEST_F(CombatManagerTest, BankBattlesStandFixedWithoutMachinesOrObstacles) {
  type_hero& attacker = Hero(0, 0);
  // The same three artifacts bring machines in an ordinary battle. Here exactly seven stacks are
  // expected on the attacker's side, so any machine would make the list too long.
  attacker.worn[13].id = 4;
  attacker.worn[14].id = 5;
  attacker.worn[15].id = 6;
  Fill(attacker.army, {0, 1, 2, 3, 4, 5, 6});
  type_army guards;
  Fill(guards, {0, 1, 2, 3, 4, 5, 6}, 50);
  Fight(&attacker, &guards, nullptr, nullptr, true);
  // The formation tables do not apply in a bank. The attackers stand in the middle, in rows 3 to 7
  // and columns 5 to 11, and the guards around them near the borders: 15 and 185 are column 15 of
  // the top and bottom rows, 2 and 172 column 2 of the same rows.
  EXPECT_EQ(Hexes(0), (std::vector<int>{57, 61, 90, 93, 96, 125, 129}));
  EXPECT_EQ(Hexes(1), (std::vector<int>{15, 185, 172, 2, 100, 87, 8}));
  EXPECT_TRUE(BlockedHexes().empty());
  EXPECT_TRUE(manager->obstacles.empty());
  EXPECT_EQ(manager->obstacleGroup, -1);
}

TEST_F(CombatManagerTest, WarMachinesFollowTheArtifactsAndTheSiege) {
  type_hero& attacker = Hero(0, 0);
  type_hero& defender = Hero(1, 1);
  for (type_hero* hero : {&attacker, &defender}) {
    hero->worn[13].id = 4;
    hero->worn[14].id = 5;
    hero->worn[15].id = 6;
    Fill(hero->army, {0});
  }
  Fight(&attacker, &defender.army, &defender);
  EXPECT_EQ(Kinds(0), (std::vector<int>{3, 119, 120, 121}));
  // Machines stand at or beside the edge of their side, behind the army: 51 and 153 are column 0
  // of rows 3 and 9, and 18 is column 1 of row 1. The defender's are mirrored, so column 0 becomes
  // 16 (51 to 67) and column 1 becomes 15 (18 to 32).
  EXPECT_EQ(Hexes(0), (std::vector<int>{86, 51, 153, 18}));
  EXPECT_EQ(Hexes(1), (std::vector<int>{100, 67, 169, 32}));
  // A machine comes from an artifact and not from the army, so it has no army slot and always
  // counts one.
  EXPECT_EQ(manager->stacks[0][1].armySlot, -1);
  EXPECT_EQ(manager->stacks[0][1].count, 1);
  manager->Close();
  // A siege: the catapult for the attacker, never a ballista for the defender.
  type_town& town = Town(0, {9});
  Fight(&attacker, &defender.army, &defender, &town);
  // Kind 118 needs no artifact; the siege alone adds it, ahead of the other machines. On the
  // defender's side kind 119 is left out although the hero wears the same three artifacts.
  EXPECT_EQ(Kinds(0), (std::vector<int>{3, 118, 119, 120, 121}));
  EXPECT_EQ(Hexes(0), (std::vector<int>{86, 119, 51, 153, 18}));
  EXPECT_EQ(Kinds(1), (std::vector<int>{3, 120, 121}));
  manager->Close();
  // Without a hero a side gets none.
  Fight(&attacker, &defender.army, nullptr);
  EXPECT_EQ(Kinds(1), (std::vector<int>{3}));
}

// Each case begins with 10 in every value, so the table shows the bonus directly: building 26 of
// faction 2 adds 150 spell points, building 21 of faction 3 adds 2 power. Bonuses add up, as
// faction 7 shows with 2 + 10 = 12 attack for buildings 21 and 26. Faction 0 gets nothing from
// building 26.
TEST_F(CombatManagerTest, TownBonusesOfTheDefenderLastTheBattle) {
  struct Case {
    int faction;
    std::vector<int> built;
    int attack, defence, power, spellPoints;
  } cases[] = {
      {2, {26}, 10, 10, 10, 160}, {2, {}, 10, 10, 10, 10},   {3, {21}, 10, 10, 12, 10},
      {5, {26}, 10, 10, 22, 10},  {6, {26}, 30, 10, 10, 10}, {7, {21}, 12, 10, 10, 10},
      {7, {22}, 10, 12, 10, 10},  {7, {26}, 20, 20, 10, 10}, {7, {21, 22, 26}, 22, 22, 10, 10},
      {0, {26}, 10, 10, 10, 10},
  };
  type_hero& attacker = Hero(0, 0);
  Fill(attacker.army, {0});
  type_hero& defender = Hero(1, 1);
  Fill(defender.army, {0});
  for (const Case& c : cases) {
    game->towns.clear();
    type_town& town = Town(c.faction, c.built);
    // The heroes are reused from case to case, so the base values are set again before each
    // battle; otherwise one case could start from what the last one left.
    defender.primarySkill[0] = defender.primarySkill[1] = defender.primarySkill[2] = 10;
    defender.spellPoints = 10;
    Fight(&attacker, &defender.army, &defender, &town);
    EXPECT_EQ((std::vector<int>{defender.primarySkill[0], defender.primarySkill[1], defender.primarySkill[2],
                                defender.spellPoints}),
              (std::vector<int>{c.attack, c.defence, c.power, c.spellPoints}))
        << "town kind " << c.faction;
    EXPECT_EQ(manager->sidePower[1], std::min(c.power, 99));
    // The skills return to 10 after the battle, but spell points are not put back to their old
    // value and the bonus is not subtracted from the rest: 5 left in the battle stays 5, also
    // where the town had raised them to 160.
    defender.spellPoints = 5;  // spent in the battle
    manager->EndBattle(0);
    manager->Close();
    EXPECT_EQ((std::vector<int>{defender.primarySkill[0], defender.primarySkill[1], defender.primarySkill[2],
                                defender.spellPoints}),
              (std::vector<int>{10, 10, 10, 5}));
  }
}

// The difference is the attacker's level minus the defender's, so 0 against 2 gives -2 and the
// sign names the leading side. It is kept even when no phase follows, as in a bank. The phase is
// refused by the hero's bit only if the battle is shown and a person plays the leader; a hidden
// battle or a computer leader ignores the bit.
TEST_F(CombatManagerTest, TacticsPhaseByTheDifference) {
  // A shown battle asks the leading side's hero whether to use tactics when a person plays that side.
  struct Case {
    int attackerTactics, defenderTactics;
    bool bank;
    int phase, difference;
    bool shown = false, leaderHumanSeat = false, tacticsBit = true;
  } cases[] = {{2, 2, false, 0, 0},
               {3, 1, false, 1, 2},
               {0, 2, false, 1, -2},
               {3, 0, true, 0, 3},
               {3, 0, false, 0, 3, true, true, false},
               {0, 2, false, 0, -2, true, true, false},
               {3, 0, false, 1, 3, true, true, true},
               {3, 0, false, 1, 3, true, false, false},
               {3, 0, false, 1, 3, false, true, false}};
  for (const Case& c : cases) {
    gPrefs.quickCombat = c.shown ? 0 : 1;
    game->players[0].humanSeat = game->players[1].humanSeat = c.leaderHumanSeat ? 1 : 0;
    type_hero& attacker = Hero(0, 0);
    type_hero& defender = Hero(1, 1);
    // Hero leaves skills alone, so the whole hero is replaced first; otherwise the tactics of
    // earlier cases would stay. The references remain valid because the objects are assigned in
    // place, and the calls to Hero then restore the id and owner that the assignment wiped.
    attacker = type_hero();
    defender = type_hero();
    Hero(0, 0);
    Hero(1, 1);
    Fill(attacker.army, {0});
    Fill(defender.army, {0});
    if (c.attackerTactics) attacker.AddSecondarySkill(19, c.attackerTactics);
    if (c.defenderTactics) defender.AddSecondarySkill(19, c.defenderTactics);
    // Both heroes get the same bit, so a case does not have to say which side leads. The lowest
    // bit stays 0, which keeps the wide formation.
    attacker.spareByte = defender.spareByte = c.tacticsBit ? 2 : 0;
    Fight(&attacker, &defender.army, &defender, nullptr, c.bank);
    EXPECT_EQ(manager->tacticsDifference, c.difference);
    EXPECT_EQ(manager->tacticsPhase, c.phase)
        << c.attackerTactics << " against " << c.defenderTactics << (c.shown ? " shown" : " hidden")
        << " seat " << c.leaderHumanSeat << " bit " << c.tacticsBit;
    EXPECT_EQ(manager->round, 0);
    manager->Close();
  }
}

// The preference decides a local battle, except in the tutorial, which shows it regardless. In a
// network game between two people the preference is ignored and both players' own choices must be
// set: 1 and 1 hide the battle, 1 and 0 show it. If the seats are not human, the preference
// decides again.
TEST_F(CombatManagerTest, WhenABattleIsHidden) {
  struct Case {
    bool tutorial, network, humans;
    int quick0, quick1, preference;
    bool hidden;
  } cases[] = {
      {false, false, false, 0, 0, 1, true}, {false, false, false, 0, 0, 0, false},
      {true, false, false, 0, 0, 1, false}, {false, true, true, 1, 1, 0, true},
      {false, true, true, 1, 0, 1, false},  {false, true, false, 1, 1, 0, false},
      {false, true, false, 0, 0, 1, true},
  };
  for (const Case& c : cases) {
    game->tutorial = c.tutorial ? 1 : 0;
    gNetworkGame = c.network ? 1 : 0;
    game->players[0].humanSeat = game->players[1].humanSeat = c.humans ? 1 : 0;
    game->players[0].word = c.quick0;
    game->players[1].word = c.quick1;
    gPrefs.quickCombat = c.preference;
    // No battle is prepared in this test, so the two sides are tied to players 0 and 1 by hand
    // before asking.
    manager->owners[0] = 0;
    manager->owners[1] = 1;
    EXPECT_EQ(manager->IsBattleHidden(), c.hidden)
        << c.tutorial << c.network << c.humans << c.quick0 << c.quick1 << c.preference;
  }
  // This flag is a global outside the game object, so it is put back for the tests that run later.
  gNetworkGame = 0;
}

TEST_F(CombatManagerTest, WriteBackKeepsOnlyTheArmysOwnSurvivors) {
  type_hero& attacker = Hero(0, 0);
  attacker.worn[15].id = 6;  // a first-aid tent
  Fill(attacker.army, {0, 1, 2, 3, 4, 5});
  type_army neutral;
  Fill(neutral, {0, 1});
  Fight(&attacker, &neutral, nullptr);
  // Battle slots 0 to 5 match army slots 0 to 5 here because the army was filled without gaps. The
  // tent follows them, and the stack summoned below comes after it.
  type_battle_stack* s = manager->stacks[0];
  s[0].count = 3;                            // survived
  s[1].count = 0;                            // killed
  s[2].creature.flags |= CREATURE_GONE;      // gone
  s[3].creature.flags |= CREATURE_CLONE;     // a clone is never kept
  s[4].creature.flags |= CREATURE_SUMMONED;  // summoned for an owned side
  s[5].count = 1;
  const int summoned = manager->AddStack(0, 40, 7, 60, CREATURE_SUMMONED, false);
  ASSERT_GE(summoned, 0);
  manager->stacks[1][0].creature.flags |= CREATURE_SUMMONED;  // a neutral side keeps its own
  manager->WriteBackArmy(0);
  manager->WriteBackArmy(1);
  // Only slots 0 and 5 survive, in their old places: kind 3 with 3 creatures and kind 8 with 1.
  // Lost slots become kind -1 with count 0. Neither the tent nor the stack summoned in the battle
  // takes one of the freed slots.
  EXPECT_EQ((std::vector<int>(attacker.army.kind, attacker.army.kind + 7)),
            (std::vector<int>{3, -1, -1, -1, -1, 8, -1}));
  EXPECT_EQ((std::vector<int>(attacker.army.count, attacker.army.count + 7)),
            (std::vector<int>{3, 0, 0, 0, 0, 1, 0}));
  EXPECT_EQ(neutral.kind[0], 3);
  EXPECT_EQ(neutral.kind[1], 4);
}

TEST_F(CombatManagerTest, AddStackAnswersItsSlotOrNone) {
  type_hero& attacker = Hero(0, 0);
  Fill(attacker.army, {0, 1});
  type_army neutral;
  Fill(neutral, {0});
  Fight(&attacker, &neutral, nullptr);
  // The answer is the index of the new stack on its side: slots 0 and 1 hold the army, so it is 2.
  // The hex must point back to that same stack, because the next call relies on it to find hex 60
  // taken.
  EXPECT_EQ(manager->AddStack(0, 40, 5, 60, 0, false), 2);
  EXPECT_EQ(manager->stackCount[0], 3);
  EXPECT_EQ(manager->hexes[60].GetStack(), &manager->stacks[0][2]);
  EXPECT_EQ(manager->AddStack(1, 40, 5, 60, 0, false), -1) << "the hex is taken";
  EXPECT_EQ(manager->AddStack(1, 122, 5, 61, 0, false), -1) << "no such kind";
  EXPECT_EQ(manager->AddStack(2, 40, 5, 61, 0, false), -1) << "no such side";
  EXPECT_EQ(manager->AddStack(0, 40, 5, 187, 0, false), -1) << "off the field";
  // A gone summoned stack's slot is taken again without growing the count.
  manager->stacks[0][1].count = 0;
  // The slot can be reused once its stack is both gone and summoned. Its hexes are released
  // separately, as setting the flags by hand does not take the stack off the field.
  manager->stacks[0][1].creature.flags |= CREATURE_GONE | CREATURE_SUMMONED;
  manager->ClearStackHexes(manager->stacks[0][1]);
  // The new stack gets the freed slot 1 instead of slot 3. Its army slot is -1 although an army
  // stack stood there before, so its creatures cannot be written back as that stack's survivors.
  EXPECT_EQ(manager->AddStack(0, 41, 2, 62, CREATURE_SUMMONED, false), 1);
  EXPECT_EQ(manager->stackCount[0], 3);
  EXPECT_EQ(manager->stacks[0][1].kind, 41);
  EXPECT_EQ(manager->stacks[0][1].armySlot, -1);
  // Each stack gets a hex of its own, since a taken hex would also answer -1. The final call uses
  // a hex far from the others, so that the lack of a slot is the reason for its refusal.
  for (int hex = 63; manager->stackCount[0] < BATTLE_ARMY_SLOTS; ++hex) {
    ASSERT_GE(manager->AddStack(0, 40, 1, hex, 0, false), 0);
  }
  EXPECT_EQ(manager->AddStack(0, 40, 1, 140, 0, false), -1) << "every slot is taken";
}

TEST_F(CombatManagerTest, BadSetUpsAreRefused) {
  type_hero& attacker = Hero(0, 0);
  Fill(attacker.army, {0});
  type_army bad;
  struct Case {
    // Kind -1 marks an empty slot, so -2 is the first bad value below and 122 the first above. A
    // negative count is refused even with a good kind, and a town's faction has to lie in 0 to 7.
    int kind, count, townKind;
  } cases[] = {{122, 1, 0}, {-2, 0, 0}, {3, -1, 0}, {3, 1, 8}, {3, 1, -1}};
  for (const Case& c : cases) {
    bad.Clear();
    bad.kind[3] = c.kind;
    bad.count[3] = c.count;
    type_town town;
    town.faction = static_cast<int8_t>(c.townKind);
    const bool badTown = c.townKind < 0 || c.townKind > 7;
    testing::internal::CaptureStderr();
    const char* background = manager->InitCombat(PackPosition(kX, kY, 0), &attacker, &attacker.army, -1,
                                                 badTown ? &town : nullptr, nullptr, &bad, kX, kY, false);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(background, nullptr) << c.kind << " " << c.count << " " << c.townKind;
    EXPECT_NE(said.find("Battle refused"), std::string::npos);
  }
  bad.Clear();
  // An army with every slot empty is still a valid set-up; only bad values are refused.
  EXPECT_NE(manager->InitCombat(PackPosition(kX, kY, 0), &attacker, &attacker.army, -1, nullptr, nullptr,
                                &bad, kX, kY, false),
            nullptr);
}

TEST_F(CombatManagerTest, TheFieldComesFromThePositionAlone) {
  std::vector<int> draws;
  static std::vector<int>* sink = nullptr;
  // The observer captures nothing and reaches the local list through this static pointer, so it
  // has to be removed before the list goes out of scope.
  sink = &draws;
  gRandom.SetDrawObserver([](int value) { sink->push_back(value); });
  ASSERT_NE(PrepareBattleSetup("duel", 10, 12, 0), nullptr);
  EXPECT_EQ(manager->seed, 3198091u);
  manager->Open(0);
  ASSERT_GE(draws.size(), 2u);
  EXPECT_EQ(draws[0], 23434);  // budget 23434 % 8 + 5 = 7
  EXPECT_EQ(draws[1], 3787);   // 3787 % 100 + 1 = 88: no group
  EXPECT_EQ(manager->obstacleGroup, -1);
  const std::vector<int> duel = BlockedHexes();
  manager->Close();
  // From here on only the resulting fields are compared. Removing the observer also keeps the
  // later battles from adding to the list.
  gRandom.SetDrawObserver(nullptr);
  ASSERT_NE(PrepareBattleSetup("duel", 10, 12, 0), nullptr);
  manager->Open(0);
  EXPECT_EQ(BlockedHexes(), duel) << "twice the same";
  manager->Close();
  ASSERT_NE(PrepareBattleSetup("seven", 10, 12, 0), nullptr);
  manager->Open(0);
  EXPECT_EQ(BlockedHexes(), duel) << "other armies, the same obstacles";
  manager->Close();
  ASSERT_NE(PrepareBattleSetup("duel", 11, 12, 0), nullptr);
  EXPECT_NE(manager->seed, 3198091u);
  manager->Open(0);
  EXPECT_NE(BlockedHexes(), duel) << "another place, another field";
  manager->Close();
}

// Runs 12 * 18 = 216 battles over the map and checks each placed obstacle against the limits of
// its kind. The base hex may lie left of column 3, but the hexes it really blocks stay within
// columns 3 to 13, which leaves the columns of both armies free.
TEST_F(CombatManagerTest, ObstaclesKeepToTheMiddleColumnsAndTheirRows) {
  int placed = 0;
  for (int y = 0; y < 36; y += 3) {
    for (int x = 0; x < 36; x += 2) {
      // Every terrain with obstacles of its own, and beach, magic plains and cursed ground by their flags.
      type_map_cell* cell = game->map.GetCell(x, y, 0);
      cell->terrainType = (x + y) % 8;
      ASSERT_NE(PrepareBattleSetup("duel", x, y, 0), nullptr);
      manager->Open(0);
      for (const type_obstacle& record : manager->obstacles) {
        ++placed;
        const type_obstacle_kind& kind = *record.kind;
        // An obstacle reaches upwards from its base hex, so the base needs at least that many rows
        // above it.
        EXPECT_GE(HexRow(record.baseHex), kind.rowsUp) << kind.sprite;
        EXPECT_NE(HexColumn(record.baseHex), 0);
        EXPECT_LE(HexColumn(record.baseHex) + kind.width, 15);
        // The mask holds one bit for each terrain, so an obstacle on terrain 3 needs bit 8 set.
        EXPECT_TRUE(kind.terrains & (1u << manager->terrain)) << kind.sprite << " on " << manager->terrain;
        for (int i = 0; i < kind.hexCount; ++i) {
          const int hex = ObstacleOffsetHex(record.baseHex, kind.offsets[i]);
          ASSERT_GE(hex, 0);
          EXPECT_GE(HexColumn(hex), 3) << kind.sprite << " at " << int(record.baseHex);
          EXPECT_LE(HexColumn(hex), 13) << kind.sprite << " at " << int(record.baseHex);
          EXPECT_TRUE(manager->hexes[hex].flags & HEX_BLOCKED);
        }
        EXPECT_TRUE(manager->hexes[record.baseHex].flags & HEX_OBSTACLE_BASE);
        // 255 is neither side 0 nor side 1: these obstacles belong to the field and not to a
        // player.
        EXPECT_EQ(record.ownerSide, 255);
        EXPECT_EQ(record.visible, 1);
      }
      manager->Close();
    }
  }
  // Without a lower bound the test would also pass if no obstacle were ever placed, because the
  // inner loop would check nothing.
  EXPECT_GT(placed, 200);
}

TEST_F(CombatManagerTest, ShipToShipBlocksTheWaterBetweenTheDecks) {
  ASSERT_NE(PrepareBattleSetup("ship", 10, 12, 0), nullptr);
  EXPECT_EQ(manager->terrain, BATTLE_TERRAIN_SHIP);
  EXPECT_STREQ(manager->background, "CmBkBoat.pcx");
  manager->Open(0);
  // Row by row, the water fills the middle columns: 6 to 9 in row 0, 7 to 9 in rows 1 and 3 to 7,
  // and 6 to 10 in rows 9 and 10. Rows 2 and 8 (hexes 34 to 50 and 136 to 152) have no blocked hex
  // and are the ways across. These hexes are only flagged, with no obstacle record behind them.
  EXPECT_EQ(BlockedHexes(), (std::vector<int>{6,   7,   8,   9,   24,  25,  26,  58,  59,  60,  75,
                                              76,  77,  92,  93,  94,  109, 110, 111, 126, 127, 128,
                                              159, 160, 161, 162, 163, 176, 177, 178, 179, 180}));
  EXPECT_TRUE(manager->obstacles.empty());
}

TEST_F(CombatManagerTest, AFullFieldPlacesNothingAndRemovalClearsTheHexes) {
  // No battle is opened here, so the neighbour table and the hexes are prepared by hand before
  // anything is placed.
  manager->BuildNeighbourTable();
  manager->SetupHexGeometry();
  for (type_combat_hex& hex : manager->hexes) hex.flags = HEX_BLOCKED;
  EXPECT_FALSE(manager->PlaceObstacle(21));
  EXPECT_TRUE(manager->obstacles.empty());
  EXPECT_EQ(manager->hexes[17].obstacle, -1) << "an exhausted draw is no base hex";
  // Setting up the geometry also clears the blocked flags, so the second placement starts on an
  // empty field.
  manager->SetupHexGeometry();
  ASSERT_TRUE(manager->PlaceObstacle(2));  // five hexes, two rows
  std::vector<int> covered;
  for (int hex = 0; hex < COMBAT_HEXES; ++hex) {
    // A covered hex stores the index of its obstacle in the list, and -1 means none. The first
    // record has index 0, so 0 must not be read as empty.
    if (manager->hexes[hex].obstacle == 0) covered.push_back(hex);
  }
  EXPECT_EQ(covered.size(), 5u);
  // Removal frees the hexes but does not shorten the list, so the indices that other hexes hold
  // would still name the same records. An index past the end changes nothing.
  manager->RemoveObstacle(0);
  manager->RemoveObstacle(7);  // ignored
  EXPECT_TRUE(BlockedHexes().empty());
  for (const type_combat_hex& hex : manager->hexes) EXPECT_EQ(hex.obstacle, -1);
  EXPECT_EQ(manager->obstacles.size(), 1u) << "the record stays";
}

// Offsets are written for a base in an even row. Even rows lie half a hex further right than odd
// ones, so from an odd row a target in an even row is one less: 52 - 16 = 36 becomes 35, the upper
// right neighbour of 52. Results below 0 or above 186, such as 18 - 33 = -15 and 186 + 8 = 194,
// give -1.
TEST_F(CombatManagerTest, OffsetsFromOddRowsShiftIntoEvenRows) {
  EXPECT_EQ(ObstacleOffsetHex(52, -16), 35);  // odd row 3: 36 lies in row 2, one less
  EXPECT_EQ(ObstacleOffsetHex(52, 1), 53);    // same row
  EXPECT_EQ(ObstacleOffsetHex(70, -16), 54);  // even row 4: no shift
  EXPECT_EQ(ObstacleOffsetHex(18, -33), -1);  // off the field
  EXPECT_EQ(ObstacleOffsetHex(186, 8), -1);
}

TEST_F(CombatManagerTest, TheBattlefieldByTheSite) {
  type_hero& attacker = Hero(0, 0);
  Fill(attacker.army, {0});
  type_army neutral;
  Fill(neutral, {0});
  // Prepares a battle at a cell without opening it and returns a copy of the background's name;
  // terrain, beach and shipDeck can then be read from the manager until the next call.
  auto site = [&](int x, int y, int level) {
    EXPECT_NE(manager->InitCombat(PackPosition(x, y, level), &attacker, &attacker.army, -1, nullptr, nullptr,
                                  &neutral, x, y, false),
              nullptr);
    return std::string(manager->background);
  };
  EXPECT_EQ(site(5, 5, 0), "CmBkSnTr.pcx");  // the fixture's snow, nothing around
  EXPECT_EQ(manager->terrain, 3);
  EXPECT_EQ(site(5, 5, 1), "CmBkSub.pcx");
  EXPECT_EQ(manager->terrain, 6);
  game->map.GetCell(6, 6, 0)->flags |= CELL_COAST;
  EXPECT_EQ(site(6, 6, 0), "CmBkBch.pcx");
  EXPECT_EQ(manager->beach, 1);
  EXPECT_EQ(manager->terrain, 1);
  // The entry of a mine of kind 4 is fought underground even on the surface.
  type_mine mine;
  mine.kind = 4;
  mine.x = 8;
  mine.y = 8;
  game->mines.push_back(mine);
  type_map_cell* cell = game->map.GetCell(8, 8, 0);
  // The cell only says that a mine's entry is here; the mine's kind comes from its record in the
  // game. Changing just the record to kind 0 below is enough to bring the snow field back.
  cell->objectKind = 53;
  cell->flags |= CELL_ENTRY;
  EXPECT_EQ(site(8, 8, 0), "CmBkSub.pcx");
  game->mines.back().kind = 0;
  EXPECT_EQ(site(8, 8, 0), "CmBkSnTr.pcx");
  EXPECT_EQ(manager->beach, 0) << "the last battle's beach is gone";
  // The attacker's boat overrides the ground: the same cell that was snow a moment ago is now
  // fought on a deck.
  attacker.flags |= HERO_IN_BOAT;
  EXPECT_EQ(site(8, 8, 0), "CmBkDeck.pcx");
  EXPECT_EQ(manager->shipDeck, 1);
}

// The larger group near the cell decides: two mountains against one tree give 1, and more trees
// turn the answer to 0. With nothing counted the answer is 2. The corners (1, 1) and (35, 35) make
// the window reach past the edge of the map, where there are no cells to read.
TEST_F(CombatManagerTest, SurroundingsCountOnlyCellsOnTheMap) {
  // Mountains (group C) outnumber the trees (group B) in the corner's window.
  game->map.GetCell(0, 0, 0)->objectKind = 123;
  game->map.GetCell(1, 0, 0)->objectKind = 134;
  game->map.GetCell(2, 2, 0)->objectKind = 119;
  EXPECT_EQ(ClassifyBattleSurroundings(PackPosition(1, 1, 0)), 1);
  game->map.GetCell(3, 3, 0)->objectKind = 119;
  game->map.GetCell(4, 4, 0)->objectKind = 119;
  EXPECT_EQ(ClassifyBattleSurroundings(PackPosition(1, 1, 0)), 0);
  EXPECT_EQ(ClassifyBattleSurroundings(PackPosition(35, 35, 0)), 2);
  EXPECT_EQ(ClassifyBattleSurroundings(PackPosition(5, 5, 1)), 2) << "the other level's cells do not count";
}

TEST_F(CombatManagerTest, OpenAndCloseRunTheManager) {
  std::vector<std::string> calls;
  static std::vector<std::string>* log = nullptr;
  // The hooks capture nothing, so they write through the static pointer. They are reset at the end
  // of the test because the list they write to is local.
  log = &calls;
  gCombatHooks.resumeChatLog = [] { log->push_back("resume chat"); };
  gCombatHooks.installPauseHandler = [] { log->push_back("install pause"); };
  gCombatHooks.removePauseHandler = [] { log->push_back("remove pause"); };
  ASSERT_NE(PrepareBattleSetup("duel", 10, 12, 0), nullptr);
  // Both flags are set as if left by an earlier battle, to show that Open clears them; their sum
  // is 0 only if both were cleared.
  gBattleRetreated = gBattleSurrendered = 1;
  manager->Open(3);
  EXPECT_STREQ(manager->name, "combatManager");
  EXPECT_EQ(manager->type, MANAGER_TYPE_COMBAT);
  EXPECT_EQ(manager->priority, 3);
  EXPECT_EQ(manager->open, MANAGER_OPEN);
  EXPECT_EQ(manager->battleRunning, 1);
  EXPECT_EQ(gPaletteCyclePace, 1);
  EXPECT_EQ(manager->winner, BATTLE_NO_WINNER_YET);
  EXPECT_EQ(gBattleRetreated + gBattleSurrendered, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"resume chat", "install pause"}));
  EXPECT_EQ(manager->activeSide, 0) << "at equal speeds the side opposite the starting defender acts first";
  EXPECT_EQ(manager->activeSlot, 0);
  manager->Close();
  EXPECT_EQ(manager->open, MANAGER_CLOSED);
  EXPECT_EQ(manager->battleRunning, 0);
  EXPECT_EQ(gPaletteCyclePace, 0);
  EXPECT_EQ(calls.back(), "remove pause");
  gCombatHooks = CombatHooks{};
}

TEST_F(CombatManagerTest, TheSpellAnimationIsHeldWhileShownAndGivenBackAtClose) {
  std::vector<std::string> got;
  std::vector<CSprite*> released;
  int next = 1;
  // Its destructor runs even when an ASSERT leaves the test early. Being declared after the two
  // lists, it is destroyed before them, so the hooks and the sprite source are gone before the
  // lists they write to.
  struct Restore {
    ~Restore() {
      gCombatHooks = CombatHooks{};
      SetSpellAnimationSourceForTests(nullptr, nullptr);
    }
  } restore;
  SetSpellAnimationSourceForTests(
      [&](const char* name) {
        got.push_back(name);
        // Each load answers a new made-up address, 1 and then 2, so the test can tell which sprite
        // was released. They may be compared but never dereferenced.
        return reinterpret_cast<CSprite*>(static_cast<intptr_t>(next++));
      },
      [&](CSprite* sprite) { released.push_back(sprite); });
  // Hidden: nothing is drawn, so nothing is loaded.
  ASSERT_NE(PrepareBattleSetup("duel", 10, 12, 0), nullptr);
  manager->Open(0);
  EXPECT_EQ(manager->LoadSpellAnimation(49), nullptr);
  manager->Close();
  EXPECT_TRUE(got.empty());
  // Shown on a combat screen: the sprite is kept for the same index and given back when the battle closes.
  gPrefs.quickCombat = 0;
  // Turning quick combat off is not enough in this test: the window hook also has to report
  // success for Open to go on.
  gCombatHooks.openWindow = [](bool) { return true; };
  ASSERT_NE(PrepareBattleSetup("duel", 10, 12, 0), nullptr);
  manager->Open(0);
  CSprite* sprite = manager->LoadSpellAnimation(49);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(manager->LoadSpellAnimation(49), sprite);
  EXPECT_EQ(manager->spellAnimationIndex, 49);
  EXPECT_EQ(manager->LoadSpellAnimation(SPELL_ANIM_COUNT), nullptr);
  EXPECT_EQ(manager->spellAnimationIndex, -1);
  EXPECT_EQ(released, std::vector<CSprite*>{sprite}) << "an index outside the table gives the held one back";
  sprite = manager->LoadSpellAnimation(0);
  manager->Close();
  EXPECT_EQ(released, (std::vector<CSprite*>{reinterpret_cast<CSprite*>(1), sprite}));
  EXPECT_EQ(manager->spellAnimation, nullptr);
  // Four requests were made while the battle was shown but only two names were loaded: the
  // repeated index 49 reused the held sprite, and the index outside the table loaded nothing.
  EXPECT_EQ(got, (std::vector<std::string>{"C11spA1.def", "C10spW.def"}));
}

TEST_F(CombatManagerTest, ACombatScreenThatCannotBeMadeEndsTheProgram) {
  gPrefs.quickCombat = 0;
  gCombatHooks.openWindow = [](bool) { return false; };
  ASSERT_NE(PrepareBattleSetup("duel", 10, 12, 0), nullptr);
  // The statement runs in a child process, so the exit does not end the test program and this
  // process's manager is never opened. The hook must be installed before, as the child starts with
  // the state set up here.
  EXPECT_EXIT(manager->Open(0), testing::ExitedWithCode(1), testing::HasSubstr("Out of memory!\n"));
  gCombatHooks = CombatHooks{};
}

}  // namespace

namespace {

// Works without InitCombat and Open: the fields a rule reads, such as heroes, fortLevel and
// sideToAct, are set by each test.
class CombatFieldRules : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    manager->BuildNeighbourTable();
    manager->SetupHexGeometry();
  }
  // Writes the stack straight into the given slot, without AddStack's choice of a slot and its
  // refusals, so a test can put a stack exactly where its rule needs it. The count of 5 plays no
  // part in the expectations.
  type_battle_stack& Place(int side, int slot, int kind, int hex) {
    type_battle_stack& stack = manager->stacks[side][slot];
    stack.PlaceOnField(kind, 5, nullptr, side, slot, hex, slot);
    return stack;
  }
};

TEST_F(CombatFieldRules, RangePenaltyBeyondTenHexesFromTheFront) {
  // The test gives kind 40 two hexes itself, so the cases do not depend on the creature's own
  // data. Kind 3 serves as the one-hex creature.
  Creature(40, CREATURE_TWO_HEX);
  struct Case {
    int shooterKind, targetKind, targetHex;
    bool penalty;
  } cases[] = {
      {3, 3, 64, true},    // 12 hexes
      {3, 3, 62, false},   // 10 hexes
      {3, 40, 64, true},   // facing left: its second hex 63 is 11 away too
      {3, 40, 63, false},  // its second hex 62 is 10 away
      {40, 3, 64, true},   // from the shooter's front hex 53: 11
      {40, 3, 63, false},  // 10
  };
  for (const Case& c : cases) {
    manager->SetupHexGeometry();
    type_battle_stack& shooter = Place(0, 0, c.shooterKind, 52);
    type_battle_stack& target = Place(1, 0, c.targetKind, c.targetHex);
    EXPECT_EQ(manager->HasRangePenalty(shooter, target), c.penalty)
        << c.shooterKind << " at 52 on " << c.targetKind << " at " << c.targetHex;
  }
  type_hero& hero = game->heroes[0];
  // Hex 65 is 13 hexes from 52 and would carry the penalty, but artifact 91 worn by the shooter's
  // hero lifts it. The manager has to be given the hero by hand since no battle set it.
  hero.worn[3].id = 91;
  manager->heroes[0] = &hero;
  manager->SetupHexGeometry();
  EXPECT_FALSE(manager->HasRangePenalty(Place(0, 0, 3, 52), Place(1, 0, 3, 65)));
}

TEST_F(CombatFieldRules, EnemiesBesideAHex) {
  // Hex 53, the one asked about, lies between the two stacks at 52 and 54, so the answer depends
  // on who stands at 54 and on whose side it counts.
  type_battle_stack& stack = Place(0, 0, 3, 52);
  type_battle_stack& other = Place(1, 0, 3, 54);
  EXPECT_TRUE(manager->IsEnemyAdjacentToHex(stack, 53, nullptr));
  EXPECT_FALSE(manager->IsEnemyAdjacentToHex(stack, 53, &other)) << "the excluded stack";
  EXPECT_FALSE(manager->IsEnemyAdjacentToHex(stack, 86, nullptr)) << "nobody beside";
  // The enemy has to leave hex 54 before a friend is placed there, so that the next answers come
  // from the friend alone.
  manager->ClearStackHexes(other);
  type_battle_stack& friendly = Place(0, 1, 3, 54);
  EXPECT_FALSE(manager->IsEnemyAdjacentToHex(stack, 53, nullptr)) << "a friend";
  friendly.effectDuration[EFFECT_BERSERK] = 1;
  EXPECT_TRUE(manager->IsEnemyAdjacentToHex(stack, 53, nullptr)) << "a berserk friend";
  // The berserk effect is ended first; otherwise the last check would pass without hypnosis
  // playing any part.
  friendly.effectDuration[EFFECT_BERSERK] = 0;
  stack.effectDuration[EFFECT_HYPNOTISED] = 1;
  EXPECT_TRUE(manager->IsEnemyAdjacentToHex(stack, 53, nullptr)) << "hypnotised, its own side is the enemy";
}

TEST_F(CombatFieldRules, TheGateLetsOnlyTheDefenderThrough) {
  // The gate rule applies only with a fort, so the level is set here. Further down, with
  // FORT_NONE, hex 95 is blocked again by its flag although the gate is still open.
  manager->fortLevel = FORT_FORT;
  manager->gateState = GATE_CLOSED;
  manager->hexes[95].flags = HEX_BLOCKED;  // the siege marks them; the gate rule decides
  manager->hexes[96].flags = HEX_BLOCKED;
  manager->sideToAct = 1;
  EXPECT_FALSE(manager->IsHexBlocked(95));
  EXPECT_FALSE(manager->IsHexBlocked(96));
  manager->sideToAct = 0;
  EXPECT_TRUE(manager->IsHexBlocked(96));
  manager->sideToAct = 1;
  manager->hexes[94].AddDeadStack(0, 3);
  EXPECT_TRUE(manager->IsHexBlocked(95)) << "a corpse before the gate keeps it shut";
  // An open gate lets the attacker through too, and the corpse on hex 94 no longer matters.
  manager->gateState = GATE_OPEN;
  manager->sideToAct = 0;
  EXPECT_FALSE(manager->IsHexBlocked(95));
  manager->fortLevel = FORT_NONE;
  EXPECT_TRUE(manager->IsHexBlocked(95));
  EXPECT_TRUE(manager->IsHexBlocked(187));
  // One corpse already lies on hex 94, so the loop starts at 1 and adds 13 more to reach 14. The
  // next one is refused and the count stays as it is.
  for (int i = 1; i < HEX_MAX_DEAD_STACKS; ++i) EXPECT_TRUE(manager->hexes[94].AddDeadStack(1, i));
  EXPECT_FALSE(manager->hexes[94].AddDeadStack(1, 0)) << "at most 14 corpses a hex";
  EXPECT_EQ(manager->hexes[94].deadStacks, HEX_MAX_DEAD_STACKS);
}

}  // namespace
