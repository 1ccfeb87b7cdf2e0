/*
 * Turns key, mouse and button messages into the battle's next pending action. A pointer move finds
 * the hex, asks GetCursorMode what a click there would mean, and stores the answer in hoveredHex,
 * cursorMode and, for melee, attackFromHex. A later click does not look at the pointer again:
 * ClickAction works from those stored values, rechecks most of them against the field and calls
 * SetPendingAction. Whatever makes the stored hover stale must therefore end in
 * RefreshControlState, which forgets the hex and posts a new move. InstallBattleInput connects the
 * combat manager's hooks to this code.
 */
#include "combat/battleinput.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "adventure/searcharray.h"
#include "combat/battleactions.h"
#include "combat/battleattack.h"
#include "combat/combatchat.h"
#include "combat/combatmgr.h"
#include "combat/combatoptions.h"
#include "combat/combatstatus.h"
#include "combat/combatwindow.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/town.h"
#include "game/buildings.h"
#include "platform/ticks.h"
#include "render/sdlgraph.h"
#include "shell/autopilot.h"
#include "shell/eventmessage.h"
#include "shell/inputmgr.h"
#include "shell/manager.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/preferences.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

BattleInputHooks gBattleInputHooks;
bool gBattleInputScripted = false;

namespace {

// Bit of creature.flags that GetCursorMode requires before it offers a wall as a target.
constexpr uint32_t kShootsAtWalls = 0x20;
// The one town kind whose defender may retreat, once the town has building 17.
constexpr int kRetreatTownKind = 6;
// The part of the battle screen where the pointer picks hexes; a move outside it, such as one at y
// 556 or lower down, goes to the combat window's widgets instead.
constexpr int kBattlefieldWidth = 800;
constexpr int kBattlefieldHeight = 556;
constexpr int kDialogModeOk = 1;
constexpr int kDialogModeYesNo = 2;
constexpr int32_t kAnswerYes = 30725;

// Left margin of the centred 800-wide battle screen: an enlarged width of 1066 gives 133. Mouse x
// must have it subtracted before any hex lookup.
int BattleScreenX() {
  return (vorlix_getEnlargedWidth() - 800) / 2;
}

void SetBattleCursor(int32_t frame, int32_t set) {
  if (gpMouseManager) gpMouseManager->SetCursor(frame, set, false);
}

void RedrawField() {
  if (gpCombatManager) gpCombatManager->DrawBattlefield(true, false, false, 0, true, false);
}

// The field test comes first, so the edge column test never sees -1 or another number outside the
// field.
bool IsPlayableHex(int hex) {
  return IsHexOnField(hex) && !IsEdgeColumnHex(hex);
}

// A stack standing on a hex that can still be acted on.
type_battle_stack* LiveStackOn(combatManager& manager, int hex) {
  // Callers pass the raw hover value, which may be -1 or a hero's number, so the range check has
  // to precede the array access.
  if (!IsHexOnField(hex)) return nullptr;
  type_battle_stack* stack = manager.hexes[hex].GetStack();
  if (!stack || stack->IsGone() || stack->count <= 0) return nullptr;
  return stack;
}

// With no message box installed the answer is false, so a yes/no question counts as refused.
bool AskRow(int row, const char* name, bool yesNo, int gold) {
  return gBattleInputHooks.messageBox && gBattleInputHooks.messageBox(row, name, yesNo, gold);
}

// The game's message box of a general text row; the rows take a name, a gold amount, both or neither.
bool ShowRowBox(int row, const char* name, bool yesNo, int gold) {
  const char* format = GeneralText(row);
  if (!format || !*format) return false;
  const std::string f = format;
  const bool hasText = f.find("%s") != std::string::npos;
  const bool hasNumber = f.find("%d") != std::string::npos;
  const char* label = name ? name : "";
  std::string text;
  if (hasText && hasNumber) {
    text = FormatGeneralText(row, {label, gold});
  } else if (hasText) {
    text = FormatGeneralText(row, {label});
  } else if (hasNumber) {
    text = FormatGeneralText(row, {gold});
  } else {
    text = f;
  }
  ShowNormalDialog(text.c_str(), yesNo ? kDialogModeYesNo : kDialogModeOk, -1, -1, -1, 0, -1, 0, 0, 0, -1);
  // An OK box returns false however it is closed; yes is read from the window manager's result
  // once the dialog call has returned.
  return yesNo && gpWindowManager && gpWindowManager->result == kAnswerYes;
}

// The combat manager's questions while someone is at the machine; nobody there: OK boxes go unseen
// and questions are answered no, as before the input existed.
bool AskQuestion(int row, const char* name, bool yesNo, int gold) {
  if (!BattleInputHasPerson()) return false;
  return AskRow(row, name, yesNo, gold);
}

int HandleBattleInput(EventMessage& msg) {
  return gpCombatManager ? gpCombatManager->HandleInput(msg) : 1;
}

}  // namespace

