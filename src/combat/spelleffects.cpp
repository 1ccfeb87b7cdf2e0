/*
 * Carries out what lasting spells do to a battle stack: applying, renewing, counting down and
 * ending effects, along with death, cure, berserk behaviour and creatures' spell-like abilities.
 * Effects live in parallel per-stack records (duration, level, count and list) that have to agree.
 * ApplySpellEffect stores the amount it changes and RemoveSpellEffect gives that same amount back,
 * so their switch rows must be edited in pairs. StartRound and StartTurn drive the countdowns,
 * while casting, raising, searching and showing go through gSpellEffectHooks. Random draws come
 * from BattleRand, so the number and order of draws are part of the rules.
 */
#include "combat/spelleffects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "adventure/searcharray.h"
#include "ai/aicombat.h"
#include "base/saturate.h"
#include "combat/battlerandom.h"
#include "combat/combatmgr.h"
#include "combat/resistance.h"
#include "combat/spell.h"
#include "combat/spellcast.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "render/csprite.h"
#include "shell/vorlix.h"

namespace {
// These adapters look up gpCombatManager when called, not when installed, so they can be put into
// the hooks before a battle exists; without one they find nothing or do nothing.
type_battle_stack* FindLivingCorpseRule(int side, int hex) {
  return gpCombatManager ? gpCombatManager->FindLivingCorpseAt(side, hex) : nullptr;
}
type_battle_stack* FindResurrectionTargetRule(int side, int hex, bool abilityCaster) {
  return gpCombatManager ? gpCombatManager->FindResurrectionTarget(side, hex, abilityCaster) : nullptr;
}
void RaiseStackRule(type_battle_stack& target, int hitPoints, bool temporary) {
  if (gpCombatManager) gpCombatManager->RaiseStack(target, hitPoints, temporary);
}
void RaiseCorpseAbilityRule(type_battle_stack& raiser, type_battle_stack& corpse) {
  if (gpCombatManager) gpCombatManager->RaiseCorpseAbility(raiser, corpse);
}
// The round's and the turn's notices go to the combat screen's status log like every other line.
void AnnounceCastRule(int spell, const type_battle_stack& stack) {
  if (gpCombatManager) gpCombatManager->AnnounceCast(true, spell, &stack);
}
void AddLogTextRule(const char* text) {
  if (gCombatHooks.addLogText) gCombatHooks.addLogText(text);
}
// Every stack of either side is a target of the flood (side -1), as far as 127 steps; a hex the flood
// did not mark stays out of reach.
void MarkReachCostsRule(const type_battle_stack& from, int costs[COMBAT_HEXES]) {
  // On the early returns the costs stay as the caller filled them. FindClosestStacks fills them
  // with -1, so a missing search means that nothing is reachable.
  if (!gpSearchArray || !gpCombatManager) return;
  // The search reads the stack and writes only its own cells and the hexes' reach marks.
  gpSearchArray->MarkReachableHexes(const_cast<type_battle_stack*>(&from), -1, 127, false, -1);
  if (!gpSearchArray->cells) return;
  for (int h = 0; h < COMBAT_HEXES; ++h)
    costs[h] = gpCombatManager->hexes[h].reachable ? gpSearchArray->cells[static_cast<size_t>(h)].cost : -1;
}
}  // namespace

// The casting and the aiming searches are the spell layer's own rules from the start.
SpellEffectHooks gSpellEffectHooks = [] {
  // Filled during static initialisation. The playEffect hook isn't set here, which is one reason
  // callers test hooks before using them.
  SpellEffectHooks hooks;
  hooks.castSpell = CastSpell;
  hooks.findLivingCorpseAt = FindLivingCorpseRule;
  hooks.findResurrectionTarget = FindResurrectionTargetRule;
  hooks.raiseStack = RaiseStackRule;
  hooks.raiseCorpseAbility = RaiseCorpseAbilityRule;
  hooks.markReachCosts = MarkReachCostsRule;
  hooks.announceCast = AnnounceCastRule;
  hooks.addLogText = AddLogTextRule;
  return hooks;
}();

namespace {

constexpr int kKindResurrector = 13;
constexpr int kKindRaiser = 51;
constexpr int kKindRaised = 48;
constexpr int kSpellBookSlot = 17;
// The effects Cure ends.
constexpr int kCuredEffects[] = {42, 45, 50, 52, 54, 59, 60, 61, 62, 70, 71, 73, 74, 75};

// Guards the per-effect arrays, which are indexed directly by spell id.
bool IsEffectId(int spell) {
  return spell >= 0 && spell < BATTLE_EFFECTS;
}

// No running battle counts as hidden, so callers that test this don't have to check the manager
// again before showing something.
bool IsHidden() {
  return !gpCombatManager || !gpCombatManager->presented;
}

int SpellValue(int spell, int skillLevel) {
  // The level is clamped to the four table columns, so level 5 reads column 3. The spell id isn't
  // checked here and must be a valid row.
  return gSpellTable[spell].values[std::clamp(skillLevel, 0, 3)];
}

float Share(int value) {
  // Table values are percentages: 30 becomes 0.3.
  return static_cast<float>(value) / 100.0f;
}

// A battle stack of the running battle standing in play (placed, not gone).
bool InPlay(const type_battle_stack& stack) {
  return stack.kind >= 0 && !stack.IsGone();
}

void RequestHeroAnimation(int side, int request) {
  if (!gpCombatManager || side < 0 || side >= BATTLE_SIDES) return;
  // The flags lie in one flat array with four entries per side: side 1 with request 2 sets entry
  // 6.
  gpCombatManager->heroAnimation[side * 4 + request] = 1;
}

bool CarriesSpellBook(const type_hero* hero) {
  return hero && hero->worn[kSpellBookSlot].id == ARTIFACT_SPELL_BOOK;
}

void LogText(int line, const char* name) {
  if (!gSpellEffectHooks.addLogText) return;
  const std::string text = FormatGeneralText(line, {name});
  gSpellEffectHooks.addLogText(text.c_str());
}

}  // namespace

