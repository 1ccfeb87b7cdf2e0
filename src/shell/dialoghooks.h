// The general message box as the game's rules reach it: a text with up to eight pictures (each a picture
// type and a subtype: an amount, an index or a packed value) and a mode that chooses the buttons (1 OK).
// The message box installs its hook when it is built; tests install a recording one. Null: nothing is
// shown (no screen). Game thread only.
#pragma once

#include <cstdint>
#include <string>

constexpr int DIALOG_MAX_PICTURES = 8;
// Modes: 1 OK; 2 Yes and No; 4 the right-click popup (a text alone, centred, closed by the next click).
enum : int32_t { DIALOG_MODE_OK = 1, DIALOG_MODE_YES_NO = 2, DIALOG_MODE_POPUP = 4 };
// The box's result, left in the window manager's result field: the button that closed it.
enum : int32_t { DIALOG_RESULT_YES = 30725, DIALOG_RESULT_NO = 30726 };

struct DialogPicture {
  int32_t type = -1;
  int32_t subtype = 0;
};

struct DialogHooks {
  void (*showNormalDialog)(const char* text, int mode, const DialogPicture* pictures, int pictureCount);
  // The same box closing itself after autoCloseDelay milliseconds.
  void (*showTimedDialog)(const char* text, int mode, const DialogPicture* pictures, int pictureCount,
                          int32_t autoCloseDelay);
};

extern DialogHooks gDialogHooks;

// Shows the message box when a hook is installed.
void ShowNormalDialog(const char* text, int mode, const DialogPicture* pictures, int pictureCount);
// Shows the box that closes itself after autoCloseDelay milliseconds; without its hook, the plain box.
void ShowNormalDialog(const char* text, int mode, const DialogPicture* pictures, int pictureCount,
                      int32_t autoCloseDelay);
// General text 11 formatted with one text (a path) into a 512-byte buffer, shown in an OK box; answers
// the text shown.
std::string ShowGeneralTextNotice(const char* text, const std::string& reason = "");
