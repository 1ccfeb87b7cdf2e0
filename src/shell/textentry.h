// Text entries: `textEntryWidget` is the toolkit's one-line (or few-line) text editor, the base of the
// save-game, player and high-score name fields, the network dialogs' fields and the chat lines. It is a
// text label that, while active, takes key messages: it moves a caret, inserts typed characters, deletes,
// and understands a few Ctrl-letter shortcuts (a Home, b Left, d Delete, e End, f Right, k cut at the
// caret, u and x clear). It refuses a character beyond its maximum length or one that would make the text
// need more lines than it may have. Every edit or caret move becomes the pressed notification (12) with
// the entry's id; Tab, Enter and Escape are left to the window.
//
// It draws over its own background bitmap, tiled across the text area, or over a saved copy of the screen
// under it (CTextEntrySave, made and taken at the first draw after SetVisible(true)), and can show its text
// as '*'s. An active entry draws the caret as an underscore. An entry whose window is not shown yet does
// not redraw itself (on focus or an edit): the window's Show draws it, after what lies under it.
//
// The text is edited in a buffer of TEXT_ENTRY_BUFFER characters: the maximum length is clamped to it and
// a text set from outside is cut to it, so no command can overflow it.
//
// Game thread only.
#pragma once

#include <cstdint>

#include "render/bitmap16.h"
#include "shell/textwidget.h"

class Bitmap816;

// The edit buffer: an entry holds at most TEXT_ENTRY_BUFFER - 1 characters.
constexpr int32_t TEXT_ENTRY_BUFFER = 600;
// The frame style whose text area is the widget's rectangle moved in by the insets.
constexpr int32_t TEXT_ENTRY_FRAME_INSET = 4;
// The colour entry of a disabled entry's text.
constexpr int32_t TEXT_ENTRY_DISABLED_COLOUR = 3;

// The entry's commands (type 512, item = the entry's id), besides set text (3): 7 answers the entry's
// text (the value field becomes a pointer to it, valid until the next edit), 51 sets the maximum length,
// 64 is the focus broadcast (the named entry becomes active, every other active entry inactive; no entry
// consumes it).
enum : int32_t { TEXT_ENTRY_CMD_QUERY = 7, TEXT_ENTRY_CMD_MAX_LENGTH = 51, TEXT_ENTRY_CMD_FOCUS = 64 };

// The SDL key codes the editor moves the caret with.
enum : int32_t {
  TEXT_KEY_HOME = 0x4000004A,
  TEXT_KEY_END = 0x4000004D,
  TEXT_KEY_RIGHT = 0x4000004F,
  TEXT_KEY_LEFT = 0x40000050,
  TEXT_KEY_BACKSPACE = 8,
  TEXT_KEY_DELETE = 127,
};

// The copy of the screen under an entry without a background bitmap.
class CTextEntrySave : public Bitmap16Bit {
 public:
  CTextEntrySave(int32_t width, int32_t height);
  // Holds the screen under the entry.
  bool valid = false;
};

// The character a key message types, or 0: codes of 256 and more read as the keypad's scan codes in
// their second byte (71, 72, 73, 75, 76, 77, 79, 80, 81, 82 give '7', '8', '9', '4', '5', '6', '1', '2',
// '3', '0'); codes below 256 are their character, but for the font's highlight switches '{' and '}'.
char TranslateTypedChar(const EventMessage& msg);

class textEntryWidget : public textWidget {
 public:
  // The label part gets (x, y, width, height, text, font, colour, id, alignment, no background). The
  // background bitmap comes from ResourceManager::GetBitmap8 when a name is given. With frame style 4
  // the text area is the rectangle moved in by the insets on each side; otherwise the rectangle. The
  // caret stands at the text's end; one line; neither active nor visible.
  textEntryWidget(int16_t x, int16_t y, int16_t width, int16_t height, int32_t maxLength, const char* text,
                  const char* fontName, int32_t colour, int32_t alignment, const char* backgroundName,
                  int32_t unused1, int16_t id, int32_t unused2, int32_t frameStyle, int32_t insetX,
                  int32_t insetY, bool masked);
  ~textEntryWidget() override;

  int HandleMessage(EventMessage& msg) override;
  // The background (bitmap, or the saved screen), then the text, masked when asked, in colour 3 while
  // disabled, with the caret while active.
  void Draw() override;
  // An entry pushes its rectangle itself when it redraws.
  void RefreshScreen() override;
  void OnFocusGained() override;
  void OnFocusLost() override;
  // Replaces the text (cut to the edit buffer) and puts the caret at its end; nothing is redrawn.
  void SetText(const char* newText) override;

  // Stores the flag; a visible entry of a shown window (or of none) redraws itself and pushes its rectangle.
  virtual void SetActive(bool on);
  // The editor: see textentry.cpp. Answers 0 while inactive and for commit keys, else 2 with the message
  // rewritten into the pressed notification.
  virtual int HandleKey(EventMessage& msg);
  // Tab, Enter and Escape.
  virtual bool IsCommitKey(const EventMessage& msg);
  // Whether edits redraw at once; the next draw of a visible entry without a background bitmap makes and
  // fills its saved copy of the screen. Not widget::SetVisible, which shows or hides it.
  virtual void SetVisible(bool on);
  // Copies the screen under the entry (both pictures) into the saved copy, when there is one.
  virtual void SaveBackgroundUnder();

  // Sets the maximum length, clamped to 0..TEXT_ENTRY_BUFFER.
  void SetMaxLength(int32_t length);

  Bitmap816* background = nullptr;
  CTextEntrySave* saved = nullptr;
  bool masked;
  // An entry for a number leaves every other typed character to the window's buttons, so that a letter
  // that is a button's hot key presses the button instead of going into the number.
  bool digitsOnly = false;
  uint16_t caret = 0;
  uint16_t maxLength = 0;  // the text takes at most maxLength - 1 characters
  int16_t editWidth;
  int16_t editHeight;
  int16_t editX;
  int16_t editY;
  int16_t maxLines = 1;
  bool active = false;
  bool visible = false;

 protected:
  // Draws and pushes the entry when visible and its window, if it has one, is shown.
  void RedrawIfVisible();
  // Commands: set text, query, maximum length and the focus broadcast; others the common handling's.
  int HandleCommand(EventMessage& msg);
};