// --- applying and ending effects ---------------------------------------------------------------

void type_battle_stack::ApplySpellEffect(int spell, int duration, int skillLevel, const type_hero* caster) {
  // Works in four steps: settle the duration, merely extend an effect that is already active,
  // otherwise store it and run its row, and finally count and list it. The amounts written by a
  // row are what RemoveSpellEffect later undoes.
  if (!IsEffectId(spell)) return;
  switch (spell) {
    case EFFECT_PERMANENT:
    case EFFECT_BERSERK:
    case EFFECT_BIND:
      // The passed duration is replaced for these three. Berserk, for one, is ended by
      // EndEffectsOnEvent(1).
      duration = EFFECT_DURATION_EVENT;
      break;
    case EFFECT_FRENZY:
      // StartTurn does this countdown, so the value depends on whether the stack's turn has
      // already begun. Cast on the active stack, 1 is removed at its next turn; cast on a waiting
      // one, 2 drops to 1 as its turn starts and is removed at the turn after. Either way it
      // covers one turn of its own.
      duration = gpCombatManager && gpCombatManager->GetActiveStack() == this ? 1 : 2;
      break;
    default:
      // A cast without power (a side without a hero) still lasts the round: an effect of 0 rounds would
      // be counted and listed yet not active.
      duration = std::max(duration, 1);
      break;
  }
  // Renewing takes the larger duration and level and returns before the rows, so stat changes
  // aren't added twice. With 3 rounds left, a cast of 5 gives 5 and a cast of 2 leaves 3.
  if (effectDuration[spell] > 0) {
    effectDuration[spell] = std::max(effectDuration[spell], duration);
    effectLevel[spell] = std::max(effectLevel[spell], skillLevel);
    return;
  }
  // Stored before the row (hypnotism's relinking reads it); counted and listed after it, so that the
  // effects a row ends leave the count and the list in step.
  effectDuration[spell] = duration;
  effectLevel[spell] = skillLevel;
  const int v = SpellValue(spell, skillLevel);
  // Evaluated just in the rows that call it; a cast without a hero has no specialty bonus.
  auto specialty = [&]() { return caster ? caster->GetSpellSpecialtyBonus(spell, creature.level, v) : 0; };
  const bool warMachine = IsWarMachine();
  switch (spell) {
    case kSpellShield:
      shieldFactor = Share(v);
      break;
    case kSpellAirShield:
      airShieldFactor = Share(v);
      break;
    case kSpellFireShield:
      fireShieldFactor = Share(v);
      break;
    case kSpellProtectionFromAir:
    case kSpellProtectionFromFire:
    case kSpellProtectionFromWater:
    case kSpellProtectionFromEarth:
      // The index is the spell id less 30, so the four ids have to run consecutively from 30 to
      // land on 0..3.
      protectionFactors[spell - 30] = Share(v);
      break;
    case EFFECT_WARD: {
      wardLevel = v;
      // The ward lifts the lower hostile spells already on the stack (not the creature abilities).
      const std::vector<int32_t> active = effectList;
      // Walks a copy, because RemoveSpellEffect erases from effectList and would invalidate the
      // loop. The ward itself isn't in the list yet.
      for (int id : active) {
        const type_spell& record = gSpellTable[id];
        if (record.level < v && record.targetSide == -1 && !(record.flags & SPELL_FLAG_ABILITY))
          RemoveSpellEffect(id);
      }
      break;
    }
    case kSpellBacklash:
      mirrorChance = v;
      break;
    case EFFECT_BLESS:
      // Bless and curse exclude each other. The call does nothing when the opposite effect isn't
      // active, so no test is needed.
      RemoveSpellEffect(EFFECT_CURSE);
      blessBonus = v;
      break;
    case EFFECT_CURSE:
      RemoveSpellEffect(EFFECT_BLESS);
      curseMalus = v;
      break;
    case kSpellBloodlust:
      bloodlust = v + specialty();
      break;
    case kSpellPrecision:
      precision = v + specialty();
      break;
    case EFFECT_WEAKNESS:
      // Capped at the present attack, which keeps the attack from dropping below 0 and records
      // exactly what was taken. Attack 4 with a weakness of 6 stores 4, and ending the effect
      // returns 4.
      weakness = std::min(v + specialty(), creature.attack);
      creature.attack -= weakness;
      break;
    case EFFECT_STONE_SKIN:
      stoneSkin = v + specialty();
      creature.defence += stoneSkin;
      break;
    case EFFECT_PRAYER:
      prayer = v + specialty();
      creature.attack += prayer;
      creature.defence += prayer;
      // War machines get the attack and defence but no speed; RemoveSpellEffect makes the same
      // exception and must go on matching it.
      if (!warMachine) creature.speed += prayer;
      break;
    case kSpellMirth:
      mirth = v;
      break;
    case kSpellSorrow:
      sorrow = v;
      break;
    case kSpellFortune:
      fortune = v + specialty();
      break;
    case kSpellMisfortune:
      misfortune = v;
      break;
    case EFFECT_HASTE:
      // For a war machine the row ends before it touches speed or the opposing slow, yet the
      // effect is still counted and listed below.
      if (warMachine) break;
      RemoveSpellEffect(EFFECT_SLOW);
      hasteBonus = v + specialty();
      creature.speed += hasteBonus;
      // Computed from the base time and not the current one, so that swapping between slow and
      // haste doesn't compound the factors.
      anim.walkTime = TruncToInt32(static_cast<float>(baseWalkTime) * 0.65f);
      break;
    case EFFECT_SLOW:
      if (warMachine) break;
      RemoveSpellEffect(EFFECT_HASTE);
      // Creature speed stays untouched here, unlike in haste: slow is kept as a factor, and just
      // the walking animation changes directly.
      slowFactor = Share(v);
      anim.walkTime = TruncToInt32(static_cast<float>(baseWalkTime) * 1.5f);
      break;
    case kSpellSlayer:
      slayerLevel = skillLevel;
      break;
    case EFFECT_FRENZY:
      frenzyFactor = Share(v);
      break;
    case EFFECT_COUNTERSTRIKE:
      // The extra retaliations are usable at once; the bonus is also remembered separately.
      retaliationsLeft += v;
      counterstrikeBonus = v;
      break;
    case EFFECT_BERSERK:
      RemoveSpellEffect(EFFECT_HYPNOTISED);
      break;
    case EFFECT_HYPNOTISED:
      RemoveSpellEffect(EFFECT_BERSERK);
      // The controlling side changed: the auras follow it.
      UnlinkAuras();
      LinkAuras();
      break;
    case kSpellForget:
      forgetfulnessLevel = skillLevel;
      break;
    case EFFECT_BLIND:
      blindRetaliationFactor = Share(v);
      break;
    case EFFECT_POISON:
      // Takes a tenth of the full hit points, down to half at the lowest. StartRound repeats the
      // step while the poison lasts.
      hitPointFactor = std::max(0.5f, hitPointFactor - 0.1f);
      RecomputeHitPoints();
      break;
    case EFFECT_DISEASE:
      // Takes at most 2 and no more than there is: a defence of 1 gives up 1, and that 1 is what
      // comes back later.
      diseaseDefence = std::min(creature.defence, 2);
      diseaseAttack = std::min(creature.attack, 2);
      creature.defence -= diseaseDefence;
      creature.attack -= diseaseAttack;
      break;
    case EFFECT_AGING:
      RecomputeHitPoints();
      break;
    default:
      break;
  }
  ++effectCount;
  effectList.push_back(spell);
  VORLIX_ASSERT(effectCount == static_cast<int32_t>(effectList.size()));
}

