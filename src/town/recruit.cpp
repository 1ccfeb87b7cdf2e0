/*
 * Sells creatures and war machines through a modal window, for town dwellings, map dwellings and
 * the war machine factory. A caller builds a recruitUnit from up to four kinds and pointers to
 * their remaining counts, and RunRecruitment runs it as a manager: Open builds the window,
 * ProcessMessage serves it until Leave ends the loop, and Close deletes it. Changes of kind or
 * amount end in UpdateDisplay, which recomputes cost and maximum through RefreshFigures before it
 * writes the widgets; Purchase recomputes them once more before it pays. Stock is changed through
 * the caller's pointers, so the counts must outlive the unit.
 */
#include "town/recruit.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "adventure/advmgr.h"
#include "adventure/creaturevisits.h"
#include "adventure/visitobject.h"
#include "game/army.h"
#include "game/buildings.h"
#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/map.h"
#include "game/texttables.h"
#include "game/town.h"
#include "game/warmachine.h"
#include "platform/ticks.h"
#include "render/font.h"
#include "render/palette.h"
#include "render/resourcemanager.h"
#include "render/sdlgraph.h"
#include "screens/creatureinfo.h"
#include "shell/autopilot.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/iconwidget.h"
#include "shell/keycodes.h"
#include "shell/mousemgr.h"
#include "shell/normaldialog.h"
#include "shell/slider.h"
#include "shell/textentry.h"
#include "shell/textwidget.h"
#include "shell/winhooks.h"
#include "shell/winmgr.h"

// Set by Open and reset by Close. The slider's callback finds its recruitUnit through this
// pointer, so it is null whenever no recruit window exists.
TRecruitWindow* gpRecruitWindow = nullptr;
// The tick at which the next portrait step is due; StepAnimation moves it on.
uint32_t gRecruitAnimationTick = 0;

namespace {

constexpr const char* kSmallFont = "smalfont.fnt";
constexpr const char* kBigFont = "bigfont.fnt";
constexpr int32_t kTextColour = 1;
constexpr int32_t kTitleColour = 7;
constexpr int32_t kKeyMaximum = 'm';
// Serves twice: as the result QuitRecruiting leaves with, and as the id that Open and Close pass
// to the window manager's disable command.
constexpr int32_t kLeaveResult = 30720;
constexpr int32_t kCloseItem = 10;
constexpr int32_t kAmountLength = 10;
constexpr int16_t kStatusX = 8, kStatusY = 370, kStatusWidth = 468, kStatusHeight = 18;
constexpr int16_t kPortraitY = 65;
// Exclusive bound for the search of the second resource: it covers the resources before gold,
// since gold has its own column.
constexpr int kLastCreatureCost = RESOURCE_GOLD;

// Copies the colour out before the palette is released. Without the palette the result is 0, and
// the index is not checked here.
uint16_t GamePaletteColour(int index) {
  uint16_t colour = 0;
  if (TPalette16* game = ResourceManager::GetPalette("game.pal")) {
    colour = game->colors[index];
    ResourceManager::Release(game);
  }
  return colour;
}

// Null when there is no game or the current index is out of range, so every caller tests the
// result before it reads resources.
type_player* CurrentPlayer() {
  return gpGame && gCurrentPlayerIndex >= 0 && gCurrentPlayerIndex < MAX_PLAYERS
             ? &gpGame->players[gCurrentPlayerIndex]
             : nullptr;
}

void ShowOkBox(const std::string& text) {
  gScreensMessageBox(ToTextBuffer(text), DIALOG_MODE_OK, -1, -1, PICTURE_NONE, 0, PICTURE_NONE, 0);
}

textWidget* Label(int16_t x, int16_t y, int16_t w, int16_t h, const char* text, int32_t id) {
  return new textWidget(x, y, w, h, text, kSmallFont, kTextColour, static_cast<int16_t>(id),
                        FONT_CENTRE | FONT_MIDDLE, 0, 0);
}

// "Recruit" and the kind's plural name.
std::string RecruitTitle(int kind) {
  return std::string(GeneralText(RECRUIT_TEXT_RECRUIT)) + " " +
         CreatureRecordOrEmpty(kind).pluralName.c_str();
}

// The kind is checked before the table is indexed, so the -1 of an empty slot simply gives false.
bool HasWarMachineFlag(int kind) {
  return IsCreatureKind(kind) && (gCreatureTable[kind].flags & CREATURE_WAR_MACHINE);
}

}  // namespace

// --- the rules --------------------------------------------------------------------------------------

RecruitCost RecruitCostOf(int kind) {
  // An invalid kind returns this record with its defaults. Otherwise the first resource before
  // gold with a nonzero cost becomes the second one: a cost of 2 at index 4 gives secondResource 4
  // and secondCost 2. Further nonzero costs are not looked at, as the window has one extra column.
  RecruitCost c;
  if (!IsCreatureKind(kind)) return c;
  const type_creature& creature = gCreatureTable[kind];
  c.gold = creature.cost[RESOURCE_GOLD];
  for (int r = 0; r < kLastCreatureCost; ++r)
    if (creature.cost[r] != 0) {
      c.secondResource = r;
      c.secondCost = creature.cost[r];
      break;
    }
  return c;
}

