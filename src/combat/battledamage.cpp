// What one stack's strike or shot on another is worth: attack against defence, the damage roll, the
// bonuses and special attacks, both sides' multipliers, the damage taken, the fire shield's return,
// luck and morale, and the estimates of the computer player and the aiming display.
//
// A network battle stays the same on both machines only because both draw the same numbers in the same
// order: every draw here is its own statement, and an estimate never draws.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/format.h"
#include "base/saturate.h"
#include "combat/battlerandom.h"
#include "combat/battlestack.h"
#include "combat/combatmgr.h"
#include "combat/resistance.h"
#include "combat/spell.h"
#include "game/army.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/hero_armyinfo.h"
#include "game/herotables.h"
#include "game/town.h"
#include "render/sample.h"
#include "render/soundmgr_linux.h"
#include "shell/utils.h"

namespace {

// The spell whose expert value is the strength a paralysed stack answers with, in percent.
constexpr int kParalysisValueSpell = kSpellBlind;
constexpr uint32_t kStrikesTwice = 0x8000;

constexpr uint32_t kSlayerClassA = 0x80;
constexpr uint32_t kSlayerClassB = 0x100;
constexpr uint32_t kSlayerClassC = 0x200;
constexpr uint32_t kNoMeleePenalty = 0x1000;
constexpr uint32_t kNoFireShieldDamage = 0x4000;
constexpr int kFireShieldAnimation = 11;
// Defence lost by a stack standing in the moat.
constexpr int kMoatDefencePenalty = 3;

// Percent chances, indexed by the hero's artillery level; level 0 and a ballista without a hero
// share the first entry, which can never double.
constexpr int kBallistaDoubleChance[4] = {0, 50, 75, 100};
// Whole hundredths kept exact: a single-precision 0.05 lies just above it, and 5 % off 20 points would
// truncate to 18.
constexpr double kArmorerReduction[4] = {0.0, 0.05, 0.10, 0.15};

// General text lines.
constexpr int kLineLucky = 46;
constexpr int kLineDoubleOne = 366;
constexpr int kLineDoubleMany = 367;
constexpr int kLineHatredOne = 369;
constexpr int kLineHatredMany = 370;

bool Presented() {
  return gpCombatManager && gpCombatManager->presented;
}

// Text is dropped when the battle is not presented, when no log hook is set or when the line is
// empty, so callers need not test for these.
void LogLine(const std::string& text) {
  if (Presented() && gCombatHooks.addLogText && !text.empty()) gCombatHooks.addLogText(text.c_str());
}

void PlayEffect(int animation, const type_battle_stack& stack) {
  if (Presented() && gCombatHooks.playStackEffect) gCombatHooks.playStackEffect(animation, stack);
}

// Kills and the remainder of damage taken, as a strike and the fire shield both apply them.
int ApplyDamage(type_battle_stack& stack, int amount) {
  // At least 1, because it divides below; the sum is 64-bit so that a huge strike added to the
  // earlier wound cannot overflow.
  const int64_t hp = std::max(1, stack.creature.hitPoints);
  const int64_t total = static_cast<int64_t>(std::max(0, amount)) + stack.damage;
  // The earlier wound joins the new damage: with 10 hit points each, a wound of 4 and a hit for
  // 27, the total of 31 kills 3 and leaves a wound of 1.
  int64_t k = total / hp;
  // A clone stack vanishes whole at any hit, whatever the amount.
  if (stack.IsClone()) {
    k = stack.count;
    stack.damage = 0;
  } else {
    stack.damage = static_cast<int32_t>(total % hp);
  }
  stack.wasHit = 1;
  // Takes the count from before the losses, so it has to run ahead of the subtraction below.
  if (k > 0) stack.countShown = stack.count;
  // Overkill is cut to the creatures present, so the count never drops below zero and the returned
  // kills are real ones.
  k = std::min<int64_t>(k, std::max(0, stack.count));
  stack.count -= static_cast<int32_t>(k);
  if (stack.count <= 0) stack.dying = 1;
  // Being hit wakes a stack from blindness, stone and paralysis.
  stack.EndEffectsOnEvent(2);
  return static_cast<int>(k);
}

bool IsOpposedElemental(int attacker, int target) {
  return (attacker == 113 && target == 112) || (attacker == 112 && target == 113) ||
         (attacker == 115 && target == 114) || (attacker == 114 && target == 115);
}

// The id is tested before it indexes the specialty table, so a hero outside the table simply has
// no specialty.
bool IsSpellSpecialist(const type_hero& hero, int spell) {
  if (hero.id < 0 || hero.id >= HERO_COUNT) return false;
  return gHeroSpecialtyTable[hero.id].kind == SPECIALTY_SPELL && gHeroSpecialtyTable[hero.id].subject == spell;
}

int SpellValue(int spell, int level) {
  return gSpellTable[spell].values[level];
}

}  // namespace

