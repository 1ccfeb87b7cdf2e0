// Which secondary skills a computer hero learns: the value of one more level of a skill for the hero (in
// the computer player's gold equivalents, from its army, its primary skills and spells and the map's
// statistics), whether a new skill ranks among the best its free slots can still take, and the pick
// between the two skills a level-up offers. The hero rules reach them through gAIHooks (ai/aihooks.h),
// which InstallSkillChoiceHooks fills at the program's start. Reads only. Game thread only.
#pragma once

class type_hero;

// The value of one more level of the skill; withArmy weighs in the hero's army and its per-turn values.
int AISecondarySkillValue(const type_hero& hero, int skill, bool withArmy);
bool AIIsSkillAmongBest(const type_hero& hero, int skill, bool withArmy);
// A: on equal values (both new or both known) the first offer.
int AIChooseLevelUpSkill(const type_hero& hero, int first, int second, bool withArmy);
// Whether the hero's class may ever learn the skill (a chance above 0).
bool AIClassMayLearn(const type_hero& hero, int skill);
// The spell evaluator's gain (every spell category) from one more level of the skill.
int AISkillSpellGain(const type_hero& hero, int skill);

// Points the hero rules' skill questions at the rules above.
void InstallSkillChoiceHooks();
