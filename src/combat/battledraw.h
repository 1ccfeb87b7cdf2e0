// The battle's drawing rules, apart from the pixels: the pace of a sprite group, where a walking stack
// stands between two hexes, which tint and outline a stack is drawn with, the colour and place of its
// count box, the battlefield's redraw rectangle and which hex draws a two-hex corpse. The battlefield
// drawing (battlefield.cpp) and the stack animations use them; tests check them without a screen.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <vector>

class combatManager;
struct type_battle_stack;

// The battlefield on the battle screen (battlefield coordinates, inclusive): 800 x 556 at the top.
constexpr int BATTLEFIELD_WIDTH = 800;
constexpr int BATTLEFIELD_HEIGHT = 556;
constexpr int BATTLE_SCREEN_HEIGHT = 600;

// The factor every battle frame time is scaled by, by the battle speed preference 0..2 (an unknown
// setting paces as 0).
float CombatSpeedFactor(int speed);
// Milliseconds a frame of a stack's sprite group lasts: for the walking group the walk time over its
// frames, else 100 ms, both scaled by the speed factor in single precision and truncated. A walking
// group without frames paces as one frame.
uint32_t StackFrameTime(int group, int walkFrames, int walkTime, int speed);
// A battlefield frame time scaled by the speed factor, truncated.
uint32_t ScaledFrameTime(uint32_t frameTime, int speed);

// How far a walking stack is drawn from its hex at a frame of its walking group of `frames` frames
// toward the step direction 0..7; none for a group without frames.
void WalkingOffset(int direction, int frame, int frames, int& dx, int& dy);

// The palette change a stack is drawn with: the two spell tints by flag, stone, the clone's blue tint,
// or none, in that order of precedence.
enum class StackTint { None, HueShift, Saturation, Stone, Clone };
StackTint ChooseStackTint(const type_battle_stack& stack);
// The creature flags that ask for the tints.
constexpr uint32_t STACK_FLAG_HUE_SHIFT = 0x20000000;
constexpr uint32_t STACK_FLAG_SATURATION = 0x40000000;

// The count box's hue: 0.75 without spell effects, else 0.1667 x (1 + the stack's effect balance).
float CountBoxHue(const type_battle_stack& stack);
constexpr float COUNT_BOX_SATURATION = 0.8f;
constexpr int COUNT_BOX_WIDTH = 30;
constexpr int COUNT_BOX_HEIGHT = 15;

// Where the count box of a stack at hex position (x, y) lies (its top-left corner), given whether the
// hex in front of the body holds a still stack or is blocked.
void CountBoxPlace(const type_battle_stack& stack, int x, int y, bool frontTaken, int& boxX, int& boxY);

// The group a stack plays when an attack's stacks react together: its strike group when it struck;
// when it was hit, the death group (dying), the defend group (defending) or the wince group; -1 for none.
int ReactionGroupOf(const type_battle_stack& stack);
// How many frames the stacks of one attack react for: at least the spell animation's frames, the longest
// reaction of the stacks struck and the longest strike, and a strike's last frame shared with the first
// reaction frame (max(S, R, K, K + R - 1)).
int ReactionLength(int spellFrames, int longestReaction, int longestStrike);

// An inclusive rectangle of the battlefield; empty while right < left.
struct BattleRect {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;

  // The empty rectangle the redraw area starts from: every extension then takes the other's edges.
  static BattleRect EmptyFor(int enlargedWidth);
  // The smaller left and top, the larger right and bottom.
  void Extend(const BattleRect& other);
  // Left and top at least 0, right at most 799, bottom at most 555.
  void ClampToBattlefield();
  int Width() const { return right - left + 1; }
  int Height() const { return bottom - top + 1; }
};
bool RectsOverlap(const BattleRect& a, const BattleRect& b);
// What two rectangles have in common; empty when they lie apart.
BattleRect IntersectRects(const BattleRect& a, const BattleRect& b);
// A frame's redraw rectangles made apart: empty ones dropped, and any two that overlap replaced by the
// rectangle around both, until no two overlap. Each is then restored and redrawn on its own, and a pixel
// in two of them would be drawn twice.
void MergeOverlappingRects(std::vector<BattleRect>& rects);
// The manager's redraw area as a rectangle, and set from one.
BattleRect RedrawAreaOf(const combatManager& m);
void SetRedrawArea(combatManager& m, const BattleRect& r);

// Whether a corpse listed on a hex is drawn from it: a two-hex corpse is listed on both its hexes and
// drawn from its reference hex only.
bool DrawCorpseFromHex(int hex, const type_battle_stack& corpse);
// Whether the stack standing on a hex is drawn from it: a two-hex stack from the hex whose body-part
// mark differs from its facing (its reference hex).
bool DrawStackFromHex(uint8_t hexPart, int facing);
