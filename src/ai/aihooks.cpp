/*
 * Holds the hook table, empty at start, and three wrappers that call a hook when it is set and
 * otherwise give the neutral answer named in the header.
 */
#include "ai/aihooks.h"

AIHooks gAIHooks{};

int AIHookedSkillValue(const type_hero& hero, int skill, bool withArmy) {
  return gAIHooks.secondarySkillValue ? gAIHooks.secondarySkillValue(hero, skill, withArmy) : 0;
}

bool AIHookedSkillAmongBest(const type_hero& hero, int skill, bool withArmy) {
  return gAIHooks.isSkillAmongBest && gAIHooks.isSkillAmongBest(hero, skill, withArmy);
}

int AIHookedLevelUpSkill(const type_hero& hero, int first, int second, bool withArmy) {
  return gAIHooks.chooseLevelUpSkill ? gAIHooks.chooseLevelUpSkill(hero, first, second, withArmy) : first;
}

