/*
 * Turns mouse, key and command messages into a value and a matching thumb offset, and draws the
 * result. HandleMessage is the way in: a left press goes through PressAt into TrackPress, which
 * keeps control until the press ends and Release finishes it, while keys go through KeyStep. The
 * pointer's last place, relative to the window, is kept in mouseX and mouseY and decides both what
 * a press hits and which arrow is drawn pressed. previousValue holds what ReportChange compares
 * against, so a player's step changes the value first and reports afterwards.
 */
#include "shell/slider.h"

#include <algorithm>

#include "platform/ticks.h"
#include "render/bitmap16.h"
#include "render/bitmap816.h"
#include "render/csprite.h"
#include "render/resourcemanager.h"
#include "shell/herowindow.h"
#include "shell/inputmgr.h"
#include "shell/kblinux.h"
#include "shell/manager.h"
#include "shell/mousemgr.h"
#include "shell/shellhooks.h"
#include "shell/vorlix.h"

int32_t gSliderPressModifiers = 0;

namespace {
constexpr int32_t kModifierMask = 0x300;
}  // namespace

// A count below 1 becomes 1, so that count - 1, the highest value, is never negative.
slider::slider(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id, int32_t count,
               const char* thumbDef, SliderCallback callback)
    : widget(x, y, width, height, id, WIDGET_TYPE_SLIDER), count(std::max(count, 1)), callback(callback) {
  LoadGraphics(thumbDef);
}

slider::~slider() {
  if (track) ResourceManager::Release(track);
  if (sprite) ResourceManager::ReleaseSprite(sprite);
}

void slider::LoadGraphics(const char* thumbDef) {
  const bool horizontal = Horizontal();
  trackLength = horizontal ? width : height;
  if (sprite) ResourceManager::ReleaseSprite(sprite);
  if (track) ResourceManager::Release(track);
  sprite = thumbDef ? ResourceManager::GetSprite(thumbDef) : nullptr;
  track = ResourceManager::GetBitmap8(horizontal ? SLIDER_TRACK_HORIZONTAL : SLIDER_TRACK_VERTICAL);
  thumbSize = sprite ? (horizontal ? sprite->Width : sprite->Height) : 0;
  thumbPos = thumbSize;
  // The two arrows and the thumb itself take three thumb sizes. A track of 200 with a thumb of 16
  // leaves 200 - 48 = 152, so the thumb starts between 16 and 168 and at the far end touches the
  // second arrow at 184.
  travel = trackLength - 3 * thumbSize;
  if (NoTravel())
    vorlix_logMessage(LOG_PORT, "Slider %d: a thumb of %d pixels leaves no travel on a track of %d; it stays at 0.\n",
                      id, thumbSize, trackLength);
  previousValue = value = 0;
}

int32_t slider::ThumbPosOf(int32_t v) const {
  // A single value would make the division below one by zero.
  if (count <= 1 || NoTravel()) return thumbSize;
  // The product is taken in 64 bits because a large count times the travel can exceed 32. With 11
  // values and a travel of 152, value 5 gives 5 * 152 / 10 + 16 = 92.
  return static_cast<int32_t>(int64_t{v} * travel / (count - 1)) + thumbSize;
}

int32_t slider::MouseAlong() const {
  return Horizontal() ? mouseX - x : mouseY - y;
}

// Changes only the numbers; the picture stays as it is until the next draw, as with SetValue.
void slider::Reset(int32_t n) {
  thumbPos = thumbSize;
  previousValue = value = 0;
  count = n <= 0 ? 1 : n;
}

void slider::SetValue(int32_t v) {
  v = NoTravel() ? 0 : std::clamp(v, 0, count - 1);
  // Keeping the old value here lets a following ReportChange see the step: from 3 to 7 it compares
  // 7 with 3 and reports 7. A step clamped back to the same value leaves both equal and reports
  // nothing.
  previousValue = value;
  value = v;
  thumbPos = ThumbPosOf(v);
}

void slider::SetCount(int32_t n) {
  if (n == count) return;
  count = n <= 0 ? 1 : n;
  // Run even when the value still fits, because the thumb's offset depends on the count.
  SetValue(value);
}