// Hatred works both ways, so the order of the arguments does not matter; the pairs are 12 and 13
// with 54 and 55, 36 and 37 with 52 and 53, and 41 with 83.
bool AreHatedKinds(int a, int b) {
  auto oneWay = [](int x, int y) {
    return ((x == 12 || x == 13) && (y == 54 || y == 55)) || ((x == 36 || x == 37) && (y == 52 || y == 53)) ||
           (x == 41 && y == 83);
  };
  return oneWay(a, b) || oneWay(b, a);
}

// Builds the attack in steps, with frenzy last. Precision counts for shots only and bloodlust for
// melee only. Without a target the slayer bonus is left out.
int type_battle_stack::GetAttack(const type_battle_stack* target, bool ranged) const {
  int a = creature.attack;
  if (ranged && HasEffect(kSpellPrecision)) a += precision;
  if (!ranged && HasEffect(kSpellBloodlust)) a += bloodlust;
  if (HasEffect(kSpellSlayer) && target) {
    const uint32_t f = target->creature.flags;
    // The higher target classes need a higher slayer level: 0 is enough for the first, 2 for the
    // second and 3 for the third. The bonus of 8 is given once, however many classes match.
    if (((f & kSlayerClassA) && slayerLevel >= 0) || ((f & kSlayerClassB) && slayerLevel >= 2) ||
        ((f & kSlayerClassC) && slayerLevel >= 3)) {
      a += 8;
      if (const type_hero* hero = GetHero())
        a += hero->GetSpellSpecialtyBonus(kSpellSlayer, creature.level, 8);
    }
  }
  if (HasEffect(kSpellFrenzy)) {
    // The defence is asked for as in melee even for a shot, since GetDefence answers 0 for a
    // frenzied stack when ranged. With defence 10, factor 1.5 and attack 8 the result is 23.
    const float d = static_cast<float>(GetDefence(target, false));
    a = TruncToInt32(d * frenzyFactor + static_cast<float>(a));
  }
  return a;
}

int type_battle_stack::GetDefence(const type_battle_stack* attacker, bool ranged) const {
  if (ranged && HasEffect(kSpellFrenzy)) return 0;
  int d = creature.defence;
  // Kind 96 ignores 40 % of the defence and kind 97 ignores 80 %, truncated: a defence of 12
  // becomes 7 or 2.
  if (attacker && attacker->kind == 96) {
    const float f = static_cast<float>(d);
    d = TruncToInt32(f - f * 0.4f);
  } else if (attacker && attacker->kind == 97) {
    const float f = static_cast<float>(d);
    d = TruncToInt32(f - f * 0.8f);
  }
  // Taken off after the percentage cut, and once only even if both hexes lie in the moat.
  if (gpCombatManager && gpCombatManager->moat &&
      (gpCombatManager->IsMoatHex(hex) || gpCombatManager->IsMoatHex(GetSecondHex())))
    d -= kMoatDefencePenalty;
  return d;
}

