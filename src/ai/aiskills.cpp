/*
 * Puts a number on what the next level of a secondary skill is worth to a computer hero, and uses
 * it to pick between the two skills offered at a level-up. AISecondarySkillValue is the base: it
 * scales the army's fight value, the hero's primary skills or the gain in spell value, or uses
 * flat figures when no army is to be counted. AIIsSkillAmongBest ranks the unknown skills by that
 * value against the free skill slots, and AIChooseLevelUpSkill combines the two. Other code
 * reaches them through gAIHooks once InstallSkillChoiceHooks has run.
 */
#include "ai/aiskills.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "ai/aihooks.h"
#include "ai/aimapstats.h"
#include "ai/aispellvalue.h"
#include "ai/aivaluation.h"
#include "base/saturate.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"

namespace {

// By the hero's level in the skill, 0 to 2.
constexpr int kArcheryPercent[3] = {16, 7, 11};
constexpr int kEstatesGold[3] = {725, 725, 1550};
// Without an army: what each school skill is worth to a hero that lacks wisdom.
constexpr int kSchoolWithoutWisdom[4] = {0, 25, 3, 30};
constexpr int kEveryCategory = 0xFC000;

// The primary skill held to 1..99.
int Clamped(int value) {
  return std::clamp(value, 1, 99);
}
// The attack for skill 20: nothing at 0 or below, 99 at most.
int ClampedAttack(int value) {
  return value <= 0 ? 0 : std::min(value, 99);
}

// A hero without a valid owner, or with no game running, weighs gold at 0, so skill 13 is then
// worth nothing with an army.
double GoldWeight(const type_hero& hero) {
  if (!gpGame || hero.owner < 0 || hero.owner >= MAX_PLAYERS) return 0.0;
  return gpGame->players[hero.owner].aiResourceWeights[6];
}

int64_t ShootersValue(const type_army& army) {
  int64_t sum = 0;
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    const int kind = army.kind[slot];
    // The kind must be checked before it indexes the creature table.
    if (!IsCreatureKind(kind) || army.count[slot] <= 0) continue;
    if (!(gCreatureTable[kind].flags & CREATURE_SHOOTS)) continue;
    sum += static_cast<int64_t>(army.count[slot]) * gCreatureTable[kind].armyValue;
  }
  return sum;
}

}  // namespace

bool AIClassMayLearn(const type_hero& hero, int skill) {
  return skill >= 0 && skill < SECONDARY_SKILL_COUNT && hero.heroClass >= 0 &&
         hero.heroClass < HERO_CLASS_COUNT && gHeroClassTable[hero.heroClass].skillChances[skill] != 0;
}

// Evaluates the hero's best spell twice, as it is and with the skill one level higher, and answers
// the difference.
int AISkillSpellGain(const type_hero& hero, int skill) {
  if (skill < 0 || skill >= SECONDARY_SKILL_COUNT) return 0;
  const int before = type_AI_spell_evaluator(hero).BestSpellValue(kEveryCategory);
  // The evaluator reads a hero record: a copy with the level raised, so the hero itself stays as it is.
  type_hero raised = hero;
  raised.skillLevel[skill] = static_cast<int8_t>(std::min(hero.GetSkillLevel(skill) + 1, 3));
  const int after = type_AI_spell_evaluator(raised).BestSpellValue(kEveryCategory);
  return after - before;
}

