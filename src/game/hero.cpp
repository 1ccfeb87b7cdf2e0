/*
 * Carries a hero through its life in the game state: reset, set-up from the trait tables, entry
 * into play, removal, and hire from the map's two tavern offers. Being in play is recorded in
 * several places at once, namely the owner's hero list, gpGame->heroOwners, the hero's own owner
 * field and the map cell, and AddToMap and RemoveFromGame change them together. Both also tell the
 * other machines and the recorder. RecruitTavernHeroAtMap builds on AddToMap and then refills the
 * emptied offer. A hero needs SetupFromTraits before play, since the other two resets leave it
 * without class, skills or name.
 */
#include "game/hero.h"

#include <algorithm>
#include <cstring>

#include "ai/aimove.h"
#include "base/log.h"
#include "base/random.h"
#include "game/advhooks.h"
#include "game/battleresult.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/gamehooks.h"
#include "game/gamestart.h"
#include "game/replay.h"
#include "net/netmsg.h"

namespace {

// A default slot holds -1 in both fields, which means empty. Zero bytes would not do, because id 0
// is the spell book.
void ClearArtifacts(type_artifact_slot* slots, int count) {
  for (int i = 0; i < count; ++i) slots[i] = type_artifact_slot{};
}

// Byte 0 is the hero id, bytes 1 to 4 the packed position with its lowest byte first, and bytes 5
// to 7 stay 0. Position 0x01020304 is thus stored as 04 03 02 01. Ids below 128 fit the single
// byte.
std::vector<uint8_t> HeroMessagePayload(int32_t hero, uint32_t position) {
  std::vector<uint8_t> payload(8, 0);
  payload[0] = static_cast<uint8_t>(hero);
  for (int i = 0; i < 4; ++i) payload[1 + i] = static_cast<uint8_t>(position >> (8 * i));
  return payload;
}

}  // namespace

type_hero::type_hero() {
  ClearArtifacts(worn, HERO_WORN_SLOTS);
  ClearArtifacts(backpack, HERO_BACKPACK_SIZE);
}

// The result is not an empty hero: owner 0 is a player index and artifact id 0 is the spell book,
// so every slot reads as filled. Callers must overwrite the record before the rules read it.
void type_hero::ClearToZero() {
  static_cast<type_map_placement&>(*this) = type_map_placement{};
  // Must follow the base assignment, whose default level is -1.
  level = 0;
  spellPoints = 0;
  id = 0;
  owner = 0;
  memset(name, 0, sizeof name);
  heroClass = 0;
  portrait = 0;
  destinationX = destinationY = 0;
  destinationLevel = 0;
  lastSchoolOfferLevel = 0;
  aiRouteCost = 0;
  aiRouteMark = 0;
  patrolX = patrolY = 0;
  patrolRadius = 0;
  facing = 0;
  spareByte = 0;
  movementOfDay = movementLeft = experience = 0;
  heroLevel = 0;
  memset(visitedObjects, 0, sizeof visitedObjects);
  levelUpSeed = 0;
  lastWisdomOfferLevel = 0;
  for (int i = 0; i < ARMY_SLOTS; ++i) army.kind[i] = army.count[i] = 0;
  memset(skillLevel, 0, sizeof skillLevel);
  memset(skillSlot, 0, sizeof skillSlot);
  skillCount = 0;
  flags = 0;
  aiWeight = 0.0f;
  dimensionDoorCasts = 0;
  spell4Effect = flightEffect = waterWalkEffect = spell2Effect = 0;
  tempMorale = tempLuck = 0;
  asleep = 0;
  defenceWord = 0;
  townsVisited.reset();
  for (type_artifact_slot& slot : worn) slot = type_artifact_slot{0, 0};
  for (type_artifact_slot& slot : backpack) slot = type_artifact_slot{0, 0};
  backpackCount = 0;
  memset(learnedSpells, 0, sizeof learnedSpells);
  memset(availableSpells, 0, sizeof availableSpells);
  memset(primarySkill, 0, sizeof primarySkill);
  aggression = 0.0f;
  for (float& value : aiValuation) value = 0.0f;
}

