// The creature information window: one creature stack or creature kind with its picture and name,
// attack, defence, shots, damage, health, health left, speed, morale, luck, the spell effects on it and
// its ability text, a close button and, for a slot of an army, the upgrade and dismiss buttons.
//
// Three forms: a stack of the running battle (a left click runs it modally with the close button, a
// right click shows it until the next click), a slot of a hero's, town's or garrison's army
// (ShowArmySlotInfo, armyboxes.h, runs it and applies the chosen upgrade or dismissal) and a creature
// kind alone (the recruitment, hill fort, altar and skeleton transformer windows).
//
// What the window shows is computed by plain functions over the game state (the *Figures functions), so
// tests and the world tool read the rows without a screen; the window is a thin shell over them.
//
// A network event or the end of the turn time closes it through CAdvPopup::ForceClose with Cancel.
// Game thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/herowindow.h"

class iconWidget;
class textWidget;
class type_army;
class type_hero;
class type_town;
struct type_battle_stack;
struct type_creature;

// The picture backgrounds by faction: neutral (-1), then factions 0..7.
constexpr int CREATURE_BACKGROUND_COUNT = 9;
extern const char* const gCreatureBackgroundNames[CREATURE_BACKGROUND_COUNT];
// The background of a faction -1..7; a faction outside that range shows the neutral one.
const char* CreatureBackgroundName(int faction);
// The creature record of a kind, or an empty one (no names, no sprite, every figure 0) for a kind
// outside the table: no lookup of a window reads past the table's end.
const type_creature& CreatureRecordOrEmpty(int kind);

constexpr int32_t CREATURE_WINDOW_WIDTH = 298;
constexpr int32_t CREATURE_WINDOW_HEIGHT = 311;
// Where the army-slot and creature-kind forms stand on the base screen.
constexpr int32_t CREATURE_WINDOW_X = 119;
constexpr int32_t CREATURE_WINDOW_SLOT_Y = 20;
constexpr int32_t CREATURE_WINDOW_KIND_Y = 32;
constexpr int CREATURE_WINDOW_EFFECT_ICONS = 3;

// The window's widgets; the buttons' ids are also its results.
enum : int32_t {
  CREATURE_ID_BACKGROUND = 200,
  CREATURE_ID_PICTURE = 201,
  CREATURE_ID_PICTURE_BACKGROUND = 202,
  CREATURE_ID_TITLE = 203,
  CREATURE_ID_COUNT = 204,
  CREATURE_ID_ATTACK = 205,  // label; the value is the next id
  CREATURE_ID_DEFENCE = 207,
  CREATURE_ID_SHOTS = 209,
  CREATURE_ID_DAMAGE = 211,
  CREATURE_ID_HEALTH = 213,
  CREATURE_ID_HEALTH_LEFT = 215,
  CREATURE_ID_SPEED = 217,
  CREATURE_ID_MORALE = 219,
  CREATURE_ID_LUCK = 220,
  CREATURE_ID_FIRST_EFFECT = 221,  // 221, 222, 223 from left to right
  CREATURE_ID_STATUS = 224,
  CREATURE_ID_CLOSE_FRAME = 225,
  CREATURE_ID_UPGRADE = 300,
  CREATURE_ID_CLOSE = 30722,
  CREATURE_ID_DISMISS = 30723,
};
// The help table's rows of the window: help index i is row CREATURE_HELP_FIRST_ROW + i.
constexpr int CREATURE_HELP_FIRST_ROW = 372;
// General text rows: the row labels, the two questions and the effect hints.
enum : int {
  CREATURE_TEXT_SHOTS = 199,
  CREATURE_TEXT_DAMAGE = 200,
  CREATURE_TEXT_HEALTH_LEFT = 201,
  CREATURE_TEXT_SPEED = 194,
  CREATURE_TEXT_HEALTH = 389,
  CREATURE_TEXT_UPGRADE_QUESTION = 208,
  CREATURE_TEXT_DISMISS_QUESTION = 13,
  CREATURE_TEXT_EFFECT_ROUNDS = 611,
  CREATURE_TEXT_EFFECT_NAMED = 680,
  CREATURE_TEXT_BIND = 681,
  CREATURE_TEXT_BERSERK = 682,
  CREATURE_TEXT_DISRUPTOR = 683,
};

