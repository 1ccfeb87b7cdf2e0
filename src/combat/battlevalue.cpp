// What a stack is worth in a fight, as the computer player weighs it, and the scratch notes it keeps on
// each stack (the damage a stack is already expected to take, its nearest threat, whom it reaches in one
// turn). Pure estimates: nothing here draws, logs or changes a rule's state but those notes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/saturate.h"
#include "combat/battleattack.h"
#include "combat/battlestack.h"
#include "combat/combatmgr.h"
#include "combat/spell.h"
#include "combat/spelleffects.h"
#include "game/hero.h"

namespace {

// Indexed by the hero's Artillery level. Levels 2 and 3 are also doubled where the table is used,
// so the whole factors are 1, 1.5, 3 and 4.
constexpr double kBallistaValueFactor[4] = {1.0, 1.5, 1.5, 2.0};

bool CountsForItsSide(const type_battle_stack& s) {
  return s.kind >= 0 && !s.IsGone() && !s.IsWarMachine() && !(s.creature.flags & CREATURE_SUMMONED);
}

}  // namespace

// Parameter a is taken from the attack and b from the defence bonus, at 5% a point. Attack is
// measured against the kind's table attack: 4 points above it, with a at 0, gives a share of 1.2.
double type_battle_stack::GetUnitFightValue(int a, int b, bool ranged) const {
  double att = creature.attack;
  if (ranged && HasEffect(kSpellPrecision)) {
    att += precision;
  } else if (HasEffect(kSpellBloodlust)) {
    att += bloodlust;
  }
  if (HasEffect(EFFECT_FRENZY)) att = std::trunc(static_cast<double>(creature.defence) * frenzyFactor + att);
  ranged = ranged && CanShoot();
  const int baseAttack = kind >= 0 && kind < CREATURE_KIND_COUNT ? gCreatureTable[kind].attack : 0;
  double g = (att - baseAttack - a) * 0.05 + 1.0;
  if (IsShooter() && !ranged) g *= 0.5;
  if (kind == CREATURE_BALLISTA) {
    if (const type_hero* hero = GetHero()) {
      const int level = std::clamp(hero->GetSkillLevel(SKILL_ARTILLERY), 0, 3);
      if (level > 1) g *= 2.0;
      g *= kBallistaValueFactor[level];
    }
  }
  if (HasEffect(EFFECT_BLESS) || HasEffect(EFFECT_CURSE)) {
    const double mean = (static_cast<double>(creature.damageLow) + creature.damageHigh) * 0.5;
    if (mean > 0.0) g *= GetBaseDamage() / mean;
  }
  if (ranged && (creature.flags & CREATURE_STRIKES_TWICE)) g *= 2.0;
  // A strongly outclassed stack has a negative share; it is worth nothing rather than a square root of less.
  const double product = g * ((GetDefenceBonus() - b) * 0.05 + 1.0);
  // The square root joins both shares into one factor: 1.44 for attack and 1.0 for defence
  // multiply combatValue by 1.2.
  double u = std::sqrt(std::max(0.0, product)) * static_cast<double>(creature.combatValue);
  if (IsWarMachine() || (creature.flags & CREATURE_SUMMONED)) {
    const double o = std::max(0, GetTotalHitPoints(false));
    double t = 0.0;
    if (gpCombatManager && side >= 0 && side < BATTLE_SIDES) {
      for (const type_battle_stack& s : gpCombatManager->stacks[side]) {
        if (CountsForItsSide(s)) t += std::max(0, s.GetTotalHitPoints(false));
      }
    }
    // Leaving here keeps the division below from becoming 0 / 0 when the regular army has no hit
    // points either.
    if (o <= 0.0) return 0.1;
    // The more a machine or summoned stack outweighs the regular army, the less it is worth: 100
    // hit points beside an army of 300 turn a value of 40 into 30, and with no army left the value
    // is 0.
    u = t * u / (o + t);
  }
  return u;
}

int type_battle_stack::GetFightValue(int a, int b) const {
  if (count <= 0) return 0;
  const double x = GetUnitFightValue(a, b, CanShoot());
  if (IsClone()) return TruncToInt32(count * x / 5.0);
  const double hp = std::max(1, creature.hitPoints);
  return TruncToInt32(static_cast<double>(GetTotalHitPoints(false)) * x / hp);
}

int type_battle_stack::GetDamageFightValue(int a, int b, bool ranged, int amount, bool fixed) const {
  const double x = fixed ? 1000.0 : GetUnitFightValue(a, b, ranged);
  if (IsClone()) return TruncToInt32(count * x / 5.0);
  const int hp = std::max(1, creature.hitPoints);
  int64_t d = amount;
  // The top creature's wound counts only when it lets this hit finish one more creature. With 10
  // hit points and a wound of 6, an amount of 25 leaves 5 + 6 >= 10 and becomes 31, while 23
  // leaves 3 + 6 and stays 23.
  if (d % hp + damage >= hp) d += damage;
  return TruncToInt32(static_cast<double>(d) * x / hp);
}

void type_battle_stack::SetPendingDamage(int amount) {
  pendingDamage = std::min(amount, GetTotalHitPoints(false));
}

// Rounds the distance up to whole turns: 11 hexes at speed 5 take 3. A shooter, or a speed of 0,
// gets 1, which also avoids dividing by zero.
int type_battle_stack::GetTurnsToReach(int speed) const {
  if (CanShoot() || speed <= 0) return 1;
  const int64_t n = (static_cast<int64_t>(threatDistance) + speed - 1) / speed;
  return static_cast<int>(std::clamp<int64_t>(n, 1, std::numeric_limits<int>::max()));
}

int type_battle_stack::GetTurnsToReachThreat() const {
  return GetTurnsToReach(GetSpeed());
}

int type_battle_stack::RecordThreat(const type_battle_stack& other, int value, int distance) {
  const int s = GetSpeed();
  int n = 1;
  if (s > 0) n = static_cast<int>(std::clamp<int64_t>((static_cast<int64_t>(distance) + s - 1) / s, 1, std::numeric_limits<int>::max()));
  // The mask is filled before the comparison below, so a stack within one turn is noted even when
  // it does not become the nearest threat. The slot test keeps the shift within 32 bits.
  if (n == 1 && other.slot >= 0 && other.slot < 32) reachMask |= 1u << other.slot;
  if (nearestThreat.side >= 0) {
    // A threat fewer turns away stays; on equal turns the higher value stays, and a tie keeps the
    // earlier one. The result differs by path: turns, value or distance.
    const int t = GetTurnsToReach(s);
    if (t < n) return t;
    if (t == n && threatValue >= value) return value;
  }
  threatValue = value;
  nearestThreat = other.Link();
  threatDistance = distance;
  return distance;
}

bool type_battle_stack::PassesAIActionTest(const type_battle_stack& attacker) const {
  return !(attacker.creature.flags & CREATURE_NO_RETALIATION) && !HasEffect(EFFECT_STONE) && retaliationsLeft > 0;
}

bool type_battle_stack::HasBlockingStateOrKind() const {
  return HasEffect(EFFECT_BLIND) || HasEffect(EFFECT_STONE) || HasEffect(EFFECT_PARALYSED) || IsGone() ||
         kind == CREATURE_FIRST_AID_TENT || kind == CREATURE_AMMO_CART;
}
