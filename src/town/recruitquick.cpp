// The quick creature panel: the right-click view of a dwelling (see recruit.h).
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/town.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "screens/creatureinfo.h"
#include "shell/border.h"
#include "shell/iconwidget.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"
#include "town/recruit.h"

namespace {

constexpr int32_t kQuickX = 356;
constexpr int32_t kQuickY = 16;
constexpr int32_t kQuickWidth = 160;
constexpr int32_t kQuickHeight = 320;
constexpr int32_t kTextColour = 1;

// Shares the small font, colour and centring among the panel's text lines; the id arrives as a
// 32-bit value and is narrowed to the 16 bits the widget takes.
textWidget* Label(int16_t x, int16_t y, int16_t w, int16_t h, const char* text, int32_t id) {
  return new textWidget(x, y, w, h, text, "smalfont.fnt", kTextColour, static_cast<int16_t>(id),
                        FONT_CENTRE | FONT_MIDDLE, 0, 0);
}

}  // namespace

// Places the panel relative to an 800-wide area centred on the screen: at a width of 1024 the left
// edge is (1024 - 800) / 2 + 356 = 468. Creature and cost are looked up once here, so the panel is
// a snapshot.
TRecruitQuickWindow::TRecruitQuickWindow(int kind, int32_t availableCount)
    : heroWindow((vorlix_getEnlargedWidth() - 800) / 2 + kQuickX, kQuickY, kQuickWidth, kQuickHeight,
                 WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW) {
  const RecruitCost cost = RecruitCostOf(kind);
  // A negative second resource means the creature costs gold alone. The gold icon and its price
  // both add this shift, so they stay above one another.
  const int16_t shift = cost.secondResource < 0 ? RECRUIT_GOLD_ONLY_SHIFT : 0;
  const type_creature& creature = CreatureRecordOrEmpty(kind);
  widgets.push_back(new bitmapBorder(0, 0, 161, 324, RECRUIT_ID_BACKGROUND, "crtoinfo.pcx"));
  // Reaches the background through back(), so it has to follow that push directly.
  widgets.back()->SendCommand(WIDGET_CMD_PLAYER_COLOUR, gpGame ? gpGame->GetLocalPlayer() : 0);
  widgets.push_back(Label(0, 20, 161, 20, creature.pluralName.c_str(), RECRUIT_QUICK_ID_TITLE));
  widgets.push_back(new bitmapBorder(30, 44, 100, 130, RECRUIT_ID_FIRST_BACKDROP,
                                     CreatureBackgroundName(creature.faction)));
  // A kind outside the creature range gets no sprite name, leaving the backdrop without a
  // creature.
  widgets.push_back(new iconWidget(30, 44, 100, 130, RECRUIT_ID_FIRST_PICTURE,
                                   IsCreatureKind(kind) ? creature.spriteName : nullptr, 0, 2, false, 0,
                                   ICON_MODE_PORTRAIT));
  const std::string count =
      std::string(GeneralText(RECRUIT_TEXT_AVAILABLE_COUNT)) + " " + std::to_string(availableCount);
  widgets.push_back(Label(30, 182, 100, 17, count.c_str(), RECRUIT_ID_AVAILABLE));
  widgets.push_back(Label(32, 218, 96, 19, GeneralText(RECRUIT_TEXT_COST_PER_TROOP), RECRUIT_ID_COST_LABEL));
  widgets.push_back(new iconWidget(static_cast<int16_t>(40 + shift), 238, 32, 32, RECRUIT_ID_GOLD_ICON,
                                   "resource.def", RESOURCE_GOLD, 0, false, 0, ICON_MODE_CORNER));
  widgets.push_back(new iconWidget(90, 238, 32, 32, RECRUIT_ID_SECOND_ICON, "resource.def", 0, 0, false, 0,
                                   ICON_MODE_CORNER));
  widgets.push_back(Label(static_cast<int16_t>(40 + shift), 273, 32, 17, std::to_string(cost.gold).c_str(),
                          RECRUIT_ID_GOLD_COST));
  widgets.push_back(Label(90, 273, 32, 17, std::to_string(cost.secondCost).c_str(), RECRUIT_ID_SECOND_COST));
  LinkWidgets();
  if (cost.secondResource >= 0) {
    SendCommand(ICON_CMD_SET_FRAME, RECRUIT_ID_SECOND_ICON, cost.secondResource);
  } else {
    // With gold as the whole price, the second icon and its number are hidden and stop reacting to
    // the mouse.
    ClearWidgetFlags(RECRUIT_ID_SECOND_ICON, WIDGET_DRAWN | WIDGET_MOUSE_SENSITIVE);
    ClearWidgetFlags(RECRUIT_ID_SECOND_COST, WIDGET_DRAWN | WIDGET_MOUSE_SENSITIVE);
  }
}

TRecruitQuickWindow::~TRecruitQuickWindow() {
  for (widget* w : widgets) delete w;
  widgets.clear();
}

// A null count shows as 0. The panel lives until the wait for the click returns.
void ShowCreatureQuickInfo(int kind, const int16_t* availableCount) {
  auto panel = std::make_unique<TRecruitQuickWindow>(kind, availableCount ? *availableCount : 0);
  if (gpWindowManager) gpWindowManager->WaitForClick(panel.get());
}

void ShowDwellingCreatureInfo(type_town& town, int dwelling) {
  // Clamping keeps the index inside the pool, so -1 reads dwelling 0; one index serves both
  // creature and count, which keeps them matched.
  const int index = std::clamp(dwelling, 0, TOWN_DWELLINGS - 1);
  ShowCreatureQuickInfo(GetFactionCreature(town.faction, index), &town.recruitPool[index]);
}
