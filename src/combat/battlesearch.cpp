// The battlefield search: for one stack, the hexes it reaches this turn with their costs, the stacks it
// can attack after moving, the turns to reach a hex and the chain of steps to a destination. It runs on
// the adventure search's object: the first 187 cells are the hexes, the queue and the path are the
// object's own, and the obstacle map holds the stop hexes (moat, known traps) where a walker's turn
// ends. A best-first flood with unit steps; flyers and teleporters may pass over hexes they cannot
// stand on, a few in a row.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <new>

#include "adventure/advmgr.h"
#include "adventure/searcharray.h"
#include "combat/battlestack.h"
#include "combat/combatmgr.h"
#include "combat/hexqueue.h"
#include "combat/siegehexes.h"
#include "combat/spell.h"
#include "combat/spellcast.h"

namespace {

constexpr int kTacticsLimit = 1000;

// The hex beside another on the facing side of a stack, in the same row; -1 when there is none.
int BesideOnFacingSide(const type_battle_stack& stack, int hex) {
  if (!IsHexOnField(hex)) return -1;
  const int beside = stack.facing == 1 ? hex + 1 : hex - 1;
  if (!IsHexOnField(beside) || HexRow(beside) != HexRow(hex)) return -1;
  return beside;
}

// The speed of a search: the given one, or the stack's own with the slow rule.
int SearchSpeed(const type_battle_stack& stack, int speed) {
  return speed == -1 ? stack.GetSpeed() : speed;
}

uint32_t CellFlags(int direction, int passOver) {
  const uint32_t m = static_cast<uint32_t>(std::clamp(passOver, 0, SEARCH_PASS_OVER_MAX));
  return SEARCH_REACHED | (static_cast<uint32_t>(direction & 0xF) << SEARCH_DIRECTION_SHIFT) |
         (m << SEARCH_PASS_OVER_SHIFT);
}

int HexOf(const type_search_cell& cell) {
  return static_cast<int>(cell.position & 0x3FF);
}

// In the tactics phase a side places its stacks only in its own zone of columns.
bool IsOutsideZone(const combatManager& manager, int side, int hex) {
  const int d = manager.tacticsDifference;
  const int c = HexColumn(hex);
  return side == 0 ? c > 2 * d + 1 : c < 2 * d + 15;
}

}  // namespace

// The flood's tables by hex, each filled whole at the start of a flood.
struct searchArray::CombatFloodTables {
  std::array<bool, COMBAT_HEXES> standable;
  std::array<uint8_t, COMBAT_HEXES> hexInfo;
  std::array<int, COMBAT_HEXES> refuseFrom;
  std::array<int, COMBAT_HEXES + 1> plainStepBounds;
  HexQueue waiting;
};

void searchArray::CombatFloodTablesDeleter::operator()(CombatFloodTables* tables) const {
  delete tables;
}

bool searchArray::PrepareCombatCells() {
  if (cells && cellCount >= static_cast<size_t>(COMBAT_HEXES) && obstacleMap) return true;
  if (AllocateCells() && cellCount >= static_cast<size_t>(COMBAT_HEXES)) return true;
  // No map to shape the cells for (a battle set up alone): the hexes only. The map's search sees cells
  // of no map size and allocates its own again.
  FreeCells();
  cells.reset(new (std::nothrow) type_search_cell[COMBAT_HEXES]);
  obstacleMap.reset(new (std::nothrow) uint8_t[SEARCH_OBSTACLE_BYTES]());
  if (!cells || !obstacleMap) {
    FreeCells();
    return false;
  }
  cellCount = COMBAT_HEXES;
  return true;
}

