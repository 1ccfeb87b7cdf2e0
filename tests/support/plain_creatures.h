// Creature kinds made plain for battles whose outcome a test reasons about: no abilities, 10 health, the
// same fight and army value (100) and the speed asked for; the shooter among them shoots. The rule tables
// are the test's to put back (GameTest's guard does).
#pragma once

#include <initializer_list>

void MakePlainCreatures(std::initializer_list<int> kinds, int speed, int shooter);
