// ardent_screens' opener of the hero trade: "trade:H,H2" opens the trade screen of heroes H (left) and H2
// (right) as a meeting on the map does ("first" for the current player's first hero) and runs it until it
// is left (its leave key is Return). The dump gives, while the screen is up, its widgets; and always both
// heroes' armies ("army=N slot=S kind=K count=C"), worn slots ("worn=N slot=W artifact=A") and backpacks
// ("pack=N place=I artifact=A") with N 0 for H and 1 for H2, whether this side holds control
// ("control="), whether it is a network trade ("network=") and every message the trade sent ("sent=ID").
#include <cstdlib>
#include <string>
#include <vector>

#include "game/army.h"
#include "game/game.h"
#include "game/hero.h"
#include "net/netmsg.h"
#include "screens/herotrade.h"
#include "screens_openers.h"
#include "shell/winmgr.h"

namespace {

int gHeroes[2] = {-1, -1};
int gControl = -1;
int gNetwork = -1;
int gResult = -1;
std::vector<int32_t> gSent;

constexpr long kFirstHero = -2;

// A hero's word of the pair: its id, kFirstHero for "first", -1 for anything else.
long HeroWord(const std::string& text) {
  if (text == "first") return kFirstHero;
  char* end = nullptr;
  const long n = strtol(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && n >= 0 && n < HERO_COUNT ? n : -1;
}

// The words of "trade:H,H2"; false when they name no two different heroes.
bool ReadPair(const std::string& what, long& first, long& second) {
  const std::string pair = what.substr(what.find(':') + 1);
  const size_t comma = pair.find(',');
  first = comma == std::string::npos ? -1 : HeroWord(pair.substr(0, comma));
  second = comma == std::string::npos ? -1 : HeroWord(pair.substr(comma + 1));
  return first != -1 && second != -1 && first != second;
}

std::string PairError(const std::string& what) {
  return what + ": trade:H,H2 names two heroes (0 to " + std::to_string(HERO_COUNT - 1) + " or first)";
}

bool CheckTrade(const std::string& what, std::string& error) {
  long first = -1, second = -1;
  if (ReadPair(what, first, second)) return true;
  error = PairError(what);
  return false;
}

void Tap(const std::vector<uint8_t>& message) {
  if (message.size() >= 12)
    gSent.push_back(static_cast<int32_t>(message[8] | message[9] << 8 | message[10] << 16 |
                                         static_cast<uint32_t>(message[11]) << 24));
}

bool OpenTrade(const std::string& what, std::string& error) {
  long first = -1, second = -1;
  const bool named = ReadPair(what, first, second);
  if (first == kFirstHero) first = FirstHeroOfCurrentPlayer();
  if (second == kFirstHero) second = FirstHeroOfCurrentPlayer();
  if (!gpGame || !named || first < 0 || second < 0 || first == second) {
    error = PairError(what);
    return false;
  }
  gHeroes[0] = static_cast<int>(first);
  gHeroes[1] = static_cast<int>(second);
  gSent.clear();
  gNetSendTap = Tap;
  swapManager trade(gpGame->heroes[first], gpGame->heroes[second]);
  gControl = trade.holdsControl;
  gNetwork = trade.networkTrade;
  RunManagerModal(&trade);
  gControl = trade.holdsControl;
  gResult = gpWindowManager ? gpWindowManager->result : -1;
  gNetSendTap = nullptr;
  return true;
}

void DumpTrade(std::string& text) {
  heroWindow* top = gpWindowManager ? gpWindowManager->topWindow : nullptr;
  if (g_swap_manager) {
    gControl = g_swap_manager->holdsControl;
    if (dynamic_cast<TSwapWindow*>(top)) DumpWindowWidgets(*top, text);
  } else {
    text += "result=" + std::to_string(gResult) + "\n";
  }
  if (!gpGame) return;
  for (int n = 0; n < 2; ++n) {
    if (gHeroes[n] < 0) continue;
    const type_hero& hero = gpGame->heroes[gHeroes[n]];
    const std::string side = std::to_string(n);
    text += "hero" + side + "=" + std::to_string(gHeroes[n]) + "\n";
    for (int s = 0; s < ARMY_SLOTS; ++s)
      text += "army=" + side + " slot=" + std::to_string(s) + " kind=" + std::to_string(hero.army.kind[s]) +
              " count=" + std::to_string(hero.army.kind[s] == ARMY_EMPTY ? 0 : hero.army.count[s]) + "\n";
    for (int w = 0; w < HERO_WORN_SLOTS; ++w)
      if (hero.worn[w].id != -1)
        text += "worn=" + side + " slot=" + std::to_string(w) +
                " artifact=" + std::to_string(hero.worn[w].id) + "\n";
    for (int p = 0; p < HERO_BACKPACK_SIZE; ++p)
      if (hero.backpack[p].id != -1)
        text += "pack=" + side + " place=" + std::to_string(p) +
                " artifact=" + std::to_string(hero.backpack[p].id) + "\n";
  }
  text += "control=" + std::to_string(gControl) + "\nnetwork=" + std::to_string(gNetwork) + "\n";
  for (int32_t id : gSent) text += "sent=" + std::to_string(id) + "\n";
}

const bool kRegistered =
    RegisterScreenOpener({"trade:", OpenTrade, DumpTrade, "stage trade", "key return", CheckTrade});

}  // namespace
