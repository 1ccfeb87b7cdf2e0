/*
 * Runs a modal window with two seven-slot columns: the left one edits the caller's army in place,
 * the right one is a temporary army inside the window. Slot widgets forward presses to the window,
 * which selects, swaps or joins stacks, while the command handler serves the three buttons. Each
 * change to the stacks is followed by a refresh of the affected slots and the buttons, since the
 * widgets hold copies of the state. Whatever is still on the right goes back through MoveAllStacks
 * when the window closes and again when it is destroyed.
 */
#include "town/skeletons.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "game/creature.h"
#include "game/game.h"
#include "game/texttables.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "render/sample.h"
#include "render/sdlgraph.h"
#include "render/soundmgr_linux.h"
#include "screens/creatureinfo.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/kb.h"
#include "shell/keycodes.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"
#include "town/townwidgets.h"

// Kinds 26, 27, 82, 83, 110 and 111 become 68; every other kind becomes 56 (68 too, and 56 stays 56).
const int32_t gSkeletonTransformTable[SKELETON_TABLE_KINDS] = {
    56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56,  // kinds 0..13
    56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 68, 68,  // kinds 14..27
    56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56,  // kinds 28..41
    56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56,  // kinds 42..55
    56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56,  // kinds 56..69
    56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 68, 68,  // kinds 70..83
    56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56,  // kinds 84..97
    56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 56, 68, 68,  // kinds 98..111
    56, 56, 56, 56, 56, 56,                                  // kinds 112..117
};

namespace {

constexpr const char* kSmallFont = "smalfont.fnt";
constexpr const char* kMediumFont = "medfont.fnt";
constexpr int32_t kCentred = FONT_CENTRE | FONT_MIDDLE;
constexpr int32_t kSelectionFrame = 1;
constexpr int kTextLeftLabel = 486;
constexpr int kTextRightLabel = 487;
constexpr int kTextLeftHelp = 488;
constexpr int kTextRightHelp = 489;
constexpr int kTextSelect = 482;
constexpr int kTextBecomes = 490;
constexpr int kTextStaysOne = 491;
constexpr int kTextStays = 492;
constexpr int kHelpMoveAll = 522;
constexpr int kHelpTransform = 523;
constexpr int kHelpExit = 524;

int16_t I16(int32_t v) {
  return static_cast<int16_t>(v);
}

// Tells whether transforming would alter a kind. Empty slots (negative) and kinds past the table
// give false, and so does 56, which maps to itself; 68 gives true because it maps to 56.
bool Changes(int kind) {
  return kind >= 0 && SkeletonTransformOf(kind) != kind;
}

}  // namespace

int32_t SkeletonTransformOf(int kind) {
  // Guards the table index: -1 or 118 comes back unchanged.
  if (kind < 0 || kind >= SKELETON_TABLE_KINDS) return kind;
  return gSkeletonTransformTable[kind];
}

namespace {

// The target slot for a stack of a kind: the one already holding the kind (so that stacks of one kind
// come back as one), else the same slot when it is empty, else the first empty one; -1 for none.
int PlaceFor(const type_army& target, int kind, int slot) {
  // A matching kind wins even when the same slot is free: a stack of kind 3 from slot 5 goes to
  // slot 1 if the target holds kind 3 there.
  for (int t = 0; t < ARMY_SLOTS; ++t)
    if (target.kind[t] == kind) return t;
  if (target.kind[slot] < 0) return slot;
  for (int t = 0; t < ARMY_SLOTS; ++t)
    if (target.kind[t] < 0) return t;
  return -1;
}

}  // namespace

void MoveAllStacks(type_army& target, type_army& source) {
  for (int i = 0; i < ARMY_SLOTS; ++i) {
    // Read before the slot is cleared below, because the search, the retry and the final Add need
    // the old kind.
    const int kind = source.kind[i];
    if (kind < 0) continue;
    int place = PlaceFor(target, kind, i);
    if (place < 0) {
      // Only an army with two stacks of one kind can be full here: join them to make room.
      target.MergeSameKinds();
      place = PlaceFor(target, kind, i);
    }
    // Without a place the source slot is left untouched, so the stack is not lost.
    if (place < 0) continue;
    // A different kind at this place means the slot was empty. Its count is reset before the Add,
    // so that a leftover number there cannot join the new stack.
    if (target.kind[place] != kind) {
      target.kind[place] = kind;
      target.count[place] = 0;
    }
    // A negative count adds nothing, though the source slot is still emptied.
    target.Add(kind, std::max(source.count[i], 0), place);
    source.kind[i] = -1;
    source.count[i] = 0;
  }
}

