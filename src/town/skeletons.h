// The skeleton transformer: a town building whose window turns creatures into skeletons (kind 56, or
// kind 68 for a few kinds, which become 56 in turn). The player moves stacks from the army on the left
// into a right-hand column of the window's own and presses transform; every stack there whose kind
// changes takes the new kind with its count. Leaving (the button or a forced close) moves the right
// column back into the army, merging stacks of one kind, so no creature is ever lost.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "game/army.h"
#include "shell/herowindow.h"
#include "shell/iconwidget.h"

class button;
class sample;
class textWidget;
class type_skeleton_window;

constexpr int SKELETON_TABLE_KINDS = 118;
// The kind each creature kind 0..117 becomes.
extern const int32_t gSkeletonTransformTable[SKELETON_TABLE_KINDS];
// What the transformer makes of a kind; a kind without an entry (the war machines) stays as it is.
int32_t SkeletonTransformOf(int kind);

// Moves every stack of the source into the target: into the same slot when it is empty, else the slot
// holding the same kind, else the first empty one; the source slot is emptied. A stack that finds no
// place stays in the source.
void MoveAllStacks(type_army& target, type_army& source);

class type_transformer_slot : public iconWidget {
 public:
  type_transformer_slot(int16_t x, int16_t y, int16_t id, int column, int slot, type_skeleton_window& window);
  bool OnClick(bool pressed, bool rightButton) override;
  int column;
  int slot;
  type_skeleton_window& owner;
};

class type_skeleton_window : public CAdvPopup {
 public:
  explicit type_skeleton_window(type_army& army);
  // Moves whatever the right column still holds back into the army, stops the samples it played, then
  // deletes its widgets.
  ~type_skeleton_window() override;

  int WindowHandler(EventMessage& msg) override;
  int ForceClose(EventMessage& msg) override;
  widget* GetStatusBar() override;

  void UpdateSlot(int column, int slot);
  void UpdateButtons();
  void OnSlotClick(int column, int slot, bool rightButton);
  void Transform();
  void MoveAllRight();

  textWidget* status = nullptr;
  button* transformButton = nullptr;
  button* moveAllButton = nullptr;
  button* exitButton = nullptr;
  int32_t selectedColumn = -1;
  int32_t selectedSlot = -1;
  type_army right;
  type_army* armies[2] = {};
  type_transformer_slot* portraits[14] = {};
  iconWidget* marks[14] = {};
  textWidget* counts[14] = {};
  std::vector<sample*> samples;
  std::vector<int> channels;

 private:
  void AddSlots(int column, int32_t x, int32_t y);
  void Redraw();
  int32_t nextId_ = 100;
};

// The window on an army, run modally and destroyed.
void RunSkeletonWindow(type_army& army);