// The order is a priority: a script overrides the autopilot, and an active autopilot overrides the
// environment. ARDENT_HEADLESS counts as soon as it is set, even to 0 or to nothing, because only
// its presence is tested.
bool BattleInputHasPerson() {
  if (gBattleInputScripted) return true;
  if (AutopilotActive()) return AutopilotGivesBattleInput();
  return !getenv("ARDENT_HEADLESS");
}

// Overwrites the message box entry, so a tool or test that supplies its own must do so after this
// call. The other entries of gBattleInputHooks are left as they are.
void InstallBattleInput() {
  gCombatHooks.handleInput = HandleBattleInput;
  gCombatHooks.askQuestion = AskQuestion;
  gBattleInputHooks.messageBox = ShowRowBox;
}

// The limits approximate the tangents of 30 and 60 degrees. Point (10, -10) has t = 1 and base 0,
// giving sector 1; (5, 20) has t = 0.25 and base 3, giving sector 5. A point on the hex's own
// position, (0, 0), falls in sector 3.
int AttackSectorOf(int dx, int dy) {
  const float t = dy == 0 ? 100.0f : static_cast<float>(std::abs(dx)) / static_cast<float>(std::abs(dy));
  int base = 0;
  if (dx >= 0) {
    base = dy < 0 ? 0 : 3;
  } else {
    base = dy >= 0 ? 6 : 9;
  }
  // Going clockwise, t grows in the quadrants with base 0 and 6 and shrinks in those with base 3
  // and 9, hence the two mirrored formulas.
  if (base == 0 || base == 6) return base + (t > 1.73f ? 2 : t > 0.58f ? 1 : 0);
  return base + (t < 0.58f ? 2 : t < 1.73f ? 1 : 0);
}

// Works upward in place, so a filled entry serves as a source for the next. With frames only at 2
// and 8, entry 3 copies 2, 4 copies 3, 5 copies 4 and 6 copies 5, so 6 ends with the frame of 2
// although 8 lies closer to it.
void FillAttackDirections(int32_t frames[ATTACK_HALF_DIRECTIONS], int32_t hexes[ATTACK_HALF_DIRECTIONS]) {
  for (int j = 0; j < ATTACK_HALF_DIRECTIONS; ++j) {
    if (frames[j] != 0) continue;
    // The start value 12 exceeds the largest circular distance, 6, so the first entry with a frame
    // is always accepted.
    int best = -1, bestDistance = ATTACK_HALF_DIRECTIONS;
    for (int i = 0; i < ATTACK_HALF_DIRECTIONS; ++i) {
      if (i == j || frames[i] == 0) continue;
      const int d = std::abs(j - i);
      const int distance = std::min(d, ATTACK_HALF_DIRECTIONS - d);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = i;
      }
    }
    if (best < 0) return;
    frames[j] = frames[best];
    hexes[j] = hexes[best];
  }
}

// The limits join the sliding range without a jump: hexX 148 and 149 both give 0, 300 gives 151,
// and 651 and 652 both give 502. Vertically 139 and 140 give 0, and 415 and 416 give 275.
void StackInfoWindowPlace(int hexX, int hexY, int32_t& x, int32_t& y) {
  x = hexX <= 148 ? 0 : hexX >= 652 ? 502 : hexX - 149;
  y = hexY <= 139 ? 0 : hexY >= 416 ? 275 : hexY - 140;
}

// --- the combat manager's input ----------------------------------------------------------------------

