/*
 * Keeps what the game asked to show in three globals shared by the hooks and the tests. A recorded
 * box also takes one queued answer as the window manager's result; the text-only hooks leave that
 * result alone. ClearRecordedBoxes empties all three globals.
 */
#include "support/message_boxes.h"

#include <cstdio>

#include "shell/winmgr.h"

std::vector<RecordedBox> gRecordedBoxes;
std::deque<int32_t> gBoxAnswers;
std::vector<std::string> gBoxTexts;

void RecordMessageBox(const char* text, int mode, const DialogPicture* pictures, int count) {
  RecordedBox box;
  box.mode = mode;
  box.text = text ? text : "";
  int row = -1;
  if (sscanf(box.text.c_str(), "Row %d", &row) == 1) box.row = row;
  for (int i = 0; i < count; ++i) box.pictures.push_back(pictures[i]);
  gRecordedBoxes.push_back(box);
  // Without a window manager the box is still recorded, and the queued answer waits for a later
  // box.
  if (gpWindowManager) {
    gpWindowManager->result = gBoxAnswers.empty() ? -1 : gBoxAnswers.front();
    if (!gBoxAnswers.empty()) gBoxAnswers.pop_front();
  }
}

void RecordBoxText(const char* text, int, const DialogPicture*, int) {
  gBoxTexts.push_back(text ? text : "");
}

void RecordScreensBoxText(const char* text, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {
  gBoxTexts.push_back(text ? text : "");
}

void ClearRecordedBoxes() {
  gRecordedBoxes.clear();
  gBoxAnswers.clear();
  gBoxTexts.clear();
}

std::vector<int> RecordedRows() {
  std::vector<int> rows;
  for (const RecordedBox& b : gRecordedBoxes) rows.push_back(b.row);
  return rows;
}