void type_battle_stack::RemoveSpellEffect(int spell) {
  // Being harmless for inactive, permanent or out-of-range ids lets callers end effects without
  // testing for them first.
  if (!IsEffectId(spell) || effectDuration[spell] < 1 || spell == EFFECT_PERMANENT) return;
  --effectCount;
  // Zeroed before the rows, so that relinking auras and recomputing hit points run with the effect
  // already off.
  effectDuration[spell] = 0;
  const bool warMachine = IsWarMachine();
  switch (spell) {
    case EFFECT_WEAKNESS:
      creature.attack += weakness;
      break;
    case EFFECT_STONE_SKIN:
      creature.defence -= stoneSkin;
      break;
    case EFFECT_PRAYER:
      creature.attack -= prayer;
      creature.defence -= prayer;
      if (!warMachine) creature.speed -= prayer;
      break;
    case EFFECT_HASTE:
      if (warMachine) break;
      creature.speed -= hasteBonus;
      // Going straight back to the base time is right because haste and slow end each other when
      // applied, so no second factor is left to keep.
      anim.walkTime = baseWalkTime;
      break;
    case EFFECT_SLOW:
      anim.walkTime = baseWalkTime;
      break;
    case EFFECT_HYPNOTISED:
      UnlinkAuras();
      LinkAuras();
      break;
    case EFFECT_BIND: {
      const type_stack_link self = Link();
      // A binding is recorded at both ends. This stack is taken out of the binders' lists before
      // its own list is emptied, or they would go on listing a stack that is free.
      for (type_stack_link binder : boundBy) {
        if (type_battle_stack* b = GetLinkedStack(binder)) RemoveStackFromList(b->binds, self);
      }
      boundBy.clear();
      break;
    }
    case EFFECT_DISEASE:
      creature.attack += diseaseAttack;
      creature.defence += diseaseDefence;
      break;
    case EFFECT_AGING:
      RecomputeHitPoints();
      break;
    default:
      break;
  }
  auto it = std::find(effectList.begin(), effectList.end(), spell);
  if (it != effectList.end()) effectList.erase(it);
  VORLIX_ASSERT(effectCount == static_cast<int32_t>(effectList.size()));
}

