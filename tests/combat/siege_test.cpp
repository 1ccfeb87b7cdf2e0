// Sieges: the walls by fort level, their damage and breaches, the gate, the towers' shots, the
// automatic catapult and the towers' information, through the manager's own set-up and actions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/random.h"
#include "combat/battleactions.h"
#include "combat/battleattack.h"
#include "combat/combatmgr.h"
#include "combat/siegewalls.h"
#include "combat/spell.h"
#include "combat/spellcast.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/movement.h"
#include "game/town.h"
#include "render/textresource.h"
#include "support/combat_fixture.h"
#include "support/general_texts.h"
#include "support/sample_battle_tables.h"
#include "support/sample_tables.h"

namespace {

constexpr int kX = 10, kY = 12;
constexpr int kWallHexes[] = {12, 29, 45, 62, 78, 96, 112, 130, 147, 165, 182};
constexpr int kMoatHexes[] = {11, 28, 44, 61, 77, 95, 111, 129, 146, 164, 181};

class Siege : public BattleFieldTest {
 protected:
  void SetUp() override {
    BattleFieldTest::SetUp();
    MakeMap(36, true);
    std::copy(&gSiegePieces[0][0], &gSiegePieces[0][0] + SIEGE_TOWN_KINDS * SIEGE_PIECES, &saved_[0][0]);
    // Every piece of kind k has 10 + piece hit points: the sections 16, 18, 20, 22.
    for (int kind = 0; kind < SIEGE_TOWN_KINDS; ++kind) {
      for (int piece = 0; piece < SIEGE_PIECES; ++piece) {
        gSiegePieces[kind][piece].hitPoints = static_cast<int16_t>(10 + piece);
        gSiegePieces[kind][piece].name.Set(("piece " + std::to_string(piece)).c_str());
      }
    }
    std::copy(&gBallistaTable[0][0], &gBallistaTable[0][0] + 32, &savedBallista_[0][0]);
  }
  void TearDown() override {
    gRandom.ScriptForTests({});
    std::copy(&saved_[0][0], &saved_[0][0] + SIEGE_TOWN_KINDS * SIEGE_PIECES, &gSiegePieces[0][0]);
    std::copy(&savedBallista_[0][0], &savedBallista_[0][0] + 32, &gBallistaTable[0][0]);
    BattleFieldTest::TearDown();
  }

  type_hero& Hero(int id, int owner) {
    type_hero& hero = game->heroes[id];
    hero.id = id;
    hero.owner = static_cast<int8_t>(owner);
    hero.heroLevel = 1;
    hero.army.Clear();
    hero.army.kind[0] = 3;
    hero.army.count[0] = 10;
    return hero;
  }
  // A town of the kind with these buildings (7 fort, 8 citadel, 9 castle, and more for the towers).
  type_town& Town(int faction, std::vector<int> built) {
    game->towns.clear();
    const int index = AddTown(kX, kY, 0, faction, 1);
    type_town& town = game->towns[static_cast<size_t>(index)];
    town.built = 0;
    for (int b : built) town.built |= uint64_t{1} << b;
    town.UpdateUsableBuildings();
    town.allowed = ~uint64_t{0};
    return town;
  }
  // The siege as a battle sets it up: the town's fort level, the armies placed, the walls and towers.
  void Besiege(type_town& town, bool defenderHero = true) {
    type_hero& attacker = Hero(0, 0);
    type_hero* defender = defenderHero ? &Hero(1, 1) : nullptr;
    ASSERT_NE(manager->InitCombat(PackPosition(kX, kY, 0), &attacker, &attacker.army, 1, &town, defender,
                                  defender ? &defender->army : &town.garrison, kX, kY, false),
              nullptr);
    manager->ResetBattleState();
    manager->PlaceObstacles();
  }
  bool Blocked(int hex) const { return (manager->hexes[hex].flags & HEX_BLOCKED) != 0; }

