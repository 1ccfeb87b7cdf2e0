#include "ai/aihooks.h"

AIHooks gAIHooks{};

int AISecondarySkillValue(const type_hero& hero, int skill, bool withArmy) {
  return gAIHooks.secondarySkillValue ? gAIHooks.secondarySkillValue(hero, skill, withArmy) : 0;
}

bool AIIsSkillAmongBest(const type_hero& hero, int skill, bool withArmy) {
  return gAIHooks.isSkillAmongBest && gAIHooks.isSkillAmongBest(hero, skill, withArmy);
}

int AIChooseLevelUpSkill(const type_hero& hero, int first, int second, bool withArmy) {
  return gAIHooks.chooseLevelUpSkill ? gAIHooks.chooseLevelUpSkill(hero, first, second, withArmy) : first;
}

