#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "adventure/searcharray.h"
#include "combat/battlestack.h"
#include "combat/combatmgr.h"
#include "game/game.h"
#include "support/battle_setups.h"
#include "support/combat_fixture.h"

namespace {

// A battle on a fresh field with the search object of its own.
class BattleSearch : public BattleFieldTest {
 protected:
  type_battle_stack& Place(int side, int slot, int kind, int hex, int speed = 5) {
    return PlaceStack(side, slot, kind, hex, speed, gCreatureTable[kind].flags);
  }
  void Block(std::vector<int> hexes) {
    for (int h : hexes) manager->hexes[h].flags |= HEX_BLOCKED;
  }
  void BlockColumns(std::vector<int> columns) {
    for (int row = 0; row < COMBAT_ROWS; ++row) {
      for (int c : columns) manager->hexes[row * COMBAT_COLUMNS + c].flags |= HEX_BLOCKED;
    }
  }
  std::vector<int> Reachable() const {
    std::vector<int> marked;
    for (int h = 0; h < COMBAT_HEXES; ++h) {
      if (manager->hexes[h].reachable) marked.push_back(h);
    }
    return marked;
  }
  void Mark(type_battle_stack& stack) {
    search.MarkReachableHexes(&stack, stack.side, stack.GetSpeed(), false, -1);
  }
};

TEST_F(BattleSearch, OnAnEmptyFieldAWalkerGoesItsSpeedInHexDistance) {
  for (int speed : {1, 3, 5, 12}) {
    type_battle_stack& walker = Place(0, 0, 3, 57, speed);
    Mark(walker);
    for (int h = 0; h < COMBAT_HEXES; ++h) {
      const int d = GetHexDistance(57, h);
      const bool expected = d <= speed && !IsEdgeColumnHex(h);
      ASSERT_EQ(manager->hexes[h].reachable != 0, expected) << "speed " << speed << " hex " << h;
      if (expected) {
        EXPECT_EQ(search.GetCell(static_cast<size_t>(h))->cost, d) << h;
      }
    }
    manager->ClearStackHexes(walker);
  }
}

// The hexes a one-hex walker marks, by a plain breadth-first flood: every standable hex within the
// speed, and every enemy stack next to one of them.
std::vector<int> OracleMarks(const combatManager& m, const type_battle_stack& walker) {
  std::vector<int> distance(COMBAT_HEXES, -1);
  std::deque<int> open{walker.hex};
  distance[static_cast<size_t>(walker.hex)] = 0;
  auto standable = [&](int h) {
    return !IsEdgeColumnHex(h) && !m.IsHexBlocked(h) && m.hexes[h].occupantSide < 0;
  };
  while (!open.empty()) {
    const int p = open.front();
    open.pop_front();
    for (int d = 0; d < COMBAT_DIRECTIONS; ++d) {
      const int n = GetHexNeighbour(p, d);
      if (n < 0 || distance[static_cast<size_t>(n)] >= 0 || !standable(n)) continue;
      distance[static_cast<size_t>(n)] = distance[static_cast<size_t>(p)] + 1;
      open.push_back(n);
    }
  }
  const int speed = walker.GetSpeed();
  std::vector<bool> marked(COMBAT_HEXES, false);
  for (int h = 0; h < COMBAT_HEXES; ++h) {
    const int d = distance[static_cast<size_t>(h)];
    if (d < 0 || d > speed) continue;
    marked[static_cast<size_t>(h)] = true;
    for (int dir = 0; dir < COMBAT_DIRECTIONS; ++dir) {
      const int n = GetHexNeighbour(h, dir);
      if (n < 0) continue;
      const type_battle_stack* other = m.hexes[n].GetStack();
      if (!other || other->side == walker.side) continue;
      marked[static_cast<size_t>(other->hex)] = true;
      marked[static_cast<size_t>(other->GetSecondHex())] = true;
    }
  }
  std::vector<int> result;
  for (int h = 0; h < COMBAT_HEXES; ++h) {
    if (marked[static_cast<size_t>(h)]) result.push_back(h);
  }
  return result;
}

TEST_F(BattleSearch, OnObstacleFieldsTheMarksEqualABreadthFirstFlood) {
  MakeMap(36, true);
  int obstacles = 0;
  for (int x = 4; x < 30; x += 3) {
    for (int y : {5, 17, 28}) {
      for (int speed : {2, 4, 7}) {
        Creature(0).speed = speed;
        ASSERT_NE(PrepareBattleSetup("seven", x, y, 0), nullptr);
        manager->Open(0);
        obstacles += static_cast<int>(manager->obstacles.size());
        type_battle_stack& walker = manager->stacks[0][0];
        Mark(walker);
        ASSERT_EQ(Reachable(), OracleMarks(*manager, walker)) << "at " << x << "," << y << " speed " << speed;
      }
    }
  }
  EXPECT_GT(obstacles, 0);
}

TEST_F(BattleSearch, ABoundStackReachesOnlyItsHexButStillMarksItsNeighbours) {
  type_battle_stack& bound = Place(0, 0, 3, 57);
  Place(1, 0, 4, 58);
  Place(1, 1, 4, 60);
  bound.effectDuration[EFFECT_BIND] = 1;
  Mark(bound);
  EXPECT_EQ(Reachable(), (std::vector<int>{57, 58}));
  bound.effectDuration[EFFECT_BIND] = 0;
  Mark(bound);
  EXPECT_TRUE(manager->hexes[60].reachable);
}

TEST_F(BattleSearch, AFlyerPassesOverAtMostOneLessThanItsSpeed) {
  struct Case {
    std::vector<int> columns;
    uint32_t flags;
    int speed;
    bool crosses;
  } cases[] = {
      {{4, 5}, CREATURE_FLIES, 3, true},     // two blocked, lands on column 6 at cost 3
      {{4, 5, 6}, CREATURE_FLIES, 3, false}, // three is too many
      {{4, 5, 6}, CREATURE_FLIES, 4, true},
      {{4}, 0, 5, false},                    // a walker passes over nothing
      {{4, 5}, 0, 5, false},
  };
  for (const Case& c : cases) {
    manager->ResetBattleState();
    manager->BuildNeighbourTable();
    BlockColumns(c.columns);
    Creature(3, c.flags);
    type_battle_stack& stack = Place(0, 0, 3, 5 * COMBAT_COLUMNS + 3, c.speed);
    Mark(stack);
    bool beyond = false;
    for (int h : Reachable()) beyond = beyond || HexColumn(h) > c.columns.back();
    EXPECT_EQ(beyond, c.crosses) << c.columns.size() << " columns, speed " << c.speed;
    for (int column : c.columns) EXPECT_FALSE(manager->hexes[5 * COMBAT_COLUMNS + column].reachable);
    // Over several turns too: the wall is as wide for a flyer whatever the cost limit.
    search.FindCombatPath(&stack, 0, -1, false, 99, -1);
    bool reachedBeyond = false;
    for (int h = 0; h < COMBAT_HEXES; ++h)
      reachedBeyond = reachedBeyond || (HexColumn(h) > c.columns.back() && search.GetCell(static_cast<size_t>(h))->Has(SEARCH_REACHED));
    EXPECT_EQ(reachedBeyond, c.crosses) << c.columns.size() << " columns, speed " << c.speed << ", limit 99";
  }
}

TEST_F(BattleSearch, AMoatEndsAWalkersTurn) {
  manager->moat = 1;
  type_battle_stack& walker = Place(0, 0, 3, 8, 5);
  Mark(walker);
  EXPECT_TRUE(manager->hexes[11].reachable);
  EXPECT_EQ(search.GetCell(11)->cost, 5);  // 2 steps in, the rest of the turn charged
  EXPECT_FALSE(manager->hexes[12].reachable);
  EXPECT_FALSE(manager->hexes[13].reachable);
  // A flyer ignores it.
  Creature(5, CREATURE_FLIES);
  type_battle_stack& flyer = Place(0, 1, 5, 42, 5);
  Mark(flyer);
  EXPECT_EQ(search.GetCell(46)->cost, 4);
  EXPECT_TRUE(manager->hexes[46].reachable);
  // From the moat a walker attacks no neighbour in a one-turn search, but can in a longer one: the
  // enemy on 29 touches only the moat (28, 11) on this side.
  manager->ClearStackHexes(walker);
  manager->ClearStackHexes(flyer);
  type_battle_stack& wader = Place(0, 0, 3, 27, 5);
  Place(1, 0, 4, 29);
  Mark(wader);
  EXPECT_FALSE(manager->hexes[29].reachable);
  search.MarkReachableHexes(&wader, 0, 99, false, -1);
  EXPECT_TRUE(manager->hexes[29].reachable);
}

TEST_F(BattleSearch, TheQueueTakesTheCheapestFirstAndDropsANewEntryWhenFull) {
  ASSERT_TRUE(search.PrepareCombatCells());
  search.queue.clear();
  search.combatQueueHead = 0;
  std::fill(search.cells.get(), search.cells.get() + COMBAT_HEXES, type_search_cell{});
  auto waiting = [this] {
    std::vector<uint32_t> order;
    for (size_t i = search.combatQueueHead; i < search.queue.size(); ++i) order.push_back(search.queue[i].position);
    return order;
  };
  ASSERT_TRUE(search.QueueHex(40, 1, 3, 0, 10));
  ASSERT_TRUE(search.QueueHex(41, 1, 3, 0, 10));
  ASSERT_TRUE(search.QueueHex(42, 1, 2, 0, 10));
  ASSERT_TRUE(search.QueueHex(43, 1, 4, 0, 10));
  EXPECT_FALSE(search.QueueHex(42, 1, 2, 0, 10));   // no cheaper than before
  EXPECT_FALSE(search.QueueHex(44, 1, 11, 0, 10));  // over the limit
  EXPECT_FALSE(search.QueueHex(187, 1, 1, 0, 10));  // off the field
  // The cheapest first; among equal costs the one queued first.
  EXPECT_EQ(waiting(), (std::vector<uint32_t>{42, 40, 41, 43}));
  // Cheaper and cheaper entries of one hex fill it to its 500.
  for (int i = 0; waiting().size() < 500; ++i) ASSERT_TRUE(search.QueueHex(60, 0, 1000 - i, 0, 2000));
  EXPECT_FALSE(search.QueueHex(61, 0, 1, 0, 2000));
  EXPECT_EQ(waiting().size(), 500u);
  EXPECT_FALSE(search.GetCell(61)->Has(SEARCH_REACHED));
  EXPECT_EQ(waiting().front(), 42u);
}

TEST_F(BattleSearch, TurnsToReachAndThePathBack) {
  type_battle_stack& walker = Place(0, 0, 3, 86, 3);
  // A search over more than a turn: the hex 7 columns on costs 7.
  ASSERT_TRUE(search.FindCombatPath(&walker, 0, 93, false, 99, -1));
  EXPECT_EQ(search.GetCell(93)->cost, 7);
  EXPECT_EQ(search.TurnsToReachHex(walker, 93), 3);
  EXPECT_EQ(search.TurnsToReachHex(walker, 86), 1);
  EXPECT_EQ(search.TurnsToReachHex(walker, 89), 1);
  ASSERT_EQ(search.path.size(), 7u);
  EXPECT_EQ(search.path.front()->position, 93u);
  EXPECT_TRUE(AreHexesAdjacent(static_cast<int>(search.path.back()->position), 86));
  for (size_t i = 1; i < search.path.size(); ++i)
    EXPECT_TRUE(AreHexesAdjacent(static_cast<int>(search.path[i]->position), static_cast<int>(search.path[i - 1]->position)));
  // An unreachable destination builds no path: the search ends next to the wall in its way.
  BlockColumns({5});
  EXPECT_FALSE(search.FindCombatPath(&walker, 0, 93, false, 99, -1));
  EXPECT_TRUE(search.path.empty());
  EXPECT_FALSE(search.BuildCombatPath(walker, 86, 93, 93));
  // At speed 0 only the own hex is ever reached.
  walker.creature.speed = 0;
  EXPECT_EQ(search.TurnsToReachHex(walker, 86), 1);
  EXPECT_EQ(search.TurnsToReachHex(walker, 87), SEARCH_TURNS_NEVER);
}

TEST_F(BattleSearch, ATargetStackIsReachedAndThePathEndsOnIt) {
  type_battle_stack& walker = Place(0, 0, 3, 86, 5);
  type_battle_stack& enemy = Place(1, 0, 4, 90);
  walker.targetSide = 1;
  walker.targetSlot = 0;
  ASSERT_TRUE(search.FindCombatPath(&walker, 0, enemy.hex, false, 5, -1));
  ASSERT_EQ(search.path.size(), 4u);
  EXPECT_EQ(search.path.front()->position, 90u);  // the target's cell first, then the three steps
  EXPECT_TRUE(AreHexesAdjacent(static_cast<int>(search.path[1]->position), 90));
  EXPECT_TRUE(AreHexesAdjacent(static_cast<int>(search.path.back()->position), 86));
}

TEST_F(BattleSearch, ShootersMarkEveryLivingEnemy) {
  Creature(3, 0x4).shots = 5;
  type_battle_stack& archer = Place(0, 0, 3, 52, 1);
  Place(1, 0, 4, 150);
  Place(1, 1, 4, 170);
  Mark(archer);
  EXPECT_TRUE(manager->hexes[150].reachable);
  EXPECT_TRUE(manager->hexes[170].reachable);
  archer.creature.shots = 0;
  Mark(archer);
  EXPECT_FALSE(manager->hexes[150].reachable);
}

TEST_F(BattleSearch, TwoHexStacksMarkTheHexBesideEachReachableOne) {
  Creature(3, CREATURE_TWO_HEX);
  type_battle_stack& wide = Place(0, 0, 3, 86, 2);
  Mark(wide);
  for (int h : Reachable()) {
    EXPECT_TRUE(manager->hexes[h + 1].reachableFront) << h;
    EXPECT_FALSE(manager->hexes[h + 1].flags & HEX_BLOCKED);
  }
  EXPECT_TRUE(manager->hexes[88].reachable);
  EXPECT_FALSE(manager->hexes[89].reachable);
}

TEST_F(BattleSearch, AllFreeHexesForATeleportedStack) {
  type_battle_stack& stack = Place(0, 0, 3, 86);
  Place(1, 0, 4, 90);
  Block({91, 73, 74, 106, 107, 89});
  MarkAllFreeHexes(stack, 0);
  EXPECT_FALSE(manager->hexes[91].reachable);
  EXPECT_FALSE(manager->hexes[0].reachable);  // edge column
  EXPECT_TRUE(manager->hexes[88].reachable);
  EXPECT_TRUE(manager->hexes[90].reachable);  // the enemy next to a free hex (72)
}

}  // namespace