// The smallest of three limits: the stock, what the gold pays for and what the second resource
// pays for. With 1000 gold at 300 each, 5 of the second resource at 2 each and 10 available, the
// limits are 3, 2 and 10, so the result is 2. A cost of 0 or less sets no limit, and negative
// stocks count as 0.
int32_t RecruitMaximum(int64_t gold, int32_t goldCost, int64_t secondStock, int32_t secondCost,
                       int32_t available) {
  int64_t most = std::max<int32_t>(available, 0);
  if (goldCost > 0) most = std::min<int64_t>(most, std::max<int64_t>(gold, 0) / goldCost);
  if (secondCost > 0) most = std::min<int64_t>(most, std::max<int64_t>(secondStock, 0) / secondCost);
  return static_cast<int32_t>(most);
}

// Reads leading spaces, one optional sign and then digits up to the first other character. With a
// maximum of 20, "12abc" gives 12, "99" gives 20, and "-5", an empty string or a null pointer give
// 0.
int32_t ParseRecruitAmount(const char* text, int32_t maximum) {
  const char* p = text ? text : "";
  while (*p == ' ') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  int64_t n = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    n = n * 10 + (*p - '0');
    // Capped after every digit, so that the next multiplication by ten stays far inside 64 bits
    // however long the text is.
    if (n > std::numeric_limits<int32_t>::max()) n = std::numeric_limits<int32_t>::max();
  }
  if (negative) return 0;
  return static_cast<int32_t>(std::clamp<int64_t>(n, 0, std::max<int32_t>(maximum, 0)));
}

// The row is chosen by how many portraits are shown, the column by the portrait: the second of two
// stands at 253, the third of three at 356. The zeros pad unused columns, and arguments out of
// range also give 0.
int32_t RecruitPortraitX(int shown, int index) {
  static const int16_t kX[RECRUIT_KINDS][RECRUIT_KINDS] = {
      {193, 0, 0, 0}, {133, 253, 0, 0}, {30, 193, 356, 0}, {28, 138, 248, 358}};
  if (shown < 1 || shown > RECRUIT_KINDS || index < 0 || index >= shown) return 0;
  return kX[shown - 1][index];
}

// --- the window -------------------------------------------------------------------------------------

