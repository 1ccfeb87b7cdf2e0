#include "screens/quickwindows.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "base/format.h"
#include "game/army.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/map.h"
#include "game/mapobjects.h"
#include "game/texttables.h"
#include "game/town.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "shell/kb.h"
#include "shell/normaldialog.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"

namespace {

constexpr int32_t kTextColour = 1;
constexpr int32_t kMargin = 24;
// From this many creatures on the exact count is shown in thousands.
constexpr int32_t kThousands = 1000;
constexpr int kHeroTextEntry = 16;
constexpr int kQuantityForm = 0;

std::string Formatted(const char* format, std::initializer_list<FormatArg> args) {
  std::string out;
  FormatChecked(out, format, args);
  return out;
}

const char* Colour(int player) {
  return IsPlayerIndex(player) ? TextOrEmpty(gPlayerColorNames[player]) : "";
}

const char* KindName(int32_t kind) {
  return kind >= 0 && kind < OBJECT_NAME_COUNT ? TextOrEmpty(gObjectNames[kind]) : "";
}

void AddLine(std::string& text, const std::string& line) {
  if (line.empty()) return;
  if (!text.empty()) text += '\n';
  text += line;
}

// The exact count of a creature pop-up: "%d %s" (singular for one), "%dk %s" in thousands from 1000 on.
std::string ExactCount(int kind, int32_t count) {
  if (count >= kThousands) return Formatted("%dk %s", {count / kThousands, GetCreatureName(kind, 2)});
  return Formatted("%d %s", {count, GetCreatureName(kind, count)});
}

int32_t TextHeight(const std::string& text) {
  int32_t lines = 1, lineHeight = 16;
  if (font* textFont = ResourceManager::GetFont(DIALOG_TEXT_FONT)) {
    lines = textFont->CountLines(text.c_str(), QUICK_WINDOW_WIDTH - 2 * kMargin);
    lineHeight = textFont->Height();
    ResourceManager::Release(textFont);
  }
  return lines * lineHeight;
}

}  // namespace

std::string QuickArmyText(const type_army& army, int detail) {
  std::string text;
  if (detail <= 0) return text;
  if (detail == 1) {
    int64_t total = 0;
    for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
      if (IsCreatureKind(army.kind[slot]) && army.count[slot] > 0) total += army.count[slot];
    }
    if (total > 0)
      text =
          GetQuantityText(static_cast<int32_t>(std::min<int64_t>(total, int64_t{INT32_MAX})), kQuantityForm);
    return text;
  }
  for (int slot = 0; slot < ARMY_SLOTS; ++slot) {
    const int kind = army.kind[slot];
    const int32_t count = army.count[slot];
    if (!IsCreatureKind(kind) || count <= 0) continue;
    AddLine(text, detail >= 3 ? Formatted("%d %s", {count, GetCreatureName(kind, count)})
                              : Formatted("%s %s",
                                          {GetQuantityText(count, kQuantityForm), GetCreatureName(kind, 2)}));
  }
  return text;
}

std::string QuickHeroText(const type_hero& hero, int detail) {
  const char* className = hero.heroClass >= 0 && hero.heroClass < HERO_CLASS_COUNT
                              ? gHeroClassTable[hero.heroClass].name.c_str()
                              : "";
  std::string text = FormatGeneralText(kHeroTextEntry, {hero.name, className});
  AddLine(text, Colour(hero.owner));
  if (detail >= 2) {
    std::string skills;
    for (int skill = 0; skill < PRIMARY_SKILL_COUNT; ++skill) {
      if (!skills.empty()) skills += "  ";
      skills += Formatted("%s %d", {TextOrEmpty(gPrimarySkillNames[skill]), hero.primarySkill[skill]});
    }
    AddLine(text, skills);
  }
  // The hero's army in the full view's exact numbers, else in quantity words stack by stack.
  AddLine(text, QuickArmyText(hero.army, detail >= 2 ? 3 : 2));
  return text;
}