// Everything a form shows, as numbers and texts.
struct CreatureWindowFigures {
  int kind = -1;
  int32_t count = 0;
  std::string title;
  // The colour of the window's background: the hero's owner, else the local player.
  int32_t colour = 0;
  int32_t attackBase = 0, attack = 0;
  int32_t defenceBase = 0, defence = 0;
  bool shooter = false;
  int32_t shotsBase = 0, shots = 0;
  int32_t damageLow = 0, damageHigh = 0;
  int32_t healthBase = 0, health = 0;
  bool hasHealthLeft = false;
  int32_t healthLeft = 0;
  int32_t speedBase = 0, speed = 0;
  bool hasMoraleAndLuck = false;
  int32_t morale = 0, luck = 0;  // unclamped
  std::string moraleText, luckText;
  bool hasEffects = false;
  int32_t spellIds[CREATURE_WINDOW_EFFECT_ICONS] = {-1, -1, -1};
  int32_t spellDurations[CREATURE_WINDOW_EFFECT_ICONS] = {};
};

// A stack of the running battle (gpCombatManager for the heroes, armies, town and field; without one, no
// hero, no morale text and no moat).
CreatureWindowFigures BattleStackFigures(const type_battle_stack& stack);
// A slot of an army under a hero and in a town, either of which may be null.
CreatureWindowFigures ArmySlotFigures(const type_army& army, int slot, const type_hero* hero,
                                      const type_town* town);
// A creature kind alone: every figure the kind's own, no count, morale, luck or effects.
CreatureWindowFigures CreatureKindFigures(int kind);

// A row's value: "%d" when base and current agree, else "%d(%d)" with the base first.
std::string CreatureRowText(int32_t base, int32_t current);
// "%d" when low and high agree, else "%d - %d".
std::string CreatureDamageText(int32_t low, int32_t high);
// The speed row: both numbers held to 0..20 first.
std::string CreatureSpeedText(int32_t base, int32_t current);
// The frame of a morale or luck icon: the value held to -3..3, plus 3.
int32_t CreatureOutlookFrame(int32_t value);

// The text of a morale (luck false) or luck box: the heading line (array text 87, or 62 for luck)
// formatted with the word for the value's sign (84..86, or 59..61), then the explanation, or line 107
// (77 for luck) when the explanation is empty. Formatted with the checked formatter.
std::string OutlookBoxText(bool luck, int32_t value, const std::string& explanation);
// The picture of such a box: 14, 15, 16 (morale) or 11, 12, 13 (luck) for a positive, zero or negative
// value.
int32_t OutlookPicture(bool luck, int32_t value);

// The message box these screens show (a text, a mode, a place with -1 centring, and two pictures as
// type and subtype, -1 none): the game's box. Tests put one in its place that records what was asked
// and leaves its answer in the window manager's result.
using ScreensMessageBox = void (*)(const char* text, int32_t mode, int32_t x, int32_t y, int32_t type1,
                                   int32_t subtype1, int32_t type2, int32_t subtype2);
extern ScreensMessageBox gScreensMessageBox;
// The game's box, the default of gScreensMessageBox.
void ShowScreensMessageBox(const char* text, int32_t mode, int32_t x, int32_t y, int32_t type1,
                           int32_t subtype1, int32_t type2, int32_t subtype2);
// Copies a text into gTextBuffer (cut to its size) and answers the buffer.
const char* ToTextBuffer(const std::string& text);

