// ardent_screens' openers of the creature information window: "creature:KIND" shows a creature kind
// alone (the form the recruitment windows open) and "slot:H,S" slot S of hero H's army ("first" for the
// current player's first hero) as the army-slot box opens it (with the upgrade button when the hero stands in
// a town that offers it, and the dismiss button). Both run until Escape closes them; their dump adds the
// kind, the count and the upgrade kind to the widgets.
#include <cstdlib>
#include <string>

#include "game/army.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "screens/armyboxes.h"
#include "screens/creatureinfo.h"
#include "screens_openers.h"
#include "shell/winmgr.h"

namespace {

// A whole number in [low, high] from the text, or -1.
long Bounded(const std::string& text, long low, long high) {
  char* end = nullptr;
  const long n = strtol(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && n >= low && n <= high ? n : -1;
}

bool OpenKind(const std::string& what, std::string& error) {
  const long kind = Bounded(what.substr(what.find(':') + 1), 0, CREATURE_KIND_COUNT - 1);
  if (kind < 0) {
    error = what + ": a creature kind is 0 to " + std::to_string(CREATURE_KIND_COUNT - 1);
    return false;
  }
  TViewArmyWindow::ConstructForCreatureType(static_cast<int>(kind), true)->DoModal();
  return true;
}

bool OpenSlot(const std::string& what, std::string& error) {
  const std::string rest = what.substr(what.find(':') + 1);
  const size_t comma = rest.find(',');
  const std::string heroText = comma == std::string::npos ? "" : rest.substr(0, comma);
  const long hero = heroText == "first" ? FirstHeroOfCurrentPlayer() : Bounded(heroText, 0, HERO_COUNT - 1);
  const long slot = comma == std::string::npos ? -1 : Bounded(rest.substr(comma + 1), 0, ARMY_SLOTS - 1);
  if (!gpGame || hero < 0 || slot < 0) {
    error = what + ": slot:H,S names hero H (0 to " + std::to_string(HERO_COUNT - 1) +
            " or first) and slot S (0 to 6)";
    return false;
  }
  type_hero& h = gpGame->heroes[static_cast<size_t>(hero)];
  if (h.army.kind[slot] == ARMY_EMPTY) {
    error = what + ": the slot is empty";
    return false;
  }
  ShowArmySlotInfo(h.army, static_cast<int>(slot), &h, h.owner >= 0 ? h.GetTownUnderHero() : nullptr, true,
                   false);
  return true;
}

void Dump(std::string& text) {
  const auto* window =
      gpWindowManager ? dynamic_cast<const TViewArmyWindow*>(gpWindowManager->topWindow) : nullptr;
  if (!window) {
    text += "window=none\n";
    return;
  }
  text += "kind=" + std::to_string(window->creatureKind) + "\ncount=" + std::to_string(window->count) +
          "\nupgrade=" + std::to_string(window->upgradeKind) + "\n";
  DumpWindowWidgets(*window, text);
}

const bool kRegistered = RegisterScreenOpener({"creature:", OpenKind, Dump, "stage modal 1", "key escape"}) &&
                         RegisterScreenOpener({"slot:", OpenSlot, Dump, "stage modal 1", "key escape"});

}  // namespace