// Order matters here: skills are cleared before AddSecondarySkill counts them, and primary skills,
// secondary skills and hero level are all in place before GetMaxSpellPoints reads them.
void type_hero::SetupFromTraits(int h) {
  VORLIX_ASSERT(h >= 0 && h < HERO_COUNT);
  const type_hero_traits& traits = gHeroTraitsTable[h];
  VORLIX_ASSERT(traits.heroClass >= 0 && traits.heroClass < HERO_CLASS_COUNT);
  const type_hero_class& heroClassRecord = gHeroClassTable[traits.heroClass];

  x = y = level = -1;
  onMap = 0;
  coveredKind = 0;
  coveredEntry = 0;
  coveredData = 0;

  memset(learnedSpells, 0, sizeof learnedSpells);
  memset(availableSpells, 0, sizeof availableSpells);
  ClearArtifacts(worn, HERO_WORN_SLOTS);
  ClearArtifacts(backpack, HERO_BACKPACK_SIZE);
  memset(skillLevel, 0, sizeof skillLevel);
  memset(skillSlot, 0, sizeof skillSlot);
  patrolX = patrolY = 255;

  id = h;
  portrait = static_cast<uint8_t>(h);
  townsVisited.reset();
  owner = -1;
  facing = 2;

  memset(name, 0, sizeof name);
  // Copies at most 12 characters; the memset before it guarantees the closing zero of a longer
  // name.
  strncpy(name, traits.name.c_str(), HERO_NAME_SIZE - 1);
  heroClass = traits.heroClass;
  skillCount = 0;

  for (int i = 0; i < PRIMARY_SKILL_COUNT; ++i) primarySkill[i] = heroClassRecord.initialSkills[i];

  for (const type_hero_start_skill& start : traits.startSkills) {
    if (start.skill >= 0 && start.skill < SECONDARY_SKILL_COUNT) AddSecondarySkill(start.skill, start.level);
  }

  // The slot is written directly, not through EquipArtifact, so no primary-skill bonus is added
  // and extra stays -1.
  if (traits.hasSpellBook) worn[WORN_SLOT_SPELL_BOOK].id = ARTIFACT_SPELL_BOOK;
  if (traits.startSpell >= 0 && traits.startSpell < SPELL_COUNT) {
    learnedSpells[traits.startSpell] = 1;
    availableSpells[traits.startSpell] = 1;
  }

  // The class aggression is scaled by a factor of 75 to 100 over a divisor of 100 to 125, so by
  // 0.6 to 1.0. Draws of 0 and 25 give 75 / 125 = 0.6. The two draws stay separate statements to
  // fix their order in the random sequence.
  int factor = Rand() % 26 + 75;
  int divisor = Rand() % 26 + 100;
  aggression = static_cast<float>(factor) * heroClassRecord.aggression / static_cast<float>(divisor);

  worn[WORN_SLOT_16].id = ARTIFACT_3;

  for (int i = 0; i < ARMY_SLOTS; ++i) army.kind[i] = ARMY_EMPTY;
  destinationX = destinationY = -1;
  heroLevel = 1;

  spellPoints = static_cast<int16_t>(GetMaxSpellPoints());

  movementOfDay = movementLeft = 0;
  spell4Effect = flightEffect = waterWalkEffect = spell2Effect = -1;
  dimensionDoorCasts = 0;
  asleep = 0;
  spareByte = 2;
}

void type_hero::GetPosition(uint32_t& position) const {
  position = SetPositionFields(position, x, y, level);
}

void type_hero::GetDestination(uint32_t& position) const {
  position = SetPositionFields(position, destinationX, destinationY, destinationLevel);
}

uint32_t type_hero::Position() const {
  return PackPosition(x, y, level);
}

// Relies on what the placement noted as covered by the hero, not on a search by coordinates, so it
// answers null for a hero that covers no town entry.
type_town* type_hero::GetTownUnderHero() const {
  if (!gpGame || coveredKind != OBJECT_KIND_TOWN || !coveredEntry) return nullptr;
  return gpGame->GetTown(coveredData);
}

type_player* type_hero::GetPlayer() const {
  if (!gpGame || owner < 0 || owner >= MAX_PLAYERS) return nullptr;
  return &gpGame->players[owner];
}

