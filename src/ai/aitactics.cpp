/*
 * Chooses what a computer-controlled stack does in combat and leaves the choice in the manager's
 * pending action. AIStackAction starts from defending, then sends shooters to AIChooseShot or
 * AIPlaceShooterForTactics and other stacks to AIChooseMoveOrAttack, where AIPlanMeleeAction
 * weighs the targets by a battle view and a danger map. Reachable hexes come from the shared
 * gpSearchArray, which has to be marked for the acting stack before they are read. AISimulateRound
 * runs the same choosers to look ahead, gathers expected losses as pending damage and puts the
 * pending action back.
 */
#include "ai/aitactics.h"

#include <algorithm>
#include <limits>

#include "adventure/searcharray.h"
#include "ai/aicombatview.h"
#include "ai/aisimbattle.h"
#include "ai/aispellcaster.h"
#include "base/saturate.h"
#include "combat/battleactions.h"
#include "combat/battleattack.h"
#include "combat/battlerandom.h"
#include "combat/combatmgr.h"
#include "combat/spelleffects.h"
#include "game/game.h"

namespace {

constexpr int kNoLimit = 127;
constexpr int kWallSectionHexes[4] = {29, 62, 130, 182};
constexpr int kWallSectionPieces[4] = {6, 8, 10, 12};

void SetAction(combatManager& m, int kind, int first, int second) {
  m.SetPendingAction(kind, first, second, -1);
}

void SetMelee(combatManager& m, const type_battle_stack& stack, int standing, int targetHex) {
  // A standing hex of -1 means striking from the present place; AIApplyExpectedExchange turns it
  // back into the stack's hex.
  SetAction(m, BATTLE_ACTION_MELEE, standing == stack.hex ? -1 : standing, targetHex);
}

type_battle_stack* StackOnHex(combatManager& m, int hex) {
  return IsHexOnField(hex) ? m.hexes[hex].GetStack() : nullptr;
}

bool CannotMove(const type_battle_stack& s) {
  // Slow halts a war machine completely, while other stacks are held only by zero speed or a bind.
  return s.GetSpeed() <= 0 || s.HasEffect(EFFECT_BIND) || (s.IsWarMachine() && s.HasEffect(EFFECT_SLOW));
}

int CostOf(int hex) {
  const type_search_cell* c = AISearchCell(hex);
  // A hex without a search cell costs 65535, so that it fails comparisons with a speed.
  return c ? c->cost : std::numeric_limits<uint16_t>::max();
}

}  // namespace

// Prices a change of b from level a, with levels held in -3..3. A step above zero is worth p and a
// step below it n, which must be negative for a rise from below to count as a gain. From -1 a
// change of 2 ends at 1 and gives 1 x p + (-1) x n = p - n.
double MoraleLuckValue(int a, int b, double p, double n) {
  if (b > 0) {
    if (a >= 3) return 0.0;
    // What goes past 3 is lost: from 2, a rise of 3 counts as 1.
    b = std::min(b, 3 - a);
    if (a >= 0) return b * p;
    if (a + b <= 0) return -(b * n);
    return (a + b) * p + a * n;
  }
  // A change of 0 also comes this way and is worth 0.
  if (a <= -3) return 0.0;
  b = std::max(b, -3 - a);
  if (a <= 0) return -(b * n);
  if (-b <= a) return b * p;
  return -(a * p) - (a + b) * n;
}

// --- the entry ---

AITacticsScreenHooks gAITacticsScreenHooks;

void AIStackAction(combatManager& manager, int side) {
  // A hex the user interface left highlighted is the screen's to clear; the decision itself runs alike
  // shown and hidden.
  if (gAITacticsScreenHooks.clearHighlight) gAITacticsScreenHooks.clearHighlight(manager);
  type_battle_stack* stack = manager.GetActiveStack();
  if (!stack) return;
  stack->targetSide = -1;
  stack->targetSlot = -1;
  // The ballista passes without the tests for shots, engagement and forgetfulness that other
  // shooters must meet.
  const bool shooting =
      stack->kind == CREATURE_BALLISTA || (stack->IsShooter() && stack->creature.shots > 0 &&
                                           !stack->IsEngaged(nullptr) && stack->forgetfulnessLevel < 2);
  SetAction(manager, BATTLE_ACTION_DEFEND, -1, -1);
  if (shooting) {
    if (manager.tacticsPhase) {
      AIPlaceShooterForTactics(manager, *stack);
    } else {
      AIChooseShot(manager, *stack, false, side);
    }
    return;
  }
  AIChooseMoveOrAttack(manager, *stack, false, false, side);
}

// --- shooting ---

int AIAreaShotValue(combatManager& manager, const type_battle_stack& shooter, int centre,
                    const type_AI_battle_view& view) {
  std::vector<type_battle_stack*> around;
  manager.CollectStacksInRadius(centre, 1, true, around);
  const bool undeadShooter = (shooter.creature.flags & CREATURE_UNDEAD) != 0;
  int64_t sum = 0;
  for (type_battle_stack* s : around) {
    if (!s || !AIIsLiving(*s)) continue;
    // An undead shooter leaves undead neighbours of either side out of the sum, but an undead
    // stack on the centre hex still counts.
    if (undeadShooter && (s->creature.flags & CREATURE_UNDEAD) && s->hex != centre &&
        s->GetSecondHex() != centre)
      continue;
    if (s->side == shooter.side) {
      // Own stacks in the radius count against the shot, so the sum can fall below zero;
      // AIChooseShotTarget then drops that target.
      sum -= view.ExchangeValue(shooter, shooter.GetTotalHitPoints(false), *s, s->GetTotalHitPoints(false),
                                true, 0);
    } else {
      sum += view.ShotValue(shooter, *s);
    }
  }
  return SaturateToInt32(sum);
}

