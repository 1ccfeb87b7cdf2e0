#include "combat/spell.h"

type_spell gSpellTable[SPELL_TABLE_SIZE];
