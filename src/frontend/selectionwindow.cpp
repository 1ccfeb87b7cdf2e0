#include "frontend/selectionwindow.h"

#include <cstring>

#include "render/font.h"
#include "render/sdlgraph.h"
#include "shell/border.h"
#include "shell/manager.h"
#include "shell/normaldialog.h"
#include "shell/textentry.h"
#include "shell/textwidget.h"
#include "shell/vorlix.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

char gSelectionFileName[SELECTION_FILE_NAME_SIZE] = {};

namespace {

constexpr int32_t kWidth = 360, kHeight = 110;
constexpr int16_t kBoxId = 1, kFieldId = 2, kTitleId = 3, kPromptId = 4, kFrameId = 5, kFieldFrameId = 6;
constexpr int32_t kKeyReturn = 13, kKeyEscape = 27;
// The box's ground, an entry of the game palette, and the fonts' colours over it (font colour 1 the
// light text, 2 the gold of a title): light on dark, as the message boxes read.
constexpr int32_t kGroundColour = 32;
constexpr int32_t kTextColour = 1, kTitleColour = 2;
constexpr uint16_t kFrameColour = 0xFEA0;
constexpr int16_t kFieldX = 20, kFieldY = 44, kFieldWidth = kWidth - 40, kFieldHeight = 22;

}  // namespace

TSingleSelectionWindow::TSingleSelectionWindow(int32_t selectionMode)
    : heroWindow((vorlix_getEnlargedWidth() - kWidth) / 2, (ORIGINAL_SCREEN_HEIGHT - kHeight) / 2, kWidth,
                 kHeight, WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW),
      mode(selectionMode) {
  if (mode == SELECTION_MODE_SAVE) std::memset(gSelectionFileName, 0, sizeof gSelectionFileName);
  box = new textWidget(0, 0, kWidth, kHeight, "", "smalfont.fnt", kTextColour, kBoxId, 0, kGroundColour, 0);
  widgets.push_back(box);
  widgets.push_back(new coloredBorderFrame(0, 0, kWidth, kHeight, kFrameId, kFrameColour));
  widgets.push_back(new textWidget(0, 12, kWidth, 20, "Save the game as", "medfont.fnt", kTitleColour,
                                   kTitleId, FONT_CENTRE, 0, 0));
  widgets.push_back(new coloredBorderFrame(kFieldX - 2, kFieldY - 2, kFieldWidth + 4, kFieldHeight + 4,
                                           kFieldFrameId, kFrameColour));
  nameField = new textEntryWidget(
      kFieldX, kFieldY, kFieldWidth, kFieldHeight, static_cast<int32_t>(SELECTION_FILE_NAME_SIZE), "",
      "medfont.fnt", kTextColour, 0, nullptr, 0, kFieldId, 0, TEXT_ENTRY_FRAME_INSET, 4, 3, false);
  widgets.push_back(nameField);
  widgets.push_back(new textWidget(0, kFieldY + kFieldHeight + 12, kWidth, 16,
                                   "Return saves, Escape cancels.", "smalfont.fnt", kTextColour, kPromptId,
                                   FONT_CENTRE, 0, 0));
  LinkWidgets();
}

TSingleSelectionWindow::~TSingleSelectionWindow() {
  for (widget* w : widgets) delete w;
  widgets.clear();
}

int TSingleSelectionWindow::ProcessMessage(EventMessage& msg) {
  if (msg.type != INPUT_KEY_DOWN || (msg.subtype != kKeyReturn && msg.subtype != kKeyEscape))
    return MSG_NOT_HANDLED;
  const bool taken = msg.subtype == kKeyReturn;
  std::memset(gSelectionFileName, 0, sizeof gSelectionFileName);
  if (taken) std::strncpy(gSelectionFileName, nameField->text.c_str(), sizeof gSelectionFileName - 1);
  msg.type = INPUT_COMMAND;
  msg.subtype = WIDGET_NOTE_CLOSE;
  msg.item = taken ? DIALOG_RESULT_OK : DIALOG_RESULT_CANCEL;
  return MSG_HANDLED_WITH_RESULT;
}

void RunSelectionWindowModal(TSingleSelectionWindow& window) {
  if (!gpWindowManager) return;
  window.SetFocusWidget(kFieldId);
  window.nameField->SetVisible(true);
  gpWindowManager->RunModalDialog(&window, DefaultDialogHandler, false);
}