// The defence the damage formulas use. Frenzy makes it 0 in melee too, while GetDefence keeps the
// melee value because GetAttack turns it into attack.
int type_battle_stack::GetDamageDefence(const type_battle_stack* attacker, bool ranged) const {
  if (HasEffect(kSpellFrenzy)) return 0;
  return GetDefence(attacker, ranged);
}

// The difference from the creature table's defence. Under frenzy it is minus the table value, so
// that table plus bonus comes to 0; a kind outside the table counts as 0.
int type_battle_stack::GetDefenceBonus() const {
  if (HasEffect(kSpellFrenzy)) return -(IsCreatureKind(kind) ? gCreatureTable[kind].defence : 0);
  const int base = IsCreatureKind(kind) ? gCreatureTable[kind].defence : 0;
  return GetDefence(nullptr, false) - base;
}

// Expected damage of one creature, without a draw: the top of the range when blessed, the bottom
// when cursed (never under 1), otherwise the middle, so 2 to 3 gives 2.5. Bless wins if both are
// present.
double type_battle_stack::GetBaseDamage() const {
  if (HasEffect(kSpellBless)) return static_cast<double>(creature.damageHigh) + blessBonus;
  if (HasEffect(kSpellCurse)) return std::max(1, creature.damageLow - curseMalus);
  return (static_cast<double>(creature.damageLow) + creature.damageHigh) / 2.0;
}

int type_battle_stack::RollDamage(bool average) const {
  int64_t n = count;
  // A forgetful shooter stack strikes with half its creatures, rounded down but at least one: 5
  // count as 2.
  if (IsShooter() && HasEffect(kSpellForget)) n = std::max<int64_t>(1, count / 2);
  int64_t low = creature.damageLow;
  int64_t high = creature.damageHigh;
  if (kind == CREATURE_BALLISTA) {
    const type_hero* hero = GetHero();
    // The ballista's range is multiplied by the hero's attack skill plus one: skill 4 turns 2 to 3
    // into 10 to 15. Without a hero the range stays as it is.
    const int64_t attack = hero ? std::clamp<int>(hero->primarySkill[0], 0, 99) : 0;
    low *= attack + 1;
    high *= attack + 1;
  }
  // Bless and curse fix the damage and return before the loop, so such a stack uses up no random
  // numbers. Moving this below the draws would shift every later draw of the battle.
  if (HasEffect(kSpellBless)) return SaturateToInt32(n * (high + blessBonus));
  if (HasEffect(kSpellCurse)) return SaturateToInt32(n * std::max<int64_t>(1, low - curseMalus));
  if (average) return SaturateToInt32(n * (low + high) / 2);
  // Ten creatures at most roll for themselves; a larger stack scales their sum. For 25 creatures
  // whose ten rolls add up to 30, the result is 30 * 25 / 10 = 75.
  const int64_t rolls = std::min<int64_t>(n, 10);
  int64_t sum = 0;
  for (int64_t i = 0; i < rolls; ++i) {
    // A range of a single value takes no draw.
    if (high <= low) {
      sum += low;
    } else {
      const int r = BattleRand("damage");
      sum += low + r % (high - low + 1);
    }
  }
  if (n <= 10) return SaturateToInt32(sum);
  return SaturateToInt32(sum * n / 10);
}

