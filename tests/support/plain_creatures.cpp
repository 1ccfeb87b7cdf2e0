/*
 * Overwrites global creature table entries in place, setting the shooting flag last because the
 * loop clears flags.
 */
#include "support/plain_creatures.h"

#include "game/creature.h"

void MakePlainCreatures(std::initializer_list<int> kinds, int speed, int shooter) {
  for (int kind : kinds) {
    type_creature& c = gCreatureTable[kind];
    c.flags = 0;
    c.hitPoints = 10;
    c.speed = speed;
    c.combatValue = 100;
    c.armyValue = 100;
  }
  gCreatureTable[shooter].flags = CREATURE_SHOOTS;
}