void type_battle_stack::RemoveAllSpellEffects() {
  // Goes through the ids and not through effectList, which shrinks with each removal. The
  // permanent effect survives.
  for (int id = 0; id < BATTLE_EFFECTS; ++id) {
    if (id != EFFECT_PERMANENT && effectDuration[id] > 0) RemoveSpellEffect(id);
  }
}

void type_battle_stack::EndEffectsOnEvent(int event) {
  // Event 1 ends berserk, and event 2 ends blindness, stone and paralysis; other numbers do
  // nothing.
  if (event == 1) {
    RemoveSpellEffect(EFFECT_BERSERK);
  } else if (event == 2) {
    RemoveSpellEffect(EFFECT_BLIND);
    RemoveSpellEffect(EFFECT_STONE);
    RemoveSpellEffect(EFFECT_PARALYSED);
  }
}

bool type_battle_stack::EffectsConsistent() const {
  // Equal totals alone wouldn't show a duplicate or stray entry, so three checks work together:
  // count against list length, each active effect listed exactly once, and active effects against
  // the count. One active effect with a list of two and a count of 2 fails at the last.
  if (effectCount != static_cast<int32_t>(effectList.size())) return false;
  int active = 0;
  for (int id = 0; id < BATTLE_EFFECTS; ++id) {
    if (effectDuration[id] <= 0) continue;
    ++active;
    if (std::count(effectList.begin(), effectList.end(), id) != 1) return false;
  }
  return active == effectCount;
}

// --- rounds and turns ----------------------------------------------------------------------------

void type_battle_stack::CountDownEffects() {
  for (int id = 0; id < BATTLE_EFFECTS; ++id) {
    // Frenzy counts down at the stack's own turn instead.
    if (id == EFFECT_FRENZY || effectDuration[id] <= 0) continue;
    // An effect with one round left ends through RemoveSpellEffect, so its stat changes are
    // undone. A duration of 3 goes to 2, then 1, and ends at the third countdown.
    if (effectDuration[id] == 1) {
      RemoveSpellEffect(id);
    } else {
      --effectDuration[id];
    }
  }
  // A negative value is left alone and so never reaches the 0 at which StartRound kills the stack.
  if (lifeRounds > 0) --lifeRounds;
}

void type_battle_stack::StartRound() {
  if (count <= 0) return;
  creature.flags &= ~static_cast<uint32_t>(STACK_ROUND_BITS);
  turnStarted = 0;
  ResetRetaliations();
  // Tactics rounds reset the round's flags and retaliations but stop here, so they use up no spell
  // durations or life rounds.
  if (gpCombatManager && gpCombatManager->tacticsPhase) return;
  CountDownEffects();
  if (HasEffect(EFFECT_POISON)) {
    const int32_t before = creature.hitPoints;
    hitPointFactor = std::max(0.5f, hitPointFactor - 0.1f);
    RecomputeHitPoints();
    // Once the factor has reached its floor the hit points no longer fall, and the stack is
    // neither marked as hit nor announced. The marks are set in hidden battles too; just the
    // showing is skipped.
    if (creature.hitPoints < before) {
      hitMarker = 1;
      wasHit = 1;
      if (!IsHidden()) {
        if (gSpellEffectHooks.announceCast) gSpellEffectHooks.announceCast(EFFECT_POISON, *this);
        // Reaction animation 67 with "Poison.wav", waited for.
        if (gSpellEffectHooks.playEffect) gSpellEffectHooks.playEffect(67, "Poison.wav", *this);
      }
    }
  }
  // Checked after the countdown, so a stack with 1 life round left dies at the start of this
  // round. Stacks without a limit hold a negative number.
  if (lifeRounds == 0) Kill();
}

void type_battle_stack::StartTurn() {
  // Runs once per round even if the stack becomes active again; StartRound clears the mark.
  if (turnStarted) return;
  turnStarted = 1;
  // The defend bonus lasts until the stack's next turn. Clearing the flag along with it keeps the
  // bonus from being subtracted twice.
  if (creature.flags & STACK_DEFENDING) {
    creature.defence -= defendBonus;
    creature.flags &= ~static_cast<uint32_t>(STACK_DEFENDING);
  }
  if (gpCombatManager && gpCombatManager->tacticsPhase) return;
  if ((kind == 60 || kind == 61) && damage > 0) {
    damage = 0;
    if (!IsHidden()) {
      // The log line differs for a single creature and for several.
      LogText(count == 1 ? 371 : 372, GetName());
      if (gSpellEffectHooks.playEffect) gSpellEffectHooks.playEffect(79, "Regener.wav", *this);
    }
  }
  if (effectDuration[EFFECT_FRENZY] > 1) {
    --effectDuration[EFFECT_FRENZY];
  } else if (effectDuration[EFFECT_FRENZY] == 1) {
    RemoveSpellEffect(EFFECT_FRENZY);
  }
}

