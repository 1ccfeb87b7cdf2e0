// The hero record. The game state holds exactly 128 heroes; a hero's id is its index there and never
// changes. A hero is free, on offer in a tavern, or in play (owned, in its owner's hero list, on the map
// or in a town's garrison). This file gives the record, its two resets (construction and set-up from the
// traits table), its entering and leaving play, and its saved form (1065 bytes) and whole image
// (1122 bytes, carried by the campaign record and the hero-trade message). The rules of skills,
// artifacts, spells, movement and experience that belong to later code reach it through
// gGameRuleHooks. Game thread only.
#pragma once

#include <zlib.h>

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/byte_reader.h"
#include "game/army.h"
#include "game/herotables.h"
#include "game/placement.h"

class type_player;
class type_town;

constexpr int HERO_NAME_SIZE = 13;
constexpr int HERO_VISITED_SETS = 14;
constexpr int HERO_WORN_SLOTS = 18;
constexpr int HERO_BACKPACK_SIZE = 64;
constexpr int HERO_MAX_SKILLS = 8;
constexpr int HERO_TOWNS_VISITED = 48;
constexpr int HERO_MAX_SKILL_LEVEL = 3;
constexpr int WORN_SLOT_SPELL_BOOK = 17;
constexpr int WORN_SLOT_16 = 16;

constexpr size_t HERO_SAVED_SIZE = 1065;
constexpr size_t HERO_IMAGE_SIZE = 1122;
// The image keeps the hero id where the trade message's receiver looks for it.
constexpr size_t HERO_IMAGE_ID_OFFSET = 26;

// Hero-owner values besides a player index (the game's hero-availability table).
enum : int8_t { HERO_FREE = -1, HERO_IN_TAVERN = 64, HERO_IMPRISONED = 65 };

enum : uint32_t {
  HERO_SPELL_POINTS_REFILLED = 0x1,
  HERO_STABLES = 0x2,
  HERO_KEPT_IN_TAVERN = 0x20000,
  HERO_IN_BOAT = 0x40000,
  HERO_MAX_LUCK = 0x400000,
  HERO_MAX_MORALE = 0x800000,
  HERO_UNLIMITED_MOVEMENT = 0x1000000,
};

enum : int32_t { ARTIFACT_SPELL_BOOK = 0, ARTIFACT_SPELL_SCROLL = 1, ARTIFACT_3 = 3 };

// Secondary skills these records read.
enum : int { SKILL_WISDOM = 7, SKILL_LEARNING = 21, SKILL_INTELLIGENCE = 24 };

struct type_artifact_slot {
  int32_t id = -1;     // -1 empty
  int32_t extra = -1;  // the spell of a spell scroll, else -1
};

class type_hero : public type_map_placement {
 public:
  // x 0, y 0, level -1, not on the map, no id, no owner, empty name, empty army, every worn slot and
  // backpack place empty, the adventure-spell effects none.
  type_hero();
  // Every field 0 (army kinds included), as a record filled with zero bytes.
  void ClearToZero();
  // Sets the hero up from gHeroTraitsTable and gHeroClassTable for hero id h; draws the aggression.
  void SetupFromTraits(int h);

  // Writes the position (or the destination) into the three fields of a packed position and keeps the
  // caller's other bits.
  void GetPosition(uint32_t& position) const;
  void GetDestination(uint32_t& position) const;
  uint32_t Position() const;
  // The town whose entry cell the hero stands on, or null.
  type_town* GetTownUnderHero() const;
  // The owner's record, or null when nobody owns the hero.
  type_player* GetPlayer() const;
  // The sprite group of a facing 0..7: 0 -> 0, 1 and 7 -> 1, 2 and 6 -> 2, 3 and 5 -> 3, 4 -> 4.
  static int GetFacingSpriteGroup(int facing);
  int GetFacingSpriteGroup() const { return GetFacingSpriteGroup(facing); }

  // Puts the hero into play for player p at a packed position (the hero must not be in a hero list and
  // the player's list must have room).
  // Puts the hero into play for player p at the position. Refuses (false, nothing changed) when the
  // player already has PLAYER_MAX_HEROES heroes or the position lies off the map.
  bool AddToMap(int p, uint32_t position, bool clearBoatState);
  // Takes the hero out of play: into its owner's tavern after a retreat or a surrender, otherwise free.
  void RemoveFromGame(bool silent);

