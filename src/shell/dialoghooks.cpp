#include "shell/dialoghooks.h"

#include "base/format.h"
#include "shell/shellhooks.h"

DialogHooks gDialogHooks{};

void ShowNormalDialog(const char* text, int mode, const DialogPicture* pictures, int pictureCount) {
  if (gDialogHooks.showNormalDialog) gDialogHooks.showNormalDialog(text, mode, pictures, pictureCount);
}

void ShowNormalDialog(const char* text, int mode, const DialogPicture* pictures, int pictureCount,
                      int32_t autoCloseDelay) {
  if (gDialogHooks.showTimedDialog) {
    gDialogHooks.showTimedDialog(text, mode, pictures, pictureCount, autoCloseDelay);
  } else {
    ShowNormalDialog(text, mode, pictures, pictureCount);
  }
}

std::string ShowGeneralTextNotice(const char* text, const std::string& reason) {
  constexpr int kNoticeLine = 11;
  constexpr size_t kNoticeSize = 512;
  const char* format = gShellHooks.generalText ? gShellHooks.generalText(kNoticeLine) : nullptr;
  std::string notice;
  // The notice is there to name the file: a text that does not take the name gives way to the name.
  if (!format || CountConversions(format) != 1 || !FormatChecked(notice, format, {text}))
    notice = text ? text : "";
  // What was wrong with it follows, as the box of a save that failed gives its reason.
  if (!reason.empty()) notice += "\n\n" + reason;
  if (notice.size() >= kNoticeSize) notice.resize(kNoticeSize - 1);
  ShowNormalDialog(notice.c_str(), DIALOG_MODE_OK, nullptr, 0);
  return notice;
}
