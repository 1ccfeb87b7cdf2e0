// Melee strikes, retaliation, shots and the catapult's shots at the walls, and what the combat screen
// plays while they happen. The attack rules (damage, luck, abilities, after-attack effects, deaths) run
// the same shown and hidden: a hidden battle only skips the hooks below. Every rule draw goes through
// the battle's rule stream in the order the strike makes it (luck, damage rolls, the damage modifiers'
// draws, the breath victim, the ability chance and its resistance roll, the after-attack effects).
// The members of type_battle_stack declared in battlestack.h live in battleattack.cpp, the reactions,
// flights and damage lines of combatManager in battlereact.cpp. Game thread only.
#pragma once

#include <cstdint>
#include <functional>

class CSprite;
struct type_battle_stack;

// Creature flags the attacks read.
constexpr uint32_t CREATURE_BREATH = 0x8;
constexpr uint32_t CREATURE_LIVING = 0x10;
constexpr uint32_t CREATURE_SHOOTS_WALLS = 0x20;
constexpr uint32_t CREATURE_BEAM_SHOT = 0x800;
constexpr uint32_t CREATURE_STRIKES_TWICE = 0x8000;
constexpr uint32_t CREATURE_NO_RETALIATION = 0x10000;
constexpr uint32_t CREATURE_STRIKES_ALL_AROUND = 0x80000;

// The battle's shooting groups of a creature sprite (up, straight, down) and the groups the reactions use.
enum : int {
  STACK_GROUP_STANDING = 2,
  STACK_GROUP_WINCE = 3,
  STACK_GROUP_DEFEND = 4,
  STACK_GROUP_DEATH = 5,
  STACK_GROUP_SHOOT_UP = 14,
  STACK_GROUP_SHOOT_STRAIGHT = 15,
  STACK_GROUP_SHOOT_DOWN = 16,
};

// What the combat screen plays for the attacks. Every entry may be null (hidden battles never call
// them); the rules never wait on them, so a screen that draws nothing changes no result.
struct BattleAnimationHooks {
  // A stack has turned round (its facing and hexes have changed already): the turn's animation.
  void (*turnAround)(type_battle_stack& stack) = nullptr;
  // The shooting group and the missile (or the beam of flag 0x800) of one shot at the target.
  void (*flyMissile)(type_battle_stack& shooter, type_battle_stack& target) = nullptr;
  // A spell animation (by index) played at a hex, each frame lasting frameMs, with its sound.
  void (*playSpellAnimationAt)(int animation, int hex, int frameMs) = nullptr;
  // The strikes, winces, defends and deaths of the stacks involved, drawn together (the marks of the
  // stacks say who takes part), and their settling back to the standing group.
  void (*playReactions)(int animation, bool resetArea) = nullptr;
  // A pause between the blows of one attack, in milliseconds already scaled by the battle speed.
  void (*pause)(int milliseconds) = nullptr;
  // The catapult's shot: the shooting group, the arc and the explosion at the wall target's point.
  // The wall is damaged by `atFrameFive` when the explosion reaches its sixth frame; the rule runs it
  // afterwards when the screen did not (a short explosion), so the wall is damaged exactly once.
  void (*catapultShot)(type_battle_stack& stack, int target, int damage, const std::function<void()>& atFrameFive) =
      nullptr;
  // An arrow tower's shot (tower 0 the keep, 1, 2) at a stack: the shooter's frames up to the missile's
  // release with the shot's sound, and the missile's flight to the stack. After the damage and the
  // reactions `towerShotEnds` plays the rest of its shooting frames back to standing and waits for the
  // sound.
  void (*towerShoots)(int tower, type_battle_stack& target) = nullptr;
  void (*towerShotEnds)(int tower) = nullptr;
  // The stacks that left the field without a corpse fade out of the picture.
  void (*fadeOutRemovedStacks)() = nullptr;
  // A stack put on the field during the battle (summoned, cloned) fades into the picture.
  void (*fadeInAddedStack)(type_battle_stack& stack) = nullptr;
  // One step of a straight or curved flight: the missile's frame at a point (mirrored flying left);
  // frame -1 for a flight of no steps (the battlefield is drawn, no missile shown).
  void (*drawMissileStep)(CSprite* sprite, int frame, int x, int y, bool mirrored) = nullptr;
};
extern BattleAnimationHooks gBattleAnimationHooks;

