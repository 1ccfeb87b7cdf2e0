/*
 * Points the hook tables at the real rules through lambdas that capture nothing, as plain function
 * pointers require. The turnTimeExpired and mapViewHalfColumns hooks are left as they were.
 */
#include "game/gamehooks.h"

#include "game/game.h"
#include "game/hero.h"
#include "game/town.h"
#include "game/transferhooks.h"

void InstallGameRules() {
  gGameRuleHooks.heroHasMovementLeft = [](const type_hero& hero) { return hero.HasMovementLeft(); };
  gGameRuleHooks.heroMaxMovementPoints = [](const type_hero& hero, bool atSea) {
    return hero.GetMaxMovementPoints(atSea);
  };
  gGameRuleHooks.heroGainExperience = [](type_hero& hero, int32_t amount, bool levelUp, bool message) {
    return hero.GainExperience(amount, levelUp, message);
  };
  gGameRuleHooks.townAddBuilding = [](type_town& town, int building) { return town.AddBuilding(building); };
  gGameRuleHooks.townBuildBuilding = [](type_town& town, int building, bool startWait, bool bonuses) {
    town.BuildBuilding(building, startWait, bonuses);
  };
  // gpGame is read at each call, not at installation, so the hooks follow whichever game is
  // current; with none, income is 0.
  gGameRuleHooks.computeGoldIncome = [](int player, int flag) {
    return gpGame ? gpGame->ComputeGoldIncome(player, flag) : 0;
  };
  gGameTransferHooks.nextPlayer = [] {
    if (gpGame) gpGame->NextPlayer();
  };
}
