/*
 * Puts battle stacks into figures the computer player can compare: the gain of a strike, shot or
 * duel, the order of turns, and which side is stronger at range. A view fixes one attack and one
 * defence offset when it is built, and its later valuations use them, so values from the same view
 * can be set against each other. The turn ranks are shared by the whole file: AIComputeTurnOrder
 * has to run before AIRecordThreats is asked about this turn. AIRecordThreats in turn resets and
 * records the threat fields on the stacks that ShotValue and AIDrawRetaliationValue read.
 */
#include "ai/aicombatview.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "adventure/searcharray.h"
#include "ai/aispellvalue.h"
#include "base/saturate.h"
#include "combat/battleactions.h"
#include "combat/battleattack.h"
#include "combat/combatmgr.h"
#include "combat/resistance.h"
#include "combat/spelleffects.h"
#include "game/artifact.h"
#include "game/game.h"
#include "game/spell.h"
#include "game/town.h"

namespace {

// Turn-order ranks of the running battle's stacks, by side and slot.
int gTurnRank[BATTLE_SIDES][BATTLE_SLOTS] = {};
// Stands in for the rank of a stack outside the table. Such stacks all share it and each lookup
// sets it back to 0, so a rank written through it does not last.
int gRankScratch = 0;

// The hero of a side may cast now: no battle-wide ban, its spell book, the artifact that forbids spells on
// neither hero.
const type_hero* CastingHero(const combatManager& manager, int side) {
  if (side < 0 || side >= BATTLE_SIDES || !manager.heroes[side]) return nullptr;
  if (!manager.CanCastSpells(side, true)) return nullptr;
  return manager.heroes[side];
}

}  // namespace

// Without a game the answer is 0; a stored difficulty outside 0 to 4 is moved to the nearer end.
int AIDifficulty() {
  return gpGame ? std::clamp<int>(gpGame->setup.difficulty, 0, 4) : 0;
}

// A side whose humanSeat is set passes at every level, so the difficulty decides only for the
// other sides.
bool AIStrongPlay(const combatManager& manager, int side, int level) {
  if (AIDifficulty() >= level) return true;
  return side >= 0 && side < BATTLE_SIDES && manager.humanSeat[side] != 0;
}

// An effect in its last turn still counts here, while AIRecordThreats and AIGetInitiative look
// past blindness and stone once their duration is down to 1.
bool AIIsDisabled(const type_battle_stack& stack) {
  return stack.HasEffect(EFFECT_BLIND) || stack.HasEffect(EFFECT_STONE) || stack.HasEffect(EFFECT_PARALYSED);
}

bool AIIsTentOrCart(const type_battle_stack& stack) {
  return stack.kind == CREATURE_FIRST_AID_TENT || stack.kind == CREATURE_AMMO_CART;
}

bool AIIsLiving(const type_battle_stack& stack) {
  return stack.kind >= 0 && stack.count > 0 && !stack.IsGone();
}

bool AIIsDeadByPending(const type_battle_stack& stack) {
  return stack.pendingDamage >= stack.GetTotalHitPoints(false);
}

// Rounds up, since a wounded creature still fights: 25 health at 10 hit points each gives (25 + 9)
// / 10 = 3. Negative health counts as 0, and the floor of 1 hit point keeps the division valid.
int AICreaturesAlive(const type_battle_stack& stack, int health) {
  const int hp = std::max(1, stack.creature.hitPoints);
  return static_cast<int>((static_cast<int64_t>(std::max(0, health)) + hp - 1) / hp);
}

// From 1 for a lopsided battle to 7 for an even one: each step above the ratio adds one. 150
// against 100 has ratio 1.5, which is below 2.6 and 1.9 but not below 1.5, so the class is 3;
// equal sides pass all six steps and get 7. The early return also keeps a zero smaller side out of
// the division.
int AIBalanceClass(int a, int b) {
  const int big = std::max(a, b), small = std::min(a, b);
  if (big == 0 || static_cast<int64_t>(big) >= 5 * static_cast<int64_t>(small)) return 1;
  static constexpr double kSteps[] = {2.6, 1.9, 1.5, 1.31, 1.2, 1.13};
  const double ratio = static_cast<double>(big) / small;
  int c = 1;
  for (double step : kSteps) {
    if (step > ratio)
      ++c;
    else
      break;
  }
  return c;
}

