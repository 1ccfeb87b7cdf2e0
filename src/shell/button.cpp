/*
 * Runs push buttons from press to release. Press and Release set and clear the pressed flag,
 * redraw the button at once and turn the message into a notification for the window. A left press
 * stays inside TrackPress, which runs its own input loop until a mouse button is let go, while a
 * hot key arrives as separate key-down and key-up messages. Draw picks the sprite's frame from the
 * flags. textButton adds a caption over the sprite, and type_func_button hands the resulting
 * notification to a callback.
 */
#include "shell/button.h"

#include "render/bitmap16.h"
#include "render/csprite.h"
#include "render/font.h"
#include "render/playerpalette.h"
#include "render/resourcemanager.h"
#include "render/soundmgr_linux.h"
#include "shell/inputmgr.h"
#include "shell/kblinux.h"
#include "shell/manager.h"
#include "shell/mousemgr.h"
#include "shell/shellhooks.h"

// Carries the modifier keys from Press to Release, which puts them into its notification and sets
// this back to 0. All buttons share it, so it holds one press at a time.
int32_t gButtonPressModifiers = 0;

namespace {

// A value of 0 comes out as null, which the caption command takes as an empty text and the sprite
// command as no sprite.
const char* TextValue(const EventMessage& msg) {
  return reinterpret_cast<const char*>(msg.value);
}

}  // namespace

// --- button ---------------------------------------------------------------------------------------

button::button(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id, const char* defName,
               int32_t normalFrame, int32_t pressedFrame, int32_t closeMode, int32_t hotKey)
    : widget(x, y, width, height, id, WIDGET_TYPE_BUTTON),
      normalFrame(normalFrame),
      pressedFrame(pressedFrame),
      closeMode(closeMode),
      hotKeys{hotKey} {
  if (defName) sprite = ResourceManager::GetSprite(defName);
}

button::~button() {
  if (sprite) ResourceManager::ReleaseSprite(sprite);
}

// The constructor enters one key; any further entry in hotKeys works the button in the same way.
bool button::IsHotKey(int32_t key) const {
  for (int32_t k : hotKeys)
    if (k == key) return true;
  return false;
}

int button::Press(EventMessage& msg) {
  // Set before Draw, which chooses the pressed frame by this flag.
  flags |= WIDGET_PRESSED;
  PlayButtonClick(gpButtonSample);
  Draw();
  // Shows the pressed look now, since the caller may stay in TrackPress for as long as the mouse
  // button is held.
  PushScreenRect();
  ToNotification(msg, WIDGET_NOTE_PRESSED);
  gButtonPressModifiers = msg.flags & BUTTON_MODIFIER_MASK;
  return MSG_HANDLED_WITH_RESULT;
}

int button::Release(EventMessage& msg) {
  // A release without a press, such as a hot key's key-up after the press has already ended, is
  // left unhandled.
  if (!(flags & WIDGET_PRESSED)) return MSG_NOT_HANDLED;
  flags &= static_cast<uint16_t>(~WIDGET_PRESSED);
  Draw();
  PushScreenRect();
  ToNotification(msg, closeMode == 1 ? WIDGET_NOTE_CLOSE : WIDGET_NOTE_CLICKED);
  // The window gets the modifiers held at the press: one let go before the release still counts.
  msg.flags = gButtonPressModifiers;
  gButtonPressModifiers = 0;
  return MSG_HANDLED_WITH_RESULT;
}

