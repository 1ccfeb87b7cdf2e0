// The garrison and join windows in ardent_screens, opened through the map's own services as a visit opens
// them (H a hero id, or "first" for the current player's first hero): "garrison:H,X,Y,L" hero H at the map
// garrison standing at (X, Y) on level L, "join:H,KIND,COUNT" COUNT creatures of KIND offering to join hero
// H. While a window is up the dump lists its widgets and the exchange lines (screens_exchange.h); once it
// closed, the window manager's result and the armies the run changed.
#include <cstdlib>
#include <string>
#include <vector>

#include "adventure/creaturevisits.h"
#include "adventure/visitobject.h"
#include "game/army.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/mapobjects.h"
#include "screens_exchange.h"
#include "screens_openers.h"
#include "shell/winmgr.h"
#include "town/armystrip.h"
#include "town/garrisonwindow.h"
#include "town/towncommands.h"
#include "town/townmgr.h"

namespace {

bool gClosed = false;
int gResult = -1;

// The comma-separated whole numbers after the prefix; empty when one is not a number.
std::vector<long> Numbers(const std::string& what) {
  std::vector<long> out;
  std::string rest = what.substr(what.find(':') + 1);
  size_t start = 0;
  for (;;) {
    const size_t comma = rest.find(',', start);
    const std::string part =
        rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    char* end = nullptr;
    const long n = part == "first" && out.empty() ? -2 : strtol(part.c_str(), &end, 10);
    if (part.empty() || (end && *end != '\0')) return {};
    out.push_back(n);
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

type_hero* HeroOfNumber(long n) {
  if (n == -2) n = FirstHeroOfCurrentPlayer();
  if (!gpGame) return nullptr;
  return n >= 0 && n < HERO_COUNT ? &gpGame->heroes[n] : nullptr;
}

void Ran() {
  gResult = gpWindowManager ? gpWindowManager->result : -1;
  gClosed = true;
}

bool OpenGarrison(const std::string& what, std::string& error) {
  const std::vector<long> n = Numbers(what);
  type_hero* hero = n.size() == 4 ? HeroOfNumber(n[0]) : nullptr;
  type_map_garrison* found = nullptr;
  if (hero && gpGame)
    for (type_map_garrison& g : gpGame->garrisons)
      if (g.x == n[1] && g.y == n[2] && g.level == n[3]) found = &g;
  if (!found) {
    error = what + ": garrison:H,X,Y,L names hero H and the map garrison at (X, Y) on level L";
    return false;
  }
  RememberGameArmies();
  gClosed = false;
  gVisitServices.runGarrisonWindow(*hero, found->army);
  Ran();
  return true;
}

bool OpenJoin(const std::string& what, std::string& error) {
  const std::vector<long> n = Numbers(what);
  type_hero* hero = n.size() == 3 ? HeroOfNumber(n[0]) : nullptr;
  if (!hero || !IsCreatureKind(static_cast<int>(n[1])) || n[2] < -0x7FFFFFFFL || n[2] > 0x7FFFFFFFL) {
    error = what + ": join:H,KIND,COUNT names hero H and COUNT creatures of KIND";
    return false;
  }
  RememberGameArmies();
  gClosed = false;
  gCreatureVisitServices.runMonsterJoinWindow(*hero, static_cast<int>(n[1]), static_cast<int32_t>(n[2]));
  Ran();
  return true;
}

void Dump(std::string& text) {
  heroWindow* top = gpWindowManager ? gpWindowManager->topWindow : nullptr;
  if (!gClosed && dynamic_cast<type_garrison_base_window*>(top)) {
    DumpWindowWidgets(*top, text);
    DumpExchangeLines(text);
    return;
  }
  text += "result=" + std::to_string(gResult) + "\n";
  DumpChangedArmies(text);
}

const bool kRegistered =
    RegisterScreenOpener({"garrison:", OpenGarrison, Dump, "stage modal 1", "key return"}) &&
    RegisterScreenOpener({"join:", OpenJoin, Dump, "stage modal 1", "key return"});

}  // namespace

// --- What the exchange screens share -------------------------------------------------------------------

namespace {

struct Remembered {
  std::string name;
  const type_army* army;
  type_army copy;
};
std::vector<Remembered> gRemembered;

std::string ArmyList(const type_army* army) {
  if (!army) return "none";
  std::string line;
  for (int k = 0; k < ARMY_SLOTS; ++k) {
    if (k) line += ",";
    line += std::to_string(army->kind[k]) + ":" + std::to_string(army->count[k]);
  }
  return line;
}

bool Same(const type_army& a, const type_army& b) {
  for (int k = 0; k < ARMY_SLOTS; ++k)
    if (a.kind[k] != b.kind[k] || a.count[k] != b.count[k]) return false;
  return true;
}

}  // namespace

void DumpExchangeLines(std::string& text) {
  const townManager* m = gpTownManager;
  if (!m) return;
  text += "status=" + std::string(*gTownStatusSource.table ? gTownStatusSource.table : "none") + ":" +
          std::to_string(gTownStatusSource.entry) + " text=" + m->statusText + "\n";
  text += "action=" + std::to_string(m->action) + "\n";
  const char* row = !m->selectedStrip ? "none" : m->selectedStrip == m->garrisonStrip ? "upper" : "lower";
  text += "selected=" + std::string(row) + "," + std::to_string(m->selectedSlot) + "\n";
  text += "upper=" + ArmyList(m->garrisonStrip ? m->garrisonStrip->army : nullptr) + "\n";
  text += "lower=" + ArmyList(m->visitingStrip ? m->visitingStrip->army : nullptr) + "\n";
}

void RememberGameArmies() {
  gRemembered.clear();
  if (!gpGame) return;
  for (int h = 0; h < HERO_COUNT; ++h)
    gRemembered.push_back({"hero:" + std::to_string(h), &gpGame->heroes[h].army, gpGame->heroes[h].army});
  for (size_t t = 0; t < gpGame->towns.size(); ++t)
    gRemembered.push_back(
        {"town:" + std::to_string(t), &gpGame->towns[t].garrison, gpGame->towns[t].garrison});
  for (size_t g = 0; g < gpGame->garrisons.size(); ++g)
    gRemembered.push_back(
        {"garrison:" + std::to_string(g), &gpGame->garrisons[g].army, gpGame->garrisons[g].army});
}

void DumpChangedArmies(std::string& text) {
  for (const Remembered& r : gRemembered)
    if (!Same(*r.army, r.copy)) text += "changed=" + r.name + " " + ArmyList(r.army) + "\n";
}