// The price of upgrading count creatures of a kind: per resource (index 6 gold) the cost of kind + 1
// less the cost of kind, times the count; all 0 when kind or kind + 1 lies outside the table. Held to
// the int32 range.
void GetCreatureUpgradeCost(int kind, int32_t count, int32_t cost[7]);

class TViewArmyWindow : public CAdvPopup {
 public:
  // The battle form at (x + (enlarged width - 800) / 2, y), with the close button when buttons is set.
  static std::unique_ptr<TViewArmyWindow> ConstructForBattleStack(const type_battle_stack& stack, int32_t x,
                                                                  int32_t y, bool buttons);
  // The army-slot form; without buttons the upgrade kind counts as -1 and dismissing as not allowed.
  static std::unique_ptr<TViewArmyWindow> ConstructForArmySlot(const type_army& army, int slot,
                                                               const type_hero* hero, const type_town* town,
                                                               int upgradeKind, bool mayDismiss,
                                                               bool buttons);
  static std::unique_ptr<TViewArmyWindow> ConstructForCreatureType(int kind, bool buttons);
  // Deletes every widget of the window.
  ~TViewArmyWindow() override;

  // Runs the window modally; the upgrade and dismiss buttons are disabled first when the current player
  // is not a human at this machine. The result stays in the window manager: 30722 closed, 300 upgrade
  // confirmed, 30723 dismissal confirmed, 30721 closed by ForceClose.
  void DoModal();
  int WindowHandler(EventMessage& msg) override;
  // A widget's help index: 203 -> 0, 204 -> 1, each stat row's label and value 2..8 (attack, defence,
  // shots, damage, health, health left, speed), 219 -> 9, 220 -> 10, 221..223 -> 11, 30723 -> 12,
  // 300 -> 13, 30722 -> 14; -1 for any other id.
  static int GetHelpIndex(int32_t id);
  // What the status bar says over a widget: an effect icon's spell and rounds, else the hint of the
  // widget's help row, else nothing.
  std::string StatusTextFor(int32_t id) const;
  // The right-click text of a widget (morale and luck explained, else the help row's right-click text)
  // and the picture shown with it (-1 none). Empty for an id without help.
  std::string RightClickTextFor(int32_t id, int32_t& picture) const;

  int32_t creatureKind = -1;
  int32_t count = 0;
  int32_t morale = 0;
  std::string moraleText;
  int32_t luck = 0;
  std::string luckText;
  int32_t upgradeKind = -1;
  uint8_t upgradeShown = 0;
  uint8_t dismissShown = 0;
  uint8_t buttons = 0;
  int32_t spellIds[CREATURE_WINDOW_EFFECT_ICONS] = {-1, -1, -1};
  int32_t spellDurations[CREATURE_WINDOW_EFFECT_ICONS] = {};
  textWidget* statusBar = nullptr;
  iconWidget* creaturePicture = nullptr;

  // The widget last under the mouse, one for every creature window; -1 none.
  static int32_t lastWidgetUnderMouse;

 private:
  TViewArmyWindow(int32_t x, int32_t y);
  // The widgets every form shares, from its figures (the stat rows, morale and luck, effects).
  void Build(const CreatureWindowFigures& figures, bool healthLeft, bool outlook, bool effects);
  // The close button, the upgrade and dismiss buttons as asked, and the ability text where it fits.
  void AddButtonsAndAbility(bool withButtons, bool upgrade, bool dismiss);
  // A question box; whether it was answered Yes.
  bool Ask(const char* text, int32_t type1, int32_t subtype1, int32_t type2, int32_t subtype2);
  void SetStatus(const std::string& text);
  void StepAnimation();
};

// The battle's creature window: a modal dialog (left click) or a pop-up until the next click (right
// click) at a place of the battle screen. What the battle's input calls for a stack.
void ShowBattleStackWindow(const type_battle_stack& stack, bool rightClick, int32_t x, int32_t y);
// Puts ShowBattleStackWindow into the battle's input hooks.
void InstallCreatureWindowHooks();
