/*
 * Builds one filled hero and one filled town, together with the bounds they are made to fit. Most
 * values differ from their neighbours and several sit at the end of a range, so a swapped,
 * shortened or shifted field gives a visibly different record. A change to the bounds has to be
 * matched in both records.
 */
#include "support/game_records.h"

#include <cstring>

#include "game/position.h"

type_record_bounds SampleRecordBounds() {
  type_record_bounds bounds;
  bounds.mapSize = 36;
  bounds.levels = 2;
  bounds.townCount = 4;
  return bounds;
}

type_hero MakeSampleHero() {
  type_hero hero;
  hero.x = 12;
  hero.y = 34;
  hero.level = 1;
  hero.onMap = 1;
  hero.placedPosition = PackPosition(12, 34, 1);
  // The hero stands on a town entry, kind 98, and 3 is the last index SampleRecordBounds allows
  // with four towns.
  hero.coveredKind = 98;
  hero.coveredEntry = 1;
  hero.coveredData = 3;
  hero.spellPoints = 345;
  hero.id = 127;
  hero.owner = 6;
  strcpy(hero.name, "Twelve Chars");
  hero.heroClass = 15;
  hero.portrait = 121;
  hero.destinationX = 30;
  hero.destinationY = 5;
  hero.destinationLevel = 1;
  hero.lastSchoolOfferLevel = 9;
  hero.aiRouteCost = 54321;
  hero.aiRouteMark = 77;
  hero.patrolX = 20;
  hero.patrolY = 21;
  hero.patrolRadius = -3;
  hero.facing = 7;
  hero.spareByte = 2;
  hero.movementOfDay = 1700;
  hero.movementLeft = 1234;
  hero.experience = 987654;
  hero.heroLevel = 23;
  // Each set repeats one byte of its own: set 2 holds 0x03030303.
  for (int i = 0; i < HERO_VISITED_SETS; ++i)
    hero.visitedObjects[i] = 0x01010101u * static_cast<uint32_t>(i + 1);
  hero.levelUpSeed = 199;
  hero.lastWisdomOfferLevel = 6;
  // Slots 0 and 3 are filled and the ones between left alone, so a form that packs the army
  // together shows.
  hero.army.kind[0] = 5;
  hero.army.count[0] = 100000;
  hero.army.kind[3] = 121;
  hero.army.count[3] = 3;
  // The slots run against the table order: skill 7 is first, 24 second and 0 third. skillCount
  // must equal the number of slots used.
  hero.skillLevel[7] = 3;
  hero.skillSlot[7] = 1;
  hero.skillLevel[24] = 2;
  hero.skillSlot[24] = 2;
  hero.skillLevel[0] = 1;
  hero.skillSlot[0] = 3;
  hero.skillCount = 3;
  hero.flags = 0x41020003u;
  hero.aiWeight = 2.5f;
  hero.dimensionDoorCasts = 2;
  hero.spell4Effect = 3;
  hero.flightEffect = -1;
  hero.waterWalkEffect = 0;
  hero.spell2Effect = 2;
  hero.tempMorale = -2;
  hero.tempLuck = 3;
  hero.asleep = 1;
  hero.defenceWord = 4242;
  // Bits 0, 9 and 47 fall into different bytes of the set.
  hero.townsVisited.set(0);
  hero.townsVisited.set(9);
  hero.townsVisited.set(47);
  hero.worn[0] = {7, -1};
  hero.worn[3] = {1, 42};
  hero.worn[16] = {3, -1};
  hero.worn[17] = {0, -1};
  hero.backpack[0] = {126, -1};
  hero.backpack[1] = {1, 69};
  hero.backpack[2] = {55, -1};
  hero.backpackCount = 3;
  hero.learnedSpells[0] = 1;
  hero.learnedSpells[69] = 1;
  // The learned spells 0 and 69 plus 42, so the two sets can't be mistaken for each other.
  hero.availableSpells[0] = 1;
  hero.availableSpells[42] = 1;
  hero.availableSpells[69] = 1;
  hero.primarySkill[0] = -5;
  hero.primarySkill[1] = 12;
  hero.primarySkill[2] = 99;
  hero.primarySkill[3] = 127;
  hero.aggression = 0.875f;
  for (int i = 0; i < 5; ++i) hero.aiValuation[i] = 0.5f * static_cast<float>(i + 1);
  return hero;
}

type_town MakeSampleTown() {
  type_town town;
  town.id = 2;
  town.owner = 5;
  town.buildWait = 1;
  town.byteAfterWait = 0xAB;
  town.faction = 7;
  town.x = 17;
  town.y = 33;
  town.level = 1;
  town.boatX = 16;
  town.boatY = 35;
  town.garrison.kind[1] = 98;
  town.garrison.count[1] = 25;
  town.garrison.kind[6] = 0;
  town.garrison.count[6] = 1;
  town.garrisonHero = 127;
  town.visitingHero = 0;
  town.guildLevel = 5;
  for (int i = 0; i < TOWN_DWELLINGS; ++i) {
    // Dwelling 0 gets -7 and dwelling 3 gets 293, which covers a negative value too; the extra
    // growth of dwelling 3 is 3000003.
    town.recruitPool[i] = static_cast<int16_t>(100 * i - 7);
    town.extraGrowth[i] = 1000000 * i + 3;
  }
  town.byteAfterPools = 0xCD;
  town.spellBonusReady = 0;
  town.smallValue = 5;
  town.signedSmallValue = -1;
  town.outsideCreature = 117;
  town.outsideGrowth = 4;
  for (int level = 0; level < GUILD_LEVELS; ++level) {
    for (int place = 0; place < GUILD_PLACES; ++place) {
      // Each level holds one spell fewer than the level before, and -1 fills the rest. Level 2,
      // place 1 gets spell 27. The count below must match the places filled.
      town.guildSpells[level][place] = place < GUILD_PLACES - 1 - level ? level * 13 + place : -1;
    }
    town.guildSpellCount[level] = static_cast<uint8_t>(GUILD_PLACES - 1 - level);
  }
  strcpy(town.name, "A town name of thirty-six characters");
  town.excludedSpells.set(0);
  town.excludedSpells.set(8);
  town.excludedSpells.set(69);
  town.built = BuildingBit(4) | BuildingBit(13) | BuildingBit(43);
  // Two buildings more than the built set, so the masks differ.
  town.usable = town.built | BuildingBit(3) | BuildingBit(36);
  town.allowed = ALL_BUILDING_BITS & ~BuildingBit(6);
  return town;
}