type_battle_stack* AIChooseShotTarget(combatManager& manager, type_battle_stack& shooter,
                                      const type_AI_battle_view& view, int& bestValue, int& aimHex) {
  // With no fitting target the method returns null, a value of 0 and an aim of -1.
  bestValue = 0;
  aimHex = -1;
  type_battle_stack* best = nullptr;
  // For these kinds a target is worth what the shot does to the whole surroundings of the aim hex,
  // not to the target alone.
  const bool area = shooter.kind == 45 || shooter.kind == 64 || shooter.kind == 65;
  for (type_battle_stack& t : manager.stacks[view.otherSide]) {
    if (t.kind < 0 || t.count <= 0 || t.IsGone()) continue;
    // Earlier shots of the same look-ahead may already have used up this stack, so the next
    // shooter turns to another.
    if (view.planning && AIIsDeadByPending(t)) continue;
    int value = 0, aim = t.hex;
    if (area) {
      value = AIAreaShotValue(manager, shooter, t.hex, view);
      // The two body hexes have different neighbours, so both are tried as the centre; on a tie
      // the aim stays on t.hex.
      if (t.IsTwoHex() && t.GetSecondHex() != t.hex) {
        const int other = AIAreaShotValue(manager, shooter, t.GetSecondHex(), view);
        if (other > value) {
          value = other;
          aim = t.GetSecondHex();
        }
      }
      if (value < 0) continue;
    } else {
      value = view.ShotValue(shooter, t);
    }
    bool take = false;
    // An able target beats a disabled one whatever their values. Between two of the same state the
    // higher value wins, and a tie goes to the later slot.
    if (!best) {
      take = true;
    } else if (AIIsDisabled(t) && !AIIsDisabled(*best)) {
      take = false;
    } else if (!AIIsDisabled(t) && AIIsDisabled(*best)) {
      take = true;
    } else {
      take = value >= bestValue;
    }
    if (take) {
      best = &t;
      bestValue = value;
      aimHex = aim;
    }
  }
  return best;
}

bool AIChooseWallTarget(combatManager& manager, int bestShotValue, int side,
                        const type_AI_battle_view& view) {
  // Only side 0 shoots at walls, and only when there is a fort.
  if (side != 0 || manager.fortLevel <= FORT_NONE) return false;
  bool standing = false;
  for (int piece : kWallSectionPieces) standing = standing || manager.wallHitPoints[piece] > 0;
  if (!standing) return false;
  // Fills nearestThreat for the own stacks, which the loop below reads: a living stack with no
  // threat noted counts as idle.
  AIRecordThreats(manager, side, nullptr, false, view);
  int64_t idle = 0;
  for (const type_battle_stack& s : manager.stacks[side]) {
    if (!AIIsLiving(s) || s.nearestThreat.side >= 0) continue;
    const double unit = view.UnitValue(s, s.CanShoot());
    // A clone counts for a fifth of its creatures' worth. Other stacks count by their hit points,
    // so a wounded one weighs less.
    idle += s.IsClone()
                ? static_cast<int64_t>(s.count * unit / 5.0)
                : static_cast<int64_t>(s.GetTotalHitPoints(false) * unit / std::max(1, s.creature.hitPoints));
  }
  // The walls are chosen when the idle share is the greater. A best shot of 200 against an
  // enemyValue of 3000 gives 3 x 200 / 3000 = 0.2, while idle stacks worth 1000 of an ownValue of
  // 4000 give 0.25, so the wall is shot at.
  const double shotShare = view.enemyValue > 0 ? 3.0 * bestShotValue / view.enemyValue : 3.0 * bestShotValue;
  const double idleShare =
      view.ownValue > 0 ? static_cast<double>(idle) / view.ownValue : static_cast<double>(idle);
  if (shotShare >= idleShare) return false;
  int lowest = std::numeric_limits<int>::max();
  std::vector<int> candidates;
  for (int i = 0; i < 4; ++i) {
    const int hp = manager.wallHitPoints[kWallSectionPieces[i]];
    if (hp < 1 || hp > 100) continue;
    // A weaker section empties the list and equally weak ones join it, so the candidates share the
    // lowest hit points found.
    if (hp < lowest) {
      lowest = hp;
      candidates.clear();
    }
    if (hp == lowest) candidates.push_back(kWallSectionHexes[i]);
  }
  if (candidates.empty()) return false;
  // A lone candidate draws no random number, so the battle's random sequence moves on only when
  // there is a choice.
  const int pick =
      candidates.size() == 1 ? 0 : BattleRand("wall target") % static_cast<int>(candidates.size());
  SetAction(manager, BATTLE_ACTION_CATAPULT, -1, candidates[static_cast<size_t>(pick)]);
  return true;
}

void AIChooseShot(combatManager& manager, type_battle_stack& stack, bool planning, int side) {
  type_AI_battle_view view(manager, side);
  view.planning = planning;
  AIRecordThreats(manager, view.otherSide, nullptr, false, view);
  int best = 0, aim = -1;
  type_battle_stack* target = AIChooseShotTarget(manager, stack, view, best, aim);
  // A planning call leaves the walls out, as the look-ahead applies only shots at stacks.
  if (!planning && (stack.creature.flags & CREATURE_SHOOTS_WALLS) &&
      AIChooseWallTarget(manager, best, side, view))
    return;
  if (!target) {
    SetAction(manager, BATTLE_ACTION_DEFEND, -1, -1);
    return;
  }
  // If being outnumbered leaves the best shot worth nothing, the flag is cleared and the targets
  // are valued again without it.
  if (view.outnumbered && best == 0) {
    view.outnumbered = 0;
    target = AIChooseShotTarget(manager, stack, view, best, aim);
    if (!target) {
      SetAction(manager, BATTLE_ACTION_DEFEND, -1, -1);
      return;
    }
  }
  SetAction(manager, BATTLE_ACTION_SHOOT, -1, aim);
}

