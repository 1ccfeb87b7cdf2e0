// ardent_screens' openers of the town's shops: "thieves:N" the thieves guild as the tavern of town N
// opens it (the local player's own information level), "thieves:level:L" the guild at a fixed level (a
// map guild's is 99), "tavern:N" the tavern of town N (a hire makes the hero the town's visitor),
// "smith:N" the blacksmith of town N for its visiting hero, "shipyard:N" the shipyard of town N (a boat
// built on the town's spot). N may be "first", the current player's first town. They run on the town
// manager without the town screen behind them; the dump adds the town and the shown windows' state.
#include <cstdlib>
#include <string>

#include "game/game.h"
#include "game/town.h"
#include "screens_openers.h"
#include "shell/herowindow.h"
#include "shell/winmgr.h"
#include "town/tavern.h"
#include "town/thievesguild.h"
#include "town/townmgr.h"
#include "town/townshops.h"

namespace {

// Runs the action with the town of "PREFIX:N" lent to the town manager, as the town screen would.
bool WithTown(const std::string& what, const char* prefix, std::string& error, void (*action)(townManager&)) {
  int n = ScreenTargetNumber(what, prefix);
  if (n == -2) n = FirstTownOfCurrentPlayer();
  type_town* town = gpGame && n >= 0 ? gpGame->GetTown(n) : nullptr;
  if (!town || !gpTownManager) {
    error = what + ": no such town (a town id or first)";
    return false;
  }
  type_town* before = gpTownManager->town;
  gpTownManager->town = town;
  action(*gpTownManager);
  gpTownManager->town = before;
  return true;
}

bool OpenThieves(const std::string& what, std::string& error) {
  const std::string levelPrefix = "thieves:level:";
  if (what.compare(0, levelPrefix.size(), levelPrefix) == 0) {
    const int level = ScreenTargetNumber(what, levelPrefix);
    if (level < 0) {
      error = what + ": thieves:level:L takes a level from 0";
      return false;
    }
    RunThievesGuildWindow(level);
    return true;
  }
  return WithTown(what, "thieves:", error, [](townManager&) { RunThievesGuildWindow(-1); });
}

bool OpenTavernOf(const std::string& what, std::string& error) {
  return WithTown(what, "tavern:", error, [](townManager& m) { m.OpenTavern(); });
}

bool OpenSmith(const std::string& what, std::string& error) {
  return WithTown(what, "smith:", error, [](townManager& m) { m.OpenTownBlacksmith(m.town->faction); });
}

bool OpenShipyardOf(const std::string& what, std::string& error) {
  return WithTown(what, "shipyard:", error, [](townManager& m) { m.OpenShipyard(); });
}

void Dump(std::string& text) {
  const townManager* m = gpTownManager;
  heroWindow* top = gpWindowManager ? gpWindowManager->topWindow : nullptr;
  if (m && m->town)
    text += "town=" + std::to_string(m->town->id) + " faction=" + std::to_string(m->town->faction) +
            " visitor=" + std::to_string(m->town->visitingHero) + "\n";
  if (auto* guild = dynamic_cast<TThievesGuildWindow*>(top)) {
    text += "level=" + std::to_string(guild->level) + "\n";
    for (int c = 0; c < RANKING_COLUMNS && guild->columnPlayer[c] >= 0; ++c)
      text += "column=" + std::to_string(c) + " player=" + std::to_string(guild->columnPlayer[c]) +
              " hero=" + std::to_string(gThievesGuildBestHeroes[c]) + "\n";
  }
  if (auto* tavern = dynamic_cast<TTavernWindow*>(top))
    text += "selected=" + std::to_string(tavern->selected) +
            " hero=" + std::to_string(gpTavernHero ? gpTavernHero->id : -1) + "\n";
  if (top) DumpWindowWidgets(*top, text);
}

const bool kRegistered =
    RegisterScreenOpener({"thieves:", OpenThieves, Dump, "stage modal 1", "key return"}) &&
    RegisterScreenOpener({"tavern:", OpenTavernOf, Dump, "stage modal 1", "key escape"}) &&
    RegisterScreenOpener({"smith:", OpenSmith, Dump, "stage modal 1", "key escape"}) &&
    RegisterScreenOpener({"shipyard:", OpenShipyardOf, Dump, "stage modal 1", "key escape"});

}  // namespace