type_transformer_slot::type_transformer_slot(int16_t x, int16_t y, int16_t id, int c, int s,
                                             type_skeleton_window& window)
    : iconWidget(x, y, 58, 64, id, "twcrport.def", 0, 0, false, 0, ICON_MODE_CORNER),
      column(c),
      slot(s),
      owner(window) {}

// Reacts to the press and lets the release pass; the window decides what the click means, as it
// depends on the earlier selection.
bool type_transformer_slot::OnClick(bool pressed, bool rightButton) {
  if (!pressed) return false;
  owner.OnSlotClick(column, slot, rightButton);
  return true;
}

type_skeleton_window::type_skeleton_window(type_army& army)
    : CAdvPopup((vorlix_getEnlargedWidth() - ORIGINAL_SCREEN_WIDTH) / 2 + 100, 67, 600, 485,
                WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW) {
  // Both pointers must be set before the slots are filled at the end of the constructor, because
  // UpdateSlot reads the stacks through them. The caller's army has to outlive the window.
  armies[0] = &army;
  armies[1] = &right;
  WidgetMaker make(*this);
  auto* background = make.Bitmap(0, 0, 600, 485, nextId_++, "SkTrnBk.pcx");
  if (gpGame) background->SetPlayerColour(gpGame->GetLocalPlayer());
  make.Text(25, 21, 257, 18, nextId_++, kSmallFont, 1, kCentred, GeneralText(kTextLeftLabel));
  make.Text(320, 21, 257, 18, nextId_++, kSmallFont, 1, kCentred, GeneralText(kTextRightLabel));
  make.Text(25, 55, 257, 42, nextId_++, kMediumFont, 1, kCentred, GeneralText(kTextLeftHelp));
  make.Text(320, 55, 257, 42, nextId_++, kMediumFont, 1, kCentred, GeneralText(kTextRightHelp));
  AddSlots(0, 45, 109);
  AddSlots(1, 334, 109);
  moveAllButton = make.Button(146, 416, 64, 32, nextId_++, "AltArmy.def", 0);
  SetHelpRow(moveAllButton, kHelpMoveAll);
  transformButton = make.Button(269, 416, 64, 32, nextId_++, "AltSacr.def", 0);
  SetHelpRow(transformButton, kHelpTransform);
  exitButton = make.Button(392, 416, 64, 32, nextId_++, "iCancel.def", kKeyEscape);
  // Return closes the window as Escape does.
  exitButton->hotKeys.push_back(kKeyReturn);
  SetHelpRow(exitButton, kHelpExit);
  status = make.Text(8, 459, 585, 19, nextId_++, kSmallFont, 1, kCentred, "");
  LinkWidgets();
  // Nothing is selected at the start, so the marks are hidden while the slots take their first
  // contents.
  for (int c = 0; c < 2; ++c)
    for (int s = 0; s < ARMY_SLOTS; ++s) {
      ShowWidget(marks[7 * c + s], false);
      UpdateSlot(c, s);
    }
  UpdateButtons();
}

type_skeleton_window::~type_skeleton_window() {
  // Covers endings that did not pass through ForceClose; after that call the right column is
  // normally empty and this does nothing.
  MoveAllStacks(*armies[0], right);
  for (size_t i = 0; i < samples.size(); ++i) {
    // The two vectors run in parallel. Asking whether the channel still plays this very sample
    // avoids stopping another sound that has since taken the channel.
    if (ChannelPlaysSample(channels[i], samples[i]))
      StopSample(samples[i], channels[i]);
    else if (!gKeepSamples)
      ResourceManager::Release(samples[i]);
  }
  DeleteWindowWidgets(*this);
}

