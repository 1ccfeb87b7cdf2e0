// The castle window: the full-screen overview of a town's creature dwellings opened from its fort. One
// panel per dwelling level (seven), each with the dwelling's picture and name, the creatures waiting to be
// recruited, the creature on its faction's backdrop with its name and six figures; a press on a built
// dwelling's panel recruits there. Faction 5 with building 22 and an outer creature shows an eighth panel
// for it. The town manager fills the window (townManager::FillCastleWindow); the window runs modally.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "shell/herowindow.h"

class iconWidget;
class TResourceDisplay;
class townManager;
class type_town;

constexpr int CASTLE_PANELS = 8;
// Window-wide widgets.
enum : int32_t {
  CASTLE_ID_BACKGROUND = 0,
  CASTLE_ID_STATUS_BACKGROUND = 137,
  CASTLE_ID_STATUS = 138,
  CASTLE_ID_LEAVE = 30720,
};
// The first id of each per-panel row; panel p adds p.
enum : int32_t {
  CASTLE_ID_PICTURE = 1,
  CASTLE_ID_NAME = 9,
  CASTLE_ID_PRESS = 17,
  CASTLE_ID_CREATURE = 25,
  CASTLE_ID_AVAILABLE = 33,
  CASTLE_ID_ATTACK = 41,
  CASTLE_ID_DEFENCE = 49,
  CASTLE_ID_FIRST_LABEL = 57,
  CASTLE_ID_LAST_LABEL = 104,
  CASTLE_ID_DAMAGE = 105,
  CASTLE_ID_HEALTH = 113,
  CASTLE_ID_SPEED = 121,
  CASTLE_ID_GROWTH = 129,
};
// General texts of the six figures' labels (attack, defence, damage, health, speed, growth).
extern const int kCastleFigureTexts[6];
// Where panel p stands: x 394 for odd panels, y 133 x (p / 2); the seventh of a seven-panel window is
// centred at 196, 399.
void CastlePanelOffset(int panel, bool eighthPanel, int32_t& x, int32_t& y);
// A creature's damage: "a-b", or one number when both are equal.
std::string CastleDamageText(int32_t low, int32_t high);

class TCastleWindow : public CAdvPopup {
 public:
  // The window for the town manager's town; faction 5 with building 22 asks for an outer creature
  // first when it has none.
  TCastleWindow();
  ~TCastleWindow() override;

  int WindowHandler(EventMessage& msg) override;
  // Recruits from the dwelling of panel 0..6; nothing when it is not built.
  void RecruitPanel(int panel);
  // Recruits the outer creature of the eighth panel.
  void RecruitEighthPanel();
  // The status line for the widget of the message.
  void ShowHoverText(const EventMessage& msg);
  // gTextBuffer into the status line, drawn and its rectangle updated.
  void ShowStatusText();

  uint8_t eighthPanel = 0;
  TResourceDisplay* resourceBar = nullptr;
  iconWidget* creaturePictures[CASTLE_PANELS] = {};
  int32_t fortification = 7;

 private:
  // Sets "%s %d" with the available label and a count into a widget.
  void SetAvailableText(int32_t id, int32_t count);
  void StepAnimation();
};

// Runs the castle window of the town manager's town as the town screen does: filled, with a resource bar
// of its own, modal; the town screen (when open) is refreshed afterwards.
void RunCastleWindow();
