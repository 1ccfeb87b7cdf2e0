/*
 * Plays out a battle between two armies in numbers only, without a battlefield, either to estimate
 * what a fight is worth to a hero or to settle it for real. Each side becomes a type_sim_army
 * whose stacks carry a strength, the fight value they have left. Fight runs up to three rounds of
 * spells and exchanges, and Resolve then decides what remains. The side's total has to follow its
 * stacks' strength through every change, since it tells who is beaten. Armies and heroes change
 * only afterwards, through WriteBack and ApplyResult, so the estimate can run the same fight on
 * copies.
 */
#include "ai/aisimbattle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "adventure/advmgr.h"
#include "base/random.h"
#include "base/saturate.h"
#include "combat/battleattack.h"
#include "combat/battlestack.h"
#include "combat/resistance.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/spell.h"
#include "game/town.h"
#include "game/victory.h"

// Weights put on the enemy army's fight value in EstimateBattleOutcome, by who owns the enemy. The
// starting values equal those AISetDifficultyFactors sets for difficulty 0.
float gAIHumanHeroFactor = -0.4f;
float gAIComputerHeroFactor = 1.0f;

namespace {

// A shooter with this flag keeps the full melee share and durability in BuildStacks.
constexpr uint32_t kNoMeleePenalty = 0x1000;
constexpr int kSpellPointDrainer = 43;
constexpr int kRaisedKind = 56;
// The latest arrival round. Fight plays only rounds 1 to 3, so a stack with 4 never arrives in an
// advance and counts only where every stack takes part.
constexpr int kLastRound = 4;
// The one shooter kind whose ranged share isn't halved by walls.
constexpr int kWallShooter = 35;

bool IsHumanSeat(int owner) {
  return gpGame && owner >= 0 && owner < MAX_PLAYERS && gpGame->players[owner].humanSeat != 0;
}

int32_t CasterPower(const type_hero* hero) {
  return hero ? std::clamp<int>(hero->primarySkill[2], 1, 99) : 1;
}

int32_t BaseDamage(const type_AI_spell_candidate& choice) {
  const type_spell& spell = gSpellTable[choice.spell];
  // Power times the factor, plus a fixed part by school level: a factor of 10, power 5 and a level
  // value of 20 give 70. It is still in hit points; DamageValue turns it into fight value.
  return SaturateToInt32(static_cast<int64_t>(spell.powerFactor) * choice.power +
                         spell.values[std::clamp(choice.schoolLevel, 0, 3)]);
}

bool SingleTarget(const type_AI_spell_candidate& choice) {
  return SpellNeedsTarget(choice.spell, choice.schoolLevel);
}

// The stack takes damage of its strength; the count follows what is left.
void Hurt(type_sim_stack& stack, int32_t damage, int32_t& total) {
  // The total must be that of the side owning the stack. The count is rounded up, since a wounded
  // creature still stands: a strength of 100 hit for 45 leaves 55, and with a divisor of 30 that
  // is 2 creatures.
  damage = std::min(damage, stack.strength);
  if (damage <= 0) return;
  stack.strength -= damage;
  total -= damage;
  const int32_t unit = stack.Divisor();
  stack.count = stack.strength <= 0 ? 0 : (stack.strength + unit - 1) / unit;
}

int32_t WeightedStrength(const type_sim_army& side) {
  // Each stack is truncated by itself before it is added, so the result can be a little below the
  // weighted sum.
  int64_t sum = 0;
  for (const type_sim_stack& s : side.stacks) sum += TruncToInt32(s.strength * s.durability);
  return SaturateToInt32(sum);
}

int FastestLiving(const type_sim_army& side) {
  // A side with nothing alive gets the lowest int, so it never counts as faster than a side with
  // living stacks.
  int fastest = std::numeric_limits<int>::min();
  for (const type_sim_stack& s : side.stacks)
    if (s.count > 0) fastest = std::max(fastest, s.speed);
  return fastest;
}

void RemoveBeatenHero(type_hero* hero, const type_town* town) {
  if (!hero || hero->id < 0 || hero->owner < 0 || !gpGame) return;
  // The garrison hero of the fought-over town is removed with -1 in place of 0. Without an
  // adventure manager the hero is taken out of the game directly.
  const int fade = town && town->garrisonHero == hero->id ? -1 : 0;
  if (gpAdvManager)
    gpAdvManager->RemoveDefeatedHero(hero, fade);
  else
    hero->RemoveFromGame(false);
}

// The hero's aggression is drawn when it is set up and lives only as long as the run: a hero read from a
// saved game has none, and fights with its class's.
double HeroAggression(const type_hero& hero) {
  if (hero.aggression > 0.0f) return hero.aggression;
  return hero.heroClass >= 0 && hero.heroClass < HERO_CLASS_COUNT ? gHeroClassTable[hero.heroClass].aggression
                                                                  : 0.0;
}

double DrawSideFactor() {
  // Gives 0.75 to 1.25 in steps of 0.01. The factor scales the unit value of each stack on the
  // side, so it acts as that side's luck for the whole battle.
  return (Rand() % 51 + 75) / 100.0;
}

}  // namespace

// --- One stack
// ----------------------------------------------------------------------------------------------

int32_t type_sim_stack::ModifierValue(const type_AI_spell_candidate& choice, const type_hero* caster,
                                      const type_hero* target) const {
  if (strength <= 0) return 0;
  const float f = GetSpellEffectFactor(choice.spell, kind, caster, target);
  const double level = gSpellTable[choice.spell].values[std::clamp(choice.schoolLevel, 0, 3)];
  // Turns beyond the fifth add nothing. With a factor of 1, a level value of 50, a strength of
  // 1000 and 3 turns, the spell is worth 50 * 1000 * 3 / 500 = 300.
  return TruncToInt32(f * level * strength * std::min(choice.duration, 5) / 500.0);
}