int combatManager::HandleInput(EventMessage& msg) {
  type_battle_stack* active = GetActiveStack();
  if (msg.type == INPUT_KEY_DOWN) {
    // An open chat line takes every key; a closed one takes only Tab, which opens it.
    if (HandleCombatChatKey(msg) != MSG_NOT_HANDLED) return MSG_HANDLED;
    switch (msg.subtype) {
      case BATTLE_KEY_INFO:
        if (!tacticsPhase && active) {
          ShowStackInfo(active, false);
          RefreshControlState();
        }
        break;
      case BATTLE_KEY_F5:
        CycleSidePanelSetting();
        RedrawField();
        break;
      case BATTLE_KEY_F6:
        SetDisplayOptions(!gPrefs.battleDisplay[0], gPrefs.battleDisplay[1], gPrefs.battleDisplay[2], true);
        break;
      case BATTLE_KEY_F7:
        SetDisplayOptions(gPrefs.battleDisplay[0], !gPrefs.battleDisplay[1], gPrefs.battleDisplay[2], true);
        break;
      case BATTLE_KEY_F8:
        SetDisplayOptions(gPrefs.battleDisplay[0], gPrefs.battleDisplay[1], !gPrefs.battleDisplay[2], true);
        break;
      case BATTLE_KEY_DOWN:
        if (gpCombatWindow) gpCombatWindow->ScrollLog(1);
        break;
      case BATTLE_KEY_UP:
        if (gpCombatWindow) gpCombatWindow->ScrollLog(-1);
        break;
      default:
        break;
    }
    return MSG_HANDLED;
  }
  if (msg.type == INPUT_MOUSE_MOVE) {
    // While automatic combat or solo play has the computer acting, moves are dropped before they
    // touch the hover state, so that state stays as the last accepted move left it.
    if ((automaticCombat || gSoloPlay) && IsComputerControlled()) return MSG_HANDLED;
    // A later move already waiting makes this one stale.
    if (gpInputManager) {
      // Zeroed first, so that a peek which writes nothing leaves no random type to compare.
      EventMessage next{};
      gpInputManager->PeekInputMessage(next);
      if (next.type == INPUT_MOUSE_MOVE) return MSG_HANDLED;
    }
    // In a move message subtype carries x and item carries y; only x needs the centring margin
    // removed.
    const int x = msg.subtype - BattleScreenX();
    const int y = msg.item;
    const int h = GetHexAtScreenPoint(x, y);
    if (!drawingInProgress && gBattleInputHooks.placeCursorShadow)
      gBattleInputHooks.placeCursorShadow(IsPlayableHex(h) ? h : -1);
    if (x >= 0 && x < kBattlefieldWidth && y >= 0 && y < kBattlefieldHeight) {
      // Within one hex, melee is the one mode that depends on the exact point, since the sector
      // decides where the attacker stands. For other modes the work is skipped until the hex
      // changes.
      if (h == hoveredHex && h != -1 && cursorMode == CURSOR_MELEE) {
        ChooseAttackSector(x, y, h);
      } else if (h != hoveredHex) {
        // Must come before SetHoverHighlight, which overwrites hoverHighlightHex without switching
        // the old stack's highlight off.
        DropHoverHighlight(false);
        if (gPrefs.sidePanelMode != 0) {
          if ((h == HEX_DEFENDER_HERO || h == HEX_ATTACKER_HERO) && gBattleInputHooks.showHeroPanel) {
            gBattleInputHooks.showHeroPanel(h == HEX_ATTACKER_HERO ? 0 : 1, false);
          } else if (IsPlayableHex(h) && gBattleInputHooks.showStackPanel) {
            if (const type_battle_stack* there = LiveStackOn(*this, h))
              gBattleInputHooks.showStackPanel(*there, gPrefs.sidePanelMode);
          }
        }
        SetHoverHighlight(h);
        hoveredHex = h;
        // Neither reset value can match a real mode or frame, so the status line and the attack
        // cursor are set afresh even when the new hex has the same mode as the old one.
        lastCursor = CURSOR_LAST_MODE_NONE;
        lastSectorFrame = -1;
        cursorMode = GetCursorMode(h);
        if (cursorMode == CURSOR_MELEE) {
          // Fills the direction table that ChooseAttackSector reads, for this hex and for later
          // moves inside it.
          ComputeAttackDirections(h);
          ChooseAttackSector(x, y, h);
        } else if (cursorMode == CURSOR_ABILITY) {
          SetBattleCursor(0, BATTLE_SPELL_CURSOR_SET);
        } else {
          // These two modes have no frame of their own and borrow the info frame; the remaining
          // modes are passed as the frame number, so CURSOR_WALK shows frame 1.
          const bool info = cursorMode == CURSOR_ENEMY_HERO || cursorMode == CURSOR_TOWER;
          SetBattleCursor(info ? BATTLE_CURSOR_INFO_FRAME : cursorMode, BATTLE_CURSOR_SET);
        }
      }
      if (cursorMode != lastCursor) {
        lastCursor = cursorMode;
        ShowActionStatus(cursorMode);
      }
    } else {
      // Off the field the whole hover is cleared: a click then finds CURSOR_NONE and does nothing,
      // and coming back to the same hex counts as entering a new one.
      DropHoverHighlight(false);
      if (gpCombatWindow) gpCombatWindow->OfferMessageToWidgets(msg);
      SetBattleCursor(0, 0);
      hoveredHex = -1;
      lastCursor = CURSOR_LAST_MODE_NONE;
      cursorMode = CURSOR_NONE;
    }
    return MSG_HANDLED;
  }
  if (msg.type != INPUT_COMMAND) return MSG_HANDLED;
  const bool right = (msg.flags & FLAG_RIGHT_BUTTON_COMMAND) != 0 || msg.subtype == WIDGET_NOTE_RIGHT_PRESSED;
  if (right) {
    // Other commands from the right button are swallowed, so that they cannot fall through and
    // press a button as a left click would.
    if (msg.subtype != WIDGET_NOTE_RIGHT_PRESSED) return MSG_HANDLED;
    if (msg.item == COMBAT_ID_FIELD) {
      RightClickInfo(hoveredHex);
    } else if (gpCombatWindow) {
      gpCombatWindow->ShowBarHelp(msg.item);
    }
    return MSG_HANDLED;
  }
  // Local control is demanded from here on; the right-click information above works without it.
  if (msg.subtype != WIDGET_NOTE_CLICKED || !localControl) return MSG_HANDLED;
  if (msg.item == COMBAT_ID_FIELD) {
    if (gBattleInputHooks.placeCursorShadow) gBattleInputHooks.placeCursorShadow(-1);
    ClickAction(cursorMode);
    return MSG_HANDLED;
  }
  switch (msg.item) {
    case COMBAT_ID_SURRENDER:
      if (ShowSurrenderOffer()) {
        const int64_t cost = GetSurrenderCost();
        const int owner = owners[std::clamp(sideToAct, 0, 1)];
        // A side without an owning player has 0 gold, so any positive cost ends in the refusal
        // box.
        const int64_t gold = owner >= 0 && gpGame ? gpGame->players[owner].resources[RESOURCE_GOLD] : 0;
        if (gold >= cost) {
          // The cost is 64 bits wide but the action's parameter is an int, so it is capped:
          // 3,000,000,000 would be passed as 2,147,483,647.
          SetPendingAction(BATTLE_ACTION_SURRENDER, static_cast<int>(std::min<int64_t>(cost, INT32_MAX)), -1, -1);
        } else {
          AskRow(BATTLE_ROW_NO_SURRENDER_GOLD, "", false, 0);
        }
      }
      break;
    case COMBAT_ID_RETREAT:
      if (AskRow(BATTLE_ROW_RETREAT_QUESTION, "", true, 0)) SetPendingAction(BATTLE_ACTION_RETREAT, -1, -1, -1);
      break;
    case COMBAT_ID_OPTIONS:
      RunOptionsWindow();
      break;
    case COMBAT_ID_AUTO:
      automaticCombat = automaticCombat ? 0 : 1;
      if (automaticCombat) {
        BeginStackTurn();
        // Asked after BeginStackTurn, so the buttons go dead only if the stack now acting is in
        // the computer's hands.
        if (IsComputerControlled() && gpCombatWindow && gpCombatWindow->bar) gpCombatWindow->bar->DisableButtons();
      }
      break;
    case COMBAT_ID_SPELLBOOK: {
      const int side = std::clamp(sideToAct, 0, 1);
      if (!heroes[side]) {
        AskRow(BATTLE_ROW_NO_HERO_TO_CAST, "", false, 0);
      } else {
        // Takes the same path as a click on the own hero, so the tactics and already-cast checks
        // in ClickAction apply to the button too.
        ClickAction(CURSOR_OWN_HERO);
      }
      break;
    }
    case COMBAT_ID_WAIT:
    case COMBAT_ID_NEXT_PLACEMENT:
      DropHoverAnimations();
      SetPendingAction(BATTLE_ACTION_WAIT, -1, -1, -1);
      break;
    case COMBAT_ID_DEFEND:
      DropHoverAnimations();
      SetPendingAction(BATTLE_ACTION_DEFEND, -1, -1, -1);
      break;
    case COMBAT_ID_END_TACTICS:
      if (tacticsPhase) {
        highlightedHex = -1;
        SendTacticsDone();
        EndTacticsPhase();
        RedrawField();
      }
      break;
    default:
      break;
  }
  return MSG_HANDLED;
}