int AIWallHexOfRow(int row) {
  return row >= 0 && row < COMBAT_ROWS ? SIEGE_WALL_HEXES[row] : 0;
}

// The wall hex itself counts as behind the wall. The field test comes first, so a row is only
// asked for a hex that has one.
bool AIIsBehindWall(int hex) {
  return IsHexOnField(hex) && hex >= AIWallHexOfRow(HexRow(hex));
}

// --- the view ---

type_AI_battle_view::type_AI_battle_view(combatManager& m, int s) : manager(m), side(s), otherSide(1 - s) {
  // The offsets become the smallest attack and defence bonus among the counted stacks of both
  // sides: attack bonuses 5, 3 and 8 give 3. The first stack sets them outright, so that a minimum
  // above 0 is not held down by a starting value.
  bool first = true;
  for (int sd = 0; sd < BATTLE_SIDES; ++sd) {
    for (int slot = 0; slot < BATTLE_SLOTS; ++slot) {
      const type_battle_stack& st = m.stacks[sd][slot];
      if (st.kind < 0 || st.count <= 0) continue;
      const bool shoots = st.CanShoot();
      int attack = st.creature.attack;
      if (shoots && st.HasEffect(kSpellPrecision)) {
        attack += st.precision;
      } else if (!shoots && st.HasEffect(kSpellBloodlust)) {
        attack += st.bloodlust;
      }
      // Frenzy turns defence into attack, and a stack in the moat has 3 less to turn: defence 10
      // at factor 1.5 adds 15 on open ground and 10 in the moat, after truncation.
      if (st.HasEffect(EFFECT_FRENZY)) {
        int defence = st.creature.defence;
        if (m.moat && (m.IsMoatHex(st.hex) || m.IsMoatHex(st.GetSecondHex()))) defence -= 3;
        attack += TruncToInt32(defence * st.frenzyFactor);
      }
      // Taking off the kind's table attack leaves only the bonus; a kind outside the table has
      // nothing taken off.
      attack -= IsCreatureKind(st.kind) ? gCreatureTable[st.kind].attack : 0;
      const int defence = st.GetDefenceBonus();
      if (first) {
        attackOffset = attack;
        defenceOffset = defence;
        first = false;
      } else {
        attackOffset = std::min(attackOffset, attack);
        defenceOffset = std::min(defenceOffset, defence);
      }
    }
  }
  // These sums read both offsets, so they must follow the loop. The values count disabled stacks,
  // tents and carts; the active figures leave them out, and the balance class is built on those.
  ownValue = AISideFightValue(m, side, attackOffset, defenceOffset, true);
  enemyValue = AISideFightValue(m, otherSide, attackOffset, defenceOffset, true);
  ownActive = AISideFightValue(m, side, attackOffset, defenceOffset, false);
  enemyActive = AISideFightValue(m, otherSide, attackOffset, defenceOffset, false);
  // Exactly half is not yet outnumbered: 450 against 900 fails, 449 passes. The doubling is done
  // in 64 bits because a side's value may reach the int limit.
  outnumbered = static_cast<int64_t>(ownValue) * 2 < enemyValue && AIStrongPlay(m, side, 1);
  balanceClass = AIBalanceClass(ownActive, enemyActive);
}

int type_AI_battle_view::Health(const type_battle_stack& stack) const {
  return std::max(0, stack.GetTotalHitPoints(planning != 0));
}

double type_AI_battle_view::UnitValue(const type_battle_stack& stack, bool ranged) const {
  return stack.GetUnitFightValue(attackOffset, defenceOffset, ranged);
}