void slider::JumpTo(int32_t p) {
  if (NoTravel()) {
    value = 0;
    thumbPos = thumbSize;
    return;
  }
  const int32_t start = Horizontal() ? x : y;
  // Half a thumb is taken off so that the thumb's middle, not its start, goes under the pointer.
  const int32_t a = std::max(p - (start + thumbSize + thumbSize / 2), 0);
  // Adding half the travel rounds to the nearest value. With x = 0, a thumb of 16, a travel of 152
  // and 11 values, p = 108 gives a = 84 and (840 + 76) / 152 = 6, where plain division would give
  // 5. The thumb then snaps to value 6's own offset, 107. Capping a at the travel keeps the result
  // at or below count - 1.
  value = static_cast<int32_t>((int64_t{std::min(travel, a)} * (count - 1) + travel / 2) / travel);
  thumbPos = ThumbPosOf(value);
}

void slider::ReportChange() {
  if (value == previousValue) return;
  // Updated before the call, so a report made from inside the callback finds no difference and
  // does not repeat this one.
  previousValue = value;
  if (callback) callback(value, parent);
}

int slider::PressAt(EventMessage& msg, bool dragging) {
  flags |= WIDGET_PRESSED;
  const int32_t d = MouseAlong();
  // Only the part between the arrows moves the value here; a press on an arrow just shows it
  // pressed, and Release takes the step.
  if (d >= thumbSize && d < trackLength - thumbSize) {
    const int32_t along = (Horizontal() ? x : y) + d;
    // A drag follows the pointer even with a page step; otherwise the thumb would leap by pages
    // while it is pulled.
    if (pageStep <= 0 || dragging) {
      JumpTo(along);
    } else if (d < thumbPos) {
      SetValue(value - pageStep);
    } else if (d < thumbPos + (Horizontal() ? SLIDER_THUMB_HIT : thumbSize)) {
      JumpTo(along);
    } else {
      SetValue(value + pageStep);
    }
  }
  // The new picture is on the screen before the callback runs.
  Draw();
  PushScreenRect();
  ToNotification(msg, WIDGET_NOTE_PRESSED);
  gSliderPressModifiers = msg.flags & kModifierMask;
  ReportChange();
  return MSG_HANDLED_WITH_RESULT;
}

int slider::Release(EventMessage& msg) {
  if (!(flags & WIDGET_PRESSED)) return MSG_NOT_HANDLED;
  // Cleared before the drawing below, which would otherwise show the arrow still pressed.
  flags &= static_cast<uint16_t>(~WIDGET_PRESSED);
  // The position comes from the last press or move, not from the button-up message, and where the
  // press began plays no part.
  const int32_t d = MouseAlong();
  if (d < thumbSize && value > 0)
    SetValue(value - 1);
  else if (d > trackLength - thumbSize && value < count - 1)
    SetValue(value + 1);
  Draw();
  PushScreenRect();
  ToNotification(msg, WIDGET_NOTE_CLICKED);
  msg.flags = gSliderPressModifiers;
  ReportChange();
  return MSG_HANDLED_WITH_RESULT;
}

int slider::TrackPress(EventMessage& msg) {
  while (msg.type != INPUT_LEFT_UP && msg.type != INPUT_RIGHT_UP) {
    RunIdleTick();
    if (gpMouseManager) gpMouseManager->ProcessMessage(msg);
    if (msg.type == INPUT_MOUSE_MOVE) {
      // Mouse messages count from the screen's corner, the widget's place from its window's, so
      // the window's origin is taken off.
      const int32_t windowX = parent ? parent->x : 0, windowY = parent ? parent->y : 0;
      int32_t px = static_cast<int16_t>(msg.subtype - windowX);
      int32_t py = static_cast<int16_t>(msg.item - windowY);
      mouseX = static_cast<int16_t>(px);
      mouseY = static_cast<int16_t>(py);
      // A pointer that strays a little off the track still drags the thumb.
      if (Horizontal()) {
        // Within the margin the pointer is treated as being on the slider's first row: with y =
        // 100 and a height of 16, rows 61 to 155 pass. mouseX and mouseY keep the true position.
        if (py > y - SLIDER_DRAG_MARGIN && py < y + height + SLIDER_DRAG_MARGIN) py = y;
        // Over the arrows the drag stops moving the value.
        if (px >= x + thumbSize && px <= x + width - thumbSize && py >= y && py < y + height) PressAt(msg, true);
      } else {
        if (px > x - SLIDER_DRAG_MARGIN && px < x + width + SLIDER_DRAG_MARGIN) px = x;
        if (py >= y + thumbSize && py <= y + height - thumbSize && px >= x && px < x + width) PressAt(msg, true);
      }
    }
    vorlix_processSystemEvents();
    // Without input nothing could ever end the press: it ends where it began.
    if (!gpInputManager || gpInputManager->open != MANAGER_OPEN) break;
    // Only input moves the press on: a pass that took nothing rests until the next message.
    if (msg.type == INPUT_NONE) gpInputManager->WaitForInput();
    gpInputManager->GetInputMessage(msg);
  }
  // The flag may have been cleared while the loop ran; the press is then over and sends no step or
  // click.
  if (!(flags & WIDGET_PRESSED)) return MSG_HANDLED;
  return Release(msg);
}

