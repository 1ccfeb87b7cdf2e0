/*
 * Turns the cursor mode chosen for the mouse position into the status line's text.
 * ShowActionStatus checks that the battle is visible, has BuildActionStatus fill the shared
 * statusText, and hands it to the combat window with a flag saying whether it may displace a log
 * line still being held. BuildActionStatus reads hoveredHex, attackFromHex and the active stack's
 * target fields, so these must be up to date before the call. For a stack with a special ability,
 * GetAbilityStatusText describes the ability's use, while GetAbilityHoverText explains why it
 * cannot be used and replaces the ordinary text.
 */
#include "combat/combatstatus.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "base/saturate.h"
#include "combat/battleactions.h"
#include "combat/battleattack.h"
#include "combat/battleinput.h"
#include "combat/battlestack.h"
#include "combat/combatmgr.h"
#include "combat/combatwindow.h"
#include "combat/siegewalls.h"
#include "combat/spell.h"
#include "game/artifact.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "shell/preferences.h"

namespace {

constexpr int kPrimaryAttack = 0;
constexpr uint32_t kCreatureLiving = 0x10;
// Has the same value as kSpellFlag400 but is tested in the creature's flag word, the other in the
// spell's; the immunity needs both set.
constexpr uint32_t kCreatureSpellFlag400 = 0x400;
constexpr uint32_t kCreatureFireImmune = 0x4000;
constexpr uint32_t kSpellImmuneMachines = 0x1000;
constexpr uint32_t kSpellFlag400 = 0x400;
// The immunity test and both ability texts read this one constant, so they stay in step if the
// spell changes.
constexpr int kAbilitySpell = kSpellBloodlust;
// Indexes gCreatureTable: this kind's hit points decide how many creatures can rise, and its
// plural name goes into the texts.
constexpr int kRaisedKind = 48;
constexpr int kKindResurrects = 13;
constexpr int kKindAbilityOnStack = 37;
constexpr int kKindRaisesDead = 51;
constexpr int kKindCastsOnFriend = 91;

std::string Line(int line, std::initializer_list<FormatArg> args) {
  return FormatGeneralText(line, args);
}

// The catapult's target values and the wall pieces they name.
int WallPieceOfTarget(int value) {
  switch (value) {
    case 255: return 5;
    case 29: return 6;
    case 62: return 8;
    case 96: return 9;
    case 130: return 10;
    case 182: return 12;
    case 183: return 13;
    case 254: return 14;
    // BuildActionStatus tests for -1 before indexing gSiegePieces, so an unlisted target leaves
    // the text empty.
    default: return -1;
  }
}

bool EitherHeroWears(const combatManager& manager, int artifact) {
  for (const type_hero* hero : manager.heroes) {
    // A side may have no hero. One wearer on either side is enough, so the artifact stops the
    // abilities of both sides.
    if (hero && hero->IsWearing(artifact)) return true;
  }
  return false;
}

// Whether the ability spell of kind 91 cannot take hold on a creature kind.
bool KindImmuneToAbilitySpell(int kind) {
  // An unknown kind counts as immune, which also keeps the table lookups below in range.
  if (!IsCreatureKind(kind)) return true;
  const type_spell& spell = gSpellTable[kAbilitySpell];
  const uint32_t flags = gCreatureTable[kind].flags;
  if ((flags & CREATURE_WAR_MACHINE) && (spell.flags & kSpellImmuneMachines)) return true;
  if ((spell.flags & kSpellFlag400) && (flags & kCreatureSpellFlag400)) return true;
  if ((flags & kCreatureFireImmune) && (spell.schools & SCHOOL_FIRE)) return true;
  if (kind == 83) return true;
  // The level limits differ by kind: a level 4 spell gets past kinds 26 and 82 but not 27, while
  // kind 83 above refuses the spell at whatever level.
  if ((kind == 26 || kind == 82) && spell.level <= 3) return true;
  if (kind == 27 && spell.level <= 4) return true;
  if (spell.targetSide <= 0) {
    const float chance = kind == 16 ? 0.8f : kind == 17 ? 0.6f : 1.0f;
    if (chance <= 0.0f) return true;
  }
  return false;
}

}  // namespace

const char* CreatureKindName(int kind) {
  // The pointer leads into the table's own string, so the caller must not free it.
  return IsCreatureKind(kind) ? gCreatureTable[kind].singularName.c_str() : "";
}

