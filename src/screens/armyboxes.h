// The morale, luck and army-slot boxes that the screens showing a hero or an army share: ShowMoraleInfo
// and ShowLuckInfo explain a hero's morale or luck in a message box with the matching picture;
// ShowArmySlotInfo opens the creature window for one army slot and carries out what the player chose
// there: the stack upgraded (the current player pays the difference in cost) or dismissed.
//
// The upgrade's target and the applied choice are plain functions, so the rules run without a screen.
// Game thread only.
#pragma once

#include <cstdint>

class type_army;
class type_hero;
class type_town;
class type_player;

// The top of the morale and luck boxes.
constexpr int32_t OUTLOOK_BOX_Y = 28;

// The hero's morale (clamped) or luck explained: the box centred horizontally with its top at y 28.
void ShowMoraleInfo(const type_hero& hero, int32_t mode);
void ShowLuckInfo(const type_hero& hero, int32_t mode);

// What a slot's kind can be upgraded to in a town: for the town's basic dwellings (buildings 30..36)
// whose creature is the kind, the first whose upgraded dwelling (building + 7) is usable gives the
// kind's upgrade; -1 without a town, or when none does.
int ArmySlotUpgradeTarget(int kind, const type_town* town);
// The creature window's answer carried out: 300 lowers the player's resources by the upgrade's cost and
// turns the slot into the upgrade kind, the count kept; 30723 empties the slot; anything else changes
// nothing.
void ApplyArmySlotChoice(int32_t result, type_army& army, int slot, int upgradeKind, type_player* payer);

// Opens the creature window for an army slot (hero and town may be null). With the right button it shows
// without buttons until the next click and changes nothing; otherwise it runs with the upgrade (when the
// town offers one) and the dismiss button (when allowed) and applies the choice. An empty slot opens
// nothing.
void ShowArmySlotInfo(type_army& army, int slot, const type_hero* hero, const type_town* town,
                      bool mayDismiss, bool rightButton);
