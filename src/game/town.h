// The town record. The game state keeps its towns in a vector; a town's id is its index there. This file
// gives the record, its saved form (417 bytes), its set-up from the map, its garrison and its two heroes
// (garrison hero and visiting hero), its mage guild, the one-time bonuses its buildings give to visiting
// heroes, the timed events that grant it buildings and creatures, and its building rules (town_buildings:
// what may be built, what building does, costs, daily gold and weekly growth). The record's own code
// reaches the building rules through gGameRuleHooks, so that tests can stand in for them. Game thread
// only.
#pragma once

#include <zlib.h>

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/byte_reader.h"
#include "game/army.h"
#include "game/buildings.h"
#include "game/herotables.h"
#include "game/placement.h"

class type_hero;
struct type_map_town;
struct type_town_event;

constexpr int TOWN_NAME_SIZE = 37;
constexpr int TOWN_DWELLINGS = 14;  // dwelling index 0..6 plain, 7..13 upgraded
constexpr int GUILD_LEVELS = 5;
constexpr int GUILD_PLACES = 6;
constexpr size_t TOWN_SAVED_SIZE = 417;

class type_town {
 public:
  // Excluded spells cleared, garrison empty, name empty, faction and position 0, the 3-bit value 0 and the
  // signed one -1, id 0, no heroes, no owner, no build wait, built and usable = {10}, guild level 0,
  // spell-point bonus ready, no outside dwelling creature.
  type_town();

  bool Built(int building) const { return building >= 0 && building < 64 && ((built >> building) & 1); }
  bool Usable(int building) const { return building >= 0 && building < 64 && ((usable >> building) & 1); }
  bool HasFort() const { return Built(7) || Built(8) || Built(9); }
  bool HasCapitol() const { return Built(13); }
  // The town's frame in the town pictures (the town screen's, the bottom panel's, the overview's): two a
  // faction, the second once it has built today, sixteen further on while it has no usable fort. The
  // town lists' icons hold the same frames after two of their own.
  int PortraitFrame() const;
  // The hall's and the fort's frames in the hall and fort icons: the highest level built (a town keeps
  // every level it built on the way), the hall 1 to 3 for buildings 11 to 13, else 0; the fort 0 to 2
  // for the fort, the citadel and the castle, else 3.
  int HallFrame() const;
  int FortFrame() const;
  // The town's position as a packed map position.
  uint32_t Position() const;
  // usable = built plus everything the built buildings include.
  void UpdateUsableBuildings();

  // Set-up from the map town definition m (after the town's id, position and faction are set).
  void SetupBuildingsFromMap(const type_map_town& m);
  void InitGarrison(const type_map_town& m);
  // Takes (x, y) as the shipyard's water cell when it lies on the map, is water, not blocked, and is no
  // object's entry cell other than a boat's. True when taken.
  bool SetBoatSpotIfWater(int cellX, int cellY);

  // A visiting hero is present or the garrison army has a stack.
  bool IsGuarded() const;
  // The garrison hero's army when there is one, else the town's own garrison.
  type_army& GetGarrisonArmy();
  // The garrison hero steps out as the visiting hero; false (nothing changed) when its owner's hero list
  // is full.
  bool MoveGarrisonHeroOut();
  // Exchanges the garrison hero and the visiting hero (both present; the callers check).
  void SwapHeroes();
  // The player hires one of its two tavern heroes at this town. Refuses (false; no gold taken, the offer
  // kept) as RecruitTavernHeroAtMap does (hero.h).
  bool RecruitHero(int hero, int player);
  // The hero enters play for the player at the town's position; false when AddToMap refuses.
  bool PlaceHero(int hero, int player, bool clearBoatState);

  void FillMageGuild();
  void UpdateMageGuildSpellCounts();
  // The visiting hero and then the garrison hero learn the guild's spells up to level wisdom + 2.
  void TeachSpells();
  void ApplyBuildingBonuses(type_hero& hero);

  void ApplyTimedEvent(const type_town_event& event);
  // Shows the buildings (or creatures) granted, eight to a message.
  void ReportGrantedBuildings(const int* buildings, int count);
  void ReportGrantedCreatures(const int* kinds, const int* counts, int count);

  void PickExternalDwellingCreature();
  void RemoveFromOwner();
  void OpenTownScreen();

