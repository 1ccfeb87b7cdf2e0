/*
 * Works out how likely a spell is to take hold on a battle stack, and how much damage is left
 * after creature traits and protection effects. GetSpellEffectFactor judges a spell against a
 * creature kind and the two heroes; GetSpellSuccessChance first applies the rules that need the
 * live battlefield, then multiplies that factor in. RollSpellSuccess turns the chance into a whole
 * percent and draws against it. Chances are shares from 0 to 1, and most rules end the question
 * early by returning 0, so the order of the checks matters. The two damage functions stand apart
 * from the chance and only scale a number handed to them.
 */
#include "combat/resistance.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/saturate.h"
#include "combat/battlerandom.h"
#include "combat/battlestack.h"
#include "combat/combatmgr.h"
#include "combat/spell.h"
#include "game/creature.h"
#include "game/hero.h"
#include "game/herotables.h"

namespace {

// Creature ability bits the resistance rules read.
constexpr uint32_t kLiving = 0x10;
constexpr uint32_t kMindImmune = 0x400;
constexpr uint32_t kFireImmune = 0x4000;

// Guards every index into gSpellTable, so it has to run before a spell's record is read.
bool IsSpell(int spell) {
  return spell >= 0 && spell < SPELL_TABLE_SIZE;
}

// A null hero wears nothing, which lets callers pass a side without a hero.
bool Wears(const type_hero* hero, int artifact) {
  return hero && hero->IsWearing(artifact);
}

// A share kept inside 0..1; NaN counts as nothing.
float ClampShare(float share) {
  // std::clamp would hand NaN straight back, and SpellChancePercent would then convert it to int,
  // which is undefined.
  if (std::isnan(share)) return 0.0f;
  return std::clamp(share, 0.0f, 1.0f);
}

// The per-spell rules that end the factor at 0 whoever casts (immunities no artifact lifts).
bool SpellBarredForKind(int spell, int kind, uint32_t f, const type_hero* target) {
  // The kind indexes gCreatureTable unchecked here; GetSpellEffectFactor has already validated it.
  const bool undead = (f & CREATURE_UNDEAD) != 0;
  const bool noDamage = gCreatureTable[kind].damageHigh == 0;
  const bool shooter = (f & CREATURE_SHOOTS) != 0;
  switch (spell) {
    case kSpellLightningBolt:
    case kSpellChainLightning:
      return Wears(target, 106);
    case kSpellDeathRipple:
      return undead || Wears(target, 103);
    case kSpellSacredBreath:
      return !undead || Wears(target, 104);
    case kSpellResurrection:
      return undead;
    case kSpellAnimateDead:
      return !undead;
    case kSpellBless:
      return undead || noDamage;
    case kSpellCurse:
      return undead || noDamage || Wears(target, 102);
    case kSpellPrecision:
      return !shooter;
    case kSpellMirth:
    case kSpellSorrow:
      return (f & CREATURE_NO_MORALE) != 0;
    case kSpellFortune:
    case kSpellMisfortune:
    case kSpellSlayer:
      return noDamage;
    case kSpellBerserk:
      return Wears(target, 100);
    case kSpellHypnotise:
      return Wears(target, 105);
    case kSpellForget:
      return Wears(target, 107) || !shooter;
    case kSpellBlind:
      return Wears(target, 101) || kind == 70 || kind == 71 || undead;
    case kSpellStoneGaze:
      return kind == 70 || kind == 71;
    case kSpellPoison:
      return !(f & kLiving) || kind == 30 || kind == 31;
    default:
      return false;
  }
}

// The kind's own immunity (0) or partial resistance; 1 for the rest.
float KindShare(int spell, int kind) {
  // A result of exactly 0 means immunity and makes the caller stop; anything between 0 and 1 is a
  // partial share that hero resistance lowers further.
  const int level = gSpellTable[spell].level;
  switch (kind) {
    case 16:
      return 0.8f;
    case 17:
      return 0.6f;
    case 26:
    case 82:
      // Kinds 26 and 82 shrug off levels up to 3, so a level 4 spell gets through; kind 27 below
      // needs level 5.
      return level <= 3 ? 0.0f : 1.0f;
    case 27:
      return level <= 4 ? 0.0f : 1.0f;
    case 83:
      return 0.0f;
    case 112:
      return spell == kSpellMeteor || spell == kSpellBlind ? 0.0f : 1.0f;
    case 113:
      return spell == kSpellLightningBolt || spell == kSpellChainLightning || spell == kSpellFireStorm ? 0.0f
                                                                                                       : 1.0f;
    case 115:
      return spell == kSpellIceBolt || spell == kSpellFrostRing ? 0.0f : 1.0f;
    default:
      return 1.0f;
  }
}

bool HasSpellSpecialty(const type_hero* hero, int spell) {
  // The hero id is range checked because it indexes the specialty table directly.
  if (!hero || hero->id < 0 || hero->id >= HERO_COUNT) return false;
  const type_hero_specialty& specialty = gHeroSpecialtyTable[hero->id];
  return specialty.kind == SPECIALTY_SPELL && specialty.subject == spell;
}

// hero level / (creature level + 1), the division guarded against a level of -1 or less from data.
int LevelShare(const type_hero& hero, int creatureLevel) {
  // Whole-number division: a level 9 hero against creature level 3 gives 9 / 4 = 2, and a hero
  // level below the divisor gives 0.
  return hero.heroLevel / std::max(1, creatureLevel + 1);
}

bool HasAnyEffect(const type_battle_stack& stack, bool friendlyOnly) {
  // Ids below 10 are not looked at. With friendlyOnly, an effect counts only when its spell has a
  // positive targetSide.
  for (int id = 10; id < SPELL_TABLE_SIZE; ++id) {
    if (!stack.HasEffect(id)) continue;
    if (!friendlyOnly || gSpellTable[id].targetSide > 0) return true;
  }
  return false;
}

}  // namespace

