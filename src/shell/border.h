// The border family: the frames, backgrounds and pictures of windows. `border` is the clickable base
// (pressed, clicked and right-pressed notifications, with an OnClick slot for subclasses);
// `coloredBorderFrame` draws a one-colour outline or tints a rectangle; `bitmapBorder`, `bitmapBorder16`
// and `bitmapBorder24` show an 8-bit, 16-bit or 24-bit bitmap of the archives. The picture frames of
// the general message box derive from coloredBorderFrame.
//
// Every member is mouse-sensitive and drawn when made. A picture larger than its bitmap shows the
// bitmap alone: nothing is read beyond a bitmap's own size.
//
// Game thread only.
#pragma once

#include <cstdint>

#include "shell/widget.h"

class Bitmap816;
class Bitmap16Bit;
class Bitmap24Bit;

// Commands of the family (type 512, item = the widget's id), besides the common ones of widget.h.
enum : int32_t { BORDER_CMD_SET_COLOUR = 8, BORDER_CMD_TINT = 63 };

class border : public widget {
 public:
  using widget::widget;

  // Presses and releases, shared by the whole family: a left press inside sets the pressed flag and
  // becomes notification 12, a right press inside notification 14 (flags 0x200); the release after a
  // left press, wherever it happens, becomes the click 13. OnClick is told first and may consume them.
  int HandleMessage(EventMessage& msg) override;
  void Draw() override;
  // Told of a press (true) or release (false); answering true consumes the message (answer 1, the
  // message unchanged). The base answers false.
  virtual bool OnClick(bool pressed, bool rightButton);
};

class coloredBorderFrame : public border {
 public:
  // colour: a 16-bit pixel value.
  coloredBorderFrame(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id, uint16_t colour);

  // Commands 8 (colour = the value's low 16 bits) and 63 (tinted = value != 0), then the family's.
  int HandleMessage(EventMessage& msg) override;
  // Tinted: the rectangle of the screen recoloured with the colour's hue and saturation; otherwise a
  // one-pixel outline of the colour (both pictures).
  void Draw() override;

  uint16_t colour;
  int32_t tinted = 0;
};

class bitmapBorder : public border {
 public:
  // The bitmap is ResourceManager::GetBitmap8(name), or none for a null name.
  bitmapBorder(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id, const char* name);
  ~bitmapBorder() override;

  // Commands 10 (SetPalette), 11 (SetBitmap) and 13 (SetPlayerColour), then the family's.
  int HandleMessage(EventMessage& msg) override;
  // Writes colour into an 800 x 600 buffer for every non-zero pixel of the bitmap over the widget's
  // screen rectangle.
  void DrawToBuffer(uint16_t* buffer, uint16_t colour) override;
  // The bitmap from its top-left corner over the widget (index 0 transparent), both pictures.
  void Draw() override;
  // The bitmap's size; 0 without one.
  int GetHeight() override;
  int GetWidth() override;

  // The named palette's 256 colours into the bitmap's 16-bit palette (the palette getter's fallback to
  // "default.pal" included; with neither, the bitmap keeps its palette). Nothing without a bitmap.
  void SetPalette(const char* name);
  // Releases the bitmap and takes GetBitmap8(name) (none for a null name).
  void SetBitmap(const char* name);
  // The bitmap's HD picture in that player colour (0 to 7) and the player's 32 colours in entries 224 to
  // 255 of both its palettes. A colour outside 0..7 changes nothing.
  void SetPlayerColour(int32_t index);

  Bitmap816* bitmap = nullptr;
};

class bitmapBorder16 : public border {
 public:
  // The bitmap is ResourceManager::GetBitmap16(name), or none for a null name.
  bitmapBorder16(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id, const char* name);
  ~bitmapBorder16() override;

  // Command 10 is taken and ignored; 11 replaces the bitmap; then the family's.
  int HandleMessage(EventMessage& msg) override;
  // The bitmap copied over the widget (both pictures), when the widget is wider than 0.
  void Draw() override;
  int GetHeight() override;
  int GetWidth() override;

  Bitmap16Bit* bitmap = nullptr;
};

class bitmapBorder24 : public border {
 public:
  // Always the whole design screen (0, 0, 800, 600), id 0, showing "TPMage.pcx".
  bitmapBorder24();
  ~bitmapBorder24() override;

  // Command 10 is taken and ignored; 11 replaces the bitmap; then the family's.
  int HandleMessage(EventMessage& msg) override;
  // The bitmap converted over the widget (both pictures).
  void Draw() override;
  int GetHeight() override;
  int GetWidth() override;

  Bitmap24Bit* bitmap = nullptr;
};
