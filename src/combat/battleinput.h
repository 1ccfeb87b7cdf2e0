// The battle's input: while the active stack belongs to a person at this machine, the combat manager
// reads the mouse and keys itself (combatManager::HandleInput). The hex under the mouse decides a cursor
// mode that says what a click would do, the status line says it (combatstatus.h), a click turns the
// mode into the pending action, the command bar's buttons give wait, defend, retreat, surrender,
// automatic combat, the options and the spellbook, and right clicks show information.
//
// Pointing never changes the game: cursor modes, attack directions and status texts make no rule draw;
// the hover only records the pointed target in the active stack as the aiming display reads it.
//
// The rules of the attack cursor (sectors around a hex and the fill-in of directions) are plain
// functions here so tests can drive them from a table.
//
// Game thread only.
#pragma once

#include <cstdint>

struct EventMessage;
struct type_battle_stack;

// Cursor modes (also the frame of the battle cursor, set 2, but for 20, 21 and 22).
enum : int {
  CURSOR_NONE = 0,
  CURSOR_WALK = 1,
  CURSOR_FLY = 2,
  CURSOR_SHOOT = 3,
  CURSOR_OWN_HERO = 4,
  CURSOR_LOOK = 5,
  CURSOR_PEER_ACTS = 6,
  CURSOR_MELEE = 7,
  CURSOR_SHOOT_HALF = 15,
  CURSOR_WALL_TARGET = 16,
  CURSOR_HEAL = 17,
  CURSOR_ABILITY = 20,
  CURSOR_ENEMY_HERO = 21,
  CURSOR_TOWER = 22,
};
constexpr int CURSOR_LAST_MODE_NONE = -99;
// The battle cursor set, the spell cursor set, and the frames of the pointer over a hero or tower and
// of a right-click on a stack.
constexpr int32_t BATTLE_CURSOR_SET = 2;
constexpr int32_t BATTLE_SPELL_CURSOR_SET = 3;
constexpr int32_t BATTLE_CURSOR_INFO_FRAME = 5;
constexpr int32_t BATTLE_CURSOR_RIGHT_CLICK_FRAME = 6;
// Twelve half-directions around a hex, clockwise from straight up.
constexpr int ATTACK_HALF_DIRECTIONS = 12;
// Key codes the battlefield reads.
enum : int32_t {
  BATTLE_KEY_TAB = 9,
  BATTLE_KEY_INFO = 116,  // "t"
  BATTLE_KEY_F5 = 0x4000003E,
  BATTLE_KEY_F6 = 0x4000003F,
  BATTLE_KEY_F7 = 0x40000040,
  BATTLE_KEY_F8 = 0x40000041,
  BATTLE_KEY_DOWN = 0x40000051,
  BATTLE_KEY_UP = 0x40000052,
};
// General text rows of the input's boxes.
enum : int {
  BATTLE_ROW_RETREAT_QUESTION = 29,
  BATTLE_ROW_NO_SURRENDER_GOLD = 30,
  BATTLE_ROW_NO_HERO_TO_CAST = 128,
  BATTLE_ROW_HERO_HAS_CAST = 129,
};

// The sector 0..11 (30 degrees each, clockwise from straight up) of a point at (dx, dy) from a hex's
// stack position: t = |dx| / |dy| (100 when dy is 0) against the limits 0.58 and 1.73 in each quadrant.
int AttackSectorOf(int dx, int dy);
// The fill-in of the attack directions: a half-direction without a frame takes the frame and hex of the
// nearest one that has a frame (circular distance, the lower index on a tie; entries filled earlier
// count). Nothing changes when no half-direction has a frame.
void FillAttackDirections(int32_t frames[ATTACK_HALF_DIRECTIONS], int32_t hexes[ATTACK_HALF_DIRECTIONS]);
// Where the creature window of a stack stands: near the stack's hex position, kept on the battle screen.
void StackInfoWindowPlace(int hexX, int hexY, int32_t& x, int32_t& y);

// What the input asks of parts built elsewhere; each entry may be null, and the input then goes without.
struct BattleInputHooks {
  // The cursor shadow under the pointed hex (-1: removed), and the grid and movement shading redrawn
  // after a display option changed (the hex grid and shading's own drawing).
  void (*placeCursorShadow)(int hex) = nullptr;
  void (*redrawGridAndShade)() = nullptr;
  // The side panels: a hero's panel over a pointed hero (side), a stack's panel (mode 1 full, 2 effects
  // only), and every panel hidden.
  void (*showHeroPanel)(int side, bool untilClick) = nullptr;
  void (*showStackPanel)(const type_battle_stack& stack, int mode) = nullptr;
  void (*hidePanels)() = nullptr;
  // The battle options window, run modally; true when it changed anything.
  bool (*runOptionsWindow)() = nullptr;
  // The keep's and towers' information, as a pop-up (right click) or a box (click).
  void (*showTowerInfo)(bool rightClick) = nullptr;
  // A message box of a general text row with a name and a gold amount: OK (answer false) or yes/no.
  // Filled by InstallBattleInput with the game's message box; tools and tests answer in its place.
  bool (*messageBox)(int row, const char* name, bool yesNo, int gold) = nullptr;
  // The creature window of a battle stack at a place of the battle screen (800 x 600, before centring):
  // a right-click pop-up (until the next click) or a modal dialog. The program's start fills it with the
  // creature window (screens/creatureinfo.h).
  void (*showStackWindow)(const type_battle_stack& stack, bool rightClick, int32_t x, int32_t y) = nullptr;
};
extern BattleInputHooks gBattleInputHooks;

// Whether someone gives this machine's battle input: a person at a display, or a script standing in for
// one (gBattleInputScripted). A run without a display, or driven by an autopilot whose script gives no
// battle clicks, has nobody to click: a person's side is then fought as the computer fights it, so the
// battle never waits for ever.
extern bool gBattleInputScripted;
bool BattleInputHasPerson();
// Fills gCombatHooks.handleInput and askQuestion and the message box entry above.
void InstallBattleInput();