// The reference, not the value, picks the unit, so both ends of a range read alike: 950 beside a
// maximum of 12000 becomes "1k", not "950".
std::string FormatStackNumber(int value, int reference) {
  char text[32];
  if (reference < 1000) {
    snprintf(text, sizeof text, "%d", value);
  } else if (reference >= 10000) {
    // Widened to 64 bits so that adding the rounding half cannot overflow near the top of the int
    // range.
    snprintf(text, sizeof text, "%lldk", static_cast<long long>((static_cast<int64_t>(value) + 500) / 1000));
  } else {
    // Counts rounded tenths of a thousand: 1234 gives 12 and prints "1.2k", 1960 gives 20 and
    // prints "2k" without a decimal.
    const int64_t t = (static_cast<int64_t>(value) + 50) / 100;
    const int64_t k = t / 10;
    if (t % 10 == 0) {
      snprintf(text, sizeof text, "%lldk", static_cast<long long>(k));
    } else {
      snprintf(text, sizeof text, "%lld.%lldk", static_cast<long long>(k), static_cast<long long>(t - 10 * k));
    }
  }
  return text;
}

std::string GetDamageEstimateText(const type_battle_stack& attacker, const type_battle_stack& target, bool ranged,
                                  int distance) {
  const int64_t n = attacker.count;
  // The product is formed in 64 bits and then clamped, so a huge stack tops out instead of
  // wrapping to a negative number.
  int low = SaturateToInt32(n * attacker.creature.damageLow);
  int high = SaturateToInt32(n * attacker.creature.damageHigh);
  if (attacker.HasEffect(kSpellBless) || attacker.HasEffect(kSpellCurse)) {
    // Bless and curse fix the roll, so it draws nothing.
    low = high = attacker.RollDamage(false);
  } else if (attacker.kind == CREATURE_BALLISTA) {
    const type_hero* hero = attacker.GetHero();
    // The factor runs from 1 to 100: no hero gives 1, and an attack skill of 5 gives 6, turning a
    // base of 2 into 12.
    const int64_t factor = std::clamp(hero ? hero->GetPrimarySkill(kPrimaryAttack) : 0, 0, 99) + 1;
    low = SaturateToInt32(low * factor);
    high = SaturateToInt32(high * factor);
  }
  // Both ends pass through the same calculation with only the base damage differing, so the target
  // and distance affect them alike.
  const int min = attacker.ComputeAttackDamage(&target, low, ranged, true, distance, nullptr);
  const int max = attacker.ComputeAttackDamage(&target, high, ranged, true, distance, nullptr);
  if (min == max) return FormatStackNumber(min, max);
  std::string text;
  FormatChecked(text, "%s-%s", {FormatStackNumber(min, max), FormatStackNumber(max, max)});
  return text;
}

// --- the combat manager's status texts ---------------------------------------------------------------

