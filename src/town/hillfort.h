// The hill fort: a map object where the visiting hero upgrades the town creatures of his army for the
// difference in cost between the two kinds, the gold part scaled down for low creature levels (a level-0
// creature is upgraded free). The window lists the seven army slots with their costs and the totals, and
// upgrades one slot (its button or the keys 1 to 7) or every affordable one ("a").
//
// Game thread only; one window at a time (gpHillFortWindow).
#pragma once

#include <cstdint>

#include "shell/herowindow.h"

class type_hero;
class textWidget;

// The share of the gold cost difference paid, by creature level 0 to 6.
extern const float gHillFortUpgradeFactor[7];

enum : int32_t {
  HILL_FORT_WIDTH = 652,
  HILL_FORT_HEIGHT = 348,
  HILL_FORT_ID_BACKGROUND = 200,
  HILL_FORT_ID_STATUS = 201,
  HILL_FORT_ID_TITLE = 202,
  HILL_FORT_ID_HERO = 203,
  HILL_FORT_ID_UPGRADE_ALL = 204,
  HILL_FORT_ID_PORTRAIT = 205,   // + slot
  HILL_FORT_ID_COUNT = 212,      // + slot
  HILL_FORT_ID_GOLD_ICON = 219,  // + slot
  HILL_FORT_ID_GOLD = 226,       // + slot
  HILL_FORT_ID_SECOND_ICON = 233,
  HILL_FORT_ID_SECOND = 240,
  HILL_FORT_ID_TOTAL_ICON = 247,  // + resource
  HILL_FORT_ID_TOTAL = 254,       // + resource
  HILL_FORT_ID_UPGRADE = 261,     // + slot
  HILL_FORT_ID_OK = 30722,
};
// A slot's (and the upgrade-all button's) state.
enum : int32_t { HILL_FORT_NOT_HERE = 0, HILL_FORT_AFFORDABLE = 1, HILL_FORT_TOO_DEAR = 2 };

// The price of upgrading count creatures of a kind at a hill fort: the cost difference of the kind's
// upgrade times the count, its gold part scaled by gHillFortUpgradeFactor[level] (single precision,
// truncated); nothing at all for level 0.
void HillFortUpgradeCost(int kind, int32_t count, int32_t cost[7]);
// The same from the differences themselves (the world tool's rule): per resource difference x count,
// then the gold scaled; all 0 at level 0 (and for a level outside 0..6).
void HillFortScaleCost(int level, const int32_t difference[7], int32_t count, int32_t cost[7]);

class THillFortWindow : public heroWindow {
 public:
  struct Slot {
    char countText[10] = {};
    // Wider than a number needs: the free and not-here texts are table entries that must not be cut.
    char goldText[32] = {};
    char secondText[12] = {};
    int32_t cost[7] = {};
    int32_t second = -1;
    int32_t kind = -1;
    int32_t count = 0;
    int32_t level = 0;
    int32_t state = HILL_FORT_NOT_HERE;
  };

  // The window for the current player's selected hero.
  THillFortWindow();
  // The window for a given hero (the visit's).
  explicit THillFortWindow(type_hero* hero);
  ~THillFortWindow() override;

  // Fills the records and totals from the hero's army and updates the widgets; later (true) an empty
  // slot's button is disabled with a repaint, the first time (false) without.
  void ComputeUpgradeCosts(bool again);
  void UpgradeSlot(int slot, bool showRefusals);
  void UpgradeAll();
  void ShowSlotInfo(const EventMessage& msg);
  // true: the backgrounds take the local player's colour; false: recomputed and redrawn.
  void Refresh(bool colours);

  type_hero* hero = nullptr;
  Slot slots[7];
  int32_t totals[7] = {};
  int32_t upgradeAllState = HILL_FORT_NOT_HERE;
  textWidget* status = nullptr;

 private:
  void Build();
  void Command(int32_t subtype, int32_t id, intptr_t value);
};

extern THillFortWindow* gpHillFortWindow;
// The modal handler: 1 handled, 2 closes the dialog.
int HillFortWindowHandler(EventMessage& msg);
// The map visit: builds the window for the hero, centres it, computes, runs it modally, destroys it.
void RunHillFortWindow(type_hero& hero);