// The tests run in order of priority and the first match wins. It is more than a query: it writes
// the aimed side, slot or hex into the active stack and may renew the reachable marks, which
// ClickAction later reads.
int combatManager::GetCursorMode(int h) {
  if (h == -1) return CURSOR_NONE;
  // Stands ahead of the rest so that no target is recorded in the active stack while the other
  // machine acts.
  if (IsNetworkBattle() && !localControl) return LiveStackOn(*this, h) ? CURSOR_LOOK : CURSOR_PEER_ACTS;
  type_battle_stack* a = GetActiveStack();
  if (!a) return CURSOR_NONE;
  const int s = sideToAct;
  if (h == HEX_DEFENDER_HERO) return !heroes[1] ? CURSOR_NONE : s == 1 ? CURSOR_OWN_HERO : CURSOR_ENEMY_HERO;
  if (h == HEX_ATTACKER_HERO) return !heroes[0] ? CURSOR_NONE : s == 0 ? CURSOR_OWN_HERO : CURSOR_ENEMY_HERO;
  if ((h == HEX_UPPER_TOWER && fortLevel == FORT_CASTLE) || (h == HEX_KEEP && fortLevel >= FORT_CITADEL)) {
    const int target = FindWallTarget(h);
    // Wall shots belong to side 0 after the tactics phase. Without the siege hook, or with a
    // target that is no longer usable, the pointer falls back to tower information.
    if ((a->creature.flags & kShootsAtWalls) && s == 0 && !tacticsPhase && target >= 0 &&
        gSiegeHooks.isWallTargetUsable && gSiegeHooks.isWallTargetUsable(target)) {
      a->targetHex = h;
      return CURSOR_WALL_TARGET;
    }
    return CURSOR_TOWER;
  }
  if (!IsPlayableHex(h)) {
    a->targetSide = a->targetSlot = -1;
    return CURSOR_NONE;
  }
  type_battle_stack* b = LiveStackOn(*this, h);
  // An active catapult takes this branch even over a stack. The branch always returns, so a
  // catapult never gets a shooting or melee mode.
  if (!b || a->kind == CREATURE_CATAPULT) {
    if (!tacticsPhase && (a->creature.flags & kShootsAtWalls) && fortLevel > FORT_NONE && s == 0) {
      const int target = FindWallTarget(h);
      if (target >= 0) {
        if (gSiegeHooks.isWallTargetUsable && gSiegeHooks.isWallTargetUsable(target)) {
          a->targetHex = h;
          return CURSOR_WALL_TARGET;
        }
      }
    }
    if (!tacticsPhase && a->CanUseAbilityAt(h)) return CURSOR_ABILITY;
    if (!tacticsPhase || !IsOutsidePlacementZone(a->side, h)) {
      if (gpSearchArray) gpSearchArray->MarkReachableHexes(a, s, a->GetSpeed(), tacticsPhase != 0, -1);
      // A two-hex stack may also point at a hex where just its front half would stand; ClickAction
      // then shifts the move to the stack's own hex.
      if (hexes[h].reachable || (a->IsTwoHex() && hexes[h].reachableFront))
        return a->Flies() ? CURSOR_FLY : CURSOR_WALK;
    }
    // Tried last: on this hex of a castle, a wall shot, an ability or a move takes precedence over
    // tower information.
    if (h == 183 && fortLevel == FORT_CASTLE) return CURSOR_TOWER;
    return CURSOR_NONE;
  }
  if (tacticsPhase || b == a) return CURSOR_LOOK;
  // Friend or foe follows who controls the stack now, while the target recorded further down uses
  // the stack's own side and slot.
  if (b->GetControllingSide() == s) {
    if (a->CanUseAbilityAt(h)) return CURSOR_ABILITY;
    if (a->kind == CREATURE_FIRST_AID_TENT && b->damage > 0 && !b->IsWarMachine()) return CURSOR_HEAL;
    return CURSOR_LOOK;
  }
  a->targetSide = b->side;
  a->targetSlot = b->slot;
  if (a->CanShoot()) {
    // Kinds 34 and 35 skip the wall penalty but not the range penalty. Either penalty, or both
    // together, gives the same half-damage cursor.
    const bool wall = a->kind != 34 && a->kind != 35 && HasWallShotPenalty(a->GetControllingSide(), a->GetSecondHex(), b->hex);
    return wall || HasRangePenalty(*a, *b) ? CURSOR_SHOOT_HALF : CURSOR_SHOOT;
  }
  // Reached only by stacks that cannot shoot now, so a stack able to shoot is never offered melee
  // by pointing.
  if (a->CanReachHex(h)) {
    a->targetHex = h;
    return a->kind == CREATURE_BALLISTA ? CURSOR_SHOOT : CURSOR_MELEE;
  }
  a->targetSide = a->targetSlot = -1;
  return CURSOR_NONE;
}