void searchArray::BuildStopMap(const type_battle_stack& stack) {
  std::fill(obstacleMap.get(), obstacleMap.get() + SEARCH_OBSTACLE_BYTES, 0);
  if (stack.Flies() || stack.Teleports() || !gpCombatManager) return;
  const combatManager& manager = *gpCombatManager;
  if (manager.moat) {
    for (int h : SIEGE_MOAT_HEXES) obstacleMap[h] = 1;
    if (manager.secondMoatLine) {
      for (int h : SIEGE_SECOND_MOAT_HEXES) obstacleMap[h] = 1;
    }
    // The gate's hex of the moat is a bridge, except for an attacker before a closed gate.
    if (!(manager.gateState == GATE_CLOSED && stack.GetControllingSide() != 1)) {
      obstacleMap[SIEGE_GATE_MOAT_HEX] = 0;
      if (manager.secondMoatLine) obstacleMap[SIEGE_SECOND_GATE_MOAT_HEX] = 0;
    }
  }
  const int own = stack.GetControllingSide();
  for (int h = 0; h < COMBAT_HEXES; ++h) {
    const type_combat_hex& record = manager.hexes[h];
    if (!(record.flags & HEX_TRAP)) continue;
    const int index = record.obstacle;
    if (index < 0 || static_cast<size_t>(index) >= manager.obstacles.size()) continue;
    const type_obstacle& trap = manager.obstacles[static_cast<size_t>(index)];
    if (trap.ownerSide == own || trap.visible) obstacleMap[h] = 1;
  }
  if (IsHexOnField(stack.hex)) obstacleMap[stack.hex] = 0;
  if (stack.IsTwoHex() && IsHexOnField(stack.GetSecondHex())) obstacleMap[stack.GetSecondHex()] = 0;
}

namespace {

// Queues a hex whose step the caller has already checked: on the field, within the limit and the
// ceiling, and cheaper than what its cell holds. Only the queue's own room is left to ask.
inline bool AppendCheckedCell(searchArray& search, int hex, int direction, int cost, int passOver) {
  type_search_cell* const cells = search.cells.get();
  SearchQueue& queue = search.queue;
  size_t& combatQueueHead = search.combatQueueHead;
  if (queue.size() - combatQueueHead >= SEARCH_QUEUE_LIMIT) return false;
  // Built whole and stored once, so the queue's copy does not read back fields just written.
  type_search_cell entry;
  entry.position = static_cast<uint32_t>(hex);
  entry.flags = CellFlags(direction, passOver);
  entry.cost = static_cast<uint16_t>(cost);
  cells[static_cast<size_t>(hex)] = entry;
  // The waiting entries from the head on are sorted by cost: the cheapest is taken from the head, and a
  // new entry goes behind those of its own cost so that the one queued first is taken first. A new
  // entry is seldom cheaper than the dearest, so it is mostly appended.
  if (combatQueueHead > SEARCH_QUEUE_LIMIT) {
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(combatQueueHead));
    combatQueueHead = 0;
  }
  if (queue.size() == combatQueueHead || queue.back().cost <= cost) {
    queue.push_back(entry);
    return true;
  }
  auto at = std::partition_point(queue.begin() + static_cast<std::ptrdiff_t>(combatQueueHead), queue.end(),
                                 [cost](const type_search_cell& e) { return e.cost <= cost; });
  queue.insert(at, entry);
  return true;
}

// Stores a queued hex's cell and queues it; the caller has checked the step (on the field, within the
// limit and the ceiling, cheaper than what its cell holds). False when the queue is full.
inline bool QueueCheckedHex(type_search_cell* cells, HexQueue& queue, int hex, int direction, int cost,
                            int passOver) {
  if (queue.Full()) return false;
  // Only the fields a step sets: the search cleared every cell before it began, and the one other field
  // it writes, the attack's predecessor, ends the flood. Field by field: a whole cell built on the stack
  // and copied is read back in 16-byte halves just after its narrow fields were written, and that read
  // waits for the writes to retire.
  type_search_cell& cell = cells[static_cast<size_t>(hex)];
  cell.position = static_cast<uint32_t>(hex);
  cell.flags = CellFlags(direction, passOver);
  cell.cost = static_cast<uint16_t>(cost);
  queue.Add(HexQueue::Pack(hex, cost, std::clamp(passOver, 0, SEARCH_PASS_OVER_MAX)));
  return true;
}

