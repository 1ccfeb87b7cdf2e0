// ardent_screens' opener of the kingdom overview: "kingdom" presses the map's overview button, so the
// window runs as the map runs it, and a town chosen in it is opened by the map afterwards. While the
// window is up the dump gives its widgets, the page ("page="), the first row ("first="), the rows shown
// ("rows="), each row's hero or town with what it shows ("row=hero:ID name=N skills=A,D,P,K
// experience=TEXT spell=TEXT stacks=S" or "row=town:ID name=N income=G available=C,C,..."), and the
// slider's number of values ("slider="); and always what the overview opened last ("opened=town:ID" once
// the map opens the chosen town, "opened=hero:ID" for a hero screen, else "opened=none").
#include <string>

#include "adventure/advcommands.h"
#include "adventure/adventuremapwindow.h"
#include "adventure/advmgr.h"
#include "game/game.h"
#include "screens/kingdomoverview.h"
#include "screens_openers.h"
#include "shell/manager.h"
#include "shell/slider.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"

namespace {

std::string gOpened = "none";
int (*gHeroScreen)(int, int, int, int) = nullptr;
void (*gTownScreen)(int) = nullptr;

// The map opens the chosen town once the overview is gone; the town screen may still be up at the dump.
void WatchedTownScreen(int town) {
  gOpened = "town:" + std::to_string(town);
  if (gTownScreen) gTownScreen(town);
}

int WatchedHeroScreen(int hero, int dismissLock, int keepMap, int popup) {
  gOpened = "hero:" + std::to_string(hero);
  return gHeroScreen ? gHeroScreen(hero, dismissLock, keepMap, popup) : 0;
}

bool OpenKingdom(const std::string& what, std::string& error) {
  if (what != "kingdom") {
    error = what + ": kingdom takes nothing after its name";
    return false;
  }
  if (!gpGame || !gpAdvManager || !gpManagerChain) {
    error = "no map to open the kingdom overview from";
    return false;
  }
  gOpened = "none";
  gHeroScreen = gKingdomOverviewServices.openHeroScreen;
  gKingdomOverviewServices.openHeroScreen = WatchedHeroScreen;
  // The map's town service keeps the watcher after the overview (the town opens once it is gone), so a
  // later overview of the same run finds the watcher there and keeps the service it wraps.
  if (gAdvCommandServices.townScreen != WatchedTownScreen) gTownScreen = gAdvCommandServices.townScreen;
  gAdvCommandServices.townScreen = WatchedTownScreen;
  // The button's release, handled by the map from its own dispatch.
  gpManagerChain->current = gpAdvManager;
  EventMessage press{INPUT_COMMAND, WIDGET_NOTE_CLICKED, ADV_WIDGET_KINGDOM, 0, 0, 0, 0, nullptr};
  bool leave = false;
  gpAdvManager->HandleClickedCommand(press, leave);
  gKingdomOverviewServices.openHeroScreen = gHeroScreen;
  if (gOverview.requestCode == OVERVIEW_REQUEST_OPEN_TOWN)
    gOpened = "town:" + std::to_string(gOverview.requestTown);
  return true;
}

std::string TextOf(int32_t id) {
  auto* text = gOverview.window ? dynamic_cast<textWidget*>(gOverview.window->GetWidget(id)) : nullptr;
  return text ? text->text : "";
}

void DumpRows(std::string& text) {
  const int page = gOverview.page;
  int rows = 0;
  std::string lines;
  for (int r = 0; r < OVERVIEW_ROWS; ++r) {
    const int item = gOverview.first[page] + r;
    if (item >= gOverview.count[page]) break;
    const int32_t base = OverviewRowBase(r);
    ++rows;
    if (page == OVERVIEW_PAGE_HEROES) {
      std::string skills;
      for (int i = 0; i < 4; ++i) skills += (i ? "," : "") + TextOf(base + OVERVIEW_HERO_FIRST_VALUE + i);
      int stacks = 0;
      for (int j = 0; j < 7; ++j)
        stacks += gOverview.window->GetWidget(base + OVERVIEW_HERO_FIRST_ARMY + j) ? 1 : 0;
      lines += "row=hero:" + std::to_string(gOverview.heroes[item]) +
               " name=" + TextOf(base + OVERVIEW_HERO_NAME) + " skills=" + skills +
               " experience=" + TextOf(base + OVERVIEW_HERO_EXPERIENCE) +
               " spell=" + TextOf(base + OVERVIEW_HERO_SPELL_POINTS) + " stacks=" + std::to_string(stacks) +
               "\n";
    } else {
      const type_player& player = gpGame->players[gOverview.player];
      std::string available;
      for (int d = 0; d < 14; ++d)
        if (gOverview.window->GetWidget(base + OVERVIEW_TOWN_FIRST_AVAILABLE_COUNT + d))
          available +=
              (available.empty() ? "" : ",") + TextOf(base + OVERVIEW_TOWN_FIRST_AVAILABLE_COUNT + d);
      lines += "row=town:" + std::to_string(player.towns[item]) +
               " name=" + TextOf(base + OVERVIEW_TOWN_NAME) +
               " income=" + TextOf(base + OVERVIEW_TOWN_DAILY_GOLD) + " available=" + available + "\n";
    }
  }
  text += "rows=" + std::to_string(rows) + "\n" + lines;
}

void Dump(std::string& text) {
  heroWindow* top = gpWindowManager ? gpWindowManager->topWindow : nullptr;
  text += "opened=" + gOpened + "\n";
  if (!gOverview.window || top != gOverview.window) return;
  DumpWindowWidgets(*top, text);
  text += "page=" + std::to_string(gOverview.page) +
          "\nfirst=" + std::to_string(gOverview.first[gOverview.page]) + "\n";
  DumpRows(text);
  text += "slider=" + std::to_string(gOverview.pageSlider ? gOverview.pageSlider->count : 0) + "\n";
  text += "gold=" + TextOf(OVERVIEW_ID_GOLD_INCOME) +
          "\nstructures=" + std::to_string(gOverview.structures.size()) + "\n";
}

const bool kRegistered = RegisterScreenOpener({"kingdom", OpenKingdom, Dump, "stage modal 1", "key return"});

}  // namespace
