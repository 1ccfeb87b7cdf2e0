/*
 * Prices the spells a computer side could cast in battle and picks one for its hero. Building a
 * caster runs a simulated round, reads the notes left on the battle's stacks into tables of coming
 * attackers, and makes a mirror object that judges from the other side. CastBestSpell then sends
 * the hero's affordable spells through EvaluateSpell, which uses a special evaluation or a Value
 * operation found by ValueCallbackFor, taking the best stack or a sum. The notes and hit marks
 * belong to the shared combat manager, so trial runs work on copies or put things back.
 */
#include "ai/aispellcaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "adventure/searcharray.h"
#include "ai/aicombattrace.h"
#include "ai/aitactics.h"
#include "base/saturate.h"
#include "combat/battleactions.h"
#include "combat/battleattack.h"
#include "combat/battlerandom.h"
#include "combat/combatmgr.h"
#include "combat/resistance.h"
#include "combat/siegehexes.h"
#include "combat/spelleffects.h"
#include "game/army.h"
#include "game/artifact.h"
#include "game/hero.h"
#include "game/spell.h"

namespace {

// Creature flags the value pieces read.
constexpr uint32_t kFireShieldImmune = 0x4000;
// ValueSlayer opens these masks by school level: the first fits at every level, the second from
// level 2 and the third from level 3.
constexpr uint32_t kSlayerClasses[3] = {0x80, 0x100, 0x200};
// The creature kinds with a rule of their own here.
constexpr int kKindWeakFireShield = 53;
// ValueCounterstrike gives this kind nothing at all.
constexpr int kKindNoCounterstrike = 5;
// This kind counts as retaliating twice already, so a further retaliation is worth something only
// from the third melee attacker on.
constexpr int kKindTwoRetaliations = 4;
// The effect strengths a creature's cast has.
constexpr int kAbilityPower = 6;
// The wall sections an earthquake strikes.
constexpr int kQuakeSections[] = {5, 6, 8, 9, 10, 12, 13, 14};
// Strikes of a chain by school level.
constexpr int kChainStrikes[4] = {4, 4, 5, 5};
// Rounds a hypnosis is planned over by school level.
constexpr int kHypnosisRounds[4] = {1, 1, 2, 3};
// The worth of one point of morale or luck (negative points are the second).
constexpr double kMoralePositive = 0.0173;
constexpr double kMoraleNegative = -0.0833;

// Callers walk whole slot arrays, and a negative kind marks a slot with no stack in it, so every
// loop needs this test or its own kind test before it reads creature data.
bool Living(const type_battle_stack& s) {
  return s.kind >= 0 && s.count > 0 && !s.IsGone();
}

bool Hypnotised(const type_battle_stack& s) {
  return s.HasEffect(EFFECT_HYPNOTISED);
}

// Slot 3 gives 8. A slot outside 0 to 31 gives 0, which matches no mask and also avoids a shift
// that the language leaves undefined.
uint32_t SlotBit(const type_battle_stack& s) {
  return s.slot >= 0 && s.slot < 32 ? 1u << s.slot : 0u;
}

// The level is clamped to the four table columns, but the spell id is not checked; callers must
// pass a valid one.
int SpellLevelValue(int spell, int level) {
  return gSpellTable[spell].values[std::clamp(level, 0, 3)];
}

// The combat manager's hit marks, which the area look-ups rewrite.
struct HitMarksKept {
  // Copies the marks when built and puts them back when the scope ends, so an early return or
  // continue in the evaluation can't leave trial marks in the battle.
  explicit HitMarksKept(combatManager& m) : manager(m) { std::memcpy(saved, m.hitMarks, sizeof saved); }
  ~HitMarksKept() { std::memcpy(manager.hitMarks, saved, sizeof saved); }
  combatManager& manager;
  uint8_t saved[BATTLE_SIDES][BATTLE_ARMY_SLOTS];
};

}  // namespace

// Copies the planning notes of every slot on both sides, empty ones too, so that a trial
// simulation may overwrite them while this object lives.
AIScratchNotesKept::AIScratchNotesKept(combatManager& m) : manager(m) {
  for (int s = 0; s < BATTLE_SIDES; ++s) {
    for (int i = 0; i < BATTLE_SLOTS; ++i) {
      const type_battle_stack& st = m.stacks[s][i];
      notes[s][i] = {st.pendingDamage, st.nearestThreat, st.threatValue, st.threatDistance, st.reachMask,
                     AITurnRank(st)};
    }
  }
}

// Writes the notes back by side and slot, not by stack: whatever stands in a slot now receives the
// values that slot had at construction. The manager must still exist at this point.
AIScratchNotesKept::~AIScratchNotesKept() {
  for (int s = 0; s < BATTLE_SIDES; ++s) {
    for (int i = 0; i < BATTLE_SLOTS; ++i) {
      type_battle_stack& st = manager.stacks[s][i];
      const Note& n = notes[s][i];
      st.pendingDamage = n.pendingDamage;
      st.nearestThreat = n.nearestThreat;
      st.threatValue = n.threatValue;
      st.threatDistance = n.threatDistance;
      st.reachMask = n.reachMask;
      AITurnRank(st) = n.rank;
    }
  }
}

// Scales a spell's worth by how many casts the points allow. The quotient is a whole number: 30
// points at cost 8 give 3, so the factor is about 1.73, and 5 points at cost 8 give 0. From seven
// casts on it stays at 2.5, just above the root of 6, and a free spell gets 2.5 as well, which
// also avoids a division by zero.
double AISpellReserveScale(int32_t spellPoints, int32_t cost) {
  if (cost <= 0) return 2.5;
  if (static_cast<int64_t>(spellPoints) >= 7 * static_cast<int64_t>(cost)) return 2.5;
  return std::sqrt(static_cast<double>(std::max(0, spellPoints) / cost));
}

// --- building ---

type_AI_spellcaster::type_AI_spellcaster(combatManager& manager, int side, bool creatureMode)
    : manager_(manager), side_(side), otherSide_(1 - side), creatureMode_(creatureMode ? 1 : 0),
      view_(manager, side) {
  ownHero_ = manager.heroes[side_];
  enemyHero_ = manager.heroes[otherSide_];
  // The order matters. ComputeEnemyBeaten reads the pending damage on the stacks, and
  // BuildThreatTables reads their nearest threats, reach masks and pending damage, so the
  // simulation and the recording for both sides have to come before the step that uses them.
  AIComputeTurnOrder(manager, nullptr);
  AISimulateRound(manager, side_, false);
  ComputeEnemyBeaten();
  AIRecordThreats(manager, 0, nullptr, false, view_);
  AIRecordThreats(manager, 1, nullptr, false, view_);
  BuildThreatTables();
  // Built last because the mirror reads the same notes on the stacks and records none itself. It
  // gets a pointer back to this object, which stays valid because this object deletes the mirror
  // in its destructor.
  mirror_ = new type_AI_spellcaster(manager, otherSide_, creatureMode, this);
  ownsMirror_ = 1;
}

// The mirror's constructor. It skips the simulation and the threat recording, which its owner has
// done on the shared stacks, and it builds no mirror of its own; otherwise construction would
// never end.
type_AI_spellcaster::type_AI_spellcaster(combatManager& manager, int side, bool creatureMode,
                                         type_AI_spellcaster* owner)
    : manager_(manager), side_(side), otherSide_(1 - side), creatureMode_(creatureMode ? 1 : 0),
      view_(manager, side), owner_(owner) {
  ownHero_ = manager.heroes[side_];
  enemyHero_ = manager.heroes[otherSide_];
  ComputeEnemyBeaten();
  BuildThreatTables();
}

// The flag is set only by the constructor that allocates a mirror, so a mirror being destroyed
// doesn't try to delete another one.
type_AI_spellcaster::~type_AI_spellcaster() {
  if (ownsMirror_) delete mirror_;
}

// Assumes the enemy beaten until one living stack has more hit points than pending damage. A stack
// with 100 hit points and 100 pending counts as dead, with 99 pending it clears the flag. A side
// without living stacks counts as beaten.
void type_AI_spellcaster::ComputeEnemyBeaten() {
  enemyBeaten_ = 1;
  for (const type_battle_stack& e : manager_.stacks[otherSide_]) {
    if (Living(e) && e.GetTotalHitPoints(false) > e.pendingDamage) enemyBeaten_ = 0;
  }
}

// Base damage times count is cut to a whole number first, then modified, then multiplied by the
// attacker's and the defender's factors. The floor of 1 means an attacker counted in the threat
// tables adds at least one point to a total.
int type_AI_spellcaster::StrikeDamage(const type_battle_stack& q, const type_battle_stack& r, bool ranged) const {
  const int raw = TruncToInt32(q.GetBaseDamage() * q.count);
  const int modified = q.ModifyDamage(raw, ranged, &r, true, 0);
  const double d = modified * q.GetDamageFactor(&r, ranged) * r.GetDamageReceivedFactor(ranged);
  return std::max(1, TruncToInt32(d));
}