float GetSpellEffectFactor(int spell, int kind, const type_hero* caster, const type_hero* target) {
  if (!IsSpell(spell) || !IsCreatureKind(kind)) return 0.0f;
  const type_spell& record = gSpellTable[spell];
  const uint32_t f = gCreatureTable[kind].flags;
  if (spell == kSpellDispel) return Wears(target, ARTIFACT_NO_DISPEL) ? 0.0f : 1.0f;
  if ((f & CREATURE_WAR_MACHINE) && (record.flags & SPELL_FLAG_NOT_MACHINES)) return 0.0f;
  if (SpellBarredForKind(spell, kind, f, target)) return 0.0f;
  float factor = 1.0f;
  // This artifact on the caster lifts the mind, fire and kind immunities and the target hero's
  // resistance, but not the bars already applied above.
  if (!Wears(caster, ARTIFACT_IGNORE_RESIST)) {
    if ((record.flags & SPELL_FLAG_MIND) && ((f & kMindImmune) || Wears(target, ARTIFACT_MIND_WARD)))
      return 0.0f;
    if ((f & kFireImmune) && (record.schools & SCHOOL_FIRE)) return 0.0f;
    factor = KindShare(spell, kind);
    // Must return here: a friendly spell would otherwise reach the targetSide test below and come
    // out as 1 despite the immunity.
    if (factor == 0.0f) return 0.0f;
    // Hero resistance is subtracted, not multiplied: a kind share of 0.8 with a hero factor of 0.9
    // gives 0.8 - 0.1 = 0.7. The difference can fall below 0, which the final clamp catches.
    if (target) factor -= 1.0f - target->GetResistanceFactor();
  }
  // Partial resistance never weakens a friendly spell; only the outright zeros above can stop it.
  if (record.targetSide > 0) return 1.0f;
  return ClampShare(factor);
}