// The queueing of one hex with all its checks.
inline bool QueueCell(searchArray& search, int hex, int direction, int cost, int passOver, int limit) {
  if (!IsHexOnField(hex) || cost > limit || cost > SEARCH_COST_CEILING) return false;
  const type_search_cell& cell = search.cells[static_cast<size_t>(hex)];
  if (cell.Has(SEARCH_REACHED) && cell.cost <= cost) return false;
  return AppendCheckedCell(search, hex, direction, cost, passOver);
}

}  // namespace

bool searchArray::QueueHex(int hex, int direction, int cost, int passOver, int limit) {
  return QueueCell(*this, hex, direction, cost, passOver, limit);
}

void searchArray::SetHexCost(int hex, int cost) {
  if (!IsHexOnField(hex) || !gpCombatManager) return;
  type_combat_hex& record = gpCombatManager->hexes[hex];
  type_search_cell& cell = cells[static_cast<size_t>(hex)];
  if (!record.reachable || cell.cost > cost) {
    record.reachable = 1;
    cell.cost = static_cast<uint16_t>(std::clamp(cost, 0, SEARCH_COST_CEILING));
  }
}

bool searchArray::MarkStackHexes(int hex, int cost, int side, int target) {
  if (!IsHexOnField(hex) || !gpCombatManager) return false;
  const type_battle_stack* other = gpCombatManager->hexes[hex].GetStack();
  if (!other || other->side == side) return false;
  SetHexCost(other->hex, cost);
  if (other->IsTwoHex()) SetHexCost(other->GetSecondHex(), cost);
  return hex == target;
}

bool searchArray::BuildCombatPath(const type_battle_stack& stack, int start, int end, int target) {
  if (!IsHexOnField(target) || !IsHexOnField(start)) return false;
  if (stack.targetSide == -1) {
    if (end != target) return false;
  } else if (path.empty() || HexOf(*path.front()) != target) {
    return false;
  }
  const size_t kept = path.size();
  int b = end;
  for (int steps = 0; b != start; ++steps) {
    type_search_cell* cell = steps < COMBAT_HEXES && IsHexOnField(b) ? &cells[static_cast<size_t>(b)] : nullptr;
    if (!cell || !cell->Has(SEARCH_REACHED)) {
      path.resize(kept);
      return false;
    }
    path.push_back(cell);
    b = GetHexNeighbour(b, (cell->Direction() + 3) % 6);
  }
  return !path.empty();
}