// Fills, for each slot of this side, how many enemies strike it, the strongest of them, that one's
// damage and the sum. A first pass enters the enemy that an own melee stack is about to attack,
// the second adds the enemies that can come or shoot. The attacker pointers lead into the
// manager's stacks, so the tables are valid only as long as those stacks are.
void type_AI_spellcaster::BuildThreatTables() {
  for (ThreatEntry& e : melee_) e = ThreatEntry{};
  for (type_battle_stack& r : manager_.stacks[side_]) {
    if (!Living(r) || AIIsDisabled(r) || AIIsTentOrCart(r) || Hypnotised(r)) continue;
    // Only a stack that has to walk up to its target belongs here; shooters and the ballista get
    // no entry from this pass.
    if (r.kind == CREATURE_BALLISTA || r.CanShoot() || r.nearestThreat.side < 0) continue;
    type_battle_stack* t = GetLinkedStack(r.nearestThreat);
    if (!t || !(r.reachMask & SlotBit(*t))) continue;
    // The target's melee blow against the own stack becomes the first entry, with count 1, total
    // and strongest damage all equal.
    const int damage = EstimateStackDamage(*t, &r, false, t->count, false, 0);
    melee_[Index(r.slot)] = {t, damage, 1, damage};
  }
  for (ThreatEntry& e : ranged_) e = ThreatEntry{};
  threatMask_ = 0;
  meleeAttackerMask_ = 0;
  for (type_battle_stack& r : manager_.stacks[side_]) {
    if (r.kind < 0 || r.IsGone()) continue;
    const int i = Index(r.slot);
    for (type_battle_stack& q : manager_.stacks[otherSide_]) {
      if (!Living(q) || AIIsDisabled(q) || AIIsTentOrCart(q) || Hypnotised(q) || AIIsDeadByPending(q)) continue;
      if (!q.CanShoot()) {
        // The enemy entered by the first pass is already in the melee entry and would be counted
        // twice. Skipping the pair also leaves that enemy's bit in both masks untouched, so only
        // another own stack it can reach sets it.
        if (melee_[i].attacker == &q || !(q.reachMask & SlotBit(r))) continue;
        meleeAttackerMask_ |= SlotBit(q);
        const int damage = StrikeDamage(q, r, false);
        ThreatEntry& e = melee_[i];
        ++e.count;
        e.total = SaturateToInt32(static_cast<int64_t>(e.total) + damage);
        // Blows of 30 and then 50 give count 2, total 80 and strongest 50. On equal damage the
        // earlier slot stays the attacker.
        if (!e.attacker || damage > e.damage) {
          e.attacker = &q;
          e.damage = damage;
        }
      } else {
        // No reach test here: a stack that can shoot threatens every own stack. One that strikes
        // twice counts double, worked out in 64 bits so a huge stack can't overflow.
        int damage = StrikeDamage(q, r, true);
        if (q.creature.flags & CREATURE_STRIKES_TWICE)
          damage = SaturateToInt32(2 * static_cast<int64_t>(damage));
        ThreatEntry& e = ranged_[i];
        ++e.count;
        e.total = SaturateToInt32(static_cast<int64_t>(e.total) + damage);
        if (!e.attacker || damage > e.damage) {
          e.attacker = &q;
          e.damage = damage;
        }
      }
      threatMask_ |= SlotBit(q);
    }
  }
  // Takes the whole entry whose single strongest blow is higher, not the one with the higher
  // total; melee wins a tie. DefenceRaiseValue measures against this attacker.
  for (int i = 0; i < kThreatEntries; ++i) combined_[i] = ranged_[i].damage > melee_[i].damage ? ranged_[i] : melee_[i];
}

// --- shared pieces ---

int type_AI_spellcaster::F(const type_battle_stack& s) const {
  return s.GetFightValue(view_.attackOffset, view_.defenceOffset);
}

int type_AI_spellcaster::Health(const type_battle_stack& s) const {
  return std::max(0, s.GetTotalHitPoints(false));
}

// Ordinary stacks are priced by hit points left, so 195 hit points among creatures of 20 are worth
// 9.75 units. A clone is priced by its count instead, at a fifth: 10 creatures give 2 units.
double type_AI_spellcaster::WholeValue(const type_battle_stack& s, bool ranged) const {
  const double u = view_.UnitValue(s, ranged);
  if (s.IsClone()) return s.count * u / 5.0;
  return static_cast<double>(Health(s)) * u / std::max(1, s.creature.hitPoints);
}

bool type_AI_spellcaster::Acted(const type_battle_stack& s) const {
  return (s.creature.flags & STACK_ACTED) != 0;
}

// The share of the expected rest of the battle that an effect covers, from 0 to 1. With a balance
// class of 4, a duration of 2 gives 0.5, and a stack that has acted this round loses one round of
// use, leaving 0.25. The class is held as a double so the divisions keep their fractions.
double type_AI_spellcaster::DF(int duration, const type_battle_stack& s) const {
  const double c = std::max(1, view_.balanceClass);
  double v = duration < c ? duration / c : 1.0;
  if (Acted(s)) v -= 1.0 / c;
  return std::max(0.0, v);
}

float type_AI_spellcaster::Chance(int spell, const type_battle_stack& s) const {
  return manager_.GetSpellSuccessChance(spell, side_, s, false, false, creatureMode_ != 0);
}

// A stack already under the same effect is refused, so casting it again gains nothing in the
// evaluations that ask here.
bool type_AI_spellcaster::Eligible(int spell, const type_battle_stack& s) const {
  if (!Living(s) || AIIsDisabled(s) || AIIsTentOrCart(s)) return false;
  return Chance(spell, s) > 0.0f && !s.HasEffect(spell);
}

// Leaves out the active stack, war machines, disabled stacks and those that have acted. When it
// returns true, no later stack of this side offers a chance to cast this round, so the timing
// rules treat waiting as pointless.
bool type_AI_spellcaster::NoOtherOwnStackCanAct() const {
  const type_battle_stack* active = manager_.GetActiveStack();
  for (const type_battle_stack& s : manager_.stacks[side_]) {
    if (s.kind < 0 || &s == active) continue;
    if (s.IsGone() || s.IsWarMachine() || AIIsDisabled(s) || Acted(s)) continue;
    if (s.count <= 0) continue;
    return false;
  }
  return true;
}

// Decides whether a spell on this enemy should be cast now or can wait. It is timely when the side
// is outnumbered or has no other stack left to act, or when the active stack is about to meet this
// enemy in melee and could be struck back.
bool type_AI_spellcaster::IsTimelyAgainst(const type_battle_stack& enemy) const {
  if (view_.outnumbered || NoOtherOwnStackCanAct()) return true;
  const type_battle_stack* active = manager_.GetActiveStack();
  if (active && active->side == side_ && active->nearestThreat == enemy.Link() &&
      (active->reachMask & SlotBit(enemy)) && !active->CanShoot() &&
      !(active->creature.flags & CREATURE_NO_RETALIATION))
    return true;
  // Otherwise the enemy must appear in the threat mask, and no other usable own stack may hold a
  // turn rank above the enemy's; one that does makes the spell wait.
  if (!(threatMask_ & SlotBit(enemy))) return false;
  for (const type_battle_stack& s : manager_.stacks[side_]) {
    if (s.kind < 0 || &s == active || s.IsGone() || AIIsDisabled(s)) continue;
    if (AITurnRank(s) > AITurnRank(enemy)) return false;
  }
  return true;
}

// A negative side in the link means no target was recorded. Callers must handle null, or ask
// TargetReady first, which is false without a target.
type_battle_stack* type_AI_spellcaster::Target(const type_battle_stack& s) const {
  return s.nearestThreat.side >= 0 ? GetLinkedStack(s.nearestThreat) : nullptr;
}

bool type_AI_spellcaster::TargetReady(const type_battle_stack& s) const {
  const type_battle_stack* t = Target(s);
  return t && s.GetTurnsToReachThreat() <= 1;
}

bool type_AI_spellcaster::InThreat(const type_battle_stack& s) const {
  return (threatMask_ & SlotBit(s)) != 0;
}

// A power factor of 10, power 6 and a level value of 20 give 80. The product is formed in 64 bits
// and cut to the int range.
int type_AI_spellcaster::BaseDamage(int spell, int level, int power) const {
  return SaturateToInt32(static_cast<int64_t>(gSpellTable[spell].powerFactor) * power +
                         SpellLevelValue(spell, level));
}

// Turns raw spell damage into the worth of the loss: hero bonus, creature rule, protections, then
// the success chance as an expected value. The cap on hit points comes after the chance, so 300
// damage at a chance of 0.5 on a stack of 100 counts as the full 100. Without a hero the base goes
// on unchanged.
int type_AI_spellcaster::DamageOnStack(int spell, int base, const type_battle_stack& s) const {
  if (s.kind < 0 || s.IsGone()) return 0;
  int damage = base;
  if (ownHero_) damage = ownHero_->GetSpellDamage(spell, base, gCreatureTable[s.kind].level);
  damage = ModifySpellDamageForCreature(damage, spell, s.kind);
  damage = ApplySpellProtection(damage, spell, s);
  damage = TruncToInt32(damage * static_cast<double>(Chance(spell, s)));
  if (damage <= 0) return 0;
  damage = std::min(damage, Health(s));
  int value = view_.LossValue(s, damage, s.CanShoot(), view_.outnumbered != 0);
  const int f = F(s);
  // Hitting a stack that can't fight pays only if nearly all of it dies. With a fight value of
  // 100, a loss worth 80 falls to 60 and one worth 30 becomes -40; a loss worth the full 100 stays
  // as it is. Callers must therefore expect negative results.
  if ((AIIsDisabled(s) || AIIsTentOrCart(s) || s.IsGone()) && value < f) value = 2 * value - f;
  return value;
}

// Prices a damage factor x by its square root, on the stack's whole value and the effect's share
// of the battle. Damage beyond the target's hit points is not counted: 40 damage with x = 2
// against 60 hit points cuts x to 1.5, so a stack worth 1000 gains 224 at full duration. No extra
// damage, no value.
int type_AI_spellcaster::AttackBoost(const type_battle_stack& s, const type_battle_stack& t, int damage,
                                     int duration, double x) const {
  if (damage <= 0) return 0;
  int boosted = TruncToInt32(damage * x);
  const int health = Health(t);
  if (boosted > health) {
    x = static_cast<double>(health) / damage;
    boosted = health;
  }
  if (boosted <= damage) return 0;
  return TruncToInt32(WholeValue(s, s.CanShoot()) * DF(duration, s) * (std::sqrt(x) - 1.0));
}

int type_AI_spellcaster::AttackBoostFull(const type_battle_stack& s, const type_battle_stack& t, int duration,
                                         double x) const {
  const int g = EstimateStackDamage(s, &t, s.CanShoot(), s.count, true, 0);
  return AttackBoost(s, t, g, duration, x);
}

