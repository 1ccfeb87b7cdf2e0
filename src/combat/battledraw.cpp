/*
 * Turns the state of a battle stack into numbers for the drawing code: frame times, pixel offsets,
 * a tint, the count box's hue and place, the sprite group it reacts with. Frame times all pass
 * through one speed factor, and the count box's hue rests on the balance of the stack's running
 * effects. The rectangle functions serve partial redraws: areas are grown, clamped to the field
 * and merged where they overlap. Nothing is kept between calls.
 */
#include "combat/battledraw.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/saturate.h"
#include "combat/battleattack.h"
#include "combat/battlestack.h"
#include "combat/combathex.h"
#include "combat/spell.h"
#include "combat/spelleffects.h"

namespace {

constexpr float kSpeedFactors[3] = {1.0f, 0.63f, 0.4f};
constexpr uint32_t kStillFrameTime = 100;
constexpr int kStepRise = 42;
constexpr int kStepWidth = 44;

}  // namespace

float CombatSpeedFactor(int speed) {
  return speed >= 0 && speed < 3 ? kSpeedFactors[speed] : kSpeedFactors[0];
}

uint32_t StackFrameTime(int group, int walkFrames, int walkTime, int speed) {
  const float factor = CombatSpeedFactor(speed);
  if (group != 0) return static_cast<uint32_t>(factor * static_cast<float>(kStillFrameTime));
  // A sprite without a walking group still walks: its steps then take the whole walk time.
  const int frames = std::max(1, walkFrames);
  // A walk time of 800 over 8 frames gives 100 ms a frame at speed 0 and 40 ms at speed 2.
  const float time = static_cast<float>(std::max(0, walkTime)) * factor / static_cast<float>(frames);
  return static_cast<uint32_t>(time);
}

uint32_t ScaledFrameTime(uint32_t frameTime, int speed) {
  return static_cast<uint32_t>(static_cast<float>(frameTime) * CombatSpeedFactor(speed));
}

void WalkingOffset(int direction, int frame, int frames, int& dx, int& dy) {
  dx = dy = 0;
  if (frames <= 0) return;
  // Multiplying before dividing keeps the share that frame / frames would truncate to 0. Frame 3
  // of 8 gives v = 15 and h = 16, so direction 0 shifts the sprite by (8, -15).
  const int v = frame * kStepRise / frames;
  const int h = frame * kStepWidth / frames;
  switch (direction) {
    case 0: dx = h / 2; dy = -v; break;
    case 1: dx = h; break;
    case 2: dx = h / 2; dy = v; break;
    case 3: dx = -h / 2; dy = v; break;
    case 4: dx = -h; break;
    case 5: dx = -h / 2; dy = -v; break;
    case 6: dy = -v; break;
    case 7: dy = v; break;
    default: break;
  }
}

StackTint ChooseStackTint(const type_battle_stack& stack) {
  if (stack.creature.flags & STACK_FLAG_HUE_SHIFT) return StackTint::HueShift;
  if (stack.creature.flags & STACK_FLAG_SATURATION) return StackTint::Saturation;
  if (stack.HasEffect(EFFECT_STONE)) return StackTint::Stone;
  if (stack.IsClone()) return StackTint::Clone;
  return StackTint::None;
}

double type_battle_stack::GetEffectBalance() const {
  // The result lies in -1..1: two effects of side 1 and one of side -1 give 1 / 3. Effects of side
  // 0 add to neither sum, and a zero weight is caught before the division.
  int sum = 0, weight = 0;
  for (int spell = 0; spell < BATTLE_EFFECTS; ++spell) {
    if (effectDuration[spell] <= 0) continue;
    const int sideOfSpell = gSpellTable[spell].targetSide;
    sum += sideOfSpell;
    weight += sideOfSpell < 0 ? -sideOfSpell : sideOfSpell;
  }
  return weight == 0 ? 0.0 : static_cast<double>(sum) / weight;
}

float CountBoxHue(const type_battle_stack& stack) {
  if (stack.effectCount <= 0) return 0.75f;
  // Balances of -1, 0 and 1 give hues 0, 0.1667 and 0.3334.
  return static_cast<float>(0.1667 * (1.0 + stack.GetEffectBalance()));
}

void CountBoxPlace(const type_battle_stack& stack, int x, int y, bool frontTaken, int& boxX, int& boxY) {
  // Wide: the table's offset may be anything an int holds, and the box then stands at the int's limit.
  int64_t distance = stack.facing == 1 ? 22 : 52;
  boxY = y + (stack.facing == 1 ? -15 : -30);
  if (stack.IsTwoHex()) distance += 44;
  if (frontTaken) {
    boxY = y - 15;
    // Centres the 30-pixel box on the body's front hex: for a one-hex stack 22 - 37 = -15 and 52 -
    // 37 = 15 both put its left edge at x - 15.
    distance -= 37;
  } else {
    distance += stack.anim.countBoxOffset;
  }
  boxX = TruncToInt32(static_cast<double>(stack.facing == 1 ? x + distance : x - distance));
}

BattleRect BattleRect::EmptyFor(int enlargedWidth) {
  BattleRect r;
  r.left = enlargedWidth - 1;
  r.top = BATTLE_SCREEN_HEIGHT - 1;
  r.right = 0;
  r.bottom = 0;
  return r;
}

// The other rectangle must not be empty: its edges are taken unchecked, so a default one would
// pull left and top to 0.
void BattleRect::Extend(const BattleRect& other) {
  left = std::min(left, other.left);
  top = std::min(top, other.top);
  right = std::max(right, other.right);
  bottom = std::max(bottom, other.bottom);
}

void BattleRect::ClampToBattlefield() {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, BATTLEFIELD_WIDTH - 1);
  bottom = std::min(bottom, BATTLEFIELD_HEIGHT - 1);
}

bool RectsOverlap(const BattleRect& a, const BattleRect& b) {
  return b.left <= a.right && a.left <= b.right && b.top <= a.bottom && a.top <= b.bottom;
}

BattleRect IntersectRects(const BattleRect& a, const BattleRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

void MergeOverlappingRects(std::vector<BattleRect>& rects) {
  // Empty rectangles go first, since their edges would distort a union.
  std::erase_if(rects, [](const BattleRect& r) { return r.Width() <= 0 || r.Height() <= 0; });
  // A merge can make a rectangle reach one it missed before: start over until a pass merges nothing.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < rects.size() && !merged; ++i)
      for (size_t j = i + 1; j < rects.size(); ++j) {
        if (!RectsOverlap(rects[i], rects[j])) continue;
        rects[i].Extend(rects[j]);
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
        break;
      }
  }
}

bool DrawCorpseFromHex(int hex, const type_battle_stack& corpse) {
  return !corpse.IsTwoHex() || hex == corpse.hex;
}

bool DrawStackFromHex(uint8_t hexPart, int facing) {
  return hexPart == HEX_SINGLE_PART || static_cast<int>(hexPart) != facing;
}

int ReactionGroupOf(const type_battle_stack& stack) {
  if (stack.strikeMarker) return stack.strikeGroup;
  if (!stack.wasHit) return -1;
  if (stack.dying) return STACK_GROUP_DEATH;
  if (stack.creature.flags & STACK_DEFENDING) return STACK_GROUP_DEFEND;
  return STACK_GROUP_WINCE;
}

int ReactionLength(int spellFrames, int longestReaction, int longestStrike) {
  // A strike of 6 frames and a reaction of 5 share one frame and last 10. The single lengths still
  // matter: without a strike the sum is one frame short of the reaction.
  return std::max({spellFrames, longestReaction, longestStrike, longestStrike + longestReaction - 1, 0});
}