TRecruitWindow::TRecruitWindow(recruitUnit& owner)
    : heroWindow((vorlix_getEnlargedWidth() - 800) / 2 + RECRUIT_WINDOW_X, RECRUIT_WINDOW_Y,
                 RECRUIT_WINDOW_WIDTH, RECRUIT_WINDOW_HEIGHT, WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW),
      unit(owner) {
  // With no second resource the gold column moves by this shift. ShowCostColumns repeats the
  // unshifted x positions 74, 66, 332 and 324 used below, so a change of layout has to be made in
  // both places.
  const int16_t shift = owner.secondResource < 0 ? RECRUIT_GOLD_ONLY_SHIFT : 0;
  const uint16_t frameColour = GamePaletteColour(RECRUIT_FRAME_COLOUR);
  widgets.push_back(new bitmapBorder(0, 0, RECRUIT_WINDOW_WIDTH, RECRUIT_WINDOW_HEIGHT, RECRUIT_ID_BACKGROUND,
                                     "TPrcrt.pcx"));
  widgets.push_back(new coloredBorderFrame(64, 222, 99, 76, RECRUIT_ID_COST_BOX, frameColour));
  widgets.push_back(new coloredBorderFrame(322, 222, 99, 76, RECRUIT_ID_TOTAL_BOX, frameColour));
  widgets.push_back(new coloredBorderFrame(172, 222, 67, 42, RECRUIT_ID_AVAILABLE_BOX, frameColour));
  widgets.push_back(new coloredBorderFrame(246, 222, 67, 42, RECRUIT_ID_AMOUNT_BOX, frameColour));
  widgets.push_back(new textWidget(15, 20, 456, 26, "", kBigFont, kTitleColour, RECRUIT_ID_TITLE,
                                   FONT_CENTRE | FONT_MIDDLE, 0, 0));
  widgets.push_back(Label(66, 224, 95, 17, GeneralText(RECRUIT_TEXT_COST_PER_TROOP), RECRUIT_ID_COST_LABEL));
  widgets.push_back(new iconWidget(static_cast<int16_t>(74 + shift), 243, 32, 32, RECRUIT_ID_GOLD_ICON,
                                   "resource.def", RESOURCE_GOLD, 0, false, 0, ICON_MODE_CORNER));
  widgets.push_back(new iconWidget(122, 243, 32, 32, RECRUIT_ID_SECOND_ICON, "resource.def", 0, 0, false, 0,
                                   ICON_MODE_CORNER));
  widgets.push_back(Label(static_cast<int16_t>(66 + shift), 279, 48, 17, "", RECRUIT_ID_GOLD_COST));
  widgets.push_back(Label(114, 279, 48, 17, "", RECRUIT_ID_SECOND_COST));
  widgets.push_back(Label(173, 223, 65, 21, GeneralText(RECRUIT_TEXT_AVAILABLE), RECRUIT_ID_AVAILABLE_LABEL));
  widgets.push_back(Label(174, 245, 63, 17, "", RECRUIT_ID_AVAILABLE));
  widgets.push_back(Label(247, 223, 65, 21, GeneralText(RECRUIT_TEXT_RECRUIT), RECRUIT_ID_AMOUNT_LABEL));
  amountEntry =
      new textEntryWidget(248, 245, 63, 17, kAmountLength, "0", kSmallFont, kTextColour,
                          FONT_CENTRE | FONT_MIDDLE, nullptr, 0, RECRUIT_ID_AMOUNT, 0, 0, 0, 0, false);
  amountEntry->digitsOnly = true;
  widgets.push_back(amountEntry);
  amountSlider = new slider(176, 279, 135, 16, RECRUIT_ID_SLIDER, 1, "iGPCrDiv.def", RecruitSliderChanged);
  widgets.push_back(amountSlider);
  widgets.push_back(Label(324, 224, 95, 17, GeneralText(RECRUIT_TEXT_TOTAL_COST), RECRUIT_ID_TOTAL_LABEL));
  widgets.push_back(new iconWidget(static_cast<int16_t>(332 + shift), 243, 32, 32, RECRUIT_ID_TOTAL_GOLD_ICON,
                                   "resource.def", RESOURCE_GOLD, 0, false, 0, ICON_MODE_CORNER));
  widgets.push_back(new iconWidget(380, 243, 32, 32, RECRUIT_ID_TOTAL_SECOND_ICON, "resource.def", 0, 0,
                                   false, 0, ICON_MODE_CORNER));
  widgets.push_back(Label(static_cast<int16_t>(324 + shift), 279, 48, 17, "", RECRUIT_ID_TOTAL_GOLD));
  widgets.push_back(Label(372, 279, 48, 17, "", RECRUIT_ID_TOTAL_SECOND));
  widgets.push_back(new bitmapBorder(kStatusX, kStatusY, kStatusWidth, kStatusHeight,
                                     RECRUIT_ID_STATUS_BACKGROUND, "StatBar.pcx"));
  widgets.push_back(Label(kStatusX, kStatusY, kStatusWidth, kStatusHeight, "", RECRUIT_ID_STATUS));
  // Each box is two pixels wider and higher than its button and starts one pixel up and to the
  // left (133, 312 against 134, 313), which leaves a one-pixel rim around the button.
  for (int16_t bx : {133, 211, 289}) widgets.push_back(new bitmapBorder(bx, 312, 66, 34, -1, "Box64x32.pcx"));
  maximumButton = new button(134, 313, 64, 32, RECRUIT_ID_MAXIMUM, "ircbtns.def", 0, 1, 0, kKeyMaximum);
  buyButton = new button(212, 313, 64, 32, RECRUIT_ID_BUY, "iBY6432.def", 0, 1, 0, kKeyReturn);
  widgets.push_back(maximumButton);
  widgets.push_back(buyButton);
  widgets.push_back(new button(290, 313, 64, 32, RECRUIT_ID_CANCEL, "iCN6432.def", 0, 1, 0, kKeyEscape));
  // Runs to the last used slot, so the portrait index stays equal to the index in owner.kinds even
  // when a slot in between is empty.
  const int shown = owner.OfferedKinds();
  for (int i = 0; i < shown; ++i)
    AddCreaturePortrait(i, static_cast<int16_t>(RecruitPortraitX(shown, i)), owner.kinds[i]);
  LinkWidgets();
}

// The members for the slider, the entry, the buttons and the portraits point at widgets in this
// list as well, so they are not deleted separately.
TRecruitWindow::~TRecruitWindow() {
  for (widget* w : widgets) delete w;
  widgets.clear();
}

// Adds backdrop, picture and frame for slot i. Their ids are a base plus i, which is how
// ProcessMessage gets the slot back from a pressed frame and UpdateDisplay recolours the selected
// one.
void TRecruitWindow::AddCreaturePortrait(int i, int16_t px, int kind) {
  const type_creature& creature = CreatureRecordOrEmpty(kind);
  widgets.push_back(new bitmapBorder(px, kPortraitY, 100, 130,
                                     static_cast<int16_t>(RECRUIT_ID_FIRST_BACKDROP + i),
                                     CreatureBackgroundName(creature.faction)));
  portraits[i] = new iconWidget(px, kPortraitY, 100, 130, static_cast<int16_t>(RECRUIT_ID_FIRST_PICTURE + i),
                                IsCreatureKind(kind) ? creature.spriteName : nullptr, 0, 2, false, 0,
                                ICON_MODE_PORTRAIT);
  widgets.push_back(portraits[i]);
  // One pixel larger than the 100 by 130 picture on each side, hence px - 1 and a size of 102 by
  // 132.
  widgets.push_back(new coloredBorderFrame(static_cast<int16_t>(px - 1), kPortraitY - 1, 102, 132,
                                           static_cast<int16_t>(RECRUIT_ID_FIRST_FRAME + i),
                                           GamePaletteColour(RECRUIT_FRAME_COLOUR)));
}

// --- the manager ------------------------------------------------------------------------------------

recruitUnit::recruitUnit(type_army* target, bool town, const int offered[RECRUIT_KINDS],
                         int16_t* const counts[RECRUIT_KINDS])
    : targetArmy(target), townPurchase(town ? 1 : 0) {
  for (int i = 0; i < RECRUIT_KINDS; ++i) {
    // A kind is kept only when it is valid and has a count to draw from. Afterwards an unused slot
    // has kind -1 and a null count together, so a test of either is enough.
    kinds[i] = IsCreatureKind(offered[i]) && counts[i] ? offered[i] : -1;
    availableCounts[i] = kinds[i] < 0 ? nullptr : counts[i];
  }
  selected = 0;
  currentKind = kinds[0];
  available = availableCounts[0];
  amount = 0;
  // The first animation step waits a full interval from here.
  gRecruitAnimationTick = vorlix_getTicks() + RECRUIT_ANIMATION_MS;
  UpdateCost();
}

