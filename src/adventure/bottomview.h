// The bottom status panels: the 176 x 166 panel below the radar shows one view at a time (new day or
// week, kingdom, selected hero, selected town, another player's turn, a resource gained, a message).
// The adventure manager chooses the view (advManager::UpdateBottomView, bottomview.cpp); each view is a
// sub-window that builds its widgets into the adventure window and takes them out again when it is
// replaced. The adventure window owns the current panel.
//
// Requests carry an expiry on the tick source, compared by signed difference so that the counter may
// wrap. Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "shell/dialogbox.h"

class iconWidget;
class textWidget;
class widget;
struct type_army;

enum : int32_t {
  BOTTOM_PANEL_BY_STATE = 0,
  BOTTOM_PANEL_NEW_TURN = 1,
  BOTTOM_PANEL_KINGDOM = 2,
  BOTTOM_PANEL_HERO = 3,
  BOTTOM_PANEL_TOWN = 4,
  BOTTOM_PANEL_ENEMY_TURN = 5,
  BOTTOM_PANEL_RESOURCE_MESSAGE = 6,
  BOTTOM_PANEL_MESSAGE = 7,
  BOTTOM_PANEL_FROZEN = 8,
};
constexpr uint32_t BOTTOM_PANEL_MESSAGE_MS = 5000;
constexpr uint32_t BOTTOM_PANEL_CYCLE_MS = 3000;
constexpr int32_t BOTTOM_PANEL_WIDTH = 176;
constexpr int32_t BOTTOM_PANEL_HEIGHT = 166;
constexpr int32_t BOTTOM_PANEL_Y = 400;
constexpr int32_t BOTTOM_PANEL_RIGHT_MARGIN = 186;  // x = enlarged width - 186
constexpr int32_t BOTTOM_PANEL_ID_BACKGROUND = 2000;
constexpr int32_t BOTTOM_PANEL_ID_ENEMY_BACKGROUND = 2190;
constexpr int32_t BOTTOM_PANEL_ID_MESSAGE = 2100;
constexpr int32_t BOTTOM_PANEL_ID_FIRST_ARMY = 2011;
constexpr uint32_t BOTTOM_PANEL_NEW_TURN_STEP_MS = 100;
constexpr uint32_t BOTTOM_PANEL_HOURGLASS_STEP_MS = 50;

// The rules the panels show by, as plain functions.
// Whether a request made to expire at `expiry` has run out at `now` (signed difference, wrap-safe).
bool BottomRequestExpired(uint32_t now, uint32_t expiry);
// A primary skill as the hero panel shows it: at most 99; 0 or less shows 0 for attack and defence
// (index 0, 1) and 1 for power and knowledge (2, 3).
int BottomPanelSkillValue(int index, int value);
// A stack's count: "%d", or the thousands with "k" from 10000 on.
std::string BottomPanelCountText(int32_t count);
// The y of the i-th of n resource icons of the resource silo (one at 81; two at 75 and 87).
int32_t SiloIconY(int index, int count);
// The hourglass's target frame for an effort of 1000 + the heroes' movement of a new day and the movement
// left: (frames - 1) x the share of the heroes' movement spent; the last frame when the heroes have no
// movement to spend; 0 without frames.
int HourglassTargetFrame(int frames, int32_t effort, int32_t left);
// The sprite of the new-turn panel for the date: "NewWeek<week>.def" on day 1 of any week but the first
// week of the first month, else "NewDay.def".
std::string NewTurnSpriteName(int month, int week, int day);

class type_bottom_view_window : public TSubWindow {
 public:
  // The panel's rectangle at (enlarged width - 186, 400), 176 x 166, in the parent window.
  explicit type_bottom_view_window(heroWindow* parent);
  // Every widget of the panel out of the parent's drawing list and deleted.
  ~type_bottom_view_window() override;
  // The panel's timed step, run from the adventure manager's idle step; the base does nothing.
  virtual void TimedUpdate();
  // Draws the panel's widgets (lowest to highest id) and, with update screen, copies its rectangle.
  void Draw(bool updateScreen);
  // The widget of the panel with the id, null when none (tests and the dump).
  widget* Find(int32_t id) const;

 protected:
  // A widget joins the panel at a point relative to the panel's corner (its id range grows).
  template <typename W>
  W* Add(W* w) {
    AddWidget(w);
    return w;
  }
  void AddWidget(widget* w);
  int32_t X(int32_t dx) const { return x + dx; }
  int32_t Y(int32_t dy) const { return y + dy; }
  // The army strip of the hero and town panels: ids from 2011.
  void AddArmyStrip(const type_army& army);
  textWidget* AddText(int32_t dx, int32_t dy, int32_t w, int32_t h, const std::string& text, const char* font,
                      int32_t colour, int32_t id, int32_t alignment);
  iconWidget* AddIcon(int32_t dx, int32_t dy, int32_t w, int32_t h, int32_t id, const char* sprite, int32_t frame);
  void AddBackground(const char* name, int32_t id);
};

class TBottomViewNewTurn : public type_bottom_view_window {
 public:
  explicit TBottomViewNewTurn(heroWindow* parent);
  // One animation frame every 100 ms until the last frame of group 0.
  void TimedUpdate() override;

  iconWidget* icon = nullptr;
  textWidget* text = nullptr;
  int32_t counter = 0;
  uint32_t lastStep = 0;
};

class TBottomViewResourceMessage : public type_bottom_view_window {
 public:
  TBottomViewResourceMessage(heroWindow* parent, const std::string& message, int resource, int32_t amount);
};

class TBottomViewMessage : public type_bottom_view_window {
 public:
  TBottomViewMessage(heroWindow* parent, const std::string& message);
};

class TBottomViewHero : public type_bottom_view_window {
 public:
  TBottomViewHero(heroWindow* parent, int hero);
};

class TBottomViewTown : public type_bottom_view_window {
 public:
  TBottomViewTown(heroWindow* parent, int town);
};

class TBottomViewKingdom : public type_bottom_view_window {
 public:
  explicit TBottomViewKingdom(heroWindow* parent);
};

class TBottomViewEnemyTurn : public type_bottom_view_window {
 public:
  explicit TBottomViewEnemyTurn(heroWindow* parent);
  // Every 50 ms: the crest of the player in turn, and for a computer player the hourglass that fills as
  // its heroes spend their movement.
  void TimedUpdate() override;

  iconWidget* crest = nullptr;
  iconWidget* sand = nullptr;
  iconWidget* glass = nullptr;
  int32_t shownPlayer = -1;
  int32_t effort[8] = {};
  int32_t progress = 0;
  uint32_t lastStep = 0;
};
