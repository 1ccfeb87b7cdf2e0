// The battle's actions: whoever chose the active stack's action (the user, the computer player or a
// network peer), one function carries it out. In a battle between two machines the machine that
// decides sends the action with a fresh seed, and both carry it out from that seed alike.
#include <algorithm>
#include <cstdio>

#include "combat/battleactions.h"
#include "combat/battlenet.h"
#include "combat/battlerandom.h"
#include "combat/combatchat.h"
#include "combat/combatmgr.h"
#include "combat/spelleffects.h"
#include "game/game.h"
#include "game/hero.h"
#include "net/netsession.h"
#include "net/peerrights.h"
#include "shell/eventmessage.h"
#include "shell/kb.h"

namespace {

void EndCommand(EventMessage& msg) {
  msg.type = BATTLE_END_COMMAND_TYPE;
  msg.subtype = BATTLE_END_COMMAND_SUBTYPE;
}

// Looks at both sides, so an artifact worn by one hero binds the other as well.
bool EitherHeroWears(const combatManager& manager, int artifact) {
  for (const type_hero* hero : manager.heroes) {
    if (hero && hero->IsWearing(artifact)) return true;
  }
  return false;
}

}  // namespace

const char* BattleActionName(int kind) {
  // Indexed by action kind: a new kind needs its name at the same position, and BATTLE_ACTION_LAST
  // has to stay the last index.
  static const char* const kNames[] = {"none",      "cast",  "move", "defend",   "retreat", "surrender", "attack",
                                       "shoot",     "wait",  "catapult", "ability", "firstaid", "skip"};
  return kind >= 0 && kind <= BATTLE_ACTION_LAST ? kNames[kind] : "?";
}

// Only records the choice; ExecuteAction carries it out and then resets it. The first parameter's
// meaning depends on the kind: the spell of a cast, the hex to strike from in a melee, the gold of
// a surrender.
void combatManager::SetPendingAction(int kind, int parameter1, int targetHex, int parameter3) {
  pendingAction = kind;
  actionParameters[0] = parameter1;
  actionParameters[1] = targetHex;
  actionParameters[2] = parameter3;
}

void combatManager::SendTacticsDone() {
  if (!GetBattleNetLink().SessionOpen()) return;
  const int to = gBattleNetPlayers[1 - std::clamp(sideToAct, 0, 1)];
  // The value 127 passes unchecked; any other has to be a seat whose player has a peer id, or
  // nothing is sent.
  if (to != 127 && (to < 0 || to >= MAX_PLAYERS || !gpGame || gpGame->players[to].peerId == 0)) return;
  std::vector<uint8_t> message = BuildTacticsDoneMsg();
  FillNetMsgSender(message);
  GetBattleNetLink().SendToPlayer(message, to);
}

// A hex off the field strikes nothing, but the callers still mark the attacker as having acted.
void combatManager::StrikeStackOnHex(type_battle_stack& attacker, int hex) {
  if (!IsHexOnField(hex)) return;
  attacker.AttackStackOnHex(hex, false);
}

