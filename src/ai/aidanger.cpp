/*
 * Prices the hexes of the battlefield for one stack of the computer player and picks the hex from
 * which it should strike a chosen target. The marking functions lower entries of a danger map,
 * where a more negative number means a greater expected loss, mostly down to a floor worth the
 * whole stack. The planner then adds that danger to what blocking shooters, sweeping strikes and
 * breath gain or cost at each candidate hex. Nearly everything reads the shared battlefield search
 * and the reachable marks on the hexes, so these must belong to the stack being considered.
 * Marking enemy reach runs that search again for the enemies, so it has to be refilled for the
 * attacker before a planner uses it.
 */
#include "ai/aidanger.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "adventure/searcharray.h"
#include "ai/aicombatview.h"
#include "base/saturate.h"
#include "combat/battleattack.h"
#include "combat/combatmgr.h"
#include "combat/resistance.h"
#include "combat/spelleffects.h"
#include "game/hero.h"

namespace {

constexpr int kFireWallSpell = 13;

// Checks the index before touching the array, so callers may pass -1 or any other hex off the
// field and need only test for null.
const type_search_cell* Cell(const searchArray& search, int hex) {
  if (!IsHexOnField(hex) || !search.cells) return nullptr;
  return &search.cells[static_cast<size_t>(hex)];
}

bool EndsWalk(const searchArray& search, int hex) {
  return IsHexOnField(hex) && search.obstacleMap && search.obstacleMap[static_cast<size_t>(hex)] != 0;
}

// Subtracts in 64 bits so that a large loss cannot wrap, then clamps at the floor. With floor
// -380, an entry of -300 lowered by 200 becomes -380.
void Lower(int32_t& entry, int64_t by, int floor) {
  entry = static_cast<int32_t>(std::max<int64_t>(floor, entry - by));
}

int Speed(const type_battle_stack& stack) {
  return stack.GetSpeed();
}

}  // namespace

const type_search_cell* AISearchCell(int hex) {
  return gpSearchArray ? Cell(*gpSearchArray, hex) : nullptr;
}

bool AIEndsWalk(int hex) {
  return gpSearchArray && EndsWalk(*gpSearchArray, hex);
}

// A hex marked with pass-over bits is refused even though the search reached it, since the stack
// could not end its move there. Without a search every hex counts as blocked.
bool AIBlockedForStanding(int hex) {
  const type_search_cell* cell = AISearchCell(hex);
  return !cell || !cell->Has(SEARCH_REACHED) || (cell->flags & SEARCH_PASS_OVER_BITS) != 0;
}

// Gives the hex itself for a one-hex stack and -1 when the body would leave the field or its row.
// The row check matters because hex numbers run on from one row to the next, so hex + 1 at a row's
// end lies in another row.
int AISecondHexAt(const type_battle_stack& stack, int hex) {
  if (!IsHexOnField(hex)) return -1;
  if (!stack.IsTwoHex()) return hex;
  const int second = stack.facing == 1 ? hex + 1 : hex - 1;
  return IsHexOnField(second) && HexRow(second) == HexRow(hex) ? second : -1;
}

// A two-hex stack suffers the worse of its two hexes, which is the minimum because danger is
// negative: -50 and -120 give -120.
int AIDangerAt(const type_AI_danger_map& danger, const type_battle_stack& stack, int hex) {
  if (!IsHexOnField(hex)) return 0;
  const int second = AISecondHexAt(stack, hex);
  int d = danger[static_cast<size_t>(hex)];
  if (second >= 0) d = std::min(d, danger[static_cast<size_t>(second)]);
  return d;
}

// The result is zero or negative and serves as the floor for danger, as a stack cannot lose more
// than itself. With 95 health, 10 hit points a creature and a unit value of 40 it is -380. A clone
// is priced by count instead, at a fifth of the unit value.
int AIWholeStackLoss(const type_battle_stack& stack, const type_AI_battle_view& view) {
  const int health = view.Health(stack);
  const double unit = view.UnitValue(stack, stack.CanShoot());
  if (stack.IsClone()) return -static_cast<int>(stack.count * unit / 5.0);
  return -static_cast<int>(health * unit / std::max(1, stack.creature.hitPoints));
}