// --- death and cure ------------------------------------------------------------------------------

void type_battle_stack::Kill() {
  // Returning for a stack already gone makes repeated calls harmless. The hypnosis test must come
  // before the effects are cleared, and the corpse must be recorded before the hexes are freed.
  if (IsGone()) return;
  UnlinkAuras();
  ReleaseBindings();
  if (!HasEffect(EFFECT_HYPNOTISED)) {
    // Drawn in hidden battles too, so that a shown and a hidden battle draw alike.
    const int r = BattleRand("kill portrait") % 100 + 1;
    // The first draw gives 1..100, so the stack's own side gets its request in 59 of 100 cases.
    // Otherwise a second draw gives the other side its request in 79 of 100, about 32 in 100
    // overall. A hypnotised stack draws nothing.
    if (r < 60) {
      RequestHeroAnimation(side, HERO_ANIM_REQUEST_A);
    } else {
      const int r2 = BattleRand("kill portrait") % 100 + 1;
      if (r2 < 80) RequestHeroAnimation(1 - side, HERO_ANIM_REQUEST_B);
    }
  }
  RemoveAllSpellEffects();
  creature.flags |= CREATURE_GONE;
  dying = 0;
  if (gpCombatManager && IsHexOnField(hex)) {
    // Summoned and corpseless stacks leave nothing to raise; they are marked as vanished instead
    // of being added to the hexes' dead.
    if (creature.flags &
        (static_cast<uint32_t>(CREATURE_SUMMONED) | static_cast<uint32_t>(STACK_NO_CORPSE))) {
      if (slot >= 0 && slot < BATTLE_ARMY_SLOTS && side >= 0 && side < BATTLE_SIDES) {
        gpCombatManager->vanished[side][slot] = 1;
        gpCombatManager->someVanished = 1;
      }
    } else {
      const int second = GetSecondHex();
      const bool twoHexes = second != hex && IsHexOnField(second);
      // Each corpse entry keeps which half of the body lay there, so a raising spell can tell whether the
      // other half still has room. A body lies whole or not at all: a full hex under either half keeps
      // the corpse off both.
      type_combat_hex* cells = gpCombatManager->hexes;
      auto hasRoom = [](const type_combat_hex& cell) {
        return cell.deadStacks >= 0 && cell.deadStacks < HEX_MAX_DEAD_STACKS;
      };
      if (hasRoom(cells[hex]) && (!twoHexes || hasRoom(cells[second]))) {
        cells[hex].AddDeadStack(side, slot, cells[hex].twoHexPart);
        if (twoHexes) cells[second].AddDeadStack(side, slot, cells[second].twoHexPart);
      }
    }
    // A vanishing stack frees its hexes as a fallen one does: a clone whose rounds ran out at a round's
    // start has no reaction to clear them later.
    highlighted = 0;
    gpCombatManager->highlightedHex = -1;
    // Comes after the corpse entries, which read twoHexPart from the hexes while the stack still
    // occupies them.
    gpCombatManager->ClearStackHexes(*this);
  }
  if (cloneSource >= 0 && cloneSource < BATTLE_SLOTS && gpCombatManager) {
    // The original forgets its clone, so that its clone field doesn't go on pointing at a dead
    // stack.
    gpCombatManager->stacks[side][cloneSource].clone = -1;
    cloneSource = -1;
  }
  if (clone >= 0 && clone < BATTLE_SLOTS && gpCombatManager) {
    type_battle_stack& copy = gpCombatManager->stacks[side][clone];
    // The link is cut before the copy dies, and the copy's own Kill clears its link back. A clone
    // therefore falls together with its original, without the two calling each other endlessly.
    clone = -1;
    copy.count = 0;
    copy.Kill();
  }
}

void type_battle_stack::Cure(int skillLevel, int power, const type_hero* caster) {
  // Restores the hit points that poison took; ending an effect through RemoveSpellEffect doesn't
  // reset this factor.
  hitPointFactor = 1.0f;
  RecomputeHitPoints();
  for (int id : kCuredEffects) RemoveSpellEffect(id);
  const type_spell& cure = gSpellTable[kSpellCure];
  // Power times factor plus the level's value, in 64 bits so that a large power can't overflow.
  // For example, power 4, factor 5 and value 10 heal 30.
  int64_t heal = static_cast<int64_t>(power) * cure.powerFactor + cure.values[std::clamp(skillLevel, 0, 3)];
  if (caster && caster->id >= 0 && caster->id < HERO_COUNT) {
    const type_hero_specialty& specialty = gHeroSpecialtyTable[caster->id];
    if (specialty.kind == SPECIALTY_SPELL && specialty.subject == kSpellCure) {
      // The specialty adds 3% per whole step of hero level over creature level plus one, rounded
      // up. Hero level 12 and creature level 2 give 12 / 3 = 4 steps, so a heal of 30 gains
      // ceil(3.6) = 4. The lower bound of 1 prevents a division by zero.
      const int share = caster->heroLevel / std::max(1, creature.level + 1);
      heal += static_cast<int64_t>(std::ceil(static_cast<float>(share) * static_cast<float>(heal) * 0.03f));
    }
  }
  // The top creature only: cure raises no dead.
  damage = static_cast<int32_t>(std::max<int64_t>(0, damage - heal));
}