// The defensive counterpart of AttackBoost; x says how many times smaller the attacker's blow
// becomes. With 100 hit points, a blow of 150 and x = 2, the reduced blow is 75 and x is cut to
// 100 / 75, because damage beyond death saves nothing. If the reduced blow would still kill the
// whole stack, the result is 0.
int type_AI_spellcaster::ProtectionValue(const type_battle_stack& s, const type_battle_stack& a, int duration,
                                         double x) const {
  if (x <= 0.0) return 0;
  int g = EstimateStackDamage(a, &s, a.CanShoot(), a.count, false, 0);
  const int e = TruncToInt32(g / x);
  const int h = Health(s);
  if (g > h) {
    if (e > 0) x = static_cast<double>(h) / e;
    g = h;
  }
  if (e >= g) return 0;
  const int hp = std::max(1, s.creature.hitPoints);
  // With the enemy beaten, protection counts only if the pending damage and the wounds together
  // would kill at least one creature.
  if (enemyBeaten_ && s.pendingDamage + s.damage < hp) return 0;
  const int i = Index(s.slot);
  // Sums the threatened damage over the expected rounds. Three rounds of 10 melee and 5 ranged
  // with 4 wounds make 49, so a creature of 50 hit points would not die and the protection is
  // worth nothing.
  const int64_t threatened =
      static_cast<int64_t>(std::max(1, view_.balanceClass)) * (static_cast<int64_t>(melee_[i].total) + ranged_[i].total);
  if (threatened + s.damage < hp) return 0;
  const double c = std::max(1, view_.balanceClass);
  const double df = std::min(1.0, duration / c);
  return TruncToInt32(F(s) * df * (std::sqrt(x) - 1.0));
}

// The worth of blunting the enemy hero's damage spells on this stack, taken from the single spell
// where it saves most, not from a sum. The last argument is the percentage that still gets
// through: 200 damage on 150 hit points with 50 percent left would take 150 without and 100 with
// the shield, so 50 times the success chance is saved.
int type_AI_spellcaster::HeroSpellShield(const type_battle_stack& s, uint32_t schools, int topLevel, int duration,
                                         int remaining) const {
  const type_hero* enemy = enemyHero_;
  if (!enemy || !manager_.CanCastSpells(otherSide_, true) || enemyBeaten_ || s.IsClone()) return 0;
  const int health = Health(s);
  int best = 0;
  for (int spell = 0; spell < SPELL_HERO_SPELLS; ++spell) {
    const type_spell& record = gSpellTable[spell];
    if (!enemy->availableSpells[spell]) continue;
    if ((record.flags & (SPELL_FLAG_COMBAT | SPELL_FLAG_DAMAGE)) != (SPELL_FLAG_COMBAT | SPELL_FLAG_DAMAGE)) continue;
    if (!(record.schools & schools) || record.level > topLevel) continue;
    const float chance = manager_.GetSpellSuccessChance(spell, otherSide_, s, false, false, false);
    if (chance <= 0.0f) continue;
    // The cost is asked with this side's army as the opposing one, the reverse of the call in
    // CastBestSpell. A spell the enemy hero can't pay for is no danger.
    if (enemy->GetSpellCost(spell, manager_.armies[side_], manager_.magicPlains != 0) > enemy->spellPoints) continue;
    const int level = manager_.magicPlains ? 3 : enemy->GetSpellSchoolLevel(spell, false);
    const int base =
        SaturateToInt32(static_cast<int64_t>(record.powerFactor) * manager_.sidePower[otherSide_] +
                        SpellLevelValue(spell, level));
    int v = enemy->GetSpellDamage(spell, base, gCreatureTable[s.kind].level);
    v = ModifySpellDamageForCreature(v, spell, s.kind);
    v = ApplySpellProtection(v, spell, s);
    const int w = std::min(health, v);
    const int kept = SaturateToInt32(static_cast<int64_t>(remaining) * v / 100);
    // If the reduced damage would still take all that the full damage takes, the shield saves
    // nothing against this spell.
    if (kept >= w) continue;
    const int prevented = TruncToInt32(chance * static_cast<double>(w - kept));
    best = std::max(best, view_.LossValue(s, prevented, s.CanShoot(), false));
  }
  return TruncToInt32(best * DF(duration, s));
}

// The worth of extra speed has two parts: getting ahead of the target and reaching it in fewer
// turns. An effect that would last only through a turn the stack has already used, or not at all,
// is worth nothing.
int type_AI_spellcaster::SpeedValue(const type_battle_stack& s, int bonus, int duration) const {
  const type_battle_stack* t = Target(s);
  if (!t || enemyBeaten_ || duration == (Acted(s) ? 1 : 0)) return 0;
  const int c = std::max(1, view_.balanceClass);
  const int k = s.GetTurnsToReachThreat();
  const int newSpeed = s.startingSpeed + bonus;
  const int e = s.GetTurnsToReach(newSpeed);
  if (e > c) return 0;
  int64_t value = 0;
  // The order of blows flips only if the target is at least as fast now, slower than the new
  // speed, and within one turn's reach. Both duel values are then added, with a floor of 0.
  if (e == 1 && t->GetSpeed() >= s.GetSpeed() && t->GetSpeed() < newSpeed)
    value = std::max(0, view_.DuelValue(s, *t) + view_.DuelValue(*t, s));
  if (e < k) {
    const int64_t f = F(s);
    // Counts the rounds of fighting gained as shares of the fight value. With a balance class of 4
    // and a value of 100, arriving in turn 1 instead of 3 gives 100 - 50 = 50. Arrivals after the
    // last expected round are treated as class + 1, which makes their share 0.
    value += (c - e + 1) * f / c - (c - std::min(c + 1, k) + 1) * f / c;
  }
  return SaturateToInt32(value);
}

// Mirrors SpeedValue for an enemy: own stacks that would now move before it, and the rounds of
// fighting it loses on a longer approach. An enemy that would arrive after the expected rounds
// anyway has nothing to lose.
int type_AI_spellcaster::SlowValue(const type_battle_stack& s, int level, int duration) const {
  const type_battle_stack* t = Target(s);
  if (!t || enemyBeaten_) return 0;
  const int c = std::max(1, view_.balanceClass);
  const int k = s.GetTurnsToReachThreat();
  if (k > c) return 0;
  const int d = Acted(s) ? duration - 1 : duration;
  if (d == 0) return 0;
  // The level value is the percentage of speed kept. A speed of 7 at 50 percent becomes 3, and the
  // floor of 1 keeps a slowed stack from standing at 0.
  const int slowed = std::max(1, s.GetSpeed() * SpellLevelValue(kSpellMuckmire, level) / 100);
  int64_t value = 0;
  if (k == 1) {
    bool any = false;
    int best = 0;
    for (const type_battle_stack& p : manager_.stacks[side_]) {
      if (!(p.nearestThreat == s.Link()) || AIIsDisabled(p) || AIIsTentOrCart(p) || !Living(p)) continue;
      // Only an own stack that is no faster than the enemy now but faster than its slowed speed
      // gains the first blow. The best such pair is taken, even when its value is negative.
      if (p.GetSpeed() > s.GetSpeed() || p.GetSpeed() <= slowed) continue;
      const int v = view_.DuelValue(p, s) + view_.DuelValue(s, p);
      if (!any || v > best) best = v;
      any = true;
    }
    value = best;
  }
  // The delay can't last longer than the effect. With class 4, arrival in turn 1 put off to turn 3
  // and enough duration, the enemy loses two of four rounds, half its fight value. Shooters lose
  // nothing here, since they needn't walk.
  const int m = std::min(d, s.GetTurnsToReach(slowed) - k);
  if (!s.CanShoot() && m > 0) {
    const int64_t f = F(s);
    value += (c - k + 1) * f / c - f * (c - std::min(c + 1, m + k) + 1) / c;
  }
  return SaturateToInt32(value);
}

// Plays one exchange on local copies of the hit points and adds the losses of both stacks, because
// both belong to the enemy when an enemy stack is turned on its own side. An attack on a stack of
// this side is worth 0.
int type_AI_spellcaster::ThreatAttackValue(const type_battle_stack& s, const type_battle_stack& p) const {
  if (p.side == side_) return 0;
  const bool ranged = s.CanShoot();
  const int healthS = Health(s), healthP = Health(p);
  int hs = healthS, hp = healthP;
  view_.SimulateExchange(s, hs, p, hp, ranged, 0);
  const bool killCount = view_.outnumbered != 0;
  return view_.LossValue(p, healthP - hp, ranged, killCount) + view_.LossValue(s, healthS - hs, ranged, killCount);
}

// The worth of an effect that raises the stack's attack: its damage on its target with the effect over
// its damage without (a copy carries the effect).
int type_AI_spellcaster::AttackRaiseValue(const type_battle_stack& s, int spell, int level, int duration) const {
  const type_battle_stack* t = Target(s);
  if (!t) return 0;
  const bool shoots = s.CanShoot();
  const int without = EstimateStackDamage(s, t, shoots, s.count, false, 0);
  if (without <= 0) return 0;
  // The effect goes on a copy, so the stack in the battle stays untouched. Damage rising from 50
  // to 60 gives a factor of 1.2, which AttackBoostFull then limits by the target's hit points.
  type_battle_stack raised(s);
  raised.ApplySpellEffect(spell, std::max(1, duration), level, creatureMode_ ? nullptr : ownHero_);
  const int with = EstimateStackDamage(raised, t, shoots, s.count, false, 0);
  return AttackBoostFull(s, *t, duration, static_cast<double>(with) / without);
}

// The worth of an effect that raises the stack's defence against its strongest coming attacker.
int type_AI_spellcaster::DefenceRaiseValue(const type_battle_stack& s, int spell, int level, int duration) const {
  // Measured only against the strongest single attacker in the combined table. A blow that falls
  // from 60 to 40 gives a factor of 1.5; with no attacker on record the effect is worth nothing.
  const ThreatEntry& e = combined_[Index(s.slot)];
  if (!e.attacker) return 0;
  const type_battle_stack& a = *e.attacker;
  const bool shoots = a.CanShoot();
  const int without = EstimateStackDamage(a, &s, shoots, a.count, false, 0);
  type_battle_stack raised(s);
  raised.ApplySpellEffect(spell, std::max(1, duration), level, creatureMode_ ? nullptr : ownHero_);
  const int with = EstimateStackDamage(a, &raised, shoots, a.count, false, 0);
  if (with <= 0 || without <= 0) return 0;
  return ProtectionValue(s, a, duration, static_cast<double>(without) / with);
}

