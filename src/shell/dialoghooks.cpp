#include "shell/dialoghooks.h"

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