void AIPlaceShooterForTactics(combatManager& manager, type_battle_stack& stack) {
  if ((stack.IsWarMachine() && stack.HasEffect(EFFECT_SLOW)) || stack.GetSpeed() <= 0) {
    SetAction(manager, BATTLE_ACTION_WAIT, -1, -1);
    return;
  }
  const int side = stack.side;
  if (!AIStrongPlay(manager, side, 1) || !gpSearchArray) {
    SetAction(manager, BATTLE_ACTION_WAIT, -1, -1);
    return;
  }
  // Marks the hexes that the loop below reads as reachable, with the limits at 127 instead of the
  // stack's speed.
  gpSearchArray->MarkReachableHexes(&stack, side, kNoLimit, true, kNoLimit);
  int bestHex = stack.hex, bestScore = 100;
  const int directions = stack.IsTwoHex() ? 8 : 6;
  for (int h = 0; h < COMBAT_HEXES; ++h) {
    if (manager.IsOutsidePlacementZone(side, h) || !manager.hexes[h].reachable) continue;
    // The score counts open sides: a neighbouring hex that is empty or held by this stack adds 1,
    // while the field's edge and other non-shooters add nothing, so the lowest score is the best
    // covered place. A shooter next to the hex lifts the score to at least 1000, which cannot beat
    // the starting 100.
    int score = 0;
    for (int d = 0; d < directions; ++d) {
      const int n = d < 6 ? GetHexNeighbour(h, d) : stack.GetAdjacentHexOfBody(h, d);
      if (!IsHexOnField(n)) continue;
      const type_battle_stack* other = manager.hexes[n].GetStack();
      if (!other || other == &stack) {
        ++score;
      } else if (other->IsShooter()) {
        score = 1000;
      }
    }
    // On a tie the present hex takes over, which saves a move; otherwise the lower hex number
    // keeps its place.
    if (score < bestScore || (score == bestScore && h == stack.hex)) {
      bestScore = score;
      bestHex = h;
    }
  }
  if (bestHex != stack.hex) {
    SetAction(manager, BATTLE_ACTION_MOVE, -1, bestHex);
  } else {
    SetAction(manager, BATTLE_ACTION_WAIT, -1, -1);
  }
}

// --- melee ---

int AIChooseMoveOrAttack(combatManager& manager, type_battle_stack& stack, bool planning, bool expectLosses,
                         int side) {
  type_AI_battle_view view(manager, side);
  // The view follows expectLosses and not the planning parameter: the look-ahead for melee passes
  // planning as false and expectLosses as true.
  view.planning = expectLosses;
  AIComputeTurnOrder(manager, nullptr);
  AIRecordThreats(manager, side, &stack, true, view);
  int value = 0;
  if (AIPlanMeleeAction(manager, stack, planning, expectLosses, value, view)) return value;
  if (!expectLosses && AIUseCreatureAbility(manager, stack, value, view)) return value;
  // Waiting needs strong play and a turn before the waiting pass; otherwise the stack defends.
  if (manager.waitingPass || !AIStrongPlay(manager, side, 2)) {
    SetAction(manager, BATTLE_ACTION_DEFEND, -1, -1);
  } else {
    SetAction(manager, BATTLE_ACTION_WAIT, -1, -1);
  }
  return 0;
}

namespace {

// The leading candidate of AIPlanMeleeAction. The standing hex is where to strike from, perTurn is
// the scaled value spread over the turns to get there, and positionOnly marks a target whose hex
// is worth taking although the attack is not wanted.
struct MeleeChoice {
  type_battle_stack* target = nullptr;
  bool positionOnly = false;
  int standing = -1;
  int turns = 0;
  int perTurn = 0;
  int positionScore = 0;
  int scoreF = 0;
};

bool Guard(combatManager& manager, type_battle_stack& stack, bool expectLosses, uint32_t mask,
           const type_AI_battle_view& view) {
  // The look-ahead does not guard, nor does a stack for which the area damage comes out non-zero.
  // True means that AIGuardShooter has set an action.
  if (expectLosses) return false;
  if (AIAreaDamageOnStack(manager, view.otherSide, stack, mask, view) != 0) return false;
  return AIGuardShooter(manager, stack, view);
}

}  // namespace

uint32_t AIBuildDangerMap(combatManager& manager, type_battle_stack& stack, type_AI_danger_map& danger,
                          const type_AI_battle_view& view) {
  // Obstacles are marked at every strength of play, enemy reach and clusters only at levels 1 and
  // 2. Only these last two write the mask, so it stays 0 if neither runs.
  danger.fill(0);
  uint32_t mask = 0;
  AIMarkObstacleDanger(manager, stack, danger, view);
  if (AIStrongPlay(manager, view.side, 1)) AIMarkEnemyReachDanger(manager, stack, danger, mask, view);
  if (AIStrongPlay(manager, view.side, 2)) AIMarkClusterDanger(manager, stack, danger, mask, view);
  return mask;
}

