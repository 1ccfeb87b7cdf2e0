// The widgets the hero screen and the hero trade screen both lay out (texts, sprite pictures, bitmaps and
// buttons), made and kept in the window's list in creation order, so both screens make them one way.
#pragma once

#include <cstdint>
#include <new>

#include "shell/border.h"
#include "shell/button.h"
#include "shell/herowindow.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/textwidget.h"

class ScreenWidgetBuilder {
 public:
  explicit ScreenWidgetBuilder(heroWindow& window) : window_(window) {}

  textWidget* Text(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, const char* font, int32_t colour,
                   int32_t alignment) {
    auto* text = new (std::nothrow)
        textWidget(I16(x), I16(y), I16(w), I16(h), "", font, colour, I16(id), alignment, 0, 0);
    Keep(text);
    return text;
  }
  // A picture of one frame of a sprite, drawn from its corner.
  iconWidget* Icon(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, const char* sprite,
                   int32_t frame) {
    auto* icon = new (std::nothrow)
        iconWidget(I16(x), I16(y), I16(w), I16(h), I16(id), sprite, 0, 0, false, 0, ICON_MODE_CORNER);
    if (icon) icon->SetFrame(frame);
    Keep(icon);
    return icon;
  }
  bitmapBorder* Bitmap(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, const char* name) {
    auto* bitmap = new (std::nothrow) bitmapBorder(I16(x), I16(y), I16(w), I16(h), I16(id), name);
    Keep(bitmap);
    return bitmap;
  }
  button* Button(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, const char* sprite,
                 int32_t closeMode, int32_t hotKey) {
    auto* made =
        new (std::nothrow) button(I16(x), I16(y), I16(w), I16(h), I16(id), sprite, 0, 1, closeMode, hotKey);
    Keep(made);
    return made;
  }
  // A widget that could not be made ends the program.
  void Keep(widget* w) {
    if (!w) OutOfMemory();
    window_.widgets.push_back(w);
  }

 private:
  static int16_t I16(int32_t v) { return static_cast<int16_t>(v); }
  heroWindow& window_;
};