// Carries out the pending action and, where the action uses up the turn, moves on to the next
// stack. Answers 2 when the battle is over or the action could not be sent to the other machine,
// otherwise 1.
int combatManager::ExecuteAction(EventMessage& msg) {
  // Only the deciding machine draws a seed, and it does so before anything random happens. The
  // other machine took its seed from the message in HandleBattleMessage, so both make the same
  // draws from here on.
  if (IsNetworkBattle() && localControl) {
    seed = GetBattleNetLink().NewSeed();
    SRand(seed);
    BattleActionMsg action{pendingAction, actionParameters[0], actionParameters[1], actionParameters[2], seed};
    std::vector<uint8_t> message = BuildBattleActionMsg(action);
    FillNetMsgSender(message);
    if (!GetBattleNetLink().SendToPlayer(message, gBattleNetPlayers[1 - std::clamp(sideToAct, 0, 1)])) {
      ExitGame("The battle's action could not be sent.");
      return 2;
    }
  }
  if (CheckBattleOver(msg)) return 2;
  type_battle_stack* a = GetActiveStack();
  if (!a) {
    pendingAction = BATTLE_ACTION_NONE;
    return 1;
  }
  // Kept as the kind followed by its three parameters, copied now because the pending ones are
  // reset below.
  lastAction[0] = pendingAction;
  std::copy(std::begin(actionParameters), std::end(actionParameters), lastAction + 1);
  ++actionsDone;
  bool next = true;
  const int target = actionParameters[1];
  switch (pendingAction) {
    case BATTLE_ACTION_CAST:
      somethingActed = 1;
      // The spell layer's one entry (CastSpell) marks the hero's cast once the cast is allowed and paid;
      // the hero's level and power are its own.
      if (gSpellEffectHooks.castSpell)
        gSpellEffectHooks.castSpell(actionParameters[0], target, false, actionParameters[2], 0, 3);
      ResetIdleTimers();
      // A cast does not use up the stack's turn: the same stack goes on acting unless the spell
      // left none of it.
      next = a->count <= 0;
      break;
    case BATTLE_ACTION_MOVE:
      somethingActed = 1;
      a->MoveTo(target, false);
      a->creature.flags |= STACK_ACTED;
      a->hexesWalked = 0;
      if (CheckBattleOver(msg)) return 2;
      GoodMoraleCheck(a->side, a->slot);
      ResetIdleTimers();
      break;
    case BATTLE_ACTION_DEFEND:
      // A stack that has acted or already defends gets no second bonus, though its turn still
      // passes.
      if (a->creature.flags & (STACK_ACTED | STACK_DEFENDING)) break;
      a->creature.flags |= STACK_ACTED;
      a->defendBonus = 0;
      if (!tacticsPhase && !a->IsWarMachine()) {
        a->creature.flags |= STACK_DEFENDING;
        // A fifth of the defence in whole points, at least 1: defence 12 gives 240 / 100 = 2,
        // defence 3 gives 0 and is raised to 1.
        a->defendBonus = std::max(1, a->creature.defence * 20 / 100);
        if (shown && gCombatHooks.logRow) gCombatHooks.logRow(a->count == 1 ? 121 : 122, a->GetName(), a->defendBonus);
      }
      // In the tactics phase and for war machines the bonus is still 0, so this changes nothing.
      a->creature.defence += a->defendBonus;
      a->TriggerHexEffects(false);
      break;
    case BATTLE_ACTION_RETREAT:
    case BATTLE_ACTION_SURRENDER: {
      const bool surrender = pendingAction == BATTLE_ACTION_SURRENDER;
      next = false;
      // The artifact refuses the action: the count is taken back and, with next false, the same
      // stack stays active to choose again.
      if (EitherHeroWears(*this, ARTIFACT_NO_RETREAT)) {
        const type_hero* hero = heroes[sideToAct];
        if (shown && gCombatHooks.askQuestion) gCombatHooks.askQuestion(surrender ? 342 : 341, hero ? hero->name : "", false, 0);
        --actionsDone;
        break;
      }
      somethingActed = 1;
      // Entries 0 and 1 mark a retreat of that side, 2 and 3 a surrender: side 1 surrendering sets
      // fled[3].
      fled[(surrender ? 2 : 0) + sideToAct] = 1;
      if (surrender && gpGame) {
        const int payer = owners[sideToAct], payee = owners[1 - sideToAct];
        // A negative price counts as 0. The 64-bit type lets the payee's sum below pass the 32-bit
        // range before it is held at INT32_MAX.
        const int64_t gold = std::max(0, actionParameters[0]);
        if (payer >= 0 && payer < MAX_PLAYERS) gpGame->players[payer].resources[RESOURCE_GOLD] -= static_cast<int32_t>(gold);
        if (payee >= 0 && payee < MAX_PLAYERS) {
          int32_t& to = gpGame->players[payee].resources[RESOURCE_GOLD];
          to = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, to + gold));
        }
      }
      ResetIdleTimers();
      break;
    }
    case BATTLE_ACTION_MELEE:
      somethingActed = 1;
      if (MeleeAction(msg)) return 2;
      break;
    case BATTLE_ACTION_SHOOT:
      somethingActed = 1;
      StrikeStackOnHex(*a, target);
      a->creature.flags |= STACK_ACTED;
      if (CheckBattleOver(msg)) return 2;
      GoodMoraleCheck(a->side, a->slot);
      a->TriggerHexEffects(false);
      ResetIdleTimers();
      break;
    case BATTLE_ACTION_WAIT:
      // Waiting does not set STACK_ACTED, so the stack is not yet done for this round.
      a->creature.flags |= STACK_WAITING;
      if (!tacticsPhase && shown && gCombatHooks.logRow) gCombatHooks.logRow(a->count == 1 ? 137 : 138, a->GetName(), 0);
      a->TriggerHexEffects(false);
      break;
    case BATTLE_ACTION_CATAPULT:
      somethingActed = 1;
      a->CatapultAttack(target);
      a->creature.flags |= STACK_ACTED;
      GoodMoraleCheck(a->side, a->slot);
      ResetIdleTimers();
      break;
    case BATTLE_ACTION_ABILITY:
      somethingActed = 1;
      a->UseAbility(target);
      a->creature.flags |= STACK_ACTED;
      GoodMoraleCheck(a->side, a->slot);
      ResetIdleTimers();
      break;
    case BATTLE_ACTION_FIRST_AID:
      FirstAidAction(*a);
      break;
    case BATTLE_ACTION_SKIP:
      a->creature.flags |= STACK_ACTED;
      break;
    // An unknown kind, or none, leaves the turn with the same stack.
    default:
      next = false;
      break;
  }
  pendingAction = BATTLE_ACTION_NONE;
  std::fill(std::begin(actionParameters), std::end(actionParameters), -1);
  if (CheckBattleOver(msg)) return 2;
  // The gate closes behind the last stack through it.
  CloseGateIfFree();
  if (next) {
    // When no stack is found to act, a new round begins and the search is made once more.
    if (!NextStack(true)) {
      NewRound();
      NextStack(true);
    }
  }
  UpdateMoraleAndLuck();
  return 1;
}

