// Recruitment: the one purchase dialog through which a player buys creatures (a town's dwellings, the
// castle window, the map's dwellings and camps, a town's outer dwelling) and war machines (the map's
// factory, where they become the hero's artifacts). recruitUnit is a manager made for one purchase and
// run with RunManagerModal; its window TRecruitWindow offers up to four kinds, an amount typed, slid or
// set to the maximum, and buys: it pays the current player's gold and second resource, lowers the
// available count it was given and fills the army (or the hero's artifacts).
//
// The counting rules (costs, maximum, typed amount) are plain functions that tests and the world tool
// use without a screen; RefreshFigures and Purchase work without a window too.
//
// The quick creature panel (TRecruitQuickWindow) is the right-click view of a dwelling: the creature,
// its available count and its cost, shown until the next click.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "shell/herowindow.h"
#include "shell/manager.h"

class button;
class iconWidget;
class slider;
class textEntryWidget;
class type_army;
class type_hero;
class type_town;

constexpr int RECRUIT_KINDS = 4;
constexpr int32_t RECRUIT_WINDOW_X = 143;
constexpr int32_t RECRUIT_WINDOW_Y = 16;
constexpr int32_t RECRUIT_WINDOW_WIDTH = 485;
constexpr int32_t RECRUIT_WINDOW_HEIGHT = 395;
// How far the gold column moves right when a kind costs gold alone.
constexpr int32_t RECRUIT_GOLD_ONLY_SHIFT = 24;
// The idle animation's step.
constexpr uint32_t RECRUIT_ANIMATION_MS = 100;
// The count the factory offers of each machine (each can be bought once).
constexpr int16_t WAR_MACHINE_FACTORY_STOCK = 4000;

// The window's widgets; buy and cancel are also results.
enum : int32_t {
  RECRUIT_ID_BACKGROUND = 0,
  RECRUIT_ID_COST_LABEL = 500,
  RECRUIT_ID_GOLD_ICON = 504,
  RECRUIT_ID_SECOND_ICON = 508,
  RECRUIT_ID_GOLD_COST = 512,
  RECRUIT_ID_SECOND_COST = 516,
  RECRUIT_ID_AVAILABLE_LABEL = 520,
  RECRUIT_ID_AVAILABLE = 521,
  RECRUIT_ID_AMOUNT_LABEL = 525,
  RECRUIT_ID_AMOUNT = 526,
  RECRUIT_ID_TOTAL_LABEL = 527,
  RECRUIT_ID_TOTAL_GOLD_ICON = 528,
  RECRUIT_ID_TOTAL_SECOND_ICON = 529,
  RECRUIT_ID_TOTAL_GOLD = 530,
  RECRUIT_ID_TOTAL_SECOND = 531,
  RECRUIT_ID_MAXIMUM = 532,
  RECRUIT_ID_FIRST_PICTURE = 534,
  RECRUIT_ID_FIRST_FRAME = 538,
  RECRUIT_ID_FIRST_BACKDROP = 542,
  RECRUIT_ID_TITLE = 550,
  RECRUIT_ID_COST_BOX = 551,
  RECRUIT_ID_TOTAL_BOX = 552,
  RECRUIT_ID_AVAILABLE_BOX = 553,
  RECRUIT_ID_AMOUNT_BOX = 554,
  RECRUIT_ID_SLIDER = 559,
  RECRUIT_ID_STATUS_BACKGROUND = 560,
  RECRUIT_ID_STATUS = 561,
  RECRUIT_ID_CANCEL = 30721,
  RECRUIT_ID_BUY = 30722,
};
// The quick panel's title (its other widgets share the recruitment window's ids).
constexpr int32_t RECRUIT_QUICK_ID_TITLE = 546;
// General text rows: the title's verb, a town army without room, the available label, the cost labels,
// a hero's army without room (with the creature's name), a backpack without room.
enum : int {
  RECRUIT_TEXT_RECRUIT = 17,
  RECRUIT_TEXT_TOWN_ARMY_FULL = 18,
  RECRUIT_TEXT_AVAILABLE_COUNT = 218,
  RECRUIT_TEXT_BACKPACK_FULL = 327,
  RECRUIT_TEXT_COST_PER_TROOP = 347,
  RECRUIT_TEXT_ARMY_FULL = 426,
  RECRUIT_TEXT_AVAILABLE = 466,
  RECRUIT_TEXT_TOTAL_COST = 467,
};
// Help rows of the maximum, buy and cancel buttons.
enum : int { RECRUIT_HELP_MAXIMUM = 485, RECRUIT_HELP_BUY = 486, RECRUIT_HELP_CANCEL = 487 };
// The selection frames' game palette colours.
constexpr int RECRUIT_FRAME_COLOUR = 31;
constexpr int RECRUIT_SELECTED_COLOUR = 36;

// --- the rules ----------------------------------------------------------------------------------------

// What one creature of a kind costs: gold, and the lowest resource 0..5 other than gold that it costs
// (-1 and 0 when none).
struct RecruitCost {
  int32_t gold = 0;
  int32_t secondResource = -1;
  int32_t secondCost = 0;
};
RecruitCost RecruitCostOf(int kind);
// The most the player can buy: gold / gold cost, with a second resource also its stock / its cost, and
// at most the available count (a negative count is 0). A cost of 0 or less sets no limit of its own.
int32_t RecruitMaximum(int64_t gold, int32_t goldCost, int64_t secondStock, int32_t secondCost,
                       int32_t available);
// A typed amount: the leading decimal number of the text (a minus sign reads below 0), held to
// 0..maximum; text without a leading number reads 0.
int32_t ParseRecruitAmount(const char* text, int32_t maximum);
// The x positions of the portraits for one to four kinds.
int32_t RecruitPortraitX(int shown, int index);