// Subtracts directly, without the floor the other marking functions apply, so one entry may fall
// below the value of the whole stack.
void AIMarkObstacleDanger(combatManager& manager, const type_battle_stack& stack, type_AI_danger_map& danger,
                          const type_AI_battle_view& view) {
  for (int h = 0; h < COMBAT_HEXES; ++h) {
    const type_combat_hex& record = manager.hexes[h];
    if (!(record.flags & AI_HEX_DAMAGING_OBSTACLE)) continue;
    // The hex keeps only an index into the obstacle list, so it is checked before use.
    if (record.obstacle < 0 || record.obstacle >= static_cast<int>(manager.obstacles.size())) continue;
    const type_obstacle& obstacle = manager.obstacles[static_cast<size_t>(record.obstacle)];
    int damage = obstacle.strength;
    // With an owning hero the obstacle's strength is only the input to the hero's spell damage;
    // otherwise the strength itself is the damage. Level -1 stands for a kind that has no row in
    // the creature table.
    if (obstacle.ownerSide < BATTLE_SIDES && manager.heroes[obstacle.ownerSide]) {
      const int level = IsCreatureKind(stack.kind) ? gCreatureTable[stack.kind].level : -1;
      damage = manager.heroes[obstacle.ownerSide]->GetSpellDamage(kFireWallSpell, damage, level);
    }
    // These kinds take only a part of the damage, cut in integers before spell protection applies:
    // 200 becomes 100, 50, 30 or 10 in the order of the cases.
    switch (stack.kind) {
      case 32:
        damage /= 2;
        break;
      case 33:
        damage /= 4;
        break;
      case 116:
        damage = damage * 15 / 100;
        break;
      case 117:
        damage /= 20;
        break;
      default:
        break;
    }
    damage = ApplySpellProtection(damage, kFireWallSpell, stack);
    danger[static_cast<size_t>(h)] -= view.LossValue(stack, damage, false, view.outnumbered != 0);
  }
}

// Directions below COMBAT_DIRECTIONS are taken from the given hex, higher ones from the stack's
// own body where it stands now. The list is added to, not cleared, and a hex already in it is
// skipped, so several calls can build one list without duplicates.
void AICollectHexesInReach(searchArray& search, int hex, const type_battle_stack& stack, int firstDirection,
                           int endDirection, int costLimit, std::vector<int>& out) {
  for (int d = firstDirection; d < endDirection; ++d) {
    const int n = d < COMBAT_DIRECTIONS ? GetHexNeighbour(hex, d) : stack.GetAdjacentHexOfBody(stack.hex, d);
    const type_search_cell* cell = Cell(search, n);
    if (!cell || !cell->Has(SEARCH_REACHED) || cell->cost > costLimit) continue;
    if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
  }
}

// Expects the search to have been run for the attacker. Hexes costing more than its speed are left
// out, so the list holds only places it can strike from this turn.
void AICollectAttackHexes(const type_battle_stack& target, const type_battle_stack& attacker,
                          searchArray& search, std::vector<int>& out) {
  const int limit = Speed(attacker);
  const int directions = target.IsTwoHex() ? 8 : 6;
  for (int d = 0; d < directions; ++d) {
    const int n = target.GetAdjacentHexOfBody(target.hex, d);
    const type_search_cell* cell = Cell(search, n);
    if (!cell || !cell->Has(SEARCH_REACHED) || cell->cost > limit) continue;
    if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
  }
  // A two-hex attacker can also touch the target with its second hex. Facing right with the target
  // on 60, the hex beside is 59, and standing on 58 puts the second hex on 59, next to the target.
  // Only the three directions away from the target are tried.
  if (!attacker.IsTwoHex()) return;
  const bool right = attacker.facing == 1;
  const int beside = right ? target.hex - 1 : target.hex + 1;
  if (!IsHexOnField(beside) || HexRow(beside) != HexRow(target.hex)) return;
  AICollectHexesInReach(search, beside, attacker, right ? 3 : 0, right ? 6 : 3, limit, out);
}

