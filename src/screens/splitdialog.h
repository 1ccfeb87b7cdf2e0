// The stack split dialog: the creatures of two army slots of one kind (the source and a destination that
// is empty or holds the same kind, in the same army or another) shown side by side, their combined count
// shared with a slider or by typing either count. The hero screen, the hero trade screen and the town
// screen's garrison and visiting-hero rows use it. A hero's army never loses its last creature through
// it when the caller says that the army is a hero's.
//
// The counting rules are plain functions over a SplitCounts record (tests and the world tool apply them
// without a screen); TSplitWindow is the dialog over them.
//
// Game thread only.
#pragma once

#include <cstdint>

#include "shell/herowindow.h"

class slider;
class textEntryWidget;
class type_army;

constexpr int32_t SPLIT_WINDOW_X = 177;
constexpr int32_t SPLIT_WINDOW_Y = 20;
constexpr int32_t SPLIT_WINDOW_WIDTH = 298;
constexpr int32_t SPLIT_WINDOW_HEIGHT = 337;
// The dialog's widgets; OK and Cancel are also its results.
enum : int32_t {
  SPLIT_ID_BACKGROUND = 0,
  SPLIT_ID_TITLE = 1,
  SPLIT_ID_LEFT_CREATURE = 2,
  SPLIT_ID_RIGHT_CREATURE = 3,
  SPLIT_ID_LEFT_COUNT = 4,
  SPLIT_ID_RIGHT_COUNT = 5,
  SPLIT_ID_SLIDER = 6,
  SPLIT_ID_STATUS_BACKGROUND = 7,
  SPLIT_ID_STATUS = 8,
  SPLIT_ID_CANCEL = 30721,
  SPLIT_ID_OK = 30722,
};
// General text rows: the title and OK's hint (with the plural name), Cancel's hint.
enum : int { SPLIT_TEXT_TITLE = 257, SPLIT_TEXT_CANCEL = 258 };
// The most characters a count entry takes.
constexpr int32_t SPLIT_ENTRY_LENGTH = 10;

// The counts of one split: the total, the creatures staying in the source (left) and those in the
// destination (right), and the least each side keeps.
struct SplitCounts {
  int32_t total = 0;
  int32_t left = 0;
  int32_t right = 0;
  int8_t leftMinimum = 0;
  int8_t rightMinimum = 0;
};

// The counts at the start: left and right the slots' counts; the left minimum 1 when the source or the
// destination is a hero's army with exactly one occupied slot, the right minimum 1 when the destination
// is. The total is held to the int32 range.
SplitCounts BeginSplit(const type_army& source, int sourceSlot, const type_army& destination,
                       int destinationSlot, bool sourceIsHero, bool destinationIsHero);
// The slider's number of values: total with a left minimum, else total + 1.
int32_t SplitSliderValues(const SplitCounts& counts);
// The slider's value for the counts: right - right minimum.
int32_t SplitSliderPosition(const SplitCounts& counts);
// The slider moved: right = value + right minimum, left = total - right.
void SlideSplit(SplitCounts& counts, int32_t value);
// A count typed on one side: the text's leading number (0 without one) held to 0..total, the other side
// the rest. The minimums are left to FinishSplit.
void TypeSplitCount(SplitCounts& counts, bool rightSide, const char* text);
// OK: right held to right minimum .. total - left minimum; the destination slot takes the kind and right
// (empty, kind -1, for 0), the source keeps total - right (empty for 0).
void FinishSplit(const SplitCounts& counts, int kind, type_army& source, int sourceSlot,
                 type_army& destination, int destinationSlot);

class TSplitWindow : public CAdvPopup {
 public:
  // The dialog for a creature kind; the counts are filled by SplitCreatureStacks.
  explicit TSplitWindow(int kind);
  ~TSplitWindow() override;

  int WindowHandler(EventMessage& msg) override;
  // Entries 4 and 5 show the left and right counts; with redraw every widget is drawn again.
  void ShowCounts(bool redraw);
  // The status line for the widget under the mouse: Cancel's and OK's hints, else nothing.
  void UpdateStatusText(int32_t id);
  SplitCounts Counts() const;
  // The right entry takes the typing; both entries start drawing with the window.
  void ActivateRightEntry();

  slider* shareSlider = nullptr;
  textEntryWidget* leftEntry = nullptr;
  textEntryWidget* rightEntry = nullptr;
  int32_t total = 0;
  int32_t leftCount = 0;
  int32_t rightCount = 0;
  int8_t rightMinimum = 0;
  int8_t leftMinimum = 0;
  int32_t creatureKind = -1;

 private:
  void TakeCounts(const SplitCounts& counts);
  int32_t lastWidgetUnderMouse_ = -1;
};

// The running dialog, for the slider's callback; it keeps pointing at the last one until the next split.
extern TSplitWindow* gpSplitWindow;

// The slider's callback: the counts follow the slider's value and are shown.
void SplitSliderChanged(int32_t value, heroWindow* window);
// Runs the dialog for two slots (the destination empty or of the source's kind; the callers check) and
// applies OK's counts; Cancel, Escape and a forced close change nothing.
void SplitCreatureStacks(type_army& source, int sourceSlot, type_army& destination, int destinationSlot,
                         bool sourceIsHero, bool destinationIsHero);