// --- berserk ---------------------------------------------------------------------------------------

bool type_battle_stack::CanShoot() const {
  // Decided first, so a ballista needs no shots left and isn't stopped by neighbouring enemies.
  if (kind == CREATURE_BALLISTA) return true;
  if (!(creature.flags & CREATURE_SHOOTS) || creature.shots <= 0) return false;
  // The level stays in the record after the effect ends; only the effect while it lasts stops the shots.
  if (HasEffect(kSpellForget) && forgetfulnessLevel >= 2) return false;
  return !IsEngaged(nullptr);
}

void type_battle_stack::FindClosestStacks(type_stack_list& out) const {
  out.clear();
  if (!gpCombatManager) return;
  // Shooters measure plain hex distance, since they needn't walk. Others measure by movement cost
  // when the search hook is there, and by distance when it isn't.
  const bool shoots = CanShoot();
  const bool searched = !shoots && gSpellEffectHooks.markReachCosts;
  int costs[COMBAT_HEXES];
  if (searched) {
    std::fill(std::begin(costs), std::end(costs), -1);
    gSpellEffectHooks.markReachCosts(*this, costs);
  }
  int best = -1;
  for (int s = 0; s < BATTLE_SIDES; ++s) {
    for (int i = 0; i < BATTLE_SLOTS; ++i) {
      const type_battle_stack& other = gpCombatManager->stacks[s][i];
      // Stacks of both sides are candidates, because a berserk stack attacks whatever is nearest.
      if (&other == this || !InPlay(other)) continue;
      int distance = GetHexDistance(hex, other.hex);
      if (searched) {
        if (!IsHexOnField(other.hex) || costs[other.hex] < 0) continue;
        distance = costs[other.hex];
      }
      // A strictly nearer stack restarts the list and equal ones are added: distances 5, 3, 3, 4
      // leave the two at 3.
      if (best < 0 || distance < best) {
        out.clear();
        best = distance;
      }
      if (distance == best) out.push_back(other.Link());
    }
  }
}

void type_battle_stack::ChooseBerserkAction() {
  if (!gpCombatManager) return;
  type_stack_list candidates;
  FindClosestStacks(candidates);
  combatManager& manager = *gpCombatManager;
  if (candidates.empty()) {
    manager.pendingAction = BATTLE_ACTION_SKIP;
    return;
  }
  size_t pick = 0;
  // A single candidate uses no random number; drawing one anyway would shift the results of later
  // draws.
  if (candidates.size() >= 2) pick = static_cast<size_t>(BattleRand("berserk target")) % candidates.size();
  type_battle_stack* target = GetLinkedStack(candidates[pick]);
  if (!target) return;
  if (CanShoot()) {
    manager.pendingAction = BATTLE_ACTION_SHOOT;
    manager.actionParameters[0] = -1;
    manager.actionParameters[1] = target->hex;
    manager.actionParameters[2] = -1;
    // The hero of the stack's side reacts when the shot goes at one of that side's own stacks.
    if (target->side == side) RequestHeroAnimation(side, HERO_ANIM_REQUEST_A);
    return;
  }
  AIMoveToAttack(*this, *target);
}

// --- usefulness ------------------------------------------------------------------------------------

bool SideHasMeleeFighter(int side) {
  if (!gpCombatManager || side < 0 || side >= BATTLE_SIDES) return false;
  for (const type_battle_stack& s : gpCombatManager->stacks[side]) {
    if (!InPlay(s) || s.IsIncapacitated()) continue;
    // Machines are passed over before the shooting test, which would otherwise count one that
    // can't shoot as a fighter. A shooter that is engaged or out of shots does count.
    if (s.kind == CREATURE_BALLISTA || s.kind == CREATURE_FIRST_AID_TENT || s.kind == CREATURE_AMMO_CART)
      continue;
    if (!s.CanShoot()) return true;
  }
  return false;
}

bool SideHasShooter(int side) {
  if (!gpCombatManager || side < 0 || side >= BATTLE_SIDES) return false;
  for (const type_battle_stack& s : gpCombatManager->stacks[side]) {
    if (!InPlay(s) || s.IsIncapacitated()) continue;
    // A ballista counts here, as CanShoot accepts it outright.
    if (s.CanShoot()) return true;
  }
  return false;
}

bool SideHasSlayerTarget(int side) {
  if (!gpCombatManager || side < 0 || side >= BATTLE_SIDES) return false;
  for (const type_battle_stack& s : gpCombatManager->stacks[side]) {
    if (s.kind >= 0 && (s.creature.flags & STACK_SLAYER_TARGET)) return true;
  }
  return false;
}