int type_AI_battle_view::LossValue(const type_battle_stack& stack, int amount, bool ranged,
                                   bool killCount) const {
  // A clone is valued even when the damage is 0; any other stack then loses nothing.
  if (amount <= 0 && !stack.IsClone()) return 0;
  return stack.GetDamageFightValue(attackOffset, defenceOffset, ranged, amount, killCount);
}

int AISideFightValue(const combatManager& manager, int side, int attackOffset, int defenceOffset,
                     bool includeDisabled) {
  if (side < 0 || side >= BATTLE_SIDES) return 0;
  int64_t sum = 0;
  for (const type_battle_stack& st : manager.stacks[side]) {
    if (st.kind < 0 || st.IsGone() || st.count <= 0) continue;
    if (!includeDisabled && (AIIsDisabled(st) || AIIsTentOrCart(st))) continue;
    sum += st.GetFightValue(attackOffset, defenceOffset);
  }
  // The sum is kept in 64 bits and cut to the int range only here, so large armies cannot wrap
  // around to a negative value.
  return static_cast<int>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int>::max()));
}

// --- exchanges ---

void type_AI_battle_view::SimulateStrike(const type_battle_stack& a, int& healthA, const type_battle_stack& b,
                                         int& healthB, bool ranged, int distance) {
  // The striking number comes from the health left in the exchange, not from the stack's count, so
  // a stack that has just been hit strikes back with fewer creatures.
  const int damage = EstimateStackDamage(a, &b, ranged, AICreaturesAlive(a, healthA), true, distance);
  // The fire shield is worked out from the target's health before the blow, so this line must stay
  // ahead of the one that lowers healthB.
  if (!ranged) healthA = std::max(0, healthA - ComputeFireShieldDamage(damage, a, b, healthB));
  healthB = std::max(0, healthB - damage);
}

// Plays the blow, the answer and the second strike in turn on the caller's two health figures,
// each step starting from what the last one left. A shot ends after the first step, and so does an
// exchange in which either stack falls. A ranged request from a stack that cannot shoot is played
// as melee. The answer is left out when the side does not play strongly.
void type_AI_battle_view::SimulateExchange(const type_battle_stack& a, int& healthA,
                                           const type_battle_stack& b, int& healthB, bool ranged,
                                           int distance) const {
  ranged = ranged && a.CanShoot();
  SimulateStrike(a, healthA, b, healthB, ranged, distance);
  if (healthA <= 0 || healthB <= 0 || ranged) return;
  if (b.PassesAIActionTest(a) && AIStrongPlay(manager, side, 1)) {
    SimulateStrike(b, healthB, a, healthA, false, 0);
    if (healthA <= 0 || healthB <= 0) return;
  }
  if (a.creature.flags & CREATURE_STRIKES_TWICE) SimulateStrike(a, healthA, b, healthB, false, 0);
}

// The result is the target's loss less the attacker's own, so it is negative for a bad trade.
// While planning, pending damage is taken off here; callers must pass health that does not yet
// allow for it, or it would count twice. A stack already dead by that damage makes the exchange
// worth 0.
int type_AI_battle_view::ExchangeValue(const type_battle_stack& a, int healthA, const type_battle_stack& b,
                                       int healthB, bool ranged, int distance) const {
  ranged = ranged && a.CanShoot();
  if (planning) {
    healthA -= a.pendingDamage;
    healthB -= b.pendingDamage;
    if (healthA <= 0 || healthB <= 0) return 0;
  }
  int ha = healthA, hb = healthB;
  SimulateExchange(a, ha, b, hb, ranged, distance);
  const int gain = LossValue(b, healthB - hb, ranged, outnumbered != 0);
  if (ha < healthA) return gain - LossValue(a, healthA - ha, ranged, false);
  return gain;
}

int type_AI_battle_view::AttackValue(const type_battle_stack& a, const type_battle_stack& b, bool ranged,
                                     int distance) const {
  return ExchangeValue(a, a.GetTotalHitPoints(false), b, b.GetTotalHitPoints(false), ranged, distance);
}