bool AIPlanMeleeAction(combatManager& manager, type_battle_stack& stack, bool planning, bool expectLosses,
                       int& outValue, const type_AI_battle_view& view) {
  // First each enemy stack is scored and the best kept, then the outcome is settled in a fixed
  // order: plan, own ability, position, no target, guarding, and at last the attack or the
  // approach. True means that an action is set; false leaves the caller to try an ability and then
  // wait or defend.
  const int side = view.side;
  type_AI_danger_map danger{};
  const uint32_t mask = AIBuildDangerMap(manager, stack, danger, view);
  if (!gpSearchArray) return false;
  if (planning) {
    MarkAllFreeHexes(stack, side);
  } else {
    gpSearchArray->MarkReachableHexes(&stack, side, AIIsDisabled(stack) ? 0 : kNoLimit,
                                      manager.tacticsPhase != 0, AIIsDisabled(stack) ? 0 : kNoLimit);
  }
  const bool holding = AIIsHoldingCastle(manager, view);
  const bool strong1 = AIStrongPlay(manager, side, 1), strong2 = AIStrongPlay(manager, side, 2);
  // A stack that is not free to act gets no exchange value; for it a target is worth only the
  // position.
  const bool actingFree = !AIIsDisabled(stack) && !AIIsTentOrCart(stack) && !stack.IsGone();
  const bool created = (stack.creature.flags & CREATURE_SUMMONED) != 0;
  MeleeChoice best;
  for (type_battle_stack& t : manager.stacks[view.otherSide]) {
    if (t.kind < 0 || t.count <= 0 || t.IsGone()) continue;
    if (planning && AIIsDeadByPending(t)) continue;
    // A stack held in place considers only targets that it already touches, at either body hex.
    if ((stack.GetSpeed() <= 0 || stack.HasEffect(EFFECT_BIND)) && !stack.IsAdjacentTo(t.hex) &&
        !stack.IsAdjacentTo(t.GetSecondHex()))
      continue;
    if (holding && !AIIsBehindWall(t.hex) && !AIIsBehindWall(t.GetSecondHex())) continue;
    int64_t l = 0;
    // The gain from drawing out a retaliation counts only for a target within this turn's speed,
    // and not for one that strikes all around.
    if (manager.hexes[t.hex].reachable && strong2 && actingFree &&
        !(t.creature.flags & CREATURE_STRIKES_ALL_AROUND) && stack.GetSpeed() >= CostOf(t.hex))
      l = AIDrawRetaliationValue(manager, stack, t, view);
    type_AI_attack_planner planner(stack, t, danger, view);
    if (!planner.FindBestHex()) continue;
    const int v = planner.bestValue, turns = planner.bestTurns, standing = planner.bestHex;
    // The distance is passed only for an attack this turn; a longer approach passes 0.
    if (actingFree) l += view.AttackValue(stack, t, false, turns == 1 ? CostOf(standing) : 0);
    bool positionOnly = false;
    // Decides between the attack (l) and the position (v). Kinds 72 and 73 take the larger of the
    // two, the others normally add them. When the attack loses value and the side has the ranged
    // advantage, only the position counts and the stack goes there without striking.
    if (v > 0 && !created && strong1) {
      if (stack.kind == 72 || stack.kind == 73) {
        if (l < v) {
          l = v;
          positionOnly = true;
        }
      } else if (l < 0 && AIHasRangedAdvantage(manager, view)) {
        l = v;
        positionOnly = true;
      } else {
        l += v;
      }
    } else {
      l += v;
    }
    // A losing target is dropped if its position value is also below the danger map's value at the
    // standing hex.
    if (l < 0 && strong1 && v < danger[static_cast<size_t>(standing)]) continue;
    // A factor of 75 to 100 per cent varies the choice: l = 400 with r = 80 gives 320. One number
    // is drawn for each target that gets this far, so a change to the tests above shifts the
    // random sequence.
    const int r = 75 + BattleRand("tactics factor") % 26;
    const int f = SaturateToInt32(l * r / 100);
    bool take = false;
    // Able targets go before disabled ones, then fewer turns count, then the value, then the
    // damage already taken, and last the cheaper standing hex. A full tie goes to the later slot.
    if (!best.target) {
      take = true;
    } else if (AIIsDisabled(t) && !AIIsDisabled(*best.target)) {
      take = false;
    } else if (!AIIsDisabled(t) && AIIsDisabled(*best.target)) {
      take = true;
    } else if (turns != best.turns) {
      take = turns < best.turns;
    } else if (f != best.perTurn) {
      take = f > best.perTurn;
    } else if (t.damage != best.target->damage) {
      take = t.damage > best.target->damage;
    } else {
      take = CostOf(standing) <= CostOf(best.standing);
    }
    if (take) {
      best.target = &t;
      best.positionOnly = positionOnly;
      best.standing = standing;
      // At least 1, because the values below are divided by it.
      best.turns = std::max(1, turns);
      best.scoreF = f;
      best.perTurn = f / best.turns;
      // Spread over the turns like perTurn and scaled by the same r: v = 300, r = 80 and 2 turns
      // give 300 x 80 / 200 = 120.
      best.positionScore =
          static_cast<int>(static_cast<int64_t>(v) * r / (static_cast<int64_t>(best.turns) * 100));
    }
  }
  outValue = best.target ? std::max(best.perTurn, best.positionScore) : 0;
  // A plan ends here with a melee or a defence; abilities, guarding and flight are not tried.
  if (planning) {
    if (best.target && outValue >= 0) {
      SetMelee(manager, stack, best.standing, best.target->hex);
    } else {
      SetAction(manager, BATTLE_ACTION_DEFEND, -1, -1);
    }
    return true;
  }
  if (!expectLosses && !manager.tacticsPhase) {
    // The ability starts from its own 0 and is not measured against the attack just found, so a
    // usable one goes first.
    int abilityValue = 0;
    if (AIUseCreatureAbility(manager, stack, abilityValue, view)) return true;
  }
  const bool considerWaiting = !expectLosses && best.turns > 1;
  if (best.target && best.positionOnly) {
    outValue = best.positionScore;
    // Already in place: false lets the caller wait or defend here.
    if (best.standing == stack.hex) return false;
    AIMoveTowards(manager, stack, best.standing, &danger, considerWaiting);
    return true;
  }
  if (!best.target) {
    // Without a target, side 0 before a fort closes up to the wall. It tries the wall hex of its
    // row first and then hexes back towards itself, taking the first reachable one; at or past the
    // wall it defends.
    if (manager.fortLevel > FORT_NONE && side == 0) {
      const int row = HexRow(stack.hex);
      const int wall = AIWallHexOfRow(row);
      if (stack.hex >= wall) {
        SetAction(manager, BATTLE_ACTION_DEFEND, -1, -1);
        return true;
      }
      for (int h = wall; h > stack.hex; --h) {
        if (!manager.hexes[h].reachable) continue;
        if (!AIMoveTowards(manager, stack, h, &danger, false))
          SetAction(manager, BATTLE_ACTION_DEFEND, -1, -1);
        return true;
      }
      SetAction(manager, BATTLE_ACTION_DEFEND, -1, -1);
      return true;
    }
    outValue = 0;
    // Guarding a shooter is preferred to fleeing.
    if (Guard(manager, stack, expectLosses, mask, view)) return true;
    if (!expectLosses && AIFleeToSafety(manager, stack, danger)) return true;
    return false;
  }
  // An attack that loses value and is worth less than its position gives way to guarding a shooter
  // while the side has the ranged advantage.
  if (best.perTurn < 0 && best.perTurn < best.positionScore && !created && strong1 &&
      AIHasRangedAdvantage(manager, view) && Guard(manager, stack, expectLosses, mask, view))
    return true;
  outValue = best.perTurn;
  // In the tactics phase even a target one turn away is only approached.
  if (best.turns <= 1 && !manager.tacticsPhase) {
    SetMelee(manager, stack, best.standing, best.target->hex);
    return true;
  }
  if (best.standing == stack.hex) return false;
  AIMoveTowards(manager, stack, best.standing, &danger, considerWaiting);
  return true;
}

