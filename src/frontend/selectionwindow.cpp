#include "frontend/selectionwindow.h"

#include <cstring>

#include "render/sdlgraph.h"
#include "shell/vorlix.h"
#include "shell/manager.h"
#include "shell/normaldialog.h"
#include "shell/textentry.h"
#include "shell/textwidget.h"
#include "shell/widget.h"
#include "shell/winmgr.h"

char gSelectionFileName[SELECTION_FILE_NAME_SIZE] = {};

namespace {

constexpr int32_t kWidth = 360, kHeight = 60;
constexpr int16_t kBoxId = 1, kFieldId = 2;
constexpr int32_t kKeyReturn = 13, kKeyEscape = 27;
// The box's ground: an entry of the game palette.
constexpr int32_t kGroundColour = 10;

}  // namespace

TSingleSelectionWindow::TSingleSelectionWindow(int32_t selectionMode)
    : heroWindow((vorlix_getEnlargedWidth() - kWidth) / 2, (ORIGINAL_SCREEN_HEIGHT - kHeight) / 2, kWidth, kHeight,
                 WINDOW_SAVE_BACKGROUND | WINDOW_DROP_SHADOW),
      mode(selectionMode) {
  if (mode == SELECTION_MODE_SAVE) std::memset(gSelectionFileName, 0, sizeof gSelectionFileName);
  box = new textWidget(0, 0, kWidth, kHeight, "", "smalfont.fnt", 1, kBoxId, 0, kGroundColour, 0);
  nameField = new textEntryWidget(20, 20, kWidth - 40, 20, static_cast<int32_t>(SELECTION_FILE_NAME_SIZE), "",
                                  "smalfont.fnt", 1, 0, nullptr, 0, kFieldId, 0, 0, 0, 0, false);
  widgets.push_back(box);
  widgets.push_back(nameField);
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
  if (taken)
    std::strncpy(gSelectionFileName, nameField->text.c_str(), sizeof gSelectionFileName - 1);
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
