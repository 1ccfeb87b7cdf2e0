/*
 * Turns mouse input on window frames and pictures into notifications, and draws them on the screen
 * bitmap. A message meets the subclass's HandleMessage first, which answers commands addressed to
 * its own id; the rest goes to border::HandleMessage, which pairs presses with releases and leaves
 * other messages to the base widget. The pressed flag links the two halves of a click. Each
 * picture class holds one bitmap from ResourceManager and gives it back when it is replaced or the
 * widget is destroyed. Commands change state only: the result shows at the next Draw.
 */
#include "shell/border.h"

#include <algorithm>

#include "render/bitmap16.h"
#include "render/bitmap24.h"
#include "render/bitmap816.h"
#include "render/playerpalette.h"
#include "render/resourcemanager.h"
#include "shell/manager.h"
#include "shell/vorlix.h"

namespace {

// A command of the family addressed to this widget, while it takes commands at all.
bool OwnCommand(const widget& w, const EventMessage& msg) {
  // A false answer does not refuse the message: the callers then go on to border::HandleMessage,
  // which still hands a command to the base widget.
  return msg.type == INPUT_COMMAND && msg.item == w.id && (w.flags & WIDGET_MOUSE_SENSITIVE) &&
         !(w.flags & WIDGET_WITHDRAWN);
}

// The value field carries the text's address as an integer, so the sender must keep the text alive
// until the command is handled.
const char* TextValue(const EventMessage& msg) {
  return reinterpret_cast<const char*>(msg.value);
}

}  // namespace

// --- border ---------------------------------------------------------------------------------------

int border::HandleMessage(EventMessage& msg) {
  // Commands still reach the base widget in this state; all other input is turned down.
  if (!(flags & WIDGET_MOUSE_SENSITIVE) || (flags & WIDGET_WITHDRAWN))
    return msg.type == INPUT_COMMAND ? BaseHandleMessage(msg) : MSG_NOT_HANDLED;
  switch (msg.type) {
    case INPUT_LEFT_DOWN:
    case INPUT_RIGHT_DOWN: {
      const bool right = msg.type == INPUT_RIGHT_DOWN;
      // The ignored-input flag stops the left button alone, so a right press still gives its
      // notification.
      if (!right && (flags & WIDGET_INPUT_IGNORED)) return MSG_NOT_HANDLED;
      if (!ContainsPoint(msg)) return MSG_NOT_HANDLED;
      // Set before OnClick is asked, so that a subclass which consumes the press is told of the
      // release as well.
      if (!right) flags |= WIDGET_PRESSED;
      // A press that OnClick consumes stays the message it was.
      if (OnClick(true, right)) return MSG_HANDLED;
      return ToPressNotification(msg, right);
    }
    case INPUT_LEFT_UP:
    case INPUT_RIGHT_UP: {
      const bool right = msg.type == INPUT_RIGHT_UP;
      // The pointer's place is not tested on release: a press that began inside ends as a click
      // even when the mouse has moved away.
      if (!right && (flags & WIDGET_INPUT_IGNORED)) return MSG_NOT_HANDLED;
      // Only a left press sets the flag: a right press alone never clicks.
      if (!(flags & WIDGET_PRESSED)) return MSG_NOT_HANDLED;
      // Cleared before OnClick and the notification, so one press gives at most one click. The
      // cast brings the complement back to the 16 bits of flags.
      flags &= static_cast<uint16_t>(~WIDGET_PRESSED);
      if (OnClick(false, right)) return MSG_HANDLED;
      ToNotification(msg, WIDGET_NOTE_CLICKED);
      return MSG_HANDLED_WITH_RESULT;
    }
    default:
      return BaseHandleMessage(msg);
  }
}

// A plain border is an unseen area that takes clicks; the subclasses supply the picture.
void border::Draw() {}

// False lets the press or release go on to become a notification.
bool border::OnClick(bool, bool) {
  return false;
}

// --- coloredBorderFrame ---------------------------------------------------------------------------

coloredBorderFrame::coloredBorderFrame(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id,
                                       uint16_t colour)
    : border(x, y, width, height, id, WIDGET_TYPE_FRAME), colour(colour) {}