int32_t type_sim_stack::RaiseValue(const type_AI_spell_candidate& choice, const type_hero* caster) const {
  // Only fallen creatures can come back, so a stack at its starting count is worth nothing here,
  // and the count raised is capped by the number missing.
  if (count >= startCount || GetSpellEffectFactor(choice.spell, kind, caster, caster) == 0.0f) return 0;
  int64_t hitPoints = BaseDamage(choice);
  if (caster)
    hitPoints += caster->GetSpellSpecialtyBonus(choice.spell, gCreatureTable[kind].level, BaseDamage(choice));
  // The integer division keeps whole creatures only. With 250 hit points at 2 each and a divisor
  // of 120, 500 / 120 raises 4; if only 3 are missing, the value is 3 * 120 = 360.
  const int32_t raised = TruncToInt32(static_cast<double>(hitPoints) * valuePerHitPoint) / Divisor();
  return SaturateToInt32(static_cast<int64_t>(unitValue) * std::min(raised, startCount - count));
}

int32_t type_sim_stack::DamageValue(int spell, int32_t baseDamage, const type_hero* caster,
                                    const type_hero* target) const {
  if (strength <= 0) return 0;
  const float f = GetSpellEffectFactor(spell, kind, caster, target);
  // The order matters: the effect factor first, then the creature's own change, then the caster's
  // bonuses, each working on the truncated result before it. Any step that leaves nothing ends the
  // sum, and the converted value never exceeds what the stack has left.
  int32_t d = TruncToInt32(f * static_cast<double>(baseDamage));
  if (d <= 0) return 0;
  d = ModifySpellDamageForCreature(d, spell, kind);
  if (d <= 0) return 0;
  if (caster) d = caster->GetSpellDamage(spell, d, gCreatureTable[kind].level);
  if (d <= 0) return 0;
  return std::min(strength, TruncToInt32(d * valuePerHitPoint));
}

// --- A side
// -------------------------------------------------------------------------------------------------

type_sim_army::type_sim_army(type_hero* h, type_army* a, const type_hero* enemy, const type_town* town,
                             const type_map_cell* cell, double sideFactor)
    : hero(h), army(a), enemyHero(enemy) {
  // Must run before BuildStacks, which reads walls to halve shooting and wallDelay to hold back
  // walkers.
  SetSiegeWalls(town);
  // A working copy: casting spends it, and the hero's own points change only when a caller writes
  // them back.
  spellPoints = hero ? hero->spellPoints : 0;
  const int ground = cell ? cell->GetSpecialGround() : 0;
  specialGround46 = ground == 46;
  // The ban of ARTIFACT_NO_SPELLS works from either hero, and grounds 21 and 33 stop casting for
  // both sides, as both armies are built with the same cell.
  canCast = hero && hero->worn[WORN_SLOT_SPELL_BOOK].id == 0 && !hero->IsWearing(ARTIFACT_NO_SPELLS) &&
            !(enemyHero && enemyHero->IsWearing(ARTIFACT_NO_SPELLS)) && ground != 21 && ground != 33;
  BuildStacks(sideFactor);
}

void type_sim_army::SetSiegeWalls(const type_town* town) {
  walls = 0;
  wallDelay = 0;
  // Walls burden the side that is given the town, which is the attacking one in each battle built
  // here; the defender is built with a null town. A hero who has Earthquake ignores them.
  if (!town || !town->HasFort()) return;
  if (hero && hero->availableSpells[kSpellEarthquake]) return;
  walls = 1;
  // With Built(9) and a ballistics level of 3 the delay is 6 - 3 = 3; with level 1 it is 5, cut to
  // 4. Skill can't bring it below 2, and 4 means the walkers don't arrive before the final
  // reckoning.
  int delay = town->Built(9) ? 6 : town->Built(8) ? 5 : 4;
  if (hero) delay = std::max(2, delay - hero->GetSkillLevel(SKILL_BALLISTICS));
  wallDelay = static_cast<int16_t>(std::min(delay, 4));
}

void type_sim_army::BuildStacks(double sideFactor) {
  stacks.clear();
  total = 0;
  // Only the lead in tactics counts, and only for the side that has it.
  approachBonus = std::max(0, (hero ? hero->GetSkillLevel(SKILL_TACTICS) : 0) -
                                  (enemyHero ? enemyHero->GetSkillLevel(SKILL_TACTICS) : 0));
  double factor = sideFactor;
  double archery = 0.2;
  int hitPointBonus = 0, speedBonus = 0;
  if (hero) {
    const int attack = hero->GetPrimarySkill(0), defence = hero->GetPrimarySkill(1);
    // Each skill counts only as far as it exceeds the enemy hero's opposing one, or in full
    // without an enemy hero. An attack of 10 against a defence of 4 leaves 6, a factor of
    // sqrt(1.3), about 1.14.
    const int d = enemyHero ? std::max(0, defence - enemyHero->GetPrimarySkill(0)) : defence;
    const int a = enemyHero ? std::max(0, attack - enemyHero->GetPrimarySkill(1)) : attack;
    factor = std::sqrt(1 + 0.05 * d) * std::sqrt(1 + 0.05 * a) * sideFactor;
    archery = (1 + hero->GetArcheryBonus()) / 5.0;
    hitPointBonus = hero->GetHitPointBonus();
    speedBonus = hero->GetSpeedBonus();
  }
  if (!army) return;
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    const int kind = army->kind[slot];
    if (!IsCreatureKind(kind) || army->count[slot] <= 0) continue;
    const type_creature& creature = gCreatureTable[kind];
    type_sim_stack s;
    s.slot = slot;
    s.kind = kind;
    s.count = s.startCount = army->count[slot];
    s.speed = creature.speed + speedBonus;
    const bool shooter = (creature.flags & CREATURE_SHOOTS) != 0;
    const bool penalty = shooter && !(creature.flags & kNoMeleePenalty);
    // The share of its value a stack deals in one exchange. A shooter with the melee penalty deals
    // half as much hand to hand, and its lower durability makes it weigh less in Resolve.
    s.meleeShare = penalty ? 0.1 : 0.2;
    s.durability = penalty ? 0.7 : 1.0;
    if (shooter) {
      s.rangedShare = archery;
      if (creature.flags & CREATURE_STRIKES_TWICE) s.rangedShare *= 2;
      if (walls && kind != kWallShooter) s.rangedShare /= 2;
    }
    const int hp = std::max(1, creature.hitPoints);
    const int hpWithBonus = std::max(1, hp + hitPointBonus);
    // The hit point bonus raises the value by the square root of the ratio, so a fifth more hit
    // points give about a tenth more value.
    s.unitValue =
        TruncToInt32(std::sqrt(static_cast<double>(hpWithBonus) / hp) * creature.combatValue * factor);
    // The rate between hit points and fight value, needed because spells work in hit points while
    // stacks lose strength.
    s.valuePerHitPoint = static_cast<double>(s.unitValue) / hpWithBonus;
    if (shooter) {
      // Round 0 is kept for shooters: DamageOutput tells ranged stacks from the rest by it.
      s.arrivalRound = 0;
    } else {
      const int speed = std::max(1, s.speed);
      // The rounds needed to cross the field. Speed 5 without a bonus gives (5 + 14) / 5 = 3; with
      // a bonus of 3 it is (5 + 8) / 5 = 2. Speeds above 14 arrive in round 1.
      s.arrivalRound = std::min(kLastRound, (speed + (7 - approachBonus) * 2) / speed);
      if (!(creature.flags & CREATURE_FLIES)) s.arrivalRound = std::max<int>(s.arrivalRound, wallDelay);
    }
    s.strength = SaturateToInt32(static_cast<int64_t>(s.unitValue) * s.count);
    total = SaturateToInt32(static_cast<int64_t>(total) + s.strength);
    stacks.push_back(s);
  }
  // From here on an index follows unit value, not the army slot. Chain lightning walks by index,
  // while the neighbour tests and WriteBack need the slot kept in each stack. The stable sort
  // leaves equal values in slot order.
  std::stable_sort(stacks.begin(), stacks.end(), [](const type_sim_stack& a, const type_sim_stack& b) {
    return a.unitValue < b.unitValue;
  });
}

