/*
 * Builds panels and dialogs out of widgets. LayoutFrame fills the window's vector with background
 * tiles and then border pieces, and LinkWidgets puts them in the drawing list in that order, so
 * the border is painted over the face. CTextDialog measures its text first, lays the frame out
 * from that size and adds its label last, above both. The sizes given to LayoutFrame are raw; the
 * window keeps the raised ones.
 */
#include "shell/dialogbox.h"

#include <new>

#include "render/bitmap16.h"
#include "render/font.h"
#include "render/sdlgraph.h"
#include "shell/border.h"
#include "shell/iconwidget.h"
#include "shell/kb.h"
#include "shell/manager.h"
#include "shell/shellhooks.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/winmgr.h"

namespace {

constexpr int32_t kDesignWidth = 800;

}  // namespace

// Adding 63 before the whole-number division lifts a partial piece to a full one: 64 stays 64,
// while 65 becomes 128.
int32_t RoundUpToPiece(int32_t size) {
  if (size <= 0) return 0;
  return (size + DIALOG_PIECE_SIZE - 1) / DIALOG_PIECE_SIZE * DIALOG_PIECE_SIZE;
}

// --- TSubWindow -------------------------------------------------------------------------------------

TSubWindow::TSubWindow(heroWindow* parent, int32_t x, int32_t y, int32_t width, int32_t height)
    : x(x), y(y), width(width), height(height), parent(parent) {}

TSubWindow::~TSubWindow() {
  delete background;
}

void TSubWindow::SaveBackground() {
  delete background;
  // Cleared before the size test, so that an empty panel is left without a background and the
  // destructor does not delete the old one twice.
  background = nullptr;
  if (width <= 0 || height <= 0) return;
  RunIdleTick();
  background = new (std::nothrow) Bitmap16Bit("TSubWindow/Background", width, height);
  if (!background) {
    OutOfMemory();
    return;
  }
  if (screenBitmap) {
    // The panel's place is relative to its parent window; adding the parent's corner gives screen
    // coordinates.
    const int32_t left = (parent ? parent->x : 0) + x, top = (parent ? parent->y : 0) + y;
    screenBitmap->CopyClippedTo(left, top, width, height, background, 0, 0, 0);
  }
  RunIdleTick();
}

// --- TDialogBox -------------------------------------------------------------------------------------

TDialogBox::TDialogBox()
    : heroWindow((vorlix_getEnlargedWidth() - kDesignWidth) / 2, 0, kDesignWidth, ORIGINAL_SCREEN_HEIGHT,
                 WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW) {}

TDialogBox::~TDialogBox() {
  while (topWidget) RemoveWidget(topWidget);
  // The list is emptied before this because RemoveWidget writes to a widget's neighbours, which
  // must still exist.
  for (widget* w : widgets) delete w;
  widgets.clear();
}

void TDialogBox::Own(widget* w) {
  if (!w) {
    OutOfMemory();
    return;
  }
  widgets.push_back(w);
  AddWidget(w);
}

