// Text widgets: `textWidget` is the text label of every window, a string drawn with a bitmap font in a
// colour of the font, with alignment flags (render/font.h), over an optional background colour of the
// game palette. It is also a simple clickable area (pressed, clicked and right-pressed notifications),
// the status bar that rollover texts are written into (heroWindow's GetStatusBar), and the base of the
// text entries. `bitmapBackedTextWidget` tiles an 8-bit bitmap across its width behind the text.
//
// Setting the text redraws nothing: the caller sends the draw command or draws the window.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "shell/widget.h"

class Bitmap816;
class font;

// The label's commands (type 512, item = the widget's id): 3 set text (value: the text), 8 colour.
enum : int32_t { TEXT_CMD_SET_COLOUR = 8 };
// The colour entries a disabled label draws in are its colour's plus this.
constexpr int32_t TEXT_DISABLED_COLOUR_SHIFT = 2;
// The game palette whose entries name a label's background colour.
constexpr const char* TEXT_BACKGROUND_PALETTE = "game.pal";

class textWidget : public widget {
 public:
  // The font from ResourceManager::GetFont (none for a null name); a null text leaves the text empty.
  // backgroundColour: an entry of the game palette filled behind the text, 0 for none.
  textWidget(int16_t x, int16_t y, int16_t width, int16_t height, const char* text, const char* fontName,
             int32_t colour, int16_t id, int32_t alignment, int32_t backgroundColour, int32_t unused);
  ~textWidget() override;

  int HandleMessage(EventMessage& msg) override;
  // Only when drawn: the background colour over the rectangle (when not 0), then the text in the box,
  // in colour (plus 2 while disabled).
  void Draw() override;
  // A label never pushes its own rectangle on the draw command.
  void RefreshScreen() override;
  // Replaces the text (null: empty); nothing is redrawn.
  virtual void SetText(const char* newText);

  std::string text;
  ::font* font = nullptr;
  int32_t colour;
  int32_t backgroundColour;
  int32_t alignment;
};

class bitmapBackedTextWidget : public textWidget {
 public:
  // The label's arguments, then the backing bitmap's name (ResourceManager::GetBitmap8; none for null).
  bitmapBackedTextWidget(int16_t x, int16_t y, int16_t width, int16_t height, const char* text,
                         const char* fontName, int32_t colour, int16_t id, int32_t alignment,
                         int32_t backgroundColour, int32_t unused, const char* backingName);
  ~bitmapBackedTextWidget() override;

  // Whatever the drawn flag: the backing tiled across the widget from its left edge (the last tile cut
  // to what remains, each at most the widget's height), index 0 opaque, both pictures; then the label.
  void Draw() override;

  Bitmap816* backing = nullptr;
};