std::string QuickTownText(const type_town& town, int detail) {
  std::string text = town.name;
  AddLine(text, Colour(town.owner));
  type_town& shown = const_cast<type_town&>(town);
  AddLine(text, QuickArmyText(shown.GetGarrisonArmy(), detail));
  return text;
}

std::string QuickGarrisonText(const type_map_garrison& garrison, int detail) {
  std::string text = KindName(OBJECT_KIND_GARRISON);
  AddLine(text, Colour(garrison.owner));
  AddLine(text, QuickArmyText(garrison.army, detail));
  return text;
}

std::string QuickCreatureText(int mode, int kind, int32_t count, int reaction, int32_t price) {
  if (mode == 0) return Formatted("%s %s", {GetQuantityText(count, kQuantityForm), GetCreatureName(kind, 2)});
  std::string text = ExactCount(kind, count);
  switch (reaction) {
    case 0:
      AddLine(text, GeneralText(QUICK_TEXT_FLEE));
      break;
    case 1:
      AddLine(text, GeneralText(QUICK_TEXT_FIGHT));
      break;
    case 2:
      AddLine(text, GeneralText(QUICK_TEXT_JOIN));
      break;
    case 3:
      AddLine(text, FormatGeneralText(QUICK_TEXT_JOIN_FOR_GOLD, {price}));
      break;
    default:
      break;
  }
  return text;
}

TQuickWindow::TQuickWindow(const std::string& shownText) : text(shownText) {
  const int32_t textHeight = TextHeight(text);
  LayoutFrame(0, 0, QUICK_WINDOW_WIDTH, textHeight + 2 * kMargin);
  const int32_t player = gpGame ? gpGame->GetLocalPlayer() : 0;
  for (int32_t id = firstFrameId; id <= lastId; ++id) SendCommand(WIDGET_CMD_PLAYER_COLOUR, id, player);
  Own(new (std::nothrow)
          textWidget(static_cast<int16_t>(kMargin), static_cast<int16_t>((height - textHeight) / 2),
                     static_cast<int16_t>(width - 2 * kMargin), static_cast<int16_t>(textHeight),
                     text.c_str(), DIALOG_TEXT_FONT, kTextColour, -1, FONT_CENTRE, 0, 0));
}

TQuickHeroWindow::TQuickHeroWindow(const type_hero& shownHero, int shownDetail)
    : TQuickWindow(QuickHeroText(shownHero, shownDetail)), hero(shownHero.id), detail(shownDetail) {}

TQuickTownWindow::TQuickTownWindow(const type_town& shownTown, int shownDetail)
    : TQuickWindow(QuickTownText(shownTown, shownDetail)), town(shownTown.id), detail(shownDetail) {}

TQuickTownWindow::TQuickTownWindow(const std::string& shownText, int shownDetail)
    : TQuickWindow(shownText), detail(shownDetail) {}

TQuickTownWindow* TQuickTownWindow::ConstructForGarrison(const type_map_garrison& garrison, int shownDetail) {
  return new (std::nothrow) TQuickTownWindow(QuickGarrisonText(garrison, shownDetail), shownDetail);
}

TQuickCreatureWindow::TQuickCreatureWindow(int shownMode, int shownKind, int32_t shownCount,
                                           int shownReaction, int32_t shownPrice)
    : TQuickWindow(QuickCreatureText(shownMode, shownKind, shownCount, shownReaction, shownPrice)),
      mode(shownMode),
      kind(shownKind),
      count(shownCount),
      reaction(shownReaction),
      price(shownPrice) {}

void CenterWindowAt(heroWindow& window, int32_t x, int32_t y) {
  window.x = std::max(std::min(x - window.width / 2, ORIGINAL_SCREEN_WIDTH - window.width), 0);
  window.y = std::max(std::min(y - window.height / 2, ORIGINAL_SCREEN_HEIGHT - window.height), 0);
}
