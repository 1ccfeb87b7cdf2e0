/*
 * Shows one frame of a shared sprite inside a widget and turns presses, releases and commands into
 * notifications or changes of frame, group, sprite and colour. Commands and the idle steps only
 * change the stored group and frame; Draw reads them later and checks them against the sprite, so
 * a stale number draws nothing. The sprite comes from ResourceManager and is handed back on
 * replacement and destruction. The idle steps advance the frame and, at a group's end, let
 * EndOfGroup pick the next group through DrawNextGroup.
 */
#include "shell/iconwidget.h"

#include <iterator>

#include "base/random.h"
#include "render/bitmap16.h"
#include "render/csprite.h"
#include "render/cspriteframe.h"
#include "render/playerpalette.h"
#include "render/resourcemanager.h"
#include "shell/manager.h"

// Pairs of group and weight. The order matters only for which rolls hit which group: rolls 1 to 65
// give group 0, 66 to 80 group 2, 81 to 85 group 4, and so on up to 100.
const IdleAnimationWeight kIdleAnimationWeights[11] = {{0, 65}, {2, 15}, {4, 5},  {1, 5},  {3, 4},  {11, 1},
                                                       {12, 1}, {13, 1}, {14, 1}, {15, 1}, {16, 1}};
// Group 0 is absent here, so this table never leads to the standing group. Rolls 1 to 94 give
// group 2, and 95 and 96 give group 14.
const IdleAnimationWeight kIdleAnimationAltWeights[4] = {{2, 94}, {14, 2}, {15, 2}, {16, 2}};

namespace {

const char* TextValue(const EventMessage& msg) {
  return reinterpret_cast<const char*>(msg.value);
}

}  // namespace

// The unnamed number is ignored. Frame and group are stored unchecked, and a null name leaves the
// icon without a sprite, which drawing and the size queries accept.
iconWidget::iconWidget(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id, const char* defName,
                       int32_t frame, int32_t group, bool mirror, int32_t, uint16_t type)
    : widget(x, y, width, height, id, type), frame(frame), group(group), mirror(mirror) {
  if (defName) sprite = ResourceManager::GetSprite(defName);
}

iconWidget::~iconWidget() {
  // Balances the GetSprite of the constructor or of the last SetSprite.
  if (sprite) ResourceManager::ReleaseSprite(sprite);
}

int32_t iconWidget::FramesOf(int32_t g) const {
  return sprite ? sprite->GetFrameCount(g) : 0;
}

int iconWidget::HandleMessage(EventMessage& msg) {
  // An icon that is withdrawn or not mouse-sensitive passes commands straight to the base handler,
  // so the icon commands in the switch below do not run for it.
  if (!(flags & WIDGET_MOUSE_SENSITIVE) || (flags & WIDGET_WITHDRAWN))
    return msg.type == INPUT_COMMAND ? BaseHandleMessage(msg) : MSG_NOT_HANDLED;
  switch (msg.type) {
    case INPUT_LEFT_DOWN:
    case INPUT_RIGHT_DOWN: {
      const bool right = msg.type == INPUT_RIGHT_DOWN;
      // The input-ignored flag stops left presses only; a right press still goes through.
      if (!right && (flags & WIDGET_INPUT_IGNORED)) return MSG_NOT_HANDLED;
      if (!ContainsPoint(msg)) return MSG_NOT_HANDLED;
      // Asked before the press is recorded: a consumed press leaves the icon unpressed.
      if (OnClick(true, right)) return MSG_HANDLED;
      return ToPressNotification(msg, right);
    }
    case INPUT_LEFT_UP:
    case INPUT_RIGHT_UP:
      if (msg.type == INPUT_LEFT_UP && (flags & WIDGET_INPUT_IGNORED)) return MSG_NOT_HANDLED;
      // A release counts only after a recorded press. The pointer is not tested again, so letting
      // go outside the icon still gives the clicked notification.
      if (!(flags & WIDGET_PRESSED)) return MSG_NOT_HANDLED;
      flags &= static_cast<uint16_t>(~WIDGET_PRESSED);
      // The message is rewritten before OnClick is asked, so a subclass that answers true changes
      // only the return value, not the message.
      ToNotification(msg, WIDGET_NOTE_CLICKED);
      return OnClick(false, false) ? MSG_HANDLED : MSG_HANDLED_WITH_RESULT;
    case INPUT_COMMAND:
      if (msg.item == id) {
        switch (msg.subtype) {
          case ICON_CMD_SET_FRAME:
            SetFrame(static_cast<int16_t>(msg.value));
            return MSG_HANDLED;
          case ICON_CMD_SET_TAG:
            tag = static_cast<int16_t>(msg.value);
            return MSG_HANDLED;
          case WIDGET_CMD_SET_SPRITE:
            SetSprite(TextValue(msg));
            return MSG_HANDLED;
          case WIDGET_CMD_SET_PALETTE:
            SetPalette(TextValue(msg));
            return MSG_HANDLED;
          case ICON_CMD_SET_GROUP:
            // The frame restarts at 0 because the old number may not exist in the new group. The
            // group itself is not checked here.
            group = static_cast<int16_t>(msg.value);
            frame = 0;
            return MSG_HANDLED;
          case WIDGET_CMD_PLAYER_COLOUR:
            SetPlayerColour(static_cast<int32_t>(msg.value));
            return MSG_HANDLED;
          default:
            break;
        }
      }
      return BaseHandleMessage(msg);
    default:
      if (flags & WIDGET_INPUT_IGNORED) return MSG_NOT_HANDLED;
      return BaseHandleMessage(msg);
  }
}