// A unit that goes out of scope with its window still up takes the window down itself.
recruitUnit::~recruitUnit() {
  if (window) Close();
}

std::unique_ptr<recruitUnit> recruitUnit::recruitUnitForWarMachines(type_hero& buyer, int16_t* first,
                                                                    int16_t* second, int16_t* third) {
  const int offered[RECRUIT_KINDS] = {119, 120, 121, -1};
  int16_t* const counts[RECRUIT_KINDS] = {first, second, third, nullptr};
  auto unit = std::make_unique<recruitUnit>(nullptr, false, offered, counts);
  // Set after construction, which is early enough: the constructor only looks up costs, and the
  // hero is first consulted in RefreshFigures and Purchase.
  unit->hero = &buyer;
  return unit;
}

std::unique_ptr<recruitUnit> recruitUnit::recruitUnitForDwelling(type_town& town, int dwelling) {
  // An index outside the town's dwellings is moved to the nearest valid one before it selects both
  // the creature and its pool.
  const int index = std::clamp(dwelling, 0, TOWN_DWELLINGS - 1);
  const int offered[RECRUIT_KINDS] = {GetFactionCreature(town.faction, index), -1, -1, -1};
  // Points straight into the town, so a purchase lowers the town's own pool without any copying
  // back.
  int16_t* const counts[RECRUIT_KINDS] = {&town.recruitPool[index], nullptr, nullptr, nullptr};
  auto unit = std::make_unique<recruitUnit>(&town.GetGarrisonArmy(), true, offered, counts);
  // The dwelling of a town that the current player does not own can be looked at, but
  // UpdateDisplay disables the buying controls and Purchase refuses.
  unit->readOnly = town.owner != gCurrentPlayerIndex ? 1 : 0;
  return unit;
}

// The last used slot plus one, not the number of used slots: kinds {119, -1, 121, -1} give 3.
// Loops over the portraits rely on this to reach every offered kind.
int recruitUnit::OfferedKinds() const {
  int shown = 0;
  for (int i = 0; i < RECRUIT_KINDS; ++i)
    if (kinds[i] >= 0) shown = i + 1;
  return shown;
}

void recruitUnit::UpdateCost() {
  const RecruitCost c = RecruitCostOf(currentKind);
  goldCost = c.gold;
  secondResource = c.secondResource;
  secondCost = c.secondCost;
}

// Outside a network game buying is always allowed; in one, the current player must be human.
bool recruitUnit::MayBuy() const {
  if (!gNetworkGame) return true;
  const type_player* player = CurrentPlayer();
  return player && player->IsHuman();
}

// Recomputes kind, stock, cost and maximum for a slot, with a negative index meaning the selected
// one. It does not change the selection itself, so a caller that passes another slot must bring
// the figures back to the selected one afterwards.
void recruitUnit::RefreshFigures(int index) {
  const int slot = index < 0 ? selected : std::min(index, RECRUIT_KINDS - 1);
  currentKind = kinds[slot];
  available = availableCounts[slot];
  UpdateCost();
  if (available && HasWarMachineFlag(currentKind)) {
    // A war machine's stock is not counted down over time but decided afresh here: 0 when the hero
    // already has the matching artifact, otherwise 1. This is also what lets several machines
    // share one counter.
    const int artifact = WarMachineArtifactOfCreature(currentKind);
    *available = hero && artifact >= 0 && hero->HasArtifact(artifact) ? 0 : 1;
  }
  // Writes the correction into the caller's count, not only into the display.
  if (available && *available < 0) *available = 0;
  const type_player* player = CurrentPlayer();
  const int64_t gold = player ? player->resources[RESOURCE_GOLD] : 0;
  const int64_t second = player && secondResource >= 0 ? player->resources[secondResource] : 0;
  maximum = RecruitMaximum(gold, goldCost, second, secondResource >= 0 ? secondCost : 0,
                           available ? *available : 0);
  // Only ever lowers the amount: 8 chosen with a maximum of 5 becomes 5, while 3 stays 3.
  amount = std::min(amount, maximum);
}

void recruitUnit::SetWidgetText(int32_t id, const char* text) {
  if (window) window->SendCommand(WIDGET_CMD_SET_TEXT, id, reinterpret_cast<intptr_t>(text));
}

void recruitUnit::SetEnabled(int32_t id, bool enabled) {
  if (window)
    window->SendCommand(enabled ? WIDGET_CMD_CLEAR_FLAGS : WIDGET_CMD_SET_FLAGS, id, WIDGET_DISABLED);
}

void recruitUnit::RedrawAll() {
  if (window) window->DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
}

