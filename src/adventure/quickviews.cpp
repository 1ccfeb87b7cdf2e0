/*
 * Decides how much a map pop-up reveals and where it sits, then has it shown. The hero, town and
 * garrison views derive a detail level from alliance and visions, the latter two also from
 * thieves' guilds, while the monster view runs the encounter decision in advance. The windows are
 * built here, passed to gQuickViewServices.show and destroyed once that call returns, so the
 * installed function has to block for as long as the pop-up should be visible.
 */
#include "adventure/quickviews.h"

#include <algorithm>
#include <memory>
#include <new>

#include "adventure/adventuremapwindow.h"
#include "adventure/advmgr.h"
#include "adventure/creaturevisits.h"
#include "adventure/rollovertext.h"
#include "ai/aistrength.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/town.h"
#include "render/sdlgraph.h"
#include "screens/quickwindows.h"
#include "shell/kb.h"
#include "shell/winmgr.h"

namespace {

constexpr int kMonsterSkill = 4;
constexpr int kBottomRow = 599;

// A negative owner or player belongs to no alliance, so unowned places do not reach AreAllies.
bool InAlliance(int owner, int player) {
  return gpGame && owner >= 0 && player >= 0 && gpGame->AreAllies(owner, player);
}

// Places the pop-up by the placement rule, takes the drop shadow off when asked, shows it and deletes it.
void ShowPlaced(heroWindow* window, int32_t x, int32_t y, bool shadow) {
  if (!window) {
    OutOfMemory();
    return;
  }
  // Takes ownership from here on, so the window is freed even when no show function is installed.
  std::unique_ptr<heroWindow> owned(window);
  QuickViewPlace(x, y, window->width, window->height, vorlix_getEnlargedWidth(), window->x, window->y);
  if (!shadow) window->flags &= ~WINDOW_DROP_SHADOW;
  if (gQuickViewServices.show) gQuickViewServices.show(*window);
}

void ShowHeroFromSlot(int hero, int32_t x, int32_t y) {
  ShowMapHeroQuickView(hero, x, y, 0);
}

void ShowTownFromSlot(int town, int32_t x, int32_t y) {
  ShowMapTownQuickView(town, x, y, 0);
}

}  // namespace

QuickViewServices gQuickViewServices{};

int GetBestVisionsLevel(uint32_t position) {
  int best = -1;
  if (!gpGame || !IsPlayerIndex(gViewingPlayerIndex)) return best;
  const type_player& viewer = gpGame->players[gViewingPlayerIndex];
  const int count = std::clamp<int>(viewer.heroCount, 0, PLAYER_MAX_HEROES);
  for (int i = 0; i < count; ++i) {
    const type_hero* hero = gpGame->GetHero(viewer.heroes[i]);
    // Starting from -1, this skips heroes without the spell and those that cannot raise the
    // result. With levels 1, 3, 2 all in range, the third hero's range is not tested.
    if (!hero || hero->spell2Effect <= best) continue;
    if (hero->IsInVisionRange(position)) best = hero->spell2Effect;
  }
  return best;
}

int HeroQuickViewDetail(const type_hero& hero) {
  const int local = gpGame ? gpGame->GetLocalPlayer() : -1;
  if (InAlliance(hero.owner, local) || GetBestVisionsLevel(hero.Position()) >= 2) return 2;
  return 1;
}

int TownQuickViewDetail(int owner, uint32_t position, int player) {
  // Visions of level 2 open a hero's full view but add nothing here; the town view asks for level
  // 3.
  if (InAlliance(owner, player) || GetBestVisionsLevel(position) == 3) return 3;
  const int guilds = CountThievesGuildTowns(player);
  if (guilds >= 2) return 2;
  return guilds == 1 ? 1 : 0;
}