// Under strong play a shot is worth more the sooner its target becomes a threat. A value of 600
// stays 600 for a target one turn away, falls to 200 at three turns, to 120 beyond five turns or
// with no recorded threat, and to 60 for a disabled target. The target's side needs its threats
// recorded beforehand.
int type_AI_battle_view::ShotValue(const type_battle_stack& shooter, const type_battle_stack& target) const {
  const int v = ExchangeValue(shooter, shooter.GetTotalHitPoints(false), target,
                              target.GetTotalHitPoints(false), true, 0);
  if (!AIStrongPlay(manager, side, 1)) return v;
  if (AIIsDisabled(target)) return v / 10;
  if (target.IsGone() || AIIsTentOrCart(target) || target.nearestThreat.side < 0) return v / 5;
  const int turns = target.GetTurnsToReachThreat();
  if (turns > 5) return v / 5;
  return v / std::max(1, turns);
}

// One blow each way, without the action test and the second strike of SimulateExchange; the target
// answers whenever it survives.
int type_AI_battle_view::DuelValue(const type_battle_stack& a, const type_battle_stack& b) const {
  const bool ranged = a.CanShoot();
  int healthA = a.GetTotalHitPoints(false), healthB = b.GetTotalHitPoints(false);
  if (planning) {
    healthA = std::max(0, healthA - a.pendingDamage);
    healthB = std::max(0, healthB - b.pendingDamage);
  }
  int ha = healthA, hb = healthB;
  SimulateStrike(a, ha, b, hb, ranged, 0);
  if (hb > 0) SimulateStrike(b, hb, a, ha, ranged, 0);
  const bool killCount = outnumbered && !planning;
  return LossValue(b, healthB - hb, ranged, killCount) - LossValue(a, healthA - ha, ranged, killCount);
}

// The budget is the health the target has left for this strike, and damage beyond it or beyond the
// target's health earns nothing. When not outnumbered, part of a creature counts: 12 damage at 10
// hit points and a unit value of 50 gives 60.
int AIStrikeValueOnTarget(const type_battle_stack& a, const type_battle_stack& b, int budget,
                          const type_AI_battle_view& view) {
  if (budget < 1) return 0;
  int damage = EstimateStackDamage(a, &b, false, AICreaturesAlive(a, view.Health(a)), false, 0);
  damage = std::min({damage, view.Health(b), budget});
  const int hp = std::max(1, b.creature.hitPoints);
  const double unit = view.UnitValue(b, false);
  if (view.outnumbered) return TruncToInt32(static_cast<double>((budget % hp + damage) / hp) * unit);
  return TruncToInt32(damage * unit / hp);
}

// Estimates what the side's other stacks gain once the acting stack has used up the target's
// retaliation. Only a target with exactly one left qualifies, since with more it could still
// answer the next blow. The side's threats must have been recorded first.
int AIDrawRetaliationValue(combatManager& manager, const type_battle_stack& acting,
                           const type_battle_stack& target, const type_AI_battle_view& view) {
  if (target.HasEffect(EFFECT_STONE) || target.retaliationsLeft != 1) return 0;
  const int health = view.Health(target);
  const int strike = std::max(
      1,
      EstimateStackDamage(acting, &target, false, AICreaturesAlive(acting, view.Health(acting)), false, 0));
  // What the acting stack's own strike leaves over; nothing is left to gain if that strike kills.
  const int budget = health - std::min(health, strike);
  if (budget <= 0) return 0;
  int largest = 0, sum = 0;
  const int side = manager.sideToAct;
  if (side < 0 || side >= BATTLE_SIDES) return 0;
  for (type_battle_stack& p : manager.stacks[side]) {
    if (!AIIsLiving(p) || &p == &acting || target.slot < 0 || target.slot >= 32) continue;
    if (!(p.reachMask & (1u << target.slot))) continue;
    // Only the gain over the threat value the helper already has counts. Helpers whose nearest
    // threat is this target add up, the others give just their best: 40 and 30 from the first kind
    // with 50 and 20 from the second make 70 + 50 = 120.
    const int w = AIStrikeValueOnTarget(p, target, budget, view) - p.threatValue;
    if (p.nearestThreat == target.Link() && w > 0) {
      sum += w;
    } else {
      largest = std::max(largest, w);
    }
  }
  return largest + sum;
}

