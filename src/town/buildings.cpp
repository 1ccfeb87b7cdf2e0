/*
 * Answers what the construction screens need to know about a town's buildings: the text that
 * describes one, whether the current player can pay for it and how the build menu shows it.
 * GetBuildableNowSet gives a set of bits, GetPayableSet narrows it by cost, and
 * GetBuildingDisplayState reads both sets, so costs need no new test for each state. Descriptions
 * are put together in one shared string; the rest works from its arguments, the current player and
 * the tables.
 */
#include "town/buildings.h"

#include <string>

#include "game/game.h"
#include "game/texttables.h"
#include "game/town.h"
#include "town/buildingname.h"

const char* const gFactionFileCodes[8] = {"cstl", "ramp", "towr", "infr", "necr", "dung", "strn", "fort"};

namespace {

constexpr int kFactionOwnRow = 10;       // the faction's own name and description of building 15
constexpr int kBlacksmithFirstRow = 19;  // the common table's blacksmith descriptions, one per faction
constexpr int kNoResourceText = 678;     // faction 1's resource building without a resource this week
constexpr int kResourceCountText = 679;  // ... and with its count and the resource's name

// A faction outside 0..TOWN_FACTIONS - 1 is read as 0, which keeps the text table rows below in
// range.
int TextFaction(const type_town& town) {
  return town.faction >= 0 && town.faction < TOWN_FACTIONS ? town.faction : 0;
}

std::string& DescriptionBuffer() {
  static std::string buffer;
  return buffer;
}

// The description proper, without title or extra lines.
const char* PlainDescription(int faction, int building) {
  if (building >= BUILDING_DWELLING_1 && building < BUILDING_COUNT)
    return TextOrEmpty(gDwellingDescriptions[faction][building - BUILDING_DWELLING_1]);
  // Buildings 28 and 29 would fall past the faction's group of rows: they have no description.
  if (building >= BUILDING_17 && building - BUILDING_17 < SPECIAL_BUILDING_TEXTS_PER_FACTION)
    return TextOrEmpty(gSpecialBuildingDescriptions[faction][building - BUILDING_17]);
  // Faction 3's blacksmith, for example, reads row 19 + 3 = 22 of the common table.
  if (building == 16) return TextOrEmpty(gNeutralBuildingDescriptions[kBlacksmithFirstRow + faction % 8]);
  if (building == BUILDING_RESOURCE_SILO)
    return TextOrEmpty(gSpecialBuildingDescriptions[faction][kFactionOwnRow]);
  if (building >= 0 && building <= 14) return TextOrEmpty(gNeutralBuildingDescriptions[building]);
  return "";
}

}  // namespace

const char* GetBuildingDescription(const type_town& town, int building, bool withTitle, bool withExtra) {
  const int faction = TextFaction(town);
  std::string& text = DescriptionBuffer();
  text = PlainDescription(faction, building);
  const bool dwelling = building >= BUILDING_DWELLING_1 && building < BUILDING_COUNT;
  // Dwellings leave here with the bare description, whatever the two flags say.
  if (dwelling) return text.c_str();
  if (faction == 1 && withExtra && (building == BUILDING_17 || building == BUILDING_21)) {
    // Building 21 shows its own text, then building 17's, then the resource line.
    if (building == BUILDING_21) text += std::string("\n\n") + PlainDescription(faction, BUILDING_17);
    text += "\n\n";
    const int resource = town.signedSmallValue;
    // The resource index is checked because gResourceNames is indexed by it; a zero count or an
    // index out of range falls back to the text without a resource.
    if (town.smallValue > 0 && resource >= 0 && resource < RESOURCE_COUNT)
      text += FormatGeneralText(kResourceCountText,
                                {static_cast<int>(town.smallValue), TextOrEmpty(gResourceNames[resource])});
    else
      text += GeneralText(kNoResourceText);
  }
  if (withTitle) text = "{" + std::string(GetBuildingName(faction, building)) + "}\n\n" + text;
  return text.c_str();
}

bool CanAffordBuilding(const type_town& town, int building) {
  if (!gpCurrentPlayer) return false;
  int32_t cost[RESOURCE_COUNT];
  town.CopyBuildingCost(building, cost);
  for (int resource = 0; resource < RESOURCE_COUNT; ++resource)
    if (gpCurrentPlayer->resources[resource] < cost[resource]) return false;
  return true;
}

bool HasBuilding(const type_town& town, int building, bool usableSet) {
  return usableSet ? town.Usable(building) : town.Built(building);
}

uint64_t GetBuildableNowSet(const type_town& town) {
  return town.buildWait != 0 ? 0 : town.GetBuildableBuildings();
}

// Each building is tested alone against all the resources: with 5000 gold, two buildings of 4000
// gold are both in the set, though only one can be paid for.
uint64_t GetPayableSet(const type_town& town, uint64_t buildings) {
  uint64_t payable = 0;
  for (int building = 0; building < BUILDING_COUNT; ++building)
    if ((buildings & BuildingBit(building)) && CanAffordBuilding(town, building))
      payable |= BuildingBit(building);
  return payable;
}

BuildingDisplayState GetBuildingDisplayState(const type_town& town, int building, uint64_t buildableNow,
                                             uint64_t payable) {
  // Built wins over both sets; after that, a building number out of range ends as not buildable
  // now.
  if (town.Usable(building)) return BUILDING_STATE_BUILT;
  if (building < 0 || building >= BUILDING_COUNT || !(buildableNow & BuildingBit(building)))
    return BUILDING_STATE_NOT_NOW;
  return (payable & BuildingBit(building)) ? BUILDING_STATE_BUYABLE : BUILDING_STATE_TOO_DEAR;
}

std::string BuildingPictureSprite(int faction) {
  // Faction 4 gives "hallnecr.def"; a faction out of range falls back to "hallcstl.def".
  return std::string("hall") + gFactionFileCodes[faction >= 0 && faction < TOWN_FACTIONS ? faction : 0] +
         ".def";
}
