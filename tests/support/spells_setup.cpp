#include "support/spells_setup.h"

#include <cstdio>

#include "combat/spell.h"

void MakeSpellsSetup(SpellsSetup& setup) {
  for (int side = 0; side < 2; ++side) {
    type_hero& hero = setup.heroes[side];
    hero = type_hero{};
    hero.id = side;
    hero.owner = static_cast<int8_t>(side);
    snprintf(hero.name, sizeof hero.name, "%s", side == 0 ? "Attacker" : "Defender");
    hero.primarySkill[2] = 10;
    hero.primarySkill[3] = 3;
    hero.spellPoints = 30;
    hero.worn[17].id = 0;  // the spell book: a hero casts in battle only with it
    for (int skill : {SKILL_AIR_MAGIC, SKILL_FIRE_MAGIC, SKILL_WATER_MAGIC, SKILL_EARTH_MAGIC})
      hero.AddSecondarySkill(skill, 3);
    for (int spell = 0; spell < SPELL_HERO_SPELLS; ++spell) hero.learnedSpells[spell] = 1;
    hero.UpdateAvailableSpells();
    type_army& army = setup.armies[side];
    army.Clear();
    // Three stacks a side give a chain of lightning room for all five strikes.
    for (int i = 0; i < 3; ++i) army.Add(0, 10, i);
    hero.army = army;
  }
}