void recruitUnit::ShowCostColumns() {
  if (!window) return;
  // Laid out for the kind shown, not only for the first: a kind chosen later that costs a second
  // resource must show it, and a gold-only one must not show the previous kind's.
  const bool second = secondResource >= 0;
  const int16_t shift = second ? 0 : RECRUIT_GOLD_ONLY_SHIFT;
  const std::pair<int32_t, int16_t> gold[] = {{RECRUIT_ID_GOLD_ICON, 74},
                                              {RECRUIT_ID_GOLD_COST, 66},
                                              {RECRUIT_ID_TOTAL_GOLD_ICON, 332},
                                              {RECRUIT_ID_TOTAL_GOLD, 324}};
  for (const auto& [id, x] : gold)
    if (widget* w = window->GetWidget(id)) w->x = static_cast<int16_t>(x + shift);
  // The second resource's icons and figures are hidden by clearing both flags, so that they
  // neither draw nor react to the mouse.
  for (int32_t id : {RECRUIT_ID_SECOND_ICON, RECRUIT_ID_TOTAL_SECOND_ICON, RECRUIT_ID_SECOND_COST,
                     RECRUIT_ID_TOTAL_SECOND})
    window->SendCommand(second ? WIDGET_CMD_SET_FLAGS : WIDGET_CMD_CLEAR_FLAGS, id,
                        WIDGET_DRAWN | WIDGET_MOUSE_SENSITIVE);
  if (second) {
    window->SendCommand(ICON_CMD_SET_FRAME, RECRUIT_ID_SECOND_ICON, secondResource);
    window->SendCommand(ICON_CMD_SET_FRAME, RECRUIT_ID_TOTAL_SECOND_ICON, secondResource);
  }
}

// Brings the figures up to date and then writes them to the widgets; without a window only the
// figures change. The slider's range is touched only on request, because the slider's own callback
// also comes through here. Callers draw the window afterwards where they need it.
void recruitUnit::UpdateDisplay(bool resetSlider, int index) {
  RefreshFigures(index);
  if (!window) return;
  SetWidgetText(RECRUIT_ID_TITLE, ToTextBuffer(RecruitTitle(currentKind)));
  char text[32];
  // Shows what would be left after the purchase: 14 in stock with 5 chosen reads 9.
  snprintf(text, sizeof text, "%d", (available ? *available : 0) - amount);
  SetWidgetText(RECRUIT_ID_AVAILABLE, text);
  const bool canSell = MayBuy() && !readOnly;
  SetEnabled(RECRUIT_ID_BUY, canSell && amount != 0 && maximum > 0);
  SetEnabled(RECRUIT_ID_MAXIMUM, canSell && maximum > 0);
  window->amountSlider->SetEnabled(canSell && maximum > 0);
  if (resetSlider) {
    // The slider is given a number of positions, and the amounts 0 to maximum make maximum + 1 of
    // them.
    window->amountSlider->Reset(maximum + 1);
    window->amountSlider->SetValue(amount);
  }
  // Multiplied in 64 bits, since cost times amount can exceed a 32-bit integer.
  goldTotal = int64_t{goldCost} * amount;
  secondTotal = int64_t{secondCost} * amount;
  snprintf(text, sizeof text, "%d", amount);
  SetWidgetText(RECRUIT_ID_AMOUNT, text);
  snprintf(text, sizeof text, "%lld", static_cast<long long>(goldTotal));
  SetWidgetText(RECRUIT_ID_TOTAL_GOLD, text);
  snprintf(text, sizeof text, "%d", goldCost);
  SetWidgetText(RECRUIT_ID_GOLD_COST, text);
  if (secondResource >= 0) {
    snprintf(text, sizeof text, "%lld", static_cast<long long>(secondTotal));
    SetWidgetText(RECRUIT_ID_TOTAL_SECOND, text);
    snprintf(text, sizeof text, "%d", secondCost);
    SetWidgetText(RECRUIT_ID_SECOND_COST, text);
  }
  ShowCostColumns();
  const uint16_t plain = GamePaletteColour(RECRUIT_FRAME_COLOUR);
  // All frames go back to the plain colour first, so only the selected one stands out after a
  // change of kind.
  for (int i = 0; i < RECRUIT_KINDS; ++i)
    window->SendCommand(BORDER_CMD_SET_COLOUR, RECRUIT_ID_FIRST_FRAME + i, plain);
  window->SendCommand(BORDER_CMD_SET_COLOUR, RECRUIT_ID_FIRST_FRAME + selected,
                      GamePaletteColour(RECRUIT_SELECTED_COLOUR));
}

