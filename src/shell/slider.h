// The slider: the scroll bar of lists and the setting of counts and volumes. A track bitmap between two
// arrow buttons and a thumb, all but the track from one DEF sprite (group 0: 0 first arrow, 1 it pressed,
// 2 second arrow, 3 it pressed, 4 the thumb); horizontal when the widget is wider than high ("slider.pcx"),
// vertical otherwise ("sliderV.pcx"). The value runs from 0 to count - 1 and the thumb's pixel position
// follows it. The player drags the thumb or clicks the track (a jump, or a page beside the thumb when the
// slider has a page step), clicks an arrow (one step, taken when the button goes up over it) or, when the
// owner lets it take keys, uses the cursor and page keys. Every change a player makes is reported to the
// owner's callback; values set by the owner (commands 49 and 50) are not.
//
// Geometry along the track, from the widget's start: the first arrow at 0, the track from thumbSize to
// trackLength - thumbSize, the second arrow at trackLength - thumbSize, the thumb at thumbPos, which runs
// from thumbSize (value 0) to thumbSize + travel (the last value), travel = trackLength - 3 x thumbSize.
// A thumb that leaves no travel keeps the slider at value 0 (logged once, when it is made).
//
// Game thread only; a press runs its own tracking loop (the idle tick and the system step) until the
// button goes up, inside whatever modal loop offered it.
#pragma once

#include <cstdint>

#include "shell/widget.h"

class Bitmap816;
class CSprite;

// The widget type of sliders.
constexpr uint16_t WIDGET_TYPE_SLIDER = 4;
// Commands (type 512, item = the slider's id): 49 sets the value, 50 resets with a new value count.
enum : int32_t { SLIDER_CMD_SET_VALUE = 49, SLIDER_CMD_RESET = 50 };
// The track bitmaps.
constexpr const char* SLIDER_TRACK_HORIZONTAL = "slider.pcx";
constexpr const char* SLIDER_TRACK_VERTICAL = "sliderV.pcx";
// The thumb's frame; the arrows' frames are 0 to 3.
constexpr int32_t SLIDER_THUMB_FRAME = 4;
// How far a horizontal thumb counts as "on the thumb" for a track click (a vertical one uses its size).
constexpr int32_t SLIDER_THUMB_HIT = 16;
// A dragged pointer this close above or below a horizontal slider (left or right of a vertical one)
// still moves the thumb.
constexpr int32_t SLIDER_DRAG_MARGIN = 40;
// How long a key step shows the arrows pressed.
constexpr uint32_t SLIDER_KEY_PRESS_MS = 60;

// The SDL key codes a slider that takes keys answers.
enum : int32_t {
  SLIDER_KEY_PAGE_UP = 0x4000004B,
  SLIDER_KEY_PAGE_DOWN = 0x4000004E,
  SLIDER_KEY_RIGHT = 0x4000004F,
  SLIDER_KEY_LEFT = 0x40000050,
  SLIDER_KEY_DOWN = 0x40000051,
  SLIDER_KEY_UP = 0x40000052,
};

// Told of every change of the value a player makes: the new value and the slider's window.
using SliderCallback = void (*)(int32_t value, heroWindow* window);

class slider : public widget {
 public:
  // count values (at least 1), no page step, no keys; loads the thumb DEF and the track (LoadGraphics).
  slider(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id, int32_t count, const char* thumbDef,
         SliderCallback callback);
  // Releases the track bitmap and the sprite.
  ~slider() override;

  int HandleMessage(EventMessage& msg) override;
  // The arrows (pressed while the button is held over them), the track and the thumb, both pictures.
  void Draw() override;
  // The sprite's size; 0 without one.
  int GetHeight() override;
  int GetWidth() override;
  // Sends itself the set-flags (5, disabling) or clear-flags (6, enabling) command with the
  // input-ignored bit and then the disabled bit alone: no repaint.
  void SetEnabled(bool enabled) override;
  void OnFocusGained() override;
  void OnFocusLost() override;

  // Thumb at the start, value 0 (also the previous value), n values (1 for n <= 0). The callback is not
  // called.
  virtual void Reset(int32_t n);
  // Clamps v to 0..count - 1; the previous value becomes the old value; the thumb follows. The callback
  // is not called.
  virtual void SetValue(int32_t v);
  // A new count (1 for n <= 0) when it differs, the value clamped to it.
  virtual void SetCount(int32_t n);

  // Picks the orientation, loads the sprite and the track, sizes the thumb from the sprite and puts the
  // slider at value 0.
  void LoadGraphics(const char* thumbDef);
  bool Horizontal() const { return width > height; }

  CSprite* sprite = nullptr;
  Bitmap816* track = nullptr;
  int32_t previousValue = 0;
  int32_t value = 0;
  int32_t thumbPos = 0;
  int32_t travel = 0;
  int32_t count = 1;
  int32_t trackLength = 0;
  int32_t pageStep = 0;
  int32_t thumbSize = 0;
  int16_t mouseX = 0;  // the last mouse position relative to the window
  int16_t mouseY = 0;
  bool takesKeys = false;
  bool focused = false;
  SliderCallback callback;

 private:
  // The thumb's offset for a value.
  int32_t ThumbPosOf(int32_t v) const;
  // The last mouse position along the track, from the widget's start.
  int32_t MouseAlong() const;
  // Moves the thumb to the value nearest the point p along the track (relative to the window).
  void JumpTo(int32_t p);
  // A press at the mouse position (a drag when dragging): see slider.cpp. Answers 2.
  int PressAt(EventMessage& msg, bool dragging);
  // The end of a press: an arrow steps once. Answers 2 with the click, or 0 when not pressed.
  int Release(EventMessage& msg);
  // The press's tracking loop: answers 2 with the click, or 1 when the press ended elsewhere.
  int TrackPress(EventMessage& msg);
  // One key step by delta (a page through SetValue, else a single step), with the arrows shown pressed
  // for SLIDER_KEY_PRESS_MS.
  void KeyStep(int32_t delta, bool page);
  // Calls the callback when the value differs from the one last reported.
  void ReportChange();
  void DrawArrows(int32_t firstFrame, int32_t secondFrame);
  void DrawTrackAndThumb();
  bool NoTravel() const { return travel <= 0; }
};

// The modifier bits (0x300) of the last slider press, handed to its click.
extern int32_t gSliderPressModifiers;
