/*
 * Keeps a string with its font and colours, paints it on the shared screen bitmap and turns mouse
 * presses and releases into notifications. A left press and its release are linked by the
 * WIDGET_PRESSED flag, which has to be set for a release to count as a click. Text and colour
 * commands only change fields that the next Draw reads. The bitmap-backed variant paints its tiles
 * first and then runs the label's own Draw over them.
 */
#include "shell/textwidget.h"

#include <algorithm>

#include "render/bitmap16.h"
#include "render/bitmap816.h"
#include "render/font.h"
#include "render/palette.h"
#include "render/resourcemanager.h"
#include "shell/manager.h"

// --- textWidget -----------------------------------------------------------------------------------

textWidget::textWidget(int16_t x, int16_t y, int16_t width, int16_t height, const char* newText,
                       const char* fontName, int32_t colour, int16_t id, int32_t alignment,
                       int32_t backgroundColour, int32_t)
    : widget(x, y, width, height, id, WIDGET_TYPE_TEXT),
      text(newText ? newText : ""),
      colour(colour),
      backgroundColour(backgroundColour),
      alignment(alignment) {
  // With a null name font stays null, and Draw then stops after the background.
  if (fontName) font = ResourceManager::GetFont(fontName);
}

textWidget::~textWidget() {
  if (font) ResourceManager::Release(font);
}

int textWidget::HandleMessage(EventMessage& msg) {
  // A label that is not mouse sensitive, or is withdrawn, hands commands directly to the common
  // handling, bypassing the set text and colour branches below.
  if (!(flags & WIDGET_MOUSE_SENSITIVE) || (flags & WIDGET_WITHDRAWN))
    return msg.type == INPUT_COMMAND ? BaseHandleMessage(msg) : MSG_NOT_HANDLED;
  const bool drawn = (flags & WIDGET_DRAWN) != 0;
  switch (msg.type) {
    case INPUT_LEFT_DOWN:
    case INPUT_RIGHT_DOWN: {
      const bool right = msg.type == INPUT_RIGHT_DOWN;
      // The ignore flag blocks the left button only; a right press still goes on to the hit test.
      if (!right && (flags & WIDGET_INPUT_IGNORED)) return MSG_NOT_HANDLED;
      if (!drawn || !ContainsPoint(msg)) return MSG_NOT_HANDLED;
      return ToPressNotification(msg, right);
    }
    case INPUT_LEFT_UP:
    case INPUT_RIGHT_UP: {
      const bool right = msg.type == INPUT_RIGHT_UP;
      if (!right && (flags & WIDGET_INPUT_IGNORED)) return MSG_NOT_HANDLED;
      // Only a left press sets the flag: a right press alone never clicks.
      if (!drawn || !(flags & WIDGET_PRESSED)) return MSG_NOT_HANDLED;
      // Cleared so that one press gives at most one click. The pointer's position is not tested on
      // release, so letting go outside the rectangle still clicks.
      flags &= static_cast<uint16_t>(~WIDGET_PRESSED);
      if (right) msg.flags = FLAG_RIGHT_BUTTON_COMMAND;
      ToNotification(msg, WIDGET_NOTE_CLICKED);
      return MSG_HANDLED_WITH_RESULT;
    }
    case INPUT_COMMAND:
      if (msg.item == id && msg.subtype == WIDGET_CMD_SET_TEXT) {
        SetText(reinterpret_cast<const char*>(msg.value));
        return MSG_HANDLED;
      }
      if (msg.item == id && msg.subtype == TEXT_CMD_SET_COLOUR) {
        colour = static_cast<int32_t>(msg.value);
        return MSG_HANDLED;
      }
      return BaseHandleMessage(msg);
    default:
      return BaseHandleMessage(msg);
  }
}

void textWidget::Draw() {
  if (!(flags & WIDGET_DRAWN) || !screenBitmap) return;
  // The background names an entry of the game palette: one outside it fills nothing.
  if (backgroundColour > 0 && backgroundColour < PALETTE_COLOURS) {
    // The palette is fetched for this one fill and released again once its colour has been read.
    // If it cannot be had, the text is drawn without a fill.
    if (TPalette16* game = ResourceManager::GetPalette(TEXT_BACKGROUND_PALETTE)) {
      screenBitmap->FillRect(ScreenX(), ScreenY(), width, height, game->colors[backgroundColour]);
      ResourceManager::Release(game);
    }
  }
  if (!font) return;
  // A label of colour 1 draws in entry 3 while disabled; the stored colour stays as it is.
  const int32_t shown = colour + ((flags & WIDGET_DISABLED) ? TEXT_DISABLED_COLOUR_SHIFT : 0);
  font->DrawText(text.c_str(), screenBitmap, ScreenX(), ScreenY(), width, height, shown, alignment, -1);
}

void textWidget::RefreshScreen() {}

void textWidget::SetText(const char* newText) {
  // Null is replaced first, because assigning a null pointer to a std::string is undefined.
  text = newText ? newText : "";
}

// --- bitmapBackedTextWidget -----------------------------------------------------------------------

bitmapBackedTextWidget::bitmapBackedTextWidget(int16_t x, int16_t y, int16_t width, int16_t height,
                                               const char* newText, const char* fontName, int32_t colour,
                                               int16_t id, int32_t alignment, int32_t backgroundColour,
                                               int32_t unused, const char* backingName)
    : textWidget(x, y, width, height, newText, fontName, colour, id, alignment, backgroundColour, unused) {
  if (backingName) backing = ResourceManager::GetBitmap8(backingName);
}

bitmapBackedTextWidget::~bitmapBackedTextWidget() {
  if (backing) ResourceManager::Release(backing);
}

void bitmapBackedTextWidget::Draw() {
  if (backing && screenBitmap && backing->Width > 0) {
    const int32_t rows = std::min<int32_t>(backing->Height, height);
    // A widget 100 wide with a backing 30 wide gets tiles at 0, 30, 60 and 90, the last cut to 10.
    // The loop relies on the check above that the backing's width is not 0.
    for (int32_t offset = 0; offset < width; offset += backing->Width) {
      const int32_t piece = std::min<int32_t>(backing->Width, width - offset);
      backing->DrawToBitmap(0, 0, piece, rows, screenBitmap, ScreenX() + offset, ScreenY(), false);
    }
  }
  // Comes last so that the text lies over the tiles. A valid background colour on a drawn label
  // fills the whole rectangle and so covers them.
  textWidget::Draw();
}