// Guards spells that also hit own troops. The own loss must be below the enemy's, must not eat up
// the side's whole value, and must be the smaller share. Losing 100 of 1000 to take 150 of 2000 is
// refused, as 0.1 is more than 0.075, although 150 is more than 100.
bool type_AI_spellcaster::AcceptLosses(int own, int enemy) const {
  const int o = std::max(own, 0);
  if (enemy <= 0 || o >= enemy || o >= view_.ownValue) return false;
  if (view_.enemyValue <= 0) return true;
  return static_cast<float>(o) / static_cast<float>(view_.ownValue) <
         static_cast<float>(enemy) / static_cast<float>(view_.enemyValue);
}

// --- the value operations ---

int type_AI_spellcaster::ValueZero(type_battle_stack&, int, int, int, int, bool) {
  return 0;
}

int type_AI_spellcaster::ValueDamage(type_battle_stack& s, int spell, int level, int power, int, bool) {
  return DamageOnStack(spell, BaseDamage(spell, level, power), s);
}

// The level value is the percentage of melee damage that remains. With 100 melee and 50 ranged
// damage coming and a value of 70, the total falls from 150 to 120, a factor of 1.25, so heavy
// shooting makes the effect worth less.
int type_AI_spellcaster::ValueShield(type_battle_stack& s, int spell, int level, int, int duration, bool) {
  const int i = Index(s.slot);
  if (!melee_[i].attacker) return 0;
  const double m = melee_[i].total, r = ranged_[i].total;
  const double below = m * SpellLevelValue(spell, level) / 100.0 + r;
  if (below <= 0.0) return 0;
  return ProtectionValue(s, *melee_[i].attacker, duration, (m + r) / below);
}

// The same reckoning with the ranged total reduced: 40 melee and 60 ranged at 50 percent fall from
// 100 to 70.
int type_AI_spellcaster::ValueAirShield(type_battle_stack& s, int spell, int level, int, int duration, bool) {
  const int i = Index(s.slot);
  if (!ranged_[i].attacker) return 0;
  const double m = melee_[i].total, r = ranged_[i].total;
  const double below = m + r * SpellLevelValue(spell, level) / 100.0;
  if (below <= 0.0) return 0;
  return ProtectionValue(s, *ranged_[i].attacker, duration, (m + r) / below);
}

// Treats the returned damage as if the stack's own blow grew by it. A strike of 80 at 25 percent
// returns 20; with two melee attackers and an own blow of 50 the factor is 90 / 50 = 1.8. What is
// returned per strike is capped at the stack's own hit points.
int type_AI_spellcaster::ValueFireShield(type_battle_stack& s, int spell, int level, int, int duration, bool) {
  if (enemyBeaten_) return 0;
  int v = SpellLevelValue(spell, level);
  if (s.kind == kKindWeakFireShield) v -= 20;
  const ThreatEntry& e = melee_[Index(s.slot)];
  if (!e.attacker || (e.attacker->creature.flags & kFireShieldImmune)) return 0;
  const type_battle_stack& a = *e.attacker;
  const int strike = EstimateStackDamage(a, &s, false, a.count, false, 0);
  const int returned = std::min(SaturateToInt32(static_cast<int64_t>(v) * strike / 100), Health(s));
  const int h = EstimateStackDamage(s, &a, false, s.count, false, 0);
  if (h <= 0) return 0;
  return AttackBoostFull(s, a, duration, (static_cast<double>(h) + static_cast<double>(returned) * e.count) / h);
}

// Any spell other than the three named ones is taken as earth. The level value is the percentage
// of the school's damage that still gets through.
int type_AI_spellcaster::ValueProtection(type_battle_stack& s, int spell, int level, int, int duration, bool) {
  const uint32_t school = spell == kSpellProtectionFromAir    ? SCHOOL_AIR
                          : spell == kSpellProtectionFromFire  ? SCHOOL_FIRE
                          : spell == kSpellProtectionFromWater ? SCHOOL_WATER
                                                               : SCHOOL_EARTH;
  return HeroSpellShield(s, school, 5, duration, SpellLevelValue(spell, level));
}

// Two parts: what the stack gains or loses when its present effects go, and full protection from
// enemy damage spells up to the level the table gives. The effects are stripped from a copy.
int type_AI_spellcaster::ValueWard(type_battle_stack& s, int spell, int level, int, int duration, bool) {
  type_battle_stack copy(s);
  return EffectsRemovalValue(copy, false) + HeroSpellShield(s, SCHOOL_ALL, SpellLevelValue(spell, level), duration, 0);
}

int type_AI_spellcaster::ValueDispel(type_battle_stack& s, int, int, int, int, bool) {
  type_battle_stack copy(s);
  return EffectsRemovalValue(copy, false);
}

// Twice the level value is taken off, so a value of 20 lets 60 percent through and 40 lets 20
// percent through.
int type_AI_spellcaster::ValueBacklash(type_battle_stack& s, int spell, int level, int, int duration, bool) {
  return HeroSpellShield(s, SCHOOL_ALL, 5, duration, 100 - 2 * SpellLevelValue(spell, level));
}

// Only harmful effects are counted as removed. Healing is capped at the stack's present wounds, so
// it raises nobody, and it is paid as a fraction of one creature: 15 of 30 hit points are worth
// half a unit.
int type_AI_spellcaster::ValueCure(type_battle_stack& s, int spell, int level, int power, int, bool) {
  type_battle_stack copy(s);
  int value = EffectsRemovalValue(copy, true);
  const int heal = std::min(BaseDamage(spell, level, power), s.damage);
  const int hp = std::max(1, s.creature.hitPoints);
  if (heal > 0 && (!enemyBeaten_ || s.damage + s.pendingDamage >= hp))
    value += TruncToInt32(heal * view_.UnitValue(s, s.CanShoot()) / hp);
  return value;
}

// The factor is the top damage plus the level value over the present base damage: (6 + 1) / 5 =
// 1.4. The test for a ready target must come first, because the target is used without a null
// check afterwards.
int type_AI_spellcaster::ValueBless(type_battle_stack& s, int spell, int level, int, int duration, bool) {
  if (!TargetReady(s)) return 0;
  const double base = s.GetBaseDamage();
  if (base <= 0.0) return 0;
  return AttackBoostFull(s, *Target(s), duration, (SpellLevelValue(spell, level) + s.creature.damageHigh) / base);
}

// The stack is taken to fight at its low damage less the level value, at least 1. With base 4, low
// 2 and value 1 the root of 1 / 4 is 0.5, so half the fight value is lost. The chance flag is set
// for a cast and clear when EffectsRemovalValue prices an effect already in force; the other
// harmful operations use it the same way.
int type_AI_spellcaster::ValueCurse(type_battle_stack& s, int spell, int level, int, int duration, bool chance) {
  if (!InThreat(s) || view_.outnumbered || enemyBeaten_) return 0;
  const double base = s.GetBaseDamage();
  if (base <= 0.0) return 0;
  const double f = F(s);
  const double low = std::max(s.creature.damageLow - SpellLevelValue(spell, level), 1);
  double v = DF(duration, s) * (f - std::sqrt(low / base) * f);
  if (chance) v *= Chance(kSpellCurse, s);
  return TruncToInt32(v);
}

int type_AI_spellcaster::ValueBloodlust(type_battle_stack& s, int spell, int level, int, int duration, bool) {
  if (!TargetReady(s) || s.kind == CREATURE_BALLISTA || s.CanShoot()) return 0;
  return AttackRaiseValue(s, spell, level, duration);
}

// Takes exactly the stacks that ValueBloodlust turns away, shooters and the ballista, and shares
// its calculation.
int type_AI_spellcaster::ValuePrecision(type_battle_stack& s, int spell, int level, int, int duration, bool) {
  if (!TargetReady(s) || !(s.kind == CREATURE_BALLISTA || s.CanShoot())) return 0;
  return AttackRaiseValue(s, spell, level, duration);
}

// Each point takes 5 percent off under the root, counted for each turn of duration. Six points on
// a fight value of 1000 cost about 163 a turn, so 326 over two turns. The floor of 0 keeps the
// root defined from 20 points up.
int type_AI_spellcaster::ValueWeakness(type_battle_stack& s, int spell, int level, int, int duration, bool chance) {
  if (!InThreat(s) || view_.outnumbered) return 0;
  const double f = F(s);
  double v = (f - std::sqrt(std::max(0.0, 1.0 - 0.05 * SpellLevelValue(spell, level))) * f) * duration;
  if (chance) v *= Chance(kSpellWeakness, s);
  return TruncToInt32(v);
}

int type_AI_spellcaster::ValueToughSkin(type_battle_stack& s, int spell, int level, int, int duration, bool) {
  return DefenceRaiseValue(s, spell, level, duration);
}

// Worth something only if an own living stack has this enemy as its target; the duration plays no
// part.
int type_AI_spellcaster::ValueDisruptor(type_battle_stack& s, int spell, int level, int, int, bool chance) {
  if (view_.outnumbered) return 0;
  bool aimed = false;
  for (const type_battle_stack& p : manager_.stacks[side_]) {
    if (Living(p) && p.nearestThreat == s.Link()) aimed = true;
  }
  if (!aimed) return 0;
  const double f = WholeValue(s, true);
  double v = f - std::sqrt(std::max(0.0, 1.0 - 0.05 * SpellLevelValue(spell, level))) * f;
  if (chance) v *= Chance(kSpellDisruptor, s);
  return TruncToInt32(v);
}