bool AIMoveTowards(combatManager& manager, type_battle_stack& stack, int targetHex,
                   const type_AI_danger_map* danger, bool considerWaiting) {
  // False means that no action was set: the stack is held, or no path leads to the hex. Once there
  // are steps to walk, the method returns true with a move, a wait or a defence set.
  if (CannotMove(stack) || !gpSearchArray) return false;
  const bool tactics = manager.tacticsPhase != 0;
  if (!gpSearchArray->FindCombatPath(&stack, manager.sideToAct, targetHex, tactics, kNoLimit, -1))
    return false;
  std::vector<int> steps;
  // The path is read from its end to get the steps in walking order. The low ten bits of a
  // position are the hex, and the stack's own hex is left out.
  for (auto it = gpSearchArray->path.rbegin(); it != gpSearchArray->path.rend(); ++it) {
    const int h = static_cast<int>((*it)->position & 0x3FF);
    if (h != stack.hex && IsHexOnField(h)) steps.push_back(h);
  }
  if (steps.empty()) return false;
  // The index of the last step, so that length - i below is the number of steps still ahead after
  // step i.
  const int length = static_cast<int>(steps.size()) - 1;
  int n = stack.GetSpeed();
  if (tactics) {
    // Placement takes the whole path at once, whatever the speed.
    n = length + 1;
    considerWaiting = false;
  }
  if (manager.waitingPass || !AIStrongPlay(manager, manager.sideToAct, 2) || !danger) considerWaiting = false;
  int stop = stack.hex;
  int bestValue = danger ? AIDangerAt(*danger, stack, stack.hex) : 0;
  const int startValue = bestValue;
  bool endedOnStop = true;
  // The largest multiple of the speed within length. With 12 steps, length is 11 and speed 5 gives
  // 10; steps 0 and 1 leave 11 and 10 ahead, so they are accepted despite danger and the approach
  // does not stall. With length below the speed, whole is 0 and this holds for every step.
  const int whole = n > 0 ? n * (length / n) : 0;
  for (int i = 0; i < std::min(n, static_cast<int>(steps.size())); ++i) {
    const int h = steps[static_cast<size_t>(i)];
    const int k = length - i;
    endedOnStop = false;
    if (!AIBlockedForStanding(h)) {
      const bool inZone = !tactics || !manager.IsOutsidePlacementZone(manager.sideToAct, h);
      const int here = danger ? AIDangerAt(*danger, stack, h) : 0;
      // Higher danger values are better, so without the exception above the stop moves on only to
      // hexes no worse than the best so far.
      const bool better = !danger || here >= bestValue || (k >= whole && !considerWaiting);
      if (better && inZone) {
        stop = h;
        endedOnStop = true;
        if (danger) bestValue = here;
      }
    }
    // A walker may not pass a hex that ends its walk, whichever half of its body enters it; a
    // flier may.
    if (!stack.Flies() && (AIEndsWalk(h) || AIEndsWalk(AISecondHexAt(stack, h)))) break;
  }
  // With waiting allowed, a walk whose last examined hex was unfit to stop on is put off, not
  // broken off halfway.
  if (considerWaiting && !endedOnStop && bestValue >= startValue) {
    SetAction(manager, BATTLE_ACTION_WAIT, -1, -1);
    return true;
  }
  if (stop == stack.hex) {
    SetAction(manager, considerWaiting ? BATTLE_ACTION_WAIT : BATTLE_ACTION_DEFEND, -1, -1);
    return true;
  }
  SetAction(manager, BATTLE_ACTION_MOVE, -1, stop);
  return true;
}