int coloredBorderFrame::HandleMessage(EventMessage& msg) {
  if (OwnCommand(*this, msg)) {
    if (msg.subtype == BORDER_CMD_SET_COLOUR) {
      // Higher bits are dropped: a value of 0x12345 gives the colour 0x2345.
      colour = static_cast<uint16_t>(msg.value & 0xFFFF);
      return MSG_HANDLED;
    }
    if (msg.subtype == BORDER_CMD_TINT) {
      tinted = msg.value != 0;
      return MSG_HANDLED;
    }
  }
  return border::HandleMessage(msg);
}

// The same colour and rectangle serve both looks, so switching the tint off brings the outline
// back in the colour set last.
void coloredBorderFrame::Draw() {
  if (!screenBitmap) return;
  if (tinted)
    screenBitmap->ColorizeRect(ScreenX(), ScreenY(), width, height, colour);
  else
    screenBitmap->DrawFrameRect(ScreenX(), ScreenY(), width, height, colour);
}

// --- bitmapBorder ---------------------------------------------------------------------------------

bitmapBorder::bitmapBorder(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id, const char* name)
    : border(x, y, width, height, id, WIDGET_TYPE_BITMAP) {
  // With a null name the pointer stays null, and every method here that uses the bitmap tests for
  // that first.
  if (name) bitmap = ResourceManager::GetBitmap8(name);
}

bitmapBorder::~bitmapBorder() {
  if (bitmap) ResourceManager::Release(bitmap);
}

int bitmapBorder::HandleMessage(EventMessage& msg) {
  // A subtype not listed leaves the switch and goes on to the family's handling, as does a command
  // for another widget.
  if (OwnCommand(*this, msg)) {
    switch (msg.subtype) {
      case WIDGET_CMD_SET_PALETTE:
        SetPalette(TextValue(msg));
        return MSG_HANDLED;
      case WIDGET_CMD_SET_BITMAP:
        SetBitmap(TextValue(msg));
        return MSG_HANDLED;
      case WIDGET_CMD_PLAYER_COLOUR:
        SetPlayerColour(static_cast<int32_t>(msg.value));
        return MSG_HANDLED;
      default:
        break;
    }
  }
  return border::HandleMessage(msg);
}

// Takes the same source rectangle and screen place as Draw, so the silhouette lies where the
// picture does.
void bitmapBorder::DrawToBuffer(uint16_t* buffer, uint16_t silhouetteColour) {
  if (!bitmap || !buffer) return;
  bitmap->DrawSilhouetteImpl(0, 0, width, height, buffer, ScreenX(), ScreenY(), silhouetteColour);
}

void bitmapBorder::Draw() {
  if (!bitmap || !screenBitmap) return;
  bitmap->DrawToBitmap(0, 0, width, height, screenBitmap, ScreenX(), ScreenY(), true);
}

int bitmapBorder::GetHeight() {
  return bitmap ? bitmap->Height : 0;
}

int bitmapBorder::GetWidth() {
  return bitmap ? bitmap->Width : 0;
}

// Only the 16-bit palette is written; the 24-bit one keeps its colours, unlike in SetPlayerColour,
// which passes both.
void bitmapBorder::SetPalette(const char* name) {
  if (bitmap) CopyNamedPalette(name, bitmap->palette16.colors);
}

// The old bitmap is given back before the pointer is overwritten, since nothing else here holds
// it. The widget's own width and height do not follow the new picture.
void bitmapBorder::SetBitmap(const char* name) {
  if (bitmap) ResourceManager::Release(bitmap);
  bitmap = name ? ResourceManager::GetBitmap8(name) : nullptr;
}

// Index 7 is the last one taken; -1 and 8 return early. The widget does not remember the index, so
// SetBitmap does not apply it to the next bitmap.
void bitmapBorder::SetPlayerColour(int32_t index) {
  if (!bitmap || index < 0 || index >= PLAYER_COLOUR_COUNT) return;
  bitmap->SelectPlayerColour(index);
  ApplyPlayerColours(index, &bitmap->palette16, &bitmap->palette24);
}