// Adds the defence, speed and attack sides of one spell. The attack part counts only when the
// target is exactly one turn away.
int type_AI_spellcaster::ValuePrayer(type_battle_stack& s, int spell, int level, int, int duration, bool) {
  int64_t v = DefenceRaiseValue(s, spell, level, duration);
  v += SpeedValue(s, SpellLevelValue(spell, level), duration);
  if (Target(s) && s.GetTurnsToReachThreat() == 1) v += AttackRaiseValue(s, spell, level, duration);
  return SaturateToInt32(v);
}

int type_AI_spellcaster::ValueMirth(type_battle_stack& s, int spell, int level, int, int duration, bool) {
  if (s.creature.flags & CREATURE_NO_MORALE) return 0;
  const double m = MoraleLuckValue(std::clamp(s.GetMorale(), -3, 3), SpellLevelValue(spell, level),
                                   kMoralePositive, kMoraleNegative);
  return TruncToInt32(DF(duration, s) * F(s) * m);
}

// A drop in morale is priced as a rise by a negative amount; the leading minus turns that loss
// into a gain for the caster.
int type_AI_spellcaster::ValueSorrow(type_battle_stack& s, int spell, int level, int, int duration, bool chance) {
  if ((s.creature.flags & CREATURE_NO_MORALE) || !InThreat(s) || view_.outnumbered || enemyBeaten_) return 0;
  double v = -MoraleLuckValue(std::clamp(s.GetMorale(), -3, 3), -SpellLevelValue(spell, level), kMoralePositive,
                              kMoraleNegative) *
             DF(duration, s) * F(s);
  if (chance) v *= Chance(kSpellSorrow, s);
  return TruncToInt32(v);
}

// Splits the points at zero luck. With luck -1 and 3 points, one point lifts the bad luck and is
// priced on half the stack's damage, and the other two count as good luck on full damage. A point
// is worth a 24th of what doubled damage would bring.
int type_AI_spellcaster::ValueFortune(type_battle_stack& s, int spell, int level, int, int duration, bool) {
  if (!TargetReady(s)) return 0;
  const type_battle_stack& t = *Target(s);
  const int luck = s.luck;
  int b = SpellLevelValue(spell, level);
  if (luck >= 3 || luck + b < -2) return 0;
  // Points beyond a luck of 3 are cut off, so a stack at 2 gains only one.
  b = std::min(b, 3 - luck);
  const int g = EstimateStackDamage(s, &t, s.CanShoot(), s.count, false, 0);
  int64_t value = 0;
  if (luck < 0) value = static_cast<int64_t>(luck + b <= 0 ? b : -luck) * AttackBoost(s, t, g / 2, duration, 2.0) / 24;
  if (luck + b > 0) value += static_cast<int64_t>(luck < 0 ? luck + b : b) * AttackBoost(s, t, g, duration, 2.0) / 24;
  return SaturateToInt32(value);
}

int type_AI_spellcaster::ValueMisfortune(type_battle_stack& s, int spell, int level, int, int duration, bool chance) {
  if (!InThreat(s) || view_.outnumbered) return 0;
  const float p = 0.0173f, n = -0.0122f;
  double v = -MoraleLuckValue(std::clamp(s.luck, -3, 3), -SpellLevelValue(spell, level), p, n) * DF(duration, s) * F(s);
  if (chance) v *= Chance(kSpellMisfortune, s);
  return TruncToInt32(v);
}

int type_AI_spellcaster::ValueTailwind(type_battle_stack& s, int spell, int level, int, int duration, bool) {
  return SpeedValue(s, SpellLevelValue(spell, level), duration);
}

int type_AI_spellcaster::ValueMuckmire(type_battle_stack& s, int, int level, int, int duration, bool chance) {
  double v = SlowValue(s, level, duration);
  if (chance) v *= Chance(kSpellMuckmire, s);
  return TruncToInt32(v);
}

int type_AI_spellcaster::ValueSlayer(type_battle_stack& s, int spell, int level, int, int duration, bool) {
  const type_battle_stack* t = Target(s);
  if (!t || s.GetTurnsToReachThreat() != 1) return 0;
  const uint32_t flags = t->creature.flags;
  const bool fits = (flags & kSlayerClasses[0]) || (level >= 2 && (flags & kSlayerClasses[1])) ||
                    (level >= 3 && (flags & kSlayerClasses[2]));
  return fits ? AttackRaiseValue(s, spell, level, duration) : 0;
}

// Estimates how much one more blow by the survivors adds. An exchange on copied hit points shows
// what is left of the stack; if it would deal 100 now and its survivors 60, the factor is 1.6. A
// stack that doesn't survive the exchange gets 0.
int type_AI_spellcaster::ValueFrenzy(type_battle_stack& s, int, int, int, int duration, bool) {
  if (!TargetReady(s)) return 0;
  const type_battle_stack& t = *Target(s);
  const bool ranged = s.CanShoot();
  const int h = EstimateStackDamage(s, &t, ranged, s.count, false, 0);
  if (h <= 0) return 0;
  int hs = Health(s), ht = Health(t);
  view_.SimulateExchange(s, hs, t, ht, ranged, 0);
  if (hs <= 0) return 0;
  int o = EstimateStackDamage(s, &t, ranged, AICreaturesAlive(s, hs), false, 0);
  if (ranged && (s.creature.flags & CREATURE_STRIKES_TWICE)) o /= 2;
  return AttackBoostFull(s, t, duration, static_cast<double>(h + o) / h);
}

// Extra retaliations count only as far as there are melee attackers to answer. With three
// attackers, one retaliation as standard and a level value of 1, one extra blow counts. It is
// struck by what survives the strongest attacker's first strike.
int type_AI_spellcaster::ValueCounterstrike(type_battle_stack& s, int spell, int level, int, int duration, bool) {
  if (enemyBeaten_ || s.kind == kKindNoCounterstrike) return 0;
  const int n = s.kind == kKindTwoRetaliations ? 2 : 1;
  const ThreatEntry& e = melee_[Index(s.slot)];
  const int extra = std::min(SpellLevelValue(spell, level), e.count - n);
  if (extra <= 0 || !e.attacker) return 0;
  const type_battle_stack& a = *e.attacker;
  const int strike = EstimateStackDamage(a, &s, false, a.count, false, 0);
  const int left = Health(s) - strike;
  if (left <= 0) return 0;
  const int u = std::min(EstimateStackDamage(s, &a, false, AICreaturesAlive(s, left), false, 0), Health(a));
  const int full = EstimateStackDamage(s, &a, false, s.count, false, 0);
  const bool twice = !s.CanShoot() && (s.creature.flags & CREATURE_STRIKES_TWICE);
  // The unaided output is one full blow plus the standard retaliations by survivors. A full blow
  // of 50 and a retaliation of 40 make 90, so one extra gives 130 / 90, about 1.44. A melee stack
  // that strikes twice is reckoned from the survivors' blow alone.
  const int64_t f = twice ? static_cast<int64_t>(n + 1) * u : full + static_cast<int64_t>(n) * u;
  if (f <= 0) return 0;
  return AttackBoostFull(s, a, duration, static_cast<double>(f + static_cast<int64_t>(extra) * u) / f);
}

// Averages the worth of attacking over the closest stacks. Own stacks among them add 0 but still
// count in the divisor, so an enemy standing next to this side's troops is a poorer choice. The
// empty list is turned away before the division.
int type_AI_spellcaster::ValueBerserk(type_battle_stack& s, int, int, int, int, bool) {
  if (enemyBeaten_) return 0;
  type_stack_list closest;
  s.FindClosestStacks(closest);
  if (closest.empty()) return 0;
  int64_t sum = 0;
  for (type_stack_link link : closest) {
    if (const type_battle_stack* p = GetLinkedStack(link)) sum += ThreatAttackValue(s, *p);
  }
  return SaturateToInt32(sum / static_cast<int64_t>(closest.size()));
}

int type_AI_spellcaster::ValueHypnotise(type_battle_stack& s, int, int level, int, int, bool) {
  if (enemyBeaten_ || AIIsDisabled(s) || !Living(s) || AIIsTentOrCart(s) || !gpSearchArray) return 0;
  // The plan covers no more rounds than the battle is expected to last or the school level allows;
  // a stack that has acted this round loses one of them.
  int rounds = std::min(std::max(1, view_.balanceClass), kHypnosisRounds[std::clamp(level, 0, 3)]);
  if (Acted(s)) --rounds;
  if (rounds <= 0) return 0;
  gpSearchArray->MarkReachableHexes(&s, 1 - s.side, rounds * s.GetSpeed(), false, -1);
  int best = 0;
  for (const type_battle_stack& p : manager_.stacks[s.side]) {
    if (&p == &s || !Living(p)) continue;
    // Reads the marks that the search above set on the battle's hexes. Either hex of a wide stack
    // will do, and a shooter needs no path. The best single victim counts, not a sum.
    const bool reached = (IsHexOnField(p.hex) && manager_.hexes[p.hex].reachable) ||
                         (IsHexOnField(p.GetSecondHex()) && manager_.hexes[p.GetSecondHex()].reachable) ||
                         s.CanShoot();
    if (!reached) continue;
    const int v = ThreatAttackValue(s, p);
    best = std::max(best, v);
  }
  return best;
}

// The worth is the gap between the stack's ranged and melee unit value, per creature's worth of
// hit points. With 100 hit points in creatures of 10, and unit values of 30 and 18, that is 10
// times 12, or 120, at full duration.
int type_AI_spellcaster::ValueForget(type_battle_stack& s, int, int, int, int duration, bool chance) {
  if (!(s.CanShoot() || s.kind == CREATURE_BALLISTA) || s.IsClone() || view_.outnumbered || enemyBeaten_) return 0;
  const double hp = std::max(1, s.creature.hitPoints);
  double v = DF(duration, s) * Health(s) * (view_.UnitValue(s, true) - view_.UnitValue(s, false)) / hp;
  if (chance) v *= Chance(kSpellCurse, s);
  return TruncToInt32(v);
}

