// ardent_screens' openers of the hero screen and the level-up window: "hero:H" opens hero H's screen
// ("first" for the current player's first hero) as the map does and runs it until it closes (its leave
// key is Return); "levelup:H,P,O1,O2" raises hero H a level and its primary skill P (0..3) and shows its
// level-up window with the offer codes O1 and O2 (-1 none), which the script closes (Return, or a digit and
// Return). While the window is up the dump lists its widgets; once it has closed, the window manager's
// result ("result=") and the hero's army ("slot=S kind=K count=C"), worn slots ("worn=W artifact=A") and
// backpack ("pack=I artifact=A") as the window left them.
#include <cstdlib>
#include <string>
#include <vector>

#include "game/army.h"
#include "game/game.h"
#include "game/hero.h"
#include "screens/heroscreen.h"
#include "screens/levelup.h"
#include "screens_openers.h"
#include "shell/winmgr.h"

namespace {

int gHero = -1;
int gResult = -1;
bool gClosed = false;

// A whole number in [low, high] from the text, or low - 1.
long Bounded(const std::string& text, long low, long high) {
  char* end = nullptr;
  const long n = strtol(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && n >= low && n <= high ? n : low - 1;
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

long HeroNumber(const std::string& text) {
  return text == "first" ? FirstHeroOfCurrentPlayer() : Bounded(text, 0, HERO_COUNT - 1);
}

void Closed(int hero) {
  gHero = hero;
  gResult = gpWindowManager ? gpWindowManager->result : -1;
  gClosed = true;
}

bool OpenHero(const std::string& what, std::string& error) {
  const long hero = HeroNumber(what.substr(what.find(':') + 1));
  if (!gpGame || hero < 0) {
    error = what + ": hero:H names hero H (0 to " + std::to_string(HERO_COUNT - 1) + " or first)";
    return false;
  }
  gClosed = false;
  gHero = static_cast<int>(hero);
  OpenHeroScreen(static_cast<int>(hero), 0, 0, 0);
  Closed(static_cast<int>(hero));
  return true;
}

bool OpenLevelUp(const std::string& what, std::string& error) {
  const std::vector<std::string> parts = Split(what.substr(what.find(':') + 1));
  const long hero = parts.size() == 4 ? HeroNumber(parts[0]) : -1;
  const long primary = parts.size() == 4 ? Bounded(parts[1], 0, 3) : -1;
  const long first = parts.size() == 4 ? Bounded(parts[2], -1, 0xFFFF) : -2;
  const long second = parts.size() == 4 ? Bounded(parts[3], -1, 0xFFFF) : -2;
  if (!gpGame || hero < 0 || primary < 0 || first < -1 || second < -1) {
    error = what + ": levelup:H,P,O1,O2 names hero H, primary skill P (0 to 3) and two offer codes (-1 none)";
    return false;
  }
  gClosed = false;
  gHero = static_cast<int>(hero);
  // The window shows a hero that has gained the level: the game raises the level and the primary skill
  // before it asks.
  type_hero& gaining = gpGame->heroes[hero];
  ++gaining.heroLevel;
  gaining.primarySkill[primary] = static_cast<int8_t>(gaining.primarySkill[primary] + 1);
  RunLevelUpWindowModal(gpGame->heroes[hero], static_cast<int>(primary), static_cast<int>(first),
                        static_cast<int>(second));
  Closed(static_cast<int>(hero));
  return true;
}

void DumpHero(std::string& text) {
  if (!gpGame || gHero < 0 || gHero >= HERO_COUNT) return;
  const type_hero& hero = gpGame->heroes[gHero];
  text += "hero=" + std::to_string(gHero) + "\n";
  for (int s = 0; s < ARMY_SLOTS; ++s)
    text += "slot=" + std::to_string(s) + " kind=" + std::to_string(hero.army.kind[s]) +
            " count=" + std::to_string(hero.army.count[s]) + "\n";
  for (int w = 0; w < HERO_WORN_SLOTS; ++w)
    if (hero.worn[w].id != -1)
      text += "worn=" + std::to_string(w) + " artifact=" + std::to_string(hero.worn[w].id) + "\n";
  for (int p = 0; p < HERO_BACKPACK_SIZE; ++p)
    if (hero.backpack[p].id != -1)
      text += "pack=" + std::to_string(p) + " artifact=" + std::to_string(hero.backpack[p].id) + "\n";
}

void Dump(std::string& text) {
  heroWindow* top = gpWindowManager ? gpWindowManager->topWindow : nullptr;
  const bool open = !gClosed && (dynamic_cast<THeroScreenWindow*>(top) || dynamic_cast<TLevelUpWindow*>(top));
  if (open) {
    DumpWindowWidgets(*top, text);
    if (auto* levelUp = dynamic_cast<TLevelUpWindow*>(top))
      text += "chosen=" + std::to_string(levelUp->chosen) + "\n";
  } else {
    text += "result=" + std::to_string(gResult) + "\n";
  }
  DumpHero(text);
}

const bool kRegistered = RegisterScreenOpener({"hero:", OpenHero, Dump, "stage modal 1", "key return"}) &&
                         RegisterScreenOpener({"levelup:", OpenLevelUp, Dump, "stage modal 1", ""});

}  // namespace