  // A known skill gains the levels, a new one takes the next slot while fewer than 8 are known; a level
  // is at most 3. Returns the levels actually added.
  int AddSecondarySkill(int skill, int levels);
  // Knowledge (clamped 1..99) x 10 x (1 + the intelligence factor with the skill specialty), truncated.
  int32_t GetMaxSpellPoints() const;
  // The stored primary skill clamped to at most 99; 0 or less reads as 0 for attack and defence and as 1
  // for power and knowledge.
  int GetPrimarySkill(int index) const;
  bool IsWearing(int artifact) const;
  // Whether the hero's specialty is the secondary skill; the multiplier 1 + 0.05 x hero level then.
  bool HasSkillSpecialty(int skill) const;
  float SkillSpecialtyMultiplier(int skill) const;

  // The saved form (1065 bytes). Deserialize checks every id, index, count and position before the
  // record takes it (a bad one fails the read as a short read does) and leaves the fields the form does
  // not carry as they were; a failed read leaves the record as it was.
  void Serialize(std::string& out) const;
  bool Deserialize(ByteReader& reader, const type_record_bounds& bounds);
  // The same over the saved-game stream: 0, or -1 on a short or bad read or a short write. Read checks
  // against the running game (CurrentRecordBounds).
  int Write(gzFile stream) const;
  int Read(gzFile stream);

  // The whole record, every field (1122 bytes, the hero id at offset 26). Checked as the saved form.
  void WriteImage(std::string& out) const;
  bool ReadImage(ByteReader& reader, const type_record_bounds& bounds);

  int16_t spellPoints = 0;
  int32_t id = -1;
  int8_t owner = -1;
  char name[HERO_NAME_SIZE] = {};
  int32_t heroClass = 0;
  uint8_t portrait = 0;
  int32_t destinationX = 0;
  int32_t destinationY = 0;
  int16_t destinationLevel = 0;
  int16_t lastSchoolOfferLevel = 0;
  uint16_t aiRouteCost = 0;
  uint8_t aiRouteMark = 0;  // not saved
  uint8_t patrolX = 255;
  uint8_t patrolY = 255;
  int8_t patrolRadius = -1;
  uint8_t facing = 0;
  uint8_t spareByte = 0;
  int32_t movementOfDay = 0;
  int32_t movementLeft = 0;
  int32_t experience = 0;
  int16_t heroLevel = 0;
  uint32_t visitedObjects[HERO_VISITED_SETS] = {};
  uint8_t levelUpSeed = 0;
  uint8_t lastWisdomOfferLevel = 0;
  type_army army;
  int8_t skillLevel[SECONDARY_SKILL_COUNT] = {};
  uint8_t skillSlot[SECONDARY_SKILL_COUNT] = {};  // 1-based order of learning, 0 when not known
  int32_t skillCount = 0;
  uint32_t flags = 0;
  float aiWeight = 0.0f;  // not saved
  uint8_t dimensionDoorCasts = 0;
  int32_t spell4Effect = -1;
  int32_t flightEffect = -1;
  int32_t waterWalkEffect = -1;
  int32_t spell2Effect = -1;
  int8_t tempMorale = 0;
  int8_t tempLuck = 0;
  uint8_t asleep = 0;
  int32_t defenceWord = 0;  // not saved
  std::bitset<HERO_TOWNS_VISITED> townsVisited;
  type_artifact_slot worn[HERO_WORN_SLOTS];
  type_artifact_slot backpack[HERO_BACKPACK_SIZE];
  uint8_t backpackCount = 0;
  uint8_t learnedSpells[SPELL_COUNT] = {};
  uint8_t availableSpells[SPELL_COUNT] = {};
  int8_t primarySkill[PRIMARY_SKILL_COUNT] = {};  // attack, defence, power, knowledge
  float aggression = 0.0f;                        // not saved
  float aiValuation[5] = {};                      // not saved
};

// The current player hires one of the two heroes on offer at the map's taverns (slot 0 or 1) and puts it
// on the map at a packed position. Refuses (false; no gold taken, the offer kept) when there is no hero
// in the slot, the player cannot pay HERO_HIRE_COST, already has PLAYER_MAX_HEROES heroes, or the
// position lies off the map.
constexpr int32_t HERO_HIRE_COST = 2500;
bool RecruitTavernHeroAtMap(int slot, uint32_t position);
// Whether player p can take on one more hero for that cost at that position (the hiring refusals).
bool CanHireHero(int p, uint32_t position);