int type_hero::GetFacingSpriteGroup(int facing) {
  // Facings 5 to 7 share the groups of 3 to 1. The mask keeps any value inside the table, so 8
  // reads as 0 and -1 as 7.
  static const int kGroups[8] = {0, 1, 2, 3, 4, 3, 2, 1};
  return kGroups[facing & 7];
}

bool type_hero::AddToMap(int p, uint32_t position, bool clearBoatState) {
  VORLIX_ASSERT(gpGame && p >= 0 && p < MAX_PLAYERS);
  VORLIX_ASSERT(id >= 0 && id < HERO_COUNT);
  type_player& player = gpGame->players[p];
  // A full hero list or a cell off the map is a refusal the callers answer, not a halt.
  if (player.heroCount < 0 || player.heroCount >= PLAYER_MAX_HEROES || !gpGame->map.Contains(position))
    return false;

  // Recorded before any field changes, while the hero still has its former position and owner.
  RecordShowHero(*this, p, position, false);

  player.heroes[player.heroCount++] = id;
  gpGame->heroOwners[id] = static_cast<int8_t>(p);

  // The position must be set before PutOnMap, which is given only the kind and the id.
  x = static_cast<int16_t>(PositionX(position));
  y = static_cast<int16_t>(PositionY(position));
  level = static_cast<int16_t>(PositionLevel(position));

  owner = static_cast<int8_t>(p);
  facing = 2;
  if (clearBoatState) flags &= ~(HERO_KEPT_IN_TAVERN | HERO_IN_BOAT);

  PutOnMap(OBJECT_KIND_HERO, id);

  std::vector<uint8_t> payload = HeroMessagePayload(id, position);
  // The message ends with the player whose turn it is, which need not be p, as four more bytes at
  // offset 8.
  uint32_t turn = static_cast<uint32_t>(gCurrentPlayerIndex);
  for (int i = 0; i < 4; ++i) payload.push_back(static_cast<uint8_t>(turn >> (8 * i)));
  std::vector<uint8_t> message = BuildNetMsg(NET_MSG_SHOW_HERO, payload);
  SendGameMessageIfNetwork(message);
  return true;
}

// The order of steps is binding: the town lookup and the hide message need the old position, and
// GetPlayer needs the old owner, so owner is cleared only near the end.
void type_hero::RemoveFromGame(bool silent) {
  VORLIX_ASSERT(gpGame && id >= 0 && id < HERO_COUNT);
  bool wasInGarrison = false;
  int townIndex = gpGame->FindTownAt(x, y, level);
  if (townIndex >= 0 && gpGame->towns[townIndex].garrisonHero == id) {
    gpGame->towns[townIndex].garrisonHero = -1;
    wasInGarrison = true;
  }

  if (!silent) {
    // Starts at 0 because GetPosition keeps the bits outside its three fields.
    uint32_t position = 0;
    GetPosition(position);
    std::vector<uint8_t> message = BuildNetMsg(NET_MSG_HIDE_HERO, HeroMessagePayload(id, position));
    SendGameMessageIfNetwork(message);
    RecordHideHero(*this, -1, wasInGarrison);
  }

  if (gAdventureHooks.selectDefaultHeroOrTown) gAdventureHooks.selectDefaultHeroOrTown(1, 0, 0);
  if ((gpCurrentPlayer && gpCurrentPlayer->IsHuman()) || (gAIMoving && gAdvDisplayLevel != 0)) {
    if (gAdventureHooks.clearPathShown) gAdventureHooks.clearPathShown();
  }

  // The boat goes out of use together with the hero aboard. Clearing the flag also means the
  // movement reset further down asks for land movement.
  if (flags & HERO_IN_BOAT) {
    for (type_boat& boat : gpGame->boats) {
      if (boat.inUse && boat.heroAboard == id && boat.heroAboardFlag == 1) {
        boat.inUse = 0;
        break;
      }
    }
    flags &= ~HERO_IN_BOAT;
  }

  LiftFromMap();

  // A surrendered hero keeps its troops, so the starting army at the end is skipped under the same
  // condition.
  if (!gBattleSurrendered) army.Clear();

  type_player* player = GetPlayer();
  if (player) {
    bool wasSelected = player->selectedHero == id;
    player->RemoveHeroFromList(id);
    if (wasSelected) {
      player->selectedHero = -1;
      if (player == gpCurrentPlayer && gAdventureHooks.forgetHeldHero) gAdventureHooks.forgetHeldHero();
    }
  }

  if (gAdventureHooks.updateHeroList) gAdventureHooks.updateHeroList(0, 1, 1);
  gpGame->heroOwners[id] = HERO_FREE;

  // One of the owner's two tavern places is drawn at random. If its hero is itself marked as kept,
  // the other place is used, whatever stands there: with k = 1 and a kept hero in place 1, place 0
  // is overwritten. The displaced hero becomes free only if it was still listed as in a tavern.
  if (player && (gBattleRetreated || gBattleSurrendered)) {
    int k = Rand() % 2;
    int32_t inSlot = player->tavernHeroes[k];
    if (inSlot >= 0 && inSlot < HERO_COUNT && (gpGame->heroes[inSlot].flags & HERO_KEPT_IN_TAVERN)) k = 1 - k;
    inSlot = player->tavernHeroes[k];
    if (inSlot >= 0 && inSlot < HERO_COUNT && gpGame->heroOwners[inSlot] == HERO_IN_TAVERN) {
      gpGame->heroOwners[inSlot] = HERO_FREE;
    }
    player->tavernHeroes[k] = id;
    gpGame->heroOwners[id] = HERO_IN_TAVERN;
    flags |= HERO_KEPT_IN_TAVERN;
  }

  owner = -1;
  destinationX = destinationY = -1;

  // Tested after the flag may have been set above, so a hero that retreated or surrendered keeps
  // its spent spell points and movement, while others are refilled.
  if (!(flags & HERO_KEPT_IN_TAVERN)) {
    spellPoints = static_cast<int16_t>(GetMaxSpellPoints());
    int32_t movement = gGameRuleHooks.heroMaxMovementPoints
                           ? gGameRuleHooks.heroMaxMovementPoints(*this, flags & HERO_IN_BOAT)
                           : 0;
    movementOfDay = movementLeft = movement;
  }

  if (!gBattleSurrendered) GiveStartingArmy(id, true);
}