bool searchArray::FindCombatPath(type_battle_stack* stack, int side, int target, bool tactics, int limit,
                                 int speed) {
  if (!stack || !gpCombatManager) return false;
  combatManager& manager = *gpCombatManager;
  for (type_combat_hex& record : manager.hexes) {
    record.reachable = 0;
    record.reachableFront = 0;
  }
  if (tactics) {
    speed = limit = kTacticsLimit;
  } else {
    speed = SearchSpeed(*stack, speed);
    if (speed <= 0 || stack->HasEffect(EFFECT_BIND)) limit = 0;
  }
  if (!PrepareCombatCells()) return false;
  if (!combatFloodTables) {
    combatFloodTables.reset(new (std::nothrow) CombatFloodTables);
    if (!combatFloodTables) return false;
  }
  CombatFloodTables& tables = *combatFloodTables;
  // The map's search shares these cells: its next search starts afresh.
  if (gpAdvManager) gpAdvManager->searchStarted = 0;
  BuildStopMap(*stack);
  path.clear();
  queue.clear();
  combatQueueHead = 0;
  // Every field of a fresh cell is zero.
  std::memset(static_cast<void*>(cells.get()), 0, sizeof(type_search_cell) * COMBAT_HEXES);
  int bestHex = -1;
  int bestDistance = 800;
  const uint8_t* stops = obstacleMap.get();
  auto isStop = [&](int h) { return IsHexOnField(h) && stops[h] != 0; };
  // Where the stack can stand, and where a step ends a walker's turn (the hex, or for a two-hex stack
  // the hex beside it on its facing side, is a stop hex), do not change while it searches: asked once a
  // hex, not once a step.
  constexpr uint8_t kStandable = 1, kStop = 2;
  const bool twoHex = stack->IsTwoHex();
  std::array<bool, COMBAT_HEXES>& standable = tables.standable;
  stack->MarkStandableHexes(standable);
  // A step to a hex is refused from this cost on: over the limit or the cells' ceiling, or no cheaper
  // than the cost its cell holds once reached. One compare a step instead of reading the cell; kept
  // equal to the cells whenever the search writes one.
  const int refusedAbove = std::min(limit, static_cast<int>(SEARCH_COST_CEILING));
  // Most steps of a flood go to a hex the stack can stand on and that ends no turn: a plain unit step.
  // Such a hex keeps its bound in plainStep; every other hex keeps it in refuseFrom and holds -1 in
  // plainStep, which sends a step there to the full rules. The missing neighbour (-1 in the neighbour
  // table) reads plainStep[-1], 0: never cheaper, never sent on.
  std::array<uint8_t, COMBAT_HEXES>& hexInfo = tables.hexInfo;
  if (twoHex) {
    for (int h = 0; h < COMBAT_HEXES; ++h) {
      uint8_t info = standable[static_cast<size_t>(h)] ? kStandable : 0;
      if (stops[h] != 0 || isStop(BesideOnFacingSide(*stack, h))) info |= kStop;
      hexInfo[static_cast<size_t>(h)] = info;
    }
  } else {
    for (int h = 0; h < COMBAT_HEXES; ++h) {
      const uint8_t info = static_cast<uint8_t>(static_cast<uint8_t>(standable[static_cast<size_t>(h)]) |
                                                (stops[h] != 0 ? kStop : 0));
      hexInfo[static_cast<size_t>(h)] = info;
    }
  }
  std::array<int, COMBAT_HEXES>& refuseFrom = tables.refuseFrom;
  refuseFrom.fill(refusedAbove + 1);
  int* const plainStep = tables.plainStepBounds.data() + 1;
  plainStep[-1] = 0;
  for (int h = 0; h < COMBAT_HEXES; ++h)
    plainStep[h] = hexInfo[static_cast<size_t>(h)] == kStandable ? refusedAbove + 1 : -1;
  auto setRefuse = [&](int h, int bound) {
    if (hexInfo[static_cast<size_t>(h)] == kStandable)
      plainStep[h] = bound;
    else
      refuseFrom[static_cast<size_t>(h)] = bound;
  };
  auto resync = [&](int h) {
    if (!IsHexOnField(h)) return;
    const type_search_cell& cell = cells[static_cast<size_t>(h)];
    setRefuse(h, cell.Has(SEARCH_REACHED) ? std::min<int>(cell.cost, refusedAbove + 1) : refusedAbove + 1);
  };
  // Marking an enemy stack may write its cells' costs.
  auto markStack = [&](int h, int cost) {
    if (!IsHexOnField(h) || manager.hexes[h].occupantSide < 0) return false;
    const bool hit = MarkStackHexes(h, cost, side, target);
    if (const type_battle_stack* other = manager.hexes[h].GetStack()) {
      resync(other->hex);
      resync(other->GetSecondHex());
    }
    return hit;
  };
  const int stackSpeed = stack->GetSpeed();
  const bool passes = stack->Flies() || stack->Teleports();
  const bool hasTarget = IsHexOnField(target);
  // The waiting hexes are the flood's own; the object's queue stays empty for its other users.
  HexQueue& waiting = tables.waiting;
  waiting.Clear();
  type_search_cell* const searchCells = cells.get();
  if (IsHexOnField(stack->hex) && limit >= 0)
    QueueCheckedHex(searchCells, waiting, stack->hex, stack->facing == 1 ? 1 : 4, 0, 0);
  resync(stack->hex);
  int endHex = -1;
  bool ended = false;
  while (waiting.HasWaiting() && !ended) {
    const uint32_t taken = waiting.Take();
    const int p = HexQueue::HexOf(taken);
    const uint32_t takenPosition = static_cast<uint32_t>(p);
    const int g = HexQueue::CostOf(taken);
    const int k = HexQueue::PassOverOf(taken);
    // Nothing waits above the limit: every bound a step must beat is at most one above it.
    if (hasTarget && k == 0) {
      const int d = GetHexDistance(p, target);
      if (d < bestDistance) {
        if (d == 0) {
          endHex = p;
          ended = true;
          break;
        }
        bestHex = p;
        bestDistance = d;
      }
    }
    // The table holds a hex or -1 for each direction.
    const int16_t* around = manager.neighbours[p];
    const int stepCost = g + 1;
#pragma GCC unroll 6
    for (int i = 0; i < COMBAT_DIRECTIONS; ++i) {
      const int n = around[i];
      const int plainBound = plainStep[n];
      if (stepCost < plainBound) {
        if (QueueCheckedHex(searchCells, waiting, n, i, stepCost, 0)) plainStep[n] = stepCost;
        continue;
      }
      if (plainBound >= 0) continue;
      const uint8_t info = hexInfo[static_cast<size_t>(n)];
      int m = 0;
      if (!(info & kStandable)) {
        // Next to a hex it cannot stand on the stack may attack what stands there; from a stop hex
        // that takes the rest of its turn. Most such hexes are blocked and hold nobody: asked first.
        const bool mayHoldTarget = manager.hexes[n].occupantSide >= 0 || twoHex;
        const bool fromStop = (hexInfo[static_cast<size_t>(p)] & kStop) != 0;
        const int o = stops[p] != 0 && speed > 0 ? g + speed : g;
        if (mayHoldTarget && o <= limit && !(limit <= speed && fromStop)) {
          int hit = -1;
          if (markStack(n, o)) {
            hit = n;
          } else if (twoHex) {
            const int beside = BesideOnFacingSide(*stack, n);
            if (beside >= 0 && markStack(beside, o)) hit = beside;
          }
          if (hit >= 0) {
            type_search_cell& cell = cells[static_cast<size_t>(hit)];
            cell.position = static_cast<uint32_t>(hit);
            cell.flags = (cell.flags & ~SEARCH_DIRECTION_BITS) | (static_cast<uint32_t>(i) << SEARCH_DIRECTION_SHIFT);
            cell.predecessor = takenPosition;
            path.push_back(&cell);
            endHex = p;
            ended = true;
            break;
          }
        }
        if (!passes) continue;
        m = k + 1;
        if (m >= stackSpeed) continue;
      }
      // A step into a stop hex spends the rest of the turn.
      const int cost = (info & kStop) && speed > 0 ? g + speed - g % speed : stepCost;
      if (cost >= refuseFrom[static_cast<size_t>(n)]) continue;
      if (QueueCheckedHex(searchCells, waiting, n, i, cost, m)) refuseFrom[static_cast<size_t>(n)] = cost;
    }
  }
  if (!ended) {
    endHex = !path.empty() ? static_cast<int>(path.front()->predecessor & 0x3FF) : bestHex;
  }
  const bool built = BuildCombatPath(*stack, stack->hex, endHex, target);
  queue.clear();
  combatQueueHead = 0;
  return built;
}

