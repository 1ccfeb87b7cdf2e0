/*
 * Edits one string through key, mouse and command messages and paints it with its caret.
 * HandleMessage filters by the widget flags, then passes keys to HandleKey and commands to
 * HandleCommand. HandleKey works on copies of the text and caret and stores both at the end, so an
 * early return leaves the entry as it was. Activation and edits redraw through RedrawIfVisible,
 * which needs the visible flag and a shown parent. Without a background bitmap, the first draw
 * must capture the screen before any text is painted, because later draws restore that copy.
 */
#include "shell/textentry.h"

#include <algorithm>
#include <string>

#include "render/bitmap816.h"
#include "render/font.h"
#include "render/resourcemanager.h"
#include "shell/herowindow.h"
#include "shell/inputmgr.h"
#include "shell/keycodes.h"
#include "shell/manager.h"

namespace {

constexpr int32_t kKeyTab = 9;

// The keypad's scan codes 71..82 and the digits they type (0: not a digit key).
constexpr char kKeypadScanDigits[12] = {'7', '8', '9', 0, '4', '5', '6', 0, '1', '2', '3', '0'};

// What Ctrl with a letter does: a caret key, or one of the text operations below.
enum CtrlAction { CTRL_NONE, CTRL_KEY, CTRL_KEEP, CTRL_CUT, CTRL_CLEAR };

// Writes key only when it answers CTRL_KEY, so the caller may pass one variable as both arguments:
// the letter is taken by value. Only lower-case letters match.
CtrlAction CtrlLetter(int32_t letter, int32_t& key) {
  switch (letter) {
    case 'a': key = TEXT_KEY_HOME; return CTRL_KEY;
    case 'b': key = TEXT_KEY_LEFT; return CTRL_KEY;
    case 'd': key = TEXT_KEY_DELETE; return CTRL_KEY;
    case 'e': key = TEXT_KEY_END; return CTRL_KEY;
    case 'f': key = TEXT_KEY_RIGHT; return CTRL_KEY;
    case 'c':
    case 'v': return CTRL_KEEP;
    case 'k': return CTRL_CUT;
    case 'u':
    case 'x': return CTRL_CLEAR;
    default: return CTRL_NONE;
  }
}

}  // namespace

CTextEntrySave::CTextEntrySave(int32_t width, int32_t height) : Bitmap16Bit("CTextEntrySave", width, height) {}

char TranslateTypedChar(const EventMessage& msg) {
  const int32_t code = msg.subtype;
  if (code < 0) return 0;
  if (code >= 256) {
    const int32_t scan = (code >> 8) & 255;
    // For example, code 18176 is 71 * 256, so the scan code is 71, index 0, and the result is '7'.
    // Scan codes 74 and 78 lie inside the range but their table entries are 0, so they type
    // nothing.
    return scan >= 71 && scan <= 82 ? kKeypadScanDigits[scan - 71] : 0;
  }
  if (code == '{' || code == '}') return 0;
  return static_cast<char>(code);
}

textEntryWidget::textEntryWidget(int16_t x, int16_t y, int16_t width, int16_t height, int32_t maxLength,
                                 const char* text, const char* fontName, int32_t colour, int32_t alignment,
                                 const char* backgroundName, int32_t, int16_t id, int32_t, int32_t frameStyle,
                                 int32_t insetX, int32_t insetY, bool masked)
    : textWidget(x, y, width, height, nullptr, fontName, colour, id, alignment, 0, 0),
      masked(masked),
      editWidth(width),
      editHeight(height),
      editX(x),
      editY(y) {
  if (backgroundName) background = ResourceManager::GetBitmap8(backgroundName);
  if (frameStyle == TEXT_ENTRY_FRAME_INSET) {
    editX = static_cast<int16_t>(x + insetX);
    editY = static_cast<int16_t>(y + insetY);
    // The inset counts twice because it applies on both sides: a width of 100 with insetX 4 leaves
    // 92, starting at x + 4.
    editWidth = static_cast<int16_t>(width - 2 * insetX);
    editHeight = static_cast<int16_t>(height - 2 * insetY);
  }
  SetMaxLength(maxLength);
  // The label was built with a null text; setting it here also places the caret. The text is cut
  // to the buffer but not to maxLength, which limits typing only.
  SetText(text);
}

textEntryWidget::~textEntryWidget() {
  if (background) ResourceManager::Release(background);
  delete saved;
}

void textEntryWidget::SetMaxLength(int32_t length) {
  // Clamping comes before the narrowing to 16 bits: 70000 becomes 600 instead of wrapping to 4464,
  // and a negative length becomes 0, which refuses all typing.
  maxLength = static_cast<uint16_t>(std::clamp<int32_t>(length, 0, TEXT_ENTRY_BUFFER));
}

void textEntryWidget::SetText(const char* newText) {
  textWidget::SetText(newText);
  if (text.size() > static_cast<size_t>(TEXT_ENTRY_BUFFER - 1)) text.resize(TEXT_ENTRY_BUFFER - 1);
  caret = static_cast<uint16_t>(text.size());
}