void type_sim_army::WriteBack(bool removeBeatenHero, const type_town* town) {
  if (!army) return;
  // A beaten side loses its whole army, and its hero only when the caller asks for it; the
  // estimate and SimulateBattleLosses don't.
  if (total <= 0) {
    army->Clear();
    if (removeBeatenHero) RemoveBeatenHero(hero, town);
    return;
  }
  for (const type_sim_stack& s : stacks) {
    army->count[s.slot] = std::max(0, s.count);
    if (army->count[s.slot] == 0) army->kind[s.slot] = ARMY_EMPTY;
  }
}

int type_sim_army::FindNextChainTarget(uint32_t hit, const type_sim_army& enemy, int from,
                                       int32_t damage) const {
  auto fits = [&](int i) {
    const type_sim_stack& s = enemy.stacks[i];
    return !(hit & (1u << i)) && s.strength > 0 &&
           s.DamageValue(kSpellChainLightning, damage, hero, enemy.hero) > 0;
  };
  // Goes down to the cheaper stacks first and turns to the dearer ones only when none of those
  // fits. A stack already hit, empty, or unharmed by this damage is passed over.
  for (int i = from - 1; i >= 0; --i)
    if (fits(i)) return i;
  for (int i = from + 1; i < static_cast<int>(enemy.stacks.size()); ++i)
    if (fits(i)) return i;
  return -1;
}

int32_t type_sim_army::ChainValue(const type_AI_spell_candidate& choice, const type_sim_army& enemy) const {
  // The first target is marked as hit so the chain can't return to it. ChooseDamageTarget adds its
  // value separately.
  uint32_t hit = 1u << choice.target;
  int32_t damage = BaseDamage(choice);
  int from = choice.target;
  int64_t value = 0;
  for (int jump = 0; jump < 3; ++jump) {
    // Halved before each jump, so a base damage of 80 deals 40, 20 and 10. ApplyChain follows the
    // same walk and has to be changed along with this one, or the value would no longer match the
    // effect.
    damage /= 2;
    const int next = FindNextChainTarget(hit, enemy, from, damage);
    if (next < 0) break;
    value += enemy.stacks[next].DamageValue(choice.spell, damage, hero, enemy.hero);
    hit |= 1u << next;
    from = next;
  }
  return SaturateToInt32(value);
}

int32_t type_sim_army::AdjacentValue(const type_AI_spell_candidate& choice, const type_sim_army& enemy,
                                     int count) const {
  const int targetSlot = enemy.stacks[choice.target].slot;
  const int32_t damage = BaseDamage(choice);
  int64_t value = 0;
  for (const type_sim_stack& s : enemy.stacks) {
    if (count <= 0) break;
    // Neighbours are the stacks one army slot away: for a target in slot 3, slots 2 and 4. A
    // neighbour the spell can't hurt doesn't use up the count, so the other one may still be
    // taken.
    if (std::abs(s.slot - targetSlot) != 1) continue;
    const int32_t v = s.DamageValue(choice.spell, damage, hero, enemy.hero);
    if (v <= 0) continue;
    value += v;
    --count;
  }
  return SaturateToInt32(value);
}

namespace {
int NeighboursHit(int spell) {
  if (spell == kSpellInferno) return 2;
  if (spell == kSpellFrostRing || spell == kSpellCombustion || spell == kSpellMeteor) return 1;
  return 0;
}
}  // namespace

void type_sim_army::ChooseDamageTarget(type_AI_spell_candidate& choice, const type_sim_army& enemy) const {
  const int32_t damage = BaseDamage(choice);
  int32_t best = 0;
  for (int i = 0; i < static_cast<int>(enemy.stacks.size()); ++i) {
    // The target is picked by the direct damage alone; chain and neighbour damage are added
    // afterwards for that one stack. On a tie the lower index, the cheaper stack, is kept.
    const int32_t v = enemy.stacks[i].DamageValue(choice.spell, damage, hero, enemy.hero);
    if (v > best) {
      best = v;
      choice.target = i;
    }
  }
  // Without a stack to hurt, the choice keeps its target and value, and the chain isn't followed
  // from an index that was never set.
  if (best <= 0) return;
  int64_t value = best;
  if (choice.spell == kSpellChainLightning) value += ChainValue(choice, enemy);
  if (const int n = NeighboursHit(choice.spell)) value += AdjacentValue(choice, enemy, n);
  choice.value = SaturateToInt32(value);
}

void type_sim_army::ApplyChain(const type_AI_spell_candidate& choice, type_sim_army& enemy) const {
  uint32_t hit = 1u << choice.target;
  int32_t damage = BaseDamage(choice);
  int from = choice.target;
  for (int jump = 0; jump < 3; ++jump) {
    // Stacks are hurt during the walk, yet the path stays as valued, because a stack already hit
    // is excluded by its bit and not by its strength.
    damage /= 2;
    const int next = FindNextChainTarget(hit, enemy, from, damage);
    if (next < 0) break;
    type_sim_stack& s = enemy.stacks[next];
    Hurt(s, s.DamageValue(choice.spell, damage, hero, enemy.hero), enemy.total);
    hit |= 1u << next;
    from = next;
  }
}