void type_skeleton_window::AddSlots(int column, int32_t x, int32_t y) {
  WidgetMaker make(*this);
  for (int s = 0; s < ARMY_SLOTS; ++s) {
    // Slots 0 to 5 form two rows of three and slot 6 sits under the middle. In the left column (x
    // 45, y 109), slot 4 lands at 45 + 83 = 128 and 109 + 98 = 207, and slot 6 at 128 and 305.
    const int32_t sx = s == 6 ? x + 83 : x + 83 * (s % 3);
    const int32_t sy = s == 6 ? y + 196 : y + 98 * (s / 3);
    // Both columns share the widget arrays, seven entries apiece: column 1, slot 2 is entry 9.
    const int i = 7 * column + s;
    portraits[i] = make.Keep(new (std::nothrow)
                                 type_transformer_slot(I16(sx), I16(sy), I16(nextId_++), column, s, *this));
    marks[i] = make.Icon(sx, sy, 58, 64, nextId_++, "twcrport.def", kSelectionFrame);
    // The mark covers the portrait exactly, so it must be left out of hit testing for clicks to
    // reach the portrait.
    marks[i]->flags |= WIDGET_NO_HIT_TEST;
    counts[i] = make.Text(sx - 5, sy + 68, 66, 16, nextId_++, kSmallFont, 1, kCentred, "");
  }
}

widget* type_skeleton_window::GetStatusBar() {
  return status;
}

void type_skeleton_window::Redraw() {
  // Calls made while the window is not shown draw nothing.
  if (shown) DrawWidgets(true, WIDGET_ID_LOWEST, WIDGET_ID_HIGHEST);
}

void type_skeleton_window::UpdateSlot(int column, int slot) {
  const int i = 7 * column + slot;
  const type_army& army = *armies[column];
  const int kind = army.kind[slot];
  const int32_t count = army.count[slot];
  // Either sign of emptiness is enough: no kind, or no creatures left. The old hints are removed
  // as well, or they would still name the stack that has gone.
  if (kind < 0 || count <= 0) {
    // The portrait stays under the pointer (hidden from sight) so that an empty slot can take a stack.
    portraits[i]->flags &= static_cast<uint16_t>(~WIDGET_DRAWN);
    ShowWidget(counts[i], false);
    for (widget* w : {static_cast<widget*>(portraits[i]), static_cast<widget*>(marks[i]),
                      static_cast<widget*>(counts[i])})
      w->SetHelpTexts(nullptr, nullptr, false);
    return;
  }
  const char* name = CreatureName(kind, count);
  std::string hint;
  // The left column invites a selection; the right one foretells the result of transforming, with
  // a separate wording when a single creature stays as it is.
  if (column == 0) {
    hint = FormatGeneralText(kTextSelect, {name});
  } else if (!Changes(kind)) {
    hint = FormatGeneralText(count == 1 ? kTextStaysOne : kTextStays, {name});
  } else {
    hint = FormatGeneralText(kTextBecomes, {name, CreatureName(SkeletonTransformOf(kind), count)});
  }
  // Creature pictures start at frame 2 of the sheet, so kind 56 shows frame 58; frame 1 is the
  // selection mark.
  portraits[i]->SetFrame(kind + 2);
  portraits[i]->flags |= WIDGET_DRAWN;
  char text[16];
  snprintf(text, sizeof text, "%d", count);
  counts[i]->SetText(text);
  ShowWidget(counts[i], true);
  portraits[i]->SetHelpTexts(hint.c_str(), nullptr, true);
  marks[i]->SetHelpTexts(hint.c_str(), nullptr, true);
  const std::string countHint = std::to_string(count) + " " + name;
  counts[i]->SetHelpTexts(countHint.c_str(), nullptr, true);
}

// Transform needs at least one non-empty stack on the right whose kind would change; the move
// button needs creatures on the left.
void type_skeleton_window::UpdateButtons() {
  bool transform = false;
  for (int s = 0; s < ARMY_SLOTS; ++s)
    if (right.count[s] > 0 && Changes(right.kind[s])) transform = true;
  EnableWidget(transformButton, transform);
  EnableWidget(moveAllButton, armies[0]->GetTotalCount() > 0);
}