class recruitUnit;

class TRecruitWindow : public heroWindow {
 public:
  // Every widget of the layout for the unit's offered kinds; the gold column moved for a gold-only kind.
  explicit TRecruitWindow(recruitUnit& unit);
  ~TRecruitWindow() override;

  // The three widgets of the portrait of kind slot i at x.
  void AddCreaturePortrait(int i, int16_t x, int kind);

  recruitUnit& unit;
  button* buyButton = nullptr;
  button* maximumButton = nullptr;
  slider* amountSlider = nullptr;
  textEntryWidget* amountEntry = nullptr;
  iconWidget* portraits[RECRUIT_KINDS] = {};
};

// The open recruitment window (one at a time), null while none.
extern TRecruitWindow* gpRecruitWindow;
// The next step of the recruitment window's and the castle window's animation (SDL ticks).
extern uint32_t gRecruitAnimationTick;

// What a purchase did.
enum class RecruitOutcome { Bought, Nothing, ArmyFull, BackpackFull };

class recruitUnit : public baseManager {
 public:
  // Up to four kinds with pointers to their available counts ((-1, null) for slots not offered), the
  // army the creatures go to and whether the purchase is a town's. Not read-only.
  recruitUnit(type_army* target, bool townPurchase, const int kinds[RECRUIT_KINDS],
              int16_t* const counts[RECRUIT_KINDS]);
  ~recruitUnit() override;

  // The war machine factory's offer: kinds 119, 120, 121 for the hero.
  static std::unique_ptr<recruitUnit> recruitUnitForWarMachines(type_hero& hero, int16_t* first,
                                                                int16_t* second, int16_t* third);
  // One dwelling 0..13 of the town: its kind and recruit pool, into the garrison hero's army (else the
  // garrison); read-only when the town is not the current player's.
  static std::unique_ptr<recruitUnit> recruitUnitForDwelling(type_town& town, int dwelling);

  // Builds and shows the window, disables the exit control beneath; answers 0.
  int Open(int priority) override;
  // Removes and deletes the window, enables the exit control again.
  void Close() override;
  int ProcessMessage(EventMessage& msg) override;

  // The current kind's costs.
  void UpdateCost();
  // Steps 1-5 of the display without the widgets: costs, the kind slot's available count (a war machine
  // the hero has counts 0, else 1), the maximum and the amount held to it. index -1: the selected one.
  void RefreshFigures(int index);
  // Every figure and control state; with resetSlider the slider gets maximum + 1 values.
  void UpdateDisplay(bool resetSlider, int index);
  // The gold column moved 24 px right and the second resource's widgets hidden for a gold-only kind;
  // for another the second resource's widgets shown with its picture.
  void ShowCostColumns();
  // The status bar's hint for a widget.
  void ShowStatusText(int32_t id);
  // The window manager's result 30720 and the leave command; answers 2.
  int QuitRecruiting(EventMessage& msg);
  // Pays and delivers the amount of the current kind (nothing for 0); refuses, taking nothing, when the
  // army has no room or the backpack would overflow.
  RecruitOutcome Purchase();
  // Whether buying is allowed to the player at the keyboard (a network game wants a human at this seat).
  bool MayBuy() const;
  // Number of kinds offered.
  int OfferedKinds() const;
  // Sets the amount (held to 0..maximum) as typing, the slider and the maximum button do, and shows it.
  void SetAmount(int32_t value);

  uint8_t readOnly = 0;
  int32_t currentKind = -1;
  int16_t* available = nullptr;
  int32_t selected = 0;
  int32_t kinds[RECRUIT_KINDS] = {-1, -1, -1, -1};
  int16_t* availableCounts[RECRUIT_KINDS] = {};
  type_hero* hero = nullptr;
  int32_t goldCost = 0;
  int32_t secondResource = -1;
  int32_t secondCost = 0;
  type_army* targetArmy = nullptr;
  uint8_t townPurchase = 0;
  int32_t maximum = 0;
  int64_t goldTotal = 0;
  int64_t secondTotal = 0;
  int32_t amount = 0;
  TRecruitWindow* window = nullptr;

 private:
  int Leave(EventMessage& msg, int32_t result);
  int Buy(EventMessage& msg);
  void SetWidgetText(int32_t id, const char* text);
  void SetEnabled(int32_t id, bool enabled);
  void RedrawAll();
  void StepAnimation(uint32_t now);
  // The widget under the mouse that the status line last described.
  int32_t lastHoverId_ = -1;
};

// The slider's callback: the amount follows the slider.
void RecruitSliderChanged(int32_t value, heroWindow* window);

// Runs a recruitment for the unit modally and answers the run's result.
int RunRecruitment(recruitUnit& unit);
// The town's outside dwelling: its creature from its own pool, no other kind, into the garrison hero's
// army (else the town's garrison), run modally.
void RecruitOutsideDwelling(type_town& town);

// --- the quick creature panel ------------------------------------------------------------------------

class TRecruitQuickWindow : public heroWindow {
 public:
  // The panel for a kind and its available count.
  TRecruitQuickWindow(int kind, int32_t availableCount);
  ~TRecruitQuickWindow() override;
};

// Shows the panel until the next click, then deletes it.
void ShowCreatureQuickInfo(int kind, const int16_t* availableCount);
// The panel of one dwelling 0..13 of the town: its kind and recruit pool.
void ShowDwellingCreatureInfo(type_town& town, int dwelling);

// Puts the recruitment window behind the map's dwellings, camps and war machine factory.
void InstallRecruitHooks();
