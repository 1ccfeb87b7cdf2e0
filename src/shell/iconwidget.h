// The icon widget: one frame of a DEF sprite (portraits, creature pictures, artifact, skill and resource
// icons). Its drawing mode (the widget type) places the frame at the corner (16), centred and standing
// on the bottom edge (17), or framed as a creature portrait (18); other types draw nothing (subclasses
// draw themselves). It answers presses like a frame (pressed, clicked and right-pressed notifications)
// and asks OnClick first, which subclasses use (army and artifact slots, offerings, skill buttons).
//
// The idle animation of creature pictures: a group plays to its end, then the next group is drawn at
// random with fixed weights (from the cosmetic random stream), through the transition groups 21 (out of
// standing) and 20 (back to standing) when the sprite has them. A sprite lacking the groups it draws
// from is tried a bounded number of times, then keeps its group.
//
// Group and frame numbers come from outside data: a group or frame the sprite does not have draws
// nothing and never divides by zero.
//
// Game thread only.
#pragma once

#include <cstdint>

#include "shell/widget.h"

class CSprite;

// Drawing modes (the widget's type).
enum : uint16_t { ICON_MODE_CORNER = 16, ICON_MODE_STANDING = 17, ICON_MODE_PORTRAIT = 18 };
// Icon commands (type 512, item = the widget's id), besides the common ones of widget.h.
enum : int32_t { ICON_CMD_SET_FRAME = 4, ICON_CMD_SET_TAG = 8, ICON_CMD_SET_GROUP = 12 };
// The idle animation's groups: standing, back to standing, out of standing.
constexpr int32_t ICON_GROUP_STANDING = 0;
constexpr int32_t ICON_GROUP_TO_STANDING = 20;
constexpr int32_t ICON_GROUP_FROM_STANDING = 21;
// The sprite row that a portrait puts on the widget's bottom edge.
constexpr int32_t ICON_PORTRAIT_BASE_ROW = 275;
// How many draws the idle animation tries before it keeps the group it has.
constexpr int ICON_IDLE_DRAW_TRIES = 64;

struct IdleAnimationWeight {
  int32_t group;
  int32_t weight;
};
// The draw tables of StepIdleAnimation and StepIdleAnimationAlt (each sums to 100).
extern const IdleAnimationWeight kIdleAnimationWeights[11];
extern const IdleAnimationWeight kIdleAnimationAltWeights[4];

class iconWidget : public widget {
 public:
  // The sprite from ResourceManager::GetSprite when the name is not null.
  iconWidget(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id, const char* defName, int32_t frame,
             int32_t group, bool mirror, int32_t unused, uint16_t type);
  ~iconWidget() override;

  int HandleMessage(EventMessage& msg) override;
  void Draw() override;
  // The sprite's size; 0 without one.
  int GetHeight() override;
  int GetWidth() override;
  // Told of a press (true) or release (false) before it is recorded; answering true consumes it. The
  // base answers false.
  virtual bool OnClick(bool pressed, bool rightButton);

  // frame = n modulo the current group's frame count (never negative); nothing when the group has no
  // frames.
  void SetFrame(int32_t n);
  // Releases the sprite and loads the named one (none for a null name).
  void SetSprite(const char* name);
  // The named palette given to the sprite.
  void SetPalette(const char* name);
  // The sprite's player colour (0 to 7; others change nothing).
  void SetPlayerColour(int32_t index);
  // One step of the idle animation: the next frame, or at the group's end the next group.
  void StepIdleAnimation();
  // The same with the creatures' alternative weights and no transition groups.
  void StepIdleAnimationAlt();
  // The frames of a group of the sprite (0 when it has no sprite or no such group).
  int32_t FramesOf(int32_t group) const;

  CSprite* sprite = nullptr;
  int32_t frame;
  int32_t group;
  bool mirror;
  int32_t pendingGroup = 2;
  int16_t tag = 0;

 private:
  // At the end of a group: the group drawn from the table (the current one when no draw finds a group
  // the sprite has).
  int32_t DrawNextGroup(const IdleAnimationWeight* table, int count) const;
  void EndOfGroup(const IdleAnimationWeight* table, int count, bool transitions);
};
