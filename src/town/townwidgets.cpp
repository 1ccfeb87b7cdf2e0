/*
 * Builds and manages widgets for several town windows and supplies the names, numbers and creature
 * view they show. WidgetMaker allocates without exceptions and passes each result through one
 * place that either stores it in the window's vector or ends the program. The window then owns the
 * widgets until DeleteWindowWidgets frees them. The name lookups test their index and turn missing
 * names into empty strings, so callers can use the result directly.
 */
#include "town/townwidgets.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "game/creature.h"
#include "game/game.h"
#include "game/hero.h"
#include "game/herotables.h"
#include "game/texttables.h"
#include "screens/creatureinfo.h"
#include "shell/border.h"
#include "shell/button.h"
#include "shell/herowindow.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/textwidget.h"
#include "shell/winmgr.h"

namespace {

// The widget constructors take 16-bit values, so coordinates, sizes and ids must lie within -32768
// to 32767 to survive.
int16_t I16(int32_t v) {
  return static_cast<int16_t>(v);
}

}  // namespace

void WidgetMaker::KeepWidget(widget* w) {
  // The makers use nothrow new, which returns null on failure, so this test catches it before a
  // null can enter the vector.
  if (!w) OutOfMemory();
  window_.widgets.push_back(w);
}

bitmapBorder* WidgetMaker::Bitmap(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, const char* name) {
  return Keep(new (std::nothrow) bitmapBorder(I16(x), I16(y), I16(w), I16(h), I16(id), name));
}

textWidget* WidgetMaker::Text(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, const char* font,
                              int32_t colour, int32_t alignment, const char* text) {
  return Keep(new (std::nothrow)
                  textWidget(I16(x), I16(y), I16(w), I16(h), text, font, colour, I16(id), alignment, 0, 0));
}

bitmapBackedTextWidget* WidgetMaker::BackedText(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id,
                                                const char* font, int32_t colour, int32_t alignment,
                                                const char* backing) {
  return Keep(new (std::nothrow) bitmapBackedTextWidget(I16(x), I16(y), I16(w), I16(h), "", font, colour,
                                                        I16(id), alignment, 0, 0, backing));
}

iconWidget* WidgetMaker::Icon(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, const char* sprite,
                              int32_t frame) {
  iconWidget* icon = Keep(new (std::nothrow) iconWidget(I16(x), I16(y), I16(w), I16(h), I16(id), sprite, 0, 0,
                                                        false, 0, ICON_MODE_CORNER));
  // The frame is set after construction; the constructor itself always starts at frame 0 of group
  // 0.
  icon->SetFrame(frame);
  return icon;
}

button* WidgetMaker::Button(int32_t x, int32_t y, int32_t w, int32_t h, int32_t id, const char* sprite,
                            int32_t hotKey) {
  return Keep(new (std::nothrow) button(I16(x), I16(y), I16(w), I16(h), I16(id), sprite, 0, 1, 0, hotKey));
}

void DeleteWindowWidgets(heroWindow& window) {
  // Each widget is unlinked while it still exists, then deleted. The loop walks the window's own
  // vector, so RemoveWidget must not alter it; it is emptied only afterwards.
  for (widget* w : window.widgets) {
    window.RemoveWidget(w);
    delete w;
  }
  window.widgets.clear();
}

void ShowWidget(widget* w, bool shown) {
  if (w) w->SendCommand(shown ? WIDGET_CMD_SET_FLAGS : WIDGET_CMD_CLEAR_FLAGS, WIDGET_SHOWN_FLAGS);
}

void EnableWidget(widget* w, bool enabled) {
  if (!w) return;
  w->SetEnabled(enabled);
  // Enabling also clears the separate disabled-only flag. Disabling is left to SetEnabled alone.
  if (enabled) w->SendCommand(WIDGET_CMD_CLEAR_FLAGS, WIDGET_DISABLED_ONLY);
}

bool WidgetEnabled(const widget* w) {
  // Either flag is enough to count as disabled, and so does a null widget.
  return w && !(w->flags & (WIDGET_DISABLED | WIDGET_INPUT_IGNORED));
}

const char* HeroLargePortrait(const type_hero& hero) {
  return hero.portrait < HERO_TRAITS_COUNT ? gHeroTraitsTable[hero.portrait].largePortrait.get() : nullptr;
}

const char* HeroClassName(const type_hero& hero) {
  if (hero.heroClass < 0 || hero.heroClass >= HERO_CLASS_COUNT) return "";
  const char* name = gHeroClassTable[hero.heroClass].name.get();
  return name ? name : "";
}

int HeroClassFaction(const type_hero& hero) {
  // The fallback 0 is also a valid faction, so a caller cannot tell an unknown class from it.
  if (hero.heroClass < 0 || hero.heroClass >= HERO_CLASS_COUNT) return 0;
  return gHeroClassTable[hero.heroClass].faction;
}

const char* CreaturePluralName(int kind) {
  if (!IsCreatureKind(kind)) return "";
  const char* name = gCreatureTable[kind].pluralName.get();
  return name ? name : "";
}

const char* CreatureName(int kind, int64_t count) {
  if (!IsCreatureKind(kind)) return "";
  // Only exactly 1 takes the singular; 0 and negative counts take the plural.
  if (count != 1) return CreaturePluralName(kind);
  const char* name = gCreatureTable[kind].singularName.get();
  return name ? name : "";
}

void ShowCreatureKindWindow(int kind, bool rightButton) {
  if (!IsCreatureKind(kind)) return;
  // The second argument is true only for a left press. The pointer owns the view, which is
  // destroyed on return after either kind of wait.
  std::unique_ptr<TViewArmyWindow> view = TViewArmyWindow::ConstructForCreatureType(kind, !rightButton);
  if (!view) return OutOfMemory();
  view->CenterOnScreen();
  if (rightButton) {
    if (gpWindowManager) gpWindowManager->WaitForClick(view.get());
  } else {
    view->DoModal();
  }
}

int64_t ClampToInt32(int64_t value) {
  // For example, 3000000000 becomes 2147483647; the type stays 64-bit.
  return std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
}

std::string FormatThousands(int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    // A comma goes in where the digits left are a multiple of three: 1234567 gets one with 6 left
    // and one with 3 left, giving 1,234,567. The sign is added last, so it does not count as a
    // digit.
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

void SetHelpRow(widget* w, int row) {
  if (!w) return;
  const type_help_text help = HelpText(row);
  w->SetHelpTexts(help.status, help.rightClick, false);
}
