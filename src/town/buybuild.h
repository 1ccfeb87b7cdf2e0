// The buy-building dialog: one building of the town open on the town screen with its picture, title,
// description, the buildings still missing before it and its cost, with Buy and Cancel. The build menu
// opens it in its buying form, in its info-only form (Buy disabled) or, on a right press, in its
// right-click form (no buttons, shown while the button is held). Buy pays at once and leaves the building
// in the town manager's pendingBuilding; the town screen raises it once the menu has closed.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/herowindow.h"

class textWidget;
class type_town;

enum : int32_t {
  BUY_ID_BACKGROUND = 1,
  BUY_ID_PICTURE = 2,
  BUY_ID_TITLE = 3,
  BUY_ID_DESCRIPTION = 4,
  BUY_ID_REQUIREMENTS = 5,
  BUY_ID_STATUS_BAR = 6,
  BUY_ID_STATUS = 7,
  BUY_ID_BUY_FRAME = 8,
  BUY_ID_CANCEL_FRAME = 9,
  BUY_ID_CANCEL = 30721,
  BUY_ID_BUY = 30722,
};
constexpr int32_t BUY_WINDOW_X = 202;
constexpr int32_t BUY_WINDOW_Y = 40;
constexpr int32_t BUY_WINDOW_WIDTH = 395;
constexpr int32_t BUY_WINDOW_HEIGHT = 520;
constexpr int32_t BUY_REQUIREMENTS_WIDTH = 332;

// Where cost item k of n (1..7) stands in the dialog: the amount's left edge and the picture's top.
struct BuyCostPlace {
  int16_t x, y;
};
BuyCostPlace BuyCostItemPlace(int n, int k);

// The buildings the town still lacks before it can build the building, without those that a listed one
// includes (buildings 18 and 24 never hide others).
uint64_t MissingRequirements(const type_town& town, int building);
// The requirement list: the heading, a line break, then the names joined by a comma and two spaces,
// wrapped to width (a name moves to a new line, with the line's start at that name, when the line grows
// past it; widths are sums of the advances). A name that would not fit in the text's capacity (a string
// of capacity - 1 characters) is left out with all after it.
std::string WrapRequirementNames(const char* heading, const std::vector<const char*>& names, int32_t width,
                                 int32_t (*advance)(uint8_t ch, const void* context), const void* context,
                                 size_t capacity);

class TBuyBuildWindow : public CAdvPopup {
 public:
  explicit TBuyBuildWindow(int building);
  ~TBuyBuildWindow() override;

  int WindowHandler(EventMessage& msg) override;
  // Widget 5's text for the town and the building.
  void SetRequirementText(const type_town& town, int building);
  // The status line for the widget under the mouse: Buy's and Cancel's hints, else nothing.
  void ShowButtonHint(int32_t id);

  textWidget* requirementText = nullptr;
  int building;
};

// Runs the dialog for the building of the town manager's town; 1 when it was bought (the right-click
// form always answers 0).
int RunBuyBuildingDialog(int building, bool infoOnly, bool rightButton);
