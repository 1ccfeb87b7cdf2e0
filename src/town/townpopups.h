// What the town screen's full-screen popups (build menu, mage guild) share: the hit test that also sees
// the resource bar's widgets, the help rows of the bar's widgets, and the run of a popup from the town
// screen with its own resource bar, which resource gifts refresh meanwhile.
//
// Game thread only.
#pragma once

#include <cstdint>

class heroWindow;
struct EventMessage;
class townManager;

// The id of the topmost widget under a screen point in the window's drawing list (the resource bar's
// widgets included), mouse-sensitive and neither disabled nor excluded from hit tests; -1 for none.
// With seeDisabled, disabled widgets count too.
int32_t PopupWidgetIdAt(heroWindow& window, int32_t screenX, int32_t screenY, bool seeDisabled = false);
// A mouse move over a popup: the id under the pointer is read first (the widgets the window manager then
// offers the move write over its position), the window manager takes the move, and when the id differs
// from `lastId` it becomes `lastId` and the answer is true: the caller shows that widget's text.
bool TakePopupMouseMove(heroWindow& window, EventMessage& msg, int32_t& lastId);
// The help table row of a resource bar widget (amounts 1001..1007, date 1008, icon areas 1009..1015);
// -1 for any other id.
int ResourceBarHelpRow(int32_t id);
// Line of "HallInfo.txt", "" while it is not loaded.
const char* HallInfoText(int line);
// Draws the popup whole, puts the town's network handler on the popup's bar, runs the popup modally, then
// gives the handler the town screen's bar again and deletes the popup's bar. The caller deletes the
// popup.
void RunTownPopup(townManager& manager, heroWindow* popup);