void iconWidget::Draw() {
  if (!sprite || !screenBitmap) return;
  Bitmap16Bit* screen = screenBitmap;
  int32_t px = ScreenX(), py = ScreenY();
  const int32_t w = sprite->Width, h = sprite->Height;
  // The frame must be one the sprite has: the group's for the grouped draws, group 0's for the others.
  const bool inGroup = frame >= 0 && frame < FramesOf(group);
  const bool inGroup0 = frame >= 0 && frame < FramesOf(0);

  // The portrait is placed by frame 0 of group 0, whichever frame is shown, so the picture does
  // not jump sideways while it animates.
  if (type == ICON_MODE_PORTRAIT) {
    if (!inGroup) return;
    const CSpriteFrame* first = sprite->GetFrame(0, 0);
    const int32_t contentWidth = first ? first->StoredWidth() : 0;
    const int32_t contentLeft = first ? first->StoredX() : 0;
    // Centres the stored content: with a widget 100 wide and content 40 wide starting at column
    // 200, dx = 50 - 20 - 200 = -170.
    int32_t dx = width / 2 - contentWidth / 2 - contentLeft;
    int32_t dy = height - ICON_PORTRAIT_BASE_ROW;
    int32_t sx = 0, sy = 0, dw = w, dh = h;
    // A negative offset becomes a source offset: dx = -170 skips 170 sprite columns, narrows the
    // copy by as much and starts at the widget's left edge. The rows below work alike.
    if (dx < 0) {
      sx = -dx;
      dw += dx;
      dx = 0;
    }
    if (dy < 0) {
      sy = -dy;
      dh += dy;
      dy = 0;
    }
    // Cuts whatever would reach past the widget's right or bottom edge.
    if (dw > width - dx) dw = width - dx;
    if (dh > height - dy) dh = height - dy;
    if (dw <= 0 || dh <= 0) return;
    sprite->DrawFrameWindowed(group, frame, sx, sy, dw, dh, screen, px + dx, py + dy, false, 0);
    return;
  }
  if (type != ICON_MODE_CORNER && type != ICON_MODE_STANDING) return;
  if (type == ICON_MODE_STANDING) {
    // A sprite as wide as the widget or wider stays at the left edge. A lower one is moved down to
    // leave two rows free: height 64 with a sprite of 50 moves 12 rows.
    if (w < width) px += (width - w) / 2;
    if (h + 2 < height) py += height - h - 2;
  }
  // The sprite's type selects the draw call. Calls that take no group are guarded by group 0's
  // frame count, the others by the current group's.
  switch (sprite->type) {
    case 64:
      if (inGroup) sprite->DrawFrame(group, frame, 0, 0, w, h, screen, px, py, mirror, false);
      break;
    case 66:
      if (inGroup) sprite->DrawFrameWindowed(group, frame, 0, 0, w, h, screen, px, py, mirror, 0);
      break;
    case 67:
      if (inGroup0) sprite->DrawFrame0(frame, 0, 0, w, h, screen, px, py, mirror);
      break;
    case 68:
      if (inGroup) sprite->DrawFrameSegmented(group, frame, 0, 0, w, h, screen, px, py, mirror);
      break;
    case 69:
      if (inGroup0) sprite->DrawTile(frame, 0, 0, w, h, screen, px, py, mirror, false);
      break;
    case 70:
      if (inGroup0) sprite->DrawGroup0Frame(frame, screen, px, py, mirror);
      break;
    case 71:
      if (inGroup0) sprite->DrawFrame0Plain(frame, 0, 0, w, h, screen, px, py, mirror);
      break;
    case 73:
      if (inGroup) sprite->DrawFrameWindowedAt(group, frame, w, h, screen, px, py, mirror);
      break;
    default:  // 65 and 72 draw nothing
      break;
  }
}

