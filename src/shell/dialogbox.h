// The building blocks screens and dialogs are made of:
// - TSubWindow: a rectangular panel of a window (the resource bar, the adventure screen's status panel)
//   with its own widgets and its own saved copy of the screen under it. Its widgets belong to the
//   parent window's owner.
// - TDialogBox: the general dialog window, with a drop shadow and a saved background. LayoutFrame places
//   it and builds its face from 256 x 256 tiles of "diboxbck.pcx" (bitmap pictures, ids from 200) and its
//   border from 64 x 64 pieces of "dialgbox.def" (icons). A dialog box owns its widgets: it deletes every
//   widget of its vector when it goes.
// - CTextDialog: a dialog box sized to one text wrapped at 344 pixels, with a single label.
// - MakeCloseCommand: the handler step that closes a modal dialog with a result.
//
// Game thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/herowindow.h"

class Bitmap16Bit;
class font;
class textWidget;
class widget;

// The dialog's face and border pieces.
constexpr const char* DIALOG_BACKGROUND_TILE = "diboxbck.pcx";
constexpr const char* DIALOG_BORDER_SPRITE = "dialgbox.def";
constexpr int32_t DIALOG_TILE_SIZE = 256;
constexpr int32_t DIALOG_PIECE_SIZE = 64;
// The id of the first background tile; the border pieces take the ids after the last tile.
constexpr int32_t DIALOG_FIRST_TILE_ID = 200;
// The border's frames: corners top-left, top-right, bottom-left, bottom-right; left and right edges; top
// and bottom edges.
enum : int32_t {
  DIALOG_PIECE_TOP_LEFT = 0,
  DIALOG_PIECE_TOP_RIGHT = 1,
  DIALOG_PIECE_BOTTOM_LEFT = 2,
  DIALOG_PIECE_BOTTOM_RIGHT = 3,
  DIALOG_PIECE_LEFT = 4,
  DIALOG_PIECE_RIGHT = 5,
  DIALOG_PIECE_TOP = 6,
  DIALOG_PIECE_BOTTOM = 7,
};
// A dialog's side as its frame lays it: raised to the next multiple of a piece; nothing below 0.
int32_t RoundUpToPiece(int32_t size);
// CTextDialog wraps its text at this width.
constexpr int32_t TEXT_DIALOG_WRAP_WIDTH = 344;

class TSubWindow {
 public:
  // No widgets yet: the id range is empty (lowId 65535, highId -65535) until the owner fills it.
  TSubWindow(heroWindow* parent, int32_t x, int32_t y, int32_t width, int32_t height);
  // Deletes the saved background; the widgets are the parent window's owner's.
  virtual ~TSubWindow();
  TSubWindow(const TSubWindow&) = delete;
  TSubWindow& operator=(const TSubWindow&) = delete;

  // Replaces the saved background with a copy of the screen under the panel (both pictures), the idle
  // tick run before and after the copy.
  void SaveBackground();

  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
  std::vector<widget*> widgets;
  heroWindow* parent;
  int32_t lowId = WIDGET_ID_HIGHEST;
  int32_t highId = WIDGET_ID_LOWEST;
  Bitmap16Bit* background = nullptr;
};

class TDialogBox : public heroWindow {
 public:
  // An 800 x 600 window at ((enlarged width - 800) / 2, 0) with the background saved and a drop shadow.
  // The enlarged width must be known (it asserts otherwise).
  TDialogBox();
  // Deletes every widget of the vector, then the window part.
  ~TDialogBox() override;

  // Places the dialog at (x, y) with its size raised to multiples of 64 and adds the face tiles and the
  // border pieces to the vector and the drawing list. True.
  virtual bool LayoutFrame(int32_t x, int32_t y, int32_t width, int32_t height);

  // Puts a widget at the end of the vector and links it on top of the drawing list: the dialog owns it.
  void Own(widget* w);

  int32_t firstFrameId = 0;
  int32_t lastId = 0;
};

class CTextDialog : public TDialogBox {
 public:
  CTextDialog() = default;

  // Measures the text, lays the frame out at the measured place and size and puts the label on top.
  virtual void SetText(const char* text, ::font* textFont);
  // The label's text (nothing is redrawn); nothing before SetText.
  virtual void SetLabelText(const char* text);
  // The size of a dialog for the text: its lines at 344 pixels (a short text as wide as its widest line),
  // the width raised to a multiple of 64 and ORed with 40, the height plus 40; the place centres it.
  virtual void MeasureText(const char* text, ::font* textFont, int32_t& outX, int32_t& outY, int32_t& outWidth,
                           int32_t& outHeight);

  textWidget* label = nullptr;
};

// Stores the message's item as the window manager's result and rewrites the message into the close
// command (type 512, subtype 10, item 10). Answers 2.
int MakeCloseCommand(EventMessage& msg);