// --- bitmapBorder16 -------------------------------------------------------------------------------

bitmapBorder16::bitmapBorder16(int16_t x, int16_t y, int16_t width, int16_t height, int16_t id,
                               const char* name)
    : border(x, y, width, height, id, WIDGET_TYPE_BITMAP) {
  if (name) bitmap = ResourceManager::GetBitmap16(name, false);
}

bitmapBorder16::~bitmapBorder16() {
  if (bitmap) ResourceManager::Release(bitmap);
}

int bitmapBorder16::HandleMessage(EventMessage& msg) {
  if (OwnCommand(*this, msg)) {
    // Answering here keeps the palette command from going on to the base widget.
    if (msg.subtype == WIDGET_CMD_SET_PALETTE) return MSG_HANDLED;
    if (msg.subtype == WIDGET_CMD_SET_BITMAP) {
      if (bitmap) ResourceManager::Release(bitmap);
      // A null name leaves the widget without a picture: Draw then does nothing and both sizes
      // read 0.
      bitmap = TextValue(msg) ? ResourceManager::GetBitmap16(TextValue(msg), false) : nullptr;
      return MSG_HANDLED;
    }
  }
  return border::HandleMessage(msg);
}

void bitmapBorder16::Draw() {
  if (!bitmap || !screenBitmap || width <= 0) return;
  bitmap->CopyClippedTo(0, 0, width, height, screenBitmap, ScreenX(), ScreenY(), 0);
}

int bitmapBorder16::GetHeight() {
  return bitmap ? bitmap->Height : 0;
}

int bitmapBorder16::GetWidth() {
  return bitmap ? bitmap->Width : 0;
}

// --- bitmapBorder24 -------------------------------------------------------------------------------

bitmapBorder24::bitmapBorder24()
    : border(0, 0, static_cast<int16_t>(ORIGINAL_SCREEN_WIDTH), static_cast<int16_t>(ORIGINAL_SCREEN_HEIGHT), 0,
             WIDGET_TYPE_BITMAP) {
  // The base is built with id 0, so OwnCommand matches commands whose item is 0.
  bitmap = ResourceManager::GetBitmap24("TPMage.pcx");
}

bitmapBorder24::~bitmapBorder24() {
  if (bitmap) ResourceManager::Release(bitmap);
}

int bitmapBorder24::HandleMessage(EventMessage& msg) {
  if (OwnCommand(*this, msg)) {
    if (msg.subtype == WIDGET_CMD_SET_PALETTE) return MSG_HANDLED;
    if (msg.subtype == WIDGET_CMD_SET_BITMAP) {
      if (bitmap) ResourceManager::Release(bitmap);
      bitmap = TextValue(msg) ? ResourceManager::GetBitmap24(TextValue(msg)) : nullptr;
      return MSG_HANDLED;
    }
  }
  return border::HandleMessage(msg);
}

// The smaller of widget and bitmap counts on each axis: a 640 x 480 bitmap in this 800 x 600
// widget gives w = 640 and h = 480, and the screen beyond keeps what it showed.
void bitmapBorder24::Draw() {
  if (!bitmap || !screenBitmap) return;
  // The bitmap converts no more than it has.
  const int32_t w = std::min<int32_t>(width, bitmap->Width), h = std::min<int32_t>(height, bitmap->Height);
  // The call gets bare pixels, so the target's size and pitch have to go with them.
  bitmap->DrawTo16Bit(w, h, screenBitmap->pixels, ScreenX(), ScreenY(), screenBitmap->Width,
                      screenBitmap->Height, screenBitmap->pitch);
  // The second picture exists only when the screen bitmap has a texture; it gets the same size and
  // place so that the two agree.
  if (screenBitmap->texture)
    bitmap->DrawToTexture(w, h, screenBitmap->texture, ScreenX(), ScreenY(), screenBitmap->Width,
                          screenBitmap->Height);
}

int bitmapBorder24::GetHeight() {
  return bitmap ? bitmap->Height : 0;
}

int bitmapBorder24::GetWidth() {
  return bitmap ? bitmap->Width : 0;
}