void searchArray::MarkReachableHexes(type_battle_stack* stack, int side, int limit, bool tactics, int speed) {
  if (!stack || !gpCombatManager || !PrepareCombatCells()) return;
  combatManager& manager = *gpCombatManager;
  if (tactics) {
    speed = limit = kTacticsLimit;
  } else {
    speed = SearchSpeed(*stack, speed);
    if (stack->HasEffect(EFFECT_BIND)) limit = 0;
  }
  FindCombatPath(stack, side, -1, tactics, limit, speed);
  const bool marksFront = stack->IsTwoHex() && !stack->IsWarMachine();
  const type_search_cell* const searched = cells.get();
  // A hex is reached this turn when the stack stands there (not passing over) within its speed.
  auto reachedThisTurn = [speed](const type_search_cell& cell) {
    return (cell.flags & (SEARCH_REACHED | SEARCH_PASS_OVER_BITS)) == SEARCH_REACHED && cell.cost <= speed;
  };
  if (!tactics && !marksFront) {
    // Outside the tactics phase a stack without a front marks its reached hexes and no others. Every
    // record is written, so that where the reached hexes end costs no mispredicted branch.
    for (int h = 0; h < COMBAT_HEXES; ++h) manager.hexes[h].reachable |= reachedThisTurn(searched[h]) ? 1 : 0;
  } else {
    for (int h = 0; h < COMBAT_HEXES; ++h) {
      if (!reachedThisTurn(searched[h])) continue;
      if (tactics && IsOutsideZone(manager, side, h)) continue;
      manager.hexes[h].reachable = 1;
      if (!marksFront) continue;
      const int beside = BesideOnFacingSide(*stack, h);
      if (beside < 0 || IsEdgeColumnHex(beside)) continue;
      if (tactics && IsOutsideZone(manager, side, beside)) {
        manager.hexes[h].reachable = 0;
        continue;
      }
      manager.hexes[beside].reachableFront = 1;
    }
  }
  if (!stack->CanShoot() || tactics || stack->kind == CREATURE_CATAPULT) return;
  const int other = 1 - side;
  if (other < 0 || other >= BATTLE_SIDES) return;
  for (int s = 0; s < manager.stackCount[other]; ++s) {
    const type_battle_stack& enemy = manager.stacks[other][s];
    if (enemy.count <= 0 || enemy.IsGone()) continue;
    if (IsHexOnField(enemy.hex)) manager.hexes[enemy.hex].reachable = 1;
    if (IsHexOnField(enemy.GetSecondHex())) manager.hexes[enemy.GetSecondHex()].reachable = 1;
  }
}

