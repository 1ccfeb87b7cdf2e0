/*
 * Fills one fixed battle record and the bounds that hold it, with places, owners and ids agreeing
 * between its parts. Both functions build their result afresh, so a caller may change its copy
 * freely.
 */
#include "support/battle_records.h"

#include <cstring>

#include "game/position.h"

namespace {

type_hero SampleHero(int id, int owner, int x, int y) {
  type_hero hero;
  hero.id = id;
  hero.owner = static_cast<int8_t>(owner);
  hero.heroLevel = 3;
  hero.x = static_cast<int16_t>(x);
  hero.y = static_cast<int16_t>(y);
  hero.destinationX = hero.destinationY = -1;
  snprintf(hero.name, sizeof hero.name, "Hero%d", id);
  hero.primarySkill[0] = 4;
  hero.primarySkill[1] = 2;
  hero.skillLevel[7] = 2;
  hero.skillSlot[7] = 1;
  hero.skillCount = 1;
  hero.army.Clear();
  return hero;
}

}  // namespace

BattleRecord SampleBattleRecord() {
  BattleRecord r;
  r.fromPlayer = 1;
  r.senderId = 0x22;
  r.position = PackPosition(12, 9, 1);
  r.hasAttacker = r.hasTown = r.hasDefender = true;
  r.seed = 512;
  r.winner = 0;
  r.attackerOwner = 1;
  r.attackerGold = 7000;
  r.defenderOwner = 2;
  r.defenderGold = 1250;
  r.attackerArmy.Clear();
  r.attackerArmy.Add(3, 25, 0);
  r.attackerArmy.Add(112, 4, 4);
  r.defenderArmy.Clear();
  r.defenderArmy.Add(30, 12, 1);
  r.town.id = 2;
  r.town.owner = 2;
  r.town.faction = 2;
  r.town.x = 12;
  r.town.y = 9;
  r.town.level = 1;
  // The id given to defenderHero below, whose owner 2 and cell (12, 9) match the town's as well.
  r.town.garrisonHero = 40;
  r.town.garrison.Clear();
  r.town.garrison.Add(30, 12, 1);
  snprintf(r.town.name, sizeof r.town.name, "Emberhold");
  r.attackerHero = SampleHero(9, 1, 11, 9);
  r.attackerHero.level = 1;
  // Copied once the record's army is filled, as SampleHero leaves the hero's own army empty.
  r.attackerHero.army = r.attackerArmy;
  r.defenderHero = SampleHero(40, 2, 12, 9);
  r.defenderHero.level = 1;
  r.defenderHero.army = r.defenderArmy;
  return r;
}

// The sample lies inside these: x 12 and y 9 under 36, level 1 under 2, town id 2 under 4.
type_record_bounds SampleBattleRecordBounds() {
  type_record_bounds bounds;
  bounds.mapSize = 36;
  bounds.levels = 2;
  bounds.townCount = 4;
  bounds.boatCount = 4;
  bounds.mineCount = 4;
  return bounds;
}