void type_sim_army::ApplyAdjacent(const type_AI_spell_candidate& choice, type_sim_army& enemy,
                                  int count) const {
  const int targetSlot = enemy.stacks[choice.target].slot;
  const int32_t damage = BaseDamage(choice);
  for (int i = 0; i < static_cast<int>(enemy.stacks.size()) && count > 0; ++i) {
    type_sim_stack& s = enemy.stacks[i];
    if (i == choice.target || std::abs(s.slot - targetSlot) != 1) continue;
    const int32_t v = s.DamageValue(choice.spell, damage, hero, enemy.hero);
    if (v <= 0) continue;
    Hurt(s, v, enemy.total);
    --count;
  }
}

void type_sim_army::ApplyDamageSpell(const type_AI_spell_candidate& choice, type_sim_army& enemy) const {
  // Guards the index before the chain and neighbour steps, which use the same target without a
  // test of their own.
  if (choice.target < 0 || choice.target >= static_cast<int>(enemy.stacks.size())) return;
  type_sim_stack& target = enemy.stacks[choice.target];
  Hurt(target, target.DamageValue(choice.spell, BaseDamage(choice), hero, enemy.hero), enemy.total);
  if (choice.spell == kSpellChainLightning) ApplyChain(choice, enemy);
  if (const int n = NeighboursHit(choice.spell)) ApplyAdjacent(choice, enemy, n);
}

bool type_sim_army::HasLivingKind43() const {
  return std::any_of(stacks.begin(), stacks.end(),
                     [](const type_sim_stack& s) { return s.kind == kSpellPointDrainer && s.count > 0; });
}

int32_t type_sim_army::MassDamageValue(const type_AI_spell_candidate& choice, const type_hero* caster) const {
  const int32_t damage = BaseDamage(choice);
  int64_t value = 0;
  // The hero passed as target is this side's own, so one method serves for the caster's army and
  // the enemy's alike.
  for (const type_sim_stack& s : stacks) value += s.DamageValue(choice.spell, damage, caster, hero);
  return SaturateToInt32(value);
}

void type_sim_army::ApplyMassDamage(const type_AI_spell_candidate& choice, const type_hero* caster) {
  const int32_t damage = BaseDamage(choice);
  for (type_sim_stack& s : stacks) Hurt(s, s.DamageValue(choice.spell, damage, caster, hero), total);
}

int32_t type_sim_army::ModifierValueOnSide(type_AI_spell_candidate& choice, const type_hero* caster,
                                           int& target) const {
  // Stays at -1 for a spell on the whole side, which ApplyModifier reads as every stack; a
  // single-target spell reports the stack with the highest value.
  target = -1;
  int64_t value = 0;
  if (SingleTarget(choice)) {
    for (int i = 0; i < static_cast<int>(stacks.size()); ++i) {
      const int32_t v = stacks[i].ModifierValue(choice, caster, hero);
      if (v > value) {
        value = v;
        target = i;
      }
    }
  } else {
    for (const type_sim_stack& s : stacks) value += s.ModifierValue(choice, caster, hero);
  }
  return SaturateToInt32(value);
}

void type_sim_army::ChooseModifier(type_AI_spell_candidate& choice, const type_sim_army& enemy) const {
  // Spells 30 to 37 are passed over when the enemy can't cast.
  if (choice.spell >= 30 && choice.spell <= 37 && !enemy.canCast) return;
  const type_spell& spell = gSpellTable[choice.spell];
  if (choice.spell == kSpellDispel) {
    int own = -1, theirs = -1;
    int64_t value = ModifierValueOnSide(choice, hero, own);
    // At school level 3 dispel counts both sides together, at level 2 it takes the better of the
    // two, and below that only the own side. ApplyModifierToSides makes the same distinction from
    // the stored targets, so the two must agree.
    if (choice.schoolLevel >= 3) {
      value += enemy.ModifierValueOnSide(choice, hero, theirs);
    } else if (choice.schoolLevel == 2) {
      const int32_t enemyValue = enemy.ModifierValueOnSide(choice, hero, theirs);
      if (enemyValue > value) {
        value = enemyValue;
        choice.secondTarget = theirs;
        // Clearing the own target is what sends the spell to the enemy, as ApplyModifierToSides
        // looks at the own target first.
        own = -1;
      }
    }
    choice.target = own;
    choice.value = SaturateToInt32(value);
    return;
  }
  int target = -1;
  choice.value = spell.targetSide > 0 ? ModifierValueOnSide(choice, hero, target)
                                      : enemy.ModifierValueOnSide(choice, hero, target);
  choice.target = target;
}

void type_sim_army::ApplyModifier(const type_AI_spell_candidate& choice, const type_hero* caster, bool raise,
                                  int target) {
  for (int i = 0; i < static_cast<int>(stacks.size()); ++i) {
    if (target >= 0 && i != target) continue;
    type_sim_stack& s = stacks[i];
    const int32_t c = s.ModifierValue(choice, caster, hero);
    if (c <= 0 || s.strength <= 0) continue;
    // The unit value moves in the same proportion as the strength, and the count stays. Ten
    // creatures at 100 raised by 200 go to 120 each: 100 * 200 / 1000 = 20, and the strength
    // becomes 1200.
    const int64_t n = static_cast<int64_t>(s.unitValue) * c / s.strength;
    // Taken before the strength changes, because the spell alters what the hit points are worth
    // and not how many there are. The rate is worked out again from it at the end.
    const double hitPoints = s.valuePerHitPoint > 0 ? s.strength / s.valuePerHitPoint : 0.0;
    const int32_t change = raise ? c : -std::min(c, s.strength);
    s.unitValue = SaturateToInt32(s.unitValue + (raise ? n : -n));
    s.strength += change;
    total = SaturateToInt32(static_cast<int64_t>(total) + change);
    if (hitPoints > 0) s.valuePerHitPoint = s.strength / hitPoints;
  }
}

