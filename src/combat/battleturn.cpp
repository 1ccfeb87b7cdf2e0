// The battle's turn loop: who chooses the active stack's action, the turn order with its two passes,
// morale, the start of each stack's turn, the computer side's turn, the start of each round and the
// tactics placement phase.
#include <algorithm>
#include <string>

#include "ai/aibattle.h"
#include "base/random.h"
#include "combat/battleactions.h"
#include "combat/battleinput.h"
#include "combat/battlenet.h"
#include "combat/battlerandom.h"
#include "combat/combatmgr.h"
#include "combat/combatwindow.h"
#include "game/game.h"
#include "game/hero.h"
#include "platform/ticks.h"
#include "shell/eventmessage.h"
#include "shell/inputmgr.h"
#include "shell/autopilot.h"
#include "shell/preferences.h"
#include "shell/utils.h"

uint8_t gSoloPlay = 0;

namespace {

constexpr int kSpeedLevels = 20;

enum : int { kAutoCreatures = 0, kAutoHeroSpells = 1, kAutoCatapult = 2, kAutoBallista = 3, kAutoFirstAid = 4 };

bool CannotAct(const type_battle_stack& stack) {
  return stack.HasEffect(EFFECT_NO_ACTION_A) || stack.HasEffect(EFFECT_NO_ACTION_B) ||
         stack.HasEffect(EFFECT_NO_ACTION_C);
}

bool IsInputMessage(int32_t type) {
  return type == 0 || type == 1 || type == 8 || type == 16 || type == 32 || type == 64;
}

}  // namespace

bool combatManager::IsNetworkBattle() const {
  return GetBattleNetLink().SessionOpen() && owners[0] >= 0 && owners[1] >= 0 && humanSeat[0] && humanSeat[1];
}

int combatManager::ProcessMessage(EventMessage& msg) {
  // Between actions the battlefield lives on: the idle animation, drawn only, never a rule.
  if (shown) TickBattlefieldAnimation();
  type_battle_stack* active = GetActiveStack();
  if (shown && localControl && (automaticCombat || gSoloPlay) && IsComputerControlled()) {
    // The user takes over from the computer with a key or a button.
    EventMessage next = msg;
    while (!IsInputMessage(next.type) && gpInputManager) gpInputManager->GetInputMessage(next);
    if (next.type != 0 && IsInputMessage(next.type)) {
      if (gpInputManager) gpInputManager->FlushInputMessages();
      automaticCombat = 0;
      BeginStackTurn();
    }
  }
  bool catapultChose = false;
  if (!tacticsPhase) {
    TowersAtRoundStart();
    if (heroSpellDue && localControl && pendingAction == BATTLE_ACTION_NONE) {
      heroSpellDue = 0;
      if (ComputerMayCastHeroSpell()) GetBattleComputerPlayer().ConsiderHeroSpell(*this);
    }
    active = GetActiveStack();
    if (pendingAction == BATTLE_ACTION_NONE && localControl && active) {
      if (active->kind == CREATURE_FIRST_AID_TENT) FirstAidTentChoice();
      if (pendingAction == BATTLE_ACTION_NONE && active->kind == CREATURE_CATAPULT && gCombatHooks.catapultChoice)
        catapultChose = gCombatHooks.catapultChoice();
    }
  }
  if (CheckBattleOver(msg)) return 2;
  // Battle messages are read in every network battle, shown or hidden, so both machines stay in step.
  if (!catapultChose && GetBattleNetLink().SessionOpen()) {
    std::vector<uint8_t> message;
    if (GetBattleNetLink().PopBattleMsg(message)) {
      if (HandleBattleMessage(message, msg) == 2) return 2;
    }
    if (!localControl && pendingAction == BATTLE_ACTION_NONE)
      return gCombatHooks.handleInput ? gCombatHooks.handleInput(msg) : 1;
  }
  active = GetActiveStack();
  if (pendingAction == BATTLE_ACTION_NONE && localControl && active && active->HasEffect(EFFECT_BERSERK)) {
    active->ChooseBerserkAction();
    if (CheckBattleOver(msg)) return 2;
  }
  if (pendingAction == BATTLE_ACTION_NONE) {
    if (!localControl) return 1;
    // Without the battlefield's input, or with nobody at the machine to give it (a run without a
    // display, the autopilot), a person could never choose: that side is fought as the computer fights,
    // rather than the battle waiting for ever.
    if (IsComputerControlled() || !gCombatHooks.handleInput || !BattleInputHasPerson()) {
      ComputerSideTurn();
    } else {
      // Nothing waiting in the input: the screen stands ready for the person's command.
      if (msg.type == INPUT_NONE) AutopilotStage("battle", round);
      const int answer = gCombatHooks.handleInput ? gCombatHooks.handleInput(msg) : 1;
      if (pendingAction == BATTLE_ACTION_NONE) return answer;
    }
  }
  if (pendingAction != BATTLE_ACTION_NONE) {
    AutopilotBattleProgress();
    return ExecuteAction(msg);
  }
  return 1;
}

