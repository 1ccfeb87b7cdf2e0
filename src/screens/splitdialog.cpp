/*
 * Divides the creatures of two army slots between them: rule functions work on a SplitCounts
 * record, and a modal dialog puts a slider and two typed entries over them. SplitCreatureStacks
 * runs it: it takes the opening counts from BeginSplit, copies them into the window, sets the
 * slider to match and waits for the dialog to end. Meanwhile slider moves arrive through
 * SplitSliderChanged and typed counts through WindowHandler; both replace the window's counts and
 * show them. The armies stay untouched until OK, when FinishSplit applies the minimums and writes
 * both slots.
 */
#include "screens/splitdialog.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "game/army.h"
#include "game/creature.h"
#include "game/game.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "screens/creatureinfo.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/dialogbox.h"
#include "shell/iconwidget.h"
#include "shell/keycodes.h"
#include "shell/normaldialog.h"
#include "shell/slider.h"
#include "shell/textentry.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"

// Does not own the window: a unique_ptr in SplitCreatureStacks does. The slider's callback is a
// plain function and finds its dialog through this pointer, which is null outside a run.
TSplitWindow* gpSplitWindow = nullptr;

namespace {

constexpr int32_t kEntryColour = 4;
constexpr int32_t kTitleColour = 7;
constexpr int32_t kStatusColour = 1;
constexpr int16_t kLeftX = 20, kRightX = 177;
constexpr int16_t kStatusX = 8, kStatusY = 312, kStatusWidth = 282, kStatusHeight = 17;

// Counted on the army as it stands before the split. An army with no stacks answers false, so a
// hero's empty army gets no minimum as a destination.
bool IsHeroArmyWithOneStack(const type_army& army, bool isHero) {
  return isHero && army.CountStacks() == 1;
}

int32_t CountIn(const type_army& army, int slot) {
  return slot >= 0 && slot < ARMY_SLOTS && army.kind[slot] != ARMY_EMPTY ? std::max(0, army.count[slot]) : 0;
}

void SetSlot(type_army& army, int slot, int kind, int32_t count) {
  if (slot < 0 || slot >= ARMY_SLOTS) return;
  army.kind[slot] = count > 0 ? kind : ARMY_EMPTY;
  army.count[slot] = count > 0 ? count : 0;
}

// The leading number of a typed count, saturated; 0 when the text starts with none.
int64_t LeadingNumber(const char* text) {
  // 64 bits are enough: n is at most 2147483647 before a step, so n * 10 + 9 cannot overflow, and
  // the first value beyond the int32 range ends the loop.
  int64_t n = 0;
  for (const char* p = text ? text : ""; *p >= '0' && *p <= '9'; ++p) {
    n = n * 10 + (*p - '0');
    if (n > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  }
  return n;
}

textEntryWidget* CountEntry(int16_t x, int32_t id) {
  auto* entry = new textEntryWidget(x, 218, 101, 37, SPLIT_ENTRY_LENGTH, "99999", "bigfont.fnt", kEntryColour,
                                    FONT_CENTRE | FONT_MIDDLE, nullptr, 0, static_cast<int16_t>(id), 0,
                                    TEXT_ENTRY_FRAME_INSET, 0, 0, false);
  return entry;
}

}  // namespace

// --- the rules --------------------------------------------------------------------------------------

SplitCounts BeginSplit(const type_army& source, int sourceSlot, const type_army& destination,
                       int destinationSlot, bool sourceIsHero, bool destinationIsHero) {
  SplitCounts c;
  c.left = CountIn(source, sourceSlot);
  c.right = CountIn(destination, destinationSlot);
  // Added in 64 bits, since two int32 counts can pass the range. When the sum is cut, the left
  // side gives up the excess: 2000000000 and 1000000000 make a total of 2147483647, with
  // 1147483647 left and 1000000000 right.
  c.total =
      static_cast<int32_t>(std::min<int64_t>(int64_t{c.left} + c.right, std::numeric_limits<int32_t>::max()));
  c.right = std::min(c.right, c.total);
  c.left = c.total - c.right;
  const bool destinationKeeps = IsHeroArmyWithOneStack(destination, destinationIsHero);
  c.leftMinimum = IsHeroArmyWithOneStack(source, sourceIsHero) || destinationKeeps ? 1 : 0;
  c.rightMinimum = destinationKeeps ? 1 : 0;
  return c;
}

// With 10 creatures and no left minimum the slider has 11 values, 0 to 10. With a left minimum of
// 1 and no right minimum it has 10, and the top value 9 leaves one creature on the left.
int32_t SplitSliderValues(const SplitCounts& c) {
  return c.leftMinimum ? c.total : c.total + 1;
}

int32_t SplitSliderPosition(const SplitCounts& c) {
  return c.right - c.rightMinimum;
}

// The clamp keeps right within 0..total whatever the slider reports, and deriving left from it
// keeps the sum intact: value 3 of 10 with no right minimum gives 3 right and 7 left.
void SlideSplit(SplitCounts& c, int32_t value) {
  c.right = std::clamp<int32_t>(value + c.rightMinimum, 0, c.total);
  c.left = c.total - c.right;
}

void TypeSplitCount(SplitCounts& c, bool rightSide, const char* text) {
  // Capped before the narrowing cast. With a total of 10, typing 25 gives that side 10 and the
  // other 0; a cleared entry counts as 0.
  const int32_t typed = static_cast<int32_t>(std::min<int64_t>(LeadingNumber(text), c.total));
  if (rightSide) {
    c.right = typed;
    c.left = c.total - typed;
  } else {
    c.left = typed;
    c.right = c.total - typed;
  }
}

void FinishSplit(const SplitCounts& c, int kind, type_army& source, int sourceSlot, type_army& destination,
                 int destinationSlot) {
  // The left minimum is applied last and wins when both cannot be met: a total of 1 with both
  // minimums 1 gives right 0. Typing 10 of 10 on the right with a left minimum of 1 sends 9 and
  // keeps 1.
  const int32_t right =
      std::min<int32_t>(std::max<int32_t>(c.right, c.rightMinimum), c.total - c.leftMinimum);
  // A total of 0 with a left minimum makes the upper bound -1; this brings it back to 0.
  const int32_t kept = std::clamp<int32_t>(right, 0, c.total);
  SetSlot(destination, destinationSlot, kind, kept);
  SetSlot(source, sourceSlot, kind, c.total - kept);
}

// --- the dialog -------------------------------------------------------------------------------------

TSplitWindow::TSplitWindow(int kind)
    : CAdvPopup((vorlix_getEnlargedWidth() - 800) / 2 + SPLIT_WINDOW_X, SPLIT_WINDOW_Y, SPLIT_WINDOW_WIDTH,
                SPLIT_WINDOW_HEIGHT, WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW),
      creatureKind(kind) {
  const type_creature& c = CreatureRecordOrEmpty(kind);
  auto* background =
      new bitmapBorder(0, 0, SPLIT_WINDOW_WIDTH, SPLIT_WINDOW_HEIGHT, SPLIT_ID_BACKGROUND, "GPuCrDiv.pcx");
  background->SetPlayerColour(gpGame ? gpGame->GetLocalPlayer() : 0);
  widgets.push_back(background);
  const std::string title = FormatGeneralText(SPLIT_TEXT_TITLE, {c.pluralName.c_str()});
  widgets.push_back(new textWidget(0, 20, SPLIT_WINDOW_WIDTH, 30, ToTextBuffer(title), "bigfont.fnt",
                                   kTitleColour, SPLIT_ID_TITLE, FONT_CENTRE, 0, 0));
  const char* sprite = IsCreatureKind(kind) ? c.spriteName : nullptr;
  for (int16_t side : {kLeftX, kRightX})
    widgets.push_back(new bitmapBorder(side, 54, 100, 130, -1, CreatureBackgroundName(c.faction)));
  widgets.push_back(new iconWidget(kLeftX, 54, 100, 130, SPLIT_ID_LEFT_CREATURE, sprite, 0, 2, false, 0,
                                   ICON_MODE_PORTRAIT));
  widgets.push_back(new iconWidget(kRightX, 54, 100, 130, SPLIT_ID_RIGHT_CREATURE, sprite, 0, 2, false, 0,
                                   ICON_MODE_PORTRAIT));
  leftEntry = CountEntry(kLeftX, SPLIT_ID_LEFT_COUNT);
  rightEntry = CountEntry(kRightX, SPLIT_ID_RIGHT_COUNT);
  widgets.push_back(leftEntry);
  widgets.push_back(rightEntry);
  // Made with a single value; SplitCreatureStacks sends the real number of values and the position
  // once the counts are known.
  shareSlider = new slider(21, 194, 257, 16, SPLIT_ID_SLIDER, 1, "iGPCrDiv.def", SplitSliderChanged);
  widgets.push_back(shareSlider);
  widgets.push_back(new bitmapBorder(kStatusX, kStatusY, kStatusWidth, kStatusHeight,
                                     SPLIT_ID_STATUS_BACKGROUND, "StatBar.pcx"));
  widgets.push_back(new textWidget(kStatusX, kStatusY, kStatusWidth, kStatusHeight, "", "smalfont.fnt",
                                   kStatusColour, SPLIT_ID_STATUS, FONT_CENTRE | FONT_MIDDLE, 0, 0));
  widgets.push_back(new button(20, 263, 64, 32, SPLIT_ID_OK, "iOk6432.def", 0, 1, 1, kKeyReturn));
  widgets.push_back(new button(214, 263, 64, 30, SPLIT_ID_CANCEL, "iCancel.def", 0, 1, 1, kKeyEscape));
  LinkWidgets();
}

// The window owns what the constructor pushed. leftEntry, rightEntry and shareSlider point into
// the same list and must not be deleted on their own.
TSplitWindow::~TSplitWindow() {
  for (widget* w : widgets) delete w;
  widgets.clear();
}

void TSplitWindow::ActivateRightEntry() {
  SetFocusWidget(SPLIT_ID_RIGHT_COUNT);
  // Made visible after the focus: an entry copies the screen under it at its first draw, which must be
  // the window's own, not the screen before the window was shown.
  leftEntry->SetVisible(true);
  rightEntry->SetVisible(true);
}

SplitCounts TSplitWindow::Counts() const {
  SplitCounts c;
  c.total = total;
  c.left = leftCount;
  c.right = rightCount;
  c.leftMinimum = leftMinimum;
  c.rightMinimum = rightMinimum;
  return c;
}

void TSplitWindow::TakeCounts(const SplitCounts& c) {
  total = c.total;
  leftCount = c.left;
  rightCount = c.right;
  leftMinimum = c.leftMinimum;
  rightMinimum = c.rightMinimum;
}

// Both texts go through one local buffer, so an entry has to be done with the text when
// SendCommand returns. 16 bytes hold the longest int32, 11 characters, and its end mark.
void TSplitWindow::ShowCounts(bool redraw) {
  char text[16];
  snprintf(text, sizeof text, "%d", leftCount);
  SendCommand(WIDGET_CMD_SET_TEXT, SPLIT_ID_LEFT_COUNT, reinterpret_cast<intptr_t>(text));
  snprintf(text, sizeof text, "%d", rightCount);
  SendCommand(WIDGET_CMD_SET_TEXT, SPLIT_ID_RIGHT_COUNT, reinterpret_cast<intptr_t>(text));
  if (redraw) DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
}

// The status background is drawn again with the text, so that the old hint does not stay under the
// new one. An id other than OK and Cancel leaves the text empty and so clears the line.
void TSplitWindow::UpdateStatusText(int32_t id) {
  std::string text;
  if (id == SPLIT_ID_CANCEL) {
    text = GeneralText(SPLIT_TEXT_CANCEL);
  } else if (id == SPLIT_ID_OK) {
    text = FormatGeneralText(SPLIT_TEXT_TITLE, {CreatureRecordOrEmpty(creatureKind).pluralName.c_str()});
  }
  SendCommand(WIDGET_CMD_SET_TEXT, SPLIT_ID_STATUS, reinterpret_cast<intptr_t>(ToTextBuffer(text)));
  DrawWidgets(false, SPLIT_ID_STATUS_BACKGROUND, SPLIT_ID_STATUS);
  if (gpWindowManager)
    gpWindowManager->UpdateScreenRegion(x + kStatusX, y + kStatusY, kStatusWidth, kStatusHeight);
}

int TSplitWindow::WindowHandler(EventMessage& msg) {
  if (const int answer = CAdvPopup::WindowHandler(msg)) return answer;
  if (msg.type == INPUT_MOUSE_MOVE) {
    if (gpWindowManager) gpWindowManager->ProcessMessage(msg);
    widget* under = WidgetAt(msg.x, msg.y);
    const int32_t id = under ? under->id : -1;
    // The hint is redrawn when the pointer reaches another widget, not on each move.
    if (id != lastWidgetUnderMouse_) {
      lastWidgetUnderMouse_ = id;
      UpdateStatusText(id);
    }
    return MSG_HANDLED;
  }
  if (msg.type != INPUT_COMMAND) return MSG_HANDLED;
  if (msg.subtype == WIDGET_NOTE_PRESSED) {
    // A pressed note from a widget other than the two entries changes no count. The entries are
    // rewritten from the counts below, so a typed number beyond the total is replaced by the held
    // one.
    SplitCounts c = Counts();
    if (msg.item == SPLIT_ID_LEFT_COUNT || msg.item == SPLIT_ID_RIGHT_COUNT) {
      const bool right = msg.item == SPLIT_ID_RIGHT_COUNT;
      TypeSplitCount(c, right, (right ? rightEntry : leftEntry)->text.c_str());
      (right ? leftEntry : rightEntry)->SetActive(false);
      TakeCounts(c);
    }
    // The slider shows what it would report: right less the right minimum.
    shareSlider->SetValue(SplitSliderPosition(c));
    ShowCounts(true);
    return MSG_HANDLED;
  }
  if (msg.subtype == WIDGET_NOTE_CLICKED &&
      (msg.item == SPLIT_ID_OK || msg.item == SPLIT_ID_CANCEL || msg.item == DIALOG_RESULT_ANY))
    return MakeCloseCommand(msg);
  return MSG_HANDLED;
}

void SplitSliderChanged(int32_t value, heroWindow*) {
  TSplitWindow* w = gpSplitWindow;
  if (!w) return;
  SplitCounts c = w->Counts();
  SlideSplit(c, value);
  w->total = c.total;
  w->leftCount = c.left;
  w->rightCount = c.right;
  w->ShowCounts(true);
}

void SplitCreatureStacks(type_army& source, int sourceSlot, type_army& destination, int destinationSlot,
                         bool sourceIsHero, bool destinationIsHero) {
  if (sourceSlot < 0 || sourceSlot >= ARMY_SLOTS || destinationSlot < 0 || destinationSlot >= ARMY_SLOTS)
    return;
  const int kind = source.kind[sourceSlot];
  auto window = std::make_unique<TSplitWindow>(kind);
  // Set before the slider commands below, as are the counts, so a callback during the setup would
  // find a complete dialog.
  gpSplitWindow = window.get();
  const SplitCounts start =
      BeginSplit(source, sourceSlot, destination, destinationSlot, sourceIsHero, destinationIsHero);
  window->total = start.total;
  window->leftCount = start.left;
  window->rightCount = start.right;
  window->leftMinimum = start.leftMinimum;
  window->rightMinimum = start.rightMinimum;
  window->SendCommand(SLIDER_CMD_RESET, SPLIT_ID_SLIDER, SplitSliderValues(start));
  window->SendCommand(SLIDER_CMD_SET_VALUE, SPLIT_ID_SLIDER, SplitSliderPosition(start));
  window->ActivateRightEntry();
  window->ShowCounts(false);
  // Without a window manager no dialog runs and the armies stay as they are.
  int32_t result = DIALOG_RESULT_CANCEL;
  if (gpWindowManager) {
    gpWindowManager->RunModalDialog(window.get(), DefaultDialogHandler, false);
    result = gpWindowManager->result;
  }
  if (result == SPLIT_ID_OK)
    FinishSplit(window->Counts(), kind, source, sourceSlot, destination, destinationSlot);
  // The dialog goes with this run: nothing may reach it through the pointer afterwards.
  gpSplitWindow = nullptr;
}