void slider::KeyStep(int32_t delta, bool page) {
  // Taken before the drawing, so that the time spent drawing counts towards the 60 ms.
  const uint32_t pressed = vorlix_getTicks();
  const bool backward = delta < 0;
  flags |= WIDGET_PRESSED;
  // The arrow is chosen by the direction, since Draw would choose it by the mouse position, which
  // means nothing for a key.
  DrawArrows(backward ? 1 : 0, backward ? 2 : 3);
  DrawTrackAndThumb();
  PushScreenRect();
  ReportChange();
  if (page) {
    SetValue(value + delta);
  } else {
    // previousValue is left alone here, so the report at the end sees the step.
    value = NoTravel() ? 0 : std::clamp(value + delta, 0, count - 1);
    thumbPos = ThumbPosOf(value);
  }
  flags &= static_cast<uint16_t>(~WIDGET_PRESSED);
  // Draws the released arrows into the bitmap only; the pressed picture stays on the screen until
  // the push after the wait.
  Draw();
  vorlix_waitUntil(pressed + SLIDER_KEY_PRESS_MS);
  PushScreenRect();
  ReportChange();
}

int slider::HandleMessage(EventMessage& msg) {
  // A slider that is not mouse-sensitive still obeys commands but ignores keys and buttons.
  if (!(flags & WIDGET_MOUSE_SENSITIVE))
    return msg.type == INPUT_COMMAND ? BaseHandleMessage(msg) : MSG_NOT_HANDLED;
  const bool drawn = (flags & WIDGET_DRAWN) != 0;
  switch (msg.type) {
    case INPUT_KEY_UP:
      if (flags & WIDGET_INPUT_IGNORED) return MSG_NOT_HANDLED;
      if (!drawn || (flags & WIDGET_DISABLED)) return BaseHandleMessage(msg);
      if (!takesKeys) return MSG_NOT_HANDLED;
      switch (msg.subtype) {
        case SLIDER_KEY_PAGE_UP:
          KeyStep(-pageStep, true);
          break;
        case SLIDER_KEY_PAGE_DOWN:
          KeyStep(pageStep, true);
          break;
        case SLIDER_KEY_RIGHT:
        case SLIDER_KEY_DOWN:
          // The test spares the player the pressed arrow and its wait when the value is already at
          // the end.
          if (value < count - 1) KeyStep(1, false);
          break;
        case SLIDER_KEY_LEFT:
        case SLIDER_KEY_UP:
          if (value > 0) KeyStep(-1, false);
          break;
        default:
          break;
      }
      // Answered as not handled even after a step, so the key is still offered further.
      return MSG_NOT_HANDLED;

    case INPUT_LEFT_DOWN: {
      if (!drawn || (flags & (WIDGET_INPUT_IGNORED | WIDGET_DISABLED))) return MSG_NOT_HANDLED;
      const int32_t windowX = parent ? parent->x : 0, windowY = parent ? parent->y : 0;
      mouseX = static_cast<int16_t>(msg.subtype - windowX);
      mouseY = static_cast<int16_t>(msg.item - windowY);
      if (!ContainsPoint(msg)) return MSG_NOT_HANDLED;
      PressAt(msg, false);
      return TrackPress(msg);
    }

    case INPUT_LEFT_UP:
      if (flags & WIDGET_INPUT_IGNORED) return MSG_NOT_HANDLED;
      if (!drawn || !(flags & WIDGET_PRESSED)) return BaseHandleMessage(msg);
      return Release(msg);

    case INPUT_RIGHT_DOWN:
      // The disabled and input-ignored bits are not tested, so a disabled slider still reports a
      // right press.
      if (!drawn || !ContainsPoint(msg)) return MSG_NOT_HANDLED;
      msg.flags = FLAG_RIGHT_BUTTON_COMMAND;
      ToNotification(msg, WIDGET_NOTE_RIGHT_PRESSED);
      return MSG_HANDLED_WITH_RESULT;

    case INPUT_COMMAND:
      // Commands for another id, or other commands for this one, go to the base class.
      if (msg.item == id && msg.subtype == SLIDER_CMD_SET_VALUE) {
        SetValue(static_cast<int32_t>(msg.value));
        return MSG_HANDLED;
      }
      if (msg.item == id && msg.subtype == SLIDER_CMD_RESET) {
        Reset(static_cast<int32_t>(msg.value));
        return MSG_HANDLED;
      }
      return BaseHandleMessage(msg);

    default:
      return BaseHandleMessage(msg);
  }
}