// Returns only the extra damage to add to raw, not the total. Most bonuses are taken from raw
// itself, so they add up instead of multiplying each other. With estimate set, the two
// chance-based doublings are skipped along with their draws and log lines.
int type_battle_stack::ModifyDamage(int raw, bool ranged, const type_battle_stack* target, bool estimate,
                                    int walked) const {
  const int64_t a = raw;
  int64_t b = 0;
  // Kinds 10 and 11 gain 5 % for each hex walked, except against kinds 0 and 1: 4 hexes on a raw
  // 100 add 20.
  if ((kind == 10 || kind == 11) && target && target->kind != 0 && target->kind != 1)
    b = TruncToInt32(static_cast<double>(walked) * 0.05 * static_cast<double>(a));
  if (luckyStrike) b += a;
  const int att = GetAttack(target, ranged);
  const int def = target ? target->GetDamageDefence(this, ranged) : 0;
  // Each point of attack above defence adds 5 %, up to 300 % at 60 points; a lead of 10 on a raw
  // 100 adds 50. When defence is higher nothing happens here, as GetDamageFactor makes that
  // reduction.
  if (att >= def) {
    const double factor = std::min(3.0, static_cast<double>(att - def) * 0.05);
    b = TruncToInt32(static_cast<double>(a) * factor + static_cast<double>(b));
  }
  const bool hidden = !gpCombatManager || gpCombatManager->IsBattleHidden();
  if (kind == CREATURE_BALLISTA && !estimate) {
    const type_hero* hero = GetHero();
    const int chance = kBallistaDoubleChance[hero ? hero->GetSkillLevel(SKILL_ARTILLERY) : 0];
    gBattleDrawTag = "ballista double";
    // Rolled even when the chance is 0, so the number of draws does not depend on the hero's
    // skill.
    const int roll = RandomInRange(1, 100);
    if (roll <= chance) {
      b += a;
      if (!hidden) LogLine(FormatGeneralText(kLineDoubleOne, {GetName()}));
    }
  } else if (kind == 67 && !estimate) {
    const int roll = BattleRand("death blow");
    // Remainders 0 to 19 succeed, a chance of 20 in 100. The damage is added whether or not the
    // battle is shown; only the line, sound and animation depend on that.
    if (roll % 100 + 1 <= 20) {
      b += a;
      if (!hidden && Presented()) {
        LogLine(FormatGeneralText(count == 1 ? kLineDoubleOne : kLineDoubleMany, {GetName()}));
        int channel = -1;
        sample* s = PlaySampleNamed("Deathblo.wav", &channel);
        if (target) PlayEffect(73, *target);
        if (s) WaitForSample(-1, s, channel);
      }
    }
  }
  if (target && IsOpposedElemental(kind, target->kind)) b += a;
  if (target && AreHatedKinds(kind, target->kind)) {
    b += a / 2;
    if (!estimate && !hidden)
      LogLine(FormatGeneralText(count == 1 ? kLineHatredOne : kLineHatredMany, {GetName(), target->GetName()}));
  }
  if (const type_hero* hero = GetHero()) {
    const float factor = ranged ? hero->GetArcheryBonus() : hero->GetOffenseFactor();
    // The hero's factor applies to raw alone and is added to the bonuses gathered so far, not
    // multiplied into them.
    b = TruncToInt32(factor * static_cast<float>(a) + static_cast<float>(b));
    if (HasEffect(kSpellBless) && IsSpellSpecialist(*hero, kSpellBless)) {
      // A bless specialist adds 3 % of raw for each full (creature level + 1) in the hero's level,
      // rounded up. Hero level 10 and creature level 3 make 2 steps, so a raw 45 gives 2.7, which
      // becomes 3.
      const int64_t steps = hero->heroLevel / (creature.level + 1);
      b += TruncToInt32(std::ceil(static_cast<double>(steps) * static_cast<double>(a) * 0.03));
    }
  }
  return SaturateToInt32(b);
}

double type_battle_stack::GetDamageFactor(const type_battle_stack* target, bool ranged) const {
  const int att = GetAttack(target, ranged);
  const int def = target ? target->GetDamageDefence(this, ranged) : 0;
  double f = 1.0;
  // Each point of defence above attack takes off 2.5 %, so 10 points leave 0.75; the floor of 0.3
  // is reached at 28 points.
  if (def > att) f = std::max(0.3, 1.0 - static_cast<double>(def - att) * 0.025);
  if (ranged && target) {
    const int front = GetSecondHex();
    // The wall and range penalties are separate and can combine to a quarter. Kinds 34 and 35
    // escape the wall penalty only.
    if (kind != 34 && kind != 35 && gpCombatManager &&
        gpCombatManager->HasWallShotPenalty(GetControllingSide(), front, target->hex))
      f *= 0.5;
    if (combatManager::HasRangePenalty(*this, *target)) f *= 0.5;
  }
  if (!ranged && IsShooter() && !(creature.flags & kNoMeleePenalty)) f *= 0.5;
  const double blind = blindRetaliationFactor;
  const double paralysed = SpellValue(kParalysisValueSpell, 2) / 100.0;
  // When both states apply the weaker answer counts once; the two factors are not multiplied
  // together.
  if (retaliatingBlind && retaliatingParalysed) {
    f *= std::min(blind, paralysed);
  } else if (retaliatingBlind) {
    f *= blind;
  } else if (retaliatingParalysed) {
    f *= paralysed;
  }
  return f;
}