int type_AI_spellcaster::ValueBlind(type_battle_stack& s, int, int level, int, int duration, bool chance) {
  if (!InThreat(s) || enemyBeaten_) return 0;
  const double f = F(s);
  const int sideValue = s.side == side_ ? view_.ownActive : view_.enemyActive;
  double v = 0.0;
  // A stack that is only part of its side's active value loses its fight value for the covered
  // rounds. One that makes up all of it is priced lower: a level value of 25 gives 0.5 - 0.25, a
  // quarter of its fight value.
  if (f < sideValue) {
    v = DF(duration, s) * f;
  } else {
    v = (0.5 - std::sqrt(SpellLevelValue(kSpellBlind, level) / 400.0)) * f;
  }
  if (chance) v *= Chance(kSpellBlind, s);
  return TruncToInt32(v);
}

// The copy is worth the blow it could strike at the stack's target this round, capped at the
// target's hit points. A stack that has already acted gains nothing.
int type_AI_spellcaster::ValueClone(type_battle_stack& s, int, int, int, int, bool) {
  if (enemyBeaten_ || Acted(s) || !TargetReady(s)) return 0;
  const type_battle_stack& t = *Target(s);
  const bool ranged = s.CanShoot();
  const int damage = std::min(EstimateStackDamage(s, &t, ranged, s.count, false, 0), Health(t));
  return view_.LossValue(t, damage, ranged, view_.outnumbered != 0);
}

// Counts half the hit points the top creature has left as the loss.
int type_AI_spellcaster::ValuePoison(type_battle_stack& s, int, int, int, int, bool) {
  if (enemyBeaten_) return 0;
  const int top = std::max(0, s.creature.hitPoints - s.damage);
  return view_.LossValue(s, top / 2, s.CanShoot(), false);
}

int type_AI_spellcaster::ValueDisease(type_battle_stack& s, int, int, int, int duration, bool chance) {
  if (!InThreat(s) || view_.outnumbered) return 0;
  const double f = F(s);
  double v = (f - 0.9 * f) * duration;
  if (chance) v *= Chance(kSpellWeakness, s);
  return TruncToInt32(v);
}

int type_AI_spellcaster::ValueAge(type_battle_stack& s, int, int, int, int, bool) {
  if (enemyBeaten_) return 0;
  return TruncToInt32(WholeValue(s, true) / 3.0);
}

// Callers pass the spell id less 15 and it is added back here, so the case labels are spell ids.
// Ids without a rule get ValueZero, not a null pointer, and can be called without a check.
type_AI_spellcaster::ValueOperation type_AI_spellcaster::ValueCallbackFor(int index) {
  using T = type_AI_spellcaster;
  switch (index + 15) {
    case 15: case 16: case 17: case 18: return &T::ValueDamage;
    case 27: return &T::ValueShield;
    case 28: return &T::ValueAirShield;
    case 29: return &T::ValueFireShield;
    case 30: case 31: case 32: case 33: return &T::ValueProtection;
    case 34: return &T::ValueWard;
    case 35: return &T::ValueDispel;
    case 36: return &T::ValueBacklash;
    case 37: return &T::ValueCure;
    case 41: return &T::ValueBless;
    case 42: return &T::ValueCurse;
    case 43: return &T::ValueBloodlust;
    case 44: return &T::ValuePrecision;
    case 45: return &T::ValueWeakness;
    case 46: return &T::ValueToughSkin;
    case 47: return &T::ValueDisruptor;
    case 48: return &T::ValuePrayer;
    case 49: return &T::ValueMirth;
    case 50: return &T::ValueSorrow;
    case 51: return &T::ValueFortune;
    case 52: return &T::ValueMisfortune;
    case 53: return &T::ValueTailwind;
    case 54: return &T::ValueMuckmire;
    case 55: return &T::ValueSlayer;
    case 56: return &T::ValueFrenzy;
    case 58: return &T::ValueCounterstrike;
    case 59: return &T::ValueBerserk;
    case 60: return &T::ValueHypnotise;
    case 61: return &T::ValueForget;
    case 62: case 74: return &T::ValueBlind;
    case 65: return &T::ValueClone;
    case 71: return &T::ValuePoison;
    case 73: return &T::ValueDisease;
    case 75: return &T::ValueAge;
    default: return &T::ValueZero;
  }
}

// Strips the effects one by one and sums what their going means for this side, positive or
// negative. The stack passed in is changed, so callers must hand over a copy. Effects below 10 are
// not looked at.
int type_AI_spellcaster::EffectsRemovalValue(type_battle_stack& copy, bool harmfulOnly) {
  int64_t sum = 0;
  for (int effect = 10; effect < BATTLE_EFFECTS; ++effect) {
    if (!copy.HasEffect(effect)) continue;
    const bool harmful = gSpellTable[effect].targetSide == -1;
    if (!harmfulOnly && effect == EFFECT_POISON) continue;
    if (harmfulOnly && !harmful) continue;
    // A bind ties other stacks of the battle to this one; its removal would edit them, and it is worth
    // nothing here.
    if (effect == EFFECT_BIND) continue;
    const int level = copy.effectLevel[effect];
    const int left = copy.effectDuration[effect];
    // The effect has to go before it is priced, since the operations measure what casting it on an
    // unaffected stack would bring. The turns left stand in for both power and duration.
    copy.RemoveSpellEffect(effect);
    const ValueOperation op = ValueCallbackFor(effect - 15);
    // Losing a useful effect on an own stack, or a harmful one on an enemy, costs this side what
    // casting it would have gained. In the other two cases the opponent loses, so the mirror
    // prices the effect from its own view and that counts as a gain.
    if ((copy.side == side_) != harmful) {
      sum -= (this->*op)(copy, effect, level, left, left, false);
    } else {
      type_AI_spellcaster& other = Other();
      sum += (other.*op)(copy, effect, level, left, left, false);
    }
  }
  return SaturateToInt32(sum);
}

// --- evaluations ---

void type_AI_spellcaster::EvaluateSingleTarget(type_AI_spell_candidate& c, int side) {
  // Keeps the best stack over what the candidate already holds. A second call for the other side
  // replaces the target only if it finds something better; otherwise value, target and timing stay
  // as they were.
  const ValueOperation op = ValueCallbackFor(c.spell - 15);
  type_battle_stack* best = nullptr;
  for (type_battle_stack& s : manager_.stacks[side]) {
    if (!Eligible(c.spell, s)) continue;
    int h = (this->*op)(s, c.spell, c.schoolLevel, c.power, c.duration, c.applySuccessChance != 0);
    // An enemy that may throw the spell back is discounted: a mirror chance of 20 leaves 60
    // percent of the worth, 50 leaves nothing, and more turns it negative. Dispel is exempt.
    if (side != side_ && s.HasEffect(kSpellBacklash) && h > 0 && c.spell != kSpellDispel)
      h = SaturateToInt32(static_cast<int64_t>(50 - s.mirrorChance) * h * 2 / 100);
    if (h > c.value) {
      c.value = h;
      c.target = s.hex;
      best = &s;
    }
  }
  if (!best) return;
  if (side == side_) {
    c.timely = best == manager_.GetActiveStack() || NoOtherOwnStackCanAct() ||
               (gSpellTable[c.spell].flags & SPELL_FLAG_PROTECTIVE);
  } else {
    c.timely = IsTimelyAgainst(*best);
  }
  if (c.spell == kSpellTailwind) c.timely = 1;
}

// Overwrites the candidate's value instead of adding to it, so callers that cover both sides must
// save the first sum. Negative worths lower the sum, and the target stays unset.
void type_AI_spellcaster::EvaluateMass(type_AI_spell_candidate& c, int side) {
  const ValueOperation op = ValueCallbackFor(c.spell - 15);
  int64_t sum = 0;
  for (type_battle_stack& s : manager_.stacks[side]) {
    if (!Eligible(c.spell, s)) continue;
    sum += (this->*op)(s, c.spell, c.schoolLevel, c.power, c.duration, c.applySuccessChance != 0);
  }
  c.value = SaturateToInt32(sum);
  c.timely = 1;
}

void type_AI_spellcaster::EvaluateSide(type_AI_spell_candidate& c, int side) {
  if (SpellNeedsTarget(c.spell, c.schoolLevel)) {
    EvaluateSingleTarget(c, side);
  } else {
    EvaluateMass(c, side);
  }
}

void type_AI_spellcaster::EvaluateSpell(type_AI_spell_candidate& c) {
  const int spell = c.spell;
  if (spell < 0 || spell >= SPELL_TABLE_SIZE) return;
  switch (spell) {
    case kSpellEarthquake: EvaluateEarthquake(c); return;
    case kSpellChainLightning: EvaluateChain(c); return;
    case kSpellFrostRing: case kSpellCombustion: case kSpellInferno: case kSpellMeteor: EvaluateArea(c); return;
    case kSpellDeathRipple: case kSpellSacredBreath: case kSpellFireStorm: EvaluateMassDamage(c); return;
    case kSpellResurrection: case kSpellAnimateDead: EvaluateRaising(c); return;
    case kSpellSacrifice: EvaluateSacrifice(c); return;
    case kSpellTeleport: EvaluateTeleport(c); return;
    case kSpellSummonFireElemental: case kSpellSummonEarthElemental: case kSpellSummonWaterElemental:
    case kSpellSummonAirElemental: EvaluateSummoning(c); return;
    default: break;
  }
  // Dispel grows with the school level: one own stack below level 2, the best stack of either side
  // at 2, and both sides summed above that.
  if (spell == kSpellDispel) {
    if (c.schoolLevel < 2) {
      EvaluateSingleTarget(c, side_);
    } else if (c.schoolLevel == 2) {
      EvaluateSingleTarget(c, side_);
      EvaluateSingleTarget(c, otherSide_);
    } else {
      EvaluateMass(c, side_);
      const int own = c.value;
      EvaluateMass(c, otherSide_);
      c.value = SaturateToInt32(static_cast<int64_t>(own) + c.value);
    }
    return;
  }
  const uint32_t flags = gSpellTable[spell].flags;
  // A combat spell with no evaluation of its own and none of these reach flags keeps the value 0,
  // and CastBestSpell then passes it over.
  if (!(flags & (SPELL_FLAG_ONE_STACK | SPELL_FLAG_MASS_ADVANCED | SPELL_FLAG_MASS_EXPERT))) return;
  switch (gSpellTable[spell].targetSide) {
    case 1: EvaluateSide(c, side_); break;
    // A spell for either side takes the better single target when it is aimed, but the sum of both
    // sides when it isn't.
    case 0: {
      EvaluateSide(c, side_);
      if (SpellNeedsTarget(spell, c.schoolLevel)) {
        EvaluateSide(c, otherSide_);
      } else {
        const int own = c.value;
        EvaluateSide(c, otherSide_);
        c.value = SaturateToInt32(static_cast<int64_t>(own) + c.value);
      }
      break;
    }
    default: EvaluateSide(c, otherSide_); break;
  }
}