  // --- building rules ---
  // Records a building in the built set: it replaces what it includes, a growth building and the
  // upgraded dwelling of its creature become the paired growth building, a dwelling fills its recruit
  // pool. Answers the building recorded (BUILDING_NONE for no building).
  int AddBuilding(int building);
  // Builds with every consequence: the build wait (when asked), the usable set, the mage guild, the
  // town's picture on the map, the victory check, the map revealed, and the visit bonuses (when asked).
  // Answers the building recorded, whose picture shows it (BUILDING_NONE for no building).
  int BuildBuilding(int building, bool startWait, bool bonuses);
  // Pays the owner's resources and builds; false (changing nothing) when that cannot be done now.
  bool BuyBuilding(int building);
  bool CanBuildNow(int building) const;
  // Whether the building can ever be built here: allowed, with every prerequisite allowed.
  bool CanBuild(int building) const;
  uint64_t GetBuildableBuildings() const;
  bool IsBuildingAllowed(int building) const;
  // Hall 13 only once per player: this town's becomes 12 when another town of its owner has one.
  void EnforceSingleCapitol();
  // Building 20 marks a boat or a hero on the shipyard's water cell.
  void UpdateShipyardBoatState();
  // The cost row of buildings 17..25 and 30..43, null for the others.
  const int32_t* GetBuildingCost(int building) const;
  // The cost of any building (all zero for those no one buys).
  void CopyBuildingCost(int building, int32_t out[7]) const;
  // The resources the building costs, each index with its amount; answers how many.
  int GetBuildingCostItems(int building, int resources[7], int32_t amounts[7]) const;
  // Gold a day from the hall, the grail structure and, when asked, the resource silo.
  int32_t GetDailyGold(bool withSilo) const;
  // Creatures a dwelling index 0..13 gains in a week.
  int32_t GetWeeklyGrowth(int dwelling) const;
  // The week's growth into the recruit pools; creatures of the two kinds (-1 none) get extra more.
  void AddWeeklyGrowth(int kind, int secondKind, int32_t extra);
  // A dwelling on the map breeds for this town: the creature's dwellings grow by the amount.
  void AddDwellingGrowth(int creatureKind, int32_t amount);
  int32_t GetFortificationGrowth(int creatureKind) const;
  int32_t GetSpecialBuildingGrowth(int dwelling) const;
  // The growth building that raises the dwelling's growth now, BUILDING_NONE for none.
  int GetGrowthBuildingForDwelling(int dwelling) const;
  // What the artifacts of the town's heroes add to the dwelling's growth.
  int32_t GetArtifactGrowthBonus(int dwelling) const;
  // The arrow towers: 4 + the buildings both allowed and built, and 10.
  void GetTowerStrength(int32_t* count, int32_t* second) const;
  // The growth-building record of building 18, 19, 24 or 25 for this town's faction; null for any other
  // building or where the faction has none.
  const type_growth_building* GetGrowthBuildingInfo(int building) const;
  // What the army's morale and luck rules read of the town.
  ArmyTownInfo GetArmyTownInfo() const;

  // The saved form (417 bytes); Deserialize checks every id, index and position before the record takes
  // it (a bad one fails the read like a short read) and leaves the record as it was on failure.
  void Serialize(std::string& out) const;
  bool Deserialize(ByteReader& reader, const type_record_bounds& bounds);
  // Over the saved-game stream: 0, or -1 on a short or bad read or a short write.
  int Write(gzFile stream) const;
  int Read(gzFile stream);

  uint8_t id = 0;
  int8_t owner = -1;
  uint8_t buildWait = 0;
  uint8_t byteAfterWait = 0;  // carried in saves for the town screens
  int8_t faction = 0;
  uint8_t x = 0;
  uint8_t y = 0;
  uint8_t level = 0;
  uint8_t boatX = 255;
  uint8_t boatY = 255;
  int8_t garrisonHero = -1;
  int8_t visitingHero = -1;
  int8_t guildLevel = 0;
  int16_t recruitPool[TOWN_DWELLINGS] = {};
  uint8_t byteAfterPools = 0;  // carried in saves for the town screens
  uint8_t spellBonusReady = 1;
  uint8_t smallValue = 0;         // a 3-bit value carried in saves
  int32_t signedSmallValue = -1;  // a signed 3-bit value carried in saves
  int32_t outsideCreature = -1;
  int16_t outsideGrowth = 0;
  int32_t guildSpells[GUILD_LEVELS][GUILD_PLACES];
  uint8_t guildSpellCount[GUILD_LEVELS] = {};
  char name[TOWN_NAME_SIZE] = {};
  std::bitset<SPELL_COUNT> excludedSpells;
  type_army garrison;
  int32_t extraGrowth[TOWN_DWELLINGS] = {};
  uint64_t built = 0;
  uint64_t usable = 0;
  uint64_t allowed = 0;
};

// Building ids of a map building number for a faction; BUILDING_NONE when the number means nothing for
// it.
int TranslateMapBuilding(int faction, int number);
// The artifact whose wearers add to the growth of a dwelling index 0..13, -1 for none.
int GrowthArtifactOfDwelling(int dwelling);
// A recruit pool after adding creatures, held within the int16 range.
int16_t AddToRecruitPool(int16_t pool, int64_t amount);
