#include "net/busycursor.h"

#include "render/soundmgr_linux.h"
#include "shell/mousemgr.h"

namespace {
constexpr int kBusyCursorSet = 1;
constexpr int kBusyFrame = 1;
constexpr int kPointerFrame = 0;
}  // namespace

void BusyCursor::Select(int frame) {
  if (!gpMouseManager) return;
  // The platform's own cursor stands in while the software one is hidden: nothing of ours to change.
  if (!keepMusic && gpMouseManager->systemCursorShown) return;
  gpMouseManager->SetCursor(frame, kBusyCursorSet, false);
}

void BusyCursor::Begin() {
  begun = true;
  Select(kBusyFrame);
  if (keepMusic) UpdateMusic();
}

void BusyCursor::End() {
  if (!begun) return;
  begun = false;
  Select(kPointerFrame);
}
