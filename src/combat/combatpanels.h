// The battle's side panels: at the screen's edges the figures of the hero or stack under the mouse. A
// hero panel (portrait, primary skills, morale, luck, spell points) and a creature panel in two forms
// (full: portrait, attack, defence, damage, health, morale, luck, count and the last three spell
// effects; effects-only: the effects). The battle window builds two hero panels and four creature
// panels once, hidden; ShowHeroSidePanel and ShowStackSidePanel fill and show the one for the pointed
// side, HideSidePanels hides them all. The side-panel setting (0 none, 1 full, 2 effects only) chooses.
//
// What the panels show is a set of plain rules (the Panel* functions) tests reach without a screen.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/dialogbox.h"

class heroWindow;
class iconWidget;
class textWidget;
class bitmapBorder;
class type_hero;
struct type_battle_stack;

constexpr int32_t COMBAT_HERO_PANEL_FIRST_ID = 2100;
constexpr int32_t COMBAT_HERO_PANEL_LAST_ID = 2114;
constexpr int32_t COMBAT_CREATURE_PANEL_FIRST_ID = 2200;
constexpr int32_t COMBAT_CREATURE_PANEL_LAST_ID = 2217;
constexpr int32_t COMBAT_PANEL_WIDTH = 78;
constexpr int32_t COMBAT_PANEL_LEFT_X = 1;
constexpr int32_t COMBAT_PANEL_RIGHT_X = 721;
constexpr int COMBAT_PANEL_EFFECT_ICONS = 3;
// The creature panel's forms.
enum : int32_t { COMBAT_PANEL_FULL = 1, COMBAT_PANEL_EFFECTS_ONLY = 2 };

// --- the rules --------------------------------------------------------------------------------------

// A primary skill as the hero panel shows it: attack and defence 0..99, power and knowledge 1..99.
int PanelSkillValue(int skill, int value);
// The frame of a morale or luck icon: the value within -3..3, plus 3, modulo the frames; 0 for a sprite
// without frames.
int PanelMoraleFrame(int value, int frames);
// The attack a stack shows beside its kind's: a shooter shows the better of its shot and its melee.
int PanelShownAttack(const type_battle_stack& stack);
// The defence a stack shows: 0 under frenzy; 3 less on a moat hex of a siege with a moat.
int PanelShownDefence(const type_battle_stack& stack);
// "%d" or "%d-%d".
std::string PanelDamageText(int low, int high);
// The count as last shown, or the current count when none was shown.
int PanelShownCount(const type_battle_stack& stack);
// The frame of effect icon i (0..2): the last three of the effects, blank (0) where the list is shorter
// or the sprite has no frames.
int PanelEffectFrame(const std::vector<int32_t>& effects, int icon, int frames);
// The panel frame's colour: the hero's owner, or the local player's for a stack without a hero.
int PanelColour(const type_hero* hero);

// --- the panels -------------------------------------------------------------------------------------

// A panel's widgets live in the battle window's list, placed relative to the panel.
class TCombatPanel : public TSubWindow {
 public:
  TCombatPanel(heroWindow* parent, int32_t x, int32_t y, int32_t width, int32_t height);
  ~TCombatPanel() override;

  // Saves the screen under the panel, makes its widgets drawn and mouse-sensitive, draws them and puts
  // the rectangle on the screen. Nothing when shown.
  void Show();
  // Hides the widgets, puts the saved screen back and the rectangle on the screen. Nothing when hidden.
  void Hide();
  // Redraws a shown panel's widgets (after a battlefield frame drew over it).
  void Redraw();

  uint8_t shown = 0;

 protected:
  template <typename W>
  W* Add(W* w) {
    AddWidget(w);
    return w;
  }
  textWidget* AddLabel(int16_t x, int16_t y, int16_t w, int16_t h, int line, int16_t id, int32_t colour);

 private:
  void AddWidget(widget* w);
};

class TCombatHeroSubWindow : public TCombatPanel {
 public:
  TCombatHeroSubWindow(heroWindow* parent, int32_t x);

  void Update(const type_hero& hero, const type_hero* opposing, bool noMorale);

  bitmapBorder* background = nullptr;
  bitmapBorder* portrait = nullptr;
  textWidget* values[4] = {};
  iconWidget* moraleIcon = nullptr;
  iconWidget* luckIcon = nullptr;
  textWidget* spellPoints = nullptr;
};

class TCombatCreatureSubWindow : public TCombatPanel {
 public:
  TCombatCreatureSubWindow(heroWindow* parent, int32_t x, int32_t y, int32_t height, int32_t form);

  // The full form fills everything; the effects-only form the effect icons and the no-effects text.
  void Update(const type_battle_stack& stack, const type_hero* hero);

  bitmapBorder* background = nullptr;
  iconWidget* portrait = nullptr;
  textWidget* values[4] = {};
  iconWidget* moraleIcon = nullptr;
  iconWidget* luckIcon = nullptr;
  textWidget* countText = nullptr;
  iconWidget* effectIcons[COMBAT_PANEL_EFFECT_ICONS] = {};
  textWidget* noEffects = nullptr;
  int32_t form;
};

// The six panels of a battle window, built hidden.
struct CombatSidePanels {
  explicit CombatSidePanels(heroWindow* window);
  ~CombatSidePanels();
  CombatSidePanels(const CombatSidePanels&) = delete;
  CombatSidePanels& operator=(const CombatSidePanels&) = delete;

  TCombatHeroSubWindow* heroes[2] = {};
  TCombatCreatureSubWindow* full[2] = {};
  TCombatCreatureSubWindow* effects[2] = {};
};

// The entry points of the battle's input: the mouse rests on a side's hero (noMorale as the caller
// decides) or on a stack; it left them. Nothing while the side-panel setting is 0 or no battle window
// is open.
void ShowHeroSidePanel(int side, bool noMorale);
void ShowStackSidePanel(int side, int slot);
void HideSidePanels();
// After a battlefield frame: the shown panels drawn again over it.
void RedrawShownSidePanels();
