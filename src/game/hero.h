// The hero record. The game state holds exactly 128 heroes; a hero's id is its index there and never
// changes. A hero is free, on offer in a tavern, or in play (owned, in its owner's hero list, on the map
// or in a town's garrison). This file gives the record, its two resets (construction and set-up from the
// traits table), its entering and leaving play, its saved form (1065 bytes) and whole image (1122 bytes,
// carried by the campaign record and the hero-trade message), and the rules that read and change it:
// skills, artifacts and spells (hero_skills, hero_artifacts, hero_spells), movement, morale and luck
// (hero_movement, hero_morale), experience and level-ups (hero_experience). Rule factors are single
// precision, truncated toward zero, computed in the order the rules give them. The record's own code
// reaches the rules through gGameRuleHooks, so that tests can stand in for them. Game thread only.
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
  // The bonuses of visited objects that last until the next battle.
  HERO_BATTLE_BONUSES = 0x1FFFC | 0x100000 | 0x200000 | 0x2000000 | 0x4000000 | 0x8000000 | 0x10000000 |
                        0x20000000,
};

enum : int32_t {
  ARTIFACT_SPELL_BOOK = 0,
  ARTIFACT_SPELL_SCROLL = 1,
  ARTIFACT_2 = 2,
  ARTIFACT_3 = 3,
  ARTIFACT_FIRST_WAR_MACHINE = 3,
  ARTIFACT_LAST_WAR_MACHINE = 6,
};