bool combatManager::BuildActionStatus(int type, std::string& text) {
  text.clear();
  type_battle_stack* active = GetActiveStack();
  if (!active) return false;
  type_battle_stack* target = nullptr;
  // The target comes from what the input stored on the active stack, not from the hovered hex.
  // Side and slot are checked before indexing, and a slot with a negative kind counts as no
  // target.
  if (active->targetSide >= 0 && active->targetSide < BATTLE_SIDES && active->targetSlot >= 0 &&
      active->targetSlot < BATTLE_SLOTS && stacks[active->targetSide][active->targetSlot].kind >= 0)
    target = &stacks[active->targetSide][active->targetSlot];
  const int h = hoveredHex;
  const bool estimates = gPrefs.sidePanelMode != 0;
  bool forced = false;
  switch (type) {
    case CURSOR_NONE:
      if (active->IsShooter() && active->creature.shots <= 0 && target) text = Line(STATUS_LINE_NO_SHOTS, {});
      break;
    case CURSOR_WALK:
      text = Line(STATUS_LINE_WALK, {active->GetName()});
      break;
    case CURSOR_FLY:
      text = Line(STATUS_LINE_FLY, {active->GetName()});
      break;
    case CURSOR_SHOOT:
    case CURSOR_SHOOT_HALF:
      if (!target) break;
      // Set only once a target is known; without one the text stays empty and must not push a held
      // log line aside.
      forced = true;
      if (!estimates) {
        text = Line(STATUS_LINE_NAME_ONLY, {target->GetName()});
      } else {
        const std::string estimate = GetDamageEstimateText(*active, *target, true, GetHexDistance(active->hex, target->hex));
        // The line for the last shot has no place for a shot count, so its arguments differ from
        // those of the general line.
        if (active->creature.shots == 1) {
          text = Line(STATUS_LINE_SHOOT_ONE, {target->GetName(), estimate});
        } else {
          text = Line(STATUS_LINE_SHOOT, {target->GetName(), active->creature.shots, estimate});
        }
      }
      break;
    case CURSOR_OWN_HERO:
      text = Line(STATUS_LINE_OWN_HERO, {});
      break;
    case CURSOR_LOOK:
      if (IsHexOnField(h)) {
        if (const type_battle_stack* there = hexes[h].GetStack()) text = Line(STATUS_LINE_LOOK, {CreatureKindName(there->kind)});
      }
      break;
    case CURSOR_MELEE: {
      if (!target) break;
      forced = true;
      if (!estimates) {
        text = Line(STATUS_LINE_NAME_ONLY, {target->GetName()});
      } else {
        // Distance here is the walk to the hex attacked from, not the gap to the target; with no
        // valid hex it counts as attacking without moving.
        const int distance = IsHexOnField(attackFromHex) ? GetHexDistance(active->hex, attackFromHex) : 0;
        text = Line(STATUS_LINE_MELEE, {target->GetName(), GetDamageEstimateText(*active, *target, false, distance)});
      }
      break;
    }
    case CURSOR_WALL_TARGET: {
      const int piece = WallPieceOfTarget(active->targetHex);
      if (piece >= 0 && townKind >= 0 && townKind < TOWN_KIND_COUNT)
        text = Line(STATUS_LINE_NAME_ONLY, {gSiegePieces[townKind][piece].name.c_str()});
      break;
    }
    case CURSOR_HEAL:
      if (IsHexOnField(h) && sideToAct >= 0 && sideToAct < BATTLE_SIDES && hexes[h].occupantSlot >= 0 &&
          hexes[h].occupantSlot < BATTLE_SLOTS)
        text = Line(STATUS_LINE_HEAL, {stacks[sideToAct][hexes[h].occupantSlot].GetName()});
      break;
    case CURSOR_ABILITY:
      GetAbilityStatusText(text, *active, h);
      break;
    case CURSOR_ENEMY_HERO:
      text = Line(STATUS_LINE_ENEMY_HERO, {});
      break;
    case CURSOR_TOWER:
      text = Line(STATUS_LINE_TOWER, {});
      break;
    default:
      break;
  }
  // Only modes that offer no attack or ability give way to the explanation; a shot, for example,
  // keeps its damage estimate.
  if (type == CURSOR_NONE || type == CURSOR_WALK || type == CURSOR_FLY || type == CURSOR_LOOK) {
    std::string hover;
    if (GetAbilityHoverText(hover, *active)) {
      text = hover;
      forced = true;
    }
  }
  return forced;
}

void combatManager::ShowActionStatus(int type) {
  if (IsBattleHidden() || !IsScreenShown() || battleOver) return;
  const bool forced = BuildActionStatus(type, statusText);
  // The false marks the text as transient: it is shown but not added to the scrollable log. An
  // empty text is passed on too, which clears the line.
  if (gpCombatWindow) gpCombatWindow->AddLogText(statusText.c_str(), false, forced);
}