bool combatManager::NextStack(bool moraleCheck) {
  if (!tacticsPhase) {
    for (int side = 0; side < BATTLE_SIDES; ++side) {
      for (int slot = 0; slot < BATTLE_SLOTS; ++slot) {
        const type_battle_stack& stack = stacks[side][slot];
        const uint32_t flags = stack.creature.flags;
        if (stack.kind < 0 || !(flags & STACK_BONUS_TURN)) continue;
        if (flags & (STACK_DONE | STACK_WAITING) || CannotAct(stack)) continue;
        ActivateStack(side, slot);
        return true;
      }
    }
    for (int slot = 0; slot < BATTLE_SLOTS; ++slot) {
      const type_battle_stack& stack = stacks[0][slot];
      if (stack.kind != CREATURE_CATAPULT) continue;
      if (stack.creature.flags & (STACK_DONE | STACK_WAITING) || CannotAct(stack)) continue;
      ActivateStack(0, slot);
      return true;
    }
  }
  // In the tactics phase only the leading side places its stacks.
  const int leader = tacticsDifference > 0 ? 0 : 1;
  // What a stack must be for its speed to be compared with a level at all.
  auto mayTakeTurn = [](const type_battle_stack& stack, bool firstPass) {
    const uint32_t flags = stack.creature.flags;
    if (stack.kind < 0 || stack.kind == CREATURE_AMMO_CART || (flags & STACK_DONE)) return false;
    return !(firstPass && (flags & STACK_WAITING));
  };
  auto search = [&](int level, bool firstPass) {
    const int first = tacticsPhase ? leader : 1 - activeSide;
    const int sides = tacticsPhase ? 1 : 2;
    for (int n = 0; n < sides; ++n) {
      const int side = n == 0 ? first : 1 - first;
      for (int slot = 0; slot < BATTLE_SLOTS; ++slot) {
        type_battle_stack& stack = stacks[side][slot];
        if (!mayTakeTurn(stack, firstPass)) continue;
        const int speed = stack.GetSpeed();
        if (firstPass ? speed < level : speed > level) continue;
        if (tacticsPhase && stack.IsWarMachine()) continue;
        if (firstPass && !tacticsPhase) stack.StartTurn();
        if (CannotAct(stack)) continue;
        if (moraleCheck && !tacticsPhase && firstPass && BadMoraleCheck(side, slot)) continue;
        ActivateStack(side, slot);
        return true;
      }
    }
    return false;
  };
  // A level that no stack's speed reaches is passed over without a turn started or a morale drawn, so
  // the scan begins at the first level some stack reaches: the fastest one's in the first pass, the
  // slowest one's among the waiters. Most levels lie beyond every stack's speed, and each scan of one
  // reads every slot of both sides.
  auto speedBound = [&](bool firstPass) {
    int bound = firstPass ? -1 : kSpeedLevels + 1;
    for (const auto& side : stacks) {
      for (const type_battle_stack& stack : side) {
        if (!mayTakeTurn(stack, firstPass)) continue;
        const int speed = stack.GetSpeed();
        bound = firstPass ? std::max(bound, speed) : std::min(bound, speed);
      }
    }
    return bound;
  };
  if (!waitingPass) {
    for (int level = std::min(kSpeedLevels, speedBound(true)); level >= (tacticsPhase ? 1 : 0); --level) {
      if (search(level, true)) return true;
    }
    if (tacticsPhase) return false;
    waitingPass = 1;
    moraleCheck = false;
    for (auto& side : stacks) {
      for (type_battle_stack& stack : side) stack.creature.flags &= ~static_cast<uint32_t>(STACK_WAITING);
    }
  }
  if (!tacticsPhase) {
    for (int level = std::max(0, speedBound(false)); level <= kSpeedLevels; ++level) {
      if (search(level, false)) return true;
    }
    sideToAct = 1;
    TowersAtRoundStart();
  }
  return false;
}