void type_sim_army::ApplyModifierToSides(const type_AI_spell_candidate& choice, type_sim_army& enemy) {
  if (choice.spell == kSpellDispel) {
    if (choice.schoolLevel >= 3) {
      ApplyModifier(choice, hero, true, -1);
      enemy.ApplyModifier(choice, hero, false, -1);
    } else if (choice.target >= 0) {
      ApplyModifier(choice, hero, true, choice.target);
    } else if (choice.secondTarget >= 0) {
      enemy.ApplyModifier(choice, hero, false, choice.secondTarget);
    }
    return;
  }
  if (gSpellTable[choice.spell].targetSide > 0)
    ApplyModifier(choice, hero, true, choice.target);
  else
    enemy.ApplyModifier(choice, hero, false, choice.target);
}

void type_sim_army::ChooseRaiseTarget(type_AI_spell_candidate& choice) const {
  for (int i = 0; i < static_cast<int>(stacks.size()); ++i) {
    // Compared with the value already in the choice, so a stack is taken only if raising it beats
    // that.
    const int32_t v = stacks[i].RaiseValue(choice, hero);
    if (v > choice.value) {
      choice.value = v;
      choice.target = i;
    }
  }
}

// Weighs each combat spell the hero has and can pay for, takes the one with the highest value and
// applies it to both armies at once. Returns its id, or -1 when nothing is cast. On equal values
// the lower id stays.
int type_sim_army::CastBestSpell(type_sim_army& enemy, int round) {
  if (total <= 0 || spellPoints <= 0 || !canCast || !hero) return -1;
  // Either hero wearing the artifact bars spells of level 3 and up for this side.
  const bool lowOnly = hero->IsWearing(ARTIFACT_NO_HIGH_SPELLS) ||
                       (enemyHero && enemyHero->IsWearing(ARTIFACT_NO_HIGH_SPELLS));
  const int32_t power = CasterPower(hero);
  const int32_t duration = power + hero->GetSpellDurationBonus();
  type_AI_spell_candidate best;
  best.Reset(0, power, duration);
  int32_t bestCost = 0;
  for (int id = 10; id < SPELL_HERO_SPELLS; ++id) {
    const type_spell& spell = gSpellTable[id];
    if (!hero->availableSpells[id] || !(spell.flags & SPELL_FLAG_COMBAT)) continue;
    if (lowOnly && spell.level >= 3) continue;
    const int32_t cost = hero->GetSpellCost(id, enemy.army, specialGround46 != 0);
    if (cost > spellPoints) continue;
    type_AI_spell_candidate choice;
    choice.Reset(hero->GetSpellSchoolLevel(id, specialGround46 != 0), power, duration);
    choice.spell = id;
    switch (spell.flags & SPELL_CLASS_MASK) {
      case SPELL_CLASS_DAMAGE_ALL: {
        const int32_t own = MassDamageValue(choice, hero);
        const int32_t theirs = enemy.MassDamageValue(choice, hero);
        // Worth casting only if the own side survives it and loses less than the enemy: 200
        // against 500 counts as 300, the reverse as 0.
        choice.value = own < total && own < theirs ? theirs - own : 0;
        break;
      }
      case SPELL_CLASS_DAMAGE_SPREAD:
        // Spells of this class are considered in the first round only.
        if (round == 1) ChooseDamageTarget(choice, enemy);
        break;
      case SPELL_CLASS_DAMAGE_ONE:
        ChooseDamageTarget(choice, enemy);
        break;
      case SPELL_CLASS_EFFECT:
        ChooseModifier(choice, enemy);
        break;
      case SPELL_CLASS_RAISE:
        if (id == kSpellResurrection || id == kSpellAnimateDead) ChooseRaiseTarget(choice);
        break;
      default:
        break;
    }
    if (choice.value > best.value) {
      best = choice;
      bestCost = cost;
    }
  }
  if (best.spell < 0) return -1;
  spellPoints -= bestCost;
  // A living stack of kind 43 hands its hero a fifth of the points spent, rounded down: a cost of
  // 12 gives 2.
  if (enemy.hero && enemy.HasLivingKind43()) enemy.spellPoints += bestCost / 5;
  switch (gSpellTable[best.spell].flags & SPELL_CLASS_MASK) {
    case SPELL_CLASS_DAMAGE_ALL:
      ApplyMassDamage(best, hero);
      enemy.ApplyMassDamage(best, hero);
      break;
    case SPELL_CLASS_DAMAGE_ONE:
    case SPELL_CLASS_DAMAGE_SPREAD:
      ApplyDamageSpell(best, enemy);
      break;
    case SPELL_CLASS_EFFECT:
      ApplyModifierToSides(best, enemy);
      break;
    case SPELL_CLASS_RAISE:
      if (best.target >= 0) {
        type_sim_stack& s = stacks[best.target];
        // The value was the number raised times the unit value, so dividing takes the count back
        // out: 360 / 120 = 3.
        const int32_t raised = best.value / s.Divisor();
        s.count = SaturateToInt32(static_cast<int64_t>(s.count) + raised);
        const int32_t gain = SaturateToInt32(static_cast<int64_t>(raised) * s.unitValue);
        s.strength = SaturateToInt32(static_cast<int64_t>(s.strength) + gain);
        total = SaturateToInt32(static_cast<int64_t>(total) + gain);
      }
      break;
    default:
      break;
  }
  return best.spell;
}

void type_sim_army::CastSpellsForRound(type_sim_army& enemy, int round, int out[2]) {
  // The side with the fastest living stack casts first, and this side on a tie. The order counts,
  // since the first spell changes the stacks the second is chosen for. The results stay in place
  // either way: out[0] for this side, out[1] for the enemy.
  if (FastestLiving(enemy) > FastestLiving(*this)) {
    out[1] = enemy.CastBestSpell(*this, round);
    out[0] = CastBestSpell(enemy, round);
  } else {
    out[0] = CastBestSpell(enemy, round);
    out[1] = enemy.CastBestSpell(*this, round);
  }
}

