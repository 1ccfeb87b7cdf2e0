// What the hero rules ask of the computer player when a level-up offers two secondary skills: the
// value of a skill for the hero, whether a new skill ranks among the best its free slots can take, and
// its pick when a person's level-up window closed on its own. The computer player installs the hooks
// when it is built; tests install recording ones. The flag says whether the hero's army is weighed in
// (a hero with an owner, outside the set-up of a new game). Game thread only.
#pragma once

class type_hero;

struct AIHooks {
  // The value of one more level of the skill for the hero. Null: 0 (every skill alike).
  int (*secondarySkillValue)(const type_hero& hero, int skill, bool withArmy);
  // Whether the skill is among the best the hero's free skill slots can still take. Null: no.
  bool (*isSkillAmongBest)(const type_hero& hero, int skill, bool withArmy);
  // The computer's choice between two offered skills. Null: the first.
  int (*chooseLevelUpSkill)(const type_hero& hero, int first, int second, bool withArmy);
};

extern AIHooks gAIHooks;

// The hero rules ask through these (the hook, or its null answer).
int AIHookedSkillValue(const type_hero& hero, int skill, bool withArmy);
bool AIHookedSkillAmongBest(const type_hero& hero, int skill, bool withArmy);
int AIHookedLevelUpSkill(const type_hero& hero, int first, int second, bool withArmy);