// Looks round the shooter for the best hex to stand on. The count of free neighbours includes
// hexes that the stack cannot reach, since AIGuardShooter uses it as a measure of how open the
// shooter is.
bool AIFindGuardHex(combatManager& manager, const type_battle_stack& stack, const type_battle_stack& shooter,
                    int& hex, int& freeNeighbours) {
  hex = -1;
  freeNeighbours = 0;
  int bestTurns = 0;
  bool bestTouches = false;
  int bestX = 0;
  const int directions = shooter.IsTwoHex() ? 8 : 6;
  for (int d = 0; d < directions; ++d) {
    const int n = shooter.GetAdjacentHexOfBody(shooter.hex, d);
    if (!IsHexOnField(n)) continue;
    const type_battle_stack* other = manager.hexes[n].GetStack();
    // The guard's own hex counts as free, so a stack already beside the shooter can stay there.
    if (other && other != &stack) continue;
    ++freeNeighbours;
    if (!manager.hexes[n].reachable || !gpSearchArray) continue;
    const int turns = manager.tacticsPhase ? 1 : gpSearchArray->TurnsToReachHex(stack, n);
    const int second = AISecondHexAt(stack, n);
    const bool touches = stack.IsTwoHex() && second >= 0 && shooter.IsAdjacentTo(second);
    const int x = manager.hexes[n].x;
    // Fewer turns win. Then comes a hex from which the second half touches the shooter too, and
    // then the side the shooter faces: the larger x for a facing of 1, the smaller otherwise.
    bool take = hex < 0 || turns < bestTurns;
    if (!take && turns == bestTurns) {
      if (touches != bestTouches) {
        take = touches;
      } else {
        take = shooter.facing == 1 ? x >= bestX : x <= bestX;
      }
    }
    if (take) {
      hex = n;
      bestTurns = turns;
      bestTouches = touches;
      bestX = x;
    }
  }
  return hex >= 0;
}

bool AIGuardShooter(combatManager& manager, type_battle_stack& stack, const type_AI_battle_view& view) {
  const int side = manager.sideToAct;
  if (side < 0 || side >= BATTLE_SIDES) return false;
  int bestHex = -1, bestTurns = 0;
  double bestWorth = 0.0;
  for (type_battle_stack& s : manager.stacks[side]) {
    // Only living shooters that can shoot are guarded, and not those without a melee penalty.
    if (!AIIsLiving(s) || &s == &stack || !s.CanShoot() || (s.creature.flags & CREATURE_NO_MELEE_PENALTY))
      continue;
    int hex = -1, free = 0;
    if (!AIFindGuardHex(manager, stack, s, hex, free)) continue;
    double worth = s.GetFightValue(view.attackOffset, view.defenceOffset);
    // One guard closes only one of the open hexes: a shooter worth 900 with 3 of them counts as
    // 300.
    if (free > 1) worth /= free;
    const int turns = manager.tacticsPhase ? 1 : gpSearchArray->TurnsToReachHex(stack, hex);
    if (bestHex < 0 || turns < bestTurns || (turns == bestTurns && worth >= bestWorth)) {
      bestHex = hex;
      bestTurns = turns;
      bestWorth = worth;
    }
  }
  if (bestHex < 0) return false;
  // Already in place or without a path, the stack defends. Otherwise it walks without a danger
  // map, so danger does not shorten the way.
  if (bestHex == stack.hex) {
    SetAction(manager, BATTLE_ACTION_DEFEND, -1, -1);
  } else if (!AIMoveTowards(manager, stack, bestHex, nullptr, false)) {
    SetAction(manager, BATTLE_ACTION_DEFEND, -1, -1);
  }
  return true;
}

bool AIFleeToSafety(combatManager& manager, type_battle_stack& stack, const type_AI_danger_map& danger) {
  if (!AIStrongPlay(manager, manager.sideToAct, 2)) return false;
  const int current = AIDangerAt(danger, stack, stack.hex);
  // Danger is negative, so at 0 or above there is nothing to flee from.
  if (current >= 0 || AIIsDisabled(stack) || stack.HasEffect(EFFECT_BIND)) return false;
  const int speed = stack.GetSpeed();
  int bestHex = -1, bestValue = 0, bestCost = 0;
  for (int h = 0; h < COMBAT_HEXES; ++h) {
    if (!manager.hexes[h].reachable || AIBlockedForStanding(h) || CostOf(h) > speed) continue;
    const int v = AIDangerAt(danger, stack, h);
    // The highest value is the least danger, and on a tie the cheaper hex wins. Only hexes within
    // this turn's speed take part.
    if (bestHex < 0 || v > bestValue || (v == bestValue && CostOf(h) <= bestCost)) {
      bestHex = h;
      bestValue = v;
      bestCost = CostOf(h);
    }
  }
  if (bestHex < 0 || bestHex == stack.hex) return false;
  return AIMoveTowards(manager, stack, bestHex, &danger, false);
}