int iconWidget::GetHeight() {
  return sprite ? sprite->Height : 0;
}

int iconWidget::GetWidth() {
  return sprite ? sprite->Width : 0;
}

bool iconWidget::OnClick(bool, bool) {
  return false;
}

void iconWidget::SetFrame(int32_t n) {
  const int32_t count = FramesOf(group);
  if (count <= 0) return;
  // The remainder of a negative number is negative in C++, hence the added count: n = -1 with 8
  // frames gives -1 + 8 = 7.
  frame = (n % count + count) % count;
}

void iconWidget::SetSprite(const char* name) {
  if (sprite) ResourceManager::ReleaseSprite(sprite);
  // Group and frame are kept, so the new sprite may lack them; Draw then shows nothing until they
  // are set.
  sprite = name ? ResourceManager::GetSprite(name) : nullptr;
}

void iconWidget::SetPalette(const char* name) {
  SetSpritePalette(sprite, name);
}

void iconWidget::SetPlayerColour(int32_t index) {
  SetSpritePlayerColour(sprite, index);
}

// Adds up weights until the sum reaches the roll: with the main table, roll 82 passes 65 and 80
// and stops at 85, giving group 4. A group without frames costs one try and a new roll. The table
// needs at least one entry, since the last one is the default.
int32_t iconWidget::DrawNextGroup(const IdleAnimationWeight* table, int count) const {
  for (int tries = 0; tries < ICON_IDLE_DRAW_TRIES; ++tries) {
    const int r = gCosmeticRandom.Next() % 100 + 1;
    int sum = 0;
    int32_t drawn = table[count - 1].group;
    for (int i = 0; i < count; ++i) {
      sum += table[i].weight;
      if (sum >= r) {
        drawn = table[i].group;
        break;
      }
    }
    if (FramesOf(drawn) > 0) return drawn;
  }
  return group;
}

// Chooses what follows a finished group. The transition groups are not in the weight tables, so
// the animation enters them only from here.
void iconWidget::EndOfGroup(const IdleAnimationWeight* table, int count, bool transitions) {
  int32_t next;
  if (transitions && group == ICON_GROUP_TO_STANDING) {
    next = ICON_GROUP_STANDING;
  } else if (transitions && group == ICON_GROUP_FROM_STANDING) {
    // The group drawn before the way out of standing began, kept while that transition played.
    next = pendingGroup;
  } else {
    next = DrawNextGroup(table, count);
    if (transitions && next == ICON_GROUP_STANDING && group != ICON_GROUP_STANDING &&
        FramesOf(ICON_GROUP_TO_STANDING) > 0) {
      next = ICON_GROUP_TO_STANDING;
    } else if (transitions && next != ICON_GROUP_STANDING && group == ICON_GROUP_STANDING &&
               FramesOf(ICON_GROUP_FROM_STANDING) > 0) {
      // Example: standing draws group 2 and the sprite has group 21. Then 2 is remembered, 21
      // plays, and at its end this function makes 2 current. Without frames in 21 the icon goes to
      // 2 directly.
      pendingGroup = next;
      next = ICON_GROUP_FROM_STANDING;
    }
  }
  group = next;
  frame = 0;
}

void iconWidget::StepIdleAnimation() {
  // With 6 frames, frame 5 is the last: 5 + 1 is not below 6, so the group ends. Without a sprite
  // the count is 0 and every step takes this end path.
  if (frame + 1 < FramesOf(group)) {
    ++frame;
    return;
  }
  EndOfGroup(kIdleAnimationWeights, static_cast<int>(std::size(kIdleAnimationWeights)), true);
}

void iconWidget::StepIdleAnimationAlt() {
  if (frame + 1 < FramesOf(group)) {
    ++frame;
    return;
  }
  EndOfGroup(kIdleAnimationAltWeights, static_cast<int>(std::size(kIdleAnimationAltWeights)), false);
}
