// Stand-ins for the message boxes (gDialogHooks.showNormalDialog, the screens' gScreensMessageBox) that
// record what the game asked to show, and for the normal box answer from a queue, so that a test drives
// the map's events, visits and offers and the town's windows with no box on screen. Game thread only, as
// the hooks they replace.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "shell/dialoghooks.h"

// One box as it was asked for. The sample event tables' texts are "Row N ...": row is that N, so that a
// test names the row it expects (-1 for any other text).
struct RecordedBox {
  int row = -1;
  int mode = 0;
  std::string text;
  std::vector<DialogPicture> pictures;
};

extern std::vector<RecordedBox> gRecordedBoxes;
// The results the next boxes leave in the window manager, in order; -1 once the queue is empty.
extern std::deque<int32_t> gBoxAnswers;

// Install as gDialogHooks.showNormalDialog.
void RecordMessageBox(const char* text, int mode, const DialogPicture* pictures, int count);
// The texts alone, for the windows whose tests check only what was said: RecordBoxText as
// gDialogHooks.showNormalDialog, RecordScreensBoxText as gScreensMessageBox. Neither answers.
extern std::vector<std::string> gBoxTexts;
void RecordBoxText(const char* text, int mode, const DialogPicture* pictures, int count);
void RecordScreensBoxText(const char* text, int32_t mode, int32_t x, int32_t y, int32_t type1,
                          int32_t subtype1, int32_t type2, int32_t subtype2);
// The rows of the boxes recorded, in the order shown.
std::vector<int> RecordedRows();
// Forgets the boxes and texts seen and the answers not yet given (each test's start).
void ClearRecordedBoxes();