  type_siege_piece saved_[SIEGE_TOWN_KINDS][SIEGE_PIECES];
  uint8_t savedBallista_[4][8];
};

TEST_F(Siege, WallsAndTowersByFortLevel) {
  struct Case {
    int building, fortLevel;
    std::vector<int> towerKinds;  // keep, tower 1, tower 2
  } cases[] = {
      {7, FORT_FORT, {-1, -1, -1}},
      {8, FORT_CITADEL, {2, -1, -1}},
      {9, FORT_CASTLE, {2, 2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fortLevel);
    Besiege(Town(0, {c.building}));
    ASSERT_EQ(manager->fortLevel, c.fortLevel);
    const int thicker = c.fortLevel == FORT_CASTLE ? 1 : 0;
    for (int piece : {6, 8, 10, 12}) EXPECT_EQ(manager->wallHitPoints[piece], 10 + piece + thicker) << piece;
    for (int piece : {5, 9, 13, 14}) EXPECT_EQ(manager->wallHitPoints[piece], 10 + piece) << piece;
    for (int piece : {15, 16, 17}) EXPECT_EQ(manager->wallHitPoints[piece], 1) << "a cover " << piece;
    for (int piece = 0; piece < SIEGE_PIECES; ++piece) EXPECT_NE(manager->wallPresent[piece], 0);
    for (int hex : kWallHexes) EXPECT_TRUE(Blocked(hex)) << hex;
    for (int t = 0; t < 3; ++t) EXPECT_EQ(manager->towers[t].kind, c.towerKinds[static_cast<size_t>(t)]) << t;
  }
  EXPECT_EQ(manager->towers[1].x, 648);
  EXPECT_EQ(manager->towers[2].y, 80);
  // The catapult's targets follow the fort level: towers at a castle only, the keep from a citadel.
  Besiege(Town(0, {8}));
  EXPECT_FALSE(manager->IsWallTargetUsable(0));
  EXPECT_FALSE(manager->IsWallTargetUsable(6));
  EXPECT_TRUE(manager->IsWallTargetUsable(7));
  Besiege(Town(0, {7}));
  EXPECT_FALSE(manager->IsWallTargetUsable(7));
  EXPECT_TRUE(manager->IsWallTargetUsable(3));
}

TEST_F(Siege, EveryTownKindsShootersStandOnTheTowersOfTheWallLayout) {
  // The keep's, tower 1's and tower 2's shooters stand behind the covers 15, 16 and 17: their place
  // from the cover's is the same for every town kind, whose walls are drawn to one layout.
  const int covers[3] = {SIEGE_PIECE_KEEP_COVER, SIEGE_PIECE_TOWER_1_COVER, SIEGE_PIECE_TOWER_2_COVER};
  int offsets[3][2] = {};
  for (int kind = 0; kind < SIEGE_TOWN_KINDS; ++kind) {
    SCOPED_TRACE("town kind " + std::to_string(kind));
    Besiege(Town(kind, {9}));
    for (int t = 0; t < 3; ++t) {
      int x = 0, y = 0, anchor = 0;
      ASSERT_TRUE(combatManager::GetSiegePiecePlace(covers[t], &x, &y, &anchor));
      ASSERT_GE(manager->towers[t].kind, 0);
      const int dx = manager->towers[t].x - x, dy = manager->towers[t].y - y;
      if (kind == 0) {
        offsets[t][0] = dx;
        offsets[t][1] = dy;
      }
      EXPECT_EQ(dx, offsets[t][0]) << "tower " << t;
      EXPECT_EQ(dy, offsets[t][1]) << "tower " << t;
    }
  }
}

TEST_F(Siege, TheSampleSetsWallsStandTwoRoundsOfTheCatapult) {
  // The sample set's catapult table and wall pieces, as a run of the program reads them.
  for (const SampleTextTable& table : SampleTextTables()) {
    if (table.name != "ballist.txt") continue;
    TSpreadsheetResource sheet(table.name.c_str(), static_cast<int32_t>(table.bytes.size()),
                               table.bytes.data());
    ASSERT_TRUE(FillBallistaTable(sheet.rows));
  }
  for (const SampleTextTable& table : SampleBattleTables()) {
    if (table.name != "walls.txt") continue;
    TSpreadsheetResource sheet(table.name.c_str(), static_cast<int32_t>(table.bytes.size()),
                               table.bytes.data());
    ASSERT_TRUE(FillSiegeWalls(sheet.rows));
  }
  for (int skill = 0; skill <= 3; ++skill) {
    SCOPED_TRACE("ballistics " + std::to_string(skill));
    Besiege(Town(0, {9}));
    manager->heroes[0]->skillLevel[SKILL_BALLISTICS] = static_cast<int8_t>(skill);
    type_battle_stack* catapult = nullptr;
    for (type_battle_stack& stack : manager->stacks[0]) {
      if (stack.kind == CREATURE_CATAPULT) catapult = &stack;
    }
    ASSERT_NE(catapult, nullptr);
    SRand(static_cast<uint32_t>(1000 + skill));
    // Two rounds of the catapult at a wall section (a fallen target passes its shots to the nearest).
    for (int round = 0; round < 2; ++round) catapult->CatapultAttack(gWallSections[2].GetHex());
    int standing = 0;
    for (int piece : {6, 8, 10, 12}) standing += manager->wallHitPoints[piece] > 0 ? 1 : 0;
    EXPECT_GE(standing, 2) << "the wall sections still stand";
  }
}

TEST_F(Siege, FallenPiecesOpenBreachesAndTheGate) {
  Besiege(Town(0, {9}));
  // Damage of 0 or less does nothing; some damage leaves the piece standing.
  manager->DamageWall(2, 0);
  manager->DamageWall(2, -5);
  EXPECT_EQ(manager->wallHitPoints[8], 19);
  manager->DamageWall(2, 18);
  EXPECT_EQ(manager->wallHitPoints[8], 1);
  EXPECT_TRUE(Blocked(62));
  manager->DamageWall(2, 2);
  EXPECT_EQ(manager->wallHitPoints[8], 0);
  EXPECT_EQ(manager->wallPresent[8], 0);
  EXPECT_FALSE(Blocked(62)) << "a breach";
  for (int hex : {12, 29, 45, 78, 112, 130, 147, 165, 182}) EXPECT_TRUE(Blocked(hex)) << hex;
  EXPECT_FALSE(manager->IsWallTargetUsable(2));

  // The towers and the keep take their covers with them.
  struct Fall {
    int target, piece, cover;
  } falls[] = {{0, 5, 17}, {6, 13, 16}, {7, 14, 15}};
  for (const Fall& f : falls) {
    manager->DamageWall(f.target, 100);
    EXPECT_EQ(manager->wallPresent[f.piece], 0) << f.target;
    EXPECT_EQ(manager->wallHitPoints[f.cover], 0) << f.target;
    EXPECT_EQ(manager->wallPresent[f.cover], 0) << f.target;
  }

  // The closed gate lets only the defender through, and stands in the moat line.
  for (int side : {0, 1}) {
    manager->sideToAct = side;
    EXPECT_EQ(manager->IsHexBlocked(96), side == 0) << side;
  }
  EXPECT_TRUE(manager->IsMoatHex(95));
  EXPECT_FALSE(manager->LineCrossesNoWall(94, 98)) << "through the closed gate";
  manager->DamageWall(3, 100);
  EXPECT_EQ(manager->gateState, GATE_DESTROYED);
  for (int side : {0, 1}) {
    manager->sideToAct = side;
    EXPECT_FALSE(manager->IsHexBlocked(95)) << side;
    EXPECT_FALSE(manager->IsHexBlocked(96)) << side;
  }
  EXPECT_FALSE(manager->IsMoatHex(95));
  EXPECT_TRUE(manager->IsMoatHex(111));
  EXPECT_TRUE(manager->LineCrossesNoWall(94, 98)) << "through the fallen gate";
}

TEST_F(Siege, ShotsThroughBreachesAndTheWalls) {
  Besiege(Town(0, {9}));
  // From outside (row 3, column 2) at a stack inside behind section 8's hex 62 (row 3, column 13).
  const int from = 3 * COMBAT_COLUMNS + 2, to = 3 * COMBAT_COLUMNS + 13;
  EXPECT_FALSE(manager->LineCrossesNoWall(from, to));
  EXPECT_TRUE(manager->HasWallShotPenalty(0, from, to));
  EXPECT_FALSE(manager->HasWallShotPenalty(1, to, from)) << "a shooter behind the wall";
  manager->DamageWall(2, 100);
  EXPECT_TRUE(manager->LineCrossesNoWall(from, to));
  EXPECT_FALSE(manager->HasWallShotPenalty(0, from, to)) << "through the breach";
  // The artifact that lifts the range penalty lifts the wall's too.
  manager->heroes[0]->worn[0].id = 91;
  const int behind = 1 * COMBAT_COLUMNS + 14;
  EXPECT_FALSE(manager->HasWallShotPenalty(0, from, behind));
  manager->heroes[0]->worn[0].id = -1;
  EXPECT_TRUE(manager->HasWallShotPenalty(0, from, behind));
}

TEST_F(Siege, TheGateOpensForTheDefenderAndClosesWhenFree) {
  Besiege(Town(0, {9}));
  manager->sideToAct = 1;
  type_battle_stack& inside = PlaceStack(1, 5, 5, 5 * COMBAT_COLUMNS + 14, 6, 0);
  type_battle_stack& outside = PlaceStack(0, 5, 6, 2 * COMBAT_COLUMNS + 2, 6, 0);
  EXPECT_FALSE(manager->NeedsGateOpened(outside, 96)) << "the attacker's is no business of the gate";
  EXPECT_TRUE(manager->NeedsGateOpened(inside, 96));
  EXPECT_TRUE(manager->NeedsGateOpened(inside, 94));
  EXPECT_FALSE(manager->NeedsGateOpened(inside, 97));

  // Out onto the bridge: the gate opens on the way and stays open under the stack.
  manager->activeSide = 1;
  manager->activeSlot = 5;
  ASSERT_TRUE(inside.MoveTo(95, false));
  EXPECT_EQ(inside.hex, 95);
  manager->CloseGateIfFree();
  EXPECT_EQ(manager->gateState, GATE_OPEN);
  // The attacker may now walk onto the free gate hex... and the gate closes once nothing is in it.
  ASSERT_TRUE(inside.MoveTo(93, false));
  EXPECT_EQ(manager->gateState, GATE_CLOSED);

  // A corpse in the gate keeps it open.
  manager->gateState = GATE_OPEN;
  manager->hexes[96].deadStacks = 1;
  manager->CloseGateIfFree();
  EXPECT_EQ(manager->gateState, GATE_OPEN);
  manager->hexes[96].deadStacks = 0;
  manager->CloseGateIfFree();
  EXPECT_EQ(manager->gateState, GATE_CLOSED);
}

TEST_F(Siege, TheSecondMoatLineKeepsTheGateOpenOverHex94) {
  Besiege(Town(7, {8}));
  ASSERT_EQ(manager->secondMoatLine, 1);
  EXPECT_TRUE(manager->IsMoatHex(94));
  PlaceStack(1, 5, 5, 94, 6, 0);
  manager->gateState = GATE_OPEN;
  EXPECT_FALSE(manager->IsMoatHex(94)) << "the bridge over the second line";
  manager->CloseGateIfFree();
  EXPECT_EQ(manager->gateState, GATE_OPEN);
}

TEST_F(Siege, ADefendersElementalCalledIntoTheGateOpensIt) {
  Besiege(Town(0, {9}));
  manager->sideToAct = 1;
  const int kind = GetElementalForSpell(66);
  ASSERT_TRUE(IsCreatureKind(kind));
  const int savedValue = gSpellTable[66].values[0];
  gSpellTable[66].values[0] = 2;
  // Behind the wall only the gate is free: the columns from the defender's edge are tried first.
  for (int h = 0; h < COMBAT_HEXES; ++h) {
    const int column = HexColumn(h);
    if (column >= 11 && column <= 15 && h != 96 && manager->hexes[h].occupantSide == -1)
      manager->hexes[h].flags |= HEX_BLOCKED;
  }
  ASSERT_EQ(manager->gateState, GATE_CLOSED);
  CastSpell(66, -1, true, -1, 0, 3);
  gSpellTable[66].values[0] = savedValue;
  type_battle_stack* elemental = manager->hexes[96].GetStack();
  ASSERT_NE(elemental, nullptr);
  EXPECT_EQ(elemental->kind, kind);
  EXPECT_EQ(elemental->side, 1);
  EXPECT_EQ(elemental->count, 6);
  EXPECT_EQ(manager->gateState, GATE_OPEN);
}

TEST_F(Siege, TheMoatsHiddenMinesAreShownOnlyToWhoMaySeeThem) {
  // The defender's mines, hidden: the defender's person sees them while it acts, and while the
  // attacker's computer acts; the attacker's person never does until one is found.
  Besiege(Town(2, {8}), false);
  const type_combat_hex& cell = manager->hexes[77];
  ASSERT_TRUE(cell.flags & HEX_HIDDEN_MINE);
  type_obstacle& mine = manager->obstacles[static_cast<size_t>(cell.obstacle)];
  ASSERT_EQ(mine.ownerSide, 1);
  struct Case {
    const char* what;
    int sideToAct;
    bool personActs;  // the acting side is played by a person at this machine
    bool found;       // the mine is known to all
    bool seen;
  } cases[] = {
      {"the defender's person acts", 1, true, false, true},
      {"the defender's computer acts", 1, false, false, false},
      {"the attacker's person acts", 0, true, false, false},
      {"the attacker's computer acts", 0, false, false, true},
      {"a found mine, the attacker's person acts", 0, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    manager->sideToAct = c.sideToAct;
    manager->humanPlayer[0] = manager->humanPlayer[1] = 0;
    manager->humanPlayer[c.sideToAct] = c.personActs ? 1 : 0;
    mine.visible = c.found ? 1 : 0;
    EXPECT_EQ(manager->IsObstacleVisible(mine), c.seen);
  }
}

TEST_F(Siege, TheMinedMoatFromACitadel) {
  gSpellTable[11].powerFactor = 10;
  gSpellTable[11].values[0] = 25;
  for (int level : {FORT_FORT, FORT_CITADEL, FORT_CASTLE}) {
    SCOPED_TRACE(level);
    Besiege(Town(2, {6 + level}), false);
    std::vector<int> mined;
    for (int hex = 0; hex < COMBAT_HEXES; ++hex) {
      if (manager->hexes[hex].flags & HEX_HIDDEN_MINE) mined.push_back(hex);
    }
    if (level == FORT_FORT) {
      EXPECT_TRUE(mined.empty());
      continue;
    }
    std::vector<int> expected;
    for (int hex : kMoatHexes) {
      if (hex != 95) expected.push_back(hex);
    }
    EXPECT_EQ(mined, expected);
    ASSERT_EQ(manager->obstacles.size(), expected.size());
    for (const type_obstacle& mine : manager->obstacles) {
      EXPECT_EQ(mine.ownerSide, 1);
      EXPECT_EQ(mine.visible, 0);
      EXPECT_EQ(mine.strength, 25 + 3 * 10) << "no defender hero: level 0 and power 3";
      EXPECT_EQ(mine.kind, &gObstacleKinds[OBSTACLE_LAND_MINE]);
    }
  }
  // Another town kind's citadel has no mines.
  Besiege(Town(0, {8}));
  EXPECT_TRUE(manager->obstacles.empty());
}

TEST_F(Siege, TheMoatsMinesStrikeTheAttackerWhoWalksInAndSpareTheDefender) {
  gSpellTable[11].powerFactor = 10;
  gSpellTable[11].values[0] = 25;
  Besiege(Town(2, {8}), false);
  ASSERT_TRUE(manager->hexes[61].flags & HEX_HIDDEN_MINE);
  ASSERT_TRUE(manager->hexes[129].flags & HEX_HIDDEN_MINE);
  Creature(6, 0).hitPoints = 100;
  type_battle_stack& attacker = PlaceStack(0, 5, 6, 59, 6, 0);
  manager->sideToAct = 0;
  manager->activeSide = 0;
  manager->activeSlot = 5;
  ASSERT_TRUE(attacker.MoveTo(61, false));
  EXPECT_EQ(attacker.count * 100 - attacker.damage, 10 * 100 - (25 + 3 * 10)) << "the mine's whole strength";
  EXPECT_FALSE(manager->hexes[61].flags & HEX_HIDDEN_MINE) << "spent";

  Creature(7, 0).hitPoints = 100;
  type_battle_stack& defender = PlaceStack(1, 5, 7, 131, 6, 0);
  manager->sideToAct = 1;
  manager->activeSide = 1;
  manager->activeSlot = 5;
  ASSERT_TRUE(defender.MoveTo(129, false));
  EXPECT_EQ(defender.hex, 129);
  EXPECT_EQ(defender.damage, 0);
  EXPECT_TRUE(manager->hexes[129].flags & HEX_HIDDEN_MINE) << "the defender's own mine stays";
}

// A town with fourteen buildings: the keep's n is 18, each tower's 9.
TEST_F(Siege, TowersShootTheirStrengthInRollsOfTwoToFour) {
  Besiege(Town(0, {9, 0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15, 16}));
  ASSERT_EQ(manager->GetTowerShotStrength(0), 18);
  ASSERT_EQ(manager->GetTowerShotStrength(1), 9);
  ASSERT_EQ(manager->GetTowerShotStrength(2), 9);
  // The first living attacker by slot: the hero's army and the catapult before it are gone here.
  for (int slot = 0; slot < 3; ++slot) {
    manager->stacks[0][slot].count = 0;
    manager->stacks[0][slot].creature.flags |= CREATURE_GONE;
  }
  type_battle_stack& target = PlaceStack(0, 3, 40, 2 * COMBAT_COLUMNS + 3, 4, 0);
  target.creature.hitPoints = 10;
  struct Case {
    int roll;
    int damage;
  } cases[] = {{0, 18}, {2, 36}, {1, 27}};
  for (const Case& c : cases) {
    target.count = 100;
    target.damage = 0;
    gRandom.ScriptForTests(std::vector<int>(9, c.roll));
    manager->TowerShot(1);
    EXPECT_EQ(gRandom.ScriptLeftForTests(), 0u);
    EXPECT_EQ(target.count, 100 - c.damage / 10) << c.roll;
    EXPECT_EQ(target.damage, c.damage % 10) << c.roll;
  }
  // The round's volley: the keep's 18 rolls, then tower 1's and tower 2's 9.
  target.count = 1000;
  target.damage = 0;
  gRandom.ScriptForTests(std::vector<int>(36, 0));
  manager->ShootTowers();
  EXPECT_EQ(gRandom.ScriptLeftForTests(), 0u);
  EXPECT_EQ(target.count, 1000 - (36 + 18 + 18) / 10);
  // A fallen tower shoots no more; with no attacker left nobody shoots.
  manager->DamageWall(6, 1000);
  gRandom.ScriptForTests(std::vector<int>(27, 0));
  manager->ShootTowers();
  EXPECT_EQ(gRandom.ScriptLeftForTests(), 0u);
  target.count = 0;
  target.creature.flags |= CREATURE_GONE;
  gRandom.ScriptForTests({0});
  manager->ShootTowers();
  EXPECT_EQ(gRandom.ScriptLeftForTests(), 1u);
}

TEST_F(Siege, TheTowerInformationNamesEachTowerWithItsShot) {
  ScopedGeneralText texts({{155, "%s is destroyed.\n"}, {156, "%s: %d, %d-%d.\n"}});
  Besiege(Town(0, {9, 0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15, 16}));
  EXPECT_EQ(manager->BuildTowerInfo(), "piece 14: 10, 36-54.\npiece 5: 10, 18-27.\npiece 13: 10, 18-27.\n");
  manager->DamageWall(0, 1000);
  EXPECT_EQ(manager->BuildTowerInfo(), "piece 14: 10, 36-54.\npiece 5 is destroyed.\npiece 13: 10, 18-27.\n");
  Besiege(Town(0, {8}));
  EXPECT_EQ(manager->BuildTowerInfo(), "piece 14: 10, 10-15.\n");
  Besiege(Town(0, {7}));
  EXPECT_EQ(manager->BuildTowerInfo(), "");
}

TEST_F(Siege, TheCatapultChoosesTheKeepAndTowersOrTheWeakestSection) {
  Besiege(Town(0, {9}));
  type_battle_stack& catapult = PlaceStack(0, 7, CREATURE_CATAPULT, 119, 1, 0);
  manager->activeSide = 0;
  manager->activeSlot = 7;
  auto choose = [&] {
    manager->pendingAction = BATTLE_ACTION_NONE;
    EXPECT_TRUE(manager->CatapultChoice());
    EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_CATAPULT);
    return FindWallTarget(manager->actionParameters[1]);
  };
  // Sections at 17, 19, 21, 23: the weakest without a draw.
  gRandom.ScriptForTests({});
  const uint32_t before = gRandom.State();
  EXPECT_EQ(choose(), 1);
  EXPECT_EQ(gRandom.State(), before) << "one weakest section: no draw";
  // Two at the lowest: the draw picks the k-th in target order.
  manager->DamageWall(2, 2);  // section 8 at 17, like section 6
  gRandom.ScriptForTests({1});
  EXPECT_EQ(choose(), 2);
  gRandom.ScriptForTests({0});
  EXPECT_EQ(choose(), 1);
  // A section above 100 hit points is still a candidate.
  manager->wallHitPoints[6] = manager->wallHitPoints[8] = manager->wallHitPoints[10] = 300;
  manager->wallHitPoints[12] = 250;
  EXPECT_EQ(choose(), 5);
  // No section left: keep, tower 2, tower 1 in that order.
  for (int t : {1, 2, 4, 5}) manager->DamageWall(t, 1000);
  EXPECT_EQ(choose(), 7);
  manager->DamageWall(7, 1000);
  EXPECT_EQ(choose(), 0);
  manager->DamageWall(0, 1000);
  EXPECT_EQ(choose(), 6);
  manager->DamageWall(6, 1000);
  EXPECT_EQ(choose(), 3) << "then the first usable target";
  manager->DamageWall(3, 1000);
  manager->pendingAction = BATTLE_ACTION_NONE;
  EXPECT_TRUE(manager->CatapultChoice());
  EXPECT_EQ(manager->pendingAction, BATTLE_ACTION_SKIP) << "nothing left to shoot";
  (void)catapult;
}

TEST_F(Siege, ABallisticsHeroAimsAtTheTowersOnceASectionFalls) {
  Besiege(Town(0, {9}));
  manager->heroes[0]->AddSecondarySkill(10, 1);
  PlaceStack(0, 7, CREATURE_CATAPULT, 119, 1, 0);
  manager->activeSide = 0;
  manager->activeSlot = 7;
  manager->automaticCombat = 0;
  manager->pendingAction = BATTLE_ACTION_NONE;
  // A hidden battle is the computer's to fight: the catapult chooses by itself.
  manager->DamageWall(4, 1000);
  EXPECT_TRUE(manager->CatapultChoice());
  EXPECT_EQ(manager->actionParameters[1], 254) << "three sections left: the keep";
}

// Shots of a catapult row of two: the second re-chooses when the first brought its target down, and
// stops when nothing is left.
TEST_F(Siege, LaterCatapultShotsReChooseAFallenTarget) {
  Besiege(Town(0, {7}));
  const uint8_t row[8] = {100, 100, 100, 100, 2, 0, 0, 0};  // always hits, always 2 damage
  std::copy(row, row + 8, gBallistaTable[0]);
  type_battle_stack& catapult = PlaceStack(0, 7, CREATURE_CATAPULT, 119, 1, 0);
  manager->wallHitPoints[9] = 2;  // the gate falls to the first shot
  gRandom.ScriptForTests({0, 0, 0, 0, 0});
  catapult.CatapultAttack(96);
  EXPECT_EQ(manager->gateState, GATE_DESTROYED);
  // The nearest usable to target 3: 2 and 4 tie, the draw 0 takes the later one (4).
  EXPECT_EQ(manager->wallHitPoints[10], 20 - 2);
  EXPECT_EQ(manager->wallHitPoints[8], 18);

  // Nothing standing after the first shot: the second is not fired.
  for (int t : {1, 2, 4, 5}) manager->DamageWall(t, 1000);
  manager->wallHitPoints[9] = 2;
  manager->gateState = GATE_CLOSED;
  gRandom.ScriptForTests({0, 0, 0, 0});
  catapult.CatapultAttack(96);
  EXPECT_EQ(gRandom.ScriptLeftForTests(), 2u);
}

}  // namespace