// Judged from the side to act. The general conditions come first (beneficial, not yet on the
// stack, some chance to succeed), and the switch then asks whether this battle gives the spell
// something to do.
bool IsSpellUsefulOnStack(int spell, const type_battle_stack& stack) {
  if (!gpCombatManager || spell < 0 || spell >= SPELL_TABLE_SIZE) return false;
  const combatManager& manager = *gpCombatManager;
  const int a = manager.sideToAct;
  if (!(gSpellTable[spell].flags & SPELL_FLAG_BENEFICIAL) || stack.HasEffect(spell)) return false;
  if (manager.GetSpellSuccessChance(spell, a, stack, false, false, false) <= 0.0f) return false;
  const int other = 1 - a;
  switch (spell) {
    case kSpellShield:
    case kSpellFireShield:
      return SideHasMeleeFighter(other);
    case kSpellAirShield:
      return SideHasShooter(other);
    case kSpellProtectionFromAir:
    case kSpellProtectionFromFire:
    case kSpellProtectionFromWater:
    case kSpellProtectionFromEarth:
    case kSpellWard:
    case kSpellBacklash:
      // Magic protections are worth casting just when the opposing hero carries a spell book.
      return other >= 0 && other < BATTLE_SIDES && CarriesSpellBook(manager.heroes[other]);
    case kSpellCure:
      return stack.damage > 0;
    case kSpellBloodlust:
      return !stack.CanShoot();
    case kSpellPrecision:
      return stack.CanShoot();
    case EFFECT_PRAYER:
      // Once the stack has acted this round, prayer no longer counts as useful.
      return !(stack.creature.flags & STACK_ACTED);
    case kSpellSlayer:
      return SideHasSlayerTarget(other);
    default:
      return true;
  }
}

int CountUsefulSpells(const type_battle_stack& stack) {
  int n = 0;
  // CastRandomUsefulSpell walks the same id range; both have to change together, or its pick could
  // miss.
  for (int id = 10; id < SPELL_HERO_SPELLS; ++id) n += IsSpellUsefulOnStack(id, stack) ? 1 : 0;
  return n;
}

int CastRandomUsefulSpell(int hex) {
  if (!gpCombatManager || !IsHexOnField(hex)) return -1;
  const type_battle_stack* stack = gpCombatManager->hexes[hex].GetStack();
  if (!stack) return -1;
  const int n = CountUsefulSpells(*stack);
  if (n == 0) return -1;
  // Picks the k-th useful spell, counting from 1, without a draw when there is just one. With 3
  // useful spells a draw of 7 gives 7 % 3 + 1 = 2, the second in id order.
  const int k = n == 1 ? 1 : BattleRand("useful spell") % n + 1;
  int seen = 0, spell = -1;
  for (int id = 10; id < SPELL_HERO_SPELLS && spell < 0; ++id) {
    if (IsSpellUsefulOnStack(id, *stack) && ++seen == k) spell = id;
  }
  // Cast as a creature ability with no second hex, at skill level 2 and power 6.
  if (spell >= 0 && gSpellEffectHooks.castSpell) gSpellEffectHooks.castSpell(spell, hex, true, -1, 2, 6);
  return spell;
}

// --- spell-like abilities --------------------------------------------------------------------------

bool type_battle_stack::CanUseAbilityAt(int targetHex) const {
  // The shots serve as the ability's remaining uses; UseAbility spends one. The kinds accepted
  // here are the ones UseAbility acts on, so a new kind belongs in both switches.
  if (!gpCombatManager || creature.shots <= 0) return false;
  if (!gpCombatManager->CanCastSpells(GetControllingSide(), false)) return false;
  if (!IsHexOnField(targetHex)) return false;
  const type_battle_stack* target = gpCombatManager->hexes[targetHex].GetStack();
  switch (kind) {
    case kKindResurrector:
    case kKindRaiser:
      return CanRaiseAt(targetHex);
    case kKindRandomCaster:
      return target && CountUsefulSpells(*target) > 0;
    case kKindBloodlustCaster:
      return target && gpCombatManager->GetSpellSuccessChance(kSpellBloodlust, GetControllingSide(), *target,
                                                              false, true, true) > 0.0f;
    default:
      return false;
  }
}

bool type_battle_stack::CanRaiseAt(int targetHex) const {
  if (!gpCombatManager || (kind != kKindResurrector && kind != kKindRaiser) || creature.shots <= 0)
    return false;
  const int controlling = GetControllingSide();
  if (!gpCombatManager->CanCastSpells(controlling, false) || !IsHexOnField(targetHex)) return false;
  const type_battle_stack* target = nullptr;
  if (kind == kKindRaiser) {
    if (gSpellEffectHooks.findLivingCorpseAt)
      target = gSpellEffectHooks.findLivingCorpseAt(controlling, targetHex);
  } else if (gSpellEffectHooks.findResurrectionTarget) {
    target = gSpellEffectHooks.findResurrectionTarget(controlling, targetHex, true);
  }
  // Finding a corpse isn't enough: a raiser too weak to bring back one whole creature is refused.
  return target && GetRaiseAmount(*target) > 0;
}