// --- threats and turn order ---

void AIRecordThreats(combatManager& manager, int side, const type_battle_stack* excluded, bool thisTurn,
                     const type_AI_battle_view& view) {
  // With thisTurn set, only walkers are looked at, within one turn's speed and against enemies
  // that act after them; otherwise shooters count too and walkers search with a limit of 127.
  if (side < 0 || side >= BATTLE_SIDES || !gpSearchArray) return;
  const int enemySide = 1 - side;
  for (type_battle_stack& q : manager.stacks[side]) {
    // Cleared before any test below, so a stack that is then skipped keeps no threat from an
    // earlier call.
    q.nearestThreat = type_stack_link{};
    q.threatValue = 0;
    q.threatDistance = 0;
    q.reachMask = 0;
    if (!AIIsLiving(q) || &q == excluded) continue;
    if (q.IsWarMachine() && q.kind != CREATURE_BALLISTA) continue;
    if (view.planning && AIIsDeadByPending(q)) continue;
    if (q.effectDuration[EFFECT_STONE] > 1 || q.effectDuration[EFFECT_BLIND] > 1) continue;
    if (q.HasEffect(EFFECT_HYPNOTISED) || q.HasEffect(EFFECT_BERSERK)) continue;
    const bool shoots = q.CanShoot();
    const int speed = q.GetSpeed();
    if (shoots) {
      if (thisTurn) continue;
    } else {
      // The reachable flags and cell costs read in the inner loop belong to this stack's search,
      // so it has to be run anew for each walker.
      gpSearchArray->MarkReachableHexes(&q, side, thisTurn ? speed : 127, false, thisTurn ? -1 : 127);
    }
    for (type_battle_stack& r : manager.stacks[enemySide]) {
      if (!AIIsLiving(r)) continue;
      if (thisTurn && AITurnRank(r) >= AITurnRank(q)) continue;
      if (view.planning && AIIsDeadByPending(r)) continue;
      int distance = 1;
      if (!shoots) {
        const bool reached = manager.hexes[r.hex].reachable ||
                             (IsHexOnField(r.GetSecondHex()) && manager.hexes[r.GetSecondHex()].reachable);
        if (!reached) continue;
        distance = gpSearchArray->cells[static_cast<size_t>(r.hex)].cost;
        // A stack that cannot move threatens only what it reaches at no cost.
        if (speed <= 0 && distance > 0) continue;
      }
      // A distance longer than one turn's walk is passed as 0: at speed 7, distance 5 goes in as 5
      // but distance 9 as 0. The threat itself still records the true distance.
      const int value = view.AttackValue(q, r, shoots, distance <= speed ? distance : 0);
      q.RecordThreat(r, value, distance);
    }
  }
}

// After AIComputeTurnOrder a higher rank means an earlier turn, and 0 a stack not in the order.
// The reference lets that function write the ranks through it.
int& AITurnRank(const type_battle_stack& stack) {
  if (stack.side < 0 || stack.side >= BATTLE_SIDES || stack.slot < 0 || stack.slot >= BATTLE_SLOTS) {
    gRankScratch = 0;
    return gRankScratch;
  }
  return gTurnRank[stack.side][stack.slot];
}