// Strikes from the present hex when the first parameter is -1 or that hex, otherwise walks there
// first. Answers true when the battle is over, which makes ExecuteAction stop at once. The active
// stack has to exist; ExecuteAction has checked that.
bool combatManager::MeleeAction(EventMessage& msg) {
  type_battle_stack& a = *GetActiveStack();
  // Taken before anything moves: the flight back and the final turn need the starting hex and
  // facing.
  const int from = a.hex, facing = a.facing;
  const int moveTo = actionParameters[0], target = actionParameters[1];
  a.hexesWalked = 0;
  bool moved = false;
  bool goneBefore = false;
  if (moveTo == -1 || moveTo == from) {
    // Staying put still triggers the hex's effects, and these can remove the stack before it
    // strikes.
    a.TriggerHexEffects(false);
    goneBefore = a.IsGone();
    if (!goneBefore) StrikeStackOnHex(a, target);
  } else {
    moved = true;
    const bool arrived = a.MoveTo(moveTo, false);
    goneBefore = a.IsGone();
    // A stack stopped on its way, or gone when the move ends, does not strike.
    if (arrived && !goneBefore) StrikeStackOnHex(a, target);
  }
  a.creature.flags |= STACK_ACTED;
  a.hexesWalked = 0;
  // Kinds 72 and 73 fly back to where they started unless the strike held them.
  if (moved && (a.kind == 72 || a.kind == 73) && !goneBefore && !a.IsGone() && !a.HasEffect(EFFECT_STONE) &&
      !a.HasEffect(EFFECT_BIND) && !a.HasEffect(EFFECT_PARALYSED))
    a.MoveTo(from, false);
  // Comes after the flight back, so that the stack ends up facing as it did before the action.
  if (a.facing != facing && !a.IsGone()) a.TurnAround();
  if (CheckBattleOver(msg)) return true;
  GoodMoraleCheck(a.side, a.slot);
  ResetIdleTimers();
  return false;
}

void combatManager::FirstAidAction(type_battle_stack& tent) {
  const type_hero* hero = tent.GetHero();
  double x = hero ? hero->GetSkillLevel(SKILL_FIRST_AID) : 0;
  if (hero && hero->HasSkillSpecialty(SKILL_FIRST_AID)) x *= 1.0 + 0.05 * hero->heroLevel;
  // The most one use can heal. Without skill it is 25; with skill level 2 it is 75, and a
  // specialist of hero level 10 turns the 2 into 3 and reaches 100. The amount is drawn evenly
  // from 1 up to it.
  const int a = static_cast<int>(x * 25 + 25);
  // Drawn before the target is looked up, so the random stream moves on alike whether or not a
  // stack stands there.
  const int heal = a <= 1 ? 1 : BattleRand("first aid") % a + 1;
  const int hex = actionParameters[1];
  if (type_battle_stack* healed = IsHexOnField(hex) ? hexes[hex].GetStack() : nullptr) {
    // The line tells what was healed, taken before the damage goes down.
    const int healedAmount = std::min(heal, healed->damage);
    // Never more than the damage present: a draw of 60 on 20 damage heals 20 and leaves 0.
    healed->damage -= healedAmount;
    if (shown && gCombatHooks.logRow) gCombatHooks.logRow(415, healed->GetName(), healedAmount);
    PlayStackEffectWithSample(*healed, 79, "Regener.wav");
  }
  tent.creature.flags |= STACK_ACTED;
}

// Chooses the tent's action from the most damaged living stack on the controlling side, or defends
// when none is hurt.
void combatManager::FirstAidTentChoice() {
  type_battle_stack* tent = GetActiveStack();
  if (!tent) return;
  const int side = tent->GetControllingSide();
  const type_battle_stack* best = nullptr;
  for (int s = 0; s < BATTLE_SLOTS; ++s) {
    const type_battle_stack& stack = stacks[side][s];
    if (stack.kind < 0 || stack.IsGone() || stack.IsWarMachine() || stack.damage <= 0) continue;
    // Among equals the later slot wins: damages 10, 30, 30 choose the third.
    if (!best || stack.damage >= best->damage) best = &stack;
  }
  if (!best) {
    SetPendingAction(BATTLE_ACTION_DEFEND, -1, -1, -1);
    return;
  }
  const type_hero* hero = tent->GetHero();
  // A human player whose hero has the skill picks the target personally, so nothing is made
  // pending here.
  if (!IsComputerControlled() && hero && hero->GetSkillLevel(SKILL_FIRST_AID) > 0) return;
  SetPendingAction(BATTLE_ACTION_FIRST_AID, -1, best->hex, -1);
}

