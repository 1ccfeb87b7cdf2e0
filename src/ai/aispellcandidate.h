// One spell a computer hero tries in battle: the spell, its school level, the caster's power and the
// duration, where it is aimed and what it is worth. The battle simulator keeps stack indexes of its
// own sides in the two target fields. Game thread only.
#pragma once

#include <cstdint>

struct type_AI_spell_candidate {
  int32_t spell = -1;
  int32_t schoolLevel = 0;
  int32_t power = 0;
  int32_t duration = 0;
  uint8_t applySuccessChance = 1;
  int32_t target = -1;
  int32_t secondTarget = -1;
  int32_t value = 0;
  uint8_t timely = 0;

  // Every field back to its starting value for a spell tried at a school level with a power and a
  // duration; the spell id itself is -1 until the caller sets it.
  void Reset(int level, int casterPower, int casterDuration) {
    spell = -1;
    schoolLevel = level;
    power = casterPower;
    duration = casterDuration;
    applySuccessChance = 1;
    target = -1;
    secondTarget = -1;
    value = 0;
    timely = 0;
  }
};
