// ardent_screens' openers of the windows where a hero trades something for experience, skills or better
// creatures: "altar:H" the altar of sacrifice for hero H ("first" for the current player's first hero),
// "skeletons:H" the skeleton transformer on hero H's army, "university:H,X,Y,L" the university standing at
// X,Y,L of the map for hero H, "hillfort:H" the hill fort. Each opens as the map's visit (or, for the
// transformer, the town) opens it and runs until the script closes it (Escape closes each). While the
// window is up the dump lists its widgets; once it has closed, "result=" and the hero as the window left
// him: "slot=S kind=K count=C" for the army, "worn=W artifact=A", "pack=I artifact=A", "skill=K level=V",
// "experience=X", "level=N" and the owner's "resources=" (seven, gold last).
#include <cstdlib>
#include <string>
#include <vector>

#include "game/army.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "screens_openers.h"
#include "shell/winmgr.h"
#include "town/altar.h"
#include "town/hillfort.h"
#include "town/skeletons.h"
#include "town/university.h"

namespace {

constexpr int kUniversityObject = 104;
constexpr int kUniversityShift = 13;
constexpr uint32_t kUniversityBits = 0xFFF;

int gHero = -1;
int gResult = -1;
bool gClosed = false;

long Bounded(const std::string& text, long low, long high) {
  char* end = nullptr;
  const long n = strtol(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && n >= low && n <= high ? n : low - 1;
}

std::vector<std::string> Parts(const std::string& what) {
  std::vector<std::string> parts;
  std::string rest = what.substr(what.find(':') + 1);
  for (;;) {
    const size_t comma = rest.find(',');
    parts.push_back(rest.substr(0, comma));
    if (comma == std::string::npos) return parts;
    rest = rest.substr(comma + 1);
  }
}

// Whether the word can name a hero: "first" or a hero id.
bool IsHeroWord(const std::string& text) {
  return text == "first" || Bounded(text, 0, HERO_COUNT - 1) >= 0;
}

// The words of a window opened for one hero ("altar:H"); false with a reason when they name none.
bool CheckOneHero(const std::string& what, std::string& error) {
  const std::vector<std::string> parts = Parts(what);
  if (parts.size() == 1 && IsHeroWord(parts[0])) return true;
  error = what + ": " + what.substr(0, what.find(':') + 1) + "H names one hero (a hero id or first)";
  return false;
}

// The words of "university:H,X,Y,L": a hero and a cell of the map; false with a reason when they are not.
bool CheckUniversity(const std::string& what, std::string& error) {
  const std::vector<std::string> parts = Parts(what);
  if (parts.size() == 4 && IsHeroWord(parts[0]) && Bounded(parts[1], 0, 255) >= 0 &&
      Bounded(parts[2], 0, 255) >= 0 && Bounded(parts[3], 0, 1) >= 0)
    return true;
  error = what + ": university:H,X,Y,L names a hero and a map position";
  return false;
}

// Hero H ("first" or a number) of an owner, or null with a reason.
type_hero* HeroOf(const std::string& text, const std::string& what, std::string& error) {
  const long h = text == "first" ? FirstHeroOfCurrentPlayer() : Bounded(text, 0, HERO_COUNT - 1);
  type_hero* hero = gpGame && h >= 0 ? &gpGame->heroes[h] : nullptr;
  if (!hero || !IsPlayerIndex(hero->owner)) {
    error = what + ": no hero of a player there (a hero id or first)";
    return nullptr;
  }
  return hero;
}

void Closed(const type_hero& hero) {
  gHero = hero.id;
  gResult = gpWindowManager ? gpWindowManager->result : -1;
  gClosed = true;
}

bool OpenAltar(const std::string& what, std::string& error) {
  const std::vector<std::string> parts = Parts(what);
  type_hero* hero = parts.size() == 1 ? HeroOf(parts[0], what, error) : nullptr;
  if (!hero) return error.empty() ? (error = what + ": altar:H names one hero", false) : false;
  gClosed = false;
  gHero = hero->id;
  RunSacrificeWindow(*hero, gpGame->GetLocalPlayer());
  Closed(*hero);
  return true;
}

bool OpenSkeletons(const std::string& what, std::string& error) {
  const std::vector<std::string> parts = Parts(what);
  type_hero* hero = parts.size() == 1 ? HeroOf(parts[0], what, error) : nullptr;
  if (!hero) return error.empty() ? (error = what + ": skeletons:H names one hero", false) : false;
  gClosed = false;
  gHero = hero->id;
  RunSkeletonWindow(hero->army);
  Closed(*hero);
  return true;
}

bool OpenHillFort(const std::string& what, std::string& error) {
  const std::vector<std::string> parts = Parts(what);
  type_hero* hero = parts.size() == 1 ? HeroOf(parts[0], what, error) : nullptr;
  if (!hero) return error.empty() ? (error = what + ": hillfort:H names one hero", false) : false;
  gClosed = false;
  gHero = hero->id;
  RunHillFortWindow(*hero);
  Closed(*hero);
  return true;
}

bool OpenUniversity(const std::string& what, std::string& error) {
  const std::vector<std::string> parts = Parts(what);
  if (parts.size() != 4)
    return (error = what + ": university:H,X,Y,L names a hero and a map position", false);
  type_hero* hero = HeroOf(parts[0], what, error);
  if (!hero) return false;
  const long x = Bounded(parts[1], 0, 255), y = Bounded(parts[2], 0, 255), level = Bounded(parts[3], 0, 1);
  type_map_cell* cell = x >= 0 && y >= 0 && level >= 0 ? gpGame->map.GetCell(x, y, level) : nullptr;
  if (!cell || cell->objectKind != kUniversityObject) return (error = what + ": no university there", false);
  const size_t index = (static_cast<uint32_t>(cell->objectData) >> kUniversityShift) & kUniversityBits;
  if (index >= gpGame->universities.size()) return (error = what + ": the university has no record", false);
  gClosed = false;
  gHero = hero->id;
  RunUniversityWindow(*hero, gpGame->universities[index]);
  Closed(*hero);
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
  for (int k = 0; k < SECONDARY_SKILL_COUNT; ++k)
    if (hero.GetSkillLevel(k) > 0)
      text += "skill=" + std::to_string(k) + " level=" + std::to_string(hero.GetSkillLevel(k)) + "\n";
  text +=
      "experience=" + std::to_string(hero.experience) + "\nlevel=" + std::to_string(hero.heroLevel) + "\n";
  if (IsPlayerIndex(hero.owner)) {
    text += "resources=";
    for (int r = 0; r < RESOURCE_COUNT; ++r)
      text += (r ? "," : "") + std::to_string(gpGame->players[hero.owner].resources[r]);
    text += "\n";
  }
}

void Dump(std::string& text) {
  heroWindow* top = gpWindowManager ? gpWindowManager->topWindow : nullptr;
  const bool open = !gClosed && top &&
                    (dynamic_cast<type_sacrifice_window*>(top) || dynamic_cast<type_skeleton_window*>(top) ||
                     dynamic_cast<type_university_window*>(top) || dynamic_cast<THillFortWindow*>(top));
  if (open) {
    DumpWindowWidgets(*top, text);
    if (auto* altar = dynamic_cast<type_sacrifice_window*>(top))
      text += "mode=" + std::to_string(altar->mode) + " total=" + std::to_string(altar->total) + "\n";
  } else {
    text += "result=" + std::to_string(gResult) + "\n";
  }
  DumpHero(text);
}

const bool kRegistered =
    RegisterScreenOpener({"altar:", OpenAltar, Dump, "stage modal 1", "", CheckOneHero}) &&
    RegisterScreenOpener({"skeletons:", OpenSkeletons, Dump, "stage modal 1", "", CheckOneHero}) &&
    RegisterScreenOpener({"university:", OpenUniversity, Dump, "stage modal 1", "", CheckUniversity}) &&
    RegisterScreenOpener({"hillfort:", OpenHillFort, Dump, "stage modal 1", "", CheckOneHero});

}  // namespace