void textEntryWidget::RefreshScreen() {}

void textEntryWidget::OnFocusGained() {
  SetActive(true);
}

void textEntryWidget::OnFocusLost() {
  SetActive(false);
}

void textEntryWidget::RedrawIfVisible() {
  // The entry of a window that is not on the screen yet is drawn by the window's Show, over the pictures the
  // window drew under it: drawn before, it would stand on the screen of the window before, and an entry
  // without a background bitmap would keep that screen as the one under it.
  if (!visible || (parent && !parent->shown)) return;
  Draw();
  PushScreenRect();
}

void textEntryWidget::SetActive(bool on) {
  // Stored before the redraw because Draw reads it to decide whether to show the caret.
  active = on;
  RedrawIfVisible();
}

bool textEntryWidget::IsCommitKey(const EventMessage& msg) {
  return msg.subtype == kKeyTab || msg.subtype == kKeyReturn || msg.subtype == kKeyEscape;
}

void textEntryWidget::SetVisible(bool on) {
  visible = on;
}

void textEntryWidget::SaveBackgroundUnder() {
  if (!saved || !screenBitmap) return;
  screenBitmap->CopyClippedTo(ScreenX(), ScreenY(), editWidth, editHeight, saved, 0, 0, 0);
  saved->valid = true;
}

int textEntryWidget::HandleKey(EventMessage& msg) {
  if (!active || IsCommitKey(msg)) return MSG_NOT_HANDLED;
  std::string edit = text;
  // The caret is held within the text, since inserting into a std::string past its end throws.
  size_t at = std::min<size_t>(caret, edit.size());

  int32_t key = msg.subtype;
  bool typed = true;
  if (msg.flags & MOD_FLAG_CTRL) {
    switch (CtrlLetter(key, key)) {
      case CTRL_KEY:
        break;
      case CTRL_KEEP:
        typed = false;
        key = 0;
        break;
      case CTRL_CUT:
        typed = false;
        key = 0;
        // Keeps what stands left of the caret: "abcdef" with the caret at 2 becomes "ab", and the
        // caret is then at the end.
        edit.resize(at);
        break;
      case CTRL_CLEAR:
        typed = false;
        key = 0;
        edit.clear();
        at = 0;
        break;
      // An unlisted combination keeps its key and goes on as a plain one, so Ctrl with an arrow
      // still moves the caret.
      case CTRL_NONE:
        break;
    }
  }

  if (typed) {
    switch (key) {
      case TEXT_KEY_END:
        at = edit.size();
        break;
      case TEXT_KEY_HOME:
        at = 0;
        break;
      case TEXT_KEY_RIGHT:
        if (at < edit.size()) ++at;
        break;
      case TEXT_KEY_LEFT:
        if (at > 0) --at;
        break;
      case TEXT_KEY_BACKSPACE:
        // Steps back first, so the erased character is the one left of the caret: "abc" with the
        // caret at 2 becomes "ac" with the caret at 1.
        if (at > 0) edit.erase(--at, 1);
        break;
      case TEXT_KEY_DELETE:
        if (at < edit.size()) edit.erase(at, 1);
        break;
      default: {
        // The character is worked out on a copy, so that msg is still unchanged if a digits-only
        // entry refuses it below. A nonzero item is taken as the character; otherwise the key code
        // is put through the keypad translation.
        EventMessage typedKey = msg;
        typedKey.subtype = msg.item;
        if (typedKey.subtype == 0) {
          typedKey.subtype = key;
          inputManager::TranslateKeypadKey(typedKey);
        }
        int32_t c = typedKey.subtype;
        const bool shift = (msg.flags & MOD_FLAG_SHIFT) != 0, caps = (msg.flags & MOD_FLAG_CAPS) != 0;
        // Shift and Caps Lock cancel each other: either one alone turns 'a' (97) into 'A' (65),
        // both together leave it lower case.
        if (c >= 'a' && c <= 'z' && shift != caps) c -= 'a' - 'A';
        typedKey.subtype = c;
        if (digitsOnly) {
          const char ch = TranslateTypedChar(typedKey);
          if (ch < '0' || ch > '9') return MSG_NOT_HANDLED;
        }
        // With maxLength 10, a text of 8 characters takes one more (9 < 10) and a text of 9 takes
        // none.
        if (c != 0 && static_cast<int32_t>(edit.size()) + 1 < maxLength) {
          if (const char ch = TranslateTypedChar(typedKey)) {
            // Inserted before the line check because CountLines has to measure the whole resulting
            // string. Without a font no line limit applies.
            edit.insert(at, 1, ch);
            ++at;
            // A character that would make the text need another line is taken back.
            if (font && font->CountLines(edit.c_str(), editWidth) > maxLines) {
              // Stepping back first makes at the index of the character just inserted, which is
              // the one to erase.
              --at;
              edit.erase(at, 1);
            }
          }
        }
        break;
      }
    }
  }

  text = std::move(edit);
  caret = static_cast<uint16_t>(at);
  RedrawIfVisible();
  // Rewrites msg, so it must follow every read of its key, item and flags. Keys that changed
  // nothing, such as Left at the start or a character over the limit, get here too and count as
  // handled.
  ToNotification(msg, WIDGET_NOTE_PRESSED);
  return MSG_HANDLED_WITH_RESULT;
}