// Answers true only when the departure ends the battle.
bool combatManager::OnPlayerLeft(int32_t networkId, EventMessage& msg) {
  int player = -1;
  for (int p = 0; gpGame && p < MAX_PLAYERS; ++p) {
    // Id 0 is excluded because a peerId of 0 would otherwise match it.
    if (networkId != 0 && gpGame->players[p].peerId == static_cast<uint32_t>(networkId)) player = p;
  }
  if (player < 0) return false;
  // Someone outside this battle left: the link deals with it and the fight goes on.
  if (player != owners[0] && player != owners[1]) {
    GetBattleNetLink().HandlePlayerDrop(networkId);
    return false;
  }
  if (player == owners[1]) {
    if (shown && gCombatHooks.askQuestion) gCombatHooks.askQuestion(417, "", false, 0);
    // The defender's departure is recorded as a retreat, and CheckBattleOver then decides the
    // outcome.
    fled[1] = 1;
    ResetIdleTimers();
    return CheckBattleOver(msg);
  }
  // The attacker's player left: the battle is abandoned without a winner, and without its settling.
  if (shown && gCombatHooks.askQuestion) gCombatHooks.askQuestion(416, "", false, 0);
  abandoned = 1;
  battleOver = 1;
  winner = BATTLE_NO_WINNER_YET;
  EndCommand(msg);
  return true;
}

// Answers 0 for a message that was dropped or not accepted, 1 for one dealt with and 2 when it
// ended the battle.
int combatManager::HandleBattleMessage(const std::vector<uint8_t>& message, EventMessage& msg) {
  PeerSender sender;
  std::string error;
  if (!IdentifyPeer(message, sender, &error)) {
    DropPeerMessage(message, error);
    return 0;
  }
  // What ends or steers the battle comes only from the battle's two machines.
  const bool fromSide = sender.player == owners[0] || sender.player == owners[1];
  switch (sender.id) {
    case NET_MSG_CHAT:
      ReceiveCombatChat(ChatMessageText(message).c_str(), sender.player);
      return 1;
    case NET_MSG_BATTLE_ACTION: {
      BattleActionMsg action;
      const BattleActionCheck check = CheckPeerBattleAction(*this, message, action);
      if (check != BattleActionCheck::ACCEPTED) {
        DropPeerMessage(message, BattleActionCheckName(check));
        return 0;
      }
      // The action is only made pending here. ExecuteAction later runs it from the sender's seed,
      // drawing no new one as long as localControl is off.
      SetPendingAction(action.kind, action.parameter1, action.targetHex, action.parameter3);
      seed = action.seed;
      SRand(seed);
      return 1;
    }
    case NET_MSG_TACTICS_DONE:
      if (!fromSide) {
        DropPeerMessage(message, "the sender fights no side of this battle");
        return 0;
      }
      EndTacticsPhase();
      return 1;
    case NET_MSG_PLAYER_LEFT: {
      int32_t id = 0;
      if (!AcceptPlayerLeft(message, id)) return 0;
      return OnPlayerLeft(id, msg) ? 2 : 1;
    }
    case NET_MSG_TURN_OWNER_LEFT: {
      int32_t id = 0;
      if (!AcceptPlayerLeft(message, id)) return 0;
      // The turn's player is the attacker: when its machine fights here the battle is abandoned; the
      // default handling runs either way.
      const int player = gpGame ? gpGame->FindPlayerByPeer(static_cast<uint32_t>(id)) : -1;
      // A computer attacker is played by the machine that holds the turn.
      const bool attackersMachine =
          player >= 0 &&
          (player == owners[0] || (owners[0] >= 0 && owners[0] < MAX_PLAYERS &&
                                   !gpGame->IsHumanSeat(owners[0]) && player == gTurnOwnerIndex));
      // A departure that does not concern the attacker's machine gets the default handling alone,
      // and the battle continues.
      if (!attackersMachine) {
        GetBattleNetLink().HandleDefault(message);
        return 1;
      }
      abandoned = 1;
      battleOver = 1;
      winner = BATTLE_NO_WINNER_YET;
      EndCommand(msg);
      GetBattleNetLink().HandleDefault(message);
      return 2;
    }
    case NET_MSG_FATAL_ERROR:
      if (!AcceptEndOfNetworkPlay(message)) return 0;
      GetBattleNetLink().HandleDefault(message);
      return 1;
    default:
      DropPeerMessage(message, "not a message of the battle");
      return 0;
  }
}