double type_battle_stack::GetDamageReceivedFactor(bool ranged) const {
  double f = 1.0;
  // Air shield covers shots and shield covers melee, so at most one of these two lines applies and
  // each may set the factor outright.
  if (ranged && HasEffect(kSpellAirShield)) f = airShieldFactor;
  if (!ranged && HasEffect(kSpellShield)) f = shieldFactor;
  if (HasEffect(EFFECT_STONE)) f *= 0.5;
  if (const type_hero* hero = GetHero()) {
    const int level = hero->GetSkillLevel(SKILL_ARMORER);
    double r = kArmorerReduction[level];
    // The specialty raises the reduction by 5 % of itself per hero level: at level 10 a reduction
    // of 0.15 becomes 0.225. The cap on the next line keeps a very high level from making the
    // factor negative.
    if (level > 0 && hero->HasSkillSpecialty(SKILL_ARMORER)) r = (hero->heroLevel * 0.05 + 1.0) * r;
    r = std::min(r, 1.0);
    f *= 1.0 - r;
  }
  return f;
}

// Adds the extras to raw, then applies the attacker's factor and the target's, truncating after
// each, and never returns less than 1 for a real target. A sum of 7 at factors 0.3 and 0.5 goes to
// 2, then 1.
int type_battle_stack::ComputeAttackDamage(const type_battle_stack* target, int raw, bool ranged, bool estimate,
                                           int walked, int* fireShield) const {
  if (!target) return 0;
  const int e =
      SaturateToInt32(static_cast<int64_t>(raw) + ModifyDamage(raw, ranged, target, estimate, walked));
  // Worked out from the damage before the two reducing factors, and from the target's hit points
  // before it is hurt.
  if (fireShield) *fireShield = ComputeFireShieldDamage(e, *this, *target, target->GetTotalHitPoints(false));
  int d = TruncToInt32(GetDamageFactor(target, ranged) * static_cast<double>(e));
  d = TruncToInt32(target->GetDamageReceivedFactor(ranged) * static_cast<double>(d));
  return std::max(1, d);
}

// Rolls, computes and applies one strike. The fire shield's damage is returned, not applied: the
// caller has to hand it to the attacker. Luck is used up here, so RollLuck must come before the
// strike it is meant for.
int type_battle_stack::DealDamage(type_battle_stack& target, int* damageDone, int* deaths, bool ranged) {
  const int raw = RollDamage(false);
  int fire = 0;
  const int d = ComputeAttackDamage(&target, raw, ranged, false, hexesWalked, &fire);
  const int k = target.TakeDamage(d);
  if (damageDone) *damageDone = d;
  if (deaths) *deaths = k;
  luckyStrike = 0;
  return fire;
}

int type_battle_stack::TakeDamage(int amount) {
  return ApplyDamage(*this, amount);
}