// The early returns leave mode at 0 with kind and count filled in, so the pop-up can still show
// its quantity word.
MonsterQuickView EstimateMonsterQuickView(const type_map_cell& cell, uint32_t position) {
  MonsterQuickView view;
  view.kind = cell.subtype;
  view.count = MonsterCount(cell.objectData);
  const type_hero* hero = TextSelectedHero();
  if (!hero || hero->spell2Effect == -1 || !hero->IsInVisionRange(position)) return view;
  // Has to come before the table access below, which uses the kind as an index.
  if (!IsCreatureKind(view.kind) || view.count <= 0) return view;
  const int32_t value = gCreatureTable[view.kind].armyValue;
  if (value <= 0) return view;
  const MonsterDecision d = DecideMonsterEncounter(
      GetHeroArmyStrength(*hero), view.count, value, MonsterDisposition(cell.objectData),
      RateArmyShareOfKind(hero->army, view.kind), hero->GetSkillLevel(kMonsterSkill), false,
      (static_cast<uint32_t>(cell.objectData) & MONSTER_NEVER_FLEES) != 0);
  view.mode = 1;
  view.price = static_cast<int32_t>(std::max<int64_t>(MonsterJoinPrice(view.kind, view.count), 0));
  // The order sets the priority: an immediate fight outranks any offer to join, and fleeing
  // remains when there is neither an offer nor a forced fight.
  if (d.fightAtOnce)
    view.reaction = 1;
  else if (d.offer == MonsterOffer::Free)
    view.reaction = 2;
  else if (d.offer == MonsterOffer::ForGold)
    view.reaction = 3;
  else
    view.reaction = d.fightWithoutQuestion ? 1 : 0;
  return view;
}

void QuickViewPlace(int32_t x, int32_t y, int32_t width, int32_t height, int32_t screenWidth, int32_t& left,
                    int32_t& top) {
  const int32_t halfW = width / 2, halfH = height / 2;
  // On a screen 800 wide, a 200 wide window at x 790 is held to centre 699, left 599; at x 10 it
  // is held to centre 100, left 0. The outer max wins for a window wider than the screen, so its
  // left edge stays at 0.
  left = std::max(std::min(x, screenWidth - halfW - 1), halfW) - halfW;
  top = std::max(std::min(y, kBottomRow - halfH), halfH) - halfH;
}

void InstallQuickViewHooks() {
  gAdventureWindowServices.showHeroQuickView = ShowHeroFromSlot;
  gAdventureWindowServices.showTownQuickView = ShowTownFromSlot;
}

// --- The shows --------------------------------------------------------------------------------

void ShowMapHeroQuickView(int hero, int32_t x, int32_t y, uint8_t shadow) {
  const type_hero* shown = gpGame ? gpGame->GetHero(hero) : nullptr;
  if (!shown) return;
  const int detail = HeroQuickViewDetail(*shown);
  ShowPlaced(new (std::nothrow) TQuickHeroWindow(*shown, detail), x, y, shadow != 0);
}

void ShowMapTownQuickView(int town, int32_t x, int32_t y, uint8_t shadow) {
  type_town* shown = gpGame ? gpGame->GetTown(town) : nullptr;
  if (!shown) return;
  const int detail = TownQuickViewDetail(shown->owner, PackPosition(shown->x, shown->y, shown->level),
                                         gpGame->GetLocalPlayer());
  ShowPlaced(new (std::nothrow) TQuickTownWindow(*shown, detail), x, y, shadow != 0);
}

void ShowMapGarrisonQuickView(int garrison, int32_t x, int32_t y) {
  if (!gpGame || garrison < 0 || static_cast<size_t>(garrison) >= gpGame->garrisons.size()) return;
  const type_map_garrison& shown = gpGame->garrisons[static_cast<size_t>(garrison)];
  const int detail =
      TownQuickViewDetail(shown.owner, PackPosition(shown.x, shown.y, shown.level), gViewingPlayerIndex);
  // Built and shown here without ShowPlaced, since CenterAt does the placing and the shadow is
  // left as constructed.
  std::unique_ptr<TQuickTownWindow> window(TQuickTownWindow::ConstructForGarrison(shown, detail));
  if (!window) {
    OutOfMemory();
    return;
  }
  window->CenterAt(x, y);
  if (gQuickViewServices.show) gQuickViewServices.show(*window);
}

void ShowMonsterQuickView(const advManager& manager, const type_map_cell& cell, int column, int row) {
  // Loaded once, so x, y and level come from the same origin even if the view scrolls meanwhile.
  const uint32_t origin = manager.viewOrigin.load();
  const uint32_t position =
      PackPosition(PositionX(origin) + column, PositionY(origin) + row, PositionLevel(origin));
  const MonsterQuickView view = EstimateMonsterQuickView(cell, position);
  // View cells are 32 pixels wide and high, so column 5, row 3 centres the pop-up on (160, 96),
  // the cell's upper left corner, before the screen limits apply.
  ShowPlaced(new (std::nothrow)
                 TQuickCreatureWindow(view.mode != 0, view.kind, view.count, view.reaction, view.price),
             32 * column, 32 * row, true);
}