// Leaving the button releases it and coming back presses it again, with sound and redraw. The
// notifications made on the way are lost, because the next input overwrites msg; only the final
// Release reaches the caller.
int button::TrackPress(EventMessage& msg) {
  while (msg.type != INPUT_LEFT_UP && msg.type != INPUT_RIGHT_UP) {
    // This loop holds the thread, so the mouse manager must be given each message here for the
    // pointer to keep up.
    if (gpMouseManager) gpMouseManager->ProcessMessage(msg);
    if (msg.type == INPUT_MOUSE_MOVE) {
      const bool inside = ContainsPoint(msg);
      if (!inside && (flags & WIDGET_PRESSED))
        Release(msg);
      else if (inside && !(flags & WIDGET_PRESSED))
        Press(msg);
    }
    vorlix_processSystemEvents();
    // The autopilot steps at idle ticks, so a scripted release can arrive while the button is
    // held.
    RunIdleTick();
    // Without input nothing could ever end the press: it ends where it began.
    if (!gpInputManager || gpInputManager->open != MANAGER_OPEN) break;
    // Only input moves the press on: a pass that took nothing rests until the next message.
    if (msg.type == INPUT_NONE) gpInputManager->WaitForInput();
    gpInputManager->GetInputMessage(msg);
  }
  // The pointer was outside at the end, so the press is dropped without a click.
  if (!(flags & WIDGET_PRESSED)) return MSG_HANDLED;
  return Release(msg);
}