// Carries out the mode stored by the last pointer move. Since the field may have changed in
// between, most cases test the hex again and return without an action when it no longer fits.
void combatManager::ClickAction(int mode) {
  type_battle_stack* a = GetActiveStack();
  if (!a) return;
  const int h = hoveredHex;
  auto act = [&](int kind, int parameter1, int target) {
    // The highlight goes first: DropHoverAnimations sets hoverHighlightHex to -1, after which
    // DropHoverHighlight would return early and could leave a stack highlighted.
    DropHoverHighlight(false);
    DropHoverAnimations();
    SetPendingAction(kind, parameter1, target, -1);
  };
  switch (mode) {
    case CURSOR_WALK:
    case CURSOR_FLY: {
      if (!IsPlayableHex(h)) return;
      int target = h;
      // A two-hex stack's position is its rear hex. If only the front can stand on hex 60, a stack
      // with facing 1 moves to 59 and one facing the other way to 61.
      if (a->IsTwoHex() && !hexes[h].reachable && hexes[h].reachableFront) target = a->facing == 1 ? h - 1 : h + 1;
      int out = target;
      // The hover's marks may be older than the field: a hex the stack cannot stand on is no move.
      if (!IsHexOnField(target) || !a->CanOccupyHex(target, false, &out)) return;
      act(BATTLE_ACTION_MOVE, -1, target);
      break;
    }
    case CURSOR_SHOOT:
    case CURSOR_SHOOT_HALF: {
      const type_battle_stack* b = LiveStackOn(*this, h);
      if (!b || !a->IsHostile(b)) return;
      act(BATTLE_ACTION_SHOOT, -1, h);
      break;
    }
    case CURSOR_MELEE: {
      const type_battle_stack* b = LiveStackOn(*this, h);
      // attackFromHex is -1 when no hex around the target can be stood on; the click is then
      // ignored.
      if (!b || !a->IsHostile(b) || !IsHexOnField(attackFromHex)) return;
      // The first number is the hex to strike from, the second the hex being struck.
      act(BATTLE_ACTION_MELEE, attackFromHex, h);
      break;
    }
    case CURSOR_WALL_TARGET:
      act(BATTLE_ACTION_CATAPULT, -1, h);
      break;
    case CURSOR_HEAL:
      if (!LiveStackOn(*this, h)) return;
      act(BATTLE_ACTION_FIRST_AID, -1, h);
      break;
    case CURSOR_ABILITY:
      if (!a->CanUseAbilityAt(h)) return;
      act(BATTLE_ACTION_ABILITY, -1, h);
      break;
    case CURSOR_OWN_HERO: {
      if (tacticsPhase) return;
      // The book opens whether or not the hero has cast this round, so that its spells can be read; the
      // round's one cast is asked of the spell chosen.
      const int spell = OpenSpellbook();
      // A negative result means no spell to cast, and the turn goes on unchanged.
      if (spell < 0) return;
      if (heroHasCast[std::clamp(sideToAct, 0, 1)]) {
        AskRow(BATTLE_ROW_HERO_HAS_CAST, "", false, 0);
        return;
      }
      if (gBattleInputHooks.hidePanels) gBattleInputHooks.hidePanels();
      SetBattleCursor(0, 0);
      ArmSpellTargeting(spell);
      break;
    }
    case CURSOR_LOOK:
      ShowStackInfo(LiveStackOn(*this, h), false);
      RefreshControlState();
      break;
    case CURSOR_TOWER:
      if (gBattleInputHooks.showTowerInfo) gBattleInputHooks.showTowerInfo(false);
      break;
    default:
      break;
  }
}