void type_battle_stack::TakeFireShieldDamage(int amount) {
  if (!gpCombatManager) return;
  // Stacks whose shields fired are marked for the animation and their flag is cleared. This
  // happens before the hidden test, so an unseen battle leaves no flag set for the next strike.
  for (auto& sideStacks : gpCombatManager->stacks) {
    for (type_battle_stack& s : sideStacks) {
      if (!s.firedShield) continue;
      s.hitMarker = 1;
      s.redrawnAlone = 0;
      s.firedShield = 0;
    }
  }
  const int k = ApplyDamage(*this, amount);
  if (gpCombatManager->IsBattleHidden()) return;
  int channel = -1;
  sample* s = Presented() && gSpellTable[kSpellFireShield].castSound
                  ? PlaySampleNamed(gSpellTable[kSpellFireShield].castSound, &channel)
                  : nullptr;
  // The flames over the stacks whose shields fired, the attacker wincing (or falling) with them.
  gpCombatManager->PlayReactions(kFireShieldAnimation, true);
  // The status log's damage line: the shield as the source, the burnt attacker as the target.
  if (Presented()) gpCombatManager->LogDamage(gSpellTable[kSpellFireShield].name.c_str(), 1, amount, this, k);
  if (s) WaitForSample(-1, s, channel);
}

int ComputeFireShieldDamage(int e, const type_battle_stack& attacker, const type_battle_stack& target,
                            int remaining) {
  const bool shielded = target.HasEffect(kSpellFireShield);
  // Only the spell or being kind 53 returns damage, and an attacker with flag 0x4000 takes none.
  if ((!shielded && target.kind != 53) || (attacker.creature.flags & kNoFireShieldDamage)) return 0;
  const float x = shielded ? target.fireShieldFactor : 0.2f;
  // Damage beyond the target's remaining hit points is not returned: 200 against 52 remaining at a
  // factor of 0.2 gives 10.
  int v = TruncToInt32(static_cast<float>(std::min(e, remaining)) * x);
  if (const type_hero* hero = target.GetHero())
    v = hero->GetSpellDamage(kSpellFireShield, v, attacker.creature.level);
  // Some attackers take a reduced share: from 40, kind 32 takes 20, kind 33 takes 10, kind 116
  // takes 6 and kind 117 takes 2.
  switch (attacker.kind) {
    case 32:
      v /= 2;
      break;
    case 33:
      v /= 4;
      break;
    case 116:
      v = SaturateToInt32(static_cast<int64_t>(v) * 15 / 100);
      break;
    case 117:
      v /= 20;
      break;
    default:
      break;
  }
  return ApplySpellProtection(v, kSpellFireShield, attacker);
}

void type_battle_stack::RollLuck() {
  luckyStrike = 0;
  // Leaves before the draw, so a stack with no hero or no positive luck uses up no random number.
  if (!GetHero() || luck <= 0) return;
  const int draw = BattleRand("luck");
  const int r = draw % 24 + 1;
  // Luck counts up to 3, in 24ths: luck 2 succeeds on a 1 or a 2, which is 1 in 12.
  if (std::min(luck, 3) < r) return;
  luckyStrike = 1;
  if (gpCombatManager && !gpCombatManager->IsBattleHidden() && Presented()) {
    PlaySampleNamedUnheld("goodluck.82m");
    LogLine(FormatGeneralText(kLineLucky, {GetName()}));
    PlayEffect(18, *this);
  }
}

// Gathers what all stacks of one side share; ComputeLuck and ComputeMorale then add each stack's
// own spells. Without an army the army values keep their defaults.
type_battle_stack::SideMoraleLuck type_battle_stack::ComputeSideMoraleLuck(
    const type_hero* ownHero, const ArmyHeroInfo* ownNumbers, const type_army* ownArmy, const type_town* town,
    const type_hero* enemyHero, const ArmyHeroInfo* enemyNumbers, const type_army* enemyArmy,
    bool cursedGround) {
  SideMoraleLuck values;
  // The artifact cancels luck whichever of the two heroes wears it, as cursed ground does.
  values.luckCancelled = cursedGround || (ownHero && ownHero->IsWearing(ARTIFACT_NO_LUCK)) ||
                         (enemyHero && enemyHero->IsWearing(ARTIFACT_NO_LUCK));
  ArmyTownInfo townInfo;
  if (town) townInfo = town->GetArmyTownInfo();
  const ArmyTownInfo* townNumbers = town ? &townInfo : nullptr;
  if (!values.luckCancelled && ownArmy)
    values.armyLuck = ::GetBattleLuck(ownNumbers, townNumbers, enemyNumbers, enemyArmy);
  values.moraleCancelled = cursedGround;
  if (!cursedGround && ownArmy)
    values.armyMorale = ownArmy->GetMorale(ownNumbers, townNumbers, enemyArmy, false);
  values.noPositiveMorale = (ownHero && ownHero->IsWearing(ARTIFACT_NO_MORALE)) ||
                            (enemyHero && enemyHero->IsWearing(ARTIFACT_NO_MORALE));
  return values;
}