void slider::DrawArrows(int32_t firstFrame, int32_t secondFrame) {
  if (!sprite || !screenBitmap) return;
  const int32_t sx = ScreenX(), sy = ScreenY();
  const int32_t frames = sprite->GetFrameCount(0);
  const int32_t w = sprite->Width, h = sprite->Height;
  const int32_t far = trackLength - thumbSize;
  if (firstFrame < frames) sprite->DrawFrame0Plain(firstFrame, 0, 0, w, h, screenBitmap, sx, sy, false);
  if (secondFrame < frames)
    sprite->DrawFrame0Plain(secondFrame, 0, 0, w, h, screenBitmap, Horizontal() ? sx + far : sx,
                            Horizontal() ? sy : sy + far, false);
}

void slider::DrawTrackAndThumb() {
  if (!screenBitmap) return;
  const int32_t sx = ScreenX(), sy = ScreenY();
  const bool horizontal = Horizontal();
  const int32_t trackSpan = trackLength - 2 * thumbSize;
  // The track is drawn before the thumb and covers everything between the arrows, which wipes the
  // thumb from its old place.
  if (track && trackSpan > 0) {
    if (horizontal)
      track->DrawToBitmap(0, 0, trackSpan, height, screenBitmap, sx + thumbSize, sy, false);
    else
      track->DrawToBitmap(0, 0, width, trackSpan, screenBitmap, sx, sy + thumbSize, false);
  }
  if (sprite && SLIDER_THUMB_FRAME < sprite->GetFrameCount(0))
    sprite->DrawFrame0Plain(SLIDER_THUMB_FRAME, 0, 0, sprite->Width, sprite->Height, screenBitmap,
                            horizontal ? sx + thumbPos : sx, horizontal ? sy : sy + thumbPos, false);
}

void slider::Draw() {
  const bool pressed = (flags & WIDGET_PRESSED) != 0;
  const int32_t d = MouseAlong();
  // The pressed look follows the pointer: an arrow held down is drawn released by the next draw
  // after the pointer has left it.
  DrawArrows(pressed && d < thumbSize ? 1 : 0, pressed && d > trackLength - thumbSize ? 3 : 2);
  DrawTrackAndThumb();
}

int slider::GetHeight() {
  return sprite ? sprite->Height : 0;
}

int slider::GetWidth() {
  return sprite ? sprite->Width : 0;
}

void slider::SetEnabled(bool enabled) {
  const int32_t subtype = enabled ? WIDGET_CMD_CLEAR_FLAGS : WIDGET_CMD_SET_FLAGS;
  SendCommand(subtype, WIDGET_INPUT_IGNORED);
  SendCommand(subtype, WIDGET_DISABLED_ONLY);
}

void slider::OnFocusGained() {
  focused = true;
}

void slider::OnFocusLost() {
  focused = false;
}