// The wall targets of a siege: 8 records the catapult aims at.
struct type_wall_section {
  int16_t targetHex;
  int16_t wallRow;  // the field row whose wall hex the target stands for, -1 for the towers and the keep
  int16_t screenX;
  int16_t screenY;
  int32_t piece;
  // The wall hex of its row, -1 without a row.
  int GetHex() const;
};
constexpr int WALL_TARGETS = 8;
extern const type_wall_section gWallSections[WALL_TARGETS];
// The wall target standing on a hex, -1 when none does.
int FindWallTarget(int hex);
// The catapult's level (row of gBallistaTable) for a shooting kind: 94 row 1, 95 row 2, the catapult the
// ballistics level of its hero; -1 for any other kind.
int GetCatapultLevel(const type_battle_stack& stack);
// The usable candidate nearest in target number to t (a tie drawn rand() % 100 < 50 for the later one);
// t itself when none qualifies. Usability is the siege's (gSiegeHooks); without it nothing is usable.
int ChooseNearestCatapultTarget(int t, const int* candidates, int count);

// The siege's own rules the catapult and the spells reach: whether a wall target can still be shot at,
// the damage to it and its hit points left (0 when its piece is down or not built). Null: no target is
// usable, nothing is damaged.
struct SiegeHooks {
  bool (*isWallTargetUsable)(int target) = nullptr;
  void (*damageWall)(int target, int damage) = nullptr;
  int (*wallTargetHitPoints)(int target) = nullptr;
};
extern SiegeHooks gSiegeHooks;
// Fills gSiegeHooks and the siege's entries of the battle's and the input's hooks with the combat
// manager's siege rules (siege.cpp); every combat manager installs them when it is made.
void InstallSiegeHooks();
// Told of every arrow tower's shot (tower 0 keep, 1, 2; the target's side and slot; n; damage; kills):
// the tools' battle log. Null: nobody listens.
extern void (*gTowerShotObserver)(int tower, int side, int slot, int strength, int damage, int kills);

// --- flights (battlereact.cpp): the geometry the screen draws, kept apart so it can be checked ---
// Steps of a straight flight by frame: (distance + 20) / 40; by sprites: (distance + 15) / 31; of an
// arc: (distance + 10) / 20; distance the truncated straight-line length. 0 steps: nothing flies.
int StraightFlightSteps(int dx, int dy);
int SpriteFlightSteps(int dx, int dy);
int ArcFlightSteps(int dx, int dy);
// The point after step i of n of an arc (a parabola |dx| / 2 above the line at mid-flight; dx 0 flies
// straight). n 0 answers the end point.
void ArcFlightPoint(int fromX, int fromY, int toX, int toY, int i, int n, int* x, int* y);
// The frame of a missile sprite for an angle in degrees: the table's angles stand for frames 0..count-1,
// largest first; the frame whose angle is nearest (midpoints between neighbours). Count is bounded
// to 12; an empty table gives frame 0.
int ChooseMissileFrame(float angle, const float* angles, int count);
// The angle in degrees above the horizontal from one point to another: 90 (level or above) or -90 when
// the x are equal.
float FlightAngle(int fromX, int fromY, int toX, int toY);
// Launch point, shooting group and missile frame of a shot by a kind from a stack's position toward a
// point (the missile origins and angles of gCreatureAnimTable).
void GetMissileLaunch(int kind, int x, int y, bool facingRight, int targetX, int targetY, int* launchX,
                      int* launchY, int* shootGroup, int* missileFrame);
