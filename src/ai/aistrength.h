// The computer player's estimate of a hero's army: what the kingdom rankings and the map objects'
// strength comparisons read. Game thread only.
#pragma once

class type_hero;

// Sum over the army's stacks of count x the creature's army value, times
// sqrt((1 + 0.05 x attack) x (1 + 0.05 x defence)) with attack and defence clamped to 0..99, in single
// precision, truncated.
int GetHeroArmyStrength(const type_hero& hero);