int AISecondarySkillValue(const type_hero& hero, int s, bool withArmy) {
  if (s < 0 || s >= SECONDARY_SKILL_COUNT) return 0;
  const int a = hero.GetSkillLevel(s);
  // Besides mastered skills and new ones without a free slot, this keeps a below 3, the size of
  // the per-level tables.
  if (a >= 3 || (a == 0 && hero.skillCount >= HERO_MAX_SKILLS)) return 0;
  // The base amounts keep army-scaled skills above zero for a weak or uncounted army: with B at
  // 1000, skill 10 is worth 125 and skill 2 is worth 100.
  int64_t B = 1000;
  int64_t S = 500;
  if (withArmy) {
    B += hero.army.GetFightValue();
    S += ShootersValue(hero.army);
  }
  const int pw = Clamped(hero.primarySkill[2]);
  const int kn = Clamped(hero.primarySkill[3]);
  const int64_t P = AIHeroPowerValue(hero);
  const int64_t K = AIHeroKnowledgeValue(hero);
  const bool wisdom = hero.GetSkillLevel(SKILL_WISDOM) > 0;
  switch (s) {
    case 0:
      return SaturateToInt32(static_cast<int64_t>(static_cast<double>(B) * gAIMapStatistics.slow[a] * 0.25));
    case 1:
      // With S at its base of 500, levels 0, 1 and 2 give 80, 35 and 55.
      return SaturateToInt32(S * kArcheryPercent[a] / 100);
    case 2:
      return SaturateToInt32(B / 10);
    case 3:
    case 12:
    case 21:
      return SaturateToInt32(B / 20);
    case 4:
      return SaturateToInt32(B / 100);
    case 5:
      return SaturateToInt32(static_cast<int64_t>(static_cast<double>(B) * gAIMapStatistics.water * 0.5));
    case 6:
    case 9:
    case 19:
      return SaturateToInt32(B / 50);
    case 7:
      return withArmy ? SaturateToInt32(P * pw / 2) : 25 * pw;
    case 8:
      return withArmy ? SaturateToInt32(K / 10) : 1;
    case 10:
      return SaturateToInt32(B / 8);
    case 11:
      if (!wisdom) return 0;
      return withArmy ? SaturateToInt32(P / 5) : 2;
    case 13:
      return withArmy ? static_cast<int>(kEstatesGold[a] * GoldWeight(hero)) : kEstatesGold[a];
    case 14:
    case 15:
    case 16:
    case 17:
      // With an army the school is judged by the spells themselves; otherwise wisdom decides
      // between a figure growing with power and a fixed one.
      if (withArmy) return AISkillSpellGain(hero, s);
      return wisdom ? 10 * pw : kSchoolWithoutWisdom[s - 14];
    case 18:
      if (!wisdom) return 0;
      return withArmy ? SaturateToInt32(P * pw / 10) : 5 * pw;
    case 20:
      if (withArmy && !hero.IsWearing(4)) return 0;
      return 10 * ClampedAttack(hero.primarySkill[0]);
    case 22:
    case 23:
      return SaturateToInt32(B * 7 / 100);
    case 24:
      return withArmy ? SaturateToInt32(kn * K / 4) : 10 * kn;
    case 25:
      return withArmy ? SaturateToInt32(P * pw / 20) : 2 * pw;
    case 26:
      return SaturateToInt32(B / 40);
    case 27:
      return withArmy && !hero.IsWearing(6) ? 0 : 250;
    default:
      return 0;
  }
}

bool AIIsSkillAmongBest(const type_hero& hero, int s, bool withArmy) {
  std::array<int, SECONDARY_SKILL_COUNT> value{};
  for (int i = 0; i < SECONDARY_SKILL_COUNT; ++i) {
    const bool known = hero.GetSkillLevel(i) > 0;
    // Skill s keeps its value even when the class may not learn it, because it is the one being
    // asked about.
    value[i] = known || (!AIClassMayLearn(hero, i) && i != s) ? 0 : AISecondarySkillValue(hero, i, withArmy);
  }
  std::array<int, SECONDARY_SKILL_COUNT> ranking{};
  std::iota(ranking.begin(), ranking.end(), 0);
  std::sort(ranking.begin(), ranking.end(), [&](int x, int y) {
    if (value[x] != value[y]) return value[x] > value[y];
    // Equal values put the higher skill number first, so the order is always the same.
    return x > y;
  });
  int free = HERO_MAX_SKILLS - hero.skillCount;
  // Each better unknown skill uses up one free slot before s. With 2 free, s must rank first or
  // second among the unknown skills; with 1 or 0 free, it must rank first.
  for (int i : ranking) {
    if (hero.GetSkillLevel(i) > 0) continue;
    if (i == s) return true;
    if (free < 2) return false;
    --free;
  }
  return true;
}

int AIChooseLevelUpSkill(const type_hero& hero, int first, int second, bool withArmy) {
  const bool firstKnown = hero.GetSkillLevel(first) > 0;
  const bool secondKnown = hero.GetSkillLevel(second) > 0;
  // When both are known or both are new, the higher value wins and a tie goes to the first.
  if (firstKnown == secondKnown)
    return AISecondarySkillValue(hero, second, withArmy) > AISecondarySkillValue(hero, first, withArmy)
               ? second
               : first;
  const int fresh = firstKnown ? second : first;
  const int known = firstKnown ? first : second;
  // A new skill takes a slot for good, so it beats raising a known one only if it ranks among the
  // best; the two values are not compared.
  return AIIsSkillAmongBest(hero, fresh, withArmy) ? fresh : known;
}

void InstallSkillChoiceHooks() {
  gAIHooks.secondarySkillValue = AISecondarySkillValue;
  gAIHooks.isSkillAmongBest = AIIsSkillAmongBest;
  gAIHooks.chooseLevelUpSkill = AIChooseLevelUpSkill;
}