int button::HandleMessage(EventMessage& msg) {
  if (!(flags & WIDGET_MOUSE_SENSITIVE) || (flags & WIDGET_WITHDRAWN))
    return msg.type == INPUT_COMMAND ? BaseHandleMessage(msg) : MSG_NOT_HANDLED;
  const bool drawn = (flags & WIDGET_DRAWN) != 0;
  switch (msg.type) {
    case INPUT_KEY_DOWN:
    case INPUT_KEY_UP:
      if (flags & WIDGET_INPUT_IGNORED) return MSG_NOT_HANDLED;
      if (!drawn || (flags & WIDGET_DISABLED)) return BaseHandleMessage(msg);
      // Keys that are not this button's stay unhandled, so the caller can offer them elsewhere.
      if (!IsHotKey(msg.subtype)) return MSG_NOT_HANDLED;
      return msg.type == INPUT_KEY_DOWN ? Press(msg) : Release(msg);

    case INPUT_LEFT_DOWN:
      if (flags & (WIDGET_INPUT_IGNORED | WIDGET_DISABLED)) return MSG_NOT_HANDLED;
      if (!drawn) return BaseHandleMessage(msg);
      if (!ContainsPoint(msg)) return MSG_NOT_HANDLED;
      // Press's answer is not used: the caller hears of a left press only through what TrackPress
      // returns.
      Press(msg);
      return TrackPress(msg);

    case INPUT_LEFT_UP:
      if (flags & WIDGET_INPUT_IGNORED) return MSG_NOT_HANDLED;
      // TrackPress takes the release of its own press, so a flag still set here has another
      // source, such as a hot key held down.
      if (!drawn || !(flags & WIDGET_PRESSED)) return BaseHandleMessage(msg);
      return Release(msg);

    case INPUT_RIGHT_DOWN:
      // The right-click help, whatever the disabled and input-ignored flags.
      if (!drawn) return BaseHandleMessage(msg);
      if (!ContainsPoint(msg)) return MSG_NOT_HANDLED;
      return ToPressNotification(msg, true);

    case INPUT_COMMAND:
      if (msg.item == id) {
        switch (msg.subtype) {
          case WIDGET_CMD_SET_TEXT:
            SetCaption(TextValue(msg));
            return MSG_HANDLED;
          case WIDGET_CMD_SET_SPRITE:
            // The old sprite goes back before the pointer is replaced. The widget's width and
            // height stay; only GetWidth and GetHeight follow the new sprite.
            if (sprite) ResourceManager::ReleaseSprite(sprite);
            sprite = TextValue(msg) ? ResourceManager::GetSprite(TextValue(msg)) : nullptr;
            return MSG_HANDLED;
          case WIDGET_CMD_SET_PALETTE:
            SetPalette(TextValue(msg));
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

void button::Draw() {
  if (!(flags & WIDGET_DRAWN)) return;
  // The order of the tests is the priority: a highlight wins unless the button is pressed, then
  // disabled or ignored input, then the pressed look.
  int32_t frame = normalFrame;
  if ((flags & WIDGET_HIGHLIGHTED) && !(flags & WIDGET_PRESSED))
    frame = BUTTON_HIGHLIGHT_FRAME;
  else if (flags & (WIDGET_DISABLED | WIDGET_INPUT_IGNORED))
    frame = disabledFrame;
  else if (flags & WIDGET_PRESSED)
    frame = pressedFrame;
  // A missing sprite counts as 0 frames, and the return below then comes before the sprite is
  // used. A frame the sprite lacks falls back to 0: pressedFrame 1 with a one-frame sprite draws
  // frame 0.
  const int32_t frames = sprite ? sprite->GetFrameCount(0) : 0;
  if (frame < 0 || frame >= frames) frame = 0;
  if (frames == 0 || !screenBitmap) return;
  sprite->DrawFrame0Plain(frame, 0, 0, sprite->Width, sprite->Height, screenBitmap, ScreenX(), ScreenY(), false);
}

int button::GetHeight() {
  return sprite ? sprite->Height : 0;
}

int button::GetWidth() {
  return sprite ? sprite->Width : 0;
}

// Nothing to do here: Press and Release push the button's rectangle themselves.
void button::RefreshScreen() {}

// Null becomes an empty text, so the caption can be drawn without a test. button::Draw does not
// show it; textButton does.
void button::SetCaption(const char* text) {
  caption = text ? text : "";
}

void button::SetPalette(const char* name) {
  SetSpritePalette(sprite, name);
}

void button::SetPlayerColour(int32_t index) {
  SetSpritePlayerColour(sprite, index);
}

// --- textButton -----------------------------------------------------------------------------------

textButton::textButton(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id, const char* defName,
                       const char* text, const char* fontName, int32_t, int32_t, int32_t, int32_t hotKey,
                       int32_t, int32_t colour)
    : button(x, y, width, height, id, defName, 0, 1, 0, hotKey), textColour(colour) {
  // The base was given frame 0 for normal, 1 for pressed and close mode 0, so a release gives a
  // click; the unnamed parameters have no effect.
  SetCaption(text);
  if (fontName) font = ResourceManager::GetFont(fontName);
}

textButton::~textButton() {
  if (font) ResourceManager::Release(font);
}

void textButton::Draw() {
  if (!(flags & WIDGET_DRAWN)) return;
  // The sprite goes first, as it would otherwise cover the caption.
  button::Draw();
  if (!font || !screenBitmap) return;
  const bool pressed = (flags & WIDGET_PRESSED) != 0;
  // Disabled or input-ignored text uses the colour two places on: textColour 1 becomes 3.
  const int32_t colour = textColour + ((flags & (WIDGET_DISABLED | WIDGET_INPUT_IGNORED)) ? 2 : 0);
  // The caption moves one pixel right and down with the press: for a button at (100, 50) it is
  // drawn at (100, 49) normally and at (101, 50) when pressed.
  font->DrawText(caption.c_str(), screenBitmap, ScreenX() + (pressed ? 1 : 0), ScreenY() - (pressed ? 0 : 1),
                 width, height, colour, BUTTON_CAPTION_ALIGNMENT, -1);
}

// --- type_func_button -----------------------------------------------------------------------------

type_func_button::type_func_button(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id,
                                   const char* defName, int32_t normalFrame, int32_t pressedFrame,
                                   int32_t closeMode, int32_t hotKey, ButtonCallback callback)
    : button(x, y, width, height, id, defName, normalFrame, pressedFrame, closeMode, hotKey),
      callback(callback) {}

int type_func_button::HandleMessage(EventMessage& msg) {
  const int answer = button::HandleMessage(msg);
  // Fully handled messages, such as a setter command or a press let go outside, never reach the
  // callback.
  if (answer == MSG_HANDLED) return answer;
  // The base call may have rewritten msg, so this tests what it has become: a key or mouse event
  // turned into this button's notification passes, and so does a command for its id that the base
  // did not fully handle.
  if ((flags & WIDGET_MOUSE_SENSITIVE) && !(flags & WIDGET_WITHDRAWN) && msg.type == INPUT_COMMAND &&
      msg.item == id && callback) {
    // Set before the call so that the callback can find the window the button belongs to; its
    // answer replaces the button's.
    msg.window = parent;
    return callback(msg);
  }
  return answer;
}