// Spreads the damage by strength over the stacks that arrive within the given rounds, and returns
// what they couldn't absorb. It leaves the side's total alone, because TakeDamage has already
// reduced it.
int32_t type_sim_army::ApplyLosses(int32_t damage, int firstRound, int lastRound) {
  auto inRange = [&](const type_sim_stack& s) {
    return s.arrivalRound >= firstRound && s.arrivalRound <= lastRound;
  };
  int64_t remaining = 0;
  for (const type_sim_stack& s : stacks)
    if (inRange(s)) remaining += s.strength;
  for (type_sim_stack& s : stacks) {
    if (damage < 1 || remaining < 1) break;
    if (!inRange(s) || s.strength <= 0) continue;
    int64_t share =
        static_cast<int64_t>(static_cast<double>(s.strength) * damage / static_cast<double>(remaining));
    // The pool shrinks along with the damage, which carries rounding on to the next stack. For
    // strengths of 300 and 100 and a damage of 200, the first takes 150, and the second 100 * 50 /
    // 100 = 50.
    remaining -= s.strength;
    if (share > s.strength) {
      share = s.strength;
      s.strength = 0;
      s.count = 0;
    } else {
      s.strength -= static_cast<int32_t>(share);
      const int32_t unit = s.Divisor();
      s.count = (s.strength + unit - 1) / unit;
    }
    damage -= static_cast<int32_t>(share);
  }
  return damage;
}

void type_sim_army::Wipe() {
  total = 0;
  // Both fields go to zero together: living stacks are told by count in some places and by
  // strength in others.
  for (type_sim_stack& s : stacks) s.count = s.strength = 0;
}

int32_t type_sim_army::DamageOutput(int round, bool rangedAsMelee) const {
  int64_t sum = 0;
  for (const type_sim_stack& s : stacks) {
    if (s.arrivalRound > round) continue;
    // Stacks of round 0 shoot unless the fight is hand to hand; the rest use their melee share.
    const double share = s.arrivalRound == 0 && !rangedAsMelee ? s.rangedShare : s.meleeShare;
    // Uses the count and not the strength, so a wounded creature strikes in full: a strength of
    // 550 at 100 each is 6 creatures, and a share of 0.2 deals 120.
    sum += TruncToInt32(static_cast<double>(s.count) * s.unitValue * share);
  }
  return SaturateToInt32(sum);
}

void type_sim_army::TakeDamage(int32_t damage, int lastRound) {
  total -= damage;
  if (total <= 0) {
    Wipe();
    return;
  }
  // The stacks that have gone forward, those arriving from round 1 to lastRound, bear the damage
  // first, and the rest falls on the whole side. With lastRound 0 it is spread over all at once.
  const int32_t left = lastRound >= 1 ? ApplyLosses(damage, 1, lastRound) : damage;
  ApplyLosses(left, 0, kLastRound);
}

void type_sim_army::RangedExchange(type_sim_army& other) {
  // Both outputs are worked out before either side is hurt, so the blows fall together and the
  // order of the two calls doesn't favour anyone. The other exchanges do the same.
  const int32_t mine = DamageOutput(0, false), theirs = other.DamageOutput(0, false);
  TakeDamage(theirs, 0);
  other.TakeDamage(mine, 0);
}

void type_sim_army::AdvanceExchange(int round, type_sim_army& other) {
  // This side strikes with the stacks arrived by now while its shooters go on shooting; the other
  // side answers with everything it has, hand to hand.
  const int32_t mine = DamageOutput(round, false), theirs = other.DamageOutput(kLastRound, true);
  TakeDamage(theirs, round);
  other.TakeDamage(mine, 0);
}

void type_sim_army::MeleeExchange(type_sim_army& other) {
  // Passing the last round brings in every stack of both sides, arrived or not.
  const int32_t mine = DamageOutput(kLastRound, true), theirs = other.DamageOutput(kLastRound, true);
  TakeDamage(theirs, 0);
  other.TakeDamage(mine, 0);
}

// Ends the battle: the weaker side by weighted strength is wiped out and the winner pays for it.
// With 1000 against 500, the winner loses (0.5 + 0.05) * 500 = 275.
void type_sim_army::Resolve(type_sim_army& other) {
  const int32_t mine = WeightedStrength(*this), theirs = WeightedStrength(other);
  // A side already at zero has lost, so the winner pays nothing more.
  if (mine == 0 || theirs == 0) return;
  // Ties go against this side, the attacker.
  if (mine <= theirs) {
    Wipe();
    other.TakeDamage(TruncToInt32((static_cast<float>(mine) / static_cast<float>(theirs) + 0.05f) *
                                  static_cast<float>(mine)),
                     0);
  } else {
    // Close fights can finish both: at 1000 against 990 the price is 1.04 * 990, about 1029, which
    // wipes the winner too. Callers therefore have to test the total and can't take a survivor for
    // granted.
    other.Wipe();
    TakeDamage(TruncToInt32((static_cast<float>(theirs) / static_cast<float>(mine) + 0.05f) *
                            static_cast<float>(theirs)),
               0);
  }
}

// Tells whether now is the best round to go forward. It plays the rest of the battle once for each
// possible starting round and compares the ends; without a living stack that has arrived there is
// nothing to send.
bool type_sim_army::ShouldEngage(const type_sim_army& other, int round) const {
  const bool arriving = std::any_of(stacks.begin(), stacks.end(), [&](const type_sim_stack& s) {
    return s.arrivalRound >= 1 && s.arrivalRound <= round && s.count > 0;
  });
  if (!arriving) return false;
  int bestRound = kLastRound;
  int64_t bestScore = 0;
  for (int k = kLastRound; k >= round; --k) {
    // Each trial runs on fresh copies, so their spells, points and losses don't reach the real
    // battle. The heroes are shared with the copies but only read.
    type_sim_army mine(*this), theirs(other);
    int cast[2];
    // Until round k both sides only shoot; from k to round 3 this side advances. With k at 4 it
    // never does.
    for (int r = round; r < k && mine.total > 0 && theirs.total > 0; ++r) {
      mine.CastSpellsForRound(theirs, r, cast);
      mine.RangedExchange(theirs);
    }
    for (int r = k; r <= 3 && mine.total > 0 && theirs.total > 0; ++r) {
      mine.CastSpellsForRound(theirs, r, cast);
      mine.AdvanceExchange(r, theirs);
    }
    mine.Resolve(theirs);
    // What is left of this side, or the enemy's remainder as a negative number when it loses, so a
    // loss that costs the enemy more still ranks higher.
    const int64_t score = mine.total > 0 ? mine.total : -static_cast<int64_t>(theirs.total);
    // Trials run from the latest start to the earliest, and only a better score replaces the last
    // one, so on a tie the side waits.
    if (k == kLastRound || score > bestScore) {
      bestScore = score;
      bestRound = k;
    }
  }
  return bestRound == round;
}