// Judges by the hex number and not by the cursor mode, so the information does not depend on what
// the active stack could do there.
void combatManager::RightClickInfo(int h) {
  if (h == HEX_DEFENDER_HERO || h == HEX_ATTACKER_HERO) {
    const int side = h == HEX_ATTACKER_HERO ? 0 : 1;
    if (heroes[side] && gBattleInputHooks.showHeroPanel) {
      gBattleInputHooks.showHeroPanel(side, true);
      if (gPrefs.sidePanelMode == 0 && gBattleInputHooks.hidePanels) gBattleInputHooks.hidePanels();
    }
    return;
  }
  if (IsPlayableHex(h)) {
    if (const type_battle_stack* stack = LiveStackOn(*this, h)) {
      SetBattleCursor(BATTLE_CURSOR_RIGHT_CLICK_FRAME, BATTLE_CURSOR_SET);
      ShowStackInfo(stack, true);
    }
    return;
  }
  if (h == HEX_KEEP || (fortLevel == FORT_CASTLE && (h == HEX_UPPER_TOWER || h == 183))) {
    if (gBattleInputHooks.showTowerInfo) gBattleInputHooks.showTowerInfo(true);
  }
}

// Accepts null, which lets callers hand over LiveStackOn's result directly; an empty hex then
// opens nothing.
void combatManager::ShowStackInfo(const type_battle_stack* stack, bool rightClick) {
  if (!stack || !IsHexOnField(stack->hex) || !gBattleInputHooks.showStackWindow) return;
  int32_t x = 0, y = 0;
  StackInfoWindowPlace(hexes[stack->hex].x, hexes[stack->hex].y, x, y);
  gBattleInputHooks.showStackWindow(*stack, rightClick, x, y);
}

