#include "ai/aibattlehooks.h"

#include "adventure/mapbattle.h"
#include "ai/aisimbattle.h"
#include "ai/aisplit.h"
#include "ai/aitactics.h"

void InstallComputerBattleHooks() {
  gMapBattleServices.simulateBattle = SimulateBattle;
  gMapBattleServices.aiPrepareAttackerArmy = AIPrepareArmyForBattle;
  gMapBattleServices.aiArrangeDefenderArmy = AIPrepareArmyForBattle;
  SetBattleComputerPlayer(&GetTacticsBattleComputerPlayer());
}