// The first matching case wins, and the large offsets keep the groups apart: an acted stack of
// speed 9 gets -991, behind any waiting one. Waiting stacks go slowest first, as -5 ranks above
// -9.
int AIGetInitiative(const combatManager& manager, const type_battle_stack& stack) {
  if (AIIsTentOrCart(stack)) return -100000;
  if (stack.effectDuration[EFFECT_BLIND] > 1 || stack.effectDuration[EFFECT_STONE] > 1) return -10000;
  const int speed = stack.GetSpeed();
  if ((stack.creature.flags & STACK_ACTED) || stack.IsIncapacitated()) return speed - 1000;
  if ((stack.creature.flags & STACK_WAITING) || manager.waitingPass) return -speed;
  return speed;
}

void AIComputeTurnOrder(combatManager& manager, std::vector<type_battle_stack*>* out) {
  // Every rank is rewritten here, so nothing of an earlier battle or decision is left for a stack that
  // has gone since.
  for (auto& side : gTurnRank) std::fill(std::begin(side), std::end(side), 0);
  std::vector<type_battle_stack*> order;
  for (auto& side : manager.stacks) {
    for (type_battle_stack& st : side) {
      if (!AIIsLiving(st)) continue;
      // Until the last loop the table holds raw initiatives, which the sort and the tie handling
      // compare; final ranks must not be written earlier.
      AITurnRank(st) = AIGetInitiative(manager, st);
      order.push_back(&st);
    }
  }
  std::stable_sort(order.begin(), order.end(), [](const type_battle_stack* a, const type_battle_stack* b) {
    const int ia = AITurnRank(*a), ib = AITurnRank(*b);
    if (ia != ib) return ia > ib;
    return a->armySlot < b->armySlot;
  });
  // Among equal initiatives the sides take turns, the active stack's side first.
  int preferred = manager.activeSide;
  // Looks ahead only among equal initiatives and swaps in the nearest stack of the wanted side.
  // With side A active, A1, A2, B1 becomes A1, B1, A2. The displaced stack takes the other's old
  // place, so slot order within a tie may change.
  for (size_t i = 0; i < order.size(); ++i) {
    if (order[i]->side != preferred) {
      for (size_t j = i + 1; j < order.size() && AITurnRank(*order[j]) == AITurnRank(*order[i]); ++j) {
        if (order[j]->side == preferred) {
          std::swap(order[i], order[j]);
          break;
        }
      }
    }
    // The next turn goes to the side opposite the stack actually placed, even when no swap was
    // possible.
    preferred = 1 - order[i]->side;
  }
  const int n = static_cast<int>(order.size());
  // Three stacks get 3, 2 and 1, so a stack in the order never shares the 0 of an absent one.
  for (int i = 0; i < n; ++i) AITurnRank(*order[static_cast<size_t>(i)]) = n - i;
  if (out) *out = std::move(order);
}

// --- area damage, range and the castle ---

int AIAreaDamageOnStack(combatManager& manager, int enemySide, const type_battle_stack& stack, uint32_t mask,
                        const type_AI_battle_view& view) {
  // Each mask bit stands for an enemy slot and picks the stacks whose area shots and breath are
  // added. The enemy hero's spell is added whatever the mask holds.
  if (enemySide < 0 || enemySide >= BATTLE_SIDES) return 0;
  int64_t damage = 0;
  const int health = stack.GetTotalHitPoints(false);
  for (const type_battle_stack& e : manager.stacks[enemySide]) {
    if (!AIIsLiving(e) || e.slot < 0 || e.slot >= 32 || !(mask & (1u << e.slot))) continue;
    if ((e.creature.flags & CREATURE_AREA_SHOT) && e.CanShoot())
      damage += EstimateStackDamage(e, &stack, true, e.count, true, 0);
    if (e.creature.flags & CREATURE_BREATH)
      damage += std::min(health, EstimateStackDamage(e, &stack, false, e.count, false, 0));
  }
  if (const type_hero* hero = CastingHero(manager, enemySide)) {
    int best = 0;
    for (int id = 20; id <= 23; ++id) {
      if (!hero->availableSpells[id]) continue;
      const bool expertGround = manager.magicPlains != 0;
      if (hero->GetSpellCost(id, manager.armies[1 - enemySide], expertGround) > hero->spellPoints) continue;
      const int level = std::clamp(hero->GetSpellSchoolLevel(id, expertGround), 0, 3);
      const type_spell& spell = gSpellTable[id];
      const int base = spell.powerFactor * manager.sidePower[enemySide] + spell.values[level];
      int d =
          hero->GetSpellDamage(id, base, IsCreatureKind(stack.kind) ? gCreatureTable[stack.kind].level : -1);
      d = ModifySpellDamageForCreature(d, id, stack.kind);
      d = ApplySpellProtection(d, id, stack);
      const float chance = manager.GetSpellSuccessChance(id, enemySide, stack, false, false, false);
      // Damage is weighted by the chance of success, so 200 at 0.75 counts as 150. Only the best
      // of the affordable spells enters the sum.
      best = std::max(best, TruncToInt32(d * static_cast<double>(chance)));
    }
    damage += best;
  }
  if (damage <= 0) return 0;
  return view.LossValue(stack, static_cast<int>(std::min<int64_t>(damage, std::numeric_limits<int>::max())),
                        stack.CanShoot(), false);
}

