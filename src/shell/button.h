// Buttons: the push button of every screen. A button shows a frame of group 0 of a DEF sprite (normal,
// pressed, disabled and highlighted looks) and is pressed by the left mouse button or one of its hot
// keys, with the click sound. A left press runs the button's own tracking loop until the mouse button
// goes up: the button shows itself pressed only while the mouse is over it (it springs back when the
// mouse leaves and is pressed again, with another click, when it returns), and a release over it is the
// click notification 13, or the close command 10 for a button that closes its dialog. `textButton`
// draws a caption over the sprite; `type_func_button` hands every command addressed to it to a function
// of its owner.
//
// Notifications (type 512, item = the button's id): 12 pressed (a hot key; a mouse press's 12 is
// overwritten by its tracking loop and never reaches the window), 13 clicked or 10 close, 14
// right-pressed with the flags 0x200 (the right-click help, disabled or not).
//
// Game thread only; the tracking loop runs the system step and the idle tick while it waits, inside
// whatever modal loop offered the press.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/widget.h"

class CSprite;
class font;

// The frame a button shows while disabled or input-ignored.
constexpr int32_t BUTTON_DISABLED_FRAME = 2;
// The frame a highlighted button shows while not pressed.
constexpr int32_t BUTTON_HIGHLIGHT_FRAME = 3;
// The modifier bits of a press handed to its release notification.
constexpr int32_t BUTTON_MODIFIER_MASK = 0x300;
// The caption's alignment: centred both ways.
constexpr int32_t BUTTON_CAPTION_ALIGNMENT = 5;

class button : public widget {
 public:
  // The sprite from ResourceManager::GetSprite (none for a null name); disabled frame 2; one hot key.
  button(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id, const char* defName,
         int32_t normalFrame, int32_t pressedFrame, int32_t closeMode, int32_t hotKey);
  ~button() override;

  int HandleMessage(EventMessage& msg) override;
  // Only when drawn: the frame of the button's state (a frame the sprite does not have shows frame 0;
  // a sprite without frames shows nothing).
  void Draw() override;
  // The sprite's size; 0 without one.
  int GetHeight() override;
  int GetWidth() override;
  // A button never pushes its own rectangle on the draw command.
  void RefreshScreen() override;

  // Sets the pressed flag, plays the click, draws and pushes the button and rewrites the message into
  // the pressed notification, keeping its modifier bits for the release. Answers 2.
  int Press(EventMessage& msg);
  // When pressed: clears the flag, draws and pushes the button and rewrites the message into the click
  // (13) or, in close mode, the close command (10) with the press's modifier bits. Answers 2, or 0 when
  // the button was not pressed.
  int Release(EventMessage& msg);
  // Behind commands 3, 10 and 13: the caption (null: empty), the named palette given to the sprite, the
  // sprite's player colour (0 to 7; others change nothing).
  void SetCaption(const char* text);
  void SetPalette(const char* name);
  void SetPlayerColour(int32_t index);

  CSprite* sprite = nullptr;
  int32_t normalFrame;
  int32_t pressedFrame;
  int32_t disabledFrame = BUTTON_DISABLED_FRAME;
  int32_t closeMode;  // 1: the release sends the close command
  std::vector<int32_t> hotKeys;
  std::string caption;

 private:
  // The press's tracking loop, from the message Press rewrote: answers 2 with the click or close
  // command when the button is still pressed at the release, else 1.
  int TrackPress(EventMessage& msg);
  bool IsHotKey(int32_t key) const;
};

// The modifier bits of the last press, handed to its release notification and then cleared.
extern int32_t gButtonPressModifiers;

class textButton : public button {
 public:
  // Frames 0, 1 and 2, close mode 0, the font from ResourceManager::GetFont (none for a null name).
  textButton(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id, const char* defName,
             const char* caption, const char* fontName, int32_t unused1, int32_t unused2, int32_t unused3,
             int32_t hotKey, int32_t unused4, int32_t colour);
  ~textButton() override;

  // The button, then the caption centred in its rectangle, one pixel right while pressed and one pixel
  // up otherwise, in textColour (plus 2 while disabled or input-ignored).
  void Draw() override;

  ::font* font = nullptr;
  int32_t textColour;
};

// Takes a message addressed to the button and answers a handler code.
using ButtonCallback = int (*)(EventMessage& msg);

class type_func_button : public button {
 public:
  type_func_button(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id, const char* defName,
                   int32_t normalFrame, int32_t pressedFrame, int32_t closeMode, int32_t hotKey,
                   ButtonCallback callback);

  // The button's handling; then a command addressed to it (its own notifications among them) goes to
  // the callback with the window field set to the parent window, and the callback's answer is the
  // answer. An answer 1 of the button's handling is final.
  int HandleMessage(EventMessage& msg) override;

  ButtonCallback callback;
};
