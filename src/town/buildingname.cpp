/*
 * Picks one of three name tables by building number and rebases the number to an index there. The
 * tests run in order: building 15 is caught before the common range 0 to 16 that contains it.
 */
#include "town/buildingname.h"

#include "game/texttables.h"

namespace {
constexpr int kFactionOwnName = 15, kLastCommon = 16, kFirstSpecial = 17, kLastSpecial = 26,
              kFirstDwelling = 30, kLastDwelling = 43;
// Comes right after entries 0 to 9, which buildings 17 to 26 use.
constexpr int kFactionOwnNameEntry = 10;
}  // namespace

const char* GetBuildingName(int faction, int building) {
  if (faction < 0 || faction >= BUILDING_TEXT_FACTIONS) return "";
  if (building == kFactionOwnName) return TextOrEmpty(gSpecialBuildingNames[faction][kFactionOwnNameEntry]);
  if (building >= 0 && building <= kLastCommon) return TextOrEmpty(gNeutralBuildingNames[building]);
  if (building >= kFirstSpecial && building <= kLastSpecial)
    return TextOrEmpty(gSpecialBuildingNames[faction][building - kFirstSpecial]);
  if (building >= kFirstDwelling && building <= kLastDwelling)
    return TextOrEmpty(gDwellingNames[faction][building - kFirstDwelling]);
  return "";
}
