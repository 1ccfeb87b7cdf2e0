// The two target pop-ups of the adventure spells: an invisible full-screen window over the map whose
// only widget covers the map view. The cursor shows whether the cell under the mouse is a target; a
// click on a target closes the window with result 1, Escape or a right click cancels with 0.
#include <SDL.h>

#include <memory>

#include "adventure/advmgr.h"
#include "adventure/mapclick.h"
#include "adventure/travel.h"
#include "game/game.h"
#include "game/map.h"
#include "game/position.h"
#include "render/sdlgraph.h"
#include "shell/border.h"
#include "shell/herowindow.h"
#include "shell/manager.h"
#include "shell/mousemgr.h"
#include "platform/ticks.h"
#include "shell/vorlix.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

namespace {

constexpr int32_t kPopupWidth = 800;
constexpr int32_t kPopupHeight = 600;
constexpr int32_t kMapWidgetId = 1;
constexpr int32_t kPlainCursorSet = 0;
constexpr int32_t kSpellCursorSet = 3;
constexpr int32_t kDimensionDoorFrame = 41;
constexpr int32_t kScuttleBoatFrame = 42;
constexpr uint16_t kPlainWidgetType = 0;

// The spell's target pop-up; the two spells differ only in the target test, the cursor frame and the
// dimension door's closing on a cancel command.
class TTargetPopup : public CAdvPopup {
 public:
  // The window is centred in the enlarged width: at 1024 its x is (1024 - 800) / 2 = 112. The
  // manager's view limits are screen coordinates, hence the subtraction of x; y is 0 and needs
  // none. The result starts as cancel, so a window that ends without Close counts as no target.
  explicit TTargetPopup(int spell)
      : CAdvPopup((vorlix_getEnlargedWidth() - kPopupWidth) / 2, 0, kPopupWidth, kPopupHeight, 0), spell_(spell) {
    closeType = INPUT_COMMAND;
    closeSubtype = WIDGET_NOTE_CLOSE;
    closeResult = DIALOG_RESULT_CANCEL;
    if (gpWindowManager) gpWindowManager->result = DIALOG_RESULT_CANCEL;
    const advManager* manager = gpAdvManager;
    const int16_t left = static_cast<int16_t>(manager ? manager->mapViewLeft - x : 8);
    const int16_t top = static_cast<int16_t>(manager ? manager->mapViewTop : 8);
    const int16_t right = static_cast<int16_t>(manager ? manager->mapViewRight - x : 8 + 575);
    const int16_t bottom = static_cast<int16_t>(manager ? manager->mapViewBottom : 551);
    // The limits are inclusive, so the size adds 1: the fallback values give 583 - 8 + 1 = 576 by
    // 551 - 8 + 1 = 544.
    map_ = std::make_unique<border>(left, top, static_cast<int16_t>(right - left + 1),
                                    static_cast<int16_t>(bottom - top + 1), kMapWidgetId, kPlainWidgetType);
    widgets.push_back(map_.get());
    AddWidget(map_.get());
  }
  // map_ owns the border and the widget list holds only a plain pointer, so the border is taken
  // out before map_ frees it.
  ~TTargetPopup() override { RemoveWidget(map_.get()); }

  int WindowHandler(EventMessage& msg) override {
    // This calls CHeroWindowEx directly, not CAdvPopup's handler, and only an answer that carries
    // a result stops the handling.
    const int handled = CHeroWindowEx::WindowHandler(msg);
    if (handled == MSG_HANDLED_WITH_RESULT) return handled;
    advManager* manager = gpAdvManager;
    // Keeps the map animated under the window: whatever message arrives, the map is redrawn once a
    // tick is due.
    if (manager && manager->open == MANAGER_OPEN && advManager::AdvanceAnimationTick(vorlix_getTicks())) {
      manager->RedrawMap(false);
      manager->UpdateMapArea();
    }
    switch (msg.type) {
      case INPUT_MOUSE_MOVE:
        MouseMoved(msg.x, msg.y);
        return MSG_HANDLED;
      case INPUT_KEY_DOWN:
        if (msg.subtype == SDLK_ESCAPE) return Close(msg, 0);
        return MSG_NOT_HANDLED;
      case INPUT_RIGHT_UP:
        return Close(msg, 0);
      case INPUT_COMMAND:
        // result_ holds the verdict of the last mouse move, so a press counts only over a cell
        // already found to be a target.
        if (msg.subtype == WIDGET_NOTE_PRESSED && msg.item == kMapWidgetId && msg.value == 0 && result_ == 1)
          return Close(msg, 1);
        if (spell_ == ADV_SPELL_DIMENSION_DOOR && msg.subtype == WIDGET_NOTE_CLICKED &&
            msg.value == DIALOG_RESULT_CANCEL)
          return Close(msg, 0);
        return MSG_NOT_HANDLED;
      default:
        return MSG_NOT_HANDLED;
    }
  }