void type_sim_army::Fight(type_sim_army& other, std::vector<type_sim_round>* trace) {
  for (int round = 1; round <= 3 && total > 0 && other.total > 0; ++round) {
    type_sim_round seen;
    seen.round = round;
    // Both decisions are made before any spell of the round is cast, so neither side sees the
    // other's spell first.
    seen.engage[0] = ShouldEngage(other, round);
    seen.engage[1] = other.ShouldEngage(*this, round);
    CastSpellsForRound(other, round, seen.spells);
    // The advance exists for this side alone: once the other side engages, all stacks meet hand to
    // hand, whatever this side decided.
    if (seen.engage[0] && seen.engage[1])
      MeleeExchange(other);
    else if (seen.engage[0])
      AdvanceExchange(round, other);
    else if (seen.engage[1])
      MeleeExchange(other);
    else
      RangedExchange(other);
    seen.totals[0] = total;
    seen.totals[1] = other.total;
    if (trace) trace->push_back(seen);
  }
  // Also reached when a side fell during the rounds; then it changes nothing.
  Resolve(other);
}

// --- The callers
// --------------------------------------------------------------------------------------------

float AIValuePerExperiencePoint(const type_hero& hero, const type_army& army) {
  const int64_t step = std::max<int64_t>(1, hero.GetExperienceStep());
  // An army worth 5500 with a step of 1000 gives 8000 / 40000 = 0.2 per point. The step is held at
  // 1 or more to keep the divisor from being zero.
  return static_cast<float>(army.GetFightValue() + 2500) / static_cast<float>(40 * step);
}

void AISetDifficultyFactors(int d) {
  if (d <= 0) {
    gAIHumanHeroFactor = -0.4f;
    gAIComputerHeroFactor = 1.0f;
    return;
  }
  // From 1 to 4 the human factor goes 0.5, 0.75, 1, 1.25 and the computer factor 0.5, 0.25, 0,
  // -0.25, so at 4 another computer's army counts against the fight.
  gAIHumanHeroFactor = 0.25f * d + 0.25f;
  gAIComputerHeroFactor = 0.75f - 0.25f * d;
}

int32_t AIRaiseFallen(const type_hero& hero, type_army& army, int64_t loserCount) {
  if (hero.GetSkillLevel(SKILL_NECROMANCY) <= 0) return 0;
  int slot = -1;
  // A stack of the raised kind is looked for in all slots before an empty one is taken, so the
  // kind isn't split over two slots. With neither, nothing is raised.
  for (int s = 0; s < ARMY_SLOTS && slot < 0; ++s)
    if (army.kind[s] == kRaisedKind) slot = s;
  for (int s = 0; s < ARMY_SLOTS && slot < 0; ++s)
    if (army.kind[s] == ARMY_EMPTY) slot = s;
  if (slot < 0) return 0;
  const int32_t raised =
      std::max(1, TruncToInt32((hero.GetNecromancyFactor(true) + 0.02) * static_cast<double>(loserCount)));
  if (army.count[slot] < 0) army.count[slot] = 0;
  army.Add(kRaisedKind, raised, slot);
  return raised;
}

// Runs the fight on copies of both armies and draws no side factors: the hero's aggression stands
// in for one and the difficulty for the other. The result is the experience gained less the army
// lost, plus what beating this enemy is worth.
int32_t EstimateBattleOutcome(const type_hero& hero, const type_hero* enemyHero, const type_army& enemyArmy,
                              const type_town* town, const type_map_cell* cell,
                              type_sim_estimate_trace* trace) {
  double heroFactor = HeroAggression(hero);
  if (gpGame && gpGame->victory.kind == VICTORY_DEFEAT_HERO && gpGame->victory.targetHero == hero.id)
    heroFactor /= 2;
  double enemyFactor = 1.25;
  if (IsHumanSeat(hero.owner) || (enemyHero && IsHumanSeat(enemyHero->owner)) ||
      (town && IsHumanSeat(town->owner)))
    enemyFactor = kAIHumanEnemySideFactor[std::clamp<int>(gpGame->setup.difficulty, 0, 4)];
  type_army own = hero.army, enemy = enemyArmy;
  // The simulation reads the heroes only; the copies are what it changes.
  type_hero* self = const_cast<type_hero*>(&hero);
  type_hero* other = const_cast<type_hero*>(enemyHero);
  type_sim_army attacker(self, &own, enemyHero, town, cell, heroFactor);
  type_sim_army defender(other, &enemy, &hero, nullptr, cell, enemyFactor);
  if (trace) {
    trace->sides[0] = attacker.stacks;
    trace->sides[1] = defender.stacks;
  }
  attacker.Fight(defender, trace ? &trace->rounds : nullptr);
  if (attacker.total <= 0) return AI_BATTLE_LOST;
  attacker.WriteBack(false, nullptr);
  int64_t experience =
      TruncToInt32(ArmyStrengthValue(enemyArmy, nullptr) * static_cast<double>(hero.GetExperienceFactor()));
  experience = TruncToInt32(static_cast<double>(experience) * AIValuePerExperiencePoint(hero, own));
  // Done after the experience has been valued and before the loss is measured, so raised creatures
  // make up for fallen ones.
  AIRaiseFallen(hero, own, enemyArmy.GetTotalCount());
  const int64_t realValue = hero.army.GetFightValue();
  const int64_t loss = realValue - own.GetFightValue();
  int64_t result = experience - loss;
  // A loss under a quarter of the army isn't held against the fight. Of 10000, losing 2000 for 500
  // in experience counts as 0, while losing 3000 counts as -2500.
  if (result < 0 && 4 * loss < realValue) result = 0;
  if (enemyHero || town) {
    // The town's owner goes before the hero's. An enemy without an owner has weight 0, which
    // leaves only the experience and the loss.
    const int owner = town ? town->owner : enemyHero->owner;
    const float weight = owner < 0 ? 0.0f : IsHumanSeat(owner) ? gAIHumanHeroFactor : gAIComputerHeroFactor;
    result =
        TruncToInt32(static_cast<double>(enemyArmy.GetFightValue()) * weight + static_cast<double>(result));
  }
  if (enemyHero && gpGame) {
    const type_victory_condition& victory = gpGame->victory;
    if (victory.kind == VICTORY_DEFEAT_HERO && victory.targetHero == enemyHero->id &&
        (victory.appliesToComputer || CurrentTeamHasHuman()))
      result += AI_VICTORY_TARGET_VALUE;
    if (gpGame->loss.kind == LOSS_LOSE_HERO && gpGame->loss.targetHero == enemyHero->id)
      result += AI_VICTORY_TARGET_VALUE;
  }
  return SaturateToInt32(result);
}