int recruitUnit::Open(int priority) {
  window = new TRecruitWindow(*this);
  gpRecruitWindow = window;
  amount = 0;
  goldTotal = secondTotal = 0;
  window->SendCommand(WIDGET_CMD_PLAYER_COLOUR, RECRUIT_ID_BACKGROUND, gpGame ? gpGame->GetLocalPlayer() : 0);
  SetWidgetText(RECRUIT_ID_TITLE, ToTextBuffer(RecruitTitle(currentKind)));
  char text[16];
  snprintf(text, sizeof text, "%d", goldCost);
  SetWidgetText(RECRUIT_ID_GOLD_COST, text);
  if (secondResource >= 0) {
    snprintf(text, sizeof text, "%d", secondCost);
    SetWidgetText(RECRUIT_ID_SECOND_COST, text);
  }
  ShowCostColumns();
  if (gpMouseManager && gpMouseManager->hideCount <= 0) gpMouseManager->SetCursor(0, 0, false);
  // Runs downwards so that the last pass is for slot 0, the slot the constructor selected; the
  // figures and the slider then belong to the selected kind.
  for (int i = OfferedKinds() - 1; i >= 0; --i) UpdateDisplay(true, i);
  if (gpWindowManager) {
    // Close sends the matching clear command, so the two have to stay paired.
    gpWindowManager->SendWidgetDisableCommand(WIDGET_CMD_SET_FLAGS, kLeaveResult);
    window->SetFocusWidget(RECRUIT_ID_AMOUNT);
    gpWindowManager->AddWindow(window, -1);
    // Shown after the window: the entry keeps the screen under it from its first draw.
    window->amountEntry->SetVisible(true);
    window->amountEntry->RequestRedraw();
  }
  window->amountSlider->Reset(maximum + 1);
  SetEnabled(RECRUIT_ID_BUY, false);
  const type_player* player = CurrentPlayer();
  // Too little gold for a single one counts as nothing to sell, as do an empty stock and a missing
  // player.
  const bool none = !available || *available == 0 || !player || player->resources[RESOURCE_GOLD] < goldCost;
  if (none || !MayBuy()) {
    SetEnabled(RECRUIT_ID_BUY, false);
    SetEnabled(RECRUIT_ID_MAXIMUM, false);
  }
  RedrawAll();
  OpenBase(MANAGER_TYPE_RECRUIT, priority, "recruitManager");
  return 0;
}

// May be called repeatedly: once the window is gone, only the state is set again. The window
// leaves the window manager before it is deleted, and the global pointer is reset only if it still
// names this window.
void recruitUnit::Close() {
  if (window) {
    if (gpWindowManager) gpWindowManager->RemoveWindow(window);
    if (gpRecruitWindow == window) gpRecruitWindow = nullptr;
    delete window;
    window = nullptr;
    if (gpWindowManager) gpWindowManager->SendWidgetDisableCommand(WIDGET_CMD_CLEAR_FLAGS, kLeaveResult);
  }
  open = MANAGER_CLOSED;
}

// Turns the message into the system command that ends the modal loop, with the result both in the
// message and in the window manager. The return value tells the caller that the message now
// carries a result.
int recruitUnit::Leave(EventMessage& msg, int32_t result) {
  if (gpWindowManager) gpWindowManager->result = result;
  msg.type = INPUT_SYSTEM_COMMAND;
  msg.subtype = SYSCMD_LEAVE_WITH_RESULT;
  msg.item = kCloseItem;
  msg.value = result;
  return MSG_HANDLED_WITH_RESULT;
}

int recruitUnit::QuitRecruiting(EventMessage& msg) {
  return Leave(msg, kLeaveResult);
}

// An id without a hint clears the line, so the text disappears when the pointer leaves a button.
// Only the status line's own region is redrawn.
void recruitUnit::ShowStatusText(int32_t id) {
  const char* hint = "";
  if (id == RECRUIT_ID_MAXIMUM) hint = TextOrEmpty(HelpText(RECRUIT_HELP_MAXIMUM).status);
  if (id == RECRUIT_ID_BUY) hint = TextOrEmpty(HelpText(RECRUIT_HELP_BUY).status);
  if (id == RECRUIT_ID_CANCEL) hint = TextOrEmpty(HelpText(RECRUIT_HELP_CANCEL).status);
  if (!window) return;
  SetWidgetText(RECRUIT_ID_STATUS, ToTextBuffer(hint));
  window->DrawWidgets(false, RECRUIT_ID_STATUS_BACKGROUND, RECRUIT_ID_STATUS);
  if (gpWindowManager)
    gpWindowManager->UpdateScreenRegion(window->x + kStatusX, window->y + kStatusY, kStatusWidth,
                                        kStatusHeight);
}

void recruitUnit::StepAnimation(uint32_t now) {
  if (!window || now < gRecruitAnimationTick) return;
  // A step that is late by less than the interval keeps the rhythm; one that is later sets the
  // tick to now. After a long pause the portraits therefore go on from here instead of making up
  // the missed steps. With an interval of 100, a due tick of 1000 and now at 1030 give 1100, while
  // now at 1500 gives 1500.
  gRecruitAnimationTick += std::max<uint32_t>(now - gRecruitAnimationTick, RECRUIT_ANIMATION_MS);
  for (int i = 0; i < RECRUIT_KINDS; ++i) {
    iconWidget* picture = window->portraits[i];
    if (!picture) continue;
    if (HasWarMachineFlag(kinds[i]))
      picture->StepIdleAnimationAlt();
    else
      picture->StepIdleAnimation();
  }
  RedrawAll();
}

void recruitUnit::SetAmount(int32_t value) {
  // Keeps the amount between 0 and maximum, so callers may pass typed or stale values.
  amount = std::clamp(value, 0, std::max(maximum, 0));
  if (window) window->amountSlider->SetValue(amount);
  // The buy button follows the amount (and the permissions) here.
  UpdateDisplay(false, -1);
}