// Prices standing next to another own stack that this enemy can already strike, since its strike
// sweeps the hexes around it. The search must still be the one run for this enemy.
void AIMarkAllAroundDanger(combatManager& manager, type_battle_stack& stack, type_battle_stack& enemy,
                           type_AI_danger_map& danger, int floor, const type_AI_battle_view& view) {
  if (!gpSearchArray) return;
  const int loss = -view.ExchangeValue(enemy, view.Health(enemy), stack, view.Health(stack), false, 0);
  // Holds the last pass that touched each hex, -1 for none. The first own stack that exposes a hex
  // costs the full exchange, each later one only 1 more, and several strike hexes within a pass
  // count once. An exchange of 300 near two own stacks thus gives -301.
  std::array<int, COMBAT_HEXES> marks;
  marks.fill(-1);
  int pass = 0;
  const int speed = Speed(enemy);
  for (type_battle_stack& own : manager.stacks[stack.side]) {
    if (!AIIsLiving(own) || &own == &stack) continue;
    if (view.planning && AIIsDeadByPending(own)) continue;
    // The search marks a stack it can strike with the cost of the hex it strikes from.
    const type_search_cell* at = Cell(*gpSearchArray, own.hex);
    if (!at || !manager.hexes[own.hex].reachable || at->cost > speed) continue;
    std::vector<int> from;
    AICollectAttackHexes(own, enemy, *gpSearchArray, from);
    for (int h : from) {
      const int directions = enemy.GetAttackDirections(h, own, own.hex);
      for (int d = 0; d < 8; ++d) {
        if (!(directions & (1 << d))) continue;
        const int n = enemy.GetAdjacentHexOfBody(h, d);
        if (!IsHexOnField(n) || marks[static_cast<size_t>(n)] == pass) continue;
        int32_t& entry = danger[static_cast<size_t>(n)];
        if (marks[static_cast<size_t>(n)] >= 0) {
          Lower(entry, 1, floor);
        } else {
          Lower(entry, -static_cast<int64_t>(loss), floor);
        }
        marks[static_cast<size_t>(n)] = pass;
      }
    }
    ++pass;
  }
}

// Fills the mask with the enemies that can already hurt this side, and lowers only the hexes that
// would bring a so far harmless melee enemy into contact. The shared search is overwritten for
// each melee enemy examined.
void AIMarkEnemyReachDanger(combatManager& manager, type_battle_stack& stack, type_AI_danger_map& danger,
                            uint32_t& threatMask, const type_AI_battle_view& view) {
  threatMask = 0;
  if (!gpSearchArray) return;
  searchArray& search = *gpSearchArray;
  const int floor = AIWholeStackLoss(stack, view);
  const int enemySide = 1 - stack.side;
  if (enemySide < 0 || enemySide >= BATTLE_SIDES) return;
  for (type_battle_stack& enemy : manager.stacks[enemySide]) {
    if (!AIIsLiving(enemy) || AIIsDisabled(enemy) || AIIsTentOrCart(enemy)) continue;
    // A slot outside 0..31 gets no bit, because shifting by it would be undefined.
    const uint32_t bit = enemy.slot >= 0 && enemy.slot < 32 ? 1u << enemy.slot : 0;
    // A shooter needs no approach, so no hex is worse than another on its account; it goes into
    // the mask alone.
    if (enemy.kind == CREATURE_BALLISTA || enemy.CanShoot()) {
      threatMask |= bit;
      continue;
    }
    const int speed = Speed(enemy);
    // Searches one step beyond the speed, because a stack standing one step past the enemy's walk
    // can still be struck from the hex before it.
    search.MarkReachableHexes(&enemy, enemy.GetControllingSide(), speed + 1, false, speed + 1);
    bool hitsOwn = false;
    for (const type_battle_stack& own : manager.stacks[stack.side]) {
      if (!AIIsLiving(own)) continue;
      // The search marks a stack it can strike with the cost of the hex it strikes from.
      for (int h : {own.hex, own.GetSecondHex()}) {
        const type_search_cell* cell = Cell(search, h);
        // The cell test comes first because it also proves that the hex is on the field before it
        // indexes the battle's hexes.
        if (cell && manager.hexes[h].reachable && cell->cost <= speed) hitsOwn = true;
      }
    }
    // This enemy has a victim wherever the stack goes, so its reach does not tell hexes apart.
    // Only one that strikes all around is looked at further, from difficulty 2 and for a side that
    // is not a human seat.
    if (hitsOwn) {
      threatMask |= bit;
      if ((enemy.creature.flags & CREATURE_STRIKES_ALL_AROUND) && AIDifficulty() >= 2 &&
          !manager.humanSeat[stack.side])
        AIMarkAllAroundDanger(manager, stack, enemy, danger, floor, view);
      continue;
    }
    const int loss = -view.ExchangeValue(enemy, view.Health(enemy), stack, view.Health(stack), false, 0);
    // An exchange that gains the enemy nothing is no danger, and subtracting it would raise the
    // entries.
    if (loss >= 0) continue;
    const int tailDirection = enemy.facing == 1 ? 1 : 4;
    for (int h = 0; h < COMBAT_HEXES; ++h) {
      if (!manager.hexes[h].reachable) continue;
      Lower(danger[static_cast<size_t>(h)], -static_cast<int64_t>(loss), floor);
      // The second hex of a two-hex enemy covers ground its walk did not mark. It is lowered only
      // when not reachable itself, as it would otherwise be charged twice for one enemy.
      if (!enemy.IsTwoHex() || EndsWalk(search, h)) continue;
      const int tail = GetHexNeighbour(h, tailDirection);
      if (tail >= 0 && !manager.hexes[tail].reachable)
        Lower(danger[static_cast<size_t>(tail)], -static_cast<int64_t>(loss), floor);
    }
  }
}

