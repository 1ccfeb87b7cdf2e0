/*
 * Builds the shared morale, luck and army-slot boxes from a hero, an army and a town. Morale and
 * luck meet in one helper that goes through the replaceable message box pointer. The slot path
 * first looks for an upgrade, then runs the creature window, and changes the army only after the
 * window has closed.
 */
#include "screens/armyboxes.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "game/army.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/town.h"
#include "screens/creatureinfo.h"
#include "shell/normaldialog.h"
#include "shell/winmgr.h"

namespace {

constexpr int kFirstBasicDwelling = 30;
constexpr int kBasicDwellings = 7;

void ShowOutlook(bool luck, int32_t value, const std::string& explanation, int32_t mode) {
  const std::string text = OutlookBoxText(luck, value, explanation);
  gScreensMessageBox(ToTextBuffer(text), mode, -1, OUTLOOK_BOX_Y, OutlookPicture(luck, value), 0,
                     PICTURE_NONE, 0);
}

}  // namespace

void ShowMoraleInfo(const type_hero& hero, int32_t mode) {
  ShowOutlook(false, hero.GetMorale(true), hero.BuildMoraleText(), mode);
}

void ShowLuckInfo(const type_hero& hero, int32_t mode) {
  ShowOutlook(true, hero.GetLuck(nullptr, false, true), hero.BuildLuckText(), mode);
}

int ArmySlotUpgradeTarget(int kind, const type_town* town) {
  if (!town || !IsCreatureKind(kind)) return -1;
  for (int d = 0; d < kBasicDwellings; ++d) {
    if (GetFactionCreature(town->faction, d) != kind) continue;
    // With d = 2 the basic dwelling is building 32 and the one tested here is 39. A match whose
    // upgraded dwelling is not usable lets the search go on.
    if (town->Usable(kFirstBasicDwelling + d + kBasicDwellings)) return GetUpgradedCreature(kind);
  }
  return -1;
}

void ApplyArmySlotChoice(int32_t result, type_army& army, int slot, int upgradeKind, type_player* payer) {
  if (slot < 0 || slot >= ARMY_SLOTS || army.kind[slot] == ARMY_EMPTY) return;
  if (result == CREATURE_ID_UPGRADE) {
    if (!IsCreatureKind(upgradeKind)) return;
    int32_t cost[RESOURCE_COUNT];
    // The price must be taken before the kind is overwritten below, because it is worked out from
    // the old kind.
    GetCreatureUpgradeCost(army.kind[slot], army.count[slot], cost);
    // Without a payer the upgrade costs nothing. The subtraction runs in 64 bits and stops at
    // INT32_MIN, so a huge cost cannot wrap round.
    if (payer)
      for (int r = 0; r < RESOURCE_COUNT; ++r)
        payer->resources[r] =
            static_cast<int32_t>(std::max<int64_t>(INT32_MIN, int64_t{payer->resources[r]} - cost[r]));
    army.kind[slot] = upgradeKind;
  } else if (result == CREATURE_ID_DISMISS) {
    army.kind[slot] = ARMY_EMPTY;
    army.count[slot] = 0;
  }
}

void ShowArmySlotInfo(type_army& army, int slot, const type_hero* hero, const type_town* town,
                      bool mayDismiss, bool rightButton) {
  if (slot < 0 || slot >= ARMY_SLOTS || army.kind[slot] == ARMY_EMPTY) return;
  const int upgrade = ArmySlotUpgradeTarget(army.kind[slot], town);
  std::unique_ptr<TViewArmyWindow> window =
      TViewArmyWindow::ConstructForArmySlot(army, slot, hero, town, upgrade, mayDismiss, !rightButton);
  if (!gpWindowManager) return;
  if (rightButton) {
    gpWindowManager->WaitForClick(window.get());
    return;
  }
  window->DoModal();
  // The window's own upgradeKind is used, the same value that decided whether the upgrade button
  // was made.
  ApplyArmySlotChoice(gpWindowManager->result, army, slot, window->upgradeKind, gpCurrentPlayer);
}