bool AIHasRangedAdvantage(combatManager& manager, const type_AI_battle_view& view) {
  int64_t ranged[BATTLE_SIDES] = {};
  for (int s = 0; s < BATTLE_SIDES; ++s) {
    int64_t total = 0;
    for (const type_battle_stack& st : manager.stacks[s]) {
      if (!AIIsLiving(st) || AIIsDisabled(st)) continue;
      const int v = st.GetFightValue(view.attackOffset, view.defenceOffset);
      total += v;
      if (st.kind == CREATURE_BALLISTA || st.CanShoot()) ranged[s] += v;
    }
    if (const type_hero* hero = CastingHero(manager, s)) {
      type_AI_spell_evaluator evaluator(*hero);
      // The evaluator gets the value of all the side's able stacks, not just its shooters, so it
      // must follow the loop that sums them.
      evaluator.armyValue =
          static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
      ranged[s] += evaluator.BestSpellValue(SPELL_CLASS_DAMAGE_ONE);
    }
  }
  // Towers strengthen side 1 alone, and a destroyed one adds nothing. With strength 10 and a unit
  // value of 100, piece 14 adds 1000 and, in a castle, pieces 13 and 5 add 11 * 100 / 2 = 550
  // each.
  if (manager.fortLevel > FORT_FORT && manager.town) {
    int32_t strength = 0, second = 0;
    manager.town->GetTowerStrength(&strength, &second);
    const int64_t unit = gCreatureTable[2].combatValue;
    if (manager.wallHitPoints[14] > 0) ranged[1] += strength * unit;
    if (manager.fortLevel >= FORT_CASTLE) {
      for (int piece : {13, 5}) {
        if (manager.wallHitPoints[piece] > 0) ranged[1] += (strength + 1) * unit / 2;
      }
    }
  }
  const int own = std::clamp(view.side, 0, 1);
  // Equal strength is no advantage for either side.
  return ranged[own] > ranged[1 - own];
}

bool AIIsHoldingCastle(combatManager& manager, const type_AI_battle_view& view) {
  if (manager.fortLevel <= FORT_NONE || view.side != 1) return false;
  // The two lists go together by index: a fallen section opens the castle only if the hex paired
  // with it is not blocked.
  static constexpr int kSections[] = {6, 8, 9, 10, 12};
  static constexpr int kGaps[] = {29, 78, 96, 130, 182};
  for (int i = 0; i < 5; ++i) {
    if (manager.wallHitPoints[kSections[i]] <= 0 && !manager.IsHexBlocked(kGaps[i])) return false;
  }
  if (!AIHasRangedAdvantage(manager, view)) return false;
  // One living stack in front of the wall is enough to say the castle is not being held.
  for (const type_battle_stack& st : manager.stacks[1]) {
    if (AIIsLiving(st) && !AIIsBehindWall(st.hex)) return false;
  }
  return true;
}