// For each half-direction finds the hex the attacker would stand on and the cursor frame to show.
// The tables are cleared first, so an early return leaves frame 0 and hex -1 everywhere.
void combatManager::ComputeAttackDirections(int h) {
  std::fill(std::begin(attackFrames), std::end(attackFrames), 0);
  std::fill(std::begin(attackHexes), std::end(attackHexes), -1);
  type_battle_stack* a = GetActiveStack();
  if (!a || !IsHexOnField(h) || !gpSearchArray || IsComputerControlled()) return;
  const int savedSide = a->targetSide, savedSlot = a->targetSlot, savedHex = a->targetHex;
  // The aim set by GetCursorMode is put aside for the search and restored at the end; a return
  // added in between would lose it.
  a->targetSide = a->targetSlot = a->targetHex = -1;
  gpSearchArray->MarkReachableHexes(a, sideToAct, a->GetSpeed(), false, -1);
  const uint8_t* stops = gpSearchArray->obstacleMap.get();
  auto isStop = [&](int q) { return stops && IsHexOnField(q) && stops[q] != 0; };
  const bool right = a->facing == 1;
  // A standing hex must be reachable, free to occupy and no stop. For a two-hex stack the front
  // half's hex, q + 1 with facing 1, must be no stop either.
  auto possible = [&](int q) {
    if (!IsHexOnField(q) || !hexes[q].reachable) return false;
    int out = q;
    if (!a->CanOccupyHex(q, false, &out) || isStop(q)) return false;
    return !a->IsTwoHex() || !isStop(right ? q + 1 : q - 1);
  };
  for (int j = 0; j < ATTACK_HALF_DIRECTIONS; ++j) {
    const int d = j / 2;
    const int n = GetHexNeighbour(h, d);
    if (n < 0) continue;
    // Each direction shows the frame numbered for the opposite one: d = 0 gives 10, d = 2 gives
    // 12, d = 3 wraps round to 7 and d = 5 gives 9.
    const int f = (d + 3) % 6 + 7;
    if (!a->IsTwoHex()) {
      if (possible(n)) {
        attackFrames[j] = f;
        attackHexes[j] = n;
      }
      continue;
    }
    const int p = right ? n - 1 : n + 1;
    // Beside n the body's front half stands on n; the rows' ends are no place for it.
    const bool besideOnRow = HexRow(p) == HexRow(n);
    const bool atN = possible(n);
    const bool besideN = besideOnRow && possible(p);
    if (!atN && !besideN) continue;
    // Directly sideways there is no vertical placement to weigh, so standing with the front half
    // on n is preferred and n itself is the fallback.
    if (d == 1 || d == 4) {
      attackFrames[j] = f;
      attackHexes[j] = besideN ? p : n;
      continue;
    }
    // On a diagonal a two-hex body can reach outward or lie straight above or below the target.
    // With facing 1 and d = 0, standing on n covers n and n + 1, the outer place, while standing
    // on n - 1 covers n - 1 and n, the vertical one.
    const bool outerAtN = (right && (d == 0 || d == 2)) || (!right && (d == 3 || d == 5));
    const bool outerOk = outerAtN ? atN : besideN;
    const bool verticalOk = outerAtN ? besideN : atN;
    const int outerHex = outerAtN ? n : p;
    const int verticalHex = outerAtN ? p : n;
    const int v = (d == 0 || d == 5) ? 14 : 13;
    const bool nearVertical = j == 0 || j == 5 || j == 6 || j == 11;
    // If both places work, the four half-directions next to straight up or down take the vertical
    // one: j = 0 gives frame 14, j = 1 gives frame 10. If one works, it is used for both halves;
    // the check above has ruled out neither.
    if (verticalOk && (!outerOk || nearVertical)) {
      attackFrames[j] = v;
      attackHexes[j] = verticalHex;
    } else {
      attackFrames[j] = f;
      attackHexes[j] = outerHex;
    }
  }
  FillAttackDirections(attackFrames, attackHexes);
  a->targetSide = savedSide;
  a->targetSlot = savedSlot;
  a->targetHex = savedHex;
}

void combatManager::ChooseAttackSector(int x, int y, int h) {
  if (!IsHexOnField(h) || IsComputerControlled()) return;
  // The vertical centre comes from the row: row 3 has 112 + 126 = 238, so a pointer at y 210 and
  // 10 to the right gives (10, -28), sector 0.
  const int k = AttackSectorOf(x - hexes[h].x, y - (112 + 42 * HexRow(h)));
  attackFromHex = attackHexes[k];
  const int frame = attackFrames[k];
  if (frame != lastSectorFrame) {
    lastSectorFrame = frame;
    SetBattleCursor(frame, BATTLE_CURSOR_SET);
  }
}