void combatManager::ActivateStack(int side, int slot) {
  activeSide = side;
  activeSlot = slot;
  type_battle_stack& stack = stacks[side][slot];
  sideToAct = stack.HasEffect(EFFECT_HYPNOTISED) ? 1 - side : side;
  if (!tacticsPhase && !waitingPass && stack.kind == 61) {
    // The mana drain of kind 61 at the start of its turn.
    if (type_hero* hero = heroes[1 - sideToAct]; hero && hero->spellPoints > 0) {
      hero->spellPoints = static_cast<int16_t>(std::max(0, hero->spellPoints - 2));
      // The line names the draining stack and the hero it drained.
      if (shown && gCombatHooks.addLogText) {
        const std::string text = FormatGeneralText(stack.count == 1 ? 374 : 375, {stack.GetName(), hero->name});
        if (!text.empty()) gCombatHooks.addLogText(text.c_str());
      }
      PlayStackEffectWithSample(stack, 77, "ManaDrai.wav");
    }
  }
  highlightedHex = -1;
  BeginStackTurn();
}

void combatManager::GoodMoraleCheck(int side, int slot) {
  type_battle_stack& stack = stacks[side][slot];
  if (tacticsPhase || (stack.creature.flags & (uint32_t{STACK_DEFENDING} | STACK_BONUS_TURN)) || stack.count == 0) return;
  gBattleDrawTag = "good morale";
  const int r = RandomInRange(1, 24);
  if (r > stack.GetMorale()) return;
  stack.creature.flags &= ~static_cast<uint32_t>(STACK_ACTED);
  stack.creature.flags |= STACK_BONUS_TURN;
  if (shown && gCombatHooks.logRow) gCombatHooks.logRow(34, stack.GetName(), 0);
  PlayStackEffectWithSample(stack, 20, "GoodMrle.wav");
  DrawBattlefield(true, false, false, 0, true, false);
}

bool combatManager::BadMoraleCheck(int side, int slot) {
  type_battle_stack& stack = stacks[side][slot];
  const int m = std::clamp(stack.GetMorale(), -3, 3);
  const int r = BattleRand("bad morale") % 12 + 1;
  if (r > -m) return false;
  // A computer owner's stacks escape one strike in four.
  if (!humanSeat[side] && BattleRand("bad morale escape") % 4 == 0) return false;
  stack.creature.flags |= STACK_ACTED;
  if (shown && gCombatHooks.logRow) gCombatHooks.logRow(35, stack.GetName(), 0);
  PlayStackEffectWithSample(stack, 30, "BadMrle.wav");
  return true;
}

bool combatManager::CanHeroCastNow(int side) const {
  if (side < 0 || side >= BATTLE_SIDES || heroHasCast[side] || tacticsPhase) return false;
  return heroes[side] && CanCastSpells(side, true);
}

