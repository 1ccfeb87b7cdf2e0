// The computer player's estimate of a hero's army: what the kingdom rankings and the map objects'
// strength comparisons read. Game thread only.
#pragma once

class type_hero;

// Sum over the army's stacks of count x the creature's army value, times the hero's attack/defence
// factor, in single precision, truncated.
int GetHeroArmyStrength(const type_hero& hero);