bool TDialogBox::LayoutFrame(int32_t newX, int32_t newY, int32_t newWidth, int32_t newHeight) {
  x = newX;
  y = newY;
  const int32_t w = RoundUpToPiece(newWidth), h = RoundUpToPiece(newHeight);
  width = w;
  height = h;
  // Whole tiles are counted from the raw size, but the strips reach to the raised one: a width of
  // 424 is raised to 448, giving one tile of 256 and a strip of 192.
  const int32_t cols = newWidth > 0 ? newWidth / DIALOG_TILE_SIZE : 0;
  const int32_t rows = newHeight > 0 ? newHeight / DIALOG_TILE_SIZE : 0;
  const int32_t restW = w - DIALOG_TILE_SIZE * cols, restH = h - DIALOG_TILE_SIZE * rows;

  // A widget that cannot be allocated leaves a null entry: LinkWidgets ends the program on it with
  // "Out of memory!".
  int32_t id = DIALOG_FIRST_TILE_ID;
  auto tile = [&](int32_t tx, int32_t ty, int32_t tw, int32_t th) {
    widgets.push_back(new (std::nothrow) bitmapBorder(static_cast<int16_t>(tx), static_cast<int16_t>(ty),
                                                      static_cast<int16_t>(tw), static_cast<int16_t>(th),
                                                      static_cast<int16_t>(id++), DIALOG_BACKGROUND_TILE));
  };
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < cols; ++c) tile(DIALOG_TILE_SIZE * c, DIALOG_TILE_SIZE * r, DIALOG_TILE_SIZE, DIALOG_TILE_SIZE);
  if (restW > 0)
    for (int32_t r = 0; r < rows; ++r) tile(DIALOG_TILE_SIZE * cols, DIALOG_TILE_SIZE * r, restW, DIALOG_TILE_SIZE);
  if (restH > 0)
    for (int32_t c = 0; c < cols; ++c) tile(DIALOG_TILE_SIZE * c, DIALOG_TILE_SIZE * rows, DIALOG_TILE_SIZE, restH);
  if (restW > 0 && restH > 0) tile(DIALOG_TILE_SIZE * cols, DIALOG_TILE_SIZE * rows, restW, restH);

  firstFrameId = id;
  auto piece = [&](int32_t frame, int32_t px, int32_t py) {
    widgets.push_back(new (std::nothrow) iconWidget(
        static_cast<int16_t>(px), static_cast<int16_t>(py), DIALOG_PIECE_SIZE, DIALOG_PIECE_SIZE,
        static_cast<int16_t>(id++), DIALOG_BORDER_SPRITE, frame, 0, false, 0, ICON_MODE_CORNER));
  };
  const int32_t right = w - DIALOG_PIECE_SIZE, bottom = h - DIALOG_PIECE_SIZE;
  piece(DIALOG_PIECE_TOP_LEFT, 0, 0);
  piece(DIALOG_PIECE_TOP_RIGHT, right, 0);
  piece(DIALOG_PIECE_BOTTOM_LEFT, 0, bottom);
  piece(DIALOG_PIECE_BOTTOM_RIGHT, right, bottom);
  // The corners cover the first and last piece, so the edges fill what lies between: a width of
  // 448 is 7 pieces and i runs from 1 to 5. A side of 128 or less needs none.
  for (int32_t i = 1; i <= w / DIALOG_PIECE_SIZE - 2; ++i) {
    piece(DIALOG_PIECE_TOP, DIALOG_PIECE_SIZE * i, 0);
    piece(DIALOG_PIECE_BOTTOM, DIALOG_PIECE_SIZE * i, bottom);
  }
  for (int32_t i = 1; i <= h / DIALOG_PIECE_SIZE - 2; ++i) {
    piece(DIALOG_PIECE_LEFT, 0, DIALOG_PIECE_SIZE * i);
    piece(DIALOG_PIECE_RIGHT, right, DIALOG_PIECE_SIZE * i);
  }
  lastId = id - 1;
  LinkWidgets();
  return true;
}

// --- CTextDialog ------------------------------------------------------------------------------------

void CTextDialog::MeasureText(const char* text, ::font* textFont, int32_t& outX, int32_t& outY, int32_t& outWidth,
                              int32_t& outHeight) {
  int32_t h = 0, w = 0;
  if (textFont && text) {
    h = textFont->CountLines(text, TEXT_DIALOG_WRAP_WIDTH) * textFont->Height();
    w = textFont->GetMaxLineWidth(text);
    if (w > TEXT_DIALOG_WRAP_WIDTH) w = textFont->GetMaxWrappedWidth(text, TEXT_DIALOG_WRAP_WIDTH);
  }
  // The rounded width has its low six bits clear, so the OR adds exactly 40: a text 300 wide gives
  // 320, then 360. The label takes the 40 off again.
  outWidth = ((w + 63) & ~63) | 40;
  outHeight = h + 40;
  outX = (vorlix_getEnlargedWidth() - outWidth) / 2;
  outY = (ORIGINAL_SCREEN_HEIGHT - outHeight) / 2;
}

void CTextDialog::SetText(const char* text, ::font* textFont) {
  int32_t mx = 0, my = 0, mw = 0, mh = 0;
  MeasureText(text, textFont, mx, my, mw, mh);
  x = mx;
  y = my;
  width = mw;
  height = mh;
  LayoutFrame(mx, my, mw, mh);
  // Made after LayoutFrame so that it lies above the tiles, which would otherwise cover it.
  label = new (std::nothrow) textWidget(20, 40, static_cast<int16_t>(mw - 40), static_cast<int16_t>(mh - 40),
                                        text, textFont ? textFont->name : nullptr, 1, -1, FONT_CENTRE, 0, 0);
  Own(label);
}

void CTextDialog::SetLabelText(const char* text) {
  if (label) label->SetText(text);
}

// --- MakeCloseCommand -------------------------------------------------------------------------------

int MakeCloseCommand(EventMessage& msg) {
  // Must come before the rewrite below, which replaces the item with 10 and would lose the result.
  if (gpWindowManager) gpWindowManager->result = msg.item;
  msg.type = INPUT_COMMAND;
  msg.subtype = WINDOW_CLOSE_COMMAND;
  msg.item = 10;
  return MSG_HANDLED_WITH_RESULT;
}
