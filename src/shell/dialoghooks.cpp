#include "shell/dialoghooks.h"

DialogHooks gDialogHooks{};

void ShowNormalDialog(const char* text, int mode, const DialogPicture* pictures, int pictureCount) {
  if (gDialogHooks.showNormalDialog) gDialogHooks.showNormalDialog(text, mode, pictures, pictureCount);
}