void combatManager::BeginStackTurn() {
  hoveredHex = -1;
  lastCursor = -99;
  if (shown && !automaticCombat && !gSoloPlay && gpInputManager) gpInputManager->FlushInputMessages();
  // A remote human's side is decided at that human's machine; this one waits for its messages.
  const bool remote = GetBattleNetLink().SessionOpen() && owners[0] >= 0 && owners[1] >= 0 && humanSeat[1] &&
                      humanSeat[sideToAct] && !IsHumanPlayer(owners[sideToAct]);
  localControl = remote ? 0 : 1;
  pendingAction = BATTLE_ACTION_NONE;
  std::fill(std::begin(actionParameters), std::end(actionParameters), -1);
  if (shown && gCombatHooks.turnStarted)
    gCombatHooks.turnStarted(localControl && humanPlayer[sideToAct] && !automaticCombat && !gSoloPlay);
  if (presented) RefreshMovementShading();
  heroSpellDue = localControl ? 1 : 0;
}

bool combatManager::ComputerMayCastHeroSpell() {
  const type_battle_stack* active = GetActiveStack();
  if (!active || active->IsWarMachine() || !CanHeroCastNow(sideToAct)) return false;
  for (const type_hero* hero : heroes) {
    if (hero && hero->IsWearing(ARTIFACT_NO_SPELLS)) return false;
  }
  // A person's hero casts by the person's hand, unless the person let automatic combat cast its spells
  // or the battle is not shown.
  return !(humanSeat[sideToAct] && shown && !((automaticCombat || gSoloPlay) && gPrefs.autoCombat[kAutoHeroSpells]));
}

bool combatManager::IsComputerControlled() {
  if (!shown) return true;
  const type_battle_stack* active = GetActiveStack();
  if (!active) return true;
  const type_hero* hero = sideToAct >= 0 && sideToAct < BATTLE_SIDES ? heroes[sideToAct] : nullptr;
  auto machine = [&](int option, int skill) {
    if (tacticsPhase) return false;
    if (automaticCombat && gPrefs.autoCombat[option]) return true;
    return !hero || hero->GetSkillLevel(skill) == 0;
  };
  switch (active->kind) {
    case CREATURE_CATAPULT:
      if (machine(kAutoCatapult, SKILL_BALLISTICS)) return true;
      break;
    case CREATURE_BALLISTA:
      if (machine(kAutoBallista, SKILL_ARTILLERY)) return true;
      break;
    case CREATURE_FIRST_AID_TENT:
      if (machine(kAutoFirstAid, SKILL_FIRST_AID)) return true;
      break;
    default:
      if (automaticCombat && gPrefs.autoCombat[kAutoCreatures]) return true;
      break;
  }
  if (!(gSoloPlay && localControl) && owners[sideToAct] >= 0 && humanSeat[sideToAct]) return false;
  return true;
}

void combatManager::ComputerSideTurn() {
  BattleComputerPlayer& computer = GetBattleComputerPlayer();
  if (!tacticsPhase && computer.ShouldRetreat(*this)) {
    bool leave = true;
    const int side = sideToAct;
    type_hero* hero = heroes[side];
    if (humanSeat[side]) {
      if (!retreatQuestion) {
        leave = false;
      } else if (!(gCombatHooks.askQuestion && gCombatHooks.askQuestion(414, hero ? hero->name : "", true, 0))) {
        retreatQuestion = 0;
        leave = false;
      }
    }
    if (leave) {
      SetPendingAction(BATTLE_ACTION_RETREAT, -1, -1, -1);
      if (heroes[0] && heroes[1]) {
        int64_t value = 0;
        for (int s = 0; s < BATTLE_ARMY_SLOTS; ++s) {
          const type_battle_stack& stack = stacks[side][s];
          if (stack.kind < 0 || stack.count <= 0) continue;
          value += static_cast<int64_t>(stack.count) * gCreatureTable[stack.kind].cost[RESOURCE_GOLD];
        }
        const int64_t cost = GetSurrenderCost();
        const int owner = owners[side];
        const int64_t gold = owner >= 0 && gpGame ? gpGame->players[owner].resources[RESOURCE_GOLD] : 0;
        if ((!town || side == 0) && gold >= cost + 2500 && value > cost + 2500 && humanSeat[side] &&
            gCombatHooks.askQuestion && gCombatHooks.askQuestion(130, hero ? hero->name : "", true, static_cast<int>(cost)))
          SetPendingAction(BATTLE_ACTION_SURRENDER, static_cast<int>(std::min<int64_t>(cost, INT32_MAX)), -1, -1);
      }
      return;
    }
  }
  computer.ChooseStackAction(*this);
}