RecruitOutcome recruitUnit::Purchase() {
  // Stock or resources may have changed since the last display, so the figures are recomputed and
  // the amount lowered to the current maximum before any test.
  RefreshFigures(-1);
  if (amount <= 0 || !IsCreatureKind(currentKind) || !available || readOnly || !MayBuy())
    return RecruitOutcome::Nothing;
  type_player* player = CurrentPlayer();
  if (!player) return RecruitOutcome::Nothing;
  // The whole price in 64 bits, checked against the stock before anything is taken.
  const int64_t gold = int64_t{goldCost} * amount;
  const int64_t second = secondResource >= 0 ? int64_t{secondCost} * amount : 0;
  if (gold > player->resources[RESOURCE_GOLD] || amount > *available ||
      (secondResource >= 0 && second > player->resources[secondResource]))
    return RecruitOutcome::Nothing;
  // For creatures the whole amount is delivered or nothing; for war machines the loop below sets
  // how many were really placed. The charge and the stock follow this number and not the amount
  // asked for.
  int32_t delivered = amount;
  if (HasWarMachineFlag(currentKind)) {
    const int artifact = WarMachineArtifactOfCreature(currentKind);
    if (!hero || artifact < 0) return RecruitOutcome::Nothing;
    if (hero->backpackCount + amount > HERO_BACKPACK_SIZE) return RecruitOutcome::BackpackFull;
    // Paid for as placed: a machine with no slot to go to is neither given nor charged.
    for (delivered = 0; delivered < amount; ++delivered)
      if (!hero->AddArtifact(type_artifact_slot{artifact, -1})) break;
    if (delivered == 0) return RecruitOutcome::Nothing;
  } else {
    // The army must take the creatures before anything is charged, so a refusal leaves resources
    // and stock as they were.
    if (!targetArmy || !targetArmy->CanAccept(currentKind)) return RecruitOutcome::ArmyFull;
    if (!targetArmy->Add(currentKind, amount, -1)) return RecruitOutcome::ArmyFull;
  }
  // Reached only after delivery. The full price was compared with the 32-bit stock above, so the
  // cast back loses nothing.
  player->resources[RESOURCE_GOLD] -= static_cast<int32_t>(int64_t{goldCost} * delivered);
  if (secondResource >= 0)
    player->resources[secondResource] -= static_cast<int32_t>(int64_t{secondCost} * delivered);
  *available = static_cast<int16_t>(*available - delivered);
  return RecruitOutcome::Bought;
}

int recruitUnit::Buy(EventMessage& msg) {
  const int offered = OfferedKinds();
  // With a single kind on offer, the buy button at amount 0 simply closes the window as a cancel
  // would.
  if (amount == 0 && offered == 1) return Leave(msg, RECRUIT_ID_CANCEL);
  const RecruitOutcome outcome = Purchase();
  if (outcome == RecruitOutcome::BackpackFull) {
    ShowOkBox(GeneralText(RECRUIT_TEXT_BACKPACK_FULL));
    return MSG_HANDLED;
  }
  if (outcome == RecruitOutcome::ArmyFull) {
    // The town has its own text for a full army; elsewhere the message names the creature. Either
    // way the window stays open with the amount kept, so the player can choose again.
    std::string text = GeneralText(RECRUIT_TEXT_TOWN_ARMY_FULL);
    if (!townPurchase)
      text = FormatGeneralText(RECRUIT_TEXT_ARMY_FULL, {GetCreatureName(currentKind, amount)});
    ShowOkBox(text);
    return MSG_HANDLED;
  }
  amount = 0;
  if (window) window->amountSlider->SetValue(0);
  SetEnabled(RECRUIT_ID_BUY, false);
  if (offered == 1) return Leave(msg, RECRUIT_ID_BUY);
  // With several kinds on offer the window stays open, so stock, maximum and slider are set up
  // again for the same kind.
  UpdateDisplay(true, selected);
  if (gpAdvManager) gpAdvManager->UpdateBottomView(false, true, true);
  RedrawAll();
  return MSG_HANDLED;
}