// True means text holds the reason the ability fails on this hex; false leaves text untouched. The
// first failing check decides, so lack of shots is reported before cursed ground.
bool combatManager::GetAbilityHoverText(std::string& text, const type_battle_stack& active) {
  const int kind = active.kind;
  if (kind != kKindResurrects && kind != kKindRaisesDead && kind != kKindCastsOnFriend) return false;
  const int h = hoveredHex;
  if (!IsHexOnField(h)) return false;
  const type_combat_hex& cell = hexes[h];
  const type_battle_stack* target = cell.GetStack();
  if (!target && !(cell.flags & HEX_BLOCKED)) {
    // A standing stack takes precedence over bodies. The count is capped to the arrays' size, and
    // the search runs from the last entry down, skipping the other side's dead.
    for (int i = std::min(cell.deadStacks, HEX_MAX_DEAD_STACKS) - 1; i >= 0; --i) {
      const int side = cell.deadSides[i], slot = cell.deadSlots[i];
      if (side == sideToAct && slot >= 0 && slot < BATTLE_SLOTS) {
        target = &stacks[side][slot];
        break;
      }
    }
  }
  if (!target || target->side != sideToAct) return false;
  // Kind 91 needs a stack still standing and kind 51 one that is gone; kind 13 accepts either,
  // since a standing stack may have losses to restore.
  if (kind == kKindCastsOnFriend && target->IsGone()) return false;
  if (kind == kKindRaisesDead && !target->IsGone()) return false;
  if (active.creature.shots == 0) {
    text = Line(active.count == 1 ? 697 : 698, {active.GetName()});
    return true;
  }
  if (cursedGround) {
    text = GeneralText(699);
    return true;
  }
  if (spellsForbidden) {
    text = GeneralText(700);
    return true;
  }
  if (EitherHeroWears(*this, ARTIFACT_NO_SPELLS)) {
    text = Line(700, {gArtifactTable[ARTIFACT_NO_SPELLS].name.c_str()});
    return true;
  }
  const bool living = (target->creature.flags & kCreatureLiving) != 0;
  if (kind == kKindResurrects) {
    if (target->startingCount <= target->count) return false;
    if (!living) {
      text = GeneralText(705);
      return true;
    }
    const int64_t hp = std::max(1, target->creature.hitPoints);
    // Each caster restores 100 hit points. Against creatures of 250, one caster gives 0 and the
    // text appears, while three give 300 / 250 = 1 and it does not. Losses are at least 1 here, so
    // the cap never causes the zero.
    const int64_t restore = std::min<int64_t>(static_cast<int64_t>(active.count) * 100 / hp,
                                              static_cast<int64_t>(target->startingCount) - target->count);
    if (restore > 0) return false;
    text = Line(active.count == 1 ? 706 : 707, {active.GetName(), target->GetName()});
    return true;
  }
  if (kind == kKindRaisesDead) {
    if (!living) {
      text = Line(702, {gCreatureTable[kRaisedKind].pluralName.c_str()});
      return true;
    }
    const int64_t raisedHp = std::max(1, gCreatureTable[kRaisedKind].hitPoints);
    // The pool is the smaller of the fallen stack's full hit points and 50 per caster: ten dead of
    // 6 points and two casters give min(60, 100) = 60. Dividing by the raised kind's hit points
    // must yield at least one creature, or the text appears.
    const int64_t pool = std::min<int64_t>(static_cast<int64_t>(target->startingCount) * target->creature.hitPoints,
                                           static_cast<int64_t>(active.count) * 50);
    if (std::min<int64_t>(target->startingCount, pool / raisedHp) > 0) return false;
    text = Line(target->count == 1 ? 703 : 704, {target->GetName(), gCreatureTable[kRaisedKind].pluralName.c_str()});
    return true;
  }
  if (!KindImmuneToAbilitySpell(target->kind)) return false;
  // The kind is checked again because KindImmuneToAbilitySpell also returns true for kinds outside
  // the table.
  text = Line(181, {IsCreatureKind(target->kind) ? gCreatureTable[target->kind].pluralName.c_str() : "",
                    gSpellTable[kAbilitySpell].name.c_str()});
  return true;
}

void combatManager::GetAbilityStatusText(std::string& text, const type_battle_stack& active, int hex) {
  // Must come before the hex lookup below. An unlisted kind, by contrast, leaves text as the
  // caller passed it, which BuildActionStatus has already cleared.
  if (!IsHexOnField(hex)) {
    text.clear();
    return;
  }
  const int side = active.GetControllingSide();
  const type_battle_stack* there = hexes[hex].GetStack();
  switch (active.kind) {
    case kKindResurrects: {
      const type_battle_stack* raised =
          gSpellEffectHooks.findResurrectionTarget ? gSpellEffectHooks.findResurrectionTarget(side, hex, true) : nullptr;
      text = Line(300, {raised ? raised->GetName() : ""});
      break;
    }
    case kKindAbilityOnStack:
      text = Line(302, {there ? there->GetName() : ""});
      break;
    case kKindRaisesDead: {
      const type_battle_stack* corpse =
          gSpellEffectHooks.findLivingCorpseAt ? gSpellEffectHooks.findLivingCorpseAt(side, hex) : nullptr;
      text = Line(301, {corpse ? corpse->GetName() : ""});
      break;
    }
    case kKindCastsOnFriend:
      text = Line(28, {gSpellTable[kAbilitySpell].name.c_str(), there ? there->GetName() : ""});
      break;
    default:
      break;
  }
}