// The first left click selects a slot, and a left click on another slot completes the move. A
// right click, or a second left click on the selected slot, opens the creature's window instead
// and keeps the selection.
void type_skeleton_window::OnSlotClick(int column, int slot, bool rightButton) {
  const bool same = column == selectedColumn && slot == selectedSlot;
  if (!rightButton && !same) {
    // Even an empty slot can be selected first; the next click then swaps the other slot's stack
    // into it.
    if (selectedColumn < 0) {
      selectedColumn = column;
      selectedSlot = slot;
      ShowWidget(marks[7 * column + slot], true);
      Redraw();
      return;
    }
    type_army& from = *armies[selectedColumn];
    type_army& to = *armies[column];
    // Equal kinds are joined, so 10 and 5 become 15 in the clicked slot. The test for a real kind
    // keeps two empty slots, equal at -1, out of this branch.
    if (from.kind[selectedSlot] >= 0 && from.kind[selectedSlot] == to.kind[slot]) {
      to.Add(to.kind[slot], std::max(from.count[selectedSlot], 0), slot);
      from.kind[selectedSlot] = -1;
      from.count[selectedSlot] = 0;
    } else {
      from.SwapSlot(selectedSlot, to, slot);
    }
    // The mark and the slot refresh need the old selection, so it is reset after them.
    ShowWidget(marks[7 * selectedColumn + selectedSlot], false);
    UpdateSlot(selectedColumn, selectedSlot);
    UpdateSlot(column, slot);
    selectedColumn = selectedSlot = -1;
    UpdateButtons();
    Redraw();
    return;
  }
  const type_army& army = *armies[column];
  if (army.kind[slot] < 0 || army.count[slot] <= 0) return;
  ShowCreatureKindWindow(army.kind[slot], rightButton);
  Redraw();
}

void type_skeleton_window::Transform() {
  for (int s = 0; s < ARMY_SLOTS; ++s) {
    const int kind = right.kind[s];
    // Changes also rejects negative kinds and those past the table, which bounds the creature
    // table lookup below.
    if (right.count[s] <= 0 || !Changes(kind)) continue;
    char name[32];
    // The sound belongs to the old kind, so its name is built before the kind is replaced.
    snprintf(name, sizeof name, "%skill.82M", gCreatureTable[kind].soundPrefix);
    if (sample* death = ResourceManager::GetSample(name)) {
      samples.push_back(death);
      channels.push_back(PlaySample(death, -1));
    }
    // The count stays. Kind 26 becomes 68, and pressing again turns that 68 into 56. Stacks that
    // end up alike keep their own slots until they are moved back.
    right.kind[s] = SkeletonTransformOf(kind);
    UpdateSlot(1, s);
  }
  UpdateButtons();
  Redraw();
}

void type_skeleton_window::MoveAllRight() {
  MoveAllStacks(right, *armies[0]);
  if (selectedColumn >= 0) ShowWidget(marks[7 * selectedColumn + selectedSlot], false);
  selectedColumn = selectedSlot = -1;
  // A stack may land in a slot other than its own, so both columns are refreshed in full.
  for (int c = 0; c < 2; ++c)
    for (int s = 0; s < ARMY_SLOTS; ++s) UpdateSlot(c, s);
  UpdateButtons();
  Redraw();
}

int type_skeleton_window::ForceClose(EventMessage& msg) {
  // Returns the stacks before the message is rewritten into a close command, so the army is
  // complete once the dialog ends.
  MoveAllStacks(*armies[0], right);
  msg.type = INPUT_COMMAND;
  msg.subtype = WIDGET_NOTE_CLOSE;
  msg.item = 10;
  if (gpWindowManager) gpWindowManager->result = 0;
  return MSG_HANDLED_WITH_RESULT;
}

int type_skeleton_window::WindowHandler(EventMessage& msg) {
  // The base class goes first, and an answer from it ends the handling; right-button clicks are
  // then left alone.
  if (const int answer = CAdvPopup::WindowHandler(msg)) return answer;
  if (msg.type != INPUT_COMMAND || msg.subtype != WIDGET_NOTE_CLICKED ||
      (msg.flags & FLAG_RIGHT_BUTTON_COMMAND))
    return MSG_NOT_HANDLED;
  if (msg.item == moveAllButton->id) {
    MoveAllRight();
  } else if (msg.item == transformButton->id) {
    Transform();
  } else if (msg.item == exitButton->id) {
    return ForceClose(msg);
  } else {
    return MSG_NOT_HANDLED;
  }
  return MSG_HANDLED;
}

// The window is destroyed on return, after the modal run, and its destructor hands back anything
// still in the right column.
void RunSkeletonWindow(type_army& army) {
  std::unique_ptr<type_skeleton_window> window(new (std::nothrow) type_skeleton_window(army));
  if (!window) return OutOfMemory();
  if (gpWindowManager) gpWindowManager->RunModalDialog(window.get(), DefaultDialogHandler, false);
}