namespace {

// The first combat spell, in id order, that the beaten hero has and the winner's eagle eye can learn.
void LearnByEagleEye(type_hero& winner, const type_hero& loser) {
  const int eye = winner.GetSkillLevel(SKILL_EAGLE_EYE);
  if (eye <= 0 || winner.worn[WORN_SLOT_SPELL_BOOK].id != 0) return;
  for (int id = 0; id < SPELL_HERO_SPELLS; ++id) {
    const type_spell& spell = gSpellTable[id];
    if (!loser.availableSpells[id] || winner.availableSpells[id] || winner.learnedSpells[id]) continue;
    if (!(spell.flags & SPELL_FLAG_COMBAT)) continue;
    // Both skills limit the level: eagle eye 1 without wisdom reaches level 2, eagle eye 3 with
    // wisdom 1 reaches level 3.
    if (spell.level > eye + 1 || spell.level > winner.GetSkillLevel(SKILL_WISDOM) + 2) continue;
    winner.learnedSpells[id] = 1;
    winner.availableSpells[id] = 1;
    return;
  }
}

bool ApplyResult(type_sim_army& winner, type_sim_army& loser, type_town* town) {
  // Counted before WriteBack clears the beaten army, since the number raised afterwards depends on
  // it.
  const int64_t loserCount = loser.army ? loser.army->GetTotalCount() : 0;
  if (winner.hero) winner.hero->spellPoints = static_cast<int16_t>(std::clamp(winner.spellPoints, 0, 32767));
  if (loser.hero) loser.hero->spellPoints = static_cast<int16_t>(std::clamp(loser.spellPoints, 0, 32767));
  bool fled = false;
  // The side passed as winner may have nothing left after Resolve; then there is no experience,
  // loot or town.
  if (winner.total > 0 && winner.hero) {
    // True for 60 of the 101 possible draws, and drawn only when a beaten hero exists. A hero that
    // fled keeps its artifacts from the winner, apart from ARTIFACT_2, and isn't counted in the
    // experience.
    if (loser.hero) fled = Rand() % 101 < 60;
    const int64_t strength = loser.army ? ArmyStrengthValue(*loser.army, fled ? nullptr : loser.hero) : 0;
    winner.hero->GainExperience(
        TruncToInt32(static_cast<double>(strength) * winner.hero->GetExperienceFactor()), true, false);
    if (loser.hero) {
      loser.hero->RemoveArtifact(ARTIFACT_2);
      if (!fled) winner.hero->TakeAllArtifacts(*loser.hero);
    }
    if (town && gpGame && town->owner != winner.hero->owner)
      gpGame->SetTownOwner(town->id, winner.hero->owner, false, true);
  } else if (winner.hero) {
    winner.hero->RemoveArtifact(ARTIFACT_2);
  }
  // Experience and loot are settled first, because this clears the loser's army and removes its
  // hero.
  winner.WriteBack(true, town);
  loser.WriteBack(true, town);
  if (winner.total > 0 && winner.hero && winner.army) {
    // Has to follow WriteBack, which would overwrite the count of a stack the raised creatures had
    // joined.
    AIRaiseFallen(*winner.hero, *winner.army, loserCount);
    if (loser.hero) LearnByEagleEye(*winner.hero, *loser.hero);
  }
  if (winner.hero) winner.hero->ClearBattleBonuses();
  if (loser.hero) loser.hero->ClearBattleBonuses();
  return fled;
}

const type_map_cell* CellAt(uint32_t position) {
  return gpGame ? gpGame->GetMapCell(position) : nullptr;
}

}  // namespace

bool SimulateBattle(type_hero* attacker, type_army* attackerArmy, type_hero* defender,
                    type_army* defenderArmy, type_town* town, uint32_t position) {
  return SimulateBattleReported(attacker, attackerArmy, defender, defenderArmy, town, position, nullptr);
}

bool SimulateBattleReported(type_hero* attacker, type_army* attackerArmy, type_hero* defender,
                            type_army* defenderArmy, type_town* town, uint32_t position, bool* fled) {
  // Two separate statements fix the order of the draws: attacker first, then defender.
  const double attackerFactor = DrawSideFactor();
  const double defenderFactor = DrawSideFactor();
  const type_map_cell* cell = CellAt(position);
  type_sim_army a(attacker, attackerArmy, defender, town, cell, attackerFactor);
  type_sim_army d(defender, defenderArmy, attacker, nullptr, cell, defenderFactor);
  a.Fight(d);
  // If both sides end with nothing, the attacker has lost and the defender goes through
  // ApplyResult as the winner.
  const bool attackerWon = a.total > 0;
  const bool loserFled = attackerWon ? ApplyResult(a, d, town) : ApplyResult(d, a, town);
  if (fled) *fled = loserFled;
  return attackerWon;
}

// Writes the losses and the spent spell points back and nothing else: no hero is removed, and no
// experience, artifacts, town or raised creatures are handed out. A side with nothing left still
// has its army cleared.
void SimulateBattleLosses(type_hero* heroA, type_hero* heroB, type_army& armyA, type_army& armyB,
                          const type_town* town, const type_map_cell* cell) {
  const double factorA = DrawSideFactor();
  const double factorB = DrawSideFactor();
  type_sim_army a(heroA, &armyA, heroB, town, cell, factorA);
  type_sim_army b(heroB, &armyB, heroA, nullptr, cell, factorB);
  a.Fight(b);
  a.WriteBack(false, nullptr);
  b.WriteBack(false, nullptr);
  if (heroA) heroA->spellPoints = static_cast<int16_t>(std::clamp(a.spellPoints, 0, 32767));
  if (heroB) heroB->spellPoints = static_cast<int16_t>(std::clamp(b.spellPoints, 0, 32767));
}
