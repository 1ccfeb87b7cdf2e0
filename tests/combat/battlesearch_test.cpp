#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "adventure/searcharray.h"
#include "combat/battlestack.h"
#include "combat/combatmgr.h"
#include "combat/hexqueue.h"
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

// The battlefield search written plainly: the stack's own standability and stop rules asked at every
// step, every hex queued through QueueHex. The flood precomputes and shortcuts these; it must end with
// the same cells, marks and path.
bool PlainFindCombatPath(searchArray& s, type_battle_stack& stack, int side, int target, bool tactics, int limit,
                         int speed) {
  combatManager& manager = *gpCombatManager;
  for (type_combat_hex& record : manager.hexes) record.reachable = record.reachableFront = 0;
  if (tactics) {
    speed = limit = 1000;
  } else {
    speed = speed == -1 ? stack.GetSpeed() : speed;
    if (speed <= 0 || stack.HasEffect(EFFECT_BIND)) limit = 0;
  }
  if (!s.PrepareCombatCells()) return false;
  s.BuildStopMap(stack);
  s.path.clear();
  s.queue.clear();
  s.combatQueueHead = 0;
  std::fill(s.cells.get(), s.cells.get() + COMBAT_HEXES, type_search_cell{});
  auto beside = [&](int h) {
    const int b = stack.facing == 1 ? h + 1 : h - 1;
    return IsHexOnField(h) && IsHexOnField(b) && HexRow(b) == HexRow(h) ? b : -1;
  };
  auto isStop = [&](int h) { return IsHexOnField(h) && s.obstacleMap[h] != 0; };
  auto stopHex = [&](int h) { return isStop(h) || (stack.IsTwoHex() && isStop(beside(h))); };
  const bool passes = stack.Flies() || stack.Teleports();
  int bestHex = -1, bestDistance = 800, endHex = -1;
  bool ended = false;
  s.QueueHex(stack.hex, stack.facing == 1 ? 1 : 4, 0, 0, limit);
  while (s.combatQueueHead < s.queue.size() && !ended) {
    const type_search_cell entry = s.queue[s.combatQueueHead++];
    const int p = static_cast<int>(entry.position & 0x3FF);
    const int g = entry.cost;
    const int k = static_cast<int>((entry.flags & SEARCH_PASS_OVER_BITS) >> SEARCH_PASS_OVER_SHIFT);
    if (g > limit) continue;
    if (IsHexOnField(target) && k == 0) {
      const int d = GetHexDistance(p, target);
      if (d == 0) {
        endHex = p;
        break;
      }
      if (d < bestDistance) {
        bestHex = p;
        bestDistance = d;
      }
    }
    for (int i = 0; i < COMBAT_DIRECTIONS && !ended; ++i) {
      const int n = manager.neighbours[p][i];
      if (!IsHexOnField(n)) continue;
      int m = 0;
      int out = n;
      if (!stack.CanOccupyHex(n, false, &out)) {
        const int o = isStop(p) && speed > 0 ? g + speed : g;
        if (o <= limit && !(limit <= speed && stopHex(p))) {
          int hit = -1;
          if (s.MarkStackHexes(n, o, side, target)) {
            hit = n;
          } else if (stack.IsTwoHex() && beside(n) >= 0 && s.MarkStackHexes(beside(n), o, side, target)) {
            hit = beside(n);
          }
          if (hit >= 0) {
            type_search_cell& cell = s.cells[static_cast<size_t>(hit)];
            cell.position = static_cast<uint32_t>(hit);
            cell.flags = (cell.flags & ~SEARCH_DIRECTION_BITS) | (static_cast<uint32_t>(i) << SEARCH_DIRECTION_SHIFT);
            cell.predecessor = entry.position;
            s.path.push_back(&cell);
            endHex = p;
            ended = true;
            break;
          }
        }
        if (!passes) continue;
        m = k + 1;
        if (m >= stack.GetSpeed()) continue;
      }
      const int cost = stopHex(n) && speed > 0 ? g + speed - g % speed : g + 1;
      s.QueueHex(n, i, cost, m, limit);
    }
  }
  if (endHex < 0) endHex = !s.path.empty() ? static_cast<int>(s.path.front()->predecessor & 0x3FF) : bestHex;
  const bool built = s.BuildCombatPath(stack, stack.hex, endHex, target);
  s.queue.clear();
  s.combatQueueHead = 0;
  return built;
}