int searchArray::TurnsToReachHex(const type_battle_stack& stack, int hex) {
  if (hex == stack.hex) return 1;
  const int speed = stack.GetSpeed();
  if (speed <= 0 || !IsHexOnField(hex) || !cells || cellCount < static_cast<size_t>(COMBAT_HEXES))
    return SEARCH_TURNS_NEVER;
  const type_search_cell& cell = cells[static_cast<size_t>(hex)];
  const bool marked = gpCombatManager && gpCombatManager->hexes[hex].reachable;
  if (!cell.Has(SEARCH_REACHED) && !marked) return SEARCH_TURNS_NEVER;
  return std::max(1, (cell.cost + speed - 1) / speed);
}

void MarkAllFreeHexes(type_battle_stack& stack, int side) {
  if (!gpCombatManager || !gpSearchArray || !gpSearchArray->PrepareCombatCells()) return;
  combatManager& manager = *gpCombatManager;
  type_search_cell* cells = gpSearchArray->cells.get();
  for (int h = 0; h < COMBAT_HEXES; ++h) {
    type_search_cell& cell = cells[h];
    cell = type_search_cell{};
    cell.position = static_cast<uint32_t>(h);
    manager.hexes[h].reachable = 0;
    manager.hexes[h].reachableFront = 0;
    int out = h;
    if (IsEdgeColumnHex(h) || !stack.CanOccupyHex(h, false, &out)) continue;
    if (!CanTeleportStackTo(stack, h)) continue;
    manager.hexes[h].reachable = 1;
    cell.flags = CellFlags(0, 0);
    cell.cost = 1;
  }
  const int other = 1 - side;
  if (other < 0 || other >= BATTLE_SIDES) return;
  for (int s = 0; s < manager.stackCount[other]; ++s) {
    type_battle_stack& enemy = manager.stacks[other][s];
    if (&enemy == &stack || enemy.count <= 0 || enemy.IsGone()) continue;
    bool touches = false;
    const int directions = enemy.IsTwoHex() ? 8 : 6;
    for (int d = 0; d < directions && !touches; ++d) {
      const int n = enemy.GetAdjacentHexOfBody(enemy.hex, d);
      touches = n >= 0 && cells[n].Has(SEARCH_REACHED);
    }
    if (!touches) continue;
    for (int h : {enemy.hex, enemy.GetSecondHex()}) {
      if (!IsHexOnField(h)) continue;
      manager.hexes[h].reachable = 1;
      cells[h].cost = 1;
    }
  }
}