void combatManager::NewRound() {
  ++round;
  const type_battle_stack* active = GetActiveStack();
  if (tacticsPhase && active && IsComputerControlled() && (!somethingActed || round >= 3)) {
    tacticsPhase = 0;
    round = 0;
    // The fighting bar takes the placement bar's place, as when a person ends the placing.
    if (gpCombatWindow) gpCombatWindow->InstallControlBar();
    SendTacticsDone();
  }
  hoveredHex = -1;
  waitingPass = 0;
  somethingActed = 0;
  std::fill(std::begin(redrawArea), std::end(redrawArea), 0);
  towersFired = 0;
  std::fill(std::begin(heroAnimation), std::end(heroAnimation), 0);
  std::fill(std::begin(heroHasCast), std::end(heroHasCast), 0);
  for (auto& side : stacks) {
    for (type_battle_stack& stack : side) {
      if (stack.kind >= 0) stack.StartRound();
    }
  }
  for (size_t i = 0; i < obstacles.size(); ++i) {
    type_obstacle& obstacle = obstacles[i];
    if (obstacle.roundsLeft <= 0) continue;
    // A spell's obstacle that runs out ends where it stood (its end animation is the drawing's).
    if (--obstacle.roundsLeft == 0) RemoveObstacle(static_cast<int>(i));
  }
  if (!tacticsPhase && shown && gCombatHooks.logRow) gCombatHooks.logRow(413, "", round);
  if (shown && gCombatHooks.roundStarted) gCombatHooks.roundStarted(round);
}

void combatManager::EndTacticsPhase() {
  if (!tacticsPhase) return;
  tacticsPhase = 0;
  // The fighting bar takes the placement bar's place.
  if (gpCombatWindow) gpCombatWindow->InstallControlBar();
  sideToAct = 1;
  round = 0;
  NewRound();
  if (!NextStack(true)) {
    NewRound();
    NextStack(true);
  }
  TowersAtRoundStart();
}

void combatManager::TowersAtRoundStart() {
  if (fortLevel < FORT_CITADEL || towersFired) return;
  hoveredHex = -1;
  if (gCombatHooks.towersShoot) gCombatHooks.towersShoot();
  towersFired = 1;
  type_battle_stack* active = GetActiveStack();
  if (active && active->IsGone()) {
    NextStack(true);
  } else if (localControl) {
    heroSpellDue = 1;
  }
}

bool combatManager::IsOutsidePlacementZone(int side, int hex) const {
  const int d = tacticsDifference;
  const int column = hex % COMBAT_COLUMNS;
  return side == 0 ? column > 2 * d + 1 : column < 2 * d + 15;
}

void combatManager::ResetIdleTimers() {
  const uint32_t now = vorlix_getTicks();
  for (auto& side : stacks) {
    for (type_battle_stack& stack : side) {
      const int d = stack.anim.idleTime;
      if (stack.kind < 0 || d <= 51) continue;
      // When a stack fidgets is only seen, and its delay is known only where the art is loaded: a draw
      // from the rules' stream here would set a shown battle and the same battle hidden (or two peers
      // with different screens) apart from the first action on.
      const int r = gCosmeticRandom.Next() % (d - 49);
      stack.animationClock = now + static_cast<uint32_t>(r * 2 - d + 100);
    }
  }
}
