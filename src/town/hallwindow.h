// The build menu: the full-screen window a town's hall opens. One slot per building the faction can
// raise, each with its picture, its name on a bar whose colour tells its state, and a mark (built, not
// yet, too dear); hovering a slot describes it in the status line, pressing it opens the buy-building
// dialog (buybuild.h). The town manager fills the window (townManager::FillHallWindow) and runs it from
// the town screen (townManager::RunBuildMenu), which raises a bought building once the menu has closed.
//
// Game thread only.
#pragma once

#include <cstdint>

#include "shell/herowindow.h"

class type_town;

constexpr int HALL_SLOTS = 18;
// Widget ids: per slot i the bar 400 + i, the name 600 + i, the picture 700 + i and the mark 800 + i.
enum : int32_t {
  HALL_ID_BACKGROUND = 0,
  HALL_ID_BAR = 400,
  HALL_ID_STATUS_BAR = 501,
  HALL_ID_STATUS = 502,
  HALL_ID_TITLE = 503,
  HALL_ID_NAME = 600,
  HALL_ID_PICTURE = 700,
  HALL_ID_MARK = 800,
  HALL_ID_LEAVE = 30720,
};
// The bar's frames and the mark's frames by state.
enum : int32_t { HALL_BAR_BUILT = 0, HALL_BAR_BUYABLE = 1, HALL_BAR_POSSIBLE = 2, HALL_BAR_NEVER = 3 };
enum : int32_t { HALL_MARK_BUILT = 0, HALL_MARK_NOT_NOW = 1, HALL_MARK_TOO_DEAR = 2 };

// Per faction the number of slots and, slot by slot, the base building and the grid cell it stands on.
extern const int gHallBuildingCounts[8];
extern const int8_t gHallBuildingLists[8][HALL_SLOTS];
struct HallSlotCell {
  int8_t row;
  int8_t column;
};
extern const HallSlotCell gHallSlotCells[8][HALL_SLOTS];
// The building each slot of the menu being filled shows.
extern uint8_t gHallSlotBuildings[HALL_SLOTS];

// The building slot i of the town's faction shows: its base building moved up its chain by what the
// town has, then the faction's own rules.
int HallSlotBuilding(const type_town& town, int slot);
// The slot of a name, picture or mark widget id (the bar under the name is never hit); -1 otherwise.
int HallSlotOfWidget(int32_t id);

class THallWindow : public CAdvPopup {
 public:
  explicit THallWindow(int faction);
  ~THallWindow() override;

  // Hover texts, presses on the slots and on the resource bar, leave.
  int WindowHandler(EventMessage& msg) override;
  // The status line's text for a widget id (also the building slots' sentences).
  void ShowHoverText(int32_t id);

  int faction;
};

// The build menu being filled or run; null while none.
extern THallWindow* gHallWindow;
