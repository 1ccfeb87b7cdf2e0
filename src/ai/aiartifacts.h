// What the computer player does with its heroes' artifacts: takes off what lowers a hero's value, puts
// on from the backpack what raises it, and hands artifacts between two heroes of one kingdom when the
// receiver gains more than the giver loses. Values are ai/aiartifactvalue.h's hero totals. A full
// backpack (64 items) stops every change that could need a place in it. Game thread only.
#pragma once

#include <cstdint>

class type_hero;

// Takes off worn artifacts (slots 0..16) whose removal raises the hero's total value; answers the total.
int32_t AIRemoveHarmfulArtifacts(type_hero& hero);
// Puts the artifact on the hero in the allowed slot (never the spell book's) that gains most above
// minGain; the displaced artifact goes to the other hero's otherSlot when that raises the other's total
// (other given), else to the hero's backpack. The totals are brought up to date. True when put on.
bool AITryEquipArtifact(type_hero& hero, int32_t& heroTotal, type_hero* other, int otherSlot,
                        int32_t* otherTotal, int32_t minGain, int id, int extra);
// Takes off the harmful, then wears from the backpack (last place first) whatever raises the value.
void AIEquipArtifactsFromBackpack(type_hero& hero);
// The giver's worn and carried artifacts that the receiver values more go to the receiver.
void AITradeArtifacts(type_hero& giver, type_hero& receiver);