// Secondary skills these records read.
enum : int {
  SKILL_PATHFINDING = 0,
  SKILL_ARCHERY = 1,
  SKILL_LOGISTICS = 2,
  SKILL_SCOUTING = 3,
  SKILL_DIPLOMACY = 4,
  SKILL_NAVIGATION = 5,
  SKILL_LEADERSHIP = 6,
  SKILL_WISDOM = 7,
  SKILL_MYSTICISM = 8,
  SKILL_LUCK = 9,
  SKILL_BALLISTICS = 10,
  SKILL_EAGLE_EYE = 11,
  SKILL_NECROMANCY = 12,
  SKILL_ESTATES = 13,
  SKILL_FIRE_MAGIC = 14,
  SKILL_AIR_MAGIC = 15,
  SKILL_WATER_MAGIC = 16,
  SKILL_EARTH_MAGIC = 17,
  SKILL_SPELL_SHARING = 18,  // how far two heroes of a team share their spells when they meet
  SKILL_TACTICS = 19,
  SKILL_ARTILLERY = 20,
  SKILL_LEARNING = 21,
  SKILL_OFFENSE = 22,
  SKILL_ARMORER = 23,
  SKILL_INTELLIGENCE = 24,
  SKILL_SORCERY = 25,
  SKILL_RESISTANCE = 26,
  SKILL_FIRST_AID = 27,
};
// Special grounds of a map cell.
enum : int { GROUND_CURSED = 21, GROUND_33 = 33, GROUND_MAGIC_PLAINS = 46 };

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

  // --- primary and secondary skills ---
  // The stored primary skill clamped to at most 99; 0 or less reads as 0 for attack and defence and as 1
  // for power and knowledge.
  int GetPrimarySkill(int index) const;
  int GetPrimarySkillTotal() const;
  // sqrt((1 + 0.05 x defence) x (1 + 0.05 x attack)), in double precision.
  float GetAttackDefenseFactor() const;
  // A known skill gains the levels, a new one takes the next slot while fewer than 8 are known; a level
  // is at most 3. Returns the levels actually added.
  int AddSecondarySkill(int skill, int levels);
  // The skill learnt in slot 0..7, or -1.
  int GetSkillInSlot(int slot) const;
  // The skill's level 0..3 (a stored level outside that range reads as the nearest end).
  int GetSkillLevel(int skill) const;
  // Whether the hero's specialty is the secondary skill; the multiplier 1 + 0.05 x hero level then.
  bool HasSkillSpecialty(int skill) const;
  float SkillSpecialtyMultiplier(int skill) const;
  // The factor of the skill at the hero's level (0 for the skills without one) times the specialty
  // multiplier.
  float GetSkillFactor(int skill) const;
  float GetArcheryBonus() const;
  float GetOffenseFactor() const;
  float GetEagleEyeChance() const;
  float GetSurrenderCostFactor() const;
  float GetResistanceFactor() const;
  float GetExperienceFactor() const;
  float GetFirstAidFactor() const;
  // With cap, at most 1.
  float GetNecromancyFactor(bool cap) const;
  int GetScoutingRadius() const;
  int GetMysticismRegen() const;
  int GetSpellDurationBonus() const;
  int GetSpeedBonus() const;
  int GetHitPointBonus() const;

  // --- artifacts ---
  // Worn in one of the 18 slots or carried in the backpack.
  bool HasArtifact(int artifact) const;
  bool IsWearing(int artifact) const;
  // Puts an artifact on, into the given slot or (slot -1) the first free slot its slot set allows; adds
  // its primary-skill bonus (8-bit arithmetic). False when it does not fit.
  bool EquipArtifact(type_artifact_slot artifact, int slot);
  // Takes off the artifact of a slot and subtracts its bonus; nothing for an empty slot.
  void UnequipArtifact(int slot);
  // Puts an artifact into the backpack at a place (-1 the first empty one), moving later items on.
  // Refused with 64 items carried, for a war machine (3..6) and for no artifact.
  bool AddToBackpack(type_artifact_slot artifact, int position);
  void RemoveFromBackpack(int position);
  // Removes the first copy found, in the backpack first, then worn. True when found.
  bool RemoveArtifact(int artifact);
  // Worn when it fits a free slot, else into the backpack; then the scenario's acquire-artifact victory
  // is checked. False when it went nowhere.
  bool AddArtifact(type_artifact_slot artifact);
  int GetLastBackpackIndex() const;
  // The stored count, or a recount of the places holding an artifact other than a war machine.
  int CountBackpackArtifacts(bool useCounter) const;
  // Rotate the carried items by one place: the last to the front (back) or the first to the end.
  void ScrollBackpackBack();
  void ScrollBackpackForward();
  // The message for putting an artifact into the backpack (general text 154 with its name, 153 when
  // the backpack is full).
  std::string GetBackpackAddText(int artifact) const;
  // Moves the other hero's artifacts (not the spell book, artifact 2 or war machines) into this hero's
  // backpack, worn ones first, then the other backpack from its end; stops at the first refusal.
  void TakeAllArtifacts(type_hero& other);
  // Takes off every worn artifact but the spell book and artifact 3, and empties the backpack.
  void StripArtifacts();
  // Removes the war machine that a destroyed war-machine creature stands for.
  void LoseWarMachine(int creatureKind);

  // --- spells ---
  // Available = learned, plus the spells the worn artifacts give.
  void UpdateAvailableSpells();
  // The best level among the school skills a school set names; 0 when none is known.
  int GetSchoolLevel(uint32_t schools) const;
  // The special ground of the hero's cell (33, 21, 46 or 0); 0 without a position.
  int GetSpecialGround() const;
  // 3 on special ground 46, else GetSchoolLevel.
  int GetEffectiveSchoolLevel(uint32_t schools) const;
  int GetSpellSchoolLevel(int spell, bool forced) const;
  // The bit of the best school skill among the set, tested in the order 1, 2, 8, 4.
  uint32_t GetBestSchool(uint32_t schools) const;
  // The spell's cost at the hero's school level (expert when forced), changed by the creatures of the
  // enemy army (when given) and of the hero's own; at least 1.
  int32_t GetSpellCost(int spell, const type_army* enemy, bool forcedExpert) const;
  void SpendSpellPoints(int32_t cost);
  // Knowledge (clamped 1..99) x 10 x (1 + the intelligence factor with the skill specialty), truncated.
  int32_t GetMaxSpellPoints() const;
  // A spell's damage from its base damage; a target's creature level (-1 for none) adds the spell
  // specialty's bonus.
  int32_t GetSpellDamage(int spell, int32_t baseDamage, int targetLevel) const;
  int32_t GetSpellSpecialtyBonus(int spell, int targetLevel, int32_t amount) const;
  // The boat a summon-boat spell would bring (an index of the game's boats), or -1.
  int FindBoatToSummon() const;
  bool CanCastSummonBoat() const;
  bool IsInVisionRange(uint32_t position) const;
  bool CanFly(bool checkCell) const;
  bool CanWalkOnWater(bool checkCell) const;
  bool IsOnBlockedCell() const;
  bool IsInPatrolArea(uint32_t position) const;

  // --- the army ---
  int CountStacksOfType(int creatureKind) const;
  void UpgradeCavaliers();

  // --- movement ---
  // Movement points for a new day, on land or at sea.
  int32_t GetMaxMovementPoints(bool atSea) const;
  int32_t GetCurrentMaxMovement() const;
  int32_t GetSeaMovementBase() const;
  // Whether movement left covers one step from the hero's cell.
  bool HasMovementLeft() const;

  // --- morale and luck ---
  int32_t GetMorale(bool clamp) const;
  int32_t GetLuck(const type_hero* opposing, bool noLuck, bool clamp) const;
  // Luck of a side in battle.
  static int32_t GetBattleLuck(const type_hero* hero, const type_town* town, const type_hero* opposing,
                               const type_army* enemy, bool noLuck);
  // Clears the until-next-battle bonuses.
  void ClearBattleBonuses();
  // The explanations of the hero's morale and luck (lines of the general and the array texts).
  std::string BuildMoraleText() const;
  std::string BuildLuckText() const;
  // What the army's morale and luck rules read of this hero, against an opposing hero (or none).
  ArmyHeroInfo GetArmyHeroInfo(const type_hero* opposing, bool noLuck) const;

  // --- experience and level-up ---
  int64_t GetExperienceStep() const;
  // Adds experience (held at the campaign's limit for a local human), with the level-ups when asked;
  // answers the levels gained.
  int GainExperience(int32_t amount, bool levelUp, bool message);
  // Raises the level to the one the experience gives: a primary skill and up to two secondary-skill
  // offers per level, chosen in the level-up window for a local human, at once otherwise.
  void LevelUp();
  // One secondary skill to offer: level at least lowest and below limit, other than excluded; -1.
  int PickLevelUpSkill(int lowest, int limit, int excluded) const;
  // Adds to the owner's resource (0..6), not below 0.
  void AddResource(int resource, int32_t amount);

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

// Luck shown in the creature window, clamped to -3..3.
int32_t GetDisplayedLuck(const type_hero* hero, const type_town* town);

// The experience a level needs: the table to level 12, then growing by a fifth per level; computed in
// 64 bits and held at the largest int64 value.
int64_t GetExperienceForLevel(int level);
// The highest level whose threshold the experience reaches (1 at least).
int GetLevelForExperience(uint32_t experience);
