// What the army's morale and luck rules read of a hero, without the hero's explanations of its morale and
// luck: the rules never read those texts, only the screens that show them (type_hero::GetArmyHeroInfo),
// and a battle asks for the numbers after every action.
#pragma once

#include "game/army.h"

class type_hero;

// The morale, the luck against the opposing hero (or none) and the worn artifacts, as
// type_hero::GetArmyHeroInfo gives them; the two texts are left empty.
ArmyHeroInfo GetArmyHeroNumbers(const type_hero& hero, const type_hero* opposing, bool noLuck);