// The sum is stored without a limit; RollLuck applies the upper bound when it is used.
void type_battle_stack::ComputeLuck(const SideMoraleLuck& sideValues) {
  int value = 0;
  if (!sideValues.luckCancelled) {
    value = sideValues.armyLuck;
    if (HasEffect(kSpellFortune)) value += fortune;
    if (HasEffect(kSpellMisfortune)) value -= misfortune;
  }
  luck = value;
}

void type_battle_stack::ComputeMorale(const SideMoraleLuck& sideValues) {
  int value = 0;
  if (!sideValues.moraleCancelled && !(creature.flags & CREATURE_NO_MORALE)) {
    value = sideValues.armyMorale;
    if (HasEffect(kSpellMirth)) value += mirth;
    if (HasEffect(kSpellSorrow)) value -= sorrow;
    // Kinds 78 and 79 have at least 1, but this comes before the test for suppressed positive
    // morale, which can still bring them to 0.
    if (kind == 78 || kind == 79) value = std::max(value, 1);
    if (value > 0 && sideValues.noPositiveMorale) value = 0;
  }
  morale = value;
}

int type_battle_stack::GetMorale() const {
  return std::clamp(morale, -3, 3);
}

// A clone stack counts as a single hit point, as any hit removes it. Otherwise 5 creatures of 10
// with a wound of 3 have 47. Pending damage is taken off on request, down to 0 at the lowest.
int type_battle_stack::GetTotalHitPoints(bool lessPending) const {
  int64_t total = IsClone() ? 1 : static_cast<int64_t>(count) * creature.hitPoints - damage;
  if (lessPending) total = std::max<int64_t>(0, total - pendingDamage);
  return SaturateToInt32(total);
}

// Follows the steps of ComputeAttackDamage for n creatures, with the expected damage in place of a
// roll. Without a target it gives the plain base damage.
int EstimateStackDamage(const type_battle_stack& attacker, const type_battle_stack* target, bool ranged, int n,
                        bool limit, int walked) {
  const double x = attacker.GetBaseDamage() * static_cast<double>(n);
  if (!target) return TruncToInt32(x);
  const int raw = TruncToInt32(x);
  const double e = x + attacker.ModifyDamage(raw, ranged, target, true, walked);
  int d = TruncToInt32(attacker.GetDamageFactor(target, ranged) * e);
  d = TruncToInt32(target->GetDamageReceivedFactor(ranged) * static_cast<double>(d));
  d = std::max(1, d);
  // Doubled before the limit is applied, so both shots together stay within the target's hit
  // points.
  if (ranged && (attacker.creature.flags & kStrikesTwice)) d = SaturateToInt32(static_cast<int64_t>(d) * 2);
  if (limit) d = std::min(d, target->GetTotalHitPoints(false));
  return d;
}

int ExpectedDamageFromHealth(const type_battle_stack& attacker, int health, const type_battle_stack* target,
                             bool ranged, int walked) {
  const int64_t hp = std::max(1, attacker.creature.hitPoints);
  // Rounds up, since a wounded creature still strikes at full strength: 25 health at 10 each is 3
  // creatures.
  const int64_t n = (static_cast<int64_t>(std::max(0, health)) + hp - 1) / hp;
  return EstimateStackDamage(attacker, target, ranged, SaturateToInt32(n), false, walked);
}