// Tries every hex except the two edge columns as the centre and keeps the best net worth. If no
// hex passes AcceptLosses, value and target stay at their starting values.
void type_AI_spellcaster::EvaluateArea(type_AI_spell_candidate& c) {
  HitMarksKept kept(manager_);
  const int base = BaseDamage(c.spell, c.schoolLevel, c.power);
  const int radius = c.spell == kSpellInferno ? 2 : 1;
  std::vector<type_battle_stack*> list;
  for (int hex = 0; hex < COMBAT_HEXES; ++hex) {
    const int column = hex % COMBAT_COLUMNS;
    if (column == 0 || column == COMBAT_COLUMNS - 1) continue;
    list.clear();
    // The area the cast strikes: a ring of 1 around the hex for the frost ring, the hex and 1 around it,
    // or 2 for the inferno.
    manager_.CollectStacksInRadius(hex, radius, c.spell != kSpellFrostRing, list);
    int64_t own = 0, enemy = 0;
    for (type_battle_stack* s : list) {
      const int loss = DamageOnStack(c.spell, base, *s);
      (s->GetControllingSide() == side_ ? own : enemy) += loss;
    }
    const int o = SaturateToInt32(own), e = SaturateToInt32(enemy);
    const int worth = AcceptLosses(o, e) ? e - std::max(o, 0) : 0;
    if (worth > c.value) {
      c.value = worth;
      c.target = hex;
    }
  }
  c.timely = 1;
}

// Follows the chain from every possible first enemy, halving the damage at each jump: 100, 50, 25,
// 12. The later strikes may land on own stacks, so the losses of both sides are weighed.
void type_AI_spellcaster::EvaluateChain(type_AI_spell_candidate& c) {
  HitMarksKept kept(manager_);
  const int base = BaseDamage(c.spell, c.schoolLevel, c.power);
  const int strikes = kChainStrikes[std::clamp(c.schoolLevel, 0, 3)];
  for (type_battle_stack& first : manager_.stacks[otherSide_]) {
    if (!Living(first) || Chance(c.spell, first) <= 0.0f) continue;
    // The marks record which stacks this chain has struck and must start clean for each first
    // target, or one trial would steer the next. Slots past the end of the array are not marked.
    std::memset(manager_.hitMarks, 0, sizeof manager_.hitMarks);
    int64_t own = 0, enemy = 0;
    type_battle_stack* struck = &first;
    int damage = base;
    for (int i = 0; i < strikes && struck; ++i) {
      if (struck->slot >= 0 && struck->slot < BATTLE_ARMY_SLOTS) manager_.hitMarks[struck->side][struck->slot] = 1;
      const int loss = DamageOnStack(c.spell, damage, *struck);
      (struck->GetControllingSide() == side_ ? own : enemy) += loss;
      damage /= 2;
      const int next = manager_.FindChainLightningTarget(*struck, false);
      struck = IsHexOnField(next) ? manager_.hexes[next].GetStack() : nullptr;
    }
    const int o = SaturateToInt32(own), e = SaturateToInt32(enemy);
    const int worth = AcceptLosses(o, e) ? e - std::max(o, 0) : 0;
    if (worth > c.value) {
      c.value = worth;
      c.target = first.hex;
    }
  }
  c.timely = 1;
}

// Adds up the loss of every living stack on the field. Unlike the area and chain evaluations, it
// sorts stacks by the side they stand in, not by the side that controls them now.
void type_AI_spellcaster::EvaluateMassDamage(type_AI_spell_candidate& c) {
  const int base = BaseDamage(c.spell, c.schoolLevel, c.power);
  int64_t own = 0, enemy = 0;
  for (int sd = 0; sd < BATTLE_SIDES; ++sd) {
    for (const type_battle_stack& s : manager_.stacks[sd]) {
      if (!Living(s)) continue;
      (sd == side_ ? own : enemy) += DamageOnStack(c.spell, base, s);
    }
  }
  const int o = SaturateToInt32(own), e = SaturateToInt32(enemy);
  c.value = AcceptLosses(o, e) ? e - std::max(o, 0) : 0;
  c.timely = 1;
}

// Only side 0 in a battle with a fort gains, and only while a living enemy stands behind a wall
// that still has hit points.
void type_AI_spellcaster::EvaluateEarthquake(type_AI_spell_candidate& c) {
  if (side_ != 0 || enemyBeaten_ || manager_.fortLevel <= FORT_NONE) return;
  int64_t total = 0;
  bool allStand = true;
  for (int section : kQuakeSections) {
    total += std::max(0, manager_.wallHitPoints[section]);
    if (manager_.wallHitPoints[section] <= 0) allStand = false;
  }
  if (total <= 0) return;
  bool enemyBehind = false;
  for (const type_battle_stack& e : manager_.stacks[otherSide_]) {
    if (Living(e) && AIIsBehindWall(e.hex)) enemyBehind = true;
  }
  if (!enemyBehind) return;
  const int64_t dealt = std::min<int64_t>(total, SpellLevelValue(c.spell, c.schoolLevel));
  double sum = 0.0;
  for (const type_battle_stack& s : manager_.stacks[side_]) {
    if (!Living(s) || AIIsDisabled(s) || AIIsTentOrCart(s)) continue;
    const type_battle_stack* t = Target(s);
    // A stack with no recorded target counts with its full fight value, but only while every
    // listed section still stands. Once one is down it adds nothing.
    if (!t) {
      if (allStand) sum += F(s);
    } else if ((s.kind == CREATURE_BALLISTA || s.CanShoot()) && manager_.HasWallShotPenalty(side_, s.hex, t->hex)) {
      // A shooter hindered by the wall gains up to a third of its fight value, by the share of the
      // wall points struck down: a value of 1200 with 4 of 16 points gives 1200 * 4 / 48 = 100.
      sum += static_cast<double>(F(s)) * dealt / (3.0 * total);
    }
  }
  c.value = TruncToInt32(sum);
  c.timely = 1;
}

bool type_AI_spellcaster::RaisingTimely(const type_battle_stack& p) const {
  return &p == manager_.GetActiveStack() || enemyBeaten_ || NoOtherOwnStackCanAct();
}

// Looks for the own stack whose raised creatures are worth most. Expected superiority in a battle
// of class 1 doubles the worth.
void type_AI_spellcaster::EvaluateRaising(type_AI_spell_candidate& c) {
  if (c.spell == kSpellResurrection && c.schoolLevel < 2 && enemyBeaten_) return;
  const int amount = BaseDamage(c.spell, c.schoolLevel, c.power);
  const bool ahead = view_.ownActive > view_.enemyActive && view_.balanceClass == 1;
  type_battle_stack* best = nullptr;
  for (type_battle_stack& p : manager_.stacks[side_]) {
    if (p.kind < 0 || Chance(c.spell, p) <= 0.0f) continue;
    int found = -1;
    for (int hex : {p.hex, p.GetSecondHex()}) {
      if (!IsHexOnField(hex) || found >= 0) continue;
      const type_battle_stack* body = c.spell == kSpellResurrection
                                          ? manager_.FindResurrectionTarget(side_, hex, creatureMode_ != 0)
                                          : manager_.FindAnimateDeadTarget(side_, hex);
      // The body the manager would raise from this hex has to be this very stack; otherwise the
      // cast would go to another one lying there. The first matching hex is kept for stacks with
      // two.
      if (body == &p) found = hex;
    }
    if (found < 0) continue;
    const int n = amount / std::max(1, p.creature.hitPoints);
    const int lost = p.startingCount - std::max(0, p.count);
    // Avoids a half-used cast: the losses must fill what the spell can raise or reach three
    // quarters of the starting count, unless the enemy is beaten. If 10 can be raised, 8 lost of
    // 20 is refused, while 6 lost of 8 passes.
    if (!(lost >= n || 4 * static_cast<int64_t>(lost) >= 3 * static_cast<int64_t>(p.startingCount) || enemyBeaten_))
      continue;
    double value = view_.UnitValue(p, false) * std::min(lost, n);
    if (ahead) value *= 2.0;
    const int v = TruncToInt32(value);
    if (v > c.value) {
      c.value = v;
      c.target = found;
      best = &p;
    }
  }
  if (best) c.timely = RaisingTimely(*best);
}