float combatManager::GetSpellSuccessChance(int spell, int side, const type_battle_stack& stack,
                                           bool ignoreSide, bool secondTarget, bool abilityCaster) const {
  if (!IsSpell(spell) || side < 0 || side >= BATTLE_SIDES) return 0.0f;
  const type_spell& record = gSpellTable[spell];
  const int controlling = stack.GetControllingSide();
  // The target hero and ownSide both follow the side controlling the stack, and the index is
  // checked since there may be no valid side.
  const type_hero* target = controlling >= 0 && controlling < BATTLE_SIDES ? heroes[controlling] : nullptr;
  const type_hero* caster = heroes[side];
  const bool ownSide = controlling == side;
  // The caster's school level for a spell; magic plains make everyone an expert.
  auto schoolLevel = [&](int id) {
    return magicPlains ? 3 : caster ? caster->GetSpellSchoolLevel(id, false) : 0;
  };

  // Either hero wearing the artifact blocks spells of level 3 and up for both sides.
  if (record.level >= 3 &&
      (Wears(heroes[0], ARTIFACT_NO_HIGH_SPELLS) || Wears(heroes[1], ARTIFACT_NO_HIGH_SPELLS)))
    return 0.0f;
  if (spell == kSpellDispel) {
    if (Wears(target, ARTIFACT_NO_DISPEL)) return 0.0f;
    if (magicPlains) return 1.0f;
    const int level = caster ? caster->GetSpellSchoolLevel(kSpellDispel, false) : 0;
    // Below school level 2 only the caster's own side can be dispelled. Level 2 reaches the other
    // side but still needs an effect to remove, while level 3 succeeds even with none.
    if (level < 2 && !ownSide) return 0.0f;
    if (level == 3) return 1.0f;
    return HasAnyEffect(stack, false) ? 1.0f : 0.0f;
  }
  if (spell == kSpellDispelAbility) {
    if (Wears(target, ARTIFACT_NO_DISPEL)) return 0.0f;
    return HasAnyEffect(stack, true) ? 1.0f : 0.0f;
  }
  // Only spells strictly below the ward's level are stopped, and abilities pass. Both dispels have
  // returned by now, so the ward does not hold them off.
  if (stack.HasEffect(kSpellWard) && record.level < stack.wardLevel && !(record.flags & SPELL_FLAG_ABILITY))
    return 0.0f;
  if (stack.IsGone() && spell != kSpellResurrection && spell != kSpellAnimateDead && spell != kSpellSacrifice)
    return 0.0f;
  if (stack.dying) return 0.0f;
  // The first target of a sacrifice must be on the caster's side even when ignoreSide is set.
  if (spell == kSpellSacrifice && !secondTarget && !ownSide) return 0.0f;
  if (!ignoreSide) {
    // Berserk is the one hostile spell allowed on the caster's own side; a targetSide of 0 passes
    // both tests.
    if (record.targetSide == -1 && ownSide && spell != kSpellBerserk) return 0.0f;
    if (record.targetSide == 1 && !ownSide) return 0.0f;
  }

  // Living and undead are read from the kind's table entry, while the clone and summoned bits
  // below come from the stack's own creature copy.
  const uint32_t f = IsCreatureKind(stack.kind) ? gCreatureTable[stack.kind].flags : 0;
  const int creatureLevel = stack.creature.level;
  const int64_t power = sidePower[side];
  switch (spell) {
    case kSpellWard:
      if (stack.creature.flags & CREATURE_CLONE) return 0.0f;
      break;
    case kSpellClone: {
      if (stack.creature.flags & CREATURE_CLONE) return 0.0f;
      if (stack.clone != -1) return 0.0f;
      const int level = schoolLevel(kSpellClone);
      if (creatureLevel + 1 > record.values[level]) return 0.0f;
      break;
    }
    case kSpellHypnotise: {
      const int level = schoolLevel(kSpellHypnotise);
      // Computed in 64 bits because power is int64_t, so a large power times the factor does not
      // overflow an int.
      const int64_t limit = power * record.powerFactor + record.values[level];
      int64_t bonus = 0;
      if (HasSpellSpecialty(caster, kSpellHypnotise)) {
        const float share = static_cast<float>(LevelShare(*caster, creatureLevel));
        // The specialty adds 3% of the limit per level share, rounded up: hero level 10 against
        // creature level 1 gives share 5, so a limit of 110 gains 16.5, taken as 17.
        bonus = static_cast<int64_t>(std::ceil(share * static_cast<float>(limit) * 0.03f));
      }
      if (stack.HasEffect(kSpellBacklash)) return 0.0f;
      if (static_cast<int64_t>(stack.creature.hitPoints) * stack.count > limit + bonus) return 0.0f;
      break;
    }
    case kSpellResurrection:
    case kSpellAnimateDead: {
      int64_t amount = 0;
      if (abilityCaster) {
        if (activeSide >= 0 && activeSide < BATTLE_SIDES && activeSlot >= 0 && activeSlot < BATTLE_SLOTS) {
          const type_battle_stack& active = stacks[activeSide][activeSlot];
          // An ability caster's strength depends on the active stack's size: 3 creatures of kind
          // 13 give 300, of another kind 150. Without a valid active stack the amount stays 0.
          amount = static_cast<int64_t>(active.count) * (active.kind == 13 ? 100 : 50);
        }
      } else {
        const int level = schoolLevel(spell);
        amount = power * record.powerFactor + record.values[level];
        if (caster) {
          // The bonus call gets a base narrowed to 32 bits by saturation, while the sum itself
          // stays in 64 bits.
          const auto base = SaturateToInt32(amount);
          amount += caster->GetSpellSpecialtyBonus(spell, creatureLevel, base);
        }
      }
      // A stack with no losses has nobody to bring back, and the amount must cover the hit points
      // of at least one creature.
      if (stack.count >= stack.startingCount) return 0.0f;
      if (stack.creature.hitPoints > amount) return 0.0f;
      break;
    }
    case kSpellSacrifice: {
      const bool living = (f & kLiving) != 0;
      const bool summoned = (stack.creature.flags & CREATURE_SUMMONED) != 0;
      // The second target must have losses to restore; the first must still have creatures and
      // must not be undead.
      if (secondTarget) {
        if (!living || summoned || stack.count >= stack.startingCount) return 0.0f;
      } else if (!living || summoned || (f & CREATURE_UNDEAD) || stack.count <= 0) {
        return 0.0f;
      }
      break;
    }
    default:
      break;
  }

  float chance = GetSpellEffectFactor(spell, stack.kind, caster, target);
  // Applied on top of the other resistances and only to spells that are not friendly: a factor of
  // 0.8 becomes 0.64.
  if (record.targetSide <= 0 && !stack.auraSources.empty()) chance *= 0.8f;
  return ClampShare(chance);
}

