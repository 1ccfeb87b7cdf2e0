// The town gate: a list picker of towns with nine rows, a scroll bar, a picture, OK and Cancel. The
// castle-gate form serves building 22 of the gate-faction's towns (the visiting hero travels at once to
// another of the player's towns with the same building and no visiting hero; the town screen then shows
// the destination); the spell form serves the town portal spell, which fills the list itself and moves
// the hero afterwards. The choice comes back as the window manager's result: a town id, or -1.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/herowindow.h"

class type_town;

constexpr int TOWN_GATE_ROWS = 9;
enum : int32_t {
  TOWN_GATE_ID_BACKGROUND = 0,
  TOWN_GATE_ID_TITLE = 1,
  TOWN_GATE_ID_SUBTITLE = 2,
  TOWN_GATE_ID_PICTURE = 3,
  TOWN_GATE_ID_FIRST_ROW = 4,
  TOWN_GATE_ID_BAR = 13,
  TOWN_GATE_ID_SLIDER = 14,
  TOWN_GATE_ID_OK = 30722,
  TOWN_GATE_ID_CANCEL = 30721,
};
// Text colours of an eligible and an ineligible row.
constexpr int32_t TOWN_GATE_ROW_COLOUR = 1;
constexpr int32_t TOWN_GATE_INELIGIBLE_COLOUR = 2;

class TTownGateWindow : public CAdvPopup {
 public:
  // The window in the spell form or the castle-gate form; it becomes gTownGateWindow. The caller
  // appends the towns offered.
  explicit TTownGateWindow(bool spellForm);
  ~TTownGateWindow() override;

  int WindowHandler(EventMessage& msg) override;
  // The slider reset for the list, the rows shown, OK off until a row is chosen, then the modal run.
  void ChooseTown();
  void UpdateRow(int row);
  void UpdateRows();
  void OnScroll(int32_t value);
  // Whether the town at index i of the list may be chosen.
  bool IsEligible(int index) const;

  std::vector<int> towns;
  int32_t scrollOffset = 0;
  int32_t selected = -1;
  uint8_t spellForm = 0;
};

// The town gate window last constructed (null once it is gone).
extern TTownGateWindow* gTownGateWindow;

// The players 0..7 on the current player's team, the current player included; 0 without a current
// player.
int CountTeamPlayers();
// The visiting hero of `from` travels to `to`'s gate (the adventure map's teleport), and `to`'s mage
// guild teaches its spells.
void MoveHeroThroughGate(type_town& from, type_town& to);
// The towns of the player's list, in list order, that the castle gate of `open` offers: of the gate's
// faction with the gate built, no visiting hero, not `open` itself.
std::vector<int> CastleGateDestinations(const type_town& open, int player);
// The town portal spell's choice among the towns: a town id, -1 when cancelled.
int32_t RunTownPortalWindow(const std::vector<int>& towns);
// Puts the town gate behind the town portal spell.
void InstallTownGateHooks();