bool AIRaiseCorpses(combatManager& manager, type_battle_stack& stack, int& bestValue,
                    const type_AI_battle_view& view) {
  const int side = stack.side;
  if (side < 0 || side >= BATTLE_SIDES) return false;
  // Holds when the side has more active strength and balanceClass is 1; the value of raising is
  // then doubled.
  const bool ahead = view.ownActive > view.enemyActive && view.balanceClass == 1;
  int bestHex = -1;
  for (type_battle_stack& dead : manager.stacks[side]) {
    if (dead.kind < 0 || !dead.IsGone() || &dead == &stack) continue;
    // Either body hex may be the one within the ability's reach, so both are tried.
    for (int hex : {dead.hex, dead.GetSecondHex()}) {
      if (!IsHexOnField(hex) || !stack.CanUseAbilityAt(hex)) continue;
      int64_t value = 0;
      if (stack.kind == 13) {
        // Several stacks may have fallen on one hex; it counts only if the manager would pick this
        // one.
        if (manager.FindResurrectionTarget(side, hex, true) != &dead) continue;
        // Ten raisers and dead creatures of 35 hit points give 10 x 100 / 35 = 28, at most the
        // number lost.
        const int64_t count =
            std::min<int64_t>(static_cast<int64_t>(stack.count) * 100 / std::max(1, dead.creature.hitPoints),
                              dead.startingCount - std::max(0, dead.count));
        value = static_cast<int64_t>(view.UnitValue(dead, false) * static_cast<double>(count));
      } else {
        if (manager.FindLivingCorpseAt(side, hex) != &dead) continue;
        constexpr int kDemon = 48;
        // A local stack of one creature, used only for its hit points and unit value.
        type_battle_stack demon;
        demon.Setup(kDemon, 1, manager.heroes[side], side, BATTLE_SLOTS - 1, -1);
        // Limited by the health of the fallen and by 50 for each raiser: 30 dead of 10 hit points
        // offer 300, but 4 raisers use only 200. At 40 hit points a demon that makes 5, at most
        // one per fallen creature.
        const int64_t raised =
            std::min<int64_t>(static_cast<int64_t>(dead.creature.hitPoints) * dead.startingCount,
                              static_cast<int64_t>(stack.count) * 50);
        const int64_t count =
            std::min<int64_t>(raised / std::max(1, demon.creature.hitPoints), dead.startingCount);
        value = static_cast<int64_t>(view.UnitValue(demon, false) * static_cast<double>(count));
      }
      if (ahead) value *= 2;
      if (value > bestValue) {
        bestValue = static_cast<int>(std::min<int64_t>(value, std::numeric_limits<int>::max()));
        bestHex = hex;
      }
    }
  }
  if (bestHex < 0) return false;
  SetAction(manager, BATTLE_ACTION_ABILITY, -1, bestHex);
  return true;
}

bool AIUseCreatureAbility(combatManager& manager, type_battle_stack& stack, int& bestValue,
                          const type_AI_battle_view& view) {
  // The shots also stand for uses of the ability, so a stack with none left has nothing to use.
  if (manager.tacticsPhase || !manager.CanCastSpells(stack.side, false) || stack.creature.shots <= 0)
    return false;
  if (stack.kind == 13 || stack.kind == 51) return AIRaiseCorpses(manager, stack, bestValue, view);
  if (stack.kind == kKindRandomCaster || stack.kind == kKindBloodlustCaster)
    return AICastCreatureSpell(manager, stack, bestValue, view);
  return false;
}

bool AICastCreatureSpell(combatManager& manager, type_battle_stack& caster, int& bestValue,
                         const type_AI_battle_view& view) {
  // When another action already has a value, the spell is passed over in 30 of 100 cases; with a
  // value of 0 no random number is drawn.
  if (bestValue != 0 && BattleRand("creature spell skip") % 100 < 30) return false;
  const int side = caster.side;
  if (side < 0 || side >= BATTLE_SIDES) return false;
  const int casterWorth = caster.GetFightValue(view.attackOffset, view.defenceOffset);
  int targetHex = -1;
  {
    // The valuer rewrites the stacks' notes that this stack's own decision goes on with.
    AIScratchNotesKept kept(manager);
    type_AI_spellcaster valuer(manager, side, true);
    for (int slot = BATTLE_SLOTS - 1; slot >= 0; --slot) {
      type_battle_stack& s = manager.stacks[side][slot];
      if (&s == &caster || !AIIsLiving(s) || !caster.CanUseAbilityAt(s.hex)) continue;
      // Once there is a value to beat, stacks weaker than the caster are no longer considered.
      if (bestValue > 0 && s.GetFightValue(view.attackOffset, view.defenceOffset) < casterWorth) continue;
      const int v =
          caster.kind == kKindRandomCaster ? valuer.RandomSpellAbilityValue(s) : valuer.BloodlustAbilityValue(s);
      // The value must be strictly better and the loop runs downwards, so a tie goes to the higher
      // slot.
      if (v >= 1 && v > bestValue) {
        bestValue = v;
        targetHex = s.hex;
      }
    }
  }
  if (targetHex < 0) return false;
  SetAction(manager, BATTLE_ACTION_ABILITY, -1, targetHex);
  return true;
}

// --- the round ahead ---

void AIApplyExpectedStrike(type_battle_stack& a, type_battle_stack& b, int distance, bool ranged,
                           bool withoutFireShield) {
  const int healthA = a.GetTotalHitPoints(true);
  if (healthA <= 0) return;
  const int hp = std::max(1, a.creature.hitPoints);
  // Rounded up, so that a wounded creature still strikes: 95 health at 10 each makes 10 creatures.
  const int creatures = (healthA + hp - 1) / hp;
  const int damage = EstimateStackDamage(a, &b, ranged, creatures, true, distance);
  if (!ranged && !withoutFireShield) {
    // Worked out before b's pending damage grows, so the shield answers with b's health from
    // before this blow.
    const int returned = ComputeFireShieldDamage(damage, a, b, b.GetTotalHitPoints(true));
    a.SetPendingDamage(a.pendingDamage + returned);
  }
  // Added in 64 bits and capped at b's hit points, so a huge blow neither overflows nor kills more
  // than there is.
  b.pendingDamage =
      std::min<int64_t>(b.GetTotalHitPoints(false), static_cast<int64_t>(b.pendingDamage) + damage);
}