int SpellChancePercent(float chance) {
  const float share = ClampShare(chance);
  // One float product: a double product would give 2 for 0.03f, whose float lies just below 0.03.
  // Even in float, 0.53f and 0.59f land a few millionths below 53 and 59; the slack (far below a
  // hundredth of a percent) lets every whole percent p / 100 come back as p.
  const float percent = share * 100.0f + 0.0005f;
  return static_cast<int>(percent);
}

bool RollSpellSuccess(int spell, int side, const type_battle_stack& stack, bool ignoreSide,
                      bool abilityCaster) {
  // Drawn before the manager is checked, so a call uses up one random number either way. Rolls
  // start at 1, so with a non-negative draw 0 percent always fails and 100 always succeeds.
  const int roll = BattleRand("spell resist") % 100 + 1;
  if (!gpCombatManager) return false;
  const float chance =
      gpCombatManager->GetSpellSuccessChance(spell, side, stack, ignoreSide, true, abilityCaster);
  return roll <= SpellChancePercent(chance);
}

// Divisions drop the fraction, so 7 damage to kind 32 becomes 3 and anything under 20 to kind 117
// becomes 0.
int ModifySpellDamageForCreature(int damage, int spell, int kind) {
  switch (kind) {
    case 32:
      return damage / 2;
    case 33:
      return damage / 4;
    case 116:
      // Widened first because damage * 15 would overflow an int above roughly 143 million; 99
      // damage comes out as 14.
      return static_cast<int>(static_cast<int64_t>(damage) * 15 / 100);
    case 117:
      return damage / 20;
    case 112:
      return spell == kSpellLightningBolt || spell == kSpellChainLightning || spell == kSpellFireStorm
                 ? damage * 2
                 : damage;
    case 113:
      return spell == kSpellMeteor ? damage * 2 : damage;
    case 114:
      return spell == kSpellIceBolt || spell == kSpellFrostRing ? damage * 2 : damage;
    case 115:
      return spell == kSpellCombustion || spell == kSpellInferno || spell == kSpellFireStorm ? damage * 2
                                                                                             : damage;
    default:
      return damage;
  }
}

int ApplySpellProtection(int damage, int spell, const type_battle_stack& stack) {
  if (!IsSpell(spell)) return damage;
  const uint32_t schools = gSpellTable[spell].schools;
  // Earth first: a spell of several schools is reduced by the first protection that matches.
  static const struct {
    // The factor index does not follow the order of this list: protectionFactors holds air, fire,
    // water, earth at 0 to 3.
    uint32_t school;
    int effect;
    int factor;
  } kOrder[] = {{SCHOOL_EARTH, 33, 3}, {SCHOOL_AIR, 30, 0}, {SCHOOL_FIRE, 31, 1}, {SCHOOL_WATER, 32, 2}};
  for (const auto& p : kOrder) {
    // A matching school without its protection effect is passed over, so a later school can still
    // reduce the damage; two reductions never stack.
    if ((schools & p.school) && stack.HasEffect(p.effect)) {
      const float reduced = static_cast<float>(damage) * stack.protectionFactors[p.factor];
      // The fraction is cut off: 101 damage at a factor of 0.75 gives 75.
      return static_cast<int>(reduced);
    }
  }
  return damage;
}