// What the marking of reachable hexes leaves after the plain search (no shooting: the shooters' marks
// follow the search unchanged).
void PlainMarkReachable(searchArray& s, type_battle_stack& stack, int side, int limit) {
  const int speed = stack.GetSpeed();
  if (stack.HasEffect(EFFECT_BIND)) limit = 0;
  PlainFindCombatPath(s, stack, side, -1, false, limit, speed);
  for (int h = 0; h < COMBAT_HEXES; ++h) {
    const type_search_cell& cell = s.cells[static_cast<size_t>(h)];
    if (!cell.Has(SEARCH_REACHED) || cell.cost > speed || (cell.flags & SEARCH_PASS_OVER_BITS) != 0) continue;
    gpCombatManager->hexes[h].reachable = 1;
    if (!stack.IsTwoHex() || stack.IsWarMachine()) continue;
    const int b = stack.facing == 1 ? h + 1 : h - 1;
    if (!IsHexOnField(b) || HexRow(b) != HexRow(h) || IsEdgeColumnHex(b)) continue;
    gpCombatManager->hexes[b].reachableFront = 1;
  }
}

struct SearchOutcome {
  std::vector<uint32_t> cells;  // every field of each hex's cell
  std::vector<int> marks;       // reachable and reachable-front of each hex
  std::vector<uint32_t> path;
  bool built = false;
};

SearchOutcome Outcome(const searchArray& s, bool built) {
  SearchOutcome o;
  for (int h = 0; h < COMBAT_HEXES; ++h) {
    const type_search_cell& c = s.cells[static_cast<size_t>(h)];
    o.cells.insert(o.cells.end(), {c.position, c.flags, c.predecessor, c.guardPosition, static_cast<uint32_t>(c.score),
                                   static_cast<uint32_t>(c.danger), c.cost, c.weightedCost, c.pointsLeft});
    o.marks.push_back(gpCombatManager->hexes[h].reachable + 2 * gpCombatManager->hexes[h].reachableFront);
  }
  for (const type_search_cell* c : s.path) o.path.push_back(c->position);
  o.built = built;
  return o;
}