int recruitUnit::ProcessMessage(EventMessage& msg) {
  // Both ways of being interrupted are tested before any input, and they leave without buying,
  // whatever amount is chosen.
  if (gNormalDialogHooks.turnTimeExpired && gNormalDialogHooks.turnTimeExpired()) return QuitRecruiting(msg);
  if (gNetworkGame && gWindowHooks.pollNetworkMessage && gWindowHooks.pollNetworkMessage())
    return QuitRecruiting(msg);
  StepAnimation(vorlix_getTicks());
  if (!window) return MSG_HANDLED;
  const bool right = (msg.flags & FLAG_RIGHT_BUTTON_COMMAND) != 0;
  if (msg.type == INPUT_NONE) {
    // Nothing waiting in the input: the window stands ready for the person.
    AutopilotStage("recruit");
    return MSG_HANDLED;
  }
  if (msg.type == INPUT_MOUSE_MOVE) {
    // The widgets the window manager offers the move to write their id over the position: read it first.
    const int32_t mouseX = msg.subtype, mouseY = msg.item;
    if (gpWindowManager) gpWindowManager->ProcessMessage(msg);
    const int32_t id = window->WidgetIdAt(mouseX, mouseY);
    // The status line is rewritten only when the widget under the pointer changes, not on every
    // mouse move.
    if (id != lastHoverId_) {
      lastHoverId_ = id;
      ShowStatusText(id);
    }
    return MSG_HANDLED;
  }
  if (msg.type != INPUT_COMMAND) return MSG_HANDLED;
  if (msg.subtype == WIDGET_NOTE_PRESSED || msg.subtype == WIDGET_NOTE_RIGHT_PRESSED) {
    if (msg.item == RECRUIT_ID_AMOUNT && !right) {
      SetAmount(ParseRecruitAmount(window->amountEntry->text.c_str(), maximum));
    } else if (msg.item >= RECRUIT_ID_FIRST_FRAME && msg.item < RECRUIT_ID_FIRST_FRAME + RECRUIT_KINDS) {
      const int i = msg.item - RECRUIT_ID_FIRST_FRAME;
      if (kinds[i] < 0) return MSG_HANDLED;
      // A left press on another portrait selects it and starts again from amount 0, since the old
      // amount was limited by the other kind's cost and stock. A left press on the selected one,
      // or a right press on any, shows the creature's details instead.
      if (!right && i != selected) {
        selected = i;
        currentKind = kinds[i];
        amount = 0;
        window->amountSlider->SetValue(0);
        SetEnabled(RECRUIT_ID_BUY, false);
        UpdateDisplay(true, i);
      } else {
        auto view = TViewArmyWindow::ConstructForCreatureType(kinds[i], !right);
        if (right) {
          if (gpWindowManager) gpWindowManager->WaitForClick(view.get());
        } else {
          view->DoModal();
        }
      }
    }
    RedrawAll();
    return MSG_HANDLED;
  }
  if (msg.subtype == WIDGET_NOTE_CLICKED && !right) {
    if (msg.item == RECRUIT_ID_MAXIMUM) {
      SetAmount(maximum);
      RedrawAll();
    } else if (msg.item == RECRUIT_ID_CANCEL) {
      amount = 0;
      SetEnabled(RECRUIT_ID_BUY, false);
      return Leave(msg, RECRUIT_ID_CANCEL);
    } else if (msg.item == RECRUIT_ID_BUY) {
      return Buy(msg);
    }
  }
  return MSG_HANDLED;
}

// The value is clamped as in SetAmount but not written back to the slider, which is where it came
// from. The callback draws the window itself, as UpdateDisplay only sets the widgets.
void RecruitSliderChanged(int32_t value, heroWindow*) {
  if (!gpRecruitWindow) return;
  recruitUnit& unit = gpRecruitWindow->unit;
  unit.amount = std::clamp(value, 0, std::max(unit.maximum, 0));
  unit.UpdateDisplay(false, -1);
  gpRecruitWindow->DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
}

// Without a manager chain there is nothing to run the window in, so the call counts as cancelled.
int RunRecruitment(recruitUnit& unit) {
  if (!gpManagerChain) return RECRUIT_ID_CANCEL;
  return RunManagerModal(&unit);
}

void RecruitOutsideDwelling(type_town& town) {
  // One kind only, drawing on the town's separate outside count rather than on a dwelling's pool.
  // The count is changed in place.
  const int kinds[RECRUIT_KINDS] = {town.outsideCreature, -1, -1, -1};
  int16_t* const counts[RECRUIT_KINDS] = {&town.outsideGrowth, nullptr, nullptr, nullptr};
  recruitUnit unit(&town.GetGarrisonArmy(), true, kinds, counts);
  RunRecruitment(unit);
}

// --- the map's hooks --------------------------------------------------------------------------------

namespace {

// Brings a map count into the range of the 16-bit pools: 40000 becomes 32767 and a negative count
// 0.
int16_t ToCount(int32_t count) {
  return static_cast<int16_t>(std::clamp<int32_t>(count, 0, std::numeric_limits<int16_t>::max()));
}

// The map keeps 32-bit counts while the unit works on 16-bit ones, so the counts are copied into
// local pools, sold from there and copied back once the window has closed. Slots without a kind
// keep their count. The pools are declared before the unit because it holds pointers to them.
void RecruitAtMapDwelling(type_hero& buyer, const int32_t offered[4], int32_t counts[4], bool foreign) {
  int16_t pools[RECRUIT_KINDS];
  int kinds[RECRUIT_KINDS];
  int16_t* pointers[RECRUIT_KINDS];
  for (int i = 0; i < RECRUIT_KINDS; ++i) {
    kinds[i] = offered[i];
    pools[i] = ToCount(counts[i]);
    pointers[i] = &pools[i];
  }
  recruitUnit unit(&buyer.army, false, kinds, pointers);
  // A foreign dwelling can be viewed, but nothing can be bought there.
  unit.readOnly = foreign ? 1 : 0;
  RunRecruitment(unit);
  for (int i = 0; i < RECRUIT_KINDS; ++i)
    if (offered[i] >= 0) counts[i] = pools[i];
}

void RecruitAtWarMachineFactory(type_hero& buyer) {
  // All three machines share this one counter. That works because RefreshFigures rewrites it for
  // the kind being shown, and Purchase refreshes before it reads it.
  int16_t stock = WAR_MACHINE_FACTORY_STOCK;
  auto unit = recruitUnit::recruitUnitForWarMachines(buyer, &stock, &stock, &stock);
  RunRecruitment(*unit);
}

}  // namespace

// Until this has run, the map's dwelling and war machine visits do not reach the two functions
// above, which are private to this file.
void InstallRecruitHooks() {
  gCreatureVisitServices.recruitUnit = RecruitAtMapDwelling;
  gVisitServices.runWarMachineRecruit = RecruitAtWarMachineFactory;
}