// Discourages crowding: hexes beside own stacks invite area damage, and those behind a neighbour
// of a breathing friend lie in its breath. The area loss is charged once a hex and each further
// neighbour adds 1, so a hex by three own stacks with area 250 falls by 252.
void AIMarkClusterDanger(combatManager& manager, const type_battle_stack& stack, type_AI_danger_map& danger,
                         uint32_t threatMask, const type_AI_battle_view& view) {
  const int floor = AIWholeStackLoss(stack, view);
  const int area = AIAreaDamageOnStack(manager, 1 - stack.side, stack, threatMask, view);
  std::array<uint8_t, COMBAT_HEXES> visited{};
  const int health = view.Health(stack);
  for (type_battle_stack& own : manager.stacks[stack.side]) {
    if (!AIIsLiving(own) || &own == &stack) continue;
    const bool breathes = (own.creature.flags & CREATURE_BREATH) != 0;
    if (area == 0 && !breathes) continue;
    int breathLoss = 0;
    if (breathes) {
      const int damage = std::min(health, EstimateStackDamage(own, &stack, false, own.count, false, 0));
      breathLoss = view.LossValue(stack, damage, false, false);
    }
    const int directions = own.IsTwoHex() ? 8 : 6;
    for (int d = 0; d < directions; ++d) {
      const int n = own.GetAdjacentHexOfBody(own.hex, d);
      if (!IsHexOnField(n)) continue;
      Lower(danger[static_cast<size_t>(n)], visited[static_cast<size_t>(n)] ? 1 : area, floor);
      visited[static_cast<size_t>(n)] = 1;
      // The two extra directions of a two-hex body are not hex directions, so no line can be drawn
      // on through the neighbour.
      if (!breathes || d >= COMBAT_DIRECTIONS) continue;
      const int beyond = GetHexNeighbour(n, d);
      if (beyond >= 0) Lower(danger[static_cast<size_t>(beyond)], breathLoss, floor);
    }
  }
}

// Sums what the sweep takes from stacks other than the main target. The list starts with the
// target, whose loss is counted elsewhere, and keeps a two-hex stack from counting once for each
// hex.
int AIMultiStrikeExtraValue(int side, const type_battle_stack& attacker, int standingHex, int creatures,
                            const type_battle_stack& target, int targetHex, const type_AI_battle_view& view) {
  if (!gpCombatManager) return 0;
  const int directions = attacker.GetAttackDirections(standingHex, target, targetHex);
  std::vector<const type_battle_stack*> counted{&target};
  int64_t sum = 0;
  for (int d = 0; d < 8; ++d) {
    if (!(directions & (1 << d))) continue;
    const int n = attacker.GetAdjacentHexOfBody(standingHex, d);
    if (!IsHexOnField(n)) continue;
    const type_battle_stack* other = gpCombatManager->hexes[n].GetStack();
    if (!other || other->side == side || std::find(counted.begin(), counted.end(), other) != counted.end())
      continue;
    counted.push_back(other);
    int damage = EstimateStackDamage(attacker, other, false, creatures, true, 0);
    // In planning, damage is capped at the health left, so that creatures already booked as lost
    // are not won again.
    if (view.planning) damage = std::min(damage, std::max(0, other->GetTotalHitPoints(true)));
    sum += view.LossValue(*other, damage, false, false);
  }
  return SaturateToInt32(sum);
}

