// What the windows of the altar, the skeleton transformer, the university and the hill fort share: a
// maker that creates a window's widgets in order (a widget that cannot be made ends the program), the
// show and hide of a group, the names and pictures they show, and the creature window they open.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <string>

#include "shell/widget.h"

class heroWindow;
class bitmapBorder;
class bitmapBackedTextWidget;
class button;
class iconWidget;
class textWidget;
class type_hero;

// The flags a shown widget has and a hidden one lacks: drawn and mouse-sensitive.
constexpr int32_t WIDGET_SHOWN_FLAGS = WIDGET_MOUSE_SENSITIVE | WIDGET_DRAWN;

// Creates widgets into a window's vector, in order.
class WidgetMaker {
 public:
  explicit WidgetMaker(heroWindow& window) : window_(window) {}
  // Any widget made elsewhere; null ends the program ("Out of memory!").
  template <typename W>
  W* Keep(W* w) {
    KeepWidget(w);
    return w;
  }
  bitmapBorder* Bitmap(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, const char* name);
  textWidget* Text(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, const char* font, int32_t colour,
                   int32_t alignment, const char* text);
  bitmapBackedTextWidget* BackedText(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, const char* font,
                                     int32_t colour, int32_t alignment, const char* backing);
  iconWidget* Icon(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, const char* sprite, int32_t frame);
  // Frames 0 and 1, no close mode, one hot key (0 none).
  button* Button(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, const char* sprite, int32_t hotKey);

 private:
  void KeepWidget(widget* w);
  heroWindow& window_;
};

// Unlinks and deletes every widget of the window's vector.
void DeleteWindowWidgets(heroWindow& window);
// Shows (drawn and mouse-sensitive) or hides a widget through its own commands.
void ShowWidget(widget* w, bool shown);
// The enabled state of a control: a button or slider takes input or ignores it (drawn greyed).
void EnableWidget(widget* w, bool enabled);
bool WidgetEnabled(const widget* w);

// The hero's large portrait's name (null for none), his class's name ("" for none) and the faction of
// his class (0 for a class outside the table).
const char* HeroLargePortrait(const type_hero& hero);
const char* HeroClassName(const type_hero& hero);
int HeroClassFaction(const type_hero& hero);
// A creature kind's names ("" outside the table); by a count: singular for 1.
const char* CreaturePluralName(int kind);
const char* CreatureName(int kind, int64_t count);
// The creature window of a kind, centred: modal with its button for a left press, held until the
// release for a right one; then destroyed.
void ShowCreatureKindWindow(int kind, bool rightButton);
// A number clamped into the int32 range.
int64_t ClampToInt32(int64_t value);
// gTextBuffer-sized "%d" with a comma before every group of three digits from the right.
std::string FormatThousands(int64_t value);
// A help row's hint and right-click text given to a widget (borrowed: the table stays loaded).
void SetHelpRow(widget* w, int row);
