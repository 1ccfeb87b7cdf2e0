/*
 * Fills the map battle's service entries, puts the tactics player in charge of battle choices and
 * hooks up the clearing of the highlight, which other code reaches through that hook alone.
 */
#include "ai/aibattlehooks.h"

#include "adventure/mapbattle.h"
#include "ai/aisimbattle.h"
#include "ai/aisplit.h"
#include "ai/aitactics.h"
#include "combat/combatmgr.h"

namespace {

void ClearLeftHighlight(combatManager& manager) {
  // A negative highlightedHex means nothing is lit, so a second call in a row draws nothing.
  if (!manager.shown || manager.highlightedHex < 0) return;
  manager.ResetRedrawArea();
  type_battle_stack* lit =
      IsHexOnField(manager.highlightedHex) ? manager.hexes[manager.highlightedHex].GetStack() : nullptr;
  if (lit) {
    lit->highlighted = 0;
    // A stack outside the army slots loses its highlight without a redraw mark.
    if (lit->side >= 0 && lit->side < BATTLE_SIDES && lit->slot >= 0 && lit->slot < BATTLE_ARMY_SLOTS)
      manager.redrawMarks[lit->side][lit->slot] = 1;
  }
  manager.highlightedHex = -1;
  manager.DrawBattlefield(true, false, false, 0, false, false);
}

}  // namespace

void InstallComputerBattleHooks() {
  gMapBattleServices.simulateBattle = SimulateBattle;
  gMapBattleServices.aiPrepareAttackerArmy = AIPrepareArmyForBattle;
  gMapBattleServices.aiArrangeDefenderArmy = AIPrepareArmyForBattle;
  SetBattleComputerPlayer(&GetTacticsBattleComputerPlayer());
  gAITacticsScreenHooks.clearHighlight = ClearLeftHighlight;
}