// Looks one hex past the target along the line of attack. A stack of the given side found there
// makes the value negative, so a breath that burns a friend for 200 returns -200.
int AIBreathExtraValue(int side, const type_battle_stack& attacker, int standingHex, int creatures,
                       const type_battle_stack& target, int targetHex, const type_AI_battle_view& view) {
  if (!gpCombatManager) return 0;
  const int d = attacker.GetDirectionToStack(standingHex, target, targetHex);
  if (d < 0 || d >= COMBAT_DIRECTIONS) return 0;
  const int beyond = GetHexNeighbour(targetHex, d);
  if (!IsHexOnField(beyond)) return 0;
  const type_battle_stack* other = gpCombatManager->hexes[beyond].GetStack();
  // The hex beyond may hold the other half of a two-hex target, which is no extra victim.
  if (!other || other == &target) return 0;
  const int damage = EstimateStackDamage(attacker, other, false, creatures, true, 0);
  const int value = view.LossValue(*other, damage, false, view.outnumbered != 0);
  return other->side == side ? -value : value;
}

// --- the attack planner ---

type_AI_attack_planner::type_AI_attack_planner(type_battle_stack& a, type_battle_stack& t,
                                               const type_AI_danger_map& d, const type_AI_battle_view& v)
    : attacker(a), speed(Speed(a)), target(t), search(gpSearchArray), danger(d), view(v) {
  const int attackerHealth = view.Health(attacker);
  const int targetHealth = view.Health(target);
  attackerCreatures = AICreaturesAlive(attacker, attackerHealth);
  const int strike = std::max(1, EstimateStackDamage(attacker, &target, false, attackerCreatures, false, 0));
  // The target's answer is priced with those who survive the strike, taken as at least 1 damage. A
  // strike of 35 on 100 health at 10 hit points leaves 65, which is 7 creatures with the wounded
  // one.
  targetCreaturesLeft = AICreaturesAlive(target, targetHealth - std::min(targetHealth, strike));
}

// Rounds the cost up to whole turns, at least 1, with 100 standing for a hex that cannot be
// reached. Cost 12 at speed 5 takes 3 turns, or 4 when the hex ends the walk.
int type_AI_attack_planner::TurnsToHex(int hex) const {
  const type_search_cell* cell = search ? Cell(*search, hex) : nullptr;
  if (!cell) return 100;
  if (speed <= 0) return cell->cost == 0 ? 1 : 100;
  int turns = (cell->cost + speed - 1) / speed;
  if (EndsWalk(*search, hex)) ++turns;
  return std::max(1, turns);
}

// Worth of hindering the enemy shooters next to the hex: their health times the gap between ranged
// and melee unit value. With 200 health, 10 hit points and a gap of 3 that is 60, and at least 1
// for each. Weak play ignores it.
int type_AI_attack_planner::BlockingValue(int hex, uint32_t& counted) const {
  if (!AIStrongPlay(view.manager, view.manager.sideToAct, 1) || !IsHexOnField(hex)) return 0;
  int64_t sum = 0;
  for (int d = 0; d < COMBAT_DIRECTIONS; ++d) {
    const int n = GetHexNeighbour(hex, d);
    if (n < 0) continue;
    const type_battle_stack* other = view.manager.hexes[n].GetStack();
    if (!other || other->side == view.manager.sideToAct || other == &attacker) continue;
    // The caller's mask carries over between calls, so a shooter touching both hexes of a two-hex
    // attacker counts once.
    const uint32_t bit = 1u << std::clamp(other->slot, 0, 31);
    if (counted & bit) continue;
    counted |= bit;
    const bool couldShoot =
        other->kind == CREATURE_BALLISTA || (other->IsShooter() && other->creature.shots > 0 &&
                                             !other->IsEngaged(&attacker) && other->forgetfulnessLevel < 2);
    if (!couldShoot) continue;
    const double gap = view.UnitValue(*other, true) - view.UnitValue(*other, false);
    sum += std::max(1, static_cast<int>(view.Health(*other) * gap / std::max(1, other->creature.hitPoints)));
  }
  return static_cast<int>(std::min<int64_t>(sum, std::numeric_limits<int>::max()));
}