TEST_F(BattleSearch, TheFloodEqualsThePlainSearchOnRandomFields) {
  std::mt19937 random(4242);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
  searchArray plain;
  int attacks = 0, stops = 0, passes = 0, gates = 0;
  for (int round = 0; round < 600; ++round) {
    // A fresh field each round.
    manager = std::make_unique<combatManager>();
    gpCombatManager = manager.get();
    manager->BuildNeighbourTable();
    manager->SetupHexGeometry();
    manager->moat = pick(3) == 0;
    manager->secondMoatLine = static_cast<uint8_t>(pick(2));
    manager->gateState = pick(2) ? GATE_CLOSED : GATE_OPEN;
    // Behind a fort the gate's hexes are blocked by the gate, whatever their flags say.
    manager->fortLevel = pick(3) == 0 ? FORT_FORT : FORT_NONE;
    manager->sideToAct = pick(2);
    std::vector<int> blocked;
    for (int i = pick(30); i > 0; --i) blocked.push_back(pick(COMBAT_HEXES));
    if (pick(2)) blocked.push_back(95 + pick(2));
    Block(blocked);
    // Traps: the mover's side's, the other's, nobody's; seen and unseen.
    for (int i = pick(4); i > 0; --i) {
      const int h = pick(COMBAT_HEXES);
      type_obstacle trap;
      trap.ownerSide = static_cast<uint8_t>(pick(3) == 0 ? 255 : pick(2));
      trap.visible = static_cast<uint8_t>(pick(2));
      manager->obstacles.push_back(trap);
      manager->hexes[h].flags |= HEX_TRAP;
      manager->hexes[h].obstacle = static_cast<int32_t>(manager->obstacles.size() - 1);
    }
    const int mover = pick(3);  // walker, flyer, teleporter
    const uint32_t flags = (mover == 1 ? CREATURE_FLIES : 0u) | (pick(3) == 0 ? CREATURE_TWO_HEX : 0u);
    const int kind = mover == 2 ? 54 : 3;
    const int speed = 1 + pick(12);
    const int side = pick(2);
    auto fits = [&](int h) {
      return IsHexOnField(h) && h + 1 < COMBAT_HEXES && !IsEdgeColumnHex(h) && !IsEdgeColumnHex(h + 1) &&
             !IsEdgeColumnHex(h - 1) && manager->hexes[h].occupantSide < 0 && manager->hexes[h + 1].occupantSide < 0 &&
             manager->hexes[h - 1].occupantSide < 0;
    };
    int start = pick(COMBAT_HEXES);
    while (!fits(start)) start = pick(COMBAT_HEXES);
    for (int h : {start - 1, start, start + 1}) manager->hexes[h].flags &= ~HEX_BLOCKED;
    type_battle_stack& stack = PlaceStack(side, 0, kind, start, speed, flags);
    // Enemies and friends on free hexes, the first of them two hexes wide.
    int slots[BATTLE_SIDES] = {side == 0 ? 1 : 0, side == 1 ? 1 : 0};
    for (int i = 0, placed = 0; i < 8 && placed < 5; ++i) {
      const int h = pick(COMBAT_HEXES);
      if (!fits(h)) continue;
      const int otherSide = pick(3) == 0 ? side : 1 - side;
      PlaceStack(otherSide, slots[otherSide]++, 10 + placed, h, 3, placed == 0 ? CREATURE_TWO_HEX : 0u);
      ++placed;
    }
    if (pick(8) == 0) stack.effectDuration[EFFECT_BIND] = 1;
    SCOPED_TRACE("round " + std::to_string(round));

    // The reach of this turn, then a search toward a hex over several turns. The map's search shares
    // the cells and leaves every field of them set: nothing of that may survive into the battle's.
    const int limit = pick(4) == 0 ? 99 : speed;
    PlainMarkReachable(plain, stack, side, limit);
    const SearchOutcome expected = Outcome(plain, false);
    auto leaveMapSearchCells = [&] {
      ASSERT_TRUE(search.PrepareCombatCells());
      type_search_cell used;
      used.position = 0x3FF;
      used.flags = ~0u;
      used.predecessor = used.guardPosition = 0x12345;
      used.score = used.danger = -7;
      used.cost = used.weightedCost = used.pointsLeft = 0xBEEF;
      std::fill(search.cells.get(), search.cells.get() + COMBAT_HEXES, used);
    };
    leaveMapSearchCells();
    search.MarkReachableHexes(&stack, side, limit, false, -1);
    ASSERT_EQ(Outcome(search, false).cells, expected.cells);
    ASSERT_EQ(Outcome(search, false).marks, expected.marks);

    // Half the searches head for a stack of the other side, the rest for any hex.
    int target = pick(COMBAT_HEXES);
    const int enemies = manager->stackCount[1 - side];
    if (enemies > 0 && pick(2)) target = manager->stacks[1 - side][pick(enemies)].hex;
    stack.targetSide = -1;
    if (const type_battle_stack* other = manager->hexes[target].GetStack(); other && other->side != side && pick(2)) {
      stack.targetSide = other->side;
      stack.targetSlot = other->slot;
    }
    const bool plainBuilt = PlainFindCombatPath(plain, stack, side, target, false, 99, -1);
    const SearchOutcome wanted = Outcome(plain, plainBuilt);
    leaveMapSearchCells();
    const bool built = search.FindCombatPath(&stack, side, target, false, 99, -1);
    const SearchOutcome got = Outcome(search, built);
    ASSERT_EQ(got.built, wanted.built);
    ASSERT_EQ(got.cells, wanted.cells);
    ASSERT_EQ(got.marks, wanted.marks);
    ASSERT_EQ(got.path, wanted.path);
    attacks += !got.path.empty() && stack.targetSide >= 0;
    stops += manager->moat;
    passes += mover != 0 && !blocked.empty();
    gates += manager->fortLevel != FORT_NONE &&
             manager->IsHexBlocked(95) != ((manager->hexes[95].flags & HEX_BLOCKED) != 0);
  }
  // The rounds went through the paths that differ: attacks on a target, stop hexes, passing over, a
  // gate that blocks a hex its flag leaves free or frees one it blocks.
  EXPECT_GT(attacks, 50);
  EXPECT_GT(stops, 100);
  EXPECT_GT(passes, 200);
  EXPECT_GT(gates, 30);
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

// The flood's packed queue against a plain sorted list with the same rules, over long runs of adds and
// takes: many more entries pass through it than its block holds, so it drops taken entries on the way,
// and runs where the waiting entries fill up to the limit and a new one is dropped.
TEST(HexQueue, KeepsTheOrderAndTheLimitOfAPlainSortedList) {
  std::mt19937 random(77);
  for (int round = 0; round < 40; ++round) {
    HexQueue queue;
    std::deque<uint32_t> plain;  // waiting entries, cheapest first, in the order they came
    const int costs = 1 + static_cast<int>(random() % 60);
    // Some rounds mostly add, so the waiting entries reach the limit.
    const unsigned addsIn8 = round % 3 == 0 ? 7 : 5;
    int dropped = 0;
    for (int op = 0; op < 6000; ++op) {
      if (random() % 8 < addsIn8) {
        const int hex = static_cast<int>(random() % COMBAT_HEXES);
        const int cost = static_cast<int>(random() % static_cast<uint32_t>(costs)) + (round % 2 ? 65535 - costs : 0);
        const int passOver = static_cast<int>(random() % 64);
        const uint32_t entry = HexQueue::Pack(hex, cost, passOver);
        ASSERT_EQ(queue.Full(), plain.size() >= SEARCH_QUEUE_LIMIT) << "round " << round << " op " << op;
        if (queue.Full()) {
          ++dropped;
          continue;
        }
        queue.Add(entry);
        auto at = std::upper_bound(plain.begin(), plain.end(), cost,
                                   [](int c, uint32_t e) { return c < HexQueue::CostOf(e); });
        plain.insert(at, entry);
      } else {
        ASSERT_EQ(queue.HasWaiting(), !plain.empty());
        if (plain.empty()) continue;
        const uint32_t taken = queue.Take();
        ASSERT_EQ(taken, plain.front()) << "round " << round << " op " << op;
        plain.pop_front();
      }
    }
    while (!plain.empty()) {
      ASSERT_TRUE(queue.HasWaiting());
      const uint32_t taken = queue.Take();
      EXPECT_EQ(HexQueue::HexOf(taken), HexQueue::HexOf(plain.front()));
      EXPECT_EQ(HexQueue::CostOf(taken), HexQueue::CostOf(plain.front()));
      EXPECT_EQ(HexQueue::PassOverOf(taken), HexQueue::PassOverOf(plain.front()));
      plain.pop_front();
    }
    EXPECT_FALSE(queue.HasWaiting());
    if (round % 3 == 0) {
      EXPECT_GT(dropped, 0) << "round " << round;
    }
  }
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
