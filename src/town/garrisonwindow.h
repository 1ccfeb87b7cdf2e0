// The garrison and join windows: two small army-exchange windows of the adventure map on one base. The
// garrison window shows a map garrison's army above the visiting hero's; the join window the creatures
// that offer to join above the hero's army. Both lend the town manager their two army strips and use its
// hover rules and stack actions (towncommands.cpp), exactly as the town screen does, with no town
// involved: the upper row is never a hero's army, so the garrison or the offer may be emptied while the
// hero keeps at least one stack. The map reads the armies, which the window changes in place.
//
// Game thread only; no town screen is open while one runs.
#pragma once

#include <cstdint>

#include "shell/herowindow.h"

class type_army;
class type_hero;
struct EventMessage;

// Widget ids of the windows (the army rows' ids are in armystrip.h; the split button is the town screen's
// 154).
enum : int32_t {
  GARRISON_ID_BACKGROUND = 148,
  GARRISON_ID_STATUS_BAR = 200,
  GARRISON_ID_STATUS = 201,
  GARRISON_ID_PICTURE = 202,
  GARRISON_ID_TITLE = 203,
  GARRISON_ID_OK = 30722,
};
constexpr int32_t GARRISON_WINDOW_WIDTH = 549;
constexpr int32_t GARRISON_WINDOW_HEIGHT = 392;
constexpr int32_t GARRISON_WINDOW_X = 125;
constexpr int32_t GARRISON_WINDOW_Y = 102;

class type_garrison_base_window : public CAdvPopup {
 public:
  // The window with its widgets, the upper row showing upperArmy under upperOwner's crest and the lower
  // row the hero's army; both rows become the town manager's strips, the selection cleared.
  type_garrison_base_window(type_hero& visitingHero, int32_t upperOwner, type_army& upperArmy);
  // Deletes the widgets and the two strips; the town manager's strip pointers are cleared.
  ~type_garrison_base_window() override;

  // The popup's handling first; then hover, presses on the rows and the portrait, the split button, and
  // right presses on the rows.
  int WindowHandler(EventMessage& msg) override;
  // The status line and action code for the message's item.
  void UpdateHoverStatus(const EventMessage& msg);
  // The manager's statusText into the status line, shown at once.
  void ShowStatusText();

  type_hero* hero;
  int32_t lastHoverItem = -1;
  int32_t lastHoverModifiers = -1;
  uint8_t joinMode = 0;

 protected:
  // Adds a widget the window deletes; a widget that could not be made ends the program.
  void Add(widget* w);
};

class TGarrisonWindow : public type_garrison_base_window {
 public:
  // The title and the garrison's picture added.
  TGarrisonWindow(type_hero& visitingHero, int32_t owner, type_army& garrison);
};

class type_monster_join_window : public type_garrison_base_window {
 public:
  // The title names the first offered stack; joinMode 1.
  type_monster_join_window(type_hero& visitingHero, type_army& offered);

 private:
  char title_[160] = {};
};

// The creature window for the hovered slot of the hovered strip, without dismissal, until a click.
void ShowHoveredStackInfo();

// The map's entry points: a hero at a garrison (the garrison's owner and army), creatures of one kind
// that offer to join (a temporary army holds them; what is left of it is dropped), and a whole army of
// offered creatures (what the person leaves stays in it). Each runs its window modally; the result stays
// in the window manager (30722 OK, 30721 closed by force).
void RunGarrisonWindow(type_hero& hero, int32_t owner, type_army& garrison);
void RunMonsterJoinWindow(type_hero& hero, int kind, int32_t count);
void RunMonsterJoinWindowForArmy(type_hero& hero, type_army& offered);
// The army a join of count creatures of kind offers: every slot empty but the slot already holding kind,
// else the first empty slot, in which a negative count counts as 0 before the offer is added.
type_army MonsterJoinArmy(int kind, int32_t count);

// The map's garrison and join services point at the windows above.
void InstallGarrisonWindowHooks();