// Compares the candidates with the best found so far and keeps it across calls. Fewer turns win
// outright, then the higher value, then the path cost.
void type_AI_attack_planner::ScanHexes(int centre, int firstDirection, int endDirection) {
  if (!search || !IsHexOnField(centre)) return;
  combatManager& manager = view.manager;
  const int side = manager.sideToAct;
  for (int d = firstDirection; d < endDirection; ++d) {
    const int h = GetHexNeighbour(centre, d);
    if (h < 0 || !manager.hexes[h].reachable) continue;
    if (AIBlockedForStanding(h)) continue;
    const type_search_cell* cell = Cell(*search, h);
    const int turns = TurnsToHex(h);
    // A slower hex can never win, so the costly estimates are skipped.
    if (bestHex >= 0 && bestTurns < turns) continue;
    uint32_t counted = 0;
    int64_t v = BlockingValue(h, counted);
    if (AIStrongPlay(manager, side, 1)) {
      if (attacker.creature.flags & CREATURE_STRIKES_ALL_AROUND)
        v += AIMultiStrikeExtraValue(side, attacker, h, attackerCreatures, target, target.hex, view);
      if (attacker.creature.flags & CREATURE_BREATH)
        v += AIBreathExtraValue(side, attacker, h, attackerCreatures, target, target.hex, view);
      // If the target passes this test, its own sweep or breath is taken off, priced from the
      // target's hex with the attacker as the main victim.
      if (target.PassesAIActionTest(attacker)) {
        if (target.creature.flags & CREATURE_STRIKES_ALL_AROUND)
          v -= AIMultiStrikeExtraValue(target.side, target, target.hex, targetCreaturesLeft, attacker, h,
                                       view);
        if (target.creature.flags & CREATURE_BREATH)
          v -= AIBreathExtraValue(target.side, target, target.hex, targetCreaturesLeft, attacker, h, view);
      }
    }
    int d0 = danger[static_cast<size_t>(h)];
    const int second = AISecondHexAt(attacker, h);
    if (attacker.IsTwoHex() && second >= 0 && second != h) {
      v += BlockingValue(second, counted);
      d0 = std::min(d0, danger[static_cast<size_t>(second)]);
    }
    v += d0;
    const int value = SaturateToInt32(v);
    bool take = bestHex < 0 || turns < bestTurns;
    if (!take && turns == bestTurns) {
      if (value > bestValue) {
        take = true;
      } else if (value == bestValue) {
        const int bestCost = Cell(*search, bestHex)->cost;
        // On equal turns and value the nearer hex wins, but these two kinds take the longer way in
        // strong play.
        const bool dearer = (attacker.kind == 10 || attacker.kind == 11) && AIStrongPlay(manager, side, 1);
        take = dearer ? cell->cost > bestCost : cell->cost < bestCost;
      }
    }
    if (take) {
      bestHex = h;
      bestValue = value;
      bestTurns = turns;
    }
  }
}

// Resets the best before scanning, as the scans build on one another. Hexes seen twice do no harm,
// because a tie in turns, value and cost does not replace the best. False means no hex to strike
// from was found.
bool type_AI_attack_planner::FindBestHex() {
  bestValue = 0;
  bestHex = -1;
  bestTurns = 0;
  ScanHexes(target.hex, 0, COMBAT_DIRECTIONS);
  if (target.IsTwoHex()) ScanHexes(target.GetSecondHex(), 0, COMBAT_DIRECTIONS);
  if (attacker.IsTwoHex()) {
    const bool right = attacker.facing == 1;
    // Picks the target's hex on the side from which the attacker's body extends toward it. Facing
    // right against a target on 60 and 59 that faces left, the base is 59 and the hex beside it
    // 58.
    const int base =
        target.IsTwoHex() && target.facing != attacker.facing ? target.GetSecondHex() : target.hex;
    const int beside = right ? base - 1 : base + 1;
    if (IsHexOnField(beside) && HexRow(beside) == HexRow(base))
      ScanHexes(beside, right ? 3 : 0, right ? 6 : 3);
  }
  return bestHex >= 0;
}