void AIApplyExpectedAttack(combatManager& manager, type_battle_stack& a, int hex, type_battle_stack& b,
                           int targetHex, int side) {
  if (a.creature.flags & CREATURE_STRIKES_ALL_AROUND) {
    const int directions = a.GetAttackDirections(hex, b, targetHex);
    // A two-hex enemy can lie in two of the directions; the list keeps it from being struck twice.
    std::vector<type_battle_stack*> struck;
    for (int d = 0; d < 8; ++d) {
      if (!(directions & (1 << d))) continue;
      type_battle_stack* other = StackOnHex(manager, a.GetAdjacentHexOfBody(hex, d));
      if (!other || other->side == side || std::find(struck.begin(), struck.end(), other) != struck.end())
        continue;
      struck.push_back(other);
      AIApplyExpectedStrike(a, *other, 0, false, false);
    }
    return;
  }
  AIApplyExpectedStrike(a, b, CostOf(hex), false, false);
  if (!(a.creature.flags & CREATURE_BREATH)) return;
  const int d = a.GetDirectionToStack(hex, b, targetHex);
  if (d < 0 || d >= COMBAT_DIRECTIONS) return;
  // Breath goes on to the hex behind the target. The stack there is hit whichever side it is on,
  // and its fire shield does not answer.
  type_battle_stack* beyond = StackOnHex(manager, GetHexNeighbour(targetHex, d));
  if (beyond && beyond != &b) AIApplyExpectedStrike(a, *beyond, 0, false, true);
}

void AIApplyExpectedExchange(combatManager& manager, type_battle_stack& a, type_battle_stack& b, int side) {
  const int standing = manager.actionParameters[0] >= 0 ? manager.actionParameters[0] : a.hex;
  const int healthBefore = b.GetTotalHitPoints(false);
  AIApplyExpectedAttack(manager, a, standing, b, b.hex, side);
  // The answer comes between the two blows, so the second one is struck with what a has left. It
  // needs a retaliation left and strong play.
  if (!(a.creature.flags & CREATURE_NO_RETALIATION) && !b.HasEffect(EFFECT_STONE) && b.retaliationsLeft > 0 &&
      AIStrongPlay(manager, side, 1))
    AIApplyExpectedAttack(manager, b, b.hex, a, standing, 1 - side);
  // The second blow falls only if the pending damage has not yet used up b's health.
  if ((a.creature.flags & CREATURE_STRIKES_TWICE) && b.pendingDamage < healthBefore)
    AIApplyExpectedAttack(manager, a, standing, b, b.hex, side);
}

size_t AISimulateSideActions(combatManager& manager, const std::vector<type_battle_stack*>& order,
                             size_t first, int side) {
  size_t i = first;
  for (; i < order.size(); ++i) {
    type_battle_stack& s = *order[i];
    // Tested before the side, so that a stack which will not act does not end the side's run. This
    // includes stacks killed by earlier expected strikes.
    if (AIIsDisabled(s) || s.IsGone() || AIIsTentOrCart(s) || s.HasEffect(EFFECT_BERSERK) ||
        s.kind == CREATURE_CATAPULT || AIIsDeadByPending(s))
      continue;
    // The other side is due: the index tells AISimulateRound where to go on.
    if (s.GetControllingSide() != side) return i;
    if (s.CanShoot()) {
      AIChooseShot(manager, s, true, side);
      if (manager.pendingAction == BATTLE_ACTION_SHOOT) {
        // The second action parameter holds the hex aimed at or struck, so the victim is looked up
        // from it.
        if (type_battle_stack* t = StackOnHex(manager, manager.actionParameters[1]))
          AIApplyExpectedStrike(s, *t, 0, true, false);
      }
    } else {
      AIChooseMoveOrAttack(manager, s, false, true, side);
      if (manager.pendingAction == BATTLE_ACTION_MELEE) {
        if (type_battle_stack* t = StackOnHex(manager, manager.actionParameters[1]))
          AIApplyExpectedExchange(manager, s, *t, side);
      }
    }
  }
  return i;
}

void AISimulateRound(combatManager& manager, int side, bool both) {
  // The round's planning writes the pending action; the real one is kept for the caller.
  const int saved[4] = {manager.pendingAction, manager.actionParameters[0], manager.actionParameters[1],
                        manager.actionParameters[2]};
  std::vector<type_battle_stack*> order;
  AIComputeTurnOrder(manager, &order);
  // Clears what an earlier look-ahead left. The new amounts stay on the stacks after the return,
  // as its result.
  for (type_battle_stack* s : order) s->pendingDamage = 0;
  const size_t next = AISimulateSideActions(manager, order, 0, side);
  // The other side's run starts where the first one stopped and ends at the next stack of the
  // first side, so not every stack in the order need act.
  if (both) AISimulateSideActions(manager, order, next, 1 - side);
  manager.SetPendingAction(saved[0], saved[1], saved[2], saved[3]);
}

// --- the player ---

void TacticsBattleComputerPlayer::ChooseStackAction(combatManager& manager) {
  AIStackAction(manager, manager.sideToAct);
}

bool TacticsBattleComputerPlayer::ShouldRetreat(combatManager& manager) {
  return manager.AIShouldRetreat();
}

void TacticsBattleComputerPlayer::ConsiderHeroSpell(combatManager& manager) {
  manager.AICastHeroSpell();
}

void TacticsBattleComputerPlayer::SimulateLosses(combatManager& manager, type_army& attacker,
                                                 type_army& defender) {
  // Without a running game the simulation gets a null cell.
  const type_map_cell* cell = gpGame ? gpGame->GetMapCell(manager.mapPosition) : nullptr;
  SimulateBattleLosses(manager.heroes[0], manager.heroes[1], attacker, defender, manager.town, cell);
}

TacticsBattleComputerPlayer& GetTacticsBattleComputerPlayer() {
  // Built at the first call and shared by later callers.
  static TacticsBattleComputerPlayer player;
  return player;
}