// Tries every pair of a stack to raise and another living own stack to give up. The first goes
// into the target field, the victim into the second.
void type_AI_spellcaster::EvaluateSacrifice(type_AI_spell_candidate& c) {
  const bool ahead = view_.ownActive > view_.enemyActive && view_.balanceClass == 1;
  const int v = SpellLevelValue(c.spell, c.schoolLevel);
  type_battle_stack* best = nullptr;
  for (type_battle_stack& p : manager_.stacks[side_]) {
    if (p.kind < 0) continue;
    int found = -1;
    for (int hex : {p.hex, p.GetSecondHex()}) {
      if (!IsHexOnField(hex) || found >= 0) continue;
      if (manager_.FindResurrectionTarget(side_, hex, creatureMode_ != 0) == &p) found = hex;
    }
    if (found < 0) continue;
    const int lost = p.startingCount - std::max(0, p.count);
    for (type_battle_stack& q : manager_.stacks[side_]) {
      if (&q == &p || !Living(q)) continue;
      if (manager_.GetSpellSuccessChance(c.spell, side_, q, false, true, creatureMode_ != 0) <= 0.0f) continue;
      // What the victim yields, in creatures of the raised kind: (3 + 10 + 5) * 20 / 30 = 12 for a
      // level value of 3, 10 hit points, power 5, 20 victims and 30 hit points each to raise. The
      // victim's fight value is then taken off the gain.
      const int64_t n = (static_cast<int64_t>(v) + q.creature.hitPoints + c.power) * q.count /
                        std::max(1, p.creature.hitPoints);
      if (!(lost >= n || 4 * static_cast<int64_t>(lost) >= 3 * static_cast<int64_t>(p.startingCount) || enemyBeaten_))
        continue;
      double gain = view_.UnitValue(p, false) * static_cast<double>(std::min<int64_t>(lost, n)) - F(q);
      if (gain <= 0.0) continue;
      if (ahead) gain *= 2.0;
      const int g = TruncToInt32(gain);
      if (g > c.value) {
        c.value = g;
        c.target = found;
        c.secondTarget = q.hex;
        best = &p;
      }
    }
  }
  if (best) c.timely = RaisingTimely(*best);
}

void type_AI_spellcaster::EvaluateTeleport(type_AI_spell_candidate& c) {
  // The planning calls below write their plan into the manager's pending action, so it is saved
  // here and restored at the end.
  const int saved[4] = {manager_.pendingAction, manager_.actionParameters[0], manager_.actionParameters[1],
                        manager_.actionParameters[2]};
  int bestGain = 0;
  for (type_battle_stack& p : manager_.stacks[side_]) {
    if (!Living(p) || Acted(p) || p.kind == CREATURE_BALLISTA || p.CanShoot()) continue;
    if (Chance(c.spell, p) <= 0.0f) continue;
    // The gain is the difference between the stack's best plan without and with the free move. The
    // second call has to be the later one: the checks below read its action and destination from
    // the manager, and only a melee attack counts.
    const int before = AIChooseMoveOrAttack(manager_, p, false, false, side_);
    const int after = AIChooseMoveOrAttack(manager_, p, true, false, side_);
    if (manager_.pendingAction != BATTLE_ACTION_MELEE) continue;
    const int gain = after - before;
    if (gain > bestGain) {
      bestGain = gain;
      c.value = gain;
      c.target = p.hex;
      c.secondTarget = manager_.actionParameters[0] >= 0 ? manager_.actionParameters[0] : p.hex;
      c.timely = &p == manager_.GetActiveStack() || AIIsDisabled(p) || NoOtherOwnStackCanAct();
    }
  }
  manager_.SetPendingAction(saved[0], saved[1], saved[2], saved[3]);
  // Records the threats of both sides afresh after the trial plans, so that spells evaluated next
  // read notes for the real position.
  AIRecordThreats(manager_, 0, nullptr, false, view_);
  AIRecordThreats(manager_, 1, nullptr, false, view_);
}

// The worth is level value times power times the creature's combat value, so 2 * 5 * 300 = 3000,
// with a flat 1000 per creature when outnumbered. A side with more than 19 living stacks gets
// nothing.
void type_AI_spellcaster::EvaluateSummoning(type_AI_spell_candidate& c) {
  if (enemyBeaten_) return;
  int stacks = 0;
  for (const type_battle_stack& s : manager_.stacks[side_]) {
    if (Living(s)) ++stacks;
  }
  if (stacks > 19) return;
  const int kind = GetElementalForSpell(c.spell);
  if (kind < 0) return;
  // Once a side has summoned one kind, spells for another kind are worth nothing to it.
  const int summoned = manager_.summonedKind[side_];
  if (summoned >= 0 && summoned != kind) return;
  const int64_t unit = view_.outnumbered ? 1000 : gCreatureTable[kind].combatValue;
  c.value = SaturateToInt32(static_cast<int64_t>(SpellLevelValue(c.spell, c.schoolLevel)) * c.power * unit);
  c.timely = 1;
}

// --- the choice ---

bool type_AI_spellcaster::CastBestSpell(bool leaving) {
  // Evaluates every affordable combat spell the hero has and sets the best as the pending action.
  // Returns false, without setting one, if none is worth casting now. When leaving, only damage
  // spells are tried and the timing rule is waived.
  type_hero* hero = ownHero_;
  if (!hero) return false;
  bool restricted = false;
  // The artifact on either hero limits both to spells of level 2 and below.
  for (const type_hero* h : manager_.heroes) {
    if (h && h->IsWearing(ARTIFACT_NO_HIGH_SPELLS)) restricted = true;
  }
  // The battle counts as won only if the enemy is beaten and no own stack stands to lose a
  // creature to its wounds and pending damage. Then only the two raising spells are tried.
  bool won = enemyBeaten_ != 0;
  for (const type_battle_stack& s : manager_.stacks[side_]) {
    if (!won) break;
    if (s.kind < 0 || s.count <= 0 || s.IsGone()) continue;
    if (static_cast<int64_t>(s.damage) + s.pendingDamage >= s.creature.hitPoints) won = false;
  }
  const int power = manager_.sidePower[side_];
  const int duration = power + hero->GetSpellDurationBonus();
  // Must be set before the loop, because many value operations read this flag and drop weakening
  // spells or count losses differently. It stays set for the rest of this caster's life.
  if (leaving) view_.outnumbered = 1;
  const bool forced = manager_.magicPlains != 0;
  type_AI_spell_candidate best;
  bool found = false;
  for (int spell = 0; spell < SPELL_HERO_SPELLS; ++spell) {
    if (!hero->availableSpells[spell]) continue;
    const type_spell& record = gSpellTable[spell];
    if (!(record.flags & SPELL_FLAG_COMBAT)) continue;
    if (leaving && !(record.flags & SPELL_FLAG_DAMAGE)) continue;
    if (restricted && record.level > 2) continue;
    const int level = hero->GetSpellSchoolLevel(spell, forced);
    const int cost = hero->GetSpellCost(spell, manager_.armies[otherSide_], forced);
    if (cost > hero->spellPoints) continue;
    if (won && spell != kSpellResurrection && spell != kSpellAnimateDead) continue;
    type_AI_spell_candidate c;
    c.Reset(level, power, duration);
    c.spell = spell;
    EvaluateSpell(c);
    if (c.value <= 0) continue;
    int64_t v = c.value;
    if (static_cast<int64_t>(hero->spellPoints) >= 7 * static_cast<int64_t>(cost)) {
      v = 5 * v / 2;
    } else {
      v = static_cast<int64_t>(AISpellReserveScale(hero->spellPoints, cost) * static_cast<double>(v));
    }
    // Leaves 75 to 100 percent of the worth, so near equals vary from turn to turn. Only spells
    // with a positive worth take a draw; moving this line above that check would change the
    // sequence of random numbers.
    const int r = BattleRand("computer spell choice") % 26;
    v = v * (75 + r) / 100;
    c.value = SaturateToInt32(v);
    if (gAICombatTrace.spellCandidate) gAICombatTrace.spellCandidate(spell, c.value, c.target, c.timely != 0);
    if (!found || c.value > best.value) {
      best = c;
      found = true;
    }
  }
  // An untimely best spell means no cast at all. A timely but weaker one is not taken in its
  // place, so the hero waits for a better moment.
  if (!found || (!best.timely && !leaving)) return false;
  manager_.SetPendingAction(BATTLE_ACTION_CAST, best.spell, best.target, best.secondTarget);
  return true;
}

// --- creature abilities ---

int type_AI_spellcaster::AbilityValue(type_battle_stack& stack, int spell) {
  // Prices a creature's cast at school level 2, or 3 on magic plains, with fixed power and
  // duration. An aimed spell is priced on the given stack without the Eligible test; an unaimed
  // one ignores that stack and sums this side.
  type_AI_spell_candidate c;
  c.Reset(manager_.magicPlains ? 3 : 2, kAbilityPower, kAbilityPower);
  c.spell = spell;
  if (SpellNeedsTarget(spell, c.schoolLevel)) {
    const ValueOperation op = ValueCallbackFor(spell - 15);
    return (this->*op)(stack, spell, c.schoolLevel, c.power, c.duration, true);
  }
  EvaluateMass(c, side_);
  return c.value;
}

// The average over the spells that would do something to the stack; useless ones don't lower it.
// Worths of 100, 0 and 50 give 50, and with no useful spell the result is 0.
int type_AI_spellcaster::RandomSpellAbilityValue(type_battle_stack& stack) {
  int64_t sum = 0;
  int useful = 0;
  for (int spell = 10; spell < SPELL_HERO_SPELLS; ++spell) {
    if (!IsSpellUsefulOnStack(spell, stack)) continue;
    sum += AbilityValue(stack, spell);
    ++useful;
  }
  return useful ? SaturateToInt32(sum / useful) : 0;
}

int type_AI_spellcaster::BloodlustAbilityValue(type_battle_stack& stack) {
  // Needed here because AbilityValue doesn't check whether the effect is already running.
  if (stack.HasEffect(kSpellBloodlust)) return 0;
  return AbilityValue(stack, kSpellBloodlust);
}

// The hero's turn to cast. On success the pending action holds the cast for the caller to carry
// out; on failure it is cleared again, so nothing from the evaluation is left in it. The caster
// lives only for this call, because its tables fit only the present position.
bool combatManager::AICastHeroSpell() {
  pendingAction = BATTLE_ACTION_NONE;
  const int s = sideToAct;
  if (s < 0 || s >= BATTLE_SIDES || !ComputerMayCastHeroSpell()) return false;
  type_AI_spellcaster caster(*this, s, false);
  const bool leaving = AIShouldRetreat();
  if (caster.CastBestSpell(leaving)) return true;
  pendingAction = BATTLE_ACTION_NONE;
  return false;
}