int type_battle_stack::GetRaiseAmount(const type_battle_stack& target) const {
  const int64_t hitPoints = target.creature.hitPoints;
  if (kind == kKindResurrector) {
    if (hitPoints <= 0) return 0;
    // 100 hit points per creature in the stack, in whole creatures, capped by the losses. Three
    // casters make 300; at 35 hit points that is 8, but a target at 15 of its first 20 regains 5.
    const int64_t raised = static_cast<int64_t>(count) * 100 / hitPoints;
    return static_cast<int>(
        std::clamp<int64_t>(std::min<int64_t>(raised, target.startingCount - target.count), 0, INT32_MAX));
  }
  if (kind == kKindRaiser) {
    // The raised kind's hit points come from data: none raises nothing.
    const int64_t raisedHitPoints = gCreatureTable[kKindRaised].hitPoints;
    if (raisedHitPoints <= 0) return 0;
    // The pool is the smaller of the corpse's former total hit points and 50 per raising creature.
    // Four raisers offer 200, while a corpse of 10 creatures at 15 yields 150; if the raised kind
    // had 30 hit points, 5 would rise.
    const int64_t pool =
        std::min<int64_t>(target.startingCount * hitPoints, static_cast<int64_t>(count) * 50);
    return static_cast<int>(
        std::clamp<int64_t>(pool / raisedHitPoints, 0, std::max(0, target.startingCount)));
  }
  return 0;
}

void type_battle_stack::ResurrectAt(int targetHex) {
  if (!gSpellEffectHooks.findResurrectionTarget) return;
  type_battle_stack* target = gSpellEffectHooks.findResurrectionTarget(GetControllingSide(), targetHex, true);
  if (!target) return;
  if (gSpellEffectHooks.raiseStack) {
    // Passes hit points and not a number of creatures, unlike GetRaiseAmount. The 64-bit product
    // is capped before it is narrowed.
    const int64_t hitPoints = static_cast<int64_t>(count) * 100;
    gSpellEffectHooks.raiseStack(*target, static_cast<int>(std::min<int64_t>(hitPoints, INT32_MAX)), false);
  }
}

float GetAbilityAngle(const type_battle_stack& stack, int targetHex) {
  if (!gpCombatManager || !IsHexOnField(stack.hex) || !IsHexOnField(targetHex)) return 0.0f;
  const type_combat_hex& own = gpCombatManager->hexes[stack.hex];
  const type_combat_hex& target = gpCombatManager->hexes[targetHex];
  int centreX = own.x;
  // A two-hex body is centred between its hexes, so the start shifts 22 pixels towards the second
  // one.
  if (stack.IsTwoHex()) centreX += stack.GetSecondHex() > stack.hex ? 22 : -22;
  const int y = own.y - stack.bodyHeight / 2;
  // A target straight above or below would divide by zero; level with the start counts as above.
  if (target.x == centreX) return target.y <= y ? 90.0f : -90.0f;
  const double rise = -(static_cast<double>(target.y) - y);
  // The absolute distance gives targets to the left and right the same angle, and the rise is
  // negated because screen y grows downwards. A target 100 pixels aside and 100 higher gives 45
  // degrees.
  const double run = std::abs(static_cast<double>(target.x) - centreX);
  return static_cast<float>(std::atan(rise / run) * 180.0 / 3.14159265358979323846);
}

int ChooseAbilityGroup(float angle, const std::function<int(int group)>& framesInGroup) {
  // Steps 0, 1 and 2 stand for up, level and down. Exactly 25 is level and exactly -25 is down. An
  // angle of 45 asks for group 17 and falls back to 11 if the art has no frames there.
  const int step = angle > 25.0f ? 0 : angle > -25.0f ? 1 : 2;
  const int ability = 17 + step;
  if (framesInGroup && framesInGroup(ability) > 0) return ability;
  return 11 + step;
}

void type_battle_stack::UseAbility(int targetHex) {
  // A shown battle shows the ability's group and stays on its last frame; turning towards the target,
  // pacing the frames and the shot sound belong to the stack's drawing.
  if (gpCombatManager && gpCombatManager->presented) {
    const CSprite* art = sprite;
    group = ChooseAbilityGroup(GetAbilityAngle(*this, targetHex),
                               [art](int g) { return art ? art->GetFrameCount(g) : 0; });
    // The lower bound keeps the frame at 0 when there is no sprite or the group is empty.
    frame = std::max(0, sprite ? sprite->GetFrameCount(group) - 1 : 0);
    PlaySound(STACK_SOUND_SHOT);
  }
  // The use is spent before the effect and isn't returned if the target search then finds nothing,
  // so CanUseAbilityAt should be asked first.
  if (creature.shots > 0) --creature.shots;
  switch (kind) {
    case kKindResurrector:
      ResurrectAt(targetHex);
      break;
    case kKindRandomCaster:
      CastRandomUsefulSpell(targetHex);
      break;
    case kKindRaiser:
      if (gSpellEffectHooks.findLivingCorpseAt && gSpellEffectHooks.raiseCorpseAbility) {
        if (type_battle_stack* corpse = gSpellEffectHooks.findLivingCorpseAt(GetControllingSide(), targetHex))
          gSpellEffectHooks.raiseCorpseAbility(*this, *corpse);
      }
      break;
    case kKindBloodlustCaster:
      if (gSpellEffectHooks.castSpell)
        gSpellEffectHooks.castSpell(kSpellBloodlust, targetHex, true, -1, 2, 6);
      break;
    default:
      break;
  }
}