// Covers the same refusals as AddToMap, plus the price, so a hiring that passes here is not turned
// down after the gold is taken.
bool CanHireHero(int p, uint32_t position) {
  VORLIX_ASSERT(gpGame && p >= 0 && p < MAX_PLAYERS);
  const type_player& player = gpGame->players[p];
  return player.resources[RESOURCE_GOLD] >= HERO_HIRE_COST && player.heroCount >= 0 &&
         player.heroCount < PLAYER_MAX_HEROES && gpGame->map.Contains(position);
}

bool RecruitTavernHeroAtMap(int slot, uint32_t position) {
  VORLIX_ASSERT(gpGame && gpCurrentPlayer && (slot == 0 || slot == 1));
  int32_t hero = gpGame->extraTavernHeroes[slot];
  if (hero < 0 || hero >= HERO_COUNT || !CanHireHero(gCurrentPlayerIndex, position)) return false;
  gpCurrentPlayer->resources[RESOURCE_GOLD] -= HERO_HIRE_COST;
  gpGame->heroes[hero].AddToMap(gCurrentPlayerIndex, position, true);

  int32_t other = gpGame->extraTavernHeroes[1 - slot];
  // With no hero in the other slot, the class passed is HERO_CLASS_COUNT, which matches no real
  // class.
  int partnerClass = other >= 0 && other < HERO_COUNT ? gpGame->heroes[other].heroClass : HERO_CLASS_COUNT;
  int faction = gpGame->setup.townChoice[gCurrentPlayerIndex];
  int replacement = PickTavernHero(faction, partnerClass, false);
  // The hiring has already succeeded, so the answer is still true; the slot is left at -1, which a
  // later call refuses.
  if (replacement < 0 || replacement >= HERO_COUNT) {
    gpGame->extraTavernHeroes[slot] = -1;
    return true;
  }
  gpGame->extraTavernHeroes[slot] = replacement;
  gpGame->heroOwners[replacement] = HERO_IN_TAVERN;
  type_hero& fresh = gpGame->heroes[replacement];
  fresh.spellPoints = static_cast<int16_t>(fresh.GetMaxSpellPoints());
  GiveStartingArmy(replacement, true);
  return true;
}