  // A forced close counts as a cancel, and both spells then return before any roll or cost.
  int ForceClose(EventMessage& msg) override { return Close(msg, 0); }

 private:
  // Judges a cell once, when the mouse enters it, and leaves it in the manager's cellUnderMouse.
  // RunScuttleBoatTarget and RunDimensionDoorTarget read their target from there after the window
  // has closed.
  void MouseMoved(int32_t mx, int32_t my) {
    advManager* manager = gpAdvManager;
    if (!manager || !manager->IsPointInMapView(mx, my)) {
      result_ = 0;
      SetCursor(0);
      // Forgetting the cell makes the next move into the view judge it afresh; otherwise a return
      // to the same cell would leave result_ at 0 over a valid target.
      if (manager) manager->mouseColumn = manager->mouseRow = -1;
      return;
    }
    int32_t column = 0, row = 0;
    MapCellOfPoint(mx, my, column, row);
    if (column == manager->mouseColumn && row == manager->mouseRow) return;
    manager->mouseColumn = column;
    manager->mouseRow = row;
    manager->cellUnderMouse = manager->GetCellUnderMouse();
    const uint32_t cell = manager->cellUnderMouse;
    const bool target = spell_ == ADV_SPELL_DIMENSION_DOOR ? IsDimensionDoorTarget(cell) : IsScuttleBoatTarget(cell);
    result_ = target ? 1 : 0;
    SetCursor(target ? (spell_ == ADV_SPELL_DIMENSION_DOOR ? kDimensionDoorFrame : kScuttleBoatFrame) : 0);
  }

  static void SetCursor(int32_t frame) {
    if (!gpMouseManager) return;
    if (gpMouseManager->cursorSet == kSpellCursorSet) frame = 0;
    gpMouseManager->SetCursor(frame, kPlainCursorSet, false);
  }

  // The result goes to the window manager because RunTargetPopupWindow reads it there, and the
  // message is rewritten in place as the close command.
  int Close(EventMessage& msg, int32_t result) {
    result_ = result;
    if (gpWindowManager) gpWindowManager->result = result;
    msg.type = INPUT_COMMAND;
    msg.subtype = WIDGET_NOTE_CLOSE;
    msg.item = 10;
    return MSG_HANDLED_WITH_RESULT;
  }

  int spell_;
  int32_t result_ = 0;
  std::unique_ptr<border> map_;
};

}  // namespace

// Land or water is not tested here: the cursor accepts both, and RunDimensionDoorTarget compares
// the terrain with the hero's boat state after the click.
bool IsDimensionDoorTarget(uint32_t position) {
  if (!gpGame) return false;
  const type_map_cell* cell = gpGame->map.GetCell(position);
  return cell && !(cell->flags & (CELL_ENTRY | CELL_BLOCKED));
}

bool IsScuttleBoatTarget(uint32_t position) {
  if (!gpGame) return false;
  const type_map_cell* cell = gpGame->map.GetCell(position);
  return cell && cell->IsEntry() && cell->objectKind == OBJECT_KIND_BOAT;
}

// Only builds the window; the caller owns it and has to run it.
std::unique_ptr<CAdvPopup> MakeTargetPopup(int spell) {
  return std::make_unique<TTargetPopup>(spell);
}

// Any result but 1, such as the cancel value set by the constructor, comes back as 0.
int32_t RunTargetPopupWindow(int spell) {
  TTargetPopup popup(spell);
  popup.RunModal(false);
  const int32_t result = gpWindowManager ? gpWindowManager->result : 0;
  if (gpMouseManager) gpMouseManager->SetCursor(0, kPlainCursorSet, false);
  return result == 1 ? 1 : 0;
}