int textEntryWidget::HandleMessage(EventMessage& msg) {
  // A withdrawn entry passes commands straight to the common handling, so HandleCommand sees
  // neither its text commands nor the focus broadcast.
  if (flags & WIDGET_WITHDRAWN) return msg.type == INPUT_COMMAND ? BaseHandleMessage(msg) : MSG_NOT_HANDLED;
  const bool drawn = (flags & WIDGET_DRAWN) != 0;
  switch (msg.type) {
    case INPUT_KEY_DOWN:
      if (flags & WIDGET_INPUT_IGNORED) return MSG_NOT_HANDLED;
      if (!drawn || (flags & WIDGET_DISABLED)) return BaseHandleMessage(msg);
      return HandleKey(msg);

    case INPUT_LEFT_DOWN:
    case INPUT_RIGHT_DOWN: {
      const bool right = msg.type == INPUT_RIGHT_DOWN;
      if (!right && (flags & WIDGET_INPUT_IGNORED)) return MSG_NOT_HANDLED;
      if (!drawn || !ContainsPoint(msg)) return MSG_NOT_HANDLED;
      if (right) {
        msg.flags = FLAG_RIGHT_BUTTON_COMMAND;
        ToNotification(msg, WIDGET_NOTE_RIGHT_PRESSED);
        return MSG_HANDLED_WITH_RESULT;
      }
      if (!active) {
        if (parent)
          parent->SetFocusWidget(id);
        else
          SetActive(true);
      }
      ToNotification(msg, WIDGET_NOTE_PRESSED);
      return MSG_HANDLED_WITH_RESULT;
    }

    case INPUT_COMMAND:
      return HandleCommand(msg);

    default:
      if (flags & WIDGET_INPUT_IGNORED) return MSG_NOT_HANDLED;
      return BaseHandleMessage(msg);
  }
}

int textEntryWidget::HandleCommand(EventMessage& msg) {
  // Tested before the id comparison below, because an active entry must also see the broadcast
  // that names another one in order to turn itself off.
  if (msg.subtype == TEXT_ENTRY_CMD_FOCUS) {
    if (msg.item == id) {
      if (!active) SetActive(true);
    } else if (active) {
      SetActive(false);
    }
    return MSG_NOT_HANDLED;
  }
  if (msg.item != id) return BaseHandleMessage(msg);
  if (msg.subtype == WIDGET_CMD_SET_TEXT) {
    SetText(reinterpret_cast<const char*>(msg.value));
  } else if (msg.subtype == TEXT_ENTRY_CMD_QUERY) {
    msg.value = reinterpret_cast<intptr_t>(text.c_str());
  } else if (msg.subtype == TEXT_ENTRY_CMD_MAX_LENGTH) {
    SetMaxLength(static_cast<int32_t>(msg.value));
  } else {
    return BaseHandleMessage(msg);
  }
  return MSG_HANDLED;
}

void textEntryWidget::Draw() {
  Bitmap16Bit* screen = screenBitmap;
  if (!screen) return;
  const int32_t sx = ScreenX(), sy = ScreenY();
  if (background && background->Width > 0) {
    const int32_t rows = std::min<int32_t>(background->Height, editHeight);
    // The width check above matters here, since a step of 0 would never end the loop. An area 100
    // wide with a bitmap 40 wide gets pieces of 40, 40 and 20.
    for (int32_t offset = 0; offset < editWidth; offset += background->Width) {
      const int32_t piece = std::min<int32_t>(background->Width, editWidth - offset);
      background->DrawToBitmap(0, 0, piece, rows, screen, sx + offset, sy, false);
    }
  } else if (saved || (visible && editWidth > 0 && editHeight > 0)) {
    // The copy (a texture) is made at the first drawing of a visible entry: an entry never drawn costs none.
    if (!saved) saved = new CTextEntrySave(editWidth, editHeight);
    // The first draw captures the clean screen; later ones put it back, which wipes the previous
    // text and caret before the new ones are painted.
    if (!saved->valid)
      SaveBackgroundUnder();
    else
      saved->CopyClippedTo(0, 0, editWidth, editHeight, screen, sx, sy, 0);
  }
  if (!font) return;
  // One '*' for each character keeps the length equal, so the caret index fits the masked text as
  // well.
  const std::string shown = masked ? std::string(text.size(), '*') : text;
  const int32_t shownColour = (flags & WIDGET_DISABLED) ? TEXT_ENTRY_DISABLED_COLOUR : colour;
  const int32_t windowX = parent ? parent->x : 0, windowY = parent ? parent->y : 0;
  font->DrawText(shown.c_str(), screen, windowX + editX, windowY + editY, editWidth, editHeight, shownColour,
                 alignment, active ? caret : -1);
}