// Preferences are saved only when the window reports a change, but the field is redrawn either
// way.
void combatManager::RunOptionsWindow() {
  if (!gBattleInputHooks.runOptionsWindow) return;
  if (gBattleInputHooks.runOptionsWindow()) SavePreferences();
  if (gBattleInputHooks.redrawGridAndShade) gBattleInputHooks.redrawGridAndShade();
  RedrawField();
}

// Unchanged values return at once, with no drawing and no save. The redraw flag governs the
// battlefield alone; the grid is redrawn regardless.
void combatManager::SetDisplayOptions(int grid, int cursorShadow, int movementShadow, bool redraw) {
  int32_t* options = gPrefs.battleDisplay;
  if (options[0] == grid && options[1] == cursorShadow && options[2] == movementShadow) return;
  if (!drawingInProgress && gBattleInputHooks.placeCursorShadow) gBattleInputHooks.placeCursorShadow(-1);
  options[0] = grid;
  options[1] = cursorShadow;
  options[2] = movementShadow;
  // The grid and shading's own drawing paints the movement shade of the active stack when it is on.
  if (gBattleInputHooks.redrawGridAndShade) gBattleInputHooks.redrawGridAndShade();
  if (redraw) RedrawField();
  // For a person in control this posts a pointer move, which puts back the cursor shadow removed
  // above.
  RefreshControlState();
  SavePreferences();
}

void combatManager::SetHoverHighlight(int h) {
  hoverHighlightHex = -1;
  type_battle_stack* stack = IsPlayableHex(h) ? LiveStackOn(*this, h) : nullptr;
  if (!stack) return;
  stack->SetHighlighted(true);
  hoverHighlightHex = h;
}

void combatManager::DropHoverHighlight(bool redraw) {
  if (!IsHexOnField(hoverHighlightHex)) return;
  if (type_battle_stack* stack = hexes[hoverHighlightHex].GetStack()) stack->SetHighlighted(false);
  hoverHighlightHex = -1;
  if (redraw) RedrawField();
}

void combatManager::HighlightActiveStack() {
  type_battle_stack* active = GetActiveStack();
  if (!active || active->IsGone()) return;
  active->group = 2;
  RedrawField();
}

void combatManager::DropHoverAnimations() {
  // Read once, so all stacks reset here share the same animation clock.
  const uint32_t now = vorlix_getTicks();
  for (auto& side : stacks) {
    for (type_battle_stack& stack : side) {
      if (stack.kind < 0 || stack.group != 1) continue;
      stack.group = 2;
      stack.frame = 0;
      stack.animationClock = now;
      stack.highlighted = 0;
    }
  }
  hoverHighlightHex = -1;
}

// Tells whether a command is open to the acting side. sideToAct is clamped because it indexes
// heroes: a value of -1 is treated as side 0.
bool combatManager::CommandOffered(int32_t id) const {
  const int side = std::clamp(sideToAct, 0, 1);
  const type_hero* hero = heroes[side];
  switch (id) {
    case COMBAT_ID_SURRENDER:
      // Surrender needs a hero on both sides, and a town's defender cannot offer it.
      return heroes[0] && heroes[1] && !(town && side == 1);
    case COMBAT_ID_RETREAT:
      // Side 0 needs just a hero. Side 1 also needs either a battle without a town or the one town
      // kind with its building usable; testing for no town first guards the reads after it.
      return hero && (side == 0 || !town || (town->faction == kRetreatTownKind && town->Usable(BUILDING_17)));
    case COMBAT_ID_SPELLBOOK:
      return !tacticsPhase && hero && hero->worn[WORN_SLOT_SPELL_BOOK].id == ARTIFACT_SPELL_BOOK &&
             !heroHasCast[side];
    case COMBAT_ID_WAIT:
      return !tacticsPhase && !waitingPass;
    case COMBAT_ID_DEFEND:
      return !tacticsPhase;
    default:
      return true;
  }
}

// Forgetting the hex makes the posted move count as entering a new one, so mode, cursor and status
// are worked out again without the person moving the mouse. When nobody local is to act, the plain
// pointer is shown instead.
void combatManager::RefreshControlState() {
  const int side = std::clamp(sideToAct, 0, 1);
  if (localControl && humanSeat[side] && !IsComputerControlled()) {
    hoveredHex = -1;
    lastCursor = CURSOR_LAST_MODE_NONE;
    if (gpInputManager) gpInputManager->PostMouseMoveMessage();
  } else {
    SetBattleCursor(0, 0);
  }
}
